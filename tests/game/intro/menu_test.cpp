// The menu's keyboard navigation and the side file menu.cfg.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "engine/keys/keys.h"
#include "game/shared/game.h"
#include "game/intro/menu.h"
#include "game/intro/menupointer.h"
#include "tests/support/datafolder.h"
#include "tests/support/discfault.h"
#include "tests/support/playerinput.h"
#include "tests/support/testsupport.h"

namespace {

// One row of the key table: the highlight, latch and held keys before a single Menu_KeyNav call,
// then what it must return and leave behind. The latch is the key already acted on, so a row whose
// latch equals its held key stands for a key kept down since an earlier call.
struct NavCase {
    const char* name;
    int32_t highlighted, latch;
    std::vector<int32_t> held;
    int32_t result, highlightedAfter, latchAfter;
    bool adjust, frozen;
};

// The menu state, the latch and the key states are globals shared by the whole test program, so
// TearDown resets them after each row; a key left down would otherwise steer the next one.
class MenuKeyNavTable : public ::testing::TestWithParam<NavCase> {
protected:
    void TearDown() override
    {
        test::ReleaseKeys();
        MenuState = MenuStateRecord{};
        MenuKeyLatch = 0;
    }
};

TEST_P(MenuKeyNavTable, MovesChoosesAndActsOncePerPress)
{
    const NavCase& c = GetParam();
    MenuState = MenuStateRecord{};
    MenuState.highlighted = c.highlighted;
    // Starts above zero so that a restarted count can be told from an untouched one.
    MenuState.idleFrames = 200;
    MenuKeyLatch = c.latch;
    for (const int32_t k : c.held)
        KeyState[static_cast<size_t>(k)] = 255;
    // The argument is the last row, not the number of rows: up from 0 lands on 6 and down from 6
    // lands on 0. A result of -1 means no row was chosen.
    EXPECT_EQ(Menu_KeyNav(6), c.result);
    EXPECT_EQ(MenuState.highlighted, c.highlightedAfter);
    EXPECT_EQ(MenuKeyLatch, c.latchAfter);
    EXPECT_EQ(MenuState.adjust, c.adjust);
    EXPECT_EQ(MenuState.flicFrozen, c.frozen);
    // A key acted on is input: the idle count starts again.
    const bool acted = c.latch != c.latchAfter && c.latchAfter != KEY_SPACE && c.latchAfter != 0;
    // DownMoves takes the latch from 0 to KEY_DOWN, so the count must be 0. DownHeldActsOnce keeps
    // its latch, NoKeyClearsTheLatch drops to 0 and SpaceFreezesTheFlic latches the space bar, so
    // those three stay at 200.
    EXPECT_EQ(MenuState.idleFrames, acted ? 0 : 200);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyNavTable,
    ::testing::Values(NavCase{"DownMoves", 0, 0, {KEY_DOWN}, -1, 1, KEY_DOWN, false, false},
                      NavCase{"DownHeldActsOnce", 1, KEY_DOWN, {KEY_DOWN}, -1, 1, KEY_DOWN, false, false},
                      NavCase{"UpWrapsToTheLastRow", 0, 0, {KEY_UP}, -1, 6, KEY_UP, false, false},
                      NavCase{"DownWrapsToTheFirstRow", 6, 0, {KEY_DOWN}, -1, 0, KEY_DOWN, false, false},
                      NavCase{"EnterChooses", 3, 0, {KEY_RETURN}, 3, 3, KEY_RETURN, false, false},
                      NavCase{"RightIsAnAdjustChoice", 2, 0, {KEY_RIGHT}, 2, 2, KEY_RIGHT, true, false},
                      NavCase{"LeftLatchedChoosesNothing", 2, KEY_LEFT, {KEY_LEFT}, -1, 2, KEY_LEFT, false, false},
                      NavCase{"SpaceFreezesTheFlic", 2, 0, {KEY_SPACE}, -1, 2, KEY_SPACE, false, true},
                      NavCase{"HighlightOutOfRangeBecomesRowZero", 9, 0, {KEY_RETURN}, 0, 0, KEY_RETURN, false, false},
                      NavCase{"NoKeyClearsTheLatch", 4, KEY_UP, {}, -1, 4, 0, false, false},
                      NavCase{"EscapeHeldKeepsItsLatch", 4, KEY_ESC, {KEY_ESC}, -1, 4, KEY_ESC, false, false}),
    test::CaseName{});

// menu.cfg: one word, no line end; only "HUMAN" exactly means the human side, and a
// missing or empty file means it too.
struct SideFileCase {
    const char* name;
    const char* content;   // null: no file
    // As Game.Side holds it: 1 is human, 2 is alien.
    uint32_t side;
};

class MenuSideFile : public ::testing::TestWithParam<SideFileCase> {
protected:
    void SetUp() override
    {
        // Game is global and the tests overwrite its side and work path, so the whole record is
        // put back in TearDown.
        saved_ = Game;
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
        // Putting any file here creates the work folder, which Menu_SaveSide needs: a missing one
        // ends the program.
        folder_.Put("workarea/.keep", "");
    }
    void TearDown() override { Game = saved_; }
    test::DataFolder folder_;
    GameRecord saved_;
};

TEST_P(MenuSideFile, ReadsTheSide)
{
    const SideFileCase& c = GetParam();
    if (c.content)
        folder_.Put("workarea/menu.cfg", c.content);
    // Neither side's value, so a load that leaves the field alone fails the test.
    Game.Side = 99;
    Menu_LoadSide();
    EXPECT_EQ(Game.Side, c.side);
}

INSTANTIATE_TEST_SUITE_P(Contents, MenuSideFile,
                         ::testing::Values(SideFileCase{"Human", "HUMAN", 1}, SideFileCase{"Alien", "ALIEN", 2},
                                           SideFileCase{"LowerCaseMeansAlien", "human", 2},
                                           SideFileCase{"LineEndIgnored", "HUMAN\r\n", 1},
                                           SideFileCase{"AnyOtherWordMeansAlien", "HUMANS", 2},
                                           SideFileCase{"MissingMeansHuman", nullptr, 1},
                                           SideFileCase{"EmptyMeansHuman", "", 1}),
                         test::CaseName{});

// Runs once without a parameter, so GetParam must not be called here.
TEST_F(MenuSideFile, WritesTheSideAsOneWord)
{
    // The human pass saves over the file the alien pass left, so replacing an existing file is
    // covered too.
    for (const uint32_t side : {2u, 1u}) {
        Game.Side = side;
        Menu_SaveSide();
        const std::vector<uint8_t> bytes = folder_.Get("workarea/menu.cfg");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), side == 1 ? "HUMAN" : "ALIEN");
        Game.Side = 99;
        Menu_LoadSide();
        EXPECT_EQ(Game.Side, side);
    }
}

// A work folder the file cannot be made in is fatal, and says why.
TEST_F(MenuSideFile, AWorkFolderThatCannotBeWrittenIsFatal)
{
    folder_.Put("afile", "not a folder");
    for (const auto& [work, why] : {std::pair{"\\nosuchfolder", "No such file or directory"},
                                    std::pair{"\\afile", "the work folder is not a folder"}}) {
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "%s", work);
        // The exit happens in a child process, which lets the loop go on to the next path. The
        // message is matched as a pattern against the child's error output.
        EXPECT_EXIT(Menu_SaveSide(), ::testing::ExitedWithCode(1),
                    std::string("CANNOT OPEN THE MENU.CFG FILE FOR WRITING: ") + why)
            << work;
    }
}

// A write that fails on its way to the disc is fatal too, and leaves the old side whole.
TEST_F(MenuSideFile, AWriteThatFailsIsFatalAndKeepsTheOldSide)
{
    folder_.Put("workarea/menu.cfg", "ALIEN");
    Game.Side = 1;
    // A run with 0 fails nothing and returns the number of disc steps in a save, which bounds the
    // loop below.
    const int steps = discfault::Run(0, [] { Menu_SaveSide(); });
    // With no steps counted the loop would check nothing and still pass.
    ASSERT_GT(steps, 0) << "menu.cfg is written whole";
    for (const auto& [error, text] : {std::pair{ENOSPC, "the disc is full"},
                                      std::pair{EROFS, "the work folder cannot be written"}})
        for (int n = 1; n <= steps; ++n) {
            // The counting run left HUMAN in the file, and a child's writes stay on the disc, so
            // the old side is put back before each failure.
            folder_.Put("workarea/menu.cfg", "ALIEN");
            EXPECT_EXIT(discfault::Run(n, [] { Menu_SaveSide(); }, error), ::testing::ExitedWithCode(1),
                        std::string("CANNOT WRITE THE MENU.CFG FILE: ") + text)
                << n;
            const std::vector<uint8_t> bytes = folder_.Get("workarea/menu.cfg");
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ALIEN") << n;
        }
}

}  // namespace
