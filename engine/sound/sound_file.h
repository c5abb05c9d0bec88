#pragma once
// Where the sound module reads its files from.

#include <cstdint>

// The file's size in bytes, or -1 when it cannot be found.
int32_t SoundFile_Size(const char* name);
// Reads the first `size` bytes of the file into dest; false when that fails.
bool SoundFile_Load(const char* name, uint8_t* dest, int32_t size);
