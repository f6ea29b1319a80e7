// Benchmark, not a test: reads and skips through a 30 MB text file the way
// the pager counts and refills, and reports the time and the read calls.
// Run: build/tests/content/content_bench [directory for the scratch file]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "reader/text_file.h"

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  const std::filesystem::path file = dir / "content-bench.txt";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string line = std::string(298, 'x') + "\r\n";
    for (int i = 0; i < 100000; ++i) out << line;  // 30 MB
  }
  const auto start = std::chrono::steady_clock::now();
  reader::TextFile text;
  long lines = 0;
  if (text.OpenRead(file.string()) != 0) return 1;
  for (bool at_end = false; text.AtEnd(at_end) == 0 && !at_end; ++lines) {
    if (text.SkipLine() != 0) return 1;
  }
  content::Line line;
  if (text.OpenRead(file.string()) != 0) return 1;
  for (long i = 0; i < lines; ++i) {
    if (text.ReadLine(line) != 0) return 1;
  }
  const auto elapsed_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld lines of %ju bytes skipped and read again in %lld ms (buffer %zu bytes)\n", lines,
              static_cast<std::uintmax_t>(std::filesystem::file_size(file)),
              static_cast<long long>(elapsed_ms), reader::TextFile::kBufferSize);
  std::filesystem::remove(file);
  return 0;
}
