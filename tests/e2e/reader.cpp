#include "tests/e2e/reader.h"

namespace e2e {

Reader::Reader(const std::vector<Section>& issue, SessionOptions options) {
  if (!issue.empty()) dir.Write("trimel.dat", PackMagazine(issue));
  if (options.program.empty()) options.program = BuildPath("trimel");
  options.directory = dir.path();
  term = std::make_unique<TerminalSession>(options);
}

bool Reader::WaitFor(const std::string& text, int max_ms) {
  const bool seen = term->WaitUntil([&] { return term->Contains(text); }, max_ms);
  term->WaitQuiet(200, max_ms);
  return seen;
}

bool Reader::LeaveCoverToMenu() {
  if (!WaitFor("COVER OF THE FIXTURE ISSUE")) return false;
  term->Enter();
  return WaitFor("ENU SCREEN");  // the parked cursor hides the first letter
}

}  // namespace e2e
