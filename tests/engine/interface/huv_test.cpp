// Interface files: loading groups and their sprites, the ".TCS" fallback, freeing, and
// malformed files that must fail cleanly and take nothing.

#include <string>
#include <vector>

#include "engine/interface/gui.h"
#include "engine/yrl/yrl.h"
#include "tests/engine/interface/guitest.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/huv_writer.h"
#include "tools/datawriters/wad_writer.h"

namespace {

using datawriters::HuvButtonSpec;
using datawriters::HuvFile;
using datawriters::HuvSpec;
using guitest::GuiFixture;

// Base for the interface-file tests. SetUp writes four small sprites, TwoGroups describes a file
// that uses them, and Load stores a file's bytes and loads it in one step. The two counters read
// GuiState directly, so a test can show what a failed load or a free left behind.
class HuvTest : public GuiFixture {
protected:
    void SetUp() override
    {
        // The base runs first because it creates the data folder that Put writes to.
        GuiFixture::SetUp();
        // Each sprite is one flat colour, so a single pixel tells which image was drawn. OKHOV
        // also differs in size, so its 12 by 6 can be told from OK's 10 by 10.
        Put("gfx/OK.RAW", BoxSprite(10, 10, 0x1111));
        Put("gfx/OKSEL.RAW", BoxSprite(10, 10, 0x2222));
        Put("gfx/OKHOV.RAW", BoxSprite(12, 6, 0x3333));
        // CANCEL exists with this extension alone, so a button naming it loads only through the
        // fallback.
        Put("gfx/CANCEL.TCS", BoxSprite(8, 8, 0x4444));
    }
    // Three buttons naming four different sprites. OK and OKHOV come up twice, which lets a test
    // see that a repeated name shares one sprite.
    static HuvSpec TwoGroups()
    {
        HuvSpec spec;
        // The backslash form with a leading dot has to lead to the same folder as the "gfx/" given
        // to Put.
        spec.directory = ".\\gfx";
        spec.groups = {{{10, 20, "OK", "OKSEL", "OKHOV"}, {40, 20, "CANCEL", "", ""}},
                       {{0, 100, "OK", "", "OKHOV"}}};
        return spec;
    }
    int32_t Load(const std::vector<uint8_t>& bytes, const std::string& name = "menu.huv")
    {
        Put(name, bytes);
        return GUI_LoadInterface(name.c_str(), nullptr);
    }
    static int32_t InterfacesInUse()
    {
        int32_t n = 0;
        for (const auto& e : GuiState.interfaces)
            n += e.inUse;
        return n;
    }
    static int32_t GroupsInUse()
    {
        int32_t n = 0;
        for (int32_t g : GuiState.groupInUse)
            n += g;
        return n;
    }
};

TEST_F(HuvTest, AFileBuildsEnabledGroupsOfButtonsWithTheirSprites)
{
    const int32_t index = Load(HuvFile(TwoGroups()));
    ASSERT_EQ(index, 0);
    EXPECT_EQ(GuiState.current, 0);
    EXPECT_EQ(GuiState.interfaces[0].count, 2);
    EXPECT_EQ(GUI_ButtonCount(0), 2);
    EXPECT_EQ(GUI_ButtonCount(1), 1);
    EXPECT_EQ(GuiState.groups[static_cast<size_t>(GUI_GroupIndex(0))].enabled, 1);
    EXPECT_EQ(GuiState.groups[static_cast<size_t>(GUI_GroupIndex(0))].kind, GUI_MOMENTARY);

    GuiButton ok, cancel, lower;
    ASSERT_TRUE(GUI_GetButton(0, 0, ok));
    ASSERT_TRUE(GUI_GetButton(0, 1, cancel));
    ASSERT_TRUE(GUI_GetButton(1, 0, lower));
    EXPECT_EQ(ok.x, 10);
    EXPECT_EQ(ok.y, 20);
    EXPECT_NE(ok.selectedImage, ok.normalImage);
    EXPECT_EQ(ok.hoverWidth, 12);
    EXPECT_EQ(ok.hoverHeight, 6);
    EXPECT_EQ(cancel.selectedImage, cancel.normalImage);   // none given
    EXPECT_EQ(cancel.hoverImage, cancel.normalImage);
    EXPECT_EQ(Sprite_GetWidth(cancel.normalImage), 8);    // found as CANCEL.TCS
    EXPECT_EQ(lower.normalImage, ok.normalImage);          // the same sprite, loaded once
    EXPECT_EQ(lower.selectedImage, lower.normalImage);
    EXPECT_EQ(lower.hoverImage, ok.hoverImage);

    Canvas(64, 120);
    // CANCEL covers x 40 to 47 and y 20 to 27, so (45, 25) is over it and the check returns its
    // id, 1.
    EXPECT_EQ(GUI_CheckGroup(0, 45, 25, 1), 1);
    GUI_ShowGroup(0);
    EXPECT_EQ(At(15, 25), 0x1111);
    // CANCEL's normal image also serves as its selected and hover image, so the colour is the same
    // whatever state the check above left it in.
    EXPECT_EQ(At(45, 25), 0x4444);
}

TEST_F(HuvTest, InterfacesAreTakenInTurnSelectedAndFreedWhole)
{
    const int32_t used = test::UsedBlocks();
    // Groups made by code live in interface 0 before any file is loaded.
    const int32_t own = GUI_CreateGroup(GUI_RADIO);
    EXPECT_EQ(own, 0);
    const int32_t first = Load(HuvFile(TwoGroups()));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(GUI_GroupIndex(0), 1);   // the file's first group, as the current interface names it
    const int32_t second = Load(HuvFile(TwoGroups()), "other.huv");
    EXPECT_EQ(second, 2);
    // The second file's groups take slots 3 and 4, after the code-made group at 0 and the first
    // file's at 1 and 2, so key 1 resolves to 4 here.
    EXPECT_EQ(GUI_GroupIndex(1), 4);
    GUI_SelectInterface(first);
    // The same key now gives 2, because keys are looked up in the current interface.
    EXPECT_EQ(GUI_GroupIndex(1), 2);
    GUI_SelectInterface(9);   // never taken: stays
    EXPECT_EQ(GuiState.current, first);
    GUI_FreeInterface(first);
    GUI_FreeInterface(second);
    // The code-made group outlives both frees: freeing an interface gives back the groups of its
    // own file.
    EXPECT_EQ(GroupsInUse(), 1);
    EXPECT_EQ(InterfacesInUse(), 0);
    GuiState.current = 0;
    GUI_DeleteGroup(own);
    EXPECT_EQ(test::UsedBlocks(), used + 4);   // the four sprites stay with the sprite list
    // With its code-made group deleted, interface 0 can be taken by a file again.
    EXPECT_EQ(Load(HuvFile(TwoGroups())), 0);
}

TEST_F(HuvTest, AllSixteenInterfacesTakenRefusesTheNext)
{
    // A file without groups uses no group slots, so the loop fills the interface table alone and
    // the last refusal can't come from a lack of groups.
    HuvSpec empty;
    empty.directory = "gfx";
    const std::vector<uint8_t> bytes = HuvFile(empty);
    for (int32_t i = 0; i < kGuiInterfaces; ++i)
        EXPECT_EQ(Load(bytes), i);
    EXPECT_EQ(Load(bytes), -1);
}

TEST_F(HuvTest, NothingLoadsBeforeTheToolkitIsReadyOrFromAMissingFile)
{
    EXPECT_EQ(GUI_LoadInterface("absent.huv", nullptr), -1);
    EXPECT_EQ(GUI_LoadInterface(nullptr, nullptr), -1);
    // The bytes below load well in other tests, so the cleared flag is what causes the refusal.
    GuiState.ready = 0;
    EXPECT_EQ(Load(HuvFile(TwoGroups())), -1);
    EXPECT_EQ(InterfacesInUse(), 0);
}

TEST_F(HuvTest, TooManyGroupsFailsAndGivesBackWhatItMade)
{
    for (int32_t i = 0; i < kGuiGroups - 1; ++i)
        GUI_CreateGroup(GUI_MOMENTARY);
    // Noted after the loop, so that the groups made there belong to the baseline.
    const int32_t used = test::UsedBlocks();
    const int32_t sprites = SpritesLoaded;
    EXPECT_EQ(Load(HuvFile(TwoGroups())), -1);   // room for one group of two
    EXPECT_EQ(test::UsedBlocks(), used);
    EXPECT_EQ(SpritesLoaded, sprites);
    EXPECT_EQ(InterfacesInUse(), 0);
    EXPECT_EQ(GroupsInUse(), kGuiGroups - 1);
    EXPECT_EQ(GuiState.current, 0);
}

// ---- malformed files

struct BadCase {
    std::string name;
    std::vector<uint8_t> bytes;
    bool wellFormed = false;   // a whole file whose names the loader refuses
};
// GoogleTest finds this by the argument's type and prints the short name in place of a dump of the
// bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// A valid file of one group and one button, for the helpers below to damage in one place each. The
// header takes 20 bytes, the directory field bytes 20 to 23, and the button count starts at 24.
std::vector<uint8_t> Good()
{
    HuvSpec spec;
    spec.directory = "gfx";
    spec.groups = {{{1, 2, "OK", "OKSEL", ""}}};
    return HuvFile(spec);
}
// keep must not exceed the file's length, since resize would then add zeros instead of cutting.
std::vector<uint8_t> Cut(size_t keep)
{
    std::vector<uint8_t> b = Good();
    b.resize(keep);
    return b;
}
std::vector<uint8_t> WithGroupCount(uint32_t n)
{
    std::vector<uint8_t> b = Good();
    datawriters::SetU32(b, 16, n);
    return b;
}
std::vector<uint8_t> WithButtonCount(uint32_t n)
{
    std::vector<uint8_t> b = Good();
    datawriters::SetU32(b, 24, n);   // after the header and the 4-byte field of "gfx"
    return b;
}
std::vector<uint8_t> Named(const std::string& directory, const std::string& sprite)
{
    HuvSpec spec;
    spec.directory = directory;
    spec.groups = {{{0, 0, sprite, "", ""}}};
    return HuvFile(spec);
}
std::vector<uint8_t> Unterminated()
{
    // Header with no groups, then a directory that runs off the end.
    std::vector<uint8_t> b(24, 0);
    const std::string text = "HUV ";
    const std::string directory = "gfxx";
    // The four letters fill bytes 20 to 23, the last of the file, which leaves no place for a
    // terminating zero. The group count stays 0, so the directory is the only thing wrong.
    for (size_t i = 0; i < 4; ++i) {
        b[i] = static_cast<uint8_t>(text[i]);
        b[20 + i] = static_cast<uint8_t>(directory[i]);
    }
    return b;
}

class HuvBad : public HuvTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(HuvBad, FailsAndTakesNothing)
{
    test::ErrorCapture errors;
    const int32_t used = test::UsedBlocks();
    const int32_t sprites = SpritesLoaded;
    EXPECT_EQ(Load(GetParam().bytes), -1);
    EXPECT_TRUE(errors.Contains("Not an interface file: menu.huv"));
    EXPECT_EQ(InterfacesInUse(), 0);
    EXPECT_EQ(GroupsInUse(), 0);
    EXPECT_EQ(SpritesLoaded, sprites);
    EXPECT_EQ(test::UsedBlocks(), used);
    // Asking the parser alone tells damaged bytes, which it rejects too, from a whole file that
    // only the loader refuses.
    HuvLayout layout;
    EXPECT_EQ(GUI_ParseInterface(GetParam().bytes, layout), GetParam().wellFormed);
}

// The cuts are offsets into Good's file: 19 is one byte short of the header, 22 ends within the
// directory field, and 25 leaves one byte of the button count. A group count of 2 promises a
// second group that isn't there. The four cases marked true parse well and are refused for their
// names.
INSTANTIATE_TEST_SUITE_P(
    Files, HuvBad,
    ::testing::Values(BadCase{"NoMagic", [] {
                                  auto b = Good();
                                  b[3] = 'X';
                                  return b;
                              }()},
                      BadCase{"ShorterThanTheHeader", Cut(19)},
                      BadCase{"DirectoryWithoutItsTerminator", Unterminated()},
                      BadCase{"CutInTheDirectoryPadding", Cut(22)},
                      BadCase{"CutBeforeTheButtonCount", Cut(25)},
                      BadCase{"CutInTheButtonHead", Cut(40)},
                      BadCase{"CutInTheNormalName", Cut(54)},
                      BadCase{"CutInTheSelectedName", Cut(60)},
                      BadCase{"CutBeforeTheHoverWord", Cut(Good().size() - 4)},
                      BadCase{"GroupCountBeyondTheFile", WithGroupCount(2)},
                      BadCase{"GroupCountHuge", WithGroupCount(0xFFFFFFFFu)},
                      BadCase{"ButtonCountHuge", WithButtonCount(0x7FFFFFFFu)},
                      BadCase{"ButtonWithoutANormalSprite", Named("gfx", ""), true},
                      BadCase{"DirectoryClimbsOut", Named("..\\..", "OK"), true},
                      BadCase{"SpriteClimbsOut", Named("gfx", "..\\..\\etc\\OK"), true},
                      BadCase{"PathTooLong", Named(std::string(300, 'd'), "OK"), true}),
    test::CaseName());

TEST_F(HuvTest, ParsingReadsTheLayoutField)
{
    HuvLayout layout;
    HuvSpec spec = TwoGroups();
    spec.directory = "abc";   // 3 characters: a 4-byte field
    ASSERT_TRUE(GUI_ParseInterface(HuvFile(spec), layout));
    EXPECT_EQ(layout.directory, "abc");
    ASSERT_EQ(layout.groups.size(), 2u);
    EXPECT_EQ(layout.groups[0][1].normal, "CANCEL");
    EXPECT_EQ(layout.groups[0][0].hover, "OKHOV");
    EXPECT_EQ(layout.groups[1][0].selected, "");
    spec.directory = "abcd";   // 4 characters: an 8-byte field
    ASSERT_TRUE(GUI_ParseInterface(HuvFile(spec), layout));
    // This reads right only if the parser skipped the whole field, 5 bytes used and 3 of padding;
    // otherwise all that follows would be read from the wrong place.
    EXPECT_EQ(layout.groups[1][0].y, 100);
    // Negative positions survive the trip.
    spec.groups[0][0].x = -5;
    ASSERT_TRUE(GUI_ParseInterface(HuvFile(spec), layout));
    // The same layout is filled three times, so this also shows that old groups are replaced: had
    // the new ones been appended, the first would still hold 10.
    EXPECT_EQ(layout.groups[0][0].x, -5);
}

TEST_F(HuvTest, ASpriteNamedButMissingIsFatal)
{
    // Runs in a child process, since the loader ends the program here instead of returning -1 as
    // it does for a malformed file.
    EXPECT_EXIT(Load(Named("gfx", "NOTHERE")), ::testing::ExitedWithCode(1), "No Such Sprite");
}

TEST_F(HuvTest, FilesAndSpritesAreFoundInsideArchives)
{
    datawriters::WadWriter wad;
    // Nothing is written to a "ui" folder on disk, so the interface and its sprite can come only
    // from the archive. The upper-case entry names must match the lower-case ones asked for.
    wad.AddFile("UI\\PANEL.HUV", Named("ui", "KNOB"));
    wad.AddFile("UI\\KNOB.RAW", BoxSprite(5, 5, 0x5555));
    ASSERT_TRUE(wad.Write((data_->Root() / "UI.WAD").string()));
    ASSERT_EQ(YRL_OpenLibrary("UI.WAD", 1), YRL_LISTED);
    const int32_t index = GUI_LoadInterface("ui\\panel.huv", nullptr);
    EXPECT_EQ(index, 0);
    GuiButton b;
    ASSERT_TRUE(GUI_GetButton(0, 0, b));
    EXPECT_EQ(Sprite_GetWidth(b.normalImage), 5);
    YRL_CloseLibrary(YRL_LISTED);
}

}  // namespace
