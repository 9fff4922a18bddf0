#include "app/ScreenStandIns.h"

#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/input/Input.h"
#include "engine/time/Timers.h"
#include "gameplay/level/LevelManager.h"
#include "ui/menus/MenuManager.h"

namespace tilefall {

using Base = VantrelSDKSlim::GameManagerV1::GameManagerBase;
using VantrelSDKSlim::MenuManager;

namespace {
engine::Routine Tutorial() {
  LevelManager::Instance()->StartTutorial();
  co_await engine::WaitSeconds(2);
  LevelManager::Instance()->TutorialSpawnBots();
  LevelManager::Instance()->TutorialShowImages();
}
}  // namespace

void ScreenStandIns::OnEnable() {
  Base::OnLevelLoaded.Add(this, &ScreenStandIns::onLevelLoaded);
  MenuManager::OnScreenOpened.Add(this, &ScreenStandIns::onScreenOpened);
}

void ScreenStandIns::OnDisable() {
  Base::OnLevelLoaded.Remove(this, &ScreenStandIns::onLevelLoaded);
  MenuManager::OnScreenOpened.Remove(this, &ScreenStandIns::onScreenOpened);
}

void ScreenStandIns::onLevelLoaded() {
  engine::Routines::Current()->Stop(m_Tutorial);
  if (!TapStartScreen) return;
  TF_CANCEL_INVOKE(this, tap);
  TF_INVOKE(this, tap, TapDelay);
}

void ScreenStandIns::Update() {
  for (const engine::Touch& t : engine::Input::Touches())
    if (t.Phase == engine::TouchPhase::Began) {
      tap();
      return;
    }
}

// A tap on the start screen starts the level; on the end screens (won or lost) it goes on to
// the next level or the same one again, as their buttons will.
void ScreenStandIns::tap() {
  VantrelSDKSlim::GameManager* gm = VantrelSDKSlim::GameManager::Instance();
  if (!gm) return;
  using VantrelSDKSlim::eGameState;
  if (gm->GameState == eGameState::Idle) gm->StartGame();
  else if (!TapStartScreen && (gm->GameState == eGameState::Finished || gm->GameState == eGameState::GameOver)) gm->ResetGame();
}

void ScreenStandIns::onScreenOpened(const std::string& name) {
  if (name != "Screen_Game") return;
  if (VantrelSDKSlim::StorageManager::Instance()->CurrentLevel() == 1)
    m_Tutorial = engine::Routines::Current()->Start(this, Tutorial());
  else
    LevelManager::Instance()->StartGameWithoutTutorial();
}

}  // namespace tilefall
