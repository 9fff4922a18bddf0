// Reward-video buttons over a fake ad side: availability drives interactivity, a click asks
// for a video and the two closings leave the button as the owner expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonTestFixture.h"
#include "ui/widgets/buttons/ExtendedButton_RV.h"

using namespace VantrelSDKSlim;

namespace {

// Replaces the two hooks through which the button reaches the ad side: whether a video is loaded,
// and the request to show one. A click ends in showRewardVideo, which only stores the two closing
// callbacks, so a test decides when the video closes and which way.
class FakeRV : public ExtendedButton_RV {
 public:
  bool Available = false;
  // The immediate answer to the request, separate from the later closing that Success or Fail
  // stands for.
  eRewardVideoCallResult Answer = eRewardVideoCallResult::Success;
  ClickCallback Success, Fail;
  std::string Placement;

 protected:
  bool isRewardVideoLoaded() const override { return Available; }
  // The callbacks are stored even when Answer is a refusal; the tests run one only after a Success
  // answer.
  eRewardVideoCallResult showRewardVideo(ClickCallback s, ClickCallback f, const std::string& p) override {
    Success = std::move(s);
    Fail = std::move(f);
    Placement = p;
    return Answer;
  }
};

class RewardVideoButtonTest : public tilefall::testing::ButtonFixture {
 protected:
  FakeRV* MakeButton(bool available) {
    engine::SceneNode* n = Node("RV");
    auto* b = n->AddComponent<FakeRV>();
    b->m_CanvasGroup = n->AddComponent<engine::CanvasGroup>();
    // Set before any Setup call, since the state after Setup is expected to match it.
    b->Available = available;
    return b;
  }
  void SetUpPlain(FakeRV* b) {
    b->Setup([this](eRewardVideoCallResult r) { m_Results.push_back(r); }, [this] { ++m_Successes; },
             [this] { ++m_Fails; }, "LevelCompleted_ClaimRV", {});
  }
  // The event is static, so a raise is not aimed at one button. It leaves Available untouched.
  static void Availability(bool v) { ExtendedButton_RV::OnRewardVideoAvailabilityChange.Raise(v); }

  std::vector<eRewardVideoCallResult> m_Results;
  int m_Successes = 0, m_Fails = 0;
};

TEST_F(RewardVideoButtonTest, FollowsAvailability) {
  FakeRV* b = MakeButton(false);
  SetUpPlain(b);
  EXPECT_FALSE(b->Interactable);
  EXPECT_EQ(b->CurrentLook(), eButtonState::Disabled);
  // Available is still false here, so only the raised value can turn the button on.
  Availability(true);
  EXPECT_TRUE(b->Interactable);
  Availability(false);
  EXPECT_FALSE(b->Interactable);
}

TEST_F(RewardVideoButtonTest, ClickThenClose) {
  // A refused button stays off but still listens, so the next availability revives it. A watched
  // one stays off for good, while a failed one comes back by itself and keeps listening.
  struct Case {
    const char* name;
    eRewardVideoCallResult answer;
    bool succeed;  // which closing runs (only when the video started)
    bool interactableAfter;
    bool followsAvailabilityAfter;
  } cases[] = {
      {"video refused", eRewardVideoCallResult::RewardVideoIsNotAvailable, false, false, true},
      {"video watched", eRewardVideoCallResult::Success, true, false, false},
      {"video failed", eRewardVideoCallResult::Success, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_Results.clear();
    m_Successes = m_Fails = 0;
    FakeRV* b = MakeButton(true);
    b->Answer = c.answer;
    SetUpPlain(b);
    ASSERT_TRUE(b->Interactable);
    b->OnClick.Raise();
    EXPECT_EQ(b->Placement, "LevelCompleted_ClaimRV");
    EXPECT_EQ(m_Results, std::vector<eRewardVideoCallResult>{c.answer});
    EXPECT_FALSE(b->Interactable) << "not interactable while the request runs";
    EXPECT_EQ(b->IsShowingAd(), c.answer == eRewardVideoCallResult::Success);
    if (c.answer == eRewardVideoCallResult::Success) {
      // Plays the ad side closing the video; exactly one of the two counters may move.
      if (c.succeed) b->Success();
      else b->Fail();
      EXPECT_EQ(m_Successes, c.succeed ? 1 : 0);
      EXPECT_EQ(m_Fails, c.succeed ? 0 : 1);
      EXPECT_FALSE(b->IsShowingAd());
    }
    EXPECT_EQ(b->Interactable, c.interactableAfter);
    // Ends on true, so a button that still listens finishes interactable and one that stopped
    // stays off, as after a watched video.
    Availability(false);
    Availability(true);
    EXPECT_EQ(b->Interactable, c.followsAvailabilityAfter) << "availability after the request";
    // The old button is not destroyed, so its node is switched off before the next case adds
    // another one to the same static event.
    b->Node()->SetActive(false);
  }
}

TEST_F(RewardVideoButtonTest, KeepsItsColoursAfterAClickWhenAsked) {
  FakeRV* b = MakeButton(true);
  // With the flag off, a click still blocks the button, but its look stays Normal instead of
  // turning Disabled.
  b->DisableVisualOnClick = false;
  b->Answer = eRewardVideoCallResult::RewardVideoIsNotAvailable;
  SetUpPlain(b);
  b->OnClick.Raise();
  EXPECT_FALSE(b->Interactable);
  EXPECT_EQ(b->CurrentLook(), eButtonState::Normal);
}

TEST_F(RewardVideoButtonTest, FadingButtonWaitsForItsDelayBeforeFollowingAvailability) {
  FakeRV* b = MakeButton(true);
  b->Setup(Animation::TweenData{1, 0.5f, engine::Ease::Linear, 0}, {}, {}, {}, "None", {});
  Availability(true);
  EXPECT_FALSE(b->Interactable) << "not listening before the delay";
  // No broadcast comes during this wait and the earlier one was ignored, yet the button ends
  // interactable, in line with Available being true.
  Seconds(1.1f);
  EXPECT_TRUE(b->Interactable);
  Availability(false);
  EXPECT_FALSE(b->Interactable);
  b->ResetState();
  Availability(true);
  EXPECT_FALSE(b->Interactable) << "a reset stops listening";
}

TEST_F(RewardVideoButtonTest, BeforeMediationIsReadyTheRealButtonIsOffAndAClickAnswersNotInitialized) {
  auto* b = Node("Real RV")->AddComponent<ExtendedButton_RV>();
  std::vector<eRewardVideoCallResult> results;
  // The success and fail callbacks are left empty; a refused request reports through the result
  // callback alone.
  b->Setup([&](eRewardVideoCallResult r) { results.push_back(r); }, {}, {}, "None", {});
  EXPECT_FALSE(b->Interactable);
  b->OnClick.Raise();
  EXPECT_EQ(results, std::vector<eRewardVideoCallResult>{eRewardVideoCallResult::AdsMediationNotInitialized});
  EXPECT_FALSE(b->IsShowingAd()) << "a refused request is not waited for";
}

TEST_F(RewardVideoButtonTest, TheButtonHearsTheAdsManagersAvailabilityBroadcast) {
  FakeRV* b = MakeButton(false);
  SetUpPlain(b);
  // Raised on the manager's event, not the button's own. Available is false, so the change can
  // only come from this broadcast reaching the button.
  AdsManagerBase::OnRewardVideoAvailabilityChange.Raise(true);
  EXPECT_TRUE(b->Interactable);
}

}  // namespace
