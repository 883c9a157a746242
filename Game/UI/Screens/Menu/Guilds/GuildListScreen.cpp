/*
 * Runs the clan list with its sort modes, search, clan creation and the way into a clan's
 * information. The functions in NGuildList turn mode and search text into a fetch plan, texts and
 * row counts, and the screen applies them. Fetched pages gather in m_fetched, and ShowRows turns
 * the clans not yet shown into rows, with status and padding rows kept at the end. RefreshList
 * starts over, while Process takes in results and asks for another page near the end of the list.
 * Top clans without a search go through the same cache as the leaderboards tab.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildListScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Guilds/ClanListCache.h"
#include "Game/Social/Guilds/Tasks/FetchGuildListTask.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/GuildSymbolDisplay.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/Guilds/ClanTitleBanner.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/ScissorObject.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXModules.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace
{
// Indexed by the mode number, so the order must match the eMode_ values.
constexpr std::array<const char *, 3> kListModeNames = {"Top Clans", "Open", "Apply"};
// Indexed by rank minus one. RankBarFile takes its limit from the array's size.
constexpr std::array<const char *, 3> kListRankBars = {"gold_bar.json", "silver_bar.json", "bronze_bar.json"};

constexpr const char *kListSheet = "clans_sheet";
constexpr const char *kListLobbySheet = "lobby_screen";
constexpr const char *kListClansFolder = "Assets/JSON/UILayout/Clans/";
constexpr const char *kListBackFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kListBackFile = "quit_button_active.json";
constexpr const char *kListTitleFont = "verodizu_30_black_stroke";
constexpr const char *kListRowFont = "verodizu_24_black_stroke";
constexpr const char *kListButtonFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kListSideButton = "clans_side_button";
constexpr const char *kListCreateScreen = "GuildCreateScreen";
constexpr const char *kListInfoScreen = "GuildInfoScreen";
constexpr const char *kListClubJoinPopup = "ClubJoinPopup";
constexpr float kListChildPriority = -10.0f;
constexpr float kListClubPopupPriority = -1.0f;
// Rows are first laid out at this height; the first Process moves them to kListRowHeight.
constexpr float kListFirstRowHeight = 25.0f;
constexpr float kListRowHeight = 21.0f;
// Numbers of the title and body texts of the alert shown while clan creation is switched off.
constexpr std::uint32_t kListCreationTitle = 142;
constexpr std::uint32_t kListCreationOff = 144;
// The top bar's height.
constexpr float kListTopBarHeight = 40.0f;
constexpr const char *kListMenuFolder = "Assets/JSON/UILayout/Main Menu/";

// Gives 0 when no positive server time is at hand, so the cast never sees a negative number.
std::uint64_t ClanListServerNow()
{
    const QXManager *manager = QXManager::Instance();
    const std::int64_t now = manager != nullptr ? manager->GetServerTime() : 0;
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

bool HasScreenBelow(CBaseScreen *screen, const char *name)
{
    return screen != nullptr && screen->FindChildScreen(name) != nullptr;
}
} // namespace

namespace NGuildList
{
// A mode outside the table gives "" and does not read past the array.
const char *ModeName(std::int32_t mode)
{
    return mode >= 0 && mode < static_cast<std::int32_t>(kListModeNames.size()) ? kListModeNames[static_cast<std::size_t>(mode)]
                                                                            : "";
}

// Goes from top clans to open to apply and back. An unknown mode also returns to top clans.
std::int32_t NextMode(std::int32_t mode)
{
    return mode >= eMode_TopClans && mode < eMode_Apply ? mode + 1 : eMode_TopClans;
}

// Top clans mode has two meanings. Without a search it asks for the ranking and shows ranks; with
// one it becomes a plain search through open and filtered clans, where the row order is no rank.
// An unknown mode keeps the plan's defaults.
SFetchPlan PlanFetch(std::int32_t mode, const std::string &searchText)
{
    SFetchPlan plan;
    switch (mode)
    {
    case eMode_TopClans:
        if (searchText.empty())
        {
            plan.topGuilds = true;
            plan.showRanks = true;
        }
        else
            plan.statusFilter = NGuild::EStatus::OPEN | NGuild::EStatus::FILTERED;
        break;
    case eMode_Open:
        plan.statusFilter = NGuild::EStatus::OPEN;
        break;
    case eMode_Apply:
        plan.statusFilter = NGuild::EStatus::FILTERED;
        break;
    default:
        break;
    }
    return plan;
}

// The cache is only right for the plain ranking, so a search text or another mode means a fetch
// even while the cache is fresh.
bool ShowsCachedTopClans(std::int32_t mode, const std::string &searchText, std::uint64_t now)
{
    return mode == eMode_TopClans && searchText.empty() && !IsClanListCacheExpired(now);
}

// Refuses a failed or partial list, and leaves a cache that is still fresh as it is.
bool StoresTopClans(std::int32_t mode, const std::string &searchText, bool failed, bool morePages,
                    std::uint64_t now)
{
    return mode == eMode_TopClans && searchText.empty() && !failed && !morePages && IsClanListCacheExpired(now);
}

// Asks PlanFetch and not the mode, so a search without hits in top clans mode gets the general
// text and not the one for an empty ranking.
const char *EmptyRowFor(std::int32_t mode, const std::string &searchText)
{
    return PlanFetch(mode, searchText).topGuilds ? CGuildListScreen::kNoTopClansRow : CGuildListScreen::kEmptyRow;
}

// Rank 1 is gold and rank 3 bronze, while rank 4 and up give no bar. Rank 0 stands for no rank and
// has to be turned away before the subtraction, as it is unsigned.
const char *RankBarFile(std::uint32_t rank)
{
    return rank >= 1 && rank <= kListRankBars.size() ? kListRankBars[rank - 1] : "";
}

// A player who has a clan sees VIEW on every row. Without one, open clans show JOIN, filtered ones
// APPLY and the rest VIEW. A full clan's button is disabled whatever its label. The label changes
// only the look: a click leads to OpenClan in all cases.
SViewButton ViewButtonFor(const NGuild::SGuildInfo &clan, bool playerHasClan)
{
    SViewButton button {"VIEW", "clans_rect_button_red", clan.bFull};
    if (!playerHasClan && clan.eStatus == NGuild::EStatus::OPEN)
    {
        button.label = "JOIN";
        button.sprite = "clans_rect_button";
    }
    else if (!playerHasClan && clan.eStatus == NGuild::EStatus::FILTERED)
    {
        button.label = "APPLY";
        button.sprite = "clans_rect_button_yellow";
    }
    return button;
}

// Adds the page's clans in their order and returns how many were new. With A and B listed, a page
// of B, C, C and a disbanded D adds one C and returns 1. Both lists rely on the IDs being unique
// afterwards, since rows and buttons are named by ID.
std::size_t AppendNewClans(std::vector<NGuild::SGuildInfo> &fetched, const std::vector<NGuild::SGuildInfo> &page)
{
    std::set<std::string> listed;
    for (const NGuild::SGuildInfo &clan : fetched)
        listed.insert(clan.sGuildID);
    std::size_t appended = 0;
    for (const NGuild::SGuildInfo &clan : page)
    {
        // The insert both tests and records the ID, so a clan repeated within one page is caught
        // too.
        if (clan.eStatus == NGuild::EStatus::DISBANDED || !listed.insert(clan.sGuildID).second)
            continue;
        fetched.push_back(clan);
        ++appended;
    }
    return appended;
}

// Counts whole rows only: a height of 194 with rows of 21 gives 9. Written as negated comparisons,
// the tests also turn away NaN.
std::int32_t VisibleRows(float listHeight, float rowHeight)
{
    if (!(listHeight > 0.0f) || !(rowHeight > 0.0f))
        return 0;
    return static_cast<std::int32_t>(std::floor(listHeight / rowHeight));
}

// Blank rows needed to fill the list: with 9 visible and 4 present it is 5, and with 12 present it
// is 0.
std::int32_t PaddingRows(std::int32_t rows, float listHeight, float rowHeight)
{
    return std::max(0, VisibleRows(listHeight, rowHeight) - std::max(0, rows));
}

// A row that fits only in part counts as not fitting, so with 9 visible rows the tenth turns
// scrolling on.
bool Scrolls(std::int32_t rows, float listHeight, float rowHeight)
{
    return rows > VisibleRows(listHeight, rowHeight);
}

// Cuts at the name's first underscore, so the prefix must end with its only one. An ID with
// underscores of its own then comes back whole.
std::string ClanIDOfButton(const std::string &buttonName)
{
    if (buttonName.rfind(CGuildListScreen::kViewPrefix, 0) != 0)
        return std::string();
    return buttonName.substr(buttonName.find('_') + 1);
}
} // namespace NGuildList

CGuildListScreen::CGuildListScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

// Unsubscribes first, so no resize event reaches a screen that is half taken down.
CGuildListScreen::~CGuildListScreen()
{
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    m_task.reset();
    // Closed without Uninit (the game ending): the widgets go with the screen.
    ReleaseWidgets();
}

// Can run twice, from Uninit and then from the destructor. It empties the containers and resets
// the holders as it goes, so the second run finds nothing to delete.
void CGuildListScreen::ReleaseWidgets()
{
    // A button waiting for its flash to end is forgotten before the buttons themselves go.
    m_pending.Clear();
    // Loops over a copy, because UnregisterText takes entries out of the named texts while the
    // loop runs.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    // Row buttons are kept in their rows and not in m_buttons, so they are removed separately, and
    // before the widgets are deleted.
    for (SRow &row : m_rows)
        if (row.button != nullptr)
            RemoveButton(row.button);
    m_rows.clear();
    // The root deletes the sequence with its other children (it does not touch the rows' poppers).
    m_popIn = nullptr;
    m_popInPending = false;
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    for (std::unique_ptr<CBasePositionableObject> *part : {&m_root, &m_topBar})
        if (*part)
        {
            (*part)->DeleteChildren();
            part->reset();
        }
    if (m_titleHolder)
    {
        m_titleHolder->DeleteChildren();
        m_titleHolder.reset();
    }
    // This pointed into the tree just deleted. LayoutList and UpdateScrolling return at once when
    // it is null.
    m_list = nullptr;
    m_infoBar = nullptr;
    m_scroller.reset();
}

// Builds the widgets from back to front, then fills the list from the cache or starts a fetch. The
// order counts in places: LayoutList needs the box, the list and the row height, and SetSearchText
// needs its text object.
void CGuildListScreen::Init(IScreenData *data)
{
    CBaseScreen::Init(data);
    for (const char *font : {kListTitleFont, kListRowFont, kListButtonFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {kListLobbySheet, kListSheet, "reward_badges"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);

    if (const SScreenMetrics *metrics = GetScreenMetrics())
    {
        m_screenWidth = static_cast<float>(metrics->logicalWidth);
        m_screenHeight = static_cast<float>(metrics->logicalHeight);
    }
    // On a 480 by 320 screen the content is 454 by 200. HandleEvent repeats these sums after a
    // resize, so both places must change together.
    m_contentWidth = m_screenWidth - 26.0f;
    m_contentHeight = m_screenHeight - 120.0f;

    m_root = std::make_unique<CBasePositionableObject>();
    auto *backdrop = new CColouredQuad(m_screenWidth * 0.5f, m_screenHeight * 0.5f, m_screenWidth, m_screenHeight);
    backdrop->SetColourRGBA(72, 185, 255, 255, CColouredQuad::kAllCorners);
    m_root->AddChild(backdrop);
    // Starts hidden. AddClanRow hands it each clan row's cells, which then pop in one after
    // another.
    m_popIn = new CExplodedPoppingObject(m_pSystemPointers, eExplodeMode_InOrder, ePoppingState_Hidden,
                                         eTransition_BackOut, eTransition_Linear, 0.2f, 0.2f);
    m_root->AddChild(m_popIn);

    // The menu's info bar across the top, clipped to the bar's strip.
    m_topBar = std::make_unique<CScissorObject>(CVec2(0.0f, 0.0f), CVec2(m_screenWidth, kListTopBarHeight));
    m_infoBar = AccountPopupParts::AddCompound(m_pTextureManager, *m_topBar, kListMenuFolder, "info_bar_bg.json");
    PlaceTopBar();

    m_titleHolder = std::make_unique<CClanTitleBanner>(m_pTextureManager, m_pFontManager, kListTitleFont, "CLANS");
    m_titleHolder->SetPosition(m_screenWidth * 0.5f, 25.0f);
    RegisterText("title", m_titleHolder->GetTitle());

    // The box that holds the list, 35 below the screen's centre.
    auto *boxHolder = new CBasePositionableObject();
    boxHolder->SetPosition(m_screenWidth * 0.5f, m_screenHeight * 0.5f + 35.0f);
    m_root->AddChild(boxHolder);
    CCompoundSprite *box = AccountPopupParts::AddCompound(m_pTextureManager, *boxHolder, kListClansFolder, "player_box.json");
    // Stretches the box to the content size; a box without a size is left alone to avoid dividing
    // by zero.
    if (box->GetWidth() > 0.0f && box->GetHeight() > 0.0f)
        box->SetScale(m_contentWidth / box->GetWidth(), m_contentHeight / box->GetHeight());
    m_playerBox = box;

    // The list is 4 narrower and 6 shorter than the box. LayoutList uses the same margins.
    m_list = new CUIList(this, 0.0f, 0.0f, m_contentWidth - 4.0f, m_contentHeight - 6.0f);
    m_list->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_list->m_columns = 1;
    m_list->m_cellWidth = m_contentWidth - 4.0f;
    m_list->m_cellHeight = kListFirstRowHeight;
    boxHolder->AddChild(m_list);
    m_scroller = boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(this, false, true));
    m_scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 0.0f, 40.0f);
    // Off until there are rows; UpdateScrolling later decides by their number.
    m_scroller->SetEnabled(false);
    m_list->AddController(m_scroller);
    m_rowHeight = kListFirstRowHeight;
    LayoutList();
    AddTextRow(kLoadingRow, false);

    auto *left = new CAnchoredObject(5, CVec2(0.0f, 70.0f));
    auto *right = new CAnchoredObject(9, CVec2(0.0f, 70.0f));
    auto *back = new CAnchoredObject(6, CVec2(0.0f, 0.0f));
    for (CBasePositionableObject *anchor : {static_cast<CBasePositionableObject *>(left),
                                            static_cast<CBasePositionableObject *>(right),
                                            static_cast<CBasePositionableObject *>(back)})
        m_root->AddChild(anchor);

    // Made without a label because it carries two texts of its own: the fixed "SORT:" and the mode
    // name, which changes with each click.
    CSpriteChangeButton *sort = AddSideButton(*left, kSortName, "", 63.0f);
    AccountPopupParts::AddText(m_pFontManager, *sort, kListButtonFont, "SORT:", SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_CENTRE, 0.0f, -14.0f);
    m_modeLabel = AccountPopupParts::AddText(m_pFontManager, *sort, kListButtonFont, NGuildList::ModeName(m_listMode),
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 2.0f);
    m_modeLabel->SetScale(0.8f, 0.8f);
    RegisterText(kModeText, m_modeLabel);

    // The search field, between the sort button and the search button.
    const float searchWidth = m_contentWidth - 322.0f;
    // The field's left edge is at 126 + 10. With a content width of 454 it is 132 wide and its
    // centre is at 202.
    const float searchX = 126.0f + 10.0f + searchWidth * 0.5f;
    auto *searchHolder = new CBasePositionableObject();
    searchHolder->SetPosition(searchX, 0.0f);
    left->AddChild(searchHolder);
    m_searchFrame = CreateNineSliceFrame(m_pTextureManager, kListLobbySheet, "recess_blue", 0.0f, 0.0f, searchWidth, 20.0f);
    searchHolder->AddChild(m_searchFrame);
    auto *edit = new CColouredButton(m_pInput, kSearchEditName, false, 0.0f, 0.0f, searchWidth, 30.0f);
    // Alpha 0 keeps the button unseen; it only takes the taps on the field drawn beneath it.
    edit->SetColourRGBA(200, 200, 200, 0, CColouredQuad::kAllCorners);
    searchHolder->AddChild(edit);
    OwnButton(edit);
    m_searchEdit = edit;
    // Starts 5 in from the field's left edge: for a width of 132 that is -61 from the centre.
    m_search = AccountPopupParts::AddText(m_pFontManager, *searchHolder, kListRowFont, "", SPRITE_ALIGNMENT_LEFT,
                                          SPRITE_ALIGNMENT_CENTRE, 5.0f - searchWidth * 0.5f, 0.0f);
    m_search->SetScale(0.8f, 0.8f);
    RegisterText(kSearchText, m_search);
    // Goes through the setter so the empty field shows its placeholder from the start.
    SetSearchText(std::string());

    CSpriteChangeButton *go = AddSideButton(*right, kSearchGoName, "SEARCH", -169.0f);
    (void)go;
    // Decided once, as the screen opens.
    if (!PlayerHasClan())
        m_createButton = AddSideButton(*right, kCreateName, "CREATE\nCLAN", -63.0f);

    CFlashingButton *backButton =
        PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kListBackFolder, kListBackFile, kBackName, this);
    backButton->SetPosition(backButton->GetScaledWidth() * 0.5f + 4.5f, 1.5f - backButton->GetScaledHeight() * 0.5f);
    back->AddChild(backButton);
    // Not passed to OwnButton, because MakeFlashingButton was already given this screen; OwnButton
    // would add a click delegate on top.
    m_buttons.push_back(backButton);
    AddButton(backButton);
    RegisterText(kBackName, AccountPopupParts::AddCaption(m_pFontManager, *backButton, kListButtonFont, "BACK"));

    // The search text needs no test here, as it was emptied above.
    if (m_listMode != NGuildList::eMode_TopClans || IsClanListCacheExpired(Now()))
        CreateFetchTask();
    else
        ShowCachedTopClans();
    SendOverlayEvents(false);
}

// The texts are registered under the button's own name, and only if there is a label. The sprites
// share one base name with "_pressed" and "_greyed" added.
CSpriteChangeButton *CGuildListScreen::AddSideButton(CBasePositionableObject &parent, const std::string &name,
                                                     const std::string &label, float x)
{
    const auto sprite = [this](const std::string &frame) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kListSheet, frame) : nullptr;
    };
    auto *button = new CSpriteChangeButton(m_pInput, name, sprite(kListSideButton), sprite(std::string(kListSideButton) + "_pressed"),
                                           sprite(std::string(kListSideButton) + "_greyed"), PopupParts::kClickSound, false,
                                           x, 0.0f);
    parent.AddChild(button);
    OwnButton(button);
    if (!label.empty())
        RegisterText(name, AccountPopupParts::AddText(m_pFontManager, *button, kListButtonFont, label,
                                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, -5.0f));
    return button;
}

void CGuildListScreen::PlaceTopBar()
{
    if (m_infoBar == nullptr)
        return;
    // Its two curves meet at its centre: each is stretched to half the screen's width.
    SSpriteInfo *curve =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "info_bar_bg_curve") : nullptr;
    // For a screen 480 wide and a curve 120 wide the scale is 480 / 240 = 2. Only the width is
    // stretched.
    if (curve != nullptr && curve->width > 0.0f)
        m_infoBar->SetScaleX(m_screenWidth / (2.0f * curve->width));
    m_infoBar->SetPosition(m_screenWidth * 0.5f, m_screenHeight * 0.5f + 5.0f);
    // The clip follows the screen width too, or a widened screen would show the bar cut off.
    if (auto *clip = dynamic_cast<CScissorObject *>(m_topBar.get()))
        clip->m_size = CVec2(m_screenWidth, kListTopBarHeight);
}

// Each step serves someone else: the delegate brings clicks to ButtonPressed, m_buttons lets
// ReleaseWidgets remove the button, and AddButton makes it known to the base screen. Row buttons
// skip this, as they go with their rows.
void CGuildListScreen::OwnButton(CBaseButton *button)
{
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_buttons.push_back(button);
    AddButton(button);
}

void CGuildListScreen::Uninit()
{
    CBaseScreen::Uninit();
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    ReleaseWidgets();
    m_task.reset();
    // Shows again the overlays and the currency buttons that SendOverlayEvents hid when the screen
    // opened.
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CShowOverlayVorncore(true));
        m_pEventManager->SendEvent(new CShowOverlayOpenTokens(true));
        m_pEventManager->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
    }
}

// Only hides: a call with true sends nothing, and showing again is left to Uninit.
void CGuildListScreen::SendOverlayEvents(bool show)
{
    if (m_pEventManager == nullptr || show)
        return;
    m_pEventManager->SendEvent(new CShowOverlayVorncore(false));
    m_pEventManager->SendEvent(new CShowOverlayOpenTokens(false));
    m_pEventManager->SendEvent(new CHideBuyInGameCurrencyButtonsEvent());
    m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
    m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
}

// No profile counts as having no clan, the same as an empty clan ID.
bool CGuildListScreen::PlayerHasClan() const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return profile != nullptr && !profile->GetGuildID().empty();
}

std::uint64_t CGuildListScreen::Now() const
{
    return ClanListServerNow();
}

// Starts a fetch from the first page for the current mode and search. m_showRanks is set along
// with it, since ShowRows numbers the coming clans by it.
void CGuildListScreen::CreateFetchTask()
{
    const NGuildList::SFetchPlan plan = NGuildList::PlanFetch(m_listMode, m_searchText);
    m_showRanks = plan.showRanks;
    m_task = std::make_unique<NGuild::CFetchGuildListTask>(m_pSystemPointers, plan.statusFilter, m_leaderboardKind,
                                                           m_searchText, plan.topGuilds);
    // Holds back Process's request for a further page until the first one has arrived.
    m_taskPageDone = false;
    ++m_tasksStarted;
    m_task->Start();
}

// Clears the list first, which also removes the loading row. The cached clans pass through the
// same merge and the same ShowRows as fetched ones, and a status row is added only if none are
// left.
void CGuildListScreen::ShowCachedTopClans()
{
    ClearList();
    m_showRanks = true;
    const std::vector<NGuild::SGuildInfo> cached = g_ClanListCache;
    NGuildList::AppendNewClans(m_fetched, cached);
    ShowRows(m_fetched.empty() ? std::vector<std::string> {NGuildList::EmptyRowFor(m_listMode, m_searchText)}
                               : std::vector<std::string>());
}

// Starts over after a change of mode or a search. The loading row stays until ShowRows drops it as
// a tail row, which on the cached path happens at once.
void CGuildListScreen::RefreshList()
{
    // The rows are deleted right after; the sequence is left popping out, with nothing in it.
    if (m_popIn != nullptr)
        m_popIn->PopOut();
    ClearList();
    AddTextRow(kLoadingRow, false);
    // Only this list's own fetch goes (a later task takes none of its answers); other requests run on.
    m_task.reset();
    m_fetched.clear();
    if (NGuildList::ShowsCachedTopClans(m_listMode, m_searchText, Now()))
        ShowCachedTopClans();
    else
        CreateFetchTask();
}

// m_shownClans is an index into m_fetched, so the two are reset together.
void CGuildListScreen::ClearList()
{
    m_fetched.clear();
    m_shownClans = 0;
    if (m_scroller)
    {
        // Switched on so that the offset takes effect; UpdateScrolling sets the right state later.
        m_scroller->SetEnabled(true);
        m_scroller->SetOffset(0.0f, 0.0f);
    }
    for (SRow &row : m_rows)
    {
        if (row.button != nullptr)
            RemoveButton(row.button);
        // The sequence must forget the poppers before the items holding them are deleted, or it
        // would keep pointers to deleted objects.
        if (m_popIn != nullptr && row.popper != nullptr)
            m_popIn->ForgetPopper(row.popper);
    }
    m_rows.clear();
    if (m_list != nullptr)
        m_list->ClearItems(true);
}

// Takes the row's widgets out of the screen, the sequence and the list but leaves the entry in
// m_rows, which the caller removes.
void CGuildListScreen::DeleteRow(SRow &row)
{
    if (row.button != nullptr)
        RemoveButton(row.button);
    if (m_popIn != nullptr && row.popper != nullptr)
        m_popIn->ForgetPopper(row.popper);
    row.popper = nullptr;
    if (m_list == nullptr || row.item == nullptr)
        return;
    // The list deletes by index, so the item's present place is looked up; an item that is not in
    // the list is left alone.
    const auto &items = m_list->GetItems();
    const auto found = std::find(items.begin(), items.end(), row.item);
    if (found == items.end())
        return;
    // An item does not own its children.
    row.item->DeleteChildren();
    m_list->DeleteItem(static_cast<int>(found - items.begin()), false);
}

// A row without a clan ID is a status or padding row. Going from the back, rows A, B, loading,
// blank become A, B. This relies on clan rows standing before all others.
void CGuildListScreen::DropTailRows()
{
    while (!m_rows.empty() && m_rows.back().clanID.empty())
    {
        DeleteRow(m_rows.back());
        m_rows.pop_back();
    }
}

// Adds what is new and leaves the clan rows already there untouched. The order is fixed: drop the
// tail, add clans, then status rows, then padding, so that new clans follow the old ones directly.
void CGuildListScreen::ShowRows(const std::vector<std::string> &statusRows)
{
    DropTailRows();
    for (; m_shownClans < m_fetched.size(); ++m_shownClans)
    {
        // The row count can serve as the rank because the tail is gone and only clan rows are
        // left: after 20 of them the next is 21.
        const std::uint32_t rank = m_showRanks ? static_cast<std::uint32_t>(m_rows.size() + 1) : 0;
        AddClanRow(m_fetched[m_shownClans], rank);
    }
    for (const std::string &status : statusRows)
        AddTextRow(status, false);
    const float listHeight = m_list != nullptr ? m_list->GetHeight() : 0.0f;
    // Status rows count as filled. In a list of 9 visible rows, 3 clans and a status row leave 5
    // blanks.
    const std::int32_t padding =
        NGuildList::PaddingRows(static_cast<std::int32_t>(m_rows.size()), listHeight, m_rowHeight);
    for (std::int32_t i = 0; i < padding; ++i)
        AddTextRow(std::string(), true);
    if (m_scroller && padding > 0)
    {
        // Rows that fit start at the top (the offset is only set while scrolling is on).
        m_scroller->SetEnabled(true);
        m_scroller->SetOffset(0.0f, 0.0f);
    }
    if (m_list != nullptr)
        m_list->Relayout();
    if (m_popIn != nullptr)
    {
        m_popIn->PopIn();
        // Makes the next Process call PopIn once more, and keeps IsSettled false until then.
        m_popInPending = true;
    }
}

// An empty text gives a bare item without a text object. The padding flag, not the empty text, is
// what UpdateScrolling goes by.
void CGuildListScreen::AddTextRow(const std::string &text, bool padding)
{
    if (m_list == nullptr)
        return;
    SRow row;
    row.status = text;
    row.padding = padding;
    row.item = new CUIListItem(m_list->m_cellWidth, m_rowHeight);
    if (!text.empty())
    {
        CTextObject *shown = AccountPopupParts::AddText(m_pFontManager, *row.item, kListRowFont, text,
                                                        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 0.0f);
        shown->SetScale(0.7f, 0.7f);
    }
    m_list->AddItem(row.item);
    m_rows.push_back(row);
}

// Places the cells from both ends: x moves right from the left edge and right moves left from the
// right edge. Rank 0 leaves out the number and the bar, and the symbol and name move up to fill
// the space.
void CGuildListScreen::AddClanRow(const NGuild::SGuildInfo &clan, std::uint32_t rank)
{
    if (m_list == nullptr)
        return;
    SRow row;
    row.clanID = clan.sGuildID;
    row.rank = rank;
    row.background = NGuildList::RankBarFile(rank);
    const float width = m_list->m_cellWidth;
    const float height = m_rowHeight;
    row.item = new CUIListItem(width, height);
    // Children are laid out from the row's centre.
    auto *cells = new CBasePositionableObject();
    cells->SetPosition(0.0f, 0.0f);
    row.item->AddChild(cells);
    if (!row.background.empty())
    {
        CCompoundSprite *bar = AccountPopupParts::AddCompound(m_pTextureManager, *cells, kListClansFolder, row.background);
        // Stretches the bar over the whole row, unless it has no size to divide by.
        if (bar->GetWidth() > 0.0f && bar->GetHeight() > 0.0f)
            bar->SetScale(width / bar->GetWidth(), height / bar->GetHeight());
    }
    float x = -width * 0.5f;
    if (rank > 0)
    {
        CTextObject *number = AccountPopupParts::AddText(m_pFontManager, *cells, kListRowFont,
                                                         LocFormat::FormatArguments("%u", {LocFormat::SArgument::Unsigned(rank)}),
                                                         SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                                         x + 3.0f + 7.5f, 0.0f);
        number->SetScale(0.7f, 0.7f);
        // Room for the number: a margin of 3, a width of 15 and a gap of 5. In a row 450 wide and
        // 21 high the name then starts at -168, and without a rank at -191.
        x += 3.0f + 15.0f + 5.0f;
    }
    x += 7.0f;
    if (CBasePositionableObject *symbol = NGuild::BuildSymbolDisplay(clan.sCustomData.sSymbol, m_pTextureManager, 0))
    {
        // The larger side is fitted to the row height, so a tall or a wide symbol stays inside the
        // row.
        const float size = std::max(symbol->GetScaledWidth(), symbol->GetScaledHeight());
        if (size > 0.0f)
            symbol->SetScale(height / size, height / size);
        symbol->SetPosition(x + height * 0.5f, 0.0f);
        cells->AddChild(symbol);
    }
    x += height + 3.0f + 3.0f;
    CTextObject *name = AccountPopupParts::AddText(m_pFontManager, *cells, kListRowFont, clan.sGuildName,
                                                   SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, x, 0.0f);
    name->SetScale(0.7f, 0.7f);

    // From the right edge: the button, the members, the keys, the badge.
    float right = width * 0.5f - 65.0f;
    const NGuildList::SViewButton look = NGuildList::ViewButtonFor(clan, PlayerHasClan());
    const auto sprite = [this](const std::string &frame) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kListSheet, frame) : nullptr;
    };
    // The name carries the clan ID, from which HandleButton finds the clan again.
    row.button = new CSpriteChangeButton(m_pInput, kViewPrefix + clan.sGuildID, sprite(look.sprite),
                                         sprite(look.sprite + "_pressed"), sprite("clans_rect_button_greyed"),
                                         PopupParts::kClickSound, false, right + 32.5f, 0.0f);
    row.button->SetScale(0.7f, 0.6f);
    cells->AddChild(row.button);
    row.button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(row.button);
    row.button->SetDisabled(look.disabled, true);
    row.buttonLabel = AccountPopupParts::AddText(m_pFontManager, *row.button, kListButtonFont, look.label,
                                                 SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 0.0f);
    // Undoes the button's uneven scale. The button is 0.7 wide and 0.6 high, so 0.6 / 0.7 across
    // and 1 down leaves the letters at 0.6 both ways.
    row.buttonLabel->SetScale(1.0f / 0.7f * 0.6f, 1.0f);
    PopupParts::CentreCaption(*row.buttonLabel, *row.button);

    // In a row 450 wide, right goes from 160 to 100 here and to 22 below: the button is centred at
    // 192.5, the member icon at 106, the member count ends at 158, and the keys sit at 32.
    right -= 60.0f;
    auto *memberIcon = new CSprite(sprite("clans_member_icon"));
    memberIcon->SetPosition(right + 6.0f, 0.0f);
    cells->AddChild(memberIcon);
    CTextObject *members = AccountPopupParts::AddText(
        m_pFontManager, *cells, kListRowFont,
        LocFormat::FormatArguments("%i/%i", {LocFormat::SArgument::Signed(static_cast<std::int64_t>(clan.iNumMembers)),
                                             LocFormat::SArgument::Signed(static_cast<std::int64_t>(clan.iMaxMembers))}),
        SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, right + 58.0f, 0.0f);
    members->SetScale(0.7f, 0.7f);

    right -= 78.0f;
    auto *keys = new CValueDisplay(clan.iScore, m_pFontManager != nullptr ? m_pFontManager->GetFont(kListRowFont) : nullptr,
                                   m_pSystemPointers, 0, CValueDisplay::kIconLeft, eValueDisplayType_ClanKeys, "", "",
                                   false);
    keys->SetPosition(right + 10.0f, 0.0f);
    keys->SetScale(0.7f, 0.7f);
    cells->AddChild(keys);

    // Both an empty ID and "no_badge" mean the clan asks for no badge, and nothing is drawn.
    if (!clan.sCustomData.sMinBadge.id.empty() && clan.sCustomData.sMinBadge.id != "no_badge")
        if (CBasePositionableObject *badge = NBadges::GetBadgeDisplayObj(clan.sCustomData.sMinBadge, m_pSystemPointers, nullptr, 1,
                                                                         1, std::string(), false))
        {
            const float size = std::max(badge->GetScaledWidth(), badge->GetScaledHeight());
            if (size > 0.0f)
                badge->SetScale(height / size, height / size);
            badge->SetPosition(right - height * 0.5f, 0.0f);
            cells->AddChild(badge);
        }

    // One line on the top edge and one on the bottom, twice the row's width so that they reach
    // past both sides.
    for (const float edge : {-height * 0.5f, height * 0.5f})
    {
        auto *line = new CColouredQuad(0.0f, edge, width * 2.0f, 2.0f);
        line->SetColourRGBA(0, 4, 36, 255, CColouredQuad::kAllCorners);
        cells->AddChild(line);
    }
    if (m_popIn != nullptr)
    {
        // The sequence puts cells under a popper of its own, so the parent can only be read
        // afterwards. ClearList and DeleteRow need that popper to have it forgotten.
        m_popIn->AddPoppingChild(cells);
        row.popper = dynamic_cast<CPoppingObject *>(cells->GetParent());
    }
    // The row goes into the list and into m_rows together, so both keep the same order.
    m_list->AddItem(row.item);
    m_rows.push_back(row);
}

// Sets size, place and clipping from the content size and the row height. Called in Init, after a
// resize and when the row height changes. For a content height of 200 the list is 194 high and
// starts at -97.8.
void CGuildListScreen::LayoutList()
{
    if (m_list == nullptr || m_playerBox == nullptr)
        return;
    const float boxHeight = m_contentHeight;
    const float width = m_contentWidth - 4.0f;
    const float height = m_contentHeight - 6.0f;
    m_list->SetPosition(0.0f, -boxHeight * 0.5f + 2.2f);
    m_list->SetSize(width, height);
    m_list->m_cellWidth = width;
    m_list->m_cellHeight = m_rowHeight;
    // The clip reaches 1 past each side and 0.1 past the top and bottom.
    m_list->SetClipRect(true, -1.0f, -0.1f, width + 2.0f, height + 0.2f);
}

// Padding rows are left out of the count, as they only fill the space; status rows are counted.
void CGuildListScreen::UpdateScrolling()
{
    if (!m_scroller || m_list == nullptr)
        return;
    std::int32_t filled = 0;
    for (const SRow &row : m_rows)
        filled += row.padding ? 0 : 1;
    m_scroller->SetEnabled(NGuildList::Scrolls(filled, m_list->GetHeight(), m_rowHeight));
}

bool CGuildListScreen::IsScrollingOn() const
{
    return m_scroller && m_scroller->IsEnabled();
}

// The offset is negative further down the list: row 3 at a height of 21 gives -63. A fraction
// stops part way through a row.
void CGuildListScreen::ScrollToRow(float row)
{
    if (m_scroller && m_list != nullptr)
    {
        m_scroller->SetOffset(0.0f, -row * m_rowHeight);
        m_list->Relayout();
    }
}

// Order matters here: the row height settles first, then results come in, and only then is the
// next page considered, with the row count already up to date.
void CGuildListScreen::Process(const GameTime &time)
{
    CBaseScreen::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    if (m_root)
        m_root->ProcessAll(dt);
    // Repeated on each pass, which is how the bar follows a new screen width.
    PlaceTopBar();
    if (m_topBar)
        m_topBar->ProcessAll(dt);
    if (m_titleHolder)
    {
        m_titleHolder->SetX(m_screenWidth * 0.5f);
        m_titleHolder->ProcessAll(dt);
    }
    // Runs once: after it the heights are equal, and later rows are made at the final height. Both
    // functions that add rows set the item, so it needs no null test here.
    if (m_rowHeight != kListRowHeight && m_list != nullptr)
    {
        // Rows take their final height after the first pass.
        m_rowHeight = kListRowHeight;
        LayoutList();
        for (SRow &row : m_rows)
            row.item->SetSize(m_list->m_cellWidth, m_rowHeight);
        m_list->Relayout();
    }
    if (m_popInPending && !m_rows.empty() && m_popIn != nullptr)
    {
        m_popIn->PopIn();
        m_popInPending = false;
    }
    ProcessTask();

    // Near the end of the list, the next page.
    if (m_task && m_taskPageDone && m_list != nullptr && m_scroller)
    {
        const bool morePages = static_cast<std::uint64_t>(m_task->GetPage() + 1) < m_task->GetPageCount();
        // How far the list can scroll. With 40 rows of 21 in a list 194 high it is 646, and the
        // next page is asked for from 625 on, one row early. If the rows all fit, this is 0 or
        // less and the page is asked for at once.
        const float end = static_cast<float>(m_rows.size()) * m_rowHeight - m_list->GetHeight();
        if (morePages && -m_scroller->GetOffset().y >= end - m_rowHeight)
        {
            // Cleared first, so the following passes do not ask again while the page is on its
            // way; ProcessTask sets it on arrival.
            m_taskPageDone = false;
            m_task->FetchPage();
        }
    }
    // Scrolling follows the rows once they are all in.
    if (m_popIn != nullptr && m_popIn->GetState() == ePoppingState_Shown)
        UpdateScrolling();
}

// Without a sequence the rows count as shown, so IsSettled does not wait for it.
std::int32_t CGuildListScreen::GetPopInState() const
{
    return m_popIn != nullptr ? m_popIn->GetState() : ePoppingState_Shown;
}

// The pending flag covers the time between ShowRows and the next Process, when the pop-in is still
// due.
bool CGuildListScreen::IsSettled() const
{
    return !IsFetching() && !m_popInPending && GetPopInState() != ePoppingState_PoppingIn;
}

// Takes in one page: merges it, adds its rows, and lets the task go after the last page or an
// error. Until then the task is kept so that Process can ask it for more.
void CGuildListScreen::ProcessTask()
{
    if (!m_task || !m_task->Update() || !m_task->HasNewResults())
        return;
    m_task->ClearNewResults();
    m_taskPageDone = true;
    std::vector<std::string> status;
    const bool failed = m_task->GetError() != NGuild::EError::ERR_GUILD_NO_ERROR;
    // The merge happens inside the second condition, so it is skipped after an error and the
    // earlier rows stay above the error text. The empty text needs the whole list to be empty; a
    // later page holding only known clans does not bring it up.
    if (failed)
        status.push_back(kErrorRow);
    else if (NGuildList::AppendNewClans(m_fetched, m_task->GetGuilds()) == 0 && m_fetched.empty())
        status.push_back(NGuildList::EmptyRowFor(m_listMode, m_searchText));
    const bool morePages = static_cast<std::uint64_t>(m_task->GetPage() + 1) < m_task->GetPageCount();
    if (morePages && !failed)
        status.push_back(kLoadingRow);
    ShowRows(status);
    if (failed || !morePages)
    {
        // One reading of the time serves both the expiry test and the stored list.
        const std::uint64_t now = Now();
        if (NGuildList::StoresTopClans(m_listMode, m_searchText, failed, morePages, now))
            StoreClanListCache(m_fetched, now);
        m_task.reset();
    }
}

void CGuildListScreen::HandleInput(const GameTime &time)
{
    // A screen over the list (the text entry, an alert) takes the touches.
    if (!GetChildren().empty())
        return;
    // A flashing button acts only here, once its flash is over. The list gets no input on that
    // pass, as the action may have rebuilt it or closed the screen.
    if (CFlashingButton *finished = m_pending.TakeFinishedOrProcess(*this))
    {
        HandleButton(finished->GetName());
        return;
    }
    if (m_list != nullptr)
        m_list->Update(time, true);
}

// Later parts are drawn over earlier ones: the list at the bottom, then the top bar, then the
// title.
void CGuildListScreen::Draw()
{
    if (m_root)
        m_root->Render(true);
    if (m_topBar)
        m_topBar->Render(true);
    if (m_titleHolder)
        m_titleHolder->Render(true);
}

// Looks for those two screens under the parent, where OpenCreation puts the creation screen. False
// leaves the request to them; true means it was used to close this screen.
bool CGuildListScreen::HandleBackButton()
{
    // The text entry and the clan creation take the back request themselves.
    CBaseScreen *parent = GetParent();
    if (HasScreenBelow(parent, CTextInputScreen::kName) || HasScreenBelow(parent, kListCreateScreen))
        return false;
    CBaseScreen::MarkForClose(this);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    return true;
}

// If the click is held for a flash, HandleInput finishes it later through m_pending; otherwise the
// button acts at once. Both ways end in HandleButton.
void CGuildListScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button->GetName());
}

// Works by name alone, so a held button and an immediate one are handled alike.
void CGuildListScreen::HandleButton(const std::string &name)
{
    if (name == kSortName)
    {
        // Changed before RefreshList, which plans its fetch from it. The search text is kept, so a
        // search carries over to the next mode.
        m_listMode = NGuildList::NextMode(m_listMode);
        if (m_modeLabel != nullptr)
            m_modeLabel->SetText(NGuildList::ModeName(m_listMode));
        RefreshList();
    }
    else if (name == kSearchEditName)
        OpenSearchInput();
    else if (name == kSearchGoName)
        RefreshList();
    else if (name == kCreateName)
        OpenCreation();
    else if (name.rfind(kViewPrefix, 0) == 0)
        OpenClan(NGuildList::ClanIDOfButton(name));
    else if (name == kBackName)
    {
        CBaseScreen::MarkForClose(this);
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
    }
}

// This screen is the delegate: each change arrives in TextChanged, and accepting starts the
// search. The present text is handed over so that the player goes on from it. The data lives only
// for the length of this call.
void CGuildListScreen::OpenSearchInput()
{
    STextInputScreenData entry;
    entry.pDelegate = this;
    entry.fMaxLines = 1.0f;
    entry.fMaxWidth = 137.0f;
    entry.iMaxCharacters = -1;
    entry.iReturnKeyType = 6;
    entry.sButtonText = "Search";
    entry.sHintText = "Search...";
    entry.sText = m_searchText;
    entry.vBannedCharacters = NGuild::SSettings::ForbiddenCharacters;
    AddScreen(new CTextInputScreen(m_pSystemPointers), &entry, 0, kListChildPriority);
}

// Three outcomes, tested in this order: creation switched off gives an alert, access gives the
// creation screen, and anything else gives the club popup. The switch comes first, so club members
// get the alert too.
void CGuildListScreen::OpenCreation()
{
    if (!NGuild::SSettings::GuildCreationEnabled)
    {
        SAlertScreenData alert(nullptr, m_pLoc != nullptr ? m_pLoc->GetText(kListCreationTitle) : std::string(),
                               m_pLoc != nullptr ? m_pLoc->GetText(kListCreationOff) : std::string());
        if (CZorbsBaseScreen *screen =
                GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            AddScreen(screen, &alert, 0, kListChildPriority);
        return;
    }
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The profile matters only if club access is required; in that case a missing profile counts
    // as no access.
    if (!NGuild::SSettings::ClubAccessRequiredToCreateGuild || (profile != nullptr && profile->HasClubRoomEntryPremium()))
    {
        // Goes to the parent, unlike the alert and the popup, which are children of this list and
        // so stop its input while they are open.
        if (CBaseScreen *parent = GetParent())
            if (CZorbsBaseScreen *screen =
                    GetScreenForParadigm(kListCreateScreen, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
                parent->AddScreen(screen, nullptr, 0, kListChildPriority);
        return;
    }
    SClubJoinPopupData club(nullptr, "CLUB ACCESS REQUIRED");
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(kListClubJoinPopup, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &club, 0, kListClubPopupPriority);
}

// Finds a row's button by clan name. Rows hold only the ID, so the name is looked up in m_fetched.
// If two clans share a name, the upper row wins, and a prefix with no name after it gives null.
CBaseButton *CGuildListScreen::FindWidgetButton(const std::string &name) const
{
    const std::string prefix = kViewByNamePrefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return nullptr;
    const std::string clanName = name.substr(prefix.size());
    for (const SRow &row : m_rows)
    {
        if (row.button == nullptr || row.clanID.empty())
            continue;
        for (const NGuild::SGuildInfo &clan : m_fetched)
            if (clan.sGuildID == row.clanID && clan.sGuildName == clanName)
                return row.button;
    }
    return nullptr;
}

void CGuildListScreen::OpenClan(const std::string &id)
{
    // The information screen copies its data when it is added.
    SGuildInfoScreenData info;
    // Set first as a fallback: if the clan is not among the fetched ones, the information screen
    // still gets the ID.
    info.sGuildInfo.sGuildID = id;
    for (const NGuild::SGuildInfo &clan : m_fetched)
        if (clan.sGuildID == id)
            info.sGuildInfo = clan;
    info.bFromGuildList = true;
    // Added to the parent because this screen closes right after and would take its children with
    // it.
    if (CBaseScreen *parent = GetParent())
        if (CZorbsBaseScreen *screen = GetScreenForParadigm(kListInfoScreen, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            parent->AddScreen(screen, &info, 0, kListChildPriority);
    CBaseScreen::MarkForClose(this);
}

void CGuildListScreen::TextChanged(const std::string &text)
{
    const CFont *font = nullptr;
    boost::shared_ptr<CFont> held;
    if (m_pFontManager != nullptr)
    {
        // The shared pointer keeps the font alive while the plain pointer is in use below.
        held = m_pFontManager->GetFont(kListRowFont);
        font = held.get();
    }
    // Only stores and shows the filtered text; no fetch starts until the text is accepted.
    SetSearchText(CTextInputScreen::FilterText(text, font, {}));
}

// Starts no fetch, and m_searchText keeps what the last TextChanged stored.
void CGuildListScreen::TextCancelled() {}

void CGuildListScreen::TextAccepted()
{
    RefreshList();
}

// The placeholder goes only into the text on screen. m_searchText keeps what was given, so the
// placeholder is never searched for.
void CGuildListScreen::SetSearchText(const std::string &text)
{
    m_searchText = text;
    if (m_search != nullptr)
        m_search->SetText(StringHelper::IsBlank(text) ? std::string(kSearchPlaceholder) : text);
}

// Works out the content size as Init does and resizes the field, the box and the list. The top bar
// and title need nothing here, as Process places them on each pass.
void CGuildListScreen::HandleEvent(ScreenResizedEvent *, bool &)
{
    if (const SScreenMetrics *metrics = GetScreenMetrics())
    {
        m_screenWidth = static_cast<float>(metrics->logicalWidth);
        m_screenHeight = static_cast<float>(metrics->logicalHeight);
    }
    m_contentWidth = m_screenWidth - 26.0f;
    m_contentHeight = m_screenHeight - 120.0f;
    if (m_searchFrame != nullptr)
        m_searchFrame->SetWidth(m_contentWidth - 322.0f);
    // The hit area is updated after the size, or taps would still go by the old width.
    if (auto *edit = dynamic_cast<CColouredButton *>(m_searchEdit))
        edit->SetSize(m_contentWidth - 322.0f, 30.0f), edit->UpdateHitArea();
    if (auto *box = dynamic_cast<CCompoundSprite *>(m_playerBox); box != nullptr && box->GetWidth() > 0.0f &&
                                                                  box->GetHeight() > 0.0f)
        box->SetScale(m_contentWidth / box->GetWidth(), m_contentHeight / box->GetHeight());
    // Last, because it reads the content size worked out above.
    LayoutList();
}
