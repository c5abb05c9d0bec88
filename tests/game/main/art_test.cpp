/*
 * Writes small sprite, palette, picture and text files into a test data folder, runs one art
 * loader on them and compares the global tables and portals it fills with fixed values. Every test
 * puts its files first and loads second, because the loaders look the files up by name when they
 * run. The fixture starts the memory and the engine before each test, closes them afterwards and
 * resets the global handles that the tests share. Results are read back as sprite names, as single
 * pixels or, for load order, from the sprite log. The animation tests go from the text of sdef.txt
 * through the loader to repeated draws.
 */
#include "game/shared/art.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/system/system.h"
#include "game/cost/cost.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/mission.h"
#include "tests/support/gamefiles.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/image_writer.h"
#include "tools/datawriters/sdef_writer.h"

namespace {

using Names = std::vector<std::string>;

// Names under a folder.
Names In(const std::string& folder, const Names& names)
{
    Names out;
    for (const std::string& n : names)
        out.push_back(folder + n);
    return out;
}

// Joins the lists in the order given and keeps duplicates, because the result is compared name by
// name with the sprite log.
Names Cat(std::initializer_list<Names> lists)
{
    Names out;
    for (const Names& l : lists)
        out.insert(out.end(), l.begin(), l.end());
    return out;
}

// These lists are globals built in the order they stand here, so both status lists must stay above
// the lists that include them. Otherwise Cat would copy from vectors that are not constructed yet.
const Names kHumanStatus = In("gfx\\status\\human\\", {"pauseds", "paused", "faileds", "failed", "comples1", "complete"});
const Names kAlienStatus =
    In("gfx\\status\\alien\\", {"alpaused", "fails", "fail", "comples1", "comples2", "complete"});

// Every sprite the human loader asks for, in order (a name asked for twice is listed twice).
const Names kHumanArt = Cat({
    kHumanStatus,
    In("desktop\\human\\", {"blit008", "blit009", "mbut0001", "mb2t0001", "mcos0001", "ebase", "eegglow", "etemp",
                            "box1", "box2"}),
    {"gfx\\status\\point3"},
    In("desktop\\human\\panel1\\",
       {"button", "buttond", "down", "mag", "info", "sell", "sell", "repair", "repair", "helipad", "satalite",
        "attack", "defend", "ammobox", "barrel", "medpack", "satascan", "sataweat", "satanuke", "b_missle",
        "b_hmissl", "b_bomb", "b_pabomb", "PATROL", "ESCORT", "seek2", "hunt", "rampage", "COVER", "knob", "knob2",
        "leftarr", "rightarr", "man", "tank", "house"}),
    In("desktop\\human\\", {"pb_back", "cross", "dollar", "spanner"}),
    {"gfx\\power\\spark1", "desktop\\human\\panel1\\mask"},
});

// The same for the alien loader. One folder turns up in several groups because the groups follow
// the load order, and the two box sprites come from the human folder. Sorting or merging the
// groups would break the comparison although the set of files stays the same.
const Names kAlienArt = Cat({
    kAlienStatus,
    {"desktop\\human\\box1", "desktop\\human\\box2"},
    In("desktop\\alien\\panel\\", {"atment1", "atment2", "atment3", "atment4", "atment5", "atment6", "abutzoom",
                                   "abutton1", "abutton2", "abutton3", "abutton4", "abutton5", "centhunt",
                                   "centpatr", "centramp", "centsear", "centdefe", "centhelp", "centtime",
                                   "centpred", "centterr"}),
    In("desktop\\alien\\sidepanl\\",
       {"acon0001", "acon0004", "acon0010", "acon0015", "acon0022", "acon0028", "acon0030", "acon0031"}),
    {"gfx\\power\\nopwer1", "info\\alred", "sprites\\minelayr\\mlar0008", "sprites\\glidder\\mgli0007",
     "info\\sentry01", "build\\asam\\asam0008", "sprites\\htank\\mpUB0007", "sprites\\fredblob"},
    In("desktop\\alien\\panel\\", {"butcycle", "butrepar", "butsell"}),
    In("desktop\\alien\\sidepanl\\", {"acon0032", "acontop", "aconmid", "aconbot"}),
    {"desktop\\alien\\viewbut1", "desktop\\alien\\viewbut2"},
    In("desktop\\alien\\", {"conr0000", "conr0004", "conr0008", "conr0012", "conr0016", "conr0020", "conr0024",
                            "conr0028", "conr0032", "conr0036"}),
    {"desktop\\alien\\panel\\cent0010", "desktop\\alien\\conr0039"},
});

class ArtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        // The heap of 1 << 23 bytes, 8 MiB, is set up before the engine starts. If this fails, the
        // fatal assertion leaves SetUp and the test body is skipped, but TearDown still runs.
        ASSERT_NE(Mem_Init(1 << 23), nullptr);
        System_Init(0);
        Game = GameRecord{};
        // -1 means no sprite here and NameOf turns it into a dash. Zero would not do, since it is
        // a valid index into SpriteList.
        StatusPictures.fill(-1);
        ScreenAnimCount = 0;
        hDesktop = hScreenAnimScreen = BackScreen = -1;
    }
    void TearDown() override
    {
        // LoadedNames closes the log itself, so this covers a load that left it early by an
        // exception.
        Sprite_CloseLog();
        System_Close(0);
        Mem_Close();
        // The portals went with the memory; later tests of the program must not draw into them.
        BackScreen = hDesktop = hScreenAnimScreen = -1;
    }
    void PutSprites(const Names& names)
    {
        for (const std::string& n : names)
            test::PutSprite(folder, n);
    }
    // A palette file of one colour, written by the engine from a slot of its own.
    void PutPalette(const std::string& name)
    {
        const int32_t slot = Palette_Alloc(-1, kPaletteKind16);
        const MemHandle file = Palette_Encode(slot);
        // The address points into the engine's own block, so the bytes are copied into a vector
        // before Mem_Free gives the block back.
        const uint8_t* p = Mem_GetAddress(file);
        folder.Put(test::GamePath(name), std::vector<uint8_t>(p, p + Mem_BlockSize(file)));
        Palette_Free(slot);
        Mem_Free(file);
    }
    // A 24-bit PCX picture of one colour.
    void PutPicture(const std::string& name, int32_t width, int32_t height, datawriters::Rgb colour)
    {
        // A PCX line has an even number of bytes in each colour plane, so an odd width is rounded
        // up: 77 gives 78, while 80 stays 80. A row is stored as its whole red line, then green,
        // then blue, so an 80 by 60 picture has 60 * 3 * 80 = 14400 bytes of lines.
        const int32_t line = (width + 1) & ~1;
        std::vector<uint8_t> lines;
        for (int32_t y = 0; y < height; ++y)
            for (const uint8_t c : {colour.r, colour.g, colour.b})
                lines.insert(lines.end(), static_cast<size_t>(line), c);
        folder.Put(test::GamePath(name), datawriters::PcxImage(width, height, 3, lines));
    }
    // The sprite names loaded while `load` runs, in order, as the sprite log has them.
    template <class Load>
    Names LoadedNames(Load load)
    {
        const std::string log = (folder.Outside() / "sprites.log").string();
        Sprite_OpenLog(log.c_str());
        load();
        // Closed before the file is opened for reading, so that lines still held in a buffer are
        // not missed.
        Sprite_CloseLog();
        Names names;
        std::ifstream in(log);
        for (std::string l; std::getline(in, l);) {
            // Everything from the last colon on is cut, then a trailing .* is dropped: a line
            // beginning with gfx\power\spark1.*: becomes gfx\power\spark1. Each log line must hold
            // a colon, because resize throws when rfind finds none.
            l.resize(l.rfind(':'));
            if (l.size() > 2 && l.compare(l.size() - 2, 2, ".*") == 0)
                l.resize(l.size() - 2);
            names.push_back(l);
        }
        return names;
    }
    static std::string NameOf(int32_t sprite)
    {
        if (sprite < 0)
            return "-";
        const char* n = SpriteList[static_cast<size_t>(sprite)].name;
        // The length search is bounded because a name may fill its field to the last byte without
        // a terminator.
        return std::string(n, strnlen(n, kSpriteNameLength));
    }
    static uint16_t PixelAt(int32_t portal, int32_t x, int32_t y)
    {
        // Draw_GetPixel reads from the selected portal, so the selection is switched for the one
        // read and then put back. A check between two draws therefore does not change where the
        // engine draws next.
        const int32_t saved = CurrentPortal;
        Portal_Select(portal);
        const auto v = static_cast<uint16_t>(Draw_GetPixel(x, y));
        Portal_Select(saved);
        return v;
    }

    // Members are destroyed in reverse order and only after TearDown, so the platform and the
    // folder are still there while the engine closes.
    test::HeadlessPlatform platform;
    test::DataFolder folder;
};

TEST_F(ArtTest, HumanLoaderAsksForEverySpriteInOrder)
{
    PutSprites(kHumanArt);
    PutPalette("gfx\\status\\m_pal1.pal");
    PutPalette("gfx\\status\\m_pal2.pal");
    // A missing, extra or reordered request fails here. The log has sell and repair twice, once
    // for each role, even though both requests end in the same handle as checked below.
    EXPECT_EQ(LoadedNames(Art_LoadHuman), kHumanArt);
    EXPECT_GE(MarkerPalette1, 0);
    EXPECT_NE(MarkerPalette2, MarkerPalette1);
    // The sprite list keeps only the last part of the path, so gfx\status\point3 reads back as
    // point3.
    EXPECT_EQ(NameOf(OrderMarkerSprite), "point3");
    // The roles that share a file share the handle.
    EXPECT_EQ(DesktopArt.humanPanel[HPANEL_SELL], DesktopArt.humanPanel[HPANEL_SELL2]);
    EXPECT_EQ(DesktopArt.humanPanel[HPANEL_REPAIR], DesktopArt.humanPanel[HPANEL_REPAIR2]);
    EXPECT_EQ(NameOf(DesktopArt.humanPanel[HPANEL_HOUSE]), "house");
    EXPECT_EQ(NameOf(DesktopArt.viewButtonLit), "mb2t0001");
    EXPECT_EQ(NameOf(DesktopArt.panelMask), "mask");
}

TEST_F(ArtTest, AlienLoaderAsksForEverySpriteAndSetsUpTheGaugeAndLayout)
{
    PutSprites(kAlienArt);
    PutPicture("desktop\\alien\\silicon.pcx", 80, 60, {255, 0, 0});
    PutPicture("desktop\\alien\\silicon2.pcx", 80, 60, {0, 0, 255});
    Game.StartResources[0] = 1000;
    Game.StartResources[1] = 0;
    Game.StartResources[15] = 7;
    // Filled with a value the loader would not produce, so the 0 expected for an empty resource
    // must have been written by the load.
    MoneyGaugeScale.fill(99);

    EXPECT_EQ(LoadedNames(Art_LoadAlien), kAlienArt);
    // The scale is the gauge height of 50 as a 16.16 fixed-point number divided by the starting
    // resources, rounded down: 50 * 65536 = 3276800, which gives 3276 for 1000 and 468114 for 7.
    // Starting resources of 0 give 0 instead of a division by zero.
    EXPECT_EQ(MoneyGaugeScale[0], 3276);
    EXPECT_EQ(MoneyGaugeScale[1], 0);
    EXPECT_EQ(MoneyGaugeScale[15], 468114);

    const Portal* full = Portal_GetInfo(GaugeFullPortal);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width, 80);
    EXPECT_EQ(full->height, 60);
    EXPECT_EQ(full->visibleWidth, 77);
    EXPECT_EQ(full->visibleHeight, 50);
    // Pixels are 5-6-5, so pure red is 0xF800 and pure blue 0x001F. The corner at 79, 59 lies
    // outside the visible 77 by 50, which shows that the whole picture was decoded and not just
    // the part on view.
    EXPECT_EQ(PixelAt(GaugeFullPortal, 79, 59), 0xF800);
    EXPECT_EQ(PixelAt(GaugeEmptyPortal, 0, 0), 0x001F);

    // The first six page pictures are span-packed, the others stay as they were.
    for (int32_t page = 0; page < APAGE_ROLES; ++page)
        EXPECT_EQ(Sprite_ChunkOffset("ST2 ", DesktopArt.alienPages[static_cast<size_t>(page)], 0) >= 0, page < 6)
            << page;
    EXPECT_EQ(AlienPanelLayout[3].x, 297);
    EXPECT_EQ(AlienPanelLayout[3].y, 512);
    EXPECT_EQ(AlienPanelLayout[6].x, 77);
    EXPECT_EQ(AlienPanelLayout[11].x, 456);
    // The numbered corners go up in steps of four, so frame 9 is 4 * 9 = 36. Frame 10 breaks the
    // step and is loaded on its own, after cent0010.
    EXPECT_EQ(NameOf(CornerFrames[9]), "conr0036");
    EXPECT_EQ(NameOf(CornerFrames[10]), "conr0039");
    EXPECT_EQ(NameOf(DesktopArt.viewButton), "viewbut1");
    EXPECT_EQ(ScreenAnimCount, 0);   // no sdef.txt: no animations, nothing reported
}

// One row of the table: side 1 is human and 2 is alien, and roles lists the expected sprite for
// each index of StatusPictures.
struct StatusCase {
    const char* name;
    int32_t side;
    uint8_t language;
    std::array<const char*, kStatusPictures> roles;   // "-" for none
};

class StatusPicturesByLanguage : public ArtTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusPicturesByLanguage, FillTheSidesRolesAndEmptyTheRest)
{
    // Every name is put under both sides, so a role that stays empty was left out by the loader's
    // choice and not because its file was missing.
    for (const char* side : {"human", "alien"})
        for (const char* n : {"pauseds", "paused", "faileds", "failed", "comples1", "comples2", "complete",
                              "alpaused", "fails", "fail", "frenpaus", "frenfsha", "frenfail", "frencGLO",
                              "frencomp", "frenpsha", "frencsha", "italpsha", "italpaus", "italfsha", "italfail",
                              "italcsha", "italcomp", "italcGLO"})
            test::PutSprite(folder, std::string("gfx\\status\\") + side + "\\" + n);
    // Handles left from an earlier mission are never kept.
    StatusPictures.fill(1234);
    Game.Language = GetParam().language;
    Art_LoadStatusPictures(GetParam().side);
    for (size_t role = 0; role < kStatusPictures; ++role)
        EXPECT_EQ(NameOf(StatusPictures[role]), GetParam().roles[role]) << role;
}

// The sides leave different roles empty: human English has no role 6, alien English has no role 1
// and puts complete in role 6 instead of 5. Language 5 has no pictures, so all roles must come
// back as -1.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusPicturesByLanguage,
    ::testing::Values(
        StatusCase{"HumanEnglish", 1, 0, {"pauseds", "paused", "faileds", "failed", "comples1", "complete", "-"}},
        StatusCase{"HumanItalian", 1, 4, {"italpsha", "italpaus", "italfsha", "italfail", "italcsha", "italcomp", "-"}},
        StatusCase{"AlienEnglish", 2, 0, {"alpaused", "-", "fails", "fail", "comples1", "comples2", "complete"}},
        StatusCase{"AlienFrench", 2, 1, {"frenpaus", "-", "frenfsha", "frenfail", "frencGLO", "frencomp", "-"}},
        StatusCase{"LanguageFive", 1, 5, {"-", "-", "-", "-", "-", "-", "-"}}),
    test::CaseName{});

TEST_F(ArtTest, TerraformIconsForTheKnownNamesOnly)
{
    PutSprites({"sprites\\mroc0001", "info\\bike", "sprites\\new\\tfir0003"});
    PutPalette("sprites\\new\\pals\\pal4_0.pal");
    // The loop below copies one name per slot, so this needs as many names as there are slots; a
    // null entry would crash strcpy.
    const char* names[kTerraformSlots] = {"NULL", "RockObject", "HumanBike", "AlienTank"};
    for (int32_t i = 0; i < kTerraformSlots; ++i) {
        TerraformSlots[static_cast<size_t>(i)] = TerraformSlot{};
        std::strcpy(TerraformSlots[static_cast<size_t>(i)].name, names[i]);
    }
    Art_LoadTerraformIcons();
    EXPECT_EQ(TerraformSlots[0].iconSprite, -1);
    EXPECT_EQ(NameOf(TerraformSlots[1].iconSprite), "mroc0001");
    EXPECT_EQ(TerraformSlots[1].kind, 3);
    EXPECT_EQ(TerraformSlots[1].iconScale, 50);
    EXPECT_EQ(TerraformSlots[1].paletteSlot, -1);
    EXPECT_EQ(NameOf(TerraformSlots[2].iconSprite), "bike");
    EXPECT_EQ(TerraformSlots[2].kind, 6);
    EXPECT_EQ(TerraformSlots[2].iconScale, 50);
    // A name the loader does not know gets no icon and keeps kind 0, just as NULL gets no icon in
    // slot 0.
    EXPECT_EQ(TerraformSlots[3].iconSprite, -1);
    EXPECT_EQ(TerraformSlots[3].kind, 0);

    // Loading again over filled slots must pick up a changed name. Slot 0 had no icon and now
    // becomes kind 2, with a palette slot of its own where the rock object has -1.
    std::strcpy(TerraformSlots[0].name, "HumanTrooper");
    Art_LoadTerraformIcons();
    EXPECT_EQ(TerraformSlots[0].kind, 2);
    EXPECT_GE(TerraformSlots[0].paletteSlot, 0);
}

TEST_F(ArtTest, DesktopPictureIsDecodedIntoTheDesktopPortal)
{
    PutPicture("desktop\\human\\human2.pcx", 640, 480, {0, 255, 0});
    Art_DrawHumanPicture();   // no portal yet: nothing happens
    hDesktop = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    Art_DrawHumanPicture();
    // The last column of the last row, in pure green, shows that the picture filled the portal to
    // its far corner.
    EXPECT_EQ(PixelAt(hDesktop, 639, 479), 0x07E0);
}

// ---- sdef.txt

class ScreenAnimTest : public ArtTest {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        // Must come before the portals are created: it starts the memory they live in and sets
        // both handles to -1.
        ArtTest::SetUp();
        BackScreen = Portal_Create(512, 584, 448, 448, 64, 64, 2, 0);
        hScreenAnimScreen = Portal_Create(192, 480, 192, 480, 0, 0, 2, 0);
    }
    // Frame sprites of one pixel whose colour is their number.
    void PutFrames(const Names& names)
    {
        // Colours count from 1, so the first frame cannot be mistaken for a pixel of value 0.
        for (size_t i = 0; i < names.size(); ++i)
            test::PutSprite(folder, names[i], static_cast<uint16_t>(i + 1));
    }
    void Load(const datawriters::SdefWriter& sdef)
    {
        folder.Put("sdef.txt", sdef.Text());
        ScreenAnim_Load();
    }
};

TEST_F(ScreenAnimTest, AnimationsLoopInTheSidePanelAndTheMainView)
{
    PutFrames({"anim\\a0", "anim\\a1", "anim\\a2", "anim\\b0"});
    // Only the first word of a frame line is the name, and a line starting with # between blocks
    // is skipped. The block with no frames still takes a table entry, but ANIMATION is not the
    // keyword ANIM, so the count is 3.
    Load(datawriters::SdefWriter()
             .Line("# screen animations")
             .Anim(500, 20, {"anim\\a0", "anim\\a1 trailing words", "anim\\a2"})
             .Line("# between blocks")
             .Anim(100, 100, {"anim\\b0"})
             .AnimLine(0, 10, 10)
             .Line("ANIMATION 1 2 3"));
    ASSERT_EQ(ScreenAnimCount, 3);
    EXPECT_EQ(ScreenAnims[0].frameCount, 3);
    EXPECT_EQ(ScreenAnims[2].frameCount, 0);

    std::vector<uint16_t> side, view;
    for (int i = 0; i < 4; ++i) {
        ScreenAnim_DrawAll();
        // An animation at x 500 is beyond the 448 columns of the main view, so it lands in the
        // side panel at 500 - 448 = 52. The one at 100, 100 goes to the main view, whose visible
        // part starts at 64, 64, hence 164, 164.
        side.push_back(PixelAt(hScreenAnimScreen, 52, 20));
        view.push_back(PixelAt(BackScreen, 164, 164));
    }
    // Each draw moves on one frame and wraps after the last: three frames give 1, 2, 3, 1, while
    // the single frame of colour 4 repeats.
    EXPECT_EQ(side, (std::vector<uint16_t>{1, 2, 3, 1}));
    EXPECT_EQ(view, (std::vector<uint16_t>{4, 4, 4, 4}));
}

TEST_F(ScreenAnimTest, ACommentInsideABlockIsAFrameName)
{
    PutFrames({"anim\\a0", "#note"});
    // After an ANIM line the loader takes as many lines as the count says, whatever they start
    // with, so #note is a frame here.
    Load(datawriters::SdefWriter().Anim(1, 2, {"#note", "anim\\a0"}).Line("ANIM 2"));
    ASSERT_EQ(ScreenAnimCount, 2);
    EXPECT_EQ(NameOf(ScreenAnims[0].frames[0]), "#note");
    EXPECT_EQ(NameOf(ScreenAnims[0].frames[1]), "a0");
    // Missing numbers read as 0; the file ends before the frames: none is kept.
    EXPECT_EQ(ScreenAnims[1].x, 0);
    EXPECT_EQ(ScreenAnims[1].frameCount, 0);
}

TEST_F(ScreenAnimTest, AnimationsAndFramesBeyondTheTableAreSkipped)
{
    test::ErrorCapture errors;
    PutFrames({"f"});
    datawriters::SdefWriter sdef;
    // 82 frame lines: the last two are read past, not taken for a block.
    Names frames(kScreenAnimFrames, "f");
    frames.push_back("ANIM 1 7 7");
    frames.push_back("f");
    sdef.Anim(460, 0, frames);
    // With the long block this makes 13, one more than the table holds. Entry 1 must have x 1; an
    // x of 7 would mean that the surplus frame line ANIM 1 7 7 had been read as a block.
    for (int i = 1; i <= kScreenAnims; ++i)
        sdef.Anim(i, i, {"f"});
    Load(sdef);
    EXPECT_EQ(ScreenAnimCount, kScreenAnims);
    EXPECT_EQ(ScreenAnims[0].frameCount, kScreenAnimFrames);
    EXPECT_EQ(ScreenAnims[1].x, 1);
    EXPECT_EQ(ScreenAnims[11].x, 11);
    EXPECT_TRUE(errors.Contains("more than 80 frames"));
    EXPECT_TRUE(errors.Contains("more than 12 animations"));
    // 81 draws over 80 frames wrap once, which leaves the current frame at 81 - 80 = 1.
    for (int i = 0; i < kScreenAnimFrames + 1; ++i)
        ScreenAnim_DrawAll();
    EXPECT_EQ(ScreenAnims[0].currentFrame, 1);
}

}  // namespace
