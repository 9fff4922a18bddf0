// A running game with a canvas to hang test buttons on, and the menu's button settings at hand.
#pragma once
#include <string>

#include "game/GameConfig.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"
#include "support/GameFixture.h"

namespace tilefall::testing {

class ButtonFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Frames(1);
    m_Root = m_Engine->GetScene().CreateNode("Test Canvas");
    m_Root->AddComponent<engine::Canvas>();
  }
  engine::SceneNode* Node(const std::string& name, engine::SceneNode* parent = nullptr) {
    return m_Engine->GetScene().CreateNode(name, parent ? parent : m_Root);
  }
  VantrelSDKSlim::MenuVariablesEditor& Menu() { return VantrelSDKSlim::GameConfig::Instance()->Menus; }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  engine::SceneNode* m_Root = nullptr;
};

}  // namespace tilefall::testing
