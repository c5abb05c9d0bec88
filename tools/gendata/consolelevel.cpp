// A console level of level 1 for the editor's Load: the first mission's human squad
// as four troopers.

#include "tools/datawriters/console_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

void AddConsoleLevel(DataSet& set)
{
    constexpr int32_t kTrooper = 0;   // "HumanTrooper" in the console type table
    std::vector<datawriters::ConsoleLevelRecord> records;
    for (int32_t i = 0; i < 4; ++i)
        records.push_back({320 + 32 * i, 480, kTrooper});
    set.AddFile("QJ_DATA/levels/lev_01/level01.con", datawriters::ConsoleLevel(4, records));
}

}  // namespace gendata
