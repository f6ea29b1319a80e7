// Program control: start-up, the main loop and shut-down.
#pragma once

#include "main/command_line.h"
#include "main/rolling_menu.h"

namespace trimel {

// Moves the cursor to column 1 of the row and hides it under a black block.
void ParkCursor(int row = 1);
// The whole run, from the console's set-up to ExitProgram. The options
// choose the sound and the tune; the steps are the same for every run.
[[noreturn]] void RunProgram(ProgramControl& program, const Options& options = {});

}  // namespace trimel
