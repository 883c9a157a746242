/*
 * Delivers one private-match invitation to the matchmaker and then goes idle. Attempt turns the
 * invitation into a single request, with BuildMetadata packing the inviter's ids, the version and
 * the room CRC into its text, and RequestCallback reads the answer. Success sets m_sent, which
 * keeps Attempt from sending again and a second success from being announced, and hands the same
 * invitation on in CPrivateInviteSent. ApplyConfiguration has to run before Attempt for a
 * configured lifetime to reach the request.
 */
#include "Game/Online/Matchmaking/States/InvitePlayerState.h"

#include "Events/EventManager.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cmath>
#include <limits>

CInvitePlayerState::CInvitePlayerState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                       const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                       std::shared_ptr<CPrivateMatchInvite> invite)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_invite(std::move(invite))
{
    SetAttempts(kDefaultAttempts);
}

void CInvitePlayerState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    const auto privateMatches = settings.find("private_matches");
    if (privateMatches == settings.end() || privateMatches->second.type() != json_spirit::obj_type)
        return;
    float seconds = 0.0f;
    if (!ReadFloat(privateMatches->second.get_obj(), "max_wait_time", seconds))
        return;
    const double milliseconds = std::floor(static_cast<double>(seconds) * 1000.0);
    // Written as a negated comparison so that NaN is refused too. The range is tested before the
    // cast, since converting an out-of-range double to an unsigned integer is undefined. 45.5
    // becomes 45500; 0.0004 floors to 0 and the earlier lifetime stays.
    if (!(milliseconds > 0.0) || milliseconds > static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    {
        QX_PRINT("Matchmaking state %s: \"max_wait_time\" %g is outside the invitation's range; keeping %u ms", kName,
                 static_cast<double>(seconds), m_maxWaitMS);
        return;
    }
    m_maxWaitMS = static_cast<std::uint32_t>(milliseconds);
}

std::string CInvitePlayerState::BuildMetadata(const CPrivateMatchInvite &invite)
{
    json_spirit::mObject ids;
    const std::pair<const char *, const std::string *> named[] = {{"QXID", &invite.inviterIDs.QXID},
                                                                 {"SNID", &invite.inviterIDs.SNID},
                                                                 {"GCID", &invite.inviterIDs.GCID},
                                                                 {"AMID", &invite.inviterIDs.AMID},
                                                                 {"DKID", &invite.inviterIDs.DKID}};
    for (const auto &[key, id] : named)
    {
        // An id the inviter lacks is left out altogether, so a reader finds no key instead of an
        // empty text; with none at all, inviterIDs is an empty object.
        if (!id->empty())
            ids[key] = *id;
    }
    json_spirit::mObject metadata;
    metadata["inviterIDs"] = ids;
    metadata["matchmakingVersion"] = invite.matchmakingVersion;
    metadata["roomCRC"] = static_cast<std::uint64_t>(invite.roomCRC);
    return json_spirit::write(json_spirit::mValue(metadata));
}

void CInvitePlayerState::Attempt()
{
    if (m_sent || !m_invite)
        return;
    if (m_invite->inviterIDs.QXID.empty())
    {
        // The receiver refuses an invitation without the inviter's account id: nothing is sent.
        QX_PRINT("Matchmaking state %s: the host has no account id; the invitation to match '%s' is not sent",
                 kName, m_invite->matchID.c_str());
        // Nothing here fills in the id later, so the remaining attempts are dropped instead of
        // repeating the same check.
        ClearAttempts();
        SetStopped();
        if (GetEventManager() != nullptr)
            GetEventManager()->SendEvent(new MatchmakingEvents::CMatchmakingErrorEvent(kName));
        SetNextState(CMatchmakingManager::eIdle, nullptr);
        return;
    }
    QXMessageMatchmakingInviteSet request;
    request.matchID = m_invite->matchID;
    request.providerIds.assign(m_invite->providerIDs.begin(), m_invite->providerIDs.end());
    request.type = "private";
    request.metadata = BuildMetadata(*m_invite);
    request.expiresIn = m_maxWaitMS;
    Module().InviteSet(request, [this](const QXError *error, QXResponseMatchmakingInviteSet response)
                       { RequestCallback(error, response); });
}

void CInvitePlayerState::RequestCallback(const QXError *error, const QXResponseMatchmakingInviteSet &)
{
    const eErrorType kind = ProcessQXError(error, false);
    if (kind == eNoConnection)
    {
        SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
        return;
    }
    // Any other error records no next state and leaves m_sent false, so a later Attempt can send
    // the invitation again.
    if (kind != eNoError || m_sent)
        return;
    // Set before the event goes out, so a handler that leads back into Attempt finds the
    // invitation already sent.
    m_sent = true;
    if (GetEventManager() != nullptr)
        GetEventManager()->SendEvent(new MatchmakingEvents::CPrivateInviteSent(m_invite));
    SetNextState(CMatchmakingManager::eIdle, nullptr);
}
