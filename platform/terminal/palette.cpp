/*
 * Writes the OSC settings and queries for colours, and turns the terminal's replies into settings
 * that put its colours back. FoundPalette::Take collects the palette replies one by one, in
 * whatever order they come, and RestoreBytes spells them out once all sixteen are there.
 * CursorColourRestore handles the cursor's reply in one step and keeps nothing. Both accept a
 * colour only if IsRgbSpec does, because its text is sent back unchanged.
 */
#include "platform/terminal/palette.h"

#include <algorithm>
#include <charconv>

namespace platform::terminal {
namespace {

constexpr std::string_view kOsc4 = "\x1b]4;";
constexpr std::string_view kSt = "\x1b\\";  // ST, which every terminal that answers takes

void AppendIndex(int index, std::string& out) {
  char digits[4];
  const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  out.append(digits, end);
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "rgb:" and three channels of one to four hex digits, split by '/'.
bool IsRgbSpec(std::string_view spec) {
  constexpr std::string_view kRgb = "rgb:";
  if (spec.substr(0, kRgb.size()) != kRgb) return false;
  spec.remove_prefix(kRgb.size());
  for (int channel = 0; channel < 3; ++channel) {
    // Without a '/' the channel runs to the end of the text. In "rgb:0/0/0/1" the third channel
    // stops at its '/', and the "/1" left over fails the final test.
    const std::size_t end = std::min(spec.find('/'), spec.size());
    if (end == 0 || end > 4) return false;
    if (!std::all_of(spec.begin(), spec.begin() + static_cast<std::ptrdiff_t>(end), IsHexDigit)) return false;
    spec.remove_prefix(end);
    if (channel < 2) {
      if (spec.empty()) return false;
      spec.remove_prefix(1);
    }
  }
  return spec.empty();
}

}  // namespace

std::string PaletteQuery() {
  std::string query;
  for (int index = 0; index < 16; ++index) {
    query += kOsc4;
    AppendIndex(index, query);
    query += ";?";
    query += kSt;
  }
  return query;
}

void AppendHexRgb(pc::Rgb8 colour, std::string& out) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += "rgb:";
  const std::uint8_t channels[] = {colour.red, colour.green, colour.blue};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) out += '/';
    // High four bits first, always two digits: 205 is 12 * 16 + 13 and gives "cd".
    out += kHex[channels[i] >> 4];
    out += kHex[channels[i] & 15];
  }
}

void AppendPaletteEntry(int index, pc::Rgb8 colour, std::string& out) {
  out += kOsc4;
  AppendIndex(index, out);
  out += ';';
  AppendHexRgb(colour, out);
  out += kSt;
}

std::string CursorColourRestore(std::string_view osc_text) {
  constexpr std::string_view kCursor = "12;";
  if (osc_text.substr(0, kCursor.size()) != kCursor) return {};
  const std::string_view spec = osc_text.substr(kCursor.size());
  if (!IsRgbSpec(spec)) return {};
  // The colour as reported, then OSC 112, the terminal's own default where
  // it has one: alacritty reports black for a cursor that takes the colour
  // of the text under it, which the setting alone would leave black.
  std::string restore = "\x1b]12;";
  restore += spec;
  restore += kSt;
  restore += "\x1b]112";
  restore += kSt;
  return restore;
}

bool FoundPalette::Take(std::string_view osc_text) {
  if (osc_text.substr(0, 2) != "4;") return false;
  osc_text.remove_prefix(2);
  int index = -1;
  const auto [end, error] = std::from_chars(osc_text.data(), osc_text.data() + osc_text.size(), index);
  // For "4;3;rgb:cdcd/0000/0000" the number read is 3 and end stands on the ';' after it. The test
  // for the end of the text must come before *end, which would otherwise read past the view.
  if (error != std::errc{} || index < 0 || index > 15 || end == osc_text.data() + osc_text.size() ||
      *end != ';')
    return false;
  const std::string_view spec = osc_text.substr(static_cast<std::size_t>(end - osc_text.data()) + 1);
  if (!IsRgbSpec(spec)) return false;
  // A second report for the same entry replaces the first.
  entries_[static_cast<std::size_t>(index)] = std::string(spec);
  return true;
}

bool FoundPalette::Complete() const {
  return std::all_of(entries_.begin(), entries_.end(), [](const auto& entry) { return entry.has_value(); });
}

std::string FoundPalette::RestoreBytes() const {
  std::string bytes;
  // All or nothing: a single missing entry gives no bytes, and the loop below relies on this when
  // it dereferences each entry.
  if (!Complete()) return bytes;
  for (int index = 0; index < 16; ++index) {
    bytes += kOsc4;
    AppendIndex(index, bytes);
    bytes += ';';
    bytes += *entries_[static_cast<std::size_t>(index)];
    bytes += kSt;
  }
  return bytes;
}

}  // namespace platform::terminal
