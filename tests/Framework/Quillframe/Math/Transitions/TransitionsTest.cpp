/*
 * Exercises the pool that owns transitions and hands out integer IDs for them. A transition is a
 * list of keys, each easing from one value to another, and Update moves the whole pool forward
 * while UpdateTransition moves a single entry. The tests follow an entry through its states:
 * pending, delayed, active, ending and finished, after which it is either kept or deleted. Deleted
 * slots are used again, so an ID is good only as long as its transition lives.
 */
#include "Math/Transitions/Transitions.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
}

TEST(Transitions, SlotsStartAtOneAreReusedAndGrowByHundred)
{
    CTransitions pool;
    // Slot 0 counts towards the size but is not handed out, so ten slots hold nine transitions.
    EXPECT_EQ(pool.GetSlotCount(), 10);
    EXPECT_EQ(pool.CreateTransition(0, false), 1);
    EXPECT_EQ(pool.AddTransition(eTransition_Linear, 0, false, 0.0f, 1.0f, 1.0f), 2);
    pool.DeleteTransition(1);
    // The lowest free slot wins: 1 comes back before the untouched slot 3.
    EXPECT_EQ(pool.CreateTransition(0, false), 1);

    // Slots 1..9 fill the first table; the tenth live transition grows it.
    for (int id = 3; id <= 9; ++id)
        EXPECT_EQ(pool.CreateTransition(0, false), id);
    EXPECT_EQ(pool.GetSlotCount(), 10);
    EXPECT_EQ(pool.CreateTransition(0, false), 10);
    EXPECT_EQ(pool.GetSlotCount(), 110);
    pool.DeleteTransition(4);
    // The freed slot 4 is preferred to slot 11, although the larger table has many empty slots
    // behind it.
    EXPECT_EQ(pool.CreateTransition(0, false), 4);
    EXPECT_EQ(pool.GetSlotCount(), 110);
}

TEST(Transitions, EndValueShowsOneUpdateBeforeTheKeyFinishes)
{
    // The keep flag makes no difference until the update after the last key has ended.
    for (bool keep : {false, true})
    {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        CTransitions pool;
        const TRANS_ID id = pool.AddTransition(eTransition_Linear, 0, keep, 0.0f, 10.0f, 0.5f);
        EXPECT_FLOAT_EQ(pool.GetValue(id), 0.0f);
        // From 0 to 10 in 0.5 s, a step of 0.2 s adds 4.
        pool.Update(0.2f);
        EXPECT_FLOAT_EQ(pool.GetValue(id), 4.0f);
        pool.Update(0.2f);
        EXPECT_FLOAT_EQ(pool.GetValue(id), 8.0f);
        // At 0.6 s the key has run past its end. The value is held at 10 and the entry stays
        // active, so the end value can be shown for a frame before anything reacts to the finish.
        pool.Update(0.2f);
        EXPECT_EQ(pool.GetValue(id), 10.0f);
        EXPECT_TRUE(pool.IsActive(id));
        EXPECT_FALSE(pool.IsFinished(id));
        // The ending state lasts for one update. It is the moment to react to the finish of a
        // transition that is not kept, since the next update deletes it.
        pool.Update(0.2f);
        EXPECT_TRUE(pool.IsEnding(id));
        EXPECT_TRUE(pool.IsFinished(id));
        EXPECT_EQ(pool.GetValue(id), 10.0f);
        pool.Update(0.2f);
        if (keep)
        {
            EXPECT_TRUE(pool.IsFinished(id));
            EXPECT_FALSE(pool.IsEnding(id));
            EXPECT_EQ(pool.GetValue(id), 10.0f);
        }
        else
        {
            // Deleted: the slot is empty and the ID answers the defaults.
            EXPECT_FALSE(pool.IsFinished(id));
            EXPECT_EQ(pool.GetValue(id), 0.0f);
            // Getting the same ID again proves that the slot was freed.
            EXPECT_EQ(pool.CreateTransition(0, false), id);
        }
    }
}

TEST(Transitions, LargeStepCarriesIntoTheNextKey)
{
    CTransitions pool;
    const TRANS_ID id = pool.AddTransition(eTransition_Linear, 0, true, 0.0f, 10.0f, 1.0f);
    pool.AddKey(id, eTransition_QuadIn, 10.0f, 20.0f, 1.0f);
    EXPECT_FLOAT_EQ(pool.GetValue(id), 0.0f); // adding a key leaves the value
    pool.Update(1.5f);
    // The first key uses 1 s and the remaining 0.5 s goes into the second. QuadIn takes the change
    // 20 - 10 = 10, which gives 10 + 10 * 0.25 = 12.5.
    EXPECT_EQ(pool.GetValue(id), Easing::QuadIn(0.5f, 10.0f, 10.0f, 1.0f));
    EXPECT_TRUE(pool.IsActive(id));

    // One step through both keys lands on the end value.
    const TRANS_ID through = pool.AddTransition(eTransition_Linear, 0, true, 0.0f, 1.0f, 0.25f);
    pool.AddKey(through, eTransition_Linear, 1.0f, 2.0f, 0.25f);
    // Both keys together last 0.5 s, so most of the 5 s is left over and must not carry the value
    // beyond 2.
    pool.UpdateTransition(through, 5.0f);
    EXPECT_EQ(pool.GetValue(through), 2.0f);
}

TEST(Transitions, DelayUsesOnlyTheRemainderOfTheFrame)
{
    CTransitions pool;
    const TRANS_ID id = pool.AddTransition(eTransition_Linear, 0, false, 0.0f, 1.0f, 1.0f);
    pool.SetDelay(id, 1, 1.0f);
    EXPECT_TRUE(pool.IsDelayed(id));
    pool.Update(0.6f);
    EXPECT_EQ(pool.GetValue(id), 0.0f);
    EXPECT_TRUE(pool.IsDelayed(id));
    // 1.2 s have passed and the delay takes 1 s of them, so the key advances by 0.2 s. Dropping
    // the remainder would make delayed transitions depend on the frame rate.
    pool.Update(0.6f);
    EXPECT_NEAR(pool.GetValue(id), 0.2f, 1e-6f);
    EXPECT_FALSE(pool.IsDelayed(id));

    CLogCapture log;
    // IsDelayed does not handle 7 as second argument: it logs an error and answers false.
    pool.SetDelay(id, 7, 1.0f);
    EXPECT_FALSE(pool.IsDelayed(id));
    EXPECT_EQ(log.Count("ERROR: Unhandled case in CTransitions::IsDelayed()."), 1u);
}

TEST(Transitions, PendingHoldsValueAndDelayUntilStarted)
{
    CTransitions pool;
    const TRANS_ID id = pool.AddTransition(eTransition_Linear, 0, false, 0.0f, 1.0f, 1.0f);
    pool.SetDelay(id, 1, 0.5f);
    pool.SetPending(id);
    EXPECT_TRUE(pool.IsPending(id));
    // 3 s go by, far more than the delay of 0.5 s and the key of 1 s, yet neither may be used up
    // while pending.
    for (int frame = 0; frame < 10; ++frame)
        pool.Update(0.3f);
    EXPECT_EQ(pool.GetValue(id), 0.0f);
    EXPECT_TRUE(pool.IsDelayed(id));

    // Starting also drops the delay, so the 0.25 s below goes into the value in full.
    pool.StartIfPending(id);
    EXPECT_TRUE(pool.IsActive(id));
    EXPECT_FALSE(pool.IsDelayed(id));
    pool.Update(0.25f);
    EXPECT_FLOAT_EQ(pool.GetValue(id), 0.25f);

    // Only a pending key is started by StartIfPending; StartTransition always clears the delay.
    pool.SetDelay(id, 1, 0.5f);
    pool.StartIfPending(id);
    EXPECT_TRUE(pool.IsDelayed(id));
    pool.StartTransition(id);
    EXPECT_FALSE(pool.IsDelayed(id));
}

TEST(Transitions, RestartFinishSwapAndReset)
{
    CTransitions pool;
    const TRANS_ID id = pool.AddTransition(eTransition_Linear, 3, true, 1.0f, 5.0f, 1.0f);
    pool.Update(0.5f);
    pool.RestartTransition(id);
    EXPECT_EQ(pool.GetValue(id), 1.0f);
    EXPECT_TRUE(pool.IsActive(id));

    // Jumps to the end value 5 without an update in between.
    pool.FinishTransition(id);
    EXPECT_EQ(pool.GetValue(id), 5.0f);
    EXPECT_TRUE(pool.IsFinished(id));
    pool.Update(1.0f); // kept: neither advanced nor deleted
    EXPECT_EQ(pool.GetValue(id), 5.0f);

    pool.SwapEndpoints(id);
    pool.RestartTransition(id);
    EXPECT_EQ(pool.GetValue(id), 5.0f);
    // With the endpoints swapped it runs from 5 to 1: 5 - 4 * 0.25 = 4.
    pool.Update(0.25f);
    EXPECT_FLOAT_EQ(pool.GetValue(id), 4.0f);

    pool.SetTimeScale(id, 2.0f);
    pool.ResetTransition(id, eTransition_Linear, 9, false, 0.0f, 8.0f, 1.0f);
    EXPECT_EQ(pool.GetValue(id), 0.0f);
    // Scaled by 2, the step counts as 0.5 s: 8 * 0.5 = 4. The unscaled step after it adds 8 * 0.25
    // = 2.
    pool.Update(0.25f); // the time scale survives a reset
    EXPECT_FLOAT_EQ(pool.GetValue(id), 4.0f);
    pool.UpdateTransition(id, 0.25f); // a single update ignores it
    EXPECT_FLOAT_EQ(pool.GetValue(id), 6.0f);

    // ID 0 is never restarted, even though slot 0 is in range.
    EXPECT_TRUE(pool.IsValidTransition(0));
    pool.RestartTransition(0);
    // Validity is a range check against the ten slots and says nothing about whether a slot is in
    // use.
    EXPECT_FALSE(pool.IsValidTransition(10));
    EXPECT_FALSE(pool.IsValidTransition(-1));
}

TEST(Transitions, ByTagOperationsTouchOnlyTheirTag)
{
    CTransitions pool;
    const TRANS_ID a = pool.AddTransition(eTransition_Linear, 1, true, 0.0f, 1.0f, 1.0f);
    const TRANS_ID b = pool.AddTransition(eTransition_Linear, 2, true, 0.0f, 1.0f, 1.0f);
    const TRANS_ID empty = pool.CreateTransition(1, true);
    // Two entries carry tag 1, one with a key and one without; b carries tag 2 and must go on
    // running.
    pool.SetPendingByTag(1);
    pool.Update(0.5f);
    EXPECT_TRUE(pool.IsPending(a));
    EXPECT_EQ(pool.GetValue(a), 0.0f);
    EXPECT_FLOAT_EQ(pool.GetValue(b), 0.5f);
    EXPECT_TRUE(pool.IsFinished(empty)); // no keys: finished, never pending

    // Takes b back from 0.5 to its start, while a stays pending under its own tag.
    pool.RestartByTag(2);
    EXPECT_EQ(pool.GetValue(b), 0.0f);
    EXPECT_TRUE(pool.IsPending(a));
}

TEST(Transitions, InvalidIdsAreIgnoredAndEmptySlotDeleteWarns)
{
    CTransitions pool;
    CLogCapture log;
    // In range but empty, which is the case that warns.
    pool.DeleteTransition(3);
    EXPECT_EQ(log.Count("WARNING: tried to delete a non existant transition."), 1u);
    pool.DeleteTransition(500); // out of range: silent
    pool.DeleteTransition(-1);
    EXPECT_EQ(log.Size(), 1u);

    // Covers an ID below the range, the reserved slot 0, an empty slot and an ID above the range.
    // Calls that change state must do nothing, and queries must answer 0 or false.
    for (TRANS_ID id : {-1, 0, 3, 500})
    {
        SCOPED_TRACE(id);
        pool.AddKey(id, eTransition_Linear, 0.0f, 1.0f, 1.0f);
        pool.SetPending(id);
        pool.StartTransition(id);
        pool.FinishTransition(id);
        pool.UpdateTransition(id, 1.0f);
        EXPECT_EQ(pool.GetValue(id), 0.0f);
        EXPECT_FALSE(pool.IsActive(id));
        EXPECT_FALSE(pool.IsPending(id));
        EXPECT_FALSE(pool.IsEnding(id));
        EXPECT_FALSE(pool.IsFinished(id));
        EXPECT_FALSE(pool.IsDelayed(id));
    }
}

TEST(Transitions, UnknownEasingLogsOncePerKeyAndEasesLinearly)
{
    CTransitions pool;
    CLogCapture log;
    const TRANS_ID id = pool.AddTransition(18, 0, false, 0.0f, 4.0f, 1.0f);
    pool.AddKey(id, -1, 4.0f, 8.0f, 1.0f);
    // The type is looked up when its key is added, so both errors are there before the first
    // update.
    EXPECT_EQ(log.Count("ERROR: Unhandled case in GetTransitionFunctionFromType()."), 2u);
    pool.Update(0.25f);
    EXPECT_FLOAT_EQ(pool.GetValue(id), 1.0f);
    // 1.25 s in total: the first key ends at 4 after 1 s, and 0.25 s of the second adds 1.
    pool.Update(1.0f);
    EXPECT_FLOAT_EQ(pool.GetValue(id), 5.0f);
}
