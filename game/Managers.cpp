/*
 * Extends the base registry: once the base references are set, it fills four more from the
 * children, in turn.
 */
#include "game/Managers.h"

#include "ads/AdsManager.h"
#include "audio/HapticManager.h"
#include "services/AnalyticsManager.h"
#include "services/InteractionManager.h"

namespace VantrelSDKSlim {

void Managers::SetRefs() {
  ManagersBase::SetRefs();
  fillFromChildren(Ads);
  fillFromChildren(Analytics);
  fillFromChildren(HapticManager);
  fillFromChildren(InteractionManager);
}

}  // namespace VantrelSDKSlim
