#pragma once
// Little-endian fields of file and network records, read and written a byte at a time
// so that records never depend on the host's layout.

#include <cstddef>
#include <cstdint>
#include <type_traits>

template <typename T>
inline void Bytes_PutLe(uint8_t* at, T value)
{
    static_assert(std::is_integral_v<T>);
    const auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<uint8_t>(u >> (8 * i));
}

template <typename T>
inline T Bytes_GetLe(const uint8_t* at)
{
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<U>(u | static_cast<U>(static_cast<U>(at[i]) << (8 * i)));
    return static_cast<T>(u);
}
