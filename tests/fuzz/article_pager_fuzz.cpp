// Fuzz target: the article pager on any file and any keys, over the
// in-memory console (its clock moves only when the fader waits).
//
// Input: a flags byte, the file part's length (2 bytes, little end first),
// the file part, then the keys, one byte each: below 40h a move key, 40h to
// 7Fh an extended key with that scan code, from 80h the character b - 80h.
// An Esc after the last key ends the pager.
//
// Whenever the pager waits for a key the palette stands at full brightness,
// and once it has returned the screen is blank and the palette black. With
// flag 1 the file is first made plain (no byte that moves the cursor, no
// line that wraps), and then every row must show the line that a model of
// the top offset puts there. Before the pager runs, its line skipper is
// held against the line reader on the same bytes, fed in buffers of a size
// that flag bits 3 to 5 pick.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "content/coded_line.h"
#include "content/line_scanner.h"
#include "content/line_skipper.h"
#include "effects/palette_fader.h"
#include "fuzz_support.h"
#include "platform/console/console.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/screen_model.h"
#include "platform/pc/vga_dac.h"
#include "reader/article_pager.h"
#include "tests/support/memory_backend.h"

namespace {

constexpr std::uint8_t kPlainFile = 1;     // flag: make the file plain
constexpr std::uint8_t kFinalLineEnd = 2;  // flag: the plain file's last line has its line end
constexpr std::uint8_t kLoneCr = 4;        // flag: the plain file's lines end in CR alone
constexpr std::size_t kMaxKeys = 512;      // keeps one input quick
constexpr int kWindowRows = 24;
constexpr std::array<std::uint8_t, 8> kMoveScans = {
    platform::pc::pc_scan::kDown, platform::pc::pc_scan::kRight,    platform::pc::pc_scan::kUp,
    platform::pc::pc_scan::kLeft, platform::pc::pc_scan::kPageDown, platform::pc::pc_scan::kPageUp,
    platform::pc::pc_scan::kEnd,  platform::pc::pc_scan::kHome};
const std::string kFileName = "page.txt";

// The glyphs a line shows, its colour codes taken out.
std::string Glyphs(std::string_view line) {
  std::string glyphs;
  for (const content::ShownChar& ch : content::ShowLine(line).chars) glyphs += static_cast<char>(ch.byte);
  return glyphs;
}

// The file with the bytes that move the cursor replaced, and each line cut
// to what fits on one row; shown receives the glyphs of each line as the
// plain file holds them (an empty last line without a line end is none).
std::string PlainFile(std::string_view bytes, std::uint8_t flags, std::vector<std::string>& shown) {
  std::string text(bytes);
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == 7 || c == 8 || c == 10; }, 'x');
  std::vector<std::string> lines = fuzz::ModelLines(text);
  std::string plain;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    while (content::ShowLine(line).chars.size() > content::kWidestLine) line.pop_back();
    plain += line;
    if (i + 1 < lines.size() || (flags & kFinalLineEnd)) plain += (flags & kLoneCr) ? "\r" : "\r\n";
  }
  shown.clear();
  for (const std::string& line : fuzz::ModelLines(plain)) shown.push_back(Glyphs(line));
  return plain;
}

namespace scan = platform::pc::pc_scan;

// The top offset after one key, by the table of moves, all in 16 bits.
std::int16_t NextTop(std::int16_t t, std::int16_t n, std::uint8_t scan) {
  const auto add = [](int a, int b) { return static_cast<std::int16_t>(a + b); };
  const bool more_below = add(t, kWindowRows) < n;
  switch (scan) {
    case scan::kDown:
    case scan::kRight:
      return more_below ? add(t, 1) : t;
    case scan::kUp:
    case scan::kLeft:
      return std::max<std::int16_t>(0, add(t, -1));
    case scan::kPageDown:
      return more_below ? std::min(add(t, kWindowRows), add(n, -kWindowRows)) : t;
    case scan::kPageUp:
      return std::max<std::int16_t>(0, add(t, -kWindowRows));
    case scan::kEnd:
      return add(n, -kWindowRows);
    case scan::kHome:
      return std::min<std::int16_t>(0, add(n, -kWindowRows));
    default:
      return t;
  }
}

// Feeds a line scanner or skipper buffer by buffer until it is done; the
// bytes it passed.
template <typename Scanner>
std::size_t FeedAll(Scanner& scanner, std::string_view bytes, std::size_t from, std::size_t buffer) {
  std::size_t pos = from;
  while (!scanner.Done()) {
    if (pos == bytes.size()) {
      scanner.EndOfFile();
      break;
    }
    const std::size_t taken = scanner.Feed(bytes.substr(pos, std::min(buffer, bytes.size() - pos)));
    if (taken == 0 && !scanner.Done()) fuzz::Fail("a line scanner took nothing and is not done");
    pos += taken;
  }
  return pos;
}

// Skipping count lines passes the same bytes as count lines read one by
// one, and counts those that began before the end of the text.
void CheckSkipper(std::string_view bytes, std::uint8_t flags) {
  constexpr std::size_t kBuffers[] = {1, 3, 64, 255, 256, 257, 4096, SIZE_MAX};
  const std::size_t buffer = kBuffers[(flags >> 3) % std::size(kBuffers)];
  const auto lines = static_cast<std::int32_t>(fuzz::ModelLines(bytes).size());
  for (const std::int32_t count : {0, 1, 2, lines / 2, lines - 1, lines, lines + 1, INT32_MAX}) {
    if (count < 0) continue;
    std::size_t read_to = 0;
    std::int32_t read = 0;
    for (; read < count && read_to < bytes.size() && bytes[read_to] != content::kCtrlZ; ++read) {
      content::LineScanner scanner(nullptr);
      read_to = FeedAll(scanner, bytes, read_to, buffer);
    }
    content::LineSkipper skipper(count);
    const std::size_t skipped_to = FeedAll(skipper, bytes, 0, buffer);
    if (skipped_to != read_to || skipper.skipped() != read) {
      fuzz::Fail("skipping " + std::to_string(count) + " lines in buffers of " + std::to_string(buffer) +
                 " passes " + std::to_string(skipped_to) + " bytes and " + std::to_string(skipper.skipped()) +
                 " lines; reading passes " + std::to_string(read_to) + " and " + std::to_string(read));
    }
  }
}

struct Key {
  bool extended = false;
  std::uint8_t code = 0;  // the character, or the scan code
};

Key DecodeKey(std::uint8_t byte) {
  if (byte < 0x40) return {true, kMoveScans[byte % kMoveScans.size()]};
  if (byte < 0x80) return {true, byte};
  return {false, static_cast<std::uint8_t>(byte - 0x80)};
}

struct Watch {
  const std::vector<Key>* keys = nullptr;
  const std::vector<std::string>* shown = nullptr;  // each line's glyphs, when the file is plain
  std::size_t applied = 0;                          // keys the model has taken
  std::int16_t top_offset = 0;
};

void CheckWhileWaiting(Watch& watch, const platform::console::MemoryBackend& console) {
  const platform::pc::VgaDac& dac = console.last_dac;
  const auto full = platform::pc::VgaDac::DefaultPalette();
  if (!std::equal(full.begin(), full.begin() + 64, dac.entries.begin())) {
    fuzz::Fail("the pager waits for a key with the palette not at full brightness");
  }
  const platform::pc::ScreenModel& screen = console.last_screen;
  if (screen.cursor_column < 1 || screen.cursor_column > platform::pc::kColumns || screen.cursor_row < 1 ||
      screen.cursor_row > platform::pc::kRows) {
    fuzz::Fail("cursor off the screen");
  }
  if (watch.shown == nullptr) return;

  // Keys handed out so far, into the model. A plain character that does not
  // leave changes nothing, and after a leave key nothing is read.
  const std::size_t handed_out = static_cast<std::size_t>(console.key_reads - 1);
  const auto n = static_cast<std::int16_t>(std::min<std::size_t>(watch.shown->size(), INT16_MAX));
  for (; watch.applied < handed_out; ++watch.applied) {
    const Key key = (*watch.keys)[watch.applied];
    if (key.extended) watch.top_offset = NextTop(watch.top_offset, n, key.code);
  }
  const int first = std::max<int>(watch.top_offset, 0);
  for (int row = 1; row <= kWindowRows; ++row) {
    const std::size_t index = static_cast<std::size_t>(first + row - 1);
    const std::string_view glyphs =
        index < watch.shown->size() ? std::string_view((*watch.shown)[index]) : std::string_view();
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
      if (screen.At(static_cast<int>(k) + 1, row).glyph != static_cast<std::uint8_t>(glyphs[k])) {
        fuzz::Fail("row " + std::to_string(row) + " does not show line " + std::to_string(index + 1) +
                   " at top offset " + std::to_string(watch.top_offset));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::MakeOwnTempDir(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InOwnTempDir in_own_dir;
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const std::size_t file_size = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
  const std::string_view file_part = fuzz::AsText(data + 3, file_size);
  std::vector<Key> keys;
  for (std::size_t i = 3 + file_size; i < size && keys.size() < kMaxKeys; ++i)
    keys.push_back(DecodeKey(data[i]));

  CheckSkipper(file_part, flags);

  std::vector<std::string> shown;
  const bool plain = flags & kPlainFile;
  fuzz::WriteBytes(kFileName, plain ? PlainFile(file_part, flags, shown) : std::string(file_part));

  platform::console::MemoryBackend console;
  for (const Key& key : keys) {
    if (key.extended) {
      console.Extended(key.code);
    } else {
      console.Type(std::string(1, static_cast<char>(key.code)));
    }
  }
  console.Type(std::string(1, static_cast<char>(platform::pc::pc_key::kEscape)));
  Watch watch{&keys, plain ? &shown : nullptr};
  console.on_read_key = [&] { CheckWhileWaiting(watch, console); };
  platform::console::UseConsoleBackend(&console);
  effects::ResetSavedPalette();
  try {
    reader::ArticlePager(kFileName);
  } catch (const platform::console::ProgramEnded& ended) {
    fuzz::Fail("run-time error " + std::to_string(ended.exit_code) + ": " + console.stdout_text);
  } catch (const platform::console::KeysExhausted&) {
    fuzz::Fail("the pager read past its last key, an Esc");
  }

  for (const platform::pc::Cell& cell : platform::console::Screen().cells) {
    if (cell.glyph != ' ') fuzz::Fail("the screen is not blank after the pager");
  }
  for (int i = 0; i < 64; ++i) {
    if (platform::console::Dac().entries[static_cast<std::size_t>(i)] != platform::pc::Rgb6{}) {
      fuzz::Fail("the palette is not black after the pager");
    }
  }
  platform::console::UseConsoleBackend(nullptr);
  return 0;
}
