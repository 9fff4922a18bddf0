/*
 * Fills the rarity tabs when a shop opens, switches between them and keeps their badges current.
 * The controller's onShopOpen hides all tab objects, gives one to each rarity in use and selects a
 * starting tab; later taps arrive through the static ShopTab::OnSelect event and take the same
 * onTabSelect path. Each tab caches its items and recomputes its badge on unlock and coin events.
 * When a badge flips, the tab raises OnNotificationStateChanged, and the controller folds all
 * built tabs into one flag for OnUpdateNotification. Tabs read the shop through ShopManager's
 * m_ActiveShop, so that must be current before they are initialised.
 */
#include "ui/widgets/shop/ShopTab.h"

#include <algorithm>

#include "core/ExtensionMethods.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/SceneNode.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"
#include "shop/ShopManager.h"
#include "ui/widgets/buttons/ExtendedButton.h"

namespace VantrelSDKSlim::Shop {

namespace {

int CurrentLevel() {
  StorageManager* storage = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
  return storage ? storage->CurrentLevel() : 0;
}

// Yields 0 without a manager, so a tab with a positive price shows no badge then.
int Coins() {
  ShopManager* shop = ShopManager::IsInstanceNull() ? nullptr : ShopManager::Instance();
  return shop ? shop->CoinsAmount() : 0;
}

// The level bound is inclusive: an item requiring level 5 qualifies at level 5.
bool IsCandidate(const ItemData& item, int level) {
  return item.UnlockMethod == eItemUnlockMethod::Random && item.RequiredLevel <= level && !item.IsUnlocked();
}

}  // namespace

bool HasRandomUnlockCandidate(const std::vector<const ItemData*>& items, int level) {
  // This overload takes pointers and passes over null entries.
  return std::any_of(items.begin(), items.end(), [level](const ItemData* i) { return i && IsCandidate(*i, level); });
}

bool HasRandomUnlockCandidate(const std::vector<ItemData>& items, int level) {
  return std::any_of(items.begin(), items.end(), [level](const ItemData& i) { return IsCandidate(i, level); });
}

// ---------------------------------------------------------------- ShopTab

void ShopTab::SetRefs() {
  m_TabButton = Node()->GetComponentInChildren<ExtendedButton>(true);
  // The background is the image on the button's own node, so the button has to be found first.
  m_TabPanel = m_TabButton ? m_TabButton->Node()->GetComponent<engine::Image>() : nullptr;
  m_TabText = Node()->GetComponentInChildren<engine::Text>(true);
  m_Notification = ExtensionMethods::FindDeepChild(Node(), "Notification");
}

// These events are static and outlive the tab, so each Add here needs its matching Remove in
// OnDisable. A disabled tab misses changes and catches up in Initialize.
void ShopTab::OnEnable() {
  ShopManager::OnUnlockItem.Add(this, &ShopTab::onUnlockItem);
  StorageManagerBase::OnCoinsAmountChanged.Add(this, &ShopTab::onCoinsAmountChanged);
  StorageManagerBase::OnCollectableAmountChanged.Add(this, &ShopTab::onCollectableAmountChanged);
  if (ExtendedButton* button = m_TabButton.Get()) button->Setup([this] { OnSelect.Raise(this); });
}

void ShopTab::OnDisable() {
  ShopManager::OnUnlockItem.Remove(this, &ShopTab::onUnlockItem);
  StorageManagerBase::OnCoinsAmountChanged.Remove(this, &ShopTab::onCoinsAmountChanged);
  StorageManagerBase::OnCollectableAmountChanged.Remove(this, &ShopTab::onCollectableAmountChanged);
}

// Looked up on each call instead of cached, so the answer follows a change of the active shop.
const UniqueTabData* ShopTab::TabData() const {
  ShopManager* shop = ShopManager::IsInstanceNull() ? nullptr : ShopManager::Instance();
  const ShopData* data = shop ? shop->GetShopData(shop->m_ActiveShop) : nullptr;
  return data ? data->ShopTabData().Tabs.Find(m_TabRarity) : nullptr;
}

bool ShopTab::IsShowNotification() const {
  const engine::SceneNode* n = m_Notification.Get();
  return n && n->ActiveSelf();
}

void ShopTab::Initialize(eItemRarity rarity) {
  m_TabRarity = rarity;
  const UniqueTabData* tab = TabData();
  // Without a tab record the caption falls back to the rarity's enum name.
  if (engine::Text* text = m_TabText.Get()) text->Value = tab ? tab->Label : std::string(engine::EnumName(rarity));
  m_Items.clear();
  if (ShopManager* shop = ShopManager::IsInstanceNull() ? nullptr : ShopManager::Instance()) {
    // Only addresses are kept, so the records behind them must outlive this list.
    for (const ItemData& item : shop->GetItemsByRarity(shop->m_ActiveShop, rarity)) m_Items.push_back(&item);
    // The stable sort leaves items with equal Order in catalogue order.
    std::stable_sort(m_Items.begin(), m_Items.end(), [](const ItemData* a, const ItemData* b) { return a->Order < b->Order; });
  }
  // Without animation Deactivate skips its early return, so a reused tab is repainted even if it
  // was already inactive. The badge is computed after that, once rarity and items are in place.
  Deactivate(false);
  UpdateNotification();
  SetButtonInteractable(true);
}

void ShopTab::SetButtonInteractable(bool value) {
  if (ExtendedButton* button = m_TabButton.Get()) button->Interactable = value;  // the look stays: a pause, not a refusal
}

void ShopTab::Activate(bool animate) {
  // An animated call on an already active tab does nothing, while an unanimated one always
  // repaints.
  if (animate && m_IsActive) return;
  m_IsActive = true;
  paint(true, animate);
}

void ShopTab::Deactivate(bool animate) {
  if (animate && !m_IsActive) return;
  m_IsActive = false;
  paint(false, animate);
}

void ShopTab::paint(bool active, bool animate) {
  const UniqueTabData* tab = TabData();
  if (!tab) return;
  const ColorsData& c = tab->Colors;
  const engine::Color text = active ? c.TextActiveColor : c.TextInactiveColor;
  const engine::Color panel = active ? c.PanelActiveColor : c.PanelInactiveColor;
  // TabData returned a record, which proves that the manager and the active shop's data exist, so
  // neither is checked again.
  const ShopManager* shop = ShopManager::Instance();
  const Shop::ShopData* data = shop->GetShopData(shop->m_ActiveShop);
  const TweenParameters& how =
      active ? data->ShopTabData().TabAnimationData.ActivateColor : data->ShopTabData().TabAnimationData.DeactivateColor;
  auto apply = [&](engine::Graphic* g, engine::Color to) {
    if (!g) return;
    // Any colour tween still running on this graphic is ended first, or it would keep overwriting
    // the new tint after a quick switch.
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(g);
    // A zero or negative duration is treated like no animation and sets the colour at once.
    if (!animate || how.Duration <= 0) {
      g->Tint = to;
      return;
    }
    engine::TweenColor(g, to, how.Duration).SetEase(how.Ease).SetUpdate(true);
  };
  apply(m_TabText.Get(), text);
  apply(m_TabPanel.Get(), panel);
}

void ShopTab::UpdateNotification() {
  const UniqueTabData* tab = TabData();
  // Reaching the price is enough: with a cost of 500, 500 coins light the badge and 499 do not.
  const bool due = tab && Coins() >= tab->RandomSkinCost && HasRandomUnlockCandidate(m_Items, CurrentLevel());
  engine::SceneNode* badge = m_Notification.Get();
  // Read before SetActive below; afterwards the old state would be lost and a change could not be
  // detected.
  const bool shown = badge && badge->ActiveSelf();
  if (badge) badge->SetActive(due);
  if (due != shown) OnNotificationStateChanged.Raise(this);
}

// Runs for any unlocked item, whatever its rarity, since an unlock can change both the coins and
// the remaining candidates. It also makes the button interactable again.
void ShopTab::onUnlockItem(const ItemData&) {
  UpdateNotification();
  SetButtonInteractable(true);
}

void ShopTab::onCoinsAmountChanged(int) { UpdateNotification(); }

void ShopTab::onCollectableAmountChanged(Collectable::eCollectableType type, int, int) {
  if (type == Collectable::eCollectableType::Coin) UpdateNotification();
}

// ---------------------------------------------------------------- ShopTabController

void ShopTabController::SetRefs() {
  m_AllTabs.clear();
  for (ShopTab* tab : Node()->GetComponentsInChildren<ShopTab>(true)) m_AllTabs.emplace_back(tab);
}

void ShopTabController::OnEnable() {
  ShopManager::OnShopOpen.Add(this, &ShopTabController::onShopOpen);
  ShopTab::OnSelect.Add(this, &ShopTabController::onTabSelect);
  ShopTab::OnNotificationStateChanged.Add(this, &ShopTabController::onNotificationStateChanged);
}

void ShopTabController::OnDisable() {
  ShopManager::OnShopOpen.Remove(this, &ShopTabController::onShopOpen);
  ShopTab::OnSelect.Remove(this, &ShopTabController::onTabSelect);
  ShopTab::OnNotificationStateChanged.Remove(this, &ShopTabController::onNotificationStateChanged);
}

void ShopTabController::onShopOpen(eItemType type) {
  for (const auto& t : m_AllTabs)
    if (ShopTab* tab = t.Get()) tab->Node()->SetActive(false);
  m_Tabs.clear();
  // Clearing the active tab lets onTabSelect accept the same tab object again; otherwise reopening
  // the shop would leave it painted inactive.
  m_ActiveTab = nullptr;
  ShopManager* shop = ShopManager::Instance();
  const Shop::ShopData* data = shop->GetShopData(type);
  if (!data) return;
  std::vector<eItemRarity> rarities = data->UsedRarity();
  auto order = [data](eItemRarity r) {
    const UniqueTabData* tab = data->ShopTabData().Tabs.Find(r);
    // A rarity without a tab record sorts as 0.
    return tab ? tab->Order : 0;
  };
  std::stable_sort(rarities.begin(), rarities.end(), [&](eItemRarity a, eItemRarity b) { return order(a) < order(b); });
  if (m_AllTabs.size() < rarities.size()) return;
  for (size_t k = 0; k < rarities.size(); ++k) {
    ShopTab* tab = m_AllTabs[k].Get();
    if (!tab) continue;
    // Switched on before Initialize, so the tab is live when its contents and badge are set.
    tab->Node()->SetActive(true);
    // Initialize reads m_ActiveShop and not type, so the manager must have set it to the opened
    // shop before raising OnShopOpen.
    tab->Initialize(rarities[k]);
    m_Tabs[rarities[k]] = tab;
  }
  const ItemData& worn = shop->GetSelectedItem(type);
  auto it = m_Tabs.find(worn.ItemRarity);
  // If the worn item's rarity has no tab, the first map entry is used, which is the lowest rarity
  // value and not necessarily the first tab on display.
  if (it == m_Tabs.end() && !m_Tabs.empty()) it = m_Tabs.begin();
  if (it != m_Tabs.end()) onTabSelect(it->second.Get());
  // Badge events raised during the loop saw an incomplete m_Tabs, as each tab is added only after
  // its Initialize. This call reports the final result.
  onNotificationStateChanged(nullptr);
}

// Ignores null and a tap on the tab already selected. Every built tab is asked to deactivate, but
// only the active one reacts. The event comes last, so listeners see the new active tab already in
// place.
void ShopTabController::onTabSelect(ShopTab* tab) {
  if (!tab || tab == m_ActiveTab.Get()) return;
  m_ActiveTab = tab;
  for (auto& [rarity, t] : m_Tabs)
    if (ShopTab* other = t.Get()) other->Deactivate(true);
  tab->Activate(true);
  OnSelectionChanged.Raise(tab);
}

void ShopTabController::SetTabsInteractable(bool value) {
  for (auto& [rarity, t] : m_Tabs)
    if (ShopTab* tab = t.Get()) tab->SetButtonInteractable(value);
}

// The argument is unused, hence the null passed by onShopOpen. Only tabs built for the open shop
// count.
void ShopTabController::onNotificationStateChanged(ShopTab*) {
  bool any = false;
  for (auto& [rarity, t] : m_Tabs)
    if (ShopTab* tab = t.Get()) any = any || tab->IsShowNotification();
  OnUpdateNotification.Raise(any);
}

}  // namespace VantrelSDKSlim::Shop
