#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Profile/FriendService.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Profile/QXFriendList.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/InviteRowAccounts.h"
#include "Game/UI/Screens/Menu/MenuSlidingPage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStatCycleDisplay;
class CTextObject;

// The screen data of the friend invitation: the private match the friends are invited to.
class SPrivateGameInviteScreenData : public IScreenData
{
public:
    CMatchData matchData;
};

// Inviting friends to the host's private match, opened over the lobby: the player's friends who have a game
// account (the friend list of the platform's services, looked up on opening) as one button each ("Friend0",
// ...), names censored, each with the friend's public statistics cycling at its right once the servers have
// answered for that friend; a press invites that friend through the lobby and closes the page. Without friends
// it says so under "status". Back or the back key closes it. Main thread only.
class CPrivateGameInviteScreen : public CMenuSlidingPage, public CObserver<CPlayerStatsReceivedEvent>
{
public:
    static constexpr const char *kName = "PrivateGameInviteScreen";
    static constexpr std::size_t kMaxRows = 4;
    static constexpr const char *kStatusText = "status";
    static constexpr const char *kLookingText = "Looking for your friends...";
    static constexpr const char *kNoFriendsText = "No friends to invite yet.\nShare your battle code instead.";
    // A row's statistics: wins and losses, then battle score.
    static constexpr std::int32_t kRowStatMask = 24;

    explicit CPrivateGameInviteScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    using CMenuSlidingPage::HandleEvent;
    // A friend's statistics reach the rows showing that friend; a failed fetch leaves them without.
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;

    static std::string RowName(std::size_t row);
    const std::vector<SFriendRecord> &GetFriends() const { return m_friends; }
    const CMatchData &GetMatchData() const { return m_match; }
    // The row's statistics display, hidden until its friend's statistics arrive; null for a row out of range.
    CStatCycleDisplay *GetRowStats(std::size_t row) const;

private:
    void ActOnTarget() override;
    // The rows and the status follow the friend list; nothing when neither changed.
    void ShowFriends();
    std::vector<SFriendRecord> InvitableFriends() const;

    CMatchData m_match;
    QXFriendList m_friendList;
    std::vector<SFriendRecord> m_friends;
    std::vector<CFlashingButton *> m_rows;
    // Children of their rows, one per row.
    std::vector<CStatCycleDisplay *> m_rowStats;
    CInviteRowAccounts m_rowAccounts{kMaxRows};
    CTextObject *m_pStatus = nullptr;
    bool m_bShown = false;
    bool m_bWaiting = false;
};
