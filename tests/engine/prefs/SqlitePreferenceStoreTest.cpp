// What the SQLite store keeps on disk and when: frame batches, flushes, the file format.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "engine/prefs/SqlitePreferenceStore.h"

using namespace engine;
using prefs_test::TempFolder;

namespace {

// The tests write through a store and then check the result from outside the session: by reopening
// it, by reading rows over a second SQLite connection, or by copying the database file away.
// Open() puts a store on m_File, and resetting its pointer ends the session, so the next Open()
// can serve only what was saved. EndFrame() closes a batch of writes, and Flush() comes before a
// comparison with CommittedFrames() so that pending batches are settled. gtest builds a new
// fixture for each test, so every test starts with an empty folder of its own.
class SqliteStoreFixture : public ::testing::Test {
 protected:
  // The message must be empty as well as the store present: a store that had to fall back to
  // memory also comes back as a usable pointer, and only its message gives it away.
  std::unique_ptr<SqlitePreferenceStore> Open() {
    auto opened = SqlitePreferenceStore::Open(m_File);
    EXPECT_TRUE(opened.store) << opened.message;
    EXPECT_EQ(opened.message, "");
    return std::move(opened.store);
  }

  // Reads one row through a separate read-only connection: what another process would see.
  struct Row {
    // Stays false when the key is absent, and also when the file cannot be opened or the query
    // cannot be prepared.
    bool found = false;
    int type = 0;
    // SQLite's own storage class of the value column, such as SQLITE_INTEGER, whereas type is the
    // code the store wrote into its type column.
    int storage = 0;
    std::string text;
  };
  static Row ReadRow(const std::filesystem::path& file, const std::string& key) {
    Row row;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT type, value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
          row.found = true;
          row.type = sqlite3_column_int(stmt, 0);
          // Read before sqlite3_column_text, because a text conversion of a number leaves the
          // result of a later sqlite3_column_type undefined.
          row.storage = sqlite3_column_type(stmt, 1);
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
          // A NULL value gives a null pointer, which std::string must not be built from.
          row.text = t ? t : "";
        }
      }
      sqlite3_finalize(stmt);
    }
    // Outside the if because SQLite can hand out a handle even when opening fails, and that handle
    // must be closed too. Closing a null handle does nothing.
    sqlite3_close_v2(db);
    return row;
  }

  TempFolder m_Folder;
  // Must stay below m_Folder: members are initialised in declaration order and this one uses the
  // folder's path.
  std::filesystem::path m_File = m_Folder / "prefs.db";
};

TEST_F(SqliteStoreFixture, FramesThatWroteAreCountedAndSurviveReopen) {
  auto store = Open();
  int writingFrames = 0;
  for (int frame = 1; frame <= 20; ++frame) {
    // Frames 4, 8, 12, 16 and 20 write nothing, so 15 of the 20 frames should be counted.
    if (frame % 4 != 0) {
      store->SetInt("frame", frame);
      store->SetInt("k" + std::to_string(frame), frame);
      ++writingFrames;
    }
    store->EndFrame();
  }
  store->Flush();
  EXPECT_EQ(store->CommittedFrames(), static_cast<uint64_t>(writingFrames)) << "frames without writes are not batches";
  // No EndFrame() follows this write, so the flush itself has to close the batch, which takes the
  // count from 15 to 16.
  store->SetInt("unframed", 1);
  store->Flush();
  EXPECT_EQ(store->CommittedFrames(), static_cast<uint64_t>(writingFrames + 1)) << "a flush hands over unframed writes";
  store.reset();

  store = Open();
  // Frame 20 was one of the silent ones, so the last value written is 19.
  EXPECT_EQ(store->GetInt("frame"), 19);
  EXPECT_EQ(store->GetInt("unframed"), 1);
  for (int frame = 1; frame <= 20; ++frame) {
    EXPECT_EQ(store->HasKey("k" + std::to_string(frame)), frame % 4 != 0) << frame;
  }
  EXPECT_EQ(store->CommittedFrames(), 0u) << "counts batches of this session only";
}

TEST_F(SqliteStoreFixture, TheDestructorSavesWritesThatNoFrameEnded) {
  auto store = Open();
  store->SetString("name", "tilefall");
  store->EndFrame();
  // Both a set and a delete are left pending here, with neither EndFrame() nor Flush() before the
  // reset, so only the destructor can save them.
  store->SetInt("late", 5);
  store->DeleteKey("name");
  store.reset();
  store = Open();
  EXPECT_EQ(store->GetInt("late"), 5);
  EXPECT_FALSE(store->HasKey("name"));
}

// A burst of frames larger than the writer can commit one by one must still all be counted
// and leave the last values.
TEST_F(SqliteStoreFixture, ABacklogOfFramesIsCommittedCompletely) {
  constexpr int kFrames = 5000;
  auto store = Open();
  for (int frame = 1; frame <= kFrames; ++frame) {
    store->SetInt("frame", frame);
    store->SetString("s" + std::to_string(frame % 10), std::to_string(frame));
    // Runs on every third frame, whether or not that frame set s0, so sets and deletes of one key
    // alternate through the backlog and their order decides the result.
    if (frame % 3 == 0) store->DeleteKey("s0");
    store->EndFrame();
  }
  store->Flush();
  // The count is of frames handed over, so it has to be exact however the writer groups them.
  EXPECT_EQ(store->CommittedFrames(), static_cast<uint64_t>(kFrames));
  store.reset();
  store = Open();
  EXPECT_EQ(store->GetInt("frame"), kFrames);
  // Frame 4999 is the last one whose number ends in 9.
  EXPECT_EQ(store->GetString("s9"), std::to_string(kFrames - 1));
  // 5000 % 10 is 0, so the last frame sets s0, and 5000 % 3 is 2, so it does not delete it again.
  EXPECT_EQ(store->HasKey("s0"), kFrames % 3 != 0);  // frame 5000 set s0 and did not delete it
}

// After Flush the rows are in the database file itself (the WAL is checkpointed), with the
// documented type codes, while the store stays open in WAL mode.
TEST_F(SqliteStoreFixture, FlushLeavesEveryWriteInTheDatabaseFileItself) {
  auto store = Open();
  store->SetInt("i", 3);
  store->SetFloat("f", 0.5f);
  store->EndFrame();
  store->SetString("s", "text");  // no frame end
  store->Flush();

  const std::filesystem::path copy = m_Folder / "copy.db";
  // Rows that existed only in the -wal file would be missing from this copy, so finding them below
  // proves that the flush moved them into the main file.
  std::filesystem::copy_file(m_File, copy);  // without the -wal sibling
  // 0.5 is exact in binary, so it passes from float to double to text without rounding and can be
  // compared as "0.5".
  const struct {
    const char* key;
    int type;
    int storage;
    const char* text;
  } expected[] = {
      {"i", 1, SQLITE_INTEGER, "3"},
      {"f", 2, SQLITE_FLOAT, "0.5"},
      {"s", 3, SQLITE_TEXT, "text"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.key);
    const Row row = ReadRow(copy, e.key);
    ASSERT_TRUE(row.found);
    EXPECT_EQ(row.type, e.type);
    EXPECT_EQ(row.storage, e.storage);
    EXPECT_EQ(row.text, e.text);
  }

  sqlite3* db = nullptr;
  // The store is still open here, so this asks for the mode while both connections use the file.
  ASSERT_EQ(sqlite3_open_v2(m_File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
}

// Runs SQL through a connection of the test's own, as another process would.
bool Exec(const std::filesystem::path& file, const char* sql) {
  // Opened without SQLITE_OPEN_CREATE, so a wrong path fails instead of leaving a new empty
  // database behind.
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (ok) {
    // Waits up to two seconds for a lock, since the store under test has the same file open.
    sqlite3_busy_timeout(db, 2000);
    ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // The error text belongs to the connection, so it is read before the close.
    EXPECT_TRUE(ok) << sqlite3_errmsg(db);
  }
  sqlite3_close_v2(db);
  return ok;
}

// The database refuses a frame's commit (triggers added from outside stand in for a full disk or
// a lost lock); the next frame's commit must carry that frame's writes too, in order.
TEST_F(SqliteStoreFixture, AFrameWhoseCommitFailedIsSavedWithTheNextFrame) {
  using Frame = std::function<void(PreferenceStore&)>;
  struct Case {
    const char* name;
    Frame first, second;
    std::vector<std::pair<const char*, std::optional<int>>> expect;  // none: the key is absent
  } cases[] = {
      {"DifferentKeys",
       [](auto& s) { s.SetInt("a", 1); },
       [](auto& s) { s.SetInt("b", 2); },
       {{"a", 1}, {"b", 2}, {"kept", 7}}},
      {"SecondOverwrites",
       [](auto& s) {
         s.SetInt("a", 1);
         s.SetInt("b", 1);
       },
       [](auto& s) { s.SetInt("a", 2); },
       {{"a", 2}, {"b", 1}}},
      {"SecondDeletesWhatFirstSet",
       [](auto& s) {
         s.SetInt("a", 1);
         s.SetInt("b", 1);
       },
       [](auto& s) { s.DeleteKey("a"); },
       {{"a", std::nullopt}, {"b", 1}}},
      {"FirstDeletesASavedKey",
       [](auto& s) { s.DeleteKey("kept"); },
       [](auto& s) { s.SetInt("b", 2); },
       {{"kept", std::nullopt}, {"b", 2}}},
      {"FirstDeletesAll",
       [](auto& s) {
         s.DeleteAll();
         s.SetInt("a", 1);
       },
       [](auto& s) { s.SetInt("b", 2); },
       {{"kept", std::nullopt}, {"a", 1}, {"b", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One file per case keeps the triggers and the saved key of one case out of the next.
    const std::filesystem::path file = m_Folder / (std::string(c.name) + ".db");
    auto opened = SqlitePreferenceStore::Open(file);
    ASSERT_TRUE(opened.store) << opened.message;
    SqlitePreferenceStore& store = *opened.store;
    // This batch is committed before the triggers exist. It accounts for the count of 1 below and
    // gives the deleting cases a row to remove.
    store.SetInt("kept", 7);
    store.Flush();
    // Two triggers are needed because the first frame only inserts in some cases and only deletes
    // in another.
    ASSERT_TRUE(Exec(file,
                     "CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                     "CREATE TRIGGER refuse_delete BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;"));

    ::testing::internal::CaptureStderr();
    c.first(store);
    store.EndFrame();
    store.Flush();  // the writer has tried the frame (and the flush's retry) by now
    EXPECT_EQ(store.CommittedFrames(), 1u) << "only the first batch is in the file";
    EXPECT_EQ(ReadRow(file, "kept").text, "7") << "the refused commit was rolled back";

    ASSERT_TRUE(Exec(file, "DROP TRIGGER refuse_insert; DROP TRIGGER refuse_delete;"));
    // The refused writes are still pending, so the two frames overlap here. In SecondOverwrites
    // the first leaves a=1, b=1 and the second a=2; replayed in order they give a=2, b=1, while
    // the reverse order would bring a=1 back.
    c.second(store);
    store.EndFrame();
    store.Flush();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // The batch with "kept", the refused frame and the second frame make three: a frame saved late
    // still counts as its own.
    EXPECT_EQ(store.CommittedFrames(), 3u);
    // The commit was refused more than once, yet a single line may be printed, so one newline is
    // expected in the whole captured span.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "reported once: " << errors;
    EXPECT_NE(errors.find("cannot save preferences"), std::string::npos) << errors;

    // Ends the session first, so the rows read below are what it leaves behind.
    opened.store.reset();
    for (const auto& [key, value] : c.expect) {
      const Row row = ReadRow(file, key);
      EXPECT_EQ(row.found, value.has_value()) << key;
      if (value) {
        EXPECT_EQ(row.text, std::to_string(*value)) << key;
      }
    }
  }
}

TEST_F(SqliteStoreFixture, OpenCreatesMissingFolders) {
  // Neither "a" nor "b" exists yet, so more than one level has to be created.
  const std::filesystem::path nested = m_Folder / "a" / "b" / "prefs.db";
  auto opened = SqlitePreferenceStore::Open(nested);
  ASSERT_TRUE(opened.store) << opened.message;
  EXPECT_EQ(opened.message, "");
  opened.store->SetInt("x", 1);
  opened.store.reset();
  EXPECT_TRUE(std::filesystem::is_regular_file(nested));
}

}  // namespace
