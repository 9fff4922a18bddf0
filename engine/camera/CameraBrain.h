// Camera package: virtual cameras (VirtualCamera) propose placements; the brain on the real
// camera's node shows one of them and blends between them.
// Rules:
//  - The shown camera is the live one with the highest Priority; ties go to the one enabled
//    most recently. Only cameras in the brain's own scene count.
//  - A change of shown camera blends position, rotation and field of view over
//    DefaultBlend.Duration with DefaultBlend.Curve. The blend starts from the outgoing camera
//    (tracked while it lives) or, mid-blend, from the pose shown at that moment, so the real
//    camera never jumps. Duration 0 is a cut. The frame of a switch still shows the old pose.
//  - The first camera the brain ever shows is a cut. After a stretch with no live camera the
//    next one blends in from wherever the real camera was left.
//  - With no live camera the real camera is left where it is.
//  - LateUpdate (execution order 1000) runs after gameplay moved the targets; it uses unscaled
//    time unless IgnoreTimeScale is false.
//  - Shake(amplitude, duration) moves the real camera along its own right and up axes on top of
//    the pose it shows, by at most `amplitude` world units, fading to nothing over `duration`
//    seconds of the brain's clock; a new shake replaces the one running. It draws no random
//    numbers (two fixed frequencies), so a seeded run stays the same, and blends never see it.
//  - A frame allocates nothing once the scratch list has grown to the number of cameras.
// Main thread only.
#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"

namespace engine {

struct CameraBlend {
  Ease Curve = Ease::InOutQuad;
  float Duration = 1.0f;  // seconds; 0 = cut
};

class CameraBrain : public Component {
 public:
  static constexpr int kExecutionOrder = 1000;

  CameraBlend DefaultBlend;
  bool IgnoreTimeScale = true;

  // The live camera being shown or blended to; nullptr when none is live.
  VirtualCamera* ActiveCamera() const { return m_Active.Get(); }
  bool IsBlending() const { return m_Blending; }
  // Share of the blend's duration that has passed; 1 when not blending.
  float BlendProgress() const;

  void LateUpdate() override;
  void ManualUpdate(float dt);
  void Shake(float amplitude, float duration);
  bool IsShaking() const { return m_ShakeElapsed < m_ShakeDuration; }

 private:
  struct Pose {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;
  };

  VirtualCamera* pickLive();
  Pose currentPose(float dt);
  Pose fromPose();
  Pose readNode();
  void write(const Pose& pose);
  Vec3 shakeOffset(Quat rotation) const;
  Camera* camera();

  std::vector<VirtualCamera*> m_Scratch;
  Ref<VirtualCamera> m_Active;
  Ref<VirtualCamera> m_From;  // outgoing camera while it lives; m_FromPose otherwise
  Ref<Camera> m_Camera;
  Pose m_FromPose;
  Pose m_ToPose;  // the shown camera's latest state
  Pose m_Shown;
  float m_Elapsed = 0;
  float m_Duration = 0;
  Ease m_Curve = Ease::InOutQuad;
  bool m_Blending = false;
  bool m_HasShown = false;
  float m_ShakeAmplitude = 0;
  float m_ShakeDuration = 0;
  float m_ShakeElapsed = 0;
};

}  // namespace engine
