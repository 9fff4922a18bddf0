/*
 * Answers lookups of configuration values from two sets: those read from a file by Fetch, and the
 * defaults given by the game. A fetch goes through Submit in two steps. The first reads the file
 * using only its own copy of the path; the second runs apply(), which checks the text and replaces
 * the remote set, and then tells the caller. Keeping every change of members in the second step
 * means the reading step shares no state with the lookups. A file that cannot be used leaves the
 * earlier values in place.
 */
#include "sdk/remoteconfig/RemoteConfigService.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/assets/JsonSerializer.h"
#include "engine/platform/Log.h"
#include "engine/platform/NumberFormat.h"
#include "engine/time/Time.h"

namespace sdk {
namespace {

// Keeps this service's draws apart from every other service's of the same run.
constexpr uint64_t kSeedSalt = 0x72656d6f7465636full;
// A configuration is a few hundred bytes; anything this large is not one.
constexpr std::uintmax_t kMaxSourceBytes = 1 << 20;

RemoteConfigService* s_Default = nullptr;

// Succeeds only when the entire text is one number, whatever T is: "12" passes, while "12x", "
// 12", "+12" and a value too large for T fail. "1.5" passes for a double but not for an integer.
template <class T>
bool WholeNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Unscaled, so slowing or pausing the game does not stretch the cache period; 0 when there is no
// clock.
double Now() {
  const engine::Time* t = engine::Time::Current();
  return t ? t->UnscaledTime() : 0;
}

void Say(const std::string& line) { engine::Log::Error("remote config: " + line); }

}  // namespace

std::optional<engine::AssetError> CheckRemoteConfigSettings(const RemoteConfigSettings& settings,
                                                            std::string_view file) {
  const std::pair<const char*, const std::array<float, 2>*> ranges[] = {
      {"InitLatencySeconds", &settings.InitLatencySeconds}, {"FetchLatencySeconds", &settings.FetchLatencySeconds}};
  for (const auto& [name, range] : ranges) {
    // Equal ends pass. Written as "not at least" so that a NaN on either side is reported too.
    if ((*range)[1] >= (*range)[0]) continue;
    return engine::AssetError::At(file, std::string("$.") + name + "[1]",
                                  "the longest latency must not be below the shortest (" +
                                      engine::FormatFloat((*range)[0], engine::Culture::Invariant()) + "), got " +
                                      engine::FormatFloat((*range)[1], engine::Culture::Invariant()));
  }
  return std::nullopt;
}

std::optional<std::string> RemoteValue::AsString() const {
  if (Value.is_string()) return Value.get<std::string>();
  return std::nullopt;
}

std::optional<long long> RemoteValue::AsInteger() const {
  // The JSON library counts unsigned numbers as integers as well, so they are kept out here and
  // checked for range below. A number with a fraction part, even 3.0, gives no integer.
  if (Value.is_number_integer() && !Value.is_number_unsigned()) return Value.get<long long>();
  if (Value.is_number_unsigned()) {
    const auto v = Value.get<unsigned long long>();
    // Anything above 9223372036854775807 gives nothing instead of wrapping to a negative number.
    if (v <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return static_cast<long long>(v);
    return std::nullopt;
  }
  long long v = 0;
  if (Value.is_string() && WholeNumber(Value.get_ref<const std::string&>(), v)) return v;
  return std::nullopt;
}

// Only the exact lower-case words count; "True", "1" and the number 1 give nothing.
std::optional<bool> RemoteValue::AsBool() const {
  if (Value.is_boolean()) return Value.get<bool>();
  if (Value.is_string()) {
    const std::string& s = Value.get_ref<const std::string&>();
    if (s == "true") return true;
    if (s == "false") return false;
  }
  return std::nullopt;
}

std::optional<double> RemoteValue::AsDouble() const {
  if (Value.is_number()) return Value.get<double>();
  double v = 0;
  // from_chars also accepts "inf" and "nan", which the finite check turns away.
  if (Value.is_string() && WholeNumber(Value.get_ref<const std::string&>(), v) && std::isfinite(v)) return v;
  return std::nullopt;
}

std::string RemoteValue::Describe() const {
  if (Value.is_object()) return "an object";
  if (Value.is_array()) return "a list";
  std::string text = engine::detail::DumpJson(Value, false);
  constexpr size_t kShown = 60;
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

RemoteConfigService::RemoteConfigService(engine::Engine& engine, const RemoteConfigSettings& settings, uint64_t runSeed,
                                         std::filesystem::path source)
    : Service(engine, "remote-config"),
      m_Settings(settings),
      m_Random(runSeed ^ kSeedSalt),
      m_Source(std::move(source)) {}

RemoteConfigService::~RemoteConfigService() {
  // Cleared only if it is this service, so a default set since stays. Stop then runs here while
  // the members still exist, which the base destructor could not offer.
  if (s_Default == this) s_Default = nullptr;
  Stop();
}

RemoteConfigService* RemoteConfigService::Default() { return s_Default; }
// The pointer is borrowed: the caller keeps ownership, and null clears it.
void RemoteConfigService::SetDefault(RemoteConfigService* service) { s_Default = service; }

// Always draws from a valid range: a negative or non-finite minimum becomes 0, and a maximum that
// is not above the minimum becomes the minimum. {3, 1} therefore gives 3.
float RemoteConfigService::draw(const std::array<float, 2>& range) {
  const float lo = std::isfinite(range[0]) && range[0] > 0 ? range[0] : 0.0f;
  const float hi = std::isfinite(range[1]) && range[1] > lo ? range[1] : lo;
  return m_Random.Range(lo, hi);
}

bool RemoteConfigService::Initialize(const engine::Object* owner, std::function<void()> onReady) {
  if (!owner || !onReady || Stopped()) return false;
  // The handle, not the pointer, goes into the callback, so an owner destroyed during the wait is
  // detected and not called.
  const engine::ObjectHandle handle = owner->Handle();
  return Submit<bool>(
      draw(m_Settings.InitLatencySeconds), [] { return true; },
      [self = engine::Ref<RemoteConfigService>(this), handle, onReady = std::move(onReady)](bool) {
        // Set before onReady, so the callback already finds the service initialised, and set even
        // when the owner is gone.
        if (RemoteConfigService* s = self.Get()) s->m_Initialized = true;
        if (engine::Object::IsAlive(handle)) onReady();
      });
}

void RemoteConfigService::SetDefaults(std::map<std::string, engine::JsonValue> defaults) {
  m_Defaults.clear();
  // GetValue searches m_Defaults by string_view, which the parameter's map type does not allow, so
  // the entries are moved over one by one.
  for (auto& [key, value] : defaults) m_Defaults.emplace(key, std::move(value));
}

bool RemoteConfigService::Fetch(const engine::Object* owner, int periodHours, std::function<void(bool)> completion) {
  if (!owner || !completion || Stopped()) return false;
  // Counts every accepted fetch, including cached ones and those without a source.
  ++m_Fetches;
  if (m_Source.empty()) return true;  // no network: accepted, never answered
  const engine::ObjectHandle handle = owner->Handle();
  const float latency = draw(m_Settings.FetchLatencySeconds);
  // Counts from the last successful read, so a failed one does not hold back the next try. With 12
  // hours (43200 s), a read at 100 s and a call at 40000 s, 39900 s have passed and the file is
  // not read. A period of 0 or less always reads.
  const bool cached = m_LastReadAt && periodHours > 0 && Now() - *m_LastReadAt < periodHours * 3600.0;
  if (cached) {
    return Submit<bool>(
        latency, [] { return true; },
        [handle, completion = std::move(completion)](bool) {
          // False means no new values arrived, not that the service has none.
          if (engine::Object::IsAlive(handle)) completion(false);
        });
  }
  return Submit<FileRead>(
      latency,
      [path = m_Source] {
        FileRead read;
        std::error_code ec;
        // The kind of file is settled before its size is asked for or it is opened, so a directory
        // or pipe is never read.
        const auto status = std::filesystem::status(path, ec);
        if (ec || !std::filesystem::exists(status)) {
          read.Fault = "no such file";
        } else if (!std::filesystem::is_regular_file(status)) {
          read.Fault = "not a regular file";
        } else if (std::filesystem::file_size(path, ec) > kMaxSourceBytes || ec) {
          // On an error file_size returns the largest possible value, so `ec` tells a failed query
          // from a file that is too big.
          read.Fault = ec ? "cannot read its size" : "larger than " + std::to_string(kMaxSourceBytes) + " bytes";
        } else if (std::ifstream in(path, std::ios::binary); !in) {
          read.Fault = "cannot be read";
        } else {
          read.Text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
          if (in.bad()) read.Fault = "cannot be read";
        }
        return read;
      },
      [self = engine::Ref<RemoteConfigService>(this), handle, completion = std::move(completion)](FileRead&& read) {
        RemoteConfigService* s = self.Get();
        // Applied before the completion runs, so on true the caller can already read the new
        // values, and applied even if the owner is gone.
        const bool fetched = s && s->apply(read);
        if (engine::Object::IsAlive(handle)) completion(fetched);
      });
}

bool RemoteConfigService::apply(const FileRead& read) {
  const std::string name = m_Source.string();
  if (!read.Fault.empty()) {
    Say(name + ": " + read.Fault + "; the values stay as they were");
    return false;
  }
  engine::JsonValue document;
  engine::AssetError error;
  if (!engine::detail::ParseJsonText(read.Text, name, document, error)) {
    Say(error.What() + "; the values stay as they were");
    return false;
  }
  if (!document.is_object()) {
    RemoteValue shown{eRemoteValueSource::Remote, document};
    Say(name + ": $: expected an object of keys and values, got " + shown.Describe() +
        "; the values stay as they were");
    return false;
  }
  // Reached only with a usable document. The set is replaced, not merged, so a key missing from
  // the new file falls back to its default.
  m_Remote.clear();
  for (auto& [key, value] : document.items()) {
    if (value.is_string() || value.is_number() || value.is_boolean()) {
      m_Remote.insert_or_assign(key, value);
      continue;
    }
    // One unusable entry, such as null or a list, costs only itself; the rest of the file still
    // counts.
    RemoteValue shown{eRemoteValueSource::Remote, value};
    Say(name + ": \"" + key + "\": expected a string, a number or true/false, got " + shown.Describe() + "; left out");
  }
  m_LastReadAt = Now();
  return true;
}

// The remote value wins even if it does not convert: a remote "abc" read with AsInteger gives
// nothing, not the default's number. An unknown key gives a default-made RemoteValue.
RemoteValue RemoteConfigService::GetValue(std::string_view key) const {
  if (auto it = m_Remote.find(key); it != m_Remote.end()) return {eRemoteValueSource::Remote, it->second};
  if (auto it = m_Defaults.find(key); it != m_Defaults.end()) return {eRemoteValueSource::Default, it->second};
  return {};
}

}  // namespace sdk
