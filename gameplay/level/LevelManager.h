// The level manager: turns the level number into a grid of tiles with a billboard, and runs
// the rounds on it (deal pictures, reveal the target, drop every other tile, bring them back).
// Every timed transition is one delayed call on real time; at most one is pending.
#pragma once
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "engine/base/Event.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "gameplay/board/Billboard.h"
#include "gameplay/board/Platform.h"
#include "gameplay/bots/Bot.h"
#include "gameplay/player/Player.h"
#include "gameplay/level/LevelTypes.h"
#include "gameplay/themes/LevelThemeTypes.h"

class LevelManager : public VantrelSDKSlim::Singleton<LevelManager> {
 public:
  using eRoundState = ::eRoundState;
  using eSelectPlatformType = ::eSelectPlatformType;
  using RoundEvent = engine::Event<eRoundState, int>;
  static inline RoundEvent OnRoundStateChanged;

  std::vector<engine::Ref<Platform>> m_Platforms;
  engine::Ref<Billboard> m_Billboard;
  engine::Ref<::Player> m_Player;
  std::vector<engine::Ref<Bot>> m_Bots;
  engine::Ref<engine::SceneNode> m_CompleteParticlesParent;
  std::vector<engine::Ref<engine::ParticleSystem>> m_CompleteParticles;
  engine::Ref<engine::SceneNode> m_TutorialArrow;
  engine::Ref<engine::SceneNode> m_TutorialTrigger;
  eRoundState m_RoundState = eRoundState::None;
  int m_RowNumber = 0;
  int m_ColumnNumber = 0;
  int m_RoundNumber = 0;
  Sprite m_TargetSprite;
  std::vector<engine::Ref<Platform>> m_CorrectPlatforms;
  std::vector<engine::Ref<Platform>> m_WrongPlatforms;
  eTheme Theme = eTheme::Default_Onyx;
  SpriteArray ThemeImages;
  int m_KilledBotsNumber = 0;
  engine::TweenHandle m_ChangeStateTween;

  ::Player* Player() const { return m_Player.Get(); }
  eRoundState RoundState() const { return m_RoundState; }
  void SetRoundState(eRoundState state);
  int m_PlatformsCount() const { return m_RowNumber * m_ColumnNumber; }

  void StartTutorial();
  void TutorialSpawnBots();
  void TutorialShowImages();
  void StartGameWithoutTutorial();
  engine::Vec3 SelectPlatformPosition(eSelectPlatformType i_SelectType, engine::Vec3 i_FromPosition);
  void PreLevelComplete();
  // The centre of the standing tile nearest to `from` (horizontally), false when every tile is down.
  bool NearestStandingTile(engine::Vec3 i_From, engine::Vec3& o_Centre) const;
  // A bot of this level fell into the water (the bots' fall event).
  void OnBotFellToWater();
  void onTutorialTrigger();

  void OnEnable() override;
  void OnDisable() override;
  void SetRefs() override;

 private:
  void onLevelLoaded();
  void onLevelStarted();
  void onLevelReset() {}
  void onLevelCompleted();
  void schedule(eRoundState next, float delay);
  void enterBetweenRounds();
  void dealImages();
  engine::Vec3 randomSpawnPosition() const;
  engine::Vec3 playerPosition() const;
  void spawnBot();
  bool isTutorial() const;
  // The win needs every bot in the water; in the tutorial also the player's walk onto the target.
  void checkWin();
  void restorePlayerContacts();

  // Bot and player bodies that pass through each other for this level (the tutorial's).
  std::vector<std::pair<engine::Ref<engine::Rigidbody>, engine::Ref<engine::Rigidbody>>> m_PassThrough;

  std::vector<int> m_Indices;  // reused for shuffling tile indices
};
