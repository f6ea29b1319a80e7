/*
 * Follows the tune compiler from source text to module bytes, to sounding pitch and to error
 * messages. A fixture tune is compiled and its module compared region by region: instruments,
 * order list, cells. Note spellings are also read on their own, and one-note tunes go through
 * TuneRenderer so that their pitch can be measured from zero crossings. The mistake test takes
 * BaseTune, a seven-line tune that compiles, changes one line, joins the lines and searches the
 * diagnostics for the wanted line and message. No state passes from one test to the next.
 */
#include "tools/tune_compiler/tune_compiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "music/synth/hsc_format.h"
#include "music/synth/tune_renderer.h"
#include "tools/tune_compiler/cell_notation.h"

namespace tools::tune_compiler {
namespace {

namespace hsc = music::synth::hsc;

// The frequency of a steady tone in the left channel of interleaved stereo,
// from the first to the last rising zero crossing at or after frame from,
// each placed between its two samples.
double RisingCrossingsHz(const std::vector<std::int16_t>& stereo, std::size_t from) {
  // Crossing positions are never negative, so -1 can stand for "none seen yet".
  double first = -1.0, last = -1.0;
  int crossings = 0;
  for (std::size_t i = from + 1; i < stereo.size() / 2; ++i) {
    const double before = stereo[(i - 1) * 2], now = stereo[i * 2];
    if (before < 0.0 && now >= 0.0) {
      // Linear interpolation between the two samples: with before = -30 and now = 10 the crossing
      // lies 30/40 = 0.75 of a frame after i - 1. The condition above makes before - now negative,
      // never zero.
      const double at = static_cast<double>(i - 1) + before / (before - now);
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  // One crossing spans no period, and last - first would be zero. The caller's log2 turns the 0
  // returned here into minus infinity, so a silent note fails the pitch check.
  if (crossings < 2) return 0.0;
  // n crossings enclose n - 1 whole periods, hence the subtraction.
  return (crossings - 1) * music::synth::TuneRenderer::kRateHz / (last - first);
}

// Odd on purpose in several places: the title holds a semicolon inside its quotes, the order is
// spread over two lines that add up to 0 1 0, pattern 1 is declared before pattern 0 and has no
// rows, and rows 1 to 62 of pattern 0 are left out. The expected bytes below depend on all of
// these.
constexpr const char* kFixture = R"(; a comment line
title "Fixture; with a semicolon"
instrument 0 "probe"   ; trailing comment
  modulator mult=2 ksr=1 eg=1 am=1 ksl=3 tl=20 ar=15 dr=4 sl=5 rr=6 wave=2
  carrier   mult=1 eg=1 vib=1 ksl=6 tl=0 ar=12 dr=3 sl=2 rr=7 wave=1
  feedback=5 connection=additive fine=9
instrument 9
  modulator ksl=1.5 tl=1
  carrier   tl=2
order 0 1
order 0
pattern 1
pattern 0
00 | C-4 F2 | ... C4 | === | I9 | Db5 .. | off 01
63 | B-7
)";

TEST(TuneCompiler, WritesTheModuleBytes) {
  const CompiledTune tune = CompileTune(kFixture);
  // The message is built only when the assertion fails, so front() is not reached on an empty
  // error list.
  ASSERT_TRUE(tune.ok()) << FormatDiagnostic("fixture", tune.errors.front());
  EXPECT_EQ(tune.title, "Fixture; with a semicolon");
  // Has to be an ASSERT: the fixed offsets read below are only valid in a module of full size.
  ASSERT_EQ(tune.bytes.size(), music::synth::hsc::ModuleBytes(2));

  // Instrument 0 in file order: c20 m20 c40 m40 c60 m60 c80 m80 C0 cw mw fine.
  // KSL 6 dB (chip code 11) is stored as 01 and 3 dB (01) as 11, so that the
  // loader's flip gives the chip the intended code.
  const std::vector<std::uint8_t> instrument0(tune.bytes.begin(), tune.bytes.begin() + 12);
  // Some bytes traced: 0x61 is vib (0x40) + eg (0x20) + mult 1; 0xD4 is the stored key scaling 11
  // in the top two bits (0xC0) + tl 20 (0x14); 0xC3 is ar 12 over dr 3; 0x0B is feedback 5 shifted
  // left by one + 1 for additive; 0x90 is fine 9 in the high four bits.
  const std::vector<std::uint8_t> expected0 = {0x61, 0xB2, 0x40, 0xD4, 0xC3, 0xF4,
                                               0x27, 0x56, 0x0B, 0x01, 0x02, 0x90};
  EXPECT_EQ(instrument0, expected0);
  // KSL 1.5 dB is code 10, which the loader leaves alone.
  EXPECT_EQ(tune.bytes[9 * 12 + music::synth::hsc::instrument::kModulatorLevel], 0x81);
  EXPECT_EQ(tune.bytes[9 * 12 + music::synth::hsc::instrument::kCarrierLevel], 0x02);
  // Undefined instruments stay zero.
  EXPECT_EQ(tune.bytes[5 * 12 + music::synth::hsc::instrument::kCarrierAttack], 0x00);

  EXPECT_EQ(tune.bytes[music::synth::hsc::kOrderListOffset + 0], 0);
  EXPECT_EQ(tune.bytes[music::synth::hsc::kOrderListOffset + 1], 1);
  EXPECT_EQ(tune.bytes[music::synth::hsc::kOrderListOffset + 2], 0);
  // The two order lines give three entries; the rest of the list must be filled with 0xFF, since 0
  // would read as pattern 0.
  for (std::size_t i = 3; i < music::synth::hsc::kOrderListBytes; ++i)
    EXPECT_EQ(tune.bytes[music::synth::hsc::kOrderListOffset + i], 0xFF);

  struct CellCase {
    std::size_t row, channel;
    std::uint8_t note, effect;
  };
  // A cell is a note byte followed by an effect byte. An instrument change uses both: 0x80 in the
  // first marks it, and the second carries the instrument's number.
  const CellCase cells[] = {
      {0, 0, ParseNote("C-4"), 0xF2},
      {0, 1, 0, 0xC4},                 // no note, an effect
      {0, 2, 0x7F, 0x00},              // key off
      {0, 3, 0x80, 9},                 // change to instrument 9
      {0, 4, ParseNote("C#5"), 0x00},  // Db5 is C#5
      {0, 5, 0x7F, 0x01},              // "off" is a key off too
      {63, 0, ParseNote("B-7"), 0x00},
      {1, 0, 0, 0},  // omitted row
  };
  for (const CellCase& c : cells) {
    const std::size_t at = music::synth::hsc::CellOffset(0, c.row, c.channel);
    EXPECT_EQ(tune.bytes[at], c.note) << "row " << c.row << " channel " << c.channel;
    EXPECT_EQ(tune.bytes[at + 1], c.effect) << "row " << c.row << " channel " << c.channel;
  }
  // Pattern 1 is stored, and empty.
  for (std::size_t i = music::synth::hsc::CellOffset(1, 0, 0); i < tune.bytes.size(); ++i)
    ASSERT_EQ(tune.bytes[i], 0) << i;
}

// What a byte sounds is pinned by the pitch test below; here, which spellings
// are notes, and that a semitone up is one byte up.
TEST(TuneCompiler, ReadsNotesInTrackerTerms) {
  struct SameNote {
    const char* text;
    const char* same;
  };
  const SameNote same[] = {{"Bb4", "A#4"}, {"Db5", "C#5"}, {"c-4", "C-4"}, {"gb2", "F#2"}};
  for (const SameNote& c : same) {
    // ParseNote answers 0 for text it rejects, so two rejected spellings would compare equal; this
    // line rules that out.
    EXPECT_NE(ParseNote(c.text), 0) << c.text;
    EXPECT_EQ(ParseNote(c.text), ParseNote(c.same)) << c.text;
  }
  // Counting semitones from C#0 = 1 puts C-1 at 12, C-4 at 48 and C-8 at 96. C-0 would come out as
  // 0, the byte of a cell without a note, which is why it is refused below.
  EXPECT_EQ(ParseNote("C#0"), 1) << "the lowest note the player has";
  EXPECT_EQ(ParseNote("C-8"), music::synth::hsc::kNoteCount) << "the highest";
  EXPECT_EQ(ParseNote("C-5"), ParseNote("B-4") + 1);
  EXPECT_EQ(ParseNote("C-4") + 12, ParseNote("C-5"));
  // Three kinds of refusal: notes outside C#0 to C-8, letters and accidentals that are not
  // accepted (H, E#, B#, Cb, Fb), and malformed text with the octave missing, a wrong separator or
  // a digit too many.
  for (const char* text :
       {"C-0", "C#8", "D-8", "C-9", "H-4", "E#4", "B#3", "Cb4", "Fb4", "C-", "C+4", "C-44"})
    EXPECT_EQ(ParseNote(text), 0) << text;
}

// One pure tone of each note through the program's own player and chip; its
// fundamental is the note's equal-tempered pitch (A4 = 440 Hz) to within 15
// cents. The chip's note table runs about 10 cents flat.
TEST(TuneCompiler, NotesSoundAsTheirNames) {
  struct PitchCase {
    const char* note;
    double hz;
  };
  const PitchCase cases[] = {
      {"C-4", 261.63}, {"A-4", 440.00}, {"D-1", 36.71},   {"G-1", 49.00},   {"E-2", 82.41},
      {"Bb3", 233.08}, {"F#5", 739.99}, {"D-6", 1174.66}, {"B-7", 3951.07}, {"C-8", 4186.01},
  };
  for (const PitchCase& c : cases) {
    // The modulator is turned down as far as tl goes, leaving the carrier close to a plain sine
    // with one rising crossing per period. mult=1 keeps the carrier at the note's own frequency,
    // and eg=1 lets it hold instead of dying away during the measurement.
    const CompiledTune tune =
        CompileTune(std::string("title \"Tone\"\ninstrument 0\n  modulator tl=63\n"
                                "  carrier mult=1 eg=1 ar=15\norder 0\npattern 0\n00 | ") +
                    c.note + "\n");
    ASSERT_TRUE(tune.ok()) << c.note;
    music::synth::TuneRenderer renderer;
    ASSERT_TRUE(renderer.Load(tune.bytes));
    // One and a half seconds of interleaved stereo. The first half second is skipped, so a full
    // second is measured: about 36 periods for D-1, the lowest case.
    std::vector<std::int16_t> samples(music::synth::TuneRenderer::kRateHz *
                                      music::synth::TuneRenderer::kChannels * 3 / 2);
    renderer.Render(samples);
    // The left channel from 0.5 s on, once the note and the output have settled.
    const double hz = RisingCrossingsHz(samples, music::synth::TuneRenderer::kRateHz / 2);
    // 1200 cents make an octave and 100 a semitone, so a limit of 15 cannot pass a neighbouring
    // note. For A-4, a measured 437.47 Hz gives about -10 cents.
    const double cents = 1200.0 * std::log2(hz / c.hz);
    EXPECT_LT(std::abs(cents), 15.0) << c.note << " sounds " << hz << " Hz, " << cents << " cents off";
  }
}

// A tune that compiles; each case changes one line of it.
std::vector<std::string> BaseTune() {
  return {
      "title \"T\"",        // 1
      "instrument 0",       // 2
      "  modulator tl=10",  // 3
      "  carrier ar=15",    // 4
      "order 0",            // 5
      "pattern 0",          // 6
      "00 | C-4",           // 7
  };
}

// Ends every entry with a newline, the last included. An entry may itself hold newlines and then
// counts as several lines of the tune.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Guards the cases below: if the base tune failed by itself, a case could not show that its own
// change caused the error.
TEST(TuneCompiler, TheBaseTuneCompiles) { EXPECT_TRUE(CompileTune(Join(BaseTune())).ok()); }

TEST(TuneCompiler, ReportsEachMistakeWithItsLine) {
  struct MistakeCase {
    const char* what;
    int replace_line;  // 0: append the text instead
    const char* text;  // nullptr: delete the line
    int line;
    // Only a part of the message needs to be given; it is searched for as a substring.
    const char* message;
  };
  // One entry more than the 50 allowed. The string is a named local because the table keeps only
  // its c_str() pointer, which must stay valid through the loop.
  const std::string fifty_one_orders = "order" + [] {
    std::string s;
    for (int i = 0; i < 51; ++i) s += " 0";
    return s;
  }();
  const MistakeCase cases[] = {
      {"unknown keyword", 0, "tempo 3", 8,
       "expected title, instrument, modulator, carrier, order, pattern or a row"},
      {"no title", 1, nullptr, 1, "the tune has no title line"},
      {"second title", 0, "title \"U\"", 8, "the tune has a title already"},
      {"unquoted title", 1, "title T", 1, "a title is a text in double quotes"},
      {"instrument number", 2, "instrument 128", 2, "'128' is not an instrument number (0 to 127)"},
      {"instrument twice", 0, "instrument 0", 8, "instrument 0 is defined already, on line 2"},
      {"unquoted name", 2, "instrument 0 bass", 2, "an instrument's name is a text in double quotes"},
      {"no carrier", 4, nullptr, 2, "instrument 0 has no carrier line"},
      {"carrier twice", 4, "  carrier ar=15\n  carrier ar=1", 5, "instrument 0 has a carrier line already"},
      {"unknown field", 3, "  modulator tll=10", 3, "unknown operator field 'tll'"},
      {"field out of range", 3, "  modulator tl=64", 3, "tl=64 is out of range: tl goes from 0 to 63"},
      {"not a number", 3, "  modulator mult=x", 3, "mult=x is not a number"},
      {"bad key scaling", 3, "  modulator ksl=2", 3, "ksl=2 is not a key scaling: ksl is 0, 1.5, 3 or 6"},
      {"field twice", 3, "  modulator tl=1 tl=2", 3, "tl is given twice"},
      {"not a field", 3, "  modulator tl", 3, "'tl' is not a field: write name=value"},
      {"bad connection", 4, "  carrier ar=15\n  connection=am", 5, "connection=am is not a connection"},
      {"feedback out of range", 4, "  carrier ar=15\n  feedback=8", 5, "feedback=8 is out of range"},
      {"unknown voice field", 4, "  carrier ar=15\n  fb=3", 5, "unknown instrument field 'fb'"},
      {"voice field twice", 4, "  carrier ar=15\n  fine=1\n  fine=2", 6, "fine is given twice"},
      {"operator outside an instrument", 0, "carrier ar=1", 8,
       "a carrier line belongs under an instrument line"},
      {"field outside an instrument", 0, "feedback=1", 8, "belong under an instrument line"},
      {"order entry not a number", 5, "order 0 x", 5, "order entry 'x' is not a pattern number (0 to 49)"},
      {"order names a missing pattern", 5, "order 0 3", 5,
       "the order list names pattern 3, which is not defined"},
      {"order list too long", 5, fifty_one_orders.c_str(), 5, "the order list holds at most 50 entries"},
      {"no order line", 5, nullptr, 1, "the tune has no order line"},
      {"empty order line", 5, "order", 5, "an order line lists pattern numbers"},
      {"pattern number", 6, "pattern 50", 6, "a pattern line names one pattern number, 0 to 49"},
      {"pattern twice", 0, "pattern 0", 8, "pattern 0 is defined already, on line 6"},
      {"pattern gap", 0, "pattern 2", 8, "pattern 1 is missing: patterns are stored from 0 up without gaps"},
      {"no pattern", 6, "; none", 1, "the tune has no pattern"},
      {"row outside a pattern", 5, "00 | C-4", 5, "a row belongs under a pattern line"},
      {"row number", 7, "64 | C-4", 7, "row '64' is not a row number (00 to 63)"},
      {"row twice", 0, "00 | D-4", 8, "row 0 is given twice"},
      {"rows out of order", 7, "05 | C-4\n03 | C-4", 8, "row 3 comes after row 5; rows go in order"},
      {"ten channels", 7, "00 | | | | | | | | | | C-4", 7, "a row holds at most 9 channels"},
      {"not a note", 7, "00 | H-4", 7, "channel 0: 'H-4' is not a note"},
      {"above the top", 7, "00 | ... | C#8", 7, "channel 1: 'C#8' is not a note: C#0 to C-8"},
      {"below the bottom", 7, "00 | C-0", 7, "channel 0: 'C-0' is not a note"},
      {"bad effect", 7, "00 | C-4 G1", 7, "'G1' is not an effect: two hex digits, or .. for none"},
      {"idle effect", 7, "00 | C-4 42", 7, "effect 42 does nothing in the player"},
      {"idle global effect", 7, "00 | C-4 04", 7, "effect 04 does nothing in the player"},
      {"feedback effect", 7, "00 | C-4 68", 7, "effect 68 sets a feedback above 7"},
      {"three words", 7, "00 | C-4 C4 C4", 7, "a cell holds a note and an effect, no more"},
      {"change with an effect", 7, "00 | I0 C4", 7, "an instrument change takes the whole cell"},
      {"change out of range", 7, "00 | I128", 7, "bad instrument change 'I128': I0 to I127"},
      {"change to nothing", 7, "00 | I5", 7, "instrument 5 is not defined"},
  };
  for (const MistakeCase& c : cases) {
    std::vector<std::string> lines = BaseTune();
    // Line numbers count from 1 and the vector from 0, hence the - 1 in the other branches. An
    // appended case must have a text, since a std::string cannot be built from nullptr.
    if (c.replace_line == 0) {
      lines.push_back(c.text);
    } else if (c.text == nullptr) {
      lines.erase(lines.begin() + c.replace_line - 1);
    } else {
      lines[static_cast<std::size_t>(c.replace_line - 1)] = c.text;
    }
    const CompiledTune tune = CompileTune(Join(lines));
    EXPECT_FALSE(tune.ok()) << c.what;
    // A tune with mistakes must yield no bytes at all, not a partial module.
    EXPECT_TRUE(tune.bytes.empty()) << c.what;
    bool found = false;
    for (const Diagnostic& d : tune.errors) {
      // Line and message must match in the same diagnostic; other diagnostics beside it are
      // allowed.
      if (d.line == c.line && d.message.find(c.message) != std::string::npos) found = true;
    }
    std::string got;
    for (const Diagnostic& d : tune.errors) got += "\n  " + FormatDiagnostic("t", d);
    EXPECT_TRUE(found) << c.what << ": wanted line " << c.line << " \"" << c.message << "\", got" << got;
  }
}

TEST(TuneCompiler, ReportsEveryMistakeInLineOrder) {
  // Whether pattern 7 exists is known only after the later lines have been read, yet its error
  // must come first. The tune has no instrument, and the count of three shows that this alone is
  // no mistake.
  const CompiledTune tune = CompileTune("title \"T\"\norder 7\npattern 0\n00 | X-1\n01 | C-4 99\n");
  ASSERT_EQ(tune.errors.size(), 3u);
  EXPECT_EQ(tune.errors[0].line, 2);
  EXPECT_EQ(tune.errors[1].line, 4);
  EXPECT_EQ(tune.errors[2].line, 5);
}

TEST(TuneCompiler, FormatsAMistakeAsFileLineMessage) {
  EXPECT_EQ(FormatDiagnostic("music/tunes/x.txt", {12, "row 3 is given twice"}),
            "music/tunes/x.txt:12: row 3 is given twice");
}

}  // namespace
}  // namespace tools::tune_compiler
