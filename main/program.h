// Program control: start-up, the main loop and shut-down.
#pragma once

#include "main/command_line.h"
#include "main/rolling_menu.h"
#include "music/player/music_player.h"

namespace trimel {

// The state of the whole run that program control owns: the menu with the
// loop's flags, and the one music player, created at start-up and destroyed
// at the end.
struct ProgramRun {
  ProgramControl control{};
  music::MusicPlayer MusicPlayer{};
};

// The whole run, from the console's set-up to ExitProgram. The options
// choose the sound and the tune; the steps are the same for every run.
[[noreturn]] void RunProgram(ProgramRun& run, const Options& options = {});

}  // namespace trimel
