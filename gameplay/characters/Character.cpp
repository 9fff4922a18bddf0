/*
 * Runs a ragdoll character from placement to death. Initialize brings the skin's body, puppet and
 * animator back to life, after which FixedUpdate follows the main body with the move object,
 * shadow and marker and watches for falls. A kick takes the strength out of the puppet and throws
 * it, and startGetUp books the tween that brings the strength back and ends in onGetUpAfterKick.
 * FinalDeath stops that recovery and books the full ragdoll and the switch-off, both of which
 * Initialize undoes when the character is used again. The m_Is flags decide which of these steps
 * may run.
 */
#include "gameplay/characters/Character.h"

#include <cmath>
#include <cstdio>

#include "core/ExtensionMethods.h"
#include "core/ConfigSections.h"
#include "audio/HapticsVariablesEditor.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "gameplay/GamePlayVariablesEditor.h"
#include "core/pools/PoolManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/NumberFormat.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/characters/CharacterTriggers.h"

using VantrelSDKSlim::ConfigSections;

namespace {

// Stand in when a config section is not there, so the parameter accessors can hand out a reference
// in every case. They are static because that reference outlives the call.
const GamePlayVariablesEditor s_DefaultGamePlay{};
const CharacterParametersEditor s_DefaultCharacter{};

bool Finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Switches the component and not its node, so children of the node are not affected; true shows,
// false hides.
void HideNode(engine::Component* c, bool visible) {
  if (c) c->SetEnabled(visible);
}

// Plays every effect on a node and below it (a burst and its flash and ring), allocating nothing.
void PlayAll(engine::SceneNode* node) {
  // An inactive node ends the walk here, since nothing below it can be active in the hierarchy
  // either.
  if (!node || !node->ActiveInHierarchy()) return;
  if (engine::ParticleSystem* effect = node->GetComponent<engine::ParticleSystem>()) effect->Play();
  for (int i = 0; i < node->ChildCount(); ++i) PlayAll(node->GetChild(i));
}

// By its number when it shows one ("217"), else by its instance id ("#5899").
std::string Who(const Character& c) {
  const Character::Skin* skin = c.ActiveSkin();
  const engine::TextMesh* label = skin && skin->IsUseNumber() ? skin->NumberText() : nullptr;
  if (label && !label->Text.empty()) return label->Text;
  return "#" + std::to_string(c.Node()->GetInstanceID());
}

// The invariant culture keeps the decimal point in traces the same under every system language.
std::string Fixed2(float v) { return engine::FormatNumber(v, "0.00", engine::Culture::Invariant()); }

std::string Where(engine::Vec3 p) { return "(" + Fixed2(p.x) + ", " + Fixed2(p.z) + ")"; }

VantrelSDKSlim::HapticsVariablesEditor* Haptics() {
  return ConfigSections::Get<VantrelSDKSlim::HapticsVariablesEditor>();
}

}  // namespace

// --- accessors ---

Character::Skin* Character::ActiveSkin() const { return m_SkinSelector ? m_SkinSelector->SelectedSkin() : nullptr; }
// This and the accessors below ask the selector at each call, so they follow a change of skin; a
// pointer kept across such a change would still belong to the old skin.
engine::Animator* Character::Animator() const { return ActiveSkin() ? ActiveSkin()->Animator() : nullptr; }
engine::Rigidbody* Character::Body() const { return ActiveSkin() ? ActiveSkin()->Body() : nullptr; }
engine::Puppet* Character::PuppetMaster() const { return ActiveSkin() ? ActiveSkin()->PuppetMaster() : nullptr; }

// A ragdoll can lie away from its main body, so the drawn bounds come first. A skin without
// renderers falls back to the main body, and no skin at all to the node.
engine::Vec3 Character::VisibleCenter() const {
  if (Skin* skin = ActiveSkin())
    for (const auto& r : skin->Renderers())
      if (r) return engine::WorldBounds(*r).Center;
  if (engine::Rigidbody* body = Body()) return body->Position();
  return Node()->Position();
}

const CharacterParametersEditor& Character::m_CharacterParameters() const {
  const auto* config = ConfigSections::Get<CustomizationParametersEditor>();
  return config ? config->CharacterParameters : s_DefaultCharacter;
}

const GamePlayVariablesEditor& Character::m_GameplayParameters() const {
  const auto* config = ConfigSections::Get<GamePlayVariablesEditor>();
  return config ? *config : s_DefaultGamePlay;
}

engine::Vec2 Character::moveAnimationSpeed() const { return m_GameplayParameters().MoveAnimationSpeed; }

// --- set-up ---

void Character::SetRefs() {
  // The parts are found by node name, so renaming one in the scene leaves its reference unset; the
  // code that uses them tests for null.
  engine::SceneNode* root = Node();
  m_SkinSelector = root->GetComponent<VantrelSDKSlim::SkinSelector>();
  m_GroundTrigger = root->GetComponentInChildren<GroundTrigger>(true);
  m_MoveObject = VantrelSDKSlim::ExtensionMethods::FindDeepChild(root, "Move Object");
  if (engine::SceneNode* puff = VantrelSDKSlim::ExtensionMethods::FindDeepChild(root, "Kick Particles"))
    m_KickParticles = puff->GetComponent<engine::ParticleSystem>();
  m_Target = VantrelSDKSlim::ExtensionMethods::FindDeepChild(root, "Target");
  if (engine::SceneNode* kick = VantrelSDKSlim::ExtensionMethods::FindDeepChild(root, "Kick Volume")) m_KickCollider = kick->GetComponent<engine::SphereCollider>();
  if (engine::SceneNode* shadow = VantrelSDKSlim::ExtensionMethods::FindDeepChild(root, "Fake Shadow")) m_FakeShadow = shadow->GetComponent<engine::MeshRenderer>();
  m_Marker = VantrelSDKSlim::ExtensionMethods::FindDeepChild(root, "Player Marker");
}

void Character::OnEnable() {
  m_IsUnderDollSight = false;
  m_IsFall = false;
  m_IsDead = false;
  m_IsKicked = false;
  m_IsRecoveredAfterKick = true;
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(Node());
  // Choosing a skin leads through skinSelected to Initialize, so a character is also set up afresh
  // when its skin changes during play.
  if (m_SkinSelector) m_SkinSelector->OnSelected.Add(this, &Character::skinSelected);
  if (GroundTrigger* ground = m_GroundTrigger.Get()) {
    // startFalling is virtual, so a bot's own version runs through this pointer too.
    ground->OnFall.Add(this, &Character::startFalling);
    ground->OnStopFalling.Add(this, &Character::onStopFalling);
  }
}

void Character::OnDisable() {
  if (m_SkinSelector) m_SkinSelector->OnSelected.Remove(this, &Character::skinSelected);
  if (GroundTrigger* ground = m_GroundTrigger.Get()) {
    ground->OnFall.Remove(this, &Character::startFalling);
    ground->OnStopFalling.Remove(this, &Character::onStopFalling);
  }
  // The timers capture this character; left alive, they would switch off or ragdoll one that has
  // since been enabled again.
  m_KinematicTween.Kill();
  m_RagdollTween.Kill();
  m_KickRecoverTween.Kill();
  m_ShadowTween.Kill();
  // Done after the Remove above, so no selection event raised from here can initialize the
  // character again.
  if (m_SkinSelector) m_SkinSelector->DisableAllItems();
  setBlobShadowVisible(false);
  setMarkerVisible(false);
}

void Character::skinSelected(Skin* i_Skin) {
  if (i_Skin) i_Skin->AssignedCharacter = this;
  // The move object follows the body at each fixed step, so a new skin appears where the old one
  // stood and not at the node's origin.
  engine::Vec3 at = m_MoveObject ? m_MoveObject->Position() : Node()->Position();
  Initialize(at);
}

void Character::Initialize(engine::Vec3 i_Position) {
  m_IsUnderDollSight = false;
  m_IsFall = false;
  IsBlockMove = false;
  m_IsDead = false;
  m_IsKicked = false;
  m_IsRunning = false;
  m_IsDancing = false;
  m_IsRecoveredAfterKick = true;
  // Stays off until StartMoving, so a character just placed cannot kick while it stands.
  setKickVolume(false);

  Skin* skin = ActiveSkin();
  engine::Puppet* puppet = skin ? skin->PuppetMaster() : nullptr;
  const engine::Quat facing = engine::Quat::Euler(0, -180, 0);
  if (skin) {
    skin->AssignedCharacter = this;
    skin->UpdateMuscles();
    // Undoes a past death: enterFullRagdoll left the puppet Dead and the animator off, and
    // switchOff left the puppet's node inactive and its mode Disabled. The node is made active
    // before the teleport and the mode set after it, so the simulation resumes at the new place.
    if (puppet) puppet->SetState(engine::PuppetState::Alive);
    if (engine::Animator* animator = skin->Animator()) animator->SetEnabled(true);
    if (puppet) puppet->Node()->SetActive(true);
    // Death and leaving the world both make the main body kinematic, and a kinematic body would
    // ignore the velocities that drive the run.
    if (engine::Rigidbody* body = skin->Body()) body->SetKinematic(false);
    if (engine::Rigidbody* kick = skin->KickBody()) kick->SetKinematic(false);
    if (puppet) {
      puppet->Teleport(i_Position, facing, true);
      puppet->SetState(engine::PuppetState::Alive);
      puppet->SetMode(engine::PuppetMode::Active);
    } else if (engine::Rigidbody* body = skin->Body()) {
      // Without a puppet just the main body is moved; its rotation is set further down for both
      // cases.
      body->SetPosition(i_Position);
    }
  }
  // The weight that the recovery after a kick climbs back to.
  m_ReferenceMuscleWeight = m_CharacterParameters().BodyMuscleWeight;
  IsBlockMove = false;
  m_IsFalling = false;
  m_IsDead = false;
  m_IsRunning = false;

  const GamePlayVariablesEditor::AnimationsData& clips = m_GameplayParameters().Animations;
  m_StandAnimationClip = clips.RandomStandClip();
  m_DanceAnimationClip = clips.RandomDanceClip();
  m_FinishLevelAnimationClip = clips.RandomFinishLevelClip();

  if (engine::Rigidbody* body = Body()) body->SetRotation(facing);
  if (m_MoveObject) {
    // Set at once, since anything reading the move object before the next fixed step would still
    // find the old place.
    m_MoveObject->SetPosition(i_Position);
    m_MoveObject->SetRotation(facing);
  }
  setBlobShadowVisible(false);
  setMarkerVisible(false);
  // A second Initialize within the delay replaces the pending call. The shadow and marker stay
  // hidden for 0.1 seconds, while the body settles at its new place.
  m_ShadowTween.Kill();
  if (engine::TweenManager* tweens = engine::TweenManager::Current())
    m_ShadowTween = tweens->DelayedCall(0.1f, [this] {
                            setBlobShadowVisible(m_IsUseFakeShadow);
                            // Read when the timer fires and not when it is booked, so a character
                            // that has died or dropped meanwhile gets no marker.
                            setMarkerVisible(!m_IsDead && !m_IsFalling);
                          }, true).SetTarget(this);
}

// --- per frame and per step ---

void Character::Update() {
  if (m_IsDead) return;
  engine::Animator* animator = Animator();
  if (!animator) return;
  // Standing and dancing clips play at normal speed; without this they would keep the rate of the
  // last run.
  if (!m_IsRunning) {
    animator->SetSpeed(1);
    return;
  }
  const engine::Rigidbody* body = Body();
  const float speed = body ? body->Velocity().Length() : 0;
  // Measured against the current MoveSpeed, so legs and body agree during the speed ramp too. At
  // speed 3 of 4, t is 0.75, and a range of 1 to 2 gives an animation speed of 1.75. A MoveSpeed
  // of zero gives the slow end instead of a division by zero.
  const float t = MoveSpeed > 0 ? engine::Clamp01(speed / MoveSpeed) : 0;
  const engine::Vec2 range = moveAnimationSpeed();
  animator->SetSpeed(engine::Lerp(range.x, range.y, t));
}

void Character::FixedUpdate() {
  engine::Rigidbody* body = Body();
  if (!body) return;
  const engine::Vec3 at = body->Position();
  // Finite is asked first because comparisons with NaN are false, so the distance tests alone
  // would let a NaN position through.
  if (!Finite(at) || std::fabs(at.x) > kWorldBounds || std::fabs(at.y) > kWorldBounds || std::fabs(at.z) > kWorldBounds) {
    // Left the world: out of the level, and never fed back to the simulation.
    if (!m_IsDead) {
      if (engine::Log::TraceEnabled()) engine::Log::Trace("character " + Who(*this) + " left the world: fallen");
      // Virtual, so a bot lost this way also reports its fall.
      FallToWater();
    }
    // Outside the test for death, so a dead body that drifts out is stopped as well.
    body->SetKinematic(true);
    return;
  }
  if (m_MoveObject) {
    m_MoveObject->SetPosition(at);
    m_MoveObject->SetRotation(body->Rotation());
  }
  engine::SceneNode* shadow = m_FakeShadow ? m_FakeShadow->Node() : nullptr;
  engine::SceneNode* marker = m_Marker.Get();
  if (shadow || marker) {
    // Shadow and marker take x and z from what is drawn but keep their own height, so they stay on
    // the ground when the body rises.
    const engine::Vec3 centre = VisibleCenter();
    for (engine::SceneNode* n : {shadow, marker}) {
      if (!n) continue;
      const engine::Vec3 p = n->Position();
      n->SetPosition({centre.x, p.y, centre.z});
    }
  }
  Skin* skin = ActiveSkin();
  engine::Rigidbody* kick = skin ? skin->KickBody() : nullptr;
  // Holds at every step below the limit, so startFalling has to bear repeated calls; it writes its
  // trace for the first one. The fall alone kills nobody: death comes with the water or the edge
  // of the world.
  if (kick && kick->Position().y < kFallHeight) startFalling();
}

void Character::startFalling() {
  if (!m_IsFalling && engine::Log::TraceEnabled()) engine::Log::Trace("character " + Who(*this) + " falls off the grid");
  m_IsFalling = true;
  setBlobShadowVisible(false);
  setMarkerVisible(false);
}

void Character::onStopFalling() {
  m_IsFalling = false;
  setBlobShadowVisible(true);
  setMarkerVisible(!m_IsDead);
}

// --- moving ---

void Character::StartMoving() {
  // Callers may ask at any time; a character already running must not fire the run trigger again,
  // and a dead one must not get up.
  if (m_IsRunning || m_IsDead) return;
  m_StopTween.Kill();
  m_IsRunning = true;
  if (engine::Animator* animator = Animator()) {
    // A trigger stays set until a transition uses it, so a leftover stand trigger could pull the
    // character straight out of its run.
    animator->ResetTrigger("IsStandPose");
    animator->SetTrigger("IsRun");
    animator->SetInteger("RunType", m_RunAnimationClip);
  }
  // Running is what arms the kick volume; StopMoving disarms it.
  setKickVolume(true);
}

void Character::StopMoving() {
  if (!m_IsRunning) return;
  m_IsRunning = false;
  setKickVolume(false);
  if (engine::Animator* animator = Animator()) {
    animator->ResetTrigger("IsRun");
    animator->SetTrigger("IsStandPose");
    animator->SetInteger("StandPoseType", m_GameplayParameters().Animations.RandomPoseClip());
  }
  // MoveSpeed stays where the ramp had got to. A ramp left running would go on changing the speed
  // of a character that stands.
  m_AccelerationTween.Kill();
}

// --- kicks ---

void Character::Kick(engine::Vec3 i_Direction, float i_KickValue) {
  const GamePlayVariablesEditor& gp = m_GameplayParameters();
  // The finite tests come before the threshold because a NaN value would pass it and then spread
  // through the velocity into the physics. A character still lying from one kick takes no second
  // one.
  if (m_IsDead || m_IsKicked || !std::isfinite(i_KickValue) || !Finite(i_Direction)) return;
  if (i_KickValue < gp.KickThreshold.x) return;
  const float span = gp.KickThreshold.y - gp.KickThreshold.x;
  // Places the value between the two thresholds: with 2 and 10, a value of 4 gives 0.25, and 12 is
  // capped at 1. When the thresholds do not leave a span, a kick that gets this far has full
  // strength.
  const float c = span > 0 ? engine::Clamp01((i_KickValue - gp.KickThreshold.x) / span) : 1.0f;

  // The two flags end at different times: m_IsKicked when the get-up starts,
  // m_IsRecoveredAfterKick when the muscles are back. In between the character can be kicked
  // again, but a bot does not steer yet.
  m_IsKicked = true;
  m_IsRecoveredAfterKick = false;
  setBlobShadowVisible(false);
  Skin* skin = ActiveSkin();
  engine::Rigidbody* kickBody = skin ? skin->KickBody() : nullptr;
  if (engine::ParticleSystem* particles = m_KickParticles.Get()) {
    if (kickBody) particles->Node()->SetPosition(kickBody->Position());
    // A direction of almost no length cannot be normalized, so the puff keeps the rotation it had.
    if (i_Direction.Length() > 1e-4f)
      particles->Node()->SetRotation(engine::Quat::FromToRotation(engine::Vec3::Up(), i_Direction.Normalized()));
    PlayAll(particles->Node());
  }
  // The pins are released before the throw, since a pinned ragdoll would be pulled back to its
  // animated pose.
  setPuppetWeights(gp.MuscleWeightOnKick, 0);
  StopMoving();
  // The direction is not normalized here, so its length scales the push along it; the upward part
  // depends on the coefficient alone.
  if (kickBody) kickBody->AddVelocityChange(i_Direction * gp.KickForce(c) + engine::Vec3::Up() * gp.KickForceUp(c));
  if (auto* haptics = Haptics()) haptics->PlayKick();
  // Raised once the character is limp and thrown, so listeners find IsKicked() true and
  // IsRunning() false.
  OnKicked.Raise(this, i_KickValue);
  if (engine::Log::TraceEnabled())
    engine::Log::Trace("character " + Who(*this) + " kicked at " + Where(VisibleCenter()) + ": value " + Fixed2(i_KickValue) +
                       ", coefficient " + Fixed2(c));

  const float delay = engine::Lerp(gp.KickGetUpDuration.x, gp.KickGetUpDuration.y, i_KickValue);
  const float duration = engine::Lerp(gp.MuscleRecoverSpeed.x, gp.MuscleRecoverSpeed.y, i_KickValue);
  const float height = engine::Lerp(gp.JumpHeightOnRecover.x, gp.JumpHeightOnRecover.y, i_KickValue);
  startGetUp(delay, duration, height, height * 0.5f);
}

// A stronger relative of Kick for a deliberate hit: it has no threshold, so weak values count too,
// and it does not raise OnKicked. The push goes along the direction and up by the same factor.
void Character::ActiveKick(engine::Vec3 i_Direction, float i_SpeedCoef) {
  const GamePlayVariablesEditor& gp = m_GameplayParameters();
  if (m_IsDead || m_IsKicked || !Finite(i_Direction) || !std::isfinite(i_SpeedCoef)) return;
  m_IsKicked = true;
  m_IsRecoveredAfterKick = false;
  if (engine::ParticleSystem* particles = m_KickParticles.Get()) {
    particles->Node()->SetPosition(VisibleCenter());
    PlayAll(particles->Node());
  }
  setPuppetWeights(gp.MuscleWeightOnKick, 0);
  StopMoving();
  Skin* skin = ActiveSkin();
  if (engine::Rigidbody* kickBody = skin ? skin->KickBody() : nullptr)
    kickBody->AddVelocityChange((i_Direction + engine::Vec3::Up()) * engine::Lerp(gp.ActiveKickForce.x, gp.ActiveKickForce.y, i_SpeedCoef));
  if (auto* haptics = Haptics()) haptics->PlayActiveKick();
  startGetUp(gp.KickGetUpDuration.x, gp.JumpHeightOnRecover.y, 0, gp.JumpHeightOnRecover.y * 0.5f);
}

// Lies for `delay`, then ramps muscles and pins back over `duration` (real time). At the start
// the main body is put `lift` above the kick body under the ragdoll, and again `relift` later.
void Character::startGetUp(float delay, float duration, float lift, float relift) {
  // A kick taken during the get-up starts the recovery anew, and the old ramp must not go on
  // raising the weights.
  m_KickRecoverTween.Kill();
  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (!tweens) return;
  // A member because the tween writes through its address long after this call has returned.
  m_RecoverWeight = 0;
  m_KickRecoverTween = tweens->To(&m_RecoverWeight, m_ReferenceMuscleWeight, duration)
                           .SetDelay(delay)
                           .SetUpdate(true)
                           .SetTarget(this)
                           .OnUpdate([this] { setPuppetWeights(m_RecoverWeight, m_RecoverWeight); })
                           .OnStart([this, lift, relift] {
                             // Kicks are accepted again from this point, while the muscles are
                             // still weak.
                             if (m_IsDead) return;
                             m_IsKicked = false;
                             if (engine::Log::TraceEnabled()) engine::Log::Trace("character " + Who(*this) + " gets up");
                             liftBody(lift);
                             if (engine::TweenManager* t = engine::TweenManager::Current())
                               t->DelayedCall(relift, [this, lift] {
                                  // The character may have died since the first lift, so this is
                                  // asked again.
                                  if (!m_IsDead) liftBody(lift);
                                }, true).SetTarget(this);
                           })
                           .OnComplete([this] {
                             // Reached only by a ramp that runs to its end; a new kick or death
                             // kills the tween first.
                             if (!m_IsDead) onGetUpAfterKick();
                           });
}

void Character::onGetUpAfterKick() {
  m_IsRecoveredAfterKick = true;
  setBlobShadowVisible(true);
}

void Character::liftBody(float height) {
  Skin* skin = ActiveSkin();
  engine::Rigidbody* body = skin ? skin->Body() : nullptr;
  engine::Rigidbody* kick = skin ? skin->KickBody() : nullptr;
  if (!body || !kick) return;
  const engine::Vec3 centre = VisibleCenter();
  // The ragdoll sets x and z and the kick body the height: with the kick body at 0.2 and a lift of
  // 1, the main body goes to 1.2.
  const engine::Vec3 to{centre.x, kick->Position().y + height, centre.z};
  if (!Finite(to)) return;
  body->SetPosition(to);
  // Speed gathered before the move would otherwise carry the body away from the ragdoll again.
  body->SetVelocity({0, 0, 0});
}

// --- water and death ---

void Character::FallToWater() {
  // Every collider of the body reaches the water; the first one counts.
  if (m_IsDead) return;
  // Tells a fall from other deaths, and is set first so that code reached from FinalDeath can read
  // it.
  m_IsFall = true;
  FinalDeath();
}

// Has no guard of its own: callers test m_IsDead first, or the effects and timers would start
// twice.
void Character::FinalDeath() {
  m_IsDead = true;
  setBlobShadowVisible(false);
  setMarkerVisible(false);
  // Otherwise the ramp would put strength back into a dead body.
  m_KickRecoverTween.Kill();
  if (auto* haptics = Haptics()) haptics->PlayKill();
  if (engine::Log::TraceEnabled()) engine::Log::Trace("character " + Who(*this) + " dies in the water");
  Skin* skin = ActiveSkin();
  if (m_IsUseKillVFX)
    if (VantrelSDKSlim::PoolManager* pools = VantrelSDKSlim::PoolManager::Instance())
      if (engine::SceneNode* vfx = pools->Dequeue(ePoolType::KillVFX)) {
        if (engine::Rigidbody* kick = skin ? skin->KickBody() : nullptr) vfx->SetPosition(kick->Position());
        // The ring spreads on the surface, wherever under it the body is.
        if (engine::SceneNode* ring = vfx->Find("Splash Ring")) {
          const engine::Vec3 at = vfx->Position();
          // Set after the effect's node has been placed, because moving the parent later would
          // carry the ring off the surface.
          ring->SetPosition({at.x, m_WaterSurface + 0.12f, at.z});
        }
        PlayAll(vfx);
      }
  // With this flag off, the body is left to the simulation and none of the timers below is booked.
  if (!m_IsStopOnDeactivate) return;
  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (!tweens) return;
  m_RagdollTween.Kill();
  // Both delays count from the moment of death and not from each other, so the order of ragdoll
  // and switch-off depends on the two durations.
  m_RagdollTween = tweens->DelayedCall(m_EnableRagdollDuration, [this] { enterFullRagdoll(); }, true).SetTarget(this);
  m_KinematicTween.Kill();
  m_KinematicTween = tweens->DelayedCall(m_DeactivateDuration, [this] { switchOff(); }, true).SetTarget(this);
}

void Character::enterFullRagdoll() {
  Skin* skin = ActiveSkin();
  if (!skin) return;
  // The main body is held still and the animator silenced, so nothing but the ragdoll's own
  // physics moves the dead puppet.
  if (engine::Rigidbody* body = skin->Body()) body->SetKinematic(true);
  if (engine::Puppet* puppet = skin->PuppetMaster()) puppet->SetState(engine::PuppetState::Dead);
  if (engine::Animator* animator = skin->Animator()) animator->SetEnabled(false);
  if (engine::Log::TraceEnabled()) engine::Log::Trace("character " + Who(*this) + " goes full ragdoll");
}

void Character::switchOff() {
  Skin* skin = ActiveSkin();
  if (!skin) return;
  if (engine::Rigidbody* body = skin->Body()) body->SetKinematic(true);
  if (engine::Puppet* puppet = skin->PuppetMaster()) {
    // Takes the ragdoll out of the simulation and leaves its state Alive for the next use. The
    // animator is not touched here; Initialize enables it again.
    puppet->Node()->SetActive(false);
    puppet->SetState(engine::PuppetState::Alive);
    puppet->SetMode(engine::PuppetMode::Disabled);
  }
  if (engine::Log::TraceEnabled()) engine::Log::Trace("character " + Who(*this) + " switched off");
}

// --- small parts ---

void Character::SetNumber(int i_Number) {
  Skin* skin = ActiveSkin();
  if (!skin || !skin->IsUseNumber()) return;
  if (engine::TextMesh* label = skin->NumberText()) {
    char text[16];
    // Pads but never cuts: 7 becomes 007 and 1234 stays as it is. Sixteen characters hold any
    // 32-bit int with its sign.
    std::snprintf(text, sizeof text, "%03d", i_Number);
    label->Text = text;
  }
}

void Character::setKickVolume(bool enabled) {
  if (engine::Collider* c = m_KickCollider.Get()) c->SetEnabled(enabled);
}

void Character::setPuppetWeights(float muscle, float pin) {
  // The muscle weight is how hard the ragdoll holds its pose and the pin weight how firmly it is
  // tied to the animated place; a kick sets the pin to 0 and the recovery raises both together.
  if (engine::Puppet* puppet = PuppetMaster()) {
    puppet->MuscleWeight = muscle;
    puppet->PinWeight = pin;
  }
}

void Character::setBlobShadowVisible(bool visible) { HideNode(m_FakeShadow.Get(), visible); }

void Character::setMarkerVisible(bool visible) {
  if (engine::SceneNode* marker = m_Marker.Get()) marker->SetActive(visible);
}

void Character::measureFps(float& fps) {
  const engine::Time* time = engine::Time::Current();
  const float dt = time ? time->UnscaledDeltaTime() : 0;
  // A frame of 0.02 seconds gives 50. Without a clock or with a zero step the old rate stays,
  // which also avoids a division by zero.
  if (dt > 0) fps = 1.0f / dt;
}

float Character::fpsFactor(float fps) const {
  const engine::Vec2 f = m_GameplayParameters().FPSAdjustment;
  // Maps 1 to 60 frames per second onto the range from x to y: 30.5 lands halfway, and rates above
  // 60 get y.
  return engine::Lerp(f.x, f.y, engine::Clamp01((fps - 1) / 59));
}
