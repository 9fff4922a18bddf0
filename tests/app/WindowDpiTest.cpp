// A window whose platform cannot tell its dots per inch still gets a joystick a thumb can use:
// the ring (two radii of the tuned joystick across) stays well inside the window's width.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/Windowed.h"

namespace {

constexpr float kTunedRadiusInches = 0.45f;  // data/GameConfig.json, Input.Joystick.Radius

TEST(WindowDpiTest, WithoutAReportedDpiTheRingFitsTheWindowAndAPhoneScreenKeepsTheDefault) {
  struct Case {
    int width, height;
  } cases[] = {{540, 960}, {443, 960}, {720, 960}, {1280, 720}, {1080, 1920}, {200, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const float ring = 2 * kTunedRadiusInches * tilefall::AssumedWindowDpi(c.width, c.height);
    EXPECT_LT(ring, 0.35f * static_cast<float>(std::min(c.width, c.height)));
    EXPECT_GT(ring, 0.15f * static_cast<float>(std::min(c.width, c.height))) << "still a thumb's sweep";
  }
  EXPECT_FLOAT_EQ(tilefall::AssumedWindowDpi(1080, 1920), 320);
}

}  // namespace
