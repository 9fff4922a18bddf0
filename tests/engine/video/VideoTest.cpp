// Video: the committed promotional clips decode frame by frame; broken files are refused by
// name; the player shows the frame that is due on a stepped clock, the same on every run, and
// recycles its few picture buffers instead of allocating per frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"
#include "engine/ui/Ui.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "support/Paths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path Clip(const char* name) { return fs::path(TILEFALL_SOURCE_DIR) / "data" / "promo" / name; }

uint64_t Hash(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

TEST(VideoDecoder, DecodesEveryFrameOfACommittedClipInTimeOrder) {
  for (const char* name : {"promo_race.mp4", "promo_islands.mp4"}) {
    SCOPED_TRACE(name);
    VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.Open(Clip(name), &error)) << error;
    EXPECT_EQ(d.Width(), 540);
    EXPECT_EQ(d.Height(), 960);
    EXPECT_NEAR(d.FrameInterval(), 0.1, 1e-6);
    std::vector<uint8_t> rgba;
    std::vector<double> times;
    uint64_t first = 0;
    double t = 0;
    while (d.Next(rgba, t, &error) == VideoDecoder::eResult::Frame) {
      ASSERT_EQ(rgba.size(), 540u * 960u * 4u);
      if (times.empty()) first = Hash(rgba);
      times.push_back(t);
    }
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_GE(times.size(), 20u);  // a few seconds at ten frames a second
    EXPECT_NEAR(times.front(), 0, 1e-6);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.1, 1e-3) << i;
    EXPECT_EQ(d.Next(rgba, t, &error), VideoDecoder::eResult::End);  // stays at the end
    ASSERT_TRUE(d.Rewind(&error)) << error;
    ASSERT_EQ(d.Next(rgba, t, &error), VideoDecoder::eResult::Frame);
    EXPECT_EQ(Hash(rgba), first);
    EXPECT_NEAR(t, 0, 1e-6);
  }
}

TEST(VideoDecoder, RowsComeFromTheBottom) {
  // The clips show the heads-up display at the top: its dark level box sits in the rows that
  // come last in the buffer.
  VideoDecoder d;
  std::string error;
  ASSERT_TRUE(d.Open(Clip("promo_race.mp4"), &error)) << error;
  std::vector<uint8_t> rgba;
  double t;
  ASSERT_EQ(d.Next(rgba, t, &error), VideoDecoder::eResult::Frame);
  auto brightness = [&](int rowFromBuffer) {
    long sum = 0;
    const uint8_t* row = rgba.data() + static_cast<size_t>(rowFromBuffer) * 540 * 4;
    for (int x = 40; x < 130; ++x) sum += row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2];
    return sum / 90;
  };
  // The coin counter's dark pill, about 60 pixels below the top, is darker than the sea under it.
  EXPECT_LT(brightness(960 - 60), brightness(960 - 400));
}

class BrokenClips : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tf_video_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Write(const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  std::string Head(size_t n) {
    std::ifstream in(Clip("promo_race.mp4"), std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    return s;
  }
  fs::path dir;
};

TEST_F(BrokenClips, AreRefusedWithTheirName) {
  const std::string real = Head(200000);
  std::string garbled = real;
  for (size_t i = 2000; i < garbled.size(); i += 7) garbled[i] = static_cast<char>(garbled[i] ^ 0x5A);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.mp4", ""},
      {"text.mp4", "this is not a video at all"},
      {"picture.mp4", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\0')},
      {"cut.mp4", real.substr(0, 1500)},  // the header without its frames
      {"garbled.mp4", garbled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(VideoDecoder::Probe(Write(c.name, c.bytes), &error));
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(VideoDecoder::Probe(dir / "missing.mp4", &error));
  // Small clips made for this test: only an MP4 with H.264 in it is a clip.
  const fs::path clips = fs::path(TILEFALL_SOURCE_DIR) / "tests" / "engine" / "video" / "clips";
  for (const char* other : {"blue.webm", "mpeg4.mp4", "h264.mkv"}) {
    EXPECT_FALSE(VideoDecoder::Probe(clips / other, &error)) << other;
    EXPECT_NE(error.find(other), std::string::npos) << error;
  }
  EXPECT_TRUE(VideoDecoder::Probe(clips / "h264.mp4", &error)) << error;
  EXPECT_FALSE(VideoDecoder::Probe(dir, &error));  // a folder
  EXPECT_TRUE(VideoDecoder::Probe(Clip("promo_race.mp4"), &error)) << error;
}

// A player on a bare scene, stepped at 60 frames a second.
class PlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override { VideoPlayer::SetWaitForFrames(true); }
  void TearDown() override { VideoPlayer::SetWaitForFrames(false); }
  VideoPlayer* Make(const std::string& url, bool loop) {
    SceneNode* n = scene.CreateNode("Video");
    n->AddComponent<UiRect>();
    image = n->AddComponent<Image>();
    auto* p = n->AddComponent<VideoPlayer>();
    p->Url = url;
    p->IsLooping = loop;
    p->TargetImage = image;
    scene.Load();
    return p;
  }
  void Step(VideoPlayer* p, int frames) {
    for (int i = 0; i < frames; ++i) {
      time.BeginFrame(1.0 / 60);
      p->Update();
    }
  }
  Time time;
  Scene scene;
  Image* image = nullptr;
};

TEST_F(PlayerFixture, ShowsTheFrameThatIsDueOnTheSteppedClock) {
  VideoPlayer* p = Make(Clip("promo_race.mp4").string(), false);
  p->Play();
  Step(p, 1);
  ASSERT_TRUE(p->IsPlaying()) << p->Error();
  EXPECT_EQ(image->Stream, p->Texture());
  EXPECT_TRUE(p->Texture()->HasFrame());
  EXPECT_EQ(p->Texture()->Width(), 540);
  EXPECT_EQ(p->FramesShown(), 1u);
  // At ten frames a second, 0.5 s later the sixth frame (time 0.5) is on view.
  Step(p, 30);
  EXPECT_EQ(p->FramesShown(), 6u);
  Step(p, 60 * 3);
  EXPECT_EQ(p->State(), VideoPlayer::eState::Finished);
  EXPECT_TRUE(p->Texture()->HasFrame());  // the last frame stays
}

TEST_F(PlayerFixture, TheSameStepsShowTheSamePictures) {
  std::vector<uint64_t> runs[2];
  for (auto& hashes : runs) {
    VideoPlayer* p = Make(Clip("promo_islands.mp4").string(), true);
    p->Play();
    for (int k = 0; k < 12; ++k) {
      Step(p, 17);  // never on a frame boundary
      hashes.push_back(Hash(p->Texture()->Pixels()));
    }
    p->Stop();
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(PlayerFixture, LoopsAndRecyclesItsBuffers) {
  VideoPlayer* p = Make(Clip("promo_race.mp4").string(), true);
  p->Play();
  Step(p, 60);  // warm-up: every buffer has the clip's size
  std::set<const uint8_t*> buffers;
  const uint64_t before = p->FramesShown();
  for (int i = 0; i < 60 * 4; ++i) {
    Step(p, 1);
    buffers.insert(p->Texture()->Pixels().data());
  }
  EXPECT_TRUE(p->IsPlaying());
  EXPECT_GE(p->FramesShown() - before, 39u);  // past the clip's end and round again
  EXPECT_LE(buffers.size(), 4u) << "a new picture buffer per frame";
}

TEST_F(PlayerFixture, ABrokenClipOrAnAddressLeavesThePlayerIdle) {
  const fs::path bad = fs::temp_directory_path() / ("tf_video_bad_" + std::to_string(::getpid()) + ".mp4");
  std::ofstream(bad, std::ios::binary) << "not a video";
  for (const std::string& url : {bad.string(), "file://" + bad.string(), std::string("http://example.test/a.mp4")}) {
    SCOPED_TRACE(url);
    VideoPlayer* p = Make(url, true);
    p->Play();
    Step(p, 3);
    EXPECT_TRUE(p->HasFailed());
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_FALSE(p->Texture()->HasFrame());
    EXPECT_FALSE(p->Error().empty());
  }
  fs::remove(bad);
}

}  // namespace
