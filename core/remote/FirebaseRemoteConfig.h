// The remotely switchable values: fifteen keys with a type and a default each, kept in the
// preference store so that what a fetch once wrote survives restarts.
// Rules:
//  - A value wrapper reads and writes the store under its key on every access; nothing is
//    cached. A value never written reads as its default. A bool is stored as an int and reads
//    true only when that int is 1.
//  - The configuration wakes (defaults collected, then the flush check) on the first read or
//    write of any of its values, or at its manager's start-up, whichever comes first, so that no
//    reader ever sees values a flush is about to discard. It waits for a store to exist.
//  - The flush check: when the stored "FlushDeviceConfig" differs from this build's, every
//    remote key is deleted from the store once and the new version stored.
//  - A fetched value is written only when it has the wrapper's type; any other is one error
//    line and the value stays as it was.
//  - A configuration is tied to its wrappers, so it is neither copied nor moved.
// Main thread only.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/SerializedDictionary.h"

namespace engine {
class Object;
}

namespace VantrelSDKSlim {

// A value as ConfigDefaults holds it.
using RemoteConfigValue = std::variant<std::string, int, float, bool>;
// "\"0.1\"", "3", "true": how lists and trace lines show a value.
std::string RemoteConfigValueText(const RemoteConfigValue& v);

class FirebaseRemoteConfigBase {
 public:
  template <class T>
  class FirebaseGenericValueType {
   public:
    FirebaseGenericValueType(std::string i_Key, T i_DefaultValue)
        : Key(std::move(i_Key)), m_DefaultValue(std::move(i_DefaultValue)) {}
    virtual ~FirebaseGenericValueType() = default;
    virtual T Value() const { return m_Value; }
    virtual void SetValue(T v) { m_Value = std::move(v); }
    void SetToDefaultValue(T i_DefaultValue, bool i_UpdateValue) {
      m_DefaultValue = i_DefaultValue;
      if (i_UpdateValue) SetValue(std::move(i_DefaultValue));
    }

    std::string Key;
    T m_DefaultValue;

   protected:
    void wake() const {
      if (m_Owner) m_Owner->EnsureAwake();
    }

   private:
    friend class FirebaseRemoteConfigBase;
    FirebaseRemoteConfigBase* m_Owner = nullptr;
    T m_Value{};
  };

  class FirebaseStringValue : public FirebaseGenericValueType<std::string> {
   public:
    using FirebaseGenericValueType<std::string>::FirebaseGenericValueType;
    std::string Value() const override;
    void SetValue(std::string v) override;
  };
  class FirebaseIntValue : public FirebaseGenericValueType<int> {
   public:
    using FirebaseGenericValueType<int>::FirebaseGenericValueType;
    int Value() const override;
    void SetValue(int v) override;
  };
  class FirebaseFloatValue : public FirebaseGenericValueType<float> {
   public:
    using FirebaseGenericValueType<float>::FirebaseGenericValueType;
    float Value() const override;
    void SetValue(float v) override;
  };
  class FirebaseBoolValue : public FirebaseGenericValueType<bool> {
   public:
    using FirebaseGenericValueType<bool>::FirebaseGenericValueType;
    bool Value() const override;
    void SetValue(bool v) override;
  };

  using ValueRef = std::variant<FirebaseStringValue*, FirebaseIntValue*, FirebaseFloatValue*, FirebaseBoolValue*>;
  struct NamedValue {
    std::string_view Field;  // the member's name, which is also its construction key
    ValueRef Value;
  };
  static constexpr size_t kValueCount = 15;

  FirebaseRemoteConfigBase();
  virtual ~FirebaseRemoteConfigBase() = default;
  FirebaseRemoteConfigBase(const FirebaseRemoteConfigBase&) = delete;
  FirebaseRemoteConfigBase& operator=(const FirebaseRemoteConfigBase&) = delete;

  int FetchTimeSpanHours = 6;
  std::string FlushDeviceConfig = "1";

  FirebaseStringValue ConfigVersion{"ConfigVersion", "0.1"};
  FirebaseIntValue MaxContinueAmount{"MaxContinueAmount", 1};
  FirebaseStringValue ABTestVersion{"ABTestVersion", ""};
  FirebaseBoolValue IsAdsEnabled{"IsAdsEnabled", true};
  FirebaseBoolValue IsBannerEnabled{"IsBannerEnabled", false};
  FirebaseBoolValue IsInterstitialEnabled{"IsInterstitialEnabled", false};
  FirebaseBoolValue IsRewardVideosEnabled{"IsRewardVideosEnabled", true};
  FirebaseBoolValue InterstitalSessionStartEnabled{"InterstitalSessionStartEnabled", false};
  FirebaseIntValue InterstitialLevelCompleteCounter{"InterstitialLevelCompleteCounter", 0};
  FirebaseIntValue InterstitialLevelFailedCounter{"InterstitialLevelFailedCounter", 0};
  FirebaseIntValue InterstitialMinLevel{"InterstitialMinLevel", 0};
  FirebaseIntValue RewardVideoCoolDown{"RewardVideoCoolDown", 0};
  FirebaseIntValue InterstitialCoolDown{"InterstitialCoolDown", 0};
  FirebaseBoolValue IsTestSuiteEnabled{"IsTestSuiteEnabled", false};
  FirebaseBoolValue IsRateUsEnabled{"IsRateUsEnabled", true};

  bool IsInterstitialTimeBased() const;

  // Start-up: defaults, the flush check, the listing of the defaults (an info line).
  virtual void Awake();
  // ConfigDefaults becomes each key with its current value, in the fixed order of Values().
  virtual void SetDefaults();
  virtual void OnFirebaseInitialized() {}
  // Hands a fetch to the remote service, which calls the handler once while `i_Owner` lives
  // (true only when fresh values were written). Nothing connected here: never called.
  virtual void Fetch(const engine::Object* i_Owner, std::function<void(bool)> i_CompletionHandler);

  // Awake(), once, as soon as a store exists.
  void EnsureAwake();
  bool IsAwake() const { return m_IsAwake; }
  // Every value, in the order defaults are collected.
  std::array<NamedValue, kValueCount> Values();
  std::array<NamedValue, kValueCount> Values() const;
  static RemoteConfigValue CurrentValue(const ValueRef& v);
  static const std::string& KeyOf(const ValueRef& v);
  // Gives the value of that member name another key; false for an unknown name.
  bool SetKey(std::string_view field, std::string key);
  const SerializedDictionary<std::string, RemoteConfigValue>& Defaults() const { return ConfigDefaults; }
  // "Firebase-RemoteConfig-DefaultValues (Vars: N):\n" and "key = value\n" per entry.
  std::string DefaultValuesListing() const;

 protected:
  virtual void RefrectPropertiesSafe() {}
  void flushCheck();

  SerializedDictionary<std::string, RemoteConfigValue> ConfigDefaults;

 private:
  bool m_IsAwake = false;
};

// The configuration in use, connected to the remote-config service of the sdk layer when the
// app has set one up.
class FirebaseRemoteConfig : public FirebaseRemoteConfigBase {
 public:
  void Fetch(const engine::Object* i_Owner, std::function<void(bool)> i_CompletionHandler) override;
  // How many values the last fetch wrote.
  int AppliedCount() const { return m_AppliedCount; }

 protected:
  // Writes each fetched value that has its wrapper's type through the wrapper.
  void RefrectPropertiesSafe() override;

 private:
  int m_AppliedCount = 0;
};

}  // namespace VantrelSDKSlim
