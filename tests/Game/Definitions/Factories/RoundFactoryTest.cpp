/*
 * Tests the factory that reads round files, applies a match's rules to their waves and generates
 * rounds from a seed. Parsed rounds are kept by file name and the current round index picks the
 * one to instantiate, so a test sets the index before asking for a round. Rules are applied while
 * a round is made and must leave the parsed data unchanged for the next match. The generator tests
 * pin seeds, wave counts and exact results, because two factories with the same seed and index
 * must give the same round.
 */
#include "Game/Definitions/Factories/RoundFactory.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Match/Waves/Round.h"
#include "Game/Match/Waves/ZorbWave.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The type table's enum values are converted to integers because a wave stores its type as a plain
// integer flag.
constexpr auto kWaveRed = static_cast<std::uint32_t>(FlagNames::ZorbType::kRed);
constexpr auto kWaveBlue = static_cast<std::uint32_t>(FlagNames::ZorbType::kBlue);
constexpr auto kWaveRainbow = static_cast<std::uint32_t>(FlagNames::ZorbType::kRainbow);
constexpr auto kWaveCeramic = static_cast<std::uint32_t>(FlagNames::ZorbType::kCeramic);
constexpr auto kWaveVARO = static_cast<std::uint32_t>(FlagNames::ZorbType::kVARO);
constexpr auto kWaveVUZ = static_cast<std::uint32_t>(FlagNames::ZorbType::kVUZ);
constexpr auto kWaveVUVO = static_cast<std::uint32_t>(FlagNames::ZorbType::kVUVO);

// Gives one JSON object without a trailing comma, so a caller with several waves puts the commas
// in between. IsCamo is fixed to false; a camo wave in these tests comes from the rules.
std::string Wave(const std::string &zorb, int count, double start, double duration, bool regen = false)
{
    return R"({"Zorb": ")" + zorb + R"(", "IsCamo": false, "IsRegen": )" + (regen ? "true" : "false") +
           R"(, "Count": )" + std::to_string(count) + R"(, "StartTime": )" + std::to_string(start) +
           R"(, "Duration": )" + std::to_string(duration) + "}";
}

class CRoundFactoryTest : public testing::Test
{
protected:
    CRoundFactoryTest()
    {
        // The factories get the folder while it is still empty. Tests write their files
        // afterwards, which works because a file is read when it is first asked for.
        m_rounds.Equip(nullptr, nullptr, m_folder.FileIO());
        m_zorbs.Equip(nullptr, nullptr, m_folder.FileIO());
    }

    void WriteRounds(const std::string &text) const
    {
        m_folder.Write(std::string(kRoundDefinitionFolder) + "Test.rounds", text);
    }

    std::unique_ptr<CRound> RoundAt(std::uint32_t index, const CGameRules *rules = nullptr)
    {
        // InstantiateByName takes a file name and no index, so the round is chosen through this
        // member. The caller owns the result, which is null for a gap or past the last round.
        m_rounds.m_currentRoundIndex = index;
        return std::unique_ptr<CRound>(m_rounds.InstantiateByName("Test.rounds", rules, &m_zorbs));
    }

    // Declared before the factories, so the folder outlives both of them.
    CDefinitionFolder m_folder;
    CRoundFactory m_rounds;
    CZorbFactory m_zorbs;
};

TEST_F(CRoundFactoryTest, ExplicitIndicesLeaveGapsAndReplace)
{
    WriteRounds(R"({"Rounds": [
        {"Round": 0, "Hint": "first", "Waves": [)" + Wave("Red", 2, 0, 1) + R"(]},
        {"Round": 2, "Hint": "replaced", "Waves": []},
        {"Round": 2, "Hint": "third", "Waves": [)" + Wave("Blue", 1, 0, 1) + R"(]},
        {"Hint": "appended", "Waves": []}]})");

    const std::vector<SRoundInfo> *info = m_rounds.GetInfo("Test.rounds");

    ASSERT_NE(info, nullptr);
    // The entries land at 0, 2, 2 and 3: the second entry for round 2 replaces the first, and the
    // one without a number goes after the last. Round 1 exists just as an undefined gap.
    ASSERT_EQ(info->size(), 4u);
    EXPECT_FALSE((*info)[1].defined);
    EXPECT_EQ(RoundAt(0)->GetName(), "first");
    EXPECT_EQ(RoundAt(1), nullptr);
    EXPECT_EQ(RoundAt(2)->GetName(), "third");
    EXPECT_EQ(RoundAt(3)->GetName(), "appended");
    EXPECT_EQ(RoundAt(4), nullptr);
}

// A match plays every round from its start round on: none before the first generated round (43, whose rounds
// are the late game's) is left to the generator.
TEST_F(CRoundFactoryTest, TheDefaultRoundFileDefinesEveryRoundBeforeTheGeneratedOnes)
{
    CDesktopFileIO sources("zgtest", QF_SOURCE_DIR);
    // Replaces the test folder given by the fixture, so that the names below are looked up in the
    // source tree.
    m_rounds.Equip(nullptr, nullptr, &sources);
    m_zorbs.Equip(nullptr, nullptr, &sources);

    const std::vector<SRoundInfo> *info = m_rounds.GetInfo("Rounds/Default.rounds");

    ASSERT_NE(info, nullptr);
    // Rounds are counted from 0, so 43 entries are rounds 0 to 42, up to the first generated one.
    ASSERT_EQ(info->size(), 43u);
    for (std::uint32_t index = 0; index < info->size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_TRUE((*info)[index].defined);
        ASSERT_FALSE((*info)[index].waves.empty());
        for (const SWaveInfo &wave : (*info)[index].waves)
        {
            // A type of 0 means that the wave's name was not found in the type table.
            EXPECT_NE(wave.type, 0u) << "a Zorb the type table knows";
            EXPECT_GE(wave.count, 1);
        }
        m_rounds.m_currentRoundIndex = index;
        EXPECT_NE(std::unique_ptr<CRound>(m_rounds.InstantiateByName("Rounds/Default.rounds", nullptr, &m_zorbs)),
                  nullptr);
    }
    // The first rounds are Reds alone, worth a life each.
    for (const std::uint32_t index : {0u, 1u, 2u})
        for (const SWaveInfo &wave : (*info)[index].waves)
            EXPECT_EQ(wave.type, kWaveRed) << index;
}

TEST_F(CRoundFactoryTest, MissingRoundsAndErrors)
{
    CLogCapture log;
    // The second round's wave has a name and no other keys. That ends the reading of the file: the
    // round before it is kept, and the valid one after it is not reached.
    WriteRounds(R"({"Rounds": [{"Hint": "kept", "Waves": []}, {"Hint": "dropped", "Waves": [{"Zorb": "Red"}]},
        {"Hint": "never read", "Waves": []}]})");
    m_folder.Write(std::string(kRoundDefinitionFolder) + "Far.rounds",
                   R"({"Rounds": [{"Round": 1000, "Hint": "too far", "Waves": []}, {"Round": 999, "Hint": "last",
                   "Waves": []}]})");
    m_folder.Write(std::string(kRoundDefinitionFolder) + "Empty.rounds", "{}");

    const std::vector<SRoundInfo> *read = m_rounds.GetInfo("Test.rounds");
    const std::vector<SRoundInfo> *empty = m_rounds.GetInfo("Empty.rounds");

    ASSERT_NE(read, nullptr);
    // The file did not fail as a whole, so the result is a list with one round and not null.
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].hint, "kept");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->empty());
    const std::vector<SRoundInfo> *far = m_rounds.GetInfo("Far.rounds");
    ASSERT_NE(far, nullptr);
    // Index 1000 is one past the highest allowed and just that round is dropped. Reading goes on
    // to 999, which makes the list 1000 entries long with its round at the end.
    ASSERT_EQ(far->size(), 1000u);
    EXPECT_EQ(far->back().hint, "last");
    EXPECT_NE(log.Text().find("Round index 1000 out of range, round dropped"), std::string::npos);
    // An empty list is a valid result for a file, but there is no round in it to make.
    EXPECT_EQ(m_rounds.InstantiateByName("Empty.rounds"), nullptr);
    EXPECT_EQ(m_rounds.Instantiate(nullptr), nullptr);
    EXPECT_NE(log.Text().find("Instantiate received NULL pointer"), std::string::npos);
}

TEST_F(CRoundFactoryTest, TimingFactorsAndZOZ)
{
    m_folder.Write(std::string(kZorbDefinitionFolder) + "Red.zorb", R"({"Type": "Red", "ZOZ": 3, "BaseSpeed": 1,
        "SpeedMultiplier": 1, "InitialHealth": 1, "ChildZorbs": [], "StatusImmunity": [], "DamageImmunity": [],
        "SpriteFile": "red"})");
    WriteRounds(R"({"Rounds": [{"Hint": "timing", "Waves": [)" + Wave("Red", 4, 3, 0) + "," +
                Wave("Red", 2, 0, 0.5) + "]}]}");
    // The two factors differ, so the expected values show which of them applies to the start and
    // which to the duration.
    SGameRulesInfo values;
    values.zorbSpawnTimeMul = 2.0f;
    values.zorbSpawnGapMul = 1.5f;
    const CGameRules rules(values);

    const std::unique_ptr<CRound> round = RoundAt(0, &rules);

    ASSERT_NE(round, nullptr);
    ASSERT_EQ(round->GetWaves().size(), 2u);
    // The start is scaled by the time factor alone: 3 x 2 = 6.
    EXPECT_EQ(round->GetWaves()[0]->GetInfo().startTime, 6.0f);
    // A duration of 0 is replaced by a tenth of a second for each gap between the 4 Zorbs, so 3
    // gaps, and neither factor is applied to that.
    EXPECT_EQ(round->GetWaves()[0]->GetInfo().duration, 3.0f * 0.1f);
    // A given duration is scaled by both factors: 0.5 x 2 x 1.5 = 1.5.
    EXPECT_EQ(round->GetWaves()[1]->GetInfo().duration, 1.5f);
    // Both waves are Reds worth 3 each: (4 + 2) x 3 = 18.
    EXPECT_EQ(round->GetZOZTotal(), 18);
}

TEST(CRoundFactoryZOZ, TheProductSaturatesInsteadOfOverflowing)
{
    struct Case
    {
        std::int32_t count;
        std::int32_t zoz;
        std::int32_t product;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // 65536 x 65536 is 2 to the power 32, which would wrap to 0 in 32 bits. The last pair gives
    // 2147441940, just under the maximum of 2147483647, so it must come out exact and not clamped.
    const Case cases[] = {{6, 3, 18},           {0, 7, 0},          {65536, 65536, kMax}, {kMax, 2, kMax},
                          {-65536, 65536, kMin}, {kMax, 1, kMax},   {46341, 46340, 2147441940}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(std::to_string(test.count) + " x " + std::to_string(test.zoz));
        EXPECT_EQ(CRoundFactory::ZOZProduct(test.count, test.zoz), test.product);
    }
}

TEST(CRoundFactoryRules, LevelOffsetsCamoAndRegrowth)
{
    // The offset is stored by the number of the type's flag bit. Blue is bit 2, and lowering it by
    // 5 would pass the bottom of the range, so it stops at Red.
    const struct
    {
        std::uint32_t type;
        std::size_t offsetBit;
        std::int8_t offset;
        std::uint32_t expected;
    } cases[] = {
        {kWaveVARO, 12, 3, kWaveVUVO},
        {kWaveBlue, 2, -5, kWaveRed},
        {kWaveRainbow, 10, 1, kWaveCeramic},
        {kWaveVUZ, 13, -1, kWaveVARO},
        {kWaveRed, 1, 0, kWaveRed},
    };
    for (const auto &entry : cases)
    {
        SCOPED_TRACE(entry.type);
        SGameRulesInfo values;
        values.zorbLevelOffsets[entry.offsetBit] = entry.offset;
        // Ceramic is reached from Rainbow through the offset. The camo flag is therefore right
        // just if the level is changed before the type is compared with this mask.
        values.zorbsForcedCamo = kWaveCeramic;
        // Set in every case, so the last one shows that regrowth is removed even with an offset of
        // 0.
        values.disableRegenZorbs = true;
        const CGameRules rules(values);
        SWaveInfo wave;
        wave.type = entry.type;
        wave.regen = true;

        CRoundFactory::ApplyRulesToWave(wave, rules);

        EXPECT_EQ(wave.type, entry.expected);
        EXPECT_EQ(wave.camo, entry.expected == kWaveCeramic);
        EXPECT_FALSE(wave.regen);
    }
}

TEST_F(CRoundFactoryTest, ASecondMatchWithOtherRulesGetsItsOwnAdjustments)
{
    WriteRounds(R"({"Rounds": [{"Hint": "one", "Waves": [)" + Wave("Blue", 5, 1, 2, true) + "]}]}");
    SGameRulesInfo firstValues;
    firstValues.zorbSpawnTimeMul = 3.0f;
    firstValues.zorbLevelOffsets[2] = 1;
    SGameRulesInfo secondValues;
    secondValues.disableRegenZorbs = true;
    const CGameRules first(firstValues);
    const CGameRules second(secondValues);

    // The first match changes type and start time. Had it written them into the parsed round, the
    // second match would start from a changed wave.
    const std::unique_ptr<CRound> firstMatch = RoundAt(0, &first);
    const std::unique_ptr<CRound> secondMatch = RoundAt(0, &second);
    // A control that has never seen the first rules: both factories must give the same wave. It
    // also shows that a round can be made without a Zorb factory.
    CRoundFactory peer;
    peer.Equip(nullptr, nullptr, m_folder.FileIO());
    const std::unique_ptr<CRound> peerRound(peer.InstantiateByName("Test.rounds", &second, nullptr));

    const SWaveInfo &a = firstMatch->GetWaves()[0]->GetInfo();
    // Blue is bit 2 and the offset is 1, so the type becomes bit 3; the start is 1 x 3 = 3.
    EXPECT_EQ(a.type, 1u << 3);
    EXPECT_EQ(a.startTime, 3.0f);
    EXPECT_TRUE(a.regen);
    for (const CRound *round : {secondMatch.get(), peerRound.get()})
    {
        const SWaveInfo &b = round->GetWaves()[0]->GetInfo();
        EXPECT_EQ(b.type, kWaveBlue);
        EXPECT_EQ(b.startTime, 1.0f);
        EXPECT_EQ(b.duration, 2.0f);
        EXPECT_FALSE(b.regen);
    }
}

TEST(CRoundFactoryGenerator, SeedAndLimits)
{
    CRoundFactory factory;
    // A seed is reduced modulo 2147483647 and a result of 0 becomes 1. So 2147483649 gives 2, and
    // 4294967295, which is twice the modulus plus 1, gives 1.
    const std::pair<std::uint32_t, std::int32_t> seeds[] = {{0, 1}, {1, 1}, {2, 2}, {2147483647u, 1},
                                                            {2147483649u, 2}, {4294967295u, 1}};
    for (const auto &[value, expected] : seeds)
    {
        factory.SetSeed(value);
        EXPECT_EQ(factory.GetSeed(), expected) << value;
    }
    // The limits are rising bounds: 24 apart for 0, and for 7 with steps of 9, 13, 19 and 21.
    EXPECT_EQ(CRoundFactory::GenerationLimits(0), (std::array<std::int32_t, 4> {24, 48, 72, 96}));
    EXPECT_EQ(CRoundFactory::GenerationLimits(7), (std::array<std::int32_t, 4> {9, 22, 41, 62}));
}

TEST(CRoundFactoryGenerator, WaveCountsByRound)
{
    // Round 48, five after the first generated one, is the first here with a fourth wave. Indices
    // below 43 keep three waves, so the distance from 43 must not wrap around when it would be
    // negative.
    const std::pair<std::uint32_t, std::size_t> rounds[] = {{43, 3}, {47, 3}, {48, 4}, {0, 3}, {42, 3}};
    for (const auto &[index, waves] : rounds)
    {
        CRoundFactory factory;
        factory.SetSeed(99);
        factory.m_currentRoundIndex = index;
        const std::unique_ptr<CRound> round(factory.GenerateRound(nullptr, nullptr));
        ASSERT_NE(round, nullptr);
        EXPECT_EQ(round->GetWaves().size(), waves) << index;
        EXPECT_TRUE(round->GetName().empty());
    }
}

TEST(CRoundFactoryGenerator, GoldenRounds)
{
    struct SGolden
    {
        std::uint32_t type;
        std::int32_t count;
        float startTime;
        float duration;
    };
    CRoundFactory factory;
    CRoundFactory peer;
    factory.SetSeed(12345);
    // The peer gets the same seed, index and rules and shares no state with the first factory, as
    // two devices in a match would.
    peer.SetSeed(12345);
    factory.m_currentRoundIndex = 50;
    peer.m_currentRoundIndex = 50;
    SGameRulesInfo values;
    values.zorbSpawnTimeMul = 2.0f;
    const CGameRules rules(values);

    const std::unique_ptr<CRound> round(factory.GenerateRound(&rules, nullptr));
    const std::unique_ptr<CRound> same(peer.GenerateRound(&rules, nullptr));

    // Waves follow each other without a pause: 0 + 1.6 is the second start, 1.6 + 9.84 = 11.44 the
    // third and 11.44 + 1.6 = 13.04 the fourth.
    const SGolden golden[] = {
        {kWaveVUVO, 1, 0.0f, 1.60000002f},
        {kWaveVARO, 4, 1.60000002f, 9.84000015f},
        {kWaveVUVO, 1, 11.4400005f, 1.60000002f},
        {kWaveVUZ, 1, 13.0400009f, 9.72000027f},
    };
    for (const CRound *generated : {round.get(), same.get()})
    {
        ASSERT_EQ(generated->GetWaves().size(), std::size(golden));
        for (std::size_t index = 0; index < std::size(golden); ++index)
        {
            const SWaveInfo &wave = generated->GetWaves()[index]->GetInfo();
            EXPECT_EQ(wave.type, golden[index].type) << index;
            EXPECT_EQ(wave.count, golden[index].count) << index;
            // Floats are compared exactly, so changing the order of the arithmetic or its
            // precision can fail this test even when the waves look the same.
            EXPECT_EQ(wave.startTime, golden[index].startTime) << index;
            EXPECT_EQ(wave.duration, golden[index].duration) << index;
        }
    }
    // The generator's last value also pins how many numbers were drawn. One draw more or fewer
    // would change later rounds even if this round came out equal.
    EXPECT_EQ(factory.GetLastValue(), 1546689008);
    EXPECT_EQ(factory.GetLastValue(), peer.GetLastValue());
}
}
