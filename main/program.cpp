#include "main/program.h"

#include <cstdlib>
#include <string>

#include "content/magazine_file.h"
#include "content/menu_ring.h"
#include "content/menu_table.h"
#include "effects/palette_fader.h"
#include "music/player/sound_choice.h"
#include "platform/console/console.h"
#include "reader/article_pager.h"
#include "reader/coded_text.h"
#include "reader/magazine.h"
#include "reader/magazine_menu.h"
#include "reader/menu_rows.h"
#include "reader/text_file.h"

namespace trimel {
namespace {

constexpr std::uint8_t kMenuFadeWaitMs = 10;  // per palette level
// Where the cursor is left at the end, and in which colours.
constexpr int kEndColumn = 1;
constexpr int kEndRow = 20;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kLightGrey = 7;

void StartMusic(music::player::MusicPlayer& MusicPlayer, const Options& options) {
  const music::player::SoundFacts sound =
      music::player::GatherSoundFacts([](const char* name) -> const char* { return std::getenv(name); });
  MusicPlayer.Create(music::player::ChooseSoundOutput(options.mute, sound), options.synth);
  platform::console::SeedRandomFromClock();
  const auto& modules = music::player::MusicModules();
  const auto MusicChoice = static_cast<std::int16_t>(
      options.tune ? *options.tune : platform::console::RandomBelow(static_cast<int>(modules.size())));
  MusicPlayer.SetModule(modules[static_cast<std::size_t>(MusicChoice)]);
  MusicPlayer.Start();
}

void StartUp(ProgramRun& run, const Options& options) {
  ProgramControl& program = run.control;
  platform::console::InitConsole();
  effects::SavePalette();
  // The magazine's own menu, if it has one, is read here, where the ring is
  // filled: before the music and the cover, so that a bad one ends the run
  // before anything plays or shows; without one the table stands as always.
  const reader::LoadedMenu menu = reader::LoadMenu();
  program.table = menu.table;
  program.FirstSelection = menu.first_selection;
  content::FillTitleRing(program);
  StartMusic(run.MusicPlayer, options);
  platform::console::ClearScreen();
  // An article asked for on the command line (a link to it) takes the
  // cover's place, as if its entry had been opened from the menu: leaving
  // it shows the menu with that entry under the bar. One the menu does not
  // open is no reason to end; the run starts at the cover.
  if (options.open_article && SelectEntryOf(program, *options.open_article)) {
    program.NextStart = {options.open_line - 1, false};
    // The colours a menu pass leaves behind it, which the pager clears the
    // screen in: its cursor parked, black on black.
    reader::ParkCursor();
    OpenEntry(program);
  } else {
    reader::ShowArticle(content::kCoverKey);
  }
  program.RedrawMenu = 1;
}

void MainLoop(ProgramControl& program) {
  for (;;) {
    if (program.RedrawMenu == 1) reader::ShowMenuScreen(content::kMenuKey);
    reader::ParkCursor();
    reader::DrawMenuRows(program);
    reader::ParkCursor();
    if (program.RedrawMenu == 1) effects::FadeIn(kMenuFadeWaitMs);
    program.KeyHandled = 0;
    program.RedrawMenu = 0;
    program.LastKey = platform::console::GetKey();
    HandleMenuKey(program);
    if (program.KeyHandled == 1 && program.QuitRequested) return;
  }
}

// The closing steps of every end the user asks for: the temporary file
// deleted (a failure reported at site), the palette back at once, the
// music stopped, the cursor left at column 1, row 20 in light grey on
// black, and exit code 0.
[[noreturn]] void EndRun(ProgramRun& run, std::string_view site) {
  reader::DeleteTempSectionFile(site);
  effects::FadeIn(0);
  run.MusicPlayer.Destroy();
  platform::console::MoveCursor(kEndColumn, kEndRow);
  platform::console::SetBackground(kBlack);
  platform::console::SetForeground(kLightGrey);
  platform::console::ExitProgram(0);
}

[[noreturn]] void ShutDown(ProgramRun& run) {
  reader::ShowArticle(content::kCoverKey);
  reader::ParkCursor(content::kMenuBarRow);
  EndRun(run, "ShutDown");
}

// One section in the pager and the end: no cover, no menu.
[[noreturn]] void LookAtSection(ProgramRun& run, const std::string& key) {
  reader::RequireSection(key);
  reader::ShowArticle(key);
  EndRun(run, "LookAtSection");
}

}  // namespace

void RunProgram(ProgramRun& run, const Options& options) {
  if (options.section) {
    platform::console::InitConsole();
    effects::SavePalette();
    StartMusic(run.MusicPlayer, options);
    LookAtSection(run, *options.section);
  }
  StartUp(run, options);
  MainLoop(run.control);
  ShutDown(run);
}

}  // namespace trimel
