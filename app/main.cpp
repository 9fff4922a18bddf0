#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataChecks.h"
#include "app/Game.h"
#include "engine/platform/Application.h"

namespace {

volatile std::sig_atomic_t s_QuitSignal = 0;

// Only raises flags: the frame loop sees the quit request, finishes its frame and ends as it
// would after its last frame, so the frame's writes reach the store.
extern "C" void OnQuitSignal(int signal) {
  s_QuitSignal = signal;
  engine::Application::RequestQuit();
}

void EndCleanlyOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // a second signal ends the program at once, should the clean end hang
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // The user's locale, as a desktop program takes it; what we print never depends on it.
  std::setlocale(LC_ALL, "");
  std::vector<std::string> args(argv + 1, argv + argc);
  tilefall::ParseResult parsed = tilefall::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.Help) {
    std::fputs(tilefall::UsageText().c_str(), stdout);
    return 0;
  }
  for (const std::string& warning : parsed.warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  if (parsed.options.CatalogueCheck) return tilefall::RunCatalogueCheck(parsed.options);
  if (parsed.options.CatalogueFix) return tilefall::RunCatalogueFix(parsed.options);
  // Before any work, so a long batch never ends on a file it may not write.
  if (const std::string refusal = tilefall::CheckOutputPaths(parsed.options); !refusal.empty()) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return 2;
  }
  EndCleanlyOnSignals();
  const int exitCode = tilefall::RunGame(parsed.options);
  // The shell's convention for a run ended by a signal, though this one ended cleanly.
  return s_QuitSignal != 0 ? 128 + s_QuitSignal : exitCode;
}
