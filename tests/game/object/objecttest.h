#pragma once
// Shared set-up of the object tests: the terrain tests' workspace and data folder, the
// object module's tables emptied, and types defined in code or through a type list.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/file.h"
#include "engine/keys/keys.h"
#include "game/building/create.h"
#include "game/cost/cost.h"
#include "game/gamebeg/calls.h"
#include "game/misc/fx.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/weapon/projectile.h"
#include "tests/game/terain/terraintest.h"
#include "tests/support/playerinput.h"
#include "tools/datawriters/object_writer.h"

namespace objecttest {

// A record of the messages a test procedure received.
struct Message {
    int32_t message;
    int32_t row;
    intptr_t data;
};
inline std::vector<Message> Received;
inline int32_t LoadGfxAnswer = 1;

inline int32_t RecordingProc(int32_t message, int32_t row, intptr_t data)
{
    Received.push_back({message, row, data});
    return message == ObjMsg_LoadGfx ? LoadGfxAnswer : 1;
}

inline int32_t CountMessages(int32_t message)
{
    int32_t n = 0;
    for (const Message& m : Received)
        n += m.message == message;
    return n;
}

inline void ResetObjectState()
{
    ObjectTable = {};
    ObjectCount = 0;
    Object_ClearKeys();
    LastKey = 0;
    TypeTable = {};
    TypeCount = 0;
    for (TypeProcEntry& e : TypeProcRegistry)
        e.proc = nullptr;
    AlienLimits = {};
    FxCount = 0;
    ProjectileCount = 0;
    BuildingCount = 0;
    BuildingTypeCount = 0;
    CostLastIndex = -1;
    ObjectInput = {};
    GroupCentre = {};
    Route_Init();
    Alliance = {};
    test::ReleaseKeys();
    Received.clear();
    LoadGfxAnswer = 1;
}

class ObjectFixture : public terraintest::TerrainFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        TerrainFixture::SetUp();
        ResetObjectState();
    }
    void TearDown() override
    {
        ResetObjectState();
        TerrainFixture::TearDown();
    }

    // Appends a type with its defaults, the given radius and movement class.
    static int32_t AddType(const std::string& name, int32_t radius = 8, int32_t surface = SURFACE_LAND,
                           TypeProc proc = nullptr)
    {
        ObjectType& t = TypeTable[static_cast<size_t>(TypeCount)];
        t = ObjectType{};
        std::snprintf(t.name, sizeof t.name, "%s", name.c_str());
        t.RADIUS = radius;
        t.SURFACE = surface;
        t.proc = proc;
        return TypeCount++;
    }

    // Reads a type list written by the project's writer.
    void ReadTypes(const std::vector<datawriters::DListType>& types)
    {
        ReadTypeText(datawriters::DList(types));
    }
    void ReadTypeText(const std::string& text)
    {
        Put("types.txt", text);
        YRL_File* f = File_Open("types.txt", "r");
        ASSERT_NE(f, nullptr);
        Object_ReadTypeList(f);
        File_Close(f);
    }

    static Object& Row(int32_t row) { return ObjectTable[static_cast<size_t>(row)]; }
};

}  // namespace objecttest
