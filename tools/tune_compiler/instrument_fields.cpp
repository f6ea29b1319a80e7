/*
 * Turns the text of instrument fields into ranged integers, and a filled set of them into the 12
 * bytes of a voice. The two setters take a name and a value, go through ParseDecimal for numbers,
 * and report trouble as a returned message, with an empty string for success. They leave the
 * target untouched on failure. EncodeInstrument does no range checks, so it relies on the setters
 * having kept every field within its bit width.
 */
#include "tools/tune_compiler/instrument_fields.h"

#include "music/synth/hsc_format.h"

namespace tools::tune_compiler {
namespace {

struct OperatorFieldRange {
  std::string_view name;
  int max;
  int OperatorFields::*member;
};

// ksl is left out: it is written in dB per octave, not as a code.
constexpr OperatorFieldRange kOperatorFields[] = {
    {"mult", 15, &OperatorFields::mult}, {"ksr", 1, &OperatorFields::ksr},   {"eg", 1, &OperatorFields::eg},
    {"vib", 1, &OperatorFields::vib},    {"am", 1, &OperatorFields::am},     {"tl", 63, &OperatorFields::tl},
    {"ar", 15, &OperatorFields::ar},     {"dr", 15, &OperatorFields::dr},    {"sl", 15, &OperatorFields::sl},
    {"rr", 15, &OperatorFields::rr},     {"wave", 3, &OperatorFields::wave},
};

// Key scaling in dB per octave and the chip's code for it.
struct KslValue {
  std::string_view db_per_octave;
  int code;
};
// The codes do not rise with the slope: "1.5" maps to 2 and "3" to 1, so the code cannot be worked
// out from the order of the entries.
constexpr KslValue kKslValues[] = {{"0", 0}, {"1.5", 2}, {"3", 1}, {"6", 3}};

// Called once a value has been refused; it parses again to tell the two causes apart. For tl, "x"
// is not a number, while "64" is out of range, 0 to 63.
std::string RangeError(std::string_view name, std::string_view value, int max) {
  if (ParseDecimal(value) < 0) return std::string(name) + "=" + std::string(value) + " is not a number";
  return std::string(name) + "=" + std::string(value) + " is out of range: " + std::string(name) +
         " goes from 0 to " + std::to_string(max);
}

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// With am=1, eg=1, mult=2 and the rest 0 this gives 0x80 | 0x20 | 0x02 = 0xA2. A mult above 15
// would spill into the flag bits.
std::uint8_t Characteristic(const OperatorFields& op) {
  return Byte(op.am << 7 | op.vib << 6 | op.eg << 5 | op.ksr << 4 | op.mult);
}

}  // namespace

int ParseDecimal(std::string_view text) {
  // Six digits reach 999999 at most, so the sum below cannot overflow an int. Signs and blanks
  // fail the digit test, which leaves -1 free to mean failure; leading zeros are fine, as "07"
  // gives 7.
  if (text.empty() || text.size() > 6) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string SetOperatorField(OperatorFields& op, std::string_view name, std::string_view value) {
  if (name == "ksl") {
    for (const KslValue& ksl : kKslValues) {
      if (value == ksl.db_per_octave || (value == "3.0" && ksl.code == 1) ||
          (value == "6.0" && ksl.code == 3)) {
        op.ksl = ksl.code;
        return "";
      }
    }
    return "ksl=" + std::string(value) + " is not a key scaling: ksl is 0, 1.5, 3 or 6 (dB per octave)";
  }
  for (const OperatorFieldRange& field : kOperatorFields) {
    if (name != field.name) continue;
    const int number = ParseDecimal(value);
    if (number < 0 || number > field.max) return RangeError(name, value, field.max);
    op.*field.member = number;
    return "";
  }
  return "unknown operator field '" + std::string(name) +
         "' (fields: mult ksr eg vib am ksl tl ar dr sl rr wave)";
}

std::string SetVoiceField(InstrumentFields& instrument, std::string_view name, std::string_view value) {
  if (name == "connection") {
    if (value == "fm") {
      instrument.connection = 0;
    } else if (value == "additive") {
      instrument.connection = 1;
    } else {
      return "connection=" + std::string(value) + " is not a connection: connection is fm or additive";
    }
    return "";
  }
  // Parsed before the name is known; a -1 does no harm for an unknown name, because just the two
  // branches below look at it.
  const int number = ParseDecimal(value);
  if (name == "feedback") {
    if (number < 0 || number > 7) return RangeError(name, value, 7);
    instrument.feedback = number;
    return "";
  }
  if (name == "fine") {
    if (number < 0 || number > 15) return RangeError(name, value, 15);
    instrument.fine = number;
    return "";
  }
  return "unknown instrument field '" + std::string(name) +
         "' (fields: feedback connection fine; operator fields go on a modulator or carrier line)";
}

std::array<std::uint8_t, 12> EncodeInstrument(const InstrumentFields& instrument) {
  namespace at = music::synth::hsc::instrument;
  const OperatorFields& car = instrument.carrier;
  const OperatorFields& mod = instrument.modulator;
  std::array<std::uint8_t, 12> bytes{};
  bytes[at::kCarrierChar] = Characteristic(car);
  bytes[at::kModulatorChar] = Characteristic(mod);
  // Level in the low six bits, ksl in the top two: ksl=2 and tl=20 make 0x94 before the flip.
  bytes[at::kCarrierLevel] = music::synth::hsc::KslFlip(Byte(car.ksl << 6 | car.tl));
  bytes[at::kModulatorLevel] = music::synth::hsc::KslFlip(Byte(mod.ksl << 6 | mod.tl));
  bytes[at::kCarrierAttack] = Byte(car.ar << 4 | car.dr);
  bytes[at::kModulatorAttack] = Byte(mod.ar << 4 | mod.dr);
  bytes[at::kCarrierSustain] = Byte(car.sl << 4 | car.rr);
  bytes[at::kModulatorSustain] = Byte(mod.sl << 4 | mod.rr);
  // Feedback sits above the connection bit: feedback 5 with additive gives 5 << 1 | 1 = 0x0B.
  bytes[at::kFeedback] = Byte(instrument.feedback << 1 | instrument.connection);
  bytes[at::kCarrierWave] = Byte(car.wave);
  bytes[at::kModulatorWave] = Byte(mod.wave);
  bytes[at::kFineTune] = Byte(instrument.fine << 4);
  return bytes;
}

}  // namespace tools::tune_compiler
