#pragma once
// The one global record of the running game: who plays, how the game was started,
// the per-player economy and statistics of the running mission, the folders and a few
// switches. Only the game thread touches it; modules read and write fields directly.

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

// Per-player arrays have room for 16 players; the game uses players 0..7.
constexpr int kGamePlayerSlots = 16;
constexpr int kGameNetPlayers = 8;
constexpr int kGameSatellitesPerPlayer = 50;
// Folder buffers hold the longest path this platform gives; start-up refuses a
// folder whose names would not fit.
constexpr int kGamePathSize = PATH_MAX;

enum class GameSide : uint32_t { Human = 1, Alien = 2 };

using PlayerInts = std::array<int32_t, kGamePlayerSlots>;

struct GameRecord {
    int32_t Players = 2;
    int32_t Level = 0;
    PlayerInts PlayerSide{};             // 1 human, 2 alien, -1 no such player
    int32_t PlayerNo = 0;                // local player 0..7; -1 only from the inspector
    int32_t NetworkOn = 0;
    int32_t FrameCount = 0;
    int32_t Daylight = 1;
    std::array<int32_t, kGameNetPlayers> Wins{};
    int32_t SmallCells = 0;
    int32_t EditMode = 0;
    int32_t Virtual = 0;
    int32_t Clouds = 1;
    PlayerInts SiliconMined{};
    PlayerInts Resources{};
    PlayerInts StartResources{};
    PlayerInts Worth{};
    uint32_t Side = 1;                   // local side: 1 human, 2 alien
    PlayerInts PlayerAssetCount{};
    PlayerInts PlayerHealth{};
    uint8_t DebugMode = 0;
    char DataPath[kGamePathSize] = {};
    char DemoFile[kGamePathSize] = {};
    PlayerInts HitSuccess{};
    PlayerInts HitFail{};
    uint8_t Silicon = 255;
    PlayerInts PowerRating{};
    uint8_t MissionResult = 0;           // 0 running, 1 won, 2 lost, 3 quit to menu, 4 quit game
    uint8_t AllowGameOver = 0;
    std::array<std::array<uint8_t, kGameSatellitesPerPlayer>, kGamePlayerSlots> Satellites{};
    std::array<uint8_t, kGamePlayerSlots> SatelliteCount{};
    uint8_t GameMode = 0;                // 0 arcade, 1 campaign
    uint8_t Difficulty = 1;              // 1 easy, 2 medium, 3 hard
    uint8_t MissionFlag = 0;
    uint8_t MapClear = 0;
    uint8_t MemorySwitch = 32;           // 16 under the low-memory switch
    uint8_t NightLevel = 0;
    uint8_t Language = 0;                // 0 English .. 4 Italian
    uint8_t Mission = 0;
    char FlicPath[kGamePathSize] = {};
    char GamePath[kGamePathSize] = {};
    char WorkPath[kGamePathSize] = {};
    char CDDriveLetter = 0;
    int32_t CdVolume = 0;
    int32_t TimeLimit = -1;
    int32_t ZoomPermit = 0;
    int32_t CurrentMorph = 0;            // morph kind last chosen on the alien panel, 0 none
    PlayerInts GlobalPowerRating{};
};

extern GameRecord Game;

// Clears the map-reveal flag and every player's satellites, money and worth; leaves
// sides, modes and folders alone.
void Game_ResetPlayerLists();

// 1 when one of the player's satellites in orbit is of the kind the request asks for
// (7 zoom, 8 and 9 the others).
int32_t Player_HasSatellite(int32_t player, int32_t request);

// True when p names one of the 16 per-player slots; PlayerNo can be -1.
constexpr bool Game_IsPlayerSlot(int32_t p) { return p >= 0 && p < kGamePlayerSlots; }

// Player p's entry of a per-player array; null for -1 (no particular player) and any
// number outside the array, so that no caller indexes with PlayerNo unchecked.
template <class T, size_t N>
constexpr T* Game_PlayerEntry(std::array<T, N>& values, int32_t p)
{
    return p >= 0 && static_cast<size_t>(p) < N ? &values[static_cast<size_t>(p)] : nullptr;
}

// The local player's entry; null while PlayerNo is -1.
template <class T, size_t N>
constexpr T* Game_LocalEntry(std::array<T, N>& values)
{
    return Game_PlayerEntry(values, Game.PlayerNo);
}
