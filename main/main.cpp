// trimel: a full-screen reader for one issue of an electronic magazine.
#include "main/program.h"
#include "platform/console.h"
#include "platform/terminal_backend.h"

int main() {
  // The console goes to the terminal; both live until the process ends.
  static platform::TerminalBackend terminal;
  platform::UseConsoleBackend(&terminal);
  static trimel::ProgramControl program;
  trimel::RunProgram(program);
}
