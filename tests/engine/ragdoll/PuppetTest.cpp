// Active ragdoll: standing, falling, recovering, following and teleporting a character.
#include <functional>
#include <limits>

#include "CharacterFixture.h"

namespace ragdoll_test {
namespace {

using engine::HumanoidBone;
using engine::Puppet;
using engine::PuppetMode;
using engine::PuppetState;
using engine::Quat;
using engine::Rigidbody;
using engine::SceneNode;
using engine::Vec3;

// Each test spawns a character on a tiled floor, disturbs one thing, such as a weight, the mode, a
// node or an input, lets simulated time pass and compares the bones with the pose they are meant
// to hold. TargetOf() supplies that pose, and the fixture's worst distance and top speed turn it
// into limits. Tests that run a table of cases spawn a character per case and destroy it at the
// end, so the scene and world are shared but the puppet is new. These two constants are the bad
// numbers fed in where inputs must be rejected.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class PuppetTest : public CharacterFixture {
 protected:
  // Eight tiles a side reach from about -4.35 to 4.35, which has to cover the spawn points and the
  // distance run in the tests below.
  void SetUp() override { Tiles(8); }
};

TEST_F(PuppetTest, BuildsOneJointedBodyPerBone) {
  Character c = Spawn({0, 0, 0});
  const engine::Skeleton& s = c.puppet->GetSkeleton();
  ASSERT_EQ(c.puppet->MuscleCount(), engine::kHumanoidBoneCount);
  for (int i = 0; i < c.puppet->MuscleCount(); ++i) {
    SCOPED_TRACE(s.Bones[static_cast<size_t>(i)].Name);
    const engine::Muscle& m = c.puppet->GetMuscle(i);
    ASSERT_TRUE(m.BodyNode);
    EXPECT_EQ(m.BodyNode->Parent(), c.puppetNode);
    EXPECT_EQ(m.BodyNode->Name(), s.Bones[static_cast<size_t>(i)].Name);
    EXPECT_EQ(m.BodyNode->Layer(), kPuppetLayer);
    EXPECT_EQ(m.Group, s.Bones[static_cast<size_t>(i)].Group);
    EXPECT_NE(c.puppet->BoneBody(i), nullptr);
    EXPECT_NE(m.BodyNode->GetComponent<engine::CapsuleCollider>(), nullptr);
    // A bone has a joint exactly when it has a parent, which is why the joint counts below are one
    // less than the bone count.
    EXPECT_EQ(c.puppet->BoneJoint(i) != nullptr, s.Bones[static_cast<size_t>(i)].Parent >= 0);
  }
  c.puppet->Build(engine::Skeleton::Humanoid(), kPuppetLayer);  // a second build does nothing
  EXPECT_EQ(c.puppetNode->ChildCount(), engine::kHumanoidBoneCount);
  // The built joints are counted after a step has run, not directly after Build().
  Steps(1);
  EXPECT_EQ(world->BuiltJointCount(), engine::kHumanoidBoneCount - 1);
}

TEST_F(PuppetTest, StandsOnItsPinsAndCollapsesWhenDead) {
  Character c = Spawn({0, 0, 0});
  Seconds(5);
  // Height is checked apart from the overall error and more tightly, so a puppet that sags on its
  // pins is noticed.
  EXPECT_NEAR(BoneCentre(*c.puppet, engine::Hips).y, c.puppet->TargetOf(engine::Hips).Center.y, 0.03f);
  EXPECT_LT(WorstPinError(*c.puppet), 0.05f);
  EXPECT_GT(BoneCentre(*c.puppet, engine::Head).y, 0.8f);

  // The target keeps standing, so only the puppet's state can explain the fall: the head drops
  // from above 0.8 to below 0.35.
  c.puppet->SetState(PuppetState::Dead);
  Seconds(3);
  EXPECT_LT(BoneCentre(*c.puppet, engine::Head).y, 0.35f);
  EXPECT_LT(BoneCentre(*c.puppet, engine::Hips).y, 0.3f);

  // The bones start from the floor this time, and the limit is a little wider than for a puppet
  // that never fell.
  c.puppet->SetState(PuppetState::Alive);
  Seconds(3);
  EXPECT_LT(WorstPinError(*c.puppet), 0.08f);
}

TEST_F(PuppetTest, KickWithoutPinsThrowsItAndRampingPinsBackStandsItUp) {
  Character c = Spawn({0, 0, 0});
  Seconds(1);
  // Without pins nothing draws the bones to their targets, and the weakened muscles alone should
  // not keep the body upright after the kick.
  c.puppet->PinWeight = 0;
  c.puppet->MuscleWeight = 0.3f;
  c.puppet->BoneBody(engine::Spine)->AddVelocityChange({0, 2, 5});
  Seconds(1.5f);
  EXPECT_GT(WorstPinError(*c.puppet), 0.5f);
  EXPECT_LT(BoneCentre(*c.puppet, engine::Head).y, 0.5f);
  // Raises both weights over 50 steps, one second: at step 25 the pin weight is 0.5 and the muscle
  // weight 0.3 + 0.35 = 0.65. Step 50 brings both to 1.
  for (int i = 1; i <= 50; ++i) {
    c.puppet->PinWeight = static_cast<float>(i) / 50;
    c.puppet->MuscleWeight = 0.3f + 0.7f * static_cast<float>(i) / 50;
    Steps(1);
  }
  Seconds(2);
  EXPECT_LT(WorstPinError(*c.puppet), 0.08f);
  EXPECT_GT(BoneCentre(*c.puppet, engine::Head).y, 0.8f);
}

TEST_F(PuppetTest, FollowsARunningBody) {
  Character c = Spawn({-3, 0, -2});
  Seconds(0.5f);
  c.animator->SetTrigger("Run");
  c.mover->velocity = {1.5f, 0, 1};
  float worst = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    // The first 21 steps are left out because the body jumps to full speed at once and the bones
    // need time to catch up.
    if (i > 20) worst = std::max(worst, WorstPinError(*c.puppet));
  }
  // 150 steps are 3 s, so at 1.5 per second the body covers about 4.5 from x = -3; the limit
  // leaves slack but rules out a blocked capsule.
  EXPECT_GT(c.body->Position().x, 0.5f);
  EXPECT_LT(worst, 0.15f);
  // The body itself moves at about 1.8, so this leaves room for swinging limbs but not for a bone
  // that has been flung away.
  EXPECT_LT(FastestBone(*c.puppet), 6.0f);
}

// Any weights in 0..1 and springs up to 1000 stay calm: no bone races, none leaves its target.
TEST_F(PuppetTest, StaysStableForAnyWeightsAndGains) {
  struct Case {
    float pin, muscle, spring, damper;
    bool angularPinning;
  };
  const Case cases[] = {{1, 1, 100, 0, false},   {1, 1, 1000, 0, false}, {1, 1, 1000, 1000, true},
                        {0.1f, 1, 1000, 0, false}, {0.5f, 0.5f, 300, 10, true}, {1, 0, 0, 0, false},
                        {0.2f, 0.2f, 1000, 200, true}};
  // Every case gets its own place, 1.1 further along. The seventh stands at -3 + 6 * 1.1 = 3.6,
  // still on the tiles.
  float x = -3;
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "pin " << k.pin << " muscle " << k.muscle << " spring " << k.spring
                                      << " damper " << k.damper);
    Character c = Spawn({x, 0, 0});
    x += 1.1f;
    c.puppet->PinWeight = k.pin;
    c.puppet->MuscleWeight = k.muscle;
    c.puppet->MuscleSpring = k.spring;
    c.puppet->MuscleDamper = k.damper;
    c.puppet->AngularPinning = k.angularPinning;
    c.animator->SetTrigger("Dance");
    float fastest = 0;
    for (int i = 0; i < 150; ++i) {
      Steps(1);
      // Sampled after every step, since a short burst of speed could be over by the end.
      fastest = std::max(fastest, FastestBone(*c.puppet));
    }
    EXPECT_LT(fastest, 12.0f);
    // The cases with pin weights 0.1 and 0.2 are held only to the speed limit, because pins that
    // weak need not keep the bones close to a dancing target.
    if (k.pin >= 0.5f) {
      EXPECT_LT(WorstPinError(*c.puppet), 0.15f);
    }
    scene.Destroy(c.root);
  }
}

TEST_F(PuppetTest, TeleportPlacesTargetAndBonesAndStopsThem) {
  Character c = Spawn({0, 0, 0});
  c.animator->SetTrigger("Run");
  c.mover->velocity = {2, 0, 0};
  Seconds(1);
  // Cleared before the teleport, or the mover would set the old speed again on the next fixed
  // step.
  c.mover->velocity = {};
  const Vec3 to{-2, 0, 2};
  const Quat turn = Quat::AngleAxis(90, {0, 1, 0});
  c.puppet->Teleport(to, turn);
  // No step has run since the teleport, so these checks see its direct effect and not a pose the
  // pins have settled into.
  EXPECT_EQ(c.body->Position(), to);
  EXPECT_EQ(c.bodyRb->Velocity(), Vec3{});
  for (int i = 0; i < c.puppet->MuscleCount(); ++i) {
    Rigidbody* b = c.puppet->BoneBody(i);
    // Compares joint positions, not centres of mass, because the joint is where a bone's node has
    // its origin.
    EXPECT_LT((b->Node()->Position() - c.puppet->TargetOf(i).Joint).Length(), 1e-4f);
    EXPECT_LT(Quat::Angle(b->Rotation(), c.puppet->TargetOf(i).Rotation), 0.1f);
    EXPECT_EQ(b->Velocity(), Vec3{});
    EXPECT_EQ(b->AngularVelocity(), Vec3{});
  }
  EXPECT_NEAR(c.puppet->TargetOf(engine::Head).Center.x, to.x, 0.05f);
  Seconds(1);
  EXPECT_LT(WorstPinError(*c.puppet), 0.05f);

  // Bones only: the target stays where it is.
  c.puppet->Teleport({2, 0, 2}, Quat::Identity(), false);
  // With the last argument false the body stays at x = -2 while the hips appear at 2, so the two
  // are deliberately apart here.
  EXPECT_EQ(c.body->Position().x, to.x);
  EXPECT_NEAR(BoneCentre(*c.puppet, engine::Hips).x, 2, 1e-3f);
}

TEST_F(PuppetTest, DisabledModeBonesAreKinematicAndFollowTheTarget) {
  Character c = Spawn({0, 0, 0});
  Seconds(0.5f);
  c.puppet->SetMode(PuppetMode::Disabled);
  c.animator->SetTrigger("Dance");
  // The target both dances and moves, so bones that merely froze in place would fail the distance
  // check.
  c.mover->velocity = {1, 0, 0};
  Seconds(1);
  for (int i = 0; i < c.puppet->MuscleCount(); ++i) {
    EXPECT_TRUE(c.puppet->BoneBody(i)->IsKinematic());
    // The bodies reach last step's target (the target is predicted one step ahead).
    EXPECT_LT((c.puppet->GetMuscle(i).BodyNode->Position() - c.puppet->TargetOf(i).Joint).Length(), 1e-3f);
  }
  // Switching the mode has to take the joints out of the world as well, not only stop the forces.
  EXPECT_EQ(world->BuiltJointCount(), 0);  // nothing to solve between kinematic bones

  // The same bodies have to become dynamic again and get all their joints back, then settle
  // without the body moving.
  c.puppet->SetMode(PuppetMode::Active);
  c.mover->velocity = {};
  Seconds(1);
  EXPECT_FALSE(c.puppet->BoneBody(engine::Spine)->IsKinematic());
  EXPECT_EQ(world->BuiltJointCount(), engine::kHumanoidBoneCount - 1);
  EXPECT_LT(WorstPinError(*c.puppet), 0.08f);
}

TEST_F(PuppetTest, NonFiniteInputsNeverReachTheBodies) {
  struct Case {
    const char* name;
    std::function<void(Character&)> poison;
  };
  const Case cases[] = {
      {"pin weight", [](Character& c) { c.puppet->PinWeight = kNaN; }},
      {"muscle weight", [](Character& c) { c.puppet->MuscleWeight = kInf; }},
      {"per-muscle weights", [](Character& c) { c.puppet->GetMuscle(3).PinWeight = kNaN; c.puppet->GetMuscle(4).MuscleWeight = -kInf; }},
      {"spring", [](Character& c) { c.puppet->MuscleSpring = kInf; }},
      {"damper", [](Character& c) { c.puppet->MuscleDamper = kNaN; }},
      {"falloff", [](Character& c) { c.puppet->PinDistanceFalloff = kNaN; }},
      {"teleport", [](Character& c) { c.puppet->Teleport({kNaN, 0, 0}, Quat::Identity()); c.puppet->Teleport({}, {kNaN, 0, 0, 1}); }},
      {"animator speed", [](Character& c) { c.animator->SetSpeed(kNaN); c.animator->Advance(kInf); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Character c = Spawn({0, 0, 0});
    // Lets the puppet settle first, so that whatever happens next comes from the bad value.
    Seconds(0.3f);
    k.poison(c);
    // The bad value stays in place for these 50 steps, so it has to be rejected on each of them
    // and not only when it is set.
    Seconds(1);
    for (int i = 0; i < c.puppet->MuscleCount(); ++i) {
      const Vec3 p = BoneCentre(*c.puppet, i);
      // Stops the test at the first bad bone, since distances and speeds computed from it would
      // mean nothing.
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
    }
    EXPECT_LT(FastestBone(*c.puppet), 5.0f);
    // Loose enough for a puppet that sags while a weight is unusable, but not for one that is
    // thrown away or teleported to a bad place.
    EXPECT_LT(BoneCentre(*c.puppet, engine::Hips).Length(), 1.5f);
    scene.Destroy(c.root);
    // The next case spawns at the same spot, so one frame is run between the two.
    Steps(1);
  }
}

TEST_F(PuppetTest, InternalCollisionsSwitchAllButJointedPairs) {
  Character c = Spawn({0, 0, 0});
  // Asks the bodies themselves, so the test checks what physics will do and not just the puppet's
  // own flag.
  auto ignores = [&](int a, int b) { return c.puppet->BoneBody(a)->IsIgnoringCollision(c.puppet->BoneBody(b)); };
  EXPECT_FALSE(c.puppet->InternalCollisions());
  EXPECT_TRUE(ignores(engine::LowerArmL, engine::UpperLegL));
  EXPECT_TRUE(ignores(engine::Spine, engine::UpperArmR));
  c.puppet->SetInternalCollisions(true);
  EXPECT_FALSE(ignores(engine::LowerArmL, engine::UpperLegL));
  EXPECT_FALSE(ignores(engine::UpperLegL, engine::UpperLegR));
  // Neighbours meet at their joint, so if they collided the contact would work against it. They
  // stay ignored in both settings.
  EXPECT_TRUE(ignores(engine::Spine, engine::UpperArmR));    // jointed
  EXPECT_TRUE(ignores(engine::UpperLegR, engine::LowerLegR));  // jointed
  // The bones that now collide must not push each other off a standing pose.
  Seconds(2);
  EXPECT_LT(WorstPinError(*c.puppet), 0.05f);
}

TEST_F(PuppetTest, AngularLimitsBuildLimitedJoints) {
  Character c = Spawn({0, 0, 0});
  Steps(1);
  EXPECT_FALSE(c.puppet->BoneJoint(engine::LowerLegL)->UseLimits);
  // A plain field, so the change can show on the joint only after the puppet has run; hence the
  // steps before the joint is read.
  c.puppet->AngularLimits = true;
  Seconds(1);
  engine::Joint* knee = c.puppet->BoneJoint(engine::LowerLegL);
  EXPECT_TRUE(knee->UseLimits);
  EXPECT_TRUE(knee->IsBuilt());
  // The limit has to come from the skeleton's own entry for this bone and not from a common
  // default.
  EXPECT_FLOAT_EQ(knee->SwingLimit, c.puppet->GetSkeleton().Bones[engine::LowerLegL].SwingLimit);
  EXPECT_LT(WorstPinError(*c.puppet), 0.05f);
}

TEST_F(PuppetTest, ComesBackAfterItsNodeIsReactivated) {
  Character c = Spawn({0, 0, 0});
  Seconds(1);
  c.root->SetActive(false);
  Steps(5);
  // Deactivating the root must take every joint out of the physics world, not just pause the
  // puppet.
  EXPECT_EQ(world->BuiltJointCount(), 0);
  c.root->SetActive(true);
  // Moved right after it comes back, so the bones must accept a new place before a single step has
  // run.
  c.puppet->Teleport({1, 0, 1}, Quat::Identity());
  Seconds(1);
  EXPECT_EQ(world->BuiltJointCount(), engine::kHumanoidBoneCount - 1);
  EXPECT_LT(WorstPinError(*c.puppet), 0.05f);
  EXPECT_NEAR(BoneCentre(*c.puppet, engine::Hips).x, 1, 0.05f);
}

// Every joint leaves Bullet before its bodies, whatever goes first.
TEST_F(PuppetTest, DestroyingPartsInAnyOrderIsSafe) {
  struct Case {
    const char* name;
    std::function<void(engine::Scene&, Character&)> destroy;
  };
  const Case cases[] = {
      {"whole character", [](engine::Scene& s, Character& c) { s.Destroy(c.root); }},
      {"puppet node", [](engine::Scene& s, Character& c) { s.Destroy(c.puppetNode); }},
      {"target body first", [](engine::Scene& s, Character& c) { s.Destroy(c.body); }},
      {"a mid bone", [](engine::Scene& s, Character& c) { s.Destroy(c.puppet->GetMuscle(engine::Spine).BodyNode.Get()); }},
      {"a bone's body", [](engine::Scene& s, Character& c) { s.Destroy(c.puppet->BoneBody(engine::UpperLegL)); }},
      {"the puppet component", [](engine::Scene& s, Character& c) { s.Destroy(c.puppet); }},
      {"animator", [](engine::Scene& s, Character& c) { s.Destroy(c.animator); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Character c = Spawn({0, 0, 0});
    // An untouched neighbour acts as the control: damage to the first puppet must not change its
    // joints or its pose.
    Character other = Spawn({1.1f, 0, 0}, "other");
    Seconds(0.2f);
    // Held as a Ref because the first case destroys the root itself, and a plain pointer would
    // then dangle when the rest is cleaned up below.
    const engine::Ref<SceneNode> root = c.root;
    k.destroy(scene, c);
    Seconds(0.5f);  // the rest keeps stepping on what is left
    // A lower limit and not an exact count, because the damaged puppet may keep some of its own
    // joints, depending on the part destroyed.
    EXPECT_GE(world->BuiltJointCount(), engine::kHumanoidBoneCount - 1);  // the other puppet
    EXPECT_LT(WorstPinError(*other.puppet), 0.05f);
    scene.Destroy(root.Get());  // whatever is left
    scene.Destroy(other.root);
    Steps(1);
    // With both characters gone any joint still counted would be a leak, and it would also spoil
    // the next case.
    EXPECT_EQ(world->BuiltJointCount(), 0);
  }
}

TEST_F(PuppetTest, VisualsStayAttachedAndFreezeWhenDeactivated) {
  Character c = Spawn({0, 0, 0});
  std::vector<SceneNode*> visuals;
  for (int i = 0; i < c.puppet->MuscleCount(); ++i) {
    // Created outside the character, so switching off the puppet's node later does not switch off
    // the visuals with it.
    visuals.push_back(scene.CreateNode("visual"));
    c.puppet->SetVisual(i, visuals.back());
  }
  c.animator->SetTrigger("Dance");
  Seconds(1);
  const engine::Skeleton& s = c.puppet->GetSkeleton();
  for (int i = 0; i < c.puppet->MuscleCount(); ++i) {
    SceneNode* bone = c.puppet->GetMuscle(i).BodyNode.Get();
    // The root's visual sits at the bone's own position. The others sit where the parent bone
    // places the joint, so a skin stays closed even if the physics lets a joint drift apart
    // slightly.
    const int parent = s.Bones[static_cast<size_t>(i)].Parent;
    EXPECT_LT(Quat::Angle(visuals[static_cast<size_t>(i)]->Rotation(), bone->Rotation()), 0.1f);
    const Vec3 expected = parent < 0 ? bone->Position()
                                     : c.puppet->GetMuscle(parent).BodyNode->TransformPoint(s.Bones[static_cast<size_t>(i)].Joint);
    EXPECT_LT((visuals[static_cast<size_t>(i)]->Position() - expected).Length(), 1e-4f);
  }
  const Vec3 frozen = visuals[engine::Head]->Position();
  c.puppetNode->SetActive(false);
  Seconds(0.5f);
  // Compared exactly: half a second passes with the dance still set, and a visual that was updated
  // even once would have moved.
  EXPECT_EQ(visuals[engine::Head]->Position(), frozen);
}

}  // namespace
}  // namespace ragdoll_test
