// What staging copies into the work folder before a mission: the files of every mission
// of the series on each side in the data library, and the work folder as staging leaves
// it for the human side's mission 1, which the INTRO OFF shortcut plays without staging.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "tools/datawriters/building_writer.h"
#include "tools/datawriters/cost_writer.h"
#include "tools/datawriters/object_writer.h"
#include "tools/datawriters/slider_writer.h"
#include "tools/gendata/aiscript.h"
#include "tools/gendata/dataset.h"
#include "tools/scriptasm/scriptasm.h"

namespace gendata {

namespace {

// The level options: clear sky by day, money by difficulty for players 0 (the humans)
// and 1 (the aliens). On the easy difficulty the computer can pay for its base and
// a first army, and no more; against an alien player, whose laser men are no match for
// tanks, that army has troopers and hardly a tank.
std::string LocalTxt()
{
    return "# Level options: clouds and night per side (human, alien), start money\n"
           "CLOUDS ON ON\n"
           "NIGHT OFF OFF 0\n"
           "HRESOURCE 20000 4000 15000 15000 10000 10000\n"
           "ARESOURCE 2000 20000 15000 15000 10000 10000\n";
}

// The level's loading list: its buildings, then every unit kind.
std::string StagedBuildingList()
{
    return datawriters::BuildingListText({"Sandbag", "Barracks", "AGen", "APower", "HPower",
                                          "Factory", "HeliPad", "Launcher", "APulse"}) +
           datawriters::LoadingList(UnitKindNames());
}

// Everything of either side is offered without free units, and rocks and trees fill two
// of the alien side's terraform slots; the extras load the helipad's aircraft and the
// launcher.
std::string StagedCostText()
{
    std::vector<datawriters::CostOffer> offers;
    for (const SoldThing& t : SoldThings())
        offers.push_back({t.name, 0});
    offers.push_back({"RockObject", 255});
    offers.push_back({"TreeObject", 255});
    return datawriters::CostLevelText(offers, true, {
        {"HARRIER_STANDARD_MISSILES", 1, 50}, {"HARRIER_HEATSEEKING_MISSILES", 1, 80},
        {"HARRIER_PARACHUTE_BOMBS", 1, 100}, {"HARRIER_BOMBS", 1, 120},
        {"HUMAN_MEDICAL_PACK", 1, 0}, {"HUMAN_AMMO_PACK", 1, 0}, {"HUMAN_FUEL_PACK", 1, 0},
        {"GEOLOGICAL_SATELLITE", 1, 500}, {"LASER_SATELLITE", 1, 900},
    });
}

// The alien abilities: five morph kinds with a price (the mine layer is not offered),
// bio-forming into rocks and trees, the shield and invisibility.
std::string StagedAbilityText()
{
    using datawriters::AbilityDeclare;
    return datawriters::AbilityCostsText({
        {"MORPHING",
         {AbilityDeclare{"AlienTank", "costs", "400"}, AbilityDeclare{"AlienTank2", "costs", "700"},
          AbilityDeclare{"AlienMineLayer", "not-avail", ""}, AbilityDeclare{"AlienGunTower", "costs", "350"},
          AbilityDeclare{"AlienGlidder", "costs", "500"}, AbilityDeclare{"AlienSulphurMan", "costs", "150"}}},
        {"BIO_FORMING", {AbilityDeclare{"RockObject", "costs", "120"}, AbilityDeclare{"TreeObject", "costs", "90"}}},
        {"ABILITY", {AbilityDeclare{"SHIELD_ABILITY", "available", ""}, AbilityDeclare{"INVIS_ABILITY", "available", ""}}},
    });
}

// The slider: a gun tower, two kinds of foot soldier, the barracks and the helipad.
std::string StagedSliderText()
{
    return datawriters::SliderText({"HumanGunTower"}, {"HumanTrooper", "HumanGrenade"}, {"Barracks", "HeliPad"});
}

// The computer's script: the other side's.
std::vector<uint8_t> StagedComputerScript(bool humanSide)
{
    return scriptasm::Assemble(ComputerScriptText(!humanSide)).cells;
}

// A network game's options: the whole map seen by day, the same start money for all.
std::string NetworkLocalTxt()
{
    return "# Level options of a network game: clouds and night per side (human, alien), start money\n"
           "CLOUDS OFF OFF\n"
           "NIGHT OFF OFF 0\n"
           "NETWORK 20000 20000\n";
}

std::vector<uint8_t> StagedBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

std::map<std::string, std::vector<uint8_t>> StagedWorkFiles(bool humanSide)
{
    return {
        {"building.txt", StagedBytes(StagedBuildingList())}, {"olist.txt", StagedBytes(SeriesMissionObjects(humanSide, 1))},
        {"cost.txt", StagedBytes(StagedCostText())},         {"aa_costs.txt", StagedBytes(StagedAbilityText())},
        {"local.txt", StagedBytes(LocalTxt())},              {"ai.npl", StagedComputerScript(humanSide)},
        {"slider.txt", StagedBytes(StagedSliderText())},
    };
}

void AddStagedMission(DataSet& set, StartAt start)
{
    // The player's side names the folder; the script is the other side's, the computer's.
    const std::vector<uint8_t> alienComputer = StagedComputerScript(true);
    const std::vector<uint8_t> humanComputer = StagedComputerScript(false);
    const std::string building = StagedBuildingList();
    const std::string cost = StagedCostText();
    const std::string abilities = StagedAbilityText();
    const std::string slider = StagedSliderText();
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    const auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    char n[8];
    for (int32_t mission = 1; mission <= kSeriesMissions; ++mission) {
        std::snprintf(n, sizeof n, "%02d", mission);
        const std::string nn = n;
        const std::string humanObjects = SeriesMissionObjects(true, mission);
        const std::string alienObjects = SeriesMissionObjects(false, mission);
        for (const char* side : {"HUMAN", "ALIEN"}) {
            const std::string s = side;
            wad.AddFile("BUILDING\\" + s + "\\BUILD_" + nn + ".TXT", text(building), false);
            wad.AddFile("OLIST\\" + s + "\\OLIST_" + nn + ".TXT", text(s == "HUMAN" ? humanObjects : alienObjects), false);
            wad.AddFile("COST\\" + s + "\\COST_" + nn + ".TXT", text(cost), false);
            wad.AddFile("AI\\" + s + "\\AI_" + nn + ".NPL", s == "HUMAN" ? alienComputer : humanComputer, false);
        }
        wad.AddFile("COST\\ALIEN\\AACOST" + nn + ".TXT", text(abilities), false);
        wad.AddFile("LOCAL\\LOCAL_" + nn + ".TXT", text(LocalTxt()), false);
        wad.AddFile("SLIDERS\\SLIDE_" + nn + ".TXT", text(slider), false);
        // Staging reads them by their data-folder paths, which resolve in the game folder.
        for (const char* side : {"human", "alien"}) {
            const std::string s = side;
            set.AddFile("QJ_DATA/building/" + s + "/build_" + nn + ".txt", building);
            set.AddFile("QJ_DATA/olist/" + s + "/olist_" + nn + ".txt", s == "human" ? humanObjects : alienObjects);
            set.AddFile("QJ_DATA/cost/" + s + "/cost_" + nn + ".txt", cost);
            set.AddFile("QJ_DATA/ai/" + s + "/ai_" + nn + ".npl", s == "human" ? alienComputer : humanComputer);
        }
        set.AddFile("QJ_DATA/cost/alien/aacost" + nn + ".txt", abilities);
        set.AddFile("QJ_DATA/local/local_" + nn + ".txt", LocalTxt());
        set.AddFile("QJ_DATA/sliders/slide_" + nn + ".txt", slider);
    }
    // A campaign mission's loading list and slider are the series' own; its object
    // lists are the campaign's (AddCampaignMissions).
    char path[96];
    for (const char* side : {"human", "alien"})
        set.AddFile("QJ_DATA/building/" + std::string(side) + "/strbuild.txt", building);
    for (int32_t mission = kSeriesMissions + 1; mission <= 30; ++mission) {
        std::snprintf(path, sizeof path, "QJ_DATA/sliders/slide_%02d.txt", mission);
        set.AddFile(path, slider);
    }
    const scriptasm::Result alienCampaign = scriptasm::Assemble(ComputerScriptText(false, true));
    const scriptasm::Result humanCampaign = scriptasm::Assemble(ComputerScriptText(true, true));
    for (const char* ai : {"humane", "humanm", "humanh", "blank"})
        set.AddFile(std::string("QJ_DATA/ai/strategy/") + ai + ".npl", alienCampaign.cells);
    for (const char* ai : {"aliene", "alienm", "alienh"})
        set.AddFile(std::string("QJ_DATA/ai/strategy/") + ai + ".npl", humanCampaign.cells);

    // A network mission: the same buildings, prices, slider and scripts, and an object
    // list for each level the set holds (network levels 1, 2 and 15 are levels 1, 2 and 17).
    set.AddFile("QJ_DATA/building/netbuild/netbuild.txt", building);
    set.AddFile("QJ_DATA/cost/netcost/cost_01.txt", cost);
    set.AddFile("QJ_DATA/cost/netcost/aacost01.txt", abilities);
    set.AddFile("QJ_DATA/netlocal/local_01.txt", NetworkLocalTxt());
    set.AddFile("QJ_DATA/ai/network/nethuman.npl", alienComputer);
    set.AddFile("QJ_DATA/ai/network/netalien.npl", humanComputer);
    set.AddFile("QJ_DATA/sliders/netslide.txt", slider);
    for (const int32_t level : {1, 2, 17}) {
        std::snprintf(path, sizeof path, "QJ_DATA/olist/network/olist_%02d.txt", level);
        set.AddFile(path, NetworkMissionObjects(level));
    }

    for (const auto& [name, bytes] : StagedWorkFiles(start != StartAt::AlienMission))
        set.AddFile("workarea/" + name, bytes);
}

}  // namespace gendata
