/*
 * Loads what a mission's objects need and fills two shared tables, MorphTable and StatusGraphics.
 * Object_InitLevel drives it: graphics, effects, weapons, buildings and morph rows come first,
 * then the object types and the level's objects, and the AI script last. A failed type load
 * changes the result but does not stop the sequence.
 */
#include "game/object/level.h"

#include <cstdio>
#include <string>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "game/shared/buildingrun.h"
#include "game/shared/game.h"
#include "game/shared/groupcentre.h"
#include "game/shared/levelscript.h"
#include "game/shared/missionstate.h"
#include "game/shared/fxrun.h"
#include "game/shared/missingdata.h"
#include "game/object/objtype.h"
#include "game/object/olist.h"
#include "game/object/textline.h"
#include "game/shared/weaponload.h"
#include "game/shared/shownname.h"

std::array<MorphRecord, kMorphRows> MorphTable;
StatusGraphicsRecord StatusGraphics;

namespace {

constexpr const char* kLevelModule = "object";

int32_t LoadNumbered(const char* pattern, int32_t n)
{
    // The pattern must hold exactly one integer conversion: for n = 7, %02d ends the name in 07
    // and %04d in 0007.
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return Sprite_Load(name);
}

}  // namespace

void Object_ReadMorphTable(YRL_File* file)
{
    std::string line;
    // Each line stands alone: a bad index skips just that line, and a repeated index overwrites
    // the earlier row.
    while (objtext::ReadLine(file, line)) {
        const objtext::Words w = objtext::Split(line);
        int32_t index = 0;
        if (!objtext::ParseInt(w[0], index) || index < 0 || index >= kMorphRows)
            continue;
        MorphRecord& m = MorphTable[static_cast<size_t>(index)];
        objtext::CopyText(m.result, w[1]);
        objtext::CopyText(m.sprite, w[2]);
        const std::string palette(w[3]);
        m.palette = (palette.empty() || palette == "NULL") ? -1 : Palette_Load(palette.c_str(), -1, 0);
        // The defaults go in first because the results of the two ParseInt calls below are not
        // checked.
        m.height = -1;
        m.flag = 0;
        objtext::ParseInt(w[4], m.height);
        objtext::ParseInt(w[5], m.flag);
    }
}

void Object_LoadStatusGraphics(int32_t desktopSide)
{
    StatusGraphicsRecord& s = StatusGraphics;
    // For any other side the selection and manual sprites keep the handles they had, while the
    // power sprites below take the second set.
    if (desktopSide == 1 || desktopSide == 2) {
        for (int32_t i = 0; i < 10; ++i)
            s.SelectSprites[static_cast<size_t>(i)] =
                LoadNumbered(desktopSide == 1 ? "gfx\\status\\select%02d" : "gfx\\status\\asel%04d", i);
        s.ManualSprite = Sprite_Load(desktopSide == 1 ? "gfx\\status\\handsele" : "gfx\\status\\handsela");
    }
    if (desktopSide == 1) {
        s.PowerSprites = {Sprite_Load("gfx\\power\\spark2"), Sprite_Load("gfx\\power\\spark1")};
        s.PowerModes = {4, 2};
    } else {
        s.PowerSprites = {Sprite_Load("gfx\\power\\anopower"), Sprite_Load("gfx\\power\\anopowe1")};
        s.PowerModes = {3, 3};
    }
    for (int32_t i = 0; i < 10; ++i)
        s.FuelSprites[static_cast<size_t>(i)] = LoadNumbered("gfx\\status\\FUEL%02d", i);
    s.StatusBoxLeft = Sprite_Load("gfx\\status\\sboxr01a");
    s.StatusBoxRight = Sprite_Load("gfx\\status\\sboxr01a");
    for (int32_t p = 0; p < 8; ++p) {
        char name[64];
        std::snprintf(name, sizeof name, "gfx\\status\\sboxr%02d.pal", p);
        s.StatusPalettes[static_cast<size_t>(p)] = Palette_Load(name, -1, 0);
    }
    s.FakeSprite = Sprite_Load("gfx\\fakespr");
}

int32_t Object_InitLevel()
{
    GroupCentre.Count = 0;
    Object_LoadStatusGraphics(DesktopSide);

    Fx_Load("fxlist.txt");
    Weapon_Load();
    Building_LoadDefs();

    YRL_File* morph = File_Open("gfx\\al_morph.tab", "rt");
    if (!morph)
        Error_Handler("FAILED TO OPEN (gfx\\al_morph.tab) FILE", 1, ERROR_PLACE(kLevelModule));
    Object_ReadMorphTable(morph);
    File_Close(morph);

    // The extra 32 bytes leave room for the file name after the work path.
    char olist[kGamePathSize + 32];
    std::snprintf(olist, sizeof olist, "%s\\olist.txt", Game.WorkPath);
    char dlist[kGamePathSize + 32];
    Object_TypeListPath(Game.NetworkOn, Game.Difficulty, DesktopSide, dlist, static_cast<int32_t>(sizeof dlist));

    int32_t result = 1;
    if (!Object_LoadTypes(olist, dlist)) {
        // The player may go on without the objects that were not read, but the level
        // start reports that it is incomplete.
        const std::string shown = Game_ShownName(dlist);
        // shown is a named string so that the pointer taken from it stays valid while the box is
        // up. The player's answer is not read here.
        WarningRequest box{shown.c_str(), WARN_ASK, 0};
        Misc_WarningBox(box);
        result = 0;
    }

    // Reached after a failed type load as well, so the AI script is loaded in both cases.
    char script[kGamePathSize + 32];
    std::snprintf(script, sizeof script, "%s\\ai.npl", Game.WorkPath);
    Script_Load(script);
    return result;
}
