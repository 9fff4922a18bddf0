// Shared helpers for the tween tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/tween/Tween.h"

namespace tween_test {

// An engine object whose destruction a test controls.
class Probe : public engine::Object {
 public:
  void Destroy() { MarkDestroyed(); }
};

class TweenFixture : public ::testing::Test {
 protected:
  // Quarter seconds add up exactly in float, so "after n frames" means an exact time.
  static constexpr float kDt = 0.25f;

  void Frames(int n, float dt = kDt, engine::UpdateType type = engine::UpdateType::Normal) {
    for (int i = 0; i < n; ++i) m.Update(type, dt, dt);
  }
  // Appends `name` to the log when called.
  std::function<void()> Log(std::string name) {
    return [this, name] { log.push_back(name); };
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& s : log) n += s == name;
    return n;
  }

  engine::TweenManager m;
  std::vector<std::string> log;
};

}  // namespace tween_test
