/*
 * Turns round files into lists of wave descriptions, and turns either a list or a seeded generator
 * into a playable CRound. The file path runs from Create through Instantiate, the other starts in
 * GenerateRound. Both pass each wave through Adjusted, which applies the rules to a copy, and then
 * AddWave, which attaches it to the round. m_currentRoundIndex must be set before either path
 * runs, and the seed before GenerateRound, since generated waves depend on every earlier draw.
 */
#include "Game/Definitions/Factories/RoundFactory.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Match/Waves/Round.h"
#include "Game/Match/Waves/ZorbWave.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace
{
// The 32-bit type flag of a Zorb type.
constexpr std::uint32_t Flag(std::uint64_t type)
{
    return static_cast<std::uint32_t>(type);
}

// Applied when a file is read, before the rules' timing factors, so an adjusted duration can still
// be shorter than this.
constexpr float kMinimumFileDuration = 0.1f;
constexpr std::int64_t kGeneratorMultiplier = 48271;

// A type limit of the generator: max(0, trunc((first - x) * step)) in single precision.
std::int32_t Limit(float first, float x, float step)
{
    // Truncation matters: the first limit at x = 0 is 11 * 2.27272 = 24.99992, which gives 24, not
    // 25. Once x reaches first, the result stays 0 and that type takes no share of the rolls.
    return std::max(0, static_cast<std::int32_t>((first - x) * step));
}
}

CRoundFactory::CRoundFactory() : CBaseFactory(nullptr, kRoundDefinitionFolder) {}

CRoundFactory::~CRoundFactory() = default;

// Walks the file with one shared reader that is pointed at the file, then at a round, then at each
// wave. The list is returned even after an error, holding the rounds completed before it.
std::vector<SRoundInfo> *CRoundFactory::Create(const json_spirit::mObject &definition)
{
    auto *rounds = new std::vector<SRoundInfo>;
    m_propertyReader.Reset();
    m_propertyReader.properties = &definition;
    try
    {
        json_spirit::mArray entries;
        m_propertyReader.TryRead("Rounds", entries);
        for (const json_spirit::mValue &entry : entries)
        {
            if (entry.type() != json_spirit::obj_type)
                throw JSON_IncompatibleTypeException("Rounds", "not an object");
            m_propertyReader.Reset();
            m_propertyReader.properties = &entry.get_obj();
            SRoundInfo round;
            // Marks a round that was really read, as opposed to a gap left by resize below;
            // Instantiate returns null for gaps.
            round.defined = true;
            // Stays -1 when the file gives no "Round", which means the round is appended at the
            // end.
            std::int32_t index = -1;
            m_propertyReader.TryRead("Round", index);
            m_propertyReader.Read("Hint", round.hint);
            json_spirit::mArray waves;
            // The round's own keys have to be read before the loop, because the loop points the
            // reader at the waves and does not point it back.
            m_propertyReader.Read("Waves", waves);
            for (const json_spirit::mValue &waveEntry : waves)
            {
                if (waveEntry.type() != json_spirit::obj_type)
                    throw JSON_IncompatibleTypeException("Waves", "not an object");
                m_propertyReader.properties = &waveEntry.get_obj();
                SWaveInfo wave;
                std::string zorb;
                m_propertyReader.Read("Zorb", zorb);
                wave.type = static_cast<std::uint32_t>(TypeNames::Bit(TypeNames::Zorbs(), zorb, "Zorb"));
                m_propertyReader.Read("IsCamo", wave.camo);
                m_propertyReader.Read("IsRegen", wave.regen);
                m_propertyReader.Read("Count", wave.count);
                m_propertyReader.Read("StartTime", wave.startTime);
                m_propertyReader.Read("Duration", wave.duration);
                // Zero and negative durations are raised as well.
                if (wave.duration <= kMinimumFileDuration)
                    wave.duration = kMinimumFileDuration;
                round.waves.push_back(wave);
            }
            if (index > kMaxExplicitRoundIndex)
            {
                QX_PRINT("Round index %d out of range, round dropped", index);
            }
            else if (index < 0)
            {
                rounds->push_back(std::move(round));
            }
            else
            {
                // Indexed rounds may come in any order, and a repeated index replaces the earlier
                // round. For example, index 4 in an empty list grows it to five entries with 0 to
                // 3 as gaps, and a following round without an index lands at 5.
                const auto at = static_cast<std::size_t>(index);
                if (rounds->size() < at + 1)
                    rounds->resize(at + 1);
                (*rounds)[at] = std::move(round);
            }
        }
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    // The reader may still refer to an element of entries, which was destroyed at the end of the
    // try block.
    m_propertyReader.Reset();
    return rounds;
}

// Type flags are single bits in order of level, so one shift moves a wave one level: flag 4 with
// an offset of 2 becomes 16, unless kVUVO stops it earlier. The offset is looked up once, for the
// type the wave had on entry.
void CRoundFactory::ApplyRulesToWave(SWaveInfo &wave, const CGameRules &rules)
{
    std::int32_t offset = rules.GetZorbLevelOffset(wave.type);
    while (offset > 0 && wave.type < Flag(FlagNames::ZorbType::kVUVO))
    {
        wave.type <<= 1;
        --offset;
    }
    while (offset < 0 && wave.type > Flag(FlagNames::ZorbType::kRed))
    {
        wave.type >>= 1;
        ++offset;
    }
    // Tested after the shifts, so the forced-camo mask applies to the new type, not the one in the
    // file. The rules can only add camo and only remove regrowth.
    if ((wave.type & rules.m_values.zorbsForcedCamo) != 0)
        wave.camo = true;
    if (rules.m_values.disableRegenZorbs)
        wave.regen = false;
}

SWaveInfo CRoundFactory::Adjusted(const SWaveInfo &wave, const CGameRules *rules, bool fromFile)
{
    // Works on a copy because the file's waves stay cached and are adjusted afresh for each round.
    SWaveInfo adjusted = wave;
    if (rules == nullptr)
        return adjusted;
    ApplyRulesToWave(adjusted, *rules);
    const float time = rules->m_values.zorbSpawnTimeMul;
    const float gap = rules->m_values.zorbSpawnGapMul;
    adjusted.startTime = wave.startTime * time;
    // Float products round differently depending on their order, so the two forms can differ in
    // the last bits; keep both as they are. With time 0.5 and gap 2, a start of 4 becomes 2 while
    // a duration of 10 stays 10.
    adjusted.duration = fromFile ? time * gap * wave.duration : wave.duration * time * gap;
    return adjusted;
}

std::int32_t CRoundFactory::ZOZProduct(std::int32_t count, std::int32_t zoz)
{
    // Two 32-bit factors cannot overflow 64 bits, so clamping afterwards is enough: 100000 * 50000
    // gives 2147483647.
    const std::int64_t product = static_cast<std::int64_t>(count) * zoz;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Expects a wave that has already been adjusted, so that the ZOZ belongs to the type the rules
// produced.
void CRoundFactory::AddWave(CRound &round, const SWaveInfo &wave, CZorbFactory *zorbs) const
{
    const SZorbInfo *definition = zorbs == nullptr ? nullptr : zorbs->GetInfoForType(wave.type);
    const std::int32_t zoz = definition == nullptr ? 0 : ZOZProduct(wave.count, definition->zoz);
    round.AddWave(new CZorbWave(0, wave, m_pSystemPointers, nullptr), zoz);
}

CRound *CRoundFactory::Instantiate(std::vector<SRoundInfo> *info)
{
    return Instantiate(info, nullptr, nullptr);
}

CRound *CRoundFactory::Instantiate(std::vector<SRoundInfo> *info, const CGameRules *rules, CZorbFactory *zorbs)
{
    if (info == nullptr)
    {
        QX_PRINT("Instantiate received NULL pointer");
        return nullptr;
    }
    // The bounds test must come first, as it protects the element access after it.
    if (m_currentRoundIndex >= info->size() || !(*info)[m_currentRoundIndex].defined)
        return nullptr;
    const SRoundInfo &entry = (*info)[m_currentRoundIndex];
    auto *round = new CRound;
    round->SetName(entry.hint);
    for (const SWaveInfo &wave : entry.waves)
        AddWave(*round, Adjusted(wave, rules, true), zorbs);
    return round;
}

CRound *CRoundFactory::InstantiateByName(const std::string &name, const CGameRules *rules, CZorbFactory *zorbs)
{
    std::vector<SRoundInfo> *info = GetInfo(name);
    // Tested here so that a name without a list gives null without the log line of Instantiate.
    return info == nullptr ? nullptr : Instantiate(info, rules, zorbs);
}

// A multiplicative generator modulo the prime 2^31 - 1. The product needs 64 bits before the
// modulus, and a seed from 1 to modulus - 1 never leads to 0. Seed 1 gives 48271, then 182605794.
std::int32_t CRoundFactory::Draw()
{
    m_seed = static_cast<std::int32_t>(static_cast<std::int64_t>(m_seed) * kGeneratorMultiplier % kGeneratorModulus);
    m_lastValue = m_seed;
    return m_seed;
}

void CRoundFactory::ClearRoundCache()
{
    std::lock_guard<std::recursive_mutex> lock(GetLock());
    m_pCache->records.clear();
}

void CRoundFactory::SetSeed(std::uint32_t value)
{
    // Reducing first makes the value fit a signed 32-bit integer. A state of 0 would make every
    // later draw 0, so 0 and 2147483647 both become 1.
    m_seed = static_cast<std::int32_t>(value % static_cast<std::uint32_t>(kGeneratorModulus));
    if (m_seed < 2)
        m_seed = 1;
}

// The limits are cumulative, so each type's share is the distance from the limit before it. At x =
// 0 they are 24, 48, 72 and 96, leaving rolls 96 to 99 for VUVO; from x = 44 all are 0 and every
// wave is VUVO.
std::array<std::int32_t, 4> CRoundFactory::GenerationLimits(std::uint32_t x)
{
    const auto xf = static_cast<float>(x);
    std::array<std::int32_t, 4> limits {};
    limits[0] = Limit(11.0f, xf, 2.27272f);
    limits[1] = limits[0] + Limit(15.0f, xf, 1.66666f);
    limits[2] = limits[1] + Limit(30.0f, xf, 0.83333f);
    limits[3] = limits[2] + Limit(45.0f, xf, 0.55555f);
    return limits;
}

CRound *CRoundFactory::GenerateRound(const CGameRules *rules, CZorbFactory *zorbs)
{
    // The subtraction is unsigned and would wrap to a huge value for earlier rounds.
    const std::uint32_t x =
        m_currentRoundIndex < kFirstGeneratedRound ? 0 : m_currentRoundIndex - kFirstGeneratedRound;
    // Three waves at first and one more for every five rounds: x = 4 gives 3.8, cut to 3, and x =
    // 5 gives 4.
    const auto waveCount = static_cast<std::uint32_t>(static_cast<double>(x) * 0.2 + 3.0);
    const auto xd = static_cast<double>(x);
    const std::array<std::int32_t, 4> limits = GenerationLimits(x);
    auto *round = new CRound;
    float start = 0.0f;
    for (std::uint32_t index = 0; index < waveCount; ++index)
    {
        // Every wave takes one draw here, and VARO and VUZ take a second for their count. Adding,
        // removing or reordering draws changes all later waves for the same seed.
        const std::int32_t roll = Draw() % 100;
        SWaveInfo wave;
        float gap = 0.8f;
        if (roll < limits[0])
        {
            wave.type = Flag(FlagNames::ZorbType::kRainbow);
            wave.count = static_cast<std::int32_t>(4 * x + 40);
            gap = static_cast<float>(0.15 - 0.02 * xd);
        }
        else if (roll < limits[1])
        {
            wave.type = Flag(FlagNames::ZorbType::kCeramic);
            wave.count = static_cast<std::int32_t>(3 * x + 20);
            gap = static_cast<float>(0.3 - 0.02 * xd);
        }
        else if (roll < limits[2])
        {
            wave.type = Flag(FlagNames::ZorbType::kVARO);
            // The mask keeps the two low bits, so the count is 3 to 6; the VUZ count below is 1 or
            // 2 in the same way.
            wave.count = 3 + (Draw() & 3);
            gap = static_cast<float>(1.3 - 0.01 * xd);
        }
        else if (roll < limits[3])
        {
            wave.type = Flag(FlagNames::ZorbType::kVUZ);
            wave.count = 1 + (Draw() & 1);
            gap = static_cast<float>(5.0 - 0.02 * xd);
        }
        else
        {
            wave.type = Flag(FlagNames::ZorbType::kVUVO);
            wave.count = 1;
        }
        const float span = gap * static_cast<float>(wave.count);
        wave.startTime = start;
        wave.duration = span;
        AddWave(*round, Adjusted(wave, rules, false), zorbs);
        // Advances by the span before the rules' factors, which Adjusted applies to each wave
        // separately. At x = 0 a Rainbow wave lasts 40 * 0.15 = 6, so the next starts at 6; a gap
        // factor of 2 stretches the first to 12 but leaves that start at 6.
        start += span;
    }
    return round;
}
