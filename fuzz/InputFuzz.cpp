// Streams of touch events into the input manager, as the window, the heads-up display's input
// button and the screen hand them over, on any screen: fingers that were never down, lifts
// twice over, positions off screen or not numbers at all, a screen of no size. The manager must
// never crash and never give out a NaN or an infinity; the joystick's direction is at most 1 long.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/GameManagerBase.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Engine.h"
#include "input/InputManager.h"
#include "input/InputVariablesEditor.h"

namespace {

using engine::Vec2;
using VantrelSDKSlim::InputManager;
using Base = VantrelSDKSlim::GameManagerV1::GameManagerBase;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float Coordinate(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.PickValueInArray({0.0f, -1.0f, 1e-30f, 1e30f, -1e30f, 3e38f, -3e38f, kInf, -kInf, kNaN});
    case 1: return in.ConsumeFloatingPoint<float>();
    default: return in.ConsumeFloatingPointInRange(-200.0f, 2200.0f);  // on a phone's screen, or near it
  }
}

Vec2 Position(FuzzedDataProvider& in) { return {Coordinate(in), Coordinate(in)}; }
int Finger(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, 4) : in.ConsumeIntegral<int>();
}

// What a platform may report.
void ScreenChange(FuzzedDataProvider& in) {
  const int width = in.PickValueInArray({0, -1, 1, 540, 1080, 1440, 1 << 30});
  const int height = in.PickValueInArray({0, -1, 1, 960, 1920, 2560, 1 << 30});
  const float dpi = in.PickValueInArray({0.0f, -1.0f, kNaN, kInf, 1.0f, 96.0f, 160.0f, 320.0f, 480.0f, 640.0f});
  engine::Screen::Set(width, height, dpi);
  Base::OnScreenChanged.Raise(width, height);
}

[[noreturn]] void Fault(const char* what, float x, float y) {
  std::fprintf(stderr, "input: %s: (%g, %g)\n", what, x, y);
  std::abort();
}

void CheckFinite(const char* what, Vec2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) Fault(what, v.x, v.y);
}

void CheckManager(const InputManager& m) {
  const Vec2 d = m.JoystickDirection();
  CheckFinite("joystick direction", d);
  if (std::hypot(d.x, d.y) > 1.0001f) Fault("joystick direction longer than 1", d.x, d.y);
  CheckFinite("joystick base", m.JoystickPosition());
  CheckFinite("joystick handle", m.JoystickHandleLocalPosition());
  CheckFinite("drag", m.Drag());
  CheckFinite("drag delta", m.DeltaDrag());
  CheckFinite("pinch", {m.TouchZoom(), m.TouchZoomDelta()});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetSink([](engine::eLogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  engine::Input::Reset();
  engine::Screen::Set(1080, 1920, in.PickValueInArray({0.0f, 320.0f, 480.0f}));
  VantrelSDKSlim::InputVariablesEditor vars;
  vars.IsUseJoystick = in.ConsumeIntegralInRange(0, 3) != 0;
  vars.Joystick.IsStatic = in.ConsumeBool();
  vars.Joystick.IsResetDirection = in.ConsumeBool();
  vars.Joystick.Radius = in.PickValueInArray({0.45f, 0.5f, 0.0f, -1.0f, 1e-6f, 10.0f});
  auto checkEvent = [](Vec2 v) { CheckFinite("a drag event", v); };
  auto checkZoom = [](float z) { CheckFinite("a pinch event", {z, 0}); };
  const std::vector<engine::EventToken> tokens = {InputManager::OnInputDown.Add(checkEvent),
                                                  InputManager::OnDrag.Add(checkEvent),
                                                  InputManager::OnDragDelta.Add(checkEvent)};
  const std::vector<engine::EventToken> zoomTokens = {InputManager::OnTouchZoom.Add(checkZoom),
                                                      InputManager::OnTouchZoomDelta.Add(checkZoom)};
  {
    // One engine for the process (building its physics world is most of an input's time); each
    // input gets a fresh manager on a fresh node, destroyed with the frame that ends it.
    static engine::Engine& engine = *new engine::Engine;
    engine.SetInputPump([] { engine::Input::Update(); });
    engine::SceneNode* node = engine.GetScene().CreateNode("InputManager");
    InputManager* input = node->AddComponent<InputManager>();
    input->SetVariables(&vars);
    engine.GetScene().Load();
    while (in.remaining_bytes() > 0) {
      switch (in.ConsumeIntegralInRange(0, 11)) {
        case 0: engine::Input::InjectTouchDown(Finger(in), Position(in)); break;
        case 1:
        case 2: engine::Input::InjectTouchMove(Finger(in), Position(in)); break;
        case 3: engine::Input::InjectTouchUp(Finger(in), Position(in)); break;
        case 4: engine::Input::InjectTouchCancel(Finger(in)); break;
        case 5: engine::Input::InjectMouseMove(Position(in)); break;
        case 6: engine::Input::InjectTap(Finger(in), Position(in)); break;
        case 7: input->InputDown(); break;  // the input button's down and up, in any order
        case 8: input->InputUp(); break;
        case 9: ScreenChange(in); break;
        case 10: Base::OnLevelStarted.Raise(); break;
        default:
          for (int n = in.ConsumeIntegralInRange(1, 4); n > 0; --n) engine.Frame(engine.GetTime().FixedDeltaTime());
          break;
      }
      CheckManager(*input);
    }
    engine.Frame(engine.GetTime().FixedDeltaTime());
    CheckManager(*input);
    engine.GetScene().Destroy(node);
    engine.Frame(engine.GetTime().FixedDeltaTime());
    engine.SetInputPump(nullptr);
  }
  InputManager::OnInputDown.Remove(tokens[0]);
  InputManager::OnDrag.Remove(tokens[1]);
  InputManager::OnDragDelta.Remove(tokens[2]);
  InputManager::OnTouchZoom.Remove(zoomTokens[0]);
  InputManager::OnTouchZoomDelta.Remove(zoomTokens[1]);
  engine::Input::Reset();
  return 0;
}
