// Holds the rate-us popup, for buttons wired in the scene and for the analytics manager.
#pragma once
#include "engine/scene/Component.h"
#include "services/RateUsPopUp.h"

namespace VantrelSDKSlim {

class InteractionManager : public engine::Component {
 public:
  engine::Ref<RateUsPopUp> RateUsPopup;
  RateUsPopupSchema SelectedSchema;

  void ShowRateUsPopup() {
    if (RateUsPopUp* p = RateUsPopup.Get()) p->ShowRateUs();
  }
  void CloseRateUsPopup() {
    if (RateUsPopUp* p = RateUsPopup.Get()) p->CloseRateUs();
  }
};

}  // namespace VantrelSDKSlim
