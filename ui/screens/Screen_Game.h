// The in-game screen: the first level's tutorial hints and the three-two-one count-down of
// every round.
// Rules:
//  - Opening it starts the level: the tutorial routine on level 1, the plain game otherwise.
//  - The tutorial waits in game time; the count-down steps once a second in real time.
//  - Each count-down is its own chain of delayed calls, so two may overlap on the counter; a
//    chain ends at 0 on its own, is dropped with the screen or by a game reset, and skips its
//    step once the counter is gone.
//  - From the end of a level (won, or lost with or without a revive) until the screen opens for
//    the next level, or play goes on after a revive, its content is hidden.
#pragma once
#include "engine/base/Object.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Routines.h"
#include "engine/ui/Ui.h"
#include "gameplay/level/LevelTypes.h"
#include "ui/menus/MenuScreenBase.h"

class Screen_Game : public VantrelSDKSlim::MenuManagerV1::MenuScreenBase {
 public:
  static constexpr int kCountDownFrom = 3;
  static constexpr float kTutorialBotsDelay = 2;  // game seconds from the move hint to the bots

  engine::Ref<engine::Text> m_Counter;                // "Counter"
  engine::Ref<engine::SceneNode> m_MoveTutorial;      // "Move Tutorial"
  engine::Ref<engine::SceneNode> m_TargetCellTutorial;  // "Target Cell Tutorial"
  engine::RoutineHandle m_TutorialRoutine;

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;

  // One step of a count-down: blank at 0, else shows n with a punch and schedules n - 1.
  void CountDown(int i_Number);

 private:
  engine::Routine tutorial();
  void onRoundStateChanged(eRoundState i_State, int i_Round);
  void onLevelCompleted();
  void onLevelEnded();
  void onLevelContinue();
  void setShown(bool i_Shown);
  static int currentLevel();
};
