// The billboard's doll: its head turns to face the players (green light, pictures showing)
// or away (red light, tiles falling; and after every game reset).
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"

class BoardDoll : public engine::Component {
 public:
  engine::Ref<engine::SceneNode> m_Head;
  float m_DollHeadSpeedRed = 0.3f;
  float m_DollHeadSpeedGreen = 0.3f;

  void GreenLight();
  void RedLight();
  void OnEnable() override;
  void OnDisable() override;
  void SetRefs() override;

 private:
  void onGameReset() { RedLight(); }
};
