/*
 * Judges joins, hellos and rooms named by other machines from the arguments alone, keeping no
 * state. JudgeHello therefore does not mark a token as used or a newcomer as linked; its caller
 * has to, or a second hello would be admitted. WelcomeSound and RoomSound share EachOnce for the
 * check on ids and orders.
 */
#include "platform/net/admission.h"

#include <algorithm>

namespace platform::net {

// The order of the tests picks the reason given: a room both started and full answers Started.
Result JoinVerdict(const JoinRoom& room, const std::string& shortName, const NamePolicy& names)
{
    if (!room.hosting)
        return Result::NotFound;
    if (room.locked)
        return Result::Started;
    if (room.players >= room.maxPlayers)
        return Result::Full;
    if (std::any_of(room.names.begin(), room.names.end(),
                    [&](const std::string& name) { return SameName(name, shortName, names.shownLength); }))
        return Result::NameTaken;
    if (!names.Shown(shortName))
        return Result::BadName;
    return Result::Ok;
}

HelloVerdict JudgeHello(const frames::PeerHello& hello, uint64_t instance, PlayerId local, const Expected& expected)
{
    // Comes before the wait, so a hello for another session or version is refused at once.
    if (hello.version != frames::kVersion || hello.instance != instance)
        return HelloVerdict::Refuse;
    if (!expected.known)
        return HelloVerdict::Wait;
    // The first to show the token came in; a second hello for the id is someone else.
    if (expected.linked || expected.token == 0 || expected.token != hello.token || hello.id == local)
        return HelloVerdict::Refuse;
    return HelloVerdict::Admit;
}

namespace {

// Every player's id (none 0) and join order once.
template <typename Member>
bool EachOnce(std::span<const Member> members)
{
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].id == 0)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (members[j].id == members[i].id || members[j].order == members[i].order)
                return false;
    }
    return true;
}

}  // namespace

bool WelcomeSound(const frames::Welcome& w)
{
    const auto& members = w.members;
    const bool unique = w.id != 0 && EachOnce<frames::Welcome::Member>(members) &&
                        std::none_of(members.begin(), members.end(), [&](const frames::Welcome::Member& m) {
                            return m.id == w.id || m.order == w.order;
                        });
    const size_t count = members.size();
    // The count is strict because the joiner needs a place too: with maxPlayers 4, three members
    // pass and four do not.
    return unique && w.epoch != 0 && count != 0 && count < static_cast<size_t>(kMaxPlayers) && w.maxPlayers <= kMaxPlayers &&
           count < w.maxPlayers;
}

bool RoomSound(std::span<const frames::Rules::Member> room, size_t maxPlayers)
{
    return room.size() <= maxPlayers && EachOnce(room);
}

Result RefusalResult(uint8_t why)
{
    // Only these reasons are taken from the wire. Any other byte, even the one for Ok, reads as
    // NotFound, so a refusal cannot pass for success.
    for (Result r : {Result::Full, Result::Started, Result::NameTaken, Result::BadName, Result::OtherVersion})
        if (why == static_cast<uint8_t>(r))
            return r;
    return Result::NotFound;
}

}  // namespace platform::net
