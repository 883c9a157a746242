/*
 * Builds a replay file from a five-entry backlog and reads it back with a running offset: a
 * four-byte header length, the JSON header, eight more bytes, then the records. A record is a
 * double time, a player, a size and that many bytes, so a wrong length shifts what is read after
 * it.
 */
#include "servers/Replays/RelayReplayFile.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
uint32_t ReplayFileU32(const std::string &bytes, std::size_t at)
{
    // Least significant byte first whatever the host's order: bytes 03 00 00 00 give 3. A read
    // past the end throws from at().
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}
} // namespace

// The file holds the metadata as its header and both players' messages in arrival order with their times; a
// message of no player of the match or with no bytes is left out.
TEST(RelayReplayFile, HoldsTheMetadataAndBothPlayersMessagesInOrder)
{
    json_spirit::mObject metadata;
    metadata["map"] = std::string("Meadow");
    const std::vector<CLoopbackRelay::SReplayed> backlog = {
        {0.0f, 0, {1, 2, 3}},
        {0.5f, 1, {4}},
        {0.75f, 2, {9, 9}},
        {1.0f, 1, {}},
        {1.25f, 0, {5, 6}},
    };
    const std::string file = RelayReplayFile(metadata, backlog);
    const uint32_t headerLength = ReplayFileU32(file, 0);
    json_spirit::mValue header;
    ASSERT_TRUE(json_spirit::read(file.substr(4, headerLength), header));
    EXPECT_EQ(header.get_obj().at("metadata").get_obj().at("map").get_str(), "Meadow");
    std::size_t at = 4 + headerLength;
    EXPECT_EQ(ReplayFileU32(file, at), 0u);
    ASSERT_EQ(ReplayFileU32(file, at + 4), 3u);
    at += 8;
    // These times are exact in binary, so the backlog's floats equal the doubles read back.
    const struct
    {
        double time;
        uint32_t player;
        std::string bytes;
    } expected[] = {{0.0, 0, "\x01\x02\x03"}, {0.5, 1, "\x04"}, {1.25, 0, "\x05\x06"}};
    for (const auto &record : expected)
    {
        double time = 0.0;
        std::memcpy(&time, file.data() + at, sizeof(time));
        EXPECT_EQ(time, record.time);
        EXPECT_EQ(ReplayFileU32(file, at + 8), record.player);
        const uint32_t size = ReplayFileU32(file, at + 12);
        EXPECT_EQ(file.substr(at + 16, size), record.bytes);
        at += 16 + size;
    }
    // The records take 19, 17 and 18 bytes; anything after them would show here.
    EXPECT_EQ(at, file.size());
}
