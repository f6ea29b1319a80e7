// Instrument definitions by named fields, and their 12 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tools::tune_compiler {

// One operator as the chip sees it. ksl is the chip's 2-bit code
// (0 none, 1 3.0 dB/oct, 2 1.5 dB/oct, 3 6.0 dB/oct).
struct OperatorFields {
  int mult = 0;
  int ksr = 0;
  int eg = 0;  // 1 holds the sustain level while the key is down
  int vib = 0;
  int am = 0;
  int ksl = 0;
  int tl = 0;  // attenuation in 0.75 dB steps, 0 loudest
  int ar = 0;
  int dr = 0;
  int sl = 0;
  int rr = 0;
  int wave = 0;
};

struct InstrumentFields {
  OperatorFields modulator{};
  OperatorFields carrier{};
  int feedback = 0;
  int connection = 0;  // 0 FM, 1 additive
  int fine = 0;        // added to the F-number of every note
};

// Sets one operator field from its text; returns what is wrong, or "".
std::string SetOperatorField(OperatorFields& op, std::string_view name, std::string_view value);
// Sets feedback, connection or fine; returns what is wrong, or "".
std::string SetVoiceField(InstrumentFields& instrument, std::string_view name, std::string_view value);

// The bytes as stored in the module, with the KSL bits stored so that the
// loader's flip leaves the intended KSL.
std::array<std::uint8_t, 12> EncodeInstrument(const InstrumentFields& instrument);

// A decimal number that fills all of text, or -1.
int ParseDecimal(std::string_view text);

}  // namespace tools::tune_compiler
