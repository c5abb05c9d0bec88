#pragma once
// Sound for fuzz targets (header only): a headless machine whose sound device never
// pulls on its own, so that a target mixes the voices itself with sosDIGIMix.

#include <cstdlib>
#include <memory>

#include "engine/memory/memory.h"
#include "engine/sound/sound.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/manualaudio.h"

namespace fuzz {

// Installs the headless backend with the manual device, a workspace of the size and
// digital sound; call once. At exit, beforeClose runs and sound closes, so that the
// kit's timer thread stops before the program's statics go.
inline void StartSound(int32_t workspace, void (*beforeClose)() = nullptr)
{
    auto backend = std::make_unique<platform::HeadlessBackend>(true);
    backend->SetAudio(std::make_unique<test::ManualAudio>());
    platform::Install(std::move(backend));
    Mem_Init(workspace);
    if (Sound_InitSystem("") != 0 || Sound_OpenDigital("") != 1)
        std::abort();
    static void (*const hook)() = beforeClose;
    std::atexit([] {
        if (hook)
            hook();
        Sound_CloseDigital();
        Sound_CloseSystem();
    });
}

}  // namespace fuzz
