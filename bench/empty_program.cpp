// The floor of the start: a program that does nothing but say it is there,
// linked like the reader (unibilium for terminfo and the C++ run-time, the same
// run path) but without its sound module.
#include <unistd.h>

int main() { return write(STDOUT_FILENO, "x", 1) == 1 ? 0 : 1; }
