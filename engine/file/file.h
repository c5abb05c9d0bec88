#pragma once
// Buffered files: the one door through which the engine and the game read and write
// files. Reads look in the listed archive libraries first, then on disk; writes always
// create a disk file, appends ("a") add to the end of one. A handle is an archive
// open-file slot; null means failure.

#include <array>
#include <cstdint>
#include <string>

#include "engine/memory/memory.h"
#include "engine/yrl/yrl.h"

constexpr int32_t kFileTrackEntries = 30;
constexpr int32_t kFileNameLength = 128;
constexpr int32_t kFileKeyLength = 64;

struct FileTrackEntry {
    int32_t inUse = 0;
    char name[kFileNameLength] = {};
    YRL_File* handle = nullptr;
};

extern std::array<FileTrackEntry, kFileTrackEntries> FileTrackTable;

YRL_File* File_Open(const char* name, const char* mode);
// A disk file written whole or not at all (a save): the old file stays until
// File_Close has written the new one and taken it to the disc; File_Close's -1 (or
// less) then means nothing was saved.
YRL_File* File_OpenWhole(const char* name);
int32_t File_Close(YRL_File* handle);
int32_t File_Read(void* buffer, int32_t size, int32_t count, YRL_File* handle);
int32_t File_Write(const void* buffer, int32_t size, int32_t count, YRL_File* handle);
int32_t File_Seek(YRL_File* handle, int32_t offset, int32_t origin);
int32_t File_Tell(YRL_File* handle);
int32_t File_Length(YRL_File* handle);
int32_t File_Eof(YRL_File* handle);
int32_t File_GetChar(YRL_File* handle);
int32_t File_PutChar(int32_t byte, YRL_File* handle);
int32_t File_PutString(const char* text, YRL_File* handle);
// One line, its line feed (and any carriage return before it) kept; null at the end.
char* File_GetString(char* buffer, int32_t size, YRL_File* handle);

// Reads a file into buffer, which holds bufferSize bytes: from offset, length bytes
// or (length -1) to the end. 0, or -1 with a warning when it cannot be opened.
int32_t File_Load(const char* name, void* buffer, int32_t offset, int32_t length, int32_t bufferSize);
// Writes the buffer as the whole file: 0, or -1 with the old file kept (a write that
// failed puts nothing in place).
int32_t File_Save(const char* name, const void* buffer, int32_t length);
int32_t File_Size(const char* name);
// Moves a disc file over another in one step (the old one stays whole until then); 0 or -1.
int32_t File_Rename(const char* from, const char* to);
// Deletes a disc file; 0 or -1.
int32_t File_Remove(const char* name);
// Why a write into the folder failed (its errno, as File_Close or File_Save left it),
// in the player's words: "the work folder cannot be written", "the disc is full".
std::string File_WriteErrorText(int error, const char* folder);
// Closes a file opened by File_OpenWhole after its writes (written: every one went in;
// when one did not, the file is dropped and the old one kept). Empty when the new file
// is on the disc; else why not, as File_WriteErrorText says it.
std::string File_CloseWhole(YRL_File* handle, bool written, const char* folder);
MemHandle File_LoadHandle(const char* name);
int32_t File_SaveHandle(const char* name, MemHandle handle);

void File_CloseAll();
void File_ResetTable();
void File_StartTrack(const char* logName);
void File_StopTrack();
int32_t File_CheckChunks(MemHandle handle);

// Keyed text files (nothing in the game sets a key).
void File_SetKey(const char* key);
// Decodes raw coded bytes into at most size - 1 characters of text; returns how many
// it stored. Carriage returns are dropped and it stops after a line feed.
int32_t File_UnscrambleLine(const uint8_t* raw, int32_t rawLength, char* text, int32_t size, int32_t* consumed);
// Whole blocks each way: n characters take n + 1 coded bytes.
void File_ScrambleBlock(const char* text, int32_t length, uint8_t* coded);
void File_UnscrambleBlock(const uint8_t* coded, int32_t length, char* text);

int32_t File_GetDir(char* buffer);
int32_t File_ChangeDir(const char* path);
