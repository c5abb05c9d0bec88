// A player's budget on one machine, without sockets: what each message costs its
// sender (an empty one too), the share past which the sender is not read, what the host
// passes on for a player paid apart from what waits for the owner, and the owner's
// messages in all.

#include <gtest/gtest.h>

#include "platform/net/budget.h"
#include "tests/support/testsupport.h"

namespace {
namespace budget_unit {

using platform::net::Budget;
using platform::net::PlayerId;

constexpr PlayerId kFlooder = 7;
constexpr PlayerId kOther = 9;

struct ShareCase {
    const char* name;
    size_t bytes;   // of every message
    bool passed;    // passed on by the host, else waiting for the owner
};

class BudgetShareTest : public ::testing::TestWithParam<ShareCase> {};

// Messages of one size from one sender: spent with the message that reaches its share
// and not one before, whatever the size (a flood of empty ones too); the others are
// read all the while; a message repaid frees the sender again.
TEST_P(BudgetShareTest, ASenderIsSpentAtItsOwnShareAlone)
{
    const ShareCase& c = GetParam();
    Budget budget;
    const size_t share = c.passed ? Budget::kPassedShare : Budget::kInboxShare;
    const size_t toSpend = (share + Budget::Cost(c.bytes) - 1) / Budget::Cost(c.bytes);
    auto charge = [&] { c.passed ? budget.ChargePassed(kFlooder, c.bytes) : budget.Charge(kFlooder, c.bytes); };
    for (size_t n = 1; n < toSpend; ++n)
        charge();
    EXPECT_FALSE(budget.Spent(kFlooder)) << "spent before its share";
    charge();
    EXPECT_TRUE(budget.Spent(kFlooder)) << "not spent at its share";
    EXPECT_FALSE(budget.Spent(kOther));
    EXPECT_EQ(budget.Room(kFlooder), c.passed) << "a word passed on for it finds room only while it waits for none";
    c.passed ? budget.RepayPassed(kFlooder, c.bytes) : budget.Repay(kFlooder, c.bytes);
    EXPECT_FALSE(budget.Spent(kFlooder)) << "still spent once a message is repaid";
}

INSTANTIATE_TEST_SUITE_P(Sizes, BudgetShareTest,
                         ::testing::Values(ShareCase{"EmptyForTheOwner", 0, false},
                                           ShareCase{"SmallForTheOwner", 100, false},
                                           ShareCase{"LargestForTheOwner", 65536, false},
                                           ShareCase{"EmptyPassedOn", 0, true},
                                           ShareCase{"LargestPassedOn", 65536 + 9, true}),
                         test::CaseName());

// Repaid to the byte: once everything a sender caused has gone, it owes nothing, and a
// full share can be charged again before it is spent.
TEST(Budget, RepaidInFullASenderStartsAfresh)
{
    Budget budget;
    for (int round = 0; round < 3; ++round) {
        size_t charged = 0;
        for (; charged <= Budget::kInboxShare / Budget::Cost(300) && !budget.Spent(kFlooder); ++charged) {
            budget.Charge(kFlooder, 300);
            budget.ChargePassed(kOther, 5000);
        }
        ASSERT_TRUE(budget.Spent(kFlooder)) << round;
        for (size_t n = 0; n < charged; ++n) {
            budget.Repay(kFlooder, 300);
            budget.RepayPassed(kOther, 5000);
        }
        EXPECT_EQ(budget.Held(), 0u) << round;
        EXPECT_FALSE(budget.Spent(kFlooder)) << round;
        EXPECT_FALSE(budget.Spent(kOther)) << round;
    }
}

// The owner's messages in all: notices of the system and every sender's words fill the
// inbox (past its limit nobody is read) but the system's spend no player's share.
TEST(Budget, TheInboxAsAWholeHasALimitOfItsOwn)
{
    Budget budget;
    const size_t notice = 8;
    size_t held = 0;
    for (size_t n = 0; n <= Budget::kInboxLimit / Budget::Cost(notice) && !budget.Full(); ++n) {
        budget.Charge(0, notice);
        held += Budget::Cost(notice);
    }
    EXPECT_EQ(budget.Held(), held);
    EXPECT_GE(held, Budget::kInboxLimit);
    EXPECT_FALSE(budget.Spent(0)) << "the system is never held up";
    EXPECT_FALSE(budget.Spent(kOther));
    budget.Repay(0, notice);
    EXPECT_FALSE(budget.Full());
}

}  // namespace budget_unit
}  // namespace
