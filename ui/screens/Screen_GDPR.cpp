/*
 * Asks for consent to the terms and the privacy policy. SetRefs finds the buttons and texts by
 * node name, OnEnable gives the buttons their handlers, and Open fills in the configured wording.
 * The two link handlers only open a page; accepting is what records the consent, closes the screen
 * and tells the listeners.
 */
#include "ui/screens/Screen_GDPR.h"

#include <string>

#include "core/ExtensionMethods.h"
#include "ui/menus/MenuVariablesEditor.h"
#include "core/StorageManagerBase.h"
#include "engine/platform/Application.h"

using VantrelSDKSlim::ExtensionMethods;

namespace {
// A text the scene does not have is skipped, so a layout may leave out any of them.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->Value = value;
}
}  // namespace

void Screen_GDPR::SetRefs() {
  MenuScreenBase::SetRefs();
  using VantrelSDKSlim::ExtendedButton;
  const engine::SceneNode* root = Node();
  m_TermsOfServiceButton = ExtensionMethods::FindDeepChild<ExtendedButton>(root, "TermsOfServiceButton");
  m_PrivacyPolicyButton = ExtensionMethods::FindDeepChild<ExtendedButton>(root, "PrivacyPolicyButton");
  m_AcceptButton = ExtensionMethods::FindDeepChild<ExtendedButton>(root, "AcceptButton");
  m_TitleText = ExtensionMethods::FindDeepChild<engine::Text>(root, "Title");
  m_TermsOfServiceLinkText = ExtensionMethods::FindDeepChild<engine::Text>(root, "TermsOfService");
  m_PrivacyPolicyLinkText = ExtensionMethods::FindDeepChild<engine::Text>(root, "PrivacyPolicy");
  m_AgreeConditionText = ExtensionMethods::FindDeepChild<engine::Text>(root, "AgreeCondition");
  m_AcceptButtonText = ExtensionMethods::FindDeepChild<engine::Text>(root, "Accept");
}

// The handlers hold a bare this, so a button must not call them once the screen is gone.
void Screen_GDPR::OnEnable() {
  if (auto* b = m_AcceptButton.Get()) b->Setup([this] { OnAcceptButton(); });
  if (auto* b = m_TermsOfServiceButton.Get()) b->Setup([this] { OnTermsOfServiceButton(); });
  if (auto* b = m_PrivacyPolicyButton.Get()) b->Setup([this] { OnPrivacyPolicyButton(); });
}

void Screen_GDPR::Open() {
  MenuScreenBase::Open();
  const VantrelSDKSlim::GDPRData::TextData& text = VantrelSDKSlim::MenuSettings().GDPR.Text;
  SetText(m_TitleText, text.TitleText);
  SetText(m_PrivacyPolicyLinkText, text.PrivacyPolicyLinkText);
  SetText(m_TermsOfServiceLinkText, text.TermsOfServiceLinkText);
  SetText(m_AgreeConditionText, text.AgreeConditionText);
  SetText(m_AcceptButtonText, text.AcceptButtonText);
}

void Screen_GDPR::OnTermsOfServiceButton() {
  engine::Application::OpenURL(VantrelSDKSlim::MenuSettings().GDPR.TermsOfServiceURL);
}

void Screen_GDPR::OnPrivacyPolicyButton() {
  engine::Application::OpenURL(VantrelSDKSlim::MenuSettings().GDPR.PrivacyPolicyURL);
}

// The order matters: consent is stored first, so a listener of the event already finds it set.
// Without a storage manager nothing is stored, yet the screen still closes and the event is still
// raised.
void Screen_GDPR::OnAcceptButton() {
  if (VantrelSDKSlim::StorageManager* storage = VantrelSDKSlim::StorageManager::Instance())
    storage->SetIsGDPRConsentGiven(true);
  Close();
  OnAcceptButtonPressed.Raise();
}
