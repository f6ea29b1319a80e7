#include "main/program.h"

#include <string>

#include "content/menu_table.h"
#include "effects/palette_fader.h"
#include "music/player/music_player.h"
#include "platform/console/console.h"
#include "reader/article_pager.h"
#include "reader/coded_text.h"
#include "reader/magazine.h"
#include "reader/magazine_menu.h"
#include "reader/text_file.h"

namespace trimel {
namespace {

// The one player of the run; it lives until the process ends.
music::MusicPlayer MusicPlayer;

void StartMusic(const Options& options) {
  MusicPlayer.Create(options.mute ? music::SoundOutput::kNone : music::SoundOutput::kDevice, options.synth);
  platform::SeedRandomFromClock();
  const auto& modules = music::MusicModules();
  const auto MusicChoice = static_cast<std::int16_t>(
      options.tune ? *options.tune : platform::RandomBelow(static_cast<int>(modules.size())));
  MusicPlayer.SetModule(modules[static_cast<std::size_t>(MusicChoice)]);
  MusicPlayer.Start();
}

void StartUp(ProgramControl& program, const Options& options) {
  platform::InitConsole();
  effects::SavePalette();
  // The magazine's own menu, if it has one, is read here, where the ring is
  // filled: before the music and the cover, so that a bad one ends the run
  // before anything plays or shows; without one the table stands as always.
  program.table = reader::LoadMenuEntries();
  FillTitleRing(program);
  StartMusic(options);
  platform::ClearScreen();
  reader::ShowArticle(content::kCoverKey);
  program.RedrawMenu = 1;
}

void MainLoop(ProgramControl& program) {
  for (;;) {
    if (program.RedrawMenu == 1) reader::ShowMenuScreen(content::kMenuKey);
    ParkCursor();
    DrawMenuRows(program);
    ParkCursor();
    if (program.RedrawMenu == 1) effects::FadeIn(10);
    program.KeyHandled = 0;
    program.RedrawMenu = 0;
    program.LastKey = platform::GetKey();
    HandleMenuKey(program);
    if (program.KeyHandled == 1 && program.QuitRequested) return;
  }
}

[[noreturn]] void ShutDown() {
  reader::ShowArticle(content::kCoverKey);
  ParkCursor(16);
  reader::DeleteTempSectionFile("ShutDown");
  effects::FadeIn(0);
  MusicPlayer.Destroy();
  platform::MoveCursor(1, 20);
  platform::SetBackground(0);
  platform::SetForeground(7);
  platform::ExitProgram(0);
}

// One section in the pager and the end: no cover, no menu.
[[noreturn]] void LookAtSection(const std::string& key) {
  if (!reader::MagazineHasSection(key))
    platform::RunError(reader::kFileNotFound,
                       "ExtractSection, finding " + key + " in " + std::string(content::kMagazineFileName));
  reader::ShowArticle(key);
  reader::DeleteTempSectionFile("ShutDown");
  effects::FadeIn(0);
  MusicPlayer.Destroy();
  platform::SetBackground(0);
  platform::SetForeground(7);
  platform::ExitProgram(0);
}

}  // namespace

void RunProgram(ProgramControl& program, const Options& options) {
  if (options.section) {
    platform::InitConsole();
    effects::SavePalette();
    StartMusic(options);
    LookAtSection(*options.section);
  }
  StartUp(program, options);
  MainLoop(program);
  ShutDown();
}

}  // namespace trimel
