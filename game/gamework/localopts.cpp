// The level options file staged into the work folder: clouds, night and start money.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/file/file.h"
#include "game/shared/game.h"
#include "game/gamework/campaign.h"

namespace {

// Up to seven blank-separated words of at most 79 characters; missing ones are " ".
std::array<std::string, 7> LocalOptionWords(const char* line)
{
    std::array<std::string, 7> w;
    // The filler keeps every index readable: a missing word equals neither ON nor OFF, and as a
    // number it gives 0.
    w.fill(" ");
    size_t n = 0;
    const char* p = line;
    while (n < w.size()) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (!*p)
            break;
        std::string word;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            // Characters past the 79th are dropped but still stepped over, otherwise the tail
            // would be taken as the next word.
            if (word.size() < 79)
                word += *p;
            ++p;
        }
        w[n++] = word;
    }
    return w;
}

// A word that is not a number sets both amounts to 0.
void SetLocalStartMoney(int32_t player, const std::string& word)
{
    const int32_t money = std::atoi(word.c_str());
    Game.Resources[static_cast<size_t>(player)] = money;
    Game.StartResources[static_cast<size_t>(player)] = money;
}

}  // namespace

// Returns -1 with the game's options untouched when the file cannot be opened, otherwise 0.
int32_t Level_ReadLocal(const char* name, int32_t)
{
    char path[kGamePathSize + 64];
    std::snprintf(path, sizeof path, "%s\\%s", Game.WorkPath, name);
    YRL_File* file = File_Open(path, "r");
    if (!file)
        return -1;
    // Clear sky and daylight hold unless a line says otherwise.
    Game.MapClear = 1;
    Game.Daylight = 1;
    // Word 1 is for side 1 and word 2 for the other. "CLOUDS ON OFF" gives clouds to side 1 only.
    const size_t column = Game.Side == 1 ? 1 : 2;
    char line[256];
    while (File_GetString(line, sizeof line, file)) {
        if (line[0] == '#')
            continue;
        const std::array<std::string, 7> w = LocalOptionWords(line);
        if (w[0] == "CLOUDS") {
            if (w[column] == "ON")
                Game.MapClear = 0;
            else if (w[column] == "OFF")
                Game.MapClear = 1;
        } else if (w[0] == "NIGHT") {
            if (w[column] == "ON") {
                Game.Daylight = 0;
                // The level is the third word after the key and is shared by both sides.
                Game.NightLevel = static_cast<uint8_t>(std::atoi(w[3].c_str()));
            } else if (w[column] == "OFF") {
                Game.Daylight = 1;
            }
        } else if ((w[0] == "HRESOURCE" && Game.Side == 1) || (w[0] == "ARESOURCE" && Game.Side != 1)) {
            if (Game.Difficulty >= 1 && Game.Difficulty <= 3) {
                // Each difficulty owns two words, one per player: difficulty 1 reads words 1 and
                // 2, difficulty 3 reads words 5 and 6, the last of the seven.
                const size_t first = 1 + 2 * static_cast<size_t>(Game.Difficulty - 1);
                SetLocalStartMoney(0, w[first]);
                SetLocalStartMoney(1, w[first + 1]);
            }
        } else if (w[0] == "NETWORK") {
            // Applies to either side at any difficulty. Between this and a resource line, the
            // later one in the file wins.
            SetLocalStartMoney(0, w[1]);
            SetLocalStartMoney(1, w[2]);
        }
    }
    File_Close(file);
    return 0;
}
