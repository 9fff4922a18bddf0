/*
 * Filters lines by two atomic switches, then passes them to write, which sends each to the sink or
 * to a standard stream. Error skips the switches. One mutex covers both writing and replacing the
 * sink, and it stays held while a sink runs, so lines from other threads wait for it.
 */
#include "engine/platform/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

std::atomic<bool> s_Enabled{true};
std::atomic<bool> s_TraceEnabled{false};

// Recursive: a sink that logs (or a line logged while another thread writes) must not deadlock.
std::recursive_mutex& SinkMutex() {
  // Built on first use, so logging from another file's static initialiser works.
  static std::recursive_mutex s_Mutex;
  return s_Mutex;
}

Log::Sink& CurrentSink() {
  static Log::Sink s_Sink;
  return s_Sink;
}

}  // namespace

void Log::SetEnabled(bool enabled) { s_Enabled.store(enabled); }
bool Log::Enabled() { return s_Enabled.load(); }
void Log::SetTraceEnabled(bool enabled) { s_TraceEnabled.store(enabled); }
bool Log::TraceEnabled() { return s_TraceEnabled.load(); }

void Log::Info(std::string_view line) {
  if (Enabled()) write(eLogLevel::Info, line);
}

void Log::Warning(std::string_view line) {
  if (Enabled()) write(eLogLevel::Warning, line);
}

void Log::Error(std::string_view line) { write(eLogLevel::Error, line); }

void Log::Trace(std::string_view line) {
  if (TraceEnabled()) write(eLogLevel::Trace, line);
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::write(eLogLevel level, std::string_view line) {
  std::lock_guard lock(SinkMutex());
  // A copy: the sink may replace itself while it runs.
  if (Sink sink = CurrentSink()) {
    sink(level, line);
    return;
  }
  std::FILE* out = level == eLogLevel::Trace ? stdout : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  // stdout may be buffered, so a trace line is pushed out at once.
  if (level == eLogLevel::Trace) std::fflush(out);
}

}  // namespace engine
