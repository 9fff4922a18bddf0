// Game clocks.
// Rules:
//  - unscaled delta = real frame delta; scaled delta = min(real delta, MaximumDeltaTime) x TimeScale.
//  - Inside a fixed step DeltaTime() reads the fixed step (so code that runs in either hook
//    integrates correctly).
//  - Time() is scaled game time since start; UnscaledTime() real time since start.
// Main thread only. The frame loop owns the instance; Current() reaches it from anywhere.
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  Time();
  ~Time();
  static Time* Current();

  float DeltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : m_DeltaTime; }
  float UnscaledDeltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : m_UnscaledDeltaTime; }
  double TimeSinceStart() const { return m_Time; }  // scaled game time
  double UnscaledTime() const { return m_UnscaledTime; }
  // 0 before the first frame; frame N's hooks read N.
  uint64_t FrameCount() const { return m_FrameCount; }

  float TimeScale() const { return m_TimeScale; }
  void SetTimeScale(float s) { m_TimeScale = s < 0 ? 0 : s; }
  float FixedDeltaTime() const { return m_FixedDeltaTime; }
  void SetFixedDeltaTime(float dt) { if (dt > 0) m_FixedDeltaTime = dt; }
  float MaximumDeltaTime() const { return m_MaximumDeltaTime; }
  void SetMaximumDeltaTime(float dt) { if (dt > 0) m_MaximumDeltaTime = dt; }
  bool InFixedStep() const { return m_InFixedStep; }

  // Frame loop side.
  void BeginFrame(double realDelta);
  void SetInFixedStep(bool v) { m_InFixedStep = v; }

 private:
  float m_DeltaTime = 0, m_UnscaledDeltaTime = 0;
  double m_Time = 0, m_UnscaledTime = 0;
  uint64_t m_FrameCount = 0;
  float m_TimeScale = 1;
  float m_FixedDeltaTime = 0.02f;
  float m_MaximumDeltaTime = 1.0f / 3.0f;
  bool m_InFixedStep = false;
};

// Where real time comes from: a steady clock in the window, a stepped one in tests and headless runs.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;  // seconds
};

class SteadyClock final : public Clock {
 public:
  double Now() const override;
};

class VirtualClock final : public Clock {
 public:
  double Now() const override { return m_Now; }
  void Advance(double seconds) { m_Now += seconds; }

 private:
  double m_Now = 0;
};

}  // namespace engine
