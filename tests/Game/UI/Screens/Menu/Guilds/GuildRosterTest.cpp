#include "Game/UI/Screens/Menu/Guilds/GuildRoster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GuildRosterTestDetail
{
using NGuildRoster::SRowButtons;

constexpr std::int32_t P = 4;
constexpr std::int32_t M = 8;
constexpr std::int32_t O = 440;
constexpr std::int32_t C = 952;
constexpr std::int32_t L = 1016;

struct SMember
{
    std::string id;
    std::int32_t permissions;
    std::int64_t keys;
    std::string name;
};

NGuild::SGuildInfo Clan(const std::vector<SMember> &members)
{
    NGuild::SGuildInfo clan;
    clan.sGuildID = "clan";
    for (const SMember &m : members)
    {
        NGuild::SGuildMemberInfo member(m.id, m.permissions);
        member.iContribution = m.keys;
        member.sStats.Name = m.name;
        clan.mMembers.emplace(m.id, member);
    }
    return clan;
}

std::vector<std::string> IDs(const std::vector<const NGuild::SGuildMemberInfo *> &rows)
{
    std::vector<std::string> ids;
    for (const NGuild::SGuildMemberInfo *row : rows)
        ids.push_back(row->sMemberID);
    return ids;
}

// The members view as a matrix over the local role and the row role: PROMOTE and DEMOTE enabled or not. A
// LEADER promotes every row but its own and demotes OFFICER and CO-LEADER; a CO-LEADER promotes MEMBER and
// OFFICER and demotes OFFICER; an OFFICER promotes MEMBER and demotes OFFICER; a MEMBER or a player not in the
// table can do nothing.
TEST(GuildRosterRules, TheMembersViewButtonsFollowTheLocalAndTheRowRole)
{
    const std::vector<std::int32_t> rows = {M, O, C, L};
    struct SCase
    {
        std::int32_t local;
        std::vector<bool> promote; // per row role in the order above
        std::vector<bool> demote;
    };
    const std::vector<SCase> cases = {
        {L, {true, true, true, false}, {false, true, true, false}},
        {C, {true, true, false, false}, {false, true, false, false}},
        {O, {true, false, false, false}, {false, true, false, false}},
        {M, {false, false, false, false}, {false, false, false, false}},
        {0, {false, false, false, false}, {false, false, false, false}},
    };
    for (const SCase &c : cases)
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const bool full : {false, true})
            {
                SCOPED_TRACE(std::to_string(c.local) + " on " + std::to_string(rows[r]) + (full ? " full" : ""));
                EXPECT_EQ(NGuildRoster::RowButtons(c.local, rows[r], true, full), (SRowButtons {c.promote[r], c.demote[r]}));
            }
}

// The pending view: the approve right (16, OFFICER and above) enables both; a full clan disables every APPROVE
// and keeps REJECT.
TEST(GuildRosterRules, ThePendingViewNeedsTheApproveRightAndAFullClanKeepsOnlyReject)
{
    for (const std::int32_t local : {0, M, O, C, L})
        for (const bool full : {false, true})
        {
            SCOPED_TRACE(std::to_string(local) + (full ? " full" : ""));
            const bool approve = local >= O;
            EXPECT_EQ(NGuildRoster::RowButtons(local, P, false, full), (SRowButtons {approve && !full, approve}));
        }
}

// The bottom buttons, the profile button's place and the badge cell.
TEST(GuildRosterRules, TheBottomButtonsTheProfileButtonAndTheBadgeCell)
{
    using NGuildRoster::SBottomButtons;
    EXPECT_EQ(NGuildRoster::BottomButtons(true, false, 3, 10), (SBottomButtons {false, false}));
    EXPECT_EQ(NGuildRoster::BottomButtons(false, true, 3, 10), (SBottomButtons {false, false}));
    EXPECT_EQ(NGuildRoster::BottomButtons(false, false, 3, 10), (SBottomButtons {true, true}));
    EXPECT_EQ(NGuildRoster::BottomButtons(false, false, 10, 10), (SBottomButtons {false, true}));

    struct SWidth
    {
        int screen, x, width;
    };
    for (const SWidth &w : {SWidth {480, -82, 185}, SWidth {568, -104, 229}, SWidth {151, 0, 20}, SWidth {100, 12, -5}})
    {
        SCOPED_TRACE(w.screen);
        EXPECT_EQ(NGuildRoster::ProfileButtonX(w.screen), w.x);
        EXPECT_EQ(NGuildRoster::ProfileButtonWidth(w.screen), w.width);
    }

    const auto badge = [](const char *id, const char *type, long long rank) {
        SBadgeWinData b;
        b.id = id;
        b.type = type;
        b.rank = rank;
        return b;
    };
    const std::vector<SBadgeWinData> badges = {badge("r1", "REGION", 1), badge("w5", "WORLD", 5), badge("w2", "WORLD", 2),
                                               badge("w2b", "WORLD", 2)};
    ASSERT_NE(NGuildRoster::BestWorldBadge(badges), nullptr);
    EXPECT_EQ(NGuildRoster::BestWorldBadge(badges)->id, "w2");
    EXPECT_EQ(NGuildRoster::BestWorldBadge({badge("r1", "REGION", 1)}), nullptr);
    EXPECT_TRUE(NGuildRoster::ShowsBadgeCell("gold", P, true));
    EXPECT_FALSE(NGuildRoster::ShowsBadgeCell("gold", P, false));
    EXPECT_FALSE(NGuildRoster::ShowsBadgeCell("no_badge", P, true));
    EXPECT_FALSE(NGuildRoster::ShowsBadgeCell("", P, true));
    EXPECT_FALSE(NGuildRoster::ShowsBadgeCell("gold", M, true));
}

// The management tab orders by role, keys, then name; the members tab by keys, role, then name. Names compare
// without regard to ASCII case (alice before Bob, Al before alice); full ties keep the table's order.
TEST(GuildRosterRules, TheTabsSortTheirRowsInTheirOrders)
{
    const NGuild::SGuildInfo clan = Clan({
        {"a", M, 50, "Bob"},
        {"b", M, 50, "alice"},
        {"c", M, 50, "Al"},
        {"d", O, 10, "Zed"},
        {"e", L, 10, "Lee"},
        {"f", C, 10, "Cat"},
        {"g", M, 70, "Max"},
        {"h", P, 0, "asker"},
        {"i", M, 50, "AL"},
    });
    EXPECT_EQ(IDs(NGuildRoster::ManagementRows(clan, M)), (std::vector<std::string> {"e", "f", "d", "g", "c", "i", "b", "a"}));
    EXPECT_EQ(IDs(NGuildRoster::ManagementRows(clan, P)), (std::vector<std::string> {"h"}));
    EXPECT_EQ(IDs(NGuildRoster::MemberRows(clan)), (std::vector<std::string> {"g", "c", "i", "b", "a", "e", "f", "d"}));
    // Another clan's members: keys, then name alone, whatever the roles (the LEADER with fewer keys comes late).
    EXPECT_EQ(IDs(NGuildRoster::RemoteMemberRows(clan)), (std::vector<std::string> {"g", "c", "i", "b", "a", "f", "e", "d"}));
    EXPECT_TRUE(NGuildRoster::RemoteMemberRows(Clan({{"x", P, 90, "asker"}, {"y", P | M, 5, "half"}})).empty());
    EXPECT_TRUE(NGuildRoster::NameLess("alice", "Bob"));
    EXPECT_TRUE(NGuildRoster::NameLess("Al", "alice"));
    EXPECT_FALSE(NGuildRoster::NameLess("AL", "al"));
    EXPECT_FALSE(NGuildRoster::NameLess("al", "AL"));
    // Bytewise past ASCII: no locale folds them.
    EXPECT_TRUE(NGuildRoster::NameLess("z", "\xc3\xa9"));
}

// Promotion, demotion (the bits taken away are old xor new) and who may remove whom.
TEST(GuildRosterRules, PromotionDemotionAndRemovalFollowTheRoles)
{
    struct SStep
    {
        std::int32_t role, promoted, demoted;
        bool handsOver;
    };
    for (const SStep &s : {SStep {M, O, 0, false}, SStep {O, C, M, false}, SStep {C, 0, O, true}, SStep {L, 0, C, true},
                           SStep {P, 0, 0, false}, SStep {500, 0, 0, false}})
    {
        SCOPED_TRACE(s.role);
        EXPECT_EQ(NGuildRoster::PromotedRole(s.role), s.promoted);
        EXPECT_EQ(NGuildRoster::DemotedRole(s.role), s.demoted);
        EXPECT_EQ(NGuildRoster::PromotionHandsOver(s.role), s.handsOver);
    }
    EXPECT_EQ(C ^ NGuildRoster::DemotedRole(C), 512);
    EXPECT_EQ(O ^ NGuildRoster::DemotedRole(O), 432);

    const std::vector<std::int32_t> rows = {M, O, C, L};
    struct SRemover
    {
        std::int32_t local;
        std::vector<bool> may;
    };
    for (const SRemover &r : {SRemover {L, {true, true, true, false}}, SRemover {C, {true, true, false, false}},
                              SRemover {O, {true, true, false, false}}, SRemover {M, {false, false, false, false}}})
        for (std::size_t n = 0; n < rows.size(); ++n)
        {
            SCOPED_TRACE(std::to_string(r.local) + " removes " + std::to_string(rows[n]));
            EXPECT_EQ(NGuildRoster::MayRemove(true, false, r.local, rows[n]), r.may[n]);
        }
    EXPECT_FALSE(NGuildRoster::MayRemove(true, true, L, M));
    EXPECT_FALSE(NGuildRoster::MayRemove(false, false, L, M));
    EXPECT_EQ(NGuildRoster::MemberRoleIcon(C), "clans_co_leader_icon");
    EXPECT_EQ(NGuildRoster::MemberRoleIcon(O | 512), "clans_co_leader_icon");
    EXPECT_EQ(NGuildRoster::MemberRoleIcon(L), "clans_leader_icon");
    EXPECT_EQ(NGuildRoster::MemberRoleIcon(500), "clans_member_icon");
    EXPECT_EQ(NGuildRoster::ManagementRoleIcon(500), "");
}

// A button's action is the text before its first "_", never a word found further in: a member id holding
// "Accept_" or "Promote_" stays the id of a name tap.
TEST(GuildRosterRules, AButtonNameSplitsAtItsFirstUnderscore)
{
    using NGuildRoster::SButtonName;
    struct SCase
    {
        std::string name;
        SButtonName split;
    };
    for (const SCase &c : std::vector<SCase> {
             {"ViewProfile_x_Promote_y", {"ViewProfile", "x_Promote_y"}},
             {"Promote_Accept_z", {"Promote", "Accept_z"}},
             {"Decline_", {"Decline", ""}},
             {"AcceptAll", {"AcceptAll", ""}},
             {"ConfirmYes_PromoteToOwner_a_b", {"ConfirmYes_PromoteToOwner", "a_b"}},
             {"ConfirmNo_PromoteToOwner_a", {"ConfirmNo_PromoteToOwner", "a"}},
             {"ConfirmYes_Leave", {"ConfirmYes", "Leave"}},
             {"Kick_ViewProfile_q", {"Kick", "ViewProfile_q"}},
         })
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NGuildRoster::SplitButtonName(c.name), c.split);
    }
}

// The record keeps its key order; the removal adds "kickedCount"; role texts name the value.
TEST(GuildRosterRules, TheChangeRecordKeepsItsKeyOrder)
{
    NGuildRoster::SChange change;
    change.clanID = "clan";
    change.status = NGuild::EStatus::FILTERED;
    change.memberCount = 4;
    change.memberID = "m";
    change.oldRole = NGuildRoster::RoleText(O);
    change.newRole = NGuildRoster::RoleText(0);
    change.medallions = 12;
    change.kicked = true;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"clan_id", "clan"}, {"clan_status", "By Request"}, {"members_count", "4"}, {"member_id", "m"},
        {"old_permissions", "OFFICER:440"}, {"new_permissions", "UNKNOWN:0"}, {"medallion_count", "12"},
        {"kicked", "1"}, {"multi", "0"},
    };
    EXPECT_EQ(NGuildRoster::ChangeParameters(change), expected);
    change.kickedCount = 2;
    std::vector<std::pair<std::string, std::string>> withCount = expected;
    withCount.emplace_back("kickedCount", "2");
    EXPECT_EQ(NGuildRoster::ChangeParameters(change), withCount);
    EXPECT_EQ(NGuildRoster::RoleText(C), "CO-LEADER:952");
}

// The kick limit counts every removal in the window (two in one millisecond count twice) and the pending ones
// too, so confirmations opened side by side cannot pass it; pending removals and old ones leave with the
// window; a negative limit never limits; the leader has a limit of its own.
TEST(GuildRosterRules, TheKickLimitCountsEveryRemovalAndThePendingOnes)
{
    NGuildRoster::CKickLedger ledger;
    const std::int64_t window = 30000;
    ledger.Record(1000);
    ledger.Record(1000);
    ledger.Prune(2000, window);
    EXPECT_EQ(ledger.Made(), 2u);
    EXPECT_FALSE(ledger.MayStart(2));
    EXPECT_TRUE(ledger.MayStart(3));
    EXPECT_TRUE(ledger.MayStart(-1));
    ledger.Open({2000, "a", "Ann", 5, M});
    EXPECT_FALSE(ledger.MayStart(3));
    NGuildRoster::SPendingKick taken;
    EXPECT_FALSE(ledger.Close("b", &taken));
    ASSERT_TRUE(ledger.Close("a", &taken));
    EXPECT_EQ(taken.name, "Ann");
    EXPECT_TRUE(ledger.MayStart(3));
    ledger.Open({2000, "c", "Cy", 0, M});
    ledger.Prune(31500, window);
    EXPECT_EQ(ledger.Made(), 0u);
    EXPECT_EQ(ledger.Pending(), 1u);
    ledger.Prune(32001, window);
    EXPECT_EQ(ledger.Pending(), 0u);
    EXPECT_TRUE(ledger.MayStart(0) == false);

    EXPECT_EQ(NGuildRoster::KickLimit(L, 2, 5), 5);
    EXPECT_EQ(NGuildRoster::KickLimit(C, 2, 5), 2);
    EXPECT_EQ(NGuildRoster::FillerItems(3, 100.0f, 21.0f, false), 2u);
    EXPECT_EQ(NGuildRoster::FillerItems(3, 100.0f, 21.0f, true), 3u);
    EXPECT_EQ(NGuildRoster::FillerItems(9, 100.0f, 21.0f, true), 0u);
}

// Equal member tables in order; any field the rows show differing is a difference.
TEST(GuildRosterRules, MemberTablesCompareEntryByEntry)
{
    const NGuild::SGuildInfo a = Clan({{"a", M, 5, "Ann"}, {"b", O, 1, "Bo"}});
    NGuild::SGuildInfo b = a;
    EXPECT_TRUE(NGuildRoster::SameMembers(a.mMembers, b.mMembers));
    b.mMembers.at("b").iWarChestSpend = 3;
    EXPECT_FALSE(NGuildRoster::SameMembers(a.mMembers, b.mMembers));
    b = a;
    b.mMembers.at("a").sStats.Name = "Anne";
    EXPECT_FALSE(NGuildRoster::SameMembers(a.mMembers, b.mMembers));
    b = a;
    b.mMembers.erase("b");
    EXPECT_FALSE(NGuildRoster::SameMembers(a.mMembers, b.mMembers));
}
} // namespace GuildRosterTestDetail
