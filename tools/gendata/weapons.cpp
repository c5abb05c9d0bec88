// Weapons: the weapon list the game reads at each level start and the projectile art.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "game/weapon/weapon.h"
#include "tools/datawriters/weapon_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

struct WeaponRow {
    int32_t type;
    int32_t minRange, maxRange;
    int32_t sound;
    int32_t radius;
    bool airbourne;
    bool neutral;
};

// Ranges in world units (a collision cell is 32); blasts and bombs splash. The
// trooper's rifle (15) and the gun tower's gun (0) reach beyond the laser man's laser
// (24): a unit that only answers fire in its own range then answers it.
constexpr WeaponRow kWeapons[] = {
    {0, 32, 320, 20, 0, false, false},    {1, 96, 480, 21, 40, true, false},
    {2, 48, 288, 22, 24, true, false},    {3, 32, 160, 23, 32, true, false},
    {4, 16, 96, 24, 0, true, false},      {5, 64, 384, 22, 24, true, false},
    {6, 64, 352, 22, 32, true, false},    {7, 0, 0, 25, 48, true, true},
    {8, 0, 0, 26, 48, true, false},       {9, 48, 320, 21, 24, true, false},
    {10, 0, 0, 26, 48, true, false},      {11, 16, 96, 24, 0, true, false},
    {12, 64, 256, 27, 0, true, true},     {13, 96, 416, 23, 40, false, false},
    {14, 64, 352, 22, 24, true, false},   {15, 24, 288, 20, 0, false, false},
    {16, 24, 192, 20, 0, false, false},   {17, 32, 224, 20, 0, false, false},
    {24, 32, 256, 28, 0, false, false},   {25, 48, 288, 29, 16, true, false},
    {26, 0, 0, 30, 0, true, false},       {27, 64, 256, 27, 0, true, true},
    {28, 0, 0, 31, 40, true, false},      {29, 64, 416, 29, 24, true, false},
    {30, 0, 0, 26, 48, true, false},      {31, 48, 320, 29, 24, true, false},
    {32, 48, 320, 29, 24, true, false},
};

}  // namespace

void AddWeapons(DataSet& set)
{
    datawriters::WeaponListWriter list;
    list.Line("Weapon list: an entry, then its range (shortest, longest), launch sound, splash radius");
    list.Line("and flags. Generated; edit freely.");
    for (const WeaponRow& w : kWeapons) {
        list.Weapon(w.type).Range(w.minRange, w.maxRange).Sound(w.sound).Radius(w.radius);
        if (w.airbourne)
            list.Airbourne();
        if (w.neutral)
            list.Neutral();
    }
    set.AddFile("QJ_DATA/config/WLIST.TXT", list.Text());

    std::vector<std::string> names(WeaponSpriteFiles.begin(), WeaponSpriteFiles.end());
    for (int32_t i = 1; i <= kWeaponFlameFrames; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, kWeaponFlameFormat, i);
        names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    for (const datawriters::DataFile& f : datawriters::WeaponArtFiles(names)) {
        std::string upper = f.path;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        wad.AddFile(upper, f.bytes);
    }
}

}  // namespace gendata
