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
#include <string_view>
#include <system_error>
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

// Codes that say the file's contents are broken; only these get a file moved aside. The rest (a
// full or failing disk, locks, permissions) says nothing about what the file holds.
bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // e.g. another layout under our table's name
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
      return true;
    default:
      return false;
  }
}

// Conditions that may pass while the game runs, so holding the writes and retrying is worth it.
bool MayPass(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

// SQLite's texts (the integrity check's above all) and paths may hold line breaks; messages are
// single lines.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += "; ";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// SQLite's text, with what the system said when it names no cause ("disk I/O error" on a full
// disk).
std::string ErrorText(sqlite3* db, int rc) {
  if (!db) return sqlite3_errstr(rc);
  std::string text = sqlite3_errmsg(db);
  const int code = sqlite3_errcode(db) & 0xff;
  const int system = sqlite3_system_errno(db);
  if (system != 0 && (code == SQLITE_IOERR || code == SQLITE_CANTOPEN)) {
    text += ": " + std::generic_category().message(system);
  }
  return text;
}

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
  if (rc != SQLITE_OK) return {rc, ErrorText(db, rc)};
  std::string verdict;
  int rows = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows++ == 0) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      verdict = t ? t : "";
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return {rc, ErrorText(db, rc)};
  if (rows != 1 || verdict != "ok") {
    constexpr size_t kLongest = 200;  // the check lists up to a hundred problems
    if (verdict.size() > kLongest) verdict = verdict.substr(0, kLongest) + "...";
    return {SQLITE_CORRUPT, "integrity check failed: " + verdict};
  }

  rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &stmt,
                          nullptr);
  if (rc != SQLITE_OK) return {rc, ErrorText(db, rc)};
  rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc == SQLITE_DONE) return {};  // a new file
  if (rc != SQLITE_ROW) return {rc, ErrorText(db, rc)};
  if (!LoadRows(db, values, rc)) return {rc, ErrorText(db, rc)};
  return {};
}

// The file as an SQLite URI path: everything but unreserved characters and '/' percent-encoded.
std::string UriPath(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : file.string()) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Checks and loads the file through a read-only connection. `parameters` are URI parameters
// for the fallbacks of a disk that takes no more bytes (see TryOpen).
Verdict Probe(const std::filesystem::path& file, const char* parameters, PreferenceMap& values) {
  std::string name = file.string();
  int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
  if (parameters) {
    name = "file:" + UriPath(file) + "?" + parameters;
    flags |= SQLITE_OPEN_URI;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  Verdict v{rc, rc == SQLITE_OK ? std::string() : ErrorText(db, rc)};
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    values.Clear();
    v = CheckAndLoad(db, values);
  }
  sqlite3_close_v2(db);
  return v;
}

// A read-write connection set up for our table. With `load`, the file is first checked and
// read through it (when a read-only connection could not do it). Closes it again on failure.
Verdict Connect(const std::filesystem::path& file, sqlite3*& db, PreferenceMap* load) {
  db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  Verdict v;
  if (rc != SQLITE_OK) {
    v = {rc, ErrorText(db, rc)};
  } else {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) v = {SQLITE_READONLY, "the file cannot be written"};
  }
  if (v.rc == SQLITE_OK && load) {
    load->Clear();
    v = CheckAndLoad(db, *load);
  }
  static constexpr const char* kSetup[] = {
      "PRAGMA journal_mode=WAL",
      "PRAGMA synchronous=NORMAL",
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)",
  };
  for (const char* sql : kSetup) {
    if (v.rc != SQLITE_OK) break;
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) v = {rc, ErrorText(db, rc)};
  }
  if (v.rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    db = nullptr;
  }
  return v;
}

bool Exists(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}

constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

// Which of a store's files exist before an attempt to create it, so that a failed attempt (a
// full disk) takes back what it made: a leftover empty file would read as damage next time.
struct FilesBefore {
  bool main = false;
  bool siblings[std::size(kSiblings)] = {};
};

FilesBefore Existing(const std::filesystem::path& file) {
  FilesBefore before;
  before.main = Exists(file);
  for (size_t i = 0; i < std::size(kSiblings); ++i) before.siblings[i] = Exists(file.string() + kSiblings[i]);
  return before;
}

void RemoveCreated(const std::filesystem::path& file, const FilesBefore& before) {
  if (before.main) return;  // never remove a store that was there
  std::error_code ec;
  std::filesystem::remove(file, ec);
  for (size_t i = 0; i < std::size(kSiblings); ++i) {
    if (!before.siblings[i]) std::filesystem::remove(file.string() + kSiblings[i], ec);
  }
}

enum class eOutcome { Ok, Damaged, NoConnection };

struct Attempt {
  eOutcome outcome = eOutcome::NoConnection;
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  std::string reason;
  bool loaded = false;  // values hold what the file holds (nothing, for a new file)
  PreferenceMap values;
};

Attempt Damaged(std::string reason) {
  Attempt a;
  a.outcome = eOutcome::Damaged;
  a.rc = SQLITE_CORRUPT;
  a.reason = std::move(reason);
  return a;
}

// Opens the file, checks it and loads it. An existing file is checked through a read-only
// connection first: a read-write connection would rewrite the header and drop a -wal sibling
// when it closes, and a damaged file must be moved aside exactly as found.
Attempt TryOpen(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  const bool exists = !ec && std::filesystem::exists(status);
  if (exists && !std::filesystem::is_regular_file(status)) {
    return Damaged(std::filesystem::is_directory(status) ? "a directory is in its place" : "it is not a regular file");
  }
  if (exists) {
    // SQLite takes a file this short for a new database and deletes a write-ahead log beside
    // it, though that log may hold everything stored.
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size == 0) return Damaged("the file is empty");
    if (!ec && size == 1) return Damaged("the file is only 1 byte long");
  }

  Attempt a;
  Verdict readFailure;
  if (exists) {
    const Verdict v = Probe(file, nullptr, a.values);
    if (v.rc == SQLITE_OK) {
      a.loaded = true;
    } else if (IsDamage(v.rc)) {
      return Damaged(v.reason);
    } else {
      readFailure = v;  // read-only: e.g. a hot rollback journal, which the connection below recovers
      a.values.Clear();
    }
  } else {
    a.loaded = true;
  }
  const bool readOnlyAnswer = (readFailure.rc & 0xff) == SQLITE_READONLY;

  const FilesBefore before = Existing(file);
  PreferenceMap loaded;
  const Verdict v = Connect(file, a.db, a.loaded ? nullptr : &loaded);
  if (v.rc == SQLITE_OK) {
    if (!a.loaded) a.values = std::move(loaded);
    a.loaded = true;
    a.outcome = eOutcome::Ok;
    return a;
  }
  RemoveCreated(file, before);
  // What a connection that could read says counts as damage; after a read failure it may be the
  // failing disk talking.
  if (exists && (readFailure.rc == SQLITE_OK || readOnlyAnswer) && IsDamage(v.rc)) return Damaged(v.reason);
  a.outcome = eOutcome::NoConnection;
  a.rc = v.rc;
  a.reason = v.reason;
  if (!a.loaded) {
    // A reader needs a shared-memory index beside the file, which a full disk cannot grow and a
    // read-only folder cannot hold. An index file an earlier try left can be read as it is; without
    // a log beside it the file itself is the whole store. Neither fallback's verdict counts as
    // damage, and a lock held elsewhere is waited out rather than read around.
    const int code = readFailure.rc & 0xff;
    if (code != SQLITE_BUSY && code != SQLITE_LOCKED) {
      const std::string wal = file.string() + "-wal";
      const bool logHoldsData = (Exists(wal) && (std::filesystem::file_size(wal, ec) > 0 || ec)) ||
                                Exists(file.string() + "-journal");
      a.loaded = Probe(file, "readonly_shm=1", a.values).rc == SQLITE_OK ||
                 (!logHoldsData && Probe(file, "immutable=1", a.values).rc == SQLITE_OK);
    }
    if (!a.loaded) {
      a.values.Clear();
      a.rc = readFailure.rc;
      a.reason = readFailure.reason;
    }
  }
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
  for (int n = 1; Exists(aside) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : kSiblings) {
    const std::filesystem::path sibling = file.string() + suffix;
    if (Exists(sibling)) {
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
// Without a connection (the disk was full or failing at open) it connects when it has something
// to commit.
class SqlitePreferenceStore::Writer {
 public:
  Writer(std::filesystem::path file, bool failureSaid) : m_File(std::move(file)), m_Reported(failureSaid) {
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
    // The last connection to close checkpoints the WAL into the file and removes it.
    disconnect();
  }

  // Takes over an open connection (before Start); false, with the connection closed, when the
  // statements cannot be prepared.
  bool Attach(sqlite3* db, std::string& error) {
    m_Db = db;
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
        error = ErrorText(m_Db, SQLITE_ERROR);
        disconnect();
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

  // Main thread: true while handed-over writes wait for a commit that failed.
  bool Behind() const { return m_Behind.load(std::memory_order_acquire); }

  // Main thread: try the failed commit again, with no new writes.
  void Retry() {
    {
      std::lock_guard lock(m_Mutex);
      m_RetryWanted = true;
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
      m_Wake.wait(lock, [&] {
        return m_Stop || m_RetryWanted || !m_Queue.empty() || m_CheckpointDone < m_CheckpointWanted;
      });
      m_Work.swap(m_Queue);
      m_RetryWanted = false;
      const uint64_t ticket = m_CheckpointWanted;
      const bool stop = m_Stop;
      lock.unlock();

      for (std::vector<Op>& batch : m_Work) merge(batch);
      m_Unsaved += m_Work.size();
      if (m_Unsaved > 0 && commit()) {
        m_Committed.fetch_add(m_Unsaved, std::memory_order_release);
        m_Unsaved = 0;
      }
      m_Behind.store(m_Unsaved > 0, std::memory_order_release);
      if (ticket > m_CheckpointDone && m_Db) {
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
      const std::string frames = m_Unsaved == 1 ? "frame" : std::to_string(m_Unsaved) + " frames";
      std::fprintf(stderr, "tilefall: %s\n",
                   OneLine("the preference writes of the last " + frames + " were lost, " + m_File.string() +
                           " could not be written: " + m_LastError)
                       .c_str());
    }
  }

  // Writer thread: a connection for a store whose file could not be written at open.
  bool connect() {
    std::error_code ec;
    if (const auto folder = m_File.parent_path(); !folder.empty()) std::filesystem::create_directories(folder, ec);
    const FilesBefore before = Existing(m_File);
    sqlite3* db = nullptr;
    const Verdict v = Connect(m_File, db, nullptr);
    if (v.rc != SQLITE_OK) {
      RemoveCreated(m_File, before);
      m_LastError = v.reason;
      return false;
    }
    return Attach(db, m_LastError);
  }

  void disconnect() {
    for (sqlite3_stmt** s : {&m_Begin, &m_Commit, &m_Rollback, &m_Upsert, &m_Delete, &m_DeleteAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    sqlite3_close_v2(m_Db);
    m_Db = nullptr;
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
    bool ok = m_Db || connect();
    if (ok) {
      ok = step(m_Begin);
      if (ok && m_ClearFirst) ok = step(m_DeleteAll);
      for (auto it = m_Merged.begin(); ok && it != m_Merged.end(); ++it) ok = bindAndStep(it->first, it->second);
      if (ok) ok = step(m_Commit);
      if (!ok) {
        m_LastError = ErrorText(m_Db, SQLITE_ERROR);
        if (!sqlite3_get_autocommit(m_Db)) step(m_Rollback);
      }
    }
    if (!ok) {
      if (!m_Reported) {
        std::fprintf(stderr, "tilefall: %s\n",
                     OneLine("cannot save preferences to " + m_File.string() + ": " + m_LastError +
                             " (keeping them in memory and retrying every frame)")
                         .c_str());
        m_Reported = true;
      }
      return false;
    }
    m_Reported = false;
    m_ClearFirst = false;
    m_Merged.clear();
    return true;
  }

  sqlite3* m_Db = nullptr;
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
  bool m_RetryWanted = false;
  bool m_Stop = false;

  std::atomic<uint64_t> m_Committed{0};
  std::atomic<bool> m_Behind{false};

  // Writer thread only: what has been handed over but not yet committed.
  std::vector<std::vector<Op>> m_Work;
  std::map<std::string, std::optional<PreferenceValue>, std::less<>> m_Merged;
  bool m_ClearFirst = false;
  uint64_t m_Unsaved = 0;
  std::string m_LastError;
  bool m_Reported;

  std::thread m_Thread;
};

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(const std::filesystem::path& file) {
  OpenResult result;
  const std::string name = file.string();
  constexpr const char* kHeld = "; keeping changes in memory and retrying every frame";
  constexpr const char* kNotKept = "; playing on without it: progress will not be kept";
  auto finish = [&](PreferenceMap values, std::unique_ptr<Writer> writer, const std::string& message) {
    if (writer) writer->Start();
    result.store.reset(new SqlitePreferenceStore(file, std::move(values), std::move(writer)));
    result.message = OneLine(message);
    return std::move(result);
  };

  if (name.empty()) return finish({}, nullptr, std::string("no preference store file given") + kNotKept);
  std::error_code ec;
  if (const auto folder = file.parent_path(); !folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      const std::string what = "cannot create the folder " + folder.string() + " for the preference store (" +
                               ec.message() + ")";
      // Nothing can be stored there yet, so there is nothing to read either.
      if (ec == std::errc::no_space_on_device || ec == std::errc::io_error) {
        return finish({}, std::make_unique<Writer>(file, true), what + kHeld);
      }
      return finish({}, nullptr, what + kNotKept);
    }
  }

  Attempt attempt = TryOpen(file);
  std::string aside;  // what happened to a damaged file
  if (attempt.outcome == eOutcome::Damaged) {
    std::filesystem::path moved;
    std::string error;
    if (!MoveAside(file, moved, error)) {
      return finish({}, nullptr,
                    "preference store " + name + " is damaged (" + attempt.reason + ") and could not be moved aside (" +
                        error + ")" + kNotKept);
    }
    aside = "preference store " + name + " was damaged (" + attempt.reason + "); moved it aside as " + moved.string();
    attempt = TryOpen(file);
    if (attempt.outcome == eOutcome::Damaged) attempt.outcome = eOutcome::NoConnection;
  }

  if (attempt.outcome == eOutcome::Ok) {
    auto writer = std::make_unique<Writer>(file, false);
    std::string error;
    if (writer->Attach(attempt.db, error)) {
      return finish(std::move(attempt.values), std::move(writer),
                    aside.empty() ? "" : aside + " and started a fresh store");
    }
    attempt.outcome = eOutcome::NoConnection;
    attempt.rc = SQLITE_NOMEM;  // statements that do not prepare on a set-up connection: worth a retry
    attempt.reason = error;
  }

  const std::string cannot =
      aside.empty() ? "cannot write preference store " + name : aside + ", but a fresh store cannot be written";
  if (attempt.loaded && MayPass(attempt.rc)) {
    return finish(std::move(attempt.values), std::make_unique<Writer>(file, true),
                  cannot + " (" + attempt.reason + ")" + kHeld);
  }
  if (attempt.loaded) {
    return finish(std::move(attempt.values), nullptr, cannot + " (" + attempt.reason + ")" + kNotKept);
  }
  return finish({}, nullptr, "cannot read preference store " + name + " (" + attempt.reason + ")" + kNotKept);
}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, PreferenceMap values,
                                             std::unique_ptr<Writer> writer)
    : m_File(std::move(file)), m_Values(std::move(values)), m_Writer(std::move(writer)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() { Flush(); }

void SqlitePreferenceStore::queue(Op op) {
  if (m_Writer) m_Pending.push_back(std::move(op));  // an in-memory store keeps no log of its writes
}

void SqlitePreferenceStore::SetInt(std::string_view key, int v) {
  m_Values.Set(key, PreferenceValue(v));
  queue(Op{Op::eKind::Set, std::string(key), PreferenceValue(v)});
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float v) {
  m_Values.Set(key, PreferenceValue(v));
  queue(Op{Op::eKind::Set, std::string(key), PreferenceValue(v)});
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view v) {
  m_Values.Set(key, PreferenceValue(std::string(v)));
  queue(Op{Op::eKind::Set, std::string(key), PreferenceValue(std::string(v))});
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  m_Values.Erase(key);
  queue(Op{Op::eKind::Delete, std::string(key), PreferenceValue()});
}

void SqlitePreferenceStore::DeleteAll() {
  m_Values.Clear();
  m_Pending.clear();  // nothing written earlier in the frame survives it
  queue(Op{Op::eKind::DeleteAll, std::string(), PreferenceValue()});
}

void SqlitePreferenceStore::handOver() {
  if (!m_Pending.empty()) m_Writer->Submit(m_Pending);
}

void SqlitePreferenceStore::EndFrame() {
  if (!m_Writer) return;
  if (!m_Pending.empty()) {
    handOver();
  } else if (m_Writer->Behind()) {
    m_Writer->Retry();
  }
}

void SqlitePreferenceStore::Flush() {
  if (!m_Writer) return;
  handOver();
  m_Writer->Drain();
}

uint64_t SqlitePreferenceStore::CommittedFrames() const { return m_Writer ? m_Writer->Committed() : 0; }

}  // namespace engine
