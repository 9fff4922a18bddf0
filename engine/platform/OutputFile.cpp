#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// "\"<path>\" is a device, not a regular file", for what stands at a path that is not a file.
std::string NotRegular(const fs::path& path, mode_t mode) {
  const char* kind = S_ISDIR(mode)                    ? "a folder"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISSOCK(mode)                 ? "a socket"
                     : S_ISLNK(mode)                  ? "a symbolic link"
                                                      : "something else";
  return Quoted(path) + " is " + kind + ", not a regular file";
}

// What stands at `path`: nothing (found stays false) or a regular file (found true, its status
// in `st`); anything else is the refusal.
std::optional<std::string> Inspect(const fs::path& path, bool& found, struct stat& st) {
  found = false;
  if (path.empty()) return std::string("an empty path names no file");
  if (!path.has_filename()) return Quoted(path) + " names a folder, not a file";
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return "cannot write " + Quoted(path) + ": " + SystemErrorText(errno);
  }
  if (S_ISREG(st.st_mode)) {
    found = true;
    return std::nullopt;
  }
  return NotRegular(path, st.st_mode);
}

// A new file beside `target` (<name>.tmp, else <name>.tmp-1, ...), created exclusively: a name
// that is taken, even by a dangling symbolic link, is skipped, so nothing planted is ever opened.
int CreateBeside(const fs::path& target, fs::path& temp, std::string& why) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    temp = target;
    temp += attempt == 0 ? std::string(".tmp") : ".tmp-" + std::to_string(attempt);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) {
      why = "cannot write " + Quoted(target) + ": " + SystemErrorText(errno);
      return -1;
    }
  }
  why = "cannot write " + Quoted(target) + ": every temporary name beside it is taken";
  return -1;
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> CheckStoreTarget(const fs::path& path) {
  if (path.empty()) return std::string("an empty path names no file");
  if (!path.has_filename()) return Quoted(path) + " names a folder, not a file";
  struct stat st {};
  // Through a link, to what the store would open; a missing or unreadable target is the store's
  // own business (it plays on in memory).
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
  return NotRegular(path, st.st_mode);
}

std::optional<std::string> CheckOutputTarget(const fs::path& path) {
  bool found = false;
  struct stat st {};
  if (auto fault = Inspect(path, found, st)) return fault;
  // The folder must take a new file: the same creation the write will make.
  fs::path probe;
  std::string why;
  const int fd = CreateBeside(path, probe, why);
  if (fd < 0) return why;
  ::close(fd);
  ::unlink(probe.c_str());
  return std::nullopt;
}

std::optional<std::string> WriteOutputFile(const fs::path& path, std::string_view bytes) {
  bool found = false;
  struct stat st {};
  if (auto fault = Inspect(path, found, st)) return fault;
  fs::path temp;
  std::string why;
  const int fd = CreateBeside(path, temp, why);
  if (fd < 0) return why;
  int error = 0;
  bool ok = WriteAll(fd, bytes, error);
  auto failed = [&](int result) {
    if (ok && result != 0) {
      ok = false;
      error = errno;
    }
  };
  if (ok && found) failed(::fchmod(fd, st.st_mode & 07777));
  // Flushed before the rename, so a crash never leaves an empty file under the target's name.
  if (ok) failed(::fsync(fd));
  failed(::close(fd));
  if (!ok) {
    ::unlink(temp.c_str());
    return "cannot write " + Quoted(path) + ": " + SystemErrorText(error);
  }
  // Looked at again: something may have taken the name while the bytes were written.
  if (auto fault = Inspect(path, found, st)) {
    ::unlink(temp.c_str());
    return fault;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    ::unlink(temp.c_str());
    return "cannot write " + Quoted(path) + ": " + SystemErrorText(error);
  }
  return std::nullopt;
}

std::string SystemErrorText(int error) {
  switch (error) {
    case EACCES: return "permission denied";
    case EPERM: return "operation not permitted";
    case ENOENT: return "no such file or folder";
    case ENOTDIR: return "a part of the path is not a folder";
    case EISDIR: return "it is a folder";
    case EROFS: return "read-only file system";
    case ENOSPC: return "no space left on the device";
    case EDQUOT: return "disk quota exceeded";
    case EFBIG: return "file too large";
    case EEXIST: return "it already exists";
    case ELOOP: return "too many levels of symbolic links";
    case ENAMETOOLONG: return "name too long";
    case EIO: return "input/output error";
    case EBUSY: return "device or resource busy";
    case EXDEV: return "it is on another file system";
    case EMFILE:
    case ENFILE: return "too many open files";
    case ETXTBSY: return "text file busy";
    case EINVAL: return "invalid argument";
    default: return "system error " + std::to_string(error);
  }
}

}  // namespace engine
