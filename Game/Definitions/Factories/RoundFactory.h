#pragma once

#include "Game/Definitions/Factories/BaseFactory.h"
#include "Game/Match/Waves/RoundInfo.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CGameRules;
class CRound;
class CZorbFactory;

inline constexpr const char *kRoundDefinitionFolder = "Assets/JSON/GameModeDefinitions/";

// The rounds of a match: read from round files (a name is a file name within the folder) or generated
// from a seeded generator. Files are cached as written; the side's rules are applied each time a round is
// made, so a factory that outlives a match gives the next match that match's adjustments.
class CRoundFactory : public CBaseFactory<std::vector<SRoundInfo>, CRound>, public CFlagStringConvertor
{
public:
    static constexpr std::int32_t kGeneratorModulus = 2147483647;
    static constexpr std::uint32_t kFirstGeneratedRound = 43;
    // Explicit round indices above this are dropped: the list grows to the index before it is filled.
    static constexpr std::int32_t kMaxExplicitRoundIndex = 999;

    // The seed is injected (SetSeed) before rounds are generated; 1 until then.
    CRoundFactory();
    ~CRoundFactory() override;

    // Reading stops at the first missing or mistyped key; the round being read then is dropped.
    std::vector<SRoundInfo> *Create(const json_spirit::mObject &definition) override;
    // The current round without rules or ZOZ; null for a null list, an index past it or a gap.
    CRound *Instantiate(std::vector<SRoundInfo> *info) override;
    // The current round with the side's rules applied to each wave; ZOZ from the Zorb factory's definitions
    // (0 where there is none or no factory). Null rules leave the waves as read.
    CRound *Instantiate(std::vector<SRoundInfo> *info, const CGameRules *rules, CZorbFactory *zorbs);
    using CBaseFactory::InstantiateByName;
    CRound *InstantiateByName(const std::string &name, const CGameRules *rules, CZorbFactory *zorbs);

    // A round for the current index from the generator. Indices below the first generated round give the
    // waves of that first round.
    CRound *GenerateRound(const CGameRules *rules, CZorbFactory *zorbs);

    // The draw limits (mod 100) below which a generated wave is Rainbow, Ceramic, VARO or VUZ; x is the round
    // index less the first generated round.
    static std::array<std::int32_t, 4> GenerationLimits(std::uint32_t x);

    // Forgets every round set read so far; the next request reads its file again.
    void ClearRoundCache();
    // seed := value mod (2^31 - 1), at least 1; the last value is kept.
    void SetSeed(std::uint32_t value);
    std::int32_t GetSeed() const { return m_seed; }
    std::int32_t GetLastValue() const { return m_lastValue; }

    // Level offsets, forced camo and disabled regrowth of the rules.
    static void ApplyRulesToWave(SWaveInfo &wave, const CGameRules &rules);
    // A wave's ZOZ: count × the Zorb's ZOZ in 64 bits, saturated to the 32-bit range.
    static std::int32_t ZOZProduct(std::int32_t count, std::int32_t zoz);

    std::uint32_t m_currentRoundIndex = 0; // written by the side's send queue before each round

private:
    std::int32_t Draw();
    // The wave with the rules' adjustments and timing factors; a file wave's duration takes both factors at
    // once, a generated one's one after the other.
    static SWaveInfo Adjusted(const SWaveInfo &wave, const CGameRules *rules, bool fromFile);
    void AddWave(CRound &round, const SWaveInfo &wave, CZorbFactory *zorbs) const;
    std::int32_t m_seed = 1;
    std::int32_t m_lastValue = 1;
};
