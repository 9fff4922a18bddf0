// Damaged store files are moved aside byte for byte, with their logs, and replaced by a fresh
// store with one line saying so.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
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

// mt19937 gives the same numbers on every platform, so a size and seed fix the bytes exactly and a
// test can build them again to compare.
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
  // Row count and value size must keep the file over 40 pages, because a damage case below writes
  // up to the end of page 13 and must stay inside it.
  for (int i = 0; i < 300; ++i) opened.store->SetString("key" + std::to_string(i), std::string(500, char('a' + i % 26)));
  opened.store.reset();
  ASSERT_GT(std::filesystem::file_size(file), 40u * 4096);
}

// Page number of a table's or index's root, as the schema records it.
int RootPage(const std::filesystem::path& file, const char* name) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  // A failed open or query leaves 0, which the caller's check for a page above 1 catches.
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
  // Replaces as many bytes as it inserts, so the file keeps its length as long as the range lies
  // within it.
  content.replace(offset, bytes.size(), bytes);
  WriteBytes(file, content);
}

std::vector<std::filesystem::path> AsideCopies(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  // The whole name must match, so a copy's "-wal" sibling is not counted as another copy.
  static const std::regex kName(R"(prefs\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (std::regex_match(entry.path().filename().string(), kName)) found.push_back(entry.path());
  }
  return found;
}

// A store whose newest frames are still in its write-ahead log: the bytes of prefs.db-wal as a
// live connection leaves them, before any checkpoint.
std::string HotWal(const std::filesystem::path& folder) {
  const auto file = folder / "source.db";
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
               "CREATE TABLE prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
               "INSERT INTO prefs VALUES ('HighScoreLevel', 1, 12);",
               nullptr, nullptr, nullptr);
  // Read before the close: closing the last connection checkpoints the log into the database and
  // deletes it. Turning off the automatic checkpoint keeps the frames in the log until then.
  std::string wal = ReadBytes(file.string() + "-wal");
  sqlite3_close(db);
  std::filesystem::remove(file);
  EXPECT_GT(wal.size(), 1000u);
  return wal;
}

struct DamageCase {
  const char* name;
  std::function<void(const std::filesystem::path& file)> damage;
  bool withWal = false;  // also leave a -wal sibling that must travel with the file
};
// GoogleTest finds this by argument-dependent lookup and shows the case name instead of the
// struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedStore : public ::testing::TestWithParam<DamageCase> {
 protected:
  TempFolder m_Folder;
  // Built from m_Folder, which must therefore be declared first.
  std::filesystem::path m_File = m_Folder / "prefs.db";
};

TEST_P(DamagedStore, IsMovedAsideWithItsBytesAndReplacedByAFreshStore) {
  const DamageCase& c = GetParam();
  c.damage(m_File);
  // A failed ASSERT in a helper only leaves that helper, so the test has to stop itself here.
  if (::testing::Test::HasFatalFailure()) return;
  const bool isFolder = std::filesystem::is_directory(m_File);
  // Taken before Open, which moves the file away. A folder has no bytes to read, so its content is
  // checked through inside.txt.
  const std::string original = isFolder ? std::string() : ReadBytes(m_File);
  if (c.withWal) WriteBytes(m_File.string() + "-wal", Garbage(3000, 7));
  // Asked of the disk and not of withWal, because a damage function may have written a log itself.
  const bool hasWal = std::filesystem::exists(m_File.string() + "-wal");
  const std::string wal = hasWal ? ReadBytes(m_File.string() + "-wal") : std::string();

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
  if (hasWal) {
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == wal) << "the WAL must be moved with its file";
    // A log may exist here, since the fresh store can have its own; it must only differ from the
    // old one.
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
       // Pages 11 to 13 are lost while the header on page 1 stays good, so the file still looks
       // like a database.
       Overwrite(file, 10 * 4096, Garbage(3 * 4096, 4));
     }},
    // Reading the rows scans the table and never touches the key index; only the integrity
    // check sees this one.
    {"KeyIndexOverwritten",
     [](const auto& file) {
       WriteValidStore(file);
       const int page = RootPage(file, "sqlite_autoindex_prefs_1");
       ASSERT_GT(page, 1);
       // Pages count from 1, so page n starts at (n - 1) * 4096; page 1 is ruled out because it
       // holds the header and the schema's root.
       Overwrite(file, static_cast<size_t>(page - 1) * 4096, Garbage(4096, 6));
     }},
    {"HeaderOverwritten",
     [](const auto& file) {
       WriteValidStore(file);
       // The database header is exactly 100 bytes; the rest of page 1 and the later pages stay
       // intact.
       Overwrite(file, 0, Garbage(100, 5));
     }},
    {"Truncated",
     [](const auto& file) {
       WriteValidStore(file);
       // The extra 100 bytes cut a page in two: 50 pages of 4096 would become 102500 bytes, which
       // is 25 pages and 100 bytes.
       std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2 + 100);
     }},
    {"OtherTableLayout",
     [](const auto& file) {
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
    // SQLite takes these for new databases, and drops a log beside them.
    {"EmptyFile", [](const auto& file) { WriteBytes(file, ""); }},
    {"OneByteFile", [](const auto& file) { WriteBytes(file, "S"); }},
    {"EmptyFileWithAHotLog",
     [](const auto& file) {
       WriteBytes(file.string() + "-wal", HotWal(file.parent_path()));
       WriteBytes(file, "");
     }},
    // The integrity check reports these on several lines.
    {"UnusedPagesAppended",
     [](const auto& file) {
       WriteValidStore(file);
       std::string content = ReadBytes(file);
       // The header count and the file both grow by two pages, so the zeros belong to the database
       // yet nothing refers to them. The count is big-endian: 52 pages is stored as 0, 0, 0, 52.
       const uint32_t pages = static_cast<uint32_t>(content.size() / 4096) + 2;
       const char count[4] = {static_cast<char>(pages >> 24), static_cast<char>(pages >> 16),
                              static_cast<char>(pages >> 8), static_cast<char>(pages)};
       content.replace(28, 4, count, 4);  // the header's page count
       WriteBytes(file, content + std::string(2 * 4096, '\0'));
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
  // The rounds can fall within one second and so share a timestamp, where the numbered suffix
  // keeps the copies apart. Each store closes at the end of its round, before the next garbage is
  // written over it.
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
  // Folder order is unspecified, so each content is searched for, not expected at an index.
  for (unsigned round = 1; round <= 3; ++round) {
    EXPECT_NE(std::find(contents.begin(), contents.end(), Garbage(2000, round)), contents.end()) << round;
  }
}

}  // namespace
