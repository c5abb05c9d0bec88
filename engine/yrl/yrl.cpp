/*
 * Gives callers one set of file calls over packed library files and plain files on disc. An open
 * library keeps its directory image in memory, and an open file is a slot that stands either on a
 * library entry or on a stream of its own. Opening searches the library or the list of libraries
 * first and then the data folders. Slots on entries of one library share its stream, so each read
 * seeks from the slot's own position first. Disc files are written through fresh files renamed
 * into place, or appended to. Failures leave a code for YRL_GetLastError.
 */
#include "engine/yrl/yrl.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "engine/error/error.h"
#include "engine/maths/bytes.h"
#include "engine/yrl/hostpath.h"
#include "engine/yrl/rnc.h"

// Callers hold pointers into this array, so a record must not move while in use. A record is free
// when its tag is 0 and it has no stream.
std::array<YRL_Library, kYrlLibraries> YRL_Libraries;
// Places 0 to count - 1 are filled in the order the libraries were opened, which is also the
// search order.
YRL_LibraryListRecord YRL_LibraryList;
// A slot is free while its flags are 0. The slots are fixed in place because callers hold their
// addresses.
std::array<YRL_File, kYrlFiles> YRL_Files;
YRL_Library YRL_AllListed;
const char YRL_ListedPathMark[1] = {0};

namespace {

constexpr const char* kModule = "..\\yrl\\yrl";
constexpr uint32_t kEntryFixed = 25;   // entry bytes before the name
// The fixed part plus the NUL that closes a name. It caps a table's count: an image of 260 bytes
// cannot hold more than 10 entries.
constexpr uint32_t kMinEntry = 26;

// Set on failure and not reset by a later success, so it means something only right after a call
// has reported a failure.
int32_t LastError = YRL_OK;

// Asks the test seam about a step of a disc write: -1 (errno set) when it fails it.
int DiscStep(YrlDiscStep step)
{
    if (!YRL_DiscFault)
        return 0;
    const int error = YRL_DiscFault(step);
    if (error == 0)
        return 0;
    // With errno set the caller handles this like a failed system call and needs no separate path.
    errno = error;
    return -1;
}

// The stream of an open descriptor when it is a plain file (it was opened without
// blocking, so that a pipe put in its place cannot hold the open; flags are its status
// flags from now on); null, with the descriptor closed, otherwise.
std::FILE* PlainStream(int fd, int flags, const char* mode)
{
    // The errno of the failed open is left as it is for the caller.
    if (fd < 0)
        return nullptr;
    // The check is made on the open descriptor, not on the name, so the file checked is the file
    // later used.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, flags) != 0) {
        ::close(fd);
        // Set after the close, which could change errno. It is the code YRL_ResolveName gives for
        // a refused name.
        errno = ELOOP;
        return nullptr;
    }
    // On success the stream owns the descriptor, and fclose closes both.
    std::FILE* f = ::fdopen(fd, mode);
    if (!f)
        ::close(fd);
    return f;
}

// Opens a plain file for reading without following a link: the name was resolved
// inside the folders, and nothing else may stand there by now.
std::FILE* OpenPlain(const std::string& host)
{
    // O_NOFOLLOW guards the last part of the path only; the folders before it were checked by
    // YRL_ResolveName. The flags 0 take O_NONBLOCK off again once the file is known to be plain.
    return PlainStream(::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), 0, "rb");
}

// A fresh file's name: "." name "." process "." count ".tmp", hidden beside its file.
constexpr char kFreshEnd[] = ".tmp";

// A staged file's name: the file's own name "." process ".new", beside it.
constexpr char kStagedEnd[] = ".new";

// Takes the last field, digits after a dot, off the name; false when there is none.
bool TakeNumber(std::string_view& name, std::string_view& field)
{
    // Works from the right: "slider.txt.412.7" gives field "7" and leaves "slider.txt.412". The
    // name is already cut when the field proves not to be a number, so a caller must drop it after
    // false.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    field = name.substr(dot + 1);
    name = name.substr(0, dot);
    // Nine digits at most, so that NumberOf cannot overflow: 999999999 still fits 32 bits.
    return !field.empty() && field.size() <= 9 &&
           std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes digits that TakeNumber has checked: "412" goes 4, 41, 412.
pid_t NumberOf(std::string_view digits)
{
    pid_t n = 0;
    for (const char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// The process whose fresh file the name is, and the name of the file it was to become;
// 0 when it is no such name.
pid_t FreshFileOwner(std::string_view name, std::string_view& target)
{
    // For ".slider.txt.412.7.tmp" the end comes off, then count "7" and process "412", which
    // leaves ".slider.txt" and the target "slider.txt". This must stay in step with the name
    // CreateFresh builds.
    const std::string_view end = kFreshEnd;
    if (name.size() <= end.size() || name.front() != '.' || !name.ends_with(end))
        return 0;
    name.remove_suffix(end.size());
    // The count, then the process; the file's name before them.
    std::string_view count, process;
    // A rest shorter than two characters is the leading dot alone, with no file name behind it.
    if (!TakeNumber(name, count) || !TakeNumber(name, process) || name.size() < 2)
        return 0;
    // The target is a view into the caller's text and lives no longer than that text.
    target = name.substr(1);
    return NumberOf(process);
}

// The process whose staged file the name is, and the name of the file it stands for; 0
// when it is no such name.
pid_t StagedFileOwner(std::string_view name, std::string_view& target)
{
    // "slider.txt.412.new" gives process 412 and target "slider.txt". It reads back what
    // YRL_StagedName builds.
    const std::string_view end = kStagedEnd;
    if (name.size() <= end.size() || !name.ends_with(end))
        return 0;
    name.remove_suffix(end.size());
    std::string_view process;
    if (!TakeNumber(name, process) || name.empty())
        return 0;
    target = name;
    return NumberOf(process);
}

// A process that has ended: one still running (or one this process may not signal)
// is still writing its files.
bool Ended(pid_t process) { return process > 0 && process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH; }

// Makes a new file beside host under a fresh name, exclusively: nothing that stands
// there already (a link included) is opened. The descriptor, or -1.
int CreateFresh(const std::string& host, std::string& temp)
{
    // Counts over the whole process, so two files being written for the same target get different
    // names; the process number keeps other programs apart.
    static uint32_t counter = 0;
    const size_t slash = host.find_last_of('/');
    // The fresh file stands in the target's own folder because a rename cannot cross file systems.
    // Without a slash the folder is empty and the name is relative to the current directory.
    const std::string folder = slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
    const std::string base = host.substr(slash == std::string::npos ? 0 : slash + 1);
    // Names already taken (left by a killed program, or planted) are passed over.
    for (uint32_t attempt = 0; attempt < 1000000; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u%s", static_cast<long>(::getpid()), ++counter, kFreshEnd);
        temp = folder + "." + base + suffix;
        // O_EXCL makes the open fail with EEXIST when the name is taken, which is what moves the
        // loop to the next count.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // An error other than EEXIST would come back for each new name too, so it is returned at
        // once.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes the bytes into a fresh file beside host, takes them to the disc and renames
// the file over host: host holds the old file or the new one whole, never a part.
// False (errno set) with nothing left behind.
bool CommitWhole(const std::string& host, const uint8_t* data, size_t size)
{
    std::string temp;
    // When the create step is failed no file was made and temp is still empty, so there is nothing
    // to remove.
    const int fd = DiscStep(YrlDiscStep::Create) == 0 ? CreateFresh(host, temp) : -1;
    if (fd < 0)
        return false;
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        // A write may take fewer bytes than asked, so the loop goes on from done. With no bytes at
        // all it does not run, and host becomes an empty file.
        const ssize_t n = DiscStep(YrlDiscStep::Write) == 0
                              ? ::write(fd, data + done, std::min<size_t>(size - done, kYrlWriteChunk))
                              : -1;
        // A signal came before any byte was written; the same piece is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure, since the loop would otherwise never end.
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    // The bytes must reach the disc before the rename does; otherwise a crash could leave the new
    // name on a file without its contents.
    ok = ok && DiscStep(YrlDiscStep::Sync) == 0 && ::fsync(fd) == 0;
    // The close stands first in the test so that the descriptor is released after a failure too.
    ok = ::close(fd) == 0 && ok;
    ok = ok && DiscStep(YrlDiscStep::Rename) == 0 && ::rename(temp.c_str(), host.c_str()) == 0;
    if (!ok) {
        // The unlink may change errno, and the caller wants the error that stopped the write.
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The rename reaches the disc with its folder.
    const size_t slash = host.find_last_of('/');
    // A folder that cannot be opened or synced is not reported: the rename has already happened
    // and host is the new file.
    const int folder = ::open(slash == std::string::npos ? "." : host.substr(0, slash + 1).c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// A new file under host, made under a fresh name and renamed into place at once.
std::FILE* CreateInPlace(const std::string& host)
{
    // Writes go through the descriptor, which follows the file and not its name, so renaming at
    // once does no harm to them. An earlier file under host is replaced now, not at the close;
    // CommitWhole is the way that keeps it until then.
    std::string temp;
    const int fd = CreateFresh(host, temp);
    if (fd < 0)
        return nullptr;
    std::FILE* f = nullptr;
    if (::rename(temp.c_str(), host.c_str()) == 0)
        f = ::fdopen(fd, "wb");
    if (!f) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = error;
    }
    return f;
}

// A plain file under host to add to, made (exclusively) when it is missing.
std::FILE* OpenAppend(const std::string& host)
{
    // Tries an existing file first and creates one only on ENOENT. O_EXCL in the second open makes
    // it fail if something has appeared under the name in between.
    int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // F_SETFL replaces the status flags, so O_APPEND has to be given again or writes would no
    // longer go to the end.
    return PlainStream(fd, O_APPEND, "ab");
}

// Lowest byte first, the order Bytes_GetLe reads: 300 is written as 2C 01 00 00.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Changes ASCII letters only and does not depend on the locale, so names compare the same on each
// machine.
char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCopy(const char* text)
{
    std::string s(text);
    for (char& c : s)
        c = Upper(c);
    return s;
}

// Compares addresses and does not look through the pointer, so any pointer can be asked about, a
// stale one included.
bool IsRecord(const YRL_Library* library)
{
    for (const YRL_Library& l : YRL_Libraries)
        if (&l == library)
            return true;
    return false;
}

bool IsOpenLibrary(const YRL_Library* library)
{
    // The order matters: the tag may be read only once the pointer is known to be one of the
    // records.
    return library && IsRecord(library) && library->tag == kYrlTag;
}

// As with IsRecord, the pointer is compared and not read through.
bool IsSlot(const YRL_File* file)
{
    for (const YRL_File& f : YRL_Files)
        if (&f == file)
            return true;
    return false;
}

bool InUse(const YRL_File* file)
{
    return file && (file->flags & YRL_FILE_USED) != 0;
}

// The slot's entry while its library is still open.
bool IsEntry(const YRL_File* file)
{
    return InUse(file) && file->hasEntry && IsOpenLibrary(file->library);
}

// A slot whose library was closed has neither an entry nor a stream. It is then no disc file
// either, and the calls on it return their failure values.
bool IsDisk(const YRL_File* file)
{
    return InUse(file) && !file->hasEntry && file->stream;
}

// Clears what an earlier use left but does not take the slot. The caller sets the flags once its
// open has worked, so a failed open leaves the slot free.
YRL_File* FreeSlot()
{
    for (YRL_File& f : YRL_Files)
        if (f.flags == 0) {
            f.stream = nullptr;
            f.hasEntry = false;
            f.entry = {};
            f.library = nullptr;
            f.position = 0;
            return &f;
        }
    return nullptr;
}

bool HasWild(const std::string& s)
{
    return s.find_first_of("*?") != std::string::npos;
}

// Splits a path into its directory part (drive dropped, separator kept) and its
// file name.
void SplitPath(const std::string& path, std::string& dir, std::string& file)
{
    // "C:DATA\MAP.DAT" gives "DATA\" and "MAP.DAT"; "MAP.DAT" gives an empty directory part.
    // "C:\DATA\MAP.DAT" keeps its leading separator, which FindDir takes as a rooted path.
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':')
        rest.erase(0, 2);
    const size_t sep = rest.find_last_of("\\/");
    if (sep == std::string::npos) {
        dir.clear();
        file = rest;
    } else {
        dir = rest.substr(0, sep + 1);
        file = rest.substr(sep + 1);
    }
}

// Walks one table of a directory image, checking every offset, count and name length
// against the image. visit(entryOffset, nameLength) returns true to stop. False when
// the table is malformed.
template <class Visit>
bool WalkTable(const YRL_Library& lib, uint32_t table, Visit visit)
{
    const std::vector<uint8_t>& d = lib.directory;
    const uint64_t size = d.size();
    // Sums are made in 64 bits, since an offset near the top of 32 bits would wrap and pass the
    // test.
    if (uint64_t{table} + 8 > size)
        return false;
    // A table is the offset of its first entry and then the count; the entries are a linked list.
    uint32_t entry = Bytes_GetLe<uint32_t>(&d[table]);
    const uint32_t count = Bytes_GetLe<uint32_t>(&d[table + 4]);
    // The cap also bounds the work: a list whose links run in a circle ends after count steps.
    if (count > size / kMinEntry)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (uint64_t{entry} + kEntryFixed > size)
            return false;
        const uint32_t nameLength = Bytes_GetLe<uint32_t>(&d[entry + 21]);
        if (uint64_t{entry} + kEntryFixed + nameLength > size)
            return false;
        // True means that nothing wrong was met up to the stop, not that a name was found; visit
        // has to record that itself.
        if (visit(entry, nameLength))
            return true;
        // The link is checked at the top of the next turn, so the last entry's link is never used
        // and may be 0.
        entry = Bytes_GetLe<uint32_t>(&d[entry + 16]);
    }
    return true;
}

// An exact comparison of bytes. Callers pass names in upper case, so an entry is found only if its
// name is stored in upper case.
bool NameIs(const YRL_Library& lib, uint32_t entry, uint32_t nameLength, const std::string& name)
{
    return nameLength == name.size() &&
           std::memcmp(&lib.directory[entry + kEntryFixed], name.data(), name.size()) == 0;
}

// Walks the directory part from the root table: the table reached, or false.
bool FindDir(const YRL_Library& lib, const std::string& dir, uint32_t& table, bool& malformed)
{
    // The root table stands at the start of the image. "DATA\MAPS\" goes from there to the table
    // of DATA and then to that of MAPS.
    table = 0;
    if (!dir.empty() && dir[0] == '\\')
        return false;   // a rooted path is never in a library
    size_t pos = 0;
    while (pos < dir.size()) {
        size_t end = dir.find('\\', pos);
        if (end == std::string::npos)
            end = dir.size();
        const std::string part = dir.substr(pos, end - pos);
        // For the last part this lies at or past the end of the text, which ends the loop.
        pos = end + 1;
        // Doubled separators and "." stay in the same table. ".." gets no special treatment and is
        // looked up like a name.
        if (part.empty() || part == ".")
            continue;
        bool found = false;
        uint32_t next = 0;
        const bool ok = WalkTable(lib, table, [&](uint32_t e, uint32_t n) {
            // In a subdirectory's entry the mark stands where a file has its stored size, and the
            // next field holds the offset of its table.
            if (Bytes_GetLe<uint32_t>(&lib.directory[e + 8]) != kYrlSubdirectory || !NameIs(lib, e, n, part))
                return false;
            next = Bytes_GetLe<uint32_t>(&lib.directory[e + 12]);
            found = true;
            return true;
        });
        if (!ok) {
            // Tells a damaged image from a name that is not there; the caller sets an error code
            // for the first only.
            malformed = true;
            return false;
        }
        if (!found)
            return false;
        table = next;
    }
    return true;
}

// The entry and its name must already have been checked by WalkTable. A name too long for the
// field is cut and still ends in NUL.
YRL_Entry ReadEntry(const YRL_Library& lib, uint32_t e, uint32_t nameLength)
{
    const uint8_t* p = &lib.directory[e];
    YRL_Entry entry;
    entry.dataOffset = Bytes_GetLe<uint32_t>(p);
    entry.storedSize = Bytes_GetLe<uint32_t>(p + 8);
    entry.fullSize = Bytes_GetLe<uint32_t>(p + 12);
    entry.packed = p[20];
    const size_t n = std::min<size_t>(nameLength, sizeof entry.name - 1);
    std::memcpy(entry.name, p + kEntryFixed, n);
    entry.name[n] = 0;
    return entry;
}

// An entry whose bytes lie outside the library file is refused.
bool EntryFits(const YRL_Library& lib, const YRL_Entry& e)
{
    // Lengths and positions are handed out as int32_t, so a larger entry could not be described.
    if (e.fullSize > INT32_MAX)
        return false;
    // A packed entry takes its stored size in the file; for an unpacked one the full size is what
    // gets read.
    const uint64_t end = uint64_t{e.dataOffset} + (e.packed ? e.storedSize : e.fullSize);
    return end <= static_cast<uint64_t>(lib.fileSize);
}

bool FindInLibrary(YRL_Library& lib, const std::string& dir, const std::string& name, YRL_Entry& entry)
{
    uint32_t table = 0;
    bool malformed = false;
    if (!FindDir(lib, dir, table, malformed)) {
        if (malformed)
            YRL_SetError(YRL_INVALIDLIB);
        return false;
    }
    const bool wild = HasWild(name);
    bool found = false;
    const bool ok = WalkTable(lib, table, [&](uint32_t e, uint32_t n) {
        // Subdirectories use the size fields for other things and must not be taken for files.
        if (Bytes_GetLe<uint32_t>(&lib.directory[e + 8]) == kYrlSubdirectory)
            return false;
        if (wild) {
            // The copy gives the matcher a NUL right after the name, which WalkTable does not
            // require in the image.
            const std::string candidate(reinterpret_cast<const char*>(&lib.directory[e + kEntryFixed]), n);
            if (!YRL_MatchWild(name.c_str(), candidate.c_str()))
                return false;
        } else if (!NameIs(lib, e, n, name)) {
            return false;
        }
        const YRL_Entry candidate = ReadEntry(lib, e, n);
        if (!EntryFits(lib, candidate)) {
            YRL_SetError(YRL_INVALIDLIB);
            // The walk goes on, so a later entry that matches and fits is still found; the error
            // code stays set.
            return false;
        }
        entry = candidate;
        found = true;
        return true;
    });
    // A match ends the walk before a bad link behind it is followed, so a damaged table can still
    // yield an entry.
    if (!ok)
        YRL_SetError(YRL_INVALIDLIB);
    return found;
}

// The first normal file of a host folder, in name order, that the upper-case
// pattern accepts; empty when none does.
std::string FirstMatch(const std::string& folder, const std::string& pattern)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return {};
    // readdir gives names in no set order, so all are looked at and the smallest is kept. The
    // order is by bytes: "B.TXT" comes before "a.txt".
    std::string best;
    while (const dirent* e = ::readdir(d)) {
        // Leaves out ".", ".." and hidden files, among them the fresh files of writes in progress.
        if (e->d_name[0] == '.')
            continue;
        struct stat st {};
        // lstat looks at a link itself, so links are passed over like folders.
        if (::lstat((folder + "/" + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (YRL_MatchWild(pattern.c_str(), UpperCopy(e->d_name).c_str()) &&
            (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0))
            best = e->d_name;
    }
    ::closedir(d);
    return best;
}

// A plain name is resolved as a whole. With wildcards only the folder is resolved, and the file is
// then picked from it by FirstMatch. Returns null with errno set when nothing fits.
std::FILE* OpenDisk(const char* name)
{
    std::string dir, file;
    SplitPath(name, dir, file);
    std::string host;
    if (!HasWild(file)) {
        if (!YRL_ResolveName(name, YrlResolve::Existing, host))
            return nullptr;
        return OpenPlain(host);
    }
    if (!YRL_ResolveName(dir.empty() ? "." : dir.c_str(), YrlResolve::Folder, host))
        return nullptr;
    const std::string best = FirstMatch(host, UpperCopy(file.c_str()));
    if (best.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    return OpenPlain(host + "/" + best);
}

// Leaves the record free for the next open and detaches the slots on its entries. Those slots stay
// taken until they are closed themselves. The caller must take the record out of the search list.
void CloseRecord(YRL_Library& lib)
{
    if (lib.stream)
        std::fclose(lib.stream);
    lib.stream = nullptr;
    lib.tag = 0;
    lib.directory.clear();
    // clear alone would keep the image's memory with the free record.
    lib.directory.shrink_to_fit();
    lib.fileSize = 0;
    lib.name.clear();
    // Slots on its entries can no longer read them.
    for (YRL_File& f : YRL_Files)
        if (f.library == &lib) {
            f.library = nullptr;
            f.hasEntry = false;
        }
}

// Reads the entry whole into buffer (at least its full size), unpacking a packed one.
void ReadWhole(YRL_Library& lib, const YRL_Entry& entry, void* buffer)
{
    if (!entry.packed) {
        if (std::fseek(lib.stream, static_cast<long>(entry.dataOffset), SEEK_SET) == 0)
            (void)std::fread(buffer, 1, entry.fullSize, lib.stream);
        return;
    }
    std::vector<uint8_t> stored;
    try {
        // EntryFits has limited the stored size to the size of the library file.
        stored.resize(entry.storedSize);
    } catch (const std::bad_alloc&) {
        char text[512];
        std::snprintf(text, sizeof text, "Cannot allocate memory for Unpack of file %s of the library %s", entry.name,
                      lib.name.empty() ? "(unnamed)" : lib.name.c_str());
        Error_Handler(text, 1, ERROR_PLACE(kModule));
        return;
    }
    size_t got = 0;
    if (std::fseek(lib.stream, static_cast<long>(entry.dataOffset), SEEK_SET) == 0)
        got = std::fread(stored.data(), 1, stored.size(), lib.stream);
    // The header's size must be the entry's before anything is unpacked.
    int32_t unpacked = 0;
    // With both sizes equal to the entry's, the unpacker cannot write past the full size that
    // buffer holds. A short read is let through here and shows as a short count below.
    if (got >= static_cast<size_t>(kRncHeaderSize) && Rnc_ReadLong(stored.data() + 4) == entry.fullSize)
        unpacked = Rnc_Unpack(stored.data(), static_cast<int32_t>(got), static_cast<uint8_t*>(buffer),
                              static_cast<int32_t>(entry.fullSize));
    // The unpacker returns 0 for a block it refuses, which differs from the full size of any entry
    // that is not empty.
    if (unpacked != static_cast<int32_t>(entry.fullSize)) {
        char text[512];
        std::snprintf(text, sizeof text, "Incorrect Unpack Length on file %s of the library %s should be %d, Was %d",
                      entry.name, lib.name.empty() ? "(unnamed)" : lib.name.c_str(),
                      static_cast<int32_t>(entry.fullSize), unpacked);
        Error_Handler(text, 1, ERROR_PLACE(kModule));
    }
}

// Null means no library, the listed mark or an empty path means the open list, and any other path
// is opened for this one call. When own is set the caller must close the library again.
YRL_Library* LibraryArgument(const char* libraryPath, bool& own)
{
    own = false;
    if (!libraryPath)
        return nullptr;
    // The mark is known by its address, not by its text.
    if (libraryPath == YRL_LISTED_PATH || !*libraryPath)
        return YRL_LISTED;
    YRL_Library* lib = YRL_OpenLibrary(libraryPath, 0);
    own = lib != nullptr;
    return lib;
}

}  // namespace

void YRL_SetError(int32_t code)
{
    LastError = code;
}

int32_t YRL_GetLastError()
{
    return LastError;
}

namespace {

YRL_Library* OpenLibraryStream(std::FILE* stream, int32_t listFlag, const char* name);

}  // namespace

// A null path, a name that does not resolve and a file that cannot be opened give the same code.
// With listFlag the result stands for the whole list and not for this library.
YRL_Library* YRL_OpenLibrary(const char* path, int32_t listFlag)
{
    std::string host;
    std::FILE* stream = nullptr;
    if (path && YRL_ResolveName(path, YrlResolve::Existing, host))
        stream = OpenPlain(host);
    if (!stream) {
        YRL_SetError(YRL_FILEERROR);
        return nullptr;
    }
    return OpenLibraryStream(stream, listFlag, path);
}

// Takes over the stream: it is closed here on failure and with the library otherwise. The library
// has no name for reports.
YRL_Library* YRL_OpenLibraryStream(std::FILE* stream, int32_t listFlag)
{
    return OpenLibraryStream(stream, listFlag, "");
}

namespace {

YRL_Library* OpenLibraryStream(std::FILE* stream, int32_t listFlag, const char* name)
{
    if (!stream) {
        YRL_SetError(YRL_FILEERROR);
        return nullptr;
    }
    // Each failure after this point goes through here, so the stream is closed on every way out.
    // YRL_OK leaves the last error unchanged.
    auto fail = [&](int32_t code) -> YRL_Library* {
        std::fclose(stream);
        if (code != YRL_OK)
            YRL_SetError(code);
        return nullptr;
    };
    if (std::fseek(stream, 0, SEEK_END) != 0)
        return fail(YRL_FILEERROR);
    const long fileSize = std::ftell(stream);
    uint8_t trailer[kYrlTrailerSize];
    // A file too short for the trailer is there but damaged, not missing.
    if (fileSize >= 0 && fileSize < kYrlTrailerSize)
        return fail(YRL_INVALIDLIB);
    if (fileSize < 0 || std::fseek(stream, fileSize - kYrlTrailerSize, SEEK_SET) != 0 ||
        std::fread(trailer, 1, sizeof trailer, stream) != sizeof trailer)
        return fail(YRL_FILEERROR);
    // The trailer holds the directory's offset at 4, its size at 8 and the magic from 12 on.
    if (std::memcmp(trailer + 12, kYrlMagic, sizeof kYrlMagic) != 0)
        return fail(YRL_INVALIDLIB);
    const uint32_t dirOffset = Bytes_GetLe<uint32_t>(trailer + 4);
    const uint32_t dirSize = Bytes_GetLe<uint32_t>(trailer + 8);
    // The directory must lie inside the file and hold at least the root table.
    if (uint64_t{dirOffset} + dirSize > static_cast<uint64_t>(fileSize))
        return fail(YRL_FILEERROR);
    // A table's header alone is 8 bytes, an offset and a count.
    if (dirSize < 8)
        return fail(YRL_INVALIDLIB);
    // The stream stays here until the directory is read below, so nothing in between may move it.
    if (std::fseek(stream, static_cast<long>(dirOffset), SEEK_SET) != 0)
        return fail(YRL_FILEERROR);
    if (listFlag && YRL_LibraryList.count >= kYrlLibraries)
        return fail(YRL_OK);   // the list is full: no error code
    YRL_Library* lib = nullptr;
    for (YRL_Library& l : YRL_Libraries)
        if (l.tag == 0 && !l.stream) {
            lib = &l;
            break;
        }
    if (!lib)
        return fail(YRL_FILEERROR);
    try {
        lib->directory.resize(dirSize);
    } catch (const std::bad_alloc&) {
        return fail(YRL_FILEERROR);
    }
    if (std::fread(lib->directory.data(), 1, dirSize, stream) != dirSize) {
        // The record has neither tag nor stream yet, so with its image emptied it counts as free
        // again.
        lib->directory.clear();
        return fail(YRL_FILEERROR);
    }
    // Set only after the whole image has been read: the tag is what makes the record an open
    // library to the other calls.
    lib->tag = kYrlTag;
    lib->stream = stream;
    lib->fileSize = fileSize;
    lib->name = name;
    if (!listFlag)
        return lib;
    YRL_LibraryList.places[static_cast<size_t>(YRL_LibraryList.count++)] = lib;
    // Closing this value closes every library in the list.
    return YRL_LISTED;
}

}  // namespace

// Returns 0 in each case; a pointer that is no open library shows only in the last error.
int32_t YRL_CloseLibrary(YRL_Library* library)
{
    if (!library)
        return 0;
    if (library == YRL_LISTED) {
        for (int32_t i = 0; i < YRL_LibraryList.count; ++i) {
            if (YRL_Library* lib = YRL_LibraryList.places[static_cast<size_t>(i)])
                CloseRecord(*lib);
            YRL_LibraryList.places[static_cast<size_t>(i)] = nullptr;
        }
        YRL_LibraryList.count = 0;
        return 0;
    }
    if (!IsOpenLibrary(library)) {
        YRL_SetError(YRL_INVALIDLIB);
        return 0;
    }
    CloseRecord(*library);
    // A closed record may be reused: it must not stay in the search list.
    auto& places = YRL_LibraryList.places;
    auto end = places.begin() + YRL_LibraryList.count;
    // Moves the later libraries up and keeps their order: closing B in A, B, C leaves A, C and a
    // count of 2.
    auto it = std::remove(places.begin(), end, library);
    if (it != end) {
        std::fill(it, end, nullptr);
        YRL_LibraryList.count = static_cast<int32_t>(it - places.begin());
    }
    return 0;
}

// Sets entry and found only on success. A single library is searched alone; for the list, the
// first library that has the name wins, so the order of opening decides between duplicates.
bool YRL_FindEntry(YRL_Library* library, const char* path, YRL_Entry& entry, YRL_Library*& found)
{
    found = nullptr;
    if (!library || !path)
        return false;
    std::string dir, name;
    // Library names are compared by exact bytes, so the path is put in upper case first.
    SplitPath(UpperCopy(path), dir, name);
    if (library != YRL_LISTED) {
        if (!IsOpenLibrary(library)) {
            YRL_SetError(YRL_INVALIDLIB);
            return false;
        }
        if (!FindInLibrary(*library, dir, name, entry))
            return false;
        found = library;
        return true;
    }
    for (int32_t i = 0; i < YRL_LibraryList.count; ++i) {
        YRL_Library* lib = YRL_LibraryList.places[static_cast<size_t>(i)];
        if (!lib)
            break;
        if (lib->tag == kYrlTag && FindInLibrary(*lib, dir, name, entry)) {
            found = lib;
            return true;
        }
    }
    return false;
}

namespace {

// Both texts made n characters: a '*' turns itself and every later place into '?',
// places past the end become NUL.
std::string ExpandPattern(const std::string& s, size_t n)
{
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        if (i < s.size() && s[i] == '*') {
            std::fill(out.begin() + static_cast<ptrdiff_t>(i), out.end(), '?');
            break;
        }
        out[i] = i < s.size() ? s[i] : '\0';
    }
    return out;
}

// The longer text sets the length and the shorter is filled up with NULs. A '?' accepts such a NUL
// too, so "MAP?" matches "MAP" as well as "MAP1".
bool MatchPart(const std::string& pattern, const std::string& name)
{
    const size_t n = std::max(pattern.size(), name.size());
    const std::string p = ExpandPattern(pattern, n);
    const std::string s = ExpandPattern(name, n);
    for (size_t i = 0; i < n; ++i)
        if (p[i] != '?' && p[i] != s[i])
            return false;
    return true;
}

// The dot stays with the extension: "MAP.V2.DAT" gives "MAP.V2" and ".DAT". A dot in a folder's
// name, before the last separator, does not count.
void SplitExtension(const std::string& s, std::string& first, std::string& extension)
{
    const size_t sep = s.find_last_of("\\/");
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) {
        first = s;
        extension.clear();
    } else {
        first = s.substr(0, dot);
        extension = s.substr(dot);
    }
}

}  // namespace

// The part before the extension and the extension are matched separately. "*" therefore accepts
// only names without an extension, and "*.*" only names with one. Case counts, so callers put both
// texts in upper case.
int32_t YRL_MatchWild(const char* pattern, const char* name)
{
    if (!pattern || !name)
        return 0;
    std::string pf, pe, nf, ne;
    SplitExtension(pattern, pf, pe);
    SplitExtension(name, nf, ne);
    return MatchPart(pf, nf) && MatchPart(pe, ne) ? 1 : 0;
}

namespace {

// The last name that was in none of the places it was looked for, and those places: a
// fatal report that names it says where, so that a missing or damaged library shows.
struct MissRecord {
    std::string name;
    std::string places;
};
MissRecord LastMiss;

// Builds the text at the time of the miss, since libraries may be closed or folders changed before
// a report is made. A null library reads as "no library (none is open)".
void NoteMiss(YRL_Library* library, const char* name)
{
    std::string libraries;
    int32_t count = 0;
    const auto add = [&](const YRL_Library& lib) {
        libraries += (count++ ? ", " : "") + (lib.name.empty() ? std::string("an unnamed library") : lib.name);
    };
    if (library == YRL_LISTED) {
        for (int32_t i = 0; i < YRL_LibraryList.count; ++i)
            if (const YRL_Library* lib = YRL_LibraryList.places[static_cast<size_t>(i)])
                add(*lib);
    } else if (library) {
        add(*library);
    }
    LastMiss.name = name;
    LastMiss.places = (count == 0   ? std::string("no library (none is open)")
                       : count == 1 ? "the library " + libraries
                                    : "the libraries " + libraries) +
                      " and the data folders " + YRL_DataFolderText();
}

std::string Lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The fatal report's addition (ErrorState.fileContext): where the missed file was
// looked for, when the report names it (with or without its extension).
void MissContext(const char* message, char* out, size_t outSize)
{
    // Without a recorded miss, out is left as it was.
    if (LastMiss.name.empty() || outSize == 0)
        return;
    // The report may name the file as the game shows it, within its folders.
    const std::string shown = YRL_NameInFolders(LastMiss.name);
    // Case and the kind of separator are evened out on both sides before the search.
    std::string text = Lowered(message);
    std::replace(text.begin(), text.end(), '/', '\\');
    std::string name = Lowered(shown);
    bool named = text.find(name) != std::string::npos;
    const size_t dot = name.rfind('.');
    // The extension may be missing from the report only when at least three characters stand
    // before the dot, as a shorter text would turn up in a message by chance. "slider.txt" is also
    // found as "slider", "ab.txt" only in full.
    if (!named && dot != std::string::npos && dot >= 3 && name.find_first_of("\\/", dot) == std::string::npos)
        named = text.find(name.substr(0, dot)) != std::string::npos;
    if (named)
        std::snprintf(out, outSize, "\n\n%s was looked for in %s.", shown.c_str(), LastMiss.places.c_str());
}

// The constant exists for its side effect: its initializer installs the function before it is
// needed, without a start call.
[[maybe_unused]] const bool MissContextInstalled = (ErrorState.fileContext = &MissContext, true);

}  // namespace

// Looks in the library or list first and on disc second; a null library means disc only. The slot
// is marked used last, so each early return leaves it free.
YRL_File* YRL_OpenFile(YRL_Library* library, const char* name)
{
    YRL_File* slot = FreeSlot();
    if (!slot) {
        YRL_SetError(YRL_TOOMANYOPENFILES);
        return nullptr;
    }
    if (!name) {
        YRL_SetError(YRL_FILEERROR);
        return nullptr;
    }
    if (library && library != YRL_LISTED && !IsOpenLibrary(library)) {
        YRL_SetError(YRL_INVALIDLIB);
        return nullptr;
    }
    const std::string upper = UpperCopy(name);
    YRL_Entry entry;
    YRL_Library* found = nullptr;
    if (library && YRL_FindEntry(library, upper.c_str(), entry, found)) {
        slot->hasEntry = true;
        slot->entry = entry;
        slot->library = found;
    } else {
        // The disc gets the name as the caller wrote it, since the resolver matches case itself.
        slot->stream = OpenDisk(name);
        if (!slot->stream) {
            YRL_SetError(YRL_FILEERROR);
            NoteMiss(library, name);
            return nullptr;
        }
    }
    // Found now (a work file written since): no longer missing.
    if (!LastMiss.name.empty() && Lowered(LastMiss.name) == Lowered(name))
        LastMiss = {};
    slot->flags = YRL_FILE_USED;
    return slot;
}

namespace {

enum class CreateKind { InPlace, Whole, Append };

// Reserves nothing until the stream exists: a null name, a name that does not resolve and a failed
// open all end in the same error with the slot still free.
YRL_File* CreateDisk(const char* name, CreateKind kind)
{
    YRL_File* slot = FreeSlot();
    if (!slot) {
        YRL_SetError(YRL_TOOMANYOPENFILES);
        return nullptr;
    }
    std::string host;
    if (name && YRL_ResolveName(name, YrlResolve::ForCreate, host)) {
        switch (kind) {
        case CreateKind::InPlace: slot->stream = CreateInPlace(host); break;
        case CreateKind::Append: slot->stream = OpenAppend(host); break;
        case CreateKind::Whole:
            // Kept in memory until the close writes it whole.
            slot->stream = ::open_memstream(&slot->wholeBytes, &slot->wholeSize);
            // A target that is not empty marks the slot as one to be written whole, and CloseSlot
            // goes by that. The stream keeps the addresses of the slot's own buffer fields, which
            // hold because slots do not move.
            if (slot->stream)
                slot->wholeTarget = host;
            break;
        }
    }
    if (!slot->stream) {
        YRL_SetError(YRL_FILEERROR);
        return nullptr;
    }
    slot->flags = YRL_FILE_USED;
    return slot;
}

}  // namespace

// Null outside tests, which lets each step go ahead.
int (*YRL_DiscFault)(YrlDiscStep step) = nullptr;

// Returns how many files were removed. owned judges the targets of fresh files and is required;
// staged judges those of staged files and may be null, which leaves staged files alone.
int32_t YRL_RemoveLeftFiles(const char* folder, bool (*owned)(std::string_view name),
                            bool (*staged)(std::string_view name))
{
    std::string host;
    if (!folder || !owned || !YRL_ResolveName(folder, YrlResolve::Folder, host))
        return 0;
    DIR* dir = ::opendir(host.c_str());
    if (!dir)
        return 0;
    // The status and the removal go through the folder being read, so they act on that folder even
    // if its path changes meanwhile.
    const int at = ::dirfd(dir);
    int32_t removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        // Only the caller's own files: another program's (or a person's) of the same shape stays.
        std::string_view target;
        // The fresh form is tried first. owner must come from the form that matched, because the
        // test for a finished process below uses it.
        pid_t owner = FreshFileOwner(e->d_name, target);
        bool left = owner > 0 && owned(target);
        if (!left && staged) {
            owner = StagedFileOwner(e->d_name, target);
            left = owner > 0 && staged(target);
        }
        struct stat st {};
        if (!left || ::fstatat(at, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Only a process that is gone: a running program is still writing its file.
        if (Ended(owner) && ::unlinkat(at, e->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

// "slider.txt" in process 412 becomes "slider.txt.412.new".
std::string YRL_StagedName(std::string_view name)
{
    return std::string(name) + "." + std::to_string(::getpid()) + kStagedEnd;
}

// Judges the form of the name only; the process may still be running.
bool YRL_StagedTarget(std::string_view name, std::string_view& target) { return StagedFileOwner(name, target) != 0; }

YRL_File* YRL_Create(const char* name) { return CreateDisk(name, CreateKind::InPlace); }

YRL_File* YRL_CreateWhole(const char* name) { return CreateDisk(name, CreateKind::Whole); }

YRL_File* YRL_Append(const char* name) { return CreateDisk(name, CreateKind::Append); }

// Tries the first step of a whole write by making a fresh file beside the target and removing it
// again. The target is not touched. Returns 0 or an errno value.
int YRL_WholeWriteError(const char* name)
{
    std::string host, temp;
    if (!name || !YRL_ResolveName(name, YrlResolve::ForCreate, host))
        return ENOENT;
    const int fd = DiscStep(YrlDiscStep::Create) == 0 ? CreateFresh(host, temp) : -1;
    // EIO stands in when errno is 0, so that a failure is never returned as success.
    if (fd < 0)
        return errno != 0 ? errno : EIO;
    ::close(fd);
    ::unlink(temp.c_str());
    return 0;
}

namespace {

// Closes the slot; a file written whole goes to the disc only when commit is set.
int32_t CloseSlot(YRL_File* file, bool commit)
{
    // Only the address is compared first, so a pointer that is no slot is refused unread. Closing
    // a slot that is already free changes nothing and returns 0.
    if (!file || !IsSlot(file))
        return YRL_NULLPOINTER;
    // A write that only fails when the buffer goes to disc shows here.
    bool failed = file->stream && std::fclose(file->stream) != 0;
    // The bytes and size of a memory stream are final only once it is closed, so this part has to
    // follow the fclose.
    if (!file->wholeTarget.empty()) {
        // After a failed close nothing is committed, and the earlier file stays as it was.
        failed = failed || (commit && !CommitWhole(file->wholeTarget, reinterpret_cast<const uint8_t*>(file->wholeBytes),
                                                   file->wholeSize));
        // The memory stream leaves its buffer to its user, so it is freed here whether or not it
        // was committed.
        std::free(file->wholeBytes);
        file->wholeBytes = nullptr;
        file->wholeSize = 0;
        file->wholeTarget.clear();
    }
    file->stream = nullptr;
    // The slot is given back even when the write failed; the caller learns of that from the result
    // alone.
    file->flags = 0;
    file->hasEntry = false;
    file->library = nullptr;
    if (failed) {
        YRL_SetError(YRL_FILEERROR);
        return YRL_FILEERROR;
    }
    return 0;
}

}  // namespace

int32_t YRL_Close(YRL_File* file) { return CloseSlot(file, true); }

int32_t YRL_Discard(YRL_File* file) { return CloseSlot(file, false); }

// For unpacked entries and disc files returns the bytes read. A packed entry is unpacked whole on
// each call, does not move the position and returns 0 even when it worked.
int32_t YRL_Read(YRL_File* file, void* buffer, int32_t length)
{
    if (!buffer || length < 0)
        return 0;
    if (IsEntry(file)) {
        const YRL_Entry& e = file->entry;
        if (e.packed) {
            // A packed entry cannot be read in parts, so the buffer must hold all of it.
            if (static_cast<uint32_t>(length) < e.fullSize) {
                YRL_SetError(YRL_MEMTOOSMALL);
                return 0;
            }
            ReadWhole(*file->library, e, buffer);
            return 0;
        }
        uint32_t want = static_cast<uint32_t>(length);
        // With 100 bytes in all and the position at 90, a request for 20 is cut to 10 and sets the
        // end flag. A request for exactly 10 does not set it, just as a stream shows its end only
        // when read past it.
        if (uint64_t{file->position} + want > e.fullSize) {
            want = e.fullSize - file->position;
            file->flags |= YRL_FILE_END;
        }
        if (want == 0)
            return 0;
        std::FILE* s = file->library->stream;
        // Other slots on this library may have moved the shared stream since the last read.
        if (std::fseek(s, static_cast<long>(uint64_t{e.dataOffset} + file->position), SEEK_SET) != 0)
            return 0;
        const size_t got = std::fread(buffer, 1, want, s);
        file->position += static_cast<uint32_t>(got);
        return static_cast<int32_t>(got);
    }
    if (IsDisk(file))
        return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(length), file->stream));
    return 0;
}

// Library entries are read only, so their slots write nothing. The bytes go to a buffer, and some
// failures show only at the close.
int32_t YRL_Write(YRL_File* file, const void* buffer, int32_t length)
{
    if (!IsDisk(file) || !buffer || length <= 0)
        return 0;
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(length), file->stream));
}

int32_t YRL_PutString(const char* text, YRL_File* file)
{
    if (!IsDisk(file) || !text)
        return -1;
    return std::fputs(text, file->stream) < 0 ? -1 : 0;
}

int32_t YRL_PutChar(int32_t byte, YRL_File* file)
{
    if (!IsDisk(file))
        return 255;
    // A failure gives EOF, which becomes 255 and looks the same as writing the byte 255.
    return std::fputc(byte & 0xFF, file->stream) & 0xFF;
}

// 255 is both a byte value and the sign of failure; for the end of the file YRL_Eof tells them
// apart.
int32_t YRL_GetChar(YRL_File* file)
{
    if (IsEntry(file)) {
        if (file->entry.packed) {
            YRL_SetError(YRL_COMPRESSEDFILE);
            return 255;
        }
        if (file->position >= file->entry.fullSize) {
            YRL_SetError(YRL_ENDOFFILE);
            file->flags |= YRL_FILE_END;
            return 255;
        }
        std::FILE* s = file->library->stream;
        if (std::fseek(s, static_cast<long>(uint64_t{file->entry.dataOffset} + file->position), SEEK_SET) != 0)
            return 255;
        const int c = std::fgetc(s);
        if (c == EOF)
            return 255;
        ++file->position;
        return c & 0xFF;
    }
    if (IsDisk(file))
        return std::fgetc(file->stream) & 0xFF;
    return 255;
}

// Works like fgets for entries: the newline is kept, and null is returned when nothing is left to
// read.
char* YRL_GetString(char* buffer, int32_t size, YRL_File* file)
{
    if (!buffer || size <= 0)
        return nullptr;
    if (IsEntry(file)) {
        const YRL_Entry& e = file->entry;
        if (e.packed)
            return nullptr;
        if (file->position >= e.fullSize) {
            file->flags |= YRL_FILE_END;
            buffer[0] = 0;
            return nullptr;
        }
        // One place is kept for the NUL. With a size of 1 nothing is read, and the result is an
        // empty string.
        const uint32_t want = std::min<uint32_t>(static_cast<uint32_t>(size - 1), e.fullSize - file->position);
        std::FILE* s = file->library->stream;
        size_t got = 0;
        if (std::fseek(s, static_cast<long>(uint64_t{e.dataOffset} + file->position), SEEK_SET) == 0)
            got = std::fread(buffer, 1, want, s);
        if (got == 0 && want > 0) {
            buffer[0] = 0;
            return nullptr;
        }
        size_t n = got;
        bool lineEnd = false;
        for (size_t i = 0; i < got; ++i)
            if (buffer[i] == '\n') {
                // More than the line may have been read, but the position moves only past the
                // newline. From "AB\nCD" the first call returns "AB\n" and moves by 3, and the
                // next starts at "C".
                n = i + 1;
                lineEnd = true;
                break;
            }
        buffer[n] = 0;
        file->position += static_cast<uint32_t>(n);
        // A last line without a newline sets the end flag at once; after one with a newline the
        // next call sets it.
        if (!lineEnd && file->position >= e.fullSize)
            file->flags |= YRL_FILE_END;
        return buffer;
    }
    if (IsDisk(file))
        return std::fgets(buffer, size, file->stream);
    return nullptr;
}

// Origins 0, 1 and 2 count from the start, the position and the end. Returns 0, or 1 with an
// entry's position unchanged.
int32_t YRL_Seek(YRL_File* file, int32_t offset, int32_t origin)
{
    if (IsEntry(file)) {
        int64_t base;
        switch (origin) {
        case 0: base = 0; break;
        case 1: base = file->position; break;
        case 2: base = file->entry.fullSize; break;
        default: return 1;
        }
        // Made in 64 bits so that the sum cannot overflow. The place just past the last byte is
        // allowed.
        const int64_t target = base + offset;
        if (target < 0 || target > file->entry.fullSize)
            return 1;
        file->position = static_cast<uint32_t>(target);
        return 0;
    }
    if (IsDisk(file)) {
        const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
        if (whence < 0)
            return 1;
        return std::fseek(file->stream, offset, whence) == 0 ? 0 : 1;
    }
    return 1;
}

int32_t YRL_Tell(YRL_File* file)
{
    if (IsEntry(file))
        return static_cast<int32_t>(file->position);
    if (IsDisk(file))
        return static_cast<int32_t>(std::ftell(file->stream));
    return -1;
}

// For a packed entry this is the unpacked size, the room YRL_Read needs.
int32_t YRL_Length(YRL_File* file)
{
    if (IsEntry(file))
        return static_cast<int32_t>(file->entry.fullSize);
    if (IsDisk(file)) {
        // The size is found by going to the end, so the place is kept and restored for the next
        // read.
        const long here = std::ftell(file->stream);
        if (here < 0 || std::fseek(file->stream, 0, SEEK_END) != 0)
            return 0;
        const long end = std::ftell(file->stream);
        std::fseek(file->stream, here, SEEK_SET);
        return end < 0 ? 0 : static_cast<int32_t>(std::min<long>(end, INT32_MAX));
    }
    return 0;
}

// For an entry, asking clears the flag, so a second call returns 0 until another read meets the
// end. A disc stream keeps its own flag.
int32_t YRL_Eof(YRL_File* file)
{
    if (IsEntry(file)) {
        const bool end = (file->flags & YRL_FILE_END) != 0;
        file->flags &= ~uint32_t{YRL_FILE_END};
        return end ? 1 : 0;
    }
    if (IsDisk(file))
        return std::feof(file->stream) ? 1 : 0;
    return 0;
}

// Opens the file like any other and so needs a free slot. Returns -1 when it is not found.
int32_t YRL_FileSize(const char* libraryPath, const char* name)
{
    bool own = false;
    YRL_Library* lib = LibraryArgument(libraryPath, own);
    // A library that was named but cannot be opened is an error; the search does not fall back to
    // the disc.
    if (libraryPath && libraryPath != YRL_LISTED_PATH && *libraryPath && !lib) {
        YRL_SetError(YRL_FILENOTFOUND);
        return -1;
    }
    YRL_File* f = YRL_OpenFile(lib, name);
    int32_t size = -1;
    if (f) {
        size = YRL_Length(f);
        YRL_Close(f);
    } else {
        YRL_SetError(YRL_FILENOTFOUND);
    }
    if (own)
        YRL_CloseLibrary(lib);
    return size;
}

// Looks in libraries only. A null path therefore gives -1 even when a disc file of that name
// exists.
int32_t YRL_StoredSize(const char* libraryPath, const char* name)
{
    bool own = false;
    YRL_Library* lib = LibraryArgument(libraryPath, own);
    YRL_Entry entry;
    YRL_Library* found = nullptr;
    int32_t size = -1;
    if (lib && name && YRL_FindEntry(lib, name, entry, found))
        size = static_cast<int32_t>(entry.storedSize);
    else
        YRL_SetError(YRL_FILENOTFOUND);
    if (own)
        YRL_CloseLibrary(lib);
    return size;
}

// Looks in libraries only and returns buffer, or null. A buffer that is too small is left
// untouched.
void* YRL_LoadEntry(const char* libraryPath, const char* name, void* buffer, int32_t bufferSize)
{
    bool own = false;
    YRL_Library* lib = LibraryArgument(libraryPath, own);
    YRL_Entry entry;
    YRL_Library* found = nullptr;
    void* result = nullptr;
    if (!lib || !name || !YRL_FindEntry(lib, name, entry, found)) {
        YRL_SetError(YRL_FILENOTFOUND);
    } else if (!buffer || bufferSize < 0 || static_cast<uint32_t>(bufferSize) < entry.fullSize) {
        YRL_SetError(YRL_MEMTOOSMALL);
    } else {
        ReadWhole(*found, entry, buffer);
        result = buffer;
    }
    if (own)
        YRL_CloseLibrary(lib);
    return result;
}

// Asks for the size and then loads, so a library given by path is opened twice. An empty result
// means either a failure or an empty entry.
std::vector<uint8_t> YRL_LoadEntryAlloc(const char* libraryPath, const char* name)
{
    const int32_t size = YRL_FileSize(libraryPath, name);
    if (size < 0)
        return {};
    // At least one byte, so that an empty entry still has a buffer to load into.
    std::vector<uint8_t> data(static_cast<size_t>(size > 0 ? size : 1));
    // The true size is passed, not the one raised to 1; a size of 0 is enough for an empty entry.
    if (!YRL_LoadEntry(libraryPath, name, data.data(), size))
        return {};
    data.resize(static_cast<size_t>(size));
    return data;
}

// Reads the start of each library's stream again. The place it leaves the stream at does not
// matter, since entry reads seek first.
int32_t YRL_RefreshLibraries(YRL_Library* library)
{
    auto refresh = [](YRL_Library* lib) {
        if (!IsOpenLibrary(lib))
            return;
        uint8_t first[512];
        std::fflush(lib->stream);
        std::rewind(lib->stream);
        (void)std::fread(first, 1, sizeof first, lib->stream);
        std::rewind(lib->stream);
    };
    if (library == YRL_LISTED) {
        for (int32_t i = 0; i < YRL_LibraryList.count; ++i)
            refresh(YRL_LibraryList.places[static_cast<size_t>(i)]);
    } else {
        refresh(library);
    }
    return 0;
}

// Returns 0 with the record filled, or -1. The library is asked first, then the disc; on disc a
// pattern gives the first match by name.
int32_t YRL_FindFirst(YRL_Library* library, const char* path, YRL_FindRecord& record)
{
    record = YRL_FindRecord{};
    if (!path)
        return -1;
    YRL_Library* found = nullptr;
    if (library && YRL_FindEntry(library, path, record.entry, found)) {
        record.inLibrary = true;
        std::snprintf(record.name, sizeof record.name, "%s", record.entry.name);
        return 0;
    }
    std::string dir, file;
    SplitPath(path, dir, file);
    std::string host;
    if (HasWild(file)) {
        if (!YRL_ResolveName(dir.empty() ? "." : dir.c_str(), YrlResolve::Folder, host))
            return -1;
        const std::string name = FirstMatch(host, UpperCopy(file.c_str()));
        if (name.empty())
            return -1;
        std::snprintf(record.name, sizeof record.name, "%s", name.c_str());
        return 0;
    }
    if (!YRL_ResolveName(path, YrlResolve::Existing, host))
        return -1;
    // Gives the file's spelling on this machine, not the caller's. Without a slash npos + 1 is 0
    // and the whole text is taken.
    std::snprintf(record.name, sizeof record.name, "%s", host.substr(host.find_last_of('/') + 1).c_str());
    return 0;
}

std::vector<uint8_t> YRL_PackData(const void* data, int32_t size)
{
    std::vector<uint8_t> out;
    if (size < 0 || (!data && size > 0))
        return out;
    out.resize(static_cast<size_t>(RNC_PackBound(size)));
    const int32_t n = RNC_Pack(static_cast<const uint8_t*>(data), out.data(), size, 2, static_cast<int32_t>(out.size()));
    // n is 0 on failure, which makes the result empty. A packed block has at least its header, so
    // empty cannot mean success.
    out.resize(static_cast<size_t>(n));
    return out;
}

// Writes a library of one entry: the directory first, then the data, then the trailer. Returns 0
// or -1.
int32_t YRL_WriteLibrary(const void* data, int32_t size, const char* libraryPath, const char* entryName,
                         int32_t packed)
{
    if (!libraryPath || !entryName || size < 0 || (!data && size > 0))
        return -1;
    std::vector<uint8_t> packedBytes;
    const uint8_t* stored = static_cast<const uint8_t*>(data);
    uint32_t storedSize = static_cast<uint32_t>(size);
    if (packed) {
        packedBytes = YRL_PackData(data, size);
        if (packedBytes.empty())
            return -1;
        stored = packedBytes.data();
        storedSize = static_cast<uint32_t>(packedBytes.size());
    }
    const std::string name = UpperCopy(entryName);
    const uint32_t n = static_cast<uint32_t>(name.size());
    // The root table takes 13 bytes: the first entry's offset, the count 1 and "ROOT" with its
    // NUL. The entry takes 25 bytes, the name and a NUL. For "MAP.DAT" n is 7, so the entry has 33
    // bytes and the data starts at 13 + 33 = 46.
    std::string head;
    PutU32(head, 13);
    PutU32(head, 1);
    head.append("ROOT", 5);
    PutU32(head, 13 + 26 + n);
    PutU32(head, 26 + n);
    PutU32(head, storedSize);
    PutU32(head, static_cast<uint32_t>(size));
    // No entry follows, so the link is 0.
    PutU32(head, 0);
    head.push_back(packed ? 1 : 0);
    PutU32(head, n);
    // n + 1 takes in the closing NUL, which the name length before it does not count.
    head.append(name.c_str(), n + 1);
    std::string trailer;
    PutU32(trailer, 1);
    // The directory stands at offset 0, so its size, written next, is also where the data begins.
    PutU32(trailer, 0);
    PutU32(trailer, 13 + 26 + n);
    trailer.append(kYrlMagic, sizeof kYrlMagic);

    std::string whole = head;
    whole.append(reinterpret_cast<const char*>(stored), storedSize);
    whole += trailer;
    // Written whole through a fresh file, so a failure leaves an earlier library of that name as
    // it was.
    std::string host;
    if (!YRL_ResolveName(libraryPath, YrlResolve::ForCreate, host) ||
        !CommitWhole(host, reinterpret_cast<const uint8_t*>(whole.data()), whole.size())) {
        YRL_SetError(YRL_FILEERROR);
        return -1;
    }
    return 0;
}
