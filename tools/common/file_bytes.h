// Whole files in and out, for the authoring tools.
#pragma once

#include <cstddef>
#include <string>

namespace tools::common {

// The most bytes a source or an included file may hold: far more than any
// issue's text or picture, far less than a device that never ends.
inline constexpr std::size_t kMostSourceBytes = std::size_t{16} << 20;
// The most bytes a magazine file may hold for the tools: as a source, since
// the packer reads one back as a source (--unpack).
inline constexpr std::size_t kMostMagazineBytes = kMostSourceBytes;

// Where a source may stand: anywhere the author names it, or (an included
// file) in the folder of the file that names it, a link too as long as it
// leads to a file in that folder or below it.
enum class SourcePlace { kAnywhere, kInItsFolder };

// Reads every byte of a source: a regular file (never a device, a pipe or a
// folder; opened without waiting for a writer) of at most kMostSourceBytes.
// On failure returns false with the reason in error.
bool ReadSourceFile(const std::string& path, SourcePlace place, std::string& bytes, std::string& error);

// Opens a magazine file to be read as a stream: a regular file (never a
// device, a pipe or a folder; opened without waiting for a writer) of at
// most kMostMagazineBytes, told before a byte is read. The descriptor, or
// -1 with the reason in error.
int OpenMagazineFile(const std::string& path, std::string& error);
// Every byte of a magazine file held to the same; false with the reason.
bool ReadMagazineFile(const std::string& path, std::string& bytes, std::string& error);

// Writes the bytes beside the target and renames them over it, so that the
// target is either the old file or the whole new one; a failure leaves no
// temporary file behind. A target that is there must be a regular file or
// a link to one: a device or a pipe is never replaced by a file. On
// failure returns false with the reason in error.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// Writes a new file, never one that is there already; false with errno's
// value in error_number when it cannot.
bool WriteNewFile(const std::string& path, const std::string& bytes, int& error_number);

}  // namespace tools::common
