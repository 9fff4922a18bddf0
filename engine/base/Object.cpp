/*
 * Maps handles to objects through one process-wide table. Construction takes a slot from the free
 * list, or grows the vector when that list is empty. Destruction clears the slot and pushes it
 * back, so the last one freed is reused first.
 */
#include "engine/base/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};

// Slot 0 is reserved so that a zero handle means "none".
struct SlotTable {
  std::vector<Slot> slots{Slot{}};
  uint32_t freeHead = 0;
  int nextInstanceId = 1;

  ObjectHandle Acquire(Object* o) {
    uint32_t idx;
    if (freeHead != 0) {
      idx = freeHead;
      freeHead = slots[idx].nextFree;
    } else {
      idx = static_cast<uint32_t>(slots.size());
      slots.push_back(Slot{});
    }
    slots[idx].object = o;
    return {idx, slots[idx].generation};
  }
  void Invalidate(ObjectHandle h) {
    if (h.index == 0 || h.index >= slots.size()) return;
    Slot& s = slots[h.index];
    if (s.generation != h.generation) return;
    s.object = nullptr;
    // With slot 1 at generation 1, handle {1, 1} stops matching here and the next Acquire returns
    // {1, 2}.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    s.nextFree = freeHead;
    freeHead = h.index;
  }
};

SlotTable& Table() {
  // Built on first use, so objects constructed during static initialization find it ready.
  static SlotTable t;
  return t;
}

}  // namespace

Object::Object() : m_InstanceId(Table().nextInstanceId++), m_Handle(Table().Acquire(this)) {}

Object::~Object() { MarkDestroyed(); }

void Object::MarkDestroyed() {
  // Tests only the index, so a repeated call gets past this line; Invalidate then ignores it,
  // since generation 0 matches no slot and nothing is freed twice.
  if (!m_Handle) return;
  Table().Invalidate(m_Handle);
  m_Handle.generation = 0;  // keep index for debugging; generation 0 never matches a live slot
}

long long Object::CreatedCount() { return Table().nextInstanceId - 1; }

bool Object::IsAlive() const { return m_Handle.generation != 0; }

Object* Object::Resolve(ObjectHandle h) {
  if (h.index == 0) return nullptr;
  SlotTable& t = Table();
  if (h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace engine
