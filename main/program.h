// Program control: start-up, the main loop and shut-down.
#pragma once

#include "main/rolling_menu.h"

namespace trimel {

using content::ParkCursor;

// The whole run, from the console's set-up to ExitProgram.
[[noreturn]] void RunProgram(ProgramControl& program);

}  // namespace trimel
