// Program control: start-up, the main loop and shut-down.
#pragma once

#include "main/command_line.h"
#include "main/rolling_menu.h"

namespace trimel {

using reader::ParkCursor;

// The whole run, from the console's set-up to ExitProgram. The options
// choose the sound and the tune; the steps are the same for every run.
[[noreturn]] void RunProgram(ProgramControl& program, const Options& options = {});

}  // namespace trimel
