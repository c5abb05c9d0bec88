#pragma once
// The fatal report of a game or sound file that cannot be opened.

#include <cstdint>

enum GameFileErrorKind : int32_t { GAME_FILE_ERROR = 0, GAME_SOUND_ERROR = 1 };

// Kind 0 a game file, 1 a sound file: fatal, does not return. Any other kind does nothing.
void Game_FileError(int32_t kind, const char* name);
