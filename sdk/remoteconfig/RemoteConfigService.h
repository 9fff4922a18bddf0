// A simulated remote-configuration service: the calls and answers of a real one, served from a
// local JSON object of key and value instead of the network.
// Rules:
//  - Initialize answers ready after a latency. Fetch reads the source file on the worker and,
//    after a latency, makes its values the ones GetValue serves, then answers true; a missing,
//    unreadable or broken file is one error line and answers false, the values served so far
//    kept. A value that is not a string, a number or true/false is one line and left out.
//  - Without a source file the service is ready but a fetch never answers, as with a network
//    that never replies.
//  - A fetch within `periodHours` of the last one that read the file answers false without
//    reading it again (nothing new); 0 always reads.
//  - GetValue serves the fetched value, else the default given to SetDefaults, else nothing
//    (source Static). SetDefaults replaces every default given before.
//  - Latencies are drawn on the main thread when the call is made, from the run's seed; answers
//    come through the dispatcher (see sdk/Service.h) and only while their owner lives.
//  - The file is parsed with the data reader: nesting deeper than its limit and numbers too
//    large for a double are refused like any other broken text.
// Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AssetError.h"
#include "engine/assets/JsonCodec.h"
#include "engine/assets/Reflect.h"
#include "engine/platform/Random.h"
#include "sdk/Service.h"

namespace sdk {

// The service's timing (data/sdk/RemoteConfig.json): [min, max] seconds.
struct RemoteConfigSettings {
  static constexpr std::string_view kAssetFile = "sdk/RemoteConfig.json";
  std::array<float, 2> InitLatencySeconds{0.1f, 0.4f};
  std::array<float, 2> FetchLatencySeconds{0.3f, 1.5f};
  TF_FIELDS(InitLatencySeconds, FetchLatencySeconds)
  TF_RANGES(TF_RANGE(InitLatencySeconds, 0, 600), TF_RANGE(FetchLatencySeconds, 0, 600))
};

// A range whose maximum is below its minimum, as an error naming `file` and the field.
std::optional<engine::AssetError> CheckRemoteConfigSettings(const RemoteConfigSettings& settings,
                                                            std::string_view file);

enum class eRemoteValueSource { Static, Default, Remote };

// One value as the service serves it. The typed reads give nothing for a value of another kind.
struct RemoteValue {
  eRemoteValueSource Source = eRemoteValueSource::Static;
  engine::JsonValue Value;  // a string, a number or a bool; null when Static

  std::optional<std::string> AsString() const;  // a JSON string
  std::optional<long long> AsInteger() const;   // a JSON integer, or a string that is one whole
  std::optional<bool> AsBool() const;           // true/false, or the string "true" or "false"
  std::optional<double> AsDouble() const;       // a JSON number, or a string that is one whole
  std::string Describe() const;                 // as JSON text, cut short for an error line
};

class RemoteConfigService : public Service {
 public:
  // `source` empty: no file, so fetches never answer.
  RemoteConfigService(engine::Engine& engine, const RemoteConfigSettings& settings, uint64_t runSeed,
                      std::filesystem::path source);
  ~RemoteConfigService() override;

  // The instance the game's code talks to, if the app connected one.
  static RemoteConfigService* Default();
  static void SetDefault(RemoteConfigService* service);

  // False, and nothing will answer, once stopped or without an owner or handler.
  bool Initialize(const engine::Object* owner, std::function<void()> onReady);
  void SetDefaults(std::map<std::string, engine::JsonValue> defaults);
  bool Fetch(const engine::Object* owner, int periodHours, std::function<void(bool)> completion);
  RemoteValue GetValue(std::string_view key) const;

  const std::filesystem::path& Source() const { return m_Source; }
  bool IsInitialized() const { return m_Initialized; }
  uint64_t FetchCount() const { return m_Fetches; }

 private:
  struct FileRead {
    std::string Text;
    std::string Fault;  // empty when Text holds the file
  };
  float draw(const std::array<float, 2>& range);
  bool apply(const FileRead& read);

  RemoteConfigSettings m_Settings;
  engine::Random m_Random;
  std::filesystem::path m_Source;
  std::map<std::string, engine::JsonValue, std::less<>> m_Defaults;
  std::map<std::string, engine::JsonValue, std::less<>> m_Remote;
  std::optional<double> m_LastReadAt;  // unscaled seconds of the last fetch that read the file
  bool m_Initialized = false;
  uint64_t m_Fetches = 0;
};

}  // namespace sdk
