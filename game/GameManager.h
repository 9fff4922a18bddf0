// The game's own loop: the framework's game loop, plus the order in which the ads, analytics and
// menus hear of each step of a level (ads before analytics at load, analytics before ads at the
// end, both before the step's event; the end screens after it).
#pragma once
#include "core/GameManagerBase.h"

namespace VantrelSDKSlim {

class GameManager : public GameManagerV1::GameManagerBase {
 public:
  void OnAwakeEvent() override;
  void LevelLoaded() override;
  void LevelStarted() override;
  void LevelCompleted() override;
  void LevelFailed() override;
  void LevelFailedNoContinue() override;

 protected:
  void BeforeLevelLoaded() override;
  void BeforeLevelStarted() override;
  void BeforeLevelCompleted() override;
  void BeforeLevelContinue() override;
  void BeforeLevelFailedNoContinue() override;
  void OnShortcutKeyPressed() override;
};

}  // namespace VantrelSDKSlim
