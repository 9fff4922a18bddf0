/*
 * Builds sequences of tweens, intervals and callbacks and checks when each step runs, in what
 * order the callbacks fire and who owns a nested tween. Callbacks append their name to a shared
 * log, which the tests compare as a whole, so the order counts as much as the presence of an
 * event. Most tests step in the fixture's quarter-second frames, while the timeline test uses much
 * finer steps to measure moments. Once appended, a tween is driven and killed by its sequence and
 * no longer answers to the manager's tags.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/tween/Tween.h"

using namespace engine;
using tween_test::Probe;

namespace {

class SequenceTest : public tween_test::TweenFixture {
 protected:
  // Steps in 1/256 s (exact in float) and records when each logged event first happened.
  static constexpr float kFine = 1.0f / 256;
  void RunFor(float seconds) {
    // Rounds to whole steps: 1.9 s is 486.4 steps and runs 486, just short of the time asked for.
    int n = static_cast<int>(seconds / kFine + 0.5f);
    for (int i = 0; i < n; ++i) {
      // The clock moves before the update, so a callback records the time at the end of the step
      // that fired it.
      m_Now += kFine;
      m.Update(UpdateType::Normal, kFine, kFine);
    }
  }
  std::function<void()> Mark(std::string name) {
    return [this, name] {
      log.push_back(name);
      // emplace keeps the first time when a name fires again, while the log gets each occurrence.
      m_At.emplace(name, m_Now);
    };
  }
  float At(const std::string& name) const {
    auto it = m_At.find(name);
    // No event happens at a negative time, so a missing one fails the lower bound of its window.
    return it == m_At.end() ? -1.0f : it->second;
  }

  float m_Now = 0;
  std::map<std::string, float> m_At;
};

TEST_F(SequenceTest, SplashTimeline) {
  // Start callback, wait, logo fade, zero wait, a callback halfway through the background fade
  // inserted before that fade is appended, background fade.
  float logo = 1, background = 1;
  Sequence s = m.CreateSequence();
  // Inserting at 0.025 moves the end of the empty sequence there. The interval is appended after
  // it, which is why the logo starts at 1.025 and not at 1.
  s.InsertCallback(0.025f, Mark("A"));
  s.AppendInterval(1.0f);
  s.Append(m.To(&logo, 0, 1.75f).OnStart(Mark("logo start")).OnComplete(Mark("logo end")));
  s.AppendInterval(0.0f);
  // This lies past the current end of 2.775 and moves it to 3.375, so the background fade appended
  // next starts together with B and the whole lasts 3.375 + 1.25 = 4.625.
  s.InsertCallback(1.0f + 1.75f + 0.0f + 1.25f * 0.5f, Mark("B"));
  s.Append(m.To(&background, 0, 1.25f).OnStart(Mark("bg start")).OnComplete(Mark("bg end")));
  s.OnComplete(Mark("complete")).OnKill(Mark("finish"));
  EXPECT_FLOAT_EQ(s.Duration(), 4.625f);

  // 0.875 is half of the logo fade, where the default ease has covered 0.75 of the way from 1 to
  // 0.
  RunFor(1.025f + 0.875f);
  EXPECT_NEAR(logo, 0.25f, 0.01f) << "halfway through the logo fade (default ease)";
  EXPECT_EQ(background, 1);
  RunFor(3.0f);

  struct Expect {
    const char* event;
    float time;
  } expects[] = {{"A", 0.025f},        {"logo start", 1.025f}, {"logo end", 2.775f}, {"B", 3.375f},
                 {"bg start", 3.375f}, {"bg end", 4.625f},     {"complete", 4.625f}, {"finish", 4.625f}};
  // An event may come up to one step late, since it fires in the first update that reaches its
  // time, but not early.
  for (const Expect& e : expects) {
    EXPECT_GE(At(e.event), e.time - 1e-4f) << e.event;
    EXPECT_LT(At(e.event), e.time + kFine + 1e-4f) << e.event;
  }
  // B and the background start fall on the same moment and fire in the order they were added.
  EXPECT_EQ(log, (std::vector<std::string>{"A", "logo start", "logo end", "B", "bg start", "bg end", "complete",
                                            "finish"}));
  EXPECT_EQ(logo, 0);
  EXPECT_EQ(background, 0);
  EXPECT_FALSE(s.IsActive());
}

// Append starts at the current end and Insert at a given time; either moves the end only if it
// finishes later. Join starts with the step before it, so lengths 1 and 2 last 2. A nested delay
// counts once and loops multiply the rest: 0.5 + 2 * 1 = 2.5.
TEST_F(SequenceTest, PlacementMovesTheEnd) {
  float v = 0;
  struct Case {
    const char* name;
    std::function<void(Sequence&)> build;
    float duration;
  } cases[] = {
      {"append after append", [&](Sequence& s) { s.Append(m.To(&v, 1, 1)).Append(m.To(&v, 0, 2)); }, 3},
      {"interval then callback", [&](Sequence& s) { s.AppendInterval(1.5f).AppendCallback([] {}); }, 1.5f},
      {"insert past the end", [&](Sequence& s) { s.Append(m.To(&v, 1, 1)).Insert(2, m.To(&v, 0, 1)); }, 3},
      {"insert inside", [&](Sequence& s) { s.Append(m.To(&v, 1, 2)).Insert(0.5f, m.To(&v, 0, 1)); }, 2},
      {"insert callback later", [&](Sequence& s) { s.AppendInterval(1).InsertCallback(4, [] {}); }, 4},
      {"insert callback earlier", [&](Sequence& s) { s.AppendInterval(3).InsertCallback(1, [] {}); }, 3},
      {"join runs alongside", [&](Sequence& s) { s.Append(m.To(&v, 1, 1)).Join(m.To(&v, 0, 2)); }, 2},
      {"nested delay and loops count", [&](Sequence& s) { s.Append(m.To(&v, 1, 1).SetDelay(0.5f).SetLoops(2)); }, 2.5f},
      {"append after an interval", [&](Sequence& s) { s.AppendInterval(0.5f).Append(m.To(&v, 1, 1)); }, 1.5f},
  };
  for (const Case& c : cases) {
    Sequence s = m.CreateSequence();
    c.build(s);
    EXPECT_FLOAT_EQ(s.Duration(), c.duration) << c.name;
    // Clears the sequence and its nested tweens before the next case builds on the same manager
    // and variable.
    m.KillAll();
  }
}

TEST_F(SequenceTest, LifecycleAndNestedCallbacks) {
  float a = 0, b = 0;
  Sequence s = m.CreateSequence();
  s.Append(m.To(&a, 1, 0.5f).OnStart(Mark("a start")).OnComplete(Mark("a complete")).OnKill(Mark("a kill")));
  s.AppendCallback(Mark("callback"));
  s.Append(m.To(&b, 1, 0.5f).OnComplete(Mark("b complete")).OnKill(Mark("b kill")));
  s.SetDelay(0.5f).OnStart(Mark("start")).OnComplete(Mark("complete")).OnKill(Mark("kill"));
  Frames(1);
  EXPECT_TRUE(log.empty()) << "the sequence's delay";
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "a start"}));
  Frames(4);
  // A nested tween completes when its part is over, but it is killed only when the whole sequence
  // ends. That is why "a kill" comes after "complete" and just before the sequence's own kill.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "a start", "a complete", "callback", "b complete", "complete",
                                            "a kill", "b kill", "kill"}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST_F(SequenceTest, KillingTheSequenceKillsItsTweensOnce) {
  float a = 0;
  Sequence s = m.CreateSequence();
  TweenHandle nested = m.To(&a, 1, 2).SetEase(Ease::Linear).OnComplete(Mark("nested complete")).OnKill(Mark("nested kill"));
  s.Append(nested).AppendCallback(Mark("callback")).OnKill(Mark("kill"));
  Frames(2);
  // Two frames are 0.5 s of a 2 s linear tween. Killing later leaves the value here instead of
  // jumping to the end.
  EXPECT_FLOAT_EQ(a, 0.25f);
  nested.Kill();  // a nested tween follows its sequence
  EXPECT_TRUE(nested.IsActive());
  s.Kill();
  Frames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"nested kill", "kill"}));
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_FALSE(nested.IsActive());
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(SequenceTest, TagsReachTopLevelTweensOnly) {
  Probe target;
  float a = 0, b = 0;
  Sequence s = m.CreateSequence();
  s.Append(m.To(&a, 1, 1).SetTarget(&target).SetId(9).OnKill(Mark("nested kill")));
  TweenHandle loose = m.To(&b, 1, 1).SetTarget(&target);
  // Both tweens carry this target, but the nested one is skipped, so the count is 1. Its id 9
  // finds nothing for the same reason.
  EXPECT_EQ(m.Kill(&target), 1);
  EXPECT_EQ(m.Kill(9), 0);
  EXPECT_FALSE(loose.IsActive());
  EXPECT_TRUE(s.IsActive());
  EXPECT_FALSE(m.IsTweening(9));
  Frames(4);
  EXPECT_EQ(a, 1) << "the nested tween ran to its end";
}

TEST_F(SequenceTest, NestedTweenDroppedWithItsTargetLetsGoOfItsSlot) {
  float a = 0, b = 0, c = 0;
  Sequence s = m.CreateSequence();
  {
    Probe target;
    s.Append(m.To(&a, 1, 1).SetTarget(&target));
    s.Append(m.To(&b, 1, 1).OnKill(Mark("b kill")));
    Frames(1);
  }  // the first nested tween's target is gone: it is dropped at its next step
  Frames(1);
  float before = a;
  std::vector<TweenHandle> fresh;
  // Enough new tweens to take over the slot that the dropped one gave back. If the sequence still
  // held that slot by index alone, its Kill below would hit one of these.
  for (int i = 0; i < 8; ++i) fresh.push_back(m.To(&c, 5, 100).OnKill(Mark("fresh kill")));
  Frames(1);
  EXPECT_EQ(a, before);
  s.Kill();
  // The second tween was not reached yet, but the sequence owns it, so its OnKill fires all the
  // same. The dropped one adds nothing.
  EXPECT_EQ(log, std::vector<std::string>{"b kill"});
  for (auto& h : fresh) EXPECT_TRUE(h.IsActive()) << "a reused slot is not the sequence's";
}

TEST_F(SequenceTest, CompleteFiresTheRemainingStepsInOrder) {
  float a = 0, b = 0;
  Sequence s = m.CreateSequence();
  s.AppendCallback(Mark("first"));
  s.Append(m.To(&a, 1, 1).OnComplete(Mark("a complete")));
  s.AppendCallback(Mark("middle"));
  s.Append(m.To(&b, 2, 1).OnStart(Mark("b start")).OnComplete(Mark("b complete")));
  s.InsertCallback(5, Mark("last"));
  s.OnComplete(Mark("complete")).OnKill(Mark("kill"));
  Frames(1);
  // "first" fired in the frame above; clearing the log leaves just what Complete itself causes.
  log.clear();
  // Complete runs what is left as if time had passed. The b tween still reports its start before
  // its end, and the callback at 5, well after the last tween, is not skipped.
  s.Complete();
  EXPECT_EQ(log, (std::vector<std::string>{"a complete", "middle", "b start", "b complete", "last", "complete",
                                            "kill"}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CallbackStepMayKillItsSequenceOrStartIndependentTweens) {
  float a = 0, loose = 0;
  Sequence s = m.CreateSequence();
  TweenHandle started;
  s.AppendCallback([&] { started = m.To(&loose, 1, 2); });
  s.Append(m.To(&a, 1, 0.5f));
  s.AppendCallback([&] {
    log.push_back("stop");
    // Kills the sequence while it is stepping through its own list. The steps after this one must
    // not run, even the callback due at the same moment, so a stays at 1 instead of heading for 5.
    s.Kill();
  });
  s.AppendCallback(Mark("never"));
  s.Append(m.To(&a, 5, 1));
  s.OnKill(Mark("kill"));
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"stop", "kill"}));
  EXPECT_EQ(a, 1);
  EXPECT_TRUE(started.IsActive()) << "tweens started from a step run on their own";
  Frames(8);
  EXPECT_EQ(loose, 1);
}

TEST_F(SequenceTest, NestedTweensStartWhenReachedAfterTheirOwnDelay) {
  float y = 0;
  Sequence s = m.CreateSequence();
  s.Append(m.To(&y, 1, 0.5f).SetRelative());
  // A relative tween takes its start value when it begins, not when it is built. Here that is 1,
  // so it ends at 2; captured at build time it would end at 1.
  s.Append(m.To(&y, 1, 0.5f).SetRelative().SetDelay(0.5f).OnStart(Mark("second start")));
  Frames(3);
  EXPECT_EQ(y, 1);
  EXPECT_TRUE(log.empty()) << "its delay runs inside the sequence";
  Frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"second start"});
  Frames(2);
  EXPECT_EQ(y, 2) << "captured where the first one ended";
}

TEST_F(SequenceTest, LoopingSequenceReplaysItsSteps) {
  float a = 0;
  Sequence s = m.CreateSequence();
  s.AppendCallback(Mark("tick"));
  s.Append(m.To(&a, 1, 0.5f).SetEase(Ease::Linear).OnComplete(Mark("a complete")));
  s.SetLoops(3).OnComplete(Mark("complete"));
  Frames(3);
  // Three frames are 0.75 s, halfway through the second loop of 0.5 s, so the callback at time 0
  // has fired twice.
  EXPECT_EQ(Count("tick"), 2);
  // Capturing again on the second loop would start from 1 and leave nothing to animate.
  EXPECT_FLOAT_EQ(a, 0.5f) << "restarted from its captured start";
  Frames(3);
  EXPECT_EQ(Count("tick"), 3);
  EXPECT_EQ(Count("a complete"), 3);
  EXPECT_EQ(Count("complete"), 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AppendRefusesTweensItCannotDrive) {
  float v = 0;
  TweenManager other;
  TweenHandle running = m.To(&v, 1, 1);
  Frames(1);
  TweenHandle fresh = m.To(&v, 2, 1);
  Sequence s = m.CreateSequence();
  s.Append(running);                 // already started
  s.Append(other.To(&v, 3, 1));      // another manager
  s.Append(s);                       // itself
  s.Append(fresh).Append(fresh);     // only once
  // Of all the appends above, one counts: the first of the fresh tween. A refused append leaves
  // the length untouched.
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  Sequence outer = m.CreateSequence();
  outer.Append(s);
  // Refused, as a cycle would make each sequence's length depend on the other's.
  s.Append(outer);  // would contain itself
  EXPECT_FLOAT_EQ(outer.Duration(), 1);
  EXPECT_FLOAT_EQ(s.Duration(), 1);
}

TEST_F(SequenceTest, SequenceInsideASequence) {
  float a = 0;
  Sequence inner = m.CreateSequence();
  inner.AppendCallback(Mark("inner start")).Append(m.To(&a, 1, 0.5f)).AppendCallback(Mark("inner end"));
  Sequence outer = m.CreateSequence();
  // The inner sequence is shifted by the interval: it starts at 0.5 and ends at 1, where the outer
  // callback follows in the same frame.
  outer.AppendInterval(0.5f).Append(inner).AppendCallback(Mark("outer end"));
  Frames(1);
  EXPECT_TRUE(log.empty());
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "outer end"}));
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(inner.IsActive());
}

}  // namespace
