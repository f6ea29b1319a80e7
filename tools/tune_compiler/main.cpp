// trimel-tune-compiler: compiles tune texts into HSC-Tracker modules.
//
//   trimel-tune-compiler TUNE.txt OUT.hsc               one module
//   trimel-tune-compiler --source OUT.cpp TUNE.txt...   the program's compiled-in tunes
//
// Mistakes go to standard error as "file:line: what is wrong"; then the exit
// code is 1 and nothing is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/visible_text.h"
#include "tools/tune_compiler/module_source.h"
#include "tools/tune_compiler/tune_compiler.h"
#include "version/version_option.h"

namespace {

// Also returned when an input cannot be read or the output cannot be written.
constexpr int kExitMistakes = 1;
constexpr int kExitUsage = 2;

int Usage() {
  std::cerr << "usage: trimel-tune-compiler TUNE.txt OUT.hsc\n"
               "       trimel-tune-compiler --source OUT.cpp TUNE.txt...\n"
               "       trimel-tune-compiler --version\n";
  return kExitUsage;
}

// Leaves text as it was when the file does not open. Binary mode keeps the bytes unchanged on each
// platform, so carriage returns reach the compiler, which trims them.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out errors that buffered output would otherwise show only on closing. A
  // failed open leaves the stream in a failed state too, so it also ends up as false here.
  return static_cast<bool>(out.flush());
}

// Compiles every tune; reports each mistake. False when there was one.
bool CompileAll(const std::vector<std::string>& paths,
                std::vector<tools::tune_compiler::NamedModule>& modules) {
  bool ok = true;
  for (const std::string& path : paths) {
    std::string text;
    if (!ReadFile(path, text)) {
      std::cerr << platform::pc::TerminalText(path + ": cannot be read") << "\n";
      ok = false;
      // Goes on with the next tune, so that one run reports the mistakes of all the files.
      continue;
    }
    tools::tune_compiler::CompiledTune tune = tools::tune_compiler::CompileTune(text);
    for (const tools::tune_compiler::Diagnostic& error : tune.errors) {
      std::cerr << platform::pc::TerminalText(tools::tune_compiler::FormatDiagnostic(path, error)) << "\n";
    }
    if (!tune.ok()) ok = false;
    // Added even when the tune has errors; main drops the whole list when this function returns
    // false. On success the modules stand in the order of the paths.
    modules.push_back({std::move(tune.title), std::move(tune.bytes)});
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (version::AnswerVersion(argc, argv, "trimel-tune-compiler")) return 0;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<tools::tune_compiler::NamedModule> modules;
  // Needs the option, the output and at least one tune. With no tune given, the call falls through
  // to the usage text.
  if (args.size() >= 3 && args[0] == "--source") {
    if (!CompileAll({args.begin() + 2, args.end()}, modules)) return kExitMistakes;
    if (!WriteFile(args[1], tools::tune_compiler::ModuleSource(modules))) {
      std::cerr << platform::pc::TerminalText(args[1] + ": cannot be written") << "\n";
      return kExitMistakes;
    }
    return 0;
  }
  // rfind with position 0 tests for a prefix. Without it, "--source OUT.cpp" would be taken as a
  // tune named "--source" and an output to overwrite.
  if (args.size() == 2 && args[0].rfind("--", 0) != 0) {
    if (!CompileAll({args[0]}, modules)) return kExitMistakes;
    // CompileAll returned true for one path, so there is exactly one module.
    const std::vector<std::uint8_t>& bytes = modules[0].bytes;
    if (!WriteFile(args[1], std::string(bytes.begin(), bytes.end()))) {
      std::cerr << platform::pc::TerminalText(args[1] + ": cannot be written") << "\n";
      return kExitMistakes;
    }
    return 0;
  }
  return Usage();
}
