// A bar drawn as a partial fill of one image. Progress from outside is clamped to 0..1 (NaN
// counts as 0), so a bad value never gives a broken fill; Open and Close switch the bar's node.
#pragma once
#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

class ProgressBar : public engine::Component {
 public:
  // Fills from full towards empty as progress grows.
  bool InvertProgress = false;
  engine::Ref<engine::Image> ProgressBarImage;

  virtual void Open();
  virtual void Close();
  virtual void SetProgress(float i_Progress);
};

}  // namespace VantrelSDKSlim
