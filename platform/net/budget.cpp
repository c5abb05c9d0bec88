/*
 * Keeps what each player owes in three maps: a charge adds a message's cost, a repayment takes the
 * same cost off, and passing time pays off words. Watch joins these: it lets time repay, drops the
 * players that owe under half of every share, and notes when it first saw another one spent.
 * Overdue measures from those times, which Excuse and Restart move forward.
 */
#include "platform/net/budget.h"

#include <algorithm>
#include <iterator>

namespace platform::net {

size_t Budget::Owed(const Owing& by, PlayerId id)
{
    const auto it = by.find(id);
    return it == by.end() ? 0 : it->second;
}

// Takes off the same cost that was charged, never more: the sum is unsigned and would wrap. An
// entry that reaches zero goes, so the map holds debtors only.
void Budget::Settle(Owing& by, PlayerId id, size_t cost)
{
    auto it = by.find(id);
    if (it != by.end() && (it->second -= cost) == 0)
        by.erase(it);
}

void Budget::Charge(PlayerId from, size_t bytes)
{
    held_ += Cost(bytes);
    if (from != 0)
        inbox_[from] += Cost(bytes);
}

void Budget::Repay(PlayerId from, size_t bytes)
{
    held_ -= Cost(bytes);
    if (from != 0)
        Settle(inbox_, from, Cost(bytes));
}

void Budget::ChargePassed(PlayerId payer, size_t bytes)
{
    passed_[payer] += Cost(bytes);
}

void Budget::RepayPassed(PlayerId payer, size_t bytes)
{
    Settle(passed_, payer, Cost(bytes));
}

void Budget::ChargeWord(PlayerId from, size_t bytes, int64_t now)
{
    // Time is settled first, or the time already gone by would repay a word that has only just
    // come.
    RepayWords(now);
    if (from != 0)
        words_[from] += Cost(bytes);
}

void Budget::RepayWords(int64_t now)
{
    // The first call, or a clock that went back, only sets the starting point and repays nothing.
    if (repaidTo_ == 0 || now < repaidTo_) {
        repaidTo_ = now;
        return;
    }
    // Repaid in whole bytes: what time has not yet made a byte waits for a later pass.
    const int64_t millis = now - repaidTo_;
    // With the default limit a share returns in 2500 ms, so 1 ms repays 262144 / 2500 = 104 bytes
    // to each player.
    const auto repaid = static_cast<size_t>(millis * static_cast<int64_t>(kWordsShare) / refillMillis_);
    if (repaid == 0)
        return;
    repaidTo_ = now;
    for (auto it = words_.begin(); it != words_.end();)
        it = it->second <= repaid ? words_.erase(it) : (it->second -= repaid, std::next(it));
}

bool Budget::Spent(PlayerId id) const
{
    return id != 0 &&
           (Owed(inbox_, id) >= kInboxShare || Owed(passed_, id) >= kPassedShare || Owed(words_, id) >= kWordsShare);
}

bool Budget::Cleared(PlayerId id) const
{
    return Owed(inbox_, id) < kInboxShare / 2 && Owed(passed_, id) < kPassedShare / 2 &&
           Owed(words_, id) < kWordsShare / 2;
}

void Budget::Watch(int64_t now)
{
    RepayWords(now);
    std::erase_if(spentSince_, [this](const auto& watched) { return Cleared(watched.first); });
    if (Full())
        return Restart(now);
    for (const Owing* by : {&inbox_, &passed_, &words_})
        for (const auto& [id, owed] : *by)
            if (Spent(id))
                spentSince_.try_emplace(id, now);
}

void Budget::Excuse(int64_t still, int64_t now)
{
    // Capped at now, so that no watch starts in the future.
    for (auto& [id, since] : spentSince_)
        since = std::min(since + still, now);
}

void Budget::Restart(int64_t now)
{
    for (auto& [id, since] : spentSince_)
        since = std::max(since, now);
}

bool Budget::Overdue(PlayerId id, int64_t now, int64_t limit) const
{
    const auto it = spentSince_.find(id);
    return it != spentSince_.end() && now - it->second >= limit;
}

}  // namespace platform::net
