// Characters on the real grid with the real ragdoll: landing, kicks and get-ups, falls into the
// water, death and switch-off, numbers and skins.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/KickDemo.h"
#include "app/ScreenStandIns.h"
#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/pools/PoolManager.h"
#include "engine/platform/Log.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "gameplay/characters/Character.h"
#include "gameplay/level/LevelManager.h"
#include "shop/ShopManager.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;

namespace {

bool Finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Runs the whole game through the base fixture, with the level built but held on its start screen.
// Tests place their own characters and advance time by stepping frames, so a delay is a count of
// frames and not wall-clock time.
class CharacterScenario : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The level stays on its start screen: no rounds and no level bots, only the ones a test spawns.
    if (auto* screens = m_Engine->GetScene().FindObjectOfType<tilefall::ScreenStandIns>()) screens->TapStartScreen = false;
    // The automatic tap must already be off when this first frame runs, or the level could start.
    Frames(1);
    // The level number goes in before the reset, because the reset is what builds the level.
    StorageManager::Instance()->SetCurrentLevel(2);
    GameManagerBase::Instance()->ResetGame();
    Frames(1);
  }
  void TearDown() override {
    // The sinks capture locals of the test, which are gone by now, so the sink is removed before
    // the base fixture shuts the game down and possibly logs.
    engine::Log::SetSink(nullptr);
    engine::Log::SetTraceEnabled(false);
    GameFixture::TearDown();
  }
  // Sixty frames make a second. Rounding keeps a product that lands just below a whole number from
  // losing a frame: 0.1 s is 6 frames.
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  const GamePlayVariablesEditor& GP() { return GameConfig::Instance()->GamePlay; }
  Character* Player() {
    return LevelManager::Instance()->Player();
  }
  // Takes a bot from the pool and initialises it at the given point. It returns null if the pool
  // gives no node or the node has no Character, so callers assert on the result first.
  Character* SpawnBot(engine::Vec3 at) {
    engine::SceneNode* node = PoolManager::Instance()->Dequeue(ePoolType::Bot_DefaultTheme);
    Character* c = node ? node->GetComponent<Character>() : nullptr;
    if (c) c->Initialize(at);
    return c;
  }
  // Above the centre of tile i of the current grid.
  engine::Vec3 OnTile(int i) {
    const auto& tiles = LevelManager::Instance()->m_Platforms;
    // An index beyond the grid throws from at() instead of reading past the end. The extra unit of
    // height lets the character drop onto the tile.
    return tiles.at(static_cast<size_t>(i))->Node()->Position() + engine::Vec3{0, 1, 0};
  }
  // A bare character body (no steering of its own), as the kick demo's runner is.
  Character* SpawnBody(engine::Vec3 at) {
    // Instantiates the prefab directly and bypasses the pool; an unregistered prefab gives null,
    // as in SpawnBot.
    const engine::Prefab* prefab = engine::PrefabRegistry::Find("Demo Runner");
    engine::SceneNode* node = prefab ? m_Engine->GetScene().Instantiate(*prefab) : nullptr;
    Character* c = node ? node->GetComponent<Character>() : nullptr;
    if (c) c->Initialize(at);
    return c;
  }
  // The height of the ragdoll part that kicks act on, used as a measure of whether the character
  // is standing or lying.
  static float KickHeight(Character* c) { return c->ActiveSkin()->KickBody()->Position().y; }
  // Counts trace lines that contain `text`.
  void CountTrace(const std::string& text, int* count) {
    // The messages of interest are trace lines, so tracing has to be on for the sink to see them.
    // The text is copied into the sink, but count is kept as a pointer and must outlive it.
    engine::Log::SetTraceEnabled(true);
    engine::Log::SetSink([text, count](engine::eLogLevel, std::string_view line) {
      if (line.find(text) != std::string_view::npos) ++*count;
    });
  }
};

TEST_F(CharacterScenario, APlayerDroppedAboveATileLandsAndStands) {
  StorageManager::Instance()->SetCurrentLevel(1);  // 3 x 3: the player starts over the middle tile
  GameManagerBase::Instance()->ResetGame();
  Frames(1);
  Character* player = Player();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->ActiveSkin(), nullptr);
  Seconds(2.5);
  const engine::Vec3 body = player->Body()->Position();
  EXPECT_NEAR(body.y, 0.15f, 0.12f) << "the capsule rests on the tile top";
  EXPECT_GT(KickHeight(player), 0.4f) << "the ragdoll stands: its spine is well above its feet";
  EXPECT_FALSE(player->IsFalling());
  EXPECT_FALSE(player->IsDead());
  EXPECT_TRUE(player->IsBlockMove) << "the level blocks the player until the start";
}

TEST_F(CharacterScenario, AKickThrowsTheBodyAndItGetsUpAfterTheBlendedDelay) {
  Character* bot = SpawnBody(OnTile(5));
  ASSERT_NE(bot, nullptr);
  Seconds(2);
  const float standing = KickHeight(bot);
  const engine::Vec3 before = bot->ActiveSkin()->KickBody()->Position();
  const float value = 0.55f;
  bot->Kick({1, 0, 0}, value);
  EXPECT_TRUE(bot->IsKicked());
  EXPECT_FALSE(bot->IsRecoveredAfterKick());
  EXPECT_FLOAT_EQ(bot->PuppetMaster()->PinWeight, 0) << "limp at once";

  // Both times are blended between the configured ends by the strength of the kick, so 0.55 lies
  // 55 percent of the way from x to y.
  const float delay = engine::Lerp(GP().KickGetUpDuration.x, GP().KickGetUpDuration.y, value);
  const float recover = engine::Lerp(GP().MuscleRecoverSpeed.x, GP().MuscleRecoverSpeed.y, value);
  Seconds(0.3);
  const engine::Vec3 thrown = bot->ActiveSkin()->KickBody()->Position();
  EXPECT_GT(thrown.x - before.x, 0.3f) << "thrown along the kick";
  // Together with the 0.3 s already spent this stops 0.1 s before the get-up, and the next step
  // goes 0.1 s past it. The subtraction needs a delay of more than 0.4 s to leave time to run.
  Seconds(delay - 0.3 - 0.1);
  EXPECT_TRUE(bot->IsKicked()) << "still lying just before the get-up";
  Seconds(0.2);
  EXPECT_FALSE(bot->IsKicked()) << "the get-up has started";
  // Recovery is a second phase that begins with the get-up, so its blended time is waited out on
  // top of the delay.
  Seconds(recover + 0.1);
  EXPECT_TRUE(bot->IsRecoveredAfterKick());
  Seconds(1.5);
  EXPECT_GT(KickHeight(bot), standing - 0.15f) << "back on its feet";
  EXPECT_FALSE(bot->IsDead());
}

TEST_F(CharacterScenario, KicksThatDoNothing) {
  Character* bot = SpawnBody(OnTile(5));
  ASSERT_NE(bot, nullptr);
  Seconds(2);
  // Not-a-number has its own row because each ordered comparison with it is false, so a plain
  // "below the threshold" check would let it through. Infinity passes such a check too, being
  // above any threshold.
  struct Case {
    const char* what;
    engine::Vec3 direction;
    float value;
  } cases[] = {
      {"below the threshold", {1, 0, 0}, GP().KickThreshold.x - 0.01f},
      {"a non-finite value", {1, 0, 0}, std::nanf("")},
      {"an infinite value", {1, 0, 0}, INFINITY},
      {"a non-finite direction", {std::nanf(""), 0, 0}, 0.8f},
  };
  // All cases use the same character, so its position is read anew each time. The 0.2 units of
  // leeway allow for the ragdoll's own swaying.
  for (const Case& c : cases) {
    const engine::Vec3 at = bot->ActiveSkin()->KickBody()->Position();
    bot->Kick(c.direction, c.value);
    EXPECT_FALSE(bot->IsKicked()) << c.what;
    Seconds(0.2);
    const engine::Vec3 now = bot->ActiveSkin()->KickBody()->Position();
    EXPECT_TRUE(Finite(now)) << c.what;
    EXPECT_LT(engine::Vec3::Distance(now, at), 0.2f) << c.what;
  }
}

TEST_F(CharacterScenario, ASecondKickDuringTheFirstIsIgnored) {
  Character* bot = SpawnBody(OnTile(5));
  ASSERT_NE(bot, nullptr);
  Seconds(2);
  int kicks = 0;
  CountTrace("kicked", &kicks);
  bot->Kick({1, 0, 0}, 0.4f);
  Frames(1);
  // Stronger than the first and in the opposite direction, so taking it would change both the
  // throw and the get-up time. The single frame before it keeps it well inside the first kick.
  bot->Kick({-1, 0, 0}, 1.0f);
  EXPECT_EQ(kicks, 1);
  // The first kick's get-up timing holds.
  const float delay = engine::Lerp(GP().KickGetUpDuration.x, GP().KickGetUpDuration.y, 0.4f);
  Seconds(delay + 0.1);
  EXPECT_FALSE(bot->IsKicked());
}

TEST_F(CharacterScenario, OffTheGridItFallsDiesOnceGoesLimpAndIsSwitchedOff) {
  // Two ways into the water that must end in the same sequence of steps.
  struct Case {
    const char* how;
    bool kicked;  // false: dropped over open water
  } cases[] = {{"dropped over open water", false}, {"kicked off the edge", true}};
  for (const Case& c : cases) {
    const auto& tiles = LevelManager::Instance()->m_Platforms;
    const engine::Vec3 edge = tiles.back()->Node()->Position();  // a corner tile
    // The dropped body starts at x = 30, far outside the grid. The kicked one first gets 1.5 s to
    // land on its corner tile.
    Character* bot = SpawnBody(c.kicked ? edge + engine::Vec3{0, 1, 0} : engine::Vec3{30, 1, 0});
    ASSERT_NE(bot, nullptr) << c.how;
    if (c.kicked) {
      Seconds(1.5);
      // Points from the origin out through the corner tile, with y left at zero so that the throw
      // follows the ground plane off the board.
      bot->Kick(engine::Vec3{edge.x, 0, edge.z}.Normalized(), 1.0f);
    }
    std::vector<std::string> steps;
    engine::Log::SetTraceEnabled(true);
    // Installed after the kick that throws the body, so that kick is not recorded. A "kicked"
    // entry in steps would therefore mean that the later kick on the dead character had been
    // accepted.
    engine::Log::SetSink([&steps](engine::eLogLevel, std::string_view line) {
      for (const char* step : {"kicked", "dies in the water", "goes full ragdoll", "switched off"})
        if (line.find(step) != std::string_view::npos) steps.emplace_back(step);
    });
    // Waits at most 4 s and stops on the frame of death, so the delays below are measured from
    // there.
    for (int i = 0; i < 240 && !bot->IsDead(); ++i) Frames(1);
    ASSERT_TRUE(bot->IsDead()) << c.how;
    EXPECT_TRUE(bot->IsFall()) << c.how;
    Seconds(1.0);
    EXPECT_TRUE(bot->PuppetMaster()->Node()->ActiveSelf()) << c.how << ": still moving before the delays";
    // The two waits bracket the switch-off: it must come later than 1.0 s after death and no later
    // than 2.2 s.
    Seconds(1.2);
    EXPECT_EQ(bot->PuppetMaster()->State(), engine::PuppetState::Alive) << c.how << ": switched off, state back to alive";
    EXPECT_EQ(bot->PuppetMaster()->Mode(), engine::PuppetMode::Disabled) << c.how;
    EXPECT_FALSE(bot->PuppetMaster()->Node()->ActiveSelf()) << c.how;
    EXPECT_TRUE(bot->Body()->IsKinematic()) << c.how;
    EXPECT_FALSE(bot->Animator()->Enabled()) << c.how;
    bot->Kick({1, 0, 0}, 1.0f);  // the dead take no kicks
    const std::vector<std::string> expected{"dies in the water", "goes full ragdoll", "switched off"};
    EXPECT_EQ(steps, expected) << c.how << ": one death, the ragdoll step before the switch-off, no kick";
    // The sink refers to steps, which is destroyed at the end of this pass of the loop.
    engine::Log::SetSink(nullptr);
  }
}

TEST_F(CharacterScenario, ACharacterThatLeavesTheWorldCountsAsFallen) {
  Character* bot = SpawnBody(OnTile(5));
  ASSERT_NE(bot, nullptr);
  Seconds(0.5);
  // The height stays at 0, so it is the sideways distance and not a drop that has to count as a
  // fall.
  bot->Body()->SetPosition({1e6f, 0, 0});
  Seconds(0.1);
  EXPECT_TRUE(bot->IsDead());
}

TEST_F(CharacterScenario, NumbersAreThreeDigits) {
  Character* player = Player();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->ActiveSkin()->NumberText(), nullptr);
  EXPECT_EQ(player->ActiveSkin()->NumberText()->Text, "456") << "the level gives the player its number";
  struct Case {
    // Three digits are a minimum width: 7 is padded to "007", while 1234 keeps all four digits.
    int n;
    const char* text;
  } cases[] = {{5, "005"}, {7, "007"}, {42, "042"}, {456, "456"}, {1234, "1234"}};
  for (const Case& c : cases) {
    player->SetNumber(c.n);
    EXPECT_EQ(player->ActiveSkin()->NumberText()->Text, c.text);
  }
}

TEST_F(CharacterScenario, SkinsDrawnForBotsShowNumbersBelowThePlayers) {
  for (int i = 0; i < 12; ++i) {
    // Spreads twelve bots over four columns and three rows, 2 units apart. For i = 5 the position
    // is x = 1 * 2 - 3 = -1 and z = 1 * 2 - 2 = 0.
    Character* bot = SpawnBot({static_cast<float>(i % 4) * 2 - 3, 1, static_cast<float>(i / 4) * 2 - 2});
    ASSERT_NE(bot, nullptr);
    Shop::Skin* skin = bot->ActiveSkin();
    ASSERT_NE(skin, nullptr);
    // Some skins carry no number, and there is nothing to check on those.
    if (!skin->IsUseNumber()) continue;
    const int n = std::stoi(skin->NumberText()->Text);
    // The upper bound of 455 sits just below the player's 456, so no bot can share its number.
    EXPECT_GE(n, 100);
    EXPECT_LE(n, 455);
  }
}

TEST_F(CharacterScenario, ABotNeverWearsThePlayersSkin) {
  Shop::ShopManager* shop = Shop::ShopManager::Instance();
  ASSERT_NE(shop, nullptr);
  const std::vector<Shop::ItemData>& items = shop->GetItems(Shop::eItemType::Skin);
  ASSERT_GE(items.size(), 2u);
  shop->UnlockItem(items[3]);  // selects it
  // The player takes on the newly selected skin when the level is rebuilt, so the reset comes
  // before the bots are compared with it.
  GameManagerBase::Instance()->ResetGame();
  Frames(1);
  ASSERT_EQ(Player()->ActiveSkin()->Name(), items[3].Name) << "the player wears the selection";
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    Character* bot = SpawnBot({0, 5, 0});
    ASSERT_NE(bot, nullptr);
    EXPECT_NE(bot->ActiveSkin()->Name(), items[3].Name);
    seen.insert(bot->ActiveSkin()->Name());
    bot->Node()->SetActive(false);
    bot->Node()->SetActive(true);
  }
  // At least four different names in 40 spawns show that avoiding the player's skin does not
  // reduce the choice to a fixed one.
  EXPECT_GT(seen.size(), 3u) << "bots draw among the other skins";
}

TEST_F(CharacterScenario, WithTwoSkinsTheBotAlwaysGetsTheOther) {
  Shop::ShopManager* shop = Shop::ShopManager::Instance();
  const std::vector<Shop::ItemData>& items = shop->GetItems(Shop::eItemType::Skin);
  shop->UnlockItem(items[1]);
  engine::Scene& scene = m_Engine->GetScene();
  engine::SceneNode* node = scene.CreateNode("Two Skins");
  // Kept inactive while the fields are filled in, so the selector first becomes active with its
  // templates already in place.
  node->SetActive(false);
  auto* selector = node->AddComponent<SkinSelector>();
  selector->m_IsInstantiate = true;
  selector->m_IsManualSelection = true;
  selector->m_SkinTemplates = {{items[0].Name, "Skin/" + items[0].Name}, {items[1].Name, "Skin/" + items[1].Name}};
  // The choice is repeated because one right answer could be luck. An even pick between the two
  // skins would pass all 20 rounds about once in a million runs.
  for (int i = 0; i < 20; ++i) {
    node->SetActive(true);
    ASSERT_NE(selector->SelectedSkin(), nullptr);
    EXPECT_EQ(selector->SelectedSkin()->Name(), items[0].Name);
    node->SetActive(false);
    selector->DisableAllItems();
  }
}

TEST_F(CharacterScenario, ARunnerKicksABotThroughTheKickVolumes) {
  ASSERT_TRUE(tilefall::KickDemo::Begin());
  bool kicked = false;
  Character* victim = nullptr;
  for (int i = 0; i < 5 * 60 && !kicked; ++i) {
    Frames(1);
    // Looks for a kicked character that is not the demo runner itself, so the runner being kicked
    // does not end the search. The loop gives up after 300 frames, or 5 s.
    for (Character* c : m_Engine->GetScene().FindObjectsOfType<Character>())
      if (c->IsKicked() && !dynamic_cast<tilefall::DemoRunner*>(c)) {
        kicked = true;
        victim = c;
      }
  }
  ASSERT_TRUE(kicked) << "the runner's kick volume met the bot's";
  Seconds(4);
  // Either end is accepted, since the kick may leave the victim on the board to get up or send it
  // into the water.
  EXPECT_TRUE(victim->IsRecoveredAfterKick() || victim->IsDead());
  GameManagerBase::Instance()->ResetGame();
  Frames(2);
  EXPECT_TRUE(m_Engine->GetScene().FindObjectsOfType<tilefall::DemoRunner>().empty()) << "a reset removes the runner";
}

}  // namespace
