/*
 * Keeps invitations by match id until the player accepts or declines them. Every removal goes
 * through RemoveInvite, whose flag decides whether the matchmaker is told as well.
 */
#include "Game/Objects/Matchmaking/States/CheckForInvitesState.h"

#include "Game/Objects/Matchmaking/States/PendingMatchStates.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Platform/Shared/DebugStream.h"

CCheckForInvitesState::CCheckForInvitesState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                             const CMatchmakingBlueprint *blueprint,
                                             CDisconnectHelper *disconnectHelper, CPlayerProfileV1 *profile,
                                             tNewInviteCallback callback)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_profile(profile),
        m_callback(std::move(callback))
{
    SetRetryInterval(kDefaultRetryInterval);
    SetInfiniteAttempts(true);
}

void CCheckForInvitesState::HoldInvite(const CPrivateMatchInvite &invite)
{
    // emplace leaves an existing entry untouched, so a second invitation to the same match neither
    // replaces the first nor calls the callback again.
    const bool added = m_invites.emplace(invite.matchID, invite).second;
    if (added && m_callback)
        m_callback(invite.inviterIDs.QXID);
}

void CCheckForInvitesState::RemoveInvite(tInviteMap::iterator entry, eRemoveOp op)
{
    if (entry == m_invites.end())
    {
        QX_PRINT("Attempted to remove an invite that no longer exists");
        return;
    }
    if (op == eRemoveAndNotify)
    {
        // The matchmaker gets one message per provider id: three ids send three messages, and an
        // empty list sends none. The answers are ignored, so the invitation is dropped here
        // whatever the matchmaker replies.
        for (const std::string &providerID : entry->second.providerIDs)
        {
            QXMessageMatchmakingInviteRemove remove;
            remove.matchID = entry->second.matchID;
            remove.providerId = providerID;
            remove.type = "private";
            Module().InviteRemove(remove, [](const QXError *, QXResponseMatchmakingInviteRemove) {});
        }
    }
    // Erased last, because the messages above are filled from the entry.
    m_invites.erase(entry);
}

bool CCheckForInvitesState::AcceptInvite(const CPrivateMatchInvite &invite)
{
    auto entry = m_invites.find(invite.matchID);
    if (entry == m_invites.end())
    {
        QX_PRINT("Attempted to accept an invite that no longer exists (%s)", invite.matchID.c_str());
        return false;
    }
    // Taken out first and without telling the matchmaker, so that the loop below, which declines
    // everything still held, does not decline the accepted match too.
    RemoveInvite(entry, eRemoveLocally);
    // begin() is fetched anew each round, since erasing an entry invalidates its iterator.
    while (!m_invites.empty())
        RemoveInvite(m_invites.begin(), eRemoveAndNotify);
    SetNextState(CMatchmakingManager::eJoinMatch, new CJoinMatchState(&Module(), GetEventManager(), GetBlueprint(),
                                                                      GetDisconnectHelper(), invite.matchID, invite));
    return true;
}

void CCheckForInvitesState::DeclineInvite(const std::string &matchID)
{
    // An id not held yields end(), which RemoveInvite logs and ignores.
    RemoveInvite(m_invites.find(matchID), eRemoveAndNotify);
}
