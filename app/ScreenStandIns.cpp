#include "app/ScreenStandIns.h"

#include "app/Game.h"
#include "core/GameManagerBase.h"
#include "core/MenuScreens.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "services/RateUsPopUp.h"

namespace tilefall {

using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::GameManagerBase;

void ScreenStandIns::Update() {
  if (!TapStartScreen || GameManagerBase::IsInstanceNull()) return;  // asking must not make one
  GameManagerBase* gm = GameManagerBase::Instance();
  // The splash or a fade may swallow a tap, so it comes again until the level starts. The
  // consent screen may open over a level too, and nobody else would ever close it.
  // The rate-us popup is answered on a clock of its own, so the level's start is tapped when
  // it would be without the popup.
  const float dt = engine::Time::Current()->UnscaledDeltaTime();
  m_RateUsWaited = RateUsUp() ? m_RateUsWaited + dt : 0.0f;
  if (m_RateUsWaited >= TapDelay) {
    m_RateUsWaited = 0;
    TapInterfaceObject(kRateUsLaterButton, kTapFingerId);
  }
  const bool waits = gm->GameState == eGameState::Idle || ConsentScreenUp();
  m_Waited = waits ? m_Waited + dt : 0.0f;
  if (m_Waited >= TapDelay) {
    m_Waited = 0;
    tapStartButton();
  }
}

bool ScreenStandIns::ConsentScreenUp() {
  const VantrelSDKSlim::IMenuScreens* screens = VantrelSDKSlim::IMenuScreens::Current();
  return screens && screens->IsScreenOpened(kConsentScreen);
}

bool ScreenStandIns::RateUsUp() {
  // Found once and kept: a search walks the whole scene, a few percent of a headless run when
  // it ran every frame.
  if (!m_RateUs && --m_RateUsSearchIn <= 0) {
    m_RateUsSearchIn = 60;
    engine::Scene* scene = engine::Scene::Current();
    m_RateUs = scene ? scene->FindObjectOfType<VantrelSDKSlim::RateUsPopUp>(true) : nullptr;
  }
  const VantrelSDKSlim::RateUsPopUp* popup = m_RateUs.Get();
  return popup && popup->Node()->ActiveInHierarchy() && popup->IsOpen();
}

// Accepts the consent screen when it is up, and never taps its links (each would open a browser).
void ScreenStandIns::tapStartButton() {
  TapInterfaceObject(ConsentScreenUp() ? kConsentAcceptButton : "Tap To Start Button", kTapFingerId);
}

}  // namespace tilefall
