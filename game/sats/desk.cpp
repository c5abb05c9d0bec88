// The human campaign desktop: one frame of input and drawing, the globe pick, the
// satellite view, wear and burn-up, and the ground view.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/deform/deform.h"
#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/flic/flic.h"
#include "engine/interface/gui.h"
#include "engine/keys/keys.h"
#include "engine/maths/bytes.h"
#include "engine/maths/sintable.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/skew/skew.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/fileread/areas.h"
#include "game/g_sound/g_sound.h"
#include "game/fileread/messages.h"
#include "game/shared/campaignsave.h"
#include "game/shared/levels.h"
#include "game/shared/game.h"
#include "game/shared/switches.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/sats/globe.h"
#include "game/shared/hittest.h"
#include "game/sats/research.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "platform/platform.h"
#include "platform/stop.h"


namespace {

constexpr const char* kDeskModule = "sats.c";
constexpr int32_t kGlobeX = 31, kGlobeY = 38;
// The point the quit dialog's YES and NO pictures are both drawn at.
constexpr int32_t kDeskAnswersX = 194, kDeskAnswersY = 202;

bool DeskHeld(int32_t scan) { return Menu_KeyHeld(scan); }

// Clamped to the array's size, so loops up to this count can index the satellites directly.
int32_t DeskCount()
{
    return CampaignSatelliteCount < 0                          ? 0
           : CampaignSatelliteCount > kMaxCampaignSatellites ? kMaxCampaignSatellites
                                                               : CampaignSatelliteCount;
}

// An index out of range falls back to slot 0, so there is a record even with no satellites.
// Callers that need a real one check DeskCount or DeskWorking first.
CampaignSatellite& DeskCurrent()
{
    const int32_t c = SatsDesk.currentSatellite;
    return CampaignSatellites[static_cast<size_t>(c >= 0 && c < kMaxCampaignSatellites ? c : 0)];
}

// State 0 is a working satellite. Sats_Wear moves it to 16 while it burns up, and Sats_Frame to 1
// once the burn flic has ended.
bool DeskWorking() { return DeskCount() > 0 && DeskCurrent().State == 0; }

bool DeskAreaValid(int32_t area) { return area >= 0 && area < kCampaignAreas; }

void DeskRestore(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (Portal_Active(SatsArt.cleanDesk) && Portal_Active(SatsArt.screen))
        Portal_BlockCopy(SatsArt.cleanDesk, x, y, w, h, SatsArt.screen, x, y, 1);
}

// A rectangle of the working map from the clean map, wrapped at the map's seam.
void DeskRestoreMap(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Rows are clipped at the top and bottom, since only the columns wrap.
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (y + h > kSatsMapHeight)
        h = kSatsMapHeight - y;
    if (h <= 0)
        return;
    x %= kSatsMapWidth;
    if (x < 0)
        x += kSatsMapWidth;
    // A rectangle across the seam takes two copies. With x = -5 and w = 10, x becomes the map
    // width less 5, the first copy takes 5 columns and the second the other 5 from column 0.
    const int32_t first = x + w > kSatsMapWidth ? kSatsMapWidth - x : w;
    Portal_BlockCopy(SatsArt.clean, x, y, first, h, SatsArt.working, x, y, 1);
    if (first < w)
        Portal_BlockCopy(SatsArt.clean, 0, y, w - first, h, SatsArt.working, 0, y, 1);
}

void DeskSprite(int32_t portal, int32_t x, int32_t y, int32_t sprite, uint32_t mode)
{
    if (sprite < 0 || !Portal_Active(portal))
        return;
    Portal_Select(portal);
    Sprite_Direct(x, y, sprite, mode);
}

// A negative sample handle means the sample is not loaded; it is skipped, as is everything while
// sound is off.
void DeskPlay(size_t sample)
{
    if (SoundOn && SatsArt.samples[sample] >= 0)
        Sound_PlaySample(SatsArt.samples[sample], 0, -1, -1, 0);
}

void DeskStartLoop()
{
    if (SoundOn && SatsArt.samples[6] >= 0)
        Sound_PlaySample(SatsArt.samples[6], 0, -1, -1, SOUND_LOOP);
}

// Each closed handle becomes -1, so a second call closes nothing twice. That can happen when YES
// is both keyed and clicked in one frame.
void DeskCloseFlics()
{
    SatsDeskArt& a = SatsArt;
    for (int32_t& f : a.working3) {
        if (f >= 0)
            Flic_Close(f);
        f = -1;
    }
    for (int32_t& f : a.burn) {
        if (f >= 0)
            Flic_Close(f);
        f = -1;
    }
    if (a.dead >= 0)
        Flic_Close(a.dead);
    a.dead = -1;
}

// Stops the sounds and frees the desktop's samples but the pop.
void DeskFreeSamples()
{
    // Stopped first, so that no sample is still playing when it is freed.
    Sound_StopAll();
    for (size_t i = 0; i < SatsArt.samples.size(); ++i)
        if (i != 1 && SatsArt.samples[i] >= 0) {
            Sound_FreeSample(SatsArt.samples[i]);
            SatsArt.samples[i] = -1;
        }
}

// Does not end the frame by itself: the rest of Sats_Frame still runs, and the cleared
// desktopContinue keeps it from starting a mission, a save or another screen. The frame then
// returns 0.
void DeskLeave()
{
    EndState = 2;
    SatsDesk.desktopContinue = 0;
    DeskFreeSamples();
    GUI_DisableGroup(SatsArt.iconGroup);
    GUI_DisableGroup(SatsArt.commandGroup);
    DeskCloseFlics();
}

// TextPage is pointed at the report lines rather than given copies, so composing another report
// changes the text the window is typing. That is why the message is reset here along with it.
// Clearing the hold also ends a refusal text that was waiting to be read.
void DeskAreaReportRestart(int32_t area)
{
    Sats_AreaReport(area);
    Sats_ResetMessage(ReportLineCount);
    for (size_t i = 0; i < TextPage.size(); ++i)
        TextPage[i] = ReportLines[i].data();
    MessagePage = 0;
    SatsDesk.messageHold = 0;
}

void DeskDrawSelector(int32_t area)
{
    if (DeskAreaValid(area))
        DeskSprite(SatsArt.working, AreaGlobeX[static_cast<size_t>(area)], AreaGlobeY[static_cast<size_t>(area)],
                   SatsArt.selector, 2);
}

// The square reaches 5 pixels to each side of the area's point, which must be wiped before the
// satellite's area changes.
void DeskRestoreAreaSquare(int32_t area)
{
    if (DeskAreaValid(area))
        DeskRestoreMap(AreaGlobeX[static_cast<size_t>(area)] - 5, AreaGlobeY[static_cast<size_t>(area)] - 5, 10, 10);
}

// A refusal stays in the message window long enough to be read (six seconds).
constexpr int32_t kRefusalHoldFrames = 150;

// Why a GO starts no mission, and what would let one start, in the message window.
void DeskTellNoMission()
{
    // Three cases, from the broadest to the narrowest: no satellite works at all, the chosen one
    // is dead while another works, or the satellite is fine and its area is the obstacle.
    bool anyWorking = false;
    for (int32_t i = 0; i < DeskCount(); ++i)
        anyWorking = anyWorking || CampaignSatellites[static_cast<size_t>(i)].State == 0;
    // Five lines, and blank ones after them: the last line scrolls wholly into the
    // window before the page ends and stays there.
    const char* text = nullptr;
    if (!anyWorking)
        text = "NO MISSION CAN START:[NO WORKING SATELLITE IS[LEFT. A MISSION NEEDS ONE[WATCHING AN AREA UNDER[ATTACK.[ [ [ [";
    else if (!DeskWorking())
        text = "NO MISSION CAN START:[THIS SATELLITE IS DEAD.[PICK A WORKING ONE ON THE[RIGHT, POINT IT AT AN[AREA UNDER ATTACK.[ [ [ [";
    else
        text = "NO MISSION CAN START:[THIS AREA IS NOT UNDER[ATTACK OR NOT OPEN TO[TROOPS. CLICK THE RED[MARKER ON THE GLOBE.[ [ [ [";
    // The whole text goes into one report line, with [ between the lines shown, so the message is
    // reset for a single entry and the second is emptied.
    std::snprintf(ReportLines[0].data(), ReportLines[0].size(), "%s", text);
    ReportLines[1][0] = 0;
    Sats_ResetMessage(1);
    for (size_t i = 0; i < TextPage.size(); ++i)
        TextPage[i] = ReportLines[i].data();
    MessagePage = 0;
    SatsDesk.pageDone = false;
    // The countdown starts only when the page has been typed to its end, so typing time does not
    // shorten the reading time.
    SatsDesk.messageHold = kRefusalHoldFrames;
}

}  // namespace

// Runs the globe's lens table backwards, from a screen point to the point of the flat map shown
// there. The table holds one quarter of the disc, the top left, and the other three are found by
// mirroring. Returns false, with the outputs untouched, when there is no table or the point is off
// the disc.
bool Sats_GlobeMapPoint(int32_t x, int32_t y, int32_t& mapX, int32_t& mapY)
{
    const uint8_t* table = Mem_GetAddress(SatsArt.lens);
    if (!table)
        return false;
    auto word = [&](int64_t i) { return static_cast<int32_t>(Bytes_GetLe<uint32_t>(table + i * 4)); };
    const int32_t side = word(DEFORM_TABLE_WIDTH);
    // After the header come two words for each table row, then the square of entries. The first of
    // the two lists gives the column where the disc begins in a row.
    const int64_t firsts = kDeformHeaderWords, rows = firsts + 2 * int64_t{side};
    // The remainder of a negative turn is negative in C++, so the width is added and the remainder
    // taken again.
    const int32_t turn = ((Globe.turn % kSatsMapWidth) + kSatsMapWidth) % kSatsMapWidth;
    int32_t base = turn + 300;
    if (base > kSatsMapWidth)
        base %= kSatsMapWidth;
    const bool top = y >= kGlobeY && y <= kGlobeY + 150;
    const bool bottom = y > kGlobeY + 150 && y <= kGlobeY + 300;
    const bool left = x >= kGlobeX && x <= kGlobeX + 150;
    const bool right = x > kGlobeX + 150 && x <= kGlobeX + 300;
    if (!(top || bottom) || !(left || right))
        return false;
    // Points past the middle are folded back: 200 pixels below the globe's top reads table row 300
    // - 200 = 100.
    const int32_t row = top ? y - kGlobeY : 300 - (y - kGlobeY);
    const int32_t column = left ? x - kGlobeX : 300 - (x - kGlobeX);
    if (row < 0 || row >= side || column < 0 || column >= side)
        return false;
    // Columns before the row's first one lie in the corner outside the disc.
    if (column < word(firsts + row))
        return false;
    // An entry packs the map column in its low 16 bits and the map row in the high ones.
    const int32_t entry = word(rows + int64_t{row} * side + column);
    const int32_t sx = entry & 0xFFFF, sy = entry >> 16;
    if (left) {
        mapX = (turn + sx) % kSatsMapWidth;
    } else {
        // The right half counts back from the far edge. With turn 100 and an entry column of 40,
        // the left half gives 140 and the right half 400 - 40 = 360.
        int32_t m = base - sx;
        if (m <= 0)
            m += kSatsMapWidth;
        mapX = m % kSatsMapWidth;
    }
    mapY = top ? sy : 300 - sy;
    return true;
}

// The orbit is made to swing ten rows past the area, so that it crosses the area's row. An area 40
// rows above the equator gives 50, one 40 rows below gives -50, and one on the equator gives -10,
// so the result is never 0.
int32_t Sats_TargetAmplitude(int32_t areaY)
{
    return areaY < kSatsEquator ? kSatsEquator - areaY + 10 : kSatsEquator - areaY - 10;
}

// Handles a new click on the globe: finds the nearest visible area, points the current satellite
// at it and works out the orbit that will pass over it. Only targets are set; Orbit_Ease in later
// frames moves the orbit there and Globe_PlanSpin turns the globe.
void Sats_GlobeLocate()
{
    SatsDeskState& d = SatsDesk;
    const int32_t keepTurn = Globe.turn;
    int32_t mx = 0, my = 0;
    const bool hit = Sats_GlobeMapPoint(MenuPointer.x, MenuPointer.y, mx, my);
    if (hit && MenuClick != 0 && MenuPointer.buttons == 1) {
        d.locatedX = mx;
        d.locatedY = my;
    }
    // The search's window is centred on the side of the globe the player sees.
    const int32_t area = hit ? Area_FindNearestVisible(d.locatedX, d.locatedY, Globe_CentreOf(Globe.turn)) : -1;
    if (area < 0 || !DeskAreaValid(area)) {
        // Sats_Frame skips its own orbit drawing in the frame of a click, so the unchanged orbit
        // is drawn here when no area was hit.
        if (DeskWorking()) {
            const CampaignSatellite& s = DeskCurrent();
            Orbit_Draw(SatsArt.orbit, s.Phase, s.Amplitude, s.OrbitColour);
        }
        Globe.turn = keepTurn;
        return;
    }
    const int32_t ax = AreaGlobeX[static_cast<size_t>(area)], ay = AreaGlobeY[static_cast<size_t>(area)];
    // Snapped to the area's exact point, because the drag check in Sats_Frame finds the area again
    // by comparing these for equality.
    d.locatedX = ax;
    d.locatedY = ay;
    CampaignSatellite& s = DeskCurrent();
    if (area != s.Area) {
        // The old area's selector is wiped before the new one is drawn; the report is restarted
        // only for a different area, so clicking the same one does not interrupt it.
        DeskRestoreAreaSquare(s.Area);
        s.Area = static_cast<int16_t>(area);
        DeskAreaReportRestart(area);
        DeskDrawSelector(area);
    }
    if (SoundOn) {
        Sound_StopAll();
        DeskStartLoop();
    }
    // Picking the area counts as having seen its news, which stops the research and manufacture
    // flashes in the satellite view.
    CampaignAreas[static_cast<size_t>(area)].Flags &=
        static_cast<uint8_t>(~(AREA_RESEARCH_DONE | AREA_MANUFACTURE_DONE | AREA_NEWS_PENDING));
    // Played after the sounds were stopped and the loop restarted, or the stop would cut it off at
    // once.
    DeskPlay(2);
    s.TargetPhase = 0;
    Globe.origin = Globe.centre;
    s.FocusX = ax;
    s.FocusY = ay;
    // Asks Sats_Frame to plan a new spin, toward the focus just set.
    Globe.set = 0;
    s.TargetAmplitude = Sats_TargetAmplitude(ay);
    if (s.State == 0 && DeskCount() > 0) {
        // A trial orbit at phase 0 is drawn for Orbit_FindPhase to measure where it meets the
        // area, then drawn over in colour 0. The real orbit goes last, because wiping the trial
        // can cut through it.
        Orbit_Draw(SatsArt.orbit, 0, s.TargetAmplitude, s.OrbitColour);
        s.TargetPhase += Orbit_FindPhase(SatsArt.orbit, ax, ay, s.OrbitColour);
        Orbit_Draw(SatsArt.orbit, 0, s.TargetAmplitude, 0);
        if (s.TargetPhase >= kSatsMapWidth)
            s.TargetPhase %= kSatsMapWidth;
        Orbit_Draw(SatsArt.orbit, s.Phase, s.Amplitude, s.OrbitColour);
    }
    Globe.turn = keepTurn;
}

namespace {

void AreaReport(int32_t area)
{
    if (!DeskAreaValid(area)) {
        ReportLineCount = 3;
        return;
    }
    const size_t a = static_cast<size_t>(area);
    SatsReportFacts f;
    f.name = CampaignAreas[a].Name;
    f.lost = AreaLost[a];
    f.pollution = CampaignAreas[a].Pollution;
    // The landing records count areas from 1, hence the extra one.
    f.strength = AreaLanding[a + 1].Strength;
    f.state = AreaStatus[a].State;
    Sats_ComposeReport(Game.Language, f, ReportLines);
    // Whatever area the satellite watches, the report starts with the area under attack:
    // the red marker alone is easily missed.
    ReportLines[3][0] = 0;
    for (int32_t i = 0; i < kCampaignAreas; ++i) {
        const size_t ai = static_cast<size_t>(i);
        // Only the first area under attack that is not lost gets an alert.
        if (AreaStatus[ai].State != AREA_UNDER_ATTACK || AreaLost[ai] != 0)
            continue;
        for (size_t line = 3; line > 0; --line)
            ReportLines[line] = ReportLines[line - 1];
        // The alert gets the days left before the area falls: the limit less the days the attack
        // has lasted.
        Sats_ComposeAttackAlert(Game.Language, CampaignAreas[ai].Name, AreaStatus[ai].Open == 1,
                                kAttackFallDays - AttackDays, ReportLines[0]);
        ReportLineCount = 4;
        break;
    }
    // Then what decides the campaign: the threat, and the watching satellite's days.
    const bool working = DeskWorking();
    // Goes in the line after the last one in use. A life of -1 stands for no working satellite.
    Sats_ComposeCampaignLine(Game.Language, CampaignMeter, MissionLossCount,
                             working ? static_cast<int32_t>(DeskCurrent().Life) : -1,
                             ReportLines[static_cast<size_t>(ReportLineCount)]);
    ++ReportLineCount;
}

}  // namespace

// Strength is scaled by about a tenth and held at 1 or more, which also keeps the division below
// from dividing by zero. Strength 100 gives t = 10 and the angle 4096 / 100 - 1024 = -984, which
// the mask turns into 3112 on a circle of 4096 steps. The sine there is negative, so the result is
// made positive. A map narrower than 64 gives radius 0.
int32_t Sats_GlowRadius(int32_t mapWidth, int32_t strength)
{
    int32_t t = static_cast<int32_t>(static_cast<float>(strength) * 0.1019607843137255f);
    if (t < 1)
        t = 1;
    const int32_t angle = (4096 / (10 * t) - 1024) & 4095;
    return std::abs((mapWidth / 64) * ((t * SinTable[static_cast<size_t>(angle)]) >> 12));
}

// Draws the glow into a portal of the landing map's own size, which DeskGroundFrame then skews
// onto the screen. The portal is made anew on each call and stays in d.glowPortal until the next
// call or DeskGroundClose destroys it.
void Sats_DrawLandingGlow(int32_t area, int32_t strength, int32_t x, int32_t y)
{
    SatsDeskState& d = SatsDesk;
    if (!DeskAreaValid(area))
        return;
    const AreaLandingRecord& land = AreaLanding[static_cast<size_t>(area) + 1];
    if (land.MapWidth <= 0 || land.MapHeight <= 0)
        return;
    if (d.glowPortal >= 0)
        Portal_Destroy(d.glowPortal);
    d.glowPortal = Portal_Create(land.MapWidth, land.MapHeight, land.MapWidth, land.MapHeight, 0, 0, 2, 0);
    if (d.glowPortal < 0)
        return;
    Portal_Select(d.glowPortal);
    Portal_Clear(0);
    static constexpr int32_t kShades[6] = {250, 200, 150, 100, 50, 10};
    const int32_t r = Sats_GlowRadius(land.MapWidth, strength);
    for (int32_t i = 0; i < 6; ++i) {
        // The discs go from the largest inward, each 15 smaller and drawn over the last. A radius
        // of 40 gives discs of 40, 25 and 10, and the next would be -5 and ends the loop.
        const int32_t radius = r - 15 * i;
        if (i > 0 && radius < 1)
            break;
        Draw_SetColour(Desk_DiscShade(kShades[i]), 0, DRAW_SOLID);
        Draw_Disc(x, y, radius);
    }
}

// Starts the burn-up of a satellite whose fuel or life has come down to zero percent, out of a
// full 24 and 22. Only state 0 is taken, so each burn-up starts once.
void Sats_Wear()
{
    for (int32_t i = 0; i < DeskCount(); ++i) {
        CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
        const int32_t fuel = Sats_Percent(s.Fuel, 24.0f), life = Sats_Percent(s.Life, 22.0f);
        if ((fuel == 0 && s.State == 0) || (life == 0 && s.State == 0)) {
            s.State = 16;
            s.Flic = s.BurnFlic;
            if (SatsArt.iconGroup >= 0) {
                GuiButton b;
                // Buttons are matched by their result, which is the satellite's index, and not by
                // their slot.
                for (int32_t id = 0; id < kSatsIconSlots; ++id)
                    if (GUI_GetButton(SatsArt.iconGroup, id, b) && b.result == i)
                        GUI_HideButton(SatsArt.iconGroup, id);
            }
            DeskRestore(575, 0, 65, 250);
        }
    }
}

// Where the next desktop visit starts, as an index that already allows for removed satellites; -1
// when there is none.
int32_t SatsLastSatellite = -1;

int32_t Sats_StartSatellite()
{
    const auto working = [](int32_t i) {
        const CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
        return s.Kind >= SAT_WEATHER && s.Kind <= SAT_GEOLOGICAL && s.State == 0 && Sats_Percent(s.Fuel, 24.0f) > 0 &&
               Sats_Percent(s.Life, 22.0f) > 0;
    };
    // The remembered satellite is checked again, since it may have worn out or the list may have
    // become shorter.
    if (SatsLastSatellite >= 0 && SatsLastSatellite < DeskCount() && working(SatsLastSatellite))
        return SatsLastSatellite;
    int32_t best = -1;
    // Otherwise the working satellite with the most life wins, the earlier one on a tie. If none
    // works the answer is 0, so the result does not prove a working satellite.
    for (int32_t i = 0; i < DeskCount(); ++i)
        if (working(i) && (best < 0 || CampaignSatellites[static_cast<size_t>(i)].Life >
                                           CampaignSatellites[static_cast<size_t>(best)].Life))
            best = i;
    return best >= 0 ? best : 0;
}

// Closes the gaps in place and keeps the order. The write index never passes the read index, so no
// satellite is overwritten before it is copied. Indices held elsewhere go stale, which is why
// Sats_Frame works out SatsLastSatellite before the call.
void Sats_RemoveDead()
{
    int32_t kept = 0;
    for (int32_t i = 0; i < DeskCount(); ++i)
        if (CampaignSatellites[static_cast<size_t>(i)].State == 0)
            CampaignSatellites[static_cast<size_t>(kept++)] = CampaignSatellites[static_cast<size_t>(i)];
    for (int32_t i = kept; i < kMaxCampaignSatellites; ++i)
        CampaignSatellites[static_cast<size_t>(i)] = CampaignSatellite{};
    CampaignSatelliteCount = kept;
}

namespace {

// "satellite not dead": the marker on the current orbit.
void DeskMarker()
{
    SatsDeskState& d = SatsDesk;
    if (DeskCount() <= 0)
        return;
    CampaignSatellite& s = DeskCurrent();
    const int32_t y = Orbit_FindY(SatsArt.orbit, s.X, s.Amplitude, s.OrbitColour);
    // At column 600, one past the map's last, an answer on the equator is not taken and the marker
    // keeps its previous height.
    if (!(s.X == 600 && y == kSatsEquator))
        s.Y = y;
    if (s.State != 0 || s.Kind < 1 || s.Kind > 3)
        return;
    // The kind was checked to be 1 to 3 just above, because it picks the animation row here.
    const int32_t sprite = SatsArt.anim[s.Kind - 1u][static_cast<size_t>(d.animFrame % 15)];
    int32_t ox = 0, oy = 0;
    Sprite_GetOrigin(sprite, &ox, &oy);
    DeskSprite(SatsArt.orbit, s.X, s.Y, sprite, 2);
    // Near the seam the marker is drawn a second time, one map width to the left, so that the part
    // past column 600 shows at the start of the map.
    if (s.X > 600 + ox)
        DeskSprite(SatsArt.orbit, s.X - 600, s.Y, sprite, 2);
    if (s.X + ox >= 680)
        s.X %= 600;
}

// "plots the circle": the ground under the satellite, tinted, with its heat or markers.
void DeskView()
{
    SatsDeskState& d = SatsDesk;
    SatsDeskArt& a = SatsArt;
    if (DeskCount() <= 0)
        return;
    CampaignSatellite& s = DeskCurrent();
    // Relies on DeskMarker having run first in this frame, as that sets the satellite's height.
    d.viewY = s.Y;
    PortalPicture view, mask, map;
    if (!Portal_Picture16(a.view, view) || !Portal_Picture16(a.viewMask, mask) || !Portal_Picture16(a.shaded, map))
        return;
    // How many columns of the view lie past the map's right edge: viewX 580 gives 630 % 600 = 30,
    // and 0 means that the seam is not touched.
    const int32_t wrap = d.viewX + 50 > 600 ? (d.viewX + 50) % 600 : 0;
    auto at = [](const PortalPicture& p, int32_t x, int32_t y) { return p.base + (int64_t{y} * p.width + x) * 2; };
    for (int32_t row = 0; row < 100; ++row)
        for (int32_t col = 0; col < 100; ++col) {
            const int32_t my = d.viewY - 50 + row;
            int32_t mx = d.viewX - 50 + col;
            // Skipping masked pixels here only saves work; the last pass blanks them in every
            // case.
            if (wrap == 0 && Pixel_Load(at(mask, col, row)) == 0)
                continue;
            mx = ((mx % 600) + 600) % 600;
            // Above and below the map the view shows the dark tint alone.
            const uint16_t m = my >= 0 && my < 300 ? Pixel_Load(at(map, mx, my)) : 0;
            Pixel_Store(at(view, col, row), static_cast<uint16_t>(m | (m != 0 ? s.TintLit : s.TintDark)));
        }
    if (s.Kind == SAT_WEATHER) {
        // Heat cells are 25 pixels wide. With viewX 130 the view starts at map column 80, in heat
        // column 3, and ox is 5, so the five cells are drawn at -5, 20, 45, 70 and 95 and cover
        // all 100 columns.
        const int32_t c0 = (d.viewX - 50) / 25, r0 = (d.viewY - 50) / 25, ox = d.viewX % 25, oy = d.viewY % 25;
        Portal_Select(a.heat);
        for (int32_t dr = 0; dr <= 4; ++dr)
            for (int32_t dc = 0; dc <= 4; ++dc) {
                // The second remainder brings negative indices back into the grid, as happens when
                // the view hangs over its edge.
                const int32_t r = (((r0 + dr) % kSulphurRows) + kSulphurRows) % kSulphurRows;
                const int32_t c = (((c0 + dc) % kSulphurColumns) + kSulphurColumns) % kSulphurColumns;
                const uint8_t value = SulphurGrid.Cells[static_cast<size_t>(r)][static_cast<size_t>(c)].Level;
                if (value != 0)
                    Campaign_DrawHeatCell(value, 25 * dc - ox, 25 * dr - oy);
            }
        Portal_SetBlendLevel(150);
        Portal_BlockCopy(a.heat, 0, 0, 100, 100, a.view, 0, 0, 3);
        // The heat portal is emptied for the next frame, since only cells with a level above zero
        // are drawn into it.
        Portal_Select(a.heat);
        Portal_Clear(0);
    } else {
        int32_t rw = 0, rh = 0, rox = 0, roy = 0;
        rw = Sprite_GetWidth(a.red);
        rh = Sprite_GetHeight(a.red);
        Sprite_GetOrigin(a.red, &rox, &roy);
        for (int32_t i = 0; i < AreaCount && i < kCampaignAreas; ++i) {
            const size_t ai = static_cast<size_t>(i);
            if (AreaLost[ai])
                continue;
            const int32_t gx = AreaGlobeX[ai], gy = AreaGlobeY[ai];
            auto inside = [&](int32_t px) {
                // A marker shows only if its whole picture fits in the view's square; it is not
                // cut at the edge.
                return px + rox >= d.viewX - 50 && px + rox + rw <= d.viewX + 50 && gy + roy >= d.viewY - 50 &&
                       gy + roy + rh <= d.viewY + 50;
            };
            auto draw = [&](int32_t px) {
                const int32_t vx = 50 - (d.viewX - px), vy = 50 - (d.viewY - gy);
                DeskSprite(a.view, vx, vy, AreaStatus[ai].Open == 1 ? a.green : a.yellow, 2);
                const uint8_t f = CampaignAreas[ai].Flags;
                if ((f & AREA_RESEARCH_DONE) && (f & AREA_NEWS_PENDING))
                    DeskSprite(a.view, vx, vy, a.flashL, 2);
                if ((f & AREA_MANUFACTURE_DONE) && (f & AREA_NEWS_PENDING))
                    DeskSprite(a.view, vx, vy, a.flashR, 2);
            };
            if (inside(gx))
                draw(gx);
            else if (wrap != 0 && gx <= wrap && inside(gx + 600))
                draw(gx + 600);
            // Flipping the flag once a frame makes the news flashes blink. Picking the area clears
            // the flags that cause them.
            CampaignAreas[ai].Flags ^= AREA_NEWS_PENDING;
        }
    }
    // "mask the splat"
    for (int32_t row = 0; row < 100; ++row)
        for (int32_t col = 0; col < 100; ++col)
            if (Pixel_Load(at(mask, col, row)) == 0)
                Pixel_Store(at(view, col, row), 0);
    // Brings a view centre that has gone well past the seam back onto the map before the copy.
    if (d.viewX >= 650)
        d.viewX -= 600;
    if (s.State == 0) {
        Portal_BlockCopy(a.view, 0, 0, 100, 100, a.working, d.viewX - 50, d.viewY - 50, 2);
        if (d.viewX + 50 > 600) {
            // The part past the seam goes to the start of the map: with viewX 580, view columns 70
            // to 99 land on map columns 0 to 29.
            const int32_t from = 650 - d.viewX;
            Portal_BlockCopy(a.view, from, 0, 100 - from, 100, a.working, 0, d.viewY - 50, 2);
        }
    }
}

// The area markers on the working map.
void DeskAreaMarkers()
{
    SatsDeskArt& a = SatsArt;
    for (int32_t i = 0; i < AreaCount && i < kCampaignAreas; ++i) {
        const size_t ai = static_cast<size_t>(i);
        const int32_t gx = AreaGlobeX[ai], gy = AreaGlobeY[ai];
        AreaRecord& r = CampaignAreas[ai];
        if (AreaLost[ai]) {
            // A lost area has its marker wiped and gets no other.
            DeskRestoreMap(gx - 5, gy - 5, 10, 10);
            continue;
        }
        if (AreaStatus[ai].State == AREA_UNDER_ATTACK) {
            // Drawn in every other frame only. The gap shows because DeskGlobe wipes the markers
            // from the working map after projecting it.
            if (r.Flags & AREA_MARKER_BLINK)
                DeskSprite(a.working, gx, gy, a.red, 2);
            r.Flags ^= AREA_MARKER_BLINK;
            continue;
        }
        DeskSprite(a.working, gx, gy, AreaStatus[ai].Open == 1 ? a.green : a.yellow, 2);
        const SulphurCellAt cell = Campaign_AreaCell(i);
        // A heat level of 155 or more makes an open or closed area's marker blink too, here by
        // wiping the marker just drawn.
        if (SulphurGrid.Cells[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.column)].Level >= 155) {
            if (r.Flags & AREA_MARKER_BLINK)
                DeskRestoreMap(gx - 5, gy - 5, 10, 10);
            r.Flags ^= AREA_MARKER_BLINK;
        }
    }
}

// Projects the finished working map onto the screen, then the orbit through the same lens into the
// ground portal, which is laid over the globe last. The ground portal is free for this because the
// ground view, which plays its flic there, is closed whenever this runs.
void DeskGlobe()
{
    SatsDeskArt& a = SatsArt;
    Deform_Draw(a.lens, a.working, Globe.turn, 0, a.screen, kGlobeX, kGlobeY, 0);
    Portal_Select(a.ground);
    Portal_Clear(0);
    Deform_Draw(a.lens, a.orbit, Globe.turn, 0, a.ground, 0, 0, 0);
    int32_t rw = Sprite_GetWidth(a.red), rh = Sprite_GetHeight(a.red), rox = 0, roy = 0;
    Sprite_GetOrigin(a.red, &rox, &roy);
    for (int32_t i = 0; i < AreaCount && i < kCampaignAreas; ++i)
        DeskRestoreMap(AreaGlobeX[static_cast<size_t>(i)] + rox, AreaGlobeY[static_cast<size_t>(i)] + roy, rw, rh);
    if (DeskCount() > 0)
        DeskDrawSelector(DeskCurrent().Area);
    Portal_BlockCopy(a.ground, 0, 0, 302, 302, a.screen, kGlobeX, kGlobeY, 2);
}

void DeskGroundOpen()
{
    SatsDeskState& d = SatsDesk;
    const CampaignSatellite& s = DeskCurrent();
    d.groundViewOn = 1;
    DeskRestore(31, 38, 303, 305);
    Sats_BlitRect(31, 38, 303, 305);
    const int32_t area = DeskAreaValid(s.Area) ? s.Area : 0;
    // The area leads to its campaign slot and that to the level number in the flic's name. A slot
    // outside the table falls back to the first.
    const uint8_t slot = AreaOrder[static_cast<size_t>(area)];
    const int32_t level = CampaignSlots[slot < CampaignSlots.size() ? slot : 0].humanLevel;
    char path[kGamePathSize + 32];
    std::snprintf(path, sizeof path, "%s\\level%02d.flc", Game.FlicPath, level);
    d.groundFlic = Flic_Open(path, SatsArt.ground, 0, 0, FrontFlicFlags);
    // A missing landing flic is fatal: it is reported and the program ends.
    if (d.groundFlic < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "FAILED TO OPEN landflic\\level%02d.flc", level);
        Error_Handler(text, 1, ERROR_PLACE(kDeskModule));
        std::exit(1);
    }
    Flic_SetRate(d.groundFlic, 0);
    // Kept so that DeskGroundFrame knows when the flic has played through and the glow may appear.
    d.groundFrames = FlicHandles[static_cast<size_t>(d.groundFlic)].record.info.frames;
    d.groundFrame = 0;
    d.groundGlowDone = false;
}

// Undoes DeskGroundOpen: both handles go back to -1, and the ground portal is cleared after the
// flic is closed, because DeskGlobe uses it for the orbit from the next frame on.
void DeskGroundClose()
{
    SatsDeskState& d = SatsDesk;
    if (d.glowPortal >= 0)
        Portal_Destroy(d.glowPortal);
    d.glowPortal = -1;
    d.groundViewOn = 0;
    if (d.groundFlic >= 0)
        Flic_Close(d.groundFlic);
    d.groundFlic = -1;
    DeskRestore(21, 78, 320, 200);
    Portal_Select(SatsArt.ground);
    Portal_Clear(0);
    Sats_BlitRect(21, 78, 320, 200);
}

void DeskGroundFrame()
{
    SatsDeskState& d = SatsDesk;
    SatsDeskArt& a = SatsArt;
    // A click anywhere acts as a press of the ground key, which the end of Sats_Frame turns into
    // closing the view.
    if (MenuClick != 0)
        KeyState[kSatsGroundKey] = 1;
    // The flic plays once, a step each desktop frame, and its last picture then stays in the
    // portal. The glow is made a single time, when that last frame is reached.
    if (d.groundFrame < d.groundFrames) {
        d.groundFrame = Flic_NextFrame(d.groundFlic);
        if (d.groundFrame >= d.groundFrames && !d.groundGlowDone) {
            const CampaignSatellite& s = DeskCurrent();
            const int32_t area = DeskAreaValid(s.Area) ? s.Area : 0;
            const AreaLandingRecord& land = AreaLanding[static_cast<size_t>(area) + 1];
            Sats_DrawLandingGlow(area, land.Strength, land.MapX, land.MapZ);
            d.groundGlowDone = true;
        }
    }
    Portal_BlockCopy(a.ground, 0, 0, 320, 200, a.screen, 21, 78, 2);
    // The flat glow is drawn as a trapezium, narrow at the top and wide at the bottom, to match
    // the landscape seen at a slant.
    if (d.groundGlowDone && d.glowPortal >= 0)
        Skew_Trapezium(180, 88, 192, 180, 268, 282, d.glowPortal, a.screen);
    DeskSprite(a.screen, 21, 78, a.border, 2);
}

// The rectangle the pause shade covers when drawn at the screen's centre. Sats_Frame saves and
// restores exactly this part of the screen.
void DeskPauseRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h)
{
    int32_t ox = 0, oy = 0;
    Sprite_GetOrigin(SatsArt.pauseShade, &ox, &oy);
    x = 320 + ox;
    y = 240 + oy;
    w = Sprite_GetWidth(SatsArt.pauseShade);
    h = Sprite_GetHeight(SatsArt.pauseShade);
}

// Puts a zero before a single digit, so 7 prints as 07 with the digit ten pixels further right.
void DeskPrintTwo(int32_t x, int32_t y, int32_t value)
{
    if (value < 10) {
        Text_Print(x, y, "0");
        Text_PrintNumber(x + 10, y, value);
    } else {
        Text_PrintNumber(x, y, value);
    }
}

// The key that answers yes depends on the language, and languages not listed use the default. The
// key for no is the same for all of them.
int32_t DeskYesKey()
{
    switch (Game.Language) {
    case 1: return 24;
    case 2: return 36;
    case 3:
    case 4: return 31;
    default: return 21;
    }
}

// The desktop's software pointer, and the rectangles this frame changed.
void DeskPointerAndShow()
{
    SatsDeskState& d = SatsDesk;
    SatsDeskArt& a = SatsArt;
    // The four pictures run forward and back, so the six steps make a smooth cycle.
    static constexpr int32_t kOrder[6] = {0, 1, 2, 3, 2, 1};
    const int32_t sprite = a.pointers[d.pointerShape < 3 ? d.pointerShape : 0][static_cast<size_t>(kOrder[d.pointerFrame % 6])];
    int32_t ox = 0, oy = 0;
    Sprite_GetOrigin(sprite, &ox, &oy);
    int32_t px = MenuPointer.x + ox, py = MenuPointer.y + oy;
    px = px < 0 ? 0 : px;
    py = py < 0 ? 0 : py;
    // The block is cut at the screen's edge: at px = 620 only 20 columns are left. A pointer
    // wholly outside gives no positive size and is not saved or shown.
    const int32_t pw = px + 33 > 640 ? 640 - px : 33, ph = py + 33 > 480 ? 480 - py : 33;
    if (pw > 0 && ph > 0)
        Portal_BlockCopy(a.screen, px, py, pw, ph, a.pointerBack, 0, 0, 1);
    DeskSprite(a.screen, MenuPointer.x, MenuPointer.y, sprite, 2);
    // Shows the place where the pointer was last frame, from a screen that no longer has it there.
    Sats_BlitRect(d.prevX, d.prevY, 33, 33);
    Sats_BlitRect(270, 356, 260, 104);
    Sats_BlitRect(575, 0, 65, 480);
    Sats_BlitRect(0, 0, 300, 32);
    // The speed, fuel and time bars with their numbers change as the satellite wears.
    Sats_BlitRect(438, 240, 107, 79);
    if (d.groundViewOn)
        Sats_BlitRect(21, 78, 320, 200);
    else
        Sats_BlitRect(31, 38, 304, 305);
    if (pw > 0 && ph > 0) {
        Sats_BlitRect(px, py, pw, ph);
        // The pointer lives in the screen portal only while it is being shown. Putting the
        // background back here keeps it out of the next frame's drawing.
        Portal_BlockCopy(a.pointerBack, 0, 0, pw, ph, a.screen, px, py, 1);
    }
    d.prevX = px;
    d.prevY = py;
    // Must happen before Sats_Frame moves the slider: the old position is the one where the knob
    // was drawn.
    DeskRestore(45 + TimeSlider, 440, 10, 12);
}

}  // namespace

// 40000 microseconds make 25 frames a second; zero or less turns the wait off.
int32_t SatsFrameMicros = 40000;

// Runs one desktop frame and returns 1 to go on or 0 to leave. The order is pause, campaign rules,
// input, drawing into the map and screen, showing, then wiping and moving things for the next
// frame. Screens, missions, saving and the quit question come last and act on the button hits
// found earlier.
int32_t Sats_Frame(int32_t /*previous*/)
{
    SatsDeskState& d = SatsDesk;
    SatsDeskArt& a = SatsArt;
    // Satellites move a step a frame: frames keep to the desktop's pace, whatever the
    // machine draws.
    platform::CheckGameStop();
    platform::Clock& clock = platform::Get().GetClock();
    const uint64_t due = d.lastFrameMicros + static_cast<uint64_t>(SatsFrameMicros > 0 ? SatsFrameMicros : 0);
    if (SatsFrameMicros > 0 && clock.NowMicros() < due)
        clock.WaitUntil(due, platform::GameStopFlag());
    // Checked again because a stop request can also end the wait early.
    platform::CheckGameStop();
    // Taken after the wait, so a slow frame makes the next one due later instead of causing a
    // burst to catch up.
    d.lastFrameMicros = clock.NowMicros();

    // Pause.
    if (d.paused && !DeskHeld(25))
        MenuKeyLatch = 0;
    int32_t px = 0, py = 0, pw = 0, ph = 0;
    DeskPauseRect(px, py, pw, ph);
    // The latch holds the key that has already acted, so a key kept down toggles the pause once.
    if (DeskHeld(25) && MenuKeyLatch != 25) {
        if (d.paused) {
            // While paused, the orbit portal keeps the piece of screen under the pause picture. On
            // resuming it is cleared for orbits again, and with orbitDrawn false no orbit is wiped
            // that is not there.
            Portal_BlockCopy(a.orbit, 0, 0, pw, ph, a.screen, px, py, 1);
            Portal_Select(a.orbit);
            Portal_Clear(0);
            d.orbitDrawn = false;
            Sats_BlitRect(0, 0, 640, 480);
            const uint32_t now = Campaign_ClockSeconds();
            // Moves the clock's mark so that paused time does not count: with Elapsed 20 and a
            // clock reading of 500, the mark becomes 480.
            CampaignClock.Mark = now - static_cast<uint32_t>(CampaignClock.Elapsed);
            CampaignClock.Now = now;
            Globe.step = 0;
            Globe.frames = 0;
            d.paused = 0;
        } else if (!d.groundViewOn) {
            // Reached only outside the ground view, so the ground view cannot be paused.
            Portal_BlockCopy(a.screen, px, py, pw, ph, a.orbit, 0, 0, 1);
            d.paused = 1;
        }
        MenuKeyLatch = 25;
    }
    if (d.paused) {
        // The clean background goes back first in each paused frame, or the shade would be laid
        // over its own result again and again.
        Portal_BlockCopy(a.orbit, 0, 0, pw, ph, a.screen, px, py, 1);
        Sprite_SetShade(200);
        DeskSprite(a.screen, 320, 240, a.pauseShade, 3);
        DeskSprite(a.screen, 320, 240, a.pause, 2);
        Sats_BlitRect(0, 0, 640, 480);
        return 1;
    }

    // The campaign rules may end the campaign.
    Campaign_UpdateAreas(0);
    // Tested right after the campaign rules have run, because they can set it; nothing more is
    // drawn in that case.
    if (EndState == 2) {
        DeskLeave();
        return 0;
    }
    // A new attack is told at once.
    if (AttackCounter != d.reportedAttacks) {
        d.reportedAttacks = AttackCounter;
        DeskAreaReportRestart(DeskCount() > 0 ? DeskCurrent().Area : 0);
    }

    Menu_ReadPointer();
    const int32_t x = MenuPointer.x, y = MenuPointer.y, buttons = MenuPointer.buttons;
    const bool newLeft = MenuClick != 0 && buttons == 1;
    if (newLeft && !d.quitDialogUp) {
        Sats_GlobeLocate();
    } else if (DeskWorking()) {
        CampaignSatellite& s = DeskCurrent();
        // Moves the orbit a step toward the targets that Sats_GlobeLocate set.
        Orbit_Ease(s.Amplitude, s.TargetAmplitude, s.Phase, s.TargetPhase);
        Orbit_Draw(a.orbit, s.Phase, s.Amplitude, s.OrbitColour);
        // What was drawn is recorded, since the same curve has to be drawn in colour 0 at the end
        // of the frame to remove it.
        d.orbitPhase = s.Phase;
        d.orbitAmplitude = s.Amplitude;
        d.orbitColour = s.OrbitColour;
        d.orbitDrawn = true;
    }
    if (buttons == 0)
        d.speedBarHeld = d.timeSliderHeld = 0;

    // The globe and the satellite.
    DeskMarker();
    // The marker before this sets the height that the view uses, and both the view and the area
    // markers must be on the working map before DeskGlobe projects it.
    DeskView();
    DeskAreaMarkers();
    if (!d.groundViewOn)
        DeskGlobe();
    else
        DeskGroundFrame();

    // Button groups.
    d.satHit = -1;
    if (!d.quitDialogUp && !d.groundViewOn && DeskCount() > 0)
        d.satHit = GUI_CheckGroup(a.iconGroup, x, y, buttons != 0 ? 1 : 0);
    d.btnHit = GUI_CheckGroup(a.commandGroup, x, y, buttons != 0 ? 1 : 0);
    Portal_Select(a.screen);
    if (DeskCount() > 0)
        GUI_ShowGroup(a.iconGroup);
    GUI_ShowGroup(a.commandGroup);

    // The view panel's flic, and the end of a burn-up.
    if (DeskCount() > 0) {
        CampaignSatellite& s = DeskCurrent();
        // True for a working satellite (0), a burning one (16) and a burnt-out one (1).
        if ((s.State & 15) == 0 || s.State == 1) {
            if (s.Flic >= 0 && FlicHandles[static_cast<size_t>(s.Flic)].record.info.frames > 0)
                d.panelFrame = Flic_NextFrame(s.Flic);
        }
        Sats_BlitRect(392, 24, 160, 100);
        // When the burn flic reaches its last frame the satellite becomes burnt out and its panel
        // changes to the shared dead flic.
        if (s.State == 16 && s.Present == 1 && d.panelFrame == s.BurnFrames) {
            s.State = 1;
            DeskRestore(392, 24, 160, 100);
            s.Flic = a.dead;
        }
    }

    // The message window.
    const int32_t page = SatsMessage.pages[static_cast<size_t>(SatsMessage.shown & 1)];
    if (Portal_Active(page))
        Portal_BlockCopy(page, 0, SatsMessage.scroll, 270, 104, a.screen, 270, 356, 1);

    // The speed bar.
    if (!d.groundViewOn) {
        const bool over = y >= 240 && y <= 255 && x >= 438 && x <= 500;
        if ((over || d.speedBarHeld) && buttons != 0 && DeskWorking() && !d.quitDialogUp && !d.timeSliderHeld) {
            // The bar is 62 pixels long: x = 469 gives 50. The result is held between 10 and 99,
            // which also covers a drag beyond either end.
            int32_t speed = static_cast<int32_t>((x - 438) / 62.0 * 100.0);
            speed = speed <= 10 ? 10 : speed >= 100 ? 99 : speed;
            DeskCurrent().Speed = speed;
            d.speedBarHeld = 1;
        }
        if (over && DeskWorking())
            d.pointerKind = 1;
    }

    // Button highlights; none under the quit question, which alone takes input.
    for (int32_t i = 0; i < 6 && !d.quitDialogUp; ++i) {
        // In the ground view only the last two command buttons light up.
        if (i < 4 && d.groundViewOn)
            continue;
        if (Desk_IconHit(x, y, 25 + 50 * i, 17, a.command[static_cast<size_t>(i)])) {
            DeskRestore(50 * i, 1, 50, 32);
            DeskSprite(a.screen, 25 + 50 * i, 17, a.commandOn[static_cast<size_t>(i)], 2);
            d.pointerKind = 1;
        }
    }

    Sats_DrawDeskBars();

    // The time slider and the clock.
    DeskSprite(a.screen, 45 + TimeSlider, 440, a.timeSlider, 2);
    Sats_BlitRect(40, 440, 82, 12);
    // The clock's rate follows the slider, from 0 at the left end to 120 at position 60.
    Campaign_ClockTick(2 * TimeSlider);
    Portal_Select(a.screen);
    // The month is stored from 0 and shown from 1.
    DeskPrintTwo(28, 372, CampaignClock.Month + 1);
    DeskPrintTwo(56, 372, CampaignClock.Day);
    Text_PrintNumber(84, 372, CampaignClock.Year);
    DeskPrintTwo(40, 405, CampaignClock.Hours);
    DeskPrintTwo(65, 405, CampaignClock.Minutes);
    DeskPrintTwo(90, 405, CampaignClock.Elapsed);
    Sats_BlitRect(21, 357, 105, 103);

    // The quit dialog: its keys.
    bool forget = false;
    if (d.quitDialogUp) {
        DeskSprite(a.screen, 194, 190, a.quit, 2);
        // Both buttons are drawn at one point: their pictures place YES left of NO.
        const bool onYes = Desk_IconHit(x, y, kDeskAnswersX, kDeskAnswersY, a.yes) != 0;
        // The answer is drawn in two frames out of four, so it blinks. NO is the one shown unless
        // the pointer is on YES.
        if (d.quitBlink < 2)
            DeskSprite(a.screen, kDeskAnswersX, kDeskAnswersY, onYes ? a.yes : a.no, 2);
        d.quitBlink = static_cast<uint8_t>((d.quitBlink + 1) % 4);
        int32_t qx = 0, qy = 0;
        if (a.quit >= 0) {
            Sprite_GetOrigin(a.quit, &qx, &qy);
            Sats_BlitRect(194 + qx, 190 + qy, Sprite_GetWidth(a.quit), Sprite_GetHeight(a.quit));
        }
        if (DeskHeld(DeskYesKey())) {
            DeskLeave();
        } else if (DeskHeld(49)) {
            d.quitDialogUp = 0;
            // Remembers that NO was given by key, so the button test below does not look at the
            // same frame's click as well.
            forget = true;
        }
    }

    DeskPointerAndShow();

    // Pointer shapes.
    int32_t gx = 0, gy = 0;
    // The pointer has already been drawn, so the kind chosen from here on shows in the next frame.
    if (Sats_GlobeMapPoint(x, y, gx, gy))
        d.pointerKind = 2;
    if (x > 576) {
        // The satellite icons stand 60 pixels apart: y = 130 is slot 2. Only working satellites
        // change the pointer.
        const int32_t slot = y / 60;
        if (slot < DeskCount() && CampaignSatellites[static_cast<size_t>(slot)].State == 0)
            d.pointerKind = 1;
    }

    // The quit dialog: its buttons.
    if (d.quitDialogUp && !forget && y >= 202 && y <= 224) {
        if (x >= 150 && x <= 189) {
            d.pointerKind = 1;
            if (MenuClick != 0)
                DeskLeave();
        } else if (x >= 198 && x <= 237) {
            d.pointerKind = 1;
            if (MenuClick != 0) {
                d.quitDialogUp = 0;
                forget = true;
            }
        }
    }
    DeskRestore(21, 357, 105, 103);
    if (forget) {
        // The press that answered stays spent until let go: the NO button lies over the
        // globe, where the next frame would take it for a pick.
        Menu_SpendPress();
        // Drops the hits of this frame, so that the answering click cannot also press something
        // behind the dialog.
        d.btnHit = d.satHit = -1;
    }
    // Read again here, because spending the press may have changed the buttons since the start of
    // the frame.
    const int32_t held = MenuPointer.buttons;

    // The time slider.
    if (!d.groundViewOn) {
        const bool over = x >= 39 && x <= 112 && y >= 440 && y <= 450;
        if ((over || d.timeSliderHeld) && held != 0 && !d.quitDialogUp && !d.speedBarHeld) {
            // The knob's position is the pointer's distance from column 43, held between 0 and 60,
            // so a drag past the ends stays on the rail.
            TimeSlider = x - 43 < 0 ? 0 : x - 43 > 60 ? 60 : x - 43;
            d.timeSliderHeld = 1;
        }
        if (over)
            d.pointerKind = 1;
    }

    // Dragging over the globe keeps the picked area.
    if (DeskCount() > 0 && held == 1 && !d.quitDialogUp && x >= 31 && x <= 331 && y >= 38 && y <= 338)
        for (int32_t i = 0; i < AreaCount && i < kCampaignAreas; ++i)
            if (AreaGlobeX[static_cast<size_t>(i)] == d.locatedX && AreaGlobeY[static_cast<size_t>(i)] == d.locatedY) {
                DeskCurrent().Area = static_cast<int16_t>(i);
                break;
            }

    // Messages.
    if (d.pageDone && d.messageHold > 0) {
        // The hold runs only after the page is complete, one count a frame, and delays the next
        // page until it reaches 0.
        --d.messageHold;
    } else if (d.pageDone) {
        d.pageDone = false;
        const int32_t area = DeskCount() > 0 ? DeskCurrent().Area : 0;
        if (MessagePage == 1 && MessageCount > 5) {
            // The first five messages were on the page before, so the second page shows the rest
            // from index 5. In the other cases the area report starts over.
            Sats_ResetMessage(MessageCount - 5);
            for (size_t i = 0; i < TextPage.size(); ++i)
                TextPage[i] = MessageLines[5 + i].data();
            MessagePage = 2;
        } else {
            DeskAreaReportRestart(area);
        }
    } else if (Sats_TypeMessage(TextPage) == 1) {
        d.pageDone = true;
    }

    // Restore what the next frame draws again.
    for (int32_t i = 0; i < 3; ++i)
        DeskRestore(525, 242 + 32 * i, 20, 15);
    if (DeskWorking()) {
        // One pixel wider than the view on each side. It must come before viewX takes the
        // satellite's new position, as it wipes the view at the old one.
        DeskRestoreMap(d.viewX - 51, d.viewY - 51, 102, 102);
    }
    for (int32_t i = 0; i < 3; ++i)
        DeskRestore(438, 240 + 32 * i, 65, 15);
    if (d.groundViewOn)
        DeskRestore(21, 78, 320, 200);

    // The satellites move and wear.
    if (DeskWorking()) {
        const CampaignSatellite& s = DeskCurrent();
        const int32_t sprite = SatsArt.anim[s.Kind >= 1 && s.Kind <= 3 ? s.Kind - 1u : 0][0];
        int32_t ox = 0, oy = 0;
        Sprite_GetOrigin(sprite, &ox, &oy);
        const int32_t w = Sprite_GetWidth(sprite), h = Sprite_GetHeight(sprite);
        const int32_t mx = s.X > 600 ? 600 - w : s.X;
        // Covers the marker on the orbit portal with a blank piece of its own size. This is done
        // before the satellites move, while X still says where the marker was drawn.
        Portal_BlockCopy(a.globe[0], 0, 0, w, h, a.orbit, mx + ox, s.Y + oy, 1);
        if (s.X + ox + w > 600)
            Portal_BlockCopy(a.globe[0], 0, 0, w, h, a.orbit, s.X + ox - 600, s.Y + oy, 1);
    }
    for (int32_t i = 0; i < DeskCount(); ++i) {
        CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
        if (s.X < 650)
            s.X += s.Step;
        if (s.X > 649)
            s.X %= 600;
    }
    if (DeskCount() > 0)
        d.viewX = DeskCurrent().X;
    if (DeskWorking() && d.orbitDrawn)
        Orbit_Draw(a.orbit, d.orbitPhase, d.orbitAmplitude, 0);
    Sats_Wear();
    // Planned once for each new focus; Sats_GlobeLocate and a change of satellite clear the flag
    // again.
    if (Globe.set == 0 && DeskCount() > 0)
        Globe_PlanSpin(DeskCurrent().FocusX);
    Globe_Spin();

    // Another satellite chosen.
    if (d.satHit >= 0 && d.satHit < DeskCount() && MenuClick != 0 && d.satHit != d.currentSatellite) {
        // Needs the old satellite's area, so it comes before the current index changes.
        DeskRestoreAreaSquare(DeskCurrent().Area);
        d.currentSatellite = d.satHit;
        CampaignSatellite& s = DeskCurrent();
        DeskPlay(8);
        // The still picture fills the panel until the flic, rewound below, draws its next frame.
        if (Portal_Active(s.StillPortal))
            Portal_BlockCopy(s.StillPortal, 0, 0, 160, 100, a.screen, 392, 24, 1);
        if (s.Flic >= 0) {
            Flic_GotoFrame(s.Flic, 1);
            Flic_NextFrame(s.Flic);
        }
        // The new spin starts from where the globe stands now.
        Globe.origin = Globe.centre;
        Globe.set = 0;
        d.viewX = s.X;
        Sats_AreaReport(s.Area);
        Sats_StartText(ReportLineCount, 0);
        DeskAreaReportRestart(s.Area);
        DeskDrawSelector(s.Area);
    }

    // The research and transfer screens.
    const bool commandHeld = MenuPointer.buttons != 0 && !d.quitDialogUp && !d.groundViewOn && d.desktopContinue;
    if (d.btnHit == SATS_RESEARCH && commandHeld) {
        Sound_StopAll();
        DeskStartLoop();
        if (MusicOn)
            GameSound_CdPlayTrack(5);
        // The font is kept and set again afterwards, since the screen called may select another.
        const int32_t font = Text_CurrentFont;
        Research_Screen(0);
        Globe.step = 0;
        Globe.frames = 0;
        if (MusicOn)
            GameSound_CdStop();
        if (font >= 0)
            Text_SetFont(font);
        DeskStartLoop();
        // The value 1 is also the quit question's latch, so an Escape still held on return does
        // not open that question.
        MenuKeyLatch = 1;
        Menu_SpendKeys();
        Mouse_SetLimits(17, 624, 17, 464);
        Mouse_SetPos(320, 240);
        // Forgets the button, so that the checks further down do not act on it in the same frame.
        d.btnHit = -1;
    } else if (d.btnHit == SATS_ALLOCATE && commandHeld) {
        Sound_StopAll();
        DeskStartLoop();
        const int32_t font = Text_CurrentFont;
        Transfer_Screen(0);
        Globe.step = 0;
        Globe.frames = 0;
        if (font >= 0)
            Text_SetFont(font);
        Sound_StopAll();
        DeskStartLoop();
        DeskRestore(570, 420, 70, 60);
        Menu_SpendKeys();
        d.btnHit = -1;
    }

    // The ground view button asks for the toggle on a new click.
    if (d.btnHit == SATS_GROUND && MenuClick != 0 && !d.quitDialogUp && MenuKeyLatch != kSatsGroundKey)
        KeyState[kSatsGroundKey] = 1;

    // Satellites wear at every sixth full hour of the campaign clock.
    if (CampaignClock.Hours % 6 == 0 && CampaignClock.Minutes == 0 && CampaignClock.Elapsed == 0)
        for (int32_t i = 0; i < DeskCount(); ++i) {
            CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
            // Life stops at 0, and the next call of Sats_Wear then starts the burn-up.
            s.Life = s.Life - 0.25f < 0.0f ? 0.0f : s.Life - 0.25f;
        }

    DeskRestore(0, 0, 300, 35);

    // A mission for the area the current satellite watches.
    const bool goAsked = (d.btnHit == SATS_GOTO || DeskHeld(KEY_SPACE)) && !d.quitDialogUp && !d.groundViewOn &&
                         d.desktopContinue;
    bool goTaken = false;
    if (!d.quitDialogUp && DeskCount() > 0 && d.desktopContinue) {
        const int32_t area = DeskCurrent().Area;
        if (DeskAreaValid(area) && AreaLost[static_cast<size_t>(area)] == 0 &&
            AreaStatus[static_cast<size_t>(area)].Open == 1 &&
            AreaStatus[static_cast<size_t>(area)].State == AREA_UNDER_ATTACK &&
            (d.btnHit == SATS_GOTO || DeskHeld(KEY_SPACE)) && !d.groundViewOn) {
            goTaken = true;
            // Makes this frame return 0 like leaving the desktop does, but EndState is left alone.
            d.desktopContinue = 0;
            DeskCloseFlics();
            DeskFreeSamples();
            GUI_DisableGroup(a.iconGroup);
            GUI_DisableGroup(a.commandGroup);
            // The next visit starts on the satellite looked at now, where the removal puts it.
            SatsLastSatellite = -1;
            for (int32_t i = 0, kept = 0; i < DeskCount(); ++i) {
                CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
                // Satellites are put straight at their targets, because no more frames will ease
                // them there.
                s.Amplitude = s.TargetAmplitude;
                s.Phase = s.TargetPhase;
                if (s.State != 0)
                    continue;
                if (i == d.currentSatellite)
                    SatsLastSatellite = kept;
                ++kept;
            }
            Sats_RemoveDead();
            // Areas are counted from 1 here.
            CurrentArea = static_cast<uint8_t>(area + 1);
        }
    }
    // A GO that starts nothing says why, once a press.
    if (goAsked && !goTaken && !d.goRefusalTold)
        DeskTellNoMission();
    // Stays set while the request is held and clears on release, so a button kept down does not
    // restart the text in each frame.
    d.goRefusalTold = goAsked && !goTaken;

    // Keys.
    if (!DeskHeld(KEY_ESC) && !DeskHeld(25) && !DeskHeld(kSatsGroundKey))
        MenuKeyLatch = 0;
    const bool quitAsked = (d.btnHit == SATS_QUIT && MenuClick != 0) || DeskHeld(KEY_ESC);
    if (quitAsked && MenuKeyLatch != 1 && !d.groundViewOn && d.desktopContinue) {
        // Escape or the quit button also closes the question again; the latch allows one change
        // for each press.
        d.quitDialogUp ^= 1;
        MenuKeyLatch = 1;
    }

    // The save returns at once: the rest of the frame waits for the next one.
    // Nothing behind the quit question takes input.
    if (d.btnHit == SATS_SAVE && MenuClick != 0 && !d.quitDialogUp && d.desktopContinue) {
        const int32_t font = Text_CurrentFont;
        GameFlow_SaveCampaign();
        Menu_SpendKeys();
        Sats_BlitRect(0, 0, 640, 480);
        Mouse_SetLimits(17, 624, 17, 464);
        Mouse_SetPos(320, 240);
        Text_PrintMode = 2;
        if (font >= 0)
            Text_SetFont(font);
        // The press that asked for the save is wiped along with any pending ground key, or the
        // next frame would act on it again.
        MenuPointer.buttons = MenuPointer.previous = 0;
        MenuClick = 0;
        KeyState[kSatsGroundKey] = 0;
        return 1;
    }

    // Takes over the kind gathered during this frame; it starts from 0 again below, so each frame
    // must ask anew for a special pointer.
    d.pointerShape = d.pointerKind <= 2 ? d.pointerKind : d.pointerShape;
    if (!DeskHeld(31) && !DeskHeld(50))
        d.shiftSLatch = 0;
    if ((DeskHeld(KEY_LSHIFT) || DeskHeld(KEY_RSHIFT)) && DeskHeld(31) && d.shiftSLatch != 31) {
        // Shift with this key turns the sound on or off, once a press. Turning it on restarts the
        // background loop, which was stopped with the rest.
        SoundOn = SoundOn ? 0 : 1;
        if (SoundOn)
            DeskStartLoop();
        else
            Sound_StopAll();
        d.shiftSLatch = 31;
    }
    d.pointerKind = 0;
    d.animFrame = (d.animFrame + 1) % 15;
    d.pointerFrame = (d.pointerFrame + 1) % 6;
    if (DeskHeld(kSatsGroundKey) && MenuKeyLatch != kSatsGroundKey && d.desktopContinue) {
        // Closing is always allowed, while opening needs a working geological satellite. The latch
        // is set even if nothing opened.
        if (d.groundViewOn)
            DeskGroundClose();
        else if (DeskWorking() && DeskCurrent().Kind == SAT_GEOLOGICAL)
            DeskGroundOpen();
        MenuKeyLatch = kSatsGroundKey;
    }
    // The key may have been set by a button or a click instead of the keyboard, so nothing would
    // release it; clearing it here makes such a press last one frame.
    KeyState[kSatsGroundKey] = 0;
    return d.desktopContinue;
}

// Puts the area report into the desktop text's call slot, so that the text code can reach it
// without depending on this code.
void Sats_ProvideCalls()
{
    DesktopText.areaReport = &AreaReport;
    SatsText_ProvideCalls();
}
