#include "tools/pack/magazine_pack.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <list>
#include <optional>
#include <set>

#include "content/coded_line.h"
#include "content/line_scanner.h"
#include "content/magazine.h"
#include "content/menu_table.h"
#include "platform/cp437.h"
#include "tools/pack/ansi_art.h"

namespace tools {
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

struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 0;  // 0: not valid UTF-8
};

// One UTF-8 sequence at the start of text, strictly: no overlong forms, no
// surrogates, nothing above U+10FFFF.
Decoded DecodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(i);
    const std::uint8_t min = i == 1 ? low : 0x80;
    const std::uint8_t max = i == 1 ? high : 0xBF;
    if (next < min || next > max) return {};
    value = (value << 6) | (next & 0x3Fu);
  }
  return {value, length};
}

std::optional<std::string_view> WhyUnshown(std::uint8_t byte) {
  for (const UnshownByte& unshown : kUnshownBytes) {
    if (unshown.byte == byte) return unshown.why;
  }
  return std::nullopt;
}

// The source text of one character of a converted line, for messages.
std::string GlyphText(char c) { return std::string(platform::Cp437Utf8(static_cast<std::uint8_t>(c))); }

// The first fault of a line's colour codes, if any.
std::optional<std::pair<std::size_t, std::string>> CodeProblem(const content::ShownLine& shown,
                                                               std::string_view bytes) {
  for (const content::CodedPiece& code : shown.codes) {
    const std::string text(bytes.substr(code.index, code.length));
    if (code.length < 4)
      return {{code.index + 1, "colour code \"" + text + "\" is cut off by the line's end"}};
    if (!content::IsCodeChar(code.background_char)) {
      return {{code.index + 3, "colour code \"@X" + GlyphText(code.background_char) +
                                   GlyphText(code.foreground_char) + "\": background character '" +
                                   GlyphText(code.background_char) + "' selects nothing (use 0-9 or A-F)"}};
    }
    if (!content::IsCodeChar(code.foreground_char)) {
      return {{code.index + 4, "colour code \"@X" + GlyphText(code.background_char) +
                                   GlyphText(code.foreground_char) + "\": foreground character '" +
                                   GlyphText(code.foreground_char) + "' selects nothing (use 0-9 or A-F)"}};
    }
  }
  return std::nullopt;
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
  line = TrimSpaces(line);
  if (line.size() != kEndLine.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(line[i]) != lower(kEndLine[i])) return false;
  }
  return true;
}

bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c <= ' ' || c > '~' || c == '=') return false;
  }
  return true;
}

bool IsAnsiArt(std::string_view path) {
  constexpr std::string_view kExtension = ".ans";
  if (path.size() <= kExtension.size()) return false;
  const std::string_view tail = path.substr(path.size() - kExtension.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (c != kExtension[i]) return false;
  }
  return true;
}

// One line to pack, and where the author wrote it.
struct SourceLine {
  std::string_view path;
  std::size_t number = 0;  // from 1
  std::string_view text;
};

// The name in a line of the form @include "NAME", if it is one.
std::optional<std::string_view> IncludeName(std::string_view line) {
  constexpr std::string_view kInclude = "@include \"";
  if (line.substr(0, kInclude.size()) != kInclude || line.size() < kInclude.size() + 2 || line.back() != '"')
    return std::nullopt;
  return line.substr(kInclude.size(), line.size() - kInclude.size() - 1);
}

// NAME beside the file that includes it, or as given when it is absolute.
std::string BesideSource(std::string_view source_path, std::string_view name) {
  if (name.front() == '/') return std::string(name);
  const std::size_t slash = source_path.find_last_of('/');
  if (slash == std::string_view::npos) return std::string(name);
  return std::string(source_path.substr(0, slash + 1)) + std::string(name);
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
    ImportedArt art = ImportAnsiArt(text);
    for (ArtFinding& finding : art.findings)
      result.warnings.push_back(
          {std::string(path), finding.line, finding.column, std::move(finding.message)});
    for (std::string& credit : SauceCommentLines(art.sauce)) credits.push_back(std::move(credit));
    text = texts.emplace_back(std::move(art.text));
  }
  std::vector<SourceLine> lines;
  std::size_t number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++number;
    const std::optional<std::string_view> name = IncludeName(line);
    if (!name || IsAnsiArt(source.path)) {
      lines.push_back({path, number, line});
      continue;
    }
    auto refuse = [&](std::string message) {
      result.problems.push_back({std::string(path), number, 1, std::move(message)});
    };
    if (included) {
      refuse("an included file cannot include another; include \"" + std::string(*name) +
             "\" from the section");
      continue;
    }
    SectionSource piece{BesideSource(path, *name), {}};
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
  std::string text = problem.path;
  if (problem.line != 0) text += ":" + std::to_string(problem.line);
  if (problem.line != 0 && problem.column != 0) text += ":" + std::to_string(problem.column);
  return text + ": " + problem.message;
}

std::string SectionKeyFor(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot != 0) name = name.substr(0, dot);
  return "=" + std::string(name) + "=";
}

ConvertedLine ConvertLine(std::string_view utf8) {
  ConvertedLine converted;
  std::size_t column = 1;
  auto refuse = [&](std::string message) {
    converted.problem_column = column;
    converted.problem = std::move(message);
    converted.bytes.clear();
    return converted;
  };
  while (!utf8.empty()) {
    const Decoded decoded = DecodeUtf8(utf8);
    if (decoded.length == 0) {
      return refuse("invalid UTF-8 byte 0x" + Hex(static_cast<std::uint8_t>(utf8.front()), 2));
    }
    const std::string character(utf8.substr(0, decoded.length));
    const char32_t c = decoded.code_point;
    if (c < 0x20 || c == 0x7F) {
      return refuse("control character " + CodePointName(c) + " is not text; write spaces or its glyph");
    }
    const std::optional<std::uint8_t> byte = platform::Cp437FromCodePoint(c);
    if (!byte) return refuse("character " + CodePointName(c) + " '" + character + "' has no CP437 glyph");
    if (auto why = WhyUnshown(*byte)) {
      return refuse("character " + CodePointName(c) + " '" + character + "' is byte 0x" + Hex(*byte, 2) +
                    ", " + std::string(*why) + ", not as a glyph");
    }
    converted.bytes += static_cast<char>(*byte);
    utf8.remove_prefix(decoded.length);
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

}  // namespace

PackResult PackMagazine(const std::vector<SectionSource>& sources, const SourceReader& read) {
  PackResult result;
  std::string magazine;
  std::set<std::string> keys;
  std::list<std::string> texts;  // what the includes read, for the lines that point into it
  for (const SectionSource& source : sources) {
    const std::string key = SectionKeyFor(source.path);
    const std::string_view name = std::string_view(key).substr(1, key.size() - 2);
    if (!IsPlainName(name) || key == kEndLine) {
      result.problems.push_back(
          {source.path, 0, 0, "\"" + key + "\" cannot be a section key: name the file after the section"});
      continue;
    }
    if (!keys.insert(key).second) {
      result.problems.push_back({source.path, 0, 0, "section \"" + key + "\" is given twice"});
      continue;
    }
    const bool pad = key != kMenuKey;
    std::vector<std::string> credits;
    const std::vector<SourceLine> lines = ExpandSource(source, read, texts, credits, result);
    for (const std::string& credit : credits) magazine += credit + std::string(content::kLineEnd);
    magazine += key + std::string(content::kLineEnd);
    for (const SourceLine& origin : lines) {
      const std::string_view source_line = origin.text;
      auto refuse = [&](std::size_t column, std::string message) {
        result.problems.push_back({std::string(origin.path), origin.number, column, std::move(message)});
      };
      ConvertedLine converted = ConvertLine(source_line);
      if (converted.problem_column != 0) {
        refuse(converted.problem_column, converted.problem);
        continue;
      }
      std::string line = std::move(converted.bytes);
      const content::ShownLine shown = content::ShowLine(line);
      if (auto problem = CodeProblem(shown, line)) {
        refuse(problem->first, problem->second);
        continue;
      }
      if (shown.chars.size() > content::kWidestLine) {
        refuse(shown.chars[content::kWidestLine].index + 1,
               "line shows " + std::to_string(shown.chars.size()) + " characters; " +
                   std::to_string(content::kWidestLine) + " fit without wrapping");
        continue;
      }
      if (LooksLikeEndLine(line)) {
        refuse(1, "a line \"=End=\" cannot be content: it closes a section");
        continue;
      }
      if (pad && shown.chars.size() < content::kWidestLine) PadLine(line, shown);
      if (line.size() > content::kMaxLineLength) {
        refuse(0, "line is " + std::to_string(line.size()) + " bytes once packed; the reader keeps only " +
                      std::to_string(content::kMaxLineLength));
        continue;
      }
      magazine += line + std::string(content::kLineEnd);
    }
    magazine += std::string(kEndLine) + std::string(content::kLineEnd);
  }
  if (result.problems.empty()) result.magazine = std::move(magazine);
  return result;
}

}  // namespace tools
