/*
 * Tests the clock, timers, coroutine routines and dispatcher, with frames stepped by hand. A frame
 * first moves the clock, then hands its scaled and unscaled times to the timers and routines, and
 * the unscaled time alone to the dispatcher. Timers and routines belong to a host component in a
 * scene, and the tests check how they end with it as well as in which frame the work runs. With
 * frames of 0.1 seconds, a wait of 0.25 ends in the third.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/time/Dispatcher.h"
#include "engine/time/Routines.h"
#include "engine/time/Time.h"
#include "engine/time/Timers.h"

using namespace engine;

namespace {

class Host : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Ping() { log->push_back("ping"); }
};

class TimeFixture : public ::testing::Test {
 public:
  void SetUp() override {
    scene.Load();
    node = scene.CreateNode("host");
    host = node->AddComponent<Host>();
    host->log = &log;
  }
  void Frame(double dt = 0.1) {
    time.BeginFrame(dt);
    timers.Tick(time.TimeSinceStart(), time.UnscaledTime(), time.FrameCount());
    routines.Resume(time.TimeSinceStart(), time.UnscaledTime(), time.FrameCount());
    dispatcher.Run(time.UnscaledTime());
    scene.EndFrame();
  }
  Time time;
  Timers timers;
  Routines routines;
  Dispatcher dispatcher;
  Scene scene;
  SceneNode* node = nullptr;
  Host* host = nullptr;
  std::vector<std::string> log;
};

TEST(TimeClock, ScaledDeltaIsCappedAndScaledUnscaledIsNot) {
  Time t;
  t.SetMaximumDeltaTime(1.0f / 3);
  t.BeginFrame(1.0);
  EXPECT_FLOAT_EQ(t.UnscaledDeltaTime(), 1.0f);
  EXPECT_FLOAT_EQ(t.DeltaTime(), 1.0f / 3);
  t.SetTimeScale(0.5f);
  // The scale is set before the frame begins: 0.1 * 0.5 = 0.05, well under the cap of 1/3.
  t.BeginFrame(0.1);
  EXPECT_FLOAT_EQ(t.DeltaTime(), 0.05f);
  t.SetInFixedStep(true);
  EXPECT_FLOAT_EQ(t.DeltaTime(), t.FixedDeltaTime()) << "inside a fixed step the frame time is the step";
}

TEST_F(TimeFixture, TimerWithZeroDelayRunsOnTheNextFrame) {
  TF_INVOKE(host, Ping, 0.0f);
  EXPECT_TRUE(log.empty());
  Frame();
  EXPECT_EQ(log.size(), 1u);
  Frame();
  EXPECT_EQ(log.size(), 1u) << "one-shot";
}

TEST_F(TimeFixture, TimerFiresAfterItsDelayAndCancelsByName) {
  TF_INVOKE(host, Ping, 0.25f);
  Frame();
  Frame();
  EXPECT_TRUE(log.empty());
  Frame();
  EXPECT_EQ(log.size(), 1u);
  TF_INVOKE(host, Ping, 0.1f);
  TF_INVOKE(host, Ping, 0.1f);
  // Cancels by host and name, so both calls go at once. They would have been due by the second of
  // the two frames below.
  EXPECT_EQ(TF_CANCEL_INVOKE(host, Ping), 2);
  Frame();
  Frame();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(TimeFixture, TimerKeepsRunningWhileHostInactiveAndDiesWithIt) {
  TF_INVOKE(host, Ping, 0.1f);
  // Timers go on while the node is inactive; routines, tested further down, are stopped by the
  // same call.
  node->SetActive(false);
  Frame();
  Frame();
  EXPECT_EQ(log.size(), 1u);
  TF_INVOKE(host, Ping, 0.1f);
  scene.Destroy(node);
  Frame();
  Frame();
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(timers.PendingCount(), 0u);
}

TEST_F(TimeFixture, EqualDueTimesFireInSchedulingOrderAndRepeatReArms) {
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) timers.Schedule(host, "t" + std::to_string(i), 0.1f, [&order, i] { order.push_back(i); });
  int repeats = 0;
  // The last argument is the repeat interval. Widened to double, 0.1f is slightly more than 0.1,
  // so a due time can fall just after a frame and slip to the next; hence at least 4 calls in 5
  // frames.
  timers.Schedule(host, "repeat", 0.1f, [&] { ++repeats; }, false, 0.1f);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_GE(repeats, 4);
}

// Slots of spent timers are reused and a firing callback is moved out for its call: what a
// callback does to the list (schedule into a freed slot, cancel itself, schedule its own name
// again) must keep each timer's own callback and the firing order.
TEST_F(TimeFixture, CallbacksThatRescheduleOrCancelKeepEachTimersOwnCall) {
  std::vector<std::string> fired;
  auto note = [&](std::string what) { return [&fired, what] { fired.push_back(what); }; };
  // A long name, past any short-string buffer, reused by the later schedules.
  timers.Schedule(host, "AVeryLongTimerNameThatNeedsTheHeap", 0.05f, note("long"));
  Frame();
  ASSERT_EQ(fired, (std::vector<std::string>{"long"}));
  // The test for size 1 inside "again" counts from here, so that it holds at that timer's first
  // call.
  fired.clear();

  int repeats = 0;
  timers.Schedule(host, "repeat", 0.05f, [&] {
    ++repeats;
    // Fills the slot the first call freed while this one is out for its call.
    if (repeats == 1) timers.Schedule(host, "AVeryLongTimerNameThatNeedsTheHeap", 0.05f, note("reused"));
    // Cancelled from inside its own call, the timer must not be armed again afterwards.
    if (repeats == 3) timers.Cancel(host, "repeat");
  }, false, 0.05f);
  timers.Schedule(host, "again", 0.05f, [&] {
    fired.push_back("again");
    if (fired.size() == 1) timers.Schedule(host, "again", 0.05f, note("again-2"));
  });
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(repeats, 3) << "a repeating timer keeps its call across reschedules and stops when it cancels itself";
  EXPECT_EQ(fired, (std::vector<std::string>{"again", "reused", "again-2"}));
  EXPECT_TRUE(timers.IsScheduled(host, "repeat") == false);
  EXPECT_EQ(timers.PendingCount(), 0u);
}

TEST_F(TimeFixture, UnscaledTimerIgnoresTimeScale) {
  // The scaled clock stands still, so s does not fall due; u reaches 0.15 on the unscaled clock in
  // the second frame.
  time.SetTimeScale(0);
  timers.Schedule(host, "u", 0.15f, [&] { log.push_back("u"); }, true);
  timers.Schedule(host, "s", 0.15f, [&] { log.push_back("s"); });
  Frame();
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"u"}));
}

// A coroutine that keeps a reference to log across its waits, so the log must outlive it.
Routine Steps(std::vector<std::string>& log, bool unscaled) {
  log.push_back("begin");
  if (unscaled)
    co_await WaitUnscaled(0.25);
  else
    co_await WaitSeconds(0.25);
  log.push_back("after-wait");
  co_await NextFrame();
  log.push_back("end");
}

TEST_F(TimeFixture, RoutineRunsToFirstWaitAtStartThenResumesByClock) {
  for (bool unscaled : {false, true}) {
    log.clear();
    // Start itself runs the body up to the first co_await. The wait of 0.25 ends in the third
    // frame and NextFrame in the fourth, on either clock.
    routines.Start(host, Steps(log, unscaled));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    Frame();
    Frame();
    EXPECT_EQ(log.size(), 1u);
    Frame();
    EXPECT_EQ(log.back(), "after-wait");
    Frame();
    EXPECT_EQ(log.back(), "end");
    EXPECT_EQ(routines.RunningCount(), 0u);
  }
}

// Has no end of its own, so it has to be stopped through its host or its handle. The count goes up
// once at the start and once per resume.
Routine ZeroWaits(int& count) {
  for (;;) {
    ++count;
    co_await WaitSeconds(0);
  }
}

TEST_F(TimeFixture, ZeroWaitStillYieldsOneFrame) {
  int count = 0;
  // Counts 1 here and 1 in each of the two frames. If a zero wait did not yield, this call would
  // not return.
  routines.Start(host, ZeroWaits(count));
  Frame();
  Frame();
  EXPECT_EQ(count, 3);
}

TEST_F(TimeFixture, RoutineStopsWithItsHostAndByHandle) {
  struct Case {
    const char* name;
    std::function<void(TimeFixture&, RoutineHandle&)> stop;
  } cases[] = {
      {"deactivate", [](TimeFixture& f, RoutineHandle&) { f.node->SetActive(false); }},
      {"destroy", [](TimeFixture& f, RoutineHandle&) { f.scene.Destroy(f.node); }},
      {"handle", [](TimeFixture& f, RoutineHandle& h) { f.routines.Stop(h); }},
  };
  for (auto& c : cases) {
    node = scene.CreateNode(c.name);
    host = node->AddComponent<Host>();
    // The routine writes to this local through a reference, so it has to be stopped before the
    // pass ends.
    int count = 0;
    RoutineHandle h = routines.Start(host, ZeroWaits(count));
    Frame();
    EXPECT_EQ(count, 2) << c.name;
    c.stop(*this, h);
    // A routine stopped by deactivation must stay stopped when the node comes back. The destroyed
    // node can't be used any more, hence the check.
    if (IsAlive(node)) node->SetActive(true);
    Frame();
    Frame();
    EXPECT_EQ(count, 2) << c.name << ": the routine must not come back";
    EXPECT_EQ(routines.RunningCount(), 0u) << c.name;
  }
}

TEST_F(TimeFixture, DispatcherRunsQueuedActionsNextFrameFromAnyThread) {
  std::atomic<int> ran{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // 4 * 250 = 1000 actions, none of them run by the thread that queues it; they wait for the
      // Run in Frame.
      for (int i = 0; i < 250; ++i) dispatcher.Enqueue([&] { ran.fetch_add(1); });
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(ran.load(), 0);
  Frame();
  EXPECT_EQ(ran.load(), 1000);
}

TEST_F(TimeFixture, DispatcherDelayedActionRunsAfterItsDelayAndAfterPlainOnes) {
  std::vector<std::string> order;
  // Queued first but seen at 0.02, so due at 0.07: the frames at 0.04 and 0.06 pass it by and the
  // one at 0.08 runs it.
  dispatcher.Enqueue([&] { order.push_back("close"); }, 0.05);
  dispatcher.Enqueue([&] { order.push_back("reward"); });
  dispatcher.Enqueue([&] {
    order.push_back("outer");
    // Enqueued from inside Run, this is left for the next Run even with no delay, so an action
    // that queues more work can't keep a frame from ending.
    dispatcher.Enqueue([&] { order.push_back("queued-while-running"); });
  });
  Frame(0.02);
  EXPECT_EQ(order, (std::vector<std::string>{"reward", "outer"}));
  Frame(0.02);
  EXPECT_EQ(order.back(), "queued-while-running");
  Frame(0.02);
  Frame(0.02);
  EXPECT_EQ(order.back(), "close");
}

}  // namespace
