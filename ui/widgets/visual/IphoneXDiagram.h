// Shows the notch overlay canvas exactly on screens as tall as the notch phones (height / width
// equal to IphoneXAspectRatio to two decimals), switching only when that changes.
#pragma once
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Canvas;
}

class IphoneXDiagram : public engine::Component {
 public:
  engine::Ref<engine::Canvas> m_Canvas;  // the first child canvas when unset
  float IphoneXAspectRatio = 2.165333f;

  void Awake() override;
  void Update() override;
  // The two ratios agree to two decimals.
  static bool IsNotchRatio(int width, int height, float ratio);

 private:
  int m_Shown = -1;  // unknown until the first frame
};
