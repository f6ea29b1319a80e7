#include "platform/web/screen_text.h"

#include <algorithm>

#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"

namespace platform::web {
namespace {

// Glyphs that draw rather than write: the pictures of the controls, the
// line and block drawings, the shades and the geometric shapes.
bool Drawing(std::uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) return true;
  const char32_t glyph = pc::Cp437Glyph(byte);
  return glyph >= 0x2500 && glyph <= 0x25FF;
}

// Letters and digits, the accented and the Greek ones of the code page too.
bool Letter(char32_t c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF);
}

// A word of marks alone that are not ASCII (a dot of a starry sky, a bullet)
// says nothing; "&" or "!" alone still do.
bool SaysNothing(const std::u32string& word) {
  bool foreign = false;
  for (char32_t c : word) {
    if (Letter(c)) return false;
    foreign = foreign || c >= 0x80;
  }
  return foreign;
}

// A cell's code point, drawings as a space.
char32_t Glyph(const pc::ScreenModel& screen, int column, int row) {
  const std::uint8_t byte = screen.At(column, row).glyph;
  return Drawing(byte) ? U' ' : pc::Cp437Glyph(byte);
}

// Words of the cells from first to last column of a row, runs of three or
// more of one mark as spaces; skip's cells left out.
std::string CellWords(const pc::ScreenModel& screen, int row, int first, int last, const FocusArea* skip) {
  std::u32string glyphs;
  for (int column = first; column <= last; ++column) {
    if (skip == nullptr || !skip->Holds(column, row)) glyphs.push_back(Glyph(screen, column, row));
  }
  for (std::size_t i = 0; i < glyphs.size();) {
    std::size_t end = i;
    while (end < glyphs.size() && glyphs[end] == glyphs[i]) ++end;
    if (end - i >= 3 && !Letter(glyphs[i])) glyphs.replace(i, end - i, end - i, U' ');
    i = end;
  }
  std::string words;
  std::u32string word;
  glyphs.push_back(U' ');
  for (char32_t c : glyphs) {
    if (c != U' ' && c != 0xA0) {
      word.push_back(c);
      continue;
    }
    if (word.empty() || SaysNothing(word)) {
      word.clear();
      continue;
    }
    if (!words.empty()) words += ' ';
    for (char32_t w : word) words += pc::utf8::Encode(w);
    word.clear();
  }
  return words;
}

std::string BarWords(const pc::ScreenModel& screen, const FocusArea& area) {
  return CellWords(screen, area.bar_row, area.first_column, area.last_column, nullptr);
}

void AddLine(std::string& text, const std::string& line) {
  if (line.empty()) return;
  if (!text.empty()) text += '\n';
  text += line;
}

}  // namespace

bool FocusArea::ShownOn(const pc::ScreenModel& screen) const {
  return first_column <= last_column && bar_row >= first_row && bar_row <= last_row &&
         screen.At(first_column, bar_row).attribute == bar_attribute;
}

std::string RowWords(const pc::ScreenModel& screen, int row, const FocusArea& area) {
  return CellWords(screen, row, 1, pc::kColumns, area.ShownOn(screen) ? &area : nullptr);
}

std::string NewText(const pc::ScreenModel& before, const pc::ScreenModel& after, const FocusArea& area) {
  const bool bar = area.ShownOn(after);
  bool changed = false, outside = false;
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int column = 1; column <= pc::kColumns; ++column) {
      if (before.At(column, row).glyph == after.At(column, row).glyph) continue;
      changed = true;
      if (!area.Holds(column, row)) outside = true;
    }
  }
  if (!changed) return {};
  if (bar && !outside) return BarWords(after, area);
  // Each row of before can stand for one equal row of after.
  std::vector<std::string> old_rows;
  for (int row = 1; row <= pc::kRows; ++row) old_rows.push_back(RowWords(before, row, area));
  std::string text;
  for (int row = 1; row <= pc::kRows; ++row) {
    const std::string words = RowWords(after, row, area);
    const auto seen = std::find(old_rows.begin(), old_rows.end(), words);
    if (seen != old_rows.end()) {
      old_rows.erase(seen);
      continue;
    }
    AddLine(text, words);
  }
  if (bar) AddLine(text, BarWords(after, area));
  return text;
}

bool SameGlyphs(const pc::ScreenModel& a, const pc::ScreenModel& b) {
  for (int row = 1; row <= pc::kRows; ++row) {
    for (int column = 1; column <= pc::kColumns; ++column) {
      if (a.At(column, row).glyph != b.At(column, row).glyph) return false;
    }
  }
  return true;
}

std::string_view EdgeText(pc::PcKey key) {
  if (key.code != pc::pc_key::kExtended) return {};
  switch (key.scan) {
    case pc::pc_scan::kUp:
    case pc::pc_scan::kPageUp:
    case pc::pc_scan::kHome:
      return "Top of the article.";
    case pc::pc_scan::kDown:
    case pc::pc_scan::kPageDown:
    case pc::pc_scan::kEnd:
      return "End of the article.";
    default:
      return {};
  }
}

std::string ScreenText(const pc::ScreenModel& screen) {
  std::string text;
  std::size_t kept = 0;  // the text up to the last row that is not empty
  for (int row = 1; row <= pc::kRows; ++row) {
    std::string line;
    std::size_t length = 0;
    for (int column = 1; column <= pc::kColumns; ++column) {
      const std::uint8_t byte = screen.At(column, row).glyph;
      const char32_t glyph = byte == 0 ? U' ' : pc::Cp437Glyph(byte);
      line += pc::utf8::Encode(glyph);
      if (glyph != U' ' && glyph != 0xA0) length = line.size();
    }
    line.resize(length);
    text += line;
    if (length > 0) kept = text.size();
    text += '\n';
  }
  text.resize(kept);
  return text;
}

}  // namespace platform::web
