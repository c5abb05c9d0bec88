// The human campaign's start and the set-up of each visit of the satellite desktop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/deform/deform.h"
#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/flic/flic.h"
#include "engine/interface/gui.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/game.h"
#include "game/shared/switches.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/fileread/areas.h"
#include "game/fileread/messages.h"
#include "game/fileread/research.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/sats/globe.h"
#include "game/sats/panel.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"

// Puts a human campaign into its starting state and builds the satellite desktop for each visit.
// Sats_CampaignStart runs Sats_Init, which fills the satellite templates, reads the area tables,
// winds the clock back and lists three satellites. Sats_Setup relies on that list: it makes the
// portals, loads pictures, sprites, flics and samples into the shared SatsArt, links them to the
// satellite records, plays the entry flic and fades the globe in. The screen portal has to exist
// before any flic is opened, and the current satellite has to be chosen before the buttons are
// made. A picture or flic that fails to load ends the program.
SatsDeskArt SatsArt;
int32_t TimeSlider = 0;

namespace {

constexpr const char* kSatsModule = "sats.c";

// The exit after the error call keeps the noreturn promise even if Error_Handler comes back, so
// callers may use the file's result without a further check.
[[noreturn]] void SatsMissing(const std::string& name)
{
    const std::string text = "FAILED TO OPEN ( " + name + " ) FILE";
    Error_Handler(text.c_str(), 1, ERROR_PLACE(kSatsModule));
    std::exit(1);
}

// Makes a portal whose view is as large as its picture, cleared to 0. The new portal stays
// selected, so code that prints or draws into the selected portal must select its own target again
// after calling this.
int32_t SatsNewPortal(int32_t width, int32_t height)
{
    const int32_t p = Portal_Create(width, height, width, height, 0, 0, 2, 0);
    if (p < 0) {
        Error_Handler("The campaign desktop's pictures do not fit in memory", 1, ERROR_PLACE(kSatsModule));
        std::exit(1);
    }
    Portal_Select(p);
    Portal_Clear(0);
    return p;
}

void SatsLoadPicture(const char* name, int32_t portal)
{
    if (PCX_LoadPortal(name, portal) != 0)
        SatsMissing(name);
}

struct SatsFlicSize {
    int32_t width = 0, height = 0;
};

// Reads a flic's size from its header without opening it, because Flic_Open already wants the
// position and a centred position depends on the size. The bytes are copied into a fixed array,
// the form Flic_ParseHeader is given.
SatsFlicSize SatsFlicSizeOf(const char* path, const char* shortName)
{
    const uint8_t* bytes = Flic_GetFileHeader(path);
    if (!bytes)
        SatsMissing(shortName);
    std::array<uint8_t, kFlicHeaderSize> header{};
    std::memcpy(header.data(), bytes, header.size());
    const FlicHeaderInfo info = Flic_ParseHeader(header);
    return {info.width, info.height};
}

// Flics opened here draw into SatsArt.screen, so that portal must be made first. The handle
// returned is never negative, since a failed open ends the program; SatsFlicFrames relies on this
// when it indexes FlicHandles.
int32_t SatsOpenFlic(const char* shortName, int32_t x, int32_t y, uint32_t flags)
{
    char path[kGamePathSize + 32];
    std::snprintf(path, sizeof path, "%s\\%s", Game.FlicPath, shortName);
    const int32_t flic = Flic_Open(path, SatsArt.screen, x, y, flags);
    if (flic < 0)
        SatsMissing(shortName);
    Flic_SetRate(flic, 0);
    return flic;
}

int32_t SatsFlicFrames(int32_t flic) { return FlicHandles[static_cast<size_t>(flic)].record.info.frames; }

void SatsStartLoop()
{
    // Slot 6 is the looped background sample, so the order of names in SatsLoadSamples matters. A
    // negative handle means the sample is not there and the loop is skipped.
    if (SoundOn && SatsArt.samples[6] >= 0)
        Sound_PlaySample(SatsArt.samples[6], 0, -1, -1, SOUND_LOOP);
}

// Builds one template for each satellite kind. The kinds share their place, speed, fuel and life,
// and differ in Kind and in the three colours.
void SatsFillTemplates()
{
    struct Start {
        int32_t x, y, amplitude, phase;
    };
    // One row for each language: x, y, amplitude and phase. Language 1, for example, starts at x
    // 385, y 71 with amplitude 89 and phase 165.
    static constexpr Start kStarts[5] = {
        {384, 65, 95, 163}, {385, 71, 89, 165}, {397, 69, 91, 176}, {385, 84, 76, 166}, {403, 81, 79, 184}};
    static constexpr int32_t kColours[3] = {0xFFFF, 0xF800, 0x0FFF};
    static constexpr int32_t kLit[3] = {0x001F, 0, 0};
    static constexpr int32_t kDark[3] = {0x3800, 0, 0x0909};
    for (int32_t t = 0; t < 3; ++t) {
        CampaignSatellite s{};
        // Kind runs from 1 to 3 while the art arrays count from 0, so users of the record check
        // the range and subtract 1.
        s.Kind = static_cast<uint8_t>(t + 1);
        s.OrbitColour = kColours[t];
        s.TintLit = kLit[t];
        s.TintDark = kDark[t];
        s.Step = 2;
        s.Speed = 20;
        s.Fuel = 24.0f;
        s.Life = 22.0f;
        s.Present = 1;
        s.State = 0;
        // A language outside the five rows keeps the zeros of the fresh record for place,
        // amplitude and phase, instead of reading past the table.
        if (Game.Language < 5) {
            const Start& st = kStarts[Game.Language];
            s.X = s.FocusX = st.x;
            s.Y = s.FocusY = st.y;
            s.Amplitude = s.TargetAmplitude = st.amplitude;
            s.Phase = s.TargetPhase = st.phase;
        }
        SatTemplate[static_cast<size_t>(t)] = s;
    }
}

}  // namespace

void Sats_Init()
{
    GUI_Init();
    GUI_CloseAllWindows();
    // The templates have to be ready before the Campaign_AddSatellite calls further down.
    SatsFillTemplates();
    AreaLost.fill(0);
    AreaStockCount.fill(0);
    static constexpr const char* kTables[5] = {"usatable.txt", "fratable.txt", "gertable.txt", "spatable.txt",
                                               "itatable.txt"};
    static constexpr const char* kResearch[5] = {"res_usa.txt", "frenres.txt", "germres.txt", "spanres.txt",
                                                 "italres.txt"};
    // An unknown language falls back to the first file names, so both name tables are always
    // indexed within their five entries.
    const size_t lang = Game.Language < 5 ? Game.Language : 0;
    // This small window is open only while the area table is read. If it cannot be made, the table
    // is still read and only the title and the closing are skipped.
    AreaListWindow = GUI_CreateWindow(15, 5, 12, 20, kWindowNoFrame);
    if (AreaListWindow >= 0)
        GUI_SetWindowTitle(AreaListWindow, 12, 0, 31, "AREA");
    Table_Read(kTables[lang], CampaignAreas);
    if (AreaListWindow >= 0)
        GUI_CloseWindow(AreaListWindow);
    AreaListWindow = -1;
    Table_HumanStartValues();
    for (auto& row : SulphurGrid.Cells)
        for (SulphurCell& cell : row)
            cell = SulphurCell{3, 0, 0, 0};
    SulphurGrid.PlumeCount = SulphurGrid.CleanerCount = SulphurGrid.TrailCount = 0;
    SulphurGrid.Plumes = {};
    SulphurGrid.Trails = {};
    SulphurGrid.Cleaners = {};
    // The areas' pollution follows the cells just cleared, and the attack days start
    // again: rows and counters outlive a campaign played before in the same run.
    for (AreaRecord& r : CampaignAreas)
        r.Pollution = 0.0f;
    AttackDays = 0;
    // The sixth lost mission ends a campaign: the losses of one played before count not.
    MissionLossCount = 0;
    CampaignClock = CampaignClockRecord{};
    // The campaign opens at 8 hours on day 1 of month 0. These fields are set before
    // Campaign_ClockSeconds is called below.
    CampaignClock.Hours = 8;
    CampaignClock.Day = 1;
    CampaignClock.Month = 0;
    CampaignClock.Year = Game.Language == 2 ? 2010 : 2015;
    TimeSlider = 0;
    CampaignSatelliteCount = 0;
    // The numbers are template indices, so the kinds are added in the order 1, 3, 2. The count is
    // set to 0 first, so satellites of an earlier campaign do not stay in the list.
    for (const int32_t t : {0, 2, 1})
        Campaign_AddSatellite(t);
    SatsLastSatellite = -1;
    // Both marks take the same value, so no campaign time has passed between them at the start.
    CampaignClock.Mark = CampaignClock.Now = Campaign_ClockSeconds();
    Messages_Reset();
    costing_read();
    if (Game.GameMode == 1) {
        // If the research file cannot be read, the function returns early: the month names and the
        // order are not chosen, while everything set above stays in place.
        if (Research_Read(kResearch[lang]) == -1)
            return;
        CampaignMonthNames = Game.Language == 3 ? CampaignMonthNamesSpanish : CampaignMonthNamesOther;
        Campaign_ChooseOrder();
    }
}

// Gets the satellite records ready for a visit. Without a loaded save, each listed satellite
// becomes working again (State 0). With one, the saved states are kept and the dead records are
// removed.
void Sats_ReviveSatellites(bool loaded)
{
    // With an empty list the whole array is marked dead, not just the listed part. Code that looks
    // at a record without checking the count, such as record 0, then finds State 1 rather than a
    // leftover working satellite.
    auto allDead = [] {
        for (CampaignSatellite& s : CampaignSatellites) {
            s.State = 1;
            s.Present = 1;
        }
    };
    // The count is held to the array's size, so a larger one cannot lead the loop past the last
    // record.
    const int32_t count = CampaignSatelliteCount < kMaxCampaignSatellites ? CampaignSatelliteCount : kMaxCampaignSatellites;
    if (count <= 0) {
        allDead();
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
        s.Present = 1;
        if (!loaded)
            s.State = 0;
    }
    if (!loaded)
        return;
    // A loaded list keeps its working satellites in order at the front: counting the
    // live ones over records left in place would lose a live one behind a dead one.
    Sats_RemoveDead();
    if (CampaignSatelliteCount <= 0)
        allDead();
}

void Sats_CampaignStart(int32_t side)
{
    if (side != 1) {
        Error_Handler("The alien campaign start: not part of this version of the game", 1, ERROR_PLACE(kSatsModule));
        std::exit(1);
    }
    Sats_Init();
    // Sats_Init clears only the stock counts; the stock entries themselves are emptied here.
    for (auto& stock : AreaStock)
        stock.fill(0);
    AreaStockCount.fill(0);
    for (auto& row : SulphurGrid.Cells)
        for (SulphurCell& cell : row)
            cell = SulphurCell{3, 0, 0, 0};
}

namespace {

void SatsLoadSprites()
{
    SatsDeskArt& a = SatsArt;
    char name[64];
    // The arrow files are numbered from 0, arw0 to arw8, while the animation files below count
    // from 0001 to 0015, hence the i + 1 there.
    for (int32_t i = 0; i < 9; ++i) {
        std::snprintf(name, sizeof name, "sats\\sprites\\arrow\\arw%d", i);
        a.arrows[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    static constexpr const char* kAnim[3] = {"sats\\sprites\\sat1\\mwsp%04d", "sats\\sprites\\sat2\\mlsp%04d",
                                             "sats\\sprites\\sat3\\mcsp%04d"};
    for (size_t k = 0; k < 3; ++k)
        for (int32_t i = 0; i < 15; ++i) {
            std::snprintf(name, sizeof name, kAnim[k], i + 1);
            a.anim[k][static_cast<size_t>(i)] = Sprite_Load(name);
        }
    // The icon files are numbered differently from the kinds: kind 1 uses 02, kind 2 uses 03 and
    // kind 3 uses 01. Sorting this list would give satellites each other's icons.
    static constexpr const char* kIcons[3] = {"02", "03", "01"};
    for (size_t k = 0; k < 3; ++k) {
        std::snprintf(name, sizeof name, "sats\\sprites\\icons\\satbut%s", kIcons[k]);
        a.icon[k] = Sprite_Load(name);
        std::snprintf(name, sizeof name, "sats\\sprites\\icons\\satbon%s", kIcons[k]);
        a.iconOn[k] = Sprite_Load(name);
    }
    for (int32_t i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "sats\\sprites\\icons\\hbut%02d", i + 1);
        a.command[static_cast<size_t>(i)] = Sprite_Load(name);
        std::snprintf(name, sizeof name, "sats\\sprites\\icons\\hbuton%02d", i + 1);
        a.commandOn[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    // The sixth command button has its own file names, so it is loaded outside the numbered loop.
    // Slot 5 must be filled because SatsCreateGroups makes six buttons.
    a.command[5] = Sprite_Load("sats\\sprites\\icons\\hbutsave");
    a.commandOn[5] = Sprite_Load("sats\\sprites\\icons\\hbutsaon");
    a.commandShade[0] = Sprite_Load("sats\\sprites\\icons\\hbutsha1");
    a.commandShade[1] = Sprite_Load("sats\\sprites\\icons\\hbutsha2");
    a.red = Sprite_Load("sats\\sprites\\icons\\balr0001");
    a.green = Sprite_Load("sats\\sprites\\icons\\balg0001");
    a.yellow = Sprite_Load("sats\\sprites\\icons\\baly0001");
    a.selector = Sprite_Load("sats\\sprites\\icons\\selector");
    a.flashL = Sprite_Load("sats\\sprites\\flashl");
    a.flashR = Sprite_Load("sats\\sprites\\flashr");
    a.upOut = Sprite_Load("oruksys\\u_b_out");
    a.downOut = Sprite_Load("oruksys\\d_b_out");
    a.timeSlider = Sprite_Load("sats\\sprites\\timeslid");
    static constexpr const char* kPointers[3] = {"icom", "icop", "icot"};
    for (size_t s = 0; s < 3; ++s)
        for (int32_t i = 0; i < 4; ++i) {
            std::snprintf(name, sizeof name, "desktop\\pointers\\human\\%s%04d", kPointers[s], i + 1);
            a.pointers[s][static_cast<size_t>(i)] = Sprite_Load(name);
        }
    for (int32_t i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "sats\\sprites\\icpo%04d", i + 1);
        a.transferPointer[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    a.yes = Sprite_Load("sats\\sprites\\hdiabuty");
    a.no = Sprite_Load("sats\\sprites\\hdiabutn");
    a.border = Sprite_Load("sats\\sprites\\border");
    const size_t lang = Game.Language < 5 ? Game.Language : 0;
    static constexpr const char* kQuit[5] = {"desktop\\human\\hquit", "desktop\\human\\hfquit", "desktop\\human\\hgquit",
                                             "desktop\\human\\hsquit", "desktop\\human\\hiquit"};
    static constexpr const char* kShade[5] = {"gfx\\status\\human\\pauseds", "gfx\\status\\human\\frenpsha",
                                              "gfx\\status\\human\\germpsha", "gfx\\status\\human\\spanpsha",
                                              "gfx\\status\\human\\italpsha"};
    static constexpr const char* kPause[5] = {"gfx\\status\\human\\paused", "gfx\\status\\human\\frenpaus",
                                              "gfx\\status\\human\\germpaus", "gfx\\status\\human\\spanpaus",
                                              "gfx\\status\\human\\italpaus"};
    a.quit = Sprite_Load(kQuit[lang]);
    a.pauseShade = Sprite_Load(kShade[lang]);
    a.pause = Sprite_Load(kPause[lang]);
}

void SatsLoadSamples()
{
    static constexpr const char* kSamples[9] = {"sfx\\dive1.wav",    "sfx\\pop1.wav",   "sfx\\sfx1.wav",
                                                "sfx\\hglobero.wav", "sfx\\clink1.wav", "sfx\\click6.wav",
                                                "sfx\\deepb2.wav",   "sfx\\bowler.wav", "sfx\\clunk.wav"};
    for (size_t i = 0; i < 9; ++i)
        SatsArt.samples[i] = Sound_LoadWav(kSamples[i]);
}

// Makes the satellite icons down the right side and the command buttons along the top. It needs
// the sprites, the final satellite list and SatsDesk.currentSatellite.
void SatsCreateGroups()
{
    SatsDeskArt& a = SatsArt;
    a.iconGroup = GUI_CreateGroup(GUI_RADIO);
    for (int32_t i = 0; i < CampaignSatelliteCount && i < kSatsIconSlots; ++i) {
        const CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
        // A satellite that is skipped leaves its place empty, because the button's height comes
        // from i and not from the number of buttons made.
        if (s.Kind < 1 || s.Kind > 3 || s.State != 0)
            continue;
        const size_t k = s.Kind - 1u;
        const int32_t id = GUI_AddButton(a.iconGroup, 607, 31 + 60 * i, a.icon[k]);
        GUI_SetButtonSelectedSprite(a.iconGroup, id, a.iconOn[k]);
        // The button's result is the satellite's index in the list, not the button's id; the two
        // differ once a satellite has been skipped.
        GUI_SetButtonResult(a.iconGroup, id, i);
        GUI_BuildHitMasks(a.iconGroup, id);
    }
    a.commandGroup = GUI_CreateGroup(GUI_MOMENTARY);
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t id = GUI_AddButton(a.commandGroup, 25 + 50 * i, 17, a.command[static_cast<size_t>(i)]);
        GUI_SetButtonSelectedSprite(a.commandGroup, id, a.commandOn[static_cast<size_t>(i)]);
        GUI_SetButtonResult(a.commandGroup, id, i);
        GUI_BuildHitMasks(a.commandGroup, id);
    }
    GUI_EnableGroup(a.iconGroup);
    GUI_EnableGroup(a.commandGroup);
    // Plays a press and release on the current satellite's icon, so the radio group agrees with
    // the desk. Icons start at x 607 and y 31 + 60 * i, so for satellite 2 the point 620, 160 lies
    // 13 right of and 9 below the corner at 607, 151.
    const int32_t iconY = 40 + 60 * SatsDesk.currentSatellite;
    GUI_CheckGroup(a.iconGroup, 620, iconY, 1);
    GUI_CheckGroup(a.iconGroup, 620, iconY, 0);
    Mouse_SetLimits(17, 624, 17, 464);
    Mouse_SetPos(320, 240);
}

}  // namespace


int32_t Sats_Setup()
{
    SatsDeskArt& a = SatsArt;
    SatsDeskState& d = SatsDesk;
    // Drops the handles of an earlier visit; every portal, sprite and flic below is obtained anew.
    a = SatsDeskArt{};
    ReportLineCount = 0;
    // The clock, the bars' values and the message window print in the current font
    // with plain text: the side screen before a new campaign leaves the additive mode,
    // in which nothing printed here would show.
    Text_PrintMode = 2;
    GUI_Init();
    GUI_CloseAllWindows();
    Orbit_BuildStretch();
    // The lens is 300 by 300, and the globe buffers made below are 302 by 302, slightly larger
    // than it.
    a.lens = Deform_CreateLens(300, 300, 3);
    Sats_LoadPanelSprites();

    a.orbit = SatsNewPortal(600, 300);
    a.working = SatsNewPortal(600, 300);
    a.clean = SatsNewPortal(600, 300);
    a.shaded = SatsNewPortal(600, 300);
    for (int32_t& g : a.globe)
        g = SatsNewPortal(302, 302);
    a.screen = SatsNewPortal(640, 480);
    SatsScreenPortal = a.screen;
    a.cleanDesk = SatsNewPortal(640, 480);
    a.pointerBack = SatsNewPortal(50, 50);
    a.ground = SatsNewPortal(448, 448);
    a.viewMask = SatsNewPortal(100, 100);
    a.view = SatsNewPortal(100, 100);
    a.heat = SatsNewPortal(100, 100);
    for (int32_t& p : SatsMessage.pages)
        p = SatsNewPortal(kSatsPageWidth, kSatsPageHeight);
    SatsMessage.shown = 0;
    SatsMessage.scroll = 0;
    for (int32_t& s : a.stills)
        s = SatsNewPortal(170, 110);
    a.bar = SatsNewPortal(66, 20);
    SatsLoadSprites();

    SatsLoadPicture("sats\\bitmaps\\earthsm.pcx", a.clean);
    SatsLoadPicture("sats\\bitmaps\\earthgsm.pcx", a.shaded);
    SatsLoadPicture("sats\\bitmaps\\blip.pcx", a.viewMask);
    SatsLoadPicture("sats\\bitmaps\\satabar2.pcx", a.bar);
    Portal_BlockCopy(a.clean, 0, 0, 600, 300, a.working, 0, 0, 1);

    static constexpr const char* kWorking[3] = {"wsat.flc", "lsat.flc", "csat.flc"};
    static constexpr const char* kBurn[3] = {"wsatburn.flc", "lsatburn.flc", "csatburn.flc"};
    std::array<SatsFlicSize, 3> sizes{};
    for (size_t k = 0; k < 3; ++k) {
        char path[kGamePathSize + 32];
        std::snprintf(path, sizeof path, "%s\\%s", Game.FlicPath, kWorking[k]);
        sizes[k] = SatsFlicSizeOf(path, kWorking[k]);
    }
    const uint32_t mid = static_cast<uint32_t>(MemoryOver16MB ? 1 : 0) | FLIC_NO_SOUND;
    // Centres each flic on 472, 74, the middle of the 160 by 100 view whose corner is at 392, 24.
    // A flic of 160 by 100 gives 472 - 80 = 392 and 74 - 50 = 24.
    for (size_t k = 0; k < 3; ++k)
        a.working3[k] = SatsOpenFlic(kWorking[k], 472 - sizes[k].width / 2, 74 - sizes[k].height / 2, mid);
    // The burn flics and the static flic are all placed by the size of the first working flic, not
    // by their own.
    const int32_t bx = 472 - sizes[0].width / 2, by = 74 - sizes[0].height / 2;
    for (size_t k = 0; k < 3; ++k) {
        a.burn[k] = SatsOpenFlic(kBurn[k], bx, by, mid);
        a.burnFrames[k] = SatsFlicFrames(a.burn[k]);
    }
    a.dead = SatsOpenFlic("static2.flc", bx, by, 9);
    // The three flics draw into the same part of the screen portal, so each first frame must be
    // copied away before the next flic covers it.
    for (const size_t k : {size_t{2}, size_t{1}, size_t{0}}) {
        Flic_NextFrame(a.working3[k]);
        Portal_BlockCopy(a.screen, 392, 24, 160, 100, a.stills[k], 0, 0, 1);
    }
    for (int32_t i = 0; i < CampaignSatelliteCount && i < kMaxCampaignSatellites; ++i) {
        CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
        if (s.Kind < 1 || s.Kind > 3)
            continue;
        const size_t k = s.Kind - 1u;
        // The flics and stills were just opened again, so each record needs the new handles.
        // Satellites of one kind share one flic, and with it the frame it stands at.
        s.Flic = a.working3[k];
        Flic_GotoFrame(s.Flic, 1);
        s.StillPortal = a.stills[k];
        s.NormalFlic = a.working3[k];
        s.BurnFlic = a.burn[k];
        s.BurnFrames = a.burnFrames[k];
    }
    const uint32_t high = static_cast<uint32_t>(MemoryOver23MB ? 1 : 0) | FLIC_NO_SOUND;
    const int32_t entry = SatsOpenFlic("newsat.flh", 0, 0, high);
    const int32_t entryFrames = SatsFlicFrames(entry);

    d = SatsDeskState{};
    d.desktopContinue = 1;
    d.reportedAttacks = AttackCounter;
    Globe = GlobeSpin{};
    Globe.turn = 230;
    Globe.centre = Globe_CentreOf(230);
    Globe.set = 1;
    Globe.speed = 5;
    d.viewX = 600;
    MenuKeyLatch = 0;
    for (SatsBlockLine& l : SatsBlock.layout)
        l = SatsBlockLine{270, 370, 250, 150};

    // A campaign save chosen in the menus is loaded by the game flow before the desktop;
    // its satellites stay as saved on this first visit.
    // The satellites are listed before their icons are made.
    Sats_ReviveSatellites(CampaignLoadRequest == 1);
    // The request holds for one visit; left set, the next visit would also be treated as a loaded
    // one.
    CampaignLoadRequest = 0;
    // Not the oldest satellite, worn out while fresh ones wait below it: the one looked
    // at before the mission, or the freshest. The report tells its days.
    d.currentSatellite = Sats_StartSatellite();
    Sats_AreaReport(0);
    Sats_ResetMessage(ReportLineCount);
    Sats_StartText(ReportLineCount, 0);
    // TextPage holds pointers into ReportLines, not copies, so a later change to a report line
    // also changes the text the page points at.
    for (size_t i = 0; i < TextPage.size(); ++i)
        TextPage[i] = ReportLines[i].data();
    SatsCreateGroups();
    SatsLoadSamples();
    // With no satellites left, record 0 is given the static flic in place of a working one.
    if (CampaignSatelliteCount <= 0)
        CampaignSatellites[0].Flic = a.dead;

    Vesa_SetMode(273);
    CampaignSatellite& current = CampaignSatellites[static_cast<size_t>(d.currentSatellite)];
    current.Step = Sats_StepOf(current.Speed);
    Sats_ComposeGlobe();

    SatsStartLoop();
    // Each pass draws the next frame into the screen portal, and only the blit brings it to the
    // display.
    for (int32_t f = 0; f < entryFrames; ++f) {
        Flic_NextFrame(entry);
        Sats_BlitRect(0, 0, 640, 480);
        FX_Delay(10);
    }
    Flic_Close(entry);
    SatsStartLoop();

    // Taken before the buttons and bars are drawn, so cleanDesk holds the desktop without them.
    Portal_BlockCopy(a.screen, 0, 0, 640, 480, a.cleanDesk, 0, 0, 1);
    Portal_Select(a.screen);
    if (CampaignSatelliteCount > 0)
        GUI_ShowGroup(a.iconGroup);
    GUI_ShowGroup(a.commandGroup);
    Sats_DrawDeskBars();
    // Prepares both ends of the fade: buffer 1 gets the desktop with the globe laid over it,
    // buffer 0 the same area without the globe. Buffer 2 must be used here first, because the fade
    // writes its mixed pictures into it.
    Portal_BlockCopy(a.screen, 31, 38, 302, 302, a.globe[1], 0, 0, 1);
    Portal_BlockCopy(a.globe[2], 0, 0, 302, 302, a.globe[1], 0, 0, 2);
    Portal_BlockCopy(a.screen, 31, 38, 302, 302, a.globe[0], 0, 0, 1);
    Portal_Select(a.screen);
    if (CampaignSatelliteCount > 0)
        GUI_ShowGroup(a.iconGroup);
    GUI_ShowGroup(a.commandGroup);
    Sats_DrawDeskBars();
    if (CampaignSatelliteCount > 0 && current.StillPortal >= 0 && Portal_Active(current.StillPortal))
        Portal_BlockCopy(current.StillPortal, 0, 0, 160, 100, a.screen, 392, 24, 1);
    Sats_BlitRect(0, 0, 640, 480);

    // The globe fades in over the bare desktop.
    for (int32_t level = 0; level <= 32; level += 2) {
        Sats_CrossFade(a.globe[2], a.globe[0], a.globe[1], level);
        Portal_BlockCopy(a.globe[2], 0, 0, 302, 302, a.screen, 31, 38, 1);
        Sats_BlitRect(391, 24, 160, 100);
        Sats_BlitRect(31, 38, 302, 302);
    }
    if (current.Flic >= 0)
        Flic_GotoFrame(current.Flic, 1);
    // Buffer 0 still holds the desktop behind the globe; it is emptied because Sats_ComposeGlobe
    // uses it for the orbit picture.
    Portal_Select(a.globe[0]);
    Portal_Clear(0);

    d.viewX = current.X;
    // The previous pointer position matches the place SatsCreateGroups put the mouse, so the first
    // comparison sees no jump.
    d.prevX = 320;
    d.prevY = 240;
    d.paused = 0;
    d.speedBarHeld = d.timeSliderHeld = 0;
    Sats_ResetMessage(ReportLineCount);
    d.glowPortal = -1;
    Portal_Destroy(a.ground);
    a.ground = SatsNewPortal(480, 480);
    d.quitBlink = 0;
    d.shiftSLatch = 0;
    // The keys held as the desk comes up were pressed before it could be seen: the Esc
    // that left the mission, a Space pressed for the mission's panel as it ended (or
    // again while the globe faded in). None of them opens the quit question or chooses
    // a mission here; each acts again once let go and pressed on the desk.
    Menu_SpendKeys();
    // Making the ground portal left that one selected, so the screen must be selected again before
    // the desk draws.
    Portal_Select(a.screen);
    return d.desktopContinue;
}

// The globe picture: the working map through the lens into the third buffer, the
// current satellite's orbit laid over it.
void Sats_ComposeGlobe()
{
    SatsDeskArt& a = SatsArt;
    Deform_Draw(a.lens, a.working, Globe.turn, 0, a.globe[2], 0, 0, 0);
    const int32_t cs = SatsDesk.currentSatellite;
    if (CampaignSatelliteCount > 0 && cs >= 0 && cs < kMaxCampaignSatellites) {
        const CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(cs)];
        // With an empty list this step is skipped, and the orbit portal goes through the lens with
        // whatever it already holds.
        Orbit_Draw(a.orbit, s.Phase, s.Amplitude, 0xFFFF);
    }
    // The orbit takes the same lens and the same turn as the map, which keeps it in place over the
    // map as the globe turns.
    Deform_Draw(a.lens, a.orbit, Globe.turn, 0, a.globe[0], 0, 0, 0);
    Portal_BlockCopy(a.globe[0], 0, 0, 302, 302, a.globe[2], 0, 0, 2);
}

void Sats_DrawDeskBars()
{
    const int32_t cs = SatsDesk.currentSatellite;
    if (cs < 0 || cs >= kMaxCampaignSatellites)
        return;
    CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(cs)];
    // 24 and 22 are the fuel and life the templates start with, so a new satellite counts as full
    // on both bars.
    const int32_t fuel = Sats_Percent(s.Fuel, 24.0f), life = Sats_Percent(s.Life, 22.0f);
    // The step is brought into line with the speed even for a dead satellite, whose bars are then
    // not drawn.
    s.Step = Sats_StepOf(s.Speed);
    if (s.State != 0 || CampaignSatelliteCount <= 0)
        return;
    Sats_DrawBar(SatsArt.bar, 438, 240, s.Speed, SatsArt.screen);
    Sats_DrawBar(SatsArt.bar, 438, 272, fuel, SatsArt.screen);
    Sats_DrawBar(SatsArt.bar, 438, 304, life, SatsArt.screen);
    // Text_PrintNumber is given no portal, so the screen is selected first. Each number stands 2
    // below the top of its bar, such as 242 for the bar at 240.
    Portal_Select(SatsArt.screen);
    Text_PrintNumber(525, 242, s.Speed);
    Text_PrintNumber(525, 274, fuel);
    Text_PrintNumber(525, 306, life);
}
