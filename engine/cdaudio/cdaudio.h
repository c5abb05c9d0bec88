#pragma once
// CD audio: the game's music from the audio tracks of the CD drive. Every call
// answers with one of the result codes below (0x80000000 + n) unless it says
// otherwise; the text of the last error is kept for display.

#include <array>
#include <cstdint>
#include <span>

constexpr uint32_t ERR_OK = 0x80000000u;
constexpr uint32_t ERR_NODRIVER = 0x80000001u;
constexpr uint32_t ERR_INVALIDPARAMS = 0x80000002u;
constexpr uint32_t ERR_CDCHANGED = 0x80000003u;
constexpr uint32_t ERR_INVALIDDRIVE = 0x80000004u;
constexpr uint32_t ERR_DRIVENOTREADY = 0x80000005u;
constexpr uint32_t ERR_TOOMANYTRACKS = 0x80000006u;
constexpr uint32_t ERR_NOTOPEN = 0x80000007u;
constexpr uint32_t ERR_INVALIDTRACK = 0x80000008u;
constexpr uint32_t ERR_FATAL = 0x80000009u;
constexpr uint32_t ERR_GENERIC = 0x8000000Au;
constexpr uint32_t ERR_DISKERROR = 0x8000000Bu;

// CD_GetStatus mode flags.
constexpr uint32_t CD_STATUS_PLAYING = 4;
constexpr uint32_t CD_STATUS_NOTREADY = 2;
constexpr uint32_t CD_STATUS_DOOROPEN = 0x11;

constexpr int kCdErrorTextSize = 512;
constexpr int kCdTrackSlots = 100;   // tracks 1..99

struct CDStateRecord {
    int32_t open = 0;
    uint32_t device = 0;
    uint32_t trackCount = 0;
    // Track lengths as TMSF words with a zero track byte (length word << 8), by track number.
    std::array<uint32_t, kCdTrackSlots> trackLengths{};
    std::array<char, kCdErrorTextSize> errorText{};
    uint32_t playFrom = 0, playTo = 0;   // the last successful play
    uint32_t pausePosition = 0;
};
extern CDStateRecord CDState;

// The drive stands on a folder of track files ("track02.wav" onward; track 1 is the
// data track). No folder: the machine has no CD drive.
void CD_SetDriveFolder(const char* folder, char letter = 'D');

// The drive letters found, one a byte in the order found (at most out.size()); their number.
int32_t CD_FindDrives(std::span<char> out);
// '?' opens the drive CD_FindDrives reports first.
uint32_t CD_Open(char letter);
uint32_t CD_Close();
// From and to are TMSF positions (track in bits 0-7, minutes, seconds, frames);
// a to of a bare track number means the end of that track.
uint32_t CD_Play(uint32_t from, uint32_t to, int32_t unused);
uint32_t CD_Pause();
uint32_t CD_Resume();
uint32_t CD_Stop();
// Mode flags: 4 playing, 2 not ready, 0x11 door open, 0 anything else. 0 too when no
// device is open, so that a wait for bits 0, 1 and 4 to clear always ends.
uint32_t CD_GetStatus();
uint32_t CD_GetPosition();
uint32_t CD_GetTrackCount();
// The track's length word; -1 when no device is open or the track is not on the disc.
int32_t CD_GetTrackLength(int32_t track);
// 128 when no device is open.
uint32_t CD_SetDoor(int32_t open);
uint32_t CD_SetVolume(int32_t left, int32_t right);
uint32_t CD_GetErrorName(uint32_t code);
const char* CD_GetErrorText();
uint32_t CD_Idle(int32_t unused);
