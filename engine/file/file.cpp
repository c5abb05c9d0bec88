/*
 * Wraps the YRL file calls with a table of open handles, an optional log of opened names and the
 * coding of scrambled text. File_Open and File_OpenWhole share OpenTracked, which logs the name,
 * opens the file and enters it in FileTrackTable; File_Close takes it out, and File_CloseAll
 * reports and closes what is left. File_Load bypasses the table, while File_Save uses it through a
 * whole-file open. The key from File_SetKey is shared state that steers opening, File_GetString
 * and the scramble functions, so it must be set before keyed data is handled.
 */
#include "engine/file/file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/error/error.h"
#include "engine/file/safename.h"
#include "engine/yrl/hostpath.h"

std::array<FileTrackEntry, kFileTrackEntries> FileTrackTable;

namespace {

constexpr const char* kModule = "..\\file\\file";
// Four bytes with no terminator, so it is compared with memcmp and not as a string.
constexpr char kKeyHeader[4] = {'1', 'P', 'R', 'K'};

// message and line are scratch buffers shared by all callers: the next warning or keyed line read
// overwrites them. A keyLength of 0 means no key is set.
struct FileStateRecord {
    bool tracking = false;
    std::string logName;
    char key[kFileKeyLength + 1] = {};
    int32_t keyLength = 0;
    char message[512] = {};
    uint8_t line[256] = {};
};
FileStateRecord FileState;

void Warn(const char* text)
{
    Error_Handler(text, 0, ERROR_PLACE(kModule));
}

// The system's text for the last error followed directly by the name.
void WarnSystemError(const char* name)
{
    std::snprintf(FileState.message, sizeof FileState.message, "%s%s", std::strerror(errno), name ? name : "");
    Warn(FileState.message);
}

// Takes the first free slot. A full table is a fatal report, which ends the program.
void File_Track(const char* name, YRL_File* handle)
{
    for (FileTrackEntry& e : FileTrackTable) {
        if (e.inUse)
            continue;
        e.inUse = 1;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        e.handle = handle;
        return;
    }
    Error_Handler("Not Enough Buffer Space For Files Open", 1, ERROR_PLACE(kModule));
}

// The handle is only compared, never followed, so File_Close may call this after YRL_Close.
void File_Untrack(YRL_File* handle)
{
    for (FileTrackEntry& e : FileTrackTable)
        if (e.inUse && e.handle == handle) {
            e.inUse = 0;
            e.name[0] = 0;
            e.handle = nullptr;
            return;
        }
}

void File_TrackName(const char* name)
{
    // Goes straight to YRL: opening the log through File_Open would log the log's own name and
    // recurse without end.
    if (YRL_File* log = YRL_Append(FileState.logName.c_str())) {
        YRL_PutString(name, log);
        YRL_PutString("\n", log);
        YRL_Close(log);
    }
}

// Returns the key byte at k and steps k round the key: for length 3 it runs 0, 1, 2, 0. Callers
// check that keyLength is not 0 first.
uint8_t KeyAt(int32_t& k)
{
    const uint8_t v = static_cast<uint8_t>(FileState.key[k]);
    if (++k >= FileState.keyLength)
        k = 0;
    return v;
}

}  // namespace

namespace {

YRL_File* OpenTracked(const char* name, const char* mode, bool whole)
{
    if (!name)
        return nullptr;
    // Logged before the open, so names that fail to open are in the log too.
    if (FileState.tracking)
        File_TrackName(name);
    YRL_File* handle = nullptr;
    if (whole)
        handle = YRL_CreateWhole(name);
    else if (mode && (mode[0] == 'w' || mode[0] == 'W'))
        handle = YRL_Create(name);
    else if (mode && (mode[0] == 'a' || mode[0] == 'A'))
        handle = YRL_Append(name);
    else
        handle = YRL_OpenFile(YRL_LISTED, name);
    if (!handle)
        return nullptr;
    File_Track(name, handle);
    // With a key set, a file that starts with the header is left at position 4; one without it, or
    // shorter than four bytes, goes back to 0. File_Tell therefore counts the header.
    if (FileState.keyLength > 0) {
        char head[4] = {};
        const bool keyed = YRL_Read(handle, head, 4) == 4 && std::memcmp(head, kKeyHeader, 4) == 0;
        YRL_Seek(handle, keyed ? 4 : 0, 0);
    }
    return handle;
}

}  // namespace

YRL_File* File_Open(const char* name, const char* mode)
{
    return OpenTracked(name, mode, false);
}

YRL_File* File_OpenWhole(const char* name)
{
    return OpenTracked(name, "wb", true);
}

int32_t File_Close(YRL_File* handle)
{
    const int32_t result = YRL_Close(handle);
    // A write that fails on its way to disc still releases the slot: its entry goes
    // too, or the close-all at the end would close a slot another file has by then.
    if (result != YRL_NULLPOINTER)
        File_Untrack(handle);
    return result;
}

namespace {

// size × count as a byte count; -1 when it does not fit.
int32_t ByteCount(int32_t size, int32_t count)
{
    // Multiplied in 64 bits: 65536 × 32768 is 2147483648, one more than an int32_t holds.
    const int64_t n = int64_t{size} * count;
    return (size < 0 || count < 0 || n > INT32_MAX) ? -1 : static_cast<int32_t>(n);
}

}  // namespace

// The result is YRL_Read's count for the bytes asked, not a number of items as fread gives. A size
// that does not fit reads nothing and returns 0.
int32_t File_Read(void* buffer, int32_t size, int32_t count, YRL_File* handle)
{
    const int32_t n = ByteCount(size, count);
    return n < 0 ? 0 : YRL_Read(handle, buffer, n);
}

int32_t File_Write(const void* buffer, int32_t size, int32_t count, YRL_File* handle)
{
    const int32_t n = ByteCount(size, count);
    return n < 0 ? 0 : YRL_Write(handle, buffer, n);
}

int32_t File_Seek(YRL_File* handle, int32_t offset, int32_t origin) { return YRL_Seek(handle, offset, origin); }
int32_t File_Tell(YRL_File* handle) { return YRL_Tell(handle); }
int32_t File_Length(YRL_File* handle) { return YRL_Length(handle); }
int32_t File_Eof(YRL_File* handle) { return YRL_Eof(handle); }
// The mask keeps the result in 0..255, so no negative value reaches the caller.
int32_t File_GetChar(YRL_File* handle) { return YRL_GetChar(handle) & 0xFF; }
int32_t File_PutChar(int32_t byte, YRL_File* handle) { return YRL_PutChar(byte & 0xFF, handle); }
int32_t File_PutString(const char* text, YRL_File* handle) { return YRL_PutString(text, handle); }

char* File_GetString(char* buffer, int32_t size, YRL_File* handle)
{
    if (FileState.keyLength == 0)
        return YRL_GetString(buffer, size, handle);
    if (!buffer || size <= 0)
        return nullptr;
    // The read below takes size + 1 bytes, so size is held to 255 to fit the 256-byte line buffer.
    if (size >= static_cast<int32_t>(sizeof FileState.line)) {
        Warn("File Get String Internal Buffer Is Too Small");
        size = static_cast<int32_t>(sizeof FileState.line) - 1;
    }
    const int32_t start = YRL_Tell(handle);
    // At most size - 1 characters are stored; the two further bytes allow for one dropped carriage
    // return and for the half byte that ends the last character.
    const int32_t got = YRL_Read(handle, FileState.line, size + 1);
    int32_t consumed = 0;
    File_UnscrambleLine(FileState.line, got, buffer, size, &consumed);
    // The read usually runs past the line, so the position is set back to the first byte not used
    // up.
    YRL_Seek(handle, start + consumed, 0);
    // One byte holds only half a character, so a read of 1 or less counts as the end of the file.
    return got > 1 ? buffer : nullptr;
}

int32_t File_Load(const char* name, void* buffer, int32_t offset, int32_t length, int32_t bufferSize)
{
    YRL_File* f = name ? YRL_OpenFile(YRL_LISTED, name) : nullptr;
    if (!f) {
        WarnSystemError(name);
        return -1;
    }
    const int32_t fileLength = YRL_Length(f);
    if (fileLength == 0 || !buffer) {
        YRL_Close(f);
        return 0;
    }
    // An offset the file does not reach reads nothing.
    if (offset < 0 || offset > fileLength || (offset != 0 && YRL_Seek(f, offset, 0) != 0)) {
        YRL_Close(f);
        return 0;
    }
    // A length of -1 means the rest of the file: offset 100 in a file of 250 asks for 150 bytes,
    // then bufferSize caps it.
    int32_t want = length == -1 ? fileLength - offset : length;
    if (want > bufferSize)
        want = bufferSize;
    if (want > 0)
        YRL_Read(f, buffer, want);
    YRL_Close(f);
    return 0;
}

namespace {

// Closes a file opened whole: put in place when every write went in, else dropped with
// the old file kept. True when the new file is on the disc.
bool CloseWhole(YRL_File* handle, bool written)
{
    if (written)
        return File_Close(handle) == 0;
    // Discarding may change errno, and File_CloseWhole still needs the error of the failed write.
    const int error = errno;
    if (YRL_Discard(handle) != YRL_NULLPOINTER)
        File_Untrack(handle);
    errno = error;
    return false;
}

}  // namespace

int32_t File_Save(const char* name, const void* buffer, int32_t length)
{
    YRL_File* f = File_OpenWhole(name);
    if (!f) {
        WarnSystemError(name);
        return -1;
    }
    // A length of 0 or less writes nothing and counts as success, leaving an empty file.
    const bool written = length <= 0 || File_Write(buffer, length, 1, f) == length;
    return CloseWhole(f, written) ? 0 : -1;
}

int32_t File_Rename(const char* from, const char* to)
{
    std::string source, destination;
    if (!from || !to || !YRL_ResolveName(from, YrlResolve::Existing, source) ||
        !YRL_ResolveName(to, YrlResolve::ForCreate, destination))
        return -1;
    return std::rename(source.c_str(), destination.c_str()) == 0 ? 0 : -1;
}

int32_t File_Remove(const char* name)
{
    std::string host;
    if (!name || !YRL_ResolveName(name, YrlResolve::Existing, host))
        return -1;
    return std::remove(host.c_str()) == 0 ? 0 : -1;
}

std::string File_WriteErrorText(int error, const char* folder)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return std::string(folder ? folder : "the folder") + " cannot be written";
    case ENOSPC:
    case EDQUOT: return "the disc is full";
    case ENOTDIR: return std::string(folder ? folder : "the folder") + " is not a folder";
    default: return std::strerror(error);
    }
}

std::string File_CloseWhole(YRL_File* handle, bool written, const char* folder)
{
    if (CloseWhole(handle, written))
        return {};
    // An errno of 0 becomes EIO, since the system's text for 0 would describe a failure as
    // success.
    const int error = errno;
    return File_WriteErrorText(error != 0 ? error : EIO, folder);
}

// Failure is folded into 0, so a missing file and an empty one look the same; File_LoadHandle
// returns -1 for both.
int32_t File_Size(const char* name)
{
    const int32_t size = YRL_FileSize(YRL_LISTED_PATH, name);
    return size < 0 ? 0 : size;
}

MemHandle File_LoadHandle(const char* name)
{
    const int32_t size = File_Size(name);
    if (size <= 0)
        return -1;
    // The block is exactly the file's size with no terminator added, so loaded text must be used
    // with its length. The caller owns the handle.
    const MemHandle handle = Mem_Alloc(size);
    if (handle < 0)
        return -1;
    File_Load(name, Mem_GetAddress(handle), 0, -1, size);
    return handle;
}

int32_t File_SaveHandle(const char* name, MemHandle handle)
{
    // The range tests come first because the handle indexes MemHandles.
    if (handle < 0 || handle >= kMemHandles || MemHandles[static_cast<size_t>(handle)].state != MEM_USED) {
        Warn("You tried to save out a non active memory allocation");
        return -1;
    }
    const MemHandleEntry& e = MemHandles[static_cast<size_t>(handle)];
    return File_Save(name, e.address, e.size);
}

void File_CloseAll()
{
    for (FileTrackEntry& e : FileTrackTable) {
        if (!e.inUse)
            continue;
        // The report is built before the entry is cleared, as it needs the name.
        std::snprintf(FileState.message, sizeof FileState.message, "Files Not Closed:%s", e.name);
        Warn(FileState.message);
        YRL_Close(e.handle);
        e.inUse = 0;
        e.name[0] = 0;
        e.handle = nullptr;
    }
}

// Forgets the entries without closing their handles.
void File_ResetTable()
{
    for (FileTrackEntry& e : FileTrackTable) {
        e.inUse = 0;
        e.name[0] = 0;
        e.handle = nullptr;
    }
}

void File_StartTrack(const char* logName)
{
    if (FileState.tracking || !logName)
        return;
    // Each tracking run starts a new log, so an old one of that name is deleted. A call while
    // tracking is on changes nothing.
    std::string host;
    if (YRL_ResolveName(logName, YrlResolve::Existing, host))
        std::remove(host.c_str());
    FileState.logName = logName;
    FileState.tracking = true;
}

void File_StopTrack()
{
    FileState.tracking = false;
}

// Walks chunks of a four-character tag, a little-endian length and that many bytes, with no
// padding between them. Returns 0 only when the last chunk ends exactly at the block's end; an
// empty block gives -1.
int32_t File_CheckChunks(MemHandle handle)
{
    if (handle < 0 || handle >= kMemHandles || MemHandles[static_cast<size_t>(handle)].state != MEM_USED)
        return -1;
    const MemHandleEntry& block = MemHandles[static_cast<size_t>(handle)];
    const uint8_t* p = block.address;
    const int64_t size = block.size;
    int64_t total = 0;
    while (total + 8 <= size) {
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = p[total + i];
            const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
            if (!ok)
                return -1;
        }
        const uint32_t length = uint32_t{p[total + 4]} | (uint32_t{p[total + 5]} << 8) |
                                (uint32_t{p[total + 6]} << 16) | (uint32_t{p[total + 7]} << 24);
        // The total is 64-bit, so a length near 4 GB cannot wrap round and pass the size test.
        total += 8 + int64_t{length};
        if (total > size)
            return -1;
        if (total == size)
            return 0;
    }
    return -1;
}

void File_SetKey(const char* key)
{
    // A null or empty key gives length 0, which turns the key off.
    const size_t n = key ? std::strlen(key) : 0;
    if (n > static_cast<size_t>(kFileKeyLength)) {
        Error_Handler("File Decryption Key Is Greater Than Maximum", 1, ERROR_PLACE(kModule));
        return;
    }
    std::memcpy(FileState.key, key ? key : "", n);
    FileState.key[n] = 0;
    FileState.keyLength = static_cast<int32_t>(n);
}

int32_t File_UnscrambleLine(const uint8_t* raw, int32_t rawLength, char* text, int32_t size, int32_t* consumed)
{
    int32_t stored = 0;
    int32_t used = 0;
    int32_t k = 0;
    if (consumed)
        *consumed = 0;
    if (!text || size <= 0)
        return 0;
    // Each character straddles two bytes, so n characters need n + 1 bytes. The last byte is not
    // counted as used: its low half begins the next line.
    for (int32_t i = 0; i + 1 < rawLength && stored < size - 1; ++i) {
        const uint8_t coded = static_cast<uint8_t>(((raw[i] & 0x0F) << 4) | (raw[i + 1] >> 4));
        const char c = static_cast<char>(FileState.keyLength ? coded ^ KeyAt(k) : coded);
        ++used;
        // Tested after KeyAt has stepped, so a dropped carriage return still uses up a key byte
        // and counts in consumed.
        if (c == '\r')
            continue;
        text[stored++] = c;
        if (c == '\n')
            break;
    }
    text[stored] = 0;
    if (consumed)
        *consumed = used;
    return stored;
}

// Shifts the text by half a byte: without a key, 0x41 0x0A becomes 0x04 0x10 0xA0. coded must have
// room for length + 1 bytes.
void File_ScrambleBlock(const char* text, int32_t length, uint8_t* coded)
{
    int32_t k = 0;
    uint8_t previous = 0;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        const uint8_t v = static_cast<uint8_t>(FileState.keyLength ? c ^ KeyAt(k) : c);
        // The key restarts after each line feed, which is itself coded with the old position.
        // File_UnscrambleLine starts at key byte 0 and depends on this.
        if (c == '\n')
            k = 0;
        coded[i] = static_cast<uint8_t>((previous << 4) | (v >> 4));
        previous = v & 0x0F;
    }
    coded[length] = static_cast<uint8_t>(previous << 4);
}

// Undoes File_ScrambleBlock and reads length + 1 coded bytes. Carriage returns are kept and no
// terminator is written.
void File_UnscrambleBlock(const uint8_t* coded, int32_t length, char* text)
{
    int32_t k = 0;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t v = static_cast<uint8_t>(((coded[i] & 0x0F) << 4) | (coded[i + 1] >> 4));
        const char c = static_cast<char>(FileState.keyLength ? v ^ KeyAt(k) : v);
        if (c == '\n')
            k = 0;
        text[i] = c;
    }
}

int32_t File_GetDir(char* buffer)
{
    if (!buffer)
        return -1;
    // The buffer must hold at least kFileNameLength bytes.
    return ::getcwd(buffer, kFileNameLength) ? 0 : -1;
}

int32_t File_ChangeDir(const char* path)
{
    std::string host;
    if (!path || !YRL_ResolveName(path, YrlResolve::Folder, host))
        return -1;
    // The current directory belongs to the whole process, so relative host paths used elsewhere
    // change with it.
    return ::chdir(host.c_str()) == 0 ? 0 : -1;
}

// Judges the text alone and does not touch the disc. Empty names, a leading slash of either kind
// and a colon anywhere are refused.
bool File_NameStaysInside(std::string_view name)
{
    if (name.empty() || name.front() == '\\' || name.front() == '/' || name.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = name.size();
        // Only a whole part equal to ".." is refused: "a\..\b" fails, "a..b" passes. A trailing
        // slash gives one empty last part, which is allowed.
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}
