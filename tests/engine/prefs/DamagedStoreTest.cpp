// Files the store cannot use: damaged ones are moved aside byte for byte and replaced by a fresh
// store with one line saying so; unusable locations are reported without a store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/prefs/SqlitePreferenceStore.h"

using namespace engine;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;

namespace {

std::string Garbage(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

// A real store file of a few dozen pages, closed and checkpointed.
void WriteValidStore(const std::filesystem::path& file) {
  auto opened = SqlitePreferenceStore::Open(file);
  ASSERT_TRUE(opened.store) << opened.message;
  for (int i = 0; i < 300; ++i) opened.store->SetString("key" + std::to_string(i), std::string(500, char('a' + i % 26)));
  opened.store.reset();
  ASSERT_GT(std::filesystem::file_size(file), 40u * 4096);
}

// Page number of a table's or index's root, as the schema records it.
int RootPage(const std::filesystem::path& file, const char* name) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  int page = 0;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
    if (sqlite3_step(stmt) == SQLITE_ROW) page = sqlite3_column_int(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  return page;
}

void Overwrite(const std::filesystem::path& file, size_t offset, const std::string& bytes) {
  std::string content = ReadBytes(file);
  content.replace(offset, bytes.size(), bytes);
  WriteBytes(file, content);
}

std::vector<std::filesystem::path> AsideCopies(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  static const std::regex kName(R"(prefs\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (std::regex_match(entry.path().filename().string(), kName)) found.push_back(entry.path());
  }
  return found;
}

struct DamageCase {
  const char* name;
  std::function<void(const std::filesystem::path& file)> damage;
  bool withWal = false;  // also leave a -wal sibling that must travel with the file
};
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedStore : public ::testing::TestWithParam<DamageCase> {
 protected:
  TempFolder m_Folder;
  std::filesystem::path m_File = m_Folder / "prefs.db";
};

TEST_P(DamagedStore, IsMovedAsideWithItsBytesAndReplacedByAFreshStore) {
  const DamageCase& c = GetParam();
  c.damage(m_File);
  if (::testing::Test::HasFatalFailure()) return;
  const bool isFolder = std::filesystem::is_directory(m_File);
  const std::string original = isFolder ? std::string() : ReadBytes(m_File);
  const std::string wal = Garbage(3000, 7);
  if (c.withWal) WriteBytes(m_File.string() + "-wal", wal);

  auto opened = SqlitePreferenceStore::Open(m_File);
  ASSERT_TRUE(opened.store) << opened.message;
  EXPECT_NE(opened.message.find(m_File.string()), std::string::npos) << opened.message;
  EXPECT_NE(opened.message.find("moved it aside"), std::string::npos) << opened.message;
  EXPECT_EQ(opened.message.find('\n'), std::string::npos) << "one line";

  const auto aside = AsideCopies(m_Folder.Path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(opened.message.find(aside[0].string()), std::string::npos) << opened.message;
  if (isFolder) {
    EXPECT_TRUE(std::filesystem::is_regular_file(aside[0] / "inside.txt"));
  } else {
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the damaged file must be kept as it was";
  }
  if (c.withWal) {
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == wal) << "the WAL must be moved with its file";
    EXPECT_FALSE(std::filesystem::exists(m_File.string() + "-wal") &&
                 ReadBytes(m_File.string() + "-wal") == wal) << "the old WAL must not stay beside the fresh store";
  }

  // The fresh store starts empty, works, and opens cleanly next time.
  EXPECT_FALSE(opened.store->HasKey("key1"));
  opened.store->SetInt("fresh", 1);
  opened.store.reset();
  auto again = SqlitePreferenceStore::Open(m_File);
  ASSERT_TRUE(again.store) << again.message;
  EXPECT_EQ(again.message, "");
  EXPECT_EQ(again.store->GetInt("fresh"), 1);
}

const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](const auto& file) { WriteBytes(file, Garbage(10000, 1)); }},
    {"GarbageWithWal", [](const auto& file) { WriteBytes(file, Garbage(10000, 2)); }, true},
    {"SqliteMagicThenGarbage",
     [](const auto& file) { WriteBytes(file, std::string("SQLite format 3\0", 16) + Garbage(5000, 3)); }},
    {"MiddlePagesOverwritten",
     [](const auto& file) {
       WriteValidStore(file);
       Overwrite(file, 10 * 4096, Garbage(3 * 4096, 4));
     }},
    // Reading the rows scans the table and never touches the key index; only the integrity
    // check sees this one.
    {"KeyIndexOverwritten",
     [](const auto& file) {
       WriteValidStore(file);
       const int page = RootPage(file, "sqlite_autoindex_prefs_1");
       ASSERT_GT(page, 1);
       Overwrite(file, static_cast<size_t>(page - 1) * 4096, Garbage(4096, 6));
     }},
    {"HeaderOverwritten",
     [](const auto& file) {
       WriteValidStore(file);
       Overwrite(file, 0, Garbage(100, 5));
     }},
    {"Truncated",
     [](const auto& file) {
       WriteValidStore(file);
       std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2 + 100);
     }},
    {"OtherTableLayout",
     [](const auto& file) {
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
    {"DirectoryInItsPlace",
     [](const auto& file) {
       std::filesystem::create_directory(file);
       WriteBytes(file / "inside.txt", "x");
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedStoreAgain, ASecondDamagedFileDoesNotReplaceTheFirstCopy) {
  TempFolder folder;
  const auto file = folder / "prefs.db";
  for (unsigned round = 1; round <= 3; ++round) {
    WriteBytes(file, Garbage(2000, round));
    auto opened = SqlitePreferenceStore::Open(file);
    ASSERT_TRUE(opened.store) << opened.message;
    ASSERT_NE(opened.message, "");
  }
  const auto aside = AsideCopies(folder.Path());
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const auto& p : aside) contents.push_back(ReadBytes(p));
  for (unsigned round = 1; round <= 3; ++round) {
    EXPECT_NE(std::find(contents.begin(), contents.end(), Garbage(2000, round)), contents.end()) << round;
  }
}

// Places where no store file can exist: a clear line naming the place, no store, nothing moved.
TEST(UnusableLocation, IsReportedWithoutAStore) {
  TempFolder folder;
  WriteBytes(folder / "plain-file", "not a folder");
  struct Case {
    const char* name;
    std::filesystem::path file;
    bool needsNonRoot;
    std::function<void()> prepare;
  };
  const auto lockedFolder = folder / "locked";
  const auto readOnlyFile = folder / "readonly" / "prefs.db";
  const Case cases[] = {
      {"ParentIsAFile", folder / "plain-file" / "prefs.db", false, [] {}},
      {"ReadOnlyFileSystem", "/proc/tilefall-prefs-test/prefs.db", false, [] {}},
      {"FolderWithoutWritePermission", lockedFolder / "prefs.db", true,
       [&] {
         std::filesystem::create_directory(lockedFolder);
         chmod(lockedFolder.c_str(), 0500);
       }},
      {"FileWithoutWritePermission", readOnlyFile, true,
       [&] {
         WriteValidStore(readOnlyFile);
         chmod(readOnlyFile.c_str(), 0400);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) continue;  // permission bits do not stop root
    c.prepare();
    const bool existed = std::filesystem::exists(c.file);
    const std::string before = existed ? ReadBytes(c.file) : std::string();
    auto opened = SqlitePreferenceStore::Open(c.file);
    EXPECT_FALSE(opened.store);
    EXPECT_NE(opened.message, "");
    EXPECT_EQ(opened.message.find("moved"), std::string::npos) << opened.message;
    const std::string folderName = c.file.parent_path().string();
    EXPECT_NE(opened.message.find(folderName), std::string::npos) << opened.message;
    if (existed) {
      EXPECT_TRUE(ReadBytes(c.file) == before);
    }
  }
  chmod(lockedFolder.c_str(), 0700);
}

}  // namespace
