/*
 * Works out the canvas scale afresh on each call from the screen size and the public settings.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::Scale(Vec2 screen) const {
  if (UiScaleMode == ScaleMode::ConstantPixelSize) return ConstantScaleFactor > 0 ? ConstantScaleFactor : 1.0f;
  if (screen.x <= 0 || screen.y <= 0 || ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0) return 1.0f;
  if (MatchMode == ScreenMatchMode::Expand)
    return std::min(screen.x / ReferenceResolution.x, screen.y / ReferenceResolution.y);
  // A 2160x1920 screen against 1080x1920 gives logs 1 and 0; match 0.5 yields 2^0.5, about 1.41.
  float logW = std::log2(screen.x / ReferenceResolution.x);
  float logH = std::log2(screen.y / ReferenceResolution.y);
  return std::exp2(Lerp(logW, logH, MatchWidthOrHeight));
}

}  // namespace engine
