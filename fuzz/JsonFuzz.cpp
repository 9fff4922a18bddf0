// The data reader over every record the game reads at start-up. An input is the record's file
// name on the first line, then the text of that file. A read either succeeds or names the file
// and where in it the fault is; a record that was read writes back to text that reads again
// into the same record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gameplay/themes/LevelThemesLook.h"
#include "app/SceneSettings.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "shop/skins/SkinLooks.h"
#include "core/GameSettings.h"
#include "core/pools/PoolsConfig.h"
#include "engine/assets/JsonSerializer.h"
#include "engine/platform/Log.h"
#include "game/GameConfig.h"
#include "shop/ShopParametersEditor.h"
#include "shop/ShopReleased.h"

namespace {

[[noreturn]] void Fault(std::string_view file, std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "%.*s: %.*s: %.*s\n", static_cast<int>(file.size()), file.data(), static_cast<int>(what.size()),
               what.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

template <class T>
void ReadRecord(std::string_view text) {
  constexpr std::string_view file = T::kAssetFile;
  T record;
  if (auto error = engine::FromJson(text, record, {}, file)) {
    if (error->File != file) Fault(file, "the error names another file", error->What());
    if (error->Message.empty()) Fault(file, "the error says nothing", error->What());
    if (error->Path.empty() && error->Line <= 0) Fault(file, "the error does not say where", error->What());
    return;
  }
  if constexpr (requires { record.Validate(); }) (void)record.Validate();
  const std::string written = engine::ToJson(record);
  T again;
  // The codec's round trip; the ranges are the data's rules, and a default the data must set may
  // lie outside its range on purpose.
  engine::JsonReadOptions noRanges;
  noRanges.CheckRanges = false;
  if (auto error = engine::FromJson(written, again, noRanges, file))
    Fault(file, "its own output does not read", error->What());
  if (engine::ToJson(again) != written) Fault(file, "its own output reads into another record", written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetSink([](engine::eLogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  if (newline == std::string_view::npos) return -1;
  const std::string_view name = input.substr(0, newline);
  const std::string_view text = input.substr(newline + 1);
  using namespace VantrelSDKSlim;
  if (name == GameConfig::kAssetFile) ReadRecord<GameConfig>(text);
  else if (name == Shop::ShopParametersEditor::kAssetFile) ReadRecord<Shop::ShopParametersEditor>(text);
  else if (name == Shop::ShopReleased::kAssetFile) ReadRecord<Shop::ShopReleased>(text);
  else if (name == GameSettings::kAssetFile) ReadRecord<GameSettings>(text);
  else if (name == PoolsConfig::kAssetFile) ReadRecord<PoolsConfig>(text);
  else if (name == tilefall::SceneSettings::kAssetFile) ReadRecord<tilefall::SceneSettings>(text);
  else if (name == tilefall::PhysicsConfig::kAssetFile) ReadRecord<tilefall::PhysicsConfig>(text);
  else if (name == tilefall::LevelThemesLook::kAssetFile) ReadRecord<tilefall::LevelThemesLook>(text);
  else if (name == tilefall::SkinLooks::kAssetFile) ReadRecord<tilefall::SkinLooks>(text);
  else if (name == sdk::RemoteConfigSettings::kAssetFile) ReadRecord<sdk::RemoteConfigSettings>(text);
  else return -1;
  return 0;
}
