#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBasePositionableObject;
class CClanTitleBanner;
class CCompoundSprite;
class CExplodedPoppingObject;
class CPoppingObject;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
class CUIListItem;
class ScreenResizedEvent;

namespace NGuild
{
class CFetchGuildListTask;
}

// The clan list's rules, apart from its widgets.
namespace NGuildList
{
enum EMode : std::int32_t
{
    eMode_TopClans = 0,
    eMode_Open = 1,
    eMode_Apply = 2,
};

constexpr std::int32_t kClanBoardKind = 5;

// "Top Clans", "Open" or "Apply"; "" outside the three.
const char *ModeName(std::int32_t mode);
// 0 -> 1 -> 2 -> 0; anything else back to 0.
std::int32_t NextMode(std::int32_t mode);

struct SFetchPlan
{
    std::int32_t statusFilter = 0; // bits of NGuild::EStatus
    bool topGuilds = false;
    bool showRanks = false;
};
// What a fetch asks for: the top clans (ranked) in Top Clans without a text; a text in Top Clans searches
// open and by-request clans; Open and Apply search their own status with the text.
SFetchPlan PlanFetch(std::int32_t mode, const std::string &searchText);
// True when the list shows the stored top clans instead of fetching.
bool ShowsCachedTopClans(std::int32_t mode, const std::string &searchText, std::uint64_t now);
// True when a finished fetch is kept as the top clans: the top-clans fetch, complete (no error, no further
// page), while the stored list has expired.
bool StoresTopClans(std::int32_t mode, const std::string &searchText, bool failed, bool morePages,
                    std::uint64_t now);

// The row an empty list ends with: the top clans' own text for the top clans, else the search's.
const char *EmptyRowFor(std::int32_t mode, const std::string &searchText);

// The row background of a rank: gold, silver, bronze for 1 to 3; "" for the others.
const char *RankBarFile(std::uint32_t rank);

struct SViewButton
{
    std::string label;
    std::string sprite;
    bool disabled = false;
};
// The row's button: JOIN for an open clan and APPLY for a by-request clan while the player has no clan, VIEW
// otherwise; disabled while the clan is full.
SViewButton ViewButtonFor(const NGuild::SGuildInfo &clan, bool playerHasClan);

// Appends the page's clans that are not disbanded and not listed yet (by id, a repeat within the page too);
// the count appended.
std::size_t AppendNewClans(std::vector<NGuild::SGuildInfo> &fetched, const std::vector<NGuild::SGuildInfo> &page);
// Whole rows that fit in the height; 0 for a height or row height that is not positive.
std::int32_t VisibleRows(float listHeight, float rowHeight);
// Empty rows that fill the list up to its visible rows.
std::int32_t PaddingRows(std::int32_t rows, float listHeight, float rowHeight);
// The list scrolls only when its rows do not all fit.
bool Scrolls(std::int32_t rows, float listHeight, float rowHeight);
// The id a "View_<id>" button names (after its first underscore); "" for another name.
std::string ClanIDOfButton(const std::string &buttonName);
} // namespace NGuildList

// The clan list of a player without a clan: the top clans of the clan board (kept five minutes of server
// time), or open or by-request clans page by page, a text search, a clan's information and clan creation.
// Opened without data from the main menu's clans button once the clan terms are passed, and by the terms.
class CGuildListScreen : public CZorbsBaseScreen, public ITextInputScreenDelegate, public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kName = "GuildListScreen";
    static constexpr const char *kSortName = "Sort";
    static constexpr const char *kSearchEditName = "Search_Edit";
    static constexpr const char *kSearchGoName = "Search_Go";
    static constexpr const char *kCreateName = "Create";
    static constexpr const char *kBackName = "Back";
    static constexpr const char *kViewPrefix = "View_";
    static constexpr const char *kViewByNamePrefix = "View:";
    static constexpr const char *kModeText = "mode";
    static constexpr const char *kSearchText = "search";
    static constexpr const char *kSearchPlaceholder = "Search Clans...";
    static constexpr const char *kLoadingRow = "LOADING CLANS...";
    static constexpr const char *kEmptyRow = "No clans found.\nPlease try a different search.";
    // The top clans' board has no clan on it yet: nothing failed, and no search was made.
    static constexpr const char *kNoTopClansRow = "No clans on the board yet.\nSearch for a clan or create one.";
    static constexpr const char *kErrorRow = "Error loading clans.\nPlease try again later.";

    // One row as shown: its clan (none for a status or padding row), rank, and the texts the tests read.
    struct SRow
    {
        std::string clanID;
        std::uint32_t rank = 0;
        std::string background;
        std::string status;
        bool padding = false;
        CUIListItem *item = nullptr;
        CSpriteChangeButton *button = nullptr;
        CTextObject *buttonLabel = nullptr;
        // A clan row's content pops in inside it; the row owns it.
        CPoppingObject *popper = nullptr;
    };

    explicit CGuildListScreen(CGameSystemPointers *bundle);
    ~CGuildListScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    // A shown clan's VIEW button by the clan's name, "View:<name>", for scripts that know the name only (the
    // "View_<id>" buttons carry the id the servers gave the clan).
    CBaseButton *FindWidgetButton(const std::string &name) const override;

    void TextChanged(const std::string &text) override;
    void TextCancelled() override;
    void TextAccepted() override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    void SetSearchText(const std::string &text);
    void RefreshList();

    std::int32_t GetListMode() const { return m_listMode; }
    const std::string &GetSearch() const { return m_searchText; }
    const std::vector<NGuild::SGuildInfo> &GetFetchedClans() const { return m_fetched; }
    const std::vector<SRow> &GetRows() const { return m_rows; }
    bool IsShowingRanks() const { return m_showRanks; }
    bool IsFetching() const { return m_task != nullptr; }
    // No fetch under way and no row still popping in: the rows stand where a tap finds them.
    bool IsSettled() const;
    std::int32_t GetPopInState() const;
    const CExplodedPoppingObject *GetPopIn() const { return m_popIn; }
    NGuild::CFetchGuildListTask *GetTask() const { return m_task.get(); }
    // Tasks started since the screen opened.
    std::uint32_t GetTasksStarted() const { return m_tasksStarted; }
    bool IsScrollingOn() const;
    // Moves the list by whole rows (a drag's end), as the next-page rule sees it.
    void ScrollToRow(float row);

private:
    void HandleButton(const std::string &name);
    void CreateFetchTask();
    void ClearList();
    void ShowCachedTopClans();
    // Drops the status and padding rows at the end, adds rows for the clans not shown yet, the status rows,
    // then the padding.
    void ShowRows(const std::vector<std::string> &statusRows);
    void AddClanRow(const NGuild::SGuildInfo &clan, std::uint32_t rank);
    void AddTextRow(const std::string &text, bool padding);
    void DropTailRows();
    void DeleteRow(SRow &row);
    void ProcessTask();
    void OpenSearchInput();
    void OpenCreation();
    void OpenClan(const std::string &id);
    void LayoutList();
    // The info bar centred and stretched to the screen's width.
    void PlaceTopBar();
    void UpdateScrolling();
    void SendOverlayEvents(bool show);
    bool PlayerHasClan() const;
    std::uint64_t Now() const;
    CSpriteChangeButton *AddSideButton(CBasePositionableObject &parent, const std::string &name,
                                       const std::string &label, float x);
    void OwnButton(CBaseButton *button);
    // Releases the buttons and deletes the built widgets.
    void ReleaseWidgets();

    std::unique_ptr<CBasePositionableObject> m_root;
    std::unique_ptr<CBasePositionableObject> m_topBar;
    std::unique_ptr<CClanTitleBanner> m_titleHolder;
    CBasePositionableObject *m_playerBox = nullptr;
    CCompoundSprite *m_infoBar = nullptr;
    CPendingFlashClick m_pending;
    CTextObject *m_modeLabel = nullptr;
    CSpriteChangeButton *m_createButton = nullptr;
    CBasePositionableObject *m_searchFrame = nullptr;
    CBaseButton *m_searchEdit = nullptr;
    CTextObject *m_search = nullptr;
    CUIList *m_list = nullptr;
    boost::shared_ptr<CUIListController_Scroller> m_scroller;
    std::int32_t m_listMode = NGuildList::eMode_TopClans;
    std::int32_t m_leaderboardKind = NGuildList::kClanBoardKind;
    std::unique_ptr<NGuild::CFetchGuildListTask> m_task;
    std::string m_searchText;
    std::vector<NGuild::SGuildInfo> m_fetched;
    std::size_t m_shownClans = 0;
    std::vector<SRow> m_rows;
    std::vector<CBaseButton *> m_buttons;
    // Under the root; pops the clan rows in one after another (the rows own their poppers).
    CExplodedPoppingObject *m_popIn = nullptr;
    bool m_popInPending = false;
    bool m_showRanks = false;
    bool m_taskPageDone = false;
    std::uint32_t m_tasksStarted = 0;
    float m_rowHeight = 21.0f;
    float m_contentWidth = 454.0f;
    float m_contentHeight = 200.0f;
    float m_screenWidth = 480.0f;
    float m_screenHeight = 320.0f;
};
