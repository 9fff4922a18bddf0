// The board at the grid's far edge: shows the round's target picture; its doll signals the phases.
#pragma once
#include "engine/render/Renderers.h"
#include "engine/scene/Component.h"
#include "gameplay/board/BoardDoll.h"
#include "gameplay/level/LevelTypes.h"
#include "gameplay/themes/LevelThemeTypes.h"

class Billboard : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> m_Image;
  engine::Ref<BoardDoll> m_Doll;

  engine::SceneNode* CameraTarget() const { return m_Image ? m_Image->Node() : nullptr; }
  void Initialize(float i_ZPosition);
  void ShowTargetImage(const Sprite& i_Sprite);
  void HideTargetImage();
  const Sprite& TargetImage() const;

  void OnEnable() override;
  void OnDisable() override;
  void SetRefs() override;

 private:
  void onRoundStateChanged(eRoundState i_RoundState, int i_RoundNumber);
};
