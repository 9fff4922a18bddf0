// A floating "+N" label with the currency icon: it appears, rises and fades in three phases and
// may throw a burst of currency particles, then goes back to its pool (kind
// CollectableEarnMessage). Stepped by itself, on unscaled time, so a paused game still clears it.
#pragma once
#include <string>

#include "core/CollectableAnimationData.h"
#include "core/eCollectableType.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiParticles.h"

namespace VantrelSDKSlim::Collectable {

class CollectableEarnMessage : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::Ref<engine::Image> m_Panel;           // "Background"
  engine::Ref<engine::Text> m_Text;             // "Text"
  engine::Ref<engine::Image> m_Icon;            // "Icon"
  engine::Ref<engine::UiParticles> m_EarnParticles;  // "Earn Particles"
  bool m_IsUseTextFormat = true;
  bool m_IsHideBigNumbers = true;
  float m_EarnAmount = 0;
  engine::Vec3 m_SpawnPosition{};
  eCollectableEarnMessageAnimType m_AnimType = eCollectableEarnMessageAnimType::Default;
  eCollectableType m_CollectableType = eCollectableType::Coin;

  void SetRefs() override;
  void Awake() override { SetRefs(); }
  void Update() override;
  void OnDisable() override { m_Phase = -1; }

  void ShowMessage(eCollectableType i_Type, int i_Amount, eCollectableEarnMessageAnimType i_AnimType,
                   engine::Vec3 i_Position);
  bool IsShowing() const { return m_Phase >= 0; }
  // The particle count for an amount: floor(amount / cost) in floating point, within [1, max].
  static int ParticleCount(float i_Amount, const ParticlesData& i_Data);

 private:
  void enterPhase(int i_Phase);
  void spawnParticles();
  const EarnMessageAnimData& record() const;

  std::string m_TextFormat;
  bool m_FormatCaptured = false;
  int m_Phase = -1;  // -1 idle; 0 appear, 1 move, 2 disappear
  float m_Time = 0;
  float m_ParticlesIn = -1;
  float m_ScaleFrom = 0, m_FadeFrom = 0;
  float m_Rise = 0, m_RiseFrom = 0;
};

}  // namespace VantrelSDKSlim::Collectable
