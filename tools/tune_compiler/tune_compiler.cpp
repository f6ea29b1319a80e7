/*
 * Compiles the text of a tune into module bytes in three stages. ReadLine sends each line to a
 * reader by its first word, and the readers gather definitions, rows and orders in one
 * TuneBuilder. CheckWhole then looks for gaps and for references to things that were never
 * defined, which can only be judged at the end of the text. Mistakes are collected with their line
 * numbers instead of stopping the run, and Assemble lays out the bytes only when there are none,
 * because it relies on what the checks establish.
 */
#include "tools/tune_compiler/tune_compiler.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "music/synth/hsc_format.h"
#include "tools/tune_compiler/cell_notation.h"
#include "tools/tune_compiler/instrument_fields.h"
#include "tools/tune_compiler/words.h"

namespace tools::tune_compiler {
namespace {

struct InstrumentDef {
  int line = 0;
  InstrumentFields fields{};
  bool has_modulator = false;
  bool has_carrier = false;
  // Kept with the definition because feedback, connection and fine may be spread over several
  // lines, and a repeat must be noticed across them.
  std::set<std::string> voice_fields_seen{};
};

// An instrument change met in a row. It is remembered with its line because the instrument may be
// defined further down the text, so CheckWhole looks it up later.
struct InstrumentUse {
  int line = 0;
  int instrument = 0;
};

struct PatternDef {
  int line = 0;
  // Starts at -1 so that row 0 passes the test for rising row numbers.
  int last_row = -1;
  // Row by row, at row * kChannels + channel. Rows and channels that the text leaves out keep the
  // zero cell: no note and no effect.
  std::array<Cell, music::synth::hsc::kRows * music::synth::hsc::kChannels> cells{};
  std::vector<InstrumentUse> instrument_uses{};
};

struct OrderEntry {
  int line = 0;
  int pattern = 0;
};

enum class Block { kNone, kInstrument, kPattern };

// The whole tune as read so far; every line adds to it.
struct TuneBuilder {
  std::vector<Diagnostic> errors{};
  std::optional<std::string> title{};
  // Indexed by the number in the text, here and for patterns, so definitions may come in any
  // order; an empty slot means not defined.
  std::array<std::optional<InstrumentDef>, music::synth::hsc::kInstrumentCount> instruments{};
  std::array<std::optional<PatternDef>, music::synth::hsc::kMaxPatterns> patterns{};
  std::vector<OrderEntry> orders{};
  // Decides which lines are accepted next. When it is kInstrument or kPattern, the slot at current
  // must hold a value, since the readers dereference it without a test.
  Block block = Block::kNone;
  int current = 0;  // the instrument or pattern that the block belongs to

  void Error(int line, std::string message) { errors.push_back({line, std::move(message)}); }
};

std::string_view Trim(std::string_view text) {
  // The carriage return counts as blank, so lines that end in CR LF read like those that end in
  // LF.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The line up to its comment; a ";" inside quotes is text.
std::string_view StripComment(std::string_view line) {
  // An unclosed quote keeps this true to the end of the line, so a ";" after it stays in the text.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ';' && !quoted) return line.substr(0, i);
  }
  return line;
}

// A quoted text that is all of rest, or nullopt.
std::optional<std::string> Quoted(std::string_view rest) {
  rest = Trim(rest);
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return std::nullopt;
  rest = rest.substr(1, rest.size() - 2);
  // Refuses a quote inside the text. Without this, "a" "b" would pass as one text, as it too
  // begins and ends with a quote.
  if (rest.find('"') != std::string_view::npos) return std::nullopt;
  return std::string(rest);
}

// Unlike instrument, order and pattern lines, a title leaves the open block as it is.
void ReadTitle(TuneBuilder& tune, int line, std::string_view rest) {
  if (tune.title) return tune.Error(line, "the tune has a title already");
  std::optional<std::string> title = Quoted(rest);
  if (!title || title->empty())
    return tune.Error(line, "a title is a text in double quotes: title \"Neon Anthem\"");
  tune.title = std::move(title);
}

void ReadInstrument(TuneBuilder& tune, int line, std::string_view rest) {
  // Closed before anything is checked: after a bad header, the lines below it must not land in the
  // instrument or pattern that was open before.
  tune.block = Block::kNone;
  rest = Trim(rest);
  const std::size_t space = rest.find_first_of(" \t");
  const std::string_view number_text = rest.substr(0, space);
  const int number = ParseDecimal(number_text);
  if (number < 0 || number >= static_cast<int>(music::synth::hsc::kInstrumentCount)) {
    return tune.Error(line,
                      "instrument '" + std::string(number_text) + "' is not an instrument number (0 to 127)");
  }
  // The name is checked for form but not kept; nothing later uses it.
  if (space != std::string_view::npos && !Quoted(rest.substr(space))) {
    return tune.Error(line, "an instrument's name is a text in double quotes: instrument 3 \"bass\"");
  }
  std::optional<InstrumentDef>& def = tune.instruments[static_cast<std::size_t>(number)];
  if (def) {
    return tune.Error(line, "instrument " + std::to_string(number) + " is defined already, on line " +
                                std::to_string(def->line));
  }
  // Reached only for a free slot, so the first definition stands and a second one just gives an
  // error.
  def = InstrumentDef{.line = line};
  tune.block = Block::kInstrument;
  tune.current = number;
}

// The "name=value" words of an instrument line, each handed to set.
template <typename SetField>
void ReadFields(TuneBuilder& tune, int line, const std::vector<std::string_view>& words, std::size_t first,
                std::set<std::string>& seen, SetField set) {
  for (std::size_t i = first; i < words.size(); ++i) {
    const std::size_t equals = words[i].find('=');
    // Catches a missing "=" and a missing name. An empty value, as in "tl=", goes on to set, which
    // refuses it.
    if (equals == std::string_view::npos || equals == 0) {
      tune.Error(line, "'" + std::string(words[i]) + "' is not a field: write name=value, as tl=20");
      continue;
    }
    const std::string name(words[i].substr(0, equals));
    // The name is recorded before its value is checked, so a second mention counts as a repeat
    // even when the first had a bad value.
    if (!seen.insert(name).second) {
      tune.Error(line, name + " is given twice");
      continue;
    }
    const std::string error = set(name, words[i].substr(equals + 1));
    if (!error.empty()) tune.Error(line, error);
  }
}

void ReadOperator(TuneBuilder& tune, int line, const std::vector<std::string_view>& words) {
  const bool carrier = words[0] == "carrier";
  if (tune.block != Block::kInstrument) {
    return tune.Error(line, "a " + std::string(words[0]) + " line belongs under an instrument line");
  }
  // The slot holds a value: ReadInstrument fills it before it opens the block and sets current.
  InstrumentDef& def = *tune.instruments[static_cast<std::size_t>(tune.current)];
  bool& has = carrier ? def.has_carrier : def.has_modulator;
  if (has) {
    return tune.Error(line, "instrument " + std::to_string(tune.current) + " has a " + std::string(words[0]) +
                                " line already");
  }
  // Set before the fields are read, so that a line with a bad field is not reported a second time
  // by CheckWhole as missing.
  has = true;
  OperatorFields& op = carrier ? def.fields.carrier : def.fields.modulator;
  std::set<std::string> seen;
  ReadFields(tune, line, words, 1, seen, [&op](std::string_view name, std::string_view value) {
    return SetOperatorField(op, name, value);
  });
}

void ReadVoiceFields(TuneBuilder& tune, int line, const std::vector<std::string_view>& words) {
  if (tune.block != Block::kInstrument) {
    return tune.Error(
        line, "instrument fields such as '" + std::string(words[0]) + "' belong under an instrument line");
  }
  InstrumentDef& def = *tune.instruments[static_cast<std::size_t>(tune.current)];
  // Starts at word 0, because these lines have no keyword in front of their fields.
  ReadFields(tune, line, words, 0, def.voice_fields_seen,
             [&def](std::string_view name, std::string_view value) {
               return SetVoiceField(def.fields, name, value);
             });
}

void ReadOrder(TuneBuilder& tune, int line, const std::vector<std::string_view>& words) {
  // Ends the open block, so rows after an order line need a new pattern line. Several order lines
  // add up to one list.
  tune.block = Block::kNone;
  if (words.size() < 2) return tune.Error(line, "an order line lists pattern numbers: order 0 1 2 1");
  for (std::size_t i = 1; i < words.size(); ++i) {
    const int pattern = ParseDecimal(words[i]);
    if (pattern < 0 || pattern >= static_cast<int>(music::synth::hsc::kMaxPatterns)) {
      tune.Error(line, "order entry '" + std::string(words[i]) + "' is not a pattern number (0 to 49)");
      continue;
    }
    // Tested before the push, so the list never grows past the limit. Returning here gives one
    // error for the line instead of one for each further entry.
    if (tune.orders.size() == music::synth::hsc::kMaxOrders) {
      return tune.Error(line, "the order list holds at most 50 entries");
    }
    tune.orders.push_back({line, pattern});
  }
}

void ReadPattern(TuneBuilder& tune, int line, const std::vector<std::string_view>& words) {
  tune.block = Block::kNone;
  // A wrong number of words becomes -1 and shares the error for a bad number.
  const int number = words.size() == 2 ? ParseDecimal(words[1]) : -1;
  if (number < 0 || number >= static_cast<int>(music::synth::hsc::kMaxPatterns)) {
    return tune.Error(line, "a pattern line names one pattern number, 0 to 49: pattern 3");
  }
  std::optional<PatternDef>& def = tune.patterns[static_cast<std::size_t>(number)];
  if (def) {
    return tune.Error(line, "pattern " + std::to_string(number) + " is defined already, on line " +
                                std::to_string(def->line));
  }
  def = PatternDef{.line = line};
  tune.block = Block::kPattern;
  tune.current = number;
}

void ReadRow(TuneBuilder& tune, int line, std::string_view text) {
  if (tune.block != Block::kPattern) return tune.Error(line, "a row belongs under a pattern line");
  PatternDef& pattern = *tune.patterns[static_cast<std::size_t>(tune.current)];
  std::vector<std::string_view> parts;
  // Cuts at each bar, so n bars give n + 1 parts, empty ones included. "04 | C-4 A3 | ===" yields
  // the row number, then channel 0, then channel 1.
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  const std::string_view row_text = Trim(parts[0]);
  const int row = ParseDecimal(row_text);
  if (row < 0 || row >= static_cast<int>(music::synth::hsc::kRows)) {
    return tune.Error(line, "row '" + std::string(row_text) + "' is not a row number (00 to 63)");
  }
  if (row == pattern.last_row) return tune.Error(line, "row " + std::to_string(row) + " is given twice");
  // Rows may be skipped but not go back: 0, 4, 8 is fine and leaves the rows between empty.
  if (row < pattern.last_row) {
    return tune.Error(line, "row " + std::to_string(row) + " comes after row " +
                                std::to_string(pattern.last_row) + "; rows go in order");
  }
  // Moved on before the cells are read, so a row with a bad cell still counts for the order of the
  // rows after it.
  pattern.last_row = row;
  if (parts.size() - 1 > music::synth::hsc::kChannels)
    return tune.Error(line, "a row holds at most 9 channels");
  for (std::size_t channel = 0; channel + 1 < parts.size(); ++channel) {
    const ParsedCell parsed = ParseCell(parts[channel + 1]);
    if (!parsed.error.empty()) {
      tune.Error(line, "channel " + std::to_string(channel) + ": " + parsed.error);
      continue;
    }
    // With nine channels, row 2 and channel 3 land at 2 * 9 + 3 = 21.
    pattern.cells[static_cast<std::size_t>(row) * music::synth::hsc::kChannels + channel] = parsed.cell;
    // For an instrument change, ParseCell puts the instrument number in the effect byte.
    if (parsed.cell.note == music::synth::hsc::kInstrumentChange)
      pattern.instrument_uses.push_back({line, parsed.cell.effect});
  }
}

void ReadLine(TuneBuilder& tune, int line, std::string_view raw) {
  const std::string_view text = Trim(StripComment(raw));
  if (text.empty()) return;
  const std::vector<std::string_view> words = Words(text);
  const std::string_view keyword = words[0];
  // Title and instrument get the raw rest of the line instead of the split words, because a quoted
  // text may hold blanks.
  if (keyword == "title") return ReadTitle(tune, line, text.substr(keyword.size()));
  if (keyword == "instrument") return ReadInstrument(tune, line, text.substr(keyword.size()));
  if (keyword == "modulator" || keyword == "carrier") return ReadOperator(tune, line, words);
  if (keyword == "order") return ReadOrder(tune, line, words);
  if (keyword == "pattern") return ReadPattern(tune, line, words);
  // A leading digit is enough to make the line a row; ReadRow then judges the number itself.
  if (keyword[0] >= '0' && keyword[0] <= '9') return ReadRow(tune, line, text);
  if (keyword.find('=') != std::string_view::npos) return ReadVoiceFields(tune, line, words);
  tune.Error(line, "expected title, instrument, modulator, carrier, order, pattern or a row, found '" +
                       std::string(keyword) + "'");
}

// Checks that need the whole text: what is missing, and what names something
// that is not there.
void CheckWhole(TuneBuilder& tune) {
  if (!tune.title) tune.Error(1, "the tune has no title line");
  for (std::size_t i = 0; i < music::synth::hsc::kInstrumentCount; ++i) {
    const std::optional<InstrumentDef>& def = tune.instruments[i];
    if (!def) continue;
    if (!def->has_modulator)
      tune.Error(def->line, "instrument " + std::to_string(i) + " has no modulator line");
    if (!def->has_carrier) tune.Error(def->line, "instrument " + std::to_string(i) + " has no carrier line");
  }
  std::size_t stored = 0;
  for (std::size_t i = 0; i < music::synth::hsc::kMaxPatterns; ++i) {
    // Ends as the highest defined number plus one. Patterns 0 and 3 give 4, so the loop below
    // reports 1 and 2, both on the line of pattern 3.
    if (tune.patterns[i]) stored = i + 1;
  }
  if (stored == 0) tune.Error(1, "the tune has no pattern");
  for (std::size_t i = 0; i < stored; ++i) {
    if (tune.patterns[i]) continue;
    // The search stays in bounds, because pattern stored - 1 is defined and i lies below it.
    std::size_t next = i + 1;
    while (!tune.patterns[next]) ++next;
    tune.Error(tune.patterns[next]->line,
               "pattern " + std::to_string(i) + " is missing: patterns are stored from 0 up without gaps");
  }
  for (std::size_t i = 0; i < stored; ++i) {
    if (!tune.patterns[i]) continue;
    for (const InstrumentUse& use : tune.patterns[i]->instrument_uses) {
      if (!tune.instruments[static_cast<std::size_t>(use.instrument)]) {
        tune.Error(use.line, "instrument " + std::to_string(use.instrument) + " is not defined");
      }
    }
  }
  if (tune.orders.empty()) tune.Error(1, "the tune has no order line");
  for (const OrderEntry& order : tune.orders) {
    if (static_cast<std::size_t>(order.pattern) >= stored ||
        !tune.patterns[static_cast<std::size_t>(order.pattern)]) {
      tune.Error(order.line,
                 "the order list names pattern " + std::to_string(order.pattern) + ", which is not defined");
    }
  }
}

// Expects a tune that CheckWhole passed without errors. Slots of undefined instruments stay zero.
std::vector<std::uint8_t> Assemble(const TuneBuilder& tune) {
  std::size_t stored = 0;
  for (std::size_t i = 0; i < music::synth::hsc::kMaxPatterns; ++i) {
    if (tune.patterns[i]) stored = i + 1;
  }
  std::vector<std::uint8_t> bytes(music::synth::hsc::ModuleBytes(stored), 0);
  for (std::size_t i = 0; i < music::synth::hsc::kInstrumentCount; ++i) {
    if (!tune.instruments[i]) continue;
    const std::array<std::uint8_t, 12> voice = EncodeInstrument(tune.instruments[i]->fields);
    std::copy(voice.begin(), voice.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(i * music::synth::hsc::kInstrumentBytes));
  }
  // Fills the whole list with the end mark first; the entries then overwrite it from the front, so
  // a list of 4 is followed by end marks.
  std::fill_n(bytes.begin() + music::synth::hsc::kOrderListOffset, music::synth::hsc::kOrderListBytes,
              music::synth::hsc::kOrderEnd);
  for (std::size_t i = 0; i < tune.orders.size(); ++i) {
    bytes[music::synth::hsc::kOrderListOffset + i] = static_cast<std::uint8_t>(tune.orders[i].pattern);
  }
  for (std::size_t p = 0; p < stored; ++p) {
    for (std::size_t row = 0; row < music::synth::hsc::kRows; ++row) {
      for (std::size_t channel = 0; channel < music::synth::hsc::kChannels; ++channel) {
        // Dereferenced without a test, which holds because the patterns below stored have no gaps.
        const Cell& cell = tune.patterns[p]->cells[row * music::synth::hsc::kChannels + channel];
        const std::size_t at = music::synth::hsc::CellOffset(p, row, channel);
        bytes[at] = cell.note;
        bytes[at + 1] = cell.effect;
      }
    }
  }
  return bytes;
}

}  // namespace

CompiledTune CompileTune(std::string_view text) {
  TuneBuilder tune;
  int line = 1;
  // The "<=" gives empty text one empty line, and text that ends in a newline one more, which
  // ReadLine ignores. After the last line start is size + 1, which ends the loop.
  for (std::size_t start = 0; start <= text.size(); ++line) {
    // Without a further newline find returns npos, the largest value, so min picks the end of the
    // text.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    ReadLine(tune, line, text.substr(start, end - start));
    start = end + 1;
  }
  CheckWhole(tune);
  CompiledTune out;
  // CheckWhole adds its errors after those of the readers, whatever their lines. A stable sort
  // puts them in line order and keeps errors on the same line in the order they were found.
  std::stable_sort(tune.errors.begin(), tune.errors.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  out.errors = std::move(tune.errors);
  // The title is handed over even when there are errors; the bytes then stay empty.
  if (tune.title) out.title = *tune.title;
  if (out.ok()) out.bytes = Assemble(tune);
  return out;
}

std::string FormatDiagnostic(std::string_view file, const Diagnostic& diagnostic) {
  return std::string(file) + ":" + std::to_string(diagnostic.line) + ": " + diagnostic.message;
}

}  // namespace tools::tune_compiler
