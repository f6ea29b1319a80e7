// The mistakes authors make and what the packer and the checker tell them:
// every problem of a line at once, what to write instead, "did you mean",
// what packs but will not show as meant, and the menu's own contents.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/check/magazine_check.h"
#include "tools/pack/magazine_pack.h"

namespace tools::pack {
namespace {

// Turns problems or warnings into the text a user would read, in the order the packer gave them.
// The tests compare these lists whole, so a change of wording, position or order in a message
// shows up as a failure here.
std::vector<std::string> Formatted(const std::vector<PackProblem>& problems) {
  std::vector<std::string> texts;
  for (const PackProblem& problem : problems) texts.push_back(FormatProblem(problem));
  return texts;
}

// What is told at the author's own files; a pack of one or two sources is
// told besides that the issue misses its other sections.
std::vector<std::string> AtSources(const std::vector<PackProblem>& problems) {
  // A problem whose path is empty belongs to the pack as a whole, such as a section that no source
  // supplies. Dropping those lets a case with one source list what is told about that source and
  // nothing else.
  std::vector<std::string> texts;
  for (const PackProblem& problem : problems)
    if (!problem.path.empty()) texts.push_back(FormatProblem(problem));
  return texts;
}

// One pack and what it must tell. The problems are compared complete, but the warnings only after
// AtSources has dropped those without a path. A case that lists a problem is also expected to
// yield no magazine, while one with warnings alone still packs.
struct PackMistake {
  const char* name;
  std::vector<SectionSource> sources;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
};

// One row of a menu screen, with a blank in column 1. A full screen takes 24 rows, so a case that
// must not be told about the screen's height adds 23 more line ends, as the article case further
// down does.
const std::string kMenuScreen = "@X07 menu\n";

// Positions read file:line:character, counted from 1 in characters, not bytes, and colour codes
// count too. In "@X07plain @x0Eyellow" the code takes 1 to 4, the word 5 to 9 and the blank 10, so
// the bad code stands at 11. In the width case a dash of three UTF-8 bytes counts as one: 13
// characters and then 70 times 'x' make 83, and the advice points at 80, the first one past the 79
// that fit.
TEST(AuthorMessages, ThePackerSaysEverythingWrongWithALineAndHowToMendIt) {
  const std::vector<PackMistake> cases = {
      {"dash, quotes and width on one line",
       {{"Opener.txt", "a \u2014 \u201Cquoted\u201D " + std::string(70, 'x')}},
       {"Opener.txt:1:3: character U+2014 '\u2014' has no CP437 glyph; write \"-\" instead",
        "Opener.txt:1:5: character U+201C '\u201C' has no CP437 glyph; write '\"' instead",
        "Opener.txt:1:12: character U+201D '\u201D' has no CP437 glyph; write '\"' instead",
        "Opener.txt:1:80: line shows 83 characters; 79 fit without wrapping: break it into two lines here, "
        "or "
        "shorten it"},
       {}},
      {"ellipsis, apostrophe and en dash",
       {{"Opener.txt", "wait\u2026 it\u2019s 1\u20132"}},
       {"Opener.txt:1:5: character U+2026 '\u2026' has no CP437 glyph; write \"...\" instead",
        "Opener.txt:1:9: character U+2019 '\u2019' has no CP437 glyph; write \"'\" instead",
        "Opener.txt:1:13: character U+2013 '\u2013' has no CP437 glyph; write \"-\" instead"},
       {}},
      {"a small x after @",
       {{"Opener.txt", "@X07plain @x0Eyellow"}},
       {},
       {"Opener.txt:1:11: \"@x0E\" shows as text: only a capital X makes a colour code (\"@X0E\")"}},
      {"text in its own background",
       {{"Opener.txt", "@X07seen @X44hidden"}},
       {},
       {"Opener.txt:1:14: text from here is invisible: its foreground is its background, colour 4"}},
      {"a block in its own colour is a fill, not hidden text",
       {{"Opener.txt", "@X44\u2588\u2593 @X07ok"}},
       {},
       {}},
      {"black on black",
       {{"Opener.txt", "@X00secret"}},
       {},
       {"Opener.txt:1:5: text from here is invisible: its foreground is its background, colour 0"}},
      {"a background of 8 to F keeps the one in effect, here black under black",
       {{"Opener.txt", "@X07a @XE0b"}},
       {},
       {"Opener.txt:1:11: text from here is invisible: its foreground is its background, colour 0"}},
      {"the marker line written in its own source",
       {{"Opener.txt", "=Opener=\n@X07text"}},
       {},
       {"Opener.txt:1:1: the marker line \"=Opener=\" is the packer's to write; this one is dropped"}},
      {"the menu screen written under the rolling menu, and one line short",
       {{"Menu.txt",
         [] {
           // Makes two mistakes at once. Row 1 and the rows 2 to 23 give 23 lines where 24 are
           // needed, and row 14 has 59 blanks and then an 'x', which puts it in column 60, inside
           // columns 54 to 71 of rows 13 to 19.
           std::string menu = "@X07 MENU\n";
           for (int row = 2; row <= 23; ++row) menu += row == 14 ? std::string(59, ' ') + "x\n" : "\n";
           return menu;
         }()}},
       {},
       {"Menu.txt: the menu screen has 23 lines; it takes exactly 24, rows 1 to 24",
        "Menu.txt:14: the menu screen shows 'x' in column 60 of row 14, under the rolling menu (columns 54 "
        "to 71 "
        "of rows 13 to 19)"}},
      {"a misspelt file name for a section of the built-in menu",
       {{"Galery.txt", "@X07pictures"}},
       {},
       {"Galery.txt: section \"=Galery=\" is never shown: probably a misspelling of \"=Gallery=\", which the "
        "reader looks for"}},
      {"a contents entry for a misspelt section",
       {{"Menu.txt", kMenuScreen},
        {"Gallery.txt", "@X07art"},
        {"Contents.txt", "Gallery | =Galery=\nQUIT\n"}},
       {"Contents.txt:1:11: no section =Galery= is packed for this entry; did you mean =Gallery=?"},
       {}},
      {"a contents title too long, a bare name and a twice-opened section",
       {{"Gallery.txt", "@X07art"},
        {"Contents.txt",
         "Gallery | Gallery\nThe Gallery of Pictures | =Gallery=\nAgain | =Gallery=\nQUIT\n"}},
       {"Contents.txt:2:1: the title \"The Gallery of Pictures\" is 23 characters; the menu shows 18",
        "Contents.txt:3:9: entry 3 opens =Gallery=, as entry 1 does: give each section one entry"},
       {}},
      {"a contents without QUIT",
       {{"Gallery.txt", "@X07art"}, {"Contents.txt", "# the menu\nGallery | =Gallery=\n"}},
       {"Contents.txt: the menu has no QUIT entry: add a line QUIT (or Title | QUIT)"},
       {}},
      {"a contents line without its bar",
       {{"Gallery.txt", "@X07art"}, {"Contents.txt", "Gallery =Gallery=\nQUIT\n"}},
       {"Contents.txt:1:1: no \"|\": write an entry as Title | =Key=, or QUIT"},
       {}},
  };
  // The checks in this loop are EXPECTs, so one failing case does not hide the ones behind it, and
  // c.name tells which it was.
  for (const PackMistake& c : cases) {
    // Packed without options and without a reader for included files. In this mode a missing cover
    // or menu screen does not refuse the pack, which is why sources of a single section can be
    // tried here.
    const PackResult result = PackMagazine(c.sources);
    EXPECT_EQ(Formatted(result.problems), c.problems) << c.name;
    EXPECT_EQ(AtSources(result.warnings), c.warnings) << c.name;
    // Problems refuse the pack and warnings do not: the magazine must be empty exactly when the
    // case expects a problem.
    EXPECT_EQ(result.magazine.empty(), !c.problems.empty()) << c.name;
  }
}

// Each of these once packed without a word into something that shows wrong.
struct SilentCase {
  const char* name;
  std::vector<SectionSource> sources;
  // Keyed by the name as written in the @include line; a name that is not in the map fails to
  // read.
  std::map<std::string, std::string> included;  // files beside the sources
  std::vector<std::string> told;                // parts of the problems and warnings, in order
  // Cases that leave this out expect a magazine in spite of what is told. Set it to false where
  // the mistake must refuse the pack.
  bool packs = true;
};

// Packs sources together with pictures held in memory and checks that something is told about each
// mistake, whether or not it refuses the pack. In the case of undrawn escapes one picture gives
// six messages, and their positions count the drawn characters: "ESC[2S" follows the 'A', so it is
// told at 1:2, not at its byte offset.
TEST(AuthorMessages, NoPackIsSilentlyWrong) {
  const std::vector<SilentCase> cases = {
      {"a code in small letters only",
       {{"Opener.txt", "@X07plain @x0eyellow"}},
       {},
       {"Opener.txt:1:11: \"@x0e\" shows as text: only a capital X makes a colour code (\"@X0E\")"}},
      {"an include in single quotes",
       {{"Gallery.txt", "@X07a boat\n@include 'boat.ans'"}},
       {{"boat.ans", "\x1b[33mB"}},
       {"Gallery.txt:2:1: \"@include 'boat.ans'\" is no include: write @include \"NAME\" exactly so"},
       false},
      {"escapes a picture does not draw",
       {{"Gallery.txt", "@X07a boat\n@include \"boat.ans\""}},
       {{"boat.ans", "\x1b[?25l\x1bxA\x1b[2SB\x1b[38;5;208mC\x1b[4mD\x1b[?25h"}},
       {"boat.ans:1:1: \"ESC[?25l\" is a terminal's mode, not drawn; left out",
        "boat.ans:1:1: \"ESC x\" is a terminal's command, not drawn; left out",
        "boat.ans:1:2: \"ESC[2S\" is a terminal's command, not drawn; left out",
        "boat.ans:1:3: \"ESC[38;5;208m\" is a colour of 256 or of 24 bits",
        "boat.ans:1:4: \"ESC[4m\" is a rendition the magazine cannot show; left out",
        "boat.ans:1:5: \"ESC[?25h\" is a terminal's mode, not drawn; left out"}},
      {"no menu screen among the sources",
       {{"Contents.txt", "Ash | =Ash=\nQUIT"}, {"Cover.txt", "@X07cover"}, {"Ash.txt", "@X07ash"}},
       {},
       {"trimel-pack: no section \"=Menu=\" for the menu screen (a source named Menu.txt makes it)"}},
      {"an article whose first line has no colour code",
       {{"Contents.txt", "Ash | =Ash=\nQUIT"},
        {"Cover.txt", "@X07cover"},
        {"Menu.txt", kMenuScreen + std::string(23, '\n')},
        {"Ash.txt", "Ash @X0Ein yellow"}},
       {},
       {"Ash.txt:1: the first line of \"=Ash=\" shows text before any colour code; the pager draws it black "
        "on "
        "black at first"}},
  };
  for (const SilentCase& c : cases) {
    // Stands in for the file system. The packer gets true with the contents in bytes, or false
    // with the reason in error. It holds the case by reference, which is fine as long as it is
    // called during this turn of the loop.
    const auto read = [&c](const std::string& path, std::string& bytes, std::string& error) {
      const auto found = c.included.find(path);
      if (found == c.included.end()) {
        error = "No such file or directory";
        return false;
      }
      bytes = found->second;
      return true;
    };
    const PackResult result = PackMagazine(c.sources, read);
    // A source or two alone miss the rest of the issue; that is told in one line, not looked at here.
    std::vector<std::string> told = Formatted(result.problems);
    // Problems come first and warnings behind them, the order the cases list them in. The filter
    // goes by the exact start of the message: "trimel-pack: no section \"=Menu=\"" begins
    // otherwise and is kept, and the case without a menu screen depends on that. Rewording either
    // message can change what is counted here.
    for (const std::string& warning : Formatted(result.warnings))
      if (warning.rfind("trimel-pack: the issue has no section", 0) != 0) told.push_back(warning);
    // Everything that was told, one message to a line, shown when a check fails.
    std::string all;
    for (const std::string& text : told) all += "\n  " + text;
    // The loop below uses one index for both lists, so their lengths must agree first. Being an
    // ASSERT, it ends the whole test at the first case that tells too much or too little.
    ASSERT_EQ(told.size(), c.told.size()) << c.name << ":" << all;
    // rfind with position 0 can match at the start alone, so this asks whether the message begins
    // with the expected text. A case may therefore leave off the end of a long message, but not
    // its file and position.
    for (std::size_t i = 0; i < told.size(); ++i)
      EXPECT_EQ(told[i].rfind(c.told[i], 0), 0u) << c.name << ":" << all;
    EXPECT_EQ(result.magazine.empty(), !c.packs) << c.name;
  }
}

// An issue that packs clean, as the program packs it (the cover and the
// menu screen required), with the files of a case put in or taken out.
std::vector<SectionSource> TidesIssue(const std::map<std::string, std::string>& changed) {
  // The map sorts by name, so the sources reach the packer in the same order on each run. The menu
  // text is one row and 23 empty ones, 24 in all, and its leading blank keeps column 1 of row 1
  // empty, since a visible character there would draw a warning of its own.
  std::map<std::string, std::string> files = {
      {"Contents.txt", "Tides | =Tides=\nQUIT\n"},
      {"Cover.txt", "@X07cover\n"},
      {"Menu.txt", " @X07menu\n" + std::string(23, '\n')},
      {"Tides.txt", "@X07tides\n"},
  };
  for (const auto& [name, text] : changed) {
    // "-" stands for removal, so a source whose whole text is a single "-" cannot be set up this
    // way. Taking out a name that is not there does nothing; a new name adds a source beside the
    // four.
    if (text == "-")
      files.erase(name);
    else
      files[name] = text;
  }
  std::vector<SectionSource> sources;
  for (const auto& [name, text] : files) sources.push_back({name, text});
  return sources;
}

// The mistakes an author made on purpose in a whole issue: each is told in
// one line, refused where the reader would show something other than meant.
struct CaughtMistake {
  const char* name;
  std::map<std::string, std::string> changed;   // sources put in ("-": taken out)
  std::map<std::string, std::string> included;  // files beside the sources
  // Independent of told: a case may pack with a warning, pack with nothing told, or be refused
  // with its one line.
  bool packs;
  std::string told;  // the one line told ("" for none)
};

// Starts from an issue that packs without a word and changes one thing, so whatever is told comes
// from that change. The cases with an empty told matter as much as the others: they hold the
// packer to silence where an author did something unusual but allowed, such as a menu entry that
// opens the cover.
TEST(AuthorMessages, EveryMistakeIsCaughtInOneLine) {
  // The include starts its line, as it must. Cases about the picture itself share this text and
  // differ only in the bytes of lamp.ans.
  const std::string lamp = "@X07a lamp\n@include \"lamp.ans\"\n";
  const std::vector<CaughtMistake> cases = {
      {"an indented include",
       {{"Tides.txt", "@X07a lamp\n  @include \"lamp.ans\""}},
       {{"lamp.ans", "\x1b[33mL"}},
       false,
       "Tides.txt:2:1: an include starts its line: take away the 2 spaces in front of @include"},
      {"a colour code in a menu title",
       {{"Contents.txt", "@X0ETides | =Tides=\nQUIT\n"}},
       {},
       false,
       "Contents.txt:1:1: a menu title shows as typed, colour codes too: take \"@X0E\" out (the menu "
       "colours its titles itself)"},
      {"a colour code inside a quoted title",
       {{"Contents.txt", "\" Ti@X0Edes\" | =Tides=\nQUIT\n"}},
       {},
       false,
       "Contents.txt:1:5: a menu title shows as typed, colour codes too: take \"@X0E\" out (the menu "
       "colours its titles itself)"},
      {"a quote never closed in a menu title",
       {{"Contents.txt", "\"Tides | =Tides=\nQUIT\n"}},
       {},
       false,
       "Contents.txt:1:1: the title's double quote is never closed: write \"Tides\" in two quotes to keep "
       "it as typed, or leave the quote out"},
      {"blink in a picture",
       {{"Tides.txt", lamp}},
       {{"lamp.ans", "\x1b[5;33mL\x1b[25m"}},
       true,
       "lamp.ans:1:1: \"ESC[5m\" is blink, which the magazine cannot show (with iCE colours set in the "
       "picture's SAUCE record it is a bright background); left out"},
      {"a picture saved as UTF-8 is plainly art",
       {{"Tides.txt", lamp}},
       {{"lamp.ans", "\x1b[1;33m\u2588\u2588\x1b[0m \u2591\r\n"}},
       true,
       "lamp.ans: the picture is UTF-8 text (\"\u2588\" and more), not the CP437 bytes an art editor "
       "saves: read as UTF-8 (name the file so that it ends in .utf8.ans to say so)"},
      {"a picture that reads as UTF-8 without being plainly art",
       {{"Tides.txt", lamp}},
       {{"lamp.ans", "caf\u00E9"}},
       false,
       "lamp.ans: the picture reads as UTF-8 (\"\u00E9\" and more) but holds no box or block character, so "
       "it may be CP437 bytes all the same: name the file so that it ends in .utf8.ans to read it as "
       "UTF-8, or in .cp437.ans to read its bytes as CP437"},
      {"no cover",
       {{"Cover.txt", "-"}},
       {},
       false,
       "trimel-pack: the issue has no section \"=Cover=\" for the cover, and the reader would show black "
       "there: add a source named Cover.txt (or pack with --incomplete for a look at a part)"},
      {"no menu screen",
       {{"Menu.txt", "-"}},
       {},
       false,
       "trimel-pack: the issue has no section \"=Menu=\" for the menu screen, and the reader would show "
       "black there: add a source named Menu.txt (or pack with --incomplete for a look at a part)"},
      {"the menu screen's cell (1,1), under the parked cursor",
       {{"Menu.txt", "@X02\u2584\u2584\n" + std::string(23, '\n')}},
       {},
       true,
       "Menu.txt:1: the menu screen shows '\u2584' in column 1 of row 1, where the reader parks its cursor "
       "under a black block: it always shows black; make it a blank"},
      {"the cover opened from the menu is no missing section",
       {{"Contents.txt", "Tides | =Tides=\nTides | =Cover=\nQUIT\n"}},
       {},
       true,
       ""},
      {"a background of 8 keeps the one in effect, as documented",
       {{"Tides.txt", "@X17tides @X8Cin light red on blue\n"}},
       {},
       true,
       ""},
      {"a small letter selects nothing",
       {{"Tides.txt", "@X0etides\n"}},
       {},
       false,
       "Tides.txt:1:4: colour code \"@X0e\": foreground character 'e' selects nothing (use 0-9 or A-F: "
       "'E')"},
      {"the contents' file in small letters",
       {{"Contents.txt", "-"}, {"contents.txt", "Tides | =Tides=\nQUIT\n"}},
       {},
       false,
       "contents.txt: the reader looks for \"=Contents=\" exactly: name the file Contents.txt"},
      {"Latin-1 text",
       {{"Tides.txt", "@X07caf\xE9 and na\xEFve\nand more \xE9\xE9\n"}},
       {},
       false,
       "Tides.txt:1:8: the file is not UTF-8 (byte 0xE9, '\u00E9' in Latin-1): save it as UTF-8 in your "
       "editor, or convert it with iconv -f LATIN1 -t UTF-8"},
      {"lines ended by a CR alone",
       {{"Tides.txt", "@X07one\r@X07two\r@X07three\r"}},
       {},
       false,
       "Tides.txt: the file's lines end in a CR alone, as old Mac editors save them: save it with LF line "
       "ends (tr '\\r' '\\n' converts it)"},
      {"a space in a file name",
       {{"Crew News.txt", "@X07news\n"}},
       {},
       false,
       "Crew News.txt: \"=Crew News=\" cannot be a section key (a key holds no spaces, no \"=\" and only "
       "ASCII): name the file Crew-News.txt"},
      {"two bad characters in one code",
       {{"Tides.txt", "@X07a @XZZb\n"}},
       {},
       false,
       "Tides.txt:1:9: colour code \"@XZZ\": background character 'Z' and foreground character 'Z' select "
       "nothing (a background is 0-7, or 8-F to keep the background in effect; a foreground 0-9 or A-F)"},
  };
  for (const CaughtMistake& c : cases) {
    const auto read = [&c](const std::string& path, std::string& bytes, std::string& error) {
      const auto found = c.included.find(path);
      if (found == c.included.end()) {
        error = "No such file or directory";
        return false;
      }
      bytes = found->second;
      return true;
    };
    // The true asks for a complete issue: a missing cover or menu screen is then a problem that
    // refuses the pack, where the tests above, without the option, get no more than a warning.
    const PackResult result = PackMagazine(TidesIssue(c.changed), read, PackOptions{true});
    std::vector<std::string> told = Formatted(result.problems);
    // No warning is filtered out here, since the issue is whole and none is expected besides the
    // case's own. A new warning that the plain issue sets off would fail every case.
    for (const std::string& warning : Formatted(result.warnings)) told.push_back(warning);
    // An empty told means an empty list, not a list holding one empty message.
    const std::vector<std::string> wanted =
        c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told};
    EXPECT_EQ(told, wanted) << c.name;
    EXPECT_EQ(!result.magazine.empty(), c.packs) << c.name;
  }
  // Read as UTF-8, the plainly UTF-8 picture is packed as its CP437 bytes.
  const PackResult utf8 = PackMagazine(
      TidesIssue({{"Tides.txt", lamp}}),
      [](const std::string&, std::string& bytes, std::string&) {
        // Two full blocks, each three bytes in UTF-8. Read as CP437 they would come out as six
        // characters. The path is ignored because the issue has one include.
        bytes = "\x1b[1;33m\u2588\u2588\r\n";
        return true;
      },
      PackOptions{true});
  // Bold yellow becomes the code @X0E, and U+2588 is byte 0xDB in CP437, so finding the two bytes
  // right behind the code proves that the text was decoded and then converted, not copied through.
  EXPECT_NE(utf8.magazine.find("@X0E\xDB\xDB"), std::string::npos) << utf8.magazine;
}

// The same kind of picture that draws a warning under the name lamp.ans is read without one when
// its name ends in .utf8.ans, because the name settles the encoding.
TEST(AuthorMessages, APictureNamedAsUtf8IsReadAsUtf8) {
  const PackResult result = PackMagazine({{"Gallery.txt", "@X07a boat\n@include \"boat.utf8.ans\""}},
                                         [](const std::string& path, std::string& bytes, std::string&) {
                                           // The bytes are filled in for any path, but the result
                                           // is true for the expected name alone, so a packer that
                                           // asked for another name would see a failed read.
                                           bytes = "\x1b[1;33m\u2588\u2588\x1b[0m \u2591\r\n";
                                           return path == "boat.utf8.ans";
                                         });
  // The streamed part is evaluated only when the check fails, and then the list has at least one
  // element, so [0] is in range.
  ASSERT_TRUE(result.problems.empty()) << Formatted(result.problems)[0];
  EXPECT_TRUE(AtSources(result.warnings).empty()) << AtSources(result.warnings)[0];
  // The reset in the picture returns to colour 07, but the blank behind it still stands under
  // @X0E: a blank shows no foreground, and the new code comes with the next visible character, the
  // light shade, byte 0xB0.
  EXPECT_NE(result.magazine.find("@X0E\xDB\xDB @X07\xB0"), std::string::npos) << result.magazine;
  // The key drops the folder and the whole ending, .utf8 included; otherwise the section would be
  // called "=Boat.utf8=".
  EXPECT_EQ(SectionKeyFor("art/Boat.utf8.ans"), "=Boat=");
}

TEST(AuthorMessages, ContentsTitlesAreCentredUnlessQuotedAndTheSectionIsWrittenAsTheReaderReadsIt) {
  // A key must end at its closing "=", so the trailing x refuses the second entry. Its column
  // counts the quotes: the quoted title takes 11 characters, then come blank, bar and blank, and
  // the key starts at 15.
  const PackResult result =
      PackMagazine({{"Crew-News.txt", "@X07news"},
                    {"Contents.txt", "Crew News | =Crew-News=\n\"Crew News\" | =Crew-News=x\nQUIT\n"}});
  ASSERT_EQ(Formatted(result.problems),
            (std::vector<std::string>{
                "Contents.txt:2:15: \"=Crew-News=x\" cannot be an entry's section: write =Name= or QUIT"}));
  const PackResult packed = PackMagazine(
      {{"Crew-News.txt", "@X07news"}, {"Contents.txt", "Crew News | =Crew-News=\n\"  Left\" | QUIT\n"}});
  ASSERT_TRUE(packed.problems.empty()) << Formatted(packed.problems)[0];
  // Titles are filled up to 18 characters. "Crew News" has 9, which leaves 9 blanks: 4 in front
  // and, as the half is rounded down, 5 behind. The quoted title keeps its own 2 blanks in front
  // and is filled on the right with 12. QUIT is written as an entry with nothing behind its bar.
  const std::string contents =
      "=Contents=\r\n    Crew News     |=Crew-News=\r\n  Left            |\r\n=End=\r\n";
  EXPECT_NE(packed.magazine.find(contents), std::string::npos) << packed.magazine;
}

// Bytes of a finished magazine, not sources, with the complete list of what the checker says about
// them, in order. An empty list means that the file must check clean.
struct CheckMistake {
  const char* name;
  std::string bytes;
  std::vector<std::string> findings;  // "line: message"
};

// Ends each line with CR LF, the last one too. The checker does not take a lone LF as a line end,
// so joining with "\n" would make one long line of the file.
std::string Dat(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The name "t.dat" is only a label in front of the messages; no file is opened.
std::vector<std::string> CheckedLines(const std::string& bytes) {
  std::vector<std::string> texts;
  for (const check::Finding& finding : check::CheckMagazine(bytes))
    texts.push_back(check::FormatFinding("t.dat", finding));
  return texts;
}

// 24 rows holding a colour code and no text, so the screen has the right height and shows nothing
// under the rolling menu. With its marker and end line it takes 26 lines.
std::vector<std::string> MenuScreen() {
  std::vector<std::string> lines = {"=Menu="};
  for (int row = 0; row < 24; ++row) lines.push_back("@X07");
  lines.push_back("=End=");
  return lines;
}

// contents (as packed: first), the cover, the menu screen, then tail.
std::vector<std::string> Issue(std::vector<std::string> contents, std::vector<std::string> tail) {
  std::vector<std::string> lines;
  // Without entries no contents section is written at all, and the checker then goes by the
  // built-in menu.
  if (!contents.empty()) {
    lines.push_back("=Contents=");
    for (std::string& line : contents) lines.push_back(std::move(line));
    lines.push_back("=End=");
  }
  for (const char* line : {"=Cover=", "@X07cover", "=End="}) lines.push_back(line);
  for (const std::string& line : MenuScreen()) lines.push_back(line);
  for (std::string& line : tail) lines.push_back(std::move(line));
  return lines;
}

TEST(AuthorMessages, TheCheckerHoldsTheFileAgainstItsOwnContents) {
  const std::vector<CheckMistake> cases = {
      {"an entry that opens the cover finds it",
       Dat(Issue({"  Ash             |=Ash=", "  Cover           |=Cover=", "  QUIT            |"},
                 {"=Ash=", "@X07ash", "=End="})),
       {}},
      {"a clean issue with its own menu: the built-in menu's sections are not missed",
       Dat(Issue({"  Ash             |=Ash=", "  QUIT            |"}, {"=Ash=", "@X07ash", "=End="})),
       {}},
      {"an entry's section misspelt in the file",
       Dat(Issue({"  Ash             |=Ash=", "  QUIT            |"}, {"=Asj=", "@X07ash", "=End="})),
       {"t.dat:34: section \"=Asj=\" is never shown: \"=Ash=\" is looked for (menu entry 1 \"  Ash           "
        "  \"): "
        "one of the two is probably misspelt",
        "t.dat:36: end of the text: no section \"=Ash=\" for menu entry 1 \"  Ash             \"; did you "
        "mean "
        "\"=Asj=\"?"}},
      {"an entry twice, a title too long, no QUIT",
       Dat(Issue({"Ash|=Ash=", "Ash again|=Ash=", "A title of nineteen|=Ash="},
                 {"=Ash=", "@X07ash", "=End="})),
       {"t.dat:1: the menu's contents: the menu has no QUIT entry (a line TITLE| with no key)",
        "t.dat:3: the menu's contents: entry 2 opens =Ash=, as entry 1 does: give each section one entry",
        "t.dat:4: the menu's contents: the title \"A title of nineteen\" is 19 characters; the menu shows "
        "18"}},
      {"=Galery= in the built-in menu",
       [] {
         std::vector<std::string> tail;
         for (const char* key :
              {"=Galery=", "=Crew-News=", "=Opener=", "=Funding=", "=Sound=", "=Guest=", "=Prank=",
               "=Contest=", "=Pixel=", "=Staff=", "=Featured=", "=Letters1=", "=Letters2=", "=Rhyme="}) {
           tail.push_back(key);
           tail.push_back("@X07text");
           tail.push_back("=End=");
         }
         return Dat(Issue({}, tail));
       }(),
       {"t.dat:30: section \"=Galery=\" is never shown: probably a misspelling of \"=Gallery=\", which the "
        "reader "
        "looks for",
        "t.dat:71: end of the text: no section \"=Gallery=\" for menu entry 1 \"  Gallery Notes   \"; did "
        "you mean "
        "\"=Galery=\"?"}},
  };
  {
    std::vector<std::string> late = Issue({}, {"=Contents=", "Ash|=Ash=", "QUIT|", "=End="});
    std::vector<std::string> findings = CheckedLines(Dat(late));
    ASSERT_FALSE(findings.empty());
    // Looks at the first finding alone. The file goes by the built-in menu here and has none of
    // its articles, so other findings are to be expected behind this one.
    EXPECT_EQ(
        findings[0],
        "t.dat:30: \"=Contents=\" is not the first section, and the reader looks for the menu's contents "
        "only there; the menu is the built-in one");
  }
  // Whole lists are compared, so a finding too many fails a case just as a missing one does.
  for (const CheckMistake& c : cases) EXPECT_EQ(CheckedLines(c.bytes), c.findings) << c.name;
}

}  // namespace
}  // namespace tools::pack
