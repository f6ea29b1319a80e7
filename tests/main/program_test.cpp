// The whole run over the in-memory console: start-up, the main loop and
// shut-down, with a fixture issue in a fresh directory.
#include "main/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/coded_line.h"
#include "content/menu_table.h"
#include "effects/palette_fader.h"
#include "platform/console/console.h"
#include "platform/pc/key_codes.h"
#include "tests/support/memory_backend.h"

namespace {

namespace fs = std::filesystem;
using platform::console::MemoryBackend;

std::string Row(const platform::pc::ScreenModel& s, int row, int column = 1, int length = 80) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(s.At(c, row).glyph);
  return text;
}

struct Section {
  std::string key;
  std::vector<std::string> lines;
};

std::vector<Section> FixtureArticles() {
  return {{"=Opener=", {"OPENER FIRST LINE", "opener second line"}}, {"=Gallery=", {"@X1EGALLERY"}}};
}

// What the program shows each time it waits for a key.
struct KeyWait {
  std::string row1;
  std::vector<std::string> menu_rows;
  platform::pc::Rgb6 white_entry;
  int frames_before;
  platform::pc::ScreenModel screen;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a parameterised test's "Name/Case"
    dir_ = fs::temp_directory_path() / ("trimel-program-" + std::to_string(getpid()) + "-" + name);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    WriteIssue();
    platform::console::UseConsoleBackend(&backend);
    effects::ResetSavedPalette();
    backend.on_read_key = [this] { OnKeyWait(); };
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // The cover and the menu screen of the fixture, a contents section first
  // if the articles have one, then the articles.
  static void WriteIssue(const std::vector<Section>& articles = FixtureArticles()) {
    std::string text;
    auto section = [&](const Section& s) {
      text += s.key + "\r\n";
      for (const auto& l : s.lines) text += l + "\r\n";
      text += "=End=\r\n";
    };
    for (const Section& s : articles) {
      if (s.key == "=Contents=") section(s);  // first, as the packer writes it
    }
    section({"=Cover=", {"THE COVER"}});
    section({"=Menu=", {"@X0BTHE MENU SCREEN"}});
    for (const Section& s : articles) {
      if (s.key != "=Contents=") section(s);
    }
    std::ofstream("trimel.dat", std::ios::binary) << text;
  }

  void OnKeyWait() {
    const platform::pc::ScreenModel& s = backend.last_screen;
    KeyWait w{Row(s, 1), {}, backend.last_dac.entries[63], backend.frames, s};
    for (int row = 13; row <= 19; ++row) w.menu_rows.push_back(Row(s, row, 54, 18));
    waits.push_back(w);
  }

  int Run(const trimel::Options& options = {}) {
    static trimel::ProgramRun run;
    run.control = trimel::ProgramControl{};
    try {
      trimel::RunProgram(run, options);
    } catch (const platform::console::ProgramEnded& end) {
      return end.exit_code;
    }
    return -1;
  }

  MemoryBackend backend;
  std::vector<KeyWait> waits;
  fs::path dir_, old_;
};

TEST_F(ProgramTest, ShowsTheCoverThenTheMenuAndEndsThroughTheCover) {
  backend.Type("\r");    // leave the cover
  backend.Type("\x1b");  // leave the menu
  backend.Type("\r");    // leave the cover once more
  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[0].row1.substr(0, 9), "THE COVER");
  EXPECT_EQ(waits[1].row1.substr(1, 18), "HE MENU SCREEN    ");
  EXPECT_EQ(waits[1].menu_rows[3], "   Issue Opener   ");
  EXPECT_EQ(waits[1].menu_rows[0], "  Gallery Notes   ");
  EXPECT_EQ(waits[1].white_entry, (platform::pc::Rgb6{63, 63, 63})) << "the menu has faded in";
  EXPECT_EQ(waits[2].row1.substr(0, 9), "THE COVER");

  // The end: temporary file gone, palette back, cursor on row 20 in light grey on black.
  EXPECT_FALSE(fs::exists("$$$$$$$$.$$$"));
  EXPECT_EQ(platform::console::Dac().entries, platform::pc::VgaDac::DefaultPalette());
  const platform::pc::ScreenModel& s = platform::console::Screen();
  EXPECT_EQ(s.cursor_column, 1);
  EXPECT_EQ(s.cursor_row, 20);
  EXPECT_EQ(s.foreground, 7);
  EXPECT_EQ(s.background, 0);
}

TEST_F(ProgramTest, EnterOnQuitLeavesWithoutShowingASection) {
  backend.Type("\r");
  backend.Type("H\r");  // up to QUIT, Enter
  backend.Type("\r");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(waits.size(), 4u);
  EXPECT_EQ(waits[3].row1.substr(0, 9), "THE COVER");
}

TEST_F(ProgramTest, AnArticleReturnsToTheSameMenuPictureFadedIn) {
  backend.Type("\r");
  backend.Type("\r");  // open entry 4
  backend.Type("q");   // leave the article
  backend.Type("Q");
  backend.Type("\r");
  backend.keep_frames = true;
  EXPECT_EQ(Run(), 0);

  // The colours carry over from the menu's last pass: the first drawing of
  // the article begins black on black, the one after the fade-in light grey.
  auto first = std::find_if(backend.frame_log.begin(), backend.frame_log.end(),
                            [](const MemoryBackend::Frame& f) { return Row(f.screen, 1, 1, 6) == "OPENER"; });
  ASSERT_NE(first, backend.frame_log.end());
  EXPECT_EQ(first->screen.At(2, 1).attribute, 0x00);
  EXPECT_EQ(first->screen.At(2, 2).attribute, 0x07);
  ASSERT_EQ(waits.size(), 5u);
  EXPECT_EQ(waits[2].row1.substr(0, 17), "OPENER FIRST LINE");
  EXPECT_EQ(waits[3].menu_rows, waits[1].menu_rows);
  EXPECT_EQ(waits[3].row1, waits[1].row1);
  EXPECT_EQ(waits[3].white_entry, (platform::pc::Rgb6{63, 63, 63}));
}

TEST_F(ProgramTest, AnUnknownKeyRedrawsTheRowsWithoutAFade) {
  backend.Type("\r");
  backend.Type("x");
  backend.Extended(platform::pc::pc_scan::kLeft);      // two passes, nothing happens
  backend.Extended(platform::pc::pc_scan::kPageDown);  // leaves like "Q"
  backend.Type("\r");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(waits.size(), 5u);
  EXPECT_EQ(waits[2].frames_before, waits[1].frames_before + 1) << "one frame, no fade";
  EXPECT_EQ(waits[3].frames_before, waits[2].frames_before + 1);
  EXPECT_EQ(waits[3].menu_rows, waits[1].menu_rows);
}

TEST_F(ProgramTest, ATemporaryFileRemovedDuringTheLastCoverIsAFatalError) {
  backend.Type("\r\x1b");
  int reads = 0;
  backend.on_read_key = [&] {
    if (++reads == 3) fs::remove("$$$$$$$$.$$$");
  };
  backend.Type("\r");
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(backend.stdout_text.rfind("Runtime error 002 at ", 0), 0u) << backend.stdout_text;
}

TEST_F(ProgramTest, AMissingMagazineFileIsAFatalError) {
  fs::remove("trimel.dat");
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(backend.stdout_text, "Runtime error 002 at ExtractSection, opening trimel.dat.\r\n");
}

// A title as the contents section gives it: centred in the ring's 18 characters.
std::string Title(const std::string& text) {
  const std::size_t left = (content::kTitleLength - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(content::kTitleLength - left - text.size(), ' ');
}

// The ring's seven rows with the entry (from 1) under the bar.
std::vector<std::string> RowsAround(const std::vector<std::string>& titles, int selection) {
  std::vector<std::string> rows;
  const int n = static_cast<int>(titles.size());
  for (int offset = -3; offset <= 3; ++offset) rows.push_back(titles[((selection - 1 + offset) % n + n) % n]);
  return rows;
}

// The run's key waits, in order: what each should show.
struct Sight {
  std::string row1_start;           // for an article or the cover
  std::vector<std::string> menu{};  // for the menu: its rows 13 to 19
};

void ExpectSights(const std::vector<Sight>& expected, const std::vector<KeyWait>& waits) {
  ASSERT_EQ(waits.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i].menu.empty()) {
      EXPECT_TRUE(waits[i].row1.starts_with(expected[i].row1_start))
          << "wait " << i << " shows " << waits[i].row1 << ", not " << expected[i].row1_start;
    } else {
      EXPECT_EQ(waits[i].row1.substr(1, 14), "HE MENU SCREEN") << "wait " << i;
      EXPECT_EQ(waits[i].menu_rows, expected[i].menu) << "wait " << i;
    }
    EXPECT_EQ(waits[i].white_entry, (platform::pc::Rgb6{63, 63, 63})) << "wait " << i << ": faded in";
  }
}

// Eight entries of the magazine's own, QUIT as the sixth; none of the
// built-in menu's titles or keys. Round the whole ring once from entry 1,
// where the bar starts, opening every entry but QUIT, then on to QUIT.
TEST_F(ProgramTest, TheMagazinesOwnMenuRollsOpensEachEntryAndQuitsWhereItStands) {
  const std::vector<std::string> names = {"Ash", "Birch", "Cedar", "Damson", "Elder", "QUIT", "Fir", "Gorse"};
  std::vector<Section> issue = {{"=Contents=", {}}};
  std::vector<std::string> titles;
  for (const std::string& name : names) {
    titles.push_back(Title(name));
    issue[0].lines.push_back(Title(name) + "|" + (name == "QUIT" ? "" : "=" + name + "="));
    if (name != "QUIT") issue.push_back({"=" + name + "=", {"@X0FPIECE " + name}});
  }
  WriteIssue(issue);

  std::vector<Sight> expected = {{"THE COVER"}};
  backend.Type("\r");
  for (int step = 0; step < 8; ++step) {
    const int selection = step + 1;
    const std::string& name = names[static_cast<std::size_t>(selection - 1)];
    expected.push_back({"", RowsAround(titles, selection)});
    if (name != "QUIT") {
      backend.Type("\r");
      expected.push_back({"PIECE " + name});
      backend.Type("\x1b");
      expected.push_back({"", RowsAround(titles, selection)});
    }
    backend.Extended(platform::pc::pc_scan::kDown);
  }
  for (int selection = 1; selection < 6; ++selection) {
    expected.push_back({"", RowsAround(titles, selection)});
    backend.Extended(platform::pc::pc_scan::kDown);
  }
  expected.push_back({"", RowsAround(titles, 6)});
  backend.Type("\r");
  expected.push_back({"THE COVER"});  // once more
  backend.Type("\r");

  EXPECT_EQ(Run(trimel::Options{.mute = true}), 0);
  ExpectSights(expected, waits);
  EXPECT_FALSE(fs::exists("$$$$$$$$.$$$"));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a section of a packed magazine file, as bytes.
std::vector<std::string> SectionLines(const std::string& magazine, std::string_view key) {
  std::vector<std::string> lines;
  std::size_t at = magazine.find(std::string(key) + "\r\n");
  if (at == std::string::npos) return lines;
  at += key.size() + 2;
  for (std::size_t end; (end = magazine.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = magazine.substr(at, end - at);
    if (line == "=End=") break;
    lines.push_back(std::move(line));
  }
  return lines;
}

// The entries of the built-in menu that open an article, numbered from 1.
std::vector<int> ArticleEntries() {
  std::vector<int> entries;
  for (std::size_t i = 0; i < content::MenuTable.size(); ++i) {
    if (!content::MenuTable[i].section_key.empty()) entries.push_back(static_cast<int>(i) + 1);
  }
  return entries;
}

class BundledIssueTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

// The bundled issue as the build packed it: the entry opens its article,
// whose window shows the section's first 24 lines as the colour codes draw
// them, and leaving it comes back to the same menu picture.
TEST_P(BundledIssueTest, EntryOpensItsArticleAndComesBackToTheSameMenu) {
  const int entry = GetParam();
  const std::string_view key = content::MenuTable[static_cast<std::size_t>(entry - 1)].section_key;
  const std::string magazine = ReadFile(TRIMEL_BUNDLED_ISSUE);
  ASSERT_FALSE(magazine.empty()) << TRIMEL_BUNDLED_ISSUE;
  std::ofstream("trimel.dat", std::ios::binary) << magazine;
  const std::vector<std::string> lines = SectionLines(magazine, key);
  ASSERT_FALSE(lines.empty()) << key;

  std::vector<std::string> titles;
  for (const content::MenuEntry& e : content::MenuTable) titles.emplace_back(e.title);
  backend.Type("\r");
  for (int e = 4; e != entry; e = e % static_cast<int>(titles.size()) + 1)
    backend.Extended(platform::pc::pc_scan::kDown);
  backend.Type("\r");    // open the entry
  backend.Type("\x1b");  // back to the menu
  backend.Type("\x1b");  // to the cover
  backend.Type("\r");    // and out
  EXPECT_EQ(Run(trimel::Options{.mute = true}), 0);

  const std::size_t moves = static_cast<std::size_t>((entry - 4 + 15) % 15);
  ASSERT_EQ(waits.size(), moves + 5);
  bool cover_note = false;
  for (int row = 1; row <= platform::pc::kRows; ++row)
    cover_note = cover_note || Row(waits[0].screen, row).find("Enter, Esc or Q goes on") != std::string::npos;
  EXPECT_TRUE(cover_note) << "the cover";
  const KeyWait& menu = waits[moves + 1];
  EXPECT_EQ(menu.menu_rows, RowsAround(titles, entry));

  const platform::pc::ScreenModel& article = waits[moves + 2].screen;
  for (int row = 1; row <= static_cast<int>(content::kMenuScreenLines); ++row) {
    const std::size_t n = static_cast<std::size_t>(row - 1);
    const content::ShownLine shown = content::ShowLine(n < lines.size() ? lines[n] : "");
    std::string text;
    for (std::size_t k = 0; k < shown.chars.size() && k < platform::pc::kColumns; ++k) {
      const content::ShownChar& ch = shown.chars[k];
      text += static_cast<char>(ch.byte);
      EXPECT_EQ(article.At(static_cast<int>(k) + 1, row).attribute, ch.background * 16 + ch.foreground)
          << key << " row " << row << " column " << k + 1;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    std::string on_screen = Row(article, row);
    on_screen.erase(on_screen.find_last_not_of(' ') + 1);
    EXPECT_EQ(on_screen, text) << key << " row " << row;
  }
  EXPECT_EQ(waits[moves + 2].white_entry, (platform::pc::Rgb6{63, 63, 63})) << "the article has faded in";

  const KeyWait& back = waits[moves + 3];
  EXPECT_EQ(back.menu_rows, menu.menu_rows) << "back on the same entry";
  EXPECT_TRUE(back.screen.cells == menu.screen.cells) << "the same menu picture";
  EXPECT_EQ(back.white_entry, (platform::pc::Rgb6{63, 63, 63}));
}

INSTANTIATE_TEST_SUITE_P(EveryArticle, BundledIssueTest, ::testing::ValuesIn(ArticleEntries()),
                         [](const ::testing::TestParamInfo<int>& entry) {
                           std::string name(
                               content::MenuTable[static_cast<std::size_t>(entry.param - 1)].section_key);
                           std::erase_if(name, [](char c) { return c == '=' || c == '-'; });
                           return name;
                         });

}  // namespace
