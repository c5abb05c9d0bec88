#pragma once
// Visual effects: debris, explosions, smoke, fire, flashes and the like: their types,
// wire form, sounds and art. The record and FxTable are in game/shared/fxrecord.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/shared/fxrecord.h"
#include "game/shared/fxrun.h"

constexpr int32_t kFxSoundTypes = 20;
constexpr int32_t kFxTypes = 35;        // types 0..34; 30 is empty
constexpr int32_t kFxWireSize = 56;     // one row as the world message carries it
constexpr int32_t kFxSoldierExit = 15;  // a soldier walks out of a barracks
constexpr int32_t kFxVehicleExit = 29;  // a vehicle rolls out of a factory

// The ways a soldier may walk out of a barracks door, in the order the barracks tries
// them: down and to the left, straight along -X, straight along +Z. Each is his step per
// tick in whole units, taken kFxSoldierExitTicks times from his start beside the door
// (x - 16, z + 32 for an exit effect made at x, z).
struct FxSoldierWay {
    int32_t dx;
    int32_t dz;
};
constexpr int32_t kFxSoldierWays = 3;
constexpr std::array<FxSoldierWay, kFxSoldierWays> kFxSoldierWay = {{{-2, 2}, {-3, 0}, {0, 2}}};
constexpr int32_t kFxSoldierExitTicks = 16;
constexpr int32_t kFxSoldierStartX = -16;
constexpr int32_t kFxSoldierStartZ = 32;
// Where a soldier leaving by the way stands once out, for an exit effect made at (x, z);
// an unknown way is the first.
struct FxPoint {
    int32_t x;
    int32_t z;
};
constexpr FxPoint Fx_SoldierExitEnd(int32_t x, int32_t z, int32_t way)
{
    const FxSoldierWay w = kFxSoldierWay[way >= 0 && way < kFxSoldierWays ? static_cast<size_t>(way) : 0];
    return {x + kFxSoldierStartX + w.dx * kFxSoldierExitTicks, z + kFxSoldierStartZ + w.dz * kFxSoldierExitTicks};
}

// The point a factory's way out is tested at, for an exit effect made at its centre (x,
// z): the vehicle rolls out only while nothing stands within kFxVehicleExitRadius of it,
// and the factory takes an order only while nothing but a unit that can step aside does.
constexpr int32_t kFxVehicleExitRadius = 29;
constexpr FxPoint Fx_VehicleExitPoint(int32_t x, int32_t z) { return {x - 65, z + 65}; }

// Owner values that name no object or building: the effect belongs to the local
// player and no owner ever kills it.
constexpr int32_t kFxOwnerBuildingBlast = 50000;
constexpr int32_t kFxOwnerControl = 65000;

// What Fx_Create answers.
constexpr int32_t kFxCreated = 1;       // also for a type that makes nothing
constexpr int32_t kFxRefused = -1;      // an explosion too close to a like one
constexpr int32_t kFxTableFull = -2;

// One row in its 56-byte wire form (little-endian, fields in record order).
void Fx_WriteWire(const FxEffect& effect, std::span<uint8_t, kFxWireSize> out);
void Fx_ReadWire(std::span<const uint8_t, kFxWireSize> in, FxEffect& effect);

// Sample and play flag of each effect type 0..19, from the effect list.
struct FxSound {
    int32_t sample = 0;
    int32_t flag = 0;
};
extern std::array<FxSound, kFxSoundTypes> FxSoundTable;

// Sprite handles and palette slots of the effect art; -1 where nothing is loaded, and
// such art is not drawn.
template <size_t N>
using FxHandles = std::array<int32_t, N>;
template <size_t N>
constexpr FxHandles<N> FxNone()
{
    FxHandles<N> h{};
    h.fill(-1);
    return h;
}
struct FxArtSet {
    std::array<FxHandles<8>, 4> humanDebris = {FxNone<8>(), FxNone<8>(), FxNone<8>(), FxNone<8>()};
    FxHandles<2> debrisShadow = FxNone<2>();   // human, alien
    std::array<FxHandles<20>, 3> alienDebris = {FxNone<20>(), FxNone<20>(), FxNone<20>()};
    std::array<FxHandles<50>, 3> explosion = {FxNone<50>(), FxNone<50>(), FxNone<50>()};
    FxHandles<4> blood = FxNone<4>();
    int32_t factoryDoor = -1;
    int32_t factoryShadow = -1;
    FxHandles<20> smoke = FxNone<20>();
    FxHandles<6> gas = FxNone<6>();
    FxHandles<5> trail = FxNone<5>();
    FxHandles<25> fire = FxNone<25>();
    FxHandles<24> blast = FxNone<24>();
    FxHandles<3> alienBigShot = FxNone<3>();
    FxHandles<2> blastPalette = FxNone<2>();
    FxHandles<4> glow = FxNone<4>();
    FxHandles<2> scorch = FxNone<2>();
    // Packs in the order of their types 10, 24, 25: sprite and shadow.
    FxHandles<3> pack = FxNone<3>();
    FxHandles<3> packShadow = FxNone<3>();
    FxHandles<4> ping = FxNone<4>();
    FxHandles<4> fing = FxNone<4>();
    FxHandles<4> ling = FxNone<4>();
    FxHandles<8> soldierWalk = FxNone<8>();
    FxHandles<8> secondWalk = FxNone<8>();
    FxHandles<16> barracksDoor = FxNone<16>();
    FxHandles<8> soldierPalette = FxNone<8>();
    FxHandles<4> alienWalkIn = FxNone<4>();
    FxHandles<4> alienWalkOut = FxNone<4>();
    FxHandles<2> flash = FxNone<2>();
    FxHandles<3> alienFlash = FxNone<3>();
    FxHandles<10> splash = FxNone<10>();
    FxHandles<8> blob = FxNone<8>();
    int32_t blobPalette = -1;
    FxHandles<10> alienPalette = FxNone<10>();
};
extern FxArtSet FxArt;

// The picture of a vehicle rolling out of a factory, for each vehicle kind 0..5 (kind
// 0 stays empty): up to 10 frames of up to 10 parts, each a sprite and a plot word.
constexpr int32_t kFxExitFrames = 10;
constexpr int32_t kFxExitParts = 10;
constexpr int32_t kFxVehicleKinds = 6;
struct FxVehicleExit {
    int32_t lastFrame = -1;   // the record has lastFrame + 1 frames
    std::array<int32_t, kFxExitFrames> lastPart = FxNone<kFxExitFrames>();
    std::array<FxHandles<kFxExitParts>, kFxExitFrames> sprite{};
    std::array<std::array<uint32_t, kFxExitParts>, kFxExitFrames> mode{};
};
extern std::array<FxVehicleExit, kFxVehicleKinds> VehicleExitArt;

// Appends an effect of the type at (x, y, z), whole world units with y the height; p2..p4
// are the type's own arguments (p1 is never read). kFxCreated, kFxTableFull (490 live
// rows) or kFxRefused. The type's sound plays first, also when the effect is refused.
int32_t Fx_Create(int32_t type, int32_t key, int32_t x, int32_t y, int32_t z, int32_t p1, int32_t p2, int32_t p3,
                  int32_t p4);
// Ends an effect; the row waits for compaction.
void Fx_Kill(int32_t row);
// Ends every effect of the owner key but a unit's way out of its building: that unit was
// paid for and still comes out.
void Fx_KillByOwnerSparingExits(int32_t key);
// 1 while some row up to FxCount, ended or not, has the key; ended rows count until the
// compaction drops them.
int32_t Fx_Exists(int32_t key);
// 1 while a soldier or vehicle of the owner key is still on its way out (a live exit
// effect); a building's smoke and fire do not count.
int32_t Fx_ExitUnderWay(int32_t key);

// Fills the slots through which the object module loads, steps, draws and packs the
// effects.
void Misc_ProvideCalls();
// Fills the effect drawing's slot; Misc_ProvideCalls calls it.
void Fx_ProvideDrawCalls();
