// Engine: owns the engine services of one running game and steps them frame by frame.
// Frame order:
//   clocks (scaled dt = min(real dt, max dt) x time scale)
//   Start for components woken since the last frame
//   fixed steps (accumulator, at most kMaxFixedSteps): FixedUpdate hooks -> fixed tweens -> physics
//   input pump
//   Start; Update hooks; timers; routines; tweens (normal); main-thread dispatcher
//   LateUpdate hooks; tweens (late)
//   render
//   preference store commit; free destroyed objects
// Shutdown: the scene (components may still use the services) -> shutdown hooks -> the services.
// Services are reachable through their own Current() accessors while the engine lives.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "engine/time/Dispatcher.h"
#include "engine/time/Routines.h"
#include "engine/time/Time.h"
#include "engine/time/Timers.h"
#include "engine/tween/Tween.h"

namespace engine {

class Engine {
 public:
  static constexpr int kMaxFixedSteps = 8;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  static Engine* Current();

  Scene& GetScene() { return *m_Scene; }
  Time& GetTime() { return m_Time; }
  Timers& GetTimers() { return m_Timers; }
  Routines& GetRoutines() { return m_Routines; }
  Dispatcher& GetDispatcher() { return m_Dispatcher; }
  TweenManager& Tweens() { return m_Tweens; }
  PhysicsWorld& Physics() { return m_Physics; }
  PreferenceStore* Prefs() { return m_Prefs.get(); }
  void SetPrefs(std::unique_ptr<PreferenceStore> prefs);
  // Hands the store back (flushed), e.g. to restart a game over the same store.
  std::unique_ptr<PreferenceStore> TakePrefs();

  // Stage hooks: the physics step defaults to the engine's world; the window adds input and render.
  void SetPhysicsStep(std::function<void(float)> step) { m_PhysicsStep = std::move(step); }
  void SetInputPump(std::function<void()> pump) { m_InputPump = std::move(pump); }
  void SetRender(std::function<void()> render) { m_Render = std::move(render); }

  // `hook` runs once when the engine shuts down, after the scene and before the services go
  // (what owns a thread that feeds the dispatcher stops it here). Hooks run in the order added.
  uint64_t AddShutdownHook(std::function<void()> hook);
  void RemoveShutdownHook(uint64_t key);

  // Runs one frame that took `realDelta` seconds.
  void Frame(double realDelta);
  // App focus changes: forwarded to components; the store is flushed when going to the background.
  void SetPaused(bool paused);
  uint64_t FrameCount() const { return m_Time.FrameCount(); }

 private:
  Time m_Time;
  Timers m_Timers;
  Routines m_Routines;
  Dispatcher m_Dispatcher;
  TweenManager m_Tweens;
  PhysicsWorld m_Physics;
  std::unique_ptr<PreferenceStore> m_Prefs;
  std::unique_ptr<Scene> m_Scene;  // destroyed first: component teardown may still use the services
  std::function<void(float)> m_PhysicsStep;
  std::function<void()> m_InputPump, m_Render;
  std::vector<std::pair<uint64_t, std::function<void()>>> m_ShutdownHooks;
  uint64_t m_NextShutdownKey = 1;
  double m_FixedAccumulator = 0;
};

}  // namespace engine
