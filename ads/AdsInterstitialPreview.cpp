/*
 * Delays an action behind a number that counts down on screen. Show stores the two actions and
 * arms the count, Update takes one step whenever the delay has run out, and Close ends the count
 * from Update, from outside or from a reset event. m_IsCounting tells Update whether there is work
 * to do.
 */
#include "ads/AdsInterstitialPreview.h"

#include <string>
#include <utility>

#include "core/GameManagerBase.h"
#include "engine/time/Time.h"

namespace VantrelSDKSlim {

namespace {

// Depth-first search that does not test the start node itself, which must not be null. With
// duplicate names the first match in child order wins, its subtree before the next sibling.
engine::SceneNode* FindDescendant(engine::SceneNode* node, std::string_view name) {
  for (int i = 0; i < node->ChildCount(); ++i) {
    engine::SceneNode* child = node->GetChild(i);
    if (child->Name() == name) return child;
    if (engine::SceneNode* found = FindDescendant(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void AdsInterstitialPreview::SetRefs() {
  if (!Root) Root = FindDescendant(Node(), "Root");
  if (!CountText)
    if (engine::SceneNode* count = FindDescendant(Node(), "Count")) CountText = count->GetComponent<engine::Text>();
}

void AdsInterstitialPreview::OnEnable() {
  GameManagerBase::OnGameReset.Add(this, &AdsInterstitialPreview::Close);
  GameManagerBase::OnLevelReset.Add(this, &AdsInterstitialPreview::Close);
}

void AdsInterstitialPreview::OnDisable() {
  GameManagerBase::OnGameReset.Remove(this, &AdsInterstitialPreview::Close);
  GameManagerBase::OnLevelReset.Remove(this, &AdsInterstitialPreview::Close);
}

void AdsInterstitialPreview::setText(int value) {
  if (engine::Text* text = CountText.Get()) text->Value = std::to_string(value);
}

void AdsInterstitialPreview::Show(std::function<void()> showAd, std::function<void()> close) {
  if (!IsEnabled) {
    if (showAd) showAd();
    if (close) close();
    return;
  }
  m_ShowAdCallback = std::move(showAd);
  m_CloseCallback = std::move(close);
  setText(StepCount);
  if (engine::SceneNode* root = Root.Get()) root->SetActive(true);
  m_Step = StepCount;
  m_DelayNow = DelayPerStep;
  m_IsCounting = true;
  if (m_Step < 0) Close();
}

void AdsInterstitialPreview::Update() {
  if (!m_IsCounting) return;
  const engine::Time* time = engine::Time::Current();
  // With 3 steps of 0.5 seconds, 3 shows until 0.5, 2 until 1.0 and 1 until 1.5, when showAd runs;
  // 0 shows until about 2.0.
  m_DelayNow -= time ? time->UnscaledDeltaTime() : 0.0f;
  if (m_DelayNow > 0) return;
  if (m_Step == 1 && m_ShowAdCallback) {
    // Moved out first, since showAd may call Show or Close, which overwrite the member while it
    // would still be running.
    std::function<void()> showAd = std::move(m_ShowAdCallback);
    m_ShowAdCallback = nullptr;
    showAd();
    if (!m_IsCounting) return;  // the advert's own start closed the preview
  }
  --m_Step;
  if (m_Step < 0) {
    Close();
    return;
  }
  setText(m_Step);
  m_DelayNow = DelayPerStep;
}

void AdsInterstitialPreview::Close() {
  m_IsCounting = false;
  m_ShowAdCallback = nullptr;
  if (engine::SceneNode* root = Root.Get()) root->SetActive(false);
  // The state is cleared before the call, so a Close nested inside the action finds nothing left
  // to run.
  if (m_CloseCallback) {
    std::function<void()> close = std::move(m_CloseCallback);
    m_CloseCallback = nullptr;
    close();
  }
}

}  // namespace VantrelSDKSlim
