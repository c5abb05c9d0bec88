#pragma once
// Hidden key sequences typed on a screen: advances the match one key at a time.

#include <cstdint>

// A sequence is a zero-terminated byte string whose bytes 0, 3, 6, ... are the key
// codes compared with the low 8 bits of each key; it ends where a key-code place holds
// 0 (or the string ends inside the two bytes after a key code). position is the
// caller's match position, starting at 0. key -1 (no key) changes nothing. Returns 1
// when this key completed the sequence; then the picture, when given, is shown centred
// until a key is pressed, and the position starts again at 0. A wrong key empties the
// key buffer (the keys held stay held) and starts again without counting itself.
int32_t Input_MatchSequence(int32_t key, const char* sequence, int32_t& position, const char* picture);
