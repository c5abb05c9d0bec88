#pragma once
// Set-up of the aircraft and vehicle tests: their types on a small open field, a
// helipad and another building to land on, and the object step's frame.

#include <string>

#include "game/ai/air.h"
#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "game/screen/panelevent.h"
#include "tests/game/ai/aitest.h"
#include "tools/datawriters/panel_writer.h"

namespace airtest {

constexpr int32_t kFireDelay = 5;
constexpr int32_t kMaxSpeed = 10;
constexpr int32_t kMaxAmmo = 10;
constexpr int32_t kMaxFuel = 100;

class AirFixture : public aitest::AiFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        Field();
        HarrierRunFlag = 0;
        HeliTravelHeading = HarrierTravelHeading = 0;
        // Modes: CONTROL, HUNT, RAMPAGE.
        Aircraft("HumanHeli", HumanHeli_Proc, {17, 42, 0});
        Aircraft("HumanHarrier", HumanHarrier_Proc, {14, 37, 36});
        AddType("Grunt", 8);
        TypeTable[static_cast<size_t>(AddType("Collector", 8))].COLLECT_AMMO = 1;
        AddType("HumanAmmoPak", 8);
        DefineType(kHelipad, {"##", "##"});
        DefineType(kBarracks, {"##", "##"});
        PanelEvent = {};
        Panel_InitEventPriorities();
        Put("events.txt", datawriters::EventsText({{kEventHarrierNoFuel, "nofuel.flc", -1, 0},
                                                   {kEventHeliNoFuel, "nofuel.flc", -1, 0}}));
    }

    static void Aircraft(const char* name, TypeProc proc, std::array<int32_t, 3> modes)
    {
        ObjectType& t = TypeTable[static_cast<size_t>(AddType(name, 8, SURFACE_AIR, proc))];
        t.AI[AI_CONTROL] = modes[0];
        t.AI[AI_HUNT] = modes[1];
        t.AI[AI_RAMPAGE] = modes[2];
        t.ROUTE_MODE = 2;
        t.MAX_SPEED = kMaxSpeed;
        t.MAX_AMMO = kMaxAmmo;
        t.MAX_FUEL = kMaxFuel;
        t.FIREDELAY = kFireDelay;
        t.GfxLoaded = 1;
    }

    // An aircraft of player 0 at the height (whole units), fuelled, under CONTROL.
    static int32_t Flyer(const char* type, int32_t x, int32_t z, int32_t height)
    {
        const int32_t row = Place(type, 0, x, z);
        Object& o = Row(row);
        o.Y = height << 16;
        o.Fuel = kMaxFuel;
        o.Health = 100;
        o.hunt = -1;
        o.SentBack = -1;
        ObjectCount = std::max(ObjectCount, row + 1);
        return row;
    }
    static int32_t Heli(int32_t x, int32_t z, int32_t height) { return Flyer("HumanHeli", x, z, height); }
    static int32_t Harrier(int32_t x, int32_t z, int32_t height) { return Flyer("HumanHarrier", x, z, height); }

    // A building of the type centred on (x, z) with its key bound; its key.
    static int32_t Building(int32_t type, int32_t x, int32_t z)
    {
        const int32_t b = AddBuilding(type, x, z);
        BuildingTable[static_cast<size_t>(b)].Key = Object_NewKey(b, KEY_BUILDING);
        return BuildingTable[static_cast<size_t>(b)].Key;
    }
    static int32_t Pad(int32_t x, int32_t z) { return Building(kHelipad, x, z); }

    // One frame as the object step runs it for the row: timer and fire delay, then the
    // update with the frame's input.
    static void Tick(int32_t row)
    {
        Object& o = Row(row);
        ++o.Timer;
        if (o.FDelay > 0)
            --o.FDelay;
        Object_Message(row, ObjMsg_Update, reinterpret_cast<intptr_t>(&ObjectInput));
    }
    static bool Wrecked(int32_t row) { return Row(row).Health <= 0 || Row(row).Status == OBJ_DEAD; }
};

}  // namespace airtest
