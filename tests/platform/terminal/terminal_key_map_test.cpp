/*
 * Feeds the byte sequences terminals send through the real key parser and key map, and compares
 * each result with the PC code and scan pair expected for it. Decode runs the bytes through both
 * stages, starting from the key tree of a named terminal type, and a table of cases supplies input
 * and expected pair. Both sides of a comparison go through Name, so a mismatch prints as readable
 * text. The remaining tests cover other terminal types, the lone Escape and several keys in one
 * string.
 */
#include "platform/terminal/terminal_key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/key_parser.h"

namespace platform::terminal {
namespace {

// An item that maps to nothing is stored as an empty optional, not left out, so the size of keys
// shows how many items the parser found even when they are dropped.
struct Decoded {
  std::vector<std::optional<pc::PcKey>> keys;  // one per key the parser saw
  bool waited_for_escape = false;              // a key came only with the escape wait over
};

// Parses terminal bytes as the terminal would send them, one key after the
// other, and maps each (an Escape in front as Alt).
Decoded Decode(const char* term, const std::string& bytes) {
  Decoded out;
  const KeyTree tree = TerminalKeyTree(term);
  // The view points into bytes, which outlives the loop. Each pass must take at least one byte off
  // the front, or the loop would not end.
  for (std::string_view rest = bytes; !rest.empty();) {
    // The last argument says whether the escape wait is over. A lone "\x1b" is incomplete on the
    // first try because more could follow; the second try, with true, settles it as a key.
    ParsedInput parsed = ParseFront(tree, rest, false);
    if (parsed.kind == ParsedInput::Kind::kIncomplete) {
      out.waited_for_escape = true;
      parsed = ParseFront(tree, rest, true);
    }
    TerminalKey key = parsed.key;
    // Both ways of sending Alt end up in the same flag: "\x1b[21;3~" carries it as a modifier and
    // "\x1b\x1b[21~" as a leading Escape, and both must give 0/113.
    key.modifiers.alt = key.modifiers.alt || parsed.escape_prefixed;
    out.keys.push_back(parsed.kind == ParsedInput::Kind::kKey ? MapKey(key) : std::nullopt);
    rest.remove_prefix(parsed.length);
  }
  return out;
}

// The numbers print as decimals, code first: Up is "0/72", Enter is "13/0".
std::string Name(const std::optional<pc::PcKey>& key) {
  if (!key) return "dropped";
  return std::to_string(key->code) + "/" + std::to_string(key->scan);
}

// Code 0 marks a key that has no character and is told by its scan alone. Char is the reverse, so
// a character key passes only if the map leaves its scan at 0.
constexpr std::optional<pc::PcKey> Ext(std::uint8_t scan) { return pc::PcKey{0, scan}; }
constexpr std::optional<pc::PcKey> Char(std::uint8_t code) { return pc::PcKey{code, 0}; }
constexpr std::optional<pc::PcKey> kDropped = std::nullopt;

// The codes below are written as numbers on purpose: they are the PC's own,
// and the names the program uses for them must come out as these.
struct KeyCase {
  const char* name;
  std::string bytes;
  std::optional<pc::PcKey> want;
};

// Some literals are split, as in "\x1b" "a", because a hex escape swallows every hex digit after
// it: a, 1 and 0 would join the number, while q or m end it. Characters beyond ASCII are expected
// as their code page 437 values, é as 130, and the euro sign, which has none there, is dropped.
const std::vector<KeyCase> kXtermKeys = {
    {"Up", "\x1b[A", Ext(72)},
    {"Down", "\x1b[B", Ext(80)},
    {"Right", "\x1b[C", Ext(77)},
    {"Left", "\x1b[D", Ext(75)},
    {"Up, keypad mode", "\x1bOA", Ext(72)},
    {"Down, keypad mode", "\x1bOB", Ext(80)},
    {"Right, keypad mode", "\x1bOC", Ext(77)},
    {"Left, keypad mode", "\x1bOD", Ext(75)},
    {"Home CSI H", "\x1b[H", Ext(71)},
    {"Home SS3 H", "\x1bOH", Ext(71)},
    {"Home CSI 1~ (Find)", "\x1b[1~", Ext(71)},
    {"End CSI F", "\x1b[F", Ext(79)},
    {"End SS3 F", "\x1bOF", Ext(79)},
    {"End CSI 4~ (Select)", "\x1b[4~", Ext(79)},
    {"PgUp", "\x1b[5~", Ext(73)},
    {"PgDn", "\x1b[6~", Ext(81)},
    {"Insert", "\x1b[2~", Ext(82)},
    {"Delete", "\x1b[3~", Ext(83)},
    {"F1", "\x1bOP", Ext(59)},
    {"F2", "\x1bOQ", Ext(60)},
    {"F3", "\x1bOR", Ext(61)},
    {"F4", "\x1bOS", Ext(62)},
    {"F5", "\x1b[15~", Ext(63)},
    {"F6", "\x1b[17~", Ext(64)},
    {"F7", "\x1b[18~", Ext(65)},
    {"F8", "\x1b[19~", Ext(66)},
    {"F9", "\x1b[20~", Ext(67)},
    {"F10", "\x1b[21~", Ext(68)},
    {"F11", "\x1b[23~", Ext(133)},
    {"F12", "\x1b[24~", Ext(134)},
    {"Alt+F10 (F58 by terminfo)", "\x1b[21;3~", Ext(113)},
    {"Alt+F10, escape-prefixed", "\x1b\x1b[21~", Ext(113)},
    {"Alt+F1", "\x1b[1;3P", Ext(104)},
    {"Shift+F1", "\x1b[1;2P", Ext(84)},
    {"Ctrl+F5", "\x1b[15;5~", Ext(98)},
    {"Alt+F12", "\x1b[24;3~", Ext(140)},
    {"Alt+q", "\x1bq", Ext(16)},
    {"Alt+Q", "\x1bQ", Ext(16)},
    {"Alt+a",
     "\x1b"
     "a",
     Ext(30)},
    {"Alt+m", "\x1bm", Ext(50)},
    {"Alt+z", "\x1bz", Ext(44)},
    {"Alt+1",
     "\x1b"
     "1",
     Ext(120)},
    {"Alt+0",
     "\x1b"
     "0",
     Ext(129)},
    {"Alt+.", "\x1b.", kDropped},
    {"Ctrl+A", "\x01", Char(1)},
    {"Ctrl+H", "\x08", Char(8)},
    {"Ctrl+Z", "\x1a", Char(26)},
    {"Ctrl+\\", "\x1c", Char(28)},
    {"Enter", "\r", Char(13)},
    {"Ctrl+Enter", "\n", Char(10)},
    {"Tab", "\t", Char(9)},
    {"Shift+Tab", "\x1b[Z", Ext(15)},
    {"Backspace", "\x7f", Char(8)},
    {"space", " ", Char(32)},
    {"a", "a", Char('a')},
    {"Q", "Q", Char('Q')},
    {"tilde", "~", Char('~')},
    {"é", "\xc3\xa9", Char(130)},
    {"ü", "\xc3\xbc", Char(129)},
    {"½", "\xc2\xbd", Char(171)},
    {"light shade", "\xe2\x96\x91", Char(176)},
    {"euro sign", "\xe2\x82\xac", kDropped},
    {"keypad 8", "\x1bOx", Ext(72)},
    {"keypad 2", "\x1bOr", Ext(80)},
    {"keypad 4", "\x1bOt", Ext(75)},
    {"keypad 6", "\x1bOv", Ext(77)},
    {"keypad 7", "\x1bOw", Ext(71)},
    {"keypad 1", "\x1bOq", Ext(79)},
    {"keypad 9", "\x1bOy", Ext(73)},
    {"keypad 3", "\x1bOs", Ext(81)},
    {"keypad 0", "\x1bOp", Ext(82)},
    {"keypad .", "\x1bOn", Ext(83)},
    {"keypad 5", "\x1bOu", kDropped},
    {"Begin (keypad 5)", "\x1b[E", kDropped},
    {"keypad Enter", "\x1bOM", Char(13)},
    {"keypad +", "\x1bOk", Char('+')},
    {"Shift+Up", "\x1b[1;2A", Ext(72)},
    {"Ctrl+Left", "\x1b[1;5D", Ext(115)},
    {"Ctrl+End", "\x1b[1;5F", Ext(117)},
    {"Alt+Up", "\x1b[1;3A", kDropped},
    {"unknown CSI", "\x1b[G", kDropped},
};

TEST(KeyMapTest, XtermSequencesGiveThePcKeys) {
  for (const KeyCase& c : kXtermKeys) {
    const Decoded d = Decode("xterm", c.bytes);
    // This has to stop the test, since keys[0] is read next.
    ASSERT_EQ(d.keys.size(), 1u) << c.name;
    EXPECT_EQ(Name(d.keys[0]), Name(c.want)) << c.name;
    // No sequence in the table may need the escape wait, not even Alt+q, which starts with the
    // Escape byte.
    EXPECT_FALSE(d.waited_for_escape) << c.name;
  }
}

TEST(KeyMapTest, OtherTerminalsFormsToo) {
  struct Case {
    const char* term;
    KeyCase key;
  };
  const std::vector<Case> cases = {
      {"tmux-256color", {"Home CSI 1~", "\x1b[1~", Ext(71)}},
      {"tmux-256color", {"End CSI 4~", "\x1b[4~", Ext(79)}},
      {"tmux-256color", {"Alt+F10", "\x1b[21;3~", Ext(113)}},
      {"linux", {"F1", "\x1b[[A", Ext(59)}},
      {"linux", {"Alt+F10", "\x1b[21;3~", Ext(113)}},
      {"screen", {"Home", "\x1b[1~", Ext(71)}},
  };
  // The same bytes go through a key tree built for another terminal type, so "\x1b[[A" must be F1
  // on linux although the xterm table has "\x1bOP" for it.
  for (const Case& c : cases) {
    const Decoded d = Decode(c.term, c.key.bytes);
    ASSERT_EQ(d.keys.size(), 1u) << c.term << " " << c.key.name;
    EXPECT_EQ(Name(d.keys[0]), Name(c.key.want)) << c.term << " " << c.key.name;
  }
}

TEST(KeyMapTest, LoneEscapeComesAfterTheWait) {
  const Decoded d = Decode("xterm", "\x1b");
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_TRUE(d.waited_for_escape);
  EXPECT_EQ(Name(d.keys[0]), Name(Char(27)));
}

TEST(KeyMapTest, KeysInARowComeOneByOne) {
  // Each parse must report the length of exactly one key, or the next would start in the wrong
  // place. Here 113/0 is the letter q, not Alt+F10, which is 0/113.
  const Decoded d = Decode("xterm", "q\x1b[B\r\x1b[6~");
  std::vector<std::string> names;
  for (const auto& k : d.keys) names.push_back(Name(k));
  EXPECT_EQ(names, (std::vector<std::string>{"113/0", "0/80", "13/0", "0/81"}));
}

}  // namespace
}  // namespace platform::terminal
