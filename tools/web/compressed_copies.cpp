/*
 * Compresses a whole buffer in one call with zlib or Brotli, and picks by name the files that get
 * copies. Both compressors reserve the library's worst-case size, compress into it and cut the
 * string to what was written; failure gives nullopt, not a partial result.
 */
#include "tools/web/compressed_copies.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <array>
#include <climits>

namespace tools::web {

std::optional<std::string> Gzipped(std::string_view bytes) {
  // zlib counts its input in an unsigned int, so a longer text would be cut short by the cast
  // below.
  if (bytes.size() > UINT_MAX) return std::nullopt;
  z_stream stream{};
  constexpr int kGzipWindow = 15 + 16;  // the largest window, with gzip's header and trailer
  constexpr int kMemoryLevel = 9;
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    return std::nullopt;
  // The bound depends on the settings, so it is asked for after deflateInit2. With this much room
  // one deflate call can finish the stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  // zlib's interface takes the input as non-const; it only reads it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

// Brotli's usable window is 16 bytes less than its power of two, hence the + 16: 5000 bytes need
// 5016, so the window is 13 bits (8192).
std::optional<std::string> Brotlied(std::string_view bytes) {
  // The window no larger than the text, and no larger than Brotli's largest.
  int window = BROTLI_MIN_WINDOW_BITS;
  while (window < BROTLI_MAX_WINDOW_BITS && (std::size_t{1} << window) < bytes.size() + 16) ++window;
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  // Goes in as the room available and comes back as the bytes written.
  std::size_t size = out.size();
  // The size bound is 0 for an input too large to state it, which leaves out empty.
  if (out.empty() || !BrotliEncoderCompress(BROTLI_MAX_QUALITY, window, BROTLI_MODE_GENERIC, bytes.size(),
                                            reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                                            reinterpret_cast<std::uint8_t*>(out.data())))
    return std::nullopt;
  out.resize(size);
  return out;
}

bool IsCompressible(std::string_view file_name) {
  constexpr std::array<std::string_view, 8> kEndings = {".html", ".js",   ".css", ".json",
                                                        ".xml",  ".wasm", ".dat", ".svg"};
  for (const std::string_view ending : kEndings) {
    // Case counts, and a name that is nothing but the ending does not match.
    if (file_name.size() > ending.size() && file_name.substr(file_name.size() - ending.size()) == ending)
      return true;
  }
  return false;
}

}  // namespace tools::web
