#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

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
// The end, with what the program wrote last (its report, ^C), which the
// page says together with its end line.
EM_JS(void, PageEnded, (int exit_code, const char* text),
      { Module.trimelPage.ended(exit_code, UTF8ToString(text)); });

namespace platform::web {
namespace {

// A key wait where the cursor does not blink wakes only for a key.
constexpr double kIdleWaitMs = 3600 * 1000;

WebBackend* live_backend = nullptr;

// The DAC's colours of the sixteen text colours, for the page's observers.
std::array<std::uint8_t, 48> TextColours(const pc::VgaDac& dac) {
  std::array<std::uint8_t, 48> colours{};
  for (int i = 0; i < 16; ++i) {
    const pc::Rgb8 c = pc::ToRgb8(pc::TextColour(dac, i));
    colours[static_cast<std::size_t>(i * 3)] = c.red;
    colours[static_cast<std::size_t>(i * 3 + 1)] = c.green;
    colours[static_cast<std::size_t>(i * 3 + 2)] = c.blue;
  }
  return colours;
}

// What the program wrote, as the terminal shows it: a line feed returns to
// the start of the next line.
pc::ScreenModel EndScreen(const std::string& text) {
  pc::ScreenModel screen;
  char last = 0;
  for (char ch : text) {
    if (ch == '\n' && last != '\r') screen.WriteChar(13);
    screen.WriteChar(static_cast<std::uint8_t>(ch));
    last = ch;
  }
  return screen;
}

// Out of memory in a page ends the page at once, its music with it. The
// console's way out would wait for the music's fade, and nothing may wait
// inside operator new: the page's build gives it no means to resume a wait
// (main/CMakeLists.txt).
[[noreturn]] void EndOutOfMemory() {
  PageEnded(1, "trimel: out of memory\n");
  std::abort();
}

}  // namespace

WebBackend::WebBackend() : rgba_(static_cast<std::size_t>(pc::kPictureWidth * pc::kPictureHeight * 4), 255) {}

WebBackend::~WebBackend() {
  if (live_backend == this) live_backend = nullptr;
}

void WebBackend::Open() {
  std::set_new_handler(EndOutOfMemory);  // in place of the console's
  if (open_) return;
  open_ = true;
  live_backend = this;
  PageOpen();
  display_.Start(NowMs());
}

void WebBackend::Show(const pc::Picture& picture, const pc::VgaDac& dac, bool cursor_shown,
                      const DotRect& changed) {
  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    const auto row = static_cast<std::size_t>(y * pc::kPictureWidth);
    for (int x = changed.x; x < changed.x + changed.width; ++x) {
      const pc::Rgb8& dot = picture.pixels[row + static_cast<std::size_t>(x)];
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

void WebBackend::Present(const pc::ScreenModel& screen, const pc::VgaDac& dac) {
  if (closed_) return;
  display_.Present(screen, dac, NowMs());
  Show(display_.picture(), dac, display_.cursor_shown(), kWholePicture);
  const std::string text = NewText(said_, screen, focus_area_);
  const bool same = SameGlyphs(said_, screen);
  said_ = screen;
  const std::optional<pc::PcKey> key = std::exchange(unanswered_key_, std::nullopt);
  if (!same) edge_said_ = {};
  if (!text.empty()) {
    PageSay(text.c_str());
  } else if (same && key) {
    // A key that moved nothing: a screen reader hears that the text ends
    // there, once, rather than nothing at all.
    const std::string_view edge = EdgeText(*key);
    if (!edge.empty() && edge != edge_said_) {
      edge_said_ = edge;
      PageSay(std::string(edge).c_str());
    }
  }
}

PageKey::Kind WebBackend::TakeKey(const PageKey& key) {
  if (!open_ || closed_) return PageKey::Kind::kBrowser;
  if (key.kind == PageKey::Kind::kKey) keys_.push_back(key.key);
  if (key.kind == PageKey::Kind::kBreak) console::RequestBreak();
  return key.kind;
}

std::optional<pc::PcKey> WebBackend::ReadKey() {
  for (;;) {
    if (console::BreakRequested()) return std::nullopt;
    if (!keys_.empty()) {
      const pc::PcKey key = keys_.front();
      keys_.pop_front();
      unanswered_key_ = key;
      return key;
    }
    // Wake for a key, or for the cursor's next blink where it shows.
    PageWait(display_.Blinks() ? static_cast<double>(display_.MsToBlink(NowMs())) : kIdleWaitMs, true);
    if (display_.Blink(NowMs())) {
      Show(display_.picture(), display_.dac(), display_.cursor_shown(),
           DotRect{display_.cursor_x(), display_.cursor_y(), pc::kCellWidth, pc::kCellHeight});
    }
  }
}

void WebBackend::SleepMs(unsigned ms) {
  const std::uint64_t until_ms = NowMs() + ms;
  for (;;) {
    if (console::BreakRequested()) return;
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
  const pc::VgaDac dac;
  pc::Picture picture;
  pc::Rasterize(EndScreen(end_text_), dac, false, picture);
  Show(picture, dac, false, kWholePicture);
  PageEnded(exit_code, end_text_.c_str());
  std::exit(exit_code);
}

}  // namespace platform::web

// The page's key presses, by the contract of page_keys.h: whose the key is.
extern "C" EMSCRIPTEN_KEEPALIVE int TrimelPageKey(const char* code, const char* key, int modifiers) {
  namespace keys = platform::web::page_keys;
  if (platform::web::live_backend == nullptr) return keys::kBrowsersKey;
  const platform::web::PageModifiers m{(modifiers & keys::kShift) != 0, (modifiers & keys::kCtrl) != 0,
                                       (modifiers & keys::kAlt) != 0,   (modifiers & keys::kAltGraph) != 0,
                                       (modifiers & keys::kMeta) != 0,  (modifiers & keys::kNumLock) != 0};
  switch (platform::web::live_backend->TakeKey(platform::web::MapPageKey(code, key, m))) {
    case platform::web::PageKey::Kind::kBrowser:
      return keys::kBrowsersKey;
    case platform::web::PageKey::Kind::kKey:
    case platform::web::PageKey::Kind::kBreak:
      return keys::kReadersKey;
    case platform::web::PageKey::Kind::kToggleFullScreen:
      return keys::kFullScreenKey;
    case platform::web::PageKey::Kind::kCopyScreen:
      return keys::kCopyScreenKey;
  }
  return keys::kBrowsersKey;
}

// The screen's text for the page to copy (malloc'd; the page frees it).
extern "C" EMSCRIPTEN_KEEPALIVE char* TrimelPageScreenText() {
  if (platform::web::live_backend == nullptr) return nullptr;
  const std::string text = platform::web::live_backend->Text();
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}
