/*
 * Checks the NGuildMembership rules for joining, applying to, leaving and managing a clan. The
 * join check and the fetch classification compare the player's local history with the time or with
 * the server's answer, and other functions turn such results into texts, buttons and report
 * parameters. Clans, badges and history entries are built in place and the current time is a
 * constant, so no result depends on a clock or a server. Permissions are raw integers: 4 is an
 * applicant, 8 a member, 440 an officer, 952 a co-leader and 1016 a leader.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildMembership.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GuildMembershipTestDetail
{
using NGuildMembership::EFetchCase;
using NGuildMembership::EJoinCheck;

// One hour in milliseconds, the unit of all times in the join cases.
constexpr std::int64_t kHour = 3600000;
// Late enough that 48 hours can be subtracted without going below zero, and that a last join at 0
// lies far outside the cool-down.
constexpr std::int64_t kNow = 1000 * kHour;

// A badge the player holds carries a rank and keeps the default maxRank of -1. A minimum badge is
// the other way round: its rank is -1 and maxRank sets the worst rank that still qualifies.
SBadgeWinData Badge(const std::string &id, const std::string &type, long long rank, long long maxRank = -1)
{
    SBadgeWinData badge;
    badge.id = id;
    badge.type = type;
    badge.rank = rank;
    badge.maxRank = maxRank;
    return badge;
}

// Builds a clan from pairs of member id and permissions. The id is also the key of the member map,
// so each id should appear once; emplace ignores a repeated key.
NGuild::SGuildInfo Clan(const std::vector<std::pair<std::string, std::int32_t>> &members)
{
    NGuild::SGuildInfo clan;
    clan.sGuildID = "clan";
    for (const auto &[id, permissions] : members)
    {
        NGuild::SGuildMemberInfo member(id, permissions);
        clan.mMembers.emplace(id, member);
    }
    return clan;
}

// The join and apply checks: a removal within 48 hours, the 60 s cool-down, the minimum WORLD badge, in order.
TEST(GuildMembershipRules, TheJoinChecksRefuseInTheirOrder)
{
    struct SCase
    {
        const char *label;
        std::deque<SGuildMembership> history;
        std::int64_t lastJoinMS;
        SBadgeWinData minimum;
        std::vector<SBadgeWinData> badges;
        EJoinCheck expected;
    };
    // Builds an ended entry from how long ago it ended. The cast is needed because the leave time
    // is unsigned, and brace initialisation rejects an implicit conversion from a signed variable.
    // The last value tells leaving by oneself (true) from a removal (false).
    const auto ended = [](const char *id, std::int64_t leftAgo, bool left) {
        return SGuildMembership {id, "Old", 1, static_cast<std::uint64_t>(kNow - leftAgo), false, left};
    };
    const SBadgeWinData top100 = Badge("gold", "WORLD", -1, 100);
    // Both time limits end on the dot: a removal 48 hours ago and a join 60 s ago no longer block,
    // unlike the creation timeout in GuildCreateScreenTest.cpp, which still refuses at 60000 ms. A
    // lower rank is better, so 100 meets a maximum of 100 and 101 misses it. Only WORLD badges
    // count, which is why rank 1 of a REGION badge does not help.
    const std::vector<SCase> cases = {
        {"nothing in the way", {}, 0, {}, {}, EJoinCheck::Ok},
        {"removed 47 hours ago", {ended("clan", 47 * kHour, false)}, 0, {}, {}, EJoinCheck::RecentlyKicked},
        {"removed 48 hours ago", {ended("clan", 48 * kHour, false)}, 0, {}, {}, EJoinCheck::Ok},
        {"left by oneself an hour ago", {ended("clan", kHour, true)}, 0, {}, {}, EJoinCheck::Ok},
        {"removed from another clan", {ended("other", kHour, false)}, 0, {}, {}, EJoinCheck::Ok},
        {"joined 59 s ago", {}, kNow - 59000, {}, {}, EJoinCheck::CoolDown},
        {"joined 60 s ago", {}, kNow - 60000, {}, {}, EJoinCheck::Ok},
        {"kicked and cooling down: the kick first", {ended("clan", kHour, false)}, kNow, {}, {}, EJoinCheck::RecentlyKicked},
        {"world rank 100 for maximum 100", {}, 0, top100, {Badge("a", "WORLD", 100)}, EJoinCheck::Ok},
        {"best world rank 101", {}, 0, top100, {Badge("a", "WORLD", 101), Badge("b", "WORLD", 250)}, EJoinCheck::MissingBadge},
        {"only a country badge", {}, 0, top100, {Badge("a", "REGION", 1)}, EJoinCheck::MissingBadge},
        {"no badge at all", {}, 0, top100, {}, EJoinCheck::MissingBadge},
        {"the no-badge minimum", {}, 0, Badge("no_badge", "WORLD", -1, -1), {}, EJoinCheck::Ok},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new case for each row, so nothing is left over from the one before. Both timeouts are
        // inputs of the rule and not constants inside it, so the limits tested are the ones set
        // here.
        NGuildMembership::SJoinCase join;
        join.guildID = "clan";
        join.minBadge = c.minimum;
        join.nowMS = kNow;
        join.lastJoinMS = c.lastJoinMS;
        join.kickTimeoutMS = 48 * kHour;
        join.joinTimeoutMS = 60000;
        EXPECT_EQ(NGuildMembership::CheckJoin(join, c.history, c.badges), c.expected);
    }
}

// The player's texts, spelled as shown.
TEST(GuildMembershipRules, TheTextsAreSpelledAsShown)
{
    struct SCase
    {
        std::string actual;
        std::string expected;
    };
    // The second argument of CheckText picks the wording for an application instead of a join. A
    // clan name containing "%s" must come out unchanged, so names may not be used as a format
    // string. LeaveText looks at the member count only for a leader: 1 means the clan is
    // disbanded, 2 that someone takes over. StatusQuestion asks only when a by-request clan has at
    // least one pending request.
    const std::vector<SCase> cases = {
        {NGuildMembership::CheckText(EJoinCheck::RecentlyKicked, false), "You cannot join a clan you have recently been kicked from."},
        {NGuildMembership::CheckText(EJoinCheck::RecentlyKicked, true), "You cannot apply to a clan you have recently been kicked from."},
        {NGuildMembership::CheckText(EJoinCheck::CoolDown, false), "Please wait before attempting to join another clan."},
        {NGuildMembership::CheckText(EJoinCheck::CoolDown, true), "Please wait before applying to another clan."},
        {NGuildMembership::CheckText(EJoinCheck::MissingBadge, false), "You do not have the minimum badge needed to join this clan."},
        {NGuildMembership::CheckText(EJoinCheck::MissingBadge, true),
         "You do not have the minimum badge needed to apply to join this clan."},
        {NGuildMembership::CheckText(EJoinCheck::Ok, true), ""},
        {NGuildMembership::JoinConfirmation(false, "Red %s Fox", ""), "Are you sure you want to join \"Red %s Fox\"?"},
        {NGuildMembership::JoinConfirmation(true, "Owls", "Night Owls"),
         "Are you sure you want to apply to \"Owls\"?\n\nThis will CANCEL your current application to \"Night Owls\""},
        {NGuildMembership::LeaveText(false, 5), "Are you sure you want to leave the clan?"},
        {NGuildMembership::LeaveText(true, 2),
         "Are you sure you want to leave the clan?\n\nLeadership of the clan will be transfered to another member."},
        {NGuildMembership::LeaveText(true, 1), "Are you sure you want to leave the clan?\n\nThe clan will be disbanded."},
        {NGuildMembership::StatusQuestion(NGuild::EStatus::FILTERED, NGuild::EStatus::OPEN, 2),
         "Are you sure you want to Open the clan? This will accept any pending requests."},
        {NGuildMembership::StatusQuestion(NGuild::EStatus::FILTERED, NGuild::EStatus::CLOSED, 1),
         "Are you sure you want to Close the clan? This will decline any pending requests."},
        {NGuildMembership::StatusQuestion(NGuild::EStatus::FILTERED, NGuild::EStatus::OPEN, 0), ""},
        {NGuildMembership::StatusQuestion(NGuild::EStatus::OPEN, NGuild::EStatus::CLOSED, 3), ""},
        {NGuildMembership::PermissionText(440), "OFFICER:440"},
        {NGuildMembership::PermissionText(1016), "LEADER:1016"},
        {NGuildMembership::PermissionText(0), "UNKNOWN:0"},
    };
    // The rows have no label, so the index identifies the failing one.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

// The relation a fetch finds, against the newest history entry.
TEST(GuildMembershipRules, AFetchIsClassifiedByTheHistoryAndTheServer)
{
    // The four entries differ in clan id, leave time (fourth value) and pending flag (fifth
    // value). An entry with a leave time, such as 5 here, has ended and no longer stands for a
    // current relation.
    const SGuildMembership applied {"clan", "Clan", 1, 0, true, false};
    const SGuildMembership member {"clan", "Clan", 1, 0, false, false};
    const SGuildMembership ended {"clan", "Clan", 1, 5, false, false};
    const SGuildMembership elsewhere {"other", "Other", 1, 0, false, false};
    struct SCase
    {
        const char *label;
        const SGuildMembership *newest;
        std::int32_t permissions;
        bool listed;
        EFetchCase expected;
    };
    // Accepted needs an open application on record and member rights on the server. ServerPending
    // means the server shows an application that the newest entry does not, even if that entry
    // says member. Unrecorded is a membership without an open entry for it. Gone needs an open
    // entry for this very clan, so a visitor whose newest entry names another clan stays Plain.
    const std::vector<SCase> cases = {
        {"accepted", &applied, 8, true, EFetchCase::Accepted},
        {"application gone", &applied, 0, false, EFetchCase::Gone},
        {"membership gone", &member, 0, false, EFetchCase::Gone},
        {"still applied", &applied, 4, true, EFetchCase::Plain},
        {"a member as recorded", &member, 440, true, EFetchCase::Plain},
        {"applied elsewhere", &elsewhere, 4, true, EFetchCase::ServerPending},
        {"applied without history", nullptr, 4, true, EFetchCase::ServerPending},
        {"member here, server applicant", &member, 4, true, EFetchCase::ServerPending},
        {"member without history", nullptr, 8, true, EFetchCase::Unrecorded},
        {"member after an ended entry", &ended, 8, true, EFetchCase::Unrecorded},
        {"a visitor", &elsewhere, 0, false, EFetchCase::Plain},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(NGuildMembership::ClassifyFetch(c.newest, "clan", c.permissions, c.listed), c.expected);
    }
}

// What the verification tells a player the service no longer lists.
TEST(GuildMembershipRules, TheVerificationTellsAKickAndADeclinedApplication)
{
    struct SCase
    {
        SGuildMembership saved;
        NGuildMembership::SVerifyAlert expected;
    };
    // The pending flag chooses between the two alerts. An entry that already has a leave time
    // gives none, because the player has been out of that clan before the check. The name "100%s"
    // must appear literally in the message. An empty expected value stands for no alert.
    const std::vector<SCase> cases = {
        {{"c", "Red Fox", 1, 0, false, false}, {"KICKED", "You have been removed from Red Fox."}},
        {{"c", "Red Fox", 1, 0, true, false}, {"APPLICATION DECLINED", "Your application to join Red Fox was declined."}},
        {{"c", "100%s", 1, 0, true, false}, {"APPLICATION DECLINED", "Your application to join 100%s was declined."}},
        {{"c", "Red Fox", 1, 9, false, true}, {}},
        {{"c", "", 1, 0, false, false}, {}},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(NGuildMembership::NotInClanAlert(c.saved), c.expected) << c.saved.name;
}

// The options by rights: the admin bit gives status and badge, the owner of a clan that may migrate the claim.
TEST(GuildMembershipRules, TheOptionButtonsFollowTheRights)
{
    using SButton = NGuildMembership::SOptionButton;
    struct SCase
    {
        bool admin, owner, migrate;
        std::vector<SButton> expected;
    };
    // The last two values are the position. Three buttons in a row stand at -110, 0 and 110, and a
    // single Leave is centred. If the clan may migrate, that row moves up to -30 to leave room for
    // the claim button at 30. The last row shows that the move follows the migrate flag and not
    // the claim button, which only an owner gets.
    const std::vector<SCase> cases = {
        {false, false, false, {{"Leave", "LEAVE\nCLAN", 0.0f, 0.0f}}},
        {true, false, false,
         {{"Status", "CHANGE\nSTATUS", -110.0f, 0.0f}, {"MinimumBadge", "MINIMUM\nBADGE", 0.0f, 0.0f},
          {"Leave", "LEAVE\nCLAN", 110.0f, 0.0f}}},
        {true, true, true,
         {{"Status", "CHANGE\nSTATUS", -110.0f, -30.0f}, {"MinimumBadge", "MINIMUM\nBADGE", 0.0f, -30.0f},
          {"Leave", "LEAVE\nCLAN", 110.0f, -30.0f}, {"claim_clan", "CLAIM\nVORN 2 CLAN", 0.0f, 30.0f}}},
        {false, false, true, {{"Leave", "LEAVE\nCLAN", 0.0f, -30.0f}}},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(NGuildMembership::OptionButtons(c.admin, c.owner, c.migrate), c.expected)
            << c.admin << c.owner << c.migrate;
}

// Leadership passes to the best-ranked member, never to an applicant; applicants are those exactly PENDING.
TEST(GuildMembershipRules, LeadershipPassesToMembersOnly)
{
    struct SCase
    {
        const char *label;
        NGuild::SGuildInfo clan;
        std::vector<std::string> candidates;
        std::vector<std::string> applicants;
    };
    // Candidates come in falling order of permissions, so 952, 440 and 8 give "b", "c", "a"
    // although the ids sort differently. The leaving player is left out by id; otherwise the
    // leader's 1016 would come first. If only applicants remain, there is no candidate at all.
    const std::vector<SCase> cases = {
        {"an applicant and an officer", Clan({{"me", 1016}, {"app", 4}, {"off", 440}}), {"off"}, {"app"}},
        {"ranks first", Clan({{"me", 1016}, {"a", 8}, {"b", 952}, {"c", 440}}), {"b", "c", "a"}, {}},
        {"only applicants", Clan({{"me", 1016}, {"x", 4}, {"y", 4}}), {}, {"x", "y"}},
        {"alone", Clan({{"me", 1016}}), {}, {}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(NGuildMembership::HandOverCandidates(c.clan, "me"), c.candidates);
        EXPECT_EQ(NGuildMembership::Applicants(c.clan), c.applicants);
    }
}

// The "clanMemberChange" parameters in their order.
TEST(GuildMembershipRules, TheMemberChangeKeepsItsKeyOrder)
{
    // The kicked and multi fields stay at their defaults. They must still be written, as "0", so
    // that the record has the same keys for every kind of change.
    NGuildMembership::SMemberChange change;
    change.clanID = "clan";
    change.status = NGuild::EStatus::FILTERED;
    change.memberCount = 7;
    change.memberID = "off";
    change.oldPermissions = 440;
    change.newPermissions = 1016;
    change.medallions = 12;
    // Permissions appear as rank name and number, the same form PermissionText gives, and the
    // status as its text. The vector fixes the order of the pairs along with their values.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"clan_id", "clan"},          {"clan_status", "By Request"}, {"members_count", "7"},
        {"member_id", "off"},         {"old_permissions", "OFFICER:440"}, {"new_permissions", "LEADER:1016"},
        {"medallion_count", "12"},    {"kicked", "0"},               {"multi", "0"},
    };
    EXPECT_EQ(NGuildMembership::MemberChangeParameters(change), expected);
}

// The leave's medallion count: the member record's; without a record (a player the clan no longer lists) the
// profile's, as a join reports.
TEST(GuildMembershipRules, ALeaveCountsTheMedallionsOfTheRecordElseOfTheProfile)
{
    NGuild::SGuildMemberInfo member;
    member.sStats.MedallionsCurrent = 40;
    // The second argument is the profile's count of 7. It must be ignored here, because the record
    // has its own 40.
    EXPECT_EQ(NGuildMembership::LeaveMedallions(&member, 7), 40u);
    // A record with 0 medallions still counts as a record: the result is 0, not the profile's 7.
    // Only a null pointer brings in the profile, so the choice must rest on the pointer and not on
    // the count.
    member.sStats.MedallionsCurrent = 0;
    EXPECT_EQ(NGuildMembership::LeaveMedallions(&member, 7), 0u);
    EXPECT_EQ(NGuildMembership::LeaveMedallions(nullptr, 7), 7u);
}
} // namespace GuildMembershipTestDetail
