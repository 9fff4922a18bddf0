/*
 * Update hands m_Offset to the material and then advances it; without a material or a clock both
 * steps are skipped and the offset holds.
 */
#include "ui/widgets/visual/UVPannerPerformance.h"

#include "engine/render/Material.h"
#include "engine/time/Time.h"

void UVPannerPerformance::Update() {
  engine::Material* material = Material.Get();
  const engine::Time* time = engine::Time::Current();
  if (!material || !time) return;
  material->SetTextureOffset(TextureName, m_Offset);
  m_Offset = m_Offset + AnimationDir * (AnimationSpeed * time->DeltaTime());
}
