// Rate-us prompt holder; the popup itself comes with the rate-us work (README status).
#pragma once
#include "engine/scene/Component.h"

namespace VantrelSDKSlim {

class InteractionManager : public engine::Component {};

}  // namespace VantrelSDKSlim
