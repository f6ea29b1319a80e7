/*
 * Checks how text sources become one CP437 magazine file, first a line at a time through
 * ConvertLine and then whole through PackMagazine. Each source becomes a section: a key line made
 * from its file name, its converted lines ended by CR LF, and "=End=". The tests compare complete
 * output strings or complete formatted problems, so a change of one space, column number or word
 * in a message shows up here. A pack with problems is expected to leave the magazine empty, which
 * is why tests look at the problems before the bytes. Include lines get their files through a
 * SourceReader, which the tests replace with an in-memory map.
 */
#include "tools/pack/magazine_pack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"

namespace tools::pack {
namespace {

// Bytes that have a glyph but that the reader acts on instead of showing:
// beep, step back, step down, line end, end of text.
const std::set<int> kUnshownBytes = {0x07, 0x08, 0x0A, 0x0D, 0x1A};

// A count of zero or less gives an empty string. Four-byte colour codes are repeated with it to
// make lines long in bytes but short on screen: 60 times "@X07" is 240 bytes and shows nothing.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The second argument is the number of columns shown, not the length of the line, because colour
// codes take bytes but no columns: "@X1Fbar@X07" is 11 bytes, shows 3 and gets 76 spaces. It must
// not exceed 79, since the subtraction is unsigned and would wrap to a huge count.
std::string Padded(std::string line, std::size_t visible) { return line + std::string(79 - visible, ' '); }

// Goes from byte to glyph with Cp437Utf8 and back with ConvertLine, so the two directions of the
// table are held against each other. The five bytes the reader acts on must give one problem each;
// the other 251 must give one byte and no problem.
TEST(ConvertLine, EveryShowableGlyphPacksToItsOwnByte) {
  // The counter is an int because a std::uint8_t wraps from 255 to 0 and would never end the loop.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const std::string glyph(platform::pc::Cp437Utf8(byte));
    const ConvertedLine converted = ConvertLine(glyph);
    if (kUnshownBytes.count(b) != 0) {
      // The count is asserted, not just expected, because the next lines index problems[0].
      ASSERT_EQ(converted.problems.size(), 1u) << "byte " << b;
      EXPECT_EQ(converted.problems[0].column, 1u) << "byte " << b;
      EXPECT_NE(converted.problems[0].message.find("not as a glyph"), std::string::npos)
          << converted.problems[0].message;
      continue;
    }
    // The streamed text is evaluated only when the assertion fails, so problems[0] is read only
    // when there is one.
    ASSERT_TRUE(converted.problems.empty()) << "byte " << b << ": " << converted.problems[0].message;
    ASSERT_EQ(converted.bytes.size(), 1u) << "byte " << b;
    // Byte 0 shows blank, as a space does: its glyph packs to the space.
    const auto expected = static_cast<std::uint8_t>(b == 0 ? 0x20 : b);
    EXPECT_EQ(static_cast<std::uint8_t>(converted.bytes[0]), expected) << "byte " << b;
    // This matters for byte 0, where the expected byte is 0x20: it proves that the space shows the
    // same glyph as the byte it replaces. For the other bytes it looks up the same entry again.
    EXPECT_EQ(platform::pc::Cp437Utf8(expected), glyph) << "byte " << b << " shows another glyph";
  }
}

TEST(PackMagazine, AllShowableGlyphsRoundTripThroughASection) {
  // Sixteen glyphs a line, every showable byte once; read back from the
  // packed file, each line holds exactly its bytes and then the padding.
  std::string source;
  std::vector<std::string> expected_lines;
  for (int row = 0; row < 16; ++row) {
    std::string expected;
    // Most rows give 16 glyphs, but row 0 gives 12 (without 0x07, 0x08, 0x0A and 0x0D) and row 1
    // gives 15 (without 0x1A). Row 4 starts with "@A", which must stay text and not be taken for a
    // colour code.
    for (int b = row * 16; b < row * 16 + 16; ++b) {
      // Skipped for source and expectation together, so both stay in step; one such glyph in the
      // source would refuse the whole pack.
      if (kUnshownBytes.count(b) != 0) continue;
      source += platform::pc::Cp437Utf8(static_cast<std::uint8_t>(b));
      expected += static_cast<char>(b == 0 ? 0x20 : b);
    }
    source += "\n";
    expected_lines.push_back(expected);
  }
  const PackResult result = PackMagazine({{"Cover.txt", source}});
  ASSERT_TRUE(result.problems.empty()) << FormatProblem(result.problems.front());
  std::string expected = "=Cover=\r\n";
  // Here the byte count is also the column count, as each glyph packs to one byte and the rows
  // hold no colour codes. Row 0 therefore gets 67 spaces and a full row 63.
  for (const std::string& line : expected_lines) expected += Padded(line, line.size()) + "\r\n";
  expected += "=End=\r\n";
  EXPECT_EQ(result.magazine, expected);
}

// Used by two tests. The second one packs from a folder and puts "issue/" before the expected text
// itself, so its cases are written without it.
struct RefusedCase {
  const char* name;
  std::string source;
  std::string expected;  // the formatted problem
};

// Each source is packed alone as Cover.txt and must give exactly one problem, so a case also fails
// if a single fault is reported twice or sets off a second report.
TEST(PackMagazine, RefusesWithFileLineAndColumn) {
  // Columns count characters of the source from 1, not bytes and not screen columns. Two
  // three-byte glyphs before U+0142 put it at column 3; with "@X0E" in front, the 80th visible
  // character is at 4 + 80 = 84. A problem of a whole line has no column. For the 255-byte limit,
  // 60 codes and "tail" are 244 bytes and show 4, so 75 spaces of padding make 319. With 64 codes
  // the line is 260 bytes before padding, so the message no longer blames the padding.
  const std::vector<RefusedCase> cases = {
      {"no glyph", "fine\nab\u0142", "Cover.txt:2:3: character U+0142 '\u0142' has no CP437 glyph"},
      {"columns count characters", "\u2550\u2550\u0142",
       "Cover.txt:1:3: character U+0142 '\u0142' has no CP437 glyph"},
      {"invalid lead byte", "a\xC3(",
       "Cover.txt:1:2: the file is not UTF-8 (byte 0xC3, '\u00C3' in Latin-1)"
       ": save it as UTF-8 in your editor, or convert it with iconv -f LATIN1 -t UTF-8"},
      {"overlong form", "\xC0\xAF",
       "Cover.txt:1:1: the file is not UTF-8 (byte 0xC0, '\u00C0' in Latin-1)"
       ": save it as UTF-8 in your editor, or convert it with iconv -f LATIN1 -t UTF-8"},
      {"surrogate", "x\xED\xA0\x80",
       "Cover.txt:1:2: the file is not UTF-8 (byte 0xED, '\u00ED' in Latin-1)"
       ": save it as UTF-8 in your editor, or convert it with iconv -f LATIN1 -t UTF-8"},
      {"cut at the end", "ab\xE2\x94",
       "Cover.txt:1:3: the file is not UTF-8 (byte 0xE2, '\u00E2' in Latin-1)"
       ": save it as UTF-8 in your editor, or convert it with iconv -f LATIN1 -t UTF-8"},
      {"stray continuation", "\x80",
       "Cover.txt:1:1: the file is not UTF-8 (byte 0x80)"
       ": save it as UTF-8 in your editor, or convert it with iconv -f LATIN1 -t UTF-8"},
      {"tab", "a\tb", "Cover.txt:1:2: control character U+0009 is not text; write spaces or its glyph"},
      {"lone CR", "a\rb\n", "Cover.txt:1:2: control character U+000D is not text; write spaces or its glyph"},
      {"glyph of CR", "x\u266A",
       "Cover.txt:1:2: character U+266A '\u266A' is byte 0x0D, which the reader takes as a line end, not as "
       "a glyph"},
      {"glyph of Ctrl-Z", "\u2192",
       "Cover.txt:1:1: character U+2192 '\u2192' is byte 0x1A, which the reader takes as the end of the "
       "text, not as a "
       "glyph; write \"->\" instead"},
      {"glyph of beep", "\u2022",
       "Cover.txt:1:1: character U+2022 '\u2022' is byte 0x07, which the reader's console sounds as a beep, "
       "not as a "
       "glyph; write \"\u2219\" instead"},
      {"80 visible characters", std::string(80, 'x'),
       "Cover.txt:1:80: line shows 80 characters; 79 fit without wrapping: break it into two lines here, or "
       "shorten it"},
      {"codes do not hide width", "@X0E" + std::string(80, 'x'),
       "Cover.txt:1:84: line shows 80 characters; 79 fit without wrapping: break it into two lines here, or "
       "shorten it"},
      {"code cut off", "abc@X1", "Cover.txt:1:4: colour code \"@X1\" is cut off by the line's end"},
      {"bad background", "@XG1",
       "Cover.txt:1:3: colour code \"@XG1\": background character 'G' selects nothing (use 0-7, or 8-F to "
       "keep the background in effect)"},
      {"bad foreground", "ok @X1e",
       "Cover.txt:1:7: colour code \"@X1e\": foreground character 'e' selects nothing (use 0-9 or A-F: 'E')"},
      {"end line as content",
       "=End=", "Cover.txt:1:1: a line \"=End=\" cannot be content: it closes a section"},
      {"over 255 once packed", Repeat("@X07", 60) + "tail",
       "Cover.txt:1: line is 319 bytes once packed; the reader keeps only 255: break it into two lines, or "
       "use "
       "fewer colour codes (75 of the bytes are the packer's padding to 79 columns)"},
      {"over 255 as typed", Repeat("@X07", 64) + "tail",
       "Cover.txt:1: line is 335 bytes once packed; the reader keeps only 255: break it into two lines"},
  };
  for (const RefusedCase& c : cases) {
    const PackResult result = PackMagazine({{"Cover.txt", c.source}});
    // The assertion guards front(), which is undefined on an empty vector. It also ends the test
    // at the first case with a wrong count, so later cases are not run then.
    ASSERT_EQ(result.problems.size(), 1u) << c.name;
    EXPECT_EQ(FormatProblem(result.problems.front()), c.expected) << c.name;
    EXPECT_TRUE(result.magazine.empty()) << c.name << ": a refused pack has no output";
  }
}

// Packing must go on after a problem, to the next line and the next file. The reports come in the
// order of the sources and, within one, of its lines. U+00FF on the first line has a CP437 glyph,
// so only the tab before it is reported.
TEST(PackMagazine, ReportsEveryProblemOfEveryLineInEveryFile) {
  // A file that is no UTF-8 at all is told once, at its first such byte, not at every one.
  const PackResult result = PackMagazine({{"Cover.txt", "\t\u00FF\nfine\n\u0142\n"},
                                          {"Menu.txt", "ok\n\u20AC"},
                                          {"Welcome.txt", "caf\xE9\n\xE9\xE9"}});
  std::vector<std::string> problems;
  for (const PackProblem& problem : result.problems) problems.push_back(FormatProblem(problem));
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "Cover.txt:1:1: control character U+0009 is not text; write spaces or its glyph",
                "Cover.txt:3:1: character U+0142 '\u0142' has no CP437 glyph",
                "Menu.txt:2:1: character U+20AC '\u20AC' has no CP437 glyph; write \"EUR\" instead",
                "Welcome.txt:1:4: the file is not UTF-8 (byte 0xE9, '\u00E9' in Latin-1): save it as "
                "UTF-8 in your editor, or convert it with iconv -f LATIN1 -t UTF-8",
            }));
}

// These problems concern a file as a whole, so they carry a path but no line. Two files in
// different folders collide because the folder is not part of the key; only the later one is
// reported. An empty source does not excuse a bad key.
TEST(PackMagazine, RefusesKeysThatCannotBeSections) {
  const PackResult result =
      PackMagazine({{"a/Cover.txt", "x"}, {"b/Cover.txt", "y"}, {"End.txt", ""}, {"a b.txt", ""}});
  std::vector<std::string> problems;
  for (const PackProblem& problem : result.problems) problems.push_back(FormatProblem(problem));
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "b/Cover.txt: section \"=Cover=\" is given twice",
                          "End.txt: \"=End=\" closes every section and cannot be a key: give the file "
                          "another name",
                          "a b.txt: \"=a b=\" cannot be a section key (a key holds no spaces, no \"=\" and "
                          "only ASCII): name the file a-b.txt",
                      }));
}

// The folder is cut off before the extension is looked for, so the dot in "a.b/Menu" does not
// shorten the name. Only the last extension goes: "Menu.old.txt" keeps ".old".
TEST(SectionKeyFor, IsTheFileNameWithoutFolderAndExtension) {
  EXPECT_EQ(SectionKeyFor("magazine/sections/Crew-News.txt"), "=Crew-News=");
  EXPECT_EQ(SectionKeyFor("Letters1.txt"), "=Letters1=");
  EXPECT_EQ(SectionKeyFor("a.b/Menu"), "=Menu=");
  EXPECT_EQ(SectionKeyFor("Menu.old.txt"), "=Menu.old=");
}

// The sources are packed together in the order listed, and expected is the entire file, key lines
// and "=End=" lines included.
struct OutputCase {
  const char* name;
  std::vector<SectionSource> sources;
  std::string expected;
};

TEST(PackMagazine, WritesSectionsWithCrLfAndPadsAllButTheMenuScreen) {
  // A line end closes a line and does not open another: "hi\n\n" is "hi" and one empty line, which
  // becomes 79 spaces. Where a background colour is still in effect at the end of a short line,
  // "@X07" goes in before the padding; a line of 79 columns gets neither. In "@X1Fa@" the added
  // space counts as shown, so 3 columns are visible and 76 spaces follow. About.txt is the
  // exception to the given order: it moves to the front, loses its notes, blank lines and outer
  // spaces, and is not padded.
  const std::vector<OutputCase> cases = {
      {"menu screen as written", {{"Menu.txt", "a\n\nb  \n"}}, "=Menu=\r\na\r\n\r\nb  \r\n=End=\r\n"},
      {"LF and CR LF read alike", {{"Menu.txt", "a\r\nb\r\n"}}, "=Menu=\r\na\r\nb\r\n=End=\r\n"},
      {"last line without line end", {{"Menu.txt", "a\nb"}}, "=Menu=\r\na\r\nb\r\n=End=\r\n"},
      {"empty source, empty section", {{"Guest.txt", ""}}, "=Guest=\r\n=End=\r\n"},
      {"byte order mark dropped", {{"Menu.txt", "\xEF\xBB\xBFhi\n"}}, "=Menu=\r\nhi\r\n=End=\r\n"},
      {"padded to 79 visible",
       {{"Cover.txt", "hi\n\n"}},
       "=Cover=\r\n" + Padded("hi", 2) + "\r\n" + Padded("", 0) + "\r\n=End=\r\n"},
      {"codes are not width",
       {{"Sound.txt", "@X0Ehi"}},
       "=Sound=\r\n" + Padded("@X0Ehi", 2) + "\r\n=End=\r\n"},
      {"padding stays black",
       {{"Sound.txt", "@X1Fbar"}},
       "=Sound=\r\n" + Padded("@X1Fbar@X07", 3) + "\r\n=End=\r\n"},
      {"a background set back needs no reset",
       {{"Sound.txt", "@X1Fa@X0Eb"}},
       "=Sound=\r\n" + Padded("@X1Fa@X0Eb", 2) + "\r\n=End=\r\n"},
      {"a full line is not padded",
       {{"Sound.txt", "@X1F" + std::string(79, '#')}},
       "=Sound=\r\n@X1F" + std::string(79, '#') + "\r\n=End=\r\n"},
      {"\"@@\" shows two", {{"Sound.txt", "@@"}}, "=Sound=\r\n" + Padded("@@", 2) + "\r\n=End=\r\n"},
      {"a last \"@\" shows", {{"Sound.txt", "a@"}}, "=Sound=\r\n" + Padded("a@", 2) + "\r\n=End=\r\n"},
      {"a last \"@\" on colour pairs with a space, not with the reset's \"@\"",
       {{"Sound.txt", "@X1Fa@"}},
       "=Sound=\r\n" + Padded("@X1Fa@ @X07", 3) + "\r\n=End=\r\n"},
      {"order kept", {{"Menu.txt", "m"}, {"Cover.txt", ""}}, "=Menu=\r\nm\r\n=End=\r\n=Cover=\r\n=End=\r\n"},
      // A shelf looks for it in the file's first bytes; the author's notes and blanks stay behind.
      {"the issue's About first, unpadded, in CP437",
       {{"Cover.txt", ""}, {"About.txt", "# for the shelf\n\n  Title: Caf\u00e9 Nights  \nDate: 2026-11\n"}},
       "=About=\r\nTitle: Caf\x82 Nights\r\nDate: 2026-11\r\n=End=\r\n=Cover=\r\n=End=\r\n"},
  };
  for (const OutputCase& c : cases) {
    const PackResult result = PackMagazine(c.sources);
    // Checked before the bytes because a refused pack has an empty magazine, and the comparison
    // alone would not tell why.
    ASSERT_TRUE(result.problems.empty()) << c.name << ": " << FormatProblem(result.problems.front());
    EXPECT_EQ(result.magazine, c.expected) << c.name;
  }
}

TEST(PackMagazine, RefusesAnAboutByTheShelfsRulesAtTheAuthorsLine) {
  const std::vector<RefusedCase> cases = {
      {"a bad date", "# notes\nTitle: T\n\nDate: 2026-13\n",
       "About.txt:4:1: Date: \"2026-13\": there is no month 13"},
      {"no glyph", "Title: \u0142", "About.txt:1:8: character U+0142 '\u0142' has no CP437 glyph"},
      {"no field", "Night Shift",
       "About.txt:1:1: \"Night Shift\" is no field: write Title:, Number:, Date: or Summary: and its value"},
  };
  for (const RefusedCase& c : cases) {
    const PackResult result = PackMagazine({{"issue/About.txt", c.source}});
    ASSERT_EQ(result.problems.size(), 1u) << c.name;
    EXPECT_EQ(FormatProblem(result.problems.front()), "issue/" + c.expected) << c.name;
    EXPECT_TRUE(result.magazine.empty()) << c.name;
  }
  // The reader never shows it: no entry of the menu may open it.
  const PackResult opened =
      PackMagazine({{"Contents.txt", "Us | =About=\nQUIT\n"}, {"About.txt", "Title: T\n"}});
  // Both files are fine taken alone; the problem lies in the menu entry that points at the other
  // section. It is placed at the target, not at the start of the entry: in "Us | =About=" the
  // first "=" is column 6.
  ASSERT_EQ(opened.problems.size(), 1u);
  EXPECT_EQ(FormatProblem(opened.problems.front()),
            "Contents.txt:1:6: =About= is what the issue says of itself for a shelf, never shown: no entry "
            "opens it");
}

// Packs the same sources twice to show that the result depends on nothing but them. The fixed
// pieces then keep two equal but wrong results from passing.
TEST(PackMagazine, OutputIsStable) {
  const std::vector<SectionSource> sources = {
      {"Cover.txt", "@X0E\u2554\u2550\u2557 title\n\u2591\u2592\u2593\n"},
      {"Menu.txt", "@X02\u2588\u2580\u2584\n"}};
  const PackResult first = PackMagazine(sources);
  const PackResult second = PackMagazine(sources);
  ASSERT_TRUE(first.problems.empty());
  EXPECT_EQ(first.magazine, second.magazine);
  // The key line "=Cover=\r\n" is 9 bytes and "@X0E" is 4, so the first converted glyph is at
  // offset 13. The three box glyphs take three bytes each in the source and one each here.
  EXPECT_EQ(first.magazine.substr(0, 13), "=Cover=\r\n@X0E");
  EXPECT_EQ(first.magazine.substr(13, 3), "\xC9\xCD\xBB");
}

}  // namespace
}  // namespace tools::pack

namespace tools::pack {
namespace {

// Files an include may name, as a reader that finds only these.
SourceReader FilesOf(std::map<std::string, std::string> files) {
  // The map is captured by copy, so the reader stays valid after FilesOf returns and its parameter
  // is gone.
  return [files](const std::string& path, std::string& bytes, std::string& error) {
    // Paths are matched exactly, with no tidying, so the packer must ask for the folder of the
    // including source joined to the name, as in "issue/boat.ans".
    const auto found = files.find(path);
    if (found == files.end()) {
      // The packer puts this text at the end of its own message, so the refusals below depend on
      // the wording.
      error = "No such file or directory";
      return false;
    }
    bytes = found->second;
    return true;
  };
}

// Covers an include that works, those that are refused, one with no reader given, and lines that
// only resemble an include.
TEST(PackMagazine, AnIncludeLineStandsForTheFilesLines) {
  const SourceReader read = FilesOf({
      {"issue/boat.ans", "\x1b[1;33mBOAT\x1a" + std::string("junk")},
      {"issue/passage.txt", "kept\napart\n"},
      {"issue/bad.txt", "fine\ntab\there\n"},
      {"issue/nested.txt", "@include \"passage.txt\"\n"},
  });
  const PackResult packed = PackMagazine(
      {{"issue/Gallery.txt", "before\n@include \"boat.ans\"\n@include \"passage.txt\"\nafter"}}, read);
  ASSERT_TRUE(packed.problems.empty()) << FormatProblem(packed.problems[0]);
  // The ANSI colour sequence arrives as "@X0E", and what follows the 0x1A byte in boat.ans is
  // dropped. The code leaves the background black, so no "@X07" comes before the 75 spaces. The
  // final line end of passage.txt adds no blank line before "after".
  EXPECT_EQ(packed.magazine, "=Gallery=\r\n" + Padded("before", 6) + "\r\n" + Padded("@X0EBOAT", 4) + "\r\n" +
                                 Padded("kept", 4) + "\r\n" + Padded("apart", 5) + "\r\n" +
                                 Padded("after", 5) + "\r\n=End=\r\n");

  struct Refusal {
    std::string source;
    std::string report;
  };
  // A fault inside an included file is reported at that file's own path and line; a failure to
  // include is reported at the include line in Gallery.txt. Names with a folder, and "..", are
  // refused for their form, which shows in the message: it is not the reader's "No such file or
  // directory". Control characters in a name are written out as \e and \a, so printing the report
  // does not send them to a terminal.
  const std::vector<Refusal> refusals = {
      {"@include \"bad.txt\"",
       "issue/bad.txt:2:4: control character U+0009 is not text; write spaces or its glyph"},
      {"@include \"gone.txt\"",
       "issue/Gallery.txt:1:1: cannot include \"issue/gone.txt\": No such file or directory"},
      {"@include \"nested.txt\"",
       "issue/nested.txt:1:1: an included file cannot include another; include "
       "\"passage.txt\" from the section"},
      // Only a file beside the source: never one elsewhere on the system.
      {"@include \"/etc/passwd\"",
       "issue/Gallery.txt:1:1: cannot include \"/etc/passwd\": an included file is named without a folder: "
       "it "
       "stands beside the file that includes it"},
      {"@include \"../../../../etc/passwd\"",
       "issue/Gallery.txt:1:1: cannot include \"../../../../etc/passwd\": an included file is named without "
       "a "
       "folder: it stands beside the file that includes it"},
      {"@include \"art/boat.ans\"",
       "issue/Gallery.txt:1:1: cannot include \"art/boat.ans\": an included file is named without a folder: "
       "it "
       "stands beside the file that includes it"},
      {"@include \"..\"",
       "issue/Gallery.txt:1:1: cannot include \"..\": an included file is named without a folder: it stands "
       "beside the file that includes it"},
      {"@include \"\"", "issue/Gallery.txt:1:1: cannot include \"\": the name is empty"},
      {"@include \"\x1b]2;x\a.txt\"",
       "issue/Gallery.txt:1:1: cannot include \"issue/\\e]2;x\\a.txt\": No such file or directory"},
      // What looks like an include but is not one is no silent line of text.
      {"@include 'boat.ans'",
       "issue/Gallery.txt:1:1: \"@include 'boat.ans'\" is no include: write @include \"NAME\" exactly so, "
       "the "
       "name in double quotes (to show such a line as text, begin it with a colour code)"},
      {"@INCLUDE \"boat.ans\"",
       "issue/Gallery.txt:1:1: \"@INCLUDE \"boat.ans\"\" is no include: write @include \"NAME\" exactly so, "
       "the "
       "name in double quotes (to show such a line as text, begin it with a colour code)"},
      {"@include \"boat.ans\" ",
       "issue/Gallery.txt:1:1: \"@include \"boat.ans\" \" is no include: write @include \"NAME\" exactly so, "
       "the name in double quotes (to show such a line as text, begin it with a colour code)"},
      {"@include boat.ans",
       "issue/Gallery.txt:1:1: \"@include boat.ans\" is no include: write @include \"NAME\" exactly so, the "
       "name in double quotes (to show such a line as text, begin it with a colour code)"},
  };
  for (const Refusal& r : refusals) {
    const PackResult refused = PackMagazine({{"issue/Gallery.txt", r.source}}, read);
    // One problem exactly: a fault in an included file must not be reported a second time at the
    // line that includes it.
    ASSERT_EQ(refused.problems.size(), 1u) << r.source;
    EXPECT_EQ(FormatProblem(refused.problems[0]), r.report);
    EXPECT_TRUE(refused.magazine.empty());
  }
  // Without a reader as second argument even a well-formed include is a problem, not a line of
  // text and not an empty insertion.
  const PackResult unread = PackMagazine({{"Gallery.txt", "@include \"x.txt\""}});
  ASSERT_EQ(unread.problems.size(), 1u);
  EXPECT_NE(unread.problems[0].message.find("no files to read here"), std::string::npos);
  // The other side of the near misses above: a colour code in front, a longer word and a shorter
  // one all stay text. No reader is passed, so taking one of them for an include would produce a
  // problem and fail the check.
  for (const char* text : {"@X07@include \"boat.ans\"", "@included, and more", "@inc"}) {
    const PackResult shown = PackMagazine({{"Gallery.txt", text}});
    EXPECT_TRUE(shown.problems.empty()) << text << ": not an include, text as ever";
  }
}

}  // namespace
}  // namespace tools::pack
