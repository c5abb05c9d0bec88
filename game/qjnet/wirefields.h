#pragma once
// Little-endian 32-bit fields of the messages this module reads and writes.

#include <cstdint>

