// The desk's globe views: the world map bent onto a spinning globe, the pick of an
// area, the sulphur overlay and the landing analysis of the survey view.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/deform/deform.h"
#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/maths/sintable.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/skew/skew.h"
#include "engine/sound/sound.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/alien/alien.h"
#include "game/alien/deskart.h"
#include "game/shared/levels.h"
#include "game/shared/switches.h"
#include "game/fileread/areas.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/sats/satstext.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/shared/hittest.h"

namespace {

// Shows the world map as a turning globe and lets the player pick an area on it.
// AlienCmd_GlobeView runs the loop: the pointer goes to AlienCmd_GlobePick or AlienCmd_GlobeDrag,
// which change the shared AlienCmd state, the globe is drawn from that state, and spin and keys
// then set the rotation for the next frame. Drawing and picking use the same lens table, one
// bending the map and the other finding the map point under the pointer. The survey view can open
// AlienCmd_LandingView, which has a loop of its own. Portals, sprites and lens table have to exist
// beforehand.
constexpr const char* kGlobeModule = "alien";
// The quadrants in AlienCmd_GlobeMapPoint repeat this square in plain numbers, columns 210 to 436
// and rows 250 to 476, so the two have to change together.
constexpr int32_t kGlobeLeft = 210, kGlobeTop = 250, kGlobeSide = 226;
constexpr int32_t kGlobeRows = 114;   // rows and columns of the lens table's quarter disc
constexpr int32_t kGlobeKeyEsc = 1, kGlobeKeyP = 25, kGlobeKeyZ = 44, kGlobeKeyX = 45;
// The attack view shows its film and text at this place, and a new pick wipes the same rectangle.
constexpr int32_t kMonitorX = 466, kMonitorY = 127;

// The remainder of a negative number is negative in C++, hence the second step: -10 becomes 590,
// and 600 becomes 0.
int32_t GlobeWrap(int32_t v) { return ((v % 600) + 600) % 600; }

bool GlobeKey(int32_t code) { return Menu_KeyHeld(code); }

// The index counts words of four bytes. Copying the bytes out makes no demand on the alignment of
// the block.
int32_t LensWord(const uint8_t* table, int32_t index)
{
    int32_t v;
    std::memcpy(&v, table + static_cast<size_t>(index) * 4, 4);
    return v;
}

// The view's marker: the attack view's own, the survey marker for the other two.
AlienMapPoint& ViewMarker(int32_t view)
{
    // Returned by reference, because AlienCmd_GlobePick stores the new target through it.
    return view == ALIEN_VIEW_ATTACK ? AlienCmd.attackMarker : AlienCmd.surveyMarker;
}

// Called at every frame without a spin. The handle is set to -1 after the stop, which makes the
// repeated calls harmless.
void StopSpinSample()
{
    if (AlienDeskArt.spinVoice >= 0)
        Sound_StopVoice(AlienDeskArt.spinVoice);
    AlienDeskArt.spinVoice = -1;
}

// Wipes the typing area with the empty block kept at row 300 of the work portal and starts the
// text from its beginning. That block has to stay blank while the attack view runs.
void GlobeStartText()
{
    Portal_BlockCopy(AlienDeskArt.work, 0, 300, 160, 100, AlienDeskArt.work, 0, 0, 1);
    Sats_StartText(1, 0);
}

}  // namespace

bool AlienCmd_GlobeMapPoint(int32_t x, int32_t y, int32_t rotation, int32_t& mapX, int32_t& mapY)
{
    const uint8_t* table = AlienLensTable >= 0 ? Mem_GetAddress(AlienLensTable) : nullptr;
    // After the header come 114 row counts, 114 further words and then 114 by 114 map offsets. A
    // block too small for that, or a table of another size, gives false, so the reads below stay
    // inside it.
    if (!table || Mem_BlockSize(AlienLensTable) < (kDeformHeaderWords + (2 + kGlobeRows) * kGlobeRows) * 4)
        return false;
    const int32_t side = LensWord(table, DEFORM_TABLE_WIDTH);
    if (side != kGlobeRows || LensWord(table, DEFORM_TABLE_HEIGHT) != kGlobeRows)
        return false;
    struct Quadrant {
        int32_t x0, x1, y0, y1;
        bool right, lower;
    };
    // Neighbours share the centre row 363, and the loop does not stop at the first match, so the
    // last one stands: 400, 363 lies in both right quadrants and takes the lower one.
    static constexpr Quadrant kQuadrants[4] = {
        {210, 323, 250, 363, false, false},
        {324, 436, 250, 363, true, false},
        {210, 323, 363, 476, false, true},
        {323, 436, 363, 476, true, true},
    };
    bool found = false;
    for (const Quadrant& q : kQuadrants) {
        if (x < q.x0 || x > q.x1 || y < q.y0 || y > q.y1)
            continue;
        // The table covers the upper left quarter, and the others are read as its mirror image,
        // counting from the outer edge inward. The point 400, 260 is read at row 10, column 36.
        const int32_t r = q.lower ? 476 - y : y - 250;
        const int32_t c = q.right ? 436 - x : x - 210;
        if (r < 0 || r >= kGlobeRows || c < 0 || c >= kGlobeRows)
            continue;
        // The row's count tells how many pixels from the edge lie outside the disc, so a smaller
        // column misses the globe.
        if (c < LensWord(table, kDeformHeaderWords + r))
            continue;
        const auto e = static_cast<uint32_t>(LensWord(table, kDeformHeaderWords + 2 * kGlobeRows + r * kGlobeRows + c));
        const auto ox = static_cast<int32_t>(e & 0xFFFF), oy = static_cast<int32_t>(e >> 16);
        // The globe shows 300 of the 600 map columns, so the right half counts back from the far
        // side. At rotation 500 an offset of 20 gives 520 on the left, and on the right 780, which
        // wraps to 180.
        mapX = GlobeWrap(q.right ? rotation + 300 - ox : rotation + ox);
        mapY = q.lower ? 300 - oy : oy;
        found = true;
    }
    return found;
}

// Chooses the shorter way round at 5 columns a frame, and GlobeView carries the spin out. With
// spunTo and centre at 150, target 300 is 150 away directly and 450 the other way, so it takes 30
// frames at +5. From 50 to 550 the way across the seam is 100, so it takes 20 frames at -5. The
// division drops a remainder, so such a spin can end up to 4 columns from the target.
void AlienCmd_PlanSpin(int32_t target)
{
    AlienCmdStateRecord& s = AlienCmd;
    const int32_t t = target, a = s.spunTo, c = s.centre;
    if (t > a) {
        if (std::abs(t - a) < std::abs(a + 600 - t)) {
            s.spinStep = 5;
            s.spinFrames = std::abs(c - t) / 5;
        } else {
            s.spinStep = -5;
            s.spinFrames = std::abs(a + 600 - t) / 5;
        }
    } else {
        if (std::abs(a - t) < std::abs(t + 600 - a)) {
            s.spinStep = -5;
            s.spinFrames = std::abs(c - t) / 5;
        } else {
            s.spinStep = 5;
            s.spinFrames = std::abs(t + 600 - a) / 5;
        }
    }
    // The target becomes the start for the next choice of direction. Clearing the request keeps
    // GlobePick from planning the same pick again.
    s.spunTo = t;
    s.pickRequest = 0;
}

// Scales strength 0 to 255 to a step of 1 to 26, takes a sine from it and multiplies that by the
// map width in units of 64. Strength 255 gives step 26 and angle 3087. A width under 64 gives
// radius 0.
int32_t AlienCmd_GlowRadius(int32_t strength, int32_t width)
{
    int32_t h = static_cast<int32_t>(static_cast<float>(strength) * 26.0f / 255.0f);
    // Strengths up to 9 come out as 0 and are raised to 1, since the step is a divisor below.
    if (h < 1)
        h = 1;
    // The quarter turn taken off makes the angle negative, and the mask brings it back into the
    // table: 15 - 1024 becomes 3087. Sines in that quarter are negative, hence the absolute value
    // at the end.
    const int32_t angle = ((4096 / (10 * h)) - 1024) & 4095;
    const int32_t s = (SinTable[static_cast<size_t>(angle)] * h) >> 12;
    return std::abs((width / 64) * s);
}

// The caller owns the returned portal and has to destroy it. An area out of range, a map without
// size or a lack of portals gives -1, which the landing view takes as no glow.
int32_t AlienCmd_LandingGlow(int32_t area, int32_t strength, int32_t x, int32_t y)
{
    if (area < 0 || area >= kCampaignAreas)
        return -1;
    // The landing records are numbered from one, as CurrentArea is, so area 0 reads record 1.
    const AreaLandingRecord& site = AreaLanding[static_cast<size_t>(area + 1)];
    if (site.MapWidth < 1 || site.MapHeight < 1)
        return -1;
    const int32_t glow = Portal_Create(site.MapWidth, site.MapHeight, site.MapWidth, site.MapHeight, 0, 0, 2, 0);
    if (glow < 0)
        return -1;
    // The caller's portal is noted and selected again at the end, so its later drawing does not
    // land in the glow.
    const int32_t saved = CurrentPortal;
    Portal_Select(glow);
    Portal_Clear(0);
    static constexpr int32_t kLevels[6] = {250, 200, 150, 100, 50, 10};
    const int32_t radius = AlienCmd_GlowRadius(strength, site.MapWidth);
    for (int32_t i = 0; i < 6; ++i) {
        // Each disc is 15 smaller and covers the middle of the one before. A radius of 40 gives
        // discs of 40, 25 and 10, and the fourth would be negative and ends the loop. The first
        // disc is drawn whatever its radius.
        const int32_t r = radius - 15 * i;
        if (i > 0 && r < 1)
            break;
        Draw_SetColour(Desk_DiscShade(kLevels[i]), 0, DRAW_SOLID);
        Draw_Disc(x, y, r);
    }
    Portal_Select(saved);
    return glow;
}

// The dots become part of the flat map, so they bend and turn with the globe at no further cost.
// The map has to be freshly loaded, or dots from an earlier visit would remain.
void AlienCmd_DrawAreaDots()
{
    const int32_t saved = CurrentPortal;
    Portal_Select(AlienDeskArt.map);
    for (int32_t i = 0; i < kCampaignAreas; ++i)
        if (!AreaLost[static_cast<size_t>(i)]) {
            Sprite_Direct(AreaGlobeX[static_cast<size_t>(i)], AreaGlobeY[static_cast<size_t>(i)], AlienDeskArt.dot, PLOT_KEY);
        }
    Portal_Select(saved);
}

// Turns a click into a map point, the point into an area and the area into a spin. It runs at each
// frame without a drag, so a click made during a spin waits as a request until the globe stands
// still.
void AlienCmd_GlobePick(int32_t view)
{
    AlienCmdStateRecord& s = AlienCmd;
    int32_t mx = 0, my = 0;
    if (AlienCmd_GlobeMapPoint(MenuPointer.x, MenuPointer.y, s.rotation, mx, my)) {
        s.pointerSet = 1;
        if (MenuClick & 1) {
            // The map point is kept, not the screen point, so the pick still means the same place
            // after the globe has turned on.
            s.pickRequest = 1;
            s.grabX = mx;
            s.grabY = my;
        } else if (MenuPointer.buttons == 4 && !s.pickRequest) {
            s.dragging = 1;
            s.grabX = mx;
            s.grabY = my;
        }
    }
    // A centre of 0 is handed over as 600, which is the same column one turn further on.
    if (s.pickRequest && s.spinFrames == 0) {
        const int32_t area = Area_FindNearestVisible(s.grabX, s.grabY, s.centre == 0 ? 600 : s.centre);
        if (area < 0) {
            // Nothing on this side of the globe: the pick is dropped.
            s.pickRequest = 0;
        } else {
            s.surveyArea = area;
            // Every view moves surveyArea, but the attack view alone settles where the next
            // mission is played. The stored number is the index plus one, as zero means no area.
            if (view == ALIEN_VIEW_ATTACK)
                CurrentArea = static_cast<uint8_t>(area + 1);
            AlienCmd_SetAreaText(CampaignAreas[static_cast<size_t>(area)].Name, Game.Language);
            GlobeStartText();
            Portal_BlockCopy(AlienDeskArt.viewBack, kMonitorX, kMonitorY, 160, 100, AlienDeskArt.desk, kMonitorX,
                             kMonitorY, 1);
            // The old voice is stopped before its handle is overwritten, as a loop whose handle is
            // lost could not be stopped by itself.
            StopSpinSample();
            AlienDeskArt.spinVoice = AlienDesk_Play(AlienDeskArt.globeSpin, true);
            const AlienMapPoint target{AreaGlobeX[static_cast<size_t>(area)], AreaGlobeY[static_cast<size_t>(area)]};
            ViewMarker(view) = target;
            s.areaPicked = 1;
            AlienCmd_PlanSpin(target.x);
        }
    }
    // Reached at each frame of this method, so the sound ends with the last step of a spin. A
    // target already at the centre needs no frames and ends it at once.
    if (s.spinFrames == 0) {
        s.spinStep = 0;
        StopSpinSample();
    }
}

// Turns the globe so that the grabbed map point follows the pointer. Letting go or leaving the
// disc ends the drag, and the next frame goes to AlienCmd_GlobePick again.
void AlienCmd_GlobeDrag()
{
    AlienCmdStateRecord& s = AlienCmd;
    int32_t mx = 0, my = 0;
    if (MenuPointer.buttons != 4 || !AlienCmd_GlobeMapPoint(MenuPointer.x, MenuPointer.y, s.rotation, mx, my)) {
        s.dragging = 0;
        s.dragPrevious = 0;
        return;
    }
    // The first frame of a drag notes the point and does not turn. Later ones turn by the
    // difference: with rotation 50, grabbed column 200 and column 190 now under the pointer, the
    // rotation becomes 60.
    if (s.dragPrevious) {
        s.rotation = GlobeWrap(s.rotation + s.grabX - mx);
        s.centre = GlobeWrap(s.rotation + 150);
        // The grabbed point now lies under the pointer again.
        AlienCmd_GlobeMapPoint(MenuPointer.x, MenuPointer.y, s.rotation, mx, my);
    }
    s.grabX = mx;
    s.grabY = my;
    // The next spin chooses its direction from spunTo, so it has to follow where the drag has left
    // the globe.
    s.spunTo = s.centre;
    s.dragPrevious = 1;
}

namespace {

// Draws the globe, the overlay of the atmosphere view and the glass into the desk portal.
void DrawGlobe(int32_t view)
{
    const AlienDeskArtRecord& a = AlienDeskArt;
    const AlienCmdStateRecord& s = AlienCmd;
    const bool sulphur = view == ALIEN_VIEW_ATMOSPHERE && !s.dragging;
    if (sulphur) {
        Portal_Select(a.work);
        // The cells are 25 map columns wide, and twelve of them span the 300 that show. At
        // rotation 60 the first cell is column 2, drawn 10 pixels further left, and the cell index
        // wraps at the seam of the map.
        const int32_t g = s.rotation % 25;
        for (int32_t i = 0; i < kSulphurRows; ++i)
            for (int32_t j = 0; j < 12; ++j) {
                const int32_t level = SulphurGrid.Cells[static_cast<size_t>(i)][static_cast<size_t>((j + s.rotation / 25) % kSulphurColumns)].Level;
                if (level != 0)
                    Campaign_DrawHeatCell(level, 25 * j - g, 25 * i);
            }
        // The flat cells are bent into a second place of the same portal. Column 350 lies beyond
        // the 300 they occupy, so source and result do not overlap.
        Deform_Draw(AlienLensTable, a.work, 0, 0, a.work, 350, 0, 0);
    }
    Deform_Draw(AlienLensTable, a.map, s.rotation, 0, a.desk, kGlobeLeft, kGlobeTop, 0);
    if (sulphur) {
        Portal_SetBlendLevel(100);
        Portal_BlockCopy(a.work, 350, 0, kGlobeSide, kGlobeSide, a.desk, kGlobeLeft, kGlobeTop, 3);
        // Wipes the flat cells and the bent copy, which ends at column 576, so the next frame
        // starts blank. The box stops at 580, short of column 600, where DrawMarker keeps the map
        // piece it must put back.
        Portal_Select(a.work);
        Draw_SetColour(0, 0, DRAW_SOLID);
        Draw_BoxFill(0, 0, 580, 300);
    }
    // The up and down keys move the stored level without a bound, so it is held to 0 to 255 for
    // drawing.
    const int32_t level = s.reflectLevel < 0 ? 0 : s.reflectLevel > 255 ? 255 : s.reflectLevel;
    Portal_SetBlendLevel(level);
    Portal_BlockCopy(a.reflect, 0, 0, 230, 230, a.desk, kGlobeLeft - 1, kGlobeTop - 1, 3);
}

// Each position belongs to the claw sprite of the same index. They have to be drawn after the
// globe, whose edge they overlap.
void DrawClaws()
{
    static constexpr int32_t kClaws[6][2] = {{400, 277}, {420, 333}, {407, 426}, {220, 425}, {199, 333}, {227, 277}};
    for (int32_t i = 0; i < 6; ++i)
        Sprite_Direct(kClaws[i][0], kClaws[i][1], AlienDeskArt.claws[static_cast<size_t>(i)], PLOT_KEY);
}

void DrawViewPointer()
{
    const AlienDeskArtRecord& a = AlienDeskArt;
    const auto& set = AlienCmd.pointerSet ? a.pointerOver : a.pointerNormal;
    Sprite_Direct(MenuPointer.x, MenuPointer.y, set[static_cast<size_t>(AlienDesk_PointerFrame(AlienCmd.pointerFrame))],
                  PLOT_KEY);
}

// The marker on the world map: 32 x 32 around the view's marker.
void DrawMarker(int32_t view, bool draw)
{
    // The draw call saves the piece of map under the marker and the second call puts it back, so
    // the two have to come as a pair with the marker unmoved between them. A marker off the map is
    // skipped by both.
    const AlienDeskArtRecord& a = AlienDeskArt;
    const AlienMapPoint m = ViewMarker(view);
    if (m.x < 0 || m.x >= 600 || m.y < 0 || m.y >= 300)
        return;
    if (draw) {
        Portal_BlockCopy(a.map, m.x - 16, m.y - 16, 32, 32, a.work, 600, 0, 1);
        Portal_Select(a.map);
        Sprite_Direct(m.x, m.y, a.marker[static_cast<size_t>(AlienDesk_PointerFrame(AlienCmd.pointerFrame))], PLOT_KEY);
    } else {
        Portal_BlockCopy(a.work, 600, 0, 32, 32, a.map, m.x - 16, m.y - 16, 1);
    }
}

}  // namespace

// Runs until the back button or Esc. A frame reads the input, puts the marker on the map, bends
// the map onto the globe, shows it, takes the marker off again and then moves the rotation. On
// return the desk picture is restored, but font and pointer are left to RunPod.
void AlienCmd_GlobeView(int32_t view)
{
    AlienCmdStateRecord& s = AlienCmd;
    const AlienDeskArtRecord& a = AlienDeskArt;
    // The centre is the rotation plus 150, half of the 300 columns that show, and spunTo starts on
    // it. The three have to agree before the first pick.
    s.rotation = 0;
    s.spunTo = 150;
    s.spinStep = s.spinFrames = 0;
    s.centre = 150;
    s.pointerFrame = 0;
    s.dragging = s.dragPrevious = 0;
    s.pickRequest = 0;
    s.reflectLevel = 210;
    static constexpr const char* kPictures[3] = {"sats\\bitmaps\\alatak.pcx", "sats\\bitmaps\\atmosphr.pcx",
                                                 "sats\\bitmaps\\alsurvey.pcx"};
    const char* picture = kPictures[view >= 0 && view < 3 ? view : 0];
    AlienDesk_LoadPicture(picture, a.viewBack);
    Portal_BlockCopy(a.viewBack, 0, 0, 640, 480, a.desk, 0, 0, 1);
    Draw_SetColour(0xFFFF, 0, DRAW_XOR);
    const int32_t monitor = Portal_Create(160, 100, 160, 100, 0, 0, 2, 0);
    const std::string monitorName = std::string(Game.FlicPath) + "\\atscreen.flh";
    // Without a monitor portal the film is not opened, so both failures arrive at the same test
    // below.
    const int32_t flic = monitor >= 0 ? Flic_Open(monitorName.c_str(), monitor, 0, 0,
                                                 static_cast<uint32_t>(MemoryOver16MB ? 1 : 0) | FLIC_NO_SOUND)
                                      : -1;
    if (flic < 0)
        AlienDesk_Missing("atscreen.flh");
    Flic_SetRate(flic, 0);
    Mouse_SetLimits(0, 635, 0, 475);
    Mouse_SetPos(320, 240);
    std::snprintf(s.areaText, sizeof s.areaText, "    ");
    if (view == ALIEN_VIEW_ATTACK)
        GlobeStartText();
    s.areaPicked = 0;
    // Pointer and keys that opened the view are used up here, so they do not act again in its
    // first frame.
    Menu_ClearPointer();
    Menu_SpendKeys();
    bool typed = false;
    for (;;) {
        if (!GlobeKey(kGlobeKeyP) && !GlobeKey(kGlobeKeyEsc))
            MenuKeyLatch = 0;
        if (GlobeKey(kGlobeKeyP) && MenuKeyLatch != kGlobeKeyP) {
            s.paused = !s.paused;
            if (!s.paused)
                AlienDesk_ClockResume();
            MenuKeyLatch = kGlobeKeyP;
        }
        Portal_BlockCopy(a.viewBack, 0, 0, 640, 480, a.desk, 0, 0, 1);
        bool leave = false;
        // A paused view reads no pointer and moves nothing, but it is still drawn, with the sign
        // in place of the pointer. Esc is not read either, so P has to end the pause first.
        if (!s.paused) {
            Menu_ReadPointer();
            s.pointerSet = 0;
            const bool overBack = Desk_IconHit(MenuPointer.x, MenuPointer.y, 109, 227, a.back) != 0;
            const bool overSurvey =
                view == ALIEN_VIEW_SURVEY && Desk_IconHit(MenuPointer.x, MenuPointer.y, 197, 169, a.surveyButton) != 0;
            Portal_Select(a.desk);
            Sprite_Direct(109, 227, s.pointerFrame % 3 != 0 ? a.backLit : a.back, PLOT_KEY);
            if (view == ALIEN_VIEW_SURVEY)
                Sprite_Direct(197, 169, s.areaPicked && (s.pointerFrame & 1) ? a.surveyBlink : a.surveyButton,
                              PLOT_KEY);
            // Noted and acted on after the frame is shown, so the marker drawn below is also taken
            // off the map again.
            if ((MenuClick & 1) && overBack)
                leave = true;
            if ((MenuClick & 1) && overSurvey) {
                Sound_StopAll();
                // The voices have just been stopped along with every other sound, so their handles
                // no longer name anything.
                AlienDeskArt.spinVoice = AlienDeskArt.ambienceVoice = -1;
                AlienCmd_LandingView();
                AlienDesk_LoadPicture("sats\\bitmaps\\alsurvey.pcx", a.viewBack);
                Mouse_SetLimits(0, 635, 0, 475);
                // The click that closed the landing view must not count as a pick on the globe.
                // The rest of the frame is skipped, and a new one starts from the beginning.
                AlienDesk_SwallowPress();
                continue;
            }
            if (overBack || overSurvey)
                s.pointerSet = 1;
            // One of the two runs in a frame. GlobePick starts a drag by setting the flag, and
            // GlobeDrag takes over from the next frame until it clears it.
            if (s.dragging)
                AlienCmd_GlobeDrag();
            else
                AlienCmd_GlobePick(view);
            // The marker has to be on the flat map before DrawGlobe bends it, or it would not show
            // on the globe.
            DrawMarker(view, true);
            if (view == ALIEN_VIEW_ATTACK) {
                if (typed)
                    Sats_StartText(1, 0);
                const SatsTextPage page = {s.areaText, nullptr, nullptr, nullptr, nullptr};
                typed = Sats_TypeText(a.work, 2, page) != 0;
                Flic_NextFrame(flic);
                Portal_BlockCopy(monitor, 0, 0, 160, 100, a.desk, kMonitorX, kMonitorY, 1);
                Portal_BlockCopy(a.work, 0, 0, 160, 100, a.desk, kMonitorX + 4, kMonitorY, 2);
            }
        }
        DrawGlobe(view);
        Portal_Select(a.desk);
        DrawClaws();
        if (s.paused)
            Sprite_Direct(320, 220, a.pauseSign, PLOT_KEY);
        else
            DrawViewPointer();
        Portal_Display(a.desk);
        if (!s.paused)
            DrawMarker(view, false);
        if (leave)
            break;
        if (!s.paused) {
            if (s.spinFrames > 0) {
                s.rotation = GlobeWrap(s.rotation + s.spinStep);
                --s.spinFrames;
            }
            if (GlobeKey(kGlobeKeyZ))
                s.rotation -= 2;
            if (GlobeKey(kGlobeKeyX))
                s.rotation += 2;
            // Wrapped after the keys, since Z can bring the rotation below zero and X above 599.
            // The centre is then worked out from the wrapped value.
            s.rotation = GlobeWrap(s.rotation);
            s.centre = GlobeWrap(s.rotation + 150);
            s.pointerFrame = (s.pointerFrame + 1) % 6;
            if (GlobeKey(kGlobeKeyEsc) && MenuKeyLatch != kGlobeKeyEsc)
                break;
            if (GlobeKey(KEY_UP))
                --s.reflectLevel;
            if (GlobeKey(KEY_DOWN))
                ++s.reflectLevel;
        }
        AlienDesk_Pace();
    }
    Sound_StopAll();
    AlienDeskArt.spinVoice = AlienDeskArt.ambienceVoice = -1;
    // The film draws into the monitor portal, so it is closed before that portal goes.
    Flic_Close(flic);
    Portal_Destroy(monitor);
    Portal_Select(a.work);
    Portal_Clear(0);
    // Esc may still be held on the way back. Latched, it leaves this view without also opening the
    // quit box on the desk.
    MenuKeyLatch = kGlobeKeyEsc;
    AlienCmd_RestoreBackground();
}

// Plays the landing film of the surveyed area and then lays the glow over its last picture. It
// uses the work portal for its background and the save portal for the film, so the caller has to
// restore both afterwards, as AlienCmd_GlobeView does at its end.
void AlienCmd_LandingView()
{
    const AlienDeskArtRecord& a = AlienDeskArt;
    AlienCmdStateRecord& s = AlienCmd;
    AlienDesk_LoadPicture("sats\\bitmaps\\supanal.pcx", a.work);
    Portal_BlockCopy(a.work, 0, 0, 640, 480, a.desk, 0, 0, 1);
    s.areaPicked = 0;
    Menu_SpendKeys();
    // The area's place in the campaign order selects the slot, whose alienLevel names the film. A
    // place beyond the slots uses slot 0.
    const size_t slot = AreaOrder[static_cast<size_t>(s.surveyArea)] < CampaignSlots.size()
                            ? AreaOrder[static_cast<size_t>(s.surveyArea)]
                            : 0;
    const int32_t level = CampaignSlots[slot].alienLevel;
    char name[kGamePathSize + 32];
    std::snprintf(name, sizeof name, "%s\\level%02d.flc", Game.FlicPath, level);
    const int32_t flic = Flic_Open(name, a.save, 153, 203, FrontFlicFlags);
    if (flic < 0) {
        char text[64];
        std::snprintf(text, sizeof text, " FAILED TO OPEN landflic\\level%02d.flc", level);
        Error_Handler(text, 1, ERROR_PLACE(kGlobeModule));
        std::exit(1);
    }
    Flic_SetRate(flic, 0);
    const int32_t frames = FlicHandles[static_cast<size_t>(flic)].record.info.frames;
    const AreaLandingRecord& site = AreaLanding[static_cast<size_t>(s.surveyArea + 1)];
    // Glow may be -1, in which case the film is shown without it and nothing is destroyed at the
    // end.
    const int32_t glow = AlienCmd_LandingGlow(s.surveyArea, site.Strength, site.MapX, site.MapZ);
    Mouse_SetLimits(0, 635, 0, 475);
    Mouse_SetPos(320, 240);
    Menu_ClearPointer();
    int32_t frame = 0, step = 0;
    for (;;) {
        Menu_ReadPointer();
        Portal_BlockCopy(a.work, 0, 0, 640, 480, a.desk, 0, 0, 1);
        Portal_Select(a.desk);
        const bool over = Desk_IconHit(MenuPointer.x, MenuPointer.y, 568, 42, a.exitButton) != 0;
        Sprite_Direct(568, 42, (s.pointerFrame & 1) ? a.exitBlink : a.exitButton, PLOT_KEY);
        s.pointerSet = over ? 1 : 0;
        // No further frame is asked for once the count is reached, so the last picture stays in
        // the save portal.
        if (frame < frames)
            frame = Flic_NextFrame(flic);
        Portal_BlockCopy(a.save, 153, 203, 320, 200, a.desk, 153, 203, 2);
        // The glow waits for the film to end. The flat portal is bent into a trapezium, so that
        // the discs lie on the ground as the film shows it.
        if (frame >= frames && glow >= 0)
            Skew_Trapezium(313, 213, 192, 313, 393, 282, glow, a.desk);
        Portal_Select(a.desk);
        DrawViewPointer();
        Portal_Display(a.desk);
        if (((MenuClick & 1) && over) || GlobeKey(kGlobeKeyEsc))
            break;
        // The pointer and the blinking exit button advance at every third turn of this loop.
        if (++step % 3 == 0)
            s.pointerFrame = (s.pointerFrame + 1) % 6;
        AlienDesk_Pace();
    }
    // Keeps the same Esc from closing the globe view as well.
    MenuKeyLatch = kGlobeKeyEsc;
    Flic_Close(flic);
    if (glow >= 0)
        Portal_Destroy(glow);
}
