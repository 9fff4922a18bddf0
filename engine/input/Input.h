// Input: fingers on the screen, from the mouse, touch screens or scripted touches.
// Rules:
//  - Positions are screen pixels with (0, 0) at the bottom-left corner and y growing upwards,
//    the same space as Camera::WorldToScreenPoint. Deltas are the movement since the last frame.
//  - Raw events (Inject*) queue up and become visible at the next Update(), once per frame.
//  - A finger is Began in the frame it goes down and Ended or Canceled in the frame it lifts;
//    the frame after, it is gone. A finger that moved this frame is Moved, else Stationary.
//  - A finger that goes down and up within one frame is still seen Began for one frame: the
//    lift is held back to the next Update(), and so is every later event of that finger.
//  - Finger ids are small integers chosen by the caller (the window gives the mouse id 0 and
//    touch-screen fingers the lowest free ids).
//  - Held keys (GetKey) follow the same queue: a key held from the Update() after its down to
//    the Update() after its up; a key that goes down and up within one frame is held for one.
//    They are letters (lower case), digits and the arrow codes below, which are control
//    characters so they never clash with a letter or a digit.
// Main thread only.
#pragma once
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int FingerId = -1;
  TouchPhase Phase = TouchPhase::Canceled;
  Vec2 Position{};
  Vec2 DeltaPosition{};
};

class Input {
 public:
  static const std::vector<Touch>& Touches();
  static int TouchCount();
  // Out of range: a Canceled touch with finger id -1.
  static Touch GetTouch(int index);
  static Vec2 MousePosition();

  // Scripted and device events, applied at the next Update().
  static void InjectTouchDown(int fingerId, Vec2 position);
  static void InjectTouchMove(int fingerId, Vec2 position);
  static void InjectTouchUp(int fingerId, Vec2 position);
  static void InjectTouchCancel(int fingerId);
  static void InjectMouseMove(Vec2 position);
  // One tap: down now, up at the next frame.
  static void InjectTap(int fingerId, Vec2 position);

  // Keys pressed this frame, as lower-case ASCII characters (letters and digits; others are
  // dropped). Used by development shortcuts; the game itself is played by touch.
  static const std::vector<char>& KeysDown();
  static bool GetKeyDown(char key);
  static void InjectKey(char key);

  // Arrow keys as held-key characters.
  static constexpr char kKeyLeft = 1, kKeyRight = 2, kKeyUp = 3, kKeyDown = 4;
  // Keys held this frame; same characters as KeysDown plus the arrow codes.
  static bool GetKey(char key);
  static const std::vector<char>& KeysHeld();
  static void InjectKeyDown(char key);
  static void InjectKeyUp(char key);
  // Lets go of every held or pending key (the window lost focus and will not see the ups).
  static void InjectAllKeysUp();

  // Folds the queued events into this frame's touches (the window's event pump calls it).
  static void Update();
  // No fingers, nothing queued (tests, a new session).
  static void Reset();

 private:
  enum class EventKind { Down, Move, Up, Cancel };
  struct RawEvent {
    EventKind Kind;
    int FingerId;
    Vec2 Position;
  };
  static void apply(const RawEvent& e, std::vector<RawEvent>& deferred);

  static inline std::vector<Touch> s_Touches;
  static inline std::vector<RawEvent> s_Queue, s_Deferred;
  static inline Vec2 s_MousePosition{};
  static inline std::vector<char> s_Keys, s_KeyQueue;
  struct KeyEvent {
    char Key;
    bool Down;
  };
  static inline std::vector<char> s_Held;
  static inline std::vector<KeyEvent> s_HeldQueue, s_HeldDeferred;
};

}  // namespace engine
