/*
 * Checks how a packet buffer cuts framed messages out of a byte stream. Text chunks are appended
 * one by one and framed after each append; the delivered payloads and log lines are collected and
 * compared with tables, along with the bytes left in the buffer. The buffer keeps state between
 * reads, so each case starts with a new one and the order of arrivals is part of the input.
 * Further tests split one stream at each position and push the buffer past its capacity.
 */
#include "Networking/Legacy/Multiplayer/LegacyPacketBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes S(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

Bytes operator+(Bytes left, const Bytes &right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

struct SFramed
{
    std::vector<Bytes> messages;
    std::vector<std::string> log;
};

// Frames after each arrival instead of once at the end, so the tail that one read leaves is there
// for the next. The count passed on is that of the newest bytes only, not the whole buffered
// length.
SFramed FrameZUVO(CLegacyPacketBuffer &buffer, const std::vector<std::string> &arrivals)
{
    SFramed out;
    for (const std::string &arrival : arrivals)
    {
        const Bytes bytes = S(arrival);
        EXPECT_TRUE(buffer.Append(bytes.data(), bytes.size()));
        buffer.FrameZUVO(
            bytes.size(), [&](const uint8_t *data, size_t count) { out.messages.emplace_back(data, data + count); },
            [&](const std::string &line) { out.log.push_back(line); });
    }
    return out;
}

size_t CountContaining(const std::vector<std::string> &lines, const std::string &text)
{
    size_t count = 0;
    for (const std::string &line : lines)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}
}

TEST(LegacyPacketBuffer, ZuvoRepairTable)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> arrivals;
        std::vector<Bytes> messages;
        std::string remaining;
        const char *logged;
    };
    // For example "abcdFNgh" holds a finish code but no start code, so "gh" stays. The next read
    // makes it "ghZUVOokFN", from which "ok" comes out and nothing remains.
    const Case cases[] = {
        {"stray bytes and a finish code before a frame", {"xyFNZUVOabcFN"}, {S("abc")}, "",
         "finish code appeared before start code"},
        {"no start code keeps the last two bytes", {"abcdFNgh"}, {}, "gh", "packet has no start code"},
        {"kept tail joins the next frame", {"abcdFNgh", "ZUVOokFN"}, {S("ok")}, "", "packet has no start code"},
        {"garbage is dropped", {"abcdefgh"}, {}, "", "no start or finish code found"},
        {"two frames and a partial one", {"ZUVOaFNZUVObFNZUVOc"}, {S("a"), S("b")}, "ZUVOc", nullptr},
        {"empty frame delivers nothing", {"ZUVOFNZUVOzFN"}, {S("z")}, "", nullptr},
        {"six bytes wait", {"ZUVOab", "cdFN"}, {S("abcd")}, "", nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        auto buffer = std::make_unique<CLegacyPacketBuffer>();
        const SFramed framed = FrameZUVO(*buffer, c.arrivals);
        EXPECT_EQ(framed.messages, c.messages);
        EXPECT_EQ(Bytes(buffer->GetBytes(), buffer->GetBytes() + buffer->GetLength()), S(c.remaining));
        if (c.logged != nullptr)
        {
            EXPECT_EQ(CountContaining(framed.log, c.logged), 1u);
        }
        // A dump goes with the garbage and no-start-code errors only.
        EXPECT_EQ(CountContaining(framed.log, "PACKET: Packet buffer size"),
                  CountContaining(framed.log, "no start or finish code") + CountContaining(framed.log, "no start code"));
    }
}

// Junk before and between frames, the stream cut into two reads at every
// position: a read that ends inside a start marker must not cost the frame.
TEST(LegacyPacketBuffer, ZuvoFramesAfterJunkSurviveEveryReadBoundary)
{
    const std::string stream = "garbage" "ZUVOoneFN" "noise" "ZUVOtwoFN";
    // The cut runs from 1 to 29 in a stream of 30 bytes, so neither read is empty.
    for (size_t cut = 1; cut < stream.size(); ++cut)
    {
        SCOPED_TRACE(stream.substr(0, cut) + " | " + stream.substr(cut));
        auto buffer = std::make_unique<CLegacyPacketBuffer>();
        const SFramed framed = FrameZUVO(*buffer, {stream.substr(0, cut), stream.substr(cut)});
        EXPECT_EQ(framed.messages, (std::vector<Bytes> {S("one"), S("two")}));
        EXPECT_EQ(buffer->GetLength(), 0u);
    }
}

TEST(LegacyPacketBuffer, OverflowEmptiesTheBufferAndFreshDataDecodes)
{
    auto buffer = std::make_unique<CLegacyPacketBuffer>();
    const Bytes junk(40000, 'a');
    ASSERT_TRUE(buffer->Append(junk.data(), junk.size()));
    // 40000 bytes fit, but 960 more would make 40960, which is refused. The refusal also drops the
    // bytes already stored, hence the length of 0.
    const Bytes more(960, 'a');
    EXPECT_FALSE(buffer->Append(more.data(), more.size()));
    EXPECT_EQ(buffer->GetLength(), 0u);
    // The zero byte goes in through a Bytes list, because a string made from a plain literal would
    // end at it.
    const Bytes frame = S("QXMlt") + Bytes {1, 2, 0} + S("okFn");
    ASSERT_TRUE(buffer->Append(frame.data(), frame.size()));
    std::vector<Bytes> messages;
    buffer->FrameQXMultiV1([&](const uint8_t *data, size_t count) { messages.emplace_back(data, data + count); });
    EXPECT_EQ(messages, std::vector<Bytes>({S("ok")}));
    EXPECT_EQ(buffer->GetLength(), 0u);
}
