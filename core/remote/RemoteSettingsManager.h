// Remote settings: values that a remote configuration service could overwrite. Each value
// reads and writes the preference store under its key; no service is connected yet, so readers
// see the stored value or the default.
#pragma once
#include <string>

#include "core/Singleton.h"
#include "engine/base/Event.h"

namespace VantrelSDKSlim {

class FirebaseRemoteConfigBase {
 public:
  template <class T>
  class FirebaseGenericValueType {
   public:
    FirebaseGenericValueType(std::string i_Key, T i_DefaultValue) : Key(std::move(i_Key)), m_DefaultValue(i_DefaultValue) {}
    virtual ~FirebaseGenericValueType() = default;
    virtual T Value() const { return m_Value; }
    virtual void SetValue(T v) { m_Value = v; }
    std::string Key;
    T m_DefaultValue;

   private:
    T m_Value{};
  };
  class FirebaseIntValue : public FirebaseGenericValueType<int> {
   public:
    using FirebaseGenericValueType<int>::FirebaseGenericValueType;
    int Value() const override;
    void SetValue(int v) override;
  };

  FirebaseIntValue MaxContinueAmount{"MaxContinueAmount", 1};
};

class FirebaseRemoteConfig : public FirebaseRemoteConfigBase {};

class RemoteSettingsManager : public Singleton<RemoteSettingsManager> {
 public:
  using FirebaseRemoteConfigUpdatedEvent = engine::Event<bool>;
  static inline FirebaseRemoteConfigUpdatedEvent OnFirebaseRemotConfigUpdated;
  FirebaseRemoteConfig m_FirebaseRemoteConfig;
};

}  // namespace VantrelSDKSlim
