/*
 * Fills the event objects of the three ad kinds and raises their events. A reset runs in a fixed
 * order: InjectCallBacks replaces the old handlers by the global ones, AddIfSet puts the caller's
 * callbacks after that, and SetPlacement settles the name that later raises report. The raising
 * methods just pass on the placement held at that moment, with the error or the success flag where
 * the event has one. The three classes share no state and follow the same pattern.
 */
#include "ads/AdEvents.h"

#include <utility>

namespace VantrelSDKSlim {
namespace {

template <class E>
void Copy(E& to, const E& from, bool append) {
  // Appending keeps the handlers already in the target; assigning drops them first.
  if (append)
    to.AppendFrom(from);
  else
    to.AssignFrom(from);
}

template <class E, class F>
void AddIfSet(E& event, F&& callback) {
  // Calling an empty std::function throws std::bad_function_call, so an empty callback is kept out
  // of the event.
  if (callback) event.Add(std::forward<F>(callback));
}

void SetPlacement(std::string& placement, std::string_view given) {
  // kNoPlacement keeps the name already held: a reset with "Shop" and then one with "None" still
  // reports "Shop". An empty string is not "None" and does replace the name.
  if (given != kNoPlacement) placement = std::string(given);
}

}  // namespace

// Each raise hands the handlers a copy of the placement: a handler may reset this object.
void BannerEvents::OnDestroyed() { DestroyedEvent.Raise(std::string(PlacementId)); }
void BannerEvents::OnShown() { ShownEvent.Raise(std::string(PlacementId)); }
void BannerEvents::OnHidden() { HiddenEvent.Raise(std::string(PlacementId)); }
void BannerEvents::OnFailed(const IAdNetworkError& error) { FailedEvent.Raise(std::string(PlacementId), error); }

void BannerEvents::InjectCallBacks(const BannerEvents* other, bool append) {
  if (!other) return;
  Copy(DestroyedEvent, other->DestroyedEvent, append);
  Copy(ShownEvent, other->ShownEvent, append);
  Copy(HiddenEvent, other->HiddenEvent, append);
  Copy(FailedEvent, other->FailedEvent, append);
}

void BannerEvents::ResetCallbacks(const BannerEvents& global, BannerShown shown, BannerHidden hidden,
                                  BannerFailed failed, BannerDestroyed destroyed, std::string_view placement) {
  // Must come before the adds below, because replacing the handlers afterwards would wipe out the
  // caller's callbacks.
  InjectCallBacks(&global, false);
  AddIfSet(ShownEvent, std::move(shown));
  AddIfSet(HiddenEvent, std::move(hidden));
  AddIfSet(FailedEvent, std::move(failed));
  AddIfSet(DestroyedEvent, std::move(destroyed));
  SetPlacement(PlacementId, placement);
}

void InterstitialEvents::OnOpened() { OpenEvent.Raise(std::string(PlacementId)); }
void InterstitialEvents::OnClosed() { CloseEvent.Raise(std::string(PlacementId)); }
void InterstitialEvents::OnShownSuccess() { ShownEvent.Raise(std::string(PlacementId)); }
void InterstitialEvents::OnShownFailed(const IAdNetworkError& error) {
  ShownFailEvent.Raise(std::string(PlacementId), error);
}

void InterstitialEvents::InjectCallBacks(const InterstitialEvents* other, bool append) {
  if (!other) return;
  Copy(OpenEvent, other->OpenEvent, append);
  Copy(CloseEvent, other->CloseEvent, append);
  Copy(ShownEvent, other->ShownEvent, append);
  Copy(ShownFailEvent, other->ShownFailEvent, append);
}

// The shown, open and close parameters have the same std::function type, so the compiler does not
// notice swapped arguments. Shown comes first here, although OpenEvent is declared first.
void InterstitialEvents::ResetCallbacks(const InterstitialEvents& global, InterstitialShown shown,
                                        InterstitialOpen open, InterstitialClose close, InterstitialShownFail shownFail,
                                        std::string_view placement) {
  InjectCallBacks(&global, false);
  AddIfSet(ShownEvent, std::move(shown));
  AddIfSet(OpenEvent, std::move(open));
  AddIfSet(CloseEvent, std::move(close));
  AddIfSet(ShownFailEvent, std::move(shownFail));
  SetPlacement(PlacementId, placement);
}

void RewardVideoEvents::OnSuccess() { SuccessEvent.Raise(std::string(PlacementId)); }
void RewardVideoEvents::OnOpened() { OpenEvent.Raise(std::string(PlacementId)); }
void RewardVideoEvents::OnClosed(bool success) { CloseEvent.Raise(std::string(PlacementId), success); }
void RewardVideoEvents::OnFailed(const IAdNetworkError& error) { FailEvent.Raise(std::string(PlacementId), error); }

// A new event in the class needs its own line here; without it a reset would leave the handlers of
// the previous request in place.
void RewardVideoEvents::InjectCallBacks(const RewardVideoEvents* other, bool append) {
  if (!other) return;
  Copy(SuccessEvent, other->SuccessEvent, append);
  Copy(OpenEvent, other->OpenEvent, append);
  Copy(CloseEvent, other->CloseEvent, append);
  Copy(FailEvent, other->FailEvent, append);
}

void RewardVideoEvents::ResetCallbacks(const RewardVideoEvents& global, RewardVideoSuccess success,
                                       RewardVideoOpen open, RewardVideoClose close, RewardVideoFail fail,
                                       std::string_view placement) {
  // With append true instead, an object reset twice would call each global handler twice.
  InjectCallBacks(&global, false);
  AddIfSet(SuccessEvent, std::move(success));
  AddIfSet(OpenEvent, std::move(open));
  AddIfSet(CloseEvent, std::move(close));
  AddIfSet(FailEvent, std::move(fail));
  SetPlacement(PlacementId, placement);
}

}  // namespace VantrelSDKSlim
