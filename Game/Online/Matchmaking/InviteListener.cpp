/*
 * Links invitation events, the matchmaking manager and the screen that derives from Listener.
 * Received invitations go through the handler, whose declined event travels over the same event
 * manager and so comes back here to be passed on to the manager. Accepted and joined matches end
 * in the screen's hooks, together with a blueprint built afresh from the local profile. Polling
 * starts in StartInviteChecks, which the screen has to call.
 */
#include "Game/Online/Matchmaking/InviteListener.h"

#include "BaseApplication/AppClass.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/PrivateGameInterface.h"
#include "Utilities/Strings/StringHelper.h"

namespace Invites
{
namespace
{
CEventManager *EventsOf(CGameSystemPointers *bundle)
{
    return bundle != nullptr ? bundle->m_pEventManager : nullptr;
}
} // namespace

// Each observer base keeps its own subscription, so every event type needs its own call here and a
// matching one in the destructor.
Listener::Listener(CGameSystemPointers *bundle, CInviteHandler::tClock clock)
    : m_bundle(bundle), m_handler(bundle, std::move(clock))
{
    CEventManager *events = EventsOf(bundle);
    CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>::Subscribe(events);
    CObserver<tPrivateInviteAcceptedEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CPrivateMatchJoinedEvent>::Subscribe(events);
}

// Each base is asked for the manager it subscribed to, so the destructor does not read the bundle.
Listener::~Listener()
{
    CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>::GetSubscribedManager());
    CObserver<tPrivateInviteAcceptedEvent>::Unsubscribe(CObserver<tPrivateInviteAcceptedEvent>::GetSubscribedManager());
    CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CPrivateInviteDeclinedEvent>::GetSubscribedManager());
    CObserver<MatchmakingEvents::CPrivateMatchJoinedEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CPrivateMatchJoinedEvent>::GetSubscribedManager());
}

// An invitation that arrives while the screen cannot show it is dropped here without a decline
// being sent.
void Listener::HandleEvent(MatchmakingEvents::CPrivateInviteReceivedEvent *event, bool &)
{
    if (CanShowInvite())
        m_handler.ShowInvite(event->m_invite, CanShowInviteNotification());
}

// CanShowInvite is asked again, since the screen's state may have changed since the invitation was
// shown. Once past this guard, exactly one of the two accept hooks is called.
void Listener::HandleEvent(tPrivateInviteAcceptedEvent *event, bool &)
{
    if (!CanShowInvite() || m_bundle == nullptr || m_bundle->m_pMatchmakingManager == nullptr)
        return;
    const CMatchmakingBlueprint blueprint = BuildPrivateMatchBlueprint();
    if (!m_bundle->m_pMatchmakingManager->AcceptPrivateInvite(event->m_invite, blueprint))
    {
        HandlePrivateMatchAcceptedError(event->m_invite, eInviteError_AcceptFailed);
        return;
    }
    // The manager has already accepted at this point. The room is needed only for the screen's
    // hook, so a missing one is reported as an error without taking the acceptance back.
    CRoomDataList *rooms = m_bundle->m_pRoomList;
    if (rooms != nullptr)
        rooms->ProcessLimitedTimeRooms();
    RoomInfo *room = rooms != nullptr ? rooms->GetRoomByCRC(event->m_invite.roomCRC) : nullptr;
    if (room == nullptr)
    {
        QXAssert(false, StringHelper::Format("No room info for CRC %u", event->m_invite.roomCRC).c_str());
        HandlePrivateMatchAcceptedError(event->m_invite, eInviteError_NoRoomInfo);
        return;
    }
    HandlePrivateMatchAccepted(event->m_invite, blueprint, room);
}

// Does not ask CanShowInvite, so a decline still reaches the manager when the screen has stopped
// showing invitations.
void Listener::HandleEvent(MatchmakingEvents::CPrivateInviteDeclinedEvent *event, bool &)
{
    if (m_bundle != nullptr && m_bundle->m_pMatchmakingManager != nullptr)
        m_bundle->m_pMatchmakingManager->DeclinePrivateInvite(event->m_invite);
}

void Listener::HandleEvent(MatchmakingEvents::CPrivateMatchJoinedEvent *event, bool &)
{
    HandlePrivateMatchJoined(event->m_matchID, BuildPrivateMatchBlueprint());
}

// The manager is asked to poll in just two states; in any other, or without a manager, that part
// is skipped. The platform check runs regardless.
void Listener::StartInviteChecks(const std::string &tag)
{
    CMatchmakingManager *manager = m_bundle != nullptr ? m_bundle->m_pMatchmakingManager : nullptr;
    if (manager != nullptr)
    {
        const CMatchmakingManager::eState state = manager->GetState();
        if (state == CMatchmakingManager::eIdle || state == CMatchmakingManager::eSpectateWaiting)
        {
            CPlayerProfileV1 *profile = m_bundle->m_pProfile;
            // The tag is captured by value, so the callback does not depend on the caller's
            // string. The profile is held as a bare pointer and must be alive whenever the
            // callback runs.
            const auto requestStats = [profile, tag](const std::string &inviterID)
            {
                if (profile != nullptr)
                    NPlayerStats::RequestPlayerStats(profile->GetPlayerStatsAccess(), inviterID, tag);
            };
            manager->CheckForInvites(requestStats, BuildPrivateMatchBlueprint(),
                                     state == CMatchmakingManager::eSpectateWaiting);
        }
    }
    CheckPlatformInvites();
}

void Listener::NotifyInvites()
{
    if (CEventManager *events = EventsOf(m_bundle))
        events->SendEvent(new MatchmakingEvents::CNotifyInvitedPrivateGamesEvent());
}

// Fills in as much as the bundle allows. Without a bundle only the mode and the private flag are
// set; without an app the connection type stays 0; without a profile the name, counters and skins
// keep their defaults. Room, rules, tournament and map are left for the caller.
CMatchmakingBlueprint LocalPrivateMatchBlueprint(const CGameSystemPointers *bundle)
{
    CMatchmakingBlueprint blueprint;
    // Has to be set, because the field starts at 0 and "no mode" is 6.
    blueprint.gameMode = 6;
    blueprint.isPrivate = true;
    if (bundle == nullptr)
        return blueprint;
    if (bundle->m_pApp != nullptr)
        blueprint.connectionType = bundle->m_pApp->GetConnectionType();
    const CPlayerProfileV1 *profile = bundle->m_pProfile;
    if (profile == nullptr)
        return blueprint;
    // The account id is the web-API user id while the session is open, else empty.
    const SPlayerStats stats = profile->GetPlayerStats(true);
    blueprint.displayName = profile->GetDisplayName();
    blueprint.accountUserID = stats.QXID;
    blueprint.avatar = static_cast<std::int32_t>(stats.Avatar);
    blueprint.guildID = profile->GetGuildID();
    blueprint.zorbDecal = profile->m_items.ZorbDecal;
    blueprint.profileSkin = profile->m_unlocks.ProfileSkin;
    blueprint.projectileSkin = profile->m_unlocks.ProjectileSkin;
    blueprint.activeTowerSkins = profile->m_unlocks.ActiveTowerSkins;
    // The counters come from the one stats copy taken above, so they belong to the same moment;
    // the ratio is asked of the profile separately.
    blueprint.battleScore = static_cast<std::uint32_t>(stats.Battlescore);
    blueprint.medallions = static_cast<std::uint32_t>(stats.MedallionsCurrent);
    blueprint.wins = static_cast<std::uint32_t>(stats.Wins);
    blueprint.winsCard = static_cast<std::uint32_t>(stats.WinsCard);
    blueprint.winsStandard = static_cast<std::uint32_t>(stats.WinsStandard);
    blueprint.losses = static_cast<std::uint32_t>(stats.Losses);
    blueprint.lossesCard = static_cast<std::uint32_t>(stats.LossesCard);
    blueprint.lossesStandard = static_cast<std::uint32_t>(stats.LossesStandard);
    blueprint.winLossRatio = profile->GetWinLossRatio();
    return blueprint;
}

CMatchmakingBlueprint Listener::BuildPrivateMatchBlueprint() const
{
    return LocalPrivateMatchBlueprint(m_bundle);
}

// The platform's invitation is not shown or passed on; it only prompts the manager to look for
// invitations sooner. One is dropped per platform and call, so three pending on one platform take
// three calls.
void Listener::CheckPlatformInvites()
{
    if (m_bundle == nullptr)
        return;
    for (const auto &[key, platform] : m_bundle->m_privateGameInterfaces)
    {
        // A platform that fails one of these tests keeps its pending invitations for a later call.
        // The screen's hook comes last and is asked only for a platform that has passed the
        // others.
        if (platform == nullptr || !platform->HasPendingInvites() || !platform->IsLocalPlayerAuthenticated() ||
            !CanShowInvite())
            continue;
        // Dropped even without a manager, in which case no check follows.
        platform->DropOldestPendingInvite();
        if (m_bundle->m_pMatchmakingManager != nullptr)
            m_bundle->m_pMatchmakingManager->TriggerNextInviteCheck();
    }
}
} // namespace Invites
