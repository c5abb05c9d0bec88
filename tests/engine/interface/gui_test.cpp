// Button groups: the frame scripts of each kind, ids, masks, search order, shortcuts,
// drags, menus and links, drawing, and the failure values.

#include <array>
#include <string>
#include <vector>

#include "tests/engine/interface/guitest.h"
#include "tests/support/testsupport.h"

namespace {

using guitest::GuiFixture;

// Shared set-up for the button tests. Each of the three sprites is a 10 × 10 box with its own
// value, so a pixel read back after drawing tells which sprite a button used.
class GroupTest : public GuiFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base version has to be called here,
        // before the sprites are loaded.
        GuiFixture::SetUp();
        normal_ = LoadBox("NORMAL", 10, 10, 0x1111);
        selected_ = LoadBox("SELECT", 10, 10, 0x2222);
        hover_ = LoadBox("HOVER", 10, 10, 0x3333);
    }
    // A group of the kind with three 10 × 10 buttons at x = 0, 20, 40.
    int32_t Row(int32_t kind)
    {
        const int32_t key = GUI_CreateGroup(kind);
        EXPECT_NE(key, kGuiNone);
        for (int32_t i = 0; i < 3; ++i) {
            // In a new group ids count up from 0, so the index i can serve as the button id in the
            // calls below.
            EXPECT_EQ(GUI_AddButton(key, i * 20, 0, normal_), i);
            GUI_SetButtonSelectedSprite(key, i, selected_);
            GUI_SetButtonHoverSprite(key, i, hover_);
        }
        // Without this GUI_CheckGroup would answer -1 at every point, since a group that is not
        // enabled takes no hits.
        GUI_EnableGroup(key);
        return key;
    }
    static std::array<int32_t, 3> Downs(int32_t key)
    {
        return {GUI_ButtonDown(key, 0), GUI_ButtonDown(key, 1), GUI_ButtonDown(key, 2)};
    }

    int32_t normal_ = -1, selected_ = -1, hover_ = -1;
};

// ---- one frame script per kind

struct Frame {
    // One call of GUI_CheckGroup: the pointer position and whether its button is held, then the
    // expected answer and the down state of buttons 0, 1 and 2 after the call.
    int32_t x, y, down;
    int32_t result;
    std::array<int32_t, 3> downs;
};
struct ScriptCase {
    std::string name;
    int32_t kind;
    std::vector<Frame> frames;
};

class GroupScript : public GroupTest, public ::testing::WithParamInterface<ScriptCase> {};

// All frames of a case run on one group, so each expectation depends on the frames before it. In
// the toggle case, frame 0 puts button 1 down, frames 1 and 2 hold it without a further flip,
// frame 3 releases the pointer, and only the new press in frame 4 brings the button up again.
TEST_P(GroupScript, EachFrameAnswersAndSetsTheDownStates)
{
    const ScriptCase& c = GetParam();
    const int32_t key = Row(c.kind);
    for (size_t i = 0; i < c.frames.size(); ++i) {
        const Frame& f = c.frames[i];
        EXPECT_EQ(GUI_CheckGroup(key, f.x, f.y, f.down), f.result) << "frame " << i;
        EXPECT_EQ(Downs(key), f.downs) << "frame " << i;
    }
}

// Button 0 spans x 0..9, button 1 x 20..29, button 2 x 40..49, all y 0..9.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GroupScript,
    ::testing::Values(
        ScriptCase{"MomentaryIsDownOnlyWhileHeld",
                   GUI_MOMENTARY,
                   {{25, 5, 1, 1, {0, 1, 0}}, {25, 5, 1, 1, {0, 1, 0}}, {26, 6, 1, 1, {0, 1, 0}},
                    {25, 5, 0, -1, {0, 0, 0}}, {100, 5, 1, -1, {0, 0, 0}}}},
        ScriptCase{"MomentarySlidingOntoAnotherButtonMovesTheHit",
                   GUI_MOMENTARY,
                   {{5, 5, 1, 0, {1, 0, 0}}, {45, 5, 1, 2, {0, 0, 1}}, {15, 5, 1, -1, {0, 0, 0}}}},
        ScriptCase{"ToggleFlipsOncePerPress",
                   GUI_TOGGLE,
                   {{25, 5, 1, 1, {0, 1, 0}}, {25, 5, 1, 1, {0, 1, 0}}, {25, 5, 1, 1, {0, 1, 0}},
                    {25, 5, 0, -1, {0, 1, 0}}, {25, 5, 1, 1, {0, 0, 0}}, {25, 5, 0, -1, {0, 0, 0}},
                    {5, 5, 1, 0, {1, 0, 0}}, {5, 5, 0, -1, {1, 0, 0}}, {45, 5, 1, 2, {1, 0, 1}}}},
        ScriptCase{"RadioKeepsOneDownAfterRelease",
                   GUI_RADIO,
                   {{5, 5, 1, 0, {1, 0, 0}}, {5, 5, 0, -1, {1, 0, 0}}, {45, 5, 1, 2, {0, 0, 1}},
                    {45, 5, 0, -1, {0, 0, 1}}, {100, 5, 1, -1, {0, 0, 1}}, {100, 5, 0, -1, {0, 0, 1}}}},
        ScriptCase{"MenuChangesOnlyWhilePressed",
                   GUI_MENU,
                   {{25, 5, 1, 1, {0, 1, 0}}, {25, 5, 0, -1, {0, 1, 0}}, {45, 5, 0, -1, {0, 1, 0}},
                    {45, 5, 1, 2, {0, 0, 1}}, {100, 5, 1, -1, {0, 0, 0}}}}),
    test::CaseName());

// ---- ids, keys and failure values

TEST_F(GroupTest, IdsFillTheFirstGapAndStayAscendingRoundTheRing)
{
    const int32_t key = GUI_CreateGroup(GUI_MOMENTARY);
    EXPECT_EQ(key, 0);   // the first key is a real key: failures answer kGuiNone
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(GUI_AddButton(key, i * 20, 0, normal_), i);
    // Leaves ids 0 and 2, so the next add must take 1 and not 3. Deleting 0 afterwards repeats
    // this at the start of the ring, and once 0, 1 and 2 are all in use the next add gets 3.
    GUI_DeleteButton(key, 1);
    EXPECT_EQ(GUI_ButtonCount(key), 2);
    EXPECT_EQ(GUI_AddButton(key, 20, 0, normal_), 1);
    GUI_DeleteButton(key, 0);
    EXPECT_EQ(GUI_AddButton(key, 0, 0, normal_), 0);
    EXPECT_EQ(GUI_AddButton(key, 60, 0, normal_), 3);
    EXPECT_EQ(GUI_ButtonCount(key), 4);

    // The ring holds 0, 1, 2, 3 in order from the first button.
    const ButtonGroup& g = GuiState.groups[static_cast<size_t>(GUI_GroupIndex(key))];
    GuiButton b;
    ASSERT_TRUE(GUI_GetButton(key, 0, b));
    // Button 0 was added after 1 and 2 this time, yet it must lead the ring: order follows the id,
    // not the time of adding.
    EXPECT_EQ(g.firstButton, b.self);
    for (int32_t id = 0; id < 4; ++id) {
        ASSERT_TRUE(GUI_GetButton(key, id, b));
        GuiButton next;
        // The modulo wraps id 3 to 0, so the loop also checks that the last button's next is the
        // first and the first button's previous is the last. The links hold self values, not ids.
        ASSERT_TRUE(GUI_GetButton(key, (id + 1) % 4, next));
        EXPECT_EQ(b.next, next.self) << id;
        EXPECT_EQ(next.previous, b.self) << id;
    }

    // Deleting the only button empties the group.
    const int32_t solo = GUI_CreateGroup(GUI_MOMENTARY);
    EXPECT_EQ(GUI_AddButton(solo, 0, 0, normal_), 0);
    GUI_DeleteButton(solo, 0);
    EXPECT_EQ(GUI_ButtonCount(solo), 0);
    // An empty group has -1 as its first button, and the add that follows must start the ring
    // again with id 0.
    EXPECT_EQ(GuiState.groups[static_cast<size_t>(GUI_GroupIndex(solo))].firstButton, -1);
    EXPECT_EQ(GUI_AddButton(solo, 0, 0, normal_), 0);
}

TEST_F(GroupTest, FailuresAnswerAValueThatIsNeverAKeyOrAnId)
{
    test::ErrorCapture errors;
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < kGuiGroups; ++i)
        keys.push_back(GUI_CreateGroup(GUI_MOMENTARY));
    for (int32_t i = 0; i < kGuiGroups; ++i)
        EXPECT_EQ(keys[static_cast<size_t>(i)], i);
    EXPECT_EQ(GUI_CreateGroup(GUI_MOMENTARY), kGuiNone);   // the 33rd
    EXPECT_EQ(GUI_CreateGroup(7), kGuiNone);               // no such kind
    EXPECT_EQ(GUI_AddButton(99, 0, 0, normal_), kGuiNone);   // key not mapped
    // An unmapped key gets the same answers as a group in which nothing is hit and nothing is
    // down.
    EXPECT_EQ(GUI_CheckGroup(99, 0, 0, 1), -1);
    EXPECT_EQ(GUI_ButtonDown(99, 0), 0);

    // Deleting the last made group frees the high-water slot again.
    GUI_DeleteGroup(keys.back());
    EXPECT_EQ(GUI_CreateGroup(GUI_RADIO), kGuiGroups - 1);
}

TEST_F(GroupTest, KeysStayUniqueWhenGroupsGoOutOfOrder)
{
    const int32_t a = GUI_CreateGroup(GUI_MOMENTARY);
    const int32_t b = GUI_CreateGroup(GUI_MOMENTARY);
    const int32_t c = GUI_CreateGroup(GUI_MOMENTARY);
    GUI_AddButton(c, 0, 0, normal_);
    // Two groups remain, with c still holding the highest key. A new key taken from the number of
    // live groups would be 2, which is the key of c.
    GUI_DeleteGroup(b);
    const int32_t d = GUI_CreateGroup(GUI_TOGGLE);
    EXPECT_NE(d, c);
    EXPECT_NE(d, a);
    EXPECT_EQ(GUI_ButtonCount(c), 1);   // c is still reachable by its key
    EXPECT_EQ(GUI_ButtonCount(d), 0);
    // A key and an index are separate numbers; turning the key into its index and back must give
    // the same key.
    EXPECT_EQ(GUI_GroupKey(GUI_GroupIndex(d)), d);
    EXPECT_EQ(GuiState.interfaces[0].count, 3);
}

TEST_F(GroupTest, DeletingGroupsGivesBackEveryBlock)
{
    // Taken after SetUp, so the blocks held by the three loaded sprites are in both counts and
    // cancel out.
    const int32_t before = test::UsedBlocks();
    const int32_t key = Row(GUI_TOGGLE);
    for (int32_t i = 0; i < 3; ++i)
        GUI_BuildHitMasks(key, i);
    // With three buttons at 4 blocks each and the key node, the total is 13 above the start.
    EXPECT_EQ(test::UsedBlocks(), before + 1 + 3 * 4);   // key node; per button its record and 3 masks
    GUI_DeleteGroup(key);
    EXPECT_EQ(test::UsedBlocks(), before);
    EXPECT_EQ(GUI_CheckGroup(key, 5, 5, 1), -1);
    EXPECT_EQ(GuiState.highWater, 0);
}

TEST_F(GroupTest, DisabledOrEmptyGroupsAnswerNothing)
{
    const int32_t key = Row(GUI_MOMENTARY);
    GUI_DisableGroup(key);
    EXPECT_EQ(GUI_CheckGroup(key, 5, 5, 1), -1);
    GUI_EnableGroup(key);
    EXPECT_EQ(GUI_CheckGroup(key, 5, 5, 1), 0);
    // Disabling releases every button.
    GUI_DisableGroup(key);
    // The check just before left button 0 down, so this shows that disabling clears it.
    EXPECT_EQ(Downs(key), (std::array<int32_t, 3>{0, 0, 0}));
    const int32_t empty = GUI_CreateGroup(GUI_MOMENTARY);
    GUI_EnableGroup(empty);
    EXPECT_EQ(GUI_CheckGroup(empty, 5, 5, 1), -1);
    // Hidden while the group is disabled; enabling the group must not make the button visible
    // again.
    GUI_HideButton(key, 0);
    GUI_EnableGroup(key);
    EXPECT_EQ(GUI_CheckGroup(key, 5, 5, 1), -1);   // hidden buttons are never hit
    GUI_ShowButton(key, 0);
    EXPECT_EQ(GUI_CheckGroup(key, 5, 5, 1), 0);
}

// ---- hit testing

TEST_F(GroupTest, MaskHolesAndOriginsDecideTheHit)
{
    // A 4 × 4 button whose top-left pixel is a hole, drawn 2 pixels up-left of its position.
    datawriters::SpriteFrame f;
    f.width = 4;
    f.height = 4;
    f.pixels.assign(16, 0x7777);
    // A pixel of value 0 becomes a hole once the hit masks are built.
    f.pixels[0] = 0;
    // The origin is added to the button position: 10 - 2 = 8, so the 4 pixels run from 8 to 11 on
    // both axes.
    f.points = {{"ORGN", -2, -2}};
    Put("HOLE.SPR", datawriters::SpriteFile({f}));
    const int32_t sprite = Sprite_Load("HOLE.SPR");
    const int32_t key = GUI_CreateGroup(GUI_MOMENTARY);
    GUI_AddButton(key, 10, 10, sprite);
    GUI_EnableGroup(key);
    // The image covers 8..11 × 8..11.
    EXPECT_EQ(GUI_ButtonAt(key, 8, 8), 0);   // no masks yet: the rectangle counts
    EXPECT_EQ(GUI_ButtonAt(key, 12, 9), -1);
    EXPECT_EQ(GUI_ButtonAt(key, 7, 9), -1);
    const int32_t portal = CurrentPortal;
    GUI_BuildHitMasks(key, 0);
    // Building the masks must leave the caller's current portal selected.
    EXPECT_EQ(CurrentPortal, portal);
    EXPECT_EQ(GUI_ButtonAt(key, 8, 8), -1);   // the hole
    // Pixel (1, 0) of the image, right beside the hole, so a mask shifted by one pixel would fail
    // here or on the line above.
    EXPECT_EQ(GUI_ButtonAt(key, 9, 8), 0);
    EXPECT_EQ(GUI_ButtonAt(key, 11, 11), 0);
    EXPECT_EQ(GUI_CheckGroup(key, 8, 8, 1), -1);
    EXPECT_EQ(GUI_CheckGroup(key, 11, 11, 1), 0);
}

TEST_F(GroupTest, TheCurrentButtonOfOverlappingOnesIsHitFirst)
{
    const int32_t key = GUI_CreateGroup(GUI_RADIO);
    GUI_AddButton(key, 0, 0, normal_);
    GUI_AddButton(key, 5, 0, normal_);   // overlaps x 5..9; current as the last added
    GUI_EnableGroup(key);
    EXPECT_EQ(GUI_CheckGroup(key, 7, 5, 1), 1);
    EXPECT_EQ(GUI_CheckGroup(key, 2, 5, 1), 0);   // button 0 hit: now current
    // The same point answered 1 two calls earlier. Both buttons cover it, and the hit at x = 2 has
    // since made button 0 the current one.
    EXPECT_EQ(GUI_CheckGroup(key, 7, 5, 1), 0);
    // Pressing from code makes button 1 current as well. The check that follows has the pointer up
    // and answers -1, so GUI_ButtonAt is used to see which button is found first.
    GUI_PressButton(key, 1);
    EXPECT_EQ(GUI_CheckGroup(key, 7, 5, 0), -1);
    EXPECT_EQ(GUI_ButtonAt(key, 7, 5), 1);
}

// ---- shortcuts, drags, results, menus and links

TEST_F(GroupTest, ShortcutsFireOncePerPressOfBothKeys)
{
    const int32_t key = Row(GUI_TOGGLE);
    // The pointer stays at (100, 100) with its button up, off every button, so any hit below comes
    // from the keys. A toggle group shows each firing as a flip of the down state.
    GUI_SetButtonKeys(key, 2, KEY_LSHIFT, 0x1E);
    KeyState[KEY_LSHIFT].store(255);
    EXPECT_EQ(GUI_CheckGroup(key, 100, 100, 0), -1);   // one key of two
    KeyState[0x1E].store(255);
    EXPECT_EQ(GUI_CheckGroup(key, 100, 100, 0), 2);
    EXPECT_EQ(GUI_ButtonDown(key, 2), 1);
    EXPECT_EQ(GUI_CheckGroup(key, 100, 100, 0), -1);   // still held: latched
    EXPECT_EQ(GUI_ButtonDown(key, 2), 1);
    // Letting go of one key is enough to arm the shortcut again; the shift key stays held
    // throughout.
    KeyState[0x1E].store(0);
    EXPECT_EQ(GUI_CheckGroup(key, 100, 100, 0), -1);
    KeyState[0x1E].store(255);
    EXPECT_EQ(GUI_CheckGroup(key, 100, 100, 0), 2);
    // The second firing flips the toggle back from 1 to 0.
    EXPECT_EQ(GUI_ButtonDown(key, 2), 0);
}

TEST_F(GroupTest, HoldingAButtonStartsADragThatFollowsThePointer)
{
    const int32_t key = Row(GUI_MOMENTARY);
    int32_t dx = 0, dy = 0;
    GUI_CheckGroup(key, 22, 2, 1);
    // The first pressed frame only records the hit; a button argument of -1 asks about a drag on
    // any button.
    EXPECT_EQ(GUI_GetDrag(key, -1, &dx, &dy), 0);
    GUI_CheckGroup(key, 25, 4, 1);   // same button again: the drag starts
    EXPECT_EQ(GUI_GetDrag(key, 1, &dx, &dy), 1);
    // From (22, 2) to (25, 4) is 3 across and 2 down.
    EXPECT_EQ(dx, 3);
    EXPECT_EQ(dy, 2);
    // The drag belongs to button 1, so asking about button 0 answers 0.
    EXPECT_EQ(GUI_GetDrag(key, 0, &dx, &dy), 0);
    GUI_CheckGroup(key, 26, 8, 1);
    EXPECT_EQ(GUI_GetDrag(key, -1, &dx, &dy), 1);
    // Measured from the previous point (25, 4), not from the start of the drag, which would give 4
    // and 6.
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 4);
    GUI_StopDrag(key);
    EXPECT_EQ(GUI_GetDrag(key, -1, &dx, &dy), 0);
    GUI_CheckGroup(key, 26, 8, 0);
    EXPECT_EQ(GUI_GetDrag(key, -1, &dx, &dy), 0);
}

TEST_F(GroupTest, ResultValuesStandInForIds)
{
    const int32_t key = Row(GUI_MOMENTARY);
    GUI_SetButtonResult(key, 1, 77);
    EXPECT_EQ(GUI_CheckGroup(key, 25, 5, 1), 77);
    // Button 0 has no result value of its own, so it still answers its id.
    EXPECT_EQ(GUI_CheckGroup(key, 5, 5, 1), 0);
}

TEST_F(GroupTest, AMenuButtonOpensItsLinkedGroupAndAChoiceOrASiblingClosesIt)
{
    const int32_t bar = Row(GUI_MENU);
    const int32_t sub = GUI_CreateGroup(GUI_MOMENTARY);
    // It covers y 20..29 while the bar covers 0..9, so the point (5, 25) can only belong to the
    // linked group. The group is not enabled here; opening it through the menu does that.
    GUI_AddButton(sub, 0, 20, normal_);   // under menu button 0
    GUI_SetButtonResult(sub, 0, 500);
    const int32_t subIndex = GUI_GroupIndex(sub);
    // The link takes a group index, not a key.
    GUI_SetButtonLink(bar, 0, subIndex);
    GuiButton opener;
    ASSERT_TRUE(GUI_GetButton(bar, 0, opener));
    auto open = [&] { return GuiState.groups[static_cast<size_t>(subIndex)].enabled; };

    EXPECT_EQ(GUI_HitLinked(opener.self, 5, 25), -1);   // closed
    EXPECT_EQ(GUI_CheckGroup(bar, 5, 5, 1), -1);          // a linking button answers -1
    EXPECT_EQ(GUI_ButtonDown(bar, 0), 1);
    EXPECT_EQ(open(), 1);
    // The answer is the self value of the opening button, not the id of the button hit in the
    // linked group.
    EXPECT_EQ(GUI_HitLinked(opener.self, 5, 25), opener.self);
    EXPECT_EQ(GUI_HitLinked(opener.self, 25, 5), -1);

    // The open group is searched through the menu; choosing in it closes it.
    EXPECT_EQ(GUI_CheckGroup(bar, 5, 25, 1), 500);
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(GUI_ButtonDown(sub, 0), 0);

    // Open again, then a sibling closes it.
    EXPECT_EQ(GUI_CheckGroup(bar, 5, 5, 1), -1);
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(GUI_CheckGroup(bar, 25, 5, 1), 1);
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(GUI_ButtonDown(bar, 0), 0);
    EXPECT_EQ(GUI_ButtonDown(bar, 1), 1);
    // Nothing hit while pressed releases the whole menu.
    EXPECT_EQ(GUI_CheckGroup(bar, 100, 5, 1), -1);
    EXPECT_EQ(GUI_ButtonDown(bar, 1), 0);
}

TEST_F(GroupTest, LinksThatLoopEndTheSearch)
{
    const int32_t a = Row(GUI_MOMENTARY);
    const int32_t b = Row(GUI_MOMENTARY);
    GUI_MoveButton(b, 0, 0, 50);
    // Button 2 of each group links to the other group, so a search or a draw that followed links
    // without a stop would never return. Reaching the end of the test is part of what is checked.
    GUI_SetButtonLink(a, 2, GUI_GroupIndex(b));
    GUI_SetButtonLink(b, 2, GUI_GroupIndex(a));
    int32_t x = 0, y = 0;
    EXPECT_EQ(GUI_GetButtonPos(b, 0, &x, &y), 0);
    EXPECT_EQ(y, 50);
    Canvas(64, 64);
    GUI_ShowGroup(a);
    EXPECT_EQ(GUI_CheckGroup(a, 100, 100, 1), -1);
    EXPECT_EQ(GUI_CheckGroup(a, 5, 55, 1), -1);   // b's button 0, found through the link
    GUI_DisableGroup(a);
}

// ---- drawing

TEST_F(GroupTest, ShowDrawsSelectedWhileDownAndHoverUnderAnIdlePointer)
{
    const int32_t key = Row(GUI_MOMENTARY);
    Canvas(64, 16, 0);
    GUI_ShowGroup(key);
    EXPECT_EQ(At(25, 5), 0x1111);
    // Wipes the earlier drawing, so the pixels read next can come only from the following
    // GUI_ShowGroup.
    Portal_Clear(0);
    GUI_CheckGroup(key, 25, 5, 1);
    GUI_ShowGroup(key);
    EXPECT_EQ(At(5, 5), 0x1111);
    EXPECT_EQ(At(25, 5), 0x2222);
    EXPECT_EQ(At(45, 5), 0x1111);
    // With the pointer up over button 2, button 1 is released and goes back to its normal sprite
    // while button 2 shows its hover sprite.
    GUI_CheckGroup(key, 45, 5, 0);
    Portal_Clear(0);
    GUI_ShowGroup(key);
    EXPECT_EQ(At(25, 5), 0x1111);
    EXPECT_EQ(At(45, 5), 0x3333);
    GUI_DisableGroup(key);
    Portal_Clear(0);
    GUI_ShowGroup(key);
    // A disabled group draws nothing, so the cleared value 0 is still there.
    EXPECT_EQ(At(45, 5), 0);
}

}  // namespace
