#include "game/misc/fx.h"

#include <cstdlib>
#include <cstring>

#include "engine/file/file.h"

std::array<FxEffect, kFxRows> FxTable;
int32_t FxCount = 0;
std::array<FxSound, kFxSoundTypes> FxSoundTable;

namespace {

// The first word of a line and the number after it, as "%s %d" reads them.
bool WordAndNumber(const char* line, const char* word, int32_t& number)
{
    while (*line == ' ' || *line == '\t')
        ++line;
    const size_t n = std::strlen(word);
    if (std::strncmp(line, word, n) != 0 || (line[n] != ' ' && line[n] != '\t'))
        return false;
    char* end = nullptr;
    const long v = std::strtol(line + n, &end, 10);
    if (end == line + n)
        return false;
    number = static_cast<int32_t>(v);
    return true;
}

}  // namespace

int32_t Fx_Load(const char* fileName)
{
    YRL_File* f = File_Open(fileName, "r");
    if (!f)
        return 0;
    int32_t current = 0;
    char line[81];
    while (File_GetString(line, static_cast<int32_t>(sizeof line), f)) {
        int32_t n = 0;
        if (WordAndNumber(line, "FX", n)) {
            current = n;
        } else if (WordAndNumber(line, "Sound", n)) {
            // Only types 0..19 have a sound entry; lines for other types are dropped.
            if (current >= 0 && current < kFxSoundTypes)
                FxSoundTable[static_cast<size_t>(current)] = n == -1 ? FxSound{-1, 0} : FxSound{n, 1};
        }
    }
    File_Close(f);
    FxCount = 0;
    return 1;
}

void Fx_Kill(int32_t row)
{
    if (row >= 0 && row < FxCount)
        FxTable[static_cast<size_t>(row)].X = kFxEnded;
}

void Fx_Compact(int32_t player)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < FxCount; ++i) {
        const FxEffect& e = FxTable[static_cast<size_t>(i)];
        if (e.X == kFxEnded && (player == -1 || e.OwnerPlayer == player))
            continue;
        if (kept != i)
            FxTable[static_cast<size_t>(kept)] = e;
        ++kept;
    }
    FxCount = kept;
}
