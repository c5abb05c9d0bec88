#pragma once
// The CD drive: a folder of audio track files ("track02.wav", "track03.flac", ...;
// track 1 is the data track) that answers like a cdaudio device. Each call returns 0
// or one of the device error numbers below. Positions are TMSF words (track in bits
// 0-7, minutes 8-15, seconds 16-23, frames 24-31; 75 frames a second); lengths are
// MSF words (minutes 0-7, seconds 8-15, frames 16-23).

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t kCdErrInvalidDevice = 257;
constexpr uint32_t kCdErrHardware = 262;
constexpr uint32_t kCdErrNoSuchDrive = 263;
constexpr uint32_t kCdErrCannotLoadDriver = 266;
constexpr uint32_t kCdErrNotReady = 276;
constexpr uint32_t kCdErrOutOfRange = 282;

// Device modes.
constexpr uint32_t kCdModeNotReady = 524;
constexpr uint32_t kCdModeStop = 525;
constexpr uint32_t kCdModePlay = 526;
constexpr uint32_t kCdModePause = 529;
constexpr uint32_t kCdModeOpen = 530;

constexpr int kCdFramesPerSecond = 75;
constexpr int kCdMaxTracks = 99;
constexpr uint32_t kCdDataTrackFrames = 2 * kCdFramesPerSecond;

// Where the drive's disc is; an empty folder name means no drive at all. A folder
// without track files is a drive with no disc in it.
void CdDrive_SetFolder(const std::string& folder, char letter);

uint32_t CdDrive_Open(char letter, uint32_t* device);
uint32_t CdDrive_Close(uint32_t device);
uint32_t CdDrive_SetTimeFormatTmsf(uint32_t device);
uint32_t CdDrive_TrackCount(uint32_t device, uint32_t* count);
uint32_t CdDrive_TrackLength(uint32_t device, uint32_t track, uint32_t* msf);
uint32_t CdDrive_Play(uint32_t device, uint32_t fromTmsf, uint32_t toTmsf);
uint32_t CdDrive_Pause(uint32_t device);
uint32_t CdDrive_Stop(uint32_t device);
uint32_t CdDrive_Mode(uint32_t device, uint32_t* mode);
uint32_t CdDrive_Position(uint32_t device, uint32_t* tmsf);
uint32_t CdDrive_CurrentTrack(uint32_t device, uint32_t* track);
uint32_t CdDrive_SetDoor(uint32_t device, bool open);
// The text of a device error number.
void CdDrive_ErrorString(uint32_t error, char* out, size_t size);
