#include "app/ScreenStandIns.h"

#include "app/Game.h"
#include "core/GameManagerBase.h"
#include "core/MenuScreens.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasScaler.h"

namespace tilefall {

using engine::Color;
using engine::SceneNode;
using VantrelSDKSlim::eGameState;
using VantrelSDKSlim::GameManagerBase;

namespace {

// Over the heads-up display and the play, under the menu screens.
constexpr int kSortingOrder = 5;

SceneNode* Band(engine::Scene& scene, const char* name, SceneNode* parent, float y, float height) {
  SceneNode* n = scene.CreateNode(name, parent);
  auto* rect = n->AddComponent<engine::UiRect>();
  rect->AnchorMin = {0, 0.5f};
  rect->AnchorMax = {1, 0.5f};
  rect->AnchoredPosition = {0, y};
  rect->SizeDelta = {0, height};
  return n;
}

engine::Text* Line(engine::Scene& scene, const char* name, SceneNode* parent, float y, int size, Color colour) {
  auto* text = Band(scene, name, parent, y, static_cast<float>(size) * 1.4f)->AddComponent<engine::Text>();
  text->FontSize = size;
  text->Tint = colour;
  text->OutlineColor = Color(0.1f, 0.07f, 0.2f, 0.95f);
  text->OutlineWidth = static_cast<float>(size) / 12.0f;
  text->RaycastTarget = false;  // the tap is read from the fingers, wherever it lands
  return text;
}

}  // namespace

void ScreenStandIns::Start() { buildMessage(); }

void ScreenStandIns::buildMessage() {
  engine::Scene* scene = Node()->GetScene();
  if (!scene || m_Message) return;
  SceneNode* canvas = scene->CreateNode("Level End Message", Node());
  canvas->AddComponent<engine::Canvas>()->SortingOrder = kSortingOrder;
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->ReferenceResolution = {1080, 1920};
  scaler->MatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  // A dark band across the middle keeps the lines readable over any sky, water or room.
  auto* veil = Band(*scene, "Level End Band", canvas, 40, 460)->AddComponent<engine::Image>();
  veil->Tint = Color(0.05f, 0.03f, 0.12f, 0.62f);
  veil->RaycastTarget = false;
  m_Title = Line(*scene, "Level End Title", canvas, 130, 104, Color::White());
  m_Hint = Line(*scene, "Level End Hint", canvas, -60, 84, Color(1, 0.86f, 0.3f, 1));
  m_Message = canvas;
  canvas->SetActive(false);
}

void ScreenStandIns::show(eShown shown) {
  if (shown == m_Shown) return;
  m_Shown = shown;
  SceneNode* message = m_Message.Get();
  if (!message) return;
  message->SetActive(shown != eShown::None);
  if (engine::Text* title = m_Title.Get()) title->Value = "YOU FELL!";
  if (engine::Text* hint = m_Hint.Get()) hint->Value = "TAP TO RESTART";
}

void ScreenStandIns::Update() {
  if (GameManagerBase::IsInstanceNull()) return;  // asking must not make one
  GameManagerBase* gm = GameManagerBase::Instance();
  // A won level is the level-complete screen's to end.
  const bool ended = gm->GameState == eGameState::GameOver;
  show(ended ? eShown::Lost : eShown::None);
  m_EndWaited = ended ? m_EndWaited + engine::Time::Current()->UnscaledDeltaTime() : 0.0f;
  if (GoOnAfterEnd && m_EndWaited >= EndDelay) {
    m_EndWaited = 0;
    gm->ResetGame();
    return;
  }
  if (TapStartScreen) {
    // The splash or a fade may swallow a tap, so it comes again until the level starts. The
    // consent screen may open over a level too, and nobody else would ever close it.
    const bool waits = gm->GameState == eGameState::Idle || ConsentScreenUp();
    m_Waited = waits ? m_Waited + engine::Time::Current()->UnscaledDeltaTime() : 0.0f;
    if (m_Waited >= TapDelay) {
      m_Waited = 0;
      tapStartButton();
    }
    return;
  }
  if (!ended) return;
  for (const engine::Touch& t : engine::Input::Touches())
    if (t.Phase == engine::TouchPhase::Began) {
      gm->ResetGame();
      return;
    }
}

bool ScreenStandIns::ConsentScreenUp() {
  const VantrelSDKSlim::IMenuScreens* screens = VantrelSDKSlim::IMenuScreens::Current();
  return screens && screens->IsScreenOpened(kConsentScreen);
}

// Accepts the consent screen when it is up, and never taps its links (each would open a browser).
void ScreenStandIns::tapStartButton() {
  TapInterfaceObject(ConsentScreenUp() ? kConsentAcceptButton : "Tap To Start Button", kTapFingerId);
}

}  // namespace tilefall
