/*
 * Gives each test its own memory block, a fresh portal table and white solid drawing as the
 * starting state. Make creates, selects and clears a portal and returns its index; the other
 * helpers use that index to reach its pixels directly, without going through the drawing code
 * under test.
 */
#pragma once
// A small portal world for the drawing tests.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/draw/draw.h"
#include "engine/portals/portals.h"

namespace drawtest {

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The block must exist before any portal is made, because portal pixels are held in it
        // through handles.
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        Portal_Init();
        Draw_Colour = 0xFFFF;
        Draw_Colour2 = 0;
        Draw_Mode = 1;
    }
    void TearDown() override
    {
        // The hook is global and would otherwise still be called in later tests.
        PortalDisplayHook = nullptr;
        Mem_Close();
    }
    // A 16-bit portal cleared to `fill` and made current.
    static int32_t Make(int32_t w, int32_t h, uint16_t fill = 0, int32_t bpp = 2)
    {
        const int32_t p = Portal_Create(w, h, w, h, 0, 0, bpp, 0);
        Portal_Select(p);
        Portal_Clear(fill);
        return p;
    }
    static uint8_t* Base(int32_t p) { return Mem_GetAddress(Portals[static_cast<size_t>(p)].pixels); }
    static uint16_t Get(int32_t p, int32_t x, int32_t y)
    {
        // Assumes two bytes per pixel: (2, 1) on a portal 8 wide is byte 20.
        return Pixel_Load(Base(p) + (y * Portals[static_cast<size_t>(p)].width + x) * 2);
    }
    static void Set(int32_t p, int32_t x, int32_t y, uint16_t v)
    {
        Pixel_Store(Base(p) + (y * Portals[static_cast<size_t>(p)].width + x) * 2, v);
    }
    // Every pixel of a 16-bit portal that is not 0.
    static std::set<std::pair<int32_t, int32_t>> Lit(int32_t p)
    {
        std::set<std::pair<int32_t, int32_t>> s;
        const Portal& r = Portals[static_cast<size_t>(p)];
        for (int32_t y = 0; y < r.height; ++y)
            for (int32_t x = 0; x < r.width; ++x)
                if (Get(p, x, y))
                    s.insert({x, y});
        return s;
    }
};

using Points = std::set<std::pair<int32_t, int32_t>>;

}  // namespace drawtest
