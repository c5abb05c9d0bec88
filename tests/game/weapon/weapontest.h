#pragma once
// Shared set-up of the weapon tests: the object tests' fixture on an open grass map,
// the projectile art and a weapon list in the data folder, and units placed in code.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/maths/maths.h"
#include "game/shared/game.h"
#include "game/main/mission.h"
#include "game/object/alliance.h"
#include "game/weapon/projectile.h"
#include "game/weapon/weapon.h"
#include "tests/game/object/objecttest.h"
#include "tools/datawriters/weapon_writer.h"

namespace weapontest {

// Every projectile sprite name the weapon step loads.
inline std::vector<std::string> SpriteNames()
{
    std::vector<std::string> names(WeaponSpriteFiles.begin(), WeaponSpriteFiles.end());
    for (int32_t i = 1; i <= kWeaponFlameFrames; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, kWeaponFlameFormat, i);
        names.emplace_back(name);
    }
    return names;
}

class WeaponFixture : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        Put(datawriters::WeaponArtFiles(SpriteNames()));
        WeaponDefs = {};
        WeaponSprites = {};
        HitMessageCount = 0;
        DesktopSide = 1;
        // 32 x 32 cells of grass: 1024 units a side.
        LoadAscii(std::vector<std::string>(32, std::string(32, '.')));
        unit_ = AddType("Unit", 8, SURFACE_LAND, objecttest::RecordingProc);
        for (int32_t i = 0; i < 48; ++i)
            TypeTable[static_cast<size_t>(unit_)].Damage[static_cast<size_t>(i)] = 10;
    }
    void TearDown() override
    {
        ProjectileCount = 0;
        ObjectFixture::TearDown();
    }

    void List(const datawriters::WeaponListWriter& w) { Put("qj_data\\config\\WLIST.TXT", w.Text()); }
    static WeaponDef& Def(int32_t type) { return WeaponDefs[static_cast<size_t>(type)]; }

    // A unit of the player at (x, y, z), whole units, with health 100; its row.
    int32_t Unit(int32_t player, int32_t x, int32_t y, int32_t z, int32_t type = -1)
    {
        const int32_t row = ObjectCount++;
        Object& o = Row(row);
        o = Object{};
        o.Type = type < 0 ? unit_ : type;
        o.Key = Object_NewKey(row, KEY_OBJECT);
        o.PlayerNo = static_cast<uint8_t>(player);
        o.X = x * 65536;
        o.Y = y * 65536;
        o.Z = z * 65536;
        o.Health = 100;
        o.Status = OBJ_INUSE;
        return row;
    }
    static Projectile& Shot(int32_t row) { return ProjectileTable[static_cast<size_t>(row)]; }

    int32_t unit_ = -1;
};

}  // namespace weapontest
