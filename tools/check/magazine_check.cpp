#include "tools/check/magazine_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "content/coded_line.h"
#include "content/issue_about.h"
#include "content/line_scanner.h"
#include "content/magazine_file.h"
#include "content/menu_contents.h"
#include "content/menu_table.h"
#include "content/nearest_name.h"
#include "platform/pc/cp437.h"
#include "platform/pc/visible_text.h"

namespace tools::check {
namespace {

using content::kCoverKey;
using content::kEndLine;
using content::kMenuKey;
using content::kMenuScreenLines;
using content::NearestName;

// The rolling menu's rows and columns on the menu screen, counted from 1.
constexpr std::size_t kMenuFirstRow = content::kMenuFirstRow;
constexpr std::size_t kMenuLastRow = content::kMenuLastRow;
constexpr std::size_t kMenuFirstColumn = content::kMenuColumn;
constexpr std::size_t kMenuLastColumn = content::kMenuLastColumn;
using content::kScreenColumns;

// Quoted file text is cut to this many characters in a message.
constexpr std::size_t kQuoteLength = 40;

// The findings on a menu screen's lines wait until its length is known, for
// the length is told at its marker line; a screen longer than this is told
// as such, so that the wait holds only so many lines.
constexpr std::size_t kMenuLinesCounted = 4096;
// The keys remembered to find one used twice; a file of more sections is
// told so once, and the rest are not compared.
constexpr std::size_t kKeysRemembered = 4096;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

// File text for a message: CP437 glyphs in UTF-8, what could act on a
// terminal spelled out, a long text shortened.
std::string Quote(std::string_view text) {
  std::string quoted =
      "\"" + platform::pc::VisibleText(text.substr(0, kQuoteLength), platform::pc::QuotedBytes::kCp437);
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
  return "'" + std::string(platform::pc::Cp437Utf8(static_cast<std::uint8_t>(c))) + "'";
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

// A section key that the reader looks for, what it shows, and where the
// reader finds it: the first line equal to it, wherever it stands.
struct KnownKey {
  std::string key{};
  std::string what{};
  std::size_t found_at = 0;  // its line, 0 while none is found
};

// Differs from the key only in case or by spaces around it; folded is the
// line trimmed and in small letters.
bool NearMissOf(std::string_view line, std::string_view folded, std::string_view key) {
  return line != key && folded.size() == key.size() && folded == Lower(key);
}

// The file's contents section as the reader finds it: the first section,
// within the file's first bytes.
struct ContentsFound {
  content::ContentsAtStart at_start{};
  content::ParsedContents parsed{};
};

std::optional<ContentsFound> FindContents(std::string_view start) {
  std::optional<content::ContentsAtStart> at_start = content::FindContentsAtStart(start);
  if (!at_start) return std::nullopt;
  ContentsFound found;
  found.parsed = content::ParseContents(at_start->lines);
  found.at_start = std::move(*at_start);
  return found;
}

// The keys the reader looks for: the cover, the menu screen, and each menu
// entry's, from the contents section when there is one.
std::vector<KnownKey> KnownKeys(const std::optional<ContentsFound>& contents) {
  std::vector<KnownKey> keys = {{std::string(kCoverKey), "the cover"},
                                {std::string(kMenuKey), "the menu screen"}};
  if (contents) {
    keys.push_back({std::string(content::kContentsKey), "the menu's contents"});
    for (std::size_t i = 0; i < contents->parsed.entries.size(); ++i) {
      const content::ContentsEntry& entry = contents->parsed.entries[i];
      // An entry may open the cover: the one marker line serves both.
      if (entry.section_key.empty() || entry.section_key == kCoverKey) continue;
      keys.push_back({entry.section_key, "menu entry " + std::to_string(i + 1) + " " + Quote(entry.title)});
    }
    return keys;
  }
  for (std::size_t i = 0; i < content::MenuTable.size(); ++i) {
    const content::MenuEntry& entry = content::MenuTable[i];
    if (entry.section_key.empty()) continue;
    keys.push_back(
        {std::string(entry.section_key), "menu entry " + std::to_string(i + 1) + " " + Quote(entry.title)});
  }
  return keys;
}

// The lines of a file fed in pieces, cut by the reader's own line scanner,
// each handed on whole as soon as its line end is known.
class LineSplitter {
 public:
  explicit LineSplitter(std::function<void(FileLine&)> take) : take_(std::move(take)) {}

  void Feed(std::string_view bytes) {
    while (!bytes.empty()) {
      if (text_over_) {
        behind_ctrl_z_ += bytes.size();
        return;
      }
      if (!begun_) {
        if (bytes.front() == content::kCtrlZ) {
          text_over_ = true;
          ctrl_z_line_ = lines_ + (last_line_open_ ? 0 : 1);
          behind_ctrl_z_ += bytes.size() - 1;
          return;
        }
        Begin();
      }
      const std::size_t taken = scanner_.Feed(bytes);
      Observe(bytes.substr(0, taken));
      bytes.remove_prefix(taken);
      if (scanner_.Done()) End();
    }
  }

  void Finish() {
    if (!begun_) return;
    scanner_.EndOfFile();
    End();
  }

  std::size_t lines() const { return lines_; }
  bool ctrl_z() const { return text_over_; }
  std::size_t ctrl_z_line() const { return ctrl_z_line_; }
  std::size_t behind_ctrl_z() const { return behind_ctrl_z_; }

 private:
  void Begin() {
    begun_ = true;
    line_ = FileLine{};
    line_.number = lines_ + 1;
    scanner_ = content::LineScanner(&line_.text);
    after_cr_ = false;
    lf_after_cr_ = false;
  }

  // The bytes the scanner took: the line's text, then its CR and an LF.
  void Observe(std::string_view taken) {
    if (!after_cr_) {
      const std::size_t text = content::TextBefore(taken);
      line_.length += text;
      if (std::memchr(taken.data(), content::kLineFeed, text) != nullptr) line_.lone_lf = true;
      if (text == taken.size()) return;
      after_cr_ = true;
      taken.remove_prefix(text + 1);
    }
    if (!taken.empty()) lf_after_cr_ = true;
  }

  void End() {
    begun_ = false;
    line_.lone_cr = after_cr_ && !lf_after_cr_;
    last_line_open_ = !after_cr_;
    ++lines_;
    take_(line_);
  }

  std::function<void(FileLine&)> take_;
  content::LineScanner scanner_{nullptr};
  FileLine line_{};
  bool begun_ = false;
  bool after_cr_ = false;     // the line's CR is taken
  bool lf_after_cr_ = false;  // and an LF behind it
  bool last_line_open_ = false;
  std::size_t lines_ = 0;
  bool text_over_ = false;  // a Ctrl-Z ended the text
  std::size_t ctrl_z_line_ = 0;
  std::size_t behind_ctrl_z_ = 0;
};

}  // namespace

// The checks, line by line: each line is judged as it comes, with what the
// lines before left behind (the section open, the keys found); what needs
// the whole file is told at its end.
struct MagazineChecker::State {
  explicit State(std::function<void(const Finding&)> report_to)
      : report(std::move(report_to)), lines([this](FileLine& line) { Take(line); }) {}

  std::function<void(const Finding&)> report;
  LineSplitter lines;
  // The file's first bytes, held until the contents section can be found in them.
  std::string start{};
  bool started = false;
  std::optional<ContentsFound> contents{};
  std::vector<KnownKey> known{};
  // The contents section's findings, told when the walk reaches their lines.
  std::vector<Finding> waiting{};
  // The section open in the file's layout: a line "=Name=" outside a section
  // opens one, "=End=" closes it.
  std::optional<std::pair<std::string, std::size_t>> open{};  // key, marker line
  std::map<std::string, std::size_t> keys_seen{};             // key -> its first marker line
  std::vector<std::string> key_names{};                       // the same keys, for "did you mean"
  bool keys_full = false;
  bool late_contents_told = false;
  // What the issue says of itself stands in the file's first bytes, where a shelf looks.
  bool about_found = false;
  // The first line of a section the pager shows comes next.
  const KnownKey* pager_start = nullptr;
  // The menu screen as the reader finds it, while its lines are counted.
  bool in_menu = false;
  std::size_t menu_marker = 0;
  std::size_t menu_lines = 0;
  std::vector<Finding> held{};  // the findings on its lines, told behind its length

  void Feed(std::string_view bytes) {
    if (started) {
      lines.Feed(bytes);
      return;
    }
    const std::size_t room = content::kContentsWindow - start.size();
    start.append(bytes.substr(0, room));
    if (start.size() < content::kContentsWindow) return;
    Start();
    lines.Feed(bytes.substr(std::min(room, bytes.size())));
  }

  void Finish() {
    if (!started) Start();
    lines.Finish();
    const std::size_t last_line = std::max<std::size_t>(lines.lines(), 1);
    if (in_menu) EndMenuScreen();
    Flush(SIZE_MAX);
    if (open) {
      Tell({last_line,
            "end of the text: section " + Quote(open->first) + " from line " + std::to_string(open->second) +
                " has no \"=End=\" line; the reader copies it to the end of the text",
            true});
    }
    for (const KnownKey& key : known) {
      if (key.found_at != 0) continue;
      std::string message = "end of the text: no section " + Quote(key.key) + " for " + key.what;
      if (auto near = NearestName(key.key, key_names)) message += "; did you mean " + Quote(*near) + "?";
      Tell({last_line, message, true, key.key});
    }
    if (lines.ctrl_z() && lines.behind_ctrl_z() > 0) {
      Tell({lines.ctrl_z_line(),
            "Ctrl-Z ends the text here; the " + std::to_string(lines.behind_ctrl_z()) +
                " bytes behind it are never read",
            true});
    }
  }

  // The file's start is at hand: the contents section, the keys looked for.
  void Start() {
    started = true;
    contents = FindContents(start);
    known = KnownKeys(contents);
    if (start.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      std::string message =
          "the file starts with a byte order mark (bytes EF BB BF), which the reader reads as text";
      const std::string_view first = content::HasLine(start) ? std::string_view(start).substr(3) : "";
      const std::string_view rest = first.substr(0, content::TextBefore(first));
      if (LooksLikeMarker(rest))
        message += ": " + Quote(rest) + " on line 1 is then no marker line" +
                   (rest == content::kContentsKey ? ", and the menu is the built-in one" : "");
      waiting.push_back({1, message});
    }
    if (const std::optional<content::AboutAtStart> about = content::FindAboutAtStart(start)) {
      about_found = true;
      if (!about->ended)
        waiting.push_back({about->marker_line, "the issue's About has no \"=End=\" within the file's first " +
                                                   std::to_string(content::kAboutWindow / 1024) +
                                                   " KiB, where a shelf looks"});
      for (const content::AboutProblem& problem : content::ParseAbout(about->lines).problems)
        waiting.push_back({about->marker_line + problem.line, "the issue's About: " + problem.message});
    }
    if (contents) {
      const std::size_t marker = contents->at_start.marker_line;
      if (!contents->at_start.ended)
        waiting.push_back({marker, "the menu's contents have no \"=End=\" within the file's first " +
                                       std::to_string(content::kContentsWindow / 1024) +
                                       " KiB, where the reader looks"});
      for (const content::ContentsProblem& problem : contents->parsed.problems)
        waiting.push_back({marker + problem.line, "the menu's contents: " + problem.message});
    }
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    std::string bytes = std::move(start);
    start.clear();
    start.shrink_to_fit();
    lines.Feed(bytes);
  }

  // Out in line order: the contents' findings up to this line first.
  void Tell(const Finding& finding) {
    Flush(finding.line);
    report(finding);
  }

  void Flush(std::size_t up_to) {
    std::size_t told = 0;
    while (told < waiting.size() && waiting[told].line <= up_to) report(waiting[told++]);
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<long>(told));
  }

  void Report(std::size_t line, std::string message) {
    Finding finding{line, std::move(message)};
    if (in_menu)
      held.push_back(std::move(finding));
    else
      Tell(finding);
  }

  KnownKey* Known(std::string_view key) {
    for (KnownKey& k : known) {
      if (k.key == key) return &k;
    }
    return nullptr;
  }

  void Take(FileLine& line) {
    CheckLineEnd(line);
    const std::optional<std::pair<std::string, std::size_t>> holder = open;
    WalkSections(line);
    if (!contents && !late_contents_told && line.text == content::kContentsKey) {
      late_contents_told = true;
      Report(line.number,
             "\"=Contents=\" is not the first section, and the reader looks for the menu's contents only "
             "there; the menu is the built-in one");
    }
    if (pager_start != nullptr) {
      if (line.text != kEndLine) CheckPagerStart(*pager_start, line);
      pager_start = nullptr;
    }
    if (in_menu) MenuScreenLine(line);
    KnownKey* key = Known(line.text);
    if (key != nullptr && key->found_at == 0) {
      key->found_at = line.number;
      // A marker of the layout opens a section; a line in one stands inside it.
      if (holder && holder->second != line.number)
        Report(line.number, Quote(key->key) + " stands inside section " + Quote(holder->first) + " (line " +
                                std::to_string(holder->second) +
                                "), and the reader takes it as the marker line of " + key->what);
      if (key->key == kMenuKey) {
        in_menu = true;
        menu_marker = line.number;
        menu_lines = 0;
      } else if (key->key != content::kContentsKey) {
        pager_start = key;
      }
    }
  }

  void CheckLineEnd(const FileLine& line) {
    if (line.length > content::kMaxLineLength) {
      Report(line.number, "line is " + std::to_string(line.length) +
                              " characters long; the reader keeps only the first " +
                              std::to_string(content::kMaxLineLength));
    }
    if (line.lone_lf)
      Report(line.number, "lone LF (no CR in front of it): the reader takes it as text, not as a line end");
    if (line.lone_cr) Report(line.number, "lone CR (no LF behind it) ends this line");
  }

  void WalkSections(const FileLine& line) {
    if (open) {
      if (line.text == kEndLine) {
        open.reset();
        return;
      }
      if (NearMiss(line.text, kEndLine))
        Report(line.number,
               Quote(line.text) + " is not exactly \"=End=\", so section " + Quote(open->first) + " goes on");
      CheckContentLine(line);
      return;
    }
    if (LooksLikeMarker(line.text)) {
      OpenSection(line);
      return;
    }
    const std::string folded = Lower(TrimSpaces(line.text));
    for (const KnownKey& k : known) {
      if (NearMissOf(line.text, folded, k.key))
        Report(line.number,
               Quote(line.text) + " is no marker line: the reader looks for " + Quote(k.key) + " exactly");
    }
  }

  void OpenSection(const FileLine& line) {
    const std::string& key = line.text;
    open = {key, line.number};
    const auto first = keys_seen.find(key);
    if (first != keys_seen.end()) {
      Report(line.number, "section " + Quote(key) + " again (first at line " + std::to_string(first->second) +
                              "): the reader only ever uses the first");
      return;
    }
    if (keys_seen.size() < kKeysRemembered) {
      keys_seen.emplace(key, line.number);
      key_names.push_back(key);
    } else if (!keys_full) {
      keys_full = true;
      Report(line.number, "more than " + std::to_string(kKeysRemembered) +
                              " sections: from here on a key used twice is not told");
    }
    if (Known(key) != nullptr || key == content::kContentsKey) return;
    if (key == content::kAboutKey) {
      // Never shown on purpose; a shelf looks for it only in the file's first bytes.
      if (!about_found)
        Report(line.number,
               "the issue's About stands behind the file's first " +
                   std::to_string(content::kAboutWindow / 1024) +
                   " KiB, where a shelf looks for it; the shelf lists the issue by its file name");
      return;
    }
    std::vector<std::string> names;
    for (const KnownKey& k : known) names.push_back(k.key);
    std::string why = "neither the cover, the menu screen nor a menu entry";
    if (auto near = NearestName(key, names)) {
      // The built-in keys are fixed; a contents section's may be the misspelt one.
      why = contents ? Quote(*near) + " is looked for (" + Known(*near)->what +
                           "): one of the two is probably misspelt"
                     : "probably a misspelling of " + Quote(*near) + ", which the reader looks for";
    }
    for (const KnownKey& k : known) {
      if (NearMiss(key, k.key)) why = "the reader looks for " + Quote(k.key) + " exactly";
    }
    if (NearMiss(key, content::kContentsKey))
      why =
          "the reader looks for \"=Contents=\" exactly, as the first section (a source named Contents.txt "
          "makes it)";
    Report(line.number, "section " + Quote(key) + " is never shown: " + why);
  }

  void CheckContentLine(const FileLine& line) {
    const content::ShownLine shown = content::ShowLine(line.text);
    if (shown.chars.size() >= kScreenColumns) {
      Report(line.number, "line shows " + std::to_string(shown.chars.size()) +
                              " characters and wraps past column " + std::to_string(kScreenColumns) + " (" +
                              std::to_string(content::kWidestLine) + " fit with the line end)");
    }
    for (const content::CodedPiece& code : shown.codes) {
      const std::string at = " at character " + std::to_string(code.index + 1);
      const std::string text = Quote(std::string_view(line.text).substr(code.index, code.length));
      if (code.length < 4) {
        Report(line.number, "colour code " + text + at + " is cut off by the end of the line");
      } else if (!content::IsCodeChar(code.background_char)) {
        Report(line.number, "colour code " + text + at + ": background character " +
                                Glyph(code.background_char) +
                                " selects nothing (0-7, or 8-F to keep the background in effect)");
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

  // The pager draws a section first in the colours the menu leaves behind,
  // black on black, and again after the fade-in; text in front of the first
  // line's first colour code stays unseen until then.
  void CheckPagerStart(const KnownKey& key, const FileLine& first) {
    const content::ShownLine shown = content::ShowLine(first.text);
    const std::size_t code_at = shown.codes.empty() ? first.text.size() : shown.codes.front().index;
    for (const content::ShownChar& cell : shown.chars) {
      if (cell.index >= code_at) break;
      if (!IsBlank(cell.byte)) {
        Report(first.number,
               "the first line of " + Quote(key.key) +
                   " shows text before any colour code; the pager draws it black on black at first");
        return;
      }
    }
  }

  // A line of the menu screen the reader draws: the lines after the first
  // "=Menu=" up to the next "=End=".
  void MenuScreenLine(const FileLine& line) {
    if (line.text == kEndLine) {
      EndMenuScreen();
      return;
    }
    const std::size_t row = ++menu_lines;
    if (row == 1) CheckParkingCell(line);
    if (row >= kMenuFirstRow && row <= kMenuLastRow) CheckMenuRow(line, row);
    if (menu_lines == kMenuLinesCounted) EndMenuScreen();
  }

  // The reader parks its cursor at column 1 of row 1 under a black block,
  // so that cell shows black whatever the screen puts there.
  void CheckParkingCell(const FileLine& line) {
    const content::ShownLine shown = content::ShowLine(line.text);
    if (shown.chars.empty()) return;
    const content::ShownChar& cell = shown.chars.front();
    if (IsBlank(cell.byte) && cell.background == 0) return;
    const std::string what = IsBlank(cell.byte)
                                 ? "colours the background (colour " + std::to_string(cell.background) + ")"
                                 : "shows " + Glyph(static_cast<char>(cell.byte));
    Report(line.number, "the menu screen " + what +
                            " in column 1 of row 1, where the reader parks its cursor under a black block: "
                            "it always shows black; make it a blank");
  }

  void CheckMenuRow(const FileLine& line, std::size_t row) {
    const content::ShownLine shown = content::ShowLine(line.text);
    for (std::size_t k = kMenuFirstColumn - 1; k < shown.chars.size() && k < kMenuLastColumn; ++k) {
      const content::ShownChar& cell = shown.chars[k];
      const std::string where = "in column " + std::to_string(k + 1) + " of row " + std::to_string(row);
      if (!IsBlank(cell.byte)) {
        Report(line.number,
               "the menu screen shows " + Glyph(static_cast<char>(cell.byte)) + " " + where + UnderTheMenu());
        return;
      }
      if (cell.background != 0) {
        Report(line.number, "the menu screen colours the background (colour " +
                                std::to_string(cell.background) + ") " + where + UnderTheMenu());
        return;
      }
    }
  }

  // The menu screen's length is known: told at its marker, then what waited behind it.
  void EndMenuScreen() {
    in_menu = false;
    if (menu_lines != kMenuScreenLines) {
      const std::string count = menu_lines == kMenuLinesCounted
                                    ? "more than " + std::to_string(menu_lines - 1)
                                    : std::to_string(menu_lines);
      Tell({menu_marker, "the menu screen has " + count + " lines; it takes exactly " +
                             std::to_string(kMenuScreenLines) + ", rows 1 to " +
                             std::to_string(kMenuScreenLines)});
    }
    for (const Finding& finding : held) Tell(finding);
    held.clear();
  }
};

MagazineChecker::MagazineChecker(std::function<void(const Finding&)> report)
    : state_(std::make_unique<State>(std::move(report))) {}

MagazineChecker::~MagazineChecker() = default;

void MagazineChecker::Feed(std::string_view bytes) { state_->Feed(bytes); }

void MagazineChecker::Finish() { state_->Finish(); }

std::vector<Finding> CheckMagazine(std::string_view bytes) {
  std::vector<Finding> findings;
  MagazineChecker checker([&findings](const Finding& finding) { findings.push_back(finding); });
  checker.Feed(bytes);
  checker.Finish();
  return findings;
}

std::string FormatFinding(std::string_view file_name, const Finding& finding) {
  return std::string(file_name) + ":" + std::to_string(finding.line) + ": " + finding.message;
}

}  // namespace tools::check
