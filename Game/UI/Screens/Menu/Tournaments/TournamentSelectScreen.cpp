/*
 * Shows a grid of tournament cards from which the player joins a tournament or, when spectating,
 * picks one to watch. The filter, category and search text are turned into a search, and the
 * replies of the list searches are parked in m_pendingResults or m_pendingMore until Process
 * reaches a state that may change the list. That state machine also runs the slides: the screen
 * comes in, the first search starts, old cards leave, new cards appear, and further pages load as
 * empty cards come into view. A typed code takes a separate path that opens its tournament
 * directly. Leaving notes a target first, slides everything out and then lets FinishClose open
 * what follows.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Screens/Menu/AccountSignIn.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/SignInPopupData.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Click.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Math/Transitions/Transition.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>

namespace TournamentSelectDetail
{
constexpr const char *kSheet = "lobby_screen";
constexpr const char *kFontA = "verodizu_30_yellow_grey_stroke";
constexpr const char *kFontC = "verodizu_24_black_stroke";
constexpr const char *kFontD = "verodizu_30_black_stroke";
constexpr const char *kHeaderFolder = "Assets/JSON/UILayout/Leaderboards/";
constexpr const char *kHeaderFile = "leaderboard_header.json";
constexpr const char *kNoResults = "No tournaments found.";
constexpr int kColumns = 3;
// Text ids indexed by filter number. Filters count from 1, so slot 0 is padding; filter 3, for
// example, reads 180.
constexpr int kFilterTexts[] = {0, 177, 179, 180, 183, 184};
// Text ids indexed by category number, padded at slot 0 like the filters. The order has to follow
// the category numbering, because BuildHeader indexes this table and the names below with the same
// value.
constexpr int kCategoryTexts[] = {0, 185, 186, 187, 188, 209};
// These strings serve as the button names of the category row, so a click is mapped back to its
// category by comparing names. HandleButton recognises the group by the "category_" prefix; a
// category without it would not reach that branch.
constexpr const char *kCategoryNames[] = {"NULL", "category_live", "category_trending", "category_popular",
                                          "category_followed", "category_myreplays", "category_COUNT",
                                          "category_usersearch"};

std::string Text(const CLoc *loc, int id)
{
    return loc != nullptr ? loc->GetText(static_cast<std::uint32_t>(id)) : std::string();
}

float ScreenW() { return static_cast<float>(GetScreenMetrics()->logicalWidth); }
float ScreenH() { return static_cast<float>(GetScreenMetrics()->logicalHeight); }
} // namespace TournamentSelectDetail

namespace TournamentBrowse
{
// The layout is built once, on the first call, and shared from then on. The page sizes have two
// uses: they are the counts asked of the search, and a reply of exactly that size is taken to mean
// that more may follow.
const STournamentCardLayout &CardLayout()
{
    static const STournamentCardLayout layout = [] {
        STournamentCardLayout made;
        made.firstPageSize = 30;
        made.furtherPageSize = 30;
        return made;
    }();
    return layout;
}

// Gives "NULL" for a value outside the table, negative ones included, so a category from outside
// can be passed without a check.
std::string CategoryName(std::int32_t category)
{
    if (category < 0 || category >= static_cast<std::int32_t>(std::size(TournamentSelectDetail::kCategoryNames)))
        return "NULL";
    return TournamentSelectDetail::kCategoryNames[category];
}

// Compares whole names from the live category to the player's own. Anything else gives 0, which
// HandleButton ignores: "category_usersearch" passes its prefix test but still starts no search.
std::int32_t CategoryOfButton(const std::string &name)
{
    for (std::int32_t c = eCategory_Live; c <= eCategory_Mine; ++c)
        if (name == CategoryName(c))
            return c;
    return 0;
}

// Cycles through filters 1 to 5: 2 gives 3, 4 gives 5, and 5 wraps to 1. Zero and values out of
// range also land on 1, so the result can index the label tables directly.
std::int32_t NextFilter(std::int32_t filter) { return filter >= 1 && filter < 5 ? filter + 1 : 1; }

// Builds the search without touching the screen; all it needs comes in through the two arguments.
// The chosen filter applies in both modes, whereas the category, the search text and the excluded
// ids matter only when spectating.
Tournament::STournamentSearchFilter BuildSearchFilter(const STournamentSelectFilter &selection,
                                                      const SSearchContext &context)
{
    Tournament::STournamentSearchFilter out;
    switch (selection.filter)
    {
    case 1:
        break;
    case 2:
        out.gameMode = "Assault";
        break;
    case 3:
        out.gameMode = "Defense";
        break;
    case 4:
        out.gameMode = "CardBattle";
        break;
    case 5:
        out.clubOnly = true;
        break;
    default:
        // Filter 0 and unknown values end up here. The switch sets nothing for them, so if
        // execution continues the search has no mode or club restriction, as with filter 1.
        _QXAssert(false, "Unhandled tournament search filter.", __FILE__, __PRETTY_FUNCTION__, __LINE__);
        break;
    }
    const auto byDate = Tournament::STournamentSearchSort {"createdAt", true};
    const auto byLikes = Tournament::STournamentSearchSort {"likes", true};
    // Joining leaves early with a fixed set of options sorted by date alone. Search text is not
    // used here because in this mode it holds a tournament code, which SearchOrGo looks up by id.
    if (!context.spectating)
    {
        out.startFilter = 2;
        out.completionFilter = 2;
        out.sortFields = {byDate};
        out.includePrivate = false;
        out.includeFull = false;
        out.includeOpen = false;
        out.includeEmpty = true;
        return out;
    }
    out.startFilter = 1;
    out.includePrivate = true;
    out.includeFull = true;
    out.includeEmpty = false;
    out.includeOpen = true;
    out.playerName = selection.searchText;
    // The tournaments the player is already in are kept out of the results. The context can carry
    // empty ids, which are dropped here so that no blank entry joins the exclusions.
    for (const std::string &id : context.activeIds)
        if (!id.empty())
            out.excludedIds.push_back(id);
    switch (selection.category)
    {
    case eCategory_Live:
        // Unlike the other categories, this one sets a completion filter and replaces the
        // includeOpen value set above with the one from the context.
        out.sortFields = {byDate};
        out.maxAgeMs = Tournament::Settings::max_age_live_ms;
        out.completionFilter = 2;
        out.includeOpen = context.showOpenTournaments;
        break;
    case eCategory_Trending:
        // Likes come first and the date second. The popular category sorts in the same way, so the
        // two differ only in the maximum age they allow.
        out.sortFields = {byLikes, byDate};
        out.maxAgeMs = Tournament::Settings::max_age_trending_ms;
        break;
    case eCategory_Popular:
        out.sortFields = {byLikes, byDate};
        out.maxAgeMs = Tournament::Settings::max_age_popular_ms;
        break;
    case eCategory_Followed:
        out.sortFields = {byDate};
        out.maxAgeMs = Tournament::Settings::expiry;
        out.playerIds = context.followed;
        break;
    case eCategory_Mine:
        out.sortFields = {byDate};
        out.maxAgeMs = Tournament::Settings::expiry;
        if (!context.myId.empty())
            out.playerIds = {context.myId};
        break;
    default:
        break;
    }
    return out;
}

// Both comparisons are strict. A tournament that starts at this very millisecond is too late, and
// one with 16 of 16 players is full, while 15 of 16 with a start one millisecond ahead still
// passes.
bool IsJoinable(const Tournament::STournamentPublicData &record, std::uint64_t nowMs)
{
    return record.startAt > nowMs && record.playerCount < record.maxPlayerCount;
}

bool IsTournamentCode(const std::string &code) { return Tournament::IsSearchableId(code); }

// Returns the text ids of an alert's title and message, or a pair of zeros when the versions
// agree; callers test the first id. The order decides mixed cases: a formatOrder of 1 with a
// gameOrder of -1 gives 225 and 226, because the negative test runs before the positive one.
std::pair<std::uint32_t, std::uint32_t> VersionAlert(const Tournament::SVersionComparison &versions)
{
    // Length before order: servers and other builds compare the texts this way.
    if (versions.formatLengthDiffers || versions.gameLengthDiffers)
        return {221, 222};
    if (versions.formatOrder < 0 || versions.gameOrder < 0)
        return {225, 226};
    if (versions.formatOrder > 0 || versions.gameOrder > 0)
        return {223, 224};
    return {0, 0};
}
} // namespace TournamentBrowse

using TournamentSelectDetail::Text;

CTournamentSelectScreen::CTournamentSelectScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

// The display objects are made with plain new and hung below m_root, so the tree is deleted here.
// If Init never ran there is no root and nothing to delete.
CTournamentSelectScreen::~CTournamentSelectScreen()
{
    if (m_root)
        m_root->DeleteChildren();
}

void CTournamentSelectScreen::RequestAssets()
{
    for (const char *font : {TournamentSelectDetail::kFontA, "verodizu_24", TournamentSelectDetail::kFontC,
                             TournamentSelectDetail::kFontD})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"shared_sheet", "lobby_screen", "clans_sheet", "rule_icons"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    // The seasons' sheets the program has, for the cards of open tournaments.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pTournamentSeasonData != nullptr && m_pTextureManager != nullptr)
        for (const std::string &sheet : m_pSystemPointers->m_pTournamentSeasonData->GetThemeUINames())
            if (!sheet.empty() && m_pTextureManager->HasTexture(sheet))
                StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

// Builds the whole screen but starts no search. Everything is left parked outside the visible
// area, Activate starts the slide, and Process sends the first search once that slide has ended.
void CTournamentSelectScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // A life token for the search callbacks. They hold it weakly and test it before they touch the
    // screen; Uninit drops it, so a reply that comes later does nothing. Any new callback that
    // captures this needs the same test.
    if (!m_alive)
        m_alive = std::make_shared<bool>(true);
    // SetFilter returns early when the value is unchanged. Starting from 0 makes the call at the
    // end of Init count as a change, so the button gets its label even for filter 1.
    m_filter = 0;
    STournamentSelectFilter selection;
    if (const auto *given = dynamic_cast<const STournamentSelectScreenData *>(data))
    {
        m_spectating = given->spectating;
        m_returnScreen = given->returnScreen;
        selection = given->selection;
    }
    else
        // Without its data the browser carries on joining with the default selection.
        _QXAssert(false, "Bad screen data", __FILE__, __PRETTY_FUNCTION__, __LINE__);
    if (m_pEventManager != nullptr)
    {
        // The stats overlay is switched on again by FinishClose, but only on the way to the main
        // menu, the store or the tournaments hub. The currency buttons come back in Uninit
        // whatever the destination.
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false, 0, 0));
        m_pEventManager->SendEvent(new CHideBuyInGameCurrencyButtonsEvent());
        m_pEventManager->SendEvent(new CHideEarnMedallionsEvent());
        m_pEventManager->SendEvent(new CHideEarnEnergyEvent());
    }
    // The filter labels are composed once here, by putting each filter's own text into the pattern
    // of text 176. SetFilter then only picks one by number. Without localisation the labels are
    // empty.
    for (std::int32_t f = 1; f <= 5; ++f)
        m_filterNames[static_cast<std::size_t>(f)] =
            m_pLoc != nullptr ? m_pLoc->FormatChecked("LOC_ID_176", Text(m_pLoc, 176),
                                                      {LocFormat::SArgument(Text(m_pLoc, TournamentSelectDetail::kFilterTexts[f]))})
                              : std::string();

    const float w = TournamentSelectDetail::ScreenW();
    const float h = TournamentSelectDetail::ScreenH();
    m_root = std::make_unique<CBasePositionableObject>();
    auto *background = new CColouredQuad(0.0f, 0.0f, w, h);
    background->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    background->SetColourRGBA(12, 16, 34, 255, CColouredQuad::kAllCorners);
    m_root->AddChild(background);

    // The list below the header, built first so that the header draws over cards scrolled beneath it.
    m_listHolder = new CBasePositionableObject();
    m_root->AddChild(m_listHolder);
    // This has to come before the list is built, because it works out m_listTop. The backdrop, the
    // list's position and height, and the place of the message for no results all depend on that
    // value.
    BuildHeader(w, h);
    m_root->RemoveChild(m_header);
    m_root->AddChild(m_header);
    // Under the header, in the background's colour: cards scrolled up beneath the rows stay hidden.
    auto *backdrop = new CColouredQuad(0.0f, 0.0f, w, m_listTop);
    backdrop->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    backdrop->SetColourRGBA(12, 16, 34, 255, CColouredQuad::kAllCorners);
    m_header->AddChildAtFront(backdrop);
    const STournamentCardLayout &layout = TournamentBrowse::CardLayout();
    m_list = new CUIList(this, w / 2.0f, m_listTop, w, h - m_listTop);
    m_list->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_list->m_columns = TournamentSelectDetail::kColumns;
    // The pitch of the grid is a card plus the gap to its neighbour, so a change to the spacing
    // moves the cards apart without resizing them.
    m_list->m_cellWidth = layout.cellSize.x + layout.spacing.x;
    m_list->m_cellHeight = layout.cellSize.y + layout.spacing.y;
    m_list->SetShown(false);
    // The distance the list travels. PlaceMoves multiplies it by a share from 0 (in place) to 1
    // (away): on a screen 320 high the list waits at -352 and comes to rest at 0.
    m_listBuiltY = -1.1f * h;
    m_listHolder->SetY(m_listBuiltY);
    m_listHolder->AddChild(m_list);
    // The list and this screen both keep hold of the scroller. SetScrolling and HandleInput switch
    // it on and off later, and its listener calls are what lead to further pages being requested.
    m_scroller = boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(this, false, true));
    m_scroller->m_dragAxis = CVec2(0.0f, 1.0f);
    m_scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 0.0f, 50.0f);
    m_scroller->AddListener(this);
    m_list->AddController(m_scroller);
    boost::shared_ptr<CUIListController_Click> click(new CUIListController_Click(this, true, 10.0f));
    click->AddListener(this);
    m_list->AddController(click);
    m_noResults = PopupParts::MakeText(m_pFontManager, TournamentSelectDetail::kFontD, TournamentSelectDetail::kNoResults,
                                       SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_noResults->SetPosition(w / 2.0f, m_listTop + 100.0f);
    m_noResults->SetShown(false);
    m_listHolder->AddChild(m_noResults);
    RegisterText(kNoResultsName, m_noResults);

    m_loading = new CBasePositionableObject();
    m_loading->SetPosition(w / 2.0f, h / 2.0f);
    m_loading->SetShown(false);
    m_root->AddChild(m_loading);
    CTextObject *loadingText = PopupParts::MakeText(m_pFontManager, TournamentSelectDetail::kFontD, Text(m_pLoc, 210),
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    loadingText->SetWrapWidth(true, 0.7f * w);
    m_loading->AddChild(loadingText);
    RegisterText(kLoadingName, loadingText);
    if (m_pTextureManager != nullptr)
    {
        auto *spinner = new CSpinner(m_pTextureManager->GetSpriteInfoPtr(TournamentSelectDetail::kSheet, "loading_wheel"));
        spinner->SetY(50.0f);
        m_loading->AddChild(spinner);
    }

    m_shade = new CBasePositionableObject();
    m_shade->SetPosition(w / 2.0f, h);
    m_root->AddChild(m_shade);
    auto *shade = new CColouredQuad(0.0f, 0.0f, w, 80.0f);
    shade->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    shade->SetColourRGBA(0, 0, 0, 255, CColouredQuad::kAllCorners);
    // Two of the four corners are made transparent, so the black fades out across the quad instead
    // of ending in a hard edge.
    shade->SetAlpha(0, 0);
    shade->SetAlpha(0, 1);
    m_shade->AddChild(shade);

    m_backHolder = new CBasePositionableObject();
    m_root->AddChild(m_backHolder);
    CTextObject *label = nullptr;
    if (CFlashingButton *back = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this,
                                                               m_backHolder, "Back", "BACK", MenuSubScreenParts::kBackButton,
                                                               true, 0.0f, 0.0f, std::string(), label))
    {
        back->SetPosition(MenuSubScreenParts::BottomLeft(*back, 5.0f).Resolve());
        // Two registrations are needed: AddButton lets the base screen process the button, and
        // m_buttons remembers it so that Uninit can take it out again. A button missing from
        // m_buttons would stay registered after Uninit.
        AddButton(back);
        m_buttons.push_back(back);
    }
    m_refreshHolder = new CBasePositionableObject();
    m_root->AddChild(m_refreshHolder);
    if (CFlashingButton *refresh = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/",
                                                                  "refresh_button.json", "refresh", this))
    {
        // The position is the button's centre, so half its size is subtracted along with the
        // margin. On a screen 480 wide, a button 60 wide is placed at x = 480 - 30 - 5 = 445.
        refresh->SetPosition(w - refresh->GetScaledWidth() / 2.0f - 5.0f, h - refresh->GetScaledHeight() / 2.0f - 2.0f);
        m_refreshHolder->AddChild(refresh);
        CTextObject *text = PopupParts::MakeText(m_pFontManager, TournamentSelectDetail::kFontA, "REFRESH",
                                                 SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        text->SetScale(0.8f, 0.8f);
        refresh->AddChild(text);
        AddButton(refresh);
        m_buttons.push_back(refresh);
    }

    // The given selection is put in place without a search, since the screen is not yet in a state
    // that accepts one. Process builds the first search from these values.
    SetCategory(selection.category, false);
    SetFilter(selection.filter, false);
    SetSearchText(selection.searchText);
    // With no group running and every clock at 0, PlaceMoves treats all parts as away. That is
    // what keeps the new screen out of sight until Activate.
    m_groupTime.fill(0.0f);
    m_groupRunning.fill(false);
    PlaceMoves();
}

// Builds the filter button, the search box and its go button for both modes, plus the store, tabs
// and category row when spectating. It also sets m_listTop, on which the rest of Init relies.
void CTournamentSelectScreen::BuildHeader(float w, float h)
{
    (void)h;
    m_header = new CBasePositionableObject();
    m_root->AddChild(m_header);
    // Fallback height, kept when the layout cannot be loaded or reports no height, so the
    // positions derived from it stay usable.
    float headerHeight = 80.0f;
    auto *header = new CBasePositionableObject();
    m_header->AddChild(header);
    if (m_pTextureManager != nullptr)
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(TournamentSelectDetail::kHeaderFolder,
                                                                          TournamentSelectDetail::kHeaderFile))
        {
            auto *strip = new CCompoundSprite(CVec2(), definition, nullptr);
            header->AddChild(strip);
            if (strip->GetScaledHeight() > 0.0f)
                headerHeight = strip->GetScaledHeight();
        }
    const float anchorY = m_spectating ? 36.0f : 0.0f;
    header->SetPosition(w / 2.0f, anchorY + headerHeight / 2.0f);
    // Below the category row when watching, below the search row when joining.
    m_listTop = anchorY + headerHeight / 2.0f + (m_spectating ? 62.0f : 25.0f);

    CTextObject *title = PopupParts::MakeText(m_pFontManager, TournamentSelectDetail::kFontA,
                                              Text(m_pLoc, m_spectating ? 171 : 202), SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_CENTRE);
    title->SetY(m_spectating ? -21.0f : -14.0f);
    header->AddChild(title);

    CTextureManager *textures = m_pTextureManager;
    const auto sprite = [textures](const char *sheet, const char *name) {
        return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    // The label becomes a child of its button, so it moves with it. The pointer is handed back
    // through labelOut because the filter's label is rewritten later.
    const auto addButton = [&](CSpriteChangeButton *button, const std::string &text, CTextObject *&labelOut) {
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        header->AddChild(button);
        labelOut = PopupParts::MakeText(m_pFontManager, TournamentSelectDetail::kFontA, text, SPRITE_ALIGNMENT_CENTRE,
                                        SPRITE_ALIGNMENT_CENTRE);
        labelOut->SetScale(0.8f, 0.8f);
        button->AddChild(labelOut);
        AddButton(button);
        m_buttons.push_back(button);
    };
    const float rowY = m_spectating ? 19.0f : 14.0f;
    m_filterButton = new CSpriteChangeButton(m_pInput, "filter", sprite(TournamentSelectDetail::kSheet, "leaderboard_button"),
                                             sprite(TournamentSelectDetail::kSheet, "leaderboard_button_pressed"),
                                             sprite(TournamentSelectDetail::kSheet, "leaderboard_button_selected"), "TAP",
                                             false, -230.0f, rowY);
    addButton(m_filterButton, std::string(), m_filterLabel);
    RegisterText("filter", m_filterLabel);

    CSpriteChangeButton *go = nullptr;
    CTextObject *goLabel = nullptr;
    if (m_spectating)
        go = new CSpriteChangeButton(m_pInput, "search_go", sprite(TournamentSelectDetail::kSheet, "leaderboard_button"),
                                     sprite(TournamentSelectDetail::kSheet, "leaderboard_button_pressed"),
                                     sprite(TournamentSelectDetail::kSheet, "leaderboard_button_selected"), "TAP", false,
                                     230.0f, rowY);
    else
        go = new CSpriteChangeButton(m_pInput, "search_go", sprite(TournamentSelectDetail::kSheet, "enter_code_button"),
                                     sprite(TournamentSelectDetail::kSheet, "enter_code_button_pressed"), nullptr, "TAP",
                                     false, 230.0f, rowY);
    addButton(go, m_spectating ? Text(m_pLoc, 172) : std::string("GO"), goLabel);

    const float boxWidth = m_spectating ? 215.0f : 120.0f;
    // The box ends 3 units to the left of the go button. With that button at 230 and 80 wide, a
    // box of 215 is centred at 230 - 40 - 3 - 107.5 = 79.5.
    const float boxX = go->GetPosition().x - go->GetScaledWidth() / 2.0f - 3.0f - boxWidth / 2.0f;
    if (textures != nullptr)
        if (CNineSlice *box = CreateNineSliceFrame(textures, TournamentSelectDetail::kSheet, "small_recess_blue", boxX,
                                                   rowY + 1.0f, boxWidth, 26.0f))
            header->AddChild(box);
    // A fully transparent button lies over the frame to catch taps, and the visible text is drawn
    // separately on top. It is 30 high against the frame's 26, so a tap just outside the edge
    // still counts.
    auto *edit = new CColouredButton(m_pInput, "search_edit", false, boxX, rowY + 1.0f, boxWidth, 30.0f);
    m_searchEdit = edit;
    edit->SetAlpha(0, CColouredQuad::kAllCorners);
    edit->AddDelegate({0xF, eButtonEvent_Clicked, this});
    header->AddChild(edit);
    AddButton(edit);
    m_buttons.push_back(edit);
    m_searchBoxText = PopupParts::MakeText(m_pFontManager, TournamentSelectDetail::kFontC, std::string(),
                                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_searchBoxText->SetPosition(boxX, rowY + 1.0f);
    m_searchBoxText->SetScale(m_spectating ? 0.95f : 0.7f, m_spectating ? 0.95f : 0.7f);
    header->AddChild(m_searchBoxText);
    RegisterText("search", m_searchBoxText);

    // The rest belongs to spectating. When joining, there is no store button, no tabs and no
    // category row.
    if (!m_spectating)
        return;
    // The compact store shortcut: its label, with the offer to remove forced ads for a player who spent little.
    auto *store = new CStoreButton(m_pSystemPointers, m_pInput, "store_button", sprite("shared_sheet", "tutorial_store_button"),
                                   "TAP", false, go->GetPosition().x - go->GetScaledWidth() / 2.0f, -17.0f);
    store->SetScale(0.8f, 0.8f);
    store->m_compact = true;
    store->UpdatePromoBadge(true);
    store->AddDelegate({0xF, eButtonEvent_Clicked, this});
    header->AddChild(store);
    AddButton(store);
    m_buttons.push_back(store);

    // The tabs: GAMES leads to the replay browser, TOURNAMENTS is this one.
    auto *tabs = new CBasePositionableObject();
    tabs->SetY(-4.0f - 42.0f);
    header->AddChild(tabs);
    MenuSubScreenParts::SBrowserTabs look;
    look.font = TournamentSelectDetail::kFontA;
    look.sheet = TournamentSelectDetail::kSheet;
    look.tournamentsShown = true;
    look.buttonName = "replays";
    CColouredButton *replays =
        MenuSubScreenParts::BuildBrowserTabs(*tabs, m_pInput, m_pFontManager, m_pTextureManager, this, look);
    AddButton(replays);
    m_buttons.push_back(replays);

    std::vector<MenuSubScreenParts::CCategoryRow::SEntry> categories;
    // The entries are added in category order, so category 1 becomes row entry 0. SetCategory
    // relies on this when it subtracts one to mark the chosen entry.
    for (std::int32_t c = TournamentBrowse::eCategory_Live; c <= TournamentBrowse::eCategory_Mine; ++c)
        categories.push_back({TournamentBrowse::CategoryName(c), Text(m_pLoc, TournamentSelectDetail::kCategoryTexts[c])});
    for (CBaseButton *button : m_categoryRow.Build(*header, 45.0f, m_pInput, m_pFontManager, m_pTextureManager, this,
                                                   TournamentSelectDetail::kFontA, TournamentSelectDetail::kSheet,
                                                   categories))
    {
        AddButton(button);
        m_buttons.push_back(button);
    }
}

void CTournamentSelectScreen::Uninit()
{
    // The token goes first, so that a callback which fires during the rest of the teardown, for
    // instance while requests are being cleared, already finds the screen gone.
    m_alive.reset();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pTournamentSearch != nullptr)
        m_pSystemPointers->m_pTournamentSearch->ClearPendingRequests();
    // The buttons are taken out of the base screen before the list of them is cleared, as the list
    // is the only record of what was added.
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    for (const char *name : {kNoResultsName, kLoadingName, "filter", "search"})
        UnregisterText(name);
    CZorbsBaseScreen::Uninit();
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CShowBuyInGameCurrencyButtonsEvent());
}

void CTournamentSelectScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CHideTitleEvent());
    m_categoryRow.Place();
    // The fonts have loaded by now: the filter's label is fitted again.
    const std::int32_t filter = m_filter;
    // Clearing the stored value gets past SetFilter's early return, so the label is set and
    // measured afresh although the filter itself has not changed.
    m_filter = 0;
    SetFilter(filter, false);
    m_state = eSlidingIn;
    m_nextState = eWaiting;
    StartGroup(eGroup_ScreenIn);
}

// ---- Moves ----

void CTournamentSelectScreen::StartGroup(eGroup group)
{
    // Restarts the group's clock even if it was part way through. The list is made visible before
    // it moves in, because the end of the outward move hides it, and placing everything at once
    // avoids a frame at the old position.
    m_groupTime[group] = 0.0f;
    m_groupRunning[group] = true;
    if (group == eGroup_ListIn && m_list != nullptr)
        m_list->SetShown(true);
    PlaceMoves();
}

// Advances the running groups. A finished group keeps its full time instead of going back to 0,
// which is how PlaceMoves knows that it has played and where its parts should rest.
void CTournamentSelectScreen::UpdateGroups(float dt)
{
    for (int g = 0; g < 4; ++g)
    {
        if (!m_groupRunning[static_cast<std::size_t>(g)])
            continue;
        float &time = m_groupTime[static_cast<std::size_t>(g)];
        time += dt;
        // The header, buttons and shade wait for kHeaderDelay before they move, so their groups
        // last longer by that amount. The list's groups have no delay.
        const float length = (g == eGroup_ScreenIn || g == eGroup_ScreenOut ? kHeaderDelay : 0.0f) + kMoveSeconds;
        if (time >= length)
        {
            time = length;
            m_groupRunning[static_cast<std::size_t>(g)] = false;
            // Once out of view the list is hidden. TransitionOut looks at this flag and does not
            // start the outward move again for a list that has already left.
            if (g == eGroup_ListOut && m_list != nullptr)
                m_list->SetShown(false);
        }
    }
    PlaceMoves();
}

// Works out positions from the group clocks alone, so it can be called at any time and gives the
// same result for the same times. With a share of 0.5 on a screen 480 wide, the back button's
// holder is at -240 and the refresh button's at 240.
void CTournamentSelectScreen::PlaceMoves()
{
    const float w = TournamentSelectDetail::ScreenW();
    const float h = TournamentSelectDetail::ScreenH();
    // 0 in place, 1 away; the screen's moves wait for their delay.
    const auto away = [this](eGroup in, eGroup out, float delay) {
        const auto part = [&](eGroup g) {
            return std::clamp((m_groupTime[g] - delay) / kMoveSeconds, 0.0f, 1.0f);
        };
        // The outward group wins over the inward one whenever it has any time on its clock. Code
        // that brings a part back in therefore has to clear the outward clock first, as the
        // appearing state in Process does for the list.
        if (m_groupRunning[out] || m_groupTime[out] > 0.0f)
            return Easing::QuadIn(part(out), 0.0f, 1.0f, 1.0f);
        if (m_groupRunning[in] || m_groupTime[in] > 0.0f)
            return Easing::QuadOut(part(in), 1.0f, -1.0f, 1.0f);
        // Neither group has started, so the part stays away. This is the case right after Init.
        return 1.0f;
    };
    const float screen = away(eGroup_ScreenIn, eGroup_ScreenOut, kHeaderDelay);
    if (m_backHolder != nullptr)
        m_backHolder->SetX(-w * screen);
    if (m_refreshHolder != nullptr)
        m_refreshHolder->SetX(w * screen);
    // The header travels its own depth and 60 units more, which takes it past the top edge. With
    // m_listTop at 138, it starts from -198.
    if (m_header != nullptr)
        m_header->SetY(-(m_listTop + 60.0f) * screen);
    if (m_shade != nullptr)
        m_shade->SetY(h + 100.0f * screen);
    if (m_listHolder != nullptr)
        m_listHolder->SetY(m_listBuiltY * away(eGroup_ListIn, eGroup_ListOut, 0.0f));
}

// ---- States ----

void CTournamentSelectScreen::Process(const GameTime &time)
{
    // Each frame advances the slides before looking at the state, so a move that ends in this
    // frame is noticed in the same frame. Button actions come last, after the state has settled.
    CZorbsBaseScreen::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    UpdateGroups(dt);
    if (m_root)
        m_root->ProcessAll(dt);
    switch (m_state)
    {
    case eSlidingIn:
        if (GroupEnded(eGroup_ScreenIn))
        {
            // Touches made during the slide are dropped, so they do not act as presses on the
            // screen that has just come to rest. The other states do the same when their moves
            // end.
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            StartSearch(BuildSearchFilter(), kSearchTag);
        }
        break;
    case eSlidingOut:
        // Closing waits for both outward groups, the screen's and the list's. The early return
        // matters: after FinishClose the screen is marked for closing and the code below has no
        // more work to do.
        if (GroupEnded(eGroup_ScreenOut) && GroupEnded(eGroup_ListOut))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            FinishClose();
            return;
        }
        break;
    case eWaiting:
        m_loading->SetShown(true);
        // An engaged optional means that an answer has arrived, even if it holds no tournaments;
        // an empty one means the screen is still waiting and the loading sign stays up.
        if (m_pendingResults)
        {
            m_loading->SetShown(false);
            // The results are moved into a local and the optional is reset before the list is
            // filled, so the same answer cannot be used again in a later frame.
            const auto results = std::move(*m_pendingResults);
            m_pendingResults.reset();
            FillList(results);
            m_state = eListAppearing;
            m_nextState = eIdle;
        }
        break;
    case eListAppearing:
        // Without this reset PlaceMoves would go on following the finished outward move and keep
        // the list away while its inward move runs.
        m_groupTime[eGroup_ListOut] = 0.0f;
        StartGroup(eGroup_ListIn);
        m_state = eListShowing;
        break;
    case eListShowing:
        if (GroupEnded(eGroup_ListIn))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            // The state is set before more is asked for. A full first page is followed by empty
            // cards, and if one of them is in view already the next page is requested without any
            // scrolling.
            m_state = m_nextState;
            CheckForMore();
        }
        break;
    case eListLeaving:
        if (GroupEnded(eGroup_ListOut))
        {
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            // Leads on to the waiting state. An answer that came while the old cards were leaving
            // is still parked and is used in the next frame.
            m_state = m_nextState;
        }
        break;
    case eIdle:
        // Further pages are added only while the list rests, so cards are not inserted during a
        // move.
        if (m_pendingMore)
        {
            const auto results = std::move(*m_pendingMore);
            m_pendingMore.reset();
            AppendResults(results);
            // The flag has to be cleared before CheckForMore, which does nothing while a request
            // is open. The check is repeated because empty cards may still be in view after this
            // page.
            m_waitingForMore = false;
            CheckForMore();
        }
        break;
    default:
        break;
    }
    // Both act only once the list rests (a tap on the search box while a search runs would open nothing).
    if (m_filterButton != nullptr)
        m_filterButton->SetDisabled(m_state != eIdle);
    if (m_searchEdit != nullptr)
        m_searchEdit->SetDisabled(m_state != eIdle);
    // A flashing button acts only after its flash has ended. The pointer is cleared before the
    // action, since a set pointer blocks HandleInput, ButtonPressed and item clicks.
    if (m_pendingButton != nullptr && !m_pendingButton->IsFlashing())
    {
        CFlashingButton *button = m_pendingButton;
        m_pendingButton = nullptr;
        HandleButton(button);
    }
}

void CTournamentSelectScreen::HandleInput(const GameTime &time)
{
    // Input stops while a pressed button is still flashing, during the way out and after closing,
    // so a second choice cannot compete with the first.
    if (m_pendingButton != nullptr || m_state == eSlidingOut || m_state == eNone)
        return;
    ProcessButtons(this);
    if (m_list == nullptr)
        return;
    // Only a list that SetScrolling allowed to scroll gets its scroller back here; a short list
    // keeps it disabled.
    if (m_listScrolls && m_pInput != nullptr && !m_pInput->IsTouchInState(0, 2))
        m_scroller->SetEnabled(true);
    m_list->Update(time, true);
}

void CTournamentSelectScreen::Draw()
{
    if (m_root)
        m_root->Render(true);
}

// ---- Buttons ----

void CTournamentSelectScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked || m_pendingButton != nullptr)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    // A flashing button is kept for Process to act on later, whereas the others act at once. While
    // one is kept, further clicks are refused by the test above.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        m_pendingButton = flashing;
        return;
    }
    HandleButton(button);
}

// Chooses the action by the button's name. Actions that change the selection or open the text
// input need the idle state; refresh has no such test because StartSearch itself ignores a call in
// the wrong state.
void CTournamentSelectScreen::HandleButton(CBaseButton *button)
{
    const std::string &name = button->GetName();
    const bool idle = m_state == eIdle;
    std::unique_ptr<IScreenData> none;
    if (name == "Back")
        HandleBackButton();
    else if (name == "refresh")
        StartSearch(BuildSearchFilter(), kSearchTag);
    else if (name == "search_edit")
    {
        if (idle)
            OpenTextInput();
    }
    else if (name == "search_go")
    {
        if (idle)
            SearchOrGo();
    }
    else if (name.find("filter") != std::string::npos)
    {
        if (idle)
            SetFilter(TournamentBrowse::NextFilter(m_filter), true);
    }
    else if (name == "CloudConnect")
        AccountSignIn::StartFromMenuScreen(m_pSystemPointers, dynamic_cast<CBasePositionableObject *>(button),
                                           "CTournamentSelectScreen");
    else if (name == "replays")
    {
        std::unique_ptr<IScreenData> replay = std::make_unique<Replays::CReplaySelectScreenData>();
        CloseToScreen("ReplaySelectScreen", replay);
    }
    else if (name.find("category_") != std::string::npos)
    {
        if (!idle)
            return;
        const std::int32_t category = TournamentBrowse::CategoryOfButton(name);
        // The player's own tournaments need a user id, so this makes the same session test that
        // BuildSearchFilter makes before reading the id. Without a session the prompt is offered
        // and the category stays as it was.
        if (category == TournamentBrowse::eCategory_Mine && QXSession::Instance()->GetState() != 1)
            ShowSignInPrompt();
        else if (category != 0)
            SetCategory(category, true);
    }
    else if (name == "store_button")
        CloseToScreen("Store", none);
}

// Reports the press as handled in every case, also when the screen is already sliding out. Where
// it leads depends on the mode and on the screen this one was opened from.
bool CTournamentSelectScreen::HandleBackButton()
{
    if (m_state == eSlidingOut)
        return true;
    // Going back forgets the remembered selection. Opening a tournament does not reset it, so the
    // selection of the last search survives that.
    ResetRememberedTournamentSelection();
    std::unique_ptr<IScreenData> none;
    if (m_spectating && m_returnScreen == "ReplaySelectScreen")
        GoBack();
    else if (!m_spectating || m_returnScreen == "TournamentsMenuScreen")
    {
        // The menu uncovers itself for the hub, which opens in its place once this one has slid out.
        if (CMainMenuScreen *menu = Menu())
            menu->ChangeState(CMainMenuScreen::eReturnToPending);
        CloseToScreen("TournamentsMenuScreen", none);
    }
    else
        TransitionOut();
    return true;
}

void CTournamentSelectScreen::OpenTextInput()
{
    // This screen is passed as the listener: edits come back through TextChanged and confirmation
    // through TextAccepted. The same box serves for a search text or a code, with different
    // wording.
    STextInputScreenData input(this, m_searchText, m_spectating ? "Search..." : "Tournament Code...",
                               m_spectating ? "Search" : "Go", -1, 6, 0, 1.0f, 137.0f, 0, false);
    AddScreen(new CTextInputScreen(m_pSystemPointers), &input, 0, -10.0f);
}

void CTournamentSelectScreen::TextChanged(const std::string &text)
{
    // What the player types is only ever shown as text, cut to what the box's font can draw.
    const boost::shared_ptr<CFont> font = m_searchBoxText != nullptr ? m_searchBoxText->GetFont() : boost::shared_ptr<CFont>();
    SetSearchText(CTextInputScreen::FilterText(text, font.get(), {}));
}

void CTournamentSelectScreen::TextAccepted() { SearchOrGo(); }

// Gives up quietly if the profile says the prompt has been shown or if the popup is already open,
// so repeated taps on the category do not stack popups.
void CTournamentSelectScreen::ShowSignInPrompt()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr && profile->m_bLeaderboardSignInPromptShown)
        return;
    if (m_pScreenManager != nullptr && m_pScreenManager->FindChildScreen(GetRegisteredScreenName("SignInPopup")) != nullptr)
        return;
    SSignInPopupData popup;
    popup.pCloudButtonDelegate = this;
    popup.sTitle = "SIGN IN";
    popup.sText = "You must be signed in to find your tournaments in the 'My Tournaments' category.";
    popup.sButtonText = "SIGN IN";
    popup.sOrigin = "CTournamentSelectScreen";
    if (CZorbsBaseScreen *screen = GetScreenForParadigm("SignInPopup", GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
    {
        // The popup is handed to the screen manager. Without one nothing would take it over, so it
        // is deleted here.
        if (m_pScreenManager != nullptr)
            m_pScreenManager->AddScreen(screen, &popup, 0, -10.0f);
        else
            delete screen;
    }
}

// Does nothing for the category already chosen. m_category changes even if StartSearch then
// declines, which is why HandleButton checks for the idle state before it asks for a search.
void CTournamentSelectScreen::SetCategory(std::int32_t category, bool search)
{
    if (category == m_category)
        return;
    // The row counts from 0 and categories from 1, so category 3 marks entry 2. A value outside 1
    // to 5 passes -1, which matches no entry.
    m_categoryRow.Show(category >= 1 && category <= 5 ? category - 1 : -1);
    m_category = category;
    if (search)
        StartSearch(BuildSearchFilter(), kSearchTag);
}

void CTournamentSelectScreen::SetFilter(std::int32_t filter, bool search)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    if (m_filterLabel != nullptr)
    {
        m_filterLabel->SetText(filter >= 1 && filter <= 5 ? m_filterNames[static_cast<std::size_t>(filter)] : std::string());
        // A long filter name is narrowed to the button, never enlarged.
        m_filterLabel->SetScale(0.8f, 0.8f);
        // The vertices are rebuilt at the normal scale first, so that the measured width belongs
        // to the new text and not to the previous one.
        m_filterLabel->RefreshVertices();
        const float room = m_filterButton != nullptr ? m_filterButton->GetScaledWidth() - 8.0f : 0.0f;
        const float width = m_filterLabel->GetScaledWidth();
        // Both axes shrink by the same factor, which keeps the letters in proportion. A button 100
        // wide leaves room for 92; a label 115 wide then gets 0.8 * 92 / 115 = 0.64.
        if (room > 0.0f && width > room)
            m_filterLabel->SetScale(0.8f * room / width, 0.8f * room / width);
    }
    if (search)
        StartSearch(BuildSearchFilter(), kSearchTag);
}

// The text is stored as given, while the box shows a hint if it is blank and the player is
// joining. Searches read m_searchText, so the hint cannot end up in one.
void CTournamentSelectScreen::SetSearchText(const std::string &text)
{
    m_searchText = text;
    if (m_searchBoxText == nullptr)
        return;
    if (!StringHelper::IsBlank(text))
        m_searchBoxText->SetText(text);
    else
        m_searchBoxText->SetText(m_spectating ? std::string() : Text(m_pLoc, 203));
}

// ---- Leaving ----

bool CTournamentSelectScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    // Notes the target and starts the way out; the next screen opens only in FinishClose. The data
    // is moved out of the caller's pointer, which is null afterwards.
    m_sNextScreenName = screenName;
    m_pNextScreenData = std::move(data);
    TransitionOut();
    return true;
}

void CTournamentSelectScreen::GoBack()
{
    ResetRememberedTournamentSelection();
    // An empty name makes FinishClose return to the menu, so this is done when the menu is the
    // parent. Under another parent the name noted earlier stays in force.
    if (dynamic_cast<CMainMenuScreen *>(GetParent()) != nullptr)
        m_sNextScreenName.clear();
    TransitionOut();
}

void CTournamentSelectScreen::TransitionOut()
{
    // A second call would restart the outward slide from its beginning, so it is ignored once the
    // screen is on its way.
    if (m_state == eSlidingOut)
        return;
    m_state = eSlidingOut;
    StartGroup(eGroup_ScreenOut);
    if (m_list != nullptr && m_list->IsShown())
        StartGroup(eGroup_ListOut);
}

// Tries the parent first and then searches the screen manager. The result may be null, and callers
// have to test for it.
CMainMenuScreen *CTournamentSelectScreen::Menu() const
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr && m_pScreenManager != nullptr)
        menu = dynamic_cast<CMainMenuScreen *>(m_pScreenManager->FindChildScreen(CMainMenuScreen::kName));
    return menu;
}

void CTournamentSelectScreen::FinishClose()
{
    // Runs its body once. The state is set to none as well, which stops input and leaves Process
    // without a state to act on.
    if (m_closed)
        return;
    m_closed = true;
    m_state = eNone;
    CMainMenuScreen *menu = Menu();
    const std::string next = m_sNextScreenName;
    if (next.empty() || next == "MainMenuScreen")
    {
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eReturnToMenu);
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true, 0, 0));
    }
    else if (next == "Store")
    {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true, 0, 0));
        // The store is opened by the menu, not from here: the menu is given the name of the button
        // to act on and told to switch to it.
        if (menu != nullptr)
        {
            menu->m_sPendingButton = "Store";
            menu->ChangeState(CMainMenuScreen::eSwitchToPending);
        }
    }
    else if (auto *open = dynamic_cast<CMainMenuSubScreen *>(
                 m_pScreenManager != nullptr ? m_pScreenManager->FindChildScreen(GetRegisteredScreenName(next)) : nullptr);
             open != nullptr && open->Resume(next))
    {
        // That sub-screen is open already and takes over.
    }
    else if (menu != nullptr)
        menu->OpenSubScreen(next, std::move(m_pNextScreenData));
    else if (CBaseScreen *parent = GetParent())
        if (CZorbsBaseScreen *screen = GetScreenForParadigm(next, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            parent->AddScreen(screen, m_pNextScreenData.get(), 0, -1.0f);
    // The hub shows the stats overlay, which Init switched off. This comes after the branches
    // because the hub can be reached through several of them.
    if (next == "TournamentsMenuScreen" && m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true, 0, 0));
    MarkForClose(this);
}

// ---- Searching ----

Tournament::STournamentSearchFilter CTournamentSelectScreen::BuildSearchFilter()
{
    // Gathers the profile, session and settings for the pure helper of the same name. Without a
    // profile nothing is excluded and nobody is followed; without a session the user id stays
    // empty.
    TournamentBrowse::SSearchContext context;
    context.spectating = m_spectating;
    if (CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
    {
        context.activeIds = {profile->GetActiveTournamentID(), profile->GetActiveOpenTournamentID()};
        context.followed = profile->GetFollowing();
    }
    if (QXSession::Instance()->GetState() == 1)
        context.myId = QXSession::Instance()->GetUserID().qxapiID;
    context.showOpenTournaments = Replays::Settings::show_open_tournaments;
    const STournamentSelectFilter selection {m_filter, m_category, m_searchText};
    // A side effect callers depend on: building a filter also stores the selection as the
    // remembered one. SearchOrGo calls this method for that alone when a code is entered.
    RememberedTournamentSelection() = selection;
    return TournamentBrowse::BuildSearchFilter(selection, context);
}

// Starts a new search from offset 0, but only while the screen slides in or rests. In any other
// state the call is dropped, and the search that is running goes on undisturbed.
void CTournamentSelectScreen::StartSearch(const Tournament::STournamentSearchFilter &filter, const std::string &tag)
{
    if (m_state == eSlidingIn)
        m_state = eWaiting;
    else if (m_state == eIdle)
    {
        // Cards are on show, so they slide out before the screen waits for the answer. During the
        // first slide there are none, and the waiting state is entered directly.
        m_state = eListLeaving;
        m_nextState = eWaiting;
        m_groupTime[eGroup_ListIn] = 0.0f;
        StartGroup(eGroup_ListOut);
    }
    else
        return;
    m_noResults->SetShown(false);
    m_currentFilter = filter;
    m_requestedCount = 0;
    CTournamentSearch *search = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentSearch : nullptr;
    // Answers still parked from the previous search are thrown away; otherwise its cards could
    // appear under the new selection. The flag goes too, as the request behind it is about to be
    // cleared.
    m_pendingMore.reset();
    m_pendingResults.reset();
    m_waitingForMore = false;
    const std::int32_t count = TournamentBrowse::CardLayout().firstPageSize;
    m_requestedCount += count;
    // Without a search service an engaged but empty answer is stored. The waiting state then ends
    // as usual instead of showing the loading sign for good.
    if (search == nullptr)
    {
        m_pendingResults.emplace();
        return;
    }
    search->ClearPendingRequests();
    const std::weak_ptr<bool> alive = m_alive;
    const bool joining = !m_spectating;
    search->SearchTournaments(
        filter,
        [this, alive, joining](std::vector<Tournament::tSharedTourPublicData> results) {
            if (!alive.lock())
                return;
            // When joining, null records and full tournaments are removed before the answer is
            // parked. The mode is captured as a value, so the callback uses the one in force when
            // the search was sent.
            if (joining)
                results.erase(std::remove_if(results.begin(), results.end(),
                                             [](const Tournament::tSharedTourPublicData &r) {
                                                 return !r || r->playerCount >= r->maxPlayerCount;
                                             }),
                              results.end());
            m_pendingResults = std::move(results);
        },
        static_cast<std::uint32_t>(count), 0, tag);
}

// When spectating this is an ordinary search. When joining, the code is looked up outside the
// state machine, and the answer goes straight to TournamentSearchResult without passing through
// the list.
void CTournamentSelectScreen::SearchOrGo()
{
    if (m_spectating)
    {
        StartSearch(BuildSearchFilter(), kSearchTag);
        return;
    }
    // Called only to remember the selection; the filter it returns is not needed for a lookup by
    // id.
    BuildSearchFilter();
    // A typed code only ever becomes a search by id when it is one; anything else finds nothing, unasked.
    if (!TournamentBrowse::IsTournamentCode(m_searchText))
    {
        QX_PRINT("Tournament browser: the typed code is not a tournament code; nothing is asked for");
        m_noResults->SetShown(true);
        return;
    }
    CTournamentSearch *search = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentSearch : nullptr;
    if (search == nullptr)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    search->SearchTournamentByID(
        m_searchText,
        [this, alive](Tournament::tSharedTourPublicData record) {
            if (alive.lock())
                TournamentSearchResult(record);
        },
        kCodeTag);
}

// Asks for the next page with the filter the list was started with, not with the current
// selection, so that the pages belong together.
void CTournamentSelectScreen::SearchAdditionalTournaments(const Tournament::STournamentSearchFilter &filter,
                                                          const std::string &tag)
{
    if (m_waitingForMore)
        _QXAssert(false, "Trying to get more results when we're already waiting for some.", __FILE__,
                  __PRETTY_FUNCTION__, __LINE__);
    m_waitingForMore = true;
    const std::int32_t count = TournamentBrowse::CardLayout().furtherPageSize;
    // The offset counts what was requested, not what was received. After a first page of 30 the
    // next request starts at 30 and the one after it at 60, even if some records were skipped.
    const std::int32_t offset = m_requestedCount;
    m_requestedCount += count;
    CTournamentSearch *search = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentSearch : nullptr;
    if (search == nullptr)
    {
        // An empty answer is treated as the last page: AppendResults removes the empty cards, and
        // with them the reason to ask again.
        m_pendingMore.emplace();
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    search->SearchTournaments(
        filter,
        [this, alive](std::vector<Tournament::tSharedTourPublicData> results) {
            if (alive.lock())
                m_pendingMore = std::move(results);
        },
        static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(offset), tag);
}

// A new card has no data yet and serves as a placeholder until SetTournamentData fills it. The
// category is read at this moment, so cards have to be made after it has been set.
CTournamentCardListItem *CTournamentSelectScreen::NewCard()
{
    return new CTournamentCardListItem(TournamentBrowse::CardLayout(), m_pSystemPointers, m_spectating,
                                       m_category == TournamentBrowse::eCategory_Mine);
}

void CTournamentSelectScreen::AddBlankRow()
{
    const STournamentCardLayout &layout = TournamentBrowse::CardLayout();
    // These are plain items and not cards. The casts elsewhere skip them, so they are not filled,
    // counted or taken as a sign that more results are needed; they only lengthen the list by a
    // row.
    for (int k = 0; k < TournamentSelectDetail::kColumns; ++k)
        m_list->AddItem(new CUIListItem(layout.cellSize.x, layout.cellSize.y));
}

void CTournamentSelectScreen::SetScrolling(bool scrolls)
{
    // HandleInput may enable the scroller again later, so the choice is kept in this flag too.
    // Changing the scroller alone would not last.
    m_listScrolls = scrolls;
    m_scroller->SetEnabled(scrolls);
    m_scroller->m_locked = !scrolls;
    const float h = TournamentSelectDetail::ScreenH();
    if (scrolls)
        m_scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 0.0f, 50.0f);
    else
        m_scroller->SetBounds(CUIListController_Scroller::eBounds_Free, 0.0f, 0.0f, 0.0f, 0.0f);
    (void)h;
}

// Replaces the whole list with the first page of a search. It runs while the list is out of view,
// so the old cards disappear unseen.
void CTournamentSelectScreen::FillList(const std::vector<Tournament::tSharedTourPublicData> &received)
{
    m_scroller->SetOffset(0.0f, 0.0f);
    // Items are deleted from the end, so the remaining indices do not shift.
    while (m_list->GetItemCount() > 0)
        m_list->DeleteItem(m_list->GetItemCount() - 1, false);
    const std::uint64_t now = CTournamentCardListItem::Now();
    std::size_t cards = 0;
    for (const Tournament::tSharedTourPublicData &result : received)
    {
        // The time is checked again here, because a tournament may have started between the search
        // and its answer. Spectators see all records except null ones.
        if (!result || (!m_spectating && !TournamentBrowse::IsJoinable(*result, now)))
            continue;
        CTournamentCardListItem *card = NewCard();
        card->SetTournamentData(result, false, 0.0f);
        m_list->AddItem(card);
        ++cards;
    }
    const STournamentCardLayout &layout = TournamentBrowse::CardLayout();
    // A page of exactly the requested size suggests that there are more. A set of empty cards is
    // added after it, and CheckForMore sends the next request once one of them comes into view.
    if (static_cast<std::int32_t>(received.size()) == layout.firstPageSize)
    {
        for (std::int32_t k = 0; k < layout.furtherPageSize; ++k)
            m_list->AddItem(NewCard());
        SetScrolling(true);
    }
    else if (m_list->m_cellHeight * std::ceil(static_cast<float>(cards) / 2.0f) < m_list->GetHeight())
        SetScrolling(false);
    else
    {
        SetScrolling(true);
        AddBlankRow();
    }
    m_list->Relayout();
    m_noResults->SetShown(m_list->GetItemCount() == 0);
}

// Puts a further page into the empty cards at the end of the list and then decides whether to make
// room for another page or to close the list.
void CTournamentSelectScreen::AppendResults(const std::vector<Tournament::tSharedTourPublicData> &received)
{
    const std::size_t n = received.size();
    // Collects the ids already on show. Pages are requested by offset, so a record can turn up
    // twice if the order changes between requests. Each accepted id is added as well, which also
    // catches a repeat within one page.
    std::vector<std::string> listed;
    for (CUIListItem *item : m_list->GetItems())
        if (auto *card = dynamic_cast<CTournamentCardListItem *>(item); card != nullptr && card->HasData())
            listed.push_back(card->GetData()->id);
    const std::uint64_t now = CTournamentCardListItem::Now();
    const STournamentCardLayout &layout = TournamentBrowse::CardLayout();
    // The position carries over from one record to the next, so each search for an empty card goes
    // on where the last one stopped instead of starting from the top.
    std::size_t place = 0;
    std::size_t i = 0;
    for (const Tournament::tSharedTourPublicData &result : received)
    {
        if (!result || std::find(listed.begin(), listed.end(), result->id) != listed.end())
            continue;
        if (!m_spectating && !TournamentBrowse::IsJoinable(*result, now))
            continue;
        listed.push_back(result->id);
        const std::vector<CUIListItem *> &items = m_list->GetItems();
        CTournamentCardListItem *target = nullptr;
        for (; place < items.size() && target == nullptr; ++place)
            if (auto *card = dynamic_cast<CTournamentCardListItem *>(items[place]); card != nullptr && !card->HasData())
                target = card;
        // The last argument rises from 0 towards 1 over the page: with pages of 30, the card for i
        // = 15 gets 0.5. Skipped records do not advance i.
        if (target != nullptr)
            target->SetTournamentData(result, true, static_cast<float>(i) / static_cast<float>(layout.furtherPageSize));
        else
        {
            CTournamentCardListItem *card = NewCard();
            card->SetTournamentData(result, true, 0.0f);
            m_list->AddItem(card);
            place = m_list->GetItems().size();
        }
        ++i;
    }
    // Uses the size of the answer as received, so a full page counts as full even if some of its
    // records were duplicates or could not be joined.
    const bool full = static_cast<std::int32_t>(n) == layout.furtherPageSize;
    if (full && static_cast<std::int32_t>(CountCards(true)) < Tournament::Settings::item_search_max_visible_results)
    {
        // Tops the empty cards up to one page. If 28 of 30 were filled because two records
        // repeated, two are left over and 28 new ones are added.
        while (static_cast<std::int32_t>(CountCards(false)) < layout.furtherPageSize)
            m_list->AddItem(NewCard());
    }
    else
    {
        bool removed = false;
        // No further page is wanted, so the leftover empty cards go. Walking from the end keeps
        // the lower indices valid while items are deleted.
        for (int k = m_list->GetItemCount() - 1; k >= 0; --k)
        {
            auto *card = dynamic_cast<CTournamentCardListItem *>(m_list->GetItems()[static_cast<std::size_t>(k)]);
            if (card != nullptr && !card->HasData())
            {
                m_list->DeleteItem(k, false);
                removed = true;
            }
        }
        if (removed)
            m_list->Relayout();
        AddBlankRow();
    }
    m_list->Relayout();
    m_noResults->SetShown(m_list->GetItemCount() == 0);
}

// Counts the cards that hold a tournament or, with false, the empty ones. Items of the blank row
// fail the cast and count in neither case.
std::size_t CTournamentSelectScreen::CountCards(bool withData) const
{
    std::size_t count = 0;
    if (m_list != nullptr)
        for (CUIListItem *item : m_list->GetItems())
            if (auto *card = dynamic_cast<CTournamentCardListItem *>(item); card != nullptr && card->HasData() == withData)
                ++count;
    return count;
}

// Sends one request when an empty card is in view and none is open. Once the last page has removed
// the empty cards the loop finds nothing, and that alone ends the paging.
void CTournamentSelectScreen::CheckForMore()
{
    if (m_waitingForMore || m_list == nullptr)
        return;
    for (CUIListItem *item : m_list->GetItems())
        if (auto *card = dynamic_cast<CTournamentCardListItem *>(item); card != nullptr && item->m_inArea && !card->HasData())
        {
            SearchAdditionalTournaments(m_currentFilter, kSearchTag);
            return;
        }
}

void CTournamentSelectScreen::OnScrollOffsetChanged(CUIList *list, float x, float y)
{
    (void)list;
    (void)x;
    (void)y;
    CheckForMore();
}

// ---- Opening a tournament ----

std::unique_ptr<IScreenData> CTournamentSelectScreen::MakeScreenData(const Tournament::tSharedTourPublicData &record,
                                                                     bool logFailure) const
{
    // A regular tournament has no open to follow.
    auto manager = record->open.openId.empty() ? nullptr : std::make_shared<CTournamentOpenManager>(m_pSystemPointers);
    // The record has to be non-null on entry. For an open tournament the manager must accept the
    // open's id; if it does not, the pointer is reset and the tournament screen opens without a
    // manager.
    if (manager != nullptr && !manager->SetCurrentTournament(record->open.openId))
    {
        if (logFailure)
            QX_PRINT("Failed to set actve open with tournaments ('%s') open id '%s'", record->id.c_str(),
                     record->open.openId.c_str());
        manager.reset();
    }
    auto data = std::make_unique<STournamentScreenData>(manager);
    // The record is copied, so the next screen does not depend on the card, which goes away with
    // this list. This screen's name is passed along as the place to return to.
    data->publicData = *record;
    data->refreshInterval = Tournament::Settings::GetUpdateRate(Tournament::ERole::Viewer);
    data->returnScreen = kName;
    data->spectating = m_spectating;
    return data;
}

void CTournamentSelectScreen::OnItemClicked(CUIList *list, int index)
{
    // Taps count only while the list rests and no button is pending. The index is checked against
    // the present list, and the blank row and empty cards are turned away below.
    if (m_pendingButton != nullptr || m_state != eIdle || list != m_list || index < 0 || index >= m_list->GetItemCount())
        return;
    auto *card = dynamic_cast<CTournamentCardListItem *>(m_list->GetItems()[static_cast<std::size_t>(index)]);
    if (card == nullptr || !card->HasData())
        return;
    std::unique_ptr<IScreenData> data = MakeScreenData(card->GetData(), true);
    CloseToScreen(CTournamentScreen::kName, data);
}

void CTournamentSelectScreen::ShowAlert(std::uint32_t title, std::uint32_t message)
{
    SAlertScreenData alert(nullptr, Text(m_pLoc, static_cast<int>(title)), Text(m_pLoc, static_cast<int>(message)));
    if (CZorbsBaseScreen *screen = GetScreenForParadigm("AlertScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, &alert, 0, -10.0f);
}

// Receives the answer to a typed code. It may be null or have an empty id; that is logged and the
// screen stays as it is.
void CTournamentSelectScreen::TournamentSearchResult(const Tournament::tSharedTourPublicData &record)
{
    if (!record || record->id.empty())
    {
        QX_PRINT("Invalid result returned.");
        return;
    }
    // The versions are compared before anything opens. If they differ, the player gets the alert
    // and remains on this screen.
    const auto alert = TournamentBrowse::VersionAlert(Tournament::CompareTournamentVersions(*record));
    if (alert.first != 0)
    {
        ShowAlert(alert.first, alert.second);
        return;
    }
    std::unique_ptr<IScreenData> data = MakeScreenData(record, false);
    CloseToScreen(CTournamentScreen::kName, data);
}
