// An engine on the virtual clock with one listening component, for the service stand-ins.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Engine.h"
#include "sdk/SimulatedRequest.h"

namespace sdk::testing {

struct Heard {
  std::string who;
  uint64_t id;
  bool succeeded;
  eRequestError error;
  std::string payload;
  uint64_t frame;
  float latency;
  std::thread::id thread;
  bool operator==(const Heard&) const = default;
};

inline Heard Hear(std::string who, const RequestAnswer& a) {
  const ::engine::Engine* e = ::engine::Engine::Current();
  const uint64_t frame = e ? e->FrameCount() : 0;
  return {std::move(who), a.Id, a.Succeeded, a.Error, a.Payload, frame, a.Latency, std::this_thread::get_id()};
}

// Writes what it hears to a log that outlives it, so a test can tell a dropped answer from one
// heard by an object since destroyed.
class Listener : public ::engine::Component {
 public:
  std::vector<Heard>* log = nullptr;
  void OnAnswer(const RequestAnswer& a) { log->push_back(Hear(Name(), a)); }
};

inline constexpr double kFrame = 1.0 / 60.0;

inline RequestOdds Odds(float successRate, float minLatency, float maxLatency) {
  RequestOdds o;
  o.SuccessRate = successRate;
  o.MinLatency = minLatency;
  o.MaxLatency = maxLatency;
  return o;
}

class SdkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Engine = std::make_unique<::engine::Engine>();
    listener = AddListener("listener");
    m_Engine->GetScene().Load();
  }
  Listener* AddListener(const std::string& name) {
    Listener* l = m_Engine->GetScene().CreateNode(name)->AddComponent<Listener>();
    l->log = &heard;
    return l;
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) m_Engine->Frame(kFrame);
  }
  // Steps until nothing is left in the dispatcher (or a bound is hit).
  void Settle(int maxFrames = 600) {
    for (int i = 0; i < maxFrames && m_Engine->GetDispatcher().PendingCount() > 0; ++i) Frames();
  }

  std::vector<Heard> heard;
  std::unique_ptr<::engine::Engine> m_Engine;
  Listener* listener = nullptr;
};

}  // namespace sdk::testing
