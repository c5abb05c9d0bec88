#pragma once
// A digest of the simulation after each mission frame, so that two runs of one
// recording can be compared frame by frame: the object, building, effect and
// projectile tables, the route state and the random generator. Each record goes in
// field by field, little-endian, so neither padding nor addresses reach the digest.

#include <cstdint>
#include <string>

// FNV-1a, 64 bits.
class Digest64 {
public:
    void Bytes(const uint8_t* data, size_t size);
    void Int(int32_t value);
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

uint64_t Digest_World();
// "frame digest oN bN fN pN": the frame count, the digest in hex and the four table counts.
std::string Digest_FrameLine();

// The log of one line per frame, written while it is open (a path on the host).
// False when the file cannot be made.
bool Digest_OpenLog(const char* path);
void Digest_CloseLog();
void Digest_LogFrame();
