// The debriefing after the first mission of a series, through the program's own
// start-up, menus, game flow and mission with the input a window feeds: SAVE on a full
// disc, a slot, and the box that says the save failed answered with Return, held as a
// person holds it. The box takes the key: the debriefing stays up, the program goes on,
// and once the disc has room the result is saved from the same screen.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/yrl/yrl.h"
#include "game/gamebeg/flow.h"
#include "game/intro/menu.h"
#include "game/main/missionrun.h"
#include "game/select/debrief.h"
#include "game/select/side.h"
#include "game/sgselect/slots.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/shared/frontstate.h"
#include "game/shared/switches.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/game/shell/missionplay.h"
#include "tests/support/datafolder.h"
#include "tests/support/playerinput.h"

namespace {

constexpr uint64_t kDebriefFrame = 1000000 / 70;

platform::VirtualClock* DebriefClock()
{
    auto* backend = dynamic_cast<platform::HeadlessBackend*>(&platform::Get());
    return backend ? backend->Virtual() : nullptr;
}

// ---- the screens before the mission: NEW MISSION, the human side, EASY, the briefing

struct DebriefMenus {
    missionplay::FrontScreen last = missionplay::FrontScreen::Other;
    int32_t frames = 0;
    int32_t menuVisits = 0;
};
DebriefMenus menus;

// The player at the screens, a presented frame at a time; each takes a 70 Hz display's
// time, so the screens that keep time show their frames.
void PlayTheScreens(int32_t portal)
{
    if (platform::VirtualClock* clock = DebriefClock())
        clock->Advance(kDebriefFrame);
    const missionplay::FrontScreen seen = missionplay::FrontScreenOf(portal);
    if (seen != menus.last) {
        menus.frames = 0;
        menus.menuVisits += seen == missionplay::FrontScreen::Menu;
        test::ReleaseInput();
    }
    menus.last = seen;
    const int32_t f = ++menus.frames;
    // A key cuts the logo and the briefing short, and launches the mission.
    if (!missionplay::PlayFrontScreen(seen, f, menus.menuVisits, true))
        test::TapKey(KEY_SPACE);
}

// ---- the debriefing

std::filesystem::path debriefFolder;

// The player on the slot screen: the press on SAVE let go, then the first slot clicked.
int32_t slotStep = 0;
void ClickTheFirstSlot(int32_t portal)
{
    if (SaveSlotScreen.screen < 0 || portal != SaveSlotScreen.screen)
        return;
    switch (slotStep++) {
    case 0:
        Mouse_StoreMove(150, 175);
        Win_LeftUp();
        break;
    case 1: Win_LeftDown(0); break;
    case 2: Win_LeftUp(); break;
    default: break;
    }
}

// The player answers the box that waits for a key with Return, and lets it go five
// passes later (of the box's wait, or of the screen once the box has gone), as a
// person holds a key.
int32_t boxPasses = 0;
int32_t returnHeldFor = 0;
void LetReturnGoWhenDue()
{
    if (returnHeldFor > 0 && --returnHeldFor == 0)
        Keys_ScanCodeIn(KEY_RETURN | 0x80);
}
void AnswerWithReturn(int32_t)
{
    if (++boxPasses == 1) {
        Keys_ScanCodeIn(KEY_RETURN);
        returnHeldFor = 5;
    } else {
        LetReturnGoWhenDue();
    }
}

int DiscFull(YrlDiscStep) { return ENOSPC; }

// SAVE clicked, and the slot screen and any box it shows played out inside the pass.
bool DebriefSaveClicked()
{
    slotStep = 0;
    boxPasses = 0;
    PortalDisplayHook = ClickTheFirstSlot;
    KeysWaitHook = AnswerWithReturn;
    Mouse_StoreMove(90, 233);
    Win_LeftDown(0);
    const bool ended = Debrief_Pass();
    PortalDisplayHook = nullptr;
    KeysWaitHook = nullptr;
    Win_LeftUp();
    return ended;
}

// The debriefing, its passes driven here, on the program's own time.
bool saveFailedStayed = false;
bool savedAfterwards = false;
int32_t debriefings = 0;

// Passes of the debriefing, each a display frame's time; true when one left it.
bool DebriefPasses(int32_t n)
{
    bool ended = false;
    for (int32_t i = 0; i < n && !ended; ++i) {
        DebriefClock()->Advance(kDebriefFrame);
        LetReturnGoWhenDue();
        ended = Debrief_Pass();
    }
    return ended;
}

// SAVE on a full disc, Return on the box, then SAVE again with room on the disc.
void SaveOnAFullDisc()
{
    const std::filesystem::path save = debriefFolder / "workarea/hgame01.gme";
    YRL_DiscFault = DiscFull;
    testing::internal::CaptureStderr();
    const bool endedBySave = DebriefSaveClicked();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("SAVE FAILED IN SLOT 1"), std::string::npos) << said;
    EXPECT_GE(boxPasses, 6) << "the box waited for Return to be let go";
    EXPECT_EQ(KeyState[KEY_RETURN], 0);
    // The disc still full, the program goes on at the debriefing (past it, the next
    // mission's staging would fail on the disc and end the program).
    saveFailedStayed = !endedBySave && !DebriefPasses(40);
    YRL_DiscFault = nullptr;
    EXPECT_EQ(DebriefSaved, 0);
    EXPECT_FALSE(std::filesystem::exists(save));
    if (!saveFailedStayed)
        return;
    // With room on the disc the same screen saves the result.
    EXPECT_FALSE(DebriefSaveClicked());
    savedAfterwards = DebriefSaved == 1 && std::filesystem::exists(save);
}

void DebriefOnAFullDisc(int32_t)
{
    void (*hook)(int32_t) = PortalDisplayHook;
    PortalDisplayHook = nullptr;
    test::ReleaseInput();
    auto* backend = dynamic_cast<platform::HeadlessBackend*>(&platform::Get());
    ASSERT_NE(backend, nullptr);
    ASSERT_NE(backend->Virtual(), nullptr);
    backend->SetIdleStep(kDebriefFrame);
    Debrief_Setup();
    EXPECT_FALSE(DebriefPasses(10));
    // A second debriefing comes only after the first was left: it is given up at once.
    if (++debriefings == 1)
        SaveOnAFullDisc();
    // The player gives up: Esc and Y, back to the menus.
    KeyState[KEY_ESC] = 255;
    EXPECT_FALSE(DebriefPasses(2));
    test::ReleaseKeys();
    KeyState[DEBRIEF_KEY_Y] = 255;
    EXPECT_TRUE(DebriefPasses(3)) << "Y gives up";
    test::ReleaseKeys();
    Debrief_Finish();
    backend->SetIdleStep(0);
    PortalDisplayHook = hook;
}

TEST(DebriefPlay, AFailedSaveAnsweredWithReturnLeavesTheDebriefingUpAndTheResultSaveable)
{
    saveFailedStayed = savedAfterwards = false;
    debriefings = 0;
    returnHeldFor = 0;
    menus = DebriefMenus{};
    missionplay::FreshFrontEnd();
    const GameFlowCalls saved = GameFlow;
    GameFlow.frontDebrief = DebriefOnAFullDisc;
    PortalDisplayHook = PlayTheScreens;
    missionplay::Run(missionplay::LoseAtOnce, gendata::StartAt::FrontEnd, [](const test::DataFolder& folder) {
        debriefFolder = folder.Root();
        const std::vector<uint8_t> desktop = folder.Get("desktop.txt");
        folder.Put("desktop.txt", std::string(desktop.begin(), desktop.end()) + "DEBUG_ON\n");
    });
    PortalDisplayHook = nullptr;
    GameFlow = saved;
    EXPECT_TRUE(saveFailedStayed) << "the Return that answered the box went on past the debriefing";
    EXPECT_TRUE(savedAfterwards) << "the result saved once the disc had room";
    EXPECT_EQ(debriefings, 1);
    EXPECT_EQ(menus.menuVisits, 2) << "the menu again after giving up, and the program left from it";
}

}  // namespace
