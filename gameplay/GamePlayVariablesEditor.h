// The gameplay section of the configuration: round timings and tile ratios, character
// movement, kicks, animation variants and water, the player's running and the bots' odds.
#pragma once
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/base/Math.h"
#include "engine/tween/TweenJson.h"
#include "core/RangeCurve.h"

// Holds the gameplay tuning as plain data that the configuration reader fills through the field
// list and checks against the range list. GameConfig keeps it as its GamePlay section and
// publishes it, so features reach it through ConfigSections. A few const methods turn the raw data
// into values: the clip methods draw from a list, and the kick methods blend between the two ends
// of a pair. A new setting needs a place in the field list to be loaded and one in the range list
// to be checked.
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
    // A single number, not a list, so there is no draw for it.
    int PlayerRunAnimationClip = 0;

    // This and the draws below differ only in the list they pass to pick. A number listed twice
    // holds two of the indices: {3, 3, 5} has three, and two of them give 3.
    int RandomPoseClip() const { return pick(PoseAnimationClips); }
    int RandomStandClip() const { return pick(StandAnimationClips); }
    int RandomRunClip() const { return pick(RunAnimationClips); }
    int RandomDanceClip() const { return pick(DanceAnimationClips); }
    int RandomFinishLevelClip() const { return pick(FinishLevelAnimationClips); }
    int ActiveKickAnimationClip() const { return pick(ActiveKickAnimationClips); }
    // The outer range list does not name Animations, so the limits for clip numbers stand only
    // here. They include 0, so a drawn 0 may also be a listed entry.
    TF_FIELDS(PoseAnimationClips, StandAnimationClips, RunAnimationClips, DanceAnimationClips, FinishLevelAnimationClips,
              ActiveKickAnimationClips, PlayerRunAnimationClip)
    TF_RANGES(TF_RANGE(PoseAnimationClips, 0, 100), TF_RANGE(StandAnimationClips, 0, 100),
              TF_RANGE(RunAnimationClips, 0, 100), TF_RANGE(DanceAnimationClips, 0, 100),
              TF_RANGE(FinishLevelAnimationClips, 0, 100), TF_RANGE(ActiveKickAnimationClips, 0, 100),
              TF_RANGE(PlayerRunAnimationClip, 0, 100))

   private:
    // An empty list is refused at start-up; 0 keeps a bad call harmless.
    static int pick(const std::vector<int>& clips);
  };

  // 0 lies inside the range of these four durations, so the range check alone does not reveal one
  // that the asset left at its default.
  float BetweenRoundsDuration = 0;
  float ShowImagesDuration = 0;
  float ShowTargetDuration = 0;
  float PlatformFallingDuration = 0;
  RangeCurve SelectedPlatformsRatio;
  RangeCurve TargetImagePlatformsRatio;

  // Characters.
  engine::Vec2 MoveAnimationSpeed{};
  engine::Vec2 MoveAnimationSpeedBot{};
  // Starts at a non-zero value, unlike most settings here, so a record that was never read still
  // has a radius.
  float StandRadius = 0.1f;
  float FallTriggeActivationDuration = 0.3f;
  engine::Vec2 KickThreshold{};
  float MuscleWeightOnKick = 0;
  // x is the force at coefficient 0 and y the force at coefficient 1, see KickForce.
  engine::Vec2 KickForceRange{};
  // Kept apart from KickForceRange so that the lift can be tuned without changing the push.
  engine::Vec2 KickForceUpRange{};
  engine::Vec2 KickGetUpDuration{};
  engine::Vec2 MuscleRecoverSpeed{};
  engine::Vec2 JumpHeightOnRecover{};
  engine::Vec2 ActiveKickForce{};
  AnimationsData Animations;

  // The player.
  engine::Vec2 MoveSpeed{};
  float AccelerationDuration = 0;
  // The eases have no entry in the range list, so a value left Unset is not caught there.
  engine::Ease MoveEase = engine::Ease::Unset;
  // Starts at 1 in both components, where the other pairs start at 0.
  engine::Vec2 FPSAdjustment{1, 1};
  // Limited to 0 to 1 like BotRotationSpeedLerp, while MoveSpeed may reach 100; a figure in
  // degrees per second, such as 360, would be out of range.
  float RotationSpeed = 0;
  float KickValueDecreaseOnTapDuration = 0;
  // This and FullSpeedKickValue are each held to 0 to 1 on their own; no rule here compares the
  // two.
  float PassiveKickValue = 0.3f;
  float FullSpeedKickValue = 0.8f;

  // The bots.
  engine::Vec2 BotMoveSpeed{};
  engine::Vec2 BotRotationSpeedLerp{};
  RangeCurve SelectCorrectCellProb;
  engine::Vec2 UpdateWrongCellPeriod{};

  // Settings without effect in this game.
  float WaterLevel = 0;
  // These settings stay in both lists below, so the asset can still carry them, and a value
  // outside its range still counts as a fault in the data.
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

  // Unclamped, so a coefficient outside 0 to 1 goes past the ends of the pair: with {2, 10}, 0.5
  // gives 6 and 1.5 gives 14. A caller that needs the force kept within the pair must limit the
  // coefficient first.
  float KickForce(float i_Coef) const { return engine::LerpUnclamped(KickForceRange.x, KickForceRange.y, i_Coef); }
  float KickForceUp(float i_Coef) const { return engine::LerpUnclamped(KickForceUpRange.x, KickForceUpRange.y, i_Coef); }

  // Reading and writing both go through this list: a member left out would keep its default and be
  // missing from written text. The member names serve as the keys, so renaming one means changing
  // the asset too.
  TF_FIELDS(BetweenRoundsDuration, ShowImagesDuration, ShowTargetDuration, PlatformFallingDuration,
            SelectedPlatformsRatio, TargetImagePlatformsRatio, MoveAnimationSpeed, MoveAnimationSpeedBot, StandRadius,
            FallTriggeActivationDuration, KickThreshold, MuscleWeightOnKick, KickForceRange, KickForceUpRange,
            KickGetUpDuration, MuscleRecoverSpeed, JumpHeightOnRecover, ActiveKickForce, Animations, MoveSpeed,
            AccelerationDuration, MoveEase, FPSAdjustment, RotationSpeed, KickValueDecreaseOnTapDuration,
            PassiveKickValue, FullSpeedKickValue, BotMoveSpeed, BotRotationSpeedLerp, SelectCorrectCellProb,
            UpdateWrongCellPeriod, WaterLevel,
            WaterDensity, FloatThreshold, DownForce, MoveThreshold, MoveForce, GravityVelocity, StopDuration, StopEase,
            GoOutProb, WaitAfterRecover, ActiveKickDelay)
  // Seconds up to 10 minutes, distances and speeds in world units, kick values, weights, lerp
  // factors and odds in [0, 1].
  TF_RANGES(TF_RANGE(BetweenRoundsDuration, 0, 600), TF_RANGE(ShowImagesDuration, 0, 600),
            TF_RANGE(ShowTargetDuration, 0, 600), TF_RANGE(PlatformFallingDuration, 0, 600),
            TF_RANGE(SelectedPlatformsRatio, 0, 1), TF_RANGE(TargetImagePlatformsRatio, 0, 1),
            TF_RANGE(MoveAnimationSpeed, 0, 10), TF_RANGE(MoveAnimationSpeedBot, 0, 10), TF_RANGE(StandRadius, 0, 10),
            TF_RANGE(FallTriggeActivationDuration, 0, 600), TF_RANGE(KickThreshold, 0, 1),
            TF_RANGE(MuscleWeightOnKick, 0, 1), TF_RANGE(KickForceRange, 0, 100), TF_RANGE(KickForceUpRange, 0, 100),
            TF_RANGE(KickGetUpDuration, 0, 600), TF_RANGE(MuscleRecoverSpeed, 0, 600),
            TF_RANGE(JumpHeightOnRecover, 0, 10), TF_RANGE(ActiveKickForce, 0, 100), TF_RANGE(MoveSpeed, 0, 100),
            TF_RANGE(AccelerationDuration, 0, 600), TF_RANGE(FPSAdjustment, 0, 10), TF_RANGE(RotationSpeed, 0, 1),
            TF_RANGE(KickValueDecreaseOnTapDuration, 0, 600), TF_RANGE(PassiveKickValue, 0, 1),
            TF_RANGE(FullSpeedKickValue, 0, 1), TF_RANGE(BotMoveSpeed, 0, 100), TF_RANGE(BotRotationSpeedLerp, 0, 1),
            TF_RANGE(SelectCorrectCellProb, 0, 1), TF_RANGE(UpdateWrongCellPeriod, 0, 600),
            TF_RANGE(WaterLevel, -1000, 1000), TF_RANGE(WaterDensity, 0, 10000), TF_RANGE(FloatThreshold, -1000, 1000),
            TF_RANGE(DownForce, -10000, 10000), TF_RANGE(MoveThreshold, 0, 1000), TF_RANGE(MoveForce, -10000, 10000),
            TF_RANGE(GravityVelocity, -1000, 1000), TF_RANGE(StopDuration, 0, 600), TF_RANGE(GoOutProb, 0, 1),
            TF_RANGE(WaitAfterRecover, 0, 600), TF_RANGE(ActiveKickDelay, 0, 600))
};
