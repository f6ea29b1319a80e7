// The reader in its window, end to end: the built program with --window on
// an X server of the test's own (Xvfb), driven by synthetic key presses
// (XTest) and the window manager's close message, read back as pixels.
// Google Test first: Xlib's macros (None, Bool) would break its headers.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "content/menu_ring.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kReader = std::string(TRIMEL_BUILD_DIR) + "/trimel";

struct Rgb {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb kYellow{255, 255, 85};
constexpr Rgb kGreen{0, 170, 0};

// The colour of the full block that starts each article: entry k's in text
// colour k (entries 1, 2 and 4 to 15), so that the picture says which opened.
Rgb TextColourRgb(int colour) {
  const Rgb colours[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                           {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                           {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                           {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  return colours[colour];
}
constexpr char kHex[] = "0123456789ABCDEF";

// Forks and execs; the child gets the environment plus extra, and its
// standard error goes to errors when named.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
            const fs::path& dir, const fs::path& errors = {}) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that crashed or was timed out
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
  if (!errors.empty()) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
    close(fd);
  }
  for (const std::string& e : extra_env) putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// The exit status once the process has ended, within the time given.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds within) {
  const auto until = Clock::now() + within;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (Clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class WindowEndToEnd : public ::testing::Test {
 public:
  void SetUp() override {
    WriteIssue();
    // An X server of our own: -displayfd writes the number it took.
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    xvfb_ = fork();
    if (xvfb_ == 0) {
      // The server ends with the test on every path, a crash or ctest's
      // time-out among them, not only in TearDown.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(pipe_fds[0]);
      const std::string fd = std::to_string(pipe_fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             nullptr);
      _exit(127);
    }
    close(pipe_fds[1]);
    std::string number;
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_name_ = ":" + number;
    display_ = XOpenDisplay(display_name_.c_str());
    ASSERT_NE(display_, nullptr);
    // A window can go between the query that lists it and the look at it;
    // Xlib's default handler would end the whole test process there.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  void TearDown() override {
    if (reader_ > 0 && !ReaderExit(std::chrono::milliseconds(0))) {
      kill(reader_, SIGKILL);
      waitpid(reader_, nullptr, 0);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }

  // The cover: a yellow block on blue at (1, 1). The menu screen: a line.
  // Each article: a block in its entry's colour.
  void WriteIssue() {
    std::string issue = "=Cover=\r\n@X1E\xDB cover\r\n=End=\r\n=Menu=\r\n@X02 menu screen\r\n=End=\r\n";
    for (std::size_t k = 0; k < content::MenuTable.size(); ++k) {
      const content::MenuEntry& entry = content::MenuTable[k];
      if (entry.section_key.empty()) continue;
      issue += std::string(entry.section_key) + "\r\n@X0" + kHex[k + 1] + "\xDB article\r\n=End=\r\n";
    }
    std::ofstream(dir_ / "trimel.dat", std::ios::binary) << issue;
  }

  // SDL draws in software unless told otherwise: its GL path leaks inside
  // the GL library, and D-Bus keeps what it keeps, which the leak checker of
  // the sanitized build would report as the reader's.
  void StartReader(const std::vector<std::string>& args = {}, bool software = true) {
    std::vector<std::string> argv = {kReader, "--window", "--mute"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = {
        "DISPLAY=" + display_name_,
        std::string("LSAN_OPTIONS=suppressions=") + TRIMEL_SOURCE_DIR + "/tests/e2e/window_lsan.supp"};
    if (software) {
      env.emplace_back("SDL_RENDER_DRIVER=software");
      env.emplace_back("SDL_FRAMEBUFFER_ACCELERATION=0");
    }
    fs::create_directory(dir_ / "runtime", dir_);  // where a private working folder goes
    env.push_back("XDG_RUNTIME_DIR=" + (dir_ / "runtime").string());
    reader_ = Spawn(argv, env, dir_, dir_ / "errors");
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (window_ == 0 && Clock::now() < until) {
      window_ = FindWindow(DefaultRootWindow(display_));
      if (window_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(window_, 0u) << "no window named trimel";
  }

  Window FindWindow(Window parent) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned k = 0; k < count && found == 0; ++k) {
      char* name = nullptr;
      XWindowAttributes attributes{};
      if (XFetchName(display_, children[k], &name) && name != nullptr) {
        if (std::string(name) == "trimel" && XGetWindowAttributes(display_, children[k], &attributes) &&
            attributes.map_state == IsViewable) {
          found = children[k];
        }
        XFree(name);
      }
      if (found == 0) found = FindWindow(children[k]);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // The window's dot of cell (column, row), at the scale the window has.
  std::optional<Rgb> CellDot(int column, int row, int dot = 4, int line = 8) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window_, &attributes)) return std::nullopt;
    const int scale = std::max(1, std::min(attributes.width / 720, attributes.height / 400));
    const int left = (attributes.width - 720 * scale) / 2, top = (attributes.height - 400 * scale) / 2;
    const int x = left + ((column - 1) * 9 + dot) * scale, y = top + ((row - 1) * 16 + line) * scale;
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return Rgb{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
               static_cast<int>(pixel & 0xFF)};
  }

  // Waits until the cell shows the colour (fades take their time).
  bool Shows(int column, int row, Rgb colour) {
    const auto until = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < until) {
      if (CellDot(column, row) == colour) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }

  void Press(KeySym symbol, KeySym modifier = NoSymbol) {
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    const KeyCode mod = modifier == NoSymbol ? 0 : XKeysymToKeycode(display_, modifier);
    // One event at a time, as a hand types: a modifier's press has reached
    // the reader before the key's.
    const auto send = [&](KeyCode key, bool down) {
      XTestFakeKeyEvent(display_, key, down ? True : False, CurrentTime);
      XSync(display_, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    if (mod != 0) send(mod, true);
    send(code, true);
    send(code, false);
    if (mod != 0) send(mod, false);
  }

  // What a window manager sends when the close button is pressed.
  void PressCloseButton() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
  }

  // The reader's exit status, once it has ended within the time given; it is
  // then reaped and never signalled again.
  std::optional<int> ReaderExit(std::chrono::milliseconds within) {
    const std::optional<int> status = WaitExit(reader_, within);
    if (status) reader_ = -1;
    return status;
  }

  // The window as the display shows it: where it stands and its dots.
  struct Snapshot {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<unsigned long> dots;  // 0xRRGGBB, row by row
    unsigned long At(int column, int line) const {
      return dots[static_cast<std::size_t>(line) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(column)];
    }
    bool operator==(const Snapshot&) const = default;
  };
  std::optional<Snapshot> Snap() {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window_, &attributes)) return std::nullopt;
    Snapshot snapshot;
    snapshot.width = attributes.width;
    snapshot.height = attributes.height;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &snapshot.x, &snapshot.y,
                          &child);
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(snapshot.width),
                              static_cast<unsigned>(snapshot.height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    for (int y = 0; y < snapshot.height; ++y) {
      for (int x = 0; x < snapshot.width; ++x) snapshot.dots.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return snapshot;
  }

  bool TempFileLeft() const { return fs::exists(dir_ / "$$$$$$$$.$$$"); }

  std::string Errors() const {
    std::ifstream in(dir_ / "errors");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  scratch::Folder scratch_{"trimel-window"};
  const fs::path dir_ = scratch_.path();
  pid_t xvfb_ = -1;
  pid_t reader_ = -1;
  std::string display_name_;
  Display* display_ = nullptr;
  Window window_ = 0;
};

// The whole road: the cover, the menu rolled down and up, an article, back,
// the cover once more, and the normal end.
TEST_F(WindowEndToEnd, MenuMovesOpenAnArticleAndTheReaderEndsNormally) {
  StartReader();
  ASSERT_TRUE(Shows(1, 1, kYellow)) << "the cover";
  Press(XK_Return);
  ASSERT_TRUE(Shows(54, 16, kGreen)) << "the menu's bar";
  Press(XK_Down);
  Press(XK_Down);
  Press(XK_Down);
  Press(XK_Up);  // entry 6
  Press(XK_Return);
  ASSERT_TRUE(Shows(1, 1, TextColourRgb(6))) << "the article of entry 6";
  Press(XK_KP_Down);  // Num Lock is off in a fresh server: the keypad moves
  Press(XK_Escape);
  ASSERT_TRUE(Shows(54, 16, kGreen)) << "back on the menu";
  Press(XK_Down);  // entry 7
  Press(XK_Return);
  ASSERT_TRUE(Shows(1, 1, TextColourRgb(7))) << "the article of entry 7";
  Press(XK_q);
  ASSERT_TRUE(Shows(54, 16, kGreen));
  Press(XK_Escape);
  ASSERT_TRUE(Shows(1, 1, kYellow)) << "the cover once more";
  Press(XK_Escape);
  EXPECT_EQ(ReaderExit(std::chrono::seconds(15)), 0);
  EXPECT_FALSE(TempFileLeft());
}

TEST_F(WindowEndToEnd, TheCloseButtonEndsTheReaderNormallyFromAnArticle) {
  StartReader();
  ASSERT_TRUE(Shows(1, 1, kYellow));
  Press(XK_Return);
  ASSERT_TRUE(Shows(54, 16, kGreen));
  Press(XK_Return);  // entry 4
  ASSERT_TRUE(Shows(1, 1, TextColourRgb(4)));
  PressCloseButton();
  EXPECT_EQ(ReaderExit(std::chrono::seconds(5)), 0);
  EXPECT_FALSE(TempFileLeft());
}

TEST_F(WindowEndToEnd, CtrlCAndSignalsStopTheReaderAsCtrlBreak) {
  struct Case {
    const char* name;
    std::function<void(WindowEndToEnd&)> stop;
  };
  const std::vector<Case> cases = {
      {"Ctrl-C", [](WindowEndToEnd& t) { t.Press(XK_c, XK_Control_L); }},
      {"Ctrl+Break", [](WindowEndToEnd& t) { t.Press(XK_Pause, XK_Control_L); }},
      {"SIGTERM", [](WindowEndToEnd& t) { kill(t.reader_, SIGTERM); }},
  };
  for (const Case& c : cases) {
    window_ = 0;
    StartReader();
    ASSERT_TRUE(Shows(1, 1, kYellow)) << c.name;
    c.stop(*this);
    EXPECT_EQ(ReaderExit(std::chrono::seconds(5)), 255) << c.name << ", the reader said: " << Errors();
    fs::remove(dir_ / "$$$$$$$$.$$$");  // Ctrl-Break tidies nothing
  }
}

// Without a window manager (none runs here) Alt+Enter lays the window over
// the whole display with the picture whole and centred in it, and Alt+Enter
// again gives the window back as it stood, showing the same picture. SDL's
// own full screen had left the window as it was and drawn the picture off
// centre into it, cut off, and the second Alt+Enter did not mend that.
TEST_F(WindowEndToEnd, AltEnterWithoutAWindowManagerCentresThePictureAndComesBack) {
  StartReader();
  ASSERT_TRUE(Shows(1, 1, kYellow)) << "the cover";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // settled after its fade
  const std::optional<Snapshot> windowed = Snap();
  ASSERT_TRUE(windowed);
  ASSERT_EQ(windowed->width, 720) << "the picture at scale 1 on this 1024 x 768 display";
  ASSERT_EQ(windowed->height, 400);
  // The cursor blinks: each view is looked for until it shows in the same phase.
  const auto eventually = [](const std::function<bool()>& done) {
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return true;
  };
  Press(XK_Return, XK_Alt_L);
  std::optional<Snapshot> full;
  EXPECT_TRUE(eventually([&] {
    full = Snap();
    if (!full || full->x != 0 || full->y != 0 || full->width != 1024 || full->height != 768) return false;
    const int left = (1024 - 720) / 2, top = (768 - 400) / 2;
    for (int y = 0; y < full->height; ++y) {
      for (int x = 0; x < full->width; ++x) {
        const bool in_picture = x >= left && x < left + 720 && y >= top && y < top + 400;
        const unsigned long expected = in_picture ? windowed->At(x - left, y - top) : 0;
        if (full->At(x, y) != expected) return false;
      }
    }
    return true;
  })) << "the window over the display, the picture centred: window at "
      << (full ? full->x : -1) << "," << (full ? full->y : -1) << ", " << (full ? full->width : -1) << " x "
      << (full ? full->height : -1);
  Press(XK_Return, XK_Alt_L);
  std::optional<Snapshot> back;
  EXPECT_TRUE(eventually([&] {
    back = Snap();
    return back && *back == *windowed;
  })) << "the window as it stood: at "
      << (back ? back->x : -1) << "," << (back ? back->y : -1) << ", " << (back ? back->width : -1) << " x "
      << (back ? back->height : -1);
}

// The X server goes away under a reader waiting for a key: it ends at once
// with one line and status 1, its private working folder removed. Xlib's
// own end (exit) ran the exit handlers into SDL on the dead connection:
// drawn with GL that spun for ever, ignoring SIGTERM; in software it said
// "X connection ... broken" twice.
class LostDisplay : public WindowEndToEnd, public testing::WithParamInterface<bool> {};

TEST_P(LostDisplay, EndsTheReaderAtOnceWithOneLine) {
  StartReader({(dir_ / "trimel.dat").string()}, GetParam());
  ASSERT_TRUE(Shows(1, 1, kYellow)) << "the cover";
  XCloseDisplay(display_);  // the test's own connection would end the test with the server
  display_ = nullptr;
  kill(xvfb_, SIGTERM);
  waitpid(xvfb_, nullptr, 0);
  xvfb_ = -1;
  EXPECT_EQ(ReaderExit(std::chrono::seconds(5)), 1);
  EXPECT_EQ(Errors(), "trimel: the display is gone\n");
  // Only the reader's own folder: others' (a D-Bus session's) may stay.
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_ / "runtime"))
    if (entry.path().filename().string().rfind("trimel-", 0) == 0) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{}) << "the private working folder removed";
}

// GL where the machine has it (Mesa's llvmpipe under Xvfb), else SDL's
// software renderer all the same.
INSTANTIATE_TEST_SUITE_P(Drawing, LostDisplay, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "Software" : "Default";
                         });

}  // namespace
