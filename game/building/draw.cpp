/*
 * Draws buildings from their DrawEntry, and types on their own without a building. DrawBuilding,
 * reached through BuildingRun.draw, finds the centre with Where, lets State choose between a
 * construction, wall or demolition stage and the finished building, and layers the latter from
 * main picture to status marks. Sprites go out through Plot, which reads shared settings: the
 * sprite shade, Plot_Section and Plot_EffectLevel must be set before the call. Drawing also
 * changes the game: it can update power, print foundations, mark terrain, create gas effects and
 * hold production.
 */
#include "game/building/draw.h"

#include <algorithm>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/building/events.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/misc/fx.h"
#include "game/object/level.h"
#include "game/power/power.h"
#include "game/shared/panelpost.h"
#include "game/terain/grids.h"
#include "game/terain/prints.h"

// One counter serves every type and goes up with each BuildingType_Draw that gets past the id
// test, so drawing two types in turn moves the animation of both on by two.
int32_t TypeDrawCounter = 0;
// While this points at a vector, Plot appends a record of each sprite it draws; null turns the
// recording off.
std::vector<BuildingPlot>* BuildingDrawTrace = nullptr;

namespace {

// Where the entry puts the building: the portal point of its X and Z, the plot scale in
// percent (100 >> zoom), the zoom shift and the row.
struct At {
    int32_t x;
    int32_t y;
    int32_t scale;
    int32_t zoom;
    int32_t row;
};
At EntryPoint(const DrawEntry& e) { return {e.sx, e.sy, e.scale, e.zoom, e.index}; }

// Where the building's pictures and marks stand: the portal point of its centre, the
// middle of its footprint. The entry keeps X and Z, so that what is drawn and in which
// order does not change.
At Where(const DrawEntry& e)
{
    At at = EntryPoint(e);
    if (const Building* b = Building_Row(e.index); b && b->X != kBuildingRemoved) {
        // The distance from X and Z to the centre is in world units, so it is shifted by the zoom
        // before it joins the portal point: 48 units become 24 pixels at zoom 1. An entry whose
        // row is missing or removed keeps its own point.
        const BuildingCentre c = Building_Centre(*b);
        at.x += (c.x - b->X) >> at.zoom;
        at.y += (c.z - b->Z) >> at.zoom;
    }
    return at;
}

constexpr int32_t kModeKeyed = 2;
constexpr int32_t kModeAdd = 3;
constexpr int32_t kModeGhost = 9;
constexpr int32_t kModeWave = 11;
constexpr int32_t kModeSection = 13;
constexpr int32_t kDrawShade = 128;
constexpr int32_t kMarkerShade = 180;
constexpr int32_t kHealthBarShade = 110;
// The status marks hang from a point this far above the centre of what they mark, as a
// unit's do: the selection brackets then stand round that centre.
constexpr int32_t kStatusLift = 32;
constexpr int32_t kFxGas = 31;

void Plot(int32_t x, int32_t y, int32_t scale, int32_t sprite, int32_t mode, bool frame = false)
{
    // Sprites that are not loaded are -1 and end here, before the trace, so callers can pass a
    // table entry without testing it.
    if (sprite == -1)
        return;
    // The section and effect level are recorded whatever the mode is. For modes that do not set
    // them they may be left over from an earlier plot.
    if (BuildingDrawTrace)
        BuildingDrawTrace->push_back({sprite, x, y, scale, mode, Sprite_GetShade(), Plot_Section.y,
                                      Plot_Section.height, Plot_EffectLevel});
    if (frame)
        Sprite_DirectScaledFrame(x, y, scale, sprite, 0, static_cast<uint32_t>(mode));
    else
        Sprite_DirectScaled(x, y, scale, sprite, static_cast<uint32_t>(mode));
}

// Keeps the shade level and gives it back when the scope ends.
class ShadeScope {
public:
    explicit ShadeScope(int32_t level) : kept_(Sprite_GetShade()) { Sprite_SetShade(level); }
    ~ShadeScope() { Sprite_SetShade(kept_); }
    // A copy would give the kept shade back a second time, at the end of its own scope.
    ShadeScope(const ShadeScope&) = delete;
    ShadeScope& operator=(const ShadeScope&) = delete;

private:
    int32_t kept_;
};

// The fraction part * whole / of, 0 for a type without a construction time.
int32_t Part(int32_t whole, int32_t part, int32_t of) { return of == 0 ? 0 : whole * part / of; }

// Brings DM into the range of the damage tables: a negative value gives level 0, one past the end
// gives the last level.
int32_t Level(int32_t dm) { return std::clamp(dm, 0, kBuildingDamageLevels - 1); }

void NoPowerSparks(const Building& b, const BuildingType& t, const At& at)
{
    // Shown below 75 EFF for types listed by Power_IsListed, and on even frames only, which makes
    // the overlays blink. With PlayerNo -1 the owner does not matter; otherwise only the local
    // side's buildings show them.
    if (b.EFF >= 75 || !Power_IsListed(t.Name) || (Game.FrameCount & 1) != 0)
        return;
    if (b.PNO != Game.PlayerNo && Game.PlayerNo != -1)
        return;
    ShadeScope shade(kMarkerShade);
    Plot(at.x, at.y, at.scale, BuildingSprites.NoPower[0], NoPowerModes[0]);
    Plot(at.x, at.y, at.scale, BuildingSprites.NoPower[1], NoPowerModes[1]);
}

void DebugOutlines(const Building& b, const BuildingType& t, const At& at)
{
    const int32_t x = at.x;
    const int32_t y = at.y;
    const int32_t z = at.zoom;
    Draw_SetColour(Col_RGBTo565(0, 255, 100), 0, 1);
    Draw_Circle(x, y, t.FootprintRadius >> z, 100);
    Draw_SetColour(Col_RGBTo565(255, 255, 100), 0, 1);
    // World sizes are halved first and then shifted by the zoom: a Width of 96 at zoom 1 gives a
    // half width of 24 pixels.
    const int32_t hw = (t.Width >> 1) >> z;
    const int32_t hh = (t.Height >> 1) >> z;
    Draw_Box(x - hw, y - hh, x + hw, y + hh);
    // The outline stands about the footprint's middle; the plant's intake is taken from X and Z.
    const BuildingCentre c = Building_Centre(b);
    if (b.Type == kBarracks) {
        Draw_Circle(x - (48 >> z), y + (48 >> z), 12 >> z, 100);
    } else if (b.Type == kFactory) {
        const FxPoint exit = Fx_VehicleExitPoint(c.x, c.z);
        Draw_Circle(x - ((c.x - exit.x) >> z), y + ((exit.z - c.z) >> z), kFxVehicleExitRadius >> z, 100);
    } else if (b.Type == kAlienPowerPlant) {
        const BuildingSpot intake = Building_PlantIntake(b);
        Draw_Circle(x + ((intake.x - c.x) >> z), y + ((intake.z - c.z) >> z), 12 >> z, 100);
    }
}

void Sections(const Building& b, const BuildingType& t, const At& at)
{
    const int32_t dm = Level(b.DM);
    ShadeScope shade(kDrawShade);
    for (int32_t i = 0; i < kBuildingSections; ++i) {
        const int32_t count = std::min(t.SectionCount[dm][i], kBuildingSectionFrames);
        if (count <= 0)
            continue;
        // Sections share one Frame but loop by their own count: frame 10 is picture 2 of a section
        // of 4 and picture 1 of a section of 3. Adding count before the second remainder keeps a
        // negative Frame in range, so -1 of 8 gives 7.
        int32_t f = ((b.Frame % count) + count) % count;
        // An unpowered building stands still; walls and power plants need no power.
        if (b.EFF == 0 && b.Type != kWall && b.Type != kAlienPowerPlant && b.Type != kHumanPowerPlant)
            f = 0;
        Plot(at.x, at.y, at.scale, t.SectionFrames[dm][i][f], t.SectionMode[dm][i]);
    }
}

void EventPicture(const Building& b, const BuildingType& t, const At& at)
{
    if (b.Tg != kEventIdle) {
        // The test is on the count of the first event, whichever event Tg names. An event or frame
        // past the tables draws nothing, and the closed door is left out as well, because the
        // return below covers both cases.
        if (t.EventCount[0] > 0 && b.Tg < kBuildingEvents && b.EventFrame < kBuildingEventFrames)
            Plot(at.x, at.y, at.scale, t.EventFrames[b.Tg][b.EventFrame], kModeKeyed);
        return;
    }
    // The closed door.
    if ((b.Type == kBarracks || b.Type == kFactory) && (b.DM == 0 || b.DM == 1))
        Plot(at.x, at.y, at.scale, t.EventFrames[0][0], kModeKeyed);
}

void HealthBar(const Building& b, const At& at)
{
    if (b.PNO != Game.PlayerNo || !(b.STATUS & kBuildingSelected) || b.Type == kPowerExtension)
        return;
    const int32_t bar = at.y - (kStatusLift >> at.zoom);
    ShadeScope shade(kHealthBarShade);
    // Ten pictures cover Health in steps of ten: 9 gives 0, 55 gives 5, and both 95 and 100 give 9
    // because the clamp holds 100 / 10 to the last picture.
    const int32_t index = std::clamp(b.Health / 10, 0, 9);
    Plot(at.x, bar, at.scale, StatusGraphics.SelectSprites[static_cast<size_t>(index)], kModeAdd);
}

void ProductionFlag(int32_t row, const Building& b, const At& at)
{
    if (!ShowProgressBars || b.Type == kWall)
        return;
    const int32_t flag = BuildingSprites.Flag[static_cast<size_t>(((Game.FrameCount % 8) + 8) % 8)];
    const int32_t z = at.zoom;
    if (b.State == 0 && b.Tm > 0) {
        // A damaged building shows no flag; one with its timer running is handed to
        // Building_HoldProduction instead.
        if (b.DM != 0) {
            Building_HoldProduction(row);
            return;
        }
        const char* unit = Building_ProductionUnit(b.Type, b.Order);
        // A missing unit or one without a time gives 0 and leaves before the division below.
        const int32_t time = unit ? Panel_PropertyValue(unit) : 0;
        if (time <= 0)
            return;
        // The flag travels up to 50 units down the screen as Tm grows towards time. With Tm 30 of
        // 120, pct is 25 and d is 12, so a barracks flag hangs (12 + 30) >> zoom below the centre;
        // past the full time it stays at 50.
        const int32_t pct = std::min(b.Tm * 100 / time, 100);
        const int32_t d = std::min(pct * 50 / 100, 50);
        if (b.Type == kBarracks)
            Plot(at.x - (59 >> z), at.y + ((d + 30) >> z), at.scale, flag, kModeKeyed);
        else if (b.Type == kFactory)
            Plot(at.x + (62 >> z), at.y + ((d + 76) >> z), at.scale, flag, kModeKeyed);
        return;
    }
    if (b.DM != 0)
        return;
    if (b.Type == kBarracks)
        Plot(at.x - (59 >> z), at.y + (30 >> z), at.scale, flag, kModeKeyed);
    else if (b.Type == kFactory)
        Plot(at.x + (62 >> z), at.y + (76 >> z), at.scale, flag, kModeKeyed);
}

void SiliconPieces(const Building& b, const BuildingType& t, const At& at)
{
    if (b.Type != kSiliconSilo)
        return;
    const int32_t piece = BuildingSprites.SiliconPiece[static_cast<size_t>(std::min<int32_t>(b.Aux, kSiliconPieces - 1))];
    // The silo's third section, first picture, undamaged level, carries the anchor points. It is
    // used at every damage level, so the pieces keep their places.
    const int32_t holder = t.SectionFrames[0][2][0];
    ShadeScope shade(kMarkerShade);
    for (int32_t k = 0; k < 10; ++k) {
        // Bits 0 to 9 of Sb each stand for one piece, placed at the chunk SILA to SILJ of the
        // holder sprite. Sb 5 has bits 0 and 2 set and draws at SILA and SILC. A chunk that is not
        // found skips its piece without stopping the rest.
        if (!(b.Sb & (1 << k)))
            continue;
        const char tag[5] = {'S', 'I', 'L', static_cast<char>('A' + k), 0};
        int32_t hx = 0;
        int32_t hy = 0;
        if (holder == -1 || Sprite_GetChunk(holder, tag, &hx, &hy) == -1)
            continue;
        Plot(at.x + (hx >> at.zoom), at.y + (hy >> at.zoom), at.scale, piece, kModeAdd);
    }
}

// Must hold before Type is used as an index into BuildingTypeTable; the bound is tested before the
// id is looked up.
bool TypeKnown(const Building& b) { return b.Type < BuildingTypeCount && BuildingType_IsId(b.Type); }

void DrawBuilding(const DrawEntry& entry)
{
    const At at = Where(entry);
    const Building* row = Building_Row(at.row);
    if (!row || row->X == kBuildingRemoved || !TypeKnown(*row))
        return;
    const Building& b = *row;
    const BuildingType& t = BuildingTypeTable[b.Type];
    if (MissionModes.DebugMode3) {
        DebugOutlines(b, t, at);
        return;
    }
    // Done before EFF is read further down for the sections, the gas and the no-power overlays.
    // Clearing the flag lets one drawn building do the work for all those drawn after it.
    if (BuildingsChanged) {
        Power_UpdateSide(Game.NetworkOn ? Game.PlayerNo : -1);
        BuildingsChanged = 0;
    }
    // Kept by hand, not with a ShadeScope: the stages below return without restoring it, while the
    // finished building gets it back before its sections are drawn.
    const int32_t kept = Sprite_GetShade();
    Sprite_SetShade(kDrawShade);
    // The stages end the drawing at this shade.
    if (b.State == static_cast<int32_t>(BuildingState::Construction)) {
        if (b.Type == kWall)
            Plot(at.x, at.y, at.scale, BuildingSprites.SandbagBlock, kModeKeyed);
        else
            Building_DrawConstruction(entry);
        return;
    }
    if (b.State == static_cast<int32_t>(BuildingState::WallBuilding) && b.Type == kWall) {
        Building_DrawWallRise(entry);
        return;
    }
    if (b.State == static_cast<int32_t>(BuildingState::Demolition)) {
        Building_DrawDemolition(entry);
        return;
    }
    // The pulse radar at full health shows only its sections.
    if (b.Type != kPulseRadar || b.DM >= 1)
        Plot(at.x, at.y, at.scale, t.Main[static_cast<size_t>(Level(b.DM))], kModeKeyed);
    Sprite_SetShade(kept);
    Sections(b, t, at);
    // The count is tested before it divides. The remainder can only be 8 when the first section
    // has at least nine pictures; three puffs then start 50, 40 and 30 units above the centre in
    // Z.
    if (b.Type == kPulseRadar && b.DM == 0 && t.SectionCount[0][0] > 0 && b.Frame % t.SectionCount[0][0] == 8 &&
        b.EFF > 0 && b.State == 0) {
        const BuildingCentre c = Building_Centre(b);
        for (int32_t i = 0; i < 3; ++i)
            Fx_Create(kFxGas, b.Key, c.x, 32, c.z - 50 + 10 * i, 0, 0, 0, 0);
    }
    EventPicture(b, t, at);
    HealthBar(b, at);
    ProductionFlag(at.row, b, at);
    if (b.RepairShow != 0) {
        // The same sprite is plotted twice: a larger one added to the background as a halo, at
        // scale 120 for a scale of 100, then the plain one over it.
        Plot(at.x, at.y, at.scale + 20, BuildingSprites.Spanner, kModeAdd);
        Plot(at.x, at.y, at.scale, BuildingSprites.Spanner, kModeKeyed);
    }
    NoPowerSparks(b, t, at);
    SiliconPieces(b, t, at);
}

}  // namespace

void Building_DrawConstruction(const DrawEntry& entry)
{
    const At at = Where(entry);
    const Building* row = Building_Row(at.row);
    if (!row || !TypeKnown(*row) || row->Type == kWall)
        return;
    const Building& b = *row;
    const BuildingType& t = BuildingTypeTable[b.Type];
    const int32_t wc = BuildingType_CellsWide(t);
    const int32_t hc = BuildingType_CellsHigh(t);
    // Building_Construct starts Tm at CreationTime, so a type with 100 is printed and marked when
    // drawn at 98. The exact match keeps later drawings of the stage from repeating it.
    if (b.Tm == t.CreationTime - 2) {
        if (t.Kind != 3) {
            const BuildingCentre c = Building_Centre(b);
            Terrain_PrintFoundation(b.Type, c.x - t.Width / 2, c.z - t.Height / 2);
        }
        // Going back half the size in cells gives the top-left cell: X 320 is cell 10, and a width
        // of 3 starts at 9 and covers 9 to 11.
        Terrain_MarkBuildingLogged(b.Type, (b.X >> 5) - wc / 2, (b.Z >> 5) - hc / 2, wc, hc);
    }
    const int32_t main = t.Main[0];
    if (t.Race == 1) {
        // A block on each cell, from the footprint's corner.
        const int32_t g = 32 >> at.zoom;
        for (int32_t i = 0; i < wc && i < kBuildingGrid; ++i)
            for (int32_t j = 0; j < hc && j < kBuildingGrid; ++j) {
                // The grid is indexed row first, so j is the cell down and i the cell across.
                // Values 1 to 13 choose a scaffold block and other values leave the cell bare.
                // Three cells at zoom 0 stand at -48, -16 and 16 from the centre.
                const int32_t v = t.Collision[static_cast<size_t>(j)][static_cast<size_t>(i)];
                if (v >= 1 && v <= kScaffoldBlocks)
                    Plot(at.x + i * g - ((wc * g) >> 1), at.y + j * g - ((hc * g) >> 1), at.scale,
                         BuildingSprites.Scaffold[static_cast<size_t>(v - 1)], kModeKeyed);
            }
        if (main != -1) {
            // The picture grows from its bottom rows up as the timer runs down.
            const int32_t h = Sprite_GetHeight(main);
            // With a height of 120 and Tm 30 of 100, 36 rows are hidden and rows 36 to 119 are
            // drawn. A CreationTime of 0 hides nothing.
            const int32_t hidden = Part(h, b.Tm, t.CreationTime);
            Plot_Section = {0, hidden, Sprite_GetWidth(main), h - hidden};
            Plot(at.x, at.y, at.scale, main, kModeSection, true);
        }
    } else if (t.Race == 2) {
        // The picture brightens from a shade of 60 to 255 as Tm falls to 0: at 50 of 100 it is 255
        // - 127 = 128. The floor of 60 keeps a new site visible.
        ShadeScope shade(std::max(255 - Part(255, b.Tm, t.CreationTime), 60));
        Plot_EffectLevel = b.Tm;
        Plot(at.x, at.y, at.scale, t.ConstructionFrame, kModeWave, true);
    }
    NoPowerSparks(b, t, at);
}

void Building_DrawDemolition(const DrawEntry& entry)
{
    const At at = Where(entry);
    const Building* row = Building_Row(at.row);
    if (!row || !TypeKnown(*row))
        return;
    const Building& b = *row;
    const BuildingType& t = BuildingTypeTable[b.Type];
    const int32_t p = t.Main[static_cast<size_t>(Level(b.DM))];
    // Tm is taken as the percentage still standing, so this drawing needs it within 0 to 100, the
    // range that kDemolitionTime starts from.
    const int32_t gone = 100 - b.Tm;
    if (t.Race == 1) {
        if (p == -1)
            return;
        // The top rows vanish first.
        const int32_t c = Sprite_GetHeight(p);
        // For a height of 80 with 25 gone, d is 60: the section starts at row 20 and keeps the 60
        // rows below, so the building sinks from the top.
        const int32_t d = c - gone * c / 100;
        Plot_Section = {0, c - d, Sprite_GetWidth(p), d};
        Plot(at.x, at.y, at.scale, p, kModeSection);
    } else if (t.Race == 2) {
        // The shade falls from 255 to 0 while the effect level climbs from 0 to 200. An undamaged
        // building fades with its construction picture, a damaged one with the picture of its
        // damage level.
        ShadeScope shade(255 - gone * 255 / 100);
        Plot_EffectLevel = gone * 2;
        Plot(at.x, at.y, at.scale, b.DM != 0 ? p : t.ConstructionFrame, kModeWave);
    }
}

void Building_DrawWallRise(const DrawEntry& entry)
{
    const At at = Where(entry);
    const Building* row = Building_Row(at.row);
    if (!row || !TypeKnown(*row) || row->Type != kWall)
        return;
    const Building& b = *row;
    const BuildingType& t = BuildingTypeTable[b.Type];
    // Frame is the wall piece here and indexes the section's pictures directly, without a
    // remainder, so it has to be in range first.
    if (t.Race != 1 || b.Frame < 0 || b.Frame >= kBuildingSectionFrames)
        return;
    const int32_t p = t.SectionFrames[static_cast<size_t>(Level(b.DM))][1][static_cast<size_t>(b.Frame)];
    if (p == -1)
        return;
    const int32_t c = Sprite_GetHeight(p);
    // Tm counts as a percentage here, not against CreationTime: a piece 40 high with Tm 25 hides
    // its top 10 rows, and at 0 the whole piece shows.
    const int32_t hidden = c * b.Tm / 100;
    Plot_Section = {0, hidden, Sprite_GetWidth(p), c - hidden};
    Plot(at.x, at.y, at.scale, p, kModeSection);
}

void BuildingType_Draw(int32_t type, int32_t x, int32_t y, int32_t scale)
{
    if (type < 0 || type >= BuildingTypeCount || !BuildingType_IsId(type))
        return;
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    Plot(x, y, scale, t.Main[0], kModeKeyed);
    for (int32_t i = 0; i < kBuildingSections; ++i) {
        const int32_t count = std::min(t.SectionCount[0][i], kBuildingSectionFrames);
        if (count <= 0)
            continue;
        // A wall's frames are joining pieces, not an animation, so a wall type shows piece 0
        // throughout.
        const int32_t frame = type == kWall ? 0 : ((TypeDrawCounter % count) + count) % count;
        Plot(x, y, scale, t.SectionFrames[0][i][frame], t.SectionMode[0][i]);
    }
    ++TypeDrawCounter;
}

void BuildingType_DrawGhost(int32_t type, int32_t x, int32_t y, int32_t scale, int32_t shade)
{
    if (type < 0 || type >= BuildingTypeCount || !BuildingType_IsId(type))
        return;
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    // The caller's shade applies to this one plot, and the previous shade returns when the
    // function ends.
    ShadeScope keep(shade);
    Plot(x, y, scale, type == kAlienPowerPlant ? t.ConstructionFrame : t.Main[0], kModeGhost);
}

void Building_ProvideDrawCalls()
{
    // DrawBuilding is local to this file, so callers elsewhere reach it through this slot.
    BuildingRun.draw = &DrawBuilding;
}
