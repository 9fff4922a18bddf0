/*
 * Races a remote fetch against a timer once the service reports ready, and passes the winner on
 * through OnFetchCompleted. Both paths meet in that one method, whose flag turns the second
 * arrival into a no-op. The ready event is listened to only while the component is enabled.
 */
#include "core/remote/RemoteSettingsManager.h"

#include "engine/platform/Application.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Timers.h"

namespace VantrelSDKSlim {

engine::Event<>& FirebaseInitializedEvent() {
  static engine::Event<> event;
  return event;
}

void RemoteSettingsManager::OnAwakeEvent() { m_FirebaseRemoteConfig.EnsureAwake(); }

void RemoteSettingsManager::OnEnable() {
  FirebaseInitializedEvent().Add(this, &RemoteSettingsManager::OnFirebaseInitialized);
}

void RemoteSettingsManager::OnDisable() {
  FirebaseInitializedEvent().Remove(this, &RemoteSettingsManager::OnFirebaseInitialized);
}

void RemoteSettingsManager::SetProductionMode() { m_FirebaseRemoteConfig.FetchTimeSpanHours = 6; }
void RemoteSettingsManager::SetTestMode() { m_FirebaseRemoteConfig.FetchTimeSpanHours = 0; }

void RemoteSettingsManager::ClearAllPrefs() {
  if (engine::PreferenceStore* p = engine::PreferenceStore::Current()) p->DeleteAll();
}

void RemoteSettingsManager::OnFirebaseInitialized() {
  m_FirebaseRemoteConfig.OnFirebaseInitialized();
  if (!(engine::Application::IsEditor() && IgnoreRemoteConfigInEditor)) {
    // The answer may come after this manager is gone, so the callback holds a Ref and checks it
    // instead of using a captured this.
    engine::Ref<RemoteSettingsManager> self(this);
    m_FirebaseRemoteConfig.Fetch(this, [self](bool i_IsUpdated) {
      if (RemoteSettingsManager* m = self.Get()) m->OnFetchCompleted(i_IsUpdated);
    });
  }
  // Should Fetch answer before it returns, the cancel in OnFetchCompleted runs before this timer
  // exists; the timer then fires later and is stopped by the flag.
  TF_INVOKE(this, FirebaseRemoteConfigTimeoutRoutine, FirebaseRemoteConfigTimeout);
}

void RemoteSettingsManager::OnFetchCompleted(bool i_IsUpdated) {
  if (m_IsFirebaseRemoteCalled) return;
  // Set before the event is raised, so a listener that leads back here is turned away.
  m_IsFirebaseRemoteCalled = true;
  TF_CANCEL_INVOKE(this, FirebaseRemoteConfigTimeoutRoutine);
  OnFirebaseRemotConfigUpdated.Raise(i_IsUpdated);
}

void RemoteSettingsManager::FirebaseRemoteConfigTimeoutRoutine() { OnFetchCompleted(false); }

}  // namespace VantrelSDKSlim
