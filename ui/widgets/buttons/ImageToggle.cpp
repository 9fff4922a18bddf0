/*
 * Records the state and activates one image's node while deactivating the other, skipping an image
 * that is not set.
 */
#include "ui/widgets/buttons/ImageToggle.h"

#include "engine/scene/SceneNode.h"

namespace VantrelSDKSlim {

void ImageToggle::Set(bool state) {
  m_State = state;
  if (OffImage) OffImage->Node()->SetActive(!state);
  if (OnImage) OnImage->Node()->SetActive(state);
}

}  // namespace VantrelSDKSlim
