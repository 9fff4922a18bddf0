// The game's sound manager: everything is in the framework base.
#pragma once
#include "audio/SoundManagerBase.h"

namespace VantrelSDKSlim {

class SoundManager : public SoundManagerV1::SoundManagerBase {};

}  // namespace VantrelSDKSlim
