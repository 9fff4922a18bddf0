// Haptics entry point; patterns and the cooldown come with the sound and haptics work (README status).
#pragma once
#include "engine/scene/Component.h"

namespace VantrelSDKSlim {

class HapticManager : public engine::Component {};

}  // namespace VantrelSDKSlim
