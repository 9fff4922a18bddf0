/*
 * Compares the screen's ratio with the configured one each frame and toggles the canvas only when
 * the result differs from m_Shown.
 */
#include "ui/widgets/visual/IphoneXDiagram.h"

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Ui.h"

void IphoneXDiagram::Awake() {
  if (!m_Canvas) m_Canvas = Node()->GetComponentInChildren<engine::Canvas>(true);
}

bool IphoneXDiagram::IsNotchRatio(int width, int height, float ratio) {
  // Guards the division below.
  if (width <= 0) return false;
  // Whole hundredths, so 2.1666 and 2.165333 both read 2.17.
  const long screen = std::lround(static_cast<double>(height) / width * 100.0);
  // For example, 1080 by 2340 gives 217 and matches 2.165333, while 1080 by 2400 gives 222.
  return screen == std::lround(static_cast<double>(ratio) * 100.0);
}

void IphoneXDiagram::Update() {
  const int show = IsNotchRatio(engine::Screen::Width(), engine::Screen::Height(), IphoneXAspectRatio) ? 1 : 0;
  if (show == m_Shown) return;
  m_Shown = show;
  if (engine::Canvas* canvas = m_Canvas.Get()) canvas->SetEnabled(show == 1);
}
