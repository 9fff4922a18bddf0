// CanvasScaler: how many screen pixels one canvas unit covers, on the canvas's node.
// With ScaleWithScreenSize the scale blends the width and height ratios to the reference
// resolution in log-2 space: match 0 follows the width, 1 the height. Expand takes the smaller
// ratio instead, so the whole reference area stays on screen in any window shape.
#pragma once
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
  ScaleMode UiScaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode MatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float ConstantScaleFactor = 1;
  Vec2 ReferenceResolution{1080, 1920};
  float MatchWidthOrHeight = 0;

  // Always positive; a degenerate screen or reference gives 1.
  float Scale(Vec2 screenSize) const;
};

}  // namespace engine
