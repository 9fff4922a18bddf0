/*
 * Runs the in-game display: level text, progress bar, a canvas-group fade, and an input button
 * whose presses go on to InputManager. Enabling it wraps the button's two callbacks in forwarders
 * and subscribes to the game events; disabling undoes both. A generation number, raised at each
 * enable and disable, silences a forwarder that could not be taken out. Update hooks the button
 * again once a reset has emptied its callbacks.
 */
#include "ui/screens/HUDManager.h"

#include <memory>
#include <string>
#include <utility>

#include "core/ExtensionMethods.h"
#include "ui/menus/MenuVariablesEditor.h"
#include "core/GameManagerBase.h"
#include "core/StorageManagerBase.h"
#include "engine/scene/SceneNode.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"
#include "input/InputManager.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/buttons/ExtendedButton.h"

namespace VantrelSDKSlim {
namespace {
using Base = GameManagerV1::GameManagerBase;
}  // namespace

// Runs the callback it replaced, then forwards to the display while its generation is current.
struct HUDManager::Forwarder {
  engine::Ref<HUDManager> Owner;
  // The value of m_HookGeneration at hooking time; a forwarder whose number is out of date still
  // runs Previous but no longer reaches the display.
  uint32_t Generation = 0;
  bool Down = false;
  // Shared so that a call can keep it alive on its own: the callback may reset the button, which
  // destroys this forwarder while it runs.
  std::shared_ptr<const PointerCallback> Previous;

  void operator()(const engine::PointerEventData& i_Event) const {
    // Copied to locals because the members may be destroyed during the previous callback; after
    // that call only the locals are used.
    const engine::Ref<HUDManager> owner = Owner;
    const uint32_t generation = Generation;
    const bool down = Down;
    if (const std::shared_ptr<const PointerCallback> previous = Previous; previous && *previous) (*previous)(i_Event);
    HUDManager* hud = owner.Get();
    // Say a forwarder made at generation 5 gets buried under someone else's wrapper. Disabling
    // makes it 6 and enabling 7, with a new forwarder on top; the old one still holds 5 and stops
    // here, so the press arrives once.
    if (!hud || hud->m_HookGeneration != generation) return;
    if (down) hud->InputDown(i_Event);
    else hud->InputUp(i_Event);
  }
};

void HUDManager::hookSlot(PointerCallback& slot, const Forwarder& forwarder) {
  // Looks only at the outermost callback. Wrapping our own forwarder again would deliver each
  // press twice, so it just gets the new number and keeps its Previous.
  if (auto* existing = slot.target<Forwarder>(); existing && existing->Owner == forwarder.Owner) {
    existing->Generation = forwarder.Generation;  // ours already, left by a disable: revive it
    return;
  }
  Forwarder f = forwarder;
  // An empty slot leaves Previous null, which unhookSlot later turns back into an empty callback.
  if (slot) f.Previous = std::make_shared<const PointerCallback>(std::move(slot));
  slot = std::move(f);
}

void HUDManager::unhookSlot(PointerCallback& slot, const engine::Ref<HUDManager>& owner) {
  auto* existing = slot.target<Forwarder>();
  // Wrapped by someone since: ours stays in their chain, inert.
  if (!existing || !(existing->Owner == owner)) return;
  // Copied out before the assignment, which destroys the forwarder that holds Previous.
  PointerCallback restored = existing->Previous ? *existing->Previous : PointerCallback{};
  slot = std::move(restored);
}

void HUDManager::SetRefs() {
  engine::SceneNode* self = Node();
  m_InputButton = ExtensionMethods::FindDeepChild<ExtendedButton>(self, "Input");
  m_LevelText = ExtensionMethods::FindDeepChild<engine::Text>(self, "Level ID");
  m_ProgressBar = ExtensionMethods::FindDeepChild<ProgressBar>(self, "ProgressBar");
  m_CoinsTarget = ExtensionMethods::FindDeepChild<engine::UiRect>(self, "Coins Target");
  // Searched below the coins target only, so a node of the same name elsewhere in the display is
  // not picked up.
  m_CoinsMoveTarget = m_CoinsTarget ? ExtensionMethods::FindDeepChild<engine::UiRect>(m_CoinsTarget->Node(),
                                                                                     "Collectable Move Target")
                                    : nullptr;
  m_Canvas = self->GetComponent<engine::Canvas>();
  m_CanvasGroup = self->GetComponentInChildren<engine::CanvasGroup>(true);
}

void HUDManager::OnEnable() {
  // Raised before hooking, so that the forwarders carry the number that now counts as current.
  ++m_HookGeneration;
  hookInputButton();
  Base::OnGameReset.Add(this, &HUDManager::onReset);
  Base::OnLevelReset.Add(this, &HUDManager::onReset);
  Base::OnLevelCompleted.Add(this, &HUDManager::onLevelFinished);
  Base::OnLevelFailed.Add(this, &HUDManager::onLevelFinished);
  Base::OnLevelFailedNoContinue.Add(this, &HUDManager::onLevelFinished);
  Init();
}

void HUDManager::OnDisable() {
  Singleton<HUDManager>::OnDisable();
  // Silences forwarders that unhookInputButton cannot reach because another callback wraps them.
  ++m_HookGeneration;
  unhookInputButton();
  Base::OnGameReset.Remove(this, &HUDManager::onReset);
  Base::OnLevelReset.Remove(this, &HUDManager::onReset);
  Base::OnLevelCompleted.Remove(this, &HUDManager::onLevelFinished);
  Base::OnLevelFailed.Remove(this, &HUDManager::onLevelFinished);
  Base::OnLevelFailedNoContinue.Remove(this, &HUDManager::onLevelFinished);
}

void HUDManager::Update() {
  // The button's reset empties its callbacks; a test of emptiness costs nothing per frame.
  ExtendedButton* button = m_InputButton.Get();
  if (button && (!button->OnDownEvent || !button->OnUpEvent)) hookInputButton();
}

void HUDManager::hookInputButton() {
  ExtendedButton* button = m_InputButton.Get();
  if (!button) return;
  // Previous starts out null here; hookSlot fills it in from what the slot holds.
  const Forwarder down{this, m_HookGeneration, true, nullptr};
  const Forwarder up{this, m_HookGeneration, false, nullptr};
  hookSlot(button->OnDownEvent, down);
  hookSlot(button->OnUpEvent, up);
}

void HUDManager::unhookInputButton() {
  ExtendedButton* button = m_InputButton.Get();
  if (!button) return;
  const engine::Ref<HUDManager> self(this);
  unhookSlot(button->OnDownEvent, self);
  unhookSlot(button->OnUpEvent, self);
}

void HUDManager::Open(bool i_Animate) { fade(1, i_Animate ? MenuSettings().ScreenFadeInDuration : 0.0f); }

// Changes only the alpha: the node stays active, so the event subscriptions and button hooks
// remain.
void HUDManager::Close(bool i_Animate) { fade(0, i_Animate ? MenuSettings().ScreenFadeOutDuration : 0.0f); }

void HUDManager::fade(float i_Alpha, float i_Duration) {
  engine::CanvasGroup* group = m_CanvasGroup.Get();
  if (!group) return;
  // An older fade left running would keep writing Alpha against the new one, or over the value set
  // directly below.
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(group);
  if (i_Duration > 0) {
    engine::TweenHandle h = engine::TweenFade(group, i_Alpha, i_Duration);
    if (h.IsActive()) {
      h.SetUpdate(true);
      return;
    }
  }
  group->Alpha = i_Alpha;  // not animated, or nothing to animate with
}

// Runs on enable and on both resets, which brings back the level text that onLevelFinished hid.
void HUDManager::Init() {
  UpdateCurrentLevelText();
  SetLevelTextVisibility(true);
}

void HUDManager::UpdateCurrentLevelText() {
  engine::Text* text = m_LevelText.Get();
  StorageManager* storage = StorageManager::Instance();
  // Without storage the text keeps its previous value.
  if (!text || !storage) return;
  // The stored number is shown as it is: 3 gives "LEVEL 3".
  text->Value = "LEVEL " + std::to_string(storage->CurrentLevel());
}

void HUDManager::SetLevelTextVisibility(bool i_IsVisible) {
  if (engine::Text* text = m_LevelText.Get()) text->Node()->SetActive(i_IsVisible);
}

void HUDManager::OpenProgressBar() {
  // A display without a progress bar ignores this call, as it does the two below.
  if (ProgressBar* bar = m_ProgressBar.Get()) bar->Open();
}

void HUDManager::CloseProgressBar() {
  if (ProgressBar* bar = m_ProgressBar.Get()) bar->Close();
}

void HUDManager::SetProgressBarProgress(float i_Progress) {
  if (ProgressBar* bar = m_ProgressBar.Get()) bar->SetProgress(i_Progress);
}

void HUDManager::InputDown(const engine::PointerEventData& i_Event) {
  // InputUp applies the same filter; if the two differed, InputManager would receive half of a
  // press.
  if (i_Event.PointerId == kKeyboardFingerId) return;
  if (InputManager* input = InputManager::Instance()) input->InputDown();
}

void HUDManager::InputUp(const engine::PointerEventData& i_Event) {
  if (i_Event.PointerId == kKeyboardFingerId) return;
  if (InputManager* input = InputManager::Instance()) input->InputUp();
}

void HUDManager::onReset() { Init(); }

// Serves completion and both kinds of failure; Init shows the text again at the next reset.
void HUDManager::onLevelFinished() { SetLevelTextVisibility(false); }

}  // namespace VantrelSDKSlim
