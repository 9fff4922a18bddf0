// Preference store kept in an SQLite file: one table prefs(key TEXT PRIMARY KEY, type INTEGER, value),
// WAL journal, synchronous=NORMAL, so a process kill at any moment leaves the state of some
// frame boundary and never a broken file.
// Rules:
//  - Reads come from an in-memory map loaded at open; writes update it at once and are queued.
//  - EndFrame() hands the frame's writes (sets and deletes alike) to a writer thread and returns
//    without waiting; the writer commits each handed-over batch in one transaction and also runs
//    the WAL checkpoints, so the main thread never waits on the disk. When the writer falls
//    behind it commits the queued batches together (still one transaction, never split).
//  - Flush() hands over unframed writes, waits until the writer has committed everything and
//    checkpoints the WAL. The destructor flushes.
//  - Open() moves a damaged file (not a database, failing the integrity check, or a directory
//    in its place) aside as <name>.damaged-YYYYMMDD-HHMMSS with its -wal/-shm siblings, reports
//    it in OpenResult::message and starts a fresh store. A file that is merely busy or cannot be
//    written is never moved; Open() then returns no store and says why.
//  - A commit that fails is reported once on stderr and retried with the next batch.
// Main thread only; the writer thread is internal.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  struct OpenResult {
    std::unique_ptr<SqlitePreferenceStore> store;  // null only when no store file can be used at all
    std::string message;  // one line; non-empty when the old file was moved aside or open failed
  };
  static OpenResult Open(const std::filesystem::path& file);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const override { return m_Values.GetInt(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue = 0) const override {
    return m_Values.GetFloat(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
    return m_Values.GetString(key, defaultValue);
  }
  void SetInt(std::string_view key, int v) override;
  void SetFloat(std::string_view key, float v) override;
  void SetString(std::string_view key, std::string_view v) override;
  bool HasKey(std::string_view key) const override { return m_Values.Find(key) != nullptr; }
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  void EndFrame() override;
  void Flush() override;

  // Write batches durable in the file since this store was opened. A batch is what one
  // EndFrame() handed over (frames that wrote nothing hand over nothing and are not counted),
  // plus one for writes a Flush() handed over without a frame end. Safe to poll every frame.
  uint64_t CommittedFrames() const;
  const std::filesystem::path& File() const { return m_File; }

 private:
  struct Op;
  class Writer;
  SqlitePreferenceStore(std::filesystem::path file, PreferenceMap values, std::unique_ptr<Writer> writer);
  void handOver();

  std::filesystem::path m_File;
  PreferenceMap m_Values;
  std::vector<Op> m_Pending;  // this frame's writes, in order
  std::unique_ptr<Writer> m_Writer;
};

}  // namespace engine
