#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataChecks.h"
#include "app/Game.h"

int main(int argc, char** argv) {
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
  if (parsed.options.CatalogueCheck) return tilefall::RunCatalogueCheck(parsed.options);
  if (parsed.options.CatalogueFix) return tilefall::RunCatalogueFix(parsed.options);
  return tilefall::RunGame(parsed.options);
}
