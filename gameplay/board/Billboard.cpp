/*
 * Ties the board to the round: while enabled it listens to LevelManager's round states and turns
 * the doll on two of them. The picture does not follow that event; callers show and hide it.
 */
#include "gameplay/board/Billboard.h"

#include "engine/scene/SceneNode.h"
#include "gameplay/level/LevelManager.h"

void Billboard::SetRefs() {
  if (!m_Image) m_Image = Node()->GetComponentInChildren<engine::SpriteRenderer>(true);
  if (!m_Doll) m_Doll = Node()->GetComponentInChildren<BoardDoll>(true);
}

void Billboard::OnEnable() { LevelManager::OnRoundStateChanged.Add(this, &Billboard::onRoundStateChanged); }
void Billboard::OnDisable() { LevelManager::OnRoundStateChanged.Remove(this, &Billboard::onRoundStateChanged); }

void Billboard::Initialize(float i_ZPosition) {
  HideTargetImage();
  Node()->SetPosition({0, 0, i_ZPosition});
}

void Billboard::ShowTargetImage(const Sprite& i_Sprite) {
  if (m_Image) m_Image->Sprite = i_Sprite;
}

void Billboard::HideTargetImage() {
  if (m_Image) m_Image->Clear();
}

const Sprite& Billboard::TargetImage() const {
  static const Sprite kNone;
  // The static empty sprite gives the returned reference something to refer to when there is no
  // renderer.
  return m_Image ? m_Image->Sprite : kNone;
}

void Billboard::onRoundStateChanged(eRoundState state, int) {
  if (!m_Doll) return;
  if (state == eRoundState::ShowImagesOnly)
    m_Doll->GreenLight();
  else if (state == eRoundState::PlatformsFall)
    m_Doll->RedLight();
}
