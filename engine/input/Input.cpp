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

void Input::Update() {
  s_Keys.swap(s_KeyQueue);
  s_KeyQueue.clear();
  std::erase_if(s_Touches, [](const Touch& t) { return Lifted(t.Phase); });
  for (Touch& t : s_Touches) {
    t.Phase = TouchPhase::Stationary;
    t.DeltaPosition = {};
  }
  std::vector<RawEvent> events;
  events.swap(s_Deferred);
  events.insert(events.end(), s_Queue.begin(), s_Queue.end());
  s_Queue.clear();
  for (const RawEvent& e : events) apply(e, s_Deferred);
}

void Input::Reset() {
  s_Keys.clear();
  s_KeyQueue.clear();
  s_Touches.clear();
  s_Queue.clear();
  s_Deferred.clear();
  s_MousePosition = {};
}

}  // namespace engine
