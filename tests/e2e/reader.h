// The reader started on a fixture issue in a fresh directory.
#pragma once

#include <functional>
#include <memory>

#include "tests/e2e/magazine_fixture.h"
#include "tests/e2e/terminal_session.h"

namespace e2e {

// The VGA text colours as a 24-bit terminal shows them.
inline constexpr Rgb kBlack{0, 0, 0}, kGreen{0, 170, 0}, kLightGreen{85, 255, 85}, kWhite{255, 255, 255},
    kLightGrey{170, 170, 170}, kYellow{255, 255, 85}, kBlue{0, 0, 170}, kLightCyan{85, 255, 255};

// The menu's title of entry 1 to 15, all 18 characters.
std::string MenuTitle(int entry);
// Rows 13 to 19 of the menu as they stand with the entry under the bar.
std::vector<std::string> MenuRowsAround(int selection);

// A way to end the reader from outside, and the exit status a shell then
// reports (128 + n for signal n).
struct WayOut {
  const char* name;
  int signal_number;  // 0: Ctrl-C, typed
  int exit_status;
};
void EndBy(TerminalSession& term, const WayOut& way);

// How many times part stands in text.
std::size_t Occurrences(const std::string& text, const std::string& part);

struct Reader {
  // prepare runs in the directory after the magazine file is written and
  // before the reader starts: a fault to meet, a file in the way.
  explicit Reader(const std::vector<Section>& issue = StandardIssue(), SessionOptions options = {},
                  const std::function<void(const TempDir&)>& prepare = {});
  TempDir dir;
  std::unique_ptr<TerminalSession> term;

  // The folder and what is in it handed to the unprivileged user, as that
  // user's own. Nothing when not root.
  void GiveToUnprivilegedUser();

  // Waits until the text stands on the screen and every fade has settled.
  bool WaitFor(const std::string& text, int max_ms = 8000);
  // From the cover at start-up to the menu, faded in.
  bool LeaveCoverToMenu();
  // The menu's row as text, columns 54 to 71.
  std::string MenuRow(int row) const { return term->Text(54, row, 18); }
  // Rows 13 to 19 as text.
  std::vector<std::string> MenuRows() const;
  // Waits until the menu's rows stand with the entry under the bar.
  bool WaitForMenu(int selection, int max_ms = 8000);
};

}  // namespace e2e
