#pragma once
// A small world for the script's built-ins: a 16 by 16 map of grass with a rock at cell
// (10, 10), a trooper, a laser man, a blob and a rock type, and rows placed by hand.

#include <gtest/gtest.h>

#include "game/building/buildtype.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/generic/script.h"
#include "tests/game/object/objecttest.h"

namespace scripttest {

class ScriptWorld : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        // 16 by 16 cells of grass with a rock at cell (10, 10).
        std::vector<std::string> rows(16, std::string(16, '.'));
        rows[10][10] = '#';
        LoadAscii(rows);
        trooper = AddType("HumanTrooper", 10);
        laser = AddType("AlienLaserMan", 10);
        blob = AddType("AlienBlob", 12);
        rock = AddType("RockObject", 16);
        TypeTable[static_cast<size_t>(trooper)].side = 1;
        TypeTable[static_cast<size_t>(laser)].side = 2;
        TypeTable[static_cast<size_t>(blob)].side = 2;
        TypeTable[static_cast<size_t>(rock)].side = 2;
        TypeTable[static_cast<size_t>(laser)].AI[AI_RAMPAGE] = 5;
        BuildingTypeTable[1].Race = 1;
        BuildingTypeTable[4].Race = 1;
        BuildingTypeTable[3].Race = 2;
        BuildingTypeTable[22].Race = 1;
        Game.PlayerNo = 0;
        Game.MissionResult = 0;
        ScriptRegisters = {};
        ScriptGroup = -1;
    }

    int32_t Add(int32_t type, int32_t player, int32_t x, int32_t z, uint8_t ai = AI_CONTROL)
    {
        Object& o = Row(ObjectCount);
        o = Object{};
        o.Key = ObjectCount;
        o.Type = type;
        o.PlayerNo = static_cast<uint8_t>(player);
        o.X = x << 16;
        o.Z = z << 16;
        o.Status = OBJ_INUSE;
        o.AI = ai;
        o.hunt = 7;
        return ObjectCount++;
    }
    int32_t Built(int32_t type, int32_t player, int32_t x, int32_t z)
    {
        const int32_t b = AddBuilding(type, x, z);
        BuildingTable[static_cast<size_t>(b)].PNO = static_cast<uint8_t>(player);
        return b;
    }
    static int32_t Value(const char* name)
    {
        const int32_t i = Script_FindBuiltin(name);
        EXPECT_GE(i, 0) << name;
        return ScriptBuiltinTable[static_cast<size_t>(i)].function();
    }

    int32_t trooper = -1, laser = -1, blob = -1, rock = -1;
};

}  // namespace scripttest
