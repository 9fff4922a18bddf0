// Shows one of two images: the on image while the state is true, the off image otherwise.
#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

class ImageToggle : public engine::Component {
 public:
  engine::Ref<engine::Image> OnImage;
  engine::Ref<engine::Image> OffImage;

  void Set(bool i_State);
  void Toggle() { Set(!m_State); }
  bool State() const { return m_State; }

 private:
  bool m_State = false;
};

}  // namespace VantrelSDKSlim
