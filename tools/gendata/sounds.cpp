// The sample lists and their samples: every entry number the game plays has a short
// tone, its pitch rising with the number's place in a group of eight so that sounds
// next to each other differ.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/datawriters/samplelist_writer.h"
#include "tools/datawriters/wav_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

constexpr int32_t kEntries = 190;
constexpr int32_t kTones = 8;
constexpr uint32_t kRate = 11025;

}  // namespace

void AddSounds(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    const datawriters::WavFormat format{16, 1, kRate};
    char name[32];
    for (int32_t t = 0; t < kTones; ++t) {
        const std::vector<int16_t> tone = datawriters::Sine16(kRate / 8, 1, kRate, 220.0 * (4 + t) / 4, 6000);
        std::snprintf(name, sizeof name, "SOUNDS\\TONE%d.WAV", t);
        wad.AddFile(name, datawriters::WavImage(format, datawriters::Pcm16(tone)), false);
    }
    datawriters::SampleListWriter list;
    list.Comment("number sample enabled drift loop");
    for (int32_t n = 0; n < kEntries; ++n) {
        std::snprintf(name, sizeof name, "SOUNDS\\TONE%d.WAV", n % kTones);
        list.Entry(n, name);
    }
    const std::string& text = list.Text();
    // The full and the low memory list of the first language are the same.
    for (const char* file : {"sounds32.txt", "sounds.txt"})
        wad.AddFile(file, std::vector<uint8_t>(text.begin(), text.end()), false);
}

}  // namespace gendata
