// The table of contents and where the rolling menu stands on the
// menu screen: what the reader's menu is built from, and what the checker
// holds a magazine file against.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace content {

struct MenuEntry {
  std::string_view title;        // exactly 18 characters, the name padded with spaces
  std::string_view section_key;  // the section to show; empty: leave the program
};

// Entries 1 to 15 live at indices 0 to 14.
inline constexpr std::array<MenuEntry, 15> MenuTable = {{
    {"  Gallery Notes   ", "=Gallery="},
    {"    Crew News     ", "=Crew-News="},
    {"       QUIT       ", ""},
    {"   Issue Opener   ", "=Opener="},
    {"  Funding Matters ", "=Funding="},
    {"   Sound Corner   ", "=Sound="},
    {" Guest Interview  ", "=Guest="},
    {"   Prank Diary    ", "=Prank="},
    {"  Contest Rules   ", "=Contest="},
    {"  Pixel Reviews   ", "=Pixel="},
    {" Staff Favourites ", "=Staff="},
    {"  Featured Artist ", "=Featured="},
    {"  Letters (1/2)   ", "=Letters1="},
    {"  Letters (2/2)   ", "=Letters2="},
    {"   Rhyme Corner   ", "=Rhyme="},
}};

// A menu as the ring is built from it: the table above, unless another
// takes its place. The ring shows seven entries at once, so it needs as many.
using MenuEntries = std::span<const MenuEntry>;

// The two sections that are no menu entries.
inline constexpr std::string_view kCoverKey = "=Cover=";
inline constexpr std::string_view kMenuKey = "=Menu=";

// The menu screen fills rows 1 to 24. The rolling menu stands over it in
// seven rows from row 13, its titles from column 54; the bar on the middle row.
inline constexpr std::size_t kMenuScreenLines = 24;
inline constexpr int kMenuColumn = 54;
inline constexpr int kMenuFirstRow = 13;
inline constexpr int kMenuRows = 7;
inline constexpr int kMenuLastRow = kMenuFirstRow + kMenuRows - 1;
inline constexpr int kMenuBarRow = kMenuFirstRow + kMenuRows / 2;  // 16
inline constexpr std::size_t kTitleLength = 18;
inline constexpr int kMenuLastColumn = kMenuColumn + static_cast<int>(kTitleLength) - 1;

}  // namespace content
