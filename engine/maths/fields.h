#pragma once
// A record's byte form as one table: each row gives a member's offset and width, and
// writing and reading walk the same rows, so every offset stands in one place. Fields
// are little-endian (bytes.h); an array member (std::array or a plain array) is its
// elements one after another.
//
//   constexpr std::array kPairFields = {Fields_At<&Pair::A>(0), Fields_At<&Pair::B>(4)};
//   static_assert(Fields_Cover(kPairFields, kPairSize));

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/maths/bytes.h"

template <class Record>
struct RecordField {
    size_t offset = 0;
    size_t width = 0;
    void (*put)(const Record& record, uint8_t* at) = nullptr;
    void (*get)(const uint8_t* at, Record& record) = nullptr;
};

namespace fields_detail {

template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <class T>
struct Element {
    using Type = T;
    static constexpr size_t count = 1;
    static constexpr bool array = false;
};
template <class T, size_t N>
struct Element<std::array<T, N>> {
    using Type = T;
    static constexpr size_t count = N;
    static constexpr bool array = true;
};
template <class T, size_t N>
struct Element<T[N]> {
    using Type = T;
    static constexpr size_t count = N;
    static constexpr bool array = true;
};

template <class T>
void Put(uint8_t* at, const T& value)
{
    using E = typename Element<T>::Type;
    if constexpr (!Element<T>::array)
        Bytes_PutLe<T>(at, value);
    else
        for (size_t i = 0; i < Element<T>::count; ++i)
            Bytes_PutLe<E>(at + i * sizeof(E), value[i]);
}

template <class T>
void Get(const uint8_t* at, T& value)
{
    using E = typename Element<T>::Type;
    if constexpr (!Element<T>::array)
        value = Bytes_GetLe<T>(at);
    else
        for (size_t i = 0; i < Element<T>::count; ++i)
            value[i] = Bytes_GetLe<E>(at + i * sizeof(E));
}

}  // namespace fields_detail

// The row of one member at the given offset.
template <auto Member>
constexpr auto Fields_At(size_t offset)
{
    using M = fields_detail::MemberOf<decltype(Member)>;
    using R = typename M::Record;
    using E = fields_detail::Element<typename M::Type>;
    return RecordField<R>{offset, sizeof(typename E::Type) * E::count,
                          [](const R& record, uint8_t* at) { fields_detail::Put(at, record.*Member); },
                          [](const uint8_t* at, R& record) { fields_detail::Get(at, record.*Member); }};
}

// True when the rows run in offset order without gap or overlap from 0 to size and no
// member has two rows.
template <class Record, size_t N>
constexpr bool Fields_Cover(const std::array<RecordField<Record>, N>& table, size_t size)
{
    size_t at = 0;
    for (size_t i = 0; i < N; ++i) {
        if (table[i].offset != at)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (table[j].put == table[i].put)
                return false;
        at += table[i].width;
    }
    return at == size;
}

template <class Record, size_t N, size_t Size>
void Fields_Write(const std::array<RecordField<Record>, N>& table, const Record& record, std::span<uint8_t, Size> out)
{
    for (const RecordField<Record>& f : table)
        f.put(record, out.data() + f.offset);
}

template <class Record, size_t N, size_t Size>
void Fields_Read(const std::array<RecordField<Record>, N>& table, std::span<const uint8_t, Size> in, Record& record)
{
    for (const RecordField<Record>& f : table)
        f.get(in.data() + f.offset, record);
}
