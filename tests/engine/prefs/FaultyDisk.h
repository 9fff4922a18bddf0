// A disk that fails on demand: an SQLite file system over the default one, made the default while
// it lives, so the store under test and every other connection go through it.
//  - Full: writes fail as on a full disk (SQLITE_FULL) and the shared-memory index cannot grow
//    (SQLITE_IOERR_SHMSIZE, as SQLite's own file system reports it when the disk has no room for
//    it); reads, and an index opened read-only, work as before.
//  - Failing: every read, write and sync fails with an I/O error.
// The state may change while connections are open, from any thread.
#pragma once
#include <sqlite3.h>

#include <atomic>

namespace prefs_test {

class FaultyDisk {
 public:
  enum class eState { Working, Full, Failing };

  FaultyDisk() {
    s_Base = sqlite3_vfs_find(nullptr);
    m_Vfs = *s_Base;
    m_Vfs.zName = "tilefall-faulty-disk";
    m_Vfs.szOsFile = static_cast<int>(sizeof(File)) + s_Base->szOsFile;
    m_Vfs.xOpen = &FaultyDisk::open;
    sqlite3_vfs_register(&m_Vfs, 1);
  }
  ~FaultyDisk() {
    sqlite3_vfs_unregister(&m_Vfs);
    s_State = eState::Working;
  }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  void Set(eState state) { s_State = state; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool readOnlyIndex;
  };

  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static eState State() { return s_State.load(); }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->readOnlyIndex = (flags & SQLITE_OPEN_MAIN_DB) && name && sqlite3_uri_boolean(name, "readonly_shm", 0);
    const int rc = s_Base->xOpen(s_Base, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
  }

  static int close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    if (State() == eState::Failing) return SQLITE_IOERR_READ;
    return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
  }
  static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (State() == eState::Full) return SQLITE_FULL;
    if (State() == eState::Failing) return SQLITE_IOERR_WRITE;
    return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
  }
  static int truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (State() == eState::Failing) return SQLITE_IOERR_TRUNCATE;
    return Real(f)->pMethods->xTruncate(Real(f), size);
  }
  static int sync(sqlite3_file* f, int flags) {
    if (State() == eState::Failing) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
  }
  static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
  static int lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
  static int checkReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
  }
  static int fileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
  }
  static int sectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int deviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
  static int shmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    if (State() == eState::Failing) return SQLITE_IOERR_SHMMAP;
    if (State() == eState::Full && extend && !reinterpret_cast<File*>(f)->readOnlyIndex) {
      // What is there maps; growing the index would need room on the disk.
      const int rc = Real(f)->pMethods->xShmMap(Real(f), page, pageSize, 0, out);
      if (rc != SQLITE_OK || *out) return rc;
      return SQLITE_IOERR_SHMSIZE;
    }
    return Real(f)->pMethods->xShmMap(Real(f), page, pageSize, extend, out);
  }
  static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
  }
  static void shmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
  static int shmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
  static int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
  }
  static int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* data) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, data);
  }

  static constexpr sqlite3_io_methods kMethods = {
      3,
      &close, &read, &write, &truncate, &sync, &fileSize,
      &lock, &unlock, &checkReservedLock, &fileControl, &sectorSize, &deviceCharacteristics,
      &shmMap, &shmLock, &shmBarrier, &shmUnmap,
      &fetch, &unfetch,
  };

  static inline sqlite3_vfs* s_Base = nullptr;
  static inline std::atomic<eState> s_State{eState::Working};
  sqlite3_vfs m_Vfs{};
};

}  // namespace prefs_test
