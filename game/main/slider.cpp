/*
 * Loads the build slider's items from slider.txt, spreads them over the strip in three bands and
 * finds the entry nearest to an x. Names fill the table in file order while the counts decide
 * where each band ends, so the file must list artillery first, then mobile units, then buildings.
 * Slider_Load has to run before a search, which relies on its positions and SliderLast.
 */
#include "game/main/slider.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/shared/game.h"
#include "game/shared/config.h"
#include "game/shared/shownname.h"

std::array<SliderEntryRecord, kSliderEntries> SliderEntry;
int32_t SliderLast = 0;

namespace {

constexpr int32_t kSliderLineSize = 81;   // 80 characters

[[noreturn]] void TooMany()
{
    char message[64];
    std::snprintf(message, sizeof message, "More entries in Slider file than allowed, MAX %d", kSliderEntries);
    Error_Handler(message, 1, ERROR_PLACE("main.c"));
    std::abort();   // a fatal report does not return
}

}  // namespace

void Slider_Load()
{
    const std::string path = std::string(Game.WorkPath) + "\\slider.txt";
    YRL_File* file = File_Open(path.c_str(), "rt");
    if (file == nullptr) {
        char message[kGamePathSize + 32];
        std::snprintf(message, sizeof message, "Could not open \n\t\t'%s'", Game_ShownName(path).c_str());
        Error_Handler(message, 1, ERROR_PLACE("main.c"));
        return;
    }
    // Clears the previous list, so a shorter file leaves no old names behind.
    SliderEntry.fill(SliderEntryRecord{});
    int32_t artillery = 0, mobile = 0, buildings = 0, names = 0;
    char line[kSliderLineSize];
    while (File_GetString(line, kSliderLineSize, file)) {
        if (line[0] == '#')
            continue;
        std::string_view rest(line);
        const std::string_view word = Config_NextWord(rest);
        if (word.empty())
            continue;
        // Count lines may stand anywhere among the names; a repeated one replaces the earlier
        // number.
        if (word == "ARTILLERY" || word == "MOBILE" || word == "BUILDINGS") {
            const int32_t n = Config_LeadingNumber(Config_NextWord(rest));
            (word == "ARTILLERY" ? artillery : word == "MOBILE" ? mobile : buildings) = n;
            continue;
        }
        if (names >= kSliderEntries) {
            File_Close(file);
            TooMany();
        }
        SliderEntryRecord& e = SliderEntry[static_cast<size_t>(names++)];
        // Longer names are cut to 79 characters to leave room for the closing zero.
        const size_t n = std::min(word.size(), sizeof e.item - 1);
        word.copy(e.item, n);
        e.item[n] = 0;
    }
    File_Close(file);
    // Negative counts place nothing.
    artillery = std::max(artillery, 0);
    mobile = std::max(mobile, 0);
    buildings = std::max(buildings, 0);
    // Summed wide: counts near the largest number must not wrap past the check.
    if (int64_t{artillery} + mobile + buildings > kSliderEntries)
        TooMany();
    // Counts of 3, 2 and 4 give 8; all zero gives 0, not -1.
    SliderLast = std::max(artillery + mobile + buildings - 1, 0);
    int32_t i = 0;
    // The index i runs on from band to band. Steps are whole pixels: four artillery entries lie 36
    // / 4 = 9 apart, at 393, 402, 411 and 420.
    auto band = [&](int32_t count, int32_t start, int32_t span, int32_t flag) {
        for (int32_t k = 0; k < count; ++k, ++i) {
            SliderEntry[static_cast<size_t>(i)].position = start + k * (span / std::max(count, 1));
            SliderEntry[static_cast<size_t>(i)].buildings = flag;
        }
    };
    band(artillery, 393, 36, 0);
    band(mobile, 429, 34, 0);
    band(buildings, 463, 27, 1);
}

int32_t Slider_NearestEntry(int32_t x)
{
    int32_t best = 0, distance = 32768;
    for (int32_t i = 0; i <= SliderLast && i < kSliderEntries; ++i) {
        const int32_t d = std::abs(SliderEntry[static_cast<size_t>(i)].position - x);
        // Strictly nearer, so a tie keeps the lower index: between 393 and 405, x 399 picks the
        // first.
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

void Panel_ResetWindows() { SideWindow.fill(SideWindowRecord{}); }
