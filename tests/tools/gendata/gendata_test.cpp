#include "tools/gendata/dataset.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/generic/script.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/readfile.h"
#include "tools/gendata/aiscript.h"
#include "tools/scriptasm/scriptasm.h"

namespace {

namespace fs = std::filesystem;

// Every file below the folder by its relative path, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(e.path(), root).string();
        if (e.is_directory()) {
            files[relative + "/"] = "";
            continue;
        }
        files[relative] = test::ReadText(e.path());
    }
    return files;
}

// The build's generated set is one run, by the generator program; a second is made here.
TEST(GenerateData, TwoRunsWriteTheSameBytes)
{
    test::DataFolder first;
    test::DataFolder second;
    ASSERT_TRUE(test::WriteGeneratedSet(first.Root()));
    std::string error;
    ASSERT_TRUE(gendata::BuildDataSet().Write(second.Root() / "new" / "set", error)) << error;
    const auto a = Contents(first.Root());
    EXPECT_EQ(a, Contents(second.Root() / "new" / "set"));
    for (const char* name : {"LANG.WAD", "QJ_DATA.WAD", "QJ_TEXT.WAD", "DEV.WAD", "FLIC01.WAD", "FLIC02.WAD",
                             "FLIC03.WAD", "country.ini", "desktop.txt", "demo.rec", "workarea/"})
        EXPECT_EQ(a.count(name), 1u) << name;
}

// The work folder's loading list (building.txt) names every kind the type lists define,
// so none is first loaded in the middle of play.
TEST(GenerateData, TheLoadingListNamesEveryUnitKind)
{
    test::DataFolder folder;
    ASSERT_TRUE(test::WriteGeneratedSet(folder.Root()));
    const auto files = Contents(folder.Root());
    std::set<std::string> listed;
    std::istringstream list(files.at("workarea/building.txt"));
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#')
            listed.insert(line);
    std::istringstream types(files.at("QJ_DATA/config/dlist_N.txt"));
    int32_t kinds = 0;
    for (std::string word, line; std::getline(types, line);) {
        std::istringstream words(line);
        if (words >> word && word == "TYPE" && words >> word) {
            ++kinds;
            EXPECT_EQ(listed.count(word), 1u) << word;
        }
    }
    EXPECT_GT(kinds, 20);
}

// Network level 2 is a skirmish that must end by itself, whoever takes which places, with
// nobody giving orders: a unit left alone fires only at an enemy within its weapon's
// longest range and never walks to one. So every unit of each side stands within that
// range of every unit of the other side (by the set's own weapon list and network types),
// and no side has a building that would hold it in the game with no unit left.
TEST(GenerateData, TheSkirmishsUnitsStandWithinReachOfEveryEnemy)
{
    test::DataFolder folder;
    ASSERT_TRUE(test::WriteGeneratedSet(folder.Root(), gendata::StartAt::FrontEnd));
    const fs::path config = folder.Root() / "QJ_DATA" / "config";
    std::map<int32_t, int32_t> longest;   // by weapon
    std::istringstream weapons(test::ReadText(config / "WLIST.TXT"));
    for (std::string word, line; std::getline(weapons, line);) {
        std::istringstream words(line);
        int32_t weapon = -1, shortest = 0;
        if (words >> word && word == "Weapon" && words >> weapon && std::getline(weapons, line)) {
            std::istringstream range(line);
            if (range >> word >> shortest && word == "Range")
                range >> longest[weapon];
        }
    }
    std::map<std::string, int32_t> weaponOf;   // by type
    std::istringstream types(test::ReadText(config / "dlist_N.txt"));
    std::string type;
    for (std::string word, line; std::getline(types, line);) {
        std::istringstream words(line);
        if (!(words >> word))
            continue;
        if (word == "TYPE")
            words >> type;
        else if (word == "DEFAULT_WEAPON")
            words >> weaponOf[type];
    }
    struct Unit {
        std::string type;
        int32_t x, z, reach;
    };
    std::vector<Unit> sides[2];   // humans, aliens
    std::istringstream olist(test::ReadText(folder.Root() / "QJ_DATA/olist/network/olist_02.txt"));
    bool buildings = false;
    int32_t side = -1;
    for (std::string word, line; std::getline(olist, line);) {
        std::istringstream words(line);
        if (!(words >> word) || word[0] == '#' || word.starts_with("MAP_"))
            continue;
        std::string race;
        int32_t key = 0, x = 0, y = 0, z = 0;
        if (word == "OBJECTS" || word == "BUILDINGS")
            buildings = word == "BUILDINGS";
        else if (word == "SIDE" && words >> key >> race >> race)
            side = race == "ALIENS" ? 1 : 0;
        else if (buildings)
            ADD_FAILURE() << "a building: " << line;
        else {
            ASSERT_TRUE(side >= 0 && weaponOf.count(word) && (words >> key >> x >> y >> z)) << line;
            sides[side].push_back({word, x, z, longest[weaponOf[word]]});
        }
    }
    ASSERT_EQ(sides[0].size(), 8u);   // two troopers in each of the four places
    ASSERT_EQ(sides[1].size(), 4u);   // a laser man in each
    for (const Unit& human : sides[0])
        for (const Unit& alien : sides[1]) {
            const int32_t dx = human.x - alien.x, dz = human.z - alien.z;
            for (const Unit* shooter : {&human, &alien})
                EXPECT_LT(dx * dx + dz * dz, shooter->reach * shooter->reach)
                    << shooter->type << " of (" << human.x << ", " << human.z << ") and (" << alien.x << ", "
                    << alien.z << ")";
        }
}

TEST(GenerateData, AFolderThatCannotBeMadeIsAnError)
{
    test::DataFolder folder;
    folder.Put("file", std::string("in the way"));
    std::string error;
    EXPECT_FALSE(test::GeneratedSet().Write(folder.Root() / "file", error));
    EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
}

}  // namespace

// A set keeps its packed libraries between writes; a library changed after a write is
// written afresh, and one the set lacks has no bytes.
TEST(GenerateData, AChangedLibraryIsPackedAgain)
{
    gendata::DataSet set;
    set.Library("A.WAD").AddFile("ONE.TXT", std::string(300, 'a'), true);
    const std::vector<uint8_t> first = set.LibraryBytes("A.WAD");
    EXPECT_EQ(&set.LibraryBytes("A.WAD"), &set.LibraryBytes("A.WAD"));
    set.Library("A.WAD").AddFile("TWO.TXT", std::string(300, 'b'), true);
    test::DataFolder folder;
    std::string error;
    ASSERT_TRUE(set.Write(folder.Root(), error)) << error;
    const std::vector<uint8_t> written = test::ReadBytes(folder.Root() / "A.WAD");
    EXPECT_GT(written.size(), first.size());
    EXPECT_EQ(written, set.LibraryBytes("A.WAD"));
    EXPECT_TRUE(set.LibraryBytes("B.WAD").empty());
}

// The end rules of the computer's scripts. A campaign mission's player starts with a
// power plant and money, and loses only once it cannot field a fighting unit: a human
// player with no fighting unit, no barracks or factory (standing or being built) and
// not the price of a barracks and a trooper; an alien player with no fighting unit, no
// generator and not the price of a generator and a laser man. A single mission is lost
// with the player's last unit.
TEST(GenerateData, TheCampaignScriptsLoseOnlyAPlayerWhoCannotAct)
{
    static int32_t userUnits = 0, money = 0, barracks = 0, factories = 0, generators = 0, losses = 0;
    std::array<NplBuiltin, kScriptBuiltins> table = ScriptBuiltinTable;
    for (NplBuiltin& b : table)
        b.function = [] { return int32_t{0}; };
    const auto set = [&](const char* name, NplFunction f) {
        const int32_t i = Script_FindBuiltin(name);
        ASSERT_GE(i, 0) << name;
        table[static_cast<size_t>(i)].function = f;
    };
    set("GameTime", [] { return int32_t{42000}; });   // ten minutes in
    set("GetUserUsefull", [] { return userUnits; });
    set("GetUserResource", [] { return money; });
    set("GetHBarrack", [] { return barracks; });
    set("GetHFactory", [] { return factories; });
    set("GetAGen", [] { return generators; });
    set("GetCompUsefull", [] { return int32_t{3}; });
    set("GameOver", [] {
        ++losses;
        return int32_t{0};
    });
    struct Case {
        const char* name;
        bool humanComputer;   // the script's side: a human computer plays an alien player
        bool campaign;
        int32_t userUnits, money, barracks, factories, generators;
        bool lost;
    };
    static constexpr Case kCases[] = {
        {"HumanCampaignStartWithMoneyAlone", false, true, 0, 5000, 0, 0, 0, false},
        {"HumanCampaignBarracksPlacedNoUnitYet", false, true, 0, 0, 1, 0, 0, false},
        {"HumanCampaignFactoryAlone", false, true, 0, 0, 0, 1, 0, false},
        {"HumanCampaignUnitsAndNothingElse", false, true, 2, 0, 0, 0, 0, false},
        {"HumanCampaignNotThePriceOfABarracksAndATrooper", false, true, 0, 499, 0, 0, 0, true},
        {"HumanCampaignThePriceOfABarracksAndATrooper", false, true, 0, 500, 0, 0, 0, false},
        {"AlienCampaignStartWithSiliconAlone", true, true, 0, 5000, 0, 0, 0, false},
        {"AlienCampaignGeneratorPlacedNoUnitYet", true, true, 0, 0, 0, 0, 1, false},
        {"AlienCampaignWithUnitsAndNoSilicon", true, true, 2, 0, 0, 0, 0, false},
        {"AlienCampaignSiliconForALaserManButNoGenerator", true, true, 0, 150, 0, 0, 0, true},
        {"AlienCampaignNotThePriceOfAGeneratorAndALaserMan", true, true, 0, 849, 0, 0, 0, true},
        {"AlienCampaignThePriceOfAGeneratorAndALaserMan", true, true, 0, 850, 0, 0, 0, false},
        {"SingleMissionWithoutUnits", false, false, 0, 5000, 1, 1, 0, true},
        {"SingleMissionWithoutUnitsAlien", true, false, 0, 5000, 0, 0, 1, true},
        {"SingleMissionWithUnits", false, false, 2, 0, 0, 0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const scriptasm::Result r = scriptasm::Assemble(gendata::ComputerScriptText(c.humanComputer, c.campaign));
        ASSERT_TRUE(r.ok()) << r.error;
        userUnits = c.userUnits;
        money = c.money;
        barracks = c.barracks;
        factories = c.factories;
        generators = c.generators;
        losses = 0;
        Script_RunCells(r.cells, table);
        EXPECT_EQ(losses, c.lost ? 1 : 0);
    }
}

TEST(GenerateData, TheComputerScriptsAssemble)
{
    for (const bool human : {true, false}) {
        const scriptasm::Result r = scriptasm::Assemble(gendata::ComputerScriptText(human));
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_GT(r.cells.size(), 40u);
    }
}
