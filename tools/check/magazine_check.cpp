#include "tools/check/magazine_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

#include "content/coded_line.h"
#include "content/line_scanner.h"
#include "content/magazine_file.h"
#include "content/menu_contents.h"
#include "content/menu_table.h"
#include "platform/pc/cp437.h"
#include "tools/common/nearest_name.h"

namespace tools {
namespace {

using content::kCoverKey;
using content::kEndLine;
using content::kMenuKey;
using content::kMenuScreenLines;

// The rolling menu's rows and columns on the menu screen, counted from 1.
constexpr std::size_t kMenuFirstRow = content::kMenuFirstRow;
constexpr std::size_t kMenuLastRow = content::kMenuLastRow;
constexpr std::size_t kMenuFirstColumn = content::kMenuColumn;
constexpr std::size_t kMenuLastColumn = content::kMenuLastColumn;
constexpr std::size_t kScreenColumns = 80;

// Quoted file text is cut to this many characters in a message.
constexpr std::size_t kQuoteLength = 40;

// Bytes that the reader's console acts on instead of showing their glyph;
// LF and CR are told as line ends.
struct ActingByte {
  char byte;
  std::string_view does;
};
constexpr std::array<ActingByte, 2> kActingBytes = {{
    {0x07, "beeps"},
    {0x08, "steps the cursor back"},
}};

// One line of the file as the reader reads it.
struct FileLine {
  std::size_t number = 0;
  std::string text{};      // the first 255 characters
  std::size_t length = 0;  // the characters in the file, before the cut
  bool lone_lf = false;    // an LF without a CR in front stands in it
  bool lone_cr = false;    // it ends in a CR without an LF behind
};

struct FileText {
  std::vector<FileLine> lines{};
  bool ctrl_z = false;          // a Ctrl-Z ended the text
  std::size_t ctrl_z_line = 0;  // the line it stands on
  std::size_t bytes_behind_ctrl_z = 0;
};

FileText ReadText(std::string_view bytes) {
  FileText text;
  bool line_open = false;  // the text read so far does not end in a line end
  while (content::HasLine(bytes)) {
    content::TextLine read = content::FirstLine(bytes);
    FileLine line;
    line.number = text.lines.size() + 1;
    line.text = std::move(read.kept);
    line.length = read.length;
    line.lone_lf = bytes.substr(0, read.length).find(content::kLineFeed) != std::string_view::npos;
    line.lone_cr = read.line_end == 1;
    line_open = read.line_end == 0;
    bytes.remove_prefix(read.length + read.line_end);
    text.lines.push_back(std::move(line));
  }
  if (!bytes.empty()) {
    text.ctrl_z = true;
    text.ctrl_z_line = text.lines.size() + (line_open ? 0 : 1);
    text.bytes_behind_ctrl_z = bytes.size() - 1;
  }
  return text;
}

// File text for a message: CP437 glyphs in UTF-8, a long text shortened.
std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (std::size_t i = 0; i < text.size() && i < kQuoteLength; ++i) {
    quoted += platform::Cp437Utf8(static_cast<std::uint8_t>(text[i]));
  }
  if (text.size() > kQuoteLength) quoted += "...";
  return quoted + "\"";
}

// Where a finding on the menu screen stands, for its message.
std::string UnderTheMenu() {
  return ", under the rolling menu (columns " + std::to_string(kMenuFirstColumn) + " to " +
         std::to_string(kMenuLastColumn) + " of rows " + std::to_string(kMenuFirstRow) + " to " +
         std::to_string(kMenuLastRow) + ")";
}

// Bytes whose glyph is an empty cell.
bool IsBlank(std::uint8_t byte) { return byte == ' ' || byte == 0x00 || byte == 0xFF; }

std::string Glyph(char c) {
  return "'" + std::string(platform::Cp437Utf8(static_cast<std::uint8_t>(c))) + "'";
}

std::string HexByte(char c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(c)));
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A line of the form "=Name=": how marker lines look.
bool LooksLikeMarker(std::string_view line) {
  return line.size() >= 3 && line.front() == '=' && line.back() == '=' && line != kEndLine;
}

// Differs from the wanted text only in case or by spaces around it.
bool NearMiss(std::string_view line, std::string_view wanted) {
  return line != wanted && Lower(TrimSpaces(line)) == Lower(wanted);
}

// A section key that the reader looks for, and what it shows.
struct KnownKey {
  std::string_view key;
  std::string what;
};

// The file's contents section as the reader finds it: the first section,
// within the file's first bytes.
struct ContentsFound {
  std::size_t marker = 0;  // index into the lines
  content::ContentsAtStart at_start{};
  content::ParsedContents parsed{};
};

std::optional<ContentsFound> FindContents(std::string_view bytes) {
  std::optional<content::ContentsAtStart> at_start = content::FindContentsAtStart(bytes);
  if (!at_start) return std::nullopt;
  ContentsFound found;
  found.marker = at_start->marker_line - 1;
  found.parsed = content::ParseContents(at_start->lines);
  found.at_start = std::move(*at_start);
  return found;
}

// The keys the reader looks for: the cover, the menu screen, and each menu
// entry's, from the contents section when there is one.
std::vector<KnownKey> KnownKeys(const std::optional<ContentsFound>& contents) {
  std::vector<KnownKey> keys = {{kCoverKey, "the cover"}, {kMenuKey, "the menu screen"}};
  if (contents) {
    keys.push_back({content::kContentsKey, "the menu's contents"});
    for (std::size_t i = 0; i < contents->parsed.entries.size(); ++i) {
      const content::ContentsEntry& entry = contents->parsed.entries[i];
      if (entry.section_key.empty()) continue;
      keys.push_back({entry.section_key, "menu entry " + std::to_string(i + 1) + " " + Quote(entry.title)});
    }
    return keys;
  }
  for (std::size_t i = 0; i < content::MenuTable.size(); ++i) {
    const content::MenuEntry& entry = content::MenuTable[i];
    if (entry.section_key.empty()) continue;
    keys.push_back({entry.section_key, "menu entry " + std::to_string(i + 1) + " " + Quote(entry.title)});
  }
  return keys;
}

// A section as the file lays it out: marker line, content, end line.
struct Section {
  std::string key{};
  std::size_t marker = 0;            // index into the lines
  std::optional<std::size_t> end{};  // index of its "=End=" line
};

class Checker {
 public:
  explicit Checker(std::string_view bytes)
      : text_(ReadText(bytes)), contents_(FindContents(bytes)), known_(KnownKeys(contents_)) {}

  std::vector<Finding> Run() {
    CheckLineEnds();
    CheckCtrlZ();
    FindSections();
    CheckSections();
    CheckContents();
    CheckKnownKeys();
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return std::move(findings_);
  }

 private:
  const std::vector<FileLine>& Lines() const { return text_.lines; }

  void Report(std::size_t line, std::string message) { findings_.push_back({line, std::move(message)}); }

  std::vector<std::string> KnownKeyNames() const {
    std::vector<std::string> names;
    for (const KnownKey& known : known_) names.emplace_back(known.key);
    return names;
  }

  std::vector<std::string> SectionKeyNames() const {
    std::vector<std::string> names;
    for (const Section& section : sections_) names.push_back(section.key);
    return names;
  }

  // The contents section's lines by the reader's own rule, and entries that
  // open one section twice.
  void CheckContents() {
    if (!contents_) {
      if (const std::optional<std::size_t> elsewhere = FirstLineEqualTo(content::kContentsKey))
        Report(Lines()[*elsewhere].number,
               "\"=Contents=\" is not the first section, and the reader looks for the "
               "menu's contents only there; the menu is the built-in one");
      return;
    }
    const std::size_t marker_number = Lines()[contents_->marker].number;
    if (!contents_->at_start.ended)
      Report(marker_number, "the menu's contents have no \"=End=\" within the file's first " +
                                std::to_string(content::kContentsWindow / 1024) +
                                " KiB, where the reader looks");
    for (const content::ContentsProblem& problem : contents_->parsed.problems)
      Report(marker_number + problem.line, "the menu's contents: " + problem.message);
    std::map<std::string, std::size_t> first_entry;
    for (std::size_t i = 0; i < contents_->parsed.entries.size(); ++i) {
      const std::string& key = contents_->parsed.entries[i].section_key;
      if (key.empty()) continue;
      const auto [first, fresh] = first_entry.emplace(key, i + 1);
      if (!fresh)
        Report(marker_number + i + 1, "menu entry " + std::to_string(i + 1) + " opens " + Quote(key) +
                                          " as entry " + std::to_string(first->second) + " does");
    }
  }

  const KnownKey* Known(std::string_view key) const {
    for (const KnownKey& known : known_) {
      if (known.key == key) return &known;
    }
    return nullptr;
  }

  void CheckLineEnds() {
    for (const FileLine& line : Lines()) {
      if (line.length > content::kMaxLineLength) {
        Report(line.number, "line is " + std::to_string(line.length) +
                                " characters long; the reader keeps only the first " +
                                std::to_string(content::kMaxLineLength));
      }
      if (line.lone_lf)
        Report(line.number, "lone LF (no CR in front of it): the reader takes it as text, not as a line end");
      if (line.lone_cr) Report(line.number, "lone CR (no LF behind it) ends this line");
    }
  }

  void CheckCtrlZ() {
    if (text_.ctrl_z && text_.bytes_behind_ctrl_z > 0) {
      Report(text_.ctrl_z_line, "Ctrl-Z ends the text here; the " +
                                    std::to_string(text_.bytes_behind_ctrl_z) +
                                    " bytes behind it are never read");
    }
  }

  // Walks the file as the author laid it out: a line "=Name=" outside a
  // section opens one, "=End=" closes it.
  void FindSections() {
    std::optional<std::size_t> open;
    for (std::size_t i = 0; i < Lines().size(); ++i) {
      const std::string& line = Lines()[i].text;
      if (open) {
        if (line == kEndLine) {
          sections_[*open].end = i;
          open.reset();
        } else if (NearMiss(line, kEndLine)) {
          Report(Lines()[i].number, Quote(line) + " is not exactly \"=End=\", so section " +
                                        Quote(sections_[*open].key) + " goes on");
        }
        continue;
      }
      if (LooksLikeMarker(line)) {
        sections_.push_back({line, i, std::nullopt});
        open = sections_.size() - 1;
        continue;
      }
      for (const KnownKey& known : known_) {
        if (NearMiss(line, known.key)) {
          Report(Lines()[i].number,
                 Quote(line) + " is no marker line: the reader looks for " + Quote(known.key) + " exactly");
        }
      }
    }
  }

  void CheckSections() {
    std::map<std::string, std::size_t> first_marker;  // key -> line number
    for (const Section& section : sections_) {
      const std::size_t number = Lines()[section.marker].number;
      const auto [first, fresh] = first_marker.emplace(section.key, number);
      if (!fresh) {
        Report(number, "section " + Quote(section.key) + " again (first at line " +
                           std::to_string(first->second) + "): the reader only ever uses the first");
      } else if (!Known(section.key) && section.key != content::kContentsKey) {
        std::string why = "neither the cover, the menu screen nor a menu entry";
        if (auto near = NearestName(section.key, KnownKeyNames())) {
          // The built-in keys are fixed; a contents section's may be the misspelt one.
          why = contents_ ? Quote(*near) + " is looked for (" + Known(*near)->what +
                                "): one of the two is probably misspelt"
                          : "probably a misspelling of " + Quote(*near) + ", which the reader looks for";
        }
        for (const KnownKey& known : known_) {
          if (NearMiss(section.key, known.key)) why = "the reader looks for " + Quote(known.key) + " exactly";
        }
        Report(number, "section " + Quote(section.key) + " is never shown: " + why);
      }
      if (!section.end) {
        Report(number, "section " + Quote(section.key) +
                           " has no \"=End=\" line; the reader copies it to the end of the text");
      }
      const std::size_t last = section.end ? *section.end : Lines().size();
      for (std::size_t i = section.marker + 1; i < last; ++i) CheckContentLine(Lines()[i]);
    }
  }

  void CheckContentLine(const FileLine& line) {
    const content::ShownLine shown = content::ShowLine(line.text);
    if (shown.chars.size() >= kScreenColumns) {
      Report(line.number, "line shows " + std::to_string(shown.chars.size()) +
                              " characters and wraps past column 80 (" +
                              std::to_string(content::kWidestLine) + " fit with the line end)");
    }
    for (const content::CodedPiece& code : shown.codes) {
      const std::string at = " at character " + std::to_string(code.index + 1);
      const std::string text = Quote(std::string_view(line.text).substr(code.index, code.length));
      if (code.length < 4) {
        Report(line.number, "colour code " + text + at + " is cut off by the end of the line");
      } else if (!content::IsCodeChar(code.background_char)) {
        Report(line.number, "colour code " + text + at + ": background character " +
                                Glyph(code.background_char) + " selects nothing (0-9 or A-F)");
      } else if (!content::IsCodeChar(code.foreground_char)) {
        Report(line.number, "colour code " + text + at + ": foreground character " +
                                Glyph(code.foreground_char) + " selects nothing (0-9 or A-F)");
      }
    }
    for (const ActingByte& acting : kActingBytes) {
      const std::size_t at = line.text.find(acting.byte);
      if (at == std::string::npos) continue;
      Report(line.number, "byte " + HexByte(acting.byte) + " at character " + std::to_string(at + 1) + " " +
                              std::string(acting.does) + " instead of showing " + Glyph(acting.byte));
    }
  }

  std::optional<std::size_t> FirstLineEqualTo(std::string_view key) const {
    for (std::size_t i = 0; i < Lines().size(); ++i) {
      if (Lines()[i].text == key) return i;
    }
    return std::nullopt;
  }

  const Section* SectionHolding(std::size_t index) const {
    for (const Section& section : sections_) {
      const std::size_t last = section.end ? *section.end : Lines().size();
      if (index > section.marker && index < last) return &section;
    }
    return nullptr;
  }

  // What the reader finds for each key it looks for: the first line equal
  // to the key, wherever it stands, and the lines from there to "=End=".
  void CheckKnownKeys() {
    const std::size_t last_line = std::max<std::size_t>(Lines().size(), 1);
    for (const KnownKey& known : known_) {
      const std::optional<std::size_t> marker = FirstLineEqualTo(known.key);
      if (!marker) {
        std::string message = "end of the text: no section " + Quote(known.key) + " for " + known.what;
        if (auto near = NearestName(known.key, SectionKeyNames()))
          message += "; did you mean " + Quote(*near) + "?";
        Report(last_line, message);
        continue;
      }
      if (const Section* holder = SectionHolding(*marker)) {
        Report(Lines()[*marker].number, Quote(known.key) + " stands inside section " + Quote(holder->key) +
                                            " (line " + std::to_string(Lines()[holder->marker].number) +
                                            "), and the reader takes it as the marker line of " + known.what);
      }
      if (known.key == kMenuKey) {
        CheckMenuScreen(*marker);
      } else if (known.key != content::kContentsKey) {
        CheckPagerStart(known, *marker);
      }
    }
  }

  // The pager draws a section first in the colours the menu leaves behind,
  // black on black, and again after the fade-in; text in front of the first
  // line's first colour code stays unseen until then.
  void CheckPagerStart(const KnownKey& known, std::size_t marker) {
    if (marker + 1 >= Lines().size() || Lines()[marker + 1].text == kEndLine) return;
    const FileLine& first = Lines()[marker + 1];
    const content::ShownLine shown = content::ShowLine(first.text);
    const std::size_t code_at = shown.codes.empty() ? first.text.size() : shown.codes.front().index;
    for (const content::ShownChar& cell : shown.chars) {
      if (cell.index >= code_at) break;
      if (!IsBlank(cell.byte)) {
        Report(first.number,
               "the first line of " + Quote(known.key) +
                   " shows text before any colour code; the pager draws it black on black at first");
        return;
      }
    }
  }

  void CheckMenuScreen(std::size_t marker) {
    std::vector<const FileLine*> screen_lines;
    for (std::size_t i = marker + 1; i < Lines().size() && Lines()[i].text != kEndLine; ++i) {
      screen_lines.push_back(&Lines()[i]);
    }
    if (screen_lines.size() != kMenuScreenLines) {
      Report(Lines()[marker].number, "the menu screen has " + std::to_string(screen_lines.size()) +
                                         " lines; it takes exactly " + std::to_string(kMenuScreenLines) +
                                         ", rows 1 to " + std::to_string(kMenuScreenLines));
    }
    for (std::size_t row = kMenuFirstRow; row <= kMenuLastRow && row <= screen_lines.size(); ++row) {
      const FileLine& line = *screen_lines[row - 1];
      const content::ShownLine shown = content::ShowLine(line.text);
      for (std::size_t k = kMenuFirstColumn - 1; k < shown.chars.size() && k < kMenuLastColumn; ++k) {
        const content::ShownChar& cell = shown.chars[k];
        const bool blank = IsBlank(cell.byte);
        const std::string where = "in column " + std::to_string(k + 1) + " of row " + std::to_string(row);
        if (!blank) {
          Report(line.number, "the menu screen shows " + Glyph(static_cast<char>(cell.byte)) + " " + where +
                                  UnderTheMenu());
          break;
        }
        if (cell.background != 0) {
          Report(line.number, "the menu screen colours the background (colour " +
                                  std::to_string(cell.background) + ") " + where + UnderTheMenu());
          break;
        }
      }
    }
  }

  FileText text_;
  std::optional<ContentsFound> contents_;
  std::vector<KnownKey> known_;
  std::vector<Section> sections_{};
  std::vector<Finding> findings_{};
};

}  // namespace

std::vector<Finding> CheckMagazine(std::string_view bytes) { return Checker(bytes).Run(); }

std::string FormatFinding(std::string_view file_name, const Finding& finding) {
  return std::string(file_name) + ":" + std::to_string(finding.line) + ": " + finding.message;
}

}  // namespace tools
