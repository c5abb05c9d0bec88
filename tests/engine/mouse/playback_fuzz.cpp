// Any bytes as an input recording: playback reads what is there and stops at the
// end, without reading or writing out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <fstream>
#include <iterator>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "tests/support/fuzzseeds.h"
#include "tests/support/readfile.h"

namespace {

// Recordings made by the recorder: moves, buttons and held keys over a few frames.
fuzz::Seeds Seeds()
{
    const char* name = "playback_fuzz_seed.rec";
    fuzz::Seeds seeds;
    for (int frames : {1, 6}) {
        Mouse_ResetState();
        if (Mouse_StartRecord(name) != 0)
            break;
        for (int i = 0; i < frames; ++i) {
            KeyState[static_cast<size_t>(16 + i)] = 255;
            Mouse_StoreMove(3 * i - 4, 7 - i);
            Mouse_RecordFrame();
        }
        Mouse_EndRecord();
        seeds.push_back(test::ReadBytes(name));
        std::remove(name);
    }
    Keys_Flush();
    Mouse_ResetState();
    return seeds;
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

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
