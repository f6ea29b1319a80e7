/*
 * Turns the "Name: value" lines that describe an issue into typed values, and orders issues by
 * them. FindAboutAtStart collects the lines between the key line and the end line near the start
 * of a text, and ParseAbout reads such lines into title, number, date and summary. Unusable lines
 * don't stop the parse: each adds a problem with its line number, and the remaining lines are
 * still read. ComesBefore and GivesItsAge work on the parsed result, where a missing date or
 * number stays an empty optional.
 */
#include "content/issue_about.h"

#include <array>
#include <cstdio>
#include <tuple>

#include "content/coded_line.h"
#include "content/line_scanner.h"
#include "content/magazine_file.h"
#include "content/nearest_name.h"
#include "platform/pc/ascii_case.h"
#include "platform/pc/visible_text.h"

namespace content {
namespace {

// The values index the array of first lines in ParseAbout, which has one slot per row of kFields,
// so they must stay below that table's size.
enum class Field { kTitle, kNumber, kDate, kSummary };

struct FieldName {
  Field field;
  std::string_view name;  // as written in front of the colon
};
constexpr std::array<FieldName, 4> kFields = {{
    {Field::kTitle, "Title"},
    {Field::kNumber, "Number"},
    {Field::kDate, "Date"},
    {Field::kSummary, "Summary"},
}};

// Bytes the console acts on instead of showing: bell, backspace, line feed.
constexpr std::string_view kActingBytes = "\x07\x08\x0A";

std::string Quoted(std::string_view bytes) {
  return "\"" + platform::pc::VisibleText(bytes, platform::pc::QuotedBytes::kCp437) + "\"";
}

// Strips spaces only. A line holding just a tab is therefore not blank to ParseAbout, which
// reports it as no field.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Expects digits only, and few enough for an int: callers check with AllDigits and limit the
// length first. Leading zeros are harmless: "042" gives 42.
int Digits(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

// The month must be 1 to 12, as it indexes the table. February has 29 days in 2000 and 2024 but 28
// in 1900.
int DaysIn(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// "YYYY-MM-DD" or "YYYY-MM", a real day; else why not.
std::optional<IssueDate> ReadDate(std::string_view text, std::string& why) {
  const bool with_day = text.size() == 10;
  // The length test comes first, because the indexing and substr calls after it rely on 7 or 10
  // characters.
  if ((text.size() != 7 && !with_day) || text[4] != '-' || (with_day && text[7] != '-') ||
      !AllDigits(text.substr(0, 4)) || !AllDigits(text.substr(5, 2)) ||
      (with_day && !AllDigits(text.substr(8, 2)))) {
    why = "write the date as YYYY-MM-DD or YYYY-MM";
    return std::nullopt;
  }
  // Day 0 stands for "no day given": "2024-02" becomes 2024, 2, 0. DateText and ComesBefore rely
  // on it.
  IssueDate date{Digits(text.substr(0, 4)), Digits(text.substr(5, 2)),
                 with_day ? Digits(text.substr(8, 2)) : 0};
  if (date.year < 1000) {
    why = "the year has four digits from 1000";
  } else if (date.month < 1 || date.month > 12) {
    // The month has to be refused before the next branch passes it to DaysIn.
    why = "there is no month " + std::to_string(date.month);
  } else if (with_day && (date.day < 1 || date.day > DaysIn(date.year, date.month))) {
    why = "the month has no day " + std::to_string(date.day);
  } else {
    return date;
  }
  return std::nullopt;
}

// A line that names no field: the one it was probably meant to name.
std::string NoFieldMessage(std::string_view line, std::string_view name, bool has_colon) {
  std::string message = Quoted(line.substr(0, 40)) + " is no field";
  std::vector<std::string> names;
  std::optional<std::string> near;
  for (const FieldName& known : kFields) {
    names.emplace_back(known.name);
    if (platform::pc::SameIgnoringCase(known.name, name)) near = std::string(known.name);
  }
  // A name that differs only in case has already been matched. The looser guess needs a colon,
  // since without one the name is the whole line.
  if (!near && has_colon) near = NearestName(name, names);
  if (near) return message + ": write it " + *near + ":";
  return message + ": write Title:, Number:, Date: or Summary: and its value";
}

}  // namespace

ParsedAbout ParseAbout(const std::vector<std::string>& lines) {
  ParsedAbout parsed;
  // Line numbers start at 1, so 0 means that no value has been accepted for the field yet.
  std::array<std::size_t, kFields.size()> given{};  // the line of each field, once read
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t number = i + 1;
    const std::string_view line = lines[i];
    auto problem = [&](std::string message) { parsed.problems.push_back({number, std::move(message)}); };
    if (TrimSpaces(line).empty()) continue;
    const std::size_t colon = line.find(':');
    const std::string_view name = colon == std::string_view::npos ? line : TrimSpaces(line.substr(0, colon));
    const FieldName* field = nullptr;
    for (const FieldName& known : kFields) {
      if (known.name == name) field = &known;
    }
    if (field == nullptr) {
      problem(NoFieldMessage(line, name, colon != std::string_view::npos));
      continue;
    }
    const std::string label = std::string(field->name) + ":";
    const std::string_view value = TrimSpaces(line.substr(colon + 1));
    const std::size_t index = static_cast<std::size_t>(field->field);
    if (value.empty()) {
      problem(label + " has no value");
      continue;
    }
    if (field->field != Field::kSummary && given[index] != 0) {
      problem("a second " + label + " (the first on line " + std::to_string(given[index]) +
              "): an issue has one");
      continue;
    }
    // Only real codes count: "me@home" passes, "@X1FHome" does not.
    if (!ShowLine(value).codes.empty()) {
      problem(label + " " + Quoted(value) + " holds a colour code; the shelf shows plain text");
      continue;
    }
    if (value.find_first_of(kActingBytes) != std::string_view::npos) {
      problem(label + " " + Quoted(value) + " holds a byte the screen acts on instead of showing");
      continue;
    }
    switch (field->field) {
      case Field::kTitle:
        if (value.size() > kAboutTitleLength) {
          problem("the title is " + std::to_string(value.size()) + " characters; the shelf shows " +
                  std::to_string(kAboutTitleLength));
          continue;
        }
        parsed.about.title = std::string(value);
        break;
      case Field::kNumber:
        // The length is tested before Digits runs, so the value can't overflow. Leading zeros
        // count towards the five: "00012" is 12, "000012" is refused.
        if (!AllDigits(value) || value.size() > 5 || Digits(value) == 0) {
          problem("Number: " + Quoted(value) + " is no issue number: write digits, 1 to " +
                  std::to_string(kAboutMostNumber));
          continue;
        }
        parsed.about.number = static_cast<unsigned>(Digits(value));
        break;
      case Field::kDate: {
        std::string why;
        const std::optional<IssueDate> date = ReadDate(value, why);
        if (!date) {
          problem("Date: " + Quoted(value) + ": " + why);
          continue;
        }
        parsed.about.date = date;
        break;
      }
      case Field::kSummary:
        // Summary may repeat; its lines are joined by one space, so "One" and "two" give "One
        // two".
        if (!parsed.about.summary.empty()) parsed.about.summary += ' ';
        parsed.about.summary += value;
        break;
    }
    given[index] = number;
  }
  return parsed;
}

// Gives nothing when no key line lies within the window. Without an end line, ended stays false
// and the lines up to the window's edge are returned; the last may be cut short there.
std::optional<AboutAtStart> FindAboutAtStart(std::string_view start) {
  start = start.substr(0, kAboutWindow);
  std::optional<AboutAtStart> found;
  for (std::size_t number = 1; HasLine(start); ++number) {
    const TextLine line = FirstLine(start);
    start.remove_prefix(line.length + line.line_end);
    if (!found) {
      if (line.kept == kAboutKey) found = AboutAtStart{number, {}, false};
      continue;
    }
    if (line.kept == kEndLine) {
      found->ended = true;
      return found;
    }
    found->lines.push_back(line.kept);
  }
  return found;
}

std::string DateText(const IssueDate& date) {
  char text[16];
  if (date.day == 0)
    std::snprintf(text, sizeof text, "%04d-%02d", date.year, date.month);
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// Newest first: dated issues precede undated ones, then the later date, then the higher number,
// with unnumbered issues last. A date without a day sorts as day 0, so 2024-05-10 precedes
// 2024-05. Two issues equal in both give false either way round, as a sort requires.
bool ComesBefore(const IssueAbout& a, const IssueAbout& b) {
  if (a.date.has_value() != b.date.has_value()) return a.date.has_value();
  if (a.date) {
    // The parameter must stay a reference: std::tie returns references to its members, which would
    // dangle if the date were copied in.
    const auto when = [](const IssueDate& d) { return std::tie(d.year, d.month, d.day); };
    if (when(*a.date) != when(*b.date)) return when(*a.date) > when(*b.date);
  }
  if (a.number.has_value() != b.number.has_value()) return a.number.has_value();
  return a.number && *a.number > *b.number;
}

// Either value is enough to place an issue; with neither, ComesBefore puts it behind all that have
// one.
bool GivesItsAge(const IssueAbout& about) { return about.date.has_value() || about.number.has_value(); }

}  // namespace content
