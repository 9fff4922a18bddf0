// The debug operations of a development build, in one table. --help lists it, --at checks its
// operation names against it, the development keys read their bindings from it, and every row
// is registered with the ShortcutsManager, through which keys, --at and the registry's developer
// buttons all run an operation. Adding an operation is one row.
#pragma once
#include <span>
#include <string_view>

#include "engine/scene/Component.h"

namespace tilefall {

struct DebugOperation {
  std::string_view Name;      // "StartGame"; a parameterised row is named by its prefix, "Tap:"
  std::string_view Argument;  // a parameterised row's argument as --help shows it ("NAME"); else empty
  char Key = 0;               // the development key in the window (lower case), or 0 for none
  std::string_view Description;
  bool (*Action)(std::string_view argument) = nullptr;  // false when it could not run

  bool TakesArgument() const { return !Argument.empty(); }
};

class DebugOperations : public engine::Component {
 public:
  // A finger that neither the window nor the other stand-ins use, for the Tap: operation.
  static constexpr int kTapFingerId = 901;

  static std::span<const DebugOperation> Table();
  // The row that runs `operation`: a plain row of that name, else a parameterised row whose
  // prefix it starts with and goes on past; null when there is none.
  static const DebugOperation* Find(std::string_view operation);
  static const DebugOperation* ForKey(char key);

  // Every row is a shortcut while this component is enabled.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tilefall
