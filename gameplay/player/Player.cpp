/*
 * Turns touches into running and kicking, and carries the player to a loss or a win. A press
 * starts tweens on speed and kick strength, FixedUpdate turns these and the joystick into
 * velocity, and a release ends the run. Falling into the water blocks movement, and FinalDeath
 * reports the loss; CompleteLevel marks the win at once and plays it out through delayed calls.
 * IsBlockMove, m_IsDead and m_IsComplete decide which of these paths may still run, so the order
 * in which they are set matters.
 */
#include "gameplay/player/Player.h"

#include <algorithm>

#include "core/ConfigSections.h"
#include "audio/HapticsVariablesEditor.h"
#include "gameplay/GamePlayVariablesEditor.h"
#include "core/GameManagerBase.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/level/LevelsVariablesEditor.h"
#include "engine/platform/Log.h"
#include "gameplay/player/CameraSwitcher.h"
#include "input/InputManager.h"

using VantrelSDKSlim::GameManagerBase;
using VantrelSDKSlim::eGameState;

namespace {

// Without a game manager this is false, so presses, falls and deaths are ignored.
bool IsPlaying() {
  const GameManagerBase* gm = GameManagerBase::Instance();
  return gm && gm->GameState == eGameState::Playing;
}

void Switch(CameraSwitcher::eCameraType type) {
  if (CameraSwitcher* cameras = CameraSwitcher::Instance()) cameras->SwitchCamera(type);
}

}  // namespace

void Player::OnEnable() {
  Character::OnEnable();
  // Cleared here and not in Initialize, because standOnTheGrid calls Initialize in the middle of a
  // win that must stay marked.
  m_IsComplete = false;
  VantrelSDKSlim::InputManager::OnInputDown.Add(this, &Player::onInputDown);
  VantrelSDKSlim::InputManager::OnInputUp.Add(this, &Player::onInputUp);
  GameManagerBase::OnLevelCompleted.Add(this, &Player::onLevelCompleted);
  GameManagerBase::OnLevelFailed.Add(this, &Player::onLevelFailed);
}

void Player::OnDisable() {
  Character::OnDisable();
  VantrelSDKSlim::InputManager::OnInputDown.Remove(this, &Player::onInputDown);
  VantrelSDKSlim::InputManager::OnInputUp.Remove(this, &Player::onInputUp);
  GameManagerBase::OnLevelCompleted.Remove(this, &Player::onLevelCompleted);
  GameManagerBase::OnLevelFailed.Remove(this, &Player::onLevelFailed);
  // These tweens write to this object's fields or call back into it, so none may outlive the
  // enabled state.
  m_WinTween.Kill();
  m_CompletedTween.Kill();
  m_TurnTween.Kill();
  m_KickValueOnTapTween.Kill();
  m_AccelerationTween.Kill();
}

void Player::Initialize(engine::Vec3 i_Position) {
  Character::Initialize(i_Position);
  m_IsTapKickComplete = false;
  IsBlockMove = false;
  m_IsRunning = false;
  m_RunAnimationClip = m_GameplayParameters().Animations.PlayerRunAnimationClip;
  if (engine::Puppet* puppet = PuppetMaster()) puppet->SetMode(engine::PuppetMode::Active);
  if (engine::Rigidbody* body = Body()) body->Node()->SetLocalRotation(engine::Quat::Identity());
  if (engine::Animator* animator = Animator()) {
    animator->SetTrigger("IsStand");
    animator->SetInteger("StandType", m_StandAnimationClip);
  }
}

void Player::onInputDown(engine::Vec2) {
  if (!IsBlockMove) StartMoving();
}

// After a fall or a win the release is dropped; StopMoving would otherwise switch from the
// game-over or level-complete camera to the stand camera.
void Player::onInputUp() {
  if (!IsBlockMove) StopMoving();
}

void Player::StartMoving() {
  if (m_IsDead || !IsPlaying()) return;
  OnStartRunning.Raise();
  Switch(CameraSwitcher::eCameraType::MoveCamera);
  const GamePlayVariablesEditor& gp = m_GameplayParameters();
  engine::TweenManager* tweens = engine::TweenManager::Current();
  // The old tween has to go before the speed is reset, or two tweens would write the same field
  // after a quick second tap.
  m_AccelerationTween.Kill();
  MoveSpeed = gp.MoveSpeed.x;
  m_KickValueOnTapTween.Kill();
  m_IsTapKickComplete = false;
  // A fresh tap kicks at full strength and decays to the passive value. Until that tween completes
  // it owns m_KickValue, and FixedUpdate leaves the field alone.
  m_KickValue = 1;
  if (tweens) {
    m_AccelerationTween = tweens->To(&MoveSpeed, gp.MoveSpeed.y, gp.AccelerationDuration).SetEase(gp.MoveEase).SetTarget(this);
    m_KickValueOnTapTween = tweens->To(&m_KickValue, gp.PassiveKickValue, gp.KickValueDecreaseOnTapDuration)
                                .SetTarget(this)
                                .OnComplete([this] { m_IsTapKickComplete = true; });
  }
  Character::StartMoving();
}

void Player::StopMoving() {
  Character::StopMoving();
  OnStopRunning.Raise();
  // The decay would write the kick value back: a standing player kicks nobody.
  m_KickValueOnTapTween.Kill();
  m_KickValue = 0;
  Switch(CameraSwitcher::eCameraType::StandCamera);
}

void Player::Update() {
  Character::Update();
  // Measured once per Update; FixedUpdate turns the result into a factor on the running speed.
  measureFps(m_Fps);
}

void Player::FixedUpdate() {
  Character::FixedUpdate();
  if (IsBlockMove) return;
  engine::Rigidbody* body = Body();
  VantrelSDKSlim::InputManager* input = VantrelSDKSlim::InputManager::Instance();
  if (!body || !m_IsRunning || m_IsDead) return;
  const GamePlayVariablesEditor& gp = m_GameplayParameters();
  const float f = fpsFactor(m_Fps);
  const engine::Vec2 j = input ? input->JoystickDirection() : engine::Vec2{};
  const engine::Vec3 d{j.x, 0, j.y};
  const engine::Quat facing = engine::Quat::LookRotation(d);  // a zero direction faces world forward
  // RotationSpeed is the share of the remaining angle covered per physics step: at 0.2, a 90
  // degree turn covers 18 degrees in the first step and 14.4 in the next.
  const engine::Quat turned = engine::Quat::Slerp(body->Rotation(), facing, gp.RotationSpeed);
  body->SetRotation(turned);
  const engine::Vec3 forward = turned * engine::Vec3::Forward();
  // The run follows the body's heading, not the stick, so a sharp change of direction becomes a
  // curve. The stick's length scales it: half a push at speed 8 and factor 1 gives 4.
  const engine::Vec3 run = forward * (f * j.Length() * MoveSpeed);
  // The vertical speed is kept, so a running player still falls under gravity.
  body->SetVelocity({run.x, body->Velocity().y, run.z});
  if (m_IsTapKickComplete) {
    // Kick strength follows the actual speed: at 4 of a top speed of 8, passive 0.2 and full 1
    // give 0.6. A top speed of zero gives the passive value.
    const float full = gp.MoveSpeed.y > 0 ? engine::Clamp01(body->Velocity().Length() / gp.MoveSpeed.y) : 0;
    m_KickValue = engine::Lerp(gp.PassiveKickValue, gp.FullSpeedKickValue, full);
  }
}

void Player::FallToWater() {
  // A won level stays won: the water only takes a player who has not won.
  if (!IsPlaying() || m_IsDead || IsBlockMove || m_IsComplete) return;
  Character::FallToWater();
  OnDie.Raise(this);
  // Besides stopping input, this makes the guard above turn away a second fall.
  IsBlockMove = true;
}

void Player::FinalDeath() {
  if (!IsPlaying()) return;
  // The switch reads the body's position to place the fall point, so it happens before the rest of
  // the death is handled.
  Switch(CameraSwitcher::eCameraType::GameOver);
  IsBlockMove = true;
  Character::FinalDeath();
  if (auto* haptics = VantrelSDKSlim::ConfigSections::Get<VantrelSDKSlim::HapticsVariablesEditor>()) haptics->PlayLevelFail();
  if (GameManagerBase* gm = GameManagerBase::Instance()) gm->GameOver(true);
}

void Player::CompleteLevel() {
  if (m_IsDead || m_IsComplete) return;
  // Set at once, not when the win is shown: it makes a second call return and keeps the water from
  // taking the player during the 0.3 seconds before acceptWin. LevelCompleted follows one second
  // after that, 1.3 seconds from here.
  m_IsComplete = true;
  if (GameManagerBase* gm = GameManagerBase::Instance()) gm->LockWin();
  if (engine::Animator* animator = Animator()) animator->SetSpeed(1);
  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (!tweens) return;
  m_WinTween.Kill();
  m_WinTween = tweens->DelayedCall(0.3f, [this] {
                        acceptWin();
                        if (engine::TweenManager* t = engine::TweenManager::Current())
                          m_CompletedTween = t->DelayedCall(1.0f, [] {
                                                if (GameManagerBase* gm = GameManagerBase::Instance()) gm->LevelCompleted();
                                              }, true).SetTarget(this);
                      }, true).SetTarget(this);
}

void Player::acceptWin() {
  // Comes first because it may call Initialize, which clears IsBlockMove and triggers the standing
  // pose; the steps below block movement again and start the dance.
  standOnTheGrid();
  IsBlockMove = true;
  StopMoving();
  // Has to follow StopMoving, which ends by switching to the stand camera.
  Switch(CameraSwitcher::eCameraType::LevelComplete);
  if (engine::Rigidbody* body = Body())
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) {
      // The start rotation is captured once, so m_TurnT at 0.5 means halfway round. FixedUpdate
      // returns early while movement is blocked and does not turn the body against this tween.
      const engine::Quat from = body->Rotation(), to = engine::Quat::Euler(0, -180, 0);
      m_TurnTween.Kill();
      m_TurnT = 0;
      m_TurnTween = tweens->To(&m_TurnT, 1.0f, 0.4f).SetTarget(this).OnUpdate([this, from, to] {
        if (engine::Rigidbody* b = Body()) b->SetRotation(engine::Quat::Slerp(from, to, m_TurnT));
      });
    }
  PlayDanceAnimation();
  if (LevelManager* level = LevelManager::Instance()) level->PreLevelComplete();
}

// A winner who was on the way into the water dances on the nearest standing tile instead.
void Player::standOnTheGrid() {
  engine::Rigidbody* body = Body();
  LevelManager* level = LevelManager::Instance();
  if (!body || !level) return;
  const engine::Vec3 at = body->Position();
  engine::Vec3 tile;
  // With every tile down there is nowhere to go, and the winner stays in place.
  if (!level->NearestStandingTile(at, tile)) return;
  const float dx = at.x - tile.x, dz = at.z - tile.z;
  const LevelsVariablesEditor& levels = VantrelSDKSlim::ConfigSections::Or<LevelsVariablesEditor>();
  // Half a cell from a tile's centre is over that tile or the gap beside it.
  const float reach = 0.5f * std::min(levels.DistanceBetweenPlatformsX(), levels.DistanceBetweenPlatformsY());
  // Distances are compared squared. With cells 3 by 2 apart the reach is 1, so an offset of 0.6 on
  // both axes (0.72) stays put; a falling player is moved however near the tile is.
  if (!m_IsFalling && dx * dx + dz * dz <= reach * reach) return;
  if (engine::Log::TraceEnabled()) engine::Log::Trace("the winner is put back on the grid");
  Initialize(tile + engine::Vec3{0, levels.CharaceterAppearOffset, 0});
}

void Player::PlayDanceAnimation() {
  m_IsRunning = false;
  if (engine::Rigidbody* body = Body()) body->SetVelocity({0, 0, 0});
  if (engine::Animator* animator = Animator()) {
    // Stand and run triggers still waiting are withdrawn so that they cannot compete with the
    // dance.
    animator->ResetTrigger("IsStandPose");
    animator->ResetTrigger("IsRun");
    animator->SetTrigger("IsDance");
    animator->SetInteger("DanceType", m_GameplayParameters().Animations.RandomDanceClip());
  }
}

void Player::PlayWinAnimation() {
  m_IsRunning = false;
  // Clears the vertical speed too, so the body starts the animation at rest.
  if (engine::Rigidbody* body = Body()) body->SetVelocity({0, 0, 0});
  if (engine::Animator* animator = Animator()) animator->SetTrigger("Win");
}
