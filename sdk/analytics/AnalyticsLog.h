// The analytics stand-ins' common record: every call a stand-in takes becomes one JSON line,
//   {"frame":N,"service":"...","call":"...","name":"...","params":{...}}
// with "rejected":"<reason>" added after "params" when an event breaks its service's limits.
// Rules:
//  - Events (calls that send something to a service) are checked against the limits of their
//    service (data/sdk/Analytics.json); other calls (start-up, settings) are only recorded.
//  - A rejected event is still written, with its reason; in a development build it is also an
//    engine::DevError line.
//  - Text that is not valid UTF-8 is written with U+FFFD in place of each bad sequence; nothing
//    throws. Lengths count code points, a bad byte as one.
//  - Lines are kept in memory (the last MemoryLines of them) and, when a file is open, handed to
//    a writer thread that appends them to the file. At each start an existing file is moved to
//    "<file>.1" (replacing it), and so is the file when the next line would take it past
//    RotateBytes: the current file and one old one are kept.
//  - Flush waits until every line recorded so far is in the file; the destructor flushes, then
//    joins the writer. A file that cannot be opened or written is one error line, and the log
//    goes on in memory only.
//  - Recording a line allocates nothing once the buffers are warm (the memory ring full once,
//    the writer's two buffers as large as one burst of lines).
// Record, Lines, Flush: main thread. The writer thread touches only the file and its buffer.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/Reflect.h"

namespace sdk::analytics {

// What one service accepts; an event over any of these is rejected.
struct ServiceLimits {
  int MaxNameLength = 40;
  bool NameStartsWithLetter = true;
  int MaxParameters = 25;
  int MaxParameterNameLength = 40;
  int MaxParameterValueLength = 100;
  TF_FIELDS(MaxNameLength, NameStartsWithLetter, MaxParameters, MaxParameterNameLength, MaxParameterValueLength)
  TF_RANGES(TF_RANGE(MaxNameLength, 1, 1000), TF_RANGE(MaxParameters, 0, 1000),
            TF_RANGE(MaxParameterNameLength, 1, 1000), TF_RANGE(MaxParameterValueLength, 1, 100000))
};

// data/sdk/Analytics.json: per service, by the name the log writes.
struct AnalyticsLimits {
  static constexpr std::string_view kAssetFile = "sdk/Analytics.json";
  ServiceLimits GameEvents;
  ServiceLimits Attribution;
  ServiceLimits EventMetrics;
  ServiceLimits Social;
  TF_FIELDS(GameEvents, Attribution, EventMetrics, Social)
};

// The services' names as the log writes them.
namespace service {
inline constexpr std::string_view kGameEvents = "game-events";
inline constexpr std::string_view kAttribution = "attribution";
inline constexpr std::string_view kEventMetrics = "event-metrics";
inline constexpr std::string_view kSocial = "social";
}  // namespace service

// One parameter; the texts are only read during the call that takes it.
struct Param {
  enum class eKind { String, Integer, Double, Bool };
  std::string_view Key;
  eKind Kind = eKind::String;
  std::string_view Text;
  int64_t Integer = 0;
  double Double = 0;
  bool Bool = false;

  static Param Str(std::string_view key, std::string_view value) { return {key, eKind::String, value, 0, 0, false}; }
  static Param Int(std::string_view key, int64_t value) { return {key, eKind::Integer, {}, value, 0, false}; }
  static Param Real(std::string_view key, double value) { return {key, eKind::Double, {}, 0, value, false}; }
  static Param Flag(std::string_view key, bool value) { return {key, eKind::Bool, {}, 0, 0, value}; }
};

// What the rest of a run hears about one recorded event (the trace).
struct EventNote {
  std::string_view Service;
  std::string_view Call;
  std::string_view Name;
  std::string_view Rejected;  // empty when accepted
};

// Why an event breaks `limits`, or empty when it does not. Fills `reason` (cleared first).
void CheckEvent(const ServiceLimits& limits, std::string_view name, std::span<const Param> params, std::string& reason);
// Appends `text` as a JSON string (quotes included), invalid UTF-8 replaced.
void AppendJsonString(std::string& out, std::string_view text);
// Code points in `text`, each byte of a bad sequence counted as one.
size_t CodePoints(std::string_view text);

class AnalyticsLog {
 public:
  struct Options {
    std::filesystem::path File;       // empty: memory only
    uint64_t RotateBytes = 5u << 20;  // the file's cap before it is moved aside
    size_t MemoryLines = 8192;        // lines kept in memory (the newest)
  };

  AnalyticsLog(const AnalyticsLimits& limits, Options options);
  ~AnalyticsLog();
  AnalyticsLog(const AnalyticsLog&) = delete;
  AnalyticsLog& operator=(const AnalyticsLog&) = delete;

  // The log the stand-ins write to, if the app made one.
  static AnalyticsLog* Default();
  static void SetDefault(AnalyticsLog* log);

  // Records one call; `isEvent` checks it against the service's limits. Returns the rejection
  // reason (empty when accepted or not an event); the view lives until the next Record.
  std::string_view Record(std::string_view serviceName, std::string_view call, std::string_view name,
                          std::span<const Param> params, bool isEvent);

  // The kept lines, oldest first (no newline).
  std::vector<std::string> Lines() const;
  size_t LineCount() const { return m_Total; }  // every line recorded, kept or not
  // Blocks until the writer has put every line recorded so far in the file.
  void Flush();
  // False when there is no file (none asked for, or it could not be opened or written).
  bool Writing() const;
  // Why the file is not written, if it was asked for and failed (the same text as the error line).
  std::string FileFault() const;
  const std::filesystem::path& File() const { return m_Options.File; }

  // Called on the main thread for every event recorded (not for other calls).
  std::function<void(const EventNote&)> OnEvent;

 private:
  const ServiceLimits* limitsOf(std::string_view serviceName) const;
  void writerLoop();
  bool openFile(bool rotateExisting);  // writer side, or before the writer starts
  void fail(const std::string& reason);

  AnalyticsLimits m_Limits;
  Options m_Options;
  std::filesystem::path m_OldFile;  // "<file>.1"
  std::string m_Line, m_Reason;
  std::vector<std::string> m_Ring;
  size_t m_Next = 0;
  size_t m_Total = 0;

  mutable std::mutex m_Mutex;
  std::condition_variable m_Wake, m_Done;
  std::string m_Pending;                 // guarded: lines waiting for the writer
  uint64_t m_Queued = 0, m_Written = 0;  // guarded: bursts handed over and bursts written
  bool m_Stop = false;                   // guarded
  bool m_Failed = false;                 // guarded
  std::string m_Fault;                   // guarded
  std::FILE* m_File = nullptr;           // writer's
  uint64_t m_FileBytes = 0;              // writer's
  std::string m_Writing;                 // writer's
  std::thread m_Writer;
};

}  // namespace sdk::analytics
