#pragma once
// Frames of the TCP session layer for tests and tools: u32 body length, then the body:
// a kind byte and its fields, little-endian; names are a length byte and at most 31
// bytes. Handshakes carry the magic "TVSK" and version 4.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace datawriters {

constexpr uint16_t kSessionVersion = 4;
// The reason a host gives a program of another version (after it: the magic and the
// host's own version).
constexpr uint8_t kSessionRefuseOtherVersion = 12;

enum class SessionFrameKind : uint8_t {
    EnumRequest = 1,
    EnumReply = 2,
    JoinRequest = 3,
    Welcome = 4,
    Refuse = 5,
    AddPlayer = 6,
    PeerHello = 7,
    Data = 8,
    Leave = 9,
    Keepalive = 10,
    Gone = 11,   // u32 id: the host has dropped that player
    Relay = 12,     // u32 to, the message: for the host to pass on to that player
    Relayed = 13,   // u32 from, the message: passed on by the host from that player
};

// A member as the welcome lists it: where it takes connections (family 4 or 6, the
// address bytes, the port) and the token it admits the newcomer by (written after the
// join order).
struct SessionMember {
    uint32_t id = 0;
    uint32_t order = 0;
    uint8_t family = 4;
    std::vector<uint8_t> address = {127, 0, 0, 1};   // 4 or 16 bytes
    uint16_t port = 0;
    std::string shortName;
    std::string longName;
    uint64_t token = 0;
};

struct SessionWelcome {
    uint64_t instance = 0;
    uint32_t id = 0;            // the newcomer's
    uint32_t order = 0;
    uint8_t maxPlayers = 8;
    std::string sessionName;
    std::vector<SessionMember> members;   // the host first
};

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
std::vector<uint8_t> SessionLeave();
std::vector<uint8_t> SessionKeepalive();
std::vector<uint8_t> SessionGone(uint32_t id);
std::vector<uint8_t> SessionRelay(uint32_t to, std::span<const uint8_t> message);
std::vector<uint8_t> SessionRelayed(uint32_t from, std::span<const uint8_t> message);

}  // namespace datawriters
