// The session's frames, written and read back field by field: every kind as it was
// written, and nothing from a frame cut short, one with a byte past fields that end it,
// a name longer than a name, or a welcome's address that is none.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/net/frames.h"
#include "platform/net/wire.h"

namespace {
namespace frames_unit {

namespace net = platform::net;
namespace frames = platform::net::frames;

using Body = std::span<const uint8_t>;

// The message carried by the Data, Relay and Relayed cases. Each lambda compares the decoded bytes
// with this same vector, so changing it keeps both sides in step.
const std::vector<uint8_t> kHello = {'h', 'e', 'l', 'l', 'o'};

// Passing both ends makes a difference in length count as a mismatch: a message that lost its last
// byte fails, as does one that gained a byte.
bool Same(Body a, const std::vector<uint8_t>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool SameName(const net::PlayerName& a, const net::PlayerName& b)
{
    return a.shortName == b.shortName && a.longName == b.longName;
}

// One member at an IPv4 address and one at an IPv6 address, so one welcome takes both forms
// through the encoder and decoder. Its id 11, order 3, epoch 5 and room of 8 all differ, so two
// fields swapped on the way would show. WhatNoFrameHolds overwrites the address of the second
// member and relies on there being two.
frames::Welcome TwoMembers()
{
    frames::Welcome w{0x1234567, 11, 3, 5, 8, "GAME", {}};
    w.members.push_back({3, 0, 99, {4, {127, 0, 0, 1}, 4000}, {"host", "ALIEN"}});
    w.members.push_back({5, 2, 77, {6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 4001}, {"bob", "HUMAN"}});
    return w;
}

struct FrameCase {
    const char* name;
    std::vector<uint8_t> frame;
    // Also called with bodies that are damaged on purpose, so it has to test the decoded optional
    // before reading a field and answer false when there is none.
    std::function<bool(Body)> readsBack;   // decoded, with the fields written
    // When false, the cut-short check is skipped along with the one for an extra byte.
    bool endsWithItsFields;                // a byte more is out of place
};

std::vector<FrameCase> Cases()
{
    // The Welcome lambda captures this by value, because it runs after Cases() has returned and
    // this local is gone.
    const frames::Welcome welcome = TwoMembers();
    return {
        {"EnumRequest", frames::EnumRequest{7}.Encode(),
         [](Body b) { auto f = frames::EnumRequest::Decode(b); return f && f->version == 7; }, true},
        {"EnumReply", frames::EnumReply{42, 3, 8, "GAME"}.Encode(),
         [](Body b) {
             auto f = frames::EnumReply::Decode(b);
             return f && f->instance == 42 && f->players == 3 && f->maxPlayers == 8 && f->name == "GAME";
         },
         true},
        {"JoinRequest", frames::JoinRequest{frames::kVersion, 4000, {"ann", "HUMAN"}}.Encode(),
         [](Body b) {
             auto f = frames::JoinRequest::Decode(b);
             return f && f->version == frames::kVersion && f->port == 4000 && SameName(f->name, {"ann", "HUMAN"});
         },
         true},
        {"Welcome", welcome.Encode(),
         [welcome](Body b) {
             auto f = frames::Welcome::Decode(b);
             // The member counts are compared before the loop, which indexes both lists by the
             // decoded one's size.
             if (!f || f->instance != welcome.instance || f->id != welcome.id || f->order != welcome.order ||
                 f->epoch != welcome.epoch || f->maxPlayers != welcome.maxPlayers || f->sessionName != welcome.sessionName ||
                 f->members.size() != welcome.members.size())
                 return false;
             for (size_t i = 0; i < f->members.size(); ++i) {
                 const auto &m = f->members[i], &w = welcome.members[i];
                 if (m.id != w.id || m.order != w.order || m.token != w.token || m.address.family != w.address.family ||
                     m.address.bytes != w.address.bytes || m.address.port != w.address.port || !SameName(m.name, w.name))
                     return false;
             }
             return true;
         },
         true},
        {"RefuseOtherVersion", frames::Refuse{12, 9}.Encode(),
         [](Body b) { auto f = frames::Refuse::Decode(b); return f && f->why == 12; }, false},
        {"AddPlayer", frames::AddPlayer{20, 2, 99, {"q", "HUMAN"}}.Encode(),
         [](Body b) {
             auto f = frames::AddPlayer::Decode(b);
             return f && f->id == 20 && f->order == 2 && f->token == 99 && SameName(f->name, {"q", "HUMAN"});
         },
         true},
        {"PeerHello", frames::PeerHello{frames::kVersion, 0x1234, 12, 77, 4001}.Encode(),
         [](Body b) {
             auto f = frames::PeerHello::Decode(b);
             return f && f->instance == 0x1234 && f->id == 12 && f->token == 77 && f->port == 4001;
         },
         true},
        {"Data", frames::Data{kHello}.Encode(),
         [](Body b) { auto f = frames::Data::Decode(b); return f && Same(f->message, kHello); }, false},
        {"Keepalive", frames::Keepalive{}.Encode(), [](Body b) { return frames::Keepalive::Decode(b).has_value(); }, true},
        {"Rules", frames::Rules{5, 7, 0x300000002, 9, 4, {{3, 0}, {5, 2}}}.Encode(),
         [](Body b) {
             auto f = frames::Rules::Decode(b);
             // The ballot, 0x300000002, needs more than 32 bits: cut to its low half it would read
             // as 2 and fail here. Checking the second room entry shows that the reader steps over
             // the first by the right number of bytes.
             return f && f->kind == 5 && f->epoch == 7 && f->ballot == 0x300000002 && f->accepted == 9 && f->who == 4 &&
                    f->room.size() == 2 && f->room[1].id == 5 && f->room[1].order == 2;
         },
         true},
        {"Why", frames::Why{3}.Encode(), [](Body b) { auto f = frames::Why::Decode(b); return f && f->why == 3; }, true},
        {"Relay", frames::Relay{3, kHello}.Encode(),
         [](Body b) { auto f = frames::Relay::Decode(b); return f && f->to == 3 && Same(f->message, kHello); }, false},
        {"Relayed", frames::Relayed{4, kHello}.Encode(),
         [](Body b) { auto f = frames::Relayed::Decode(b); return f && f->from == 4 && Same(f->message, kHello); }, false},
    };
}

TEST(Frames, EveryKindReadsBackAsWritten)
{
    for (const FrameCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Fatal, because the lines below read the length field and the kind byte that follows it.
        ASSERT_GE(c.frame.size(), frames::kLengthSize + 1);
        // The length leaves out its own bytes, so it equals what remains of the frame after the
        // first kLengthSize bytes.
        EXPECT_EQ(net::GetU32(c.frame.data()), c.frame.size() - frames::kLengthSize) << "the length is the body's";
        const Body body = Body(c.frame).subspan(frames::kLengthSize);
        EXPECT_TRUE(c.readsBack(body));
        // Read as no other kind.
        std::vector<uint8_t> other(body.begin(), body.end());
        // The first byte of a body is its kind. This moves it to the next of the 13 kinds and
        // wraps at the end: 7 becomes 8, and 13 becomes 13 % 13 + 1 = 1. The result never equals
        // the kind it started from.
        other[0] = static_cast<uint8_t>(other[0] % 13 + 1);
        EXPECT_FALSE(c.readsBack(other));
        if (!c.endsWithItsFields)
            continue;
        // A body of one byte is the kind alone and has no field to cut.
        if (body.size() > 1) {
            EXPECT_FALSE(c.readsBack(body.first(body.size() - 1))) << "read cut short";
        }
        std::vector<uint8_t> longer(body.begin(), body.end());
        longer.push_back(0);
        EXPECT_FALSE(c.readsBack(longer)) << "read with a byte past its fields";
    }
}

// A data frame holds a message of at most kMaxMessage bytes; a name is cut to
// kMaxNameLength as it is written and one longer is not read; a welcome's member
// listens at an IPv4 or IPv6 address and a port; a rules word or a why holds a value of
// its list.
TEST(Frames, WhatNoFrameHolds)
{
    const std::vector<uint8_t> largest(net::kMaxMessage, 1), over(net::kMaxMessage + 1, 1);
    // The span returned points into the vector passed in, so each encoded frame below is kept in a
    // named variable; a temporary would be gone before the body is decoded.
    auto body = [](const std::vector<uint8_t>& frame) { return Body(frame).subspan(frames::kLengthSize); };
    const auto largestFrame = frames::Data{largest}.Encode(), overFrame = frames::Data{over}.Encode();
    EXPECT_TRUE(frames::Data::Decode(body(largestFrame)));
    // Encode still writes the oversized message, so the limit under test is the decoder's.
    EXPECT_FALSE(frames::Data::Decode(body(overFrame)));

    const std::string longName(net::kMaxNameLength + 5, 'n');
    const auto named = frames::EnumReply{1, 1, 8, longName}.Encode();
    const auto reply = frames::EnumReply::Decode(body(named));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->name, longName.substr(0, net::kMaxNameLength));
    // Built by hand, since Encode would cut the name and never produce one that is too long.
    std::vector<uint8_t> tooLong = {static_cast<uint8_t>(frames::Kind::EnumReply)};
    // One byte of kind, eight of instance, then one each for players and maxPlayers: 11 bytes,
    // with the name's length next.
    tooLong.resize(1 + 8 + 2, 0);
    tooLong.push_back(static_cast<uint8_t>(net::kMaxNameLength + 1));
    // As many letters follow as the length byte announces, so the frame is refused for the name's
    // size and not for missing bytes.
    tooLong.resize(tooLong.size() + net::kMaxNameLength + 1, 'n');
    EXPECT_FALSE(frames::EnumReply::Decode(tooLong));

    // The first has a family that is neither 4 nor 6, the second a good IPv4 address with port 0.
    for (const frames::Address bad : {frames::Address{5, {127, 0, 0, 1}, 4000}, frames::Address{4, {127, 0, 0, 1}, 0}}) {
        frames::Welcome w = TwoMembers();
        // A fresh welcome each time, with the first member left valid, so the refusal can only
        // come from this address.
        w.members[1].address = bad;
        const auto frame = w.Encode();
        EXPECT_FALSE(frames::Welcome::Decode(body(frame))) << int(bad.family) << " " << bad.port;
    }

    // A word of the rules of a kind they do not have, a why that is not one.
    for (const uint8_t kind : {0, frames::Rules::kLastKind + 1, 255}) {
        const auto frame = frames::Rules{kind, 1, 0, 0, 0, {}}.Encode();
        EXPECT_FALSE(frames::Rules::Decode(body(frame))) << int(kind);
    }
    for (const uint8_t why : {0, frames::Why::kLast + 1, 255}) {
        const auto frame = frames::Why{why}.Encode();
        EXPECT_FALSE(frames::Why::Decode(body(frame))) << int(why);
    }
}

}  // namespace frames_unit
}  // namespace
