// Runs a program in a pseudo-terminal and reads its screen back through a
// real terminal emulator (libvterm), as a person at an 80 x 25 xterm would.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct ScreenCell {
  char32_t ch = U' ';
  Rgb fg, bg;
  int fg_index = -1, bg_index = -1;  // the palette entry, when the program sent an indexed colour
  bool operator==(const ScreenCell&) const = default;
};

struct SessionOptions {
  std::string program;                 // absolute path
  std::vector<std::string> args = {};  // after the program's name
  std::string directory;               // the working directory
  int rows = 25, columns = 80;
  std::map<std::string, std::string> env = {};  // added to a small clean environment
  std::vector<std::string> unset_env = {};      // taken out of it again
  // Runs the program as a shell runs a foreground job: in a process group of
  // its own under a session leader that waits for it, so that a stop signal
  // stops it (the kernel drops stop signals in an orphaned process group).
  bool job_control = false;
  // A file-size limit in bytes on the program (RLIMIT_FSIZE); 0 for none.
  unsigned long file_size_limit = 0;
  // The terminal's output does not block (O_NONBLOCK on the program's side),
  // as when another program on the same terminal has set it so.
  bool nonblocking_output = false;
  // Runs the program as the unprivileged user "nobody" when the tests run as
  // root, who may read and write anything, so that the modes of files and
  // folders deny what they deny a user. The program runs from a copy that the
  // user reaches: the build tree may lie below a folder closed to others.
  bool as_unprivileged_user = false;
  // The emulator takes UTF-8; false for an 8-bit terminal.
  bool utf8 = true;
  // Questions the program may ask the terminal, each with what this
  // terminal answers: written back each time the question is seen, after
  // whatever the emulator answered itself, so that this answer counts.
  std::vector<std::pair<std::string, std::string>> answers = {};
  // Questions kept from the emulator, so that the answer above is the only
  // one, as a terminal gives one.
  std::vector<std::string> withheld_questions = {};
  // Whether the terminal says it knows synchronized output (DECRQM 2026),
  // which the harness reads frames by; false answers as libvterm itself does,
  // that it does not.
  bool synchronized_output = true;
  // Whether the terminal answers the device-attributes question (DA1, as
  // every terminal does); false keeps it from libvterm.
  bool device_attributes = true;
  // The terminal takes the program's output at this many bytes a second, as
  // over a slow link; 0 for as fast as it comes.
  long bytes_per_second = 0;
};

class TempDir;

class TerminalSession {
 public:
  explicit TerminalSession(const SessionOptions& options);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Reads output until none has come for quiet_ms, or max_ms have passed.
  void WaitQuiet(int quiet_ms = 150, int max_ms = 5000);
  // Reads output until the predicate holds; false after max_ms.
  bool WaitUntil(const std::function<bool()>& done, int max_ms = 5000);
  // Reads output until the text stands on the screen, then until quiet_ms
  // pass without output (every fade settled); false if it never showed.
  bool WaitForText(const std::string& utf8, int max_ms = 8000, int quiet_ms = 200);
  // Reads output until the program has ended; its exit status as a shell
  // reports it (128 + n for a signal), or -1 when it did not end in time.
  int WaitExit(int max_ms = 10000);
  // Reads output until the program has read every byte typed so far;
  // false after max_ms.
  bool WaitTypedRead(int max_ms = 5000);
  // Reads nothing until the terminal takes no more of the program's output
  // (its buffer towards the emulator is full, so the program's next write
  // meets it); false after max_ms.
  bool WaitOutputFull(int max_ms = 8000);

  // Keys, as a real xterm sends them.
  void Type(const std::string& text);
  void Up();
  void Down();
  void Left();
  void Right();
  void PageUp();
  void PageDown();
  void Home();
  void End();
  void Enter();
  void Escape();
  void Function(int n, bool alt = false);
  // As many of the bytes as the terminal's input takes now; how many.
  std::size_t SendBytes(const std::string& bytes);
  void Resize(int rows, int columns);
  void Signal(int signal_number);

  // The screen as the emulator shows it; (column, row) from (1, 1).
  ScreenCell Cell(int column, int row) const;
  std::string RowText(int row) const;                       // as UTF-8, trailing blanks kept
  std::string Text(int column, int row, int length) const;  // as UTF-8
  bool Contains(const std::string& utf8) const;
  bool alt_screen() const { return alt_screen_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_column() const;
  int cursor_row() const;
  // Frames presented so far (synchronized-output blocks).
  int frames() const { return frames_; }
  // Called after every frame, with the emulator showing it.
  std::function<void()> on_frame;
  const std::string& raw_output() const { return raw_; }
  pid_t pid() const { return pid_; }
  bool ended() const { return ended_; }
  // The program's state letter in /proc (R, S, T for stopped, ...); '?' when gone.
  char ProcessState() const;

  // The terminal modes the program was started with, and as they are now.
  const termios& initial_modes() const { return initial_modes_; }
  termios CurrentModes() const;

 private:
  bool Pump(int timeout_ms);  // true when something was read
  std::size_t LinkAllows(int timeout_ms);
  void Feed(const char* data, std::size_t length);
  void Reap(bool block);
  static int OnSetTermProp(int prop, void* value, void* user);
  static void OnOutput(const char* s, std::size_t len, void* user);

  int master_ = -1;
  pid_t pid_ = -1;    // the program
  pid_t child_ = -1;  // the process reaped: the program, or the session leader above it
  bool ended_ = false;
  int status_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool alt_screen_ = false;
  bool cursor_visible_ = true;
  int frames_ = 0;
  std::string raw_{};
  std::string pending_{};
  struct Answer {
    std::string question, answer;
    std::size_t search_from = 0;  // in raw_
  };
  std::vector<Answer> answers_{};
  bool synchronized_output_ = true;
  bool utf8_ = true;
  std::vector<std::string> withheld_{};  // questions libvterm never sees
  long bytes_per_second_ = 0;
  std::chrono::steady_clock::time_point link_from_{};  // when the link's credit was last reckoned
  double link_credit_ = 0;                             // bytes the link may carry now
  termios initial_modes_{};
  std::unique_ptr<TempDir> program_copy_{};  // for an unprivileged run
};

// What of the terminal the program has not given back as it found it: the
// main screen, a visible cursor, the line modes, the keypad in normal mode.
// Empty when everything is back.
std::string NotRestored(const TerminalSession& session);

// A fresh directory under the system's temporary folder, removed with it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// Where the build put its programs (the test's working directory's build).
std::string BuildPath(const std::string& name);

}  // namespace e2e
