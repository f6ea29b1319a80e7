// The pager's cost per key against the length of its text, in process: the
// real ArticlePager over the in-memory console, each key timed on the
// thread's CPU clock from its hand-out to the next key read (reopen, refill,
// redraw of the 24 rows, frame). The keys alternate End and Page Up at the
// end of the text, so that every key is a refill there; End (all N lines
// read) and Page Up (N - 24) are timed apart. Beside them the limits of a
// reader that rereads its file on every key: one pass over the same bytes
// already in memory, and the floor of reading them with read() in the text
// file's buffer plus that pass. Hot (key after key), and at the longest text
// also after an idle gap, as when a person pauses between keys.
//
// Run: build/bench/pager_bench [--benchmark_format=json]; the scratch texts
// go to $TMPDIR.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_texts.h"
#include "content/pager_moves.h"
#include "platform/console/console.h"
#include "reader/article_pager.h"
#include "reader/text_file.h"
#include "tests/support/memory_backend.h"

namespace {

constexpr std::uint8_t kScanEnd = 79;
constexpr std::uint8_t kScanPageUp = 73;
constexpr int kLongest = 32767;
constexpr int kGapMs = 250;   // the pause before each key after an idle gap
constexpr int kGapKeys = 12;  // keys timed after a gap, per run
enum class Key { kEnd, kPageUp };

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Pause(int gap_ms) {
  if (gap_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
}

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

// The bytes a key reads at the end of a text of n lines: End reads all n,
// the Page Up behind it n - 24 (its window ends 24 lines higher).
std::size_t BytesOfKey(int n, Key key) {
  const int lines = key == Key::kPageUp ? n - content::kWindowRows : n;
  return static_cast<std::size_t>(lines) * bench::kPlainLineBytes;
}

// The line ends in bytes, sixteen bytes a step by the compiler's vectors:
// the least work that finds where the lines are, in one pass.
using Lanes = unsigned char __attribute__((vector_size(16)));

std::size_t OnePass(const char* at, std::size_t size) {
  const Lanes cr = Lanes{} + static_cast<unsigned char>('\r');
  std::size_t line_ends = 0;
  std::size_t i = 0;
  while (size - i >= 16 * 255) {
    Lanes counts{};
    for (int k = 0; k < 255; ++k, i += 16) {
      Lanes bytes;
      std::memcpy(&bytes, at + i, sizeof bytes);
      counts -= reinterpret_cast<Lanes>(bytes == cr);
    }
    unsigned char lanes[16];
    std::memcpy(lanes, &counts, sizeof lanes);
    for (unsigned char lane : lanes) line_ends += lane;
  }
  for (; i < size; ++i) line_ends += at[i] == '\r' ? 1 : 0;
  return line_ends;
}

// Each iteration is one key of the kind handled by the pager; the key of the
// other kind between two of them is not counted. The pager's own loop runs
// unchanged, driven from the backend's key reads.
void PagerKey(benchmark::State& state, Key key, int gap_ms) {
  const int n = static_cast<int>(state.range(0));
  const Text& text = TextOf(n);
  platform::console::MemoryBackend backend;
  bool timed_next = false;  // the next key handed out is the kind measured
  bool timing = false;
  double started = 0;
  backend.on_read_key = [&] {
    if (timing) {
      state.SetIterationTime(ThreadCpuSeconds() - started);
      timing = false;
    }
    const std::uint8_t timed_scan = key == Key::kEnd ? kScanEnd : kScanPageUp;
    const std::uint8_t other_scan = key == Key::kEnd ? kScanPageUp : kScanEnd;
    if (timed_next) {
      if (!state.KeepRunning()) {
        backend.Type("q");
        return;
      }
      Pause(gap_ms);
      backend.Extended(timed_scan);
      timing = true;
      started = ThreadCpuSeconds();
    } else {
      backend.Extended(other_scan);
    }
    timed_next = !timed_next;
  };
  platform::console::UseConsoleBackend(&backend);
  platform::console::InitConsole();
  reader::ArticlePager(text.path);
  platform::console::UseConsoleBackend(nullptr);
  state.counters["bytes"] = static_cast<double>(BytesOfKey(n, key));
}

// The limit: one pass over the key's bytes, already in memory.
void OnePassLimit(benchmark::State& state, Key key, int gap_ms) {
  const int n = static_cast<int>(state.range(0));
  const std::string& bytes = TextOf(n).bytes;
  const std::size_t size = BytesOfKey(n, key);
  for (auto _ : state) {
    Pause(gap_ms);
    const double started = ThreadCpuSeconds();
    benchmark::DoNotOptimize(OnePass(bytes.data(), size));
    state.SetIterationTime(ThreadCpuSeconds() - started);
  }
}

// The floor of any reader that rereads the file: open, read() in the text
// file's buffer size up to the key's last line, the pass over each buffer,
// close. Nothing copied beyond the kernel's copy.
void ReadFloor(benchmark::State& state, Key key, int gap_ms) {
  const int n = static_cast<int>(state.range(0));
  const Text& text = TextOf(n);
  const std::size_t wanted = BytesOfKey(n, key);
  std::vector<char> buffer(reader::TextFile::kBufferSize);
  for (auto _ : state) {
    Pause(gap_ms);
    const double started = ThreadCpuSeconds();
    const int fd = ::open(text.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) state.SkipWithError("cannot open the text");
    std::size_t line_ends = 0;
    for (std::size_t got_total = 0; got_total < wanted;) {
      const ssize_t got = ::read(fd, buffer.data(), buffer.size());
      if (got <= 0) break;
      line_ends += OnePass(buffer.data(), static_cast<std::size_t>(got));
      got_total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(line_ends);
    state.SetIterationTime(ThreadCpuSeconds() - started);
  }
}

void Lengths(benchmark::internal::Benchmark* b) {
  for (int lines : {100, 1000, 10000, kLongest}) b->Arg(lines);
  b->Unit(benchmark::kMicrosecond)->UseManualTime();
}

void AfterGap(benchmark::internal::Benchmark* b) {
  b->Arg(kLongest)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kGapKeys);
}

BENCHMARK_CAPTURE(PagerKey, end, Key::kEnd, 0)->Apply(Lengths);
BENCHMARK_CAPTURE(PagerKey, page_up, Key::kPageUp, 0)->Apply(Lengths);
BENCHMARK_CAPTURE(OnePassLimit, end, Key::kEnd, 0)->Apply(Lengths);
BENCHMARK_CAPTURE(OnePassLimit, page_up, Key::kPageUp, 0)->Apply(Lengths);
BENCHMARK_CAPTURE(ReadFloor, end, Key::kEnd, 0)->Apply(Lengths);
BENCHMARK_CAPTURE(ReadFloor, page_up, Key::kPageUp, 0)->Apply(Lengths);
BENCHMARK_CAPTURE(PagerKey, page_up_after_gap, Key::kPageUp, kGapMs)->Apply(AfterGap);
BENCHMARK_CAPTURE(ReadFloor, page_up_after_gap, Key::kPageUp, kGapMs)->Apply(AfterGap);
BENCHMARK_CAPTURE(OnePassLimit, page_up_after_gap, Key::kPageUp, kGapMs)->Apply(AfterGap);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int lines : {100, 1000, 10000, kLongest}) std::filesystem::remove(TextOf(lines).path);
  return 0;
}
