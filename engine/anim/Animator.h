// Animator: a small state machine over procedural clips, producing a blended humanoid Pose.
// Rules:
//  - Transitions are taken from any state. In Advance, the first transition (in list order)
//    whose trigger is set and whose target state exists fires and consumes its trigger; other
//    set triggers stay set for later. One transition per Advance.
//  - A transition to the current state consumes its trigger; the state restarts only when its
//    variant parameter now selects another variant.
//  - Entering a state reads its variant parameter once and starts its clip at time 0; the pose
//    cross-fades from the pose at that moment over the transition's BlendDuration.
//  - Speed scales clip time and blend progress; 0 freezes the pose.
//  - Parameters and triggers are created on first use; after that nothing allocates per step.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Clips.h"
#include "engine/anim/Skeleton.h"
#include "engine/scene/Component.h"

namespace engine {

struct AnimatorState {
  std::string Name;
  ClipKind Clip = ClipKind::Stand;
  std::string VariantParameter;  // integer parameter read when the state is entered ("" = variant 0)
  float Speed = 1;
};

struct AnimatorTransition {
  std::string Trigger;
  std::string ToState;
  float BlendDuration = 0.15f;
};

struct AnimatorController {
  std::vector<AnimatorState> States;
  std::vector<AnimatorTransition> Transitions;
  std::string DefaultState;
};

class Animator : public Component {
 public:
  static constexpr int kExecutionOrder = 50;  // after gameplay (0), before Puppet

  Animator();

  // Enters DefaultState (or the first state when it is missing) without blending.
  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* Controller() const { return m_Controller.get(); }
  // Back to how SetController left it: every trigger unset, every integer 0, speed 1, the
  // default state entered without blending. For a copy reused instead of built again.
  void Rebind();

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;  // unknown: 0

  float Speed() const { return m_Speed; }
  void SetSpeed(float s);  // non-finite or negative: ignored

  const std::string& CurrentStateName() const;
  int CurrentVariant() const { return m_Variant; }
  float StateTime() const { return m_Time; }
  bool IsBlending() const { return m_Blending; }
  const Pose& CurrentPose() const { return m_Pose; }

  void Advance(float dt);
  void FixedUpdate() override;

 private:
  struct Trigger {
    std::string name;
    bool set = false;
  };
  struct Integer {
    std::string name;
    int value = 0;
  };
  int findState(std::string_view name) const;
  int variantFor(int state) const;
  void enter(int state, int variant, float blend);
  void evaluate();

  std::shared_ptr<const AnimatorController> m_Controller;
  std::vector<Trigger> m_Triggers;
  std::vector<Integer> m_Integers;
  int m_State = -1;
  int m_Variant = 0;
  float m_Time = 0;
  float m_Speed = 1;
  bool m_Blending = false;
  float m_BlendTime = 0, m_BlendDuration = 0;
  Pose m_Pose;   // output
  Pose m_From;   // pose when the current blend started
  Pose m_Clip;   // current state's clip, scratch
};

}  // namespace engine
