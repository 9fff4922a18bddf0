/*
 * Turns what happens in the game (launch, levels, adverts, store and rating) into events for the
 * connected analytics services. OnAwakeEvent sets the services up and hooks the callbacks, Start
 * adds the advert handlers and timers, and OnDestroy unhooks them. General events go through
 * LogEvent, which filters them, and LogGameAnalyticsEvent, which joins category, action and label
 * into one name; LogAppMetricaEvent and LogAppsFlyerEvent are separate streams with their own
 * parameters. The m_Is...Initialized flags decide what is sent or repeated, and MakeKv and
 * LogAppMetricaEvent reuse member buffers, so calls must not overlap.
 */
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <cstdio>

#include "ads/AdsManager.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/Utils.h"
#include "core/debug/FPSManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/TextFormat.h"
#include "engine/scene/Scene.h"
#include "engine/time/Timers.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "services/InteractionManager.h"

namespace VantrelSDKSlim {

namespace {

using sdk::analytics::Param;

// The network name the advert events carry, whatever adapter served the ad.
constexpr const char* kNetwork = "ironSource";

// These four look the service up at each use instead of keeping a pointer, and can give null when
// none is connected. Callers test the result and skip the call, so the game runs the same without
// a service.
sdk::analytics::GameEventsService* GameEvents() { return sdk::analytics::GameEventsService::Default(); }
sdk::analytics::EventMetricsService* EventMetrics() { return sdk::analytics::EventMetricsService::Default(); }
sdk::analytics::AttributionService* Attribution() { return sdk::analytics::AttributionService::Default(); }
sdk::analytics::SocialService* Social() { return sdk::analytics::SocialService::Default(); }

// Falls back to one default-built GameSettings while no instance exists, so callers never test for
// null. The static lives until the program ends, which keeps the returned reference valid.
const GameSettings& Settings() {
  static const GameSettings defaults;
  const GameSettings* s = GameSettings::Instance();
  return s ? *s : defaults;
}

}  // namespace

// Resets the three kind flags and their values but leaves `key` alone: MakeKv sets the key first
// and then calls a setter, which comes through here.
void kv::ClearValues() {
  IsString = IsLong = IsDouble = false;
  valueString.clear();
  valueLong = 0;
  valueDouble = 0;
}
// Each setter clears before it sets, so at most one kind flag is true afterwards. The text is
// taken by value, so even passing this object's own valueString works: the copy exists before the
// clear.
void kv::SetValueString(std::string s) {
  ClearValues();
  IsString = true;
  valueString = std::move(s);
}
void kv::SetValueLong(int64_t n) {
  ClearValues();
  IsLong = true;
  valueLong = n;
}
void kv::SetValueDouble(double d) {
  ClearValues();
  IsDouble = true;
  valueDouble = d;
}

// The four overloads fill the shared m_DummyKV and return a copy. The copy matters: callers build
// lists of several pairs in one expression, and each call overwrites the scratch pair of the one
// before.
kv AnalyticsManagerBase::MakeKv(std::string i_Key, int i_Value) {
  m_DummyKV.key = std::move(i_Key);
  m_DummyKV.SetValueLong(i_Value);
  return m_DummyKV;
}
// Widening keeps the float's own rounding: 0.1f is stored as about 0.100000001, not as the double
// 0.1.
kv AnalyticsManagerBase::MakeKv(std::string i_Key, float i_Value) {
  m_DummyKV.key = std::move(i_Key);
  m_DummyKV.SetValueDouble(static_cast<double>(i_Value));
  return m_DummyKV;
}
// A bool is stored as the text "True" or "False". A bare string literal would also land here,
// because a pointer converts to bool before it converts to std::string; that is why callers wrap
// literals in std::string(...).
kv AnalyticsManagerBase::MakeKv(std::string i_Key, bool i_Value) {
  m_DummyKV.key = std::move(i_Key);
  m_DummyKV.SetValueString(i_Value ? "True" : "False");
  return m_DummyKV;
}
kv AnalyticsManagerBase::MakeKv(std::string i_Key, std::string i_Value) {
  m_DummyKV.key = std::move(i_Key);
  m_DummyKV.SetValueString(std::move(i_Value));
  return m_DummyKV;
}

// ---- levels -------------------------------------------------------------------------------

int AnalyticsManagerBase::CurrentLevel() const {
  // Levels are reported counting from 1. With IsCurrentLevelZeroBased a stored level 0 is reported
  // as 1; otherwise the stored number goes out unchanged. Without a storage manager the stored
  // level counts as 0, so the result is 1 or 0 by the same rule.
  const StorageManager* s = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
  const int level = s ? s->CurrentLevel() : 0;
  return IsCurrentLevelZeroBased ? level + 1 : level;
}

// Uses the same shift as CurrentLevel, so that the two numbers can be compared within one event.
int AnalyticsManagerBase::HighScoreLevel() const {
  const StorageManager* s = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
  const int level = s ? s->HighScoreLevel() : 0;
  return IsCurrentLevelZeroBased ? level + 1 : level;
}

// Pads to two digits and puts the sign in front of the padding: 7 gives "07", -3 gives "-03" and
// 123 stays "123". A plain %02d would count the sign as one of the two places and give "-3".
std::string AnalyticsManagerBase::LevelLabel(int i_Level) {
  char buf[16];
  std::snprintf(buf, sizeof buf, i_Level < 0 ? "-%02d" : "%02d", i_Level < 0 ? -i_Level : i_Level);
  return buf;
}

// A service counts as enabled when its id in the settings is not empty; there is no separate
// switch here.
bool AnalyticsManagerBase::IsAppsFlyerEnabled() const { return !Settings().General.AppsFlyerId.empty(); }
bool AnalyticsManagerBase::IsAdjustEnabled() const { return !Settings().General.AdjustId.empty(); }
bool AnalyticsManagerBase::IsAppMetricaEnabled() const { return !Settings().General.AppMetricaId.empty(); }

// ---- start-up -----------------------------------------------------------------------------

void AnalyticsManagerBase::OnAwakeEvent() {
  // The order matters: InitAnalyticServices subscribes to OnFirebaseInitializedEvent, and
  // InitFirebase starts the work that raises it. The other way round, an early answer could be
  // raised with no subscriber, and the launch event would not be scheduled.
  InitAnalyticServices();
  InitFirebase();
  engine::Ref<AnalyticsManagerBase> self(this);
  // The hook outlives this call, so it holds a Ref and tests it each time instead of capturing a
  // bare `this`.
  Utils::s_ReportStoreEvent = [self](std::string_view name, std::string_view value, std::string_view second) {
    if (AnalyticsManagerBase* a = self.Get()) a->onStoreEvent(name, value, second);
  };
}

void AnalyticsManagerBase::OnDestroy() {
  if (m_IsDestroyed) return;  // a second manager, removed before it woke: the hooks are the first one's
  // Does nothing if Start never ran, since subscribeAds tests its own flag.
  subscribeAds(false);
  Utils::s_ReportStoreEvent = {};
  // Mirrors the condition under which InitAnalyticServices added these two handlers. A handler
  // added there needs its removal here, or the event keeps a callback to a destroyed manager.
  if (IsFirebaseAnalyticsEnabled()) {
    OnFirebaseInitializedEvent.Remove(this, &AnalyticsManagerBase::scheduleLaunchEvent);
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Remove(this,
                                                               &AnalyticsManagerBase::OnFirebaseRemotConfigUpdated);
  }
}

void AnalyticsManagerBase::InitAnalyticServices() {
  if (IsFacebookAnalyticsEnabled()) FacebookInit();
  // The flag is set before the service is looked up, so this block runs once even when no service
  // is connected. The flag therefore means that set-up was done, not that a service exists, and
  // senders still test GameEvents() for null.
  if (IsGameAnalyticsEnabled() && !m_IsGameAnalyticsInitialized) {
    m_IsGameAnalyticsInitialized = true;
    if (sdk::analytics::GameEventsService* ga = GameEvents()) {
      const GameSettingsAnalytics& dims = Settings().Analytics;
      // GameAnalytics takes its lists of dimension values as configuration ahead of
      // initialisation, so these calls stay before Initialize.
      ga->SetCustomDimensions01(dims.GameAnalyticsCustomDimensions01);
      ga->SetCustomDimensions02(dims.GameAnalyticsCustomDimensions02);
      ga->SetCustomDimensions03(dims.GameAnalyticsCustomDimensions03);
      ga->Initialize();
      ga->SetMaxErrorCount(100);
    }
    OnGameAnalyticsInitialized();
  }
  if (IsFirebaseAnalyticsEnabled() && !m_IsFirebaseInitialized) {
    // The launch event waits for Firebase here; Start schedules it directly when Firebase
    // analytics is off.
    OnFirebaseInitializedEvent.Add(this, &AnalyticsManagerBase::scheduleLaunchEvent);
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Add(this, &AnalyticsManagerBase::OnFirebaseRemotConfigUpdated);
  }
}

void AnalyticsManagerBase::FacebookInit() {
  sdk::analytics::SocialService* social = Social();
  if (!social) return;
  // A service that is already initialized is only activated: Init is not called again, and
  // OnFacebookAnalyticsInitialized is not run from here.
  if (social->IsInitialized()) {
    social->ActivateApp();
    return;
  }
  engine::Ref<AnalyticsManagerBase> self(this);
  // The answer may come later, so the manager is reached through the Ref and Social() is looked up
  // again instead of reusing the pointer from above. The flag set here is what lets
  // OnApplicationPause activate the app on each resume.
  social->Init(this, [self] {
    AnalyticsManagerBase* a = self.Get();
    if (!a) return;
    a->m_IsFacebookAnalyticsInitialized = true;
    if (sdk::analytics::SocialService* s = Social()) s->ActivateApp();
    a->OnFacebookAnalyticsInitialized();
  });
}

void AnalyticsManagerBase::InitFirebase() {
  sdk::RemoteConfigService* service = sdk::RemoteConfigService::Default();
  if (!service || m_IsFirebaseInitialized) return;
  engine::Ref<AnalyticsManagerBase> self(this);
  // The manager is passed as owner, and the service answers only while its owner lives. Until that
  // answer m_IsFirebaseInitialized stays false.
  service->Initialize(this, [self] {
    if (AnalyticsManagerBase* a = self.Get()) a->OnFirebaseInitialized();
  });
}

void AnalyticsManagerBase::OnFirebaseInitialized() {
  // Raises the event at most once per manager, however often it is called. The flag is set before
  // raising, so a handler that calls back in here returns at once.
  if (m_IsFirebaseInitialized) return;
  m_IsFirebaseInitialized = true;
  OnFirebaseInitializedEvent.Raise();
}

void AnalyticsManagerBase::Start() {
  // Advert handlers are added here and not in OnAwakeEvent, so SendAdsBannersEvents must have its
  // final value before Start.
  subscribeAds(true);
  TF_INVOKE(this, InitAppsFlyer, 0.0f);
  if (!IsFirebaseAnalyticsEnabled()) scheduleLaunchEvent();
}

// Repeated calls with the same argument change nothing, because m_AdsSubscribed records the
// current state. Each Add below needs its matching Remove in the second branch.
void AnalyticsManagerBase::subscribeAds(bool i_Subscribe) {
  BannerEvents& banner = AdsManagerBase::BannerEventsGlobal;
  InterstitialEvents& interstitial = AdsManagerBase::InterstitialEventsGlobal;
  RewardVideoEvents& reward = AdsManagerBase::RewardVideoEventsGlobal;
  if (i_Subscribe && !m_AdsSubscribed) {
    m_AdsSubscribed = true;
    if (SendAdsBannersEvents) {
      // Remembers that the banner handlers were really added. Removal goes by this flag and not by
      // SendAdsBannersEvents, so changing the setting in between cannot leave a handler behind.
      m_BannersSubscribed = true;
      banner.ShownEvent.Add(this, &AnalyticsManagerBase::LogBannerShownSuccess);
      banner.FailedEvent.Add(this, &AnalyticsManagerBase::LogBannerShownFailed);
    }
    interstitial.ShownEvent.Add(this, &AnalyticsManagerBase::LogInterstitialShownSuccess);
    interstitial.ShownFailEvent.Add(this, &AnalyticsManagerBase::LogInterstitialShownFailed);
    reward.SuccessEvent.Add(this, &AnalyticsManagerBase::LogRewardVideoShownSuccess);
    reward.FailEvent.Add(this, &AnalyticsManagerBase::LogRewardVideoShownFailed);
  } else if (!i_Subscribe && m_AdsSubscribed) {
    m_AdsSubscribed = false;
    if (m_BannersSubscribed) {
      m_BannersSubscribed = false;
      banner.ShownEvent.Remove(this, &AnalyticsManagerBase::LogBannerShownSuccess);
      banner.FailedEvent.Remove(this, &AnalyticsManagerBase::LogBannerShownFailed);
    }
    interstitial.ShownEvent.Remove(this, &AnalyticsManagerBase::LogInterstitialShownSuccess);
    interstitial.ShownFailEvent.Remove(this, &AnalyticsManagerBase::LogInterstitialShownFailed);
    reward.SuccessEvent.Remove(this, &AnalyticsManagerBase::LogRewardVideoShownSuccess);
    reward.FailEvent.Remove(this, &AnalyticsManagerBase::LogRewardVideoShownFailed);
  }
}

void AnalyticsManagerBase::InitAppsFlyer() {
  sdk::analytics::AttributionService* af = Attribution();
  if (!af) return;
  const GameSettingsGeneral& general = Settings().General;
  af->SetIsDebug(false);
  // Any platform other than iOS uses the Google Play id.
  const std::string& appId = engine::Application::PlatformName() == "iOS" ? general.AppStoreId : general.GooglePlayId;
  af->Init(general.AppsFlyerId, appId, this, this);
  af->Start();
  // LogAppsFlyerEvent drops events until this is set; with no attribution service it stays false.
  m_IsAppsFlyerInitialized = true;
}

void AnalyticsManagerBase::scheduleLaunchEvent() {
  // Allows one launch event per manager, whichever of Start or the Firebase event gets here first.
  if (m_LaunchScheduled) return;
  m_LaunchScheduled = true;
  // The wait must stay longer than the zero-second timer for InitAppsFlyer in Start: the launch
  // event also goes to AppsFlyer, which ignores events sent before its set-up.
  TF_INVOKE(this, LogAppLaunchEvent, 2.0f);
}

void AnalyticsManagerBase::LogAppLaunchEvent() {
  if (!SendGameLaunchEvent) return;
  // Without a storage manager the event is still sent, with every counter at 0.
  const StorageManager* s = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
  const int launches = s ? s->GameLaunchCount() : 0;
  const int attempts = s ? s->TotalAttempts() : 0;
  const int videos = s ? s->TotalVideosWatched() : 0;
  const int highScoreLevel = s ? s->HighScoreLevel() : 0;
  const sdk::analytics::SocialService* social = Social();
  const std::vector<std::string> ids = social ? social->AppIds : std::vector<std::string>{};
  // At most two ids are joined, with a space: "11" and "22" give "11 22", a single id stands
  // alone, and a third is left out.
  const std::string fbIds = ids.size() == 1 ? ids[0] : ids.size() >= 2 ? ids[0] + " " + ids[1] : std::string();
  // Stays empty while there is no remote settings manager.
  std::string configVersion;
  if (!RemoteSettingsManager::IsInstanceNull())
    if (const RemoteSettingsManager* r = RemoteSettingsManager::Instance())
      configVersion = r->m_FirebaseRemoteConfig.ConfigVersion.Value();
  // The order matches the placeholders {0} to {5} in the format below; a missing id becomes an
  // empty string so that the later places do not shift.
  const std::string texts[] = {
      std::to_string(launches), std::to_string(highScoreLevel),          std::to_string(attempts),
      std::to_string(videos),   ids.size() > 0 ? ids[0] : std::string(), ids.size() > 1 ? ids[1] : std::string()};
  const std::string action = engine::FormatComposite(
      "GameLaunch: {0} HighScoreLevel: {1} TotalAttempts: {2} TotalVideosWatched: {3} FbIds: {4} {5} Name: {6} "
      "Config: {7}",
      {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], engine::Application::ProductName(), configVersion});
  std::vector<kv> params{MakeKv("GameLaunchCount", launches), MakeKv("HighScoreLevel", highScoreLevel),
                         MakeKv("TotalAttempts", attempts), MakeKv("TotalVideosWatched", videos),
                         MakeKv("FacebookAppIds", fbIds)};
  const std::string label = "None";
  LogEvent("LogAppLaunchEvent", &action, &label, attempts, params);
  if (SendGameLaunchEventAppsFlyer) LogAppsFlyerEvent("app_launch", {{"GameLaunchCount", std::to_string(launches)}});
}

// ---- the generic streams ------------------------------------------------------------------

void AnalyticsManagerBase::LogEvent(const std::string& i_EventCategory, const std::string& i_EventAction,
                                    const std::string& i_EventLabel, int64_t i_Value,
                                    const std::vector<kv>& i_FirebaseEventTypes) {
  // Convenience form for callers that have both texts. The pointer form below also accepts null
  // for an absent action or label; the pointed-to strings need to live only for the call.
  LogEvent(i_EventCategory, &i_EventAction, &i_EventLabel, i_Value, i_FirebaseEventTypes);
}

void AnalyticsManagerBase::LogEvent(const std::string& i_EventCategory, const std::string* i_EventAction,
                                    const std::string* i_EventLabel, int64_t i_Value,
                                    const std::vector<kv>& i_FirebaseEventTypes) {
  // Events that come this way are not sent from the editor. The calls elsewhere that go straight
  // to GameEvents(), and the AppMetrica and AppsFlyer streams, do not pass this test.
  if (engine::Application::IsEditor() || !IsGameAnalyticsEnabled() || !m_IsGameAnalyticsInitialized) return;
  // The launch event is recognised by its category, and its action, label and value are replaced.
  // With 5 launches and 12 attempts it becomes "LogAppLaunchEvent:GameLaunchCount:5" with value
  // 12. Renaming the category in LogAppLaunchEvent alone would switch this off.
  if (i_EventCategory == "LogAppLaunchEvent") {
    const StorageManager* s = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
    const std::string action = "GameLaunchCount";
    const std::string label = std::to_string(s ? s->GameLaunchCount() : 0);
    LogGameAnalyticsEvent(i_EventCategory, &action, &label, static_cast<float>(s ? s->TotalAttempts() : 0), {});
    return;
  }
  // A float holds whole numbers exactly only up to 16,777,216; one more, 16,777,217, arrives as
  // 16,777,216.
  LogGameAnalyticsEvent(i_EventCategory, i_EventAction, i_EventLabel, static_cast<float>(i_Value),
                        i_FirebaseEventTypes);
}

void AnalyticsManagerBase::LogGameAnalyticsEvent(const std::string& i_EventCategory, const std::string* i_EventAction,
                                                 const std::string* i_EventLabel, float i_Value,
                                                 const std::vector<kv>&) {
  // Tested again because this method can also be called without going through LogEvent.
  if (!IsGameAnalyticsEnabled() || !m_IsGameAnalyticsInitialized) return;
  std::string name;
  // The parts are joined with colons, as in "LevelFailed:LevelId:03". A label without an action is
  // left out, and the name is then the category alone.
  if (i_EventAction && i_EventLabel)
    name = i_EventCategory + ":" + *i_EventAction + ":" + *i_EventLabel;
  else if (i_EventAction)
    name = i_EventCategory + ":" + *i_EventAction;
  else
    name = i_EventCategory;
  if (sdk::analytics::GameEventsService* ga = GameEvents()) ga->AddDesignEvent(name, i_Value);
}

void AnalyticsManagerBase::LogAppMetricaEvent(const std::string& i_EventName,
                                              const std::vector<MetricPair>& i_KeyPairs) {
  // The three buffers are members that are refilled on each call, so their contents describe the
  // last event only. "level" goes in first; a caller's pair with the same key replaces its value
  // but keeps it in front.
  m_AppMetricaParams.clear();
  m_AppMetricaParams.emplace_back("level", MetricValue{int64_t{CurrentLevel()}});
  m_AppMetricaTupleLogs.clear();
  for (const MetricPair& pair : i_KeyPairs) {
    // A repeated key keeps its first place and takes the last value, rather than failing.
    auto same = std::find_if(m_AppMetricaParams.begin(), m_AppMetricaParams.end(),
                             [&](const MetricPair& p) { return p.first == pair.first; });
    if (same != m_AppMetricaParams.end())
      same->second = pair.second;
    else
      m_AppMetricaParams.push_back(pair);
  }
  m_MetricParams.clear();
  for (const MetricPair& pair : m_AppMetricaParams) {
    std::string text;
    // Turns each value into a typed parameter for the service and into text for the log line.
    // Bools travel as "True" or "False". The last branch takes whatever is not an integer, a
    // double or a bool as a string, so a new kind in MetricValue needs its own branch.
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, int64_t>) {
            m_MetricParams.push_back(Param::Int(pair.first, v));
            text = std::to_string(v);
          } else if constexpr (std::is_same_v<V, double>) {
            m_MetricParams.push_back(Param::Real(pair.first, v));
            // std::to_string writes six decimals, so 0.5 is logged as "0.500000"; the parameter
            // itself keeps the full double.
            text = std::to_string(v);
          } else if constexpr (std::is_same_v<V, bool>) {
            m_MetricParams.push_back(Param::Str(pair.first, v ? "True" : "False"));
            text = v ? "True" : "False";
          } else {
            m_MetricParams.push_back(Param::Str(pair.first, v));
            text = v;
          }
        },
        pair.second);
    // Leaves the leading "level" pair out of the log text; a level_finish event might give "
    // (result: win)  (fps: 60) " and so on. The comparison is by address, so the loop must go on
    // taking `pair` by reference.
    if (&pair != &m_AppMetricaParams.front()) m_AppMetricaTupleLogs += " (" + pair.first + ": " + text + ") ";
  }
  if (sdk::analytics::EventMetricsService* metrics = EventMetrics()) {
    metrics->ReportEvent(i_EventName, m_MetricParams);
    // The buffer is sent after each event instead of waiting for more to gather.
    metrics->SendEventsBuffer();
  }
}

void AnalyticsManagerBase::LogAppsFlyerEvent(const std::string& i_EventName,
                                             const std::map<std::string, std::string>& i_EventValue) {
  // Early events are dropped, not queued.
  if (!m_IsAppsFlyerInitialized) return;
  if (sdk::analytics::AttributionService* af = Attribution()) af->SendEvent(i_EventName, i_EventValue);
}

// ---- level hooks --------------------------------------------------------------------------

std::vector<kv> AnalyticsManagerBase::scoreParams() {
  const StorageManager* s = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
  // Returns a fresh list, to which the level hooks add their own pairs. The levels go through
  // CurrentLevel and HighScoreLevel, so they carry the zero-based shift.
  return {MakeKv("CurrentScore", s ? s->CurrentScore() : 0), MakeKv("HighScore", s ? s->HighScore() : 0),
          MakeKv("CurrentLevel", CurrentLevel()), MakeKv("HighScoreLevel", HighScoreLevel())};
}

void AnalyticsManagerBase::levelEvent(const char* i_Category, std::vector<kv> i_Params) {
  // The level goes into the event name: level 3 with category "LevelStarted" gives
  // "LevelStarted:LevelId:03", with value 0.
  LogEvent(i_Category, "LevelId", LevelLabel(CurrentLevel()), 0, i_Params);
}

void AnalyticsManagerBase::tryRateUs(ePopupMode i_Mode) {
  // The popup is looked up on each call, so a scene change needs no handling here. If the scene,
  // the interaction manager or the popup is absent, nothing is shown.
  engine::Scene* scene = engine::Scene::Current();
  InteractionManager* interaction = scene ? scene->FindObjectOfType<InteractionManager>() : nullptr;
  if (RateUsPopUp* popup = interaction ? interaction->RateUsPopup.Get() : nullptr)
    popup->TryShowRateUsOnSpecificLevel(CurrentLevel(), i_Mode);
}

void AnalyticsManagerBase::LevelLoaded() { tryRateUs(ePopupMode::LevelLoad); }

// Reports the start on three routes: the general event, a progression event and an AppMetrica
// event. The progression label comes from LevelLabel too, so start, complete and fail of one level
// carry the same text and can be matched.
void AnalyticsManagerBase::LevelStarted() {
  const StorageManager* s = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
  std::vector<kv> params = scoreParams();
  params.push_back(MakeKv("CurrentLevelAttempts", s ? s->CurrentLevelAttempts() : 0));
  levelEvent("LevelStarted", std::move(params));
  if (sdk::analytics::GameEventsService* ga = GameEvents())
    ga->AddProgressionEvent(sdk::analytics::eProgressionStatus::Start, LevelLabel(CurrentLevel()));
  // int64_t is spelled out to pick the integer kind of MetricValue; a plain int could convert to
  // more than one kind.
  LogAppMetricaEvent("level_start", {{"fps", int64_t{FPSManager::FPSAverageLastUpdate}},
                                     {"fps_ticks", int64_t{FPSManager::FPSTicksLastUpdate}}});
}

void AnalyticsManagerBase::LevelCompleted() {
  const StorageManager* s = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
  std::vector<kv> params = scoreParams();
  params.push_back(MakeKv("CurrentLevelAttempts", s ? s->CurrentLevelAttempts() : 0));
  levelEvent("LevelCompleted", std::move(params));
  if (sdk::analytics::GameEventsService* ga = GameEvents())
    ga->AddProgressionEvent(sdk::analytics::eProgressionStatus::Complete, LevelLabel(CurrentLevel()));
  // Wins and losses share the name "level_finish" and differ only in "result", so LevelFailed must
  // keep the same name.
  LogAppMetricaEvent("level_finish", {{"result", std::string("win")},
                                      {"fps", int64_t{FPSManager::FPSAverageLastUpdate}},
                                      {"fps_ticks", int64_t{FPSManager::FPSTicksLastUpdate}}});
  // Comes last, so the completion events are already reported when the popup may open.
  tryRateUs(ePopupMode::LevelComplete);
}

void AnalyticsManagerBase::LevelFailed() {
  const StorageManager* s = StorageManager::IsInstanceNull() ? nullptr : StorageManager::Instance();
  std::vector<kv> params = scoreParams();
  params.push_back(MakeKv("GameOverSessionAttempts", s ? s->GameOverSessionAttempts() : 0));
  params.push_back(MakeKv("TotalAttempts", s ? s->TotalAttempts() : 0));
  params.push_back(MakeKv("CurrentLevelAttempts", s ? s->CurrentLevelAttempts() : 0));
  levelEvent("LevelFailed", std::move(params));
  if (sdk::analytics::GameEventsService* ga = GameEvents())
    ga->AddProgressionEvent(sdk::analytics::eProgressionStatus::Fail, LevelLabel(CurrentLevel()));
  LogAppMetricaEvent("level_finish", {{"result", std::string("lose")},
                                      {"fps", int64_t{FPSManager::FPSAverageLastUpdate}},
                                      {"fps_ticks", int64_t{FPSManager::FPSTicksLastUpdate}}});
}

void AnalyticsManagerBase::LevelContinued() {
  // Goes out as a general event only, with no progression or AppMetrica event. The continue limit
  // is named by its remote key and is left out without remote settings, while CurrContinueAmount
  // falls back to 0.
  std::vector<kv> params = scoreParams();
  const GameManagerBase* gm = GameManagerBase::IsInstanceNull() ? nullptr : GameManagerBase::Instance();
  if (!RemoteSettingsManager::IsInstanceNull())
    if (const RemoteSettingsManager* r = RemoteSettingsManager::Instance())
      params.push_back(
          MakeKv(r->m_FirebaseRemoteConfig.MaxContinueAmount.Key, r->m_FirebaseRemoteConfig.MaxContinueAmount.Value()));
  params.push_back(MakeKv("CurrContinueAmount", gm ? gm->CurrContinueAmount : 0));
  levelEvent("LevelContinued", std::move(params));
}

// ---- adverts ------------------------------------------------------------------------------

void AnalyticsManagerBase::LogBannerShownSuccess(const std::string& i_PlacementName) {
  LogEvent("ad_show", "banner", "true", 0,
           {MakeKv("Type", std::string("banner")), MakeKv("Placement", i_PlacementName),
            MakeKv("Success", std::string("true"))});
  // The setting governs only the AppsFlyer part; the general event above has already gone out.
  // AppsFlyer gets two events, one for the advert kind and one common "ad_show" that covers all
  // kinds.
  if (!SendAdsEventsAppsFlyer) return;
  LogAppsFlyerEvent("ad_banner", {{"Network", kNetwork}, {"Placement", i_PlacementName}});
  LogAppsFlyerEvent("ad_show",
                    {{"Network", kNetwork}, {"Type", "banner"}, {"Placement", i_PlacementName}, {"Success", "true"}});
}

// Shared by the three failure handlers. `i_AppsFlyerType` may be null: the general event then uses
// `i_Type` as its Type, and the AppsFlyer event carries no Type at all. `i_Label` ends the event
// name, as in "ad_show:banner:false".
void AnalyticsManagerBase::adFailed(const char* i_Type, const char* i_Label, const char* i_AppsFlyerType,
                                    const std::string& i_Placement, const IAdNetworkError& i_Error) {
  const std::string code = std::to_string(i_Error.getCode());
  LogEvent("ad_show", i_Type, i_Label, 0,
           {MakeKv("Type", std::string(i_AppsFlyerType ? i_AppsFlyerType : i_Type)), MakeKv("Placement", i_Placement),
            MakeKv("Success", std::string(i_Label)), MakeKv("ErrCode", static_cast<int>(i_Error.getCode())),
            MakeKv("ErrDesc", i_Error.getDescription())});
  if (!SendAdsEventsAppsFlyer) return;
  std::map<std::string, std::string> values{{"Network", kNetwork},
                                            {"Placement", i_Placement},
                                            {"Success", "false"},
                                            {"ErrCode", code},
                                            {"ErrDesc", i_Error.getDescription()}};
  if (i_AppsFlyerType) values["Type"] = i_AppsFlyerType;
  LogAppsFlyerEvent("ad_show", values);
}

void AnalyticsManagerBase::LogBannerShownFailed(const std::string& i_PlacementName, const IAdNetworkError& i_Error) {
  adFailed("banner", "false", "banner", i_PlacementName, i_Error);
}

void AnalyticsManagerBase::LogInterstitialShownSuccess(const std::string& i_PlacementName) {
  LogEvent("ad_show", "interstitial", "true", 0,
           {MakeKv("Type", std::string("interstitial")), MakeKv("Placement", i_PlacementName),
            MakeKv("Success", std::string("true"))});
  // A second event with the placement in its name, so showings can be counted per placement; the
  // first one's name holds only the advert kind and the result.
  if (sdk::analytics::GameEventsService* ga = GameEvents())
    ga->AddDesignEvent("ad_show:interstitial:" + i_PlacementName, 0);
  LogAppMetricaEvent(
      "video_ads_watch",
      {{"ad_type", std::string("interstitial")}, {"placement", i_PlacementName}, {"result", std::string("watched")}});
  if (!SendAdsEventsAppsFlyer) return;
  LogAppsFlyerEvent("ad_intersititial", {{"Network", kNetwork}, {"Placement", i_PlacementName}});
  LogAppsFlyerEvent("ad_show", {{"Network", kNetwork}, {"Placement", i_PlacementName}, {"Success", "true"}});
}

void AnalyticsManagerBase::LogInterstitialShownFailed(const std::string& i_PlacementName,
                                                      const IAdNetworkError& i_Error) {
  // The null leaves Type out of the AppsFlyer event, in line with the "ad_show" that
  // LogInterstitialShownSuccess sends.
  adFailed("interstitial", "false", nullptr, i_PlacementName, i_Error);
  LogAppMetricaEvent(
      "video_ads_watch",
      {{"ad_type", std::string("interstitial")}, {"placement", i_PlacementName}, {"result", std::string("failed")}});
}

void AnalyticsManagerBase::LogRewardVideoShownSuccess(const std::string& i_PlacementName) {
  // The reward events write "True" and "False" with a capital, unlike the banner and interstitial
  // ones. The text is part of the event name, so changing its case would start a new name.
  // AppsFlyer gets "reward" and AppMetrica "rewarded" for the same kind.
  LogEvent("ad_show", "rewardVideo", "True", 0,
           {MakeKv("Type", std::string("reward")), MakeKv("Placement", i_PlacementName),
            MakeKv("Success", std::string("True"))});
  if (sdk::analytics::GameEventsService* ga = GameEvents())
    ga->AddDesignEvent("ad_show:rewardVideo:" + i_PlacementName, 0);
  LogAppMetricaEvent(
      "video_ads_watch",
      {{"ad_type", std::string("rewarded")}, {"placement", i_PlacementName}, {"result", std::string("watched")}});
  if (!SendAdsEventsAppsFlyer) return;
  LogAppsFlyerEvent("ad_reward", {{"Network", kNetwork}, {"Placement", i_PlacementName}});
  LogAppsFlyerEvent("ad_show",
                    {{"Network", kNetwork}, {"Type", "reward"}, {"Placement", i_PlacementName}, {"Success", "true"}});
}

void AnalyticsManagerBase::LogRewardVideoShownFailed(const std::string& i_PlacementName,
                                                     const IAdNetworkError& i_Error) {
  // Sends "False" in the general event name, while adFailed writes a lower-case "false" to
  // AppsFlyer for every kind.
  adFailed("rewardVideo", "False", "reward", i_PlacementName, i_Error);
  LogAppMetricaEvent(
      "video_ads_watch",
      {{"ad_type", std::string("rewarded")}, {"placement", i_PlacementName}, {"result", std::string("failed")}});
}

// ---- other callers ------------------------------------------------------------------------

void AnalyticsManagerBase::LogRateUsEvent(const std::string& i_RateUsResult) {
  LogEvent("RateUs", i_RateUsResult, "None");
  LogAppMetricaEvent("rate_us", {{"rate_result", i_RateUsResult}});
}

// Same as the overload above, except that AppMetrica gets the number of stars under "rate_result"
// instead of the result text, so that key holds either text or an integer.
void AnalyticsManagerBase::LogRateUsEvent(const std::string& i_RateUsResult, int i_NumberOfStars) {
  LogEvent("RateUs", i_RateUsResult, "None");
  LogAppMetricaEvent("rate_us", {{"rate_result", int64_t{i_NumberOfStars}}});
}

void AnalyticsManagerBase::LogOpenUrlEvent() { LogEvent("OpenUrlAppPage", "None", "None"); }

void AnalyticsManagerBase::LogLevelProgress(const std::vector<kv>& i_Params) {
  LogEvent("LogLevelProgress", "LevelId", LevelLabel(CurrentLevel()), 0, i_Params);
}

void AnalyticsManagerBase::LogOpenFromNotification(const std::string& i_Name) {
  LogEvent("LogOpenFromNotification", i_Name, "None");
}

void AnalyticsManagerBase::onStoreEvent(std::string_view i_EventName, std::string_view i_Value,
                                        std::string_view i_SecondValue) {
  // Reached through the Utils::s_ReportStoreEvent hook. The value becomes the action and the
  // second value the label; the views are copied into strings because LogEvent takes strings.
  LogEvent(std::string(i_EventName), std::string(i_Value), std::string(i_SecondValue));
}

void AnalyticsManagerBase::OnApplicationPause(bool i_Paused) {
  LogEvent("OnApplicationPause", i_Paused ? "True" : "False", "None");
  // Activates the app only on resume, and only once FacebookInit's callback has set the flag;
  // before that, the callback does the activation itself.
  if (!i_Paused && m_IsFacebookAnalyticsInitialized)
    if (sdk::analytics::SocialService* social = Social()) social->ActivateApp();
}

// The bool is ignored, so any update is handled alike. Version "7" gives "ConfigVersion_7", used
// both as the first custom dimension and as an event name. The dimension is set first, so that it
// is already in place for the event.
void AnalyticsManagerBase::OnFirebaseRemotConfigUpdated(bool) {
  if (!IsGameAnalyticsEnabled() || !m_IsGameAnalyticsInitialized) return;
  if (RemoteSettingsManager::IsInstanceNull()) return;
  const RemoteSettingsManager* r = RemoteSettingsManager::Instance();
  if (!r) return;
  const std::string dimension = "ConfigVersion_" + r->m_FirebaseRemoteConfig.ConfigVersion.Value();
  if (sdk::analytics::GameEventsService* ga = GameEvents()) {
    ga->SetCustomDimension01(dimension);
    ga->AddDesignEvent(dimension, 0);
  }
}

// ---- attribution callbacks ----------------------------------------------------------------

void AnalyticsManagerBase::onConversionDataSuccess(const std::string& i_ConversionData) {
  // The four attribution callbacks write the text they receive to the service's log under a fixed
  // tag; without a service nothing is logged.
  if (sdk::analytics::AttributionService* af = Attribution()) af->Log("didReceiveConversionData", i_ConversionData);
  (void)sdk::analytics::AttributionService::ParseConversionData(i_ConversionData);
}

void AnalyticsManagerBase::onConversionDataFail(const std::string& i_Error) {
  if (sdk::analytics::AttributionService* af = Attribution()) af->Log("didReceiveConversionDataWithError", i_Error);
}

void AnalyticsManagerBase::onAppOpenAttribution(const std::string& i_AttributionData) {
  if (sdk::analytics::AttributionService* af = Attribution()) af->Log("onAppOpenAttribution", i_AttributionData);
  (void)sdk::analytics::AttributionService::ParseConversionData(i_AttributionData);
}

void AnalyticsManagerBase::onAppOpenAttributionFailure(const std::string& i_Error) {
  if (sdk::analytics::AttributionService* af = Attribution()) af->Log("onAppOpenAttributionFailure", i_Error);
}

}  // namespace VantrelSDKSlim
