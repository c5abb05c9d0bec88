// Keys held as a person holds them (8 frames, about 110 ms) on the screens that ask or
// wait, through the program's own start-up, menus, game flow and mission: each key acts
// once. The debriefing's quit question answered NO with Return stays on the debriefing,
// on either side; the slot screen's overwrite question answered with N leaves the screen
// as it was under the box; the main menu keeps NETWORK after the load screen of a
// campaign is backed out of; and the Escape that takes a picture away on the side
// screen leaves the side screen up.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "game/gamebeg/flow.h"
#include "game/intro/menu.h"
#include "game/select/debrief.h"
#include "game/sgselect/slots.h"
#include "game/shared/frontstate.h"
#include "game/shared/game.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/stop.h"
#include "tests/game/shell/missionplay.h"
#include "tests/support/datafolder.h"
#include "tests/support/playerinput.h"
#include "tests/support/portalpixel.h"

namespace {

constexpr uint64_t kKeysFrame = 1000000 / 70;
constexpr int32_t kKeysHeld = 8;
// A play that has not ended by then has lost its way: the program is stopped.
constexpr int32_t kKeysFrameLimit = 5000;
constexpr uint8_t kKeysY = 0x15, kKeysN = 0x31;
// The letters that show the side screen's first hidden picture.
constexpr uint8_t kKeysPictureLetters[] = {0x20, 0x12, 0x12, 0x19};   // d e e p
// The main menu's rows (seven with NETWORK): the middle of row i.
constexpr int32_t kKeysRowX = 320;
constexpr int32_t KeysRowY(int32_t row) { return 50 + 55 * row + 18; }
constexpr int32_t kKeysLoadCampaignRow = 3, kKeysNetworkRow = 4;

// ---- the player's hand: a key pressed is let go kKeysHeld steps later

struct KeysHand {
    uint8_t scan = 0;
    int32_t left = 0;
};
KeysHand hand;

void KeysPress(uint8_t scan)
{
    Keys_ScanCodeIn(scan);
    hand = {scan, kKeysHeld};
}

// A step of the player's time: a presented frame, or a pass of a wait that presents none.
void KeysStep()
{
    if (hand.left > 0 && --hand.left == 0)
        Keys_ScanCodeIn(static_cast<uint8_t>(hand.scan | 0x80));
}

// ---- what a play saw

enum class KeysScreen { Front, Debriefing, Slots };

struct KeysSeen {
    int32_t frames = 0;
    KeysScreen screen = KeysScreen::Front;
    missionplay::FrontScreen front = missionplay::FrontScreen::Other;
    int32_t screenFrames = 0;   // frames of the screen shown now
    int32_t phaseFrames = 0;    // frames since the play's phase began
    int32_t phase = 0;
    int32_t menuVisits = 0;
    int32_t debriefings = 0, debriefPortal = -1, debriefFrames = 0;   // frames of the debriefing's own
    int32_t slotScreens = 0, slotPortal = -1;
    bool questionAsked = false, stayedAfterReturn = false;
    bool boxAsked = false, boxClosed = false, stripRestored = false;
    bool networkSideScreen = false, pictureWaited = false, sideStayed = false;
    int32_t picturePasses = 0;
    std::vector<uint16_t> strip;
};
KeysSeen seen;
bool keysHuman = true;

void KeysPhase(int32_t phase)
{
    seen.phase = phase;
    seen.phaseFrames = 0;
}

// A presented frame: the clock moves a display frame on, the held key ages, and a new
// screen starts its own count.
void KeysFrame(KeysScreen screen, missionplay::FrontScreen front)
{
    if (auto* backend = dynamic_cast<platform::HeadlessBackend*>(&platform::Get()); backend && backend->Virtual())
        backend->Virtual()->Advance(kKeysFrame);
    KeysStep();
    if (++seen.frames > kKeysFrameLimit && !platform::GameStopRequested()) {
        ADD_FAILURE() << "the play lost its way at phase " << seen.phase;
        platform::RequestGameStop();
    }
    // A debriefing and a slot screen are new when their screen portal is made.
    seen.debriefings += DebriefPortal >= 0 && seen.debriefPortal < 0;
    seen.slotScreens += SaveSlotScreen.screen >= 0 && seen.slotPortal < 0;
    if (DebriefPortal >= 0 && seen.debriefPortal < 0)
        seen.debriefFrames = 0;
    seen.debriefPortal = DebriefPortal;
    seen.slotPortal = SaveSlotScreen.screen;
    seen.debriefFrames += screen == KeysScreen::Debriefing;
    if (screen != seen.screen || (screen == KeysScreen::Front && front != seen.front)) {
        seen.screenFrames = 0;
        if (screen == KeysScreen::Front) {
            seen.menuVisits += front == missionplay::FrontScreen::Menu;
            // What the last screen's player held is let go; the hand's key stays down.
            if (hand.left == 0)
                test::ReleaseInput();
        }
    }
    seen.screen = screen;
    seen.front = front;
    ++seen.screenFrames;
    ++seen.phaseFrames;
}

// The pixels right of the slot screen's 200 pixel square at (100, 100), where the
// generated overwrite box stands out of it.
std::vector<uint16_t> KeysStrip(int32_t portal)
{
    std::vector<uint16_t> out;
    for (int32_t y = 100; y < 320; ++y)
        for (int32_t x = 300; x < 320; ++x)
            out.push_back(test::PortalPixel(portal, x, y));
    return out;
}

// ---- the debriefing plays

// The slot screen saving the debriefing's result: slot 1, already used, clicked; the
// overwrite question answered with N; the screen left with Escape.
void KeysSaveOverUsedSlot(int32_t portal, int32_t f)
{
    const SaveSlotScreenRecord& s = SaveSlotScreen;
    if (f == 2) {
        Win_LeftUp();
        Mouse_StoreMove(110, 140);
    } else if (f == 6) {
        seen.strip = KeysStrip(portal);
    } else if (f == 8) {
        Win_LeftDown(0);
    } else if (f == 10) {
        Win_LeftUp();
    } else if (f == 20) {
        seen.boxAsked = s.confirm == 2;
        KeysPress(kKeysN);
    } else if (f == 40) {
        seen.boxClosed = s.confirm == 0;
        seen.stripRestored = KeysStrip(portal) == seen.strip;
    } else if (f == 45) {
        KeysPress(KEY_ESC);
    }
}

// The debriefing: Escape asks the quit question and Return answers it NO (the pointer on
// neither answer); the human then saves; and either side gives up with Escape and Y.
void KeysDebriefing(int32_t f)
{
    if (seen.debriefings > 1) {
        // Past the debriefing it should have stayed on: given up at once.
        if (f == 10)
            KeysPress(KEY_ESC);
        else if (f == 30)
            KeysPress(kKeysY);
        return;
    }
    if (f == 10) {
        Mouse_StoreMove(320, 420);
        KeysPress(KEY_ESC);
    } else if (f == 30) {
        seen.questionAsked = EndState == -1;
        KeysPress(KEY_RETURN);
    } else if (f == 60) {
        seen.stayedAfterReturn = EndState == 0;
        if (keysHuman) {
            Mouse_StoreMove(90, 233);   // SAVE
            Win_LeftDown(0);
        }
    } else if (f == 100) {
        KeysPress(KEY_ESC);
    } else if (f == 120) {
        KeysPress(kKeysY);
    }
}

void KeysDebriefingScreens(int32_t portal)
{
    if (DebriefPortal >= 0 && portal == DebriefPortal) {
        // The count goes on over the slot screen, which runs inside a pass.
        KeysFrame(KeysScreen::Debriefing, missionplay::FrontScreen::Other);
        KeysDebriefing(seen.debriefFrames);
        return;
    }
    if (SaveSlotScreen.screen >= 0 && portal == SaveSlotScreen.screen) {
        KeysFrame(KeysScreen::Slots, missionplay::FrontScreen::Other);
        KeysSaveOverUsedSlot(portal, seen.screenFrames);
        return;
    }
    const missionplay::FrontScreen front = missionplay::FrontScreenOf(portal);
    KeysFrame(KeysScreen::Front, front);
    if (!missionplay::PlayFrontScreen(front, seen.screenFrames, seen.menuVisits, keysHuman))
        test::TapKey(KEY_SPACE);   // cuts the logo and the briefing short, launches the mission
}

void KeysWaitPass(int32_t) { KeysStep(); }

// The program from its start, with the screens' player and a mission lost at once.
void KeysRun(void (*screens)(int32_t), const std::function<void(const test::DataFolder&)>& prepare)
{
    seen = KeysSeen{};
    hand = KeysHand{};
    missionplay::FreshFrontEnd();
    PortalDisplayHook = screens;
    KeysWaitHook = KeysWaitPass;
    missionplay::Run(missionplay::LoseAtOnce, gendata::StartAt::FrontEnd, [&](const test::DataFolder& folder) {
        const std::vector<uint8_t> desktop = folder.Get("desktop.txt");
        folder.Put("desktop.txt", std::string(desktop.begin(), desktop.end()) + "DEBUG_ON\n");
        if (prepare)
            prepare(folder);
    });
    PortalDisplayHook = nullptr;
    KeysWaitHook = nullptr;
}

TEST(KeysPlay, ReturnOnTheHumanDebriefingsQuestionSaysNoOnceAndTheOverwriteBoxLeavesNothing)
{
    missionplay::RunPlayInOwnProcess([] {
        keysHuman = true;
        // Slot 1 holds a save already: saving there asks before it is replaced.
        KeysRun(KeysDebriefingScreens, [](const test::DataFolder& folder) { folder.Put("workarea/hgame01.gme", "x"); });
        EXPECT_TRUE(seen.questionAsked);
        EXPECT_TRUE(seen.stayedAfterReturn) << "the Return that answered NO also passed the debriefing";
        EXPECT_EQ(seen.debriefings, 1);
        EXPECT_EQ(seen.slotScreens, 1);
        EXPECT_TRUE(seen.boxAsked);
        EXPECT_TRUE(seen.boxClosed);
        EXPECT_TRUE(seen.stripRestored) << "a strip of the overwrite box stayed on the slot screen";
        EXPECT_EQ(seen.menuVisits, 2) << "the menu again after giving up, and the program left from it";
    });
}

TEST(KeysPlay, ReturnOnTheAlienDebriefingsQuestionSaysNoOnce)
{
    missionplay::RunPlayInOwnProcess([] {
        keysHuman = false;
        KeysRun(KeysDebriefingScreens, {});
        EXPECT_TRUE(seen.questionAsked);
        EXPECT_TRUE(seen.stayedAfterReturn) << "the Return that answered NO also passed the debriefing";
        EXPECT_EQ(seen.debriefings, 1);
        EXPECT_EQ(seen.menuVisits, 2);
    });
}

// ---- the menu and the side screen

// LOAD CAMPAIGN, the human side and Escape on the load screen; then NETWORK, on the
// side screen the letters that show a picture and Escape to take it away; then Escape
// back to the menu, and the program left from there.
void KeysMenuScreens(int32_t portal)
{
    if (SaveSlotScreen.screen >= 0 && portal == SaveSlotScreen.screen) {
        KeysFrame(KeysScreen::Slots, missionplay::FrontScreen::Other);
        if (seen.screenFrames == 5)
            KeysPress(KEY_ESC);
        KeysPhase(2);
        return;
    }
    const missionplay::FrontScreen front = missionplay::FrontScreenOf(portal);
    KeysFrame(KeysScreen::Front, front);
    const int32_t f = seen.phaseFrames;
    switch (seen.phase) {
    case 0:   // the logo, then the menu: LOAD CAMPAIGN clicked
        if (front != missionplay::FrontScreen::Menu) {
            test::TapKey(KEY_SPACE);
        } else if (Game.GameMode == 1) {
            KeysPhase(1);
        } else if (seen.screenFrames > 2) {
            test::ClickAt(kKeysRowX, KeysRowY(kKeysLoadCampaignRow), seen.screenFrames);
        }
        break;
    case 1:   // the side for the load: human, its film cut short
        test::ClickAt(100, 240, f);
        test::TapKey(KEY_SPACE);
        break;
    case 2:   // back at the menu: NETWORK clicked where it stands
        if (front == missionplay::FrontScreen::SideChoice) {
            seen.networkSideScreen = true;
            test::ReleaseInput();
            KeysPhase(3);
        } else if (f > 300) {
            // The side screen never came, and whatever opened instead has no way back.
            ADD_FAILURE() << "a click where NETWORK stands did not open the side screen";
            platform::RequestGameStop();
        } else if (f > 5) {
            test::ClickAt(kKeysRowX, KeysRowY(kKeysNetworkRow), f);
        }
        break;
    case 3: {   // the side screen: the letters, a press each
        const int32_t letter = f / 15 - 1;
        if (f % 15 == 0 && letter >= 0 && letter < 4)
            KeysPress(kKeysPictureLetters[letter]);
        if (letter >= 4) {
            KeysPhase(6);   // no picture came
            ADD_FAILURE() << "the letters showed no picture";
        }
        break;
    }
    case 4:   // the picture taken away: the side screen stays, well after Escape is let go
        if (front != missionplay::FrontScreen::SideChoice) {
            KeysPhase(6);
        } else if (f == 3 * kKeysHeld) {
            seen.sideStayed = true;
            KeysPhase(5);
        }
        break;
    case 5:   // Escape leaves the side screen
        if (f == 10)
            KeysPress(KEY_ESC);
        if (front == missionplay::FrontScreen::Menu)
            KeysPhase(6);
        break;
    case 6:   // Escape and Y at the menu end the program
        if (f > 1000 && !platform::GameStopRequested()) {
            ADD_FAILURE() << "the program did not end from the menu";
            platform::RequestGameStop();
        } else if (front == missionplay::FrontScreen::Menu) {
            test::HoldKey(KEY_ESC, f >= 5 && f < 8);
            test::HoldKey(kKeysY, f >= 10);
        } else if (front == missionplay::FrontScreen::SideChoice && f % 20 == 10) {
            KeysPress(KEY_ESC);
        }
        break;
    default: break;
    }
}

// The picture's wait for a key: Escape pressed on its twelfth pass, once the last
// letter is let go.
void KeysPictureWait(int32_t)
{
    KeysStep();
    if (seen.phase == 3 && seen.phaseFrames >= 60) {
        seen.pictureWaited = true;
        if (++seen.picturePasses == kKeysHeld + 4) {
            KeysPress(KEY_ESC);
            KeysPhase(4);
        }
    }
}

TEST(KeysPlay, TheMenuKeepsNetworkAfterTheLoadScreenAndAPicturesEscapeStaysOnTheSideScreen)
{
    missionplay::RunPlayInOwnProcess([] {
        keysHuman = true;
        seen = KeysSeen{};
        hand = KeysHand{};
        missionplay::FreshFrontEnd();
        PortalDisplayHook = KeysMenuScreens;
        KeysWaitHook = KeysPictureWait;
        missionplay::Run(missionplay::LoseAtOnce, gendata::StartAt::FrontEnd);
        PortalDisplayHook = nullptr;
        KeysWaitHook = nullptr;
        EXPECT_TRUE(seen.networkSideScreen) << "a click where NETWORK stands did not open the side screen";
        EXPECT_TRUE(seen.pictureWaited);
        EXPECT_TRUE(seen.sideStayed) << "the Escape that took the picture away also left the side screen";
    });
}

}  // namespace
