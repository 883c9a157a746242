#include "Networking/Protocols/Realtime/ZUVO/ZUVO.h"

#include "Framework/Quillframe/Networking/Protocols/Realtime/FrameTestHelpers.h"

#include <gtest/gtest.h>

using namespace FrameTest;

TEST(ZUVO, EncoderWritesTheGoldenBytesAndRefusesWhatCannotTravel)
{
    Bytes frame;
    ASSERT_TRUE(ZUVO::EncodeMessage(frame, Message(S("abc"))));
    EXPECT_EQ(frame, B({0x5a, 0x55, 0x56, 0x4f, 0x61, 0x62, 0x63, 0x46, 0x4e}));
    ASSERT_TRUE(ZUVO::EncodeMessage(frame, Message(S("Fn F N"))));
    EXPECT_EQ(frame, S("ZUVOFn F NFN"));

    struct Case
    {
        const char *name;
        Bytes payload;
    };
    const Case refused[] = {
        {"empty", {}},
        {"holds the end marker", S("aFNb")},
        {"ends with the end marker", S("abFN")},
        {"too long", Repeat('x', 32769)},
    };
    for (const Case &c : refused)
    {
        SCOPED_TRACE(c.name);
        frame = S("old");
        EXPECT_FALSE(ZUVO::EncodeMessage(frame, Message(c.payload)));
        EXPECT_TRUE(frame.empty());
    }
}

TEST(ZUVO, DecoderTable)
{
    struct Case
    {
        const char *name;
        Bytes input;
        std::vector<Bytes> messages;
        Bytes remaining;
    };
    const std::vector<Case> cases = {
        {"three-byte payload", S("ZUVOabcFN"), {S("abc")}, {}},
        {"two frames", S("ZUVOabFNZUVOcdFN"), {S("ab"), S("cd")}, {}},
        {"junk before goes with the frame", S("xyZUVOabFN"), {S("ab")}, {}},
        {"empty payload is consumed and yields nothing", S("ZUVOFNZUVOabFN"), {}, S("ZUVOabFN")},
        {"end marker inside the payload cuts it short", S("ZUVOaFNbFN"), {S("a")}, S("bFN")},
        {"no end marker yet", S("ZUVOabc"), {}, S("ZUVOabc")},
        {"no start marker keeps the bytes", S("abcdefgh"), {}, S("abcdefgh")},
        {"six bytes wait", S("ZUVOFN"), {}, S("ZUVOFN")},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        auto buffer = BufferWith(c.input);
        std::vector<Bytes> messages;
        CNetworkMessage message;
        while (ZUVO::DecodeNextMessage(*buffer, message))
            messages.push_back(message.GetBytes());
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(Remaining(*buffer), c.remaining);
        EXPECT_EQ(buffer->GetOffset(), 0u);
    }
}

TEST(ZUVO, LeftoverAfterAnEarlyEndGoesWithTheNextFrame)
{
    auto buffer = BufferWith(S("ZUVOaFNbFN"));
    CNetworkMessage message;
    ASSERT_TRUE(ZUVO::DecodeNextMessage(*buffer, message));
    const Bytes next = S("ZUVOnextFN");
    buffer->Write(next.data(), next.size());
    ASSERT_TRUE(ZUVO::DecodeNextMessage(*buffer, message));
    EXPECT_EQ(message.GetBytes(), S("next"));
    EXPECT_EQ(buffer->GetLength(), 0u);
}

TEST(ZUVO, FrameSplitInTwoDecodesOnceTheEndMarkerIsThere)
{
    auto buffer = BufferWith(S("ZUVOhel"));
    CNetworkMessage message;
    EXPECT_FALSE(ZUVO::DecodeNextMessage(*buffer, message));
    const Bytes rest = S("loF");
    buffer->Write(rest.data(), rest.size());
    EXPECT_FALSE(ZUVO::DecodeNextMessage(*buffer, message));
    const unsigned char n = 'N';
    buffer->Write(n);
    ASSERT_TRUE(ZUVO::DecodeNextMessage(*buffer, message));
    EXPECT_EQ(message.GetBytes(), S("hello"));
}
