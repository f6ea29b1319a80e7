#include "tools/pack/ansi_art.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>

#include "content/coded_line.h"
#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"
#include "platform/pc/vga_dac.h"

namespace tools::pack {
namespace {

// The magazine's screen, of which a line may fill all columns but the last
// (the last wraps in the pager); eight backgrounds and sixteen foregrounds.
using content::kScreenColumns;
constexpr std::size_t kShownColumns = content::kWidestLine;
// Far more rows than any picture has; a cursor sent further is held there.
constexpr std::size_t kMaxRows = 2000;
constexpr std::size_t kTabStop = 8;

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kEndOfText = 0x1A;
constexpr std::uint8_t kDefaultForeground = 7;
constexpr std::uint8_t kDefaultBackground = 0;

constexpr std::array<std::string_view, 16> kColourNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

// The SAUCE record: 128 bytes at the very end of the file, optionally led
// by a comment block of "COMNT" and 64-byte lines.
constexpr std::size_t kSauceSize = 128;
constexpr std::size_t kCommentLineSize = 64;
constexpr std::string_view kSauceId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";
struct SauceField {
  std::size_t offset;
  std::size_t size;
};
constexpr SauceField kTitle = {7, 35};
constexpr SauceField kAuthor = {42, 20};
constexpr SauceField kGroup = {62, 20};
constexpr std::size_t kWidthOffset = 96;  // TInfo1, little-endian
constexpr std::size_t kCommentCountOffset = 104;
constexpr std::size_t kFlagsOffset = 105;
constexpr std::uint8_t kIceFlag = 0x01;

struct Cell {
  std::uint8_t byte = ' ';
  std::uint8_t foreground = kDefaultForeground;
  std::uint8_t background = kDefaultBackground;  // 0 to 15 as drawn; 8 to 15 cannot be shown
};

bool IsBlank(std::uint8_t byte) { return byte == ' ' || byte == 0x00 || byte == 0xFF; }

std::string Field(std::string_view record, SauceField field) {
  std::string text(record.substr(field.offset, field.size));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  for (char& c : text) {
    if (static_cast<std::uint8_t>(c) < 0x20) c = ' ';
  }
  return text;
}

// Splits the SAUCE record and its comments off the file; what is left is the
// picture, up to its end-of-text byte.
std::string_view SplitSauce(std::string_view bytes, SauceInfo& sauce) {
  if (bytes.size() >= kSauceSize && bytes.substr(bytes.size() - kSauceSize, kSauceId.size()) == kSauceId) {
    const std::string_view record = bytes.substr(bytes.size() - kSauceSize);
    bytes.remove_suffix(kSauceSize);
    sauce.present = true;
    sauce.title = Field(record, kTitle);
    sauce.author = Field(record, kAuthor);
    sauce.group = Field(record, kGroup);
    sauce.width = static_cast<std::uint8_t>(record[kWidthOffset]) |
                  static_cast<std::size_t>(static_cast<std::uint8_t>(record[kWidthOffset + 1])) << 8;
    sauce.ice_colours = (static_cast<std::uint8_t>(record[kFlagsOffset]) & kIceFlag) != 0;
    const std::size_t count = static_cast<std::uint8_t>(record[kCommentCountOffset]);
    const std::size_t block = kCommentId.size() + count * kCommentLineSize;
    if (count > 0 && bytes.size() >= block &&
        bytes.substr(bytes.size() - block, kCommentId.size()) == kCommentId) {
      const std::string_view lines = bytes.substr(bytes.size() - block + kCommentId.size());
      for (std::size_t i = 0; i < count; ++i) {
        std::string line = Field(lines, {i * kCommentLineSize, kCommentLineSize});
        if (!line.empty()) sauce.comments.push_back(std::move(line));
      }
      bytes.remove_suffix(block);
    }
  }
  const std::size_t end = bytes.find(static_cast<char>(kEndOfText));
  return end == std::string_view::npos ? bytes : bytes.substr(0, end);
}

// The picture as an editor's screen shows it: rows of cells drawn by the
// bytes and escape sequences, with the cursor wrapping at the right edge.
class Canvas {
 public:
  Canvas(std::size_t width, bool ice_colours, std::vector<ArtFinding>& findings)
      : width_(width), ice_colours_(ice_colours), findings_(findings) {}

  void Draw(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<std::uint8_t>(bytes[i]);
      if (byte == kEscape) {
        i = Escape(bytes, i);
        continue;
      }
      ++i;
      if (byte == '\r') {
        column_ = 0;
      } else if (byte == '\n') {
        column_ = 0;
        MoveToRow(row_ + 1);
      } else if (byte == '\t') {
        column_ = std::min((column_ / kTabStop + 1) * kTabStop, width_ - 1);
      } else {
        Put(byte);
      }
    }
  }

  const std::vector<std::vector<Cell>>& rows() const { return rows_; }

 private:
  // Returns the index behind the sequence that starts at bytes[at].
  std::size_t Escape(std::string_view bytes, std::size_t at) {
    if (at + 1 >= bytes.size()) {
      Note(0, 0, "the picture ends inside an escape sequence; it is left out");
      return at + 1;
    }
    const char next = bytes[at + 1];
    if (next != '[') {
      // ESC and one byte: a terminal's two-byte command.
      if (next == '7' || next == '8') {
        Control(next == '7' ? 's' : 'u', {});
        return at + 2;
      }
      if (next >= 0x30 && next <= 0x7E) {
        NotDrawn(std::string("ESC ") + next, "a terminal's command, not drawn");
        return at + 2;
      }
      NotDrawn("ESC", "an escape byte that starts no sequence");
      return at + 1;
    }
    std::size_t i = at + 2;
    std::vector<int> params;
    int value = -1;  // -1: the parameter was left out
    bool is_private = false;
    while (i < bytes.size()) {
      const char c = bytes[i];
      if (c >= '0' && c <= '9') {
        value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
      } else if (c == ';') {
        params.push_back(value);
        value = -1;
      } else if (c == '?' || c == '=' || c == '>' || c == '<') {
        is_private = true;
      } else if (c >= 0x40 && c <= 0x7E) {
        params.push_back(value);
        const std::string sequence = "ESC" + std::string(bytes.substr(at + 1, i - at));
        if (!is_private) {
          Control(c, params, sequence);
        } else if (sequence != "ESC[?7h") {  // the wrap at the edge, which the picture has anyway
          NotDrawn(sequence, "a terminal's mode, not drawn");
        }
        return i + 1;
      } else if (c < 0x20 || c > 0x3F) {
        NotDrawn("ESC" + std::string(bytes.substr(at + 1, i - at - 1)), "a sequence cut off by other bytes");
        return i;  // not a sequence after all: what follows is drawn
      }
      ++i;
    }
    Note(0, 0, "the picture ends inside an escape sequence; it is left out");
    return i;
  }

  // A sequence the picture does not draw, told once at its first place.
  void NotDrawn(const std::string& sequence, std::string_view what) {
    if (!told_.insert(sequence).second) return;
    Note(row_ + 1, column_ + 1, "\"" + sequence + "\" is " + std::string(what) + "; left out");
  }

  static int Param(const std::vector<int>& params, std::size_t index, int fallback) {
    return index < params.size() && params[index] > 0 ? params[index] : fallback;
  }

  void Control(char final_byte, const std::vector<int>& params, const std::string& sequence = {}) {
    const auto count = static_cast<std::size_t>(Param(params, 0, 1));
    switch (final_byte) {
      case 'm':  // SGR: select graphic rendition
        for (std::size_t k = 0; k < params.size(); ++k) {
          const int p = params[k] < 0 ? 0 : params[k];
          if (p == 38 || p == 48) {
            // 256 colours (5;N) or 24 bits (2;R;G;B): more than the magazine has.
            const std::size_t more = k + 1 < params.size() && params[k + 1] == 2 ? 4 : 2;
            NotDrawn(sequence, "a colour of 256 or of 24 bits, which the magazine's 16 cannot show");
            k += more;
            continue;
          }
          if (!Rendition(p))
            NotDrawn("ESC[" + std::to_string(p) + "m", "a rendition the magazine cannot show");
          else if ((p == 5 || p == 6) && !ice_colours_)
            NotDrawn("ESC[" + std::to_string(p) + "m",
                     "blink, which the magazine cannot show (with iCE colours set in the picture's SAUCE "
                     "record it is a bright background)");
        }
        break;
      case 'A':  // CUU: cursor up
        row_ = row_ > count ? row_ - count : 0;
        break;
      case 'B':  // CUD: cursor down
        MoveToRow(row_ + count);
        break;
      case 'C':  // CUF: cursor forward, the editors' run of blanks
        column_ = std::min(column_ + count, width_ - 1);
        break;
      case 'D':  // CUB: cursor back
        column_ = column_ > count ? column_ - count : 0;
        break;
      case 'H':  // CUP: cursor position, row;column from 1
      case 'f':
        MoveToRow(static_cast<std::size_t>(Param(params, 0, 1)) - 1);
        column_ = std::min(static_cast<std::size_t>(Param(params, 1, 1)) - 1, width_ - 1);
        break;
      case 'J':  // ED: erase in display; the editors send 2 to start on a clear screen
        if (Param(params, 0, 0) == 2) {
          rows_.clear();
          row_ = 0;
          column_ = 0;
        } else {
          NotDrawn(sequence, "an erase of part of the screen, not drawn");
        }
        break;
      case 'K':  // EL: erase to the end of the line
        for (std::size_t c = column_; c < width_; ++c) Row(row_)[c] = Cell{' ', foreground_, Background()};
        break;
      case 's':  // SCP: save cursor position
        saved_row_ = row_;
        saved_column_ = column_;
        break;
      case 'u':  // RCP: restore cursor position
        row_ = saved_row_;
        column_ = saved_column_;
        break;
      default:  // scrolling, a terminal's reports and modes: nothing a picture draws
        NotDrawn(sequence, "a terminal's command, not drawn");
        break;
    }
  }

  // Applies one SGR parameter; false for one the magazine cannot show.
  bool Rendition(int p) {
    if (p == 0) {
      foreground_ = kDefaultForeground;
      background_ = kDefaultBackground;
      bold_ = blink_ = inverse_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 5 || p == 6) {
      blink_ = true;
    } else if (p == 7) {
      inverse_ = true;
    } else if (p == 21 || p == 22) {
      bold_ = false;
    } else if (p == 25) {
      blink_ = false;
    } else if (p == 27) {
      inverse_ = false;
    } else if (p >= 30 && p <= 37) {
      foreground_ = AnsiToPc(p - 30);
    } else if (p == 39) {
      foreground_ = kDefaultForeground;
    } else if (p >= 40 && p <= 47) {
      background_ = AnsiToPc(p - 40);
    } else if (p == 49) {
      background_ = kDefaultBackground;
    } else if (p >= 90 && p <= 97) {
      foreground_ = static_cast<std::uint8_t>(AnsiToPc(p - 90) | 8);
    } else if (p >= 100 && p <= 107) {
      background_ = static_cast<std::uint8_t>(AnsiToPc(p - 100) | 8);
    } else if (p != 10 && p != 23 && p != 24 && p != 28 && p != 29) {
      return false;  // the main font, and italic, underline, hidden, crossed out switched off: as drawn
    }
    return true;
  }

  static std::uint8_t AnsiToPc(int ansi) {
    return static_cast<std::uint8_t>(platform::pc::SwapSgrAndPcOrder(ansi));
  }

  std::uint8_t Background() const {
    std::uint8_t background = background_;
    if (blink_ && ice_colours_) background |= 8;
    return background;
  }

  void Put(std::uint8_t byte) {
    std::uint8_t foreground = foreground_;
    std::uint8_t background = Background();
    if (bold_) foreground |= 8;
    if (inverse_) std::swap(foreground, background);
    Row(row_)[column_] = Cell{byte, foreground, background};
    if (++column_ == width_) {
      column_ = 0;
      MoveToRow(row_ + 1);
    }
  }

  void MoveToRow(std::size_t row) {
    if (row >= kMaxRows && !held_) {
      held_ = true;
      Note(kMaxRows, 0,
           "the picture runs past " + std::to_string(kMaxRows) + " lines; the rest is drawn there");
    }
    row_ = std::min(row, kMaxRows - 1);
  }

  std::vector<Cell>& Row(std::size_t row) {
    if (rows_.size() <= row) rows_.resize(row + 1, std::vector<Cell>(width_));
    return rows_[row];
  }

  void Note(std::size_t line, std::size_t column, std::string message) {
    findings_.push_back({line, column, std::move(message)});
  }

  std::size_t width_;
  bool ice_colours_;
  std::vector<ArtFinding>& findings_;
  std::vector<std::vector<Cell>> rows_{};
  std::size_t row_ = 0;     // from 0
  std::size_t column_ = 0;  // from 0
  std::size_t saved_row_ = 0;
  std::size_t saved_column_ = 0;
  std::uint8_t foreground_ = kDefaultForeground;
  std::uint8_t background_ = kDefaultBackground;
  bool bold_ = false;
  bool blink_ = false;
  bool inverse_ = false;
  bool held_ = false;
  std::set<std::string> told_{};  // the sequences told as not drawn
};

// The glyph of a byte as source text; the two bytes that the reader acts on
// instead of showing give way to their look-alikes.
std::string_view SourceGlyph(std::uint8_t byte) {
  if (IsBlank(byte)) return " ";
  if (byte == 0x07) return platform::pc::Cp437Utf8(0xF9);  // the bullet: a small dot
  if (byte == 0x08) return platform::pc::Cp437Utf8(0xDB);  // the inverse bullet: a full block
  return platform::pc::Cp437Utf8(byte);
}

// One row as a coded line: a colour code wherever what shows changes (for a
// blank, only its background shows), nothing after the last cell that shows.
class RowEncoder {
 public:
  RowEncoder(std::size_t line, std::vector<ArtFinding>& findings) : line_(line), findings_(findings) {}

  std::string Encode(std::vector<Cell> cells) {
    Shown(cells);
    std::size_t end = cells.size();
    while (end > 0 && IsBlank(cells[end - 1].byte) && cells[end - 1].background == 0) --end;
    std::string shown;  // the row's bytes, read by the colour-code rule as the reader reads them
    for (std::size_t i = 0; i < end; ++i) shown += static_cast<char>(cells[i].byte);
    std::string text;
    std::uint8_t foreground = kDefaultForeground;
    std::uint8_t background = kDefaultBackground;
    for (std::size_t i = 0; i < end; ++i) {
      const Cell& cell = cells[i];
      const bool blank = IsBlank(cell.byte);
      if (cell.background != background || (!blank && cell.foreground != foreground)) {
        // A blank takes the foreground of what comes next, to spare a code there.
        if (blank)
          foreground = NextForeground(cells, i, end, foreground);
        else
          foreground = cell.foreground;
        background = cell.background;
        text += content::ColourCodeFor(background, foreground);
      }
      const content::CodedPiece piece = content::CodedPieceAt(shown, i);
      if (!piece.is_code && piece.length == 1) {
        text += SourceGlyph(cell.byte);
        continue;
      }
      // "@" shows together with the character behind it, in its own colours;
      // "@X" would be read as a colour code.
      Cell next = cells[++i];
      if (piece.is_code) {
        Note(i + 1, "\"@X\" would read as a colour code; the X is shown as a small x");
        next.byte = 'x';
      }
      if (next.background != background || (!IsBlank(next.byte) && next.foreground != foreground))
        Note(i + 1, "the character after \"@\" shows in the \"@\"'s colours");
      text += '@';
      text += SourceGlyph(next.byte);
    }
    return text;
  }

 private:
  // What the magazine cannot show, reported once a cell, with what it shows instead.
  void Shown(std::vector<Cell>& cells) {
    std::uint8_t reported_background = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      Cell& cell = cells[i];
      if (i >= kShownColumns) {
        const bool shows = !IsBlank(cell.byte) || cell.background != 0;
        if (!shows) continue;
        Note(i + 1, "column " + std::to_string(i + 1) + " on cannot be shown (a line shows 79); left out");
        break;
      }
      if (cell.background >= 8) {
        const auto dark = static_cast<std::uint8_t>(cell.background & 7);
        if (cell.background != reported_background)
          Note(i + 1, "background " + std::string(kColourNames[cell.background]) +
                          " (iCE colour) cannot be shown; " + std::string(kColourNames[dark]) + " instead");
        reported_background = cell.background;
        cell.background = dark;
      } else {
        reported_background = 0;
      }
      if (cell.byte == 0x07 || cell.byte == 0x08)
        Note(i + 1,
             "byte " + std::to_string(cell.byte) + " is not shown by the reader; its look-alike instead");
    }
    if (cells.size() > kShownColumns) cells.resize(kShownColumns);
  }

  static std::uint8_t NextForeground(const std::vector<Cell>& cells, std::size_t from, std::size_t end,
                                     std::uint8_t current) {
    for (std::size_t i = from; i < end; ++i) {
      if (!IsBlank(cells[i].byte)) return cells[i].foreground;
    }
    return current;
  }

  void Note(std::size_t column, std::string message) {
    findings_.push_back({line_, column, std::move(message)});
  }

  std::size_t line_;
  std::vector<ArtFinding>& findings_;
};

// The picture reads as UTF-8 text rather than CP437 bytes: every byte reads
// as UTF-8, some characters take more than one byte, and each of those is a
// glyph of code page 437. A CP437 picture hardly ever reads so, as its box
// and block bytes start no UTF-8 sequence; one holding box or block
// characters (U+2500 to U+259F) is plainly UTF-8 art.
struct Utf8Reading {
  char32_t first = 0;  // the first character of more than one byte; 0 when it does not read so
  char32_t art = 0;    // the first box or block character, 0 when none
};
Utf8Reading ReadAsUtf8(std::string_view picture) {
  Utf8Reading reading;
  while (!picture.empty()) {
    const platform::pc::utf8::Decoded decoded = platform::pc::utf8::DecodeFront(picture);
    if (decoded.length == 0) return {};
    if (decoded.length > 1) {
      if (!platform::pc::Cp437FromCodePoint(decoded.code_point)) return {};
      if (reading.first == 0) reading.first = decoded.code_point;
      if (reading.art == 0 && decoded.code_point >= 0x2500 && decoded.code_point <= 0x259F)
        reading.art = decoded.code_point;
    }
    picture.remove_prefix(decoded.length);
  }
  return reading;
}

// A UTF-8 picture as the CP437 bytes the editor would have saved; a
// character without a glyph becomes "?".
std::string Cp437Bytes(std::string_view picture, std::vector<ArtFinding>& findings) {
  std::string bytes;
  bool told = false;
  platform::pc::utf8::ForEachCodePoint(picture, [&](char32_t c) {
    const std::optional<std::uint8_t> byte = c < 0x80
                                                 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c))
                                                 : platform::pc::Cp437FromCodePoint(c);
    if (byte && c != 0xFFFD) {
      bytes += static_cast<char>(*byte);
      return;
    }
    bytes += '?';
    if (!told)
      findings.push_back({0, 0,
                          "the picture holds characters that are no UTF-8 or have no CP437 glyph; "
                          "each shows as \"?\""});
    told = true;
  });
  return bytes;
}

}  // namespace

ImportedArt ImportAnsiArt(std::string_view bytes, ArtSpelling spelling) {
  ImportedArt art;
  std::string_view picture = SplitSauce(bytes, art.sauce);
  std::string converted;
  if (spelling == ArtSpelling::kGuess) {
    const Utf8Reading reading = ReadAsUtf8(picture);
    if (reading.art != 0) {
      spelling = ArtSpelling::kUtf8;
      art.findings.push_back({0, 0,
                              "the picture is UTF-8 text (\"" + platform::pc::utf8::Encode(reading.art) +
                                  "\" and more), not the CP437 bytes an art editor saves: read as UTF-8 "
                                  "(name the file so that it ends in .utf8.ans to say so)"});
    } else if (reading.first != 0) {
      art.findings.push_back({0, 0,
                              "the picture reads as UTF-8 (\"" + platform::pc::utf8::Encode(reading.first) +
                                  "\" and more) but holds no box or block character, so it may be CP437 "
                                  "bytes all the same: name the file so that it ends in .utf8.ans to read "
                                  "it as UTF-8, or in .cp437.ans to read its bytes as CP437",
                              true});
      return art;
    }
  }
  if (spelling == ArtSpelling::kUtf8) {
    converted = Cp437Bytes(picture, art.findings);
    picture = converted;
  }
  std::size_t width = kScreenColumns;
  if (art.sauce.width > 0 && art.sauce.width <= 255) width = art.sauce.width;
  Canvas canvas(width, art.sauce.ice_colours, art.findings);
  canvas.Draw(picture);
  std::vector<std::string> lines;
  for (std::size_t row = 0; row < canvas.rows().size(); ++row)
    lines.push_back(RowEncoder(row + 1, art.findings).Encode(canvas.rows()[row]));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (const std::string& line : lines) art.text += line + "\n";
  return art;
}

std::vector<std::string> SauceCommentLines(const SauceInfo& sauce) {
  std::vector<std::string> lines;
  if (!sauce.present) return lines;
  std::string credit = "; " + (sauce.title.empty() ? std::string("untitled") : "\"" + sauce.title + "\"");
  if (!sauce.author.empty()) credit += " by " + sauce.author;
  if (!sauce.group.empty()) credit += " of " + sauce.group;
  lines.push_back(credit);
  for (const std::string& comment : sauce.comments) lines.push_back("; " + comment);
  return lines;
}

}  // namespace tools::pack
