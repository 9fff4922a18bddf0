// The game's clip files: the shipped ones load and every clip the scene names exists; a bad
// file costs one line and silence, never the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "support/GameFixture.h"
#include "support/WavBytes.h"
#include "audio/SoundManager.h"
#include "support/Paths.h"

using namespace VantrelSDKSlim;
namespace fs = std::filesystem;

namespace {

// A 16-bit mono WAV whose header declares `declaredFrames` and which holds `frames` of them.
std::string Wav(uint32_t declaredFrames, uint32_t frames) { return tilefall::testing::WavBytes(declaredFrames, frames, 8192); }

// Points the process-wide AudioClips store at a scratch folder and gathers the log lines that
// contain "audio:", so a test can count what a bad clip costs. The store is cleared in SetUp and
// in TearDown, because a clip kept from one test would hide a failed load in the next.
class ClipFiles : public tilefall::testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The process id in the folder name keeps test processes that run side by side out of each
    // other's files.
    m_Root = fs::temp_directory_path() / ("tf-sound-" + std::to_string(::getpid()));
    fs::create_directories(m_Root / "audio");
    engine::AudioClips::Instance().Clear();
    // SetSink returns the sink it replaces. TearDown has to put that one back, as this lambda
    // holds the fixture's pointer and must not be called once the fixture is gone.
    m_PreviousSink = engine::Log::SetSink([this](engine::eLogLevel, std::string_view line) {
      if (line.find("audio:") != std::string_view::npos) m_Lines.emplace_back(line);
    });
  }
  void TearDown() override {
    engine::Log::SetSink(m_PreviousSink);
    engine::AudioClips::Instance().Clear();
    engine::AudioClips::Instance().SetRoot({});
    fs::remove_all(m_Root);
    GameFixture::TearDown();
  }
  // Mixes the whole game scene, as the window does each frame.
  std::vector<float> Mix(int frames) {
    // Two floats are reserved for each frame, so 256 frames take 512 floats. The 99 fill exposes
    // an untouched buffer: samples the mixer never wrote would stay at 99 and fail the silence
    // check.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    m_Mixer.Mix(m_Engine->GetScene(), out.data(), frames);
    return out;
  }
  fs::path m_Root;
  engine::AudioMixer m_Mixer;
  engine::Log::Sink m_PreviousSink;
  std::vector<std::string> m_Lines;
};

TEST_F(ClipFiles, ABadFileIsOneLineAndSilence) {
  // The rows go from no file at all to a header that promises too much. "missing" writes nothing,
  // "empty" writes a file of zero bytes, "cut-header" keeps 30 bytes, less than the 44 a plain PCM
  // WAV header takes, and "cut-data" declares 480 frames but holds none.
  struct Case {
    const char* name;
    bool write;
    std::string bytes;
  } cases[] = {
      {"missing", false, ""},
      {"empty", true, ""},
      {"not-riff", true, "this is not a sound file, just some text that is long enough to pass as one"},
      {"cut-header", true, Wav(480, 480).substr(0, 30)},
      {"no-samples", true, Wav(0, 0)},
      {"cut-data", true, Wav(480, 0)},
  };
  engine::AudioClips::Instance().SetRoot(m_Root);
  for (const Case& c : cases) {
    engine::AudioClips::Instance().Clear();
    m_Lines.clear();
    const fs::path file = m_Root / "audio" / (std::string(c.name) + ".wav");
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before PlayMusic names it.
    if (c.write) std::ofstream(file, std::ios::binary) << c.bytes;
    SoundManager::Instance()->PlayMusic(c.name);
    // Three mixes with a game frame after each give a repeated complaint the chance to show: a
    // line per frame would make three.
    for (int i = 0; i < 3; ++i) {
      const std::vector<float> out = Mix(256);
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; })) << c.name;
      Frames(1);
    }
    // This has to be an ASSERT, since the next check reads m_Lines[0].
    ASSERT_EQ(m_Lines.size(), 1u) << c.name << ": one line, not one per frame";
    EXPECT_NE(m_Lines[0].find(file.string()), std::string::npos) << m_Lines[0];
    EXPECT_FALSE(SoundManager::Instance()->MusicSource->IsPlaying()) << c.name;
    // The store is not cleared before this second request, so the line count stays at one only if
    // the failure itself is remembered.
    SoundManager::Instance()->PlayMusic(c.name);
    Mix(16);
    EXPECT_EQ(m_Lines.size(), 1u) << c.name << ": a failed clip is not read again";
  }
}

// Loads the clips from the source tree, checks length and loudness, then compares their names with
// those the live scene uses. A new clip in the scene needs a row here as well, or the name check
// near the end fails.
TEST_F(ClipFiles, ShippedClipsLoadAndCoverTheScene) {
  struct Case {
    const char* name;
    double minSeconds, maxSeconds;
  } cases[] = {{"music_loop", 8, 16}, {"ui_click", 0.01, 0.3}, {"splash", 0.2, 2}, {"kick_thud", 0.05, 1}};
  engine::AudioClips::Instance().SetRoot(fs::path(TILEFALL_SOURCE_DIR) / "data");
  std::set<std::string> shipped;
  for (const Case& c : cases) {
    shipped.insert(c.name);
    const engine::AudioClipData* clip = engine::AudioClips::Instance().Get(c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    const double seconds = static_cast<double>(clip->Frames()) / engine::AudioClipData::kSampleRate;
    EXPECT_GE(seconds, c.minSeconds) << c.name;
    EXPECT_LE(seconds, c.maxSeconds) << c.name;
    float peak = 0;
    // The peak is taken over absolute values, so a negative swing counts as much as a positive
    // one.
    for (float v : clip->Samples) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f) << c.name << " is audible";
    EXPECT_LT(peak, 1.0f) << c.name << " does not clip";
  }
  const engine::AudioClipData* music = engine::AudioClips::Instance().Get("music_loop");
  ASSERT_NE(music, nullptr);
  const size_t n = music->Samples.size();
  EXPECT_LT(std::abs(music->Samples[n - 2] - music->Samples[0]), 0.05f) << "the loop joins without a click";

  // Every clip the scene names, pooled effects included, is one that ships.
  std::set<std::string> named{SoundManager::Instance()->UIClickSFX};
  for (engine::AudioSource* s : m_Engine->GetScene().FindObjectsOfType<engine::AudioSource>(true))
    if (!s->Clip.empty()) named.insert(s->Clip);
  // Guards the loop below: if the scene search found nothing, only the click sound would be
  // checked and the test would pass without covering the scene.
  EXPECT_TRUE(named.count("kick_thud") && named.count("splash") && named.count("music_loop")) << named.size();
  for (const std::string& name : named) EXPECT_TRUE(shipped.count(name)) << name;
  // The message after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(m_Lines.empty()) << m_Lines.front();
}

// The stream-buffer iterators copy raw bytes without skipping white space. A file that can't be
// opened gives an empty string, not an error.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the generator script into a scratch folder and compares its output byte for byte with the
// committed clips, so a change to the script has to be committed together with the files it
// writes.
TEST(AudioScript, CommittedClipsMatchAFreshRun) {
  const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const fs::path out = fs::temp_directory_path() / ("tf-sound-script-" + std::to_string(::getpid()));
  const std::string script = std::string(TILEFALL_SOURCE_DIR) + "/tools/audio/make_audio.py";
  ASSERT_EQ(std::system((python + " '" + script + "' '" + out.string() + "' >/dev/null").c_str()), 0);
  const fs::path committed = fs::path(TILEFALL_SOURCE_DIR) / "data" / "audio";
  for (const char* name : {"music_loop", "ui_click", "splash", "kick_thud"}) {
    const std::string fresh = ReadAll(out / (std::string(name) + ".wav"));
    // Two unreadable files would both read as empty and compare equal, so the fresh one must have
    // content first.
    EXPECT_FALSE(fresh.empty()) << name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing the binary contents of both
    // files.
    EXPECT_TRUE(fresh == ReadAll(committed / (std::string(name) + ".wav"))) << name << " is not what the script writes";
  }
  fs::remove_all(out);
}

}  // namespace
