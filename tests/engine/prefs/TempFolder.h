// A fresh folder under the system temp folder, removed with everything in it at scope exit.
#pragma once
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace prefs_test {

// Gives a test a private folder for as long as the object lives: the constructor builds a name
// from the process id and a counter, clears that path and creates it, and the destructor deletes
// it. Copying is disabled because two owners would delete the same folder. ReadBytes() and
// WriteBytes() handle whole files as raw bytes.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> s_Counter{0};
    m_Path = std::filesystem::temp_directory_path() /
             ("tf-prefs-" + std::to_string(getpid()) + "-" + std::to_string(s_Counter++));
    // Process ids are reused, so a run that ended without cleaning up may have left a folder of
    // this name.
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
  }
  ~TempFolder() {
    // With an error code remove_all reports a failure here instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_Path; }
  std::filesystem::path operator/(const std::string& name) const { return m_Path / name; }

 private:
  std::filesystem::path m_Path;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace prefs_test
