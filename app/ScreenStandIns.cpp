#include "app/ScreenStandIns.h"

#include "app/Game.h"
#include "core/GameManagerBase.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace tilefall {

using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::GameManagerBase;

void ScreenStandIns::Update() {
  if (GameManagerBase::IsInstanceNull()) return;  // asking must not make one
  GameManagerBase* gm = GameManagerBase::Instance();
  if (TapStartScreen) {
    // The splash or a fade may swallow a tap, so it comes again until the level starts.
    m_Waited = gm->GameState == eGameState::Idle ? m_Waited + engine::Time::Current()->UnscaledDeltaTime() : 0.0f;
    if (m_Waited >= TapDelay) {
      m_Waited = 0;
      tapStartButton();
    }
    return;
  }
  if (gm->GameState != eGameState::Finished && gm->GameState != eGameState::GameOver) return;
  for (const engine::Touch& t : engine::Input::Touches())
    if (t.Phase == engine::TouchPhase::Began) {
      gm->ResetGame();
      return;
    }
}

void ScreenStandIns::tapStartButton() { TapInterfaceObject("Tap To Start Button", kTapFingerId); }

}  // namespace tilefall
