/*
 * Decides what becomes of one received invitation and tells the rest of the game through events.
 * ShowInvite stores the invitation, and the other methods work on that stored copy, so it has to
 * be set first. The room is checked before the version, and each refusal goes out as a declined
 * event.
 */
#include "Game/Online/Matchmaking/InviteHandler.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/Strings/StringHelper.h"

// An empty clock is replaced here, so m_clock can be called later without a test.
CInviteHandler::CInviteHandler(CGameSystemPointers *bundle, tClock clock)
    : m_bundle(bundle), m_clock(clock ? std::move(clock) : tClock([] { return CCore::GetCurrentMediaTime(); }))
{
}

void CInviteHandler::ShowInvite(const CPrivateMatchInvite &invite, bool notification)
{
    m_invite = invite;
    AcceptInviteRequest(notification);
}

void CInviteHandler::AcceptInviteRequest(bool notification)
{
    CRoomDataList *rooms = m_bundle != nullptr ? m_bundle->m_pRoomList : nullptr;
    if (rooms != nullptr)
        rooms->ProcessLimitedTimeRooms();
    const RoomInfo *room = rooms != nullptr ? rooms->GetRoomByCRC(m_invite.roomCRC) : nullptr;
    if (room == nullptr)
    {
        QXAssert(false, StringHelper::Format("No room info for CRC %u", m_invite.roomCRC).c_str());
        DeclineInvite();
        return;
    }
    if (m_invite.matchmakingVersion != GetGameVersionString())
    {
        // Only a shown mismatch restarts the quiet time. After one at 100 s, those at 105 s and
        // 110 s are declined, and one at 110.5 s is shown.
        const double now = m_clock();
        if (m_lastMismatch && now <= *m_lastMismatch + kVersionMismatchQuietSeconds)
        {
            DeclineInvite();
            return;
        }
        // The invitation screen refuses the mismatch itself when the player accepts.
        m_lastMismatch = now;
    }
    // The bundle cannot be null here: without it there is no room list, and the missing room has
    // already ended the call.
    CEventManager *events = m_bundle->m_pEventManager;
    if (events == nullptr)
        return;
    SPrivateGameInviteReceivedData data;
    data.invite = m_invite;
    data.matchID = m_invite.matchID;
    data.roomIndex = room->listPosition;
    if (notification)
    {
        data.notification = true;
        events->SendEvent(new MatchmakingEvents::CShowInviteNotificationEvent(data, kNotificationPriority));
    }
    // The bar's event took its own copy of the data, so the flag can be turned back for the card.
    data.notification = false;
    events->SendEvent(new COpenMenuPopupEvent(kScreenName, kPopupPriority, new SPrivateGameInviteReceivedData(data),
                                              false, true));
}

void CInviteHandler::DeclineInvite()
{
    if (m_bundle != nullptr && m_bundle->m_pEventManager != nullptr)
        m_bundle->m_pEventManager->SendEvent(new MatchmakingEvents::CPrivateInviteDeclinedEvent(m_invite));
}
