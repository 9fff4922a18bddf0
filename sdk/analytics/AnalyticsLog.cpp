/*
 * Writes each analytics call as one JSON line, keeps the latest lines in a memory ring and streams
 * them to a file that is moved aside at a size cap. Record checks an event against its service's
 * limits, builds the line, stores it in the ring and appends it to m_Pending; the writer thread
 * swaps that buffer with m_Writing and does the disk work without holding the lock. m_Queued and
 * m_Written count lines on the two sides, which is how Flush knows when to return. The ring,
 * m_Line and m_Reason have no lock, so Record and Lines belong on one thread.
 */
#include "sdk/analytics/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/platform/Application.h"
#include "engine/platform/DevError.h"
#include "engine/platform/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/time/Time.h"

namespace sdk::analytics {
namespace {

// Not owned; the destructor clears it when the log being destroyed is the default.
AnalyticsLog* s_Default = nullptr;

// Each of the writer's two buffers: room for thousands of lines, so a writer held up (a file
// being moved aside, a slow disk) costs the main thread no allocation.
constexpr size_t kBufferBytes = 1u << 20;

// The length of the valid UTF-8 sequence at text[i], or 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF included).
size_t SequenceLength(std::string_view text, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  // The lead byte sets the length and narrows the range of the second byte, which is where the
  // invalid forms show: E0 80 80 is overlong and fails because E0 needs at least A0, while ED A0
  // 80 is a surrogate and fails because ED allows at most 9F.
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF)
    n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before the continuation bytes are read, since a sequence cut off by the end of the
  // text would be read past its end.
  if (i + n > text.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

template <class T>
void AppendNumber(std::string& out, T value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc{}) return;
  out.append(buf, end);
}

void AppendValue(std::string& out, const Param& p) {
  switch (p.Kind) {
    case Param::eKind::String: AppendJsonString(out, p.Text); break;
    case Param::eKind::Integer: AppendNumber(out, p.Integer); break;
    case Param::eKind::Double:
      // JSON has no form for NaN or infinity, so these become null and the line still parses.
      if (std::isfinite(p.Double))
        AppendNumber(out, p.Double);
      else
        out += "null";
      break;
    case Param::eKind::Bool: out += p.Bool ? "true" : "false"; break;
  }
}

// The length a value has as text.
size_t ValueLength(const Param& p) {
  char buf[32];
  switch (p.Kind) {
    case Param::eKind::String: return CodePoints(p.Text);
    case Param::eKind::Integer: return static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, p.Integer).ptr - buf);
    case Param::eKind::Double: return static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, p.Double).ptr - buf);
    case Param::eKind::Bool: return p.Bool ? 4 : 5;
  }
  return 0;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void AppendReason(std::string& out, std::string_view what, std::string_view key, size_t limit) {
  out += what;
  if (!key.empty()) {
    out += " \"";
    // Only the key's first characters: a reason stays short whatever it names.
    out.append(key.substr(0, 40));
    out += '"';
  }
  out += " longer than ";
  AppendNumber(out, limit);
}

}  // namespace

// A bad byte counts as one, matching the single U+FFFD that AppendJsonString writes for it.
size_t CodePoints(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    const size_t n = SequenceLength(text, i);
    i += n ? n : 1;
  }
  return count;
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceLength(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for each bad byte
      ++i;
      continue;
    }
    const char c = text[i];
    if (n > 1) {
      out.append(text.substr(i, n));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
      }
    } else {
      out += c;
    }
    i += n;
  }
  out += '"';
}

// Leaves the first breach found in `reason`, or an empty string when the event passes. The
// empty-name test must stay first, because name.front() needs at least one character.
void CheckEvent(const ServiceLimits& limits, std::string_view name, std::span<const Param> params,
                std::string& reason) {
  reason.clear();
  if (name.empty()) {
    reason = "empty name";
    return;
  }
  if (limits.NameStartsWithLetter && !IsLetter(name.front())) {
    reason = "name does not start with a letter";
    return;
  }
  if (CodePoints(name) > static_cast<size_t>(limits.MaxNameLength)) {
    AppendReason(reason, "name", {}, static_cast<size_t>(limits.MaxNameLength));
    return;
  }
  if (params.size() > static_cast<size_t>(limits.MaxParameters)) {
    reason = "more than ";
    AppendNumber(reason, limits.MaxParameters);
    reason += " parameters";
    return;
  }
  for (const Param& p : params) {
    if (p.Key.empty()) {
      reason = "empty parameter name";
      return;
    }
    if (CodePoints(p.Key) > static_cast<size_t>(limits.MaxParameterNameLength)) {
      AppendReason(reason, "parameter name", p.Key, static_cast<size_t>(limits.MaxParameterNameLength));
      return;
    }
    if (ValueLength(p) > static_cast<size_t>(limits.MaxParameterValueLength)) {
      AppendReason(reason, "value of", p.Key, static_cast<size_t>(limits.MaxParameterValueLength));
      return;
    }
  }
}

AnalyticsLog* AnalyticsLog::Default() { return s_Default; }
void AnalyticsLog::SetDefault(AnalyticsLog* log) { s_Default = log; }

AnalyticsLog::AnalyticsLog(const AnalyticsLimits& limits, Options options)
    : m_Limits(limits), m_Options(std::move(options)) {
  // Record takes m_Next modulo this value, so zero would divide by zero.
  if (m_Options.MemoryLines == 0) m_Options.MemoryLines = 1;
  m_Line.reserve(1024);
  m_Reason.reserve(128);
  m_Pending.reserve(kBufferBytes);
  m_Writing.reserve(kBufferBytes);
  m_Ring.reserve(m_Options.MemoryLines);
  if (m_Options.File.empty()) return;
  m_OldFile = m_Options.File;
  m_OldFile += ".1";
  if (auto refused = engine::CheckOutputTarget(m_Options.File)) {
    fail(*refused);
    return;
  }
  // The thread starts only once a file is open; without it the log works from memory alone, and
  // Flush returns at once.
  if (!openFile(true)) return;
  m_Writer = std::thread([this] { writerLoop(); });
}

AnalyticsLog::~AnalyticsLog() {
  if (s_Default == this) s_Default = nullptr;
  // The writer is joined before m_File is closed, because until then the handle is the writer's to
  // use and replace.
  if (m_Writer.joinable()) {
    Flush();
    {
      std::lock_guard lock(m_Mutex);
      m_Stop = true;
    }
    m_Wake.notify_one();
    m_Writer.join();
  }
  if (m_File) std::fclose(m_File);
}

const ServiceLimits* AnalyticsLog::limitsOf(std::string_view serviceName) const {
  if (serviceName == service::kGameEvents) return &m_Limits.GameEvents;
  if (serviceName == service::kAttribution) return &m_Limits.Attribution;
  if (serviceName == service::kEventMetrics) return &m_Limits.EventMetrics;
  if (serviceName == service::kSocial) return &m_Limits.Social;
  return nullptr;
}

// A rejected event is still recorded, with its reason in the line; calls that are not events skip
// the limits. The returned view points into m_Reason, is empty on acceptance and holds only until
// the next Record.
std::string_view AnalyticsLog::Record(std::string_view serviceName, std::string_view call, std::string_view name,
                                      std::span<const Param> params, bool isEvent) {
  m_Reason.clear();
  if (isEvent) {
    if (const ServiceLimits* limits = limitsOf(serviceName))
      CheckEvent(*limits, name, params, m_Reason);
    else
      m_Reason = "unknown service";
  }
  const engine::Time* time = engine::Time::Current();
  m_Line.clear();
  m_Line += "{\"frame\":";
  AppendNumber(m_Line, time ? time->FrameCount() : uint64_t{0});
  m_Line += ",\"service\":";
  AppendJsonString(m_Line, serviceName);
  m_Line += ",\"call\":";
  AppendJsonString(m_Line, call);
  m_Line += ",\"name\":";
  AppendJsonString(m_Line, name);
  m_Line += ",\"params\":{";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) m_Line += ',';
    AppendJsonString(m_Line, params[i].Key);
    m_Line += ':';
    AppendValue(m_Line, params[i]);
  }
  m_Line += '}';
  if (!m_Reason.empty()) {
    m_Line += ",\"rejected\":";
    AppendJsonString(m_Line, m_Reason);
  }
  m_Line += '}';

  // While the ring fills, m_Next runs along with its size and wraps to 0 as it becomes full. With
  // three slots, the fourth line replaces slot 0 and leaves m_Next at 1.
  if (m_Ring.size() < m_Options.MemoryLines) {
    m_Ring.push_back(m_Line);
  } else {
    m_Ring[m_Next] = m_Line;  // keeps the slot's capacity
  }
  m_Next = (m_Next + 1) % m_Options.MemoryLines;
  ++m_Total;

  if (m_Writer.joinable()) {
    bool handed = false;
    {
      std::lock_guard lock(m_Mutex);
      if (!m_Failed) {
        m_Pending += m_Line;
        m_Pending += '\n';
        // Counted under the same lock as the append, so the count always matches what the writer
        // finds in the buffer.
        ++m_Queued;
        handed = true;
      }
    }
    if (handed) m_Wake.notify_one();
  }

  if (!m_Reason.empty() && engine::Application::IsDevelopmentBuild()) {
    std::string line = "analytics: ";
    line.append(serviceName).append(" event \"").append(name.substr(0, 80)).append("\" rejected: ").append(m_Reason);
    engine::DevError::Report(line);
  }
  if (isEvent && OnEvent) OnEvent(EventNote{serviceName, call, name, m_Reason});
  return m_Reason;
}

std::vector<std::string> AnalyticsLog::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(m_Ring.size());
  // Once full, the oldest kept line sits where the next one goes.
  const size_t start = m_Ring.size() < m_Options.MemoryLines ? 0 : m_Next;
  // With three slots and m_Next at 1, the slots are read 1, 2, 0.
  for (size_t i = 0; i < m_Ring.size(); ++i) lines.push_back(m_Ring[(start + i) % m_Ring.size()]);
  return lines;
}

void AnalyticsLog::Flush() {
  if (!m_Writer.joinable()) return;
  std::unique_lock lock(m_Mutex);
  // Fixed at the call, so lines recorded later do not prolong the wait. A failure ends it too,
  // since those lines will never be written.
  const uint64_t target = m_Queued;
  m_Done.wait(lock, [&] { return m_Failed || m_Written >= target; });
}

bool AnalyticsLog::Writing() const {
  std::lock_guard lock(m_Mutex);
  return m_Writer.joinable() && !m_Failed;
}

std::string AnalyticsLog::FileFault() const {
  std::lock_guard lock(m_Mutex);
  return m_Fault;
}

void AnalyticsLog::fail(const std::string& reason) {
  {
    std::lock_guard lock(m_Mutex);
    // Only the first fault is kept and logged.
    if (m_Failed) return;
    m_Failed = true;
    m_Fault = "analytics log \"" + m_Options.File.string() + "\": " + reason + "; lines are kept in memory only";
    m_Pending.clear();
  }
  // Runs after the lock is released, because FileFault takes the same mutex.
  engine::Log::Error("tilefall: " + FileFault());
  m_Done.notify_all();
}

// Runs in the constructor before the thread exists and afterwards only on the writer, so m_File
// needs no lock. The rename replaces an earlier old file, so at most two files are kept.
bool AnalyticsLog::openFile(bool rotateExisting) {
  const std::filesystem::path& path = m_Options.File;
  if (rotateExisting) {
    // Only a regular file is moved aside, and only over a regular file (or nothing).
    struct stat current {
    }, old{};
    const bool hasCurrent = ::lstat(path.c_str(), &current) == 0 && S_ISREG(current.st_mode) && current.st_size > 0;
    const bool oldInTheWay = ::lstat(m_OldFile.c_str(), &old) == 0 && !S_ISREG(old.st_mode);
    if (hasCurrent && !oldInTheWay) ::rename(path.c_str(), m_OldFile.c_str());
  }
  // A fresh file, never through a link; a name that is still there (the move was refused) is
  // started over as long as it is a regular file.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  // O_EXCL refuses any existing name, links included. lstat looks at the name itself, and errno is
  // set back to EEXIST on refusal because lstat may have changed it.
  if (fd < 0 && errno == EEXIST) {
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0 && S_ISREG(there.st_mode))
      fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    else
      errno = EEXIST;
  }
  if (fd < 0 || !(m_File = ::fdopen(fd, "wb"))) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    fail(engine::SystemErrorText(error));
    return false;
  }
  m_FileBytes = 0;
  return true;
}

void AnalyticsLog::writerLoop() {
  for (;;) {
    uint64_t burst = 0;
    {
      std::unique_lock lock(m_Mutex);
      m_Wake.wait(lock, [&] { return m_Stop || !m_Pending.empty(); });
      // Leaves only when nothing is pending, so lines queued before the stop are still written.
      if (m_Pending.empty() && m_Stop) break;
      m_Writing.swap(m_Pending);  // both keep their capacity
      // Read together with the swap: it is the number of the last line in this burst, which
      // m_Written takes on at the end.
      burst = m_Queued;
    }
    bool ok = m_File != nullptr;
    // Whole lines only: a burst is cut where the file reaches its cap and the rest goes to the fresh file.
    std::string_view rest = m_Writing;
    while (ok && !rest.empty()) {
      size_t take = 0;
      while (take < rest.size()) {
        const size_t end = rest.find('\n', take);
        const size_t next = end == std::string_view::npos ? rest.size() : end + 1;
        // `next` is measured from the start of `rest`, so it includes the lines already taken.
        // With a cap of 100, 90 bytes in the file and lines of 30, nothing fits and the file is
        // rotated; the fresh one then takes three lines, 90 bytes. A single line above the cap
        // still goes into an empty file, or the loop would rotate forever.
        if (m_FileBytes + next > m_Options.RotateBytes && (take > 0 || m_FileBytes > 0)) break;
        take = next;
      }
      if (take == 0) {  // the file is at its cap: move it aside and start a fresh one
        std::fclose(m_File);
        m_File = nullptr;
        ok = openFile(true);
        continue;
      }
      ok = std::fwrite(rest.data(), 1, take, m_File) == take;
      m_FileBytes += take;
      rest.remove_prefix(take);
    }
    // Flushed once per burst, before m_Written moves, so that Flush does not return while lines
    // sit in the stdio buffer.
    if (ok) ok = std::fflush(m_File) == 0;
    m_Writing.clear();
    // When reopening failed, openFile has already reported the fault and m_File is null, so it is
    // not reported here.
    if (!ok && m_File) fail(engine::SystemErrorText(errno ? errno : EIO));
    {
      std::lock_guard lock(m_Mutex);
      m_Written = burst;
    }
    m_Done.notify_all();
  }
}

}  // namespace sdk::analytics
