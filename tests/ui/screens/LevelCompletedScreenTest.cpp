// The level-complete screen in the whole game: the fill towards the next level-reward skin, its
// three layouts, what each way out pays, when it closes, and that a level's end pays once
// whatever the order of taps, video results and resets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DebugDriver.h"
#include "app/ScreenStandIns.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "currency/PayoutReason.h"
#include "engine/platform/DevError.h"
#include "shop/ShopManager.h"
#include "support/GameFixture.h"
#include "ui/menus/MenuManager.h"
#include "ui/screens/Screen_LevelCompleted.h"
#include "ui/widgets/buttons/Button_ClaimMoney_RV_1.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"

namespace {

using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::eRewardVideoCallResult;
using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::MenuManager;
using VantrelSDKSlim::StorageManager;
using VantrelSDKSlim::StorageManagerBase;
using VantrelSDKSlim::Collectable::eCollectableType;
using Layout = Screen_LevelCompleted::eLayout;

// Plays levels to their end in the whole game and checks what the level-complete screen shows,
// what it pays and how it leads on. The fill formula is tested alone; the other tests share a
// fixture that simulates a win, then delivers taps and video results by calling the handlers
// directly. A subscription to booked payouts records amount and reason in m_Payouts, to be
// compared with the change in coins. Cases that run in a loop give the screen seconds to close,
// because the next win starts from the state they leave.
TEST(LevelCompletedFillTest, ShareOfTheWayFromThePreviousRewardToTheCurrent) {
  struct Case {
    int current, previous, stored;  // the stored level has advanced past the completed one
    float fill;
  } cases[] = {
      {10, 5, 8, 0.4f},    // level 7 completed on the way from 5 to 10
      {10, 5, 11, 1.0f},   // level 10 completed: the skin is due, exactly
      {10, 5, 6, 0.0f},    // level 5 completed: the way starts over
      {3, 0, 2, 1.0f / 3},  // no previous item: counted from level 0
      {10, 0, 8, 0.7f},
      {7, 7, 8, 1.0f},     // a catalogue with no way left (equal levels) gives the reward
  };
  // The expected values follow (stored - 1 - previous) / (current - previous): 10, 5, 8 gives 2 /
  // 5 = 0.4. For 7, 7 that would divide by zero, so the function has to treat equal levels
  // separately.
  for (const Case& c : cases)
    EXPECT_NEAR(Screen_LevelCompleted::FillProgression(c.current, c.previous, c.stored), c.fill, 1e-6f)
        << c.current << " " << c.previous << " " << c.stored;
  EXPECT_EQ(Screen_LevelCompleted::FillProgression(10, 5, 11), 1.0f) << "exactly 1, so the full layout follows";
}

class LevelCompletedScreenTest : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
    m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>()->TapStartScreen = false;
    m_Booked = StorageManagerBase::OnCollectablePayoutBooked.Add([this](eCollectableType, int amount) {
      // The reason is read during the booking and copied into a string, because Current() is asked
      // for the reason in force at that moment.
      m_Payouts.push_back({amount, std::string(VantrelSDKSlim::Collectable::PayoutReason::Current())});
    });
  }
  void TearDown() override {
    // Unsubscribes first, as the handler captures this fixture and must not hear bookings made
    // while the game is torn down.
    StorageManagerBase::OnCollectablePayoutBooked.Remove(m_Booked);
    GameFixture::TearDown();
  }
  // Converts to frames at 60 per second. Adding 0.5 rounds to the nearest frame, so a product just
  // under 132 does not lose one to truncation.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  GameManagerBase* Game() { return GameManagerBase::Instance(); }
  StorageManager* Storage() { return StorageManager::Instance(); }
  Screen_LevelCompleted* Screen() { return MenuManager::Instance()->GetMenuScreen<Screen_LevelCompleted>(); }
  int Coins() { return Storage()->GetCollectable(eCollectableType::Coin); }
  static void Tap(VantrelSDKSlim::ExtendedButton* b) {
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_NE(b, nullptr);
    // Goes straight to the button's handler without any hit test, so a blocked button has to
    // refuse the tap itself.
    b->OnPointerClick(engine::PointerEventData{});
  }
  // Wins `level` and waits until the fill has ended and "No Thanks" could be tapped.
  void Win(int level, double wait = 2.2) {
    // This is the level being completed. Once it is won the stored level is one higher, which is
    // why the tests later expect level + 1.
    Storage()->SetCurrentLevel(level);
    Game()->ResetGame();
    Frames(1);
    ASSERT_TRUE(tilefall::DebugDriver::Run("SimulateLevelCompleted"));
    ASSERT_EQ(Game()->GameState, eGameState::Finished);
    Seconds(wait);
  }
  // As the reward-video button does it when a video starts and is watched to the end.
  void WatchClaimVideo() {
    VantrelSDKSlim::Button_ClaimMoney_RV_1* claim = Screen()->m_ClaimRV.Get();
    claim->RewardVideoButtonCallback(eRewardVideoCallResult::Success);
    claim->ClaimRewardSuccess();
  }
  void WatchSkinVideo() {
    Screen()->OnRewardVideoResult(eRewardVideoCallResult::Success);
    Screen()->OnSkinClaimed();
  }
  bool Shown() { return Screen()->Node()->ActiveSelf(); }

  struct Payout {
    int amount;
    std::string reason;
    // Lets whole payout lists be compared, so a wrong reason fails as well as a wrong amount.
    bool operator==(const Payout&) const = default;
  };
  std::vector<Payout> m_Payouts;
  engine::EventToken m_Booked = 0;
};

// Completing 10 covers the whole way from 6, (10 - 6) / 4 = 1, and gives the full layout; 41 lies
// past the last reward at 40 and falls to the cash layout.
TEST_F(LevelCompletedScreenTest, LayoutAndFillFollowTheNextRewardSkin) {
  // Rewards by level in the catalogue: 3, 6, 10, 14, ... 40; starting skins at 0.
  struct Case {
    int completed;
    Layout layout;
    const char* percent;
    const char* sprite;
  } cases[] = {
      {7, Layout::Progress, "25%", "Shop/Reward_Skin_Rare_0"},     // 6 -> 10: 1 - 3/4
      {1, Layout::Progress, "33%", "Shop/Reward_Skin_Common_1"},   // 0 -> 3: 1 - 2/3, 0.333 shows 33
      {10, Layout::FillComplete, "100%", "Shop/Reward_Skin_Rare_0"},
      {41, Layout::Cash, nullptr, nullptr},                        // nothing left to earn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.completed);
    Win(c.completed);
    Screen_LevelCompleted* s = Screen();
    EXPECT_EQ(s->Layout(), c.layout);
    // The label has to name the completed level although the stored one has already moved on.
    EXPECT_EQ(s->m_LevelText->Value, "LEVEL " + std::to_string(c.completed));
    const bool complete = c.layout == Layout::FillComplete;
    EXPECT_EQ(s->m_CompleteRoot->ActiveSelf(), complete);
    EXPECT_EQ(s->m_CashRoot->ActiveSelf(), c.layout == Layout::Cash);
    EXPECT_EQ(s->m_ProgressRoot->ActiveSelf(), c.layout == Layout::Progress);
    EXPECT_EQ(s->m_GetSkinButton->Node()->ActiveSelf(), complete);
    EXPECT_EQ(s->m_LoseSkinButton->Node()->ActiveSelf(), complete);
    EXPECT_EQ(s->m_ClaimRV->Node()->ActiveSelf(), !complete);
    EXPECT_EQ(s->m_NoThanksButton->Node()->ActiveSelf(), !complete);
    EXPECT_EQ(s->m_TitleNewSkin->ActiveSelf(), complete);
    // The cash case has null texts, which must not be compared with a string.
    if (c.percent) {
      EXPECT_EQ(s->m_FillProgressionText->Value, c.percent);
      EXPECT_EQ(s->m_SkinFill->Sprite, c.sprite);
      EXPECT_EQ(s->m_SkinFillComplete->Sprite, c.sprite);
    }
    if (c.layout == Layout::Cash) {
      EXPECT_FALSE(s->IsFilling()) << "no fill runs without a skin to earn";
    }
    // The full layout hides no-thanks, so each layout is left by the refusing button it shows.
    if (c.layout == Layout::FillComplete) {
      Tap(s->m_LoseSkinButton.Get());
    } else {
      Tap(s->m_NoThanksButton.Get());
    }
    // Leaves time for the coins to land and the close to reset the game before the next win.
    Seconds(4);
    ASSERT_EQ(Game()->GameState, eGameState::Idle);
  }
}

TEST_F(LevelCompletedScreenTest, AFullFillTakesClaimAndNoThanksAwayAtOnceAndShowsTheSkinAtItsEnd) {
  Storage()->SetCurrentLevel(10);
  Game()->ResetGame();
  Frames(1);
  ASSERT_TRUE(tilefall::DebugDriver::Run("SimulateLevelCompleted"));
  Seconds(0.3);  // the open fade has ended: the fill has started
  Screen_LevelCompleted* s = Screen();
  ASSERT_TRUE(s->IsFilling());
  EXPECT_TRUE(s->IsSkinOffer());
  EXPECT_EQ(s->Layout(), Layout::Progress);
  // Level 10 is certain to fill completely, so both buttons are off while the layout is still
  // Progress. Otherwise the player could leave with the cash before the skin is offered.
  EXPECT_FALSE(s->m_ClaimRV->m_ClaimRV->Interactable);
  EXPECT_FALSE(s->m_NoThanksButton->Interactable);
  Seconds(2.2);  // the fill has ended and no-thanks' own delay is over
  EXPECT_EQ(s->Layout(), Layout::FillComplete);
  s->OnNoThanks();  // even reached, it is no way out any more
  EXPECT_FALSE(s->IsDecided());
  EXPECT_TRUE(m_Payouts.empty());
}

TEST_F(LevelCompletedScreenTest, EachWayOutPaysItsAmountOnceAndClosesIntoTheNextLevel) {
  const VantrelSDKSlim::Shop::ItemData* rare0 = nullptr;
  for (const auto& item : VantrelSDKSlim::Shop::ShopManager::Instance()->GetItems(VantrelSDKSlim::Shop::eItemType::Skin))
    if (item.Name == "Skin_Rare_0") rare0 = &item;
  ASSERT_NE(rare0, nullptr);
  struct Case {
    const char* name;
    int completed;
    std::vector<Payout> paid;
    bool skin;  // Skin_Rare_0 unlocked and worn
  } cases[] = {
      {"no thanks", 7, {{90, "No Thanks Button"}}, false},
      {"claim video at the needle's sector", 7, {}, false},  // amount checked below
      {"skin video", 10, {{180, "Get Skin Button"}}, true},
      {"lose skin", 10, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before the win, so a payout booked by the win itself would be caught too.
    m_Payouts.clear();
    // Coins carry over from case to case, so only the difference is compared.
    const int before = Coins();
    Win(c.completed);
    Screen_LevelCompleted* s = Screen();
    const std::string name = c.name;
    int expected = 0;
    if (name == "no thanks") {
      Tap(s->m_NoThanksButton.Get());
      Tap(s->m_NoThanksButton.Get());  // a double tap
      expected = 90;
    } else if (name == "skin video") {
      WatchSkinVideo();
      expected = 180;
    } else if (name == "lose skin") {
      Tap(s->m_LoseSkinButton.Get());
      Tap(s->m_LoseSkinButton.Get());
    } else {
      WatchClaimVideo();
      expected = s->m_ClaimRV->MoneyToReceivedRV();
      // The needle's sector decides the amount: 2, 3 or 4 times the 90 that no-thanks pays for the
      // same level.
      EXPECT_TRUE(expected == 180 || expected == 270 || expected == 360) << expected;
      EXPECT_EQ(m_Payouts, (std::vector<Payout>{{expected, "LevelCompleted_ClaimRV"}}));
      WatchClaimVideo();  // the same video's success again
    }
    // The claim's amount is known only at run time and was compared above, so its empty list in
    // the table is skipped.
    if (name != "claim video at the needle's sector") {
      EXPECT_EQ(m_Payouts, c.paid);
    }
    Seconds(5);
    EXPECT_EQ(Game()->GameState, eGameState::Idle) << "the close reset the game";
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Storage()->CurrentLevel(), c.completed + 1);
    EXPECT_EQ(Coins() - before, expected);
    // Losing the skin must book nothing at all, not a payout of zero.
    EXPECT_EQ(m_Payouts.size(), expected ? 1u : 0u);
    if (c.skin) {
      EXPECT_TRUE(rare0->IsUnlocked());
      EXPECT_EQ(VantrelSDKSlim::Shop::ShopManager::Instance()->GetSelectedItem(VantrelSDKSlim::Shop::eItemType::Skin).Name,
                "Skin_Rare_0");
    }
  }
}

TEST_F(LevelCompletedScreenTest, ClaimFinishedClosesHalfASecondAfterTheCoinsLand) {
  Win(7);
  Screen_LevelCompleted* s = Screen();
  Tap(s->m_NoThanksButton.Get());
  // The count is limited to 600 frames, ten seconds, so a claim that never finishes fails the
  // assertion below instead of hanging the test.
  int frames = 0;
  while (s->ClaimFinishedCount() == 0 && frames < 600) Frames(1), ++frames;
  ASSERT_EQ(s->ClaimFinishedCount(), 1);
  EXPECT_EQ(Storage()->PendingCollectable(eCollectableType::Coin), 0) << "every coin has landed";
  // The two waits bracket the half second: 27 frames are still too early, and 6 more, 33 in all,
  // are past the 30 at which closing is due.
  Seconds(0.45);
  EXPECT_FALSE(s->IsClosing());
  Seconds(0.1);
  EXPECT_TRUE(s->IsClosing());
  Seconds(0.5);
  EXPECT_EQ(Game()->GameState, eGameState::Idle);
}

// Each case brings a second event, such as a late video, a repeated callback or a reset, against a
// way out. The first decision has to stand: it pays once or not at all, and the game moves on by
// exactly one level.
TEST_F(LevelCompletedScreenTest, LateResultsRepeatedCallbacksAndResetsPayNothingMore) {
  struct Case {
    const char* name;
    int paid;
  } cases[] = {
      {"claim video ends after no thanks", 90},
      {"claim video ends after the screen began closing", 0},
      {"skin video ends after lose skin", 0},
      {"claim video ends after a reset", 0},
      {"no thanks and claim in the same frame", 90},
      {"claim finished heard twice", 90},
      {"reset during the fill", 0},
      {"reset during the flight", 90},
      {"reopened without a close", 90},
      {"claim callbacks added twice", -1},  // -1: the claim's amount at the needle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    m_Payouts.clear();
    const int before = Coins();
    // The skin case needs level 10, where the skin is offered. The fill case waits only 0.6
    // seconds, because the reset has to arrive while the fill is still running.
    Win(name == "skin video ends after lose skin" ? 10 : 7, name == "reset during the fill" ? 0.6 : 2.2);
    Screen_LevelCompleted* s = Screen();
    VantrelSDKSlim::Button_ClaimMoney_RV_1* claim = s->m_ClaimRV.Get();
    if (name == "claim video ends after no thanks") {
      claim->RewardVideoButtonCallback(eRewardVideoCallResult::Success);
      Tap(s->m_NoThanksButton.Get());  // blocked while the video starts
      s->SetButtonsInteractivityOn();  // the block has lifted, the video still plays
      Tap(s->m_NoThanksButton.Get());
      // No-thanks has already decided and paid 90, so the late success must add nothing.
      claim->ClaimRewardSuccess();
    } else if (name == "claim video ends after the screen began closing") {
      claim->RewardVideoButtonCallback(eRewardVideoCallResult::Success);
      s->Close();
      // Closing has begun without a payment, and a success arriving now must not make one.
      claim->ClaimRewardSuccess();
    } else if (name == "skin video ends after lose skin") {
      Seconds(1);
      // An unavailable video must leave the offer open, so that losing the skin is still the
      // decision that counts.
      s->OnRewardVideoResult(eRewardVideoCallResult::RewardVideoIsNotAvailable);
      Tap(s->m_LoseSkinButton.Get());
      s->OnSkinClaimed();
    } else if (name == "claim video ends after a reset") {
      claim->RewardVideoButtonCallback(eRewardVideoCallResult::Success);
      Game()->ResetGame();
      Frames(1);
      claim->ClaimRewardSuccess();
      // Calls the screen directly as well, so the payment is refused even when the button passes
      // the late success on.
      s->OnClaimSuccess();
    } else if (name == "no thanks and claim in the same frame") {
      Tap(s->m_NoThanksButton.Get());
      Tap(claim->m_ClaimRV.Get());
      // The video success is forced after both taps, so the claim has to be refused by the
      // decision already made and not just by a blocked button.
      WatchClaimVideo();
    } else if (name == "claim finished heard twice") {
      Tap(s->m_NoThanksButton.Get());
      // Both calls come before the coins have landed, and the real finish may follow; together
      // they must still cause one close and leave the 90 intact.
      s->OnClaimFinished();
      s->OnClaimFinished();
    } else if (name == "reset during the fill") {
      ASSERT_TRUE(s->IsFilling());
      Game()->ResetGame();
    } else if (name == "reset during the flight") {
      Tap(s->m_NoThanksButton.Get());
      Frames(10);
      ASSERT_GT(Storage()->PendingCollectable(eCollectableType::Coin), 0) << "coins in the air";
      // The payout was booked at the tap, so a reset that cuts the flight short must credit the
      // coins still in the air; the full 90 is expected.
      Game()->ResetGame();
      EXPECT_EQ(Storage()->PendingCollectable(eCollectableType::Coin), 0) << "credited in the same frame";
    } else if (name == "reopened without a close") {
      MenuManager::Instance()->OpenMenuScreen("Screen_LevelCompleted");  // callbacks added again
      Seconds(2.5);
      Tap(s->m_NoThanksButton.Get());
    } else if (name == "claim callbacks added twice") {
      engine::Ref<Screen_LevelCompleted> screen(s);
      // With this second set of callbacks one success can reach the screen twice, and only the
      // first may pay.
      claim->SetEvents({}, [screen] { screen->OnClaimSuccess(); }, {}, [screen] { screen->OnClaimFinished(); });
      WatchClaimVideo();
    }
    Seconds(5);
    // Without any payout the amount becomes -1, which fails the range check below instead of
    // reading from an empty list.
    const int paid = c.paid >= 0 ? c.paid : (m_Payouts.empty() ? -1 : m_Payouts[0].amount);
    if (c.paid < 0) {
      EXPECT_TRUE(paid == 180 || paid == 270 || paid == 360) << paid;
    }
    EXPECT_EQ(Coins() - before, paid);
    // Checked beside the coins, as two bookings could otherwise add up to the right total.
    EXPECT_EQ(m_Payouts.size(), paid ? 1u : 0u);
    EXPECT_EQ(Game()->GameState, eGameState::Idle) << "one way out, into the next level";
    EXPECT_FALSE(Shown()) << "no screen left half open";
    // The stored level must rise by exactly one, 7 to 8 or 10 to 11. Outside Idle the value
    // compared is 0, which cannot match.
    EXPECT_EQ(Game()->GameState == eGameState::Idle ? Storage()->CurrentLevel() : 0,
              (name == "skin video ends after lose skin" ? 10 : 7) + 1);
  }
}

}  // namespace
