/*
 * Checks an audio source's play state and volume without a mixer, so each change comes from a call
 * or from switching the node or component. The scene is loaded before the tests touch the source,
 * and the cases in a test reuse that source, so each one starts from the state the last one left.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    node = scene.CreateNode("Speaker");
    source = node->AddComponent<engine::AudioSource>();
    scene.Load();
  }
  engine::Scene scene;
  engine::SceneNode* node = nullptr;
  engine::AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayStateFollowsTheCalls) {
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(source->IsPaused());
  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
  source->Mute = true;
  EXPECT_TRUE(source->IsPlaying()) << "muting does not stop playback";
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  source->Pause();
  EXPECT_FALSE(source->IsPaused()) << "a stopped source has nothing to pause";
}

TEST_F(AudioSourceTest, OnlyAnActiveEnabledSourcePlays) {
  struct Case {
    const char* name;
    void (*off)(engine::AudioSource*);
    void (*on)(engine::AudioSource*);
  };
  const Case cases[] = {
      {"node", [](engine::AudioSource* s) { s->Node()->SetActive(false); },
       [](engine::AudioSource* s) { s->Node()->SetActive(true); }},
      {"component", [](engine::AudioSource* s) { s->SetEnabled(false); },
       [](engine::AudioSource* s) { s->SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    source->Play();
    c.off(source);
    EXPECT_FALSE(source->IsPlaying()) << "switching off stops it";
    // Besides having no effect now, this call must not be remembered: the check after switching
    // back on would catch a delayed start.
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "Play while off does nothing";
    c.on(source);
    EXPECT_FALSE(source->IsPlaying()) << "switching back on does not resume";
  }
  // The loop left the source stopped and switched on, and the scene is already loaded, so only the
  // off and on cycle below can start it.
  source->PlayOnAwake = true;
  node->SetActive(false);
  node->SetActive(true);
  EXPECT_TRUE(source->IsPlaying()) << "PlayOnAwake plays whenever it is switched on";
}

TEST_F(AudioSourceTest, VolumeStaysInRange) {
  // The last case clamps 3 to 1, and the NaN check below relies on that 1 still being the volume.
  const struct { float in, out; } cases[] = {{0.25f, 0.25f}, {-1, 0}, {3, 1}};
  for (auto c : cases) {
    source->SetVolume(c.in);
    EXPECT_FLOAT_EQ(source->Volume(), c.out) << c.in;
  }
  // NaN compares false with both bounds, so a clamp made of plain comparisons could let it
  // through.
  source->SetVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(source->Volume(), 1) << "a NaN leaves the volume as it was";
}

}  // namespace
