// Preference store kept in an SQLite file: one table prefs(key TEXT PRIMARY KEY, type INTEGER, value),
// WAL journal, synchronous=NORMAL, so a process kill at any moment leaves the state of some
// frame boundary and never a broken file.
// Rules:
//  - Reads come from an in-memory map loaded at open; writes update it at once and are queued.
//  - EndFrame() hands the frame's writes (sets and deletes alike) to a writer thread and returns
//    without waiting; the writer commits each handed-over batch in one transaction and also runs
//    the WAL checkpoints, so the main thread never waits on the disk. When the writer falls
//    behind it commits the queued batches together (still one transaction, never split).
//  - Flush() hands over unframed writes, waits until the writer has tried to commit everything
//    and checkpoints the WAL. The destructor flushes.
//  - Open() always returns a store; what it could do with the file is in Persistent() and in
//    OpenResult::message (one line):
//     - A damaged file (not a database, failing the integrity check, 0 or 1 bytes long, or a
//       directory in its place) is moved aside as <name>.damaged-YYYYMMDD-HHMMSS with its
//       -wal/-shm siblings and a fresh store starts.
//     - A full or failing disk, or a lock held elsewhere, is never damage: the file is left as it
//       is, its values are read if at all possible, and writes are held in memory and retried
//       every frame until they commit. A commit that fails later is handled the same way and said
//       once on stderr.
//     - A place that cannot be written (read-only file or folder, a parent that is a file, a
//       link to nowhere) or a file that cannot be read at all gives a store that lives in memory
//       only (Persistent() false): it serves what the file held, if readable, and never touches it.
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
    std::unique_ptr<SqlitePreferenceStore> store;  // never null
    std::string message;  // one line; non-empty when the file was moved aside, cannot be written or is not used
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
  // False when this store keeps nothing: its file cannot be written or read.
  bool Persistent() const { return m_Writer != nullptr; }

 private:
  struct Op;
  class Writer;
  SqlitePreferenceStore(std::filesystem::path file, PreferenceMap values, std::unique_ptr<Writer> writer);
  void queue(Op op);
  void handOver();

  std::filesystem::path m_File;
  PreferenceMap m_Values;
  std::vector<Op> m_Pending;  // this frame's writes, in order
  std::unique_ptr<Writer> m_Writer;
};

}  // namespace engine
