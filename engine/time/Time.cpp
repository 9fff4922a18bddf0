/*
 * Advances the scaled and unscaled game clocks by one frame at a time and reads real seconds from
 * the steady clock.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {
Time* s_Current = nullptr;
}

Time::Time() { s_Current = this; }
Time::~Time() {
  if (s_Current == this) s_Current = nullptr;
}
Time* Time::Current() { return s_Current; }

void Time::BeginFrame(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  ++m_FrameCount;
  m_UnscaledDeltaTime = static_cast<float>(realDelta);
  // With the default cap and scale, a 0.5 s hitch moves game time by about 0.333 but unscaled time
  // by 0.5.
  m_DeltaTime = std::min(m_UnscaledDeltaTime, m_MaximumDeltaTime) * m_TimeScale;
  m_UnscaledTime += realDelta;
  m_Time += m_DeltaTime;
}

double SteadyClock::Now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
