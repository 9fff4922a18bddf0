#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Input.h"

using engine::Input;

namespace {

// One frame: key events sent before Update ('+' down, '-' up, '*' all up), then the keys held.
struct Frame {
  std::string events;  // pairs: sign then key
  std::string held;    // sorted
};
struct Case {
  std::string name;
  std::vector<Frame> frames;
};

class HeldKeysTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

std::string Held() {
  std::string out(Input::KeysHeld().begin(), Input::KeysHeld().end());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_P(HeldKeysTest, FramesHoldTheExpectedKeys) {
  const Case& c = GetParam();
  for (size_t f = 0; f < c.frames.size(); ++f) {
    const std::string& ev = c.frames[f].events;
    for (size_t i = 0; i < ev.size(); ++i) {
      if (ev[i] == '*') {
        Input::InjectAllKeysUp();
        continue;
      }
      const char key = ev[++i];
      if (ev[i - 1] == '+') Input::InjectKeyDown(key);
      else Input::InjectKeyUp(key);
    }
    Input::Update();
    EXPECT_EQ(Held(), c.frames[f].held) << "frame " << f;
    for (char k : c.frames[f].held) EXPECT_TRUE(Input::GetKey(k)) << "frame " << f << " key " << k;
  }
}

const char R = Input::kKeyRight, L = Input::kKeyLeft;

INSTANTIATE_TEST_SUITE_P(
    Scripts, HeldKeysTest,
    ::testing::Values(
        Case{"HeldUntilReleased", {{"+a", "a"}, {"", "a"}, {"-a", ""}, {"", ""}}},
        Case{"UpperCaseFoldsToLower", {{"+W", "w"}, {"-w", ""}}},
        Case{"ArrowsAreKeysToo", {{std::string("+") + R + "+" + L, std::string() + L + R}, {std::string("-") + R, {L}}}},
        // A press and release inside one frame is still held for one frame.
        Case{"TapWithinOneFrame", {{"+d-d", "d"}, {"", ""}, {"", ""}}},
        // Released and pressed again inside one frame: one frame without it, then held again.
        Case{"ReleaseAndPressAgain", {{"+s", "s"}, {"-s+s", ""}, {"", "s"}}},
        Case{"SecondDownChangesNothing", {{"+a+a", "a"}, {"-a", ""}}},
        Case{"StrayUpsAndOtherKeysAreIgnored", {{"-q+ +!+\x1b", ""}, {"+1", "1"}}},
        // Focus lost: every key goes, including one still waiting to be seen.
        Case{"AllUp", {{"+a+d", "ad"}, {"+w*", "w"}, {"", ""}}}),
    [](const auto& info) { return info.param.name; });

TEST(HeldKeys, HeldKeysAreNotPressesAndPressesAreNotHeld) {
  Input::Reset();
  Input::InjectKeyDown('s');
  Input::InjectKey('c');
  Input::Update();
  EXPECT_TRUE(Input::GetKey('s'));
  EXPECT_FALSE(Input::GetKeyDown('s'));
  EXPECT_TRUE(Input::GetKeyDown('c'));
  EXPECT_FALSE(Input::GetKey('c'));
  EXPECT_FALSE(Input::GetKey(0));
  Input::Reset();
  EXPECT_FALSE(Input::GetKey('s'));
}

}  // namespace
