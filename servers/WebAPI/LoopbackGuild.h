#pragma once

#include "servers/WebAPI/LoopbackSessionUsers.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CServerDatabase;

// The clan calls ("/guild/...") of the loopback web API, all 17 of them, for the users of known sessions:
// create (the name kept with its spaces normalised, as LoopbackNames keeps it; a taken name, also one that reads
// the same, answers "ERR_GUILD_NAME_EXISTS"; a name the served profanity list or LoopbackNames refuses (control,
// invisible or direction characters, disguised Latin letters), an empty or overlong name or tagline, or a member
// limit outside 1 to the rules' MaxMembers
// "ERR_GUILD_INVALID_INPUT"; a status other than OPEN, FILTERED or CLOSED "ERR_GUILD_BAD_PARAMETERS"; a caller
// already a member of a clan "ERR_GUILD_CANNOT_CREATE_GUILD"), update (owner only:
// "ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER"; the same checks, and a member limit below the members held), search with the
// clan query syntax (CLoopbackGuildQuery; one that does not parse answers "ERR_GUILD_BAD_PARAMETERS") with
// offset and limit, look-ups by id and by member, the name check, the owner change (to another member, the old owner keeping a
// rank below the leader's; answered with the clan record unwrapped), join (open clans at once as MEMBER, FILTERED ones as applicants listed with PENDING permissions, not counted as
// members, at most the rules' MaxApplicants of them ("ERR_GUILD_FULL"): joinStatus is the permissions now held,
// PENDING for an application; a member asking again keeps its rank; a CLOSED clan, or a caller who is a member of
// another clan, "ERR_GUILD_PERMISSION_DENIED"; a full clan "ERR_GUILD_FULL"), member find and list, removal (leaving, or another member by the roles: the kick right, never a member holding the cannot-be-removed bit, a CO-LEADER only by the LEADER; else "ERR_GUILD_PERMISSION_DENIED"), acceptance (never past the member limit, nor of a player who has become a member elsewhere:
// that application is dropped), permissions (the ranks of members other than the owner: never the leader's own
// right nor PENDING, "ERR_GUILD_BAD_PARAMETERS") and the two
// migration calls (create gives the clan the caller owns its joining code on the sibling title, drawn once from
// the system's random source and kept; status answers it, "migrated" once there is one; a caller owning no clan: not migrated). Clan
// ids are 24 hex digits, the first 8 the creation time in seconds; the owner holds LEADER.
// An unknown clan answers "ERR_GUILD_DOES_NOT_EXIST", an unknown session "ERR_NOT_LOGGED_IN". Each clan's public
// file (its record) is served by unsigned GET at <public prefix>/appdocs/<app>/guilds/<id> once
// ServePublicFiles named them. With a database every change is written before it is answered (a disbanded
// clan's chat history is deleted with it); a change that
// cannot be written answers "ERR_SERVER" and leaves the clans as they were. A path can be scripted to answer a
// typed error with empty data, or canned data; faults per path are the API's own (SetFault). State is read and
// changed under the clan family's lock.
class CLoopbackGuild
{
public:
    static constexpr uint64_t kOwnerPermissions = 1016; // LEADER
    static constexpr uint64_t kMemberPermissions = 8;
    static constexpr uint64_t kPendingPermissions = 4;
    // The right that only the LEADER holds: it cannot be removed.
    static constexpr uint64_t kLeaderOnlyPermissions = 64;
    static constexpr size_t kMaxNameBytes = 64;
    static constexpr size_t kMaxTaglineBytes = 4096;
    // A word of the served profanity list.
    static constexpr const char *kProfanityWord = "gronk";

    // The served clan settings the calls are held to.
    struct SRules
    {
        uint64_t maxMembers = 40;    // "MaxMembers": the largest member limit a clan may have
        uint64_t maxApplicants = 50; // "MaxApplicants": applications a clan holds at once
    };
    // The rules of the "guildSettings" object of a settings document ({"settings":{"settings":{...}}}); the
    // defaults for what it lacks.
    static SRules ReadRules(const std::string &settingsDocument);

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackGuild(CLoopbackWebAPI &api);

    // Reads the kept clans and keeps every later change in database, which must outlive this. False (nothing
    // taken over) when they cannot be read.
    bool AttachDatabase(CServerDatabase &database);
    // Serves the public files under publicPrefix (the path of the priority storage's files URL) for appID.
    void ServePublicFiles(const std::string &publicPrefix, int64_t appID);
    void SetRules(const SRules &rules);
    // The creation time new clan ids carry; 0 (the default): the wall clock.
    void SetClockSeconds(uint64_t seconds);
    // "GET <target>" of every public file request, in order.
    std::vector<std::string> GetPublicRequests() const;

    void AddSession(const std::string &session, const std::string &user);
    // Asked, under this service's family lock, for the user of a session AddSession did not name ("" for none).
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolver);
    // A clan with its owner as only member; status "OPEN" lets anyone join at once. Returns its id. This and the
    // two below are the tests' own: their changes are not written to a database.
    std::string AddClan(const std::string &name, const std::string &owner, const std::string &status = "OPEN",
                        const std::string &tagline = "");
    // A sample clan of the shipped servers, not written to a database: the owner and memberCount - 1 members
    // ("<owner>-<n>") of at most maximumMembers. "" (nothing added) when a clan already has the name. Its id
    // holds every decimal digit, so a search that samples clans by one random digit of their id lists it.
    std::string AddSampleClan(const std::string &name, const std::string &owner, const std::string &status,
                              uint64_t memberCount, uint64_t maximumMembers, const std::string &tagline = "");
    // A member with these permissions, or an applicant, of an existing clan.
    void AddMember(const std::string &clanID, const std::string &user, uint64_t permissions = kMemberPermissions);
    void AddApplicant(const std::string &clanID, const std::string &user);
    // The user no longer listed by the clan (removed, or an application declined), as the clan's leaders would.
    void RemoveMember(const std::string &clanID, const std::string &user);
    // The clan's custom data (its motto and symbol, as the game writes them), as its owner would change it.
    void SetCustomData(const std::string &clanID, const std::string &customData);
    std::set<std::string> GetApplicants(const std::string &clanID);
    // The path answers an error of this type and empty data until cleared with "".
    void SetErrorType(const std::string &path, const std::string &type);
    // The path answers exactly this data text until cleared with "" (once: only its next call).
    void SetCannedData(const std::string &path, const std::string &data, bool once = false);
    std::string GetOwner(const std::string &clanID);
    // The joining code the clan's move to the sibling title was given; "" for none.
    std::string GetJoiningCode(const std::string &clanID);
    std::map<std::string, uint64_t> GetMembers(const std::string &clanID);
    // Whether the user is listed by any clan (a member or an applicant); whether the user is a member (not an
    // applicant) of that clan. Each takes the clans' lock, which comes after the channels' and the leaderboards':
    // their handlers ask.
    bool IsClanMember(const std::string &user) const;
    bool IsMemberOf(const std::string &user, const std::string &clanID) const;
    // The same under the clans' lock.
    bool IsClanMemberLocked(const std::string &user) const;
    bool IsMemberOfLocked(const std::string &user, const std::string &clanID) const;

private:
    struct SClan
    {
        std::string name;
        std::string owner;
        std::string status;
        uint64_t maximumMembers = 50;
        std::string tagline;
        std::map<std::string, uint64_t> members; // user -> permissions
        std::set<std::string> pending;
        // Set once the owner has asked to move the clan to the sibling title: its joining code there.
        std::string joiningCode;

        bool operator==(const SClan &) const = default;
    };

    using tOperation = SWebAPIReply (CLoopbackGuild::*)(const std::string &user, const SWebAPICall &call);
    // A call on one existing clan, found by the data's "guildID".
    using tClanOperation = SWebAPIReply (CLoopbackGuild::*)(const std::string &user, const std::string &clanID,
                                                            SClan &clan, const json_spirit::mObject &data);

    void Register(const std::string &path, tOperation operation);
    void RegisterClanCall(const std::string &path, tClanOperation operation, bool ownerOnly);
    SWebAPIReply RunClanCall(const std::string &user, const SWebAPICall &call);
    SWebAPIReply Create(const std::string &user, const SWebAPICall &call);
    SWebAPIReply Search(const std::string &user, const SWebAPICall &call);
    SWebAPIReply GetIdMulti(const std::string &user, const SWebAPICall &call);
    SWebAPIReply GetMember(const std::string &user, const SWebAPICall &call);
    SWebAPIReply ValidName(const std::string &user, const SWebAPICall &call);
    SWebAPIReply Migrate(const std::string &user, const SWebAPICall &call);
    SWebAPIReply Update(const std::string &user, const std::string &clanID, SClan &clan,
                        const json_spirit::mObject &data);
    SWebAPIReply OwnerUpdate(const std::string &user, const std::string &clanID, SClan &clan,
                             const json_spirit::mObject &data);
    SWebAPIReply Join(const std::string &user, const std::string &clanID, SClan &clan,
                      const json_spirit::mObject &data);
    SWebAPIReply Find(const std::string &user, const std::string &clanID, SClan &clan,
                      const json_spirit::mObject &data);
    SWebAPIReply List(const std::string &user, const std::string &clanID, SClan &clan,
                      const json_spirit::mObject &data);
    SWebAPIReply Remove(const std::string &user, const std::string &clanID, SClan &clan,
                        const json_spirit::mObject &data);
    SWebAPIReply Accept(const std::string &user, const std::string &clanID, SClan &clan,
                        const json_spirit::mObject &data);
    SWebAPIReply AcceptMulti(const std::string &user, const std::string &clanID, SClan &clan,
                             const json_spirit::mObject &data);
    SWebAPIReply Permissions(const std::string &user, const std::string &clanID, SClan &clan,
                             const json_spirit::mObject &data);
    SWebAPIReply PermissionsRemove(const std::string &user, const std::string &clanID, SClan &clan,
                                   const json_spirit::mObject &data);
    // Settles a pending applicant; false when there was none, or when an acceptance is refused.
    bool Settle(SClan &clan, const std::string &applicant, bool accept);
    static uint64_t MemberCount(const SClan &clan);
    static uint64_t ApplicantCount(const SClan &clan);
    // The clan the user is a member (not an applicant) of; "" for none.
    std::string MemberClanOf(const std::string &user) const;
    // The data's member limit in limit (fallback when it names none); false when it is no count from 1 to the
    // rules' maximum.
    bool ReadMemberLimit(const json_spirit::mObject &data, uint64_t fallback, uint64_t &limit) const;
    // A name (as kept) a clan may take: one LoopbackNames does not refuse, nothing profane.
    bool IsAllowedName(const std::string &name);
    static SWebAPIReply ChangePermissions(SClan &clan, const json_spirit::mObject &data, bool grant);
    // A rank a member other than the LEADER may hold: MEMBER's right, neither the leader's own nor PENDING.
    static bool IsMemberRank(uint64_t permissions);

    // The id: the creation time and a count in hex, the count after the ten digits for a sample clan.
    std::string NewClan(SClan clan, bool sample = false);
    SLoopbackResponse ServePublic(const SLoopbackRequest &request);
    // Keeps the clan as it is now (or its absence), before a change: every change of a clan goes through a clan
    // remembered first (RunClanCall, Migrate, NewClan, the tests' own changes), so that only those are compared,
    // written and filed anew.
    void Remember(const std::string &clanID);
    // The remembered clans' changes: written (when persist) and filed in the look-ups. When the database refuses
    // them they are put back, and false.
    bool Commit(bool persist);
    // Puts the remembered clans back as they were.
    void Undo();
    // Runs change on an existing clan as the tests' helpers change it (not written to a database).
    template <typename F> void ChangeClan(const std::string &clanID, F &&change);
    // Adds the clan to the look-ups, or takes it out.
    void File(const std::string &clanID, const SClan &clan, bool add);
    void FileAll();
    // Writes the remembered clans that changed; false (nothing written) when the database refused it.
    bool Persist(const std::vector<std::string> &changed);
    static std::string ClanRow(const SClan &clan);
    static bool ReadClanRow(const std::string &text, SClan &clan);
    std::string ClanText(const std::string &clanID) const;
    bool IsNameTaken(const std::string &name) const;
    bool IsProfane(const std::string &name);
    // A joining code no clan holds.
    std::string NewJoiningCode() const;

    CLoopbackWebAPI::CFamily m_api;
    // The user of a session, "" for none.
    std::string UserOf(const std::string &session) const;
    SLoopbackSessionUsers m_sessionUsers;
    std::map<std::string, SClan> m_clans;
    // The clans the running change touches, as they were (none: made by it).
    std::map<std::string, std::optional<SClan>> m_remembered;
    // The look-ups, kept with the clans: the clans that list a user as a member (or as an applicant with the
    // PENDING permissions), those of a name (folded as the name check folds it), those of an owner; the joining
    // codes given out.
    std::map<std::string, std::set<std::string>> m_clansOfUser;
    std::map<std::string, std::set<std::string>> m_clansOfName;
    std::map<std::string, std::set<std::string>> m_clansOfOwner;
    std::set<std::string> m_joiningCodes;
    std::map<std::string, std::string> m_errorTypes;
    std::map<std::string, std::string> m_cannedData;
    std::set<std::string> m_cannedOnce;
    std::map<std::string, std::pair<tClanOperation, bool>> m_clanOperations; // path -> operation, owner only
    int m_clanCount = 0;
    uint64_t m_clockSeconds = 0;
    SRules m_rules;
    // The served profanity list; the filter keeps its compiled form, so only the holder of the clans' lock uses it.
    CProfanityFilterConfig m_profanity;
    std::string m_publicPrefix;
    std::vector<std::string> m_publicRequests;
    CServerDatabase *m_database = nullptr;
};
