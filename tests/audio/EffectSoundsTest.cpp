// Effect sounds that ride on their effects: the kick thud with each puff of kick particles and
// the splash each time the pool lends a death splash.
#include <gtest/gtest.h>

#include "audio/PlayAudioWithParticles.h"
#include "core/pools/PoolManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "support/GameFixture.h"

using namespace VantrelSDKSlim;

namespace {

// A bare scene with a single node instead of the whole game: the test moves the particle system
// and the audio source by hand, and the component under test is the only link between them.
class PuffSound : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneNode* node = m_Scene.CreateNode("Kick Particles");
    m_Particles = node->AddComponent<engine::ParticleSystem>();
    m_Particles->Duration = 0.1f;
    m_Audio = node->AddComponent<engine::AudioSource>();
    m_Audio->Clip = "kick_thud";
    // SetRefs is called last, when the particle system and the audio source are both on the node.
    node->AddComponent<tilefall::PlayAudioWithParticles>()->SetRefs();
    m_Scene.Load();
  }
  void Update() {
    m_Scene.RunStarts();
    m_Scene.RunUpdates();
  }
  engine::Scene m_Scene;
  engine::ParticleSystem* m_Particles = nullptr;
  engine::AudioSource* m_Audio = nullptr;
};

// The steps share one scene, so each row depends on those before it. Sound is expected only when
// the particles go from stopped to playing: steps 3 and 4 stay silent although the burst from step
// 1 still runs, and step 6 sounds because step 5 ended that burst.
TEST_F(PuffSound, EachBurstPlaysTheSoundOnce) {
  enum Act { Nothing, PlayParticles, StopParticles, StopAudio };
  struct Step {
    Act act;
    bool audioPlaying;
  } steps[] = {{Nothing, false},      {PlayParticles, true}, {StopAudio, false}, {Nothing, false},
               {PlayParticles, false},  // the same burst still running: no second thud
               {StopParticles, false}, {PlayParticles, true}};
  int i = 0;
  for (const Step& s : steps) {
    if (s.act == PlayParticles) m_Particles->Play();
    if (s.act == StopParticles) m_Particles->Stop();
    if (s.act == StopAudio) m_Audio->Stop();
    Update();
    EXPECT_EQ(m_Audio->IsPlaying(), s.audioPlaying) << "step " << i;
    ++i;
  }
}

class SplashSound : public tilefall::testing::GameFixture {};

// The second round is the real check: the first splash has played and gone back by then, so frame
// 0 shows that lending starts the sound again instead of carrying on.
TEST_F(SplashSound, EveryLentSplashPlaysFromTheStart) {
  Frames(1);
  for (int round = 0; round < 2; ++round) {
    engine::SceneNode* vfx = PoolManager::Instance()->Dequeue(ePoolType::KillVFX, {0, 0, 0});
    ASSERT_NE(vfx, nullptr);
    auto* splash = vfx->GetComponent<engine::AudioSource>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->Clip, "splash");
    EXPECT_TRUE(splash->IsPlaying()) << "round " << round;
    EXPECT_EQ(splash->PlayFrame(), 0u);
    EXPECT_FALSE(splash->Loop);
    Frames(120);  // the element returns itself to the pool
    EXPECT_FALSE(vfx->ActiveSelf()) << "round " << round;
  }
}

}  // namespace
