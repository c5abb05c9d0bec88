#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/image.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

// A well-formed two-frame file whose bytes the input may overwrite, so that the
// fuzzer reaches deep into frames and spans from the start.
std::vector<uint8_t> Template()
{
    using namespace datawriters;
    SpriteFrame a;
    a.width = 6;
    a.height = 4;
    for (int32_t i = 0; i < 24; ++i)
        a.pixels.push_back(static_cast<uint16_t>(i % 3 ? i * 999 : 0));
    a.st2 = true;
    a.points = {{"ORGN", -3, -2}, {"FIRE", 1, 1}};
    SpriteFrame b = a;
    b.colour = SpriteColour::Pal8;
    b.st2 = false;
    for (auto& v : b.pixels)
        v &= 0xFF;
    return SpriteFile({a, b});
}

// The template, one palettised frame with its points before the image, and a packed
// RGB565 frame.
fuzz::Seeds Seeds()
{
    using namespace datawriters;
    SpriteFrame pal;
    pal.colour = SpriteColour::Pal8;
    pal.width = 5;
    pal.height = 3;
    pal.pixels = {0, 1, 2, 3, 4, 5, 0, 0, 7, 8, 9, 0, 11, 12, 0};
    pal.pointsBefore = {{"ANIM", 2, 1}};
    SpriteFrame packed;
    packed.width = 7;
    packed.height = 4;
    for (int32_t i = 0; i < 28; ++i)
        packed.pixels.push_back(static_cast<uint16_t>(i % 4 == 1 ? 0 : 0x8000 + i));
    packed.st2 = true;
    return {Template(), SpriteFile({pal}), SpriteFile({packed})};
}

// Any bytes as a sprite file: loaded from disk, queried, plotted in every orientation
// across the portal's edges, scaled and in the special modes, packed, joined and
// brightened; never a read or write outside its block or the portal.
void RunOne(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        Mem_Init(1 << 24);
        Mem_EnableShuffle();
        return fuzz::MakeDataFolder("tavrosk-spritefuzz");
    }();
    if (!fuzz::WriteFile(folder + "/F.SPR", data, size))
        return;

    fuzz::FreshSpriteWorkspace();
    Sprite_SetShade(128);
    fuzz::SelectCanvas(24, 96);   // tall enough for displace and jitter

    const int32_t s = Sprite_Load("F");
    const int32_t frames = Sprite_GetFrameCount(s);
    int32_t x = 0, y = 0;
    for (int32_t frame = 0; frame < frames && frame < 8; ++frame) {
        Sprite_GetFrameWidth(s, frame);
        Sprite_GetFrameScaledHeight(s, frame, 50);
        Sprite_GetFrameOrigin(s, frame, &x, &y);
        Sprite_GetFrameFire(s, frame, &x, &y);
        Sprite_GetFrameAnim(s, frame, &x, &y);
        // Colour formats the plotters refuse are fatal by design: leave them out.
        if (!fuzz::PlottableColour(s, frame))
            continue;
        for (uint32_t mode : {1u, 2u, 3u, 4u, 5u, 9u, 12u})
            for (uint32_t orientation = 0; orientation < 4; ++orientation)
                for (int32_t at : {-7, 0, 5, 20})
                    Sprite_DirectFrame(at, at / 2, s, frame, mode | orientation << 30);
        // Scaled plots and the special modes, with settings taken from the file's size.
        Plot_EffectLevel = static_cast<int32_t>(size * 37 % 600) - 300;
        Plot_Section = {static_cast<int32_t>(size % 5), static_cast<int32_t>(size % 3), static_cast<int32_t>(size % 7),
                        static_cast<int32_t>(size % 4)};
        for (uint32_t mode : {1u, 2u, 4u, 7u, 8u, 9u, 11u, 13u})
            for (int32_t percent : {1, 50, 100, 150, 333})
                for (int32_t at : {-9, 3, 20})
                    Sprite_DirectScaledFrame(at, at * 3, percent, s, frame, mode | (at & 3u) << 30);
    }
    const int32_t copy = Sprite_Copy(s);
    const int32_t parts[] = {s, copy};
    Sprite_Join(2, parts, "joined");
    Sprite_ExtractFrame(s, 1);
    Sprite_SetBrightness(-1, 90);
    Sprite_CheckImage(Mem_GetAddress(SpriteList[static_cast<size_t>(s)].block));
    Sprite_PackSpans(copy);
    Sprite_RemoveAll();
}

}  // namespace

TAVROSK_FUZZ_FILE_TARGET(Seeds, Template, RunOne)
