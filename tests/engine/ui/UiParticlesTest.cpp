// UI-layer particles: what a burst starts with, how it ages, where it draws.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiParticles.h"

namespace engine {
namespace {

TEST(UiParticles, ABurstStartsWithinItsRangesAndItsCone) {
  UiParticles ps;
  ps.MaxParticles = 200;
  ps.StartLifetime = {0.5f, 0.8f};
  ps.StartSize = {10, 30};
  ps.StartSpeed = {100, 200};
  ps.ConeAngle = 20;
  ps.ConeRadius = 5;
  ps.Offset = {40, -10};
  Random random(7);
  ASSERT_EQ(ps.Emit(150, random), 150);
  for (const UiParticles::Particle& p : ps.Particles()) {
    EXPECT_GE(p.Lifetime, 0.5f);
    EXPECT_LE(p.Lifetime, 0.8f);
    EXPECT_GE(p.Size, 10);
    EXPECT_LE(p.Size, 30);
    // The lowest start speed is 100, so dividing by the speed below is well defined. That quotient
    // is the cosine of the angle from straight up, and it falls as the angle grows, so the cone's
    // edge gives a lower bound.
    const float speed = std::hypot(p.Velocity.x, p.Velocity.y);
    EXPECT_GE(speed, 100 - 1e-3f);
    EXPECT_LE(speed, 200 + 1e-3f);
    // Within 20 degrees of up.
    EXPECT_GE(p.Velocity.y / speed, std::cos(20.0f * 3.14159265f / 180) - 1e-4f);
    EXPECT_LE(std::hypot(p.Position.x - 40, p.Position.y + 10), 5 + 1e-3f);
  }
}

// Each system draws from its own generator. Exact equality is meant here, because equal seeds must
// give the same numbers in the same order.
TEST(UiParticles, TheSameSeedGivesTheSameBurst) {
  UiParticles a, b;
  Random ra(42), rb(42);
  a.Emit(10, ra);
  b.Emit(10, rb);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(a.Particles()[i].Position.x, b.Particles()[i].Position.x);
    EXPECT_EQ(a.Particles()[i].Velocity.y, b.Particles()[i].Velocity.y);
  }
}

TEST(UiParticles, ThePoolCapsABurstAndKeepsItsStorage) {
  UiParticles ps;
  ps.MaxParticles = 8;
  ps.StartLifetime = {1, 1};
  Random random(1);
  EXPECT_EQ(ps.Emit(5, random), 5);
  const UiParticles::Particle* storage = ps.Particles().data();
  EXPECT_EQ(ps.Emit(5, random), 3) << "only what fits";
  EXPECT_EQ(ps.Emit(-3, random), 0);
  // Two seconds outlast the fixed lifetime of one, so all eight slots are free again for the next
  // burst.
  ps.Step(2);
  EXPECT_EQ(ps.LiveCount(), 0);
  EXPECT_EQ(ps.Emit(8, random), 8);
  EXPECT_EQ(ps.Particles().data(), storage) << "no new storage after the first burst";
}

// Steps add up to ages 0.25, 0.75, 0.95 and 1.05 of a one-second life. Size runs linearly from 20
// to 10, so at 0.75 it is 12.5. Alpha stays at 1 until the last half of the life, then falls to (1
// - 0.75) / 0.5 = 0.5.
TEST(UiParticles, AParticleAgesFadesShrinksAndDies) {
  UiParticles ps;
  ps.StartLifetime = {1, 1};
  ps.StartSize = {20, 20};
  ps.StartSpeed = {0, 0};
  ps.Gravity = {0, -100};
  ps.FadeOut = 0.5f;
  ps.EndSizeFactor = 0.5f;
  Random random(3);
  ps.Emit(1, random);
  struct Case {
    float step, alpha, size;
    int live;
  } cases[] = {{0.25f, 1, 17.5f, 1}, {0.5f, 0.5f, 12.5f, 1}, {0.2f, 0.1f, 10.5f, 1}, {0.1f, 0, 10, 0}};
  for (const Case& c : cases) {
    ps.Step(c.step);
    ASSERT_EQ(ps.LiveCount(), c.live);
    // A dead particle leaves the list, so index 0 would no longer exist; the alpha and size in the
    // last row are not compared.
    if (!c.live) break;
    EXPECT_NEAR(ps.AlphaOf(ps.Particles()[0]), c.alpha, 1e-4f);
    EXPECT_NEAR(ps.SizeOf(ps.Particles()[0]), c.size, 1e-4f);
  }
}

// A burst on a canvas that sorts above another draws after everything on it, and is never hit.
TEST(UiParticles, DrawsInItsCanvasOrderAndTakesNoTaps) {
  Scene scene;
  SceneNode* menus = scene.CreateNode("Menus");
  menus->AddComponent<Canvas>()->SortingOrder = 10;
  SceneNode* panel = scene.CreateNode("Panel", menus);
  panel->AddComponent<UiRect>()->SizeDelta = {4000, 4000};
  panel->AddComponent<Image>();
  // A second root canvas, so its order of 50 is weighed against the menus' 10.
  SceneNode* top = scene.CreateNode("Fly", nullptr);
  top->AddComponent<Canvas>()->SortingOrder = 50;
  SceneNode* burst = scene.CreateNode("Confetti", top);
  burst->AddComponent<UiRect>()->SizeDelta = {4000, 4000};
  burst->AddComponent<UiParticles>();
  scene.Load();
  UiDrawList list;
  list.Collect(scene);
  // Only the image and the particles make items; the canvases add none. The indexing below depends
  // on this count.
  ASSERT_EQ(list.Items().size(), 2u);
  EXPECT_NE(list.Items()[0].Image, nullptr);
  EXPECT_NE(list.Items()[1].Particles, nullptr);
  EXPECT_FALSE(list.Items()[1].Raycastable);
  const UiDrawItem* hit = list.Raycast({100, 100});
  ASSERT_NE(hit, nullptr);
  EXPECT_NE(hit->Image, nullptr) << "a tap goes through the particles to the panel";
}

}  // namespace
}  // namespace engine
