#include "engine/input/Input.h"

#include <algorithm>

namespace engine {
namespace {

Touch* FindTouch(std::vector<Touch>& touches, int fingerId) {
  for (Touch& t : touches)
    if (t.FingerId == fingerId) return &t;
  return nullptr;
}

bool Lifted(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// Letters fold to lower case; anything but letters, digits and the arrow codes is 0 (dropped).
char HeldKeyCode(char key) {
  if (key >= 'A' && key <= 'Z') return static_cast<char>(key - 'A' + 'a');
  if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9')) return key;
  if (key >= Input::kKeyLeft && key <= Input::kKeyDown) return key;
  return 0;
}

bool Contains(const std::vector<char>& keys, char key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

}  // namespace

const std::vector<Touch>& Input::Touches() { return s_Touches; }
int Input::TouchCount() { return static_cast<int>(s_Touches.size()); }

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= TouchCount()) return {};
  return s_Touches[static_cast<size_t>(index)];
}

Vec2 Input::MousePosition() { return s_MousePosition; }

void Input::InjectTouchDown(int fingerId, Vec2 position) { s_Queue.push_back({EventKind::Down, fingerId, position}); }
void Input::InjectTouchMove(int fingerId, Vec2 position) { s_Queue.push_back({EventKind::Move, fingerId, position}); }
void Input::InjectTouchUp(int fingerId, Vec2 position) { s_Queue.push_back({EventKind::Up, fingerId, position}); }
void Input::InjectTouchCancel(int fingerId) { s_Queue.push_back({EventKind::Cancel, fingerId, {}}); }
void Input::InjectMouseMove(Vec2 position) { s_MousePosition = position; }

void Input::InjectTap(int fingerId, Vec2 position) {
  InjectTouchDown(fingerId, position);
  InjectTouchUp(fingerId, position);
}

void Input::apply(const RawEvent& e, std::vector<RawEvent>& deferred) {
  // Once one event of a finger waits, its later events wait too so their order holds.
  for (const RawEvent& d : deferred)
    if (d.FingerId == e.FingerId) {
      deferred.push_back(e);
      return;
    }
  Touch* t = FindTouch(s_Touches, e.FingerId);
  switch (e.Kind) {
    case EventKind::Down:
      if (t && Lifted(t->Phase)) {
        deferred.push_back(e);  // lifted this frame: it may go down again next frame
      } else if (t) {
        // A second down without an up (a lost event): read it as a move.
        t->DeltaPosition = t->DeltaPosition + (e.Position - t->Position);
        t->Position = e.Position;
        if (t->Phase != TouchPhase::Began) t->Phase = TouchPhase::Moved;
      } else {
        s_Touches.push_back({e.FingerId, TouchPhase::Began, e.Position, {}});
      }
      break;
    case EventKind::Move:
      if (!t || Lifted(t->Phase)) break;  // moves of unknown fingers mean nothing
      t->DeltaPosition = t->DeltaPosition + (e.Position - t->Position);
      t->Position = e.Position;
      if (t->Phase != TouchPhase::Began) t->Phase = TouchPhase::Moved;
      break;
    case EventKind::Up:
    case EventKind::Cancel:
      if (!t || Lifted(t->Phase)) break;
      if (t->Phase == TouchPhase::Began) {
        deferred.push_back(e);
        break;
      }
      if (e.Kind == EventKind::Up) {
        t->DeltaPosition = t->DeltaPosition + (e.Position - t->Position);
        t->Position = e.Position;
        t->Phase = TouchPhase::Ended;
      } else {
        t->Phase = TouchPhase::Canceled;
      }
      break;
  }
}

const std::vector<char>& Input::KeysDown() { return s_Keys; }

bool Input::GetKeyDown(char key) {
  for (char k : s_Keys)
    if (k == key) return true;
  return false;
}

void Input::InjectKey(char key) {
  if (key >= 'A' && key <= 'Z') key = static_cast<char>(key - 'A' + 'a');
  if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9')) s_KeyQueue.push_back(key);
}

bool Input::GetKey(char key) {
  const char code = HeldKeyCode(key);
  return code != 0 && Contains(s_Held, code);
}

const std::vector<char>& Input::KeysHeld() { return s_Held; }

void Input::InjectKeyDown(char key) {
  if (char code = HeldKeyCode(key)) s_HeldQueue.push_back({code, true});
}

void Input::InjectKeyUp(char key) {
  if (char code = HeldKeyCode(key)) s_HeldQueue.push_back({code, false});
}

void Input::InjectAllKeysUp() {
  std::vector<char> keys = s_Held;
  for (const KeyEvent& e : s_HeldDeferred) keys.push_back(e.Key);
  for (const KeyEvent& e : s_HeldQueue) keys.push_back(e.Key);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  for (char k : keys) s_HeldQueue.push_back({k, false});
}

void Input::Update() {
  s_Keys.swap(s_KeyQueue);
  s_KeyQueue.clear();
  {
    std::vector<KeyEvent> events;
    events.swap(s_HeldDeferred);
    events.insert(events.end(), s_HeldQueue.begin(), s_HeldQueue.end());
    s_HeldQueue.clear();
    std::vector<char> pressedNow, releasedNow, waiting;
    for (const KeyEvent& e : events) {
      // A change that would undo one made in this frame waits a frame, and so does all that
      // follows it, so every press and every release is seen.
      if (Contains(waiting, e.Key) || (e.Down ? Contains(releasedNow, e.Key) : Contains(pressedNow, e.Key))) {
        waiting.push_back(e.Key);
        s_HeldDeferred.push_back(e);
      } else if (e.Down) {
        if (!Contains(s_Held, e.Key)) {
          s_Held.push_back(e.Key);
          pressedNow.push_back(e.Key);
        }
      } else if (Contains(s_Held, e.Key)) {
        std::erase(s_Held, e.Key);
        releasedNow.push_back(e.Key);
      }
    }
  }
  std::erase_if(s_Touches, [](const Touch& t) { return Lifted(t.Phase); });
  for (Touch& t : s_Touches) {
    t.Phase = TouchPhase::Stationary;
    t.DeltaPosition = {};
  }
  // The frame's events in a kept buffer (swapped out while they run, so apply() may defer
  // into s_Deferred): scripted and device input allocates nothing once warm.
  static std::vector<RawEvent> s_Events;
  std::vector<RawEvent> events;
  events.swap(s_Events);
  events.clear();
  events.insert(events.end(), s_Deferred.begin(), s_Deferred.end());
  s_Deferred.clear();
  events.insert(events.end(), s_Queue.begin(), s_Queue.end());
  s_Queue.clear();
  for (const RawEvent& e : events) apply(e, s_Deferred);
  events.swap(s_Events);
}

void Input::Reset() {
  s_Keys.clear();
  s_Held.clear();
  s_HeldQueue.clear();
  s_HeldDeferred.clear();
  s_KeyQueue.clear();
  s_Touches.clear();
  s_Queue.clear();
  s_Deferred.clear();
  s_MousePosition = {};
}

}  // namespace engine
