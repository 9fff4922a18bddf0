#include "engine/prefs/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace engine {

struct SqlitePreferenceStore::Op {
  enum class eKind : uint8_t { Set, Delete, DeleteAll };
  eKind kind = eKind::Set;
  std::string key;
  PreferenceValue value;
};

namespace {

constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// Errors that say nothing about the file's contents: such a file is reported, never moved aside.
bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
      return false;
    default:
      return true;
  }
}

enum class eOutcome { Ok, Damaged, Failed };

struct Attempt {
  eOutcome outcome = eOutcome::Failed;
  sqlite3* db = nullptr;
  std::string reason;
  PreferenceMap values;
};

Attempt Outcome(int rc, std::string reason) {
  Attempt a;
  a.outcome = IsDamage(rc) ? eOutcome::Damaged : eOutcome::Failed;
  a.reason = std::move(reason);
  return a;
}

// Closes the connection that failed.
Attempt Fail(sqlite3*& db, int rc, std::string reason) {
  sqlite3_close_v2(db);
  db = nullptr;
  return Outcome(rc, std::move(reason));
}

std::string ErrorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

bool LoadRows(sqlite3* db, PreferenceMap& values, int& rc) {
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const int type = sqlite3_column_int(stmt, 1);
    const int storage = sqlite3_column_type(stmt, 2);
    // Rows this version cannot read (another type code or storage class) stay in the file untouched.
    if (type == kTypeInt && storage == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (v >= INT_MIN && v <= INT_MAX) values.Set(key, PreferenceValue(static_cast<int>(v)));
    } else if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      values.Set(key, PreferenceValue(static_cast<float>(sqlite3_column_double(stmt, 2))));
    } else if (type == kTypeFloat && storage == SQLITE_NULL) {
      // SQLite stores NaN as NULL.
      values.Set(key, PreferenceValue(std::numeric_limits<float>::quiet_NaN()));
    } else if (type == kTypeString && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
      values.Set(key, PreferenceValue(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)))));
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return false;
  rc = SQLITE_OK;
  return true;
}

struct Verdict {
  int rc = SQLITE_OK;
  std::string reason;
};

// Integrity check, then the rows of our table if it exists. Reads only, so a damaged file keeps
// its bytes.
Verdict CheckAndLoad(sqlite3* db, PreferenceMap& values) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return {rc, sqlite3_errmsg(db)};
  std::string verdict;
  int rows = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows++ == 0) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      verdict = t ? t : "";
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return {rc, sqlite3_errmsg(db)};
  if (rows != 1 || verdict != "ok") return {SQLITE_CORRUPT, "integrity check failed: " + verdict};

  rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &stmt,
                          nullptr);
  if (rc != SQLITE_OK) return {rc, sqlite3_errmsg(db)};
  rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc == SQLITE_DONE) return {};  // a new file
  if (rc != SQLITE_ROW) return {rc, sqlite3_errmsg(db)};
  if (!LoadRows(db, values, rc)) return {rc, sqlite3_errmsg(db)};
  return {};
}

// Opens the file, checks it and loads it. An existing file is checked through a read-only
// connection first: a read-write connection would rewrite the header and drop a -wal sibling
// when it closes, and a damaged file must be moved aside exactly as found.
Attempt TryOpen(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  const bool exists = !ec && std::filesystem::exists(status);
  if (exists && !std::filesystem::is_regular_file(status)) {
    Attempt a;
    a.outcome = eOutcome::Damaged;
    a.reason = std::filesystem::is_directory(status) ? "a directory is in its place" : "it is not a regular file";
    return a;
  }

  PreferenceMap values;
  bool checked = false;
  if (exists) {
    sqlite3* probe = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &probe, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Verdict v{rc, rc == SQLITE_OK ? std::string() : ErrorText(probe, rc)};
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(probe, 1);
      sqlite3_busy_timeout(probe, 2000);
      v = CheckAndLoad(probe, values);
    }
    sqlite3_close_v2(probe);
    if (v.rc == SQLITE_OK) {
      checked = true;
    } else if ((v.rc & 0xff) != SQLITE_READONLY) {  // e.g. a hot rollback journal: the writer below recovers it
      return Outcome(v.rc, v.reason);
    }
  }

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc, ErrorText(db, rc));
  sqlite3_extended_result_codes(db, 1);
  if (sqlite3_db_readonly(db, "main") == 1) return Fail(db, SQLITE_READONLY, "the file cannot be written");
  sqlite3_busy_timeout(db, 2000);
  if (!checked) {
    values.Clear();
    if (Verdict v = CheckAndLoad(db, values); v.rc != SQLITE_OK) return Fail(db, v.rc, v.reason);
  }

  static constexpr const char* kSetup[] = {
      "PRAGMA journal_mode=WAL",
      "PRAGMA synchronous=NORMAL",
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)",
  };
  for (const char* sql : kSetup) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, ErrorText(db, rc));
  }

  Attempt a;
  a.outcome = eOutcome::Ok;
  a.db = db;
  a.values = std::move(values);
  return a;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames the file and its journal siblings to <name>.damaged-<stamp>[-wal|-shm|-journal], so the
// moved copy still opens as the database it was.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error) {
  std::error_code ec;
  const std::string base = file.string() + ".damaged-" + Timestamp();
  aside = base;
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)) && n < 1000; ++n) {
    aside = base + "-" + std::to_string(n);
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::filesystem::path sibling = file.string() + suffix;
    if (std::filesystem::exists(std::filesystem::symlink_status(sibling, ec))) {
      std::filesystem::rename(sibling, aside.string() + suffix, ec);
      if (ec) {
        error = "moved " + file.string() + " but not " + sibling.string() + ": " + ec.message();
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// Owns the connection once the store is open; from then until the join only its thread uses it.
class SqlitePreferenceStore::Writer {
 public:
  Writer(sqlite3* db, std::filesystem::path file) : m_Db(db), m_File(std::move(file)) {
    m_Queue.reserve(64);
    m_Work.reserve(64);
  }

  ~Writer() {
    if (m_Thread.joinable()) {
      {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
      }
      m_Wake.notify_one();
      m_Thread.join();
    }
    for (sqlite3_stmt* s : {m_Begin, m_Commit, m_Rollback, m_Upsert, m_Delete, m_DeleteAll}) sqlite3_finalize(s);
    // The last connection to close checkpoints the WAL into the file and removes it.
    sqlite3_close_v2(m_Db);
  }

  bool Prepare(std::string& error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&m_Begin, "BEGIN IMMEDIATE"},
        {&m_Commit, "COMMIT"},
        {&m_Rollback, "ROLLBACK"},
        {&m_Upsert, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"},
        {&m_Delete, "DELETE FROM prefs WHERE key = ?1"},
        {&m_DeleteAll, "DELETE FROM prefs"},
    };
    for (const auto& [stmt, sql] : statements) {
      if (sqlite3_prepare_v3(m_Db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(m_Db);
        return false;
      }
    }
    return true;
  }

  void Start() { m_Thread = std::thread([this] { run(); }); }

  // Main thread: queues the batch and hands back an empty vector (recycled when possible).
  void Submit(std::vector<Op>& batch) {
    {
      std::lock_guard lock(m_Mutex);
      m_Queue.push_back(std::move(batch));
      ++m_Handed;
      batch.clear();
      if (!m_Spare.empty()) {
        batch = std::move(m_Spare.back());
        m_Spare.pop_back();
      }
    }
    m_Wake.notify_one();
  }

  // Main thread: waits until every submitted batch has been tried, then for a checkpoint.
  void Drain() {
    std::unique_lock lock(m_Mutex);
    const uint64_t ticket = ++m_CheckpointWanted;
    m_Wake.notify_one();
    m_Idle.wait(lock, [&] { return m_Done == m_Handed && m_CheckpointDone >= ticket; });
  }

  uint64_t Committed() const { return m_Committed.load(std::memory_order_acquire); }

 private:
  void run() {
    std::unique_lock lock(m_Mutex);
    for (;;) {
      m_Wake.wait(lock, [&] { return m_Stop || !m_Queue.empty() || m_CheckpointDone < m_CheckpointWanted; });
      m_Work.swap(m_Queue);
      const uint64_t ticket = m_CheckpointWanted;
      const bool stop = m_Stop;
      lock.unlock();

      for (std::vector<Op>& batch : m_Work) merge(batch);
      m_Unsaved += m_Work.size();
      if (m_Unsaved > 0 && commit()) {
        m_Committed.fetch_add(m_Unsaved, std::memory_order_release);
        m_Unsaved = 0;
      }
      if (ticket > m_CheckpointDone) {
        sqlite3_wal_checkpoint_v2(m_Db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      }

      lock.lock();
      m_Done += m_Work.size();
      for (std::vector<Op>& batch : m_Work) {
        if (m_Spare.size() < 4) {
          batch.clear();
          m_Spare.push_back(std::move(batch));
        }
      }
      m_Work.clear();
      m_CheckpointDone = ticket;
      m_Idle.notify_all();
      if (stop && m_Queue.empty()) break;
    }
    if (m_Unsaved > 0) {
      std::fprintf(stderr, "tilefall: %zu preference write batches to %s were lost: %s\n", static_cast<size_t>(m_Unsaved),
                   m_File.c_str(), m_LastError.c_str());
    }
  }

  // Later writes of a key replace earlier ones; a delete-all drops everything merged before it.
  void merge(std::vector<Op>& batch) {
    for (Op& op : batch) {
      if (op.kind == Op::eKind::DeleteAll) {
        m_ClearFirst = true;
        m_Merged.clear();
        continue;
      }
      std::optional<PreferenceValue> value;
      if (op.kind == Op::eKind::Set) value = std::move(op.value);
      auto it = m_Merged.find(op.key);
      if (it != m_Merged.end()) {
        it->second = std::move(value);
      } else {
        m_Merged.emplace(std::move(op.key), std::move(value));
      }
    }
  }

  bool step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }

  bool bindAndStep(const std::string& key, const std::optional<PreferenceValue>& value) {
    sqlite3_stmt* stmt = value ? m_Upsert : m_Delete;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
      sqlite3_bind_int(stmt, 2, static_cast<int>(value->index()) + 1);
      if (const int* i = std::get_if<int>(&*value)) {
        sqlite3_bind_int(stmt, 3, *i);
      } else if (const float* f = std::get_if<float>(&*value)) {
        sqlite3_bind_double(stmt, 3, static_cast<double>(*f));  // every float is exact as a double
      } else {
        const std::string& s = std::get<std::string>(*value);
        sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    const bool ok = step(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
  }

  bool commit() {
    bool ok = step(m_Begin);
    if (ok && m_ClearFirst) ok = step(m_DeleteAll);
    for (auto it = m_Merged.begin(); ok && it != m_Merged.end(); ++it) ok = bindAndStep(it->first, it->second);
    if (ok) ok = step(m_Commit);
    if (!ok) {
      m_LastError = sqlite3_errmsg(m_Db);
      if (!sqlite3_get_autocommit(m_Db)) step(m_Rollback);
      if (!m_Reported) {
        std::fprintf(stderr, "tilefall: cannot save preferences to %s: %s (will retry)\n", m_File.c_str(),
                     m_LastError.c_str());
        m_Reported = true;
      }
      return false;
    }
    m_Reported = false;
    m_ClearFirst = false;
    m_Merged.clear();
    return true;
  }

  sqlite3* m_Db;
  std::filesystem::path m_File;
  sqlite3_stmt* m_Begin = nullptr;
  sqlite3_stmt* m_Commit = nullptr;
  sqlite3_stmt* m_Rollback = nullptr;
  sqlite3_stmt* m_Upsert = nullptr;
  sqlite3_stmt* m_Delete = nullptr;
  sqlite3_stmt* m_DeleteAll = nullptr;

  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::condition_variable m_Idle;
  // Guarded by m_Mutex.
  std::vector<std::vector<Op>> m_Queue;
  std::vector<std::vector<Op>> m_Spare;
  uint64_t m_Handed = 0;
  uint64_t m_Done = 0;
  uint64_t m_CheckpointWanted = 0;
  uint64_t m_CheckpointDone = 0;
  bool m_Stop = false;

  std::atomic<uint64_t> m_Committed{0};

  // Writer thread only: what has been handed over but not yet committed.
  std::vector<std::vector<Op>> m_Work;
  std::map<std::string, std::optional<PreferenceValue>, std::less<>> m_Merged;
  bool m_ClearFirst = false;
  uint64_t m_Unsaved = 0;
  std::string m_LastError;
  bool m_Reported = false;

  std::thread m_Thread;
};

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(const std::filesystem::path& file) {
  OpenResult result;
  const std::string name = file.string();
  if (name.empty()) {
    result.message = "no preference store file given";  // SQLite would open a temporary database
    return result;
  }
  std::error_code ec;
  if (const auto folder = file.parent_path(); !folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      result.message = "cannot create the folder " + folder.string() + " for the preference store: " + ec.message();
      return result;
    }
  }

  Attempt attempt = TryOpen(file);
  if (attempt.outcome == eOutcome::Damaged) {
    std::filesystem::path aside;
    std::string error;
    if (!MoveAside(file, aside, error)) {
      result.message = "preference store " + name + " is damaged (" + attempt.reason +
                       ") and could not be moved aside (" + error + "); not using it";
      return result;
    }
    result.message = "preference store " + name + " was damaged (" + attempt.reason + "); moved it aside as " +
                     aside.string() + " and started a fresh store";
    attempt = TryOpen(file);
    if (attempt.outcome != eOutcome::Ok) {
      result.message += ", but the fresh store could not be created either: " + attempt.reason;
      return result;
    }
  } else if (attempt.outcome == eOutcome::Failed) {
    result.message = "cannot open preference store " + name + ": " + attempt.reason;
    return result;
  }

  auto writer = std::make_unique<Writer>(attempt.db, file);
  std::string error;
  if (!writer->Prepare(error)) {
    result.message = "cannot use preference store " + name + ": " + error;
    return result;
  }
  writer->Start();
  result.store.reset(new SqlitePreferenceStore(file, std::move(attempt.values), std::move(writer)));
  return result;
}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, PreferenceMap values,
                                             std::unique_ptr<Writer> writer)
    : m_File(std::move(file)), m_Values(std::move(values)), m_Writer(std::move(writer)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() { Flush(); }

void SqlitePreferenceStore::SetInt(std::string_view key, int v) {
  m_Values.Set(key, PreferenceValue(v));
  m_Pending.push_back(Op{Op::eKind::Set, std::string(key), PreferenceValue(v)});
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float v) {
  m_Values.Set(key, PreferenceValue(v));
  m_Pending.push_back(Op{Op::eKind::Set, std::string(key), PreferenceValue(v)});
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view v) {
  m_Values.Set(key, PreferenceValue(std::string(v)));
  m_Pending.push_back(Op{Op::eKind::Set, std::string(key), PreferenceValue(std::string(v))});
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  m_Values.Erase(key);
  m_Pending.push_back(Op{Op::eKind::Delete, std::string(key), PreferenceValue()});
}

void SqlitePreferenceStore::DeleteAll() {
  m_Values.Clear();
  m_Pending.clear();  // nothing written earlier in the frame survives it
  m_Pending.push_back(Op{Op::eKind::DeleteAll, std::string(), PreferenceValue()});
}

void SqlitePreferenceStore::handOver() {
  if (!m_Pending.empty()) m_Writer->Submit(m_Pending);
}

void SqlitePreferenceStore::EndFrame() { handOver(); }

void SqlitePreferenceStore::Flush() {
  handOver();
  m_Writer->Drain();
}

uint64_t SqlitePreferenceStore::CommittedFrames() const { return m_Writer->Committed(); }

}  // namespace engine
