// A simulated remote request: each request succeeds or fails, and is answered after a latency,
// by configurable odds. The building block of the stand-ins (an ad load, a configuration fetch,
// an initialisation).
// Rules:
//  - Success and latency are drawn on the main thread when the request is made, from the
//    service's own random source: the run's seed mixed with the service's name, so two services
//    never share a sequence and a run is the same per seed.
//  - A request the odds let through runs its work (if any) on the worker; the work's text is the
//    answer's payload, and no text fails the request. The work must touch no engine or game object.
//  - Answers arrive through the dispatcher (see Service.h), in the order they fall due and,
//    for equal latencies, in request order. An answer whose target has been destroyed is dropped.
//  - Odds out of range are clamped when they are set; CheckOdds names the field for a data file.
#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AssetError.h"
#include "engine/assets/Reflect.h"
#include "engine/platform/Random.h"
#include "sdk/Service.h"

namespace sdk {

struct RequestOdds {
  float SuccessRate = 1;     // chance that a request succeeds, 0 to 1
  float MinLatency = 0.25f;  // seconds until the answer
  float MaxLatency = 1.0f;
  TF_FIELDS(SuccessRate, MinLatency, MaxLatency)
};

// The first value out of range, as an error that names `file` and the field under `path`
// (e.g. "$.Interstitial"); nothing when the odds are usable.
std::optional<engine::AssetError> CheckOdds(const RequestOdds& odds, std::string_view file,
                                            std::string_view path = "$");
// Rates into [0, 1], latencies finite and non-negative, the maximum at least the minimum.
RequestOdds ClampOdds(RequestOdds odds);

enum class eRequestError {
  None,
  Failed,      // the odds said no
  WorkFailed,  // the request's work produced nothing
};

struct RequestAnswer {
  uint64_t Id = 0;  // from 1, in request order
  bool Succeeded = false;
  eRequestError Error = eRequestError::None;
  float Latency = 0;    // seconds, as drawn
  std::string Payload;  // the work's text on success
};

class SimulatedRequestService : public Service {
 public:
  using Work = std::function<std::optional<std::string>()>;
  using AnswerHandler = std::function<void(const RequestAnswer&)>;

  SimulatedRequestService(engine::Engine& engine, std::string name, const RequestOdds& odds, uint64_t runSeed);
  ~SimulatedRequestService() override;

  void SetOdds(const RequestOdds& odds) { m_Odds = ClampOdds(odds); }
  const RequestOdds& Odds() const { return m_Odds; }

  // Answers `target->onAnswer` unless the target is gone by then. Returns the request's id,
  // 0 when the service has stopped (nothing is drawn then).
  template <class T>
    requires std::derived_from<T, engine::Object>
  uint64_t Request(T* target, void (T::*onAnswer)(const RequestAnswer&), Work work = {}) {
    if (!target || !onAnswer) return 0;
    return request(target->Handle(),
                   [ref = engine::Ref<T>(target), onAnswer](const RequestAnswer& a) {
                     if (T* t = ref.Get()) (t->*onAnswer)(a);
                   },
                   std::move(work));
  }
  // The same for a handler that belongs to `owner`: it is called only while the owner lives.
  uint64_t Request(const engine::Object* owner, AnswerHandler onAnswer, Work work = {});

  uint64_t RequestCount() const { return m_NextId - 1; }

 private:
  uint64_t request(engine::ObjectHandle owner, AnswerHandler onAnswer, Work work);

  RequestOdds m_Odds;
  engine::Random m_Random;
  uint64_t m_NextId = 1;
};

}  // namespace sdk
