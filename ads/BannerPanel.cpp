/*
 * Tracks the banner and converts its pixel height into canvas units. BannerHelpManager keeps a
 * flag driven by the two events given to Follow and divides the pixels by a canvas's scale on
 * request. AdsBannerBgPanel stores the pixel height in its own rect when told the banner is up,
 * and GetHeight rescales that to the main canvas; Update reapplies it when the screen changes
 * size.
 */
#include "ads/BannerPanel.h"

#include <string>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "sdk/mediation/MediationService.h"

namespace VantrelSDKSlim {
namespace {
float BannerPixels() {
  return static_cast<float>(sdk::mediation::BannerHeightPixels(engine::Screen::Dpi(), engine::Screen::Height()));
}
}  // namespace

void BannerHelpManager::Follow(engine::Event<>& shown, engine::Event<>& hidden) {
  // Drops the handlers from the previous events while the pointers still reach them. If the
  // component is disabled now, OnEnable subscribes later.
  OnDisable();
  m_Shown = &shown;
  m_Hidden = &hidden;
  if (Enabled()) OnEnable();
}

void BannerHelpManager::OnEnable() {
  if (m_Shown) m_Shown->Add(this, &BannerHelpManager::OnBannerShown);
  if (m_Hidden) m_Hidden->Add(this, &BannerHelpManager::OnBannerHidden);
}

void BannerHelpManager::OnDisable() {
  if (m_Shown) m_Shown->Remove(this, &BannerHelpManager::OnBannerShown);
  if (m_Hidden) m_Hidden->Remove(this, &BannerHelpManager::OnBannerHidden);
}

float BannerHelpManager::GetBannerSize(const engine::Canvas* canvas) const {
  if (!m_IsHaveBanner || !engine::IsAlive(canvas)) return 0;
  const float scale = canvas->ScaleFactor();
  // With 100 pixels and a scale of 2 the answer is 50 units.
  return scale > 0 ? BannerPixels() / scale : 0;
}

void AdsBannerBgPanel::SetRefs() {
  engine::SceneNode* node = Node();
  // Only empty references are looked up, so ones already set stay. The canvas search climbs from
  // this node and stops at the nearest.
  if (!BannerBgPanelImage) BannerBgPanelImage = node->GetComponentInChildren<engine::Image>(true);
  if (!m_RectTransform)
    if (engine::Image* image = BannerBgPanelImage.Get()) m_RectTransform = image->Node()->GetComponent<engine::UiRect>();
  for (engine::SceneNode* n = node; n && !m_AdsCanvas; n = n->Parent()) m_AdsCanvas = n->GetComponent<engine::Canvas>();
}

void AdsBannerBgPanel::Awake() {
  SetRefs();
  if (engine::Image* image = BannerBgPanelImage.Get()) image->SetEnabled(false);
}

void AdsBannerBgPanel::OnBannerShown(const std::string&) {
  m_IsBannerShown = true;
  if (engine::Image* image = BannerBgPanelImage.Get()) image->SetEnabled(true);
  if (engine::UiRect* rect = m_RectTransform.Get()) {
    rect->SizeDelta.y = BannerPixels();
    m_SizeDeltaDummy = rect->SizeDelta;
  }
  StateUpdatedListeners.Raise(this);
}

void AdsBannerBgPanel::OnBannerHidden(const std::string&) {
  m_IsBannerShown = false;
  if (engine::Image* image = BannerBgPanelImage.Get()) image->SetEnabled(false);
  StateUpdatedListeners.Raise(this);
}

// The screen's size stands for the main camera's pixel size: a new window shape re-applies the height.
void AdsBannerBgPanel::Update() {
  // The stored size starts at 0 by 0, so the first frame normally counts as a change. Reapplying
  // also raises StateUpdatedListeners again.
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  if (w == m_OldWidth && h == m_Oldheight) return;
  m_OldWidth = w;
  m_Oldheight = h;
  if (m_IsBannerShown) OnBannerShown({});
}

const engine::Canvas* AdsBannerBgPanel::mainCanvas() {
  if (m_MainCanvasCache) return m_MainCanvasCache.Get();
  engine::Scene* scene = Node() ? Node()->GetScene() : nullptr;
  if (!scene) return nullptr;
  std::vector<engine::Canvas*> canvases = scene->FindObjectsOfType<engine::Canvas>();
  // The first camera-space canvas wins, else the first found; with none the cache stays empty and
  // the next call searches again.
  for (engine::Canvas* c : canvases)
    if (c->Mode == engine::Canvas::RenderMode::ScreenSpaceCamera) return (m_MainCanvasCache = c).Get();
  if (!canvases.empty()) m_MainCanvasCache = canvases.front();
  return m_MainCanvasCache.Get();
}

float AdsBannerBgPanel::GetHeight(const engine::Canvas* main) const {
  const engine::Canvas* own = m_AdsCanvas.Get();
  const engine::UiRect* rect = m_RectTransform.Get();
  if (!engine::IsAlive(main) || !own || !rect || !rect->Node()->ActiveInHierarchy()) return 0;
  const float ownHeight = own->Size().y;
  if (!(ownHeight > 0)) return 0;
  // A main height of 1920, an own height of 960 and a strip of 100 give 1920 / 960 * 100 = 200.
  return main->Size().y / ownHeight * rect->SizeDelta.y;
}

float AdsBannerBgPanel::GetHeight() { return GetHeight(mainCanvas()); }

}  // namespace VantrelSDKSlim
