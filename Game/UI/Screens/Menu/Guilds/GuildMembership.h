#pragma once

#include "Game/Definitions/Data/BadgeWinData.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/Profile/PlayerProfileRecords.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// The rules of joining, applying to and leaving clans, and of the clan options, without widgets. The checks are
// conveniences for the player: the clan service decides.
namespace NGuildMembership
{
enum class EJoinCheck
{
    Ok,
    RecentlyKicked,
    CoolDown,
    MissingBadge,
};

// What the join and apply checks look at; times are server milliseconds.
struct SJoinCase
{
    std::string guildID;
    SBadgeWinData minBadge;
    std::int64_t nowMS = 0;
    std::int64_t lastJoinMS = 0;
    std::int64_t kickTimeoutMS = 0;
    std::int64_t joinTimeoutMS = 0;
};

// The first entry of that clan in the history, or null.
const SGuildMembership *FindHistoryEntry(const std::deque<SGuildMembership> &history, const std::string &guildID);
// Whether one of the badges is a "WORLD" badge ranked at most the minimum's maxRank (any badge passes an empty or
// "no_badge" minimum).
bool MeetsMinimumBadge(const SBadgeWinData &minimum, const std::vector<SBadgeWinData> &badges);
// The first check that fails: a removal (not a leave) from this clan within the kick time-out, a join within the
// cool-down, the minimum badge.
EJoinCheck CheckJoin(const SJoinCase &c, const std::deque<SGuildMembership> &history,
                     const std::vector<SBadgeWinData> &badges);
// The alert text of a failed check, for a join or an application; "" for Ok.
std::string CheckText(EJoinCheck check, bool apply);
// The confirmation of a join or application with the (censored) clan name; the cancel paragraph names the open
// application's clan when there is one (pendingName not empty).
std::string JoinConfirmation(bool apply, const std::string &censoredName, const std::string &pendingName);

// The relation of the fetched clan against the newest history entry.
enum class EFetchCase
{
    Accepted,     // server member, history applied here
    Gone,         // history applied or member here, server lists neither
    ServerPending, // server applicant, history not applied here
    Unrecorded,   // server member, history neither applied nor member here
    Plain,
};
EFetchCase ClassifyFetch(const SGuildMembership *newest, const std::string &guildID, std::int32_t serverPermissions,
                         bool listed);

// What the verification shows.
struct SVerifyAlert
{
    std::string title;
    std::string text;
    bool operator==(const SVerifyAlert &) const = default;
};
// No longer in a clan: "APPLICATION DECLINED" or "KICKED" for an open saved entry with a name, else nothing.
SVerifyAlert NotInClanAlert(const SGuildMembership &saved);

// The options popup's buttons of the menu group.
struct SOptionButton
{
    std::string name;
    std::string label;
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const SOptionButton &) const = default;
};
constexpr std::int32_t kAdminBit = 512;
std::vector<SOptionButton> OptionButtons(bool admin, bool owner, bool canMigrate);
// The leave confirmation's text.
std::string LeaveText(bool owner, std::size_t memberCount);
// The question asked before a status change, "" when the change is made at once.
std::string StatusQuestion(std::int32_t current, std::int32_t wanted, std::size_t pendingCount);
// The ids of the members who may lead next (MEMBER bit, not the local player), best first.
std::vector<std::string> HandOverCandidates(const NGuild::SGuildInfo &guild, const std::string &localUserID);
// The ids of the applicants (permissions exactly PENDING), in the map's order.
std::vector<std::string> Applicants(const NGuild::SGuildInfo &guild);

// The "clanMemberChange" parameters, in their order.
struct SMemberChange
{
    std::string clanID;
    std::int32_t status = NGuild::EStatus::NONE;
    std::uint64_t memberCount = 0;
    std::string memberID;
    std::int32_t oldPermissions = 0;
    std::int32_t newPermissions = 0;
    std::uint64_t medallions = 0;
};
std::vector<std::pair<std::string, std::string>> MemberChangeParameters(const SMemberChange &change);
// "RANK:number"; "UNKNOWN:0" for 0.
std::string PermissionText(std::int32_t permissions);
// The medallions a leave reports: those of the player's member record, else (no record) the profile's.
std::uint64_t LeaveMedallions(const NGuild::SGuildMemberInfo *me, std::uint64_t profileMedallions);
} // namespace NGuildMembership
