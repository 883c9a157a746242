/*
 * Holds the rules behind the clan roster lists: which buttons a role enables, how rows are
 * ordered, how roles step up and down, and how many kicks may be made in a time window. Apart from
 * the kick ledger these are plain functions of their arguments, with no access to any screen. The
 * row builders return pointers into the guild's own member table, so that table must outlive the
 * rows and keep its entries. The ledger is the one piece of shared state: old entries are pruned,
 * a limit is checked, a kick is opened, and it is closed and recorded once its outcome is known.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildRoster.h"

#include <algorithm>
#include <cmath>

namespace NGuildRoster
{
namespace
{
// Folds ASCII letters only, whatever the locale, so the bytes of multi-byte characters pass
// through unchanged.
unsigned char Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// These values are used in two ways below: as bit masks through HasAll, and as exact roles through
// ==. A value with extra bits passes the first test but fails the second.
constexpr std::int32_t kMember = NGuild::EPermissions::MEMBER;
constexpr std::int32_t kOfficer = NGuild::EPermissions::OFFICER;
constexpr std::int32_t kCoLeader = NGuild::EPermissions::CO_LEADER;
constexpr std::int32_t kLeader = NGuild::EPermissions::LEADER;
} // namespace

// Requires every bit of the mask, not just one: with mask 6, permissions 7 pass and 5 fail, since
// 5 & 6 is 4.
bool HasAll(std::int32_t permissions, std::int32_t mask)
{
    return (permissions & mask) == mask;
}

// In the applicants view both buttons depend on the approve bit, and a full clan blocks only the
// first. In the members view the first promotes and the second demotes.
SRowButtons RowButtons(std::int32_t local, std::int32_t row, bool membersView, bool clanFull)
{
    const bool mayApprove = (local & kApproveBit) != 0;
    const bool mayDemote = (local & kDemoteBit) != 0;
    const bool mayPromote = (local & kPromoteBit) != 0;
    const bool coLeader = HasAll(local, kCoLeader);
    const bool leader = HasAll(local, kLeader);
    SRowButtons buttons;
    if (!membersView)
    {
        buttons.firstEnabled = !clanFull && mayApprove;
        buttons.secondEnabled = mayApprove;
        return buttons;
    }
    // The row's role is compared exactly, the local one by bits. Promoting an officer takes all
    // co-leader bits and promoting a co-leader all leader bits, on top of the promote bit.
    buttons.firstEnabled = row != kLeader && mayPromote && (row != kOfficer || coLeader) && (row != kCoLeader || leader);
    buttons.secondEnabled = mayDemote && row != kMember && row != kLeader && (row != kCoLeader || leader);
    return buttons;
}

// A full clan can still reject everyone: at 50 of 50 members only approve-all stays off, at 49 of
// 50 both are on.
SBottomButtons BottomButtons(bool listEmpty, bool membersView, std::uint64_t memberCount, std::uint64_t maxMembers)
{
    SBottomButtons buttons;
    if (listEmpty || membersView)
        return buttons;
    buttons.approveAllEnabled = memberCount < maxMembers;
    buttons.rejectAllEnabled = true;
    return buttons;
}

// Integer division truncates toward zero: a width of 1024 gives -874 / 4 = -218.
int ProfileButtonX(int screenWidth)
{
    return (150 - screenWidth) / 4;
}

// For the same 1024 this is 437 + 20 = 457.
int ProfileButtonWidth(int screenWidth)
{
    return (screenWidth - 150) / 2 + 20;
}

// The lowest rank wins, and on a tie the earlier badge stays. If the winner has an empty ID the
// result is null, not the next best badge. The pointer refers into the caller's vector.
const SBadgeWinData *BestWorldBadge(const std::vector<SBadgeWinData> &badges)
{
    const SBadgeWinData *best = nullptr;
    for (const SBadgeWinData &badge : badges)
        if (badge.type == "WORLD" && (best == nullptr || badge.rank < best->rank))
            best = &badge;
    return best != nullptr && !best->id.empty() ? best : nullptr;
}

// Only applicants get the cell, and only if the clan asks for a badge; an empty ID and "no_badge"
// both count as not asking.
bool ShowsBadgeCell(const std::string &minBadgeID, std::int32_t rowPermissions, bool hasWorldBadge)
{
    return !minBadgeID.empty() && minBadgeID != "no_badge" && (rowPermissions & NGuild::EPermissions::PENDING) != 0 &&
           hasWorldBadge;
}

// Names differing only in ASCII case are equal here, and a prefix sorts before the longer name.
// Comparing as unsigned puts bytes above 127 after ASCII.
bool NameLess(const std::string &a, const std::string &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return Lower(static_cast<unsigned char>(x)) < Lower(static_cast<unsigned char>(y));
    });
}

// One matching bit is enough to be listed. Higher permission values come first, then larger
// contributions, then names; the stable sort leaves full ties in table order.
std::vector<const NGuild::SGuildMemberInfo *> ManagementRows(const NGuild::SGuildInfo &guild, std::int32_t bit)
{
    std::vector<const NGuild::SGuildMemberInfo *> rows;
    for (const auto &[id, member] : guild.mMembers)
        if ((member.ePermissions & bit) != 0)
            rows.push_back(&member);
    std::stable_sort(rows.begin(), rows.end(), [](const NGuild::SGuildMemberInfo *a, const NGuild::SGuildMemberInfo *b) {
        if (a->ePermissions != b->ePermissions)
            return a->ePermissions > b->ePermissions;
        if (a->iContribution != b->iContribution)
            return a->iContribution > b->iContribution;
        return NameLess(a->sStats.Name, b->sStats.Name);
    });
    return rows;
}

namespace
{
// Every entry without the PENDING bit, in table order.
std::vector<const NGuild::SGuildMemberInfo *> Joined(const NGuild::SGuildInfo &guild)
{
    std::vector<const NGuild::SGuildMemberInfo *> rows;
    for (const auto &[id, member] : guild.mMembers)
        if ((member.ePermissions & NGuild::EPermissions::PENDING) == 0)
            rows.push_back(&member);
    return rows;
}
} // namespace

// Unlike ManagementRows, contribution outranks role here, and applicants are left out.
std::vector<const NGuild::SGuildMemberInfo *> MemberRows(const NGuild::SGuildInfo &guild)
{
    std::vector<const NGuild::SGuildMemberInfo *> rows = Joined(guild);
    std::stable_sort(rows.begin(), rows.end(), [](const NGuild::SGuildMemberInfo *a, const NGuild::SGuildMemberInfo *b) {
        if (a->iContribution != b->iContribution)
            return a->iContribution > b->iContribution;
        if (a->ePermissions != b->ePermissions)
            return a->ePermissions > b->ePermissions;
        return NameLess(a->sStats.Name, b->sStats.Name);
    });
    return rows;
}

// Role plays no part in this order: two members with 40 keys each are sorted by name even if one
// of them leads the clan.
std::vector<const NGuild::SGuildMemberInfo *> RemoteMemberRows(const NGuild::SGuildInfo &guild)
{
    std::vector<const NGuild::SGuildMemberInfo *> rows = Joined(guild);
    std::stable_sort(rows.begin(), rows.end(), [](const NGuild::SGuildMemberInfo *a, const NGuild::SGuildMemberInfo *b) {
        if (a->iContribution != b->iContribution)
            return a->iContribution > b->iContribution;
        return NameLess(a->sStats.Name, b->sStats.Name);
    });
    return rows;
}

// For height 100 and items of 21 the list wants 5 items, or 6 with more set, so 3 items need 2 or
// 3 fillers. The comparison before subtracting keeps the unsigned result from wrapping, and the
// height check avoids dividing by zero.
std::size_t FillerItems(std::size_t items, float listHeight, float itemHeight, bool more)
{
    if (itemHeight <= 0.0f || listHeight <= 0.0f)
        return 0;
    const auto wanted = static_cast<std::size_t>(std::ceil(listHeight / itemHeight)) + (more ? 1u : 0u);
    return items < wanted ? wanted - items : 0;
}

// Returns 0 when there is no plain step up. That includes a co-leader, whose promotion
// PromotionHandsOver singles out.
std::int32_t PromotedRole(std::int32_t role)
{
    if (role == kMember)
        return kOfficer;
    if (role == kOfficer)
        return kCoLeader;
    return 0;
}

bool PromotionHandsOver(std::int32_t role)
{
    return role == kCoLeader || role == kLeader;
}

// The leader has a step down here although RowButtons never enables demotion on a leader's row.
// Members and unknown values give 0.
std::int32_t DemotedRole(std::int32_t role)
{
    if (role == kLeader)
        return kCoLeader;
    if (role == kCoLeader)
        return kOfficer;
    if (role == kOfficer)
        return kMember;
    return 0;
}

// Nobody removes their own row or one with the unkickable bit. Removing a co-leader also requires
// the local permissions to equal the leader role exactly.
bool MayRemove(bool localListed, bool ownRow, std::int32_t localPermissions, std::int32_t rowPermissions)
{
    return localListed && !ownRow && (rowPermissions & kUnkickableBit) == 0 && (localPermissions & kKickBit) != 0 &&
           (rowPermissions != kCoLeader || localPermissions == kLeader);
}

// Tests by bits, highest role first, so a value with extra bits still finds an icon and anything
// below officer falls back to the member icon.
std::string MemberRoleIcon(std::int32_t permissions)
{
    if (HasAll(permissions, kLeader))
        return "clans_leader_icon";
    if (HasAll(permissions, kOfficer))
        return HasAll(permissions, kCoLeader) ? "clans_co_leader_icon" : "clans_officer_icon";
    return "clans_member_icon";
}

// Matches exact roles only; any other combination of bits yields an empty name.
std::string ManagementRoleIcon(std::int32_t permissions)
{
    switch (permissions)
    {
    case kMember:
        return "clans_member_icon";
    case kOfficer:
        return "clans_officer_icon";
    case kCoLeader:
        return "clans_co_leader_icon";
    case kLeader:
        return "clans_leader_icon";
    default:
        return "";
    }
}

// Splits at the first underscore, so "ViewProfile_a_b" gives "ViewProfile" and "a_b", and an ID
// may itself contain underscores. Hand-over confirmations are matched first because their action
// contains an underscore, which the general split could not return.
SButtonName SplitButtonName(const std::string &name)
{
    for (const char *confirm : {"ConfirmYes", "ConfirmNo"})
    {
        const std::string prefix = std::string(confirm) + kHandOverSuffix;
        if (name.rfind(prefix, 0) == 0)
            return {std::string(confirm) + "_PromoteToOwner", name.substr(prefix.size())};
    }
    const std::size_t underscore = name.find('_');
    if (underscore == std::string::npos)
        return {name, ""};
    return {name.substr(0, underscore), name.substr(underscore + 1)};
}

// Both maps are ordered by key, so entries can be compared pairwise, and differing sizes compare
// unequal. Only the fields named here count; a change in any other statistic goes unnoticed.
bool SameMembers(const std::map<std::string, NGuild::SGuildMemberInfo> &a,
                 const std::map<std::string, NGuild::SGuildMemberInfo> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
        return x.first == y.first && x.second.sMemberID == y.second.sMemberID &&
               x.second.ePermissions == y.second.ePermissions && x.second.iContribution == y.second.iContribution &&
               x.second.iWarChestSpend == y.second.iWarChestSpend && x.second.sStats.Name == y.second.sStats.Name;
    });
}

std::string RoleText(std::int32_t permissions)
{
    return NGuild::PermissionsToString(permissions) + ":" + std::to_string(permissions);
}

std::vector<std::pair<std::string, std::string>> ChangeParameters(const SChange &change)
{
    std::vector<std::pair<std::string, std::string>> parameters = {
        {"clan_id", change.clanID},
        {"clan_status", NGuild::StatusToDisplayText(change.status)},
        {"members_count", std::to_string(change.memberCount)},
        {"member_id", change.memberID},
        {"old_permissions", change.oldRole},
        {"new_permissions", change.newRole},
        {"medallion_count", std::to_string(change.medallions)},
        {"kicked", change.kicked ? "1" : "0"},
        {"multi", change.multi ? "1" : "0"},
    };
    // A negative count means not applicable and leaves the parameter out, while 0 is still
    // reported.
    if (change.kickedCount >= 0)
        parameters.emplace_back("kickedCount", std::to_string(change.kickedCount));
    return parameters;
}

std::int32_t KickLimit(std::int32_t localPermissions, std::int32_t maxPerTimer, std::int32_t maxPerTimerLeader)
{
    return localPermissions == kLeader ? maxPerTimerLeader : maxPerTimer;
}

// Entries exactly at the edge stay: at 10000 with a window of 4000, 6000 is kept and 5999 goes.
// Pending kicks expire too, so one that is never closed does not hold its place forever.
void CKickLedger::Prune(std::int64_t nowMS, std::int64_t windowMS)
{
    const std::int64_t oldest = nowMS - windowMS;
    std::erase_if(m_made, [oldest](std::int64_t at) { return at < oldest; });
    std::erase_if(m_pending, [oldest](const SPendingKick &kick) { return kick.atMS < oldest; });
}

// Pending kicks count as well as finished ones: with a limit of 3, 2 made and 1 pending refuse
// another. A negative limit means unlimited and is tested before the cast to unsigned. Nothing is
// pruned here, so call Prune first.
bool CKickLedger::MayStart(std::int32_t limit) const
{
    return limit < 0 || m_made.size() + m_pending.size() < static_cast<std::size_t>(limit);
}

void CKickLedger::Open(const SPendingKick &kick)
{
    m_pending.push_back(kick);
}

// Takes out the earliest opened kick for this member, copying it before the erase; taken is left
// alone if none is found. Closing does not count the kick as made, which is up to Record.
bool CKickLedger::Close(const std::string &memberID, SPendingKick *taken)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [&memberID](const SPendingKick &kick) { return kick.memberID == memberID; });
    if (found == m_pending.end())
        return false;
    if (taken != nullptr)
        *taken = *found;
    m_pending.erase(found);
    return true;
}

void CKickLedger::Record(std::int64_t atMS)
{
    m_made.push_back(atMS);
}

void CKickLedger::Clear()
{
    m_made.clear();
    m_pending.clear();
}

// Created on the first call and kept for the life of the process, so the counts carry on when a
// screen is closed and reopened. The ledger takes no lock of its own.
CKickLedger &KickLedger()
{
    static CKickLedger ledger;
    return ledger;
}
} // namespace NGuildRoster
