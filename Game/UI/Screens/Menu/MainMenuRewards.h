#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Social/Leaderboards/LeaderboardFetchRewardsTask.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class COpenMenuPopupEvent;
class CPlayerProfileV1;
class CGameSystemPointers;

namespace NGuild
{
class CFetchDetailedGuildInfoTask;
}

// What the leaderboard reward screen opens with: the kind, the player's result, the reward's medallions and the
// band won (none when nothing was won).
class SLeaderboardRewardScreenData : public IScreenData
{
public:
    SLeaderboardRewardScreenData(std::int32_t type, NLeaderboard::SLeaderboardResult record, std::uint64_t reward,
                                 std::optional<SWeeklyAwardInfo> band = std::nullopt)
        : iType(type), result(std::move(record)), uReward(reward), award(std::move(band))
    {
    }
    std::int32_t iType;
    NLeaderboard::SLeaderboardResult result;
    std::uint64_t uReward;
    std::optional<SWeeklyAwardInfo> award;
};

// What the clan war-chest reward screen opens with: the clan's war chest as the menu fetched it, copied by the
// screen.
class SGuildWarChestRewardScreenData : public IScreenData
{
public:
    explicit SGuildWarChestRewardScreenData(NGuild::SWarChestInfo chest) : sWarChest(std::move(chest)) {}
    NGuild::SWarChestInfo sWarChest;
};

// What the menu's reward steps use of the menu.
class IMainMenuRewardsHost
{
public:
    virtual ~IMainMenuRewardsHost() = default;
    virtual CGameSystemPointers *GetPointers() = 0;
    virtual CPlayerProfileV1 *GetProfile() = 0;
    virtual bool IsSessionOpen() = 0;
    virtual bool IsInitialProfileLoaded() = 0;
    virtual std::string GetUserID() = 0;
    // The menu is idle with no menu popup open and none queued.
    virtual bool IsMenuQuiet() = 0;
    virtual void PostPopup(std::unique_ptr<COpenMenuPopupEvent> event) = 0;
    // Opens an input blocker over everything; the handle closes that blocker only.
    virtual CBaseScreen *OpenInputBlock(const std::string &text) = 0;
    // Closes the blocker when it is still open; another opener's blocker stays.
    virtual void CloseInputBlock(CBaseScreen *blocker) = 0;
    virtual void SetInputBlockText(const std::string &text) = 0;
    virtual void ShowAlert(const std::string &title, const std::string &text) = 0;
    virtual void SaveProfile() = 0;
    virtual void ShowSignUpNag() = 0;
};

// The main menu's reward steps, run every idle frame in this order: the weekly leaderboards and the clan war
// chest, the ladder season, the sign-up reward. They decide when to fetch, which reward screen opens with
// which record and what is reported; the reward screens pay. Every bookkeeping change of one outcome reaches
// the profile file in one save after that outcome is known. Frame times drive every wait. Main thread only.
class CMainMenuRewards
{
public:
    static constexpr const char *kLeaderboardFetchText = "Fetching Leaderboard Rewards...";
    static constexpr const char *kLadderFetchText = "Fetching Prestige Rewards...";
    static constexpr const char *kSlowText =
        "Fetching Leaderboard Rewards...\n\nTaking longer than expected\nPlease check your connection";
    static constexpr const char *kWaitingTitle = "Still Waiting For Rewards";
    static constexpr const char *kLeaderboardWaitingText =
        "We weren't able to get your leaderboard rewards at this time - please try again later!";
    static constexpr const char *kLadderWaitingText =
        "We weren't able to get your Prestige rewards at this time - please try again later!";
    static constexpr const char *kWarChestTitle = "War Chest Rewards";
    static constexpr const char *kWarChestText =
        "Only clan members who contributed keys or hero bonuses can claim rewards from the clan warchest.\n\nWin "
        "games to earn keys for your clan and earn your share of the spoils from the next warchest.";
    static constexpr std::uint64_t kSignUpMedallions = 250;
    static constexpr std::uint64_t kSignUpNagBattleScore = 100;
    static constexpr float kSlowSeconds = 10.0f;
    static constexpr float kGiveUpSeconds = 30.0f;
    static constexpr float kCurrentIDRetrySeconds = 20.0f;
    static constexpr std::int32_t kPopupDepth = -10;

    explicit CMainMenuRewards(std::unique_ptr<IMainMenuRewardsHost> host);
    ~CMainMenuRewards();
    CMainMenuRewards(const CMainMenuRewards &) = delete;
    CMainMenuRewards &operator=(const CMainMenuRewards &) = delete;

    void ProcessLeaderboardRewards(float frameSeconds);
    void ProcessLadderRewards(float frameSeconds);
    void ProcessSignupReward();

    bool IsFetching() const { return m_leaderboardTask || m_warChestTask || m_ladderTask; }
    const std::string &GetLastLeaderboardRequest() const { return m_lastLeaderboardRequest; }
    const std::string &GetLastLadderRequest() const { return m_lastLadderRequest; }
    // The number after the first ':' of a leaderboard id, "0" without one.
    static std::string WeekNumber(const std::string &leaderboardID);

private:
    void RefreshCurrentID(float frameSeconds);
    bool FetchesMayStart();
    // True while the running fetch holds the step; gives up after kGiveUpSeconds.
    bool WaitForFetch();
    void GiveUp();
    void HandleWeeklyResults(CPlayerProfileV1 &profile, const std::string &awaited);
    void HandleWarChestResult(CPlayerProfileV1 &profile, const std::string &awaited);
    void PostLeaderboardReward(std::int32_t type, const NLeaderboard::SLeaderboardResult &result,
                               std::uint64_t reward, const SWeeklyAwardInfo *award = nullptr);
    void SendLeaderboardAward(const NLeaderboard::SLeaderboardResult &result, const std::string &leaderboard,
                              const std::string &type, bool withWeek);
    void CloseBlocker();

    std::unique_ptr<IMainMenuRewardsHost> m_host;
    std::shared_ptr<NLeaderboard::CLeaderboardFetchRewardsTask> m_leaderboardTask;
    std::shared_ptr<NLeaderboard::CLeaderboardFetchRewardsTask> m_ladderTask;
    std::shared_ptr<NGuild::CFetchDetailedGuildInfoTask> m_warChestTask;
    NGuild::SGuildInfo m_warChestInfo;
    NGuild::EError::Enum m_warChestResult = NGuild::EError::ERR_GUILD_NO_ERROR;
    bool m_clanMigrateFlag = false;
    std::string m_clanMigrateInfo;
    std::string m_lastLeaderboardRequest;
    std::string m_lastLadderRequest;
    CBaseScreen *m_blocker = nullptr;
    float m_waitSeconds = 0.0f;
    // Seconds since the last current-id request; starts high so the first may go at once.
    float m_sinceCurrentIDRequest = kCurrentIDRetrySeconds;
    bool m_nagAsked = false;
};
