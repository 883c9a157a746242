/*
 * Answers the clan calls of the loopback web API from clans held in memory, and writes what a call
 * changed to the database when one is attached. A call meets a forced or canned answer first, then
 * the session check, then its operation, and last Commit, which compares the clans copied by
 * Remember with their present state, stores the difference and refiles the look-up indexes. Code
 * that changes a clan therefore has to call Remember before the change. The setters and getters
 * enter through WithState, while the operations run as handlers of the same family and touch the
 * state directly.
 */
#include "servers/WebAPI/LoopbackGuild.h"

#include "servers/Database/ServerDatabase.h"
#include "servers/GameDocuments.h"
#include "servers/WebAPI/LoopbackCanned.h"
#include "servers/WebAPI/LoopbackGuildQuery.h"
#include "servers/WebAPI/LoopbackNames.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityText.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace
{
// A body that is malformed or no JSON object reads as an empty object, so an operation sees its
// fields as missing and refuses or falls back by its own rules.
json_spirit::mObject GuildCallData(const SWebAPICall &call)
{
    json_spirit::mValue value;
    if (!json_spirit::read(call.data, value) || value.type() != json_spirit::obj_type)
        return {};
    return value.get_obj();
}

// A value of another type counts as missing, and a caller cannot tell an absent field from an
// empty one. Update, for instance, clears the tagline when the call sends none.
std::string GuildText(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::str_type ? found->second.get_str() : "";
}

// Takes JSON integers alone: 10.0 or "10" gives the fallback, just as an absent key does.
uint64_t GuildNumber(const json_spirit::mObject &object, const char *key, uint64_t fallback = 0)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::int_type ? found->second.get_uint64()
                                                                                  : fallback;
}

bool GuildFlag(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::bool_type && found->second.get_bool();
}

// Elements that are not strings are skipped one by one; the others keep their order and their
// duplicates. An absent key or a value that is no array gives an empty list.
std::vector<std::string> GuildTexts(const json_spirit::mObject &object, const char *key)
{
    std::vector<std::string> texts;
    const auto found = object.find(key);
    if (found == object.end() || found->second.type() != json_spirit::array_type)
        return texts;
    for (const json_spirit::mValue &element : found->second.get_array())
    {
        if (element.type() == json_spirit::str_type)
            texts.push_back(element.get_str());
    }
    return texts;
}

std::string GuildWrite(const json_spirit::mObject &object)
{
    return json_spirit::write(json_spirit::mValue(object));
}

SWebAPIReply GuildData(const json_spirit::mObject &object)
{
    SWebAPIReply reply;
    reply.data = GuildWrite(object);
    return reply;
}

// A refusal by the clan rules travels as an error type with status 200. Register uses 403 for an
// unknown session and 500 for a failed write instead.
SWebAPIReply GuildError(const char *type)
{
    return CLoopbackWebAPI::MakeErrorReply(200, type, "Refused by the loopback clan service");
}

json_spirit::mObject MemberRecord(const std::string &member, uint64_t permissions)
{
    json_spirit::mObject record;
    record["qxapiID"] = member;
    record["permissions"] = permissions;
    return record;
}

// Members proper: applicants listed with the PENDING permissions are not counted.
uint64_t CountMembers(const std::map<std::string, uint64_t> &members, uint64_t pending)
{
    return static_cast<uint64_t>(std::count_if(members.begin(), members.end(),
                                               [pending](const auto &member) { return member.second != pending; }));
}

bool IsKnownStatus(const std::string &status)
{
    return status == "OPEN" || status == "FILTERED" || status == "CLOSED";
}


// The object at key of object, or null.
const json_spirit::mObject *GuildObject(const json_spirit::mObject &object, const char *key)
{
    // The pointer leads into the caller's object, which has to outlive it; in ReadRules the parsed
    // document does.
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::obj_type ? &found->second.get_obj()
                                                                                   : nullptr;
}

// A count of at least 0 at key, into count; false when there is none.
bool GuildCount(const json_spirit::mObject &object, const char *key, uint64_t &count)
{
    const auto found = object.find(key);
    // A number held as unsigned is taken without the sign test, since a large one read as signed
    // could look negative. On failure count stays as it was, which ReadRules uses to keep its
    // defaults.
    if (found == object.end() || found->second.type() != json_spirit::int_type ||
        (!found->second.is_uint64() && found->second.get_int64() < 0))
        return false;
    count = found->second.get_uint64();
    return true;
}
}

CLoopbackGuild::CLoopbackGuild(CLoopbackWebAPI &api)
    : m_api(api, eWebAPIFamily::Guild), m_profanity(GameDocuments::ProfanityConfig())
{
    // An operation given to Register finds out for itself which clans it touches. RegisterClanCall
    // first resolves the "guildID" of the call, and its last argument admits the clan's owner
    // alone. Join has to be open to outsiders, and Remove weighs the caller's rights itself, so
    // both pass false.
    Register("/guild/create", &CLoopbackGuild::Create);
    RegisterClanCall("/guild/update", &CLoopbackGuild::Update, true);
    Register("/guild/search", &CLoopbackGuild::Search);
    Register("/guild/get/id/multi", &CLoopbackGuild::GetIdMulti);
    Register("/guild/get/member", &CLoopbackGuild::GetMember);
    Register("/guild/valid/name", &CLoopbackGuild::ValidName);
    RegisterClanCall("/guild/owner/update", &CLoopbackGuild::OwnerUpdate, true);
    RegisterClanCall("/guild/members/join", &CLoopbackGuild::Join, false);
    RegisterClanCall("/guild/members/find", &CLoopbackGuild::Find, false);
    RegisterClanCall("/guild/members/list", &CLoopbackGuild::List, false);
    RegisterClanCall("/guild/members/remove", &CLoopbackGuild::Remove, false);
    RegisterClanCall("/guild/members/accept", &CLoopbackGuild::Accept, true);
    RegisterClanCall("/guild/members/accept/multi", &CLoopbackGuild::AcceptMulti, true);
    RegisterClanCall("/guild/members/permissions", &CLoopbackGuild::Permissions, true);
    RegisterClanCall("/guild/members/permissions/remove", &CLoopbackGuild::PermissionsRemove, true);
    // Both paths share one operation, which tells them apart by call.path: status reads, create
    // may draw a code.
    Register("/guild/migrate/status", &CLoopbackGuild::Migrate);
    Register("/guild/migrate/create", &CLoopbackGuild::Migrate);
}

// Walks down settings, settings, guildSettings. A miss on the way returns the defaults of SRules,
// and the two limits are replaced independently: a document with MaxMembers alone leaves
// maxApplicants at its default.
CLoopbackGuild::SRules CLoopbackGuild::ReadRules(const std::string &settingsDocument)
{
    SRules rules;
    json_spirit::mValue document;
    if (!json_spirit::read(settingsDocument, document) || document.type() != json_spirit::obj_type)
        return rules;
    const json_spirit::mObject *outer = GuildObject(document.get_obj(), "settings");
    const json_spirit::mObject *inner = outer != nullptr ? GuildObject(*outer, "settings") : nullptr;
    const json_spirit::mObject *guilds = inner != nullptr ? GuildObject(*inner, "guildSettings") : nullptr;
    if (guilds == nullptr)
        return rules;
    GuildCount(*guilds, "MaxMembers", rules.maxMembers);
    GuildCount(*guilds, "MaxApplicants", rules.maxApplicants);
    return rules;
}

void CLoopbackGuild::SetRules(const SRules &rules)
{
    m_api.WithState([&] { m_rules = rules; });
}

void CLoopbackGuild::AddSession(const std::string &session, const std::string &user)
{
    m_api.WithState([&] { m_sessionUsers.named[session] = user; });
}

void CLoopbackGuild::SetSessionResolver(std::function<std::string(const std::string &session)> resolver)
{
    m_api.WithState([&] { m_sessionUsers.resolver = std::move(resolver); });
}

std::string CLoopbackGuild::UserOf(const std::string &session) const { return m_sessionUsers.UserOf(session); }

// Changes a clan from outside the web calls. An unknown id throws from at() before anything is
// remembered. The copy has to be taken before change runs, or Commit would see no difference and
// leave the indexes stale. Commit(false) refiles but writes nothing; such a change reaches the
// database when a later web call changes the same clan, because Persist writes the whole record.
template <typename F> void CLoopbackGuild::ChangeClan(const std::string &clanID, F &&change)
{
    m_api.WithState(
        [&]
        {
            SClan &clan = m_clans.at(clanID);
            Remember(clanID);
            change(clan);
            Commit(false);
        });
}

void CLoopbackGuild::AddMember(const std::string &clanID, const std::string &user, uint64_t permissions)
{
    ChangeClan(clanID, [&](SClan &clan) { clan.members[user] = permissions; });
}

void CLoopbackGuild::RemoveMember(const std::string &clanID, const std::string &user)
{
    // A user may stand among the members or as a separate applicant, so both places are emptied.
    ChangeClan(clanID,
               [&](SClan &clan)
               {
                   clan.members.erase(user);
                   clan.pending.erase(user);
               });
}

void CLoopbackGuild::SetCustomData(const std::string &clanID, const std::string &customData)
{
    ChangeClan(clanID, [&](SClan &clan) { clan.tagline = customData; });
}

void CLoopbackGuild::AddApplicant(const std::string &clanID, const std::string &user)
{
    ChangeClan(clanID, [&](SClan &clan) { clan.pending.insert(user); });
}

// Applications are held in two ways: in pending, filled by AddApplicant and by stored rows, and in
// members with kPendingPermissions, as Join lists them. The answer unites both, and the set keeps
// a user found in both once. An unknown clan gives an empty set.
std::set<std::string> CLoopbackGuild::GetApplicants(const std::string &clanID)
{
    return m_api.WithState(
        [&]
        {
            const auto found = m_clans.find(clanID);
            std::set<std::string> applicants;
            if (found == m_clans.end())
                return applicants;
            applicants = found->second.pending;
            for (const auto &[member, permissions] : found->second.members)
                if (permissions == kPendingPermissions)
                    applicants.insert(member);
            return applicants;
        });
}

// Takes the name as it is, even one that another clan bears; the name index holds a set of ids for
// this case.
std::string CLoopbackGuild::AddClan(const std::string &name, const std::string &owner, const std::string &status,
                                    const std::string &tagline)
{
    SClan clan;
    clan.name = name;
    clan.owner = owner;
    clan.status = status;
    clan.tagline = tagline;
    return m_api.WithState(
        [&]
        {
            const std::string id = NewClan(std::move(clan));
            Commit(false);
            return id;
        });
}

// The name check and the insertion share one WithState, so no other call can take the name in
// between. A taken name gives an empty id and adds nothing.
std::string CLoopbackGuild::AddSampleClan(const std::string &name, const std::string &owner, const std::string &status,
                                          uint64_t memberCount, uint64_t maximumMembers, const std::string &tagline)
{
    return m_api.WithState(
        [&]
        {
            if (IsNameTaken(name))
                return std::string();
            SClan clan;
            clan.name = name;
            clan.owner = owner;
            clan.status = status;
            clan.tagline = tagline;
            clan.maximumMembers = maximumMembers;
            const std::string id = NewClan(std::move(clan), true);
            SClan &added = m_clans.at(id);
            // The owner is already listed, hence the start at 1. With memberCount 5 and
            // maximumMembers 3, n = 1 and n = 2 bring the size to 3 and the loop ends; a
            // memberCount of 0 or 1 leaves the owner alone.
            for (uint64_t n = 1; n < memberCount && added.members.size() < maximumMembers; ++n)
                added.members[owner + "-" + std::to_string(n)] = kMemberPermissions;
            Commit(false);
            return id;
        });
}

void CLoopbackGuild::SetErrorType(const std::string &path, const std::string &type)
{
    m_api.WithState([&] { m_errorTypes[path] = type; });
}

void CLoopbackGuild::SetCannedData(const std::string &path, const std::string &data, bool once)
{
    m_api.WithState(
        [&]
        {
            m_cannedData[path] = data;
            // A lasting answer has to clear the mark of an earlier one-time answer, or it would
            // vanish after its first use.
            if (once)
                m_cannedOnce.insert(path);
            else
                m_cannedOnce.erase(path);
        });
}

std::string CLoopbackGuild::GetOwner(const std::string &clanID)
{
    return m_api.WithState(
        [&]
        {
            const auto found = m_clans.find(clanID);
            return found != m_clans.end() ? found->second.owner : std::string();
        });
}

std::string CLoopbackGuild::GetJoiningCode(const std::string &clanID)
{
    return m_api.WithState(
        [&]
        {
            const auto found = m_clans.find(clanID);
            return found != m_clans.end() ? found->second.joiningCode : std::string();
        });
}

std::map<std::string, uint64_t> CLoopbackGuild::GetMembers(const std::string &clanID)
{
    return m_api.WithState(
        [&]
        {
            const auto found = m_clans.find(clanID);
            return found != m_clans.end() ? found->second.members : std::map<std::string, uint64_t>();
        });
}

bool CLoopbackGuild::IsClanMember(const std::string &user) const
{
    return m_api.WithState([&] { return IsClanMemberLocked(user); });
}

bool CLoopbackGuild::IsMemberOf(const std::string &user, const std::string &clanID) const
{
    return m_api.WithState([&] { return IsMemberOfLocked(user, clanID); });
}

// Counts every listing in a clan's members, applicants with kPendingPermissions included, while
// IsMemberOfLocked and MemberClanOf leave those out. It takes no lock itself, for code that
// already runs under it.
bool CLoopbackGuild::IsClanMemberLocked(const std::string &user) const
{
    return m_clansOfUser.count(user) != 0;
}

bool CLoopbackGuild::IsMemberOfLocked(const std::string &user, const std::string &clanID) const
{
    const auto clan = m_clans.find(clanID);
    if (clan == m_clans.end())
        return false;
    const auto member = clan->second.members.find(user);
    return member != clan->second.members.end() && member->second != kPendingPermissions;
}

// The index narrows the search to the clans that listed the user at the last Commit, so each
// candidate is checked again against its present state. Applications are passed over: a player who
// has applied to two clans and joined none gives an empty string.
std::string CLoopbackGuild::MemberClanOf(const std::string &user) const
{
    const auto listed = m_clansOfUser.find(user);
    if (listed == m_clansOfUser.end())
        return std::string();
    for (const std::string &id : listed->second)
    {
        const auto clan = m_clans.find(id);
        if (clan == m_clans.end())
            continue;
        const auto member = clan->second.members.find(user);
        if (member != clan->second.members.end() && member->second != kPendingPermissions)
            return id;
    }
    return std::string();
}

// The first copy wins: a second call during the same operation must not replace the state before
// the change with a half-changed one. A clan that does not exist yet is remembered as nullopt,
// which tells Undo to erase it and Commit that it is new.
void CLoopbackGuild::Remember(const std::string &clanID)
{
    if (m_remembered.count(clanID) != 0)
        return;
    const auto clan = m_clans.find(clanID);
    m_remembered[clanID] = clan != m_clans.end() ? std::optional<SClan>(clan->second) : std::nullopt;
}

// Ends a change: finds the clans that differ, writes them if asked, then refiles them. The write
// comes before the refiling, so that after a failed write the indexes still fit the clans Undo
// restores. False means that the write failed and the clans are as they were.
bool CLoopbackGuild::Commit(bool persist)
{
    std::map<std::string, std::optional<SClan>> remembered;
    remembered.swap(m_remembered);
    std::vector<std::string> changed;
    for (const auto &[id, before] : remembered)
    {
        const auto now = m_clans.find(id);
        // A clan counts as changed when it appeared, vanished or differs from its copy. One that
        // was absent before and is absent now does not, and the comparison of contents runs only
        // when both states exist.
        if (before.has_value() != (now != m_clans.end()) || (before && *before != now->second))
            changed.push_back(id);
    }
    if (changed.empty())
        return true;
    if (persist && !Persist(changed))
    {
        // Undo works from m_remembered, so the copies swapped out above go back first.
        m_remembered.swap(remembered);
        Undo();
        return false;
    }
    for (const std::string &id : changed)
    {
        // The old entries have to go before the new ones are added. The other way round, a key the
        // change left alone, such as the clan's name, would be filed and then removed.
        if (const std::optional<SClan> &before = remembered.at(id))
            File(id, *before, false);
        const auto now = m_clans.find(id);
        if (now != m_clans.end())
            File(id, now->second, true);
    }
    return true;
}

// Restores the clans alone. The indexes need nothing, since Commit touches them only after the
// change has been accepted, and Register puts m_clanCount back itself.
void CLoopbackGuild::Undo()
{
    for (const auto &[id, before] : m_remembered)
    {
        if (before)
            m_clans[id] = *before;
        else
            m_clans.erase(id);
    }
    m_remembered.clear();
}

// Adds or removes one clan in the indexes by user, name and owner and in the set of joining codes.
// Removal needs the clan as it was when filed, since the keys are taken from its contents.
void CLoopbackGuild::File(const std::string &clanID, const SClan &clan, bool add)
{
    const auto file = [&](std::map<std::string, std::set<std::string>> &index, const std::string &key)
    {
        if (add)
        {
            index[key].insert(clanID);
            return;
        }
        const auto found = index.find(key);
        if (found == index.end())
            return;
        found->second.erase(clanID);
        // A key goes with its last id. IsNameTaken asks only whether the key exists, and GetMember
        // and Migrate read the first id of a set they find, so an empty set must not stay behind.
        if (found->second.empty())
            index.erase(found);
    };
    for (const auto &[member, permissions] : clan.members)
        file(m_clansOfUser, member);
    // Filed under LoopbackNames::Key, the form IsNameTaken asks with, so that two spellings with
    // the same key count as one name.
    file(m_clansOfName, LoopbackNames::Key(clan.name));
    file(m_clansOfOwner, clan.owner);
    if (!clan.joiningCode.empty())
    {
        if (add)
            m_joiningCodes.insert(clan.joiningCode);
        else
            m_joiningCodes.erase(clan.joiningCode);
    }
}

// Rebuilds the indexes from nothing, for when m_clans has been replaced as a whole and there are
// no copies for Commit to compare.
void CLoopbackGuild::FileAll()
{
    m_clansOfUser.clear();
    m_clansOfName.clear();
    m_clansOfOwner.clear();
    m_joiningCodes.clear();
    for (const auto &[id, clan] : m_clans)
        File(id, clan, true);
}

// Wraps an operation in the steps common to all calls. A forced error goes before canned data, and
// both go before the session check, so they also answer a caller without a session. A one-time
// canned answer is dropped after it has been copied into the reply.
void CLoopbackGuild::Register(const std::string &path, tOperation operation)
{
    m_api.Handle(path,
                 [this, path, operation](const SWebAPICall &call)
                 {
                     const auto error = m_errorTypes.find(path);
                     if (error != m_errorTypes.end() && !error->second.empty())
                         return GuildError(error->second.c_str());
                     SWebAPIReply reply;
                     if (FindCannedReply(m_cannedData, path, reply))
                     {
                         if (m_cannedOnce.erase(path) != 0)
                             m_cannedData.erase(path);
                         return reply;
                     }
                     const std::string user = UserOf(call.session);
                     if (user.empty())
                         return CLoopbackWebAPI::MakeErrorReply(403, "ERR_NOT_LOGGED_IN", "No such session");
                     // Only the clans the call remembers before changing them are compared and written.
                     m_remembered.clear();
                     // Kept apart because Undo covers clans only; without it, a creation that
                     // fails would still use up a number.
                     const int countBefore = m_clanCount;
                     try
                     {
                         reply = (this->*operation)(user, call);
                     }
                     catch (...)
                     {
                         // A call that fails midway changes nothing.
                         Undo();
                         m_clanCount = countBefore;
                         throw;
                     }
                     // Refusals come through here too: what is written depends on what changed,
                     // not on the reply. Settle, for one, can drop an outdated application while
                     // it reports no success, and that removal is kept.
                     if (!Commit(m_database != nullptr))
                     {
                         m_clanCount = countBefore;
                         return CLoopbackWebAPI::MakeErrorReply(500, "ERR_SERVER", "The change could not be kept");
                     }
                     return reply;
                 });
}

// The operation is stored under the same path the handler is registered with, because RunClanCall
// finds it again by call.path.
void CLoopbackGuild::RegisterClanCall(const std::string &path, tClanOperation operation, bool ownerOnly)
{
    m_clanOperations[path] = {operation, ownerOnly};
    Register(path, &CLoopbackGuild::RunClanCall);
}

// Settles what the clan calls have in common: the clan exists, the caller owns it where that is
// asked, and its state is remembered before the operation gets a reference it may change. clanID
// is a copy of its own, so it stays valid when Remove erases the clan.
SWebAPIReply CLoopbackGuild::RunClanCall(const std::string &user, const SWebAPICall &call)
{
    const json_spirit::mObject data = GuildCallData(call);
    const std::string clanID = GuildText(data, "guildID");
    const auto found = m_clans.find(clanID);
    if (found == m_clans.end())
        return GuildError("ERR_GUILD_DOES_NOT_EXIST");
    const auto &[operation, ownerOnly] = m_clanOperations.at(call.path);
    if (ownerOnly && found->second.owner != user)
        return GuildError(call.path == "/guild/update" ? "ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER"
                                                       : "ERR_GUILD_PERMISSION_DENIED");
    // A clan call changes that clan only.
    Remember(clanID);
    return (this->*operation)(user, clanID, found->second, data);
}

// Makes the id, lists the owner and inserts the clan; the caller commits. An id has 24 characters:
// eight hex digits of the seconds, then the counter, which keeps clans made within one second
// apart. With seconds 0x65000000 and count 5 that is 65000000 followed by 0000000000000005; a
// sample clan has 65000000, 0123456789 and 000005. A non-zero m_clockSeconds stands in for the
// system clock.
std::string CLoopbackGuild::NewClan(SClan clan, bool sample)
{
    const uint64_t seconds =
        m_clockSeconds != 0 ? m_clockSeconds
                            : static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                        std::chrono::system_clock::now().time_since_epoch())
                                                        .count());
    char id[32];
    if (sample)
        std::snprintf(id, sizeof(id), "%08llx0123456789%06llx", static_cast<unsigned long long>(seconds & 0xFFFFFFFFull),
                      static_cast<unsigned long long>(++m_clanCount & 0xFFFFFFull));
    else
        std::snprintf(id, sizeof(id), "%08llx%016llx", static_cast<unsigned long long>(seconds & 0xFFFFFFFFull),
                      static_cast<unsigned long long>(++m_clanCount));
    // The owner is a member from the start, which MemberCount and the rule of one clan per player
    // rely on. Remember runs before the insertion, so that the clan is noted as absent and Undo
    // can erase it.
    clan.members[clan.owner] = kOwnerPermissions;
    Remember(id);
    m_clans[id] = std::move(clan);
    return id;
}

// The clan's record as callers and the public file see it; it carries neither the member list nor
// the joining code. OPEN gives id 1 with autoJoin and allowJoin true, FILTERED gives id 2 with
// allowJoin alone, CLOSED gives id 2 with both false. Applicants count under numMembersPending and
// do not make a clan full. An unknown id throws, so callers check it first.
std::string CLoopbackGuild::ClanText(const std::string &clanID) const
{
    return GuildWrite([&]
                      {
                          const SClan &clan = m_clans.at(clanID);
                          json_spirit::mObject statusInfo;
                          statusInfo["id"] = static_cast<uint64_t>(clan.status == "OPEN" ? 1 : 2);
                          statusInfo["isActive"] = true;
                          statusInfo["autoJoin"] = clan.status == "OPEN";
                          statusInfo["allowJoin"] = clan.status != "CLOSED";
                          json_spirit::mObject record;
                          record["guildID"] = clanID;
                          record["name"] = clan.name;
                          record["owner"] = clan.owner;
                          record["status"] = clan.status;
                          record["statusInfo"] = statusInfo;
                          record["numMembers"] = MemberCount(clan);
                          record["numMembersPending"] = ApplicantCount(clan);
                          record["maximumMembers"] = clan.maximumMembers;
                          record["tagline"] = clan.tagline;
                          record["full"] = MemberCount(clan) >= clan.maximumMembers;
                          return record;
                      }());
}

bool CLoopbackGuild::IsNameTaken(const std::string &name) const
{
    return m_clansOfName.count(LoopbackNames::Key(name)) != 0;
}

// A name with hidden characters counts as profane without asking the word filter.
bool CLoopbackGuild::IsProfane(const std::string &name)
{
    return ProfanityText::HasHiddenCharacters(name) || CProfanityFilter::ContainsProfanity(&m_profanity, name);
}

// An empty refusal text means that the name's form is accepted. A refusal of the form is logged to
// stderr, a profane name is refused without a line.
bool CLoopbackGuild::IsAllowedName(const std::string &name)
{
    const std::string refusal = LoopbackNames::Refusal(name, kMaxNameBytes);
    if (!refusal.empty())
        std::fprintf(stderr, "local clans: refused %s\n", refusal.c_str());
    return refusal.empty() && !IsProfane(name);
}

// An absent "maximumMembers" takes the fallback, while one that is negative or no integer fails
// instead of falling back. The fallback has to pass the range check as well: with maxMembers at
// 50, an update of a clan whose limit is 80 must send a new limit.
bool CLoopbackGuild::ReadMemberLimit(const json_spirit::mObject &data, uint64_t fallback, uint64_t &limit) const
{
    limit = fallback;
    if (data.count("maximumMembers") != 0 && !GuildCount(data, "maximumMembers", limit))
        return false;
    return limit >= 1 && limit <= m_rules.maxMembers;
}

// Draws until the code is held by no clan. The set knows the codes as of the last Commit, which is
// enough because a call draws at most one.
std::string CLoopbackGuild::NewJoiningCode() const
{
    for (;;)
    {
        std::string code = "MV-" + CLoopbackWebAPI::RandomHex(5);
        // The character goes through unsigned char because toupper is undefined for negative
        // values.
        std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
        if (m_joiningCodes.count(code) == 0)
            return code;
    }
}

namespace
{
// Turns the text of ClanText back into a value, so that an answer nests the record as an object
// and not as a quoted string.
json_spirit::mValue GuildRecordValue(const std::string &text)
{
    json_spirit::mValue value;
    json_spirit::read(text, value);
    return value;
}
}

// The checks run from the form of the request to the state of the service, and the first that
// fails names the error. NewClan comes last because it takes the clan over and raises the counter.
// Open applications elsewhere do not stand in the way, since MemberClanOf passes them over; Settle
// drops them if they are accepted later.
SWebAPIReply CLoopbackGuild::Create(const std::string &user, const SWebAPICall &call)
{
    const json_spirit::mObject data = GuildCallData(call);
    SClan clan;
    clan.name = LoopbackNames::Normalise(GuildText(data, "name"));
    clan.status = GuildText(data, "status");
    clan.tagline = GuildText(data, "tagline");
    clan.owner = user;
    if (!IsKnownStatus(clan.status))
        return GuildError("ERR_GUILD_BAD_PARAMETERS");
    if (!IsAllowedName(clan.name) || clan.tagline.size() > kMaxTaglineBytes ||
        !ReadMemberLimit(data, m_rules.maxMembers, clan.maximumMembers))
        return GuildError("ERR_GUILD_INVALID_INPUT");
    // One clan per player.
    if (!MemberClanOf(user).empty())
        return GuildError("ERR_GUILD_CANNOT_CREATE_GUILD");
    if (IsNameTaken(clan.name))
        return GuildError("ERR_GUILD_NAME_EXISTS");
    json_spirit::mObject answer;
    answer["guild"] = GuildRecordValue(ClanText(NewClan(std::move(clan))));
    return GuildData(answer);
}

// The checks are finished before the first field is assigned, so a refused update leaves the clan
// as it was. An absent "maximumMembers" keeps the present limit, and a limit below the present
// members is refused: 10 for a clan of 12, applicants not counted.
SWebAPIReply CLoopbackGuild::Update(const std::string &, const std::string &clanID, SClan &clan,
                                    const json_spirit::mObject &data)
{
    const std::string name = LoopbackNames::Normalise(GuildText(data, "name"));
    const std::string tagline = GuildText(data, "tagline");
    uint64_t limit = 0;
    if (!IsKnownStatus(GuildText(data, "status")))
        return GuildError("ERR_GUILD_BAD_PARAMETERS");
    if (!IsAllowedName(name) || tagline.size() > kMaxTaglineBytes || !ReadMemberLimit(data, clan.maximumMembers, limit) ||
        limit < MemberCount(clan))
        return GuildError("ERR_GUILD_INVALID_INPUT");
    // The clan's own name is in the index too, so a name with an unchanged key must skip the
    // look-up or the clan would collide with itself.
    if (LoopbackNames::Key(name) != LoopbackNames::Key(clan.name) && IsNameTaken(name))
        return GuildError("ERR_GUILD_NAME_EXISTS");
    clan.name = name;
    clan.status = GuildText(data, "status");
    clan.maximumMembers = limit;
    clan.tagline = tagline;
    json_spirit::mObject answer;
    answer["guild"] = GuildRecordValue(ClanText(clanID));
    return GuildData(answer);
}

// Tests every clan against the parsed query and then cuts out the page. Matches come in the order
// of their ids, which keeps pages stable while no clan changes.
SWebAPIReply CLoopbackGuild::Search(const std::string &, const SWebAPICall &call)
{
    const json_spirit::mObject data = GuildCallData(call);
    CLoopbackGuildQuery query;
    if (!query.Parse(GuildText(data, "searchQuery")))
        return GuildError("ERR_GUILD_BAD_PARAMETERS");
    const uint64_t offset = GuildNumber(data, "offset");
    const uint64_t limit = GuildNumber(data, "limit", 10);
    std::vector<std::string> matches;
    for (const auto &[id, clan] : m_clans)
    {
        // id and clan are captured by initialisers because C++17 does not let a lambda capture
        // structured bindings directly. A field name not known here reads as empty text.
        const auto field = [&, &id = id, &clan = clan](const std::string &name) -> std::string
        {
            if (name == "name")
                return clan.name;
            if (name == "status")
                return clan.status;
            if (name == "full")
                return MemberCount(clan) >= clan.maximumMembers ? "true" : "false";
            if (name == "guildID")
                return id;
            if (name == "owner")
                return clan.owner;
            return "";
        };
        if (query.Matches(field))
            matches.push_back(id);
    }
    json_spirit::mArray page;
    // With 25 matches, offset 20 and limit 10, the page holds 5 records, found is 5, next is 25
    // and total is 25. An offset past the end gives an empty page, and next stays at that offset.
    for (uint64_t i = offset; i < matches.size() && page.size() < limit; ++i)
        page.push_back(GuildRecordValue(ClanText(matches[i])));
    json_spirit::mObject answer;
    answer["total"] = static_cast<uint64_t>(matches.size());
    answer["next"] = offset + page.size();
    answer["found"] = static_cast<uint64_t>(page.size());
    answer["guilds"] = page;
    return GuildData(answer);
}

// Answers in the order of the ids asked for; unknown ids are left out without an error, and an id
// named twice is answered twice.
SWebAPIReply CLoopbackGuild::GetIdMulti(const std::string &, const SWebAPICall &call)
{
    json_spirit::mArray guilds;
    for (const std::string &id : GuildTexts(GuildCallData(call), "guildIDs"))
    {
        if (m_clans.count(id) != 0)
            guilds.push_back(GuildRecordValue(ClanText(id)));
    }
    json_spirit::mObject answer;
    answer["guilds"] = guilds;
    return GuildData(answer);
}

// Reads the index by user, which also files applicants listed in members with kPendingPermissions,
// so the answer names a clan for those too. Applicants held in pending alone are not found.
SWebAPIReply CLoopbackGuild::GetMember(const std::string &, const SWebAPICall &call)
{
    const std::string member = GuildText(GuildCallData(call), "qxapiID");
    json_spirit::mObject answer;
    answer["isGuildMember"] = false;
    answer["guild"] = json_spirit::mObject();
    // The first clan by id that lists the player.
    const auto listed = m_clansOfUser.find(member);
    if (listed != m_clansOfUser.end())
    {
        answer["isGuildMember"] = true;
        answer["guild"] = GuildRecordValue(ClanText(*listed->second.begin()));
    }
    return GuildData(answer);
}

// Reports whether the name is free and whether it is profane, and nothing else. The checks of
// IsAllowedName on the name's form come with Create and Update.
SWebAPIReply CLoopbackGuild::ValidName(const std::string &, const SWebAPICall &call)
{
    const std::string name = LoopbackNames::Normalise(GuildText(GuildCallData(call), "name"));
    json_spirit::mObject answer;
    answer["isAvailable"] = !IsNameTaken(name);
    answer["isProfane"] = IsProfane(name);
    return GuildData(answer);
}

// Runs for the owner only, so user is the present leader. An absent "oldOwnerPermissions" reads as
// 0, which is no member rank, and the call is refused. The answer is the bare clan record, not
// nested under "guild" as in Create and Update.
SWebAPIReply CLoopbackGuild::OwnerUpdate(const std::string &user, const std::string &clanID, SClan &clan,
                                         const json_spirit::mObject &data)
{
    const std::string newOwner = GuildText(data, "newOwnerID");
    // The clan goes to another member (not an applicant); the old owner keeps a rank below the leader's.
    const uint64_t kept = GuildNumber(data, "oldOwnerPermissions");
    if (newOwner == user || !IsMemberOfLocked(newOwner, clanID) || !IsMemberRank(kept))
        return GuildError("ERR_GUILD_BAD_PARAMETERS");
    clan.members[user] = kept;
    clan.members[newOwner] = kOwnerPermissions;
    clan.owner = newOwner;
    SWebAPIReply reply;
    reply.data = ClanText(clanID);
    return reply;
}

// An OPEN clan takes the player at once, a FILTERED one lists an application for Accept to settle.
// A player may apply to several clans, because applications do not count as membership. An
// applicant asking again gets its pending permissions back as joinStatus.
SWebAPIReply CLoopbackGuild::Join(const std::string &user, const std::string &, SClan &clan,
                                  const json_spirit::mObject &)
{
    const auto member = clan.members.find(user);
    if (member != clan.members.end())
    {
        // A member asking again keeps what it holds.
        json_spirit::mObject answer;
        answer["joinStatus"] = member->second;
        return GuildData(answer);
    }
    // A closed clan takes nobody; a player is a member of one clan at a time.
    if (clan.status == "CLOSED" || !MemberClanOf(user).empty())
        return GuildError("ERR_GUILD_PERMISSION_DENIED");
    // A clan without a free place takes no applications either. The second limit, maxApplicants,
    // matters only where joining is not immediate.
    if (MemberCount(clan) >= clan.maximumMembers)
        return GuildError("ERR_GUILD_FULL");
    const bool open = clan.status == "OPEN";
    if (!open && ApplicantCount(clan) >= m_rules.maxApplicants)
        return GuildError("ERR_GUILD_FULL");
    // An applicant is listed with the PENDING permissions until settled.
    clan.members[user] = open ? kMemberPermissions : kPendingPermissions;
    json_spirit::mObject answer;
    answer["joinStatus"] = open ? kMemberPermissions : kPendingPermissions;
    return GuildData(answer);
}

// Answers an object keyed by member id; ids the clan does not list are left out. Applicants listed
// in members appear with their pending permissions.
SWebAPIReply CLoopbackGuild::Find(const std::string &, const std::string &, SClan &clan,
                                  const json_spirit::mObject &data)
{
    json_spirit::mObject members;
    for (const std::string &member : GuildTexts(data, "qxapiIDs"))
    {
        const auto permissions = clan.members.find(member);
        if (permissions != clan.members.end())
            members[member] = MemberRecord(member, permissions->second);
    }
    json_spirit::mObject answer;
    answer["members"] = members;
    return GuildData(answer);
}

SWebAPIReply CLoopbackGuild::List(const std::string &, const std::string &, SClan &clan,
                                  const json_spirit::mObject &data)
{
    const uint64_t offset = GuildNumber(data, "offset");
    const uint64_t limit = GuildNumber(data, "limit", 10);
    json_spirit::mArray members;
    uint64_t index = 0;
    for (const auto &[member, permissions] : clan.members)
    {
        // index advances for each entry, taken or not. With offset 2, limit 3 and seven entries,
        // those at 2, 3 and 4 are listed. The total below counts the whole map, applicants listed
        // in it included.
        if (index++ < offset || members.size() >= limit)
            continue;
        const json_spirit::mObject record = MemberRecord(member, permissions);
        members.push_back(record);
    }
    json_spirit::mObject result;
    result["offset"] = offset;
    result["limit"] = limit;
    result["members"] = members;
    result["total"] = static_cast<uint64_t>(clan.members.size());
    json_spirit::mObject answer;
    answer["result"] = result;
    return GuildData(answer);
}

SWebAPIReply CLoopbackGuild::Remove(const std::string &user, const std::string &clanID, SClan &clan,
                                    const json_spirit::mObject &data)
{
    const std::string member = GuildText(data, "qxapiID");
    // Anyone may leave; removing another takes the kick right (32) over a member that may be removed (no 64),
    // and a CO-LEADER only by the LEADER.
    if (member != user)
    {
        const auto remover = clan.members.find(user);
        const auto removed = clan.members.find(member);
        // Someone the clan does not list holds 0. A remover from outside therefore fails the kick
        // test, while an unknown target passes it and is answered with success false.
        const uint64_t rights = remover != clan.members.end() ? remover->second : 0;
        const uint64_t target = removed != clan.members.end() ? removed->second : 0;
        // 952 is 512 + 256 + 128 + 32 + 16 + 8: it has the kick right and lacks 64, so the first
        // two tests alone would let one CO-LEADER remove another. The last test asks for the
        // leader's exact value.
        const bool allowed = (rights & 32) != 0 && (target & 64) == 0 && (target != 952 || rights == kOwnerPermissions);
        if (!allowed)
            return GuildError("ERR_GUILD_PERMISSION_DENIED");
    }
    if (member == clan.owner)
    {
        // The leader cannot leave others behind without one; the clan has to be handed over by
        // OwnerUpdate first. A leader who is alone must agree to the disbanding, because leaving
        // ends the clan.
        if (MemberCount(clan) > 1)
            return GuildError("ERR_GUILD_CANNOT_AUTOLEAVE_OWNER");
        if (!GuildFlag(data, "allowDisband"))
            return GuildError("ERR_GUILD_CANNOT_DISBAND");
    }
    const bool removed = clan.members.erase(member) != 0;
    // The last member leaving disbands the clan; its applicants go with it.
    if (MemberCount(clan) == 0)
        m_clans.erase(clanID);
    // After the erase the reference clan may point to nothing, so the answer is made from local
    // values alone. Commit finds the clan gone and has its row deleted.
    json_spirit::mObject answer;
    answer["success"] = removed;
    answer["qxapiID"] = member;
    return GuildData(answer);
}

SWebAPIReply CLoopbackGuild::Accept(const std::string &, const std::string &, SClan &clan,
                                    const json_spirit::mObject &data)
{
    json_spirit::mObject answer;
    answer["success"] = Settle(clan, GuildText(data, "qxapiID"), GuildFlag(data, "accept"));
    return GuildData(answer);
}

// Each applicant is settled against the state the earlier ones left. With two free places and five
// valid applicants, the first two named get in and the other three stay applicants. An id named
// twice is settled once, since it is no applicant the second time.
SWebAPIReply CLoopbackGuild::AcceptMulti(const std::string &, const std::string &, SClan &clan,
                                         const json_spirit::mObject &data)
{
    const bool accept = GuildFlag(data, "accept");
    json_spirit::mArray settled;
    for (const std::string &applicant : GuildTexts(data, "qxapiIDs"))
    {
        if (Settle(clan, applicant, accept))
            settled.push_back(applicant);
    }
    json_spirit::mObject answer;
    answer["acceptedMembers"] = accept ? settled : json_spirit::mArray();
    answer["rejectedMembers"] = accept ? json_spirit::mArray() : settled;
    return GuildData(answer);
}

uint64_t CLoopbackGuild::MemberCount(const SClan &clan)
{
    return CountMembers(clan.members, kPendingPermissions);
}

// Adds both forms of application. With 2 users in pending and 10 in members, 3 of them with
// kPendingPermissions, MemberCount is 7 and the result 2 + 10 - 7 = 5.
uint64_t CLoopbackGuild::ApplicantCount(const SClan &clan)
{
    return static_cast<uint64_t>(clan.pending.size() + clan.members.size()) - MemberCount(clan);
}

// Accepts or rejects one application, whichever way it is held; true when it was settled as asked.
// Someone who did not apply gives false, so an owner cannot enlist a player this way.
bool CLoopbackGuild::Settle(SClan &clan, const std::string &applicant, bool accept)
{
    const auto listed = clan.members.find(applicant);
    const bool listedPending = listed != clan.members.end() && listed->second == kPendingPermissions;
    if (clan.pending.count(applicant) == 0 && !listedPending)
        return false;
    // A full clan keeps the application for later.
    if (accept && MemberCount(clan) >= clan.maximumMembers)
        return false;
    // Erasing from pending leaves the iterator listed valid, as it belongs to members.
    clan.pending.erase(applicant);
    // A player who has become a member elsewhere is no applicant any more.
    if (accept && !MemberClanOf(applicant).empty())
    {
        if (listedPending)
            clan.members.erase(listed);
        return false;
    }
    // Writing the member permissions turns a pending listing into a full one in place, or adds the
    // user who was in pending alone. A rejection has to remove the listing, or the player would
    // stay an applicant.
    if (accept)
        clan.members[applicant] = kMemberPermissions;
    else if (listedPending)
        clan.members.erase(listed);
    return true;
}

SWebAPIReply CLoopbackGuild::Permissions(const std::string &, const std::string &, SClan &clan,
                                         const json_spirit::mObject &data)
{
    return ChangePermissions(clan, data, true);
}

SWebAPIReply CLoopbackGuild::PermissionsRemove(const std::string &, const std::string &, SClan &clan,
                                               const json_spirit::mObject &data)
{
    return ChangePermissions(clan, data, false);
}

// A rank needs at least one bit of kMemberPermissions and none of the leader's own or the pending
// bits. 0 is therefore no rank.
bool CLoopbackGuild::IsMemberRank(uint64_t permissions)
{
    return (permissions & kMemberPermissions) != 0 && (permissions & (kLeaderOnlyPermissions | kPendingPermissions)) == 0;
}

SWebAPIReply CLoopbackGuild::ChangePermissions(SClan &clan, const json_spirit::mObject &data, bool grant)
{
    const auto member = clan.members.find(GuildText(data, "qxapiID"));
    const uint64_t permissions = GuildNumber(data, "permissions");
    // Ranks of members only: an applicant becomes one by acceptance alone, the owner's rank and the leader's own
    // right are given by the owner change alone.
    if (member == clan.members.end() || member->first == clan.owner || member->second == kPendingPermissions ||
        (permissions & (kLeaderOnlyPermissions | kPendingPermissions)) != 0)
        return GuildError("ERR_GUILD_BAD_PARAMETERS");
    // Granting sets the given bits and leaves the others, removing clears just those: 8 granted to
    // 16 makes 24, 8 removed from 24 leaves 16. An absent "permissions" reads as 0, which changes
    // nothing and still answers success.
    member->second = grant ? member->second | permissions : member->second & ~permissions;
    json_spirit::mObject answer;
    answer["success"] = true;
    answer["newPermission"] = member->second;
    return GuildData(answer);
}

SWebAPIReply CLoopbackGuild::Migrate(const std::string &user, const SWebAPICall &call)
{
    // The text is compared as it came, so even "{ }" is refused.
    if (call.data != "{}")
        return GuildError("ERR_GUILD_BAD_PARAMETERS");
    // The clan the caller owns; the first by id when several.
    SClan *owned = nullptr;
    const auto owner = m_clansOfOwner.find(user);
    if (owner != m_clansOfOwner.end())
    {
        owned = &m_clans.at(*owner->second.begin());
        // A caller owning no clan has nothing to move: not migrated, no code.
        if (call.path == "/guild/migrate/create" && owned->joiningCode.empty())
        {
            // A code drawn once, the same on every later ask: nothing of the clan's public record gives it away.
            Remember(*owner->second.begin());
            owned->joiningCode = NewJoiningCode();
        }
    }
    json_spirit::mObject answer;
    answer["migrated"] = owned != nullptr && !owned->joiningCode.empty();
    answer["joiningCode"] = owned != nullptr ? owned->joiningCode : std::string();
    return GuildData(answer);
}

// 0 returns to the system clock; another value gives new ids that time, so that they can be
// foreseen.
void CLoopbackGuild::SetClockSeconds(uint64_t seconds)
{
    m_api.WithState([&] { m_clockSeconds = seconds; });
}

// With prefix "/pub" and appID 7 the files lie under "/pub/appdocs/7/guilds/". The prefix is
// stored before the handler is registered, because ServePublic cuts the clan's id out by its
// length.
void CLoopbackGuild::ServePublicFiles(const std::string &publicPrefix, int64_t appID)
{
    const std::string prefix = publicPrefix + "/appdocs/" + std::to_string(appID) + "/guilds/";
    m_api.WithState([&] { m_publicPrefix = prefix; });
    m_api.HandlePublic(prefix, [this](const SLoopbackRequest &request) { return ServePublic(request); });
}

std::vector<std::string> CLoopbackGuild::GetPublicRequests() const
{
    return m_api.WithState([&] { return m_publicRequests; });
}

// Serves a clan's record as a file named by its id. This route asks for no session, so it must
// give out nothing beyond ClanText.
SLoopbackResponse CLoopbackGuild::ServePublic(const SLoopbackRequest &request)
{
    if (m_api.IsRecordingLocked())
        m_publicRequests.push_back(request.method + " " + request.target);
    SLoopbackResponse response;
    // What follows the prefix is the id as a whole; a query string or a further path segment would
    // become part of it and end in the 404 below.
    const std::string id = request.target.substr(m_publicPrefix.size());
    if (m_clans.count(id) == 0)
    {
        response.status = 404;
        response.reason = "Not Found";
        response.body = "<Error>NoSuchKey</Error>";
        return response;
    }
    const std::string body = ClanText(id);
    // The tag is the digest of the body, so it changes with any field of the record. A client that
    // sends the same tag back gets 304 without a body, and HEAD gets the headers alone.
    const std::string etag = "\"" + Md5Hex(body) + "\"";
    response.headerLines.push_back("ETag: " + etag);
    if (request.GetHeader("If-None-Match") == etag)
    {
        response.status = 304;
        response.reason = "Not Modified";
        return response;
    }
    response.headerLines.push_back("Content-Type: application/json");
    if (request.method != "HEAD")
        response.body = body;
    return response;
}

namespace
{
constexpr const char *kGuildCounter = "guild.count";
}

// The form a clan is stored in. Unlike ClanText it holds the members, the pending applicants and
// the joining code, so it must not be handed to callers. A field added to SClan has to be written
// here and read in ReadClanRow, or it is lost at the next start.
std::string CLoopbackGuild::ClanRow(const SClan &clan)
{
    json_spirit::mObject row;
    row["name"] = clan.name;
    row["owner"] = clan.owner;
    row["status"] = clan.status;
    row["maximumMembers"] = clan.maximumMembers;
    row["tagline"] = clan.tagline;
    json_spirit::mObject members;
    for (const auto &[member, permissions] : clan.members)
        members[member] = permissions;
    row["members"] = members;
    json_spirit::mArray pending(clan.pending.begin(), clan.pending.end());
    row["pending"] = pending;
    if (!clan.joiningCode.empty())
        row["joiningCode"] = clan.joiningCode;
    return GuildWrite(row);
}

// Reads what ClanRow wrote. False means that the row is unusable, and clan may then be partly
// filled, so the caller has to drop it. An absent member limit becomes 50, an absent joining code
// stays empty, but a clan without a name or members is refused.
bool CLoopbackGuild::ReadClanRow(const std::string &text, SClan &clan)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return false;
    const json_spirit::mObject &row = value.get_obj();
    clan.name = GuildText(row, "name");
    clan.owner = GuildText(row, "owner");
    clan.status = GuildText(row, "status");
    clan.maximumMembers = GuildNumber(row, "maximumMembers", 50);
    clan.tagline = GuildText(row, "tagline");
    const auto members = row.find("members");
    if (members == row.end() || members->second.type() != json_spirit::obj_type)
        return false;
    for (const auto &[member, permissions] : members->second.get_obj())
    {
        if (permissions.type() != json_spirit::int_type)
            return false;
        clan.members[member] = permissions.get_uint64();
    }
    for (const std::string &member : GuildTexts(row, "pending"))
        clan.pending.insert(member);
    clan.joiningCode = GuildText(row, "joiningCode");
    return !clan.name.empty() && !clan.members.empty();
}

// Loads the stored clans in place of those in memory and has later calls written to the database,
// which has to outlive its use here since only a pointer is kept.
bool CLoopbackGuild::AttachDatabase(CServerDatabase &database)
{
    return m_api.WithState(
        [&]
        {
            std::map<std::string, SClan> clans;
            int count = 0;
            bool whole = true;
            using tRow = CServerDatabase::tValues;
            // Everything is gathered in local variables first. A failed query or a single
            // unreadable row ends in false with the present clans, indexes and counter untouched.
            // An absent counter row leaves the count at 0.
            const bool read =
                database.Query("SELECT guild_id, record FROM guilds", {},
                               [&](const tRow &row)
                               {
                                   SClan clan;
                                   if (ReadClanRow(row[1].text, clan))
                                       clans[row[0].text] = std::move(clan);
                                   else
                                       whole = false;
                               }) &&
                database.Query("SELECT value FROM counters WHERE name = ?", {SServerDatabaseValue::Str(kGuildCounter)},
                               [&](const tRow &row) { count = static_cast<int>(row[0].integer); });
            if (!read || !whole)
                return false;
            m_clans = std::move(clans);
            FileAll();
            // The counter goes on from its stored value, so that ids given after a restart do not
            // repeat earlier numbers.
            m_clanCount = count;
            m_database = &database;
            return true;
        });
}

// Writes the changed clans and the counter in one transaction, so that the stored clans and the
// number their ids came from stay together. Commit calls it with ids whose state in m_clans is
// already the new one; an id missing there means a deletion.
bool CLoopbackGuild::Persist(const std::vector<std::string> &changed)
{
    return m_database->Transaction(
        [&]
        {
            bool written = true;
            for (const std::string &id : changed)
            {
                const auto clan = m_clans.find(id);
                if (clan == m_clans.end())
                {
                    // Execute stands before written in the conjunction, so a statement still runs
                    // after an earlier one failed, and the failure is carried to the result.
                    written = m_database->Execute("DELETE FROM guilds WHERE guild_id = ?",
                                                  {SServerDatabaseValue::Str(id)}) && written;
                    // A disbanded clan's chat ("<id>:<room>") goes with it.
                    written = m_database->Execute("DELETE FROM chat_events WHERE substr(room, 1, ?) = ?",
                                                  {SServerDatabaseValue::Int(static_cast<int64_t>(id.size()) + 1),
                                                   SServerDatabaseValue::Str(id + ":")}) &&
                              written;
                    continue;
                }
                written = m_database->Execute("INSERT OR REPLACE INTO guilds (guild_id, record) VALUES (?, ?)",
                                              {SServerDatabaseValue::Str(id), SServerDatabaseValue::Str(ClanRow(clan->second))}) &&
                          written;
            }
            // Written even when no clan was created, and last, so that the result covers this
            // statement and all those before it.
            return m_database->Execute("INSERT OR REPLACE INTO counters (name, value) VALUES (?, ?)",
                                       {SServerDatabaseValue::Str(kGuildCounter), SServerDatabaseValue::Int(m_clanCount)}) &&
                   written;
        });
}
