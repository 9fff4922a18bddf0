// Shop-screen tuning: silhouettes and closing on the selected item, the grid's entrance, the
// random-unlock hops, and the scale punches of items.
#pragma once
#include "engine/assets/Reflect.h"
#include "engine/tween/TweenJson.h"
#include "core/RangeCurve.h"

namespace VantrelSDKSlim::Shop {

// A value per step (a grid position, a hop number): a constant or a curve over the step times
// its multiplier. Where a pair is authored the upper value is the one used.
struct StepCurve : RangeCurve {
  float Evaluate(int i_Step) const { return RangeCurve::Evaluate(static_cast<float>(i_Step), 1); }
};

struct GeneralSettings {
  bool IsShowLockedItemSilhouettes = true;
  bool IsCloseShopOnClickingSelectedItem = true;
  TF_FIELDS(IsShowLockedItemSilhouettes, IsCloseShopOnClickingSelectedItem)
};

struct AppearData {
  float AppearDuration = 0;
  engine::Ease AppearEase = engine::Ease::Unset;
  StepCurve AppearDelay;  // at the item's position in the grid
  TF_FIELDS(AppearDuration, AppearEase, AppearDelay)
  TF_RANGES(TF_RANGE(AppearDuration, 0, 600), TF_RANGE(AppearDelay, 0, 600))
};

struct RandomUnlockData {
  int SequenceLength = 0;  // highlight hops before the draw lands
  StepCurve Delay;         // pause after each hop, at the hop number
  TF_FIELDS(SequenceLength, Delay)
  TF_RANGES(TF_RANGE(SequenceLength, 0, 1000), TF_RANGE(Delay, 0, 600))
};

struct PunchTweenParameters {
  float Power = 0;
  float Duration = 0;
  int Vibration = 0;
  float Elasticity = 0;
  TF_FIELDS(Power, Duration, Vibration, Elasticity)
  TF_RANGES(TF_RANGE(Power, -10, 10), TF_RANGE(Duration, 0, 600), TF_RANGE(Vibration, 0, 100),
            TF_RANGE(Elasticity, 0, 1))
};

struct TweensData {
  PunchTweenParameters PunchOnSelect;
  PunchTweenParameters PunchOnUnlockSelect;
  PunchTweenParameters PunchOnUnlock;
  TF_FIELDS(PunchOnSelect, PunchOnUnlockSelect, PunchOnUnlock)
};

struct ShopSettings {
  GeneralSettings General;
  AppearData Appear;
  RandomUnlockData RandomUnlock;
  TweensData Tweens;
  TF_FIELDS(General, Appear, RandomUnlock, Tweens)
};

}  // namespace VantrelSDKSlim::Shop
