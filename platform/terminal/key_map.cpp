#include "platform/terminal/key_map.h"

#include <array>

#include "platform/pc/keyboard.h"

namespace platform {
namespace {

// xterm's terminfo names F1 to F12 with modifiers as F13 to F60, in groups
// of twelve: Shift, Ctrl, Ctrl+Shift, Alt.
constexpr std::array<PcModifiers, 5> kFunctionGroupModifiers = {{
    {},
    {true, false, false},
    {false, true, false},
    {true, true, false},
    {false, false, true},
}};

std::optional<PcKey> MapFunction(int number, PcModifiers modifiers) {
  if (number < 1 || number > 60) return std::nullopt;
  const PcModifiers group = kFunctionGroupModifiers[static_cast<std::size_t>((number - 1) / 12)];
  return FunctionKeyCode((number - 1) % 12 + 1, Either(modifiers, group));
}

}  // namespace

std::optional<PcKey> MapKey(const TerminalKey& key) {
  switch (key.kind) {
    case TerminalKey::Kind::kNamed:
      return NamedKeyCode(key.named, key.modifiers);
    case TerminalKey::Kind::kFunction:
      return MapFunction(key.function, key.modifiers);
    case TerminalKey::Kind::kCharacter:
      return CharacterKeyCode(key.character, key.modifiers);
  }
  return std::nullopt;
}

}  // namespace platform
