// Runs the real tilefall program from the build tree as a child process and keeps what it said.
#pragma once
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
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

// How a started program runs.
struct Launch {
  // Permission bits do not stop root: as root, run the program as the user "nobody".
  bool withoutPrivileges = false;
  // No file may grow beyond this many bytes (a disk that takes no more), SIGXFSZ ignored.
  std::optional<rlim_t> fileSizeLimit;
};

// The program running as a child process, so a test can watch its output, change its limits and
// signal it while it runs. `args` goes to the shell as in Tilefall(). A child still running when
// the object goes is killed.
class StartedTilefall {
 public:
  explicit StartedTilefall(const std::string& args, const Launch& launch = {}) {
    const std::string cmd = "exec " + std::string(TILEFALL_BINARY_DIR) + "/app/tilefall " + args;
    const passwd* nobody = launch.withoutPrivileges && geteuid() == 0 ? getpwnam("nobody") : nullptr;
    int fds[2];
    if (pipe(fds) != 0) return;
    m_Pid = fork();
    if (m_Pid == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      if (nobody && (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) {
        _exit(126);
      }
      if (launch.fileSizeLimit) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of ending the program
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = *launch.fileSizeLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    m_Out = fds[0];
  }
  ~StartedTilefall() {
    if (m_Pid > 0 && !m_Exited) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, nullptr, 0);
    }
    if (m_Out >= 0) close(m_Out);
  }
  StartedTilefall(const StartedTilefall&) = delete;
  StartedTilefall& operator=(const StartedTilefall&) = delete;

  pid_t Pid() const { return m_Pid; }
  const std::string& Out() const { return m_Text; }

  // Reads the output until it holds `text` (true) or the program ends or the time runs out.
  bool WaitFor(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_Text.find(text) == std::string::npos) {
      const int left = MillisecondsUntil(deadline);
      if (left <= 0 || !readSome(left)) return false;
    }
    return true;
  }

  void Signal(int signal) { kill(m_Pid, signal); }

  // Waits for the end (killing the program after the timeout) and what it said.
  RunResult Wait(std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const int left = MillisecondsUntil(deadline);
      if (left <= 0) {
        ADD_FAILURE() << "the program did not end in time:\n" << m_Text;
        kill(m_Pid, SIGKILL);
        break;
      }
      if (!readSome(left)) break;
    }
    int status = 0;
    waitpid(m_Pid, &status, 0);
    m_Exited = true;
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = m_Text;
    return r;
  }

 private:
  static int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
  }
  // False at the end of the output or when nothing came in time.
  bool readSome(int timeoutMs) {
    pollfd p{m_Out, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(m_Out, buffer, sizeof buffer);
    if (n <= 0) return false;
    m_Text.append(buffer, static_cast<size_t>(n));
    return true;
  }

  pid_t m_Pid = -1;
  int m_Out = -1;
  bool m_Exited = false;
  std::string m_Text;
};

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
