/*
 * Drives a unit one tick along its route. Route_MoveUnit passes flying units on, obtains a path
 * job when the unit has none, and otherwise lets FollowPath turn or drive toward the current path
 * point, counting RoutePoint down to 0. A blocked step leads to shooting a wall, sending an idle
 * friend away, or a side-step, where Route_SideStep scores nearby cells and sets a detour to one
 * with a clear line. The cell tests depend on shared search settings (radius, class, occupancy
 * threshold), which must be set for the current unit first. Speed and Blocked carry over from tick
 * to tick in the Object.
 */
#include "game/route/move.h"

#include <algorithm>
#include <cstdlib>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/draw/draw.h"
#include "engine/text/text.h"
#include "game/shared/buildingquery.h"
#include "game/shared/missionstate.h"
#include "game/shared/unittouch.h"
#include "game/shared/viewstate.h"
#include "game/shared/viewmath.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/update.h"
#include "game/route/air.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/route/region.h"
#include "game/terain/grids.h"
#include "game/route/routedebug.h"
#include "game/route/search.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"

std::array<SideStepCandidate, 8> SideStepCandidates{};

namespace {

constexpr int32_t kLowObjectHeight = 64;

// The mask lets headings below 0 or past 4095 wrap. The results carry 12 fraction bits, so 4096
// stands for 1.
int32_t Sin(int32_t heading) { return SinTable[static_cast<size_t>(heading & 4095)]; }
int32_t Cos(int32_t heading) { return SinTable[static_cast<size_t>((heading + 1024) & 4095)]; }

// 16.16 position one tick ahead at speed along the heading.
int32_t AheadX(int32_t x, int32_t heading, int32_t speed)
{
    // The factor 16 lifts the 12 fraction bits to 16: a full sine of 4096 at speed 5 gives 327680,
    // which is 5 units in 16.16. The product is formed in 64 bits so that it cannot overflow on
    // the way.
    return static_cast<int32_t>(int64_t{x} + int64_t{Sin(heading)} * speed * 16);
}
int32_t AheadZ(int32_t z, int32_t heading, int32_t speed)
{
    // Subtracts because heading 0 points toward decreasing z.
    return static_cast<int32_t>(int64_t{z} - int64_t{Cos(heading)} * speed * 16);
}

bool DebugShown() { return MissionModes.DebugOverlay != 0 || DebugShowCycle != 0; }

// A world-space line on the main view, for the line and point tests' debug drawing.
void ViewLine(int32_t x1, int32_t z1, int32_t x2, int32_t z2)
{
    const ViewStateRecord& v = ViewState;
    Draw_Line(View_WorldToScreenXClip(x1, v.centreX, v.zoom), View_WorldToScreenZClip(z1, v.centreZ, v.zoom),
              View_WorldToScreenXClip(x2, v.centreX, v.zoom), View_WorldToScreenZClip(z2, v.centreZ, v.zoom));
}

// The blocked unit side-steps; without a way round it stops and counts from 1 again.
void UnstickOrStop(int32_t row, Object& o, int32_t* thrust)
{
    // Blocked minus 1 is the distance in cells that Route_SideStep tries. At 1 that is the unit's
    // own cell, at 2 the eight neighbours, and each further success widens the ring by one.
    if (Route_Unstick(row, 0)) {
        ++o.Blocked;
    } else {
        *thrust = 0;
        o.Speed = 0;
        o.Blocked = 1;
    }
}

bool IsPackFor(int32_t other, const char* pack, int32_t collects)
{
    return collects && Object_IsType(other, pack);
}

// Pick-ups of own packs by the types that collect them, and run-overs of enemies.
bool Collects(const Object& o, const ObjectType& t, int32_t other)
{
    const Object* h = Object_Row(other);
    const ObjectType* ht = Object_TypeOf(other);
    if (!h || !ht)
        return false;
    if (h->PlayerNo == o.PlayerNo &&
        (IsPackFor(other, "HumanFuelPak", t.COLLECT_FUEL) || IsPackFor(other, "HumanMedicalPak", t.COLLECT_MEDI) ||
         IsPackFor(other, "HumanAmmoPak", t.COLLECT_AMMO)))
        return true;
    // Both types must allow it, and the test compares player numbers only, without asking about
    // alliances.
    return t.RUNOVER_OBJECTS && ht->RUNOVER_ME && h->PlayerNo != o.PlayerNo;
}

// Set down with its body over closed ground (beside a rock, at a door), a unit fails
// the ground test at every step and would stand there for ever. A step that brings the
// closed ground no nearer is let through: the ground where it stands is clear for a
// smaller body, and the step's end is clear for that body too.
bool StepsOffClosedGround(int32_t x, int32_t z, int32_t toX, int32_t toZ, const ObjectType& t)
{
    // Shrinks the body until the ground under it tests clear. With RADIUS 20 and a first clear
    // result at 14, the step's end is tested with 14 too. A result equal to RADIUS means the
    // ground here is not the trouble, and -1 that no size fits; both refuse the step.
    int32_t clear = t.RADIUS;
    while (clear >= 0 && !Terrain_AreaIsClear(x, z, clear, t.SURFACE))
        --clear;
    return clear >= 0 && clear < t.RADIUS && Terrain_AreaIsClear(toX, toZ, clear, t.SURFACE);
}

// Follows the path job: one tick of turning or driving toward the current point.
int32_t FollowPath(int32_t row, Object& o, const ObjectType& t, int32_t* turn, int32_t* thrust)
{
    // Route must be a valid job index here; Route_MoveUnit checks it before calling.
    const RouteJob& job = RouteJobs[static_cast<size_t>(o.Route)];
    // A path of length 0 starts with RoutePoint at -1 and so ends its leg here.
    if (o.RoutePoint < 0 || o.RoutePoint >= job.Length) {
        Route_NextLeg(row);
        return 0;
    }
    int32_t px = job.X[static_cast<size_t>(o.RoutePoint)];
    int32_t pz = job.Z[static_cast<size_t>(o.RoutePoint)];
    const int32_t ux = o.X >> 16, uz = o.Z >> 16;
    const int32_t h = (o.Angle >> 16) & 4095;
    const int32_t d0 = std::abs(px - ux) + std::abs(pz - uz);
    bool slow = false;
    // Near means less than one tick at MAX_SPEED on both axes. A moving unit then creeps at speed
    // 1 so that it does not overshoot.
    const bool near = std::abs(px - ux) < t.MAX_SPEED && std::abs(pz - uz) < t.MAX_SPEED;
    if (near) {
        slow = true;
        if (o.Speed != 0)
            o.Speed = 1;
    }
    const int32_t nx = AheadX(o.X, h, o.Speed) >> 16;
    const int32_t nz = AheadZ(o.Z, h, o.Speed) >> 16;
    RouteDebugCells = {ux >> 5, uz >> 5, px >> 5, pz >> 5, nx >> 5, nz >> 5};
    const bool sameCell = (nx >> 5) == (px >> 5) && (nz >> 5) == (pz >> 5);
    // A point also counts as reached when the coming step lands in its cell without getting
    // closer, for instance 20 units away now and 21 after the step. Without this a unit that just
    // missed a point would keep circling back to it.
    if (near || (sameCell && std::abs(px - nx) + std::abs(pz - nz) >= d0)) {
        --o.RoutePoint;
        if (o.RoutePoint < 0) {
            Route_NextLeg(row);
            return 0;
        }
        px = job.X[static_cast<size_t>(o.RoutePoint)];
        pz = job.Z[static_cast<size_t>(o.RoutePoint)];
    }
    if (DebugShown())
        for (int32_t i = 0; i + 1 < job.Length; ++i)
            Object_AddDebugLine(job.X[static_cast<size_t>(i)], job.Z[static_cast<size_t>(i)],
                                job.X[static_cast<size_t>(i + 1)], job.Z[static_cast<size_t>(i + 1)]);

    // One of eight headings: the point's heading truncated to its octant.
    const int32_t w = (Maths_Angle(px - ux, pz - uz) + 1024) & 3584;
    *turn = Angle_TurnDirection(h, w);
    // The unit turns on the spot: it drives only once no turn is left. A point at heading 700
    // gives w = 512, since 3584 keeps only the top three of the 12 bits.
    if (*turn != 0) {
        o.Move = 1;
        return 1;
    }
    // Types with INERTIA gain 1 per tick up to MAX_SPEED; the others reach it at once.
    if (t.INERTIA) {
        if (o.Speed < t.MAX_SPEED)
            ++o.Speed;
    } else {
        o.Speed = t.MAX_SPEED;
    }
    int32_t aheadX = AheadX(o.X, w, o.Speed), aheadZ = AheadZ(o.Z, w, o.Speed);
    // Tests the cell a full-speed step would reach. If it is closed, the step is cut to speed 1,
    // which may still end in the present cell and lets the unit close the gap.
    const bool cellOpen = Route_CellOpenForUnit((aheadX >> 16) >> 5, (aheadZ >> 16) >> 5, row) != 0;
    if (!cellOpen)
        slow = true;
    if (slow) {
        o.Speed = 1;
        aheadX = AheadX(o.X, w, 1);
        aheadZ = AheadZ(o.Z, w, 1);
    }
    // A point 16 units ahead, for the wall test. On a diagonal the shift gives 11 for a positive
    // part and -12 for a negative one, because it rounds down.
    int32_t probeX = ux + ((Sin(w) * 16) >> 12);
    int32_t probeZ = uz + ((-Cos(w) * 16) >> 12);

    // The answer is read as -1 for a free step, -2 for closed ground, and otherwise the row of the
    // object in the way.
    int32_t hit = Object_CheckMove(row, aheadX >> 16, o.Y >> 16, aheadZ >> 16, t.SURFACE);
    const bool aheadOpen = Route_CellOpenForUnit((aheadX >> 16) >> 5, (aheadZ >> 16) >> 5, row) != 0;
    // A closed cell overrides the first answer, so the unit treats the step as blocked by ground
    // even when an object was found.
    if (!aheadOpen)
        hit = -2;
    else if (hit == -2 && StepsOffClosedGround(ux, uz, aheadX >> 16, aheadZ >> 16, t))
        hit = Object_CheckMove(row, aheadX >> 16, o.Y >> 16, aheadZ >> 16, -1);

    // Comes before the result in hit is acted on, so an enemy wall is shot at rather than walked
    // around. On success probeX and probeZ hold the target point, and thrust stays 0 while the
    // unit fires.
    if (Route_BarrierAhead(row, &probeX, &probeZ, h)) {
        o.AttackOn = 1;
        o.Speed = 0;
        o.AttackX = probeX;
        o.AttackZ = probeZ;
        return 1;
    }
    if (hit == -1) {
        *thrust = 1;
        o.Move = 1;
        return 1;
    }
    if (hit == -2) {
        // Types that ignore sandbags drive on although the ground was reported closed.
        if (t.IGNORE_SANDBAGS)
            *thrust = 1;
        else
            UnstickOrStop(row, o, thrust);
        return 1;
    }

    // Collecting does not end the tick: the same row still goes through the friend and collision
    // steps below.
    if (Collects(o, t, hit))
        AI_Collect(row, hit);
    const Object* other = Object_Row(hit);
    const ObjectType* otherType = Object_TypeOf(hit);
    if (other && otherType && other->AI == AI_CONTROL && other->g == 0 && other->PlayerNo == o.PlayerNo &&
        otherType->SURFACE == SURFACE_LAND) {
        // An idle friend in the way is sent a cell further on; the mover waits.
        o.Speed = 0;
        // Points away from the mover on each axis, or 0 where both are level. With the mover at x
        // 100 and the friend at x 130 on the same z, the friend is sent to x 162.
        const int32_t dx = ux < (other->X >> 16) ? 32 : (ux > (other->X >> 16) ? -32 : 0);
        const int32_t dz = uz < (other->Z >> 16) ? 32 : (uz > (other->Z >> 16) ? -32 : 0);
        Route_SetDestination(hit, (other->X >> 16) + dx, 0, (other->Z >> 16) + dz, 0);
        return 1;
    }
    if (!Route_ResolveCollision(row, hit))
        UnstickOrStop(row, o, thrust);
    return 1;
}

}  // namespace

int32_t Route_MoveUnit(int32_t row, int32_t* turn, int32_t* thrust, int32_t mode)
{
    // Null outputs are redirected to locals so that the rest can write without testing.
    int32_t turnSink = 0, thrustSink = 0;
    turn = turn ? turn : &turnSink;
    thrust = thrust ? thrust : &thrustSink;
    *turn = 0;
    *thrust = 0;
    Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t)
        return 0;
    // Set on each call because Route_PointClear reads SearchRadius rather than the type of the row
    // it is given.
    SearchRadius = t->RADIUS;
    SearchSurface = t->SURFACE;
    if (mode == 2) {
        Route_AirMove(row, turn, thrust);
        return 0;
    }
    // Nothing to follow: a finished route is not searched again.
    if (o->g == 0)
        return 0;
    // The cell tests copy this class when they are made, and another unit may have left a
    // different one.
    Route_SetSearchClass(t->SURFACE);
    if (o->Route < 0 || o->Route >= kRouteJobs) {
        o->Route = -1;
        // The strict regions are tried first. Only if they do not link start and end is the
        // lenient setting used, and it then stays in force while Route_StartSearch runs. The exits
        // below put the strict setting back, since it is shared by all units.
        Route_OccupancyStrict();
        if (!Route_SameRegion(o->StartX, o->StartZ, o->EndX, o->EndZ, t->RADIUS, t->SURFACE)) {
            Route_OccupancyLenient();
            if (!Route_SameRegion(o->StartX, o->StartZ, o->EndX, o->EndZ, t->RADIUS, t->SURFACE)) {
                // Not even the lenient regions link the two cells, so this leg is given up without
                // spending any of the search budget.
                Route_NextLeg(row);
                Route_OccupancyStrict();
                return 0;
            }
        }
        // With a budget of 11, counts 0 to 10 pass and the twelfth request is turned away. Route
        // is still -1 then, so the unit asks again on its next call.
        if (RouteSearchCount++ >= kRouteSearchBudget) {
            Route_OccupancyStrict();
            return 0;
        }
        const int32_t job = Route_StartSearch(row);
        o->Route = static_cast<int16_t>(job);
        // A negative index means no job was started, and the leg is skipped. Otherwise following
        // begins at the highest point index, the one farthest from the destination.
        if (job < 0)
            Route_NextLeg(row);
        else
            o->RoutePoint = static_cast<int16_t>(RouteJobs[static_cast<size_t>(job)].Length - 1);
        Route_OccupancyStrict();
        return 1;
    }
    return FollowPath(row, *o, *t, turn, thrust);
}

int32_t Route_BarrierAhead(int32_t row, int32_t* x, int32_t* z, int32_t heading)
{
    const Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t || !x || !z || t->IGNORE_SANDBAGS)
        return 0;
    // The top three of the 12 heading bits pick the octant: 1024 >> 9 is 2, the step {1, 0}.
    const auto& step = RouteOctant[static_cast<size_t>((heading >> 9) & 7)];
    const int32_t tx = *x + 16 * step[0], tz = *z + 16 * step[1];
    const int32_t cx = tx >> 5, cz = tz >> 5;
    // An unoccupied cell settles the question cheaply, before the costlier search for a building.
    if (!Terrain_InCollisionGrid(cx, cz) || Terrain_OccupancyCells()[Terrain_CellIndex(cx, cz)] == 0)
        return 0;
    int32_t building = -1, object = -1;
    if (Route_ProbeBuilding(row, cx * 32 + 16, 0, cz * 32 + 16, SURFACE_LAND, &building, &object) != 1)
        return 0;
    const Building* b = Building_Row(building);
    // The unit's own walls and other kinds of building do not count. x and z change only after
    // this test, so a caller's point survives a 0.
    if (!b || b->PNO == o->PlayerNo || b->Type != kWall)
        return 0;
    *x = b->X + 32 * step[0];
    *z = b->Z + 32 * step[1];
    return 1;
}

int32_t Route_ProbeBuilding(int32_t row, int32_t x, int32_t y, int32_t z, int32_t moveClass, int32_t* building,
                            int32_t* object)
{
    int32_t buildingSink = -1, objectSink = -1;
    building = building ? building : &buildingSink;
    object = object ? object : &objectSink;
    *building = -1;
    *object = -1;
    const ObjectType* t = Object_TypeOf(row);
    const int32_t radius = t ? t->RADIUS : 0;
    // Whole cells on each side of the centre: a radius of 31 gives 0 and a single cell, 40 gives 1
    // and a square of 3 by 3.
    const int32_t r = radius > 0 ? radius >> 5 : 0;
    if (x < 0 || z < 0 || !Terrain_InCollisionGrid(x >> 5, z >> 5))
        return 3;
    const uint8_t* cells = Terrain_CollisionCells();
    const uint8_t* occupancy = Terrain_OccupancyCells();
    if (!cells || !occupancy)
        return 3;
    for (int32_t i = -r; i <= r; ++i) {
        for (int32_t j = -r; j <= r; ++j) {
            const int32_t cx = (x >> 5) + j, cz = (z >> 5) + i;
            // The square may reach past the edge: such cells are closed ground.
            if (!Terrain_InCollisionGrid(cx, cz))
                return 3;
            const size_t k = Terrain_CellIndex(cx, cz);
            // In each cell occupancy is tested before terrain, so a building on closed ground
            // still answers 1. Across the square the first deciding cell in scan order wins.
            if (occupancy[k] != 0) {
                *building = Building_FindAt(((x + 32 * j) & ~31) + 16, ((z + 32 * i) & ~31) + 16);
                return 1;
            }
            if (!Terrain_Passable(moveClass, cells[2 * k] & 7))
                return 3;
        }
    }
    // Objects are looked at only once the whole square has proved free of buildings and closed
    // ground.
    const int32_t hit = Object_CollisionAt(row, x, y, z);
    if (hit >= 0) {
        *object = hit;
        return 2;
    }
    return 0;
}

int32_t Route_ResolveCollision(int32_t row, int32_t otherRow)
{
    (void)row;
    (void)otherRow;
    // The 0 sends FollowPath on to the side-step; any other answer would skip it and leave the
    // unit waiting for this tick.
    return 0;
}

int32_t Route_Unstick(int32_t row, int32_t unused)
{
    (void)unused;
    const Object* o = Object_Row(row);
    if (!o)
        return 0;
    // The leg's end is already in cells and serves as the target when there is no current path
    // point. Path points are in whole units, hence the shift below.
    int32_t tcx = o->EndX, tcz = o->EndZ;
    if (o->Route >= 0 && o->Route < kRouteJobs) {
        const RouteJob& job = RouteJobs[static_cast<size_t>(o->Route)];
        if (o->RoutePoint >= 0 && o->RoutePoint < job.Length) {
            tcx = job.X[static_cast<size_t>(o->RoutePoint)] >> 5;
            tcz = job.Z[static_cast<size_t>(o->RoutePoint)] >> 5;
        }
    }
    return Route_SideStep(row, tcx, tcz, (o->X >> 16) >> 5, (o->Z >> 16) >> 5);
}

void Route_ShowSideStepScores()
{
    if (!DebugShown())
        return;
    // The three rows printed below follow the order of kPlaces around an empty middle, so the
    // scores appear where their cells lie.
    const auto s = [](size_t i) { return SideStepCandidates[i].Score; };
    Text_Printf(190, 300, " %2d%2d%2d", s(0), s(1), s(2));
    Text_Printf(190, 310, " %2d  %2d", s(3), s(4));
    Text_Printf(190, 320, " %2d%2d%2d", s(5), s(6), s(7));
}

int32_t Route_SideStep(int32_t row, int32_t targetCellX, int32_t targetCellZ, int32_t cellX, int32_t cellZ)
{
    const Object* o = Object_Row(row);
    if (!o)
        return 0;
    // The distance of the ring in cells. With 0 all eight candidates are the unit's own cell,
    // which scores 2 and passes the line test because there is nothing to walk.
    const int32_t f = o->Blocked - 1;
    static constexpr int32_t kPlaces[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    // Each axis gives 2 for moving toward the target, 1 for staying level and 0 otherwise. With
    // the unit at (5, 5) and the target at (9, 5), cell (6, 5) scores 2 + 1 = 3, (6, 4) scores 2 +
    // 0 = 2 and (4, 5) scores 0 + 1 = 1. A 4 needs a target that is off on both axes.
    const auto axisScore = [](int32_t unit, int32_t target, int32_t candidate) {
        if (candidate == unit)
            return 1;
        if (unit < target)
            return candidate > unit ? 2 : 0;
        if (unit > target)
            return candidate < unit ? 2 : 0;
        return 0;
    };
    for (size_t i = 0; i < SideStepCandidates.size(); ++i) {
        SideStepCandidate& c = SideStepCandidates[i];
        c.CellX = cellX + kPlaces[i][0] * f;
        c.CellZ = cellZ + kPlaces[i][1] * f;
        c.Tried = 0;
        c.Score = axisScore(cellX, targetCellX, c.CellX) + axisScore(cellZ, targetCellZ, c.CellZ);
    }
    Route_ShowSideStepScores();
    const int32_t ux = o->X >> 16, uz = o->Z >> 16;
    const auto tryCandidate = [&](SideStepCandidate& c) {
        // Marked before the line test, so a cell that fails it is not tested again by a later
        // random draw.
        c.Tried = 1;
        if (!Route_LineClear(ux, uz, c.CellX * 32, c.CellZ * 32, row))
            return false;
        Route_Detour(row, c.CellX * 32 + 16, 0, c.CellZ * 32 + 16, 0);
        return true;
    };
    // One value in eight skips the ranking and goes straight to the random draws, so a unit does
    // not repeat the same choice for ever. Equal scores are tried in the order of kPlaces.
    if ((Maths_Random() & 7) != 0) {
        for (int32_t score = 4; score >= 2; --score)
            for (SideStepCandidate& c : SideStepCandidates)
                if (c.Score == score && !c.Tried && tryCandidate(c))
                    return 1;
    }
    // Here cells scoring below 2 get their chance. The draws can repeat, so eight of them need not
    // reach every candidate.
    for (int32_t draw = 0; draw < 8; ++draw) {
        SideStepCandidate& c = SideStepCandidates[static_cast<size_t>(Maths_Random() % 8)];
        if (!c.Tried && tryCandidate(c))
            return 1;
    }
    return 0;
}

int32_t Route_LineClear(int32_t x, int32_t z, int32_t tx, int32_t tz, int32_t row)
{
    const ObjectType* t = Object_TypeOf(row);
    if (t)
        Route_SetSearchClass(t->SURFACE);
    // Keeps the place inside the cell: from x 70, which is 6 into its cell, toward tx 130 the
    // target is 128 + 6 = 134.
    const int32_t targetX = (tx >> 5) * 32 + (x & 31);
    const int32_t targetZ = (tz >> 5) * 32 + (z & 31);
    const int32_t dx = targetX - x, dz = targetZ - z;
    const int32_t sx = (dx > 0) - (dx < 0), sz = (dz > 0) - (dz < 0);
    // One sample every 8 units, starting at the unit's own position; a distance of 64 gives 8.
    // Both axes advance by the same amount, so the samples follow the line only if the target is
    // straight or exactly diagonal, as the side-step cells are.
    const int32_t n = std::max(std::abs(dx), std::abs(dz)) / 8;
    int32_t clear = 1;
    for (int32_t k = 0; k < n && clear; ++k)
        clear = Route_PointClear(x + 8 * k * sx, z + 8 * k * sz, row);
    if (MissionModes.DebugMode2) {
        // The dash pattern rides in the second colour, which the line ignores.
        Draw_SetColour(clear ? 0x001F : 0xF800, clear ? 0xEEEE : 0, DRAW_SOLID);
        ViewLine(x, z, targetX, targetZ);
    }
    return clear;
}

int32_t Route_PointClear(int32_t x, int32_t z, int32_t row)
{
    if (MissionModes.DebugMode2) {
        Draw_SetColour(0x07E0, 0, DRAW_SOLID);
        ViewLine(x - 8, z - 8, x + 8, z + 8);
        ViewLine(x - 8, z + 8, x + 8, z - 8);
    }
    const int32_t cx = x >> 5, cz = z >> 5;
    // Large units also need the cell's clear flag, as the test below looks at a single cell
    // without regard to size.
    if (SearchRadius >= kRouteLargeRadius && !Route_ClearFlag(cx, cz))
        return 0;
    if (!Route_CellOpen(cx, cz))
        return 0;
    const ObjectType* t = Object_TypeOf(row);
    const int64_t radius = t ? t->RADIUS : 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        if (i == row)
            continue;
        const Object& other = ObjectTable[static_cast<size_t>(i)];
        const ObjectType* ot = Object_TypeOf(i);
        // Dead objects and those at height 64 or more do not block a unit on the ground.
        if (!ot || (other.Status & OBJ_DEAD) || (other.Y >> 16) >= kLowObjectHeight)
            continue;
        const int64_t ddx = (other.X >> 16) - x, ddz = (other.Z >> 16) - z;
        const int64_t reach = radius + ot->RADIUS;
        // Compares squares in 64 bits, avoiding a root and overflow. Bodies that just touch do not
        // block: radii 10 and 14 at distance 24 compare 576 < 576, which fails.
        if (ddx * ddx + ddz * ddz < reach * reach)
            return 0;
    }
    return 1;
}
