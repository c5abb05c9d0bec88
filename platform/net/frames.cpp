/*
 * Turns the structs of the network protocol into frames of bytes and back. The encoders chain
 * fields through Writer, which puts a length and a kind byte in front; Data alone writes into
 * memory sized beforehand. The decoders take a body without its length, starting at the kind byte,
 * and read through Reader in the order the encoder wrote. Reader remembers the first failure, so a
 * decoder can read on and ask once at the end whether the frame holds.
 */
#include "platform/net/frames.h"

#include <algorithm>

#include "platform/net/wire.h"

namespace platform::net::frames {

namespace {

// Builds one frame field by field, its length first.
class Writer {
public:
    // Room for the length is kept at the front, because it is known only in Finish.
    explicit Writer(Kind kind) { bytes_.resize(kLengthSize); U8(static_cast<uint8_t>(kind)); }
    Writer& U8(uint8_t v) { bytes_.push_back(v); return *this; }
    Writer& U16(uint16_t v) { uint8_t b[2]; PutU16(b, v); return Bytes(b); }
    Writer& U32(uint32_t v) { uint8_t b[4]; PutU32(b, v); return Bytes(b); }
    Writer& U64(uint64_t v) { uint8_t b[8]; PutU64(b, v); return Bytes(b); }
    Writer& Text(const std::string& s)
    {
        // Cut to the longest text Reader::Text accepts, so a long name arrives shortened instead
        // of spoiling the whole frame.
        const size_t n = std::min(s.size(), kMaxNameLength);
        U8(static_cast<uint8_t>(n));
        bytes_.insert(bytes_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        return *this;
    }
    Writer& Name(const PlayerName& name) { return Text(name.shortName).Text(name.longName); }
    Writer& Greeting(uint16_t version) { return U32(kMagic).U16(version); }
    Writer& Bytes(std::span<const uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); return *this; }
    // The length counts the kind byte and the fields but not itself: a Why frame, with one field
    // of a byte, says 2. The bytes are moved out, so a Writer finishes once.
    std::vector<uint8_t> Finish()
    {
        PutU32(bytes_.data(), static_cast<uint32_t>(bytes_.size() - kLengthSize));
        return std::move(bytes_);
    }

private:
    std::vector<uint8_t> bytes_;
};

// Reads a body past its kind byte; a read past its end marks it bad and yields zeros.
class Reader {
public:
    Reader(std::span<const uint8_t> body, Kind kind) : b_(body)
    {
        // An empty body or another kind fails here, and the reads that follow then yield zeros or
        // empty values.
        ok_ = !b_.empty() && b_[0] == static_cast<uint8_t>(kind);
        pos_ = ok_ ? 1 : 0;
    }
    bool Ok() const { return ok_; }
    // Asks also that nothing is left over, so a frame with extra bytes at its end is refused.
    bool Whole() const { return ok_ && pos_ == b_.size(); }
    // Gives a view into the body, not a copy: the body must outlive whatever keeps it. The
    // position moves to the end, so Whole holds afterwards if nothing failed.
    std::span<const uint8_t> Rest()
    {
        std::span<const uint8_t> rest = ok_ ? b_.subspan(pos_) : std::span<const uint8_t>();
        pos_ = b_.size();
        return rest;
    }
    const uint8_t* Take(size_t n)
    {
        // Compared with what is left, not as pos_ + n, which could overflow. The subtraction
        // cannot wrap, since pos_ never passes the end.
        if (!ok_ || b_.size() - pos_ < n) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* p = b_.data() + pos_;
        pos_ += n;
        return p;
    }
    uint8_t U8() { const uint8_t* p = Take(1); return p ? p[0] : 0; }
    uint16_t U16() { const uint8_t* p = Take(2); return p ? GetU16(p) : 0; }
    uint32_t U32() { const uint8_t* p = Take(4); return p ? GetU32(p) : 0; }
    uint64_t U64() { const uint8_t* p = Take(8); return p ? GetU64(p) : 0; }
    std::string Text()
    {
        const uint8_t n = U8();
        // Marked bad before Take, which then returns null even when the body does hold that many
        // bytes.
        if (n > kMaxNameLength)
            ok_ = false;
        const uint8_t* p = Take(n);
        return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
    }
    PlayerName Name()
    {
        PlayerName name;
        name.shortName = Text();
        name.longName = Text();
        return name;
    }
    // The magic and the version: the version, or nothing without the magic.
    std::optional<uint16_t> Greeting()
    {
        // The read comes first and may itself clear ok_. A mismatch marks the reader bad, so the
        // caller's final check fails too.
        if (U32() != kMagic || !ok_) {
            ok_ = false;
            return std::nullopt;
        }
        const uint16_t version = U16();
        return ok_ ? std::optional<uint16_t>(version) : std::nullopt;
    }

private:
    std::span<const uint8_t> b_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Gives the frame only if the decoder's final check held, so half-read fields never reach a
// caller.
template <typename T>
std::optional<T> If(bool whole, T frame)
{
    return whole ? std::optional<T>(std::move(frame)) : std::nullopt;
}

}  // namespace

uint8_t KindOf(std::span<const uint8_t> body)
{
    return body.empty() ? 0 : body[0];
}

std::optional<uint16_t> VersionOf(std::span<const uint8_t> body)
{
    // Built with the body's own kind, so any kind passes as long as the greeting comes right after
    // it. What follows the version is not looked at, so it can be told even where the full decoder
    // would refuse the body.
    Reader r(body, static_cast<Kind>(KindOf(body)));
    return r.Greeting();
}

// The fields must already be encoded; they are copied as they are behind the length and kind.
std::vector<uint8_t> Frame(Kind kind, std::span<const uint8_t> fields)
{
    return Writer(kind).Bytes(fields).Finish();
}

std::vector<uint8_t> EnumRequest::Encode() const
{
    return Writer(Kind::EnumRequest).Greeting(version).Finish();
}

std::optional<EnumRequest> EnumRequest::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::EnumRequest);
    EnumRequest f;
    // The 0 never gets out: without a greeting the reader is bad and Whole refuses the frame. The
    // version itself is not judged here, only handed on.
    f.version = r.Greeting().value_or(0);
    return If(r.Whole(), f);
}

std::vector<uint8_t> EnumReply::Encode() const
{
    return Writer(Kind::EnumReply).U64(instance).U8(players).U8(maxPlayers).Text(name).Finish();
}

std::optional<EnumReply> EnumReply::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::EnumReply);
    EnumReply f;
    // One statement for each field, since the reads must run in the order Encode wrote them.
    f.instance = r.U64();
    f.players = r.U8();
    f.maxPlayers = r.U8();
    f.name = r.Text();
    return If(r.Whole(), f);
}

std::vector<uint8_t> JoinRequest::Encode() const
{
    return Writer(Kind::JoinRequest).Greeting(version).U16(port).Name(name).Finish();
}

std::optional<JoinRequest> JoinRequest::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::JoinRequest);
    JoinRequest f;
    f.version = r.Greeting().value_or(0);
    f.port = r.U16();
    f.name = r.Name();
    // Port 0 is refused even when the frame is otherwise whole.
    return If(r.Whole() && f.port != 0, f);
}

std::vector<uint8_t> Welcome::Encode() const
{
    Writer w(Kind::Welcome);
    w.U64(instance).U32(id).U32(order).U32(epoch).U8(maxPlayers).Text(sessionName);
    // The count is a single byte, so at most 255 members can be told.
    w.U8(static_cast<uint8_t>(members.size()));
    for (const Member& m : members)
        w.U32(m.id).U32(m.order).U64(m.token).U8(m.address.family).Bytes(m.address.bytes).U16(m.address.port).Name(m.name);
    return w.Finish();
}

std::optional<Welcome> Welcome::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::Welcome);
    Welcome f;
    f.instance = r.U64();
    f.id = r.U32();
    f.order = r.U32();
    f.epoch = r.U32();
    f.maxPlayers = r.U8();
    f.sessionName = r.Text();
    const uint8_t count = r.U8();
    // Stops at the first failed read, so a short body that claims 255 members does not fill the
    // list with empty ones.
    for (uint8_t i = 0; i < count && r.Ok(); ++i) {
        Member m;
        m.id = r.U32();
        m.order = r.U32();
        m.token = r.U64();
        m.address.family = r.U8();
        // The address takes the same number of bytes for either family. On a short body Take gives
        // null and the copy is skipped.
        if (const uint8_t* raw = r.Take(m.address.bytes.size()))
            std::copy_n(raw, m.address.bytes.size(), m.address.bytes.begin());
        m.address.port = r.U16();
        // One bad member refuses the whole frame. A name that fails after this check is still
        // added, but Whole then turns the frame down.
        if (!r.Ok() || m.address.port == 0 || (m.address.family != 4 && m.address.family != 6))
            return std::nullopt;
        m.name = r.Name();
        f.members.push_back(std::move(m));
    }
    return If(r.Whole(), std::move(f));
}

std::vector<uint8_t> Refuse::Encode() const
{
    Writer w(Kind::Refuse);
    w.U8(why);
    // The greeting is written only when there is a version to tell, and it comes last, after the
    // reason.
    if (version)
        w.Greeting(*version);
    return w.Finish();
}

std::optional<Refuse> Refuse::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::Refuse);
    Refuse f;
    f.why = r.U8();
    // Ok and not Whole, because a greeting may follow the reason. It is not read here, so version
    // keeps its default.
    return If(r.Ok(), f);
}

std::vector<uint8_t> AddPlayer::Encode() const
{
    return Writer(Kind::AddPlayer).U32(id).U32(order).U64(token).Name(name).Finish();
}

std::optional<AddPlayer> AddPlayer::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::AddPlayer);
    AddPlayer f;
    f.id = r.U32();
    f.order = r.U32();
    f.token = r.U64();
    f.name = r.Name();
    // An id or a token of 0 is refused, though Encode would write either.
    return If(r.Whole() && f.id != 0 && f.token != 0, std::move(f));
}

std::vector<uint8_t> PeerHello::Encode() const
{
    return Writer(Kind::PeerHello).Greeting(version).U64(instance).U32(id).U64(token).U16(port).Finish();
}

std::optional<PeerHello> PeerHello::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::PeerHello);
    PeerHello f;
    f.version = r.Greeting().value_or(0);
    f.instance = r.U64();
    f.id = r.U32();
    f.token = r.U64();
    f.port = r.U16();
    // Of the values only the port is checked; id, token and instance are handed on as read.
    return If(r.Whole() && f.port != 0, f);
}

// The caller provides kHeadSize + message.size() bytes at `at`. The length is one more than the
// message, for the kind: a message of 10 bytes says 11.
void Data::EncodeInto(uint8_t* at) const
{
    PutU32(at, static_cast<uint32_t>(1 + message.size()));
    at[kLengthSize] = static_cast<uint8_t>(Kind::Data);
    std::copy(message.begin(), message.end(), at + kHeadSize);
}

std::vector<uint8_t> Data::Encode() const
{
    std::vector<uint8_t> frame(kHeadSize + message.size());
    EncodeInto(frame.data());
    return frame;
}

std::optional<Data> Data::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::Data);
    const Data f{r.Rest()};
    // An empty message is allowed, so Ok is what tells it from a body of another kind, for which
    // Rest is empty too.
    return If(r.Ok() && f.message.size() <= kMaxMessage, f);
}

std::vector<uint8_t> Keepalive::Encode() const
{
    return Writer(Kind::Keepalive).Finish();
}

std::optional<Keepalive> Keepalive::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::Keepalive);
    // Whole allows the kind byte and nothing after it.
    return If(r.Whole(), Keepalive{});
}

std::vector<uint8_t> Rules::Encode() const
{
    Writer w(Kind::Rules);
    w.U8(kind).U32(epoch).U64(ballot).U64(accepted).U32(who).U8(static_cast<uint8_t>(room.size()));
    for (const Member& m : room)
        w.U32(m.id).U32(m.order);
    return w.Finish();
}

std::optional<Rules> Rules::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::Rules);
    Rules f;
    f.kind = r.U8();
    // A body that is too short or of another kind reads as 0 here, so this check refuses it as
    // well.
    if (f.kind == 0 || f.kind > kLastKind)
        return std::nullopt;
    f.epoch = r.U32();
    f.ballot = r.U64();
    f.accepted = r.U64();
    f.who = r.U32();
    const uint8_t count = r.U8();
    // Checked before the loop, so that the count cannot make the room grow past kMaxPlayers.
    if (count > kMaxPlayers)
        return std::nullopt;
    for (uint8_t i = 0; i < count && r.Ok(); ++i) {
        Member m;
        m.id = r.U32();
        m.order = r.U32();
        f.room.push_back(m);
    }
    return If(r.Whole(), std::move(f));
}

std::vector<uint8_t> Why::Encode() const
{
    return Writer(Kind::Why).U8(why).Finish();
}

std::optional<Why> Why::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::Why);
    Why f;
    f.why = r.U8();
    // Reasons run from 1 to kLast; anything outside is refused.
    return If(r.Whole() && f.why != 0 && f.why <= kLast, f);
}

std::vector<uint8_t> Relay::Encode() const
{
    // The message has no length of its own: it runs to the end of the frame, so it must come last.
    return Writer(Kind::Relay).U32(to).Bytes(message).Finish();
}

std::optional<Relay> Relay::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::Relay);
    Relay f;
    f.to = r.U32();
    f.message = r.Rest();
    return If(r.Ok(), f);
}

std::vector<uint8_t> Relayed::Encode() const
{
    return Writer(Kind::Relayed).U32(from).Bytes(message).Finish();
}

std::optional<Relayed> Relayed::Decode(std::span<const uint8_t> body)
{
    Reader r(body, Kind::Relayed);
    Relayed f;
    f.from = r.U32();
    f.message = r.Rest();
    // Rest has taken everything after the sender's id, so Ok is enough; a body too short for the
    // id fails it.
    return If(r.Ok(), f);
}

}  // namespace platform::net::frames
