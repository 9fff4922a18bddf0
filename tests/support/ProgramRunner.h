// Runs the real tilefall program from the build tree as a child process and keeps what it said.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace tilefall::testing {

struct RunResult {
  int exitCode = -1;  // -1 when the program could not start or did not exit normally
  std::string out;    // stdout and stderr together
};

// `args` goes to the shell as written, so quote paths that may hold spaces.
inline RunResult Tilefall(const std::string& args) {
  std::string cmd = std::string(TILEFALL_BINARY_DIR) + "/app/tilefall " + args + " 2>&1";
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

}  // namespace tilefall::testing
