#include "core/remote/RemoteSettingsManager.h"

#include "engine/prefs/PreferenceStore.h"

namespace VantrelSDKSlim {

int FirebaseRemoteConfigBase::FirebaseIntValue::Value() const {
  engine::PreferenceStore* p = engine::PreferenceStore::Current();
  return p ? p->GetInt(Key, m_DefaultValue) : m_DefaultValue;
}

void FirebaseRemoteConfigBase::FirebaseIntValue::SetValue(int v) {
  if (engine::PreferenceStore* p = engine::PreferenceStore::Current()) p->SetInt(Key, v);
}

}  // namespace VantrelSDKSlim
