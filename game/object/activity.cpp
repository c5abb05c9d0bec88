/*
 * Reads a kind's activity.txt into an ActivitySet, loading the sprites and palettes it names on
 * the way. ACTIVITY and DIRECTION lines move a current position, and later FRAMES, FIREFRAME and
 * SHADOW lines store there, so the order of lines in the file matters. ReadNames consumes the name
 * lines that follow a FRAMES, SHADOW or PALETTE key. Recognised keys advance ActivityLoadCounter,
 * which runs on across loads and paces the loading screen.
 */
#include "game/object/activity.h"

#include <algorithm>
#include <string>

#include "engine/file/file.h"
#include "engine/flic/flic.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/shared/brief.h"
#include "game/shared/missionstate.h"
#include "game/shared/missingdata.h"
#include "game/object/objtype.h"
#include "game/object/textline.h"
#include "game/shared/gradient.h"

LoadingScreenRecord LoadingScreen;
int32_t ActivityLoadCounter = 0;

namespace {

std::string PathIn(const char* folder, std::string_view name)
{
    std::string path(folder ? folder : "");
    path += '\\';
    path += name;
    return path;
}

int32_t NumberOf(const objtext::Words& w, int index)
{
    // Starts at 0, so a word that yields no number counts as 0.
    int32_t v = 0;
    objtext::ParseInt(w[index], v);
    return v;
}

// Reads the n names of a FRAMES, SHADOW or PALETTE block, keeping at most room of them;
// the lines are consumed even where nothing is kept, so the file stays in step. The
// number kept.
template <class Load>
int32_t ReadNames(YRL_File* file, int32_t n, int32_t room, Load load)
{
    std::string line;
    int32_t kept = 0;
    for (int32_t i = 0; i < n && objtext::ReadLine(file, line); ++i) {
        // With room for 40, a block of 45 keeps the first 40 names and still reads the other 5
        // lines. A file that ends early gives a smaller count.
        if (i >= room)
            continue;
        load(i, objtext::Split(line)[0]);
        ++kept;
    }
    return kept;
}

int32_t LoadSprite(const char* folder, std::string_view name)
{
    const std::string path = PathIn(folder, name);
    const int32_t sprite = Sprite_Load(path.c_str());
    if (sprite == -1) {
        // The player is asked about a missing sprite; if the program goes on, -1 is stored as its
        // handle.
        WarningRequest box{"CD Read Error", WARN_ASK, 0};
        Misc_WarningBox(box);
    }
    Brief_Play();
    return sprite;
}

bool Valid(int32_t index, int32_t limit) { return index >= 0 && index < limit; }

}  // namespace

void Activity_DrawLoadingBar(int32_t counter)
{
    // Each channel pulses between 50 and 178 at its own rate.
    const auto pulse = [counter](int32_t k) {
        // Runs from -64 to 63 and repeats every 128 / k counts, which is 16, 32 and 64 for the
        // three channels. Counter 4 with k = 8 gives -32, and so a channel value of 114.
        const int32_t wave = (counter * k) % 128 - 64;
        return std::min(2 * (wave < 0 ? -wave : wave), 150) + 50;
    };
    const int32_t a = pulse(8), b = pulse(4), c = pulse(2);
    Draw_GradientBox(10, 86, 150, 92, {c, 0, 0}, {0, a, 0}, {0, 0, b}, {c, 0, a});
}

void Activity_LoadingStep()
{
    if (LoadingScreen.flic >= 0)
        Flic_NextFrame(LoadingScreen.flic);
    if (LoadingScreen.portal >= 0)
        Portal_Display(LoadingScreen.portal);
}

int32_t Activity_Load(int32_t type, const char* folder, ActivitySet& set)
{
    const std::string path = PathIn(folder, "activity.txt");
    YRL_File* file = File_Open(path.c_str(), "rt");
    if (!file)
        return 0;
    // Done after the file has opened, so a failed load leaves the type alone. The type keeps a
    // pointer, so set must outlive its use there.
    if (ObjectType* t = Object_TypeAt(type))
        t->anim = &set;
    // Directions without a DIRECTION line need this, as a new set holds 0 here, which is not
    // kPlotPlain.
    for (auto& row : set.plotMode)
        row.fill(kPlotPlain);
    set.spare.fill(-1);

    // The loading portal stays selected during the read so that the bar is drawn into it; the
    // caller's portal is put back at the end.
    const int32_t kept = CurrentPortal;
    if (LoadingScreen.portal >= 0)
        Portal_Select(LoadingScreen.portal);

    // Lines for an activity or direction past the set's room are ignored (-1).
    int32_t act = 0, dir = 0;
    std::string line;
    while (objtext::ReadLine(file, line)) {
        const objtext::Words w = objtext::Split(line);
        const std::string_view key = w[0];
        // Taken before this line can move the position. The casts below may hold out-of-range
        // values, so a and d may index the set only after a check.
        const bool here = Valid(act, kActivities) && Valid(dir, kActivityDirections);
        const auto a = static_cast<size_t>(act), d = static_cast<size_t>(dir);
        if (key == "ACTIVITY") {
            act = NumberOf(w, 1);
            // FRAMES directly after ACTIVITY thus go to direction 0, whose count and plot mode are
            // reset below.
            dir = 0;
            if (Valid(act, kActivities)) {
                const auto n = static_cast<size_t>(act);
                set.frameCount[0][n] = 0;
                set.shadowCount[n] = 0;
                set.plotMode[0][n] = kPlotPlain;
            }
            // An ACTIVITY line clears the palette count, so a PALETTE block has to come after the
            // last one to stay counted.
            set.paletteCount = 0;
        } else if (key == "DIRECTION") {
            dir = NumberOf(w, 1);
            if (Valid(act, kActivities) && Valid(dir, kActivityDirections)) {
                const auto n = static_cast<size_t>(dir);
                // "DIRECTION 5 XFLIP 3 7" mirrors direction 5, gives it the value 3 and the switch
                // frame 7. The activity index a is still current, since this key changes only dir.
                set.directionValue[n][a] = static_cast<uint8_t>(NumberOf(w, 3));
                set.plotMode[n][a] = w[2] == "XFLIP" ? kPlotMirrored : kPlotPlain;
                set.switchFrame[n][a] = static_cast<uint8_t>(NumberOf(w, 4));
            }
        } else if (key == "EVENTLIST") {
        } else if (key == "FRAMES") {
            const int32_t n = ReadNames(file, NumberOf(w, 1), here ? kActivityFrames : 0, [&](int32_t i, auto name) {
                set.frames[d][a][static_cast<size_t>(i)] = LoadSprite(folder, name);
            });
            if (here)
                set.frameCount[d][a] = static_cast<uint8_t>(n);
        } else if (key == "FIREFRAME") {
            if (here)
                set.fireFrame[d][a] = static_cast<uint8_t>(NumberOf(w, 1));
        } else if (key == "SHADOW") {
            // Shadows are stored per activity without a direction, so an invalid dir does not
            // matter here.
            const bool act_ok = Valid(act, kActivities);
            const int32_t n = ReadNames(file, NumberOf(w, 1), act_ok ? kActivityFrames : 0, [&](int32_t i, auto name) {
                set.shadows[a][static_cast<size_t>(i)] = LoadSprite(folder, name);
            });
            if (act_ok)
                set.shadowCount[a] = static_cast<uint8_t>(n);
        } else if (key == "PALETTE") {
            set.paletteCount = ReadNames(file, NumberOf(w, 1), kActivityPalettes, [&](int32_t i, auto name) {
                const std::string p = PathIn(folder, name);
                set.palettes[static_cast<size_t>(i)] = Palette_Load(p.c_str(), -1, 0);
            });
        } else {
            // Unrecognised lines skip the counter below; EVENTLIST stores nothing but still
            // counts.
            continue;
        }
        // Every fourth key line updates the screen. The bar is for desktop side 1 and is drawn
        // after the step has shown the portal.
        if (++ActivityLoadCounter % 4 == 0) {
            Activity_LoadingStep();
            if (DesktopSide == 1)
                Activity_DrawLoadingBar(ActivityLoadCounter);
        }
    }

    File_Close(file);
    if (LoadingScreen.portal >= 0)
        Portal_Select(kept);
    return 1;
}
