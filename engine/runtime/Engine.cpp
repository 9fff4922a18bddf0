/*
 * Steps one game's services from a single per-frame call: the clock advances first, then scene
 * hooks, timers, routines and tweens run on its values, and destroyed objects are freed last.
 * Construction publishes the engine, its scene and its tweens as current. Teardown withdraws a
 * pointer only while it still refers to this engine's own object, so a newer engine keeps its
 * registration.
 */
#include "engine/runtime/Engine.h"

namespace engine {
namespace {
Engine* s_Current = nullptr;
constexpr size_t kTweenRoom = 256;
}  // namespace

Engine::Engine() : m_Scene(std::make_unique<Scene>()) {
  s_Current = this;
  Scene::SetCurrent(m_Scene.get());
  TweenManager::SetCurrent(&m_Tweens);
  // A game's tweens at once, with room to spare: the first burst of them in play allocates nothing.
  m_Tweens.Reserve(kTweenRoom);
  m_PhysicsStep = [this](float dt) { m_Physics.Step(dt); };
}

Engine::~Engine() {
  // Reset by hand so OnDestroy hooks run while the shutdown hooks can still be added or removed.
  m_Scene.reset();
  // A hook may add or remove hooks; each runs once.
  while (!m_ShutdownHooks.empty()) {
    // Moved out and erased before the call, since a hook that changes the vector would invalidate
    // a reference into it.
    auto hook = std::move(m_ShutdownHooks.front().second);
    m_ShutdownHooks.erase(m_ShutdownHooks.begin());
    if (hook) hook();
  }
  if (TweenManager::Current() == &m_Tweens) TweenManager::SetCurrent(nullptr);
  if (m_Prefs) {
    m_Prefs->Flush();
    if (PreferenceStore::Current() == m_Prefs.get()) PreferenceStore::SetCurrent(nullptr);
  }
  if (s_Current == this) s_Current = nullptr;
}

Engine* Engine::Current() { return s_Current; }

uint64_t Engine::AddShutdownHook(std::function<void()> hook) {
  const uint64_t key = m_NextShutdownKey++;
  m_ShutdownHooks.emplace_back(key, std::move(hook));
  return key;
}

void Engine::RemoveShutdownHook(uint64_t key) {
  std::erase_if(m_ShutdownHooks, [key](const auto& entry) { return entry.first == key; });
}

void Engine::SetPrefs(std::unique_ptr<PreferenceStore> prefs) {
  // Withdrawn before the assignment below frees the old store, or Current() would dangle.
  if (m_Prefs && PreferenceStore::Current() == m_Prefs.get()) PreferenceStore::SetCurrent(nullptr);
  m_Prefs = std::move(prefs);
  if (m_Prefs) PreferenceStore::SetCurrent(m_Prefs.get());
}

std::unique_ptr<PreferenceStore> Engine::TakePrefs() {
  // Components may still write while the scene tears down.
  m_Scene = std::make_unique<Scene>();
  // Must follow the assignment: the old scene's destructor clears the current pointer if it was
  // current.
  Scene::SetCurrent(m_Scene.get());
  if (m_Prefs) {
    m_Prefs->Flush();
    if (PreferenceStore::Current() == m_Prefs.get()) PreferenceStore::SetCurrent(nullptr);
  }
  return std::move(m_Prefs);
}

void Engine::Frame(double realDelta) {
  Scene& scene = *m_Scene;
  m_Time.BeginFrame(realDelta);
  scene.RunStarts();

  const float fixedDt = m_Time.FixedDeltaTime();
  m_FixedAccumulator += m_Time.DeltaTime();
  int steps = 0;
  // With a fixed step of 0.02 and an empty accumulator, a delta of 0.05 runs two steps and carries
  // 0.01 over.
  while (m_FixedAccumulator >= fixedDt && steps < kMaxFixedSteps) {
    m_Time.SetInFixedStep(true);
    scene.RunFixedUpdates();
    m_Tweens.Update(UpdateType::Fixed, fixedDt, fixedDt);
    if (m_PhysicsStep) m_PhysicsStep(fixedDt);
    m_Time.SetInFixedStep(false);
    m_FixedAccumulator -= fixedDt;
    ++steps;
  }
  if (steps == kMaxFixedSteps) m_FixedAccumulator = 0;  // a long stall does not snowball

  if (m_InputPump) m_InputPump();

  // Components woken by fixed steps or input start here; the update pass skips unstarted ones.
  scene.RunStarts();
  scene.RunUpdates();
  const double now = m_Time.TimeSinceStart(), unscaledNow = m_Time.UnscaledTime();
  m_Timers.Tick(now, unscaledNow, m_Time.FrameCount());
  m_Routines.Resume(now, unscaledNow, m_Time.FrameCount());
  m_Tweens.Update(UpdateType::Normal, m_Time.DeltaTime(), m_Time.UnscaledDeltaTime());
  m_Dispatcher.Run(unscaledNow);

  scene.RunLateUpdates();
  m_Tweens.Update(UpdateType::Late, m_Time.DeltaTime(), m_Time.UnscaledDeltaTime());

  if (m_Render) m_Render();

  if (m_Prefs) m_Prefs->EndFrame();
  scene.EndFrame();
}

void Engine::SetPaused(bool paused) {
  m_Scene->SendApplicationPause(paused);
  // Flushed after the components are told, so values they write on pause are included.
  if (paused && m_Prefs) m_Prefs->Flush();
}

}  // namespace engine
