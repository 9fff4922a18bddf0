// Trigger enter events: which pairs report, how often, to whom, and handlers that tear things down.
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Rigidbody;
using engine::SceneNode;
using engine::Vec3;

// Puts colliders in each other's way and checks which trigger enters are reported, how often and
// to which node. Volume turns a Side into a body and a trigger flag, and Listen adds a log that
// writes "self<-other" into the journal shared by the whole test. Tests step the world and count
// entries with Heard. The journal keeps growing across steps, so a test that runs several cases in
// one world clears it between them. The last suite adds a second log to the gate that changes the
// scene while events are being delivered.
enum class Side { StaticSolid, StaticTrigger, KinematicSolid, KinematicTrigger, DynamicSolid, DynamicTrigger };

class TriggerTest : public PhysicsFixture {
 protected:
  // A unit box at `position` that logs "<self><-<other>" into `journal` on every enter.
  SceneNode* Volume(const std::string& name, Side side, Vec3 position = {}, int layer = 0) {
    SceneNode* n = scene.CreateNode(name);
    n->SetPosition(position);
    n->SetLayer(layer);
    // The static sides get no Rigidbody at all; the collider alone makes them static.
    if (side == Side::KinematicSolid || side == Side::KinematicTrigger || side == Side::DynamicSolid ||
        side == Side::DynamicTrigger) {
      auto* body = n->AddComponent<Rigidbody>();
      body->SetKinematic(side == Side::KinematicSolid || side == Side::KinematicTrigger);
      // Without this a dynamic volume would fall out of its overlap during the longer runs.
      body->SetUseGravity(false);
    }
    n->AddComponent<BoxCollider>()->SetIsTrigger(side == Side::StaticTrigger || side == Side::KinematicTrigger ||
                                                 side == Side::DynamicTrigger);
    Listen(n);
    return n;
  }
  TriggerLog* Listen(SceneNode* n) {
    auto* log = n->AddComponent<TriggerLog>();
    // The listener's name is copied when the log is added, while the other's name is read during
    // the call. A node renamed later would still log under its old name.
    log->action = [this, name = n->Name()](Collider* other) { journal.push_back(name + "<-" + other->Node()->Name()); };
    return log;
  }
  int Heard(const std::string& entry) const {
    int n = 0;
    // Only whole entries count, so "gate<-box" and "box<-gate" stay separate directions.
    for (const auto& e : journal) n += e == entry;
    return n;
  }

  std::vector<std::string> journal;
};

struct PairCase {
  const char* name;
  Side a, b;
  int layerA, layerB;
  bool ignoreLayers;
  int enters;  // per side, over many overlapping steps
};

class TriggerPairTest : public TriggerTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairTest, ReportsOncePerSideOrNever) {
  const PairCase& c = GetParam();
  if (c.ignoreLayers) world->SetLayerCollision(c.layerA, c.layerB, false);
  Volume("a", c.a, {}, c.layerA);
  // Unit boxes offset by 0.3 and 0.2 overlap from the first step and, apart from solid contacts,
  // stay that way.
  Volume("b", c.b, {0.3f, 0.2f, 0}, c.layerB);
  // One enter is expected over 20 steps, so a pair reported again on each step it overlaps would
  // fail.
  Steps(20);
  EXPECT_EQ(Heard("a<-b"), c.enters);
  EXPECT_EQ(Heard("b<-a"), c.enters);
  // The total catches entries the two counts miss, such as a volume reporting itself.
  EXPECT_EQ(journal.size(), static_cast<size_t>(2 * c.enters));
}

// A pair reports when at least one side is a trigger, at least one has a body and their layers
// touch. A kinematic body is enough, even against another kinematic one. Two static sides stay
// silent even if both are triggers, and the last row shows that a layer can ignore itself.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerPairTest,
    ::testing::Values(
        PairCase{"TriggerVsDynamicCollider", Side::StaticTrigger, Side::DynamicSolid, 0, 0, false, 1},
        PairCase{"TriggerVsKinematicTrigger", Side::StaticTrigger, Side::KinematicTrigger, 0, 0, false, 1},
        PairCase{"DynamicTriggerVsStaticCollider", Side::DynamicTrigger, Side::StaticSolid, 0, 0, false, 1},
        PairCase{"KinematicTriggerVsKinematicCollider", Side::KinematicTrigger, Side::KinematicSolid, 0, 0, false, 1},
        PairCase{"DynamicTriggers", Side::DynamicTrigger, Side::DynamicTrigger, 0, 0, false, 1},
        PairCase{"StaticTriggers", Side::StaticTrigger, Side::StaticTrigger, 0, 0, false, 0},
        PairCase{"StaticTriggerVsStaticCollider", Side::StaticTrigger, Side::StaticSolid, 0, 0, false, 0},
        PairCase{"SolidsAreNoTrigger", Side::DynamicSolid, Side::StaticSolid, 0, 0, false, 0},
        PairCase{"LayersOtherThanIgnored", Side::StaticTrigger, Side::DynamicSolid, 3, 4, false, 1},
        PairCase{"IgnoredLayers", Side::StaticTrigger, Side::DynamicSolid, 3, 4, true, 0},
        PairCase{"IgnoredLayersTriggers", Side::KinematicTrigger, Side::DynamicTrigger, 7, 7, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, FallingBodyPassesThroughATriggerAndEntersOnce) {
  // The gate spans y from -3.5 to -2.5 and the box falls about 11 m in 1.5 s, so it goes in at the
  // top and out at the bottom.
  Volume("gate", Side::StaticTrigger, {0, -3, 0});
  SceneNode* box = Box("box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
  Seconds(1.5f);
  EXPECT_EQ(Heard("gate<-box"), 1);
  // No contact response: the fall was not slowed.
  EXPECT_NEAR(BodyOf(box)->Velocity().y, -9.81f * 1.5f, 0.05f);
}

TEST_F(TriggerTest, LeavingAndComingBackEntersAgain) {
  struct Case {
    const char* name;
    std::function<void(SceneNode*, bool back)> leave;
    // Steps run between leaving and coming back. With 0 the world never steps while the collider
    // is off, yet switching it off and on must still count as a new enter.
    int awaySteps;
  };
  auto toggleCollider = [](SceneNode* n, bool back) { n->GetComponent<Collider>()->SetEnabled(back); };
  const Case cases[] = {
      {"moved away",
       [](SceneNode* n, bool back) {
         // This case runs at z = 0, where the origin is the gate's own place.
         n->SetPosition(back ? Vec3{0, 0, 0} : Vec3{10, 0, 0});
       },
       3},
      {"collider disabled", toggleCollider, 3},
      {"collider switched off and on between steps", toggleCollider, 0},
      {"node deactivated", [](SceneNode* n, bool back) { n->SetActive(back); }, 3},
  };
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below are per case, and the earlier cases logged the same names.
    journal.clear();
    // The moving side is the trigger (a kick volume), the gate a plain static collider.
    SceneNode* gate = Volume("gate", Side::StaticSolid, {0, 0, z});
    SceneNode* mover = scene.CreateNode("mover", scene.CreateNode("frame"));
    mover->Parent()->SetPosition({0, 0, z});
    mover->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* volume = mover->AddComponent<BoxCollider>();
    volume->SetSize({0.5f, 0.5f, 0.5f});
    volume->SetIsTrigger(true);
    z += 20;
    Steps(3);
    EXPECT_EQ(Heard("gate<-mover"), 1);
    c.leave(mover, false);
    Steps(c.awaySteps);
    c.leave(mover, true);
    Steps(3);
    // The first enter plus exactly one for the return.
    EXPECT_EQ(Heard("gate<-mover"), 2);
    scene.Destroy(gate);
    scene.Destroy(mover->Parent());
  }
}

TEST_F(TriggerTest, BodyNodeHearsTheTriggersOfItsChildColliders) {
  SceneNode* root = scene.CreateNode("root");
  root->AddComponent<Rigidbody>()->SetKinematic(true);
  // The root has the body but no collider, so whatever it hears comes through its children.
  Listen(root);
  for (const char* name : {"left", "right"}) {
    SceneNode* child = scene.CreateNode(name, root);
    // With a width of 0.4 the parts span -0.5 to -0.1 and 0.1 to 0.5: both lie inside the unit
    // gate and do not touch each other.
    child->SetLocalPosition({name[0] == 'l' ? -0.3f : 0.3f, 0, 0});
    child->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
    Listen(child);
  }
  SceneNode* gate = Volume("gate", Side::StaticTrigger);
  auto* off = gate->AddComponent<TriggerLog>();
  // A disabled log on the same node as a working one: the gate's events must skip it.
  off->SetEnabled(false);
  Steps(5);
  EXPECT_TRUE(off->hits.empty());
  EXPECT_EQ(Heard("gate<-left"), 1);
  EXPECT_EQ(Heard("gate<-right"), 1);
  EXPECT_EQ(Heard("left<-gate"), 1);
  EXPECT_EQ(Heard("right<-gate"), 1);
  EXPECT_EQ(Heard("root<-gate"), 2);  // once per collider of the body
}

TEST_F(TriggerTest, PartsOfOneBodyNeverTriggerEachOther) {
  SceneNode* root = scene.CreateNode("root");
  root->AddComponent<Rigidbody>()->SetKinematic(true);
  for (const char* name : {"solid", "kick", "sensor"}) {
    SceneNode* part = scene.CreateNode(name, root);
    // All three boxes sit at the same place. On separate kinematic bodies each of these pairs
    // would report, since each has a trigger in it; sharing one body is what keeps them silent.
    part->AddComponent<BoxCollider>()->SetIsTrigger(std::string(name) != "solid");
    Listen(part);
  }
  Listen(root);
  Steps(5);
  EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, LayerChangesApplyToSolidsAndTriggers) {
  SceneNode* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10}, Kind::Static);
  floor->SetLayer(2);
  SceneNode* box = Box("box", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, Kind::Dynamic);
  box->SetLayer(5);
  // The gate reaches from -0.5 to 0.5, so the resting box is inside it from the start and only the
  // layer matrix keeps the pair quiet.
  Volume("gate", Side::StaticTrigger, {0, 0, 0}, 6);
  world->SetLayerCollision(5, 6, false);
  Seconds(1);
  EXPECT_NEAR(box->Position().y, 0.25f, 0.03f);  // rests on the floor
  EXPECT_EQ(Heard("gate<-box"), 0);

  world->SetLayerCollision(5, 2, false);  // now it drops through the floor ...
  world->SetLayerCollision(5, 6, true);   // ... and the gate sees it
  // Both matrix changes come before the next step, so the box is still inside the gate when the
  // pair becomes allowed and must be reported before it drops out.
  Seconds(1);
  EXPECT_LT(box->Position().y, -2.0f);
  EXPECT_EQ(Heard("gate<-box"), 1);
}

// A pair at rest on layers that do not touch starts to report as soon as one collider's node
// moves to a layer that does, whichever node it is: nothing moves, so only the layer change can
// bring the pair back.
struct RelayerCase {
  const char* name;
  Side gate, other;
  bool otherOnChild;  // the other collider sits on a child of its body's node
  bool moveGate;      // the gate's node changes layer, else the other collider's node
};

class TriggerRelayerTest : public TriggerTest, public ::testing::WithParamInterface<RelayerCase> {};

TEST_P(TriggerRelayerTest, ReportsOnceTheLayersTouch) {
  const RelayerCase& c = GetParam();
  // The gate sits on 6 and the other collider on 5. Layer 7, used for the move below, touches
  // both, so moving either node is enough to allow the pair.
  world->SetLayerCollision(5, 6, false);
  SceneNode* gate = Volume("gate", c.gate, {}, 6);
  SceneNode* other = nullptr;
  if (c.otherOnChild) {
    SceneNode* carrier = scene.CreateNode("carrier");
    carrier->SetPosition({0.2f, 0, 0});
    // The carrier stays on 5 throughout. When the child alone moves to 7 the pair must appear, so
    // the layer of the collider's own node decides, not that of the body's node.
    carrier->SetLayer(5);
    carrier->AddComponent<Rigidbody>()->SetKinematic(true);
    other = scene.CreateNode("other", carrier);
    other->SetLayer(5);
    // On this path the body is kinematic whatever the case says; c.other only chooses between
    // solid and trigger.
    other->AddComponent<BoxCollider>()->SetIsTrigger(c.other == Side::KinematicTrigger);
    Listen(other);
  } else {
    other = Volume("other", c.other, {0.2f, 0, 0}, 5);
  }
  Steps(10);
  // The boxes already overlap here, so the silence comes from the layers and the later enter from
  // the layer change alone.
  EXPECT_EQ(Heard("gate<-other"), 0);
  (c.moveGate ? gate : other)->SetLayer(7);
  Steps(10);
  EXPECT_EQ(Heard("gate<-other"), 1);
  EXPECT_EQ(Heard("other<-gate"), 1);
}

// Each row has at least one kinematic side, as two static ones would not report, and none is
// dynamic, so nothing drifts or gets pushed while the layers change.
INSTANTIATE_TEST_SUITE_P(
    Relayer, TriggerRelayerTest,
    ::testing::Values(RelayerCase{"GateOverStaticSolid", Side::StaticTrigger, Side::KinematicSolid, false, true},
                      RelayerCase{"StaticSolidUnderGate", Side::KinematicTrigger, Side::StaticSolid, false, false},
                      RelayerCase{"BodyUnderGate", Side::StaticTrigger, Side::KinematicSolid, false, false},
                      RelayerCase{"TriggerUnderGate", Side::StaticTrigger, Side::KinematicTrigger, false, false},
                      RelayerCase{"ChildColliderUnderGate", Side::StaticTrigger, Side::KinematicSolid, true, false},
                      RelayerCase{"ChildTriggerUnderGate", Side::StaticTrigger, Side::KinematicTrigger, true, false},
                      RelayerCase{"GateOverChildCollider", Side::KinematicTrigger, Side::KinematicSolid, true, true}),
    [](const auto& info) { return std::string(info.param.name); });
struct HandlerCase {
  const char* name;
  std::function<void(engine::Scene&, SceneNode* gate, Collider* other)> act;
  bool visitorHears;  // the visitor's own enter still arrives
  bool bystander;     // the gate's other pair still reports
};

class TriggerHandlerTest : public TriggerTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(TriggerHandlerTest, HandlerMayTearDownTheScene) {
  const HandlerCase& c = GetParam();
  SceneNode* gate = Volume("gate", Side::StaticTrigger);
  // Visitor and bystander overlap the gate from opposite sides and also each other, but both are
  // solid, so that third pair logs nothing.
  SceneNode* visitor = Volume("visitor", Side::DynamicSolid, {0.2f, 0, 0});
  Volume("bystander", Side::KinematicSolid, {-0.2f, 0, 0});
  // A second log beside the one Volume added. It acts only on the visitor, so the bystander's
  // entries show whether the change disturbed the gate's other pair.
  auto* hook = gate->AddComponent<TriggerLog>();
  hook->action = [&, gate](Collider* other) {
    // Only the address is compared, so this holds even after the visitor's node has been freed.
    if (other->Node() == visitor) c.act(scene, gate, other);
  };
  Steps(1);
  EXPECT_EQ(Heard("gate<-visitor"), 1);
  EXPECT_EQ(Heard("visitor<-gate"), c.visitorHears ? 1 : 0);
  // Both directions are added up, so 2 means the gate and the bystander each heard the other once.
  EXPECT_EQ(Heard("gate<-bystander") + Heard("bystander<-gate"), c.bystander ? 2 : 0);
  Steps(20);  // keeps stepping over whatever is left
  // What remains must not enter again. A visitor that lost its body, for example, is now a static
  // solid in a static trigger, a pair that does not report.
  EXPECT_EQ(Heard("gate<-visitor"), 1);
}

// The visitor still hears its own enter when its node and collider survive and stay active: a
// disabled collider or a destroyed body does not silence it. The bystander's pair is lost only
// when the gate itself is destroyed.
INSTANTIATE_TEST_SUITE_P(
    Handlers, TriggerHandlerTest,
    ::testing::Values(HandlerCase{"DestroyOtherNode",
                                  [](engine::Scene& s, SceneNode*, Collider* o) { s.Destroy(o->Node()); }, false, true},
                      HandlerCase{"DestroyOtherNodeAndFree",
                                  [](engine::Scene& s, SceneNode*, Collider* o) {
                                    s.Destroy(o->Node());
                                    // Ends the frame from inside the handler, while the world is
                                    // still in its step; Steps normally does this only after Step
                                    // has returned.
                                    s.EndFrame();
                                  },
                                  false, true},
                      HandlerCase{"DestroyOtherCollider",
                                  [](engine::Scene& s, SceneNode*, Collider* o) { s.Destroy(o); }, false, true},
                      HandlerCase{"DisableOtherCollider",
                                  [](engine::Scene&, SceneNode*, Collider* o) { o->SetEnabled(false); }, true, true},
                      HandlerCase{"DeactivateOtherNode",
                                  [](engine::Scene&, SceneNode*, Collider* o) { o->Node()->SetActive(false); }, false,
                                  true},
                      HandlerCase{"DestroyOtherBody",
                                  [](engine::Scene& s, SceneNode*, Collider* o) { s.Destroy(o->AttachedRigidbody()); },
                                  true, true},
                      HandlerCase{"DestroyOwnNode",
                                  [](engine::Scene& s, SceneNode* gate, Collider*) { s.Destroy(gate); }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
