#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataChecks.h"
#include "app/Game.h"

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
  return tilefall::RunGame(parsed.options);
}
