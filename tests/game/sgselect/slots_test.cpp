// The slot screens on the generated data set, driven pass by pass with scripted keys
// and clicks, and the mission save written and read back through them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/game.h"
#include "game/gamework/areas.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/select/debrief.h"
#include "game/select/score.h"
#include "game/shared/missingdata.h"
#include "game/shared/ownfiles.h"
#include "game/sgselect/campsave.h"
#include "game/sgselect/missionsave.h"
#include "game/sgselect/slots.h"
#include "platform/stop.h"
#include "tests/support/discfault.h"
#include "tests/support/generateddata.h"
#include "tests/support/playerinput.h"
#include "tests/support/portalpixel.h"
#include "tests/support/readfile.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

// A point inside each slot's box.
constexpr std::array<std::array<int32_t, 2>, 6> kSlotPoints = {
    {{150, 175}, {260, 175}, {370, 175}, {150, 315}, {260, 315}, {370, 315}}};

class SlotScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() { slotData_ = std::make_unique<test::GeneratedData>(); }
    static void TearDownTestSuite() { slotData_.reset(); }

    void SetUp() override
    {
        SgSelect_ProvideCalls();
        // The real clock, but no sleep between frames: the frames wait for nothing checked.
        platform_.Backend().SetPacedIdle(false);
        ASSERT_TRUE(slotData_->Start());
        Game = GameRecord{};
        std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
        Game.Side = 1;
        BattleSummary = BattleSummaryRecord{};
        DebriefSaved = 0;
        CampaignLoadRequest = 0;
        CampaignLoadSlot = 0;
        Menu_ClearPointer();
        // A box waiting for a key is answered at once (Return).
        KeysWaitHook = [](int32_t) {
            Keys_ScanCodeIn(0x1C);
            Keys_ScanCodeIn(0x9C);
        };
        std::error_code ec;
        for (const char* stem : {"hgame", "agame", "hsgsp", "asgsp", "shgame"})
            for (int n = 1; n <= 6; ++n) {
                char name[32];
                std::snprintf(name, sizeof name, "workarea/%s%02d.%s", stem, n, stem[1] == 's' ? "raw" : "gme");
                std::filesystem::remove(slotData_->Folder().Root() / name, ec);
            }
        Release();
    }
    void TearDown() override
    {
        Release();
        PortalDisplayHook = nullptr;
        KeysWaitHook = nullptr;
        platform::ResetGameStop();
        slotData_->Stop();
        Game = GameRecord{};
        BattleSummary = BattleSummaryRecord{};
        DebriefSaved = 0;
        ScriptedSlot = -1;
        IgnoreWarnings = 0;
    }

    static void Release()
    {
        test::ReleaseKeys();
        if (InputState.buttons.load() & 1)
            Win_LeftUp();
        if (InputState.buttons.load() & 4)
            Win_RightUp();
    }
    // One pass with only the key held (0 none), the pointer at (x, y) and the buttons.
    static bool Pass(int32_t key, int32_t x, int32_t y, int32_t buttons = 0)
    {
        Release();
        if (key)
            KeyState[static_cast<size_t>(key)] = 255;
        Mouse_SetPos(x, y);
        if (buttons & 1)
            Win_LeftDown(0);
        if (buttons & 4)
            Win_RightDown(0);
        return SaveSlots_Pass();
    }
    static bool ClickSlot(int32_t slot, int32_t buttons = 1)
    {
        Pass(0, kSlotPoints[static_cast<size_t>(slot)][0], kSlotPoints[static_cast<size_t>(slot)][1]);
        return Pass(0, kSlotPoints[static_cast<size_t>(slot)][0], kSlotPoints[static_cast<size_t>(slot)][1], buttons);
    }
    static void PutHeader(const char* name, const MissionSaveHeader& h)
    {
        const auto bytes = MissionSave_Encode(h);
        slotData_->Folder().Put(std::string("workarea/") + name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // The picture the mission's end leaves in the work folder: a square of one colour.
    static void PutSnapshot(int32_t side, uint16_t colour)
    {
        datawriters::SpriteFrame f;
        f.width = side;
        f.height = side;
        f.pixels.assign(static_cast<size_t>(side * side), colour);
        slotData_->Folder().Put("workarea/snapshot.raw", datawriters::SpriteFile({f}));
    }
    static MissionSaveHeader Header(uint8_t mission, uint8_t side)
    {
        MissionSaveHeader h;
        h.mission = mission;
        h.difficulty = 2;
        h.side = side;
        h.missionFlag = 1;
        h.score = 4321;
        return h;
    }
    // Over the scripted slot, the button goes down at one presentation and up at the next.
    static void PressOrLetGoOverSlot()
    {
        Mouse_SetPos(kSlotPoints[static_cast<size_t>(ScriptedSlot)][0], kSlotPoints[static_cast<size_t>(ScriptedSlot)][1]);
        if (InputState.buttons.load() & 1)
            Win_LeftUp();
        else
            Win_LeftDown(0);
    }
    // The presentations of a running modal screen click the scripted slot, the button
    // down at one and up at the next (with the key held, 0 none).
    static void ScriptSlotClick(int32_t slot, int32_t key = 0)
    {
        ScriptedSlot = slot;
        ScriptedKey = key;
        PortalDisplayHook = [](int32_t) {
            PressOrLetGoOverSlot();
            if (ScriptedKey)
                KeyState[static_cast<size_t>(ScriptedKey)] = 255;
        };
    }

    // The presentations of a running slot screen click the scripted slot, as above, until
    // a box (a refusal) has been shown, then hold Escape. Each box is counted, and so is
    // each that stood over the slot screen's own picture.
    static void ScriptRefusedSlot(int32_t slot)
    {
        ScriptedSlot = slot;
        BoxesShown = BoxesOverSlots = 0;
        LastShown = -1;
        PortalDisplayHook = [](int32_t portal) {
            if (NoteBox(portal))
                return;
            if (BoxesShown > 0) {
                if (InputState.buttons.load() & 1)
                    Win_LeftUp();
                KeyState[KEY_ESC] = 255;
                return;
            }
            PressOrLetGoOverSlot();
        };
    }
    // Presentations are only watched: boxes counted as above.
    static void WatchBoxes()
    {
        BoxesShown = BoxesOverSlots = 0;
        LastShown = -1;
        PortalDisplayHook = [](int32_t portal) { NoteBox(portal); };
    }
    // A presentation of the refusal's box is counted (and whether the slot screen's own
    // picture was the one under it); any other is remembered as the last shown.
    static bool NoteBox(int32_t portal)
    {
        const Portal* p = Portal_GetInfo(portal);
        if (!p || p->width != kWarnBoxWidth || p->height != kWarnBoxHeight) {
            LastShown = portal;
            return false;
        }
        ++BoxesShown;
        BoxesOverSlots += SaveSlotScreen.screen >= 0 && LastShown == SaveSlotScreen.screen ? 1 : 0;
        return true;
    }
    // A campaign save that a human load takes, dated as given.
    static std::vector<uint8_t> SoundCampaign(int32_t day, int32_t month, int32_t year)
    {
        const GameRecord game = Game;
        const CampaignClockRecord clock = CampaignClock;
        Game.GameMode = 1;
        Game.Difficulty = 2;
        Game.Side = 1;
        CampaignClock.Day = day;
        CampaignClock.Month = month;
        CampaignClock.Year = year;
        // A human campaign's order holds every area that is not lost.
        for (size_t a = 0; a < AttackOrder.size(); ++a)
            AttackOrder[a] = static_cast<uint8_t>(a);
        std::vector<uint8_t> bytes = CampaignSave_Encode();
        Game = game;
        CampaignClock = clock;
        return bytes;
    }

    static inline std::unique_ptr<test::GeneratedData> slotData_;
    test::HeadlessPlatform platform_{false};
    static inline int32_t ScriptedSlot = -1;
    static inline int32_t ScriptedKey = 0;
    static inline int32_t BoxesShown = 0;
    static inline int32_t BoxesOverSlots = 0;
    static inline int32_t LastShown = -1;   // the last portal shown but a box
};

TEST_F(SlotScreens, LoadTableShowsSavedDetailsAndIgnoresEmptyAndWrongButtons)
{
    PutHeader("hgame02.gme", Header(7, 1));
    slotData_->Folder().Put("workarea/hgame04.gme", std::string("not a save file"));
    SaveSlots_Open(true, kSlotsLoad);
    EXPECT_EQ(SaveSlots[1].used, 1);
    EXPECT_EQ(SaveSlots[1].mission, 7);
    EXPECT_EQ(SaveSlots[1].score, 4321);
    EXPECT_EQ(SaveSlots[3].used, 1) << "a bad magic still marks the slot used";
    EXPECT_EQ(SaveSlots[3].damaged, 1);
    EXPECT_EQ(SaveSlots[1].damaged, 0);
    EXPECT_EQ(SaveSlots[3].mission, 0);
    EXPECT_EQ(SaveSlots[0].used, 0);

    EXPECT_FALSE(ClickSlot(0)) << "an empty slot cannot be loaded";
    EXPECT_FALSE(ClickSlot(1, 4)) << "right button";
    EXPECT_FALSE(ClickSlot(1, 5)) << "both buttons";
    EXPECT_TRUE(ClickSlot(1));
    EXPECT_EQ(SaveSlots_Close(), 1);
}

// A used slot's word and number are printed in its box: what tells saves apart there
// (the mission's number, "mission" or "damaged") changes the screen inside the box only.
TEST_F(SlotScreens, AUsedSlotsWordAndNumberStandInItsBox)
{
    struct Shown {
        std::vector<uint16_t> pixels;
        int32_t left = 0, top = 0, right = 0, bottom = 0;   // the slot's box
    };
    const auto show = [](const std::vector<uint8_t>& save) {
        slotData_->Folder().Put("workarea/hgame02.gme", save);
        SaveSlots_Open(true, kSlotsLoad);
        EXPECT_FALSE(Pass(0, 600, 440));
        Shown shown;
        const Portal* p = Portal_GetInfo(SaveSlotScreen.screen);
        for (int32_t y = 0; p && y < 480; ++y)
            for (int32_t x = 0; x < 448; ++x)
                shown.pixels.push_back(test::PortalPixel(SaveSlotScreen.screen, x, y));
        int32_t ox = 0, oy = 0;
        Sprite_GetOrigin(SaveSlotScreen.usedBox, &ox, &oy);
        shown.left = SaveSlots[1].boxX + ox;
        shown.top = SaveSlots[1].boxY + oy;
        shown.right = shown.left + Sprite_GetWidth(SaveSlotScreen.usedBox);
        shown.bottom = shown.top + Sprite_GetHeight(SaveSlotScreen.usedBox);
        SaveSlots_Close();
        return shown;
    };
    const auto bytes = [](const MissionSaveHeader& h) {
        const auto b = MissionSave_Encode(h);
        return std::vector<uint8_t>(b.begin(), b.end());
    };
    const Shown second = show(bytes(Header(2, 1)));
    const Shown third = show(bytes(Header(3, 1)));
    const Shown damaged = show(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
    ASSERT_EQ(second.pixels.size(), 448u * 480u);
    for (const Shown* other : {&third, &damaged}) {
        int32_t inside = 0, outside = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 448; ++x) {
                const size_t at = static_cast<size_t>(y * 448 + x);
                if (second.pixels[at] == other->pixels[at])
                    continue;
                const bool in = x >= second.left && x < second.right && y >= second.top && y < second.bottom;
                (in ? inside : outside) += 1;
            }
        EXPECT_GT(inside, 0) << (other == &third ? "the number" : "the word");
        EXPECT_EQ(outside, 0) << (other == &third ? "the number" : "the word") << " printed outside the box";
    }
}

TEST_F(SlotScreens, EscapeBacksOutOnEitherSide)
{
    for (const bool human : {true, false}) {
        SaveSlots_Open(human, kSlotsSave);
        EXPECT_FALSE(Pass(0, 320, 240));
        EXPECT_TRUE(Pass(KEY_ESC, 320, 240));
        EXPECT_EQ(SaveSlots_Close(), -1) << human;
    }
}

// Escape cuts the screen's opening flic short, held as a person holds it (8
// presentations or passes of a wait): the key is used up by the flic, and the screen
// stays up instead of being left at once.
TEST_F(SlotScreens, TheEscapeThatCutsTheOpeningFlicDoesNotAlsoLeave)
{
    static int32_t flicFrames = 0, heldFor = 0;
    static void (*const age)() = [] {
        if (heldFor > 0 && --heldFor == 0)
            Keys_ScanCodeIn(KEY_ESC | 0x80);
    };
    KeysWaitHook = [](int32_t) { age(); };
    PortalDisplayHook = [](int32_t portal) {
        // The flic plays in a portal of its own, before the screen's panel is kept.
        if (portal != SaveSlotScreen.screen && SaveSlotScreen.panelSave < 0 && ++flicFrames == 3) {
            Keys_ScanCodeIn(KEY_ESC);
            heldFor = 8;
        } else {
            age();
        }
    };
    SaveSlots_Open(true, kSlotsSave);
    EXPECT_GE(flicFrames, 3);
    bool ended = false;
    for (int32_t i = 0; i < 20 && !ended; ++i)
        ended = SaveSlots_Pass();
    EXPECT_FALSE(ended) << "the Escape that cut the flic also left the screen";
    PortalDisplayHook = nullptr;
    EXPECT_TRUE(Pass(KEY_ESC, 320, 240));
    EXPECT_EQ(SaveSlots_Close(), -1);
}

TEST_F(SlotScreens, SavingOverAUsedSlotAsksInEveryLanguage)
{
    PutHeader("hgame03.gme", Header(5, 1));
    SaveSlots_Open(true, kSlotsSave);
    EXPECT_FALSE(ClickSlot(2));
    EXPECT_EQ(SaveSlotScreen.confirm, 2);
    EXPECT_FALSE(ClickSlot(0)) << "slots are ignored during the question";
    EXPECT_FALSE(Pass(49, 320, 240)) << "N";
    EXPECT_EQ(SaveSlotScreen.confirm, 0);
    EXPECT_FALSE(ClickSlot(2));
    EXPECT_TRUE(Pass(21, 320, 240)) << "Y";
    EXPECT_EQ(SaveSlots_Close(), 2);

    // Every language asks, and takes its own yes key (O in French) as well as Y.
    Game.Language = 1;
    SaveSlots_Open(true, kSlotsSave);
    EXPECT_FALSE(ClickSlot(2));
    EXPECT_EQ(SaveSlotScreen.confirm, 2);
    EXPECT_TRUE(Pass(24, 320, 240)) << "O";
    EXPECT_EQ(SaveSlots_Close(), 2);
}

// The question's yes and no buttons, both drawn at its middle, stand side by side
// (YES at x 180..219, NO at 228..267): each can be clicked. So they do when the
// debriefing the slot screen was opened from has its own buttons' pictures loaded:
// the sprite list keeps one picture a name, and the screen is given those.
TEST_F(SlotScreens, TheOverwriteQuestionsButtonsAnswerByPointer)
{
    PutHeader("hgame03.gme", Header(5, 1));
    for (const bool afterTheDebriefing : {false, true}) {
        std::vector<int32_t> loaded;
        if (afterTheDebriefing)
            for (const char* name : {"sats\\sprites\\icons\\hdiabuty", "sats\\sprites\\icons\\hdiabutn"}) {
                loaded.push_back(Sprite_Load(name));
                ASSERT_GE(loaded.back(), 0) << name;
            }
        SaveSlots_Open(true, kSlotsSave);
        EXPECT_FALSE(ClickSlot(2));
        ASSERT_EQ(SaveSlotScreen.confirm, 2);
        EXPECT_FALSE(Pass(0, 248, 250));
        EXPECT_FALSE(Pass(0, 248, 250, 1)) << "no, after the debriefing: " << afterTheDebriefing;
        EXPECT_EQ(SaveSlotScreen.confirm, 0);
        EXPECT_FALSE(ClickSlot(2));
        ASSERT_EQ(SaveSlotScreen.confirm, 2);
        EXPECT_FALSE(Pass(0, 200, 250));
        EXPECT_TRUE(Pass(0, 200, 250, 1)) << "yes, after the debriefing: " << afterTheDebriefing;
        EXPECT_EQ(SaveSlots_Close(), 2);
        for (const int32_t sprite : loaded)
            Sprite_Remove(sprite);
    }
}

TEST_F(SlotScreens, CampaignVariantReadsTheDate)
{
    slotData_->Folder().Put("workarea/shgame05.gme", SoundCampaign(1, 0, 2015));
    std::vector<uint8_t> bytes = {1, 0, 0, 0, 0, 0, 0, 0, 0xDF, 0x07, 0, 0};
    // A damaged month word is shown as it stands, not wrapped round.
    bytes[4] = bytes[5] = bytes[6] = 0xFF;
    bytes[7] = 0x7F;
    slotData_->Folder().Put("workarea/shgame06.gme", bytes);
    SaveSlots_Open(true, kSlotsLoad | kSlotsCampaign);
    EXPECT_EQ(SaveSlots_FormatDate(4), " 1/ 1/2015");
    EXPECT_EQ(SaveSlots_FormatDate(5), "2147483648/ 1/2015");
    EXPECT_TRUE(ClickSlot(4));
    EXPECT_EQ(SaveSlots_Close(), 4);
}

// A slot whose file a load would refuse says so where a sound one names its mission
// (or, for a campaign, nothing).
TEST_F(SlotScreens, ADamagedSlotIsMarkedOnTheScreen)
{
    const auto header = MissionSave_Encode(Header(7, 1));
    const std::vector<uint8_t> campaign = SoundCampaign(1, 0, 2015);
    SaveSlots_SetTexts();
    struct Variant {
        int32_t flags;
        const char* file;
        std::vector<uint8_t> sound, damaged;
    };
    const Variant variants[] = {
        {kSlotsLoad, "workarea/hgame02.gme", std::vector<uint8_t>(header.begin(), header.end()),
         std::vector<uint8_t>(header.begin(), header.begin() + 16)},
        {kSlotsLoad | kSlotsCampaign, "workarea/shgame02.gme", campaign, std::vector<uint8_t>(12, 0)},
    };
    // What is drawn above the second slot's box, over the width of two boxes.
    const auto label = [] {
        PortalPicture p;
        std::vector<uint16_t> pixels;
        if (!Portal_Picture16(SaveSlotScreen.screen, p))
            return pixels;
        for (int32_t y = 130 - 15; y < 130; ++y)
            for (int32_t x = 220 - 25; x < 220 + 75; ++x)
                pixels.push_back(Pixel_Load(p.base + (int64_t{y} * p.width + x) * 2));
        return pixels;
    };
    for (const Variant& v : variants) {
        std::vector<uint16_t> shown[2];
        for (const int32_t damaged : {0, 1}) {
            slotData_->Folder().Put(v.file, damaged ? v.damaged : v.sound);
            SaveSlots_Open(true, v.flags);
            EXPECT_EQ(SaveSlots[1].used, 1) << v.file;
            EXPECT_EQ(SaveSlots[1].damaged, damaged) << v.file;
            EXPECT_FALSE(Pass(0, 600, 450));
            shown[damaged] = label();
            EXPECT_TRUE(Pass(KEY_ESC, 600, 450));
            SaveSlots_Close();
        }
        ASSERT_FALSE(shown[0].empty());
        EXPECT_NE(shown[0], shown[1]) << v.file;
        std::filesystem::remove(slotData_->Folder().Root() / v.file);
    }
}

// The other side's campaign save put into a slot and picked to load, on either side's
// screen: the refusal (the slot, the file and why) stands over the slot screen's own
// picture, and the screen stays for another pick, which loads.
TEST_F(SlotScreens, APickedSlotThatALoadRefusesIsToldOverTheScreenWhichStays)
{
    const std::vector<uint8_t> humanFile = SoundCampaign(4, 2, 2015);
    std::vector<uint8_t> alienFile = humanFile;
    alienFile[14] = 2;   // the side, a little-endian word
    for (const bool human : {true, false}) {
        SCOPED_TRACE(human ? "human" : "alien");
        const std::string stem = human ? "workarea/shgame0" : "workarea/sagame0";
        slotData_->Folder().Put(stem + "1.gme", human ? alienFile : humanFile);
        slotData_->Folder().Put(stem + "2.gme", human ? humanFile : alienFile);
        Game.Side = human ? 1 : 2;
        SaveSlots_Open(human, kSlotsLoad | kSlotsCampaign);
        EXPECT_EQ(SaveSlots[0].damaged, 1);
        WatchBoxes();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ClickSlot(0)) << "the screen stays";
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(BoxesShown, 1);
        EXPECT_EQ(BoxesOverSlots, 1) << "the slot screen behind the box";
        EXPECT_NE(said.find("DAMAGED CAMPAIGN SAVE IN SLOT 1 ( " + stem + "1.gme ): saved by the other side"),
                  std::string::npos)
            << said;
        EXPECT_FALSE(Pass(0, 600, 450));
        EXPECT_TRUE(ClickSlot(1));
        EXPECT_EQ(BoxesShown, 1);
        EXPECT_EQ(SaveSlots_Close(), 1);
        PortalDisplayHook = nullptr;
        std::error_code ec;
        for (const char* n : {"1.gme", "2.gme"})
            std::filesystem::remove(slotData_->Folder().Root() / (stem + n), ec);
    }
}

TEST_F(SlotScreens, MissionSaveWrittenThroughTheScreenLoadsBack)
{
    PutSnapshot(4, 0xF800);
    SeriesLevel = 9;
    Game.Difficulty = 3;
    Game.MissionFlag = 1;
    BattleSummary.missionScore = 1000;

    ScriptSlotClick(2);
    SaveGame_SaveHeader(1);
    PortalDisplayHook = nullptr;
    Release();
    EXPECT_EQ(DebriefSaved, 1);
    const auto root = slotData_->Folder().Root();
    ASSERT_TRUE(std::filesystem::exists(root / "workarea/hsgsp03.raw"));
    const std::vector<uint8_t> bytes = test::ReadBytes(root / "workarea/hgame03.gme");
    ASSERT_EQ(bytes.size(), 17u);
    EXPECT_EQ(bytes[8], 9);
    EXPECT_EQ(bytes[15], 0xE8);

    SeriesLevel = 1;
    Game.Difficulty = 1;
    BattleSummary.missionScore = 0;
    ScriptSlotClick(2);
    EXPECT_EQ(SaveGame_LoadHeader(0), 1);
    EXPECT_EQ(SeriesLevel, 9);
    EXPECT_EQ(Game.Difficulty, 3);
    EXPECT_EQ(BattleSummary.missionScore, 1000);

    // The alien side's missions load does not take it: the slot screen says so and the
    // player leaves it.
    Game.Side = 2;
    PutHeader("agame03.gme", Header(4, 1));
    ScriptRefusedSlot(2);
    EXPECT_EQ(SaveGame_LoadHeader(0), 0);
    EXPECT_EQ(BoxesOverSlots, 1);
    EXPECT_EQ(SeriesLevel, 9);
}

TEST_F(SlotScreens, BackingOutOfTheSaveLeavesNoFiles)
{
    PortalDisplayHook = [](int32_t) { KeyState[KEY_ESC] = 255; };
    SaveGame_SaveHeader(1);
    PortalDisplayHook = nullptr;
    EXPECT_EQ(DebriefSaved, 0);
    EXPECT_FALSE(std::filesystem::exists(slotData_->Folder().Root() / "workarea/hgame01.gme"));
    EXPECT_FALSE(std::filesystem::exists(slotData_->Folder().Root() / "workarea/hsgsp01.raw"));
}

// Killed at any step of the save's disc writes, the slot keeps its old header with its
// old picture: a header never stands beside another save's picture. Out of disc, the
// player is told and goes on with nothing counted as saved.
TEST_F(SlotScreens, AMissionSaveThatFailsKeepsTheOldSave)
{
    PutSnapshot(64, 0xF800);
    SeriesLevel = 4;
    Game.Difficulty = 2;
    ASSERT_TRUE(MissionSave_Write(3));
    const auto root = slotData_->Folder().Root();
    const auto oldHeader = slotData_->Folder().Get("workarea/hgame03.gme");
    const auto oldPicture = slotData_->Folder().Get("workarea/hsgsp03.raw");
    PutSnapshot(64, 0x07E0);
    SeriesLevel = 9;
    const auto save = [] { MissionSave_Write(3); };
    const int steps = discfault::Run(0, save);
    EXPECT_GT(steps, 8);   // the picture takes more than one write
    const auto newHeader = slotData_->Folder().Get("workarea/hgame03.gme");
    const auto newPicture = slotData_->Folder().Get("workarea/hsgsp03.raw");
    ASSERT_NE(newHeader, oldHeader);
    ASSERT_NE(newPicture, oldPicture);

    const auto putOld = [&] {
        slotData_->Folder().Put("workarea/hgame03.gme", oldHeader);
        slotData_->Folder().Put("workarea/hsgsp03.raw", oldPicture);
    };
    for (int n = 1; n <= steps; ++n) {
        putOld();
        EXPECT_TRUE(discfault::KilledAt(n, save)) << n;
        EXPECT_EQ(slotData_->Folder().Get("workarea/hgame03.gme"), oldHeader) << "killed at step " << n;
        EXPECT_EQ(slotData_->Folder().Get("workarea/hsgsp03.raw"), oldPicture) << "killed at step " << n;

        // The same step out of disc, through the debriefing's save.
        putOld();
        DebriefSaved = 0;
        testing::internal::CaptureStderr();
        discfault::Run(n, [] {
            // Y answers the question over the used slot.
            ScriptSlotClick(2, 21);
            SaveGame_SaveHeader(1);
            PortalDisplayHook = nullptr;
        });
        const std::string said = testing::internal::GetCapturedStderr();
        Release();
        EXPECT_EQ(DebriefSaved, 0) << n;
        EXPECT_NE(
            said.find("Warning (waiting for a key): SAVE FAILED IN SLOT 3 ( workarea/hgame03.gme ): the disc is full"),
            std::string::npos)
            << said;
        EXPECT_EQ(slotData_->Folder().Get("workarea/hgame03.gme"), oldHeader) << "out of disc at step " << n;
        EXPECT_EQ(slotData_->Folder().Get("workarea/hsgsp03.raw"), oldPicture) << "out of disc at step " << n;
    }
    // A save that failed leaves no file of its own behind. A killed one cannot clear up:
    // its staged files, named for its program, wait for the next start-up's sweep.
    const std::string ours = "." + std::to_string(::getpid()) + ".";
    for (const auto& e : std::filesystem::directory_iterator(root / "workarea"))
        EXPECT_EQ(e.path().filename().string().find(ours), std::string::npos) << e.path();
    Game_RemoveLeftFiles();
    for (const auto& e : std::filesystem::directory_iterator(root / "workarea")) {
        EXPECT_NE(e.path().extension(), ".new") << e.path();
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    }
}

// A save made when the mission left no snapshot has no picture: the slot does not keep
// the picture of the save it replaced.
TEST_F(SlotScreens, ASaveWithoutASnapshotLeavesTheSlotWithoutAPicture)
{
    PutSnapshot(4, 0xF800);
    SeriesLevel = 4;
    ASSERT_TRUE(MissionSave_Write(3));
    const auto root = slotData_->Folder().Root();
    ASSERT_TRUE(std::filesystem::exists(root / "workarea/hsgsp03.raw"));
    std::filesystem::remove(root / "workarea/snapshot.raw");
    SeriesLevel = 5;
    ASSERT_TRUE(MissionSave_Write(3));
    EXPECT_EQ(test::ReadBytes(root / "workarea/hgame03.gme")[8], 5);
    EXPECT_FALSE(std::filesystem::exists(root / "workarea/hsgsp03.raw"));
    SaveSlots_Open(true, kSlotsLoad);
    EXPECT_EQ(SaveSlots[2].used, 1);
    EXPECT_EQ(SaveSlots[2].picture, -1);
    EXPECT_TRUE(Pass(KEY_ESC, 320, 240));
    SaveSlots_Close();
}

// A damaged save is refused with its reason in a box, and the game goes on with
// nothing changed.
TEST_F(SlotScreens, ADamagedMissionSaveShowsWhy)
{
    struct Damage {
        const char* reason;
        std::vector<uint8_t> bytes;
    };
    const auto full = MissionSave_Encode(Header(5, 1));
    std::vector<uint8_t> badMission(full.begin(), full.end());
    badMission[8] = 31;
    std::vector<uint8_t> campaign(full.begin(), full.end());
    campaign[16] = 1;
    // An easy series ends at mission 15 (a medium one at 30).
    std::vector<uint8_t> pastEasy(full.begin(), full.end());
    pastEasy[8] = 16;
    pastEasy[9] = 1;
    std::vector<uint8_t> pastScore(full.begin(), full.end());
    std::fill(pastScore.begin() + 12, pastScore.begin() + 16, uint8_t{0});
    pastScore[12] = 0x80;   // one past the highest score
    const Damage cases[] = {
        {"the file ends after 10 of 17 bytes", std::vector<uint8_t>(full.begin(), full.begin() + 10)},
        {"mission 31 is not one of the series (1 to 30)", badMission},
        {"mission 16 is not one of the series (1 to 15)", pastEasy},
        {"saved in a campaign", campaign},
        {"score 2147483648 is more than a series can reach (2147483647)", pastScore},
    };
    // The menu's screen, to which the player comes back after the refusal, with Escape
    // from the slot screen, which stood behind the box.
    const int32_t menu = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    ASSERT_GE(menu, 0);
    for (const Damage& c : cases) {
        slotData_->Folder().Put("workarea/hgame04.gme", c.bytes);
        SeriesLevel = 2;
        BattleSummary.missionScore = 7;
        ScriptRefusedSlot(3);
        Portal_Select(menu);
        testing::internal::CaptureStderr();
        EXPECT_EQ(SaveGame_LoadHeader(0), 0) << c.reason;
        EXPECT_EQ(CurrentPortal, menu) << "not one of the closed slot screen's: " << c.reason;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(BoxesShown, 1) << c.reason;
        EXPECT_EQ(BoxesOverSlots, 1) << "told over the slot screen: " << c.reason;
        EXPECT_EQ(SaveSlots[3].damaged, 1) << "marked on the slot screen: " << c.reason;
        PortalDisplayHook = nullptr;
        Release();
        EXPECT_NE(said.find(std::string("DAMAGED MISSION SAVE IN SLOT 4 ( workarea/hgame04.gme ): ") + c.reason),
                  std::string::npos)
            << said;
        EXPECT_EQ(SeriesLevel, 2);
        EXPECT_EQ(BattleSummary.missionScore, 7);
    }
    Portal_Destroy(menu);
}

// An unrelated warning answered with Ignore hides only the questions it answered: a
// save or a load that fails afterwards is still told, with why.
TEST_F(SlotScreens, FailedSavesAndLoadsAreToldAfterAnUnrelatedWarningWasIgnored)
{
    // A loader's question about a missing file, answered with I, then let go.
    Text_SetFont(0);
    PortalDisplayHook = [](int32_t) { KeyState[kWarnKeyIgnore] = 255; };
    KeysWaitHook = [](int32_t) { KeyState[kWarnKeyIgnore] = 0; };
    WarningRequest question{"CD Read Error", WARN_ASK, 0};
    Misc_WarningBox(question);
    KeysWaitHook = [](int32_t) {
        Keys_ScanCodeIn(0x1C);
        Keys_ScanCodeIn(0x9C);
    };
    Release();
    ASSERT_EQ(IgnoreWarnings, 1);

    slotData_->Folder().Put("workarea/hgame02.gme", std::string("not a save file"));
    slotData_->Folder().Put("workarea/shgame02.gme", std::vector<uint8_t>(12, 0));
    struct Failure {
        const char* name;
        const char* work;   // the saves go to a work folder that is not there
        void (*act)();
        const char* told;
    };
    const Failure failures[] = {
        {"mission load", "\\workarea", [] { EXPECT_EQ(SaveGame_LoadHeader(0), 0); },
         "DAMAGED MISSION SAVE IN SLOT 2 ( workarea/hgame02.gme ): the file ends after 15 of 17 bytes"},
        {"campaign load", "\\workarea", [] { EXPECT_EQ(SaveGame_LoadCampaign(2), 0); },
         "DAMAGED CAMPAIGN SAVE IN SLOT 2 ( workarea/shgame02.gme ): the file ends inside"},
        {"mission save", "\\nowhere", [] { SaveGame_SaveHeader(1); },
         "SAVE FAILED IN SLOT 2 ( nowhere/hgame02.gme ): No such file or directory. NOT SAVED"},
        {"campaign save", "\\nowhere", [] { SaveGame_SaveCampaign(); },
         "SAVE FAILED IN SLOT 2 ( nowhere/shgame02.gme ): No such file or directory. THE CAMPAIGN WAS NOT SAVED"},
    };
    for (const Failure& f : failures) {
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "%s", f.work);
        // A load refused on the slot screen leaves it with Escape after the box.
        ScriptRefusedSlot(1);
        testing::internal::CaptureStderr();
        f.act();
        const std::string said = testing::internal::GetCapturedStderr();
        PortalDisplayHook = nullptr;
        Release();
        EXPECT_EQ(BoxesShown, 1) << f.name;
        EXPECT_NE(said.find(std::string("Warning (waiting for a key): ") + f.told), std::string::npos) << said;
    }
    EXPECT_EQ(DebriefSaved, 0);
}

TEST_F(SlotScreens, CampaignLoadChoiceWaitsForTheGameFlow)
{
    slotData_->Folder().Put("workarea/shgame02.gme", SoundCampaign(3, 1, 2015));
    ScriptSlotClick(1);
    SaveGame_SelectCampaignLoad();
    EXPECT_EQ(CampaignLoadRequest, 1);
    EXPECT_EQ(CampaignLoadSlot, 2);
}

TEST_F(SlotScreens, CloseRequestEndsTheScreen)
{
    SaveSlots_Open(false, kSlotsLoad);
    platform::RequestGameStop();
    EXPECT_THROW(Pass(0, 320, 240), platform::GameStop);
    platform::ResetGameStop();
    SaveSlots_Close();
}

}  // namespace
