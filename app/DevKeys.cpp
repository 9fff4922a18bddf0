#include "app/DevKeys.h"

#include "app/DebugDriver.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace tilefall {
namespace {

struct Binding {
  char key;
  const char* operation;
};
constexpr Binding kBindings[] = {
    {'s', "StartGame"},         {'c', "SimulateLevelCompleted"}, {'v', "SimulateLevelFailedWithRevive"},
    {'f', "SimulateLevelFailed"}, {'p', "SimulatePrevLevel"},    {'n', "SimulateNextLevel"},
    {'l', "SimulateResetLevel"}, {'g', "SimulateResetGame"},  {'k', "KickDemo"},          {'o', "Open:Screen_GDPR"},
};

}  // namespace

void DevKeys::Update() {
  if (!engine::Application::IsDevelopmentBuild()) return;
  for (char key : engine::Input::KeysDown())
    for (const Binding& b : kBindings)
      if (b.key == key) {
        engine::Log::Trace(std::string("key ") + key + ": " + b.operation);
        DebugDriver::Run(b.operation);
      }
}

}  // namespace tilefall
