/*
 * Mixes a four-frame clip through a real scene and compares the output sample by sample, then
 * loads a WAV file written to a temporary folder. Clips are found by name in one shared registry,
 * so the fixture empties it around each test and the file test also puts its root back. Each
 * source keeps its own play position, which mixing moves forward, so the order of the mixes within
 * a test decides what is heard.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "support/WavBytes.h"

using namespace engine;

namespace {

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioClips::Instance().Clear();
    // A 4-frame clip: left 1, 2, 3, 4 and right -1, -2, -3, -4.
    AudioClipData clip;
    for (int i = 1; i <= 4; ++i) {
      clip.Samples.push_back(static_cast<float>(i));
      clip.Samples.push_back(static_cast<float>(-i));
    }
    AudioClips::Instance().Add("ramp", clip);
    scene.Load();
  }
  void TearDown() override { AudioClips::Instance().Clear(); }
  AudioSource* Source(float volume = 1, bool loop = false) {
    AudioSource* s = scene.CreateNode("s")->AddComponent<AudioSource>();
    s->Clip = "ramp";
    s->SetVolume(volume);
    s->Loop = loop;
    return s;
  }
  std::vector<float> Mix(int frames) {
    // Two floats per frame, left then right. The 99 fill makes a sample that the mixer leaves
    // unwritten, or adds to without zeroing first, show up in the comparison.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    mixer.Mix(scene, out.data(), frames);
    return out;
  }
  Scene scene;
  AudioMixer mixer;
};

TEST_F(MixerTest, PlayingSourcesAddAtTheirVolumeAndAdvance) {
  Source(1)->Play();
  Source(0.5f)->Play();
  Source(1);  // never played
  std::vector<float> out = Mix(2);
  // Frame 0 is 1 * 1 + 1 * 0.5 = 1.5 and frame 1 is 2 * 1 + 2 * 0.5 = 3; the unplayed source adds
  // nothing.
  EXPECT_EQ(out, (std::vector<float>{1.5f, -1.5f, 3.0f, -3.0f}));
  out = Mix(1);
  EXPECT_EQ(out, (std::vector<float>{4.5f, -4.5f})) << "the next mix continues where the last one ended";
}

TEST_F(MixerTest, ClipEndStopsOrLoops) {
  AudioSource* once = Source();
  AudioSource* looped = Source(1, true);
  once->Play();
  // Six frames outlast the four-frame clip, so the end falls inside this one mix.
  Mix(6);
  EXPECT_FALSE(once->IsPlaying());
  once->Play();
  EXPECT_EQ(once->PlayFrame(), 0u) << "Play after a stop starts from the beginning";
  once->Stop();
  looped->Play();
  std::vector<float> out = Mix(6);
  EXPECT_EQ(out[8], 1.0f) << "frame 4 wraps to the clip's first frame";
  EXPECT_TRUE(looped->IsPlaying());
}

TEST_F(MixerTest, MutedAndPausedSources) {
  AudioSource* muted = Source();
  muted->Mute = true;
  muted->Play();
  EXPECT_EQ(Mix(2), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(muted->PlayFrame(), 2u) << "a muted source keeps time, so unmuting resumes in step";
  muted->Pause();
  Mix(2);
  EXPECT_EQ(muted->PlayFrame(), 2u);
  muted->Mute = false;
  muted->UnPause();
  // The position stood still at 2 while paused, so the next frame heard is the clip's third.
  EXPECT_EQ(Mix(1), (std::vector<float>{3, -3}));
}

TEST_F(MixerTest, MissingClipStopsTheSource) {
  AudioSource* s = Source();
  s->Clip = "no-such-clip";
  s->Play();
  EXPECT_EQ(Mix(2), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioClipsFile, WavIsConvertedToStereoFloatAt48k) {
  // 0.1 s of 16-bit mono at 24 kHz, full-scale positive: 2400 frames become 4800.
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("tf-audio-" + std::to_string(::getpid()));
  fs::create_directories(root / "audio");
  {
    std::FILE* f = std::fopen((root / "audio" / "tone.wav").string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string wav = tilefall::testing::WavBytes(2400, 2400, 16384);
    std::fwrite(wav.data(), 1, wav.size(), f);
    // Closing flushes the buffered bytes, so the whole file is on disk before the clip is loaded.
    std::fclose(f);
  }
  AudioClips& clips = AudioClips::Instance();
  clips.Clear();
  clips.SetRoot(root);
  const AudioClipData* clip = clips.Get("tone");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(static_cast<double>(clip->Frames()), 4800.0, 8.0);
  // 16384 / 32768 = 0.5. Index 2000 is the left sample of frame 1000, well away from the clip's
  // ends, and 2001 is its right sample.
  EXPECT_NEAR(clip->Samples[2000], 0.5f, 0.01f);
  EXPECT_NEAR(clip->Samples[2001], 0.5f, 0.01f) << "mono goes to both channels";
  clips.Clear();
  clips.SetRoot({});
  fs::remove_all(root);
}

}  // namespace
