#include "platform/terminal/glyph_set.h"

#include <iconv.h>

#include <algorithm>

#include "platform/pc/cp437.h"

namespace platform::terminal {
namespace {

struct Stand {
  char32_t glyph;
  char ascii;
};

// The DEC special graphics set's lines and its checkerboard, which an 8-bit
// terminal with that set shows after ESC ( 0; double lines take the single.
constexpr std::array<Stand, 26> kLineDrawing = {{
    {U'─', 'q'}, {U'═', 'q'}, {U'│', 'x'}, {U'║', 'x'}, {U'┌', 'l'}, {U'╔', 'l'}, {U'┐', 'k'},
    {U'╗', 'k'}, {U'└', 'm'}, {U'╚', 'm'}, {U'┘', 'j'}, {U'╝', 'j'}, {U'├', 't'}, {U'╠', 't'},
    {U'┤', 'u'}, {U'╣', 'u'}, {U'┬', 'w'}, {U'╦', 'w'}, {U'┴', 'v'}, {U'╩', 'v'}, {U'┼', 'n'},
    {U'╬', 'n'}, {U'▒', 'a'}, {U'░', 'a'}, {U'·', '~'}, {U'°', 'f'},
}};

// Plain ASCII for the glyphs an 8-bit charset is most likely to miss.
constexpr std::array<Stand, 21> kAsciiStandIns = {{
    {U'█', '#'}, {U'▓', '#'}, {U'▒', ':'}, {U'░', '.'}, {U'▀', '"'}, {U'▄', '_'}, {U'▌', '|'},
    {U'▐', '|'}, {U'■', '#'}, {U'·', '.'}, {U'∙', '.'}, {U'•', '*'}, {U'°', 'o'}, {U'►', '>'},
    {U'◄', '<'}, {U'▲', '^'}, {U'▼', 'v'}, {U'→', '>'}, {U'←', '<'}, {U'↑', '^'}, {U'↓', 'v'},
}};

char AsciiStandIn(char32_t glyph) {
  for (const Stand& s : kAsciiStandIns) {
    if (s.glyph == glyph) return s.ascii;
  }
  if (glyph >= 0x2500 && glyph <= 0x257F) {  // box drawing
    if (glyph == U'─' || glyph == U'━' || glyph == U'═') return '-';
    if (glyph == U'│' || glyph == U'┃' || glyph == U'║') return '|';
    return '+';
  }
  return '?';
}

std::optional<char> LineDrawing(char32_t glyph) {
  for (const Stand& s : kLineDrawing) {
    if (s.glyph == glyph) return s.ascii;
  }
  return std::nullopt;
}

// Printable in an 8-bit charset: no C0 or C1 control, no DEL.
bool Printable(const std::string& bytes) {
  return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return b >= 0x20 && b != 0x7F && (b < 0x80 || b > 0x9F);
  });
}

class Converter {
 public:
  explicit Converter(const std::string& to) : cd_(iconv_open(to.c_str(), "UTF-8")) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The glyph in the charset, or empty when it has none.
  std::string Convert(std::string_view utf8) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return {};
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string in(utf8);
    char out[16];
    char* in_at = in.data();
    std::size_t in_left = in.size();
    char* out_at = out;
    std::size_t out_left = sizeof out;
    if (iconv(cd_, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
      return {};
    return std::string(out, static_cast<std::size_t>(out_at - out));
  }

 private:
  iconv_t cd_;
};

}  // namespace

GlyphSet GlyphSet::Utf8() {
  GlyphSet set;
  for (int b = 0; b < 256; ++b)
    set.bytes_[static_cast<std::size_t>(b)] = pc::Cp437Utf8(static_cast<std::uint8_t>(b));
  return set;
}

GlyphSet GlyphSet::ForCharset(std::string_view charset, bool line_drawing) {
  GlyphSet set;
  Converter exact{std::string(charset)};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t glyph = pc::Cp437Glyph(byte);
    std::string& bytes = set.bytes_[byte];
    if (glyph < 0x80) {
      bytes = glyph >= 0x20 && glyph != 0x7F ? std::string(1, static_cast<char>(glyph)) : std::string(" ");
      continue;
    }
    bytes = exact.Convert(pc::Cp437Utf8(byte));
    if (Printable(bytes)) continue;
    if (const std::optional<char> line = line_drawing ? LineDrawing(glyph) : std::nullopt) {
      bytes = std::string("\x1b(0") + *line + "\x1b(B";  // ESC ( 0 ... ESC ( B: in and out of the set
      continue;
    }
    bytes = std::string(1, AsciiStandIn(glyph));
  }
  return set;
}

}  // namespace platform::terminal
