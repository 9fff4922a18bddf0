// A block of game data that a JSON text can overwrite, field by field, e.g. from a remote value.
// Rules:
//  - SetJson overwrites the fields the text names, matched by field name; the others keep their
//    values. Fields this build does not know are passed over; a number outside its field's range,
//    a wrong type or a broken text is one error line and leaves every field as it was.
//  - A derived class lists its fields with TF_FIELDS and derives through GameDataRemoteSettings<T>,
//    which gives the reading and writing.
// Main thread only.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AssetError.h"
#include "engine/assets/JsonSerializer.h"
#include "engine/base/TypeName.h"

namespace VantrelSDKSlim {

class GameDataRemoteSettingsBase {
 public:
  virtual ~GameDataRemoteSettingsBase() = default;

  std::function<void()> OnValueChangedEditorCallback;  // nothing sets it

  virtual void LoadFromGameConfiguration() = 0;
  // LoadFromGameConfiguration, then SetJson when a text is given. The callback is not kept.
  virtual void Init(const std::string* i_JsonString, std::function<void()> i_OnValueChangedCallback);
  // False when the text was refused (and said so); the fields are then unchanged.
  virtual bool SetJson(std::string_view i_JsonString);

  std::string SettingsJsonParsedPretty() const { return toJson(true); }
  void SetSettingsJsonParsedPretty(std::string_view i_Json) { SetJson(i_Json); }
  std::string SettingsJsonParsedNonPretty() const { return toJson(false); }
  void OnValueChangedEditor() {}

 protected:
  virtual std::string toJson(bool indented) const = 0;
  virtual std::optional<engine::AssetError> fromJson(std::string_view text) = 0;
};

template <class TDerived>
class GameDataRemoteSettings : public GameDataRemoteSettingsBase {
 protected:
  std::string toJson(bool indented) const override {
    return engine::ToJson(static_cast<const TDerived&>(*this), indented);
  }
  std::optional<engine::AssetError> fromJson(std::string_view text) override {
    engine::JsonReadOptions options;
    options.AllowUnknownFields = true;  // a served text may carry fields of a later build
    return engine::FromJson(text, static_cast<TDerived&>(*this), options, engine::ShortTypeName<TDerived>());
  }
};

}  // namespace VantrelSDKSlim
