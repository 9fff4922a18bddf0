// Remote settings: owns the remotely switchable values and tells the game once they are settled.
// Rules:
//  - When the remote-config service reports ready, a fetch starts (unless ignored in the editor)
//    and, in every case, a time-out of FirebaseRemoteConfigTimeout seconds on an engine timer
//    (a game reset kills tweens, never this).
//  - OnFirebaseRemotConfigUpdated is raised at most once in the manager's life: by the fetch's
//    answer or by the time-out (with false), whichever comes first; a later one is ignored.
//  - Without a service that reports ready, nothing is raised; the ads manager has a time-out of
//    its own.
// Main thread only.
#pragma once
#include "core/Singleton.h"
#include "core/remote/FirebaseRemoteConfig.h"
#include "engine/base/Event.h"

namespace VantrelSDKSlim {

// The remote-config service is ready. The analytics layer raises it (and shows it as
// AnalyticsManagerBase::OnFirebaseInitializedEvent); it is declared here so the spine can listen.
engine::Event<>& FirebaseInitializedEvent();

class RemoteSettingsManager : public Singleton<RemoteSettingsManager> {
 public:
  using FirebaseRemoteConfigUpdatedEvent = engine::Event<bool>;
  static inline FirebaseRemoteConfigUpdatedEvent OnFirebaseRemotConfigUpdated;

  float FirebaseRemoteConfigTimeout = 3;
  bool IgnoreRemoteConfigInEditor = false;
  FirebaseRemoteConfig m_FirebaseRemoteConfig;
  bool m_IsFirebaseRemoteCalled = false;

  void OnAwakeEvent() override;
  void OnEnable() override;
  void OnDisable() override;

  // Development commands.
  void SetProductionMode();
  void SetTestMode();
  // Every key of the store, not only the remote ones.
  void ClearAllPrefs();

 private:
  void OnFirebaseInitialized();
  void OnFetchCompleted(bool i_IsUpdated);
  void FirebaseRemoteConfigTimeoutRoutine();
};

}  // namespace VantrelSDKSlim
