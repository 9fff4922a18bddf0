/*
 * Builds a level's square grid from pooled tiles, places the player and bots on it and runs the
 * rounds as a timed state machine. The level events drive it: loading builds the grid and the
 * player, starting picks the pictures, and then either StartGameWithoutTutorial or the tutorial
 * methods add the bots. SetRoundState does the work of each state and books the next through one
 * shared tween, so at most one change is pending. Dealing pictures fills the lists of correct and
 * wrong tiles, which SelectPlatformPosition then reads to send runners somewhere. Falls into the
 * water are counted against the bot list, and the win is passed to the player.
 */
#include "gameplay/level/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "core/ExtensionMethods.h"
#include "core/ConfigSections.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "gameplay/GamePlayVariablesEditor.h"
#include "gameplay/level/LevelsVariablesEditor.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "core/pools/PoolManager.h"
#include "engine/platform/Log.h"
#include "gameplay/player/CameraSwitcher.h"
#include "engine/platform/Random.h"
#include "core/MenuScreens.h"

using VantrelSDKSlim::ConfigSections;
using VantrelSDKSlim::PoolManager;
using Base = VantrelSDKSlim::GameManagerV1::GameManagerBase;

namespace {

const LevelsVariablesEditor& Levels() { return ConfigSections::Or<LevelsVariablesEditor>(); }
const GamePlayVariablesEditor& GamePlay() { return ConfigSections::Or<GamePlayVariablesEditor>(); }
const LevelThemeData& CurrentTheme() {
  return ConfigSections::Or<CustomizationParametersEditor>().LevelThemeParameters.CurrentTheme();
}
// Without a storage manager this gives 1, which the rest of the code treats as the tutorial level.
int CurrentLevel() {
  VantrelSDKSlim::StorageManager* s = VantrelSDKSlim::StorageManager::Instance();
  return s ? s->CurrentLevel() : 1;
}
// Works by offset, so the pool kinds must list one tile kind per theme, in the same order as
// eLevelTheme and without gaps. BillboardKind relies on the same rule for its own run of kinds.
ePoolType TileKind(eLevelTheme t) {
  return static_cast<ePoolType>(static_cast<int>(ePoolType::Platform_OnyxTheme_1) + static_cast<int>(t));
}
ePoolType BillboardKind(eLevelTheme t) {
  return static_cast<ePoolType>(static_cast<int>(ePoolType::Billboard_OnyxTheme_1) + static_cast<int>(t));
}

}  // namespace

void LevelManager::OnEnable() {
  Base::OnLevelLoaded.Add(this, &LevelManager::onLevelLoaded);
  Base::OnLevelStarted.Add(this, &LevelManager::onLevelStarted);
  Base::OnLevelReset.Add(this, &LevelManager::onLevelReset);
  Base::OnLevelCompleted.Add(this, &LevelManager::onLevelCompleted);
  Bot::OnFallToWater.Add(this, &LevelManager::OnBotFellToWater);
}

// Mirrors OnEnable, and also undoes what only the tutorial sets up: the ignored collisions and the
// trigger subscription.
void LevelManager::OnDisable() {
  Base::OnLevelLoaded.Remove(this, &LevelManager::onLevelLoaded);
  Base::OnLevelStarted.Remove(this, &LevelManager::onLevelStarted);
  Base::OnLevelReset.Remove(this, &LevelManager::onLevelReset);
  Base::OnLevelCompleted.Remove(this, &LevelManager::onLevelCompleted);
  Bot::OnFallToWater.Remove(this, &LevelManager::OnBotFellToWater);
  restorePlayerContacts();
  if (TutorialTrigger* trigger = m_TutorialTrigger ? m_TutorialTrigger->GetComponent<TutorialTrigger>() : nullptr)
    trigger->OnTrigger.Remove(this, &LevelManager::onTutorialTrigger);
}

// Fills only what is still unset, so references assigned beforehand win and a second call adds no
// duplicate particle systems.
void LevelManager::SetRefs() {
  using VantrelSDKSlim::ExtensionMethods;
  if (!m_TutorialArrow) m_TutorialArrow = ExtensionMethods::FindDeepChild(Node(), "Tutorial Arrow");
  if (!m_TutorialTrigger) m_TutorialTrigger = ExtensionMethods::FindDeepChild(Node(), "Tutorial Trigger");
  if (!m_CompleteParticlesParent) m_CompleteParticlesParent = ExtensionMethods::FindDeepChild(Node(), "Complete Particles");
  if (m_CompleteParticles.empty() && m_CompleteParticlesParent)
    for (engine::ParticleSystem* p : m_CompleteParticlesParent->GetComponentsInChildren<engine::ParticleSystem>(true))
      m_CompleteParticles.emplace_back(p);
}

// --- level load and start ---

void LevelManager::onLevelLoaded() {
  // Must come before bodies are drawn from the pools again, or a bot reused in this level could
  // still pass through the player.
  restorePlayerContacts();
  if (m_TutorialArrow) m_TutorialArrow->SetActive(false);
  if (m_TutorialTrigger) m_TutorialTrigger->SetActive(false);
  const LevelsVariablesEditor& levels = Levels();
  const int n = std::max(0, levels.GetRowNumber());
  m_RowNumber = m_ColumnNumber = n;
  const float a = levels.DistanceBetweenPlatformsX(), b = levels.DistanceBetweenPlatformsY();
  const LevelThemeData& theme = CurrentTheme();
  const bool hex = theme.IsCellHex;

  PoolManager* pools = PoolManager::Instance();
  m_Platforms.clear();
  m_Platforms.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
  // Shifts an even grid by half a cell so that it stays centred on the origin; an odd grid already
  // has a tile there.
  const float even = n % 2 == 0 ? 1.0f : 0.0f;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      engine::SceneNode* node = pools ? pools->Dequeue(TileKind(theme.ThemeType)) : nullptr;
      Platform* tile = node ? node->GetComponent<Platform>() : nullptr;
      // A tile the pool cannot supply is skipped without leaving a gap, so m_Platforms may hold
      // fewer than n * n entries and the indices of later tiles move down.
      if (!tile) continue;
      // With n = 4 and a = 2 the columns lie at -3, -1, 1 and 3; with n = 5 they lie at -4, -2, 0,
      // 2 and 4. The division n / 2 is meant to be an integer one. On hex themes odd rows shift by
      // half a cell.
      float x = a * static_cast<float>(j) + a / 2 * even - a * static_cast<float>(n / 2) + (hex && i % 2 == 1 ? a / 2 : 0);
      float z = b * static_cast<float>(i) + b / 2 * even - b * static_cast<float>(n / 2);
      tile->Initlialize(x, z);
      m_Platforms.emplace_back(tile);
    }

  // The grid's centre; on an even grid that is the gap between four tiles, so the nearest
  // tile's centre instead (the first in build order on ties).
  engine::Vec3 spawn{};
  // With four by four square cells of size 2, the tiles at (±1, ±1) tie, and the strict comparison
  // keeps the first one built, (-1, -1). A negative `best` means that no tile has been seen yet.
  if (n % 2 == 0) {
    float best = -1;
    for (const auto& p : m_Platforms) {
      if (!p) continue;
      const engine::Vec3 at = p->StartPosition();
      const float d = at.x * at.x + at.z * at.z;
      if (best < 0 || d < best) {
        best = d;
        spawn = at;
      }
    }
  }
  spawn.y = levels.CharaceterAppearOffset;
  engine::SceneNode* playerNode = pools ? pools->Dequeue(ePoolType::Player) : nullptr;
  ::Player* player = playerNode ? playerNode->GetComponent<::Player>() : nullptr;
  m_Player = player;
  if (player) {
    player->Initialize(spawn);
    player->SetNumber(456);
    // The player stays blocked until StartTutorial or StartGameWithoutTutorial lifts it.
    player->IsBlockMove = true;
  }

  if (engine::SceneNode* node = pools ? pools->Dequeue(BillboardKind(theme.ThemeType)) : nullptr)
    if (Billboard* board = node->GetComponent<Billboard>()) {
      m_Billboard = board;
      // Half the grid's depth plus the configured offset, so the board keeps its distance from the
      // edge whatever the grid size.
      board->Initialize(b * static_cast<float>(n) / 2 + levels.BillboardOffset);
    }
  if (CameraSwitcher* cameras = CameraSwitcher::Instance()) {
    cameras->SetTargets(player, m_Billboard ? m_Billboard->CameraTarget() : nullptr);
    cameras->SwitchCamera(CameraSwitcher::eCameraType::MainMenuCamera);
  }

  if (engine::Log::TraceEnabled()) engine::Log::Trace("level " + std::to_string(CurrentLevel()) + " built: " + std::to_string(n) + "x" +
                     std::to_string(n) + " tiles, theme " + std::string(engine::EnumName(theme.ThemeType)) +
                     (hex ? " (hex)" : ""));
  SetRoundState(eRoundState::None);
  m_KilledBotsNumber = 0;
  m_RoundNumber = 0;
}

void LevelManager::onLevelStarted() {
  if (CameraSwitcher* cameras = CameraSwitcher::Instance()) {
    cameras->SetTargets(m_Player.Get(), m_Billboard ? m_Billboard->CameraTarget() : nullptr);
    cameras->SwitchCamera(CameraSwitcher::eCameraType::StandCamera);
  }
  if (VantrelSDKSlim::IMenuScreens* m = VantrelSDKSlim::IMenuScreens::Current()) m->OpenMenuScreen("Screen_Game");
  const LevelThemeData& theme = CurrentTheme();
  // The pictures are fixed here for the whole level; dealImages and TutorialShowImages reshuffle
  // this same list and take the target from its front.
  Theme = theme.RandomTheme();
  ThemeImages = theme.CurrentThemeImages();
}

void LevelManager::onLevelCompleted() {
  // A change still pending would otherwise start the next round after the win.
  m_ChangeStateTween.Kill();
  SetRoundState(eRoundState::None);
}

// --- characters ---

engine::Vec3 LevelManager::playerPosition() const {
  const ::Player* player = m_Player.Get();
  if (const engine::Rigidbody* rb = player ? player->Body() : nullptr) return rb->Position();
  return player ? player->Node()->Position() : engine::Vec3{};
}

engine::Vec3 LevelManager::randomSpawnPosition() const {
  const float a = Levels().DistanceBetweenPlatformsX();
  engine::Random& rnd = engine::Random::Global();
  engine::Vec3 candidate;
  // Tries up to six points within 0.4 of the grid's width either side of the centre, and stops at
  // the first one at least 2 units from the player. If all six are too close, the last one is used
  // anyway, so the distance is a preference and not a guarantee.
  for (int attempt = 0; attempt < 6; ++attempt) {
    float x = rnd.Range(-0.4f * static_cast<float>(m_ColumnNumber), 0.4f * static_cast<float>(m_ColumnNumber));
    float z = rnd.Range(-0.4f * static_cast<float>(m_RowNumber), 0.4f * static_cast<float>(m_RowNumber));
    candidate = {x * a, 0, z * a};
    if (engine::Vec3::Distance(candidate, playerPosition()) >= 2.0f) break;
  }
  return candidate;
}

void LevelManager::spawnBot() {
  PoolManager* pools = PoolManager::Instance();
  engine::SceneNode* node = pools ? pools->Dequeue(ePoolType::Bot_DefaultTheme) : nullptr;
  Bot* bot = node ? node->GetComponent<Bot>() : nullptr;
  // Nothing is added to m_Bots in this case, which StartGameWithoutTutorial takes as the sign to
  // stop spawning.
  if (!bot) return;
  m_Bots.emplace_back(bot);
  bot->Initialize(randomSpawnPosition() + engine::Vec3{0, Levels().CharaceterAppearOffset, 0});
}

void LevelManager::StartGameWithoutTutorial() {
  if (::Player* player = m_Player.Get()) player->IsBlockMove = false;
  m_Bots.clear();
  // The count is drawn anew before each spawn; a kind without models lends none.
  for (int guard = 0; guard < 256 && static_cast<int>(m_Bots.size()) < Levels().GetBotNumber(); ++guard) {
    size_t before = m_Bots.size();
    spawnBot();
    if (m_Bots.size() == before) break;
  }
  // The bots must be in the list by now, since the win check compares the number of falls with its
  // size.
  SetRoundState(eRoundState::BetweenRounds);
}

bool LevelManager::isTutorial() const { return CurrentLevel() == 1; }

void LevelManager::OnBotFellToWater() {
  // The count goes up once per event raised, so a bot must report its fall once only for the
  // comparison to hold.
  ++m_KilledBotsNumber;
  if (m_KilledBotsNumber == static_cast<int>(m_Bots.size())) checkWin();
}

void LevelManager::checkWin() {
  // An empty list never wins; otherwise zero falls out of zero bots would complete the level at
  // once.
  if (m_Bots.empty() || m_KilledBotsNumber < static_cast<int>(m_Bots.size())) return;
  // The tutorial teaches the walk onto the target: bots that fall before it wait for it.
  if (isTutorial() && m_RoundState != eRoundState::PlatformsFall) return;
  if (engine::Log::TraceEnabled()) engine::Log::Trace("every bot is in the water: the level is won");
  if (::Player* player = m_Player.Get()) player->CompleteLevel();
}

// --- tutorial ---

// Unblocks the player's movement; no bots or rounds yet.
void LevelManager::StartTutorial() {
  if (::Player* player = m_Player.Get()) player->IsBlockMove = false;
}

// The state must change before the check, because on the tutorial level checkWin refuses any state
// but PlatformsFall. If both bots fell earlier, the level is won right here.
void LevelManager::onTutorialTrigger() {
  SetRoundState(eRoundState::PlatformsFall);
  checkWin();
}

// The tutorial's bots run through the player: their bodies would otherwise shove a player who
// has not touched the screen off the grid or onto the target. Kicks still land (they are
// volumes of their own).
void LevelManager::TutorialSpawnBots() {
  m_Bots.clear();
  for (int i = 0; i < 2; ++i) spawnBot();
  engine::Rigidbody* player = m_Player ? m_Player->Body() : nullptr;
  if (!player) return;
  for (const auto& bot : m_Bots)
    if (engine::Rigidbody* body = bot ? bot->Body() : nullptr) {
      body->SetIgnoreCollision(player, true);
      // Each pair is remembered so that restorePlayerContacts can undo exactly these exemptions.
      m_PassThrough.emplace_back(body, player);
    }
}

// Pooled bodies come back in later levels, where bots and player collide again.
void LevelManager::restorePlayerContacts() {
  // Pairs with a body that no longer exists are skipped, and the list is emptied afterwards, so
  // calling this again does nothing.
  for (auto& [a, b] : m_PassThrough)
    if (a && b) a->SetIgnoreCollision(b.Get(), false);
  m_PassThrough.clear();
}

void LevelManager::TutorialShowImages() {
  const LevelsVariablesEditor& levels = Levels();
  // Tile numbers come from the configuration and may lie outside the grid; those give null and the
  // callers skip them.
  auto tile = [this](int i) -> Platform* {
    return i >= 0 && static_cast<size_t>(i) < m_Platforms.size() ? m_Platforms[static_cast<size_t>(i)].Get() : nullptr;
  };
  Platform* target = tile(levels.TutorialTargetTile);
  // Over the target tile, at the heights they were authored at.
  for (const engine::Ref<engine::SceneNode>& marker : {m_TutorialArrow, m_TutorialTrigger}) {
    if (!marker) continue;
    if (target) {
      const engine::Vec3 at = target->StartPosition();
      marker->SetPosition({at.x, marker->Position().y, at.z});
    }
    marker->SetActive(true);
  }
  engine::Random::Global().Shuffle(ThemeImages.Sprites);
  if (ThemeImages.Sprites.empty()) return;
  // After the shuffle the front sprite is the target. Wrong pictures are drawn from index 1
  // onward, so with five sprites they come from 1 to 4 and do not pick the target's slot.
  m_TargetSprite = ThemeImages.Sprites.front();
  if (m_Billboard) m_Billboard->ShowTargetImage(m_TargetSprite);
  m_CorrectPlatforms.clear();
  m_WrongPlatforms.clear();
  auto wrongPicture = [this] {
    int k = engine::Random::Global().Range(1, static_cast<int>(ThemeImages.Sprites.size()));
    return ThemeImages.Sprites[static_cast<size_t>(k)];
  };
  if (target) {
    target->SetImage(m_TargetSprite, true);
    m_CorrectPlatforms.emplace_back(target);
  }
  for (int i : levels.TutorialWrongTiles)
    if (Platform* p = tile(i)) {
      p->SetImage(wrongPicture(), false);
      m_WrongPlatforms.emplace_back(p);
    }
  for (const auto& bot : m_Bots)
    if (bot) bot->StartTutorialMoving();
  if (TutorialTrigger* trigger = m_TutorialTrigger ? m_TutorialTrigger->GetComponent<TutorialTrigger>() : nullptr) {
    // Removing first keeps a single subscription when the pictures are shown more than once.
    trigger->OnTrigger.Remove(this, &LevelManager::onTutorialTrigger);
    trigger->OnTrigger.Add(this, &LevelManager::onTutorialTrigger);
  }
}

// --- round state machine ---

void LevelManager::schedule(eRoundState next, float delay) {
  // Replaces whatever change was booked before. Without a tween manager nothing is booked, and the
  // rounds stay in their current state.
  m_ChangeStateTween.Kill();
  engine::TweenManager* tweens = engine::TweenManager::Current();
  if (!tweens) return;
  m_ChangeStateTween = tweens->DelayedCall(delay, [this, next] { SetRoundState(next); }, true);
}

void LevelManager::enterBetweenRounds() { schedule(eRoundState::ShowImagesOnly, GamePlay().BetweenRoundsDuration); }

// The state's work runs first, then m_RoundState is stored, then the event is raised, so listeners
// see the new state with its tiles already dealt, dropped or reset. Code called during that work
// still sees the previous state.
void LevelManager::SetRoundState(eRoundState state) {
  const GamePlayVariablesEditor& gp = GamePlay();
  switch (state) {
    case eRoundState::None: break;
    case eRoundState::BetweenRounds: enterBetweenRounds(); break;
    case eRoundState::ShowImagesOnly:
      dealImages();
      schedule(eRoundState::ShowTargetImage, gp.ShowImagesDuration);
      break;
    case eRoundState::ShowTargetImage:
      if (m_Billboard) m_Billboard->ShowTargetImage(m_TargetSprite);
      schedule(eRoundState::PlatformsFall, gp.ShowTargetDuration);
      break;
    case eRoundState::PlatformsFall:
      for (auto& p : m_Platforms)
        if (p) p->FallIfNotTarget();
      // The tutorial level stops here: its tiles are not reset, and it ends through checkWin.
      if (CurrentLevel() != 1) schedule(eRoundState::PlatformsReset, gp.PlatformFallingDuration);
      break;
    case eRoundState::PlatformsReset:
      for (auto& p : m_Platforms)
        if (p) p->ResetIfNotTarget();
      if (m_Billboard) m_Billboard->HideTargetImage();
      // Raised before the event and the next deal, so listeners to PlatformsReset get the new
      // number and the ratio curves are read at it.
      ++m_RoundNumber;
      // Books the pause directly and does not enter BetweenRounds, so the state stays
      // PlatformsReset until the next pictures appear. BetweenRounds itself is entered only when
      // the game starts.
      enterBetweenRounds();
      break;
  }
  m_RoundState = state;
  if (engine::Log::TraceEnabled()) engine::Log::Trace("round " + std::to_string(m_RoundNumber) + " " + std::string(engine::EnumName(state)) +
                     " target=" + std::to_string(m_CorrectPlatforms.size()) + " wrong=" +
                     std::to_string(m_WrongPlatforms.size()) + " blank=" +
                     std::to_string(m_Platforms.size() - m_CorrectPlatforms.size() - m_WrongPlatforms.size()));
  OnRoundStateChanged.Raise(state, m_RoundNumber);
}

void LevelManager::dealImages() {
  const GamePlayVariablesEditor& gp = GamePlay();
  const int total = static_cast<int>(m_Platforms.size());
  const float r = static_cast<float>(m_RoundNumber);
  // `s` tiles get a picture, and `t` of those get the target. With 36 tiles and ratios of 0.5 and
  // 0.25, s is 18 and t is 4, as 4.5 is cut down. The minimum of 1 gives every round a target as
  // long as any tile is picked at all.
  const int s = std::clamp(static_cast<int>(gp.SelectedPlatformsRatio.Evaluate(r) * static_cast<float>(total)), 0, total);
  const int t = std::max(1, static_cast<int>(gp.TargetImagePlatformsRatio.Evaluate(r) * static_cast<float>(s)));
  engine::Random& rnd = engine::Random::Global();
  rnd.Shuffle(ThemeImages.Sprites);
  // Emptied before the early return, so a deal that cannot go ahead leaves no tiles from the last
  // round in the lists.
  m_CorrectPlatforms.clear();
  m_WrongPlatforms.clear();
  if (ThemeImages.Sprites.size() < 2 || total == 0) return;  // refused at start-up
  m_TargetSprite = ThemeImages.Sprites.front();
  m_Indices.resize(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) m_Indices[static_cast<size_t>(i)] = i;
  // Taking the first `s` entries of a shuffled index list picks distinct tiles at random, with no
  // need to redraw repeats. The remaining tiles enter neither list and count as blank in the
  // trace.
  rnd.Shuffle(m_Indices);
  for (int k = 0; k < s; ++k) {
    Platform* p = m_Platforms[static_cast<size_t>(m_Indices[static_cast<size_t>(k)])].Get();
    if (!p) continue;
    if (k < t) {
      p->SetImage(m_TargetSprite, true);
      m_CorrectPlatforms.emplace_back(p);
    } else {
      // Index 0 is the target, so the draw starts at 1. Two wrong tiles may share a picture.
      int pick = rnd.Range(1, static_cast<int>(ThemeImages.Sprites.size()));
      p->SetImage(ThemeImages.Sprites[static_cast<size_t>(pick)], false);
      m_WrongPlatforms.emplace_back(p);
    }
  }
}

// --- queries ---

engine::Vec3 LevelManager::SelectPlatformPosition(eSelectPlatformType type, engine::Vec3 from) {
  engine::Random& rnd = engine::Random::Global();
  Platform* tile = nullptr;
  if (type == eSelectPlatformType::Wrong && !m_WrongPlatforms.empty()) {
    tile = m_WrongPlatforms[static_cast<size_t>(rnd.Range(0, static_cast<int>(m_WrongPlatforms.size())))].Get();
  } else if (type == eSelectPlatformType::Correct) {
    float best = 0;
    for (auto& p : m_CorrectPlatforms)
      if (p && (!tile || engine::Vec3::Distance(p->Node()->Position(), from) < best)) {
        tile = p.Get();
        best = engine::Vec3::Distance(p->Node()->Position(), from);
      }
  } else if (type == eSelectPlatformType::Any && !m_Platforms.empty()) {
    tile = m_Platforms[static_cast<size_t>(rnd.Range(0, static_cast<int>(m_Platforms.size())))].Get();
  }
  // An empty list for the asked type leaves the runner where it is.
  if (!tile) return from;
  const float angle = static_cast<float>(rnd.Range(0, 360));
  // The point lies up to 0.3 of the column spacing from the tile's centre, in a random direction,
  // so runners sent to one tile spread out. At a spacing of 2 that is at most 0.6.
  const float distance = rnd.Range(0.0f, 0.3f * Levels().DistanceBetweenPlatformsX());
  engine::Vec3 dir = engine::Quat::Euler(0, angle, 0) * engine::Vec3::Forward();
  return tile->Node()->Position() + dir * distance;
}

// Measures on the ground plane only, so the height of `i_From` does not matter. When no tile is
// standing it returns false and leaves `o_Centre` untouched, so callers must test the result
// first.
bool LevelManager::NearestStandingTile(engine::Vec3 i_From, engine::Vec3& o_Centre) const {
  float best = -1;
  for (const auto& p : m_Platforms) {
    if (!p || p->IsFalling()) continue;
    const engine::Vec3 at = p->Node()->Position();
    const float dx = at.x - i_From.x, dz = at.z - i_From.z;
    const float d = dx * dx + dz * dz;
    if (best < 0 || d < best) {
      best = d;
      o_Centre = at;
    }
  }
  return best >= 0;
}

void LevelManager::PreLevelComplete() {
  if (m_TutorialArrow) m_TutorialArrow->SetActive(false);
  if (m_TutorialTrigger) m_TutorialTrigger->SetActive(false);
  engine::Vec3 player = playerPosition();
  // Drops the player's height, so that a jump or a lift does not affect which tile is nearest. The
  // tiles keep theirs, so one that has sunk counts as farther away.
  player.y = 0;
  engine::Vec3 best{};
  float bestDistance = -1;
  for (auto& p : m_Platforms) {
    if (!p) continue;
    float d = engine::Vec3::Distance(p->Node()->Position(), player);
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = p->Node()->Position();
    }
  }
  // The holder has to be on the tile before the effects below start. With no tiles it goes to the
  // origin.
  if (m_CompleteParticlesParent) m_CompleteParticlesParent->SetPosition(best);
  for (auto& particles : m_CompleteParticles)
    if (particles) particles->Play();
}
