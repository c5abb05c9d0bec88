/*
 * Reduces the simulation state to one 64-bit number and, while a log is open, writes it as a line
 * of text per frame. Digest_World feeds the tables, key maps, route state and generator position
 * through a single Digest64 in a fixed order, so changing that order or a record's layout changes
 * every digest. Digest_LogFrame adds the network notes, which are gathered only while
 * NetWorldNotes.keep is set; opening and closing the log switch that flag.
 */
#include "game/main/digest.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <span>

#include "engine/maths/maths.h"
#include "game/building/building.h"
#include "game/misc/fx.h"
#include "game/object/object.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/shared/game.h"
#include "game/shared/netplayers.h"
#include "game/weapon/projectile.h"

namespace {

std::FILE* digestLog = nullptr;

// Hashes the row count and then each row in its N-byte wire form. The buffer is not cleared
// between rows, so write must fill all N bytes or the previous row's bytes go in again.
template <size_t N, class Row, class Write>
void Rows(Digest64& d, const Row* rows, int32_t count, Write write)
{
    d.Int(count);
    std::array<uint8_t, N> bytes{};
    for (int32_t r = 0; r < count; ++r) {
        write(rows[r], std::span<uint8_t, N>(bytes));
        d.Bytes(bytes.data(), bytes.size());
    }
}

void RouteState(Digest64& d)
{
    for (const RouteJob& job : RouteJobs) {
        for (int32_t v : {job.InUse, job.Owner, job.Length, job.Steps, job.FromX, job.FromZ, job.ToX, job.ToZ})
            d.Int(v);
        // Only the points in use are hashed, so stale points beyond Length cannot make two equal
        // states differ. The clamp keeps a negative or oversized Length inside the arrays.
        const int32_t points = std::clamp(job.Length, 0, kRouteJobPoints);
        for (int32_t p = 0; p < points; ++p) {
            d.Int(job.X[static_cast<size_t>(p)]);
            d.Int(job.Z[static_cast<size_t>(p)]);
        }
    }
    for (const RouteSlotRecord& s : RouteSlot) {
        d.Int(s.X);
        d.Int(s.Z);
    }
    for (const AirRouteEntry& a : AirRouteCache)
        for (int32_t v : {a.X, a.Z, a.Key})
            d.Int(v);
    for (int32_t v : {MaxPathLength, RouteSearchCount, GroupCentre.Count, GroupCentre.CentreX, GroupCentre.CentreZ,
                      GroupCentre.ExtentX, GroupCentre.ExtentZ})
        d.Int(v);
}

}  // namespace

void Digest64::Bytes(const uint8_t* data, size_t size)
{
    // The XOR comes before the multiplication, as FNV-1a requires. The hash carries on from call
    // to call, so the same bytes give the same result however they are split.
    for (size_t i = 0; i < size; ++i) {
        hash_ ^= data[i];
        hash_ *= 0x100000001B3ull;
    }
}

void Digest64::Int(int32_t value)
{
    // Shifting an unsigned copy gives the same byte order on every machine: 0x01020304 goes in as
    // 04 03 02 01.
    const auto u = static_cast<uint32_t>(value);
    const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                          static_cast<uint8_t>(u >> 24)};
    Bytes(b, sizeof b);
}

uint64_t Digest_World()
{
    Digest64 d;
    // Counts are clamped to the table sizes before any row is read, and the clamped count is the
    // one hashed.
    const int32_t objects = std::clamp(ObjectCount, 0, kObjectRows);
    Rows<kObjectWireSize>(d, ObjectTable.data(), objects, Object_WriteWire);
    d.Int(LastKey);
    // One index walks both arrays, so KeyKind must have at least as many entries as KeyMap.
    for (size_t k = 0; k < KeyMap.size(); ++k) {
        d.Int(KeyMap[k]);
        d.Int(KeyKind[k]);
    }
    Rows<kBuildingWireSize>(d, BuildingTable.data(), std::clamp(BuildingCount, 0, kBuildingTableSize),
                            Building_WriteWire);
    Rows<kFxWireSize>(d, FxTable.data(), std::clamp(FxCount, 0, kFxRows), Fx_WriteWire);
    Rows<kProjectileWireSize>(d, ProjectileTable.data(), std::clamp(ProjectileCount, 0, kProjectileRows),
                              Projectile_WriteWire);
    RouteState(d);
    int32_t i = 0, j = 0;
    Rand_GetIndex(&i, &j);
    d.Int(i);
    d.Int(j);
    return d.Value();
}

std::string Digest_FrameLine()
{
    // The longest possible line is 80 characters: 11 for the frame, 17 for the blank and digest,
    // and 13 for each of four counts.
    char line[96];
    std::snprintf(line, sizeof line, "%d %016" PRIx64 " o%d b%d f%d p%d", Game.FrameCount, Digest_World(),
                  ObjectCount, BuildingCount, FxCount, ProjectileCount);
    return line;
}

bool Digest_OpenLog(const char* path)
{
    // A log already open is closed first, so a second call neither leaks the file nor mixes two
    // logs. A null path just closes the log and returns false.
    Digest_CloseLog();
    digestLog = path ? std::fopen(path, "w") : nullptr;
    NetWorldNotes.keep = digestLog != nullptr;
    return digestLog != nullptr;
}

void Digest_CloseLog()
{
    if (digestLog)
        std::fclose(digestLog);
    digestLog = nullptr;
    NetWorldNotes.keep = false;
}

void Digest_LogFrame()
{
    if (!digestLog)
        return;
    std::string line = Digest_FrameLine();
    if (Game.NetworkOn != 0) {
        // A network game's machines hold their own routes and generators: what they
        // share is the world, handed from the server to each client in turn. " w" the
        // world at the frame's end, " s<slot>:" and " b<slot>:" what the server sent
        // each client and took back from it, " r" what a client took.
        char part[40];
        if (NetWorldNotes.worldNoted != 0) {
            std::snprintf(part, sizeof part, " w%016" PRIx64, NetWorldNotes.world);
            line += part;
        }
        for (int32_t s = 0; s < kNetSlots; ++s)
            if (NetWorldNotes.sentTo[static_cast<size_t>(s)] != 0) {
                std::snprintf(part, sizeof part, " s%d:%016" PRIx64, s, NetWorldNotes.sent[static_cast<size_t>(s)]);
                line += part;
            }
        for (int32_t s = 0; s < kNetSlots; ++s)
            if (NetWorldNotes.backFrom[static_cast<size_t>(s)] != 0) {
                std::snprintf(part, sizeof part, " b%d:%016" PRIx64, s, NetWorldNotes.back[static_cast<size_t>(s)]);
                line += part;
            }
        if (NetWorldNotes.took != 0) {
            std::snprintf(part, sizeof part, " r%016" PRIx64, NetWorldNotes.taken);
            line += part;
        }
    }
    // The notes describe one frame, so they are cleared once the line is built; otherwise an old
    // hash would show again in a later frame. This happens in local games too.
    NetWorldNotes.sentTo.fill(0);
    NetWorldNotes.backFrom.fill(0);
    NetWorldNotes.took = 0;
    NetWorldNotes.worldNoted = 0;
    std::fprintf(digestLog, "%s\n", line.c_str());
    // The program may end without unwinding; every line written is kept.
    std::fflush(digestLog);
}
