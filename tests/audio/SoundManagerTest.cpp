// The sound manager over the authored scene: stored mute choices, the one-shot and music calls,
// and sources that are gone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/GameFixture.h"
#include "audio/SoundManager.h"

using namespace VantrelSDKSlim;

namespace {

// The accessors ask the manager afresh on each call, because tests here restart the game or
// destroy sources and a kept pointer would go stale. A destroyed source comes back as null.
class Sound : public tilefall::testing::GameFixture {
 protected:
  SoundManager* Manager() { return SoundManager::Instance(); }
  engine::AudioSource* Music() { return Manager()->MusicSource.Get(); }
  engine::AudioSource* Game() { return Manager()->SFXGameAudioSource.Get(); }
  engine::AudioSource* Ui() { return Manager()->SFXUIAudioSource.Get(); }
  // ASSERT_TRUE needs a void function and leaves only this helper, so a calling test carries on
  // after a failure here.
  void ExpectMutes(bool music, bool sfx, const char* when) {
    ASSERT_TRUE(Music() && Game() && Ui()) << when;
    EXPECT_EQ(Music()->Mute, music) << when;
    EXPECT_EQ(Game()->Mute, sfx) << when;
    EXPECT_EQ(Ui()->Mute, sfx) << when;
  }
};

// Each row starts the game over a store filled beforehand and looks at the sources before a frame
// has run, so the choice must be applied during start-up and not by a later update.
TEST_F(Sound, StoredChoicesHoldFromWakeUpAndSurviveARestart) {
  struct Case {
    int storedMusic, storedSfx;  // as found in the store at start-up (-1: absent)
    bool music, sfx;
  } cases[] = {{-1, -1, false, false}, {1, 0, true, false}, {0, 1, false, true},
               {1, 1, true, true},     {2, 2, false, false}};  // only 1 means muted
  for (const Case& c : cases) {
    // The store that Stop returns is dropped here, so no flag from the previous row leaks into
    // this one.
    Stop();
    auto prefs = std::make_unique<engine::MemoryPreferenceStore>();
    // A negative value writes no key at all. The row {-1, -1} therefore starts with an empty store
    // and expects both groups unmuted.
    if (c.storedMusic >= 0) prefs->SetInt("IsMusicMuted", c.storedMusic);
    if (c.storedSfx >= 0) prefs->SetInt("IsSFXMuted", c.storedSfx);
    Start(std::move(prefs));
    ExpectMutes(c.music, c.sfx, "at wake-up, before any frame");
    EXPECT_EQ(Manager()->IsMusicMuted(), c.music);
    EXPECT_EQ(Manager()->IsSFXMuted(), c.sfx);
  }
  // A choice made in play is stored and comes back with the next run.
  Manager()->SetMusicMute(true);
  Manager()->SetSFXMute(false);
  // Stop hands over the store in use and Start takes it up again, which is how a restart over the
  // same saved data is played out.
  Start(Stop());
  ExpectMutes(true, false, "after a restart over the same store");
  EXPECT_EQ(Prefs().GetInt("IsMusicMuted"), 1);
  EXPECT_EQ(Prefs().GetInt("IsSFXMuted"), 0);
}

// Each row states the flags after all the steps so far, not the effect of its own step alone. The
// doubled MuteSfx shows that setting twice is not a toggle: the flag stays true both times.
TEST_F(Sound, SetAndToggleStoreTheFlagAndMuteTheirOwnSources) {
  Frames(1);
  ASSERT_TRUE(Music()->IsPlaying()) << "the music starts with the scene";
  enum Op { UnmuteMusic, MuteMusic, UnmuteSfx, MuteSfx, ToggleMusic, ToggleSfx };
  struct Step {
    Op op;
    bool music, sfx;
  } steps[] = {{ToggleSfx, false, true},   {ToggleMusic, true, true}, {ToggleSfx, true, false},
               {MuteSfx, true, true},      {MuteSfx, true, true},     {UnmuteMusic, false, true},
               {ToggleMusic, true, true},  {MuteMusic, true, true},   {UnmuteSfx, true, false},
               {ToggleMusic, false, false}};
  for (const Step& s : steps) {
    switch (s.op) {
      case UnmuteMusic: Manager()->SetMusicMute(false); break;
      case MuteMusic: Manager()->SetMusicMute(true); break;
      case UnmuteSfx: Manager()->SetSFXMute(false); break;
      case MuteSfx: Manager()->SetSFXMute(true); break;
      case ToggleMusic: Manager()->ToggleMusicMute(); break;
      case ToggleSfx: Manager()->ToggleSFXMute(); break;
    }
    // After each step the Mute flags on the sources and the stored integers are compared with the
    // same row, so the two can't drift apart.
    ExpectMutes(s.music, s.sfx, "after a step");
    EXPECT_EQ(Prefs().GetInt("IsMusicMuted"), s.music ? 1 : 0);
    EXPECT_EQ(Prefs().GetInt("IsSFXMuted"), s.sfx ? 1 : 0);
    EXPECT_TRUE(Music()->IsPlaying()) << "muting never stops the music";
  }
}

// NaN has its own row because it fails every comparison: a guard written as scale <= 0 would let
// it through, while one that asks for scale > 0 does not. Scale 4 expects exactly 1.0, the upper
// limit, which holds as long as the authored volume is at least 0.25.
TEST_F(Sound, PlaySfxOnlyForAPositiveVolumeScale) {
  // Read before the first PlaySFX, which changes the volume of this source.
  const float base = Game()->Volume();
  struct Case {
    float scale;
    bool plays;
    float volume;
  } cases[] = {{0.0f, false, 0}, {-0.5f, false, 0}, {std::numeric_limits<float>::quiet_NaN(), false, 0},
               {0.5f, true, base * 0.5f}, {1.0f, true, base}, {4.0f, true, 1.0f}};
  for (const Case& c : cases) {
    Game()->Stop();
    // An emptied clip name makes a refused call visible; the name left by an earlier row would
    // look like a sound that was accepted.
    Game()->Clip.clear();
    Manager()->PlaySFX("kick_thud", c.scale);
    EXPECT_EQ(Game()->IsPlaying(), c.plays) << "scale " << c.scale;
    if (!c.plays) {
      EXPECT_TRUE(Game()->Clip.empty()) << "scale " << c.scale;
      continue;
    }
    EXPECT_EQ(Game()->Clip, "kick_thud");
    EXPECT_FALSE(Game()->Loop);
    EXPECT_FLOAT_EQ(Game()->Volume(), c.volume) << "scale " << c.scale;
  }
  // If scales built up, the half from the first call would remain and the second would end at base
  // * 0.5 instead of base.
  Manager()->PlaySFX("splash", 0.5f);
  Manager()->PlaySFX("splash", 1.0f);
  EXPECT_FLOAT_EQ(Game()->Volume(), base) << "a scale applies to the authored volume, not to the last one";
  EXPECT_FALSE(Ui()->IsPlaying()) << "game effects stay off the interface source";
}

// Covers both forms of PlayMusic: with a name it changes the clip and starts at frame 0, without
// one it picks up the source as it stands. The music is stopped or paused before each call, so
// that IsPlaying can only come from the call.
TEST_F(Sound, UiClickAndMusicCalls) {
  Manager()->PlayUIClickSound();
  EXPECT_TRUE(Ui()->IsPlaying());
  EXPECT_EQ(Ui()->Clip, Manager()->UIClickSFX);

  Music()->Stop();
  Manager()->PlayMusic("splash");
  EXPECT_EQ(Music()->Clip, "splash");
  EXPECT_TRUE(Music()->IsPlaying());
  EXPECT_EQ(Music()->PlayFrame(), 0u);
  Music()->Pause();
  Manager()->PlayMusic();
  EXPECT_TRUE(Music()->IsPlaying()) << "PlayMusic() resumes a paused source";
}

// Destroys one source per row and then makes every kind of call, in the same frame as the
// destruction. The flags must still change and the remaining sources must still play.
TEST_F(Sound, MissingSourcesAreSkipped) {
  struct Case {
    const char* gone;  // child of the sound manager's node
  } cases[] = {{"Music"}, {"SFX Game"}, {"SFX UI"}};
  for (const Case& c : cases) {
    // A restart brings back the node that the previous row destroyed, over the same store.
    Start(Stop());
    engine::SceneNode* node = Manager()->Node()->Find(c.gone);
    ASSERT_NE(node, nullptr) << c.gone;
    m_Engine->GetScene().Destroy(node);
    Manager()->SetMusicMute(true);
    Manager()->ToggleSFXMute();
    Manager()->PlaySFX("kick_thud", 1);
    Manager()->PlayUIClickSound();
    Manager()->PlayMusic("music_loop");
    Manager()->OnGameReset();
    Frames(2);
    EXPECT_EQ(Manager()->IsMusicMuted(), true) << c.gone;
    EXPECT_EQ(Manager()->IsSFXMuted(), true) << c.gone;
    // A source that is muted still counts as playing, so both can be asked for at once. The
    // destroyed one comes back null and is passed over.
    for (engine::AudioSource* s : {Music(), Game(), Ui()}) {
      if (!s) continue;
      EXPECT_TRUE(s->Mute && s->IsPlaying()) << "the sources left still work with " << c.gone << " gone";
    }
    // The store carries over into the next row, where ToggleSFXMute ends muted only if it begins
    // unmuted.
    Manager()->SetMusicMute(false);
    Manager()->SetSFXMute(false);
  }
}

}  // namespace
