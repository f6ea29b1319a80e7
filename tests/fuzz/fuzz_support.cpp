/*
 * Gives the fuzz targets a private folder to run in, file helpers, and a line splitter to hold the
 * reader against. MakeOwnTempDir records the private and the starting folder in one static object,
 * and InOwnTempDir switches between them, so the setup must have run first. A failed setup, folder
 * change or write ends in Fail.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace {

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kLineLimit = 255;

struct Folders {
  std::string own{};       // this process's working folder
  std::string starting{};  // where the process was started
  std::vector<std::string> arguments{};
  std::vector<char*> argv{};
};

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

void RemoveOwnDir() {
  std::error_code ignored;
  std::filesystem::remove_all(TheFolders().own, ignored);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

void ChangeDir(const std::string& dir) {
  if (::chdir(dir.c_str()) != 0) Fail("cannot enter " + dir);
}

}  // namespace

void MakeOwnTempDir(int* argc, char*** argv) {
  // Constructed before atexit registers RemoveOwnDir, so it is destroyed only after that handler
  // has read the path.
  Folders& folders = TheFolders();
  std::string pattern = (std::filesystem::temp_directory_path() / "trimel-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a working folder under TMPDIR");
  folders.own = pattern;
  folders.starting = std::filesystem::current_path().string();
  std::atexit(RemoveOwnDir);

  bool has_prefix = false;
  for (int i = 0; i < *argc; ++i) {
    const std::string_view argument = (*argv)[i];
    has_prefix = has_prefix || StartsWith(argument, "-artifact_prefix=") ||
                 StartsWith(argument, "-exact_artifact_path=");
    folders.arguments.emplace_back(argument);
  }
  if (has_prefix) return;
  folders.arguments.push_back("-artifact_prefix=" + folders.starting + "/");
  // Pointers are taken once the last argument is in, since growing the vector can move the
  // characters of short strings. The static storage keeps them valid after the return.
  for (std::string& argument : folders.arguments) folders.argv.push_back(argument.data());
  folders.argv.push_back(nullptr);
  *argc = static_cast<int>(folders.arguments.size());
  *argv = folders.argv.data();
}

InOwnTempDir::InOwnTempDir() { ChangeDir(TheFolders().own); }

InOwnTempDir::~InOwnTempDir() { ChangeDir(TheFolders().starting); }

void WriteBytes(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.good()) Fail("cannot write " + name);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ModelLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] != kCtrlZ) {
    std::string line;
    for (; pos < bytes.size() && bytes[pos] != kCr && bytes[pos] != kCtrlZ; ++pos) {
      // Bytes past the limit are still stepped over, so 300 characters without a CR give one line
      // of 255, not two.
      if (line.size() < kLineLimit) line += bytes[pos];
    }
    // A Ctrl-Z is not consumed here, so the outer loop stops at it: "a", CR, CR, LF, "b", Ctrl-Z,
    // "c" gives "a", an empty line and "b".
    if (pos < bytes.size() && bytes[pos] == kCr) {
      ++pos;
      if (pos < bytes.size() && bytes[pos] == kLf) ++pos;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  std::fflush(stderr);
  // Abort skips the atexit handlers, so the working folder stays behind.
  std::abort();
}

}  // namespace fuzz
