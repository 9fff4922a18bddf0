// The consent screen: the terms and the privacy policy as two links, and an accept button that
// stores the consent before the screen fades out and then announces it.
// Rules:
//  - Its texts come from the menu section's GDPR wording each time it opens.
//  - Links go to the system browser unchanged; the platform refuses what it cannot open.
#pragma once
#include "engine/base/Event.h"
#include "engine/base/Object.h"
#include "engine/ui/Ui.h"
#include "ui/menus/MenuScreenBase.h"
#include "ui/widgets/buttons/ExtendedButton.h"

class Screen_GDPR : public VantrelSDKSlim::MenuManagerV1::MenuScreenBase {
 public:
  static inline engine::Event<> OnAcceptButtonPressed;

  engine::Ref<VantrelSDKSlim::ExtendedButton> m_TermsOfServiceButton;  // "TermsOfServiceButton"
  engine::Ref<VantrelSDKSlim::ExtendedButton> m_PrivacyPolicyButton;   // "PrivacyPolicyButton"
  engine::Ref<VantrelSDKSlim::ExtendedButton> m_AcceptButton;          // "AcceptButton"
  engine::Ref<engine::Text> m_TitleText;                // "Title"
  engine::Ref<engine::Text> m_TermsOfServiceLinkText;   // "TermsOfService"
  engine::Ref<engine::Text> m_PrivacyPolicyLinkText;    // "PrivacyPolicy"
  engine::Ref<engine::Text> m_AgreeConditionText;       // "AgreeCondition"
  engine::Ref<engine::Text> m_AcceptButtonText;         // "Accept"

  void SetRefs() override;
  void OnEnable() override;

  using MenuScreenBase::Open;
  void Open() override;

  void OnTermsOfServiceButton();
  void OnPrivacyPolicyButton();
  void OnAcceptButton();
};
