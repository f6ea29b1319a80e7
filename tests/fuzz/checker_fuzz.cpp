// Fuzz target: trimel-check's findings against the reader itself. The input
// is a magazine file; the reader's own text file reads its lines. The
// checker must count lines as the reader does (its findings stand on lines
// that exist, in order), and it must call a section missing exactly when no
// line of the reader's equals that section's key: the built-in menu's, or
// those of the file's own contents when the reader would take them. Fed in
// pieces, as trimel-check reads a file, it must find just what it finds in
// the file held whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/menu_contents.h"
#include "content/menu_table.h"
#include "fuzz_support.h"
#include "platform/console/console.h"
#include "reader/text_file.h"
#include "tests/support/memory_backend.h"
#include "tools/check/magazine_check.h"

namespace {

std::vector<std::string> ReaderLines(const std::string& name) {
  reader::TextFile file;
  std::vector<std::string> lines;
  if (file.OpenRead(name) != 0) fuzz::Fail("cannot open " + name);
  for (;;) {
    bool at_end = false;
    if (file.AtEnd(at_end) != 0) fuzz::Fail("AtEnd failed");
    if (at_end) break;
    content::Line line;
    if (file.ReadLine(line) != 0) fuzz::Fail("ReadLine failed");
    lines.push_back(line);
  }
  return lines;
}

// The keys the reader looks for, by the reader's own rules for the menu;
// nullopt when it would refuse the contents at start.
std::optional<std::vector<std::string>> KnownKeys(std::string_view bytes) {
  std::vector<std::string> keys = {std::string(content::kCoverKey), std::string(content::kMenuKey)};
  if (const auto contents = content::FindContentsAtStart(bytes)) {
    const content::ParsedContents parsed = content::ParseContents(contents->lines);
    if (!contents->ended || !parsed.problems.empty()) return std::nullopt;
    keys.emplace_back(content::kContentsKey);
    for (const content::ContentsEntry& entry : parsed.entries)
      if (!entry.section_key.empty()) keys.push_back(entry.section_key);
    return keys;
  }
  for (const content::MenuEntry& entry : content::MenuTable) {
    if (!entry.section_key.empty()) keys.emplace_back(entry.section_key);
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::MakeOwnTempDir(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InOwnTempDir in_own_dir;
  const std::string_view bytes = fuzz::AsText(data, size);
  fuzz::WriteBytes("trimel.dat", bytes);
  platform::console::MemoryBackend console;
  platform::console::UseConsoleBackend(&console);
  const std::vector<std::string> lines = ReaderLines("trimel.dat");
  platform::console::UseConsoleBackend(nullptr);

  const std::vector<tools::check::Finding> findings = tools::check::CheckMagazine(bytes);
  // The same in pieces, their sizes drawn from the input's own bytes.
  std::vector<tools::check::Finding> pieces;
  tools::check::MagazineChecker checker(
      [&pieces](const tools::check::Finding& finding) { pieces.push_back(finding); });
  for (std::size_t at = 0, k = 0; at < bytes.size(); ++k) {
    const std::size_t piece =
        std::min<std::size_t>(bytes.size() - at, 1 + static_cast<std::uint8_t>(bytes[k % bytes.size()]));
    checker.Feed(bytes.substr(at, piece));
    at += piece;
  }
  checker.Finish();
  if (pieces.size() != findings.size()) fuzz::Fail("fed in pieces, the checker finds otherwise");
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (pieces[i].line != findings[i].line || pieces[i].message != findings[i].message)
      fuzz::Fail("fed in pieces: " + pieces[i].message + " against " + findings[i].message);
  }
  // A Ctrl-Z behind the last line end stands on the line after the last.
  const std::size_t last_line = std::max<std::size_t>(lines.size(), 1);
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const tools::check::Finding& finding = findings[i];
    if (finding.message.empty()) fuzz::Fail("a finding without a message");
    if (finding.line < 1 || finding.line > last_line + 1) {
      fuzz::Fail("finding on line " + std::to_string(finding.line) + " of a text of " +
                 std::to_string(lines.size()) + " lines: " + finding.message);
    }
    if (i > 0 && findings[i - 1].line > finding.line) fuzz::Fail("findings out of line order");
  }
  const std::optional<std::vector<std::string>> known = KnownKeys(bytes);
  for (const std::string& key : known.value_or(std::vector<std::string>{})) {
    // By the key the finding names, not by its message, which shortens a
    // long key.
    const auto said = std::find_if(findings.begin(), findings.end(),
                                   [&](const tools::check::Finding& f) { return f.missing_key == key; });
    const bool present = std::find(lines.begin(), lines.end(), key) != lines.end();
    if (present == (said != findings.end())) {
      fuzz::Fail("the checker and the reader disagree on whether " + key + " is there");
    }
    if (said != findings.end() && said->line != last_line) {
      fuzz::Fail("the checker counts " + std::to_string(said->line) + " lines, the reader " +
                 std::to_string(lines.size()));
    }
  }
  return 0;
}
