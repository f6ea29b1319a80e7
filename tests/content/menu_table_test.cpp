/*
 * Holds the built-in menu table to its layout: titles of exactly kTitleLength characters, keys
 * with = at both ends, and at least kMenuRows entries.
 */
#include "content/menu_table.h"

#include <gtest/gtest.h>

namespace content_test {
namespace {

TEST(MenuTableTest, TitlesFillTheMenuColumnsAndKeysAreMarkerLines) {
  for (const content::MenuEntry& entry : content::MenuTable) {
    EXPECT_EQ(entry.title.size(), content::kTitleLength) << entry.title;
    // An entry may have no key, and front() and back() need a string that is not empty.
    if (!entry.section_key.empty()) {
      EXPECT_EQ(entry.section_key.front(), '=');
      EXPECT_EQ(entry.section_key.back(), '=');
    }
  }
  EXPECT_GE(content::MenuTable.size(), static_cast<std::size_t>(content::kMenuRows));
}

}  // namespace
}  // namespace content_test
