// Whole files in and out, for the authoring tools.
#pragma once

#include <cstddef>
#include <string>

namespace tools::common {

// The most bytes a source or an included file may hold: far more than any
// issue's text or picture, far less than a device that never ends.
inline constexpr std::size_t kMostSourceBytes = std::size_t{16} << 20;

// Where a source may stand: anywhere the author names it, or (an included
// file) in the folder of the file that names it, a link too as long as it
// leads to a file in that folder or below it.
enum class SourcePlace { kAnywhere, kInItsFolder };

// Reads every byte of a source: a regular file (never a device, a pipe or a
// folder; opened without waiting for a writer) of at most kMostSourceBytes.
// On failure returns false with the reason in error.
bool ReadSourceFile(const std::string& path, SourcePlace place, std::string& bytes, std::string& error);

// Writes the bytes beside the target and renames them over it, so that the
// target is either the old file or the whole new one; a failure leaves no
// temporary file behind.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, int& error_number);

// Writes a new file, never one that is there already; false with errno's
// value in error_number when it cannot.
bool WriteNewFile(const std::string& path, const std::string& bytes, int& error_number);

}  // namespace tools::common
