/*
 * Maps a side, a pointer kind and a frame to a file name and loads those files into the shared
 * handle tables. Pointer_LoadHuman and Pointer_LoadAlien both go through LoadSet, which overwrites
 * all of PointerSprites, so the table holds the set loaded last. PointerBeamSprites is filled for
 * the human side and reset for the alien one.
 */
#include "game/misc/pointers.h"

#include <cstdio>

#include "engine/sprites/sprites.h"

// Filled with -1 explicitly, since a plain zeroed array would hold 0, which does not mean "not
// loaded".
std::array<std::array<int32_t, kPointerFrames>, kPointerKinds> PointerSprites = [] {
    std::array<std::array<int32_t, kPointerFrames>, kPointerKinds> t{};
    for (auto& kind : t)
        kind.fill(-1);
    return t;
}();

std::array<int32_t, kPointerBeams> PointerBeamSprites = {-1, -1, -1, -1, -1, -1};

namespace {

using KindFiles = std::array<const char*, kPointerFrames>;
using SideFiles = std::array<KindFiles, kPointerKinds>;

// Joins the stem and the frame number as adjacent string literals, so the stem must itself be a
// literal: "icom" gives "icom0001" to "icom0004".
#define POINTER_FRAMES(stem) KindFiles{stem "0001", stem "0002", stem "0003", stem "0004"}
#define POINTER_SAME(name) KindFiles{name, name, name, name}

constexpr const char* kEditorPointer = "EPOINT.TCS";

// The position of a row is its pointer kind, so rows must keep their order here and in kAlien,
// with the editor's pointer last at index 16.
constexpr SideFiles kHuman = {
    POINTER_FRAMES("icom"), POINTER_FRAMES("icox"), POINTER_FRAMES("icon"), POINTER_FRAMES("icos"),
    POINTER_FRAMES("icor"), POINTER_FRAMES("icot"), POINTER_FRAMES("icou"), POINTER_FRAMES("icoa"),
    POINTER_FRAMES("icoc"), POINTER_FRAMES("icop"), POINTER_FRAMES("circ"), POINTER_FRAMES("ICOI"),
    KindFiles{"ICOM0005", "ICOM0006", "ICOM0005", "ICOM0006"},
    POINTER_FRAMES("ICRX"), POINTER_FRAMES("ICGX"), POINTER_FRAMES("ICLA"), POINTER_SAME(kEditorPointer),
};

// Kind 4 uses the frames of kind 2 in reverse order, which plays that animation backwards.
constexpr SideFiles kAlien = {
    POINTER_FRAMES("apmo"), POINTER_FRAMES("apcm"), POINTER_FRAMES("apsl"), POINTER_FRAMES("APSE"),
    KindFiles{"APSL0004", "APSL0003", "APSL0002", "APSL0001"},
    POINTER_FRAMES("apta"), POINTER_FRAMES("APSA"), POINTER_FRAMES("apmt"), POINTER_FRAMES("APCO"),
    POINTER_FRAMES("apar"), POINTER_FRAMES("circ"), POINTER_FRAMES("APIN"), POINTER_SAME("APMO00A1"),
    POINTER_FRAMES("APAA"), POINTER_FRAMES("APAD"), POINTER_FRAMES("APAC"), POINTER_SAME(kEditorPointer),
};

#undef POINTER_FRAMES
#undef POINTER_SAME

void LoadSet(int32_t side)
{
    for (int32_t kind = 0; kind < kPointerKinds; ++kind)
        for (int32_t frame = 0; frame < kPointerFrames; ++frame)
            PointerSprites[static_cast<size_t>(kind)][static_cast<size_t>(frame)] =
                Sprite_Load(Pointer_FileName(side, kind, frame).c_str());
}

}  // namespace

std::string Pointer_FileName(int32_t side, int32_t kind, int32_t frame)
{
    if (kind < 0 || kind >= kPointerKinds || frame < 0 || frame >= kPointerFrames)
        return {};
    // Side 2 picks the alien table; any other value falls back to the human one.
    const char* file = (side == 2 ? kAlien : kHuman)[static_cast<size_t>(kind)][static_cast<size_t>(frame)];
    // The editor's pointer lies at the top of the data folder, the sets in their folders.
    if (kind == kEditorPointerKind)
        return file;
    return std::string(side == 2 ? "desktop\\pointers\\alien\\" : "desktop\\pointers\\human\\") + file;
}

void Pointer_LoadHuman()
{
    LoadSet(1);
    for (int32_t i = 0; i < kPointerBeams; ++i) {
        char name[48];
        // The files count from 1, so beam 0 loads "iclb0001"; the finished path has 31 characters
        // and fits the buffer.
        std::snprintf(name, sizeof name, "desktop\\pointers\\human\\iclb%04d", i + 1);
        PointerBeamSprites[static_cast<size_t>(i)] = Sprite_Load(name);
    }
}

void Pointer_LoadAlien()
{
    LoadSet(2);
    // Drops the handles a human set may have left here, so no beam appears loaded on the alien
    // desktop.
    PointerBeamSprites.fill(-1);
}
