/*
 * Turns the calls of four analytics services into records in an AnalyticsLog. A method packs its
 * arguments into Params and passes them through Note, which marks events so that the log checks
 * them against the service's limits. Two services also answer back: the attribution service sends
 * its conversion text after Start and the social service finishes Init, both queued on the current
 * dispatcher through Later. The default instances are plain pointers that own nothing; a service's
 * destructor clears its own.
 */
#include "sdk/analytics/AnalyticsServices.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/time/Dispatcher.h"

namespace sdk::analytics {
namespace {

GameEventsService* s_GameEvents = nullptr;
AttributionService* s_Attribution = nullptr;
EventMetricsService* s_EventMetrics = nullptr;
SocialService* s_Social = nullptr;

// Conversion texts come from outside; a huge one is not parsed at all.
constexpr size_t kMaxConversionText = 64 * 1024;

// The rejection reason that Record returns is dropped here, so the game never learns from the call
// itself that an event broke a limit.
void Note(AnalyticsLog* log, std::string_view serviceName, std::string_view call, std::string_view name = {},
          std::span<const Param> params = {}, bool isEvent = false) {
  if (log) log->Record(serviceName, call, name, params, isEvent);
}

// With no current dispatcher the action is dropped, not run at once, so no callback ever runs
// inside the call that asked for it.
void Later(std::function<void()> action) {
  if (engine::Dispatcher* d = engine::Dispatcher::Current()) d->Enqueue(std::move(action));
}

}  // namespace

std::string_view ToString(eProgressionStatus status) {
  switch (status) {
    case eProgressionStatus::Start: return "Start";
    case eProgressionStatus::Complete: return "Complete";
    case eProgressionStatus::Fail: return "Fail";
  }
  return "Start";
}

GameEventsService* GameEventsService::Default() { return s_GameEvents; }
void GameEventsService::SetDefault(GameEventsService* service) { s_GameEvents = service; }

void GameEventsService::Initialize() {
  m_Initialized = true;
  Note(m_Log, service::kGameEvents, "Initialize");
}

void GameEventsService::dimensions(std::string_view call, const std::vector<std::string>& values) {
  std::vector<Param> params;
  std::vector<std::string> keys;
  keys.reserve(values.size());
  // Param holds only views, so the index texts need an owner that outlives Note. All keys exist
  // before the first view is taken: a vector that grew afterwards would move short strings and
  // leave views dangling. Values "a" and "b" become "0":"a" and "1":"b".
  for (size_t i = 0; i < values.size(); ++i) keys.push_back(std::to_string(i));
  for (size_t i = 0; i < values.size(); ++i) params.push_back(Param::Str(keys[i], values[i]));
  Note(m_Log, service::kGameEvents, call, {}, params);
}

void GameEventsService::SetMaxErrorCount(int count) {
  const Param p = Param::Int("count", count);
  Note(m_Log, service::kGameEvents, "SetMaxErrorCount", {}, {&p, 1});
}

void GameEventsService::AddDesignEvent(std::string_view eventName, float value) {
  const Param p = Param::Real("value", static_cast<double>(value));
  Note(m_Log, service::kGameEvents, "AddDesignEvent", eventName, {&p, 1}, true);
}

void GameEventsService::AddProgressionEvent(eProgressionStatus status, std::string_view level) {
  // The prefix counts towards the name limit: "Complete:" takes 9 code points, which leaves 31 for
  // the level under the default limit of 40.
  m_Name.assign(ToString(status)).append(":").append(level);
  Note(m_Log, service::kGameEvents, "AddProgressionEvent", m_Name, {}, true);
}

void GameEventsService::SetCustomDimension01(std::string_view value) {
  const Param p = Param::Str("value", value);
  Note(m_Log, service::kGameEvents, "SetCustomDimension01", {}, {&p, 1});
}

AttributionService* AttributionService::Default() { return s_Attribution; }
void AttributionService::SetDefault(AttributionService* service) { s_Attribution = service; }

void AttributionService::SetIsDebug(bool debug) {
  const Param p = Param::Flag("debug", debug);
  Note(m_Log, service::kAttribution, "SetIsDebug", {}, {&p, 1});
}

void AttributionService::Init(std::string_view devKey, std::string_view appId, const engine::Object* owner,
                              ConversionReceiver* receiver) {
  // The receiver is a raw pointer, usable only while the owner lives, hence the owner reference
  // beside it. The cast is there because Ref takes a non-const pointer.
  m_Owner = engine::Ref<engine::Object>(const_cast<engine::Object*>(owner));
  m_Receiver = receiver;
  const std::array params{Param::Flag("devKeyGiven", !devKey.empty()), Param::Str("appId", appId)};
  Note(m_Log, service::kAttribution, "Init", {}, params);
}

void AttributionService::Start() {
  m_Started = true;
  Note(m_Log, service::kAttribution, "Start");
  if (!m_Receiver || !m_Owner) return;
  Later([self = engine::Ref<AttributionService>(this)] {
    AttributionService* s = self.Get();
    // Checked again because the service or the owner may have gone since Start. The members are
    // read now, so a later Init or a changed ConversionData decides who is called and with what.
    if (!s || !s->m_Owner || !s->m_Receiver) return;
    s->m_Receiver->onConversionDataSuccess(s->ConversionData);
  });
}

void AttributionService::SendEvent(std::string_view eventName, const std::map<std::string, std::string>& values) {
  m_Params.clear();
  // These are views into `values`, valid only during this call; the next call clears them before
  // use.
  for (const auto& [key, value] : values) m_Params.push_back(Param::Str(key, value));
  Note(m_Log, service::kAttribution, "SendEvent", eventName, m_Params, true);
}

void AttributionService::Log(std::string_view tag, std::string_view text) {
  // The cut is at 1000 bytes, not characters, so it can split a UTF-8 sequence; the log then
  // writes U+FFFD for the broken end.
  const Param p = Param::Str("text", text.substr(0, 1000));
  Note(m_Log, service::kAttribution, "Log", tag, {&p, 1});
}

std::map<std::string, std::string> AttributionService::ParseConversionData(std::string_view text) {
  std::map<std::string, std::string> out;
  if (text.size() > kMaxConversionText) return out;
  // With exceptions off, bad text yields a discarded value, which is not an object and so takes
  // the empty return below.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_object()) return out;
  // Strings are stored without quotes, other values as their JSON text: {"a":"x","n":1} gives a =
  // x and n = 1.
  for (const auto& [key, value] : parsed.items())
    out[key] = value.is_string() ? value.get<std::string>()
                                 : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return out;
}

EventMetricsService* EventMetricsService::Default() { return s_EventMetrics; }
void EventMetricsService::SetDefault(EventMetricsService* service) { s_EventMetrics = service; }

void EventMetricsService::ReportEvent(std::string_view eventName, std::span<const Param> params) {
  Note(m_Log, service::kEventMetrics, "ReportEvent", eventName, params, true);
}

void EventMetricsService::SendEventsBuffer() { Note(m_Log, service::kEventMetrics, "SendEventsBuffer"); }

SocialService* SocialService::Default() { return s_Social; }
void SocialService::SetDefault(SocialService* service) { s_Social = service; }

void SocialService::Init(const engine::Object* owner, std::function<void()> onInitialized) {
  Note(m_Log, service::kSocial, "Init");
  // A repeated Init is recorded, but its callback is discarded, even while the first one is still
  // pending.
  if (m_Initialized || m_Initializing) return;
  m_Initializing = true;
  Later([self = engine::Ref<SocialService>(this),
         owner = engine::Ref<engine::Object>(const_cast<engine::Object*>(owner)), hasOwner = owner != nullptr,
         done = std::move(onInitialized)] {
    SocialService* s = self.Get();
    if (!s) return;
    s->m_Initializing = false;
    s->m_Initialized = true;
    // `hasOwner` tells a null owner, whose callback runs regardless, from one that has died since.
    // Both flags are set before this, so the callback already sees IsInitialized true.
    if (done && (!hasOwner || owner)) done();
  });
}

void SocialService::ActivateApp() { Note(m_Log, service::kSocial, "ActivateApp", "ActivateApp", {}, true); }

}  // namespace sdk::analytics
