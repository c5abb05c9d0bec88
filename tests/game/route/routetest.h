#pragma once
// Shared set-up of the route tests: the object fixture with a few unit types, ASCII
// maps, and units placed on cells.

#include <string>
#include <vector>

#include "game/gamebeg/calls.h"
#include "game/route/air.h"
#include "game/route/move.h"
#include "game/route/routedebug.h"
#include "game/route/search.h"
#include "tests/game/object/objecttest.h"

namespace routetest {

class RouteFixture : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        RouteSearchCount = 0;
        SearchRadius = 0;
        SearchSurface = 0;
        small_ = AddType("HumanTrooper", 8);
        large_ = AddType("HumanTank", 16);
    }

    // An open field of grass, w x h cells.
    void LoadField(int32_t w, int32_t h) { LoadAscii(std::vector<std::string>(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'))); }

    // A unit of the named type standing on the centre of a cell.
    static int32_t UnitAt(const char* type, int32_t cellX, int32_t cellZ, int32_t player = 0)
    {
        const int32_t row = Object_Create(type, player, 0, cellX * 32 + 16, 0, cellZ * 32 + 16, 0);
        EXPECT_GE(row, 0);
        return row;
    }

    // Gives the unit a ground leg between two cells without any test.
    static void SetLeg(int32_t row, int32_t fromX, int32_t fromZ, int32_t toX, int32_t toZ)
    {
        Object& o = Row(row);
        o.StartX = static_cast<int16_t>(fromX);
        o.StartZ = static_cast<int16_t>(fromZ);
        o.EndX = static_cast<int16_t>(toX);
        o.EndZ = static_cast<int16_t>(toZ);
        o.g = 1;
        o.Route = -1;
    }

    // Searches the unit's leg as the movement step does.
    static int32_t SearchLeg(int32_t row)
    {
        const ObjectType* t = Object_TypeOf(row);
        SearchRadius = t->RADIUS;
        SearchSurface = t->SURFACE;
        return Route_StartSearch(row);
    }

    static std::vector<std::pair<int32_t, int32_t>> Points(int32_t job)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        const RouteJob& j = RouteJobs[static_cast<size_t>(job)];
        for (int32_t i = 0; i < j.Length; ++i)
            out.emplace_back(j.X[static_cast<size_t>(i)], j.Z[static_cast<size_t>(i)]);
        return out;
    }

    int32_t small_ = -1;
    int32_t large_ = -1;
};

}  // namespace routetest
