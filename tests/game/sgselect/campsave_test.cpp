// The campaign save: every table through a write and a read, the file's layout at
// known offsets, the texts' limits, and short or malformed files refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "engine/maths/bytes.h"
#include "engine/maths/maths.h"
#include "game/alien/alien.h"
#include "game/alienres/alienres.h"
#include "game/alienres/screen.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "game/select/score.h"
#include "game/sgselect/campsave.h"
#include "tests/support/discfault.h"
#include "tests/support/datafolder.h"

namespace {

// Offsets in the file of an empty campaign (every count 0, every text empty).
constexpr size_t kEmptyResearchBlock = 898;
constexpr size_t kEmptySatelliteCount = 18 + kEmptyResearchBlock;
constexpr size_t kEmptyMapSizes = kEmptySatelliteCount + 4;
constexpr size_t kEmptyAreaStatus = kEmptyMapSizes + 248 + 2670;
constexpr size_t kEmptyCounters = kEmptyAreaStatus + 420;
constexpr size_t kEmptyDesk = kEmptyCounters + 63;
constexpr size_t kEmptySulphur = kEmptyDesk + 2253;
constexpr size_t kEmptyFileSize = kEmptySulphur + 1524;

void CampSaveSetText(char* to, size_t capacity, const std::string& text)
{
    std::memset(to, 0, capacity);
    std::memcpy(to, text.data(), std::min(text.size(), capacity - 1));
}

// Every table the save carries back to zero, counts 0 and texts empty; the attack
// order, which a human campaign keeps whole, holds the areas in turn.
void CampSaveClearAll()
{
    Game.GameMode = 1;
    Game.Difficulty = 2;
    Game.Side = 1;
    CampaignClock = {};
    ResearchItems = {};
    ResearchItemCount = 0;
    RequirementNames = {};
    RequirementNameCount = 0;
    AreaResearchList = {};
    AreaResearchCount = {};
    AreaRequirements = {};
    ManufactureItems = {};
    ManufactureItemCount = 0;
    AreaManufactureList = {};
    AreaManufactureCount = {};
    AreaStock = {};
    AreaStockCount = {};
    MorphResearch = {};
    TerraformResearch = {};
    MorphLocked = {};
    TerraformDone = {};
    MorphsResearched = {};
    MorphsResearchedCount = 0;
    TerraformsResearched = {};
    TerraformsResearchedCount = 0;
    TerraformChoice = {};
    AlienResearch = {};
    AlienSiliconStock = 0;
    CampaignSatellites = {};
    CampaignSatelliteCount = 0;
    MapSizes = {};
    CampaignAreas = {};
    AreaStatus = {};
    for (size_t a = 0; a < AttackOrder.size(); ++a)
        AttackOrder[a] = static_cast<uint8_t>(a);
    AttackCursor = 0;
    AttackDays = 0;
    MissionLossCount = 0;
    AttackCounter = 0;
    CampaignMeter = 0;
    AlienMeter = 0;
    AlienCmd = {};
    SatsDesk = {};
    CurrentArea = 0;
    BattleSummary = {};
    AreaLanding = {};
    AreaGlobeX = {};
    AreaGlobeY = {};
    AreaOrder = {};
    AreaLost = {};
    ReportLines = {};
    ReportLineCount = 0;
    SulphurGrid = {};
}

// A campaign with every table filled; the seed changes every value.
void CampSaveFillAll(int32_t seed)
{
    CampSaveClearAll();
    const auto v = [seed](int32_t i) { return seed * 1000 + i; };
    Game.Side = seed % 2 == 0 ? 2 : 1;
    Game.Difficulty = static_cast<uint8_t>(1 + seed % 3);
    CampaignClock.Day = 3 + seed;
    CampaignClock.Month = 4 + seed;
    CampaignClock.Year = 1999 + seed;
    CampaignClock.Hours = 5 + seed;
    CampaignClock.Minutes = 40 + seed;
    CampaignClock.Elapsed = v(7);
    ResearchItemCount = 3 + seed;
    for (int32_t i = 0; i < kResearchRows; ++i) {
        ResearchItem& r = ResearchItems[i];
        if (i < ResearchItemCount) {
            CampSaveSetText(r.Name, sizeof r.Name, "research " + std::to_string(v(i)));
            CampSaveSetText(r.ProductType, sizeof r.ProductType, "Product" + std::to_string(i));
            CampSaveSetText(r.Sprite, sizeof r.Sprite, "rsprite" + std::to_string(i));
        }
        r.Days = v(i + 100);
        r.ProductDays = v(i + 200);
    }
    RequirementNameCount = static_cast<uint8_t>(2 + seed);
    for (int32_t i = 0; i < RequirementNameCount; ++i)
        CampSaveSetText(RequirementNames[i].data(), kRequirementNameSize, "req" + std::to_string(v(i)));
    ManufactureItemCount = 4 + seed;
    for (int32_t i = 0; i < ManufactureItemCount; ++i) {
        ManufactureItem& m = ManufactureItems[i];
        CampSaveSetText(m.Name, sizeof m.Name, "make " + std::to_string(v(i)));
        CampSaveSetText(m.Type, sizeof m.Type, "Type" + std::to_string(i));
        CampSaveSetText(m.Sprite, sizeof m.Sprite, "msprite" + std::to_string(i));
        m.Days = v(i + 300);
    }
    for (int32_t a = 0; a < kAreaRows; ++a) {
        AreaResearchCount[a] = (a + seed) % 4;
        for (int32_t i = 0; i < AreaResearchCount[a]; ++i) {
            AreaResearchList[a][i] = static_cast<int16_t>((a + i + seed) % ResearchItemCount);
            AreaRequirements[a][i] = (i + 1) | ((seed % 2) << 8);
        }
        AreaManufactureCount[a] = (a + 2 * seed) % 3;
        for (int32_t i = 0; i < AreaManufactureCount[a]; ++i)
            AreaManufactureList[a][i] = static_cast<uint8_t>((a + i) % ManufactureItemCount);
        AreaStockCount[a] = static_cast<uint8_t>((a * seed) % 3);
        for (int32_t i = 0; i < AreaStockCount[a]; ++i)
            AreaStock[a][i] = AreaStock_Entry(i % ManufactureItemCount, -seed - i);
        AreaRecord& r = CampaignAreas[a];
        CampSaveSetText(r.Name, sizeof r.Name, "area " + std::to_string(a + seed));
        r.ResearchSubject = a % ResearchItemCount;
        r.ManufactureSubject = -1;
        r.Funds = v(a);
        r.Pollution = 1.5F * static_cast<float>(seed);
        r.Flags = static_cast<uint8_t>(a + seed);
        AreaStatus[a] = {static_cast<uint8_t>(a), AREA_UNDER_ATTACK, 1, 0, static_cast<uint8_t>(seed),
                         static_cast<uint8_t>(a == 7 || a == 21), 2, v(a)};
        AreaLanding[a + 1] = {v(a), v(a + 1), 64 + seed, 1, 2, static_cast<int16_t>(a), static_cast<int16_t>(seed)};
        AreaGlobeX[a] = v(a) % 600;
        AreaGlobeY[a] = (a * 7 + seed) % 300;
        AreaOrder[a] = static_cast<uint8_t>((a + seed) % kCampaignAreas);
        AreaLost[a] = static_cast<uint8_t>((a + seed) % 2);
        AttackOrder[a] = a == seed ? kAttackOrderRemoved : static_cast<uint8_t>((a + 7 * seed) % kCampaignAreas);
    }
    AttackCursor = static_cast<uint8_t>(20 + seed);
    for (int32_t i = 0; i < kMorphEntries; ++i) {
        MorphEntry& m = MorphResearch[i];
        CampSaveSetText(m.Name, sizeof m.Name, "morph" + std::to_string(v(i)));
        CampSaveSetText(m.Result, sizeof m.Result, "Result" + std::to_string(i));
        CampSaveSetText(m.Description, sizeof m.Description, i < 11 ? "mdesc" + std::to_string(v(i)) : "");
        m.Days = static_cast<uint8_t>(i + seed);
    }
    for (int32_t i = 0; i < kTerraformEntries; ++i) {
        TerraformEntry& t = TerraformResearch[i];
        CampSaveSetText(t.Name, sizeof t.Name, "terra" + std::to_string(v(i)));
        CampSaveSetText(t.Result, sizeof t.Result, "Tresult" + std::to_string(i));
        CampSaveSetText(t.Description, sizeof t.Description, i < 8 ? "tdesc" + std::to_string(v(i)) : "");
        t.Days = static_cast<uint8_t>(2 * i + seed);
    }
    for (int32_t i = 0; i < kAlienResearchedEntries; ++i) {
        MorphLocked[i] = static_cast<uint8_t>(i < 17 ? (i + seed) % 2 : 0);
        TerraformDone[i] = static_cast<uint8_t>((i + seed + 1) % 2);
        MorphsResearched[i] = static_cast<uint8_t>((i + seed) % kMorphEntries);
        TerraformsResearched[i] = static_cast<uint8_t>((i * 3 + seed) % kTerraformEntries);
    }
    MorphsResearchedCount = 5 + seed;
    TerraformsResearchedCount = 2 + seed;
    TerraformChoice = {static_cast<uint16_t>(kTerraformChoiceFilled | 3), 0,
                       static_cast<uint16_t>(kTerraformChoiceFilled | seed), 0};
    AlienResearch.morphAllocation = v(1);
    AlienResearch.terraformAllocation = v(2);
    AlienSiliconStock = 100 + seed;
    AlienResearch.morphSubject = 4 + seed;
    AlienResearch.terraformSubject = kAlienTerraformBase + seed;
    AlienResearch.terraformDaysLeft = v(3);
    AlienResearch.terraformDays = v(4);
    AlienResearch.morphDaysLeft = v(5);
    AlienResearch.morphDays = v(6);
    AlienResearch.flags = static_cast<uint16_t>(ALIENRES_MORPH_RUNNING | (seed << 4));
    AlienResearch.viewerPosition = seed;
    AlienMeter = 40 + seed;
    CampaignSatelliteCount = 2 + seed;
    for (int32_t i = 0; i < CampaignSatelliteCount; ++i) {
        CampaignSatellite& s = CampaignSatellites[i];
        s = {};
        s.Kind = static_cast<uint8_t>(1 + (i + seed) % 3);
        s.X = v(i);
        s.Y = v(i + 1);
        s.OrbitColour = v(i + 2);
        s.Amplitude = -v(i + 3);
        s.Phase = v(i + 4);
        s.FocusX = v(i + 5);
        s.FocusY = v(i + 6);
        s.Step = v(i + 7);
        s.TintLit = v(i + 8);
        s.TintDark = v(i + 9);
        s.Speed = 10 + i + seed;
        s.Fuel = 12.5F + static_cast<float>(i);
        s.Life = 22.0F - 0.25F * static_cast<float>(seed);
        s.Present = 1;
        s.State = seed;
        s.TargetAmplitude = v(i + 10);
        s.TargetPhase = v(i + 11);
        s.Area = static_cast<int16_t>((i + seed) % kCampaignAreas);
        s.Flic = v(i + 12);
        s.StillPortal = v(i + 13);
        s.NormalFlic = v(i + 14);
        s.BurnFlic = v(i + 15);
        s.BurnFrames = v(i + 16);
    }
    for (int32_t i = 0; i < kMapSizeEntries; ++i)
        MapSizes[i] = {64 + i + seed, 96 + i};
    AttackDays = static_cast<uint8_t>(seed + 1);
    MissionLossCount = static_cast<uint8_t>(seed + 2);
    AttackCounter = static_cast<int16_t>(-seed - 3);
    CampaignMeter = v(9);
    AlienCmd.attackMarker = {v(10), v(11)};
    AlienCmd.surveyMarker = {v(12), v(13)};
    AlienCmd.surveyArea = 7 + seed;
    SatsDesk.locatedX = v(14);
    SatsDesk.locatedY = v(15);
    CurrentArea = static_cast<uint8_t>(seed + 1);
    BattleSummary = {static_cast<uint8_t>(seed), 9, "01:02:03", 77, v(16), v(17)};
    ReportLineCount = 3 + seed % 3;
    for (int32_t i = 0; i < kSatsPageLines; ++i)
        CampSaveSetText(ReportLines[i].data(), kSatsTextLineBytes, "report line " + std::to_string(v(i)));
    SulphurGrid.PlumeCount = 2;
    SulphurGrid.TrailCount = 1;
    SulphurGrid.CleanerCount = 1;
    SulphurGrid.Plumes[0] = {3, 4, static_cast<uint8_t>(seed), 0};
    SulphurGrid.Plumes[1] = {23, 11, 1, 0};
    SulphurGrid.Trails[0] = {5, 6, 2, 1};
    SulphurGrid.Cleaners[0] = {7, 8, 0, static_cast<uint8_t>(seed)};
    SulphurGrid.Cells[4][3] = {static_cast<uint8_t>(seed % 9), 200, 1, 0};
    SulphurGrid.Cells[11][23] = {8, 20, 1, 0};
}

class CampaignSaveTest : public ::testing::Test {
protected:
    void SetUp() override { CampSaveClearAll(); }
    void TearDown() override { CampSaveClearAll(); }
};

TEST_F(CampaignSaveTest, EveryTableSurvivesWriteAndRead)
{
    CampSaveFillAll(1);
    const std::vector<uint8_t> saved = CampaignSave_Encode();
    CampSaveFillAll(2);
    const std::vector<uint8_t> other = CampaignSave_Encode();
    ASSERT_NE(saved, other);

    ASSERT_EQ(CampaignSave_Decode(saved), "");
    // The whole file again byte for byte: nothing of seed 2 is left in what travels.
    EXPECT_EQ(CampaignSave_Encode(), saved);
    // A few values checked directly, so that a field swapped alike on both sides shows.
    EXPECT_EQ(Game.Side, 1u);
    EXPECT_EQ(CampaignClock.Month, 5);
    EXPECT_EQ(CampaignClock.Hours, 6);
    EXPECT_STREQ(ResearchItems[3].Name, "research 1003");
    EXPECT_EQ(ResearchItems[49].ProductDays, 1249);
    EXPECT_STREQ(ManufactureItems[4].Sprite, "msprite4");
    EXPECT_STREQ(MorphResearch[10].Description, "mdesc1010");
    EXPECT_STREQ(TerraformResearch[7].Description, "tdesc1007");
    EXPECT_EQ(CampaignSatellites[2].Fuel, 14.5F);
    EXPECT_EQ(CampaignSatellites[2].Life, 21.75F);
    EXPECT_EQ(CampaignSatellites[1].Area, 2);
    EXPECT_EQ(CampaignAreas[29].Funds, 1029);
    EXPECT_EQ(AreaLanding[30].X, 1029);
    EXPECT_EQ(AreaLanding[0].X, 0);   // entry 0 does not travel
    EXPECT_EQ(AlienSiliconStock, 101);
    EXPECT_EQ(AlienMeter, 41);
    EXPECT_EQ(AlienResearch.viewerPosition, 1);
    EXPECT_EQ(SatsDesk.locatedX, 1014);
    EXPECT_EQ(SatsDesk.locatedY, 1015);
    EXPECT_EQ(BattleSummary.missionScore, 1017);
    EXPECT_STREQ(BattleSummary.battleLength, "01:02:03");
    EXPECT_STREQ(ReportLines[4].data(), "report line 1004");
    EXPECT_EQ(SulphurGrid.Cleaners[0].Area, 1);
    // The survey marker's y is not in the file: it keeps what it held before the load.
    EXPECT_EQ(AlienCmd.surveyMarker.x, 1012);
    EXPECT_EQ(AlienCmd.surveyMarker.y, 2013);
    EXPECT_EQ(AttackOrder[0], 7);
    EXPECT_EQ(AttackOrder[1], kAttackOrderRemoved);
    EXPECT_EQ(AttackCursor, 21);
    // Rows beyond a count keep what they held.
    EXPECT_STREQ(ResearchItems[4].Name, "research 2004");
}

// ---- the attack order through a save

// Every area with people and money, so that the rules go on attacking.
void CampSaveLivelyAreas()
{
    for (AreaRecord& r : CampaignAreas) {
        r.Funds = 1000;
        r.Population = 5.0F;
    }
}

// The next attacks as the desk's days bring them: each attack's week, the attacked area
// falling on its fifth day. The areas attacked, in turn.
std::vector<int32_t> CampSavePlayAttacks(int32_t attacks)
{
    std::vector<int32_t> attacked;
    for (int32_t i = 0; i < attacks; ++i) {
        AttackDays = 7;
        EXPECT_EQ(Campaign_UpdateAreas(1), 0);
        for (int32_t a = 0; a < kCampaignAreas; ++a)
            if (AreaStatus[a].State == AREA_UNDER_ATTACK && AreaStatus[a].AttackStamp == ((AttackCounter - 1) & 0xFF))
                attacked.push_back(a);
        AttackDays = kAttackFallDays;
        EXPECT_EQ(Campaign_UpdateAreas(1), 0);
    }
    return attacked;
}

// A human campaign two attacks in, saved.
std::vector<uint8_t> CampSaveTwoAttacksIn()
{
    Game.Side = 1;
    Game.Language = 0;
    Rand_SetIndex(5, 0);
    Campaign_ChooseOrder();
    CampSaveLivelyAreas();
    CampSavePlayAttacks(1);
    // The second attack's area still under attack when saved.
    AttackDays = 7;
    EXPECT_EQ(Campaign_UpdateAreas(1), 0);
    AttackDays = 2;
    return CampaignSave_Encode();
}

// The load follows a start that drew its own order (the program starts a campaign, then
// loads): the next two attacks are those the campaign would have made without the load.
TEST_F(CampaignSaveTest, ALoadedCampaignAttacksWhereItWouldHaveGoneOn)
{
    const std::vector<uint8_t> saved = CampSaveTwoAttacksIn();
    const std::vector<int32_t> goingOn = CampSavePlayAttacks(2);
    const std::vector<uint8_t> after = CampaignSave_Encode();
    ASSERT_EQ(goingOn.size(), 2u);

    for (const int32_t draw : {5, 77}) {
        Rand_SetIndex(draw, 0);
        Campaign_ChooseOrder();
        ASSERT_EQ(CampaignSave_Decode(saved, 1), "");
        EXPECT_EQ(CampSavePlayAttacks(2), goingOn) << "the start drew with " << draw;
        EXPECT_EQ(CampaignSave_Encode(), after) << "the start drew with " << draw;
    }
}

// A file written before the order was kept: the cursor from the attacks so far, the
// areas attacked behind it, so the next attacks fall on areas not yet attacked.
TEST_F(CampaignSaveTest, AnOlderSaveGetsTheOrderItsAreasTell)
{
    std::vector<uint8_t> old = CampSaveTwoAttacksIn();
    const std::vector<uint8_t> current = old;
    for (size_t a = 0; a < kCampaignAreas; ++a) {
        old[kEmptyAreaStatus + a * kAreaStatusBytes + kAttackOrderStoredAt] = 0;
        old[kEmptyAreaStatus + a * kAreaStatusBytes + kAttackCursorStoredAt] = 0;
    }
    ASSERT_NE(old, current);   // the offsets hold for this file
    std::vector<int32_t> lost, underAttack;
    for (int32_t a = 0; a < kCampaignAreas; ++a) {
        if (AreaLost[a])
            lost.push_back(a);
        if (AreaStatus[a].State == AREA_UNDER_ATTACK)
            underAttack.push_back(a);
    }
    ASSERT_EQ(lost.size(), 1u);
    ASSERT_EQ(underAttack.size(), 1u);

    Rand_SetIndex(77, 0);
    Campaign_ChooseOrder();
    ASSERT_EQ(CampaignSave_Decode(old, 1), "");
    EXPECT_EQ(AttackCursor, 2);
    EXPECT_EQ(AttackOrder[1], underAttack[0]) << "the area attacked last just behind the cursor";
    EXPECT_EQ(AttackOrder[0], lost[0]);
    std::array<uint8_t, kCampaignAreas> sorted = AttackOrder;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < kCampaignAreas; ++i)
        EXPECT_EQ(sorted[i], i) << "every area once";
    const std::vector<int32_t> next = CampSavePlayAttacks(2);
    ASSERT_EQ(next.size(), 2u);
    for (const int32_t a : next)
        EXPECT_TRUE(a != lost[0] && a != underAttack[0]) << a;
    EXPECT_NE(next[0], next[1]);
    // Saved again, it keeps what it was given.
    const std::vector<uint8_t> again = CampaignSave_Encode();
    const auto order = AttackOrder;
    Campaign_ChooseOrder();
    ASSERT_EQ(CampaignSave_Decode(again, 1), "");
    EXPECT_EQ(AttackOrder, order);
}

// A human campaign takes an area out of its attack order only once the area is lost. A
// save whose order leaves out an area that is not lost (or every area) would never
// attack it (or anything) again: it is refused as damaged, naming the area, and nothing
// changes. The lost area out of the order, as the attack step after its fall leaves it,
// loads.
TEST_F(CampaignSaveTest, AHumanSaveThatLeavesAnAreaOutOfTheAttackOrderIsRefused)
{
    const std::vector<uint8_t> saved = CampSaveTwoAttacksIn();
    int32_t lost = -1, held = -1;
    for (int32_t a = 0; a < kCampaignAreas; ++a) {
        if (AreaLost[a] && lost < 0)
            lost = a;
        if (!AreaLost[a] && AreaStatus[a].State != AREA_UNDER_ATTACK && held < 0)
            held = a;
    }
    ASSERT_GE(lost, 0);
    ASSERT_GE(held, 0);
    // The file's order byte of the area (its number + 1) made "removed".
    const auto removed = [&saved](const std::vector<int32_t>& areas) {
        std::vector<uint8_t> file = saved;
        for (size_t i = 0; i < kCampaignAreas; ++i) {
            uint8_t& b = file[kEmptyAreaStatus + i * kAreaStatusBytes + kAttackOrderStoredAt];
            if (std::find(areas.begin(), areas.end(), b - 1) != areas.end())
                b = kAttackOrderRemoved;
        }
        EXPECT_NE(file, saved) << "the offsets hold for this file";
        return file;
    };
    std::vector<int32_t> every(kCampaignAreas);
    std::iota(every.begin(), every.end(), 0);
    const std::string firstHeld = std::to_string((lost == 0 ? 1 : 0) + 1);

    Campaign_ChooseOrder();
    const std::vector<uint8_t> before = CampaignSave_Encode();
    EXPECT_EQ(CampaignSave_Decode(removed({held}), 1),
              "the attack order leaves out area " + std::to_string(held + 1) + ", which is not lost");
    EXPECT_EQ(CampaignSave_Decode(removed(every), 1),
              "the attack order leaves out area " + firstHeld + ", which is not lost");
    EXPECT_EQ(CampaignSave_Encode(), before) << "nothing changed";
    // As saved, the second attack step had taken the lost area out.
    ASSERT_EQ(CampaignSave_Decode(saved, 1), "");
    EXPECT_EQ(std::count(AttackOrder.begin(), AttackOrder.end(), kAttackOrderRemoved), 1);
    EXPECT_EQ(std::count(AttackOrder.begin(), AttackOrder.end(), lost), 0);
    // The alien campaign keeps no attack order of its own: its file's is not looked at.
    std::vector<uint8_t> alien = removed(every);
    Bytes_PutLe<uint32_t>(&alien[14], 2);
    EXPECT_EQ(CampaignSave_Decode(alien, 2), "");
}

// A save is loaded only by its own side: the other side's file put in its slot file is
// refused as a mission save of the other side is, and nothing changes.
TEST_F(CampaignSaveTest, ASaveOfTheOtherSideIsRefused)
{
    test::DataFolder folder;
    std::filesystem::create_directories(folder.Root() / "work");
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\work");
    struct Case {
        int32_t seed;   // odd: a human campaign, even: an alien one
        const char* own;
        const char* other;
    };
    for (const Case& c : {Case{1, "work/shgame03.gme", "work/sagame03.gme"},
                          Case{2, "work/sagame03.gme", "work/shgame03.gme"}}) {
        CampSaveFillAll(c.seed);
        const uint32_t side = Game.Side;
        ASSERT_EQ(SaveGame_WriteCampaign(3), 1);
        const std::vector<uint8_t> saved = folder.Get(c.own);
        folder.Put(c.other, saved);
        CampSaveFillAll(c.seed + 2);
        Game.Side = 3 - side;
        const std::vector<uint8_t> before = CampaignSave_Encode();
        const std::string why =
            std::string("DAMAGED CAMPAIGN SAVE IN SLOT 3 ( ") + c.other + " ): saved by the other side";
        EXPECT_EQ(SaveGame_ReadCampaign(3), why);
        EXPECT_EQ(CampaignSave_SlotProblem(static_cast<int32_t>(3 - side), 3), why) << "marked on the slot screen";
        EXPECT_EQ(CampaignSave_Encode(), before);
        // Its own side loads it.
        Game.Side = side;
        EXPECT_EQ(SaveGame_ReadCampaign(3), "");
        EXPECT_EQ(CampaignSave_Encode(), saved);
        std::filesystem::remove(folder.Root() / c.own);
        std::filesystem::remove(folder.Root() / c.other);
    }
}

// A loaded campaign keeps open the areas its start opened, whatever campaign the program
// started before the load (the menu starts one, at its own difficulty, then loads); a
// file written before the areas were marked gets what the start gives whatever its draws.
TEST_F(CampaignSaveTest, ALoadedCampaignKeepsTheAreasItsStartOpened)
{
    struct Case {
        const char* name;
        uint8_t difficulty, language;
    };
    for (const Case& c : {Case{"EASY, English", 1, 0}, Case{"MEDIUM, French", 2, 1}}) {
        CampSaveClearAll();
        Game.Difficulty = c.difficulty;
        Game.Language = c.language;
        Rand_SetIndex(11, 0);
        Campaign_ChooseOrder();
        const uint8_t first = ExtraOpenArea1, second = ExtraOpenArea2;
        ASSERT_NE(first, 0) << c.name;
        ASSERT_EQ(second != 0, c.difficulty == 1) << c.name;
        const std::vector<uint8_t> saved = CampaignSave_Encode();
        Game.Difficulty = 3;
        Campaign_ChooseOrder();
        ASSERT_EQ(ExtraOpenArea1, 0);
        ASSERT_EQ(CampaignSave_Decode(saved), "") << c.name;
        EXPECT_EQ(ExtraOpenArea1, first) << c.name;
        EXPECT_EQ(ExtraOpenArea2, second) << c.name;
    }
    // An English MEDIUM campaign saved without the marks.
    CampSaveClearAll();
    Game.Language = 0;
    AreaStatus[19].Open = 1;
    const std::vector<uint8_t> unmarked = CampaignSave_Encode();
    ExtraOpenArea1 = 7;
    ASSERT_EQ(CampaignSave_Decode(unmarked), "");
    EXPECT_EQ(ExtraOpenArea1, 19);
    EXPECT_EQ(ExtraOpenArea2, 0);
    Game.Language = 0;
}

TEST_F(CampaignSaveTest, EmptyCampaignLayout)
{
    MapSizes[0] = {320, 200};
    CampaignMeter = -5;
    AlienCmd.attackMarker = {600, 300};
    AlienCmd.surveyMarker = {123, 456};
    SatsDesk.locatedX = 11;
    SatsDesk.locatedY = 22;
    CampaignClock.Day = 9;
    AreaOrder[29] = 17;
    SulphurGrid.PlumeCount = 3;
    const std::vector<uint8_t> file = CampaignSave_Encode();
    ASSERT_EQ(file.size(), kEmptyFileSize);
    const auto i32 = [&file](size_t at) { return Bytes_GetLe<int32_t>(file.data() + at); };
    struct Golden {
        const char* name;
        size_t offset;
        int32_t value;
    };
    const Golden golden[] = {
        {"day", 0, 9},
        {"mode, difficulty and the side's low half", 12, 1 | (2 << 8) | (1 << 16)},
        {"side", 14, 1},
        {"first map width", kEmptyMapSizes, 320},
        {"first map height", kEmptyMapSizes + 4, 200},
        {"campaign meter", kEmptyCounters + 4 + 5, -5},
        {"attack marker y", kEmptyDesk + 4, 300},
        {"located y first", kEmptyDesk + 8, 22},
        {"located x second", kEmptyDesk + 12, 11},
        {"survey x", kEmptyDesk + 16, 123},
        {"survey x again", kEmptyDesk + 20, 123},
        {"clock day again", kEmptyDesk + 50, 9},
        {"plume count", kEmptySulphur, 3},
    };
    for (const Golden& g : golden)
        EXPECT_EQ(i32(g.offset), g.value) << g.name;
    EXPECT_EQ(file[kEmptyDesk + 914 + 29], 17);   // the last area's level slot
    // Morph subjects follow the 50 research days and their product days.
    EXPECT_EQ(file[18 + 4 + 1 + 120 + 400 + 4 + 120 + 30], '~');
}

TEST_F(CampaignSaveTest, TextsAndFloatsAsStored)
{
    ResearchItemCount = 1;
    CampSaveSetText(ResearchItems[0].Name, kItemTextSize, std::string(39, 'a'));
    CampaignSatelliteCount = 1;
    CampaignSatellites[0].Fuel = 12.5F;
    CampaignSatellites[0].Life = 22.0F;
    std::vector<uint8_t> file = CampaignSave_Encode();
    EXPECT_EQ(std::string(file.begin() + 22, file.begin() + 22 + 40), std::string(39, 'a') + "~");
    const std::string text(file.begin(), file.end());
    EXPECT_NE(text.find("12.500000~22.000000~"), std::string::npos);

    // Longer names are cut to 39 characters, and a '~' in a name ends it, so the
    // following values stay in step.
    CampSaveSetText(ResearchItems[0].Name, kItemTextSize, std::string(45, 'b'));
    CampSaveSetText(ResearchItems[0].ProductType, kItemTextSize, "Tank~Heavy");
    file = CampaignSave_Encode();
    ASSERT_EQ(CampaignSave_Decode(file), "");
    EXPECT_STREQ(ResearchItems[0].Name, std::string(39, 'b').c_str());
    EXPECT_STREQ(ResearchItems[0].ProductType, "Tank");
    EXPECT_EQ(CampaignSatellites[0].Fuel, 12.5F);
}

// Each field of the battle summary at its own offset of the summary's 21 bytes, found by
// their values in the file, and read back from there.
TEST_F(CampaignSaveTest, TheBattleSummaryAsStored)
{
    BattleSummary = {};
    BattleSummary.level = 0xA1;
    BattleSummary.siliconLeft = 0xA2;
    std::snprintf(BattleSummary.battleLength, sizeof BattleSummary.battleLength, "12:34:56");
    BattleSummary.siliconMined = 0xA3;
    BattleSummary.resourcesLeft = 0x0B0C0D0E;
    BattleSummary.missionScore = 0x01020304;
    const std::vector<uint8_t> file = CampaignSave_Encode();
    const std::vector<uint8_t> expected = {0xA1, 0xA2, '1', '2', ':', '3', '4', ':', '5', '6', 0, 0,
                                           0xA3, 0x0E, 0x0D, 0x0C, 0x0B, 0x04, 0x03, 0x02, 0x01};
    EXPECT_NE(std::search(file.begin(), file.end(), expected.begin(), expected.end()), file.end());

    BattleSummary = {};
    ASSERT_EQ(CampaignSave_Decode(file), "");
    EXPECT_EQ(BattleSummary.level, 0xA1);
    EXPECT_EQ(BattleSummary.siliconLeft, 0xA2);
    EXPECT_STREQ(BattleSummary.battleLength, "12:34:56");
    EXPECT_EQ(BattleSummary.siliconMined, 0xA3);
    EXPECT_EQ(BattleSummary.resourcesLeft, 0x0B0C0D0E);
    EXPECT_EQ(BattleSummary.missionScore, 0x01020304);
}

TEST_F(CampaignSaveTest, ReaderTakesWhatTheOriginalLayoutHolds)
{
    CampSaveFillAll(1);
    std::vector<uint8_t> file = CampaignSave_Encode();
    // 40 letters without a '~' (the reader's limit) meant for a 30-byte requirement
    // name: cut to fit, and the next value is read from the byte after them.
    const std::string req = "req1000~";
    const auto at = std::search(file.begin(), file.end(), req.begin(), req.end());
    ASSERT_NE(at, file.end());
    const std::string long40(40, 'r');
    file.insert(file.erase(at, at + static_cast<std::ptrdiff_t>(req.size())), long40.begin(), long40.end());
    CampSaveClearAll();
    ASSERT_EQ(CampaignSave_Decode(file), "");
    EXPECT_STREQ(RequirementNames[0].data(), std::string(kRequirementNameSize - 1, 'r').c_str());
    EXPECT_STREQ(RequirementNames[1].data(), "req1001");

    // Bytes 1..3 of a manufacture list field mean nothing.
    CampSaveClearAll();
    AreaManufactureCount[0] = 1;
    AreaManufactureList[0][0] = 7;
    file = CampaignSave_Encode();
    const size_t field = 18 + 4 + 1 + 120 + 400 + 4 + 4;
    ASSERT_EQ(Bytes_GetLe<int32_t>(&file[field]), 7);
    file[field + 1] = 0xAA;
    file[field + 3] = 0x55;
    AreaManufactureList[0][0] = 0;
    ASSERT_EQ(CampaignSave_Decode(file), "");
    EXPECT_EQ(AreaManufactureList[0][0], 7);
}

TEST_F(CampaignSaveTest, BadFilesChangeNothing)
{
    CampSaveClearAll();
    CampaignSatelliteCount = 1;
    CampaignSatellites[0].Fuel = 12.5F;
    const std::vector<uint8_t> empty = CampaignSave_Encode();
    const size_t satelliteFuel = kEmptySatelliteCount + 4 + 1 + 44;
    constexpr size_t kSat = 102;   // the one satellite's bytes, with "12.500000~0.000000~"

    using Patch = void (*)(std::vector<uint8_t>&);
    struct Case {
        const char* name;
        Patch patch;
        const char* error;
    };
    const Case cases[] = {
        {"research count 51", [](std::vector<uint8_t>& f) { Bytes_PutLe<int32_t>(&f[18], 51); }, "research count 51"},
        {"negative research count", [](std::vector<uint8_t>& f) { Bytes_PutLe<int32_t>(&f[18], -1); },
         "research count -1"},
        {"requirement count 51", [](std::vector<uint8_t>& f) { f[22] = 51; }, "requirement name count 51"},
        {"satellite count 9", [](std::vector<uint8_t>& f) { Bytes_PutLe<int32_t>(&f[kEmptySatelliteCount], 9); },
         "satellite count 9"},
        {"fuel not a number", [](std::vector<uint8_t>& f) { f[kEmptySatelliteCount + 4 + 1 + 44 + 1] = 'x'; },
         "fuel is not a number"},
        {"level slot 30", [](std::vector<uint8_t>& f) { f[kEmptyDesk + 914 + kSat] = 30; }, "area order"},
        {"report lines 6", [](std::vector<uint8_t>& f) { Bytes_PutLe<int32_t>(&f[kEmptyDesk + 974 + kSat], 6); },
         "report line count 6"},
        {"plume count 31", [](std::vector<uint8_t>& f) { Bytes_PutLe<int32_t>(&f[kEmptySulphur + kSat], 31); },
         "plume count 31"},
        {"side 3", [](std::vector<uint8_t>& f) { Bytes_PutLe<int32_t>(&f[14], 3); }, "side"},
        {"an area twice in the attack order",
         [](std::vector<uint8_t>& f) {
             f[kEmptyAreaStatus + kSat + kAttackOrderStoredAt] = 6;
             f[kEmptyAreaStatus + kSat + kAreaStatusBytes + kAttackOrderStoredAt] = 6;
         },
         "names an area twice"},
        {"area 30 in the attack order",
         [](std::vector<uint8_t>& f) { f[kEmptyAreaStatus + kSat + kAttackOrderStoredAt] = 31; }, "names no area"},
        {"a gap in the attack order",
         [](std::vector<uint8_t>& f) { f[kEmptyAreaStatus + kSat + 5 * kAreaStatusBytes + kAttackOrderStoredAt] = 0; },
         "attack order is incomplete"},
        {"attack cursor 30", [](std::vector<uint8_t>& f) { f[kEmptyAreaStatus + kSat + kAttackCursorStoredAt] = 31; },
         "attack cursor is out of range"},
        {"a single mission's mode", [](std::vector<uint8_t>& f) { f[12] = 0; }, "game mode"},
        {"difficulty 0", [](std::vector<uint8_t>& f) { f[13] = 0; }, "difficulty"},
        {"difficulty 4", [](std::vector<uint8_t>& f) { f[13] = 4; }, "difficulty"},
        {"a byte too many", [](std::vector<uint8_t>& f) { f.push_back(0); }, "1 bytes follow"},
        {"cut inside the sulphur map", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }, "ends inside the sulphur"},
        {"cut inside a text", [](std::vector<uint8_t>& f) { f.resize(kEmptySatelliteCount + 4 + 1 + 44 + 3); },
         "ends inside a satellite's fuel"},
        {"cut in the calendar", [](std::vector<uint8_t>& f) { f.resize(5); }, "ends inside the calendar"},
    };
    ASSERT_EQ(empty[satelliteFuel], '1');   // the offsets above hold for this file

    CampSaveFillAll(3);
    const std::vector<uint8_t> before = CampaignSave_Encode();
    for (const Case& c : cases) {
        std::vector<uint8_t> file = empty;
        c.patch(file);
        const std::string error = CampaignSave_Decode(file);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(CampaignSave_Encode(), before) << c.name;
    }
    // Every shorter file of a full campaign is refused, whatever it cuts.
    CampSaveFillAll(1);
    const std::vector<uint8_t> full = CampaignSave_Encode();
    CampSaveFillAll(3);
    for (size_t length = 0; length < full.size(); length += 37) {
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(CampaignSave_Decode(cut), "") << length;
    }
    EXPECT_EQ(CampaignSave_Encode(), before);
}

TEST_F(CampaignSaveTest, SlotsFilesOfEachSide)
{
    test::DataFolder folder;
    std::filesystem::create_directories(folder.Root() / "work");
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\work");
    EXPECT_EQ(CampaignSave_Path(1, 3), "\\work\\shgame03.gme");
    EXPECT_EQ(CampaignSave_Path(2, 6), "\\work\\sagame06.gme");

    CampSaveFillAll(2);   // an alien campaign
    ASSERT_EQ(SaveGame_WriteCampaign(4), 1);
    const std::vector<uint8_t> saved = CampaignSave_Encode();
    EXPECT_EQ(folder.Get("work/sagame04.gme"), saved);
    CampSaveFillAll(1);
    Game.Side = 2;
    SaveGame_LoadCampaign(4);
    EXPECT_EQ(CampaignSave_Encode(), saved);

    // A damaged or missing save is refused with its reason and changes nothing.
    CampSaveFillAll(4);
    Game.Side = 2;
    const std::vector<uint8_t> current = CampaignSave_Encode();
    folder.Put("work/sagame05.gme", std::vector<uint8_t>(saved.begin(), saved.begin() + 100));
    const std::string damaged = SaveGame_ReadCampaign(5);
    EXPECT_EQ(damaged.rfind("DAMAGED CAMPAIGN SAVE IN SLOT 5 ( work/sagame05.gme ): the file ends inside", 0), 0u)
        << damaged;
    EXPECT_EQ(SaveGame_ReadCampaign(1), "FAILED TO OPEN THE SAVE IN SLOT 1 ( work/sagame01.gme )");
    EXPECT_EQ(CampaignSave_Encode(), current);
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\nowhere");
    EXPECT_EQ(SaveGame_WriteCampaign(1), 0);
}

// A load made long after the clock was set goes on from the second of the save: the
// first tick moves nothing, and the minute turns 48 seconds later.
TEST_F(CampaignSaveTest, TheClockGoesOnFromTheSecondOfTheSave)
{
    test::DataFolder folder;
    std::filesystem::create_directories(folder.Root() / "work");
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\work");
    CampSaveFillAll(1);
    CampaignClock.Hours = 10;
    CampaignClock.Minutes = 5;
    CampaignClock.Elapsed = 12;
    ASSERT_EQ(SaveGame_WriteCampaign(3), 1);
    CampaignClock.Mark = CampaignClock.Now = 1000;   // set when the menu started the campaign
    CampaignClock.Elapsed = 0;
    ASSERT_EQ(SaveGame_ReadCampaign(3), "");
    const uint32_t loaded = CampaignClock.Now;
    Campaign_ClockTickAt(0, loaded);
    EXPECT_EQ(CampaignClock.Minutes, 5);
    EXPECT_EQ(CampaignClock.Elapsed, 12);
    Campaign_ClockTickAt(0, loaded + 47);
    EXPECT_EQ(CampaignClock.Minutes, 5);
    Campaign_ClockTickAt(0, loaded + 48);
    EXPECT_EQ(CampaignClock.Minutes, 6);
    EXPECT_EQ(CampaignClock.Elapsed, 0);
}

// Killed at any step of its disc writes, or out of disc there, the save leaves the
// slot's previous save whole; a folder that cannot be written is the same.
TEST_F(CampaignSaveTest, AWriteThatFailsKeepsThePreviousSave)
{
    test::DataFolder folder;
    std::filesystem::create_directories(folder.Root() / "work");
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\work");
    CampSaveFillAll(1);
    ASSERT_EQ(SaveGame_WriteCampaign(2), 1);
    const std::vector<uint8_t> first = folder.Get("work/shgame02.gme");
    CampSaveFillAll(3);
    const auto save = [] { SaveGame_WriteCampaign(2); };
    const int steps = discfault::Run(0, save);
    EXPECT_GT(steps, 4);   // the file takes more than one write
    const std::vector<uint8_t> second = folder.Get("work/shgame02.gme");
    ASSERT_NE(second, first);
    EXPECT_EQ(second, CampaignSave_Encode());

    for (int n = 1; n <= steps; ++n) {
        folder.Put("work/shgame02.gme", first);
        EXPECT_TRUE(discfault::KilledAt(n, save)) << n;
        EXPECT_EQ(folder.Get("work/shgame02.gme"), first) << "killed at step " << n;
        int32_t written = -1;
        discfault::Run(n, [&] { written = SaveGame_WriteCampaign(2); });
        EXPECT_EQ(written, 0) << n;
        EXPECT_EQ(folder.Get("work/shgame02.gme"), first) << "out of disc at step " << n;
    }
    if (::geteuid() != 0) {   // the superuser writes anywhere
        folder.Put("work/shgame02.gme", first);
        std::filesystem::permissions(folder.Root() / "work", std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_exec);
        EXPECT_EQ(SaveGame_WriteCampaign(2), 0);
        std::filesystem::permissions(folder.Root() / "work", std::filesystem::perms::owner_all);
        EXPECT_EQ(folder.Get("work/shgame02.gme"), first);
    }
    ASSERT_EQ(SaveGame_WriteCampaign(2), 1);
    EXPECT_EQ(folder.Get("work/shgame02.gme"), second);
}

}  // namespace
