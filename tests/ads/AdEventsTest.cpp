/*
 * Checks how an ad request's event object is put together from the global handlers and the
 * caller's callbacks, for banners, interstitials and reward videos. A traits template hides the
 * differences between the three, so one table of set-up steps runs against each of them. Every
 * case works on a fresh world, performs its set-up, raises the four events in a fixed order and
 * compares the text log with the expected lines. The remaining tests cover the parsing of error
 * codes, a reset in the middle of a raise, the fallback request object and the stored network
 * numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdEvents.h"
#include "ads/IAdNetworkError.h"
#include "ads/IMediationNetwork.h"
#include "engine/assets/EnumNames.h"
#include "engine/base/Object.h"

namespace VantrelSDKSlim {
namespace {

using Log = std::vector<std::string>;

TEST(IAdNetworkError, TheCodeTextParsesAsADecimalOrGivesZero) {
  struct Case {
    const char* text;
    int32_t code;
  };
  // Blanks around the number and one leading sign are accepted, but the whole text must be a
  // decimal number: "12abc", "1.5" and "0x10" give 0 rather than their leading digits. The range
  // is that of int32: -2147483648 still fits, while 2147483648 is one too large and gives 0
  // instead of wrapping or clamping.
  const Case cases[] = {
      {"204", 204},      {"-24", -24}, {" 7 ", 7},  {"+3", 3},  {"abc", 0},         {"", 0},
      {"12abc", 0},      {"1.5", 0},   {"0x10", 0}, {"+-4", 0}, {"99999999999", 0}, {"-2147483648", INT32_MIN},
      {"2147483648", 0}, {"+", 0},     {"-", 0},    {" ", 0},
  };
  for (const Case& c : cases) {
    const IAdNetworkError e(std::string_view(c.text), "desc");
    EXPECT_EQ(e.getCode(), c.code) << '"' << c.text << '"';
    EXPECT_EQ(e.getErrorCode(), c.code) << '"' << c.text << '"';
  }
  // ToString prints the parsed code, so a text that is no number shows up as 0 and the original
  // text is lost.
  EXPECT_EQ(IAdNetworkError(std::string_view("abc"), "no fill").ToString(), "0 : no fill");
  EXPECT_EQ(IAdNetworkError(-24, "not ready").ToString(), "-24 : not ready");
}

// Deriving from engine::Object is what lets an event notice that the listener has been destroyed.
// The log is borrowed and must be set before the first event arrives.
struct Listener : engine::Object {
  Log* log = nullptr;
  void OnPlacement(const std::string& p) { log->push_back("member:" + p); }
};

// IAdNetworkError(5, "f") becomes "/5 : f", the form the EventNames lists expect after the event's
// name.
std::string Err(const IAdNetworkError& e) { return "/" + e.ToString(); }

// One ad kind: its four events raised in a fixed order, each heard as "<who>.<event>:<placement>".
template <class E>
struct Kind;

template <>
struct Kind<BannerEvents> {
  static constexpr const char* kName = "banner";
  // Must stay in the order of RaiseAll, and the error text must match the one raised there,
  // because Lines builds the expected log from this list.
  static std::vector<std::string> EventNames() { return {"shown", "hidden", "failed/5 : f", "destroyed"}; }
  // A null `who` passes no callbacks, which leaves just the global handlers. Otherwise the name is
  // copied into each lambda, as the handlers live on in the event object; the log is captured as a
  // pointer and has to outlive them.
  static void Reset(BannerEvents& e, const BannerEvents& global, Log* log, const char* who, std::string_view at) {
    if (!who) return e.ResetCallbacks(global, nullptr, nullptr, nullptr, nullptr, at);
    const std::string w = who;
    e.ResetCallbacks(
        global, [=](const std::string& p) { log->push_back(w + ".shown:" + p); },
        [=](const std::string& p) { log->push_back(w + ".hidden:" + p); },
        [=](const std::string& p, const IAdNetworkError& x) { log->push_back(w + ".failed" + Err(x) + ":" + p); },
        [=](const std::string& p) { log->push_back(w + ".destroyed:" + p); }, at);
  }
  // Adds straight to the events, without a reset, so handlers already there stay and the placement
  // is unchanged.
  static void Listen(BannerEvents& e, Log* log, const std::string& w) {
    e.ShownEvent.Add([=](const std::string& p) { log->push_back(w + ".shown:" + p); });
    e.HiddenEvent.Add([=](const std::string& p) { log->push_back(w + ".hidden:" + p); });
    e.FailedEvent.Add(
        [=](const std::string& p, const IAdNetworkError& x) { log->push_back(w + ".failed" + Err(x) + ":" + p); });
    e.DestroyedEvent.Add([=](const std::string& p) { log->push_back(w + ".destroyed:" + p); });
  }
  // No placement is passed here: the handlers receive the one the object holds, which is what the
  // cases check.
  static void RaiseAll(BannerEvents& e) {
    e.OnShown();
    e.OnHidden();
    e.OnFailed(IAdNetworkError(5, "f"));
    e.OnDestroyed();
  }
  // Gives the cases about destroyed listeners an event whose handler takes just the placement, as
  // Listener::OnPlacement does.
  static PlacementEvent& First(BannerEvents& e) { return e.ShownEvent; }
};

template <>
struct Kind<InterstitialEvents> {
  static constexpr const char* kName = "interstitial";
  // The order is that of the raises below, with "shown" before "open"; it makes no claim about the
  // order in which an adapter delivers them.
  static std::vector<std::string> EventNames() { return {"shown", "open", "close", "shownfail/5 : f"}; }
  static void Reset(InterstitialEvents& e, const InterstitialEvents& global, Log* log, const char* who,
                    std::string_view at) {
    if (!who) return e.ResetCallbacks(global, nullptr, nullptr, nullptr, nullptr, at);
    const std::string w = who;
    e.ResetCallbacks(
        global, [=](const std::string& p) { log->push_back(w + ".shown:" + p); },
        [=](const std::string& p) { log->push_back(w + ".open:" + p); },
        [=](const std::string& p) { log->push_back(w + ".close:" + p); },
        [=](const std::string& p, const IAdNetworkError& x) { log->push_back(w + ".shownfail" + Err(x) + ":" + p); },
        at);
  }
  static void Listen(InterstitialEvents& e, Log* log, const std::string& w) {
    e.ShownEvent.Add([=](const std::string& p) { log->push_back(w + ".shown:" + p); });
    e.OpenEvent.Add([=](const std::string& p) { log->push_back(w + ".open:" + p); });
    e.CloseEvent.Add([=](const std::string& p) { log->push_back(w + ".close:" + p); });
    e.ShownFailEvent.Add(
        [=](const std::string& p, const IAdNetworkError& x) { log->push_back(w + ".shownfail" + Err(x) + ":" + p); });
  }
  static void RaiseAll(InterstitialEvents& e) {
    e.OnShownSuccess();
    e.OnOpened();
    e.OnClosed();
    e.OnShownFailed(IAdNetworkError(5, "f"));
  }
  static PlacementEvent& First(InterstitialEvents& e) { return e.ShownEvent; }
};

template <>
struct Kind<RewardVideoEvents> {
  static constexpr const char* kName = "reward video";
  // The close entry carries the flag given to OnClosed: true is logged as "close/1".
  static std::vector<std::string> EventNames() { return {"success", "open", "close/1", "fail/5 : f"}; }
  static void Reset(RewardVideoEvents& e, const RewardVideoEvents& global, Log* log, const char* who,
                    std::string_view at) {
    if (!who) return e.ResetCallbacks(global, nullptr, nullptr, nullptr, nullptr, at);
    const std::string w = who;
    e.ResetCallbacks(
        global, [=](const std::string& p) { log->push_back(w + ".success:" + p); },
        [=](const std::string& p) { log->push_back(w + ".open:" + p); },
        [=](const std::string& p, bool ok) { log->push_back(w + ".close/" + (ok ? "1" : "0") + ":" + p); },
        [=](const std::string& p, const IAdNetworkError& x) { log->push_back(w + ".fail" + Err(x) + ":" + p); }, at);
  }
  static void Listen(RewardVideoEvents& e, Log* log, const std::string& w) {
    e.SuccessEvent.Add([=](const std::string& p) { log->push_back(w + ".success:" + p); });
    e.OpenEvent.Add([=](const std::string& p) { log->push_back(w + ".open:" + p); });
    e.CloseEvent.Add(
        [=](const std::string& p, bool ok) { log->push_back(w + ".close/" + (ok ? "1" : "0") + ":" + p); });
    e.FailEvent.Add(
        [=](const std::string& p, const IAdNetworkError& x) { log->push_back(w + ".fail" + Err(x) + ":" + p); });
  }
  static void RaiseAll(RewardVideoEvents& e) {
    e.OnSuccess();
    e.OnOpened();
    e.OnClosed(true);
    e.OnFailed(IAdNetworkError(5, "f"));
  }
  static PlacementEvent& First(RewardVideoEvents& e) { return e.SuccessEvent; }
};

// What RaiseAll is heard as: per event in raise order, each of `whos` in turn.
template <class E>
Log Lines(const std::vector<std::string>& whos, const std::string& placement) {
  // For banners, whos {"global", "req"} and placement "P" give global.shown:P, req.shown:P,
  // global.hidden:P, req.hidden:P and so on. The inner loop over whos therefore also fixes the
  // order of handlers within one event.
  Log out;
  for (const std::string& event : Kind<E>::EventNames())
    for (const std::string& who : whos) out.push_back(who + "." + event + ":" + placement);
  return out;
}

// Owns the listener, while the handlers hold a pointer to the log inside this object; copying
// would delete the listener twice and leave handlers writing to the old log, so it is forbidden.
template <class E>
struct World {
  Log log;
  E global;
  E request;
  Listener* listener = new Listener;
  // Only the global object gets listeners here; the request object stays bare until a case sets it
  // up.
  World() {
    listener->log = &log;
    Kind<E>::Listen(global, &log, "global");
  }
  ~World() { delete listener; }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  void Reset(const char* who, std::string_view at) { Kind<E>::Reset(request, global, &log, who, at); }
  // Clearing the pointer makes the delete in the destructor harmless after a case has already
  // destroyed the listener.
  void Kill() {
    delete listener;
    listener = nullptr;
  }
};

template <class E>
void RunRequestCases() {
  using W = World<E>;
  struct Case {
    const char* name;
    // Does the set-up alone; the raise comes from the loop below, and `heard` is what that raise
    // must log.
    std::function<void(W&)> act;
    Log heard;
  };
  const std::string claim = "LevelCompleted_ClaimRV";
  const Case cases[] = {
      {"a reset without callbacks leaves exactly the global handlers", [&](W& w) { w.Reset(nullptr, claim); },
       Lines<E>({"global"}, claim)},
      {"a reset adds each callback to its own event", [&](W& w) { w.Reset("req", claim); },
       Lines<E>({"global", "req"}, claim)},
      {"a second reset drops the first request's callbacks",
       [&](W& w) {
         w.Reset("first", "Debug");
         // The second reset has to replace the placement as well: a leftover "Debug" would show in
         // every expected line.
         w.Reset("second", claim);
       },
       Lines<E>({"global", "second"}, claim)},
      {"None keeps the earlier placement",
       [&](W& w) {
         w.Reset("first", claim);
         // The handlers are still rebuilt, so "first" falls silent although its placement stays.
         w.Reset(nullptr, kNoPlacement);
       },
       Lines<E>({"global"}, claim)},
      {"a fresh object's placement is None", [&](W& w) { w.Reset(nullptr, kNoPlacement); },
       Lines<E>({"global"}, "None")},
      {"injecting null does nothing",
       [&](W& w) {
         Kind<E>::Listen(w.request, &w.log, "own");
         // Both values of the append flag are tried, since the replacing form could otherwise wipe
         // the object's own handlers before noticing the null.
         w.request.InjectCallBacks(nullptr, false);
         w.request.InjectCallBacks(nullptr, true);
       },
       Lines<E>({"own"}, "None")},
      {"injecting with append keeps the object's own handlers first",
       [&](W& w) {
         Kind<E>::Listen(w.request, &w.log, "own");
         w.request.InjectCallBacks(&w.global, true);
       },
       Lines<E>({"own", "global"}, "None")},
      {"injecting without append replaces them",
       [&](W& w) {
         Kind<E>::Listen(w.request, &w.log, "own");
         w.request.InjectCallBacks(&w.global, false);
       },
       Lines<E>({"global"}, "None")},
      {"a global handler of an object destroyed before the reset is never called",
       [&](W& w) {
         Kind<E>::First(w.global).Add(w.listener, &Listener::OnPlacement);
         // The listener dies while the global event still holds its handler, so the reset meets a
         // dead entry. Any call would add a "member:" line, which the expected log lacks.
         w.Kill();
         w.Reset(nullptr, claim);
       },
       Lines<E>({"global"}, claim)},
      {"a global handler of an object destroyed after the reset is never called",
       [&](W& w) {
         Kind<E>::First(w.global).Add(w.listener, &Listener::OnPlacement);
         w.Reset(nullptr, claim);
         // Here the reset took the handler over while its listener was alive, so the request's own
         // entry has to check for life at the raise.
         w.Kill();
       },
       Lines<E>({"global"}, claim)},
      {"a bound callback of a destroyed object is never called",
       [&](W& w) {
         w.Reset(nullptr, claim);
         // The handler is added without naming its owner, so the check for life has to come from
         // what BindAlive returns.
         Kind<E>::First(w.request).Add(BindAlive(w.listener, &Listener::OnPlacement));
         w.Kill();
       },
       Lines<E>({"global"}, claim)},
  };
  for (const Case& c : cases) {
    W w;
    c.act(w);
    // Drops whatever the set-up logged, so that just the raise is compared.
    w.log.clear();
    Kind<E>::RaiseAll(w.request);
    EXPECT_EQ(w.log, c.heard) << Kind<E>::kName << ": " << c.name;
    // The global object is never touched by a request's set-up.
    w.log.clear();
    // Where a case added the listener to the global event and destroyed it, this raise also shows
    // that the global event skips the dead handler.
    Kind<E>::RaiseAll(w.global);
    Log global = Lines<E>({"global"}, "None");
    EXPECT_EQ(w.log, global) << Kind<E>::kName << ": " << c.name;
  }
}

TEST(AdEvents, RequestObjectsAreSetUpFromTheGlobalHandlersAndTheCallersCallbacks) {
  RunRequestCases<BannerEvents>();
  RunRequestCases<InterstitialEvents>();
  RunRequestCases<RewardVideoEvents>();
}

TEST(AdEvents, AHandlerThatResetsTheObjectMidRaiseLeavesTheLaterHandlersThePlacementOfTheRaise) {
  RewardVideoEvents global, request;
  Log log;
  request.ResetCallbacks(global, nullptr, nullptr, nullptr, nullptr, "LevelFailedRevive_ReviveRV");
  // Rebuilds the object from a global without handlers, which empties the very event being raised.
  // The raise has to go on with the handlers and the placement it started with.
  request.CloseEvent.Add(
      [&](const std::string&, bool) { request.ResetCallbacks(global, nullptr, nullptr, nullptr, nullptr, "Debug"); });
  request.CloseEvent.Add([&](const std::string& p, bool ok) { log.push_back(p + (ok ? "/1" : "/0")); });
  request.OnClosed(false);
  // The second handler still ran, with the old placement and the false flag, although the object
  // already says "Debug" and holds no close handlers.
  EXPECT_EQ(log, (Log{"LevelFailedRevive_ReviveRV/0"}));
  EXPECT_EQ(request.PlacementId, "Debug");
  EXPECT_EQ(request.CloseEvent.Count(), 0u);
}

TEST(AdEvents, ASimulatedOutcomeWithoutARequestObjectReachesTheGlobalListeners) {
  InterstitialEvents global;
  Log log;
  global.ShownEvent.Add([&](const std::string& p) { log.push_back("global:" + p); });
  std::shared_ptr<InterstitialEvents> remembered;
  // With nothing remembered, a new object is built from the global handlers and written back
  // through the first argument.
  std::shared_ptr<InterstitialEvents> fresh = RequestOrFresh(remembered, global);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(remembered, fresh) << "the fresh object is the one remembered from now on";
  fresh->OnShownSuccess();
  EXPECT_EQ(log, (Log{"global:None"}));
  // Adding the global handlers a second time would make every outcome count twice; the handler
  // count of 1 below rules that out.
  EXPECT_EQ(RequestOrFresh(remembered, global), fresh) << "a remembered object is kept, not topped up";
  EXPECT_EQ(fresh->ShownEvent.Count(), 1u);
}

// The developer settings store the choice by name and by number; both must stay put.
TEST(AdNetworks, TheNetworkChoicesKeepTheirNamesAndNumbers) {
  // A choice inserted ahead of these without explicit numbers would shift them, and a stored
  // number would then select another network.
  EXPECT_EQ(static_cast<int>(eMediationNetworks::MAX), 2);
  EXPECT_EQ(static_cast<int>(eMediationNetworks::SUPERERA), 3);
  EXPECT_EQ(engine::EnumName(eMediationNetworks::ironSource), "ironSource");
  EXPECT_EQ(static_cast<int>(ePPNetworks::TESSIC), 2);
  EXPECT_EQ(engine::EnumName(ePPNetworks::BEPIC), "BEPIC");
}

}  // namespace
}  // namespace VantrelSDKSlim
