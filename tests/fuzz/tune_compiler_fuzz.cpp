// Fuzz target: the tune compiler on any text. A text it refuses yields no
// bytes and its errors in line order, on lines that exist. A text it
// accepts yields a module of the player's layout: whole patterns, an order
// list of stored patterns up to its end marker, cells that the player knows.
// The music player must load that module and play one pass of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "music/synth/hsc_format.h"
#include "music/synth/tune_facts.h"
#include "tools/tune_compiler/cell_notation.h"
#include "tools/tune_compiler/tune_compiler.h"

namespace {

namespace hsc = music::synth::hsc;
using tools::tune_compiler::CompiledTune;

// The text is needed only for its line count. The errors are checked one by one, each also against
// the one before it.
void CheckRefused(const CompiledTune& tune, std::string_view text) {
  if (!tune.bytes.empty()) fuzz::Fail("a refused tune has module bytes");
  // Line ends plus one, so an empty text has one line and "a\n" has two. An error reported on the
  // empty line behind the last line end is therefore still on a line that exists.
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (std::size_t i = 0; i < tune.errors.size(); ++i) {
    const tools::tune_compiler::Diagnostic& error = tune.errors[i];
    if (error.message.empty()) fuzz::Fail("an error without a message");
    if (error.line < 1 || static_cast<std::size_t>(error.line) > lines) {
      fuzz::Fail("an error on line " + std::to_string(error.line) + " of " + std::to_string(lines));
    }
    // Equal line numbers pass, as one line may hold several errors; only a step backwards fails.
    if (i > 0 && tune.errors[i - 1].line > error.line) fuzz::Fail("errors out of line order");
  }
}

// The checks build on each other: the size gives the number of patterns, that number bounds the
// order list and the cells, and the length of the order list is compared with the player's own
// count at the end.
void CheckModule(const std::vector<std::uint8_t>& bytes) {
  // The smallest size is tested first, because the subtraction is unsigned and would wrap round
  // for fewer bytes than the header has.
  if (bytes.size() < hsc::ModuleBytes(1) || (bytes.size() - hsc::kHeaderBytes) % hsc::kPatternBytes != 0) {
    fuzz::Fail("a module of " + std::to_string(bytes.size()) + " bytes is not whole patterns");
  }
  const std::size_t patterns = (bytes.size() - hsc::kHeaderBytes) / hsc::kPatternBytes;
  if (patterns > hsc::kMaxPatterns) fuzz::Fail("more patterns than the player holds");

  std::size_t orders = 0;
  // The end marker is tested before the entry is compared with the number of patterns, so it is
  // never taken for a pattern number. The loop leaves orders at the first marker, or at kMaxOrders
  // if there is none.
  while (orders < hsc::kMaxOrders && bytes[hsc::kOrderListOffset + orders] != hsc::kOrderEnd) {
    if (bytes[hsc::kOrderListOffset + orders] >= patterns)
      fuzz::Fail("the order list names a pattern not stored");
    ++orders;
  }
  if (orders == 0) fuzz::Fail("an accepted tune with an empty order list");
  // This matters for a full list: the loop then stopped on the count, and the byte behind the last
  // possible order must still be the marker.
  if (bytes[hsc::kOrderListOffset + orders] != hsc::kOrderEnd) fuzz::Fail("the order list has no end marker");

  for (std::size_t p = 0; p < patterns; ++p) {
    for (std::size_t row = 0; row < hsc::kRows; ++row) {
      for (std::size_t channel = 0; channel < hsc::kChannels; ++channel) {
        const std::size_t at = hsc::CellOffset(p, row, channel);
        const std::uint8_t note = bytes[at];
        const std::uint8_t effect = bytes[at + 1];
        // In such a cell the second byte is an instrument number and not an effect, so the note
        // and effect checks below must be skipped for it.
        if (note == hsc::kInstrumentChange) {
          if (effect >= hsc::kInstrumentCount) fuzz::Fail("a change to an instrument beyond 127");
          continue;
        }
        if (note != hsc::kNoteNone && note != hsc::kNoteOff && note > hsc::kNoteCount) {
          fuzz::Fail("note byte " + std::to_string(note) + " is no note");
        }
        // CheckEffect returns its complaint as text, empty if there is none, so the text serves
        // both as the test and as the failure message.
        if (!tools::tune_compiler::CheckEffect(effect).empty())
          fuzz::Fail(tools::tune_compiler::CheckEffect(effect));
      }
    }
  }

  const music::synth::TuneFacts facts = music::synth::ExamineTune(bytes);
  if (!facts.loads) fuzz::Fail("the player refuses an accepted tune");
  if (static_cast<std::size_t>(facts.orders) != orders) {
    fuzz::Fail("the player counts " + std::to_string(facts.orders) + " orders, the module has " +
               std::to_string(orders));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const CompiledTune tune = tools::tune_compiler::CompileTune(text);
  // Compiling the same text a second time shows up state left behind by the first. Of the errors
  // only their number is compared, not their wording.
  const CompiledTune again = tools::tune_compiler::CompileTune(text);
  if (again.bytes != tune.bytes || again.errors.size() != tune.errors.size()) {
    fuzz::Fail("the same text compiles twice to different results");
  }
  if (tune.ok()) {
    CheckModule(tune.bytes);
  } else {
    CheckRefused(tune, text);
  }
  return 0;
}
