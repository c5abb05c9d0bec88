/*
 * Opens the game's libraries at start-up and reports the ones that fail. A folder given on the
 * command line is tried first, then each library still closed is looked for in the game folder
 * and, if it is not readable there, on the CD. Each attempt is written to a log, and a failed open
 * is sorted into fatal or skipped by the library error and errno. A skipped library leaves a null
 * handle, which later lets an error report name the libraries that are not open.
 */
#include "game/shared/libraries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/error/error.h"
#include "engine/yrl/hostpath.h"
#include "game/shared/game.h"
#include "game/shared/startstate.h"
#include "game/shared/shownname.h"

// Slot i belongs to LibraryNames[i]; null means not open. The opening passes leave a filled slot
// alone, so calling them again retries only the missing ones.
std::array<YRL_Library*, kShellLibraries> LibraryHandles{};

namespace {

constexpr const char* kLibrariesModule = "shell";

// Codes 0 down to -11, in order.
constexpr std::array<const char*, 12> kLibErrorTexts = {
    "YRL_OK               (Success)",
    "YRL_ERROR            (Generic error)",
    "YRL_INVALIDHANDLE    (No such handle)",
    "YRL_INVALIDFILENAME  (No such file)",
    "YRL_FILEERROR        (No such file)",
    "YRL_INVALIDLIB       (Library has no ID)",
    "YRL_FILENOTFOUND     (File not in lib)",
    "YRL_TOOMANYOPENFILES (no more file handles)",
    "YRL_COMPRESSEDFILE   (Cannot open compressed file for normal reading)",
    "YRL_MEMTOOSMALL      (The memory given for a file read is too small to hold the uncompressed file)",
    "YRL_NULLPOINTER      (We where passed a null pointer)",
    "YRL_ENDOFFILE        (We have reached the end of the file)",
};

// Indexed by position in kHostErrors, not by the system's errno; the two arrays must keep the same
// order and length.
constexpr std::array<const char*, 13> kDosErrorTexts = {
    "EZERO:\t\t No error ",
    "ENOENT:\t No such file or directory ",
    "E2BIG:\t\t Arg list too big ",
    "ENOEXEC:   Exec format error ",
    "EBADF:\t\t Bad file number : increase the FILES directive in config.sys ",
    "ENOMEM:\t Not enough memory ",
    "EACCES:\t Permission denied ",
    "EEXIST:\t File exists ",
    "EXDEV:\t\t Cross-device link ",
    "EINVAL:\t Invalid argument ",
    "ENFILE:\t File table overflow ",
    "EMFILE:\t Too many open files: increase the FILES directive in config.sys ",
    "ENOSPC:\t No space left on device ",
};

// This system's numbers of the errors the table names, by table position.
constexpr std::array<int32_t, 13> kHostErrors = {0,      ENOENT, E2BIG,  ENOEXEC, EBADF,  ENOMEM, EACCES,
                                                 EEXIST, EXDEV,  EINVAL, ENFILE,  EMFILE, ENOSPC};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A failed measurement gives a negative length; the buffer then has room for the terminator
    // alone and the result is empty.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    return std::string(text.data());
}

// Writes to the log when it is open; keeps errno for the report that follows.
void Log(YRL_File* log, const std::string& text)
{
    if (!log)
        return;
    // Opened logs a failure before Shell_LibFatal reads errno, so a write to the log must not
    // replace the cause.
    const int saved = errno;
    File_PutString(text.c_str(), log);
    errno = saved;
}

void Flush(YRL_File* log)
{
    // Called before the error handler, since a fatal report may end the program with log text
    // still buffered.
    if (log && log->stream)
        std::fflush(log->stream);
}

// The library-folder switch names a folder on this machine: inside the data folders
// it resolves like every other name, anywhere else as it stands.
YRL_Library* OpenCommandLineLibrary(const std::string& path)
{
    std::string host;
    if (YRL_ResolveName(path.c_str(), YrlResolve::Existing, host))
        return YRL_OpenLibrary(path.c_str(), 1);
    // Outside the data folders the name goes straight to fopen, which needs forward slashes here.
    std::string local = path;
    for (char& c : local)
        if (c == '\\')
            c = '/';
    std::FILE* stream = std::fopen(local.c_str(), "rb");
    if (!stream) {
        // fopen leaves no library error behind, so one is set for Shell_LibFatal to classify.
        YRL_SetError(YRL_FILEERROR);
        return nullptr;
    }
    return YRL_OpenLibraryStream(stream, 1);
}

// Why a library that is there cannot be read; empty when it is not there or reads. One that
// is found locally, or is not on the CD either, ends the program naming it and the reason:
// skipped, it would be taken for a missing one, and the first file it held reported in
// its place.
std::string UnreadableReason(const std::string& path)
{
    std::string host;
    struct stat st {};
    if (!YRL_ResolveName(path.c_str(), YrlResolve::ForCreate, host) || ::stat(host.c_str(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode))
        return "it is a folder";
    if (!S_ISREG(st.st_mode))
        return "it is not a plain file";
    // Opening is the real test, since stat also succeeds on a file whose permissions forbid
    // reading.
    const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return {};
}

[[noreturn]] void UnreadableFatal(YRL_File* log, const std::string& path, const std::string& why)
{
    Flush(log);
    Error_Handler(Format("%s cannot be read: %s", Game_ShownName(path).c_str(), why.c_str()).c_str(), 1,
                  ERROR_PLACE(kLibrariesModule));
    // Keeps the noreturn promise even if the error handler comes back.
    std::exit(1);
}

bool Readable(const std::string& path)
{
    std::string host;
    // A folder can pass this test too, which is why the caller also looks at UnreadableReason
    // before opening.
    return YRL_ResolveName(path.c_str(), YrlResolve::ForCreate, host) && ::access(host.c_str(), R_OK) == 0;
}

// Must directly follow the open call, because a null library makes Shell_LibFatal read the last
// library error and errno. It returns when the failure is one to skip.
void Opened(YRL_File* log, const std::string& path, YRL_Library* library, const char* failure)
{
    if (library) {
        Log(log, " opened OK");
        return;
    }
    Log(log, failure);
    Shell_LibFatal(path.c_str(), log);
}

// A missing or unreadable library is skipped at start-up, and the first file it held
// is then reported missing: the report names the libraries that are not open after its reason.
void MissingLibraryLead(const char* message, char* out, size_t outSize)
{
    char where[512] = "";
    if (ErrorState.fileContext)
        ErrorState.fileContext(message, where, sizeof where);
    const std::string missing = Shell_LibrariesNotOpen();
    // Without a file named in the message, or with every library open, out stays as it was and the
    // report gets no extra text.
    if (outSize == 0 || where[0] == '\0' || missing.empty())
        return;
    std::snprintf(out, outSize, "Not open: %s (not found in %s%s).", missing.c_str(), Game.GamePath,
                  Game.CDDriveLetter ? " nor on the CD" : "");
}

}  // namespace

void Shell_OpenLibraries()
{
    YRL_File* log = File_Open("qjlib.rec", "w");
    Log(log, Format("\nNUMYRLLIBS=%d", kShellLibraries));

    std::string folder;
    if (Shell_FindWadSwitch(folder)) {
        Log(log, "\nCommand line wad path found :");
        Log(log, Format("\nCommandLineWadPath = %s", folder.c_str()));
        // A library that is skipped here keeps a null slot and gets its second chance in the next
        // loop.
        for (int i = 0; i < kShellLibraries; ++i) {
            if (LibraryHandles[static_cast<size_t>(i)])
                continue;
            std::string path = folder + "\\" + LibraryNames[static_cast<size_t>(i)];
            Log(log, "\nLooking on command line path for");
            Shell_CleanPath(path.data());
            path.resize(std::strlen(path.c_str()));
            Log(log, Format(" LibPath = %s", path.c_str()));
            YRL_Library* library = OpenCommandLineLibrary(path);
            LibraryHandles[static_cast<size_t>(i)] = library;
            Opened(log, path, library, " wont open");
        }
    }

    for (int i = 0; i < kShellLibraries; ++i) {
        if (LibraryHandles[static_cast<size_t>(i)])
            continue;
        const char* name = LibraryNames[static_cast<size_t>(i)];
        std::string path = std::string(Game.GamePath) + "\\" + name;
        Log(log, "\nLooking on hard drive for");
        Log(log, Format(" LibPath = %s", path.c_str()));
        YRL_Library* library = nullptr;
        // path is overwritten with the CD's path below, while a fatal report must still name the
        // copy in the game folder.
        const std::string local = path;
        // Worked out before the choice of branch because both need it: a readable folder lands in
        // the first, a file without read permission in the second.
        const std::string why = UnreadableReason(local);
        if (Readable(path)) {
            // Found here, it is never looked for on the CD, even when it will not open.
            Log(log, " found locally");
            if (!why.empty()) {
                Log(log, " but cannot be read: " + why);
                UnreadableFatal(log, local, why);
            }
            library = YRL_OpenLibrary(path.c_str(), 1);
            Opened(log, path, library, " but wont open");
        } else {
            Log(log, "\nNow looking on CD for");
            // No CD drive gives an empty path, which opens nothing.
            path = Game.CDDriveLetter ? Format("%c:\\%s", Game.CDDriveLetter, name) : std::string();
            Log(log, Format(" LibPath = %s", path.c_str()));
            library = YRL_OpenLibrary(path.c_str(), 1);
            // The CD could have stood in for the unreadable local copy; when it does not, the
            // local problem is reported instead of a plain missing library.
            if (!library && !why.empty()) {
                Log(log, " wont open; the one found locally cannot be read: " + why);
                UnreadableFatal(log, local, why);
            }
            Opened(log, path, library, " wont open");
        }
        // May store null: a skipped library does not stop the start-up.
        LibraryHandles[static_cast<size_t>(i)] = library;
    }
    // Set after both passes, so an error raised while they run does not list libraries that have
    // yet to be tried. The hook reads the handles at the time of the report.
    ErrorState.leadContext = &MissingLibraryLead;
    if (log)
        File_Close(log);
}

void Shell_CloseLibraries()
{
    YRL_CloseLibrary(YRL_LISTED);
    // Stale handles would make the next Shell_OpenLibraries pass over these slots.
    LibraryHandles.fill(nullptr);
}

int32_t Shell_LibrariesOpen()
{
    for (const YRL_Library* library : LibraryHandles)
        if (!library)
            return 0;
    return 1;
}

// Names come in slot order, separated by commas; empty when all are open.
std::string Shell_LibrariesNotOpen()
{
    std::string missing;
    for (int i = 0; i < kShellLibraries; ++i)
        if (!LibraryHandles[static_cast<size_t>(i)])
            missing += std::string(missing.empty() ? "" : ", ") + LibraryNames[static_cast<size_t>(i)];
    return missing;
}

// The first match wins and folder is unchanged when there is none. For example, -W:d:\wad gives
// d:\wad, while a bare -w: counts as found with an empty folder.
int32_t Shell_FindWadSwitch(std::string& folder)
{
    for (int32_t i = 0; i < ShellArgs.count && i < kShellArgs; ++i) {
        const char* a = ShellArgs.args[static_cast<size_t>(i)];
        // Each character is tested only after the one before it matched, so a short argument is
        // not read past its end.
        if (a && (a[0] == '-' || a[0] == '/' || a[0] == '\\') && (a[1] == 'w' || a[1] == 'W') && a[2] == ':') {
            folder = a + 3;
            return 1;
        }
    }
    return 0;
}

// Reduces each run of backslashes to one, in place: a\\\b becomes a\b. The write position never
// passes the read position, so no second buffer is needed.
void Shell_CleanPath(char* path)
{
    if (!path)
        return;
    char* out = path;
    for (const char* in = path; *in; ++in) {
        if (*in == '\\' && out > path && out[-1] == '\\')
            continue;
        *out++ = *in;
    }
    *out = 0;
}

// A library that is simply not there is skipped. Other library errors, such as a file without a
// library ID, are fatal.
LibFailure Shell_LibFailureKind(int32_t code, int32_t dosError)
{
    if (code != YRL_INVALIDFILENAME && code != YRL_FILEERROR)
        return LibFailure::Fatal;
    // These are positions in kHostErrors, not errno values: 4 is EBADF and 11 is EMFILE. Running
    // out of file handles would hit the libraries that follow as well, so it is not treated as a
    // missing file.
    if (code == YRL_FILEERROR && (dosError == 4 || dosError == 11))
        return LibFailure::FatalDos;
    return LibFailure::Skip;
}

void Shell_LibFatal(const char* path, YRL_File* log)
{
    // Both error values are taken before anything else runs, since later calls could change them.
    const int32_t code = YRL_GetLastError();
    const int32_t dos = Shell_DosErrorNumber(errno);
    const char* failure = Shell_LibErrorText(code);
    // The log keeps where the library was; the box names it as the game does.
    Log(log, Format("\nRandString = %s - %s", path ? path : "", failure));
    Log(log, Format("\nLastDosError=%d", dos));
    Log(log, Format("\nDosErrorNumToString(LastDosError) = %s", DosErrorNumToString(dos)));
    Flush(log);
    // Fatal reports the library error with the shown name, FatalDos only the system error's text.
    switch (Shell_LibFailureKind(code, dos)) {
    case LibFailure::Fatal:
        Log(log, "\nFatal YRL Lib error..");
        Flush(log);
        Error_Handler(Format("%s - %s", Game_ShownName(path ? path : "").c_str(), failure).c_str(), 1,
                      ERROR_PLACE(kLibrariesModule));
        break;
    case LibFailure::FatalDos:
        Log(log, "\nFatal DOS error on with an YRL Lib..");
        Log(log, Format("\nDosErrorNumToString(LastDosError) = %s", DosErrorNumToString(dos)));
        Flush(log);
        Error_Handler(DosErrorNumToString(dos), 1, ERROR_PLACE(kLibrariesModule));
        break;
    // Only the log records it; the caller goes on with a null library.
    case LibFailure::Skip:
        break;
    }
}

const char* Shell_LibErrorText(int32_t code)
{
    // Codes run downward from 0, so the negated code is the index: -5 picks entry 5, the missing
    // library ID.
    if (code > 0 || code < -11)
        return "Unknown YRL error code!!";
    return kLibErrorTexts[static_cast<size_t>(-code)];
}

const char* DosErrorNumToString(int32_t code)
{
    if (code < 0 || code >= static_cast<int32_t>(kDosErrorTexts.size()))
        return "Unknown DOS error..";
    return kDosErrorTexts[static_cast<size_t>(code)];
}

// Translates errno to a position in the error table, for example EMFILE to 11. An errno that is
// not listed comes back negated, so it cannot be mistaken for a position and DosErrorNumToString
// calls it unknown.
int32_t Shell_DosErrorNumber(int32_t hostError)
{
    for (size_t i = 0; i < kHostErrors.size(); ++i)
        if (kHostErrors[i] == hostError)
            return static_cast<int32_t>(i);
    return -hostError;
}
