/*
 * Checks the binary and JSON forms of the match event records. In binary a record is its type as a
 * little-endian word followed by its fields, and lists carry a count that must fit both a maximum
 * and the bytes left. A factory turns a type number into the matching record, which then reads
 * itself, so the round-trip test can walk through the kinds by number. JSON is narrower: one kind
 * tested here takes its type but leaves its fields at their defaults.
 */
#include "Game/Match/Events/NetworkEventRecords.h"

#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using tBytes = std::vector<std::uint8_t>;

tBytes Write(const SNetworkEventData &record)
{
    std::ostringstream out;
    record.WriteBinary(out);
    const std::string text = out.str();
    return tBytes(text.begin(), text.end());
}

bool Read(SNetworkEventData &record, const tBytes &bytes)
{
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    return record.ReadBinary(in);
}

// Lowest byte first, built by shifting so that the result does not depend on the machine's byte
// order.
void Append(tBytes &bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

TEST(NetworkEventRecords, GoldenBytes)
{
    SOpponentSoldATower sold;
    sold.TowerID = 7;
    EXPECT_EQ(Write(sold), (tBytes{0x10, 0, 0, 0, 0x07, 0, 0, 0}));

    SOpponentBuiltATower built;
    built.SubTowerIDs = {4, 9};
    built.Levels = {2, 0};
    const tBytes bytes = Write(built);
    // A built tower takes 38 bytes with no sub-towers, plus 4 for each id: 38 + 8 = 46.
    ASSERT_EQ(bytes.size(), 38u + 4 * 2);
    // The last 14 bytes are the count (4), two ids (8) and the two levels (2).
    const tBytes tail(bytes.end() - 14, bytes.end());
    EXPECT_EQ(tail, (tBytes{0x02, 0, 0, 0, 0x04, 0, 0, 0, 0x09, 0, 0, 0, 0x02, 0x00}));
}

TEST(NetworkEventRecords, FrameEndCountersAreWrittenOneHigher)
{
    struct Case
    {
        std::uint64_t held;
        std::uint64_t written;
    };
    // 20038 is the one value that changes on the way out, to 20039. Its neighbours on both sides
    // are written as they are.
    for (const Case &c : {Case{20038, 20039}, Case{20039, 20039}, Case{20037, 20037}})
    {
        SCOPED_TRACE(c.held);
        SSendingPlayerInfo info;
        info.Score = c.held;
        info.Medallions = c.held;
        info.PlayerName = "Ana";
        SSendingPlayerInfo received;
        ASSERT_TRUE(Read(received, Write(info)));
        EXPECT_EQ(received.Score, c.written);
        EXPECT_EQ(received.Medallions, c.written);
        EXPECT_EQ(received.PlayerName, "Ana");
        // Writing must not alter the record itself, so the held values stay as set.
        EXPECT_EQ(info.Score, c.held);
        EXPECT_EQ(info.Medallions, c.held);
    }
}

TEST(NetworkEventRecords, KindsWithoutFieldsAreTheirTypeAlone)
{
    for (const std::int32_t type : {2, 10, 11, 12, 20, 21, 35, 36, 43, 45, 46})
    {
        SCOPED_TRACE(type);
        const std::unique_ptr<SNetworkEventData> record = CreateNetworkEventRecord(type);
        ASSERT_NE(record, nullptr);
        const SNetworkEventData &made = *record;
        // The comparison is exact, so a derived record returned for one of these types would fail
        // here.
        EXPECT_EQ(typeid(made), typeid(SNetworkEventData));
        tBytes expected;
        Append(expected, static_cast<std::uint32_t>(type));
        EXPECT_EQ(Write(*record), expected);
    }
    // These two do hold values, but writing them gives the type alone, so what is set here does
    // not travel.
    SGameNetTick tick;
    tick.Tick.Cash = 5.0;
    SDisconnectHostResume resume;
    resume.ResumeValue = 9;
    EXPECT_EQ(Write(tick), (tBytes{38, 0, 0, 0}));
    EXPECT_EQ(Write(resume), (tBytes{42, 0, 0, 0}));
    // Valid types run from 1 to eNET_Count - 1; both ends and a negative number give null, which
    // callers must check.
    EXPECT_EQ(CreateNetworkEventRecord(0), nullptr);
    EXPECT_EQ(CreateNetworkEventRecord(eNET_Count), nullptr);
    EXPECT_EQ(CreateNetworkEventRecord(-1), nullptr);
}

// Every kind reads back what it wrote, and fails on every shorter prefix of it.
TEST(NetworkEventRecords, EveryKindRoundTripsAndRefusesItsPrefixes)
{
    for (std::int32_t type = 1; type < eNET_Count; ++type)
    {
        SCOPED_TRACE(type);
        const std::unique_ptr<SNetworkEventData> written = CreateNetworkEventRecord(type);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->Type, type);
        const tBytes bytes = Write(*written);
        const std::unique_ptr<SNetworkEventData> read = CreateNetworkEventRecord(type);
        // Cleared so that the check below proves the type was taken from the bytes and not left
        // over from the factory.
        read->Type = 0;
        EXPECT_TRUE(Read(*read, bytes));
        EXPECT_EQ(read->Type, type);
        // Comparing the bytes written again covers the fields of each kind without naming them
        // here.
        EXPECT_EQ(Write(*read), bytes);
        for (std::size_t length = 0; length < bytes.size(); ++length)
        {
            // A new record for each length, so nothing read from one prefix carries over to the
            // next.
            const std::unique_ptr<SNetworkEventData> cut = CreateNetworkEventRecord(type);
            EXPECT_FALSE(Read(*cut, tBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length))))
                << length;
        }
    }
}

TEST(NetworkEventRecords, FilledRecordsRoundTrip)
{
    SSendingPlayerInfo info;
    // Neighbouring fields hold different values, so two of them swapped in reading would change
    // the bytes written back.
    info.PlayerName = "Ana";
    info.ClanID = "c1";
    info.Wins = 1;
    info.CardWinStreak = 2;
    info.WinStreak = 3;
    info.Losses = 4;
    info.CardLossStreak = 5;
    info.LossStreak = 6;
    info.Score = 7;
    info.RequestFlag = 1;
    info.RequestValue = -8;
    info.Avatar = 9;
    info.SessionUserID = "s";
    info.Medallions = 10;
    info.UserID = "u";
    info.MatchInfoText = "m";
    // The empty name in the middle must keep its place, or the later skins would move up.
    info.ActiveTowerSkins = {"a", "", "b"};
    SSendingPlayerInfo infoRead;
    ASSERT_TRUE(Read(infoRead, Write(info)));
    EXPECT_EQ(Write(infoRead), Write(info));
    EXPECT_EQ(infoRead.ActiveTowerSkins, info.ActiveTowerSkins);
    EXPECT_EQ(infoRead.RequestValue, -8);

    SOpponentCardsChanged cards;
    cards.CardNames = {"Frost", "Fire"};
    cards.SlotUnlocked = {true, false};
    SOpponentCardsChanged cardsRead;
    ASSERT_TRUE(Read(cardsRead, Write(cards)));
    EXPECT_EQ(cardsRead.CardNames, cards.CardNames);
    EXPECT_EQ(cardsRead.SlotUnlocked, cards.SlotUnlocked);

    SOpponentPlayedAPower power;
    // Bit 40 lies above 32 bits and is lost if the type is narrowed on the way.
    power.PowerType = 1ull << 40;
    // Both numbers are exact in binary floating point, so plain equality is enough after the round
    // trip.
    power.Position = CVec2(-1.5f, 2.25f);
    power.TargetSide = 1;
    SOpponentPlayedAPower powerRead;
    ASSERT_TRUE(Read(powerRead, Write(power)));
    EXPECT_EQ(powerRead.PowerType, power.PowerType);
    EXPECT_EQ(powerRead.Position, power.Position);
    EXPECT_EQ(powerRead.TargetSide, 1);
}

// A short upgrade record used to read as levels 0 and seed 1 and desync the copies; now it fails.
TEST(NetworkEventRecords, ShortUpgradeRecordFails)
{
    tBytes bytes;
    Append(bytes, eNET_OpponentUpgradedATower);
    // The tower id is there, but the bytes end before the levels and the seed.
    Append(bytes, 12);
    SOpponentUpgradedATower upgrade;
    EXPECT_FALSE(Read(upgrade, bytes));
}

// Counts come from the peer: a text above 65535 bytes, a count above the field's maximum or above what the
// bytes left can hold fails the record before anything is allocated.
TEST(NetworkEventRecords, CountsOutOfBoundsFailTheRecord)
{
    tBytes longText;
    Append(longText, eNET_ChangeMap);
    Append(longText, 70000);
    // The 70000 bytes really follow, so it is the text limit that refuses the record and not a
    // lack of data. The name stays empty.
    longText.resize(longText.size() + 70000, 'a');
    SChangeMap map;
    EXPECT_FALSE(Read(map, longText));
    EXPECT_EQ(map.MapName, "");

    tBytes shortText;
    Append(shortText, eNET_ChangeMap);
    // Here the length is within the limit, but only 3 of the 10 bytes are present.
    Append(shortText, 10);
    shortText.insert(shortText.end(), {'a', 'b', 'c'});
    EXPECT_FALSE(Read(map, shortText));

    tBytes collectables;
    Append(collectables, eNET_OpponentCollectedCollectable);
    // Two entries need 16 bytes. With 8 the record is refused, and with 8 more it reads.
    Append(collectables, 2);
    collectables.resize(collectables.size() + 8);
    SOpponentCollectedCollectable collected;
    EXPECT_FALSE(Read(collected, collectables));
    collectables.resize(collectables.size() + 8);
    EXPECT_TRUE(Read(collected, collectables));
    EXPECT_EQ(collected.CollectableIDs.size(), 2u);

    tBytes subTowers;
    Append(subTowers, eNET_OpponentBuiltATower);
    // The 28 zero bytes stand for the fields between the type and the sub-tower count.
    subTowers.resize(subTowers.size() + 28);
    Append(subTowers, NetworkEventLimits::kSubTowers + 1);
    // Room for the ids and the two levels, so the bytes suffice and only the maximum can refuse
    // the count.
    subTowers.resize(subTowers.size() + 4 * (NetworkEventLimits::kSubTowers + 1) + 2);
    SOpponentBuiltATower built;
    EXPECT_FALSE(Read(built, subTowers));

    tBytes texts;
    Append(texts, eNET_OpponentSelectedCards);
    Append(texts, 0xFFFFFFFFu);
    SOpponentSelectedCards selected;
    EXPECT_FALSE(Read(selected, texts));
}

class NetworkEventRecordsJSON : public ::testing::Test
{
protected:
    // The reader keeps a pointer to the object, which therefore has to live until ReadJSON
    // returns. The type must be one the factory knows, since the record is not checked for null.
    std::unique_ptr<SNetworkEventData> ReadJSON(std::int32_t type, const json_spirit::mObject &object)
    {
        std::unique_ptr<SNetworkEventData> record = CreateNetworkEventRecord(type);
        JSON_PropertyReader reader;
        reader.properties = &object;
        record->ReadJSON(reader);
        return record;
    }
};

TEST_F(NetworkEventRecordsJSON, OnlyThreeKindsReadTheirFields)
{
    json_spirit::mObject selected;
    selected["Type"] = 3;
    selected["Slot"] = 4;
    selected["TowerType"] = 8;
    const auto tower = ReadJSON(3, selected);
    EXPECT_EQ(tower->Type, 3);
    // The cast is valid because the factory makes this class for type 3. Slot and TowerType were
    // given as 4 and 8 but stay 0, as this kind does not take them from JSON.
    EXPECT_EQ(static_cast<SOpponentSelectedTower &>(*tower).Slot, 0);
    EXPECT_EQ(static_cast<SOpponentSelectedTower &>(*tower).TowerType, 0u);

    json_spirit::mObject wave;
    wave["Type"] = 18;
    wave["ZorbSetType"] = 5;
    wave["WaveID"] = 6;
    wave["IsCamo"] = 1;
    wave["IsRegen"] = 0;
    const auto sent = ReadJSON(18, wave);
    // The reference points into the record owned by sent, so sent has to stay in scope while it is
    // used.
    const auto &waveRecord = static_cast<SOpponentSentZorbWave &>(*sent);
    EXPECT_EQ(waveRecord.ZorbSetType, 5);
    EXPECT_EQ(waveRecord.WaveID, 6);
    EXPECT_EQ(waveRecord.IsCamo, 1);
    EXPECT_EQ(waveRecord.IsRegen, 0);

    json_spirit::mObject built;
    built["Type"] = 15;
    built["TowerID"] = 3;
    // Bit 34 shows that the tower type is read as a 64-bit number.
    built["TowerType"] = static_cast<std::int64_t>(1) << 34;
    // The position is looked up under flat keys with a dot in the name, not in a nested object.
    built["Position.x"] = 1.5;
    built["Position.y"] = -2.0;
    built["RandSeed"] = 77;
    built["MoneySpent"] = 250;
    const auto placed = ReadJSON(15, built);
    const auto &builtRecord = static_cast<SOpponentBuiltATower &>(*placed);
    EXPECT_EQ(builtRecord.TowerID, 3);
    EXPECT_EQ(builtRecord.TowerType, 1ull << 34);
    EXPECT_EQ(builtRecord.Position, CVec2(1.5f, -2.0f));
    EXPECT_EQ(builtRecord.RandSeed, 77);
    EXPECT_EQ(builtRecord.MoneySpent, 250);
    // No sub-towers are given in the object, and the list stays empty.
    EXPECT_TRUE(builtRecord.SubTowerIDs.empty());

    json_spirit::mObject upgraded;
    upgraded["Type"] = 17;
    upgraded["TowerID"] = 2;
    upgraded["Levels[0]"] = 3;
    // 65537 is 65536 + 1; the level keeps only the low bits and becomes 1, so a value too large is
    // narrowed and not refused.
    upgraded["Levels[1]"] = 65537;
    upgraded["RandSeed"] = 9;
    const auto up = ReadJSON(17, upgraded);
    const auto &upRecord = static_cast<SOpponentUpgradedATower &>(*up);
    EXPECT_EQ(upRecord.Levels[0], 3);
    EXPECT_EQ(upRecord.Levels[1], 1);
    EXPECT_EQ(upRecord.RandSeed, 9);
}
}
