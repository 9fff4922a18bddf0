// A child process writes frames into the store until it is killed with SIGKILL at a random
// moment; the file must then open cleanly and hold a whole frame at least as new as the last
// one the child saw committed. Fifty kills on one file, so every open also recovers the WAL
// the previous child left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "engine/prefs/SqlitePreferenceStore.h"

using namespace engine;
using prefs_test::TempFolder;

namespace {

constexpr int kKeyedSlots = 50;
constexpr int kChildCannotOpen = 2;
constexpr int kChildFoundDamage = 3;
constexpr int kChildRanOut = 4;

std::string Text(int n) { return "frame " + std::to_string(n); }
std::string Blob(int n) { return std::string(static_cast<size_t>(n % 3000), static_cast<char>('a' + n % 26)); }
float Fraction(int n) { return static_cast<float>(n) * 0.5f + 0.1f; }

void WriteFrame(PreferenceStore& store, int n) {
  store.SetInt("frame", n);
  store.SetInt("k" + std::to_string(n % kKeyedSlots), n);
  store.SetFloat("f", Fraction(n));
  store.SetString("s", Text(n));
  store.SetString("blob", Blob(n));  // large enough to fill WAL pages and trigger checkpoints
  if (n % 7 == 0) {
    store.DeleteKey("odd");
  } else {
    store.SetInt("odd", n);
  }
}

// Checks that the store holds exactly what frames 1..F wrote, F being its "frame" value.
void ExpectWholeFrame(const PreferenceStore& store, int atLeast) {
  const int f = store.GetInt("frame", 0);
  EXPECT_GE(f, atLeast) << "a frame reported durable was lost";
  if (f == 0) return;
  EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat("f")), std::bit_cast<uint32_t>(Fraction(f))) << f;
  EXPECT_EQ(store.GetString("s"), Text(f));
  EXPECT_EQ(store.GetString("blob"), Blob(f)) << f;
  EXPECT_EQ(store.HasKey("odd"), f % 7 != 0) << f;
  if (f % 7 != 0) {
    EXPECT_EQ(store.GetInt("odd"), f);
  }
  for (int slot = 0; slot < kKeyedSlots; ++slot) {
    // The newest frame n <= f with n % 50 == slot wrote this key.
    const int n = f - ((f - slot) % kKeyedSlots + kKeyedSlots) % kKeyedSlots;
    const std::string key = "k" + std::to_string(slot);
    if (n >= 1) {
      EXPECT_EQ(store.GetInt(key, -1), n) << key << " at frame " << f;
    } else {
      EXPECT_FALSE(store.HasKey(key)) << key;
    }
  }
}

void Report(int fd, uint64_t durable) {
  [[maybe_unused]] ssize_t written = write(fd, &durable, sizeof durable);
}

// Never returns: runs frames until killed. Frame numbers continue from what the file holds.
[[noreturn]] void RunChild(const std::filesystem::path& file, int fd, bool paced) {
  auto opened = SqlitePreferenceStore::Open(file);
  if (!opened.store) _exit(kChildCannotOpen);
  if (!opened.message.empty()) _exit(kChildFoundDamage);
  SqlitePreferenceStore& store = *opened.store;
  const int start = store.GetInt("frame", 0) + 1;
  uint64_t reported = static_cast<uint64_t>(start - 1);
  Report(fd, reported);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int n = start;; ++n) {
    WriteFrame(store, n);
    store.EndFrame();
    // Every child frame writes, so committed batches map one to one onto frames.
    const uint64_t durable = static_cast<uint64_t>(start - 1) + store.CommittedFrames();
    if (durable != reported) {
      Report(fd, durable);
      reported = durable;
    }
    if (paced) std::this_thread::sleep_for(std::chrono::microseconds(300));
    if (std::chrono::steady_clock::now() > deadline) _exit(kChildRanOut);
  }
}

// Appends what the pipe delivers until the deadline, end of file, or `enough` bytes in all.
void Drain(int fd, std::string& bytes, int timeoutMs, size_t enough = SIZE_MAX) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (bytes.size() < enough) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) return;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

bool LastReport(const std::string& bytes, uint64_t& value) {
  if (bytes.size() < sizeof value) return false;
  std::memcpy(&value, bytes.data() + (bytes.size() / sizeof value - 1) * sizeof value, sizeof value);
  return true;
}

TEST(PrefsKill, FiftyKillsLeaveAnIntactStoreWithEveryReportedFrame) {
  TempFolder folder;
  const auto file = folder / "prefs.db";
  std::mt19937 random(20240611);
  int knownDurable = 0;
  int lastFrame = 0;
  int advanced = 0;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Most rounds are killed while writing frames; every tenth is killed during its open, while
    // it may be recovering the previous child's WAL.
    const bool duringOpen = round % 10 == 9;
    const bool paced = round % 2 == 1;
    const int delayMs = duringOpen ? std::uniform_int_distribution<int>(0, 2)(random)
                                   : std::uniform_int_distribution<int>(3, 100)(random);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunChild(file, fds[1], paced);
    }
    close(fds[1]);

    std::string reports;
    if (!duringOpen) {
      // Let the child open the store (its first report) before the clock starts.
      Drain(fds[0], reports, 10000, sizeof(uint64_t));
    }
    Drain(fds[0], reports, delayMs);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    Drain(fds[0], reports, 1000);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself with exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    uint64_t reported = 0;
    if (LastReport(reports, reported)) knownDurable = std::max(knownDurable, static_cast<int>(reported));

    auto opened = SqlitePreferenceStore::Open(file);
    ASSERT_TRUE(opened.store) << opened.message;
    ASSERT_EQ(opened.message, "") << "the store must open without being moved aside";
    const int frame = opened.store->GetInt("frame", 0);
    ExpectWholeFrame(*opened.store, knownDurable);
    if (::testing::Test::HasFailure()) return;
    if (frame > lastFrame) ++advanced;
    lastFrame = knownDurable = frame;
  }
  EXPECT_GT(advanced, 20) << "too few rounds wrote anything before the kill; the test proves little";
  EXPECT_GT(knownDurable, 500);
}

}  // namespace
