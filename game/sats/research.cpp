// The human campaign's research and manufacture screen: the open areas on the left,
// the effort dial between research and manufacture in the middle, and a sliding strip
// with a carousel for each kind of job. The campaign clock runs on while it is open.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/error/error.h"
#include "engine/interface/gui.h"
#include "engine/keys/keys.h"
#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/sound/sound.h"
#include "engine/sprites/rotate.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/shared/switches.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/intro/menupointer.h"
#include "game/shared/hittest.h"
#include "game/sats/panel.h"
#include "game/sats/research.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "platform/stop.h"

// Runs the screen as a loop: Research_Open prepares state, sprites, list and font, Research_Frame
// runs until it returns false, and Research_Close cleans up. The selected row leads through
// AreaListMap to an area record, and Research_BuildVisible makes the item lists for that area's
// two rotors. The item at a rotor's front is the one a click or Return starts, and the job is
// written into the area record. A frame draws before it applies a new selection or dial position,
// so these show on the next one. Rotor 0 and panel 0 are research, 1 is manufacture.
ResearchScreenState ResearchScreen;

namespace {

constexpr const char* kResearchModule = "sats.c";
// Strip offset with the manufacture panel in view; 358 plus the 640 columns shown stays inside the
// 1000 wide strip.
constexpr int32_t kStripEnd = 358;
// KeyState slots the screen sets itself: a step up or down sets one, the list window can read it
// as its own key on the next frame, and it is then cleared.
constexpr int32_t kListUpKey = 212, kListDownKey = 213;

// A research row can hold the same handle as a manufacture row, so the two tables are loaded and
// freed together.
std::array<int32_t, kResearchRows> ResearchRowSprites{};
std::array<int32_t, kResearchRows> ManufactureRowSprites{};
// Which listed areas were already lost when the list was built. Comparing with this lets a new
// loss cause one rebuild instead of one per frame.
std::array<bool, kAreaRows> ResearchListedLost{};
int32_t ResearchScreenLcd = -1;

bool ResearchKey(int32_t scan) { return KeyState[static_cast<size_t>(scan)].load() != 0; }

void ResearchPlay(size_t sample, uint32_t flags = 0)
{
    if (SoundOn && SatsArt.samples[sample] >= 0)
        Sound_PlaySample(SatsArt.samples[sample], 0, -1, -1, flags);
}

// Turns the selected row into its area record, or null when the row is outside the list or maps to
// no record; callers must test for null.
AreaRecord* ResearchArea()
{
    const int32_t row = ResearchScreen.selectedRow;
    if (row < 0 || row >= AreaListCount)
        return nullptr;
    const uint8_t area = AreaListMap[static_cast<size_t>(row)];
    return area < kAreaRows ? &CampaignAreas[area] : nullptr;
}

// A raised rotor counts as settled too. Slide clicks, the area list and the viewer arrows wait for
// this.
bool RotorsRest()
{
    for (const ItemRotor& r : ItemRotors)
        if (r.state != ROTOR_REST && r.state != ROTOR_RAISED)
            return false;
    return true;
}

// Areas the list offers: not finished and open.
bool ResearchPickable(int32_t area)
{
    return area >= 0 && area < kCampaignAreas && AreaLost[static_cast<size_t>(area)] == 0 &&
           AreaStatus[static_cast<size_t>(area)].Open == 1;
}

void ResearchRememberListed()
{
    ResearchListedLost.fill(false);
    for (int32_t r = 0; r < AreaListCount; ++r) {
        const uint8_t a = AreaListMap[static_cast<size_t>(r)];
        if (a < kAreaRows)
            ResearchListedLost[a] = AreaLost[a] != 0;
    }
}

bool ResearchListedAreaFinished()
{
    for (int32_t r = 0; r < AreaListCount; ++r) {
        const uint8_t a = AreaListMap[static_cast<size_t>(r)];
        if (a < kAreaRows && AreaLost[a] != 0 && !ResearchListedLost[a])
            return true;
    }
    return false;
}

// The rotor's front is an index into the visible list, not an item number, so it is checked
// against that list before the lookup. -1 means there is no item to show or start.
int32_t ResearchFrontItem(int32_t rotor)
{
    const ResearchScreenState& s = ResearchScreen;
    const ItemRotor& r = ItemRotors[static_cast<size_t>(rotor)];
    const int32_t count = rotor == 0 ? s.researchCount : s.manufactureCount;
    if (count <= 0 || r.count <= 0 || r.front < 0 || r.front >= count)
        return -1;
    return rotor == 0 ? s.research[static_cast<size_t>(r.front)] : s.manufacture[static_cast<size_t>(r.front)];
}

// The shown days of the active panel's front item.
double ResearchFrontDays(int32_t rotor)
{
    const AreaRecord* a = ResearchArea();
    const int32_t item = ResearchFrontItem(rotor);
    if (!a || item < 0)
        return 0.0;
    const int32_t days =
        rotor == 0 ? ResearchItems[static_cast<size_t>(item)].Days : ManufactureItems[static_cast<size_t>(item)].Days;
    return Research_JobDays(days, rotor == 0 ? a->ResearchShare : a->ManufactureShare);
}

void ResearchSetupRotors(const AreaRecord& a, int32_t area)
{
    const ResearchScreenState& s = ResearchScreen;
    if (AreaResearchCount[static_cast<size_t>(area)] != 0)
        Rotor_Setup(s.researchCount, 0, 25, 256);
    else
        Rotor_Setup(0, 0, 25, 256);
    Rotor_Setup(s.manufactureCount, 1, 25, 256);
    (void)a;
}

const char* ResearchLcdFont(int32_t language)
{
    static constexpr const char* kFonts[5] = {"fonts\\lcd2.fnt", "fonts\\lcdfren.fnt", "fonts\\lcdgerm.fnt",
                                              "fonts\\lcdspan.fnt", "fonts\\lcdital.fnt"};
    return kFonts[language >= 0 && language < 5 ? language : 0];
}

// pollution is a format string given one integer, so a translation must keep exactly one %d; the
// other texts are joined on as they are.
struct ResearchTexts {
    const char* population;
    const char* pollution;
    const char* researchOne;
    const char* researchMany;
    const char* buildOne;
    const char* buildMany;
};

const ResearchTexts& ResearchTextsOf(int32_t language)
{
    static constexpr ResearchTexts kTexts[5] = {
        {"pop.: ", "pollution: %d", " day / research", " day / research", " day / build", " days / build"},
        {"pop.: ", "pollution: %d", " jours / recherche", " jours / recherche", " jours", " jours"},
        {"BEV.: ", "verschmutzung: %d", " forscshungstage", " forschungstage", " forschungstage", " forschungstage"},
        {"pob.: ", "poluci]n: %d", " dias", " dias", " dias", " dias"},
        {"pop.: ", "pollution: %d", " giorni / ricerca", " giorni / ricerca", " giorni", " giorni"},
    };
    return kTexts[language >= 0 && language < 5 ? language : 0];
}

void ResearchPrintCentred(int32_t y, const std::string& text)
{
    // Counts 8 pixels per character around column 317: ten characters start at 277.
    Text_Print(317 - 4 * static_cast<int32_t>(text.size()), y, text.c_str());
}

void ResearchDrawTimeBar(int32_t x, int32_t left, int32_t total)
{
    const SatsPanelArt& p = SatsPanel;
    if (p.timeFull >= 0)
        Sprite_Direct(x, 382, p.timeFull, 2);
    // Without a running job both values are 0, so the full bar stays whole and nothing is divided
    // by zero.
    if (p.timeEmpty < 0 || total <= 0)
        return;
    // The bar drains from the top: as many rows of the empty one as days have gone.
    Plot_Section = PlotSection{0, 0, Sprite_GetWidth(p.timeEmpty), 60 - 60 * left / total};
    // With 15 of 20 days left, 60 - 45 = 15 rows of the empty bar cover the top.
    Sprite_Direct(x, 382, p.timeEmpty, PLOT_SECTION);
}

void ResearchDraw(int32_t x, int32_t y)
{
    ResearchScreenState& s = ResearchScreen;
    const SatsPanelArt& p = SatsPanel;
    const int32_t off = Research_StripOffset(s.slide);
    Portal_Select(p.screen);
    if (p.strip >= 0)
        Portal_BlockCopy(p.strip, off, 0, 640, 152, p.screen, 0, 328, 1);
    Portal_Select(p.screen);
    // Things on the strip are drawn at their strip position less the offset: the manufacture rotor
    // at 820 is beyond the screen at offset 0 and at 462 at offset 358.
    Rotor_Frame(180 - off, 410, s.researchSprites.data(), s.researchCount, 0);
    Rotor_Frame(820 - off, 410, s.manufactureSprites.data(), s.manufactureCount, 1);
    if (p.viewerArrow >= 0)
        Sprite_DirectRotated(320, 208, s.dialAngle, 100, p.viewerArrow, 2);
    if (p.viewerMask >= 0)
        Sprite_Direct(210, 185, p.viewerMask, 2);
    const AreaRecord* a = ResearchArea();
    if (a) {
        if (a->ResearchSubject >= 0 && a->ResearchSubject < kResearchRows &&
            ResearchRowSprites[static_cast<size_t>(a->ResearchSubject)] >= 0)
            Sprite_Direct(435 - off, 420, ResearchRowSprites[static_cast<size_t>(a->ResearchSubject)], 2);
        if (a->ManufactureSubject >= 0 && a->ManufactureSubject < kResearchRows &&
            ManufactureRowSprites[static_cast<size_t>(a->ManufactureSubject)] >= 0)
            Sprite_Direct(565 - off, 420, ManufactureRowSprites[static_cast<size_t>(a->ManufactureSubject)], 2);
    }
    if (p.viewerBack >= 0)
        Sprite_Direct(500 - off, 480, p.viewerBack, 2);
    if (a) {
        ResearchDrawTimeBar(380 - off, (a->Flags & AREA_RESEARCH_RUNNING) ? a->ResearchDaysLeft : 0,
                            (a->Flags & AREA_RESEARCH_RUNNING) ? a->ResearchDays : 0);
        ResearchDrawTimeBar(608 - off, (a->Flags & AREA_MANUFACTURE_RUNNING) ? a->ManufactureDaysLeft : 0,
                            (a->Flags & AREA_MANUFACTURE_RUNNING) ? a->ManufactureDays : 0);
        const ResearchTexts& t = ResearchTextsOf(static_cast<int32_t>(Game.Language));
        ResearchPrintCentred(50, std::string(t.population) + std::to_string(static_cast<int64_t>(a->Population)));
        char line[64];
        std::snprintf(line, sizeof line, t.pollution, static_cast<int32_t>(a->Pollution));
        ResearchPrintCentred(65, std::string(line) + "%");
        const int32_t item = ResearchFrontItem(s.activePanel);
        if (item >= 0) {
            ResearchPrintCentred(95, s.activePanel == 0 ? ResearchItems[static_cast<size_t>(item)].Name
                                                        : ManufactureItems[static_cast<size_t>(item)].Name);
            // Fractions are dropped, so 1.4 days reads as 1 and takes the singular label. A share
            // of 0 gives 0 days, which language 0 words as impossible and the others print as a
            // number.
            const int32_t days = static_cast<int32_t>(ResearchFrontDays(s.activePanel));
            if (days == 0 && Game.Language == 0) {
                ResearchPrintCentred(110, s.activePanel == 0 ? "cannot research" : "cannot build");
            } else {
                const char* label = s.activePanel == 0 ? (days == 1 ? t.researchOne : t.researchMany)
                                                       : (days == 1 ? t.buildOne : t.buildMany);
                ResearchPrintCentred(110, std::to_string(days) + label);
            }
        }
        Text_PrintNumber(191, 193, a->ResearchShare);
        Text_PrintNumber(425, 193, a->ManufactureShare);
    }
    Sprite_SetShade(255);
    if (p.viewerReflexShade >= 0) {
        Sprite_Direct(190, 190, p.viewerReflexShade, PLOT_ADD);
        Sprite_Direct(424, 190, p.viewerReflexShade, PLOT_ADD);
    }
    Sprite_SetShade(250);
    if (p.viewerReflex >= 0)
        Sprite_Direct(234, 32, p.viewerReflex, PLOT_ADD);
    // The two buttons, lit while the pointer is on them.
    for (int32_t b = 0; b < 2; ++b) {
        const int32_t bx = b == 0 ? 564 : 614;
        const int32_t off_ = p.buttons[static_cast<size_t>(2 * b)], on = p.buttons[static_cast<size_t>(2 * b + 1)];
        if (off_ >= 0)
            Sprite_Direct(bx, 17, Desk_IconHit(x, y, bx, 17, off_) && on >= 0 ? on : off_, 2);
    }
    if (p.pointer >= 0)
        Sprite_Direct(x, y, p.pointer, 2);
}

void ResearchFreeSprites()
{
    for (int32_t i = 0; i < kResearchRows; ++i) {
        const int32_t m = ManufactureRowSprites[static_cast<size_t>(i)];
        if (m >= 0)
            Sprite_Remove(m);
    }
    for (int32_t i = 0; i < kResearchRows; ++i) {
        const int32_t r = ResearchRowSprites[static_cast<size_t>(i)];
        if (r < 0)
            continue;
        bool shared = false;
        for (const int32_t m : ManufactureRowSprites)
            shared = shared || m == r;
        // A handle borrowed from a manufacture row was already removed by the first loop. The
        // tables are reset after this test, which needs the manufacture handles intact.
        if (!shared)
            Sprite_Remove(r);
    }
    ResearchRowSprites.fill(-1);
    ManufactureRowSprites.fill(-1);
}

// A sprite per row; rows naming the same picture share one handle.
void ResearchLoadSprites()
{
    ResearchRowSprites.fill(-1);
    ManufactureRowSprites.fill(-1);
    // Manufacture rows come first because research rows look among them for a picture before
    // loading their own. A row without a sprite name keeps -1.
    for (int32_t i = 0; i < ManufactureItemCount && i < kResearchRows; ++i) {
        const char* name = ManufactureItems[static_cast<size_t>(i)].Sprite;
        for (int32_t j = 0; j < i && ManufactureRowSprites[static_cast<size_t>(i)] < 0; ++j)
            if (std::strcmp(ManufactureItems[static_cast<size_t>(j)].Sprite, name) == 0)
                ManufactureRowSprites[static_cast<size_t>(i)] = ManufactureRowSprites[static_cast<size_t>(j)];
        if (ManufactureRowSprites[static_cast<size_t>(i)] < 0 && name[0])
            ManufactureRowSprites[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    for (int32_t i = 0; i < ResearchItemCount && i < kResearchRows; ++i) {
        const char* name = ResearchItems[static_cast<size_t>(i)].Sprite;
        for (int32_t j = 0; j < ManufactureItemCount && j < kResearchRows; ++j)
            if (std::strcmp(ManufactureItems[static_cast<size_t>(j)].Sprite, name) == 0)
                ResearchRowSprites[static_cast<size_t>(i)] = ManufactureRowSprites[static_cast<size_t>(j)];
        for (int32_t j = 0; j < i && ResearchRowSprites[static_cast<size_t>(i)] < 0; ++j)
            if (std::strcmp(ResearchItems[static_cast<size_t>(j)].Sprite, name) == 0)
                ResearchRowSprites[static_cast<size_t>(i)] = ResearchRowSprites[static_cast<size_t>(j)];
        if (ResearchRowSprites[static_cast<size_t>(i)] < 0 && name[0])
            ResearchRowSprites[static_cast<size_t>(i)] = Sprite_Load(name);
    }
}

// Moves the strip by one frame and settles it at either end. The low 15 bits of slide hold the
// offset and the top bit says it is moving. From 340 at speed 20 the sum is 360, which is past
// 357, so the strip stops at 358 with panel 1 active.
void ResearchSlideArrived()
{
    ResearchScreenState& s = ResearchScreen;
    const AreaRecord* a = ResearchArea();
    int32_t off = Research_StripOffset(s.slide) + s.slideSpeed;
    off = std::max(off, 0);
    bool sliding = true;
    if (off > kStripEnd - 1) {
        // The speed is reversed on arrival, so the space key, which reuses it, sends the strip
        // back the way it came.
        s.slideSpeed = static_cast<int16_t>(-s.slideSpeed);
        off = kStripEnd;
        s.activePanel = 1;
        ItemRotors[0].state = ROTOR_REST;
        // The rotor of the panel in view is raised when the area has no subject for it and rests
        // otherwise; the other panel's rotor rests.
        ItemRotors[1].state = a && a->ManufactureSubject == -1 ? ROTOR_RAISED : ROTOR_REST;
        sliding = false;
    } else if (off <= 2) {
        s.slideSpeed = static_cast<int16_t>(-s.slideSpeed);
        off = 0;
        s.activePanel = 0;
        ItemRotors[0].state = a && a->ResearchSubject == -1 ? ROTOR_RAISED : ROTOR_REST;
        ItemRotors[1].state = ROTOR_REST;
        sliding = false;
    }
    s.slide = static_cast<uint16_t>((off & 0x7FFF) | (sliding ? 0x8000 : 0));
}

void ResearchStartSlide(int32_t speed)
{
    ResearchScreenState& s = ResearchScreen;
    s.slideSpeed = static_cast<int16_t>(speed);
    // The offset bits are kept, so the slide begins from where the strip stands.
    s.slide = static_cast<uint16_t>(s.slide | 0x8000);
}

}  // namespace

double Research_JobDays(int32_t itemDays, int32_t share)
{
    // The formula alone would give one and a half times the days for a share of 0; returning 0
    // marks the job as impossible.
    if (share == 0)
        return 0.0;
    const double d = itemDays;
    // A share of 50 takes the item's own days. For an item of 20 days, a share of 25 takes 25 and
    // a share of 100 takes 10.
    return d * (50 - share) / 100.0 + d;
}

void Research_BuildVisible(int32_t area)
{
    ResearchScreenState& s = ResearchScreen;
    // Clearing first means an area out of range leaves empty lists, not those of the last area.
    s.researchCount = s.manufactureCount = 0;
    s.researchSprites.fill(-1);
    s.manufactureSprites.fill(-1);
    if (area < 0 || area >= kAreaRows)
        return;
    const size_t a = static_cast<size_t>(area);
    for (int32_t k = 0; k < AreaResearchCount[a] && k < kResearchRows && s.researchCount < kVisibleItems; ++k) {
        const int32_t item = AreaResearchList[a][static_cast<size_t>(k)];
        // Requirements are kept by position in the area's list, not by item number, and a value
        // other than 0 keeps the item out.
        if (item < 0 || item >= kResearchRows || AreaRequirements[a][static_cast<size_t>(k)] != 0)
            continue;
        s.research[static_cast<size_t>(s.researchCount)] = item;
        s.researchSprites[static_cast<size_t>(s.researchCount)] = ResearchRowSprites[static_cast<size_t>(item)];
        ++s.researchCount;
    }
    // Items past kVisibleItems are dropped without notice. Items and sprites grow together, so one
    // index serves both.
    const auto append = [&](int32_t item) {
        if (s.manufactureCount >= kVisibleItems)
            return;
        s.manufacture[static_cast<size_t>(s.manufactureCount)] = item;
        s.manufactureSprites[static_cast<size_t>(s.manufactureCount)] = ManufactureRowSprites[static_cast<size_t>(item)];
        ++s.manufactureCount;
    };
    for (int32_t k = 0; k < AreaManufactureCount[a] && k < kResearchRows; ++k) {
        const int32_t item = AreaManufactureList[a][static_cast<size_t>(k)];
        if (item >= kResearchRows)
            continue;
        const char* type = ManufactureItems[static_cast<size_t>(item)].Type;
        // An item is offered when its type names a campaign object whose kind is not 3, or one of
        // the extra names below; each search stops at its first match.
        for (int32_t o = 0; o < kCampaignObjects; ++o)
            if (CampaignPrices.kind[static_cast<size_t>(o)] != 3 &&
                std::strcmp(type, CampaignObjectNames[static_cast<size_t>(o)]) == 0) {
                append(item);
                break;
            }
        for (const char* extra : CampaignExtraNames)
            if (std::strcmp(type, extra) == 0) {
                append(item);
                break;
            }
    }
}

void Research_SelectArea(int32_t row)
{
    ResearchScreenState& s = ResearchScreen;
    // ResearchArea reads selectedRow, so it is set first. The visible lists come next, since the
    // rotors are set up from their counts.
    s.selectedRow = row;
    const AreaRecord* a = ResearchArea();
    const int32_t area = row >= 0 && row < AreaListCount ? AreaListMap[static_cast<size_t>(row)] : -1;
    Research_BuildVisible(area);
    if (!a) {
        Rotor_Setup(0, 0, 25, 256);
        Rotor_Setup(0, 1, 25, 256);
        return;
    }
    ResearchSetupRotors(*a, area);
    // Research_Frame writes the dial back into the selected area's shares, so the dial must take
    // this area's value or the last area's share would overwrite it. A share of 75 gives 500, and
    // 500 / 20 + 50 gives 75 back.
    s.dialAngle = (a->ResearchShare - 50) * 20;
}

void Research_RebuildAreaList()
{
    if (AreaListWindow >= 0)
        GUI_CloseWindow(AreaListWindow);
    AreaListWindow = GUI_CreateWindow(15, 5, 12, 20, kWindowNoFrame);
    if (AreaListWindow >= 0) {
        GUI_SetWindowColours(AreaListWindow, 0, 31);
        GUI_SetWindowTitle(AreaListWindow, 12, 0, 31, "AREA");
        GUI_ResetWindowScroll(AreaListWindow, 0);
        GUI_ResetWindowScroll(AreaListWindow, 1);
        GUI_SetWindowKeys(AreaListWindow, kListUpKey, kListDownKey, 214, 215, 216);
    }
    Tab_ReInit(AreaTable_FileName(static_cast<int32_t>(Game.Language)), CampaignAreas, &ResearchPickable);
    ResearchRememberListed();
}

void Research_Idle() {}

void Research_Open()
{
    ResearchScreenState& s = ResearchScreen;
    // Saved before the state is reset, so that Research_Close can put the caller's font back.
    const int32_t font = Text_CurrentFont;
    s = ResearchScreenState{};
    s.font = font;
    s.slideSpeed = 20;
    for (ItemRotor& r : ItemRotors)
        r = ItemRotor{};
    CampaignNews = 0;
    // Must come before Research_SelectArea, which copies these handles into the visible lists.
    ResearchLoadSprites();
    Research_RebuildAreaList();
    // Indexed by percent from the dial's left end: 0 gives 1000, a research share of 100; 50 gives
    // 0, an even split; 100 gives -1000, a share of 0.
    for (int32_t i = 0; i <= 100; ++i)
        s.dial[static_cast<size_t>(i)] = static_cast<int16_t>(1000 - 20 * i);
    if (!AreaTableLoaded && Game.Side == 1) {
        Table_Read(AreaTable_FileName(static_cast<int32_t>(Game.Language)), CampaignAreas);
        Table_HumanStartValues();
        // The first list was made before the table and the start values were read, so it is made
        // again.
        Research_RebuildAreaList();
    }
    Vesa_SetMode(273);
    const int32_t lcd = Text_LoadFont(ResearchLcdFont(static_cast<int32_t>(Game.Language)));
    if (lcd < 0) {
        Error_Handler("FAILED TO LOAD ( fonts\\lcd2.fnt ) FILE", 1, ERROR_PLACE(kResearchModule));
        std::exit(1);
    }
    Text_SetFont(lcd);
    s.font = font;
    ResearchScreenLcd = lcd;
    Research_SelectArea(0);
    const SatsPanelArt& p = SatsPanel;
    if (p.back >= 0 && PCX_LoadPortal("sats\\bitmaps\\rnd.pcx", p.back) != 0) {
        Error_Handler("FAILED TO OPEN ( sats\\bitmaps\\rnd.pcx ) FILE", 1, ERROR_PLACE(kResearchModule));
        std::exit(1);
    }
    Mouse_SetLimits(0, 640, 0, 480);
    Mouse_SetPos(320, 240);
    Text_PrintMode = 2;
    GUI_EnableGroup(p.group);
    if (p.back >= 0 && p.screen >= 0)
        Portal_BlockCopy(p.back, 0, 0, 640, 480, p.screen, 0, 0, 1);
    Mouse_SetLimits(0, 630, 0, 470);
    Menu_ReadPointer();
    // A button still held from before counts as already down, so it is not taken for a click on
    // the first frame.
    s.previousButtons = MenuPointer.buttons;
}

bool Research_Frame()
{
    ResearchScreenState& s = ResearchScreen;
    const SatsPanelArt& p = SatsPanel;
    platform::CheckGameStop();
    Keys_Idle();
    // 1.
    Menu_ReadPointer();
    const int32_t x = MenuPointer.x, y = MenuPointer.y, buttons = MenuPointer.buttons;
    // True just for the frame in which the button goes down; holding it does not repeat the click.
    const bool click = (buttons & 1) && !(s.previousButtons & 1);
    s.previousButtons = buttons;
    // 2.
    if (p.back >= 0 && p.screen >= 0)
        Portal_BlockCopy(p.back, 0, 0, 640, 480, p.screen, 0, 0, 1);
    Portal_Select(p.screen);
    GUI_DrawWindows();
    if (SoundOn && Maths_Random() % 255 < 7)
        ResearchPlay(kSatsBlipSample);
    // 3.
    if (s.exitRequest && buttons == 0)
        return false;
    const int32_t off = Research_StripOffset(s.slide);
    const bool rest = RotorsRest();
    // 4.
    if (rest && y >= 360 && y <= 480 && click) {
        // The hit zones move with the strip: the right one spans 516 to 640 at offset 0, the left
        // one 8 to 132 at offset 358.
        if (x >= 366 - off && x <= 490 - off) {
            ResearchStartSlide(-20);
            ResearchPlay(kSatsButtonSample);
        } else if (x >= 516 - off && x <= 640 - off) {
            ResearchStartSlide(20);
            ResearchPlay(kSatsButtonSample);
        }
    }
    // 5.
    int32_t picked = -1;
    if (rest && AreaListWindow >= 0) {
        int32_t window = -1;
        picked = GUI_WindowInput(&window, x, y, buttons & 1);
        if (picked >= AreaListCount)
            picked = -1;
    }
    // Cleared once the window has had its chance to read them, so one step moves the list once.
    KeyState[kListUpKey] = 0;
    KeyState[kListDownKey] = 0;
    const int32_t hit = GUI_CheckGroup(p.group, x, y, click ? 1 : 0);
    // 6.
    if (!ResearchKey(31) && !ResearchKey(50))
        s.shiftSLatch = 0;
    // The latch holds until keys 31 and 50 are both up, so keeping Shift and 31 down switches the
    // sound once.
    if ((ResearchKey(KEY_LSHIFT) || ResearchKey(KEY_RSHIFT)) && ResearchKey(31) && s.shiftSLatch != 31) {
        SoundOn = SoundOn ? 0 : 1;
        if (SoundOn)
            ResearchPlay(kSatsAmbientSample, SOUND_LOOP);
        else
            Sound_StopAll();
        s.shiftSLatch = 31;
    }
    // 7.
    if (rest && !ResearchKey(KEY_LEFT) && !ResearchKey(KEY_RIGHT)) {
        const bool up = ResearchKey(KEY_UP) || ((buttons & 1) && p.viewerUp >= 0 && Desk_IconHit(x, y, 123, 116, p.viewerUp));
        const bool down =
            ResearchKey(KEY_DOWN) || ((buttons & 1) && p.viewerDown >= 0 && Desk_IconHit(x, y, 123, 164, p.viewerDown));
        if (up || down) {
            // Acts on the first frame held and then on every second one, which slows the repeat.
            if (s.repeat++ % 2 == 0) {
                // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs
                // its bounds in order.
                const int32_t row = std::clamp(s.selectedRow + (up ? -1 : 1), 0, std::max(AreaListCount - 1, 0));
                KeyState[up ? kListUpKey : kListDownKey] = 1;
                picked = row;
            }
        } else {
            s.repeat = 0;
        }
    }
    // 8.
    ResearchDraw(x, y);
    Portal_Display(p.screen);
    // 9.
    if (picked >= 0 && rest) {
        Research_SelectArea(picked);
        if (picked != 0 && picked != AreaListCount - 1)
            ResearchPlay(kSatsSelectSample);
    }
    // Selecting the same row again rebuilds its items, rotors and dial after campaign news.
    if (CampaignNews) {
        Research_SelectArea(s.selectedRow);
        CampaignNews = 0;
    }
    // 10.
    if (Research_Sliding(s.slide))
        ResearchSlideArrived();
    // 11.
    if (hit == 0 || hit == 1) {
        // Leaving waits until the buttons are up, so the press is over before the screen closes;
        // Escape leaves at once.
        s.exitRequest = true;
        ResearchPlay(kSatsButtonSample);
    }
    if (ResearchKey(KEY_ESC))
        return false;
    // 12.
    Campaign_ClockTick(2 * TimeSlider);
    if (Campaign_UpdateAreas(1) == -1)
        return false;
    // 13.
    if (ResearchKey(KEY_SPACE) && RotorsRest())
        ResearchStartSlide(s.slideSpeed);
    // 14.
    if (click && y >= 391 && y <= 454) {
        // Zones around the front item of the panel in view: research at 180, manufacture at 462,
        // where its rotor stands at offset 358.
        if (x >= 156 && x <= 214 && s.activePanel == 0)
            Research_StartResearch(true);
        else if (x >= 435 && x <= 502 && s.activePanel == 1)
            Research_StartManufacture(true);
    }
    if (ResearchKey(KEY_RETURN)) {
        // The latch gives one start per press. It is let go when neither Return nor Space is down.
        if (MenuKeyLatch != KEY_RETURN) {
            MenuKeyLatch = KEY_RETURN;
            if (s.activePanel == 0)
                Research_StartResearch(false);
            else
                Research_StartManufacture(false);
        }
    } else if (!ResearchKey(KEY_SPACE)) {
        MenuKeyLatch = 0;
    }
    // 15.
    if ((buttons & 1) && x >= 200 && x <= 446 && y >= 211 && y <= 317) {
        // Columns 212 to 426 map to 0 to 100, and the zone reaches beyond both ends, hence the
        // clamp. x = 319 gives 50 and a dial of 0.
        const int32_t percent = std::clamp(static_cast<int32_t>((x - 212) / 214.0 * 100.0), 0, 100);
        s.dialAngle = s.dial[static_cast<size_t>(percent)];
    }
    // Scan codes 2 to 10 are the digits 1 to 9, and a digit gives the panel in view that many tens
    // of percent. In research, 7 reads dial[30] = 400, a share of 70.
    for (int32_t n = 1; n <= 9; ++n)
        if (ResearchKey(n + 1))
            s.dialAngle = s.dial[static_cast<size_t>(s.activePanel == 0 ? 100 - 10 * n : 10 * n)];
    // 16.
    if (AreaRecord* a = ResearchArea()) {
        // The dial runs from 1000 to -1000, so the research share runs from 100 to 0 and the two
        // shares add up to 100.
        a->ResearchShare = s.dialAngle / 20 + 50;
        a->ManufactureShare = std::abs(100 - a->ResearchShare);
    }
    // 17.
    s.pointerFrame = (s.pointerFrame + 1) % 5;
    if (ResearchListedAreaFinished()) {
        Research_RebuildAreaList();
        // The row number is kept while it still fits; a list that became too short falls back to
        // row 0.
        if (s.selectedRow >= AreaListCount)
            Research_SelectArea(0);
    }
    return true;
}

void Research_Close()
{
    const SatsPanelArt& p = SatsPanel;
    if (AreaListWindow >= 0)
        GUI_CloseWindow(AreaListWindow);
    AreaListWindow = -1;
    GUI_DisableGroup(p.group);
    ResearchFreeSprites();
    if (ResearchScreenLcd >= 0)
        Text_FreeFont(ResearchScreenLcd);
    ResearchScreenLcd = -1;
    if (ResearchScreen.font >= 0)
        Text_SetFont(ResearchScreen.font);
    Mouse_SetLimits(0, 630, 0, 470);
    Mouse_SetPos(320, 240);
    Sats_BlitRect(0, 0, 640, 480);
    // Clears the press that ended this screen, so the caller does not act on it.
    MenuPointer.buttons = MenuPointer.previous = 0;
    MenuClick = 0;
}

void Research_Screen(int32_t /*unused*/)
{
    Research_Open();
    while (Research_Frame()) {
    }
    Research_Close();
}

// Starts research on the front item for the selected area. With a job running, Return is ignored
// at once, while a click still plays the sound but changes nothing.
void Research_StartResearch(bool click)
{
    AreaRecord* a = ResearchArea();
    const int32_t item = ResearchFrontItem(0);
    if (!a || item < 0)
        return;
    // A running job keeps its subject: the one it was started (and paid) for is the one
    // the clock completes.
    const bool running = (a->Flags & AREA_RESEARCH_RUNNING) != 0;
    if (!click && running)
        return;
    ResearchPlay(kSatsSelectSample);
    if (running)
        return;
    a->ResearchSubject = item;
    const double days = Research_JobDays(ResearchItems[static_cast<size_t>(item)].Days, a->ResearchShare);
    if (days <= 0.0 || a->ResearchShare == 0) {
        // Takes the subject back, since no job began and -1 means none.
        a->ResearchSubject = -1;
        return;
    }
    // A job lasts at least one day: 1 day at a share of 100 works out at 0.5, is cut to 0 and
    // raised to 1. The total is kept beside it for the time bar.
    a->ResearchDaysLeft = std::max(static_cast<int32_t>(days), 1);
    a->ResearchDays = a->ResearchDaysLeft;
    a->Flags |= AREA_RESEARCH_RUNNING;
}

// Follows the same path as Research_StartResearch, but the job costs money and the sound is for
// clicks alone.
void Research_StartManufacture(bool click)
{
    AreaRecord* a = ResearchArea();
    const int32_t item = ResearchFrontItem(1);
    if (!a || item < 0)
        return;
    const bool running = (a->Flags & AREA_MANUFACTURE_RUNNING) != 0;
    if (!click && running)
        return;
    if (click)
        ResearchPlay(kSatsSelectSample);
    if (running)
        return;
    a->ManufactureSubject = item;
    const int32_t cost = Campaign_ManufacturePrice(item);
    // Funds must be more than the price; an exact match is refused.
    if (cost >= a->Funds)
        return;
    if (a->ManufactureShare == 0) {
        a->ManufactureSubject = -1;
        return;
    }
    const double days = Research_JobDays(ManufactureItems[static_cast<size_t>(item)].Days, a->ManufactureShare);
    a->ManufactureDaysLeft = std::max(static_cast<int32_t>(days), 1);
    a->ManufactureDays = a->ManufactureDaysLeft;
    // Paid in the same step that marks the job as running, so a refused start costs nothing.
    a->Funds -= cost;
    a->Flags |= AREA_MANUFACTURE_RUNNING;
}
