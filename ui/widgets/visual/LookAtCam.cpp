/*
 * Retries the main camera lookup until one exists, then keeps using that camera's node.
 */
#include "ui/widgets/visual/LookAtCam.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"

void LookAtCam::Update() {
  if (!m_LookedUp) {
    if (engine::Camera* cam = engine::Camera::Main()) {
      m_Cam = cam->Node();
      m_LookedUp = true;
    }
  }
  if (const engine::SceneNode* cam = m_Cam.Get()) Node()->LookAt(cam->Position());
}
