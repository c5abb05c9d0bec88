// The campaign's missions: a small battlefield for every level a campaign area can
// name, and the object list of every area's mission. A campaign mission is a short
// fight: the player's power plant, and a lone enemy soldier on guard north of it that
// a barracks and a few troopers beat.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/datawriters/level_writer.h"
#include "tools/datawriters/object_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

// Every level a campaign area can send the player to (up to 30), but those the set
// already has in full (level 1 and the series' levels).
constexpr int32_t kCampaignLevels[] = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                       15, 16, 19, 20, 21, 23, 24, 25, 26, 27, 28, 30};
constexpr int32_t kCampaignBlocks = 32;

// One side's mission: its plant, and the other side's guard and plant.
std::string CampaignMissionObjects(bool humanSide)
{
    datawriters::OListSpec spec;
    spec.level = 1;
    // The view opens on the player's own plant.
    spec.startX = humanSide ? 256 : 576;
    spec.startZ = humanSide ? 544 : 256;
    datawriters::OListSide humans{0, humanSide ? "HUMAN" : "COMPUTER", "HUMANS", {}, {}};
    datawriters::OListSide aliens{1, humanSide ? "COMPUTER" : "HUMAN", "ALIENS", {}, {}};
    datawriters::OListObject guard;
    guard.key = 200;
    guard.x = 352;
    guard.z = 416;
    guard.mode = "Guard";
    if (humanSide) {
        guard.type = "AlienLaserMan";
        guard.angle = 2048;
        aliens.objects.push_back(guard);
    } else {
        guard.type = "HumanTrooper";
        humans.objects.push_back(guard);
    }
    humans.buildings.push_back({"HPower", 120, 192, 0, 640});
    aliens.buildings.push_back({"APower", 220, 640, 0, 128});
    spec.sides = humanSide ? std::vector{humans, aliens} : std::vector{aliens, humans};
    return datawriters::OList(spec);
}

}  // namespace

std::string AddCampaignLevels(DataSet& set)
{
    std::string sections;
    for (const int32_t number : kCampaignLevels) {
        // The blocks stay shared between the cells that show them: the level is kept
        // small, and a print repeating over cells of the same block does no harm.
        datawriters::LevelSpec level = datawriters::SampleLevel(number, kCampaignBlocks, kCampaignBlocks);
        // The player's plant and the enemy's guard stand where the first mission is fought.
        ClearBattleGround(level);
        std::vector<datawriters::DataFile> files = datawriters::LevelFiles("QJ_DATA", level);
        std::erase_if(files, [&](const datawriters::DataFile& f) {
            if (!f.path.ends_with("config\\maps.txt"))
                return false;
            sections.append(f.bytes.begin(), f.bytes.end());
            return true;
        });
        AddLoose(set, files);
    }
    return sections;
}

void AddCampaignMissions(DataSet& set)
{
    char path[96];
    for (const char* side : {"human", "alien"}) {
        const std::string objects = CampaignMissionObjects(std::string(side) == "human");
        for (int32_t mission = 1; mission <= 30; ++mission) {
            std::snprintf(path, sizeof path, "QJ_DATA/olist/%s/strategy/olist_%02d.txt", side, mission);
            set.AddFile(path, objects);
        }
    }
}

}  // namespace gendata
