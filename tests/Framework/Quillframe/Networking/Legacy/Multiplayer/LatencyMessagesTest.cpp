/*
 * Pins down the exact bytes of latency tests and latency reports, and checks that neither reader
 * accepts the other kind or a message cut too short. Both kinds begin with a length of 4 and a
 * four-letter tag, ECHO or ECHR, followed by numbers stored low byte first.
 */
#include "Networking/Legacy/Multiplayer/LatencyReportMessage.h"
#include "Networking/Legacy/Multiplayer/LatencyTestMessage.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<uint8_t>;

CNetworkMessage Raw(const Bytes &bytes)
{
    CNetworkMessage message;
    message.SetBytes(bytes.data(), bytes.size());
    return message;
}
}

TEST(LatencyMessages, GoldenBytes)
{
    const LegacyNet::CLatencyTestMessage test(1000, 0, 0, 0);
    // 1000 is 0x03e8, stored as e8 03 and six zeros. Three values of four bytes follow, so the
    // message has 8 + 8 + 12 = 28 bytes.
    EXPECT_EQ(test.GetBytes(), Bytes({4, 0, 0, 0, 'E', 'C', 'H', 'O', 0xe8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0}));
    const LegacyNet::CLatencyReportMessage report(150);
    EXPECT_EQ(report.GetBytes(), Bytes({4, 0, 0, 0, 'E', 'C', 'H', 'R', 150, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(LatencyMessages, ReadingTellsTheKindsApart)
{
    Bytes echo = LegacyNet::CLatencyTestMessage(77, 0, 0, 12).GetBytes();
    LegacyNet::CLatencyTestMessage test;
    ASSERT_TRUE(test.ReadFrom(Raw(echo)));
    EXPECT_EQ(test.GetSendTimeMs(), 77u);
    EXPECT_EQ(test.GetLastLatencyMs(), 12);

    // Without its last value a test still reads, with latency 0.
    echo.resize(24);
    ASSERT_TRUE(test.ReadFrom(Raw(echo)));
    EXPECT_EQ(test.GetLastLatencyMs(), 0);
    // 20 bytes also cut off the second of the three trailing values, and that one is not optional.
    echo.resize(20);
    EXPECT_FALSE(test.ReadFrom(Raw(echo)));

    const CNetworkMessage report = LegacyNet::CLatencyReportMessage(9);
    EXPECT_FALSE(test.ReadFrom(report));
    LegacyNet::CLatencyReportMessage readReport;
    ASSERT_TRUE(readReport.ReadFrom(report));
    EXPECT_EQ(readReport.GetLatencyMs(), 9u);
    EXPECT_FALSE(readReport.ReadFrom(LegacyNet::CLatencyTestMessage(1, 0, 0, 0)));
    Bytes shortReport = report.GetBytes();
    // Leaves four of the eight latency bytes.
    shortReport.resize(12);
    EXPECT_FALSE(readReport.ReadFrom(Raw(shortReport)));
    EXPECT_TRUE(readReport.HasReadError());
}
