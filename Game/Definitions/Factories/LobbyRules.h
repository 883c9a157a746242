#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The limits of one random tower slot.
struct SRandomTowerSlotInfo
{
    std::int32_t minCost = -1;
    std::int32_t maxCost = -1;
    bool camoDetect = false;
    bool leadPopping = false;
};

// What the pre-match lobby offers and costs, as a stack of mode files leaves it after one layer.
struct SLobbyRulesInfo
{
    static constexpr std::size_t kRandomTowerSlotCount = 3;

    bool recordGame = true;
    bool canSpy = true;
    bool canSkipMap = true;
    bool canChooseMap = false;
    bool canRandomiseTowers = true;
    bool forceRandomiseTowers = false;
    bool forceRandomiseTowersSame = false;
    bool forceRandomisePowersSame = false;
    bool canRollLottery = true;
    bool shouldShowMedallions = false;
    bool disablePowers = false;
    std::int32_t maximumPowers = 3;
    std::vector<std::string> forcedPowers;
    std::vector<std::string> bannedPowers;
    bool shouldAllowRaziriFarmer = true;
    bool shouldShowOpponentsTowers = false;
    bool canVetoOpponentsTowers = false;
    bool useCustomMapBorder = true;
    bool hasLiveOpponent = true;
    bool hasOpponent = true;
    bool useTimer = true;
    bool allowRematch = false;
    bool unlockAllTowers = false;
    bool showOpponentOnlineStatus = false;
    bool sendPlayerStatsRequest = true;
    bool allowQuitOnWaitToJoin = false;
    bool waitOnClientJoin = true;
    bool awardLossOnQuit = true;
    bool awardWinOnOpponentQuit = true;
    bool allowEditDeck = true;
    std::string loadoutType = "Towers";
    std::string opponentName;
    std::string opponentDecal;
    std::string opponentProfileSkin;
    std::int32_t vetoOpponentsTowersCount = 3;
    bool shouldForceSameLastTower = false;
    std::uint64_t forcedLastTower = 0; // tower-type flag
    std::int32_t costToQuit = 2;
    std::int32_t costToSpy = 2;
    std::int32_t costToSkipMap = 2;
    std::int32_t costToRollLottery = 1;
    std::int32_t costToRerollLottery = 3;
    std::int32_t countdown = 30;
    std::int32_t maxMapSkips = 2;
    std::int32_t maxLotteryRolls = -1;
    std::int32_t selectableTowerCount = 3;
    std::int32_t startingRound = 1;
    float startingMoney = 650.0f;
    std::int32_t mapSkipTimeLimit = 10;
    std::uint64_t lockedTowers = 0; // tower-type flags; layers only add
    std::uint64_t forcedTowers = 0; // tower-type flags; layers only add
    std::array<SRandomTowerSlotInfo, kRandomTowerSlotCount> randomTowerSlotInfo {};
    std::vector<std::string> selectableTrackList; // empty: every map
};

// The lobby rules of one match, which the lobby keeps; its values are those of the top layer, then changed
// for the room, the tournament and a private match. It owns a copy of every value of the definition.
class CLobbyRules
{
public:
    explicit CLobbyRules(const SLobbyRulesInfo &info) : m_values(info) {}

    // False when a permitted lobby action costs something: the lottery (roll or re-roll above 0), a map skip
    // (above 0) or spying (any cost but 0, a negative one too).
    bool HasNoPaidActions() const;
    // Slot 0, 1 or 2; another number gives a slot without limits.
    SRandomTowerSlotInfo GetRandomTowerSlot(std::int32_t slot) const;

    // Appends the name unless it is listed already.
    void AddSelectableTrack(const std::string &name);
    std::int32_t GetSelectableTrackCount() const { return static_cast<std::int32_t>(m_values.selectableTrackList.size()); }
    bool HasSelectableTrackList() const { return !m_values.selectableTrackList.empty(); }
    // True for an empty list or a listed name (exact).
    bool IsTrackSelectable(const std::string &name) const;

    SLobbyRulesInfo m_values;
};
