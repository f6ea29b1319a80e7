// The shelf screen: a folder's issues in a rolling list of seven rows like
// the menu's, the bar on the middle one, with the summary of the issue
// under the bar beneath them, the folder's name above and the keys below.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "content/shelf_list.h"

namespace reader {

struct ShelfView {
  std::vector<content::ShelfIssue> issues{};  // in the shelf's order
  std::string heading{};                      // CP437: the folder's name
  std::string notice{};                       // CP437; empty for none
};

// The screen's rows and columns, counted from 1.
inline constexpr int kShelfColumn = 6;
inline constexpr std::size_t kShelfWidth = 70;
inline constexpr int kShelfFirstRow = 9;
inline constexpr int kShelfBarRow = kShelfFirstRow + content::kShelfRows / 2;  // 12
inline constexpr int kSummaryRow = 18;
inline constexpr std::size_t kSummaryLines = 3;
inline constexpr int kNoticeRow = 22;
inline constexpr int kKeysRow = 24;

// The whole screen on a cleared one, with selection (from 0) under the bar.
void DrawShelfScreen(const ShelfView& view, std::size_t selection);
// The seven rows and the summary again, after a move.
void DrawShelfRows(const ShelfView& view, std::size_t selection);

}  // namespace reader
