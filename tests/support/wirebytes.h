#pragma once
// Test values for the byte form of a record: each field holds the numbers of its own
// bytes (a 32-bit field at offset 8 holds 0x0B0A0908), so the whole record written out
// reads 0, 1, 2, ... and any field at a wrong offset breaks the run.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include <gtest/gtest.h>

template <class T>
constexpr T WireBytes_At(size_t offset)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<U>(u | static_cast<U>(static_cast<U>((offset + i) & 0xFF) << (8 * i)));
    return static_cast<T>(u);
}

template <class T, size_t N>
constexpr std::array<T, N> WireBytes_ArrayAt(size_t offset)
{
    std::array<T, N> a{};
    for (size_t i = 0; i < N; ++i)
        a[i] = WireBytes_At<T>(offset + i * sizeof(T));
    return a;
}

// 0, 1, 2, ... size - 1.
template <size_t N>
constexpr std::array<uint8_t, N> WireBytes_Ascending()
{
    static_assert(N <= 256);
    std::array<uint8_t, N> a{};
    for (size_t i = 0; i < N; ++i)
        a[i] = static_cast<uint8_t>(i);
    return a;
}

// Writes the record, which must come out as 0, 1, 2, ..., then reads those bytes into a
// fresh record, which must write the same bytes again.
template <size_t N, class Record>
void WireBytes_ExpectAscending(const Record& record, void (*write)(const Record&, std::span<uint8_t, N>),
                               void (*read)(std::span<const uint8_t, N>, Record&))
{
    std::array<uint8_t, N> wire{};
    write(record, wire);
    EXPECT_EQ(wire, WireBytes_Ascending<N>());
    Record back;
    read(wire, back);
    std::array<uint8_t, N> again{};
    write(back, again);
    EXPECT_EQ(again, wire);
}
