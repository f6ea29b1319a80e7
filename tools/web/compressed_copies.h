// Every text file and the wasm also as .gz and .br beside it, for a web
// server that sends a file's compressed copy to a browser that takes it
// (docs/web.md has the lines for nginx, Apache and Caddy), made here so
// that no server has to compress the same bytes again and again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tools::web {

// gzip (RFC 1952) at zlib's best.
std::optional<std::string> Gzipped(std::string_view bytes);
// Brotli (RFC 7932) at its best, its window as large as the text needs.
std::optional<std::string> Brotlied(std::string_view bytes);

// Whether a file of this name is worth its compressed copies: text and the
// wasm, not the pictures and the music, which are compressed already.
bool IsCompressible(std::string_view file_name);

}  // namespace tools::web
