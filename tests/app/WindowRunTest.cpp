// The real program in a window on SDL's offscreen driver, through to its exit. In the sanitizer
// build the leak checker runs at that exit with the GL driver's suppressions only, so a leak of
// ours anywhere on the window's path fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ProgramRunner.h"

namespace {

using tilefall::testing::RunResult;
using tilefall::testing::Tilefall;

class WindowRunTest : public tilefall::testing::ScratchDirTest {
 protected:
  WindowRunTest() : ScratchDirTest("tilefall-window") {}
};

TEST_F(WindowRunTest, AScreenshotRunDrawsAndExitsClean) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::filesystem::path shot = dir / "shot.png";
  RunResult r =
      Tilefall("--frames 30 --screenshot \"" + shot.string() + "\" --prefs \"" + (dir / "prefs.db").string() + "\"");
  // Exit code 2 with one line of its own: this machine has no offscreen GL (a sanitizer's
  // report never exits with 2).
  if (r.exitCode == 2 && r.out.find("Sanitizer") == std::string::npos) GTEST_SKIP() << r.out;
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
  std::ifstream png(shot, std::ios::binary);
  char signature[8] = {};
  png.read(signature, sizeof signature);
  EXPECT_EQ(std::string(signature, sizeof signature), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
