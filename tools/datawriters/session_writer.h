#pragma once
// Frames of the TCP session layer for tests and tools, as the session writes them
// (platform/net/frames.h), with a version other than the program's where a test asks.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/frames.h"

namespace datawriters {

using SessionFrameKind = platform::net::frames::Kind;
using SessionWelcome = platform::net::frames::Welcome;
constexpr uint16_t kSessionVersion = platform::net::frames::kVersion;
// The reason a host gives a program of another version (after it: the magic and the
// host's own version).
constexpr uint8_t kSessionRefuseOtherVersion = static_cast<uint8_t>(platform::net::Result::OtherVersion);

// A frame of the given kind around fields written by hand.
std::vector<uint8_t> SessionFrame(SessionFrameKind kind, std::span<const uint8_t> fields);
std::vector<uint8_t> SessionEnumRequest(uint16_t version = kSessionVersion);
std::vector<uint8_t> SessionEnumReply(uint64_t instance, uint8_t players, uint8_t maxPlayers, const std::string& name);
std::vector<uint8_t> SessionJoinRequest(uint16_t port, const std::string& shortName, const std::string& longName,
                                        uint16_t version = kSessionVersion);
std::vector<uint8_t> SessionWelcomeFrame(const SessionWelcome& welcome);
std::vector<uint8_t> SessionRefuse(uint8_t why);
std::vector<uint8_t> SessionRefuseOtherVersion(uint16_t version);
std::vector<uint8_t> SessionAddPlayer(uint32_t id, uint32_t order, uint64_t token, const std::string& shortName,
                                      const std::string& longName);
std::vector<uint8_t> SessionPeerHello(uint64_t instance, uint32_t id, uint64_t token, uint16_t port);
std::vector<uint8_t> SessionData(std::span<const uint8_t> message);
// Why the sender is done with the link: 3 for a goodbye, 1 for a silence (membership.h).
std::vector<uint8_t> SessionWhy(uint8_t why);
std::vector<uint8_t> SessionKeepalive();
std::vector<uint8_t> SessionRules(const platform::net::frames::Rules& word);
std::vector<uint8_t> SessionRelay(uint32_t to, std::span<const uint8_t> message);
std::vector<uint8_t> SessionRelayed(uint32_t from, std::span<const uint8_t> message);

}  // namespace datawriters
