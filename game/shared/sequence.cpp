#include "game/shared/sequence.h"

#include <cstring>

#include "engine/keys/keys.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"

namespace {

void ShowUntilKey(const char* picture)
{
    const int32_t portal = File_LoadImage(picture, 0);
    if (portal < 0)
        return;
    const Portal* info = Portal_GetInfo(portal);
    Portal_Select(portal);
    Portal_SetDisplay(1, 1, 320 - info->width / 2, 240 - info->height / 2);
    Portal_Display(portal);
    Keys_SayWaiting(picture);
    // The key that takes the picture away is not also a press on the screen beneath.
    Keys_WaitUsedUp();
    Portal_Destroy(portal);
}

}  // namespace

int32_t Input_MatchSequence(int32_t key, const char* sequence, int32_t& position, const char* picture)
{
    if (key == -1 || !sequence)
        return 0;
    const int32_t saved = CurrentPortal;
    int32_t done = 0;
    // Past the string's end (at a 0 key code, or inside the two bytes after the last
    // key code) the sequence is complete; a position out there, or not on a key code,
    // starts again.
    const auto length = static_cast<int32_t>(std::strlen(sequence));
    if (position < 0 || position % 3 != 0 || position >= length)
        position = 0;
    if (position < length && (key & 0xFF) == static_cast<uint8_t>(sequence[position])) {
        position += 3;
        if (position >= length) {
            if (picture)
                ShowUntilKey(picture);
            position = 0;
            done = 1;
        }
    } else {
        // The buffer only: the key states stay, or a key the screen reads as held
        // (Escape, typed and so fed here first) would be let go before it is read.
        Keys_FlushBuffer();
        position = 0;
    }
    CurrentPortal = saved;
    return done;
}
