#include "platform/web/backend.h"

#include <emscripten.h>

#include <array>
#include <cstdlib>

#include "platform/console/ctrl_break.h"
#include "platform/web/page_keys.h"

// The page's side (page/page.js): Module.trimelPage.
EM_JS(void, PageOpen, (), { Module.trimelPage.open(); });
// The picture (RGBA), of which the dots in the rectangle changed.
EM_JS(void, PageShow,
      (const std::uint8_t* rgba, int size, const std::uint8_t* colours, bool cursor_shown, int x, int y,
       int width, int height),
      {
        Module.trimelPage.show(HEAPU8.subarray(rgba, rgba + size), HEAPU8.subarray(colours, colours + 48),
                               cursor_shown, x, y, width, height);
      });
EM_JS(void, PageSay, (const char* text), { Module.trimelPage.say(UTF8ToString(text)); });
// Resolves after ms, or sooner when a key comes; for_key while the reader
// waits for a key.
EM_ASYNC_JS(void, PageWait, (double ms, bool for_key), { await Module.trimelPage.wait(ms, for_key); });
// What the program wrote to standard error, taken from the page (malloc'd).
EM_JS(char*, PageTakeErrors, (), { return allocateUTF8(Module.trimelPage.takeErrors()); });
EM_JS(void, PageEnded, (int exit_code), { Module.trimelPage.ended(exit_code); });

namespace platform {
namespace {

// A key wait where the cursor does not blink wakes only for a key.
constexpr double kIdleWaitMs = 3600 * 1000;

WebBackend* live_backend = nullptr;

// The DAC's colours of the sixteen text colours, for the page's observers.
std::array<std::uint8_t, 48> TextColours(const VgaDac& dac) {
  std::array<std::uint8_t, 48> colours{};
  for (int i = 0; i < 16; ++i) {
    const Rgb8 c = ToRgb8(TextColour(dac, i));
    colours[static_cast<std::size_t>(i * 3)] = c.red;
    colours[static_cast<std::size_t>(i * 3 + 1)] = c.green;
    colours[static_cast<std::size_t>(i * 3 + 2)] = c.blue;
  }
  return colours;
}

// What the program wrote, as the terminal shows it: a line feed returns to
// the start of the next line.
ScreenModel EndScreen(const std::string& text) {
  ScreenModel screen;
  char last = 0;
  for (char ch : text) {
    if (ch == '\n' && last != '\r') screen.WriteChar(13);
    screen.WriteChar(static_cast<std::uint8_t>(ch));
    last = ch;
  }
  return screen;
}

}  // namespace

WebBackend::WebBackend() : rgba_(static_cast<std::size_t>(kPictureWidth * kPictureHeight * 4), 255) {}

WebBackend::~WebBackend() {
  if (live_backend == this) live_backend = nullptr;
}

void WebBackend::Open() {
  if (open_) return;
  open_ = true;
  live_backend = this;
  PageOpen();
  display_.Start(NowMs());
}

void WebBackend::Show(const Picture& picture, const VgaDac& dac, bool cursor_shown, const DotRect& changed) {
  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    const auto row = static_cast<std::size_t>(y * kPictureWidth);
    for (int x = changed.x; x < changed.x + changed.width; ++x) {
      const Rgb8& dot = picture.pixels[row + static_cast<std::size_t>(x)];
      std::uint8_t* out = &rgba_[(row + static_cast<std::size_t>(x)) * 4];
      out[0] = dot.red;
      out[1] = dot.green;
      out[2] = dot.blue;
    }
  }
  const auto colours = TextColours(dac);
  PageShow(rgba_.data(), static_cast<int>(rgba_.size()), colours.data(), cursor_shown, changed.x, changed.y,
           changed.width, changed.height);
}

void WebBackend::Present(const ScreenModel& screen, const VgaDac& dac) {
  if (closed_) return;
  display_.Present(screen, dac, NowMs());
  Show(display_.picture(), dac, display_.cursor_shown(), kWholePicture);
  const std::string text = NewText(said_, screen, focus_area_);
  said_ = screen;
  if (!text.empty()) PageSay(text.c_str());
}

PageKey::Kind WebBackend::TakeKey(const PageKey& key) {
  if (!open_ || closed_) return PageKey::Kind::kBrowser;
  if (key.kind == PageKey::Kind::kKey) keys_.push_back(key.key);
  if (key.kind == PageKey::Kind::kBreak) RequestBreak();
  return key.kind;
}

std::optional<PcKey> WebBackend::ReadKey() {
  for (;;) {
    if (BreakRequested()) return std::nullopt;
    if (!keys_.empty()) {
      const PcKey key = keys_.front();
      keys_.pop_front();
      return key;
    }
    // Wake for a key, or for the cursor's next blink where it shows.
    PageWait(display_.Blinks() ? static_cast<double>(display_.MsToBlink(NowMs())) : kIdleWaitMs, true);
    if (display_.Blink(NowMs())) {
      Show(display_.picture(), display_.dac(), display_.cursor_shown(),
           DotRect{display_.cursor_x(), display_.cursor_y(), kCellWidth, kCellHeight});
    }
  }
}

void WebBackend::SleepMs(unsigned ms) {
  const std::uint64_t until_ms = NowMs() + ms;
  for (;;) {
    if (BreakRequested()) return;
    const std::uint64_t now_ms = NowMs();
    if (now_ms >= until_ms) return;
    PageWait(static_cast<double>(until_ms - now_ms), false);
  }
}

std::uint64_t WebBackend::NowMs() { return static_cast<std::uint64_t>(emscripten_get_now()); }

void WebBackend::Close() { closed_ = true; }

void WebBackend::WriteStdout(std::string_view text) { end_text_ += text; }

void WebBackend::Terminate(int exit_code) {
  closed_ = true;
  char* errors = PageTakeErrors();
  if (errors != nullptr) {
    end_text_ += errors;
    std::free(errors);
  }
  // The page as the terminal is left: what the program wrote, no cursor.
  const VgaDac dac;
  Picture picture;
  Rasterize(EndScreen(end_text_), dac, false, picture);
  Show(picture, dac, false, kWholePicture);
  if (!end_text_.empty()) PageSay(end_text_.c_str());
  PageEnded(exit_code);
  std::exit(exit_code);
}

}  // namespace platform

// The page's key presses, by the contract of page_keys.h: whose the key is.
extern "C" EMSCRIPTEN_KEEPALIVE int TrimelPageKey(const char* code, const char* key, int modifiers) {
  namespace keys = platform::page_keys;
  if (platform::live_backend == nullptr) return keys::kBrowsersKey;
  const platform::PageModifiers m{(modifiers & keys::kShift) != 0, (modifiers & keys::kCtrl) != 0,
                                  (modifiers & keys::kAlt) != 0,   (modifiers & keys::kAltGraph) != 0,
                                  (modifiers & keys::kMeta) != 0,  (modifiers & keys::kNumLock) != 0};
  switch (platform::live_backend->TakeKey(platform::MapPageKey(code, key, m))) {
    case platform::PageKey::Kind::kBrowser:
      return keys::kBrowsersKey;
    case platform::PageKey::Kind::kKey:
    case platform::PageKey::Kind::kBreak:
      return keys::kReadersKey;
    case platform::PageKey::Kind::kToggleFullScreen:
      return keys::kFullScreenKey;
  }
  return keys::kBrowsersKey;
}
