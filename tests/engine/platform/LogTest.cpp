/*
 * Checks which log channels print under which switches, what a sink receives and where lines go
 * when no sink is set. Captured lines run from the Log call through the sink into `lines`; the
 * last test removes the sink and reads the process streams instead. The switches are global, so
 * the fixture turns the log on and trace off again after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"

using namespace engine;

namespace {

class LogCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([this](eLogLevel level, std::string_view line) { lines.push_back({level, std::string(line)}); });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    Log::SetEnabled(true);
    Log::SetTraceEnabled(false);
  }
  struct Line {
    eLogLevel level;
    std::string text;
  };
  std::vector<Line> lines;
};

TEST_F(LogCapture, SwitchesGateEachChannel) {
  struct Case {
    bool enabled, trace;
    bool info, warning, error, traced;
  };
  const Case cases[] = {
      {true, false, true, true, true, false},
      {false, false, false, false, true, false},  // errors print even with the log off
      {false, true, false, false, true, true},    // trace is its own switch
      {true, true, true, true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("enabled=") + (k.enabled ? "1" : "0") + " trace=" + (k.trace ? "1" : "0"));
    lines.clear();
    Log::SetEnabled(k.enabled);
    Log::SetTraceEnabled(k.trace);
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    Log::Trace("t");
    std::string got;
    for (const Line& l : lines) got += l.text;
    // The expected text joins the letters in call order, so {false, true} must give "et": info and
    // warning are dropped, error and trace pass.
    std::string want = std::string(k.info ? "i" : "") + (k.warning ? "w" : "") + (k.error ? "e" : "") + (k.traced ? "t" : "");
    EXPECT_EQ(got, want);
  }
}

TEST_F(LogCapture, TraceIsOffByDefaultAndLevelsReachTheSink) {
  EXPECT_FALSE(Log::TraceEnabled());
  Log::Error("boom");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, eLogLevel::Error);
  EXPECT_EQ(lines[0].text, "boom");
}

TEST_F(LogCapture, ASinkMayReplaceItselfWhileRunning) {
  std::vector<std::string> second;
  // The outer sink still uses its captured `second` after it has been replaced, so Log must keep
  // the running callable alive through the call. "a" goes to the outer sink and "b" to the inner
  // one.
  Log::SetSink([&](eLogLevel, std::string_view line) {
    Log::SetSink([&](eLogLevel, std::string_view l) { second.emplace_back(l); });
    second.emplace_back("first saw " + std::string(line));
  });
  Log::Error("a");
  Log::Error("b");
  EXPECT_EQ(second, (std::vector<std::string>{"first saw a", "b"}));
}

TEST(LogDefaultOutput, ErrorsGoToStderrAndTraceToStdout) {
  Log::SetSink(nullptr);
  Log::SetTraceEnabled(true);
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  Log::Error("an error");
  Log::Trace("frame 1");
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  Log::SetTraceEnabled(false);
  EXPECT_EQ(err, "an error\n");
  EXPECT_EQ(out, "frame 1\n");
}

}  // namespace
