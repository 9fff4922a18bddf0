/*
 * Binds a catalogue record to one grid slot and keeps the slot's picture, frames and badges in
 * step with that record's unlock state. Initialize stores the record, has UpdateState derive
 * m_State and the visible nodes, then dresses the slot and starts the entrance tween. A tap runs
 * onClick, which punches the card and passes the item to ShopManager according to m_State.
 * Entrance and punch both drive the node's scale, so each kills the other's tween first and
 * m_IsAppearing tells which one is running. SetRefs has to run before the rest, though a reference
 * it could not find is simply skipped.
 */
#include "ui/widgets/shop/ShopItem.h"

#include "core/ConfigSections.h"
#include "core/ExtensionMethods.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/SceneNode.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "shop/ShopManager.h"
#include "shop/ShopParametersEditor.h"
#include "ui/widgets/buttons/ExtendedButton.h"

namespace VantrelSDKSlim::Shop {

namespace {

// The defaults are static so that the returned reference stays valid when no parameters are
// configured.
const ShopSettings& Settings() {
  static const ShopSettings s_Defaults;
  const ShopParametersEditor* params = ConfigSections::Get<ShopParametersEditor>();
  return params ? params->ShopSettings : s_Defaults;
}

// Yields 0 without a storage manager, so an ad offer with a required level of 0 or more is then
// drawn closed.
int CurrentLevel() {
  StorageManager* storage = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
  return storage ? storage->CurrentLevel() : 0;
}

// Null when the manager, the shop's data or a tab for the item's rarity is absent; Initialize then
// leaves the slot's colours as they were.
const UniqueTabData* TabOf(const ItemData& item) {
  ShopManager* shop = ShopManager::IsInstanceNull() ? nullptr : ShopManager::Instance();
  const ShopData* data = shop ? shop->GetShopData(item.ItemType) : nullptr;
  return data ? data->ShopTabData().Tabs.Find(item.ItemRarity) : nullptr;
}

// Switches the image's whole node, so anything parented under it appears and disappears with it.
void Show(const engine::Ref<engine::Image>& image, bool on) {
  if (engine::Image* i = image.Get()) i->Node()->SetActive(on);
}
void Show(const engine::Ref<engine::SceneNode>& node, bool on) {
  if (engine::SceneNode* n = node.Get()) n->SetActive(on);
}

// "<prefix><n>" or "<a>/<b>" into a text, without a temporary string once the text holds one.
void WriteNumber(std::string& out, int value) {
  char digits[16];
  int n = 0;
  // Negating in unsigned arithmetic keeps the lowest int well defined, where a plain minus would
  // overflow.
  unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    // Digits come out lowest first and are appended in reverse: 120 is stored as 0, 2, 1 and
    // written as "120". The do-while makes 0 produce one digit.
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && n < 15);
  if (value < 0) out.push_back('-');
  while (n) out.push_back(digits[--n]);
}

}  // namespace

void ShopItem::SetRefs() {
  using VantrelSDKSlim::ExtensionMethods;
  const engine::SceneNode* n = Node();
  m_BackgroundPanelImage = ExtensionMethods::FindDeepChild<engine::Image>(n, "Background Panel Image");
  m_FrameSelectedImage = ExtensionMethods::FindDeepChild<engine::Image>(n, "Frame Selected Image");
  m_FramePossibleSelectedImage = ExtensionMethods::FindDeepChild<engine::Image>(n, "Frame Possible Selected Image");
  m_SilhouetteImage = ExtensionMethods::FindDeepChild<engine::Image>(n, "Silhouette Image");
  m_RVButtonImage = ExtensionMethods::FindDeepChild<engine::Image>(n, "RV Button Image");
  m_OpenedImage = ExtensionMethods::FindDeepChild<engine::Image>(n, "Opened Image");
  m_ClosedImageQuestionMark = ExtensionMethods::FindDeepChild<engine::Image>(n, "Closed Image Question Mark");
  m_ClosedImageSilhouette = ExtensionMethods::FindDeepChild<engine::Image>(n, "Closed Image Silhouette");
  m_RequiredLevelText = ExtensionMethods::FindDeepChild<engine::Text>(n, "Required Level Text");
  m_WatchedAdsText = ExtensionMethods::FindDeepChild<engine::Text>(n, "Watched Ads Text");
  // The ads root is taken from the image found above, so this must follow that lookup.
  m_AdsRoot = m_RVButtonImage ? m_RVButtonImage->Node() : nullptr;
  m_MoneyRoot = ExtensionMethods::FindDeepChild(n, "Money Root");
  m_RequiredLevelRoot = ExtensionMethods::FindDeepChild(n, "Required Level Root");
  m_Button = ExtensionMethods::FindDeepChild<ExtendedButton>(n, "Button");
  // Taps reach buttons by name, so an authored slot may name its own ("Slot 3 Button").
  if (!m_Button) m_Button = n->GetComponentInChildren<ExtendedButton>(true);
}

void ShopItem::OnEnable() {
  if (ExtendedButton* button = m_Button.Get()) button->Setup([this] { onClick(); });
}

// Killing runs the tweens' OnKill callbacks, which put the scale back to 1 and, for the entrance,
// clear m_IsAppearing.
void ShopItem::killTweens() {
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(Node());
}

// Can be called again to reuse a slot. The record is kept by pointer, so it must outlive the
// slot's use of it; index only selects the entrance delay.
void ShopItem::Initialize(const ItemData* item, int index) {
  m_isClickDisabled = false;
  m_Item = item;
  if (!item) {
    killTweens();
    m_IsAppearing = false;
    m_State = eState::None;
    Node()->SetActive(false);
    return;
  }
  Node()->SetActive(true);
  UpdateState();

  if (const UniqueTabData* tab = TabOf(*item)) {
    const ColorsData& c = tab->Colors;
    if (engine::Image* i = m_RVButtonImage.Get()) i->Sprite = c.RVButtonSprite;
    if (engine::Image* i = m_BackgroundPanelImage.Get()) i->Tint = c.ItemPanelColor;
    if (engine::Image* i = m_FrameSelectedImage.Get()) i->Tint = c.ItemFrameColor;
    if (engine::Image* i = m_FramePossibleSelectedImage.Get()) i->Tint = c.ItemFrameColor;
    if (engine::Image* i = m_SilhouetteImage.Get()) i->Tint = c.SilhoetteColor;
    if (engine::Image* i = m_ClosedImageSilhouette.Get()) i->Tint = c.SilhoetteColor;
  }
  // Both images share one sprite; the silhouette look comes from the tint set above.
  if (engine::Image* i = m_OpenedImage.Get()) i->Sprite = item->ShopSprite;
  if (engine::Image* i = m_ClosedImageSilhouette.Get()) i->Sprite = item->ShopSprite;
  if (engine::Text* t = m_RequiredLevelText.Get()) {
    // assign replaces the previous text, so a reused slot does not accumulate: a required level of
    // 12 gives "Lv 12".
    t->Value.assign("Lv ");
    WriteNumber(t->Value, item->RequiredLevel);
  }

  // The entrance: from nothing to full size after this slot's turn.
  const AppearData& appear = Settings().Appear;
  // The kill must come before the next two lines: the old tween's OnKill would otherwise clear the
  // flag and restore full size after the new entrance had been prepared.
  killTweens();
  m_IsAppearing = true;
  Node()->SetLocalScale({0, 0, 0});
  engine::Ref<ShopItem> self(this);
  // SetUpdate(true) runs the tween on real time, so the entrance also plays while the game is
  // paused. The callback goes through a Ref and checks it, in case the slot is gone by then.
  engine::TweenScale(Node(), 1.0f, appear.AppearDuration)
      .SetEase(appear.AppearEase)
      .SetDelay(appear.AppearDelay.Evaluate(index))
      .SetUpdate(true)
      .OnKill([self] {
        if (ShopItem* s = self.Get()) {
          s->m_IsAppearing = false;
          s->Node()->SetLocalScale({1, 1, 1});
        }
      });
}

// Ownership is tested first, so an owned ad item counts as Unlocked. Of the rest, ad items become
// Ads and everything else Locked; Money is not assigned here.
void ShopItem::UpdateState() {
  const ItemData* item = m_Item;
  if (!item) return;
  const bool unlocked = item->IsUnlocked();
  setState(unlocked                                             ? eState::Unlocked
           : item->UnlockMethod == eItemUnlockMethod::WatchAD ? eState::Ads
                                                              : eState::Locked);
  if (item->IsSelected()) Select(false, false);
  else Deselect();
  if (engine::Text* t = m_WatchedAdsText.Get()) {
    // Rebuilt from empty each time, giving for example "1/3" after one of three ads.
    t->Value.clear();
    WriteNumber(t->Value, item->WatchedAds());
    t->Value.push_back('/');
    WriteNumber(t->Value, item->RequiredAdsToWatch);
  }
  // The label stays while the required level is not yet exceeded: a level 5 item shows it at level
  // 5 and drops it at level 6.
  Show(m_RequiredLevelRoot, !unlocked && item->RequiredLevel >= CurrentLevel());
}

// An offer (Ads or Money) is drawn open only once the player's level is above the required one.
// For an ad item requiring level 5, level 5 gives the closed picture and no ad button, while level
// 6 gives the opened picture with the button. None is neither opened nor closed, so no picture
// shows.
void ShopItem::setState(eState state) {
  m_State = state;
  const int rl = m_Item ? m_Item->RequiredLevel : 0;
  const int cl = CurrentLevel();
  const bool offer = state == eState::Ads || state == eState::Money;
  const bool opened = state == eState::Unlocked || (offer && rl < cl);
  const bool closed = state == eState::Locked || (offer && rl >= cl);
  const bool silhouettes = Settings().General.IsShowLockedItemSilhouettes;
  Show(m_OpenedImage, opened);
  // The setting picks exactly one closed picture, silhouette or question mark.
  Show(m_ClosedImageSilhouette, closed && silhouettes);
  Show(m_ClosedImageQuestionMark, closed && !silhouettes);
  Show(m_AdsRoot, state == eState::Ads && rl < cl);
  Show(m_MoneyRoot, state == eState::Money);
}

void ShopItem::Select(bool force, bool anim) {
  // A punch would kill the entrance and jump the card to full size, so it is skipped while the
  // slot is still appearing.
  if (anim && !m_IsAppearing) Punch(Settings().Tweens.PunchOnSelect);
  const ItemData* item = m_Item;
  const bool locked = item && !item->IsUnlocked();
  // The selected frame follows the record rather than the call, so selecting a locked item lights
  // only the possible frame, and then only for ad items or when forced.
  Show(m_FrameSelectedImage, item && item->IsSelected());
  Show(m_FramePossibleSelectedImage, locked && (force || item->UnlockMethod == eItemUnlockMethod::WatchAD));
}

void ShopItem::Deselect() {
  Show(m_FrameSelectedImage, false);
  Show(m_FramePossibleSelectedImage, false);
}

engine::TweenHandle ShopItem::Punch(const PunchTweenParameters& p) {
  return PunchScale(1, p.Power, p.Duration, p.Vibration, p.Elasticity, 0);
}

engine::TweenHandle ShopItem::PunchScale(float from, float power, float duration, int vibration, float elasticity,
                                         float delay) {
  // Ending the running tween first restores full size, so the punch does not build on a half-grown
  // card. The flag is cleared because the entrance is over.
  killTweens();
  m_IsAppearing = false;
  engine::Ref<ShopItem> self(this);
  return engine::TweenPunchScale(Node(), {power, power, power}, duration, vibration, elasticity)
      .SetDelay(delay)
      .SetUpdate(true)
      .OnStart([self, from] {
        if (ShopItem* s = self.Get()) s->Node()->SetLocalScale({from, from, from});
      })
      .OnKill([self] {
        if (ShopItem* s = self.Get()) s->Node()->SetLocalScale({1, 1, 1});
      });
}

void ShopItem::onClick() {
  // Punches before the guard, so disabled or empty slots still respond visibly. A tap during the
  // entrance ends it.
  Punch(Settings().Tweens.PunchOnSelect);
  if (m_isClickDisabled || !m_Item) return;
  ShopManager* shop = ShopManager::Instance();
  const ItemData& item = *m_Item;
  // ClickItem is reported for Locked items too; only the states below go on to a selection.
  shop->ClickItem(item);
  switch (m_State) {
    case eState::Unlocked: shop->SelectItem(item, false); break;
    case eState::Ads:
    case eState::Money:
      // Same strict comparison as in setState, so an offer drawn closed cannot be selected. The
      // true argument sets this call apart from selecting an owned item.
      if (item.RequiredLevel < CurrentLevel()) shop->SelectItem(item, true);
      break;
    default: break;
  }
}

}  // namespace VantrelSDKSlim::Shop
