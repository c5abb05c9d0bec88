#pragma once
// Records kept in memory blocks are copied in and out whole: blocks have no
// alignment and move when the workspace is compacted.

#include <cstring>
#include <type_traits>

#include "engine/interface/gui.h"
#include "engine/memory/memory.h"

namespace gui_detail {

inline constexpr const char* kModule = "..\\gui\\gui";

inline bool BlockValid(MemHandle handle, size_t size)
{
    return handle >= 0 && handle < kMemHandles && MemHandles[static_cast<size_t>(handle)].state == MEM_USED &&
           static_cast<size_t>(Mem_BlockSize(handle)) >= size;
}

template <class T>
bool Load(MemHandle handle, T& out)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (!BlockValid(handle, sizeof(T)))
        return false;
    std::memcpy(&out, MemHandles[static_cast<size_t>(handle)].address, sizeof(T));
    return true;
}

template <class T>
bool Store(MemHandle handle, const T& in)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (!BlockValid(handle, sizeof(T)))
        return false;
    std::memcpy(MemHandles[static_cast<size_t>(handle)].address, &in, sizeof(T));
    return true;
}

template <class T>
MemHandle New(const T& value)
{
    const MemHandle h = Mem_Alloc(static_cast<int32_t>(sizeof(T)));
    if (h >= 0)
        Store(h, value);
    return h;
}

// Closes every list window record (the toolkit's reset does this too).
void ResetWindows();

}  // namespace gui_detail
