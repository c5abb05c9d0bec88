/*
 * Keeps the news lines in a fixed array, moving them up one place when another arrives at ten.
 */
#include "game/fileread/messages.h"

#include <algorithm>
#include <cstring>

std::array<std::array<char, kMessageLineSize>, kMessageLines> MessageLines{};
int32_t MessageCount = 0;
int32_t MessagePage = 0;

void Messages_Reset()
{
    MessagePage = 0;
    MessageCount = 0;
    for (auto& line : MessageLines)
        line.fill(0);
}

void Messages_Add(const char* text)
{
    if (MessageCount >= kMessageLines) {
        std::copy(MessageLines.begin() + 1, MessageLines.end(), MessageLines.begin());
        // Counting back to 9 makes the append below reuse the last slot and end at 10 again.
        MessageCount = kMessageLines - 1;
    }
    auto& line = MessageLines[static_cast<size_t>(MessageCount)];
    line.fill(0);
    if (text)
        std::memcpy(line.data(), text, std::min(std::strlen(text), line.size() - 1));
    ++MessageCount;
}
