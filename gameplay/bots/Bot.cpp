/*
 * Steers a rival by physics: round events choose a target point, and each fixed step turns the
 * main body toward it and runs until it is inside the stand radius. While the last roll was not a
 * correct one, the target is chosen again after a random wait, through a chain of delayed calls
 * that a round change, a fall into the water or disabling the bot cuts. Kicks, recovery and death
 * come from the base class; the overrides add new aims, emoji and the event that reports the fall.
 */
#include "gameplay/bots/Bot.h"

#include <cmath>

#include "core/ExtensionMethods.h"
#include "core/ConfigSections.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "gameplay/GamePlayVariablesEditor.h"
#include "gameplay/level/LevelsVariablesEditor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/level/LevelManager.h"

void Bot::SetRefs() {
  Character::SetRefs();
  using VantrelSDKSlim::ExtensionMethods;
  if (engine::SceneNode* emoji = ExtensionMethods::FindDeepChild(Node(), "Kick Emoji"))
    m_KickEmojiParticles = emoji->GetComponent<engine::ParticleSystem>();
  m_KickDetector = ExtensionMethods::FindDeepChild(Node(), "Kick Detector");
}

void Bot::OnEnable() {
  Character::OnEnable();
  LevelManager::OnRoundStateChanged.Add(this, &Bot::onRoundStateChanged);
}

void Bot::OnDisable() {
  Character::OnDisable();
  LevelManager::OnRoundStateChanged.Remove(this, &Bot::onRoundStateChanged);
  // Every pending choice of this bot, older chains included: a pooled bot must not wake up
  // with the previous level's plans.
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(this);
}

engine::Vec2 Bot::moveAnimationSpeed() const { return m_GameplayParameters().MoveAnimationSpeedBot; }

// The kick body is the part a kick throws, so it tells where the ragdoll lies even when the main
// body is elsewhere. The main body, then the node, stand in when it is missing.
engine::Vec3 Bot::kickBodyPosition() const {
  const Skin* skin = ActiveSkin();
  if (const engine::Rigidbody* kick = skin ? skin->KickBody() : nullptr) return kick->Position();
  if (const engine::Rigidbody* body = Body()) return body->Position();
  return Node()->Position();
}

void Bot::Initialize(engine::Vec3 i_Position) {
  // Comes first because it clears m_IsRunning; with the flag still set, the StartMoving below
  // would restart the speed but not the run animation or the kick volume.
  Character::Initialize(i_Position);
  // startFalling switches the capsule off, so a bot used again needs it back.
  if (Skin* skin = ActiveSkin())
    if (engine::CapsuleCollider* capsule = skin->Collider()) capsule->SetEnabled(true);
  // Cleared before the choice, because selectPosition books the next change only while this is
  // false.
  m_IsCorrectPosition = false;
  selectPosition(eSelectPlatformType::Any, 0);
  StartMoving();
}

void Bot::StartMoving() {
  const GamePlayVariablesEditor& gp = m_GameplayParameters();
  // Round changes call this on a bot that already runs. The old ramp has to go first, or two
  // tweens would write MoveSpeed; the speed then climbs again from x to y even though the base
  // call returns early.
  m_AccelerationTween.Kill();
  MoveSpeed = gp.BotMoveSpeed.x;
  if (engine::TweenManager* tweens = engine::TweenManager::Current())
    m_AccelerationTween = tweens->To(&MoveSpeed, gp.BotMoveSpeed.y, gp.AccelerationDuration).SetEase(gp.MoveEase).SetTarget(this);
  Character::StartMoving();
}

void Bot::StartTutorialMoving() {
  selectPosition(eSelectPlatformType::Wrong, 0);
  StartMoving();
}

void Bot::selectPosition(eSelectPlatformType i_SelectType, int i_RoundNumber) {
  const GamePlayVariablesEditor& gp = m_GameplayParameters();
  engine::Random& rnd = engine::Random::Global();
  eSelectPlatformType type = i_SelectType;
  // Unknown is the one type that rolls. With a chance of 0.7 for the round, a roll of 0.4 gives a
  // correct tile and 0.9 a wrong one.
  if (type == eSelectPlatformType::Unknown) {
    const float r = rnd.Value();
    const float p = gp.SelectCorrectCellProb.Evaluate(static_cast<float>(i_RoundNumber));
    m_IsCorrectPosition = r < p;
    type = m_IsCorrectPosition ? eSelectPlatformType::Correct : eSelectPlatformType::Wrong;
  }
  if (LevelManager* level = LevelManager::Instance()) m_TargetPosition = level->SelectPlatformPosition(type, kickBodyPosition());
  // Used as the share of the remaining angle turned per fixed step, so a new roll makes the bot
  // turn more or less sharply toward each new target.
  m_RotationSpeed = rnd.Range(gp.BotRotationSpeedLerp.x, gp.BotRotationSpeedLerp.y);
  if (m_IsCorrectPosition) return;
  const float wait = rnd.Range(gp.UpdateWrongCellPeriod.x, gp.UpdateWrongCellPeriod.y);
  // After a wrong tile the next call rolls again with the same round's chance, so the bot may
  // still switch to a correct one; after Any it goes on wandering.
  const eSelectPlatformType next = type == eSelectPlatformType::Wrong ? eSelectPlatformType::Unknown : eSelectPlatformType::Any;
  if (engine::TweenManager* tweens = engine::TweenManager::Current())
    m_ChangeWrongPlatformDuringRoundTween =
        tweens->DelayedCall(wait, [this, next, i_RoundNumber] { selectPosition(next, i_RoundNumber); }, true).SetTarget(this);
}

void Bot::onRoundStateChanged(eRoundState i_State, int i_Round) {
  if (m_IsDead) return;
  // Killed before the new choice, so a change booked in the last state cannot replace it. When the
  // platforms fall nothing new is booked, and the bot keeps its last target.
  m_ChangeWrongPlatformDuringRoundTween.Kill();
  switch (i_State) {
    case eRoundState::BetweenRounds:
    case eRoundState::ShowImagesOnly:
    case eRoundState::PlatformsReset:
      selectPosition(eSelectPlatformType::Any, i_Round);
      StartMoving();
      break;
    case eRoundState::ShowTargetImage:
      selectPosition(eSelectPlatformType::Unknown, i_Round);
      StartMoving();
      break;
    case eRoundState::PlatformsFall:
    case eRoundState::None: break;
  }
}

void Bot::Update() {
  Character::Update();
  measureFps(m_Fps);
}

void Bot::FixedUpdate() {
  // The base step may find the body outside the world and kill the bot, which is why m_IsDead is
  // tested after it.
  Character::FixedUpdate();
  engine::Rigidbody* body = Body();
  if (body && !m_IsDead && m_IsRecoveredAfterKick && !m_IsFalling) {
    const GamePlayVariablesEditor& gp = m_GameplayParameters();
    const float f = fpsFactor(m_Fps);
    const engine::Vec3 at = body->Position();
    // Measured at the body's height: targets lie at the tiles' origin, the feet on their top.
    const engine::Vec3 to{m_TargetPosition.x - at.x, 0, m_TargetPosition.z - at.z};
    if (to.Length() > gp.StandRadius) {
      // A kick or an earlier arrival has stopped the run; a target out of reach starts it again.
      if (!m_IsRunning) StartMoving();
      const engine::Vec3 n = to.Normalized();
      // With a factor of 0.1, a bot 90 degrees off turns 9 degrees in this step and 8.1 in the
      // next. It runs where it faces, so its path bends toward the target.
      const engine::Quat turned = engine::Quat::Slerp(body->Rotation(), engine::Quat::LookRotation(n), m_RotationSpeed);
      body->SetRotation(turned);
      const engine::Vec3 run = turned * engine::Vec3::Forward() * (f * MoveSpeed);
      // Keeps at least 1 unit per second downward: a vertical speed of 0.5 becomes -1, while a
      // fall at -4 stays -4.
      body->SetVelocity({run.x, std::min(-1.0f, body->Velocity().y), run.z});
    } else if (m_IsRunning) {
      const CharacterParametersEditor& cp = m_CharacterParameters();
      // Both branches clear m_IsRunning, so the dance is rolled once per arrival and not at every
      // step spent standing.
      if (cp.IsDanceOnStop && engine::Random::Global().Value() < cp.DanceProb) {
        m_IsRunning = false;
        m_IsDancing = true;
        if (engine::Animator* animator = Animator()) {
          animator->SetTrigger("IsDance");
          animator->SetInteger("DanceType", gp.Animations.RandomDanceClip());
        }
        // A timer left from an earlier dance would end this one too soon.
        m_DanceTween.Kill();
        if (engine::TweenManager* tweens = engine::TweenManager::Current())
          m_DanceTween = tweens->DelayedCall(4.0f, [this] { m_IsDancing = false; }, true).SetTarget(this);
      } else {
        StopMoving();
      }
    }
  }
  // Outside the condition above, so the detector follows the body while the bot lies, falls or is
  // dead.
  if (engine::SceneNode* detector = m_KickDetector.Get()) detector->SetPosition(kickBodyPosition());
}

void Bot::Kick(engine::Vec3 i_Direction, float i_KickValue) {
  // Tested before the base call, which sets m_IsKicked itself.
  if (m_IsDead || m_IsKicked) return;
  Character::Kick(i_Direction, i_KickValue);
  const CharacterParametersEditor& cp = m_CharacterParameters();
  if (!cp.IsEmojiEnabled || engine::Random::Global().Value() >= cp.EmojiProb) return;
  if (engine::ParticleSystem* emoji = m_KickEmojiParticles.Get()) {
    if (!m_KickEmojiMaterials.empty()) {
      engine::Material* m = m_KickEmojiMaterials[engine::Random::Global().Below(static_cast<uint32_t>(m_KickEmojiMaterials.size()))].Get();
      if (m) emoji->StartColor = m->MainColor();
    }
    emoji->Node()->SetPosition(VisibleCenter() + engine::Vec3{0, 0.6f, 0});
    emoji->Play();
  }
}

void Bot::onGetUpAfterKick() {
  Character::onGetUpAfterKick();
  // The kick may have thrown the bot far from its tile, so a correct tile is asked for again from
  // where it lies now. Otherwise the old target stays until the next change.
  if (!m_IsCorrectPosition) return;
  if (LevelManager* level = LevelManager::Instance())
    m_TargetPosition = level->SelectPlatformPosition(eSelectPlatformType::Correct, kickBodyPosition());
}

void Bot::startFalling() {
  // Sets m_IsFalling, which stops the steering in FixedUpdate.
  Character::startFalling();
  // Off the grid the bot drops through everything into the water.
  if (Skin* skin = ActiveSkin())
    if (engine::CapsuleCollider* capsule = skin->Collider()) capsule->SetEnabled(false);
}

void Bot::FallToWater() {
  // Several colliders can report the water; these flags let the event go out once per life. It is
  // raised before they are set, so a listener still sees IsDead() as false.
  if (m_IsDead || m_IsFall) return;
  OnFallToWater.Raise();
  m_ChangeWrongPlatformDuringRoundTween.Kill();
  m_IsFall = true;
  FinalDeath();
}
