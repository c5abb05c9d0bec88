#include "tools/datawriters/session_writer.h"

#include <algorithm>

namespace datawriters {

namespace {

constexpr uint32_t kMagic = 0x4B535654;   // "TVSK"
constexpr size_t kNameLimit = 31;

class Fields {
public:
    Fields& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Fields& U16(uint16_t v) { return Le(v, 2); }
    Fields& U32(uint32_t v) { return Le(v, 4); }
    Fields& U64(uint64_t v) { return Le(v, 8); }
    Fields& Text(const std::string& s)
    {
        const size_t n = std::min(s.size(), kNameLimit);
        U8(static_cast<uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        return *this;
    }
    Fields& Handshake(uint16_t version = kSessionVersion) { return U32(kMagic).U16(version); }
    std::vector<uint8_t> bytes;

private:
    Fields& Le(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
};

}  // namespace

std::vector<uint8_t> SessionFrame(SessionFrameKind kind, std::span<const uint8_t> fields)
{
    const uint32_t length = static_cast<uint32_t>(fields.size() + 1);
    std::vector<uint8_t> out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    out.push_back(static_cast<uint8_t>(kind));
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

std::vector<uint8_t> SessionEnumRequest(uint16_t version)
{
    return SessionFrame(SessionFrameKind::EnumRequest, Fields().Handshake(version).bytes);
}

std::vector<uint8_t> SessionEnumReply(uint64_t instance, uint8_t players, uint8_t maxPlayers, const std::string& name)
{
    return SessionFrame(SessionFrameKind::EnumReply, Fields().U64(instance).U8(players).U8(maxPlayers).Text(name).bytes);
}

std::vector<uint8_t> SessionJoinRequest(uint16_t port, const std::string& shortName, const std::string& longName,
                                        uint16_t version)
{
    return SessionFrame(SessionFrameKind::JoinRequest,
                        Fields().Handshake(version).U16(port).Text(shortName).Text(longName).bytes);
}

std::vector<uint8_t> SessionWelcomeFrame(const SessionWelcome& w)
{
    Fields f;
    f.U64(w.instance).U32(w.id).U32(w.order).U8(w.maxPlayers).Text(w.sessionName);
    f.U8(static_cast<uint8_t>(w.members.size()));
    for (const SessionMember& m : w.members) {
        f.U32(m.id).U32(m.order).U64(m.token).U8(m.family);
        std::vector<uint8_t> raw(16, 0);
        std::copy_n(m.address.begin(), std::min<size_t>(m.address.size(), 16), raw.begin());
        f.bytes.insert(f.bytes.end(), raw.begin(), raw.end());
        f.U16(m.port).Text(m.shortName).Text(m.longName);
    }
    return SessionFrame(SessionFrameKind::Welcome, f.bytes);
}

std::vector<uint8_t> SessionRefuse(uint8_t why)
{
    return SessionFrame(SessionFrameKind::Refuse, Fields().U8(why).bytes);
}

std::vector<uint8_t> SessionRefuseOtherVersion(uint16_t version)
{
    return SessionFrame(SessionFrameKind::Refuse, Fields().U8(kSessionRefuseOtherVersion).Handshake(version).bytes);
}

std::vector<uint8_t> SessionAddPlayer(uint32_t id, uint32_t order, uint64_t token, const std::string& shortName,
                                      const std::string& longName)
{
    return SessionFrame(SessionFrameKind::AddPlayer,
                        Fields().U32(id).U32(order).U64(token).Text(shortName).Text(longName).bytes);
}

std::vector<uint8_t> SessionPeerHello(uint64_t instance, uint32_t id, uint64_t token, uint16_t port)
{
    return SessionFrame(SessionFrameKind::PeerHello,
                        Fields().Handshake().U64(instance).U32(id).U64(token).U16(port).bytes);
}

std::vector<uint8_t> SessionData(std::span<const uint8_t> message)
{
    return SessionFrame(SessionFrameKind::Data, message);
}

std::vector<uint8_t> SessionLeave()
{
    return SessionFrame(SessionFrameKind::Leave, {});
}

std::vector<uint8_t> SessionKeepalive()
{
    return SessionFrame(SessionFrameKind::Keepalive, {});
}

std::vector<uint8_t> SessionGone(uint32_t id)
{
    uint8_t b[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id >> 16),
                    static_cast<uint8_t>(id >> 24)};
    return SessionFrame(SessionFrameKind::Gone, b);
}

std::vector<uint8_t> SessionRelay(uint32_t to, std::span<const uint8_t> message)
{
    Fields f;
    f.U32(to).bytes.insert(f.bytes.end(), message.begin(), message.end());
    return SessionFrame(SessionFrameKind::Relay, f.bytes);
}

std::vector<uint8_t> SessionRelayed(uint32_t from, std::span<const uint8_t> message)
{
    Fields f;
    f.U32(from).bytes.insert(f.bytes.end(), message.begin(), message.end());
    return SessionFrame(SessionFrameKind::Relayed, f.bytes);
}

}  // namespace datawriters
