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

#include "effects/palette_fader.h"
#include "platform/console/console.h"
#include "platform/pc/key_codes.h"
#include "tests/support/memory_backend.h"

namespace {

namespace fs = std::filesystem;
using platform::MemoryBackend;

std::string Row(const platform::ScreenModel& s, int row, int column = 1, int length = 80) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(s.At(c, row).glyph);
  return text;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = fs::temp_directory_path() / ("trimel-program-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    WriteIssue();
    platform::UseConsoleBackend(&backend);
    effects::ResetSavedPalette();
    backend.on_read_key = [this] { OnKeyWait(); };
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  static void WriteIssue() {
    std::string text;
    auto section = [&](const std::string& key, const std::vector<std::string>& lines) {
      text += key + "\r\n";
      for (const auto& l : lines) text += l + "\r\n";
      text += "=End=\r\n";
    };
    section("=Cover=", {"THE COVER"});
    section("=Menu=", {"@X0BTHE MENU SCREEN"});
    section("=Opener=", {"OPENER FIRST LINE", "opener second line"});
    section("=Gallery=", {"@X1EGALLERY"});
    std::ofstream("trimel.dat", std::ios::binary) << text;
  }

  // What the program shows each time it waits for a key.
  struct KeyWait {
    std::string row1;
    std::vector<std::string> menu_rows;
    platform::Rgb6 white_entry;
    int frames_before;
  };
  void OnKeyWait() {
    const platform::ScreenModel& s = backend.last_screen;
    KeyWait w{Row(s, 1), {}, backend.last_dac.entries[63], backend.frames};
    for (int row = 13; row <= 19; ++row) w.menu_rows.push_back(Row(s, row, 54, 18));
    waits.push_back(w);
  }

  int Run() {
    static trimel::ProgramRun run;
    run.control = trimel::ProgramControl{};
    try {
      trimel::RunProgram(run);
    } catch (const platform::ProgramEnded& end) {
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
  EXPECT_EQ(waits[1].white_entry, (platform::Rgb6{63, 63, 63})) << "the menu has faded in";
  EXPECT_EQ(waits[2].row1.substr(0, 9), "THE COVER");

  // The end: temporary file gone, palette back, cursor on row 20 in light grey on black.
  EXPECT_FALSE(fs::exists("$$$$$$$$.$$$"));
  EXPECT_EQ(platform::Dac().entries, platform::VgaDac::DefaultPalette());
  const platform::ScreenModel& s = platform::Screen();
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
  EXPECT_EQ(waits[3].white_entry, (platform::Rgb6{63, 63, 63}));
}

TEST_F(ProgramTest, AnUnknownKeyRedrawsTheRowsWithoutAFade) {
  backend.Type("\r");
  backend.Type("x");
  backend.Extended(platform::pc_scan::kLeft);      // two passes, nothing happens
  backend.Extended(platform::pc_scan::kPageDown);  // leaves like "Q"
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

}  // namespace
