// The files a run writes on request (--report, --screenshot, --prefs), run as the real program:
// only a new file or a regular one is ever written, and a planted name is never followed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ProgramRunner.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

using tilefall::testing::RunResult;
using tilefall::testing::Tilefall;

using tilefall::testing::ReadText;

// The file type as lstat sees it, so a replaced link or device shows.
mode_t TypeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

class OutputFilesTest : public tilefall::testing::ScratchDirTest {
 protected:
  OutputFilesTest() : ScratchDirTest("tilefall-outputs") {}
  void SetUp() override {
    ScratchDirTest::SetUp();
    victim = dir / "victim.txt";
    std::ofstream(victim) << "not yours";
  }
  fs::path victim;  // what a planted link points at; it must keep its bytes
};

// A character device: made here where the test may (as root, so a fault could only ever replace
// the copy), else the system's own, which a user cannot rename anyway.
fs::path MakeDevice(const fs::path& at) {
  if (::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) return at;
  return "/dev/full";
}

fs::path MakeSocket(const fs::path& at) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << at;
  ::close(fd);
  return at;
}

TEST_F(OutputFilesTest, AnythingButANewOrRegularFileIsRefusedBeforeTheRunStarts) {
  struct Kind {
    const char* name;
    std::function<fs::path(const fs::path&)> make;  // makes the thing at the path given; returns where it is
    const char* says;
  } kinds[] = {
      {"device", MakeDevice, "is a device, not a regular file"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); return p; }, "is a folder, not a regular file"},
      {"fifo", [](const fs::path& p) { EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0); return p; },
       "is a FIFO, not a regular file"},
      {"socket", MakeSocket, "is a socket, not a regular file"},
      {"link", [this](const fs::path& p) { fs::create_symlink(victim, p); return p; },
       "is a symbolic link, not a regular file"},
      {"dangling-link", [this](const fs::path& p) { fs::create_symlink(dir / "nowhere", p); return p; },
       "is a symbolic link, not a regular file"},
  };
  struct Writer {
    const char* option;
    std::string args;  // the rest of a run that would write there
  } writers[] = {
      {"--report", "--headless --autoplay --levels 1 --seed 1 --report "},
      {"--screenshot", "--frames 1 --prefs " + (dir / "shot.db").string() + " --screenshot "},
      {"--prefs", "--headless --frames 1 --prefs "},
  };
  for (const Writer& w : writers)
    for (const Kind& k : kinds) {
      // The store opens through a link, and a dangling one is a place it cannot write: it plays
      // on in memory (the store's own tests), so only the other kinds are refused for it.
      if (std::string_view(w.option) == "--prefs" && std::string_view(k.name).find("link") != std::string_view::npos)
        continue;
      const fs::path path = k.make(dir / (std::string(w.option + 2) + "-" + k.name));
      const mode_t type = TypeOf(path);
      RunResult r = Tilefall(w.args + path.string());
      const std::string what = std::string(w.option) + " on a " + k.name;
      EXPECT_EQ(r.exitCode, 2) << what << "\n" << r.out;
      EXPECT_EQ(r.out, "tilefall: " + std::string(w.option) + ": \"" + path.string() + "\" " + k.says + "\n")
          << what << ": one line, and nothing played or opened before it";
      EXPECT_EQ(TypeOf(path), type) << what << ": left as it was";
      EXPECT_FALSE(fs::exists(fs::symlink_status(path.string() + ".tmp"))) << what << ": no probe left";
    }
  EXPECT_EQ(ReadText(victim), "not yours");
}

// A missing folder is refused up front too, with the reason.
TEST_F(OutputFilesTest, AFolderThatIsNotThereIsRefusedWithTheReason) {
  const fs::path path = dir / "missing" / "r.json";
  RunResult r = Tilefall("--headless --autoplay --levels 1 --seed 1 --report " + path.string());
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_EQ(r.out, "tilefall: --report: cannot write \"" + path.string() + "\": no such file or folder\n");
}

// What may stand at the report's path: nothing, or a regular file, which is replaced whole and
// keeps its permissions; a link planted at the temporary name beside it is passed over.
TEST_F(OutputFilesTest, AReportReplacesOnlyARegularFileAndNeverFollowsAPlantedName) {
  const fs::path report = dir / "r.json";
  struct Case {
    const char* name;
    std::function<void()> before;
    std::optional<fs::perms> kept;  // an older file's permissions, which the report keeps
  } cases[] = {
      {"nothing there", [] {}, std::nullopt},
      {"an older report, owner and group may read",
       [&] {
         std::ofstream(report) << "old";
         fs::permissions(report, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       },
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
      {"a link planted at the temporary name", [&] { fs::create_symlink(victim, report.string() + ".tmp"); },
       std::nullopt},
  };
  for (const Case& c : cases) {
    fs::remove(report);
    fs::remove(report.string() + ".tmp");
    c.before();
    RunResult r = Tilefall("--headless --autoplay --levels 1 --seed 1 --report " + report.string());
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.out;
    EXPECT_EQ(TypeOf(report), S_IFREG) << c.name;
    EXPECT_EQ(nlohmann::json::parse(ReadText(report), nullptr, false)["levels"].size(), 1u) << c.name;
    if (c.kept) {
      EXPECT_EQ(fs::status(report).permissions(), *c.kept) << c.name;
    }
    EXPECT_EQ(ReadText(victim), "not yours") << c.name;
  }
  EXPECT_EQ(TypeOf(report.string() + ".tmp"), S_IFLNK) << "the planted link is not ours to remove";
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_TRUE(entry.path() == report || entry.path() == victim || entry.path().string() == report.string() + ".tmp")
        << "left behind: " << entry.path();
}

// The screenshot is written after the run, so a failure there (here the file-size limit) must
// still be said, with the path and the reason, and fail the run; an older file stays whole.
TEST_F(OutputFilesTest, AScreenshotThatCannotBeWrittenSaysSoAndExitsWithOne) {
  const fs::path shot = dir / "shot.png";
  const std::string args = "--frames 2 --prefs " + (dir / "prefs.db").string() + " --screenshot " + shot.string();
  // In a sanitizer build the GL driver's own unfreed allocations would fail the run; they are not
  // what this test looks at.
  const std::string window = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0";
  RunResult good = Tilefall(args, window);
  if (good.exitCode == 2 && good.out.find("--screenshot") == std::string::npos)
    GTEST_SKIP() << "no offscreen window on this machine: " << good.out;
  ASSERT_EQ(good.exitCode, 0) << good.out;
  ASSERT_GT(fs::file_size(shot), 48u * 1024) << "the picture must outgrow the limit below";
  EXPECT_EQ(ReadText(shot).substr(1, 3), "PNG");

  std::ofstream(shot, std::ios::trunc) << "older picture";
  // The limit applies to the child; a write past it fails with EFBIG instead of a signal.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 48 * 1024;  // above the preference store's files, below the picture
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  RunResult r = Tilefall(args, window);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(r.out, "tilefall: --screenshot: cannot write \"" + shot.string() + "\": file too large\n");
  EXPECT_EQ(ReadText(shot), "older picture");
  EXPECT_FALSE(fs::exists(shot.string() + ".tmp")) << "the partial file is removed";
}

}  // namespace
