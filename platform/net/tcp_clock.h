#pragma once
// The time TCP sessions read, in milliseconds: the steady clock, or the clock a test
// gave (SetTcpClock), going on from where the steady one stood.

#include <cstdint>

namespace platform::net {

int64_t NowMillis();
// The silence limit of a session made now (SetTcpSilenceLimit).
uint32_t TcpSilenceLimit();

}  // namespace platform::net
