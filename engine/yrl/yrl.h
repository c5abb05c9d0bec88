#pragma once
// Archive libraries ("WAD" files): a directory tree of named entries, stored as they
// are or RNC-packed, readable through the same calls as a loose disk file. Listed
// libraries are searched in list order, then the disk.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

enum YrlError : int32_t {
    YRL_OK = 0,
    YRL_ERROR = -1,
    YRL_INVALIDHANDLE = -2,
    YRL_INVALIDFILENAME = -3,
    YRL_FILEERROR = -4,
    YRL_INVALIDLIB = -5,
    YRL_FILENOTFOUND = -6,
    YRL_TOOMANYOPENFILES = -7,
    YRL_COMPRESSEDFILE = -8,
    YRL_MEMTOOSMALL = -9,
    YRL_NULLPOINTER = -10,
    YRL_ENDOFFILE = -11,
};

constexpr int32_t kYrlLibraries = 64;
constexpr int32_t kYrlFiles = 127;
constexpr int32_t kYrlTrailerSize = 20;
constexpr uint32_t kYrlSubdirectory = 0xFFFFFFFFu;
constexpr uint32_t kYrlTag = 'Y' | ('R' << 8) | ('L' << 16);
inline constexpr char kYrlMagic[8] = {'Q', 'O', 'V', 'A', 'Z', 'L', 'I', 'B'};

// An open library: the tag while open, the library's disk stream, its directory image
// and the file's size (entries must lie inside it).
struct YRL_Library {
    uint32_t tag = 0;
    std::FILE* stream = nullptr;
    std::vector<uint8_t> directory;
    int64_t fileSize = 0;
    std::string name;   // the path it was opened by, for reports; empty for a stream
};

// One directory entry as read from the image.
struct YRL_Entry {
    uint32_t dataOffset = 0;
    uint32_t storedSize = 0;
    uint32_t fullSize = 0;
    uint8_t packed = 0;
    char name[64] = {};   // for reports only; longer names are cut
};

enum : uint32_t { YRL_FILE_USED = 1, YRL_FILE_END = 2 };

// An open-file slot: a library entry (hasEntry) or a disk stream. A file written
// whole gathers its bytes in memory (wholeBytes) until the close writes wholeTarget.
struct YRL_File {
    uint32_t flags = 0;
    std::FILE* stream = nullptr;
    bool hasEntry = false;
    YRL_Entry entry;
    YRL_Library* library = nullptr;
    uint32_t position = 0;
    char* wholeBytes = nullptr;
    size_t wholeSize = 0;
    std::string wholeTarget;
};

// The steps of writing a file whole, as the disc sees them.
enum class YrlDiscStep { Create, Write, Sync, Rename };
// Bytes a single write of a whole file takes to the disc at most.
constexpr size_t kYrlWriteChunk = 4096;
// Test seam for a failing or vanishing disc: asked before each step of writing a file
// whole; an errno value (ENOSPC, ...) fails the step. Null in the game.
extern int (*YRL_DiscFault)(YrlDiscStep step);

struct YRL_LibraryListRecord {
    std::array<YRL_Library*, kYrlLibraries> places{};
    int32_t count = 0;
};

extern std::array<YRL_Library, kYrlLibraries> YRL_Libraries;
extern YRL_LibraryListRecord YRL_LibraryList;
extern std::array<YRL_File, kYrlFiles> YRL_Files;

// The library argument that stands for every listed library (the -1 of the calls).
extern YRL_Library YRL_AllListed;
inline YRL_Library* const YRL_LISTED = &YRL_AllListed;
// The library-path argument that stands for the listed libraries.
extern const char YRL_ListedPathMark[1];
inline const char* const YRL_LISTED_PATH = YRL_ListedPathMark;

YRL_Library* YRL_OpenLibrary(const char* path, int32_t listFlag);
// The same from an open stream, which the library then owns (closed on failure).
YRL_Library* YRL_OpenLibraryStream(std::FILE* stream, int32_t listFlag);
int32_t YRL_CloseLibrary(YRL_Library* library);

YRL_File* YRL_OpenFile(YRL_Library* library, const char* name);
// Every disk file is made under a fresh name (exclusively, so nothing planted there
// is written through) and renamed to its own. YRL_Create's file shows at once, for a
// log written as it goes; YRL_CreateWhole's replaces the old file only when
// YRL_Close has written it whole and taken it to the disc (a failure, a full disc or a
// killed program leaves the old file, and YRL_Close returns YRL_FILEERROR).
YRL_File* YRL_Create(const char* name);
YRL_File* YRL_CreateWhole(const char* name);
// The name under which this process stages a file beside name before putting it in
// place in a step of its own: name "." process ".new".
std::string YRL_StagedName(std::string_view name);
// True when name is a staged file's (YRL_StagedName of some process); target is then the
// name it stands for.
bool YRL_StagedTarget(std::string_view name, std::string_view& target);
// Removes from a folder (a name inside the data folders) the files that writes left
// behind when their program was killed: the fresh files made for a name owned accepts,
// and the staged files (YRL_StagedName) of a name staged accepts (null: none), each
// only when the process that made it has ended. A running program's file stays, and so
// does one for a name the caller does not write. The number removed.
int32_t YRL_RemoveLeftFiles(const char* folder, bool (*owned)(std::string_view name),
                            bool (*staged)(std::string_view name));
// Whether a file written whole under name could be made where it goes: a fresh file is
// made beside it and removed at once, the old file untouched. 0, or the errno of the
// failure (a folder that cannot be written, a full disc, a missing folder).
int YRL_WholeWriteError(const char* name);
// Opens a disk file for writing at its end, creating it when it is missing.
YRL_File* YRL_Append(const char* name);
int32_t YRL_Close(YRL_File* file);
// Closes a file written whole without putting it in place: the old file stays. Any
// other file closes as with YRL_Close.
int32_t YRL_Discard(YRL_File* file);
int32_t YRL_Read(YRL_File* file, void* buffer, int32_t length);
int32_t YRL_Write(YRL_File* file, const void* buffer, int32_t length);
int32_t YRL_PutString(const char* text, YRL_File* file);
int32_t YRL_PutChar(int32_t byte, YRL_File* file);
int32_t YRL_GetChar(YRL_File* file);
char* YRL_GetString(char* buffer, int32_t size, YRL_File* file);
int32_t YRL_Seek(YRL_File* file, int32_t offset, int32_t origin);
int32_t YRL_Tell(YRL_File* file);
int32_t YRL_Length(YRL_File* file);
int32_t YRL_Eof(YRL_File* file);
int32_t YRL_GetLastError();
void YRL_SetError(int32_t code);

// libraryPath: a library file, YRL_LISTED_PATH, or null for the disk only.
int32_t YRL_FileSize(const char* libraryPath, const char* name);
int32_t YRL_StoredSize(const char* libraryPath, const char* name);
// Reads a whole entry, unpacked, into a buffer of bufferSize bytes; the buffer or null.
void* YRL_LoadEntry(const char* libraryPath, const char* name, void* buffer, int32_t bufferSize);
// The same into a new buffer of the entry's full size; empty on failure (see YRL_GetLastError).
std::vector<uint8_t> YRL_LoadEntryAlloc(const char* libraryPath, const char* name);
int32_t YRL_RefreshLibraries(YRL_Library* library);

// What YRL_FindFirst found: a library entry, or else a disk file, and its name.
struct YRL_FindRecord {
    bool inLibrary = false;
    YRL_Entry entry;
    char name[64] = {};
};
// Looks a path (wildcards allowed) up in the library, else on disk; 0 when found.
int32_t YRL_FindFirst(YRL_Library* library, const char* path, YRL_FindRecord& record);
// Writes a library holding one file; 0, or -1 when it cannot be written.
int32_t YRL_WriteLibrary(const void* data, int32_t size, const char* libraryPath, const char* entryName,
                         int32_t packed);
// Packs size bytes into a new buffer; the packed bytes, empty when packing failed.
std::vector<uint8_t> YRL_PackData(const void* data, int32_t size);

// Inner steps, exposed for tests.
bool YRL_FindEntry(YRL_Library* library, const char* path, YRL_Entry& entry, YRL_Library*& found);
int32_t YRL_MatchWild(const char* pattern, const char* name);
