// The alien research screen and the day-by-day course of the research it starts.
#include "game/alienres/screen.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/file/image.h"
#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/rotate.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "engine/sound/sound.h"
#include "game/alienres/alienres.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/shared/aliendesk.h"
#include "game/shared/aliendeskart.h"
#include "game/shared/aliendesksteps.h"
#include "game/shared/game.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/shared/hittest.h"
#include "game/shared/shownname.h"
#include "game/sats/sats.h"

namespace {

bool ResMorphLocked(int32_t m) { return MorphLocked[static_cast<size_t>(m)] != 0; }
bool ResTerraformDone(int32_t k) { return TerraformDone[static_cast<size_t>(k)] != 0; }
// Every use of the count as a limit or divisor goes through this clamp, so a bad stored count
// cannot index past TerraformsResearched.
int32_t ResDoneCount() { return TerraformsResearchedCount < 0 ? 0 : TerraformsResearchedCount > kAlienResearchedEntries ? kAlienResearchedEntries : TerraformsResearchedCount; }

}  // namespace

// ---- rules

const char* AlienRes_SubjectText(int32_t table, bool flic)
{
    // Morphs and terraforms share one number range: values below kAlienTerraformBase are morphs,
    // the rest are terraforms offset by it. The Description field doubles as the name of the
    // subject's flic file.
    if (table >= 0 && table < kAlienTerraformBase) {
        const MorphEntry& m = MorphResearch[static_cast<size_t>(table)];
        return flic ? m.Description : m.Name;
    }
    const int32_t t = table - kAlienTerraformBase;
    if (t >= 0 && t < kTerraformEntries) {
        const TerraformEntry& e = TerraformResearch[static_cast<size_t>(t)];
        return flic ? e.Description : e.Name;
    }
    return "";
}

int32_t AlienRes_ViewedSubject()
{
    const int32_t done = ResDoneCount();
    if (done <= 0)
        return kAlienTerraformBase;
    // A position left beyond the list falls back to the first finished terraform instead of
    // reading outside it.
    const int32_t p = AlienResearch.viewerPosition < done ? AlienResearch.viewerPosition : 0;
    return TerraformsResearched[static_cast<size_t>(p)] + kAlienTerraformBase;
}

bool AlienRes_StepViewer(int32_t direction)
{
    const int32_t done = ResDoneCount();
    if (done <= 0)
        return false;
    AlienResearchRecord& r = AlienResearch;
    // Adding done before the second remainder handles steps below zero: with 3 finished, stepping
    // back from 0 gives -1, then 2. AlienRes_ViewedSubject then reads the list at that position.
    r.viewerPosition = ((r.viewerPosition + direction) % done + done) % done;
    return true;
}

int32_t AlienRes_ResearchDays(int32_t days, float fraction)
{
    // An empty tube doubles the listed time and a full one brings it down to the listed days. For
    // 10 days, fraction 0 gives 20, fraction 0.5 gives 20 - 5 = 15 and fraction 1 gives 10. The
    // 0.5 rounds the saving to the nearest day.
    return 2 * days - static_cast<int32_t>(static_cast<float>(days) * fraction + 0.5f);
}

int32_t AlienRes_GaugeLevel(float a, float b, float c, int32_t meter)
{
    // Each full tube adds 32 to the meter. The third term is cut to a whole number before the sum,
    // the others only after it: with a and c at 0.02 and the rest 0, the result is 0 + 0.64, cut
    // to 0, where summing first would give 1.
    const float t = static_cast<float>(static_cast<int32_t>(32.0f * c)) + 32.0f * b + 32.0f * a + static_cast<float>(meter);
    return static_cast<int32_t>(t);
}

void AlienRes_UpdateFractions()
{
    AlienResearchRecord& r = AlienResearch;
    // Day counts and the gauge read these fractions, not the tubes, so this has to run after a
    // tube changes and before either is used. A tube at 65 gives 0.5.
    r.fractionA = static_cast<float>(r.tubeA) / 130.0f;
    r.fractionB = static_cast<float>(r.tubeB) / 130.0f;
    r.fractionC = static_cast<float>(r.tubeC) / 130.0f;
}

int32_t AlienRes_NextMorph()
{
    const int32_t s = AlienResearch.morphSelection;
    // The search starts at the selection itself, so an open selection is returned unchanged. If
    // every morph is locked the result is 0, the entry that stands for no selection.
    for (int32_t i = 0; i < kAlienMorphSubjects; ++i) {
        const int32_t m = (s + i) % kAlienMorphSubjects;
        if (!ResMorphLocked(m))
            return m;
    }
    return 0;
}

int32_t AlienRes_PrevMorph()
{
    const int32_t s = AlienResearch.morphSelection;
    // Starting at the full count lands on the selection first, since that offset wraps to zero,
    // and then walks downwards without a negative remainder.
    for (int32_t i = kAlienMorphSubjects; i >= 1; --i) {
        const int32_t m = (s + i) % kAlienMorphSubjects;
        if (!ResMorphLocked(m))
            return m;
    }
    return 0;
}

int32_t AlienRes_NextTerraform()
{
    // Works on the index without the base and adds the base back on return. The doubled remainder
    // keeps the index in range even if the selection lies below the base.
    const int32_t t = AlienResearch.terraformSelection - kAlienTerraformBase;
    for (int32_t i = 0; i < kAlienTerraformSubjects; ++i) {
        const int32_t k = ((t + i) % kAlienTerraformSubjects + kAlienTerraformSubjects) % kAlienTerraformSubjects;
        if (!ResTerraformDone(k))
            return k + kAlienTerraformBase;
    }
    return kAlienTerraformBase;
}

int32_t AlienRes_PrevTerraform()
{
    const int32_t t = AlienResearch.terraformSelection - kAlienTerraformBase;
    // Mirrors AlienRes_PrevMorph: the selection is tested first, then the ones below it, wrapping
    // at the start.
    for (int32_t i = kAlienTerraformSubjects; i >= 1; --i) {
        const int32_t k = ((t + i) % kAlienTerraformSubjects + kAlienTerraformSubjects) % kAlienTerraformSubjects;
        if (!ResTerraformDone(k))
            return k + kAlienTerraformBase;
    }
    return kAlienTerraformBase;
}

void AlienRes_StepMorph(int32_t direction)
{
    AlienResearchRecord& r = AlienResearch;
    r.morphSelection = ((r.morphSelection + direction) % kAlienMorphSubjects + kAlienMorphSubjects) % kAlienMorphSubjects;
    // A locked landing place is skipped in the direction of travel. Going forward from 2 with 3
    // and 4 locked and 5 open, the step lands on 3 and the search moves on to 5.
    if (ResMorphLocked(r.morphSelection))
        r.morphSelection = direction < 0 ? AlienRes_PrevMorph() : AlienRes_NextMorph();
}

void AlienRes_StepTerraform(int32_t direction)
{
    AlienResearchRecord& r = AlienResearch;
    const int32_t t = r.terraformSelection - kAlienTerraformBase;
    r.terraformSelection =
        ((t + direction) % kAlienTerraformSubjects + kAlienTerraformSubjects) % kAlienTerraformSubjects + kAlienTerraformBase;
    if (ResTerraformDone(r.terraformSelection - kAlienTerraformBase))
        r.terraformSelection = direction < 0 ? AlienRes_PrevTerraform() : AlienRes_NextTerraform();
}

void AlienRes_DragTube(int32_t x, int32_t y, int32_t gauge)
{
    AlienResearchRecord& r = AlienResearch;
    // A tube is grabbed once and then held until ResFrame sees the button released; while held,
    // only y matters, so the pointer may drift sideways. The outer tubes cannot be grabbed while
    // their research runs, because their content is committed to it. The middle tube is not tied
    // to a subject and stays free.
    if (r.dragTube < 0 && !r.dragSlider) {
        if (!(r.flags & ALIENRES_MORPH_RUNNING) && x >= 241 && x <= 267 && y >= 307 && y <= 438)
            r.dragTube = 0;
        else if (x >= 305 && x <= 332 && y >= 307 && y <= 437)
            r.dragTube = 1;
        else if (!(r.flags & ALIENRES_TERRAFORM_RUNNING) && x >= 370 && x <= 398 && y >= 307 && y <= 460)
            r.dragTube = 2;
    }
    if (r.dragTube < 0)
        return;
    // The height above the tube's bottom row is its content: y = 407 in the middle tube gives 437
    // - 407 = 30. Positions above the top are held to the maximum, and those below the bottom
    // become 0.
    int32_t value = r.dragTube == 0 ? 438 - y : 437 - y;
    const int32_t most = r.dragTube == 0 ? kAlienTubeMaxA : kAlienTubeMax;
    if (value > most)
        value = most;
    if (value < 1)
        value = 0;
    int32_t* tube = r.dragTube == 0 ? &r.tubeA : r.dragTube == 1 ? &r.tubeB : &r.tubeC;
    int32_t* remembered = r.dragTube == 0 ? &r.rememberedA : r.dragTube == 1 ? &r.rememberedB : &r.rememberedC;
    // Below the limit the tube follows the pointer and the value is remembered. Above it the tube
    // may only be lowered from that remembered value: with 80 remembered, dragging to 100 gives 80
    // and dragging to 50 gives 50. The gauge passed in is the level from before this frame's drag.
    if (gauge <= kAlienGaugeLimit) {
        *tube = value;
        *remembered = value;
    } else {
        *tube = value < *remembered ? value : *remembered;
    }
}

void AlienRes_Accept()
{
    AlienResearchRecord& r = AlienResearch;
    // The day counts below depend on the fractions, so these must match the tubes first.
    AlienRes_UpdateFractions();
    AlienSiliconStock = r.tubeB;
    // Research starts only with something in the tube and a real subject; entry 0 means no
    // selection. A running morph is left untouched, so accepting again cannot restart its days.
    if (!(r.flags & ALIENRES_MORPH_RUNNING) && r.tubeA > 0 && r.morphSelection != 0) {
        r.morphSubject = r.morphSelection;
        r.morphDays = r.morphDaysLeft = AlienRes_ResearchDays(MorphResearch[static_cast<size_t>(r.morphSelection)].Days, r.fractionA);
        // The allocation is kept apart from the tube because DayTick pays it into AlienMeter at
        // the end, and AlienRes_LoadGraphics refills the tube from it on the next visit.
        r.morphAllocation = r.tubeA;
        r.flags |= ALIENRES_MORPH_RUNNING;
    }
    if (!(r.flags & ALIENRES_TERRAFORM_RUNNING) && r.tubeC > 0 && r.terraformSelection != kAlienTerraformBase) {
        r.terraformSubject = r.terraformSelection;
        r.terraformDays = r.terraformDaysLeft =
            AlienRes_ResearchDays(TerraformResearch[static_cast<size_t>(r.terraformSelection - kAlienTerraformBase)].Days, r.fractionC);
        r.terraformAllocation = r.tubeC;
        r.flags |= ALIENRES_TERRAFORM_RUNNING;
    }
    r.flags &= static_cast<uint16_t>(~ALIENRES_VIEWER);
}

bool AlienRes_TogglePick(int32_t k)
{
    AlienResearchRecord& r = AlienResearch;
    // The top bit marks a filled slot and the low byte holds the terraform index, so terraform 3
    // is stored as 0x8003. The index k is not checked here and must be 0 to 3.
    uint16_t& pick = TerraformChoice[static_cast<size_t>(k)];
    const bool viewer = (r.flags & ALIENRES_VIEWER) != 0;
    // Outside the viewer the slots cannot be changed. Inside it, pressing a filled slot empties
    // it, and pressing an empty one takes the terraform being viewed.
    if ((pick & 0x8000) && viewer) {
        pick = 0;
        return true;
    }
    const int32_t done = ResDoneCount();
    if (viewer && done > 0 && !(pick & 0x8000)) {
        const int32_t position = r.viewerPosition < done ? r.viewerPosition : 0;
        const int32_t result = TerraformsResearched[static_cast<size_t>(position)];
        // The same terraform may fill only one slot; a duplicate is refused and nothing changes.
        for (int32_t other = 0; other < 4; ++other)
            if (other != k && (TerraformChoice[static_cast<size_t>(other)] & kTerraformChoiceFilled) &&
                (TerraformChoice[static_cast<size_t>(other)] & 0xFF) == result)
                return false;
        pick = static_cast<uint16_t>(0x8000 | (result & 0xFF));
        return true;
    }
    return false;
}

namespace {

void DayTick()
{
    // One day of research. Both countdowns run before the completion tests, so a subject with 1
    // day left finishes on this tick. Only state is changed here, no portals or flics, so it does
    // not need the screen to be open; ResFrame picks the results up through the reset flags.
    AlienResearchRecord& r = AlienResearch;
    if ((r.flags & ALIENRES_TERRAFORM_RUNNING) && r.terraformDaysLeft > 0)
        --r.terraformDaysLeft;
    if ((r.flags & ALIENRES_MORPH_RUNNING) && r.morphDaysLeft > 0)
        --r.morphDaysLeft;
    if ((r.flags & ALIENRES_TERRAFORM_RUNNING) && r.terraformDaysLeft == 0) {
        r.terraformDays = 0;
        const int32_t index = r.terraformSubject - kAlienTerraformBase;
        if (index >= 0 && index < kAlienTerraformSubjects) {
            TerraformDone[static_cast<size_t>(index)] = 1;
            // If the list is full the terraform still counts as done, but the viewer will not list
            // it.
            if (TerraformsResearchedCount >= 0 && TerraformsResearchedCount < kAlienResearchedEntries)
                TerraformsResearched[static_cast<size_t>(TerraformsResearchedCount++)] = static_cast<uint8_t>(index);
        }
        r.terraformSubject = kAlienTerraformBase;
        r.flags &= static_cast<uint16_t>(~ALIENRES_TERRAFORM_RUNNING);
        // The used allocation turns into a lasting rise of the meter: 65 gives 65 / 130 * 32 = 16.
        // It has to be added before the allocation is cleared.
        AlienMeter += static_cast<int32_t>(static_cast<float>(r.terraformAllocation) / 130.0f * 32.0f);
        r.terraformAllocation = 0;
        // Tells the next ResFrame to copy the cleared subject and allocation into the selection
        // and tube and to reopen the window's flic.
        r.flags |= ALIENRES_RESET_PENDING | ALIENRES_RESET_TERRAFORM;
    }
    if ((r.flags & ALIENRES_MORPH_RUNNING) && r.morphDaysLeft == 0) {
        r.morphDays = 0;
        if (r.morphSubject > 0 && r.morphSubject < kAlienMorphRequirements) {
            // Marking the finished morph keeps it from being selected again and is also what
            // Campaign_ApplyHumanAI and the cost file read as earned.
            MorphLocked[static_cast<size_t>(r.morphSubject)] = 1;
            if (MorphsResearchedCount >= 0 && MorphsResearchedCount < kAlienResearchedEntries)
                MorphsResearched[static_cast<size_t>(MorphsResearchedCount++)] = static_cast<uint8_t>(r.morphSubject);
        }
        r.flags &= static_cast<uint16_t>(~ALIENRES_MORPH_RUNNING);
        AlienMeter += static_cast<int32_t>(static_cast<float>(r.morphAllocation) / 130.0f * 32.0f);
        r.morphAllocation = 0;
        r.flags |= ALIENRES_RESET_PENDING | ALIENRES_RESET_MORPH;
        // Finds the morph whose Requirement is the Result of the one just finished. If several
        // match, only the last is opened; 0 means none, as entry 0 is no real subject. The subject
        // is cleared after this search because the search still needs it.
        int32_t opened = 0;
        for (int32_t i = 0; i < kAlienMorphRequirements; ++i)
            if (std::strcmp(MorphResearch[static_cast<size_t>(i)].Requirement,
                            MorphResearch[static_cast<size_t>(r.morphSubject)].Result) == 0)
                opened = i;
        if (opened != 0)
            MorphLocked[static_cast<size_t>(opened)] = 0;
        r.morphSubject = 0;
    }
}

}  // namespace

// ---- the screen

namespace {

constexpr const char* kResModule = "alienres";
constexpr int32_t kResKeyEsc = 1, kResKeyP = 25;
constexpr int32_t kGaugeX = 263, kGaugeY = 200;

struct ResButton {
    const char* sprite;
    int32_t x, y;
};
// The order must follow ResButtonId, because ActOnButtons uses the position of the hit button as
// its id.
constexpr std::array<ResButton, 8> kResButtons = {{
    {"resource\\resb1l", 170, 347},
    {"resource\\resb1r", 192, 347},
    {"resource\\resb2l", 446, 347},
    {"resource\\resb2r", 466, 347},
    {"resource\\exit2", 624, 23},
    {"resource\\exit1", 588, 20},
    {"resource\\retimeal", 546, 54},
    {"resource\\retimear", 620, 53},
}};
// The first four stand for the TerraformChoice slots of the same index; the fifth switches the
// viewer. Drawing and clicking both rely on this order.
constexpr std::array<ResButton, 5> kResToggles = {{
    {"resource\\resbut01", 499, 347},
    {"resource\\resbut02", 520, 347},
    {"resource\\resbut03", 540, 347},
    {"resource\\resbut04", 560, 347},
    {"resource\\resbut05", 594, 344},
}};
enum ResButtonId { RES_MORPH_PREV, RES_MORPH_NEXT, RES_TERRA_PREV, RES_TERRA_NEXT, RES_ACCEPT, RES_LEAVE, RES_RATE_DOWN, RES_RATE_UP };

template <size_t N>
constexpr std::array<int32_t, N> NoPortal()
{
    std::array<int32_t, N> a{};
    a.fill(-1);
    return a;
}
template <size_t N, size_t M>
constexpr std::array<std::array<int32_t, M>, N> NoPortals()
{
    std::array<std::array<int32_t, M>, N> a{};
    a.fill(NoPortal<M>());
    return a;
}

struct ResArtRecord {
    int32_t screen = -1, back = -1, work = -1, left = -1, right = -1, mask = -1;
    int32_t barFullL = -1, barEmptyL = -1, barFullR = -1, barEmptyR = -1;
    // No portal yet (-1): a zero would name portal 0, which another screen may hold,
    // and every picture would then load into that one portal.
    std::array<std::array<int32_t, 6>, 3> liquid = NoPortals<3, 6>();
    std::array<int32_t, 3> empty = NoPortal<3>();
    std::array<int32_t, 6> gaugeBelow = NoPortal<6>(), gaugeAbove = NoPortal<6>();
    int32_t hand = -1, pointer = -1, sliderEmpty = -1, sliderFull = -1;
    std::array<int32_t, 8> buttons{};
    std::array<int32_t, 5> toggles{}, togglesLit{};
    int32_t handFireX = 0, handFireY = 0;
    int32_t leftFlic = -1, rightFlic = -1;
    int32_t bubblesVoice = -1;
};
ResArtRecord ResArt;

int32_t ResPortal(int32_t w, int32_t h)
{
    const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
    if (p < 0) {
        Error_Handler("No free portal for the research screen", 1, ERROR_PLACE(kResModule));
        std::exit(1);
    }
    // The caller's current portal is put back, so creating one does not redirect later drawing.
    const int32_t saved = CurrentPortal;
    Portal_Select(p);
    Portal_Clear(0);
    Portal_Select(saved);
    return p;
}

// A picture in a portal of the size given, reused from visit to visit.
int32_t ResPicture(int32_t& portal, const std::string& name, int32_t w, int32_t h)
{
    // A handle that no longer names an active portal is replaced too, not just an unset one.
    if (portal < 0 || !Portal_GetInfo(portal) || !Portal_GetInfo(portal)->active)
        portal = ResPortal(w, h);
    AlienDesk_LoadPicture(name.c_str(), portal);
    return portal;
}

int32_t ResSprite(const std::string& name)
{
    const int32_t s = Sprite_Load(name.c_str());
    if (s < 0)
        AlienDesk_Missing(name);
    return s;
}

void OpenSubjectFlic(int32_t& handle, int32_t portal, int32_t table)
{
    // The old flic is closed before its window is cleared and a new one opened, so a window has
    // one flic at a time. The handle is reset to -1 in between so that it never names a closed
    // flic.
    if (handle >= 0)
        Flic_Close(handle);
    handle = -1;
    const int32_t saved = CurrentPortal;
    Portal_Select(portal);
    Portal_Clear(0);
    Portal_Select(saved);
    const std::string name = std::string(Game.FlicPath) + "\\" + AlienRes_SubjectText(table, true);
    handle = Flic_Open(name.c_str(), portal, 0, 0, FrontFlicFlags);
    if (handle < 0)
        AlienDesk_Missing(Game_ShownName(name));
    Flic_SetRate(handle, 0);
}

void OpenRightFlic()
{
    // The right window serves two purposes, so it has to be reopened whenever the viewer flag, the
    // viewed position or the terraform selection changes.
    const bool viewer = (AlienResearch.flags & ALIENRES_VIEWER) != 0;
    OpenSubjectFlic(ResArt.rightFlic, ResArt.right, viewer ? AlienRes_ViewedSubject() : AlienResearch.terraformSelection);
}

// Rows of a picture portal into the screen portal.
void ResRows(int32_t source, int32_t sourceRow, int32_t x, int32_t y, int32_t width, int32_t rows)
{
    if (rows > 0)
        Portal_BlockCopy(source, 0, sourceRow, width, rows, ResArt.screen, x, y, 1);
}

// `rows` rows mixed through band `frame` of the bubble mask: the first picture where
// the mask is set, the second elsewhere.
void ResBubbles(int32_t first, int32_t firstRow, int32_t second, int32_t secondRow, int32_t x, int32_t y, int32_t width,
                int32_t rows, int32_t frame)
{
    PortalPicture m, a, b, d;
    if (rows <= 0 || !Portal_Picture16(ResArt.mask, m) || !Portal_Picture16(first, a) || !Portal_Picture16(second, b) ||
        !Portal_Picture16(ResArt.screen, d))
        return;
    for (int32_t r = 0; r < rows; ++r) {
        // The mask holds six bands of 20 rows, one for each animation frame: row 5 of band 3 is
        // mask row 65. Rows or columns that fall outside any of the pictures are skipped.
        const int32_t mr = 20 * frame + r, ar = firstRow + r, br = secondRow + r, dy = y + r;
        if (mr < 0 || mr >= m.height || ar < 0 || ar >= a.height || br < 0 || br >= b.height || dy < 0 || dy >= d.height)
            continue;
        for (int32_t k = 0; k < width && k < m.width && k < a.width && k < b.width; ++k) {
            const int32_t dx = x + k;
            if (dx < 0 || dx >= d.width)
                continue;
            // Pixels take two bytes, hence the doubled offsets. The mask only decides which
            // picture supplies the pixel; its own colour is never drawn.
            const bool wet = Pixel_Load(m.base + (mr * m.width + k) * 2) != 0;
            const uint8_t* s = wet ? a.base + (ar * a.width + k) * 2 : b.base + (br * b.width + k) * 2;
            Pixel_Store(d.base + (dy * d.width + dx) * 2, Pixel_Load(s));
        }
    }
}

void DrawTubes()
{
    const AlienResearchRecord& r = AlienResearch;
    const int32_t f = r.animFrame;
    struct Tube {
        int32_t value, x, width, height, base;   // base: the liquid's first row is base - value
    };
    const Tube tubes[3] = {{r.tubeA, 216, 69, 131, 131}, {r.tubeB, 283, 72, 130, 130}, {r.tubeC, 355, 69, 130, 131}};
    for (int32_t i = 0; i < 3; ++i) {
        const Tube& t = tubes[i];
        const int32_t liquid = ResArt.liquid[static_cast<size_t>(i)][static_cast<size_t>(f)];
        const int32_t empty = ResArt.empty[static_cast<size_t>(i)];
        // For the first tube at 100 the top is 131 - 100 = 31: rows 0 to 30 come from the empty
        // picture and the 100 rows from 31 on come from the liquid. Both pictures are cut at the
        // same row, so they meet without a seam.
        const int32_t top = t.base - t.value;   // first liquid row of the pictures
        ResRows(empty, 0, t.x, 307, t.width, top);
        ResRows(liquid, top, t.x, 307 + top, t.width, t.height - top);
        // The bubble band covers the surface and is at most 20 rows high; a tube holding less gets
        // a band no higher than its content.
        const int32_t band = t.value < 20 ? t.value : 20;
        // Tube C's band starts a row above its liquid.
        const int32_t bandTop = i == 2 ? top - 1 : top;
        ResBubbles(liquid, bandTop, empty, bandTop, t.x, 307 + bandTop, t.width, band, f);
    }
    const int32_t level = AlienRes_GaugeLevel(r.fractionA, r.fractionB, r.fractionC, AlienMeter);
    // The gauge is 95 rows high. A level of 58 takes rows 0 to 57 from one picture and the
    // remaining 37 from the other, so the dividing line moves down as the level rises. Levels
    // beyond the ends are held there.
    const int32_t t = level < 0 ? 0 : level > 95 ? 95 : level;
    const int32_t above = ResArt.gaugeAbove[static_cast<size_t>(f)], below = ResArt.gaugeBelow[static_cast<size_t>(f)];
    ResRows(above, 0, kGaugeX, kGaugeY, 144, t);
    ResRows(below, t, kGaugeX, kGaugeY + t, 144, 95 - t);
    const int32_t band = 95 - t < 20 ? 95 - t : 20;
    ResBubbles(below, t, above, t, kGaugeX, kGaugeY + t, 144, band, f);
}

void DrawDayBar(int32_t full, int32_t empty, int32_t x, int32_t y, int32_t left, int32_t total)
{
    // The bar shows the share of days left, in rows of 100. With 3 of 12 days left f is 25: the
    // top 75 rows are empty and the bottom 25 full. A total of 0 draws an empty bar and avoids the
    // division.
    const int32_t f = left > 0 && total > 0 ? left * 100 / total : 0;
    if (100 - f > 0)
        Portal_BlockCopy(empty, 3, 0, 24, 100 - f, ResArt.screen, x, y, 1);
    if (f > 0)
        Portal_BlockCopy(full, 3, 100 - f, 24, f, ResArt.screen, x, y + 100 - f, 1);
}

void DrawWindowTexts()
{
    const AlienResearchRecord& r = AlienResearch;
    if (InfoOff != 0)
        return;
    Portal_Select(ResArt.left);
    Text_Print(10, 0, AlienRes_SubjectText(r.morphSelection, false));
    char text[48];
    if (r.morphSelection != 0) {
        // The days are worked out afresh from the fraction, so the figure drops while the tube is
        // being filled, before anything is accepted.
        std::snprintf(text, sizeof text, "%d Days to Research",
                      AlienRes_ResearchDays(MorphResearch[static_cast<size_t>(r.morphSelection)].Days, r.fractionA));
        Text_Print(0, 80, text);
    }
    Portal_Select(ResArt.right);
    const bool viewer = (r.flags & ALIENRES_VIEWER) != 0;
    Text_Print(0, 0, AlienRes_SubjectText(viewer ? AlienRes_ViewedSubject() : r.terraformSelection, false));
    if (!viewer && r.terraformSelection != kAlienTerraformBase) {
        std::snprintf(text, sizeof text, "%d Days to Research",
                      AlienRes_ResearchDays(
                          TerraformResearch[static_cast<size_t>(r.terraformSelection - kAlienTerraformBase)].Days,
                          r.fractionC));
        Text_Print(0, 80, text);
    }
}

// The hand's reach: over the tubes and windows, and turned, up the right side to the
// buttons at the top.
constexpr int32_t kHandTop = 298, kTurnedLeft = 510;

void SetNormalPointer(bool move)
{
    Mouse_SetLimits(20, 640, kHandTop, 450);
    if (move)
        Mouse_SetPos(320, 340);
}

void CloseScreen()
{
    AlienResearch.screenOpen = 0;
    AlienResearch.flags &= static_cast<uint16_t>(~ALIENRES_VIEWER);
    AlienDesk_Play(AlienDeskArt.grab, false);
}

// The button hits of a frame; false when the screen closes.
void ActOnButtons(int32_t x, int32_t y)
{
    AlienResearchRecord& r = AlienResearch;
    const bool press = (MenuClick & 1) != 0;
    int32_t hit = -1;
    // Only a press is tested, not a held button, so each click acts once. Where two sprites
    // overlap, the later one in the table wins.
    for (size_t i = 0; i < kResButtons.size() && press; ++i)
        if (Desk_IconHit(x, y, kResButtons[i].x, kResButtons[i].y, ResArt.buttons[i]))
            hit = static_cast<int32_t>(i);
    const bool viewer = (r.flags & ALIENRES_VIEWER) != 0;
    switch (hit) {
    case RES_MORPH_PREV:
    case RES_MORPH_NEXT:
        // The selection is fixed while its research runs, which keeps the window showing the
        // subject being researched.
        if (!(r.flags & ALIENRES_MORPH_RUNNING)) {
            AlienRes_StepMorph(hit == RES_MORPH_PREV ? -1 : 1);
            OpenSubjectFlic(ResArt.leftFlic, ResArt.left, r.morphSelection);
        }
        break;
    case RES_TERRA_PREV:
    case RES_TERRA_NEXT: {
        const int32_t step = hit == RES_TERRA_PREV ? -1 : 1;
        if (viewer) {
            if (AlienRes_StepViewer(step))
                OpenRightFlic();
        } else if (!(r.flags & ALIENRES_TERRAFORM_RUNNING)) {
            AlienRes_StepTerraform(step);
            OpenRightFlic();
        }
        break;
    }
    case RES_ACCEPT:
        AlienRes_Accept();
        // Clearing screenOpen is enough to leave: ResFrame reads it after this call and ends the
        // loop.
        r.screenOpen = 0;
        AlienDesk_Play(AlienDeskArt.grab, false);
        break;
    case RES_LEAVE:
        CloseScreen();
        break;
    case RES_RATE_DOWN:
        if (TimeSlider > 0)
            --TimeSlider;
        break;
    case RES_RATE_UP:
        if (TimeSlider < 60)
            ++TimeSlider;
        break;
    default:
        break;
    }
    // The slider can be taken only with the turned hand and no tube held. It stays held until the
    // button is released, even if the pointer leaves the strip, and AlienRes_DragTube grabs
    // nothing meanwhile.
    if (r.turnedHand && MenuPointer.buttons != 0 && !r.dragSlider && r.dragTube < 0 && x >= 559 && x <= 620 &&
        y >= 56 && y <= 70)
        r.dragSlider = 1;
    if (r.dragSlider) {
        if (MenuPointer.buttons == 0) {
            r.dragSlider = 0;
        } else {
            // One pixel is one step: x = 589 gives 30, and positions past either end are held to 0
            // or 60.
            TimeSlider = x - 559 < 0 ? 0 : x - 559 > 60 ? 60 : x - 559;
        }
    }
    for (size_t k = 0; k < kResToggles.size() && press; ++k) {
        if (!Desk_IconHit(x, y, kResToggles[k].x, kResToggles[k].y, ResArt.toggles[k]))
            continue;
        if (k < 4) {
            AlienRes_TogglePick(static_cast<int32_t>(k));
        } else {
            // The right window must change its flic together with the flag, or it would go on
            // showing the other mode's subject.
            r.flags ^= ALIENRES_VIEWER;
            OpenRightFlic();
        }
        AlienDesk_Play(AlienDeskArt.click6, false);
    }
}

void ResFrame(bool& leave)
{
    AlienResearchRecord& r = AlienResearch;
    // Taken before the pointer moves a tube, so that AlienRes_DragTube judges the limit by the
    // state before the drag.
    const int32_t gaugeBefore = AlienRes_GaugeLevel(r.fractionA, r.fractionB, r.fractionC, AlienMeter);
    // The latch makes a held key act once; it is freed only when both keys are up.
    if (!Mouse_GetKey(kResKeyP) && !Mouse_GetKey(kResKeyEsc))
        MenuKeyLatch = 0;
    if (Mouse_GetKey(kResKeyP) && MenuKeyLatch != kResKeyP) {
        AlienCmd.paused = !AlienCmd.paused;
        if (!AlienCmd.paused)
            AlienDesk_ClockResume();
        MenuKeyLatch = kResKeyP;
    }
    // A paused frame returns before the pointer is read and the clock is ticked, so neither
    // dragging nor research goes on. The P key is handled above this so that the pause can be
    // ended.
    if (AlienCmd.paused) {
        Portal_Select(ResArt.screen);
        Sprite_Direct(320, 240, AlienDeskArt.pauseSign, PLOT_KEY);
        Portal_Display(ResArt.screen);
        return;
    }
    Menu_ReadPointer();
    const int32_t x = MenuPointer.x, y = MenuPointer.y;
    // Research finished during an earlier clock tick is brought into view here, before this frame
    // draws or reads the selections.
    if (r.flags & ALIENRES_RESET_PENDING) {
        if (r.flags & ALIENRES_RESET_MORPH) {
            r.morphSelection = r.morphSubject;
            r.tubeA = r.morphAllocation;
            OpenSubjectFlic(ResArt.leftFlic, ResArt.left, r.morphSelection);
        }
        if (r.flags & ALIENRES_RESET_TERRAFORM) {
            r.terraformSelection = r.terraformSubject;
            r.tubeC = r.terraformAllocation;
            OpenRightFlic();
        }
        r.flags &= static_cast<uint16_t>(~(ALIENRES_RESET_PENDING | ALIENRES_RESET_MORPH | ALIENRES_RESET_TERRAFORM));
    }
    // The turning zones are kept apart so that the hand does not flip back and forth. Turning
    // places the pointer at x = 570, outside the return zone of x up to 560, and the return places
    // it at 320, well left of both turning zones.
    if (!r.turnedHand && x >= 630) {
        r.turnedHand = 1;
        Mouse_SetLimits(kTurnedLeft, 635, 10, 480);
        Mouse_SetPos(570, 470);
    } else if (!r.turnedHand && x >= kTurnedLeft && y <= kHandTop) {
        // Held against the top of its reach under the buttons it turns too, where it is:
        // a pointer led straight to them gets there.
        r.turnedHand = 1;
        Mouse_SetLimits(kTurnedLeft, 635, 10, 480);
    } else if (r.turnedHand && x <= 560 && y > 400) {
        r.turnedHand = 0;
        SetNormalPointer(true);
    }
    // An empty tube cannot hold a subject.
    if (r.morphSelection != 0 && r.tubeA < 1) {
        r.morphSelection = 0;
        OpenSubjectFlic(ResArt.leftFlic, ResArt.left, 0);
    } else if (r.tubeA >= 1) {
        Flic_NextFrame(ResArt.leftFlic);
    }
    if (r.flags & ALIENRES_VIEWER) {
        if (ResDoneCount() > 0)
            Flic_NextFrame(ResArt.rightFlic);
    } else if (r.terraformSelection != kAlienTerraformBase && r.tubeC < 1) {
        r.terraformSelection = kAlienTerraformBase;
        OpenRightFlic();
    } else {
        Flic_NextFrame(ResArt.rightFlic);
    }
    // The text is written over the flic frame just drawn in each window, and the windows are
    // copied to the screen further down.
    DrawWindowTexts();
    // The background covers the whole previous frame, so everything else has to be drawn after it.
    Portal_BlockCopy(ResArt.back, 0, 0, 640, 480, ResArt.screen, 0, 0, 1);
    Portal_Select(ResArt.screen);
    for (size_t i = 0; i < kResButtons.size(); ++i)
        Sprite_Direct(kResButtons[i].x, kResButtons[i].y, ResArt.buttons[i], PLOT_KEY);
    for (size_t k = 0; k < kResToggles.size(); ++k) {
        const bool lit = k < 4 ? (TerraformChoice[k] & kTerraformChoiceFilled) != 0
                               : (r.flags & ALIENRES_VIEWER) != 0;
        Sprite_Direct(kResToggles[k].x, kResToggles[k].y, lit ? ResArt.togglesLit[k] : ResArt.toggles[k], PLOT_KEY);
    }
    if (MenuPointer.buttons & 1)
        AlienRes_DragTube(x, y, gaugeBefore);
    else
        r.dragTube = -1;
    // Refreshed between dragging and drawing, so that the gauge agrees with the tubes in the same
    // frame.
    AlienRes_UpdateFractions();
    Portal_BlockCopy(ResArt.left, 0, 0, 160, 100, ResArt.screen, 24, 364, 2);
    Portal_BlockCopy(ResArt.right, 0, 0, 160, 100, ResArt.screen, 457, 364, 2);
    DrawTubes();
    DrawDayBar(ResArt.barFullR, ResArt.barEmptyR, 8, 368, r.morphDaysLeft, r.morphDays);
    DrawDayBar(ResArt.barFullL, ResArt.barEmptyL, 610, 369, r.terraformDaysLeft, r.terraformDays);
    // Six pictures exist for each tube and the gauge, so the frame index must stay within 0 to 5.
    r.animFrame = (r.animFrame + 1) % 6;
    Portal_Select(ResArt.screen);
    Sprite_Direct(559, 56, ResArt.sliderEmpty, PLOT_KEY);
    if (TimeSlider > 0) {
        // The full slider is cut to TimeSlider pixels in width and laid over the empty one. At 0
        // it is not drawn at all.
        Plot_Section = PlotSection{0, 0, TimeSlider, Sprite_GetHeight(ResArt.sliderFull)};
        Sprite_Direct(559, 56, ResArt.sliderFull, PLOT_SECTION);
    }
    if (r.turnedHand)
        Sprite_DirectRotated(x + 162, y + 117, 3584, 100, ResArt.hand, PLOT_KEY);
    else
        Sprite_Direct(x - ResArt.handFireX, y - ResArt.handFireY, ResArt.hand, PLOT_KEY);
    // The slider sets the pace, from 0 to 120. A day passing in this call can run DayTick, whose
    // reset flags are handled at the start of the next frame.
    Campaign_ClockTick(2 * TimeSlider);
    Sprite_Direct(80, 0, AlienDeskArt.timePanel, PLOT_KEY);
    AlienDesk_PrintClock(90, 34, 62, 45, 71, 96);
    Portal_Display(ResArt.screen);
    // Escape leaves without starting research; only the accept button commits the tubes. The
    // return also keeps a click in the same frame from acting.
    if (Mouse_GetKey(kResKeyEsc) && MenuKeyLatch != kResKeyEsc) {
        CloseScreen();
        leave = true;
        return;
    }
    ActOnButtons(x, y);
    AlienRes_UpdateFractions();
    leave = r.screenOpen == 0;
}

}  // namespace

void AlienRes_LoadMask()
{
    AlienResearchRecord& r = AlienResearch;
    r.morphSelection = 0;
    r.terraformSelection = kAlienTerraformBase;
    r.tubeA = r.tubeB = 0;
    r.fractionA = 0;
    r.screenOpen = 1;
    r.animFrame = 0;
    // This forgets every handle in the record, so AlienRes_LoadGraphics must come afterwards; run
    // earlier, its portals and sprites would be lost from view.
    ResArt = ResArtRecord{};
    ResArt.screen = ResPortal(640, 480);
    ResArt.work = ResPortal(640, 480);
    ResArt.left = ResPortal(160, 100);
    ResArt.right = ResPortal(160, 100);
    ResPicture(ResArt.mask, "resource\\bubmask.pcx", 150, 120);
}

void AlienRes_LoadGraphics()
{
    ResPicture(ResArt.back, "resource\\resource.pcx", 640, 480);
    ResPicture(ResArt.barFullL, "resource\\timefull.pcx", 28, 100);
    ResPicture(ResArt.barEmptyL, "resource\\timeempl.pcx", 28, 100);
    ResPicture(ResArt.barFullR, "resource\\timefulr.pcx", 28, 100);
    ResPicture(ResArt.barEmptyR, "resource\\timeempr.pcx", 28, 100);
    static constexpr const char kTubes[3] = {'a', 'b', 'c'};
    static constexpr int32_t kWidths[3] = {70, 72, 70}, kHeights[3] = {131, 130, 131};
    char name[40];
    for (size_t t = 0; t < 3; ++t) {
        for (size_t f = 0; f < 6; ++f) {
            // The first picture of the first tube is "resource\\sbara1.pcx". File numbers start at
            // 1 while the array index starts at 0.
            std::snprintf(name, sizeof name, "resource\\sbar%c%zu.pcx", kTubes[t], f + 1);
            ResPicture(ResArt.liquid[t][f], name, kWidths[t], kHeights[t]);
        }
        std::snprintf(name, sizeof name, "resource\\silinon%zu.pcx", t + 1);
        ResPicture(ResArt.empty[t], name, kWidths[t], kHeights[t]);
    }
    for (size_t f = 0; f < 6; ++f) {
        std::snprintf(name, sizeof name, "resource\\relf%04zu.pcx", f + 1);
        ResPicture(ResArt.gaugeBelow[f], name, 144, 96);
        std::snprintf(name, sizeof name, "resource\\rele%04zu.pcx", f + 1);
        ResPicture(ResArt.gaugeAbove[f], name, 144, 96);
    }
    ResArt.hand = ResSprite("sats\\sprites\\alanhand\\hand0001");
    ResArt.pointer = ResSprite("sats\\sprites\\pointer1");
    ResArt.sliderEmpty = ResSprite("resource\\retimebe");
    ResArt.sliderFull = ResSprite("resource\\retimebf");
    for (size_t i = 0; i < kResButtons.size(); ++i)
        ResArt.buttons[i] = ResSprite(kResButtons[i].sprite);
    for (size_t k = 0; k < kResToggles.size(); ++k) {
        ResArt.toggles[k] = ResSprite(kResToggles[k].sprite);
        std::snprintf(name, sizeof name, "resource\\resbut1%zu", k + 1);
        ResArt.togglesLit[k] = ResSprite(name);
    }
    SetNormalPointer(true);
    Draw_SetColour(0xFFFF, 0, DRAW_XOR);
    Text_PrintMode = 2;
    ResArt.handFireX = ResArt.handFireY = 0;
    // The fire point is subtracted when the hand is drawn, so that the spot that clicks lies at
    // the pointer position.
    Sprite_GetFrameFire(ResArt.hand, 0, &ResArt.handFireX, &ResArt.handFireY);
    AlienResearchRecord& r = AlienResearch;
    // Running research is shown as it was accepted: its subject is selected and its tube holds the
    // allocation. These lines replace the neutral values set by AlienRes_LoadMask.
    r.morphSelection = r.morphSubject;
    r.terraformSelection = r.terraformSubject;
    r.tubeA = r.morphAllocation;
    r.tubeB = AlienSiliconStock;
    r.tubeC = r.terraformAllocation;
    r.rememberedA = r.rememberedB = r.rememberedC = 0;
    r.dragTube = -1;
    r.dragSlider = 0;
    r.turnedHand = 0;
    r.screenOpen = 1;
    r.animFrame = 0;
    AlienRes_UpdateFractions();
}

void AlienRes_Screen()
{
    // Expects AlienRes_LoadMask and AlienRes_LoadGraphics to have run, since the loop draws from
    // their portals and sprites at once.
    ResArt.bubblesVoice = AlienDesk_Play(AlienDeskArt.bubbles, true);
    OpenSubjectFlic(ResArt.leftFlic, ResArt.left, AlienResearch.morphSelection);
    OpenRightFlic();
    MenuKeyLatch = 0;
    Menu_ClearPointer();
    bool leave = false;
    while (!leave) {
        ResFrame(leave);
        // The last pass skips the wait, so closing the screen is not delayed by a frame.
        if (!leave)
            AlienDesk_Pace();
    }
    for (const int32_t p : {ResArt.left, ResArt.right, ResArt.screen}) {
        Portal_Select(p);
        Portal_Clear(0);
    }
    for (int32_t* f : {&ResArt.leftFlic, &ResArt.rightFlic}) {
        if (*f >= 0)
            Flic_Close(*f);
        *f = -1;
    }
    if (ResArt.bubblesVoice >= 0)
        Sound_StopVoice(ResArt.bubblesVoice);
    ResArt.bubblesVoice = -1;
    // Setting the handle to -1 after removal keeps a second release from removing the sprite
    // again.
    const auto release = [](int32_t& s) {
        if (s >= 0)
            Sprite_Remove(s);
        s = -1;
    };
    release(ResArt.hand);
    release(ResArt.pointer);
    release(ResArt.sliderEmpty);
    release(ResArt.sliderFull);
    for (int32_t& s : ResArt.buttons)
        release(s);
    for (int32_t& s : ResArt.toggles)
        release(s);
    for (int32_t& s : ResArt.togglesLit)
        release(s);
    // Escape may still be held down on leaving; the latch marks it as already used, so that a
    // screen sharing the latch does not close as well.
    MenuKeyLatch = kResKeyEsc;
    Menu_ClearPointer();
}

void AlienRes_ProvideCalls()
{
    // Until this has run, the clock has no link to DayTick and research days do not count down.
    ResearchDay.dayTick = &DayTick;
}
