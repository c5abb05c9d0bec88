/*
 * Plays the tracks of a CD through the CdDrive_ calls and keeps the open device, the track lengths
 * and the play range in the global CDState. CD_Open comes first: it looks for a drive, opens it
 * and caches the lengths that CD_Play later uses to turn a bare track number into an end position.
 * Drive errors pass through Result to CD_GetErrorName, which stores a text and picks the module's
 * code. Pausing stores the drive's position, and resuming is a new play from there.
 */
#include "engine/cdaudio/cdaudio.h"

#include <cstdio>
#include <string>

#include "engine/cdaudio/cddrive.h"

CDStateRecord CDState;

namespace {

constexpr const char* kCodeNames[] = {
    "ERR_OK", "ERR_NODRIVER", "ERR_INVALIDPARAMS", "ERR_CDCHANGED", "ERR_INVALIDDRIVE", "ERR_DRIVENOTREADY",
    "ERR_TOOMANYTRACKS", "ERR_NOTOPEN", "ERR_INVALIDTRACK", "ERR_FATAL", "ERR_GENERIC", "ERR_DISKERROR",
};

// A drive call's result as the module's code.
uint32_t Result(uint32_t driveError)
{
    // Zero is handled here because CD_GetErrorName would turn it into ERR_GENERIC with the text
    // "No error.".
    return driveError == 0 ? ERR_OK : CD_GetErrorName(driveError);
}

}  // namespace

void CD_SetDriveFolder(const char* folder, char letter)
{
    CdDrive_SetFolder(folder ? folder : "", letter);
}

uint32_t CD_GetErrorName(uint32_t code)
{
    // Drive errors have the top bit clear and module codes have it set, so one function can serve
    // both.
    if ((code & 0x80000000u) == 0) {
        CdDrive_ErrorString(code, CDState.errorText.data(), CDState.errorText.size());
        return code == kCdErrCannotLoadDriver ? ERR_FATAL : ERR_GENERIC;
    }
    // For ERR_NOTOPEN, 0x80000007, n is 7 and the stored text is "ERR_NOTOPEN". A code past the
    // last name answers ERR_OK and leaves the old text in place.
    const uint32_t n = code - ERR_OK;
    if (n <= ERR_DISKERROR - ERR_OK) {
        std::snprintf(CDState.errorText.data(), CDState.errorText.size(), "%s", kCodeNames[n]);
        return code;
    }
    return ERR_OK;
}

const char* CD_GetErrorText()
{
    return CDState.errorText.data();
}

int32_t CD_FindDrives(std::span<char> out)
{
    int32_t count = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        uint32_t device = 0;
        if (CdDrive_Open(letter, &device) != 0)
            continue;
        CdDrive_Close(device);
        // Letters that do not fit the span are still counted, so the result can exceed out.size().
        if (static_cast<size_t>(count) < out.size())
            out[static_cast<size_t>(count)] = letter;
        ++count;
    }
    return count;
}

uint32_t CD_Open(char letter)
{
    if (CDState.open || CDState.device != 0)
        CD_Close();
    CDState.open = 0;
    char drives[26] = {};
    if (CD_FindDrives(drives) == 0)
        return CD_GetErrorName(ERR_NODRIVER);
    if (letter == '?')
        letter = drives[0];
    uint32_t device = 0;
    if (const uint32_t e = CdDrive_Open(letter, &device))
        return Result(e);
    // The device is recorded before the track queries: if one of them fails, as on an empty drive,
    // CD_Close can still release it.
    CDState.open = 1;
    CDState.device = device;
    CdDrive_SetTimeFormatTmsf(device);
    uint32_t count = 0;
    if (const uint32_t e = CdDrive_TrackCount(device, &count))
        return Result(e);
    // Slot 0 is unused, so 99 tracks fill the array.
    if (count >= static_cast<uint32_t>(kCdTrackSlots))
        count = kCdTrackSlots - 1;
    CDState.trackCount = count;
    CDState.trackLengths.fill(0);
    for (uint32_t t = 1; t <= count; ++t) {
        uint32_t length = 0;
        if (const uint32_t e = CdDrive_TrackLength(device, t, &length))
            return Result(e);
        CDState.trackLengths[t] = length << 8;
    }
    return ERR_OK;
}

uint32_t CD_Close()
{
    if (CDState.device == 0) {
        CDState.open = 0;
        return ERR_NOTOPEN;
    }
    const uint32_t e = CdDrive_Close(CDState.device);
    if (e == 0) {
        CDState.open = 0;
        CDState.device = 0;
        CDState.trackCount = 0;
    }
    return Result(e);
}

uint32_t CD_Play(uint32_t from, uint32_t to, int32_t)
{
    if (!CDState.open)
        return CD_GetErrorName(ERR_NOTOPEN);
    const uint32_t first = from & 0xFF;
    const uint32_t last = to & 0xFF;
    if (first < 1 || first > CDState.trackCount || last < 1 || last > CDState.trackCount || last < first)
        return CD_GetErrorName(ERR_INVALIDTRACK);
    // A length of 4:10:05 is cached as 0x050A0400; with track 3 in the low byte it becomes the
    // position 0x050A0403, the end of track 3.
    if ((to & 0xFFFFFF00u) == 0)
        to = last | CDState.trackLengths[last];
    const uint32_t e = CdDrive_Play(CDState.device, from, to);
    if (e == 0) {
        CDState.playFrom = from;
        CDState.playTo = to;
    }
    return Result(e);
}

uint32_t CD_Pause()
{
    if (!CDState.open)
        return CD_GetErrorName(ERR_NOTOPEN);
    const uint32_t e = CdDrive_Pause(CDState.device);
    // Read after the pause, when the head no longer moves, so CD_Resume starts exactly where the
    // music stopped.
    if (e == 0)
        CDState.pausePosition = CD_GetPosition();
    return Result(e);
}

uint32_t CD_Resume()
{
    if (!CDState.open)
        return CD_GetErrorName(ERR_NOTOPEN);
    // What the play answers: a resume that could not play is not a success.
    return CD_Play(CDState.pausePosition, CDState.playTo, 0);
}

uint32_t CD_Stop()
{
    if (!CDState.open)
        return CD_GetErrorName(ERR_NOTOPEN);
    return Result(CdDrive_Stop(CDState.device));
}

uint32_t CD_GetStatus()
{
    if (!CDState.open)
        return 0;
    uint32_t mode = 0;
    // If this call fails, mode stays 0 and the default case answers 0, as it does for a stopped or
    // paused drive.
    CdDrive_Mode(CDState.device, &mode);
    switch (mode) {
    case kCdModePlay: return CD_STATUS_PLAYING;
    case kCdModeNotReady: return CD_STATUS_NOTREADY;
    case kCdModeOpen: return CD_STATUS_DOOROPEN;
    default: return 0;
    }
}

uint32_t CD_GetPosition()
{
    if (!CDState.open)
        return CD_GetErrorName(ERR_NOTOPEN);
    uint32_t position = 0, track = 0;
    if (const uint32_t e = CdDrive_Position(CDState.device, &position))
        return Result(e);
    if (const uint32_t e = CdDrive_CurrentTrack(CDState.device, &track))
        return Result(e);
    // Frames stay below 75, so bit 31 is clear and a position can be told from a result code.
    return (position & 0xFFFFFF00u) | (track & 0xFF);
}

uint32_t CD_GetTrackCount()
{
    if (!CDState.open)
        return CD_GetErrorName(ERR_NOTOPEN);
    return CDState.trackCount;
}

int32_t CD_GetTrackLength(int32_t track)
{
    if (!CDState.open || track < 1 || static_cast<uint32_t>(track) > CDState.trackCount)
        return -1;
    return static_cast<int32_t>(CDState.trackLengths[static_cast<size_t>(track)]);
}

uint32_t CD_SetDoor(int32_t open)
{
    if (!CDState.open)
        return 128;
    return Result(CdDrive_SetDoor(CDState.device, (open & 0xFF) != 0));
}

uint32_t CD_SetVolume(int32_t, int32_t)
{
    return CDState.open ? 0 : ERR_NOTOPEN;
}

uint32_t CD_Idle(int32_t)
{
    return ERR_OK;
}
