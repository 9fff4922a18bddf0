// The gameplay section of the configuration: round timings and tile ratios, character
// movement, kicks, animation variants and water, the player's running and the bots' odds.
#pragma once
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "engine/tween/TweenJson.h"
#include "core/RangeCurve.h"

class GamePlayVariablesEditor {
 public:
  // Animation variant numbers the characters draw from; every list holds at least one entry.
  struct AnimationsData {
    std::vector<int> PoseAnimationClips;
    std::vector<int> StandAnimationClips;
    std::vector<int> RunAnimationClips;
    std::vector<int> DanceAnimationClips;
    std::vector<int> FinishLevelAnimationClips;
    std::vector<int> ActiveKickAnimationClips;
    int PlayerRunAnimationClip = 0;

    int RandomPoseClip() const { return pick(PoseAnimationClips); }
    int RandomStandClip() const { return pick(StandAnimationClips); }
    int RandomRunClip() const { return pick(RunAnimationClips); }
    int RandomDanceClip() const { return pick(DanceAnimationClips); }
    int RandomFinishLevelClip() const { return pick(FinishLevelAnimationClips); }
    int ActiveKickAnimationClip() const { return pick(ActiveKickAnimationClips); }
    TF_FIELDS(PoseAnimationClips, StandAnimationClips, RunAnimationClips, DanceAnimationClips, FinishLevelAnimationClips,
              ActiveKickAnimationClips, PlayerRunAnimationClip)

   private:
    // An empty list is refused at start-up; 0 keeps a bad call harmless.
    static int pick(const std::vector<int>& clips);
  };

  float BetweenRoundsDuration = 0;
  float ShowImagesDuration = 0;
  float ShowTargetDuration = 0;
  float PlatformFallingDuration = 0;
  RangeCurve SelectedPlatformsRatio;
  RangeCurve TargetImagePlatformsRatio;

  // Characters.
  engine::Vec2 MoveAnimationSpeed{};
  engine::Vec2 MoveAnimationSpeedBot{};
  float StandRadius = 0.1f;
  float FallTriggeActivationDuration = 0.3f;
  engine::Vec2 KickThreshold{};
  float MuscleWeightOnKick = 0;
  engine::Vec2 KickForceRange{};
  engine::Vec2 KickForceUpRange{};
  engine::Vec2 KickGetUpDuration{};
  engine::Vec2 MuscleRecoverSpeed{};
  engine::Vec2 JumpHeightOnRecover{};
  engine::Vec2 ActiveKickForce{};
  AnimationsData Animations;

  // The player.
  engine::Vec2 MoveSpeed{};
  float AccelerationDuration = 0;
  engine::Ease MoveEase = engine::Ease::Unset;
  engine::Vec2 FPSAdjustment{1, 1};
  float RotationSpeed = 0;
  float KickValueDecreaseOnTapDuration = 0;
  float PassiveKickValue = 0.3f;
  float FullSpeedKickValue = 0.8f;

  // The bots.
  engine::Vec2 BotMoveSpeed{};
  engine::Vec2 BotRotationSpeedLerp{};
  RangeCurve SelectCorrectCellProb;
  engine::Vec2 UpdateWrongCellPeriod{};

  // Settings without effect in this game.
  float WaterLevel = 0;
  float WaterDensity = 0;
  float FloatThreshold = 0;
  float DownForce = 0;
  float MoveThreshold = 0;
  float MoveForce = 0;
  float GravityVelocity = 0;
  float StopDuration = 0;
  engine::Ease StopEase = engine::Ease::Unset;
  float GoOutProb = 0;
  float WaitAfterRecover = 0;
  float ActiveKickDelay = 0;

  float KickForce(float i_Coef) const { return engine::LerpUnclamped(KickForceRange.x, KickForceRange.y, i_Coef); }
  float KickForceUp(float i_Coef) const { return engine::LerpUnclamped(KickForceUpRange.x, KickForceUpRange.y, i_Coef); }

  TF_FIELDS(BetweenRoundsDuration, ShowImagesDuration, ShowTargetDuration, PlatformFallingDuration,
            SelectedPlatformsRatio, TargetImagePlatformsRatio, MoveAnimationSpeed, MoveAnimationSpeedBot, StandRadius,
            FallTriggeActivationDuration, KickThreshold, MuscleWeightOnKick, KickForceRange, KickForceUpRange,
            KickGetUpDuration, MuscleRecoverSpeed, JumpHeightOnRecover, ActiveKickForce, Animations, MoveSpeed,
            AccelerationDuration, MoveEase, FPSAdjustment, RotationSpeed, KickValueDecreaseOnTapDuration,
            PassiveKickValue, FullSpeedKickValue, BotMoveSpeed, BotRotationSpeedLerp, SelectCorrectCellProb,
            UpdateWrongCellPeriod, WaterLevel,
            WaterDensity, FloatThreshold, DownForce, MoveThreshold, MoveForce, GravityVelocity, StopDuration, StopEase,
            GoOutProb, WaitAfterRecover, ActiveKickDelay)
};
