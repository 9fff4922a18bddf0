#include "gameplay/themes/LevelThemesController.h"

#include "core/ConfigSections.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "core/GameManagerBase.h"
#include "engine/scene/SceneNode.h"

using Base = VantrelSDKSlim::GameManagerV1::GameManagerBase;

void LevelThemesController::OnEnable() { Base::OnLevelLoaded.Add(this, &LevelThemesController::onLevelLoaded); }
void LevelThemesController::OnDisable() { Base::OnLevelLoaded.Remove(this, &LevelThemesController::onLevelLoaded); }

void LevelThemesController::SetRefs() {
  for (LevelTheme* t : Node()->GetComponentsInChildren<LevelTheme>(true))
    m_LevelThemes.Add(t->Type(), t);  // the first set of a type wins
}

void LevelThemesController::onLevelLoaded() {
  const auto* cfg = VantrelSDKSlim::ConfigSections::Get<CustomizationParametersEditor>();
  if (!cfg) return;
  const eLevelTheme current = cfg->LevelThemeParameters.CurrentTheme().ThemeType;
  // Switch the others off first so that the current set's render settings are the ones left.
  for (auto& [type, theme] : m_LevelThemes)
    if (theme && type != current) theme->Deactivate();
  if (engine::Ref<LevelTheme>* theme = m_LevelThemes.Find(current); theme && *theme) (*theme)->Activate();
}
