/*
 * Checks what destroying an Engine does and in which order: the scene's components go first, then
 * the shutdown hooks as they were added, while the dispatcher still takes actions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

namespace {

class Recorder : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  void OnDestroy() override { log->push_back("component destroyed"); }
};

TEST(EngineShutdown, HooksRunOnceInOrderAfterTheSceneWithTheDispatcherStillThere) {
  std::vector<std::string> log;
  auto e = std::make_unique<engine::Engine>();
  e->GetScene().CreateNode("n")->AddComponent<Recorder>()->log = &log;
  e->GetScene().Load();
  // The reset below empties the unique_ptr before it deletes the engine, so a hook that used e
  // would find null; raw still points at it.
  engine::Engine* raw = e.get();
  e->AddShutdownHook([&] {
    log.push_back("first");
    // What a hook still reaches: the dispatcher takes actions (which will never run).
    raw->GetDispatcher().Enqueue([] { FAIL() << "the engine is going; nothing runs any more"; });
    // Added while the hooks are running, so it comes after second.
    raw->AddShutdownHook([&] { log.push_back("added by a hook"); });
  });
  const uint64_t removed = e->AddShutdownHook([&] { log.push_back("removed"); });
  e->AddShutdownHook([&] { log.push_back("second"); });
  e->RemoveShutdownHook(removed);
  e->Frame(1.0 / 60);
  EXPECT_TRUE(log.empty()) << "hooks wait for the shutdown";
  e.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"component destroyed", "first", "second", "added by a hook"}));
}

}  // namespace
