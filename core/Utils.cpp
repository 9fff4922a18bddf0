#include "core/Utils.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {
namespace {

float SafeScale(float s) { return std::fabs(s) > 1e-6f ? s : 1.0f; }

}  // namespace

std::string Utils::GetUrlStore(const std::string& i_GooglePlayId, const std::string& /*i_AppStoreId*/) {
  if (i_GooglePlayId.empty()) return {};
  return kStoreUrlPrefix + i_GooglePlayId;
}

void Utils::openStore(const std::string& i_GooglePlayId, std::string_view i_EventName) {
  if (i_GooglePlayId.empty()) return;
  engine::Application::OpenURL(GetUrlStore(i_GooglePlayId, {}));
  ExtensionMethods::InvokeSafe(s_ReportStoreEvent, i_EventName, std::string_view(i_GooglePlayId),
                               std::string_view("None"));
}

void Utils::OpenUrlStore(const std::string& i_GooglePlayId, const std::string& /*i_AppStoreId*/) {
  openStore(i_GooglePlayId, "OpenStoreURL");
}

void Utils::OpenCrossPromoUrlStore(const std::string& i_GooglePlayId, const std::string& /*i_AppStoreId*/) {
  openStore(i_GooglePlayId, "OpenCrossPromoUrlStore");
}

void Utils::MuteAllAudioSources() {
  m_AudioSources.clear();
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) return;
  for (engine::AudioSource* source : scene->FindObjectsOfType<engine::AudioSource>()) {
    if (!source->IsPlaying() || source->Mute) continue;
    m_AudioSources.emplace_back(source);
    source->Mute = true;
  }
}

void Utils::UnMuteAllAudioSources() {
  for (const auto& source : m_AudioSources)
    if (source) source->Mute = false;
}

engine::Vec3 Utils::WorldToUISpace(const engine::Canvas* parentCanvas, engine::Vec3 worldPos) {
  engine::Camera* main = engine::Camera::Main();
  if (!main) return worldPos;  // nothing to project with
  return ScreenToUISpace(parentCanvas, main->WorldToScreenPoint(worldPos));
}

// The UI toolkit does not lay canvases out in the world yet, so the canvas's rectangle is
// approximated: an overlay canvas covers the whole screen in pixels with its pivot at the
// rectangle's pivot (screen centre by default), scaled by the canvas node's scale; camera and
// world canvases are seen through the main camera (canvases name no camera of their own) and
// their plane is the one through the canvas node facing along its forward.
engine::Vec3 Utils::ScreenToUISpace(const engine::Canvas* parentCanvas, engine::Vec3 i_ScreenPos) {
  if (!engine::IsAlive(parentCanvas)) return {i_ScreenPos.x, i_ScreenPos.y, 0};
  const engine::SceneNode* node = parentCanvas->Node();
  engine::Vec2 local{};
  if (parentCanvas->Mode == engine::Canvas::RenderMode::ScreenSpaceOverlay) {
    const engine::UiRect* rect = node->GetComponent<engine::UiRect>();
    engine::Vec2 pivot = rect ? rect->Pivot : engine::Vec2{0.5f, 0.5f};
    engine::Vec3 scale = node->LossyScale();
    local = {(i_ScreenPos.x - static_cast<float>(engine::Screen::Width()) * pivot.x) / SafeScale(scale.x),
             (i_ScreenPos.y - static_cast<float>(engine::Screen::Height()) * pivot.y) / SafeScale(scale.y)};
  } else if (const engine::Camera* camera = engine::Camera::Main()) {
    engine::Ray ray = camera->ScreenPointToRay(i_ScreenPos);
    engine::Vec3 normal = node->Forward();
    float facing = engine::Vec3::Dot(ray.direction, normal);
    // A ray along the plane misses it; the local point then stays at the pivot.
    if (std::fabs(facing) > 1e-6f) {
      float t = engine::Vec3::Dot(node->Position() - ray.origin, normal) / facing;
      engine::Vec3 onPlane = node->InverseTransformPoint(ray.GetPoint(t));
      local = {onPlane.x, onPlane.y};
    }
  }
  return node->TransformPoint({local.x, local.y, 0});
}

void Utils::QuitApplication() { engine::Application::RequestQuit(); }

engine::SceneNode* Utils::InstantiateResourcesObject(const ResourcesObject& i_Object) {
  const engine::Prefab* prefab = engine::PrefabRegistry::Find(i_Object.Path);
  engine::Scene* scene = engine::Scene::Current();
  if (!prefab || !*prefab || !scene) return nullptr;
  return scene->Instantiate(*prefab);
}

}  // namespace VantrelSDKSlim
