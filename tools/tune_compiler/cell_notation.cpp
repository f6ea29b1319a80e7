#include "tools/tune_compiler/cell_notation.h"

#include <array>
#include <vector>

#include "music/synth/hsc_format.h"
#include "tools/tune_compiler/instrument_fields.h"
#include "tools/tune_compiler/words.h"

namespace tools::tune_compiler {
namespace {

// Semitone of each note letter within the tracker's octave, C first.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G

// Effects by high nibble, as the player acts on them.
enum class EffectKind { kGlobal, kActs, kFeedback, kNothing };
constexpr std::array<EffectKind, 16> kEffectKinds = {
    EffectKind::kGlobal,    // 0n: 01 break, 03 fade-in, 05 / 06 rhythm mode
    EffectKind::kActs,      // 1n slide up
    EffectKind::kActs,      // 2n slide down
    EffectKind::kNothing,   // 3n
    EffectKind::kNothing,   // 4n
    EffectKind::kNothing,   // 5n percussion instrument, unimplemented
    EffectKind::kFeedback,  // 6n feedback
    EffectKind::kNothing,   // 7n
    EffectKind::kNothing,   // 8n
    EffectKind::kNothing,   // 9n
    EffectKind::kActs,      // An carrier volume
    EffectKind::kActs,      // Bn modulator volume
    EffectKind::kActs,      // Cn instrument volume
    EffectKind::kActs,      // Dn jump to order n+1
    EffectKind::kNothing,   // En
    EffectKind::kActs,      // Fn n+1 ticks per row
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Hex2(std::uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 15]};
}

}  // namespace

std::uint8_t ParseNote(std::string_view text) {
  if (text.size() != 3) return 0;
  const char letter = static_cast<char>(text[0] & ~0x20);  // either case
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = kLetterSemitone[static_cast<std::size_t>(letter - 'A')];
  if (text[1] == '#') {
    if (letter == 'E' || letter == 'B') return 0;
    ++semitone;
  } else if (text[1] == 'b') {
    if (letter == 'C' || letter == 'F') return 0;
    --semitone;
  } else if (text[1] != '-') {
    return 0;
  }
  if (text[2] < '0' || text[2] > '8') return 0;
  const int octave = text[2] - '0';
  // The player's note table begins each block on C sharp: note byte 1 sounds
  // C#0 and byte 12 the C above it. So a name's byte is its semitone count
  // from C0, which leaves C-0 out and takes C-8 in.
  const int note = octave * 12 + semitone;
  if (note < 1 || note > music::synth::hsc::kNoteCount) return 0;
  return static_cast<std::uint8_t>(note);
}

std::string CheckEffect(std::uint8_t effect) {
  const int low = effect & 15;
  switch (kEffectKinds[effect >> 4]) {
    case EffectKind::kGlobal:
      if (low == 0 || low == 1 || low == 3 || low == 5 || low == 6) return "";
      break;
    case EffectKind::kActs:
      return "";
    case EffectKind::kFeedback:
      if (low <= 7) return "";
      return "effect " + Hex2(effect) + " sets a feedback above 7";
    case EffectKind::kNothing:
      break;
  }
  return "effect " + Hex2(effect) + " does nothing in the player";
}

ParsedCell ParseCell(std::string_view text) {
  ParsedCell parsed;
  const std::vector<std::string_view> words = Words(text);
  if (words.empty()) return parsed;
  if (words.size() > 2) {
    parsed.error = "a cell holds a note and an effect, no more: '" + std::string(text) + "'";
    return parsed;
  }
  const std::string_view first = words[0];
  if (first[0] == 'I' && first.size() > 1) {
    const int instrument = ParseDecimal(first.substr(1));
    if (instrument < 0 || instrument >= static_cast<int>(music::synth::hsc::kInstrumentCount)) {
      parsed.error = "bad instrument change '" + std::string(first) + "': I0 to I127";
    } else if (words.size() > 1) {
      parsed.error = "an instrument change takes the whole cell; put the effect '" + std::string(words[1]) +
                     "' on another row";
    } else {
      parsed.cell = {music::synth::hsc::kInstrumentChange, static_cast<std::uint8_t>(instrument)};
    }
    return parsed;
  }
  if (first == "...") {
    parsed.cell.note = music::synth::hsc::kNoteNone;
  } else if (first == "===" || first == "off") {
    parsed.cell.note = music::synth::hsc::kNoteOff;
  } else {
    parsed.cell.note = ParseNote(first);
    if (parsed.cell.note == 0) {
      parsed.error =
          "'" + std::string(first) + "' is not a note: C#0 to C-8 (C#4, Db4), ... none, === key off";
      return parsed;
    }
  }
  if (words.size() < 2 || words[1] == "..") return parsed;
  const std::string_view effect = words[1];
  const int high = effect.size() == 2 ? HexDigit(effect[0]) : -1;
  const int low = effect.size() == 2 ? HexDigit(effect[1]) : -1;
  if (high < 0 || low < 0) {
    parsed.error = "'" + std::string(effect) + "' is not an effect: two hex digits, or .. for none";
    return parsed;
  }
  parsed.cell.effect = static_cast<std::uint8_t>(high << 4 | low);
  parsed.error = CheckEffect(parsed.cell.effect);
  return parsed;
}

}  // namespace tools::tune_compiler
