/*
 * Exercises a component that exists once per scene, and a search for a child by name. The instance
 * is found or created through the scene set as current, so the fixture sets that scene and clears
 * it again before it is destroyed. g_Awakes counts the wake work, which separates an instance that
 * was kept from a duplicate that was removed before it could run any.
 */
#include <gtest/gtest.h>

#include "core/ExtensionMethods.h"
#include "core/Singleton.h"
#include "engine/scene/Scene.h"

namespace {

int g_Awakes = 0;

class Lonely : public VantrelSDKSlim::Singleton<Lonely> {
 public:
  void OnAwakeEvent() override { ++g_Awakes; }
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Awakes = 0;
    engine::Scene::SetCurrent(&scene);
  }
  void TearDown() override { engine::Scene::SetCurrent(nullptr); }
  engine::Scene scene;
};

TEST_F(SingletonTest, SecondCopyDestroysItsNodeBeforeItsWakeWork) {
  engine::SceneNode* a = scene.CreateNode("a");
  engine::SceneNode* b = scene.CreateNode("b");
  Lonely* first = a->AddComponent<Lonely>();
  Lonely* second = b->AddComponent<Lonely>();
  // The raw pointer `b` says nothing about a destroyed node, while the reference turns false.
  engine::Ref<engine::SceneNode> bRef(b);
  scene.Load();
  EXPECT_EQ(g_Awakes, 1);
  EXPECT_EQ(Lonely::Instance(), first);
  EXPECT_FALSE(bRef) << "the duplicate's whole node is destroyed";
  (void)second;
}

TEST_F(SingletonTest, MissingManagerIsCreatedOnceUnderItsFullName) {
  scene.Load();
  EXPECT_TRUE(Lonely::IsInstanceNull());
  // Asking whether an instance exists must not create one, unlike Instance() below.
  EXPECT_EQ(scene.RootCount(), 0) << "IsInstanceNull creates nothing";
  Lonely* made = Lonely::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Node()->Name(), "[Singleton] " + std::string(engine::FullTypeName<Lonely>()));
  EXPECT_EQ(g_Awakes, 1) << "a lazily created manager wakes at once";
  EXPECT_EQ(Lonely::Instance(), made);
  EXPECT_EQ(scene.RootCount(), 1);
}

TEST_F(SingletonTest, FoundBySearchBeforeItsOwnWake) {
  engine::SceneNode* n = scene.CreateNode("n");
  Lonely* l = n->AddComponent<Lonely>();
  // The component has not woken yet, so Instance() has to find it by searching the scene. Its
  // later wake must then recognise itself and not take itself for a duplicate.
  EXPECT_EQ(Lonely::Instance(), l);
  scene.Load();
  EXPECT_EQ(g_Awakes, 1) << "the cached instance is itself, so it stays";
}

TEST_F(SingletonTest, DestroyedInstanceReadsAsAbsent) {
  scene.Load();
  Lonely* made = Lonely::Instance();
  scene.Destroy(made->Node());
  EXPECT_TRUE(Lonely::IsInstanceNull());
}

TEST(FindDeepChild, DirectChildWinsOverAnEarlierDeepMatch) {
  engine::Scene s;
  engine::SceneNode* root = s.CreateNode("root");
  engine::SceneNode* early = s.CreateNode("early", root);
  engine::SceneNode* deep = s.CreateNode("Target", early);
  engine::SceneNode* direct = s.CreateNode("Target", root);
  using VantrelSDKSlim::ExtensionMethods;
  EXPECT_EQ(ExtensionMethods::FindDeepChild(root, "Target"), direct);
  EXPECT_EQ(ExtensionMethods::FindDeepChild(early, "Target"), deep);
  EXPECT_EQ(ExtensionMethods::FindDeepChild(root, "missing"), nullptr);
  // With the direct child gone, the same search goes deeper and finds the one under "early".
  s.Destroy(direct);
  EXPECT_EQ(ExtensionMethods::FindDeepChild(root, "Target"), deep);
}

}  // namespace
