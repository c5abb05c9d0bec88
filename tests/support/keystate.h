#pragma once
// Every key let go in the key-state table, so that a test starts (and leaves the next
// one) with no key held.

#include "engine/keys/keys.h"

namespace test {

inline void ReleaseKeys()
{
    for (auto& k : KeyState)
        k.store(0);
}

}  // namespace test
