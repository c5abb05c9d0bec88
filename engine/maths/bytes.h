#pragma once
// Little-endian fields of file and network records and of packed data: the one reader
// and writer of them for the engine, the game and the tools, so that records never
// depend on the host's layout. On a little-endian host a field is one copy.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T>
inline void Bytes_PutLe(uint8_t* at, T value)
{
    static_assert(std::is_integral_v<T>);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &value, sizeof(T));
    } else {
        const auto u = static_cast<std::make_unsigned_t<T>>(value);
        for (size_t i = 0; i < sizeof(T); ++i)
            at[i] = static_cast<uint8_t>(u >> (8 * i));
    }
}

template <typename T>
inline T Bytes_GetLe(const uint8_t* at)
{
    static_assert(std::is_integral_v<T>);
    if constexpr (std::endian::native == std::endian::little) {
        T value;
        std::memcpy(&value, at, sizeof(T));
        return value;
    } else {
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u = static_cast<U>(u | static_cast<U>(static_cast<U>(at[i]) << (8 * i)));
        return static_cast<T>(u);
    }
}
