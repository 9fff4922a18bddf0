#include "core/debug/FPSManager.h"

#include <cmath>

#include "core/ConfigSections.h"
#include "core/debug/DebugVariablesEditor.h"
#include "core/GameManagerBase.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"

namespace {

using VantrelSDKSlim::GameManagerBase;
using Base = VantrelSDKSlim::GameManagerV1::GameManagerBase;

float GameTime() {
  const engine::Time* time = engine::Time::Current();
  return time ? static_cast<float>(time->TimeSinceStart()) : 0.0f;
}

// Half to even, as the platform's default rounding does.
int RoundHalfEven(float v) { return std::isfinite(v) ? static_cast<int>(std::nearbyint(v)) : 0; }

}  // namespace

void FPSManager::OnEnable() {
  FPSAverageLastUpdate = 0;
  m_LastTime = GameTime();
  Base::OnLevelStarted.Add(this, &FPSManager::onLevelStarted);
}

void FPSManager::OnDisable() { Base::OnLevelStarted.Remove(this, &FPSManager::onLevelStarted); }

void FPSManager::onLevelStarted() {
  FPSAveragePreviousLevel = 0;
  FPSTickPreviousLevel = 0;
  m_FPSSumPreviousLevel = 0;
}

void FPSManager::Update() {
  const float t = GameTime();
  m_DeltaTime = t - m_LastTime;
  if (!(m_DeltaTime > 0)) return;
  m_LastTime = t;
  m_DeltaTimeSum += m_DeltaTime;
  ++FPSTicksLastUpdate;
  if (!(m_UpdatesPerSecond > 0) || m_DeltaTimeSum <= 1.0f / m_UpdatesPerSecond) return;
  const float f = static_cast<float>(FPSTicksLastUpdate) / m_DeltaTimeSum;
  FPSAverageLastUpdate = RoundHalfEven(f);
  FPSTicksLastUpdate = 0;
  m_DeltaTimeSum = 0;
  if (GameManagerBase::IsInstanceNull() || GameManagerBase::Instance()->GameState != VantrelSDKSlim::eGameState::Playing) return;
  ++FPSTickPreviousLevel;
  m_FPSSumPreviousLevel += f;
  FPSAveragePreviousLevel = RoundHalfEven(m_FPSSumPreviousLevel / static_cast<float>(FPSTickPreviousLevel));
}

void FPSCounterVisualizer::Start() {
  engine::SceneNode* node = ToggleButton.Get();
  if (engine::Button* button = node ? node->GetComponent<engine::Button>() : nullptr)
    button->OnClick.Add(this, &FPSCounterVisualizer::toggle);
}

void FPSCounterVisualizer::toggle() {
  if (engine::SceneNode* counter = FPSObject.Get()) counter->SetActive(!counter->ActiveSelf());
}

void FPSCounterVisualizer::Update() {
  const auto* debug = VantrelSDKSlim::ConfigSections::Get<VantrelSDKSlim::DebugVariablesEditor>();
  const bool show = debug && debug->ShowFPSCounter();
  if (engine::SceneNode* button = ToggleButton.Get(); button && button->ActiveSelf() != show) button->SetActive(show);
  if (engine::SceneNode* counter = FPSObject.Get(); counter && !show && counter->ActiveSelf()) counter->SetActive(false);
}
