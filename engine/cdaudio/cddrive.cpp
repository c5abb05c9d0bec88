// The folder drive. Play time follows the platform clock, so the drive's mode and
// position are right with or without a sound device; the music itself is decoded
// with libsndfile and mixed by the sound kit while a device runs.
#include "engine/cdaudio/cddrive.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/platform.h"
#include "platform/sos/sos.h"

namespace {

namespace fs = std::filesystem;

// Tracks lie end to end: each start is the sum of the lengths before it, so one frame number names
// a place on the whole disc.
struct Track {
    std::string path;      // empty: the data track, silent
    uint32_t start = 0;    // CD frames from the disc's start
    uint32_t frames = 0;   // CD frames
};

// Decodes the play range track after track; runs on the sound device's thread.
class Streamer {
public:
    // Begins in the track that holds `from`; a start at the very end of the disc falls to the last
    // track, where Begin finds nothing left to play. The tracks come by value, so the sound thread
    // reads its own copy while the drive's list may change.
    Streamer(std::vector<Track> tracks, uint32_t from, uint32_t to) : tracks_(std::move(tracks)), to_(to)
    {
        for (size_t i = 0; i < tracks_.size(); ++i)
            if (from < tracks_[i].start + tracks_[i].frames || i + 1 == tracks_.size()) {
                Begin(i, from - tracks_[i].start);
                break;
            }
    }
    ~Streamer() { CloseFile(); }
    Streamer(const Streamer&) = delete;
    Streamer& operator=(const Streamer&) = delete;

    static void Source(void* user, std::span<int32_t> mix, int outputRate)
    {
        static_cast<Streamer*>(user)->Mix(mix, outputRate);
    }

private:
    void CloseFile()
    {
        if (file_)
            sf_close(file_);
        file_ = nullptr;
    }

    // Starts track i at `offset` CD frames into it.
    void Begin(size_t i, uint32_t offset)
    {
        CloseFile();
        track_ = i;
        const Track& t = tracks_[i];
        // The end of the range within this track. With a start of 150, 7500 frames and to_ at
        // 3150, end is 3000; when to_ lies beyond the track, the track's own length is the limit.
        const uint32_t end = std::min(t.frames, to_ > t.start ? to_ - t.start : 0);
        // Nothing of this track is in the range. The zero count makes NextFrame try the next track
        // or finish.
        if (offset >= end) {
            framesLeft_ = 0;
            return;
        }
        SF_INFO info{};
        if (!t.path.empty())
            file_ = sf_open(t.path.c_str(), SFM_READ, &info);
        if (file_ && info.samplerate > 0 && info.channels > 0) {
            rate_ = static_cast<uint32_t>(info.samplerate);
            channels_ = info.channels;
        } else {
            // The data track, or a file that no longer opens, plays as mono silence at the output
            // rate, so it still takes its proper time and the later tracks stay in step with the
            // clock.
            CloseFile();
            rate_ = kSosOutputRate;
            channels_ = 1;
        }
        // CD frames become source frames: at 44100 Hz one CD frame is 588 of them, so an end of
        // 3000 gives 1764000. The 64-bit product keeps long tracks from overflowing.
        const auto first = static_cast<sf_count_t>(static_cast<uint64_t>(offset) * rate_ / kCdFramesPerSecond);
        const auto last = static_cast<sf_count_t>(static_cast<uint64_t>(end) * rate_ / kCdFramesPerSecond);
        if (file_)
            sf_seek(file_, first, SEEK_SET);
        framesLeft_ = static_cast<uint64_t>(last - first);
        buffered_ = 0;
        at_ = 0;
    }

    // Loads the next source frame into sampleLeft_ and sampleRight_, moving on to the next track
    // when the current one is used up; false at the end of the range.
    bool NextFrame()
    {
        // A loop, not a single test, because the next track may be too short to hold even one
        // frame.
        while (framesLeft_ == 0) {
            if (track_ + 1 >= tracks_.size() || tracks_[track_ + 1].start >= to_)
                return false;
            Begin(track_ + 1, 0);
        }
        if (at_ == buffered_) {
            const auto want = static_cast<sf_count_t>(std::min<uint64_t>(framesLeft_, kBufferFrames));
            // The buffer is cleared on every refill, so whatever a read does not fill, or a track
            // without a file, comes out as zeros rather than old samples.
            buffer_.assign(static_cast<size_t>(want) * static_cast<size_t>(channels_), 0);
            if (file_)
                sf_readf_short(file_, buffer_.data(), want);   // a short read leaves silence
            buffered_ = static_cast<size_t>(want);
            at_ = 0;
        }
        const size_t k = at_ * static_cast<size_t>(channels_);
        sampleLeft_ = buffer_[k];
        // Mono goes to both sides; of more than two channels the first two are used.
        sampleRight_ = channels_ > 1 ? buffer_[k + 1] : buffer_[k];
        ++at_;
        --framesLeft_;
        return true;
    }

    // Adds the stream to interleaved left and right sums, converting the rate by repeating or
    // dropping source frames.
    void Mix(std::span<int32_t> mix, int outputRate)
    {
        if (done_ || outputRate <= 0)
            return;
        for (size_t i = 0; i + 1 < mix.size(); i += 2) {
            // A 16.16 step of source frames for each output pair. From 22050 to 44100 Hz it is
            // 0x8000, so each source frame serves two pairs; from 44100 to 22050 Hz it is 0x20000
            // and every second frame is skipped. It is worked out inside the loop because
            // NextFrame can enter a track with another rate.
            acc_ += (static_cast<uint64_t>(rate_) << 16) / static_cast<uint64_t>(outputRate);
            while (acc_ >= 0x10000) {
                acc_ -= 0x10000;
                if (!NextFrame()) {
                    done_ = true;
                    return;
                }
            }
            mix[i] += sampleLeft_;
            mix[i + 1] += sampleRight_;
        }
    }

    static constexpr uint64_t kBufferFrames = 4096;
    std::vector<Track> tracks_;
    uint32_t to_;
    size_t track_ = 0;
    SNDFILE* file_ = nullptr;
    uint32_t rate_ = kSosOutputRate;
    int channels_ = 1;
    uint64_t framesLeft_ = 0;   // source frames left in this track's part of the range
    std::vector<short> buffer_;
    size_t buffered_ = 0, at_ = 0;
    // The fraction of a source frame carried over between pairs and between calls; resetting it
    // for each call would make the pitch drift.
    uint64_t acc_ = 0;
    int32_t sampleLeft_ = 0, sampleRight_ = 0;
    bool done_ = false;
};

}  // namespace

namespace {

enum class PlayState { Stopped, Playing, Paused };

// The single drive. Its fields are read and changed under the mutex, while the Streamer works on
// its own copy of the tracks. State and position come from the clock fields, so they do not depend
// on how far the Streamer has got.
struct Drive {
    std::mutex mutex;
    std::string folder;
    char letter = 'D';
    std::vector<uint32_t> devices;   // open device identifiers
    // Starts at 1, so 0 stays free for CDState to mean no device.
    uint32_t nextDevice = 1;
    std::vector<Track> tracks;       // track 1 first; empty: no disc
    bool doorOpen = false;
    PlayState state = PlayState::Stopped;
    uint64_t playStarted = 0;        // clock microseconds
    uint32_t from = 0, to = 0;       // CD frames from the disc's start
    // The head's place whenever the drive is not playing; while it plays, Head works the place out
    // from the clock.
    uint32_t stoppedAt = 0;
    std::unique_ptr<Streamer> streamer;
};

Drive& TheDrive()
{
    static Drive d;
    return d;
}

uint64_t Now()
{
    return platform::Get().GetClock().NowMicros();
}

// d.letter is stored in upper case, so the letter asked for is raised before the comparison. An
// empty folder matches no letter.
bool IsLetter(const Drive& d, char letter)
{
    return !d.folder.empty() && std::toupper(static_cast<unsigned char>(letter)) == d.letter;
}

// "trackNN.ext", NN 01..99, any case.
int TrackNumberOf(const std::string& name)
{
    // Nine characters are the shortest match: "track", two digits, a dot and one letter of
    // extension. The test also keeps the fixed indexes below inside the string.
    if (name.size() < 9)
        return 0;
    std::string lower(name);
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.compare(0, 5, "track") != 0 || !std::isdigit(static_cast<unsigned char>(lower[5])) ||
        !std::isdigit(static_cast<unsigned char>(lower[6])) || lower[7] != '.')
        return 0;
    return (lower[5] - '0') * 10 + (lower[6] - '0');
}

// Audio tracks run from 2 with no gap; a file that does not decode ends them.
void ReadDisc(Drive& d)
{
    // Cleared before the folder is read, so a folder that cannot be listed leaves an empty drive
    // and not the previous disc.
    d.tracks.clear();
    std::map<int, std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(d.folder, ec)) {
        const int n = TrackNumberOf(entry.path().filename().string());
        // The first file seen for a number wins; with both track02.wav and track02.flac present,
        // the order of the directory listing decides.
        if (n >= 2 && entry.is_regular_file(ec) && !found.count(n))
            found[n] = entry.path().string();
    }
    std::vector<Track> audio;
    uint32_t start = kCdDataTrackFrames;
    for (int n = 2; n <= kCdMaxTracks && found.count(n); ++n) {
        SF_INFO info{};
        SNDFILE* f = sf_open(found[n].c_str(), SFM_READ, &info);
        if (!f)
            break;
        sf_close(f);
        if (info.samplerate <= 0)
            break;
        // 441000 source frames at 44100 Hz give 750 CD frames, ten seconds. The cap of 99 minutes
        // keeps the minutes within their byte of the position word and the sum of the starts
        // within 32 bits.
        const auto frames = static_cast<uint32_t>(std::min<uint64_t>(
            static_cast<uint64_t>(info.frames) * kCdFramesPerSecond / static_cast<uint64_t>(info.samplerate),
            99u * 60u * kCdFramesPerSecond));
        audio.push_back({found[n], start, frames});
        start += frames;
    }
    // Without audio not even the data track is added: an empty list is what OnDrive takes for no
    // disc.
    if (audio.empty())
        return;
    d.tracks.push_back({"", 0, kCdDataTrackFrames});
    d.tracks.insert(d.tracks.end(), audio.begin(), audio.end());
}

uint32_t DiscEnd(const Drive& d)
{
    return d.tracks.empty() ? 0 : d.tracks.back().start + d.tracks.back().frames;
}

void EndStream(Drive& d)
{
    if (d.streamer) {
        // The callback comes off before the Streamer is destroyed; in the other order the sound
        // device would be left with a pointer to freed memory.
        sosSTREAMSet(nullptr, nullptr);
        d.streamer.reset();
    }
}

// Where the head is; a play that reached its end has stopped.
uint32_t Head(Drive& d)
{
    // Two seconds of play, 2000000 microseconds, move the head 150 frames. Reaching the end is
    // noticed here and not by a timer, so callers run Head before they trust d.state.
    if (d.state == PlayState::Playing) {
        const uint64_t played = (Now() - d.playStarted) * kCdFramesPerSecond / 1000000u;
        if (d.from + played < d.to)
            return static_cast<uint32_t>(d.from + played);
        d.state = PlayState::Stopped;
        d.stoppedAt = d.to;
    }
    return d.stoppedAt;
}

// Ends play of any kind, keeping the head where it is. Head must come first, since it needs the
// Playing state to work out the place.
void Halt(Drive& d)
{
    d.stoppedAt = Head(d);
    d.state = PlayState::Stopped;
    EndStream(d);
}

// On a disc whose track 2 starts at 150, frame 4875 is 4725 frames into that track, 1:03:00, and
// gives 0x00030102. A frame on the border between two tracks belongs to the later one, so the end
// of track 2 reads as the start of track 3.
uint32_t ToTmsf(const Drive& d, uint32_t at)
{
    if (d.tracks.empty())
        return 1;
    size_t i = 0;
    while (i + 1 < d.tracks.size() && at >= d.tracks[i + 1].start)
        ++i;
    const uint32_t rel = at - d.tracks[i].start;
    const uint32_t minutes = rel / (60 * kCdFramesPerSecond);
    const uint32_t seconds = rel / kCdFramesPerSecond % 60;
    const uint32_t frames = rel % kCdFramesPerSecond;
    return static_cast<uint32_t>(i + 1) | (minutes & 0xFF) << 8 | seconds << 16 | frames << 24;
}

// The reverse of ToTmsf: 0x00030102 gives 150 + 63 * 75 = 4875. The time may run past its own
// track into the following ones.
bool FromTmsf(const Drive& d, uint32_t tmsf, uint32_t* at)
{
    const uint32_t track = tmsf & 0xFF;
    const uint32_t minutes = tmsf >> 8 & 0xFF;
    const uint32_t seconds = tmsf >> 16 & 0xFF;
    const uint32_t frames = tmsf >> 24 & 0xFF;
    if (track < 1 || track > d.tracks.size() || seconds >= 60 || frames >= kCdFramesPerSecond)
        return false;
    const uint64_t pos = d.tracks[track - 1].start + (static_cast<uint64_t>(minutes) * 60 + seconds) * kCdFramesPerSecond + frames;
    // The end of the disc itself is accepted, since the end position of a play on the last track
    // lies there.
    if (pos > DiscEnd(d))
        return false;
    *at = static_cast<uint32_t>(pos);
    return true;
}

bool DeviceOpen(const Drive& d, uint32_t device)
{
    return std::find(d.devices.begin(), d.devices.end(), device) != d.devices.end();
}

enum class Needs { Device, Disc };

// Runs a command on the drive under its lock once the device is open (and, for
// commands that read the disc, a disc is in behind a shut door); otherwise the
// device's error.
template <class Command>
uint32_t OnDrive(uint32_t device, Needs needs, Command&& command)
{
    Drive& d = TheDrive();
    // The lock is held while the command runs, so a command must not call a CdDrive_ function:
    // std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(d.mutex);
    if (!DeviceOpen(d, device))
        return kCdErrInvalidDevice;
    if (needs == Needs::Disc && (d.doorOpen || d.tracks.empty()))
        return kCdErrNotReady;
    return command(d);
}

}  // namespace

void CdDrive_SetFolder(const std::string& folder, char letter)
{
    Drive& d = TheDrive();
    std::lock_guard lock(d.mutex);
    Halt(d);
    d.folder = folder;
    d.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Identifiers given out earlier now answer kCdErrInvalidDevice. The counter is not reset, so
    // new devices do not take over the old numbers.
    d.devices.clear();
    d.tracks.clear();
    d.doorOpen = false;
    d.stoppedAt = 0;
}

uint32_t CdDrive_Open(char letter, uint32_t* device)
{
    Drive& d = TheDrive();
    std::lock_guard lock(d.mutex);
    std::error_code ec;
    if (!IsLetter(d, letter) || !fs::is_directory(d.folder, ec))
        return kCdErrNoSuchDrive;
    // The first device to open reads the disc. Later ones leave the tracks and any running play
    // alone, and with the door open the reading waits until CdDrive_SetDoor shuts it.
    if (d.devices.empty() && !d.doorOpen) {
        ReadDisc(d);
        d.state = PlayState::Stopped;
        d.stoppedAt = 0;
    }
    const uint32_t id = d.nextDevice++;
    d.devices.push_back(id);
    if (device)
        *device = id;
    return 0;
}

uint32_t CdDrive_Close(uint32_t device)
{
    return OnDrive(device, Needs::Device, [&](Drive& d) -> uint32_t {
        // The search succeeds because OnDrive checked the device under this same lock; erasing the
        // end iterator would be undefined.
        d.devices.erase(std::find(d.devices.begin(), d.devices.end(), device));
        // Nothing could stop the music once the last device has gone.
        if (d.devices.empty())
            Halt(d);
        return 0;
    });
}

uint32_t CdDrive_SetTimeFormatTmsf(uint32_t device)
{
    // Positions are TMSF words from the start, so there is nothing to switch and just the device
    // is checked.
    return OnDrive(device, Needs::Device, [](Drive&) -> uint32_t { return 0; });
}

uint32_t CdDrive_TrackCount(uint32_t device, uint32_t* count)
{
    return OnDrive(device, Needs::Disc, [&](Drive& d) -> uint32_t {
        *count = static_cast<uint32_t>(d.tracks.size());
        return 0;
    });
}

uint32_t CdDrive_TrackLength(uint32_t device, uint32_t track, uint32_t* msf)
{
    return OnDrive(device, Needs::Disc, [&](Drive& d) -> uint32_t {
        if (track < 1 || track > d.tracks.size())
            return kCdErrOutOfRange;
        // 18755 frames are 4:10:05 and give 0x050A04. The minutes take the low byte, where a
        // position word has its track.
        const uint32_t length = d.tracks[track - 1].frames;
        *msf = (length / (60 * kCdFramesPerSecond) & 0xFF) | (length / kCdFramesPerSecond % 60) << 8 |
               (length % kCdFramesPerSecond) << 16;
        return 0;
    });
}

uint32_t CdDrive_Play(uint32_t device, uint32_t fromTmsf, uint32_t toTmsf)
{
    return OnDrive(device, Needs::Disc, [&](Drive& d) -> uint32_t {
        uint32_t from = 0, to = 0;
        // Checked before anything is halted, so a bad range leaves the current music playing.
        // Equal ends are allowed and give a play that is over at once.
        if (!FromTmsf(d, fromTmsf, &from) || !FromTmsf(d, toTmsf, &to) || from > to)
            return kCdErrOutOfRange;
        // Takes the old Streamer off the sound device before the new one replaces it.
        Halt(d);
        d.state = PlayState::Playing;
        d.playStarted = Now();
        d.from = from;
        d.to = to;
        d.streamer = std::make_unique<Streamer>(d.tracks, from, to);
        sosSTREAMSet(&Streamer::Source, d.streamer.get());
        return 0;
    });
}

uint32_t CdDrive_Pause(uint32_t device)
{
    return OnDrive(device, Needs::Device, [&](Drive& d) -> uint32_t {
        // Run for its effect on d.state: a play that has already reached its end must count as
        // stopped, not as paused.
        Head(d);
        // Remembered now, because Halt sets the state to Stopped.
        const bool playing = d.state == PlayState::Playing;
        Halt(d);
        if (playing)
            d.state = PlayState::Paused;
        return 0;
    });
}

uint32_t CdDrive_Stop(uint32_t device)
{
    return OnDrive(device, Needs::Device, [&](Drive& d) -> uint32_t {
        // The head stays where the music stopped and does not go back to the start.
        Halt(d);
        return 0;
    });
}

uint32_t CdDrive_Mode(uint32_t device, uint32_t* mode)
{
    return OnDrive(device, Needs::Device, [&](Drive& d) -> uint32_t {
        // Without this, a play whose time is up would still be reported as playing. The command
        // asks for a device but no disc, so it can answer with the door open.
        Head(d);
        // A drive without a disc answers "stopped", not "not ready": the game waits for
        // "not ready" to clear and would wait for ever on an empty drive.
        if (d.doorOpen)
            *mode = kCdModeOpen;
        else if (d.state == PlayState::Playing)
            *mode = kCdModePlay;
        else if (d.state == PlayState::Paused)
            *mode = kCdModePause;
        else
            *mode = kCdModeStop;
        return 0;
    });
}

uint32_t CdDrive_Position(uint32_t device, uint32_t* tmsf)
{
    return OnDrive(device, Needs::Disc, [&](Drive& d) -> uint32_t {
        *tmsf = ToTmsf(d, Head(d));
        return 0;
    });
}

uint32_t CdDrive_CurrentTrack(uint32_t device, uint32_t* track)
{
    return OnDrive(device, Needs::Disc, [&](Drive& d) -> uint32_t {
        *track = ToTmsf(d, Head(d)) & 0xFF;
        return 0;
    });
}

uint32_t CdDrive_SetDoor(uint32_t device, bool open)
{
    return OnDrive(device, Needs::Device, [&](Drive& d) -> uint32_t {
        // Moving the door to where it already is does not disturb the music.
        if (open == d.doorOpen)
            return 0;
        Halt(d);
        d.doorOpen = open;
        if (!open) {
            // Shutting the door reads the folder again, so files changed in the meantime appear as
            // a new disc with the head at its start.
            ReadDisc(d);
            d.stoppedAt = 0;
        }
        return 0;
    });
}

void CdDrive_ErrorString(uint32_t error, char* out, size_t size)
{
    const char* text = "Unknown error.";
    switch (error) {
    case 0: text = "No error."; break;
    case kCdErrInvalidDevice: text = "That CD device is not open."; break;
    case kCdErrHardware: text = "The CD drive has a hardware problem."; break;
    case kCdErrNoSuchDrive: text = "There is no CD drive with that letter."; break;
    case kCdErrCannotLoadDriver: text = "The CD audio driver could not be loaded."; break;
    case kCdErrNotReady: text = "The CD drive is not ready: there is no disc in it."; break;
    case kCdErrOutOfRange: text = "The position is outside the disc."; break;
    default: break;
    }
    if (out && size > 0)
        std::snprintf(out, size, "%s", text);
}
