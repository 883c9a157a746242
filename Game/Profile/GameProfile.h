#pragma once

#include "Events/Observer.h"
#include "Game/Definitions/Data/GameTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

class CBattleCardDataList;
class CEventManager;
class CGameRules;
class CPowerFactory;
struct SBattleCardInfo;
struct SGameSetup;
struct SPowerInfo;

// Sent on a side's event manager by the tower-cost task when it fires; the side's profile keeps the factor.
class CAddUITowerMultEvent : public IEvent
{
public:
    explicit CAddUITowerMultEvent(float multiplier) : m_multiplier(multiplier) {}
    float m_multiplier;
};

// Sent by the same task when it ends, with the same factor: one equal entry goes.
class CRemoveUITowerMultEvent : public IEvent
{
public:
    explicit CRemoveUITowerMultEvent(float multiplier) : m_multiplier(multiplier) {}
    float m_multiplier;
};

// The money multipliers of a side changed; sent at once, so observers see the new factors.
class CChangedMoneyMultEvent : public IEvent
{
};

// Front is the top of the pile. The cards belong to the battle-card list, which keeps them alive for the
// profile's life when the profile's side names it.
using tCardPile = std::deque<const SBattleCardInfo *>;

// One power of a side's loadout during a match: its charge towards its cooldown and its uses.
struct SPowerTracker
{
    // A cooldown cut from one source (a boost-reducer task), matched by address only.
    struct SCooldownReduction
    {
        const void *source;
        float seconds;
    };

    // The max cooldown less every reduction, but never below the min cooldown.
    float GetEffectiveCooldown() const;
    bool IsReady() const;
    // Charges only while below the effective cooldown; the last step may overshoot it.
    void Charge(const float &dt);
    // What the power button shows, 0..1: the global cooldown still to run (seconds; the button passes a
    // negative one as 0) counts against the rules' global cooldown.
    float GetChargeFraction(float globalRemaining, float globalCooldown) const;
    void Use(bool countUse);
    void Reset();
    std::uint64_t GetType() const { return type; }
    std::uint64_t GetCategory() const { return category; }
    std::int64_t GetRemainingUses() const { return maxUses - uses; }
    // Replaces the source's reduction, or appends one.
    void SetCooldownReduction(const void *source, float seconds);
    void RemoveCooldownReduction(const void *source);

    std::uint64_t type = 0;
    std::uint64_t category = 0;
    float charge = 0.0f;      // seconds since the last use
    float minCooldown = 0.0f; // seconds
    float maxCooldown = 0.0f; // seconds
    std::int64_t uses = 0;
    std::int64_t maxUses = 0;
    std::vector<SCooldownReduction> cooldownReductions;
};

// What a profile reaches of its side. The side's match model fills it from the side's bundle once the
// match's rules are made; nothing here is owned, and any of it may be missing.
struct SGameProfileSide
{
    CEventManager *eventManager = nullptr; // tower-cost events in, money-multiplier events out
    CPowerFactory *powerFactory = nullptr;
    const CGameRules *rules = nullptr;
    std::int32_t appVersion = 0; // major * 10000 + minor * 100 + patch
    // Wall-clock seconds (UTC) for the match-start label analytics reads; the profile itself reads no clock.
    // Null leaves the label empty.
    std::time_t (*wallClock)() = nullptr;
    // The list the hand's cards come from; the profile holds its cards (HoldRecords) for its whole life, so a
    // rebuild of the list during the match deletes none of them. Null: nothing is held.
    const CBattleCardDataList *battleCards = nullptr;
};

// The per-match record of one side: money, income, lives, round, the towers it may place, the power
// trackers and the battle-card hand. A new one is made for every match; nothing of it is saved. It is
// simulation state: everything here is plain arithmetic in a fixed order, and the only randomness is the
// card shuffle. Main thread only.
class CGameProfile : public CObserver<CAddUITowerMultEvent>, public CObserver<CRemoveUITowerMultEvent>
{
public:
    static constexpr std::size_t kHandSlotCount = 5;
    static constexpr double kNoIncomeBoostTime = -9999999.0;

    struct SAllowedTower
    {
        std::uint64_t type;
        std::uint32_t highestLevel;
    };

    explicit CGameProfile(const SGameProfileSide &side);
    CGameProfile(const CGameProfile &) = delete;
    CGameProfile &operator=(const CGameProfile &) = delete;

    // Resets the profile for a match. Leaves the income and its multiplier, the money multipliers, the side
    // index, the counters, the match-ended flag and the card piles alone.
    void StartGame(const std::string &first, const std::string &second, const eGameType type,
                   const eGameDifficulty difficulty, const eGameModes mode, const SGameSetup &setup);

    // money += amount × the source's multiplier; the amount may be negative.
    void AddMoney(eMoneySource source, double amount);
    // Floors at 0; never refuses: callers test the money first.
    void SpendMoney(double cost);
    void SetMoney(double value);
    // The product of the source's factors in the order they came; 1 without any.
    float GetMoneyMultiplier(eMoneySource source) const;
    void AddMoneyMultiplier(std::uint32_t mask, float factor);
    // Takes one factor equal to this one out of each source of the mask: another live holder of an equal
    // factor keeps its own.
    void RemoveMoneyMultiplier(std::uint32_t mask, float factor);

    // Unclamped, unlike AddIncome.
    void SetIncome(double income);
    double GetIncome() const { return m_income; }
    double GetEffectiveIncome() const;
    // Keeps the income within the rules' minimum and, when above 0, their maximum.
    void AddIncome(double delta);
    // Refuses a multiplier that is not above 0.
    void SetIncomeMultiplier(float multiplier);
    // The set multiplier times every live income factor, in the order they came. Taken afresh from the live
    // factors, so it is exactly the set multiplier again once they are all gone.
    float GetIncomeMultiplier() const;
    // One factor on the income multiplier for as long as its holder lives; a factor that is not above 0 is
    // refused (false).
    bool AddIncomeFactor(float factor);
    // Takes out one factor equal to this one; nothing when there is none.
    void RemoveIncomeFactor(float factor);
    const std::vector<float> &GetIncomeFactors() const { return m_incomeFactors; }

    void AddHealth(std::int32_t lives);

    // Tower types are the tower factory's 64-bit type flags.
    std::int32_t GetInventoryTowerCount(std::uint64_t type) const;
    void AddInventoryTower(std::uint64_t type, std::int32_t count);
    bool UseInventoryTower(std::uint64_t type);
    void AddLimitedTower(std::uint64_t type, std::int32_t count);
    void UseLimitedTower(std::uint64_t type);
    // -1 when the type is not limited.
    std::int32_t GetLimitedTowerCount(std::uint64_t type) const;
    bool IsLimitedTowerType(std::uint64_t type) const;
    bool IsTowerAllowed(std::uint64_t type, std::uint32_t level) const;
    const std::vector<float> &GetTowerCostMultipliers() const { return m_towerCostMultipliers; }

    double GetIncomeBoostTime(std::uint32_t key) const;

    // Each named control is off while its counter is above 0: a disable raises it by 1, an enable lowers it
    // by 1, never below 0.
    void DisableUIFeatures(bool abilities, bool powers, bool selling);
    void EnableUIFeatures(bool abilities, bool powers, bool selling);

    void HandleEvent(CAddUITowerMultEvent *event, bool &stop) override;
    void HandleEvent(CRemoveUITowerMultEvent *event, bool &stop) override;

    // One fixed step: charges the trackers, runs the match clock, counts the power global cooldown down.
    // The match clock advances only while clockRuns (and its running flag) holds.
    void UpdateTimers(const float &dt, bool clockRuns = true);
    // Labels the match with the side's wall-clock time (UTC), for analytics; no part of the simulation.
    void StampStartTime();

    // Every tracker's charge by the time step, in type order.
    void UpdatePowers(const float &dt);
    // The power is ready at once: charged to its full cooldown; its uses stay.
    static void ResetPowerTracker(SPowerTracker &tracker);
    // The first tracker, in type order, of the category; null when none.
    SPowerTracker *FindPowerRecord(std::uint64_t category);
    // Sandbox games only: one fully charged tracker per definition. Elsewhere it just removes the trackers.
    void SetPowers(const std::vector<const SPowerInfo *> &definitions);
    // The sandbox panel's power list, as SetPowers.
    void SetSandboxPowers(const std::vector<const SPowerInfo *> &definitions) { SetPowers(definitions); }
    // The last loadout power of the category; null when none.
    const SPowerInfo *FindPowerInfoById(std::uint64_t category) const;
    void AddBoostReducer(const void *source);
    void RemoveBoostReducer(const void *source);
    std::size_t GetBoostReducerCount() const { return m_boostReducers.size(); }

    // Once at match start, after the draw pile was filled from the deck.
    void DrawHandFromDeck(const std::vector<const SBattleCardInfo *> &startingHand,
                          const SBattleCardInfo *forcedNext, bool shuffle);
    void DrawNextCard();
    // This side's own card shuffle generator for the match (default-seeded until seeded): one side's draws
    // never move another's.
    void SeedCardShuffle(std::uint32_t seed) { m_cardShuffle.seed(seed); }
    const std::mt19937 &GetCardShuffle() const { return m_cardShuffle; }
    void FillEmptyHandSlots();
    // Slots run 0..4; every slot operation ignores other numbers.
    void DiscardFromHandSlot(std::size_t slot);
    // The slot waits from now until readyTime (match clock); its flag is set meanwhile.
    void StartHandSlotCooldown(std::size_t slot, double readyTime);
    // Clears the slot's flag.
    void LockHandSlot(std::size_t slot);
    // The flag that StartHandSlotCooldown sets and LockHandSlot clears.
    bool IsHandSlotUnlocked(std::size_t slot) const;
    bool IsHandSlotReady(std::size_t slot) const;
    // 1 when the wait starts, falling to 0 at the ready time.
    float GetHandSlotCooldownFraction(std::size_t slot) const;
    // Null for an empty slot.
    const SBattleCardInfo *GetHandCard(std::size_t slot) const;
    // The hand's view of a slot's wait: locked while the flag StartHandSlotCooldown sets is up (false above
    // slot 4), with the part of the wait still to come.
    bool IsHandSlotLocked(std::size_t slot) const { return IsHandSlotUnlocked(slot); }
    float GetHandSlotLockFraction(std::size_t slot) const { return GetHandSlotCooldownFraction(slot); }
    // The slot's card goes to the used pile, the next card into the slot, and a new next card is drawn.
    void UseHandCard(std::size_t slot) { DiscardFromHandSlot(slot); }
    const SBattleCardInfo *GetNextCard() const { return m_nextCard; }

    // The id of the next wave this side sends onto its opponent (or, with ownSide, the copy of a send that runs
    // on its own track); each counts from 1 in every match, as the receiving device numbers it from the record.
    std::uint32_t TakeSendId(bool ownSide) { return ownSide ? m_nextOwnSendId++ : m_nextSendId++; }
    std::uint32_t PeekSendId(bool ownSide) const { return ownSide ? m_nextOwnSendId : m_nextSendId; }

    // Read and written directly by the match, its screens, controllers and HUD.
    double m_matchClock = 0.0; // seconds since StartGame
    float m_speedFactor = 1.0f;
    float m_peerDelay = 100.0f; // seconds
    bool m_clockRunning = true;
    std::int32_t m_versionMajor = 0;
    std::int32_t m_versionMinor = 0;
    std::int32_t m_versionPatch = 0;
    std::string m_secondMatchText;
    std::string m_firstMatchText;
    std::string m_thirdMatchText;
    eGameType m_gameType = eGameType_Assault;
    eGameModes m_gameMode = eGameModes_None;
    eGameDifficulty m_difficulty = static_cast<eGameDifficulty>(3); // until StartGame
    std::uint32_t m_sideIndex = 0;
    std::int32_t m_disconnectCount = 0;
    std::int32_t m_lives = 0;
    float m_lifeGainMultiplier = 1.0f;
    double m_money = 0.0;
    std::int32_t m_round = 0;
    std::vector<std::string> m_loadoutTowerNames;
    std::vector<std::string> m_loadoutPowerNames;
    bool m_matchEnded = false;
    std::map<std::uint64_t, SPowerTracker> m_powerTrackers; // by power type
    float m_powerGlobalCooldown = 0.0f;                      // seconds; may end below 0
    std::map<std::uint32_t, double> m_incomeBoostTimes;      // match clock of each boost's last purchase
    tCardPile m_drawPile;
    tCardPile m_discardPile;
    const SBattleCardInfo *m_forcedNextCard = nullptr; // every draw yields it while set
    std::string m_matchStartTime;                      // "%Y-%m-%d %H:%M:%S", UTC
    std::int32_t m_disabledAbilities = 0;              // a feature is off while its counter is above 0
    std::int32_t m_disabledPowers = 0;
    std::int32_t m_disabledTowerSelling = 0;

private:
    std::mt19937 m_cardShuffle;
    struct SSlotTimer
    {
        double start = 0.0;
        double ready = 0.0;
    };

    bool IsSandboxGame() const;
    const SPowerInfo *FindLoadoutPower(const std::string &name) const;
    void BuildPowerTrackers();
    void SendMoneyMultipliersChanged();

    SGameProfileSide m_side;
    std::shared_ptr<const void> m_cardHold; // keeps the battle-card list's cards alive
    std::map<std::uint32_t, std::vector<float>> m_moneyMultipliers; // by money source
    double m_income = 0.0;
    float m_incomeMultiplier = 1.0f;
    std::vector<float> m_incomeFactors; // live factors on the income multiplier, in the order they came
    std::map<std::uint64_t, std::int32_t> m_oneUseTowers;
    std::map<std::uint64_t, std::int32_t> m_limitedTowers;
    std::vector<SAllowedTower> m_allowedTowers;
    std::vector<const void *> m_boostReducers;
    std::array<const SBattleCardInfo *, kHandSlotCount> m_hand {};
    std::array<SSlotTimer, kHandSlotCount> m_slotTimers {};
    std::array<bool, kHandSlotCount> m_slotUnlocked {};
    const SBattleCardInfo *m_nextCard = nullptr;
    std::vector<float> m_towerCostMultipliers;
    std::uint32_t m_nextSendId = 1;
    std::uint32_t m_nextOwnSendId = 1;
};
