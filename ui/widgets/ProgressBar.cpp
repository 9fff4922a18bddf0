/*
 * Turns a progress value into an image's fill amount.
 */
#include "ui/widgets/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneNode.h"

namespace VantrelSDKSlim {

void ProgressBar::Open() { Node()->SetActive(true); }

void ProgressBar::Close() { Node()->SetActive(false); }

void ProgressBar::SetProgress(float i_Progress) {
  engine::Image* image = ProgressBarImage.Get();
  if (!image) return;
  // Clamping alone would let NaN through, as its comparisons are all false. Inverted, 0.25 fills
  // 0.75.
  const float p = std::isnan(i_Progress) ? 0.0f : std::clamp(i_Progress, 0.0f, 1.0f);
  image->FillAmount = InvertProgress ? 1.0f - p : p;
}

}  // namespace VantrelSDKSlim
