#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/Online/Spectate/Replay.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/UIList/UIListListener_Click.h"
#include "Platform/Shared/AdListener.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAdWillNotShow;
class CBasePositionableObject;
class CColouredButton;
class CColouredQuad;
class CFlashingButton;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
class CWatchMatchEvent;
class LoginCompleted;

namespace Replays
{
// What "ReplaySelectScreen" opens with. tab is the category and page the filter (values of ReplayNames.h);
// searchTexts holds the typed search text (first) and position the list's scroll offset.
class CReplaySelectScreenData : public IScreenData
{
public:
    // The screen to go to when the browser leaves: "" (the menu's hub), "Store", "SelectPlayScreen" or
    // "TournamentSelectScreen"; returnData (not owned) goes with it.
    std::string returnScreen;
    IScreenData *returnData = nullptr;
    std::int32_t tab = 1;
    std::int32_t page = 1;
    std::vector<std::string> searchTexts;
    float position = 0.0f;
    // The player whose matches the UserSearch category lists, and that player's name.
    std::string userID;
    std::string playerName;
    bool sortByLikes = true;
    // A match to show at once (a watch request) and who asked for it; empty when none.
    std::string matchText;
    std::string ownerText;
};

// The browser's place as the player last left it (category, filter, search text, position): a match watched
// from it goes back there.
inline CReplaySelectScreenData &RememberedBrowserState()
{
    static CReplaySelectScreenData state;
    return state;
}

// The values the watching screens share for the life of the process; ResetWatchStatics for tests.
struct SWatchStatics
{
    std::uint32_t sessionMatches = 0; // matches opened for watching in this run
    bool skipNextAd = false;
    bool openedByMatchID = false;
};
SWatchStatics &WatchStatics();
void ResetWatchStatics();

// The browser's decisions as plain functions (the tables of its tests).
namespace Browse
{
enum eCategory : std::int32_t
{
    eCategory_Null = 0,
    eCategory_Live = 1,
    eCategory_Trending = 2,
    eCategory_Popular = 3,
    eCategory_Followed = 4,
    eCategory_MyReplays = 5,
    eCategory_Count = 6,
    eCategory_UserSearch = 7,
};
// The filter button's next filter: Any, Prestige, Assault, Long, Any ...
std::int32_t NextFilter(std::int32_t filter);
// The category of a button name ("category_live" ...); 0 for a name that is none.
std::int32_t CategoryOfButton(const std::string &name);
// The button and search hint name of a category ("category_live" ...; "NULL" outside the table).
std::string CategoryButton(std::int32_t category);
// The search filter of a category and filter, keeping searchText; followed and myID are the player ids the
// Followed and MyReplays categories list, userID the UserSearch player.
SReplaySearchFilter BuildSearchFilter(std::int32_t category, std::int32_t filter, const std::string &searchText,
                                      const std::vector<std::string> &followed, const std::string &myID,
                                      const std::string &userID, bool sortByLikes);
// Whether an interstitial is due for the next watch: ads allowed, sessionMatches a multiple of perAd (perAd
// 0: sessionMatches 0) and not skipped.
bool IsAdDue(bool adsAllowed, std::uint32_t sessionMatches, std::uint64_t perAd, bool skipNextAd);
// After a failed open: whether an interstitial would be due now (what analytics hears); unless it is, the view
// is taken back (sessionMatches - 1, never below 0) and the next check is skipped once. skipNextAd is cleared
// first either way.
bool TakeBackFailedView(SWatchStatics &statics, bool adsAllowed, std::uint64_t perAd);
// The card list's items for count replays: the cards, then one blank per column when there are 3 or more.
std::size_t ListItemCount(std::size_t replays);
// Whether the reset notice is due: never with an empty version list (nothing to have been reset); else when no
// version key is seen, or the manual key (when named) is not.
bool IsResetNoticeDue(const std::vector<std::string> &versions, const std::string &manualFeature,
                      const std::function<bool(const std::string &key)> &seen);
// Why a searched match cannot be a card ("" when it can): its id not one a query or cache name may hold, a
// state other than "running" and "finished", a player name empty, longer than 64 bytes or holding control
// characters, or an id already listed (seen).
std::string RecordProblem(const CReplay &replay, const std::vector<std::string> &seen);
// The profile key of a version's reset notice.
std::string ResetNoticeKey(const std::string &version);

// The opening of a chosen match: one deferred opening at a time, run once when the interstitial ends or will not
// show, and no card taken while a tournament lookup or a replay download runs (openingMatch).
class COpening
{
public:
    // Whether a card press may start an opening: no flashing button waits, the browser is idle and no opening
    // runs.
    bool TakesCard(bool buttonWaits, bool idle) const { return !buttonWaits && idle && !openingMatch; }
    // Holds the opening (replacing one held before); it runs at once unless it waits for an interstitial.
    void Start(std::function<void()> open, bool waitForAd);
    // The interstitial ended or will not show: runs the held opening once. False (and nothing runs) when no
    // interstitial was waited for, so a second end event does nothing.
    bool AdDone();
    bool IsWaitingForAd() const { return m_waitingForAd; }

    // A match of a tournament waits for the tournament's record (openingMatch is set); true when the replay
    // waits, false for a match of no tournament (it opens at once).
    bool WaitForRecord(const tSharedReplay &replay);
    enum class eRecord
    {
        eOpen,     // the waiting replay opens with the record
        eNoReplay, // no replay waited
        eNoRecord, // no record, or one without an id: the match does not open
    };
    // The tournament lookup's answer; ends openingMatch. On eOpen the record is kept and the replay returned.
    eRecord RecordArrived(const Tournament::tSharedTourPublicData &found, tSharedReplay &open);

    bool openingMatch = false;
    // The record of the tournament match being opened; empty for other matches and at every new opening.
    Tournament::tSharedTourPublicData record;

private:
    bool m_waitingForAd = false;
    std::function<void()> m_pending;
    tSharedReplay m_pendingReplay;
};
} // namespace Browse

// The main menu's browser of watchable matches: running matches to join as a spectator and finished ones to
// replay. A header (title, filter and search buttons, a store button and a row of five categories), a back
// button and a two-column list of replay cards. Each category and filter is one search of the replay
// manager; a pressed card opens its match: a running one through "SpectateWaitScreen", a finished one by
// downloading its replay into the match screen. A sub-screen of the main menu, which it hands control back
// to when it leaves. Found open as "ReplaySelectScreen". Main thread only.
class CReplaySelectScreen : public CZorbsBaseScreen,
                            public CMainMenuSubScreen,
                            public IAdListener,
                            public IUIListListener_Click,
                            public ITextInputScreenDelegate,
                            public CObserver<LoginCompleted>,
                            public CObserver<CAdWillNotShow>,
                            public CObserver<CWatchMatchEvent>
{
public:
    static constexpr const char *kName = "ReplaySelectScreen";
    static constexpr float kCardWidth = 236.0f;
    static constexpr float kCardHeight = 110.0f;
    static constexpr float kSlideSeconds = 0.25f;
    // The name the test driver touches the n-th card by.
    static constexpr const char *kCardPlacePrefix = "Card_";
    static constexpr const char *kEmptyTextName = "empty";
    static constexpr const char *kEmptyText = "No replays found.";
    static constexpr const char *kLoadingTextName = "loading";
    static constexpr const char *kFilterTextName = "filter";
    static constexpr const char *kTournamentsTabName = "tournaments";

    enum eSubState : std::int32_t
    {
        eNone = 0,
        eEnter = 1,
        eSearch = 2,
        eSearchByMatchID = 3,
        eShowList = 4,
        eIdle = 5,
        eHideList = 6,
        eLeave = 7,
        eResume = 8,
    };

    explicit CReplaySelectScreen(CGameSystemPointers *bundle);
    ~CReplaySelectScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;
    bool Resume(const std::string &screenName) override;

    void AdFinished(bool failed) override;
    void HandleEvent(LoginCompleted *event, bool &stop) override;
    void HandleEvent(CAdWillNotShow *event, bool &stop) override;
    void HandleEvent(CWatchMatchEvent *event, bool &stop) override;
    void OnItemClicked(CUIList *list, int index) override;
    void TextChanged(const std::string &text) override;
    void TextCancelled() override;
    void TextAccepted() override;

    eSubState GetSubState() const { return m_subState; }
    std::int32_t GetCategory() const { return m_category; }
    std::int32_t GetFilter() const { return m_filter; }
    bool IsOpeningMatch() const { return m_opening.openingMatch; }
    const SReplaySearchFilter &GetSearchFilter() const { return m_searchFilter; }
    CUIList *GetCards() const { return m_cards; }
    const CReplaySelectScreenData &GetData() const { return m_data; }
    // Where the n-th card shows, in logical units; false when there is none or it is out of the list's view.
    bool FindCardPlace(std::size_t index, CVec2 &centre) const;

private:
    void BuildHeader(float w, float h);
    void PlaceCategoryRow();
    void SetSubState(eSubState state);
    void TransitionFinished(eSubState state);
    void UpdateTransition(eSubState state, float t);
    void ProcessSubState(eSubState state);
    void SlideIn();
    void SlideOut();
    void SetCategory(std::int32_t category, bool refresh);
    void SetFilter(std::int32_t filter, bool refresh);
    void RebuildSearchFilter();
    void StartSearch(const std::string &hint);
    void ReplayListResult(std::vector<tSharedReplay> replays);
    void BuildCardList(const std::vector<tSharedReplay> &replays);
    // Asks the asset bag for a season's theme sheet that the program has (once; loading goes on in the back).
    void RequestThemeSheet(const std::string &sheet);
    void HandleButton(CBaseButton *button);
    // The TOURNAMENTS tab: the tournament browser in spectating mode, unless tournaments are off or the player
    // is signed out.
    void SwitchToTournaments();
    void ShowMyReplaysSignIn();
    void OpenSearchInput();
    void SetSearchText(const std::string &text);
    void Leave();
    void ShowLoading(bool shown, int textID);
    void ShowAlert(const std::string &title, const std::string &message, const std::string &suffix,
                   float priority, bool onRoot);
    bool IsOpenUnderRoot(const char *name) const;

    void OpenReplayWithAd(const tSharedReplay &replay);
    void OnAdDone();
    void OpenMatch(const tSharedReplay &replay);
    void TournamentSearchResult(const Tournament::tSharedTourPublicData &found);
    // The alert of a failed open; the view is taken back unless an ad is due next (returned), and the browser is
    // idle.
    bool ShowOpenFailure();
    void ReplayDataResult(const std::string &data, const QXError *error, const tSharedReplay &replay);
    void ReplayOpenFailed(const std::string &reason, const QXError *error);
    bool EnterReplay(const tSharedReplay &replay);
    void ReplaySearchResult(const tSharedReplay &replay);
    void LogWatchEvent(const std::string &event, const std::vector<std::pair<std::string, std::string>> &values);

    CReplaySelectScreenData m_data;
    eSubState m_subState = eNone;
    eSubState m_savedSubState = eSearch;
    bool m_refreshRequested = false;
    std::int32_t m_category = 0;
    std::int32_t m_filter = 0;
    std::string m_pendingSearchText;
    SReplaySearchFilter m_searchFilter;
    bool m_noticePending = false;
    std::int32_t m_pendingSignInCategory = 0;
    CFlashingButton *m_deferredButton = nullptr;
    CReplayManager::tOwner m_owner = CReplayManager::kNoOwner;
    // The match-id lookup whose answer the browser waits for: an earlier lookup's late answer is dropped.
    std::uint32_t m_matchLookup = 0;
    // Input was not taken in the last input pass: the buttons' touches from then are dropped when it is again.
    bool m_inputHeld = false;
    float m_transitionTime = 0.0f;
    bool m_transitionRunning = false;
    bool m_slidingIn = true;
    bool m_leaving = false;

    // Layout (owned through the root objects).
    std::unique_ptr<CBasePositionableObject> m_root;
    CBasePositionableObject *m_content = nullptr;
    CBasePositionableObject *m_headerHolder = nullptr;
    CBasePositionableObject *m_listHolder = nullptr;
    CColouredQuad *m_topFade = nullptr;
    CFlashingButton *m_backButton = nullptr;
    CBasePositionableObject *m_backHolder = nullptr;
    CSpriteChangeButton *m_filterButton = nullptr;
    CTextObject *m_filterLabel = nullptr;
    CTextObject *m_searchText = nullptr;
    MenuSubScreenParts::CCategoryRow m_categoryRow;
    std::array<std::string, 5> m_filterLabels;
    CUIList *m_cards = nullptr;
    // The names the shown cards' texts are registered under.
    std::vector<std::string> m_cardTextNames;
    boost::shared_ptr<CUIListController_Scroller> m_scroller;
    bool m_listScrolls = false;
    CTextObject *m_emptyText = nullptr;
    CBasePositionableObject *m_loadingPanel = nullptr;
    CTextObject *m_loadingText = nullptr;
    std::vector<CBaseButton *> m_buttons;

    // Opening a match.
    std::unique_ptr<CBasePositionableObject> m_adWaitOverlay;
    Browse::COpening m_opening;
    // Tournament lookups hold a weak copy: an answer after the browser closed reaches nobody.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::string m_lastOpenedMatchID;
};
} // namespace Replays
