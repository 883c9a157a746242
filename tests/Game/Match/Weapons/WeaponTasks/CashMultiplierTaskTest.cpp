/*
 * Reads cash multiplier tasks from JSON text, fires copies of them in a test match and follows the
 * per-pop money multiplier of the left side's profile. A running task multiplies its factor in and
 * takes it out when its time or its end round is reached. The tests set the round number by hand,
 * and a task notices it at its next Process.
 */
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Match/Weapons/WeaponTasks/AddCashMultTask.h"
#include "Support/TaskMatch.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CashMultiplierTask : public ::testing::Test
{
protected:
    // Fires a clone, so one definition can be fired again in a later round. The side's task list
    // keeps the copy, and the reference is good only as long as it does.
    CAddCashMultTask &FireCashMult(const CAddCashMultTask &definition)
    {
        auto *copy = static_cast<CAddCashMultTask *>(definition.Clone());
        copy->m_pSide = &match[0].side;
        match[0].tasks.Add(copy);
        copy->FireAt(nullptr, CVec2(), CVec2());
        return *copy;
    }
    CAddCashMultTask Definition(const std::string &text)
    {
        CAddCashMultTask task;
        reader.Read(task, text);
        return task;
    }
    float PerPop() const { return match.left.profile.GetMoneyMultiplier(eMoneySource_PerPop); }

    STestTaskMatch match;
    CTestTaskReader reader;
};

TEST_F(CashMultiplierTask, SourceListsGiveTheirBits)
{
    struct Case
    {
        const char *definition;
        std::uint32_t sources;
    };
    // PerPop and Tax together give 16 + 32 = 48. A blacklist gives all sixteen bits but those
    // named, so leaving out Debug clears the lowest. With both lists the whitelist decides, and an
    // unknown name or no list gives 0.
    const Case cases[] = {
        {R"({"DurationTime": 1, "MoneySourceWhitelist": ["PerPop", "Tax"]})", 48},
        {R"({"DurationTime": 1, "MoneySourceBlacklist": ["Debug"]})", 0xFFFE},
        {R"({"DurationTime": 1, "MoneySourceBlacklist": ["Debug"], "MoneySourceWhitelist": ["Task"]})", 8},
        {R"({"DurationTime": 1, "MoneySourceWhitelist": ["Nothing"]})", 0},
        {R"({"DurationTime": 1})", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Definition(c.definition).m_moneySources, c.sources) << c.definition;
}

// The end round counts from the round each copy is fired in, and a round passed over still ends it.
TEST_F(CashMultiplierTask, RoundLimitCountsFromTheFiring)
{
    const CAddCashMultTask definition =
        Definition(R"({"DurationRound": 2, "Multiplier": 2, "MoneySourceWhitelist": ["PerPop"]})");
    match.left.rounds.m_roundNumber = 5;
    CAddCashMultTask &first = FireCashMult(definition);
    match.left.rounds.m_roundNumber = 6;
    CAddCashMultTask &later = FireCashMult(definition);
    EXPECT_EQ(first.m_endRound, 7);
    EXPECT_EQ(later.m_endRound, 8);
    EXPECT_FLOAT_EQ(PerPop(), 4.0f);

    match.left.rounds.m_roundNumber = 7;
    first.Process(0.1f);
    later.Process(0.1f);
    EXPECT_TRUE(first.IsTerminated());
    EXPECT_FALSE(later.IsTerminated());
    EXPECT_FLOAT_EQ(PerPop(), 2.0f); // one equal factor taken out, the other kept

    // Round 8, where the second task should end, is skipped on purpose: 9 must end it as well.
    match.left.rounds.m_roundNumber = 9;
    later.Process(0.1f);
    EXPECT_TRUE(later.IsTerminated());
    EXPECT_FLOAT_EQ(PerPop(), 1.0f);
}

TEST_F(CashMultiplierTask, TimeOrRoundWhicheverComesFirst)
{
    CAddCashMultTask &task =
        FireCashMult(Definition(R"({"DurationTime": 10, "DurationRound": 1, "Multiplier": 3, "MoneySourceWhitelist": ["PerPop"]})"));
    task.Process(9.0f);
    EXPECT_FALSE(task.IsTerminated());
    task.Process(1.0f);
    EXPECT_TRUE(task.IsTerminated());
    // The task has already ended by time, 9 + 1 = 10 s, with the round unchanged. Ending it again
    // must not take the factor out twice.
    task.Terminate();
    EXPECT_FLOAT_EQ(PerPop(), 1.0f);
}

TEST_F(CashMultiplierTask, WithoutAMatchNothingIsAdded)
{
    // Has to be cleared before the firing. Terminating must then not take out a factor of 3 that
    // was never put in.
    match.left.side.match = nullptr;
    CAddCashMultTask &task = FireCashMult(Definition(R"({"DurationTime": 1, "Multiplier": 3, "MoneySourceWhitelist": ["PerPop"]})"));
    EXPECT_FLOAT_EQ(PerPop(), 1.0f);
    task.Terminate();
    EXPECT_FLOAT_EQ(PerPop(), 1.0f);
}
} // namespace
