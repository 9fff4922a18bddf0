/*
 * Displays the single stored coin count and flies reward coins towards it on top of the shared
 * sender and icon bases. CoinSender chooses an animation record, a target counter and a split, and
 * hands them to startSend; each credit then goes through AddCoins into the storage. CoinUpdater
 * redraws when OnCoinsAmountChanged is raised, so the widgets keep no balance of their own.
 */
#include "currency/CoinWidgets.h"

#include "audio/HapticManager.h"
#include "core/ConfigSections.h"
#include "core/ExtensionMethods.h"
#include "core/HUDVariablesEditor.h"
#include "core/Managers.h"
#include "core/StorageManagerBase.h"
#include "currency/CollectableManager.h"
#include "engine/platform/NumberFormat.h"
#include "engine/platform/TextFormat.h"
#include "engine/time/Time.h"

namespace VantrelSDKSlim {
namespace {

void AddCoins(int amount) {
  if (StorageManager* storage = StorageManager::Instance()) storage->SetCoinsAmount(storage->CoinsAmount() + amount);
}

}  // namespace

// The type is ignored: whatever the icon was sent as, its value goes to the one coin count.
void EarnCoinUI::CreditValue(Collectable::eCollectableType, int value) { AddCoins(value); }

void CoinContainer::SetRefs() {
  engine::SceneNode* self = Node();
  m_CoinText = ExtensionMethods::FindDeepChild<engine::Text>(self, "CoinText");
  m_CoinIcon = ExtensionMethods::FindDeepChild<engine::UiRect>(self, "CoinIcon");
  m_CoinMoveTarget = ExtensionMethods::FindDeepChild<engine::UiRect>(self, "CoinMoveTarget");
}

void CoinContainer::SetCoins(int value, bool pop) {
  // The last argument asks for the full number, so these counters show 12500 and not the short k
  // form.
  m_Text.Show(m_CoinText.Get(), value, m_IsUseTextFormat, false);
  if (pop) ++m_Pops;
}

void CoinUpdater::OnEnable() {
  StorageManagerBase::OnCoinsAmountChanged.Add(this, &CoinUpdater::CoinsChanged);
  // The count may have changed while this was disabled and unsubscribed, so the text is refreshed
  // at once, without counting a pop.
  StorageManager* storage = StorageManager::Instance();
  SetCoins(storage ? storage->CoinsAmount() : 0, false);
}

void CoinUpdater::OnDisable() { StorageManagerBase::OnCoinsAmountChanged.Remove(this, &CoinUpdater::CoinsChanged); }

void CoinUpdater::CoinsChanged(int value) { SetCoins(value, AutoPopAnimation); }

void CoinSender::SetRefs() {
  engine::SceneNode* self = Node();
  m_CoinText = ExtensionMethods::FindDeepChild<engine::Text>(self, "Coin Text");
  m_CoinIcon = ExtensionMethods::FindDeepChild<engine::UiRect>(self, "Coin Icon");
}

void CoinSender::showCoins(int value) {
  m_Text.Show(m_CoinText.Get(), value, m_IsUseTextFormat, false);
}

void CoinSender::SetCoins(int amount) {
  // SendCoins takes no amount of its own; it sends what was stored here last.
  m_CollectableAmount = amount;
  showCoins(amount);
}

void CoinSender::SendCoins(Callback complete) {
  // Static because the flight keeps pointers into the chosen record (Data and DelayCurve) while
  // coins are still leaving; a local would be gone by then.
  static const EarnObjectUIAnimData kDefaults;
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  const EarnObjectUIAnimData* record = &m_EarnObjectUIAnimData;
  // The record is picked in order: the widget's own data for Override, then the config entry of
  // the sender type, then the config's default, and the built-in defaults when none of these
  // exists.
  if (m_CoinSenderType != eCoinSenderType::Override) {
    record = nullptr;
    if (hud) {
      auto it = hud->EarnObject.EarnObjectUIAnimData.find(m_CoinSenderType);
      record = it != hud->EarnObject.EarnObjectUIAnimData.end() ? &it->second : hud->EarnObject.DefaultEarnObjectUIAnimData();
    }
    if (!record) record = &kDefaults;
  }
  // An override whose target is empty falls through to the manager's default counter.
  const CoinUpdater* target = m_IsOverrideTarget ? m_CoinsTarget.Get() : nullptr;
  if (!target) {
    auto* manager = Collectable::CollectableManager::IsInstanceNull() ? nullptr : Collectable::CollectableManager::Instance();
    // The manager holds the counter as a plain Component, hence the cast; it gives null when the
    // component is of another type.
    target = manager ? dynamic_cast<const CoinUpdater*>(manager->m_DefaultCoinUpdater.Get()) : nullptr;
  }
  Flight f;
  f.Mode = record->isLinearMode() ? Collectable::SendAnimData::eAnimMode::Linear : Collectable::SendAnimData::eAnimMode::Burst;
  f.Data = record->isLinearMode() ? static_cast<const Collectable::SendAnimData::BaseAnimData*>(&record->LinearMode)
                                  : &record->BurstMode;
  const int n = record->Coins.CoinsNumber;
  const int amount = m_CollectableAmount;
  // The last coin also carries the remainder: 103 in 10 coins is 10 each and 13 for the last, and
  // 3 in 10 coins is nine coins of 0 and a last one of 3. A count of 0 or less gives an empty
  // split, which makes startSend credit everything at once.
  f.Split = n > 0 ? Collectable::SendSplit{n, amount / n, amount % n} : Collectable::SendSplit{};
  f.DelayBetween = record->Coins.DelayBetweenCoins;
  f.DelayCurve = &record->Coins.DelayBetweenCoinsCurve;
  const engine::UiRect* from = m_CoinIcon.Get();
  startSend(Collectable::eCollectableType::Coin, amount, f, target ? target->CoinMoveTarget() : nullptr,
            Collectable::CollectableUI::CentreOf(from), from ? from->Size() : engine::Vec2{80, 80}, std::move(complete));
}

// Nothing was booked beforehand (book is empty for this sender), so the amount goes straight to
// the count.
void CoinSender::creditNow(int amount) { AddCoins(amount); }

void CoinSender::onLaunched() {
  // The coin that has just left is already part of the sent amount: with 100 in ten coins the
  // label reads 90 after the first.
  if (m_IsDecreaseSendAmount) showCoins(m_CollectableAmount - Sent());
}

void CoinSender::playHaptic(bool complete) {
  static const EarnObjectData kDefaults;
  const HUDVariablesEditor* hud = ConfigSections::Get<HUDVariablesEditor>();
  const EarnObjectData& e = hud ? hud->EarnObject : kDefaults;
  if (!e.IsPlayHapticsOnReceive) return;
  const engine::Time* t = engine::Time::Current();
  const double now = t ? t->UnscaledTime() : 0.0;
  // One cooldown covers both the receive and the completion haptic, and it runs on unscaled time,
  // so slowing the game does not stretch it.
  if (now < m_HapticUntil) return;
  m_HapticUntil = now + e.HapticsCooldown;
  ManagersBase* managers = ManagersBase::IsInstanceNull() ? nullptr : ManagersBase::Instance();
  HapticManager* haptics = managers ? managers->HapticManager.Get() : nullptr;
  if (haptics) haptics->Haptic(complete ? e.EarningCompleteHaptics : e.ReceivedHaptics, false, true);
}

}  // namespace VantrelSDKSlim
