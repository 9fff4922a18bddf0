#include "ui/widgets/visual/FaceCamera.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "gameplay/player/CameraSwitcher.h"

void FaceCamera::OnEnable() { face(); }

void FaceCamera::FixedUpdate() { face(); }

void FaceCamera::face() {
  // Found, not created: without a camera manager there is no camera to face.
  const CameraManager* cameras = GetScene() ? GetScene()->FindObjectOfType<CameraManager>() : nullptr;
  const engine::Camera* cam = cameras ? cameras->MainCamera() : nullptr;
  if (cam && cam->Node()) Node()->SetRotation(cam->Node()->Rotation());
}
