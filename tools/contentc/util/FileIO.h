// Whole-file reading and writing for the content compiler, with errors that name the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zxc {

// Throws ContentError naming the file when it cannot be read.
std::vector<uint8_t> readFile(const std::string& path);
std::string readTextFile(const std::string& path);

// Writes the bytes, creating missing parent folders; throws ContentError on failure. The bytes go to a
// temporary file first, so that a failed build never leaves a half-written asset behind.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void writeTextFile(const std::string& path, const std::string& text);

// The extension after the last '.' of the file name, lower-cased ("" when there is none).
std::string extensionOf(const std::string& path);
// The file name without its folders.
std::string baseNameOf(const std::string& path);
// The folder part of the path ("" for a bare name).
std::string dirNameOf(const std::string& path);

}  // namespace zxc
