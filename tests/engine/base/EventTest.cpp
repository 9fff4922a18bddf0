#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Object.h"

using engine::Event;

namespace {

struct Listener : engine::Object {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void OnPing(int v) { log->push_back(name + ":" + std::to_string(v)); }
  void OnOther(int v) { log->push_back(name + "-other:" + std::to_string(v)); }
};

TEST(Event, HandlersRunInSubscriptionOrderAndMemberPairsRemoveThemselves) {
  std::vector<std::string> log;
  Listener a, b;
  a.log = b.log = &log;
  a.name = "a";
  b.name = "b";
  Event<int> e;
  e.Raise(0);  // no handler: nothing happens
  e.Add(&b, &Listener::OnPing);
  e.Add(&a, &Listener::OnPing);
  e.Add(&a, &Listener::OnOther);
  auto token = e.Add([&](int v) { log.push_back("lambda:" + std::to_string(v)); });
  e.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1", "a-other:1", "lambda:1"}));
  log.clear();
  e.Remove(&a, &Listener::OnPing);  // only that pair
  e.Remove(token);
  e.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a-other:2"}));
}

// An owner going away drops all it subscribed, whatever the order; a left-over handler would call
// into a freed object (the ads adapter subscribes one owner to several callbacks at once).
TEST(Event, RemoveAllDropsEveryHandlerOfItsOwnerAndNoOther) {
  std::vector<std::string> log;
  Listener a, b;
  a.log = b.log = &log;
  a.name = "a";
  b.name = "b";
  Event<int> e;
  e.Add(&a, &Listener::OnPing);
  e.Add(&b, &Listener::OnPing);
  e.Add(&a, &Listener::OnOther);
  e.Add(&a, &Listener::OnPing);
  e.RemoveAll(&a);
  e.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b:1"}));
  e.RemoveAll(&a);  // nothing left of it: a no-op
  e.RemoveAll(&b);
  log.clear();
  e.Raise(2);
  EXPECT_TRUE(log.empty());
}

TEST(Event, ChangesDuringARaiseApplyFromTheNextRaise) {
  Event<> e;
  std::vector<int> calls;
  engine::EventToken second = 0;
  e.Add([&] {
    calls.push_back(1);
    e.Remove(second);                           // still runs in this raise
    e.Add([&] { calls.push_back(3); });         // first runs in the next raise
  });
  second = e.Add([&] { calls.push_back(2); });
  e.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  e.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(Event, ClearingDuringARaiseLetsTheRaiseFinishAndEmptiesTheNext) {
  Event<> e;
  std::vector<int> calls;
  e.Add([&] {
    calls.push_back(1);
    e.Clear();
    e.Add([&] { calls.push_back(3); });
  });
  e.Add([&] { calls.push_back(2); });
  e.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  e.Raise();
  EXPECT_EQ(calls, (std::vector<int>{3}));
  e.Clear();  // outside a raise: the same list, emptied
  EXPECT_EQ(e.Count(), 0u);
  e.Add([&] { calls.push_back(4); });
  calls.clear();
  e.Raise();
  EXPECT_EQ(calls, (std::vector<int>{4}));
}

// A raise from inside a handler of the same event sees the list as it is at that moment; the
// outer raise keeps the list it began with, however the inner one or the handlers change it.
TEST(Event, ARaiseInsideAHandlerSeesTheListAsItBeganAndTheOuterKeepsItsOwn) {
  Event<> e;
  std::vector<std::string> calls;
  bool nested = false;
  engine::EventToken second = 0;
  e.Add([&] {
    calls.push_back("1");
    if (nested) return;
    nested = true;
    e.Add([&] { calls.push_back("x"); });
    e.Raise();  // 1 (not again), 2, x
    e.Remove(second);
    e.Raise();  // 1, x
  });
  second = e.Add([&] { calls.push_back("2"); });
  e.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"1", "1", "2", "x", "1", "x", "2"}));
  calls.clear();
  e.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"1", "x"}));
}

// Lists an event lets go of during a raise are reused by other events: none may carry a handler
// (or keep one's captures alive) into its next owner.
TEST(Event, ListsLetGoDuringARaiseCarryNothingIntoTheirNextEvent) {
  struct Tag {};  // a signature of its own: its kept lists come from this test alone
  using E = Event<Tag>;
  struct Case {
    const char* name;
    void (*change)(E& e);  // run by the raised event's first handler
  };
  const Case cases[] = {
      {"cleared", [](E& e) { e.Clear(); }},
      {"a handler added", [](E& e) { e.Add([](Tag) {}); }},
      {"a handler removed", [](E& e) { e.RemoveAll(nullptr); }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    auto first = std::make_unique<E>();
    E& e = *first;
    e.Add([&, c](Tag) {
      calls.push_back("first");
      c.change(e);
    });
    e.Add([&, held](Tag) { calls.push_back("held"); });
    held.reset();
    e.Raise(Tag{});
    first.reset();  // the event and its present list are gone; a let-go list is kept for reuse
    EXPECT_TRUE(watch.expired()) << c.name << ": a let-go list keeps no capture alive";
    for (int round = 0; round < 3; ++round) {
      E other;
      other.Add([&](Tag) { calls.push_back("other"); });
      other.Raise(Tag{});
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "held", "other", "other", "other"})) << c.name;
  }
}

TEST(Event, DestroyedObjectNeverReceivesACall) {
  std::vector<std::string> log;
  Event<int> e;
  auto* doomed = new Listener;
  doomed->log = &log;
  doomed->name = "doomed";
  e.Add(doomed, &Listener::OnPing);
  e.Add([&](int) { delete doomed; });  // dies while the raise still lists it later
  e.Add(doomed, &Listener::OnOther);
  e.Raise(7);
  EXPECT_EQ(log, (std::vector<std::string>{"doomed:7"}));
}

// Copies between events, with the cases where sharing one list or a copied owner could go wrong.
TEST(Event, AssignFromAndAppendFromCopyHandlersWithTheirOwners) {
  struct World {
    std::vector<std::string> log;
    Event<int> source, target;
    Listener* a = new Listener;
    Listener* b = new Listener;
    engine::EventToken sourceToken = 0;
    World() {
      a->log = b->log = &log;
      a->name = "a";
      b->name = "b";
      source.Add(a, &Listener::OnPing);
      sourceToken = source.Add([this](int v) { log.push_back("s:" + std::to_string(v)); });
      target.Add(b, &Listener::OnPing);
    }
    ~World() {
      delete a;
      delete b;
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
  };
  struct Case {
    const char* name;
    void (*act)(World&);
    std::vector<std::string> target, source;  // what each event's raise reaches afterwards
  };
  const Case cases[] = {
      {"assign replaces", [](World& w) { w.target.AssignFrom(w.source); }, {"a:1", "s:1"}, {"a:1", "s:1"}},
      {"append goes after", [](World& w) { w.target.AppendFrom(w.source); }, {"b:1", "a:1", "s:1"}, {"a:1", "s:1"}},
      {"assign from an empty event empties",
       [](World& w) {
         Event<int> empty;
         w.target.AssignFrom(empty);
       },
       {},
       {"a:1", "s:1"}},
      {"an owner destroyed before the copy",
       [](World& w) {
         delete w.a;
         w.a = nullptr;
         w.target.AppendFrom(w.source);
       },
       {"b:1", "s:1"},
       {"s:1"}},
      {"an owner destroyed after an assign",
       [](World& w) {
         w.target.AssignFrom(w.source);
         delete w.a;
         w.a = nullptr;
       },
       {"s:1"},
       {"s:1"}},
      {"an owner destroyed after an append",
       [](World& w) {
         w.target.AppendFrom(w.source);
         delete w.a;
         w.a = nullptr;
       },
       {"b:1", "s:1"},
       {"s:1"}},
      {"changes to the copy stay in the copy",
       [](World& w) {
         w.target.AssignFrom(w.source);
         w.target.Add(w.b, &Listener::OnOther);
         w.target.Remove(w.a, &Listener::OnPing);
       },
       {"s:1", "b-other:1"},
       {"a:1", "s:1"}},
      {"changes to the original stay in the original",
       [](World& w) {
         w.target.AssignFrom(w.source);
         w.source.Clear();
       },
       {"a:1", "s:1"},
       {}},
      {"a copied lambda is removed by its token",
       [](World& w) {
         w.target.AppendFrom(w.source);
         w.target.Remove(w.sourceToken);
       },
       {"b:1", "a:1"},
       {"a:1", "s:1"}},
      {"the copy's own tokens never name a copied handler",
       [](World& w) {
         w.target.AssignFrom(w.source);
         for (int i = 0; i < 3; ++i) w.target.Remove(w.target.Add([](int) {}));
       },
       {"a:1", "s:1"},
       {"a:1", "s:1"}},
      {"appending itself doubles", [](World& w) { w.source.AppendFrom(w.source); }, {"b:1"},
       {"a:1", "s:1", "a:1", "s:1"}},
      {"assigning itself keeps", [](World& w) { w.source.AssignFrom(w.source); }, {"b:1"}, {"a:1", "s:1"}},
  };
  for (const Case& c : cases) {
    World w;
    c.act(w);
    w.target.Raise(1);
    EXPECT_EQ(w.log, c.target) << c.name;
    w.log.clear();
    w.source.Raise(1);
    EXPECT_EQ(w.log, c.source) << c.name;
  }
}

TEST(Ref, ReadsEmptyOnceDestroyedAndNeverAliasesAReusedSlot) {
  auto* first = new Listener;
  engine::Ref<Listener> ref(first);
  EXPECT_EQ(ref.Get(), first);
  delete first;
  EXPECT_FALSE(ref);
  auto* second = new Listener;  // likely takes the freed slot
  EXPECT_FALSE(ref) << "a new object in the same slot is not the old one";
  EXPECT_NE(second->GetInstanceID(), 0);
  delete second;
}

}  // namespace
