// Byte fixtures and the lines they read as, shared by the scanner's tests
// and the text file's.
#pragma once

#include <string>
#include <vector>

namespace content_test {

// One fixture: the raw bytes of a file and the lines expected from them.
struct ReadingCase {
  const char* name;
  // A std::string rather than a C string, because a fixture may contain zero bytes.
  std::string bytes;
  std::vector<std::string> lines;  // read one by one until the end-of-file test is true
};

inline std::string Repeat(char ch, std::size_t n) { return std::string(n, ch); }

// A CR ends a line and takes a directly following LF with it, a Ctrl-Z ends the text, and a line
// keeps its first 255 characters. In "a\r\r\nb" the first CR ends "a", the second with its LF ends
// an empty line, and "b" remains.
inline std::vector<ReadingCase> ReadingCases() {
  using namespace std::string_literals;
  // The s suffix on the last case keeps its length; without it the string would stop at the
  // leading zero byte.
  return {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"lone CR ends a line", "ab\rcd\r", {"ab", "cd"}},
      {"lone LF is text", "ab\ncd\r\nef", {"ab\ncd", "ef"}},
      {"LF before CR is text", "ab\n\rcd", {"ab\n", "cd"}},
      {"LF-only file is one line", "ab\ncd\nef\n", {"ab\ncd\nef\n"}},
      {"CR CR LF is an empty line between", "a\r\r\nb", {"a", "", "b"}},
      {"CR LF LF: the second LF starts the next line", "a\r\n\nb", {"a", "\nb"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"Ctrl-Z mid-line",
       "ab\x1A"
       "cd\r\nef\r\n",
       {"ab"}},
      {"Ctrl-Z at a line start",
       "ab\r\n\x1A"
       "cd\r\n",
       {"ab"}},
      {"Ctrl-Z between CR and LF", "ab\r\x1A\ncd", {"ab"}},
      {"Ctrl-Z first",
       "\x1A"
       "ab",
       {}},
      {"300 characters, then a normal line", Repeat('x', 300) + "\r\nnext\r\n", {Repeat('x', 255), "next"}},
      {"exactly 255 characters", Repeat('y', 255) + "\r\nz", {Repeat('y', 255), "z"}},
      {"256 characters", Repeat('y', 255) + "Q\r\nz", {Repeat('y', 255), "z"}},
      {"Ctrl-Z in the cut-off rest",
       Repeat('x', 280) + "\x1A"
                          "after\r\n",
       {Repeat('x', 255)}},
      {"last line without a line end", "ab\r\ncd", {"ab", "cd"}},
      {"empty file", "", {}},
      {"every other byte is kept", "\x00\x01\x7F\x80\xFF\t\x08\r\n"s, {"\x00\x01\x7F\x80\xFF\t\x08"s}},
  };
}

}  // namespace content_test
