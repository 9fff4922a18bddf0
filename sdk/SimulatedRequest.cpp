/*
 * Turns configured odds into an answer that is decided up front and delivered later. A request
 * draws its outcome and latency on the calling thread, then passes through Service::Submit: the
 * worker may only add a payload or turn a success into a failure, and the delivery checks that the
 * owner still lives. Ids come from a counter that moves only while the service runs, and 0 means
 * that no request was made.
 */
#include "sdk/SimulatedRequest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/platform/NumberFormat.h"

namespace sdk {
namespace {

// FNV-1a: a fixed, platform-independent mix of the name into the seed.
uint64_t NameHash(std::string_view name) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// As the data file would write it, whatever the locale.
std::string Text(float v) { return engine::FormatFloat(v, engine::Culture::Invariant()); }

}  // namespace

std::optional<engine::AssetError> CheckOdds(const RequestOdds& odds, std::string_view file, std::string_view path) {
  auto fault = [&](std::string_view field, std::string message) {
    return engine::AssetError::At(file, std::string(path) + "." + std::string(field), std::move(message));
  };
  // Written as a negated range test so that NaN, which fails both comparisons, is reported too.
  if (!(odds.SuccessRate >= 0 && odds.SuccessRate <= 1))
    return fault("SuccessRate", "a rate must lie within 0 and 1, got " + Text(odds.SuccessRate));
  if (!(std::isfinite(odds.MinLatency) && odds.MinLatency >= 0))
    return fault("MinLatency",
                 "a latency must be a number of seconds, 0 or more, got " + Text(odds.MinLatency));
  if (!(std::isfinite(odds.MaxLatency) && odds.MaxLatency >= 0))
    return fault("MaxLatency",
                 "a latency must be a number of seconds, 0 or more, got " + Text(odds.MaxLatency));
  if (odds.MaxLatency < odds.MinLatency)
    return fault("MaxLatency", "must not be below MinLatency (" + Text(odds.MinLatency) + "), got " +
                                   Text(odds.MaxLatency));
  return std::nullopt;
}

RequestOdds ClampOdds(RequestOdds odds) {
  odds.SuccessRate = std::clamp(Finite(odds.SuccessRate), 0.0f, 1.0f);
  odds.MinLatency = std::max(Finite(odds.MinLatency), 0.0f);
  // Uses the minimum already cleaned above: a minimum of 2 with a maximum of 1 gives 2 and 2, and
  // an infinite maximum first becomes 0 and is then raised to the minimum.
  odds.MaxLatency = std::max(Finite(odds.MaxLatency), odds.MinLatency);
  return odds;
}

// The name is copied into the base, not moved, because NameHash still reads it when m_Random is
// seeded.
SimulatedRequestService::SimulatedRequestService(engine::Engine& engine, std::string name, const RequestOdds& odds,
                                                 uint64_t runSeed)
    : Service(engine, name), m_Odds(ClampOdds(odds)), m_Random(runSeed ^ NameHash(name)) {}

// Stopped here, while this class's members still exist.
SimulatedRequestService::~SimulatedRequestService() { Stop(); }

uint64_t SimulatedRequestService::Request(const engine::Object* owner, AnswerHandler onAnswer, Work work) {
  if (!owner || !onAnswer) {
    engine::Log::Error("sdk " + Name() + ": a request needs an owner and a handler; it was not made");
    return 0;
  }
  return request(owner->Handle(), std::move(onAnswer), std::move(work));
}

// The answer is captured by value in the work and comes back as its result, so the two threads
// never write to the same RequestAnswer.
uint64_t SimulatedRequestService::request(engine::ObjectHandle owner, AnswerHandler onAnswer, Work work) {
  if (Stopped()) return 0;
  // Both draws every time, so one request's outcome never shifts the next one's latency.
  const bool succeeds = m_Random.Value01Exclusive() < m_Odds.SuccessRate;
  const float latency = m_Random.Range(m_Odds.MinLatency, m_Odds.MaxLatency);
  RequestAnswer answer;
  answer.Id = m_NextId++;
  answer.Succeeded = succeeds;
  answer.Error = succeeds ? eRequestError::None : eRequestError::Failed;
  answer.Latency = latency;

  const bool queued = Submit<RequestAnswer>(
      latency,
      [answer, work = std::move(work)]() mutable {
        // A request that drew a failure skips its work; one without work succeeds with an empty
        // payload.
        if (answer.Succeeded && work) {
          if (std::optional<std::string> payload = work()) {
            answer.Payload = std::move(*payload);
          } else {
            answer.Succeeded = false;
            answer.Error = eRequestError::WorkFailed;
          }
        }
        return answer;
      },
      [owner, onAnswer = std::move(onAnswer)](RequestAnswer&& a) {
        if (engine::Object::IsAlive(owner)) onAnswer(a);
      });
  return queued ? answer.Id : 0;
}

}  // namespace sdk
