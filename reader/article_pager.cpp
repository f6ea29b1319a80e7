#include "reader/article_pager.h"

#include <algorithm>
#include <array>

#include "content/pager_moves.h"
#include "effects/palette_fader.h"
#include "platform/console/console.h"
#include "platform/pc/key_codes.h"
#include "reader/coded_text.h"
#include "reader/magazine.h"
#include "reader/text_file.h"

namespace reader {
namespace {

using content::kWindowRows;
using content::MoveFor;
using content::PagerMove;

constexpr std::string_view kSite = "ArticlePager";
constexpr std::size_t kSlots = 30;        // slots 25 to 30 are filled on entry only, never drawn
constexpr std::uint8_t kFadeWaitMs = 10;  // per palette level

PagerTopObserver top_observer = nullptr;

// The state of one call of the pager.
struct ArticlePagerState {
  std::string_view FileName{};
  TextFile File{};
  std::int16_t LineCount = 0;             // lines of the file, counted on entry
  std::int16_t TopOffset = 0;             // file lines above the window; 0 or less shows line 1 on row 1
  std::array<Line, kSlots> LineBuffer{};  // slot k at index k - 1
  bool Leave = false;                     // a leave key was read
  bool Handled = false;                   // a key the pager acts on was read
  std::uint8_t Key = 0;                   // the key just read
};

void Reopen(ArticlePagerState& pager) {
  Check(pager.File.OpenRead(pager.FileName), kSite, "opening", pager.FileName);
}

// Slots 1 to count from the file's next lines; past its end they are empty.
void ReadSlots(ArticlePagerState& pager, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    Check(pager.File.ReadLine(pager.LineBuffer[k]), kSite, "reading", pager.FileName);
  }
}

// Counting stops at kMaxLineCount: a longer text is shown up to there.
void CountLines(ArticlePagerState& pager) {
  std::int32_t lines = 0;
  Check(pager.File.SkipLines(kMaxLineCount, lines), kSite, "reading", pager.FileName);
  pager.LineCount = static_cast<std::int16_t>(lines);
}

// The lines above the window are passed over, not read: nothing of them is
// ever shown.
void Refill(ArticlePagerState& pager) {
  std::int32_t skipped = 0;
  Check(pager.File.SkipLines(pager.TopOffset, skipped), kSite, "reading", pager.FileName);
  ReadSlots(pager, static_cast<std::size_t>(kWindowRows));
}

// No row is cleared first: a line overwrites its row only as far as its
// visible characters reach.
void DrawWindow(const ArticlePagerState& pager) {
  for (int k = 1; k <= kWindowRows; ++k) {
    platform::console::MoveCursor(1, k);
    RenderCodedLine(pager.LineBuffer[static_cast<std::size_t>(k - 1)]);
  }
}

void ActOnScanCode(ArticlePagerState& pager, std::uint8_t scan) {
  const std::optional<PagerMove> move = MoveFor(scan, pager.TopOffset, pager.LineCount);
  if (!move) return;  // F1, Insert and the like
  pager.Handled = true;
  Reopen(pager);
  pager.TopOffset = move->top_offset;
  if (move->refill) Refill(pager);
}

void ActOnKey(ArticlePagerState& pager) {
  pager.Key = platform::console::GetKey();
  switch (pager.Key) {
    case platform::pc::pc_key::kEnter:
    case platform::pc::pc_key::kEscape:
    case 'Q':
    case 'q':
      pager.Leave = true;
      pager.Handled = true;
      return;
    case platform::pc::pc_key::kExtended:  // the scan code follows
      ActOnScanCode(pager, platform::console::GetKey());
      return;
    default:
      return;  // ignored; the next key is read without a redraw
  }
}

}  // namespace

void ShowArticle(std::string_view key) { ShowArticleAt(key, {}); }

void ShowArticleAt(std::string_view key, PagerStart start) {
  constexpr std::string_view kShowSite = "ShowArticle";
  ExtractSection(key);
  FlushTempSectionFile(kShowSite);
  CloseSectionFiles(kShowSite);
  ArticlePager(kTempSectionFileName, start);
}

void ObservePagerTop(PagerTopObserver observer) { top_observer = observer; }

void ArticlePager(std::string_view file_name, PagerStart start) {
  ArticlePagerState pager;
  pager.FileName = file_name;

  effects::SavePalette();
  if (start.fade_out) {
    effects::FadeOut(kFadeWaitMs);
  } else {
    effects::SetPaletteLevel(0);
  }
  platform::console::ClearScreen();
  pager.TopOffset = 0;
  pager.Leave = false;
  Reopen(pager);
  CountLines(pager);
  Reopen(pager);
  ReadSlots(pager, kSlots);
  DrawWindow(pager);
  // Each press drawn as the loop below draws it, so that what a row keeps of
  // a longer line before it is the same; past the last window Down moves
  // nothing.
  const std::int32_t moves = std::min(start.lines_down, std::max(0, pager.LineCount - kWindowRows));
  for (std::int32_t i = 0; i < moves; ++i) {
    ActOnScanCode(pager, platform::pc::pc_scan::kDown);
    DrawWindow(pager);
  }
  effects::FadeIn(kFadeWaitMs);

  for (;;) {
    DrawWindow(pager);
    if (top_observer != nullptr) top_observer(std::max<std::int32_t>(0, pager.TopOffset));
    pager.Handled = false;
    while (!pager.Handled) ActOnKey(pager);
    if (pager.Leave) break;
  }

  Check(pager.File.Close(), kSite, "closing", pager.FileName);
  effects::FadeOut(kFadeWaitMs);
  platform::console::ClearScreen();
}

}  // namespace reader
