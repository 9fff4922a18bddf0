/*
 * Connects each level step to the ads, analytics, menus and storage. The public overrides run the
 * framework's step first and then open screens, while the Before hooks only pass the news on. Each
 * manager is looked up at the moment of use and skipped when absent, so the loop also runs without
 * it.
 */
#include "game/GameManager.h"

#include "ads/AdsManager.h"
#include "core/StorageManagerBase.h"
#include "services/AnalyticsManager.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/MenuVariablesEditor.h"

namespace VantrelSDKSlim {

void GameManager::OnAwakeEvent() {
  GameManagerBase::OnAwakeEvent();
  // Play resumes at the stored high-score level, set once the base has woken.
  if (StorageManager* s = StorageManager::Instance()) s->SetCurrentLevel(s->HighScoreLevel());
}

void GameManager::BeforeLevelLoaded() {
  if (AdsManager* a = AdsManager::Instance()) a->LevelLoaded();
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LevelLoaded();
}

void GameManager::BeforeLevelStarted() {
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LevelStarted();
}

void GameManager::BeforeLevelCompleted() {
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LevelCompleted();
  if (AdsManager* a = AdsManager::Instance()) a->LevelCompleted();
}

void GameManager::BeforeLevelContinue() {
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LevelContinued();
}

void GameManager::BeforeLevelFailedNoContinue() {
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LevelFailed();
  if (AdsManager* a = AdsManager::Instance()) a->LevelFailed();
}

void GameManager::OnShortcutKeyPressed() {
  if (AdsManager* a = AdsManager::Instance()) a->OnShortcutKeyPressed();
}

void GameManager::LevelLoaded() { GameManagerBase::LevelLoaded(); }
void GameManager::LevelStarted() { GameManagerBase::LevelStarted(); }

void GameManager::LevelCompleted() {
  GameManagerBase::LevelCompleted();
  // The screen opens while CurrentLevel is still the level just won: after level 7 it sees 7, and
  // only then does storage move to 8.
  if (MenuManager* m = MenuManager::Instance()) m->OpenMenuScreen("Screen_LevelCompleted");
  // Advanced only after the screen opened, so everything so far saw the completed level.
  if (StorageManager* s = StorageManager::Instance()) s->SetCurrentLevel(s->CurrentLevel() + 1);
}

void GameManager::LevelFailed() {
  GameManagerBase::LevelFailed();
  if (MenuManager* m = MenuManager::Instance()) m->OpenMenuScreen("Screen_LevelFailedwithRevive");
}

void GameManager::LevelFailedNoContinue() {
  GameManagerBase::LevelFailedNoContinue();
  MenuManager* m = MenuManager::Instance();
  const bool afterRevive = MenuSettings().OpenLevelFailedScreenAfterReviveScreen;
  // The game resets at once only if the setting is off and the revive screen is open. Otherwise
  // the plain failed screen opens, and without a menu manager this branch neither opens a screen
  // nor resets.
  if (afterRevive || !m || !m->IsScreenOpened("Screen_LevelFailedwithRevive")) {
    if (m) m->OpenMenuScreen("Screen_LevelFailed");
  } else {
    ResetGame();
  }
}

}  // namespace VantrelSDKSlim
