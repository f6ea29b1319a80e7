// The real program in a pseudo-terminal, read back through libvterm: one
// measurement run per call, its figures as one JSON object on standard
// output. bench/run.py calls it again and again and takes the medians.
//
//   pty_bench script trimel|less LINES    a key script over a text of LINES lines
//   pty_bench bytes MAGAZINE               bytes per menu move, page flip, fade level, repaint
//   pty_bench fade MAGAZINE                wall time and frames of one fade in and one fade out
//   pty_bench idle music|woody|silent SECONDS   CPU of the reader idle in the menu
//   pty_bench peer-idle SECONDS PROGRAM [ARGS...]   CPU of another program over SECONDS
//   pty_bench start music|silent|empty|empty-c   exec to the first frame (empty: to the output of
//                                          the empty program linked like the reader; empty-c: of
//                                          an empty C program on the C library alone)
//   pty_bench memory BYTES music|silent    peak resident size and private memory, article of BYTES bytes
//   pty_bench link|link-ssh 24bit|256 answers|silent MAGAZINE BITS...
//                                          cover -> menu in a terminal that takes the output at BITS
//                                          bits a second (0: as it comes), in 24-bit or 256 colours,
//                                          answering the palette queries as xterm does, or not;
//                                          link-ssh: the reader served over ssh from 127.0.0.1 (root)
//   pty_bench paste MAGAZINE BYTES 24bit|256
//                                          BYTES of "x" (keys the menu ignores) pasted at the menu,
//                                          then Down: the reader's CPU per ignored key, and how long
//                                          Down waits behind them
//   pty_bench relay BITS PORT              stdin/stdout to 127.0.0.1:PORT at BITS bits a second
//   pty_bench shelf FOLDER                 the shelf of FOLDER's issues (the bundled one, each with an
//                                          About of its own): its start, a Down on it, an issue opened
//                                          to its cover, and the issue's end back to the shelf
//   pty_bench cover MAGAZINE               exec to the first frame and to the cover drawn, of the
//                                          bundled issue (or a copy) named on the command line
//
// MAGAZINE is a magazine file (the bundled issue), or "synthetic" for the
// benchmark issue of bench_texts.h.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/bench_texts.h"
#include "bench/session_probe.h"
#include "platform/pc/vga_dac.h"
#include "tests/e2e/ssh_server.h"

namespace {

using bench::Clock;

constexpr const char* kMenuText = "ISSUE 9";  // on the menu screen
// On the bundled issue's cover and menu screen.
constexpr const char* kBundledCoverText = "IN THIS ISSUE";
constexpr const char* kBundledMenuText = "CONTENTS";
// The shelf screen's heading line, under its folder's name.
constexpr const char* kShelfText = "issues, the newest first";
constexpr int kPageUps = 100;
constexpr int kLineKeys = 20;   // Up, then Down, each this many times, at the end of the text
constexpr int kMenuMoves = 15;  // once round the ring
constexpr int kPageFlips = 10;
constexpr int kKeyQuietMs = 20;  // no output for this long: the key has been answered
constexpr int kSettledMs = 300;  // no output for this long: a fade is over

// The figures of one run, written as one flat JSON object.
class Figures {
 public:
  void Add(const std::string& name, double value) {
    std::ostringstream s;
    s.precision(12);
    s << value;
    fields_.push_back("\"" + name + "\": " + s.str());
  }
  void Add(const std::string& name, const std::string& text) {
    std::string quoted;
    for (char c : text) {
      if (c == '"' || c == '\\') quoted += '\\';
      if (static_cast<unsigned char>(c) >= 0x20) quoted += c;
    }
    fields_.push_back("\"" + name + "\": \"" + quoted + "\"");
  }
  void Print() const {
    std::string out = "{";
    for (std::size_t i = 0; i < fields_.size(); ++i) out += (i ? ", " : "") + fields_[i];
    std::printf("%s}\n", out.c_str());
  }

 private:
  std::vector<std::string> fields_;
};

int Fail(const std::string& why) {
  std::fprintf(stderr, "pty_bench: %s\n", why.c_str());
  return 1;
}

// The options that start PROGRAM ARGS through the shim, with no audio
// device unless music is asked for.
e2e::SessionOptions Start(const e2e::TempDir& dir, const std::vector<std::string>& argv, bool music) {
  std::string exec;
  for (const std::string& word : argv) exec += (exec.empty() ? "" : "\x1f") + word;
  e2e::SessionOptions options;
  options.program = e2e::BuildPath("bench/exec_shim");
  options.directory = dir.path();
  options.env = {{"BENCH_EXEC", exec}, {"SDL_AUDIODRIVER", music ? "dummy" : "none"}, {"LESSHISTFILE", "-"}};
  return options;
}

// The reader under test: the build's, or another build's (BENCH_TRIMEL),
// for the figures before a change.
std::vector<std::string> Trimel() {
  const char* other = std::getenv("BENCH_TRIMEL");
  return {other != nullptr && *other != '\0' ? other : e2e::BuildPath("trimel")};
}

// From the start to the menu, faded in.
bool ToMenu(e2e::TerminalSession& term) {
  if (!bench::WaitSettled(term, bench::kCoverText)) return false;
  term.Enter();
  return bench::WaitSettled(term, kMenuText);
}

// From the menu through shut-down: leave, then Enter on the cover shown once more.
int LeaveFromMenu(e2e::TerminalSession& term) {
  term.Type("q");
  if (!bench::WaitSettled(term, bench::kCoverText)) return -1;
  term.Enter();
  return term.WaitExit(10000);
}

void AnswerKey(e2e::TerminalSession& term) { term.WaitQuiet(kKeyQuietMs, 5000); }

void Settle(e2e::TerminalSession& term) { term.WaitQuiet(kSettledMs, 10000); }

// Whether a console's first frame stands in the output from byte `from`
// on: it clears the screen (ED 2), and goes out before the terminal has
// said whether it knows synchronized output, so without it.
bool FirstFrameSince(const e2e::TerminalSession& term, std::size_t from) {
  return term.raw_output().find("\x1b[2J", from) != std::string::npos;
}

// Where, from byte `from` on, a process of the reader gave the terminal back
// (its last bytes leave the alternate screen): the byte after them; npos
// while it has not.
std::size_t LeftTerminalAt(const e2e::TerminalSession& term, std::size_t from) {
  constexpr std::string_view kLeave = "\x1b[?1049l";
  const std::size_t at = term.raw_output().find(kLeave, from);
  return at == std::string::npos ? at : at + kLeave.size();
}

// Reads output until each mark has held, in turn, and notes when each first
// did (a mark that holds as soon as the one before, at the same time);
// false when one did not come within max_ms.
bool WaitMarks(e2e::TerminalSession& term, const std::vector<std::function<bool()>>& marks,
               std::vector<Clock::time_point>& at, int max_ms = 10000) {
  at.clear();
  for (const std::function<bool()>& mark : marks) {
    if (!term.WaitUntil(mark, max_ms)) return false;
    at.push_back(Clock::now());
  }
  return true;
}

// The magazine file to read: the named one, or the benchmark issue.
std::string MagazineOf(const std::string& name) {
  if (name == "synthetic") return bench::MagazineBytes(bench::BenchIssue(bench::ProseLines(30)));
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pty_bench: cannot read %s\n", name.c_str());
    std::exit(1);
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Open the article, End, 100 x Page Up, End again, 20 x Up and 20 x Down,
// leave: the whole program's CPU, that of the keys alone, of End (less's
// first read of the whole text) apart from the Page Ups, and of the line
// keys at the text's end.
int Script(const std::string& program, int lines) {
  const bool is_trimel = program == "trimel";
  if (!is_trimel && program != "less") return Fail("script: trimel or less");
  e2e::TempDir dir;
  const std::vector<std::string> text = bench::PlainLines(lines);
  std::vector<std::string> argv;
  if (is_trimel) {
    dir.Write("trimel.dat", bench::MagazineBytes(bench::BenchIssue(text)));
    argv = Trimel();
  } else {
    dir.Write("article.txt", bench::TextFileBytes(text));
    argv = {"/usr/bin/less", "-R", "article.txt"};
  }
  const double cpu_before_ms = bench::ChildrenCpuMs();
  const auto started = Clock::now();
  int exit_status = -1;
  double keys_cpu_ms = 0;
  double end_cpu_ms = 0;
  double up_cpu_ms = 0, down_cpu_ms = 0;
  std::string top_row, end_row;
  {
    e2e::TerminalSession term(Start(dir, argv, false));
    if (is_trimel) {
      if (!ToMenu(term)) return Fail("trimel did not reach the menu");
      term.Enter();  // the entry under the bar: the article
    }
    if (!bench::WaitSettled(term, "Line 1:")) return Fail(program + " did not show the text");
    const double keys_from_ms = bench::ProcessCpuMs(term.pid());
    term.End();
    AnswerKey(term);
    end_cpu_ms = bench::ProcessCpuMs(term.pid()) - keys_from_ms;
    for (int i = 0; i < kPageUps; ++i) {
      term.PageUp();
      AnswerKey(term);
    }
    keys_cpu_ms = bench::ProcessCpuMs(term.pid()) - keys_from_ms;
    top_row = term.RowText(1);
    term.End();
    AnswerKey(term);
    double lines_from_ms = bench::ProcessCpuMs(term.pid());
    for (int i = 0; i < kLineKeys; ++i) {
      term.Up();
      AnswerKey(term);
    }
    up_cpu_ms = bench::ProcessCpuMs(term.pid()) - lines_from_ms;
    lines_from_ms = bench::ProcessCpuMs(term.pid());
    for (int i = 0; i < kLineKeys; ++i) {
      term.Down();
      AnswerKey(term);
    }
    down_cpu_ms = bench::ProcessCpuMs(term.pid()) - lines_from_ms;
    end_row = term.RowText(1);
    term.Type("q");
    if (is_trimel) {
      if (!bench::WaitSettled(term, kMenuText)) return Fail("trimel did not go back to the menu");
      exit_status = LeaveFromMenu(term);
    } else {
      exit_status = term.WaitExit(10000);
    }
  }
  Figures f;
  f.Add("program", program);
  f.Add("lines", lines);
  f.Add("cpu_ms", bench::ChildrenCpuMs() - cpu_before_ms);
  f.Add("keys_cpu_ms", keys_cpu_ms);
  f.Add("keys", kPageUps + 1);
  f.Add("end_cpu_ms", end_cpu_ms);
  f.Add("page_up_cpu_ms", keys_cpu_ms - end_cpu_ms);
  f.Add("page_ups", kPageUps);
  f.Add("wall_ms", bench::MsBetween(started, Clock::now()));
  f.Add("top_row", top_row.substr(0, top_row.find(':') + 1));
  f.Add("end_row", end_row.substr(0, end_row.find(':') + 1));
  f.Add("line_keys", kLineKeys);
  f.Add("up_cpu_ms", up_cpu_ms);
  f.Add("down_cpu_ms", down_cpu_ms);
  f.Add("exit", exit_status);
  f.Print();
  return exit_status == 0 ? 0 : Fail("the program did not end normally");
}

struct KeyCost {
  double bytes = 0;
  double cells = 0;
  double ms = 0;  // from the key to the end of its frame, as the terminal read it
};

// Sends a key (or anything that makes the program draw) and measures the
// output up to the quiet after its frame.
template <typename Act>
KeyCost Measure(e2e::TerminalSession& term, Act act) {
  const bench::Snapshot before = bench::TakeSnapshot(term);
  const std::size_t bytes_before = term.raw_output().size();
  const int frames_before = term.frames();
  const auto sent = Clock::now();
  act();
  bench::WaitFrames(term, frames_before, 1);
  const double ms = bench::MsBetween(sent, Clock::now());
  term.WaitQuiet(30, 2000);
  return KeyCost{static_cast<double>(term.raw_output().size() - bytes_before),
                 static_cast<double>(bench::Compare(before, bench::TakeSnapshot(term)).any), ms};
}

void AddSpread(Figures& f, const std::string& name, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  double sum = 0;
  for (double v : values) sum += v;
  f.Add(name + "_mean", values.empty() ? 0 : sum / static_cast<double>(values.size()));
  f.Add(name + "_max", values.empty() ? 0 : values.back());
}

// On the menu, then in the article two entries below the bar ("=Sound=",
// the longest of the bundled issue and 300 lines in the benchmark issue).
int Bytes(const std::string& magazine) {
  e2e::TempDir dir;
  dir.Write("trimel.dat", MagazineOf(magazine));
  e2e::TerminalSession term(Start(dir, Trimel(), false));
  Settle(term);
  term.Enter();
  Settle(term);
  Figures f;

  std::vector<double> move_bytes, move_cells;
  for (int i = 0; i < kMenuMoves; ++i) {
    const KeyCost cost = Measure(term, [&] { term.Down(); });
    move_bytes.push_back(cost.bytes);
    move_cells.push_back(cost.cells);
  }
  AddSpread(f, "menu_move_bytes", move_bytes);
  AddSpread(f, "menu_move_cells", move_cells);

  // A resize makes the next frame a full repaint; the one back to 80 x 25
  // is the repaint of the menu screen as it stands.
  Measure(term, [&] { term.Resize(26, 81); });
  const KeyCost repaint = Measure(term, [&] { term.Resize(25, 80); });
  f.Add("repaint_bytes", repaint.bytes);
  f.Add("repaint_cells", 80 * 25);

  // Open the article: the menu screen fades out level by level, then the
  // article is drawn in black and fades in.
  for (int i = 0; i < 2; ++i) Measure(term, [&] { term.Down(); });
  std::vector<bench::Snapshot> shots{bench::TakeSnapshot(term)};
  const int frames_before = term.frames();
  term.on_frame = [&] { shots.push_back(bench::TakeSnapshot(term)); };
  term.Enter();
  Settle(term);
  term.on_frame = nullptr;
  const std::vector<std::size_t> ends = bench::FrameEnds(term.raw_output());
  std::vector<double> out_bytes, out_cells, in_bytes, in_cells;
  bool faded_out = false;  // the first frame that changes glyphs ends the fade-out
  for (std::size_t k = 1; k < shots.size(); ++k) {
    const std::size_t frame = static_cast<std::size_t>(frames_before) + k - 1;
    const double bytes = static_cast<double>(ends[frame] - (frame == 0 ? 0 : ends[frame - 1]));
    const bench::CellChanges changes = bench::Compare(shots[k - 1], shots[k]);
    if (changes.glyphs > 0) {
      faded_out = true;
      continue;
    }
    (faded_out ? in_bytes : out_bytes).push_back(bytes);
    (faded_out ? in_cells : out_cells).push_back(changes.any);
  }
  if (out_bytes.empty() || in_bytes.empty()) {
    for (int row = 1; row <= 25; ++row) std::fprintf(stderr, "%s\n", term.RowText(row).c_str());
    return Fail("the article did not open with its fades: " + std::to_string(shots.size()) + " frames");
  }
  f.Add("fade_out_frames", static_cast<double>(out_bytes.size()));
  AddSpread(f, "fade_level_bytes", out_bytes);
  AddSpread(f, "fade_level_cells", out_cells);
  f.Add("article_fade_in_frames", static_cast<double>(in_bytes.size()));
  AddSpread(f, "article_fade_level_bytes", in_bytes);

  std::vector<double> flip_bytes, flip_cells;
  for (int i = 0; i < kPageFlips; ++i) {
    const KeyCost cost = Measure(term, [&] { term.PageDown(); });
    flip_bytes.push_back(cost.bytes);
    flip_cells.push_back(cost.cells);
  }
  AddSpread(f, "page_flip_bytes", flip_bytes);
  AddSpread(f, "page_flip_cells", flip_cells);
  term.Signal(SIGTERM);
  term.WaitExit();
  f.Print();
  return 0;
}

// The fade out of the cover and the fade in of the menu behind it. A Down
// typed with the Enter waits until the fade in is over and then moves the
// menu: its frame marks the fade's end.
int Fade(const std::string& magazine) {
  e2e::TempDir dir;
  dir.Write("trimel.dat", MagazineOf(magazine));
  e2e::TerminalSession term(Start(dir, Trimel(), false));
  Settle(term);
  struct Shot {
    Clock::time_point at;
    bench::Snapshot screen;
  };
  std::vector<Shot> shots{{Clock::now(), bench::TakeSnapshot(term)}};
  term.on_frame = [&] { shots.push_back({Clock::now(), bench::TakeSnapshot(term)}); };
  const auto enter_at = Clock::now();
  term.Enter();
  term.Down();
  term.WaitUntil([&] { return shots.size() >= 129; }, 5000);
  term.WaitQuiet(200, 3000);
  term.on_frame = nullptr;
  // Frames that change glyphs: the menu drawn at level 0, then the move.
  std::vector<std::size_t> drawn;
  for (std::size_t k = 1; k < shots.size(); ++k) {
    if (bench::Compare(shots[k - 1].screen, shots[k].screen).glyphs > 0) drawn.push_back(k);
  }
  if (drawn.size() < 2) return Fail("fade: the menu or its move did not come");
  const std::size_t menu = drawn[0], move = drawn[1];
  Figures f;
  f.Add("fade_out_ms", bench::MsBetween(enter_at, shots[menu].at));
  f.Add("fade_out_frames", static_cast<double>(menu - 1));
  f.Add("fade_in_ms", bench::MsBetween(shots[menu].at, shots[move].at));
  f.Add("fade_in_frames", static_cast<double>(move - menu));
  term.Signal(SIGTERM);
  term.WaitExit();
  f.Print();
  return 0;
}

// mode: silent (no audio device), music (the default core) or woody.
int Idle(const std::string& mode, int seconds) {
  const bool music = mode != "silent";
  e2e::TempDir dir;
  dir.Write("trimel.dat", bench::MagazineBytes(bench::BenchIssue(bench::ProseLines(30))));
  std::vector<std::string> argv = Trimel();
  if (mode == "woody") argv.push_back("--synth=woody");
  e2e::TerminalSession term(Start(dir, argv, music));
  if (!ToMenu(term)) return Fail("trimel did not reach the menu");
  const std::size_t bytes_before = term.raw_output().size();
  const double cpu_before_ms = bench::ProcessCpuMs(term.pid());
  const auto from = Clock::now();
  term.WaitQuiet(seconds * 1000, seconds * 1000);
  const double cpu_ms = bench::ProcessCpuMs(term.pid()) - cpu_before_ms;
  const double wall_ms = bench::MsBetween(from, Clock::now());
  Figures f;
  f.Add("mode", mode);
  f.Add("cpu_ms", cpu_ms);
  f.Add("wall_ms", wall_ms);
  f.Add("core_percent", 100 * cpu_ms / wall_ms);
  f.Add("bytes_written", static_cast<double>(term.raw_output().size() - bytes_before));
  term.Signal(SIGTERM);
  term.WaitExit();
  f.Print();
  return 0;
}

// Another program, output to /dev/null, sampled after a second's warm-up.
int PeerIdle(int seconds, char** argv) {
  const pid_t pid = fork();
  if (pid < 0) return Fail("fork failed");
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv);
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double cpu_before_ms = bench::ProcessCpuMs(pid);
  const auto from = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpu_ms = bench::ProcessCpuMs(pid) - cpu_before_ms;
  const double wall_ms = bench::MsBetween(from, Clock::now());
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (cpu_before_ms < 0 || cpu_ms < 0) return Fail(std::string(argv[0]) + " ended early");
  Figures f;
  f.Add("program", argv[0]);
  f.Add("cpu_ms", cpu_ms);
  f.Add("wall_ms", wall_ms);
  f.Add("core_percent", 100 * cpu_ms / wall_ms);
  f.Print();
  return 0;
}

// Exec to the first output of any kind (the console taking the terminal)
// and to the first frame. "empty" starts bench/empty_program instead: the
// floor that the harness, fork, exec and the reader's shared libraries set.
int StartUp(const std::string& mode) {
  const bool music = mode == "music";
  const bool empty = mode == "empty" || mode == "empty-c";
  e2e::TempDir dir;
  dir.Write("trimel.dat", bench::MagazineBytes(bench::BenchIssue(bench::ProseLines(30))));
  const std::vector<std::string> argv =
      empty ? std::vector<std::string>{e2e::BuildPath(mode == "empty" ? "bench/empty_program"
                                                                      : "bench/empty_c_program")}
            : Trimel();
  const e2e::SessionOptions options = Start(dir, argv, music);
  const auto started = Clock::now();
  e2e::TerminalSession term(options);
  if (!term.WaitUntil([&] { return !term.raw_output().empty(); }, 5000)) return Fail("no output came");
  const double first_output_ms = bench::MsBetween(started, Clock::now());
  if (empty) {
    term.WaitExit();
    Figures f;
    f.Add("first_output_ms", first_output_ms);
    f.Print();
    return 0;
  }
  if (!term.WaitUntil([&] { return FirstFrameSince(term, 0); }, 5000)) return Fail("no frame came");
  const double first_frame_ms = bench::MsBetween(started, Clock::now());
  term.Signal(SIGTERM);
  term.WaitExit();
  Figures f;
  f.Add("mode", mode);
  f.Add("first_output_ms", first_output_ms);
  f.Add("first_frame_ms", first_frame_ms);
  f.Print();
  return 0;
}

// A paste of keys that change nothing at the menu, then one that does: the
// CPU each ignored key costs, and how long after the last of them the real
// key is answered.
int Paste(const std::string& magazine, long bytes, const std::string& mode) {
  if (mode != "24bit" && mode != "256") return Fail("paste: 24bit or 256");
  e2e::TempDir dir;
  dir.Write("trimel.dat", MagazineOf(magazine));
  e2e::SessionOptions options = Start(dir, Trimel(), false);
  options.env["TERM"] = "xterm-256color";
  if (mode == "24bit") {
    options.env["COLORTERM"] = "truecolor";
  } else {
    options.unset_env = {"COLORTERM"};
  }
  e2e::TerminalSession term(options);
  if (!term.WaitForText(kBundledCoverText, 20000, 1000)) return Fail("trimel did not show the cover");
  term.Enter();  // to the menu
  Settle(term);
  const double cpu_before_ms = bench::ProcessCpuMs(term.pid());
  const auto from = Clock::now();
  const std::string paste(static_cast<std::size_t>(bytes), 'x');
  for (std::size_t sent = 0; sent < paste.size();) {
    const std::size_t n = term.SendBytes(paste.substr(sent, 4096));
    sent += n;
    if (n == 0) term.WaitUntil([] { return false; }, 1);  // the reader is behind: let it read
  }
  const auto pasted = Clock::now();
  const std::size_t output_before = term.raw_output().size();
  term.Down();
  if (!term.WaitUntil([&] { return term.raw_output().size() > output_before; }, 600000))
    return Fail("Down was never answered");
  const auto answered = Clock::now();
  AnswerKey(term);
  const double cpu_ms = bench::ProcessCpuMs(term.pid()) - cpu_before_ms;
  Figures f;
  f.Add("mode", mode);
  f.Add("bytes", static_cast<double>(bytes));
  f.Add("cpu_ms", cpu_ms);
  f.Add("cpu_us_per_key", 1000 * cpu_ms / static_cast<double>(bytes));
  f.Add("paste_ms", bench::MsBetween(from, pasted));
  f.Add("down_after_paste_ms", bench::MsBetween(pasted, answered));
  term.Signal(SIGTERM);
  term.WaitExit();
  f.Print();
  return 0;
}

// xterm's own sixteen entries, as it reports them.
std::vector<std::pair<std::string, std::string>> XtermPaletteAnswers() {
  static const char* kXterm[16] = {"0000/0000/0000", "cdcd/0000/0000", "0000/cdcd/0000", "cdcd/cdcd/0000",
                                   "0000/0000/eeee", "cdcd/0000/cdcd", "0000/cdcd/cdcd", "e5e5/e5e5/e5e5",
                                   "7f7f/7f7f/7f7f", "ffff/0000/0000", "0000/ffff/0000", "ffff/ffff/0000",
                                   "5c5c/5c5c/ffff", "ffff/0000/ffff", "0000/ffff/ffff", "ffff/ffff/ffff"};
  std::vector<std::pair<std::string, std::string>> answers;
  for (int i = 0; i < 16; ++i) {
    const std::string entry = "\x1b]4;" + std::to_string(i) + ";";
    answers.emplace_back(entry + "?\x1b\\", entry + "rgb:" + kXterm[i] + "\x1b\\");
  }
  return answers;
}

// The last setting of each palette entry (OSC 4) in the bytes.
std::map<int, std::string> LastPaletteSettings(const std::string& bytes) {
  std::map<int, std::string> last;
  constexpr std::string_view kSet = "\x1b]4;";
  for (std::size_t at = bytes.find(kSet); at != std::string::npos; at = bytes.find(kSet, at + 1)) {
    const std::size_t semicolon = bytes.find(';', at + kSet.size());
    const std::size_t end = bytes.find("\x1b\\", at);
    if (semicolon == std::string::npos || end == std::string::npos) break;
    const std::string spec = bytes.substr(semicolon + 1, end - semicolon - 1);
    if (spec != "?") last[std::atoi(bytes.c_str() + at + kSet.size())] = spec;
  }
  return last;
}

// The fewest bytes a change from the cover to the menu can take through the
// palette: the menu drawn once (as the frame that draws it writes its
// cells) and, for each level of the two fades, a setting of each entry whose
// colour changes, as the design's fader scales the DAC's standard colours.
double PaletteMinimum(double menu_cells_bytes) {
  const platform::pc::VgaDac standard{};
  double bytes = menu_cells_bytes;
  auto entry_at = [&](int colour, int level) {
    platform::pc::Rgb6 c = platform::pc::TextColour(standard, colour);
    c = platform::pc::Rgb6{static_cast<std::uint8_t>(c.red * level / 63),
                           static_cast<std::uint8_t>(c.green * level / 63),
                           static_cast<std::uint8_t>(c.blue * level / 63)};
    return platform::pc::ToRgb8(c);
  };
  for (int step = 1; step <= 63; ++step) {  // each fade: 63 levels that change something
    for (int colour = 0; colour < 16; ++colour) {
      if (entry_at(colour, step) == entry_at(colour, step - 1)) continue;
      const int entry = platform::pc::SgrPaletteEntry(colour);
      bytes += 2.0 * static_cast<double>(std::string_view("\x1b]4;;rgb:00/00/00\x1b\\").size() +
                                         (entry < 10 ? 1 : 2));
    }
  }
  return bytes;
}

// What one change of screen showed the terminal.
struct LinkRun {
  double ms = 0, bytes = 0, frames = 0, menu_cells_bytes = 0;
  bench::Snapshot last{};
  std::map<int, std::string> palette, cover_palette;
  bool sync = false;
};

// One change of screen, cover to menu, at the link's pace (0: as fast as
// the terminal reads), in a terminal of that mode; directly in the
// pseudo-terminal, or through ssh from the server when there is one.
std::optional<LinkRun> ChangeScreen(long bits_per_second, const std::string& mode, bool answers,
                                    const std::string& magazine, const e2e::SshServer* server) {
  e2e::TempDir dir;
  dir.Write("trimel.dat", MagazineOf(magazine));
  e2e::SessionOptions options;
  if (server) {
    const std::string relay =
        e2e::BuildPath("bench/pty_bench") + " relay " + std::to_string(bits_per_second) + " %p";
    options = server->Client(false, bits_per_second > 0 ? relay : "", mode == "24bit" ? "truecolor" : "");
  } else {
    options = Start(dir, Trimel(), false);
    if (mode == "24bit") {
      options.env["COLORTERM"] = "truecolor";
    } else {
      options.unset_env = {"COLORTERM"};
    }
    options.bytes_per_second = bits_per_second / 8;
  }
  options.env["TERM"] = "xterm-256color";
  if (answers) options.answers = XtermPaletteAnswers();
  e2e::TerminalSession term(options);
  if (!term.WaitForText(kBundledCoverText, 120000, 1000)) return std::nullopt;
  LinkRun run;
  run.cover_palette = LastPaletteSettings(term.raw_output());
  const std::size_t from = term.raw_output().size();
  std::vector<Clock::time_point> frame_at;
  std::vector<bench::Snapshot> shots{bench::TakeSnapshot(term)};
  term.on_frame = [&] {
    frame_at.push_back(Clock::now());
    shots.push_back(bench::TakeSnapshot(term));
  };
  const auto enter_at = Clock::now();
  term.Enter();
  if (!term.WaitForText(kBundledMenuText, 120000, 1500)) return std::nullopt;
  term.on_frame = nullptr;
  if (frame_at.empty()) return std::nullopt;
  const std::string after = term.raw_output().substr(from);
  run.ms = bench::MsBetween(enter_at, frame_at.back());
  run.bytes = static_cast<double>(after.size());
  run.frames = static_cast<double>(frame_at.size());
  run.last = shots.back();
  run.palette = LastPaletteSettings(after);
  run.sync = after.find("\x1b[?2026h") != std::string::npos;
  // The frame that draws the menu's glyphs, less its palette settings.
  const std::vector<std::size_t> ends = bench::FrameEnds(after);
  for (std::size_t k = 1; k < shots.size() && k - 1 < ends.size(); ++k) {
    if (bench::Compare(shots[k - 1], shots[k]).glyphs == 0) continue;
    const std::size_t begin = k >= 2 ? ends[k - 2] : 0;
    std::string frame = after.substr(begin, ends[k - 1] - begin);
    for (std::size_t at = frame.find("\x1b]4;"); at != std::string::npos; at = frame.find("\x1b]4;")) {
      frame.erase(at, frame.find("\x1b\\", at) + 2 - at);
    }
    run.menu_cells_bytes = static_cast<double>(frame.size());
    break;
  }
  // The reader's own end, past the cover once more, so that it leaves
  // nothing behind on a server either.
  term.Escape();
  term.WaitUntil([&] { return !term.Contains(kBundledMenuText); }, 120000);
  term.WaitForText(kBundledCoverText, 120000, 200);
  term.Enter();
  if (term.WaitExit(120000) < 0) term.Signal(SIGTERM);
  term.WaitExit();
  return run;
}

// The cover, then Enter: the cover fades out, the menu is drawn while black
// and fades in. Timed from the Enter to the last frame that reached the
// terminal; once as fast as the terminal reads, for the screen and the
// palette the change must end on, then at each link's pace in turn.
//
// Over SSH (over_ssh): the reader runs on a server of the bench's own on
// 127.0.0.1 (as tests/e2e/ssh_e2e_test.cpp starts one), the ssh client in
// the terminal, and the link's pace is set between the client and the
// server, by this program as the client's ProxyCommand (relay).
int Link(const std::string& mode, bool answers, const std::string& magazine, const std::vector<long>& rates,
         bool over_ssh) {
  if (mode != "24bit" && mode != "256") return Fail("link: 24bit or 256");
  std::unique_ptr<e2e::SshServer> server;
  if (over_ssh) {
    if (const std::string why = e2e::SshServerUnavailable(); !why.empty())
      return Fail("link over ssh: " + why);
    server = std::make_unique<e2e::SshServer>();
    if (!server->failure().empty()) return Fail("link over ssh: " + server->failure());
  }
  auto once = [&](long bits_per_second) {
    return ChangeScreen(bits_per_second, mode, answers, magazine, server.get());
  };
  const std::optional<LinkRun> reference = once(0);
  if (!reference) return Fail("link: the change did not come as fast as it could");
  Figures f;
  f.Add("mode", mode);
  f.Add("over", over_ssh ? "ssh" : "pty");
  f.Add("answers", answers ? "yes" : "no");
  f.Add("palette_used", reference->cover_palette.empty() ? "no" : "yes");
  f.Add("synchronized", reference->sync ? "yes" : "no");
  f.Add("palette_minimum_bytes", PaletteMinimum(reference->menu_cells_bytes));
  for (long rate : rates) {
    const std::optional<LinkRun> paced = rate > 0 ? once(rate) : reference;
    if (!paced) return Fail("link: the change did not come at " + std::to_string(rate) + " bit/s");
    // Ends exact: the glyphs and colours the terminal shows as at full
    // speed, and every palette entry set last as the cover had it at full
    // brightness.
    std::map<int, std::string> final_palette = paced->cover_palette;
    for (const auto& [entry, spec] : paced->palette) final_palette[entry] = spec;
    const bool exact =
        bench::Compare(reference->last, paced->last).any == 0 && final_palette == paced->cover_palette;
    const std::string at = "_" + std::to_string(rate);
    f.Add("change_ms" + at, paced->ms);
    f.Add("bytes" + at, paced->bytes);
    f.Add("frames" + at, paced->frames);
    f.Add("ends_exact" + at, exact ? 1.0 : 0.0);
  }
  f.Print();
  return 0;
}

// A link of BITS bits a second between standard input and output and the
// server on 127.0.0.1:PORT, both ways, as ssh's ProxyCommand: what the
// server sends is passed on no faster than the link would carry it, saving
// up at most 5 ms of the link while idle.
int Relay(long bits_per_second, int port) {
  const int server = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return Fail("relay: connect");
  const double rate = static_cast<double>(bits_per_second) / 8;
  const double most = std::max(256.0, rate * 0.005);
  double credit[2] = {most, most};  // to the server, from it
  auto from = Clock::now();
  char buffer[65536];
  for (;;) {
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - from).count();
    from = now;
    for (double& c : credit) c = std::min(most, c + seconds * rate);
    pollfd fds[2] = {{STDIN_FILENO, static_cast<short>(credit[0] >= 1 ? POLLIN : 0), 0},
                     {server, static_cast<short>(credit[1] >= 1 ? POLLIN : 0), 0}};
    if (poll(fds, 2, 1) < 0 && errno != EINTR) return 1;
    const int ends[2][2] = {{STDIN_FILENO, server}, {server, STDOUT_FILENO}};
    for (int way = 0; way < 2; ++way) {
      if ((fds[way].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const auto allowed =
          static_cast<std::size_t>(std::min(credit[way], static_cast<double>(sizeof buffer)));
      const ssize_t n = read(ends[way][0], buffer, allowed);
      if (n <= 0) return 0;  // either end closed: the link is gone
      credit[way] -= static_cast<double>(n);
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = write(ends[way][1], buffer + done, static_cast<std::size_t>(n - done));
        if (w <= 0) return 0;
        done += w;
      }
    }
  }
}

int Memory(long bytes, bool music) {
  e2e::TempDir dir;
  const int lines = static_cast<int>((bytes + bench::kPlainLineBytes - 1) / bench::kPlainLineBytes);
  double magazine_bytes = 0;
  {
    const std::string magazine = bench::MagazineBytes(bench::BenchIssue(bench::PlainLines(lines)));
    magazine_bytes = static_cast<double>(magazine.size());
    dir.Write("trimel.dat", magazine);
  }
  int exit_status = -1;
  long peak_rss_kb = -1;
  bench::Memory memory;
  {
    e2e::TerminalSession term(Start(dir, Trimel(), music));
    if (!ToMenu(term)) return Fail("trimel did not reach the menu");
    term.Enter();
    if (!bench::WaitSettled(term, "Line 1:")) return Fail("the article did not open");
    term.End();
    term.WaitQuiet(200, 5000);
    term.PageUp();
    term.WaitQuiet(200, 5000);
    term.Type("q");
    if (!bench::WaitSettled(term, kMenuText)) return Fail("trimel did not go back to the menu");
    term.Type("q");
    if (!bench::WaitSettled(term, bench::kCoverText)) return Fail("trimel did not show the cover again");
    // All that is left is a fade and the end.
    peak_rss_kb = bench::PeakRssKb(term.pid());
    memory = bench::MemoryOf(term.pid());
    term.Enter();
    exit_status = term.WaitExit(10000);
  }
  Figures f;
  f.Add("article_bytes", static_cast<double>(lines) * bench::kPlainLineBytes);
  f.Add("magazine_bytes", magazine_bytes);
  f.Add("music", music ? "yes" : "no");
  f.Add("peak_rss_kb", static_cast<double>(peak_rss_kb));
  f.Add("rss_kb", static_cast<double>(memory.rss_kb));
  f.Add("private_dirty_kb", static_cast<double>(memory.private_dirty_kb));
  f.Add("anonymous_kb", static_cast<double>(memory.anonymous_kb));
  f.Add("private_clean_kb", static_cast<double>(memory.private_clean_kb));
  f.Add("shared_kb", static_cast<double>(memory.shared_kb));
  f.Add("exit", exit_status);
  f.Print();
  return exit_status == 0 && peak_rss_kb > 0 ? 0 : Fail("trimel did not end normally");
}

// The reader started on MAGAZINE as `trimel MAGAZINE`, without an audio
// device: exec to its first output, its first frame and its cover drawn
// (which comes after the fade out of the screen before it).
int Cover(const std::string& magazine) {
  e2e::TempDir dir;
  std::vector<std::string> argv = Trimel();
  argv.push_back(magazine);
  const e2e::SessionOptions options = Start(dir, argv, false);
  std::vector<Clock::time_point> at;
  const auto started = Clock::now();
  e2e::TerminalSession term(options);
  if (!WaitMarks(term,
                 {[&] { return !term.raw_output().empty(); }, [&] { return FirstFrameSince(term, 0); },
                  [&] { return term.Contains(kBundledCoverText); }},
                 at))
    return Fail("the cover did not come");
  term.Signal(SIGTERM);
  term.WaitExit();
  Figures f;
  f.Add("first_output_ms", bench::MsBetween(started, at[0]));
  f.Add("first_frame_ms", bench::MsBetween(started, at[1]));
  f.Add("cover_ms", bench::MsBetween(started, at[2]));
  f.Print();
  return 0;
}

// kMenuMoves Downs, as once round the menu's ring: the time, bytes and
// cells of each, as name_ms, name_bytes and name_cells.
void TimeDowns(e2e::TerminalSession& term, Figures& f, const std::string& name) {
  std::vector<double> ms, bytes, cells;
  for (int i = 0; i < kMenuMoves; ++i) {
    const KeyCost cost = Measure(term, [&] { term.Down(); });
    ms.push_back(cost.ms);
    bytes.push_back(cost.bytes);
    cells.push_back(cost.cells);
  }
  AddSpread(f, name + "_ms", ms);
  AddSpread(f, name + "_bytes", bytes);
  AddSpread(f, name + "_cells", cells);
}

// Enter where it ends one process of the shelf and the next takes the
// terminal: the times from the key to the first giving the terminal back,
// to the next one's first frame, and to text on the screen; empty when one
// of them did not come.
std::vector<double> EnterToNext(e2e::TerminalSession& term, const char* text) {
  const std::size_t from = term.raw_output().size();
  std::size_t left = std::string::npos;
  std::vector<Clock::time_point> at;
  const auto enter_at = Clock::now();
  term.Enter();
  if (!WaitMarks(term,
                 {[&] { return (left = LeftTerminalAt(term, from)) != std::string::npos; },
                  [&] { return FirstFrameSince(term, left); }, [&] { return term.Contains(text); }},
                 at))
    return {};
  return {bench::MsBetween(enter_at, at[0]), bench::MsBetween(enter_at, at[1]),
          bench::MsBetween(enter_at, at[2])};
}

// The shelf of FOLDER's issues (the bundled one's copies), without an audio
// device: from the start to its first frame, to the list drawn, and to its
// fade in's last frame; Downs on it, each to its frame's end; Enter on the
// issue under the bar to the shelf giving the terminal back (after its fade
// out), to the issue's first frame and to its cover drawn; the menu's Downs
// in that issue, measured as the shelf's; and the issue's end (Enter on the
// cover once more) to the issue giving the terminal back, the shelf's first
// frame, its list drawn and its fade in's last frame.
int Shelf(const std::string& folder) {
  e2e::TempDir dir;
  std::vector<std::string> argv = Trimel();
  argv.push_back(folder);
  const e2e::SessionOptions options = Start(dir, argv, false);
  int frames = 0;
  Clock::time_point last_frame{};
  std::vector<Clock::time_point> at;
  Figures f;
  const auto started = Clock::now();
  e2e::TerminalSession term(options);
  term.on_frame = [&] {
    ++frames;
    last_frame = Clock::now();
  };
  if (!WaitMarks(term,
                 {[&] { return !term.raw_output().empty(); }, [&] { return FirstFrameSince(term, 0); },
                  [&] { return term.Contains(kShelfText); }},
                 at))
    return Fail("the shelf did not show");
  Settle(term);
  if (frames == 0) return Fail("the shelf did not fade in");
  f.Add("first_output_ms", bench::MsBetween(started, at[0]));
  f.Add("first_frame_ms", bench::MsBetween(started, at[1]));
  f.Add("drawn_ms", bench::MsBetween(started, at[2]));
  f.Add("faded_in_ms", bench::MsBetween(started, last_frame));
  f.Add("fade_in_frames", frames);
  f.Add("moves", kMenuMoves);
  TimeDowns(term, f, "down");

  const std::vector<double> open = EnterToNext(term, kBundledCoverText);
  if (open.empty()) return Fail("the issue did not open from the shelf");
  f.Add("open_left_ms", open[0]);
  f.Add("open_first_frame_ms", open[1]);
  f.Add("open_cover_ms", open[2]);
  Settle(term);
  term.Enter();
  if (!bench::WaitSettled(term, kBundledMenuText)) return Fail("the issue did not show its menu");
  TimeDowns(term, f, "menu_down");
  term.Type("q");
  if (!term.WaitUntil([&] { return !term.Contains(kBundledMenuText); }) ||
      !bench::WaitSettled(term, kBundledCoverText))
    return Fail("the issue did not show its cover again");

  const int frames_before = frames;
  const auto end_at = Clock::now();
  const std::vector<double> back = EnterToNext(term, kShelfText);
  if (back.empty()) return Fail("the shelf did not come back");
  Settle(term);
  if (frames == frames_before) return Fail("the shelf did not fade in again");
  f.Add("end_left_ms", back[0]);
  f.Add("back_first_frame_ms", back[1]);
  f.Add("back_drawn_ms", back[2]);
  f.Add("back_faded_in_ms", bench::MsBetween(end_at, last_frame));
  term.on_frame = nullptr;
  term.Escape();
  const int exit_status = term.WaitExit(10000);
  f.Add("exit", exit_status);
  f.Print();
  return exit_status == 0 ? 0 : Fail("the shelf did not end normally");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
  const std::string what = arg(0);
  if (what == "script" && args.size() == 3) return Script(arg(1), std::atoi(arg(2).c_str()));
  if (what == "bytes" && args.size() == 2) return Bytes(arg(1));
  if (what == "fade" && args.size() == 2) return Fade(arg(1));
  if (what == "idle" && args.size() == 3) return Idle(arg(1), std::atoi(arg(2).c_str()));
  if (what == "peer-idle" && args.size() >= 3) return PeerIdle(std::atoi(arg(1).c_str()), argv + 3);
  if (what == "start" && args.size() == 2) return StartUp(arg(1));
  if (what == "memory" && args.size() == 3) return Memory(std::atol(arg(1).c_str()), arg(2) == "music");
  if ((what == "link" || what == "link-ssh") && args.size() >= 5) {
    std::vector<long> rates;
    for (std::size_t i = 4; i < args.size(); ++i) rates.push_back(std::atol(args[i].c_str()));
    return Link(arg(1), arg(2) == "answers", arg(3), rates, what == "link-ssh");
  }
  if (what == "paste" && args.size() == 4) return Paste(arg(1), std::atol(arg(2).c_str()), arg(3));
  if (what == "cover" && args.size() == 2) return Cover(arg(1));
  if (what == "shelf" && args.size() == 2) return Shelf(arg(1));
  if (what == "relay" && args.size() == 3) return Relay(std::atol(arg(1).c_str()), std::atoi(arg(2).c_str()));
  std::fprintf(stderr, "usage: see the head of bench/pty_bench.cpp\n");
  return 2;
}
