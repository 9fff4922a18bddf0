// Analytics manager: reports the game's level steps, advert outcomes, store-page openings,
// rate-us answers, pauses and the launch to the analytics services (sdk/analytics), and starts
// the remote-config service, whose ready signal starts the remote fetch.
// Rules:
//  - Level numbers are reported as CurrentLevel: the stored level, plus 1 only when
//    IsCurrentLevelZeroBased; event labels write it with at least two digits ("07").
//  - The design-event stream (LogEvent) reaches the game-events service only when its flag is
//    set and it has started; events for a service that is off are dropped, never queued.
//  - The launch event goes out once per run, 2 s after the first frame, or with the Firebase flag
//    2 s after the remote-config service reports ready. Both waits are engine timers: a game
//    reset's kill of tweens never cancels them.
//  - Advert outcomes come from the ads manager's global event objects; banner outcomes only when
//    SendAdsBannersEvents.
//  - Parameter keys of one event-metrics event are distinct: a repeated key (or "level") takes
//    the last value given, in the place of its first.
// Main thread only.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ads/IAdNetworkError.h"
#include "core/ExecutionOrder.h"
#include "core/GameSettings.h"
#include "core/Singleton.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/base/Event.h"
#include "sdk/analytics/AnalyticsServices.h"

namespace VantrelSDKSlim {

class AnalyticsManager;

enum class eAnalyticsServices : int {
  GoogleAnalytics = 4,
  Firebase = 8,
  GameAnalytics = 16,
  Facebook = 32,
  ALL = 60,
};

// One event parameter: exactly one of the three values is set after a setter.
struct kv {
  std::string key;
  bool IsString = false;
  std::string valueString;
  bool IsLong = false;
  int64_t valueLong = 0;
  bool IsDouble = false;
  double valueDouble = 0;

  void ClearValues();
  void SetValueString(std::string s);
  void SetValueLong(int64_t n);
  void SetValueDouble(double d);
};

class AnalyticsManagerBase : public Singleton<AnalyticsManager>, public sdk::analytics::ConversionReceiver {
 public:
  TF_EXECUTION_ORDER(eExecutionOrder::AnalyticsManager);
  // Raised once the remote-config service is ready; the remote settings listen to it.
  static inline engine::Event<>& OnFirebaseInitializedEvent = FirebaseInitializedEvent();

  using MetricValue = std::variant<int64_t, double, std::string, bool>;
  using MetricPair = std::pair<std::string, MetricValue>;

  bool SendGameLaunchEvent = true;
  bool SendGameLaunchEventAppsFlyer = false;
  bool SendAdsBannersEvents = false;
  bool SendAdsEventsAppsFlyer = false;
  int AnalyticsServices = static_cast<int>(eAnalyticsServices::ALL);
  bool IsCurrentLevelZeroBased = true;

  bool m_IsGameAnalyticsInitialized = false;
  bool m_IsFirebaseInitialized = false;
  bool m_IsFacebookAnalyticsInitialized = false;
  bool m_IsAppsFlyerInitialized = false;
  std::string m_AppMetricaTupleLogs;

  void OnAwakeEvent() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool i_Paused) override;

  int CurrentLevel() const;
  int HighScoreLevel() const;
  // The level as event labels write it: "07", "12", "105".
  static std::string LevelLabel(int i_Level);

  bool IsGoogleAnalyticsEnabled() const { return has(eAnalyticsServices::GoogleAnalytics); }
  bool IsFirebaseAnalyticsEnabled() const { return has(eAnalyticsServices::Firebase); }
  bool IsGameAnalyticsEnabled() const { return has(eAnalyticsServices::GameAnalytics); }
  bool IsFacebookAnalyticsEnabled() const { return has(eAnalyticsServices::Facebook); }
  bool IsAppsFlyerEnabled() const;
  bool IsAdjustEnabled() const;
  bool IsAppMetricaEnabled() const;

  virtual void InitFirebase();
  virtual void InitAnalyticServices();
  virtual void InitAppsFlyer();
  virtual void OnGameAnalyticsInitialized() {}
  virtual void OnFacebookAnalyticsInitialized() {}
  virtual void OnFirebaseRemotConfigUpdated(bool i_UpdateResult);

  virtual void LevelLoaded();
  virtual void LevelStarted();
  virtual void LevelCompleted();
  virtual void LevelFailed();
  virtual void LevelContinued();

  virtual void LogEvent(const std::string& i_EventCategory, const std::string* i_EventAction,
                        const std::string* i_EventLabel, int64_t i_Value, const std::vector<kv>& i_FirebaseEventTypes);
  // The same with every part present.
  void LogEvent(const std::string& i_EventCategory, const std::string& i_EventAction, const std::string& i_EventLabel,
                int64_t i_Value = 0, const std::vector<kv>& i_FirebaseEventTypes = {});
  virtual void LogGameAnalyticsEvent(const std::string& i_EventCategory, const std::string* i_EventAction,
                                     const std::string* i_EventLabel, float i_Value,
                                     const std::vector<kv>& i_FirebaseEventTypes);
  virtual void LogAppMetricaEvent(const std::string& i_EventName, const std::vector<MetricPair>& i_KeyPairs);
  void LogAppsFlyerEvent(const std::string& i_EventName, const std::map<std::string, std::string>& i_EventValue);
  virtual void LogRateUsEvent(const std::string& i_RateUsResult);
  virtual void LogRateUsEvent(const std::string& i_RateUsResult, int i_NumberOfStars);
  virtual void LogOpenUrlEvent();
  void LogLevelProgress(const std::vector<kv>& i_Params);
  void LogOpenFromNotification(const std::string& i_Name);
  void LogScreen(const std::string&) {}
  void LogEventCritical(const std::string&, const std::string&, int64_t) {}
  void SetProperty(const std::string&, const std::string&) {}

  kv MakeKv(std::string i_Key, int i_Value);
  kv MakeKv(std::string i_Key, float i_Value);
  kv MakeKv(std::string i_Key, bool i_Value);
  kv MakeKv(std::string i_Key, std::string i_Value);

  // The attribution service's callbacks: logged, and the data parsed and put aside.
  void onConversionDataSuccess(const std::string& i_ConversionData) override;
  void onConversionDataFail(const std::string& i_Error) override;
  void onAppOpenAttribution(const std::string& i_AttributionData) override;
  void onAppOpenAttributionFailure(const std::string& i_Error) override;

 protected:
  virtual void LogBannerShownSuccess(const std::string& i_PlacementName);
  virtual void LogBannerShownFailed(const std::string& i_PlacementName, const IAdNetworkError& i_Error);
  virtual void LogInterstitialShownSuccess(const std::string& i_PlacementName);
  virtual void LogInterstitialShownFailed(const std::string& i_PlacementName, const IAdNetworkError& i_Error);
  virtual void LogRewardVideoShownSuccess(const std::string& i_PlacementName);
  virtual void LogRewardVideoShownFailed(const std::string& i_PlacementName, const IAdNetworkError& i_Error);

 private:
  bool has(eAnalyticsServices flag) const { return (AnalyticsServices & static_cast<int>(flag)) != 0; }
  void OnFirebaseInitialized();
  void FacebookInit();
  void scheduleLaunchEvent();
  void LogAppLaunchEvent();
  void onStoreEvent(std::string_view i_EventName, std::string_view i_Value, std::string_view i_SecondValue);
  void levelEvent(const char* i_Category, std::vector<kv> i_Params);
  void adFailed(const char* i_Type, const char* i_Label, const char* i_AppsFlyerType, const std::string& i_Placement,
                const IAdNetworkError& i_Error);
  std::vector<kv> scoreParams();
  void tryRateUs(ePopupMode i_Mode);
  void subscribeAds(bool i_Subscribe);

  kv m_DummyKV;
  std::vector<MetricPair> m_AppMetricaParams;
  std::vector<sdk::analytics::Param> m_MetricParams;
  bool m_LaunchScheduled = false;
  bool m_AdsSubscribed = false;
  bool m_BannersSubscribed = false;
};

class AnalyticsManager : public AnalyticsManagerBase {};

}  // namespace VantrelSDKSlim
