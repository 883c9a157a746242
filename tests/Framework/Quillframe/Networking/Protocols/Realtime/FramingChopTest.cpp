#include "Networking/Protocols/Realtime/QXMulti/QXMulti.h"
#include "Networking/Protocols/Realtime/ZUVO/ZUVO.h"

#include "FrameTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace FrameTest;

namespace
{
enum class Format
{
    ZUVO,
    V1,
    V2,
};

bool HoldsEndMarker(const Bytes &bytes)
{
    const Bytes marker = S("FN");
    return std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) != bytes.end();
}

std::vector<Bytes> RandomMessages(std::mt19937 &random, Format format, size_t count)
{
    std::vector<Bytes> messages;
    while (messages.size() < count)
    {
        // Mostly small messages, now and then one at the size limit.
        const size_t size = random() % 50 == 0 ? 32768 : 1 + random() % 300;
        Bytes message(size);
        for (uint8_t &byte : message)
            byte = static_cast<uint8_t>(random());
        if (format == Format::ZUVO && HoldsEndMarker(message))
            continue;
        messages.push_back(std::move(message));
    }
    return messages;
}

Bytes Encode(Format format, const Bytes &payload, uint32_t index)
{
    Bytes frame;
    const CNetworkMessage message = Message(payload);
    bool encoded = false;
    switch (format)
    {
    case Format::ZUVO:
        encoded = ZUVO::EncodeMessage(frame, message);
        break;
    case Format::V1:
        encoded = QXMulti::V1::EncodeMessage(frame, message);
        break;
    case Format::V2:
        encoded = index % 2 == 0 ? QXMulti::V2::EncodeData(frame, index, index, message)
                                 : QXMulti::V2::EncodeData(frame, message);
        break;
    }
    EXPECT_TRUE(encoded);
    return frame;
}

void DecodeAvailable(Format format, tPacketReceiveBuffer &buffer, std::vector<Bytes> &out)
{
    CNetworkMessage message;
    QXMulti::V2::SPacket packet;
    for (;;)
    {
        bool decoded = false;
        switch (format)
        {
        case Format::ZUVO:
            decoded = ZUVO::DecodeNextMessage(buffer, message);
            break;
        case Format::V1:
            decoded = QXMulti::V1::DecodeNextMessage(buffer, message);
            break;
        case Format::V2:
            decoded = QXMulti::V2::DecodeNextPacket(packet, buffer);
            if (decoded && packet.type == QXMulti::V2::Data)
                message = packet.message;
            else if (decoded)
                continue;
            break;
        }
        if (!decoded)
            return;
        out.push_back(message.GetBytes());
    }
}

// Random cut points; every chunk is fed and decoded before the next arrives.
std::vector<size_t> Cuts(std::mt19937 &random, size_t size)
{
    std::vector<size_t> cuts;
    for (size_t at = 0; at < size;)
    {
        at += 1 + random() % 700;
        cuts.push_back(std::min(at, size));
    }
    return cuts;
}
}

TEST(FramingChop, RandomMessagesCutAtRandomPointsComeBackExactly)
{
    struct Case
    {
        const char *name;
        Format format;
        uint32_t seed;
    };
    const Case cases[] = {{"ZUVO", Format::ZUVO, 1001u}, {"QXMulti V1", Format::V1, 1002u},
                          {"QXMulti V2", Format::V2, 1003u}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.seed);
        const std::vector<Bytes> messages = RandomMessages(random, c.format, 400);
        Bytes stream;
        for (uint32_t i = 0; i < messages.size(); ++i)
            stream = stream + Encode(c.format, messages[i], i);

        auto buffer = std::make_unique<tPacketReceiveBuffer>();
        std::vector<Bytes> decoded;
        size_t from = 0;
        for (size_t cut : Cuts(random, stream.size()))
        {
            ASSERT_EQ(buffer->Write(stream.data() + from, cut - from).status, eRingBufferResult_Success);
            from = cut;
            DecodeAvailable(c.format, *buffer, decoded);
        }
        EXPECT_EQ(decoded.size(), messages.size());
        EXPECT_TRUE(decoded == messages);
        EXPECT_EQ(buffer->GetLength(), 0u);
    }
}

TEST(FramingChop, V1ByteArrayFormReassemblesChoppedStream)
{
    std::mt19937 random(2002u);
    const std::vector<Bytes> messages = RandomMessages(random, Format::V1, 300);
    Bytes stream;
    for (uint32_t i = 0; i < messages.size(); ++i)
        stream = stream + Encode(Format::V1, messages[i], i);

    constexpr uint32_t kCapacity = 40960;
    std::vector<uint8_t> array(kCapacity);
    size_t length = 0;
    std::vector<Bytes> decoded;
    size_t from = 0;
    for (size_t cut : Cuts(random, stream.size()))
    {
        std::copy(stream.begin() + static_cast<std::ptrdiff_t>(from), stream.begin() + static_cast<std::ptrdiff_t>(cut),
                  array.begin() + static_cast<std::ptrdiff_t>(length));
        length += cut - from;
        from = cut;
        CNetworkMessage message;
        while (QXMulti::V1::DecodeNextMessage(array.data(), kCapacity, length, message))
            decoded.push_back(message.GetBytes());
    }
    EXPECT_TRUE(decoded == messages);
    EXPECT_EQ(length, 0u);
}
