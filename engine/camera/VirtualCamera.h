// VirtualCamera: a placement the real camera can take, computed from follow / look-at targets.
// Rules:
//  - Enabled on an active node, a virtual camera is a live candidate; it joins a registry on
//    enable and leaves it on disable, so the brain never scans the scene.
//  - The brain updates the state of every live camera once per frame; StatePosition() and
//    StateRotation() read the last update. The camera's own node is never moved.
//  - Position: follow target + FollowOffset (world space), or the node's own position without
//    a target. Rotation: facing the look-at target + LookAtOffset, or the node's own rotation.
//  - Damping is exponential: after Damping seconds about 1% of a step change is left; 0 is
//    rigid. Position damping treats the target as moving steadily through the frame, so the
//    result does not depend on the frame rate. The first update after enable or SnapToTarget
//    is rigid.
//  - A target that was set and then destroyed, or that reads non-finite, is ignored: the
//    camera holds its last pose.
//  - Framing: with FramedPoints given, the rotation is FramingEulerAngles and the position is
//    the nearest one that keeps every point inside FramingWindow (engine/camera/Framing.h) for
//    the screen's aspect and FieldOfView, backed off by FramingPullBack. Within the room that
//    leaves it rests where FramingBias puts the points (per screen axis: 0 against the window's
//    left or bottom edge, 1 against its right or top), then moves towards putting the follow
//    target at the window's centre by FramingFollow (0 = rest, 1 = the target). Damping
//    then applies as usual; with equal damping on all axes a chase never loses a point.
//  - Heights: targets below TargetFloor are read at TargetFloor, and the camera's position
//    never goes below MinHeight.
// Main thread only.
#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/camera/Framing.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"

namespace engine {

class CameraBrain;

class VirtualCamera : public Component {
 public:
  ~VirtualCamera() override;

  void SetFollow(SceneNode* target) { m_Follow = target; }
  SceneNode* Follow() const { return m_Follow.Get(); }
  void SetLookAt(SceneNode* target) { m_LookAt = target; }
  SceneNode* LookAt() const { return m_LookAt.Get(); }

  Vec3 FollowOffset{0, 5, -7};  // world space, from the follow target
  Vec3 LookAtOffset{0, 0, 0};   // added to the look-at target's position
  Vec3 Damping{0, 0, 0};        // per world axis, seconds (0 = rigid)
  float LookAtDamping = 0;      // seconds (0 = rigid)
  float FieldOfView = 60;       // vertical, degrees
  int Priority = 10;

  std::vector<Vec3> FramedPoints;  // world points to keep in view; empty: no framing
  Vec3 FramingEulerAngles{45, 0, 0};
  ViewWindow FramingWindow;
  float FramingPullBack = 0;  // world units behind the tightest fit
  Vec2 FramingBias{0.5f, 0.5f};
  Vec2 FramingFollow{};
  float TargetFloor = -1e30f;
  float MinHeight = -1e30f;

  Vec3 StatePosition() const { return m_StatePosition; }
  Quat StateRotation() const { return m_StateRotation; }
  // Jumps the state to where the targets put it now, without damping.
  void SnapToTarget();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraBrain;

  // Live cameras in the order they were enabled (the last one wins priority ties).
  static std::vector<VirtualCamera*> s_Registry;
  static void unregister(VirtualCamera* c);

  void updateState(float dt);
  bool framedPosition(Vec3* out) const;
  float stateFieldOfView() const { return m_StateFieldOfView; }

  Ref<SceneNode> m_Follow;
  Ref<SceneNode> m_LookAt;
  Vec3 m_StatePosition{};
  Quat m_StateRotation{};
  float m_StateFieldOfView = 60;
  Vec3 m_LastDesired{};     // where the follow point was last frame (its velocity drives the lag)
  bool m_HasLastDesired = false;
  bool m_HasState = false;     // false: the next update is rigid
  bool m_EverUpdated = false;  // a lost target holds this state rather than the node's pose
};

}  // namespace engine
