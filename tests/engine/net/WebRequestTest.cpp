// Web requests: which addresses are fetched, how answers reach the main thread, and the real
// backend's caps on local files and a local server that never answers (nothing leaves the machine).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/WebRequest.h"
#include "engine/time/Dispatcher.h"

using namespace engine;

namespace {

// Serves fixed answers by address and remembers what it was asked.
class FakeBackend : public WebBackend {
 public:
  // Filled by the tests before they send a request, since writing it later would race with the
  // worker's lookup.
  std::map<std::string, WebResponse> Answers;
  std::vector<std::string> Asked;
  std::mutex Mutex;
  WebResponse Fetch(const std::string& url, const WebRequestLimits&) override {
    // Fetch runs on the client's worker thread, not on the test's, so the record is guarded.
    std::lock_guard<std::mutex> lock(Mutex);
    Asked.push_back(url);
    auto it = Answers.find(url);
    if (it != Answers.end()) return it->second;
    WebResponse r;
    r.Error = "no such test address";
    return r;
  }
};

WebResponse Body(std::string body) {
  WebResponse r;
  r.Ok = true;
  r.Status = 200;
  r.Body = std::move(body);
  return r;
}

// Runs the dispatcher frame by frame until the answer is in (or a few seconds of real time pass).
std::optional<WebResponse> Await(Dispatcher& d, std::optional<WebResponse>& slot) {
  // A made-up clock that moves 1/60 per run, independent of the real time slept. The 500 rounds of
  // 10 ms bound the wait to about 5 seconds. The slot keeps its value, and an empty result means
  // that no answer came in time.
  double now = 0;
  for (int i = 0; i < 500 && !slot; ++i) {
    d.Run(now += 1.0 / 60);
    if (!slot) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return slot;
}

TEST(WebRequest, FetchesOnlyHttpHttpsAndFileAddresses) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"http://example.test/a", true},   {"https://example.test/a", true}, {"HTTPS://example.test/a", true},
      {"file:///tmp/a", true},           {"ftp://example.test/a", false},  {"gopher://example.test/", false},
      {"javascript:alert(1)", false},    {"/etc/passwd", false},           {"market://details?id=x", false},
      {"dict://example.test/", false},   {"http://", false},               {"", false},
      {" http://example.test/", false},  {"scp://host/file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(WebClient::IsAllowedUrl(c.url), c.allowed);
    Dispatcher d;
    auto backend = std::make_shared<FakeBackend>();
    // The refused addresses get an answer too, so their failure can only come from the address
    // check and not from a missing entry.
    backend->Answers[c.url] = Body("x");
    std::optional<WebResponse> got;
    {
      // The client lives in its own block, so it is gone before Asked is read below without the
      // lock. `got` is declared outside because the callback writes to it.
      WebClient client(d, WebClient::Delivery::WhenDone, backend);
      // Get returns true for a refused address as well; the refusal comes through the callback
      // like any other answer.
      ASSERT_TRUE(client.Get(c.url, {}, [&](WebResponse r) { got = std::move(r); }));
      ASSERT_TRUE(Await(d, got));
    }
    EXPECT_EQ(got->Ok, c.allowed) << got->Error;
    EXPECT_EQ(backend->Asked.size(), c.allowed ? 1u : 0u);  // a refused address never reaches the backend
  }
}

TEST(WebRequest, AnswersArriveOnTheMainThreadInTheDispatcherRun) {
  Dispatcher d;
  auto backend = std::make_shared<FakeBackend>();
  backend->Answers["http://t/1"] = Body("one");
  WebClient client(d, WebClient::Delivery::WhenDone, backend);
  const auto main = std::this_thread::get_id();
  std::optional<WebResponse> got;
  std::thread::id ranOn;
  client.Get("http://t/1", {}, [&](WebResponse r) {
    ranOn = std::this_thread::get_id();
    got = std::move(r);
  });
  // Gives the worker ample time to finish, so an answer delivered from its thread would have shown
  // up by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(got) << "answered outside a dispatcher run";
  ASSERT_TRUE(Await(d, got));
  // Await calls Run on this thread, so the callback has to run here as well.
  EXPECT_EQ(ranOn, main);
  EXPECT_EQ(got->Body, "one");
}

TEST(WebRequest, GatedAnswersLandInTheFrameAfterTheRequestWhateverTheWorkerTakes) {
  // A slow backend: the gated answer still lands in the first run, which waits for it.
  struct Slow : FakeBackend {
    WebResponse Fetch(const std::string& url, const WebRequestLimits& l) override {
      // 80 ms is several frames long, so a run that did not wait would come back without the
      // answer.
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
      return FakeBackend::Fetch(url, l);
    }
  };
  Dispatcher d;
  auto backend = std::make_shared<Slow>();
  backend->Answers["http://t/slow"] = Body("late");
  WebClient client(d, WebClient::Delivery::Gated, backend);
  std::optional<WebResponse> got;
  client.Get("http://t/slow", {}, [&](WebResponse r) { got = std::move(r); });
  // A single run and no Await: Run itself has to block until the gated answer is there.
  d.Run(1.0 / 60);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Body, "late");
}

TEST(WebRequest, ABackendThatIgnoresTheCapIsCutToAnError) {
  Dispatcher d;
  auto backend = std::make_shared<FakeBackend>();
  // One byte over the cap of 100. The fake backend ignores the limits it is given, so the client
  // has to check the size itself.
  backend->Answers["http://t/big"] = Body(std::string(101, 'a'));
  WebClient client(d, WebClient::Delivery::WhenDone, backend);
  std::optional<WebResponse> got;
  WebRequestLimits limits;
  limits.MaxBytes = 100;
  client.Get("http://t/big", limits, [&](WebResponse r) { got = std::move(r); });
  ASSERT_TRUE(Await(d, got));
  EXPECT_FALSE(got->Ok);
  // The body is dropped whole, not cut to 100 bytes, so a caller cannot take a part for the full
  // answer.
  EXPECT_TRUE(got->Body.empty());
  EXPECT_NE(got->Error.find("size limit"), std::string::npos) << got->Error;
}

TEST(WebRequest, AClientDestroyedWithRequestsQueuedAnswersNoneOfThem) {
  struct Blocking : FakeBackend {
    WebResponse Fetch(const std::string& url, const WebRequestLimits& l) override {
      // Twenty fetches of 30 ms each take far longer than queueing them, so nearly all are still
      // waiting when the client goes.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      return FakeBackend::Fetch(url, l);
    }
  };
  Dispatcher d;
  int answers = 0;
  {
    WebClient client(d, WebClient::Delivery::WhenDone, std::make_shared<Blocking>());
    for (int i = 0; i < 20; ++i) client.Get("http://t/" + std::to_string(i), {}, [&](WebResponse) { ++answers; });
  }
  // An answer already handed to the dispatcher would be called here, after its client is gone.
  d.Run(1);
  EXPECT_LE(answers, 1);  // the queued ones and the one under way when it went were dropped
}

// The real backend, on local files and a local server that never answers.
class CurlFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("tf_net_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the byte count exact for the cap tests. The stream is a temporary, so the
    // file is flushed and closed before the address is returned.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return "file://" + (dir / name).string();
  }
  std::filesystem::path dir;
  // Shared, so that a WebClient can hold the same backend as the fixture.
  std::shared_ptr<WebBackend> curl = MakeCurlBackend();
};

TEST_F(CurlFiles, ReadsAFileWithinTheCapAndRefusesOneOverIt) {
  const std::string url = Write("a.txt", std::string(1000, 'x'));
  struct Case {
    size_t cap;
    bool ok;
  } cases[] = {{1000, true}, {999, false}, {1u << 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    WebRequestLimits limits;
    limits.MaxBytes = c.cap;
    const WebResponse r = curl->Fetch(url, limits);
    EXPECT_EQ(r.Ok, c.ok) << r.Error;
    // A refused file leaves no partial body behind.
    EXPECT_EQ(r.Body.size(), c.ok ? 1000u : 0u);
    if (!c.ok) {
      EXPECT_NE(r.Error.find("size limit"), std::string::npos) << r.Error;
    }
  }
}

TEST_F(CurlFiles, AMissingFileIsAnErrorNamingTheAddress) {
  const std::string url = "file://" + (dir / "none.txt").string();
  const WebResponse r = curl->Fetch(url, {});
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Error.find("none.txt"), std::string::npos) << r.Error;
}

// Listening on the loopback, never accepting: the connection opens, no answer ever comes.
struct SilentServer {
  SilentServer() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one at bind; getsockname reads it back
    // for the address.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On failure url stays empty, which the tests assert on before they go on; the destructor
    // still closes a socket that was opened. The system completes connections for a listening
    // socket by itself, so a client connects although nobody calls accept.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) return;
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
  }
  ~SilentServer() {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
  std::string url;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  // The steady clock is not moved by changes to the system time.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(CurlFiles, AServerThatNeverAnswersTimesOut) {
  SilentServer server;
  ASSERT_FALSE(server.url.empty());
  WebRequestLimits limits;
  limits.TimeoutSeconds = 0.3;
  const auto start = std::chrono::steady_clock::now();
  const WebResponse r = curl->Fetch(server.url, limits);
  const double took = SecondsSince(start);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Error.find("no answer"), std::string::npos) << r.Error;
  // Much looser than the 0.3 second limit to allow for a busy machine, yet it still fails if the
  // fetch hangs.
  EXPECT_LT(took, 5.0);
}

TEST_F(CurlFiles, AClientGoingAwayDoesNotWaitOutASlowServer) {
  SilentServer server;
  ASSERT_FALSE(server.url.empty());
  Dispatcher d;
  WebRequestLimits limits;
  // Far above the 5 seconds allowed below, so a quick end cannot be the timeout running out.
  limits.TimeoutSeconds = 30;
  bool answered = false;
  // Held by pointer so that its destruction can be timed on its own.
  auto client = std::make_unique<WebClient>(d, WebClient::Delivery::WhenDone, curl);
  client->Get(server.url, limits, [&](WebResponse) { answered = true; });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the fetch is under way
  const auto start = std::chrono::steady_clock::now();
  client.reset();
  EXPECT_LT(SecondsSince(start), 5.0);
  // The dropped request must not call back even when the dispatcher runs after the client is gone.
  d.Run(1);
  EXPECT_FALSE(answered);
}

}  // namespace
