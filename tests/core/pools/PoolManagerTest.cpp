/*
 * Drives a node pool through its whole cycle: recipes on a PoolManager are pre-baked when the
 * scene loads, copies are lent by Dequeue, come back through Queue, a game reset or their own
 * timer, and are then lent again. The registered prefabs and their Probe component write to g_Log,
 * which shows what was built, when a copy woke and in what order copies were switched off.
 * PoolTest owns the engine and collects error lines; the fixtures derived from it add a scene that
 * already holds pools, and coins that return themselves. Recipes have to be on the manager before
 * the scene loads, since start-up bakes from them.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/GameManagerBase.h"
#include "core/pools/AutoReturnPoolElement.h"
#include "core/pools/PoolManager.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/PrefabRegistry.h"

using namespace VantrelSDKSlim;
using engine::SceneNode;

namespace {

// Records the lifecycle of pooled copies and which model each came from.
struct ProbeLog {
  int Awakes = 0;
  // Counts builder runs per model, pre-baked and grown copies alike, so an unchanged count proves
  // that a copy was reused.
  std::map<std::string, int> Builds;
  // In the order the disable hooks ran. The pointers are compared and not followed, so an entry
  // may outlast its node.
  std::vector<const SceneNode*> Disabled;
};
// Global because the builders and components that write to it have no path to the fixture. Tearing
// an engine down can still add entries, so SetUp clears it before each test.
ProbeLog g_Log;

// Sits on every copy built by RegisterModel and ties it back to its model, since the pool renames
// the node itself.
class Probe : public engine::Component {
 public:
  std::string Model;
  void Awake() override { ++g_Log.Awakes; }
  void OnDisable() override { g_Log.Disabled.push_back(Node()); }
};

// The builder captures the name by value: the registry runs it long after this call, when the
// caller's string is gone.
void RegisterModel(const std::string& name) {
  engine::PrefabRegistry::Register({name, [name](engine::Scene& scene, SceneNode* parent) {
                                      ++g_Log.Builds[name];
                                      SceneNode* n = scene.CreateNode(name, parent);
                                      n->SetPosition({3, 4, 5});  // the pool parks copies at the origin
                                      n->AddComponent<Probe>()->Model = name;
                                      scene.CreateNode("Mesh", n);
                                      return n;
                                    }});
}

// A quantity of 0 gives a pool that starts empty and has to build a copy at its first request.
PoolConfig Single(const std::string& model, int quantity) {
  PoolConfig c;
  c.Model = model;
  c.InitialQuantity = quantity;
  return c;
}
// The quantity counts rounds, not copies: two usable models with quantity 2 make four copies.
// Blank entries in the list are passed over.
PoolConfig Several(std::vector<std::string> models, int quantity) {
  PoolConfig c;
  c.UseList = true;
  c.ModelList = std::move(models);
  c.InitialQuantity = quantity;
  return c;
}

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Log = {};
    for (const char* m : {"Tile", "BotA", "BotB", "Coin"}) RegisterModel(m);
    m_Engine = std::make_unique<engine::Engine>();
    // The sink captures this fixture, so TearDown has to put the previous one back before the
    // fixture is gone. Each line arrives as a view and is copied into a string here.
    m_Previous = engine::Log::SetSink([this](engine::eLogLevel level, std::string_view line) {
      if (level == engine::eLogLevel::Error) m_Errors.emplace_back(line);
    });
  }
  void TearDown() override {
    // The engine goes first, while the sink and the prefabs are still in place, because its
    // teardown runs disable hooks that may log. A test that has already reset it is fine:
    // resetting an empty pointer does nothing.
    m_Engine.reset();
    engine::Log::SetSink(m_Previous);
    engine::PrefabRegistry::Clear();
  }

  engine::Scene& Scene() { return m_Engine->GetScene(); }
  // A manager node with these recipes; the scene loads unless told otherwise.
  PoolManager* MakeManager(std::vector<std::pair<ePoolType, PoolConfig>> recipes, bool load = true) {
    m_ManagerNode = Scene().CreateNode("PoolManager");
    m_Pool = m_ManagerNode->AddComponent<PoolManager>();
    // The order of this list becomes the order of the holders under "Pool Holder".
    for (auto& [kind, recipe] : recipes) m_Pool->PoolItemsDefinition.Set(kind, recipe);
    // With load false the caller can still add nodes under the manager and must load the scene
    // itself.
    if (load) Scene().Load();
    return m_Pool;
  }
  // Follows the lookup without a check, so the kind must already have a holder, from a recipe or
  // from a copy that was queued.
  SceneNode* Holder(ePoolType kind) { return m_Pool->PoolHolderType.Find(kind)->Get(); }
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) m_Engine->Frame(dt);
  }

  std::unique_ptr<engine::Engine> m_Engine;
  // Both pointers are borrowed from the scene and dangle once the node or the engine is destroyed.
  SceneNode* m_ManagerNode = nullptr;
  PoolManager* m_Pool = nullptr;
  std::vector<std::string> m_Errors;
  engine::Log::Sink m_Previous;
};

// The bot recipe shows the numbering: each round makes one copy per usable model, so BotA and BotB
// of round 0 are both "Pool 0", and the blank entry between them makes nothing. The player recipe
// with quantity 0 still gets a holder, which stays empty.
TEST_F(PoolTest, StartUpPrebakesEveryRecipeAsleepUnderNamedHolders) {
  MakeManager({{ePoolType::Platform_OnyxTheme_1, Single("Tile", 3)},
               {ePoolType::Bot_DefaultTheme, Several({"BotA", "", "BotB"}, 2)},
               {ePoolType::Player, Single("Tile", 0)}});
  SceneNode* poolHolder = m_Pool->PoolHolder.Get();
  ASSERT_NE(poolHolder, nullptr);
  EXPECT_EQ(poolHolder->Name(), "Pool Holder");
  EXPECT_EQ(poolHolder->Parent(), m_ManagerNode);
  EXPECT_EQ(m_ManagerNode->ChildCount(), 1) << "nothing but the holder is left under the manager";

  // Names and models run in parallel, one entry per child of the holder.
  struct Expect {
    ePoolType kind;
    std::vector<std::string> names;
    std::vector<std::string> models;
  };
  const std::vector<Expect> expected = {
      {ePoolType::Platform_OnyxTheme_1,
       {"Platform_OnyxTheme_1 Pool 0", "Platform_OnyxTheme_1 Pool 1", "Platform_OnyxTheme_1 Pool 2"},
       {"Tile", "Tile", "Tile"}},
      {ePoolType::Bot_DefaultTheme,
       {"Bot_DefaultTheme Pool 0", "Bot_DefaultTheme Pool 0", "Bot_DefaultTheme Pool 1", "Bot_DefaultTheme Pool 1"},
       {"BotA", "BotB", "BotA", "BotB"}},
      {ePoolType::Player, {}, {}},
  };
  ASSERT_EQ(poolHolder->ChildCount(), 3);
  for (size_t h = 0; h < expected.size(); ++h) {
    const Expect& e = expected[h];
    SCOPED_TRACE(PoolManager::CopyName(e.kind));
    SceneNode* holder = poolHolder->GetChild(static_cast<int>(h));
    EXPECT_EQ(holder->Name(), engine::EnumToString(e.kind)) << "holders follow the recipes' order";
    EXPECT_EQ(Holder(e.kind), holder);
    // These two must stop the test on a mismatch, because the loop below indexes the expected
    // lists and the available list by child number.
    ASSERT_EQ(holder->ChildCount(), static_cast<int>(e.names.size()));
    ASSERT_EQ(m_Pool->AvailableCount(e.kind), static_cast<int>(e.names.size()));
    EXPECT_EQ(m_Pool->ActiveCount(e.kind), 0);
    for (int i = 0; i < holder->ChildCount(); ++i) {
      SceneNode* copy = holder->GetChild(i);
      EXPECT_EQ(copy->Name(), e.names[static_cast<size_t>(i)]);
      EXPECT_EQ(copy->GetComponent<Probe>()->Model, e.models[static_cast<size_t>(i)]);
      EXPECT_FALSE(copy->ActiveSelf());
      EXPECT_EQ(copy->Position(), engine::Vec3::Zero());
      // The available list runs in child order. Lending takes from its end, so the last child goes
      // out first.
      EXPECT_EQ(m_Pool->AvailableObjects.Find(e.kind)->List[static_cast<size_t>(i)].Get(), copy);
    }
  }
  EXPECT_EQ(g_Log.Awakes, 0) << "pre-baked copies wake when first lent out";
}

// One copy is pre-baked, so the first request takes it and the second has to build another.
TEST_F(PoolTest, SecondDequeueOfASingleCopyPoolGrowsIt) {
  MakeManager({{ePoolType::KillVFX, Single("Tile", 1)}});
  SceneNode* premade = Holder(ePoolType::KillVFX)->GetChild(0);

  SceneNode* first = m_Pool->Dequeue(ePoolType::KillVFX);
  SceneNode* second = m_Pool->Dequeue(ePoolType::KillVFX, {1, 2, 3});
  EXPECT_EQ(first, premade);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, premade);
  EXPECT_EQ(second->Name(), "KillVFX Pool ") << "grown copies carry no round number";
  EXPECT_EQ(second->Parent(), Holder(ePoolType::KillVFX));
  EXPECT_EQ(second->Position(), (engine::Vec3{1, 2, 3}));
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_TRUE(second->ActiveSelf());
  // One wake for the pre-baked copy at its first lending and one for the grown copy.
  EXPECT_EQ(g_Log.Awakes, 2);
  EXPECT_EQ(g_Log.Builds["Tile"], 2);
  EXPECT_EQ(m_Pool->AvailableCount(ePoolType::KillVFX), 0);
  EXPECT_EQ(m_Pool->ActiveCount(ePoolType::KillVFX), 2);

  // The pool is empty again, so this third request builds too, but the copy stays inactive and the
  // wake count remains 2.
  SceneNode* asleep = m_Pool->DequeueObject(ePoolType::KillVFX);
  ASSERT_NE(asleep, nullptr);
  EXPECT_FALSE(asleep->ActiveSelf()) << "DequeueObject leaves activation to the caller";
  EXPECT_EQ(g_Log.Awakes, 2);
}

TEST_F(PoolTest, QueueParksTheCopyAndIgnoresASecondReturn) {
  MakeManager({{ePoolType::CoinUI, Single("Coin", 1)}});
  SceneNode* coin = m_Pool->Dequeue(ePoolType::CoinUI, {7, 0, 7});
  // Moves and turns the coin away from its parked state, so that the return has something to undo.
  coin->SetParent(nullptr);
  coin->SetRotation(engine::Quat::Euler(0, 90, 0));

  // The second round returns a coin that is already in. The same checks must hold: one available
  // copy, not two, or the same node could be lent to two users at once.
  for (int round = 0; round < 2; ++round) {
    m_Pool->Queue(ePoolType::CoinUI, coin);
    EXPECT_EQ(m_Pool->AvailableCount(ePoolType::CoinUI), 1);
    EXPECT_EQ(m_Pool->ActiveCount(ePoolType::CoinUI), 0);
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(coin->Parent(), Holder(ePoolType::CoinUI));
    EXPECT_EQ(coin->Position(), engine::Vec3::Zero());
    EXPECT_EQ(coin->Rotation(), engine::Quat::Identity());
    // The round number is gone: a pre-baked copy starts out as "CoinUI Pool 0" but is named like a
    // grown one after its return.
    EXPECT_EQ(coin->Name(), "CoinUI Pool ");
  }
  EXPECT_EQ(g_Log.Disabled.size(), 1u) << "the second return does not run disable steps again";
}

// Queue accepts a node the pool never made. It is parked and put to sleep like any copy, and the
// next request gets it instead of a new build.
TEST_F(PoolTest, QueueOfAStrangerAdoptsIt) {
  MakeManager({{ePoolType::CoinUI, Single("Coin", 0)}});
  SceneNode* stranger = Scene().CreateNode("Loose coin");
  m_Pool->Queue(ePoolType::CoinUI, stranger);
  EXPECT_EQ(stranger->Parent(), Holder(ePoolType::CoinUI));
  EXPECT_FALSE(stranger->ActiveSelf());
  EXPECT_EQ(m_Pool->Dequeue(ePoolType::CoinUI), stranger);

  // A kind with no recipe still keeps what it is given, under a holder of its own.
  SceneNode* other = Scene().CreateNode("Other");
  m_Pool->Queue(ePoolType::Bot_IvoryTheme, other);
  EXPECT_EQ(other->Parent()->Name(), "Bot_IvoryTheme");
  EXPECT_EQ(other->Parent()->Parent(), m_Pool->PoolHolder.Get());
  EXPECT_EQ(m_Pool->AvailableCount(ePoolType::Bot_IvoryTheme), 1);
}

TEST_F(PoolTest, GameResetTakesEveryLentCopyBackLastFirst) {
  MakeManager({{ePoolType::Platform_OnyxTheme_2, Single("Tile", 2)}, {ePoolType::Player, Single("BotA", 1)}});
  std::vector<SceneNode*> tiles;
  // Two of these are pre-baked and two grown, and the reset has to bring back all four.
  for (int i = 0; i < 4; ++i) tiles.push_back(m_Pool->Dequeue(ePoolType::Platform_OnyxTheme_2));
  SceneNode* player = m_Pool->Dequeue(ePoolType::Player, {0, 1, 0});
  player->SetParent(nullptr);  // users may move copies anywhere
  tiles[1]->SetActive(false);  // and switch them off themselves
  // Switching tiles[1] off has just logged a disable step. Clearing the log leaves only what the
  // reset causes.
  g_Log.Disabled.clear();

  GameManagerV1::GameManagerBase::OnGameReset.Raise();

  for (ePoolType kind : {ePoolType::Platform_OnyxTheme_2, ePoolType::Player}) {
    EXPECT_EQ(m_Pool->ActiveCount(kind), 0);
    for (const PooledObject& o : m_Pool->AvailableObjects.Find(kind)->List) {
      EXPECT_FALSE(o->ActiveSelf());
      EXPECT_EQ(o->Parent(), Holder(kind));
    }
  }
  EXPECT_EQ(m_Pool->AvailableCount(ePoolType::Platform_OnyxTheme_2), 4);
  EXPECT_EQ(m_Pool->AvailableCount(ePoolType::Player), 1);
  // Kinds follow the recipes' order, and within a kind the copies go from last lent to first: 3,
  // 2, 0. Number 1 was already inactive, so it has no entry here although it is returned as well.
  const std::vector<const SceneNode*> order = {tiles[3], tiles[2], tiles[0], player};
  EXPECT_EQ(g_Log.Disabled, order) << "last lent first; an already inactive copy runs no disable step";

  // The event belongs to the class and outlives the manager, so a handler left on it would later
  // be called for a destroyed component.
  m_Engine->GetScene().Destroy(m_ManagerNode);
  EXPECT_EQ(GameManagerV1::GameManagerBase::OnGameReset.Count(), 0u) << "a disabled manager stops listening";
}

TEST_F(PoolTest, DestroyedCopiesAreSkippedAndForgotten) {
  MakeManager({{ePoolType::KillVFX, Single("Tile", 2)}});
  SceneNode* last = Holder(ePoolType::KillVFX)->GetChild(1);
  SceneNode* first = Holder(ePoolType::KillVFX)->GetChild(0);
  // This is the copy that would be lent first, so the request below has to step over a dead entry
  // to reach the living one.
  Scene().Destroy(last);
  EXPECT_EQ(m_Pool->Dequeue(ePoolType::KillVFX), first);

  // Now the lent copy dies while it is out. The reset must drop it from the active list without
  // parking it, which leaves both counts at 0.
  Scene().Destroy(first);
  GameManagerV1::GameManagerBase::OnGameReset.Raise();
  EXPECT_EQ(m_Pool->ActiveCount(ePoolType::KillVFX), 0);
  EXPECT_EQ(m_Pool->AvailableCount(ePoolType::KillVFX), 0);
}

TEST_F(PoolTest, UnusableRequestsLendNothingAndSaySo) {
  struct Case {
    const char* name;
    ePoolType kind;
    const char* expectedError;
    size_t errorsForTwoRequests;  // a missing recipe is said once per kind: levels ask again at every load
  };
  const std::vector<Case> cases = {
      {"no recipe", ePoolType::Bot_SchoolTheme, "no recipe for pool kind Bot_SchoolTheme", 1},
      {"unknown prefab", ePoolType::Player, "names no registered prefab \"Nobody\"", 2},
      {"empty model list", ePoolType::CollectableUI, "names no registered prefab \"\"", 2},
  };
  // Quantity 0 leaves nothing in stock, so each request has to try a build and fails there.
  // Bot_SchoolTheme has no recipe at all.
  MakeManager({{ePoolType::Player, Single("Nobody", 0)}, {ePoolType::CollectableUI, Several({"", ""}, 0)}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops errors from start-up and from earlier cases, so the count below belongs to these two
    // requests.
    m_Errors.clear();
    EXPECT_EQ(m_Pool->Dequeue(c.kind), nullptr);
    EXPECT_EQ(m_Pool->Dequeue(c.kind, {1, 1, 1}), nullptr);
    EXPECT_EQ(m_Pool->ActiveCount(c.kind), 0);
    // Stops the test on a mismatch, as the next line reads the first error.
    ASSERT_EQ(m_Errors.size(), c.errorsForTwoRequests);
    EXPECT_NE(m_Errors[0].find(c.expectedError), std::string::npos) << m_Errors[0];
  }
}

TEST_F(PoolTest, SeveralModelsArePickedAtRandomFromTheNonEmptyOnes) {
  MakeManager({{ePoolType::Bot_DefaultTheme, Several({"BotA", "", "BotB"}, 0)}});
  std::set<std::string> seen;
  // Nothing is returned in between, so each of the 40 requests builds a copy. With an even pick
  // between two models, the chance of seeing just one is about 2 in 10^12.
  for (int i = 0; i < 40; ++i) seen.insert(m_Pool->Dequeue(ePoolType::Bot_DefaultTheme)->GetComponent<Probe>()->Model);
  EXPECT_EQ(seen, (std::set<std::string>{"BotA", "BotB"}));

  // Puts all 40 copies back. The next 40 requests must then give 40 different nodes, with the
  // build count still at 40.
  GameManagerV1::GameManagerBase::OnGameReset.Raise();
  std::set<const SceneNode*> lent;
  for (int i = 0; i < 40; ++i) lent.insert(m_Pool->Dequeue(ePoolType::Bot_DefaultTheme));
  EXPECT_EQ(lent.size(), 40u) << "every available copy is lent once before the pool grows";
  EXPECT_EQ(g_Log.Builds["BotA"] + g_Log.Builds["BotB"], 40);
}

// A scene saved with pre-baked pools: "Pool Holder" with one holder per recipe.
class PrebakedSceneTest : public PoolTest {
 protected:
  // Each recipe asks for 5 copies while a saved holder has 2, so the counts tell reuse from a
  // fresh bake. The saved copies are plain nodes made without a registered model and therefore
  // never show up in Builds.
  void BuildSavedPools(int holders) {
    MakeManager({{ePoolType::Platform_OnyxTheme_3, Single("Tile", 5)}, {ePoolType::Player, Single("BotA", 5)}}, false);
    SceneNode* poolHolder = Scene().CreateNode("Pool Holder", m_ManagerNode);
    const char* kinds[] = {"Platform_OnyxTheme_3", "Player"};
    for (int h = 0; h < holders; ++h) {
      SceneNode* holder = Scene().CreateNode(kinds[h], poolHolder);
      for (int k = 0; k < 2; ++k) {
        SceneNode* copy = Scene().CreateNode(std::string(kinds[h]) + " Pool " + std::to_string(k), holder);
        copy->SetActive(false);
        m_Saved.push_back(copy);
      }
    }
    // The saved tree has to be complete by now, since the manager takes its holders from it.
    m_Pool->SetRefs();
    Scene().Load();
  }
  // Filled holder by holder: 0 and 1 are the platform copies, 2 and 3 the player copies.
  std::vector<SceneNode*> m_Saved;
};

// Two holders for two recipes count as a match, even though each has 2 copies and its recipe asks
// for 5. The number of holders decides, not the number of copies.
TEST_F(PrebakedSceneTest, MatchingHoldersAreReusedWithoutMakingCopies) {
  BuildSavedPools(2);
  EXPECT_TRUE(g_Log.Builds.empty());
  ASSERT_EQ(m_Pool->AvailableCount(ePoolType::Platform_OnyxTheme_3), 2);
  ASSERT_EQ(m_Pool->AvailableCount(ePoolType::Player), 2);
  EXPECT_EQ(m_Pool->AvailableObjects.Find(ePoolType::Player)->List[0].Get(), m_Saved[2]);
  EXPECT_EQ(m_Pool->AvailableObjects.Find(ePoolType::Player)->List[1].Get(), m_Saved[3]);
  EXPECT_EQ(Holder(ePoolType::Platform_OnyxTheme_3), m_Saved[0]->Parent());
  EXPECT_EQ(m_Pool->Dequeue(ePoolType::Platform_OnyxTheme_3), m_Saved[1]) << "the last child is lent first";
}

// One holder against two recipes: the saved copies are destroyed and both pools are baked anew
// with 5 copies each.
TEST_F(PrebakedSceneTest, HolderCountMismatchPrebakesAfresh) {
  BuildSavedPools(1);
  for (SceneNode* saved : m_Saved) EXPECT_FALSE(engine::IsAlive(saved));
  EXPECT_EQ(g_Log.Builds["Tile"], 5);
  EXPECT_EQ(g_Log.Builds["BotA"], 5);
  EXPECT_EQ(m_Pool->PoolHolder->ChildCount(), 2);
}

// Without a recipe there is no table entry at all, unlike a recipe with quantity 0, which still
// gets a holder.
TEST_F(PoolTest, NoRecipesLeaveEveryPoolEmpty) {
  MakeManager({});
  EXPECT_EQ(m_Pool->AvailableObjects.Count(), 0u);
  EXPECT_EQ(m_Pool->PoolHolderType.Count(), 0u);
  EXPECT_TRUE(g_Log.Builds.empty());
}

// Coins that return themselves 0.5 s (game time) after each lending; frames are 0.1 s.
class AutoReturnTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    engine::PrefabRegistry::Register({"AutoCoin", [](engine::Scene& scene, SceneNode* parent) {
                                        SceneNode* n = scene.CreateNode("AutoCoin", parent);
                                        auto* back = n->AddComponent<AutoReturnPoolElement>();
                                        // The component returns its node by this field, so it must
                                        // name the kind whose recipe builds the prefab.
                                        back->m_PoolType = ePoolType::CoinUI;
                                        back->m_Delay = 0.5f;
                                        return n;
                                      }});
    MakeManager({{ePoolType::CoinUI, Single("AutoCoin", 2)}});
    Frames(1, 0.1);
  }
  // The count covers the whole kind, so this speaks for the given coin only while no other copy is
  // out.
  bool Lent(SceneNode* coin) { return coin->ActiveSelf() && m_Pool->ActiveCount(ePoolType::CoinUI) > 0; }
};

TEST_F(AutoReturnTest, ReturnsAfterItsDelayEvenWhenTweensAreKilled) {
  SceneNode* coin = m_Pool->Dequeue(ePoolType::CoinUI);
  auto* back = coin->GetComponent<AutoReturnPoolElement>();
  EXPECT_FALSE(back->m_IsReturn);
  m_Engine->Tweens().KillAll();
  Frames(4, 0.1);
  EXPECT_TRUE(Lent(coin)) << "0.4 s: still out";
  Frames(2, 0.1);
  EXPECT_FALSE(coin->ActiveSelf()) << "0.6 s: back";
  EXPECT_TRUE(back->m_IsReturn);
  EXPECT_EQ(m_Pool->ActiveCount(ePoolType::CoinUI), 0);
  EXPECT_EQ(m_Pool->AvailableCount(ePoolType::CoinUI), 2);
  EXPECT_EQ(coin->Parent(), Holder(ePoolType::CoinUI));
}

// Disabling the component returns the coin, which in turn switches its node off. That must not
// queue it again: 2 copies are available, not 3.
TEST_F(AutoReturnTest, SwitchingTheComponentOffReturnsAtOnceAndOnlyOnce) {
  SceneNode* coin = m_Pool->Dequeue(ePoolType::CoinUI);
  auto* back = coin->GetComponent<AutoReturnPoolElement>();
  back->SetEnabled(false);
  EXPECT_FALSE(coin->ActiveSelf());
  EXPECT_TRUE(back->m_IsReturn);
  EXPECT_EQ(m_Pool->AvailableCount(ePoolType::CoinUI), 2);
  EXPECT_FALSE(m_Engine->GetTimers().IsScheduled(back, "ReturnToPool")) << "the scheduled return is cancelled";
}

TEST_F(AutoReturnTest, AnEarlierLendingsTimerDoesNotCutTheNextOneShort) {
  SceneNode* coin = m_Pool->Dequeue(ePoolType::CoinUI);
  Frames(3, 0.1);
  GameManagerV1::GameManagerBase::OnGameReset.Raise();  // the pool takes it back at 0.3 s
  EXPECT_FALSE(coin->GetComponent<AutoReturnPoolElement>()->m_IsReturn) << "the pool's own return is not a second one";
  // The coin came back last, so it is at the end of the available list and goes out first.
  ASSERT_EQ(m_Pool->Dequeue(ePoolType::CoinUI), coin);
  Frames(3, 0.1);
  EXPECT_TRUE(Lent(coin)) << "0.6 s after the first lending, 0.3 s into the second";
  Frames(3, 0.1);
  EXPECT_FALSE(coin->ActiveSelf());
}

TEST_F(AutoReturnTest, TeardownWithCopiesOutIsQuiet) {
  m_Pool->Dequeue(ePoolType::CoinUI);
  // This copy leaves the manager's tree, so teardown meets one copy under the holder and one at
  // the scene root.
  m_Pool->Dequeue(ePoolType::CoinUI)->SetParent(nullptr);
  m_Engine.reset();  // runs every disable hook; must neither crash nor make a new manager
  EXPECT_TRUE(m_Errors.empty());
}

}  // namespace
