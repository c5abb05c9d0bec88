/*
 * Loads the purchase requirements into PrereqTable and answers whether the local player meets
 * them. Prereq_Load looks for a keyword line and lets ReadBlock consume the file up to the closing
 * brace. Prereq_Check then takes the block of the wanted thing, finds the kind of each requirement
 * through that requirement's own block, and asks the matching Have function. Blocks are searched
 * from the end, so a later one takes the place of an earlier one with the same name.
 */
#include "game/prereq/prereq.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/shared/config.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/shared/game.h"
#include "game/object/object.h"
#include "game/object/objtype.h"

std::array<PrereqEntry, kPrereqEntries> PrereqTable;
int32_t PrereqCount = 0;

namespace {

constexpr const char* kModule = "prereq";
constexpr int32_t kLineSize = 81;   // 80 characters


std::string_view FirstWord(const char* line)
{
    std::string_view rest(line);
    return Config_NextWord(rest);
}

template <size_t N>
void Copy(char (&dest)[N], std::string_view text)
{
    // Longer text is cut, so a 20-byte name keeps 19 characters; the view has no closing zero of
    // its own, which is why one is added.
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(dest, text.data(), n);
    dest[n] = 0;
}

int32_t KindOfKeyword(std::string_view word)
{
    if (Config_SameText(word, "BUILDING"))
        return PREREQ_BUILDING;
    if (Config_SameText(word, "UNIT"))
        return PREREQ_UNIT;
    if (Config_SameText(word, "ITEM"))
        return PREREQ_ITEM;
    if (Config_SameText(word, "SATELLITE"))
        return PREREQ_SATELLITE;
    return -1;
}

void ReadBlock(YRL_File* file, const char* header, int32_t kind, PrereqEntry& e)
{
    e.Kind = kind;
    // The display name stands between the first pair of quotes; a header without it
    // keeps an empty one.
    const std::string_view h(header);
    const size_t open = h.find('"');
    const size_t close = open == std::string_view::npos ? open : h.find('"', open + 1);
    if (close != std::string_view::npos)
        Copy(e.DisplayName, h.substr(open + 1, close - open - 1));
    // NAME and REQUIRES, in exactly these capitals, decide where the first word of each following
    // line goes; anything before them, such as an opening brace, is ignored.
    enum { NONE, NAMES, REQUIRES } mode = NONE;
    char line[kLineSize];
    while (File_GetString(line, kLineSize, file)) {
        const std::string_view w = FirstWord(line);
        if (w == "}")
            return;
        if (w == "NAME") {
            mode = NAMES;
        } else if (w == "REQUIRES") {
            mode = REQUIRES;
        } else if (!w.empty() && mode == NAMES) {
            Copy(e.Name, w);
        } else if (!w.empty() && mode == REQUIRES && e.RequireCount < kPrereqRequires) {
            auto& slot = e.Requires[static_cast<size_t>(e.RequireCount++)];
            const size_t n = std::min(w.size(), slot.size() - 1);
            std::memcpy(slot.data(), w.data(), n);
            slot[n] = 0;
        }
    }
}

const PrereqEntry* LastNamed(const char* name, bool anyCase)
{
    for (int32_t i = PrereqCount - 1; i >= 0; --i) {
        const PrereqEntry& e = PrereqTable[static_cast<size_t>(i)];
        if (anyCase ? Config_SameText(e.Name, name) : std::strcmp(e.Name, name) == 0)
            return &e;
    }
    return nullptr;
}

}  // namespace

void Prereq_Load(const char* path)
{
    PrereqCount = 0;
    // Needed on a second load as well: ReadBlock appends at RequireCount and would go on from the
    // old count.
    PrereqTable.fill(PrereqEntry{});
    YRL_File* file = File_Open(path, "rt");
    if (file == nullptr) {
        Error_Handler("Could not open prerequisite file...", 1, ERROR_PLACE(kModule));
        return;
    }
    char line[kLineSize];
    while (PrereqCount < kPrereqEntries && File_GetString(line, kLineSize, file)) {
        const std::string_view w = FirstWord(line);
        const int32_t kind = KindOfKeyword(w);
        // The row is taken before its block is read, so a block cut short by the file's end still
        // counts. A TRIGGER line takes a row too, which keeps its defaults.
        if (kind >= 0)
            ReadBlock(file, line, kind, PrereqTable[static_cast<size_t>(PrereqCount++)]);
        else if (Config_SameText(w, "TRIGGER"))
            ++PrereqCount;
    }
    File_Close(file);
}

int32_t Prereq_KindOf(const char* name)
{
    const PrereqEntry* e = LastNamed(name, false);
    return e != nullptr ? e->Kind : -1;
}

int32_t Prereq_HaveBuilding(const char* name)
{
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.X == kBuildingRemoved || b.PNO != Game.PlayerNo || b.State != 0 || !BuildingType_IsId(b.Type))
            continue;
        if (Config_SameText(BuildingTypeTable[b.Type].Name, name))
            return 1;
    }
    return 0;
}

int32_t Prereq_HaveUnit(const char* name)
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        const ObjectType* t = Object_TypeAt(o.Type);
        if (o.PlayerNo == Game.PlayerNo && o.Bought == 0 && t != nullptr && Config_SameText(t->name, name))
            return 1;
    }
    return 0;
}

int32_t Prereq_HaveSatellite(const char* name)
{
    if (Config_SameText(name, "CommSat"))
        return Player_HasSatellite(Game.PlayerNo, 7);
    if (Config_SameText(name, "LaserSat"))
        return Player_HasSatellite(Game.PlayerNo, 9);
    return 0;
}

int32_t Prereq_HaveItem(const char*) { return 0; }

// A thing without a block may be bought. Its own block is found in any case, but the kinds of its
// requirements by exact spelling, so a requirement has to be written just as in its NAME section
// or it ends in the fatal error below.
int32_t Prereq_Check(const char* name)
{
    if (Game.NetworkOn == 0)
        return 1;
    const PrereqEntry* e = LastNamed(name, true);
    if (e == nullptr)
        return 1;
    int32_t found = 0;
    for (int32_t j = 0; j < e->RequireCount; ++j) {
        const char* req = e->Requires[static_cast<size_t>(j)].data();
        // Has this meaning only as the first requirement; further down it needs a block like any
        // other.
        if (j == 0 && Config_SameText(req, "nothing"))
            return 1;
        switch (Prereq_KindOf(req)) {
        case PREREQ_BUILDING: found += Prereq_HaveBuilding(req); break;
        case PREREQ_UNIT: found += Prereq_HaveUnit(req); break;
        case PREREQ_ITEM: found += Prereq_HaveItem(req); break;
        case PREREQ_SATELLITE: found += Prereq_HaveSatellite(req); break;
        default: {
            char message[96];
            std::snprintf(message, sizeof message, "prFatalError : req type '%s' - unknowntype", req);
            Error_Handler(message, 1, ERROR_PLACE(kModule));
            return 0;
        }
        }
    }
    // With three requirements of which two are met, found is 2 and the answer 0; an empty list
    // compares 0 with 0 and gives 1. An item adds 0, so whatever asks for one is refused.
    return found == e->RequireCount ? 1 : 0;
}
