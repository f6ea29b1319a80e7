#include "tools/pack/magazine_pack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <list>
#include <optional>
#include <set>

#include "content/coded_line.h"
#include "content/issue_about.h"
#include "content/line_scanner.h"
#include "content/magazine_file.h"
#include "content/menu_contents.h"
#include "content/menu_table.h"
#include "platform/pc/ascii_case.h"
#include "platform/pc/cp437.h"
#include "platform/pc/utf8.h"
#include "platform/pc/visible_text.h"
#include "tools/check/magazine_check.h"
#include "tools/pack/about_source.h"
#include "tools/pack/ansi_art.h"
#include "tools/pack/contents_source.h"

namespace tools::pack {
namespace {

using content::kEndLine;
// The menu screen is drawn once on a cleared screen, so its lines stay as written.
using content::kMenuKey;
// Padding draws in the background in effect; this sets it back to black.
const std::string kResetToBlack = content::ColourCodeFor(content::kLineBackground, content::kLineForeground);

// Bytes that have a glyph in the table but never show it in the reader.
struct UnshownByte {
  std::uint8_t byte;
  std::string_view why;
};
constexpr std::array<UnshownByte, 5> kUnshownBytes = {{
    {0x07, "which the reader's console sounds as a beep"},
    {0x08, "which the reader's console takes as a step back"},
    {0x0A, "which the reader's console takes as a step down"},
    {content::kCarriageReturn, "which the reader takes as a line end"},
    {content::kCtrlZ, "which the reader takes as the end of the text"},
}};

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string CodePointName(char32_t c) { return "U+" + Hex(static_cast<unsigned>(c), 4); }

std::optional<std::string_view> WhyUnshown(std::uint8_t byte) {
  for (const UnshownByte& unshown : kUnshownBytes) {
    if (unshown.byte == byte) return unshown.why;
  }
  return std::nullopt;
}

// What to write for a common character the reader cannot show.
struct Replacement {
  char32_t code_point;
  std::string_view write;
};
constexpr std::array<Replacement, 22> kReplacements = {{
    {0x2010, "-"},   {0x2011, "-"},    {0x2012, "-"},      {0x2013, "-"},  {0x2014, "-"},  {0x2015, "-"},
    {0x2212, "-"},   {0x2018, "'"},    {0x2019, "'"},      {0x201A, "'"},  {0x201C, "\""}, {0x201D, "\""},
    {0x201E, "\""},  {0x2026, "..."},  {0x2002, " "},      {0x2003, " "},  {0x2009, " "},  {0x202F, " "},
    {0x20AC, "EUR"}, {0x2122, "(TM)"}, {0x2022, "\u2219"}, {0x2192, "->"},
}};

std::string Suggestion(char32_t c) {
  for (const Replacement& replacement : kReplacements) {
    if (replacement.code_point != c) continue;
    // A double quote is written in single quotes, so that the hint reads as it is meant.
    const char quote = replacement.write == "\"" ? '\'' : '"';
    return "; write " + std::string(1, quote) + std::string(replacement.write) + std::string(1, quote) +
           " instead";
  }
  return {};
}

// The source text of one character of a converted line, for messages.
std::string GlyphText(char c) { return std::string(platform::pc::Cp437Utf8(static_cast<std::uint8_t>(c))); }

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// For a small a to f: the capital that selects.
std::string CapitalHint(char c) {
  return c >= 'a' && c <= 'f' ? std::string(": '") + Capital(c) + "'" : std::string();
}

// What a background character may be: a colour, or 8 to F for the one in effect.
constexpr std::string_view kBackgroundRange = "0-7, or 8-F to keep the background in effect";

// Every fault of a line's colour codes.
std::vector<LineProblem> CodeProblems(const content::ShownLine& shown, std::string_view bytes) {
  std::vector<LineProblem> problems;
  for (const content::CodedPiece& code : shown.codes) {
    const std::string text =
        platform::pc::VisibleText(bytes.substr(code.index, code.length), platform::pc::QuotedBytes::kCp437);
    const std::string written =
        "colour code \"@X" + GlyphText(code.background_char) + GlyphText(code.foreground_char);
    if (code.length < 4) {
      problems.push_back({code.index + 1, "colour code \"" + text + "\" is cut off by the line's end"});
    } else if (!content::IsCodeChar(code.background_char) && !content::IsCodeChar(code.foreground_char)) {
      problems.push_back(
          {code.index + 3, written + "\": background character '" + GlyphText(code.background_char) +
                               "' and foreground character '" + GlyphText(code.foreground_char) +
                               "' select nothing (a background is " + std::string(kBackgroundRange) +
                               "; a foreground 0-9 or A-F" + CapitalHint(code.foreground_char) + ")"});
    } else if (!content::IsCodeChar(code.background_char)) {
      problems.push_back({code.index + 3, written + "\": background character '" +
                                              GlyphText(code.background_char) + "' selects nothing (use " +
                                              std::string(kBackgroundRange) + ")"});
    } else if (!content::IsCodeChar(code.foreground_char)) {
      problems.push_back({code.index + 4,
                          written + "\": foreground character '" + GlyphText(code.foreground_char) +
                              "' selects nothing (use 0-9 or A-F" + CapitalHint(code.foreground_char) + ")"});
    }
  }
  return problems;
}

// What packs but shows otherwise than it seems to mean: "@x" written for a
// code, text in its own background colour. A background character 8 to F
// keeps the background in effect, as the manual documents: no warning.
std::vector<LineProblem> CodeWarnings(const content::ShownLine& shown, std::string_view bytes,
                                      bool from_art) {
  std::vector<LineProblem> warnings;
  // An imported picture's "@X" is made a small x on purpose, and said so.
  const auto hex_digit = [](char c) { return content::IsCodeChar(Capital(c)); };
  for (std::size_t at = from_art ? std::string_view::npos : bytes.find("@x"); at != std::string_view::npos;
       at = bytes.find("@x", at + 1)) {
    if (at + 3 < bytes.size() && hex_digit(bytes[at + 2]) && hex_digit(bytes[at + 3]))
      warnings.push_back({at + 1, "\"" + std::string(bytes.substr(at, 4)) +
                                      "\" shows as text: only a capital X makes a colour code (\"@X" +
                                      std::string(1, Capital(bytes[at + 2])) +
                                      std::string(1, Capital(bytes[at + 3])) + "\")"});
  }
  for (const content::ShownChar& cell : shown.chars) {
    // Letters in their own background vanish; a block or shade so is a fill of that colour, as art uses it.
    if (!from_art && cell.background == cell.foreground && cell.byte > ' ' && cell.byte < 0x7F) {
      warnings.push_back(
          {cell.index + 1, "text from here is invisible: its foreground is its background, colour " +
                               std::to_string(cell.foreground)});
      break;
    }
  }
  return warnings;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The source's lines: LF or CR LF ends a line, a last line needs no line
// end, a byte order mark in front is dropped. A CR elsewhere stays in its
// line, where the conversion refuses it.
std::vector<std::string_view> SplitLines(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "=End=" in any case and with spaces around: either it closes the section
// early or it looks as if it did.
bool LooksLikeEndLine(std::string_view line) {
  return platform::pc::SameIgnoringCase(TrimSpaces(line), kEndLine);
}

bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c <= ' ' || c > '~' || c == '=') return false;
  }
  return true;
}

// The name ends so, in any case, with more in front of it.
bool EndsIn(std::string_view path, std::string_view extension) {
  return platform::pc::EndsInIgnoringCase(path, extension);
}

// A picture saved by an art editor: CP437 bytes, or UTF-8, as its name says
// or else as it plainly reads.
constexpr std::string_view kArtExtension = ".ans";
constexpr std::string_view kUtf8ArtExtension = ".utf8.ans";
constexpr std::string_view kCp437ArtExtension = ".cp437.ans";
bool IsAnsiArt(std::string_view path) { return EndsIn(path, kArtExtension); }
bool IsUtf8Art(std::string_view path) { return EndsIn(path, kUtf8ArtExtension); }
bool IsCp437Art(std::string_view path) { return EndsIn(path, kCp437ArtExtension); }
ArtSpelling SpellingOf(std::string_view path) {
  if (IsUtf8Art(path)) return ArtSpelling::kUtf8;
  if (IsCp437Art(path)) return ArtSpelling::kCp437;
  return ArtSpelling::kGuess;
}

// One line to pack, and where the author wrote it.
struct SourceLine {
  std::string_view path;
  std::size_t number = 0;  // from 1
  std::string_view text;
};

// A line that means to include a file: @include "NAME" exactly so, or a
// line that starts like one and is not (the name in single quotes, say),
// which would otherwise be packed as text.
struct IncludeLine {
  bool well_formed = false;
  std::string_view name{};  // what stands between the quotes, when well formed
  std::size_t indent = 0;   // spaces and tabs in front of "@include": no include either
};

std::optional<IncludeLine> IncludeLineOf(std::string_view line) {
  constexpr std::string_view kInclude = "@include";
  std::size_t indent = 0;
  while (indent < line.size() && (line[indent] == ' ' || line[indent] == '\t')) ++indent;
  line.remove_prefix(indent);
  if (line.size() < kInclude.size()) return std::nullopt;
  for (std::size_t i = 0; i < kInclude.size(); ++i) {
    const char c = line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] - 'A' + 'a') : line[i];
    if (c != kInclude[i]) return std::nullopt;
  }
  const std::string_view rest = line.substr(kInclude.size());
  // "@included" and the like are words, not includes.
  if (!rest.empty() && rest.front() != ' ' && rest.front() != '"' && rest.front() != '\'' &&
      rest.front() != '\t')
    return std::nullopt;
  IncludeLine include;
  include.indent = indent;
  if (indent == 0 && line.substr(0, kInclude.size()) == kInclude && rest.size() >= 3 &&
      rest.substr(0, 2) == " \"" && rest.back() == '"' &&
      rest.substr(2, rest.size() - 3).find('"') == std::string_view::npos) {
    include.well_formed = true;
    include.name = rest.substr(2, rest.size() - 3);
  }
  return include;
}

// Why an include's name cannot be: it must name a file beside the source.
std::optional<std::string> NameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.find('/') != std::string_view::npos || name == "." || name == "..")
    return "an included file is named without a folder: it stands beside the file that includes it";
  if (name.find('\0') != std::string_view::npos) return "the name holds a NUL byte";
  return std::nullopt;
}

// NAME beside the file that includes it.
std::string BesideSource(std::string_view source_path, std::string_view name) {
  const std::size_t slash = source_path.find_last_of('/');
  if (slash == std::string_view::npos) return std::string(name);
  return std::string(source_path.substr(0, slash + 1)) + std::string(name);
}

// What makes a whole text file unreadable as a source, told once at its
// first place rather than at every line or byte: bytes that are no UTF-8
// (an editor's Latin-1 or Windows code page), or lines ended by a CR alone.
std::optional<PackProblem> WholeFileProblem(std::string_view path, std::string_view text) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::string_view rest = text; !rest.empty(); ++column) {
    const platform::pc::utf8::Decoded decoded = platform::pc::utf8::DecodeFront(rest);
    if (decoded.length == 0) {
      const auto byte = static_cast<std::uint8_t>(rest.front());
      std::string as_latin1;
      if (byte >= 0xA0) as_latin1 = ", '" + platform::pc::utf8::Encode(byte) + "' in Latin-1";
      return PackProblem{
          std::string(path), line, column,
          "the file is not UTF-8 (byte 0x" + Hex(byte, 2) + as_latin1 +
              "): save it as UTF-8 in your editor, or convert it with iconv -f LATIN1 -t UTF-8"};
    }
    if (decoded.code_point == '\n') {
      ++line;
      column = 0;
    }
    rest.remove_prefix(decoded.length);
  }
  if (text.find('\r') != std::string_view::npos && text.find('\n') == std::string_view::npos)
    return PackProblem{std::string(path), 0, 0,
                       "the file's lines end in a CR alone, as old Mac editors save them: save it with LF "
                       "line ends (tr '\\r' '\\n' converts it)"};
  return std::nullopt;
}

// The text of a source as lines to pack: ANSI art imported first, an
// included file's lines in place of its include line (one level deep).
// Credits of imported pictures are collected for the front of the section.
std::vector<SourceLine> ExpandSource(const SectionSource& source, const SourceReader& read,
                                     std::list<std::string>& texts, std::vector<std::string>& credits,
                                     PackResult& result, bool included = false) {
  // An included file's source lives only as long as this call: keep its words.
  const std::string_view path = included ? std::string_view(texts.emplace_back(source.path)) : source.path;
  std::string_view text = included ? std::string_view(texts.emplace_back(source.text)) : source.text;
  if (IsAnsiArt(source.path)) {
    ImportedArt art = ImportAnsiArt(text, SpellingOf(source.path));
    for (ArtFinding& finding : art.findings)
      (finding.refuses ? result.problems : result.warnings)
          .push_back({std::string(path), finding.line, finding.column, std::move(finding.message)});
    for (std::string& credit : SauceCommentLines(art.sauce)) credits.push_back(std::move(credit));
    text = texts.emplace_back(std::move(art.text));
  } else if (std::optional<PackProblem> problem = WholeFileProblem(path, text)) {
    result.problems.push_back(std::move(*problem));
    return {};
  }
  std::vector<SourceLine> lines;
  std::size_t number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++number;
    const std::optional<IncludeLine> include = IsAnsiArt(source.path) ? std::nullopt : IncludeLineOf(line);
    if (!include) {
      lines.push_back({path, number, line});
      continue;
    }
    auto refuse = [&](std::string message) {
      result.problems.push_back({std::string(path), number, 1, std::move(message)});
    };
    if (include->indent > 0 && IncludeLineOf(line.substr(include->indent))->well_formed) {
      refuse("an include starts its line: take away the " + std::to_string(include->indent) +
             (include->indent == 1 ? " space" : " spaces") + " in front of @include");
      continue;
    }
    if (!include->well_formed) {
      refuse("\"" + std::string(line) +
             "\" is no include: write @include \"NAME\" exactly so, the name in double quotes (to show "
             "such a line as text, begin it with a colour code)");
      continue;
    }
    const std::string_view name = include->name;
    if (included) {
      refuse("an included file cannot include another; include \"" + std::string(name) +
             "\" from the section");
      continue;
    }
    if (const std::optional<std::string> why = NameProblem(name)) {
      refuse("cannot include \"" + std::string(name) + "\": " + *why);
      continue;
    }
    SectionSource piece{BesideSource(path, name), {}};
    std::string error;
    if (!read || !read(piece.path, piece.text, error)) {
      refuse("cannot include \"" + piece.path + "\": " + (read ? error : "no files to read here"));
      continue;
    }
    for (const SourceLine& included_line : ExpandSource(piece, read, texts, credits, result, true))
      lines.push_back(included_line);
  }
  return lines;
}

}  // namespace

std::string FormatProblem(const PackProblem& problem) {
  // A finding about the whole issue stands at no file.
  if (problem.path.empty()) return "trimel-pack: " + platform::pc::VisibleText(problem.message);
  std::string text = problem.path;
  if (problem.line != 0) text += ":" + std::to_string(problem.line);
  if (problem.line != 0 && problem.column != 0) text += ":" + std::to_string(problem.column);
  return platform::pc::VisibleText(text + ": " + problem.message);
}

std::string SectionKeyFor(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // "Boat.utf8.ans" and "Boat.cp437.ans" hold the section "=Boat=", as "Boat.ans" does.
  if (IsUtf8Art(name)) name.remove_suffix(kUtf8ArtExtension.size() - kArtExtension.size());
  if (IsCp437Art(name)) name.remove_suffix(kCp437ArtExtension.size() - kArtExtension.size());
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot != 0) name = name.substr(0, dot);
  return "=" + std::string(name) + "=";
}

ConvertedLine ConvertLine(std::string_view utf8) {
  ConvertedLine converted;
  std::size_t column = 1;
  auto refuse = [&](std::string message) {
    converted.problems.push_back({column, std::move(message)});
    converted.bytes += '?';
  };
  while (!utf8.empty()) {
    const platform::pc::utf8::Decoded decoded = platform::pc::utf8::DecodeFront(utf8);
    if (decoded.length == 0) {
      refuse("invalid UTF-8 byte 0x" + Hex(static_cast<std::uint8_t>(utf8.front()), 2));
      // The bytes that would have continued it go with it: one character, one problem.
      utf8.remove_prefix(1);
      while (!utf8.empty() && (static_cast<std::uint8_t>(utf8.front()) & 0xC0u) == 0x80u)
        utf8.remove_prefix(1);
      ++column;
      continue;
    }
    const std::string character(utf8.substr(0, decoded.length));
    const char32_t c = decoded.code_point;
    utf8.remove_prefix(decoded.length);
    const std::optional<std::uint8_t> byte = platform::pc::Cp437FromCodePoint(c);
    if (c < 0x20 || c == 0x7F) {
      refuse("control character " + CodePointName(c) + " is not text; write spaces or its glyph");
    } else if (!byte) {
      refuse("character " + CodePointName(c) + " '" + character + "' has no CP437 glyph" + Suggestion(c));
    } else if (auto why = WhyUnshown(*byte)) {
      refuse("character " + CodePointName(c) + " '" + character + "' is byte 0x" + Hex(*byte, 2) + ", " +
             std::string(*why) + ", not as a glyph" + Suggestion(c));
    } else {
      converted.bytes += static_cast<char>(*byte);
    }
    ++column;
  }
  return converted;
}

namespace {

// Spaces up to the widest line, so that scrolling leaves no tail of a longer
// line standing.
void PadLine(std::string& line, const content::ShownLine& shown) {
  std::size_t visible = shown.chars.size();
  // Padding draws in the background in effect; keep it black.
  if (shown.final_background != 0) {
    // A last lone "@" shows with whatever follows it: one space of the
    // padding, so that the reset's own "@" stays a code.
    if (content::ShowLine(line + kResetToBlack).chars.size() != visible) {
      line += ' ';
      ++visible;
    }
    line += kResetToBlack;
  }
  line.append(content::kWidestLine - visible, ' ');
}

// The sources in the order they are packed: the reader looks for the menu's
// contents as the first section, so it goes first; a shelf looks for what
// the issue says of itself in the file's first bytes, so that comes next;
// the others as given.
std::vector<const SectionSource*> PackingOrder(const std::vector<SectionSource>& sources) {
  std::vector<const SectionSource*> order;
  for (const std::string_view first : {content::kContentsKey, content::kAboutKey})
    for (const SectionSource& source : sources)
      if (SectionKeyFor(source.path) == first) order.push_back(&source);
  for (const SectionSource& source : sources) {
    const std::string key = SectionKeyFor(source.path);
    if (key != content::kContentsKey && key != content::kAboutKey) order.push_back(&source);
  }
  return order;
}

// One content line of section key as the magazine file holds it, or nothing
// when it is refused (every problem of it in result) or dropped.
std::optional<std::string> PackLine(const SourceLine& origin, bool first, const std::string& key,
                                    PackResult& result) {
  ConvertedLine converted = ConvertLine(origin.text);
  std::vector<LineProblem> problems = std::move(converted.problems);
  std::string line = std::move(converted.bytes);
  if (first && line == key) {
    result.warnings.push_back(
        {std::string(origin.path), origin.number, 1,
         "the marker line \"" + key + "\" is the packer's to write; this one is dropped"});
    return std::nullopt;
  }
  const content::ShownLine shown = content::ShowLine(line);
  for (LineProblem& problem : CodeProblems(shown, line)) problems.push_back(std::move(problem));
  if (shown.chars.size() > content::kWidestLine) {
    problems.push_back({shown.chars[content::kWidestLine].index + 1,
                        "line shows " + std::to_string(shown.chars.size()) + " characters; " +
                            std::to_string(content::kWidestLine) +
                            " fit without wrapping: break it into two lines here, or shorten it"});
  }
  if (LooksLikeEndLine(line))
    problems.push_back({1, "a line \"=End=\" cannot be content: it closes a section"});
  for (const LineProblem& warning : CodeWarnings(shown, line, IsAnsiArt(origin.path)))
    result.warnings.push_back({std::string(origin.path), origin.number, warning.column, warning.message});
  const std::size_t typed = line.size();
  // The menu screen is drawn once on a cleared screen, so its lines stay as written.
  if (problems.empty() && key != kMenuKey && shown.chars.size() < content::kWidestLine) PadLine(line, shown);
  if (problems.empty() && line.size() > content::kMaxLineLength) {
    std::string message = "line is " + std::to_string(line.size()) +
                          " bytes once packed; the reader keeps only " +
                          std::to_string(content::kMaxLineLength) + ": break it into two lines";
    if (typed <= content::kMaxLineLength)
      message += ", or use fewer colour codes (" + std::to_string(line.size() - typed) +
                 " of the bytes are the packer's padding to 79 columns)";
    problems.push_back({0, message});
  }
  for (LineProblem& problem : problems)
    result.problems.push_back(
        {std::string(origin.path), origin.number, problem.column, std::move(problem.message)});
  if (!problems.empty()) return std::nullopt;
  return line;
}

// Where each packed line came from: a source's line, or the source itself
// (line 0) for the lines the packer writes: marker, end, credits.
struct Origin {
  std::string path{};
  std::size_t line = 0;
};

// The file that holds a section: "=Menu=" -> "Menu.txt".
std::string SourceNameFor(std::string_view key) {
  return std::string(key.substr(1, key.size() - 2)) + ".txt";
}

// Why a source's name makes no section key, with the name to give it: what
// a key cannot hold becomes a hyphen ("Crew News.txt" -> "Crew-News.txt").
std::string KeyNameProblem(std::string_view path, std::string_view key) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::string_view name = std::string_view(key).substr(1, key.size() - 2);
  const std::string_view extension = file.substr(std::min(name.size(), file.size()));
  if (key == kEndLine)
    return "\"" + std::string(key) +
           "\" closes every section and cannot be a key: give the file another name";
  std::string mended;
  for (char c : name) {
    const bool plain = c > ' ' && c <= '~' && c != '=';
    if (plain)
      mended += c;
    else if (mended.empty() || mended.back() != '-')
      mended += '-';
  }
  while (!mended.empty() && mended.front() == '-') mended.erase(0, 1);
  while (!mended.empty() && mended.back() == '-') mended.pop_back();
  std::string message = "\"" + std::string(key) +
                        "\" cannot be a section key (a key holds no spaces, no \"=\" and only ASCII): ";
  if (mended.empty()) return message + "name the file after its section, such as Welcome.txt";
  return message + "name the file " + mended + std::string(extension);
}

// A key the reader looks for written in other letters: "contents.txt" packs
// a section "=contents=" that the reader never finds.
std::optional<std::string> CaseMiss(std::string_view key) {
  for (std::string_view wanted : {content::kContentsKey, content::kCoverKey, content::kMenuKey}) {
    if (key == wanted || key.size() != wanted.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size(); ++i) same = same && Capital(key[i]) == Capital(wanted[i]);
    if (same)
      return "the reader looks for \"" + std::string(wanted) + "\" exactly: name the file " +
             SourceNameFor(wanted);
  }
  return std::nullopt;
}

// The packed file is judged as trimel-check judges it, as the reader will
// show it; every finding is told at the author's own line, and one about
// the whole issue (a section missing) without one.
void TellCheckerFindings(std::string_view magazine, const std::vector<Origin>& origins,
                         const PackOptions& options, PackResult& result) {
  constexpr std::string_view kAtEnd = "end of the text: ";
  // A pack of a few sources misses many: those are told in one line.
  constexpr std::size_t kMissingTold = 3;
  const std::vector<check::Finding> findings = check::CheckMagazine(magazine);
  // Without its cover or menu screen the reader shows black there: a broken issue.
  const auto screen = [&options](const check::Finding& finding) {
    return options.screens_required &&
           (finding.missing_key == content::kCoverKey || finding.missing_key == kMenuKey);
  };
  std::vector<std::string> missing;
  for (const check::Finding& finding : findings)
    if (!finding.missing_key.empty() && !screen(finding)) missing.push_back(finding.missing_key);
  for (const check::Finding& finding : findings) {
    if (screen(finding)) {
      result.problems.push_back({"", 0, 0,
                                 "the issue has no section \"" + finding.missing_key + "\" for " +
                                     (finding.missing_key == kMenuKey ? "the menu screen" : "the cover") +
                                     ", and the reader would show black there: add a source named " +
                                     SourceNameFor(finding.missing_key) +
                                     " (or pack with --incomplete for a look at a part)"});
      continue;
    }
    if (!finding.missing_key.empty() && missing.size() > kMissingTold) continue;
    if (finding.at_end) {
      std::string message = finding.message;
      if (message.rfind(kAtEnd, 0) == 0) message.erase(0, kAtEnd.size());
      if (!finding.missing_key.empty())
        message += " (a source named " + SourceNameFor(finding.missing_key) + " makes it)";
      result.warnings.push_back({"", 0, 0, message});
      continue;
    }
    const Origin origin =
        finding.line >= 1 && finding.line <= origins.size() ? origins[finding.line - 1] : Origin{};
    result.warnings.push_back({origin.path, origin.line, 0, finding.message});
  }
  if (missing.size() > kMissingTold) {
    std::string keys;
    for (const std::string& key : missing) keys += (keys.empty() ? "" : " ") + key;
    result.warnings.push_back({"", 0, 0,
                               "the issue has no section " + keys + " (" + std::to_string(missing.size()) +
                                   " the reader looks for); a source named after each, such as " +
                                   SourceNameFor(missing.front()) + ", makes it"});
  }
}

}  // namespace

PackResult PackMagazine(const std::vector<SectionSource>& sources, const SourceReader& read,
                        const PackOptions& options) {
  PackResult result;
  std::string magazine;
  std::set<std::string> keys;
  std::list<std::string> texts;  // what the includes read, for the lines that point into it
  std::vector<Origin> origins;   // one a packed line
  const auto add = [&](std::string_view line, std::string_view path, std::size_t number) {
    magazine += line;
    magazine += content::kLineEnd;
    origins.push_back({std::string(path), number});
  };
  std::vector<std::string> section_keys;
  for (const SectionSource& source : sources) section_keys.push_back(SectionKeyFor(source.path));
  for (const SectionSource* next : PackingOrder(sources)) {
    const SectionSource& source = *next;
    const std::string key = SectionKeyFor(source.path);
    const std::string_view name = std::string_view(key).substr(1, key.size() - 2);
    if (!IsPlainName(name) || key == kEndLine) {
      result.problems.push_back({source.path, 0, 0, KeyNameProblem(source.path, key)});
      continue;
    }
    if (std::optional<std::string> miss = CaseMiss(key)) {
      result.problems.push_back({source.path, 0, 0, std::move(*miss)});
      continue;
    }
    if (!keys.insert(key).second) {
      result.problems.push_back({source.path, 0, 0, "section \"" + key + "\" is given twice"});
      continue;
    }
    std::vector<std::string> credits;
    const std::vector<SourceLine> lines = ExpandSource(source, read, texts, credits, result);
    for (const std::string& credit : credits) add(credit, source.path, 0);
    add(key, source.path, 0);
    if (key == content::kContentsKey) {
      std::vector<ContentsSourceLine> entries;
      for (const SourceLine& origin : lines) entries.push_back({origin.number, origin.text});
      for (const PackedContentsLine& line : PackContents(source.path, entries, section_keys, result.problems))
        add(line.text, source.path, line.source_line);
    } else if (key == content::kAboutKey) {
      std::vector<AboutSourceLine> fields;
      for (const SourceLine& origin : lines) fields.push_back({origin.number, origin.text});
      for (const PackedAboutLine& line : PackAbout(source.path, fields, result.problems))
        add(line.text, source.path, line.source_line);
    } else {
      for (const SourceLine& origin : lines) {
        const std::optional<std::string> line = PackLine(origin, &origin == &lines.front(), key, result);
        if (line) add(*line, origin.path, origin.number);
      }
    }
    add(kEndLine, source.path, 0);
  }
  if (!result.problems.empty()) return result;
  TellCheckerFindings(magazine, origins, options, result);
  if (!result.problems.empty()) return result;
  result.magazine = std::move(magazine);
  return result;
}

}  // namespace tools::pack
