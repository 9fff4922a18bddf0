// Extended buttons: the toolkit button with press feedback (scale and haptic tick), pointer
// callbacks for code, a greyed look while not interactable and a set-up / reset cycle.
// Rules:
//  - Setup is the owner's one call after each reset; a second Setup changes nothing.
//  - ResetState drops every listener and clears the interactable flag without touching the look.
//  - Untinted colours are recorded only from the normal look, so repeated disabling keeps them.
//  - Disabled, the main graphic (m_OriginalImage, else the target graphic) turns grey, and its
//    labels and icons (m_Texts, m_Images) take the disabled colour.
#pragma once
#include <functional>
#include <vector>

#include "engine/base/Event.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {

enum class eButtonState { Normal = 0, Disabled = 1 };
enum class eButtonInteractivityChangeReason { Manual = 0, Reset = 1, RV_Availability = 2 };
enum class eButtonScaleSizeType { Default = 0, CustomScale = 1 };

using InteractivityChangedCallback = std::function<void(bool, eButtonInteractivityChangeReason)>;
using PointerCallback = std::function<void(const engine::PointerEventData&)>;
using ClickCallback = std::function<void()>;

class ExtendedButtonModuleBehaviour;

// Component-wise product: how a look tints an untinted colour.
constexpr engine::Color MultiplyColors(engine::Color a, engine::Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// The same brightness without its hue, alpha kept: the main graphic's disabled look.
engine::Color Greyed(engine::Color c);

class ExtendedButton : public engine::Button,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
 public:
  bool CanDoScaleAnim = true;
  eButtonScaleSizeType ScaleSizeType = eButtonScaleSizeType::Default;
  engine::Vec3 CustomScale{1, 1, 1};
  bool CanDoHaptics = true;
  engine::HapticTypes HapticType = engine::HapticTypes::Selection;
  bool ResetOnDisable = true;

  std::function<void()> onDown, onUp;
  PointerCallback OnDownEvent, OnUpEvent, OnBeginDragEvent, OnDragEvent, OnEndDragEvent;
  engine::Event<bool, eButtonInteractivityChangeReason> OnInteractivityChanged;

  std::vector<engine::Ref<ExtendedButtonModuleBehaviour>> m_Modules;
  engine::Ref<engine::SceneNode> m_ScalerTransform;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::Ref<engine::Image> m_OriginalImage;
  std::vector<engine::Ref<engine::Image>> m_Images;
  std::vector<engine::Ref<engine::Text>> m_Texts;
  std::vector<engine::Color> m_ImagesOriginalColors, m_TextsOriginalColors;

  void Setup(ClickCallback i_OnClick = {}, PointerCallback i_OnDownEvent = {}, PointerCallback i_OnUpEvent = {},
             PointerCallback i_OnBeginDragEvent = {}, PointerCallback i_OnDragEvent = {},
             PointerCallback i_OnEndDragEvent = {}, InteractivityChangedCallback i_OnInteractivityChanged = {});
  void SetEvents(ClickCallback i_OnClick, PointerCallback i_OnDownEvent, PointerCallback i_OnUpEvent,
                 PointerCallback i_OnBeginDragEvent, PointerCallback i_OnDragEvent, PointerCallback i_OnEndDragEvent,
                 InteractivityChangedCallback i_OnInteractivityChanged);

  virtual void ResetState();
  virtual void SetInteractable(bool i_Value);
  virtual void SetInteractable(bool i_Value, eButtonInteractivityChangeReason i_Reason);
  virtual void SetGraphicsVisibility(bool i_Value);
  virtual void SetAssetsState(eButtonState i_ButtonState);
  void UpdateModuleData(ExtendedButtonModuleBehaviour* i_Module);

  bool IsSetup() const { return _IsSetup; }
  // Marking set up also runs the first-time set-up.
  void SetIsSetup(bool i_Value);
  eButtonState CurrentLook() const { return m_CurrState; }
  engine::Vec3 OriginalScale() const { return m_OriginalScale; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;

 protected:
  virtual void firstTimeSetup();
  void DoInputFeedback(bool i_Down);
  // m_OriginalImage, else the colour block's target.
  engine::Graphic* mainGraphic() const;

  bool m_OneTimeSetup = false;
  bool _IsSetup = false;
  eButtonState m_CurrState = eButtonState::Normal;
  engine::Vec3 m_OriginalScale{1, 1, 1};
  engine::Color m_MainOriginalColor = engine::Color::White();
};

}  // namespace VantrelSDKSlim
