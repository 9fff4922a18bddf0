// HUD section: which coin presentation is used and the record of each collectable. The spine's
// storage reads the initial amounts, so the section sits with it.
#pragma once
#include <map>

#include "core/CollectableData.h"
#include "engine/assets/Reflect.h"

namespace VantrelSDKSlim {

class HUDVariablesEditorBase {
 public:
  bool IsUseCollectables = false;
  std::map<Collectable::eCollectableType, Collectable::CollectableData> CollectableData;
  TF_FIELDS(IsUseCollectables, CollectableData)
};
class HUDVariablesEditor : public HUDVariablesEditorBase {};

}  // namespace VantrelSDKSlim
