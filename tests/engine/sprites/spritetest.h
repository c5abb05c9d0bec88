/*
 * Gives each sprite test a fresh engine and a small drawing surface whose pixels can be compared
 * one by one. A test describes frames, turns them into file bytes with the writers, registers
 * those with AddSprite, draws, and reads the result through At or Screen. Memory comes up first
 * and goes down last, since the portal's pixels, the guards and the sprite blocks all live in it.
 * MakePortal sets the size that the pixel helpers rely on, so they work only after it has run.
 */
#pragma once
// Shared set-up of the sprite tests: a workspace, a 16-bit portal fenced by guard
// blocks, a palette slot, and sprites registered from writer-built files.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "tests/support/spritefile.h"
#include "tools/datawriters/sprite_writer.h"

namespace spritetest {

using datawriters::SpriteColour;

// Nothing is masked: red and blue must be 0 to 31 and green 0 to 63, or a value spills into its
// neighbour. Rgb(30, 61, 30) gives 0xF7BE.
constexpr uint16_t Rgb(int r, int g, int b)
{
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// A frame of w x h pixels of the value v.
inline datawriters::SpriteFrame Solid(int32_t w, int32_t h, uint16_t v, std::vector<datawriters::SpritePoint> points = {})
{
    datawriters::SpriteFrame f;
    f.width = w;
    f.height = h;
    f.pixels.assign(static_cast<size_t>(w * h), v);
    // These chunks are written behind the picture; a test that needs one ahead of it fills
    // pointsBefore instead.
    f.points = std::move(points);
    return f;
}

class SpriteFixture : public ::testing::Test {
protected:
    static constexpr int32_t kGuardBytes = 256;
    static constexpr uint8_t kGuardByte = 0xA5;

    void SetUp() override
    {
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        Portal_Init();
        ASSERT_EQ(Palette_Init(kPaletteSlots), 0);
        Sprite_Init();
        // Shade, palette and key colour are global, so they are set here to keep one test's choice
        // from reaching the next.
        Sprite_SetShade(0);
        Sprite_SetPalette(0);
        SpriteKeyColour = 0;
        ASSERT_EQ(Palette_Alloc(0, kPaletteKind16), 0);
        // The two bytes of an entry differ, so swapped bytes would show: entry 2 is 515, or
        // 0x0203. Entry 255 wraps round to 0.
        for (int32_t i = 0; i < 256; ++i)
            SetPaletteEntry(i, static_cast<uint16_t>(i * 257 + 1));
        MakePortal(40, 30);
    }
    void TearDown() override
    {
        Sprite_RemoveAll();
        Palette_FreeAll();
        Portal_DestroyAll();
        Mem_Close();
    }

    // A new current portal of w x h pixels with a guard block in front and behind.
    void MakePortal(int32_t w, int32_t h)
    {
        // The guards are allocated right before and right after the portal so that its pixels lie
        // between them. A second call does not free the earlier portal; that waits for TearDown.
        guardBefore_ = Guard();
        portal_ = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        ASSERT_GE(portal_, 0);
        guardAfter_ = Guard();
        Portal_Select(portal_);
        width_ = w;
        height_ = h;
    }
    MemHandle Guard()
    {
        const MemHandle g = Mem_Alloc(kGuardBytes);
        std::memset(Mem_GetAddress(g), kGuardByte, kGuardBytes);
        return g;
    }
    bool GuardsIntact() const
    {
        for (MemHandle g : {guardBefore_, guardAfter_}) {
            const uint8_t* p = Mem_GetAddress(g);
            for (int32_t i = 0; i < kGuardBytes; ++i)
                if (p[i] != kGuardByte)
                    return false;
        }
        return true;
    }

    // The helpers treat the pixels as rows of width_ with no gap between them.
    uint16_t* Pixels() const
    {
        return reinterpret_cast<uint16_t*>(Portal_PixelBase(*Portal_GetInfo(portal_)));
    }
    std::vector<uint16_t> Screen() const
    {
        return std::vector<uint16_t>(Pixels(), Pixels() + static_cast<size_t>(width_) * static_cast<size_t>(height_));
    }
    // Copies as many pixels as the vector holds without a check, so it must not be larger than the
    // portal.
    void SetScreen(const std::vector<uint16_t>& s) const { std::memcpy(Pixels(), s.data(), s.size() * 2); }
    uint16_t At(int32_t x, int32_t y) const { return Pixels()[y * width_ + x]; }
    void Fill(uint16_t v) const
    {
        for (int32_t i = 0; i < width_ * height_; ++i)
            Pixels()[i] = v;
    }

    static void SetPaletteEntry(int32_t i, uint16_t v)
    {
        uint8_t* p = Palette_GetAddress(0);
        p[2 * i] = static_cast<uint8_t>(v);
        p[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    static uint16_t PaletteEntry(int32_t i) { return Palette_Entry(Palette_GetAddress(0), i); }

    // Registers an image of the file under a name; the handle.
    static int32_t AddSprite(const std::vector<uint8_t>& file, const char* name = "test")
    {
        return test::RegisterSpriteFile(file, name);
    }
    // Copies the whole block, with the size field at offset 0, so the result stays usable after
    // the sprite is removed.
    static std::vector<uint8_t> Bytes(int32_t sprite)
    {
        const uint8_t* p = Mem_GetAddress(SpriteList[static_cast<size_t>(sprite)].block);
        return std::vector<uint8_t>(p, p + Mem_BlockSize(SpriteList[static_cast<size_t>(sprite)].block));
    }

    int32_t portal_ = -1;
    int32_t width_ = 0;
    int32_t height_ = 0;
    MemHandle guardBefore_ = -1;
    MemHandle guardAfter_ = -1;
};

}  // namespace spritetest
