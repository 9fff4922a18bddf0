// A computer-controlled rival: wanders while the pictures are dealt, at the reveal heads for a
// target tile by a chance that grows with the round (or for a wrong one, changing its mind
// after a while), and reports its fall into the water to the level manager.
#pragma once
#include <vector>

#include "engine/base/Event.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "gameplay/characters/Character.h"
#include "gameplay/level/LevelTypes.h"

class Bot : public Character {
 public:
  using FallToWaterEvent = engine::Event<>;
  static inline FallToWaterEvent OnFallToWater;

  engine::Ref<engine::ParticleSystem> m_KickEmojiParticles;
  std::vector<engine::Ref<engine::Material>> m_KickEmojiMaterials;
  engine::Vec3 m_TargetPosition{};
  float m_RotationSpeed = 0.1f;
  bool m_IsCorrectPosition = false;
  engine::Ref<engine::SceneNode> m_KickDetector;
  engine::TweenHandle m_ChangeWrongPlatformDuringRoundTween;
  float m_Fps = 60;

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;
  void Initialize(engine::Vec3 i_Position) override;
  void Update() override;
  void FixedUpdate() override;
  void StartMoving() override;
  void FallToWater() override;
  void Kick(engine::Vec3 i_Direction, float i_KickValue) override;
  void onGetUpAfterKick() override;

  void StartTutorialMoving();

 protected:
  engine::Vec2 moveAnimationSpeed() const override;
  void startFalling() override;

 private:
  void selectPosition(eSelectPlatformType i_SelectType, int i_RoundNumber);
  void onRoundStateChanged(eRoundState i_State, int i_Round);
  engine::Vec3 kickBodyPosition() const;

  engine::TweenHandle m_DanceTween;
};
