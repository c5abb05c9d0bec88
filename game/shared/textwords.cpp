/*
 * Splits a line in one pass without copying: the words are views into the caller's text, which
 * must outlive them.
 */
#include "game/shared/textwords.h"

namespace objtext {

Words Split(std::string_view line)
{
    Words w;
    size_t i = 0;
    while (i < line.size() && w.count < kMaxWords) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Trailing blanks leave i at start, so they add no empty word.
        if (i > start)
            w.word[static_cast<size_t>(w.count++)] = line.substr(start, i - start);
    }
    return w;
}

}  // namespace objtext
