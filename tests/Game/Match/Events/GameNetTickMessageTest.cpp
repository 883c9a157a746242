/*
 * Checks the bytes of the network tick and how it is read back. A tick is encoded against the last
 * one: game time and a flag word are written each time, and the other fields only where their bit
 * is set. Decoding therefore has to start from the last tick's values, since a field whose bit is
 * clear is left as it stands.
 */
#include "Game/Match/Events/GameNetTickMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using tBytes = std::vector<std::uint8_t>;

LegacyNet::CGameNetTickMessage Tick()
{
    LegacyNet::CGameNetTickMessage tick;
    tick.GameTime = 1.5;
    tick.LatencyMs = 80;
    tick.Speed = 1.0f;
    tick.Round = 3;
    tick.Cash = 250.0;
    tick.Income = 10.0;
    return tick;
}

TEST(GameNetTickMessage, FirstTickIsFull)
{
    LegacyNet::CGameNetTickMessage tick = Tick();
    // Null means there is no last tick to compare with, so the flags are all set and the fields
    // all written.
    tick.Encode(nullptr);
    EXPECT_EQ(tick.Flags, 0xFFFFFFFFu);
    const tBytes expected = {
        0x02, 0,    0,    0,    'G', 'T',              // tag item
        0,    0,    0,    0,    0,   0,    0xF8, 0x3F, // game time 1.5
        0xFF, 0xFF, 0xFF, 0xFF,                        // flags
        0x50, 0,    0,    0,                           // latency 80
        0,    0,    0x80, 0x3F,                        // speed 1.0
        0x03, 0,    0,    0,                           // round 3
        0,    0,    0,    0,    0,   0x40, 0x6F, 0x40, // cash 250
        0,    0,    0,    0,    0,   0,    0x24, 0x40, // income 10
    };
    EXPECT_EQ(tick.GetBytes(), expected);
    // The tag item takes 6 bytes, 4 of length and 2 of text. The rest is 8 + 4 + 4 + 4 + 4 + 8 + 8
    // = 40.
    EXPECT_EQ(tick.GetSize() - 6, 40u);
}

TEST(GameNetTickMessage, LaterTicksCarryOnlyWhatChanged)
{
    const LegacyNet::CGameNetTickMessage last = Tick();
    LegacyNet::CGameNetTickMessage tick = last;
    tick.GameTime = 3.5;
    tick.Cash = 300.0;
    tick.Encode(&last);
    EXPECT_EQ(tick.Flags, 8u);
    // 26 bytes: tag 6, time 8, flags 4 and cash 8. The time changed too but has no bit of its own.
    const tBytes expected = {0x02, 0,    0, 0, 'G', 'T', 0, 0, 0, 0, 0,    0,    0x0C,
                             0x40, 0x08, 0, 0, 0,   0,   0, 0, 0, 0, 0xC0, 0x72, 0x40};
    EXPECT_EQ(tick.GetBytes(), expected);

    LegacyNet::CGameNetTickMessage nanSpeed = last;
    nanSpeed.Speed = std::numeric_limits<float>::quiet_NaN();
    LegacyNet::CGameNetTickMessage again = nanSpeed;
    // NaN is unequal to itself, so the speed counts as changed even though both ticks hold the
    // same value.
    again.Encode(&nanSpeed);
    EXPECT_EQ(again.Flags, LegacyNet::CGameNetTickMessage::kSpeedBit);
}

TEST(GameNetTickMessage, DeltaKeepsTheLastValues)
{
    const LegacyNet::CGameNetTickMessage last = Tick();
    CNetworkMessage delta;
    delta.AddItem("GT");
    delta.AddDouble(9.0);
    delta.AddUInt32(0);
    LegacyNet::CGameNetTickMessage decoded = last;
    ASSERT_TRUE(decoded.ReadFrom(delta));
    EXPECT_EQ(decoded.GameTime, 9.0);
    EXPECT_EQ(decoded.LatencyMs, 80u);
    EXPECT_EQ(decoded.Speed, 1.0f);
    EXPECT_EQ(decoded.Round, 3);
    EXPECT_EQ(decoded.Cash, 250.0);
    EXPECT_EQ(decoded.Income, 10.0);
}

TEST(GameNetTickMessage, CutOrPoisonedTicksFail)
{
    LegacyNet::CGameNetTickMessage full = Tick();
    full.Encode(nullptr);
    // The full tick is 46 bytes; each shorter length, 0 included, must fail.
    for (std::size_t length = 0; length < full.GetSize(); ++length)
    {
        CNetworkMessage cut;
        cut.SetBytes(full.GetBytes().data(), length);
        EXPECT_FALSE(LegacyNet::CGameNetTickMessage().ReadFrom(cut)) << length;
    }

    struct Case
    {
        const char *name;
        // Plain function pointers suffice because the lambdas below capture nothing.
        void (*poison)(LegacyNet::CGameNetTickMessage &);
        void (*check)(const LegacyNet::CGameNetTickMessage &);
    };
    const Case cases[] = {
        {"time", [](auto &t) { t.GameTime = std::nan(""); }, [](const auto &t) { EXPECT_EQ(t.GameTime, 0.0); }},
        {"speed", [](auto &t) { t.Speed = std::nanf(""); }, [](const auto &t) { EXPECT_EQ(t.Speed, 1.0f); }},
        {"cash", [](auto &t) { t.Cash = std::nan(""); }, [](const auto &t) { EXPECT_EQ(t.Cash, 0.0); }},
        {"income", [](auto &t) { t.Income = std::nan(""); }, [](const auto &t) { EXPECT_EQ(t.Income, 0.0); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        LegacyNet::CGameNetTickMessage poisoned = Tick();
        c.poison(poisoned);
        poisoned.Encode(nullptr);
        LegacyNet::CGameNetTickMessage decoded;
        // A NaN fails the read, and the field is left at its default, 1 for speed and 0 for the
        // others, so it can't spread into later sums.
        EXPECT_FALSE(decoded.ReadFrom(poisoned));
        c.check(decoded);
    }
}
}
