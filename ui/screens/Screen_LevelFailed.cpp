/*
 * Wires a restart that acts a single time per showing: enabling arms the button and writes the
 * stored level number, while one flag shared by enabling, disabling and restarting decides whether
 * a tap still counts.
 */
#include "ui/screens/Screen_LevelFailed.h"

#include <string>

#include "core/ExtensionMethods.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/SceneNode.h"

using VantrelSDKSlim::ExtensionMethods;
using VantrelSDKSlim::GameManagerBase;

void Screen_LevelFailed::SetRefs() {
  MenuScreenBase::SetRefs();
  m_LevelNumber = ExtensionMethods::FindDeepChild<engine::Text>(Node(), "Level ID");
  m_TapToRestart = ExtensionMethods::FindDeepChild<VantrelSDKSlim::ExtendedButton>(Node(), "Tap To Restart");
}

void Screen_LevelFailed::OnEnable() {
  m_Restarted = false;
  engine::Ref<Screen_LevelFailed> self(this);
  if (auto* restart = m_TapToRestart.Get()) restart->Setup([self] {
      if (auto* s = self.Get()) s->OnRestart();
    });
  const VantrelSDKSlim::StorageManager* storage = VantrelSDKSlim::StorageManager::Instance();
  // Without a storage manager the text reads "LEVEL 0".
  if (auto* level = m_LevelNumber.Get()) level->Value = "LEVEL " + std::to_string(storage ? storage->CurrentLevel() : 0);
}

void Screen_LevelFailed::OnDisable() { m_Restarted = true; }

void Screen_LevelFailed::OnRestart() {
  if (m_Restarted) return;
  // Set before ResetGame, which hides the screens: anything that reaches OnRestart again during
  // the reset returns at the check above.
  m_Restarted = true;
  if (GameManagerBase* gm = GameManagerBase::Instance()) gm->ResetGame();
  // The reset hides every screen; close only what it left.
  if (Node()->ActiveInHierarchy()) Close();
}
