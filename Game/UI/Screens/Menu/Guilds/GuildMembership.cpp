/*
 * Answers the clan popups' questions from the values passed in, keeping no state between calls.
 * CheckJoin combines the history lookup and the badge test into one result, which CheckText turns
 * into the alert text. ClassifyFetch compares the local history with the service's answer, and the
 * remaining functions produce texts, button layouts, member lists and report parameters for the
 * caller to use.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildMembership.h"

#include "Loc/LocFormat.h"

#include <algorithm>

namespace NGuildMembership
{
namespace
{
constexpr const char *kNoBadge = "no_badge";

// Puts one name into a pattern with a single %s.
std::string Fill(const std::string &pattern, const std::string &name)
{
    return LocFormat::FormatArguments(pattern, {LocFormat::SArgument(name)});
}
} // namespace

const SGuildMembership *FindHistoryEntry(const std::deque<SGuildMembership> &history, const std::string &guildID)
{
    const auto found = std::find_if(history.begin(), history.end(),
                                    [&](const SGuildMembership &entry) { return entry.id == guildID; });
    // The result points into the caller's deque, so it is good only as long as that entry stays
    // there.
    return found != history.end() ? &*found : nullptr;
}

// A lower rank is better: with maxRank 5, a WORLD badge of rank 3 or 5 passes and one of rank 6
// does not. The minimum's id matters only for telling whether there is a minimum at all. With a
// real minimum and no badges the answer is false.
bool MeetsMinimumBadge(const SBadgeWinData &minimum, const std::vector<SBadgeWinData> &badges)
{
    if (minimum.id.empty() || minimum.id == kNoBadge)
        return true;
    return std::any_of(badges.begin(), badges.end(), [&](const SBadgeWinData &badge) {
        return badge.type == "WORLD" && static_cast<std::int64_t>(badge.rank) <= static_cast<std::int64_t>(minimum.maxRank);
    });
}

EJoinCheck CheckJoin(const SJoinCase &c, const std::deque<SGuildMembership> &history,
                     const std::vector<SBadgeWinData> &badges)
{
    if (const SGuildMembership *entry = FindHistoryEntry(history, c.guildID))
    {
        const auto leftAt = static_cast<std::int64_t>(entry->leaveMS);
        // An entry counts as a removal when it has a leave time but is not marked as left. With
        // leaveMS 1000 and a time-out of 500, the check fails at 1499 and passes from 1500 on.
        if (!entry->left && entry->leaveMS != 0 && c.nowMS < leftAt + c.kickTimeoutMS)
            return EJoinCheck::RecentlyKicked;
    }
    if (c.nowMS < c.lastJoinMS + c.joinTimeoutMS)
        return EJoinCheck::CoolDown;
    if (!MeetsMinimumBadge(c.minBadge, badges))
        return EJoinCheck::MissingBadge;
    return EJoinCheck::Ok;
}

std::string CheckText(EJoinCheck check, bool apply)
{
    switch (check)
    {
    case EJoinCheck::RecentlyKicked:
        return apply ? "You cannot apply to a clan you have recently been kicked from."
                     : "You cannot join a clan you have recently been kicked from.";
    case EJoinCheck::CoolDown:
        return apply ? "Please wait before applying to another clan." : "Please wait before attempting to join another clan.";
    case EJoinCheck::MissingBadge:
        return apply ? "You do not have the minimum badge needed to apply to join this clan."
                     : "You do not have the minimum badge needed to join this clan.";
    case EJoinCheck::Ok:
        // Ok leaves the switch and ends at the empty text below, which callers can take as nothing
        // to show.
        break;
    }
    return "";
}

std::string JoinConfirmation(bool apply, const std::string &censoredName, const std::string &pendingName)
{
    std::string text = Fill(apply ? "Are you sure you want to apply to \"%s\"?" : "Are you sure you want to join \"%s\"?",
                            censoredName);
    // The second paragraph depends only on the pending name, so a direct join warns about the open
    // application just as a new application does.
    if (!pendingName.empty())
        text += Fill("\n\nThis will CANCEL your current application to \"%s\"", pendingName);
    return text;
}

// An entry with a leave time is closed and counts as no relation, and so does an entry of another
// clan. When the player is not listed, both server flags are false whatever serverPermissions
// holds, so an open entry here then yields Gone.
EFetchCase ClassifyFetch(const SGuildMembership *newest, const std::string &guildID, std::int32_t serverPermissions,
                         bool listed)
{
    const bool here = newest != nullptr && newest->id == guildID && newest->leaveMS == 0;
    const bool appliedHere = here && newest->pending;
    const bool memberHere = here && !newest->pending;
    const bool serverPending = listed && (serverPermissions & NGuild::EPermissions::PENDING) != 0;
    const bool serverMember = listed && (serverPermissions & NGuild::EPermissions::MEMBER) != 0;
    if (serverMember && appliedHere)
        return EFetchCase::Accepted;
    if ((appliedHere || memberHere) && !serverPending && !serverMember)
        return EFetchCase::Gone;
    // Tested before Unrecorded, which decides the case of a player whose permissions carry both
    // bits while the history has no open entry here: that is ServerPending.
    if (serverPending && !appliedHere)
        return EFetchCase::ServerPending;
    if (serverMember && !appliedHere && !memberHere)
        return EFetchCase::Unrecorded;
    return EFetchCase::Plain;
}

SVerifyAlert NotInClanAlert(const SGuildMembership &saved)
{
    // An empty alert means there is nothing to tell: the entry has no name or was already closed.
    if (saved.name.empty() || saved.leaveMS != 0)
        return {};
    if (saved.pending)
        return {"APPLICATION DECLINED", Fill("Your application to join %s was declined.", saved.name)};
    return {"KICKED", Fill("You have been removed from %s.", saved.name)};
}

std::vector<SOptionButton> OptionButtons(bool admin, bool owner, bool canMigrate)
{
    // When the clan can be migrated, the row moves to -30 to make room for the claim button at 30.
    // An admin's row has its buttons at -110, 0 and 110; without the admin buttons, Leave stands
    // alone at 0.
    const float y = canMigrate ? -30.0f : 0.0f;
    std::vector<SOptionButton> buttons;
    if (admin)
    {
        buttons.push_back({"Status", "CHANGE\nSTATUS", -110.0f, y});
        buttons.push_back({"MinimumBadge", "MINIMUM\nBADGE", 0.0f, y});
    }
    buttons.push_back({"Leave", "LEAVE\nCLAN", admin ? 110.0f : 0.0f, y});
    if (owner && canMigrate)
        buttons.push_back({"claim_clan", "CLAIM\nVORN 2 CLAN", 0.0f, 30.0f});
    return buttons;
}

std::string LeaveText(bool owner, std::size_t memberCount)
{
    std::string text = "Are you sure you want to leave the clan?";
    if (owner)
        text += memberCount > 1 ? "\n\nLeadership of the clan will be transfered to another member."
                                : "\n\nThe clan will be disbanded.";
    return text;
}

std::string StatusQuestion(std::int32_t current, std::int32_t wanted, std::size_t pendingCount)
{
    // Only a filtered clan with open applications has something to lose by the change. For
    // example, going from FILTERED to OPEN with 3 applicants asks, and with 0 it does not.
    if (current != NGuild::EStatus::FILTERED || pendingCount == 0)
        return "";
    if (wanted == NGuild::EStatus::OPEN)
        return "Are you sure you want to Open the clan? This will accept any pending requests.";
    if (wanted == NGuild::EStatus::CLOSED)
        return "Are you sure you want to Close the clan? This will decline any pending requests.";
    return "";
}

std::vector<std::string> HandOverCandidates(const NGuild::SGuildInfo &guild, const std::string &localUserID)
{
    std::vector<NGuild::SGuildMemberInfo> members;
    // This is a bit test, so members with further bits besides MEMBER are candidates too. They are
    // copied because the map is kept in id order and cannot be sorted itself.
    for (const auto &[id, member] : guild.mMembers)
        if (id != localUserID && (member.ePermissions & NGuild::EPermissions::MEMBER) != 0)
            members.push_back(member);
    std::sort(members.begin(), members.end(),
              [](const NGuild::SGuildMemberInfo &a, const NGuild::SGuildMemberInfo &b) { return NGuild::CompareMembers(a, b); });
    std::vector<std::string> ids;
    for (const NGuild::SGuildMemberInfo &member : members)
        ids.push_back(member.sMemberID);
    return ids;
}

std::vector<std::string> Applicants(const NGuild::SGuildInfo &guild)
{
    std::vector<std::string> ids;
    for (const auto &[id, member] : guild.mMembers)
        if (member.ePermissions == NGuild::EPermissions::PENDING)
            ids.push_back(id);
    return ids;
}

std::string PermissionText(std::int32_t permissions)
{
    return LocFormat::FormatArguments("%s:%s", {LocFormat::SArgument(NGuild::PermissionsToString(permissions)),
                                                LocFormat::SArgument(std::to_string(permissions))});
}

// "kicked" and "multi" are fixed at "0", so a removal by another member cannot be reported through
// here; the members tab fills its own change record for that.
std::vector<std::pair<std::string, std::string>> MemberChangeParameters(const SMemberChange &change)
{
    return {
        {"clan_id", change.clanID},
        {"clan_status", NGuild::StatusToDisplayText(change.status)},
        {"members_count", std::to_string(change.memberCount)},
        {"member_id", change.memberID},
        {"old_permissions", PermissionText(change.oldPermissions)},
        {"new_permissions", PermissionText(change.newPermissions)},
        {"medallion_count", std::to_string(change.medallions)},
        {"kicked", "0"},
        {"multi", "0"},
    };
}
std::uint64_t LeaveMedallions(const NGuild::SGuildMemberInfo *me, std::uint64_t profileMedallions)
{
    // An existing member record wins even when its number is 0 or differs from the profile's.
    return me != nullptr ? static_cast<std::uint64_t>(me->sStats.MedallionsCurrent) : profileMedallions;
}
} // namespace NGuildMembership
