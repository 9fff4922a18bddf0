/*
 * Drives a Scene by hand and checks which component hooks run, in what order and inside which
 * call. Probes append "<tag>.<hook>" to one shared log; a test builds nodes, calls Load, steps
 * frames or changes the tree, then takes the log and compares it with the expected sequence.
 * Taking the log empties it, so a comparison covers only the hooks since the last one. Tags are
 * set after a component is added, so the point at which a component wakes also decides whether its
 * first lines carry a tag.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Written by probes of every class, so the order of hooks across components reads as one sequence.
// It outlives each test's scene, which is why SetUp clears it.
std::vector<std::string> g_Log;

// Records every hook as "<tag>.<hook>".
template <int Order>
class ProbeT : public Component {
 public:
  // The order is a template argument, so each value makes a class of its own. Lower values run
  // first: -70 wakes before 0, and 0 before 5.
  static constexpr int kExecutionOrder = Order;
  std::string tag;
  std::function<void(ProbeT*)> onAwake, onStart, onUpdate;
  void Awake() override { log("Awake"); if (onAwake) onAwake(this); }
  void OnEnable() override { log("OnEnable"); }
  void Start() override { log("Start"); if (onStart) onStart(this); }
  void Update() override { log("Update"); if (onUpdate) onUpdate(this); }
  void LateUpdate() override { log("LateUpdate"); }
  void FixedUpdate() override { log("FixedUpdate"); }
  void OnDisable() override { log("OnDisable"); }
  void OnDestroy() override { log("OnDestroy"); }

 private:
  void log(const char* hook) { g_Log.push_back(tag + "." + hook); }
};
using Probe = ProbeT<0>;

// Overrides no per-frame hook, so the scene never schedules it.
class Quiet : public Component {};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { g_Log.clear(); }
  // Tags the component only once AddComponent has returned. Before Load that is early enough; in a
  // loaded scene with an active node, Awake and OnEnable have already logged with an empty tag.
  template <class T = Probe>
  T* Add(SceneNode* n, std::string tag) {
    T* p = n->AddComponent<T>();
    p->tag = std::move(tag);
    return p;
  }
  // One frame as the frame loop runs it.
  void Frame() {
    scene.RunStarts();
    scene.RunFixedUpdates();
    // Second pass for components that became ready during the fixed updates, so that they too
    // start before RunUpdates.
    scene.RunStarts();
    scene.RunUpdates();
    scene.RunLateUpdates();
    scene.EndFrame();
  }
  std::vector<std::string> Take() { auto l = g_Log; g_Log.clear(); return l; }
  Scene scene;
};

using Log = std::vector<std::string>;

// Components are added as late, zero2, zero1, early. Execution order sorts them first (-70, 0, 0,
// 5); the tie between the zeros goes to zero1, since node a comes before b's child in the scene.
// OnEnable follows each Awake before the next component wakes.
TEST_F(SceneTest, LoadWakesByExecutionOrderThenSceneOrderAndAwakeEnablePairUp) {
  SceneNode* a = scene.CreateNode("a");
  SceneNode* b = scene.CreateNode("b");
  SceneNode* bChild = scene.CreateNode("bChild", b);
  Add<ProbeT<5>>(a, "late");
  Add(bChild, "zero2");
  Add(a, "zero1");
  Add<ProbeT<-70>>(b, "early");
  EXPECT_TRUE(g_Log.empty()) << "nothing wakes before Load";
  scene.Load();
  EXPECT_EQ(Take(), (Log{"early.Awake", "early.OnEnable", "zero1.Awake", "zero1.OnEnable", "zero2.Awake",
                         "zero2.OnEnable", "late.Awake", "late.OnEnable"}));
}

TEST_F(SceneTest, EverySceneLoadWakeComesBeforeAnyStart) {
  SceneNode* n = scene.CreateNode("n");
  Add<ProbeT<-10>>(n, "a");
  Add<ProbeT<10>>(n, "b");
  scene.Load();
  Frame();
  Log l = Take();
  // An entry that was not logged gets l.size(), past every real position, so a missing left-hand
  // entry fails its comparison.
  auto pos = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) - l.begin(); };
  EXPECT_LT(pos("b.Awake"), pos("a.Start"));
  EXPECT_LT(pos("a.Start"), pos("b.Start"));
  EXPECT_LT(pos("b.Start"), pos("a.Update")) << "every Start of the frame precedes its Updates";
}

TEST_F(SceneTest, StartRunsOnceBeforeFirstUpdateAndUpdatesFollowOrder) {
  SceneNode* n = scene.CreateNode("n");
  Add<ProbeT<3>>(n, "c");
  Add<ProbeT<-3>>(n, "a");
  Add(n, "b");
  scene.Load();
  Frame();
  // Drops the first frame, which holds the three Starts; a repeated Start would show up in the log
  // of the next one.
  Take();
  Frame();
  EXPECT_EQ(Take(), (Log{"a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate", "a.Update", "b.Update", "c.Update",
                         "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
}

TEST_F(SceneTest, InactiveNodeWakesOnlyWhenFirstActivated) {
  SceneNode* screen = scene.CreateNode("screen");
  screen->SetActive(false);
  Add(screen, "s");
  scene.Load();
  Frame();
  EXPECT_TRUE(Take().empty());
  screen->SetActive(true);
  EXPECT_EQ(Take(), (Log{"s.Awake", "s.OnEnable"})) << "activation wakes synchronously";
  screen->SetActive(false);
  screen->SetActive(true);
  EXPECT_EQ(Take(), (Log{"s.OnDisable", "s.OnEnable"})) << "Awake runs only once";
}

TEST_F(SceneTest, AddComponentAfterLoadWakesInsideTheCall) {
  scene.Load();
  SceneNode* n = scene.CreateNode("n");
  Probe* p = Add(n, "p");  // tag is set after Awake already logged with an empty tag
  (void)p;
  EXPECT_EQ(Take(), (Log{".Awake", ".OnEnable"}));
}

TEST_F(SceneTest, DisabledComponentAwakesButDoesNotEnableOrUpdate) {
  SceneNode* n = scene.CreateNode("n");
  Probe* p = Add(n, "p");
  // The enabled flag holds back OnEnable, Start and the per-frame hooks, but not Awake, which
  // needs only an active node.
  p->SetEnabled(false);
  scene.Load();
  Frame();
  EXPECT_EQ(Take(), (Log{"p.Awake"}));
  p->SetEnabled(true);
  EXPECT_EQ(Take(), (Log{"p.OnEnable"}));
  // Start is still owed: it runs in the first frame after the component is enabled, not at load.
  Frame();
  EXPECT_EQ(Take(), (Log{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(SceneTest, DeactivatingAncestorDisablesEveryEnabledComponentBelowAtOnce) {
  SceneNode* root = scene.CreateNode("root");
  SceneNode* mid = scene.CreateNode("mid", root);
  SceneNode* leaf = scene.CreateNode("leaf", mid);
  Add(mid, "m");
  Probe* l = Add(leaf, "l");
  Probe* off = Add(leaf, "off");
  // Disabled on its own account, so it was never enabled and gets no OnDisable when root goes.
  off->SetEnabled(false);
  scene.Load();
  Take();
  root->SetActive(false);
  EXPECT_EQ(Take(), (Log{"m.OnDisable", "l.OnDisable"}));
  EXPECT_FALSE(l->IsActiveAndEnabled());
  EXPECT_TRUE(leaf->ActiveSelf());
  EXPECT_FALSE(leaf->ActiveInHierarchy());
  Frame();
  EXPECT_TRUE(Take().empty()) << "inactive components do not update";
}

// A subtree that was already inactive when its ancestor left the hierarchy: nothing in it is
// disabled twice or counted as leaving again, and it comes back in hierarchy order.
TEST_F(SceneTest, LeavingTheHierarchyPassesOverInactiveSubtreesAndReturnsInOrder) {
  // Two ways out of the hierarchy: through the node's own flag, or through an inactive parent.
  // Both must give the same hooks and counts.
  struct Case {
    const char* name;
    void (*leave)(SceneNode* root, SceneNode* parking);
    void (*back)(SceneNode* root);
  };
  const Case cases[] = {
      {"deactivated", [](SceneNode* root, SceneNode*) { root->SetActive(false); },
       [](SceneNode* root) { root->SetActive(true); }},
      {"moved under an inactive node", [](SceneNode* root, SceneNode* parking) { root->SetParent(parking); },
       [](SceneNode* root) { root->SetParent(nullptr); }},
  };
  for (const Case& c : cases) {
    Scene s;
    g_Log.clear();
    SceneNode* parking = s.CreateNode("parking");
    parking->SetActive(false);
    SceneNode* root = s.CreateNode("root");
    SceneNode* a = s.CreateNode("a", root);
    SceneNode* b = s.CreateNode("b", root);
    SceneNode* b1 = s.CreateNode("b1", b);
    SceneNode* c1 = s.CreateNode("c", root);
    Add(root, "r");
    Probe* pa = Add(a, "a");
    Probe* pb = Add(b, "b");
    Probe* pb1 = Add(b1, "b1");
    Add(c1, "c");
    // Off before Load, so b and b1 have never woken; that is why their Awake lines appear only
    // when root comes back.
    b->SetActive(false);
    s.Load();
    // Uses up the Starts of r, a and c, so the RunStarts at the end can log only b and b1.
    s.RunStarts();
    Take();
    const unsigned aCount = pa->DeactivationCount(), bCount = pb->DeactivationCount();
    const unsigned b1Count = pb1->DeactivationCount();

    c.leave(root, parking);
    EXPECT_EQ(Take(), (Log{"r.OnDisable", "a.OnDisable", "c.OnDisable"})) << c.name;
    EXPECT_EQ(pa->DeactivationCount(), aCount + 1) << c.name;
    EXPECT_EQ(pb->DeactivationCount(), bCount) << c.name << ": b never left, it was out already";
    EXPECT_EQ(pb1->DeactivationCount(), b1Count) << c.name;

    b->SetActive(true);  // still under a node that is out of the hierarchy
    EXPECT_TRUE(Take().empty()) << c.name;
    // b now has its own flag set and returns with the rest. It wakes in its place between a and c,
    // with Awake as this is its first time; r, a and c get OnEnable alone.
    c.back(root);
    EXPECT_EQ(Take(), (Log{"r.OnEnable", "a.OnEnable", "b.Awake", "b.OnEnable", "b1.Awake", "b1.OnEnable",
                           "c.OnEnable"}))
        << c.name;
    s.RunStarts();
    EXPECT_EQ(Take(), (Log{"b.Start", "b1.Start"})) << c.name;
  }
}

// Hooks that change the tree while the scene walks it to enable or disable a subtree: the walk
// goes on with what is still there and still in (or out of) the hierarchy.
TEST_F(SceneTest, HooksThatChangeTheTreeDuringAWalkAreRespected) {
  // Runs each callback once: std::exchange empties the member before the call, so an enable or
  // disable that the callback itself causes logs its line without calling back again.
  struct Hooked : Component {
    std::string tag;
    std::function<void()> onEnable, onDisable;
    void OnEnable() override {
      g_Log.push_back(tag + ".OnEnable");
      if (auto f = std::exchange(onEnable, nullptr)) f();
    }
    void OnDisable() override {
      g_Log.push_back(tag + ".OnDisable");
      if (auto f = std::exchange(onDisable, nullptr)) f();
    }
    void OnDestroy() override { g_Log.push_back(tag + ".OnDestroy"); }
  };
  struct Tree {
    SceneNode* parking;  // inactive
    SceneNode* root;
    SceneNode* y;
    Hooked* x;
  };
  struct Case {
    const char* name;
    bool activating;  // the walk enables root's subtree (else disables it)
    void (*hook)(Scene& s, Tree& t);
    Log log;
  };
  const Case cases[] = {
      {"disabling, a hook turns the root back on", false, [](Scene&, Tree& t) {
         // Root is active again when the walk goes on, so y and z count as never having left: they
         // get neither OnDisable nor OnEnable.
         t.x->onDisable = [&t] { t.root->SetActive(true); };
       }, {"x.OnDisable", "x.OnEnable"}},
      {"disabling, a hook destroys a later node", false, [](Scene& s, Tree& t) {
         // y is still enabled when destroyed, so its OnDisable and OnDestroy are logged inside x's
         // hook; the walk then goes on to z.
         t.x->onDisable = [&s, &t] { s.Destroy(t.y); };
       }, {"x.OnDisable", "y.OnDisable", "y.OnDestroy", "z.OnDisable"}},
      {"enabling, a hook turns the root off", true, [](Scene&, Tree& t) {
         t.x->onEnable = [&t] { t.root->SetActive(false); };
       }, {"x.OnEnable", "x.OnDisable"}},
      {"enabling, a hook destroys a later node", true, [](Scene& s, Tree& t) {
         // y is not yet enabled at this point, so its OnDestroy comes without an OnDisable.
         t.x->onEnable = [&s, &t] { s.Destroy(t.y); };
       }, {"x.OnEnable", "y.OnDestroy", "z.OnEnable"}},
      {"enabling, a hook moves a later node under an inactive one", true, [](Scene&, Tree& t) {
         // y stays alive but is out of the hierarchy under its new parent, so the walk must pass
         // it by and still reach z.
         t.x->onEnable = [&t] { t.y->SetParent(t.parking); };
       }, {"x.OnEnable", "z.OnEnable"}},
  };
  for (const Case& c : cases) {
    Scene s;
    Tree t{s.CreateNode("parking"), s.CreateNode("root"), nullptr, nullptr};
    t.parking->SetActive(false);
    t.x = t.root->AddComponent<Hooked>();
    t.x->tag = "x";
    t.y = s.CreateNode("y", t.root);
    t.y->AddComponent<Hooked>()->tag = "y";
    s.CreateNode("z", t.root)->AddComponent<Hooked>()->tag = "z";
    s.Load();
    // An enabling case needs the subtree off first. This walk runs before the hook is set, and its
    // lines are cleared, so it leaves no trace in the result.
    if (c.activating) t.root->SetActive(false);
    g_Log.clear();
    c.hook(s, t);
    t.root->SetActive(c.activating);
    EXPECT_EQ(g_Log, c.log) << c.name;
  }
}

TEST_F(SceneTest, DestroyRunsDisableThenDestroyAndHandlesReadEmptyAtOnce) {
  SceneNode* n = scene.CreateNode("n");
  SceneNode* child = scene.CreateNode("child", n);
  Probe* p = Add(child, "p");
  scene.Load();
  Take();
  // Refs taken before the destroy, to show that they turn empty in the call itself, before
  // EndFrame has run.
  Ref<Probe> ref(p);
  Ref<SceneNode> nodeRef(child);
  scene.Destroy(n);
  EXPECT_EQ(Take(), (Log{"p.OnDisable", "p.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(nodeRef);
  EXPECT_EQ(scene.RootCount(), 0) << "detached at once";
  EXPECT_EQ(scene.FindObjectOfType<Probe>(true), nullptr);
  Frame();
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneTest, DestroyHookCannotRescueANodeFromTheDestroyedSubtree) {
  SceneNode* doomed = scene.CreateNode("doomed");
  SceneNode* child = scene.CreateNode("child", doomed);
  SceneNode* safe = scene.CreateNode("safe");
  Probe* p = Add(doomed, "p");
  scene.Load();
  struct Mover : Component {
    SceneNode* child = nullptr;
    SceneNode* target = nullptr;
    void OnDestroy() override { child->SetParent(target); }
  };
  // The scene is loaded, so this component is added with both pointers still null; OnDestroy is
  // what needs them, so they are set before Destroy.
  auto* m = doomed->AddComponent<Mover>();
  m->child = child;
  m->target = safe;
  Ref<SceneNode> childRef(child);
  scene.Destroy(doomed);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(safe->ChildCount(), 0);
  (void)p;
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsNode) {
  SceneNode* n = scene.CreateNode("n");
  Probe* p = Add(n, "p");
  Add(n, "q");
  scene.Load();
  Take();
  // Takes the component alone: n and q live on, and q's Start, not yet run, still comes in the
  // next frame.
  scene.Destroy(p);
  EXPECT_EQ(Take(), (Log{"p.OnDisable", "p.OnDestroy"}));
  EXPECT_EQ(n->ComponentCount(), 1);
  Frame();
  EXPECT_EQ(Take(), (Log{"q.Start", "q.FixedUpdate", "q.Update", "q.LateUpdate"}));
}

TEST_F(SceneTest, ComponentAddedDuringUpdateWaitsForNextFrame) {
  SceneNode* n = scene.CreateNode("n");
  Probe* spawner = Add(n, "spawner");
  bool spawned = false;
  spawner->onUpdate = [&](Probe*) {
    if (spawned) return;
    spawned = true;
    // The new probe wakes here, in the middle of the update pass. This frame's Starts are over, so
    // it gets neither Update nor LateUpdate until it has started in the next frame.
    Probe* late = spawner->Node()->AddComponent<Probe>();
    late->tag = "new";
  };
  scene.Load();
  Frame();
  Log first = Take();
  EXPECT_EQ(std::count(first.begin(), first.end(), "new.Update"), 0);
  EXPECT_EQ(std::count(first.begin(), first.end(), "new.LateUpdate"), 0);
  Frame();
  Log second = Take();
  EXPECT_EQ(std::count(second.begin(), second.end(), "new.Start"), 1);
  EXPECT_EQ(std::count(second.begin(), second.end(), "new.Update"), 1);
}

TEST_F(SceneTest, ComponentDestroyedDuringUpdateIsSkippedFromThenOn) {
  SceneNode* n = scene.CreateNode("n");
  Probe* killer = Add(n, "killer");
  Probe* victim = Add(n, "victim");
  killer->onUpdate = [&](Probe*) {
    // Both probes sit on n, so this destroys the killer too, while its own Update is still on the
    // stack. The victim comes later in the same pass and must be left out of it.
    if (IsAlive(victim)) scene.Destroy(victim->Node());
  };
  scene.Load();
  Frame();
  Log l = Take();
  EXPECT_EQ(std::count(l.begin(), l.end(), "victim.Update"), 0);
  EXPECT_EQ(std::count(l.begin(), l.end(), "victim.LateUpdate"), 0);
  EXPECT_EQ(std::count(l.begin(), l.end(), "victim.OnDestroy"), 1);
}

TEST_F(SceneTest, DisableAndReenableInOneFrameUpdatesOnce) {
  SceneNode* n = scene.CreateNode("n");
  Probe* a = Add(n, "a");
  Probe* b = Add(n, "b");
  scene.Load();
  Frame();
  bool toggled = false;
  a->onUpdate = [&](Probe*) {
    if (toggled) return;
    toggled = true;
    b->SetEnabled(false);
    b->SetEnabled(true);
  };
  Take();
  // Runs the update phase alone, to look at one pass at a time. b is toggled before its own turn,
  // loses it, and must be in the next pass once, not twice.
  scene.RunUpdates();
  Log l = Take();
  EXPECT_EQ(std::count(l.begin(), l.end(), "b.Update"), 0) << "re-enabled during the pass: waits for the next one";
  scene.RunUpdates();
  l = Take();
  EXPECT_EQ(std::count(l.begin(), l.end(), "b.Update"), 1);
}

TEST_F(SceneTest, OnlyClassesThatOverrideUpdateAreScheduled) {
  SceneNode* n = scene.CreateNode("n");
  n->AddComponent<Quiet>();
  Add(n, "p");
  scene.Load();
  EXPECT_EQ(scene.UpdateListSize(), 1u);
}

TEST_F(SceneTest, PrefabCopyWakesDuringInstantiateInOrderUnlessInactive) {
  scene.Load();
  // The builder runs in a loaded scene, yet the expected lines carry tags: the copy must wake
  // after the builder has returned, not in each AddComponent. That also lets "early" on the child
  // (-1) wake before "late" on its parent (1).
  Prefab prefab{"Tile", [this](Scene& s, SceneNode* parent) {
                  SceneNode* root = s.CreateNode("Tile", parent);
                  Add<ProbeT<1>>(root, "late");
                  Add<ProbeT<-1>>(s.CreateNode("Face", root), "early");
                  return root;
                }};
  SceneNode* holder = scene.CreateNode("holder");
  SceneNode* copy = scene.Instantiate(prefab, holder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), holder);
  EXPECT_EQ(Take(), (Log{"early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable"}));
  holder->SetActive(false);
  Take();
  scene.Instantiate(prefab, holder);
  EXPECT_TRUE(Take().empty()) << "a copy under an inactive parent does not wake";
}

TEST_F(SceneTest, HookMayDeactivateItsOwnNodeDuringAwake) {
  SceneNode* n = scene.CreateNode("n");
  Probe* p = Add(n, "p");
  // The node is inactive by the time Awake returns, so its state has to be looked at again before
  // OnEnable and before the next component wakes.
  p->onAwake = [](Probe* self) { self->Node()->SetActive(false); };
  Add(n, "q");
  scene.Load();
  EXPECT_EQ(Take(), (Log{"p.Awake"})) << "q waits for activation, p never enabled";
}

TEST_F(SceneTest, TypeNamesAreShortAndFull) {
  scene.Load();
  SceneNode* n = scene.CreateNode("n");
  Quiet* q = n->AddComponent<Quiet>();
  EXPECT_EQ(q->TypeName(), "Quiet");
  EXPECT_NE(q->FullTypeName().find("Quiet"), std::string_view::npos);
  EXPECT_EQ(ShortTypeName("VantrelSDKSlim::GameManagerV1::GameManagerBase"), "GameManagerBase");
  // The cut is at the last "::" outside the angle brackets; cutting at the very last one would
  // leave "Managers>".
  EXPECT_EQ(ShortTypeName("ns::Singleton<ns::Managers>"), "Singleton<ns::Managers>");
}

TEST_F(SceneTest, InstanceIdsAreUnique) {
  SceneNode* a = scene.CreateNode("a");
  SceneNode* b = scene.CreateNode("b");
  Quiet* q = a->AddComponent<Quiet>();
  EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
  // Ids are unique across nodes and components together, even between a node and its own
  // component.
  EXPECT_NE(a->GetInstanceID(), q->GetInstanceID());
}

}  // namespace
