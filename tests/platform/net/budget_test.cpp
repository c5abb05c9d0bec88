// A player's budget on one machine, without sockets: what each message costs its
// sender (an empty one too), the share past which the sender is not read, what the host
// passes on for a player paid apart from what waits for the owner, the owner's messages
// in all, and how long a sender stays past its share.

#include <gtest/gtest.h>

#include "platform/net/budget.h"
#include "tests/support/testsupport.h"

namespace {
namespace budget_unit {

using platform::net::Budget;
using platform::net::PlayerId;

constexpr PlayerId kFlooder = 7;
constexpr PlayerId kOther = 9;
constexpr int64_t kLimit = 10000;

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

// Charges `id` empty words (or frames passed on) until it is spent.
void SpendAll(Budget& budget, PlayerId id, bool passed)
{
    const size_t share = passed ? Budget::kPassedShare : Budget::kInboxShare;
    for (size_t n = 0; n <= share / Budget::Cost(0) && !budget.Spent(id); ++n)
        passed ? budget.ChargePassed(id, 0) : budget.Charge(id, 0);
}

void RepayOne(Budget& budget, PlayerId id, bool passed)
{
    passed ? budget.RepayPassed(id, 0) : budget.Repay(id, 0);
}

// A flood: watched from the pass that finds its sender spent, overdue a silence limit
// later and not a moment before, though a word of it is taken (or passed on) now and then
// and the sender read again meanwhile; the others never. Once it owes under half its
// share the watch ends, and a later flood is watched from its own start.
TEST(Budget, AFloodIsOverdueAfterALimitPastItsShare)
{
    for (const bool passed : {false, true}) {
        SCOPED_TRACE(passed ? "passed on" : "for the owner");
        Budget budget;
        budget.Charge(kOther, 5000);
        SpendAll(budget, kFlooder, passed);
        ASSERT_TRUE(budget.Spent(kFlooder));
        budget.Watch(1000);
        for (int64_t t = 1000; t < 1000 + kLimit; t += 250) {
            RepayOne(budget, kFlooder, passed);
            budget.Watch(t);
            EXPECT_FALSE(budget.Overdue(kFlooder, t, kLimit)) << t;
            SpendAll(budget, kFlooder, passed);
            budget.Watch(t);
        }
        EXPECT_FALSE(budget.Overdue(kFlooder, 1000 + kLimit - 1, kLimit));
        EXPECT_TRUE(budget.Overdue(kFlooder, 1000 + kLimit, kLimit));
        EXPECT_FALSE(budget.Overdue(kOther, 1000 + kLimit, kLimit));
        // Half its share taken: no longer watched.
        const size_t share = passed ? Budget::kPassedShare : Budget::kInboxShare;
        for (size_t n = 0; n <= share / 2 / Budget::Cost(0); ++n)
            RepayOne(budget, kFlooder, passed);
        budget.Watch(20000);
        EXPECT_FALSE(budget.Overdue(kFlooder, 20000 + kLimit, kLimit));
        SpendAll(budget, kFlooder, passed);
        budget.Watch(30000);
        EXPECT_FALSE(budget.Overdue(kFlooder, 30000 + kLimit - 1, kLimit));
        EXPECT_TRUE(budget.Overdue(kFlooder, 30000 + kLimit, kLimit));
    }
}

// Words that wait for no one: paid at once and repaid with time, a share every quarter
// of a limit. A player that says a word of the rules or a keepalive every few dozen
// milliseconds is never spent; one that says them as fast as it is read is spent at its
// share, read again only as time repays it, and overdue a limit after it was first spent
// though a word of it is taken every pass; a quarter of a limit later it is read afresh.
TEST(Budget, WordsAreRepaidWithTime)
{
    constexpr size_t kWord = 40;
    Budget budget(kLimit);
    for (int64_t t = 1000; t < 1000 + 60 * kLimit; t += 20) {
        budget.ChargeWord(kOther, kWord, t);
        budget.Watch(t);
        ASSERT_FALSE(budget.Spent(kOther)) << t;
    }
    int64_t t = 1000;
    size_t words = 0;
    for (; !budget.Spent(kFlooder); ++words)
        budget.ChargeWord(kFlooder, kWord, t);
    EXPECT_EQ(words, (Budget::kWordsShare + Budget::Cost(kWord) - 1) / Budget::Cost(kWord));
    budget.Watch(t);
    for (; t < 1000 + kLimit; t += 50) {
        budget.Watch(t);
        EXPECT_FALSE(budget.Overdue(kFlooder, t, kLimit)) << t;
        for (int n = 0; n < 1000 && !budget.Spent(kFlooder); ++n)
            budget.ChargeWord(kFlooder, kWord, t);
        ASSERT_TRUE(budget.Spent(kFlooder));
    }
    budget.Watch(t);
    EXPECT_TRUE(budget.Overdue(kFlooder, t, kLimit));
    EXPECT_FALSE(budget.Overdue(kOther, t, kLimit));
    budget.Watch(t + kLimit / 4);
    EXPECT_FALSE(budget.Spent(kFlooder)) << "not repaid a share a quarter of a limit on";
    EXPECT_FALSE(budget.Overdue(kFlooder, t + kLimit / 4, kLimit));
}

// What is no sender's doing counts against none: this machine standing still (beyond
// what it excuses, or long enough for the others to take it for silent), or the owner
// letting the inbox fill, in which nobody is read.
TEST(Budget, NoFloodIsChargedWithThisMachinesOwnStandingStill)
{
    Budget budget;
    SpendAll(budget, kFlooder, false);
    budget.Watch(0);
    budget.Excuse(4000, 6000);   // stood still 4 s of the first 6
    EXPECT_FALSE(budget.Overdue(kFlooder, kLimit + 3999, kLimit));
    EXPECT_TRUE(budget.Overdue(kFlooder, kLimit + 4000, kLimit));
    budget.Restart(15000);
    EXPECT_FALSE(budget.Overdue(kFlooder, 15000 + kLimit - 1, kLimit));
    EXPECT_TRUE(budget.Overdue(kFlooder, 15000 + kLimit, kLimit));
    for (size_t n = 0; n <= Budget::kInboxLimit / Budget::Cost(0) && !budget.Full(); ++n)
        budget.Charge(0, 0);
    budget.Watch(30000);
    EXPECT_FALSE(budget.Overdue(kFlooder, 30000 + kLimit - 1, kLimit)) << "charged while nobody was read";
    EXPECT_TRUE(budget.Overdue(kFlooder, 30000 + kLimit, kLimit));
}

}  // namespace budget_unit
}  // namespace
