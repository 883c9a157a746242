/*
 * Runs the replay browser: it searches for live and finished matches, shows them as two columns of
 * cards, and opens a chosen one, sometimes after an ad. Control is a state machine: SetSubState
 * performs a state's entry work, Process drives the slide, and TransitionFinished picks the next
 * state, normally eEnter, eSearch, eShowList, eIdle. A changed filter, category or search text
 * sets m_refreshRequested and goes through eHideList back to eSearch; without that flag the same
 * slide ends in Leave. The Browse functions hold the decisions that need no screen, and COpening
 * carries a match through the ad and tournament lookup. Replay manager requests carry m_owner so
 * that Uninit can drop them, and ad counts live in WatchStatics, outside the screen.
 */
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Platform/Shared/AdManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Online/Spectate/SpectateClient.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/Replays/ReplayCardListItem.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/AccountSignIn.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"
#include "Game/UI/Screens/Menu/SignInPopupData.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplayNames.h"
#include "Game/UI/Screens/Menu/VornTV/SpectateWaitScreen.h"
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
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>

namespace Replays
{
namespace
{
constexpr const char *kSheet = "lobby_screen";
constexpr const char *kFontA = "verodizu_30_black_stroke";
constexpr const char *kFontB = "verodizu_30_yellow_grey_stroke";
constexpr const char *kHeaderFolder = "Assets/JSON/UILayout/Leaderboards/";
constexpr const char *kHeaderFile = "leaderboard_header.json";
constexpr const char *kAlertName = "AlertScreen";
constexpr const char *kResetSuffix = "VTV_RESET";
constexpr int kListColumns = 2;
// Compared with std::string::size, so this limits bytes, not letters: a name in multi-byte
// characters reaches it with fewer than 64 letters.
constexpr std::size_t kMaxNameBytes = 64;
// Distance between neighbouring cells of the list. BuildCardList also multiplies the row pitch by
// the row count to decide whether the list scrolls, so layout and scrolling must use the same
// number.
constexpr float kPitchX = 239.0f;
constexpr float kPitchY = 113.0f;
// Filters' label texts by filter (1 Any, 2 Prestige, 3 Assault, 4 Long).
constexpr int kFilterTextIDs[] = {0, 177, 178, 179, 182};
// Indexed by category, Live at 1 to MyReplays at 5. Entry 0 only fills the place of the NULL
// category; BuildHeader starts its loop at Live and does not read it.
constexpr int kCategoryTextIDs[] = {0, 185, 186, 187, 188, 189};

// Eases a slide for x from 0 to 1: it starts slowly and ends fast, and the result stays within 0
// to 1.
float QuadIn(float x) { return x * x; }

// A missing text table gives an empty string, so callers can build their labels without checking
// for it.
std::string Text(const CLoc *loc, int id) { return loc != nullptr ? loc->GetText(static_cast<std::uint32_t>(id)) : std::string(); }
} // namespace

// The counters belong to the program, not to one browser, so closing and reopening the screen does
// not restart the ad rhythm.
SWatchStatics &WatchStatics()
{
    static SWatchStatics statics;
    return statics;
}

void ResetWatchStatics() { WatchStatics() = SWatchStatics(); }

namespace Browse
{
// Steps 1, 2, 3, 4 and back to 1. A value outside 1 to 4, such as 0, also leads to 1, so the cycle
// always recovers.
std::int32_t NextFilter(std::int32_t filter) { return filter >= 1 && filter < 4 ? filter + 1 : 1; }

// Inverts CategoryButton by building each category's button name and comparing, so the two cannot
// drift apart. An unknown name gives 0, the NULL category.
std::int32_t CategoryOfButton(const std::string &name)
{
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(std::size(ReplayCategoryNames)); ++c)
        if (name == CategoryButton(c))
            return c;
    return 0;
}

// Makes the button name by lower-casing the category's name after a fixed prefix: category 5 gives
// category_myreplays. The COUNT entry keeps its capitals, and a value outside the table gives
// NULL. StartSearch receives the same string as its hint.
std::string CategoryButton(std::int32_t category)
{
    if (category <= 0 || category >= static_cast<std::int32_t>(std::size(ReplayCategoryNames)))
        return "NULL";
    std::string name = ReplayCategoryNames[category];
    if (category != eCategory_Count)
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "category_" + name;
}

// Turns the browser's choices into one search description without touching the screen. Live with
// filter 4, for example, gives the state running, the longer minimum durations, no game mode and
// newest first.
SReplaySearchFilter BuildSearchFilter(std::int32_t category, std::int32_t filter, const std::string &searchText,
                                      const std::vector<std::string> &followed, const std::string &myID,
                                      const std::string &userID, bool sortByLikes)
{
    SReplaySearchFilter out;
    out.searchText = searchText;
    out.matchmakingVersions = Settings::compatible_matchmaking_versions;
    // With no compatible versions in the settings, the game's own version is asked for, so the
    // list of versions is not left empty.
    if (out.matchmakingVersions.empty())
        out.matchmakingVersions.push_back(GetGameVersionString());
    // Both names are required because RecordProblem drops a match whose player has no name.
    out.requiredFields = {"metadata.players.host.name", "metadata.players.guest.name"};
    out.state = "finished";
    // Live asks for running matches. The five other named categories leave the state empty, and
    // anything else, such as NULL, keeps finished.
    if (category == eCategory_Live)
        out.state = "running";
    else if (category == eCategory_Trending || category == eCategory_Popular || category == eCategory_Followed ||
             category == eCategory_MyReplays || category == eCategory_UserSearch)
        out.state.clear();
    out.gameMode = filter == 3 ? "Assault" : "";
    // An empty own or searched id is left out instead of being added as a blank entry. A player
    // who follows nobody gives an empty list here, which SetSubState catches before a query is
    // sent.
    if (category == eCategory_Followed)
        out.playerIDs = followed;
    else if (category == eCategory_MyReplays && !myID.empty())
        out.playerIDs = {myID};
    else if (category == eCategory_UserSearch && !userID.empty())
        out.playerIDs = {userID};
    // Followed, MyReplays and UserSearch have no age setting of their own and fall through to the
    // default.
    out.maxAgeMs = category == eCategory_Live       ? Settings::max_age_live_ms
                   : category == eCategory_Trending ? Settings::max_age_trending_ms
                   : category == eCategory_Popular  ? Settings::max_age_popular_ms
                                                    : Settings::max_age_default_ms;
    const bool longFilter = filter == 4;
    out.minLiveDurationMs = longFilter ? Settings::min_long_live_duration_ms : Settings::min_live_duration_ms;
    out.minReplayDurationMs = longFilter ? Settings::min_long_replay_duration_ms : Settings::min_replay_duration_ms;
    out.maxPrestige = filter == 2 ? static_cast<std::int64_t>(Settings::min_prestige) : -1;
    out.includeOpenTournaments = true;
    // Trending and Popular are ranked by likes. A user search is ranked that way only when the
    // opener asked for it; the rest are sorted by creation time.
    const bool byLikes = category == eCategory_Trending || category == eCategory_Popular ||
                         (category == eCategory_UserSearch && sortByLikes);
    out.sortField = byLikes ? "metadata.likes" : "createdAt";
    out.sortDescending = true;
    return out;
}

// sessionMatches counts the matches already opened. With perAd 3 an ad is due at counts 0, 3 and
// 6, which is before the first, fourth and seventh match. Callers must ask before they raise the
// count.
bool IsAdDue(bool adsAllowed, std::uint32_t sessionMatches, std::uint64_t perAd, bool skipNextAd)
{
    if (!adsAllowed || skipNextAd)
        return false;
    // A perAd of 0 is handled apart because the remainder by zero is undefined; it then means one
    // ad, before the first match only.
    return perAd == 0 ? sessionMatches == 0 : sessionMatches % perAd == 0;
}

// Undoes the count of a match that failed to open. With perAd 3, a failed first match leaves the
// count at 1: no ad is due, so it returns to 0 and skipNextAd keeps the retry from showing the ad
// that count 0 would bring. A failed third match leaves 3, where an ad is due, so the count
// stands. Returns whether the next opening is due an ad.
bool TakeBackFailedView(SWatchStatics &statics, bool adsAllowed, std::uint64_t perAd)
{
    const bool adDue = IsAdDue(adsAllowed, statics.sessionMatches, perAd, statics.skipNextAd);
    statics.skipNextAd = false;
    if (!adDue)
    {
        // The count is unsigned, so lowering it at 0 would wrap to its largest value.
        if (statics.sessionMatches > 0)
            --statics.sessionMatches;
        statics.skipNextAd = true;
    }
    return adDue;
}

// Stores the opening step and either leaves it for AdDone or runs it at once. Both ways pass
// through AdDone, so the step is released in a single place.
void COpening::Start(std::function<void()> open, bool waitForAd)
{
    m_pending = std::move(open);
    m_waitingForAd = waitForAd;
    if (!waitForAd)
        AdDone();
}

bool COpening::AdDone()
{
    const bool waited = m_waitingForAd;
    m_waitingForAd = false;
    // The step is taken out before it runs, so a second AdDone, even one made from inside the
    // step, finds nothing to open.
    auto open = std::move(m_pending);
    // A moved-from std::function has an unspecified content, so it is emptied explicitly.
    m_pending = nullptr;
    if (open)
        open();
    return waited;
}

// Holds back a tournament match until its tournament's record is known. False means there is
// nothing to wait for, and the caller opens the match itself. True leaves openingMatch set until
// RecordArrived clears it.
bool COpening::WaitForRecord(const tSharedReplay &replay)
{
    if (!replay || replay->metadata.tournament_id.empty())
        return false;
    m_pendingReplay = replay;
    openingMatch = true;
    return true;
}

// Ends the wait in every outcome by clearing openingMatch and taking the kept replay. Only eOpen
// hands a replay to the caller and stores the record, which OpenMatch and EnterReplay read
// afterwards; the other two results leave open empty.
COpening::eRecord COpening::RecordArrived(const Tournament::tSharedTourPublicData &found, tSharedReplay &open)
{
    openingMatch = false;
    open = std::move(m_pendingReplay);
    m_pendingReplay = nullptr;
    if (!open)
        return eRecord::eNoReplay;
    if (!found || found->id.empty())
    {
        open = nullptr;
        return eRecord::eNoRecord;
    }
    record = found;
    return eRecord::eOpen;
}

// Adds two blank cells once there are three or more cards, which makes one more row: 3 cards give
// 5 items, so three rows instead of two. One or two cards get no blanks.
std::size_t ListItemCount(std::size_t replays) { return replays >= 3 ? replays + kListColumns : replays; }

// Returns why a match must not be shown, worded to fit into a log line, or an empty string when it
// may be. seen holds the match ids accepted so far.
std::string RecordProblem(const CReplay &replay, const std::vector<std::string> &seen)
{
    if (!CReplayManager::IsMatchIDAllowed(replay.matchID))
        return "a match id that is not allowed";
    if (replay.state != "running" && replay.state != "finished")
        return "an unknown state";
    for (const SPlayerMetadata &player : replay.metadata.players)
    {
        if (player.name.empty() || player.name.size() > kMaxNameBytes)
            return "a player name of a bad length";
        // The cast matters where char is signed: the bytes of accented or non-Latin UTF-8 letters
        // would be negative there, count as below 0x20, and get good names refused.
        if (std::any_of(player.name.begin(), player.name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
            return "a player name with control characters";
    }
    if (std::find(seen.begin(), seen.end(), replay.matchID) != seen.end())
        return "a match listed twice";
    return std::string();
}

// Builds the profile key under which a notice is remembered: version 1.2 gives VTV_1.2_RESET.
std::string ResetNoticeKey(const std::string &version) { return "VTV_" + version + "_RESET"; }

// The notice is due when none of the compatible versions has been marked as seen; one seen version
// is enough to silence it. The manual feature can bring it back: with versions A and B, A seen,
// and an unseen feature M, the answer is true. Without versions it is never due.
bool IsResetNoticeDue(const std::vector<std::string> &versions, const std::string &manualFeature,
                      const std::function<bool(const std::string &key)> &seen)
{
    if (versions.empty())
        return false;
    bool due = true;
    for (const std::string &version : versions)
        if (due)
            due = !seen(ResetNoticeKey(version));
    if (!due && !manualFeature.empty())
        due = !seen(ResetNoticeKey(manualFeature));
    return due;
}
} // namespace Browse

CReplaySelectScreen::CReplaySelectScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    if (bundle != nullptr && bundle->m_pAdManager != nullptr)
        IAdListener::Register(bundle->m_pAdManager->GetListeners());
    // This number marks the screen's requests to the replay manager, so that Uninit can cancel
    // them without touching those of others.
    if (bundle != nullptr && bundle->m_pReplayManager != nullptr)
        m_owner = bundle->m_pReplayManager->NewOwner();
}

CReplaySelectScreen::~CReplaySelectScreen()
{
    // The roots are null when Init never ran, hence the checks. Each tree's children are raw
    // pointers, so they are released here before the owning pointers destroy the roots.
    if (m_root)
        m_root->DeleteChildren();
    if (m_adWaitOverlay)
        m_adWaitOverlay->DeleteChildren();
}

void CReplaySelectScreen::RequestAssets()
{
    for (const char *sheet : {"lobby_screen", "shared_sheet", "clans_sheet", "map_preview_thumbs", "shop_towers",
                              "card_vorn_zorbs", "battle_cards", "power_cards", "in_game_hud", "rule_icons"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {kFontA, "verodizu_44", kFontB, "verodizu_20", "verodizu_24", "verodizu_24_black_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    // The seasons' theme sheets, for the cards of open-tournament matches.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pTournamentSeasonData != nullptr)
        for (const std::string &sheet : m_pSystemPointers->m_pTournamentSeasonData->GetThemeUINames())
            RequestThemeSheet(sheet);
}

void CReplaySelectScreen::RequestThemeSheet(const std::string &sheet)
{
    // Only a sheet the program has: a season named by the server may have none, and its cards stay ordinary.
    if (!sheet.empty() && m_pTextureManager != nullptr && m_pTextureManager->HasTexture(sheet))
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

// Builds the widgets, restores the search state from the data and parks everything off screen. No
// search starts here; Activate starts the entry slide, and its end starts the search.
void CReplaySelectScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Uninit drops this token, so it is made anew when the screen is initialised again. A
    // tournament lookup holds only a weak reference to it.
    if (!m_alive)
        m_alive = std::make_shared<bool>(true);
    if (m_pScreenManager != nullptr)
        if (CBaseScreen *rewards = m_pScreenManager->FindChildScreen("LeaderboardRewardScreen"))
            MarkForClose(rewards);
    const auto *given = dynamic_cast<const CReplaySelectScreenData *>(data);
    // The data is copied because the screen goes on changing its own version, for example the
    // return screen and the match id. Missing or foreign data leaves the members as they were.
    if (given != nullptr)
        m_data = *given;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float w = static_cast<float>(metrics->logicalWidth);
    const float h = static_cast<float>(metrics->logicalHeight);

    m_root = std::make_unique<CBasePositionableObject>();
    auto *background = new CColouredQuad(0.0f, 0.0f, w, h);
    background->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    background->SetColourRGBA(12, 16, 34, 255, CColouredQuad::kAllCorners);
    m_root->AddChild(background);
    m_content = new CBasePositionableObject();
    m_content->SetPosition(w / 2.0f, h / 2.0f);
    m_root->AddChild(m_content);
    if (given == nullptr)
        QX_PRINT("Invalid screen data passed to ReplaySelectScreen");
    // The four labels are formatted once, so SetFilter only has to pick one by its number. Slot 0
    // stays empty.
    for (std::int32_t f = 1; f <= 4; ++f)
        m_filterLabels[static_cast<std::size_t>(f)] =
            m_pLoc != nullptr ? LocFormat::FormatArguments(Text(m_pLoc, 176), {LocFormat::SArgument(Text(m_pLoc, kFilterTextIDs[f]))})
                              : std::string();
    BuildHeader(w, h);

    m_listHolder = new CBasePositionableObject();
    m_content->AddChild(m_listHolder);
    // Positions in m_content count from the screen's centre. With a height of 400 the list starts
    // at 100 - 200 = -100, which is 100 units below the top edge, and is 300 units high.
    // BuildCardList and FindCardPlace rely on the same 100.
    m_cards = new CUIList(this, 0.0f, 100.0f - h / 2.0f, w, h - 100.0f);
    m_cards->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_cards->m_columns = kListColumns;
    m_cards->m_cellWidth = kPitchX;
    m_cards->m_cellHeight = kPitchY;
    m_listHolder->AddChild(m_cards);
    boost::shared_ptr<CUIListController_Click> click(new CUIListController_Click(this, true, 10.0f));
    click->AddListener(this);
    m_cards->AddController(click);
    m_scroller = boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(this, false, true));
    m_scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 0.0f, 50.0f);
    m_cards->AddController(m_scroller);

    m_emptyText = PopupParts::MakeText(m_pFontManager, kFontA, kEmptyText, SPRITE_ALIGNMENT_CENTRE,
                                       SPRITE_ALIGNMENT_CENTRE);
    m_emptyText->SetShown(false);
    m_content->AddChild(m_emptyText);
    RegisterText(kEmptyTextName, m_emptyText);

    // The fade over the list's top edge lies under the header: cards scrolling up fade out beneath it.
    m_topFade = new CColouredQuad(0.0f, 0.0f, w, 80.0f);
    m_topFade->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_topFade->SetColourRGBA(12, 16, 34, 255, CColouredQuad::kAllCorners);
    m_topFade->SetAlpha(0, 2);
    m_topFade->SetAlpha(0, 3);
    auto *fadeHolder = new CBasePositionableObject();
    fadeHolder->SetPosition(-w / 2.0f, 30.0f - h / 2.0f);
    fadeHolder->AddChild(m_topFade);
    m_content->AddChild(fadeHolder);
    // The header was added before the list and the fade. Taking it out and adding it again makes
    // it the last of them, so it is drawn on top.
    m_content->RemoveChild(m_headerHolder);
    m_content->AddChild(m_headerHolder);

    m_loadingPanel = new CBasePositionableObject();
    m_loadingPanel->SetShown(false);
    m_content->AddChild(m_loadingPanel);
    m_loadingText = PopupParts::MakeText(m_pFontManager, kFontA, std::string(), SPRITE_ALIGNMENT_CENTRE,
                                         SPRITE_ALIGNMENT_CENTRE);
    m_loadingPanel->AddChild(m_loadingText);
    RegisterText(kLoadingTextName, m_loadingText);
    if (m_pTextureManager != nullptr)
    {
        auto *spinner = new CSpinner(m_pTextureManager->GetSpriteInfoPtr(kSheet, "loading_wheel"));
        spinner->SetY(50.0f);
        m_loadingPanel->AddChild(spinner);
    }

    m_backHolder = new CBasePositionableObject();
    m_root->AddChild(m_backHolder);
    CTextObject *backLabel = nullptr;
    m_backButton = MenuSubScreenParts::MakeButton(m_pInput, m_pTextureManager, m_pFontManager, this, m_backHolder,
                                                  "Back", "BACK", MenuSubScreenParts::kBackButton, true, 0.0f, 0.0f,
                                                  std::string(), backLabel);
    if (m_backButton != nullptr)
    {
        m_backButton->SetPosition(MenuSubScreenParts::BottomLeft(*m_backButton, 5.0f).Resolve());
        AddButton(m_backButton);
        m_buttons.push_back(m_backButton);
    }

    // A tree of its own, outside m_root, so that Draw can paint it after everything else. While it
    // is shown, HandleInput takes no input.
    m_adWaitOverlay = std::make_unique<CBasePositionableObject>();
    m_adWaitOverlay->SetShown(false);
    auto *shade = new CColouredQuad(0.0f, 0.0f, w, h);
    shade->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    shade->SetColourRGBA(0, 0, 0, 150, CColouredQuad::kAllCorners);
    m_adWaitOverlay->AddChild(shade);
    if (m_pTextureManager != nullptr)
    {
        auto *spinner = new CSpinner(m_pTextureManager->GetSpriteInfoPtr(kSheet, "loading_wheel"));
        spinner->SetPosition(w / 2.0f, h / 2.0f);
        m_adWaitOverlay->AddChild(spinner);
    }

    // The data's search text, else its player name, stands in the box; the UserSearch player is the data's.
    CReplaySelectScreenData &remembered = RememberedBrowserState();
    m_pendingSearchText = !m_data.searchTexts.empty() && !m_data.searchTexts.front().empty() ? m_data.searchTexts.front()
                                                                                             : m_data.playerName;
    if (m_searchText != nullptr)
        m_searchText->SetText(StringHelper::IsBlank(m_pendingSearchText) ? Text(m_pLoc, 175) : m_pendingSearchText);
    // This has to precede SetCategory and SetFilter: both rebuild the filter and carry over the
    // search text they find in it.
    m_searchFilter.searchText = m_pendingSearchText;
    // The remembered state is shared beyond this screen's members; LogWatchEvent reads the user id
    // from it.
    remembered.userID = m_data.userID;
    remembered.playerName = m_data.playerName;
    remembered.sortByLikes = m_data.sortByLikes;
    remembered.searchTexts = m_data.searchTexts;
    // No refresh is asked for, because the first search starts anyway when the entry slide ends.
    SetCategory(m_data.tab, false);
    SetFilter(m_data.page, false);
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(new CHideTitleEvent());
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(false, 0, 0));
        CObserver<LoginCompleted>::Subscribe(m_pEventManager);
        CObserver<CAdWillNotShow>::Subscribe(m_pEventManager);
        CObserver<CWatchMatchEvent>::Subscribe(m_pEventManager);
    }
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (Settings::frontend_enabled && profile != nullptr && !profile->HasSeenFeature("VORNTV"))
        profile->MarkFeatureSeen("VORNTV");
    // Progress 1 is the off-screen end of a slide, so header, Back button and list are out of view
    // until Activate starts moving them in.
    UpdateTransition(eEnter, 1.0f);
    UpdateTransition(eShowList, 1.0f);
}

// Builds the strip with the title, tabs, filter, search box, store shortcut and category row.
// Every button made here is also put in m_buttons, the list from which Uninit takes them out
// again.
void CReplaySelectScreen::BuildHeader(float w, float h)
{
    m_headerHolder = new CBasePositionableObject();
    m_content->AddChild(m_headerHolder);
    auto *header = new CBasePositionableObject();
    m_headerHolder->AddChild(header);
    // Stands in when the header's layout cannot be loaded or has no height, so the header still
    // gets a sensible place.
    float headerHeight = 80.0f;
    if (m_pTextureManager != nullptr)
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kHeaderFolder, kHeaderFile))
        {
            auto *strip = new CCompoundSprite(CVec2(), definition, nullptr);
            header->AddChild(strip);
            if (strip->GetScaledHeight() > 0.0f)
                headerHeight = strip->GetScaledHeight();
        }
    header->SetY(headerHeight - h / 2.0f - 10.0f);
    (void)w;

    CTextObject *title = PopupParts::MakeText(m_pFontManager, kFontB, Text(m_pLoc, 171), SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_CENTRE);
    title->SetY(-28.0f);
    header->AddChild(title);
    RegisterText("title", title);

    // The tabs: GAMES is this browser, TOURNAMENTS switches to the tournament browser.
    auto *tabs = new CBasePositionableObject();
    tabs->SetY(-4.0f);
    header->AddChild(tabs);
    MenuSubScreenParts::SBrowserTabs look;
    look.font = kFontB;
    look.sheet = kSheet;
    look.buttonName = kTournamentsTabName;
    CColouredButton *tournaments =
        MenuSubScreenParts::BuildBrowserTabs(*tabs, m_pInput, m_pFontManager, m_pTextureManager, this, look);
    AddButton(tournaments);
    m_buttons.push_back(tournaments);

    CTextureManager *textures = m_pTextureManager;
    const auto sprite = [textures](const char *sheet, const char *name) {
        return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    // Makes one header button with its label as a child, so the text moves with the button. The
    // label is handed back through text for callers that change it later.
    const auto headerButton = [&](const std::string &name, float x, const std::string &label, CTextObject *&text) {
        auto *button = new CSpriteChangeButton(m_pInput, name, sprite(kSheet, "leaderboard_button"),
                                               sprite(kSheet, "leaderboard_button_pressed"),
                                               sprite(kSheet, "leaderboard_button_selected"), "TAP", false, x, 19.0f);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        header->AddChild(button);
        text = PopupParts::MakeText(m_pFontManager, kFontB, label, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        text->SetScale(0.8f, 0.8f);
        button->AddChild(text);
        AddButton(button);
        m_buttons.push_back(button);
        return button;
    };
    // Starts without a label; SetFilter fills it in through m_filterLabel.
    m_filterButton = headerButton("filter", -230.0f, std::string(), m_filterLabel);
    RegisterText(kFilterTextName, m_filterLabel);
    CTextObject *goLabel = nullptr;
    CSpriteChangeButton *go = headerButton("search_go", 230.0f, Text(m_pLoc, 172), goLabel);

    // The search box, left of the search button; it shows the typed text or the placeholder.
    const float boxRight = go->GetPosition().x - go->GetScaledWidth() / 2.0f - 3.0f;
    if (textures != nullptr)
        if (CNineSlice *box = CreateNineSliceFrame(textures, kSheet, "small_recess_blue", boxRight - 107.5f, 20.0f, 215.0f, 26.0f))
            header->AddChild(box);
    // A fully transparent button of the box's width lies over the frame and takes the touch, since
    // the frame itself is only a picture.
    auto *edit = new CColouredButton(m_pInput, "search_edit", false, boxRight - 107.5f, 20.0f, 215.0f, 30.0f);
    edit->SetAlpha(0, CColouredQuad::kAllCorners);
    edit->AddDelegate({0xF, eButtonEvent_Clicked, this});
    header->AddChild(edit);
    AddButton(edit);
    m_buttons.push_back(edit);
    m_searchText = PopupParts::MakeText(m_pFontManager, kFontA, Text(m_pLoc, 175), SPRITE_ALIGNMENT_LEFT,
                                        SPRITE_ALIGNMENT_CENTRE);
    // The box is 215 wide and ends at boxRight, so the text starts 5 units inside its left edge.
    m_searchText->SetPosition(boxRight - 210.0f, 20.0f);
    m_searchText->SetScale(0.95f, 0.95f);
    header->AddChild(m_searchText);
    RegisterText("search", m_searchText);

    // The compact store shortcut: its label, with the offer to remove forced ads for a player who spent little.
    auto *store = new CStoreButton(m_pSystemPointers, m_pInput, "store_button",
                                   sprite("shared_sheet", "tutorial_store_button"), "TAP", false,
                                   go->GetPosition().x - go->GetScaledWidth(), -17.0f);
    store->SetScale(0.8f, 0.8f);
    store->m_compact = true;
    store->UpdatePromoBadge(true);
    store->AddDelegate({0xF, eButtonEvent_Clicked, this});
    header->AddChild(store);
    AddButton(store);
    m_buttons.push_back(store);

    // The category row, placed again once the fonts have loaded, as their widths decide it.
    std::vector<MenuSubScreenParts::CCategoryRow::SEntry> categories;
    // Only Live to MyReplays get a button. UserSearch lies beyond COUNT and is reached through the
    // screen's data, not through a press.
    for (std::int32_t c = Browse::eCategory_Live; c <= Browse::eCategory_MyReplays; ++c)
        categories.push_back({Browse::CategoryButton(c), Text(m_pLoc, kCategoryTextIDs[c])});
    for (CBaseButton *button : m_categoryRow.Build(*header, 45.0f, m_pInput, m_pFontManager, textures, this, kFontB,
                                                   kSheet, categories))
    {
        AddButton(button);
        m_buttons.push_back(button);
    }
}

void CReplaySelectScreen::PlaceCategoryRow() { m_categoryRow.Place(); }

void CReplaySelectScreen::Uninit()
{
    // Dropped first, so that a tournament lookup that answers from now on does nothing.
    m_alive.reset();
    // Closed while an interstitial was waited for: the currency overlay takes input again.
    if (m_opening.IsWaitingForAd())
        CPlayerStatsOverlayScreen::SetButtonsEnabled(m_pScreenManager, true);
    // The pending callbacks hold a plain pointer to this screen, so they must be gone before it is
    // destroyed.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pReplayManager != nullptr)
        m_pSystemPointers->m_pReplayManager->ClearPendingRequests(m_owner);
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    for (const char *name : {kEmptyTextName, kLoadingTextName, kFilterTextName, "title", "search"})
        UnregisterText(name);
    CZorbsBaseScreen::Uninit();
    if (m_pScreenManager != nullptr)
        if (CBaseScreen *blank = m_pScreenManager->FindChildScreen("BlankScreen"))
            MarkForClose(blank);
    // The currency overlay, hidden in Init, comes back unless the tournament browser is opened
    // next.
    if (m_data.returnScreen != "TournamentSelectScreen" && m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CShowPlayerStatsOverlay(true, 0, 0));
}

// With the browser switched off in the settings, the screen leaves as soon as it becomes active
// and no search runs.
void CReplaySelectScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    PlaceCategoryRow();
    SetSubState(Settings::frontend_enabled ? eEnter : eLeave);
}

// Restarts the slide clock towards the resting place. SlideIn and SlideOut share the clock and the
// running flag, so a new slide replaces the one under way.
void CReplaySelectScreen::SlideIn()
{
    m_slidingIn = true;
    m_transitionTime = 0.0f;
    m_transitionRunning = true;
}

void CReplaySelectScreen::SlideOut()
{
    m_slidingIn = false;
    m_transitionTime = 0.0f;
    m_transitionRunning = true;
}

// Enters a state and does its one-time work; states that slide are ended later by
// TransitionFinished. It can call itself, directly or through an answer that arrives at once.
void CReplaySelectScreen::SetSubState(eSubState state)
{
    auto *overlay = m_pScreenManager != nullptr
                        ? dynamic_cast<CPlayerStatsOverlayScreen *>(m_pScreenManager->FindChildScreen("PlayerStatsOverlayScreen"))
                        : nullptr;
    // Set before the work below: without a replay manager the answer comes back during
    // StartSearch, and ReplayListResult ignores it unless the state is already eSearch.
    m_subState = state;
    switch (state)
    {
    case eEnter:
    case eResume:
        if (overlay != nullptr)
            overlay->SlideIn();
        SlideIn();
        break;
    case eSearch:
        // Noted so that a Resume returns here. Resuming from eSearch therefore runs the search
        // again.
        m_savedSubState = eSearch;
        ShowLoading(true, 173);
        m_emptyText->SetShown(false);
        // Nobody is followed, so there is nobody to search for: the empty list is shown without
        // sending a query.
        if (m_category == Browse::eCategory_Followed && m_searchFilter.playerIDs.empty())
        {
            BuildCardList({});
            SetSubState(eShowList);
            return;
        }
        StartSearch(Browse::CategoryButton(m_category));
        break;
    case eSearchByMatchID:
    {
        WatchStatics().openedByMatchID = !m_data.matchText.empty();
        ShowLoading(true, 174);
        m_emptyText->SetShown(false);
        CReplayManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pReplayManager : nullptr;
        // Numbers the lookups so that only the latest may answer. If lookup 1 is still pending
        // when a watch event starts lookup 2, the answer to 1 no longer matches and is ignored.
        const std::uint32_t lookup = ++m_matchLookup;
        const std::uint32_t request =
            manager != nullptr ? manager->SearchReplayByMatchID(
                                     m_data.matchText,
                                     [this, lookup](tSharedReplay replay)
                                     {
                                         if (lookup == m_matchLookup)
                                             ReplaySearchResult(replay);
                                     },
                                     m_data.ownerText, m_owner)
                               : 0;
        // A refused id answers nothing: it is a match that cannot be found.
        if (request == 0)
            ReplaySearchResult(nullptr);
        break;
    }
    case eShowList:
        SlideIn();
        ShowLoading(false, 0);
        break;
    case eIdle:
        m_savedSubState = eIdle;
        // A match may still be on its way when the screen becomes idle, for example after a
        // Resume; the loading panel then stays up until the opening ends.
        if (m_opening.openingMatch)
        {
            ShowLoading(true, 174);
            m_emptyText->SetShown(false);
        }
        else
            ShowLoading(false, 0);
        break;
    case eHideList:
        SlideOut();
        break;
    case eLeave:
        if (overlay != nullptr)
            overlay->SlideOut();
        SlideOut();
        break;
    default:
        break;
    }
}

// Chooses what follows a finished slide. It runs once per slide, as Process clears the running
// flag before calling it.
void CReplaySelectScreen::TransitionFinished(eSubState state)
{
    switch (state)
    {
    case eEnter:
        SetSubState(m_data.matchText.empty() ? eSearch : eSearchByMatchID);
        break;
    case eShowList:
        SetSubState(eIdle);
        break;
    case eHideList:
        // The same slide serves a reload and an exit, and only this flag tells them apart. It is
        // cleared here so that the next press of Back leaves.
        if (m_refreshRequested)
        {
            m_refreshRequested = false;
            SetSubState(eSearch);
        }
        else
            SetSubState(eLeave);
        break;
    case eLeave:
        Leave();
        break;
    case eResume:
        SetSubState(m_savedSubState);
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        break;
    default:
        break;
    }
}

// Places the parts for a progress of 0, in place, to 1, off screen. Entering and leaving move the
// header, the Back button and the fade; showing and hiding move only the list; eResume moves all
// of them.
void CReplaySelectScreen::UpdateTransition(eSubState state, float t)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float w = static_cast<float>(metrics->logicalWidth);
    const float h = static_cast<float>(metrics->logicalHeight);
    if (state == eEnter || state == eLeave || state == eResume)
    {
        if (m_backHolder != nullptr)
            m_backHolder->SetX(-w * t);
        if (m_headerHolder != nullptr)
            m_headerHolder->SetY(-h * t);
        if (m_topFade != nullptr)
            m_topFade->SetY(100.0f * t);
    }
    if (state == eShowList || state == eHideList || state == eResume)
        if (m_listHolder != nullptr)
            m_listHolder->SetY(-1.2f * h * t);
}

void CReplaySelectScreen::Process(const GameTime &time)
{
    if (m_subState == eEnter || m_subState == eShowList || m_subState == eHideList || m_subState == eLeave ||
        m_subState == eResume)
    {
        if (m_transitionRunning)
            m_transitionTime = std::min(kSlideSeconds, m_transitionTime + static_cast<float>(time.elapsed));
        const float x = m_transitionTime / kSlideSeconds;
        // Halfway through the time the square is 0.25, so a part sliding in is still 0.75 away and
        // a part sliding out has gone 0.25 of its path.
        const float t = m_slidingIn ? 1.0f - QuadIn(x) : QuadIn(x);
        const eSubState state = m_subState;
        UpdateTransition(state, t);
        if (m_transitionRunning && m_transitionTime >= kSlideSeconds)
        {
            // Must come before TransitionFinished, which may start the next slide and set the flag
            // again; clearing it afterwards would freeze that slide at its start.
            m_transitionRunning = false;
            TransitionFinished(state);
        }
    }
    if (m_subState == eSearch || m_subState == eIdle)
        ProcessSubState(m_subState);
    if (m_root)
        m_root->ProcessAll(static_cast<float>(time.elapsed));
    if (m_adWaitOverlay)
        m_adWaitOverlay->ProcessAll(static_cast<float>(time.elapsed));
}

// Frame work of the two states without a slide: a delayed Back press, then the reset notice and
// the cards' upkeep.
void CReplaySelectScreen::ProcessSubState(eSubState state)
{
    if (m_deferredButton != nullptr && !m_deferredButton->IsFlashing())
    {
        CFlashingButton *button = m_deferredButton;
        m_deferredButton = nullptr;
        HandleButton(button);
        // The press has moved the screen to another state, so the rest of the old state's work no
        // longer applies.
        if (m_subState != state)
            return;
    }
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (state == eSearch)
    {
        // Decided while searching and acted on in eIdle, so the notice does not cover the loading
        // panel.
        m_noticePending = profile != nullptr &&
                          Browse::IsResetNoticeDue(Settings::compatible_matchmaking_versions,
                                                   Settings::vtv_reset_manual_feature,
                                                   [profile](const std::string &key) { return profile->HasSeenFeature(key); });
        return;
    }
    // The server time is signed; a negative value would turn into a huge number when cast, so it
    // is raised to 0 first.
    const std::uint64_t now = QXManager::Instance() != nullptr ? static_cast<std::uint64_t>(std::max<std::int64_t>(0, QXManager::Instance()->GetServerTime())) : 0;
    for (CUIListItem *item : m_cards->GetItems())
        if (auto *card = dynamic_cast<CReplayCardListItem *>(item))
        {
            card->UpdateExpiry(now);
            card->UpdateTheme();
        }
    // While another alert is open the notice stays pending and is tried again in a later frame.
    if (m_noticePending && !IsOpenUnderRoot(kAlertName))
    {
        if (!Settings::vtv_reset_description.empty())
        {
            SAlertScreenData alert(this, Settings::vtv_reset_title, Settings::vtv_reset_description);
            alert.eTextAlignment = 1;
            // The suffix in the button's name is how HandleButton recognises the press that closes
            // this notice and records it as seen.
            alert.sButtonNameSuffix = kResetSuffix;
            if (CZorbsBaseScreen *screen = GetScreenForParadigm(kAlertName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
                AddScreen(screen, &alert, 0, -10.0f);
        }
        m_noticePending = false;
    }
}

void CReplaySelectScreen::HandleInput(const GameTime &time)
{
    // Input counts only while searching or idle. A Back press waiting for its flash and the ad
    // overlay block it too, so neither can be followed by a second choice.
    if ((m_subState != eSearch && m_subState != eIdle) || m_deferredButton != nullptr ||
        (m_adWaitOverlay && m_adWaitOverlay->IsShown()))
    {
        m_inputHeld = true;
        return;
    }
    // The buttons hear every touch: one made while input was held (a press while the list slid) is dropped,
    // not acted on now.
    if (m_inputHeld)
    {
        m_inputHeld = false;
        for (CBaseButton *button : GetButtons())
            if (button != nullptr)
                button->ResetTouches();
    }
    ProcessButtons(this);
    // A list whose rows fit its height does not scroll.
    if (m_listScrolls && m_pInput != nullptr && !m_pInput->IsTouchInState(0, 2))
        m_scroller->SetEnabled(true);
    if (m_cards != nullptr)
        m_cards->Update(time, true);
}

void CReplaySelectScreen::Draw()
{
    if (m_root)
        m_root->Render(true);
    if (m_adWaitOverlay && m_adWaitOverlay->IsShown())
        m_adWaitOverlay->Render(true);
}

// Returns false and starts nothing while one of the listed screens is open. Otherwise it begins
// the way out and reports the press as handled.
bool CReplaySelectScreen::HandleBackButton()
{
    for (const char *name : {"BadgeInfoScreen", "SignInPopup", "PlayerStatsScreen", "ShopScreen",
                             "QXLoginInputBlockingScreen", "TextInputScreen"})
        if (IsOpenUnderRoot(name))
            return false;
    TransitionOut();
    return true;
}

bool CReplaySelectScreen::IsOpenUnderRoot(const char *name) const
{
    return m_pScreenManager != nullptr && m_pScreenManager->FindChildScreen(GetRegisteredScreenName(name)) != nullptr;
}

// Only the Back button is put off, until its flash has ended; ProcessSubState then hands it to
// HandleButton. All other buttons act at once.
void CReplaySelectScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    if (button == nullptr)
        return;
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button); flashing != nullptr && flashing == m_backButton)
    {
        m_deferredButton = flashing;
        return;
    }
    HandleButton(button);
}

void CReplaySelectScreen::HandleButton(CBaseButton *button)
{
    const std::string &name = button->GetName();
    // Controls that change the list need a resting list and no match being opened. Back, the store
    // and the tournaments tab are not held to this.
    const bool idle = m_subState == eIdle && !m_opening.openingMatch;
    if (name == "Back")
        TransitionOut();
    else if (name.find("filter") != std::string::npos)
    {
        if (idle)
            SetFilter(Browse::NextFilter(m_filter), true);
    }
    else if (name.find("category_") != std::string::npos)
    {
        if (!idle)
            return;
        const std::int32_t category = Browse::CategoryOfButton(name);
        // The player's own replays need the id that RebuildSearchFilter reads only in session
        // state 1. The wish is kept in m_pendingSignInCategory, and the LoginCompleted handler
        // carries it out.
        if (category == Browse::eCategory_MyReplays && QXSession::Instance()->GetState() != 1)
        {
            ShowMyReplaysSignIn();
            m_pendingSignInCategory = Browse::eCategory_MyReplays;
            return;
        }
        SetCategory(category, true);
    }
    else if (name == "search_edit")
    {
        if (idle)
            OpenSearchInput();
    }
    else if (name == kTournamentsTabName)
        SwitchToTournaments();
    else if (name == "CloudConnect")
        AccountSignIn::StartFromMenuScreen(m_pSystemPointers, dynamic_cast<CBasePositionableObject *>(button),
                                           "CReplaySelectScreen");
    else if (name == "store_button")
    {
        std::unique_ptr<IScreenData> none;
        CloseToScreen("Store", none);
    }
    else if (name == "search_go")
    {
        if (idle)
        {
            // Runs the search again without changing a choice: the flag turns the way out into a
            // reload.
            m_refreshRequested = true;
            TransitionOut();
        }
    }
    else if (name.find(kResetSuffix) != std::string::npos)
    {
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        if (profile == nullptr)
            return;
        // Every current version and the manual feature are marked, so IsResetNoticeDue stays false
        // until the versions are all new or the manual feature changes.
        for (const std::string &version : Settings::compatible_matchmaking_versions)
            profile->MarkFeatureSeen(Browse::ResetNoticeKey(version));
        profile->MarkFeatureSeen(Browse::ResetNoticeKey(Settings::vtv_reset_manual_feature));
        profile->Save(m_pFileIO, nullptr);
    }
}

// This screen is passed as the listener, so the typed text comes back through TextChanged and ends
// in TextAccepted or TextCancelled.
void CReplaySelectScreen::OpenSearchInput()
{
    STextInputScreenData input(this, m_pendingSearchText, "Search...", "Search", -1, 9, 0, 1.0f, 137.0f, 6, false);
    AddScreen(new CTextInputScreen(m_pSystemPointers), &input, 0, -10.0f);
}

// Changes the box and the remembered text, not the filter in use. The new text reaches the search
// through TextAccepted or a change of category.
void CReplaySelectScreen::SetSearchText(const std::string &text)
{
    m_pendingSearchText = text;
    RememberedBrowserState().searchTexts = {text};
    if (m_searchText != nullptr)
        m_searchText->SetText(StringHelper::IsBlank(text) ? Text(m_pLoc, 175) : text);
}

void CReplaySelectScreen::TextChanged(const std::string &text)
{
    // What the player types is only ever shown as text, cut to what the box's font can draw.
    const boost::shared_ptr<CFont> font = m_searchText != nullptr ? m_searchText->GetFont() : boost::shared_ptr<CFont>();
    SetSearchText(CTextInputScreen::FilterText(text, font.get(), {}));
}

// Cancelling restores the text of the current search: with abc searched and abd typed, the box
// shows abc again. An emptied box is the exception: it clears the search and reloads the list.
void CReplaySelectScreen::TextCancelled()
{
    if (m_pendingSearchText.empty() && !m_searchFilter.searchText.empty())
    {
        m_searchFilter.searchText.clear();
        m_refreshRequested = true;
        TransitionOut();
    }
    else if (m_pendingSearchText != m_searchFilter.searchText)
        SetSearchText(m_searchFilter.searchText);
}

void CReplaySelectScreen::TextAccepted()
{
    // The same text would give the same list, so no reload is started.
    if (m_pendingSearchText == m_searchFilter.searchText)
        return;
    m_searchFilter.searchText = m_pendingSearchText;
    m_refreshRequested = true;
    TransitionOut();
}

// Passes three gates in order: tournaments switched off gives an alert, a session in neither state
// 1 nor 2 gives the sign-in popup, and only then does this screen close towards the tournament
// browser.
void CReplaySelectScreen::SwitchToTournaments()
{
    const auto addOnTop = [this](const char *name, IScreenData *data) {
        CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        // Without a screen manager nobody takes the new screen over, so it is deleted here;
        // deleting null does nothing.
        if (screen != nullptr && m_pScreenManager != nullptr)
            m_pScreenManager->AddScreen(screen, data, 0, -10.0f);
        else
            delete screen;
    };
    if (!Tournament::Settings::enabled)
    {
        SAlertScreenData alert(this, Tournament::Settings::tournaments_disabled_title,
                               Tournament::Settings::tournaments_disabled_message);
        addOnTop(CAlertScreen::kName, &alert);
        return;
    }
    const std::int32_t session = QXSession::Instance()->GetState();
    if (session != 1 && session != 2)
    {
        SSignInPopupData popup;
        popup.pCloudButtonDelegate = this;
        popup.sTitle = Text(m_pLoc, 253);
        popup.sText = Text(m_pLoc, 254);
        popup.sButtonText = "SIGN IN";
        popup.sOrigin = "Tournaments";
        addOnTop("SignInPopup", &popup);
        return;
    }
    auto select = std::make_unique<STournamentSelectScreenData>();
    select->returnScreen = kName;
    select->spectating = true;
    select->selection = RememberedTournamentSelection();
    std::unique_ptr<IScreenData> data = std::move(select);
    CloseToScreen("TournamentSelectScreen", data);
}

void CReplaySelectScreen::ShowMyReplaysSignIn()
{
    SSignInPopupData popup;
    popup.pCloudButtonDelegate = this;
    popup.sTitle = "SIGN IN";
    popup.sText = "You must be signed in to find your replays in the 'My Replays' category.";
    popup.sButtonText = "SIGN IN";
    popup.sOrigin = "CReplaySelectScreen";
    if (CZorbsBaseScreen *screen = GetScreenForParadigm("SignInPopup", GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
    {
        if (m_pScreenManager != nullptr)
            m_pScreenManager->AddScreen(screen, &popup, 0, -10.0f);
        else
            delete screen;
    }
}

void CReplaySelectScreen::HandleEvent(LoginCompleted *event, bool &)
{
    if (event != nullptr && event->m_State != 7 && m_pendingSignInCategory != 0)
    {
        const std::int32_t category = m_pendingSignInCategory;
        // Cleared before the category is set, so one sign-in switches the category once and later
        // logins leave the player's choice alone.
        m_pendingSignInCategory = 0;
        SetCategory(category, true);
    }
}

void CReplaySelectScreen::SetCategory(std::int32_t category, bool refresh)
{
    // Pressing the category already shown does nothing, not even a reload.
    if (category == m_category)
        return;
    // The row counts its buttons from 0 while categories start at 1: Live gives 0 and MyReplays
    // gives 4. NULL and UserSearch have no button and give -1.
    m_categoryRow.Show(category > 0 && category < Browse::eCategory_Count ? category - 1 : -1);
    m_category = category;
    // Text in the box that was not yet searched for is adopted by the switch to an ordinary
    // category.
    if (category != Browse::eCategory_UserSearch)
        m_searchFilter.searchText = m_pendingSearchText;
    RebuildSearchFilter();
    if (refresh)
    {
        m_refreshRequested = true;
        TransitionOut();
    }
}

void CReplaySelectScreen::SetFilter(std::int32_t filter, bool refresh)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    // A filter outside 1 to 4 shows no label instead of reading past the prepared ones.
    if (m_filterLabel != nullptr)
        m_filterLabel->SetText(filter >= 1 && filter <= 4 ? m_filterLabels[static_cast<std::size_t>(filter)] : std::string());
    RebuildSearchFilter();
    if (refresh)
    {
        m_refreshRequested = true;
        TransitionOut();
    }
}

// Replaces the whole filter, keeping only its search text, so other changes made to m_searchFilter
// by hand are lost. Category and filter are remembered here, which covers each change of either.
void CReplaySelectScreen::RebuildSearchFilter()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::vector<std::string> followed = profile != nullptr ? profile->GetFollowing() : std::vector<std::string>();
    const std::string myID = QXSession::Instance()->GetState() == 1 ? QXSession::Instance()->GetUserID().qxapiID : std::string();
    m_searchFilter = Browse::BuildSearchFilter(m_category, m_filter, m_searchFilter.searchText, followed, myID,
                                               m_data.userID, m_data.sortByLikes);
    CReplaySelectScreenData &remembered = RememberedBrowserState();
    remembered.tab = m_category;
    remembered.page = m_filter;
}

void CReplaySelectScreen::StartSearch(const std::string &hint)
{
    LogWatchEvent("VTVSearch", {});
    CReplayManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pReplayManager : nullptr;
    // Answers with an empty list at once, so the screen still moves on to eShowList and does not
    // stay on the loading panel.
    if (manager == nullptr)
    {
        ReplayListResult({});
        return;
    }
    // A negative limit is raised to 0 before the cast; -1 would otherwise ask for over four
    // billion matches.
    manager->BuildSearchQuery(m_searchFilter, [this](std::vector<tSharedReplay> replays) { ReplayListResult(std::move(replays)); },
                              static_cast<std::uint32_t>(std::max<std::int32_t>(0, Settings::replay_limit)), 0, hint, m_owner);
}

void CReplaySelectScreen::ReplayListResult(std::vector<tSharedReplay> replays)
{
    // The player may have left, or a watch event may have started a lookup by match id, while the
    // search ran. Its result is then dropped.
    if (m_subState != eSearch)
        return;
    BuildCardList(replays);
    SetSubState(eShowList);
}

// Replaces the list's content while the list is off screen. Refused matches are skipped with a log
// line and do not count towards rows, names or scrolling.
void CReplaySelectScreen::BuildCardList(const std::vector<tSharedReplay> &replays)
{
    m_scroller->SetOffset(0.0f, 0.0f);
    // The names go first, because they refer to texts inside the cards that are deleted next.
    for (const std::string &name : m_cardTextNames)
        UnregisterText(name);
    m_cardTextNames.clear();
    while (m_cards->GetItemCount() > 0)
        m_cards->DeleteItem(m_cards->GetItemCount() - 1, false);
    const bool expiry = m_category == Browse::eCategory_Followed || m_category == Browse::eCategory_MyReplays;
    std::size_t cards = 0;
    std::vector<std::string> listed;
    for (const tSharedReplay &replay : replays)
    {
        const std::string problem = replay ? Browse::RecordProblem(*replay, listed) : "no match";
        if (!problem.empty())
        {
            QX_PRINT("Replay browser: a search result with %s was dropped", problem.c_str());
            continue;
        }
        // Only accepted matches are noted, so a refused record does not make a later good one with
        // the same id count as a duplicate.
        listed.push_back(replay->matchID);
        auto *card = new CReplayCardListItem(CVec2(kCardWidth, kCardHeight), m_pSystemPointers, expiry, true);
        card->SetReplay(replay);
        // A season known only since the browser opened: its sheet is asked for now.
        RequestThemeSheet(card->GetThemeSheet());
        m_cards->AddItem(card);
        // Read by name as the card's place is ("Card_N"): its views and its length.
        const std::string prefix = kCardPlacePrefix + std::to_string(cards);
        for (const auto &[suffix, text] : {std::pair {"_views", card->GetViewsText()}, {"_length", card->GetLengthText()}})
            if (text != nullptr)
            {
                RegisterText(prefix + suffix, text);
                m_cardTextNames.push_back(prefix + suffix);
            }
        ++cards;
    }
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float h = static_cast<float>(metrics->logicalHeight);
    // Two cards share a row, so 5 cards make 3 rows of 113, which is 339 units. On a screen 400
    // high the list has 300, so it scrolls.
    const float rows = std::ceil(static_cast<float>(cards) * 0.5f);
    const bool scrolls = rows * kPitchY >= h - 100.0f;
    m_listScrolls = scrolls;
    m_scroller->SetEnabled(scrolls);
    m_scroller->m_locked = !scrolls;
    for (std::size_t k = cards; k < Browse::ListItemCount(cards); ++k)
        m_cards->AddItem(new CUIListItem(kCardWidth, kCardHeight));
    m_cards->Relayout();
    // Blank cells are added only from three cards on, so they cannot hide the message of an empty
    // list.
    m_emptyText->SetShown(m_cards->GetItemCount() == 0);
}

void CReplaySelectScreen::ShowLoading(bool shown, int textID)
{
    if (m_loadingPanel == nullptr)
        return;
    m_loadingPanel->SetShown(shown);
    // Text id 0 keeps the wording already on the panel.
    if (shown && textID != 0)
        m_loadingText->SetText(Text(m_pLoc, textID));
}

// From eIdle the list slides away first, which is where a requested refresh is noticed. From a
// search or an unfinished slide the whole screen leaves directly. A call while it is already
// hiding or leaving changes nothing.
void CReplaySelectScreen::TransitionOut()
{
    if (m_subState == eIdle)
        SetSubState(eHideList);
    else if (m_subState != eLeave && m_subState != eNone && m_subState != eHideList)
        SetSubState(eLeave);
}

void CReplaySelectScreen::GoBack()
{
    TransitionOut();
    // With no return screen named, Leave sends the main menu back to itself.
    m_data.returnScreen.clear();
}

bool CReplaySelectScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    m_data.returnScreen = screenName;
    // The data is owned here until Leave moves it on to the menu; m_data.returnData below is only
    // a plain pointer to the same object.
    m_pNextScreenData = std::move(data);
    m_data.returnData = m_pNextScreenData.get();
    TransitionOut();
    return true;
}

bool CReplaySelectScreen::Resume(const std::string &)
{
    SetSubState(eResume);
    return true;
}

void CReplaySelectScreen::Leave()
{
    // The exit is carried out once, so the menu is not told twice to change its state.
    if (m_leaving)
        return;
    m_leaving = true;
    // No slide or input handling runs in this state, and TransitionOut ignores it.
    m_subState = eNone;
    auto *menu = m_pScreenManager != nullptr
                     ? dynamic_cast<CMainMenuScreen *>(m_pScreenManager->FindChildScreen(CMainMenuScreen::kName))
                     : nullptr;
    const std::string &target = m_data.returnScreen;
    // The menu performs the change to the next screen. A name it has no branch for is logged and
    // treated as a return to the menu; without a menu the browser just closes.
    if (menu != nullptr)
    {
        if (target.empty())
            menu->ChangeState(CMainMenuScreen::eReturnToMenu);
        else if (target == "Store")
        {
            menu->m_sPendingButton = "Store";
            menu->ChangeState(CMainMenuScreen::eSwitchToPending);
        }
        else if (target == "TournamentSelectScreen")
            menu->OpenSubScreen(target, std::move(m_pNextScreenData));
        else if (target == "SelectPlayScreen")
        {
            menu->m_sPendingButton = "SelectPlayScreen";
            menu->m_pSubScreenData = std::move(m_pNextScreenData);
            menu->ChangeState(CMainMenuScreen::eReturnToPending);
        }
        else
        {
            QX_PRINT("Unhandled return screen");
            menu->ChangeState(CMainMenuScreen::eReturnToMenu);
        }
    }
    MarkForClose(this);
}

// ---- Opening a match ----

void CReplaySelectScreen::OnItemClicked(CUIList *list, int index)
{
    if (!m_opening.TakesCard(m_deferredButton != nullptr, m_subState == eIdle) || list != m_cards || index < 0)
        return;
    // The blank cells at the end are not cards, so the cast fails for them and a touch there does
    // nothing.
    if (auto *card = dynamic_cast<CReplayCardListItem *>(m_cards->GetItem(index)); card != nullptr && card->GetReplay())
        OpenReplayWithAd(card->GetReplay());
}

void CReplaySelectScreen::OpenReplayWithAd(const tSharedReplay &replay)
{
    SWatchStatics &statics = WatchStatics();
    const bool live = replay->state == "running";
    const std::string placement = live ? "VTV_Spectate" : "VTV_Replay";
    const bool allowed = m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdHandler != nullptr &&
                         m_pSystemPointers->m_pAdHandler->IsAdAllowed(placement);
    // Worked out before the opening step raises sessionMatches, as IsAdDue expects the number of
    // earlier matches.
    const bool adDue = Browse::IsAdDue(allowed, statics.sessionMatches, Settings::num_watches_per_ad, statics.skipNextAd);
    // The pardon after a failed match covers a single opening, whether or not an ad would have
    // been due.
    statics.skipNextAd = false;
    m_lastOpenedMatchID = replay->matchID;
    // Clears the tournament of the match opened before, which would otherwise be passed along with
    // an ordinary match.
    m_opening.record = nullptr;
    // The step holds its own reference to the replay, so the match outlives a rebuilt card list
    // while an ad plays.
    auto open = [this, replay, live, adDue]() {
        // Counted when the match is really opened, after the ad, not when the card is touched.
        ++WatchStatics().sessionMatches;
        LogWatchEvent("VTVViewMatch", {{"matchID", replay->matchID}, {"type", live ? "live" : "replay"},
                                       {"ad", adDue ? "1" : "0"}});
        CTournamentSearch *search = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentSearch : nullptr;
        if (search != nullptr && m_opening.WaitForRecord(replay))
        {
            ShowLoading(true, 0);
            m_emptyText->SetShown(false);
            // The id from the document reaches the search's own id check.
            std::weak_ptr<bool> alive = m_alive;
            // The lookup is not tagged with m_owner, so its callback checks the weak token before
            // it uses this screen.
            search->SearchTournamentByID(
                replay->metadata.tournament_id,
                [this, alive](Tournament::tSharedTourPublicData found) {
                    if (alive.lock())
                        TournamentSearchResult(found);
                },
                "TournamentSearchSpecific");
            return;
        }
        OpenMatch(replay);
    };
    if (adDue)
    {
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        CPlayerStatsOverlayScreen::SetButtonsEnabled(m_pScreenManager, false);
        m_adWaitOverlay->SetShown(true);
        // The step is stored before the ad is asked for: an ad that reports its end during the
        // call would otherwise find nothing waiting.
        m_opening.Start(std::move(open), true);
        CRewardedAdPopup::Show(m_pSystemPointers, "interstitial", "none", placement);
        return;
    }
    m_opening.Start(std::move(open), false);
}

// The result is ignored: the match opens whether the ad was watched to its end or not.
void CReplaySelectScreen::AdFinished(bool) { OnAdDone(); }

void CReplaySelectScreen::HandleEvent(CAdWillNotShow *, bool &) { OnAdDone(); }

void CReplaySelectScreen::OnAdDone()
{
    // The interstitial's end and its will-not-show event may both arrive: the match opens once.
    if (!m_opening.IsWaitingForAd())
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    CPlayerStatsOverlayScreen::SetButtonsEnabled(m_pScreenManager, true);
    m_adWaitOverlay->SetShown(false);
    // Comes last because it opens the match at once; overlay and input must be back in order by
    // then.
    m_opening.AdDone();
}

// Goes on with the match kept by WaitForRecord. A missing replay or an unknown tournament ends in
// the failure alert, so a tournament match is not opened without its record.
void CReplaySelectScreen::TournamentSearchResult(const Tournament::tSharedTourPublicData &found)
{
    tSharedReplay replay;
    const Browse::COpening::eRecord result = m_opening.RecordArrived(found, replay);
    if (result == Browse::COpening::eRecord::eNoReplay)
    {
        QX_PRINT("Invalid pending replay data.");
        ShowOpenFailure();
        return;
    }
    ShowLoading(false, 0);
    m_emptyText->SetShown(false);
    if (result == Browse::COpening::eRecord::eNoRecord)
    {
        QX_PRINT("Invalid result returned.");
        ShowOpenFailure();
        return;
    }
    OpenMatch(replay);
}

// A running match gets the waiting screen for spectators; a finished one is downloaded first and
// continues in ReplayDataResult.
void CReplaySelectScreen::OpenMatch(const tSharedReplay &replay)
{
    if (replay->state == "running")
    {
        ShowLoading(false, 0);
        m_emptyText->SetShown(false);
        CSpectateWaitScreenData wait;
        wait.matchID = replay->matchID;
        wait.metadata = replay->metadata;
        wait.tournament = m_opening.record;
        if (CZorbsBaseScreen *screen = GetScreenForParadigm(CSpectateWaitScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            AddScreen(screen, &wait, 0, -1.0f);
        return;
    }
    CReplayManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pReplayManager : nullptr;
    // Keeps filters, categories and search from acting until ReplayDataResult clears it.
    m_opening.openingMatch = true;
    ShowLoading(true, 174);
    const std::uint32_t request =
        manager != nullptr
            ? manager->RequestReplayData(
                  replay->matchID,
                  [this, replay](std::string data, const QXError *error) { ReplayDataResult(data, error, replay); },
                  m_owner)
            : 0;
    // A refused id or no download: the same as a failed download.
    if (request == 0)
        ReplayDataResult(std::string(), nullptr, replay);
}

void CReplaySelectScreen::ReplayDataResult(const std::string &data, const QXError *error, const tSharedReplay &replay)
{
    // Cleared first, so that every result, failures included, gives the controls back.
    m_opening.openingMatch = false;
    ShowLoading(false, 0);
    m_emptyText->SetShown(false);
    if (replay && !data.empty())
    {
        replay->replayData = data;
        if (EnterReplay(replay))
            return;
        ReplayOpenFailed("Unreadable Replay", error);
        return;
    }
    ReplayOpenFailed(replay ? "No Data" : "Empty Replay Object", error);
}

bool CReplaySelectScreen::ShowOpenFailure()
{
    // A failed open leaves the browser idle with an alert; the view is taken back unless an ad is due next.
    ShowAlert(Text(m_pLoc, 192), Text(m_pLoc, 193), std::string(), -11.0f, false);
    const bool allowed = m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdHandler != nullptr &&
                         m_pSystemPointers->m_pAdHandler->IsAdAllowed("VTV_Replay");
    const bool adDue = Browse::TakeBackFailedView(WatchStatics(), allowed, Settings::num_watches_per_ad);
    // A failed lookup by match id would leave the screen in its search state, so it is made idle.
    // A screen already on its way out is not called back.
    if (m_subState != eIdle && m_subState != eLeave && m_subState != eHideList)
        SetSubState(eIdle);
    return adDue;
}

// Shows the failure and logs it. The alert comes first because ShowOpenFailure also settles
// whether an ad is due next, which the log entry reports.
void CReplaySelectScreen::ReplayOpenFailed(const std::string &reason, const QXError *error)
{
    const bool adDue = ShowOpenFailure();
    const std::string errorText =
        error != nullptr ? "Code: " + std::to_string(error->code) + "\nType: " + error->type + "\nReason: " +
                               error->reason + "\nFix: " + error->fix
                         : std::string("NULL");
    LogWatchEvent("VTVReplayFailed", {{"matchID", m_lastOpenedMatchID}, {"ad", adDue ? "1" : "0"},
                                      {"reason", reason}, {"error", errorText}});
}

// Splits the downloaded data into one recorded client per player, indexed 0 and 1, and starts the
// match from them. False makes ReplayDataResult report the replay as unreadable.
bool CReplaySelectScreen::EnterReplay(const tSharedReplay &replay)
{
    auto clients = std::make_shared<tSpectateClients>();
    for (std::int32_t index = 0; index < 2; ++index)
    {
        CSpectateClient &client = (*clients)[static_cast<std::size_t>(index)];
        client.SetPlayerIndex(index);
        client.SetRecorded(1);
    }
    if (!CSpectateClient::DigestReplay(clients, replay))
    {
        QX_PRINT("Replay browser: the replay of %s did not split into its two players", replay->matchID.c_str());
        return false;
    }
    return CGameScreen::EnterSpectateGame(replay->matchID, clients, replay->metadata, m_opening.record,
                                          m_pSystemPointers);
}

void CReplaySelectScreen::HandleEvent(CWatchMatchEvent *event, bool &stop)
{
    // The event is claimed even when it is ignored below.
    stop = true;
    if (event == nullptr || IsOpenUnderRoot("SpectateWaitScreen"))
        return;
    m_data.matchText = event->m_match;
    m_data.ownerText = event->m_source;
    // Takes effect at once in whatever state the browser is in; a list search still running is
    // then dropped by ReplayListResult.
    SetSubState(eSearchByMatchID);
}

void CReplaySelectScreen::ReplaySearchResult(const tSharedReplay &found)
{
    if (m_subState != eSearchByMatchID)
        return;
    // The searched record passes the same checks as a listed one; one that fails is a match not found.
    tSharedReplay replay = found;
    // There is no list to compare with, so no ids are passed and the duplicate check cannot fail.
    if (replay)
        if (const std::string problem = Browse::RecordProblem(*replay, {}); !problem.empty())
        {
            QX_PRINT("Replay browser: the searched match with %s was dropped", problem.c_str());
            replay = nullptr;
        }
    // Stricter than the list search: a single match must have exactly the game's own version, not
    // just a compatible one.
    if (replay && replay->metadata.matchmaking_version == GetGameVersionString())
    {
        OpenReplayWithAd(replay);
        return;
    }
    QX_PRINT(replay ? "Wrong matchmaking version" : "Returned invalid replay?");
    ShowAlert(Text(m_pLoc, 192), Text(m_pLoc, 194), std::string(), -10.0f, false);
    WatchStatics().openedByMatchID = false;
    // Emptied so that a later entry slide leads to the ordinary search instead of the same lookup.
    m_data.matchText.clear();
    // Must precede TransitionOut below, which reloads the list only from eIdle; from the lookup
    // state it would close the browser.
    SetSubState(eIdle);
    if (replay)
    {
        m_refreshRequested = true;
        TransitionOut();
    }
}

// onRoot puts the alert on the screen manager; otherwise it is added through this screen.
void CReplaySelectScreen::ShowAlert(const std::string &title, const std::string &message, const std::string &suffix,
                                    float priority, bool onRoot)
{
    SAlertScreenData alert(this, title, message);
    alert.sButtonNameSuffix = suffix;
    CZorbsBaseScreen *screen = GetScreenForParadigm(kAlertName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (screen == nullptr)
        return;
    if (onRoot && m_pScreenManager != nullptr)
        m_pScreenManager->AddScreen(screen, &alert, 0, priority);
    else
        AddScreen(screen, &alert, 0, priority);
}

// Adds the same context to every event: search, category, filter and the count of matches. A user
// id takes the place of the search text when there is one.
void CReplaySelectScreen::LogWatchEvent(const std::string &event,
                                        const std::vector<std::pair<std::string, std::string>> &values)
{
    const CReplaySelectScreenData &remembered = RememberedBrowserState();
    AnalyticsEventBuilder builder(event);
    for (const auto &[key, value] : values)
        builder.AddAnalyticsString(key, value);
    const std::string search = !remembered.userID.empty() ? remembered.userID : m_searchFilter.searchText;
    const auto name = [](std::int32_t value, const auto &names) {
        // An index outside the name table is logged as an empty string; category 2 gives Trending.
        return value >= 0 && static_cast<std::size_t>(value) < std::size(names) ? std::string(names[value]) : std::string();
    };
    builder.AddAnalyticsString("search", search)
        .AddAnalyticsString("category", name(m_category, ReplayCategoryNames))
        .AddAnalyticsString("filter", name(m_filter, ReplayFilterNames))
        .AddAnalyticsUInt64("sessionMatches", WatchStatics().sessionMatches);
    if (QFAnalytics *analytics = QFAnalytics::Instance())
        analytics->LogEvent(builder, true, 0, 2);
}

bool CReplaySelectScreen::FindCardPlace(std::size_t index, CVec2 &centre) const
{
    if (m_cards == nullptr)
        return false;
    std::size_t seen = 0;
    for (CUIListItem *item : m_cards->GetItems())
    {
        auto *card = dynamic_cast<CReplayCardListItem *>(item);
        if (card == nullptr)
            continue;
        // Counts cards only, skipping blank cells. For index 1 the first card compares 0 and is
        // passed over, the second compares 1 and is taken.
        if (seen++ != index)
            continue;
        // Scrolling may have moved the card since its matrix was last worked out, so it is brought
        // up to date before the position is read.
        card->UpdateWorldMatrix(true);
        const CVec3 world = card->GetWorldPosition();
        // Only a card the list shows takes a touch: inside the list's area below the header.
        const SScreenMetrics *metrics = GetScreenMetrics();
        const float top = 100.0f;
        // A card scrolled out of the list's area gives false and leaves centre unchanged, the same
        // as an index past the last card.
        if (world.x < 0.0f || world.x > static_cast<float>(metrics->logicalWidth) || world.y < top ||
            world.y > static_cast<float>(metrics->logicalHeight))
            return false;
        centre = CVec2(world.x, world.y);
        return true;
    }
    return false;
}
} // namespace Replays
