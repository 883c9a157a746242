/*
 * Tests CAnimationSystem with no sprites involved: a fake owner supplies plain positionable parts,
 * and a small builder makes keyframe timelines by hand. A test links timelines, events or nested
 * systems to an animation, moves the clock with Update or SetTime, then reads part positions and
 * what the owner recorded. Control runs both ways, since the animation asks the owner for parts by
 * index and calls it back for colours, keys, loops and the end. Timelines and events are passed by
 * address, so they are declared ahead of the animation that uses them.
 */
#include "Graphics/Animation/AnimationOwner.h"
#include "Graphics/Animation/AnimationSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records callbacks in public fields that the tests read directly. Nested animations are planted
// by a test as bare pointers in m_nested; the owner does not delete them.
class CFakeOwner : public IAnimationOwner
{
public:
    explicit CFakeOwner(size_t parts)
    {
        for (size_t i = 0; i < parts; ++i)
            m_parts.push_back(std::make_unique<CBasePositionableObject>());
        m_colours.resize(parts);
        // Null means that the part has no animation of its own, which is the case for all parts
        // until a test sets one.
        m_nested.resize(parts, nullptr);
    }

    uint32_t GetAnimatedPartCount() const override { return static_cast<uint32_t>(m_parts.size()); }
    CBasePositionableObject *GetAnimatedPart(uint32_t index) override
    {
        // Counted before the range check, so a lookup past the end counts too. An unchanged count
        // proves that the animation asked for no part at all.
        ++m_partLookups;
        return index < m_parts.size() ? m_parts[index].get() : nullptr;
    }
    CAnimationSystem *GetPartAnimation(uint32_t index) override
    {
        return index < m_nested.size() ? m_nested[index] : nullptr;
    }
    // at() throws on a bad index, so a colour sent to a part that does not exist fails the test
    // instead of writing past the vector.
    void SetAnimatedPartColour(uint32_t index, const CRGBA &colour) override { m_colours.at(index) = colour; }
    void OnAnimationKey(const SAnimationEvent &key) override { m_keys.push_back(key.name); }
    void OnAnimationEnded() override { ++m_ended; }
    void OnAnimationLooped() override { ++m_looped; }

    std::vector<std::unique_ptr<CBasePositionableObject>> m_parts;
    std::vector<CRGBA> m_colours;
    std::vector<CAnimationSystem *> m_nested;
    std::vector<std::string> m_keys;
    int m_ended = 0;
    int m_looped = 0;
    int m_partLookups = 0;
};

// Owns keyframes the way a loaded definition does.
struct STimelineBuilder
{
    // Appends one keyframe and returns it, so that a caller can adjust values the parameters do
    // not cover, as with line.Key(...)->values.visible. Nothing is sorted here: keys go in by
    // rising time.
    SAnimationKeyframe *Key(float time, float x, uint8_t flags = eKeyframeChange_Position)
    {
        auto keyframe = std::make_unique<SAnimationKeyframe>();
        keyframe->time = time;
        // Read before the push below, so the first keyframe gets index 0 and the third gets 2.
        keyframe->index = static_cast<uint32_t>(timeline.size());
        keyframe->values.x = x;
        keyframe->values.scaleX = 1.0f;
        keyframe->values.scaleY = 1.0f;
        keyframe->values.colour = CRGBA(255, 255, 255, 255);
        keyframe->values.visible = true;
        // The flags tell which of the values above are applied. A keyframe can carry an x of 5 and
        // leave the part where it is if the position flag is not set.
        keyframe->changeFlags = flags;
        // The bare pointer has to be taken before the move on the next step, which leaves keyframe
        // null.
        timeline.push_back(keyframe.get());
        owned.push_back(std::move(keyframe));
        return timeline.back();
    }
    // Holds non-owning pointers into owned, so the builder must live as long as an animation that
    // samples this timeline.
    tKeyframeVector timeline;
    std::vector<std::unique_ptr<SAnimationKeyframe>> owned;
};

float PartX(CFakeOwner &owner, size_t index) { return owner.m_parts[index]->GetPosition().x; }
}

// The clock goes 0 to 1.5, then 2.5 is cut back to the length of 2.0, where the part sits exactly
// on the last key. The third update finds the animation stopped, so the ended count stays at 1.
TEST(AnimationSystem, PlayToEndStopsExactlyAtLengthWithOneEnded)
{
    CFakeOwner owner(1);
    STimelineBuilder line;
    line.Key(0.0f, 0.0f);
    line.Key(2.0f, 100.0f);
    CAnimationSystem animation(&owner);
    animation.SetLength(2.0f);
    animation.Add(0, &line.timeline);
    animation.Play(false);

    animation.Update(1.5f);
    EXPECT_EQ(owner.m_ended, 0);
    animation.Update(1.0f);
    EXPECT_EQ(owner.m_ended, 1);
    EXPECT_EQ(animation.GetState(), CAnimationSystem::eState_Stopped);
    EXPECT_FLOAT_EQ(animation.GetTime(), 2.0f);
    EXPECT_FLOAT_EQ(PartX(owner, 0), 100.0f);
    animation.Update(1.0f);
    EXPECT_EQ(owner.m_ended, 1);
}

// With true passed to Play, the end lies kEdgeEpsilon before the length, so the part is still a
// hair short of x 100. The time is compared exactly because both sides come from the same
// subtraction.
TEST(AnimationSystem, PlayOnceStopsJustShortOfTheLastKeyframe)
{
    CFakeOwner owner(1);
    STimelineBuilder line;
    line.Key(0.0f, 0.0f);
    line.Key(2.0f, 100.0f);
    CAnimationSystem animation(&owner);
    animation.SetLength(2.0f);
    animation.Add(0, &line.timeline);
    animation.Play(true);
    animation.Update(5.0f);

    EXPECT_EQ(owner.m_ended, 1);
    EXPECT_EQ(animation.GetTime(), 2.0f - CAnimationSystem::kEdgeEpsilon);
    EXPECT_LT(PartX(owner, 0), 100.0f);
    EXPECT_NEAR(PartX(owner, 0), 100.0f, 1e-3f);
}

TEST(AnimationSystem, LoopRangeWrapsIntoTheRange)
{
    CFakeOwner owner(0);
    CAnimationSystem animation(&owner);
    animation.SetTime(2.5f, false);
    // Setting the range also starts playback, as no Play or Loop call is made. The update takes
    // 2.5 to 3.5, which is 0.5 past the end of the range, and that rest is carried over to 1.0 +
    // 0.5 = 1.5.
    animation.SetLoopRange(1.0f, 3.0f);
    animation.Update(1.0f);
    EXPECT_FLOAT_EQ(animation.GetTime(), 1.5f);
}

TEST(AnimationSystem, SetTimeToTheCurrentTimeTouchesNothing)
{
    CFakeOwner owner(2);
    CAnimationSystem nested(&owner);
    owner.m_nested[1] = &nested;
    STimelineBuilder line;
    line.Key(0.0f, 0.0f);
    line.Key(10.0f, 10.0f);
    CAnimationSystem animation(&owner);
    animation.Add(0, &line.timeline);
    // The true here hands the time on to nested animations, so the one on part 1 lands on 4.0 as
    // well.
    animation.SetTime(4.0f, true);
    EXPECT_FLOAT_EQ(nested.GetTime(), 4.0f);

    // Moves the nested clock away on its own. If the repeated SetTime below passed its time down
    // again, this 7.0 would turn back into 4.0.
    nested.SetTime(7.0f, false);
    const int lookups = owner.m_partLookups;
    animation.SetTime(4.0f, true);
    EXPECT_EQ(owner.m_partLookups, lookups);
    EXPECT_FLOAT_EQ(nested.GetTime(), 7.0f);
}

TEST(AnimationSystem, SamplesKeyframesAndInterpolates)
{
    CFakeOwner owner(1);
    STimelineBuilder line;
    const uint8_t flags = eKeyframeChange_Position | eKeyframeChange_Colour;
    line.Key(1.0f, 10.0f, flags)->values.colour = CRGBA(0, 0, 0, 255);
    line.Key(3.0f, 30.0f, flags)->values.colour = CRGBA(255, 255, 255, 255);
    line.Key(5.0f, 50.0f, flags);
    CAnimationSystem animation(&owner);
    animation.Add(0, &line.timeline);

    struct SCase
    {
        float time;
        float x;
        CRGBA colour;
    };
    // The order matters, because the step from 4.5 to 1.5 is what tests going backwards. At 1.5
    // the time is a quarter of the way from the key at 1.0 to the one at 3.0: x is 10 + 0.25 * 20
    // = 15, and a channel is 0.25 * 255 = 63.75, cut to 63.
    const SCase cases[] = {
        {0.5f, 10.0f, CRGBA(0, 0, 0, 255)},       // before the first keyframe: the first applies
        {2.0f, 20.0f, CRGBA(127, 127, 127, 255)}, // halfway, truncated channels
        {3.0f, 30.0f, CRGBA(255, 255, 255, 255)}, // exactly on a keyframe
        {4.5f, 45.0f, CRGBA(255, 255, 255, 255)},
        {1.5f, 15.0f, CRGBA(63, 63, 63, 255)}, // backwards: the cursor searches again
        {6.0f, 50.0f, CRGBA(255, 255, 255, 255)}, // past the end
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.time);
        animation.SetTime(c.time, false);
        EXPECT_FLOAT_EQ(PartX(owner, 0), c.x);
        EXPECT_EQ(owner.m_colours[0], c.colour);
    }
}

// Visibility is not blended: the first key holds until the second is reached, so the part is shown
// at 0.5 and hidden at 1.5. The x of 5 in both keys never reaches the part, as the position flag
// is missing.
TEST(AnimationSystem, VisibilityOnlyTimelineSetsTheShownFlag)
{
    CFakeOwner owner(1);
    STimelineBuilder line;
    line.Key(0.0f, 5.0f, eKeyframeChange_Shown);
    line.Key(1.0f, 5.0f, eKeyframeChange_Shown)->values.visible = false;
    CAnimationSystem animation(&owner);
    animation.Add(0, &line.timeline);
    animation.SetTime(0.5f, false);
    EXPECT_TRUE(owner.m_parts[0]->IsShown());
    animation.SetTime(1.5f, false);
    EXPECT_FALSE(owner.m_parts[0]->IsShown());
    EXPECT_FLOAT_EQ(PartX(owner, 0), 0.0f);
}

TEST(AnimationSystem, DuplicateTimelineKeepsTheLongerOne)
{
    CFakeOwner owner(1);
    STimelineBuilder longer, shorter;
    longer.Key(0.0f, 1.0f);
    longer.Key(1.0f, 2.0f);
    shorter.Key(0.0f, 9.0f);
    CAnimationSystem animation(&owner);
    animation.Add(0, &longer.timeline);
    // One key against two: the timeline already stored for part 0 stays, and the shorter one is
    // dropped.
    animation.Add(0, &shorter.timeline);
    EXPECT_EQ(animation.GetTimelines().at(0), &longer.timeline);
    animation.Add(0, &longer.timeline);
    EXPECT_EQ(animation.GetTimelineChangeFlags(0), eKeyframeChange_Position);
    // A part with no timeline answers with all bits set, not with 0, so a caller cannot read the
    // result as "nothing changes".
    EXPECT_EQ(animation.GetTimelineChangeFlags(7), 0xFFFFFFFFu);
}

TEST(AnimationSystem, TimelineWithoutAPartIsSkipped)
{
    CFakeOwner owner(1);
    STimelineBuilder line;
    line.Key(0.0f, 0.0f);
    line.Key(1.0f, 10.0f);
    CAnimationSystem animation(&owner);
    // The owner has one part, so index 5 gives null. The animation must pass over that timeline
    // without touching part 0.
    animation.Add(5, &line.timeline);
    animation.SetTime(0.5f, false);
    EXPECT_FLOAT_EQ(PartX(owner, 0), 0.0f);
}

TEST(AnimationSystem, EventsFireOnceInTimeOrderAndFirstAtATimeWins)
{
    CFakeOwner owner(0);
    SAnimationEvent a{"TimedEvent", "a"}, b{"TimedEvent", "b"}, late{"TimedEvent", "late"};
    CAnimationSystem animation(&owner);
    animation.SetLength(4.0f);
    // Events are keyed by time, so adding b before a does not affect the firing order, and late
    // finds 2.0 already taken by b and is dropped.
    animation.AddEvent(2.0f, &b);
    animation.AddEvent(1.0f, &a);
    animation.AddEvent(2.0f, &late);
    animation.Play(false);
    // Stops exactly on a. The key fires now and must not fire again in the next step, which starts
    // from the same time and runs to 2.5, passing b on the way.
    animation.Update(1.0f);
    animation.Update(1.5f);
    animation.Update(5.0f);
    EXPECT_EQ(owner.m_keys, (std::vector<std::string>{"a", "b"}));
}

TEST(AnimationSystem, LoopWrapFiresKeysOnBothSidesOfTheWrap)
{
    CFakeOwner owner(0);
    SAnimationEvent nearEnd{"TimedEvent", "nearEnd"}, nearStart{"TimedEvent", "nearStart"},
        missed{"TimedEvent", "missed"};
    CAnimationSystem animation(&owner);
    animation.SetLength(2.0f);
    animation.AddEvent(1.9f, &nearEnd);
    animation.AddEvent(0.1f, &nearStart);
    animation.AddEvent(1.0f, &missed);
    // Jumps over the key at 1.0 without firing it: SetTime moves the clock but reports no keys.
    animation.SetTime(1.5f, false);
    animation.Loop(false);
    // 1.5 + 0.7 = 2.2 wraps to 0.2. The step covers 1.5 to 2.0 and then 0 to 0.2, so the keys at
    // 1.9 and 0.1 fire in that order, while the one at 1.0 lies in neither stretch.
    animation.Update(0.7f);
    EXPECT_FLOAT_EQ(animation.GetTime(), 0.2f);
    EXPECT_EQ(owner.m_keys, (std::vector<std::string>{"nearEnd", "nearStart"}));
    EXPECT_EQ(owner.m_looped, 1);

    owner.m_keys.clear();
    // A range spanning the full length must report the same keys as a plain loop.
    animation.SetLoopRange(0.0f, 2.0f);
    animation.SetTime(1.5f, false);
    animation.Update(0.7f);
    EXPECT_EQ(owner.m_keys, (std::vector<std::string>{"nearEnd", "nearStart"}));
}

TEST(AnimationSystem, PlaybackCommandsReachNestedAnimations)
{
    CFakeOwner owner(2);
    CFakeOwner nestedOwner(0);
    CAnimationSystem nested(&nestedOwner);
    owner.m_nested[1] = &nested;
    CAnimationSystem animation(&owner);

    animation.Loop(true);
    EXPECT_EQ(nested.GetState(), CAnimationSystem::eState_Loop);
    // Acts on the nested animation and leaves the outer one looping, unlike Stop below, which
    // halts both.
    animation.PlayChildrenToEnd(false);
    EXPECT_EQ(nested.GetState(), CAnimationSystem::eState_PlayToStop);
    EXPECT_EQ(animation.GetState(), CAnimationSystem::eState_Loop);
    animation.Stop();
    EXPECT_EQ(nested.GetState(), CAnimationSystem::eState_Stopped);

    animation.SetTime(10.0f, false);
    animation.PlayBackward(false, -1.0f);
    // 10 - 20 would fall below zero, so the clock is held at 0.005, not at 0. The negative speed
    // lasts for the backward run only: afterwards the speed is 1 again.
    animation.Update(20.0f);
    EXPECT_EQ(animation.GetState(), CAnimationSystem::eState_Stopped);
    EXPECT_FLOAT_EQ(animation.GetTime(), 0.005f);
    EXPECT_FLOAT_EQ(animation.GetSpeed(), 1.0f);
}

TEST(AnimationSystem, FirstKeyframeTimeSkipsKeyframesAtZero)
{
    CFakeOwner owner(2);
    STimelineBuilder a, b;
    a.Key(0.0f, 0.0f);
    a.Key(0.8f, 1.0f);
    // 0.0005 is close enough to zero to be skipped like the key at 0. That leaves 0.8 and 0.5, and
    // the earliest over all timelines wins.
    b.Key(0.0005f, 0.0f);
    SAnimationKeyframe *expected = b.Key(0.5f, 1.0f);
    CAnimationSystem animation(&owner);
    EXPECT_EQ(animation.FindFirstKeyframeTime(), nullptr);
    animation.Add(0, &a.timeline);
    animation.Add(1, &b.timeline);
    EXPECT_EQ(animation.FindFirstKeyframeTime(), expected);
}

TEST(AnimationSystem, PauseHoldsTheTimeAndReachesNestedAnimationsOnlyWhenRecursive)
{
    for (const bool recursive : {false, true})
    {
        SCOPED_TRACE(recursive);
        CFakeOwner owner(1);
        CFakeOwner nestedOwner(0);
        CAnimationSystem nested(&nestedOwner);
        owner.m_nested[0] = &nested;
        STimelineBuilder builder;
        builder.Key(0.0f, 0.0f);
        builder.Key(2.0f, 20.0f);
        CAnimationSystem animation(&owner);
        animation.Add(0, &builder.timeline);
        animation.Loop(true);
        animation.Update(1.0f);
        animation.Pause(recursive);
        EXPECT_EQ(animation.GetState(), CAnimationSystem::eState_Paused);
        EXPECT_EQ(nested.GetState(), recursive ? CAnimationSystem::eState_Paused : CAnimationSystem::eState_Loop);
        const float held = PartX(owner, 0);
        animation.Update(0.8f);
        EXPECT_FLOAT_EQ(PartX(owner, 0), held);
        EXPECT_EQ(owner.m_ended + owner.m_looped, 1) << "one loop step before the pause, nothing after";
        // Calling Loop again lifts the pause, and x climbs on from the held value.
        animation.Loop(false);
        animation.Update(0.5f);
        EXPECT_GT(PartX(owner, 0), held);
    }
}
