// The tune compiler: a tune written as text in the tracker's own terms
// becomes HSC-Tracker module bytes.
//
// The text, line by line (";" starts a comment; numbers are decimal except
// effects, which are two hex digits):
//
//   title "Neon Anthem"
//
//   instrument 0 "lead"              ; 0..127; channel c starts on instrument c
//     modulator mult=1 eg=1 vib=1 tl=28 ar=15 dr=2 sl=1 rr=4
//     carrier   mult=2 eg=1 vib=1 ksl=1.5 ar=15 dr=2 sl=1 rr=4 wave=1
//     feedback=4 connection=fm fine=0
//
//   order 0 1 2 1                    ; further order lines append
//
//   pattern 0
//   00 | C-4 F1 | ...    | C-2 | I12
//   04 | ===    |        | E-2 C4
//
// Operator fields: mult 0-15, ksr eg vib am 0-1, ksl 0 1.5 3 6 (dB per
// octave), tl 0-63 (0 loudest), ar dr sl rr 0-15, wave 0-3; omitted fields are
// 0. Voice fields: feedback 0-7, connection fm or additive, fine 0-15.
//
// A row is its number 00-63 and up to nine cells split by "|"; omitted rows
// and cells are empty. A cell is a note named as it sounds (C#0 to C-8,
// sharps "C#4", flats "Db4"), "..." for none or "===" / "off" for key off,
// optionally followed by an effect ("C4", ".." for none); or "I12" alone, the
// change to instrument 12.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools::tune_compiler {

// One mistake, on a line counted from 1.
struct Diagnostic {
  int line = 0;
  std::string message{};
};

struct CompiledTune {
  std::string title{};
  std::vector<std::uint8_t> bytes{};  // the module; empty when there are errors
  std::vector<Diagnostic> errors{};   // in line order

  bool ok() const { return errors.empty(); }
};

CompiledTune CompileTune(std::string_view text);

// "file:line: message"
std::string FormatDiagnostic(std::string_view file, const Diagnostic& diagnostic);

}  // namespace tools::tune_compiler
