#include "platform/net/budget.h"

namespace platform::net {

size_t Budget::Owed(const Owing& by, PlayerId id)
{
    const auto it = by.find(id);
    return it == by.end() ? 0 : it->second;
}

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

bool Budget::Spent(PlayerId id) const
{
    return id != 0 && (Owed(inbox_, id) >= kInboxShare || Owed(passed_, id) >= kPassedShare);
}

}  // namespace platform::net
