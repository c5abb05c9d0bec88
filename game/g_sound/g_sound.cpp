/*
 * Loads a numbered sample table from a text list, plays its entries flat or at a map point, and
 * drives the CD music. GameSound_LoadList fills SampleEntries, where the play calls look up the
 * handle they pass to the engine. A positioned play also leaves a record in SoundVoices, which
 * GameSound_UpdateVoices walks to re-level or retire the voice. The CD calls share GameCd, and
 * GameSound_CdInit must succeed before the others reach the drive. GameSound_FreeAll has to come
 * before a second load, because loading overwrites the handles.
 */
#include "game/g_sound/g_sound.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/cdaudio/cdaudio.h"
#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/sound/sound.h"
#include "game/shared/game.h"
#include "game/shared/switches.h"
#include "game/shared/fileerror.h"
#include "game/shared/missionstate.h"
#include "game/shared/textwords.h"
#include "game/shared/viewstate.h"
#include "game/shared/missingdata.h"
#include "game/shared/startstate.h"

std::array<SampleEntry, kSampleEntries> SampleEntries;
int32_t SampleCount = 0;
std::array<SoundVoice, kSoundVoiceSlots> SoundVoices;
GameCdRecord GameCd;

namespace {

constexpr const char* kModule = "g_sound";
constexpr int32_t kListLine = 256;      // 255 characters
constexpr int32_t kSectionLine = 81;    // 80 characters
constexpr int32_t kSampleName = 256;

// By language 0..4: the full-memory lists and the low-memory (16 or 24) lists.
constexpr const char* kFullLists[5] = {"sounds32.txt", "SOUND_F.txt", "SOUND_G.txt", "SOUND_S.txt", "SOUND_I.txt"};
constexpr const char* kLowLists[5] = {"sounds.txt", "SOUND_F8.txt", "SOUND_G8.txt", "SOUND_S8.txt", "SOUND_I8.txt"};

// Null stands for a number outside 0..189; list lines and play calls both come through here and
// must test for it.
SampleEntry* EntryAt(int32_t entry)
{
    if (entry < 0 || entry >= kSampleEntries)
        return nullptr;
    return &SampleEntries[static_cast<size_t>(entry)];
}

// An entry's sample is released before the entry is given another, so that a number
// listed twice does not leave a sample slot that nothing frees.
void ReleaseEntry(SampleEntry& e)
{
    if (e.handle != -1)
        Sound_FreeSample(e.handle);
    e = SampleEntry{};
}

// The format must take an integer and then a string, in that order; the message is cut at 511
// characters.
void Warn(const char* format, int32_t value, const char* text)
{
    char message[512];
    std::snprintf(message, sizeof message, format, value, text);
    Error_Handler(message, 0, ERROR_PLACE(kModule));
}

// One entry line: "number name enabled drift loop". Lines that are not entries are
// skipped; a number outside the table is refused with a warning.
void ReadEntry(const char* line, const char* listName, bool humanSection)
{
    int32_t number = 0, enabled = 0, drift = 0, loop = 0;
    char name[kSampleName] = {};
    // Number and name are enough for an entry, and missing fields stay 0. So "12 boom.wav" loads a
    // sample that the play calls refuse, since they want enabled to be 1.
    if (std::sscanf(line, "%d %255s %d %d %d", &number, name, &enabled, &drift, &loop) < 2)
        return;
    SampleEntry* e = EntryAt(number);
    if (!e) {
        Warn("Sample number %d out of range in %s", number, listName);
        return;
    }
    ReleaseEntry(*e);
    // NULL leaves the number empty: whatever an earlier line loaded there has just been released,
    // and no file is looked for.
    if (std::strcmp(name, "NULL") == 0) {
        if (humanSection)
            ++SampleCount;
        return;
    }
    if (!Misc_FileExists(name))
        Game_FileError(GAME_SOUND_ERROR, name);
    e->handle = Sound_LoadWav(name);
    e->enabled = enabled;
    e->alienDrift = static_cast<uint8_t>(drift);
    e->loop = static_cast<uint8_t>(loop);
    ++SampleCount;
}

// The lines of an "#ifdef" section up to its "#endif" (or the end of the file).
void ReadSection(YRL_File* file, const char* listName, int32_t side, bool load)
{
    char line[kSectionLine];
    // The lines are consumed even when load is false; otherwise GameSound_LoadList would take the
    // other side's entries for common ones.
    while (File_GetString(line, kSectionLine, file)) {
        line[std::strcspn(line, "\r\n")] = 0;
        if (objtext::Split(line)[0] == "#endif")
            return;
        if (load && line[0] != '#')
            ReadEntry(line, listName, side == 1);
    }
}

// Only adds to the caller's flags, so a caller can ask for a loop that the list does not set.
// Drift needs both the entry's mark and side 2.
int32_t FlagsFor(const SampleEntry& e, int32_t flags, uint32_t side)
{
    if (e.alienDrift == 1 && side == 2)
        flags |= GSOUND_DRIFT;
    if (e.loop == 1)
        flags |= GSOUND_LOOP;
    return flags;
}

// Shows the warning of every trouble bit of the drive's status until none is set;
// the player confirms each. Warnings are shown whatever the switch says.
void CheckDrive(const char* const (&texts)[5])
{
    // Each bit belongs to the text at the same index: a status of 18 (2 + 16) shows texts[1] and
    // then texts[2]. Other bits are ignored.
    constexpr uint32_t kBits[5] = {1, 2, 16, 64, 0x80000000u};
    bool trouble;
    do {
        // The status is read anew in each round, so the caller is held here until one reading has
        // none of the five bits set.
        const uint32_t status = CD_GetStatus();
        const int32_t saved = ErrorState.reporting;
        ErrorState.reporting = 1;
        trouble = false;
        for (size_t i = 0; i < 5; ++i)
            if (status & kBits[i]) {
                Error_Handler(texts[i], 0, ERROR_PLACE(kModule));
                trouble = true;
            }
        ErrorState.reporting = saved;
    } while (trouble);
}

}  // namespace

// A switch of 16 with language 2 gives "SOUND_G8.txt"; an unknown switch or language falls back to
// "sounds.txt", whatever the other argument is.
const char* GameSound_ListName(int32_t memorySwitch, int32_t language)
{
    if (language < 0 || language > 4 || (memorySwitch != 32 && memorySwitch != 16 && memorySwitch != 24))
        return "sounds.txt";
    return memorySwitch == 32 ? kFullLists[language] : kLowLists[language];
}

void GameSound_LoadList()
{
    SampleEntries.fill(SampleEntry{});
    SampleCount = 0;
    const char* listName = GameSound_ListName(Game.MemorySwitch, Game.Language);
    YRL_File* file = File_Open(listName, "rt");
    if (!file) {
        char message[256];
        std::snprintf(message, sizeof message, "File missing : %s", listName);
        Error_Handler(message, 1, ERROR_PLACE(kModule));
        return;
    }
    char line[kListLine];
    while (File_GetString(line, kListLine, file)) {
        line[std::strcspn(line, "\r\n")] = 0;
        if (line[0] != '#') {
            ReadEntry(line, listName, false);
            continue;
        }
        const objtext::Words words = objtext::Split(line);
        if (words[0] != "#ifdef")
            continue;
        const std::string_view word = words[1];
        // Any other word gives 0, and the lines after it are then read by this loop as common
        // entries.
        const int32_t side = word == "HUMAN" ? 1 : word == "ALIEN" ? 2 : 0;
        // An entry in the loaded section replaces a common one of the same number that was read
        // earlier.
        if (side != 0)
            ReadSection(file, listName, side, side == DesktopSide);
    }
    File_Close(file);
}

void GameSound_FreeAll()
{
    for (SampleEntry& e : SampleEntries)
        if (e.handle != -1) {
            Sound_FreeSample(e.handle);
            // The -1 keeps a second call from freeing the slot again and makes later plays refuse
            // the entry.
            e.handle = -1;
        }
}

int32_t GameSound_DistanceVolume(int32_t dx, int32_t dz, int32_t zoom)
{
    // The view's zooms are 0..2; the sums are taken wide so that no distance overflows.
    zoom = std::clamp(zoom, 0, 8);
    const int64_t r = int64_t{800} << zoom;
    const int64_t r2 = r * r;
    // Cutting each axis at r keeps the squares small and changes no result, since an axis that
    // reaches r is silent anyway.
    const int64_t ax = std::min<int64_t>(std::llabs(dx), r);
    const int64_t az = std::min<int64_t>(std::llabs(dz), r);
    const int64_t d2 = ax * ax + az * az;
    if (d2 >= r2)
        return 0;
    if (d2 <= 0)
        return kSoundFullVolume << 16 | kSoundFullVolume;
    // Falls with the square of the distance. At zoom 0 and dx 400, r2 is 640000 and d2 160000:
    // 1677 * 480000 >> 16 gives 12282, about three quarters of 16383. The same v goes to left and
    // right.
    const int64_t v = ((int64_t{0x3FFF0000} / r2) * (r2 - d2)) >> 16 >> zoom;
    return static_cast<int32_t>(v << 16 | v);
}

int32_t GameSound_PlayAt(int32_t x, int32_t owner, int32_t z, int32_t flags, int32_t start, int32_t entry)
{
    const SampleEntry* e = EntryAt(entry);
    if (!SoundOn || !e || e->enabled != 1 || e->handle == -1)
        return -1;
    const int32_t volume = GameSound_DistanceVolume(static_cast<int32_t>(int64_t{x} - ViewState.centreX),
                                                    static_cast<int32_t>(int64_t{z} - ViewState.centreZ),
                                                    ViewState.zoom);
    // A sound out of range is still handed over with volume 0, so GameSound_UpdateVoices can raise
    // it when the view comes nearer.
    const int32_t v = Sound_PlaySample(e->handle, start, volume, -1, FlagsFor(*e, flags, Game.Side));
    // The voice number is also the slot index; GameSound_UpdateVoices and GameSound_IsPlaying rely
    // on that.
    if (v >= 0 && v < kSoundVoiceSlots)
        SoundVoices[static_cast<size_t>(v)] = SoundVoice{1, x, z, owner, v};
    return v;
}

// Makes no record in SoundVoices, so GameSound_IsPlaying learns nothing of a voice started here.
GameSoundStart GameSound_Start(int32_t flags, int32_t entry)
{
    if (!SoundOn)
        return {GameSoundOutcome::SoundOff, -1};
    const SampleEntry* e = EntryAt(entry);
    if (!e || e->enabled != 1 || e->handle == -1)
        return {GameSoundOutcome::NotLoaded, 0};
    const int32_t v =
        Sound_PlaySample(e->handle, 0, -1, -1, FlagsFor(*e, flags, static_cast<uint32_t>(DesktopSide)));
    if (v < 0)
        return {GameSoundOutcome::NoVoice, -1};
    return {GameSoundOutcome::Started, v};
}

int32_t GameSound_Play(int32_t flags, int32_t entry)
{
    return GameSound_Start(flags, entry).voice;
}

void GameSound_UpdateVoices(int32_t x, int32_t z, int32_t zoom)
{
    for (int32_t slot = 0; slot < kSoundVoiceSlots; ++slot) {
        SoundVoice& s = SoundVoices[static_cast<size_t>(slot)];
        if (!s.active)
            continue;
        // This comes before the volume call so that a finished voice is not levelled again.
        if (Sound_VoiceDone(s.voice) != 0) {
            s.active = 0;
            continue;
        }
        Sound_SetVoiceVolume(slot, GameSound_DistanceVolume(static_cast<int32_t>(int64_t{s.x} - x),
                                                            static_cast<int32_t>(int64_t{s.z} - z), zoom));
    }
}

// Reads the record, not the engine: a voice that has ended still counts as playing until the next
// GameSound_UpdateVoices.
int32_t GameSound_IsPlaying(int32_t voice)
{
    if (voice < 0 || voice >= kSoundVoiceSlots)
        return 0;
    return SoundVoices[static_cast<size_t>(voice)].active ? 1 : 0;
}

int32_t GameSound_CdInit()
{
    // Cleared first, so after a quick start or a failed open the other CD calls do nothing and
    // return 0.
    GameCd.open = 0;
    if (QuickStart.state != 0)
        return 0;
    if (CD_Open('?') != ERR_OK)
        return -1;
    CheckDrive({"Please Close Your CD Tray", "Your CD Device Is Busy", "Where Is Your CD ?",
                "Where Are The Audio Tracks ?", "UNKNOWN ERROR"});
    GameCd.trackCount = static_cast<int32_t>(CD_GetTrackCount());
    GameCd.open = 1;
    return GameCd.trackCount;
}

int32_t GameSound_CdPlayTrack(int32_t track)
{
    if (!GameCd.open)
        return 0;
    // Tracks count from 1, and the limit is the count GameSound_CdInit stored, not a fresh reading
    // of the disc.
    if (track < 1 || track > GameCd.trackCount)
        return -1;
    CheckDrive({"Please Close Your CD Tray", "Your CD Device Is Busy", "Where Is Your CD???",
                "Where Are The Audio Tracks", "UNKNOWN ERROR"});
    // The track's length word with the track number in its lowest byte: its end.
    const uint32_t end = (static_cast<uint32_t>(CD_GetTrackLength(track)) & 0xFFFFFF00u) |
                         static_cast<uint32_t>(track);
    CD_Play(static_cast<uint32_t>(track), end, 0);
    return 0;
}

int32_t GameSound_CdPause()
{
    if (GameCd.open)
        CD_Pause();
    return 0;
}

int32_t GameSound_CdResume()
{
    if (GameCd.open)
        CD_Resume();
    return 0;
}

int32_t GameSound_CdStop()
{
    if (GameCd.open)
        CD_Stop();
    return 0;
}
