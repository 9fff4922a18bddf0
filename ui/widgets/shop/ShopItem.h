// One slot of the shop's grid: the item's card with its frames, its picture (or a question mark
// or silhouette while closed), its "Lv N" lock and its video badge with the watched count.
// Rules:
//  - Initialize dresses the slot from its rarity tab's colours and pops it in after the appear
//    delay of its grid position; a slot without an item is switched off.
//  - An owned item is never drawn closed, whatever its required level.
//  - Taps always punch; with clicks disabled (during a random unlock) they do nothing else.
#pragma once
#include <string>

#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Ui.h"
#include "shop/ItemData.h"

namespace VantrelSDKSlim {
class ExtendedButton;
}

namespace VantrelSDKSlim::Shop {

struct PunchTweenParameters;

class ShopItem : public engine::Component {
 public:
  enum class eState : int32_t { None = 0, Unlocked = 1, Locked = 2, Ads = 3, Money = 4 };

  engine::Ref<engine::Image> m_BackgroundPanelImage;        // "Background Panel Image"
  engine::Ref<engine::Image> m_FrameSelectedImage;          // "Frame Selected Image"
  engine::Ref<engine::Image> m_FramePossibleSelectedImage;  // "Frame Possible Selected Image"
  engine::Ref<engine::Image> m_SilhouetteImage;             // "Silhouette Image"
  engine::Ref<engine::Image> m_RVButtonImage;               // "RV Button Image"
  engine::Ref<engine::Image> m_OpenedImage;                 // "Opened Image"
  engine::Ref<engine::Image> m_ClosedImageQuestionMark;     // "Closed Image Question Mark"
  engine::Ref<engine::Image> m_ClosedImageSilhouette;       // "Closed Image Silhouette"
  engine::Ref<engine::Text> m_RequiredLevelText;            // "Required Level Text"
  engine::Ref<engine::Text> m_WatchedAdsText;               // "Watched Ads Text"
  engine::Ref<engine::SceneNode> m_AdsRoot;                 // the video image's node
  engine::Ref<engine::SceneNode> m_MoneyRoot;               // "Money Root"
  engine::Ref<engine::SceneNode> m_RequiredLevelRoot;       // "Required Level Root"
  engine::Ref<ExtendedButton> m_Button;                     // "Button"

  // The catalogue's record (configuration, alive for the run), or none for an empty slot.
  const ItemData* Item() const { return m_Item; }
  eState State() const { return m_State; }
  bool IsAppearing() const { return m_IsAppearing; }
  bool IsClickDisabled() const { return m_isClickDisabled; }

  void SetRefs() override;
  void OnEnable() override;

  void Initialize(const ItemData* i_Item, int i_ShopItemIndex);
  void UpdateState();
  void Select(bool i_ForcePossibleSelect, bool i_IsAnim);
  void Deselect();
  void EnableClick() { m_isClickDisabled = false; }
  void DisableClick() { m_isClickDisabled = true; }
  engine::TweenHandle PunchScale(float i_FromScale, float i_ScalePower, float i_ScaleDuration, int i_Vibration,
                                 float i_Elasticity, float i_Delay);
  engine::TweenHandle Punch(const PunchTweenParameters& i_Punch);
  // The tap, as the slot's button runs it.
  void onClick();

 private:
  void setState(eState i_State);
  void killTweens();

  const ItemData* m_Item = nullptr;
  bool m_isClickDisabled = false;
  bool m_IsAppearing = false;
  eState m_State = eState::None;
};

}  // namespace VantrelSDKSlim::Shop
