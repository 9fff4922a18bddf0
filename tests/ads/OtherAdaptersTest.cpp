// The two adapters that are never selected: pinned, so nobody wires one in by accident.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/adapters/OtherAdapters.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"

namespace VantrelSDKSlim {
namespace {

using Log = std::vector<std::string>;

// Builds a whole adapter out of component types, sends it requests, runs frames and compares what
// its events said. Build assembles the scene nodes and hands back the adapter, while Video and
// Banner make event objects whose handlers append a line of text to heard. The tests then match
// heard as a whole list, so order and count matter as much as wording, and it has to be cleared
// before each new expectation.
class OtherAdaptersTest : public ::testing::Test {
 public:
  template <class Mediation, class B, class I, class R>
  Mediation* Build() {
    engine::Scene& scene = m_Engine.GetScene();
    engine::SceneNode* node = scene.CreateNode("Mediation");
    auto* m = node->AddComponent<Mediation>();
    scene.CreateNode("Banner", node)->AddComponent<B>();
    scene.CreateNode("Interstitial", node)->AddComponent<I>();
    scene.CreateNode("RewardVideo", node)->AddComponent<R>();
    scene.Load();
    m->SetRefs();
    return m;
  }
  // Each frame is a sixtieth of a second, so Frames(600) stands for ten seconds of game time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) m_Engine.Frame(1.0 / 60.0);
  }
  std::shared_ptr<RewardVideoEvents> Video() {
    auto e = std::make_shared<RewardVideoEvents>();
    e->OpenEvent.Add([this](const std::string& p) { heard.push_back("opened " + p); });
    e->SuccessEvent.Add([this](const std::string& p) { heard.push_back("success " + p); });
    // The close line carries only the flag, unlike the opened and success lines, which end in the
    // string they were given.
    e->CloseEvent.Add([this](const std::string&, bool ok) { heard.push_back(ok ? "closed true" : "closed false"); });
    e->FailEvent.Add([this](const std::string&, const IAdNetworkError& err) { heard.push_back("failed " + err.ToString()); });
    return e;
  }
  std::shared_ptr<BannerEvents> Banner() {
    auto e = std::make_shared<BannerEvents>();
    e->ShownEvent.Add([this](const std::string&) { heard.push_back("banner shown"); });
    e->HiddenEvent.Add([this](const std::string&) { heard.push_back("banner hidden"); });
    e->DestroyedEvent.Add([this](const std::string&) { heard.push_back("banner destroyed"); });
    return e;
  }

  engine::Engine m_Engine;
  Log heard;
};

// What each answers to the same requests: the ironSource one is never ready and says nothing;
// the partner one is ready at once, "has" videos, and a shown video never closes.
TEST_F(OtherAdaptersTest, NeitherAdapterEverClosesAVideo) {
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the fixture comes in as an
    // argument.
    IMediationNetwork* (*build)(OtherAdaptersTest&);
    bool init, available;
    Log banner;
  } cases[] = {
      {"ironSource",
       [](OtherAdaptersTest& t) -> IMediationNetwork* {
         return t.Build<IronSourceMediation, IronSourceBanner, IronSourceInterstitial, IronSourceRewardVideo>();
       },
       false, false, {}},
      {"partner",
       [](OtherAdaptersTest& t) -> IMediationNetwork* {
         return t.Build<BepicMediation, BepicBanner, BepicInterstitial, BepicRewardVideo>();
       },
       true, true, {"banner shown", "banner destroyed", "banner hidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one fixture, and the emptiness check further down would also count lines
    // left by the case before.
    heard.clear();
    IMediationNetwork* m = c.build(*this);
    int initialised = 0;
    m->Init([&] { ++initialised; });
    Frames(2);
    EXPECT_EQ(m->IsInit(), c.init);
    EXPECT_EQ(initialised, c.init ? 1 : 0);
    EXPECT_EQ(m->IsRewardVideoAvailable(), c.available);
    EXPECT_EQ(m->IsInterstitialAvailable(), c.available);
    m->ShowRewardVideo(Video(), false);
    // These interstitial events have no handlers, so nothing they report can reach heard.
    m->ShowInterstitial(std::make_shared<InterstitialEvents>(), false);
    Frames(600);
    EXPECT_TRUE(heard.empty()) << "no video event, ever";
    m->ShowBanner(Banner());
    m->HideBanner();
    // No frame runs after ShowBanner, so the partner's three lines must come from inside the two
    // calls, with destroyed ahead of hidden.
    EXPECT_EQ(heard, c.banner);
  }
}

TEST_F(OtherAdaptersTest, TheIronSourceSimulationsReportItsPlaceholderRecords) {
  auto* m = Build<IronSourceMediation, IronSourceBanner, IronSourceInterstitial, IronSourceRewardVideo>();
  RewardVideoEvents global;
  // The object Video() makes dies at the end of this statement, so global has to hold the
  // recording handlers by then. The adapter gets only the address of global, which must therefore
  // outlive the frames below.
  global.InjectCallBacks(Video().get(), false);
  m->m_IronSourceRewardVideo->GlobalEvents = &global;
  m->RewardVideo()->SimulateShownSuccessAndClose();
  Frames(10);
  EXPECT_EQ(heard, (Log{"success None", "closed true"})) << "without a request the global handlers hear it";
  heard.clear();
  m->RewardVideo()->SimulateFailedRewardVideoLoad();
  Frames(10);
  // A failed load reports the error first and then closes with false.
  EXPECT_EQ(heard, (Log{"failed 100 : Dummy Description", "closed false"}));
}

}  // namespace
}  // namespace VantrelSDKSlim
