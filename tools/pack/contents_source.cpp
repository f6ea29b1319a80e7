#include "tools/pack/contents_source.h"

#include <algorithm>
#include <optional>

#include "content/issue_about.h"
#include "content/menu_contents.h"
#include "content/menu_table.h"
#include "content/nearest_name.h"
#include "platform/pc/ascii_case.h"

namespace tools::pack {
namespace {

constexpr std::string_view kQuit = "QUIT";

// The result is a view into the same characters, not a copy; PackContents subtracts data pointers
// to find columns and depends on that.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Centred in the menu's columns, the odd space on the right.
std::string Centred(const std::string& title) {
  // Returning here also keeps the unsigned subtraction below from wrapping round.
  if (title.size() >= content::kTitleLength) return title;
  // With 18 columns a five-letter title gets (18 - 5) / 2 = 6 spaces in front, which leaves 7
  // behind it.
  const std::size_t left = (content::kTitleLength - title.size()) / 2;
  return std::string(left, ' ') + title;
}

// The parts of an entry line between its bars, trimmed.
std::vector<std::string_view> Parts(std::string_view line) {
  std::vector<std::string_view> parts;
  // There is one part more than there are bars, and empty parts are kept: "News |" gives "News"
  // and "", and a line without a bar gives itself.
  for (;;) {
    const std::size_t bar = line.find('|');
    parts.push_back(Trim(line.substr(0, bar)));
    if (bar == std::string_view::npos) return parts;
    line.remove_prefix(bar + 1);
  }
}

// The column, in characters from 1, at which at stands in line.
std::size_t CharacterColumn(std::string_view line, const char* at) {
  std::size_t column = 1;
  for (const char* c = line.data(); c < at; ++c)
    if ((static_cast<unsigned char>(*c) & 0xC0u) != 0x80u) ++column;
  return column;
}

// An entry line with its bars wrong: none (and no QUIT), or too many.
std::optional<std::string> BarProblem(std::string_view line, std::size_t parts) {
  if (parts == 1 && line != kQuit) return "no \"|\": write an entry as Title | =Key=, or QUIT";
  if (parts > 3)
    return "too many \"|\": write Title | =Key=, or Title | =Key= | start; a title cannot hold \"|\"";
  return std::nullopt;
}

// What the menu would show otherwise than typed: a double quote in front
// that is never closed, a colour code (the menu draws its titles in its own
// colours and shows every byte of them). written is the title part as
// typed, title what of it is shown.
std::optional<LineProblem> TitleProblem(std::string_view line, std::string_view written,
                                        std::string_view title) {
  if (title.data() == written.data() && !title.empty() && title.front() == '"')
    return LineProblem{1, "the title's double quote is never closed: write \"" +
                              std::string(title.substr(1)) +
                              "\" in two quotes to keep it as typed, or leave the quote out"};
  if (const std::size_t code = title.find("@X"); code != std::string_view::npos)
    return LineProblem{CharacterColumn(line, title.data() + code),
                       "a menu title shows as typed, colour codes too: take \"" +
                           std::string(title.substr(code, 4)) +
                           "\" out (the menu colours its titles itself)"};
  return std::nullopt;
}

// Why section, written key, cannot be an entry's; nothing when it can.
std::optional<std::string> EntryKeyProblem(std::string_view key, const std::string& section) {
  if (section == content::kAboutKey)
    return std::string(content::kAboutKey) +
           " is what the issue says of itself for a shelf, never shown: no entry opens it";
  if (!content::IsSectionKeyForm(section) || section == content::kContentsKey || section == content::kMenuKey)
    return "\"" + std::string(key) + "\" cannot be an entry's section: write =Name= or QUIT";
  return std::nullopt;
}

// A packed line's place in the source, for the reader's rules' findings.
struct EntryPlace {
  std::size_t line = 0;
  std::size_t key_column = 1;
};

// The reader's own rules over the packed lines (one entry a section, the
// counts, a QUIT, one start), said at the author's lines and in the words of
// Contents.txt. With lines refused, those of the whole list are not told:
// the refused line may have been the one they miss.
void ApplyReaderRules(std::string_view path, const std::vector<PackedContentsLine>& packed,
                      const std::vector<EntryPlace>& places, bool lines_refused,
                      std::vector<PackProblem>& problems) {
  std::vector<std::string> lines;
  for (const PackedContentsLine& line : packed) lines.push_back(line.text);
  for (const content::ContentsProblem& problem : content::ParseContents(lines).problems) {
    if (lines_refused && problem.line == 0) continue;
    std::string message = problem.message;
    if (problem.rule == content::ContentsRule::kQuitEntry)
      message = "the menu has no QUIT entry: add a line QUIT (or Title | QUIT)";
    if (problem.line == 0) {
      problems.push_back({std::string(path), 0, 0, message});
      continue;
    }
    // The parser counts lines from 1 and places has one element for each packed line, in the same
    // order.
    const EntryPlace& place = places[problem.line - 1];
    const std::size_t column = problem.rule == content::ContentsRule::kOneEntry ? place.key_column : 1;
    problems.push_back({std::string(path), place.line, column, message});
  }
}

}  // namespace

std::vector<PackedContentsLine> PackContents(std::string_view path,
                                             const std::vector<ContentsSourceLine>& lines,
                                             const std::vector<std::string>& section_keys,
                                             std::vector<PackProblem>& problems) {
  std::vector<PackedContentsLine> packed;
  std::vector<EntryPlace> places;
  std::vector<std::size_t> refused;  // entries that stand in for refused lines
  for (const ContentsSourceLine& source : lines) {
    const std::string_view line = Trim(source.text);
    if (line.empty() || line.front() == '#') continue;
    // A refused line keeps its place, so that the entries after it keep their numbers.
    auto refuse = [&](std::size_t column, std::string message) {
      problems.push_back({std::string(path), source.number, column, std::move(message)});
      refused.push_back(packed.size());
      packed.push_back({content::ContentsLine("?", ""), source.number});
      places.push_back({source.number, 1});
    };
    const std::vector<std::string_view> parts = Parts(line);
    if (const std::optional<std::string> problem = BarProblem(line, parts.size())) {
      refuse(1, *problem);
      continue;
    }
    std::string_view title = parts[0];
    const std::string_view key = parts.size() == 1 ? kQuit : parts[1];
    const bool start = parts.size() == 3;
    if (start && !platform::pc::SameIgnoringCase(parts[2], content::kStartMark)) {
      refuse(CharacterColumn(source.text, parts[2].data()),
             "\"" + std::string(parts[2]) +
                 "\" after the key: the only word there is start, for the entry the bar starts on");
      continue;
    }
    // Columns in characters are bytes here: a key is plain ASCII.
    const std::size_t key_column =
        parts.size() == 1 ? 1 : static_cast<std::size_t>(key.data() - source.text.data()) + 1;
    const bool as_typed = title.size() >= 2 && title.front() == '"' && title.back() == '"';
    if (as_typed) title = title.substr(1, title.size() - 2);
    if (const std::optional<LineProblem> problem = TitleProblem(source.text, parts[0], title)) {
      refuse(problem->column, problem->message);
      continue;
    }
    const ConvertedLine converted = ConvertLine(title);
    if (!converted.problems.empty()) {
      for (const LineProblem& problem : converted.problems)
        refuse(problem.column + (as_typed ? 1 : 0), problem.message);
      continue;
    }
    if (converted.bytes.size() > content::kTitleLength) {
      refuse(1, "the title \"" + std::string(title) + "\" is " + std::to_string(converted.bytes.size()) +
                    " characters; the menu shows " + std::to_string(content::kTitleLength));
      continue;
    }
    if (Trim(converted.bytes).empty()) {
      refuse(1, "the entry has no title");
      continue;
    }
    std::string section;
    if (key != kQuit) {
      section = !key.empty() && key.front() == '=' ? std::string(key) : "=" + std::string(key) + "=";
      if (const std::optional<std::string> why = EntryKeyProblem(key, section)) {
        refuse(key_column, *why);
        continue;
      }
      if (std::find(section_keys.begin(), section_keys.end(), section) == section_keys.end()) {
        std::string message = "no section " + section + " is packed for this entry";
        if (parts.size() == 2 && platform::pc::SameIgnoringCase(key, content::kStartMark))
          message +=
              "; to start the bar on an entry, write Title | =Key= | start (QUIT | QUIT | start for QUIT)";
        else if (auto near = content::NearestName(section, section_keys))
          message += "; did you mean " + *near + "?";
        refuse(key_column, message);
        continue;
      }
    }
    packed.push_back(
        {content::ContentsLine(as_typed ? converted.bytes : Centred(converted.bytes), section, start),
         source.number});
    places.push_back({source.number, key_column});
  }
  ApplyReaderRules(path, packed, places, !refused.empty(), problems);
  if (!refused.empty()) packed.clear();  // the pack is refused
  return packed;
}

}  // namespace tools::pack
