// The start-up check on the count-down tuning, which has no defaults in code.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/DataChecks.h"
#include "game/GameConfig.h"
#include "support/GameFixture.h"

namespace {

using CounterCheckTest = tilefall::testing::GameFixture;

// Breaks the count-down tuning one way at a time and expects the start-up check to report the path
// of the spoiled field. Each case edits the loaded configuration in place, runs the check and then
// puts the authored section back, so no case sees another's damage.
TEST_F(CounterCheckTest, ValuesThatCannotWorkAreRefused) {
  struct Case {
    const char* field;
    std::function<void(CounterParametersEditor&)> spoil;
  } cases[] = {
      {"CountDownStartScale", [](CounterParametersEditor& c) { c.CountDownStartScale = {1, 0, 1}; }},
      {"CountDownPunchDuration", [](CounterParametersEditor& c) { c.CountDownPunchDuration = 0; }},
      {"CountDownPunchViberato", [](CounterParametersEditor& c) { c.CountDownPunchViberato = -1; }},
      {"CountDownPunchElisticity", [](CounterParametersEditor& c) { c.CountDownPunchElisticity = 1.5f; }},
      {"CountDownStartScale", [](CounterParametersEditor& c) { c = CounterParametersEditor{}; }},  // section left out
  };
  CounterParametersEditor& counter =
      m_Assets->Load<VantrelSDKSlim::GameConfig>(VantrelSDKSlim::GameConfig::kAssetFile)->Customization.CounterParameters;
  const CounterParametersEditor authored = counter;
  ASSERT_FALSE(tilefall::CheckConfiguration(*m_Assets)) << "the authored values pass";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    c.spoil(counter);
    auto fault = tilefall::CheckConfiguration(*m_Assets);
    // The next line dereferences the fault, so the test has to stop here without one.
    ASSERT_TRUE(fault);
    // For the section left out, all fields are reset together, yet the path reported has to be
    // CountDownStartScale.
    EXPECT_EQ(fault->Path, std::string("$.Customization.CounterParameters.") + c.field);
    counter = authored;
  }
}

}  // namespace
