// The consent screen: its wording from the configuration, the two links and the accept button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/platform/Application.h"

using namespace VantrelSDKSlim;

namespace {

// Drives the consent screen as a player would and checks the texts it shows, the consent it stores
// and the addresses it opens. SetUp swaps the application's URL opener for one that records
// addresses in m_Opened, so a link is judged by what would have reached the browser. Tests edit
// the live configuration through Consent(), while OpenConsent() opens the screen and lets half a
// second of frames pass before widgets are tapped.
class ConsentScreenTest : public tilefall::testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    engine::Application::SetUrlOpener([this](std::string_view url) {
      m_Opened.emplace_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The recording opener captures this fixture; left installed, a later call would write to a
    // destroyed m_Opened.
    engine::Application::SetUrlOpener({});
    ScreenFixture::TearDown();
  }
  GDPRData& Consent() { return MenuConfig().GDPR; }
  void OpenConsent() {
    Menus()->OpenMenuScreen("Screen_GDPR");
    Seconds(0.5);
  }

  std::vector<std::string> m_Opened;
};

TEST_F(ConsentScreenTest, OpeningShowsTheConfiguredWording) {
  EXPECT_EQ(Consent().Text.TitleText, "We've updated our Terms") << "the asset keeps the default wording";
  // Five different words, so two texts wired to each other's widgets would fail.
  Consent().Text = {"title", "terms", "privacy", "agree", "accept"};
  OpenConsent();
  EXPECT_EQ(m_Consent->m_TitleText->Value, "title");
  EXPECT_EQ(m_Consent->m_TermsOfServiceLinkText->Value, "terms");
  EXPECT_EQ(m_Consent->m_PrivacyPolicyLinkText->Value, "privacy");
  EXPECT_EQ(m_Consent->m_AgreeConditionText->Value, "agree");
  EXPECT_EQ(m_Consent->m_AcceptButtonText->Value, "accept");
}

TEST_F(ConsentScreenTest, AcceptStoresTheConsentBeforeTheScreenFadesAndAnnouncesIt) {
  OpenConsent();
  ASSERT_FALSE(Storage()->IsGDPRConsentGiven());
  int announced = 0;
  auto token = Screen_GDPR::OnAcceptButtonPressed.Add([&] {
    ++announced;
    EXPECT_TRUE(Storage()->IsGDPRConsentGiven()) << "stored before the announcement";
  });
  Tap(m_Consent->m_AcceptButton.Get());
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(m_Consent->Node()->ActiveSelf()) << "still fading out";
  Tap(m_Consent->m_AcceptButton.Get());
  EXPECT_EQ(announced, 1) << "a second tap while it closes";
  Seconds(0.5);
  EXPECT_FALSE(m_Consent->Node()->ActiveSelf());
  // The handler refers to the local counter and must be gone before the test returns.
  Screen_GDPR::OnAcceptButtonPressed.Remove(token);
}

TEST_F(ConsentScreenTest, LinksOpenTheirAddressesAndOnlyWebOnes) {
  struct Case {
    const char* name;
    bool terms;  // which button, and which address is set to `url`
    const char* url;
    bool reachesTheBrowser;
  } cases[] = {
      {"terms", true, nullptr, true},
      {"privacy", false, nullptr, true},
      {"a local file", true, "file:///etc/passwd", false},
      {"a script", false, "javascript:alert(1)", false},
      {"empty", false, "", false},
  };
  OpenConsent();
  const GDPRData authored = Consent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Consent() = authored;
    // A null url keeps the authored address. The other cases overwrite the field behind the tapped
    // button while the screen is already open, so the tap has to use the current configuration.
    if (c.url) (c.terms ? Consent().TermsOfServiceURL : Consent().PrivacyPolicyURL) = c.url;
    m_Opened.clear();
    Tap(c.terms ? m_Consent->m_TermsOfServiceButton.Get() : m_Consent->m_PrivacyPolicyButton.Get());
    const std::string expected = c.terms ? Consent().TermsOfServiceURL : Consent().PrivacyPolicyURL;
    // Comparing the whole list also catches an address opened twice.
    EXPECT_EQ(m_Opened, c.reachesTheBrowser ? std::vector<std::string>{expected} : std::vector<std::string>{});
  }
  EXPECT_EQ(authored.TermsOfServiceURL, "https://example.com/terms");
  EXPECT_EQ(authored.PrivacyPolicyURL, "https://example.com/privacy");
  EXPECT_TRUE(authored.IsGDPRRequired);
  EXPECT_TRUE(m_Consent->Node()->ActiveSelf()) << "links leave the screen open";
}

}  // namespace
