/*
 * Checks that transport contexts of both kinds made from one slot share the I/O record behind it
 * and one counter for connection handles, and that Run() works off pending timers and returns how
 * many completions it handled. The first context fills the slot, and it must read null again once
 * the last one is gone.
 */
#include "Networking/Core/Transport/TransportContext.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TransportContext, BothKindsShareOneIORecordAndOneHandleCounter)
{
    Transport::SIORecord *slot = nullptr;
    {
        auto tcp = std::make_unique<Transport::Context>(&slot, Transport::eMethodKind_TCP);
        ASSERT_NE(slot, nullptr);
        Transport::SIORecord *shared = slot;
        auto udp = std::make_unique<Transport::Context>(&slot, Transport::eMethodKind_UDP);
        EXPECT_EQ(slot, shared);

        EXPECT_EQ(udp->NewConnectionHandle(), 1u);
        EXPECT_EQ(tcp->NewConnectionHandle(), 2u);
        EXPECT_EQ(udp->NewConnectionHandle(), 3u);

        // A kind-1 context hands the UDP method's own text through unchanged.
        EXPECT_EQ(udp->GetStats(Transport::Listener {5, nullptr}),
                  "ERROR! Invalid listener data passed to GetStats() - handle was 5");
        EXPECT_EQ(tcp->GetStats(Transport::Listener {5, nullptr}), "");
        EXPECT_EQ(tcp->GetStats(Transport::Connection {1, nullptr}), "");

        udp->Shutdown();
        // The UDP context is shut down but still exists, so the record has to stay; the slot is
        // cleared when the end of the scope destroys that one too.
        tcp.reset();
        EXPECT_EQ(slot, shared);
    }
    EXPECT_EQ(slot, nullptr);
}

TEST(TransportContext, RunWithoutWorkReturnsAtOnceAndCountsCompletions)
{
    Transport::SIORecord *slot = nullptr;
    Transport::Context tcp(&slot, Transport::eMethodKind_TCP);
    EXPECT_EQ(tcp.Run(), 0u);

    int fired = 0;
    Transport::Timer timer;
    // The callback holds timer by reference and so stops the handle assigned here. Its third
    // firing leaves Run() without work, which lets it return 3.
    timer = tcp.StartTimer(
        [&]() {
            if (++fired == 3)
                tcp.StopTimer(timer);
        },
        0.001);
    EXPECT_EQ(tcp.Run(), 3u);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(tcp.IsTimerActive(timer));
    EXPECT_EQ(tcp.Run(), 0u);
}
