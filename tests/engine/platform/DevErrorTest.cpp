/*
 * Checks that a development error reaches both the log and the installed handler in a development
 * build, and neither in a release build. The fixture collects the two channels in separate
 * vectors, and its tear-down removes both hooks, since the lambdas point into the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/DevError.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

class DevErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([this](eLogLevel level, std::string_view line) {
      if (level == eLogLevel::Error) logged.emplace_back(line);
    });
    DevError::SetHandler([this](std::string_view line) { handled.emplace_back(line); });
  }
  void TearDown() override {
    DevError::SetHandler(nullptr);
    Log::SetSink(nullptr);
    Application::ResetSettings();
  }
  std::vector<std::string> logged, handled;
};

TEST_F(DevErrorTest, OnlyADevelopmentBuildLogsAndCallsTheHandler) {
  struct Case {
    bool development;
    std::vector<std::string> expected;
  } cases[] = {{true, {"wrong name"}}, {false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.development ? "development" : "release");
    logged.clear();
    handled.clear();
    Application::SetDevelopmentBuild(c.development);
    DevError::Report("wrong name");
    EXPECT_EQ(logged, c.expected);
    EXPECT_EQ(handled, c.expected);
  }
}

TEST_F(DevErrorTest, AHandlerMayReplaceItselfWhileItRuns) {
  Application::SetDevelopmentBuild(true);
  int outer = 0;
  // The handler drops itself during its own call, so Report must keep the callable alive until it
  // returns. "first" raises outer to 1, and "second" finds no handler but is still logged.
  DevError::SetHandler([&](std::string_view) {
    ++outer;
    DevError::SetHandler(nullptr);
  });
  DevError::Report("first");
  DevError::Report("second");
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(logged, (std::vector<std::string>{"first", "second"})) << "the log line stays without a handler";
}

}  // namespace
