#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::terminal {
namespace {

// Bytes as one read gave them, and when.
struct Arrival {
  std::string bytes;
  std::uint64_t at_ms = 0;
};

struct DecoderCase {
  const char* name;
  const char* term;
  std::vector<Arrival> arrivals;
  std::string want;  // the codes GetKey gives, scan codes after a 0
};

// Codes as GetKey hands them out, one after the other.
std::string Codes(KeyDecoder& decoder) {
  std::string out;
  while (const std::optional<pc::PcKey> key = decoder.Next()) {
    out += std::to_string(key->code) + " ";
    if (key->code == 0) out += std::to_string(key->scan) + " ";
  }
  return out;
}

// Times are those of a reader that read every byte as it came; the escape
// wait is 50 ms.
const std::vector<DecoderCase> kCases = {
    {"Escape then Down, 150 ms apart", "xterm", {{"\x1b", 0}, {"\x1b[B", 150}}, "27 0 80 "},
    {"Escape then Down typed ahead, read late but stamped apart",
     "xterm",
     {{"\x1b", 1000}, {"\x1bOB", 1060}},
     "27 0 80 "},
    {"Escape then q, 80 ms apart", "xterm", {{"\x1b", 0}, {"q", 80}}, "27 113 "},
    {"Alt+q: Escape and q at once", "xterm", {{"\x1bq", 0}}, "0 16 "},
    {"Escape and q within the escape wait", "xterm", {{"\x1b", 0}, {"q", 20}}, "0 16 "},
    {"Escape and q at the last moment of the wait", "xterm", {{"\x1b", 0}, {"q", 49}}, "0 16 "},
    {"Escape and q as the wait ends", "xterm", {{"\x1b", 0}, {"q", 50}}, "27 113 "},
    {"Escape, then Escape and q (Alt+q)", "xterm", {{"\x1b\x1bq", 0}}, "27 0 16 "},
    {"a sequence cut by the wait: Escape, then what came after it",
     "xterm",
     {{"\x1b[", 0}, {"B", 60}},
     "27 91 66 "},
    {"Alt+O, its O within the wait and nothing after", "xterm", {{"\x1bO", 0}, {"", 50}}, "0 24 "},
    {"Escape, Escape at once", "xterm", {{"\x1b\x1b", 0}, {"", 50}}, "27 27 "},
    {"Escape, Escape 10 ms apart", "xterm", {{"\x1b", 0}, {"\x1b", 10}, {"", 60}}, "27 27 "},
    {"three Escapes at once", "xterm", {{"\x1b\x1b\x1b", 0}, {"", 50}}, "27 27 27 "},
    {"Escape then Down at once (Alt+Down, no PC code)", "xterm", {{"\x1b\x1b[B", 0}}, "27 0 80 "},
    {"Alt+. (no PC code): Escape then .", "xterm", {{"\x1b.", 0}}, "27 46 "},
    {"Alt+Enter (no PC code): Escape then Enter", "xterm", {{"\x1b\r", 0}}, "27 13 "},
    {"Alt+Up as one sequence stays dropped", "xterm", {{"\x1b[1;3A", 0}}, ""},
    {"Alt+F10 of xterm", "xterm", {{"\x1b[21;3~", 0}}, "0 113 "},
    {"Alt+F10 of xterm, TERM without terminfo", "", {{"\x1b[21;3~", 0}}, "0 113 "},
    {"Alt+F10 of tmux", "tmux-256color", {{"\x1b[21;3~", 0}}, "0 113 "},
    {"Alt+F10 escape-prefixed (rxvt)", "rxvt", {{"\x1b\x1b[21~", 0}}, "0 113 "},
    {"Alt+F10 escape-prefixed under xterm", "xterm", {{"\x1b\x1b[21~", 0}}, "0 113 "},
    {"Alt+F10 of the Linux console", "linux", {{"\x1b[21;3~", 0}}, "0 113 "},
    {"a sequence split across reads within the wait", "xterm", {{"\x1b[", 0}, {"6~", 5}}, "0 81 "},
    {"a lone Escape after its wait", "xterm", {{"\x1b", 0}, {"", 50}}, "27 "},
    {"a lone Escape not yet", "xterm", {{"\x1b", 0}, {"", 49}}, ""},
    {"a late Escape ahead of a whole sequence read with it",
     "xterm",
     {{"\x1b", 0}, {"\x1b[6~q", 400}},
     "27 0 81 113 "},
    {"keys in a row", "xterm", {{"q\x1b[B\r\x1b[6~", 0}}, "113 0 80 13 0 81 "},
    {"UTF-8 split across reads", "xterm", {{"\xc3", 0}, {"\xa9", 1}}, "130 "},
    {"a broken character: dropped, the byte after it read afresh", "xterm", {{"\xc3q", 0}}, "113 "},
    {"a character cut off for good", "xterm", {{"\xe2\x96", 0}, {"", 100}}, ""},
    {"a lone 0x9B, which would begin a CSI in an 8-bit terminal",
     "xterm",
     {{"\x9b"
       "A",
       0}},
     "65 "},
    {"C1 CSI spelled in UTF-8 is no key either",
     "xterm",
     {{"\xc2\x9b"
       "A",
       0}},
     "65 "},
    {"Ctrl+Home with a modifier parameter", "", {{"\x1b[1;5H", 0}}, "0 119 "},
    {"Ctrl+Page Up with one", "xterm", {{"\x1b[5;5~", 0}}, "0 132 "},
    {"the keypad's Ctrl+9 with one in SS3", "xterm", {{"\x1bO5y", 0}}, "0 132 "},
    {"rxvt: Shift+Insert as CSI 2 $", "rxvt-unicode", {{"\x1b[2$", 0}}, "0 82 "},
    {"rxvt: Ctrl+Home as CSI 7 ^", "rxvt-unicode", {{"\x1b[7^", 0}}, "0 119 "},
    {"rxvt: Ctrl+Left as SS3 d", "rxvt-unicode", {{"\x1bOd", 0}}, "0 115 "},
    {"rxvt's forms stand behind every type", "xterm", {{"\x1b[7^\x1b[8@", 0}}, "0 119 0 117 "},
    {"xterm's modifyOtherKeys: Ctrl+a", "xterm", {{"\x1b[27;5;97~", 0}}, "1 "},
    {"CSI u: Alt+a, Ctrl+Enter", "xterm", {{"\x1b[97;3u\x1b[13;5u", 0}}, "0 30 10 "},
    {"a modifier parameter beyond any", "xterm", {{"\x1b[1;99Aq", 0}}, "113 "},
};

void Feed(KeyDecoder& decoder, const std::vector<Arrival>& arrivals, bool byte_by_byte) {
  for (const Arrival& a : arrivals) {
    if (a.bytes.empty()) {
      decoder.Timeout(a.at_ms);
    } else if (!byte_by_byte) {
      decoder.Add(a.bytes, a.at_ms);
    } else {
      for (const char c : a.bytes) decoder.Add(std::string_view(&c, 1), a.at_ms);
    }
  }
}

// Each read in one piece, and again byte by byte at the same time.
TEST(KeyDecoderTest, BytesWithTimesGiveThePcKeys) {
  for (const DecoderCase& c : kCases) {
    for (const bool byte_by_byte : {false, true}) {
      KeyDecoder decoder(c.term);
      Feed(decoder, c.arrivals, byte_by_byte);
      EXPECT_EQ(Codes(decoder), c.want) << c.name << (byte_by_byte ? ", byte by byte" : "");
    }
  }
}

TEST(KeyDecoderTest, DeadlineIsTheEscapeWaitAfterTheHeldByte) {
  KeyDecoder decoder("xterm");
  EXPECT_FALSE(decoder.Deadline());
  decoder.Add("\x1b", 100);
  ASSERT_TRUE(decoder.Deadline());
  EXPECT_EQ(*decoder.Deadline(), 150u);
  decoder.Add("[", 120);  // still the same unfinished key
  EXPECT_EQ(*decoder.Deadline(), 150u);
  decoder.Add("A", 130);
  EXPECT_FALSE(decoder.Deadline());
  EXPECT_EQ(Codes(decoder), "0 72 ");
}

TEST(KeyDecoderTest, ClearForgetsKeysAndHeldBytes) {
  KeyDecoder decoder("xterm");
  decoder.Add("q\x1b[", 0);
  decoder.Clear();
  EXPECT_FALSE(decoder.Deadline());
  decoder.Add("A", 10);  // no longer the end of an Up
  EXPECT_EQ(Codes(decoder), "65 ");
}

// The terminal's answers to the picture's questions arrive among the keys;
// they are replies, never keys, and the keys around them stay as typed.
TEST(KeyDecoderTest, AnswersOfTheTerminalAreRepliesNotKeys) {
  using Kind = TerminalReply::Kind;
  struct ReplyCase {
    const char* name;
    std::vector<Arrival> arrivals;
    std::string want_keys;
    std::vector<TerminalReply> want_replies;
  };
  const std::vector<ReplyCase> cases = {
      {"a palette entry between two keys",
       {{"q", 0}, {"\x1b]4;1;rgb:cdcd/0000/0000\x1b\\", 5}, {"\x1b[B", 10}},
       "113 0 80 ",
       {{Kind::kOsc, 0, 0, "4;1;rgb:cdcd/0000/0000"}}},
      {"sixteen entries in one read",
       {{[] {
           std::string all;
           for (int i = 0; i < 16; ++i) all += "\x1b]4;" + std::to_string(i) + ";rgb:ffff/ffff/ffff\x1b\\";
           return all;
         }(),
         0}},
       "",
       [] {
         std::vector<TerminalReply> all;
         for (int i = 0; i < 16; ++i)
           all.push_back({Kind::kOsc, 0, 0, "4;" + std::to_string(i) + ";rgb:ffff/ffff/ffff"});
         return all;
       }()},
      {"rxvt-unicode ends each answer with a lone ESC",
       {{"\x1b]4;0;rgb:0000/0000/0000\x1b\x1b]4;1;rgb:cdcd/0000/0000\x1b", 0}, {"q", 100}},
       "113 ",
       {{Kind::kOsc, 0, 0, "4;0;rgb:0000/0000/0000"}, {Kind::kOsc, 0, 0, "4;1;rgb:cdcd/0000/0000"}}},
      {"an answer ended by BEL, then Escape",
       {{"\x1b]4;2;rgb:0/c/0\a", 0}, {"\x1b", 100}},
       "27 ",
       {{Kind::kOsc, 0, 0, "4;2;rgb:0/c/0"}}},
      {"an answer cut between its ESC and its ]",
       {{"q\x1b", 0}, {"]4;3;rgb:cdcd/cdcd/0000\x1b\\", 2}},
       "113 ",
       {{Kind::kOsc, 0, 0, "4;3;rgb:cdcd/cdcd/0000"}}},
      {"Alt+] typed: Escape, then ]", {{"\x1b]", 0}, {"", 1000}}, "27 93 ", {}},
      {"an answer split across reads",
       {{"\x1b]4;0;rgb:00", 0}, {"00/0000/0000\x1b\\", 3}},
       "",
       {{Kind::kOsc, 0, 0, "4;0;rgb:0000/0000/0000"}}},
      {"a cursor report on row 2", {{"\x1b[2;3R", 0}}, "", {{Kind::kCursorPosition, 2, 3, ""}}},
      {"an Escape typed before a report",
       {{"\x1b", 0}, {"\x1b[2;2R", 200}},
       "27 ",
       {{Kind::kCursorPosition, 2, 2, ""}}},
      {"row 1 is Shift+F3, a key", {{"\x1b[1;2R", 0}}, "0 86 ", {}},
      {"the device attributes of libvterm, between keys",
       {{"q\x1b[?1;2cq", 0}},
       "113 113 ",
       {{Kind::kDeviceAttributes, 0, 0, "1;2"}}},
      {"xterm's long list of attributes, longer than any key, split across reads",
       {{"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28;29;", 0}, {"38;42;44;99;100;101c", 2}},
       "",
       {{Kind::kDeviceAttributes, 0, 0, "64;1;2;6;9;15;16;17;18;21;22;28;29;38;42;44;99;100;101"}}},
      {"synchronized output reported reset, then an Escape",
       {{"\x1b[?2026;2$y", 0}, {"\x1b", 100}},
       "27 ",
       {[] {
         TerminalReply reply{Kind::kModeReport, 0, 0, ""};
         reply.mode = 2026;
         reply.setting = 2;
         return reply;
       }()}},
      {"Escapes typed just before the answer came: each an Escape",
       {{"\x1b", 0}, {"\x1b\x1b[?1;2c", 20}},
       "27 27 ",
       {{Kind::kDeviceAttributes, 0, 0, "1;2"}}},
      {"Konsole's name, both ways, then the primary attributes (which pace the frames)",
       {{"\x1b[>1;115;0c\x1bP>|Konsole 22.12.3\x1b\\\x1b[?62;1;4c", 0}, {"q", 100}},
       "113 ",
       {{Kind::kSecondaryAttributes, 0, 0, "1;115;0"},
        {Kind::kTerminalVersion, 0, 0, "Konsole 22.12.3"},
        {Kind::kDeviceAttributes, 0, 0, "62;1;4"}}},
      {"xterm's name ended by BEL; a DCS that is not a name is dropped",
       {{"\x1bP>|XTerm(379)\a\x1bP1$r0m\x1b\\", 0}},
       "",
       {{Kind::kTerminalVersion, 0, 0, "XTerm(379)"}}},
      {"CSI > with another final is no key", {{"\x1b[>1;2mq", 0}}, "113 ", {}},
      {"a mode not recognised", {{"\x1b[?2026;0$y", 0}}, "", {[] {
         TerminalReply reply{Kind::kModeReport, 0, 0, ""};
         reply.mode = 2026;
         return reply;
       }()}},
  };
  for (const ReplyCase& c : cases) {
    KeyDecoder decoder("xterm");
    for (const Arrival& a : c.arrivals) decoder.Add(a.bytes, a.at_ms);
    decoder.Timeout(1000);
    EXPECT_EQ(Codes(decoder), c.want_keys) << c.name;
    std::vector<TerminalReply> replies;
    while (std::optional<TerminalReply> reply = decoder.NextReply()) replies.push_back(*reply);
    EXPECT_EQ(replies, c.want_replies) << c.name;
  }
}

TEST(KeyDecoderTest, ClearKeepsTheRepliesAlreadyDecoded) {
  KeyDecoder decoder("xterm");
  decoder.Add("q\x1b[2;2R\x1b[", 0);
  decoder.Clear();
  EXPECT_EQ(Codes(decoder), "");
  const std::optional<TerminalReply> reply = decoder.NextReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->column, 2);
}

// A string that never ends (line noise, a terminal cut off) overflows
// nothing. A short one, after the string wait, is what was typed (Alt+],
// say, and keys); a long one was no typing and lasts to its end, to the
// next Escape if need be, however late: then the keys come again.
TEST(KeyDecoderTest, AStringThatNeverEndsDoesNotStopTheKeysForGood) {
  struct Case {
    std::string bytes;
    std::string want;
  };
  const std::vector<Case> cases = {
      {std::string("\x1b]4;0;rgb:00"), "27 93 52 59 48 59 114 103 98 58 48 48 113 27 113 "},
      {"\x1b]" + std::string(5000, 'x'), "113 "},
      {"\x1bP" + std::string(300, 'x'), "113 "},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder("xterm");
    decoder.Add(c.bytes, 0);
    decoder.Add("q", 1000);
    decoder.Add("\x1b", 60000);
    decoder.Add("q", 60100);
    decoder.Timeout(70000);
    EXPECT_EQ(Codes(decoder), c.want) << c.bytes.substr(0, 12);
    EXPECT_FALSE(decoder.Deadline());
  }
}

// Malformed sequences (each once crashed a library that decoded keys here):
// whatever they are taken for, the key typed after each still comes.
TEST(KeyDecoderTest, MalformedSequencesDoNotStopTheKeys) {
  const std::vector<std::string> cases = {
      "\x1b[$R",
      "\x1b[ ;3R",
      "\x1b[2;$A",
      "\x1b[?$A",
      "\x9b$A",
      "\x1b\x96\x95[$R",
      "\x1b[$",
      "\x1b[9222222222222222222222222u",
      "\x1b\xe5\xf4[$",  // a broken character between the Escape and the [
      "\x1b\xcd\x9b$",   // a whole one, whose tail is 0x9B
      std::string("\x1b[3\xff\xff\xff") + "D",
      "\x1b[<<<<3;3\xc9R",
      std::string("\x1b[<\x1b\xcd\x9b!A", 8),
      std::string("\0\0\xff\x1b[<\x1b\xcd\x9b!A", 11),
  };
  for (const std::string& bytes : cases) {
    for (const char* term : {"xterm", "", "linux"}) {
      KeyDecoder decoder(term);
      decoder.Add(bytes, 0);
      decoder.Add("R", 5);  // the final byte late, as a read may split it
      decoder.Add("q", 1000);
      decoder.Timeout(2000);
      const std::string codes = Codes(decoder);
      EXPECT_EQ(codes.substr(codes.size() - 4), "113 ") << term << ": the key after it still comes";
    }
  }
}

// Strings the terminal sends, answers or not, of any length: none of their
// bytes is ever a key, and the keys around them stay as typed.
TEST(KeyDecoderTest, NoStringBecomesKeysWhateverItsLength) {
  const std::string long_text(200 * 1024, 'q');
  struct StringCase {
    const char* name;
    std::string bytes;
    std::size_t piece;  // read in pieces of this many bytes
    std::vector<TerminalReply> want_replies;
    std::uint64_t pause_ms = 0;  // between the pieces
  };
  using Kind = TerminalReply::Kind;
  const std::vector<StringCase> cases = {
      {"a palette answer of 200 KB", "\x1b]4;0;rgb:" + long_text + "\x1b\\", 4096, {}},
      {"the same in one read", "\x1b]4;0;rgb:" + long_text + "\a", long_text.size() + 20, {}},
      {"an answer of 256 bytes is the longest kept",
       "\x1b]" + std::string(256, 'q') + "\x1b\\",
       7,
       {{Kind::kOsc, 0, 0, std::string(256, 'q')}}},
      {"one of 257 is dropped", "\x1b]" + std::string(257, 'q') + "\x1b\\", 7, {}},
      {"DCS", "\x1bP1$r0;1m\x1b\\", 3, {}},
      {"a long DCS", "\x1bP" + long_text + "\x1b\\", 4096, {}},
      {"a palette answer of 200 KB that pauses for seconds between its pieces",
       "\x1b]4;0;rgb:" + long_text + "\x1b\\",
       50000,
       {},
       3000},
      {"APC", "\x1b_Gq=1\x1b\\", 1, {}},
      {"PM", "\x1b^qq\x1b\\", 1, {}},
      {"SOS", "\x1bXqq\a", 2, {}},
      {"a control sequence longer than any", "\x1b[" + std::string(5000, '1') + "q", 1000, {}},
      {"one with parameters and intermediates", "\x1b[?" + std::string(100, ';') + " $q", 9, {}},
  };
  for (const StringCase& c : cases) {
    KeyDecoder decoder("xterm");
    decoder.Add("\x1b[A", 0);
    std::uint64_t now_ms = 1;
    for (std::size_t at = 0; at < c.bytes.size(); at += c.piece) {
      decoder.Add(c.bytes.substr(at, c.piece), now_ms);
      now_ms += c.pause_ms;
    }
    decoder.Add("\x1b[B", now_ms + 1);
    decoder.Timeout(now_ms + 5000);
    EXPECT_EQ(Codes(decoder), "0 72 0 80 ") << c.name;
    std::vector<TerminalReply> replies;
    while (std::optional<TerminalReply> reply = decoder.NextReply()) replies.push_back(*reply);
    EXPECT_EQ(replies, c.want_replies) << c.name;
  }
}

// Keys dropped while an answer comes in (the reader drops typed keys while
// its notice shows): the answer still gives its reply, and an answer cut
// off then is dropped, never given back as typed.
TEST(KeyDecoderTest, AnAnswerComingInOutlastsClear) {
  KeyDecoder decoder("xterm");
  decoder.Add("\x1b]4;1;rgb:cd", 0);
  decoder.Clear();
  decoder.Add("cd/0000/0000\x1b\\q", 5);
  EXPECT_EQ(Codes(decoder), "113 ");
  const std::optional<TerminalReply> reply = decoder.NextReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->text, "4;1;rgb:cdcd/0000/0000");

  decoder.Add("\x1b]4;2;rgb:00", 10);
  decoder.Clear();
  decoder.Timeout(1000);
  decoder.Add("q", 1000);
  EXPECT_EQ(Codes(decoder), "113 ");
  EXPECT_FALSE(decoder.Deadline());
}

// Esc held down while the reader was busy: a long run in one read, each an
// Escape, and a Down split after them still a Down.
TEST(KeyDecoderTest, ALongRunOfEscapesIsEachAnEscape) {
  KeyDecoder decoder("xterm");
  decoder.Add(std::string(130, '\x1b') + "[", 0);
  decoder.Add("B", 5);
  decoder.Timeout(1000);
  std::string want;
  for (int i = 0; i < 129; ++i) want += "27 ";
  EXPECT_EQ(Codes(decoder), want + "0 80 ");
}

TEST(KeyDecoderTest, AFloodOfBytesKeepsEveryKey) {
  KeyDecoder decoder("xterm");
  std::string downs;
  for (int i = 0; i < 2000; ++i) downs += "\x1b[B";
  decoder.Add(downs, 0);
  int count = 0;
  while (const std::optional<pc::PcKey> key = decoder.Next()) {
    EXPECT_EQ(key->scan, 80);
    ++count;
  }
  EXPECT_EQ(count, 2000);
}

}  // namespace
}  // namespace platform::terminal
