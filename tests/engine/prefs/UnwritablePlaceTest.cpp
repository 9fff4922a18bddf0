// Places the store cannot write, and files it cannot read: the store lives in memory, says in one
// line that progress will not be kept, serves what the file held if it is readable, and never
// touches the file.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "FaultyDisk.h"
#include "TempFolder.h"
#include "engine/prefs/SqlitePreferenceStore.h"

using namespace engine;
using prefs_test::FaultyDisk;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;

namespace {

// Each case prepares a place that defeats the store, plays a short session there and compares what
// the session saw with what the case expects. Play() runs the session in this process;
// PlayWithoutPrivileges() runs it in a forked child when the tests run as root and sends the
// result back through a pipe as text. The main test also compares the file's bytes from before and
// after the session. All cases share one FaultyDisk, so it is set back to Working after each
// session, before the file is read again.
struct Seen {
  // The defaults are values that no case expects, so a Seen returned early, for instance when
  // pipe() fails, cannot pass the checks.
  bool persistent = true;
  int level = -1;
  std::string message;
};

// Opens the store, reads, writes a frame and closes it, as a game session would.
Seen Play(const std::filesystem::path& file) {
  auto opened = SqlitePreferenceStore::Open(file);
  // The level is read before the session overwrites it with 9, so it shows what the file held.
  // Braced initialisers run from left to right.
  Seen seen{opened.store->Persistent(), opened.store->GetInt("level"), opened.message};
  opened.store->SetInt("level", 9);
  opened.store->EndFrame();
  opened.store->Flush();
  return seen;
}

// Permission bits do not stop root, so root plays the session in a child process as "nobody".
Seen PlayWithoutPrivileges(const std::filesystem::path& file) {
  if (geteuid() != 0) return Play(file);
  // Looked up before the fork, so a missing user is reported in the parent, where gtest can record
  // the failure.
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) {
    ADD_FAILURE() << "no user \"nobody\" to drop root's privileges to";
    return {};
  }
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The user id goes last: once it is dropped, the process may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(1);
    const Seen seen = Play(file);
    const std::string report = std::to_string(seen.persistent) + " " + std::to_string(seen.level) + " " + seen.message;
    // _exit skips exit handlers and does not flush stdio buffers inherited from the parent, so
    // nothing is printed or cleaned up twice. Play() has already closed its store by then.
    _exit(write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  // The parent's copy of the write end must go, or the read loop below would never see the end of
  // the pipe.
  close(fds[1]);
  std::string report;
  char buffer[4096];
  // The pipe is drained before waitpid, so a child with a long message cannot block on a full pipe
  // while the parent waits for it.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
  Seen seen;
  // Only the first two spaces separate fields. For "0 3 cannot write" a is 1 and b is 3, which
  // gives persistent false, level 3 and the rest, spaces included, as the message.
  size_t a = report.find(' '), b = a == std::string::npos ? a : report.find(' ', a + 1);
  if (b == std::string::npos) return seen;
  seen.persistent = report.substr(0, a) == "1";
  seen.level = std::stoi(report.substr(a + 1, b - a - 1));
  seen.message = report.substr(b + 1);
  return seen;
}

// Relies on the store's destructor to save the level. It returns void because ASSERT_TRUE needs
// that; the caller has to test for the fatal failure itself.
void SaveLevel(const std::filesystem::path& file, int level) {
  auto opened = SqlitePreferenceStore::Open(file);
  ASSERT_TRUE(opened.store->Persistent()) << opened.message;
  opened.store->SetInt("level", level);
}

TEST(UnwritablePlace, PlaysOnInMemoryAndLeavesTheFileAlone) {
  TempFolder folder;
  FaultyDisk disk;
  WriteBytes(folder / "plain-file", "not a folder");
  const auto lockedFolder = folder / "locked";
  const auto lockedWithStore = folder / "locked-with-store";
  const auto readOnlyFile = folder / "readonly" / "prefs.db";
  struct Case {
    const char* name;
    std::filesystem::path file;
    std::function<void()> prepare;
    int level;              // what the session reads: the stored level, or 0 for none
    bool permissions;       // the place is unwritable by its permission bits
    const char* said;
  };
  const Case cases[] = {
      {"ParentIsAFile", folder / "plain-file" / "prefs.db", [] {}, 0, false, "cannot create the folder"},
      {"ReadOnlyFileSystem", "/proc/tilefall-prefs-test/prefs.db", [] {}, 0, false, "cannot create the folder"},
      {"LinkToNowhere", folder / "link.db",
       [&] { std::filesystem::create_symlink(folder / "no-such-folder" / "prefs.db", folder / "link.db"); }, 0, false,
       "cannot write preference store"},
      {"FolderWithoutWritePermission", lockedFolder / "prefs.db",
       [&] {
         std::filesystem::create_directory(lockedFolder);
         // 0555 still lets others enter and list the folder, so only writing is refused.
         chmod(lockedFolder.c_str(), 0555);
       },
       0, true, "cannot write preference store"},
      {"StoreInAFolderWithoutWritePermission", lockedWithStore / "prefs.db",
       [&] {
         SaveLevel(lockedWithStore / "prefs.db", 3);
         // The file's mode is changed after SaveLevel() has closed its store and before the folder
         // is locked.
         chmod((lockedWithStore / "prefs.db").c_str(), 0444);
         chmod(lockedWithStore.c_str(), 0555);
       },
       3, true, "cannot write preference store"},
      {"FileWithoutWritePermission", readOnlyFile,
       [&] {
         SaveLevel(readOnlyFile, 3);
         chmod(readOnlyFile.c_str(), 0444);
         // The open folder lets "nobody" create files beside the store, so the refusal comes from
         // the file's own mode.
         chmod(readOnlyFile.parent_path().c_str(), 0777);  // only the file is locked
       },
       3, true, "cannot write preference store"},
      {"UnreadableDisk", folder / "failing.db",
       [&] {
         SaveLevel(folder / "failing.db", 3);
         // Set last, because saving the level needs a disk that works.
         disk.Set(FaultyDisk::eState::Failing);
       },
       0, false, "cannot read preference store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    if (::testing::Test::HasFatalFailure()) return;
    // exists() follows links, so the dangling link counts as absent both before and after, which
    // also shows that nothing was created at its far end.
    const bool existed = std::filesystem::exists(c.file);
    const std::string before = existed ? ReadBytes(c.file) : std::string();

    const Seen seen = c.permissions ? PlayWithoutPrivileges(c.file) : Play(c.file);
    // Comes before the checks because ReadBytes() below has to read the file again.
    disk.Set(FaultyDisk::eState::Working);
    EXPECT_FALSE(seen.persistent);
    EXPECT_EQ(seen.level, c.level);
    EXPECT_NE(seen.message.find(c.said), std::string::npos) << seen.message;
    EXPECT_NE(seen.message.find("progress will not be kept"), std::string::npos) << seen.message;
    EXPECT_NE(seen.message.find(c.file.parent_path().string()), std::string::npos) << seen.message;
    EXPECT_EQ(seen.message.find("moved"), std::string::npos) << seen.message;
    EXPECT_EQ(seen.message.find('\n'), std::string::npos) << seen.message;
    EXPECT_EQ(std::filesystem::exists(c.file), existed);
    if (existed) {
      // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
      EXPECT_TRUE(ReadBytes(c.file) == before) << "the file must be left as it was";
    }
  }
  // Without write permission TempFolder could not delete what is inside when the tests run as an
  // ordinary user.
  chmod(lockedFolder.c_str(), 0700);
  chmod(lockedWithStore.c_str(), 0700);
}

TEST(UnwritablePlace, NoFileNameGivesAStoreInMemory) {
  auto opened = SqlitePreferenceStore::Open("");
  EXPECT_FALSE(opened.store->Persistent());
  EXPECT_NE(opened.message.find("progress will not be kept"), std::string::npos) << opened.message;
  opened.store->SetInt("a", 1);
  opened.store->EndFrame();
  opened.store->Flush();
  EXPECT_EQ(opened.store->GetInt("a"), 1);
  // Nothing reaches a file, so even a flushed frame is not counted, although its value can still
  // be read.
  EXPECT_EQ(opened.store->CommittedFrames(), 0u);
}

}  // namespace
