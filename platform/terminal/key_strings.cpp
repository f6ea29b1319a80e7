#include "platform/terminal/key_strings.h"

#include <array>
#include <string_view>

// unibilium's header declares C functions without saying so.
extern "C" {
#include <unibilium.h>
}

namespace platform {
namespace {

using Key = TerminalKey;
using Named = PcNamedKey;

constexpr PcModifiers kShift{true, false, false};
constexpr PcModifiers kCtrl{false, true, false};

// A key string of terminfo that the decoder takes: an escape sequence of a
// sane length that does not begin like a string the terminal sends (OSC,
// DCS, APC, PM, SOS), which must stay strings.
bool Usable(std::string_view bytes) {
  constexpr std::size_t kLongestKeyString = 16;
  return bytes.size() >= 2 && bytes.size() <= kLongestKeyString && bytes[0] == '\x1b' &&
         !IntroducesString(bytes[1]);
}

struct TerminfoKey {
  unibi_string capability;
  TerminalKey key;
};

// The keys of terminfo that the PC has, by the PC's names. Find and Select
// are where Home and End stand on a VT220 keyboard (xterm's terminfo sends
// them for CSI 1~ and CSI 4~); the keypad's corners and centre are its
// digits, which the PC's keypad takes for the grey keys with Num Lock off.
constexpr std::array<TerminfoKey, 34> kTerminfoKeys = {{
    {unibi_key_up, Key::Named(Named::kUp)},
    {unibi_key_down, Key::Named(Named::kDown)},
    {unibi_key_left, Key::Named(Named::kLeft)},
    {unibi_key_right, Key::Named(Named::kRight)},
    {unibi_key_home, Key::Named(Named::kHome)},
    {unibi_key_find, Key::Named(Named::kHome)},
    {unibi_key_end, Key::Named(Named::kEnd)},
    {unibi_key_select, Key::Named(Named::kEnd)},
    {unibi_key_ppage, Key::Named(Named::kPageUp)},
    {unibi_key_previous, Key::Named(Named::kPageUp)},
    {unibi_key_npage, Key::Named(Named::kPageDown)},
    {unibi_key_next, Key::Named(Named::kPageDown)},
    {unibi_key_ic, Key::Named(Named::kInsert)},
    {unibi_key_dc, Key::Named(Named::kDelete)},
    {unibi_key_a1, Key::Named(Named::kPad7)},
    {unibi_key_a3, Key::Named(Named::kPad9)},
    {unibi_key_b2, Key::Named(Named::kPad5)},
    {unibi_key_beg, Key::Named(Named::kPad5)},
    {unibi_key_c1, Key::Named(Named::kPad1)},
    {unibi_key_c3, Key::Named(Named::kPad3)},
    {unibi_key_enter, Key::Named(Named::kPadEnter)},
    {unibi_key_backspace, Key::Named(Named::kBackspace)},
    {unibi_key_btab, Key::Named(Named::kTab, kShift)},
    {unibi_key_sr, Key::Named(Named::kUp, kShift)},
    {unibi_key_sf, Key::Named(Named::kDown, kShift)},
    {unibi_key_sleft, Key::Named(Named::kLeft, kShift)},
    {unibi_key_sright, Key::Named(Named::kRight, kShift)},
    {unibi_key_shome, Key::Named(Named::kHome, kShift)},
    {unibi_key_sfind, Key::Named(Named::kHome, kShift)},
    {unibi_key_send, Key::Named(Named::kEnd, kShift)},
    {unibi_key_sprevious, Key::Named(Named::kPageUp, kShift)},
    {unibi_key_snext, Key::Named(Named::kPageDown, kShift)},
    {unibi_key_sic, Key::Named(Named::kInsert, kShift)},
    {unibi_key_sdc, Key::Named(Named::kDelete, kShift)},
}};

// unibilium lists F1, F10, F2 to F9, then F11 to F63.
constexpr int kLastFunctionKey = 63;
static_assert(unibi_key_f9 == unibi_key_f2 + 7 && unibi_key_f63 == unibi_key_f11 + 52);
unibi_string FunctionKeyCapability(int number) {
  if (number == 1) return unibi_key_f1;
  if (number == 10) return unibi_key_f10;
  if (number < 10) return static_cast<unibi_string>(unibi_key_f2 + (number - 2));
  return static_cast<unibi_string>(unibi_key_f11 + (number - 11));
}

std::string Capability(const unibi_term* entry, unibi_string capability) {
  const char* value = unibi_get_str(entry, capability);
  return value != nullptr ? value : "";
}

void AddIfUsable(std::vector<KeyString>& keys, std::string bytes, const TerminalKey& key) {
  if (Usable(bytes)) keys.push_back(KeyString{std::move(bytes), key});
}

struct CommonKey {
  std::string_view bytes;
  TerminalKey key;
};

constexpr std::array<CommonKey, 82> kCommonKeys = {{
    // Cursor and editing keys as CSI, and as SS3 once the keypad mode is on
    // (xterm); CSI E and SS3 E are the keypad's 5, or Begin.
    {"\x1b[A", Key::Named(Named::kUp)},
    {"\x1bOA", Key::Named(Named::kUp)},
    {"\x1b[B", Key::Named(Named::kDown)},
    {"\x1bOB", Key::Named(Named::kDown)},
    {"\x1b[C", Key::Named(Named::kRight)},
    {"\x1bOC", Key::Named(Named::kRight)},
    {"\x1b[D", Key::Named(Named::kLeft)},
    {"\x1bOD", Key::Named(Named::kLeft)},
    {"\x1b[E", Key::Named(Named::kPad5)},
    {"\x1bOE", Key::Named(Named::kPad5)},
    {"\x1b[F", Key::Named(Named::kEnd)},
    {"\x1bOF", Key::Named(Named::kEnd)},
    {"\x1b[H", Key::Named(Named::kHome)},
    {"\x1bOH", Key::Named(Named::kHome)},
    // F1 to F4 as SS3 P to S, and as CSI P to S when a modifier comes with them.
    {"\x1bOP", Key::Function(1)},
    {"\x1b[P", Key::Function(1)},
    {"\x1bOQ", Key::Function(2)},
    {"\x1b[Q", Key::Function(2)},
    {"\x1bOR", Key::Function(3)},
    {"\x1b[R", Key::Function(3)},
    {"\x1bOS", Key::Function(4)},
    {"\x1b[S", Key::Function(4)},
    {"\x1b[Z", Key::Named(Named::kTab, kShift)},
    // The VT220's keys as CSI n ~.
    {"\x1b[1~", Key::Named(Named::kHome)},
    {"\x1b[2~", Key::Named(Named::kInsert)},
    {"\x1b[3~", Key::Named(Named::kDelete)},
    {"\x1b[4~", Key::Named(Named::kEnd)},
    {"\x1b[5~", Key::Named(Named::kPageUp)},
    {"\x1b[6~", Key::Named(Named::kPageDown)},
    {"\x1b[7~", Key::Named(Named::kHome)},
    {"\x1b[8~", Key::Named(Named::kEnd)},
    {"\x1b[11~", Key::Function(1)},
    {"\x1b[12~", Key::Function(2)},
    {"\x1b[13~", Key::Function(3)},
    {"\x1b[14~", Key::Function(4)},
    {"\x1b[15~", Key::Function(5)},
    {"\x1b[17~", Key::Function(6)},
    {"\x1b[18~", Key::Function(7)},
    {"\x1b[19~", Key::Function(8)},
    {"\x1b[20~", Key::Function(9)},
    {"\x1b[21~", Key::Function(10)},
    {"\x1b[23~", Key::Function(11)},
    {"\x1b[24~", Key::Function(12)},
    {"\x1b[25~", Key::Function(13)},
    {"\x1b[26~", Key::Function(14)},
    {"\x1b[28~", Key::Function(15)},
    {"\x1b[29~", Key::Function(16)},
    {"\x1b[31~", Key::Function(17)},
    {"\x1b[32~", Key::Function(18)},
    {"\x1b[33~", Key::Function(19)},
    {"\x1b[34~", Key::Function(20)},
    // The keypad in its application mode.
    {"\x1bOM", Key::Named(Named::kPadEnter)},
    {"\x1bOX", Key::Named(Named::kPadEquals)},
    {"\x1bOj", Key::Named(Named::kPadMultiply)},
    {"\x1bOk", Key::Named(Named::kPadPlus)},
    {"\x1bOl", Key::Named(Named::kPadComma)},
    {"\x1bOm", Key::Named(Named::kPadMinus)},
    {"\x1bOn", Key::Named(Named::kPadPoint)},
    {"\x1bOo", Key::Named(Named::kPadDivide)},
    {"\x1bOp", Key::Named(Named::kPad0)},
    {"\x1bOq", Key::Named(Named::kPad1)},
    {"\x1bOr", Key::Named(Named::kPad2)},
    {"\x1bOs", Key::Named(Named::kPad3)},
    {"\x1bOt", Key::Named(Named::kPad4)},
    {"\x1bOu", Key::Named(Named::kPad5)},
    {"\x1bOv", Key::Named(Named::kPad6)},
    {"\x1bOw", Key::Named(Named::kPad7)},
    {"\x1bOx", Key::Named(Named::kPad8)},
    {"\x1bOy", Key::Named(Named::kPad9)},
    // rxvt: Shift with an arrow as CSI a to d, Ctrl as SS3 a to d.
    {"\x1b[a", Key::Named(Named::kUp, kShift)},
    {"\x1bOa", Key::Named(Named::kUp, kCtrl)},
    {"\x1b[b", Key::Named(Named::kDown, kShift)},
    {"\x1bOb", Key::Named(Named::kDown, kCtrl)},
    {"\x1b[c", Key::Named(Named::kRight, kShift)},
    {"\x1bOc", Key::Named(Named::kRight, kCtrl)},
    {"\x1b[d", Key::Named(Named::kLeft, kShift)},
    {"\x1bOd", Key::Named(Named::kLeft, kCtrl)},
    // The Linux console's F1 to F5.
    {"\x1b[[A", Key::Function(1)},
    {"\x1b[[B", Key::Function(2)},
    {"\x1b[[C", Key::Function(3)},
    {"\x1b[[D", Key::Function(4)},
    {"\x1b[[E", Key::Function(5)},
}};

}  // namespace

TerminfoKeys ReadTerminfoKeys(const char* term) {
  TerminfoKeys found;
  if (term == nullptr || *term == '\0') return found;
  unibi_term* entry = unibi_from_term(term);
  if (entry == nullptr) return found;
  for (const TerminfoKey& k : kTerminfoKeys) AddIfUsable(found.keys, Capability(entry, k.capability), k.key);
  for (int number = 1; number <= kLastFunctionKey; ++number)
    AddIfUsable(found.keys, Capability(entry, FunctionKeyCapability(number)), Key::Function(number));
  found.keypad_on = Capability(entry, unibi_keypad_xmit);
  found.keypad_off = Capability(entry, unibi_keypad_local);
  unibi_destroy(entry);
  return found;
}

const std::vector<KeyString>& CommonKeyStrings() {
  static const std::vector<KeyString> keys = [] {
    std::vector<KeyString> all;
    for (const CommonKey& k : kCommonKeys) all.push_back(KeyString{std::string(k.bytes), k.key});
    return all;
  }();
  return keys;
}

}  // namespace platform
