#include "platform/terminal/terminal_key_map.h"

#include <array>

#include "platform/pc/key_rules.h"

namespace platform::terminal {
namespace {

// xterm's terminfo names F1 to F12 with modifiers as F13 to F60, in groups
// of twelve: Shift, Ctrl, Ctrl+Shift, Alt.
constexpr std::array<pc::PcModifiers, 5> kFunctionGroupModifiers = {{
    {},
    {true, false, false},
    {false, true, false},
    {true, true, false},
    {false, false, true},
}};

std::optional<pc::PcKey> MapFunction(int number, pc::PcModifiers modifiers) {
  if (number < 1 || number > 60) return std::nullopt;
  const pc::PcModifiers group = kFunctionGroupModifiers[static_cast<std::size_t>((number - 1) / 12)];
  return pc::FunctionKeyCode((number - 1) % 12 + 1, Either(modifiers, group));
}

}  // namespace

std::optional<pc::PcKey> MapKey(const TerminalKey& key) {
  switch (key.kind) {
    case TerminalKey::Kind::kNamed:
      return pc::NamedKeyCode(key.named, key.modifiers);
    case TerminalKey::Kind::kFunction:
      return MapFunction(key.function, key.modifiers);
    case TerminalKey::Kind::kCharacter:
      return pc::CharacterKeyCode(key.character, key.modifiers);
  }
  return std::nullopt;
}

}  // namespace platform::terminal
