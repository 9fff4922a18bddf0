// The tabs of one shop, one per rarity: caption, position, the tab's reward-video offer and
// random-unlock price, colours, and the colour tweens of a tab turning on and off.
#pragma once
#include <string>

#include "core/SerializedDictionary.h"
#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "engine/tween/TweenJson.h"
#include "shop/ShopTypes.h"

namespace VantrelSDKSlim::Shop {

struct TweenParameters {
  float Duration = 0;
  engine::Ease Ease = engine::Ease::Unset;
  TF_FIELDS(Duration, Ease)
  TF_RANGES(TF_RANGE(Duration, 0, 600))
};

struct AnimateTabParameters {
  TweenParameters ActivateColor;
  TweenParameters DeactivateColor;
  TF_FIELDS(ActivateColor, DeactivateColor)
};

struct ColorsData {
  engine::Color PanelInactiveColor = engine::Color::White();
  engine::Color PanelActiveColor = engine::Color::White();
  engine::Color TextInactiveColor = engine::Color::White();
  engine::Color TextActiveColor = engine::Color::White();
  engine::Color ItemPanelColor = engine::Color::White();
  engine::Color ItemFrameColor = engine::Color::White();
  engine::Color SilhoetteColor = engine::Color::White();
  std::string RVButtonSprite;
  TF_FIELDS(PanelInactiveColor, PanelActiveColor, TextInactiveColor, TextActiveColor, ItemPanelColor, ItemFrameColor,
            SilhoetteColor, RVButtonSprite)
  TF_RANGES(TF_RANGE(PanelInactiveColor, 0, 1), TF_RANGE(PanelActiveColor, 0, 1), TF_RANGE(TextInactiveColor, 0, 1),
            TF_RANGE(TextActiveColor, 0, 1), TF_RANGE(ItemPanelColor, 0, 1), TF_RANGE(ItemFrameColor, 0, 1),
            TF_RANGE(SilhoetteColor, 0, 1))
};

class UniqueTabData {
 public:
  std::string Label;
  int Order = 0;
  // True: the tab's reward video unlocks a random item; false: it pays CashPerRV coins.
  bool IsRvUnlockRandom = true;
  int m_CashPerRV = 0;
  int RandomSkinCost = 200;  // fixed per tab, whatever was bought before
  ColorsData Colors;
  TF_FIELDS(Label, Order, IsRvUnlockRandom, m_CashPerRV, RandomSkinCost, Colors)
  TF_RANGES(TF_RANGE(Order, 0, 100), TF_RANGE(m_CashPerRV, 0, 1000000), TF_RANGE(RandomSkinCost, 0, 1000000))

  int CashPerRV() const { return IsRvUnlockRandom ? 0 : m_CashPerRV; }
};

class ItemRarityShopTabDataDictionary : public SerializedDictionary<eItemRarity, UniqueTabData> {};

class TabData {
 public:
  ItemRarityShopTabDataDictionary Tabs;
  AnimateTabParameters TabAnimationData;
  TF_FIELDS(Tabs, TabAnimationData)

  // Labels become the rarity names, orders the tabs' positions in the table.
  void onTabsChanged();
};

}  // namespace VantrelSDKSlim::Shop
