/*
 * Checks how DecideTraits turns a TerminalFacts record into the traits of a terminal: its colour
 * depth, whether it is asked for its palette and its name, whether its margin is painted, and its
 * charset. The tests fill in the facts by hand instead of gathering them from a running terminal.
 * Three of the tests walk a table in which a row sets just the facts it is about, and the row's
 * name is printed when it fails. The last test changes one record step by step, and two helpers
 * that judge a terminal by its replies are checked directly with strings.
 */
#include "platform/terminal/traits.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::terminal {
namespace {

// Besides single facts, the rows pin which fact wins when several speak. A forced depth beats
// COLORTERM and TERM, but a setting that names no depth leaves the decision to the other facts. On
// the Linux console a forced 16 still gives kLinuxConsole, not kStandard16. Under GNU screen,
// COLORTERM and the version variables are passed over, while TERM and the terminfo entry still
// count.
TEST(TerminalTraitsTest, ColourDepthIsFoundNotGuessed) {
  struct Case {
    const char* name;
    TerminalFacts facts;
    ColourMode want;
  };
  // Builds a row's facts from a fresh record with a UTF-8 codeset, so nothing carries over from
  // one row to the next. The parameter is auto because every lambda has a type of its own. The
  // rows' lambdas join their assignments with the comma operator, which keeps each body a single
  // statement.
  const auto with = [](auto change) {
    TerminalFacts facts;
    facts.codeset = "UTF-8";
    change(facts);
    return facts;
  };
  // Version rows come in pairs around a limit: XTerm(379) gives 24-bit colour and XTerm(297) does
  // not, VTE 6800 does and 3405 does not. The older one falls back to what TERM says, so the old
  // xterm gets 16 colours and the old VTE, with xterm-256color, gets 256.
  const std::vector<Case> cases = {
      {"COLORTERM truecolor", with([](auto& f) { f.colorterm = "truecolor"; }), ColourMode::kTrueColour},
      {"COLORTERM 24bit", with([](auto& f) { f.colorterm = "24bit", f.term = "xterm"; }),
       ColourMode::kTrueColour},
      {"kitty by TERM", with([](auto& f) { f.term = "xterm-kitty"; }), ColourMode::kTrueColour},
      {"a -direct entry", with([](auto& f) { f.term = "xterm-direct"; }), ColourMode::kTrueColour},
      {"terminfo's RGB flag", with([](auto& f) { f.term = "foo", f.terminfo_direct_colour = true; }),
       ColourMode::kTrueColour},
      {"stock xterm says its version",
       with([](auto& f) { f.term = "xterm", f.xterm_version = "XTerm(379)"; }), ColourMode::kTrueColour},
      {"an xterm too old for it", with([](auto& f) { f.term = "xterm", f.xterm_version = "XTerm(297)"; }),
       ColourMode::kStandard16},
      {"mlterm", with([](auto& f) { f.term = "xterm", f.mlterm = "3.9.3"; }), ColourMode::kTrueColour},
      {"VTE 0.36 and later", with([](auto& f) { f.term = "xterm-256color", f.vte_version = "6800"; }),
       ColourMode::kTrueColour},
      {"VTE before it", with([](auto& f) { f.term = "xterm-256color", f.vte_version = "3405"; }),
       ColourMode::kPalette256},
      {"Konsole", with([](auto& f) { f.term = "xterm-256color", f.konsole_version = "230804"; }),
       ColourMode::kTrueColour},
      {"over ssh: 256 by TERM", with([](auto& f) { f.term = "xterm-256color"; }), ColourMode::kPalette256},
      {"256 by terminfo's colors", with([](auto& f) { f.term = "rxvt-unicode", f.terminfo_colours = 256; }),
       ColourMode::kPalette256},
      {"88 colours are 16", with([](auto& f) { f.term = "rxvt-88", f.terminfo_colours = 88; }),
       ColourMode::kStandard16},
      {"plain xterm", with([](auto& f) { f.term = "xterm", f.terminfo_colours = 8; }),
       ColourMode::kStandard16},
      {"the Linux console", with([](auto& f) { f.term = "linux", f.terminfo_colours = 8; }),
       ColourMode::kLinuxConsole},
      {"16 forced on the console keeps its rules",
       with([](auto& f) { f.term = "linux", f.forced_colours = "16"; }), ColourMode::kLinuxConsole},
      {"forced 256", with([](auto& f) { f.colorterm = "truecolor", f.forced_colours = "256"; }),
       ColourMode::kPalette256},
      {"forced 16", with([](auto& f) { f.term = "xterm-kitty", f.forced_colours = "16"; }),
       ColourMode::kStandard16},
      {"forced 24-bit", with([](auto& f) { f.term = "xterm", f.forced_colours = "24bit"; }),
       ColourMode::kTrueColour},
      {"a setting that names nothing", with([](auto& f) { f.term = "xterm", f.forced_colours = "lots"; }),
       ColourMode::kStandard16},
      {"nothing known", with([](auto&) {}), ColourMode::kStandard16},
      {"GNU screen in a 24-bit xterm: the outer terminal's variables do not count", with([](auto& f) {
         // Three facts here would each speak for 24-bit colour outside GNU screen. The expected
         // 256 can then come only from the ending of TERM, which shows that all three were
         // ignored.
         f.term = "screen.xterm-256color", f.colorterm = "truecolor", f.xterm_version = "XTerm(379)",
         f.vte_version = "7006", f.gnu_screen = true;
       }),
       ColourMode::kPalette256},
      {"GNU screen with a 24-bit terminfo entry of its own",
       with([](auto& f) { f.term = "screen-direct", f.gnu_screen = true, f.terminfo_direct_colour = true; }),
       ColourMode::kTrueColour},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after one has failed, so a change of
  // rule shows all the rows it touches at once.
  for (const Case& c : cases) EXPECT_EQ(DecideTraits(c.facts).colour_mode, c.want) << c.name;
}

// The palette is asked for wherever the depth was found: in 16 and 256
// colours it makes the fades smooth, in 24-bit colour a fade level a few
// entries instead of a repaint. Never where the question could show as
// text, nor where a depth was forced.
TEST(TerminalTraitsTest, PaletteIsAskedForWhereverTheDepthWasFound) {
  struct Case {
    const char* name;
    const char* term;
    const char* colorterm;
    const char* forced;
    bool want;
  };
  // The forced rows matter even where the depth stays the same: truecolor with 24bit forced is
  // still 24-bit colour, yet the palette is no longer asked for.
  const std::vector<Case> cases = {
      {"256 colours", "xterm-256color", "", "", true},
      {"16 colours", "xterm", "", "", true},
      {"a setting that names nothing", "xterm", "", "lots", true},
      {"24-bit colour, a tenth of the bytes a level", "xterm-256color", "truecolor", "", true},
      {"24-bit forced", "xterm-256color", "truecolor", "24bit", false},
      {"the Linux console has its own", "linux", "", "", false},
      {"a forced depth is sent as it is", "xterm-256color", "", "256", false},
  };
  for (const Case& c : cases) {
    TerminalFacts facts;
    facts.codeset = "UTF-8";
    facts.term = c.term;
    facts.colorterm = c.colorterm;
    facts.forced_colours = c.forced;
    EXPECT_EQ(DecideTraits(facts).palette_query, c.want) << c.name;
    // Asking the xterm questions depends on TERM alone here: a forced depth stops the palette
    // query but not these. The string_view makes the comparison one of text, where two bare char
    // pointers would be compared by address.
    EXPECT_EQ(DecideTraits(facts).xterm_questions, std::string_view(c.term) != "linux") << c.name;
  }
}

// Konsole reports a palette it never draws with: where it is known it is
// not asked, and where nothing names the terminal (over SSH) its name is
// asked first. The margin is painted where a clear keeps the default
// background (no bce: GNU screen), not in tmux, whose clear takes the
// colour set whatever its entry says.
TEST(TerminalTraitsTest, KonsoleIsKnownAndScreensMarginPainted) {
  struct Case {
    const char* name;
    TerminalFacts facts;
    // The rows fill these by position, so the order palette, name_query, margin must stay as it is
    // or every row changes its meaning without a compile error.
    bool palette, name_query, margin;
  };
  // Unlike the helper of the first test, this one also marks the terminfo entry as found, because
  // a missing bce counts only when there is an entry to lack it. The row without an entry switches
  // the mark off again.
  const auto with = [](auto change) {
    TerminalFacts facts;
    facts.codeset = "UTF-8";
    facts.terminfo_found = true;
    change(facts);
    return facts;
  };
  const std::vector<Case> cases = {
      {"Konsole by its variable",
       with([](auto& f) { f.term = "xterm-256color", f.konsole_version = "221203"; }), false, false, false},
      {"Konsole by its terminfo entry", with([](auto& f) { f.term = "konsole-256color"; }), false, false,
       false},
      {"over SSH only TERM: asked its name", with([](auto& f) { f.term = "xterm-256color"; }), true, true,
       false},
      {"xterm, named by its variable",
       with([](auto& f) { f.term = "xterm", f.xterm_version = "XTerm(379)"; }), true, false, false},
      {"VTE, named by its variable", with([](auto& f) { f.term = "xterm-256color", f.vte_version = "7006"; }),
       true, false, false},
      {"kitty, named by TERM", with([](auto& f) { f.term = "xterm-kitty"; }), true, false, false},
      {"a forced depth asks nothing", with([](auto& f) { f.term = "xterm", f.forced_colours = "256"; }),
       false, false, false},
      {"GNU screen: no bce",
       with([](auto& f) { f.term = "screen", f.gnu_screen = true, f.terminfo_erases_in_colour = false; }),
       true, false, true},
      {"tmux's entry has no bce either, but tmux erases in colour", with([](auto& f) {
         // The flag for erasing is false just as in the GNU screen row, so only inside_tmux can
         // keep the margin unpainted. The next row repeats this with TERM=screen, where the name
         // no longer tells the two apart.
         f.term = "tmux-256color", f.inside_tmux = true, f.terminfo_erases_in_colour = false;
       }),
       true, false, false},
      {"tmux as TERM=screen",
       with([](auto& f) { f.term = "screen", f.inside_tmux = true, f.terminfo_erases_in_colour = false; }),
       true, false, false},
      {"no terminfo entry: as before", with([](auto& f) {
         // A false erase flag without an entry is no evidence, so no margin is painted. The name
         // is not asked either: an unnamed terminal is not enough for that query.
         f.term = "unknown", f.terminfo_found = false, f.terminfo_erases_in_colour = false;
       }),
       true, false, false},
  };
  for (const Case& c : cases) {
    const TerminalTraits traits = DecideTraits(c.facts);
    EXPECT_EQ(traits.palette_query, c.palette) << c.name;
    EXPECT_EQ(traits.name_query, c.name_query) << c.name;
    EXPECT_EQ(traits.margin_painted, c.margin) << c.name;
  }
  // These helpers judge the text of a reply, which comes later than the facts, so they are tested
  // apart from DecideTraits, each with one reply that matches and one that does not.
  EXPECT_TRUE(DrawsNoPaletteByName("Konsole 22.12.3"));
  EXPECT_FALSE(DrawsNoPaletteByName("XTerm(379)"));
  EXPECT_TRUE(DrawsNoPaletteByAttributes("1;115;0"));
  EXPECT_FALSE(DrawsNoPaletteByAttributes("41;379;0"));
}

// The one record is reused, so each step must set again whatever the step before left behind. A
// codeset other than UTF-8 comes back under the same name as the charset, and line_drawing follows
// the terminfo flag: true for ISO-8859-1, then false once the flag is cleared.
TEST(TerminalTraitsTest, EightBitLocalesGetTheirCharset) {
  TerminalFacts facts;
  facts.codeset = "UTF-8";
  EXPECT_EQ(DecideTraits(facts).charset, "") << "UTF-8 needs no table";
  facts.codeset = "ISO-8859-1";
  facts.terminfo_line_drawing = true;
  EXPECT_EQ(DecideTraits(facts).charset, "ISO-8859-1");
  EXPECT_TRUE(DecideTraits(facts).line_drawing);
  facts.codeset = "ANSI_X3.4-1968";
  facts.terminfo_line_drawing = false;
  EXPECT_EQ(DecideTraits(facts).charset, "ANSI_X3.4-1968");
  EXPECT_FALSE(DecideTraits(facts).line_drawing);
}

}  // namespace
}  // namespace platform::terminal
