/*
 * Builds asset errors, prints them as one line and ends the process when start-up cannot continue.
 */
#include "engine/assets/AssetError.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

AssetError AssetError::At(std::string_view file, std::string path, std::string message) {
  AssetError e;
  e.File = std::string(file);
  e.Path = std::move(path);
  e.Message = std::move(message);
  return e;
}

std::string AssetError::What() const {
  std::string out = File.empty() ? std::string("<data>") : File;
  out += ": ";
  if (Line > 0) out += "line " + std::to_string(Line) + ", column " + std::to_string(Column) + ": ";
  if (!Path.empty()) out += Path + ": ";
  out += Message;
  return out;
}

void FatalAssetError(const AssetError& error) {
  std::string line = error.What() + "\n";
  // _Exit need not flush stdio buffers, so earlier output is pushed out here, ahead of the error.
  std::fflush(stdout);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  // _Exit: start-up is not a safe moment to run static destructors of half-built services.
  std::_Exit(2);
}

}  // namespace engine
