/*
 * Sorts fault reports into three outcomes: a silent return, an on-screen box, or a modal box that
 * ends the process. Range checks, file errors and a full text table hand their message to
 * Error_Handler, which chooses from the fatal flag and the settings in ErrorState. handlerActive
 * marks a report in progress, so a path that returns after setting it must clear it again.
 * Error_FileError finds a code only after Error_InitTexts or Error_AddText has entered it.
 * Drawing, file lookup and shutdown are reached through function pointers in ErrorState that may
 * be null.
 */
#include "engine/error/error.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

ErrorStateRecord ErrorState;
char Error_CriticalMessage[96];

namespace {

constexpr const char* kModule = "..\\error\\error";

// The position is the code: Error_InitTexts registers entry i under code i, so reordering the list
// renumbers the errors. The size must match that function's loop.
constexpr const char* kErrorTexts[40] = {
    "Oruk test error",
    "No such file or directory",
    "Arg list too big",
    "Exec format error",
    "Bad file number",
    "Not enough memory",
    "Permission denied",
    "File exists",
    "Cross-device link",
    "Invalid argument",
    "File table overflow",
    "Too many open files",
    "No space left on device",
    "Argument too large",
    "Result too large",
    "Resource deadlock would occur",
    "interrupt",
    "Child does not exist",
    "Resource unavailable, try again",
    "Device or resource busy",
    "File too large",
    "I/O error",
    "Is a directory",
    "Not a directory",
    "Too many links",
    "Block device required",
    "Not a character device",
    "No such device or address",
    "Not owner",
    "Broken pipe",
    "Read-only file system",
    "Illegal seek",
    "No such process",
    "Text file busy",
    "Bad address",
    "Name too long",
    "No such device",
    "No locks available in system",
    "Unknown system call",
    "Directory not empty",
};

constexpr const char* kCriticalTexts[13] = {
    "Attempt to write to a write protected disk",
    "Unknown unit",
    "Drive not ready",
    "Unknown command",
    "CRC error in data",
    "Bad drive-request structure length",
    "Seek error",
    "Unknown media type",
    "Sector not found",
    "Printer out of paper",
    "Write fault",
    "Read fault",
    "General failure",
};

// Read and set by RunHookOnce alone. Error_CallHook does not look at it, so a direct call runs the
// hook again.
bool hookRan = false;

void RunHookOnce()
{
    // A fault inside the shutdown hook must not run it again.
    if (hookRan)
        return;
    hookRan = true;
    Error_CallHook();
}

[[noreturn]] void ShowBoxAndEnd(const char* message, int32_t fatal, const char* module, int32_t line,
                                const char* time, const char* date)
{
    char text[2048];
    Error_FormatBox(text, sizeof text, message, fatal, module, line, time, date);
    platform::Get().MessageBox("Error", text, platform::MessageIcon::Exclamation);
    RunHookOnce();
    // The message box is modal and has already waited for the player, so the
    // wait-for-key flag needs no second wait here.
    platform::ExitProcess(1);
}

}  // namespace

void Error_FormatBox(char* out, size_t outSize, const char* message, int32_t fatal, const char* module,
                     int32_t line, const char* time, const char* date)
{
    char where[512] = "";
    char lead[512] = "";
    if (fatal && message && ErrorState.fileContext)
        ErrorState.fileContext(message, where, sizeof where);
    if (fatal && message && ErrorState.leadContext)
        ErrorState.leadContext(message, lead, sizeof lead);
    // The reason first: a box cut short by a small screen, or a reader who stops after
    // the first lines, still has it. What it follows from and where a file was looked
    // for come after it, and the place in the source, for the developer, last.
    const int written = std::snprintf(
        out, outSize, "\n%s\n\n%s%s%s%s\n\nORUK ERROR HANDLER\nFILE : %s\nLINE : %d\nTIME : %s\nDATE : %s\n",
        fatal ? "FATAL ERROR" : "ONLY A WARNING", message ? message : "", lead[0] ? "\n\n" : "", lead, where,
        module ? module : "", line, time ? time : "", date ? date : "");
    // snprintf returns the length it wanted, not what it stored: 3000 for a 2048-byte buffer gives
    // end 2047, the index of the terminator.
    const size_t end = written < 0 ? 0 : std::min(static_cast<size_t>(written), outSize > 0 ? outSize - 1 : 0);
    for (size_t i = 0; i < end; ++i) {
        // Unsigned, because bytes from 0x80 up would be negative in a signed char and miss the
        // upper test. A two-byte UTF-8 letter comes out as two question marks.
        const auto c = static_cast<unsigned char>(out[i]);
        if ((c < 0x20 && c != '\n' && c != '\t') || c >= 0x7F)
            out[i] = '?';
    }
}

void Error_Handler(const char* message, int32_t fatal, const char* module, int32_t line, const char* time,
                   const char* date)
{
    if (ErrorState.handlerActive) {
        // Reports raised while one is handled are dropped, but a fatal one still
        // ends the program.
        if (fatal)
            ShowBoxAndEnd(message, fatal, module, line, time, date);
        return;
    }
    ErrorState.handlerActive = 1;

    if (ErrorState.reporting == 0 && !fatal) {
        ErrorState.handlerActive = 0;
        return;
    }

    // With reporting on but no portal, even a warning goes to the modal box and so ends the
    // program.
    bool toBox = fatal || ErrorState.watchPortal == -1;
    if (!toBox && ErrorState.reporting == 1 && ErrorState.screenBox) {
        const ErrorReport report{message, fatal, module, line, time, date};
        int32_t key = -1;
        try {
            key = ErrorState.screenBox(report);
        } catch (...) {
            // The box's key wait unwinds on the game thread's stop request.
            ErrorState.handlerActive = 0;
            throw;
        }
        // Q turns the warning into the modal box and ends the program; 0 or another key dismisses
        // it. A result of -1 falls through and the warning is dropped.
        if (key == 16)   // Q
            toBox = true;
        else if (key >= 0) {
            ErrorState.handlerActive = 0;
            return;
        }
    }
    if (toBox)
        ShowBoxAndEnd(message, fatal, module, line, time, date);

    ErrorState.handlerActive = 0;
}

int32_t Error_CheckRange(int32_t value, int32_t minimum, int32_t maximum, const char* name, const char* module,
                         int32_t line, const char* time, const char* date)
{
    // Both limits are inside the range: with 0 and 10, the value 10 passes and 11 is reported.
    if (value >= minimum && value <= maximum)
        return 0;
    char text[512];
    std::snprintf(text, sizeof text, "%s:%d is out of range ** Min value:%d ** Max value:%d", name ? name : "",
                  value, minimum, maximum);
    Error_Handler(text, 0, module, line, time, date);
    return 1;
}

void Error_CallHook()
{
    if (ErrorState.shutdownHook)
        ErrorState.shutdownHook();
}

void Error_AddText(int32_t code, const char* text)
{
    if (ErrorState.textCount >= kErrorTextSlots) {
        // A fatal report does not come back from Error_Handler, so the table is never written past
        // its last slot.
        Error_Handler("Error text table is full", 1, ERROR_PLACE(kModule));
        return;
    }
    // Only the pointer is kept, so the text must outlive the table; string literals do.
    ErrorState.texts[static_cast<size_t>(ErrorState.textCount)] = {code, text};
    ++ErrorState.textCount;
}

void Error_InitTexts()
{
    ErrorState.textCount = 0;
    for (int32_t i = 0; i < 40; ++i)
        Error_AddText(i, kErrorTexts[i]);
    // Reporting and the portal are reset too, so settings made before this call are lost.
    ErrorState.reporting = 0;
    ErrorState.watchPortal = -1;
}

void Error_FileError(int32_t code, const char* fileName, const char* module, int32_t line, const char* time,
                     const char* date)
{
    const char* text = nullptr;
    // The first match wins and Error_AddText does not look for duplicates, so a later entry under
    // a code already present is never shown.
    for (int32_t i = 0; i < ErrorState.textCount; ++i)
        if (ErrorState.texts[static_cast<size_t>(i)].code == code) {
            text = ErrorState.texts[static_cast<size_t>(i)].text;
            break;
        }
    char buf[512];
    if (!text) {
        RunHookOnce();
        std::snprintf(buf, sizeof buf, "FILE ERROR :        Unknown error code %d with filename %s", code,
                      fileName ? fileName : "");
    } else {
        std::snprintf(buf, sizeof buf, "FILE ERROR :        %s with filename %s", text, fileName ? fileName : "");
    }
    Error_Handler(buf, 0, module, line, time, date);
}

int32_t Error_CriticalText(int32_t, int32_t errorWord, int32_t, int32_t)
{
    // Only the low byte selects the text: 0x1302 gives 2, "Drive not ready". Values 13 to 255
    // leave an empty message, and the result is still 3.
    const int32_t index = errorWord & 0xFF;
    std::snprintf(Error_CriticalMessage, sizeof Error_CriticalMessage, "%s",
                  index <= 12 ? kCriticalTexts[index] : "");
    return 3;
}
