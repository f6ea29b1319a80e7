/* The lowest floor of the start: a C program on the C library alone that
   writes one byte, started the same way as the reader. */
#include <unistd.h>

int main(void) { return write(STDOUT_FILENO, "x", 1) == 1 ? 0 : 1; }
