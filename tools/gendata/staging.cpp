// What staging copies into the work folder before a mission: the files of arcade
// mission 1 on each side in the data library, those of the campaign's and of network
// missions as loose files, and the work folder as staging leaves it
// for the human side's mission 1, which the INTRO OFF shortcut plays without staging.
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

// The level options: clear sky by day, money by difficulty for players 0 and 1.
std::string LocalTxt()
{
    return "# Level options: clouds and night per side (human, alien), start money\n"
           "CLOUDS ON ON\n"
           "NIGHT OFF OFF 0\n"
           "HRESOURCE 20000 20000 15000 15000 10000 10000\n"
           "ARESOURCE 20000 20000 15000 15000 10000 10000\n";
}

// A network game's options: the whole map seen by day, the same start money for all.
std::string NetworkLocalTxt()
{
    return "# Level options of a network game: clouds and night per side (human, alien), start money\n"
           "CLOUDS OFF OFF\n"
           "NIGHT OFF OFF 0\n"
           "NETWORK 20000 20000\n";
}

}  // namespace

void AddStagedMission(DataSet& set)
{
    // The player's side names the folder; the script is the other side's, the computer's.
    const scriptasm::Result alienComputer = scriptasm::Assemble(ComputerScriptText(false));
    const scriptasm::Result humanComputer = scriptasm::Assemble(ComputerScriptText(true));
    // The loading list: the mission's buildings, then every unit kind.
    const std::string building =
        datawriters::BuildingListText({"Sandbags", "Barracks", "AlienGenerator", "APower", "HPower", "Factory", "Helipad", "Launcher"}) +
        datawriters::LoadingList(UnitKindNames());
    // Everything of either side is offered without free units; the extras load the
    // helipad's aircraft and the launcher.
    std::vector<datawriters::CostOffer> offers;
    for (const SoldThing& t : SoldThings())
        offers.push_back({t.name, 0});
    const std::string cost = datawriters::CostLevelText(offers, true, {
        {"HARRIER_STANDARD_MISSILES", 1, 50}, {"HARRIER_HEATSEEKING_MISSILES", 1, 80},
        {"HARRIER_PARACHUTE_BOMBS", 1, 100}, {"HARRIER_BOMBS", 1, 120},
        {"HUMAN_MEDICAL_PACK", 1, 0}, {"HUMAN_AMMO_PACK", 1, 0}, {"HUMAN_FUEL_PACK", 1, 0},
        {"GEOLOGICAL_SATELLITE", 1, 500}, {"LASER_SATELLITE", 1, 900},
    });
    const std::string abilities = "# ability costs of the mission\n";
    // The slider: a gun tower, two kinds of foot soldier, the barracks and the helipad.
    const std::string slider = datawriters::SliderText({"HumanGunTower"}, {"HumanTrooper", "HumanGrenade"}, {"Barracks", "Helipad"});
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    const auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    for (const char* side : {"HUMAN", "ALIEN"}) {
        const std::string s = side;
        wad.AddFile("BUILDING\\" + s + "\\BUILD_01.TXT", text(building), false);
        wad.AddFile("OLIST\\" + s + "\\OLIST_01.TXT", text(FirstMissionObjects(s == "HUMAN")), false);
        wad.AddFile("COST\\" + s + "\\COST_01.TXT", text(cost), false);
        wad.AddFile("AI\\" + s + "\\AI_01.NPL", s == "HUMAN" ? alienComputer.cells : humanComputer.cells, false);
    }
    wad.AddFile("COST\\ALIEN\\AACOST01.TXT", text(abilities), false);
    wad.AddFile("LOCAL\\LOCAL_01.TXT", text(LocalTxt()), false);
    wad.AddFile("SLIDERS\\SLIDE_01.TXT", text(slider), false);
    // Staging reads them by their data-folder paths, which resolve in the game folder.
    for (const char* side : {"human", "alien"}) {
        const std::string s = side;
        set.AddFile("QJ_DATA/building/" + s + "/build_01.txt", building);
        set.AddFile("QJ_DATA/cost/" + s + "/cost_01.txt", cost);
        set.AddFile("QJ_DATA/ai/" + s + "/ai_01.npl", s == "human" ? alienComputer.cells : humanComputer.cells);
    }
    set.AddFile("QJ_DATA/cost/alien/aacost01.txt", abilities);
    set.AddFile("QJ_DATA/local/local_01.txt", LocalTxt());
    set.AddFile("QJ_DATA/sliders/slide_01.txt", slider);
    // A campaign mission's loading list and slider are the first mission's; its object
    // lists are the campaign's own (AddCampaignMissions).
    char path[96];
    for (const char* side : {"human", "alien"})
        set.AddFile("QJ_DATA/building/" + std::string(side) + "/strbuild.txt", building);
    for (int32_t mission = 2; mission <= 30; ++mission) {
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
    // list for each level the set holds (network levels 1 and 15 are levels 1 and 17).
    set.AddFile("QJ_DATA/building/netbuild/netbuild.txt", building);
    set.AddFile("QJ_DATA/cost/netcost/cost_01.txt", cost);
    set.AddFile("QJ_DATA/cost/netcost/aacost01.txt", abilities);
    set.AddFile("QJ_DATA/netlocal/local_01.txt", NetworkLocalTxt());
    set.AddFile("QJ_DATA/ai/network/nethuman.npl", alienComputer.cells);
    set.AddFile("QJ_DATA/ai/network/netalien.npl", humanComputer.cells);
    set.AddFile("QJ_DATA/sliders/netslide.txt", slider);
    for (const int32_t level : {1, 17}) {
        std::snprintf(path, sizeof path, "QJ_DATA/olist/network/olist_%02d.txt", level);
        set.AddFile(path, NetworkMissionObjects(level));
    }

    const std::map<std::string, std::vector<uint8_t>> work = {
        {"building.txt", text(building)}, {"olist.txt", text(FirstMissionObjects(true))}, {"cost.txt", text(cost)},
        {"aa_costs.txt", text(abilities)}, {"local.txt", text(LocalTxt())},      {"ai.npl", alienComputer.cells},
        {"slider.txt", text(slider)},
    };
    for (const auto& [name, bytes] : work)
        set.AddFile("workarea/" + name, bytes);
}

}  // namespace gendata
