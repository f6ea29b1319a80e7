// Fuzz target: the line reader and the section extraction. The input is
// the magazine file. A few sections are extracted from it and the temporary
// file read back, and every way of reading lines (the reader's buffered
// file, also with the input straddling a refill of its buffer, and its
// scanner fed in uneven chunks) must agree with the model of the reading
// rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/line_scanner.h"
#include "fuzz_support.h"
#include "platform/console/console.h"
#include "reader/magazine.h"
#include "reader/text_file.h"
#include "tests/support/memory_backend.h"

namespace {

using Lines = std::vector<std::string>;

// What ExtractSection must leave in the temporary file: the lines after the
// first line equal to key, up to the first "=End=" or the end of the text.
Lines ModelSection(const Lines& lines, std::string_view key) {
  const auto marker = std::find(lines.begin(), lines.end(), key);
  if (marker == lines.end()) return {};
  const auto end = std::find(marker + 1, lines.end(), content::kEndLine);
  return Lines(marker + 1, end);
}

std::string WithLineEnds(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

void Expect(int code, const char* what) {
  if (code != 0) fuzz::Fail(std::string(what) + " failed with code " + std::to_string(code));
}

// Every line through ReadLine, then the count again through SkipLine; past
// the end of the text reading yields empty lines and no failure.
Lines ReadThroughTextFile(const std::string& name) {
  reader::TextFile file;
  Expect(file.OpenRead(name), "OpenRead");
  Lines lines;
  for (;;) {
    bool at_end = false;
    Expect(file.AtEnd(at_end), "AtEnd");
    if (at_end) break;
    content::Line line;
    Expect(file.ReadLine(line), "ReadLine");
    if (line.size() > content::kMaxLineLength) fuzz::Fail("a line longer than 255 characters was read");
    lines.push_back(line);
  }
  content::Line beyond = "x";
  Expect(file.ReadLine(beyond), "ReadLine past the end");
  if (!beyond.empty()) fuzz::Fail("reading past the end of the text gave a non-empty line");

  Expect(file.OpenRead(name), "reopening");
  std::size_t skipped = 0;
  for (;;) {
    bool at_end = false;
    Expect(file.AtEnd(at_end), "AtEnd");
    if (at_end) break;
    Expect(file.SkipLine(), "SkipLine");
    if (++skipped > lines.size()) break;
  }
  if (skipped != lines.size()) fuzz::Fail("SkipLine counts another number of lines than ReadLine reads");
  Expect(file.Close(), "Close");
  return lines;
}

// The scanner fed in chunks of 1 to 17 bytes, sizes taken from the input.
Lines ReadThroughScanner(std::string_view bytes) {
  Lines lines;
  std::size_t pos = 0;
  std::size_t chunk_pick = 0;
  while (pos < bytes.size() && bytes[pos] != content::kCtrlZ) {
    content::Line line;
    content::LineScanner scanner(&line);
    while (!scanner.Done()) {
      if (pos == bytes.size()) {
        scanner.EndOfFile();
        break;
      }
      const std::size_t chunk = 1 + static_cast<std::uint8_t>(bytes[chunk_pick++ % bytes.size()]) % 17;
      const std::size_t taken = scanner.Feed(bytes.substr(pos, std::min(chunk, bytes.size() - pos)));
      if (taken == 0 && !scanner.Done()) fuzz::Fail("the scanner took nothing of a chunk and is not done");
      pos += taken;
    }
    lines.push_back(line);
  }
  return lines;
}

// The input behind a long first line that ends the reader's first buffer
// 0 to 7 bytes into the input, so that a line end, a Ctrl-Z or the end of
// the file can straddle the refill. The long line keeps its first 255
// characters only, so a short one stands for it in the model.
void ReadAcrossTheBufferEnd(std::string_view bytes) {
  static const std::string kName = "refill.txt";
  static const std::string kLongLine(reader::TextFile::kBufferSize, 'p');
  const std::size_t into_input = bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]) % 8;
  std::string text = kLongLine.substr(into_input);
  text += bytes;
  fuzz::WriteBytes(kName, text);
  const Lines expected = fuzz::ModelLines(std::string(content::kMaxLineLength + 1, 'p') + std::string(bytes));

  reader::TextFile file;
  Expect(file.OpenRead(kName), "OpenRead");
  for (const std::string& line : expected) {
    bool at_end = false;
    Expect(file.AtEnd(at_end), "AtEnd");
    content::Line read;
    Expect(file.ReadLine(read), "ReadLine");
    if (at_end || read != line) fuzz::Fail("lines differ across the buffer's end");
  }
  bool at_end = false;
  Expect(file.AtEnd(at_end), "AtEnd");
  if (!at_end) fuzz::Fail("more lines across the buffer's end than the model has");
}

void ExtractAndCompare(const Lines& model, std::string_view key) {
  reader::ExtractSection(key);
  reader::FlushTempSectionFile("after the extraction");
  reader::CloseSectionFiles("after the extraction");
  const Lines section = ModelSection(model, key);
  const std::string temp_name(content::kTempSectionFileName);
  if (fuzz::ReadBytes(temp_name) != WithLineEnds(section)) {
    fuzz::Fail("the temporary file of key \"" + std::string(key) +
               "\" is not the section's lines with CR LF");
  }
  if (ReadThroughTextFile(temp_name) != section) fuzz::Fail("the temporary file reads back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::MakeOwnTempDir(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InOwnTempDir in_own_dir;
  const std::string_view bytes = fuzz::AsText(data, size);
  const std::string magazine_name(content::kMagazineFileName);
  fuzz::WriteBytes(magazine_name, bytes);
  const Lines model = fuzz::ModelLines(bytes);

  platform::console::MemoryBackend console;
  platform::console::UseConsoleBackend(&console);
  try {
    if (ReadThroughTextFile(magazine_name) != model) fuzz::Fail("TextFile reads other lines than the model");
    if (ReadThroughScanner(bytes) != model)
      fuzz::Fail("the scanner in chunks reads other lines than the model");
    ReadAcrossTheBufferEnd(bytes);

    // The usual keys, an empty line, and the keys the input itself offers:
    // its first line and the line behind its first "=End=".
    std::vector<std::string> keys = {"=Cover=", "=Menu=", "=Gallery=", "=End=", ""};
    if (!model.empty()) keys.push_back(model.front());
    const auto end = std::find(model.begin(), model.end(), content::kEndLine);
    if (end != model.end() && end + 1 != model.end()) keys.push_back(*(end + 1));
    for (const std::string& key : keys) ExtractAndCompare(model, key);
  } catch (const platform::console::ProgramEnded& ended) {
    fuzz::Fail("run-time error " + std::to_string(ended.exit_code) +
               " on a readable file: " + console.stdout_text);
  }
  (void)reader::Magazine().MagazineFile.Close();
  (void)reader::Magazine().TempSectionFile.Close();
  platform::console::UseConsoleBackend(nullptr);
  return 0;
}
