/*
 * Runs the end of a won level: progress towards the next reward skin, the choice between coins, a
 * video reward and the skin, and the way on to the next level. OnEnable resets the state and wires
 * the buttons; once the opening ends, the fill runs and may lead to the skin offer. The first
 * accepted choice sets m_Decided, which shuts out the others. Coin payouts come back through
 * OnClaimFinished, which closes the screen, and the end of closing resets the game. Callbacks can
 * arrive late, so nearly all of them check live() first.
 */
#include "ui/screens/Screen_LevelCompleted.h"

#include <cmath>

#include "core/ExtensionMethods.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "currency/CollectableSender.h"
#include "currency/PayoutReason.h"
#include "engine/platform/Random.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiParticles.h"
#include "shop/ShopManager.h"
#include "ui/menus/MenuVariablesEditor.h"
#include "ui/widgets/animators/Scaler.h"
#include "ui/widgets/buttons/Button_ClaimMoney_RV_1.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"

using VantrelSDKSlim::ExtensionMethods;
using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::eRewardVideoCallResult;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::Collectable::CollectableSender;
using VantrelSDKSlim::Shop::ShopManager;

namespace {

// Confetti is only a look: its own source keeps the game's draws where they were.
engine::Random& ConfettiRandom() {
  // Created on first use and then kept, so successive bursts continue one sequence instead of
  // repeating the same one.
  static engine::Random random(0x5eedc0f7e771ULL);
  return random;
}

template <class T>
engine::Ref<T> Find(engine::SceneNode* root, std::string_view name) {
  return engine::Ref<T>(ExtensionMethods::FindDeepChild<T>(root, name));
}

void Show(const engine::Ref<engine::SceneNode>& n, bool shown) {
  if (engine::SceneNode* node = n.Get()) node->SetActive(shown);
}
// Switches the component's whole node, with everything under it, not just the component.
template <class C>
void ShowOf(const engine::Ref<C>& c, bool shown) {
  if (C* component = c.Get()) component->Node()->SetActive(shown);
}

// Returns the first skin with that name, or null for an empty name, a missing shop or no match.
const VantrelSDKSlim::Shop::ItemData* FindSkin(const std::string& name) {
  if (name.empty() || ShopManager::IsInstanceNull()) return nullptr;
  for (const auto& item : ShopManager::Instance()->GetItems(VantrelSDKSlim::Shop::eItemType::Skin))
    if (item.Name == name) return &item;
  return nullptr;
}

}  // namespace

// The share of the way from the previous item's level to the current one's. With current 10,
// previous 5 and stored 8 the span is 5 and 10 - 8 + 1 = 3 steps remain, giving 1 - 3/5 = 0.4. The
// result reaches 1, and the skin falls due, when stored is 11.
float Screen_LevelCompleted::FillProgression(int current, int previous, int stored) {
  const double span = static_cast<double>(current) - previous;
  if (span <= 0) return 1;  // no way left to go: the reward is due
  return static_cast<float>(1.0 - (static_cast<double>(current) - stored + 1) / span);
}

void Screen_LevelCompleted::SetRefs() {
  MenuScreenBase::SetRefs();
  engine::SceneNode* root = Node();
  m_TitleLevel = ExtensionMethods::FindDeepChild(root, "Title Level");
  m_LevelText = m_TitleLevel ? m_TitleLevel->GetComponentInChildren<engine::Text>(true) : nullptr;
  m_ClaimRV = Find<VantrelSDKSlim::Button_ClaimMoney_RV_1>(root, "Claim RV Button");
  m_NoThanksButton = Find<VantrelSDKSlim::ExtendedButton_FadeAnim>(root, "No Thanks Button");
  m_NoThanksCoins = m_NoThanksButton ? m_NoThanksButton->Node()->GetComponentInChildren<CollectableSender>(true) : nullptr;
  m_SkinSilhouette = Find<engine::Image>(root, "Reward Skin Silhouette");
  m_SkinFill = Find<engine::Image>(root, "Reward Skin Fill");
  m_SkinSilhouetteComplete = Find<engine::Image>(root, "Reward Skin Silhouette Complete");
  m_SkinFillComplete = Find<engine::Image>(root, "Reward Skin Fill Complete");
  m_SilhouetteCompleteScaler =
      m_SkinSilhouetteComplete ? m_SkinSilhouetteComplete->Node()->GetComponent<VantrelSDKSlim::Scaler>() : nullptr;
  m_RewardCoins = Find<CollectableSender>(root, "Reward Coins");
  m_TitleComplete = ExtensionMethods::FindDeepChild(root, "Title Complete");
  m_TitleNewSkin = ExtensionMethods::FindDeepChild(root, "Title New Skin");
  m_CashRoot = ExtensionMethods::FindDeepChild(root, "Cash Root");
  m_ProgressRoot = ExtensionMethods::FindDeepChild(root, "Skin Fill Progress Root");
  m_CompleteRoot = ExtensionMethods::FindDeepChild(root, "Skin Fill Complete Root");
  m_GetSkinButton = Find<VantrelSDKSlim::ExtendedButton_RV>(root, "Get Skin Button");
  m_LoseSkinButton = Find<VantrelSDKSlim::ExtendedButton_FadeAnim>(root, "Lose Skin Button");
  m_FillProgressionText = Find<engine::Text>(root, "Fill Progression Text");
  m_UnlockParticles = Find<engine::UiParticles>(root, "Unlock Skin Particles");
  m_UnlockParticlesIdle = Find<engine::UiParticles>(root, "Unlock Skin Particles Idle");
  // Emptied first, so running SetRefs again does not list the same emitters twice.
  m_Confetti.clear();
  for (engine::UiParticles* p : root->GetComponentsInChildren<engine::UiParticles>(true))
    if (p->Node()->Name() == "Confetti") m_Confetti.emplace_back(p);
}

// True only while the screen is shown, not closing, active in the scene and the game is still in
// Finished. A reset that changes the game state therefore makes late button, video and coin
// callbacks do nothing.
bool Screen_LevelCompleted::live() const {
  if (!m_Shown || m_Closing || !Node()->ActiveInHierarchy()) return false;
  const GameManagerBase* gm = GameManagerBase::IsInstanceNull() ? nullptr : GameManagerBase::Instance();
  return gm && gm->GameState == eGameState::Finished;
}

void Screen_LevelCompleted::OnEnable() {
  m_Shown = true;
  m_Closing = m_Decided = m_SkinOffer = m_Filling = m_ClaimFinished = false;
  m_ClaimFinishedCount = 0;
  m_FillProgression = 0;
  // No percentage shown equals -1, so the showFill(0) inside setLayout below is sure to write the
  // text.
  m_ShownPercent = -1;
  m_SkinItemName.clear();
  const VantrelSDKSlim::MenuVariablesEditor& menu = VantrelSDKSlim::MenuSettings();
  // Zero or less makes startFill jump straight to the result.
  m_FillDuration = menu.LevelCompletedFillDuration;
  // The layout first: switching a set-up button off would drop what is set up below.
  setLayout(eLayout::Progress);

  engine::Ref<Screen_LevelCompleted> self(this);
  if (auto* getSkin = m_GetSkinButton.Get())
    getSkin->Setup(
        [self](eRewardVideoCallResult r) {
          if (auto* s = self.Get()) s->OnRewardVideoResult(r);
        },
        [self] {
          if (auto* s = self.Get()) s->OnSkinClaimed();
        },
        [self] {
          if (auto* s = self.Get()) s->OnVideoFailed();
        },
        std::string(VantrelSDKSlim::Button_ClaimMoney_RV_1::kPlacement), {});
  // Both refusing buttons share this timing, so declining appears with the same delay in either
  // layout.
  const VantrelSDKSlim::Animation::TweenData noThanksTiming{menu.TimeToShowNoThanks, menu.ShowNoThanksDuration,
                                                            menu.ShowNoThanksEase, 0};
  if (auto* lose = m_LoseSkinButton.Get()) lose->Setup(noThanksTiming, [self] {
      if (auto* s = self.Get()) s->OnLoseSkin();
    });
  if (auto* noThanks = m_NoThanksButton.Get()) noThanks->Setup(noThanksTiming, [self] {
      if (auto* s = self.Get()) s->OnNoThanks();
    });
  if (auto* claim = m_ClaimRV.Get())
    claim->Set(
        m_MoneyToReceive,
        [self](eRewardVideoCallResult r) {
          if (auto* s = self.Get()) s->OnRewardVideoResult(r);
        },
        [self] {
          if (auto* s = self.Get()) s->OnClaimSuccess();
        },
        [self] {
          if (auto* s = self.Get()) s->OnClaimFailed();
        },
        [self] {
          if (auto* s = self.Get()) s->OnClaimFinished();
        });

  // The claim button was set up above with the field's earlier value, so SetCoins has to pass it
  // the amount again. With 90 the plain payout is 90 and the one that comes with the skin is 180.
  m_MoneyToReceive = 90;
  if (auto* coins = m_NoThanksCoins.Get()) coins->Set(m_MoneyToReceive);
  if (auto* coins = m_RewardCoins.Get()) coins->Set(m_MoneyToReceive * 2);
  if (auto* claim = m_ClaimRV.Get()) claim->SetCoins(m_MoneyToReceive);
  if (engine::Text* text = m_LevelText.Get()) {
    const VantrelSDKSlim::StorageManagerBase* storage =
        VantrelSDKSlim::StorageManagerBase::IsInstanceNull() ? nullptr : VantrelSDKSlim::StorageManagerBase::Instance();
    text->Value = "LEVEL " + std::to_string(storage ? storage->CurrentLevel() : 1);
  }
  playConfetti();
}

// The fill and the delayed close are both targeted at this, so one Kill drops them. m_Filling is
// cleared before it, so a completion that still ran would return early.
void Screen_LevelCompleted::OnDisable() {
  m_Shown = false;
  m_Filling = false;
  cancelVideos();
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(this);
}

// Progress and Cash share the level title and the two coin buttons and differ only in the middle
// part; FillComplete replaces all of that with the skin offer. Leaving the offer also clears its
// particles.
void Screen_LevelCompleted::setLayout(eLayout layout) {
  m_Layout = layout;
  const bool complete = layout == eLayout::FillComplete;
  Show(m_TitleLevel, !complete);
  Show(m_TitleComplete, !complete);
  Show(m_TitleNewSkin, complete);
  Show(m_ProgressRoot, layout == eLayout::Progress);
  Show(m_CashRoot, layout == eLayout::Cash);
  Show(m_CompleteRoot, complete);
  ShowOf(m_GetSkinButton, complete);
  ShowOf(m_LoseSkinButton, complete);
  ShowOf(m_ClaimRV, !complete);
  ShowOf(m_NoThanksButton, !complete);
  if (complete) {
    if (auto* p = m_UnlockParticles.Get()) p->Emit(p->MaxParticles, ConfettiRandom());
    if (auto* p = m_UnlockParticlesIdle.Get()) p->Emit(p->MaxParticles / 2, ConfettiRandom());
    if (auto* pop = m_SilhouetteCompleteScaler.Get()) pop->RestartAnimation();
  } else {
    if (auto* p = m_UnlockParticles.Get()) p->Clear();
    if (auto* p = m_UnlockParticlesIdle.Get()) p->Clear();
    if (layout == eLayout::Progress) showFill(0);
  }
}

// The fill waits for the opening to end. A choice made while the screen was still fading in has
// set m_Decided, and then no fill starts.
void Screen_LevelCompleted::OnScreenOpenEnd() {
  MenuScreenBase::OnScreenOpenEnd();
  if (live() && !m_Decided) startFill();
}

void Screen_LevelCompleted::startFill() {
  const ShopManager* shop = ShopManager::IsInstanceNull() ? nullptr : ShopManager::Instance();
  const VantrelSDKSlim::Shop::ItemData* current = shop ? shop->GetCurrentItemToFill() : nullptr;
  // With no skin left to work towards there is no progress to show, so only the coins are offered.
  if (!current) {
    setLayout(eLayout::Cash);
    return;
  }
  m_SkinItemName = current->Name;
  for (auto* image : {m_SkinSilhouette.Get(), m_SkinFill.Get(), m_SkinSilhouetteComplete.Get(), m_SkinFillComplete.Get()})
    if (image) image->Sprite = current->RewardSprite;
  const VantrelSDKSlim::Shop::ItemData* previous = shop->GetPreviousItemToFill();
  const VantrelSDKSlim::StorageManagerBase* storage =
      VantrelSDKSlim::StorageManagerBase::IsInstanceNull() ? nullptr : VantrelSDKSlim::StorageManagerBase::Instance();
  // The first item has no predecessor, so its span starts at level 0.
  m_FillProgression = FillProgression(current->RequiredLevel, previous ? previous->RequiredLevel : 0,
                                      storage ? storage->CurrentLevel() : 1);
  const bool due = m_FillProgression >= 1;
  if (due) {
    // Only the skin's choice remains.
    m_SkinOffer = true;
    if (auto* claim = m_ClaimRV.Get())
      if (auto* rv = claim->m_ClaimRV.Get()) rv->SetInteractable(false);
    // The coin buttons are locked before the bar starts moving; otherwise a press during the fill
    // could take the coins just as the skin offer is about to replace them.
    if (auto* noThanks = m_NoThanksButton.Get()) noThanks->SetInteractable(false);
  }
  engine::TweenManager* tweens = engine::TweenManager::Current();
  // Without a tween manager or a duration the end state is shown at once, with the same layout
  // change the animation would lead to.
  if (!tweens || m_FillDuration <= 0) {
    showFill(m_FillProgression);
    if (due) setLayout(eLayout::FillComplete);
    return;
  }
  m_Filling = true;
  engine::Ref<Screen_LevelCompleted> self(this);
  tweens->To([] { return 0.0f; }, [self](float v) {
            if (auto* s = self.Get()) s->showFill(v);
          }, m_FillProgression, m_FillDuration)
      .From(0.0f)
      .SetTarget(this)
      .OnComplete([self] {
        auto* s = self.Get();
        if (!s || !s->m_Filling) return;
        s->m_Filling = false;
        s->showFill(s->m_FillProgression);
        // A choice made during the fill, such as a video claim already under way, keeps the
        // current layout.
        if (s->m_SkinOffer && s->live() && !s->m_Decided) s->setLayout(eLayout::FillComplete);
      });
}

// Called for every tween step, but the text is rewritten only when the whole percentage changes. A
// value of 0.4 fills the image to 0.4 and shows 40%.
void Screen_LevelCompleted::showFill(float value) {
  if (engine::Image* fill = m_SkinFill.Get()) fill->FillAmount = value;
  const int percent = static_cast<int>(std::floor(static_cast<double>(value) * 100.0));
  if (percent == m_ShownPercent) return;
  m_ShownPercent = percent;
  engine::Text* text = m_FillProgressionText.Get();
  if (!text) return;
  // Short enough to stay in the strings' own buffers: no allocation per step.
  m_PercentText.clear();
  char digits[12];
  int n = 0;
  // A negative percentage is written as 0, since the digit loop needs an unsigned value.
  unsigned v = percent < 0 ? 0u : static_cast<unsigned>(percent);
  // Digits come out lowest first, 40 as '0' then '4', and the loop after this one pushes them in
  // reverse. The do form makes sure 0 still yields one digit.
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && n < 11);
  while (n) m_PercentText.push_back(digits[--n]);
  m_PercentText.push_back('%');
  text->Value.assign(m_PercentText);
}

void Screen_LevelCompleted::playConfetti() {
  for (const auto& ref : m_Confetti)
    if (engine::UiParticles* p = ref.Get()) p->Emit(m_ConfettiBurst, ConfettiRandom());
}

void Screen_LevelCompleted::cancelVideos() {
  if (auto* claim = m_ClaimRV.Get()) claim->CancelPendingVideo();
}

// Ends in OnClaimFinished either way: through the sender's callback, or directly when there is no
// sender, so a missing coin node cannot keep the screen open.
void Screen_LevelCompleted::sendCoins(CollectableSender* sender, int amount, std::string_view reason) {
  engine::Ref<Screen_LevelCompleted> self(this);
  auto finished = [self] {
    if (auto* s = self.Get()) s->OnClaimFinished();
  };
  if (!sender) {
    finished();
    return;
  }
  sender->Set(amount);
  // Has to be in place before Send and lasts until the function returns, so the reason applies
  // while the coins are sent.
  VantrelSDKSlim::Collectable::PayoutReason::Scope why(reason);
  sender->Send(std::move(finished));
}

// Only a successful video locks the buttons here; the other results are left to the failure
// callbacks.
void Screen_LevelCompleted::OnRewardVideoResult(eRewardVideoCallResult result) {
  if (!live() || m_Decided) return;
  if (result == eRewardVideoCallResult::Success) SetButtonsInteractivityOff(true);
}

void Screen_LevelCompleted::OnClaimSuccess() {
  // The claim button has already sent its coins; they arrive through claim finished.
  if (!live() || m_Decided) return;
  m_Decided = true;
  ResetButtonsState();
  playConfetti();
}

void Screen_LevelCompleted::OnClaimFailed() { OnVideoFailed(); }

// Unlocks the buttons so the player can choose again. That also frees the two coin buttons, which
// is why a pending skin offer locks them once more.
void Screen_LevelCompleted::OnVideoFailed() {
  if (!live() || m_Decided) return;
  SetButtonsInteractivityOn();
  if (m_SkinOffer) {  // the skin's choice stays the only one
    if (auto* claim = m_ClaimRV.Get())
      if (auto* rv = claim->m_ClaimRV.Get()) rv->SetInteractable(false);
    if (auto* noThanks = m_NoThanksButton.Get()) noThanks->SetInteractable(false);
  }
}

void Screen_LevelCompleted::OnSkinClaimed() {
  if (!live() || m_Decided) return;
  // Set before cancelVideos, so a failure callback arriving from the cancel finds the choice made
  // and does not unlock the buttons.
  m_Decided = true;
  cancelVideos();
  ResetButtonsState();
  playConfetti();
  sendCoins(m_RewardCoins.Get(), m_MoneyToReceive * 2, kGetSkinReason);
  // Looked up again by the name startFill stored; if the shop no longer has that skin, the coins
  // are paid and nothing is unlocked.
  if (const VantrelSDKSlim::Shop::ItemData* skin = FindSkin(m_SkinItemName))
    if (!ShopManager::IsInstanceNull()) ShopManager::Instance()->UnlockItem(*skin);
}

// Refused while a skin is on offer, even if the button's press still gets through during the fill.
void Screen_LevelCompleted::OnNoThanks() {
  if (!live() || m_Decided || m_SkinOffer) return;
  m_Decided = true;
  cancelVideos();
  ResetButtonsState();
  sendCoins(m_NoThanksCoins.Get(), m_MoneyToReceive, kNoThanksReason);
}

// Pays nothing, so there are no coins to wait for and the screen closes right away.
void Screen_LevelCompleted::OnLoseSkin() {
  if (!live() || m_Decided) return;
  m_Decided = true;
  cancelVideos();
  Close();
}

// Every call is counted, but only the first one on a live screen schedules the close, so several
// finished payouts cannot close it twice.
void Screen_LevelCompleted::OnClaimFinished() {
  ++m_ClaimFinishedCount;
  if (m_ClaimFinished || !live()) return;
  m_ClaimFinished = true;
  engine::Ref<Screen_LevelCompleted> self(this);
  auto close = [self] {
    auto* s = self.Get();
    // Checked again because half a second has passed, in which the screen may have been closed or
    // the game reset.
    if (s && s->live()) s->Close();
  };
  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (!tweens) {
    close();
    return;
  }
  tweens->DelayedCall(0.5f, close, true).SetTarget(this);
}

// A second call, or one while the screen is not shown, does nothing. The flags are set before the
// videos are cancelled, so callbacks fired by the cancel already find live() false.
void Screen_LevelCompleted::Close(bool animate) {
  if (m_Closing || !m_Shown) return;
  m_Closing = true;
  m_Decided = true;
  cancelVideos();
  MenuScreenBase::Close(animate);
}

void Screen_LevelCompleted::OnScreenCloseEnd() {
  MenuScreenBase::OnScreenCloseEnd();
  GameManagerBase* gm = GameManagerBase::IsInstanceNull() ? nullptr : GameManagerBase::Instance();
  // Only the level this screen ended: a reset that came first has moved on already.
  if (gm && gm->GameState == eGameState::Finished) gm->ResetGame();
}

// Stops the fill and any delayed close. Only m_Filling and m_Closing are cleared here; m_Decided
// keeps its value until the next OnEnable, so an old choice stays in force until then.
void Screen_LevelCompleted::Reset() {
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(this);
  m_Filling = false;
  MenuScreenBase::Reset();
  m_Closing = false;
}
