// Coins flying to the heads-up counter in the whole game: how a send splits its amount, the
// counter's steps, and the ledger (stored + pending = paid) through resets, hidden hosts, a
// missing counter, an empty pool and a restart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ConfigSections.h"
#include "core/GameManagerBase.h"
#include "core/HUDVariablesEditor.h"
#include "core/StorageManagerBase.h"
#include "core/pools/PoolManager.h"
#include "currency/CollectableEarnMessage.h"
#include "currency/CollectableManager.h"
#include "currency/CollectableSender.h"
#include "currency/CollectableUI.h"
#include "currency/CollectableUpdater.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/NumberFormat.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiDrawList.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;
using namespace VantrelSDKSlim::Collectable;

namespace {

// Plays whole sends of coins in a running game and checks what reaches the store, the counter, the
// haptics and the draw list. The plain tests at the start cover the arithmetic alone: the split of
// an amount, the short number form and the particle count. The rest share a fixture that listens
// to the storage events, shortens the flights and counts completions. An amount is booked as
// pending when a send begins and moves to the stored coins as icons land, so a test sends, runs
// frames until the completion, and then compares both sides.
SendAnimData::BaseAnimData FromAmount(int cost, int max) {
  SendAnimData::BaseAnimData d;
  d.IsSpecificAmount = false;
  d.ItemCost = cost;
  d.MaxAmount = max;
  return d;
}
// Sets only the count, so it relies on IsSpecificAmount being true by default; with false there,
// the count would come from the amount and its cost instead.
SendAnimData::BaseAnimData Specific(int count) {
  SendAnimData::BaseAnimData d;
  d.SendAmount = count;
  return d;
}

// The count is the amount divided by the cost, kept between 1 and the maximum, and the amount is
// then divided again by that count. For 1000 by 10s, 100 icons are cut to 15, each takes 1000 / 15
// = 66, and 1000 - 990 = 10 is left over.
TEST(SendSplit, CountsAndRemainders) {
  struct Case {
    const char* name;
    int amount;
    SendAnimData::BaseAnimData data;
    SendSplit expected;
  } cases[] = {
      {"95 by 10s, at most 15", 95, FromAmount(10, 15), {9, 10, 5}},  // eight of 10 and one of 15
      {"1000 by 10s, at most 15", 1000, FromAmount(10, 15), {15, 66, 10}},  // the last carries 76
      {"a count of 10 for 5", 5, Specific(10), {10, 0, 5}},
      {"0 from the amount", 0, FromAmount(10, 15), {1, 0, 0}},
      {"cost 0: one icon of everything", 70, FromAmount(0, 15), {1, 70, 0}},
      {"less than one icon's cost", 7, FromAmount(10, 15), {1, 7, 0}},
      {"a count of 3 for 95", 95, Specific(3), {3, 31, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SendSplit s = SendSplit::For(c.amount, c.data);
    EXPECT_EQ(s.Count, c.expected.Count);
    EXPECT_EQ(s.Each, c.expected.Each);
    EXPECT_EQ(s.Remainder, c.expected.Remainder);
    EXPECT_EQ(s.Each * s.Count + s.Remainder, c.amount) << "a split never loses a coin";
  }
}

// The unit and the number of decimals follow from the value before it is rounded. So 99999 is
// 99.999 thousand, rounds at two decimals to 100 and loses its zeros, while 999999 stays in
// thousands and shows as 1000k, not 1M.
TEST(ShortNumber, ThresholdsAndCarries) {
  struct Case {
    long long value;
    const char* shown;
  } cases[] = {{0, "0"},          {9999, "9999"},       {10000, "10k"},       {12340, "12.34k"},
               {99999, "100k"},   {100000, "100k"},     {123456, "123.5k"},   {999999, "1000k"},
               {1234567, "1.23M"}, {99999999, "100M"},  {250000000, "250M"},  {-5, "-5"}};
  for (const Case& c : cases) EXPECT_EQ(ShortNumber(c.value), c.shown) << c.value;
}

// The counter's own integer rounding gives what the engine's pattern formatter gives on the
// quotient, around every threshold and rounding step.
TEST(ShortNumber, MatchesThePatternFormatterEverywhere) {
  // Picks the pattern by the same thresholds but rounds a floating-point quotient, which makes it
  // an independent check of the integer rounding.
  auto reference = [](long long n) {
    const double v = static_cast<double>(n);
    if (n >= 100'000'000) return engine::FormatNumber(v / 1'000'000, "0.#M");
    if (n >= 1'000'000) return engine::FormatNumber(v / 1'000'000, "0.##M");
    if (n >= 100'000) return engine::FormatNumber(v / 1000, "0.#k");
    if (n >= 10'000) return engine::FormatNumber(v / 1000, "0.##k");
    return engine::FormatInt(n);
  };
  for (long long base : {10'000LL, 100'000LL, 1'000'000LL, 100'000'000LL, 999'999'999LL})
    for (long long d = -120; d <= 120; ++d) {
      // The step grows with the base: around 10,000 it is 2 and covers 9,760 to 10,240, around
      // 100,000,000 it is 10,001 and covers about 1.2 million on either side.
      const long long n = base + d * (base / 10'000 + 1);
      ASSERT_EQ(ShortNumber(n), reference(n)) << n;
    }
  // 7 shares no factor with 1000, so the walk meets every ending of three digits without testing
  // each number.
  for (long long n = 10'000; n < 2'000'000; n += 7) ASSERT_EQ(ShortNumber(n), reference(n)) << n;
}

// The quotient is cut, not rounded: 7 / 2 gives 3. It is then held between 1 and MaxAmount, so 1 /
// 2 still gives one particle and 500 / 2 gives 10. A cost of 0 must give the maximum for a
// positive amount and 1 when the amount is 0 too.
TEST(EarnMessageParticles, CountIsTheWholeQuotientWithinItsBounds) {
  ParticlesData d;
  d.ItemCost = 2;
  d.MaxAmount = 10;
  struct Case {
    float amount, cost;
    int expected;
  } cases[] = {{7, 2, 3}, {1, 2, 1}, {500, 2, 10}, {0, 2, 1}, {50, 0, 10}, {0, 0, 1}};
  for (const Case& c : cases) {
    d.ItemCost = c.cost;
    EXPECT_EQ(CollectableEarnMessage::ParticleCount(c.amount, d), c.expected) << c.amount << " / " << c.cost;
  }
}

// Gives each test a started game, quick burst flights and a record of the storage events. The
// tests reach the sender, the counter and the pool through its helpers, which ask the managers
// anew on each call, so they stay right after SetRefs or a restart.
class CoinFlightTest : public tilefall::testing::GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    // Two frames pass before the handlers are added, so changes made during them do not appear in
    // m_Steps or m_Booked.
    Frames(2);
    auto t = StorageManagerBase::OnCollectableAmountChanged.Add(
        [this](eCollectableType, int earn, int) { m_Steps.push_back(earn); });
    m_Token = t;
    m_BookedToken = StorageManagerBase::OnCollectablePayoutBooked.Add(
        [this](eCollectableType, int amount) { m_Booked.push_back(amount); });
    // Quick flights, so a test sees them land.
    SendAnimData& d = Record();
    d.AnimMode = SendAnimData::eAnimMode::Burst;
    d.BurstAnimMode.IsSpecificAmount = false;
    d.BurstAnimMode.ItemCost = 10;
    // With these values 95 coins make nine icons. The first leaves inside Send and the other eight
    // follow 0.05 s apart, so the last one leaves after about 0.4 s.
    d.BurstAnimMode.MaxAmount = 15;
    d.BurstAnimMode.DelayBetween = 0.05f;
    d.BurstAnimMode.BurstDuration = 0.1f;
    d.BurstAnimMode.WaitSizeDeltaDuration = 0.05f;
    d.BurstAnimMode.FinalAnimData.Duration = 0.2f;
  }
  // The handlers capture this fixture, so they must be gone before it is destroyed; the events are
  // static and outlive it.
  void TearDown() override {
    StorageManagerBase::OnCollectableAmountChanged.Remove(m_Token);
    StorageManagerBase::OnCollectablePayoutBooked.Remove(m_BookedToken);
    GameFixture::TearDown();
  }
  // Returns a reference into the live configuration, so a value written by a test applies to the
  // next send without a reload.
  static SendAnimData& Record() {
    return ConfigSections::Get<HUDVariablesEditor>()->AnimationData.SendAnim[eCollectableSendAnimType::Default];
  }
  CollectableManager* Manager() { return CollectableManager::Instance(); }
  UniversalCollectableSender* Sender() { return Manager()->m_CollectableSender.Get(); }
  CollectableUpdater* Counter() { return Manager()->DefaultCollectableTarget(eCollectableType::Coin); }
  int Coins() { return StorageManager::Instance()->GetCollectable(eCollectableType::Coin); }
  int Pending() { return StorageManager::Instance()->PendingCollectable(eCollectableType::Coin); }
  // Counts the icons of the counter's spray as well as those in flight, since both come from the
  // same pool. It can therefore stay above 0 for a while after a send has completed.
  int Flying() { return PoolManager::Instance()->ActiveCount(ePoolType::CollectableUI); }
  void Send(int amount) {
    Sender()->Send(eCollectableType::Coin, amount, eCollectableSendAnimType::Default, {540, 900}, [this] { ++m_Done; });
  }
  // Stops at the first completion or at the frame limit, so a send that never completes fails the
  // checks instead of hanging the run. m_Done must be set back to 0 before a second send, or this
  // returns at once.
  void FlyUntilDone(int maxFrames = 600) {
    for (int i = 0; i < maxFrames && m_Done == 0; ++i) Frames();
  }

  // Holds the increase each change reported, not the new total, and keeps growing over all sends
  // of a test.
  std::vector<int> m_Steps;
  std::vector<int> m_Booked;
  int m_Done = 0;
  engine::EventToken m_Token{}, m_BookedToken{};
};

TEST_F(CoinFlightTest, TheSceneHasOneCounterASenderAndAFlyLayerAboveTheMenus) {
  ASSERT_NE(Counter(), nullptr);
  ASSERT_NE(Sender(), nullptr);
  ASSERT_NE(Manager()->FlyLayer(), nullptr);
  ASSERT_NE(Manager()->HUDCanvas(), nullptr);
  EXPECT_EQ(Counter()->Node()->Name(), "Coins Target");
  EXPECT_EQ(Counter()->m_CollectableText->Value, "0") << "a fresh install shows the record's initial value";
}

TEST_F(CoinFlightTest, LandingsRaiseTheCounterStepByStepAndCompleteAfterTheLast) {
  int stepsAtCompletion = -1;
  // Calls the sender directly, because the callback has to note how many steps were already made
  // at the moment of completion.
  Sender()->Send(eCollectableType::Coin, 95, eCollectableSendAnimType::Default, {540, 900},
                 [&] { stepsAtCompletion = static_cast<int>(m_Steps.size()), ++m_Done; });
  EXPECT_EQ(Coins(), 0) << "nothing counts before it lands";
  EXPECT_EQ(Pending(), 95);
  EXPECT_EQ(m_Booked, (std::vector<int>{95})) << "the payout is announced once, when it is decided";
  FlyUntilDone();
  EXPECT_EQ(m_Booked.size(), 1u) << "landings are not payouts";
  // 95 / 10 gives nine icons of 10 with 5 left over, and the last icon carries the rest: eight
  // steps of 10 and one of 15.
  EXPECT_EQ(m_Steps, (std::vector<int>{10, 10, 10, 10, 10, 10, 10, 10, 15}));
  EXPECT_EQ(stepsAtCompletion, 9) << "the completion runs when the ninth lands";
  EXPECT_EQ(m_Done, 1);
  EXPECT_EQ(Coins(), 95);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(Counter()->m_CollectableText->Value, "95");
  EXPECT_EQ(Counter()->PopCount(), 9);
  Frames(120);
  EXPECT_EQ(Flying(), 0) << "every icon and spray is back in the pool";
}

TEST_F(CoinFlightTest, ADelayOfZeroLaunchesEveryIconInTheSameFrame) {
  Record().BurstAnimMode.DelayBetween = 0;
  Send(95);
  // Checked before any frame has run, so all nine launches must happen inside Send itself.
  EXPECT_EQ(Flying(), 9);
  FlyUntilDone();
  EXPECT_EQ(Coins(), 95);
  Frames(120);
  // The pool has to be empty of active icons here, or leftover sprays would be counted in the
  // check of the second send.
  ASSERT_EQ(Flying(), 0);
  Record().BurstAnimMode.DelayBetween = 0.05f;
  m_Done = 0;
  Send(95);
  EXPECT_EQ(Flying(), 1) << "with a delay the next icon waits";
}

TEST_F(CoinFlightTest, IconsOfNothingStillPopTheCounter) {
  Record().BurstAnimMode.IsSpecificAmount = true;
  Record().BurstAnimMode.SendAmount = 10;
  const int launched = Counter()->SprayLaunched();
  Send(5);
  FlyUntilDone();
  // 5 over 10 icons leaves 0 for each and a remainder of 5, which the last icon brings. A step of
  // 0 is still reported as a change.
  EXPECT_EQ(m_Steps, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 5}));
  EXPECT_EQ(Counter()->PopCount(), 10);
  Frames();  // a spray leaves from the counter's own update
  EXPECT_EQ(Counter()->SprayLaunched() - launched, 10) << "each change sprays at least one icon";
}

TEST_F(CoinFlightTest, ACounterThatOnlyShowsRisesStillShowsAFall) {
  StorageManager::Instance()->SetCollectable(eCollectableType::Coin, 500);
  // Read after the rise to 500, so its pop is not counted. No frame runs between the two changes,
  // so the single icon expected below is the whole spray seen for both.
  const int pops = Counter()->PopCount(), launched = Counter()->SprayLaunched();
  StorageManager::Instance()->SetCollectable(eCollectableType::Coin, 300);
  EXPECT_EQ(Counter()->m_CollectableText->Value, "300");
  EXPECT_EQ(Counter()->PopCount(), pops + 1);
  Frames();
  EXPECT_EQ(Counter()->SprayLaunched(), launched + 1) << "a filtered change sprays one icon";
}

// Every way a send can end before its icons land leaves the ledger whole: at once when the send
// itself ends, or as its remaining icons leave when only their layer is hidden.
TEST_F(CoinFlightTest, ASendThatEndsEarlyCreditsEverything) {
  struct Case {
    const char* name;
    std::function<void(CoinFlightTest&)> cut;
    // When true, the cut itself must pay the rest and run the completion before it returns. When
    // false, the coins may stay pending until later frames bring the icons to their end.
    bool atOnce;
  } cases[] = {
      {"a game reset takes the icons back", [](CoinFlightTest&) { GameManagerV1::GameManagerBase::Instance()->ResetGame(); }, true},
      {"the sender is switched off", [](CoinFlightTest& t) { t.Sender()->SetEnabled(false); }, true},
      {"the HUD is switched off", [](CoinFlightTest& t) { t.Manager()->HUDCanvas()->Node()->SetActive(false); }, true},
      {"the fly layer is hidden", [](CoinFlightTest& t) { t.Manager()->FlyLayer()->Node()->SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The coins of earlier cases stay in the store, so each case measures from its own start.
    const int before = Coins();
    m_Done = 0;
    // 1000 coins make 15 icons, fourteen of 66 and one of 76, launched over about 0.7 s.
    Send(1000);
    Frames(10);  // some icons out, some landed, some not yet launched
    // These two checks make sure the cut meets an unfinished send; otherwise the case would pass
    // without testing anything.
    ASSERT_GT(Flying(), 0);
    ASSERT_LT(Coins(), before + 1000);
    c.cut(*this);
    if (c.atOnce) {
      EXPECT_EQ(Coins(), before + 1000);
      EXPECT_EQ(Pending(), 0);
      EXPECT_EQ(m_Done, 1);
    } else {
      EXPECT_EQ(Coins() + Pending(), before + 1000);
      FlyUntilDone();
    }
    // Runs on after the completion, so an icon that still landed and paid a second time would show
    // in the sum.
    Frames(60);
    EXPECT_EQ(Coins(), before + 1000) << "nothing is lost or paid twice";
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(m_Done, 1);
    // Put things back for the next case.
    Sender()->SetEnabled(true);
    Manager()->FlyLayer()->Node()->SetActive(true);
    Manager()->HUDCanvas()->Node()->SetActive(true);
    Frames(60);
    EXPECT_EQ(Flying(), 0);
  }
}

TEST_F(CoinFlightTest, NoCounterOrAnEmptyPoolCreditsAtOnce) {
  Manager()->m_DefaultCollectableTargetDictionary.clear();
  Send(120);
  EXPECT_EQ(Coins(), 120);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(m_Done, 1);
  // Fills the cleared dictionary again, so the next part fails to launch because of the pool and
  // not because of a missing counter.
  Manager()->SetRefs();
  // An empty pool: lend every icon out first.
  std::vector<engine::SceneNode*> lent;
  PoolManager* pool = PoolManager::Instance();
  // With a model that does not exist the pool cannot build new icons, so lending out the available
  // ones really leaves it empty.
  pool->PoolItemsDefinition.Find(ePoolType::CollectableUI)->Model = "no such prefab";
  while (pool->AvailableCount(ePoolType::CollectableUI) > 0) lent.push_back(pool->DequeueObject(ePoolType::CollectableUI));
  m_Done = 0;
  // Without a delay every launch is tried inside Send, so the credit can be checked before a frame
  // runs: 120 + 95 = 215.
  Record().BurstAnimMode.DelayBetween = 0;
  Send(95);
  EXPECT_EQ(Coins(), 215);
  EXPECT_EQ(m_Done, 1);
  for (engine::SceneNode* n : lent) pool->Queue(ePoolType::CollectableUI, n);
}

// Landings tick, at most one haptic per cooldown; the completion's tick falls in the last window.
TEST_F(CoinFlightTest, LandingsInsideTheCooldownGiveOneHaptic) {
  HapticsData& h = ConfigSections::Get<HUDVariablesEditor>()->AnimationData.Haptics;
  Frames(300);  // past the start screen's tap, whose button ticks too
  struct Case {
    float cooldown;
    float delay;  // between launches, so between landings
    int icons;
    int haptics;
    engine::HapticTypes last;
  } cases[] = {
      {0.05f, 0, 3, 1, engine::HapticTypes::Selection},         // all land in one frame
      {0.05f, 0.1f, 3, 3, engine::HapticTypes::MediumImpact},  // far apart: the last one is the completion
      {10, 0.1f, 3, 1, engine::HapticTypes::Selection},         // the completion's tick is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    h.HapticsCooldown = c.cooldown;
    Record().BurstAnimMode.DelayBetween = c.delay;
    Record().BurstAnimMode.MaxAmount = c.icons;
    Frames(120);  // the previous case's window closes
    // Comes after the waiting frames, so that ticks from the previous case are not counted in this
    // one.
    engine::Haptics::Reset();
    m_Done = 0;
    // At a cost of 10 per icon this gives exactly the wanted number: 30 coins make 3 icons.
    Send(10 * c.icons);
    FlyUntilDone();
    EXPECT_EQ(engine::Haptics::PlayCount(), c.haptics);
    EXPECT_EQ(engine::Haptics::LastPattern(), c.last);
  }
}

// The first active counter of a type in hierarchy order is the default; an inactive one counts
// only under the override parent.
TEST_F(CoinFlightTest, TheFirstActiveCounterIsTheDefault) {
  engine::Scene& scene = m_Engine->GetScene();
  engine::SceneNode* hud = Manager()->HUDCanvas()->Node();
  engine::SceneNode* extra = scene.CreateNode("Extra Counters", hud);
  auto add = [&](const char* name, bool active) {
    engine::SceneNode* n = scene.CreateNode(name, extra);
    n->AddComponent<engine::UiRect>();
    auto* u = n->AddComponent<CollectableUpdater>();
    n->SetActive(active);
    return u;
  };
  CollectableUpdater* hidden = add("Hidden", false);
  add("Second", true);
  extra->SetSiblingIndex(0);  // before the HUD's own counter in hierarchy order
  // The default counter is chosen in SetRefs, so it has to run again after the hierarchy or the
  // override fields change. The order is now Hidden, Second, then the HUD's own counter.
  Manager()->SetRefs();
  EXPECT_EQ(Counter()->Node()->Name(), "Second") << "the hidden one is skipped";
  Manager()->m_IsOverrideCollectableParent = true;
  Manager()->m_DefaultCollectableParent = extra;
  Manager()->SetRefs();
  EXPECT_EQ(Counter(), hidden) << "under the override parent inactive counters count too";
}

TEST_F(CoinFlightTest, WhatAKilledRunLeftPendingIsPaidAtTheNextStart) {
  Prefs().SetInt("Coin", 30);
  Prefs().SetInt("CoinPending", 45);
  // Stop hands back the preference store and Start runs a new game on it, so the two values
  // written above are what the new start finds: 30 + 45 = 75.
  Start(Stop());
  Frames(2);
  EXPECT_EQ(Coins(), 75);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(Counter()->m_CollectableText->Value, "75");
}

TEST_F(CoinFlightTest, FlyingIconsDrawAboveEveryMenuScreen) {
  Record().BurstAnimMode.DelayBetween = 0;
  Send(50);
  Frames(2);
  engine::UiDrawList list;
  list.Collect(m_Engine->GetScene());
  // Climbs to the topmost ancestor and compares its name, so a graphic counts however deep it sits
  // in the tree.
  auto under = [](const engine::SceneNode* n, std::string_view root) {
    while (n->Parent()) n = n->Parent();
    return n->Name() == root;
  };
  int lastMenu = -1, firstIcon = -1;
  for (int i = 0; i < static_cast<int>(list.Items().size()); ++i) {
    const engine::SceneNode* n = list.Items()[i].Graphic->Node();
    if (under(n, "MenuScreens")) lastMenu = i;
    // Keeps the first icon while the line above keeps the last menu graphic. If even the lowest
    // icon comes after the highest menu item in the list, all icons do.
    if (firstIcon < 0 && n->GetComponent<CollectableUI>()) firstIcon = i;
  }
  // -1 means nothing was found. Without this check the comparison below would pass with no menu
  // open at all.
  ASSERT_GE(lastMenu, 0) << "a menu screen is open";
  ASSERT_GE(firstIcon, 0);
  EXPECT_GT(firstIcon, lastMenu);
}

TEST_F(CoinFlightTest, WorldPositionsAreTurnedIntoScreenPointsAndScreenPointsPassAsTheyAre) {
  const engine::Vec3 world{1, 0.5f, 2};
  const engine::Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(world);
  const float scale = Manager()->HUDCanvas()->ScaleFactor();
  struct Case {
    engine::Vec3 given;
    bool isScreen;
    engine::Vec2 expected;
  } cases[] = {{world, false, {screen.x, screen.y}}, {{300, 400, 0}, true, {300, 400}}};
  for (const Case& c : cases) {
    Manager()->SendCollectables(eCollectableType::Coin, 20, eCollectableSendAnimType::Default, c.given, c.isScreen);
    // The anchored position is in canvas units, so it is multiplied by the canvas scale to compare
    // it with screen pixels.
    const engine::Vec2 at = Sender()->m_RectTransform->AnchoredPosition * scale;
    EXPECT_NEAR(at.x, c.expected.x, 0.01f);
    EXPECT_NEAR(at.y, c.expected.y, 0.01f);
    // This send has no callback that raises m_Done, so the loop runs its full 600 frames; the next
    // line then waits for the sender itself.
    FlyUntilDone();
    for (int i = 0; i < 120 && Sender()->IsSending(); ++i) Frames();
  }
  EXPECT_EQ(Coins(), 40);
}

TEST_F(CoinFlightTest, EarnMessagesShowTheShortFormThroughTheirFormat) {
  struct Case {
    bool useFormat;
    const char* shown;
  } cases[] = {{true, "+25k"}, {false, "+25000"}};
  for (const Case& c : cases) {
    Manager()->ShowEarnMessage(eCollectableType::Coin, 25000, eCollectableEarnMessageAnimType::Default, {0, 1, 0});
    CollectableEarnMessage* shown = nullptr;
    for (CollectableEarnMessage* m : m_Engine->GetScene().FindObjectsOfType<CollectableEarnMessage>())
      if (m->IsShowing()) shown = m;
    ASSERT_NE(shown, nullptr);
    // The text is made when the message is shown, so the flag is set first and ShowMessage is
    // called again on the same object. With the format 25000 becomes 25k behind the plus sign,
    // without it the digits stay whole.
    shown->m_IsUseTextFormat = c.useFormat;
    shown->ShowMessage(eCollectableType::Coin, 25000, eCollectableEarnMessageAnimType::Default, {0, 1, 0});
    EXPECT_EQ(shown->m_Text->Value, c.shown);
    Frames(120);
    EXPECT_FALSE(shown->IsShowing()) << "it goes back to its pool";
  }
}

}  // namespace
