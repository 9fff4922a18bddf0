// The one path from a service's worker to game code: through the dispatcher, in order, on the
// main thread, on the virtual clock, and never to an object or engine that has gone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SdkFixture.h"
#include "engine/platform/Log.h"

namespace sdk::testing {
namespace {

using namespace std::chrono_literals;

// Lets a test hold a request's work on the worker until it says so.
class Latch {
 public:
  // The latch stays open once released, so a Release that comes before Wait is not lost and a
  // second one does no harm.
  void Release() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Open = true;
    }
    m_Changed.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The predicate is tested under the lock before sleeping and after each wake-up, so a spurious
    // wake-up does not let the work through.
    m_Changed.wait(lock, [&] { return m_Open; });
  }

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  bool m_Open = false;
};

TEST_F(SdkFixture, AnswersReachTheMainThreadWhileTheWorkRunsOnTheWorker) {
  SimulatedRequestService service(*m_Engine, "requests", Odds(1, 0.1f, 0.1f), 1);
  std::atomic<bool> workRan{false};
  std::thread::id workThread;
  std::mutex m;
  const uint64_t id = service.Request(listener, &Listener::OnAnswer, [&]() -> std::optional<std::string> {
    {
      // The thread id is a plain value shared by two threads, so both sides take the lock. The
      // atomic flag is set only after the id is written.
      std::lock_guard<std::mutex> lock(m);
      workThread = std::this_thread::get_id();
    }
    workRan = true;
    return "hello";
  });
  ASSERT_EQ(id, 1u);
  while (!workRan) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(heard.empty()) << "done on the worker, but only a frame delivers it";
  Settle();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].thread, std::this_thread::get_id());
  EXPECT_EQ(heard[0].payload, "hello");
  std::lock_guard<std::mutex> lock(m);
  EXPECT_NE(workThread, std::this_thread::get_id());
}

// Requests made over several frames, their work taking whatever real time `workMs` gives.
std::vector<Heard> PlayRequests(uint64_t seed, int workMs) {
  // Declared before the engine so that the log is still there while the engine and its listener
  // are destroyed.
  std::vector<Heard> heard;
  engine::Engine e;
  Listener* l = e.GetScene().CreateNode("l")->AddComponent<Listener>();
  l->log = &heard;
  e.GetScene().Load();
  SimulatedRequestService service(e, "requests", Odds(0.7f, 0.05f, 0.6f), seed);
  std::vector<uint64_t> madeAtFrame;
  for (int frame = 0; frame < 90; ++frame) {
    // Requests go out at frames 0, 7, 14 and so on up to 84, thirteen in all.
    if (frame % 7 == 0) {
      service.Request(l, &Listener::OnAnswer, [workMs, frame]() -> std::optional<std::string> {
        // Consecutive requests sleep for zero, one and two times workMs. With 40 that is 0, 40 and
        // 80 ms of real time, which must not show in the virtual frame numbers.
        std::this_thread::sleep_for(std::chrono::milliseconds(workMs * (frame % 3)));
        return "r";
      });
      madeAtFrame.push_back(e.FrameCount());
    }
    e.Frame(kFrame);
  }
  // Two more virtual seconds, well past the longest latency of 0.6 s, let the last requests be
  // answered.
  for (int i = 0; i < 120; ++i) e.Frame(kFrame);
  // The success rate is 0.7, yet each request must be heard, because a failed one is answered too.
  EXPECT_EQ(heard.size(), madeAtFrame.size());
  for (const Heard& h : heard) {
    // Made between frames F and F+1, seen by the dispatcher in F+1: due `latency` after that.
    const double seenAt = static_cast<double>(madeAtFrame[h.id - 1] + 1) * kFrame;
    const double at = static_cast<double>(h.frame) * kFrame;
    // The two bounds pin delivery to the first frame at or after the due time. A request made at
    // frame 7 is seen at 8, and with a latency of 0.11 s it must land at 15, because 7/60 s is
    // about 0.117 and 6/60 s is only 0.1. The small tolerance absorbs rounding.
    EXPECT_GE(at - seenAt, h.latency - 1e-6) << "answer " << h.id << " came early";
    EXPECT_LT(at - seenAt, h.latency + kFrame - 1e-6) << "answer " << h.id << " slipped a frame";
  }
  return heard;
}

TEST(SimulatedRequestTiming, DeliveryFramesFollowTheVirtualClockWhateverTheWorkersTiming) {
  const std::vector<Heard> quick = PlayRequests(7, 0);
  const std::vector<Heard> slow = PlayRequests(7, 40);
  ASSERT_FALSE(quick.empty());
  // Heard compares all its fields, so ids, outcomes, payloads, latencies and frames must match,
  // not just the number of answers.
  EXPECT_EQ(quick, slow);
  EXPECT_NE(quick, PlayRequests(8, 0)) << "the seed decides";
}

TEST_F(SdkFixture, AnswersFallingDueInOneFrameArriveByDueTimeThenInRequestOrder) {
  SimulatedRequestService service(*m_Engine, "requests", Odds(1, 0, 0), 1);
  Latch slowFirst;
  // These become ids 1 to 4. Ids 2 and 3 tie at 0.1 s and keep their request order, then 4 is due
  // at 0.3 s and 1 at 0.5 s.
  const float latencies[] = {0.5f, 0.1f, 0.1f, 0.3f};
  for (float latency : latencies) {
    // Equal minimum and maximum fix the latency of the request made next.
    service.SetOdds(Odds(1, latency, latency));
    service.Request(listener, &Listener::OnAnswer, [&slowFirst, latency]() -> std::optional<std::string> {
      if (latency == 0.5f) slowFirst.Wait();
      return "";
    });
  }
  Frames();  // seen
  // The main thread will be inside Frame, so another thread has to open the latch. The 20 ms let
  // that frame begin while the first work is still held, and the frame must nevertheless deliver
  // all four answers.
  std::thread release([&] {
    std::this_thread::sleep_for(20ms);
    slowFirst.Release();
  });
  m_Engine->Frame(1.0);  // all fall due in this one frame
  release.join();
  std::vector<uint64_t> order;
  for (const Heard& h : heard) order.push_back(h.id);
  EXPECT_EQ(order, (std::vector<uint64_t>{2, 3, 4, 1}));
}

TEST_F(SdkFixture, AnAnswerForADestroyedTargetIsDroppedAndTheOthersStillArrive) {
  struct Case {
    const char* name;
    bool lambdaHandler;
    bool destroyBeforeWorkEnds;
  };
  const Case cases[] = {
      {"member handler, destroyed while the work runs", false, true},
      {"member handler, destroyed with the answer waiting in the dispatcher", false, false},
      {"owned lambda, destroyed while the work runs", true, true},
      {"owned lambda, destroyed with the answer waiting in the dispatcher", true, false},
  };
  for (const Case& c : cases) {
    heard.clear();
    SimulatedRequestService service(*m_Engine, "requests", Odds(1, 0.1f, 0.1f), 1);
    Listener* gone = AddListener("gone");
    Listener* stays = AddListener("stays");
    Latch work;
    auto held = [&work]() -> std::optional<std::string> {
      work.Wait();
      return "";
    };
    if (c.lambdaHandler) {
      // The lambda captures the fixture and not the listener, so nothing in it stops it from
      // running later. Whether it is dropped depends on the owner passed as the first argument.
      service.Request(
          gone, [this](const RequestAnswer& a) { heard.push_back(Hear("gone", a)); }, held);
      service.Request(stays, [this](const RequestAnswer& a) { heard.push_back(Hear("stays", a)); });
    } else {
      service.Request(gone, &Listener::OnAnswer, held);
      service.Request(stays, &Listener::OnAnswer);
    }
    if (!c.destroyBeforeWorkEnds) {
      // Lets the work finish and the dispatcher take the answer in. Two frames are about 0.03 s,
      // short of the 0.1 s latency, so it is still waiting when its target is destroyed.
      work.Release();
      Frames(2);
      std::this_thread::sleep_for(10ms);
    }
    m_Engine->GetScene().Destroy(gone->Node());
    // Frees the worker in the cases where the work is still held. In the others the latch is
    // already open and this changes nothing.
    work.Release();
    Settle();
    ASSERT_EQ(heard.size(), 1u) << c.name;
    EXPECT_EQ(heard[0].who, "stays") << c.name;
  }
}

TEST_F(SdkFixture, AServiceStoppedOrDestroyedWithAnswersInFlightDeliversNothingMore) {
  struct Case {
    const char* name;
    bool destroy;
    bool workDone;
  };
  const Case cases[] = {
      {"stopped, work still queued", false, false},
      {"stopped, answers waiting in the dispatcher", false, true},
      {"destroyed, work still queued", true, false},
      {"destroyed, answers waiting in the dispatcher", true, true},
  };
  for (const Case& c : cases) {
    heard.clear();
    auto service = std::make_unique<SimulatedRequestService>(*m_Engine, "requests", Odds(1, 0.2f, 0.2f), 1);
    // Without its work done, the first request keeps the worker busy so the others stay queued.
    service->Request(listener, &Listener::OnAnswer, [&c]() -> std::optional<std::string> {
      if (!c.workDone) std::this_thread::sleep_for(20ms);
      return "";
    });
    for (int i = 0; i < 2; ++i) service->Request(listener, &Listener::OnAnswer);
    if (c.workDone) {
      // Two frames are well short of the 0.2 s latency, so the finished answers are waiting and
      // not yet delivered.
      Frames(2);
      std::this_thread::sleep_for(10ms);
    }
    if (c.destroy) {
      service.reset();
    } else {
      service->Stop();
      EXPECT_TRUE(service->Stopped());
      // Id 0 marks a refusal, as accepted requests are numbered from 1. The count below stays at
      // the three made before the stop.
      EXPECT_EQ(service->Request(listener, &Listener::OnAnswer), 0u) << c.name << ": a stopped service refuses";
      EXPECT_EQ(service->RequestCount(), 3u) << c.name;
    }
    Settle();
    EXPECT_TRUE(heard.empty()) << c.name;
    EXPECT_EQ(m_Engine->GetDispatcher().PendingCount(), 0u) << c.name;
  }
}

TEST_F(SdkFixture, AServiceThatOutlivesItsEngineIsStoppedWithItAndNeverReachesIt) {
  auto service = std::make_unique<SimulatedRequestService>(*m_Engine, "requests", Odds(1, 0.1f, 0.1f), 1);
  // The test waits for this flag before destroying the engine, so the first work is known to be
  // running at that moment and not merely queued.
  std::atomic<bool> working{false};
  service->Request(listener, &Listener::OnAnswer, [&]() -> std::optional<std::string> {
    working = true;
    std::this_thread::sleep_for(30ms);  // still running while the engine goes
    return "late";
  });
  service->Request(listener, &Listener::OnAnswer);  // still queued on the worker
  while (!working) std::this_thread::sleep_for(1ms);
  m_Engine.reset();
  EXPECT_TRUE(service->Stopped());
  // The listener was destroyed with the engine, so the refused request needs an owner that is
  // still alive.
  engine::Object owner;
  EXPECT_EQ(service->Request(&owner, [](const RequestAnswer&) { FAIL(); }), 0u);
  service.reset();
  EXPECT_TRUE(heard.empty());
}

// A component that owns the service it makes requests to, so destroying the component destroys the
// service as well. Awake makes a first request with a latency of one second.
class ServiceOwner : public engine::Component {
 public:
  void Awake() override {
    service = std::make_unique<SimulatedRequestService>(*engine::Engine::Current(), "owned", Odds(1, 1, 1), 1);
    service->Request(this, &ServiceOwner::OnAnswer, [] {
      std::this_thread::sleep_for(5ms);
      return std::optional<std::string>("x");
    });
  }
  void OnAnswer(const RequestAnswer&) { ++answers; }
  std::unique_ptr<SimulatedRequestService> service;
  int answers = 0;
};

TEST_F(SdkFixture, AServiceOwnedByAComponentGoesWithTheSceneBeforeTheEngineHooks) {
  ServiceOwner* owner = m_Engine->GetScene().CreateNode("owner")->AddComponent<ServiceOwner>();
  ASSERT_TRUE(owner->service);
  // Seventy frames are about 1.17 s, enough for the one-second answer to the request made in
  // Awake.
  Frames(70);
  EXPECT_EQ(owner->answers, 1);
  owner->service->Request(owner, &ServiceOwner::OnAnswer);
  Frames();
  // The scene goes first: the service leaves the engine's shutdown list as it is destroyed,
  // with an answer still in flight.
  m_Engine.reset();
}

TEST_F(SdkFixture, AWorkThatThrowsIsReportedAndItsAnswerDroppedWhileLaterOnesArrive) {
  std::vector<std::string> errors;
  engine::Log::Sink previous = engine::Log::SetSink([&](engine::eLogLevel level, std::string_view line) {
    if (level == engine::eLogLevel::Error) errors.emplace_back(line);
  });
  SimulatedRequestService service(*m_Engine, "thrower", Odds(1, 0.1f, 0.1f), 1);
  service.Request(listener, &Listener::OnAnswer,
                  []() -> std::optional<std::string> { throw std::runtime_error("disk on fire"); });
  service.Request(listener, &Listener::OnAnswer, [] { return std::optional<std::string>("fine"); });
  Settle();
  // The sink writes to a local vector, so it is put back before the first ASSERT, which could
  // leave the test early.
  engine::Log::SetSink(previous);
  ASSERT_EQ(heard.size(), 1u);
  // The request that threw still used up id 1, so the surviving answer carries id 2.
  EXPECT_EQ(heard[0].id, 2u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("thrower"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("disk on fire"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace sdk::testing
