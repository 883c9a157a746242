/*
 * Collects private-match invitations by polling and holds them until one is accepted, declined or
 * displaced. Attempt sends the request, and RequestCallback feeds the answer through
 * AddInviteGroup, BuildInviteFromVeLOResponse and HoldInvite, then thins out invitations from the
 * same inviter. m_invites holds the data by match id while m_pending keeps the same ids in order
 * of arrival, so HoldInvite and RemoveInvite have to change both together. Statistics arrive as a
 * separate event and make an invitation ready to announce. Removed ids go to a list outside the
 * state, against which later answers are checked.
 */
#include "Game/Online/Matchmaking/States/CheckForInvitesState.h"

#include "Events/EventManager.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <algorithm>
#include <vector>

namespace
{
// An optional text member; false when present with another type.
bool ReadOptionalText(const json_spirit::mObject &object, const char *key, std::string &out)
{
    // A missing key leaves out untouched, so the caller's default stands; here that is the empty
    // string.
    const auto found = object.find(key);
    if (found == object.end())
        return true;
    if (found->second.type() != json_spirit::str_type)
        return false;
    out = found->second.get_str();
    return true;
}

// One common non-empty id is enough. Empty ids are skipped, since two inviters who both lack an
// SNID would otherwise count as the same player.
bool ShareInviter(const SServiceIDs &a, const SServiceIDs &b)
{
    const std::string SServiceIDs::*const fields[] = {&SServiceIDs::QXID, &SServiceIDs::SNID, &SServiceIDs::GCID,
                                                      &SServiceIDs::AMID, &SServiceIDs::DKID};
    return std::any_of(std::begin(fields), std::end(fields),
                       [&](auto field) { return !(a.*field).empty() && a.*field == b.*field; });
}
} // namespace

CCheckForInvitesState::CCheckForInvitesState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                             const CMatchmakingBlueprint *blueprint,
                                             CDisconnectHelper *disconnectHelper, CPlayerProfileV1 *profile,
                                             tNewInviteCallback callback, tRemovedInvites *removed)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_profile(profile),
      m_callback(std::move(callback)), m_removed(removed)
{
    SetRetryInterval(kDefaultRetryInterval);
    TriggerAttempt();
    SetInfiniteAttempts(true);
    // Inside a constructor the virtual call resolves to this class's Subscribe, which also
    // registers the base and both extra observers.
    Subscribe();
}

// The qualified name states which version runs: in a destructor, virtual dispatch would not reach
// a further derived class anyway.
CCheckForInvitesState::~CCheckForInvitesState() { CCheckForInvitesState::Unsubscribe(); }

void CCheckForInvitesState::Subscribe()
{
    CMatchmakingState::Subscribe();
    CObserver<tNotifyInvites>::Subscribe(GetEventManager());
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(GetEventManager());
}

void CCheckForInvitesState::Unsubscribe()
{
    CMatchmakingState::Unsubscribe();
    CObserver<tNotifyInvites>::Unsubscribe(CObserver<tNotifyInvites>::GetSubscribedManager());
    CObserver<CPlayerStatsReceivedEvent>::Unsubscribe(CObserver<CPlayerStatsReceivedEvent>::GetSubscribedManager());
}

void CCheckForInvitesState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    const auto privateMatches = settings.find("private_matches");
    if (privateMatches == settings.end() || privateMatches->second.type() != json_spirit::obj_type)
        return;
    float interval = 0.0f;
    if (!ReadFloat(privateMatches->second.get_obj(), "invite_check_interval", interval))
        return;
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    if (!(interval > 0.0f))
    {
        QX_PRINT("Matchmaking state %s: \"invite_check_interval\" must be above 0; keeping %g", kName,
                 static_cast<double>(GetRetryInterval()));
        return;
    }
    SetRetryInterval(interval);
    TriggerAttempt();
}

void CCheckForInvitesState::Attempt()
{
    if (QXSession::Instance()->GetState() != QXSessionStateOpen)
        return;
    QXMessageMatchmakingInviteGet request;
    // Without a profile the request still goes out, but with no provider ids.
    if (m_profile != nullptr)
    {
        const SPlayerStats stats = m_profile->GetPlayerStats(true);
        for (const std::string *id : {&stats.QXID, &stats.SNID, &stats.GCID, &stats.AMID, &stats.DKID})
        {
            if (!id->empty())
                request.providerIds.push_back(*id);
        }
    }
    request.type = "private";
    Module().InviteGet(request, [this](const QXError *error, QXResponseMatchmakingInviteGet response)
                       { RequestCallback(error, response); });
}

void CCheckForInvitesState::RequestCallback(const QXError *error, const QXResponseMatchmakingInviteSet &response)
{
    // A lost connection records the internet test as the next state; any other error leaves this
    // state in place.
    const eErrorType kind = ProcessQXError(error, false);
    if (kind == eNoConnection)
        SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
    // Other errors wait for the next poll.
    if (kind != eNoError || response.invites.empty())
        return;
    for (const QXResponseMatchmakingInvite &group : response.invites)
        AddInviteGroup(group);
    // Runs after all groups are in, because two invitations from one inviter can be delivered
    // under different local ids and so sit in different groups.
    RemoveDuplicateInvites();
}

// The same match can appear in several groups, one for each local id it was sent to. The first
// usable appearance creates the invitation and later ones only add their provider id, which
// RemoveInvite needs to withdraw it under each of those ids.
void CCheckForInvitesState::AddInviteGroup(const QXResponseMatchmakingInvite &group)
{
    for (const tResponseInviteData &data : group.invites)
    {
        const std::string &matchID = data.memberData.matchID;
        auto held = m_invites.find(matchID);
        if (held != m_invites.end())
        {
            held->second.providerIDs.insert(group.providerId);
        }
        else
        {
            CPrivateMatchInvite invite;
            if (BuildInviteFromVeLOResponse(invite, data))
            {
                invite.providerIDs.insert(group.providerId);
                HoldInvite(invite);
            }
        }
        // A match removed earlier can still be in the matchmaker's answer. It is held first and
        // then removed again, so that RemoveInvite finds an entry with a provider id to send. If
        // its metadata was unusable there is no entry, and RemoveInvite only logs.
        if (WasRemoved(matchID))
            RemoveInvite(m_invites.find(matchID), eRemoveAndNotify);
    }
}

void CCheckForInvitesState::HoldInvite(const CPrivateMatchInvite &invite)
{
    // emplace fails on a match id already held; returning here keeps the id from entering
    // m_pending twice and the callback from running again.
    if (!m_invites.emplace(invite.matchID, invite).second)
        return;
    m_pending.push_back(invite.matchID);
    if (m_callback)
        m_callback(invite.inviterIDs.QXID);
}

bool CCheckForInvitesState::BuildInviteFromVeLOResponse(CPrivateMatchInvite &invite,
                                                        const tResponseInviteData &data) const
{
    const std::string &matchID = data.memberData.matchID;
    const std::string &metadata = data.memberData.metadata;
    json_spirit::mValue value;
    if (!json_spirit::read(metadata, value))
    {
        QX_PRINT("Unable to parse JSON metadata for invite to match '%s', metadata: '%s'", matchID.c_str(),
                 metadata.c_str());
        return false;
    }
    // Filled separately and moved to invite only at the end, so a failed read leaves the caller's
    // object unchanged.
    CPrivateMatchInvite read;
    bool valid = value.type() == json_spirit::obj_type;
    if (valid)
    {
        const json_spirit::mObject &object = value.get_obj();
        const auto ids = object.find("inviterIDs");
        const auto crc = object.find("roomCRC");
        // inviterIDs has to be an object and roomCRC an integer. The version may be missing, but a
        // version of another type makes the whole invitation unusable.
        valid = ids != object.end() && ids->second.type() == json_spirit::obj_type && crc != object.end() &&
                crc->second.type() == json_spirit::int_type &&
                ReadOptionalText(object, "matchmakingVersion", read.matchmakingVersion);
        if (valid)
        {
            const json_spirit::mObject &inviter = ids->second.get_obj();
            const auto qxid = inviter.find("QXID");
            // QXID is the one inviter id that must be present, because statistics are matched to
            // invitations by it. The other four may be missing, but not of another type.
            valid = qxid != inviter.end() && qxid->second.type() == json_spirit::str_type &&
                    ReadOptionalText(inviter, "SNID", read.inviterIDs.SNID) &&
                    ReadOptionalText(inviter, "GCID", read.inviterIDs.GCID) &&
                    ReadOptionalText(inviter, "AMID", read.inviterIDs.AMID) &&
                    ReadOptionalText(inviter, "DKID", read.inviterIDs.DKID);
            if (valid)
            {
                read.inviterIDs.QXID = qxid->second.get_str();
                // The bits of the number are the room's CRC, whether it was written signed or unsigned.
                read.roomCRC = crc->second.is_uint64() ? static_cast<std::uint32_t>(crc->second.get_uint64())
                                                       : static_cast<std::uint32_t>(crc->second.get_int64());
            }
        }
    }
    if (!valid)
    {
        QX_PRINT("Error reading metadata from match invite (match ID: '%s', metadata: '%s')", matchID.c_str(),
                 metadata.c_str());
        return false;
    }
    // The match id and creation time come from the matchmaker's own fields, not from the metadata
    // text.
    read.matchID = matchID;
    read.createdAt = data.createdAt;
    invite = std::move(read);
    return true;
}

void CCheckForInvitesState::RemoveDuplicateInvites()
{
    // Ids are collected first and removed after the loops, since erasing from m_invites while a
    // and b walk it could invalidate either iterator.
    std::vector<std::string> marked;
    const auto mark = [&](const std::string &matchID)
    {
        if (std::find(marked.begin(), marked.end(), matchID) == marked.end())
            marked.push_back(matchID);
    };
    for (auto a = m_invites.begin(); a != m_invites.end(); ++a)
    {
        for (auto b = m_invites.begin(); b != m_invites.end(); ++b)
        {
            if (a == b || !ShareInviter(a->second.inviterIDs, b->second.inviterIDs))
                continue;
            // The newest invitation of an inviter survives: with times 100 and 200, the one from
            // 100 is marked. Each pair is met twice, as (a, b) and (b, a), and mark drops the
            // repeat. With equal times only the order in which a is the later one in m_pending
            // marks anything, so the two cannot remove each other.
            const std::uint64_t createdA = a->second.createdAt;
            const std::uint64_t createdB = b->second.createdAt;
            if (createdA > createdB)
                mark(b->first);
            else if (createdA < createdB)
                mark(a->first);
            // Equal times: the one that came later in the answers goes, so one of the two stays.
            else if (std::find(m_pending.begin(), m_pending.end(), a->first) >
                     std::find(m_pending.begin(), m_pending.end(), b->first))
                mark(a->first);
        }
    }
    for (const std::string &matchID : marked)
        RemoveInvite(m_invites.find(matchID), eRemoveAndNotify);
}

bool CCheckForInvitesState::WasRemoved(const std::string &matchID) const
{
    return m_removed != nullptr && std::find(m_removed->begin(), m_removed->end(), matchID) != m_removed->end();
}

// Takes an invitation out of both containers and records its id as removed. The end iterator is
// accepted, so callers can pass the result of find directly. The entry is invalid afterwards.
void CCheckForInvitesState::RemoveInvite(tInviteMap::iterator entry, eRemoveOp op)
{
    if (entry == m_invites.end())
    {
        QX_PRINT("Attempted to remove an invite that no longer exists");
        return;
    }
    const std::string matchID = entry->first;
    std::erase(m_pending, matchID);
    if (op == eRemoveAndNotify)
    {
        // One removal is sent per local id the invitation came under. The answers are ignored: if
        // a removal did not take effect, the invitation turns up in a later poll and WasRemoved
        // has it removed again.
        for (const std::string &providerID : entry->second.providerIDs)
        {
            QXMessageMatchmakingInviteRemove remove;
            remove.matchID = matchID;
            remove.providerId = providerID;
            remove.type = "private";
            Module().InviteRemove(remove, [](const QXError *, QXResponseMatchmakingInviteRemove) {});
        }
    }
    // Recorded for local removals too, so an accepted invitation that is delivered again is not
    // offered a second time.
    if (m_removed != nullptr)
        m_removed->push_back(matchID);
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
    // The accepted invitation is dropped without telling the matchmaker, unlike the rest, and it
    // goes first so that the loop below does not decline it.
    RemoveInvite(entry, eRemoveLocally);
    // Each call erases the entry it is given, so the loop starts from begin() again and ends when
    // the map is empty.
    while (!m_invites.empty())
        RemoveInvite(m_invites.begin(), eRemoveAndNotify);
    m_pending.clear();
    SetNextState(CMatchmakingManager::eJoinMatch, new CJoinMatchState(&Module(), GetEventManager(), GetBlueprint(),
                                                                      GetDisconnectHelper(), invite.matchID, invite));
    return true;
}

void CCheckForInvitesState::DeclineInvite(const std::string &matchID)
{
    RemoveInvite(m_invites.find(matchID), eRemoveAndNotify);
}

void CCheckForInvitesState::HandleEvent(tNotifyInvites *, bool &)
{
    if (!HasAttemptsLeft())
    {
        QX_PRINT("Can't notify player of invited private match - internal matchmaking state has an error");
        return;
    }
    // Goes through the ids in order of arrival and skips those still waiting for statistics, so
    // one slow download does not block later invitations.
    for (const std::string &matchID : m_pending)
    {
        const auto held = m_invites.find(matchID);
        if (held == m_invites.end() || held->second.inviterStats.QXID != held->second.inviterIDs.QXID)
            continue;
        if (GetEventManager() != nullptr)
            GetEventManager()->SendEvent(new MatchmakingEvents::CPrivateInviteReceivedEvent(held->second));
        // One announcement per request. The id stays in m_pending, so a later request can announce
        // the same invitation again until it is removed.
        return;
    }
}

void CCheckForInvitesState::HandleEvent(CPlayerStatsReceivedEvent *event, bool &)
{
    // A failed download may carry no player id; the request's tag is then the inviter's id.
    const std::string &playerID = event->Success || !event->Stats.QXID.empty() ? event->Stats.QXID : event->Source;
    for (auto &[matchID, invite] : m_invites)
    {
        if (invite.inviterIDs.QXID != playerID)
            continue;
        invite.inviterStats = event->Stats;
        invite.inviterStatsMissing = !event->Success;
        // Setting the id satisfies the comparison made before announcing; without it, a failed
        // download that carried no id would leave the invitation skipped at every request.
        if (!event->Success)
        {
            // Announced all the same, without the inviter's social avatar.
            invite.inviterStats.QXID = invite.inviterIDs.QXID;
            invite.inviterStats.UseSocialAvatar = false;
        }
    }
}
