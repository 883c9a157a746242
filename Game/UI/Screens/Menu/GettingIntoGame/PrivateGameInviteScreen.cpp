/*
 * Lists up to four friends as buttons and passes the chosen one to the lobby. Init builds all the
 * rows hidden, and Process then updates the friend list and lets ShowFriends fill them whenever
 * the accounts, names or waiting state change. ShowFriends also requests statistics, which come
 * back through HandleEvent and are matched to rows by account. The row index ties everything
 * together: buttons, statistics, accounts and m_friends must stay in the same order, because
 * ActOnTarget finds the friend from the row's name.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/StatCycleDisplay.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include <algorithm>
#include <cstdint>

namespace
{
namespace Parts = MenuSubScreenParts;
constexpr const char *kRowPrefix = "Friend";
// 220 of 255 is about 86 percent opaque, so the lobby stays faintly visible.
constexpr std::uint8_t kBackdropAlpha = 220;
// Wide enough for the widest window.
constexpr float kBackdropWidths = 2.0f;
// With statistics under it the name stands above the face's middle; the statistics end this far in from the
// face's right end, under the name.
constexpr float kNameLift = 7.0f;
constexpr float kStatsInset = 28.0f;
constexpr float kStatsDrop = 10.0f;
constexpr float kStatsScale = 0.75f;
}

CPrivateGameInviteScreen::CPrivateGameInviteScreen(CGameSystemPointers *bundle) : CMenuSlidingPage(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

// The same string names the button, finds its label and comes back as the target of a press, so
// each of these has to go through this function.
std::string CPrivateGameInviteScreen::RowName(std::size_t row) { return kRowPrefix + std::to_string(row); }

void CPrivateGameInviteScreen::Init(IScreenData *data)
{
    CMenuSlidingPage::Init(data);
    // With other data or none the page still opens, and m_match keeps its default value.
    if (const auto *given = dynamic_cast<const SPrivateGameInviteScreenData *>(data))
        m_match = given->matchData;
    const int step = Parts::RowStep();
    const float half = static_cast<float>(Parts::ScreenWidth() / 2);
    const float top = static_cast<float>(Parts::ScreenHeight() / 2 - 5 - step);
    // The lobby behind is dimmed out of the way.
    auto *backdrop = new CColouredQuad(half, static_cast<float>(Parts::ScreenHeight()) * 0.5f,
                                       static_cast<float>(Parts::ScreenWidth()) * kBackdropWidths,
                                       static_cast<float>(Parts::ScreenHeight()));
    backdrop->SetColourRGBA(0, 0, 0, kBackdropAlpha, CColouredQuad::kAllCorners);
    m_Root.AddChild(backdrop);
    // Even rows go left and odd rows right, each one step lower. With a screen height of 640 and a
    // step of 100, top is 215 and the rows stand at 215, 315, 415 and 515.
    for (std::size_t row = 0; row < kMaxRows; ++row)
    {
        const bool left = row % 2 == 0;
        CFlashingButton *button = CreateButton(
            RowName(row), std::string(), left ? Parts::kLeftButton : Parts::kRightButton, false, std::string(),
            half + (left ? -Parts::kColumnOffset : Parts::kColumnOffset), top + static_cast<float>(step * row));
        CStatCycleDisplay *stats = nullptr;
        if (button != nullptr)
        {
            // A row can be neither seen nor pressed until ShowFriends gives it a friend.
            button->SetShown(false);
            button->SetDisabled(true);
            if (CTextObject *label = FindText(RowName(row)))
                Parts::CentreOnFace(*label, kNameLift);
            stats =
                new CStatCycleDisplay(m_pTransitions, m_pFontManager->GetFont(Parts::kSmallFont), m_pTextureManager);
            stats->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
            // For a face 300 wide the right edge of the statistics lies at 150 - 28 = 122 from the
            // button's middle, and growing text extends to the left.
            stats->SetPosition(button->GetScaledWidth() * 0.5f - kStatsInset, kStatsDrop);
            stats->SetScale(kStatsScale, kStatsScale);
            stats->SetShown(false);
            button->AddChild(stats);
            stats->SetStatMask(kRowStatMask);
        }
        // Both lists get an entry even when the button is null, so that an index means the same
        // row in each.
        m_rows.push_back(button);
        m_rowStats.push_back(stats);
    }
    CreateBackButton();
    m_pStatus = PopupParts::MakeText(m_pFontManager, Parts::kLabelFont, kLookingText, SPRITE_ALIGNMENT_CENTRE,
                                     SPRITE_ALIGNMENT_CENTRE);
    // The status shares the height of the second row. The two do not collide, because its text is
    // emptied as soon as there is a friend to show.
    m_pStatus->SetPosition(half, top + static_cast<float>(step));
    m_Root.AddChild(m_pStatus);
    RegisterText(kStatusText, m_pStatus);

    CGameSystemPointers *bundle = m_pSystemPointers;
    SFriendListSystems systems;
    if (bundle != nullptr)
    {
        systems.eventManager = bundle->m_pEventManager;
        systems.gameCenter = bundle->m_pGameCenterInterface;
        systems.massUserLookup = bundle->m_pMassUserLookup;
        systems.profile = bundle->m_pProfile;
        systems.fileIO = bundle->m_pFileIO;
    }
    // Subscribed before the first ShowFriends, which may request statistics and could be answered
    // during the request itself.
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
    m_friendList.Init(systems);
    m_friendList.SetPeriodicRefresh(false);
    m_friendList.StartLookup();
    ShowFriends();
    FinishInit();
}

void CPrivateGameInviteScreen::Uninit()
{
    // Ends the subscription first, so that no statistics arrive while the rows are being taken
    // apart.
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(nullptr);
    UnregisterText(kStatusText);
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        UnregisterText(RowName(row));
    m_pStatus = nullptr;
    // The pointers are just dropped, not deleted: the statistics displays are children of their
    // buttons.
    m_rows.clear();
    m_rowStats.clear();
    m_rowAccounts = CInviteRowAccounts(kMaxRows);
    CMenuSlidingPage::Uninit();
}

std::vector<SFriendRecord> CPrivateGameInviteScreen::InvitableFriends() const
{
    std::vector<SFriendRecord> friends = m_friendList.GetFriendsWithAccount();
    // Filtering comes before the cut to kMaxRows. If the first two of six records are duplicates,
    // four friends remain and all are shown, whereas cutting first would leave two.
    std::erase_if(friends,
                  [](const SFriendRecord &record) { return record.m_AccountID.empty() || record.m_Duplicate; });
    if (friends.size() > kMaxRows)
        friends.resize(kMaxRows);
    return friends;
}

void CPrivateGameInviteScreen::ShowFriends()
{
    std::vector<SFriendRecord> friends = InvitableFriends();
    // Without an authenticated service no lookup ever ends: there are no friends to wait for.
    const bool waiting =
        !m_friendList.IsLookupComplete() && m_friendList.IsServiceAuthenticated(eQXLoginService_GameCenter);
    // These are the two fields the rows depend on: the account for the statistics and the name for
    // the label.
    const auto sameRecord = [](const SFriendRecord &a, const SFriendRecord &b)
    { return a.m_AccountID == b.m_AccountID && a.m_Name == b.m_Name; };
    // m_bShown forces the first pass through. An empty list with nothing to wait for equals the
    // initial state, and without the flag the status would keep saying that friends are being
    // looked for. The four-iterator form of std::equal also reports lists of different lengths as
    // unequal.
    if (m_bShown && waiting == m_bWaiting &&
        std::equal(friends.begin(), friends.end(), m_friends.begin(), m_friends.end(), sameRecord))
        return;
    m_bShown = true;
    m_bWaiting = waiting;
    CProfanityFilterConfig *filter =
        m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    std::vector<std::string> accounts;
    for (std::size_t row = 0; row < m_rows.size(); ++row)
    {
        const bool used = row < friends.size();
        // Added before the check for a null button, so accounts has one entry per row, with an
        // empty string for an unused row.
        accounts.push_back(used ? friends[row].m_AccountID : std::string());
        CFlashingButton *button = m_rows[row];
        if (button == nullptr)
            continue;
        button->SetShown(used);
        button->SetDisabled(!used);
        if (CTextObject *label = FindText(RowName(row)))
            label->SetText(used ? CProfanityFilter::GetCensored(filter, friends[row].m_Name) : std::string());
    }
    // A row that now shows another friend hides the last one's statistics until the new ones arrive.
    const CInviteRowAccounts::SChange change = m_rowAccounts.Assign(accounts);
    for (std::size_t row : change.cleared)
    {
        if (CStatCycleDisplay *stats = GetRowStats(row))
            stats->SetShown(false);
    }
    // Any friend empties the status. With none, it shows the looking text during the lookup and
    // the no-friends text afterwards.
    if (m_pStatus != nullptr)
        m_pStatus->SetText(!friends.empty() ? std::string() : waiting ? kLookingText : kNoFriendsText);
    // Moved last, once the labels have read the names. From here on, m_friends matches the rows on
    // screen, which ActOnTarget relies on.
    m_friends = std::move(friends);
    // After the rows: a refused id is answered at once.
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Without a profile the friends are still listed and can be invited, but no statistics are
    // requested.
    if (profile == nullptr)
        return;
    for (const std::string &account : change.fetches)
        NPlayerStats::RequestPlayerStats(profile->GetPlayerStatsAccess(), account, kName);
}

CStatCycleDisplay *CPrivateGameInviteScreen::GetRowStats(std::size_t row) const
{
    return row < m_rowStats.size() ? m_rowStats[row] : nullptr;
}

void CPrivateGameInviteScreen::HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop)
{
    (void)stop;
    // Matched by the player, whoever asked: a fetch of a player already being fetched is answered only once.
    if (event == nullptr || !event->Success)
        return;
    for (std::size_t row : m_rowAccounts.RowsOf(event->Stats.QXID))
    {
        if (CStatCycleDisplay *stats = GetRowStats(row))
        {
            // Filled before it is shown, so the display never appears with the numbers of the
            // row's previous friend.
            stats->SetStats(event->Stats);
            stats->SetShown(true);
        }
    }
}

void CPrivateGameInviteScreen::Process(const GameTime &time)
{
    m_friendList.Update(time);
    // The rows stay as they are while the page slides out. The target is a name such as "Friend2",
    // and a refresh at that point could put another friend at index 2 before ActOnTarget reads it.
    if (m_ePageState == ePageIdle || m_ePageState == ePageTransitionIn)
        ShowFriends();
    CMenuSlidingPage::Process(time);
}

void CPrivateGameInviteScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    HoldPress(button);
}

void CPrivateGameInviteScreen::ActOnTarget()
{
    // "Friend2" picks the third record. A target that matches no row, such as the one for going
    // back, falls through and invites nobody.
    for (std::size_t row = 0; row < m_friends.size(); ++row)
    {
        if (m_sTarget != RowName(row))
            continue;
        CScreenManager *screens = m_pScreenManager;
        // The lobby is looked up at the moment of use, and if it is gone the choice has no effect.
        auto *lobby = screens != nullptr ? dynamic_cast<CLobbyScreen *>(screens->FindScreen("LobbyScreen")) : nullptr;
        if (lobby == nullptr)
            return;
        const SFriendRecord &chosen = m_friends[row];
        std::vector<std::string> others;
        // The friend's identifiers on all services are passed along, without saying which service
        // each belongs to.
        for (const auto &[service, identifier] : chosen.m_Identifiers)
            others.push_back(identifier);
        lobby->InvitePlayer(chosen.m_AccountID, chosen.m_Name, others);
        return;
    }
}

bool CPrivateGameInviteScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    (void)screenName;
    (void)data;
    return false;
}
