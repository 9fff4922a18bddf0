// Switches on the current level's 3D set at every level load and every other set off.
#pragma once
#include "core/SerializedDictionary.h"
#include "engine/scene/Component.h"
#include "gameplay/themes/LevelTheme.h"

class eLevelThemeLevelThemeDictionary : public SerializedDictionary<eLevelTheme, engine::Ref<LevelTheme>> {};

class LevelThemesController : public engine::Component {
 public:
  eLevelThemeLevelThemeDictionary m_LevelThemes;
  void OnEnable() override;
  void OnDisable() override;
  // Files every LevelTheme below this node under its type.
  void SetRefs() override;

 private:
  void onLevelLoaded();
};
