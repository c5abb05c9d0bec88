#pragma once
// A TCP relay on 127.0.0.1 for network tests, run in a child process: every
// connection made to it is carried to one target, through a delay, and can be
// stalled (nothing moves either way, nothing is reset: a link cut off without a
// word) or cut (both ends closed).

#include <cstdint>

#include "tests/support/processes.h"

namespace test {

// Orders, each an order byte and one argument byte: the connection's number in the
// order they came (kRelayEvery for all, now and to come) or, for the delay, tens of
// milliseconds.
constexpr uint8_t kRelayDelay = 'D';
constexpr uint8_t kRelayStall = 'S';
constexpr uint8_t kRelayCut = 'C';
constexpr uint8_t kRelayEnd = 'Q';  // argument ignored
constexpr uint8_t kRelayEvery = 0xFF;

// The note the relay sends once it listens: kind kRelayListening, x its port.
constexpr uint8_t kRelayListening = 0xF0;
// The note for each connection carried: kind kRelayCarried, a its number.
constexpr uint8_t kRelayCarried = 0xF1;

// The relay's body for Spawn: carries connections to 127.0.0.1:targetPort until
// ordered to end, the test goes away or `limitMillis` pass. Returns 0.
int RunRelay(ChildLink& link, uint16_t targetPort, int limitMillis);

}  // namespace test
