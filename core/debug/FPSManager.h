// Frame-rate monitor: frames per second over short windows of game time, and their mean over the
// level being played, for the analytics reports and the development counter.
// Rules:
//  - A frame whose game time did not advance (paused, or a repeated time) is ignored entirely.
//  - A window closes once its summed time exceeds 1 / m_UpdatesPerSecond; its value is the
//    frames counted over that time, rounded half to even.
//  - The level mean starts over at every level start and takes only windows closed while playing.
#pragma once
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

class FPSManager : public engine::Component {
 public:
  static inline int FPSAverageLastUpdate = 0;
  static inline int FPSTicksLastUpdate = 0;
  static inline int FPSAveragePreviousLevel = 0;
  static inline int FPSTickPreviousLevel = 0;

  float m_UpdatesPerSecond = 5;
  float m_LastTime = 0;
  float m_DeltaTime = 0;
  float m_DeltaTimeSum = 0;
  float m_FPSSumPreviousLevel = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void onLevelStarted();
};

// The development counter overlay: its button shows or hides the counter, and both show only
// while the debug section asks for the counter.
class FPSCounterVisualizer : public engine::Component {
 public:
  engine::Ref<engine::SceneNode> ToggleButton;  // holds an engine::Button
  engine::Ref<engine::SceneNode> FPSObject;

  void Start() override;
  void Update() override;

 private:
  void toggle();
};
