// The autoplay agent: a fair player. Each frame it looks at what the screen shows (the
// billboard's picture, the tiles' pictures and where everyone stands) and answers with touches
// through the same input a person uses: it runs to the nearest tile showing the target once
// the billboard reveals it and waits there, and while no target is shown it charges the bot
// nearest the water to knock it off. On the level-complete screen it taps its buttons: in about
// half the wins (a seeded draw per win) the video claim when a video is available, else "No
// Thanks"; at a full skin fill the skin for a video when one is available, else "Lose Skin".
#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/Random.h"
#include "engine/scene/Component.h"

namespace tilefall {

class AutoplayAgent : public engine::Component {
 public:
  static constexpr int kFingerId = 5;  // a finger the mouse and touch screens never use
  float ArriveRadius = 0.35f;         // on the tile: stop running
  float EdgeMargin = 0.6f;            // never aim closer than this to the grid's rim

  void Start() override;
  void OnDisable() override;
  void Update() override;

  // What it decided in the last frame, for tests.
  bool IsPressing() const { return m_Pressing; }
  engine::Vec3 Aim() const { return m_Aim; }

 private:
  void press(engine::Vec3 direction);
  void release();
  // Plays the level-complete screen while it is up; false when it is not.
  bool playLevelCompleted();

  bool m_Pressing = false;
  int m_IdlePress = 0;  // frames pressed without the player running
  engine::Vec2 m_Base{};
  engine::Vec3 m_Aim{};

  // The level-complete screen: one draw per showing, and the taps made on it.
  engine::Random m_Random;
  bool m_OnScreen = false;
  bool m_WantsVideo = false;
  bool m_TriedVideo = false;
  double m_LastTap = -1e9;
  double m_ShownAt = -1;
  float m_VideoAfter = 0;  // real seconds into the showing before a wanted video is asked for
};

}  // namespace tilefall
