// What the environment, the locale and the terminfo entry of TERM say about
// the terminal, gathered once at start for DecideTraits.
#pragma once

#include "platform/terminal/traits.h"

namespace platform {

// Sets the locale's charset from the environment (LC_ALL, LC_CTYPE, LANG)
// as a side effect: nl_langinfo needs it.
TerminalFacts GatherTerminalFacts();

}  // namespace platform
