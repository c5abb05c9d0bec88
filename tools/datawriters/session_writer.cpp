/*
 * Encodes session frames by filling the structs of platform::net::frames and calling their Encode,
 * so the field layout is kept there and not repeated here. SessionFrame is the exception: it wraps
 * field bytes the caller has already laid out. The functions share no state, and each result is a
 * separate byte vector for one frame.
 */
#include "tools/datawriters/session_writer.h"

namespace datawriters {

namespace frames = platform::net::frames;

std::vector<uint8_t> SessionFrame(SessionFrameKind kind, std::span<const uint8_t> fields)
{
    // The fields are passed on as given, so they can be cut short or hold values that the structs
    // would not produce.
    return frames::Frame(kind, fields);
}

std::vector<uint8_t> SessionEnumRequest(uint16_t version)
{
    return frames::EnumRequest{version}.Encode();
}

std::vector<uint8_t> SessionEnumReply(uint64_t instance, uint8_t players, uint8_t maxPlayers, const std::string& name)
{
    return frames::EnumReply{instance, players, maxPlayers, name}.Encode();
}

std::vector<uint8_t> SessionJoinRequest(uint16_t port, const std::string& shortName, const std::string& longName,
                                        uint16_t version)
{
    return frames::JoinRequest{version, port, {shortName, longName}}.Encode();
}

std::vector<uint8_t> SessionWelcomeFrame(const SessionWelcome& welcome)
{
    return welcome.Encode();
}

std::vector<uint8_t> SessionRefuse(uint8_t why)
{
    // The empty optional means no version goes with the reason; SessionRefuseOtherVersion is the
    // variant that supplies one.
    return frames::Refuse{why, std::nullopt}.Encode();
}

std::vector<uint8_t> SessionRefuseOtherVersion(uint16_t version)
{
    return frames::Refuse{kSessionRefuseOtherVersion, version}.Encode();
}

std::vector<uint8_t> SessionAddPlayer(uint32_t id, uint32_t order, uint64_t token, const std::string& shortName,
                                      const std::string& longName)
{
    return frames::AddPlayer{id, order, token, {shortName, longName}}.Encode();
}

std::vector<uint8_t> SessionPeerHello(uint64_t instance, uint32_t id, uint64_t token, uint16_t port)
{
    // The version is fixed to the program's own here, unlike in the enum and join requests; a
    // hello with another version has to go through SessionFrame.
    return frames::PeerHello{frames::kVersion, instance, id, token, port}.Encode();
}

std::vector<uint8_t> SessionData(std::span<const uint8_t> message)
{
    return frames::Data{message}.Encode();
}

std::vector<uint8_t> SessionWhy(uint8_t why)
{
    return frames::Why{why}.Encode();
}

std::vector<uint8_t> SessionKeepalive()
{
    return frames::Keepalive{}.Encode();
}

std::vector<uint8_t> SessionRules(const frames::Rules& word)
{
    return word.Encode();
}

std::vector<uint8_t> SessionRelay(uint32_t to, std::span<const uint8_t> message)
{
    return frames::Relay{to, message}.Encode();
}

std::vector<uint8_t> SessionRelayed(uint32_t from, std::span<const uint8_t> message)
{
    return frames::Relayed{from, message}.Encode();
}

}  // namespace datawriters
