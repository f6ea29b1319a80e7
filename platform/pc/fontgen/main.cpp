// trimel-fontgen: turns a console font (PSF with a Unicode table) into the
// source of BuiltInFont(), so that the program carries its font in itself.
//
//   trimel-fontgen FONT.psf OUTPUT.cpp [NAME]   (NAME: the font as the comment names it)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/pc/vga_font.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: trimel-fontgen FONT.psf OUTPUT.cpp [NAME]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (!in.eof() && in.fail()) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  std::string error;
  const platform::pc::PsfFont psf = platform::pc::ParsePsf(bytes, error);
  platform::pc::VgaFont font{};
  if (psf.glyph_count == 0 || !platform::pc::FontFromPsf(psf, font, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "// Made by trimel-fontgen from " << (argc == 4 ? argv[3] : argv[1]) << "; do not edit.\n"
      << "#include \"platform/pc/vga_font.h\"\n\nnamespace platform::pc {\nnamespace {\n"
      << "constexpr VgaFont kFont = {{\n";
  for (const platform::pc::GlyphRows& glyph : font) {
    out << "    {";
    for (std::size_t k = 0; k < glyph.size(); ++k) out << (k ? "," : "") << static_cast<int>(glyph[k]);
    out << "},\n";
  }
  out << "}};\n}  // namespace\n\nconst VgaFont& BuiltInFont() { return kFont; }\n\n}  // namespace "
         "platform::pc\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
