#pragma once

#include "Events/Observer.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/UI/Screens/Menu/PlayerStatsScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CColouredButton;
class CCompoundSprite;
class CFlashingButton;
class CIconButton;
class CSpinner;
class CSprite;
class CSpriteButton;
class CSpriteChangeButton;
class CTextObject;
class CUIList;
class CWeeklyAwardsDataList;

namespace NGuild
{
class CFetchGuildInfoWrapper;
}

namespace Replays
{
class CReplaySelectScreenData;
}

// The numbers and rules of the statistics popup, free of the screen.
namespace NPlayerStatsView
{
// wins x 100 / (wins + losses), truncated; 0 without games. Never above 100 whatever the counts.
std::uint64_t WinPercentage(std::uint64_t wins, std::uint64_t losses);
// "-" for a missing or invalid entry (and a ladder entry below minimum x multiplier), else rank + 1.
std::string RankText(const NLeaderboard::SEntry *entry, bool ladder);
// 1234567 as "1,234,567".
std::string Grouped(std::int64_t value);
// Ids that may go into a search or a bank request: [A-Za-z0-9_-]{1,64}.
bool IsSearchableID(const std::string &qxid);
// The newest and the most liked of the replays, over what was chosen before; ties keep the earlier one.
void PickReplays(const std::vector<Replays::tSharedReplay> &replays, Replays::tSharedReplay &popular,
                 Replays::tSharedReplay &recent);
// The scale that fits a text into a box of that width at that x (1 when it fits).
float FitScale(float textWidth, float boxWidth, float boxX);
// Same id, type and country code.
bool SameBadge(const SBadgeWinData &a, const SBadgeWinData &b);
// The description key and its numbers for a selected badge: a band of several ranks gives
// "LOC_BADGE_DESC_n" / "LOC_BADGE_DESC_PRESTIGE_n" with minRank + 1 and maxRank + 1; else the badge's own
// description key, or for a ladder badge "LOC_BADGE_DESC_PRESTIGE_<rank + 1>". Empty key for an invalid type.
struct SBadgeText
{
    std::string key;
    std::vector<std::int32_t> numbers;
};
SBadgeText DescribeBadge(const SBadgeWinData &badge, const CWeeklyAwardsDataList *bands);
} // namespace NPlayerStatsView

// One player's statistics in a popup over its opener: avatar, name, flag, clan, wins and losses (or win
// percentages), streak, global and prestige rank, a strip of badges and, with the replay service, the player's
// most liked and newest replays with the likes and views totals. For the local player it offers backing up,
// the account page, the achievements and the featured badge; for another player Follow. It copies the
// opener's record (the opener keeps it). Flashing buttons act once their flash has ended; meanwhile the popup
// takes no input. Main thread only.
class CPlayerStatsScreen : public CPopupScreenBase,
                           public CObserver<ScreenResizedEvent>,
                           public CObserver<NLeaderboard::CRanksReceivedEvent>,
                           public CObserver<CBankDataAvailable>
{
public:
    static constexpr const char *kName = "PlayerStatsScreen";
    static constexpr float kBackdropAlpha = 200.0f;
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Championship/";
    static constexpr const char *kMenuFolder = "Assets/JSON/UILayout/Main Menu/";
    static constexpr const char *kPopularTag = "stats_popular";
    static constexpr const char *kRecentTag = "stats_recent";

    struct SPlayerStatsBadgeEntry
    {
        SBadgeWinData badge;
        CBasePositionableObject *display = nullptr;
        CCompoundSprite *highlight = nullptr;
    };

    explicit CPlayerStatsScreen(CGameSystemPointers *bundle);
    ~CPlayerStatsScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &stop) override;
    void HandleEvent(CBankDataAvailable *event, bool &stop) override;

    void HandleButton(CBaseButton *button);
    void HandleButtonNamed(const std::string &name);
    void ShowBadgeInfo(std::int32_t index, bool show);
    void RefreshFeatureBadgeButton();
    void RefreshFollowButton();
    void FitNameText();
    bool GoToReplaysScreen(std::unique_ptr<Replays::CReplaySelectScreenData> &data);
    void ReplaysReceived(const std::vector<Replays::tSharedReplay> &replays);

    const SPlayerStats &GetStats() const { return m_stats; }
    bool IsLocalPlayer() const { return m_isLocalPlayer; }
    bool HasFollowButton() const { return m_followButton != nullptr; }
    bool HasReplayRow() const { return m_replayRow != nullptr; }
    bool HasClanBlock() const { return m_clanText != nullptr; }
    bool IsAvatarEnabled() const;
    const std::string &GetPendingButton() const { return m_pendingName; }
    std::int32_t GetSelectedBadgeIndex() const { return m_selectedBadgeIndex; }
    const std::map<std::uint32_t, SPlayerStatsBadgeEntry> &GetBadges() const { return m_badges; }
    std::int32_t GetPendingReplaySearches() const { return m_pendingReplaySearches; }
    const Replays::tSharedReplay &GetPopularReplay() const { return m_popularReplay; }
    const Replays::tSharedReplay &GetRecentReplay() const { return m_recentReplay; }
    std::uint64_t GetRanksRequest() const { return m_ranksRequest; }
    CTextObject *GetViewsText() const { return m_viewsText; }

    // The ranks asked for: the world board's, and the active ladder season's when there is one.
    std::vector<NLeaderboard::SLeaderboardInfo> RankQueries() const;

private:
    CBaseButton *FindOwnButton(const std::string &name) const;
    bool PendingStillFlashing() const;
    void BuildAvatar();
    void BuildStatistics(bool winsLosses);
    void BuildBadgePanel();
    void BuildProfileButtons();
    void BuildReplayRow();
    void BuildBackButton();
    void BuildClanBlock();
    void PlaceCornerButtons();
    void ProcessLocalRefresh();
    void ProcessClan();
    void ProcessThumbnails();
    void ToggleFollow();
    void ToggleFeaturedBadge();
    void OpenReplayBrowser(bool popular);
    void RequestReplaySearch(const std::string &sortField, const std::string &tag);
    std::string Text(std::uint32_t id, const char *english) const;
    std::string ViewsText(const std::string &number) const;
    std::string Localised(const std::string &key, const std::vector<std::int32_t> &numbers) const;
    CTextObject *AddLabel(CBasePositionableObject *parent, const char *font, const std::string &text, float x, float y,
                          float scale);

    SPlayerStats m_stats;
    bool m_isLocalPlayer = false;
    bool m_showBackUp = false;
    bool m_showManageProfile = false;
    bool m_showAchievements = false;
    bool m_showReplays = false;

    std::unique_ptr<CBasePositionableObject> m_holder;
    CBasePositionableObject *m_panel = nullptr;
    CCompoundSprite *m_panelBackground = nullptr;
    CCompoundSprite *m_panelGraphics = nullptr;
    CColouredButton *m_avatarButton = nullptr;
    CSprite *m_avatarSprite = nullptr;
    CBasePositionableObject *m_avatarObject = nullptr;
    CTextObject *m_nameText = nullptr;
    std::vector<std::pair<CSprite *, CTextObject *>> m_kindIcons;
    CTextObject *m_globalRankText = nullptr;
    CTextObject *m_prestigeRankText = nullptr;
    CSpriteChangeButton *m_followButton = nullptr;
    CSprite *m_followTick = nullptr;
    CTextObject *m_followLabel = nullptr;
    CBasePositionableObject *m_clanSymbol = nullptr;
    CSpinner *m_clanSpinner = nullptr;
    CTextObject *m_clanText = nullptr;
    std::shared_ptr<NGuild::CFetchGuildInfoWrapper> m_clanTask;
    bool m_clanTaskDone = false;
    CFlashingButton *m_backButton = nullptr;
    CFlashingButton *m_profileButton = nullptr;
    CIconButton *m_backUpButton = nullptr;
    CIconButton *m_achievementsButton = nullptr;
    // The deferred flashing button by name: it may belong to a confirmation that has closed meanwhile.
    std::string m_pendingName;
    std::uint64_t m_ranksRequest = 0;

    CUIList *m_badgeList = nullptr;
    std::map<std::uint32_t, SPlayerStatsBadgeEntry> m_badges;
    std::int32_t m_selectedBadgeIndex = -1;
    SBadgeWinData m_selectedBadge;
    CTextObject *m_badgeInfoText = nullptr;
    CSpriteChangeButton *m_featureButton = nullptr;
    CTextObject *m_featureLabel = nullptr;

    CBasePositionableObject *m_replayRow = nullptr;
    CSpriteButton *m_popularThumb = nullptr;
    CSpriteButton *m_recentThumb = nullptr;
    CSpinner *m_popularSpinner = nullptr;
    CSpinner *m_recentSpinner = nullptr;
    CTextObject *m_likesText = nullptr;
    CTextObject *m_viewsText = nullptr;
    float m_totalsWidth = 90.0f;
    float m_totalsX = 40.0f;
    bool m_thumbnailsPending = false;
    std::int32_t m_pendingReplaySearches = 0;
    Replays::tSharedReplay m_popularReplay;
    Replays::tSharedReplay m_recentReplay;
    Replays::CReplayManager::tOwner m_replayOwner = Replays::CReplayManager::kNoOwner;
    Replays::CReplayManager *m_replayManager = nullptr;
    std::vector<std::uint32_t> m_replaySearches;
    bool m_bankSubscribed = false;
};
