// What the reader asks the terminal, and what it does with the answers: an
// xterm-compatible terminal that reports its palette gets its fades through
// the palette and its own palette back on every way out; one that draws the
// box glyphs two columns wide gets a notice instead of a broken picture.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

// A 256-colour terminal (no COLORTERM: over ssh, say) that answers the
// palette queries with entries of its own.
SessionOptions PaletteTerminal(bool answers) {
  SessionOptions options;
  options.env = {{"TERM", "xterm-256color"}};
  options.unset_env = {"COLORTERM"};
  if (!answers) return options;
  for (int index = 0; index < 16; ++index) {
    char answer[64];
    std::snprintf(answer, sizeof answer, "\x1b]4;%d;rgb:%04x/0000/%04x\x1b\\", index, index * 0x1111,
                  0xffff - index);
    options.answers.emplace_back("\x1b]4;" + std::to_string(index) + ";?\x1b\\", answer);
  }
  return options;
}

// The entries as the terminal reported them, set back in order.
std::string TheTerminalsOwnPalette() {
  std::string restore;
  for (const auto& [question, answer] : PaletteTerminal(true).answers) restore += answer;
  return restore;
}

// Where the last setting of a palette entry to a picture's colour (two hex
// digits a channel) begins; npos for none.
std::size_t LastPictureSetting(const std::string& bytes) {
  static const std::regex kSetting("\x1b\\]4;[0-9]+;rgb:[0-9a-f]{2}/[0-9a-f]{2}/[0-9a-f]{2}\x1b\\\\");
  std::size_t last = std::string::npos;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), kSetting); it != std::sregex_iterator();
       ++it)
    last = static_cast<std::size_t>(it->position());
  return last;
}

class TerminalPaletteEnd : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalPaletteEnd, FadesThroughThePaletteAndGivesItBack) {
  Reader r(StandardIssue(), PaletteTerminal(true));
  ASSERT_TRUE(r.LeaveCoverToMenu());
  const std::string& bytes = r.term->raw_output();
  // White, entry 15, changes at every level: set once a level, in two fades
  // in and one out (the first perhaps begun before the answers came).
  EXPECT_GE(Occurrences(bytes, "\x1b]4;15;rgb:"), 63u * 2) << "64 levels a fade";
  const ScreenCell title = r.term->Cell(60, 13);  // the menu's bar
  EXPECT_GE(title.bg_index, 0) << "cells name palette entries";
  EXPECT_LT(title.bg_index, 16);

  EndBy(*r.term, GetParam());
  EXPECT_EQ(r.term->WaitExit(), GetParam().exit_status);
  const std::size_t restore = bytes.rfind(TheTerminalsOwnPalette());
  ASSERT_NE(restore, std::string::npos) << "every entry back as the terminal reported it";
  EXPECT_GT(restore, LastPictureSetting(bytes)) << "after the picture's last setting";
  EXPECT_EQ(NotRestored(*r.term), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalPaletteEnd,
                         ::testing::Values(WayOut{"CtrlC", 0, 255},
                                           WayOut{"Terminate", SIGTERM, 128 + SIGTERM},
                                           WayOut{"Hangup", SIGHUP, 128 + SIGHUP}),
                         [](const auto& way) { return std::string(way.param.name); });

TEST(TerminalAnswersEndToEnd, ASuspendGivesThePaletteBackAndTheResumeSetsItAgain) {
  SessionOptions options = PaletteTerminal(true);
  options.job_control = true;
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.LeaveCoverToMenu());
  const std::string& bytes = r.term->raw_output();
  r.term->SendBytes("\x1a");  // Ctrl-Z
  ASSERT_TRUE(r.term->WaitUntil([&] { return r.term->ProcessState() == 'T'; }, 8000));
  r.term->WaitQuiet();
  const std::size_t restore = bytes.rfind(TheTerminalsOwnPalette());
  ASSERT_NE(restore, std::string::npos) << "the terminal's own palette while stopped";
  EXPECT_GT(restore, LastPictureSetting(bytes));

  r.term->Signal(SIGCONT);
  ASSERT_TRUE(r.term->WaitUntil([&] { return LastPictureSetting(bytes) > restore; }, 8000))
      << "the picture's palette set again";
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(), 255);
  EXPECT_GT(bytes.rfind(TheTerminalsOwnPalette()), LastPictureSetting(bytes)) << "and given back at the end";
}

TEST(TerminalAnswersEndToEnd, ATerminalThatDoesNotReportItsPaletteKeepsIt) {
  Reader r(StandardIssue(), PaletteTerminal(false));
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(), 255);
  const std::string& bytes = r.term->raw_output();
  EXPECT_EQ(LastPictureSetting(bytes), std::string::npos) << "no entry set";
  EXPECT_NE(bytes.find("\x1b[38;5;"), std::string::npos) << "the nearest of 256 colours, as before";
}

// st knows no synchronized output and complains of every frame that asks
// for it: the reader asks first, and leaves it out where the answer is no.
TEST(TerminalAnswersEndToEnd, ATerminalThatDoesNotKnowSynchronizedOutputNeverGetsIt) {
  SessionOptions options;
  options.synchronized_output = false;  // answers DECRQM 2026 with 0, as libvterm does
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(), 255);
  const std::string& bytes = r.term->raw_output();
  EXPECT_EQ(Occurrences(bytes, "\x1b[?2026$p"), 1u) << "asked once";
  EXPECT_EQ(Occurrences(bytes, "\x1b[?2026h"), 0u);
  EXPECT_EQ(Occurrences(bytes, "\x1b[?2026l"), 0u);
}

// A terminal that reports its cursor's colour has it back as reported on
// the way out, after whatever the fades set.
TEST(TerminalAnswersEndToEnd, TheCursorsColourComesBackAsReported) {
  SessionOptions options;
  options.answers = {{"\x1b]12;?\x1b\\", "\x1b]12;rgb:1234/5678/9abc\x1b\\"}};
  for (const WayOut& way : {WayOut{"CtrlC", 0, 255}, WayOut{"Terminate", SIGTERM, 128 + SIGTERM}}) {
    SCOPED_TRACE(way.name);
    Reader r(StandardIssue(), options);
    ASSERT_TRUE(r.LeaveCoverToMenu());
    EndBy(*r.term, way);
    EXPECT_EQ(r.term->WaitExit(), way.exit_status);
    const std::string& bytes = r.term->raw_output();
    const std::size_t restore = bytes.rfind("\x1b]12;rgb:1234/5678/9abc\x1b\\\x1b]112\x1b\\");
    ASSERT_NE(restore, std::string::npos);
    EXPECT_EQ(bytes.find("\x1b]12;rgb:", restore + 1), std::string::npos) << "nothing set after it";
  }
}

// Konsole answers every palette query and keeps what is set, but draws in
// its own theme: set, the fades would not show. Over SSH only its answers
// say what it is (to DA2 or to XTVERSION, asked before the palette); at
// home its variable does, and the palette is not even asked for. Either
// way the picture comes in 24-bit colour, the VGA's own, and no entry is set.
TEST(TerminalAnswersEndToEnd, KonsoleGetsTheVgasOwnColoursAndNoPaletteSettings) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> names;
    const char* konsole_version;
  };
  const std::vector<Case> cases = {
      {"over SSH, by its secondary attributes", {{"\x1b[>c", "\x1b[>1;115;0c"}}, nullptr},
      {"over SSH, by XTVERSION", {{"\x1b[>0q", "\x1bP>|Konsole 22.12.3\x1b\\"}}, nullptr},
      {"at home, by KONSOLE_VERSION", {}, "221203"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionOptions options = PaletteTerminal(true);
    options.answers.insert(options.answers.begin(), c.names.begin(), c.names.end());
    if (c.konsole_version != nullptr) options.env["KONSOLE_VERSION"] = c.konsole_version;
    Reader r(StandardIssue(), options);
    ASSERT_TRUE(r.LeaveCoverToMenu());
    r.term->WaitQuiet();
    const ScreenCell bar = r.term->Cell(60, 13);  // the menu's bar
    EXPECT_EQ(bar.bg_index, -1) << "a colour of its own, not a palette entry";
    r.term->SendBytes("\x03");
    EXPECT_EQ(r.term->WaitExit(), 255);
    const std::string& bytes = r.term->raw_output();
    EXPECT_EQ(LastPictureSetting(bytes), std::string::npos) << "no palette entry set";
    EXPECT_EQ(bytes.rfind(TheTerminalsOwnPalette()), std::string::npos) << "nothing to give back";
    EXPECT_NE(bytes.rfind("\x1b[0;48;2;0;0;0m"), std::string::npos) << "repainted in 24-bit colour";
    if (c.konsole_version != nullptr) {
      EXPECT_EQ(bytes.find("\x1b]4;0;?"), std::string::npos) << "not asked";
    }
  }
}

// The Linux console has no synchronized output: it gets none unasked, and
// where a terminal of that name says it knows it, only after the question.
TEST(TerminalAnswersEndToEnd, TheLinuxConsoleIsAskedBeforeAnySynchronizedOutput) {
  for (const bool known : {false, true}) {
    SCOPED_TRACE(known ? "said known" : "no answer");
    SessionOptions options;
    options.env = {{"TERM", "linux"}};
    options.synchronized_output = known;
    Reader r(StandardIssue(), options);
    ASSERT_TRUE(r.LeaveCoverToMenu());
    r.term->SendBytes("\x03");
    EXPECT_EQ(r.term->WaitExit(), 255);
    const std::string& bytes = r.term->raw_output();
    const std::size_t asked = bytes.find("\x1b[?2026$p");
    ASSERT_NE(asked, std::string::npos) << "asked";
    const std::size_t first_use = bytes.find("\x1b[?2026h");
    if (known) {
      ASSERT_NE(first_use, std::string::npos);
      EXPECT_LT(asked, first_use);
    } else {
      EXPECT_EQ(first_use, std::string::npos);
    }
  }
}

TEST(TerminalAnswersEndToEnd, WideBoxGlyphsGetTheNoticeAndKeysDoNothing) {
  SessionOptions options;
  // The glyph took columns 1 and 2; the device attributes asked after it are
  // answered after it, as a terminal answers in order, and libvterm's own
  // answers never come.
  options.answers = {{"\x1b[6n", "\x1b[2;3R"}, {"\x1b[c", "\x1b[?62;22c"}};
  options.withheld_questions = {"\x1b[6n", "\x1b[c"};
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.WaitFor("draws box characters two columns wide"));
  EXPECT_NE(r.term->RowText(2).find("cjk_width"), std::string::npos) << r.term->RowText(2);
  for (int i = 0; i < 3; ++i) r.term->Enter();  // would leave the cover and open an article
  r.term->Escape();
  ASSERT_TRUE(r.term->WaitTypedRead());
  r.term->WaitQuiet();
  EXPECT_TRUE(r.term->Contains("draws box characters two columns wide")) << "nothing acted";
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(), 255);
  EXPECT_EQ(NotRestored(*r.term), "");
}

}  // namespace
}  // namespace e2e
