// Log: the engine's text output.
// Rules:
//  - Info and Warning print only while Enabled() (the game switches logging off at start-up).
//  - Error always prints, to stderr.
//  - Trace is a separate channel, off by default, printed to stdout (the app's --trace lines);
//    the Enabled() switch does not affect it.
//  - A sink replaces the default output (stdout / stderr), e.g. to capture lines in tests.
// Any thread: lines are written whole and in order.
#pragma once
#include <functional>
#include <string_view>

namespace engine {

enum class eLogLevel { Info, Warning, Error, Trace };

class Log {
 public:
  using Sink = std::function<void(eLogLevel level, std::string_view line)>;

  static void SetEnabled(bool enabled);
  static bool Enabled();
  static void SetTraceEnabled(bool enabled);
  static bool TraceEnabled();

  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Trace(std::string_view line);

  // An empty sink restores the default output. Returns the sink that was set before.
  static Sink SetSink(Sink sink);

 private:
  static void write(eLogLevel level, std::string_view line);
};

}  // namespace engine
