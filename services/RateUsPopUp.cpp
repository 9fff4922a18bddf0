/*
 * Decides when the rate-us popup may appear, shows the chosen stars and handles the three answers.
 * TryShowRateUsOnSpecificLevel passes a level through the remote switch, the popup mode, the
 * configured level list and two stored preferences: the levels already asked at and whether asking
 * is still allowed. The star sprites are themselves the record of the rating: a star tap repaints
 * them, and the Yes button reads them back. Button handlers live from OnEnable to OnDisable.
 */
#include "services/RateUsPopUp.h"

#include <algorithm>

#include "core/PrefsBool.h"
#include "core/Utils.h"
#include "core/remote/RemoteSettingsManager.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneNode.h"
#include "services/AnalyticsManager.h"

namespace VantrelSDKSlim {

// Defaults to true, so asking is allowed until a Yes or No answer stores false.
bool RateUsPopUp::IsAllowedToShow() { return PrefsBool::GetBool(kIsAllowedToShowKey, true); }
void RateUsPopUp::SetIsAllowedToShow(bool i_Allowed) { PrefsBool::SetBool(kIsAllowedToShowKey, i_Allowed); }

bool RateUsPopUp::IsRateUsEnabled() {
  if (RemoteSettingsManager::IsInstanceNull()) return true;  // asking must not make one
  const RemoteSettingsManager* remote = RemoteSettingsManager::Instance();
  return !remote || remote->m_FirebaseRemoteConfig.IsRateUsEnabled.Value();
}

// The underscores on both sides keep one number from matching inside another: after levels 5 and
// 12 the list is "_5__12_", and a search for "_2_" or "_1_" finds nothing.
std::string RateUsPopUp::BlackListEntry(int i_Level) { return "_" + std::to_string(i_Level) + "_"; }

void RateUsPopUp::OnEnable() {
  if (engine::Button* b = ButtonLater.Get()) b->OnClick.Add(this, &RateUsPopUp::ButtonLaterOnClick);
  if (engine::Button* b = ButtonNo.Get()) b->OnClick.Add(this, &RateUsPopUp::ButtonNoOnClick);
  if (engine::Button* b = ButtonYes.Get()) {
    b->OnClick.Add(this, &RateUsPopUp::ButtonYesOnClick);
    // Yes stays disabled until a star is tapped, so an untouched popup cannot send a rating.
    if (!StarsOnByDefault) b->Interactable = false;
  }
  // One token per button, at the same index; a missing button keeps 0, so later tokens do not
  // shift.
  m_StarTokens.assign(StarsButtons.size(), 0);
  for (size_t i = 0; i < StarsButtons.size(); ++i)
    if (engine::Button* star = StarsButtons[i].Get())
      m_StarTokens[i] = star->OnClick.Add([self = engine::Ref<RateUsPopUp>(this), button = StarsButtons[i]] {
        if (RateUsPopUp* p = self.Get()) p->StarButtonOnClick(button.Get());
      });
}

void RateUsPopUp::OnDisable() {
  if (engine::Button* b = ButtonLater.Get()) b->OnClick.Remove(this, &RateUsPopUp::ButtonLaterOnClick);
  if (engine::Button* b = ButtonNo.Get()) b->OnClick.Remove(this, &RateUsPopUp::ButtonNoOnClick);
  if (engine::Button* b = ButtonYes.Get()) b->OnClick.Remove(this, &RateUsPopUp::ButtonYesOnClick);
  // The second bound covers a star list that has grown since OnEnable, or a call with no tokens
  // stored.
  for (size_t i = 0; i < StarsButtons.size() && i < m_StarTokens.size(); ++i)
    if (engine::Button* star = StarsButtons[i].Get()) star->OnClick.Remove(m_StarTokens[i]);
  m_StarTokens.clear();
}

bool RateUsPopUp::TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode) {
  m_IsShownRateUs = false;
  const GameSettings* settings = GameSettings::Instance();
  static const GameSettingsRateUs s_Defaults;  // read in place: asked at every level load
  const GameSettingsRateUs& rateUs = settings ? settings->RateUs : s_Defaults;
  if (!IsRateUsEnabled() || i_PopupMode != rateUs.RateUsPopupMode) return false;
  engine::PreferenceStore* prefs = engine::PreferenceStore::Current();
  const std::string blackList = prefs ? prefs->GetString(kBlackListKey, "") : std::string();
  const std::string entry = BlackListEntry(i_LevelId);
  if (std::find(rateUs.RateUsLevels.begin(), rateUs.RateUsLevels.end(), i_LevelId) == rateUs.RateUsLevels.end() ||
      blackList.find(entry) != std::string::npos)
    return false;
  if (!IsAllowedToShow()) return false;
  // Recorded when shown, not when answered, so even after Later this level does not ask again.
  // Without a preference store nothing is remembered.
  if (prefs) prefs->SetString(kBlackListKey, blackList + entry);
  ShowRateUs();
  m_IsShownRateUs = true;
  // Raised after the flag is set, so listeners already see the popup as shown.
  OnRateUsShown.Raise(i_LevelId);
  return m_IsShownRateUs;
}

void RateUsPopUp::ShowRateUs() {
  if (engine::SceneNode* canvas = CanvasRoot.Get()) canvas->SetActive(true);
}

void RateUsPopUp::CloseRateUs() {
  if (engine::SceneNode* canvas = CanvasRoot.Get()) canvas->SetActive(false);
}

bool RateUsPopUp::IsOpen() const {
  const engine::SceneNode* canvas = CanvasRoot.Get();
  // A canvas that is active itself but sits under an inactive parent counts as closed.
  return canvas && canvas->ActiveInHierarchy();
}

int RateUsPopUp::NumberOfStars() const {
  int lit = 0;
  for (const auto& star : Stars)
    if (const engine::Image* image = star.Get(); image && image->Sprite == SelectedSchema.StarOn) ++lit;
  return lit;
}

// Checks that no present star shows StarOff, whatever their number: three stars, all lit, also
// pass. Missing images are skipped.
bool RateUsPopUp::IsFiveStars() const {
  bool any = false;
  for (const auto& star : Stars) {
    const engine::Image* image = star.Get();
    if (!image) continue;
    any = true;
    if (image->Sprite == SelectedSchema.StarOff) return false;
  }
  return any;  // no stars at all is no answer
}

// i_LastLit is a zero-based index: 2 lights the first three stars and turns the others off, and -1
// would turn all off.
void RateUsPopUp::setStars(int i_LastLit) {
  for (size_t i = 0; i < Stars.size(); ++i)
    if (engine::Image* image = Stars[i].Get())
      image->Sprite = static_cast<int>(i) <= i_LastLit ? SelectedSchema.StarOn : SelectedSchema.StarOff;
}

void RateUsPopUp::StarButtonOnClick(engine::Button* i_Button) {
  if (engine::Button* yes = ButtonYes.Get()) yes->Interactable = true;
  const auto found = std::find_if(StarsButtons.begin(), StarsButtons.end(),
                                  [&](const engine::Ref<engine::Button>& b) { return b.Get() == i_Button; });
  // A null button could match an entry whose reference is empty, so it is ruled out as well.
  if (!i_Button || found == StarsButtons.end()) return;
  // The button's position becomes the star index, so StarsButtons and Stars must be in the same
  // order.
  setStars(static_cast<int>(found - StarsButtons.begin()));
}

void RateUsPopUp::ButtonLaterOnClick() {
  // Leaves the allowed flag as it is, so another configured level may still ask.
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LogRateUsEvent("Later");
  CloseRateUs();
}

void RateUsPopUp::ButtonNoOnClick() {
  SetIsAllowedToShow(false);
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LogRateUsEvent("No");
  CloseRateUs();
}

void RateUsPopUp::ButtonYesOnClick() {
  SetIsAllowedToShow(false);
  if (AnalyticsManager* a = AnalyticsManager::Instance()) a->LogRateUsEvent("Yes", NumberOfStars());
  // Only a full rating goes on to the store page; a lower one is just reported. Either way the
  // popup will not be offered again.
  if (IsFiveStars())
    if (const GameSettings* settings = GameSettings::Instance())
      Utils::OpenUrlStore(settings->General.GooglePlayId, settings->General.AppStoreId);
  CloseRateUs();
}

}  // namespace VantrelSDKSlim
