/*
 * Sets up a run of the reader for a test and says what its menu should show. The constructor fills
 * a fresh directory and only then starts the program in a terminal session; the tests drive that
 * session and wait on its screen. The expected rows come from a fixed table of titles, whatever
 * issue was packed, and WaitForMenu compares them with the rows read off the screen.
 */
#include "tests/e2e/reader.h"

#include <filesystem>

#include "tests/support/unprivileged_user.h"

namespace e2e {

std::string MenuTitle(int entry) {
  static constexpr const char* kTitles[] = {"  Gallery Notes   ", "    Crew News     ", "       QUIT       ",
                                            "   Issue Opener   ", "  Funding Matters ", "   Sound Corner   ",
                                            " Guest Interview  ", "   Prank Diary    ", "  Contest Rules   ",
                                            "  Pixel Reviews   ", " Staff Favourites ", "  Featured Artist ",
                                            "  Letters (1/2)   ", "  Letters (2/2)   ", "   Rhyme Corner   "};
  return kTitles[(entry - 1 + 15) % 15];
}

std::vector<std::string> MenuRowsAround(int selection) {
  std::vector<std::string> rows;
  // The list wraps round: for selection 1 the first row is entry (0 - 3 + 15) % 15 + 1 = 13. The
  // selection itself is the fourth of the seven rows.
  for (int offset = -3; offset <= 3; ++offset)
    rows.push_back(MenuTitle((selection - 1 + offset + 15) % 15 + 1));
  return rows;
}

std::vector<std::string> Reader::MenuRows() const {
  std::vector<std::string> rows;
  for (int row = 13; row <= 19; ++row) rows.push_back(MenuRow(row));
  return rows;
}

Reader::Reader(const std::vector<Section>& issue, SessionOptions options,
               const std::function<void(const TempDir&)>& prepare) {
  if (!issue.empty()) dir.Write("trimel.dat", PackMagazine(issue));
  if (prepare) prepare(dir);
  if (options.program.empty()) options.program = BuildPath("trimel");
  options.directory = dir.path();
  // Comes after prepare, so that files made there change hands too, and before the reader starts.
  if (options.as_unprivileged_user) GiveToUnprivilegedUser();
  term = std::make_unique<TerminalSession>(options);
}

void Reader::GiveToUnprivilegedUser() {
  namespace fs = std::filesystem;
  if (!unprivileged::RunningAsRoot()) return;
  const unprivileged::User user = unprivileged::Nobody();
  unprivileged::HandTo(dir.path(), user);
  // Reaches the folder's direct entries, not what lies in subfolders.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
    unprivileged::HandTo(entry.path().string(), user);
}

bool Reader::WaitFor(const std::string& text, int max_ms) { return term->WaitForText(text, max_ms); }

bool Reader::WaitForMenu(int selection, int max_ms) {
  return term->WaitUntil([&] { return MenuRows() == MenuRowsAround(selection); }, max_ms);
}

void EndBy(TerminalSession& term, const WayOut& way) {
  if (way.signal_number == 0) {
    term.SendBytes("\x03");
  } else {
    term.Signal(way.signal_number);
  }
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Going on one character after each match counts overlapping ones too: "aa" stands twice in
  // "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool Reader::LeaveCoverToMenu() {
  if (!WaitFor("COVER OF THE FIXTURE ISSUE")) return false;
  term->Enter();
  return WaitFor("ENU SCREEN");  // the parked cursor hides the first letter
}

}  // namespace e2e
