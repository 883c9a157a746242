/*
 * Checks how a fixed set of invite rows follows a changing friend list. Assigning a list compares
 * it with the one before and reports which rows to clear and which accounts to fetch. Later
 * answers are matched to rows by account, so the rows must hold the latest list.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/InviteRowAccounts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using Rows = std::vector<std::size_t>;
using Accounts = std::vector<std::string>;

TEST(InviteRowAccounts, AChangedRowIsClearedAndItsNewFriendFetchedOnce)
{
    struct Case
    {
        const char *what;
        Accounts before;
        Accounts after;
        Rows cleared;
        Accounts fetches;
    };
    // Rows compare by position: when bob leaves ann, bob, cy, row 1 turns to cy and row 2 empties,
    // so both are cleared and cy is fetched again. An empty account on a row that was already
    // empty is no change.
    const Case cases[] = {
        {"first friends", {}, {"ann", "bob"}, {0, 1}, {"ann", "bob"}},
        {"the same friends", {"ann", "bob"}, {"ann", "bob"}, {}, {}},
        {"a friend added at the end", {"ann"}, {"ann", "bob"}, {1}, {"bob"}},
        {"a friend gone from the middle", {"ann", "bob", "cy"}, {"ann", "cy"}, {1, 2}, {"cy"}},
        {"every friend gone", {"ann", "bob"}, {}, {0, 1}, {}},
        {"an account on two rows", {}, {"ann", "ann"}, {0, 1}, {"ann"}},
        {"an empty account", {}, {"", "bob"}, {1}, {"bob"}},
        {"more friends than rows", {}, {"a", "b", "c", "d", "e"}, {0, 1, 2, 3}, {"a", "b", "c", "d"}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.what);
        CInviteRowAccounts rows(4);
        // The first assignment only sets the starting rows, so its change is not looked at.
        rows.Assign(test.before);
        const CInviteRowAccounts::SChange change = rows.Assign(test.after);
        EXPECT_EQ(change.cleared, test.cleared);
        EXPECT_EQ(change.fetches, test.fetches);
    }
}

TEST(InviteRowAccounts, AnAnswerReachesEveryRowOfItsAccountAndNoOther)
{
    CInviteRowAccounts rows(4);
    // Three accounts on four rows leave row 3 without one.
    rows.Assign({"ann", "bob", "ann"});
    EXPECT_EQ(rows.RowsOf("ann"), (Rows{0, 2}));
    EXPECT_EQ(rows.RowsOf("bob"), (Rows{1}));
    // Nobody's answer and a stranger's reach no row, not even the unused one.
    EXPECT_TRUE(rows.RowsOf("").empty());
    EXPECT_TRUE(rows.RowsOf("stranger").empty());
    // Once bob's row shows another friend, a late answer for bob is dropped.
    rows.Assign({"ann", "cy", "ann"});
    EXPECT_TRUE(rows.RowsOf("bob").empty());
    EXPECT_EQ(rows.RowsOf("cy"), (Rows{1}));
}
