#include "Networking/Protocols/Realtime/QXMulti/QXMulti.h"

#include "Framework/Quillframe/Networking/Protocols/Realtime/FrameTestHelpers.h"

#include <gtest/gtest.h>

using namespace FrameTest;

namespace
{
Bytes V1(const Bytes &payload)
{
    return S("QXMlt") + B({1}) + U16(payload.size()) + payload + S("Fn");
}

std::vector<Bytes> DecodeAllV1(tPacketReceiveBuffer &buffer)
{
    std::vector<Bytes> out;
    CNetworkMessage message;
    while (QXMulti::V1::DecodeNextMessage(buffer, message))
        out.push_back(message.GetBytes());
    return out;
}
}

TEST(QXMulti, EncodersWriteTheGoldenBytes)
{
    struct Case
    {
        const char *name;
        Bytes frame;
        Bytes expected;
    };
    std::vector<Case> cases;
    Bytes frame;
    ASSERT_TRUE(QXMulti::V1::EncodeMessage(frame, Message(S("abc"))));
    cases.push_back({"v1", frame, B({0x51, 0x58, 0x4d, 0x6c, 0x74, 0x01, 0x03, 0x00, 0x61, 0x62, 0x63, 0x46, 0x6e})});
    ASSERT_TRUE(QXMulti::V2::EncodeHandshake(frame, "s12", false, 0x01020304, 5));
    cases.push_back({"first handshake", frame,
                     S("QXMlt") + B({0x00, 0x02, 0x03, 0x00}) + S("s12") + B({4, 3, 2, 1, 5, 0, 0, 0})});
    ASSERT_TRUE(QXMulti::V2::EncodeHandshake(frame, "s12", true, 7, 8));
    cases.push_back({"reconnect handshake", frame, S("QXMlt") + B({0x10, 0x02, 0x03, 0x00}) + S("s12")});
    QXMulti::V2::EncodeHangup(frame, 9, 0x0a0b0c0d);
    cases.push_back({"hang-up", frame, S("QXMlt") + B({0x01, 9, 0, 0, 0, 0x0d, 0x0c, 0x0b, 0x0a})});
    ASSERT_TRUE(QXMulti::V2::EncodeData(frame, 1, 2, Message(S("hi"))));
    cases.push_back({"data with numbers", frame, S("QXMlt") + B({0x02, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0}) + S("hi")});
    ASSERT_TRUE(QXMulti::V2::EncodeData(frame, Message(S("hi"))));
    cases.push_back({"data without numbers", frame, S("QXMlt") + B({0x12, 2, 0}) + S("hi")});
    QXMulti::V2::EncodeAck(frame, 0x100);
    cases.push_back({"ack", frame, S("QXMlt") + B({0x03, 0, 1, 0, 0})});
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.frame, c.expected);
    }
    // Sizes of the packet table: 17 + s, 9 + s, 14, 16 + n, 8 + n, 10.
    EXPECT_EQ(cases[1].frame.size(), 20u);
    EXPECT_EQ(cases[2].frame.size(), 12u);
    EXPECT_EQ(cases[3].frame.size(), 14u);
    EXPECT_EQ(cases[4].frame.size(), 18u);
    EXPECT_EQ(cases[5].frame.size(), 10u);
    EXPECT_EQ(cases[6].frame.size(), 10u);
}

TEST(QXMulti, EncodersRefuseWhatTheFormatCannotCarry)
{
    Bytes frame = S("old");
    EXPECT_FALSE(QXMulti::V1::EncodeMessage(frame, Message({})));
    EXPECT_TRUE(frame.empty());
    EXPECT_FALSE(QXMulti::V1::EncodeMessage(frame, Message(Repeat('x', 32769))));
    EXPECT_FALSE(QXMulti::V2::EncodeData(frame, Message(Repeat('x', 32769))));
    EXPECT_FALSE(QXMulti::V2::EncodeData(frame, 1, 1, Message({})));
    EXPECT_FALSE(QXMulti::V2::EncodeHandshake(frame, std::string(513, 's'), false, 0, 0));
    EXPECT_TRUE(QXMulti::V1::EncodeMessage(frame, Message(Repeat('x', 32768))));
    EXPECT_EQ(frame.size(), 32778u);
    EXPECT_TRUE(QXMulti::V2::EncodeHandshake(frame, std::string(512, 's'), true, 0, 0));
}

TEST(QXMulti, V1DecoderTable)
{
    struct Case
    {
        const char *name;
        Bytes input;
        std::vector<Bytes> messages;
        size_t remaining;
    };
    const Bytes big = Repeat('b', 32768);
    const std::vector<Case> cases = {
        {"one frame", V1(S("abc")), {S("abc")}, 0},
        {"two frames together", V1(S("ab")) + V1(S("cd")), {S("ab"), S("cd")}, 0},
        {"junk before the marker goes with the frame", S("abc") + V1(S("xyz")), {S("xyz")}, 0},
        {"payload holding the finish code", V1(S("aFnb")), {S("aFnb")}, 0},
        {"length 1", V1(S("z")), {S("z")}, 0},
        {"length 32768", V1(big), {big}, 0},
        {"wrong version drops every byte", S("QXMlt") + B({2, 3, 0}) + S("abcFn") + V1(S("ok")), {}, 0},
        {"length 0 drops every byte", S("QXMlt") + B({1, 0, 0}) + S("Fn") + V1(S("ok")), {}, 0},
        {"length 32769 drops every byte", S("QXMlt") + B({1, 0x01, 0x80}) + S("abcdef"), {}, 0},
        {"missing finish code drops every byte", S("QXMlt") + B({1, 2, 0}) + S("abXX") + V1(S("ok")), {}, 0},
        {"nine bytes wait", S("QXMlt") + B({1, 3, 0}) + S("a"), {}, 9},
        {"no marker keeps the bytes", S("0123456789ab"), {}, 12},
        {"incomplete payload waits", S("QXMlt") + B({1, 5, 0}) + S("abc"), {}, 11},
        {"marker with too little after it waits", S("0123456") + S("QXMlt"), {}, 12},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        auto buffer = BufferWith(c.input);
        EXPECT_EQ(DecodeAllV1(*buffer), c.messages);
        EXPECT_EQ(buffer->GetLength(), c.remaining);
        EXPECT_EQ(buffer->GetOffset(), 0u);
    }
}

TEST(QXMulti, V1FrameInTwoPartsDecodesOnceComplete)
{
    const Bytes frame = V1(S("hello"));
    auto buffer = BufferWith(Bytes(frame.begin(), frame.begin() + 11));
    EXPECT_TRUE(DecodeAllV1(*buffer).empty());
    EXPECT_EQ(buffer->GetLength(), 11u);
    buffer->Write(frame.data() + 11, frame.size() - 11);
    EXPECT_EQ(DecodeAllV1(*buffer), std::vector<Bytes>({S("hello")}));
}

TEST(QXMulti, V1ByteArrayDecoderTable)
{
    struct Case
    {
        const char *name;
        Bytes input;
        std::vector<Bytes> messages;
        size_t remaining;
    };
    const std::vector<Case> cases = {
        {"two frames and a tail", S("ab") + V1(S("one")) + V1(S("two")) + S("QXM"), {S("one"), S("two")}, 3},
        {"wrong version", S("QXMlt") + B({7, 3, 0}) + S("abcFn"), {}, 0},
        {"length 0", S("QXMlt") + B({1, 0, 0}) + S("Fnxx"), {}, 0},
        {"too long", S("QXMlt") + B({1, 0x01, 0x80}) + S("abcd"), {}, 0},
        {"finish code missing", S("QXMlt") + B({1, 1, 0}) + S("aXX"), {}, 0},
        {"incomplete", S("QXMlt") + B({1, 9, 0}) + S("abc"), {}, 11},
        {"garbage kept", S("0123456789"), {}, 10},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> array(64);
        std::copy(c.input.begin(), c.input.end(), array.begin());
        size_t length = c.input.size();
        std::vector<Bytes> messages;
        CNetworkMessage message;
        while (QXMulti::V1::DecodeNextMessage(array.data(), 64, length, message))
            messages.push_back(message.GetBytes());
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(length, c.remaining);
    }
    std::vector<uint8_t> array(16);
    size_t overrun = 20;
    CNetworkMessage message;
    EXPECT_FALSE(QXMulti::V1::DecodeNextMessage(array.data(), 16, overrun, message));
    EXPECT_EQ(overrun, 0u);
}

TEST(QXMulti, V2DecoderTable)
{
    using QXMulti::V2::SPacket;
    struct Expected
    {
        int type;
        std::string sessionId;
        bool reconnect;
        uint32_t sequence;
        uint32_t ack;
        Bytes payload;
    };
    struct Case
    {
        const char *name;
        Bytes input;
        std::vector<Expected> packets;
        size_t remaining;
    };
    const std::string longId(512, 'i');
    const std::vector<Case> cases = {
        {"first handshake", S("QXMlt") + B({0x00, 2, 3, 0}) + S("abc") + U32(7) + U32(9), {{0, "abc", false, 7, 9, {}}}, 0},
        {"reconnect handshake", S("QXMlt") + B({0x10, 2, 3, 0}) + S("abc"), {{0, "abc", true, 0, 0, {}}}, 0},
        {"512-byte session ID", S("QXMlt") + B({0x10, 2}) + U16(512) + S(longId), {{0, longId, true, 0, 0, {}}}, 0},
        {"513-byte session ID clears", S("QXMlt") + B({0x10, 2}) + U16(513) + Repeat('i', 513), {}, 0},
        {"handshake version 1 clears", S("QXMlt") + B({0x10, 1, 1, 0}) + S("a"), {}, 0},
        {"hang-up", S("QXMlt") + B({0x01}) + U32(3) + U32(4), {{1, "", false, 3, 4, {}}}, 0},
        {"ack", S("QXMlt") + B({0x03}) + U32(77), {{3, "", false, 0, 77, {}}}, 0},
        {"data with numbers", S("QXMlt") + B({0x02}) + U32(5) + U32(6) + U16(2) + S("hi"), {{2, "", false, 5, 6, S("hi")}}, 0},
        {"data without numbers", S("QXMlt") + B({0x12}) + U16(3) + S("hey"), {{2, "", false, 0, 0, S("hey")}}, 0},
        {"bits other than type and 4 are ignored", S("QXMlt") + B({0xE3}) + U32(1), {{3, "", false, 0, 1, {}}}, 0},
        {"junk and two packets", S("xx") + S("QXMlt") + B({0x03}) + U32(1) + S("QXMlt") + B({0x12}) + U16(1) + S("z"),
         {{3, "", false, 0, 1, {}}, {2, "", false, 0, 0, S("z")}}, 0},
        {"data length 0 clears", S("QXMlt") + B({0x12}) + U16(0) + S("abc"), {}, 0},
        {"data length 32769 clears", S("QXMlt") + B({0x12}) + U16(32769) + S("abc"), {}, 0},
        {"marker-less bytes are trimmed to six", S("01234567890123456789"), {}, 6},
        {"four bytes wait", S("QXMl"), {}, 4},
        {"marker, flags and sequence wait", S("QXMlt") + B({0x02}) + U32(1), {}, 10},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        auto buffer = BufferWith(c.input);
        std::vector<Expected> decoded;
        SPacket packet;
        while (QXMulti::V2::DecodeNextPacket(packet, *buffer))
            decoded.push_back({packet.type, packet.sessionId, packet.reconnect, packet.sequence, packet.ack,
                               packet.message.GetBytes()});
        ASSERT_EQ(decoded.size(), c.packets.size());
        for (size_t i = 0; i < decoded.size(); ++i)
        {
            EXPECT_EQ(decoded[i].type, c.packets[i].type);
            EXPECT_EQ(decoded[i].sessionId, c.packets[i].sessionId);
            EXPECT_EQ(decoded[i].reconnect, c.packets[i].reconnect);
            EXPECT_EQ(decoded[i].sequence, c.packets[i].sequence);
            EXPECT_EQ(decoded[i].ack, c.packets[i].ack);
            EXPECT_EQ(decoded[i].payload, c.packets[i].payload);
        }
        EXPECT_EQ(buffer->GetLength(), c.remaining);
        EXPECT_EQ(buffer->GetOffset(), 0u);
    }
}

TEST(QXMulti, V2PartialPacketCompletesLater)
{
    const Bytes packet = S("QXMlt") + B({0x02}) + U32(1) + U32(2) + U16(3) + S("abc");
    auto buffer = BufferWith(Bytes(packet.begin(), packet.begin() + 10));
    QXMulti::V2::SPacket decoded;
    EXPECT_FALSE(QXMulti::V2::DecodeNextPacket(decoded, *buffer));
    EXPECT_EQ(Remaining(*buffer), Bytes(packet.begin(), packet.begin() + 10));
    buffer->Write(packet.data() + 10, packet.size() - 10);
    ASSERT_TRUE(QXMulti::V2::DecodeNextPacket(decoded, *buffer));
    EXPECT_EQ(decoded.message.GetBytes(), S("abc"));
    EXPECT_EQ(buffer->GetLength(), 0u);
}

TEST(QXMulti, V2TrimKeepsTheLastSixBytes)
{
    auto buffer = BufferWith(S("0123456789abcdefQXMl"));
    QXMulti::V2::SPacket packet;
    EXPECT_FALSE(QXMulti::V2::DecodeNextPacket(packet, *buffer));
    EXPECT_EQ(Remaining(*buffer), S("efQXMl"));
    const Bytes rest = S("t") + B({0x03}) + U32(5);
    buffer->Write(rest.data(), rest.size());
    ASSERT_TRUE(QXMulti::V2::DecodeNextPacket(packet, *buffer));
    EXPECT_EQ(packet.ack, 5u);
}
