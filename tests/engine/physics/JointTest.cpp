// Joints between bodies and per-pair collision ignores.
#include <functional>

#include "PhysicsTestSupport.h"
#include "engine/physics/Joint.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Joint;
using engine::Quat;
using engine::Rigidbody;
using engine::SceneNode;
using engine::Vec3;

// Checks joints between bodies, with and without angular limits, then collision ignores between
// pairs of bodies and the world's solver iteration count. Joint tests mostly place the bodies so
// that the two anchor points already coincide, step the world, and then look at the gap between
// the anchors, the resting pose or the number of built joints. Joint fields are written directly
// and take effect as the world steps, so the tests step before reading results. Destroyed objects
// are likewise given steps before the count is checked.
class JointTest : public PhysicsFixture {
 protected:
  // A kinematic anchor and a chain of `links` capsules (0.3 long) held out straight along +X
  // from its bottom face, each joined at its top end to the end of the one before.
  std::vector<SceneNode*> Chain(Vec3 top, int links, bool limits) {
    std::vector<SceneNode*> nodes;
    SceneNode* anchor = Box("anchor", top, {0.2f, 0.2f, 0.2f}, Kind::Kinematic);
    nodes.push_back(anchor);
    for (int i = 0; i < links; ++i) {
      SceneNode* link = scene.CreateNode("link");
      // Each link's origin is its joint point. Link i starts 0.3 * i along X, exactly where the
      // far end of the link before it lies, so the chain begins without a gap.
      link->SetPosition(top + Vec3{0.3f * static_cast<float>(i), -0.1f, 0});
      // A quarter turn about Z takes local -Y, the direction a link extends in, to world +X.
      link->SetRotation(Quat::AngleAxis(90, {0, 0, 1}));
      auto* body = link->AddComponent<Rigidbody>();
      body->SetDrag(1.5f);  // settles instead of swinging for ever
      body->SetAngularDrag(1.5f);
      auto* capsule = link->AddComponent<CapsuleCollider>();
      capsule->SetRadius(0.05f);
      capsule->SetHeight(0.3f);
      // Half the height below the origin, which puts the origin at the capsule's top end.
      capsule->SetCenter({0, -0.15f, 0});
      auto* joint = link->AddComponent<Joint>();
      // The last node in the list is the one before this link, so the link may be added to the
      // list only after its joint is connected.
      joint->SetConnectedBody(BodyOf(nodes.back()));
      // The first link holds to the anchor's bottom face, half of 0.2 below its centre; later ones
      // hold to the lower end of a 0.3 long link.
      joint->ConnectedAnchor = i == 0 ? Vec3{0, -0.1f, 0} : Vec3{0, -0.3f, 0};
      joint->Axis = {0, -1, 0};
      joint->UseLimits = limits;
      joint->SwingLimit = 170;
      joint->TwistLimit = 90;
      nodes.push_back(link);
    }
    return nodes;
  }
  // Takes both anchors into world space and returns the distance between them, zero when the joint
  // holds exactly. The child must be the node that carries the Joint, and the parent the node of
  // its connected body.
  static float Gap(SceneNode* child, SceneNode* parent) {
    const Joint* j = child->GetComponent<Joint>();
    return (child->TransformPoint(j->Anchor) - parent->TransformPoint(j->ConnectedAnchor)).Length();
  }
};

TEST_F(JointTest, ChainHangsTogetherUnderGravity) {
  for (bool limits : {false, true}) {
    SCOPED_TRACE(limits ? "cone-twist" : "ball");
    auto nodes = Chain({limits ? 3.0f : -3.0f, 3, 0}, 4, limits);
    Steps(1);
    EXPECT_EQ(world->BuiltJointCount(), 4);
    float worst = 0;
    for (int s = 0; s < 250; ++s) {
      Steps(1);
      // Keeps the largest gap over the whole swing, so a joint that stretches on the way down
      // fails even if it closes again at rest.
      for (size_t i = 1; i < nodes.size(); ++i) worst = std::max(worst, Gap(nodes[i], nodes[i - 1]));
    }
    EXPECT_LT(worst, 0.03f);
    // Settled: hanging straight down below the anchor.
    EXPECT_NEAR(nodes.back()->Position().x, nodes.front()->Position().x, 0.1f);
    // A node's position is its top end, so only three of the four links count: 3 - 0.1 - 3 * 0.3 =
    // 2.0.
    EXPECT_NEAR(nodes.back()->Position().y, 3 - 0.1f - 0.9f, 0.1f);
    for (SceneNode* n : nodes) scene.Destroy(n);
    Steps(1);
    EXPECT_EQ(world->BuiltJointCount(), 0);
  }
}

TEST_F(JointTest, WithoutAConnectedBodyHoldsToAWorldPoint) {
  SceneNode* bob = Box("bob", {1, 2, 0}, {0.2f, 0.2f, 0.2f}, Kind::Dynamic);
  auto* joint = bob->AddComponent<Joint>();
  joint->Anchor = {-1, 0, 0};
  // With no connected body this is a world point. The bob's anchor starts there as well, (1, 2, 0)
  // + (-1, 0, 0) = (0, 2, 0), so nothing has to snap together.
  joint->ConnectedAnchor = {0, 2, 0};
  Seconds(3);
  EXPECT_LT((bob->TransformPoint(joint->Anchor) - Vec3{0, 2, 0}).Length(), 0.02f);
  EXPECT_LT(bob->Position().y, 1.5f);  // it swung down
}

TEST_F(JointTest, SwingLimitHoldsARodUp) {
  // A rod sticking out sideways from a wall; gravity would swing it down by 90 degrees.
  struct Case {
    bool limits;
    float swing;
    float maxDrop;  // degrees the rod may sink
  };
  // The first case has a swing limit of 60 that must be ignored while limits are off. With limits
  // on, the final drop must lie between swing - 6 and maxDrop, so 20 allows 14 to 26 degrees.
  const Case cases[] = {{false, 60, 180}, {true, 20, 26}, {true, 45, 52}};
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.limits << " " << c.swing);
    SceneNode* wall = Box("wall", {0, 2, z}, {0.2f, 0.2f, 0.2f}, Kind::Kinematic);
    // The rod's left end is at 0.6 - 0.5 = 0.1, right on the wall's face, where both anchors meet.
    SceneNode* rod = Box("rod", {0.6f, 2, z}, {1, 0.1f, 0.1f}, Kind::Dynamic);
    BodyOf(rod)->SetAngularDrag(3);  // comes to rest rather than swinging
    BodyOf(rod)->SetDrag(3);
    z += 3;
    auto* joint = rod->AddComponent<Joint>();
    joint->SetConnectedBody(BodyOf(wall));
    joint->Anchor = {-0.5f, 0, 0};
    joint->ConnectedAnchor = {0.1f, 0, 0};
    joint->Axis = {1, 0, 0};
    joint->UseLimits = c.limits;
    joint->SwingLimit = c.swing;
    Seconds(3);
    const Vec3 along = rod->Rotation() * Vec3{1, 0, 0};
    // The rod's direction has unit length, so -along.y is the sine of the drop: 0.5 means 30
    // degrees. Rounding can push it slightly past 1, where asin would return NaN, hence the clamp.
    const float drop = std::asin(std::clamp(-along.y, -1.0f, 1.0f)) * engine::kRad2Deg;
    if (c.limits) {
      EXPECT_LT(drop, c.maxDrop);
      // The rod must also sink close to its limit; a joint that simply froze it would pass the
      // upper bound alone.
      EXPECT_GT(drop, c.swing - 6);
    } else {
      EXPECT_GT(drop, 70);
    }
  }
}

TEST_F(JointTest, ChangedFieldsRebuildTheJoint) {
  SceneNode* anchor = Box("anchor", {0, 3, 0}, {0.2f, 0.2f, 0.2f}, Kind::Kinematic);
  SceneNode* bob = Box("bob", {0, 2.5f, 0}, {0.2f, 0.2f, 0.2f}, Kind::Dynamic);
  auto* joint = bob->AddComponent<Joint>();
  joint->SetConnectedBody(BodyOf(anchor));
  // Half a unit below the anchor at 3 is 2.5, the bob's own position, so it should hang where it
  // starts.
  joint->ConnectedAnchor = {0, -0.5f, 0};
  Seconds(1);
  EXPECT_NEAR(bob->Position().y, 2.5f, 0.02f);
  // A plain field write with no setter call, so the change has to be picked up while stepping. The
  // new resting height is 3 - 1 = 2.
  joint->ConnectedAnchor = {0, -1.0f, 0};  // a longer rope
  Seconds(2);
  EXPECT_NEAR(bob->Position().y, 2.0f, 0.03f);
  joint->SetConnectedBody(nullptr);  // to the world point (0, -1, 0)
  Seconds(2);
  EXPECT_NEAR(bob->Position().y, -1.0f, 0.05f);
}

// The constraint must leave Bullet before either body does, and come back when both are back.
TEST_F(JointTest, SurvivesBodiesLeavingInAnyOrder) {
  struct Case {
    const char* name;
    std::function<void(engine::Scene&, SceneNode* a, SceneNode* b)> leave;
    std::function<void(engine::Scene&, SceneNode* a, SceneNode* b)> back;  // null: gone for good
  };
  // The first four cases take something out and put it back. The shape and kinematic cases do both
  // inside leave, and their empty back still sends them through the checks for a working joint.
  // Cases with a null back destroy a part the joint depends on, or the joint itself, and must end
  // with no joint built.
  const Case cases[] = {
      {"child deactivated", [](engine::Scene&, SceneNode*, SceneNode* b) { b->SetActive(false); },
       [](engine::Scene&, SceneNode*, SceneNode* b) { b->SetActive(true); }},
      {"parent deactivated", [](engine::Scene&, SceneNode* a, SceneNode*) { a->SetActive(false); },
       [](engine::Scene&, SceneNode* a, SceneNode*) { a->SetActive(true); }},
      {"child body disabled", [](engine::Scene&, SceneNode*, SceneNode* b) { BodyOf(b)->SetEnabled(false); },
       [](engine::Scene&, SceneNode*, SceneNode* b) { BodyOf(b)->SetEnabled(true); }},
      {"joint disabled", [](engine::Scene&, SceneNode*, SceneNode* b) { b->GetComponent<Joint>()->SetEnabled(false); },
       [](engine::Scene&, SceneNode*, SceneNode* b) { b->GetComponent<Joint>()->SetEnabled(true); }},
      {"shape rebuilt", [](engine::Scene&, SceneNode*, SceneNode* b) { b->GetComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f}); },
       [](engine::Scene&, SceneNode*, SceneNode*) {}},
      {"kinematic switch", [](engine::Scene&, SceneNode*, SceneNode* b) { BodyOf(b)->SetKinematic(true); BodyOf(b)->SetKinematic(false); },
       [](engine::Scene&, SceneNode*, SceneNode*) {}},
      {"parent destroyed", [](engine::Scene& s, SceneNode* a, SceneNode*) { s.Destroy(a); }, nullptr},
      {"child destroyed", [](engine::Scene& s, SceneNode*, SceneNode* b) { s.Destroy(b); }, nullptr},
      {"child body destroyed", [](engine::Scene& s, SceneNode*, SceneNode* b) { s.Destroy(BodyOf(b)); }, nullptr},
      {"parent body destroyed", [](engine::Scene& s, SceneNode* a, SceneNode*) { s.Destroy(BodyOf(a)); }, nullptr},
      {"joint destroyed", [](engine::Scene& s, SceneNode*, SceneNode* b) { s.Destroy(b->GetComponent<Joint>()); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneNode* a = Box("a", {0, 3, 0}, {0.2f, 0.2f, 0.2f}, Kind::Dynamic);
    // Only a is weightless, so b's weight pulls the pair down together; the checks therefore use
    // the gap and x, not height.
    BodyOf(a)->SetUseGravity(false);
    SceneNode* b = Box("b", {0, 2.5f, 0}, {0.2f, 0.2f, 0.2f}, Kind::Dynamic);
    auto* joint = b->AddComponent<Joint>();
    joint->SetConnectedBody(BodyOf(a));
    joint->ConnectedAnchor = {0, -0.5f, 0};
    Steps(2);
    ASSERT_EQ(world->BuiltJointCount(), 1);
    // After the steps that follow, a or b may point to a freed node, so the clean-up goes through
    // these references. The raw pointers are used again only in cases that destroyed nothing.
    const engine::Ref<SceneNode> ra = a, rb = b;
    c.leave(scene, a, b);
    Steps(2);  // frees what was destroyed
    if (c.back) {
      c.back(scene, a, b);
      Steps(1);
      EXPECT_EQ(world->BuiltJointCount(), 1);
      // Pushes a alone; b can gain x only by being pulled through the joint.
      BodyOf(a)->SetVelocity({1, 0, 0});
      Seconds(0.5f);
      EXPECT_LT(Gap(b, a), 0.02f);  // still joined: b was dragged along
      EXPECT_GT(b->Position().x, 0.1f);
    } else {
      EXPECT_EQ(world->BuiltJointCount(), 0);
    }
    scene.Destroy(ra.Get());  // whatever is left
    scene.Destroy(rb.Get());
    Steps(1);
    // The next case expects exactly one built joint, so none may be left over from this one.
    EXPECT_EQ(world->BuiltJointCount(), 0);
  }
}

TEST_F(JointTest, JointsMoveToTheNextWorld) {
  SceneNode* anchor = Box("anchor", {0, 3, 0}, {0.2f, 0.2f, 0.2f}, Kind::Kinematic);
  SceneNode* bob = Box("bob", {0, 2.5f, 0}, {0.2f, 0.2f, 0.2f}, Kind::Dynamic);
  auto* joint = bob->AddComponent<Joint>();
  joint->SetConnectedBody(BodyOf(anchor));
  joint->ConnectedAnchor = {0, -0.5f, 0};
  Steps(2);
  // The old world has to end before the next one starts. Assigning the new one directly would
  // construct it while the old one was still alive.
  world.reset();
  world = std::make_unique<engine::PhysicsWorld>();
  Seconds(1);
  EXPECT_EQ(world->BuiltJointCount(), 1);
  // No component was touched in between; without a rebuilt joint the bob would have dropped well
  // below 2.5.
  EXPECT_NEAR(bob->Position().y, 2.5f, 0.02f);
}

TEST_F(JointTest, JoinedBodiesCollideOnlyWhenAsked) {
  for (bool collide : {false, true}) {
    SCOPED_TRACE(collide);
    // Two overlapping boxes, weightless; only a contact between them pushes them apart.
    SceneNode* a = Box("a", {0, 5, collide ? 5.0f : 0.0f}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
    SceneNode* b = Box("b", {0.3f, 5, collide ? 5.0f : 0.0f}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
    BodyOf(a)->SetUseGravity(false);
    BodyOf(b)->SetUseGravity(false);
    auto* joint = b->AddComponent<Joint>();
    joint->SetConnectedBody(BodyOf(a));
    joint->Anchor = {0, 1, 0};
    // Both anchors meet at (0.3, 6), one unit above the boxes, so the boxes can swing apart around
    // that point without straining the joint.
    joint->ConnectedAnchor = {0.3f, 1, 0};
    joint->EnableCollision = collide;
    Seconds(1);
    // The boxes are 0.5 wide and start 0.3 apart, so they overlap by 0.2. Contact drives them
    // towards 0.5, while without it they stay at 0.3.
    const float apart = (b->Position() - a->Position()).Length();
    if (collide)
      EXPECT_GT(apart, 0.4f);
    else
      EXPECT_NEAR(apart, 0.3f, 0.02f);
  }
}

class IgnoreCollisionTest : public PhysicsFixture {};

TEST_F(IgnoreCollisionTest, PairPassesThroughAndKeepsItAcrossRebuilds) {
  struct Case {
    const char* name;
    std::function<void(SceneNode*)> rebuild;
  };
  // Each entry is applied to the falling box after the ignore is set; the first changes nothing
  // and serves as the baseline.
  const Case cases[] = {
      {"as set", [](SceneNode*) {}},
      {"shape changed", [](SceneNode* n) { n->GetComponent<BoxCollider>()->SetSize({0.45f, 0.45f, 0.45f}); }},
      {"kinematic round trip", [](SceneNode* n) { BodyOf(n)->SetKinematic(true); BodyOf(n)->SetKinematic(false); }},
      {"deactivated and back", [](SceneNode* n) { n->SetActive(false); n->SetActive(true); }},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneNode* floor = Box("floor", {x, 0, 0}, {1, 0.2f, 1}, Kind::Kinematic);
    SceneNode* box = Box("box", {x, 1, 0}, {0.4f, 0.4f, 0.4f}, Kind::Dynamic);
    // A control pair with no ignore set, 3 units to the side, showing that the same kind of box
    // and floor do collide.
    SceneNode* other = Box("other", {x + 3, 1, 0}, {0.4f, 0.4f, 0.4f}, Kind::Dynamic);
    x += 10;
    SceneNode* otherFloor = Box("floor2", other->Position() - Vec3{0, 1, 0}, {1, 0.2f, 1}, Kind::Kinematic);
    BodyOf(box)->SetIgnoreCollision(BodyOf(floor), true);
    EXPECT_TRUE(BodyOf(floor)->IsIgnoringCollision(BodyOf(box)));  // both ways
    // The ignored pair gets a step in the world first, so that the change that follows acts on a
    // pair already in use.
    Steps(1);
    c.rebuild(box);
    Seconds(1);
    EXPECT_LT(box->Position().y, -1.0f);                 // fell through its floor
    // Floor top at 0.1 plus half of the 0.4 box.
    EXPECT_NEAR(other->Position().y, 0.3f, 0.05f);       // the other box still lands on its own
    (void)otherFloor;
  }
}

TEST_F(IgnoreCollisionTest, ClearingOrDestroyingEndsThePair) {
  SceneNode* floor = Box("floor", {0, 0, 0}, {1, 0.2f, 1}, Kind::Kinematic);
  // The bottom of the box is at 0.05, inside the floor whose top is at 0.1, so the pair overlaps
  // while it is being ignored.
  SceneNode* box = Box("box", {0, 0.25f, 0}, {0.4f, 0.4f, 0.4f}, Kind::Dynamic);
  BodyOf(box)->SetIgnoreCollision(BodyOf(floor), true);
  Steps(3);
  BodyOf(box)->SetIgnoreCollision(BodyOf(floor), false);
  // Lifts the box clear so that it has to land on the floor, rather than be pushed out from inside
  // it.
  BodyOf(box)->SetPosition({0, 1, 0});
  Seconds(1);
  EXPECT_NEAR(box->Position().y, 0.3f, 0.05f);

  // A destroyed partner leaves no trace in the survivor.
  SceneNode* ghost = Box("ghost", {5, 1, 0}, {0.4f, 0.4f, 0.4f}, Kind::Dynamic);
  BodyOf(ghost)->SetIgnoreCollision(BodyOf(floor), true);
  scene.Destroy(ghost);
  Steps(1);
  // A new body may be given the memory the ghost's body had, so an entry left in the floor could
  // match it by address and let it fall through.
  SceneNode* fresh = Box("fresh", {0, 1.5f, 0}, {0.4f, 0.4f, 0.4f}, Kind::Dynamic);
  Seconds(1);
  // The box's top is at 0.5, so a body resting on it sits near 0.7; one that slipped down to the
  // floor would sit near 0.3.
  EXPECT_GT(fresh->Position().y, 0.4f);  // rests on the box
  EXPECT_FALSE(BodyOf(floor)->IsIgnoringCollision(BodyOf(fresh)));
}

TEST(SolverIterations, DefaultsToBulletsAndClampsToOne) {
  engine::PhysicsWorld world;
  EXPECT_EQ(world.SolverIterations(), 10);
  // The value set and the value expected back: 0 and -3 both read as 1, while 4 and 20 come back
  // unchanged.
  const struct {
    int set, read;
  } cases[] = {{4, 4}, {0, 1}, {-3, 1}, {20, 20}};
  for (const auto& c : cases) {
    world.SetSolverIterations(c.set);
    EXPECT_EQ(world.SolverIterations(), c.read) << c.set;
  }
}

}  // namespace
}  // namespace physics_test
