// Staging a mission's files into the work folder: the source of each file by kind of
// mission, exact copies, the fatal text of each missing source, and the campaign's
// object-list filter.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/maths/maths.h"
#include "game/shared/game.h"
#include "game/shared/staging.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "tests/support/datafolder.h"
#include "tests/support/discfault.h"

namespace {

// Runs the three stagers, Move_GameData, Move_BuildData and Move_StrategyData, on a temporary data
// folder and looks at what they leave in workarea. Sources carry their own path as text, so a
// staged file shows which one was chosen. Runs that must end the program happen in a child
// process, but what they wrote stays on the disc, where the test can read it afterwards. The later
// tests call the two object-list filters directly, the first pass feeding the second, and check
// which campaign script is drawn. Game, AreaStatus and CampaignAvail steer the choices and are
// reset for each test.
class StagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game = GameRecord{};
        std::snprintf(Game.DataPath, sizeof Game.DataPath, "\\QJ_DATA");
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
        // Putting a file is what creates the work folder, which the stagers expect to find.
        folder_.Put("workarea/.keep", "");
        CampaignAvail.fill(0);
        AreaStatus.fill({});
        // Area 1 is index 0 of AreaStatus, the entry the campaign tests change.
        CurrentArea = 1;
    }
    // Each source holds its own path, so a staged file tells where it came from; the
    // AI script is binary, with zeros and a byte of every value.
    void PutSources(const std::vector<std::string>& paths)
    {
        for (const std::string& p : paths) {
            if (p.find(".npl") != std::string::npos) {
                std::vector<uint8_t> bytes;
                // 7 has no factor in common with 256, so the first 256 bytes take every value
                // once, and zeros come at 0, 256 and 512. A copy made as text or as a C string
                // would be cut or changed. The path follows at the end, so CameFrom still finds
                // it.
                for (int i = 0; i < 600; ++i)
                    bytes.push_back(static_cast<uint8_t>(i * 7));
                bytes.insert(bytes.end(), p.begin(), p.end());
                folder_.Put("QJ_DATA/" + p, bytes);
            } else {
                folder_.Put("QJ_DATA/" + p, "# " + p + "\nline two\n");
            }
        }
    }
    std::string Work(const std::string& name) const
    {
        const std::vector<uint8_t> b = folder_.Get("workarea/" + name);
        // Built from the whole range, not from a C string, so the zeros in the AI script do not
        // cut it short.
        return {b.begin(), b.end()};
    }
    bool CameFrom(const std::string& target, const std::string& source) const
    {
        return Work(target).find(source) != std::string::npos;
    }

    test::DataFolder folder_;
};

TEST_F(StagingTest, EachKindOfMissionStagesItsOwnSources)
{
    struct Case {
        const char* name;
        uint32_t side;
        int32_t network;
        void (*stage)();
        std::vector<std::pair<std::string, std::string>> files;   // target, source
    };
    // The alien cost file comes from cost/alien for a human mission too. On a network the mission
    // number picks only the object list: mission 7 takes olist_07 but cost_01, aacost01 and
    // local_01. The side then matters only for the AI script. A client stages everything but the
    // object list.
    const Case cases[] = {
        {"human mission 3", 1, 0, [] { Move_GameData(3); },
         {{"building.txt", "building/human/build_03.txt"}, {"olist.txt", "olist/human/olist_03.txt"},
          {"cost.txt", "cost/human/cost_03.txt"}, {"aa_costs.txt", "cost/alien/aacost03.txt"},
          {"local.txt", "local/local_03.txt"}, {"ai.npl", "ai/human/ai_03.npl"}, {"slider.txt", "sliders/slide_03.txt"}}},
        {"alien mission 12", 2, 0, [] { Move_GameData(12); },
         {{"building.txt", "building/alien/build_12.txt"}, {"olist.txt", "olist/alien/olist_12.txt"},
          {"cost.txt", "cost/alien/cost_12.txt"}, {"aa_costs.txt", "cost/alien/aacost12.txt"},
          {"local.txt", "local/local_12.txt"}, {"ai.npl", "ai/alien/ai_12.npl"}, {"slider.txt", "sliders/slide_12.txt"}}},
        {"network server", 2, 1, [] { Move_GameData(7); },
         {{"building.txt", "building/netbuild/netbuild.txt"}, {"olist.txt", "olist/network/olist_07.txt"},
          {"cost.txt", "cost/netcost/cost_01.txt"}, {"aa_costs.txt", "cost/netcost/aacost01.txt"},
          {"local.txt", "netlocal/local_01.txt"}, {"ai.npl", "ai/network/netalien.npl"}, {"slider.txt", "sliders/netslide.txt"}}},
        {"network client", 1, 1, [] { Move_BuildData(); },
         {{"building.txt", "building/netbuild/netbuild.txt"}, {"cost.txt", "cost/netcost/cost_01.txt"},
          {"aa_costs.txt", "cost/netcost/aacost01.txt"}, {"local.txt", "netlocal/local_01.txt"},
          {"ai.npl", "ai/network/nethuman.npl"}, {"slider.txt", "sliders/netslide.txt"}}},
    };
    for (const Case& c : cases) {
        // Marks the object list before each case, so that the client row can show it was not
        // touched.
        folder_.Put("workarea/olist.txt", "left over\n");
        Game.Side = c.side;
        Game.NetworkOn = c.network;
        std::vector<std::string> sources;
        for (const auto& f : c.files)
            sources.push_back(f.second);
        PutSources(sources);
        c.stage();
        for (const auto& [target, source] : c.files) {
            EXPECT_TRUE(CameFrom(target, source)) << c.name << ": " << target;
            // CameFrom proves the right source was chosen; this proves that every byte of it
            // arrived.
            EXPECT_EQ(folder_.Get("workarea/" + target), folder_.Get("QJ_DATA/" + source)) << c.name << ": " << target;
        }
        // Only the client row has six files; the others have seven.
        if (c.files.size() == 6) {
            EXPECT_EQ(Work("olist.txt"), "left over\n") << c.name << " stages no object list";
        }
    }
}

TEST_F(StagingTest, WithoutADataPathTheSourcesAreReadInsideTheDataFolder)
{
    Game.DataPath[0] = 0;
    folder_.Put("building/human/build_01.txt", "inside\n");
    Game.Side = 1;
    PutSources({});
    // Only the building file exists, so the run copies it and stops at the object list. The copy
    // made by the child process is still on the disc, and its text shows that an empty data path
    // reads from the top of the data folder.
    EXPECT_EXIT(Move_GameData(1), ::testing::ExitedWithCode(1), "Move_GameData function  OLIST");
    EXPECT_EQ(Work("building.txt"), "inside\n");
}

TEST_F(StagingTest, AMissingSourceEndsTheProgramNamingTheFile)
{
    struct Case {
        void (*stage)();
        int32_t network;
        std::vector<std::string> present;
        const char* text;
    };
    // In staging order, so that a row can take the first n files as present and expect the fatal
    // text of the next one: with 3 present the building, object list and cost files are found and
    // AACOST is named. The slider file is left out of all three lists, so a full list fails on
    // SLIDER.
    const std::vector<std::string> single = {"building/human/build_01.txt", "olist/human/olist_01.txt",
                                             "cost/human/cost_01.txt",       "cost/alien/aacost01.txt",
                                             "local/local_01.txt",           "ai/human/ai_01.npl"};
    const std::vector<std::string> client = {"building/netbuild/netbuild.txt", "cost/netcost/cost_01.txt",
                                             "cost/netcost/aacost01.txt", "netlocal/local_01.txt",
                                             "ai/network/nethuman.npl"};
    const std::vector<std::string> campaign = {"building/human/strbuild.txt", "olist/human/strategy/olist_05.txt",
                                               "ai/strategy/blank.npl"};
    const Case cases[] = {
        {[] { Move_GameData(1); }, 0, {}, " Unable to open a file in Move_GameData function  BUILDING.TXT"},
        {[] { Move_GameData(1); }, 0, {single.begin(), single.begin() + 1}, "Move_GameData function  OLIST"},
        {[] { Move_GameData(1); }, 0, {single.begin(), single.begin() + 2}, "Move_GameData function  COST"},
        {[] { Move_GameData(1); }, 0, {single.begin(), single.begin() + 3}, "Move_GameData function  AACOST"},
        {[] { Move_GameData(1); }, 0, {single.begin(), single.begin() + 4}, "Move_GameData function  LOCAL"},
        {[] { Move_GameData(1); }, 0, {single.begin(), single.begin() + 5}, "Move_GameData function  AI"},
        {[] { Move_GameData(1); }, 0, single, "Move_GameData function  SLIDER"},
        {[] { Move_BuildData(); }, 1, {}, "Move_BuildData function  BUILDING.TXT"},
        {[] { Move_BuildData(); }, 1, {client.begin(), client.begin() + 4}, "Move_BuildData function  AI"},
        {[] { Move_BuildData(); }, 1, client, "Move_BuildData function  SLIDER"},
        {[] { Move_StrategyData(5); }, 0, {}, "Move_StrategyData function  BUILDING.TXT"},
        {[] { Move_StrategyData(5); }, 0, {campaign.begin(), campaign.begin() + 1}, "Move_StrategyData function  OLIST"},
        {[] { Move_StrategyData(5); }, 0, {campaign.begin(), campaign.begin() + 2}, "Move_StrategyData function  AI"},
        {[] { Move_StrategyData(5); }, 0, campaign, "Move_StrategyData function  SLIDER"},
    };
    Game.Side = 1;
    for (const Case& c : cases) {
        // A new folder for each case, or the sources of an earlier row would hide the missing one.
        test::DataFolder fresh;
        fresh.Put("workarea/.keep", "");
        Game.NetworkOn = c.network;
        for (const std::string& p : c.present)
            fresh.Put("QJ_DATA/" + p, "x\n");
        EXPECT_EXIT(c.stage(), ::testing::ExitedWithCode(1), c.text) << c.text;
    }
}

// A full disc, or a work folder that cannot be written, at any staged file ends the
// program saying so; every target is then its old file or its new one whole, never a
// part of one, and no mission runs.
TEST_F(StagingTest, AFileNotWrittenWholeEndsTheProgramSayingWhy)
{
    struct Case {
        const char* stager;
        void (*stage)();
        int32_t network;
        std::vector<std::pair<std::string, std::string>> files;   // target, source, in staging order
    };
    // The files must stand in the order they are staged, because the fault steps below are worked
    // out from their positions. The campaign writes its object list twice, first to temp.txt and
    // then to olist.txt, once for each filter pass.
    const Case cases[] = {
        {"Move_GameData", [] { Move_GameData(1); }, 0,
         {{"building.txt", "building/human/build_01.txt"}, {"olist.txt", "olist/human/olist_01.txt"},
          {"cost.txt", "cost/human/cost_01.txt"}, {"aa_costs.txt", "cost/alien/aacost01.txt"},
          {"local.txt", "local/local_01.txt"}, {"ai.npl", "ai/human/ai_01.npl"}, {"slider.txt", "sliders/slide_01.txt"}}},
        {"Move_BuildData", [] { Move_BuildData(); }, 1,
         {{"building.txt", "building/netbuild/netbuild.txt"}, {"cost.txt", "cost/netcost/cost_01.txt"},
          {"aa_costs.txt", "cost/netcost/aacost01.txt"}, {"local.txt", "netlocal/local_01.txt"},
          {"ai.npl", "ai/network/nethuman.npl"}, {"slider.txt", "sliders/netslide.txt"}}},
        {"Move_StrategyData", [] { Move_StrategyData(5); }, 0,
         {{"building.txt", "building/human/strbuild.txt"}, {"temp.txt", "olist/human/strategy/olist_05.txt"},
          {"olist.txt", "olist/human/strategy/olist_05.txt"}, {"ai.npl", "ai/strategy/blank.npl"},
          {"slider.txt", "sliders/slide_05.txt"}}},
    };
    // The name each target has in the fatal text; temp.txt and olist.txt share one.
    const std::map<std::string, std::string> what = {
        {"building.txt", "BUILDING.TXT"}, {"temp.txt", "OLIST"}, {"olist.txt", "OLIST"}, {"cost.txt", "COST"},
        {"aa_costs.txt", "AACOST"}, {"local.txt", "LOCAL"}, {"ai.npl", "AI"}, {"slider.txt", "SLIDER"}};
    Game.Side = 1;
    for (const Case& c : cases) {
        Game.NetworkOn = c.network;
        std::vector<std::string> sources;
        for (const auto& f : c.files)
            sources.push_back(f.second);
        PutSources(sources);
        const auto putOld = [&] {
            for (const auto& f : c.files)
                folder_.Put("workarea/" + f.first, "old " + f.first + "\n");
        };
        putOld();
        // Each file is made, written in one step, taken to the disc and renamed.
        const int steps = discfault::Run(0, c.stage);
        ASSERT_EQ(steps, 4 * static_cast<int>(c.files.size())) << c.stager;
        for (size_t i = 0; i < c.files.size(); ++i) {
            const std::string& target = c.files[i].first;
            const std::string text =
                std::string(" Unable to write a file in ") + c.stager + " function  " + what.at(target);
            // The run before this one left new files behind, so the old ones are put back to tell
            // staged from untouched.
            putOld();
            // Steps count from 1 with four to a file, so 4 * i + 2 is the write of file i: step 2
            // for the first file, 6 for the second.
            EXPECT_EXIT(discfault::Run(static_cast<int>(4 * i + 2), c.stage), ::testing::ExitedWithCode(1),
                        text + ": the disc is full")
                << c.stager << ": " << target;
            // The files before it are staged, it and those after it are the old ones.
            for (size_t j = 0; j < c.files.size(); ++j) {
                const auto& [t, source] = c.files[j];
                // The campaign's two object lists are filtered and not copied, so they cannot be
                // compared with their source byte for byte. If one comes after the failing file it
                // must still be the old one.
                const bool filtered = c.stage == cases[2].stage && (t == "temp.txt" || t == "olist.txt");
                if (j >= i) {
                    EXPECT_EQ(Work(t), "old " + t + "\n") << c.stager << ": " << target << " failed; " << t;
                } else if (!filtered) {
                    EXPECT_EQ(folder_.Get("workarea/" + t), folder_.Get("QJ_DATA/" + source)) << t;
                }
            }
            // A failed write must also take its unfinished temporary file away.
            for (const auto& entry : std::filesystem::directory_iterator(folder_.Root() / "workarea"))
                EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        }
        // A work folder that cannot be written says so, and one replaced by a file.
        EXPECT_EXIT(discfault::Run(1, c.stage, EACCES), ::testing::ExitedWithCode(1),
                    std::string(" Unable to write a file in ") + c.stager +
                        " function  BUILDING.TXT: the work folder cannot be written")
            << c.stager;
        // The real folder is moved aside so that a plain file can take its name, and is moved back
        // below because the next stager needs it.
        std::filesystem::rename(folder_.Root() / "workarea", folder_.Root() / "workarea.kept");
        folder_.Put("workarea", "a file\n");
        EXPECT_EXIT(c.stage(), ::testing::ExitedWithCode(1),
                    std::string(" Unable to write a file in ") + c.stager +
                        " function  BUILDING.TXT: the work folder is not a folder")
            << c.stager;
        std::filesystem::remove(folder_.Root() / "workarea");
        std::filesystem::rename(folder_.Root() / "workarea.kept", folder_.Root() / "workarea");
    }
}

// A campaign object list of both sides; the player's own side first.
const char* const kCampaignOList =
    "OBJECTS\n"
    "\tSIDE 0 HUMAN HUMANS\n"
    "\t\tHumanTrooper 0001 0100 0000 0100 0000 Hunt\n"
    "\t\tHPower 0002 0200 0000 0200 0000\n"
    "\tSIDE 1 COMPUTER ALIENS\n"
    "\t\tAlienTank 0003 0300 0000 0300 0000 Rampage\n"
    "\t\tAlienScout 0004 0400 0000 0400 0000 Guard\n"
    "\t\tHumanTank 0005 0500 0000 0500 0000 Seek\n"
    "BUILDINGS\n"
    "\tSIDE 1 COMPUTER ALIENS\n"
    "\t\tAGen 0006 0600 0000 0600\n";

TEST_F(StagingTest, CampaignFilterKeepsTheOwnSectionsBareAndTheEnemyCalm)
{
    Game.Side = 1;
    // State 3 is contested, so the first pass keeps the enemy section that follows the human one.
    AreaStatus[0].State = 3;
    // HumanTrooper is dropped from the player's own section and HPower stays. In the enemy section
    // Rampage and Seek become Guard, and those rewritten lines lose their tabs. AlienScout is on
    // Guard already and keeps its line as it was, as does AGen, which has no order word.
    const std::string pass1 = Staging_FilterOwnSide(kCampaignOList);
    EXPECT_EQ(pass1,
              "OBJECTS\n"
              "\tSIDE 0 HUMAN HUMANS\n"
              "\t\tHPower 0002 0200 0000 0200 0000\n"
              "\tSIDE 1 COMPUTER ALIENS\n"
              "AlienTank 0003 0300 0000 0300 0000 Guard\n"
              "\t\tAlienScout 0004 0400 0000 0400 0000 Guard\n"
              "HumanTank 0005 0500 0000 0500 0000 Guard\n"
              "BUILDINGS\n"
              "\tSIDE 1 COMPUTER ALIENS\n"
              "\t\tAGen 0006 0600 0000 0600\n");
    // Pass 2 keeps, in the enemy's stretches, only the enemy's available objects:
    // AlienTank is, AlienScout is not; HumanTank is available only as the alien side's
    // entry, which counts for the enemy.
    CampaignAvail[static_cast<size_t>(Campaign_FindObject("AlienTank", 2))] = 1;
    CampaignAvail[static_cast<size_t>(Campaign_FindObject("HumanTank", 2))] = 1;
    // HPower stays although nothing marks it available, since the second pass tests only the
    // enemy's stretches. AlienScout and AGen are not available and go, which leaves the last SIDE
    // line with nothing under it.
    EXPECT_EQ(Staging_FilterEnemySide(pass1),
              "OBJECTS\n"
              "\tSIDE 0 HUMAN HUMANS\n"
              "\t\tHPower 0002 0200 0000 0200 0000\n"
              "\tSIDE 1 COMPUTER ALIENS\n"
              "AlienTank 0003 0300 0000 0300 0000 Guard\n"
              "HumanTank 0005 0500 0000 0500 0000 Guard\n"
              "BUILDINGS\n"
              "\tSIDE 1 COMPUTER ALIENS\n");
}

TEST_F(StagingTest, AHumanPlayerLosesTheEnemySectionAfterItsOwnUnlessTheAreaIsContested)
{
    Game.Side = 1;
    for (const uint8_t status : {0, 1, 2, 3}) {
        AreaStatus[0].State = status;
        const std::string pass1 = Staging_FilterOwnSide(kCampaignOList);
        // States 1 and 3 count as contested, 0 and 2 do not.
        const bool kept = status == 1 || status == 3;
        // AlienScout stands only in the enemy section, so finding it tells whether that section
        // was kept.
        EXPECT_EQ(pass1.find("AlienScout") != std::string::npos, kept) << int{status};
        // SIDE lines are written whatever is kept.
        EXPECT_NE(pass1.find("\tSIDE 1 COMPUTER ALIENS\n"), std::string::npos);
    }
    // An alien player keeps the human section after its own whatever the area.
    Game.Side = 2;
    AreaStatus[0].State = 0;
    // With the sides exchanged the own section still loses its tank and keeps its power plant.
    // State 0 would cost a human player the second section, but here HumanJeep stays.
    const std::string alien = Staging_FilterOwnSide(
        "\tSIDE 1 COMPUTER ALIENS\n\t\tAPower 1 1 1 1 1\n\t\tAlienTank 2 2 2 2 2\n\tSIDE 0 HUMAN HUMANS\n\t\tHumanJeep 3 3 3 3 3\n");
    EXPECT_EQ(alien, "\tSIDE 1 COMPUTER ALIENS\n\t\tAPower 1 1 1 1 1\n\tSIDE 0 HUMAN HUMANS\n\t\tHumanJeep 3 3 3 3 3\n");
}

TEST_F(StagingTest, TheCampaignScriptIsBlankForAQuietHumanAreaAndRandomOtherwise)
{
    for (const char* p : {"building/human/strbuild.txt", "building/alien/strbuild.txt",
                          "olist/human/strategy/olist_05.txt", "olist/alien/strategy/olist_05.txt",
                          "sliders/slide_05.txt", "ai/strategy/blank.npl", "ai/strategy/humane.npl",
                          "ai/strategy/humanm.npl", "ai/strategy/humanh.npl", "ai/strategy/aliene.npl",
                          "ai/strategy/alienm.npl", "ai/strategy/alienh.npl"})
        PutSources({p});
    struct Case {
        uint32_t side;
        uint8_t status;
        std::set<std::string> scripts;
    };
    // State 1 still gives the blank script to a human, though the object-list filter treats it as
    // contested; only state 3 draws one of the three. An alien player draws from the alien scripts
    // even at state 0.
    const Case cases[] = {
        {1, 0, {"blank"}},
        {1, 1, {"blank"}},
        {1, 3, {"humane", "humanm", "humanh"}},
        {2, 0, {"aliene", "alienm", "alienh"}},
    };
    for (const Case& c : cases) {
        Game.Side = c.side;
        AreaStatus[0].State = c.status;
        std::set<std::string> seen;
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            // Fixed seeds make the draws the same in every run, and 30 of them are enough for each
            // of the three scripts to turn up.
            Rand_SetIndex(seed, 0);
            Move_StrategyData(5);
            const std::string ai = Work("ai.npl");
            for (const char* name : {"blank", "humane", "humanm", "humanh", "aliene", "alienm", "alienh"})
                if (ai.find(std::string("ai/strategy/") + name + ".npl") != std::string::npos)
                    seen.insert(name);
        }
        // Equal sets check both ways: no script outside the row's choice was staged, and none of
        // the choices was left undrawn.
        EXPECT_EQ(seen, c.scripts) << c.side << " " << int{c.status};
        EXPECT_TRUE(CameFrom("slider.txt", "sliders/slide_05.txt"));
    }
}

}  // namespace
