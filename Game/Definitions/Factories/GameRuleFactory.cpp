/*
 * Builds one rules layer from a mode definition and turns a finished record into the match's rules
 * object. Create copies the base record, then overwrites it in a fixed order: the plain keys, the
 * reward keys, and last the lists and maps that need conversion. One member reader serves all
 * these steps and is pointed at a different object or array each time, so it must be reset and set
 * again before each section. A read error ends the layer but not the call, and the range check
 * runs either way.
 */
#include "Game/Definitions/Factories/GameRuleFactory.h"

#include "Game/Definitions/Factories/ArrayReader.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <algorithm>
#include <cstddef>
#include <variant>

namespace
{
// A key of a rules section and the field it sets; the tables below are in reading order, which decides what a
// layer keeps when one of its values is bad.
template <class Record>
struct SKey
{
    using tMember = std::variant<bool Record::*, std::int32_t Record::*, float Record::*, double Record::*,
                                 std::string Record::*, std::vector<std::string> Record::*>;
    const char *name;
    // The alternative held here selects the TryRead overload, so a field of a new type needs an
    // entry in this variant before it can appear in a table.
    tMember member;
};

// Moving a row changes the result of a faulty file. If the value of "CanEarnMoney" is mistyped,
// the rows above it are already applied, while the rows below, the rewards and the structured keys
// keep the base values.
const SKey<SGameRulesInfo> kRuleKeys[] = {
    {"ZorbSpawnSendToSelf", &SGameRulesInfo::zorbSpawnSendToSelf},
    {"ZorbSpawnIncomeMul", &SGameRulesInfo::zorbSpawnIncomeMul},
    {"ZorbSpawnTimeMul", &SGameRulesInfo::zorbSpawnTimeMul},
    {"ZorbSpawnGapMul", &SGameRulesInfo::zorbSpawnGapMul},
    {"CollectableIncomeMul", &SGameRulesInfo::collectableIncomeMul},
    {"BonusIncomeMul", &SGameRulesInfo::bonusIncomeMul},
    {"CanEarnMoney", &SGameRulesInfo::canEarnMoney},
    {"PauseBetweenRounds", &SGameRulesInfo::pauseBetweenRounds},
    {"CanSendZorbs", &SGameRulesInfo::canSendZorbs},
    {"UseCustomInGameHUD", &SGameRulesInfo::useCustomInGameHUD},
    {"ReturnToLobbyAfterGame", &SGameRulesInfo::returnToLobbyAfterGame},
    {"AllowPause", &SGameRulesInfo::allowPause},
    {"AutoResume", &SGameRulesInfo::autoResume},
    {"UseGameController", &SGameRulesInfo::useGameController},
    {"OpponentInitialHealth", &SGameRulesInfo::opponentInitialHealth},
    {"InitialRoundDelay", &SGameRulesInfo::initialRoundDelay},
    {"ApplyAchievementProgress", &SGameRulesInfo::applyAchievementProgress},
    {"TargetRound", &SGameRulesInfo::targetRound},
    {"PriceModifier", &SGameRulesInfo::priceModifier},
    {"SellPriceModifier", &SGameRulesInfo::sellPriceModifier},
    {"RoundPriceModifier", &SGameRulesInfo::roundPriceModifier},
    {"RoundSellPriceModifier", &SGameRulesInfo::roundSellPriceModifier},
    {"CompoundRoundPrice", &SGameRulesInfo::compoundRoundPrice},
    {"CompoundRoundSellPrice", &SGameRulesInfo::compoundRoundSellPrice},
    {"SpeedModifier", &SGameRulesInfo::speedModifier},
    {"TowerLifespan", &SGameRulesInfo::towerLifespan},
    {"ConsumeMostExpensiveTowerRounds", &SGameRulesInfo::consumeMostExpensiveTowerRounds},
    {"CanSellAnyTowers", &SGameRulesInfo::canSellAnyTowers},
    {"CanUpgradeTowers", &SGameRulesInfo::canUpgradeTowers},
    {"TowersAutoUpgrade", &SGameRulesInfo::towersAutoUpgrade},
    {"MaxNumberOfEachTower", &SGameRulesInfo::maxNumberOfEachTower},
    {"MaxNumberOfTotalTowers", &SGameRulesInfo::maxNumberOfTotalTowers},
    {"TowerBoostIgnoreDefaultBehaviour", &SGameRulesInfo::towerBoostIgnoreDefaultBehaviour},
    {"TowerBoostUpgradeTower", &SGameRulesInfo::towerBoostUpgradeTower},
    {"TowerBoostUpgradeTowerCount", &SGameRulesInfo::towerBoostUpgradeTowerCount},
    {"TowerBoostUpgradePath", &SGameRulesInfo::towerBoostUpgradePath},
    {"ZorbBoostIgnoreDefaultBehaviour", &SGameRulesInfo::zorbBoostIgnoreDefaultBehaviour},
    {"ZorbBoostUpgradeSendZorbs", &SGameRulesInfo::zorbBoostUpgradeSendZorbs},
    {"ZorbBoostUpgradeWaveZorbs", &SGameRulesInfo::zorbBoostUpgradeWaveZorbs},
    {"LoseLivesGracePeriod", &SGameRulesInfo::loseLivesGracePeriod},
    {"LoseLivesTimer", &SGameRulesInfo::loseLivesTimer},
    {"LoseLivesAmount", &SGameRulesInfo::loseLivesAmount},
    {"DisableRegenZorbs", &SGameRulesInfo::disableRegenZorbs},
    {"BlockedPremiumUpgrades", &SGameRulesInfo::blockedPremiumUpgrades},
    {"BlockedSpecialties", &SGameRulesInfo::blockedSpecialties},
    {"BlockedLabUpgrades", &SGameRulesInfo::blockedLabUpgrades},
    {"GiveCashTimer", &SGameRulesInfo::giveCashTimer},
    {"GiveCashAmount", &SGameRulesInfo::giveCashAmount},
    {"GiveCashAmountModifier", &SGameRulesInfo::giveCashAmountModifier},
    {"MinGiveCashAmount", &SGameRulesInfo::minGiveCashAmount},
    {"MaxGiveCashAmount", &SGameRulesInfo::maxGiveCashAmount},
    {"RaziriTownIncomeMultiplier", &SGameRulesInfo::raziriTownIncomeMultiplier},
    {"ZorbUnlockRoundOffset", &SGameRulesInfo::zorbUnlockRoundOffset},
    {"ZorbUnlockRoundMultiplier", &SGameRulesInfo::zorbUnlockRoundMultiplier},
    {"CamoUnlockRound", &SGameRulesInfo::camoUnlockRound},
    {"RegenUnlockRound", &SGameRulesInfo::regenUnlockRound},
    {"CamoCostMod", &SGameRulesInfo::camoCostMod},
    {"RegenCostMod", &SGameRulesInfo::regenCostMod},
    {"PowerEnergyCost", &SGameRulesInfo::powerEnergyCost},
    {"PowerCooldownMultiplier", &SGameRulesInfo::powerCooldownMultiplier},
    {"PowerGlobalCooldown", &SGameRulesInfo::powerGlobalCooldown},
    {"UnlockAllRanksTo", &SGameRulesInfo::unlockAllRanksTo},
    {"MaxUpgradePath1", &SGameRulesInfo::maxUpgradePath1},
    {"MaxUpgradePath2", &SGameRulesInfo::maxUpgradePath2},
    {"DifficultyZorbSpeedRound", &SGameRulesInfo::difficultyZorbSpeedRound},
    {"DifficultyVAROHealthRound", &SGameRulesInfo::difficultyVAROHealthRound},
    {"DifficultyVAROFullStrengthRound", &SGameRulesInfo::difficultyVAROFullStrengthRound},
    {"DifficultyVAROHealthIncreasePerRound", &SGameRulesInfo::difficultyVAROHealthIncreasePerRound},
    {"DifficultyZorbSpeedIncreasePerRound", &SGameRulesInfo::difficultyZorbSpeedIncreasePerRound},
    {"StartMatchAfterGame", &SGameRulesInfo::startMatchAfterGame},
    {"LoadTutorialScreens", &SGameRulesInfo::loadTutorialScreens},
    {"TipsScreen", &SGameRulesInfo::tipsScreen},
    {"UseCards", &SGameRulesInfo::useCards},
    {"UseDefaultDeck", &SGameRulesInfo::useDefaultDeck},
    {"UseCustomDeck", &SGameRulesInfo::useCustomDeck},
    {"ForceStartingHand", &SGameRulesInfo::forceStartingHand},
    {"ShuffleDeckBeforeDraw", &SGameRulesInfo::shuffleDeckBeforeDraw},
    {"CardTrashLockDurationSecs", &SGameRulesInfo::cardTrashLockDurationSecs},
    {"CardTrashCost", &SGameRulesInfo::cardTrashCost},
    {"SuddenDeathRound", &SGameRulesInfo::suddenDeathRound},
    {"HealthLimit", &SGameRulesInfo::healthLimit},
    {"UseSingleLife", &SGameRulesInfo::useSingleLife},
    {"GhostModeGame", &SGameRulesInfo::ghostModeGame},
    {"SandboxGame", &SGameRulesInfo::sandboxGame},
    {"DisablePowers", &SGameRulesInfo::disablePowers},
};

// Read after all of the plain rules, so a bad reward value leaves those in place but still stops
// the structured keys from being read.
const SKey<SRewardRules> kRewardKeys[] = {
    {"WinVornCore", &SRewardRules::winVornCore},
    {"WinMedallions", &SRewardRules::winMedallions},
    {"WinMedallionsNoLivesLost", &SRewardRules::winMedallionsNoLivesLost},
    {"WinMedallionsMod", &SRewardRules::winMedallionsMod},
    {"WinStreakMedallionsMod", &SRewardRules::winStreakMedallionsMod},
    {"WinStreakMedallionsMax", &SRewardRules::winStreakMedallionsMax},
    {"LossVornCore", &SRewardRules::lossVornCore},
    {"LossMedallions", &SRewardRules::lossMedallions},
    {"RewardKeysPerRound", &SRewardRules::rewardKeysPerRound},
    {"RewardKeysPerRoundCap", &SRewardRules::rewardKeysPerRoundCap},
    {"RewardKeysPerRoundMinRound", &SRewardRules::rewardKeysPerRoundMinRound},
};

// Whole-number rules that arithmetic runs on, with the values they may take (-1: off). A value read outside its
// range is refused with a line naming the key, and the layer below keeps its value.
struct SRuleRange
{
    // Used for the log line only; the check itself goes through the member pointer.
    const char *name;
    std::int32_t SGameRulesInfo::*member;
    // Both bounds are inclusive, so -1 passes as "off" and the upper limit itself is still
    // accepted.
    std::int32_t least;
    std::int32_t most;
};
// One day, 86400 seconds.
constexpr std::int32_t kMaxRuleSeconds = 24 * 60 * 60;
constexpr std::int32_t kMaxLivesAmount = 1000000;
// A rule listed here must also be in kRuleKeys to be read from a file; a rule missing here is
// taken with whatever whole number the file gives.
const SRuleRange kRuleRanges[] = {
    {"LoseLivesGracePeriod", &SGameRulesInfo::loseLivesGracePeriod, -1, kMaxRuleSeconds},
    {"LoseLivesTimer", &SGameRulesInfo::loseLivesTimer, -1, kMaxRuleSeconds},
    {"LoseLivesAmount", &SGameRulesInfo::loseLivesAmount, -1, kMaxLivesAmount},
};

// Compares the finished layer with the copy taken before reading. With a base "LoseLivesTimer" of
// 10, a file value of 100000 exceeds 86400 and the field returns to 10. Each rule is judged by
// itself, so one refusal does not undo its neighbours.
void RefuseOutOfRange(const SGameRulesInfo &before, SGameRulesInfo &info)
{
    for (const SRuleRange &range : kRuleRanges)
    {
        const std::int32_t value = info.*range.member;
        if (value >= range.least && value <= range.most)
            continue;
        QX_PRINT("Rule \"%s\" %d refused: outside %d to %d", range.name, value, range.least, range.most);
        info.*range.member = before.*range.member;
    }
}

// Walks the table in order and lets an absent key leave its field as the base record had it. A
// mistyped value throws out of the loop, which is what makes the table order matter.
template <class Record, std::size_t Count>
void ReadKeys(JSON_PropertyReader &reader, const SKey<Record> (&keys)[Count], Record &record)
{
    for (const SKey<Record> &key : keys)
        std::visit([&](auto member) { reader.TryRead(key.name, record.*member); }, key.member);
}

// Levels and offsets are kept in 8 bits: the low byte, as a signed number.
std::int8_t LowByte(std::int32_t value)
{
    // Masking first makes the wrap explicit: 255 becomes -1, 300 becomes 44 and 200 becomes -56. A
    // file can therefore write "no limit" as -1 or as 255.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFF));
}
}

// Returns a new record in every case, even after a read error, and the caller owns it. The base
// record is only copied, never changed, so it can serve further layers.
SGameRulesInfo *CGameRuleFactory::Create(const json_spirit::mObject &definition)
{
    auto *info = m_pBaseRecord == nullptr ? new SGameRulesInfo : new SGameRulesInfo(*m_pBaseRecord);
    m_propertyReader.Reset();
    // Must be taken before the first key is read, since RefuseOutOfRange restores from it.
    const SGameRulesInfo before = *info;
    try
    {
        m_propertyReader.properties = &definition;
        json_spirit::mObject rules;
        // "Rules" is required, so its absence throws here, before any field has been touched.
        m_propertyReader.Read("Rules", rules);
        m_propertyReader.Reset();
        m_propertyReader.properties = &rules;
        ReadKeys(m_propertyReader, kRuleKeys, *info);
        json_spirit::mObject reward;
        if (m_propertyReader.TryRead("Reward", reward))
        {
            m_propertyReader.Reset();
            m_propertyReader.properties = &reward;
            // Fills the nested record in place, so reward keys the file omits keep the lower
            // layer's values as well.
            ReadKeys(m_propertyReader, kRewardKeys, info->reward);
        }
        // Takes the section again because the reader may now stand on the reward object.
        ReadStructuredKeys(rules, *info);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    // Placed after the catch so that values read before an error are checked too.
    RefuseOutOfRange(before, *info);
    // The reader outlives this call but the sections it pointed to do not, so it must not keep
    // their addresses.
    m_propertyReader.Reset();
    return info;
}

// Merges the keys that are not a plain assignment. The type lists add bits, the level offsets
// replace only the entries they reach, and the two maps replace entry by entry. Errors pass
// through to Create, so a bad list also ends the ones after it.
void CGameRuleFactory::ReadStructuredKeys(const json_spirit::mObject &rules, SGameRulesInfo &info)
{
    JSON_PropertyReader &reader = m_propertyReader;
    // Puts the reader back on the section and reads the optional array.
    const auto readList = [&](const char *key, json_spirit::mArray &list) {
        // Needed before each key, because reading a list's elements leaves the reader on that list
        // rather than on the section.
        reader.Reset();
        reader.properties = &rules;
        return reader.TryRead(key, list);
    };
    // The bits of a list of type names, ORed together.
    const auto readTypeBits = [&](const json_spirit::mArray &list, const CFlagStringConvertor &names,
                                  const char *key) {
        reader.Reset();
        reader.propertyArray = &list;
        // Collected locally, so an element that is not a string throws before the caller ORs
        // anything: such a list adds none of its types, not even those before the bad element.
        std::uint64_t bits = 0;
        for (int element = 0; element < static_cast<int>(list.size()); ++element)
        {
            std::string name;
            reader.Read(element, name);
            bits |= TypeNames::Bit(names, name, key);
        }
        return bits;
    };
    json_spirit::mArray list;
    // ORed into the base value, so a layer can force camo on more types but cannot release one
    // that a lower layer forced. The field holds 32 bits, half of what the helper returns.
    if (readList("ZorbsForcedCamo", list))
        info.zorbsForcedCamo |=
            static_cast<std::uint32_t>(readTypeBits(list, TypeNames::Zorbs(), "ZorbsForcedCamo"));
    if (readList("ZorbLevelOffsets", list))
    {
        reader.Reset();
        reader.propertyArray = &list;
        // Entry 0 belongs to the test type, so a list reaches one entry fewer than the table holds.
        const std::size_t reachable = info.zorbLevelOffsets.size() - 1;
        if (list.size() > reachable)
            QX_PRINT("\"ZorbLevelOffsets\" holds %zu values; only the first %zu are used", list.size(), reachable);
        // The list [2, -1] sets entries 1 and 2 and leaves entries 3 to 14 as the lower layer had
        // them. Values are stored one at a time, so those before a bad element stay.
        for (int element = 0; element < static_cast<int>(std::min(list.size(), reachable)); ++element)
        {
            std::int32_t offset = 0;
            reader.Read(element, offset);
            info.zorbLevelOffsets[static_cast<std::size_t>(element) + 1] = LowByte(offset);
        }
    }
    if (readList("LockedUpgrades", list))
    {
        ArrayReader::ForEachObject(reader, list, [&](const json_spirit::mObject &) {
            std::string type;
            json_spirit::mArray levels;
            // Both members have to be read before the reset below, which moves the reader from
            // this object to its array of levels.
            reader.Read("Type", type);
            reader.Read("Upgrades", levels);
            reader.Reset();
            reader.propertyArray = &levels;
            std::int32_t path0 = 0;
            std::int32_t path1 = 0;
            reader.Read(0, path0);
            reader.Read(1, path1);
            // Replaces the whole pair of a type that a lower layer or an earlier element already
            // listed. Levels [2, 255] are stored as {2, -1}, a limit on path 0 only. Written after
            // both reads, so a bad level leaves the earlier pair intact.
            info.lockedUpgrades[type] = {LowByte(path0), LowByte(path1)};
        });
    }
    // Tower types keep all 64 bits, unlike the Zorb bits above.
    if (readList("LockedTowers", list))
        info.lockedTowers |= readTypeBits(list, TypeNames::Towers(), "LockedTowers");
    reader.Reset();
    reader.properties = &rules;
    json_spirit::mObject healthModifiers;
    if (reader.TryRead("ZorbInitialHealthModifier", healthModifiers))
    {
        reader.Reset();
        reader.properties = &healthModifiers;
        // The object is a sorted map, so members are visited by name and not in file order. When
        // one value is bad, the names sorting before it have been applied.
        for (const auto &member : healthModifiers)
        {
            float multiplier = 1.0f;
            reader.Read(member.first, multiplier);
            const auto type = static_cast<std::uint32_t>(
                TypeNames::Bit(TypeNames::Zorbs(), member.first, "ZorbInitialHealthModifier"));
            // Overwrites instead of multiplying: a base of 2.0 with a layer value of 1.5 gives
            // 1.5. The key is the converted type value, which GetZorbHealthMultiplier looks up by
            // exact match.
            info.zorbInitialHealthModifier[type] = multiplier;
        }
    }
}

CGameRules *CGameRuleFactory::Instantiate(SGameRulesInfo *info)
{
    if (info == nullptr)
    {
        QX_PRINT("Instantiate received NULL pointer");
        return nullptr;
    }
    // The rules object takes its own copy, so the record stays with the caller and may be deleted
    // afterwards.
    return new CGameRules(*info);
}
