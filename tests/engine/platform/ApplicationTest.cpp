/*
 * Checks which links may leave the program, where its data folder lies and how its settings reset.
 * The link tests swap in a recording opener and log sink: an accepted link shows up once in
 * `opened`, a refused one as a single error line. The path and switch tests work on process-wide
 * state, namely environment variables and the static settings of Application, so they put it back
 * before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

class OpenUrlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both lambdas hold this fixture's address, so they must not be called once the test object is
    // gone.
    Application::SetUrlOpener([this](std::string_view url) {
      opened.emplace_back(url);
      return openerResult;
    });
    Log::SetSink([this](eLogLevel level, std::string_view line) {
      if (level == eLogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    Application::ResetSettings();
  }
  std::vector<std::string> opened, errors;
  bool openerResult = true;
};

TEST_F(OpenUrlFixture, OnlyWebAndStoreLinksReachTheOpener) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/terms", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"market://details?id=com.example.tilefall", true},
      {"", false},
      {"example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"https:", false},
      {"https:example.com", false},
      {"market:", false},
      {"-https://example.com", false},
      {"https://example.com/\n--help", false},
      {"xdg-open https://example.com", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.url);
    opened.clear();
    errors.clear();
    EXPECT_EQ(Application::OpenURL(k.url), k.allowed);
    EXPECT_EQ(opened.size(), k.allowed ? 1u : 0u);
    // This has to be an ASSERT, since the refused branch reads errors[0]. "https:example.com" has
    // a web scheme but no slashes, so it ends here with one error and no opener call.
    ASSERT_EQ(errors.size(), k.allowed ? 0u : 1u);
    if (!k.allowed) {
      EXPECT_NE(errors[0].find("refused"), std::string::npos) << errors[0];
      EXPECT_EQ(errors[0].find('\n'), std::string::npos) << "one line, even for a link holding a newline";
    }
  }
}

TEST_F(OpenUrlFixture, TheOpenerResultIsReturned) {
  openerResult = false;
  EXPECT_FALSE(Application::OpenURL("https://example.com"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.com");
}

class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : m_Name(name) {
    // The value is copied into a string because a later setenv may invalidate the pointer from
    // getenv. A variable that was unset leaves m_Old empty, and the destructor then unsets it
    // again.
    if (const char* old = std::getenv(name)) m_Old = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    if (m_Old) setenv(m_Name, m_Old->c_str(), 1);
    else unsetenv(m_Name);
  }

 private:
  // Kept as a bare pointer, so the name must outlive the object, as string literals do.
  const char* m_Name;
  std::optional<std::string> m_Old;
};

TEST(ApplicationPaths, PersistentDataPathFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/u", "/data/xdg/tilefall"},
      {nullptr, "/home/u", "/home/u/.local/share/tilefall"},
      {"relative/xdg", "/home/u", "/home/u/.local/share/tilefall"},  // XDG ignores relative values
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.expected);
    // Both guards die at the end of each pass, so every row starts from the real environment.
    EnvVar xdg("XDG_DATA_HOME", k.xdg);
    EnvVar home("HOME", k.home);
    EXPECT_EQ(Application::PersistentDataPath().generic_string(), k.expected);
  }
  Application::SetPersistentDataPath("/tmp/override");
  EXPECT_EQ(Application::PersistentDataPath().generic_string(), "/tmp/override");
  Application::ResetSettings();
}

TEST(ApplicationSwitches, StartUpValuesAndReset) {
  Application::ResetSettings();
  EXPECT_FALSE(Application::IsDevelopmentBuild());
  EXPECT_EQ(Application::TargetFrameRate(), -1);
  EXPECT_FALSE(Application::QuitRequested());
  Application::SetTargetFrameRate(60);
  Application::RequestQuit();
  Application::RequestGarbageCollection();
  Application::RequestGarbageCollection();
  EXPECT_EQ(Application::TargetFrameRate(), 60);
  EXPECT_TRUE(Application::QuitRequested());
  // Quitting is a flag but collection is a count: two requests read back as 2.
  EXPECT_EQ(Application::GarbageCollectionRequests(), 2);
  Application::ResetSettings();
  EXPECT_FALSE(Application::QuitRequested());
  EXPECT_EQ(Application::GarbageCollectionRequests(), 0);
}

}  // namespace
