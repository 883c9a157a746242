#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBaseTower;
struct STowerInfo;

// The rewards of a match ("Reward" of a rules section).
struct SRewardRules
{
    std::int32_t winVornCore = 0;
    std::int32_t winMedallions = 0;
    std::int32_t winMedallionsNoLivesLost = 0;
    float winMedallionsMod = 1.0f;
    float winStreakMedallionsMod = 1.0f;
    std::int32_t winStreakMedallionsMax = -1;
    std::int32_t lossVornCore = 0;
    std::int32_t lossMedallions = 0;
    float rewardKeysPerRound = 0.0f;
    std::int32_t rewardKeysPerRoundCap = 0;
    std::int32_t rewardKeysPerRoundMinRound = 0;
};

// The rules of a match as a stack of mode files leaves them after one layer. Plain data: every value feeds
// the simulation of both devices, so the types (f32 or f64) are part of the record.
struct SGameRulesInfo
{
    // One level offset per Zorb type bit; entry 0 (the test type) is never set from a file.
    static constexpr std::size_t kZorbLevelOffsetCount = 15;
    static constexpr std::int8_t kNoUpgradeLimit = -1;

    bool zorbSpawnSendToSelf = false;
    float zorbSpawnIncomeMul = 1.0f;
    float zorbSpawnTimeMul = 1.0f;
    float zorbSpawnGapMul = 1.0f;
    float collectableIncomeMul = 1.0f;
    float bonusIncomeMul = 1.0f;
    bool canEarnMoney = true;
    bool pauseBetweenRounds = true;
    bool canSendZorbs = true;
    bool useCustomInGameHUD = false;
    bool returnToLobbyAfterGame = false;
    bool allowPause = false;
    bool autoResume = true;
    std::string useGameController;
    std::int32_t opponentInitialHealth = 150;
    std::int32_t initialRoundDelay = 6;
    bool applyAchievementProgress = true;
    std::int32_t targetRound = 75;
    float priceModifier = 1.0f;
    float sellPriceModifier = 0.8f;
    float roundPriceModifier = 0.0f;
    float roundSellPriceModifier = 0.0f;
    bool compoundRoundPrice = false;
    bool compoundRoundSellPrice = false;
    float speedModifier = 0.0f; // not 1.0: a stack that never sets it gives Zorbs no speed
    std::int32_t towerLifespan = -1;
    std::int32_t consumeMostExpensiveTowerRounds = -1;
    bool canSellAnyTowers = true;
    bool canUpgradeTowers = true;
    bool towersAutoUpgrade = false;
    std::int32_t maxNumberOfEachTower = -1;
    std::int32_t maxNumberOfTotalTowers = -1;
    bool towerBoostIgnoreDefaultBehaviour = false;
    bool towerBoostUpgradeTower = false;
    std::int32_t towerBoostUpgradeTowerCount = -1;
    std::int32_t towerBoostUpgradePath = -1;
    bool zorbBoostIgnoreDefaultBehaviour = false;
    bool zorbBoostUpgradeSendZorbs = false;
    bool zorbBoostUpgradeWaveZorbs = false;
    std::int32_t loseLivesGracePeriod = -1;
    std::int32_t loseLivesTimer = -1;
    std::int32_t loseLivesAmount = -1;
    bool disableRegenZorbs = false;
    std::vector<std::string> blockedPremiumUpgrades;
    std::vector<std::string> blockedSpecialties;
    std::vector<std::string> blockedLabUpgrades;
    float giveCashTimer = 9999.0f;
    double giveCashAmount = 0.0;
    float giveCashAmountModifier = 1.0f;
    double minGiveCashAmount = 0.0;
    double maxGiveCashAmount = -1.0;
    double raziriTownIncomeMultiplier = 0.0;
    std::int32_t zorbUnlockRoundOffset = 2;
    float zorbUnlockRoundMultiplier = 1.0f;
    std::int32_t camoUnlockRound = 0;
    std::int32_t regenUnlockRound = 0;
    float camoCostMod = 1.0f;
    float regenCostMod = 1.0f;
    std::int32_t powerEnergyCost = 1;
    float powerCooldownMultiplier = 0.5f;
    float powerGlobalCooldown = 4.0f;
    std::int32_t unlockAllRanksTo = 0;
    std::int32_t maxUpgradePath1 = -1;
    std::int32_t maxUpgradePath2 = -1;
    std::int32_t difficultyZorbSpeedRound = 30;
    std::int32_t difficultyVAROHealthRound = 30;
    std::int32_t difficultyVAROFullStrengthRound = 30;
    float difficultyVAROHealthIncreasePerRound = 0.05f;
    float difficultyZorbSpeedIncreasePerRound = 0.15f;
    bool startMatchAfterGame = false;
    bool loadTutorialScreens = false;
    std::string tipsScreen;
    bool useCards = false;
    bool useDefaultDeck = false;
    bool useCustomDeck = false;
    bool forceStartingHand = false;
    bool shuffleDeckBeforeDraw = true;
    float cardTrashLockDurationSecs = 3.0f;
    std::int32_t cardTrashCost = 50;
    std::int32_t suddenDeathRound = -1;
    std::int32_t healthLimit = 150;
    bool useSingleLife = false;
    bool ghostModeGame = false;
    std::int32_t sandboxGame = 0;
    bool disablePowers = false;
    SRewardRules reward;
    std::uint32_t zorbsForcedCamo = 0; // Zorb type bits; layers only add
    std::array<std::int8_t, kZorbLevelOffsetCount> zorbLevelOffsets {};
    // Tower type name -> highest level of path 0 and path 1 (-1: no limit from this entry).
    std::map<std::string, std::array<std::int8_t, 2>> lockedUpgrades;
    std::uint64_t lockedTowers = 0; // tower type bits; layers only add
    std::map<std::uint32_t, float> zorbInitialHealthModifier; // Zorb type bit -> multiplier
};

// The rules of one side for one match, made from the last layer of its mode stack. "giveCashAmount" holds
// the amount already multiplied by its modifier (which reads 1.0 here). The computations are f32 unless
// written otherwise: both devices must get the same bits.
class CGameRules
{
public:
    static constexpr std::int32_t kDefaultStartingHealth = 150;
    static constexpr std::int32_t kDefaultSendQueueLimit = 5;

    explicit CGameRules(const SGameRulesInfo &info);

    float GetZorbHealthMultiplier(std::uint32_t zorbType, std::int32_t round) const;
    float GetZorbSpeedMultiplier(std::int32_t round) const;
    // The level offset of the type's highest bit; 0 for type 0 or a bit above the table.
    std::int8_t GetZorbLevelOffset(std::uint32_t zorbType) const;
    // The highest level allowed on the path (0 or 1), the smaller of the global and the per-type limit where
    // both limit it; -1 for no limit, and for any other path.
    std::int8_t GetMaxUpgradeLevel(const std::string &towerType, std::uint32_t path) const;
    bool CanPlaceTower(std::int32_t countOfType, std::int32_t countOfAll) const;
    // Prices go through the tower's cost modifiers (none for a null tower) and end on a multiple of 5.
    std::int32_t GetTowerCost(const CBaseTower *tower, std::uint32_t baseCost, std::int32_t round) const;
    std::int32_t GetUpgradeCost(const CBaseTower *tower, std::uint32_t basePrice, std::int32_t round) const;
    // The definition is not used. 0 for a null tower.
    std::int32_t GetSellValue(const CBaseTower *tower, const STowerInfo *definition, std::int32_t round) const;
    // The round from which a Zorb send or a card of that base unlock round may be used.
    std::int32_t GetAdjustedCost(std::uint32_t reduction, std::int32_t baseRound) const;

    SGameRulesInfo m_values;
    std::int32_t m_startingHealth = kDefaultStartingHealth;
    std::int32_t m_sendQueueLimit = kDefaultSendQueueLimit;
    // Set by a game mode, never by a rules file: once both sides finished a round, the host starts the next
    // after a short break.
    bool m_shortBreak = false;

private:
    std::int32_t PriceAfterModifiers(const CBaseTower *tower, float price, std::int32_t round) const;
};

