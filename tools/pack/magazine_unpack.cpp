#include "tools/pack/magazine_unpack.h"

#include <cstdint>
#include <optional>
#include <set>

#include "content/coded_line.h"
#include "content/line_scanner.h"
#include "content/magazine_file.h"
#include "content/menu_contents.h"
#include "content/menu_table.h"
#include "platform/pc/cp437.h"
#include "platform/pc/visible_text.h"

namespace tools::pack {
namespace {

// What the packer adds behind a line of every section but the menu screen:
// spaces to 79 columns, with the colours set back to black first where the
// line ends on a background.
const std::string kResetToBlack = content::ColourCodeFor(content::kLineBackground, content::kLineForeground);

// Spaces go first, since the packer puts them behind the reset code. Trailing spaces the author
// typed on black go too, as they look the same as padding.
std::string WithoutPadding(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (line.size() >= kResetToBlack.size() &&
      line.compare(line.size() - kResetToBlack.size(), kResetToBlack.size(), kResetToBlack) == 0) {
    const std::string before = line.substr(0, line.size() - kResetToBlack.size());
    // The reset goes only when the text before it ends on a background other than 0; behind black
    // text it is no padding and stays. Blanks in front of the reset are kept, because there they
    // show as colour.
    if (content::ShowLine(before).final_background != 0) return before;
  }
  return line;
}

// A line of CP437 bytes as source text; a byte the packer would refuse
// (one the reader acts on instead of showing) is noted.
std::string SourceText(std::string_view bytes, const std::string& where, std::vector<std::string>& notes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == 0x07 || byte == 0x08 || byte == 0x0A)
      notes.push_back(where + ": byte " + platform::pc::VisibleText(std::string_view(&c, 1)) +
                      " is written as its glyph, which the packer refuses: the reader does not show it");
    text += platform::pc::Cp437Utf8(byte);
  }
  return text;
}

// A section key that may be a file's name in its own folder: letters,
// digits and "-_.+,@%" alone, not first a dot. Any other character could
// act where the name is used (a shell's ; $ ` * ~, a folder's /, a
// control), and none of them is in a key an author writes.
constexpr std::string_view kSafeNameMarks = "-_.+,@%";

bool SafeFileName(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.size() > 200) return false;
  for (const char c : name) {
    const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric && kSafeNameMarks.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// The contents section in the words of Contents.txt.
std::string ContentsSource(const std::vector<std::string>& lines, const std::string& where,
                           std::vector<std::string>& notes) {
  std::string text =
      "# The menu, top to bottom: Title | =Key=, QUIT to leave, \"| start\" for the entry the bar starts "
      "on.\n";
  const content::ParsedContents parsed = content::ParseContents(lines);
  for (const content::ContentsProblem& problem : parsed.problems)
    notes.push_back(where + ": " + problem.message);
  for (std::size_t i = 0; i < parsed.entries.size(); ++i) {
    const content::ContentsEntry& entry = parsed.entries[i];
    std::string title = entry.title;
    while (!title.empty() && title.back() == ' ') title.pop_back();
    std::string shown = title;
    while (!shown.empty() && shown.front() == ' ') shown.erase(0, 1);
    // Centred titles go back as typed; others keep their place in quotes.
    const std::size_t left = (content::kTitleLength - shown.size()) / 2;
    // Example with 18 columns: "Cover" is 5 long, so left is 13 / 2 = 6, and only a title with
    // exactly 6 spaces in front is written bare. A title that itself begins with a double quote is
    // quoted, or its own quote could be taken for the opening one.
    const bool centred = title == std::string(left, ' ') + shown && !shown.empty() && shown.front() != '"';
    std::string line =
        centred ? SourceText(shown, where, notes) : "\"" + SourceText(title, where, notes) + "\"";
    line += " | " + (entry.section_key.empty() ? std::string("QUIT") : entry.section_key);
    // start_entry counts from 1. The first entry needs no mark, being the default, and with
    // problems in the section no start is claimed.
    if (parsed.problems.empty() && i + 1 == parsed.start_entry && parsed.start_entry != 1) line += " | start";
    text += line + "\n";
  }
  return text;
}

}  // namespace

UnpackResult UnpackMagazine(std::string_view bytes) {
  UnpackResult result;
  struct Open {
    std::string key;
    std::size_t marker = 0;
    std::vector<std::string> lines;
  };
  std::optional<Open> open;
  std::set<std::string> keys;
  std::size_t outside = 0;
  std::size_t number = 0;
  const auto close = [&](bool ended) {
    const std::string name = open->key.substr(1, open->key.size() - 2);
    const std::string where = "line " + std::to_string(open->marker) + ", " +
                              platform::pc::VisibleText(open->key, platform::pc::QuotedBytes::kCp437);
    if (!ended)
      result.notes.push_back(where + ": the section has no \"=End=\"; it runs to the end of the text");
    if (!keys.insert(open->key).second) {
      result.notes.push_back(where +
                             ": a second section of this key, which the reader never shows; left out");
    } else if (!SafeFileName(name) || open->key == content::kEndLine) {
      result.notes.push_back(where + ": the key is no safe file name (only letters, digits and \"" +
                             std::string(kSafeNameMarks) +
                             "\", not first a dot: any other character could act in a shell); left out");
    } else if (open->key == content::kContentsKey) {
      result.files.push_back({"Contents.txt", ContentsSource(open->lines, where, result.notes)});
    } else {
      UnpackedFile file{SourceText(name, where, result.notes) + ".txt", {}};
      for (std::size_t i = 0; i < open->lines.size(); ++i) {
        const std::string line =
            open->key == content::kMenuKey ? open->lines[i] : WithoutPadding(open->lines[i]);
        file.text += SourceText(line, where + " line " + std::to_string(i + 1), result.notes) + "\n";
      }
      result.files.push_back(std::move(file));
    }
    open.reset();
  };
  while (content::HasLine(bytes)) {
    const content::TextLine line = content::FirstLine(bytes);
    bytes.remove_prefix(line.length + line.line_end);
    ++number;
    if (open) {
      if (line.kept == content::kEndLine)
        close(true);
      else
        open->lines.push_back(line.kept);
    } else if (content::IsSectionKeyForm(line.kept)) {
      open = Open{line.kept, number, {}};
    } else {
      ++outside;
    }
  }
  if (open) close(false);
  if (outside > 0)
    result.notes.push_back(
        std::to_string(outside) +
        " lines outside the sections (notes and credits the reader never shows) are left out");
  if (bytes.size() > 1)
    result.notes.push_back(std::to_string(bytes.size() - 1) +
                           " bytes behind the Ctrl-Z that ends the text are left out");
  return result;
}

}  // namespace tools::pack
