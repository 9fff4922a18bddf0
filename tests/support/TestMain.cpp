// The main of the game's test programs: a development error (engine::DevError) fails the test
// that caused it, so no test has to look for one.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/platform/DevError.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::DevError::SetHandler([](std::string_view line) { ADD_FAILURE() << "development error: " << line; });
  return RUN_ALL_TESTS();
}
