// Main-thread cost of a frame that writes preferences: 100 writes then EndFrame() on the SQLite
// store in a temp folder. The commit runs on the store's writer thread, so the figure is what
// the frame loop pays. Budget: 0.5 ms per frame. The memory store is the peer (no I/O at all).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace {

constexpr int kWritesPerFrame = 100;

class BenchFolder {
 public:
  BenchFolder()
      : m_Path(std::filesystem::temp_directory_path() / ("tf-prefs-bench-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
  }
  std::filesystem::path File() const { return m_Path / "prefs.db"; }

 private:
  std::filesystem::path m_Path;
};

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kWritesPerFrame; ++i) keys.push_back("setting" + std::to_string(i));
  return keys;
}

// A third each of ints, floats and short strings, values changing every frame.
void WriteFrame(engine::PreferenceStore& store, const std::vector<std::string>& keys, int frame) {
  for (int i = 0; i < kWritesPerFrame; ++i) {
    switch (i % 3) {
      case 0: store.SetInt(keys[i], frame + i); break;
      case 1: store.SetFloat(keys[i], static_cast<float>(frame) * 0.5f + static_cast<float>(i)); break;
      default: store.SetString(keys[i], frame % 2 ? "selected" : "unlocked"); break;
    }
  }
}

// The store in the folder, or nothing with the benchmark marked skipped and why.
engine::SqlitePreferenceStore::OpenResult OpenOrSkip(benchmark::State& state, const BenchFolder& folder) {
  auto opened = engine::SqlitePreferenceStore::Open(folder.File());
  if (!opened.store) state.SkipWithError(opened.message.c_str());
  return opened;
}

void PrefsFrame100Writes(benchmark::State& state) {
  BenchFolder folder;
  auto opened = OpenOrSkip(state, folder);
  if (!opened.store) return;
  const auto keys = Keys();
  int frame = 0;
  for (auto _ : state) {
    WriteFrame(*opened.store, keys, ++frame);
    opened.store->EndFrame();
  }
  opened.store->Flush();
  state.counters["writes_per_frame"] = kWritesPerFrame;
}
BENCHMARK(PrefsFrame100Writes)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same frame at a game's pace: the writer is idle when the frame starts and commits each
// frame on its own, as in play. Only the frame itself is timed.
void PrefsFrame100WritesPaced(benchmark::State& state) {
  BenchFolder folder;
  auto opened = OpenOrSkip(state, folder);
  if (!opened.store) return;
  const auto keys = Keys();
  int frame = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    WriteFrame(*opened.store, keys, ++frame);
    opened.store->EndFrame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  opened.store->Flush();
}
BENCHMARK(PrefsFrame100WritesPaced)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

void PrefsFrame100WritesMemory(benchmark::State& state) {
  engine::MemoryPreferenceStore store;
  const auto keys = Keys();
  int frame = 0;
  for (auto _ : state) {
    WriteFrame(store, keys, ++frame);
    store.EndFrame();
  }
}
BENCHMARK(PrefsFrame100WritesMemory)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
