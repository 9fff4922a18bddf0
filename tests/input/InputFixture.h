// A scene with only the input manager, fed by scripted fingers, with every event it raises
// recorded. Frames are one physics step each; a finger injected now is seen by the next
// frame's Update and by the physics step of the frame after (physics runs before the input).
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "game/GameConfig.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "input/InputManager.h"

namespace tilefall::testing {

class InputFixture : public ::testing::Test {
 public:
  static constexpr float kDpi = 400;
  static constexpr float kRadius = 0.5f;  // inches: 200 pixels at kDpi
  static constexpr float kRadiusPx = kDpi * kRadius;

  InputFixture() {
    m_Vars.IsUseJoystick = true;
    m_Vars.Joystick.IsShowVisuals = true;
    m_Vars.Joystick.Radius = kRadius;
  }

  void SetUp() override {
    engine::Input::Reset();
    engine::Screen::Set(1080, 1920, kDpi);
    m_Tokens = {Manager::OnInputDown.Add([this](engine::Vec2 p) { Downs.push_back(p); }),
                Manager::OnInputUp.Add([this] { ++Ups; }),
                Manager::OnDrag.Add([this](engine::Vec2 d) { Drags.push_back(d); }),
                Manager::OnDragDelta.Add([this](engine::Vec2 d) { DragDeltas.push_back(d); })};
    m_ZoomTokens = {Manager::OnTouchZoom.Add([this](float z) { Zooms.push_back(z); }),
                    Manager::OnTouchZoomDelta.Add([this](float z) { ZoomDeltas.push_back(z); })};
    m_Engine.SetInputPump([] { engine::Input::Update(); });
  }

  void TearDown() override {
    Manager::OnInputDown.Remove(m_Tokens[0]);
    Manager::OnInputUp.Remove(m_Tokens[1]);
    Manager::OnDrag.Remove(m_Tokens[2]);
    Manager::OnDragDelta.Remove(m_Tokens[3]);
    Manager::OnTouchZoom.Remove(m_ZoomTokens[0]);
    Manager::OnTouchZoomDelta.Remove(m_ZoomTokens[1]);
    m_Engine.SetInputPump(nullptr);
    engine::Input::Reset();
    engine::Screen::Set(540, 960, 0);
  }

  // Builds the manager (it wakes with the screen as it is now).
  void Build() {
    engine::SceneNode* node = m_Engine.GetScene().CreateNode("InputManager");
    m_Input = node->AddComponent<Manager>();
    m_Input->SetVariables(&m_Vars);
    m_Engine.GetScene().Load();
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) m_Engine.Frame(m_Engine.GetTime().FixedDeltaTime());
  }
  // A finger lands and the input button passes it on, as the event system does.
  void Press(int id, engine::Vec2 pos) {
    engine::Input::InjectTouchDown(id, pos);
    Frames(1);
    m_Input->InputDown();
    Frames(1);
  }
  void Move(int id, engine::Vec2 pos) {
    engine::Input::InjectTouchMove(id, pos);
    Frames(2);
  }
  void Release(int id, engine::Vec2 pos) {
    engine::Input::InjectTouchUp(id, pos);
    Frames(1);
    m_Input->InputUp();
    Frames(1);
  }

  using Manager = VantrelSDKSlim::InputManager;
  engine::Engine m_Engine;
  VantrelSDKSlim::InputVariablesEditor m_Vars;
  Manager* m_Input = nullptr;
  std::vector<engine::Vec2> Downs, Drags, DragDeltas;
  std::vector<float> Zooms, ZoomDeltas;
  int Ups = 0;

 private:
  std::vector<engine::EventToken> m_Tokens, m_ZoomTokens;
};

}  // namespace tilefall::testing
