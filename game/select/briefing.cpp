/*
 * Plays the briefing ahead of a mission and leaves its text page on the screen. Front_Briefing
 * reads the mission's text into MissionText, loads the side's art, runs the cut-scene and the
 * spoken animation, then draws the page once and returns without waiting for the player.
 * BriefingLayout supplies much of what differs between the sides. Drawing goes into a 640 by 480
 * portal that BriefingShow puts on the display, so a change is not visible until that call.
 */
#include "game/select/briefing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/file/file.h"
#include "engine/flic/flic.h"
#include "engine/interface/gui.h"
#include "engine/keys/keys.h"
#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/switches.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/main/cutscene.h"
#include "game/shared/hittest.h"
#include "game/shared/shownname.h"
#include "game/select/debrief.h"
#include "game/select/lines.h"
#include "game/select/screen.h"
#include "game/select/side.h"
#include "platform/stop.h"

// Refilled by each Briefing_ReadMissionText; count tells how many lines are valid, and lines
// beyond it may still hold an earlier mission's text.
MissionTextRecord MissionText;

namespace {

// Side 1 has two accepted headings; every other side number is taken as alien.
bool BriefingSectionHeader(const std::string& word, uint32_t side)
{
    return side == 1 ? word == "HUMAN" || word == "BIONIC" : word == "ALIEN";
}

// Keeps a text line in its 60 bytes: a longer line is cut, keeping its line end.
void BriefingStoreLine(const std::string& line)
{
    if (MissionText.count >= kMissionTextLines)
        return;
    auto& out = MissionText.lines[MissionText.count++];
    // The copy below brings no NUL, so the zero fill is what ends the string and wipes a longer
    // line stored here before.
    out.fill('\0');
    std::string text = line;
    const bool end = !text.empty() && text.back() == '\n';
    if (end)
        text.pop_back();
    // Of the 60 bytes one is the NUL and, if the line had one, another is the line end: a
    // 70-character line with its end keeps 58 characters, one without keeps 59.
    const size_t room = kMissionTextWidth - 1 - (end ? 1 : 0);
    if (text.size() > room)
        text.resize(room);
    if (end)
        text += '\n';
    std::memcpy(out.data(), text.data(), text.size());
}

// The line as printed: up to its line end.
std::string BriefingPrintable(const std::array<char, kMissionTextWidth>& line)
{
    // The length is bounded by the array, and trailing line ends are dropped because each line is
    // printed at its own y.
    std::string text(line.data(), strnlen(line.data(), line.size()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

struct BriefingSide {
    const char* button;
    int32_t buttonX, buttonY;
    const char* frame;
    const char* animation;
    int32_t animationY;
    const char* still;
    const char* voice;
    const char* failure;   // follows the flic's path in the fatal message
};

BriefingSide BriefingLayout(bool human)
{
    if (human)
        return {"sats\\sprites\\icons\\launch", 153, 370, "desktop\\human\\human2.pcx", "hbriefb.flh", 16,
                "sats\\bitmaps\\lowmem\\hbrief.pcx", "sfx\\breif.wav", " has failed erm..."};
    return {"sats\\sprites\\icons\\briefbut", 0, 0, "desktop\\alien\\anewcon1.pcx", "brief.flh", 0,
            "sats\\bitmaps\\lowmem\\brief.pcx", "sfx\\albreif.wav", "has failed erm..."};
}

void BriefingLoadPicture(const char* name, int32_t portal)
{
    if (PCX_LoadPortal(name, portal) != 0)
        Select_Fatal(std::string("FAILED TO OPEN ( ") + name + " ) FILE");
}

void BriefingShow(int32_t screen)
{
    Portal_Select(screen);
    Front_ShowRect(0, 0, 640, 480);
}

}  // namespace

const char* Briefing_TextFile(int32_t language)
{
    static constexpr const char* kFiles[5] = {"miss_usa.txt", "fra_levs.txt", "ger_levs.txt", "esp_levs.txt",
                                              "ita_levs.txt"};
    // A language number outside the table falls back to the English file.
    return kFiles[language >= 0 && language < 5 ? language : 0];
}

void Briefing_ReadMissionText(int32_t mission)
{
    MissionText.count = 0;
    YRL_File* file = File_Open(Briefing_TextFile(Game.Language), "rt");
    if (!file)
        Select_Fatal("FAILED TO OPEN MISSION.TXT FILE ");
    std::string line;
    SelectRead r;
    // The side's section; the file's end right after another line ends the search.
    for (;;) {
        r = Select_ReadLine(file, line);
        if (r == SelectRead::None)
            break;
        if (BriefingSectionHeader(Select_Word(line, 0), Game.Side))
            break;
        if (r == SelectRead::LastLine) {
            File_Close(file);
            return;
        }
    }
    char key[24];
    // Mission 7 is looked up as LEVEL07.
    std::snprintf(key, sizeof key, "LEVEL%02d", mission);
    bool found = false;
    while (r == SelectRead::Line || r == SelectRead::LastLine) {
        r = Select_ReadLine(file, line);
        // A read that reports LastLine or None ends the search here, so a key on such a line is
        // not accepted and MissionText stays empty.
        if (r != SelectRead::Line)
            break;
        if (Select_Word(line, 0) == key) {
            found = true;
            break;
        }
    }
    // Copies lines up to END or ENDE. Lines beyond kMissionTextLines are read but dropped by
    // BriefingStoreLine.
    while (found && Select_ReadLine(file, line) == SelectRead::Line) {
        const std::string w = Select_Word(line, 0);
        if (w == "END" || w == "ENDE")
            break;
        BriefingStoreLine(line);
    }
    File_Close(file);
}

void Front_Briefing(int32_t mission)
{
    const bool human = Game.Side == 1;
    const BriefingSide side = BriefingLayout(human);
    Globe_ResetSlots();
    GUI_Init();
    Briefing_ReadMissionText(mission);
    MenuKeyLatch = 0;

    const int32_t font = Select_Font(Select_LcdFont(Game.Language), "FAILED TO OPEN ( fonts\\lcd2.fnt ) FILE");
    Text_PrintMode = 2;

    const int32_t group = GUI_CreateGroup(GUI_RADIO);
    const int32_t screen = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    const int32_t background = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    if (screen < 0 || background < 0)
        Select_Fatal("FAILED TO OPEN ( briefing portals ) FILE");
    Portal_Select(screen);
    Portal_Clear(0);
    Portal_Select(background);
    Portal_Clear(31);
    const int32_t button = Select_Sprite(side.button);
    GUI_AddButton(group, side.buttonX, side.buttonY, button);
    GUI_BuildHitMasks(group, 0);
    GUI_EnableGroup(group);
    Select_Sprite("sats\\sprites\\pointer1");
    // Handles that the other side does not load stay -1, and later code uses them under the same
    // test of human.
    int32_t highlight = -1, alienButton = -1;
    std::array<int32_t, 2> lights{-1, -1};
    if (human) {
        highlight = Select_Sprite("sats\\sprites\\icons\\launch2");
        lights = {Select_Sprite("desktop\\human\\blit008"), Select_Sprite("desktop\\human\\blit009")};
    } else {
        alienButton = Select_Sprite("sats\\sprites\\icons\\brefbut2");
        Globe_Load();
    }
    Select_LoadPointerSet(human ? 1 : 2);
    // Left loaded for the mission's dialogs.
    if (human) {
        for (const char* name : {"desktop\\human\\habort", "sats\\sprites\\icons\\hdiabuty", "sats\\sprites\\icons\\hdiabutn"})
            Select_Sprite(name);
    } else {
        Select_Sprite("desktop\\alien\\aabort");
    }

    BriefingLoadPicture(side.frame, screen);
    if (human) {
        BriefingLoadPicture("sats\\bitmaps\\scre001.pcx", background);
        // The picture covers the 448 by 448 view below the top 16 rows; the frame around it stays.
        Portal_BlockCopy(background, 0, 0, 448, 448, screen, 0, 16, 1);
    }
    BriefingShow(screen);

    Playlist_PlayMission(mission);

    if (human)
        Mouse_SetLimits(0, 630, 0, 470);
    else
        Mouse_SetLimits(15, 630, 16, 470);
    Mouse_SetPos(320, 240);
    if (human)
        Sprite_SetShade(155);
    Portal_Select(screen);

    const std::string path = std::string(Game.FlicPath) + "\\" + side.animation;
    const int32_t flic = Flic_Open(path.c_str(), screen, 0, side.animationY, FLIC_NO_SOUND);
    if (flic < 0)
        Select_Fatal(Front_FlicErrorText(Game_ShownName(path) + side.failure));
    Flic_SetRate(flic, 0);
    const int32_t frames = FlicHandles[static_cast<size_t>(flic)].record.info.frames;
    // Without a voice handle the animation runs silent, whereas a missing flic is fatal.
    const int32_t voice = Sound_LoadWav(side.voice);
    // Machines with the memory play it on the flic clock.
    Flic_SetRate(flic, MemoryOver16MB == 1 ? 25 << 16 : 0);
    if (SoundOn == 1 && voice >= 0)
        Sound_PlaySample(voice, 0, -1, -1, 0);

    Keys_FlushBuffer();
    // On the flic clock a frame may repeat or be skipped; a wrap past the last frame
    // ends the animation too.
    for (int32_t frame = 0, last = 0; frame < frames;) {
        platform::CheckGameStop();
        frame = Flic_NextFrame(flic);
        BriefingShow(screen);
        // Frames going backwards mean the clock has passed the end: after 97, a returned 2 ends
        // the loop instead of starting the animation again.
        if (frame < 0 || frame < last)
            break;
        last = frame;
        if (const int32_t press = Keys_GetBuffered(); press != -1) {
            // A key cuts the animation short: its still picture stands in for it.
            const int32_t still = Portal_Create(450, 450, 450, 450, 0, 0, 2, 0);
            // Without a portal or a readable picture the last frame shown simply stays.
            if (still >= 0) {
                if (PCX_LoadPortal(side.still, still) == 0)
                    Portal_BlockCopy(still, 0, 0, 448, 448, screen, 0, side.animationY, 1);
                Portal_Destroy(still);
            }
            BriefingShow(screen);
            // The key is spent here so that it does not count as a press on whatever comes next.
            Keys_UseUp(press);
            break;
        }
        Keys_Idle();
    }
    Flic_Close(flic);
    Portal_Copy(screen, 0, 0, background, 1);

    MenuResult = 0;
    if (KeyState[KEY_ESC] == 0 && KeyState[0x46] == 0)
        MenuKeyLatch = 0;
    Portal_Select(screen);
    Menu_ReadPointer();
    GUI_ShowGroup(group);
    if (human) {
        if (Desk_IconHit(MenuPointer.x, MenuPointer.y, side.buttonX, side.buttonY, button))
            Sprite_Direct(side.buttonX, side.buttonY, highlight, 2);
        // The side panel is repeated above and below.
        Portal_BlockCopy(screen, 466, 191, 160, 100, screen, 466, 29, 1);
        Portal_BlockCopy(screen, 466, 191, 160, 100, screen, 466, 351, 1);
        const int32_t places[4][3] = {{508, 20, 0}, {578, 20, 0}, {508, 460, 1}, {578, 460, 1}};
        // Of the remainders 0 to 7, a 6 or 7 lights a lamp, so about a quarter are lit; the page
        // is drawn once, so they do not blink.
        for (const auto& p : places)
            if (Maths_Random() % 8 > 5)
                Sprite_Direct(p[0], p[1], lights[static_cast<size_t>(p[2])], 3);
    } else {
        Globe_DrawSlots();
    }
    // The last of 28 lines starts at y 45 + 12 * 27 = 369 on the human page and at 80 + 11 * 27 =
    // 377 on the alien one, so a higher kMissionTextLines needs room below.
    for (int32_t i = 0; i < MissionText.count; ++i)
        Text_Print(32, human ? 45 + 12 * i : 80 + 11 * i, BriefingPrintable(MissionText.lines[static_cast<size_t>(i)]).c_str());
    if (!human)
        Sprite_Direct(187, 346, alienButton, 2);
    BriefingShow(screen);

    GUI_DeleteGroup(group);
    if (voice >= 0)
        Sound_FreeSample(voice);
    // Front_DebriefAnimation takes a negative handle as no animation, so a stale one cannot be
    // used.
    if (human)
        FrontDebriefAnimation = -1;
    (void)font;
}
