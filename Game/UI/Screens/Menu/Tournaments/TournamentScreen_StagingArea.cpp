/*
 * Runs the waiting page of a tournament that has not started: rules, maps, player list, code and
 * buttons are built once in Init and then kept in step with the tournament record. The decisions
 * are plain functions in TournamentStagingRules; RoleOf condenses the record and the local
 * player's id into an SRole, and the button choices are made from that. RefreshControls applies
 * those choices after building and when a result event arrives, while Process steps the slides,
 * the timer line and a held-back button press. Presses on the page end in HandleAction, and
 * HandleNext carries out the forward button that belongs to the parent screen. Requests go out
 * with a copy of the record and are answered by events. m_built is true between Init and Uninit
 * and guards the code that touches the widgets.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_StagingArea.h"

#include "BaseApplication/AppClass.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/RestrictedTowers.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PlayerAvatar.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_BaseSetup.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <algorithm>
#include <cmath>

namespace TournamentStagingParts
{
constexpr const char *kTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kPlainFont = "verodizu_24";
constexpr const char *kCodeFont = "verodizu_30_black_stroke";
constexpr const char *kSmallFont = "verodizu_24_black_stroke";
constexpr const char *kStagingSharedSheet = "shared_sheet";
constexpr const char *kStagingLobbySheet = "lobby_screen";
constexpr const char *kStagingThumbSheet = "map_preview_thumbs";
constexpr const char *kStagingTowerSheet = "shop_towers";
constexpr const char *kRuleSheet = "rule_icons";
constexpr const char *kCardSheet = "battle_cards";
constexpr const char *kDeckSheet = "card_deck_image";
constexpr const char *kStagingGenericTowerIcon = "icon_generic_tower";
constexpr TRANSITION_TYPE kEasing = static_cast<TRANSITION_TYPE>(15);
// All four moves in BuildTransitions share this length and the delay below, so the panel and the
// button travel together.
constexpr float kMoveSeconds = 0.2f;
constexpr float kMoveDelay = 0.3f;
// The value of rules.gameMode that loads the card sheets in Init and shows a deck picture in place
// of the tower grid.
constexpr int kStagingCardGame = 3;
// Group ids of the page's own transition helper.
constexpr int kEnterGroup = 1;
// Must differ from the enter group, because Process and HasExited ask the helper about each group
// separately to learn which slide has ended.
constexpr int kLeaveGroup = 2;
// Ordered from the earliest stage to the last. StageNames trims from the front, so the final has
// to stay at the end; the array's length also sets how many texts BestOfTexts starts with.
const char *const kStageNames[] = {"ROUND 1", "QUARTER FINAL", "SEMI FINAL", "FINAL"};
const CRGBA kEvenColour{10, 65, 140, 255};
const CRGBA kOddColour{26, 114, 185, 255};
const CRGBA kPlaceholderColour{26, 114, 185, 255};
const CRGBA kLocalNameColour{255, 190, 0, 255};
const CRGBA kNameColour{255, 255, 255, 255};

// The text without its last UTF-8 code point: continuation bytes and the byte that leads them.
std::string DropLastCodePoint(std::string text)
{
    // For a text ending in the bytes C3 A9 this loop takes off A9, and the step after it takes off
    // the leading C3, so no half character is left behind.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0u) == 0x80u)
        text.pop_back();
    // The loop can already have emptied a text made of continuation bytes alone, and pop_back on
    // an empty string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

// Code points in the text (a stray continuation byte counts with the code point before it).
std::size_t CodePoints(const std::string &text)
{
    // Counts the bytes that begin a code point: 61 C3 A9 gives 2, although it is three bytes long.
    // ShortenName relies on this to stop at one whole character.
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
            ++count;
    return count;
}
} // namespace TournamentStagingParts
using namespace TournamentStagingParts;

// ---- Rules ----

namespace TournamentStagingRules
{
// Worked out from the record at each use and not stored, so a role cannot lag behind a record that
// has changed in the meantime.
SRole RoleOf(const Tournament::STournamentData &tournament, const std::string &localId)
{
    SRole role;
    // Without the test for an empty creator, a record that names no creator would make a player
    // with an empty id its host.
    role.host = !tournament.creator.empty() && tournament.creator == localId;
    role.joined = !localId.empty() &&
                  std::find(tournament.players.begin(), tournament.players.end(), localId) != tournament.players.end();
    role.open = !tournament.open.openId.empty();
    // A player with no entry in the map counts as not ready; find is used because the record is
    // const and must not gain an entry.
    const auto ready = tournament.readyStates.find(localId);
    role.ready = ready != tournament.readyStates.end() && ready->second;
    role.isPublic = tournament.state.isPublic;
    role.creatorIsPlayer = tournament.rules.creatorIsPlayer;
    role.players = tournament.players.size();
    role.startAt = tournament.state.startAt;
    // An open can never be joined from here, not even by its host. Elsewhere a non-member may
    // join, but a host only if the rules let the creator play.
    if (!role.host || role.open)
        role.canJoin = !role.open && !role.joined;
    else
        role.canJoin = !role.joined && role.creatorIsPlayer;
    return role;
}

// Whether joining is still possible at the given time, all values being in milliseconds. With a
// start at 100000 and a cutoff of 30000, joining is open up to and including 70000 and closed from
// 70001.
bool JoinStillOpen(std::uint64_t now, std::uint64_t startAt, std::uint64_t cutoff)
{
    // Zero means no start has been set, so there is no deadline to miss.
    if (startAt == 0)
        return true;
    // Keeps the subtraction below from wrapping round, as the values are unsigned; a start earlier
    // than the cutoff itself counts as open.
    if (startAt < cutoff)
        return true;
    return now <= startAt - cutoff;
}

// Picks the forward button's picture, label and way of appearing. The tests run in order and the
// first match wins, so moving one changes the result for roles that fit several.
SForward ChooseForward(const SRole &role, bool watchingOnly, std::uint64_t now, std::uint64_t cutoff)
{
    SForward forward;
    if (watchingOnly)
        return forward;
    const std::string quitLabel = role.open ? "FORFEIT" : "QUIT";
    const auto leave = [&](const std::string &label, SForward::eShow show) {
        return SForward{kLobbyFolder, kLeaveLayout, label, show};
    };
    // A host with nobody else in the tournament can only quit. This has to come before the START
    // case, or a host could start alone; with one player who is not the host, the test fails and
    // START is reached.
    if (role.host && (role.players == 0 || (role.players == 1 && role.joined)))
        return leave("QUIT", SForward::eShowWithTransition);
    // START belongs to private tournaments without a start time. Once public or scheduled, the
    // host falls through to the cases below.
    if (role.host && role.startAt == 0 && !role.isPublic)
        return SForward{TournamentStagingRules::kLayoutFolder, kStartLayout, "START", SForward::eShowWithTransition};
    // A host who may still join is left out here, so that the last case can offer JOIN instead.
    if (role.host && role.startAt != 0 && !role.canJoin)
        return leave(quitLabel, SForward::eShowWithTransition);
    if (role.joined)
        return leave(quitLabel, SForward::eShowAtOnce);
    // The JOIN picture and label are handed over even when the window has closed; only the show
    // mode changes, and the button is then hidden with its transition.
    if (role.canJoin)
        return SForward{kLobbyFolder, kJoinLayout, "JOIN",
                        JoinStillOpen(now, role.startAt, cutoff) ? SForward::eShowAtOnce
                                                                 : SForward::eHideWithTransition};
    // Reached, for example, by an outsider looking at an open, or by the host of a public,
    // unscheduled tournament who is not allowed to play in it.
    return forward;
}

bool ShowsMakePublic(const SRole &role) { return role.host && !role.isPublic && role.startAt == 0; }

// Private tournaments have no ready step on this page, since their host begins them with START.
// The button goes away once the record has the player as ready.
bool ShowsReady(const SRole &role) { return role.joined && role.isPublic && !role.ready; }

// Decides what a forward press does from the role alone, without seeing the label ChooseForward
// picked. The two lists of cases are separate, so a change to one has to be carried over to the
// other.
eNext ChooseNext(const SRole &role)
{
    const std::size_t n = role.players;
    // The same conditions as the START button: a private, unscheduled tournament with at least one
    // player other than the host.
    if (role.host && n >= 1 && !(n == 1 && role.joined) && role.startAt == 0 && !role.isPublic)
        return eNext::eStart;
    if (!role.host && !role.joined)
        return eNext::eJoin;
    // Leaving an open asks first, while a member of an ordinary tournament leaves at once.
    if (!role.host && role.joined)
        return role.open ? eNext::eConfirmQuit : eNext::eLeave;
    if (role.host && role.joined)
    {
        // The host is the last player, or the tournament is an open: both ask before quitting.
        if (n == 1 || role.open)
            return eNext::eConfirmQuit;
        return eNext::eLeave;
    }
    if (role.host && !role.joined && n >= 1 && role.creatorIsPlayer)
        return eNext::eJoin;
    // What remains is a host who is not a player, with nobody in the tournament or with rules that
    // keep the creator from playing.
    return eNext::eConfirmQuit;
}

// Returns the first reason that stops a join, as the text ids of an alert's title and message, or
// the club popup flag. An empty result lets the join go ahead. The order matters when several
// reasons hold, because only one is shown.
SJoinRefusal CheckJoin(const Tournament::SVersionComparison &versions, bool archiveFailed, bool noAllowedTower,
                       bool clubOnlyWithoutAccess)
{
    if (versions.formatLengthDiffers || versions.gameLengthDiffers)
        return {221, 222, false};
    // Either order being negative is enough, and negative is tested before positive: a format
    // order of 1 with a game order of -1 gives texts 225 and 226, not 223 and 224.
    if (versions.formatOrder < 0 || versions.gameOrder < 0)
        return {225, 226, false};
    if (versions.formatOrder > 0 || versions.gameOrder > 0)
        return {223, 224, false};
    if (archiveFailed)
        return {213, 214, false};
    if (noAllowedTower)
        return {263, 264, false};
    // No text ids are needed, because RunJoinChecks looks at the club flag first and opens a popup
    // with its own title.
    if (clubOnlyWithoutAccess)
        return {0, 0, true};
    return {};
}

// True when no known map lacks water. An empty list gives true, and so does a missing track list,
// since each map is then skipped.
bool AllMapsHaveWater(const CTrackList *tracks, const std::vector<std::string> &maps)
{
    for (const std::string &map : maps)
    {
        // The lookup below is made only for a map the list has confirmed. An unknown map is
        // reported and does not count against the answer: one wet map and one unknown map give
        // true.
        if (tracks == nullptr || !tracks->HasTrack(map))
        {
            QXAssert(false, "Missing maps for tournament lookup");
            continue;
        }
        if (!tracks->FindNamedEntry(map).water)
            return false;
    }
    return true;
}

// Changes the one flag on a copy, so the other fields of the state, its start time included, go
// into the request as they were.
Tournament::STournamentState MakePublicState(const Tournament::STournamentState &state)
{
    Tournament::STournamentState made = state;
    made.isPublic = true;
    return made;
}

// Names the stages that are played, counted back from the final: two rounds give SEMI FINAL and
// FINAL. With more rounds than names, the four names are returned and the maps beyond them stay
// unlabelled.
std::vector<std::string> StageNames(int maxPlayers)
{
    std::vector<std::string> names(std::begin(kStageNames), std::end(kStageNames));
    const auto stages = static_cast<std::size_t>(TournamentSetupRules::RoundCount(maxPlayers));
    while (names.size() > stages)
        names.erase(names.begin());
    return names;
}

// Trimmed to the same length as StageNames, so that one index serves both lists in
// BuildInformation.
std::vector<std::string> BestOfTexts(int maxPlayers, int mapsPerGame)
{
    std::vector<std::string> texts(std::size(kStageNames), StringHelper::Format("Best of %d", mapsPerGame));
    const auto stages = static_cast<std::size_t>(TournamentSetupRules::RoundCount(maxPlayers));
    while (texts.size() > stages)
        texts.erase(texts.begin());
    return texts;
}

// Players are spread over two columns, half of them in each, and the rows under each half are
// placeholders. For 8 players k is 4: rows 0 to 3 and the first four rows of the second column
// take players, and the rest are filler.
bool IsPlaceholderRow(int row, int maxPlayers)
{
    const int k = maxPlayers / 2;
    return row >= k && (row < kRowsPerColumn || row >= k + kRowsPerColumn);
}

// Cuts whole characters from the end until the name and its dots fit. The width function measures
// in the caller's font and scale, so maxWidth has to be in the same units.
std::string ShortenName(const std::string &name, float maxWidth, const std::function<float(const std::string &)> &width)
{
    if (name.empty() || width(name) <= maxWidth)
        return name;
    std::string kept = name;
    // The dots are measured along with the text because they take room too. At least one character
    // is kept, so the result can still be wider than maxWidth when the space is very small.
    while (width(kept + "...") > maxWidth && CodePoints(kept) > 1)
        kept = DropLastCodePoint(kept);
    return kept + "...";
}
} // namespace TournamentStagingRules

using namespace TournamentStagingRules;

// ---- Rows ----

CTourPlayerListItem::CTourPlayerListItem(CFontManager *fonts, const std::string &font, CGameSystemPointers *pointers,
                                         CAssetBag **assetBag, const CRGBA &even, const CRGBA &odd, float width,
                                         float height, const CRGBA &placeholder)
      : CUIListItem(width, height), m_pointers(pointers), m_assetBag(assetBag), m_stats(std::string()), m_even(even),
        m_odd(odd), m_placeholderColour(placeholder)
{
    SetSize(width, height);
    m_background = new CColouredQuad(0.0f, 0.0f, width, height);
    m_background->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_background->SetColour(placeholder, CColouredQuad::kAllCorners);
    AddChild(m_background);
    // The centre of a square as high as the row, set against its left edge: a row of 96 by 20
    // gives 10 - 48 = -38. The avatar, the ready mark and the spinner share this spot.
    const float left = height / 2.0f - width / 2.0f;
    m_name = PopupParts::MakeText(fonts, font, std::string(), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_name->SetPosition(-width / 2.0f + kNameInset, 0.0f);
    m_name->SetScale(0.9f, 0.9f);
    AddChild(m_name);
    // Avatars are created and deleted as players change. The holder stays, so the avatar keeps the
    // same place among the row's children.
    m_avatarHolder = new CBasePositionableObject();
    m_avatarHolder->SetPosition(left, 0.0f);
    AddChild(m_avatarHolder);
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    m_ready =
        new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(kStagingSharedSheet, "on_icon_shared") : nullptr,
                    false, left, 0.0f);
    m_ready->SetScale(0.7f, 0.7f);
    m_ready->SetShown(false);
    AddChild(m_ready);
    m_loading =
        new CSpinner(textures != nullptr ? textures->GetSpriteInfoPtr(kStagingLobbySheet, "loading_wheel") : nullptr);
    m_loading->SetPosition(left, 0.0f);
    m_loading->SetScale(0.5f, 0.5f);
    m_loading->SetShown(false);
    AddChild(m_loading);
}

CTourPlayerListItem::~CTourPlayerListItem() { DeleteChildren(); }

void CTourPlayerListItem::Process(const float &dt)
{
    CUIListItem::Process(dt);
    // The stripe is taken from m_index on every frame, so it follows a row whose index changes.
    // Placeholders are skipped, or the colour set by SetPlaceholder would be painted over.
    if (!m_placeholder && m_background != nullptr)
        m_background->SetColour(m_index % 2 == 0 ? m_even : m_odd, CColouredQuad::kAllCorners);
}

// Going back to a player row does not restore the stripe here; the next Process does that.
void CTourPlayerListItem::SetPlaceholder(bool placeholder)
{
    m_placeholder = placeholder;
    if (m_name != nullptr)
        m_name->SetShown(!placeholder);
    if (placeholder && m_background != nullptr)
        m_background->SetColour(m_placeholderColour, CColouredQuad::kAllCorners);
}

// Resets the row to a player about whom nothing is known yet, so that no name, ready mark or
// avatar of the previous one stays. An empty id leaves a blank row. The spinner is not touched and
// is up to the caller.
void CTourPlayerListItem::SetPlayer(const std::string &userId, bool local)
{
    m_stats = SPlayerStats(userId);
    if (m_name != nullptr)
        m_name->SetColour(local ? kLocalNameColour : kNameColour);
    SetName(std::string());
    SetReady(false);
    if (m_avatar != nullptr)
    {
        // Taken out of the holder before it is deleted, or the holder would go on processing and
        // drawing a dangling pointer.
        m_avatarHolder->RemoveChild(m_avatar);
        delete m_avatar;
        m_avatar = nullptr;
    }
}

void CTourPlayerListItem::SetStats(const SPlayerStats &stats)
{
    m_stats = stats;
    SetName(stats.Name);
    if (m_avatar != nullptr)
    {
        m_avatarHolder->RemoveChild(m_avatar);
        delete m_avatar;
        m_avatar = nullptr;
    }
    // No avatar may come back, in which case the row shows the name alone.
    m_avatar = NPlayerStats::CreateAvatar(stats, m_assetBag, m_pointers, false);
    if (m_avatar == nullptr)
        return;
    m_avatarHolder->AddChild(m_avatar);
    const float side = GetHeight() - 2.0f;
    // The longer side decides, so the avatar keeps its proportions and fits the row. In a row 20
    // high side is 18, and an avatar of 36 by 30 is scaled by 0.5. The test below avoids dividing
    // by zero for a picture without a size.
    const float drawn = std::max(m_avatar->GetScaledWidth(), m_avatar->GetScaledHeight());
    if (drawn > 0.0f)
        m_avatar->SetScale(side / drawn, side / drawn);
    m_avatar->SetPosition(0.0f, 0.0f);
}

void CTourPlayerListItem::SetName(const std::string &name)
{
    if (m_name == nullptr)
        return;
    const float room = (m_background != nullptr ? m_background->GetWidth() : GetWidth()) - kNameInset;
    // Measures with the row's own label, so each attempt overwrites its text. The final SetText is
    // therefore needed even when the name was not shortened.
    const auto width = [this](const std::string &text)
    {
        m_name->SetText(text);
        // The width has to belong to the text just set and not to the attempt before it.
        m_name->RefreshVertices();
        return m_name->GetScaledWidth();
    };
    m_name->SetText(ShortenName(name, room, width));
}

void CTourPlayerListItem::SetReady(bool ready)
{
    if (m_ready != nullptr)
        m_ready->SetShown(ready);
}

void CTourPlayerListItem::SetLoading(bool loading)
{
    if (m_loading != nullptr)
        m_loading->SetShown(loading);
}

// ---- The page ----

CTournamentScreen_StagingArea::CTournamentScreen_StagingArea(CGameSystemPointers *bundle)
      : CTournamentSubScreen(kName, bundle)
{
    // The helper is given a raw pointer to the transitions, so they are made first and, in the
    // destructor, released last.
    m_transitions = std::make_unique<CTransitions>();
    m_helper = std::make_unique<CTransitionHelper>(m_transitions.get(), kName, m_pEventManager);
    m_enterGroup = kEnterGroup;
    m_leaveGroup = kLeaveGroup;
}

CTournamentScreen_StagingArea::~CTournamentScreen_StagingArea()
{
    m_helper.reset();
    m_transitions.reset();
    // m_root is a member but its children are on the heap, so they have to be deleted by hand.
    // After Uninit there are none left.
    m_root.DeleteChildren();
}

void CTournamentScreen_StagingArea::RequestAssets()
{
    // The card and deck sheets are not asked for here, as only one game mode needs them; Init adds
    // them once it has read the rules.
    CTournamentSubScreen::RequestAssets();
    for (const char *font : {kTitleFont, kPlainFont, kCodeFont, kSmallFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet :
         {kStagingSharedSheet, kStagingLobbySheet, kStagingThumbSheet, kStagingTowerSheet, kRuleSheet})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

CTextObject *CTournamentScreen_StagingArea::AddText(CBasePositionableObject *parent, const std::string &font,
                                                    const std::string &text, float x, float y,
                                                    SPRITE_ALIGNMENT horizontal, float scale)
{
    CTextObject *object = PopupParts::MakeText(m_pFontManager, font, text, horizontal, SPRITE_ALIGNMENT_CENTRE);
    object->SetPosition(x, y);
    object->SetScale(scale, scale);
    parent->AddChild(object);
    return object;
}

void CTournamentScreen_StagingArea::Init(IScreenData *data)
{
    CTournamentSubScreen::Init(data);
    // Leaves m_built false, so the page stays empty and its per-frame methods do nothing.
    if (!IsUsable())
        return;
    if (m_pTournament->rules.gameMode == kStagingCardGame)
    {
        StartUsingAsset(CAssetBag::eAssetType_Texture, kCardSheet);
        StartUsingAsset(CAssetBag::eAssetType_Texture, kDeckSheet);
    }
    // The rows are given the address of this member, not the pointer in it, and use it when they
    // create avatars. It therefore has to be set before the list is first filled.
    m_avatarAssets = GetAssetBag().get();
    CObserver<Tournament::JoinTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<Tournament::LeaveTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<Tournament::UpdateTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<Tournament::StartTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<Tournament::ModifyTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);

    const SScreenMetrics *metrics = GetScreenMetrics();
    m_panel = new CBasePositionableObject();
    m_panel->SetSize(kPanelWidth, kPanelHeight);
    // Starts two screen widths to the right, where the enter move in BuildTransitions begins; the
    // height formula is the same there and both must change together. A logical height of 320
    // gives (320 - 56) * 0.5 + 10 = 142.
    m_panel->SetPosition(2.0f * static_cast<float>(metrics->logicalWidth),
                         (static_cast<float>(metrics->logicalHeight) - 56.0f) * 0.5f + 10.0f);
    m_root.AddChild(m_panel);
    if (CNineSlice *background = CreatePanel(m_pTextureManager))
    {
        background->SetSize(kPanelWidth, kPanelHeight);
        background->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_panel->AddChild(background);
    }
    BuildBackground(m_panel);
    BuildInformation(m_panel);
    BuildPlayers(m_panel);
    BuildButtons();
    m_stopwatch = m_pTextureManager != nullptr
                      ? m_pTextureManager->GetSpriteInfoPtr(kStagingLobbySheet, "lobby_stopwatch")
                      : nullptr;
    // Has to be set before RefreshControls, which returns at once while the page is not built.
    m_built = true;
    RefreshControls();
    // A tournament of a season shows no code and so has no copy button either.
    const bool inSeason = !m_pTournament->open.seasonId.empty();
    if (m_codeRow != nullptr)
        m_codeRow->SetShown(!inSeason);
    if (m_copyButton != nullptr)
    {
        if (inSeason)
            m_copyButton->SetInvisibleAndDisabled();
        else
            m_copyButton->SetVisibleAndEnabled();
    }
    // Comes after the panel and the buttons exist, because the moves are given pointers to them.
    BuildTransitions();
}

void CTournamentScreen_StagingArea::BuildBackground(CBasePositionableObject *panel)
{
    AddPanelBackground(panel, kPanelWidth, kPanelHeight);
}

void CTournamentScreen_StagingArea::BuildInformation(CBasePositionableObject *panel)
{
    const Tournament::STournamentRules &rules = m_pTournament->rules;
    auto *column = new CBasePositionableObject();
    column->SetPosition(-kPanelWidth / 2.0f + 135.0f, -kPanelHeight / 2.0f + 26.0f);
    panel->AddChild(column);

    // The mode's icon and name, centred together.
    const char *icon = "assault_icon";
    // Mode 0 keeps the icon set above. An unknown mode keeps it too, but is printed.
    if (rules.gameMode == 1)
        icon = "defensive_icon";
    else if (rules.gameMode == kStagingCardGame)
        icon = "icon_card_vorn";
    else if (rules.gameMode != 0)
        QX_PRINT("Unhandled game mode: %d", rules.gameMode);
    auto *mode = new CBasePositionableObject();
    column->AddChild(mode);
    auto *modeIcon = new CSprite(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kStagingLobbySheet, icon) : nullptr);
    mode->AddChild(modeIcon);
    // The mode is clamped before the cast so that a value from outside the range still names a
    // valid type: 9 is shown as 5 and -1 as 0.
    CTextObject *modeName =
        AddText(mode, kTitleFont,
                StringHelper::ToUpper(GameTypeToDisplayName(static_cast<eGameType>(std::clamp(rules.gameMode, 0, 5)))),
                0.0f, 0.0f, SPRITE_ALIGNMENT_LEFT, 0.9f);
    // Without this the width read below would not yet belong to the new text, and the pair would
    // sit off centre.
    modeName->RefreshVertices();
    const float iconWidth = modeIcon->GetScaledWidth();
    // Icon, gap of 4 and name are centred as one block. An icon 20 wide and a name 76 wide make
    // 100: the icon's centre goes to -40, and the name runs from -26 to 50.
    const float whole = iconWidth + 4.0f + modeName->GetScaledWidth();
    modeIcon->SetPosition(-whole / 2.0f + iconWidth / 2.0f, 0.0f);
    modeName->SetPosition(-whole / 2.0f + iconWidth + 4.0f, 0.0f);
    RegisterText("mode", modeName);
    if (!rules.fourthTower && m_pTextureManager != nullptr)
        column->AddChild(
            new CSprite(m_pTextureManager->GetSpriteInfoPtr(kRuleSheet, "no_bonus_tower"), false, 90.0f, 0.0f));

    // The maps row, one thumbnail a stage with its name above and its best-of below.
    const std::vector<std::string> names = StageNames(rules.maxPlayers);
    const std::vector<std::string> bestOf = BestOfTexts(rules.maxPlayers, rules.mapsPerGame);
    auto *maps = new CBasePositionableObject();
    maps->SetPosition(0.0f, 53.0f);
    column->AddChild(maps);
    for (std::size_t i = 0; i < rules.maps.size(); ++i)
    {
        const float x = 64.0f * static_cast<float>(i);
        auto *thumb =
            new CSprite(m_pTextureManager != nullptr
                            ? m_pTextureManager->GetSpriteInfoPtr(kStagingThumbSheet, rules.maps[i] + "_thumb")
                            : nullptr,
                        false, x, 0.0f);
        // Used when the thumbnail has no size, so the labels still keep a distance from the middle
        // of the row.
        float halfHeight = 18.0f;
        if (thumb->GetWidth() > 0.0f)
        {
            // Brings each thumbnail to a width of 60, which leaves a gap of 4 in the 64 step
            // between maps. The test above also avoids dividing by zero.
            const float scale = 60.0f / thumb->GetWidth();
            thumb->SetScale(scale, scale);
            halfHeight = thumb->GetScaledHeight() / 2.0f;
        }
        maps->AddChild(thumb);
        // A map beyond the labels shows none.
        if (i < names.size())
        {
            CTextObject *label =
                AddText(maps, kSmallFont, names[i], x, -halfHeight - 5.0f, SPRITE_ALIGNMENT_CENTRE, 0.6f);
            // AddText centres vertically. Aligned to its bottom instead, the label grows upwards
            // and away from the thumbnail.
            label->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
            m_stageLabels.push_back(label);
            RegisterText("stage_" + std::to_string(i), label);
        }
        if (i < bestOf.size())
        {
            CTextObject *best =
                AddText(maps, kSmallFont, bestOf[i], x, halfHeight + 5.0f, SPRITE_ALIGNMENT_CENTRE, 0.6f);
            best->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
            RegisterText("best_of_" + std::to_string(i), best);
        }
    }
    // The thumbnails start at 0 and run to the right, so the row is moved back by half its span:
    // three maps at 0, 64 and 128 are shifted by -64. An empty list is left out because size() - 1
    // would wrap round.
    if (!rules.maps.empty())
        maps->SetX(-32.0f * static_cast<float>(rules.maps.size() - 1));

    // One of the two is built and the other pointer stays null, so later code has to test before
    // using either.
    if (rules.gameMode == kStagingCardGame)
    {
        m_deckImage = new CSprite(
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kDeckSheet, "card_deck_image") : nullptr,
            false, 0.0f, 97.0f);
        m_deckImage->SetScale(0.55f, 0.55f);
        column->AddChild(m_deckImage);
    }
    else
    {
        m_towerGrid = MakeRestrictedTowerGrid(87.0f, rules.restrictedTowerMask);
        column->AddChild(m_towerGrid);
    }

    // With powers off, the boosts setting is not mentioned, as the first case wins. A finished
    // line reads like "Boosts Only  Rounds: 50  Lives: 150".
    std::string line;
    if (!rules.arePowersEnabled)
        line = "No Powers  ";
    else if (rules.boostsOnly)
        line = "Boosts Only  ";
    line += StringHelper::Format("Rounds: %d  Lives: %d", static_cast<int>(rules.roundLimit),
                                 static_cast<int>(rules.initialLives));
    RegisterText("rules", AddText(column, kSmallFont, line, 0.0f, 194.0f, SPRITE_ALIGNMENT_CENTRE, 0.8f));
}

void CTournamentScreen_StagingArea::BuildPlayers(CBasePositionableObject *panel)
{
    auto *column = new CBasePositionableObject();
    column->SetPosition(kPanelWidth / 2.0f - 105.0f, -kPanelHeight / 2.0f + 25.0f);
    panel->AddChild(column);
    // The text only holds the place until the first UpdatePlayerList, which RefreshControls calls.
    m_countText = AddText(column, kTitleFont, "x/x PLAYERS WAITING...", 0.0f, 0.0f, SPRITE_ALIGNMENT_CENTRE, 0.9f);
    RegisterText("players_waiting", m_countText);

    CRGBA even = kEvenColour;
    CRGBA odd = kOddColour;
    CRGBA placeholder = kPlaceholderColour;
    // The season's colours are used only when the page has a theme sheet and an open manager to
    // ask; otherwise the built-in ones stay.
    if (!GetThemeSheet().empty() && m_openManager)
    {
        const TournamentSeason::SSeason &theme = m_openManager->GetCurrentSeason();
        even = theme.list_colour_0;
        odd = theme.list_colour_1;
        placeholder = theme.list_disabled_colour;
    }
    // The area of 200 by 160 holds two columns of eight cells of 100 by 20. IsPlaceholderRow
    // counts on the list being filled column by column.
    m_playerList = new CUIList(m_pSystemPointers, 0.0f, 15.0f, 200.0f, 160.0f);
    m_playerList->m_fillOrder = 1;
    m_playerList->m_rows = kRowsPerColumn;
    m_playerList->m_cellWidth = 100.0f;
    m_playerList->m_cellHeight = 20.0f;
    m_playerList->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    column->AddChild(m_playerList);
    // The rows are made once, for the largest list, and refilled on later refreshes. No row is
    // added or removed when players come and go.
    for (int i = 0; i < kRowCount; ++i)
        m_playerList->AddItem(new CTourPlayerListItem(m_pFontManager, kSmallFont, m_pSystemPointers, &m_avatarAssets,
                                                      even, odd, 96.0f, 20.0f, placeholder));
    m_playerList->Relayout();

    m_codeRow = new CBasePositionableObject();
    m_codeRow->SetPosition(-25.0f, 15.0f + 160.0f + 10.0f);
    column->AddChild(m_codeRow);
    AddText(m_codeRow, kTitleFont, "Code:", 0.0f, 5.0f, SPRITE_ALIGNMENT_RIGHT, 0.9f);
    m_codeText = AddText(m_codeRow, kCodeFont, m_pTournament->id, 5.0f, 5.25f, SPRITE_ALIGNMENT_LEFT, 0.8f);
    RegisterText("code", m_codeText);
    if (m_pTextureManager != nullptr)
    {
        m_copyButton =
            new CSpriteButton(m_pInput, "CopyCodeToClipboard",
                              m_pTextureManager->GetSpriteInfoPtr(kStagingSharedSheet, "copy_icon"), true, 0.0f, 4.25f);
        m_copyButton->SetScale(0.75f, 0.75f);
        m_copyButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
        m_codeRow->AddChild(m_copyButton);
    }
    // The code and its button start out hidden; Init shows them when the tournament is not part of
    // a season.
    m_codeRow->SetShown(false);
    if (m_copyButton != nullptr)
        m_copyButton->SetInvisibleAndDisabled();
}

// Both buttons are built in the same spot. They do not collide because ShowsMakePublic needs a
// private tournament and ShowsReady a public one.
void CTournamentScreen_StagingArea::BuildButtons()
{
    const auto make = [this](const char *name, const char *label) -> CSpriteChangeButton *
    {
        // The holder carries the place on the screen, so the button's own position is an offset
        // from it. The moves can then go from 100 to 0 without knowing the screen's size.
        auto *holder = new CAnchoredObject(14, CVec2(0.0f, -27.0f));
        m_root.AddChild(holder);
        SSpriteInfo *normal = m_pTextureManager != nullptr
                                  ? m_pTextureManager->GetSpriteInfoPtr(kStagingLobbySheet, "unlock_button_lobby")
                                  : nullptr;
        SSpriteInfo *pressed =
            m_pTextureManager != nullptr
                ? m_pTextureManager->GetSpriteInfoPtr(kStagingLobbySheet, "unlock_button_lobby_pressed")
                : nullptr;
        auto *button = new CSpriteChangeButton(m_pInput, name, normal, pressed, nullptr, PopupParts::kClickSound, true,
                                               0.0f, 0.0f);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        RegisterText(std::string(name) + "_label",
                     AddText(button, kTitleFont, label, 0.0f, -4.0f, SPRITE_ALIGNMENT_CENTRE, 1.0f));
        holder->AddChild(button);
        return button;
    };
    m_makePublic = make("make_public", "MAKE PUBLIC");
    m_ready = make("set_ready", "READY!");
}

void CTournamentScreen_StagingArea::BuildTransitions()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float w = static_cast<float>(metrics->logicalWidth);
    const float y = (static_cast<float>(metrics->logicalHeight) - 56.0f) * 0.5f + 10.0f;
    m_helper->AddMove(m_enterGroup, m_panel, kEasing, true, kMoveSeconds, kMoveDelay, 2.0f * w, y, w / 2.0f, y);
    m_helper->AddMove(m_enterGroup, m_makePublic, kEasing, true, kMoveSeconds, kMoveDelay, 0.0f, 100.0f, 0.0f, 0.0f);
    // Starts where the enter move ended, so the panel does not jump when it begins to leave.
    m_helper->AddMove(m_leaveGroup, m_panel, kEasing, true, kMoveSeconds, kMoveDelay, w / 2.0f, y, -2.0f * w, y);
    m_helper->AddMove(m_leaveGroup, m_makePublic, kEasing, true, kMoveSeconds, kMoveDelay, 0.0f, 0.0f, 0.0f, 100.0f);
}

void CTournamentScreen_StagingArea::Uninit()
{
    CBaseScreen::Uninit();
    // These names have to match the ones used when the texts were registered. They are withdrawn
    // before the texts are deleted further down.
    for (const char *name : {"mode", "rules", "players_waiting", "code", "make_public_label", "set_ready_label"})
        UnregisterText(name);
    // Four is the number of entries in kStageNames and so the most labels BuildInformation can
    // register.
    for (std::size_t i = 0; i < 4; ++i)
    {
        UnregisterText("stage_" + std::to_string(i));
        UnregisterText("best_of_" + std::to_string(i));
    }
    // The buttons leave the screen's button handling before DeleteChildren frees them; the other
    // order would leave it with dangling pointers.
    if (m_makePublic != nullptr)
        RemoveButton(m_makePublic);
    if (m_ready != nullptr)
        RemoveButton(m_ready);
    if (m_copyButton != nullptr)
        RemoveButton(m_copyButton);
    m_root.DeleteChildren();
    // The pointers from here on refer to children that were just deleted. Clearing them makes the
    // null tests in the other methods work.
    m_panel = nullptr;
    m_countText = m_codeText = nullptr;
    m_playerList = m_towerGrid = nullptr;
    m_deckImage = nullptr;
    m_makePublic = m_ready = nullptr;
    m_copyButton = nullptr;
    m_codeRow = nullptr;
    m_stageLabels.clear();
    // A press that was waiting for its button to stop flashing is dropped, because that button no
    // longer exists.
    m_pendingPress = nullptr;
    m_built = false;
}

void CTournamentScreen_StagingArea::Activate()
{
    CZorbsBaseScreen::Activate();
    if (!m_built)
        return;
    m_helper->Start(m_enterGroup, 1.0f);
    if (m_pParent != nullptr)
        m_pParent->ShowBackButton(false, false);
}

std::uint64_t CTournamentScreen_StagingArea::Now() const
{
    // Clamped before the conversion: a time of -1 would otherwise become a huge unsigned number,
    // and each start would seem long past.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, QXManager::Instance()->GetServerTime()));
}

std::int32_t CTournamentScreen_StagingArea::Connectivity() const
{
    return m_pApp != nullptr ? m_pApp->GetConnectivity() : 0;
}

// Hands out a copy, so a request works on its own record whatever happens to the shared one.
// Without a tournament it is an empty record.
Tournament::STournamentData CTournamentScreen_StagingArea::RecordCopy() const
{
    return m_pTournament != nullptr ? *m_pTournament : Tournament::STournamentData();
}

void CTournamentScreen_StagingArea::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    if (!m_built)
        return;
    const float dt = static_cast<float>(time.elapsed);
    m_root.ProcessAll(dt);
    // The transitions advance before the helper looks at them, so the end of a slide is noticed in
    // the same frame by the tests below.
    m_transitions->Update(dt);
    m_helper->Process(time);
    if (m_transition == eEntering && !m_helper->IsGroupRunning(m_enterGroup))
    {
        // Drops touches made while the page was sliding in, so they do not press a button that has
        // just come to rest.
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        m_transition = eShown;
    }
    else if (m_transition == eLeaving && !m_helper->IsGroupRunning(m_leaveGroup) && m_pInput != nullptr)
        m_pInput->ResetTouches();
    StepTimerLine();
    if (m_pendingPress != nullptr)
    {
        auto *flashing = dynamic_cast<CFlashingButton *>(m_pendingPress);
        if (flashing == nullptr || !flashing->IsFlashing())
        {
            // The name is copied and the pointer cleared before the action runs, so the action is
            // carried out once and a new press can be taken from then on.
            const std::string name = m_pendingPress->GetName();
            m_pendingPress = nullptr;
            HandleAction(name);
        }
    }
}

void CTournamentScreen_StagingArea::StepTimerLine()
{
    if (m_pParent == nullptr || m_pTournament == nullptr)
        return;
    const std::uint64_t now = Now();
    const std::uint64_t start = m_pTournament->state.startAt;
    // A start of 0 cannot pass this test, because the time is unsigned; it is handled by the next
    // case.
    if (now < start)
    {
        // Milliseconds to whole seconds, rounded down: 90500 left shows 90. The limit keeps a very
        // distant start inside an int.
        const auto seconds = static_cast<int>(std::min<std::uint64_t>((start - now) / 1000, 0x7FFFFFFF));
        m_pParent->SetTimerText(
            "Starts: " + (m_pLoc != nullptr ? m_pLoc->FormatDuration(seconds, true, 100) : std::to_string(seconds)));
        m_pParent->SetTimerIcon(m_stopwatch);
    }
    else if (start == 0)
    {
        m_pParent->SetTimerText(m_pTournament->state.isPublic ? "Public Tournament" : "Private Tournament");
        m_pParent->SetTimerIcon(nullptr);
    }
    else if (m_transition == eShown)
    {
        // The start has passed but the record still shows the waiting state. This waits for the
        // slide to end, as the case is only taken once the page is fully shown.
        m_pParent->SetTimerText("Starting...");
        m_pParent->SetTimerIcon(nullptr);
        // Process comes here on every frame, so the flag limits the page to one refresh request.
        if (!m_startRefreshRequested)
        {
            m_startRefreshRequested = true;
            m_pParent->RefreshTournament();
        }
    }
    const SRole role = RoleOf(*m_pTournament, Tournament::LocalPlayer());
    // The join window closes through time alone and no event tells of it, so it is tested on each
    // frame. The host and the players keep their button, which does not offer a join to them.
    if (!JoinStillOpen(now, start, Tournament::Settings::join_cutoff) && !role.host && !role.joined)
        m_pParent->HideForwardButton(false);
}

void CTournamentScreen_StagingArea::HandleInput(const GameTime &time)
{
    (void)time;
    if (m_built)
        ProcessButtons(this);
}

void CTournamentScreen_StagingArea::Draw()
{
    if (m_built)
        m_root.Render(true);
}

void CTournamentScreen_StagingArea::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    // A flashing button acts when its flash is over, which Process watches for. A second press
    // during that time is ignored, so the first one is kept.
    if (dynamic_cast<CFlashingButton *>(button) != nullptr)
    {
        if (m_pendingPress == nullptr)
            m_pendingPress = button;
        return;
    }
    HandleAction(button->GetName());
}

void CTournamentScreen_StagingArea::HandleAction(const std::string &name)
{
    if (m_pTournament == nullptr)
        return;
    if (name == "make_public")
        OpenMakePublicQuestion();
    else if (name == "ConfirmYes_MakePublic")
    {
        // Sends the request, then changes the buttons at once without waiting for the answer. The
        // result event calls RefreshControls, which sets them again from the record.
        Tournament::ModifyTournamentState(m_pEventManager, Connectivity(), RecordCopy(),
                                          MakePublicState(m_pTournament->state));
        if (m_pParent != nullptr)
        {
            m_pParent->SetForwardButton(kLobbyFolder, kLeaveLayout, "QUIT");
            m_pParent->ShowForwardButton(false, false);
        }
        if (m_makePublic != nullptr)
            m_makePublic->SetInvisibleAndDisabled();
    }
    else if (name == "set_ready")
    {
        // The role is worked out at the moment of the press, as the player may have left since the
        // button was shown.
        const SRole role = RoleOf(*m_pTournament, Tournament::LocalPlayer());
        if (!role.joined)
            return;
        // Sends the opposite of the recorded state. Hiding the button right after it keeps the
        // player from sending the same request twice.
        Tournament::SetReadyForTournament(m_pEventManager, Connectivity(), RecordCopy(), !role.ready);
        if (m_ready != nullptr)
            m_ready->SetInvisibleAndDisabled();
    }
    else if (name == "CopyCodeToClipboard")
        CCore::CopyToClipboard(m_pTournament->id);
}

void CTournamentScreen_StagingArea::OpenMakePublicQuestion()
{
    CZorbsBaseScreen *screen =
        GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    CBaseScreen *parent = GetParent();
    // The screen is not handed over until AddScreen, so it has to be deleted here when there is no
    // parent to take it. Deleting a null pointer does nothing.
    if (screen == nullptr || parent == nullptr)
    {
        delete screen;
        return;
    }
    // The setting is in milliseconds: 90000 becomes 90 seconds.
    const int seconds =
        static_cast<int>(std::min<std::uint64_t>(Tournament::Settings::time_to_start_public / 1000, 0x7FFFFFFF));
    std::string message;
    if (m_pLoc != nullptr)
        message = m_pLoc->FormatChecked("LOC_ID_252", m_pLoc->GetText(252),
                                        {LocFormat::SArgument(m_pLoc->FormatDurationUnit(seconds, false))});
    SConfirmationScreenData data(this, nullptr, m_pLoc != nullptr ? m_pLoc->GetText(251) : std::string(), message);
    // HandleAction waits for the name "ConfirmYes_MakePublic", so changing this suffix alone would
    // leave the YES button without effect.
    data.sButtonNameSuffix = "_MakePublic";
    data.sYesText = "YES";
    data.sNoText = "NO";
    parent->AddScreen(screen, &data, 0, kPopupPriority);
}

void CTournamentScreen_StagingArea::HandleNext()
{
    if (m_pTournament == nullptr || m_pParent == nullptr)
        return;
    // Worked out afresh, so the action fits the record as it is now, even if the button was drawn
    // from an earlier one.
    const SRole role = RoleOf(*m_pTournament, Tournament::LocalPlayer());
    switch (ChooseNext(role))
    {
    case eNext::eStart:
        Tournament::StartTournament(m_pEventManager, Connectivity(), RecordCopy(), m_pTournament->state.isPublic);
        // Hidden right after the request so that a second press cannot start the tournament again.
        // The start event brings back whatever button the record calls for.
        m_pParent->HideForwardButton(false);
        break;
    case eNext::eJoin:
        RunJoinChecks();
        break;
    case eNext::eConfirmQuit:
        m_pParent->ConfirmQuit(false);
        break;
    case eNext::eLeave:
        m_pParent->LeaveTournament();
        break;
    }
}

// Collects what CheckJoin needs, shows its refusal or sends the join. It uses m_pTournament and
// m_pParent without testing them, since HandleNext has already done so.
void CTournamentScreen_StagingArea::RunJoinChecks()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const CTrackList *tracks = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTrackList : nullptr;
    std::vector<std::uint64_t> unlocked;
    // Each tower is one bit of a mask, and bits 1 to 22 are asked about. Without a profile the
    // list stays empty, so no tower is allowed.
    for (int bit = 1; bit <= 22; ++bit)
    {
        const std::uint64_t flag = std::uint64_t{1} << bit;
        if (profile != nullptr && !profile->IsTowerLocked(flag))
            unlocked.push_back(flag);
    }
    const bool allWet = AllMapsHaveWater(tracks, m_pTournament->rules.maps);
    // What matters is whether any unlocked tower is left after the tournament's restrictions, not
    // which one.
    const bool noTower =
        FilterRestrictedTowers(unlocked, m_pTournament->rules.restrictedTowerMask, 0, allWet).towers.empty();
    // Club access and versions are checked here, on the player's side; the servers check them again when the
    // tournament is published.
    const SJoinRefusal refusal =
        CheckJoin(Tournament::CompareTournamentVersions(m_pParent->GetPublicData()), GetBundleErrorCode() != 0, noTower,
                  m_pTournament->rules.isClubOnly && (profile == nullptr || !profile->HasClubRoomEntryPremium()));
    // Looked at before the alert, because this refusal carries no text ids.
    if (refusal.clubPopup)
    {
        CZorbsBaseScreen *popup =
            GetScreenForParadigm(CClubJoinPopup::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        CBaseScreen *parent = GetParent();
        if (popup == nullptr || parent == nullptr)
        {
            delete popup;
            return;
        }
        SClubJoinPopupData data(nullptr, "CLUB ACCESS REQUIRED");
        parent->AddScreen(popup, &data, 0, kPopupPriority);
        return;
    }
    if (refusal.Refused())
    {
        OpenAlert(refusal.title, refusal.message);
        return;
    }
    Tournament::JoinTournament(m_pEventManager, Connectivity(), RecordCopy());
}

void CTournamentScreen_StagingArea::OpenAlert(std::uint32_t title, std::uint32_t message)
{
    CZorbsBaseScreen *screen =
        GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    CBaseScreen *parent = GetParent();
    if (screen == nullptr || parent == nullptr)
    {
        delete screen;
        return;
    }
    SAlertScreenData data(nullptr, m_pLoc != nullptr ? m_pLoc->GetText(title) : std::string(),
                          m_pLoc != nullptr ? m_pLoc->GetText(message) : std::string());
    parent->AddScreen(screen, &data, 0, kPopupPriority);
}

void CTournamentScreen_StagingArea::BeginExit(bool animate)
{
    (void)animate;
    // Set even on a page that was never built, so that HasExited can report it as gone.
    m_transition = eLeaving;
    if (m_built)
        m_helper->Start(m_leaveGroup, 1.0f);
}

bool CTournamentScreen_StagingArea::HasExited()
{
    // An unbuilt page has no slide to wait for and counts as gone as soon as the exit begins.
    return m_transition == eLeaving && (!m_built || !m_helper->IsGroupRunning(m_leaveGroup));
}

// Sets the buttons, the code and the player list from the current record, keeping nothing from the
// last call, so it can be run after any event. Events that arrive before the page is built end at
// the first test.
void CTournamentScreen_StagingArea::RefreshControls()
{
    if (!m_built || m_pTournament == nullptr || m_pParent == nullptr || !m_pTournament->IsValid())
        return;
    const SRole role = RoleOf(*m_pTournament, Tournament::LocalPlayer());
    if (m_makePublic != nullptr)
    {
        if (ShowsMakePublic(role))
            m_makePublic->SetVisibleAndEnabled();
        else
            m_makePublic->SetInvisibleAndDisabled();
    }
    if (m_ready != nullptr)
    {
        if (ShowsReady(role))
            m_ready->SetVisibleAndEnabled();
        else
            m_ready->SetInvisibleAndDisabled();
    }
    const SForward forward = ChooseForward(role, m_pParent->IsWatchingOnly(), Now(), Tournament::Settings::join_cutoff);
    // An empty file means no new picture: the parent's button keeps the one it has, and only its
    // visibility is set below.
    if (!forward.file.empty())
        m_pParent->SetForwardButton(forward.folder, forward.file, forward.label);
    switch (forward.show)
    {
    case SForward::eShowWithTransition:
        m_pParent->ShowForwardButton(false, false);
        break;
    case SForward::eShowAtOnce:
        m_pParent->ShowForwardButton(true, false);
        break;
    case SForward::eHideWithTransition:
        m_pParent->HideForwardButton(false);
        break;
    case SForward::eHideAtOnce:
        m_pParent->HideForwardButton(true);
        break;
    }
    if (m_codeText != nullptr)
    {
        m_codeText->SetText(m_pTournament->id);
        m_codeText->RefreshVertices();
        if (!m_pTournament->id.empty() && m_copyButton != nullptr)
        {
            const float textWidth = m_codeText->GetScaledWidth();
            const float half = m_copyButton->GetScaledWidth() / 2.0f;
            // The code text begins at 5, and the button follows it with a gap of 2. For a text 80
            // wide and a button 24 wide the centre is 5 + 80 + 12 + 2 = 99.
            m_copyButton->SetPosition(5.0f + textWidth + half + 2.0f, 4.25f);
            // A touch on the code copies it too.
            const float scale = m_copyButton->GetScale().x > 0.0f ? m_copyButton->GetScale().x : 1.0f;
            // A negative inset widens the touch area to the left. It is divided by the scale
            // because the button scales the area again: 60 at a scale of 0.75 becomes -80.
            const float insets[4] = {-textWidth / scale, 0.0f, 0.0f, 0.0f};
            m_copyButton->SetHitRect(insets);
        }
    }
    UpdatePlayerList();
}

void CTournamentScreen_StagingArea::UpdatePlayerList()
{
    if (m_playerList == nullptr || m_pTournament == nullptr || m_pParent == nullptr)
        return;
    const std::map<std::string, SPlayerStats> stats = m_pParent->GetPlayerStats();
    // A copy, because the local player may be added below without changing the record.
    std::vector<std::string> players = m_pTournament->players;
    const std::string local = Tournament::LocalPlayer();
    const bool listed = std::find(players.begin(), players.end(), local) != players.end();
    // After a join the parent can know of it before the record lists the player. The player is
    // then shown and counted already, with a spinner.
    if (!listed && m_pParent->IsJoinedHere() && !local.empty())
        players.push_back(local);
    if (m_countText != nullptr)
        m_countText->SetText(StringHelper::Format("%d/%d PLAYERS WAITING...", static_cast<int>(players.size()),
                                                  m_pTournament->rules.maxPlayers));
    // Moves on only for rows that take a player, so placeholders are passed over. With 8 places
    // the fifth player lands in the first row of the second column.
    std::size_t next = 0;
    for (int i = 0; i < kRowCount && i < m_playerList->GetItemCount(); ++i)
    {
        auto *row = dynamic_cast<CTourPlayerListItem *>(m_playerList->GetItem(i));
        if (row == nullptr)
            continue;
        if (IsPlaceholderRow(i, m_pTournament->rules.maxPlayers))
        {
            row->SetPlaceholder(true);
            continue;
        }
        row->SetPlaceholder(false);
        // Free places are blanked explicitly, as the row may still show someone who has left.
        if (next >= players.size())
        {
            row->SetPlayer(std::string(), false);
            row->SetLoading(false);
            continue;
        }
        const std::string &id = players[next++];
        // Has to come before the stats and the ready mark, because SetPlayer clears both.
        row->SetPlayer(id, id == local);
        // Stats can arrive later than the record. Until then the row has no name, and
        // CPlayerStatsReceivedEvent leads to another refresh that fills it in.
        if (const auto found = stats.find(id); found != stats.end())
            row->SetStats(found->second);
        const auto ready = m_pTournament->readyStates.find(id);
        row->SetReady(ready != m_pTournament->readyStates.end() && ready->second);
        // The spinner marks the local player while the record does not list them yet.
        row->SetLoading(id == local && !listed);
    }
}

void CTournamentScreen_StagingArea::HandleEvent(Tournament::JoinTournamentResultEvent *, bool &) { RefreshControls(); }

// The result is not looked at: after a failed start the refresh shows the START button again that
// HandleNext had hidden.
void CTournamentScreen_StagingArea::HandleEvent(Tournament::StartTournamentResultEvent *, bool &) { RefreshControls(); }

void CTournamentScreen_StagingArea::HandleEvent(Tournament::ModifyTournamentResultEvent *, bool &)
{
    RefreshControls();
}

void CTournamentScreen_StagingArea::HandleEvent(CPlayerStatsReceivedEvent *, bool &) { RefreshControls(); }

void CTournamentScreen_StagingArea::HandleEvent(Tournament::UpdateTournamentResultEvent *event, bool &)
{
    // Updates of other tournaments arrive here too and are left alone.
    if (event != nullptr && event->success && m_pParent != nullptr &&
        event->tournament.id == m_pParent->GetPublicData().id)
        RefreshControls();
}

void CTournamentScreen_StagingArea::HandleEvent(Tournament::LeaveTournamentResultEvent *event, bool &)
{
    if (event == nullptr || !event->success || m_pParent == nullptr ||
        event->tournament.id != m_pParent->GetPublicData().id)
        return;
    RefreshControls();
    // When the creator has left, the page is closed; other players stay on it and see the
    // refreshed buttons. This comes last, so nothing here uses the page after the parent was told
    // to go back.
    if (m_pTournament != nullptr && m_pTournament->creator == Tournament::LocalPlayer())
        m_pParent->GoBackToSource();
}
