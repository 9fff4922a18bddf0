// The body shared by the player and the bots: a ragdoll skin chosen by the skin selector,
// running and standing animations, kicks received from other characters (limp, thrown, lying,
// lifted, muscles ramp back), falling off the grid, death in the water and the switch-off.
// All kick and get-up timing runs on real time.
#pragma once
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "shop/skins/SkinSelector.h"

struct CharacterParametersEditor;
class GamePlayVariablesEditor;
class GroundTrigger;

class Character : public engine::Component {
 public:
  using Skin = VantrelSDKSlim::Shop::Skin;
  using CharacterEvent = engine::Event<Character*>;
  static inline CharacterEvent OnDie;
  // A kick was taken (the character and the kick value): for counters and the trace.
  static inline engine::Event<Character*, float> OnKicked;

  // Heights below this (kick body, world units) mean the character has left the grid.
  static constexpr float kFallHeight = -0.5f;
  // A body this far from the origin has left the world and counts as fallen.
  static constexpr float kWorldBounds = 500.0f;

  engine::Ref<VantrelSDKSlim::SkinSelector> m_SkinSelector;
  engine::Ref<GroundTrigger> m_GroundTrigger;
  engine::Ref<engine::SceneNode> m_MoveObject;
  engine::Ref<engine::ParticleSystem> m_KickParticles;
  engine::Ref<engine::SceneNode> m_Target;
  engine::Ref<engine::Collider> m_KickCollider;
  engine::Ref<engine::MeshRenderer> m_FakeShadow;
  // The ring under the player's feet (bots have none): shown while the character stands on
  // the grid, gone once it falls or dies.
  engine::Ref<engine::SceneNode> m_Marker;
  // World height of the water's surface, where the splash ring of a death shows; the water's
  // volume tells each character that enters it.
  float m_WaterSurface = 0;
  bool m_IsUseFakeShadow = true;
  bool m_IsUseKillVFX = true;
  bool m_IsHideOnDeactivate = false;
  bool m_IsStopOnDeactivate = true;
  float m_HideDelay = 0;
  float m_EnableRagdollDuration = 2;
  float m_DeactivateDuration = 2;
  float MoveSpeed = 0;
  int m_StandAnimationClip = 0;
  int m_PoseAnimationClip = 0;
  int m_RunAnimationClip = 0;
  int m_DanceAnimationClip = 0;
  int m_FinishLevelAnimationClip = 0;
  bool m_IsUnderDollSight = false;
  bool IsBlockMove = false;
  float m_ReferenceMuscleWeight = 1;
  engine::TweenHandle m_KickRecoverTween;
  engine::TweenHandle m_StopTween;
  engine::TweenHandle m_AccelerationTween;
  engine::TweenHandle m_KinematicTween;

  float KickValue() const { return m_KickValue; }
  bool IsFall() const { return m_IsFall; }
  bool IsFalling() const { return m_IsFalling; }
  bool IsDead() const { return m_IsDead; }
  bool IsKicked() const { return m_IsKicked; }
  bool IsRecoveredAfterKick() const { return m_IsRecoveredAfterKick; }
  bool IsRunning() const { return m_IsRunning; }
  bool IsDancing() const { return m_IsDancing; }

  // Through the selected skin; nullptr while no skin is shown.
  Skin* ActiveSkin() const;
  engine::Animator* Animator() const;
  engine::Rigidbody* Body() const;
  engine::Puppet* PuppetMaster() const;
  engine::SceneNode* Target() const { return m_Target.Get(); }
  // The centre of the first drawn part: where the character visibly is.
  engine::Vec3 VisibleCenter() const;

  virtual const CharacterParametersEditor& m_CharacterParameters() const;
  virtual const GamePlayVariablesEditor& m_GameplayParameters() const;
  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void skinSelected(Skin* i_Skin);
  virtual void Initialize(engine::Vec3 i_Position);
  void Update() override;
  void FixedUpdate() override;
  virtual void StopMoving();
  virtual void StartMoving();
  virtual void FallToWater();
  virtual void FinalDeath();
  virtual void Kick(engine::Vec3 i_Direction, float i_KickValue);
  virtual void ActiveKick(engine::Vec3 i_Direction, float i_SpeedCoef);
  virtual void onGetUpAfterKick();

  // The label shows at least three digits ("000": 7 -> 007).
  void SetNumber(int i_Number);

 protected:
  // The animation speed range while running (the bots read their own).
  virtual engine::Vec2 moveAnimationSpeed() const;
  // The character has dropped below the grid: no shadow (a bot also drops its capsule).
  virtual void startFalling();
  void setKickValue(float v) { m_KickValue = v; }
  void setRunning(bool v) { m_IsRunning = v; }
  void setDancing(bool v) { m_IsDancing = v; }
  void setBlobShadowVisible(bool visible);
  void setMarkerVisible(bool visible);
  // Frames per second from the last frame's real time (kept when a frame took none), and the
  // speed factor of FPSAdjustment at a rate.
  static void measureFps(float& fps);
  float fpsFactor(float fps) const;

  float m_KickValue = 0;
  bool m_IsFall = false;
  bool m_IsFalling = false;
  bool m_IsDead = false;
  bool m_IsKicked = false;
  bool m_IsRecoveredAfterKick = true;
  bool m_IsRunning = false;
  bool m_IsDancing = false;

 private:
  void onStopFalling();
  void setKickVolume(bool enabled);
  void setPuppetWeights(float muscle, float pin);
  // Puts the main body over where the ragdoll lies, `height` above the kick body.
  void liftBody(float height);
  void startGetUp(float delay, float duration, float lift, float relift);
  void enterFullRagdoll();
  void switchOff();

  engine::TweenHandle m_RagdollTween;
  engine::TweenHandle m_ShadowTween;
  float m_RecoverWeight = 0;
};
