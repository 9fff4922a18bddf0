// Development overlay: one button per step of the game loop, each calling the game manager.
// A step runs only from the states it makes sense in (a win only while the level is still on,
// a continue only while a revive is offered), so a stray tap cannot count a level twice or put
// a finished level back into play.
#pragma once
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/GameManagerBase.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace VantrelSDKSlim {

class GameLoopButtons : public engine::Component {
 public:
  static constexpr std::string_view ClassName = "GameLoopButtons";

  struct Step {
    std::string_view Button;  // the button's node, found among the overlay's descendants
    std::string_view Label;
    bool (*Allowed)(eGameState);
    void (GameManagerBase::*Run)();
  };
  static std::span<const Step> Steps();

  // Runs the step if the game is in a state that allows it; false when it did not run.
  static bool RunStep(const Step& step);

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<std::pair<engine::Ref<engine::Button>, engine::EventToken>> m_Connected;
};

}  // namespace VantrelSDKSlim
