// The edges of output files that a program run does not reach easily.
#include "engine/platform/OutputFile.h"
#include "support/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

using tilefall::testing::ReadText;

// Each test starts with a fresh folder, named by process id, that holds a victim file no write may
// touch.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tf-output-file-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    victim = dir / "victim.txt";
    std::ofstream(victim) << "not yours";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir, victim;
};

TEST_F(OutputFileTest, PathsThatNameNoFileAreRefusedAndNothingIsWritten) {
  const fs::path target = dir / "out.txt";
  // `before` runs when its row is reached, not when the table is built, so the planted links exist
  // only for the last row.
  struct Case {
    const char* name;
    fs::path path;
    std::function<void()> before;
    std::string why;
  } cases[] = {
      {"empty", "", [] {}, "an empty path names no file"},
      {"trailing slash", dir.string() + "/out/", [] {}, "\"" + dir.string() + "/out/\" names a folder, not a file"},
      {"every temporary name planted",
       target,
       [&] {
         // ".tmp" plus ".tmp-1" to ".tmp-63" uses up 64 names. Each is a link to the victim, so a
         // write that followed one would change "not yours".
         fs::create_symlink(victim, target.string() + ".tmp");
         for (int k = 1; k < 64; ++k) fs::create_symlink(victim, target.string() + ".tmp-" + std::to_string(k));
       },
       "cannot write \"" + target.string() + "\": every temporary name beside it is taken"},
  };
  for (const Case& c : cases) {
    c.before();
    // Success is nullopt, which value_or turns into a word that matches no reason. The check must
    // give the same refusal as the write.
    EXPECT_EQ(engine::CheckOutputTarget(c.path).value_or("written"), c.why) << c.name;
    EXPECT_EQ(engine::WriteOutputFile(c.path, "bytes").value_or("written"), c.why) << c.name;
    EXPECT_FALSE(fs::exists(target)) << c.name;
  }
  EXPECT_EQ(ReadText(victim), "not yours");
}

TEST_F(OutputFileTest, ANewFileAndAReplacedOneHoldExactlyTheBytes) {
  const fs::path target = dir / "out.bin";
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  const std::string bytes("a longer\0first file\n", 20);
  ASSERT_EQ(engine::WriteOutputFile(target, bytes), std::nullopt);
  EXPECT_EQ(ReadText(target), bytes);
  ASSERT_EQ(engine::WriteOutputFile(target, "short"), std::nullopt);
  EXPECT_EQ(ReadText(target), "short") << "replaced whole, never written over in place";
  // The two entries are the victim and out.bin.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "nothing left beside it";
}

}  // namespace
