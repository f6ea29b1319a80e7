// The window backend under SDL's offscreen video driver, driven by
// synthetic SDL events as a window system would send them.
#include "platform/window/backend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "effects/palette_fader.h"
#include "platform/console/console.h"
#include "platform/console/ctrl_break.h"

namespace platform {
namespace {

// The console's own flag, as the reader hands it to the window module.
constexpr BreakFlag kBreakFlag{&RequestBreak, &BreakRequested};

void PushKey(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = keycode;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

// A character key as SDL reports it: the press, then its text.
void PushTyped(char c) {
  PushKey(SDL_GetScancodeFromKey(c), c);
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.text[0] = c;
  SDL_PushEvent(&event);
}

void PushClose() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

// The top-left dot of a cell.
Rgb8 CellDot(const Picture& picture, int column, int row, int dot = 0, int line = 0) {
  return picture.At((column - 1) * kCellWidth + dot, (row - 1) * kCellHeight + line);
}

// SDL's offscreen driver, drawing in software: its GL path leaks inside the
// GL library, which the leak checker of the sanitized build would report.
void UseOffscreenVideo() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

class WindowBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseOffscreenVideo(); }
  void SetUp() override {
    UseConsoleBackend(&window);
    effects::ResetSavedPalette();
    InitConsole();
  }
  void TearDown() override {
    window.Close();
    UseConsoleBackend(nullptr);
  }
  WindowBackend window{kBreakFlag};
};

TEST_F(WindowBackendTest, KeysArriveAsThePcGivesThem) {
  PushKey(SDL_SCANCODE_DOWN, SDLK_DOWN);
  PushTyped('q');
  PushKey(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT);  // Alt+Q: its text is not typed as well
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = 'q';
  SDL_PushEvent(&text);
  PushTyped('q');
  PushKey(SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM);  // a digit with Num Lock on
  PushKey(SDL_SCANCODE_KP_2, SDLK_KP_2, 0);         // Down with it off
  PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
  const std::vector<std::uint8_t> expected = {0, 80, 'q', 0, 16, 'q', '2', 0, 80, 13};
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(GetKey(), expected[k]) << k;
}

TEST_F(WindowBackendTest, ShowsTheModelThroughTheDacAtEveryKeyWait) {
  SetForeground(14);
  SetBackground(1);
  WriteChar(219);  // a yellow full block on blue at (1, 1)
  WriteChar(' ');
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  EXPECT_EQ(GetKey(), 27);
  EXPECT_EQ(window.frames(), 1);
  EXPECT_EQ(CellDot(window.picture(), 1, 1), (Rgb8{255, 255, 85}));
  EXPECT_EQ(CellDot(window.picture(), 1, 1, 8, 15), (Rgb8{255, 255, 85}));
  EXPECT_EQ(CellDot(window.picture(), 2, 1), (Rgb8{0, 0, 170}));
  // The window shows the picture at a whole scale, centred: 1500 x 900 holds it twice.
  SDL_SetWindowSize(window.sdl_window(), 1500, 900);
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  EXPECT_EQ(GetKey(), 27);
  SDL_Renderer* renderer = SDL_GetRenderer(window.sdl_window());
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);
  float scale_x = 0, scale_y = 0;
  SDL_RenderGetScale(renderer, &scale_x, &scale_y);
  EXPECT_EQ(scale_x, 2.0f);
  EXPECT_EQ(scale_y, 2.0f);
  EXPECT_EQ(viewport.w, kPictureWidth);
  EXPECT_EQ(viewport.h, kPictureHeight);
}

TEST_F(WindowBackendTest, FadesShowEachOfTheirSixtyFourLevelsThroughTheDac) {
  SetForeground(15);
  WriteChar(219);  // white: DAC entry 63, (63, 63, 63)
  effects::SavePalette();
  std::vector<int> reds;
  window.on_frame = [&](const Picture& picture) { reds.push_back(CellDot(picture, 1, 1).red); };
  effects::FadeOut(1);
  ASSERT_EQ(reds.size(), 64u);
  for (int k = 0; k < 64; ++k) {
    const int level = 63 - k;
    EXPECT_EQ(reds[static_cast<std::size_t>(k)], (63 * level / 63) * 255 / 63) << "level " << level;
  }
  reds.clear();
  effects::FadeIn(1);
  ASSERT_EQ(reds.size(), 64u);
  EXPECT_EQ(reds.front(), 0);
  EXPECT_EQ(reds[32], 32 * 255 / 63);
  EXPECT_EQ(reds.back(), 255);
}

TEST_F(WindowBackendTest, AltEnterSwitchesFullScreenAndIsNoKey) {
  PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  PushTyped('x');
  EXPECT_EQ(GetKey(), 'x');
  EXPECT_TRUE(window.full_screen());
  EXPECT_TRUE(SDL_GetWindowFlags(window.sdl_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  PushTyped('y');
  EXPECT_EQ(GetKey(), 'y');
  EXPECT_FALSE(window.full_screen());
  EXPECT_FALSE(SDL_GetWindowFlags(window.sdl_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(WindowBackendTest, CloseButtonLeadsOutAsEscWithoutWaiting) {
  PushTyped('a');
  PushClose();
  EXPECT_EQ(GetKey(), 27) << "the close goes before keys typed ahead";
  EXPECT_TRUE(window.closing());
  EXPECT_TRUE(SDL_GetWindowFlags(window.sdl_window()) & SDL_WINDOW_HIDDEN);
  EXPECT_EQ(GetKey(), 27) << "every key wait after it";
  // The waits are skipped: the program's clock jumps over them, while the
  // real one moves on by less than the wait (a wait slept would take it all).
  const auto before = std::chrono::steady_clock::now();
  const std::uint64_t before_ms = window.NowMs();
  WaitMs(20'000);
  EXPECT_GE(window.NowMs() - before_ms, 20'000u);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20'000));
}

// Ctrl-C and Ctrl+Break in the window, and Ctrl-C or SIGTERM sent to the
// process, all end it as Ctrl-Break does: "^C" and exit code 255.
TEST(WindowBackendBreakTest, EveryBreakEndsWithExitCode255) {
  UseOffscreenVideo();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    void (*send)();
  };
  const Case cases[] = {
      {"Ctrl+C", [] { PushKey(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL); }},
      {"Ctrl+Break", [] { PushKey(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL); }},
      {"SIGINT", [] { std::raise(SIGINT); }},
      {"SIGTERM", [] { std::raise(SIGTERM); }},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          static WindowBackend window{kBreakFlag};
          UseConsoleBackend(&window);
          InitConsole();
          c.send();
          GetKey();
        },
        ::testing::ExitedWithCode(255), "")
        << c.name;
  }
}

}  // namespace
}  // namespace platform
