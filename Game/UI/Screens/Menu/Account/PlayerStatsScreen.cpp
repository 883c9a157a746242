/*
 * Builds and runs a popup with one player's statistics: avatar, wins and ranks, badges, clan and
 * shared replays. Init copies the player record into m_stats, which the builders read, then sends
 * requests for ranks, guild, bank figures and replays. Answers arrive as events, a callback or a
 * task polled from Process, which also waits for replay searches before showing thumbnails. Clicks
 * enter at ButtonPressed and end in HandleButtonNamed, at once or, for flashing buttons, through
 * m_pendingName once the flash is over. Uninit drops requests and subscriptions before it deletes
 * the widget tree they would touch.
 */
#include "Game/UI/Screens/Menu/Account/PlayerStatsScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/Badges/Badges.h"
#include "Game/Social/Guilds/Tasks/GuildInfoTasks.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Online/Spectate/Replay.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/GuildSymbolDisplay.h"
#include "Game/UI/Widgets/IconButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/PlayerAvatar.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Graphics/Render/RenderSystem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/QXLoginWebView.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace NPlayerStatsView
{
// Whole-number percentage, rounded down: 2 wins and 1 loss give 200 / 3 = 66. A player without
// games gets 0, which also keeps the division away from a zero total.
std::uint64_t WinPercentage(std::uint64_t wins, std::uint64_t losses)
{
    // The sum of two 64-bit counts, and wins times 100 below, can exceed 64 bits, so both are
    // worked out in 128 bits. The quotient is at most 100 and fits the return type again.
    const unsigned __int128 total = static_cast<unsigned __int128>(wins) + losses;
    if (total == 0)
        return 0;
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(wins) * 100 / total);
}

// Turns a leaderboard entry into display text. Stored ranks count from zero, so rank 0 reads "1"
// and rank 41 reads "42"; a missing, invalid or negative rank reads "-".
std::string RankText(const NLeaderboard::SEntry *entry, bool ladder)
{
    if (entry == nullptr || !entry->valid || entry->rank < 0)
        return "-";
    if (ladder)
    {
        // On the ladder board a score below minimum times multiplier counts as unranked, whatever
        // rank the entry holds; a score equal to the product qualifies. The product is taken in
        // 128 bits so that the settings cannot overflow it.
        const __int128 qualifying =
            static_cast<__int128>(NLadder::SSettings::iScoreMinimum) * NLadder::SSettings::iScoreMultiplier;
        if (static_cast<__int128>(entry->score) < qualifying)
            return "-";
    }
    // The conversion to unsigned comes before the addition, so even the largest signed rank can be
    // raised by one without overflow.
    return std::to_string(static_cast<unsigned long long>(entry->rank) + 1ULL);
}

std::string Grouped(std::int64_t value) { return StringHelper::GroupDigits(std::to_string(value), ","); }

bool IsSearchableID(const std::string &qxid) { return NPlayerStats::IsValidUserID(qxid); }

// Finds the most liked and the newest replay. Both outputs are also inputs: what they already hold
// competes with the new list, so the results of several searches can be merged by calling this
// once for each, as ReplaysReceived does.
void PickReplays(const std::vector<Replays::tSharedReplay> &replays, Replays::tSharedReplay &popular,
                 Replays::tSharedReplay &recent)
{
    for (const Replays::tSharedReplay &replay : replays)
    {
        // Null entries are skipped, since both comparisons below read through the pointer.
        if (!replay)
            continue;
        if (!recent || recent->createdAt < replay->createdAt)
            recent = replay;
        // The comparison is strict, so the first one met wins a tie: likes of 5, 9 and 9 leave the
        // second replay as the popular one. The date comparison above works the same way.
        if (!popular || popular->metadata.likes < replay->metadata.likes)
            popular = replay;
    }
}

// Gives the factor that shrinks a text into the space left of a box, and never enlarges it. With a
// box 90 wide and x 20 the room is 90 - 27 = 63, so a text 84 wide gets 63 / 84 = 0.75.
float FitScale(float textWidth, float boxWidth, float boxX)
{
    const float room = boxWidth - (boxX + 7.0f);
    // A text that fits, an unmeasured width of zero or a box without room all yield 1, so the
    // division below has positive operands and the scale cannot become zero or negative.
    if (textWidth <= room || textWidth <= 0.0f || room <= 0.0f)
        return 1.0f;
    return room / textWidth;
}

// Identity is id, type and country code only. Rank and count are left out on purpose of the match:
// ShowBadgeInfo may fill in the rank of the selected copy, which must still equal the stored
// featured badge.
bool SameBadge(const SBadgeWinData &a, const SBadgeWinData &b)
{
    return a.id == b.id && a.type == b.type && a.cc == b.cc;
}

// Chooses the localisation key, and the numbers for it, that describe a badge. A rank band with a
// real range comes first, then the badge's own key, and for ladder badges a key built from the
// rank. An unknown type returns an empty key.
SBadgeText DescribeBadge(const SBadgeWinData &badge, const CWeeklyAwardsDataList *bands)
{
    SBadgeText out;
    const std::int32_t type = NBadges::GetBadgeType(badge);
    if (type < 0)
        return out;
    const std::string base = NBadges::StripLocalSuffix(badge.id);
    const SWeeklyAwardInfo *band = nullptr;
    if (bands != nullptr && !base.empty())
    {
        // Bands are rarely named: a band that awards the badge counts as well.
        band = const_cast<CWeeklyAwardsDataList *>(bands)->GetInfo(base, false);
        if (band == nullptr)
            band = bands->FindBadge(base);
    }
    // Only a band that spans several ranks is described by numbers. Band limits count from zero,
    // so minimum 0 and maximum 9 are shown as 1 and 10. A band of a single rank falls through to
    // the keys below.
    if (band != nullptr && band->minimum != band->maximum)
    {
        out.key = type == NBadges::LADDER_RATING ? "LOC_BADGE_DESC_PRESTIGE_n" : "LOC_BADGE_DESC_n";
        out.numbers = {band->minimum + 1, band->maximum + 1};
        return out;
    }
    if (type != NBadges::LADDER_RATING)
    {
        out.key = NBadges::GetBadgeLocKey(base, "DESC");
        return out;
    }
    // The clamp keeps level + 1 between 0 and the 32-bit maximum. Rank 4 gives the key ending in
    // 5, and any negative rank gives the one ending in 0.
    const long long level = std::clamp<long long>(badge.rank, -1, std::numeric_limits<std::int32_t>::max() - 1);
    out.key = "LOC_BADGE_DESC_PRESTIGE_" + std::to_string(level + 1);
    return out;
}
} // namespace NPlayerStatsView

namespace PlayerStatsParts
{
constexpr const char *kFontA = "verodizu_24_black_stroke";
constexpr const char *kFontB = "verodizu_30_yellow_grey_stroke";
constexpr const char *kSheet = "lobby_screen";
constexpr const char *kThumbSheet = "map_preview_thumbs";
constexpr float kChildPriority = -10.0f;
constexpr float kBadgeListWidth = 370.0f;
constexpr float kBadgeListHeight = 52.0f;
constexpr float kBadgeCell = 56.0f;
constexpr float kBadgeCellHeight = 100.0f;
// Length of "badge_", the prefix BuildBadgePanel puts before the index in a button's name.
// HandleButtonNamed cuts this many characters off, so prefix and length must change together.
constexpr std::size_t kBadgeNamePrefix = 6;
constexpr std::int32_t kUploadNow = 3;
// Compared with the menu's own state number in GoToReplaysScreen to choose how the menu is sent
// on.
constexpr int kMenuStateSubScreenOverMenu = 10;

// The names of the two confirmation buttons the popup answers as the confirmation's delegate.
constexpr const char *kConfirmYes = "ConfirmYes";
} // namespace PlayerStatsParts

namespace View = NPlayerStatsView;
using namespace PlayerStatsParts;

CPlayerStatsScreen::CPlayerStatsScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kBackdropAlpha;
    AddFlags(eFlag_BlocksInput);
}

// Repeats the clean-up of Uninit for a popup that is destroyed without it. After Uninit the owner
// is kNoOwner and m_holder is empty, so the replay and widget steps here do nothing.
CPlayerStatsScreen::~CPlayerStatsScreen()
{
    // Only this popup's own searches are forgotten: a browser's searches made meanwhile still get answered.
    if (m_replayManager != nullptr && m_replayOwner != Replays::CReplayManager::kNoOwner)
        m_replayManager->ClearPendingRequests(m_replayOwner);
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    CObserver<NLeaderboard::CRanksReceivedEvent>::Unsubscribe(m_pEventManager);
    CObserver<CBankDataAvailable>::Unsubscribe(m_pEventManager);
    if (m_holder)
        m_holder->DeleteChildren();
}

// Looks up a text by id and falls back to the given English when there is no localisation or the
// text is empty. The fallback must not be null.
std::string CPlayerStatsScreen::Text(std::uint32_t id, const char *english) const
{
    const std::string text = m_pLoc != nullptr ? m_pLoc->GetText(id) : std::string();
    return text.empty() ? std::string(english) : text;
}

std::string CPlayerStatsScreen::ViewsText(const std::string &number) const
{
    // The number is the one placeholder of the text, filled by the checked formatter.
    if (m_pLoc == nullptr)
        return number + " views";
    return m_pLoc->FormatChecked("LOC_ID_353", Text(353, "%s views"), {number});
}

// Looks up a text by key and fills its placeholders with the numbers in order. An empty pattern,
// or a text without numbers, is returned as it is and does not go through the formatter.
std::string CPlayerStatsScreen::Localised(const std::string &key, const std::vector<std::int32_t> &numbers) const
{
    const std::string pattern = m_pLoc != nullptr ? m_pLoc->GetText(key) : std::string();
    if (pattern.empty() || numbers.empty())
        return pattern;
    std::vector<LocFormat::SArgument> args(numbers.begin(), numbers.end());
    return m_pLoc->FormatChecked(key.c_str(), pattern, args);
}

// Makes a label whose x is its left edge and whose y is its vertical middle. With a null parent
// the label is attached to nothing, and the caller has to place it in a tree itself.
CTextObject *CPlayerStatsScreen::AddLabel(CBasePositionableObject *parent, const char *font, const std::string &text,
                                          float x, float y, float scale)
{
    CTextObject *object =
        PopupParts::MakeText(m_pFontManager, font, text, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    object->SetPosition(x, y);
    object->SetScale(scale, scale);
    if (parent != nullptr)
        parent->AddChild(object);
    return object;
}

// Takes over the record first, because the builders below read m_stats and the show flags while
// they decide which widgets exist. Widgets that are not wanted stay null, which the later methods
// check for.
void CPlayerStatsScreen::Init(IScreenData *data)
{
    bool winsLosses = true;
    // Data that is null or of another type fails the cast; the members then keep their values and
    // the statistics are shown as wins and losses instead of percentages.
    if (const auto *record = dynamic_cast<const SPlayerStatsScreenData *>(data))
    {
        m_stats = record->stats;
        m_isLocalPlayer = record->isLocalPlayer;
        m_showBackUp = record->showBackUp;
        m_showManageProfile = record->showManageProfile;
        m_showAchievements = record->showAchievements;
        m_showReplays = record->showReplays;
        winsLosses = record->showWinsLosses;
    }
    CPopupScreenBase::Init(data);
    // The sheets and fonts are put in use before any widget is built, as the builders ask for
    // their sprites and fonts by name right away.
    for (const std::string &sheet :
         {std::string(kSheet), std::string(NPlayerStats::GetCountryFlagSheetName()),
          NBadges::GetBadgeSheetName(BADGE_DISPLAY_NORMAL), NBadges::GetBadgeSheetName(BADGE_DISPLAY_LARGE),
          std::string(kThumbSheet), std::string("qx_open_badges"),
          std::string("shared_sheet")})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {kFontA, kFontB, "verodizu_20", "verodizu_36"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);

    m_holder = std::make_unique<CBasePositionableObject>();
    // The unique_ptr owns the holder, so the tree must not delete it as well. The widgets below it
    // are raw pointers that are freed through DeleteChildren in Uninit or the destructor.
    m_holder->SetOwnedByTree(false);
    m_contentRoot->AddChild(m_holder.get());
    m_panel = new CBasePositionableObject();
    m_panel->SetPosition(0.0f, -24.0f);
    m_holder->AddChild(m_panel);
    m_panelBackground = new CCompoundSprite(
        CVec2(),
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "player_info_panel.json")
                                     : nullptr,
        nullptr);
    m_panel->AddChild(m_panelBackground);

    BuildAvatar();
    BuildStatistics(winsLosses);

    // Ranks: the world board, and the active ladder season's when there is one.
    CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(m_pEventManager);
    std::vector<NLeaderboard::SLeaderboardInfo> queries = RankQueries();
    // The subscription is made before the request so that the answer finds a listener. The
    // returned number is kept because HandleEvent accepts only the event that carries it.
    m_ranksRequest = NLeaderboard::FetchRanks(m_pSystemPointers, queries);

    BuildBadgePanel();
    BuildProfileButtons();
    // The replay row needs both the global replay setting and the caller's flag; without it no
    // bank request or replay search is sent.
    if (Replays::Settings::frontend_enabled && m_showReplays)
        BuildReplayRow();
    BuildBackButton();
    BuildClanBlock();
    m_panelGraphics = new CCompoundSprite(
        CVec2(),
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "player_info_panel_graphics.json")
                                     : nullptr,
        nullptr);
    // Added last so that these graphics lie over the panel's other children. ProcessClan restores
    // this order when it adds the clan symbol later.
    m_panel->AddChild(m_panelGraphics);
    // Runs after both corner buttons had their chance to be created, since their sizes are needed
    // to place them.
    PlaceCornerButtons();
}

// Builds the same queries for the request and for reading the answer, where they serve as lookup
// keys. The order matters: the world board is first and the ladder second, and the second is
// absent when no season is active.
std::vector<NLeaderboard::SLeaderboardInfo> CPlayerStatsScreen::RankQueries() const
{
    std::vector<NLeaderboard::SLeaderboardInfo> queries;
    NLeaderboard::SLeaderboardInfo world;
    world.type = NLeaderboard::EType::WORLD;
    world.session = NLeaderboard::ESession::CURRENT;
    world.AddUser(m_stats.QXID);
    queries.push_back(world);
    const NLadder::ActiveSeasonResult season = NLadder::GetActiveSeason();
    if (season.found)
    {
        NLeaderboard::SLeaderboardInfo ladder;
        ladder.type = NLeaderboard::EType::LADDER_RATING;
        ladder.session = NLeaderboard::ESession::SPECIFIED;
        ladder.id = season.season.Id;
        ladder.AddUser(m_stats.QXID);
        queries.push_back(ladder);
    }
    return queries;
}

// Builds the avatar with its shadow, the follow button for other players and the country flag. The
// follow button and the flag take their places from the avatar button, so it has to be created and
// sized first.
void CPlayerStatsScreen::BuildAvatar()
{
    m_avatarButton = new CColouredButton(m_pInput, "ChooseAvatar", false, -145.0f, -60.0f, 100.0f, 100.0f);
    m_avatarButton->SetColourRGBA(0, 0, 0, 255, CColouredQuad::kAllCorners);
    m_avatarButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    // The avatar can be pressed only on the local player's own statistics; IsAvatarEnabled reports
    // this state.
    m_avatarButton->SetDisabled(!m_isLocalPlayer);
    m_panel->AddChild(m_avatarButton);
    AddButton(m_avatarButton);
    auto *shadow = new CColouredQuad(3.0f, 3.0f, 100.0f, 100.0f);
    shadow->SetColourRGBA(0, 0, 0, 50, CColouredQuad::kAllCorners);
    m_avatarButton->AddChild(shadow);
    CAssetBag *bag = GetAssetBag().get();
    m_avatarObject = NPlayerStats::CreateAvatar(m_stats, &bag, m_pSystemPointers, true);
    if (m_avatarObject != nullptr)
    {
        m_avatarObject->SetScale(1.08f, 1.08f);
        m_avatarButton->AddChild(m_avatarObject);
        // The black button is made two units larger than the scaled avatar, which leaves a rim of
        // one unit on each side: an avatar 108 wide gets a button 110 wide. The shadow then takes
        // the button's new size.
        m_avatarButton->SetSize(m_avatarObject->GetScaledWidth() + 2.0f, m_avatarObject->GetScaledHeight() + 2.0f);
        shadow->SetSize(m_avatarButton->GetScaledWidth(), m_avatarButton->GetScaledHeight());
    }

    // Follow: another player's statistics with the replay service on.
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::string ownID = profile != nullptr ? profile->GetPlayerStats(true).QXID : std::string();
    // The id is compared with the profile's own, so nobody is offered to follow themselves, and an
    // empty id gets no button because there would be nothing to store.
    if (Replays::Settings::frontend_enabled && !m_stats.QXID.empty() && m_stats.QXID != ownID)
    {
        SSpriteInfo *normal =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "rect_button") : nullptr;
        SSpriteInfo *pressed =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "rect_button_pressed") : nullptr;
        m_followButton =
            new CSpriteChangeButton(m_pInput, "Follow", normal, pressed, nullptr, PopupParts::kClickSound, false,
                                    m_avatarButton->GetPosition().x, m_avatarButton->GetPosition().y + 40.0f);
        m_followButton->SetScale(0.6f, 0.6f);
        m_followButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
        m_panel->AddChild(m_followButton);
        AddButton(m_followButton);
        m_followLabel =
            PopupParts::MakeText(m_pFontManager, kFontA, "", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_followButton->AddChild(m_followLabel);
        RegisterText("follow", m_followLabel);
        m_followTick = new CSprite(
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "small_tick_icon") : nullptr);
        m_followTick->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
        // The tick is aligned by its right edge and ends one unit left of the button: with a
        // button width of 100 it sits at x -51. The unscaled width is used because the tick is a
        // child and shares the button's scale.
        m_followTick->SetPosition(-m_followButton->GetWidth() * 0.5f - 1.0f, 0.0f);
        m_followTick->SetScale(0.6f, 0.6f);
        m_followButton->AddChild(m_followTick);
        // The label is created empty and the tick in its default state; this call gives both their
        // content, so it has to follow their creation.
        RefreshFollowButton();
    }

    // A country code without a flag gives null, and the statistics then simply show none.
    if (SSpriteInfo *flag = NPlayerStats::GetCountryFlagSprite(m_stats.CountryCode, m_pTextureManager))
    {
        auto *sprite = new CSprite(flag);
        const CVec2 at = m_avatarButton->GetPosition();
        // The flag sits at the avatar's lower right corner, moved inwards by 0.6 of its own size:
        // a flag 20 wide is placed 12 units in from the right edge.
        sprite->SetPosition(at.x + m_avatarButton->GetScaledWidth() * 0.5f - sprite->GetScaledWidth() * 0.6f,
                            at.y + m_avatarButton->GetScaledHeight() * 0.5f - sprite->GetScaledHeight() * 0.6f);
        m_panel->AddChild(sprite);
    }
}

// Lays out the rows 14 units apart. With wins and losses there are three rows and the ranks start
// at y -29; with percentages the streak row is dropped and the ranks move up to -43. Both rank
// values read "-" until HandleEvent fills them in.
void CPlayerStatsScreen::BuildStatistics(bool winsLosses)
{
    const auto icon = [this](const char *sprite, CTextObject *label)
    {
        auto *object =
            new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, sprite) : nullptr);
        object->SetScale(0.4f, 0.4f);
        const CVec2 at = label->GetPosition();
        object->SetPosition(at.x + label->GetScaledWidth() + 15.0f, at.y + 5.0f);
        // Icon and label are remembered as a pair so that Process can move the icon when the
        // label's width changes. The tree owns both, so Uninit empties the list after deleting the
        // tree.
        m_kindIcons.push_back({object, label});
        m_panel->AddChild(object);
    };
    AddLabel(m_panel, kFontB, "Name", -105.0f, -85.0f, 0.8f);
    // Only the displayed name is censored. m_stats.Name keeps the raw text, which
    // ProcessLocalRefresh compares with the profile and OpenReplayBrowser searches for.
    const std::string name = CProfanityFilter::GetCensored(
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr, m_stats.Name);
    // The holder marks where the value column starts, so FitNameText can shift the text relative
    // to zero without knowing the column's position.
    auto *nameHolder = new CBasePositionableObject();
    nameHolder->SetPosition(5.0f, -81.0f);
    m_panel->AddChild(nameHolder);
    m_nameText = AddLabel(nameHolder, kFontA, name, 0.0f, 0.0f, 0.8f);
    RegisterText("name", m_nameText);
    FitNameText();

    const auto row =
        [&](const char *label, const char *iconName, float y, const std::string &value, const std::string &textName)
    {
        CTextObject *text = AddLabel(m_panel, kFontB, label, -105.0f, y, 0.8f);
        if (iconName != nullptr)
            icon(iconName, text);
        RegisterText(textName, AddLabel(m_panel, kFontA, value, 5.0f, y + 4.0f, 0.8f));
    };
    float y = -29.0f;
    if (winsLosses)
    {
        row("Wins/Losses", "leaderboards_wins_losses_icon", -71.0f,
            std::to_string(m_stats.WinsStandard) + "/" + std::to_string(m_stats.LossesStandard), "standard");
        row("Wins/Losses", "card_win_losses_icon", -57.0f,
            std::to_string(m_stats.WinsCard) + "/" + std::to_string(m_stats.LossesCard), "card");
        row("Win Streak", nullptr, -43.0f, std::to_string(m_stats.CurrentWinStreak), "streak");
    }
    else
    {
        row("Wins %", "leaderboards_wins_losses_icon", -71.0f,
            std::to_string(View::WinPercentage(m_stats.WinsStandard, m_stats.LossesStandard)) + "%", "standard");
        row("Wins %", "card_win_losses_icon", -57.0f,
            std::to_string(View::WinPercentage(m_stats.WinsCard, m_stats.LossesCard)) + "%", "card");
        y = -43.0f;
    }
    AddLabel(m_panel, kFontB, "Global Rank", -105.0f, y, 0.8f);
    m_globalRankText = AddLabel(m_panel, kFontA, "-", 5.0f, y + 4.0f, 0.8f);
    RegisterText("global_rank", m_globalRankText);
    AddLabel(m_panel, kFontB, "Prestige Rank", -105.0f, y + 14.0f, 0.8f);
    m_prestigeRankText = AddLabel(m_panel, kFontA, "-", 5.0f, y + 18.0f, 0.8f);
    RegisterText("prestige_rank", m_prestigeRankText);
}

// Keeps the right end of a long name inside 80 units by moving the text left instead of shrinking
// it: a width of 100 gives x -20. It has to be called again after each change of the text.
void CPlayerStatsScreen::FitNameText()
{
    if (m_nameText == nullptr)
        return;
    // The shift of an earlier, longer name is undone first; otherwise a short name would stay
    // displaced.
    m_nameText->SetX(0.0f);
    const float width = m_nameText->GetScaledWidth();
    if (width > 80.0f)
        m_nameText->SetX(80.0f - width);
}

// Brings sprite, tick and label in line with the profile's following list. Called when the button
// is built and after each toggle; it does nothing when there is no follow button.
void CPlayerStatsScreen::RefreshFollowButton()
{
    if (m_followButton == nullptr)
        return;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const bool following = profile != nullptr && profile->IsFollowing(m_stats.QXID);
    m_followButton->SetNormalSprite(
        m_pTextureManager != nullptr
            ? m_pTextureManager->GetSpriteInfoPtr(kSheet, following ? "rect_button_selected" : "rect_button")
            : nullptr);
    if (m_followTick != nullptr)
        m_followTick->SetShown(following);
    if (m_followLabel == nullptr)
        return;
    m_followLabel->SetText(following ? Text(188, "Followed") : Text(352, "Follow"));
    // The scale is reset before measuring, because the scaled width below includes it. Without
    // this, each refresh would measure a label that an earlier one had already shrunk.
    m_followLabel->SetScale(0.76f, 0.76f);
    const float room = m_followButton->GetScaledWidth() - 6.0f;
    const float width = m_followLabel->GetScaledWidth();
    if (following && width > room && width > 0.0f)
    {
        // The width was measured at scale 0.76, so the correction is multiplied by it: with room
        // for 60 and a width of 80 the scale becomes 0.75 * 0.76 = 0.57.
        const float scale = room / width * 0.76f;
        m_followLabel->SetScale(scale, scale);
    }
}

// Builds the badge strip, the info text under the panel and, for the player's own statistics, the
// button that features a badge. The last two stay hidden until ShowBadgeInfo selects a badge.
void CPlayerStatsScreen::BuildBadgePanel()
{
    auto *strip = new CCompoundSprite(
        CVec2(0.0f, 32.0f),
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "player_info_badge_panel.json")
                                     : nullptr,
        nullptr);
    m_panel->AddChild(strip);
    m_badgeList = new CUIList(this, 0.0f, 32.0f, kBadgeListWidth, kBadgeListHeight);
    m_badgeList->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_badgeList->m_cellWidth = kBadgeCell;
    m_badgeList->m_cellHeight = kBadgeCellHeight;
    m_badgeList->m_rows = 1;
    m_panel->AddChild(m_badgeList);
    boost::shared_ptr<CUIListController_Scroller> scroller(new CUIListController_Scroller(this, true, false));
    m_badgeList->AddController(scroller);

    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Without a profile an empty badge is compared, so the highlight is decided by the same
    // SameBadge test in both cases.
    const SBadgeWinData featured = profile != nullptr ? profile->m_social.BadgeFeatured : SBadgeWinData();
    std::uint32_t index = 0;
    for (const SBadgeWinData &badge : m_stats.Badges)
    {
        // The win count is raised to at least zero before the cast, since a negative one would
        // turn into a huge unsigned number.
        CBasePositionableObject *display = NBadges::GetBadgeDisplayObj(
            badge, m_pSystemPointers, NHudText::Font(m_pFontManager, "verodizu_20"), BADGE_DISPLAY_NORMAL,
            static_cast<std::uint64_t>(std::max(0LL, badge.count)), badge.cc, false);
        // A badge that cannot be displayed is skipped without using up an index. That keeps three
        // things equal: the item's position in the list, the number in the button's name and the
        // key in m_badges.
        if (display == nullptr)
            continue;
        auto *item = new CUIListItem(kBadgeCell, kBadgeCellHeight);
        item->AddChild(display);
        auto *button = new CColouredButton(m_pInput, "badge_" + std::to_string(index), false, 0.0f, 0.0f, 50.0f, 50.0f);
        // The button is fully transparent and only serves as the area to press; the badge display
        // under it is what the player sees.
        button->SetColourRGBA(0, 0, 0, 0, CColouredQuad::kAllCorners);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        // The button hangs under the display and so grows with it when the badge is selected,
        // while the highlight hangs under the list item and keeps its size.
        display->AddChild(button);
        AddButton(button);
        m_badgeList->AddItem(item);
        auto *highlight = new CCompoundSprite(
            CVec2(),
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "featured_highlight.json")
                                         : nullptr,
            nullptr);
        highlight->SetShown(View::SameBadge(badge, featured));
        item->AddChild(highlight);
        m_badges[index] = SPlayerStatsBadgeEntry{badge, display, highlight};
        ++index;
    }
    m_badgeList->Relayout();
    // The list starts scrolled by half the width of its content, for example 10 * 56 * 0.5 = 280
    // for ten badges, and the clamp then brings that into the allowed range at once instead of
    // over the next frames.
    const float content = static_cast<float>(index) * kBadgeCell * 0.5f;
    scroller->SetOffset(content, 0.0f);
    scroller->ClampOffsetNow(m_badgeList, true);
    // The visible area starts three units above the list and keeps the list's height, so it runs
    // from y -29 to 23. An enlarged badge would be cut off here, which is why Draw renders the
    // selected one again.
    m_badgeList->SetClipRect(true, -kBadgeListWidth * 0.5f, -kBadgeListHeight * 0.5f - 3.0f, kBadgeListWidth,
                             kBadgeListHeight);

    const float half = m_panelBackground != nullptr ? m_panelBackground->GetScaledHeight() * 0.5f : 120.0f;
    m_badgeInfoText =
        PopupParts::MakeText(m_pFontManager, kFontA, "BADGE INFO", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_badgeInfoText->SetPosition(0.0f, half - 1.0f);
    m_badgeInfoText->SetScale(0.85f, 0.85f);
    // The wrap width applies before scaling: 300 / 0.85, about 353, makes the lines break at 300
    // units once the text is drawn at 0.85.
    m_badgeInfoText->SetWrapWidth(true, 300.0f / 0.85f);
    m_badgeInfoText->SetShown(false);
    m_panel->AddChild(m_badgeInfoText);
    RegisterText("badge_info", m_badgeInfoText);

    const std::string ownID = profile != nullptr ? profile->GetPlayerStats(true).QXID : std::string();
    // Both tests must hold: the caller says this is the local player, and the id equals the
    // profile's. Otherwise m_featureButton stays null, and the methods that use it check for that.
    if (m_isLocalPlayer && m_stats.QXID == ownID)
    {
        SSpriteInfo *normal =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "rect_button") : nullptr;
        SSpriteInfo *pressed =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "rect_button_pressed") : nullptr;
        m_featureButton = new CSpriteChangeButton(m_pInput, "feature_badge", normal, pressed, nullptr,
                                                  PopupParts::kClickSound, false, 0.0f, half + 55.0f);
        m_featureButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
        m_panel->AddChild(m_featureButton);
        AddButton(m_featureButton);
        m_featureLabel =
            PopupParts::MakeText(m_pFontManager, kFontB, "", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_featureLabel->SetPosition(0.0f, -5.0f);
        m_featureButton->AddChild(m_featureLabel);
        RegisterText("feature_badge", m_featureLabel);
        m_featureButton->SetInvisibleAndDisabled();
    }
}

// Creates the optional buttons the caller asked for. The names given here are the strings
// HandleButtonNamed compares, so a renamed button loses its action.
void CPlayerStatsScreen::BuildProfileButtons()
{
    const auto sprite = [this](const char *name)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, name) : nullptr; };
    const auto iconButton = [&](const char *name, SSpriteInfo *iconSprite, float x)
    {
        auto *button = new CIconButton(m_pInput, name, sprite("round_button"), {iconSprite}, sprite("button_tab_shine"),
                                       sprite("yellow_button_flash"), false, x, 95.0f, PopupParts::kClickSound);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        // The shine is drawn faintly so that the icon under it shows.
        if (CSprite *shine = button->GetShineSprite())
            shine->SetAlphaF(MenuSubScreenParts::kShineAlpha, CSprite::kAllCorners);
        m_panel->AddChild(button);
        AddButton(button);
        return button;
    };
    if (m_showBackUp)
        m_backUpButton = iconButton("BackUpData", sprite("backup_icon"), -180.0f);
    // The profile is managed on an account page: without a view of the platform's to show it, no button.
    if (m_showManageProfile && C_QXLoginWebView::HasPlatformView())
    {
        m_profileButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kMenuFolder,
                                                         "switch_user_button.json", "MyProfile", this);
        const float margins[4] = {0.0f, 0.0f, 10.0f, 15.0f};
        m_profileButton->SetHitRect(margins);
        // This button and "Back" hang under the holder and not under the panel, because the panel
        // is shifted by -24 while these two are placed from the screen's corners.
        m_holder->AddChild(m_profileButton);
        AddButton(m_profileButton);
        CTextObject *label = PopupParts::MakeText(m_pFontManager, kFontB, "MANAGE\nPROFILE", SPRITE_ALIGNMENT_CENTRE,
                                                  SPRITE_ALIGNMENT_CENTRE);
        label->SetScale(0.8f, 0.8f);
        label->SetPosition(-25.0f, 0.0f);
        m_profileButton->AddChild(label);
    }
    if (m_showAchievements)
        m_achievementsButton = iconButton("Achievements",
                                          m_pTextureManager != nullptr
                                              ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "achievements_icon")
                                              : nullptr,
                                          180.0f);
}

void CPlayerStatsScreen::BuildBackButton()
{
    m_backButton =
        PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kMenuFolder, "back_button.json", "Back", this);
    const float margins[4] = {0.0f, 0.0f, 10.0f, 15.0f};
    m_backButton->SetHitRect(margins);
    m_holder->AddChild(m_backButton);
    AddButton(m_backButton);
    CTextObject *label =
        PopupParts::MakeText(m_pFontManager, kFontB, "BACK", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    label->SetPosition(15.0f, 5.0f);
    m_backButton->AddChild(label);
    RegisterText("Back", label);
}

// Computes the corner places in screen coordinates and subtracts the screen's centre to get local
// ones: on a screen of 480 by 320 the point (30, 300) becomes (-210, 140). It runs at the end of
// Init and again whenever the screen is resized.
void CPlayerStatsScreen::PlaceCornerButtons()
{
    // The corners are screen places; the buttons hang under the centred content root.
    const CVec2 centre(static_cast<float>(MenuSubScreenParts::ScreenWidth()) * 0.5f,
                       static_cast<float>(MenuSubScreenParts::ScreenHeight()) * 0.5f);
    if (m_backButton != nullptr)
    {
        const CVec2 at = MenuSubScreenParts::BottomLeft(*m_backButton, 5.0f).Resolve();
        m_backButton->SetPosition(PopupParts::Snap(at.x - centre.x), PopupParts::Snap(at.y - centre.y));
    }
    // The profile button is optional, so it may be null here even after a complete Init.
    if (m_profileButton != nullptr)
    {
        const CVec2 at = MenuSubScreenParts::BottomRight(*m_profileButton).Resolve();
        m_profileButton->SetPosition(PopupParts::Snap(at.x - centre.x), PopupParts::Snap(at.y + 4.0f - centre.y));
    }
}

// Starts the fetch of the guild's data and shows a spinner and a loading text until ProcessClan
// replaces them. A player without a guild gets no task, and ProcessClan then returns at once.
void CPlayerStatsScreen::BuildClanBlock()
{
    if (m_stats.GuildID.empty())
        return;
    m_clanTask = std::make_shared<NGuild::CFetchGuildInfoWrapper>(m_pSystemPointers, m_stats.GuildID);
    m_clanTask->Start();
    m_clanSpinner = new CSpinner(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "loading_wheel") : nullptr);
    m_clanSpinner->SetPosition(125.0f, -50.0f);
    m_panel->AddChild(m_clanSpinner);
    m_clanText = PopupParts::MakeText(m_pFontManager, kFontA, Text(158, "Loading..."), SPRITE_ALIGNMENT_CENTRE,
                                      SPRITE_ALIGNMENT_CENTRE);
    m_clanText->SetPosition(125.0f, -10.0f);
    m_clanText->SetScale(0.8f, 0.8f);
    m_panel->AddChild(m_clanText);
    RegisterText("clan", m_clanText);
}

// Builds the two thumbnails and the totals box, then asks for the figures and the replays. The
// widgets come first, so even when no request can be made the row is complete and shows zero
// totals.
void CPlayerStatsScreen::BuildReplayRow()
{
    const auto sprite = [this](const char *sheet, const char *name)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr; };
    m_replayRow = new CBasePositionableObject();
    m_replayRow->SetPosition(0.0f, 82.0f);
    m_panel->AddChild(m_replayRow);

    auto *heading = new CSprite(sprite(kSheet, "vorn_tv_icon"));
    heading->SetPosition(-130.0f, 0.0f);
    m_replayRow->AddChild(heading);
    // Half the heading's scaled width, used as the starting point for the marks drawn to its
    // right.
    const float dotsX = heading->GetWidth() * 0.5f * heading->GetScale().x;
    const auto mark = [&](const char *text, float x, float y, float scale, const CRGBA &colour)
    {
        CTextObject *object =
            PopupParts::MakeText(m_pFontManager, "verodizu_36", text, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        object->SetPosition(x, y);
        object->SetScale(scale, scale);
        object->SetColour(colour);
        heading->AddChild(object);
    };
    // Two dark dots are added first and the orange colon after them, slightly offset, so the colon
    // lies on a dark backing.
    mark(".", dotsX + 7.8f, -3.25f, 1.2f, CRGBA(79, 26, 0, 255));
    mark(".", dotsX + 7.8f, 1.75f, 1.2f, CRGBA(79, 26, 0, 255));
    mark(":", dotsX + 8.0f, 2.0f, 0.9f, CRGBA(255, 154, 35, 255));

    // Builds one replay column and hands its button and spinner back through the reference
    // parameters. The order of the children is the order of the layers: backing, icon, thumbnail,
    // band, label, spinner.
    const auto column = [&](const char *name, const char *placeholder, const char *label, float x,
                            CSpriteButton *&thumb, CSpinner *&spinner)
    {
        auto *holder = new CBasePositionableObject();
        holder->SetPosition(x, 0.0f);
        m_replayRow->AddChild(holder);
        thumb = new CSpriteButton(m_pInput, name, sprite(kThumbSheet, placeholder), false, 0.0f, 0.0f);
        thumb->SetScale(0.43f, 0.43f);
        // Measured after scaling, because the backing and the label band are sized to the
        // thumbnail as it is shown.
        const float w = thumb->GetScaledWidth();
        const float h = thumb->GetScaledHeight();
        // Quads are placed by their centres.
        auto *back = new CColouredQuad(0.0f, 0.0f, w, h);
        back->SetColourRGBA(0, 0, 0, 128, CColouredQuad::kAllCorners);
        holder->AddChild(back);
        auto *icon = new CSprite(sprite(kSheet, "vorn_tv_icon"));
        icon->SetScale(0.6f, 0.6f);
        holder->AddChild(icon);
        thumb->AddDelegate({0xF, eButtonEvent_Clicked, this});
        // Hidden until ProcessThumbnails has a replay for it. Until then, and for good if none is
        // found, the dark backing with the icon is visible and there is nothing to press.
        thumb->SetShown(false);
        holder->AddChild(thumb);
        AddButton(thumb);
        auto *band = new CColouredQuad(0.0f, h * 0.5f - 5.0f, w, 10.0f);
        band->SetColourRGBA(0, 0, 0, 128, CColouredQuad::kAllCorners);
        holder->AddChild(band);
        CTextObject *text =
            PopupParts::MakeText(m_pFontManager, kFontB, label, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        text->SetScale(0.5f, 0.5f);
        text->SetPosition(0.0f, h * 0.5f);
        holder->AddChild(text);
        spinner = new CSpinner(sprite(kSheet, "loading_wheel"));
        spinner->SetScale(0.5f, 0.5f);
        holder->AddChild(spinner);
    };
    column("VTV_Popular", "swan_lake_thumb", "Popular", -70.0f, m_popularThumb, m_popularSpinner);
    column("VTV_Recent", "temple_thumb", "Recent", 0.0f, m_recentThumb, m_recentSpinner);

    const float boxHeight = m_recentThumb->GetScaledHeight();
    CBasePositionableObject *box = nullptr;
    // The box spans the thumbnails' height from x m_totalsX; the frame is placed by its centre.
    if (m_pTextureManager != nullptr)
        box = CreateNineSliceFrame(m_pTextureManager, kSheet, "recess_blue", m_totalsX + m_totalsWidth * 0.5f, 0.0f,
                                   m_totalsWidth, boxHeight);
    else
    {
        box = new CBasePositionableObject();
        box->SetPosition(m_totalsX, -boxHeight * 0.5f);
    }
    m_replayRow->AddChild(box);
    // The totals are placed from the box's top-left corner.
    auto *totals = new CBasePositionableObject();
    totals->SetPosition(m_totalsX, -boxHeight * 0.5f);
    m_replayRow->AddChild(totals);
    auto *like = new CSprite(sprite(kSheet, "like_icon"));
    like->SetPosition(10.0f, boxHeight * 0.5f);
    totals->AddChild(like);
    const float iconLeft = 10.0f - like->GetScaledWidth() * 0.5f;
    const auto total = [&](const std::string &text, float x, float y, const std::string &textName)
    {
        CTextObject *object =
            PopupParts::MakeText(m_pFontManager, kFontA, text, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        object->SetScale(0.7f, 0.7f);
        object->SetPosition(x, y);
        totals->AddChild(object);
        RegisterText(textName, object);
        return object;
    };
    // The likes count starts right of its icon.
    m_likesText = total("0", std::max(16.0f, 10.0f + like->GetScaledWidth() * 0.5f + 3.0f), boxHeight * 0.5f, "likes");
    m_viewsText = total(ViewsText("0"), iconLeft, boxHeight * 0.5f + 12.0f, "views");
    total("Total:", iconLeft, boxHeight * 0.5f - 12.0f, "total");
    m_replayRow->SetX((m_recentThumb->GetScaledWidth() - m_totalsWidth + heading->GetScaledWidth() + 10.0f) * 0.5f);

    // Subscribed before RefreshWallet is called below, so that the bank's answer finds a listener.
    CObserver<CBankDataAvailable>::Subscribe(m_pEventManager);
    m_bankSubscribed = true;
    // Set before the early returns below, so that ProcessThumbnails also runs, and hides the
    // spinners, when no search is sent at all.
    m_thumbnailsPending = true;
    // The id goes into a bank request and a search text: only well-formed ids are asked about.
    if (!View::IsSearchableID(m_stats.QXID))
    {
        if (!m_stats.QXID.empty())
            CDebugStream::Instance()->Print(__FILE__, __func__, __LINE__,
                                            "Player statistics: unusable player id, no replays asked");
        return;
    }
    CBankData *bank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[0] : nullptr;
    if (bank != nullptr)
        bank->RefreshWallet(m_pEventManager, m_stats.QXID, "replay_stats");
    m_replayManager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pReplayManager : nullptr;
    if (m_replayManager == nullptr)
        return;
    // The owner number marks this popup's searches, which lets Uninit and the destructor cancel
    // them without touching those of other screens.
    m_replayOwner = m_replayManager->NewOwner();
    // The count is set before the searches go out, because each answer lowers it by one; set
    // afterwards, an answer that came at once would be lost from the count.
    m_pendingReplaySearches = 2;
    RequestReplaySearch("metadata.likes", kPopularTag);
    RequestReplaySearch("createdAt", kRecentTag);
}

// Sends one search for this player's replays, limited by the age and duration settings. The two
// callers differ only in the sort field and the tag. m_replayManager must not be null here;
// BuildReplayRow checks it before calling.
void CPlayerStatsScreen::RequestReplaySearch(const std::string &sortField, const std::string &tag)
{
    Replays::SReplaySearchFilter filter;
    filter.matchmakingVersions = Replays::Settings::compatible_matchmaking_versions;
    // With no list of compatible versions in the settings, only replays of the running game's own
    // version are asked for.
    if (filter.matchmakingVersions.empty())
        filter.matchmakingVersions.push_back(GetGameVersionString());
    filter.requiredFields = {"metadata.players.host.name", "metadata.players.guest.name"};
    filter.playerIDs = {m_stats.QXID};
    filter.maxAgeMs = Replays::Settings::max_age_default_ms;
    filter.minLiveDurationMs = Replays::Settings::min_live_duration_ms;
    filter.minReplayDurationMs = Replays::Settings::min_replay_duration_ms;
    filter.maxPrestige = -1;
    filter.includeOpenTournaments = true;
    filter.sortField = sortField;
    // Descending order puts the most liked or the newest replay first, depending on the sort
    // field.
    filter.sortDescending = true;
    // The callback holds a bare pointer to this popup, so it must not run after the popup is gone.
    // Passing the owner number ties the search to the cancelling in Uninit and the destructor.
    const std::uint32_t id = m_replayManager->BuildSearchQuery(
        filter, [this](std::vector<Replays::tSharedReplay> replays) { ReplaysReceived(replays); }, 1, 0, tag,
        m_replayOwner);
    m_replaySearches.push_back(id);
}

// Receives the answers of both searches, in either order. Each answer is weighed for both places:
// the first may fill popular and recent alike, and the second then replaces only what it beats. An
// empty answer counts as well, as ProcessThumbnails waits for the counter to reach zero.
void CPlayerStatsScreen::ReplaysReceived(const std::vector<Replays::tSharedReplay> &replays)
{
    View::PickReplays(replays, m_popularReplay, m_recentReplay);
    --m_pendingReplaySearches;
}

// Ends everything that could still call into the popup before the widgets are deleted, and sets
// the pointers that later calls test back to null.
void CPlayerStatsScreen::Uninit()
{
    m_pendingName.clear();
    if (m_replayManager != nullptr && m_replayOwner != Replays::CReplayManager::kNoOwner)
        m_replayManager->ClearPendingRequests(m_replayOwner);
    m_replayOwner = Replays::CReplayManager::kNoOwner;
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    CObserver<NLeaderboard::CRanksReceivedEvent>::Unsubscribe(m_pEventManager);
    CObserver<CBankDataAvailable>::Unsubscribe(m_pEventManager);
    // The loop runs over a copy because unregistering changes the map itself; the buttons below
    // are copied for the same reason. Both are unregistered before the tree is deleted, so no list
    // is left with pointers to freed widgets.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    for (CBaseButton *button : std::vector<CBaseButton *>(GetButtons()))
        RemoveButton(button);
    m_clanTask.reset();
    if (m_holder)
        m_holder->DeleteChildren();
    CPopupScreenBase::Uninit();
    // The holder object itself is released only after the base class has finished, since it was
    // added to the content root in Init and is not removed from it here.
    m_holder.reset();
    m_panel = nullptr;
    m_badgeList = nullptr;
    m_badges.clear();
    m_selectedBadgeIndex = -1;
    m_backButton = m_profileButton = nullptr;
    m_followButton = m_featureButton = nullptr;
    m_replayRow = nullptr;
    m_nameText = m_viewsText = m_likesText = m_clanText = nullptr;
    m_kindIcons.clear();
}

bool CPlayerStatsScreen::IsAvatarEnabled() const { return m_avatarButton != nullptr && !m_avatarButton->IsDisabled(); }

// Returns the first button of this popup with the given name, or null when there is none.
CBaseButton *CPlayerStatsScreen::FindOwnButton(const std::string &name) const
{
    for (CBaseButton *button : GetButtons())
        if (button != nullptr && button->GetName() == name)
            return button;
    return nullptr;
}

// Tells whether the action in m_pendingName still has to wait. The button is looked for in this
// popup first and then in an open confirmation, whose buttons report to this popup too.
bool CPlayerStatsScreen::PendingStillFlashing() const
{
    if (m_pendingName.empty())
        return false;
    // Looked up by name each time: a confirmation's button is gone once the confirmation has closed.
    CBaseButton *button = FindOwnButton(m_pendingName);
    if (button == nullptr && m_pScreenManager != nullptr)
        if (auto *confirmation =
                dynamic_cast<CZorbsBaseScreen *>(m_pScreenManager->FindChildScreen("ConfirmationScreen")))
            for (CBaseButton *other : confirmation->GetButtons())
                if (other != nullptr && other->GetName() == m_pendingName)
                    button = other;
    // A button that is gone, or is not of the flashing kind, gives null here and counts as
    // finished. So "ConfirmYes" is still carried out when the confirmation has already closed.
    const auto *flashing = dynamic_cast<const CFlashingButton *>(button);
    return flashing != nullptr && flashing->IsFlashing();
}

// Runs once per frame: animates the widgets, aligns the icons, picks up profile changes, carries
// out an action whose flash has ended and polls the clan task and the replay searches.
void CPlayerStatsScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_holder)
        m_holder->ProcessAll(static_cast<float>(time.elapsed));
    // A label's width is known once its font has loaded: the kind icons follow their labels' ends.
    for (const auto &[icon, label] : m_kindIcons)
        icon->SetPosition(label->GetPosition().x + label->GetScaledWidth() + 15.0f, label->GetPosition().y + 5.0f);
    ProcessLocalRefresh();
    if (!m_pendingName.empty() && !PendingStillFlashing())
    {
        // The name is copied and cleared before the action runs. Otherwise the same action would
        // be repeated in the next frame, and the handler would be given a reference to a string
        // that is being emptied.
        const std::string name = m_pendingName;
        m_pendingName.clear();
        // Touches left over from the time of the flash are dropped, so they do not count as
        // presses once input is handled again.
        for (CBaseButton *button : GetButtons())
            if (button != nullptr)
                button->ResetTouches();
        HandleButtonNamed(name);
    }
    ProcessClan();
    ProcessThumbnails();
}

// Compares the shown avatar and name with the profile each frame, so a change made elsewhere
// appears while the popup is open. Other values alone trigger nothing; they are copied along, but
// the statistic rows keep the text they were built with.
void CPlayerStatsScreen::ProcessLocalRefresh()
{
    if (!m_isLocalPlayer || m_pSystemPointers == nullptr || m_pSystemPointers->m_pProfile == nullptr)
        return;
    const SPlayerStats now = m_pSystemPointers->m_pProfile->GetPlayerStats(true);
    if (now.Avatar == m_stats.Avatar && now.Name == m_stats.Name)
        return;
    m_stats = now;
    if (m_avatarButton != nullptr)
    {
        if (m_avatarObject != nullptr)
        {
            // The old avatar leaves the button's child list before it is deleted, as the button
            // would otherwise keep a pointer to freed memory.
            m_avatarButton->RemoveChild(m_avatarObject);
            delete m_avatarObject;
        }
        CAssetBag *bag = GetAssetBag().get();
        m_avatarObject = NPlayerStats::CreateAvatar(m_stats, &bag, m_pSystemPointers, true);
        if (m_avatarObject != nullptr)
        {
            m_avatarObject->SetScale(1.08f, 1.08f);
            m_avatarButton->AddChild(m_avatarObject);
        }
    }
    if (m_nameText != nullptr)
        m_nameText->SetText(
            CProfanityFilter::GetCensored(m_pSystemPointers->m_pProfanityFilterConfig.get(), m_stats.Name));
    // The new name can be longer or shorter than the old one, so its shift is worked out again.
    FitNameText();
}

// Polls the guild task until Update reports that it has finished, then swaps the loading display
// for the symbol and the guild's name. The early return also covers a task that ended in an error,
// which leaves the display as it is.
void CPlayerStatsScreen::ProcessClan()
{
    if (!m_clanTask)
        return;
    if (!m_clanTaskDone)
        m_clanTaskDone = m_clanTask->Update();
    // Besides holding the widget, m_clanSymbol marks the work as done: once it is set, later
    // frames stop here and the swap is not repeated.
    if (!m_clanTaskDone || m_clanSymbol != nullptr || m_clanTask->GetError() != NGuild::EError::ERR_GUILD_NO_ERROR)
        return;
    if (m_clanSpinner != nullptr)
        m_clanSpinner->SetShown(false);
    const auto &info = m_clanTask->GetGuildInfo();
    m_clanSymbol = NGuild::BuildSymbolDisplay(info.sCustomData.sSymbol, m_pTextureManager, 0);
    if (m_clanSymbol != nullptr)
    {
        m_clanSymbol->SetScale(0.9f, 0.9f);
        m_clanSymbol->SetPosition(125.0f, -50.0f);
        m_panel->AddChild(m_clanSymbol);
    }
    if (m_clanText != nullptr)
    {
        m_clanText->SetText(info.sGuildName);
        m_clanText->SetY(-5.0f);
    }
    if (m_panelGraphics != nullptr)
    {
        // Removing and adding the graphics again makes them the last child, so they lie over the
        // new symbol as they do over the rest of the panel.
        m_panel->RemoveChild(m_panelGraphics);
        m_panel->AddChild(m_panelGraphics);
    }
}

// Runs its work once, in the first frame after no search is outstanding. Waiting for both answers
// matters because each of them can still change either pick.
void CPlayerStatsScreen::ProcessThumbnails()
{
    if (!m_thumbnailsPending || m_pendingReplaySearches > 0)
        return;
    m_thumbnailsPending = false;
    const auto show = [this](const Replays::tSharedReplay &replay, CSpriteButton *thumb)
    {
        // Without a replay, or with one that names no map, the button stays hidden and the column
        // keeps its backing and icon.
        if (!replay || replay->metadata.map.empty() || thumb == nullptr || m_pTextureManager == nullptr)
            return;
        // A map without a thumbnail keeps the placeholder; the name from the document only reaches a lookup.
        const std::string name = replay->metadata.map + "_thumb";
        if (m_pTextureManager->HasSprite(kThumbSheet, name))
            thumb->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(kThumbSheet, name), true);
        thumb->SetShown(true);
    };
    show(m_popularReplay, m_popularThumb);
    show(m_recentReplay, m_recentThumb);
    // The spinners go in any case, found or not, since no further answer is expected.
    if (m_popularSpinner != nullptr)
        m_popularSpinner->SetShown(false);
    if (m_recentSpinner != nullptr)
        m_recentSpinner->SetShown(false);
}

// Input counts only while the popup is fully open and no flash is running. This keeps a second
// press from replacing the action that waits in m_pendingName.
void CPlayerStatsScreen::HandleInput(const GameTime &time)
{
    if (m_popupState != ePopup_Open || !m_pendingName.empty())
        return;
    ProcessButtons(this);
    if (m_badgeList != nullptr)
        m_badgeList->Update(time, true);
}

// Renders the selected badge a second time on top of everything, because at 1.3 times its size it
// does not fit the list's clip area.
void CPlayerStatsScreen::Draw()
{
    CPopupScreenBase::Draw();
    if (m_selectedBadgeIndex < 0 || m_badgeList == nullptr)
        return;
    const auto found = m_badges.find(static_cast<std::uint32_t>(m_selectedBadgeIndex));
    if (found == m_badges.end() || found->second.display == nullptr)
        return;
    // The world position is read right below, so the matrix is brought up to date first.
    m_badgeList->UpdateWorldMatrix(true);
    const CVec3 at = m_badgeList->GetWorldPosition();
    const float w = m_badgeList->GetScaledWidth();
    const float h = m_badgeList->GetScaledHeight();
    // The list is placed by its centre, so half its size is subtracted to reach the corner. The
    // area is 20 units taller than the list: at scale 1 it is 72 high instead of 52, with the
    // extra space below.
    PushScissorRect(at.x - w * 0.5f, at.y - h * 0.5f, w, h + 20.0f);
    found->second.display->Render(true);
    PopScissorRect();
}

// While a child screen is open the call is refused, so that this popup does not close beneath it.
bool CPlayerStatsScreen::HandleBackButton()
{
    if (!GetChildren().empty())
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

// Sorts clicks by the kind of button. A coloured button plays a sound and acts at once, a flashing
// one acts when its flash is over, and the others act at once without a sound from here. A null
// button passes as an empty name, which matches no action and only puts away an open badge info.
void CPlayerStatsScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button != nullptr && info.event != eButtonEvent_Clicked)
        return;
    if (dynamic_cast<CColouredButton *>(button) != nullptr)
    {
        if (C_GameSFXManager *sounds = C_GameSFXManager::GetInstance())
            sounds->Play(C_GameSFXManager::GetSoundIndex("TAP"));
    }
    else if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        // A click that arrives during the flash does not start it again, so the action is not put
        // off.
        if (!flashing->IsFlashing())
            flashing->OnClicked();
        // The name is stored and not the pointer, because a confirmation and its buttons may be
        // deleted before the flash is looked at again.
        m_pendingName = flashing->GetName();
        return;
    }
    m_pendingName.clear();
    HandleButton(button);
}

void CPlayerStatsScreen::HandleButton(CBaseButton *button)
{
    HandleButtonNamed(button != nullptr ? button->GetName() : std::string());
}

// Carries out the action that belongs to a button's name. Pressing a badge or the feature button
// returns early; every other name, known or not, ends by closing the open badge info.
void CPlayerStatsScreen::HandleButtonNamed(const std::string &name)
{
    if (name.find("badge_") != std::string::npos && name != "feature_badge")
    {
        const std::string digits = name.size() > kBadgeNamePrefix ? name.substr(kBadgeNamePrefix) : std::string();
        char *end = nullptr;
        // The end pointer shows whether all of the text was a number: "badge_12" gives 12, while a
        // name such as "badge_1x" stops at the x and is rejected. A number too large for the type
        // becomes its maximum and then fails the count check.
        const unsigned long index = std::strtoul(digits.c_str(), &end, 10);
        // The previous selection is undone before the new badge is tested, so pressing a badge
        // that does not pass leaves none selected. Pressing the selected badge again closes and
        // reopens its info.
        ShowBadgeInfo(m_selectedBadgeIndex, false);
        if (!digits.empty() && end != nullptr && *end == '\0' && m_badgeList != nullptr &&
            index < static_cast<unsigned long>(m_badgeList->GetItemCount()) &&
            m_badgeList->ItemInListArea(static_cast<std::int32_t>(index)))
            ShowBadgeInfo(static_cast<std::int32_t>(index), true);
        return;
    }
    if (name == "feature_badge")
    {
        ToggleFeaturedBadge();
        // Returns before the clean-up at the end, so the badge stays selected and the player sees
        // the button change.
        return;
    }
    if (name == "Back")
        SetPopupState(ePopup_Closing);
    else if (name == "BackUpData")
    {
        // The popup passes itself as the delegate, so the press on the confirmation's button comes
        // back through ButtonPressed and arrives here as kConfirmYes.
        SConfirmationScreenData confirm(this, nullptr, "OVERWRITE SAVE",
                                        "Are you sure you want to back up your current data to the cloud?");
        if (CZorbsBaseScreen *screen =
                GetScreenForParadigm("ConfirmationScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        {
            // Without a screen manager nobody takes over the new screen, so it is deleted here.
            if (m_pScreenManager != nullptr)
                m_pScreenManager->AddScreen(screen, &confirm, 0, kChildPriority);
            else
                delete screen;
        }
    }
    else if (name == kConfirmYes)
    {
        if (CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
        {
            profile->RequestUpload(kUploadNow);
            profile->Save(m_pFileIO, nullptr);
        }
    }
    else if (name == "MyProfile")
    {
        QXSession *session = QXSession::Instance();
        if (m_profileButton != nullptr)
        {
            // The button's world position is used as the origin of the account page, so the matrix
            // has to be current before it is read.
            m_profileButton->UpdateWorldMatrix(true);
            const CVec3 at = m_profileButton->GetWorldPosition();
            // The origin is stored in 16 bits. The clamp comes before the cast because converting
            // a float outside that range is undefined: an x of -12 becomes 0.
            session->SetUIOrigin(static_cast<std::uint16_t>(std::clamp(at.x, 0.0f, 65535.0f)),
                                 static_cast<std::uint16_t>(std::clamp(at.y, 0.0f, 65535.0f)));
        }
        if (static_cast<int>(session->GetState()) == 1)
        {
            if (CZorbsBaseScreen *block = GetScreenForParadigm("QXLoginInputBlockingScreen",
                                                               GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            {
                if (m_pScreenManager != nullptr)
                    m_pScreenManager->AddScreen(block, nullptr, 0, -20.0f);
                else
                    delete block;
            }
            session->ShowUI();
        }
    }
    else if (name == "Achievements")
    {
        if (CZorbsBaseScreen *screen =
                GetScreenForParadigm("AchievementScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
            AddScreen(screen, nullptr, 0, kChildPriority);
    }
    else if (name == "VTV_Popular" || name == "VTV_Recent")
        OpenReplayBrowser(name == "VTV_Popular");
    else if (name == "Follow")
        ToggleFollow();
    // Any action that reaches this point also closes the badge info and returns the badge to its
    // normal size.
    if (m_selectedBadgeIndex != -1)
        ShowBadgeInfo(m_selectedBadgeIndex, false);
}

// Follows or unfollows the shown player, logs it and saves the profile at once. Without a profile
// or an id it does nothing.
void CPlayerStatsScreen::ToggleFollow()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_stats.QXID.empty())
        return;
    // Read before the list is changed, since it decides both the direction and the logged value:
    // -1 for unfollowing and 1 for following. The logged total is counted after the change.
    const bool unfollow = profile->IsFollowing(m_stats.QXID);
    if (unfollow)
        profile->RemoveFollowing(m_stats.QXID);
    else
        profile->AddFollowing(m_stats.QXID);
    AnalyticsEventBuilder event("VTVFollowPlayer");
    event.AddAnalyticsString("playerID", m_stats.QXID)
        .AddAnalyticsString("source", "profile")
        .AddAnalyticsInt("value", unfollow ? -1 : 1)
        .AddAnalyticsUInt64("totalFollowing", profile->GetFollowing().size());
    QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
    profile->MarkDirty();
    profile->Save(m_pFileIO, nullptr);
    RefreshFollowButton();
}

// Selects or deselects the badge with the given index. Showing enlarges the badge, writes its
// description and offers the feature button; hiding reverses that. m_selectedBadge is a copy, so
// the rank filled in below does not alter the entry in m_badges.
void CPlayerStatsScreen::ShowBadgeInfo(std::int32_t index, bool show)
{
    m_selectedBadge = SBadgeWinData();
    // A negative index means nothing is selected. HandleButtonNamed passes it when the first badge
    // is pressed, so this return is a normal path there.
    if (index < 0)
    {
        CDebugStream::Instance()->Print(__FILE__, __func__, __LINE__, "Badges: index out of bounds");
        return;
    }
    const auto found = m_badges.find(static_cast<std::uint32_t>(index));
    if (found == m_badges.end())
        return;
    SPlayerStatsBadgeEntry &entry = found->second;
    m_selectedBadge = entry.badge;
    const auto hideInfo = [this]
    {
        if (m_badgeInfoText != nullptr)
            m_badgeInfoText->SetShown(false);
        if (m_featureButton != nullptr)
            m_featureButton->SetInvisibleAndDisabled();
    };
    // A badge of unknown type has no description, so the call ends with nothing selected,
    // whichever value show has. The badge selected before is brought back to its normal size here.
    if (NBadges::GetBadgeType(m_selectedBadge) < 0)
    {
        hideInfo();
        if (m_selectedBadgeIndex >= 0)
        {
            const auto selected = m_badges.find(static_cast<std::uint32_t>(m_selectedBadgeIndex));
            if (selected != m_badges.end() && selected->second.display != nullptr)
                selected->second.display->SetScale(1.0f, 1.0f);
        }
        m_selectedBadgeIndex = -1;
        return;
    }
    if (entry.display != nullptr)
        entry.display->SetScale(show ? 1.3f : 1.0f, show ? 1.3f : 1.0f);
    // Cleared for both cases and set again only at the end of a successful show, so Draw does not
    // render a badge that is being hidden.
    m_selectedBadgeIndex = -1;
    if (!show)
    {
        hideInfo();
        return;
    }
    // A badge without a rank takes the maximum of a band that awards it, searched through all
    // weekly lists. The loops do not stop at a match, so the last matching band decides. A badge
    // with a country code matches when the band's badge merely contains its id; one without must
    // match exactly.
    if (m_selectedBadge.rank < 0 && m_pSystemPointers != nullptr)
        for (const CWeeklyAwardsDataList *list : m_pSystemPointers->m_pWeeklyAwardLists)
            if (list != nullptr)
                for (std::uint32_t i = 0; i < list->GetCount(); ++i)
                    if (const SWeeklyAwardInfo *band = list->RecordAt(i))
                        if (m_selectedBadge.cc.empty() ? band->badge == m_selectedBadge.id
                                                       : band->badge.find(m_selectedBadge.id) != std::string::npos)
                            m_selectedBadge.rank = band->maximum;
    const std::int32_t type = NBadges::GetBadgeType(m_selectedBadge);
    const std::int32_t board = NBadges::GetLeaderboardTypeForBadgeType(type);
    // The board number serves as an index and is checked against both ends of the list. Without a
    // matching list, DescribeBadge gets null and falls back to the keys that need no band.
    const CWeeklyAwardsDataList *bands =
        m_pSystemPointers != nullptr && board >= 0 &&
                static_cast<std::size_t>(board) < m_pSystemPointers->m_pWeeklyAwardLists.size()
            ? m_pSystemPointers->m_pWeeklyAwardLists[static_cast<std::size_t>(board)]
            : nullptr;
    const View::SBadgeText text = View::DescribeBadge(m_selectedBadge, bands);
    m_selectedBadgeIndex = index;
    if (m_badgeInfoText != nullptr)
    {
        m_badgeInfoText->SetText(Localised(text.key, text.numbers));
        m_badgeInfoText->SetShown(true);
    }
    if (m_featureButton != nullptr)
    {
        m_featureButton->SetVisibleAndEnabled();
        RefreshFeatureBadgeButton();
    }
}

// Shows on the button whether the selected badge is the featured one. It relies on
// m_selectedBadge, so it has to be called after the selection or the profile has changed.
void CPlayerStatsScreen::RefreshFeatureBadgeButton()
{
    if (m_featureButton == nullptr)
        return;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const bool featured = profile != nullptr && View::SameBadge(m_selectedBadge, profile->m_social.BadgeFeatured);
    m_featureButton->SetNormalSprite(
        m_pTextureManager != nullptr
            ? m_pTextureManager->GetSpriteInfoPtr(kSheet, featured ? "rect_button_selected" : "rect_button")
            : nullptr);
    if (m_featureLabel != nullptr)
        m_featureLabel->SetText(featured ? Text(351, "Featured") : Text(350, "Feature Badge"));
}

// Makes the selected badge the featured one, or clears the featured badge if it is already that.
// The profile is marked dirty here but, unlike in ToggleFollow, not saved directly.
void CPlayerStatsScreen::ToggleFeaturedBadge()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_selectedBadgeIndex < 0)
        return;
    const bool feature = !View::SameBadge(m_selectedBadge, profile->m_social.BadgeFeatured);
    if (feature)
    {
        // At most one badge can be featured, so all highlights are switched off before the
        // selected one is switched on below.
        for (auto &[index, entry] : m_badges)
            if (entry.highlight != nullptr)
                entry.highlight->SetShown(false);
        profile->m_social.BadgeFeatured = m_selectedBadge;
    }
    else
        profile->m_social.BadgeFeatured = SBadgeWinData();
    profile->MarkDirty();
    const auto found = m_badges.find(static_cast<std::uint32_t>(m_selectedBadgeIndex));
    if (found != m_badges.end() && found->second.highlight != nullptr)
        found->second.highlight->SetShown(feature);
    RefreshFeatureBadgeButton();
}

// Opens the replay browser on a search for this player; the popular thumbnail has it sorted by
// likes. Nothing happens when the main menu is not among the screens, as the browser is reached
// through it.
void CPlayerStatsScreen::OpenReplayBrowser(bool popular)
{
    if (m_pScreenManager == nullptr ||
        dynamic_cast<CMainMenuScreen *>(m_pScreenManager->FindChildScreen("MainMenuScreen")) == nullptr)
        return;
    auto data = std::make_unique<Replays::CReplaySelectScreenData>();
    data->tab = Replays::Browse::eCategory_UserSearch;
    data->page = 1;
    data->userID = m_stats.QXID;
    data->playerName = m_stats.Name;
    data->searchTexts = {m_stats.QXID, m_stats.Name};
    data->sortByLikes = popular;
    GoToReplaysScreen(data);
}

// Finds the way to the replay browser from the screen this popup was opened over, then closes the
// popup. An unsupported parent returns false, and then the popup stays open and the data remains
// with the caller. Some branches use m_pScreenManager unchecked, so it must not be null;
// OpenReplayBrowser makes sure of that.
bool CPlayerStatsScreen::GoToReplaysScreen(std::unique_ptr<Replays::CReplaySelectScreenData> &data)
{
    CBaseScreen *parent = GetParent();
    const std::string parentName = parent != nullptr ? parent->GetName() : std::string();
    // Sends the main menu on to the replay screen. The flag tells whether the sub-screens now open
    // over the menu have to be moved out first, which is needed when the popup was not opened from
    // the menu itself.
    const auto toMenu = [this, &data](bool leaveSubScreens)
    {
        auto *menu = dynamic_cast<CMainMenuScreen *>(
            m_pScreenManager != nullptr ? m_pScreenManager->FindChildScreen("MainMenuScreen") : nullptr);
        if (menu == nullptr)
            return;
        if (leaveSubScreens)
            for (CBaseScreen *child : menu->GetChildren())
                if (auto *sub = dynamic_cast<CMainMenuSubScreen *>(child))
                    sub->TransitionOut();
        // The target and its data are stored in the menu before it is told to change, so they are
        // in place when the change starts.
        menu->m_sHitButton = "VornTV";
        menu->m_pSubScreenData = std::move(data);
        if (static_cast<int>(menu->GetMenuState()) == kMenuStateSubScreenOverMenu)
            menu->ActOnHitButton(CMainMenuScreen::eSubScreenOverMenu);
        else
            menu->ChangeState(CMainMenuScreen::eSlideDownToSubScreen);
    };
    if (parentName == "MainMenuScreen")
        toMenu(false);
    else if (parentName == "GuildManagementScreen" || parentName == "GuildMembersScreen" ||
             parentName == "GuildRemoteMembersScreen")
    {
        // From the guild screens the guild's info popup and the guild list may still be open as
        // well; each is closed if found before the menu moves on.
        if (auto *info = dynamic_cast<CPopupScreenBase *>(m_pScreenManager->FindChildScreen("GuildInfoScreen")))
            info->SetPopupState(ePopup_Closing);
        if (CBaseScreen *list = m_pScreenManager->FindChildScreen("GuildListScreen"))
            MarkForClose(list);
        toMenu(true);
    }
    else if (parentName == "TournamentOpenHallOfFameScreen")
    {
        MarkForClose(parent);
        toMenu(true);
    }
    else if (parentName == "LeaderboardScreen")
    {
        if (auto *board = dynamic_cast<CMainMenuSubScreen *>(m_pScreenManager->FindChildScreen("LeaderboardScreen")))
        {
            // CloseToScreen takes the pointer by reference to the base type, so the data is first
            // moved into a variable of exactly that type.
            std::unique_ptr<IScreenData> handed = std::move(data);
            board->CloseToScreen("ReplaySelectScreen", handed);
        }
    }
    else
    {
        QXAssert(false, StringHelper::Format("Going to replay screen from unsupported location (parent screen: '%s').",
                                             parentName.c_str())
                            .c_str());
        return false;
    }
    SetPopupState(ePopup_Closing);
    return true;
}

void CPlayerStatsScreen::HandleEvent(ScreenResizedEvent *, bool &) { PlaceCornerButtons(); }

// Writes the received ranks into the two rank texts. A board or player missing from the answer
// leaves its text unchanged, so it keeps reading "-" if nothing came before.
void CPlayerStatsScreen::HandleEvent(NLeaderboard::CRanksReceivedEvent *event, bool &)
{
    // The world key is shared with other screens: only the answer to this popup's request counts.
    if (event == nullptr || m_ranksRequest == 0 || event->request != m_ranksRequest)
        return;
    std::vector<NLeaderboard::SLeaderboardInfo> queries = RankQueries();
    // Without an active season there is only the world query. A ladder query without an id is
    // added so that the loop below can read two entries.
    if (queries.size() < 2)
    {
        NLeaderboard::SLeaderboardInfo ladder;
        ladder.type = NLeaderboard::EType::LADDER_RATING;
        ladder.session = NLeaderboard::ESession::SPECIFIED;
        queries.push_back(ladder);
    }
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto found = event->leaderboards.find(NLeaderboard::GetLeaderboardKey(m_pSystemPointers, queries[i]));
        if (found == event->leaderboards.end())
            continue;
        const NLeaderboard::SEntry *entry = found->second.FindUser(m_stats.QXID);
        if (entry == nullptr || m_stats.QXID.empty())
            continue;
        // The position in the queries decides the text: 0 is the world rank and 1 the ladder rank,
        // which RankText also checks against the qualifying score.
        CTextObject *text = i == 0 ? m_globalRankText : m_prestigeRankText;
        if (text != nullptr)
            text->SetText(View::RankText(entry, i == 1));
    }
}

// Updates the views and likes when the bank has data for the shown player. The event may concern
// another account, so its holder is compared with the shown id first.
void CPlayerStatsScreen::HandleEvent(CBankDataAvailable *event, bool &)
{
    if (event == nullptr || m_stats.QXID.empty() || event->m_accountHolder != m_stats.QXID)
        return;
    CBankData *bank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[0] : nullptr;
    if (bank == nullptr)
        return;
    const std::int32_t views = bank->GetCurrency(m_stats.QXID, "replay_stats", "views");
    const std::int32_t likes = bank->GetCurrency(m_stats.QXID, "replay_stats", "likes");
    if (m_viewsText != nullptr)
    {
        // The scale is set back to 0.7 before measuring, so that a shrink from an earlier event
        // does not add up. If the text then needs a factor of 0.75, the final scale is 0.7 * 0.75
        // = 0.525.
        m_viewsText->SetScale(0.7f, 0.7f);
        m_viewsText->SetText(ViewsText(View::Grouped(views)));
        const float scale = View::FitScale(m_viewsText->GetScaledWidth(), m_totalsWidth, m_totalsX);
        m_viewsText->SetScale(0.7f * scale, 0.7f * scale);
    }
    if (m_likesText != nullptr)
        m_likesText->SetText(View::Grouped(likes));
}
