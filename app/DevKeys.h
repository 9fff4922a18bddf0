// Development keyboard shortcuts in the window: a key bound to a debug operation runs it through
// the shortcut tool. Inert in a release build.
#pragma once
#include "engine/scene/Component.h"

namespace tilefall {

class DevKeys : public engine::Component {
 public:
  void Update() override;
};

}  // namespace tilefall
