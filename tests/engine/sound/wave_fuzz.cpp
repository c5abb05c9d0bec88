// Any bytes as a sound file: the RIFF walk finds only what lies inside the file, and
// the file loaded as the game loads it plays through the mixer with whatever rate,
// bits and channels it states (and with rates a start overrides).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/sound/sound.h"
#include "engine/sound/wave.h"
#include "platform/sos/sos.h"
#include "tests/support/fuzzsound.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/wav_writer.h"

namespace {

// Standard files of each sample form, one with odd chunks and a chunk before the
// format, and raw data.
fuzz::Seeds Seeds()
{
    using namespace datawriters;
    const std::vector<uint8_t> pcm = Pcm16(Sine16(300, 2, 22050, 440, 9000));
    const std::vector<uint8_t> bytes(pcm.begin(), pcm.begin() + 301);
    return {WavImage({16, 1, 22050}, pcm),
            WavImage({8, 2, 11025}, bytes),
            WavImage({16, 2, 44100}, pcm),
            RiffImage({{"LIST", {1, 2, 3}}, {"fmt ", WavFmtBody({8, 1, 8000})}, {"data", bytes}}),
            pcm};
}

// Plays the loaded sound at its own rate and at others a start may ask for, mixing a
// few device buffers of each.
void Play(int32_t slot, uint8_t choice)
{
    static std::vector<int16_t> mix(2 * 512);
    for (int32_t rate : {-1, 1, 65535, 300000}) {
        const int32_t voice = Sound_PlaySample(slot, -1, choice & 1 ? 0x3FFF : -1, rate, choice & 2 ? SOUND_LOOP : 0);
        for (int i = 0; i < 4; ++i)
            sosDIGIMix(mix);
        Sound_GetVoicePosition(voice);
        Sound_SetVoiceRate(voice, choice * 257);
        sosDIGIMix(mix);
        Sound_StopVoice(voice);
    }
}

void Load(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        fuzz::StartSound(1 << 22);
        return fuzz::MakeDataFolder("tavrosk-wavefuzz");
    }();
    if (!fuzz::WriteFile(folder + "/F.WAV", data, size))
        std::abort();
    const int32_t slot = Sound_LoadWav("F.WAV");
    if (slot >= 0) {
        Play(slot, size ? data[size / 2] : 0);
        Sound_FreeSample(slot);
    }
    if (fuzz::UsedBlocks() != 0)
        std::abort();
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const WaveInfo w = Sound_ParseWave(std::span<const uint8_t>(data, size));
    if (w.dataOffset != 0 && static_cast<uint64_t>(w.dataOffset) + w.dataLength > size)
        std::abort();
    if (w.dataOffset == 0 && w.dataLength != 0)
        std::abort();
    Load(data, size);
    return 0;
}
