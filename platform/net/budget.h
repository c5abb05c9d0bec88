#pragma once
// What each player's words cost this machine. Every message a player causes (an empty
// one too) is paid from that player's own budget, counted in bytes with kMessageCost
// more for each, so that a flood of small words holds no more and holds up others' words
// no longer than a few large ones: the messages waiting for the owner until it takes
// them, and the frames the host passes on for the player until they have gone out. A
// player that has spent its share is not read meanwhile; the owner's messages in all
// have a limit of their own, past which nobody is read. A player that stays past its
// share for a silence limit floods: it holds up this machine (which spends its time on
// it) and is given up as one fallen behind.
//
// Words that wait for no one (the rules' words, whys, keepalives, words to pass on that
// go nowhere) cost their sender at once and are repaid with time, a share every quarter
// of a silence limit: what they cost this machine (the answers they cause are charged
// as frames passed on) grows with nobody's flood but the sender's, and an honest
// player's few never come near.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace platform::net {

using PlayerId = uint32_t;

class Budget {
public:
    static constexpr size_t kMessageCost = 1024;
    static constexpr size_t kInboxLimit = 16u << 20;   // waiting for the owner, from all
    static constexpr size_t kInboxShare = 1u << 20;    // of it, caused by one player
    static constexpr size_t kPassedShare = 1u << 20;   // queued by the host to pass on for one player
    static constexpr size_t kWordsShare = 256u << 10;  // words that wait for no one, by one player

    // `limitMillis`: the silence limit, a quarter of which repays a share of words.
    explicit Budget(int64_t limitMillis = 10000) : refillMillis_(limitMillis / 4 > 0 ? limitMillis / 4 : 1) {}

    // What a message of so many bytes costs.
    static constexpr size_t Cost(size_t bytes) { return bytes + kMessageCost; }

    // A message for the owner from `from` (the system's, kSystemSender: the whole only),
    // and its leaving the inbox.
    void Charge(PlayerId from, size_t bytes);
    void Repay(PlayerId from, size_t bytes);
    // A frame the host passes on for `payer`, and its going out (or being lost).
    void ChargePassed(PlayerId payer, size_t bytes);
    void RepayPassed(PlayerId payer, size_t bytes);
    // A word from `from` that waits for no one, at `now`.
    void ChargeWord(PlayerId from, size_t bytes, int64_t now);

    // What the owner's messages cost in all.
    size_t Held() const { return held_; }
    // The owner's messages fill the inbox: nobody is read until it takes some.
    bool Full() const { return held_ >= kInboxLimit; }
    // `id` has spent its share here: its connection is not read meanwhile.
    bool Spent(PlayerId id) const;
    // A word passed on for `id` still finds room among the owner's messages.
    bool Room(PlayerId id) const { return Owed(inbox_, id) < kInboxShare; }

    // Each pass (time repays words up to `now`): a player spent here is watched from then
    // until it owes under half its share again, so that a word of its taken now and then
    // does not free a flood. While the owner's messages fill the inbox nobody is read for
    // that, and every watch starts again.
    void Watch(int64_t now);
    // This machine stood still for `still` up to `now`, or (Restart) long enough for the
    // others to take it for silent: its own standing still is charged to no one.
    void Excuse(int64_t still, int64_t now);
    void Restart(int64_t now);
    // Watched for `limit` or longer.
    bool Overdue(PlayerId id, int64_t now, int64_t limit) const;

private:
    using Owing = std::unordered_map<PlayerId, size_t>;
    static size_t Owed(const Owing& by, PlayerId id);
    static void Settle(Owing& by, PlayerId id, size_t cost);
    bool Cleared(PlayerId id) const;
    void RepayWords(int64_t now);

    size_t held_ = 0;
    Owing inbox_;    // of the owner's messages, each player's
    Owing passed_;   // what the host passes on for each player
    Owing words_;    // each player's words, less what time has repaid
    int64_t refillMillis_;
    int64_t repaidTo_ = 0;   // the time the words are repaid up to
    std::unordered_map<PlayerId, int64_t> spentSince_;   // the players watched
};

}  // namespace platform::net
