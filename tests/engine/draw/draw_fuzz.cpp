/*
 * Turns arbitrary bytes into portal copies and drawing calls. Each input empties the memory block,
 * builds four portals from its first bytes, then decodes one operation after another until the
 * bytes run out. No result is compared: an input passes when the run comes back, so a wrong access
 * shows as a crash or a sanitizer report.
 */
#include <cstddef>
#include <cstdint>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/portals/portals.h"
#include "tests/support/fuzzseeds.h"

// Any sequence of copies and primitives with any coordinates on small portals of
// every pixel width: nothing may touch memory outside a portal.
namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Joins two bytes, high one first, into a signed 16-bit value and divides by 8, giving -4096
    // to 4095: FF F0 is -16 and becomes -2. Past the end it reads zeros, so a cut-off operation
    // still gets its arguments.
    int32_t Next()
    {
        int32_t v = 0;
        for (int i = 0; i < 2; ++i)
            v = v << 8 | (at < size ? data[at++] : 0);
        return static_cast<int16_t>(v) / 8;   // mostly small, sometimes far outside
    }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

// Four portal sizes, then every operation once on small coordinates, in and across
// the portals' edges.
fuzz::Seeds Seeds()
{
    // Decodes to portals of 13 x 10, 21 x 21, 6 x 8 and 17 x 17; the final 2 gives the fourth
    // portal 3 bytes per pixel.
    fuzz::Seed s = {12, 9, 20, 20, 5, 7, 16, 16, 2};
    auto value = [&](int16_t v) {
        const uint16_t u = static_cast<uint16_t>(v * 8);
        s.push_back(static_cast<uint8_t>(u >> 8));
        s.push_back(static_cast<uint8_t>(u));
    };
    for (int op = 0; op < 14; ++op) {
        s.push_back(static_cast<uint8_t>(op | (op % 4) << 6 | ((op + 1) % 4) << 4));
        for (int16_t v : {-2, 1, 14, 6})
            value(static_cast<int16_t>(v + op));
        const uint8_t modes[] = {1, 5, 6, 14};
        s.push_back(modes[op % 4]);
        for (int16_t v : {3, 2, 5, 4})
            value(v);
        s.push_back(static_cast<uint8_t>(op * 17));
    }
    return {s};
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        Mem_Init(1 << 20);
        return true;
    }();
    (void)started;
    // The block is set up once per process, so the previous input's portals must be released
    // before new ones are made.
    Mem_FreeAll();
    Portal_Init();
    Reader r{data, size};
    int32_t portals[4];
    for (int i = 0; i < 4; ++i) {
        const int32_t w = 1 + r.Byte() % 24, h = 1 + r.Byte() % 24;
        portals[i] = Portal_Create(w, h, w, h, 0, 0, i == 3 ? 1 + r.Byte() % 3 : 2, 0);
    }
    while (r.at < r.size) {
        const uint8_t op = r.Byte();
        const int32_t a = r.Next(), b = r.Next(), c = r.Next(), d = r.Next();
        const int32_t p = portals[op >> 6], q = portals[(op >> 4) & 3];
        Portal_Select(p);
        Draw_SetColour(a, b, r.Byte() % 16);
        switch (op & 15) {
        case 0: Portal_BlockCopy(p, a, b, c, d, q, r.Next(), r.Next(), r.Byte() % 16 | static_cast<uint32_t>(r.Byte()) << 24); break;
        case 1: Portal_Copy(p, a, b, q, r.Byte() % 8 | static_cast<uint32_t>(r.Byte()) << 24); break;
        case 2: Portal_ScaledCopy16Key(p, a, b, c, d, q, r.Next(), r.Next(), r.Next(), r.Next()); break;
        case 3: Draw_Line(a, b, c, d); break;
        case 4: Draw_HLine(a, b, c); Draw_VLine(a, b, c); break;
        case 5: Draw_Box(a, b, c, d); break;
        // Draw_BoxFill ends the program in an unsupported mode, which would count as a finding
        // here.
        case 6: if (Draw_Mode == 1 || Draw_Mode == 6 || Draw_Mode == 14) Draw_BoxFill(a, b, c, d); break;
        // The remainder keeps the point count within -63 to 63, which bounds the work.
        case 7: Draw_Circle(a, b, c, d % 64); break;
        case 8: Draw_Disc(a, b, c % 64); break;
        case 9: Col_AveragePixel(a, b, c); break;
        case 10: FX_AddColour(p, a, b, c, d, a); break;
        case 11: Portal_SetVisible(a, b, c, d); break;
        case 12: Draw_CirclePoints(a, b, c, d % 64); break;
        case 13: Draw_Plot(a, b); Draw_GetPixel(c, d); break;
        default: break;
        }
    }
    return 0;
}
