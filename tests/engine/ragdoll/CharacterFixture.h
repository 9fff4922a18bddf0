// A character as the game builds it: a capsule "Body" moved by its velocity (layer A), a sibling
// "Puppet" (layer B, which does not touch A) following it, an Animator on a skin root, standing
// on a grid of kinematic tiles.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/Puppet.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace ragdoll_test {

// Builds a small world around a character and advances it by hand, so a test decides exactly how
// many steps pass. Spawn() wires the moving capsule, the animator and the puppet together, Tiles()
// supplies the floor, and Steps() runs the scene callbacks and the physics step in a fixed order.
// WorstPinError() and FastestBone() then reduce a puppet to one number that a test can bound. kDt
// is both the physics step and the divisor in Seconds(), so simulated time and step count stay in
// agreement.
constexpr float kDt = 0.02f;
constexpr int kBodyLayer = 8;
constexpr int kPuppetLayer = 9;

// Sets its body's horizontal velocity every fixed step, like the game's movement code.
class Mover : public engine::Component {
 public:
  void FixedUpdate() override {
    // Looked up on every step, so the mover just stops acting once its body has been destroyed.
    auto* body = Node()->GetComponent<engine::Rigidbody>();
    if (!body) return;
    // The vertical speed is kept, so gravity and contact with the floor still act on the body.
    engine::Vec3 v = body->Velocity();
    v.x = velocity.x;
    v.z = velocity.z;
    body->SetVelocity(v);
  }
  engine::Vec3 velocity{};
};

// The tests pick a pose by passing names such as "Run" and "Dance" to SetTrigger(), so a renamed
// entry has to be changed there as well.
inline std::shared_ptr<const engine::AnimatorController> Controller() {
  using engine::ClipKind;
  auto c = std::make_shared<engine::AnimatorController>();
  c->States = {{"Stand", ClipKind::Stand, "StandVariant", 1},
               {"Run", ClipKind::Run, "RunVariant", 1},
               {"Dance", ClipKind::Dance, "DanceVariant", 1},
               {"Lie", ClipKind::Lie, "", 1}};
  c->Transitions = {{"Stand", "Stand", 0.2f}, {"Run", "Run", 0.15f}, {"Dance", "Dance", 0.2f}, {"Lie", "Lie", 0.3f}};
  c->DefaultState = "Stand";
  return c;
}

// Plain pointers that own nothing: they must not be used after the scene has destroyed what they
// point to.
struct Character {
  engine::SceneNode* root = nullptr;
  engine::SceneNode* body = nullptr;
  engine::SceneNode* skin = nullptr;
  engine::SceneNode* puppetNode = nullptr;
  engine::Rigidbody* bodyRb = nullptr;
  engine::Animator* animator = nullptr;
  engine::Puppet* puppet = nullptr;
  Mover* mover = nullptr;
};

class CharacterFixture : public ::testing::Test {
 protected:
  CharacterFixture() : world(std::make_unique<engine::PhysicsWorld>()) {
    // The bones occupy the same space as the capsule they follow; if the layers collided, the two
    // would push each other apart.
    world->SetLayerCollision(kBodyLayer, kPuppetLayer, false);
    scene.Load();
  }

  // Kinematic tiles, 1 x 0.2 x 1 spaced 1.1, tops at y = 0, centred on the origin.
  void Tiles(int side) {
    for (int i = 0; i < side * side; ++i) {
      // Centres the grid: with side 8 half is 3.5, so the tile centres run from -3.5 * 1.1 = -3.85
      // to 3.85 on both axes.
      const float half = static_cast<float>(side - 1) * 0.5f;
      engine::SceneNode* tile = scene.CreateNode("tile");
      tile->SetPosition({(static_cast<float>(i % side) - half) * 1.1f, -0.1f, (static_cast<float>(i / side) - half) * 1.1f});
      tile->AddComponent<engine::Rigidbody>()->SetKinematic(true);
      scene.CreateNode("collider", tile)->AddComponent<engine::BoxCollider>()->SetSize({1, 0.2f, 1});
    }
  }

  Character Spawn(engine::Vec3 at, const std::string& name = "character") {
    Character c;
    c.root = scene.CreateNode(name);
    c.body = scene.CreateNode("Body", c.root);
    c.body->SetPosition(at);
    c.body->SetLayer(kBodyLayer);
    c.bodyRb = c.body->AddComponent<engine::Rigidbody>();
    c.bodyRb->SetMass(60);
    // The capsule cannot tip over, but it may still turn about the vertical axis.
    c.bodyRb->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
    auto* capsule = c.body->AddComponent<engine::CapsuleCollider>();
    capsule->SetHeight(1);
    capsule->SetRadius(0.25f);
    capsule->SetCenter({0, 0.5f, 0});  // node origin at the feet
    c.mover = c.body->AddComponent<Mover>();
    c.skin = scene.CreateNode("Skin", c.body);
    c.animator = c.skin->AddComponent<engine::Animator>();
    c.animator->SetController(Controller());
    c.puppetNode = scene.CreateNode("Puppet", c.root);
    c.puppet = c.puppetNode->AddComponent<engine::Puppet>();
    c.puppet->SetTargetRoot(c.body);
    c.puppet->SetAnimator(c.animator);
    c.puppet->Build(engine::Skeleton::Humanoid(), kPuppetLayer);
    return c;
  }

  // One engine frame with one fixed step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      scene.RunStarts();
      // The flag covers both the fixed updates and the physics step, and is cleared before the
      // late updates, which belong to the frame.
      time.SetInFixedStep(true);
      scene.RunFixedUpdates();
      if (world) world->Step(kDt);
      time.SetInFixedStep(false);
      scene.RunLateUpdates();
      scene.EndFrame();
    }
  }
  // Rounded, because a quotient just below a whole number would lose a step if truncated. 1.5 s
  // gives 75 steps.
  void Seconds(float s) { Steps(static_cast<int>(std::lround(s / kDt))); }

  // Largest distance of a bone's centre from its target centre.
  static float WorstPinError(const engine::Puppet& p) {
    // Bones without a body are skipped, so a puppet that has lost all of them reports 0.
    float worst = 0;
    for (int i = 0; i < p.MuscleCount(); ++i)
      if (engine::Rigidbody* b = p.BoneBody(i))
        worst = std::max(worst, (b->WorldCenterOfMass() - p.TargetOf(i).Center).Length());
    return worst;
  }
  static float FastestBone(const engine::Puppet& p) {
    float fastest = 0;
    for (int i = 0; i < p.MuscleCount(); ++i)
      if (engine::Rigidbody* b = p.BoneBody(i)) {
        const float v = b->Velocity().Length();
        // std::max(fastest, NaN) would return fastest and hide the fault, so a speed that is not
        // finite becomes a huge one that breaks any limit.
        fastest = std::isfinite(v) ? std::max(fastest, v) : 1e9f;
      }
    return fastest;
  }
  // The bone must still have its body; unlike the two functions above, this does not check.
  static engine::Vec3 BoneCentre(const engine::Puppet& p, int bone) { return p.BoneBody(bone)->WorldCenterOfMass(); }

  engine::Time time;
  engine::Scene scene;
  // Declared last, so it is destroyed first and the scene's components outlive the physics world.
  std::unique_ptr<engine::PhysicsWorld> world;
};

}  // namespace ragdoll_test
