// Hostile keyboard input met by the built reader in a pseudo-terminal: bytes
// no key sends, and an answer longer than any, are read without a crash and
// without a key the person did not type.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/reader.h"

namespace e2e {
namespace {

// Bytes sent in pieces the pseudo-terminal takes, each read by the reader
// before the next: a long run in one write would not all go in.
void SendInPieces(TerminalSession& term, const std::string& bytes) {
  constexpr std::size_t kPiece = 4096;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    term.SendBytes(bytes.substr(at, kPiece));
    ASSERT_TRUE(term.WaitTypedRead());
  }
}

// Eight bytes in one read at the menu: an unknown sequence cut by an Escape
// with a character the PC has no key for (it gives Escape, which leaves the
// menu), then "!A", which do nothing on the closing cover.
TEST(TerminalKeysEndToEnd, EightHostileBytesInOneReadAreKeysNotACrash) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  r.term->SendBytes(std::string("\x1b[<\x1b\xcd\x9b!A", 8));
  ASSERT_TRUE(r.WaitFor("COVER OF THE FIXTURE ISSUE"))
      << "the cover once more, as after Esc; the reader ended with "
      << (r.term->ended() ? r.term->WaitExit() : 0);
  r.term->Enter();
  EXPECT_EQ(r.term->WaitExit(), 0);
  EXPECT_EQ(NotRestored(*r.term), "");
}

// A palette answer of 200 KB, each byte of its text a "q" that would leave
// the menu were it typed: the whole answer is dropped, and the keys typed
// after it still act.
TEST(TerminalKeysEndToEnd, AnOverLongAnswerIsDroppedToItsEndAndNeverTyped) {
  Reader r;
  ASSERT_TRUE(r.LeaveCoverToMenu());
  ASSERT_TRUE(r.WaitForMenu(4));
  SendInPieces(*r.term, "\x1b]4;0;rgb:" + std::string(200 * 1024, 'q') + "\x1b\\");
  r.term->Down();
  ASSERT_TRUE(r.WaitForMenu(5)) << "the Down after it moved the bar";
  EXPECT_FALSE(r.term->ended()) << "no q of the answer was taken for a key";
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(), 255);
  EXPECT_EQ(NotRestored(*r.term), "");
}

// Input at the menu that must change nothing there, then Down, which must
// move the bar at once, as it does after any keys that do nothing.
struct IdleInput {
  const char* name;
  std::string bytes;
  bool palette256;  // in 256 colours, where every colour was looked up again for every key
};

void PrintTo(const IdleInput& c, std::ostream* out) { *out << c.name; }

class InputThatChangesNothing : public testing::TestWithParam<IdleInput> {};

TEST_P(InputThatChangesNothing, LeavesTheMenuAsItIsAndTheNextKeyActs) {
  const IdleInput& c = GetParam();
  SessionOptions options;
  if (c.palette256) options.unset_env = {"COLORTERM"};
  Reader r(StandardIssue(), options);
  ASSERT_TRUE(r.LeaveCoverToMenu());
  ASSERT_TRUE(r.WaitForMenu(4));
  SendInPieces(*r.term, c.bytes);
  r.term->Down();
  // Within the usual wait: 200,000 ignored keys cost 24 s of CPU here before.
  EXPECT_TRUE(r.WaitForMenu(5)) << "the Down after it moved the bar";
  EXPECT_FALSE(r.term->Contains("two columns wide")) << "no notice";
  r.term->SendBytes("\x03");
  EXPECT_EQ(r.term->WaitExit(), 255);
  EXPECT_EQ(NotRestored(*r.term), "");
}

INSTANTIATE_TEST_SUITE_P(AtTheMenu, InputThatChangesNothing,
                         testing::Values(
                             // A cursor report the reader never asked for, saying the box glyph took
                             // four columns: once it switched the keys off behind the wide-glyph notice.
                             IdleInput{"ForgedCursorReport", "\x1b[5;5R", false},
                             IdleInput{"ForgedCursorReportRowTwo", "\x1b[2;3R", false},
                             // A paste of 200,000 letters the menu ignores.
                             IdleInput{"PastedFlood", std::string(200000, 'x'), true}),
                         [](const testing::TestParamInfo<IdleInput>& c) { return c.param.name; });

}  // namespace
}  // namespace e2e
