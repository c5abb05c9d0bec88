/*
 * Builds the mission's results as brace-delimited text and saves it as results.txt in the game's
 * work path. Object_ResultsText writes the general block, has AppendPlayer add a block per player,
 * and ends with the free items; Object_SaveResults stores the finished string. Remaining units and
 * buildings are taken from the live tables at the moment of the call, losses from counters kept in
 * the type tables, so the text must be built before those are reset.
 */
#include "game/object/results.h"

#include <algorithm>
#include <cstdio>

#include "engine/file/file.h"
#include "game/shared/computerplayer.h"
#include "game/shared/costtable.h"
#include "game/shared/buildingrecord.h"
#include "game/shared/buildingtype.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/textline.h"

namespace {


// p indexes the per-player arrays of Game unchecked, so the caller must keep it within their
// slots.
void AppendPlayer(std::string& out, int32_t p)
{
    const auto slot = static_cast<size_t>(p);
    out += objtext::Format(Game.PlayerSide[slot] == 1 ? "PLAYER %d HUMANS\n{\n" : "PLAYER %d ALIENS\n{\n", p);
    if (p == Game.PlayerNo)
        out += "\tCURRENT_PLAYER\n";
    if (p == ComputerPlayer)
        out += "\tCOMPUTER_PLAYER\n";
    out += objtext::Format("\tRESOURCES_REMAINING %d\n", Game.Resources[slot]);
    if (Game.PlayerSide[slot] == 2)
        out += objtext::Format("\tSILICON_MINED %d\n", Game.SiliconMined[slot]);
    out += objtext::Format("\tHIT_POINT_AVERAGE %d\n", Object_HitAverage(Game.HitSuccess[slot], Game.HitFail[slot]));

    // Indexed by satellite kind, 1 to 3, with element 0 unused. The stored count is capped to the
    // slots a player has, since it bounds the loop.
    std::array<int32_t, 4> launched{};
    const int32_t satellites = std::min<int32_t>(Game.SatelliteCount[slot], kGameSatellitesPerPlayer);
    for (int32_t i = 0; i < satellites; ++i) {
        const uint8_t kind = Game.Satellites[slot][static_cast<size_t>(i)];
        if (kind >= 1 && kind <= 3)
            ++launched[kind];
    }
    // The whole block is left out when nothing was launched, whereas the object and building
    // blocks below appear even when empty.
    if (satellites != 0 && (launched[1] || launched[2] || launched[3])) {
        out += "\tSATELLITES\n\t{\n";
        static constexpr const char* kKinds[] = {"", "LASER", "WEATHER", "GEOLOGICAL"};
        for (size_t k = 1; k <= 3; ++k)
            if (launched[k])
                out += objtext::Format("\t\tLAUNCHED %d %s\n", launched[k], kKinds[k]);
        out += "\t}\n";
    }

    out += "\tOBJECTS_REMAINING\n\t{\n";
    // One pass over the objects per type gives lines in type order: a player's rows of types 2, 0,
    // 2 print type 0 with 1, then type 2 with 2.
    for (int32_t t = 0; t < TypeCount; ++t) {
        int32_t n = 0;
        for (int32_t r = 0; r < ObjectCount; ++r) {
            const Object& o = ObjectTable[static_cast<size_t>(r)];
            n += o.Type == t && o.PlayerNo == p;
        }
        if (n > 0)
            out += objtext::Format("\t\t%s %d\n", TypeTable[static_cast<size_t>(t)].name, n);
    }
    out += "\t}\n\tOBJECTS_LOST\n\t{\n";
    for (int32_t t = 0; t < TypeCount; ++t) {
        const ObjectType& type = TypeTable[static_cast<size_t>(t)];
        // The player bound must come before the index, as the loss table has its own size; a
        // player beyond it gets an empty block.
        if (p < kObjectPlayers && type.lost[slot] > 0)
            out += objtext::Format("\t\t%s %d\n", type.name, type.lost[slot]);
    }
    out += "\t}\n";

    out += "\tBUILDINGS_REMAINING\n\t{\n";
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& bd = BuildingTable[static_cast<size_t>(b)];
        // Buildings are listed singly with their place, not counted by type. Coordinates are
        // padded to four digits, 75 as 0075.
        if (bd.PNO == p && BuildingType_IsId(bd.Type))
            out += objtext::Format("\t\t%s at %04d %04d\n", BuildingTypeTable[bd.Type].Name, bd.X, bd.Z);
    }
    out += "\t}\n\tBUILDINGS_LOST\n\t{\n";
    for (int32_t t = 0; t < BuildingTypeCount && t < kBuildingTypes; ++t) {
        const BuildingType& type = BuildingTypeTable[static_cast<size_t>(t)];
        if (p < kBuildingLostSides && type.LostBySide[slot] > 0)
            out += objtext::Format("\t\t%s %d\n", type.Name, type.LostBySide[slot]);
    }
    out += "\t}\n}\n\n";
}

}  // namespace

int32_t Object_HitAverage(int32_t hits, int32_t misses)
{
    // 64 bits: hits x 65536 leaves 32 bits from 32768 hits on.
    const int64_t total = int64_t{hits} + misses;
    // Without a shot the average is 0, which also keeps the division below from dividing by zero.
    if (total < 1)
        return 0;
    // Takes the hit share as a 16.16 fraction, then scales it to percent, rounding down both
    // times. 3 hits and 1 miss give 49152, then 75; 2 hits and 1 miss give 43690, then 66.
    return static_cast<int32_t>((int64_t{hits} * 65536 / total * 100) >> 16);
}

std::string Object_ResultsText()
{
    std::string out = "# Tavrosk Results File\n\nGENERAL\n{\n";
    out += objtext::Format("\tLEVEL %d\n", Game.Level);
    out += objtext::Format("\tSILICON_LEFT %d\n", Game.Silicon);
    // The clock is printed from element 2 down to 0: {5, 12, 1} reads 01:12:05.
    out += objtext::Format("\tBATTLE_LENGTH %02d:%02d:%02d\n", MissionClock[2], MissionClock[1], MissionClock[0]);
    out += "}\n\n";
    // A network game writes a block for every network slot, whatever Game.Players says. Otherwise
    // the count is clamped so that AppendPlayer gets a valid slot.
    const int32_t players = Game.NetworkOn ? kGameNetPlayers : std::clamp(Game.Players, 0, kGamePlayerSlots);
    for (int32_t p = 0; p < players; ++p)
        AppendPlayer(out, p);
    out += "FREE_ITEMS_REMAINING\n{\n";
    // Up to the last filled entry itself, as every other scan of the cost table: a
    // loop stopping before it would drop the last item's free units from the
    // campaign's stock.
    for (int32_t i = 0; i <= CostLastIndex && i < kCostEntries; ++i) {
        const CostEntry& e = CostTable[static_cast<size_t>(i)];
        if (e.FreeCount != 0 && e.IconName[0] != '\0')
            out += objtext::Format("\t%s %d\n", e.Name, e.FreeCount);
    }
    out += "}\n\n";
    return out;
}

int32_t Object_SaveResults()
{
    // Written whole or not at all, so that a failed write leaves the last whole file.
    const std::string name = std::string(Game.WorkPath) + "\\results.txt";
    const std::string text = Object_ResultsText();
    // File_Save reports success as 0, turned here into the 1 for success that callers get.
    return File_Save(name.c_str(), text.data(), static_cast<int32_t>(text.size())) == 0 ? 1 : 0;
}
