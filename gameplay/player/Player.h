// The character the user steers: a touch makes it run the way the joystick points, lifting the
// finger stops it; it kicks hardest right after a touch and otherwise by its speed. It loses by
// falling into the water and wins when the last bot is in, dancing before the level ends.
#pragma once
#include "engine/base/Event.h"
#include "engine/tween/Tween.h"
#include "gameplay/characters/Character.h"

class Player : public Character {
 public:
  static inline engine::Event<> OnStartRunning;
  static inline engine::Event<> OnStopRunning;

  engine::TweenHandle m_KickValueOnTapTween;
  bool m_IsTapKickComplete = false;
  bool m_IsComplete = false;
  float m_Fps = 60;

  void OnEnable() override;
  void OnDisable() override;
  void Initialize(engine::Vec3 i_Position) override;
  void Update() override;
  void FixedUpdate() override;
  void StartMoving() override;
  void StopMoving() override;
  void FallToWater() override;
  void FinalDeath() override;

  // The win: every bot is in the water.
  void CompleteLevel();
  void PlayDanceAnimation();
  void PlayWinAnimation();

 private:
  void onInputDown(engine::Vec2 i_Position);
  void onInputUp();
  void onLevelCompleted() {}
  void onLevelFailed() {}
  void acceptWin();
  void standOnTheGrid();

  engine::TweenHandle m_WinTween;
  engine::TweenHandle m_CompletedTween;
  engine::TweenHandle m_TurnTween;
  float m_TurnT = 0;
};
