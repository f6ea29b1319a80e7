/*
 * Reads a PSF font from memory into glyph bitmaps and a map from code points to glyph numbers.
 * ParsePsf chooses a parser by the magic number; each parser checks the header, copies the bitmaps
 * and then walks the Unicode table that follows them. A failure returns an empty font with a
 * reason, even if bitmaps were already copied. Success leaves error untouched, so callers should
 * judge by glyph_count.
 */
#include "platform/pc/psf_font.h"

#include "platform/pc/utf8.h"

namespace platform::pc {
namespace {

constexpr std::uint8_t kPsf1Magic0 = 0x36, kPsf1Magic1 = 0x04;
constexpr std::uint8_t kPsf1Mode512 = 0x01;   // 512 glyphs, not 256
constexpr std::uint8_t kPsf1HasTable = 0x02;  // a Unicode table follows the glyphs
constexpr std::uint16_t kPsf1Separator = 0xFFFF;
constexpr std::uint16_t kPsf1SequenceStart = 0xFFFE;

constexpr std::uint32_t kPsf2Magic = 0x864AB572;
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;

// Assembles the value byte by byte, so neither alignment nor the host's byte order matters. The
// caller must have checked that at + 3 lies inside the span.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void Note(PsfFont& font, char32_t code_point, int glyph) {
  // emplace leaves an existing entry alone, which is how the first glyph wins.
  font.glyph_of_code_point.emplace(code_point, glyph);
}

PsfFont Fail(std::string& error, std::string why) {
  error = std::move(why);
  return PsfFont{};
}

PsfFont ParsePsf1(std::span<const std::uint8_t> b, std::string& error) {
  if (b.size() < 4) return Fail(error, "truncated header");
  const std::uint8_t mode = b[2];
  PsfFont font;
  font.glyph_count = (mode & kPsf1Mode512) ? 512 : 256;
  font.height = b[3];
  // A row of 8 dots is one byte, so height is also the bytes per glyph: 256 glyphs of 16 lines
  // take 4096.
  const std::size_t glyph_bytes = static_cast<std::size_t>(font.glyph_count) * font.height;
  if (font.height == 0 || b.size() < 4 + glyph_bytes) return Fail(error, "truncated glyphs");
  font.bitmaps.assign(b.begin() + 4, b.begin() + 4 + static_cast<std::ptrdiff_t>(glyph_bytes));
  if (!(mode & kPsf1HasTable)) return Fail(error, "no Unicode table");
  std::size_t at = 4 + glyph_bytes;
  bool in_sequence = false;  // a sequence of combining characters names no single code point
  // Only a separator moves on to the next glyph, so the table must hold one for each glyph;
  // whatever follows the last is ignored.
  for (int glyph = 0; glyph < font.glyph_count;) {
    if (at + 2 > b.size()) return Fail(error, "truncated Unicode table");
    const std::uint16_t unit = static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
    at += 2;
    if (unit == kPsf1Separator) {
      ++glyph;
      in_sequence = false;
    } else if (unit == kPsf1SequenceStart) {
      // Stays set until the separator, so the rest of this glyph's entries are skipped.
      in_sequence = true;
    } else if (!in_sequence) {
      Note(font, unit, glyph);
    }
  }
  return font;
}

PsfFont ParsePsf2(std::span<const std::uint8_t> b, std::string& error) {
  if (b.size() < 32) return Fail(error, "truncated header");
  const std::uint32_t header_size = Le32(b, 8), flags = Le32(b, 12), count = Le32(b, 16);
  const std::uint32_t glyph_size = Le32(b, 20), height = Le32(b, 24), width = Le32(b, 28);
  if (width != 8) return Fail(error, "glyphs are " + std::to_string(width) + " dots wide, not 8");
  // These limits also keep the product below small, at most 65536 * 64 = 4194304 bytes.
  if (height == 0 || height > 64 || glyph_size != height || count == 0 || count > 65536) {
    return Fail(error, "unusable glyph size or count");
  }
  const std::size_t glyph_bytes = std::size_t{count} * glyph_size;
  // The file size is compared with header_size before the subtraction, which would otherwise wrap
  // round to a huge number.
  if (header_size < 32 || b.size() < header_size || b.size() - header_size < glyph_bytes) {
    return Fail(error, "truncated glyphs");
  }
  PsfFont font;
  font.glyph_count = static_cast<int>(count);
  font.height = static_cast<int>(height);
  font.bitmaps.assign(b.begin() + header_size,
                      b.begin() + static_cast<std::ptrdiff_t>(header_size + glyph_bytes));
  if (!(flags & kPsf2HasTable)) return Fail(error, "no Unicode table");
  std::size_t at = header_size + glyph_bytes;
  bool in_sequence = false;
  for (int glyph = 0; glyph < font.glyph_count;) {
    if (at >= b.size()) return Fail(error, "truncated Unicode table");
    // The bytes 0xFF and 0xFE never occur in UTF-8, so they can be tested before decoding.
    if (b[at] == kPsf2Separator) {
      ++glyph;
      ++at;
      in_sequence = false;
    } else if (b[at] == kPsf2SequenceStart) {
      in_sequence = true;
      ++at;
    } else {
      const utf8::Decoded decoded =
          utf8::DecodeFront(std::string_view(reinterpret_cast<const char*>(b.data()) + at, b.size() - at));
      // A length of 0 covers a sequence cut off by the end of the file too; going on would leave
      // at where it is and loop for ever.
      if (decoded.length == 0) return Fail(error, "malformed UTF-8 in the Unicode table");
      // Characters inside a sequence are still decoded, because their length is needed to step
      // over them.
      if (!in_sequence) Note(font, decoded.code_point, glyph);
      at += decoded.length;
    }
  }
  return font;
}

}  // namespace

PsfFont ParsePsf(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.size() >= 2 && bytes[0] == kPsf1Magic0 && bytes[1] == kPsf1Magic1) return ParsePsf1(bytes, error);
  if (bytes.size() >= 4 && Le32(bytes, 0) == kPsf2Magic) return ParsePsf2(bytes, error);
  return Fail(error, "not a PSF font");
}

}  // namespace platform::pc
