/*
 * Checks how many particles an emitter holds over time, how they move and look, and what stopping
 * does to them. The fixture places one silent emitter in a loaded scene, and a test then sets its
 * options, calls Play() and advances time by hand with Simulate(). Two parameterised suites cover
 * emission counts and the look at half life. The remaining tests compare two emitters with equal
 * seeds or follow a single one through flight and stop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::SetCurrent(&scene);
    node = scene.CreateNode("Emitter");
    node->SetPosition({1, 2, 3});
    ps = node->AddComponent<ParticleSystem>();
    // Rate and burst start at zero so that the particles a test counts come from what it sets
    // itself.
    ps->EmissionRate = 0;
    ps->Burst = 0;
    scene.Load();
  }
  void TearDown() override { Scene::SetCurrent(nullptr); }
  Scene scene;
  SceneNode* node = nullptr;
  ParticleSystem* ps = nullptr;
};

// Count and playing are separate expectations because a system can stop playing with particles
// still alive, or play on with none left.
struct CountCase {
  std::string name;
  std::function<void(ParticleSystem&)> setup;
  float simulate;  // seconds after Play()
  int count;
  bool playing;
};

class ParticleCountTest : public ParticleSystemTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ParticleCountTest, LiveParticlesAfterPlaying) {
  const CountCase& c = GetParam();
  // The options must be in place before Play(), which emits the burst at once: BurstAtPlay
  // simulates 0 seconds and already expects 12.
  c.setup(*ps);
  ps->Play();
  ps->Simulate(c.simulate);
  EXPECT_EQ(ps->ParticleCount(), c.count);
  EXPECT_EQ(ps->IsPlaying(), c.playing);
}

// RateOverTime gives 30 * 0.5 = 15. CycleEndsWithoutLoop emits 10 * 0.5 = 5 and then stops, and a
// lifetime of 5 keeps them alive at 2 seconds. LoopBurstsEveryCycle bursts at 0, 0.5 and 1.0, so 3
// * 4 = 12; the extra 0.01 carries it clearly past the third burst.
INSTANTIATE_TEST_SUITE_P(
    Emission, ParticleCountTest,
    ::testing::Values(
        CountCase{"BurstAtPlay", [](ParticleSystem& p) { p.Burst = 12; }, 0, 12, true},
        CountCase{"RateOverTime", [](ParticleSystem& p) { p.EmissionRate = 30; }, 0.5f, 15, true},
        CountCase{"CycleEndsWithoutLoop", [](ParticleSystem& p) { p.EmissionRate = 10; p.Duration = 0.5f; p.StartLifetime = 5; }, 2, 5, false},
        CountCase{"LoopBurstsEveryCycle", [](ParticleSystem& p) { p.Burst = 4; p.Loop = true; p.Duration = 0.5f; p.StartLifetime = 5; }, 1.01f, 12, true},
        CountCase{"ExpiredParticlesGo", [](ParticleSystem& p) { p.Burst = 5; p.StartLifetime = 0.25f; }, 0.3f, 0, true},
        CountCase{"CappedAtMax", [](ParticleSystem& p) { p.Burst = 500; p.MaxParticles = 50; }, 0, 50, true}),
    [](const auto& info) { return info.param.name; });

// How a particle looks and moves halfway through its life, for the optional features.
struct LookCase {
  std::string name;
  std::function<void(ParticleSystem&)> setup;
  // Takes the system as well as the particle, since colour, size and rotation are worked out by
  // the system from the particle's state.
  std::function<void(const ParticleSystem&, const ParticleSystem::Particle&)> check;
};

class ParticleLookTest : public ParticleSystemTest, public ::testing::WithParamInterface<LookCase> {};

// The shared values are set before the row's setup, so a row could override them, but it must keep
// 24 particles alive at 0.5 seconds. Gravity is 0 so that speed changes through drag alone.
TEST_P(ParticleLookTest, HalfwayThroughItsLife) {
  ps->Burst = 24;
  ps->StartLifetime = 1;
  ps->Gravity = 0;
  GetParam().setup(*ps);
  ps->Play();
  ps->Simulate(0.5f);
  ASSERT_EQ(ps->ParticleCount(), 24);
  for (const auto& p : ps->Particles()) GetParam().check(*ps, p);
}

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

INSTANTIATE_TEST_SUITE_P(
    Features, ParticleLookTest,
    ::testing::Values(
        LookCase{"PaletteColoursFadeInTheirOwnHue", [](ParticleSystem& p) { p.Palette = {kRed, kBlue}; },
                 [](const ParticleSystem& s, const ParticleSystem::Particle& p) {
                   const Color c = s.ColorOf(p);
                   // A particle keeps one palette entry for its colour; a blend of red and blue
                   // would fail both halves. Only alpha falls with age.
                   EXPECT_TRUE((c.r == 1 && c.b == 0) || (c.r == 0 && c.b == 1)) << c.r << "," << c.b;
                   EXPECT_NEAR(c.a, 0.5f, 0.02f);
                 }},
        LookCase{"SizeShrinksTowardItsEndScale", [](ParticleSystem& p) { p.StartSize = 0.4f, p.EndSizeScale = 0; },
                 [](const ParticleSystem& s, const ParticleSystem::Particle& p) { EXPECT_NEAR(s.SizeOf(p), 0.2f, 0.01f); }},
        LookCase{"DragSlowsTheFlight", [](ParticleSystem& p) { p.StartSpeed = 4, p.Drag = 2; },
                 [](const ParticleSystem&, const ParticleSystem::Particle& p) {
                   // Thirty steps of a sixtieth of a second leave about 0.36 of the speed, so 4
                   // becomes roughly 1.45.
                   EXPECT_GT(p.Velocity.Length(), 1.0f);
                   EXPECT_LT(p.Velocity.Length(), 2.0f);  // (1 - 2/60)^30 of 4
                 }},
        LookCase{"SpeedVariesWithinItsShare", [](ParticleSystem& p) { p.StartSpeed = 4, p.SpeedVariation = 0.5f; },
                 [](const ParticleSystem&, const ParticleSystem::Particle& p) {
                   // Variation only takes speed away: a share of 0.5 allows 4 * (1 - 0.5) = 2 up
                   // to the full 4.
                   EXPECT_GE(p.Velocity.Length(), 2.0f - 1e-3f);
                   EXPECT_LE(p.Velocity.Length(), 4.0f + 1e-3f);
                 }},
        LookCase{"SpinTurnsAboutAUnitAxis", [](ParticleSystem& p) { p.Spin = 90; },
                 [](const ParticleSystem& s, const ParticleSystem::Particle& p) {
                   EXPECT_NEAR(p.SpinAxis.Length(), 1, 1e-4f);
                   const Quat q = s.RotationOf(p);
                   // A quaternion's dot product with itself is its squared length, so 1 means a
                   // pure rotation that does not scale the particle.
                   EXPECT_NEAR(Quat::Dot(q, q), 1, 1e-4f);
                 }}),
    [](const auto& info) { return info.param.name; });

TEST_F(ParticleSystemTest, LooksThatDrawNothingLeaveTheFlightAsItWas) {
  // Effects that use none of the drawn options keep the particles they always had.
  auto* other = scene.CreateNode("Other")->AddComponent<ParticleSystem>();
  other->Node()->SetPosition(node->Position());
  for (ParticleSystem* p : {ps, other}) {
    p->Burst = 10;
    p->EmissionRate = 0;
    p->SpreadAngle = 60;
    // With equal seeds and positions both emitters should draw the same random numbers, so an
    // option that used up an extra one would shift the paths apart.
    p->Seed = 11;
  }
  other->Shape = {1, 0.1f, 0.5f};
  other->EndSizeScale = 0.3f;
  other->Blended = true;
  ps->Play();
  other->Play();
  ps->Simulate(0.4f);
  other->Simulate(0.4f);
  ASSERT_EQ(ps->ParticleCount(), other->ParticleCount());
  for (int i = 0; i < ps->ParticleCount(); ++i) {
    EXPECT_FLOAT_EQ(ps->Particles()[i].Position.x, other->Particles()[i].Position.x) << i;
    EXPECT_FLOAT_EQ(ps->Particles()[i].Position.z, other->Particles()[i].Position.z) << i;
  }
}

// At 17 per second a step of 0.01 is due only 0.17 of a particle, so the fraction has to carry
// over from call to call or the short steps would emit too few.
TEST_F(ParticleSystemTest, OneLongStepEqualsManyShortOnes) {
  auto* other = scene.CreateNode("Other")->AddComponent<ParticleSystem>();
  other->Node()->SetPosition(node->Position());
  for (ParticleSystem* p : {ps, other}) {
    p->Burst = 3;
    p->EmissionRate = 17;
    p->Seed = 7;
  }
  ps->Play();
  other->Play();
  ps->Simulate(0.75f);
  // 75 * 0.01 matches the single step of 0.75 seconds. The tolerances below allow for rounding in
  // the summed time.
  for (int i = 0; i < 75; ++i) other->Simulate(0.01f);
  ASSERT_EQ(ps->ParticleCount(), other->ParticleCount());
  for (int i = 0; i < ps->ParticleCount(); ++i) {
    EXPECT_NEAR(ps->Particles()[i].Position.y, other->Particles()[i].Position.y, 1e-4f) << i;
    EXPECT_NEAR(ps->Particles()[i].Age, other->Particles()[i].Age, 1e-4f) << i;
  }
}

TEST_F(ParticleSystemTest, ParticlesLeaveUpwardsAndFall) {
  ps->Burst = 20;
  ps->SpreadAngle = 20;
  ps->StartLifetime = 10;
  ps->Play();
  for (const auto& p : ps->Particles()) {
    // Nothing has been simulated since Play(), so the particles are still at the node's height of
    // 2.
    EXPECT_FLOAT_EQ(p.Position.y, 2);  // from the node
    // The cosine of 20 degrees is about 0.94, so even the most tilted particle keeps over 0.9 of
    // its speed upwards.
    EXPECT_GT(p.Velocity.y, ps->StartSpeed * 0.9f);  // within 20 degrees of up
  }
  ps->Simulate(1);
  // The limit holds even for a particle that left straight up at full speed, so one second of
  // gravity must take off more than 9.
  for (const auto& p : ps->Particles()) EXPECT_LT(p.Velocity.y, ps->StartSpeed - 9);
}

TEST_F(ParticleSystemTest, StopKeepsOrClearsParticlesAndFades) {
  ps->Burst = 6;
  ps->EmissionRate = 100;
  ps->StartLifetime = 1;
  ps->Play();
  ps->Stop();
  // Had emission gone on, 100 per second would have added 50 particles by now. Half a second is
  // also half the lifetime, which is why the alpha below is near 0.5.
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->ParticleCount(), 6);  // no more emitted, the live ones finish
  EXPECT_TRUE(ps->IsAliveNow());
  const Color mid = ps->ColorOf(ps->Particles()[0]);
  EXPECT_NEAR(mid.a, 0.5f, 0.02f);
  // Passing true drops the live particles at once instead of letting them finish, and with none
  // left the system no longer counts as alive.
  ps->Stop(true);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAliveNow());
}

}  // namespace
