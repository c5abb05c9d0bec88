/*
 * Keeps the table of live visual effects and the sounds tied to their types. Fx_Create appends a
 * row, the update steps each one through FxType_Tick, and ending an effect merely marks its X with
 * kFxEnded. The marked rows stay until the compact step closes the gaps, so row numbers hold
 * through an update but not across compaction. Loading, updating and compacting are reached
 * through the FxRun pointers that Misc_ProvideCalls sets.
 */
#include "game/misc/fx.h"

#include <cstdlib>
#include <cstring>

#include "engine/file/file.h"
#include "engine/maths/fields.h"
#include "game/shared/buildingquery.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/misc/fxtypes.h"
#include "game/object/object.h"

// Indexed by effect type; an entry sounds only when its flag is 1. Loading a file changes just the
// types it names.
std::array<FxSound, kFxSoundTypes> FxSoundTable;

namespace {

// The 56-byte wire form, one row a field.
constexpr std::array kFxWire = {
    Fields_At<&FxEffect::KEY>(0),
    Fields_At<&FxEffect::NUMBER>(4),
    Fields_At<&FxEffect::COUNT>(5),
    Fields_At<&FxEffect::DrawLayer>(6),
    Fields_At<&FxEffect::FRAME>(7),
    Fields_At<&FxEffect::Variant>(8),
    Fields_At<&FxEffect::OwnerPlayer>(9),
    Fields_At<&FxEffect::StartCount>(10),
    Fields_At<&FxEffect::Unused11>(11),
    Fields_At<&FxEffect::LoopEnd>(12),
    Fields_At<&FxEffect::LoopStart>(16),
    Fields_At<&FxEffect::X>(20),
    Fields_At<&FxEffect::Y>(24),
    Fields_At<&FxEffect::Z>(28),
    Fields_At<&FxEffect::Angle>(32),
    Fields_At<&FxEffect::VelX>(36),
    Fields_At<&FxEffect::VelY>(40),
    Fields_At<&FxEffect::VelZ>(44),
    Fields_At<&FxEffect::Unused48>(48),
};
// Stops the build if the rows above no longer cover the wire size, which is why the unused fields
// are listed as well.
static_assert(Fields_Cover(kFxWire, kFxWireSize));

// The first word of a line and the number after it, as "%s %d" reads them.
bool WordAndNumber(const char* line, const char* word, int32_t& number)
{
    while (*line == ' ' || *line == '\t')
        ++line;
    const size_t n = std::strlen(word);
    // The blank after the word is required, so "FXA 5" doesn't count as "FX". A match of all n
    // characters also guarantees that line[n] can be read.
    if (std::strncmp(line, word, n) != 0 || (line[n] != ' ' && line[n] != '\t'))
        return false;
    char* end = nullptr;
    const long v = std::strtol(line + n, &end, 10);
    if (end == line + n)
        return false;
    number = static_cast<int32_t>(v);
    return true;
}

// The player an owner key gives its effects; owner values name nobody.
uint8_t OwnerPlayerOf(int32_t key)
{
    // The local player is the fallback, both for owner values that aren't keys and for keys whose
    // row is gone. With no local player, -1 is stored as 255.
    int32_t player = Game.PlayerNo;
    if (Object_IsKey(key)) {
        const int32_t row = Object_FromKey(key);
        if (Object_KeyKind(key) == KEY_OBJECT) {
            if (const Object* o = Object_Row(row))
                player = o->PlayerNo;
        } else if (Object_KeyKind(key) == KEY_BUILDING) {
            if (const Building* b = Building_Row(row))
                player = b->PNO;
        }
    }
    return static_cast<uint8_t>(player);
}

void PlayTypeSound(int32_t type, int32_t x, int32_t y, int32_t z)
{
    if (type < 0 || type >= kFxSoundTypes)
        return;
    const FxSound& s = FxSoundTable[static_cast<size_t>(type)];
    if (s.flag == 1)
        GameSound_PlayAt(x, y, z, 0, -1, s.sample);
}

}  // namespace

void Fx_WriteWire(const FxEffect& e, std::span<uint8_t, kFxWireSize> out)
{
    Fields_Write(kFxWire, e, out);
}

void Fx_ReadWire(std::span<const uint8_t, kFxWireSize> in, FxEffect& e)
{
    Fields_Read(kFxWire, in, e);
}

namespace {

int32_t LoadEffects(const char* fileName)
{
    YRL_File* f = File_Open(fileName, "r");
    if (!f) {
        // Art of an earlier level may be gone by now: draw nothing rather than stale handles.
        FxArt_Clear();
        return 0;
    }
    int32_t current = 0;
    char line[81];
    while (File_GetString(line, static_cast<int32_t>(sizeof line), f)) {
        int32_t n = 0;
        // An FX line selects the type for the Sound lines after it: "FX 7" then "Sound 42" gives
        // type 7 sample 42, while "Sound -1" silences it.
        if (WordAndNumber(line, "FX", n)) {
            current = n;
        } else if (WordAndNumber(line, "Sound", n)) {
            // Only types 0..19 have a sound entry; lines for other types are dropped.
            if (current >= 0 && current < kFxSoundTypes)
                FxSoundTable[static_cast<size_t>(current)] = n == -1 ? FxSound{-1, 0} : FxSound{n, 1};
        }
    }
    File_Close(f);
    FxArt_Load();
    // Effects still in the table from before the load are dropped.
    FxCount = 0;
    return 1;
}

}  // namespace

int32_t Fx_Create(int32_t type, int32_t key, int32_t x, int32_t y, int32_t z, int32_t /*p1*/, int32_t p2,
                  int32_t p3, int32_t p4)
{
    // A full table is reported before anything else happens, so not even the sound plays.
    if (FxCount >= kFxLive)
        return kFxTableFull;
    const uint8_t owner = OwnerPlayerOf(key);
    // Played ahead of FxType_Create, so the sound is heard even when the effect itself is refused.
    PlayTypeSound(type, x, y, z);
    // These types take no row in the table, yet the caller is told that creation succeeded.
    if (type < 0 || type >= kFxTypes || type == 30)
        return kFxCreated;
    FxEffect& e = FxTable[static_cast<size_t>(FxCount)];
    e = FxEffect{};
    e.NUMBER = static_cast<uint8_t>(type);
    e.KEY = key;
    e.OwnerPlayer = owner;
    if (!FxType_Create(e, x, y, z, p2, p3, p4))
        return kFxRefused;
    // The row counts only once FxType_Create has accepted it; after a refusal the next effect
    // reuses the same row.
    ++FxCount;
    return kFxCreated;
}

void Fx_Kill(int32_t row)
{
    if (row >= 0 && row < FxCount)
        FxTable[static_cast<size_t>(row)].X = kFxEnded;
}

namespace {

bool IsExit(const FxEffect& e) { return e.NUMBER == kFxSoldierExit || e.NUMBER == kFxVehicleExit; }

}  // namespace

// Soldier and vehicle exit effects keep running when the owner's other effects are ended.
void Fx_KillByOwnerSparingExits(int32_t key)
{
    for (int32_t i = 0; i < FxCount; ++i)
        if (FxTable[static_cast<size_t>(i)].KEY == key && !IsExit(FxTable[static_cast<size_t>(i)]))
            Fx_Kill(i);
}

// Ended rows still count until they are compacted away, unlike in Fx_ExitUnderWay, which skips
// them.
int32_t Fx_Exists(int32_t key)
{
    for (int32_t i = 0; i < FxCount; ++i)
        if (FxTable[static_cast<size_t>(i)].KEY == key)
            return 1;
    return 0;
}

int32_t Fx_ExitUnderWay(int32_t key)
{
    for (int32_t i = 0; i < FxCount; ++i) {
        const FxEffect& e = FxTable[static_cast<size_t>(i)];
        if (e.KEY == key && e.X != kFxEnded && IsExit(e))
            return 1;
    }
    return 0;
}

namespace {

void UpdateEffects(int32_t player)
{
    // FxCount is read again for every row: effects appended by a tick are stepped too.
    for (int32_t i = 0; i < FxCount; ++i) {
        FxEffect& e = FxTable[static_cast<size_t>(i)];
        if (e.FRAME == 1)
            PlayTypeSound(e.NUMBER, e.X >> 16, e.Y >> 16, e.Z >> 16);
        if (e.X != kFxEnded && (player == -1 || player == e.OwnerPlayer)) {
            // Restarts a looping effect: with LoopStart 4 and LoopEnd 12, reaching frame 12 sets
            // FRAME back to 4 and COUNT to 12.
            if (e.FRAME == e.LoopEnd) {
                e.FRAME = static_cast<uint8_t>(e.LoopStart);
                e.COUNT = static_cast<uint8_t>(e.LoopEnd);
            }
            FxType_Tick(i);
        }
        // A COUNT of 0 ends the effect, but its row remains until compaction, so the loop's index
        // stays valid.
        if (FxTable[static_cast<size_t>(i)].COUNT == 0)
            Fx_Kill(i);
    }
}

// Moves surviving rows down in their order: if rows 1 and 3 of five have ended, row 2 becomes 1,
// row 4 becomes 2 and FxCount is 3. With a player given, ended rows of other players stay.
void CompactEffects(int32_t player)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < FxCount; ++i) {
        const FxEffect& e = FxTable[static_cast<size_t>(i)];
        if (e.X == kFxEnded && (player == -1 || e.OwnerPlayer == player))
            continue;
        if (kept != i)
            FxTable[static_cast<size_t>(kept)] = e;
        ++kept;
    }
    FxCount = kept;
}

}  // namespace

// Must run before anything calls through FxRun, as the three functions are private to this source.
void Misc_ProvideCalls()
{
    Fx_ProvideDrawCalls();
    FxRun.load = &LoadEffects;
    FxRun.update = &UpdateEffects;
    FxRun.compact = &CompactEffects;
}
