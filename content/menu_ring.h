// The rolling menu's table and its ring of titles: fifteen entries, seven
// in view on rows 13 to 19 at column 54, the highlight bar fixed on row 16;
// Up and Down roll the titles through the rows as a ring.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace content {

struct MenuEntry {
  std::string_view title;        // exactly 18 characters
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

inline constexpr int kMenuColumn = 54;
inline constexpr int kMenuFirstRow = 13;  // slot k stands on row 12 + k
inline constexpr std::size_t kTitleSlotLength = 19;

// A ring of 15 title slots, numbered 1 to 15 at indices 0 to 14.
using TitleSlots = std::array<std::string, 15>;

// The menu's state: the entry under the bar and the ring of titles.
struct MenuRing {
  std::int16_t Selection = 0;  // entry under the bar, 1 to 15
  TitleSlots TitleRing{};      // slots 1 to 7 are the visible rows
  TitleSlots TitleRingCopy{};  // the ring as it stood before a move
};

// Start-up: Selection 4, both rings filled with the fifteen titles in order.
void FillTitleRing(MenuRing& menu);
// Writes slots 1 to 7 on rows 13 to 19 in their colours.
void DrawMenuRows(const MenuRing& menu);
void SelectNext(MenuRing& menu);
void SelectPrevious(MenuRing& menu);

// Moves the cursor to column 1 of the row and hides it under a black block.
void ParkCursor(int row = 1);

}  // namespace content
