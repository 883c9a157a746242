#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Widgets/Tournament/TournamentCard.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/UIList/UIListListener_Click.h"
#include "Graphics/Objects/UIList/UIListListener_Scroller.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One selection of the tournament browser.
struct STournamentSelectFilter
{
    std::int32_t filter = 1;   // game-mode filter, 1..5
    std::int32_t category = 1; // 1..5
    std::string searchText;

    bool operator==(const STournamentSelectFilter &) const = default;
};

// What "TournamentSelectScreen" opens with.
class STournamentSelectScreenData : public IScreenData
{
public:
    // Registered name of the screen to go back to; empty for none.
    std::string returnScreen;
    // Spectating when set, joining when clear.
    bool spectating = false;
    STournamentSelectFilter selection;
};

// The browser's last selection, for the screens that reopen it. Process-wide, main thread only.
inline STournamentSelectFilter &RememberedTournamentSelection()
{
    static STournamentSelectFilter selection;
    return selection;
}
// Back to the defaults: the browser's reset, a tournament screen left elsewhere, and tests.
inline void ResetRememberedTournamentSelection()
{
    RememberedTournamentSelection() = STournamentSelectFilter();
}

class CBaseButton;
class CBasePositionableObject;
class CColouredQuad;
class CFlashingButton;
class CMainMenuScreen;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CUIList;
class CUIListController_Scroller;

// The browser's decisions as plain functions (the tables of its tests).
namespace TournamentBrowse
{
enum eCategory : std::int32_t
{
    eCategory_Live = 1,
    eCategory_Trending = 2,
    eCategory_Popular = 3,
    eCategory_Followed = 4,
    eCategory_Mine = 5,
};
// The grid and the page sizes, copied once from the tournament settings' defaults.
const STournamentCardLayout &CardLayout();
// The name table: 0 "NULL", 1 "category_live" ... 5 "category_myreplays", 6 "category_COUNT",
// 7 "category_usersearch"; "NULL" outside it.
std::string CategoryName(std::int32_t category);
// The category button of a name; 0 for none (only 1..5 have buttons).
std::int32_t CategoryOfButton(const std::string &name);
// The filter button's next filter: 1, 2, 3, 4, 5, 1 ...
std::int32_t NextFilter(std::int32_t filter);

// What the search request is built from besides the selection.
struct SSearchContext
{
    bool spectating = false;
    std::vector<std::string> activeIds;    // the player's own active tournaments, left out when watching
    std::vector<std::string> followed;     // the profile's followed players
    std::string myId;                      // the signed-in user
    bool showOpenTournaments = true;       // the replay setting for the live category
};
// The selection (the remembered record) turned into the search request (a record of its own): the two are
// kept apart on purpose and meet only here.
Tournament::STournamentSearchFilter BuildSearchFilter(const STournamentSelectFilter &selection,
                                                      const SSearchContext &context);
// A result a joining player may still join at nowMs: not started and not full.
bool IsJoinable(const Tournament::STournamentPublicData &record, std::uint64_t nowMs);
// A typed code that may become a search by id ([A-Za-z0-9_-]{1,64}); anything else finds nothing unasked.
bool IsTournamentCode(const std::string &code);
// The alert's title and message texts for a found tournament's versions; {0, 0} when it opens.
std::pair<std::uint32_t, std::uint32_t> VersionAlert(const Tournament::SVersionComparison &versions);
} // namespace TournamentBrowse

// The tournament browser, a main-menu sub-screen: a grid of tournament cards found in the search index, page
// by page as placeholder cards scroll into view; a card opens its tournament. Joining (from the hub's JOIN):
// tournaments still to start with free places, and a tournament code field. Spectating (the hub's VIEW, the
// way back from a watched tournament): started tournaments by category, game-mode filter and player name.
// The selection is remembered for the way back from a tournament. Main thread only.
class CTournamentSelectScreen : public CZorbsBaseScreen,
                                public CMainMenuSubScreen,
                                public IUIListListener_Click,
                                public IUIListListener_Scroller,
                                public ITextInputScreenDelegate
{
public:
    static constexpr const char *kName = "TournamentSelectScreen";
    static constexpr const char *kNoResultsName = "no_results";
    static constexpr const char *kLoadingName = "loading";
    static constexpr const char *kSearchTag = "TournamentSearch";
    static constexpr const char *kCodeTag = "TournamentSearchSpecific";
    static constexpr float kMoveSeconds = 0.2f;
    static constexpr float kHeaderDelay = 0.3f;
    enum eState : std::int32_t
    {
        eNone = 0,
        eSlidingIn = 1,
        eSlidingOut = 2,
        eWaiting = 3,
        eListAppearing = 4,
        eListShowing = 5,
        eListLeaving = 6,
        eIdle = 7,
    };

    explicit CTournamentSelectScreen(CGameSystemPointers *bundle);
    ~CTournamentSelectScreen() override;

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

    void OnItemClicked(CUIList *list, int index) override;
    void OnScrollOffsetChanged(CUIList *list, float x, float y) override;
    void TextChanged(const std::string &text) override;
    void TextCancelled() override {}
    void TextAccepted() override;

    // ---- The list (also for tests) ----
    void StartSearch(const Tournament::STournamentSearchFilter &filter, const std::string &tag);
    void FillList(const std::vector<Tournament::tSharedTourPublicData> &results);
    void AppendResults(const std::vector<Tournament::tSharedTourPublicData> &results);
    void CheckForMore();
    void TournamentSearchResult(const Tournament::tSharedTourPublicData &record);

    eState GetState() const { return m_state; }
    bool IsSpectating() const { return m_spectating; }
    const std::string &GetReturnScreen() const { return m_returnScreen; }
    STournamentSelectFilter GetSelection() const { return {m_filter, m_category, m_searchText}; }
    CUIList *GetList() const { return m_list; }
    CUIListController_Scroller *GetScroller() const { return m_scroller.get(); }
    CTextObject *GetNoResultsText() const { return m_noResults; }
    CBasePositionableObject *GetLoadingLayer() const { return m_loading; }
    CSpriteChangeButton *GetFilterButton() const { return m_filterButton; }
    bool IsWaitingForMore() const { return m_waitingForMore; }
    std::int32_t GetRequestedCount() const { return m_requestedCount; }
    // The cards holding records, and the placeholders, in list order.
    std::size_t CountCards(bool withData) const;

private:
    enum eGroup : int
    {
        eGroup_ScreenIn = 0,
        eGroup_ScreenOut = 1,
        eGroup_ListIn = 2,
        eGroup_ListOut = 3,
    };
    void BuildHeader(float w, float h);
    void SetCategory(std::int32_t category, bool search);
    void SetFilter(std::int32_t filter, bool search);
    void SetSearchText(const std::string &text);
    Tournament::STournamentSearchFilter BuildSearchFilter();
    void SearchOrGo();
    void SearchAdditionalTournaments(const Tournament::STournamentSearchFilter &filter, const std::string &tag);
    void HandleButton(CBaseButton *button);
    void OpenTextInput();
    void ShowSignInPrompt();
    void FinishClose();
    // The main menu: the parent, else the one open.
    CMainMenuScreen *Menu() const;
    void StartGroup(eGroup group);
    bool GroupEnded(eGroup group) const { return !m_groupRunning[group]; }
    void UpdateGroups(float dt);
    void PlaceMoves();
    CTournamentCardListItem *NewCard();
    void AddBlankRow();
    void SetScrolling(bool scrolls);
    std::unique_ptr<IScreenData> MakeScreenData(const Tournament::tSharedTourPublicData &record, bool logFailure) const;
    void ShowAlert(std::uint32_t title, std::uint32_t message);

    bool m_spectating = false;
    std::string m_returnScreen;
    std::int32_t m_filter = 1;
    std::int32_t m_category = 0;
    std::string m_searchText;
    Tournament::STournamentSearchFilter m_currentFilter;
    std::int32_t m_requestedCount = 0;
    bool m_waitingForMore = false;
    std::optional<std::vector<Tournament::tSharedTourPublicData>> m_pendingResults;
    std::optional<std::vector<Tournament::tSharedTourPublicData>> m_pendingMore;
    eState m_state = eNone;
    eState m_nextState = eNone;
    CFlashingButton *m_pendingButton = nullptr;
    bool m_closed = false;

    std::array<float, 4> m_groupTime {};
    std::array<bool, 4> m_groupRunning {};
    float m_listBuiltY = 0.0f;
    float m_listTop = 0.0f;

    std::unique_ptr<CBasePositionableObject> m_root;
    CBasePositionableObject *m_header = nullptr;
    float m_headerBuiltY = 0.0f;
    CSpriteChangeButton *m_filterButton = nullptr;
    // The invisible button over the search box.
    CBaseButton *m_searchEdit = nullptr;
    CTextObject *m_filterLabel = nullptr;
    CTextObject *m_searchBoxText = nullptr;
    MenuSubScreenParts::CCategoryRow m_categoryRow;
    CBasePositionableObject *m_listHolder = nullptr;
    CUIList *m_list = nullptr;
    boost::shared_ptr<CUIListController_Scroller> m_scroller;
    bool m_listScrolls = false;
    CTextObject *m_noResults = nullptr;
    CBasePositionableObject *m_loading = nullptr;
    CBasePositionableObject *m_shade = nullptr;
    CBasePositionableObject *m_backHolder = nullptr;
    CBasePositionableObject *m_refreshHolder = nullptr;
    std::vector<CBaseButton *> m_buttons;
    std::array<std::string, 6> m_filterNames;
    // Search answers hold a weak copy: one after the browser closed reaches nobody.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
