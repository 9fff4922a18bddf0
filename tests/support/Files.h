// Small file helpers the tests share.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tilefall::testing {

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace tilefall::testing
