// An engine on the virtual clock with a simulated mediation service and a recorder that writes
// every callback it hears as one line ("<frame> rewarded hidden unit placement").
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "sdk/mediation/MediationService.h"

namespace sdk::mediation::testing {

// One step of the virtual clock, so 60 frames make a second however fast the test really runs.
inline constexpr double kFrame = 1.0 / 60.0;

// Fills always, answers quickly, never fails or repeats: cases change what they test.
inline MediationSettings QuietSettings() {
  MediationSettings s;
  // Rewarded has a type of its own derived from AdFormatBehaviour. The cast makes the three
  // pointers one type, which the braced list needs.
  for (AdFormatBehaviour* b : {&s.Banner, &s.Interstitial, static_cast<AdFormatBehaviour*>(&s.Rewarded)}) {
    b->FillRate = 1;
    // Both ends of the range are equal, which fixes the latency at 0.1 s, or about six frames.
    b->LoadLatencySeconds = {0.1f, 0.1f};
    b->DisplayFailureRate = 0;
  }
  s.Rewarded.WatchedToEndRate = 1;
  s.DuplicateCallbackRate = 0;
  s.TestAdSeconds = 1;
  return s;
}

// Turns callbacks into text so a test can compare a whole sequence at once. Each handler builds
// its line and passes it to Write. The component does not own the list it writes to: log must be
// set before the first callback and must outlive the component.
class Recorder : public ::engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  bool withFrames = false;
  // Taken when the component is constructed, so that has to happen on the thread that steps the
  // frames.
  std::thread::id mainThread = std::this_thread::get_id();
  int offMainThread = 0;

  // Subscribes to one service and may be called again for another, whose lines then go into the
  // same list. The private overload attaches the handlers that interstitial and rewarded ads
  // share; rewards and banners are attached by hand.
  void Listen(MediationService& s) {
    s.InitializedCallback.Add(this, &Recorder::OnInitialized);
    Listen(s.InterstitialCallbacks, true);
    Listen(s.RewardedCallbacks, false);
    s.RewardedCallbacks.ReceivedReward.Add(this, &Recorder::OnReward);
    s.BannerCallbacks.Loaded.Add(this, &Recorder::OnBannerLoaded);
    s.BannerCallbacks.LoadFailed.Add(this, &Recorder::OnBannerLoadFailed);
  }
  void OnInitialized(const SdkConfiguration& c) {
    Write("initialized " + std::string(::engine::EnumName(c.ConsentDialogState)));
  }
  // Keeps the unit and the placement but not the reward's own content.
  void OnReward(const AdInfo& i, const Reward&) { Write("rewarded reward " + i.AdUnitId + " " + i.Placement); }
  void OnBannerLoaded(const AdInfo& i) { Write("banner loaded " + i.AdUnitId); }
  void OnBannerLoadFailed(const AdInfo& i, const AdError& e) {
    Write("banner load-failed " + i.AdUnitId + " " + std::to_string(e.Code));
  }
  // Interstitial and rewarded handlers, by format.
#define TF_RECORD(Kind, kind)                                                                            \
  void Kind##Loaded(const AdInfo& i) { Write(#kind " loaded " + i.AdUnitId); }                           \
  void Kind##LoadFailed(const AdInfo& i, const AdError& e) {                                             \
    Write(#kind " load-failed " + i.AdUnitId + " " + std::to_string(e.Code));                            \
  }                                                                                                      \
  void Kind##Displayed(const AdInfo& i) { Write(#kind " displayed " + i.AdUnitId + " " + i.Placement); } \
  void Kind##DisplayFailed(const AdInfo& i, const AdError& e) {                                          \
    Write(#kind " display-failed " + i.AdUnitId + " " + std::to_string(e.Code));                         \
  }                                                                                                      \
  void Kind##Clicked(const AdInfo& i) { Write(#kind " clicked " + i.AdUnitId); }                         \
  void Kind##Hidden(const AdInfo& i) { Write(#kind " hidden " + i.AdUnitId + " " + i.Placement); }
  // The first argument is pasted before each handler's name and the second opens each line. This
  // one creates ILoaded, which writes "interstitial loaded" and the unit. The private Listen
  // refers to these generated names, so the two must change together.
  TF_RECORD(I, interstitial)
  TF_RECORD(R, rewarded)
#undef TF_RECORD

 private:
  // The flag picks between two sets of handlers with matching signatures, true for the
  // interstitial ones and false for the rewarded ones.
  void Listen(FullscreenAdCallbacks& c, bool i) {
    c.Loaded.Add(this, i ? &Recorder::ILoaded : &Recorder::RLoaded);
    c.LoadFailed.Add(this, i ? &Recorder::ILoadFailed : &Recorder::RLoadFailed);
    c.Displayed.Add(this, i ? &Recorder::IDisplayed : &Recorder::RDisplayed);
    c.DisplayFailed.Add(this, i ? &Recorder::IDisplayFailed : &Recorder::RDisplayFailed);
    c.Clicked.Add(this, i ? &Recorder::IClicked : &Recorder::RClicked);
    c.Hidden.Add(this, i ? &Recorder::IHidden : &Recorder::RHidden);
  }
  void Write(std::string line) {
    // Counted and not asserted here, so the line is still recorded and the test can check the
    // count at the end.
    if (std::this_thread::get_id() != mainThread) ++offMainThread;
    const ::engine::Engine* e = ::engine::Engine::Current();
    // The frame number is added only on request and only while an engine is current; otherwise the
    // line stays as it was built.
    if (withFrames && e) line = std::to_string(e->FrameCount()) + " " + line;
    log->push_back(std::move(line));
  }
};

class MediationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Engine = std::make_unique<::engine::Engine>();
    // The scene owns the recorder. This raw pointer is good only as long as m_Engine, and calling
    // SetUp again replaces both.
    recorder = m_Engine->GetScene().CreateNode("recorder")->AddComponent<Recorder>();
    recorder->log = &heard;
    m_Engine->GetScene().Load();
  }
  // A started service with the recorder listening; the initialisation's line is not kept.
  std::unique_ptr<MediationService> Start(const MediationSettings& settings, bool selfClosing = true,
                                          uint64_t seed = 1) {
    MediationOptions options;
    options.RunSeed = seed;
    options.SelfClosingAds = selfClosing;
    auto service = std::make_unique<MediationService>(*m_Engine, settings, options);
    // Listening starts before Initialize so that the recorder cannot miss a callback. The key must
    // also be set first, since Initialize returns false without one.
    recorder->Listen(*service);
    service->SetSdkKey("test-key");
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(service->Initialize());
    Settle();
    EXPECT_TRUE(service->IsInitialized());
    heard.clear();
    return service;
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) m_Engine->Frame(kFrame);
  }
  // Steps until the dispatcher is empty and no test ad shows (or a bound is hit).
  void Settle(const MediationService* service = nullptr, int maxFrames = 3000) {
    // The bound of 3000 frames is 50 virtual seconds, and reaching it reports nothing, so callers
    // check the outcome themselves. Without a service only the dispatcher counts. The test comes
    // before the step, so a settled engine does not move a frame.
    for (int i = 0; i < maxFrames; ++i) {
      if (m_Engine->GetDispatcher().PendingCount() == 0 && !(service && service->IsShowingFullscreenAd())) return;
      Frames();
    }
  }
  // The first node of that name anywhere in the scene.
  ::engine::SceneNode* Find(std::string_view name) const {
    ::engine::Scene& scene = m_Engine->GetScene();
    // Searches root by root and visits a node before its children, so with equal names the first
    // in that order wins. Returns null if there is none.
    for (int i = 0; i < scene.RootCount(); ++i)
      if (::engine::SceneNode* n = FindUnder(scene.GetRoot(i), name)) return n;
    return nullptr;
  }
  static ::engine::SceneNode* FindUnder(::engine::SceneNode* n, std::string_view name) {
    if (n->Name() == name) return n;
    for (int i = 0; i < n->ChildCount(); ++i)
      if (::engine::SceneNode* found = FindUnder(n->GetChild(i), name)) return found;
    return nullptr;
  }
  void Click(std::string_view name) {
    ::engine::SceneNode* n = Find(name);
    ASSERT_TRUE(n) << name;
    // OnClick is raised directly, without a raycast, so a hidden button would react too. This
    // check keeps a test from pressing what a viewer could not see.
    ASSERT_TRUE(n->ActiveInHierarchy()) << name << " is not showing";
    n->GetComponent<::engine::Button>()->OnClick.Raise();
  }

  // Declared before the engine and so destroyed after it, because the recorder inside the engine's
  // scene points to this list.
  std::vector<std::string> heard;
  std::unique_ptr<::engine::Engine> m_Engine;
  Recorder* recorder = nullptr;
};

}  // namespace sdk::mediation::testing
