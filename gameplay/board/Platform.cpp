/*
 * Takes a tile through a round: Initlialize fixes its home, SetImage marks it as target or not,
 * FallIfNotTarget hands unmarked tiles to physics, and ResetIfNotTarget brings those back. The
 * fall and the reset both depend on the mark, so SetImage must come before them.
 */
#include "gameplay/board/Platform.h"

#include "core/ExtensionMethods.h"
#include "core/ConfigSections.h"
#include "gameplay/CustomizationParametersEditor.h"
#include "engine/platform/Log.h"
#include "engine/platform/NumberFormat.h"
#include "engine/tween/NodeTweens.h"

using VantrelSDKSlim::ExtensionMethods;

namespace {
std::string Where(engine::Vec3 p) {
  const engine::Culture& c = engine::Culture::Invariant();
  return "(" + engine::FormatFloat(p.x, c) + ", " + engine::FormatFloat(p.z, c) + ")";
}
}  // namespace

void Platform::SetRefs() {
  if (!m_PlatformImage) m_PlatformImage = ExtensionMethods::FindDeepChild<engine::SpriteRenderer>(Node(), "Platform Image");
  if (!m_Rigidbody) m_Rigidbody = Node()->GetComponent<engine::Rigidbody>();
  // Searches below the children only, and stops at the first collider found.
  if (!m_Collider)
    for (int i = 0; i < Node()->ChildCount() && !m_Collider; ++i)
      m_Collider = Node()->GetChild(i)->GetComponentInChildren<engine::Collider>(true);
  // Picture names are short paths ("Fruits/Watermelon"); room for them up front keeps dealing
  // a round free of allocations.
  if (engine::SpriteRenderer* image = m_PlatformImage.Get()) image->Sprite.reserve(48);
}

void Platform::clearImage() {
  if (m_PlatformImage) m_PlatformImage->Clear();
}

void Platform::Initlialize(float i_XPosition, float i_YPosition) {
  // The second grid coordinate runs along z: (2, 3) becomes {2, 0, 3}.
  m_StartPosition = {i_XPosition, 0, i_YPosition};
  m_StartRotation = engine::Quat::Identity();
  // A rise still running from an earlier reset would otherwise keep moving the tile after it is
  // placed.
  if (engine::TweenManager* t = engine::TweenManager::Current()) t->Kill(Node());
  if (m_Rigidbody) m_Rigidbody->SetKinematic(true);
  Node()->SetPositionAndRotation(m_StartPosition, m_StartRotation);
  clearImage();
  m_IsTarget = false;
}

void Platform::SetImage(const Sprite& i_Image, bool i_IsTarget) {
  m_IsTarget = i_IsTarget;
  if (m_PlatformImage) m_PlatformImage->Sprite = i_Image;
}

void Platform::FallIfNotTarget() {
  if (m_IsTarget) return;
  clearImage();
  if (m_Rigidbody) m_Rigidbody->SetKinematic(false);
  if (engine::Log::TraceEnabled()) engine::Log::Trace("tile falls at " + Where(m_StartPosition));
}

void Platform::ResetIfNotTarget() {
  // Physics must let go before the tween below moves the tile.
  if (m_Rigidbody) m_Rigidbody->SetKinematic(true);
  clearImage();
  Node()->SetRotation(m_StartRotation);
  if (!m_IsTarget) {
    const auto* cfg = VantrelSDKSlim::ConfigSections::Get<CustomizationParametersEditor>();
    const PlatformParametersEditor defaults;
    const PlatformParametersEditor& p = cfg ? cfg->PlatformParameters : defaults;
    // With a ResetOffset of 5 the tile starts at height -5 and rises to 0.
    Node()->SetPosition(m_StartPosition - engine::Vec3::Up() * p.ResetOffset);
    engine::TweenMove(Node(), m_StartPosition, p.ResetMoveDuration).SetEase(p.ResetMoveEase);
    if (engine::Log::TraceEnabled()) engine::Log::Trace("tile rises at " + Where(m_StartPosition));
  }
  // Cleared last, because the branch above still needs it.
  m_IsTarget = false;
}
