#pragma once
// Engine start and stop between screens, and the error checks that need the
// modules above the error handler.

#include <cstdint>

// Resets every engine module; leaves reporting off and a fresh watch portal.
int32_t System_Init(int32_t unused);
// Releases what every engine module holds; does nothing while a stop runs.
int32_t System_Close(int32_t unused);
// Makes the 168 by 168 portal of the on-screen error box.
void Error_MakeWatchPortal();
// 0 when the block is exactly a sequence of chunks (4 printable characters, a 32-bit
// length, the data); otherwise a warning naming the handle, and -1.
int32_t Error_CheckSkipChunk(int32_t handle, const char* module, int32_t line, const char* time, const char* date);
// The pointer when it lies inside the block; otherwise a warning and null.
const void* Error_CheckPointer(const void* pointer, int32_t handle, const char* module, int32_t line,
                               const char* time, const char* date);
