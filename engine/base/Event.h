// Multicast event.
// Rules:
//  - Handlers run in the order they were added; raising with no handler does nothing.
//  - Add/Remove during a raise is safe: the running raise sees the list as it was when it began.
//  - A member handler whose object is an engine::Object that has been destroyed is never called.
//  - (object, member function) pairs are removed by the same pair; lambdas by the returned token.
//    Tokens are unique across all events, so a handler copied into another event (AssignFrom,
//    AppendFrom) is removed from it by the same pair or token.
//  - AssignFrom / AppendFrom copy another event's handlers (replacing or after this one's), with
//    their owners: a copied handler of an object destroyed since is never called either.
// Main thread only: subscriptions included, so the lists need no lock.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

using EventToken = uint64_t;

namespace detail {
// One sequence for every event (main thread only, as events are).
inline EventToken NextEventToken() {
  static EventToken next = 0;
  return ++next;
}
}  // namespace detail

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  template <class T>
  void Add(T* obj, void (T::*method)(Args...)) {
    Entry e;
    // A plain function pointer and the stored member pointer: no allocation per subscription.
    e.thunk = [](const void* o, const MethodKey& key, Args... a) {
      void (T::*m)(Args...);
      std::memcpy(&m, key.data(), sizeof(m));
      (const_cast<T*>(static_cast<const T*>(o))->*m)(std::forward<Args>(a)...);
    };
    e.owner = obj;
    e.key = KeyOf(method);
    if constexpr (std::is_base_of_v<Object, T>) e.liveness = static_cast<const Object*>(obj)->Handle();
    Push(std::move(e));
  }
  template <class T>
  void Remove(T* obj, void (T::*method)(Args...)) {
    auto key = KeyOf(method);
    EraseIf([&](const Entry& e) { return e.owner == obj && e.key == key; });
  }

  EventToken Add(Handler fn) {
    Entry e;
    e.fn = std::move(fn);
    e.token = detail::NextEventToken();
    EventToken t = e.token;
    Push(std::move(e));
    return t;
  }
  void Remove(EventToken token) {
    if (token != 0) EraseIf([&](const Entry& e) { return e.token == token; });
  }
  // Drops every handler that belongs to `owner`.
  void RemoveAll(const void* owner) {
    if (!m_Entries || std::none_of(m_Entries->begin(), m_Entries->end(), [&](const Entry& e) { return e.owner == owner; }))
      return;
    std::vector<Entry>& list = Writable();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.owner == owner; }), list.end());
  }
  // Keeps the list's storage for the next handlers unless a raise in progress holds it (that
  // raise hands the list back to the spares when it ends).
  void Clear() {
    if (m_Entries && m_Entries.use_count() == 1) m_Entries->clear();
    else m_Entries.reset();
  }

  // This event's handlers become `other`'s. The two share one list until either changes.
  void AssignFrom(const Event& other) {
    if (&other == this) return;
    if (other.m_Entries && !other.m_Entries->empty()) m_Entries = other.m_Entries;
    else Clear();
  }
  // `other`'s handlers run after this event's own, in their order (an event may append itself).
  // Handlers whose owner has been destroyed are left behind.
  void AppendFrom(const Event& other) {
    std::shared_ptr<const std::vector<Entry>> source = other.m_Entries;  // held: appending to itself copies first
    if (!source || source->empty()) return;
    std::vector<Entry>& list = Writable();
    list.reserve(list.size() + source->size());
    for (const Entry& e : *source)
      if (e.liveness.index == 0 || Object::IsAlive(e.liveness)) list.push_back(e);
  }

  size_t Count() const { return m_Entries ? m_Entries->size() : 0; }

  void Raise(Args... args) const {
    std::shared_ptr<std::vector<Entry>> snapshot = m_Entries;  // the list as it is now; held, so edits copy
    if (!snapshot) return;
    for (const Entry& e : *snapshot) {
      if (e.liveness.index != 0 && !Object::IsAlive(e.liveness)) continue;
      if (e.thunk)
        e.thunk(e.owner, e.key, args...);
      else
        e.fn(args...);
    }
    // Nothing of `this` is read past the handlers: one of them may have destroyed the event.
    // A list the event let go of while it ran is kept for the next copy of any event like it.
    if (snapshot.use_count() == 1) Recycle(std::move(snapshot));
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  using MethodKey = std::array<unsigned char, 16>;
  struct Entry {
    Handler fn;
    void (*thunk)(const void*, const std::array<unsigned char, 16>&, Args...) = nullptr;
    const void* owner = nullptr;
    MethodKey key{};
    EventToken token = 0;
    ObjectHandle liveness;
  };

  template <class M>
  static MethodKey KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey), "member pointer too large");
    MethodKey k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }
  using List = std::shared_ptr<std::vector<Entry>>;
  // Lists let go of during a raise, emptied, with their storage: changing an event while it is
  // raised (a handler that subscribes or unsubscribes) reuses one instead of allocating once warm.
  // Shared by the events of one signature; never freed, so a raise during shutdown stays safe.
  static std::vector<List>& Spares() {
    static auto* spares = new std::vector<List>();
    return *spares;
  }
  static constexpr size_t kMaxSpares = 16;
  static void Recycle(List list) {
    list->clear();  // handlers' captures die here, as they would with the list
    std::vector<List>& spares = Spares();
    if (spares.size() < kMaxSpares) spares.push_back(std::move(list));
  }
  static List FreshList(size_t capacity) {
    std::vector<List>& spares = Spares();
    List list;
    if (!spares.empty()) {
      list = std::move(spares.back());
      spares.pop_back();
    } else {
      list = std::make_shared<std::vector<Entry>>();
    }
    if (list->capacity() < capacity) list->reserve(capacity);
    return list;
  }
  // Copy on write: a raise in progress holds the old list, so only then is a copy made (into a
  // spare list); otherwise the list changes in place and keeps its capacity.
  std::vector<Entry>& Writable() {
    if (!m_Entries) {
      m_Entries = FreshList(1);
    } else if (m_Entries.use_count() > 1) {
      List copy = FreshList(m_Entries->size() + 1);  // room for the handler that is likely being added
      copy->assign(m_Entries->begin(), m_Entries->end());
      m_Entries = std::move(copy);
    }
    return *m_Entries;
  }
  void Push(Entry e) { Writable().push_back(std::move(e)); }
  template <class Pred>
  void EraseIf(Pred pred) {
    if (!m_Entries) return;
    // Remove only the first match, as removing one delegate does.
    auto it = std::find_if(m_Entries->begin(), m_Entries->end(), pred);
    if (it == m_Entries->end()) return;
    const auto index = it - m_Entries->begin();
    std::vector<Entry>& list = Writable();
    list.erase(list.begin() + index);
  }

  List m_Entries;
};

// Calls an optional callback when it is set.
template <class F, class... A>
void InvokeSafe(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

}  // namespace engine
