/*
 * Shows one of four clan rankings as rows, taken either from the shared clan list cache or page by
 * page from a fetch task. The free functions in NGuildTopClans decide what to read, store and say;
 * the screen's methods act on those answers. Refresh starts a board over, Process polls the task
 * on each pass, and TakeBatch turns a page into rows and asks for the next. A tab click only
 * records the new board, and the refresh waits until the old rows have popped out. m_shown ties it
 * together: its order gives the positions, and VIEW looks its clan up there.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildLeaderboardsScreen.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Guilds/ClanListCache.h"
#include "Game/Social/Guilds/Tasks/FetchGuildListTask.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/GuildSymbolDisplay.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildListScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildRemoteMembersScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include <algorithm>

namespace GuildTopClansParts
{
constexpr const char *kTopSheet = "clans_sheet";
constexpr const char *kTopRowFont = "verodizu_20_black_stroke";
constexpr const char *kTopButtonFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kTopFolder = "Assets/JSON/UILayout/Clans/";
constexpr float kTopItemHeight = 21.0f;
} // namespace GuildTopClansParts

namespace TParts = GuildTopClansParts;

namespace NGuildTopClans
{
// Built on the first call and kept for the whole program, so the pointers FindTab returns into it
// stay valid. The x values are 75 apart and centred on 0, so another tab means moving them all.
const std::vector<STab> &Tabs()
{
    // The index does not follow the order on screen: CLUB stands second but has index 2 and board
    // 8. The overall tab has to keep index 0 and board 5, because m_tabIndex and m_board start
    // with those values before any click.
    static const std::vector<STab> tabs = {
        {"Top_Overall", "OVERALL", 0, 5, -112.5f},
        {"Top_Club", "CLUB", 2, 8, -37.5f},
        {"Top_Card", "CARD", 3, 7, 37.5f},
        {"Top_Classic", "CLASSIC", 1, 6, 112.5f},
    };
    return tabs;
}

// Compares by content. The null for other names is what lets ButtonPressed go on and try the name
// as a VIEW button.
const STab *FindTab(const std::string &name)
{
    for (const STab &tab : Tabs())
        if (name == tab.name)
            return &tab;
    return nullptr;
}

// With a fresh cache, board 5 gives true, while board 8 gives false and is fetched.
bool ShowsCache(std::int32_t board, bool cacheExpired)
{
    return board == kOverallBoard && !cacheExpired;
}

// The cache must have expired as well, so a list stored in the meantime by the clan list screen is
// not replaced and its time not restarted. An empty answer is not stored, so the next visit
// fetches again.
bool StoresCache(std::int32_t board, bool failed, bool morePages, std::size_t clans, bool cacheExpired)
{
    return board == kOverallBoard && !failed && !morePages && clans > 0 && cacheExpired;
}

// Uses the clan list screen's own merge, so both lists drop the same repeated and disbanded clans.
std::size_t TakeBatch(std::vector<NGuild::SGuildInfo> &shown, const std::vector<NGuild::SGuildInfo> &batch)
{
    return NGuildList::AppendNewClans(shown, batch);
}

// The order of the tests matters. An error wins even when more pages are known, as TakeBatch then
// stops fetching. Emptiness is judged only after the last page: no clans so far with a page to
// follow still gives Loading.
ETail TailOf(bool failed, bool morePages, std::size_t shownClans)
{
    if (failed)
        return ETail::Error;
    if (morePages)
        return ETail::Loading;
    return shownClans == 0 ? ETail::Empty : ETail::None;
}

const char *TailText(ETail tail)
{
    switch (tail)
    {
    case ETail::Loading:
        return CGuildLeaderboardsScreen::kLoadingRow;
    case ETail::Error:
        return "There was a problem fetching top clans.\nPlease try again later.";
    case ETail::Empty:
        return "THERE ARE NO TOP CLANS...";
    case ETail::None:
        break;
    }
    return "";
}
} // namespace NGuildTopClans

CGuildLeaderboardsScreen::CGuildLeaderboardsScreen(CGameSystemPointers *bundle)
    : CGuildRosterTab(kName, bundle, TParts::kTopItemHeight)
{
}

// Defined here, not in the header, because the header only forward declares the task type and
// unique_ptr needs the full type to delete it.
CGuildLeaderboardsScreen::~CGuildLeaderboardsScreen() { m_task.reset(); }

// Builds the frame, then the tabs, then loads the first board. If BuildFrame fails, no tab is made
// and m_pTabBar stays null, which PlaceTabBar checks.
void CGuildLeaderboardsScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    if (!BuildFrame(data))
    {
        QXAssert(false, "CGuildLeaderboardsScreen - no screen data provided");
        return;
    }
    // The fonts and the sheet are requested before the widgets below look them up by name.
    for (const char *font : {"verodizu_44", TParts::kTopRowFont, TParts::kTopButtonFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    StartUsingAsset(CAssetBag::eAssetType_Texture, TParts::kTopSheet);
    const auto sprite = [this](const char *file) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(TParts::kTopSheet, file) : nullptr;
    };
    m_pTabBar = new CBasePositionableObject();
    m_root->AddChild(m_pTabBar);
    for (const NGuildTopClans::STab &tab : NGuildTopClans::Tabs())
    {
        // The third sprite repeats the normal one, so the tab has no look of its own for that
        // state; the VIEW button passes its greyed frame there.
        auto *button = new CSpriteChangeButton(m_pInput, tab.name, sprite("clans_bottom_button_small"),
                                               sprite("clans_bottom_button_small_pressed"),
                                               sprite("clans_bottom_button_small"), PopupParts::kClickSound, false,
                                               tab.x, 0.0f);
        CTextObject *label = MakeText(*button, TParts::kTopButtonFont, tab.label, 0, 0.0f, -4.0f);
        label->SetScale(0.9f, 0.9f);
        RegisterText(tab.name, label);
        CCompoundSprite *highlight =
            AccountPopupParts::AddCompound(m_pTextureManager, *button, TParts::kTopFolder, "clans_bottom_button_small_highlight.json");
        // Has to agree with the starting m_tabIndex, since a click on the tab already selected
        // loads nothing.
        highlight->SetShown(tab.index == 0);
        m_highlights[tab.name] = highlight;
        m_pTabBar->AddChild(button);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(button);
        m_fixedButtons.push_back(button);
        m_pFrameGroup->AddPoppingChild(button);
    }
    // Sets the bar in place at once; Process repeats this on each pass.
    PlaceTabBar();
    Refresh();
    // Pops in the frame and tabs only. The rows have their own group, which Process pops in once
    // there are rows.
    m_pFrameGroup->PopIn();
}

// The highlights and the tab bar are plain pointers to widgets under m_root, so they are dropped
// before the base class's Uninit and cannot be followed afterwards.
void CGuildLeaderboardsScreen::Uninit()
{
    m_task.reset();
    m_highlights.clear();
    m_pTabBar = nullptr;
    CGuildRosterTab::Uninit();
}

// Gives 0 when there is no manager or the time is not positive. Without that test a time of -1
// would turn into a huge unsigned number.
std::uint64_t CGuildLeaderboardsScreen::Now() const
{
    const QXManager *manager = QXManager::Instance();
    const std::int64_t now = manager != nullptr ? manager->GetServerTime() : 0;
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

// Keeps the tabs on the lower frame wherever it moves. The bar is a direct child of m_root, so the
// root's position is taken off: a frame at (240, 300) under a root at (240, 160) puts the bar at
// (0, 140).
void CGuildLeaderboardsScreen::PlaceTabBar()
{
    if (m_pTabBar == nullptr || pLowerFrame == nullptr || !m_root)
        return;
    const CVec3 at = pLowerFrame->GetAccumulatedPosition();
    m_pTabBar->SetPosition(at.x - m_root->GetPosition().x, at.y - m_root->GetPosition().y);
}

// Joins the names with commas in the map's alphabetical order if several highlights show, such as
// "Top_Card,Top_Club", and gives "" if none does.
std::string CGuildLeaderboardsScreen::GetHighlightedTab() const
{
    std::string shown;
    for (const auto &[name, highlight] : m_highlights)
        if (highlight != nullptr && highlight->IsShown())
            shown += shown.empty() ? name : "," + name;
    return shown;
}

// Starts the board in m_board over. Rows, status text, task and clans all go before new ones come
// in, so nothing of the former board mixes with the new one.
void CGuildLeaderboardsScreen::Refresh()
{
    m_refreshPending = false;
    m_rowsReady = false;
    ClearRows();
    UnregisterText("placeholder");
    m_tail.clear();
    // Only this tab's own fetch goes: its answers are dropped with it, other screens' requests run on.
    m_task.reset();
    m_shown.clear();
    if (NGuildTopClans::ShowsCache(m_board, IsClanListCacheExpired(Now())))
    {
        const std::vector<NGuild::SGuildInfo> cached = g_ClanListCache;
        NGuildTopClans::TakeBatch(m_shown, cached);
        AddRows(0);
        if (m_shown.empty())
            SetTail(NGuildTopClans::TailText(NGuildTopClans::ETail::Empty));
    }
    else
    {
        ++m_tasksStarted;
        // The arguments are status filter, board, search text and top clans, the same order as in
        // the clan list's CreateFetchTask.
        m_task = std::make_unique<NGuild::CFetchGuildListTask>(m_pSystemPointers, 0, m_board, std::string(), true);
        m_task->Start();
    }
    // True on the fetch path, where the list was just cleared. The cached path has already added
    // its rows or its empty text.
    if (m_pList->GetItemCount() == 0)
        SetTail(kLoadingRow);
}

// Adds an item and does not replace an earlier one, so callers clear or trim the tail first.
void CGuildLeaderboardsScreen::SetTail(const std::string &text)
{
    m_tail = text;
    AddTextItem(text);
    m_pList->Relayout();
}

// Treats items past the first m_rowIDs.size() as tail, which holds only while clan rows come first
// with one ID each. With 3 IDs and 6 items it deletes 5, 4 and 3; going backwards keeps the
// remaining indexes right.
void CGuildLeaderboardsScreen::TrimTail()
{
    UnregisterText("placeholder");
    m_tail.clear();
    // The cast keeps the comparison signed. With an empty list the index starts at -1, which would
    // pass as a huge number against an unsigned size.
    for (int index = m_pList->GetItemCount() - 1; index >= static_cast<int>(m_rowIDs.size()); --index)
    {
        // The item leaves its text to its owner.
        if (CUIListItem *item = m_pList->GetItem(index))
            item->DeleteChildren();
        m_pList->DeleteItem(index, false);
    }
}

// Needs a live m_task, which Process checks. It ends either by asking for the next page and
// keeping the task, or by dropping the task.
void CGuildLeaderboardsScreen::TakeBatch()
{
    TrimTail();
    const bool failed = m_task->GetError() != NGuild::EError::ERR_GUILD_NO_ERROR;
    // Pages count from 0: of 3 pages, page 1 has another after it (2 < 3) and page 2 has none.
    const bool morePages = static_cast<std::uint64_t>(m_task->GetPage() + 1) < m_task->GetPageCount();
    // Taken before the merge, so only the new clans get rows. After an error nothing is merged and
    // the rows of earlier pages stay.
    const std::size_t from = m_shown.size();
    if (failed)
        QX_PRINT("Error getting guilds: %s", NGuild::ErrorCodeToString(m_task->GetError()).c_str());
    else
        NGuildTopClans::TakeBatch(m_shown, m_task->GetGuilds());
    AddRows(from);
    const NGuildTopClans::ETail tail = NGuildTopClans::TailOf(failed, morePages, m_shown.size());
    if (tail != NGuildTopClans::ETail::None)
        SetTail(NGuildTopClans::TailText(tail));
    if (morePages && !failed)
    {
        m_task->FetchPage();
        return;
    }
    // Read once, so the expiry test and the stored time agree.
    const std::uint64_t now = Now();
    if (NGuildTopClans::StoresCache(m_board, failed, morePages, m_shown.size(), IsClanListCacheExpired(now)))
        StoreClanListCache(m_shown, now);
    m_task.reset();
}

// A clan's position is its index plus one: if 20 clans are listed already, the next batch starts
// at 21.
void CGuildLeaderboardsScreen::AddRows(std::size_t from)
{
    for (std::size_t n = from; n < m_shown.size(); ++n)
        CreateRow(m_shown[n], n + 1);
    if (!m_shown.empty())
        for (std::size_t n = NGuildRoster::FillerItems(static_cast<std::size_t>(m_pList->GetItemCount()),
                                                       m_pList->GetHeight(), m_itemHeight, false);
             n > 0; --n)
            AddTextItem("");
    m_pList->Relayout();
    // Only a batch that starts the list goes to the top; later pages leave the player's place
    // alone.
    if (from == 0 && m_scroller)
        m_scroller->SetOffset(0.0f, 0.0f);
    m_rowsReady = true;
}

// Lays the row out from its centre. With W at 400 the edges are -200 and 200, the main part runs
// from -165 to 125, and the rank bar is 290 wide, centred at -20.
void CGuildLeaderboardsScreen::CreateRow(const NGuild::SGuildInfo &clan, std::size_t position)
{
    const float W = m_pList->m_cellWidth;
    const float H = m_itemHeight;
    const auto sprite = [this](const char *file) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(TParts::kTopSheet, file) : nullptr;
    };
    // Rows go before the status row and the fillers.
    TrimTail();
    CUIListItem *item = AddRowItem(clan.sGuildID);
    auto *cells = new CBasePositionableObject();
    item->AddChild(cells);
    const float left = -W * 0.5f;
    const float right = W * 0.5f;
    const float mainLeft = left + 35.0f;
    const float mainRight = right - 75.0f;
    AddRankBar(*cells, position, mainRight - mainLeft, (mainLeft + mainRight) * 0.5f);
    // Text names carry the clan ID and must differ between rows, which holds because the merge
    // lets each ID into m_shown once.
    RegisterText("position_" + clan.sGuildID,
                 MakeText(*cells, TParts::kTopRowFont, std::to_string(position), -1, left + 5.0f, 0.0f));
    if (CBasePositionableObject *symbol = NGuild::BuildSymbolDisplay(clan.sCustomData.sSymbol, m_pTextureManager, 0))
    {
        // Fits the larger side to the row height: a 42 by 30 symbol in a row of 21 gets scale 0.5.
        // The size test avoids dividing by zero.
        const float size = std::max(symbol->GetScaledWidth(), symbol->GetScaledHeight());
        if (size > 0.0f)
            symbol->SetScale(H / size, H / size);
        symbol->SetPosition(mainLeft + H * 0.5f, 0.0f);
        cells->AddChild(symbol);
    }
    CProfanityFilterConfig *filter = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    // Only the text shown is censored; the record in m_shown, which OpenClan hands on, keeps the
    // name as fetched.
    RegisterText("name_" + clan.sGuildID, MakeText(*cells, TParts::kTopRowFont,
                                                   CProfanityFilter::GetCensored(filter, clan.sGuildName), -1,
                                                   mainLeft + H + 15.0f, 0.0f));
    auto *score = new CValueDisplay(clan.iScore,
                                    m_pFontManager != nullptr ? m_pFontManager->GetFont(TParts::kTopRowFont) : nullptr,
                                    m_pSystemPointers, CValueDisplay::kAlignRight, CValueDisplay::kIconLeft,
                                    eValueDisplayType_ClanKeys, "", "", false);
    score->SetPosition(mainRight - 5.0f, 0.0f);
    cells->AddChild(score);
    // The clan ID travels in the button's name, and ButtonPressed cuts it out again after the
    // prefix.
    auto *view = new CSpriteChangeButton(m_pInput, kViewPrefix + clan.sGuildID, sprite("clans_rect_button_red"),
                                         sprite("clans_rect_button_red_pressed"), sprite("clans_rect_button_greyed"),
                                         PopupParts::kClickSound, false, right - 5.0f - 32.5f, 0.0f);
    if (view->GetHeight() > 0.0f && view->GetWidth() > 0.0f)
    {
        // Takes the smaller ratio so both limits hold and the shape is kept: a 130 by 50 button in
        // a row of 21 gets min(0.5, 0.38), so 0.38.
        const float scale = std::min(65.0f / view->GetWidth(), (H - 2.0f) / view->GetHeight());
        view->SetScale(scale, scale);
    }
    MakeText(*view, TParts::kTopButtonFont, "VIEW", 0, 0.0f, -5.0f);
    cells->AddChild(view);
    AddRowButton(view);
    AddRowEdges(*cells, 30.0f, W + 120.0f);
    m_pRowGroup->AddPoppingChild(cells);
}

void CGuildLeaderboardsScreen::Process(const GameTime &time)
{
    CGuildRosterTab::Process(time);
    if (!m_root)
        return;
    PlaceTabBar();
    // Waits for the old rows to finish popping out, because Refresh deletes them. If several tabs
    // are clicked meanwhile, only the last one is loaded.
    if (m_refreshPending && m_pRowGroup->GetState() == ePoppingState_Hidden)
        Refresh();
    // Comes after the refresh, so rows from the cache start popping in on the same pass.
    if (m_rowsReady && m_pList->GetItemCount() > 0)
    {
        m_rowsReady = false;
        m_pRowGroup->PopIn();
    }
    if (!m_task || !m_task->Update())
        return;
    if (m_task->HasNewResults())
    {
        // Has to come before TakeBatch, which may start the next page or delete the task.
        m_task->ClearNewResults();
        TakeBatch();
        return;
    }
    // Finished without handing a batch over.
    TrimTail();
    SetTail(NGuildTopClans::TailText(NGuildTopClans::ETail::Empty));
    m_task.reset();
}

void CGuildLeaderboardsScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    const std::string &name = button->GetName();
    if (const NGuildTopClans::STab *tab = NGuildTopClans::FindTab(name))
    {
        // Clicking the tab already selected starts no fetch.
        if (tab->index != m_tabIndex)
        {
            m_pRowGroup->PopOut(0.0f);
            m_tabIndex = tab->index;
            m_board = tab->board;
            m_refreshPending = true;
        }
        for (const auto &[tabName, highlight] : m_highlights)
            if (highlight != nullptr)
                highlight->SetShown(tabName == name);
        return;
    }
    // A result of 0 from rfind with start 0 means the name begins with the prefix.
    if (name.rfind(kViewPrefix, 0) == 0 && dynamic_cast<CSpriteChangeButton *>(button) != nullptr && InVisibleRow(button))
        OpenClan(name.substr(std::char_traits<char>::length(kViewPrefix)));
}

void CGuildLeaderboardsScreen::OpenClan(const std::string &clanID)
{
    // The row's own record: the clans shown for this tab.
    const auto found = std::find_if(m_shown.begin(), m_shown.end(),
                                    [&clanID](const NGuild::SGuildInfo &clan) { return clan.sGuildID == clanID; });
    // Climbs the parents to the popup that holds the other clan's record. If there is none, or the
    // clan is no longer in m_shown, nothing opens.
    CBaseScreen *host = GetParent();
    while (host != nullptr && dynamic_cast<CGuildInfoScreen *>(host) == nullptr)
        host = host->GetParent();
    auto *info = dynamic_cast<CGuildInfoScreen *>(host);
    if (found == m_shown.end() || info == nullptr)
        return;
    info->GetRemoteGuildInfo() = *found;
    // The popup enters its view of the other clan before the members tab takes its record.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new NGuild::CRemoteGuildSelectedEvent());
    info->OpenTab(CGuildRemoteMembersScreen::kName);
}
