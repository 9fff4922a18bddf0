// The bar shown before a level: one mark per level of the current theme's block (won ones
// passed, the current one active, the rest hidden), the current theme's picture at one end and
// the next theme's at the other. It fades in when a level is loaded and out when it starts.
// Rules:
//  - Every fade first stops the one still running, so a start within the fade-in still ends
//    with the bar invisible.
//  - Marks from ChangeLevelPeriod on are switched off; the array may hold more than a block.
//  - A theme without a picture leaves its slot switched off rather than drawing a blank square.
//  - Without fading (m_IsFadeInOut clear) the group's alpha is never touched.
#pragma once
#include <vector>

#include "core/Singleton.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

class ProgressBar;

class ThemeProgressBarElement : public engine::Component {
 public:
  engine::Ref<engine::SceneNode> m_PassedRoot;  // "Passed"
  engine::Ref<engine::SceneNode> m_HiddenRoot;  // "Hidden"
  engine::Ref<engine::SceneNode> m_ActiveRoot;  // "Active"
  engine::Ref<engine::SceneNode> m_BonusRoot;   // "Bonus"

  void SetRefs() override;

  void SetPassed() { show(m_PassedRoot); }
  void SetActive() { show(m_ActiveRoot); }
  void SetHidden() { show(m_HiddenRoot); }
  void SetBonusLevel(bool i_IsBonus);

 private:
  void show(const engine::Ref<engine::SceneNode>& i_Look);
};

class ThemeProgressBarManager : public Singleton<ThemeProgressBarManager> {
 public:
  static constexpr float kShowDuration = 0.5f;
  static constexpr float kHideDuration = 0.3f;
  // The room the heads-up bar has; the data may not ask for more marks.
  static constexpr int kMaxMarks = 10;

  engine::Ref<engine::CanvasGroup> m_CanvasGroup;               // on this node
  std::vector<engine::Ref<ThemeProgressBarElement>> m_Elements;  // the marks under it, in order
  engine::Ref<engine::Image> m_CurrentThemeImage;               // "Current Theme Image"
  engine::Ref<engine::Image> m_NextThemeImage;                  // "Next Theme Image"
  bool m_IsFadeInOut = true;
  engine::Ref<ProgressBar> m_Track;  // the line from the first mark to the active one

  void SetRefs() override;
  void OnEnable() override;
  void OnDisable() override;

  void Show();
  void Hide();

 private:
  void fade(float i_From, float i_To, float i_Duration);
};

}  // namespace VantrelSDKSlim
