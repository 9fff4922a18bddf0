// Humanoid layout, world poses and the procedural clips.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/Clips.h"
#include "engine/anim/Skeleton.h"

namespace {

using engine::BoneWorld;
using engine::ClipKind;
using engine::Pose;
using engine::Quat;
using engine::Skeleton;
using engine::Vec3;

// Lowest and highest points of a bone's capsule.
float Bottom(const engine::BoneDef& b, const BoneWorld& w) {
  // The capsule runs from the joint along the turned direction, and its end spheres are centred
  // one radius in from each end. For a joint at height 1 and a bone pointing down, with length 0.4
  // and radius 0.1, the centres are at 0.9 and 0.7 and the lowest point is 0.6.
  const Vec3 axis = w.Rotation * b.Direction;
  const Vec3 p0 = w.Joint + axis * b.Radius, p1 = w.Joint + axis * (b.Length - b.Radius);
  return std::min(p0.y, p1.y) - b.Radius;
}
// Mirror of Bottom: the higher sphere centre plus the radius.
float Top(const engine::BoneDef& b, const BoneWorld& w) {
  const Vec3 axis = w.Rotation * b.Direction;
  const Vec3 p0 = w.Joint + axis * b.Radius, p1 = w.Joint + axis * (b.Length - b.Radius);
  return std::max(p0.y, p1.y) + b.Radius;
}

// Sizes the result before the call, because ComputeWorld writes through a bare pointer and cannot
// grow it. The pose must have been resized to the skeleton's bone count.
std::vector<BoneWorld> World(const Skeleton& s, const Pose& p, Vec3 at = {}, Quat turn = {}) {
  std::vector<BoneWorld> w(s.Bones.size());
  engine::ComputeWorld(s, p, at, turn, w.data());
  return w;
}

TEST(SkeletonTest, HumanoidRestPoseStandsOnTheGroundFacingForward) {
  // Two heights show that the layout scales with the height and is not fixed to one size.
  for (float height : {1.0f, 1.8f}) {
    SCOPED_TRACE(height);
    const Skeleton s = Skeleton::Humanoid(height);
    ASSERT_EQ(s.Count(), engine::kHumanoidBoneCount);
    const char* names[] = {"Hips", "Spine", "Head", "UpperArmL", "LowerArmL", "UpperArmR",
                           "LowerArmR", "UpperLegL", "LowerLegL", "UpperLegR", "LowerLegR"};
    for (int i = 0; i < engine::kHumanoidBoneCount; ++i) {
      // The names are in index order, so a bone's position in the list is the index Find must
      // return.
      EXPECT_EQ(s.Find(names[i]), i);
      // Parents come before their children, so one forward pass can compute world poses from
      // parents that are already done. For the root this also means a negative parent index.
      EXPECT_LT(s.Bones[static_cast<size_t>(i)].Parent, i);
    }
    EXPECT_EQ(s.Find("Tail"), -1);
    Pose rest;
    // Resizing without setting any rotation gives the rest pose.
    rest.Resize(s.Count());
    const auto w = World(s, rest);
    EXPECT_NEAR(Bottom(s.Bones[engine::LowerLegL], w[engine::LowerLegL]), 0, 1e-4f);
    EXPECT_NEAR(Bottom(s.Bones[engine::LowerLegR], w[engine::LowerLegR]), 0, 1e-4f);
    // The tolerance grows with the body: 0.02 at height 1 and 0.036 at height 1.8.
    EXPECT_NEAR(Top(s.Bones[engine::Head], w[engine::Head]), height, 0.02f * height);
    EXPECT_LT(w[engine::UpperArmL].Joint.x, 0);  // left is -X when facing +Z
    EXPECT_GT(w[engine::UpperArmR].Joint.x, 0);
    EXPECT_LT(w[engine::LowerArmL].Center.y, w[engine::UpperArmL].Center.y);  // hanging
  }
}

TEST(SkeletonTest, ComputeWorldChainsParentsAndPlacesTheRoot) {
  const Skeleton s = Skeleton::Humanoid();
  Pose p;
  p.Resize(s.Count());
  p.RootOffset = {0, -0.1f, 0};
  // At rest the arm points down, along -Y; 90 degrees about Z takes that to +X.
  p.Local[engine::UpperArmR] = Quat::AngleAxis(90, {0, 0, 1});  // arm straight out to the right
  const Quat turn = Quat::AngleAxis(90, {0, 1, 0});
  const auto w = World(s, p, {5, 1, 0}, turn);
  // Height is the placement (1) plus the hip joint's own height (0.4) plus the pose's root offset
  // (-0.1), which gives 1.3.
  EXPECT_NEAR(w[engine::Hips].Joint.y, 1 + 0.4f - 0.1f, 1e-5f);
  EXPECT_NEAR(w[engine::Hips].Joint.x, 5, 1e-5f);
  // The forearm inherits the upper arm's turn: both point along the character's right.
  const Vec3 right = turn * Vec3{1, 0, 0};
  for (int bone : {engine::UpperArmR, engine::LowerArmR}) {
    const Vec3 along = w[static_cast<size_t>(bone)].Rotation * s.Bones[static_cast<size_t>(bone)].Direction;
    EXPECT_NEAR(Vec3::Dot(along, right), 1, 1e-4f) << bone;
    const auto& b = s.Bones[static_cast<size_t>(bone)];
    // The centre lies half a bone length from the joint, along the turned direction.
    EXPECT_LT((w[static_cast<size_t>(bone)].Center - (w[static_cast<size_t>(bone)].Joint + along * (b.Length / 2))).Length(), 1e-5f);
  }
  // The elbow sits 0.17 from the shoulder along the raised arm. It would still hang below the
  // shoulder if the parent's rotation turned only the child's direction and not its joint.
  EXPECT_LT((w[engine::LowerArmR].Joint - (w[engine::UpperArmR].Joint + right * 0.17f)).Length(), 1e-4f);
}

TEST(ClipTest, VariantCountsAndNames) {
  const struct {
    ClipKind kind;
    int atLeast;
    const char* name;
  } cases[] = {{ClipKind::Stand, 3, "Stand"}, {ClipKind::StandPose, 3, "StandPose"}, {ClipKind::Run, 3, "Run"},
               {ClipKind::Dance, 4, "Dance"}, {ClipKind::Finish, 2, "Finish"},       {ClipKind::Win, 1, "Win"},
               {ClipKind::Lie, 1, "Lie"}};
  for (const auto& c : cases) {
    // Only a lower bound, so a clip can gain variants without a change here.
    EXPECT_GE(engine::ClipVariantCount(c.kind), c.atLeast) << c.name;
    EXPECT_EQ(engine::EnumName(c.kind), c.name);
  }
  EXPECT_EQ(engine::EnumName(engine::MuscleGroup::Prop), "Prop");
  EXPECT_EQ(engine::EnumFromName<engine::MuscleGroup>("Foot"), engine::MuscleGroup::Foot);
}

TEST(ClipTest, EveryClipIsFiniteUnitAndWrapsItsVariant) {
  Pose p, wrapped;
  // Walks the enum's own value list, so a newly listed clip kind is covered without editing the
  // test.
  for (ClipKind kind : engine::EnumValues<ClipKind>()) {
    const int n = engine::ClipVariantCount(kind);
    for (int v = 0; v < n; ++v)
      for (float t = 0; t < 25; t += 0.37f) {
        engine::EvaluateClip(kind, v, t, p);
        ASSERT_EQ(p.Local.size(), static_cast<size_t>(engine::kHumanoidBoneCount));
        ASSERT_TRUE(std::isfinite(p.RootOffset.x) && std::isfinite(p.RootOffset.y) && std::isfinite(p.RootOffset.z));
        // The squared length must stay at 1; a quaternion of another length would no longer be a
        // pure rotation.
        for (const Quat& q : p.Local)
          ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-4f) << engine::EnumName(kind) << v << " " << t;
        // Both v + 3n and v - n must wrap to v: with n = 4 and v = 1 they are 13 and -3. The
        // negative one matters because % in C++ keeps the sign, so -3 % 4 is -3 and not 1.
        engine::EvaluateClip(kind, v + 3 * n, t, wrapped);
        EXPECT_EQ(wrapped.Local, p.Local);
        engine::EvaluateClip(kind, v - n, t, wrapped);
        EXPECT_EQ(wrapped.Local, p.Local);
      }
    engine::EvaluateClip(kind, 0, std::nanf(""), p);  // non-finite time reads as 0
    for (const Quat& q : p.Local) EXPECT_TRUE(std::isfinite(q.w));
  }
}

TEST(ClipTest, LoopsSeamlesslyOverThePeriod) {
  Pose a, b;
  for (ClipKind kind : engine::EnumValues<ClipKind>())
    for (int v = 0; v < engine::ClipVariantCount(kind); ++v) {
      // Compares two moments exactly one period apart. Half a degree is allowed for float error in
      // the larger time.
      engine::EvaluateClip(kind, v, 0.05f, a);
      engine::EvaluateClip(kind, v, 0.05f + engine::kClipPeriod, b);
      for (size_t i = 0; i < a.Local.size(); ++i) EXPECT_LT(Quat::Angle(a.Local[i], b.Local[i]), 0.5f);
    }
}

// Standing clips must not lift or sink the feet: the physical puppet stands on them.
TEST(ClipTest, StandingClipsKeepTheFeetOnTheGround) {
  const Skeleton s = Skeleton::Humanoid();
  Pose p;
  for (ClipKind kind : {ClipKind::Stand, ClipKind::StandPose})
    for (int v = 0; v < engine::ClipVariantCount(kind); ++v)
      for (float t = 0; t < engine::kClipPeriod; t += 0.1f) {
        engine::EvaluateClip(kind, v, t, p);
        // Without a placement the skeleton stands at the origin, so the ground is y = 0.
        const auto w = World(s, p);
        // The skeleton has no foot bones; the lower ends of the lower legs stand in for the feet.
        for (int foot : {engine::LowerLegL, engine::LowerLegR})
          ASSERT_NEAR(Bottom(s.Bones[static_cast<size_t>(foot)], w[static_cast<size_t>(foot)]), 0, 0.02f)
              << engine::EnumName(kind) << " " << v << " t " << t;
      }
}

TEST(ClipTest, LyingPutsTheWholeBodyNearTheGround) {
  const Skeleton s = Skeleton::Humanoid();
  Pose p;
  for (int v = 0; v < engine::ClipVariantCount(ClipKind::Lie); ++v) {
    engine::EvaluateClip(ClipKind::Lie, v, 1, p);
    const auto w = World(s, p);
    for (size_t i = 0; i < w.size(); ++i) {
      // At rest the hip joint alone is 0.4 above the ground, so a body that is still upright fails
      // here.
      EXPECT_LT(Top(s.Bones[i], w[i]), 0.4f) << s.Bones[i].Name;
      EXPECT_GT(Bottom(s.Bones[i], w[i]), -0.02f) << s.Bones[i].Name;
    }
  }
}

TEST(ClipTest, RunSwingsEachLegBothWaysInOpposition) {
  const Skeleton s = Skeleton::Humanoid();
  Pose p;
  for (int v = 0; v < engine::ClipVariantCount(ClipKind::Run); ++v) {
    // The limits start inverted so that the first sample replaces them, which holds as long as the
    // positions stay between -1 and 1.
    float minZ = 1, maxZ = -1, minSum = 1, maxSum = -1;
    for (float t = 0; t < 1; t += 0.02f) {
      engine::EvaluateClip(ClipKind::Run, v, t, p);
      const auto w = World(s, p);
      const float left = w[engine::LowerLegL].Center.z, right = w[engine::LowerLegR].Center.z;
      minZ = std::min(minZ, left);
      maxZ = std::max(maxZ, left);
      minSum = std::min(minSum, left + right);
      maxSum = std::max(maxSum, left + right);
    }
    EXPECT_LT(minZ, -0.05f) << v;
    EXPECT_GT(maxZ, 0.05f) << v;
    // In perfect opposition the sum of both positions is constant and its spread is 0. Legs
    // swinging together from -0.1 to 0.1 would give a spread of 0.4 against 0.2 for one leg.
    EXPECT_LT(maxSum - minSum, maxZ - minZ) << v;  // the legs move against each other
  }
}

TEST(ClipTest, VariantsOfAClipDiffer) {
  Pose a, b;
  for (ClipKind kind : engine::EnumValues<ClipKind>()) {
    const int n = engine::ClipVariantCount(kind);
    // Visits each pair of variants once and keeps the largest angle of any bone over the first
    // four seconds, so two variants may agree at some moments and still count as different.
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        float most = 0;
        for (float t = 0; t < 4; t += 0.1f) {
          engine::EvaluateClip(kind, i, t, a);
          engine::EvaluateClip(kind, j, t, b);
          for (size_t k = 0; k < a.Local.size(); ++k) most = std::max(most, Quat::Angle(a.Local[k], b.Local[k]));
        }
        // Idle breathing variants are subtle by design; the rest must read as different moves.
        EXPECT_GT(most, kind == ClipKind::Stand ? 5.0f : 15.0f) << engine::EnumName(kind) << " " << i << " vs " << j;
      }
  }
}

}  // namespace
