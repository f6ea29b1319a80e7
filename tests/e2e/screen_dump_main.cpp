// Runs the reader on a magazine file, types a few keys and prints the screen
// as cells ("column row U+XXXX fg bg"), for the README's screenshots.
//   trimel-screen-dump MAGAZINE_FILE [KEYS]   KEYS: e=Enter d=Down u=Up n=PgDn
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/e2e/terminal_session.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: trimel-screen-dump MAGAZINE_FILE [KEYS]\n");
    return 2;
  }
  e2e::TempDir dir;
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  dir.Write("trimel.dat", bytes.str());
  e2e::TerminalSession term({e2e::BuildPath("trimel"), dir.path()});
  term.WaitQuiet(400, 8000);
  for (const char* k = argc > 2 ? argv[2] : ""; *k != '\0'; ++k) {
    if (*k == 'e') term.Enter();
    if (*k == 'd') term.Down();
    if (*k == 'u') term.Up();
    if (*k == 'n') term.PageDown();
    term.WaitQuiet(400, 8000);
  }
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const e2e::ScreenCell c = term.Cell(col, row);
      std::printf("%d %d %X %02X%02X%02X %02X%02X%02X\n", col, row, static_cast<unsigned>(c.ch), c.fg.r,
                  c.fg.g, c.fg.b, c.bg.r, c.bg.g, c.bg.b);
    }
  }
  return 0;
}
