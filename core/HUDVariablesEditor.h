// HUD section: which coin presentation is used, the record of each collectable and the coin
// animations' tuning. The spine's storage reads the initial amounts, so the section sits with it.
#pragma once
#include <map>

#include "core/CollectableAnimationData.h"
#include "core/CollectableData.h"
#include "engine/assets/Reflect.h"

namespace VantrelSDKSlim {

class HUDVariablesEditorBase {
 public:
  bool IsUseCollectables = false;
  EarnObjectData EarnObject;
  std::map<Collectable::eCollectableType, Collectable::CollectableData> CollectableData;
  Collectable::AnimationData AnimationData;
  TF_FIELDS(IsUseCollectables, EarnObject, CollectableData, AnimationData)
};
class HUDVariablesEditor : public HUDVariablesEditorBase {};

}  // namespace VantrelSDKSlim
