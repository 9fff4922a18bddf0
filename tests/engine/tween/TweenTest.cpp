/*
 * Drives a tween manager by hand and checks what its tweens write to plain local variables and
 * which callbacks they fire. Time passes when a test calls Frames or Update, in quarter-second
 * steps unless it gives another, so expected values follow from elapsed time over duration.
 * Callbacks append names to the fixture's log, which is compared whole to pin down order as well
 * as count. Tests that loop over a case table keep one manager for all passes, so a pass has to
 * end with no live tween that could write to its dead locals or log into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/tween/Tween.h"

using namespace engine;
using tween_test::Probe;

namespace {

class TweenTest : public tween_test::TweenFixture {};

// ---------------------------------------------------------------- timing of start and completion

TEST_F(TweenTest, ZeroDurationCompletesInTheNextUpdateOfItsOwnTypeOnly) {
  const UpdateType types[] = {UpdateType::Normal, UpdateType::Late, UpdateType::Fixed};
  for (UpdateType type : types) {
    SCOPED_TRACE(static_cast<int>(type));
    float v = 0;
    bool done = false;
    m.To(&v, 1, 0).SetUpdate(type).OnComplete([&] { done = true; });
    EXPECT_FALSE(done) << "never inside the creating call";
    // Both foreign update types run first. If the manager ignored the type, the tween would finish
    // here and the two checks after this loop would fail.
    for (UpdateType other : types)
      if (other != type) m.Update(other, kDt, kDt);
    EXPECT_FALSE(done);
    EXPECT_EQ(v, 0);
    m.Update(type, kDt, kDt);
    EXPECT_TRUE(done);
    EXPECT_EQ(v, 1);
  }
}

TEST_F(TweenTest, TweenCreatedDuringAnUpdateWaitsForTheNextOne) {
  bool inner = false;
  // The outer call runs in frame 1 and creates the inner one while that update is still under way.
  // If new tweens joined the running pass, a zero-delay call that creates itself again would keep
  // the update from ending.
  m.DelayedCall(0, [&] { m.DelayedCall(0, [&] { inner = true; }); });
  Frames(1);
  EXPECT_FALSE(inner);
  Frames(1);
  EXPECT_TRUE(inner);
}

TEST_F(TweenTest, OnStartFiresWhenTheDelayIsOverAndCapturesTheStartThen) {
  float v = 0;
  // The 0.5 s delay is two frames, and it ends exactly on the second, so the start is captured
  // there with no time run yet. Two more frames are half the duration: 4 + (10 - 4) * 0.5 = 7.
  m.To(&v, 10, 1).SetDelay(0.5f).SetEase(Ease::Linear).OnStart(Log("start"));
  Frames(1);
  EXPECT_TRUE(log.empty());
  v = 4;  // moved by someone else during the delay
  Frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  EXPECT_EQ(v, 4) << "starts where the value is when the delay ends";
  Frames(2);
  EXPECT_FLOAT_EQ(v, 7);
}

TEST_F(TweenTest, SecondTweenStartsWhereTheFirstLeftTheValue) {
  float v = 0;
  // Both tweens write v. The first reaches 10 in frame 4, the same frame in which the second's 1 s
  // delay ends, so the second must read its start after the first has written. Two frames later it
  // is halfway from 10 back to 0, hence 5.
  m.To(&v, 10, 1).SetEase(Ease::Linear);
  m.To(&v, 0, 1).SetDelay(1).SetEase(Ease::Linear);
  Frames(4);
  EXPECT_EQ(v, 10);
  Frames(2);
  EXPECT_FLOAT_EQ(v, 5);
}

TEST_F(TweenTest, EqualEndTimesFinishInCreationOrderAndTheLastWriterWins) {
  // Each delay plus its duration makes 1 s, so all four end in frame 4 although they start in
  // different frames.
  struct Spec {
    float delay, duration;
  } specs[] = {{0, 1}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.25f}};
  float v = 0;
  // The index is the log name and, plus one, the target value. The tween created last aims at 4,
  // so v ends at 4 only if it also writes last.
  for (int i = 0; i < 4; ++i)
    m.To(&v, static_cast<float>(i + 1), specs[i].duration).SetDelay(specs[i].delay).OnComplete(Log(std::to_string(i)));
  m.DelayedCall(1, Log("call"));
  Frames(3);
  EXPECT_TRUE(log.empty());
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2", "3", "call"}));
  EXPECT_EQ(v, 4);
}

TEST_F(TweenTest, TimeBaseFollowsTheUpdateSetting) {
  float value = 0;
  // Each row builds its tween around the completion callback it is given, so one loop can drive
  // value tweens and delayed calls alike. SetUpdate(true) picks unscaled time here, while an
  // UpdateType passed to SetUpdate picks the update the tween runs in.
  struct Case {
    const char* name;
    std::function<TweenHandle(std::function<void()>)> make;
    bool runsOnUnscaledTime;
  } cases[] = {
      {"value tween: scaled", [&](auto fn) { return m.To(&value, 1, 0.5f).OnComplete(fn); }, false},
      {"value tween: unscaled", [&](auto fn) { return m.To(&value, 1, 0.5f).SetUpdate(true).OnComplete(fn); }, true},
      {"delayed call: unscaled by default", [&](auto fn) { return m.DelayedCall(0.5f, fn); }, true},
      {"delayed call: scaled on request", [&](auto fn) { return m.DelayedCall(0.5f, fn, false); }, false},
  };
  for (const Case& c : cases) {
    bool done = false;
    c.make([&] { done = true; });
    // The second argument is scaled time, the third unscaled. Two steps add up to 0 s scaled and
    // 0.5 s unscaled, which is exactly the duration, so only tweens on unscaled time finish.
    m.Update(UpdateType::Normal, 0.0f, 0.25f);  // game paused: scaled time stands still
    m.Update(UpdateType::Normal, 0.0f, 0.25f);
    EXPECT_EQ(done, c.runsOnUnscaledTime) << c.name;
    // The scaled tweens are still alive here and their callbacks refer to this pass's `done`, so
    // they must not live to complete in a later pass.
    m.KillAll();
  }
}

// ---------------------------------------------------------------- callbacks

TEST_F(TweenTest, OnKillFiresExactlyOnceAfterOnCompleteOrOnAnEarlyKill) {
  struct Case {
    const char* name;
    // Applied after one frame, at 0.25 s of the 1 s run, so start has already fired in every row
    // and complete has not.
    std::function<void(TweenManager&, TweenHandle&)> act;
    // Kill is last in each row because completing a tween also ends it. A second Kill or Complete
    // on the dead handle adds nothing.
    std::vector<std::string> expect;
  } cases[] = {
      {"runs to the end", [](TweenManager&, TweenHandle&) {}, {"start", "complete", "kill"}},
      {"killed early", [](TweenManager&, TweenHandle& h) { h.Kill(); }, {"start", "kill"}},
      {"killed twice", [](TweenManager&, TweenHandle& h) { h.Kill(); h.Kill(); }, {"start", "kill"}},
      {"kill completing", [](TweenManager&, TweenHandle& h) { h.Kill(true); }, {"start", "complete", "kill"}},
      {"completed twice", [](TweenManager&, TweenHandle& h) { h.Complete(); h.Complete(); }, {"start", "complete", "kill"}},
      {"kill all", [](TweenManager& tm, TweenHandle&) { tm.KillAll(); }, {"start", "kill"}},
      {"complete all", [](TweenManager& tm, TweenHandle&) { tm.KillAll(true); }, {"start", "complete", "kill"}},
  };
  for (const Case& c : cases) {
    log.clear();
    float v = 0;
    int updates = 0;
    TweenHandle h = m.To(&v, 1, 1).OnStart(Log("start")).OnComplete(Log("complete")).OnKill(Log("kill"));
    // Updates are counted and not logged, since their number differs between the rows and would
    // spoil the exact log comparison.
    h.OnUpdate([&] { ++updates; });
    Frames(1);
    c.act(m, h);
    // Eight frames are 2 s, twice the duration. The untouched tween can finish, and one that
    // wrongly survived its kill would log more.
    Frames(8);
    EXPECT_EQ(log, c.expect) << c.name;
    EXPECT_GT(updates, 0) << c.name;
    EXPECT_FALSE(h.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, CallbackKillingItsOwnTweenStopsItCleanly) {
  float v = 0;
  // Declared before it is assigned because the callback captures it by reference. The handle is
  // filled in when the chain returns, which is before the first update can run the callback.
  TweenHandle h;
  h = m.To(&v, 1, 1).OnUpdate([&] { h.Kill(); }).OnComplete(Log("complete")).OnKill(Log("kill"));
  // Five frames outlast the 1 s duration, so a kill without effect would show up as "complete" in
  // the log.
  Frames(5);
  EXPECT_EQ(log, std::vector<std::string>{"kill"});
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, CallbackGrowingThePoolWhileItRuns) {
  // Hundreds of creations move the pool's storage while the creating callback still runs.
  std::vector<float> values(2000, 0.0f);
  std::vector<TweenHandle> made;
  int calls = 0;
  // The loop reads its captured references on each pass. If the callback ran straight out of pool
  // storage, those captures would lie in freed memory as soon as the pool had grown.
  m.DelayedCall(0, [&] {
    ++calls;
    for (float& f : values) made.push_back(m.To(&f, 1, 0.5f));
    made.push_back(m.DelayedCall(0, Log("nested")));
  }).OnComplete(Log("outer complete"));
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log, std::vector<std::string>{"outer complete"});
  // The 2000 value tweens plus the nested call. The outer call has completed by now and no longer
  // counts.
  EXPECT_EQ(m.ActiveCount(), 2001);
  // Two frames are the 0.5 s that the value tweens need. The nested call has no delay and runs in
  // the first of them.
  Frames(2);
  EXPECT_EQ(values.back(), 1);
  EXPECT_EQ(Count("nested"), 1);
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillAllOrCompleteOthers) {
  float a = 0, b = 0, c = 0;
  // b lasts 10 s, so within the single frame below it can end only through a's callback. The final
  // value of 5 shows that Complete wrote the end value.
  TweenHandle hb = m.To(&b, 5, 10).OnComplete(Log("b complete")).OnKill(Log("b kill"));
  // a's start completes b, then c's start kills everything including itself.
  m.To(&a, 1, 1).OnStart([&] { hb.Complete(); }).OnKill(Log("a kill"));
  m.To(&c, 1, 1).OnStart([&] { m.KillAll(); }).OnKill(Log("c kill"));
  Frames(1);
  // b completes and dies inside a's start. Both later kills follow from the KillAll in c's start
  // and come in creation order.
  EXPECT_EQ(log, (std::vector<std::string>{"b complete", "b kill", "a kill", "c kill"}));
  EXPECT_EQ(b, 5);
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(TweenTest, CallbackReplacingItselfKeepsTheReplacement) {
  float v = 0;
  TweenHandle h;
  // Frame 1 runs this function, which replaces itself while still running. The replacement must
  // not run in the same update, nor be lost when this one returns, so frames 2 and 3 log "second".
  h = m.To(&v, 1, 1).SetEase(Ease::Linear).OnUpdate([&] {
    log.push_back("first");
    h.OnUpdate(Log("second"));
  });
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second"}));
}

// ---------------------------------------------------------------- kill all except

TEST_F(TweenTest, KillAllExceptSparesListedIdsAndWhatIsCreatedAfterwards) {
  // The id -80 and the string "1" used below come close to these and must still not match.
  const std::vector<int> keep = {-100, -90, 1};
  float v[6] = {};
  std::vector<TweenHandle> kept, killed;
  for (int id : keep) kept.push_back(m.To(&v[0], 1, 5).SetId(id).OnComplete(Log("complete")));
  killed.push_back(m.To(&v[1], 1, 5).SetId(-80).OnComplete(Log("complete")).OnKill(Log("kill")));
  killed.push_back(m.To(&v[2], 1, 5).SetId("1").OnKill(Log("kill")));  // a string id is not an int id
  killed.push_back(m.To(&v[3], 1, 5).OnKill(Log("kill")));
  killed.push_back(m.DelayedCall(0.5f, Log("call ran")).OnKill(Log("kill")));
  // Filled in by a kill callback, which creates a tween in the middle of KillAllExcept. That tween
  // has no listed id, so it survives only because the call spares whatever did not exist when it
  // began.
  TweenHandle fromKill;
  killed.push_back(m.To(&v[4], 1, 5).OnKill([&] { fromKill = m.To(&v[5], 1, 5); }));

  // The five are the -80 id, the string id, the untagged tween, the delayed call and the tween
  // whose kill callback creates another.
  EXPECT_EQ(m.KillAllExcept(keep), 5);
  TweenHandle after = m.To(&v[5], 2, 5);
  for (auto& h : kept) EXPECT_TRUE(h.IsActive());
  for (auto& h : killed) EXPECT_FALSE(h.IsActive());
  // Four and not five, because the last killed tween has the creating callback in place of the log
  // entry.
  EXPECT_EQ(Count("kill"), 4);
  EXPECT_TRUE(fromKill.IsActive()) << "created by a kill callback after its tween died";
  EXPECT_TRUE(after.IsActive());
  // 24 frames are 6 s, past the 5 s duration, so the kept tweens finish and a tween that escaped
  // its kill would log here.
  Frames(24);
  EXPECT_EQ(Count("complete"), 3) << "only the kept ones ever complete";
  EXPECT_EQ(Count("call ran"), 0);
}

TEST_F(TweenTest, KillAllExceptFromInsideATweenCallback) {
  // A plain array here and a vector in the test above, as the call accepts both.
  const int keep[] = {7};
  float a = 0, b = 0;
  TweenHandle survivor, other = m.To(&a, 1, 5).OnKill(Log("other kill"));
  TweenHandle spared = m.To(&b, 1, 5).SetId(7);
  // The call's own id is not on the list, so it kills itself along with `other` while it is
  // running. What it creates after that must live on, even though it writes to the same variable
  // as the killed tween.
  TweenHandle reset = m.DelayedCall(0, [&] {
    m.KillAllExcept(keep);
    survivor = m.To(&a, 3, 1);
  }).OnComplete(Log("reset complete")).OnKill(Log("reset kill"));
  Frames(1);
  EXPECT_FALSE(other.IsActive());
  EXPECT_FALSE(reset.IsActive());
  EXPECT_TRUE(spared.IsActive());
  EXPECT_TRUE(survivor.IsActive());
  EXPECT_EQ(log, (std::vector<std::string>{"other kill", "reset kill"})) << "a killed call never completes";
  // The survivor was created during frame 1 and begins to run in the next update, so these four
  // frames are its whole 1 s.
  Frames(4);
  EXPECT_EQ(a, 3);
}

// ---------------------------------------------------------------- complete and kill by tag

TEST_F(TweenTest, CompleteByTagJumpsToTheEndEvenDuringTheDelay) {
  Probe target;
  struct Case {
    const char* name;
    // `tag` marks the tween and `complete` finds it again by that mark, returning how many it
    // completed. Completing through the handle gives no count, so that row supplies the 1 itself.
    std::function<void(TweenHandle&)> tag;
    std::function<int(TweenManager&, TweenHandle&)> complete;
  } cases[] = {
      {"int id", [](TweenHandle& h) { h.SetId(42); }, [](TweenManager& tm, TweenHandle&) { return tm.Complete(42); }},
      {"string id", [](TweenHandle& h) { h.SetId("1234"); },
       [](TweenManager& tm, TweenHandle&) { return tm.Complete("1234"); }},
      {"target", [&](TweenHandle& h) { h.SetTarget(&target); },
       [&](TweenManager& tm, TweenHandle&) { return tm.Complete(&target); }},
      {"handle", [](TweenHandle&) {}, [](TweenManager&, TweenHandle& h) { h.Complete(); return 1; }},
  };
  for (const Case& c : cases) {
    log.clear();
    float v = 0;
    // Completion comes at 0.5 s of a 2 s delay, when start has not fired and nothing has been
    // written. Completing therefore has to supply the start callback as well, ahead of complete
    // and kill.
    TweenHandle h = m.To(&v, 5, 1).SetDelay(2).OnStart(Log("start")).OnComplete(Log("complete")).OnKill(Log("kill"));
    c.tag(h);
    Frames(2);  // still in its delay
    EXPECT_EQ(c.complete(m, h), 1) << c.name;
    EXPECT_EQ(log, (std::vector<std::string>{"start", "complete", "kill"})) << c.name;
    EXPECT_EQ(v, 5) << c.name;
    EXPECT_FALSE(h.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, DelayedActionAndFadeCompletedByStringIdRunAtOnce) {
  // A button's delayed "become clickable" action and its fade, both named after one object.
  bool clickable = false;
  float alpha = 0;
  m.DelayedCall(2, [&] { clickable = true; }).SetId("77");
  m.To(&alpha, 1, 1).SetDelay(2).SetId("7777").OnComplete(Log("faded"));
  Frames(4);  // reset at 1 s
  EXPECT_TRUE(m.IsTweening("77"));
  // One id is a prefix of the other, and both tweens are still waiting. A count of 1 from each
  // call shows that ids match as whole strings.
  EXPECT_EQ(m.Complete("77"), 1);
  EXPECT_EQ(m.Complete("7777"), 1);
  EXPECT_TRUE(clickable);
  EXPECT_EQ(alpha, 1);
  EXPECT_EQ(log, std::vector<std::string>{"faded"});
  EXPECT_FALSE(m.IsTweening("77"));
}

TEST_F(TweenTest, KillAndIsTweeningMatchEachKindOfTag) {
  Probe a, b;
  float v = 0;
  m.To(&v, 1, 5).SetId(3);
  m.To(&v, 1, 5).SetId(3);
  m.To(&v, 1, 5).SetId("x");
  m.To(&v, 1, 5).SetTarget(&a);
  // Carries a target and an id together. It must be found by either, and it is the one tween left
  // at the end.
  m.To(&v, 1, 5).SetTarget(&b).SetId(4);
  EXPECT_TRUE(m.IsTweening(3));
  EXPECT_FALSE(m.IsTweening(5));
  EXPECT_TRUE(m.IsTweening(&a));
  EXPECT_EQ(m.Kill(3), 2);
  EXPECT_FALSE(m.IsTweening(3));
  EXPECT_EQ(m.Kill("x"), 1);
  EXPECT_EQ(m.Kill("y"), 0);
  EXPECT_EQ(m.Kill(&a), 1);
  // The cast picks the target overload. A null target matches nothing, so the tween aimed at b
  // survives.
  EXPECT_EQ(m.Kill(static_cast<const Object*>(nullptr)), 0);
  EXPECT_TRUE(m.IsTweening(&b));
  EXPECT_TRUE(m.IsTweening(4));
  EXPECT_EQ(m.ActiveCount(), 1);
}

TEST_F(TweenTest, TweenOfADestroyedTargetIsDroppedWithoutCallbacks) {
  struct Case {
    const char* name;
    // The ways in which a tween may still be touched once its target is gone. Each must end it
    // without a callback.
    std::function<void(TweenManager&, TweenHandle&)> after;
  } cases[] = {
      {"next update", [](TweenManager& tm, TweenHandle&) { tm.Update(UpdateType::Normal, kDt, kDt); }},
      {"kill all", [](TweenManager& tm, TweenHandle&) { tm.KillAll(); }},
      {"complete all", [](TweenManager& tm, TweenHandle&) { tm.KillAll(true); }},
      {"kill by handle", [](TweenManager&, TweenHandle& h) { h.Kill(); }},
      {"complete by handle", [](TweenManager&, TweenHandle& h) { h.Complete(); }},
      {"goto", [](TweenManager&, TweenHandle& h) { h.Goto(0.5f, true); }},
  };
  for (const Case& c : cases) {
    log.clear();
    Probe target;
    float v = 0;
    TweenHandle h = m.To(&v, 1, 1).SetTarget(&target).OnUpdate(Log("update")).OnComplete(Log("complete")).OnKill(Log("kill"));
    Frames(1);
    // The first frame ran the update callback while the target lived. Dropping that entry means
    // anything found in the log later was fired after the destruction.
    log.clear();
    // Even the rows that complete or go to a position must leave the value here and not move it on
    // towards 1.
    const float before = v;
    target.Destroy();
    // No update has run since the destruction, so the query itself has to notice that the target
    // is dead.
    EXPECT_FALSE(m.IsTweening(&target)) << c.name;
    c.after(m, h);
    Frames(8);
    EXPECT_TRUE(log.empty()) << c.name;
    EXPECT_EQ(v, before) << c.name;
    EXPECT_FALSE(h.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, CallbackThatDestroysItsTargetEndsTheTweenSilently) {
  Probe target;
  float v = 0;
  // The duration is a single frame, so the update callback and the completion fall in the same
  // update. The target dies between the two, and neither complete nor kill may follow.
  m.To(&v, 1, kDt).SetTarget(&target).OnUpdate([&] { target.Destroy(); }).OnComplete(Log("complete")).OnKill(Log("kill"));
  Frames(1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(m.ActiveCount(), 0);
}

// ---------------------------------------------------------------- settings

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  // A frame is a quarter loop, or 2.5 units. At frame 5 a restart is 2.5 into its second loop, a
  // yoyo is on its way back at 10 - 2.5 = 7.5, and an incremental tween has kept its first 10 and
  // stands at 12.5. The endless yoyo at frame 45 has done 11 loops and a quarter; the twelfth runs
  // backwards, hence 7.5.
  struct Case {
    LoopType type;
    int loops;
    int frames;  // of 0.25 s; the tween runs 0 -> 10 over 1 s
    float expect;
    bool active;
  } cases[] = {
      {LoopType::Restart, 2, 2, 5, true},       {LoopType::Restart, 2, 5, 2.5f, true},
      {LoopType::Restart, 2, 8, 10, false},     {LoopType::Yoyo, 2, 5, 7.5f, true},
      {LoopType::Yoyo, 2, 8, 0, false},         {LoopType::Yoyo, 3, 12, 10, false},
      {LoopType::Incremental, 2, 5, 12.5f, true}, {LoopType::Incremental, 3, 12, 30, false},
      {LoopType::Restart, -1, 41, 2.5f, true},  {LoopType::Yoyo, -1, 45, 7.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " x" << c.loops << " @" << c.frames);
    log.clear();
    float v = 0;
    TweenHandle h = m.To(&v, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete(Log("complete"));
    Frames(c.frames);
    EXPECT_FLOAT_EQ(v, c.expect);
    EXPECT_EQ(h.IsActive(), c.active);
    EXPECT_EQ(Count("complete"), c.active ? 0 : 1);
    // The unfinished tweens still point at this pass's v and have to be gone before it leaves
    // scope.
    m.KillAll();
  }
}

TEST_F(TweenTest, CompletingAnEndlessLoopEndsItsCurrentLoop) {
  // An endless tween has no last loop, so Complete goes to the end of the one in progress. Frame 5
  // lies in the second loop, where restart ends at 10 and yoyo at 0. Frame 9 lies in the third
  // incremental loop, which leads from 20 to 30.
  struct Case {
    LoopType type;
    int frames;
    float expect;
  } cases[] = {{LoopType::Restart, 5, 10}, {LoopType::Yoyo, 5, 0}, {LoopType::Incremental, 9, 30}};
  for (const Case& c : cases) {
    log.clear();
    float v = 0;
    TweenHandle h = m.To(&v, 10, 1).SetLoops(-1, c.type).OnComplete(Log("complete"));
    Frames(c.frames);
    h.Complete();
    EXPECT_FLOAT_EQ(v, c.expect) << static_cast<int>(c.type);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
  }
}

TEST_F(TweenTest, GotoPauseAndPlay) {
  float v = 0;
  TweenHandle h = m.To(&v, 10, 1).SetDelay(3).SetEase(Ease::Linear).OnStart(Log("start")).OnComplete(Log("complete"));
  // Position 0.5 of 1 s gives 5 at once, with no update and the 3 s delay untouched.
  h.Goto(0.5f);
  EXPECT_EQ(log, std::vector<std::string>{"start"}) << "goto skips the delay";
  EXPECT_FLOAT_EQ(v, 5);
  EXPECT_FALSE(h.IsPlaying()) << "goto without play pauses";
  Frames(2);
  EXPECT_FLOAT_EQ(v, 5);
  h.Play();
  // One frame moves the position from 0.5 s to 0.75 s. The skipped delay does not come back when
  // play resumes.
  Frames(1);
  EXPECT_FLOAT_EQ(v, 7.5f);
  h.Pause();
  Frames(1);
  EXPECT_FLOAT_EQ(v, 7.5f);
  // Goto also moves backwards, and doing so does not fire start again, as the log check below
  // confirms.
  h.Goto(0.25f, true);
  EXPECT_FLOAT_EQ(v, 2.5f);
  EXPECT_TRUE(h.IsPlaying());
  Frames(1);
  EXPECT_FLOAT_EQ(v, 5);
  // 7 s is held to the 1 s duration. A Goto without play would pause, but at the end the tween
  // completes and dies instead.
  h.Goto(7);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"})) << "past the end completes";
  EXPECT_EQ(v, 10);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, RelativeAndFromValues) {
  struct Case {
    const char* name;
    std::function<void(TweenHandle&)> setup;
    // v starts at 2 and the tween aims at 3. Relative makes the end 2 + 3 = 5, a bare From swaps
    // start and end, and From(1) with relative starts at 2 + 1 = 3 and still ends at 5.
    float immediately, end;
  } cases[] = {
      {"to", [](TweenHandle&) {}, 2, 3},
      {"relative", [](TweenHandle& h) { h.SetRelative(); }, 2, 5},
      {"from: swap", [](TweenHandle& h) { h.From(); }, 3, 2},
      {"from: value", [](TweenHandle& h) { h.From(10.0f); }, 10, 3},
      {"from: relative swap", [](TweenHandle& h) { h.SetRelative().From(); }, 5, 2},
      {"from: relative value", [](TweenHandle& h) { h.SetRelative().From(1.0f); }, 3, 5},
      {"from: wrong kind ignored", [](TweenHandle& h) { h.From(Vec2{9, 9}); }, 2, 3},
  };
  for (const Case& c : cases) {
    float v = 2;
    TweenHandle h = m.To(&v, 3, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    c.setup(h);
    EXPECT_EQ(v, c.immediately) << c.name << ": from-values apply at once, even with a delay";
    // Two frames use up the delay without moving the value. The four after them are the 1 s run.
    Frames(2);
    EXPECT_EQ(v, c.immediately) << c.name;
    Frames(4);
    EXPECT_FLOAT_EQ(v, c.end) << c.name;
    EXPECT_FALSE(h.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, VectorAndColourValuesThroughGetterAndSetter) {
  Vec2 v2{0, 0};
  Vec3 v3{1, 1, 1};
  Color col{0, 0, 0, 0};
  float f = 0;
  m.To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{4, -4}, 1).SetEase(Ease::Linear);
  // Relative turns the end into {2, 3, 4}, so halfway from {1, 1, 1} is {1.5, 2, 2.5}.
  m.To([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{1, 2, 3}, 1).SetEase(Ease::Linear).SetRelative();
  m.To([&] { return col; }, [&](Color c) { col = c; }, Color{1, 0.5f, 0, 1}, 1).SetEase(Ease::Linear);
  // Runs from 4 to 8 and not from the getter's 0, hence 6 at the half.
  m.To([&] { return f; }, [&](float x) { f = x; }, 8.0f, 1).SetEase(Ease::Linear).From(4.0f);
  Frames(2);
  EXPECT_EQ(v2, (Vec2{2, -2}));
  EXPECT_EQ(v3, (Vec3{1.5f, 2, 2.5f}));
  EXPECT_EQ(col, (Color{0.5f, 0.25f, 0, 0.5f}));
  EXPECT_EQ(f, 6);
  Frames(2);
  EXPECT_EQ(v2, (Vec2{4, -4}));
  EXPECT_EQ(v3, (Vec3{2, 3, 4}));
  EXPECT_EQ(col, (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(f, 8);
}

TEST_F(TweenTest, CurveEaseSpansTheWholeCurve) {
  // Up to 1 over the curve's first second, back to 0 by its end at 2 s.
  AnimationCurve bump{{0, 0, 1, 1}, {1, 1, 1, -1}, {2, 0, -1, -1}};
  float v = 0;
  // The tween's 4 s are stretched over the curve's 2 s, and the curve value scales the way from 0
  // to 10. At 1 s the curve is read at 0.5, where it is 0.5, giving 5; at 2 s it is read at its
  // peak. The key tangents equal the slopes between the keys, so both halves are straight.
  m.To(&v, 10, 4).SetEase(bump);
  Frames(4);
  EXPECT_FLOAT_EQ(v, 5);
  Frames(4);
  EXPECT_FLOAT_EQ(v, 10);
  Frames(8);
  EXPECT_FLOAT_EQ(v, 0) << "a curve ease may end away from 1";
}

TEST_F(TweenTest, GradientTweenFollowsTheGradient) {
  Color c{};
  Gradient g = Gradient::TwoColors(Color{0, 0, 0, 0}, Color{1, 0.5f, 0, 1});
  // A setter is enough here, since the colours come from the gradient and not from a captured
  // start.
  m.ToGradient([&](Color x) { c = x; }, g, 1).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_EQ(c, (Color{0.5f, 0.25f, 0, 0.5f}));
  Frames(2);
  EXPECT_EQ(c, (Color{1, 0.5f, 0, 1}));
}

TEST_F(TweenTest, PunchOscillatesAboutTheStartWithDecayAndEndsThere) {
  for (float elasticity : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(elasticity);
    Vec3 s{1, 1, 1};
    m.Punch([&] { return s; }, [&](Vec3 v) { s = v; }, Vec3{0.5f, 0, 0}, 1, 8, elasticity).SetEase(Ease::Linear);
    float firstPeak = 0, lastQuarterPeak = 0, lowest = 0;
    int crossings = 0;
    float previous = 0;
    // 256 steps of 1/256 s make exactly 1 s. Quarter-second frames would jump over the
    // oscillation.
    for (int i = 1; i <= 256; ++i) {
      m.Update(UpdateType::Normal, 1.0f / 256, 1.0f / 256);
      float d = s.x - 1;
      if (i <= 32) firstPeak = std::max(firstPeak, d);
      if (i > 192) lastQuarterPeak = std::max(lastQuarterPeak, std::abs(d));
      lowest = std::min(lowest, d);
      // Deviations this small count as no swing, so rounding noise around the start value adds no
      // crossings. `previous` stays 0 until the first clear swing.
      if (std::abs(d) > 1e-4f) {
        if (previous != 0 && (d > 0) != (previous > 0)) ++crossings;
        previous = d;
      }
      EXPECT_EQ(s.y, 1);
    }
    EXPECT_GT(firstPeak, 0.4f) << "near the full punch right after the start";
    EXPECT_LE(firstPeak, 0.5f);
    EXPECT_LT(lastQuarterPeak, 0.15f) << "decays";
    EXPECT_EQ(s, (Vec3{1, 1, 1})) << "ends exactly at the start";
    if (elasticity == 0) {
      EXPECT_GE(lowest, 0.0f) << "no swing back past the start";
    } else {
      // The swing back grows with elasticity. Together with the check after this block, the lowest
      // point must lie between -0.25 and -0.175 at 0.5, and between -0.5 and -0.35 at 1.
      EXPECT_LT(lowest, -0.35f * elasticity);
    }
    EXPECT_GE(lowest, -0.5f * elasticity - 1e-6f);
    if (elasticity > 0) {
      EXPECT_GE(crossings, 6) << "vibrates";
    }
  }
}

// ---------------------------------------------------------------- handles

TEST_F(TweenTest, HandlesAreGenerational) {
  float a = 0, b = 0;
  TweenHandle old = m.To(&a, 1, 1);
  old.Kill();
  // Gives the manager an update in which to drop the killed tween, so that the next one may take
  // over its slot.
  Frames(1);
  TweenHandle fresh = m.To(&b, 1, 1);
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsActive());
  // If these reached the fresh tween, the 9 s delay would keep b from arriving at 1, Kill(5) would
  // find it, and "old" would be logged.
  old.SetId(5).SetDelay(9).OnComplete(Log("old"));  // all ignored
  old.Kill();
  old.Complete();
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_EQ(m.Kill(5), 0);
  Frames(4);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(log.empty());

  TweenHandle none;
  EXPECT_FALSE(none.IsActive());
  none.Kill();
  none.Goto(1);
  EXPECT_EQ(none.Duration(), 0);
  // A null pointer or an empty getter creates no tween and gives back a dead handle.
  EXPECT_FALSE(m.To(nullptr, 1, 1).IsActive());
  EXPECT_FALSE(m.To(std::function<float()>{}, [](float) {}, 1.0f, 1).IsActive());
}

TEST_F(TweenTest, HandleOutlivingItsManagerIsInert) {
  float v = 0;
  TweenHandle h;
  {
    TweenManager gone;
    h = gone.To(&v, 1, 1);
    EXPECT_TRUE(h.IsActive());
  }
  // This manager may occupy the same memory as the one that is gone and put its first tween in the
  // same slot. The old handle must not take that tween for its own.
  TweenManager next;
  TweenHandle other = next.To(&v, 2, 1);
  EXPECT_FALSE(h.IsActive());
  h.Kill();
  EXPECT_TRUE(other.IsActive());
}

TEST_F(TweenTest, DurationAndElapsed) {
  float v = 0;
  TweenHandle h = m.To(&v, 1, 2).SetLoops(3).SetDelay(1);
  EXPECT_EQ(h.Duration(), 2);
  EXPECT_EQ(h.Duration(true), 6);
  Frames(4);
  EXPECT_EQ(h.Elapsed(), 0) << "the delay is not counted";
  // Ten frames are 2.5 s beyond the delay: one whole 2 s loop and 0.5 s of the second.
  Frames(10);
  EXPECT_EQ(h.Elapsed(), 0.5f);
  EXPECT_EQ(h.Elapsed(true), 2.5f);
  EXPECT_EQ(h.CompletedLoops(), 1);
  EXPECT_TRUE(std::isinf(m.To(&v, 1, 2).SetLoops(-1).Duration(true)));
}

}  // namespace
