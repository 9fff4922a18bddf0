// A whole game on the virtual clock: the authored scene over an in-memory store and the
// repository's data folder, stepped frame by frame.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AuthoredScene.h"
#include "app/Game.h"
#include "engine/assets/AssetStore.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Engine.h"
#include "support/Paths.h"

namespace tilefall::testing {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { Stop(); }

  // Starts a fresh game over `prefs` (a new in-memory store when null).
  void Start(std::unique_ptr<engine::PreferenceStore> prefs = nullptr) {
    engine::Application::SetDevelopmentBuild(true);
    m_Assets = std::make_unique<engine::AssetStore>(std::string(TILEFALL_SOURCE_DIR) + "/data");
    engine::AssetStore::SetCurrent(m_Assets.get());
    auto error = PreloadConfiguration(*m_Assets);
    ASSERT_FALSE(error) << error->What();
    m_Engine = std::make_unique<engine::Engine>();
    m_Engine->SetPrefs(prefs ? std::move(prefs) : std::make_unique<engine::MemoryPreferenceStore>());
    Options o = m_Options;
    o.Headless = true;
    engine::Input::Reset();  // fingers are process-wide; no test inherits another's
    InstallHeadlessInput(*m_Engine);
    BeforeScene(*m_Engine);
    BuildAuthoredScene(m_Engine->GetScene(), o);
    m_Engine->GetScene().Load();
  }
  // Runs on the new engine before the scene is built: where outside services are made.
  virtual void BeforeScene(engine::Engine&) {}
  // Stops the game and hands back its store, so that a test can restart over it.
  std::unique_ptr<engine::PreferenceStore> Stop() {
    std::unique_ptr<engine::PreferenceStore> prefs;
    if (m_Engine) prefs = m_Engine->TakePrefs();
    m_Engine.reset();
    ResetConfigurationCaches();
    engine::AssetStore::SetCurrent(nullptr);
    m_Assets.reset();
    return prefs;
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) m_Engine->Frame(1.0 / 60.0);
  }
  engine::PreferenceStore& Prefs() { return *m_Engine->Prefs(); }

  Options m_Options;  // set before Start (SetUp) to build the scene differently, e.g. Autoplay
  std::unique_ptr<engine::AssetStore> m_Assets;
  std::unique_ptr<engine::Engine> m_Engine;
};

}  // namespace tilefall::testing
