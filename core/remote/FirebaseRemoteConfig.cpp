/*
 * Keeps typed configuration values in the preference store and overwrites them with what a remote
 * service delivers. Each read or write of a value first wakes the owning configuration, which
 * collects the current values, runs the flush check and only then lets the access reach the store.
 * A fetch hands the collected values to the service as its defaults. When the answer arrives, each
 * value that came from the remote side is checked against its wrapper's type and written through
 * that wrapper, so later reads find it in the store.
 */
#include "core/remote/FirebaseRemoteConfig.h"

#include <cmath>
#include <limits>
#include <map>
#include <type_traits>

#include "engine/assets/JsonSerializer.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/remoteconfig/RemoteConfigService.h"

namespace VantrelSDKSlim {
namespace {

// Lives in the same store as the values but is not listed in Values(), so a flush does not delete
// it unless a value is given this very key.
constexpr std::string_view kFlushKey = "FlushDeviceConfig";

// Asked anew on each access and null while no store exists, so each caller checks the result.
engine::PreferenceStore* Store() { return engine::PreferenceStore::Current(); }

engine::JsonValue ToJson(const RemoteConfigValue& v) {
  return std::visit([](const auto& x) { return engine::JsonValue(x); }, v);
}

}  // namespace

std::string RemoteConfigValueText(const RemoteConfigValue& v) { return engine::detail::DumpJson(ToJson(v), false); }

// Waking comes before the read, so a due flush has already deleted an outdated entry. Without a
// store the default is returned. The int, float and bool reads follow the same pattern.
std::string FirebaseRemoteConfigBase::FirebaseStringValue::Value() const {
  wake();
  engine::PreferenceStore* p = Store();
  return p ? p->GetString(Key, m_DefaultValue) : m_DefaultValue;
}
// Waking first matters here too: a flush that ran after the write would delete the new value.
// Without a store the write is dropped.
void FirebaseRemoteConfigBase::FirebaseStringValue::SetValue(std::string v) {
  wake();
  if (engine::PreferenceStore* p = Store()) p->SetString(Key, v);
}

int FirebaseRemoteConfigBase::FirebaseIntValue::Value() const {
  wake();
  engine::PreferenceStore* p = Store();
  return p ? p->GetInt(Key, m_DefaultValue) : m_DefaultValue;
}
void FirebaseRemoteConfigBase::FirebaseIntValue::SetValue(int v) {
  wake();
  if (engine::PreferenceStore* p = Store()) p->SetInt(Key, v);
}

float FirebaseRemoteConfigBase::FirebaseFloatValue::Value() const {
  wake();
  engine::PreferenceStore* p = Store();
  return p ? p->GetFloat(Key, m_DefaultValue) : m_DefaultValue;
}
void FirebaseRemoteConfigBase::FirebaseFloatValue::SetValue(float v) {
  wake();
  if (engine::PreferenceStore* p = Store()) p->SetFloat(Key, v);
}

bool FirebaseRemoteConfigBase::FirebaseBoolValue::Value() const {
  wake();
  engine::PreferenceStore* p = Store();
  // The default takes the same 1 or 0 form as a stored value, so one comparison serves both: a
  // missing key with default true gives 1 and reads true.
  const int stored = p ? p->GetInt(Key, m_DefaultValue ? 1 : 0) : (m_DefaultValue ? 1 : 0);
  return stored == 1;
}
void FirebaseRemoteConfigBase::FirebaseBoolValue::SetValue(bool v) {
  wake();
  if (engine::PreferenceStore* p = Store()) p->SetInt(Key, v ? 1 : 0);
}

// The wrappers are members, already built when this body runs. Until m_Owner is set, their reads
// and writes wake nothing.
FirebaseRemoteConfigBase::FirebaseRemoteConfigBase() {
  for (NamedValue& v : Values()) std::visit([this](auto* w) { w->m_Owner = this; }, v.Value);
}

// Owners, defaults, flushing and fetching all work from this table, so a value left out of it
// takes part in none of them. kValueCount must match: with too few rows the array ends in null
// pointers, which the visitors would dereference.
std::array<FirebaseRemoteConfigBase::NamedValue, FirebaseRemoteConfigBase::kValueCount>
FirebaseRemoteConfigBase::Values() {
  return {{
      {"ConfigVersion", &ConfigVersion},
      {"MaxContinueAmount", &MaxContinueAmount},
      {"ABTestVersion", &ABTestVersion},
      {"IsAdsEnabled", &IsAdsEnabled},
      {"IsBannerEnabled", &IsBannerEnabled},
      {"IsInterstitialEnabled", &IsInterstitialEnabled},
      {"InterstitalSessionStartEnabled", &InterstitalSessionStartEnabled},
      {"InterstitialLevelCompleteCounter", &InterstitialLevelCompleteCounter},
      {"InterstitialLevelFailedCounter", &InterstitialLevelFailedCounter},
      {"InterstitialMinLevel", &InterstitialMinLevel},
      {"IsRewardVideosEnabled", &IsRewardVideosEnabled},
      {"RewardVideoCoolDown", &RewardVideoCoolDown},
      {"InterstitialCoolDown", &InterstitialCoolDown},
      {"IsTestSuiteEnabled", &IsTestSuiteEnabled},
      {"IsRateUsEnabled", &IsRateUsEnabled},
  }};
}

std::array<FirebaseRemoteConfigBase::NamedValue, FirebaseRemoteConfigBase::kValueCount>
FirebaseRemoteConfigBase::Values() const {
  // The wrappers' reads are const; the pointers only let callers read.
  return const_cast<FirebaseRemoteConfigBase*>(this)->Values();
}

// Reads through the wrapper, so this can trigger the wake-up.
RemoteConfigValue FirebaseRemoteConfigBase::CurrentValue(const ValueRef& v) {
  return std::visit([](const auto* w) { return RemoteConfigValue(w->Value()); }, v);
}

const std::string& FirebaseRemoteConfigBase::KeyOf(const ValueRef& v) {
  return std::visit([](const auto* w) -> const std::string& { return w->Key; }, v);
}

// Matches the member name, not the current key, so a value can be renamed again under the same
// field. Nothing stored under the old key moves along, and ConfigDefaults keeps the old key until
// SetDefaults() runs again.
bool FirebaseRemoteConfigBase::SetKey(std::string_view field, std::string key) {
  for (NamedValue& v : Values())
    if (v.Field == field) {
      std::visit([&](auto* w) { w->Key = std::move(key); }, v.Value);
      return true;
    }
  return false;
}

// One positive cooldown is enough: 0 and 30 give true, while the built-in 0 and 0 give false.
bool FirebaseRemoteConfigBase::IsInterstitialTimeBased() const {
  return RewardVideoCoolDown.Value() > 0 || InterstitialCoolDown.Value() > 0;
}

void FirebaseRemoteConfigBase::EnsureAwake() {
  // Without a store the flag stays clear, so a later access tries again.
  if (m_IsAwake || !Store()) return;
  m_IsAwake = true;  // first: the reads below come back here
  Awake();
}

void FirebaseRemoteConfigBase::Awake() {
  SetDefaults();
  flushCheck();
  engine::Log::Info(DefaultValuesListing());
}

void FirebaseRemoteConfigBase::SetDefaults() {
  // Cleared first, so that a second run collects the values as they are now.
  ConfigDefaults.Clear();
  // Values come from the store where it has them, so an entry may hold an earlier fetched value,
  // not the built-in default.
  for (const NamedValue& v : Values()) ConfigDefaults.Add(KeyOf(v.Value), CurrentValue(v.Value));
}

// Needs ConfigDefaults filled, because its keys are the ones deleted. On a fresh store the "-1"
// fallback differs from "1", so the flush runs once there too.
void FirebaseRemoteConfigBase::flushCheck() {
  engine::PreferenceStore* p = Store();
  if (!p || p->GetString(kFlushKey, "-1") == FlushDeviceConfig) return;
  p->SetString(kFlushKey, FlushDeviceConfig);
  for (const auto& [key, value] : ConfigDefaults) p->DeleteKey(key);
  // The first collection may hold values just deleted; collecting again replaces them with the
  // built-in defaults.
  SetDefaults();
}

std::string FirebaseRemoteConfigBase::DefaultValuesListing() const {
  std::string text = "Firebase-RemoteConfig-DefaultValues (Vars: " + std::to_string(ConfigDefaults.Count()) + "):\n";
  for (const auto& [key, value] : ConfigDefaults) text += key + " = " + RemoteConfigValueText(value) + "\n";
  return text;
}

void FirebaseRemoteConfigBase::Fetch(const engine::Object*, std::function<void(bool)>) {}

void FirebaseRemoteConfig::Fetch(const engine::Object* i_Owner, std::function<void(bool)> i_CompletionHandler) {
  sdk::RemoteConfigService* service = sdk::RemoteConfigService::Default();
  // With no service or no handler nothing is fetched, and a given handler is not called.
  if (!service || !i_CompletionHandler) return;
  // Fills ConfigDefaults before it is copied for the service.
  EnsureAwake();
  std::map<std::string, engine::JsonValue> defaults;
  for (const auto& [key, value] : ConfigDefaults) defaults.emplace(key, ToJson(value));
  service->SetDefaults(std::move(defaults));
  // The owner outlives every answer it gets, and this object is part of it.
  service->Fetch(i_Owner, FetchTimeSpanHours, [this, handler = std::move(i_CompletionHandler)](bool fetched) {
    // Reset before the outcome is looked at, so a failed fetch reports false and not the count of
    // an earlier one.
    m_AppliedCount = 0;
    if (fetched) RefrectPropertiesSafe();
    handler(m_AppliedCount > 0);
  });
}

namespace {

// Wording for the error line. The general template has no body, so a wrapper of a new type does
// not compile until it gets a text here.
template <class T>
struct Expected;
template <>
struct Expected<std::string> {
  static constexpr const char* kText = "a string";
};
template <>
struct Expected<int> {
  static constexpr const char* kText = "a whole number from -2147483648 to 2147483647";
};
template <>
struct Expected<float> {
  static constexpr const char* kText = "a number";
};
template <>
struct Expected<bool> {
  static constexpr const char* kText = "true or false";
};

// Converts without forcing: an empty result means the remote value does not fit T, and the caller
// then leaves the stored value alone.
template <class T>
std::optional<T> Typed(const sdk::RemoteValue& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return v.AsString();
  } else if constexpr (std::is_same_v<T, int>) {
    const std::optional<long long> n = v.AsInteger();
    // Checked while still a long long, since narrowing first would hide the overflow: 2147483648
    // is refused, 2147483647 passes.
    if (n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max())
      return static_cast<int>(*n);
    return std::nullopt;
  } else if constexpr (std::is_same_v<T, float>) {
    const std::optional<double> d = v.AsDouble();
    // Tested after narrowing, because a finite double such as 1e39 is too large for a float and
    // becomes infinite.
    if (d && std::isfinite(static_cast<float>(*d))) return static_cast<float>(*d);
    return std::nullopt;
  } else {
    return v.AsBool();
  }
}

}  // namespace

// Values are handled one by one, so a mismatch in one does not stop the rest.
void FirebaseRemoteConfig::RefrectPropertiesSafe() {
  const sdk::RemoteConfigService* service = sdk::RemoteConfigService::Default();
  if (!service) return;
  for (NamedValue& named : Values()) {
    std::visit(
        [&](auto* w) {
          using T = std::remove_cvref_t<decltype(w->Value())>;
          const sdk::RemoteValue remote = service->GetValue(w->Key);
          // The service also holds the defaults handed over in Fetch(); skipping other sources
          // keeps those from being written to the store and counted as fetched.
          if (remote.Source != sdk::eRemoteValueSource::Remote) return;
          if (std::optional<T> typed = Typed<T>(remote)) {
            w->SetValue(std::move(*typed));
            ++m_AppliedCount;
            return;
          }
          engine::Log::Error("remote config: \"" + w->Key + "\": expected " + Expected<T>::kText + ", got " +
                             remote.Describe() + "; it stays " + RemoteConfigValueText(RemoteConfigValue(w->Value())));
        },
        named.Value);
  }
}

}  // namespace VantrelSDKSlim
