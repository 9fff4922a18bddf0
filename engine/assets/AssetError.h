// A data error: which file, where in it, and what is wrong, printable as one line.
#pragma once
#include <string>
#include <string_view>

namespace engine {

struct AssetError {
  std::string File;     // as the store names it, e.g. "data/GameConfig.json"
  std::string Path;     // JSON path such as "$.Levels.Bots[2]"; empty for file-level errors
  int Line = 0;         // 1-based position of a syntax error; 0 otherwise
  int Column = 0;
  std::string Message;  // "expected a number, got \"three\""

  // "data/GameConfig.json: $.Levels.Bots[2]: expected a number, got \"three\""
  // "data/GameConfig.json: line 3, column 7: syntax error ..."
  // "data/Physics.json: line 7, column 23: $.SolverIterations: number overflow parsing '1e999'"
  std::string What() const;

  // A fault at a JSON path of a file, found after parsing (no line and column).
  static AssetError At(std::string_view file, std::string path, std::string message);
};

// Start-up guard for data that the game cannot run without: prints What() to stderr and
// ends the process with exit code 2.
[[noreturn]] void FatalAssetError(const AssetError& error);

}  // namespace engine
