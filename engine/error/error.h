#pragma once
// The error handler: every module reports faults here. Warnings are silent unless
// reporting is on; a report that reaches the message box ends the program.

#include <array>
#include <cstddef>
#include <cstdint>

// The place of a report: source module, line, build time and build date.
#define ERROR_PLACE(module) module, __LINE__, __TIME__, __DATE__

struct ErrorTextEntry {
    int32_t code = 0;
    const char* text = nullptr;
};

// What the on-screen box is shown from.
struct ErrorReport {
    const char* message;
    int32_t fatal;
    const char* module;
    int32_t line;
    const char* time;
    const char* date;
};

constexpr int kErrorTextSlots = 1024;

struct ErrorStateRecord {
    void (*shutdownHook)() = nullptr;
    int32_t reporting = 0;      // 1: warnings shown
    int32_t waitForKey = 0;     // bit 0: wait for a key before the program ends
    int32_t watchPortal = -1;   // portal of the on-screen box; -1 none
    int32_t handlerActive = 0;
    int32_t stopActive = 0;     // set while System_Close runs
    std::array<ErrorTextEntry, kErrorTextSlots> texts{};
    int32_t textCount = 0;
    // The red on-screen box, installed by the modules that can draw it: shows the
    // report in the watch portal, waits for a key and returns the scan code taken
    // (0 when that key was already released). -1 when no screen mode is set.
    int32_t (*screenBox)(const ErrorReport& report) = nullptr;
    // Where a file the report names was looked for, written into out (empty when the
    // report names no file that was missed), installed by the file layer.
    void (*fileContext)(const char* message, char* out, size_t outSize) = nullptr;
    // What went wrong earlier that a fatal report follows from (a library that did not
    // open), written into out to stand right after the report's reason; empty when
    // nothing did.
    void (*leadContext)(const char* message, char* out, size_t outSize) = nullptr;
};

extern ErrorStateRecord ErrorState;

void Error_Handler(const char* message, int32_t fatal, const char* module, int32_t line, const char* time,
                   const char* date);
// 0 when minimum <= value <= maximum; otherwise a warning naming the argument, and 1.
int32_t Error_CheckRange(int32_t value, int32_t minimum, int32_t maximum, const char* name, const char* module,
                         int32_t line, const char* time, const char* date);
void Error_CallHook();
void Error_AddText(int32_t code, const char* text);
void Error_InitTexts();
void Error_FileError(int32_t code, const char* fileName, const char* module, int32_t line, const char* time,
                     const char* date);
// Formats the disk system's critical error (low byte of the error word 0..12) into
// Error_CriticalMessage; returns 3 (fail the operation).
int32_t Error_CriticalText(int32_t code, int32_t errorWord, int32_t word2, int32_t word3);
extern char Error_CriticalMessage[96];

// The text the message box shows for a report (exposed for tests): its kind and the
// message first, then what a fatal report follows from and where a missed file was
// looked for, then the place of the report. Names in reports are often read from data:
// every byte that is not a printable character (or a line feed or tab) is shown as '?'.
void Error_FormatBox(char* out, size_t outSize, const char* message, int32_t fatal, const char* module,
                     int32_t line, const char* time, const char* date);
