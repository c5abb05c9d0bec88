#pragma once
// A workspace, portals, sprites, the built-in font and a fresh toolkit over a
// temporary data folder, with helpers to write sprite files into it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/interface/gui.h"
#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "tests/support/datafolder.h"
#include "tests/support/memoryblocks.h"
#include "tests/support/playerinput.h"
#include "tests/support/portalpixel.h"
#include "tools/datawriters/sprite_writer.h"

namespace guitest {

class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.emplace();
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        Portal_Init();
        Sprite_Init();
        Text_Init();
        Text_SetFont(0);
        Text_PrintMode = 2;
        test::ReleaseKeys();
        GUI_SetWindowSprites(nullptr);
        GUI_Init();
    }
    void TearDown() override
    {
        test::ReleaseKeys();
        GUI_CloseAllWindows();
        Text_FreeAllFonts();
        Sprite_RemoveAll();
        Portal_DestroyAll();
        Mem_Close();
        data_.reset();
    }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        data_->Put(name, bytes);
    }
    // A one-frame RGB565 sprite file of w × h pixels of `value` (with an origin when given).
    static std::vector<uint8_t> BoxSprite(int32_t w, int32_t h, uint16_t value, int32_t ox = 0, int32_t oy = 0)
    {
        datawriters::SpriteFrame f;
        f.width = w;
        f.height = h;
        f.pixels.assign(static_cast<size_t>(w * h), value);
        if (ox || oy)
            f.points = {{"ORGN", ox, oy}};
        return datawriters::SpriteFile({f});
    }
    int32_t LoadBox(const std::string& name, int32_t w, int32_t h, uint16_t value, int32_t ox = 0, int32_t oy = 0)
    {
        Put(name + ".SPR", BoxSprite(w, h, value, ox, oy));
        return Sprite_Load((name + ".SPR").c_str());
    }
    // A current portal of w × h pixels cleared to `clear`.
    static int32_t Canvas(int32_t w, int32_t h, uint16_t clear = 0)
    {
        const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        Portal_Select(p);
        Portal_Clear(clear);
        return p;
    }
    static uint16_t At(int32_t x, int32_t y) { return test::PortalPixel(CurrentPortal, x, y); }

    std::optional<test::DataFolder> data_;
};

}  // namespace guitest
