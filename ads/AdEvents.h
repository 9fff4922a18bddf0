// The ad event objects: a placement name and four multicast events per ad kind. The ads manager
// keeps one global object per kind that others subscribe to, and one request object per kind
// that it resets before every request (the global handlers, then the caller's callbacks); the
// adapter raises on the request object it was given last.
// Rules:
//  - Raising an event without handlers does nothing. A raise passes a copy of the placement, so
//    a handler that resets the object does not change what the later handlers hear.
//  - A handler of an engine::Object that has been destroyed is never called, also once copied
//    into another object by InjectCallBacks; BindAlive gives callbacks that keep that rule.
//  - InjectCallBacks(nullptr, ...) does nothing.
//  - Main thread only, subscriptions included (adapters bring worker-thread callbacks to the
//    main thread first), so the events need no lock.
// Request objects are shared (std::shared_ptr): an adapter that keeps one never outlives it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/IAdNetworkError.h"
#include "engine/base/Event.h"
#include "engine/base/Object.h"

namespace VantrelSDKSlim {

inline constexpr std::string_view kNoPlacement = "None";

// A callback that calls obj->method while obj lives, and does nothing once it is destroyed.
template <class T, class... A>
std::function<void(A...)> BindAlive(T* obj, void (T::*method)(A...)) {
  if (!obj || !method) return {};
  return [ref = engine::Ref<T>(obj), method](A... a) {
    if (T* t = ref.Get()) (t->*method)(a...);
  };
}

using BannerDestroyed = std::function<void(const std::string& i_Placement)>;
using BannerShown = std::function<void(const std::string& i_Placement)>;
using BannerHidden = std::function<void(const std::string& i_Placement)>;
using BannerFailed = std::function<void(const std::string& i_Placement, const IAdNetworkError& i_AdNetworkError)>;

using InterstitialOpen = std::function<void(const std::string& i_Placement)>;
using InterstitialClose = std::function<void(const std::string& i_Placement)>;
using InterstitialShown = std::function<void(const std::string& i_Placement)>;
using InterstitialShownFail =
    std::function<void(const std::string& i_Placement, const IAdNetworkError& i_AdNetworkError)>;

using RewardVideoSuccess = std::function<void(const std::string& i_Placement)>;
using RewardVideoOpen = std::function<void(const std::string& i_Placement)>;
using RewardVideoClose = std::function<void(const std::string& i_Placement, bool i_IsRVSuccess)>;
using RewardVideoFail = std::function<void(const std::string& i_Placement, const IAdNetworkError& i_AdNetworkError)>;

using PlacementEvent = engine::Event<const std::string&>;
using PlacementErrorEvent = engine::Event<const std::string&, const IAdNetworkError&>;
using PlacementCloseEvent = engine::Event<const std::string&, bool>;

class BannerEvents {
 public:
  std::string PlacementId{kNoPlacement};
  PlacementEvent DestroyedEvent;
  PlacementEvent ShownEvent;
  PlacementEvent HiddenEvent;
  PlacementErrorEvent FailedEvent;

  void OnDestroyed();
  void OnShown();
  void OnHidden();
  void OnFailed(const IAdNetworkError& error);

  // Appends (or, with i_Append false, replaces this object's handlers by) the other's four.
  void InjectCallBacks(const BannerEvents* i_BannerCallbacks, bool i_Append);
  // The global handlers, then each given callback (an empty one adds nothing); the placement
  // changes unless "None" is given.
  void ResetCallbacks(const BannerEvents& i_GlobalEvents, BannerShown i_ShownEvent, BannerHidden i_HiddenEvent,
                      BannerFailed i_FailedEvent, BannerDestroyed i_BannerDestroyed, std::string_view i_PlacementId);
};

class InterstitialEvents {
 public:
  std::string PlacementId{kNoPlacement};
  PlacementEvent OpenEvent;
  PlacementEvent CloseEvent;
  PlacementEvent ShownEvent;
  PlacementErrorEvent ShownFailEvent;

  void OnOpened();
  void OnClosed();
  void OnShownSuccess();
  void OnShownFailed(const IAdNetworkError& error);

  void InjectCallBacks(const InterstitialEvents* i_InterstitialCallbacks, bool i_Append);
  void ResetCallbacks(const InterstitialEvents& i_GlobalEvents, InterstitialShown i_InterstitialShown,
                      InterstitialOpen i_InterstitialOpen, InterstitialClose i_InterstitialClose,
                      InterstitialShownFail i_InterstitialShownFail, std::string_view i_PlacementId);
};

class RewardVideoEvents {
 public:
  std::string PlacementId{kNoPlacement};
  PlacementEvent SuccessEvent;  // the player earned the reward
  PlacementEvent OpenEvent;
  PlacementCloseEvent CloseEvent;
  PlacementErrorEvent FailEvent;

  void OnSuccess();
  void OnOpened();
  void OnClosed(bool i_IsRVSuccess);
  void OnFailed(const IAdNetworkError& error);

  void InjectCallBacks(const RewardVideoEvents* i_RewardVideoCallbacks, bool i_Append);
  void ResetCallbacks(const RewardVideoEvents& i_GlobalEvents, RewardVideoSuccess i_RewardVideoSuccess,
                      RewardVideoOpen i_RewardVideoOpen, RewardVideoClose i_RewardVideoClose,
                      RewardVideoFail i_RewardVideoFail, std::string_view i_PlacementId);
};

// The request object a simulated outcome is raised on: the one remembered, else a fresh one
// that carries the global handlers, so the global listeners still hear it.
template <class Events>
std::shared_ptr<Events> RequestOrFresh(std::shared_ptr<Events>& remembered, const Events& global) {
  if (!remembered) {
    remembered = std::make_shared<Events>();
    remembered->InjectCallBacks(&global, true);
  }
  return remembered;
}

}  // namespace VantrelSDKSlim
