// The downloaded promotional clip: the Base64 text and its decoded size are capped, anything
// that is not a playable video is refused, and whatever is refused leaves no file behind and
// the earlier clip in place; a good clip is written under its own name and then played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/Base64.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"
#include "engine/video/VideoPlayer.h"
#include "services/CrossPromoVid.h"
#include "support/Files.h"
#include "support/Paths.h"

using namespace VantrelSDKSlim;
namespace fs = std::filesystem;

namespace {

// The tests hand Base64 text to the ad player, either straight through Accept or by way of a web
// client whose backend returns prepared answers instead of using the network. The fixture builds a
// small scene with the player, a video player and a hidden picture, and points the persistent data
// path at a temporary folder of its own. Results are then read from that folder's contents, the
// player's last error and the state of the video and its picture. Downloads need frames to be
// stepped before their outcome can be checked.
class Served : public engine::WebBackend {
 public:
  std::map<std::string, engine::WebResponse> Answers;
  // A URL without a prepared answer comes back as a failed connection, so a test gets a network
  // error simply by adding nothing.
  engine::WebResponse Fetch(const std::string& url, const engine::WebRequestLimits&) override {
    auto it = Answers.find(url);
    if (it != Answers.end()) return it->second;
    engine::WebResponse r;
    r.Error = "could not connect";
    return r;
  }
};

std::string Clip() {
  return tilefall::testing::ReadText(fs::path(TILEFALL_SOURCE_DIR) / "data" / "promo" / "promo_race.mp4");
}
std::string Base64(const std::string& bytes) {
  return engine::EncodeBase64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class VideoAdPlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tf_videoad_" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart, but ids are reused: a folder left by an aborted
    // run would spoil the file checks.
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir);
    engine::VideoPlayer::SetWaitForFrames(true);
    // The current client is global and points into this fixture, so TearDown has to clear it.
    engine::WebClient::SetCurrent(&web);
    engine::SceneNode* node = engine.GetScene().CreateNode("VideoAdPlayer");
    player = node->AddComponent<VideoAdPlayer>();
    engine::SceneNode* picture = engine.GetScene().CreateNode("Ad Picture", node);
    picture->AddComponent<engine::UiRect>();
    auto* image = picture->AddComponent<engine::Image>();
    // Starts hidden, so that finding it active later proves the player switched it on.
    picture->SetActive(false);
    video = node->AddComponent<engine::VideoPlayer>();
    video->TargetImage = image;
    player->VideoPlayer = video;
  }
  void TearDown() override {
    engine::WebClient::SetCurrent(nullptr);
    engine::VideoPlayer::SetWaitForFrames(false);
    engine::Application::SetPersistentDataPath({});
    fs::remove_all(dir);
  }
  // Lists folders as well as files, so a leftover temporary file appears as an extra name.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
  }

  fs::path dir;
  engine::Engine engine;
  std::shared_ptr<Served> backend = std::make_shared<Served>();
  // Declared after the engine and the backend because it is built from both; members are destroyed
  // in reverse, so it also goes before them.
  engine::WebClient web{engine.GetDispatcher(), engine::WebClient::Delivery::Gated, backend};
  VideoAdPlayer* player = nullptr;
  engine::VideoPlayer* video = nullptr;
};

TEST_F(VideoAdPlayerFixture, KeepsOnlyAPlayableClipWithinTheCaps) {
  const std::string clip = Clip();
  const std::string text = Base64(clip);
  // The caps are set to the clip's exact sizes: a text or clip equal to its cap is accepted, and
  // one unit less refuses it. The first cap counts Base64 characters, the second decoded bytes.
  const int chars = static_cast<int>(text.size()), bytes = static_cast<int>(clip.size());
  struct Case {
    const char* name;
    std::string text;
    int maxChars, maxBytes;
    bool kept;
  } cases[] = {
      {"a clip", text, chars, bytes, true},
      {"text over the cap", text, chars - 1, bytes, false},
      {"clip over the cap", text, chars, bytes - 1, false},
      {"not Base64", "%%% not base64 %%%", chars, bytes, false},
      {"not a video", Base64("hello, this is a text file"), chars, bytes, false},
      {"a picture", Base64(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0')), chars, bytes, false},
      {"an MP4 header without frames", Base64(clip.substr(0, 1500)), chars, bytes, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves its clip behind, which would look like a leftover of the refused cases
    // after it.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    player->MaxBase64Chars = c.maxChars;
    player->MaxVideoBytes = c.maxBytes;
    EXPECT_EQ(player->Accept(c.text), c.kept);
    // The error is empty exactly when the clip was kept, so a success also has to clear what an
    // earlier refusal set.
    EXPECT_EQ(player->LastError().empty(), c.kept) << player->LastError();
    if (c.kept) {
      EXPECT_EQ(Files(), std::set<std::string>{"VideoAd.mp4"});
      EXPECT_EQ(tilefall::testing::ReadText(dir / "VideoAd.mp4"), clip);
      EXPECT_EQ(video->Url, "file://" + (dir / "VideoAd.mp4").string());
    } else {
      EXPECT_TRUE(Files().empty()) << "a refused download left " << *Files().begin();
    }
  }
}

TEST_F(VideoAdPlayerFixture, ARefusedDownloadLeavesTheEarlierClipAsItWas) {
  const std::string clip = Clip();
  ASSERT_TRUE(player->Accept(Base64(clip)));
  // Three different stages of refusal: a clip cut off after its header, text that does not decode,
  // and decoded bytes that are no video. They run in a row on one player, so the earlier clip must
  // survive all of them.
  for (const std::string& bad : {Base64(clip.substr(0, 1500)), std::string("!!"), Base64("text")}) {
    EXPECT_FALSE(player->Accept(bad));
    EXPECT_EQ(Files(), std::set<std::string>{"VideoAd.mp4"});
    EXPECT_EQ(tilefall::testing::ReadText(dir / "VideoAd.mp4"), clip);
  }
}

TEST_F(VideoAdPlayerFixture, AFolderWhereTheClipGoesIsNeverReplaced) {
  // The folder takes the very name the clip would be written to. Accept has to give up without
  // removing it and without leaving a temporary file beside it.
  fs::create_directory(dir / "VideoAd.mp4");
  EXPECT_FALSE(player->Accept(Base64(Clip())));
  EXPECT_TRUE(fs::is_directory(dir / "VideoAd.mp4"));
  EXPECT_EQ(Files(), std::set<std::string>{"VideoAd.mp4"});
}

TEST_F(VideoAdPlayerFixture, ADownloadedClipIsPlayedAndItsPictureSwitchedOn) {
  backend->Answers["https://promo.test/clip.b64"] = {true, 200, Base64(Clip()), ""};
  player->VideoAdUrlBase64 = "https://promo.test/clip.b64";
  // Loading the scene starts its components, which sets off the download; the frames after it
  // deliver the answer and get the clip playing.
  engine.GetScene().Load();
  Frames(5);
  EXPECT_TRUE(player->LastError().empty()) << player->LastError();
  EXPECT_TRUE(video->IsPlaying()) << video->Error();
  EXPECT_TRUE(player->Node()->GetChild(0)->ActiveSelf());
  EXPECT_TRUE(video->Texture()->HasFrame());
}

TEST_F(VideoAdPlayerFixture, AFailedOrRefusedRequestLeavesItIdle) {
  // Neither address has a prepared answer. The scene is not loaded in this test, so Start is
  // called by hand for each.
  for (const char* url : {"https://promo.test/missing.b64", "ftp://promo.test/clip.b64"}) {
    SCOPED_TRACE(url);
    player->VideoAdUrlBase64 = url;
    player->Start();
    Frames(3);
    EXPECT_FALSE(player->LastError().empty());
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(player->Node()->GetChild(0)->ActiveSelf());
    EXPECT_TRUE(Files().empty());
  }
}

}  // namespace
