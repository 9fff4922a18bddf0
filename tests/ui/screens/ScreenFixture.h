// The whole game with the four screens under test built here, small, and filed in the scene's
// registry in place of any screen of the same class the scene authored. The stand-in that taps
// the start screen in headless runs is switched off: the tests tap themselves.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"
#include "engine/ui/Ui.h"
#include "support/GameFixture.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/MenuScreensRefs.h"
#include "ui/screens/Screen_GDPR.h"
#include "ui/screens/Screen_Game.h"
#include "ui/screens/Screen_Settings.h"
#include "ui/screens/Screen_Welcome.h"
#include "ui/widgets/buttons/ExtendedButton.h"
#include "ui/widgets/buttons/ImageToggle.h"
#include "ui/widgets/buttons/ToggleButton.h"

namespace tilefall::testing {

class ScreenFixture : public GameFixture {
 protected:
  static constexpr int kFps = 60;

  void SetUp() override {
    GameFixture::SetUp();
    Install();
  }

  // Builds and files the screens; call after every Start.
  void Install() {
    engine::Scene& scene = m_Engine->GetScene();
    if (engine::SceneNode* standIns = scene.FindNode("ScreenStandIns")) standIns->SetActive(false);
    m_Refs = VantrelSDKSlim::MenuManager::Instance()->MenuScreensRefs.Get();
    ASSERT_NE(m_Refs, nullptr);
    m_Welcome = BuildWelcome();
    m_Game = BuildGame();
    m_Settings = BuildSettings();
    m_Consent = BuildConsent();
    Seconds(0.5);  // the menu manager's start opens the start screen; its fade is over
  }

  // Stops the game and starts it again over the same store.
  void Restart() {
    std::unique_ptr<engine::PreferenceStore> prefs = Stop();
    Start(std::move(prefs));
    Install();
  }

  VantrelSDKSlim::MenuManager* Menus() { return VantrelSDKSlim::MenuManager::Instance(); }
  VantrelSDKSlim::GameManagerBase* Game() { return VantrelSDKSlim::GameManagerBase::Instance(); }
  VantrelSDKSlim::StorageManager* Storage() { return VantrelSDKSlim::StorageManager::Instance(); }
  VantrelSDKSlim::MenuVariablesEditor& MenuConfig() { return VantrelSDKSlim::GameConfig::Instance()->Menus; }
  void Seconds(double s) { Frames(static_cast<int>(s * kFps + 0.5)); }
  void SetTimeScale(float s) { m_Engine->GetTime().SetTimeScale(s); }

  // A tap as the event system delivers it: ignored unless the button takes input.
  static void Tap(VantrelSDKSlim::ExtendedButton* b) {
    ASSERT_NE(b, nullptr);
    b->OnPointerClick(engine::PointerEventData{});
  }

  Screen_Welcome* m_Welcome = nullptr;
  Screen_Game* m_Game = nullptr;
  Screen_Settings* m_Settings = nullptr;
  Screen_GDPR* m_Consent = nullptr;
  VantrelSDKSlim::MenuManagerV1::MenuScreensRefs* m_Refs = nullptr;

 private:
  engine::SceneNode* Child(const std::string& name, engine::SceneNode* parent) {
    return m_Engine->GetScene().CreateNode(name, parent);
  }
  engine::Text* Label(const std::string& name, engine::SceneNode* parent, const std::string& value = "") {
    auto* t = Child(name, parent)->AddComponent<engine::Text>();
    t->Value = value;
    return t;
  }
  VantrelSDKSlim::ExtendedButton* Button(const std::string& name, engine::SceneNode* parent) {
    return Child(name, parent)->AddComponent<VantrelSDKSlim::ExtendedButton>();
  }

  // The screen's object, hidden before anything is added so nothing wakes early, and its group.
  template <class T>
  T* Begin(engine::SceneNode*& group) {
    const std::string name(engine::ShortTypeName<T>());
    if (auto* authored = m_Refs->Find(name)) {
      m_Refs->MenuScreenList.erase(name);
      m_Engine->GetScene().Destroy(authored->Node());
    }
    engine::SceneNode* node = Child(name + " Under Test", m_Refs->Node());
    node->SetActive(false);
    T* screen = node->AddComponent<T>();
    group = Child("Canvas Group", node);
    group->AddComponent<engine::CanvasGroup>()->Alpha = 0;
    return screen;
  }
  template <class T>
  T* File(T* screen) {
    screen->SetRefs();
    m_Refs->AddScreen(std::string(screen->TypeName()), screen);
    return screen;
  }

  Screen_Welcome* BuildWelcome() {
    engine::SceneNode* group = nullptr;
    auto* s = Begin<Screen_Welcome>(group);
    s->DefaultAnimateOnOpen = s->DefaultAnimateOnClose = true;
    s->SetHideOnReset(false);
    Button("Tap To Start Button", group);
    Button("Button", Child("SettingsButton", group));
    Button("Button", Child("VibrationButton", group));
    return File(s);
  }
  Screen_Game* BuildGame() {
    engine::SceneNode* group = nullptr;
    auto* s = Begin<Screen_Game>(group);
    s->DefaultAnimateOnOpen = true;
    Label("Counter", group)->Node()->AddComponent<engine::UiRect>();
    Child("Move Tutorial", group)->SetActive(false);
    Child("Target Cell Tutorial", group)->SetActive(false);
    return File(s);
  }
  // Four switches: the screen fills the first three only.
  Screen_Settings* BuildSettings() {
    engine::SceneNode* group = nullptr;
    auto* s = Begin<Screen_Settings>(group);
    s->DefaultAnimateOnOpen = s->DefaultAnimateOnClose = true;
    for (const char* row : {"Music Row", "SFX Row", "Vibration Row", "Extra Row"}) {
      engine::SceneNode* n = Child(row, group);
      auto* toggle = n->AddComponent<ToggleButton2>();
      Label("Title", n, "untitled");
      VantrelSDKSlim::ExtendedButton* b = Button("Switch", n);
      auto* image = b->Node()->AddComponent<VantrelSDKSlim::ImageToggle>();
      image->OnImage = Child("On", b->Node())->AddComponent<engine::Image>();
      image->OffImage = Child("Off", b->Node())->AddComponent<engine::Image>();
      toggle->SetRefs();
    }
    Button("CloseButton", group);
    return File(s);
  }
  Screen_GDPR* BuildConsent() {
    engine::SceneNode* group = nullptr;
    auto* s = Begin<Screen_GDPR>(group);
    s->DefaultAnimateOnOpen = s->DefaultAnimateOnClose = true;
    Label("Title", group);
    Label("TermsOfService", Button("TermsOfServiceButton", group)->Node());
    Label("PrivacyPolicy", Button("PrivacyPolicyButton", group)->Node());
    Label("AgreeCondition", group);
    Label("Accept", Button("AcceptButton", group)->Node());
    return File(s);
  }
};

}  // namespace tilefall::testing
