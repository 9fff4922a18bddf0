// The shop's 3D preview: follows previews of locked items too, may turn on a rotator and
// dances on each selection.
// Rules:
//  - A skin shown here stands still on its feet: its body is kinematic and its ragdoll follows
//    the animation exactly, so nothing falls or collides.
//  - It wears no number, and its dances are drawn from its own seeded source: opening the shop
//    never moves the game's random sequence.
#pragma once
#include <vector>

#include "engine/platform/Random.h"
#include "shop/skins/SkinSelector.h"

namespace VantrelSDKSlim::Shop {

class PreviewSelector : public SkinSelector {
 public:
  static constexpr uint64_t kDanceSeed = 0x5eed5;

  bool IsRotate = false;
  engine::Ref<engine::Component> m_Rotator;
  bool IsDanceOnSelect = false;
  std::vector<int> m_DanceClips;

  bool IsAllowPossibleSelection() const override { return true; }
  void onSelectItem(const ItemData& i_ItemData) override;
  void OnEnable() override;

 protected:
  void prepareToShow(Skin* i_Skin) override;

 private:
  void dance();

  engine::Random m_DanceRandom{kDanceSeed};
};

}  // namespace VantrelSDKSlim::Shop
