// One frame of a toolkit screen: hit-testing a group of masked buttons, drawing it,
// and the pointer step and drawing of a framed list window of 200 items. Each checks
// what it did: the buttons hit where the pointer was, the items accepted, the pixels
// drawn.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/interface/gui.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "bench/support/reference.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

int32_t Box(int32_t w, int32_t h, uint16_t value)
{
    datawriters::SpriteFrame f;
    f.width = w;
    f.height = h;
    f.pixels.assign(static_cast<size_t>(w * h), value);
    f.pixels[0] = 0;   // a hole, so the masks matter
    const auto image = datawriters::SpriteImage(datawriters::SpriteFile({f}));
    const MemHandle block = Mem_Alloc(static_cast<int32_t>(image.size()));
    std::memcpy(Mem_GetAddress(block), image.data(), image.size());
    return Sprite_RegisterBlock(block);
}

constexpr int32_t kItems = 200;

struct Screen {
    int32_t key = -1;
    int32_t window = -1;
    int32_t portal = -1;
    int32_t ids[16] = {};
    Screen()
    {
        Mem_Init(1 << 24);
        Portal_Init();
        Sprite_Init();
        Text_Init();
        Text_SetFont(0);
        Text_PrintMode = 2;
        GUI_Init();
        portal = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
        Portal_Select(portal);
        const int32_t normal = Box(48, 24, 0x1111);
        const int32_t selected = Box(48, 24, 0x2222);
        key = GUI_CreateGroup(GUI_RADIO);
        for (int32_t i = 0; i < 16; ++i) {
            const int32_t id = GUI_AddButton(key, (i % 4) * 50, (i / 4) * 26, normal);
            GUI_SetButtonSelectedSprite(key, id, selected);
            GUI_BuildHitMasks(key, id);
            ids[i] = id;
        }
        GUI_EnableGroup(key);
        std::vector<int32_t> frame(11);
        for (auto& s : frame)
            s = Box(10, 10, 0x3333);
        window = GUI_CreateWindow(220, 20, 30, 20, frame.data());
        GUI_SetWindowTitle(window, 14, 0xF800, 0x001F, "Files");
        for (int32_t i = 0; i < kItems; ++i)
            GUI_AddListItem(window, ("file number " + std::to_string(i) + ".dat").c_str());
        GUI_FitWindow(window);
    }
};

Screen& TheScreen()
{
    static Screen screen;
    return screen;
}

void BM_CheckGroup(benchmark::State& state)
{
    Screen& s = TheScreen();
    int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        benchmark::DoNotOptimize(GUI_CheckGroup(s.key, (frame * 7) % 200, (frame * 3) % 104, frame & 1));
    }
    // Pressed in its middle, each button answers its own id; between them nothing does.
    for (int32_t i = 0; i < 16; ++i) {
        const int32_t x = (i % 4) * 50, y = (i / 4) * 26;
        if (GUI_CheckGroup(s.key, x + 24, y + 12, 1) != s.ids[i] || GUI_CheckGroup(s.key, x + 49, y + 12, 1) != -1) {
            state.SkipWithError("a press found the wrong button");
            return;
        }
        GUI_CheckGroup(s.key, x + 24, y + 12, 0);
    }
}
BENCHMARK(BM_CheckGroup);

void BM_ShowGroup(benchmark::State& state)
{
    Screen& s = TheScreen();
    bench::ClearPortal(s.portal);
    for (auto _ : state)
        GUI_ShowGroup(s.key);
    // Every button's middle shows its normal or selected picture.
    const Portal& p = *Portal_GetInfo(s.portal);
    for (int32_t i = 0; i < 16; ++i) {
        const uint16_t v = Pixel_Load(Portal_PixelBase(p) + ((i / 4) * 26 + 12) * p.stride + 2 * ((i % 4) * 50 + 24));
        if (v != 0x1111 && v != 0x2222) {
            state.SkipWithError("a button was not drawn");
            return;
        }
    }
}
BENCHMARK(BM_ShowGroup);

void BM_WindowInput(benchmark::State& state)
{
    const Screen& s = TheScreen();
    int32_t frame = 0, out = -1, wrong = 0;
    for (auto _ : state) {
        ++frame;
        const int32_t item = GUI_WindowInput(&out, 230 + frame % 200, 40 + frame % 250, (frame / 5) & 1);
        benchmark::DoNotOptimize(item);
        wrong += item >= kItems || out != s.window;
    }
    if (wrong != 0) {
        state.SkipWithError("an answer named no item or another window");
        return;
    }
    // Let go off the window, then a click on the third row shown (rows of 13 pixels
    // below the 14-pixel title) accepts its item.
    GUI_WindowInput(&out, 600, 470, 1);
    GUI_WindowInput(&out, 600, 470, 0);
    const int32_t third = ListWindows[static_cast<size_t>(s.window)].topRow + 2;
    const int32_t y = 20 + 14 + 2 * 13 + 5;
    GUI_WindowInput(&out, 230, y, 1);
    if (GUI_WindowInput(&out, 230, y, 0) != third)
        state.SkipWithError("a click on an item did not accept it");
}
BENCHMARK(BM_WindowInput);

void BM_DrawWindows(benchmark::State& state)
{
    const Screen& s = TheScreen();
    bench::ClearPortal(s.portal);
    for (auto _ : state)
        GUI_DrawWindows();
    bench::CheckPortalDrawn(state, s.portal);
}
BENCHMARK(BM_DrawWindows);

}  // namespace
