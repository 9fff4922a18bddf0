// Identity and liveness of engine objects (scene nodes, components, assets).
// Rules:
//  - Every Object gets a unique instance id at construction (printable, never reused in a run).
//  - Every Object owns a slot in one generational table; an ObjectHandle is (slot, generation).
//  - MarkDestroyed() bumps the slot's generation at once, so every handle to the object reads
//    as empty from that moment even though the memory may live until the end of the frame.
//  - Ref<T> is the typed form of a handle: it never dangles; Get() returns nullptr once dead.
// Main thread only.
#pragma once
#include <cstdint>

namespace engine {

struct ObjectHandle {
  uint32_t index = 0;       // 0 = none
  uint32_t generation = 0;
  constexpr bool operator==(const ObjectHandle&) const = default;
  constexpr explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return m_InstanceId; }
  ObjectHandle Handle() const { return m_Handle; }
  // False from the moment the object is destroyed.
  bool IsAlive() const;

  // How many objects were ever created in this process (for benchmarks and diagnostics).
  static long long CreatedCount();

  // The live object behind a handle, or nullptr.
  static Object* Resolve(ObjectHandle h);
  static bool IsAlive(ObjectHandle h) { return Resolve(h) != nullptr; }

 protected:
  // Invalidates every handle to this object. Idempotent.
  void MarkDestroyed();

 private:
  int m_InstanceId;
  ObjectHandle m_Handle;
};

// True when `o` is present and alive (the "destroyed reads as missing" rule).
inline bool IsAlive(const Object* o) { return o != nullptr && o->IsAlive(); }

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : m_Handle(p ? static_cast<const Object*>(p)->Handle() : ObjectHandle{}) {}  // NOLINT

  T* Get() const { return static_cast<T*>(Object::Resolve(m_Handle)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectHandle Handle() const { return m_Handle; }
  void Reset() { m_Handle = {}; }

  bool operator==(const Ref& o) const { return m_Handle == o.m_Handle; }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  ObjectHandle m_Handle;
};

}  // namespace engine
