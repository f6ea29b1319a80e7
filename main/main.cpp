// trimel: a full-screen reader for one issue of an electronic magazine.
#include "main/program.h"

int main() {
  static trimel::ProgramControl program;
  trimel::RunProgram(program);
}
