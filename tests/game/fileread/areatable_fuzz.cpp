// Any bytes as an area table: both readers, the human start values and the globe pick
// stay inside the 30 rows and their 20-byte names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/memory/memory.h"
#include "game/fileread/areas.h"
#include "game/shared/game.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/campaign_writer.h"

namespace {

// Takes arbitrary bytes as usatable.txt, runs both readers, the start values and the globe pick on
// them, and aborts when a count, a name's closing zero or a picked row is out of bounds. The
// globals are not cleared between inputs, so each run starts from what the last one left.
fuzz::Seeds Seeds()
{
    datawriters::AreaLine a{"new_york", 1, 50, 2, 50, 100, 0, 60, "-", 8, "-", 0, 0, 120, 80, 100, 200};
    datawriters::AreaLine b{"M<xico", 0, 0, 0, 0, 0, 0, 0, "?", 2, "?", 0, 0, 590, 160, -3, 70000};
    return {fuzz::Text(datawriters::AreaTableText({a, b})), fuzz::Text(datawriters::AreaTableText({a}, 45)),
            fuzz::Text("MAX_SUBS 2\nAREA\nx\n")};
}

std::vector<uint8_t> Template()
{
    const std::string text = datawriters::AreaTableText(std::vector<datawriters::AreaLine>(4, datawriters::AreaLine{"a_b"}));
    return {text.begin(), text.end()};
}

bool PickEveryArea(int32_t) { return true; }

void RunOne(const uint8_t* data, size_t size)
{
    // Memory and the folder are set up once, on the first input, and kept for later ones.
    static const std::string folder = [] {
        Mem_Init(1 << 20);
        return fuzz::MakeDataFolder("tavrosk-areafuzz");
    }();
    if (!fuzz::WriteFile(folder + "/usatable.txt", data, size))
        std::abort();
    // The input's length picks the side, so both name rules are reached and the same input always
    // repeats the same run.
    Game.Side = size % 2 ? 1 : 2;
    Table_Read("usatable.txt", CampaignAreas);
    if (AreaCount < 0 || AreaCount > kAreaRows)
        std::abort();
    // Checks all rows, not just the AreaCount that were read.
    for (const AreaRecord& r : CampaignAreas)
        if (r.Name[kAreaNameSize - 1] != 0)
            std::abort();
    Table_HumanStartValues();
    Tab_ReInit("usatable.txt", CampaignAreas, &PickEveryArea);
    if (AreaListCount > kAreaRows)
        std::abort();
    // At 450 the visible window ends at 600, at 451 it starts to wrap. The x runs from 0 to 765,
    // beyond the globe's width.
    for (const int32_t turn : {1, 150, 300, 450, 451, 600})
        if (Area_FindNearestVisible(size > 0 ? data[0] * 3 : 0, 150, turn) >= kAreaRows)
            std::abort();
}

}  // namespace

TAVROSK_FUZZ_FILE_TARGET(Seeds, Template, RunOne)
