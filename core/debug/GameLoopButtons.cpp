#include "core/debug/GameLoopButtons.h"

#include "core/ExtensionMethods.h"
#include "engine/ui/Button.h"

namespace VantrelSDKSlim {

namespace {
bool Any(eGameState) { return true; }
bool NotStarted(eGameState s) { return s == eGameState::Idle; }
// The Simulate... steps start an idle level first; once it has ended they would count it again.
bool LevelOn(eGameState s) { return s == eGameState::Idle || s == eGameState::Playing; }
bool ReviveOffered(eGameState s) { return s == eGameState::GamePreOver; }

constexpr GameLoopButtons::Step kSteps[] = {
    {"Loop Start", "START", &NotStarted, &GameManagerBase::StartGame},
    {"Loop Complete", "WIN", &LevelOn, &GameManagerBase::SimulateLevelCompleted},
    {"Loop Fail Revive", "FAIL+REVIVE", &LevelOn, &GameManagerBase::SimulateLevelFailedWithRevive},
    {"Loop Fail", "FAIL", &LevelOn, &GameManagerBase::SimulateLevelFailed},
    {"Loop Continue", "CONTINUE", &ReviveOffered, &GameManagerBase::LevelContinue},
    {"Loop Reload", "RELOAD", &Any, &GameManagerBase::SimulateResetLevel},
    {"Loop Prev Level", "PREV LEVEL", &Any, &GameManagerBase::SimulatePrevLevel},
    {"Loop Next Level", "NEXT LEVEL", &Any, &GameManagerBase::SimulateNextLevel},
};
}  // namespace

std::span<const GameLoopButtons::Step> GameLoopButtons::Steps() { return kSteps; }

bool GameLoopButtons::RunStep(const Step& step) {
  GameManagerBase* gm = GameManagerBase::Instance();
  if (!gm || !step.Allowed(gm->GameState)) return false;
  (gm->*step.Run)();
  return true;
}

void GameLoopButtons::Awake() {
  for (const Step& step : kSteps) {
    auto* button = ExtensionMethods::FindDeepChild<engine::Button>(Node(), step.Button);
    if (!button) continue;
    const Step* s = &step;
    m_Connected.emplace_back(button, button->OnClick.Add([s] { RunStep(*s); }));
  }
}

void GameLoopButtons::OnDestroy() {
  for (auto& [button, token] : m_Connected)
    if (engine::Button* b = button.Get()) b->OnClick.Remove(token);
  m_Connected.clear();
}

}  // namespace VantrelSDKSlim
