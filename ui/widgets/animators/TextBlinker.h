// Tints a label from Initial to Final: the interface Text when set, else the 3D rich label.
#pragma once
#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "ui/widgets/animators/AnimatorBase.h"

namespace engine {
class Text;
class TextMesh;
}  // namespace engine

namespace VantrelSDKSlim {

class TextBlinker : public AnimatorBase {
 public:
  engine::Color Initial = engine::Color::White();
  engine::Color Final = engine::Color::Clear();
  engine::Ref<engine::Text> Text;
  engine::Ref<engine::TextMesh> TextRich;

  void Awake() override;
  void ResetValues() override;
  void StartAnimation() override;

 private:
  engine::Color color() const;
  void setColor(engine::Color c) const;
};

}  // namespace VantrelSDKSlim
