#pragma once
// The SDL2 sound device (used by the SDL backend only).

#include <memory>

#include "platform/audio.h"

namespace platform {

std::unique_ptr<AudioDevice> CreateSdlAudio();

}  // namespace platform
