/*
 * Fills in and fades the bar from two game events: a loaded level runs Show, a started one runs
 * Hide. SetRefs must come first, since it collects the marks, images, track and canvas group that
 * the rest works on. Show reads the customization config and the stored level, gives each mark one
 * look by its place in the block, then sets both pictures and the track. Show and Hide share one
 * fade routine, which acts on the canvas group's alpha alone.
 */
#include "ui/screens/ThemeProgressBar.h"

#include <algorithm>

#include "core/ConfigSections.h"
#include "core/ExtensionMethods.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "ui/widgets/ProgressBar.h"

namespace VantrelSDKSlim {
namespace {
using Base = GameManagerV1::GameManagerBase;

engine::SceneNode* Child(const engine::SceneNode* parent, const char* name) {
  return ExtensionMethods::FindDeepChild(parent, name);
}

// The picture is assigned even when empty, so a previous theme's sprite does not linger, and a
// slot switched off earlier comes back on once a theme has one.
void ShowPicture(engine::Image* slot, const Sprite& picture) {
  if (!slot) return;
  slot->Sprite = picture;
  slot->Node()->SetActive(!picture.empty());
}
}  // namespace

void ThemeProgressBarElement::SetRefs() {
  m_PassedRoot = Child(Node(), "Passed");
  m_HiddenRoot = Child(Node(), "Hidden");
  m_ActiveRoot = Child(Node(), "Active");
  m_BonusRoot = Child(Node(), "Bonus");
}

void ThemeProgressBarElement::show(const engine::Ref<engine::SceneNode>& i_Look) {
  // Looks are matched by address, not by value, so i_Look must be one of these three members; a
  // copy would switch all of them off. The bonus root is independent of the look.
  for (const engine::Ref<engine::SceneNode>* look : {&m_PassedRoot, &m_HiddenRoot, &m_ActiveRoot})
    if (engine::SceneNode* n = look->Get()) n->SetActive(look == &i_Look);
}

void ThemeProgressBarElement::SetBonusLevel(bool i_IsBonus) {
  if (engine::SceneNode* n = m_BonusRoot.Get()) n->SetActive(i_IsBonus);
}

void ThemeProgressBarManager::SetRefs() {
  m_CanvasGroup = Node()->GetComponent<engine::CanvasGroup>();
  // Cleared first so that a repeated call does not list the marks twice. A mark's index here is
  // its place in the block.
  m_Elements.clear();
  for (ThemeProgressBarElement* e : Node()->GetComponentsInChildren<ThemeProgressBarElement>(true)) {
    e->SetRefs();
    m_Elements.emplace_back(e);
  }
  m_CurrentThemeImage = ExtensionMethods::FindDeepChild<engine::Image>(Node(), "Current Theme Image");
  m_NextThemeImage = ExtensionMethods::FindDeepChild<engine::Image>(Node(), "Next Theme Image");
  m_Track = Node()->GetComponentInChildren<ProgressBar>(true);
}

void ThemeProgressBarManager::OnEnable() {
  Base::OnLevelLoaded.Add(this, &ThemeProgressBarManager::Show);
  Base::OnLevelStarted.Add(this, &ThemeProgressBarManager::Hide);
}

void ThemeProgressBarManager::OnDisable() {
  Singleton<ThemeProgressBarManager>::OnDisable();
  Base::OnLevelLoaded.Remove(this, &ThemeProgressBarManager::Show);
  Base::OnLevelStarted.Remove(this, &ThemeProgressBarManager::Hide);
}

void ThemeProgressBarManager::Show() {
  // Runs before the config check, so the bar still fades in without a config, its marks and
  // pictures left as they were.
  if (m_IsFadeInOut) fade(0, 1, kShowDuration);
  const auto* cfg = ConfigSections::Get<CustomizationParametersEditor>();
  if (!cfg) return;
  const LevelThemeParametersEditor& themes = cfg->LevelThemeParameters;
  const int p = themes.ThemeProgression();
  const int period = themes.ChangeLevelPeriod;
  int level = 0;
  if (StorageManager* s = StorageManager::Instance()) level = s->CurrentLevel();
  for (int i = 0; i < static_cast<int>(m_Elements.size()); ++i) {
    ThemeProgressBarElement* mark = m_Elements[static_cast<size_t>(i)].Get();
    if (!mark) continue;
    // Switched back on first, because an earlier Show with a shorter period may have turned this
    // mark off. The bonus sign is cleared likewise, as passed marks never reach the check below:
    // at level 12 with p = 2, mark 3 asks about level 12 - 2 + 3 = 13.
    mark->Node()->SetActive(true);
    mark->SetBonusLevel(false);
    if (i < p) mark->SetPassed();
    else if (i == p) mark->SetActive();
    else mark->SetHidden();
    // The mark's own level, first of the block plus its place.
    if (i >= p) mark->SetBonusLevel(themes.IsBonusLevel(level - p + i));
    if (i >= period) mark->Node()->SetActive(false);
  }
  ShowPicture(m_CurrentThemeImage.Get(), themes.CurrentTheme().ThemePreview);
  ShowPicture(m_NextThemeImage.Get(), themes.NextTheme().ThemePreview);
  if (ProgressBar* track = m_Track.Get()) {
    // The track spans the gaps between marks: 5 marks with p = 2 give 2 / 4 = 0.5. A single mark
    // has no gap, so it counts as full instead of dividing by zero.
    const int shown = std::min(period, static_cast<int>(m_Elements.size()));
    track->SetProgress(shown > 1 ? static_cast<float>(p) / static_cast<float>(shown - 1) : 1.0f);
  }
}

void ThemeProgressBarManager::Hide() {
  if (m_IsFadeInOut) fade(-1, 0, kHideDuration);
}

// A negative i_From fades from wherever the alpha stands.
void ThemeProgressBarManager::fade(float i_From, float i_To, float i_Duration) {
  engine::CanvasGroup* group = m_CanvasGroup.Get();
  if (!group) return;
  // Must precede the alpha write, or the running tween could overwrite it. Show restarts from 0,
  // while Hide, passing -1, goes on from the current alpha, say 0.4 down to 0.
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(group);
  if (i_From >= 0) group->Alpha = i_From;
  engine::TweenHandle h = engine::TweenFade(group, i_To, i_Duration);
  if (h.IsActive()) {
    h.SetEase(engine::Ease::OutSine).SetUpdate(true);
    return;
  }
  group->Alpha = i_To;  // nothing to animate with
}

}  // namespace VantrelSDKSlim
