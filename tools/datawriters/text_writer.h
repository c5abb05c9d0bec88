#pragma once
// Keyed text files for tests and tools: the mark "1PRK", then the text coded line by
// line. Each character is XORed with the key's characters in turn (the key starts
// again after every line feed) and the coded bytes are stored shifted by four bits,
// so n characters take n + 1 bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace datawriters {

std::vector<uint8_t> KeyedTextFile(const std::string& key, const std::string& text);

}  // namespace datawriters
