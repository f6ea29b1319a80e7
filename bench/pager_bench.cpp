// The pager's cost per key against the length of its text, in process: the
// real ArticlePager over the in-memory console, keys at the end of the text
// (End, then Page Up, again and again), each timed from one key read to the
// next. Beside it the limit: finding the line ends of the same bytes once,
// with memchr over a buffer already in memory; and, to tell where the time
// goes, the same scan fed by read(), the text-file reads of a key alone, and
// those reads with the lines above the window skipped instead of copied.
//
// Run: build/bench/pager_bench [--benchmark_format=json]; the scratch texts
// go to $TMPDIR.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_texts.h"
#include "content/article_pager.h"
#include "content/pager_moves.h"
#include "content/text_file.h"
#include "platform/console.h"
#include "tests/support/memory_backend.h"

namespace {

constexpr std::uint8_t kScanEnd = 79;
constexpr std::uint8_t kScanPageUp = 73;

// One text per length, written once and kept for the whole run.
struct Text {
  std::string path;
  std::string bytes;
};

const Text& TextOf(int lines) {
  static std::map<int, Text> texts;
  auto it = texts.find(lines);
  if (it != texts.end()) return it->second;
  Text text;
  text.bytes = bench::TextFileBytes(bench::PlainLines(lines));
  text.path =
      (std::filesystem::temp_directory_path() / ("trimel-pager-bench-" + std::to_string(lines) + ".txt"))
          .string();
  std::ofstream(text.path, std::ios::binary | std::ios::trunc) << text.bytes;
  return texts.emplace(lines, std::move(text)).first->second;
}

// The bytes that a refill reads: the file's lines up to the window's last.
std::size_t BytesOfLines(int lines) { return static_cast<std::size_t>(lines) * bench::kPlainLineBytes; }

// Lines a key at the end of a text of n lines reads: End reads all n, the
// Page Up behind it n - 24 (its window ends 24 lines higher).
int LinesReadByKey(int n, bool page_up) { return page_up ? n - content::kWindowRows : n; }

// Each iteration is one key handled by the pager: the refill, the redraw of
// the 24 rows and the frame. The iterations are driven from the backend's
// key reads, so the pager's own loop runs unchanged.
void BM_PagerKeyAtEnd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Text& text = TextOf(n);
  platform::MemoryBackend backend;
  bool next_is_page_up = false;
  backend.on_read_key = [&] {
    if (state.KeepRunning()) {
      backend.Extended(next_is_page_up ? kScanPageUp : kScanEnd);
      next_is_page_up = !next_is_page_up;
    } else {
      backend.Type("q");
    }
  };
  platform::UseConsoleBackend(&backend);
  platform::InitConsole();
  content::ArticlePager(text.path);
  platform::UseConsoleBackend(nullptr);
  const double bytes_per_key =
      static_cast<double>(BytesOfLines(LinesReadByKey(n, false)) + BytesOfLines(LinesReadByKey(n, true))) / 2;
  state.counters["bytes_per_key"] = bytes_per_key;
}

// memchr for the CR of every line in the bytes a key reads, End's and Page
// Up's in turn.
void BM_ScanLimit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string& bytes = TextOf(n).bytes;
  bool page_up = false;
  for (auto _ : state) {
    const char* at = bytes.data();
    const char* end = at + BytesOfLines(LinesReadByKey(n, page_up));
    std::size_t line_ends = 0;
    while (const void* cr = std::memchr(at, '\r', static_cast<std::size_t>(end - at))) {
      ++line_ends;
      at = static_cast<const char*>(cr) + 1;
    }
    benchmark::DoNotOptimize(line_ends);
    page_up = !page_up;
  }
}

// What a reader built on memchr would pay with the system calls: reopen,
// read() in the text file's buffer size, memchr for the line ends, nothing
// copied. Between the scan limit and the pager's own reads.
void BM_ReadAndScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Text& text = TextOf(n);
  std::vector<char> buffer(content::TextFile::kBufferSize);
  bool page_up = false;
  for (auto _ : state) {
    const int fd = ::open(text.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) state.SkipWithError("cannot open the text");
    std::size_t line_ends = 0;
    const std::size_t wanted = static_cast<std::size_t>(LinesReadByKey(n, page_up));
    while (line_ends < wanted) {
      const ssize_t got = ::read(fd, buffer.data(), buffer.size());
      if (got <= 0) break;
      const char* at = buffer.data();
      const char* end = at + got;
      while (line_ends < wanted) {
        const void* cr = std::memchr(at, '\r', static_cast<std::size_t>(end - at));
        if (cr == nullptr) break;
        ++line_ends;
        at = static_cast<const char*>(cr) + 1;
      }
    }
    ::close(fd);
    benchmark::DoNotOptimize(line_ends);
    page_up = !page_up;
  }
}

// The text-file part of a key alone: reopen, then read line by line to the
// window's last line, as the pager's refill does.
void BM_RefillReadsOnly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Text& text = TextOf(n);
  content::TextFile file;
  content::Line line;
  bool page_up = false;
  for (auto _ : state) {
    if (file.OpenRead(text.path) != 0) state.SkipWithError("cannot open the text");
    for (int i = LinesReadByKey(n, page_up); i > 0; --i) {
      if (file.ReadLine(line) != 0) state.SkipWithError("cannot read the text");
    }
    benchmark::DoNotOptimize(line);
    page_up = !page_up;
  }
  file.Close();
}

// The same with the lines above the window skipped rather than read into
// the scratch line: what a refill costs when nothing of them is copied.
void BM_RefillWithSkips(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Text& text = TextOf(n);
  content::TextFile file;
  content::Line line;
  bool page_up = false;
  for (auto _ : state) {
    if (file.OpenRead(text.path) != 0) state.SkipWithError("cannot open the text");
    const int lines = LinesReadByKey(n, page_up);
    for (int i = lines - content::kWindowRows; i > 0; --i) {
      if (file.SkipLine() != 0) state.SkipWithError("cannot read the text");
    }
    for (int i = 0; i < content::kWindowRows; ++i) {
      if (file.ReadLine(line) != 0) state.SkipWithError("cannot read the text");
    }
    benchmark::DoNotOptimize(line);
    page_up = !page_up;
  }
  file.Close();
}

void Lengths(benchmark::internal::Benchmark* b) {
  for (int lines : {100, 1000, 10000, 32767}) b->Arg(lines);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PagerKeyAtEnd)->Apply(Lengths);
BENCHMARK(BM_ScanLimit)->Apply(Lengths);
BENCHMARK(BM_ReadAndScan)->Apply(Lengths);
BENCHMARK(BM_RefillReadsOnly)->Apply(Lengths);
BENCHMARK(BM_RefillWithSkips)->Apply(Lengths);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int lines : {100, 1000, 10000, 32767}) std::filesystem::remove(TextOf(lines).path);
  return 0;
}
