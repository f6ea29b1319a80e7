/*
 * Builds the text of a C++ source file from compiled modules. ModuleSource writes one numbered
 * byte array per module, then a table that pairs each title with its array. Both loops number by
 * position in the list, so they must walk it in the same order for the names to match.
 */
#include "tools/tune_compiler/module_source.h"

namespace tools::tune_compiler {
namespace {

// Puts a backslash before each quote or backslash, so that a title such as a\b keeps its backslash
// when the literal is compiled.
std::string CppString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void AppendBytes(std::string& out, const std::vector<std::uint8_t>& bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  constexpr std::size_t kPerLine = 16;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += i % kPerLine == 0 ? "\n    " : " ";
    out += "0x";
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
    out += ',';
  }
  out += "\n";
}

}  // namespace

std::string ModuleSource(const std::vector<NamedModule>& modules) {
  std::string out =
      "// Written by trimel-tune-compiler from the tune texts in music/tunes/; edit those, not this.\n"
      "#include \"music/player/compiled_tunes.h\"\n\n"
      "#include <array>\n\n"
      "namespace music::player {\nnamespace {\n";
  for (std::size_t i = 0; i < modules.size(); ++i) {
    out += "\n// " + modules[i].title + "\nconstexpr std::uint8_t kTune" + std::to_string(i) + "[] = {";
    AppendBytes(out, modules[i].bytes);
    out += "};\n";
  }
  const std::string count = std::to_string(modules.size());
  out += "\n}  // namespace\n\nstd::span<const CompiledTuneData> CompiledTunes() {\n";
  // The table is static in the written code because the returned span points into it.
  out += "  static constexpr std::array<CompiledTuneData, " + count + "> kTunes{{\n";
  for (std::size_t i = 0; i < modules.size(); ++i) {
    out += "      {" + CppString(modules[i].title) + ", kTune" + std::to_string(i) + "},\n";
  }
  out += "  }};\n  return kTunes;\n}\n\n}  // namespace music::player\n";
  return out;
}

}  // namespace tools::tune_compiler
