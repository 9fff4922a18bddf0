// The shop's 3D preview: follows previews of locked items too, may turn on a rotator and
// dances on each selection.
#pragma once
#include <vector>

#include "shop/skins/SkinSelector.h"

namespace VantrelSDKSlim::Shop {

class PreviewSelector : public SkinSelector {
 public:
  bool IsRotate = false;
  engine::Ref<engine::Component> m_Rotator;
  bool IsDanceOnSelect = false;
  std::vector<int> m_DanceClips;

  bool IsAllowPossibleSelection() const override { return true; }
  void onSelectItem(const ItemData& i_ItemData) override;
  void OnEnable() override;

 private:
  void dance();
};

}  // namespace VantrelSDKSlim::Shop
