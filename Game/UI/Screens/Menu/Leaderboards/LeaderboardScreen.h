#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Social/Leaderboards/LeaderboardTasks.h"
#include "Game/Profile/QXFriendList.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Math/MathematicTypes/RGBA.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CColouredButton;
class CColouredQuad;
class CCompoundSprite;
class CFlashingButton;
class CSpriteChangeButton;
class CExplodedPoppingObject;
class CPlayerStatsReceivedEvent;
class CSprite;
class CSpriteButton;
class CTextObject;
class CValueDisplay;
class ScreenResizedEvent;
class CUIList;
class CWeeklyAwardsDataList;
struct SWeeklyAwardInfo;
class LoginCompleted;
class SSignInPopupData;

// What the leaderboard screen opens with: the screen to go back to and its data (not owned; may be null), and
// the game mode whose competition it shows.
struct SLeaderboardScreenData : public IScreenData
{
    std::string sTargetScreen;
    IScreenData *pTargetData = nullptr;
    std::int32_t iGameMode = 0;
};

// A found online account: its id, and whether the account-mismatch report goes out even for the signed-in
// account's own id.
class CFoundUser : public IEvent
{
public:
    CFoundUser(std::string id, bool forced) : userID(std::move(id)), force(forced) {}

    std::string userID;
    bool force = false;
};

// The leaderboard screen's decisions, free of any display object: the status table, the texts and the rows.
namespace NLeaderboardView
{
using NLeaderboard::EType;
using NLeaderboard::SEntry;

constexpr std::size_t kMaxRows = 100;
constexpr std::int32_t kCountdown = 9;

// The screen's tabs in its own order.
constexpr std::array<EType, 4> kTabs = {EType::WORLD, EType::REGION, EType::FRIENDS, EType::LADDER_RATING};

struct STab
{
    EType type;
    const char *button;
    const char *label;
    const char *icon;
    const char *iconSheet;
    const char *rewards;
};
// The tab of a type; World for any other type.
const STab &TabOf(EType type);
// The tab a tab button's name chooses; false for other names.
bool TabOfButton(const std::string &name, EType &type);
// The new-feature id whose notification a tab shows while the profile lists it as not seen: the button's name
// followed by "_LB".
std::string NewFeatureId(EType type);

// What the screen shows for a status code; the row of the status table.
struct SStatusLook
{
    std::int32_t code;
    bool lists;       // the lists are built
    bool shorter;     // the list loses 40 units for the message above it
    const char *text; // a fixed message; null when the screen makes it
};
const SStatusLook &StatusLook(std::int32_t code);

// The status when the load starts: a closed competition (start delay, outage) gives 9, no network 1.
std::int32_t StatusAtLoad(std::int32_t code, bool delayedOrOutage, bool networkReachable);
// The status once every answer is in: own score below the threshold 5, signed out 2 (codes 0, 1, 5).
std::int32_t StatusWhenLoaded(std::int32_t code, std::int64_t ownScore, std::int64_t threshold, bool sessionOpen);
// Whether the load asks the server anything.
inline bool Requests(std::int32_t code) { return code < kCountdown; }

// The score a row needs: iScoreMinimum x iScoreMultiplier on Prestige, the weekly minimum otherwise.
std::int64_t Threshold(EType tab);
// The minimum a player must reach, as shown: iScoreMinimum on Prestige, the weekly minimum otherwise.
std::int64_t ShownMinimum(EType tab);
// The stored score as shown: divided by iScoreMultiplier on Prestige (0 for a zero multiplier).
std::int64_t DisplayScore(std::int64_t score, EType tab);

// "" for -1, else rank + 1 (64-bit).
std::string RankText(std::int64_t rank);
// "NO SCORE" for -1, else the display score.
std::string ScoreText(std::int64_t score, EType tab);
// The sign-in message of status 2.
std::string SignInMessage(std::int64_t ownScore);
// The score message of status 5.
std::string ScoreMessage(std::int64_t ownScore, EType tab);
// The sign-in prompt's message for the own score and band.
std::string PromptText(std::int64_t ownScore, std::int64_t banding);
// The countdown of status 9: the screen format filled with the time text; empty when it does not fit.
std::string CountdownText(const std::string &screenFormat, const std::string &timeText);
// Sends "socialnetVeLOMismatch" (socialnet_id, local_qxapi_id, linked_qxapi_id in that order) unless the found
// id is the signed-in one and force is clear; true when it was sent.
bool ReportAccountMismatch(const std::string &selfID, const std::string &foundID, bool force);

struct SColours
{
    CRGBA odd;
    CRGBA even;
    CRGBA own;
    CRGBA bar;
};
SColours ColoursOf(EType tab);

struct SRow
{
    SEntry entry;
    CRGBA colour;
    bool player = false; // the signed-in player's row
};
// The list's rows from the top-scores entries: the player's place taken from the own entry, the own entry
// inserted when it beats the lowest positive score (and the floor), entries below the threshold left out, at
// most kMaxRows, colours alternating from the odd one. The own entry takes its rank in the list.
std::vector<SRow> BuildRows(std::vector<SEntry> entries, SEntry &own, const std::string &selfID, EType tab,
                            const SPlayerStats &selfStats);
// How many banding entries the column takes: the first 8, all on Prestige.
std::size_t BandingRowsTaken(std::size_t entries, EType tab);
// A row's alpha from the y of its centre in the list (from the list's top) and the list's height.
float RowAlpha(float y, float height);
// The banding column's row offsets from its top over the height: the better bands close together, the lower
// ones spread out (by 0.2 a row on tablets, 0.1 on phones; on Prestige only from the sixth row on).
std::vector<float> BandingOffsets(std::size_t rows, float height, bool tablet, EType tab);
// Where the connector meets the bar: at the own band's row, moved toward the row above by how far the own score
// has come from that band's score to the next one's; below every band (ownRow -1 or past the rows) between the
// bar's end and the last row in proportion to the score.
float ConnectorY(const std::vector<float> &rowY, const std::vector<std::int64_t> &rowScores, std::int32_t ownRow,
                 std::int64_t ownScore, float barEnd);
// The list's x: moved right by half the banding column and 15 when the column leaves it less than 155 units,
// 0 on Friends (no column).
float ListOffset(EType tab, float screenWidth, float bandingWidth);
} // namespace NLeaderboardView

// One row of the top-scores list: its entry and its parts. A row acts only while it lies in the list's
// visible area; elsewhere (and under no list, as the own row) its button is disabled.
// The first time it comes into view it asks for its player's public statistics.
class CLeaderboardUIListItem : public CUIListItem
{
public:
    CLeaderboardUIListItem(CGameSystemPointers *pointers, float width, float height);

    void Process(const float &dt) override;
    // Alpha, button and the statistics request from the row's place in its list.
    void UpdateVisibility();

    NLeaderboard::SEntry entry;
    // The parts placed left to right; the frame and the button are the row's own children.
    CBasePositionableObject *content = nullptr;
    CBasePositionableObject *badge = nullptr;
    CValueDisplay *medallions = nullptr;
    CSprite *flag = nullptr;
    CBasePositionableObject *avatar = nullptr;
    CTextObject *rankText = nullptr;
    CTextObject *nameText = nullptr;
    // The score, or "NO SCORE".
    CTextObject *scoreText = nullptr;
    CColouredQuad *frame = nullptr;
    CColouredButton *button = nullptr;
    bool statsRequested = false;
    CGameSystemPointers *pointers = nullptr;
    float alpha = 1.0f;
};

// The main menu's leaderboard sub-screen: four tabs (World, Region, Friends, Prestige) with the week's top scores,
// the player's own row under them and the reward bands beside them; status messages when the boards cannot show.
// Main thread only.
class CLeaderboardScreen : public CZorbsBaseScreen,
                           public CMainMenuSubScreen,
                           public CObserver<NLeaderboard::CRanksReceivedEvent>,
                           public CObserver<CPlayerStatsReceivedEvent>,
                           public CObserver<LoginCompleted>,
                           public CObserver<ScreenResizedEvent>,
                           public CObserver<CFoundUser>
{
public:
    static constexpr const char *kName = "LeaderboardScreen";
    static constexpr float kSlideSeconds = 0.25f;
    // The names the own row's rank and name texts are read by.
    static constexpr const char *kOwnRowTexts[] = {"own_rank", "own_name"};

    enum eSubState : std::int32_t
    {
        eIdle = 0,
        eEntering = 1,
        eLoading = 2,
        eRevealing = 3,
        eReady = 4,
        eHiding = 5,
        eLeaving = 6,
        eReturning = 7,
        eHidingForPopup = 8,
    };

    explicit CLeaderboardScreen(CGameSystemPointers *bundle);
    ~CLeaderboardScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;
    bool Resume(const std::string &screenName) override;

    void HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &stop) override;
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;
    void HandleEvent(LoginCompleted *event, bool &stop) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(CFoundUser *event, bool &stop) override;

    eSubState GetSubState() const { return m_subState; }
    NLeaderboard::EType GetTab() const { return m_tab; }
    std::int32_t GetStatus() const { return m_status; }
    const NLeaderboard::SEntry &GetOwnEntry() const { return m_ownEntry; }
    CUIList *GetList() const { return m_list; }
    CLeaderboardUIListItem *GetOwnRow() const { return m_ownRow; }
    std::size_t GetBandingRowCount() const { return m_bandingRows; }
    CUIList *GetBandingList() const { return m_bandList; }
    // The column titles' container (null until the lists are built) and the connector's lines.
    CExplodedPoppingObject *GetTitles() const { return m_titles; }
    const std::vector<CColouredQuad *> &GetConnector() const { return m_connector; }
    const std::string &GetTargetScreen() const { return m_sNextScreenName; }
    std::int32_t GetGameMode() const { return m_gameMode; }
    IScreenData *GetTargetData() const { return m_pGivenTargetData; }
    std::int32_t GetRankRequests() const { return m_rankRequests; }
    // Whether a tab shows its new-feature notification.
    bool IsTabNotified(NLeaderboard::EType tab) const;
    // The list rows in order (blank fillers left out).
    std::vector<CLeaderboardUIListItem *> GetRows() const;

private:
    void SetSubState(eSubState state);
    void ProcessSubState(const GameTime &time);
    void OnTransitionDone(eSubState state);
    void Place(float v);
    void RequestLeaderboards();
    void ClearResult();
    void ShowResult();
    void SetupLeaderboards(float listHeight);
    void SetupTitles(float listOffset);
    void SetupBanding();
    void SetupConnector(const std::vector<float> &rowY, const std::vector<std::int64_t> &rowScores,
                        const std::vector<std::int64_t> &rowBands);
    CLeaderboardUIListItem *CreateRow(const NLeaderboard::SEntry &entry, const CRGBA &colour, bool own);
    CUIListItem *CreateBandingItem(const NLeaderboard::SEntry &entry);
    // The band's badge as a row shows it, or null.
    CBasePositionableObject *MakeBadge(const SWeeklyAwardInfo &band, std::uint32_t displayType);
    void RefreshRow(CLeaderboardUIListItem &row, const SPlayerStats &stats);
    void RefreshRows();
    void MakeFlag(CLeaderboardUIListItem &row);
    void MakeAvatar(CLeaderboardUIListItem &row);
    void PlaceCornerButtons();
    void HandleButton(CBaseButton *button);
    void ChooseTab(NLeaderboard::EType tab);
    void ShowSignInPopup();
    void OpenPlayerStats(const std::string &userID);
    void ShowAlert(const std::string &title, const std::string &text, std::int32_t alignment);
    void Leave();
    CTextObject *MakeText(const std::string &font, const std::string &text, float scale);
    const CWeeklyAwardsDataList *Awards() const;
    std::string SelfID() const;

    eSubState m_subState = eIdle;
    eSubState m_returnState = eLoading;
    float m_transition = 0.0f;
    // How far the panels are out: 0 in place, 1 out of view.
    float m_panelsOut = 1.0f;
    NLeaderboard::EType m_tab = NLeaderboard::EType::WORLD;
    NLeaderboard::EType m_previousTab = NLeaderboard::EType::WORLD;
    bool m_reload = false;
    std::string m_pendingPopup;
    CPendingFlashClick m_pending;
    std::int32_t m_gameMode = 0;
    IScreenData *m_pGivenTargetData = nullptr;

    NLeaderboard::SLeaderboardInfo m_ownQuery;
    NLeaderboard::SLeaderboardInfo m_topQuery;
    NLeaderboard::SLeaderboardInfo m_bandQuery;
    NLeaderboard::SEntry m_ownEntry {std::string()};
    bool m_ownRankKnown = false;
    bool m_topDone = false;
    bool m_bandDone = false;
    bool m_ranksSubscribed = false;
    NLeaderboard::EError::Enum m_status = NLeaderboard::EError::NONE;
    std::int32_t m_rankRequests = 0;
    std::unique_ptr<QXFriendList> m_friends;
    std::unique_ptr<NLeaderboard::CFetchTopScoresTask> m_topTask;
    std::unique_ptr<NLeaderboard::CFetchBandingTask> m_bandTask;
    std::map<NLeaderboard::EType, std::unique_ptr<CWeeklyAwardsDataList>> m_awards;
    std::unique_ptr<SSignInPopupData> m_signInData;
    // The record of the open statistics popup.
    std::unique_ptr<IScreenData> m_statsData;

    std::unique_ptr<CBasePositionableObject> m_root;
    CBasePositionableObject *m_header = nullptr;
    CBasePositionableObject *m_backHolder = nullptr;
    CBasePositionableObject *m_rewardsHolder = nullptr;
    CBasePositionableObject *m_content = nullptr;
    CBasePositionableObject *m_footer = nullptr;
    CBasePositionableObject *m_loading = nullptr;
    std::map<NLeaderboard::EType, CSpriteChangeButton *> m_tabButtons;
    // A tab's notification while its new-feature id is not seen; hidden once the tab shows.
    std::map<NLeaderboard::EType, CCompoundSprite *> m_tabBadges;
    CTextObject *m_titleText = nullptr;
    CTextObject *m_timeText = nullptr;
    CTextObject *m_rewardsText = nullptr;
    CTextObject *m_messageText = nullptr;
    CFlashingButton *m_backButton = nullptr;
    CFlashingButton *m_rewardsButton = nullptr;
    CSpriteButton *m_prestigeInfoButton = nullptr;
    CUIList *m_list = nullptr;
    CUIList *m_bandList = nullptr;
    CLeaderboardUIListItem *m_ownRow = nullptr;
    std::size_t m_bandingRows = 0;
    CExplodedPoppingObject *m_titles = nullptr;
    // The column titles' top in the content's units, set with the titles.
    float m_titlesTop = 0.0f;
    std::vector<CColouredQuad *> m_connector;
    // Statistics answers the rows take on the next frame.
    std::vector<SPlayerStats> m_statsAnswers;
    // Buttons made for the current result (rows, sign-in), taken off the delegate on every reload.
    std::vector<CBaseButton *> m_resultButtons;
    // Objects made for the current result outside the lists, deleted on every reload.
    std::vector<CBasePositionableObject *> m_resultObjects;
};
