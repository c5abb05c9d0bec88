/*
 * Codes text against a repeating key and carries the low half of each coded byte into the next
 * output byte.
 */
#include "tools/datawriters/text_writer.h"

namespace datawriters {

std::vector<uint8_t> KeyedTextFile(const std::string& key, const std::string& text)
{
    std::vector<uint8_t> out = {'1', 'P', 'R', 'K'};
    size_t k = 0;
    uint8_t previous = 0;
    for (const char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        uint8_t v = c;
        if (!key.empty()) {
            v = static_cast<uint8_t>(c ^ static_cast<uint8_t>(key[k]));
            k = (k + 1) % key.size();
        }
        // The plain character is tested, after the line feed itself has been coded with the
        // running key.
        if (c == '\n')
            k = 0;
        out.push_back(static_cast<uint8_t>(previous << 4 | v >> 4));
        previous = v & 0x0F;
    }
    // Flushes the last half; empty text still gets this byte.
    out.push_back(static_cast<uint8_t>(previous << 4));
    return out;
}

}  // namespace datawriters
