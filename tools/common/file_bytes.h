// Whole files in and out, for the authoring tools.
#pragma once

#include <string>

namespace tools {

// Reads every byte of the file. On failure returns false with errno's value
// in error_number (a folder fails with EISDIR).
bool ReadFileBytes(const std::string& path, std::string& bytes, int& error_number);

// Writes the bytes beside the target and renames them over it, so that the
// target is either the old file or the whole new one; a failure leaves no
// temporary file behind.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, int& error_number);

}  // namespace tools
