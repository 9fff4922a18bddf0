// Runs the real tilefall program from the build tree as a child process and keeps what it said.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include "support/Paths.h"

namespace tilefall::testing {

struct RunResult {
  int exitCode = -1;  // -1 when the program could not start or did not exit normally
  std::string out;    // stdout and stderr together
};

// `args` goes to the shell as written, so quote paths that may hold spaces. `environment`, if
// given, is "NAME=value ..." set for the program alone.
inline RunResult Tilefall(const std::string& args, const std::string& environment = "") {
  std::string cmd = (environment.empty() ? "" : "env " + environment + " ") + std::string(TILEFALL_BINARY_DIR) +
                    "/app/tilefall " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A fresh folder for one test (named after the process and the test), gone when the test ends.
class ScratchDirTest : public ::testing::Test {
 protected:
  explicit ScratchDirTest(std::string prefix) : m_Prefix(std::move(prefix)) {}
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          (m_Prefix + "-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;

 private:
  std::string m_Prefix;
};

}  // namespace tilefall::testing
