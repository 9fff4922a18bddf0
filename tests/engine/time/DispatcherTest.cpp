/*
 * Tests a queue of delayed and gated actions on a clock that the test steps itself. A Run takes in
 * what was enqueued before it, counts delays from its own time, and runs what is due, by due time
 * and then by enqueue order. A gated action also needs its gate opened: if it falls due first, Run
 * waits for the gate, up to a limit, and the actions behind it keep their place. Second threads
 * open or drop gates and read the count while this goes on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/time/Dispatcher.h"

using namespace engine;

namespace {

// A dispatcher on a stepped clock, as the frame loop drives it.
class DispatcherFixture : public ::testing::Test {
 public:
  void Frame(double dt) {
    now += dt;
    dispatcher.Run(now);
  }
  std::function<void()> Note(std::string label) {
    return [this, label] { order.push_back(label); };
  }
  Dispatcher dispatcher;
  double now = 0;
  std::vector<std::string> order;
};

struct Queued {
  int beforeFrame;  // queued just before this frame (1 = the first)
  double delay;
  const char* label;
};

TEST_F(DispatcherFixture, ActionsDueInOneFrameRunInTheOrderTheyFellDueThenInEnqueueOrder) {
  struct Case {
    const char* name;
    double dt;
    std::vector<Queued> queued;
    int frames;
    std::vector<std::string> expected;
  };
  // In the second case late is seen at 0.25 and due at 0.70, early is seen at 0.5 and due at
  // 0.625; both wait for the frame at 0.75. In the third, first (0.25 + 0.5) and second (0.5 +
  // 0.25) are due at exactly 0.75, as quarters have no rounding error in binary.
  const Case cases[] = {
      {"due times within one long frame",
       1.0,
       {{1, 0.75, "x"}, {1, 0.25, "y"}, {1, 0.5, "z"}, {1, 0.25, "w"}},
       2,
       {"y", "w", "z", "x"}},
      {"a later item that falls due earlier runs first, though seen a frame later",
       0.25,
       {{1, 0.45, "late"}, {2, 0.125, "early"}},
       3,
       {"early", "late"}},
      {"equal due times seen in different frames keep enqueue order",
       0.25,
       {{1, 0.5, "first"}, {2, 0.25, "second"}, {2, 0.0, "now"}},
       3,
       {"now", "first", "second"}},
  };
  for (const Case& c : cases) {
    Dispatcher d;
    std::vector<std::string> got;
    double t = 0;
    for (int f = 1; f <= c.frames; ++f) {
      for (const Queued& q : c.queued)
        if (q.beforeFrame == f) d.Enqueue([&got, label = std::string(q.label)] { got.push_back(label); }, q.delay);
      t += c.dt;
      d.Run(t);
    }
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(d.PendingCount(), 0u) << c.name;
  }
}

TEST_F(DispatcherFixture, PendingCountIsIncomingPlusWaitingAndLeavesOutTheActionRunning) {
  dispatcher.Enqueue(Note("plain"));
  dispatcher.Enqueue(Note("later"), 1.0);
  DispatchGate gate = dispatcher.EnqueueGated(Note("gated"), 0.5);
  // No real count here reaches 99, so the check also fails if the action never ran.
  size_t seenInside = 99;
  dispatcher.Enqueue([&] { seenInside = dispatcher.PendingCount(); });
  EXPECT_EQ(dispatcher.PendingCount(), 4u) << "all incoming";
  Frame(0.25);
  EXPECT_EQ(seenInside, 2u) << "the two still waiting; neither itself nor the plain one that already ran";
  EXPECT_EQ(dispatcher.PendingCount(), 2u);
  // gated was seen at 0.25, so it is due at 0.75, in the next frame, and later at 1.25, in the one
  // after.
  gate.Open();
  Frame(0.5);
  EXPECT_EQ(dispatcher.PendingCount(), 1u);
  Frame(0.5);
  EXPECT_EQ(dispatcher.PendingCount(), 0u);
  EXPECT_EQ(order, (std::vector<std::string>{"plain", "gated", "later"}));
}

TEST_F(DispatcherFixture, PendingCountCanBeReadFromAnyThreadWhileTheMainThreadRuns) {
  std::atomic<bool> done{false};
  std::atomic<size_t> queued{0}, ran{0}, overCounted{0};
  std::thread reader([&] {
    while (!done.load()) {
      // Read in this order, the count can never exceed what was queued minus what ran.
      const size_t r = ran.load(), n = dispatcher.PendingCount(), q = queued.load();
      if (n > q - r) overCounted.fetch_add(1);
    }
  });
  for (int frame = 0; frame < 200; ++frame) {
    for (int i = 0; i < 5; ++i) {
      // Raised before the Enqueue, so the count can't run ahead of queued. The reader takes ran
      // first and queued last; changes in between can only make q - r larger, never too small.
      queued.fetch_add(1);
      dispatcher.Enqueue([&] { ran.fetch_add(1); }, 0.01 * i);
    }
    Frame(0.01);
  }
  // The longest delay is 0.04, so these 0.1 seconds of frames let the last actions run: 200 * 5 =
  // 1000 in all.
  for (int i = 0; i < 10; ++i) Frame(0.01);
  done = true;
  reader.join();
  EXPECT_EQ(overCounted.load(), 0u);
  EXPECT_EQ(ran.load(), 1000u);
  EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

TEST_F(DispatcherFixture, AGatedActionKeepsItsPlaceAndItsFrameWhenItsGateOpensLate) {
  DispatchGate gate = dispatcher.EnqueueGated(Note("gated"), 0.5);
  dispatcher.Enqueue(Note("after"), 0.5);
  // The thread holds a copy of the gate, and it sleeps in real time while the frames step a
  // made-up clock. Whether it opens before or during the third Run, the order is the same.
  std::thread worker([gate] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    gate.Open();
  });
  Frame(0.25);  // seen: due at 0.75
  Frame(0.25);
  EXPECT_TRUE(order.empty());
  Frame(0.25);  // due now: waits for the worker instead of slipping a frame
  worker.join();
  EXPECT_EQ(order, (std::vector<std::string>{"gated", "after"}));
}

TEST_F(DispatcherFixture, AGateDroppedUnopenedGivesItsActionUpWithoutHoldingTheQueue) {
  struct Case {
    const char* name;
    bool dropBeforeDue;
  };
  for (const Case c : {Case{"dropped while waiting", true}, Case{"dropped while Run waits for it", false}}) {
    Dispatcher d;
    std::vector<std::string> got;
    // Held by pointer so that the test can end the gate's life at a chosen moment; ending it
    // without Open is what gives the action up.
    auto gate = std::make_unique<DispatchGate>(d.EnqueueGated([&] { got.push_back("gated"); }));
    d.Enqueue([&] { got.push_back("plain"); });
    std::thread dropper;
    if (c.dropBeforeDue) {
      gate.reset();
    } else {
      dropper = std::thread([g = std::move(gate)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        g.reset();
      });
    }
    d.Run(0.1);
    if (dropper.joinable()) dropper.join();
    EXPECT_EQ(got, (std::vector<std::string>{"plain"})) << c.name;
    EXPECT_EQ(d.PendingCount(), 0u) << c.name;
  }
}

TEST_F(DispatcherFixture, AGateThatNeverOpensIsDroppedAfterTheWaitLimitWithAnErrorLine) {
  std::vector<std::string> lines;
  Log::Sink previous = Log::SetSink([&](eLogLevel level, std::string_view line) {
    if (level == eLogLevel::Error) lines.emplace_back(line);
  });
  dispatcher.SetGateWaitLimit(0.02);
  // Has to stay in scope: a discarded gate would count as dropped, and the wait limit would not
  // come into play.
  DispatchGate held = dispatcher.EnqueueGated(Note("never"));
  dispatcher.Enqueue(Note("next"));
  Frame(0.1);
  // Restored before the checks, since the sink writes to the local lines and ASSERT_EQ leaves the
  // test early when it fails.
  Log::SetSink(previous);
  EXPECT_EQ(order, (std::vector<std::string>{"next"}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("dispatcher"), std::string::npos) << lines[0];
  held.Open();  // too late: nothing runs
  Frame(0.1);
  EXPECT_EQ(order.size(), 1u);
}

TEST(DispatchGate, OpeningOrDroppingAGateAfterItsDispatcherIsGoneIsHarmless) {
  DispatchGate opened, dropped;
  {
    Dispatcher d;
    opened = d.EnqueueGated([] { FAIL() << "never runs"; });
    dropped = d.EnqueueGated([] { FAIL() << "never runs"; });
  }
  opened.Open();
  // Assigning an empty gate lets go of the held one, whose dispatcher is already destroyed.
  dropped = DispatchGate();
  DispatchGate empty;
  empty.Open();
  EXPECT_FALSE(empty);
}

}  // namespace
