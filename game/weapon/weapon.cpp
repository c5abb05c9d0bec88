#include "game/weapon/weapon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/file/file.h"
#include "game/gamebeg/game.h"
#include "game/weapon/projectile.h"

std::array<WeaponDef, kWeaponTypes> WeaponDefs;

namespace {

// Splits "%s %d %d": the first word and up to two numbers; the count of numbers read.
int32_t ReadLine(const char* line, char (&word)[32], int32_t& a, int32_t& b)
{
    word[0] = '\0';
    while (*line == ' ' || *line == '\t')
        ++line;
    size_t n = 0;
    while (line[n] && line[n] != ' ' && line[n] != '\t' && line[n] != '\n' && line[n] != '\r')
        ++n;
    if (n >= sizeof word)
        return 0;   // no word of the list is that long
    std::memcpy(word, line, n);
    word[n] = '\0';
    char* end = nullptr;
    const char* p = line + n;
    a = static_cast<int32_t>(std::strtol(p, &end, 10));
    if (end == p)
        return 0;
    p = end;
    b = static_cast<int32_t>(std::strtol(p, &end, 10));
    return end == p ? 1 : 2;
}

}  // namespace

int32_t Weapon_ReadList(const char* fileName)
{
    char path[kGamePathSize + 64];
    std::snprintf(path, sizeof path, "%s\\config\\%s", Game.DataPath, fileName);
    YRL_File* f = File_Open(path, "r");
    if (!f)
        return 0;
    int32_t current = 0;       // -1 while a Weapon line named no entry
    char line[81];
    while (File_GetString(line, static_cast<int32_t>(sizeof line), f)) {
        char word[32];
        int32_t a = 0, b = 0;
        const int32_t numbers = ReadLine(line, word, a, b);
        if (std::strcmp(word, "Weapon") == 0) {
            if (numbers >= 1)
                current = (a >= 0 && a < kWeaponTypes) ? a : -1;
            if (current >= 0) {
                WeaponDefs[static_cast<size_t>(current)].Airbourne = 0;
                WeaponDefs[static_cast<size_t>(current)].Neutral = 0;
            }
            continue;
        }
        if (current < 0)
            continue;
        WeaponDef& w = WeaponDefs[static_cast<size_t>(current)];
        if (std::strcmp(word, "Range") == 0 && numbers == 2) {
            w.MinRange = a;
            w.MaxRange = b;
        } else if (std::strcmp(word, "Sound") == 0 && numbers >= 1) {
            w.Sound = a;
        } else if (std::strcmp(word, "Radius") == 0 && numbers >= 1) {
            w.Radius = a;
        } else if (std::strcmp(word, "Airbourne") == 0) {
            w.Airbourne = 1;
        } else if (std::strcmp(word, "Neutral") == 0) {
            w.Neutral = 1;
        }
    }
    File_Close(f);
    return 0;
}

int32_t Weapon_Load()
{
    Weapon_ReadList("WLIST.TXT");
    ProjectileCount = 0;
    return 1;
}
