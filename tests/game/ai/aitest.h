#pragma once
// Shared set-up of the AI tests: the object tests' fixture on a small open field, with
// helpers that place units of types defined in code.

#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/playerinput.h"

namespace aitest {

class AiFixture : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        Game.DebugMode = 0;
    }

    // A field of open grass, w x h collision cells.
    void Field(int32_t w = 8, int32_t h = 8)
    {
        LoadAscii(std::vector<std::string>(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.')));
    }

    // Places a unit of the type at (x, z), whole units; its row.
    static int32_t Place(const char* type, int32_t player, int32_t x, int32_t z, int32_t angle = 0)
    {
        const int32_t row = Object_Create(type, player, 0, x, 0, z, angle);
        EXPECT_GE(row, 0) << type;
        return row;
    }

    static void Hold(int32_t key, bool down) { test::HoldKey(key, down); }
};

}  // namespace aitest
