/*
 * Plays scripted finger events into Input and compares the touches each frame reports. Injected
 * events are queued, and Input::Update turns them into that frame's touches, so a script frame
 * sends its events, updates once and then reads. Input is static state shared by all tests, so
 * each one starts from Reset. Several scripts rely on an event being held over to a later frame
 * when one frame cannot show two phases of the same finger.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

namespace {

struct Ev {
  char kind;  // d(own), m(ove), u(p), c(ancel)
  int id;
  // A cancel carries no position, so this is left empty and unused for 'c'.
  Vec2 pos;
};
struct Expect {
  int id;
  TouchPhase phase;
  Vec2 pos;
  // Movement since the previous frame, or since the touch went down if that happened in this
  // frame.
  Vec2 delta;
};
struct Frame {
  std::vector<Ev> events;
  // Listed in the order GetTouch returns them, since they are compared index by index.
  std::vector<Expect> touches;
};
struct Case {
  std::string name;
  std::vector<Frame> frames;
};

void Send(const Ev& e) {
  switch (e.kind) {
    case 'd': Input::InjectTouchDown(e.id, e.pos); break;
    case 'm': Input::InjectTouchMove(e.id, e.pos); break;
    case 'u': Input::InjectTouchUp(e.id, e.pos); break;
    // Takes 'c' and any other letter as well, so a mistyped kind in a script acts as a cancel.
    default: Input::InjectTouchCancel(e.id); break;
  }
}

class InputScriptTest : public ::testing::TestWithParam<Case> {
 protected:
  // Reset before and after, so neither leftovers from another test nor a finger still down at a
  // script's end can leak.
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

TEST_P(InputScriptTest, FramesSeeTheExpectedFingers) {
  const Case& c = GetParam();
  for (size_t f = 0; f < c.frames.size(); ++f) {
    for (const Ev& e : c.frames[f].events) Send(e);
    Input::Update();
    const auto& want = c.frames[f].touches;
    // An assert, not an expect: with a different count the loop below would compare the wrong
    // touches or read past the last one.
    ASSERT_EQ(Input::TouchCount(), static_cast<int>(want.size())) << "frame " << f;
    for (size_t i = 0; i < want.size(); ++i) {
      Touch t = Input::GetTouch(static_cast<int>(i));
      SCOPED_TRACE("frame " + std::to_string(f) + " touch " + std::to_string(i));
      EXPECT_EQ(t.FingerId, want[i].id);
      EXPECT_EQ(t.Phase, want[i].phase);
      EXPECT_FLOAT_EQ(t.Position.x, want[i].pos.x);
      EXPECT_FLOAT_EQ(t.Position.y, want[i].pos.y);
      EXPECT_FLOAT_EQ(t.DeltaPosition.x, want[i].delta.x);
      EXPECT_FLOAT_EQ(t.DeltaPosition.y, want[i].delta.y);
    }
  }
}

using P = TouchPhase;
// In DragThenLift the two moves of one frame merge into one touch: from (10, 20) to (18, 24) the
// delta is (8, 4), and the position between is not seen. The lift at (18, 30) still reports its
// last (0, 6). In StrayEventsAreIgnored a press and move in one frame stay Began, with the moved
// position and a delta of (2, 0).
INSTANTIATE_TEST_SUITE_P(
    Scripts, InputScriptTest,
    ::testing::Values(
        Case{"DragThenLift",
             {{{{'d', 0, {10, 20}}}, {{0, P::Began, {10, 20}, {}}}},
              {{}, {{0, P::Stationary, {10, 20}, {}}}},
              {{{'m', 0, {15, 20}}, {'m', 0, {18, 24}}}, {{0, P::Moved, {18, 24}, {8, 4}}}},
              {{{'u', 0, {18, 30}}}, {{0, P::Ended, {18, 30}, {0, 6}}}},
              {{}, {}}}},
        // A tap inside one frame is still seen going down before it lifts.
        Case{"TapWithinOneFrame",
             {{{{'d', 3, {5, 5}}, {'u', 3, {5, 5}}}, {{3, P::Began, {5, 5}, {}}}},
              {{}, {{3, P::Ended, {5, 5}, {}}}},
              {{}, {}}}},
        // Down, up and down again in one frame: the second press waits for the lift.
        Case{"PressAgainAfterLift",
             {{{{'d', 1, {1, 1}}}, {{1, P::Began, {1, 1}, {}}}},
              {{{'u', 1, {1, 1}}, {'d', 1, {9, 9}}}, {{1, P::Ended, {1, 1}, {}}}},
              {{}, {{1, P::Began, {9, 9}, {}}}}}},
        Case{"TwoFingersKeepTheirOwnPhases",
             {{{{'d', 0, {0, 0}}, {'d', 1, {50, 50}}}, {{0, P::Began, {0, 0}, {}}, {1, P::Began, {50, 50}, {}}}},
              {{{'m', 1, {60, 40}}}, {{0, P::Stationary, {0, 0}, {}}, {1, P::Moved, {60, 40}, {10, -10}}}},
              {{{'c', 0, {}}}, {{0, P::Canceled, {0, 0}, {}}, {1, P::Stationary, {60, 40}, {}}}},
              {{}, {{1, P::Stationary, {60, 40}, {}}}}}},
        // Events of fingers that are not down change nothing.
        Case{"StrayEventsAreIgnored",
             {{{{'m', 7, {1, 1}}, {'u', 7, {1, 1}}, {'c', 8, {}}}, {}},
              {{{'d', 2, {4, 4}}, {'m', 2, {6, 4}}}, {{2, P::Began, {6, 4}, {2, 0}}}}}}),
    [](const auto& info) { return info.param.name; });

TEST(InputTest, OutOfRangeTouchIsCanceledWithNoFinger) {
  Input::Reset();
  // No finger is down after the reset, so index 0 is out of range as well.
  for (int index : {-1, 0, 5}) {
    Touch t = Input::GetTouch(index);
    EXPECT_EQ(t.FingerId, -1) << index;
    EXPECT_EQ(t.Phase, TouchPhase::Canceled) << index;
  }
}

TEST(InputTest, EventsWaitForTheNextUpdate) {
  Input::Reset();
  Input::InjectTap(0, {3, 4});
  // The tap is only queued so far.
  EXPECT_EQ(Input::TouchCount(), 0);
  Input::Update();
  EXPECT_EQ(Input::TouchCount(), 1);
  // Clears the finger so that it does not show up in the next test.
  Input::Reset();
}

}  // namespace
