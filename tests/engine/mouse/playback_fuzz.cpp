// Any bytes as an input recording: playback reads what is there and stops at the
// end, without reading or writing out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* name = "playback_fuzz.rec";
    std::FILE* f = std::fopen(name, "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (Mouse_StartPlayback(name) == 0) {
        for (size_t frame = 0; frame <= size && Mouse_IsPlayingBack(); ++frame) {
            Mouse_PlaybackFrame();
            int32_t x, y, b, l, r;
            Mouse_GetStateEx(&x, &y, &b, &l, &r);
            Mouse_GetMotion(&x, &y);
        }
        Mouse_EndPlayback();
    }
    Keys_Flush();
    return 0;
}
