// The effect art: every sprite and palette the effect types draw with.

#include <cstdio>
#include <string>

#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "game/misc/fxtypes.h"

// Holds the handles of the effect art and fills them by file name through the sprite and palette
// loaders. FxArt_Load builds numbered names from patterns and stores the handles in the order in
// which the drawing later indexes them by an effect's frame, variant or kind, so slot order is a
// contract between the two. Vehicle exit pictures come from a table of part names and go into
// VehicleExitArt. FxArt_Clear puts both tables back to their nothing-loaded state.
FxArtSet FxArt;
std::array<FxVehicleExit, kFxVehicleKinds> VehicleExitArt;

namespace {

// The same plot word as kDrawMirrored in the drawing. It is stored with each part, so the draw
// loop needs no case per vehicle.
constexpr uint32_t kMirrored = 0x40000002;

// The pattern must hold exactly one integer conversion, as n is its only argument: %04d with 7
// gives 0007. Text past 79 characters is cut off and would name another file.
std::string Name(const char* pattern, int32_t n)
{
    char text[80];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

int32_t Load(const std::string& name) { return Sprite_Load(name.c_str()); }
int32_t Pal(const std::string& name) { return Palette_Load(name.c_str(), -1, 0); }

// The array's own size sets how many files are read: eight slots with first 25 take numbers 25 to
// 32. Enlarging such an array in FxArtSet therefore needs more files too.
template <size_t N>
void LoadNumbered(FxHandles<N>& into, const char* pattern, int32_t first)
{
    for (size_t i = 0; i < N; ++i)
        into[i] = Load(Name(pattern, first + static_cast<int32_t>(i)));
}

// Parts stand in plotting order, the lowest first. Unused places are null and end the list; a
// frame may also fill all four, as the second one of kind 3 does.
struct ExitFrame {
    std::array<const char*, 4> parts;
};
struct ExitKind {
    int32_t frames;
    std::array<ExitFrame, 2> frame;
};
// Indexed by the vehicle kind an exit effect carries in VelY, so the order must match
// kVehicleKinds in the effect types. The two frames of kinds 1 to 3 differ only by base1006,
// plotted over base0006.
constexpr std::array<ExitKind, kFxVehicleKinds> kExitArt = {{
    {0, {}},
    {2, {{{{"sprites\\tank\\base0006", "sprites\\tank\\tank0097"}},
          {{"sprites\\tank\\base0006", "sprites\\tank\\base1006", "sprites\\tank\\tank0097"}}}}},
    {2, {{{{"sprites\\tank\\base0006", "sprites\\tank2\\tnkf0016"}},
          {{"sprites\\tank\\base0006", "sprites\\tank\\base1006", "sprites\\tank2\\tnkf0016"}}}}},
    {2, {{{{"sprites\\tank\\base0006", "sprites\\tank3\\cann7", "sprites\\tank3\\barrel07"}},
          {{"sprites\\tank\\base0006", "sprites\\tank\\base1006", "sprites\\tank3\\cann7", "sprites\\tank3\\barrel07"}}}}},
    {2, {{{{"sprites\\jeep\\MROV0006", "sprites\\jeep\\MGAT0006"}}, {{"sprites\\jeep\\MROV0006", "sprites\\jeep\\MGAT0006"}}}}},
    {1, {{{{"sprites\\bike\\bike0011"}}}}},
}};

void LoadVehicleExit(int32_t kind)
{
    const ExitKind& k = kExitArt[static_cast<size_t>(kind)];
    FxVehicleExit& r = VehicleExitArt[static_cast<size_t>(kind)];
    r = FxVehicleExit{};
    r.lastFrame = k.frames - 1;
    for (int32_t f = 0; f < k.frames; ++f) {
        int32_t part = 0;
        for (const char* name : k.frame[static_cast<size_t>(f)].parts) {
            if (!name)
                break;
            r.sprite[static_cast<size_t>(f)][static_cast<size_t>(part)] = Sprite_Load(name);
            r.mode[static_cast<size_t>(f)][static_cast<size_t>(part)] = kMirrored;
            ++part;
        }
        // Unfilled sprite slots of the record hold 0, not -1, so this limit is what keeps the
        // drawing away from them. Two parts give 1.
        r.lastPart[static_cast<size_t>(f)] = part - 1;
    }
}

}  // namespace

void FxArt_Clear()
{
    // Only the handles are forgotten here; this call releases no sprite or palette.
    FxArt = FxArtSet{};
    VehicleExitArt = {};
}

void FxArt_Load()
{
    FxArtSet& a = FxArt;
    for (int32_t n = 1; n <= 8; ++n) {
        // Variants and slots count from 0, the files from 1: m3t0005 lands in humanDebris[2][4].
        for (int32_t v = 0; v < 4; ++v)
            a.humanDebris[static_cast<size_t>(v)][static_cast<size_t>(n - 1)] =
                Load(Name(("gfx\\fx\\debris\\human\\m" + std::to_string(v + 1) + "t%04d").c_str(), n));
        a.debrisShadow[0] = Load("gfx\\fx\\debris\\human\\debshad");
    }
    // Fills slots 0 to 18; the drawing takes the frame modulo 18 and so stays within them.
    for (int32_t n = 0; n <= 18; ++n) {
        for (int32_t v = 0; v < 3; ++v)
            a.alienDebris[static_cast<size_t>(v)][static_cast<size_t>(n)] =
                Load(Name((std::string("gfx\\fx\\debris\\alien\\debr%02d") + static_cast<char>('a' + v)).c_str(), n));
        a.debrisShadow[1] = Load("gfx\\fx\\debris\\human\\debshad");
    }
    for (int32_t v = 0; v < 3; ++v)
        LoadNumbered(a.explosion[static_cast<size_t>(v)], ("gfx\\fx\\explo\\ba" + std::to_string(v + 1) + "n%04d").c_str(), 1);
    LoadNumbered(a.blood, "gfx\\fx\\blood\\blood%d", 1);
    a.factoryDoor = Load("build\\factory\\doors8");
    a.factoryShadow = Load("build\\factory\\factshad");
    LoadNumbered(a.smoke, "gfx\\fx\\smoke\\smok%04d", 1);
    LoadNumbered(a.gas, "gfx\\fx\\smoke\\sgas%04d", 1);
    // Every third picture of the trail is used: 1, 4, 7, 10, 13.
    for (size_t i = 0; i < a.trail.size(); ++i)
        a.trail[i] = Load(Name("gfx\\fx\\trail\\strl%03d", 1 + 3 * static_cast<int32_t>(i)));
    LoadNumbered(a.fire, "gfx\\fx\\flame\\fire%04d", 1);
    LoadNumbered(a.blast, "gfx\\fx\\blast\\poop%04d", 1);
    LoadNumbered(a.alienBigShot, "gfx\\weapons\\alien\\abigsht%d", 1);
    for (size_t i = 0; i < a.blastPalette.size(); ++i)
        a.blastPalette[i] = Pal(Name("gfx\\fx\\blast\\blaspal%d.pal", static_cast<int32_t>(i) + 1));
    for (int32_t& g : a.glow)
        g = Load("gfx\\fx\\glow0000");
    a.scorch[0] = Load("sprites\\scorch6");
    a.scorch[1] = Load("sprites\\scorch7");
    // Slots 0, 1 and 2 are the numbers the drawing passes to Pack for types 10, 24 and 25.
    a.pack[0] = Load("sprites\\medpak\\mmed0000");
    a.packShadow[0] = Load("sprites\\medpak\\mshd0000");
    a.pack[1] = Load("sprites\\ammopack\\mmmo0000");
    a.packShadow[1] = Load("sprites\\ammopack\\amsh0000");
    a.pack[2] = Load("sprites\\fuelpack\\1bar0001");
    a.packShadow[2] = Load("sprites\\fuelpack\\barshad");
    LoadNumbered(a.ping, "gfx\\fx\\impact\\ping%d", 0);
    LoadNumbered(a.fing, "gfx\\fx\\impact\\fing%d", 0);
    LoadNumbered(a.ling, "gfx\\fx\\impact\\ling%04d", 1);
    LoadNumbered(a.soldierWalk, "sprites\\new\\bwlk%04d", 25);
    LoadNumbered(a.secondWalk, "sprites\\new\\twlk%04d", 25);
    // The door opens over six pictures, stays open, and closes again.
    constexpr std::array<int32_t, 16> kDoorSteps = {1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 5, 4, 3, 2, 1};
    // One picture for each of the 16 ticks of a soldier's walk out; a blocked soldier's FRAME
    // stands still, so his door does too.
    for (size_t i = 0; i < kDoorSteps.size(); ++i)
        a.barracksDoor[i] = Load(Name("build\\barracks\\door%04d", kDoorSteps[i]));
    for (int32_t kind = 1; kind < kFxVehicleKinds; ++kind)
        LoadVehicleExit(kind);
    // Slots follow the soldier kinds of the exit effect, and the file numbers skip 7: kind 6 takes
    // pal8_0.
    constexpr std::array<int32_t, 8> kSoldierPalettes = {1, 2, 3, 4, 5, 6, 8, 9};
    for (size_t i = 0; i < kSoldierPalettes.size(); ++i)
        a.soldierPalette[i] = Pal(Name("sprites\\new\\pals\\pal%d_0.pal", kSoldierPalettes[i]));
    // Odd numbers only: 33 to 39 for walking in, 1 to 7 for walking out.
    for (size_t i = 0; i < a.alienWalkIn.size(); ++i)
        a.alienWalkIn[i] = Load(Name("sprites\\anew\\malw%04d", 33 + 2 * static_cast<int32_t>(i)));
    for (size_t i = 0; i < a.alienWalkOut.size(); ++i)
        a.alienWalkOut[i] = Load(Name("sprites\\anew\\malw%04d", 1 + 2 * static_cast<int32_t>(i)));
    LoadNumbered(a.flash, "gfx\\fx\\flash\\flare%d", 1);
    LoadNumbered(a.alienFlash, "gfx\\fx\\alflare%d", 1);
    LoadNumbered(a.splash, "gfx\\fx\\splash\\splash%d", 1);
    LoadNumbered(a.blob, "sprites\\anew\\alva%04d", 1);
    a.blobPalette = Pal("sprites\\anew\\pals\\pal1.pal");
    // Slot order matters: type 27 runs up through these palettes with its frame and type 28 runs
    // down.
    for (size_t i = 0; i < a.alienPalette.size(); ++i)
        a.alienPalette[i] = Pal(Name("sprites\\anew\\pals\\alien%d.pal", static_cast<int32_t>(i) + 1));
}
