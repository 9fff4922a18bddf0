// Sends its pooled copy back to the pool m_Delay seconds (game time) after each activation.
// The return is an engine timer, not a tween, so killing tweens never cancels it. Disabling
// the component while its node is still active returns the copy at once; a copy that the pool
// itself deactivates is not returned a second time.
#pragma once
#include "core/pools/ePoolType.h"
#include "engine/scene/Component.h"

class AutoReturnPoolElement : public engine::Component {
 public:
  ePoolType m_PoolType = ePoolType::CoinUI;
  float m_Delay = 1;
  bool m_IsReturn = false;

  void OnEnable() override;
  void OnDisable() override;
  // The scheduled return; does nothing once returned.
  void ReturnToPool();
};
