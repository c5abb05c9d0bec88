// The save slot screens of both sides.
#include "game/sgselect/slots.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/maths/bytes.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/game.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/misc/debuglog.h"
#include "game/shared/hittest.h"
#include "game/shared/shownname.h"
#include "game/sgselect/campsave.h"
#include "game/sgselect/missionsave.h"
#include "game/sgselect/savebox.h"
#include "platform/stop.h"

std::array<SaveSlot, 6> SaveSlots;
SaveSlotTexts SaveSlotText;
SaveSlotScreenRecord SaveSlotScreen;

namespace {

constexpr const char* kSlotsModule = "sgselect.c";
constexpr int32_t kSlotsKeyN = 49;
constexpr int32_t kSlotsKeyY = 21;
constexpr int32_t kSlotsPanelX = 448, kSlotsPanelWidth = 192;   // right of the slots
constexpr std::array<std::array<int32_t, 2>, 6> kSlotBoxes = {
    {{110, 130}, {220, 130}, {330, 130}, {110, 270}, {220, 270}, {330, 270}}};

[[noreturn]] void SlotsFatal(const std::string& text)
{
    Error_Handler(text.c_str(), 1, ERROR_PLACE(kSlotsModule));
    std::exit(1);
}

bool SlotsKeyDown(int32_t key) { return Menu_KeyHeld(key); }

// The yes key of the language's question boxes: O French, J German, S Spanish and
// Italian, else Y.
int32_t SlotsYesKey()
{
    switch (Game.Language) {
    case 1: return 24;
    case 2: return 36;
    case 3:
    case 4: return 31;
    default: return kSlotsKeyY;
    }
}

// Positions of everything that differs between the two screens.
struct SlotsLayout {
    const char* background;
    const char* openFlic;
    const char* closeFlic;
    int32_t flicX, flicY;
    const char* emptyBox;
    const char* usedBox;
    const char* question;
    const char* yes;
    const char* no;
    const char* pointerStem;
    int32_t questionSave;
    int32_t fadeStep;
    int32_t wordX, wordY, scoreY;
    int32_t dateX, dateY, dateValueY;
};

const SlotsLayout& SlotsLayoutOf(bool human)
{
    static constexpr SlotsLayout kHuman = {
        "desktop\\human\\human2.pcx", "hbriefb.flh", "hbrief.flh", 0, 16, "savegfx\\box10000", "savegfx\\box20000",
        "savegfx\\hoverw", "sats\\sprites\\hdiabuty", "sats\\sprites\\hdiabutn", "desktop\\pointers\\human\\icop",
        200, 4, 475, 210, 235, 475, 225, 240};
    static constexpr SlotsLayout kAlien = {
        "desktop\\alien\\anewcon1.pcx", "brief.flh", "briefbak.flh", 0, 0, "savegfx\\asavenon", "savegfx\\asaveful",
        "savegfx\\aoverw", "gfx\\power\\nopwer2", "gfx\\power\\nopwer2", "desktop\\pointers\\alien\\apar",
        220, 8, 505, 165, 190, 505, 185, 197};
    return human ? kHuman : kAlien;
}

int32_t SlotsFont(const char* name)
{
    const int32_t font = Text_LoadFont(name);
    if (font < 0)
        SlotsFatal(std::string("FAILED TO OPEN ( ") + name + " ) FILE");
    return font;
}

// Plays a flic of the flic folder at (x, y) and leaves its top-left 448 by 448 (or what
// the flic has of it) in the screen portal there.
void SlotsPlayFlic(const char* name, int32_t x, int32_t y, int32_t screen)
{
    char path[kGamePathSize + 32];
    std::snprintf(path, sizeof path, "%s\\%s", Game.FlicPath, name);
    const uint8_t* raw = Flic_GetFileHeader(path);
    if (!raw)
        SlotsFatal("Problem with startup flic");
    std::array<uint8_t, kFlicHeaderSize> bytes{};
    std::copy_n(raw, kFlicHeaderSize, bytes.begin());
    const FlicHeaderInfo info = Flic_ParseHeader(bytes);
    const int32_t portal = info.width > 0 && info.height > 0
                               ? Portal_Create(info.width, info.height, info.width, info.height, 0, 0, 2, 0)
                               : -1;
    if (portal < 0)
        SlotsFatal("Could not create 'hSG_fPortal'");
    const int32_t flic = Flic_Open(path, portal, 0, 0, FLIC_NO_SOUND);
    if (flic < 0)
        SlotsFatal("Failed to open Flic : " + Game_ShownName(path));
    // The flic clock where the machine has it, else a frame a pass, as the other screens.
    Flic_SetRate(flic, MemoryOver16MB == 1 ? 25 << 16 : 0);
    Portal_Select(portal);
    Portal_SetDisplay(1, 1, x, y);
    Portal_Clear(0);
    // On the flic clock a frame may repeat or be skipped; a wrap ends the flic, and so
    // does a key, as on the other screens.
    Keys_FlushBuffer();
    for (int32_t frame = 0, last = 0; frame < info.frames - 1;) {
        platform::CheckGameStop();
        frame = Flic_NextFrame(flic);
        if (frame < 0 || frame < last)
            break;
        last = frame;
        Portal_Display(portal);
        // The key that cuts the flic is used up: an Escape would also leave the screen.
        if (const int32_t press = Keys_GetBuffered(); press != -1) {
            Keys_UseUp(press);
            break;
        }
        Keys_Idle();
    }
    Portal_BlockCopy(portal, 0, 0, std::min<int32_t>(448, info.width), std::min<int32_t>(448, info.height), screen, x, y, 1);
    Flic_Close(flic);
    Portal_Destroy(portal);
    Portal_Select(screen);
}

// The 64 by 64 area under the pointer, kept inside the screen.
std::array<int32_t, 2> SlotsPointerArea(int32_t x, int32_t y)
{
    return {std::clamp(x - 16, 0, 640 - 64), std::clamp(y - 16, 0, 480 - 64)};
}

void SlotsSavePointerArea(int32_t x, int32_t y)
{
    const auto at = SlotsPointerArea(x, y);
    Portal_BlockCopy(SaveSlotScreen.screen, at[0], at[1], 64, 64, SaveSlotScreen.pointerSave, 0, 0, 1);
}

void SlotsRestorePointerArea(int32_t x, int32_t y)
{
    const auto at = SlotsPointerArea(x, y);
    Portal_BlockCopy(SaveSlotScreen.pointerSave, 0, 0, 64, 64, SaveSlotScreen.screen, at[0], at[1], 1);
}

void SlotsDrawPointer()
{
    SaveSlotScreenRecord& s = SaveSlotScreen;
    SlotsSavePointerArea(MenuPointer.x, MenuPointer.y);
    Sprite_Direct(MenuPointer.x, MenuPointer.y, s.pointer[static_cast<size_t>((s.frame / 4) % 6)], 2);
}

void SlotsDrawDecoration()
{
    SaveSlotScreenRecord& s = SaveSlotScreen;
    if (s.human) {
        Sprite_Direct(465, 28, s.decoration[0], 2);
        Sprite_Direct(465, 190, s.decoration[0], 2);
    } else {
        for (const int32_t sprite : s.decoration) {
            Sprite_Direct(561, 310, sprite, 2);
            Sprite_Direct(561, 190, sprite, 2);
        }
    }
}

void SlotsFreePictures()
{
    for (SaveSlot& slot : SaveSlots) {
        if (slot.picture >= 0)
            Sprite_Remove(slot.picture);
        slot.picture = -1;
    }
}

// The details of each used slot on the right panel.
void SlotsDrawDetails()
{
    SaveSlotScreenRecord& s = SaveSlotScreen;
    const SlotsLayout& l = SlotsLayoutOf(s.human);
    const bool campaign = (s.flags & kSlotsCampaign) != 0;
    if (!campaign && s.current >= 0) {
        s.fade = std::min(255, s.fade + l.fadeStep);
        s.zoom = std::min(100, s.zoom + 4);
        const SaveSlot& slot = SaveSlots[static_cast<size_t>(s.current)];
        if (slot.used && !slot.damaged && s.hovered >= 0 && slot.picture >= 0) {
            Sprite_SetShade(s.fade);
            if (!s.human)
                Sprite_Direct(520, 269, slot.picture, 9);
            else if (s.zoom < 100)
                Sprite_DirectScaled(546, 401, s.zoom, slot.picture, 9);
            else
                Sprite_Direct(501, 356, slot.picture, 9);
        }
    }
    if (!campaign) {
        Text_SetFont(s.lcdFont);
        Text_PrintMode = 3;
        Sprite_SetShade(255);
        if (s.current >= 0 && SaveSlots[static_cast<size_t>(s.current)].used) {
            const SaveSlot& slot = SaveSlots[static_cast<size_t>(s.current)];
            if (slot.damaged)
                Text_Print(l.wordX, l.wordY, SaveSlotText.damaged);
            else if (slot.difficulty >= 1 && slot.difficulty <= 3)
                Text_Print(l.wordX, l.wordY, SaveSlotText.difficulty[static_cast<size_t>(slot.difficulty - 1)]);
            if (!slot.damaged)
                Text_Printf(l.wordX, l.scoreY, "%s %d", SaveSlotText.score, slot.score);
        }
    } else if (s.hovered >= 0) {
        Text_SetFont(s.lcdFont);
        Text_PrintMode = 3;
        Sprite_SetShade(255);
        if (SaveSlots[static_cast<size_t>(s.hovered)].damaged) {
            Text_Print(l.dateX, l.dateY, SaveSlotText.damaged);
        } else {
            Text_Print(l.dateX, l.dateY, SaveSlotText.date);
            Text_Print(l.dateX, l.dateValueY, SaveSlots_FormatDate(s.hovered).c_str());
        }
    }
    if (s.hovered < 0) {
        s.placeholderZoom = std::min(100, s.placeholderZoom + 4);
        s.fade = 0;
        s.zoom = 0;
        if (s.human && s.placeholder >= 0) {
            Sprite_SetShade(20);
            Sprite_DirectScaled(466, 351, s.placeholderZoom, s.placeholder, 4);
        }
    } else {
        s.placeholderZoom = 0;
    }
    Text_PrintMode = 2;
}

}  // namespace

void SaveSlots_SetTexts()
{
    static constexpr std::array<SaveSlotTexts, 5> kTexts = {{
        {"mission", {"easy", "medium", "hard"}, "Score :", "Date :", "damaged"},
        {"niveau", {"facile", "moyen", "difficile"}, "Score :", "", "abime"},
        {"mission", {"einfach", "mittel", "schwierig"}, "Punkte :", "Date :", "defekt"},
        {"nivel", {"facil", "medio", "dificil"}, "Score :", "", "danado"},
        {"livello", {"facile", "medio", "difficile"}, "Punteggio :", "Date :", "danneggiato"},
    }};
    SaveSlotText = kTexts[Game.Language < kTexts.size() ? Game.Language : 0];
}

std::string SaveSlots_FormatDate(int32_t slot)
{
    if (slot < 0 || slot >= static_cast<int32_t>(SaveSlots.size()))
        return {};
    const SaveSlot& s = SaveSlots[static_cast<size_t>(slot)];
    char text[48];
    // The words come from the file as they stand: the month's + 1 is taken in 64 bits so
    // that a damaged one cannot overflow.
    std::snprintf(text, sizeof text, "%2lld/%2d/%2d", static_cast<long long>(s.month) + 1, s.day, s.year);
    return text;
}

void SaveSlots_Build(bool human, int32_t flags)
{
    const bool campaign = (flags & kSlotsCampaign) != 0;
    for (size_t i = 0; i < SaveSlots.size(); ++i) {
        SaveSlot& slot = SaveSlots[i];
        const int32_t picture = slot.picture;
        slot = SaveSlot{};
        slot.picture = picture;
        slot.boxX = kSlotBoxes[i][0];
        slot.boxY = kSlotBoxes[i][1];
        const int32_t n = static_cast<int32_t>(i) + 1;
        const std::string name =
            campaign ? CampaignSave_Path(human ? 1 : 2, n) : MissionSave_HeaderName(human ? 1 : 2, n);
        if (!Misc_FileExists(name.c_str()))
            continue;
        slot.used = 1;
        if (campaign) {
            // The date is the first three little-endian words; a short file leaves 0.
            std::array<uint8_t, 12> b{};
            if (YRL_File* file = File_Open(name.c_str(), "rb")) {
                File_Read(b.data(), 1, static_cast<int32_t>(b.size()), file);
                File_Close(file);
            }
            const auto word = [&b](size_t at) { return Bytes_GetLe<int32_t>(b.data() + at); };
            slot.day = word(0);
            slot.month = word(4);
            slot.year = word(8);
            slot.damaged = CampaignSave_SlotProblem(human ? 1 : 2, n).empty() ? 0 : 1;
            continue;
        }
        // The load's own check marks the slot; a file that would not open leaves no details.
        MissionSaveHeader h;
        h.magic = {};
        slot.damaged = MissionSave_SlotProblem(human ? 1 : 2, n, Game.GameMode, h).empty() ? 0 : 1;
        if (MissionSave_MagicMatches(h)) {
            slot.mission = h.mission;
            slot.difficulty = h.difficulty;
            slot.missionFlag = h.missionFlag;
            slot.score = h.score;
        }
        // A slot without its picture shows none rather than ending the game.
        const std::string pictureName = MissionSave_PictureName(human ? 1 : 2, n);
        if (slot.picture < 0 && Misc_FileExists(pictureName.c_str()))
            slot.picture = Sprite_Load(pictureName.c_str());
    }
}

int32_t SaveSlots_DrawSlots(int32_t x, int32_t y, int32_t buttons, int32_t flags, int32_t& hovered)
{
    SaveSlotScreenRecord& s = SaveSlotScreen;
    Text_PrintMode = 3;
    Sprite_SetShade(180);
    hovered = -1;
    for (size_t i = 0; i < SaveSlots.size(); ++i) {
        const SaveSlot& slot = SaveSlots[i];
        const bool onBox = Desk_IconHit(x, y, slot.boxX, slot.boxY, s.emptyBox) != 0;
        if (slot.used) {
            Sprite_Direct(slot.boxX, slot.boxY, s.usedBox, 2);
            if (onBox) {
                const int32_t wave = std::abs(((s.frame * 8) % 256) - 128);
                Sprite_SetShade(std::min(255, 50 + std::min(255, 2 * wave)));
                hovered = static_cast<int32_t>(i);
            } else {
                Sprite_SetShade(100);
            }
            const bool campaign = (flags & kSlotsCampaign) != 0;
            Text_SetFont(s.digitFont);
            if (campaign)
                Text_PrintNumber(slot.boxX - 10, slot.boxY, static_cast<int32_t>(i) + 1);
            else if (!slot.damaged)
                Text_PrintNumber(slot.boxX - 10, slot.boxY, slot.mission);
            // A damaged save shows no mission of its own: it says what it is.
            if (!campaign || slot.damaged) {
                Text_SetFont(s.lcdFont);
                Text_Print(slot.boxX - 25, slot.boxY - 15, slot.damaged ? SaveSlotText.damaged : SaveSlotText.level);
            }
        } else {
            Sprite_Direct(slot.boxX, slot.boxY, s.emptyBox, 2);
        }
        if (s.confirm == 0 && onBox && buttons == 1 && !s.clickLatch) {
            s.current = static_cast<int32_t>(i);
            // One press picks once: the question that may follow must not take it too.
            s.clickLatch = true;
            Text_PrintMode = 2;
            return static_cast<int32_t>(i);
        }
    }
    Text_PrintMode = 2;
    if (s.confirm != 2 && hovered >= 0)
        s.current = hovered;
    return -1;
}

namespace {

// The overwrite question's point: the box is drawn there, and the human YES and NO
// pictures, which place YES left of NO.
constexpr int32_t kSlotsQuestionX = 224, kSlotsQuestionY = 240;
// The alien answers: the one YES picture drawn scaled over either word.
constexpr int32_t kSlotsAlienYesX = 203, kSlotsAlienNoX = 241, kSlotsAlienAnswerY = 271, kSlotsAlienAnswerScale = 80;

// The rectangle (x, y, width, height) a picture covers drawn at (x, y) at `percent` of
// its size: placed by its origin, or centred on the point when scaled without one.
std::array<int32_t, 4> SlotsPictureArea(int32_t sprite, int32_t x, int32_t y, int32_t percent)
{
    if (sprite < 0)
        return {x, y, 0, 0};
    const int32_t w = Sprite_GetScaledWidth(sprite, percent), h = Sprite_GetScaledHeight(sprite, percent);
    int32_t ox = 0, oy = 0;
    const bool origin = Sprite_GetOrigin(sprite, &ox, &oy) == 0;
    if (origin || percent == 100)
        return {x + ox * percent / 100, y + oy * percent / 100, w, h};
    return {x - percent * (Sprite_GetWidth(sprite) / 2) / 100, y - percent * (Sprite_GetHeight(sprite) / 2) / 100, w,
            h};
}

// The area the question box and its answers cover, at least the 200 (alien 220) pixel
// square at (100, 100): the box's art may be larger, and what it covered must all come
// back when it closes.
std::array<int32_t, 4> SlotsQuestionArea(const SaveSlotScreenRecord& s, int32_t side)
{
    int32_t left = 100, top = 100, right = 100 + side, bottom = 100 + side;
    const auto add = [&](const std::array<int32_t, 4>& r) {
        if (r[2] <= 0 || r[3] <= 0)
            return;
        left = std::min(left, r[0]);
        top = std::min(top, r[1]);
        right = std::max(right, r[0] + r[2]);
        bottom = std::max(bottom, r[1] + r[3]);
    };
    add(SlotsPictureArea(s.question, kSlotsQuestionX, kSlotsQuestionY, 100));
    if (s.human) {
        add(SlotsPictureArea(s.yes, kSlotsQuestionX, kSlotsQuestionY, 100));
        add(SlotsPictureArea(s.no, kSlotsQuestionX, kSlotsQuestionY, 100));
    } else {
        for (const int32_t x : {kSlotsAlienYesX, kSlotsAlienNoX})
            add(SlotsPictureArea(s.yes, x, kSlotsAlienAnswerY, kSlotsAlienAnswerScale));
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, 640);
    bottom = std::min(bottom, 480);
    return {left, top, right - left, bottom - top};
}

// A file a load would refuse is refused when its slot is picked: why (the slot and the
// file named) is told over this screen, which stays for another pick or Escape. Told
// after the screen closed, the box would stand over another screen, and the player would
// have to find the slots again. The slot's mark follows the file as it is now.
bool SlotsRefuseLoad(int32_t index)
{
    const SaveSlotScreenRecord& s = SaveSlotScreen;
    const int32_t side = s.human ? 1 : 2, slot = index + 1;
    MissionSaveHeader header;
    const std::string why = (s.flags & kSlotsCampaign) != 0
                                ? CampaignSave_SlotProblem(side, slot)
                                : MissionSave_SlotProblem(static_cast<uint32_t>(side), slot, Game.GameMode, header);
    SaveSlots[static_cast<size_t>(index)].damaged = why.empty() ? 0 : 1;
    if (why.empty())
        return false;
    SaveGame_ShowFailure(why);
    return true;
}

}  // namespace

int32_t SaveSlots_AskOverwrite()
{
    SaveSlotScreenRecord& s = SaveSlotScreen;
    const int32_t x = MenuPointer.x, y = MenuPointer.y;
    bool onYes = false, onNo = false;
    // Both buttons are drawn at one point: their pictures place YES left of NO.
    if (s.human) {
        onYes = Desk_IconHit(x, y, kSlotsQuestionX, kSlotsQuestionY, s.yes) != 0;
        onNo = !onYes && Desk_IconHit(x, y, kSlotsQuestionX, kSlotsQuestionY, s.no) != 0;
    } else {
        onYes = x >= 190 && x <= 216 && y >= 251 && y <= 296;
        onNo = x >= 232 && x <= 256 && y >= 252 && y <= 295;
    }
    const auto draw = [&](bool yes) {
        if (s.human) {
            Sprite_Direct(kSlotsQuestionX, kSlotsQuestionY, yes ? s.yes : s.no, 2);
        } else {
            Sprite_SetShade(255);
            Sprite_DirectScaled(yes ? kSlotsAlienYesX : kSlotsAlienNoX, kSlotsAlienAnswerY, kSlotsAlienAnswerScale,
                                s.yes, 3);
        }
    };
    if (onYes || onNo) {
        const int32_t blink = s.frame % 4;
        if (blink == 2 || blink == 3)
            draw(onYes);
        if (MenuPointer.buttons != 0 && !s.clickLatch) {
            draw(onYes);
            s.clickLatch = true;
            return onYes ? 1 : 0;
        }
    }
    if (SlotsKeyDown(kSlotsKeyN))
        return 0;
    if (SlotsKeyDown(kSlotsKeyY) || SlotsKeyDown(SlotsYesKey()))
        return 1;
    return 2;
}

void SaveSlots_Open(bool human, int32_t flags)
{
    SaveSlotScreenRecord& s = SaveSlotScreen;
    s = SaveSlotScreenRecord{};
    // The key that opened this screen is not a press on it.
    Menu_SpendKeys();
    s.human = human;
    s.flags = flags;
    const SlotsLayout& l = SlotsLayoutOf(human);
    s.digitFont = SlotsFont("fonts\\digi2.fnt");
    s.lcdFont = SlotsFont("fonts\\lcd2.fnt");
    if (human)
        s.systemFont = SlotsFont("fonts\\system.fnt");
    s.screen = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    s.pointerSave = Portal_Create(64, 64, 64, 64, 0, 0, 2, 0);
    if (s.screen < 0 || s.pointerSave < 0)
        SlotsFatal("Could not create 'hSG_fPortal'");
    Mouse_SetLimits(0, 608, 0, 448);
    Mouse_SetPos(320, 240);

    s.emptyBox = Sprite_Load(l.emptyBox);
    s.usedBox = Sprite_Load(l.usedBox);
    s.question = Sprite_Load(l.question);
    s.yes = Sprite_Load(l.yes);
    s.no = human ? Sprite_Load(l.no) : s.yes;
    s.questionArea = SlotsQuestionArea(s, l.questionSave);
    const int32_t areaW = s.questionArea[2], areaH = s.questionArea[3];
    s.questionSave = Portal_Create(areaW, areaH, areaW, areaH, 0, 0, 2, 0);
    if (s.questionSave < 0)
        SlotsFatal("Could not create 'hSG_fPortal'");
    static constexpr std::array<int32_t, 6> kPointerFrames = {1, 2, 3, 4, 3, 2};
    for (size_t i = 0; i < kPointerFrames.size(); ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "%s%04d", l.pointerStem, kPointerFrames[i]);
        s.pointer[i] = Sprite_Load(name);
    }
    if (human) {
        s.decoration[0] = Sprite_Load("desktop\\human\\statback");
        s.placeholder = Sprite_Load("dddd.raw");
    } else {
        s.decoration = {Sprite_Load("desktop\\alien\\sidepanl\\acon0031"),
                        Sprite_Load("desktop\\alien\\sidepanl\\acon0032")};
    }
    Portal_Select(s.screen);
    if (PCX_LoadPortal(l.background, s.screen) != 0)
        SlotsFatal(std::string("FAILED TO OPEN ( ") + l.background + " ) FILE");
    Portal_Display(s.screen);
    SlotsPlayFlic(l.openFlic, l.flicX, l.flicY, s.screen);
    Portal_Display(s.screen);
    // The panel right of the slots, clean: what is drawn there each frame (the picture,
    // the date, the placeholder, blended in) is drawn over it afresh, not over itself.
    s.panelSave = Portal_Create(kSlotsPanelWidth, 480, kSlotsPanelWidth, 480, 0, 0, 2, 0);
    if (s.panelSave >= 0)
        Portal_BlockCopy(s.screen, kSlotsPanelX, 0, kSlotsPanelWidth, 480, s.panelSave, 0, 0, 1);
    SaveSlots_Build(human, flags);
    Menu_ClearPointer();
    Menu_ReadPointer();
    s.oldX = MenuPointer.x;
    s.oldY = MenuPointer.y;
    SlotsSavePointerArea(MenuPointer.x, MenuPointer.y);
}

bool SaveSlots_Pass()
{
    SaveSlotScreenRecord& s = SaveSlotScreen;
    platform::CheckGameStop();
    Keys_Idle();
    if (SlotsKeyDown(KEY_ESC)) {
        s.result = -1;
        return true;
    }
    // 1, 2.
    s.oldX = MenuPointer.x;
    s.oldY = MenuPointer.y;
    const int32_t lastSlot = s.current;
    Menu_ReadPointer();
    SlotsRestorePointerArea(s.oldX, s.oldY);
    Portal_Select(s.screen);
    // 3, 4.
    const int32_t clicked = SaveSlots_DrawSlots(MenuPointer.x, MenuPointer.y, MenuPointer.buttons, s.flags, s.hovered);
    if (s.panelSave >= 0)
        Portal_BlockCopy(s.panelSave, 0, 0, kSlotsPanelWidth, 480, s.screen, kSlotsPanelX, 0, 1);
    SlotsDrawDecoration();
    // 5.
    if (clicked >= 0) {
        if (s.flags & kSlotsSave) {
            // Every language asks before a used slot is replaced.
            if (!SaveSlots[static_cast<size_t>(clicked)].used) {
                s.result = clicked;
                return true;
            }
            s.confirm = 1;
        } else if (SaveSlots[static_cast<size_t>(clicked)].used && !SlotsRefuseLoad(clicked)) {
            s.result = clicked;
            return true;
        }
    }
    // 6, 7.
    if (s.current != lastSlot)
        s.fade = s.zoom = s.placeholderZoom = 0;
    if (s.confirm == 0)
        SlotsDrawDetails();
    // 8, 9.
    const auto [qx, qy, qw, qh] = s.questionArea;
    if (s.confirm == 1) {
        Portal_BlockCopy(s.screen, qx, qy, qw, qh, s.questionSave, 0, 0, 1);
        s.confirm = 2;
    }
    if (s.confirm == 2) {
        Sprite_Direct(kSlotsQuestionX, kSlotsQuestionY, s.question, 2);
        const int32_t answer = SaveSlots_AskOverwrite();
        if (answer != 2) {
            Portal_BlockCopy(s.questionSave, 0, 0, qw, qh, s.screen, qx, qy, 1);
            s.confirm = 0;
            if (answer == 1) {
                s.result = s.current;
                return true;
            }
        }
    }
    // 10.
    SlotsDrawPointer();
    Portal_Display(s.screen);
    if (MenuPointer.buttons == 0)
        s.clickLatch = false;
    ++s.frame;
    return false;
}

int32_t SaveSlots_Close()
{
    SaveSlotScreenRecord& s = SaveSlotScreen;
    const SlotsLayout& l = SlotsLayoutOf(s.human);
    if (s.human) {
        SlotsRestorePointerArea(MenuPointer.x, MenuPointer.y);
        SlotsDrawPointer();
        Portal_Display(s.screen);
    }
    SlotsPlayFlic(l.closeFlic, l.flicX, l.flicY, s.screen);
    for (const int32_t p : {s.panelSave, s.questionSave, s.pointerSave, s.screen})
        if (p >= 0)
            Portal_Destroy(p);
    for (const int32_t f : {s.systemFont, s.lcdFont, s.digitFont})
        if (f >= 0)
            Text_FreeFont(f);
    SlotsFreePictures();
    std::array<int32_t, 7> sprites = {s.emptyBox, s.usedBox, s.question, s.yes, s.human ? s.no : -1,
                                      s.placeholder, -1};
    for (const int32_t sp : sprites)
        if (sp >= 0)
            Sprite_Remove(sp);
    for (const int32_t sp : s.pointer)
        if (sp >= 0)
            Sprite_Remove(sp);
    for (const int32_t sp : s.decoration)
        if (sp >= 0)
            Sprite_Remove(sp);
    // The click that picked the slot or answered the question must not act on the screen
    // below, nor the Escape that closed the screen.
    Menu_SpendPress();
    if (s.result < 0)
        MenuKeyLatch = KEY_ESC;
    const int32_t result = s.result;
    const bool human = s.human;
    const int32_t flags = s.flags;
    s = SaveSlotScreenRecord{};
    s.human = human;
    s.flags = flags;
    s.result = result;
    return result;
}

namespace {

int32_t SlotsRun(bool human, int32_t flags)
{
    SaveSlots_Open(human, flags);
    while (!SaveSlots_Pass()) {
    }
    return SaveSlots_Close();
}

int32_t SlotsChoose(int32_t flags)
{
    SaveSlots_SetTexts();
    const int32_t index = Game.Side == 1 ? SaveSlots_HumanScreen(flags) : SaveSlots_AlienScreen(flags);
    return index + 1;
}

}  // namespace

int32_t SaveSlots_HumanScreen(int32_t flags) { return SlotsRun(true, flags); }
int32_t SaveSlots_AlienScreen(int32_t flags) { return SlotsRun(false, flags); }

int32_t SaveGame_Select(int32_t campaign)
{
    return SlotsChoose(campaign == 1 ? kSlotsSave | kSlotsCampaign : kSlotsSave);
}

int32_t SaveGame_SelectLoad(int32_t campaign)
{
    return SlotsChoose(campaign == 1 ? kSlotsLoad | kSlotsCampaign : kSlotsLoad);
}
