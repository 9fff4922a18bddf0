#include "core/Utils.h"

#include <cmath>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Ui.h"

namespace VantrelSDKSlim {
namespace {

engine::UiCamera ToUiCamera(const engine::Camera& camera) {
  engine::UiCamera view;
  view.Position = camera.Node()->Position();
  view.Rotation = camera.Node()->Rotation();
  view.FieldOfView = camera.FieldOfView;
  view.NearClipPlane = camera.NearClipPlane;
  view.Orthographic = camera.Orthographic;
  view.OrthographicSize = camera.OrthographicSize;
  return view;
}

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

// Adds to the list rather than replacing it: a second ad that displays before the first one's
// unmute finds the music already muted, and the music must still come back at the unmute.
void Utils::MuteAllAudioSources() {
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
  m_AudioSources.clear();
}

engine::Vec3 Utils::WorldToUISpace(const engine::Canvas* parentCanvas, engine::Vec3 worldPos) {
  engine::Camera* main = engine::Camera::Main();
  if (!main) return worldPos;  // nothing to project with
  return ScreenToUISpace(parentCanvas, main->WorldToScreenPoint(worldPos));
}

// Overlay canvases live in screen pixels, so there the answer is the pixel itself on the
// canvas plane (z = 0); camera and world canvases are seen through the main camera and the
// answer is the world point on the canvas plane under that pixel.
engine::Vec3 Utils::ScreenToUISpace(const engine::Canvas* parentCanvas, engine::Vec3 i_ScreenPos) {
  if (!engine::IsAlive(parentCanvas)) return {i_ScreenPos.x, i_ScreenPos.y, 0};
  std::optional<engine::UiCamera> view;
  if (const engine::Camera* camera = engine::Camera::Main()) view = ToUiCamera(*camera);
  engine::UiPlacement placement;
  // A world canvas needs a camera; without one the point stays at the canvas's pivot.
  if (!engine::UiPlacement::ForCanvas(parentCanvas, view ? &*view : nullptr, placement))
    return placement.LocalToWorld({0, 0});
  engine::Vec2 local{};
  if (!placement.ScreenToLocal({i_ScreenPos.x, i_ScreenPos.y}, local)) local = {};  // a ray along the plane
  return placement.LocalToWorld(local);
}

void Utils::QuitApplication() { engine::Application::RequestQuit(); }

engine::SceneNode* Utils::InstantiateResourcesObject(const ResourcesObject& i_Object) {
  const engine::Prefab* prefab = engine::PrefabRegistry::Find(i_Object.Path);
  engine::Scene* scene = engine::Scene::Current();
  if (!prefab || !*prefab || !scene) return nullptr;
  return scene->Instantiate(*prefab);
}

}  // namespace VantrelSDKSlim
