#pragma once
// The frames TCP sessions speak: a u32 body length, then the body: a kind byte and its
// fields, all little-endian; a name is a length byte and at most kMaxNameLength bytes.
// A first frame (an ask, a join, a newcomer's hello) starts with the magic and the
// version it speaks. One struct per kind: Encode gives the whole frame, length first;
// Decode takes a body (its kind byte too) and gives nothing when it is of another kind,
// cut short, longer than its fields, or holds a value of a field's list that is not on it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/session.h"

namespace platform::net::frames {

constexpr uint32_t kMagic = 0x4B535654;  // "TVSK"
constexpr uint16_t kVersion = 6;
constexpr size_t kLengthSize = 4;
// A frame before a connection is admitted (an ask and its answer too), at most.
constexpr size_t kFirstFrameLimit = 1024;
// A frame of an admitted player, at most: a message passed on, with its kind and id.
constexpr size_t kFrameLimit = 1 + 4 + kMaxMessage;

// A refusal's reason is the Result's number; one of another version reads this one.
static_assert(static_cast<uint8_t>(Result::OtherVersion) == 12);

enum class Kind : uint8_t {
    EnumRequest = 1,
    EnumReply = 2,
    JoinRequest = 3,
    Welcome = 4,
    Refuse = 5,
    AddPlayer = 6,
    PeerHello = 7,
    Data = 8,
    Keepalive = 10,
    Relay = 12,
    Relayed = 13,
    Rules = 14,
    Why = 15,
};

// A body's kind byte.
uint8_t KindOf(std::span<const uint8_t> body);
// The version a first frame speaks, when it starts with the magic.
std::optional<uint16_t> VersionOf(std::span<const uint8_t> body);
// A frame of the given kind around fields written by hand (tests and tools).
std::vector<uint8_t> Frame(Kind kind, std::span<const uint8_t> fields);

// Where a member takes connections: family 4 or 6, the address (IPv4 in the first four
// bytes), the port.
struct Address {
    uint8_t family = 4;
    std::array<uint8_t, 16> bytes{};
    uint16_t port = 0;
};

// Asks a host for its session.
struct EnumRequest {
    uint16_t version = kVersion;
    std::vector<uint8_t> Encode() const;
    static std::optional<EnumRequest> Decode(std::span<const uint8_t> body);
};

struct EnumReply {
    uint64_t instance = 0;
    uint8_t players = 0;
    uint8_t maxPlayers = 0;
    std::string name;
    std::vector<uint8_t> Encode() const;
    static std::optional<EnumReply> Decode(std::span<const uint8_t> body);
};

// Asks the host to take a player, who listens at `port` of the address it comes from.
struct JoinRequest {
    uint16_t version = kVersion;
    uint16_t port = 0;
    PlayerName name;
    std::vector<uint8_t> Encode() const;
    static std::optional<JoinRequest> Decode(std::span<const uint8_t> body);
};

// The host takes the newcomer: its id and join order, the number of the room it is in
// now, and every member of that room (the host first) with the token it admits the
// newcomer by.
struct Welcome {
    struct Member {
        PlayerId id = 0;
        uint32_t order = 0;
        uint64_t token = 0;
        Address address;
        PlayerName name;
    };
    uint64_t instance = 0;
    PlayerId id = 0;
    uint32_t order = 0;
    uint32_t epoch = 0;
    uint8_t maxPlayers = 0;
    std::string sessionName;
    std::vector<Member> members;
    std::vector<uint8_t> Encode() const;
    static std::optional<Welcome> Decode(std::span<const uint8_t> body);
};

// The host takes no player: the Result's number; to a program of another version, this
// one's magic and version after it. Whatever follows the reason is read by no one else.
struct Refuse {
    uint8_t why = 0;
    std::optional<uint16_t> version;
    std::vector<uint8_t> Encode() const;
    static std::optional<Refuse> Decode(std::span<const uint8_t> body);
};

// The host's word to a member: a newcomer, and the token its hello shows there.
struct AddPlayer {
    PlayerId id = 0;
    uint32_t order = 0;
    uint64_t token = 0;
    PlayerName name;
    std::vector<uint8_t> Encode() const;
    static std::optional<AddPlayer> Decode(std::span<const uint8_t> body);
};

// A newcomer's first word to a member.
struct PeerHello {
    uint16_t version = kVersion;
    uint64_t instance = 0;
    PlayerId id = 0;
    uint64_t token = 0;
    uint16_t port = 0;
    std::vector<uint8_t> Encode() const;
    static std::optional<PeerHello> Decode(std::span<const uint8_t> body);
};

// A message for the owner, at most kMaxMessage bytes.
struct Data {
    std::span<const uint8_t> message;
    static constexpr size_t kHeadSize = kLengthSize + 1;
    // The whole frame into `at`, which holds kHeadSize + the message.
    void EncodeInto(uint8_t* at) const;
    std::vector<uint8_t> Encode() const;
    static std::optional<Data> Decode(std::span<const uint8_t> body);
};

struct Keepalive {
    std::vector<uint8_t> Encode() const;
    static std::optional<Keepalive> Decode(std::span<const uint8_t> body);
};

// A word of the rules of who is in (membership.h's RulesWord, field for field): its
// kind (1 to kLastKind), the room it is about, two ballots, a player, and a room of at
// most kMaxPlayers.
struct Rules {
    static constexpr uint8_t kLastKind = 8;
    struct Member {
        PlayerId id = 0;
        uint32_t order = 0;
    };
    uint8_t kind = 0;
    uint32_t epoch = 0;
    uint64_t ballot = 0;
    uint64_t accepted = 0;
    PlayerId who = 0;
    std::vector<Member> room;
    std::vector<uint8_t> Encode() const;
    static std::optional<Rules> Decode(std::span<const uint8_t> body);
};

// Why the sender is done with the link (membership.h's Why, 1 to kLast); its close may
// follow.
struct Why {
    static constexpr uint8_t kLast = 6;
    uint8_t why = 0;
    std::vector<uint8_t> Encode() const;
    static std::optional<Why> Decode(std::span<const uint8_t> body);
};

// For the host to pass on to a player the sender has no link with.
struct Relay {
    PlayerId to = 0;
    std::span<const uint8_t> message;
    std::vector<uint8_t> Encode() const;
    static std::optional<Relay> Decode(std::span<const uint8_t> body);
};

// Passed on by the host from that player.
struct Relayed {
    PlayerId from = 0;
    std::span<const uint8_t> message;
    std::vector<uint8_t> Encode() const;
    static std::optional<Relayed> Decode(std::span<const uint8_t> body);
};

}  // namespace platform::net::frames
