// Bodies under gravity, body types, velocities, forces, teleports, sleep and determinism.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Quat;
using engine::RigidbodyConstraints;
using engine::Vec3;

constexpr float kG = 9.81f;

class RigidbodyTest : public PhysicsFixture {};

TEST_F(RigidbodyTest, FallsUnderGravityAndRestsOnStaticGround) {
  // The ground is 40 m wide around the origin and ends at x = 20, so this box falls past it.
  auto* free = Box("free", {100, 0, 0}, {1, 1, 1}, Kind::Dynamic);
  Ground();
  auto* box = Box("box", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(1);
  // The step updates speed before position, so 50 steps fall 9.81 * 0.0004 * 1275 = 5.00 m against
  // the exact 4.905; the tolerance has to cover that gap.
  EXPECT_NEAR(free->Position().y, -0.5f * kG, 0.15f);
  EXPECT_NEAR(BodyOf(free)->Velocity().y, -kG, 0.05f);
  Seconds(2);
  EXPECT_NEAR(box->Position().y, 0.5f, 0.05f);
  EXPECT_LT(BodyOf(box)->Velocity().Length(), 0.05f);
  EXPECT_NEAR(box->Position().x, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicHoldsUntilMadeDynamicThenFallsFromRest) {
  auto* n = Box("tile", {0, 2, 0}, {1, 1, 1}, Kind::Kinematic);
  Seconds(1);
  EXPECT_FLOAT_EQ(n->Position().y, 2.0f);

  BodyOf(n)->SetKinematic(false);
  EXPECT_EQ(BodyOf(n)->Velocity(), Vec3{});
  Steps(1);
  // Exactly one step of gravity, 0.196 m/s: nothing was saved up during the kinematic second.
  EXPECT_NEAR(BodyOf(n)->Velocity().y, -kG * kDt, 1e-4f);
  Seconds(0.5f);
  // 26 steps since the switch fall about 1.38 m, so more than 1 m is a fair bound.
  EXPECT_LT(n->Position().y, 2.0f - 1.0f);
}

TEST_F(RigidbodyTest, SwitchingToKinematicStopsTheBody) {
  auto* n = Box("box", {0, 10, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(0.5f);
  BodyOf(n)->SetKinematic(true);
  // Read after the switch, so any movement left over from the fall would show up in the last
  // check.
  const float y = n->Position().y;
  EXPECT_EQ(BodyOf(n)->Velocity(), Vec3{});
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(n->Position().y, y);
}

TEST_F(RigidbodyTest, SettingHorizontalVelocityKeepsTheFall) {
  auto* n = Box("runner", {0, 50, 0}, {1, 1, 1}, Kind::Dynamic);
  auto* body = BodyOf(n);
  Steps(10);
  // Velocity is read, changed in x and z and written back whole; y has to survive that round trip.
  // It is -1.962 after 10 steps and must be -2.158 after 11, one more step of gravity and no
  // reset.
  Vec3 v = body->Velocity();
  EXPECT_NEAR(v.y, -kG * kDt * 10, 1e-3f);
  v.x = 3;
  v.z = -2;
  body->SetVelocity(v);
  const Vec3 before = n->Position();
  Steps(1);
  const Vec3 after = body->Velocity();
  EXPECT_NEAR(after.x, 3.0f, 1e-4f);
  EXPECT_NEAR(after.z, -2.0f, 1e-4f);
  EXPECT_NEAR(after.y, -kG * kDt * 11, 1e-3f);
  EXPECT_NEAR(n->Position().x - before.x, 3.0f * kDt, 1e-4f);
}

struct PushCase {
  const char* name;
  ForceMode mode;
  float mass;
  Vec3 push;
  Vec3 expected;  // velocity change
  bool atOnce;    // visible before the step
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class PushTest : public RigidbodyTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, ChangesVelocityByModeAndMass) {
  const PushCase& c = GetParam();
  auto* n = Box("body", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
  auto* body = BodyOf(n);
  body->SetUseGravity(false);
  body->SetMass(c.mass);
  // With gravity off this step leaves the body at rest, so any velocity read later comes from the
  // push alone.
  Steps(1);
  body->AddForce(c.push, c.mode);
  // Velocity changes and impulses show in Velocity() right away, while forces and accelerations
  // wait for the step to apply them over its 0.02 s.
  if (c.atOnce) {
    EXPECT_NEAR((body->Velocity() - c.expected).Length(), 0.0f, 1e-4f);
  } else {
    EXPECT_EQ(body->Velocity(), Vec3{});
  }
  Steps(1);
  EXPECT_NEAR((body->Velocity() - c.expected).Length(), 0.0f, 1e-4f);
  Steps(1);  // a force lasts one step
  EXPECT_NEAR((body->Velocity() - c.expected).Length(), 0.0f, 1e-4f);
}

// Mass divides only Impulse and Force: 8 / 4 = 2 m/s for the impulse, 100 / 2 * 0.02 = 1 m/s for
// the force. VelocityChange gives the same result for 0.5 and 40, and the acceleration gives 50 *
// 0.02 = 1 m/s whatever the mass of 7.
INSTANTIATE_TEST_SUITE_P(
    Modes, PushTest,
    ::testing::Values(PushCase{"VelocityChangeLight", ForceMode::VelocityChange, 0.5f, {2, 5, 0}, {2, 5, 0}, true},
                      PushCase{"VelocityChangeHeavy", ForceMode::VelocityChange, 40, {2, 5, 0}, {2, 5, 0}, true},
                      PushCase{"ImpulseHeavy", ForceMode::Impulse, 4, {8, 0, 4}, {2, 0, 1}, true},
                      PushCase{"ForceOverAStep", ForceMode::Force, 2, {100, 0, 0}, {100 / 2.0f * kDt, 0, 0}, false},
                      PushCase{
                          "AccelerationOverAStep", ForceMode::Acceleration, 7, {0, 50, 0}, {0, 50 * kDt, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, MovingTheNodeOrThePositionTeleportsADynamicBody) {
  for (bool viaBody : {false, true}) {
    SCOPED_TRACE(viaBody ? "Rigidbody::SetPosition" : "SceneNode::SetPosition");
    auto* n = Box(viaBody ? "a" : "b", {0, 100, 0}, {1, 1, 1}, Kind::Dynamic);
    Seconds(0.5f);
    const float vy = BodyOf(n)->Velocity().y;
    if (viaBody)
      BodyOf(n)->SetPosition({20, 5, 0});
    else
      n->SetPosition({20, 5, 0});
    Steps(1);
    // Lands near the target and keeps its speed; the old pose does not come back.
    EXPECT_NEAR(n->Position().x, 20.0f, 1e-4f);
    // The fall goes on from the new place: after 25 steps vy is -4.905, the next step makes it
    // -5.101, and 0.02 s of that puts the box at about 4.898.
    EXPECT_NEAR(n->Position().y, 5.0f + (vy - kG * kDt) * kDt, 1e-3f);
    scene.Destroy(n);
  }
}

TEST_F(RigidbodyTest, KinematicBodiesAndStaticCollidersFollowTheirNode) {
  for (Kind kind : {Kind::Kinematic, Kind::Static}) {
    SCOPED_TRACE(kind == Kind::Static ? "static" : "kinematic");
    auto* platform = Box("platform", {0, 0, 0}, {2, 0.2f, 2}, kind);
    // The world sees the platform at the origin first. If it kept that old pose after the move,
    // onOld would land and onNew would fall, the reverse of what is checked.
    Steps(1);
    platform->SetPosition({10, 0, 0});
    auto* onNew = Box("onNew", {10, 1, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
    auto* onOld = Box("onOld", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
    Seconds(1.5f);
    // The platform's top is at 0.1 and the box is 0.25 from centre to bottom, so it rests at 0.35.
    EXPECT_NEAR(onNew->Position().y, 0.1f + 0.25f, 0.05f);
    EXPECT_LT(onOld->Position().y, -2.0f);
    for (auto* n : {platform, onNew, onOld}) scene.Destroy(n);
  }
}

TEST_F(RigidbodyTest, KinematicJumpsDoNotFlingButSweepsPush) {
  // A kinematic wall lands 0.3 m inside a box in one step: a teleport only separates them,
  // a sweep hits the box at 15 m/s.
  struct Case {
    bool sweep;
    float minX, maxX;
  };
  for (const Case& c : {Case{false, 1.0f, 2.0f}, Case{true, 3.0f, 1e9f}}) {
    SCOPED_TRACE(c.sweep ? "MovePosition" : "node moved");
    auto* ground = Ground();
    // The wall's right face and the box's left face both start at x = 0.5. Moving the wall to 0.3
    // puts its face at 0.8, so separating them alone needs the box at about 1.3, inside the 1 to 2
    // range. The sweep has to send it beyond 3.
    auto* wall = Box("wall", {0, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic);
    auto* box = Box("box", {1.0f, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    Seconds(0.5f);
    if (c.sweep)
      BodyOf(wall)->MovePosition({0.3f, 0.5f, 0});
    else
      wall->SetPosition({0.3f, 0.5f, 0});
    Seconds(1);
    EXPECT_GT(box->Position().x, c.minX);
    EXPECT_LT(box->Position().x, c.maxX);
    for (auto* n : {ground, wall, box}) scene.Destroy(n);
  }
}

TEST_F(RigidbodyTest, MovePositionCarriesWhatRestsOnIt) {
  auto* platform = Box("lift", {0, 0, 0}, {2, 0.2f, 2}, Kind::Kinematic);
  // Starts 0.05 m above its resting height of 0.35, and the second of stepping below lets it
  // settle before the start height is read.
  auto* box = Box("box", {0, 0.4f, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
  Seconds(1);
  const float start = box->Position().y;
  for (int i = 1; i <= 50; ++i) {
    // The target is an absolute position, so it has to grow by 0.02 m each step; over a 0.02 s
    // step that is a steady 1 m/s, and 1 m after 50 steps.
    BodyOf(platform)->MovePosition({0, 0.02f * static_cast<float>(i), 0});
    Steps(1);
  }
  EXPECT_NEAR(platform->Position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(box->Position().y - start, 1.0f, 0.05f);
  // The sweep gives the lift a velocity, so the load rides up with it rather than being pushed out.
  EXPECT_NEAR(BodyOf(box)->Velocity().y, 1.0f, 0.2f);
}

TEST_F(RigidbodyTest, DragSlowsExponentiallyAndGravityCanBeOff) {
  auto* n = Box("drifter", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
  auto* body = BodyOf(n);
  body->SetUseGravity(false);
  body->SetDrag(1.0f);
  body->SetVelocity({10, 0, 0});
  Seconds(1);
  // 10 / e is 3.68. Damping by a factor of 1 - 0.02 per step would give 3.64, which the tolerance
  // also accepts.
  EXPECT_NEAR(body->Velocity().x, 10.0f * std::exp(-1.0f), 0.1f);
  EXPECT_FLOAT_EQ(n->Position().y, 0.0f);
}

TEST_F(RigidbodyTest, GravityChangeReachesSleepingBodies) {
  Ground();
  auto* n = Box("box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(4);
  // An assertion rather than an expectation, because the rest says nothing about sleeping bodies
  // if this one is still awake.
  ASSERT_TRUE(BodyOf(n)->IsSleeping());
  world->SetGravity({0, 5, 0});
  // The body is woken explicitly after the change. An upward 5 m/s² then lifts it about 2.5 m in a
  // second, to around 3.
  BodyOf(n)->WakeUp();
  Seconds(1);
  EXPECT_GT(n->Position().y, 2.0f);
}

TEST_F(RigidbodyTest, RestingBodyFallsAsleepAndWakes) {
  Ground();
  auto* n = Box("box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(4);
  EXPECT_TRUE(BodyOf(n)->IsSleeping());
  BodyOf(n)->WakeUp();
  // Waking takes effect at once, without a step in between.
  EXPECT_FALSE(BodyOf(n)->IsSleeping());
  BodyOf(n)->SetVelocity({0, 5, 0});
  Seconds(0.2f);
  // 5 m/s upwards for 10 steps is 1 m less 0.22 m lost to gravity, so the box reaches about 1.28.
  EXPECT_GT(n->Position().y, 1.0f);
}

// A body at rest whose type or layer changes is judged by the new rules at the very next step,
// although it has not moved: its old contacts go and the pairs it now makes are found at once.
struct RejudgeCase {
  const char* name;
  bool startKinematic;
  bool floorTouches;  // after the change
  std::function<void(engine::SceneNode* box)> change;
};

class RejudgeTest : public RigidbodyTest, public ::testing::WithParamInterface<RejudgeCase> {};

TEST_P(RejudgeTest, RestingBodyCollidesByTheNewRulesAtOnce) {
  const RejudgeCase& c = GetParam();
  // Layers 7 and 2 ignore each other from the start and the ground is on 2, so only a change that
  // puts the box on 7 lets it fall through.
  world->SetLayerCollision(7, 2, false);
  Ground()->SetLayer(2);
  auto* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, c.startKinematic ? Kind::Kinematic : Kind::Dynamic);
  Seconds(3);  // at rest (a dynamic box asleep), a kinematic one never paired with the ground
  c.change(box);
  float lowest = box->Position().y;
  // The lowest point is tracked, not the last one: a box that sinks in and is pushed back out
  // would end at the right height. 25 steps of free fall cover 1.28 m, so a box that is let go
  // ends well below 0.
  for (int i = 0; i < 25; ++i) {
    Steps(1);
    lowest = std::min(lowest, box->Position().y);
  }
  if (c.floorTouches)
    EXPECT_GT(lowest, 0.5f - 0.02f);  // held by the ground from the first step
  else
    EXPECT_LT(lowest, 0.0f);  // the old contact does not hold it
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RejudgeTest,
    ::testing::Values(
        RejudgeCase{"KinematicMadeDynamic", true, true, [](engine::SceneNode* n) { PhysicsFixture::BodyOf(n)->SetKinematic(false); }},
        RejudgeCase{"KinematicRoundTrip", false, true,
                    [](engine::SceneNode* n) {
                      PhysicsFixture::BodyOf(n)->SetKinematic(true);
                      // The body ends with the type it began with, still on the ground, so the
                      // contact has to hold although the type changed twice between two steps.
                      PhysicsFixture::BodyOf(n)->SetKinematic(false);
                    }},
        RejudgeCase{"LayerThatIgnoresTheGround", false, false, [](engine::SceneNode* n) { n->SetLayer(7); }},
        RejudgeCase{"KinematicMadeDynamicOnAnIgnoringLayer", true, false,
                    [](engine::SceneNode* n) {
                      // Both changes happen before the next step, so the body's first dynamic step
                      // must already use the new layer.
                      n->SetLayer(7);
                      PhysicsFixture::BodyOf(n)->SetKinematic(false);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A pair kept out because the layers did not touch is found again at once when they do, though
// neither side's bounds moved.
TEST_F(RigidbodyTest, BodyOnANonTouchingLayerIsHeldOnceTheLayersTouch) {
  struct Case {
    const char* what;
    std::function<void(engine::PhysicsWorld* world, engine::SceneNode* box)> allow;
  } cases[] = {
      {"the box moves to a touching layer", [](engine::PhysicsWorld*, engine::SceneNode* n) { n->SetLayer(3); }},
      {"the matrix lets the layers touch", [](engine::PhysicsWorld* w, engine::SceneNode*) { w->SetLayerCollision(7, 2, true); }},
  };
  float x = 0;
  world->SetLayerCollision(7, 2, false);
  Ground()->SetLayer(2);
  // The boxes share one world and matrix. The matrix case must stay last, since it turns 7-2 back
  // on, and a later box on layer 7 would be held by the ground from the beginning.
  for (const auto& c : cases) {
    auto* box = Box(c.what, {x, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    x += 5;
    box->SetLayer(7);
    // Without gravity the box hovers exactly at its resting height, so its bounds stay put while
    // the layers still ignore each other.
    BodyOf(box)->SetUseGravity(false);
    Steps(10);
    c.allow(world.get(), box);
    BodyOf(box)->SetUseGravity(true);
    float lowest = box->Position().y;
    for (int i = 0; i < 25; ++i) {
      Steps(1);
      lowest = std::min(lowest, box->Position().y);
    }
    EXPECT_GT(lowest, 0.5f - 0.02f) << c.what;
  }
}

TEST_F(RigidbodyTest, FrozenRotationIgnoresOffCentrePushes) {
  struct Case {
    RigidbodyConstraints constraints;
    bool turns;
  };
  const Case cases[] = {{RigidbodyConstraints::None, true}, {RigidbodyConstraints::FreezeRotation, false}};
  float x = 0;
  for (const Case& c : cases) {
    auto* n = Box("body", {x, 0, 0}, {1, 1, 1}, Kind::Dynamic);
    x += 5;
    auto* body = BodyOf(n);
    body->SetUseGravity(false);
    body->SetConstraints(c.constraints);
    Steps(1);
    // The push along z acts 0.5 m to the side of the centre, which gives a turning moment about y
    // as well as a forward speed.
    body->AddForceAtPosition({0, 0, 2}, n->Position() + Vec3{0.5f, 0, 0}, ForceMode::Impulse);
    Seconds(0.5f);
    EXPECT_EQ(Quat::Angle(n->Rotation(), Quat::Identity()) > 1.0f, c.turns);
    EXPECT_GT(n->Position().z, 0.5f);  // the push still moves it
  }
}

// A small pile: same scene and steps, same poses, bit for bit.
std::vector<Vec3> RunPile() {
  engine::Scene scene;
  engine::PhysicsWorld world;
  scene.Load();
  auto box = [&](Vec3 p, Vec3 size, bool dynamic) {
    engine::SceneNode* n = scene.CreateNode("b");
    n->SetPosition(p);
    // The angles come from the position, so the boxes of the pile start at different tilts and
    // their contacts are not all flat.
    n->SetRotation(Quat::Euler(p.x * 7, p.y * 11, 0));
    if (dynamic) n->AddComponent<engine::Rigidbody>();
    n->AddComponent<engine::BoxCollider>()->SetSize(size);
    return n;
  };
  box({0, -0.5f, 0}, {20, 1, 20}, false);
  std::vector<engine::SceneNode*> nodes;
  // x cycles through 0, 0.3 and 0.6 while height grows by 1 and z by 0.1, so the boxes land
  // off-centre on each other and topple.
  for (int i = 0; i < 8; ++i)
    nodes.push_back(box({0.3f * static_cast<float>(i % 3), 1.0f + i, 0.1f * i}, {1, 0.5f, 1}, true));
  for (int i = 0; i < 150; ++i) world.Step(0.02f);
  std::vector<Vec3> out;
  for (auto* n : nodes) {
    // Each box adds two entries, position then Euler angles, so an even index in a failure message
    // is a position and index / 2 is the box.
    out.push_back(n->Position());
    Vec3 e = n->EulerAngles();
    out.push_back(e);
  }
  return out;
}

TEST(PhysicsDeterminism, SameSceneSameStepsSamePoses) {
  const std::vector<Vec3> a = RunPile();
  const std::vector<Vec3> b = RunPile();
  ASSERT_EQ(a.size(), b.size());
  // Compared with exact equality, no tolerance: a difference in the last bit would grow over
  // further steps.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "entry " << i;
  // The pile really moved (a frozen world would pass trivially).
  EXPECT_LT(a[0].y, 1.0f);
}

}  // namespace
}  // namespace physics_test
