#pragma once
// RNC packing, method 2: byte-oriented LZ77 over a 4096-byte window, its codes as
// bit strings interleaved with raw bytes, behind an 18-byte big-endian header.

#include <cstdint>

constexpr int32_t kRncHeaderSize = 18;
constexpr int32_t kRncChunkSize = 12288;
constexpr int32_t kRncWindow = 4096;
constexpr int32_t kRncMaxMatch = 255;

// What the last unpack read from its header.
struct RncState {
    uint32_t unpackedSize = 0;
    uint32_t packedSize = 0;
    int32_t result = 0;
};
extern RncState RncUnpackState;

// CRC-16 with the reflected polynomial 0xA001, start 0, no final inversion.
void Rnc_InitCrcTable();
uint16_t Rnc_Crc(const uint8_t* data, int32_t length, uint16_t crc = 0);
uint32_t Rnc_ReadLong(const uint8_t* p);

// Unpacks one method-2 block of inputSize bytes into output, which holds outputSize
// bytes. Returns the number of bytes written: 0 for a block without the method-2
// header or whose unpacked size does not fit the output; a short count when the
// codes would write past the output or read past the packed block.
int32_t Rnc_Unpack(const uint8_t* input, int32_t inputSize, uint8_t* output, int32_t outputSize);

// Room the packer may need for length input bytes, header included.
int32_t RNC_PackBound(int32_t length);
// Packs length bytes with the given method (2; 1 writes only its header and lead
// bits) into output, which holds outputSize bytes. Returns the packed length with the
// header, or 0 when the work tables cannot be had or the output is too small.
int32_t RNC_Pack(const uint8_t* input, uint8_t* output, int32_t length, int32_t method, int32_t outputSize);
