// Stand-ins for the four analytics services the game reports to: the game-events service
// (design and progression events), the attribution service, the event-metrics service and the
// social service (app activation). Each keeps the calls of the real one and records every call
// in an AnalyticsLog (see AnalyticsLog.h); nothing reaches the network.
// Rules:
//  - Without a log a call is taken and answers as usual, but nothing is recorded.
//  - Callbacks (the social service's start-up, the attribution service's conversion data after
//    Start) go through the engine's dispatcher on the next frame and reach only a living owner.
//  - The attribution developer key is never written to the log, only whether one was given.
//  - ParseConversionData never throws: text that is not a JSON object gives an empty map.
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"
#include "sdk/analytics/AnalyticsLog.h"

namespace sdk::analytics {

enum class eProgressionStatus { Start, Complete, Fail };
std::string_view ToString(eProgressionStatus status);

class GameEventsService {
 public:
  explicit GameEventsService(AnalyticsLog* log = nullptr) : m_Log(log) {}
  ~GameEventsService() {
    if (Default() == this) SetDefault(nullptr);
  }
  GameEventsService(const GameEventsService&) = delete;
  GameEventsService& operator=(const GameEventsService&) = delete;
  void SetLog(AnalyticsLog* log) { m_Log = log; }

  void Initialize();
  bool IsInitialized() const { return m_Initialized; }
  void SetCustomDimensions01(const std::vector<std::string>& values) { dimensions("SetCustomDimensions01", values); }
  void SetCustomDimensions02(const std::vector<std::string>& values) { dimensions("SetCustomDimensions02", values); }
  void SetCustomDimensions03(const std::vector<std::string>& values) { dimensions("SetCustomDimensions03", values); }
  void SetMaxErrorCount(int count);
  void AddDesignEvent(std::string_view eventName, float value);
  // The event is named "<status>:<level>" ("Start:07").
  void AddProgressionEvent(eProgressionStatus status, std::string_view level);
  void SetCustomDimension01(std::string_view value);

  static GameEventsService* Default();
  static void SetDefault(GameEventsService* service);

 private:
  void dimensions(std::string_view call, const std::vector<std::string>& values);
  AnalyticsLog* m_Log;
  bool m_Initialized = false;
  std::string m_Name;
};

// What the attribution service calls back with; the texts are its own (any bytes).
class ConversionReceiver {
 public:
  virtual ~ConversionReceiver() = default;
  virtual void onConversionDataSuccess(const std::string& i_ConversionData) = 0;
  virtual void onConversionDataFail(const std::string& i_Error) = 0;
  virtual void onAppOpenAttribution(const std::string& i_AttributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& i_Error) = 0;
};

class AttributionService : public engine::Object {
 public:
  explicit AttributionService(AnalyticsLog* log = nullptr) : m_Log(log) {}
  ~AttributionService() override {
    if (Default() == this) SetDefault(nullptr);
  }
  AttributionService(const AttributionService&) = delete;
  AttributionService& operator=(const AttributionService&) = delete;
  void SetLog(AnalyticsLog* log) { m_Log = log; }

  void SetIsDebug(bool debug);
  // `owner` is the object the receiver belongs to: no callback reaches it once it is destroyed.
  void Init(std::string_view devKey, std::string_view appId, const engine::Object* owner, ConversionReceiver* receiver);
  // Starts the service; one conversion answer follows on the next frame when a receiver was given.
  void Start();
  bool IsStarted() const { return m_Started; }
  void SendEvent(std::string_view eventName, const std::map<std::string, std::string>& values);
  void Log(std::string_view tag, std::string_view text);
  static std::map<std::string, std::string> ParseConversionData(std::string_view text);

  // The conversion text Start answers with.
  std::string ConversionData = R"({"af_status":"Organic","is_first_launch":"true"})";

  static AttributionService* Default();
  static void SetDefault(AttributionService* service);

 private:
  AnalyticsLog* m_Log;
  engine::Ref<engine::Object> m_Owner;
  ConversionReceiver* m_Receiver = nullptr;
  bool m_Started = false;
  std::vector<Param> m_Params;
};

class EventMetricsService {
 public:
  explicit EventMetricsService(AnalyticsLog* log = nullptr) : m_Log(log) {}
  ~EventMetricsService() {
    if (Default() == this) SetDefault(nullptr);
  }
  EventMetricsService(const EventMetricsService&) = delete;
  EventMetricsService& operator=(const EventMetricsService&) = delete;
  void SetLog(AnalyticsLog* log) { m_Log = log; }

  void ReportEvent(std::string_view eventName, std::span<const Param> params);
  void SendEventsBuffer();

  static EventMetricsService* Default();
  static void SetDefault(EventMetricsService* service);

 private:
  AnalyticsLog* m_Log;
};

class SocialService : public engine::Object {
 public:
  explicit SocialService(AnalyticsLog* log = nullptr) : m_Log(log) {}
  ~SocialService() override {
    if (Default() == this) SetDefault(nullptr);
  }
  SocialService(const SocialService&) = delete;
  SocialService& operator=(const SocialService&) = delete;
  void SetLog(AnalyticsLog* log) { m_Log = log; }

  bool IsInitialized() const { return m_Initialized; }
  // Initialised on the next frame, then `onInitialized` runs (while `owner` lives).
  void Init(const engine::Object* owner, std::function<void()> onInitialized);
  void ActivateApp();
  // The app ids of the social service's own settings.
  std::vector<std::string> AppIds;

  static SocialService* Default();
  static void SetDefault(SocialService* service);

 private:
  AnalyticsLog* m_Log;
  bool m_Initialized = false;
  bool m_Initializing = false;
};

}  // namespace sdk::analytics
