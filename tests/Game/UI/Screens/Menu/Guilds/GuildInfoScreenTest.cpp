/*
 * Checks the NGuildInfo rules behind the clan info screen and the contract that a clan tab
 * inherits from CGuildInfoSubScreen. The rule tests pass literal cases to functions that choose
 * the side tabs, place the first one, show control groups, keep or replace the open tab and answer
 * small questions about a clan. Permissions are raw integers throughout: 4 is an applicant, 8 a
 * member, 440 an officer, 952 a co-leader and 1016 a leader. The last test hands host objects to a
 * minimal tab and reads back what it kept.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"

#include "Game/Profile/PlayerProfileRecords.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoSubScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using NGuild::EStatus::CLOSED;
using NGuild::EStatus::FILTERED;
using NGuild::EStatus::OPEN;

// Reduces the tabs to their names, so a row can state which tabs appear and in what order without
// repeating captions and icons.
std::vector<std::string> Names(const std::vector<NGuildInfo::STab> &tabs)
{
    std::vector<std::string> names;
    for (const NGuildInfo::STab &tab : tabs)
        names.push_back(tab.name);
    return names;
}

// The side tabs by the player's relation to the clan and rank.
TEST(GuildInfoRules, TheSideTabsFollowTheRankAndTheRelation)
{
    // Every rank from member up starts with these four tabs. The lambda below appends to a copy,
    // so the expected order is fixed: the chat comes after them and the management tab last.
    const std::vector<std::string> member = {"GuildShopScreen", "GuildWarChestScreen", "GuildLeaderboardsScreen",
                                             "GuildMembersScreen"};
    auto with = [&member](std::vector<std::string> more) {
        std::vector<std::string> all = member;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    struct SCase
    {
        const char *label;
        NGuildInfo::STabCase c;
        std::vector<std::string> tabs;
    };
    // As the labels show, the values of a case are member, applied, full, status, chat consent,
    // permissions and opened from the list. The last one matters for applicants and visitors, who
    // get a GuildList tab when they did not come from the list; the co-leader row has it false and
    // still gets none. A full open clan loses its Join tab.
    const SCase cases[] = {
        {"member", {true, false, false, OPEN, false, 8, true}, member},
        {"member with the chat consent", {true, false, false, OPEN, true, 8, true}, with({"GuildChatScreen"})},
        {"officer", {true, false, false, OPEN, false, 440, true}, with({"GuildManagementScreen"})},
        {"co-leader with chat", {true, false, false, OPEN, true, 952, false}, with({"GuildChatScreen", "GuildManagementScreen"})},
        {"leader", {true, false, false, OPEN, false, 1016, true}, with({"GuildManagementScreen"})},
        {"applied, from the list", {false, true, false, FILTERED, false, 4, true}, {"Pending"}},
        {"applied, from the menu", {false, true, false, FILTERED, false, 4, false}, {"Pending", "GuildList"}},
        {"visitor of a full open clan", {false, false, true, OPEN, false, 0, true}, {}},
        {"visitor of a full open clan from the menu", {false, false, true, OPEN, false, 0, false}, {"GuildList"}},
        {"visitor of an open clan", {false, false, false, OPEN, false, 0, true}, {"Join"}},
        {"visitor of a by-request clan", {false, false, false, FILTERED, false, 0, false}, {"Apply", "GuildList"}},
        {"visitor of a closed clan", {false, false, false, CLOSED, false, 0, true}, {}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Names(NGuildInfo::TabsFor(c.c)), c.tabs);
    }
    // A leader with the chat consent gets the longest list: four common tabs, the chat and the
    // management tab, six in all. That puts the war chest at index 1 and the management tab at 5.
    const std::vector<NGuildInfo::STab> labels = NGuildInfo::TabsFor({true, false, false, OPEN, true, 1016, true});
    // ASSERT rather than EXPECT, because labels[5] would be read out of range if the list were
    // shorter.
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[1], (NGuildInfo::STab {"GuildWarChestScreen", "WAR\nCHEST", "clans_chest_icon"}));
    EXPECT_EQ(labels[5], (NGuildInfo::STab {"GuildManagementScreen", "MANAGE\nCLAN", "clans_requests_icon"}));
}

// A true first argument gives 17 even with a badge, as no visitor's box takes up room. Otherwise
// the tab starts at 63, and a real badge pushes it further down to 101.64.
TEST(GuildInfoRules, TheFirstTabSitsBelowTheVisitorsBoxes)
{
    EXPECT_FLOAT_EQ(NGuildInfo::FirstTabY(true, "gold_badge"), 17.0f);
    EXPECT_FLOAT_EQ(NGuildInfo::FirstTabY(false, "gold_badge"), 101.64f);
    EXPECT_FLOAT_EQ(NGuildInfo::FirstTabY(false, "no_badge"), 63.0f);
    EXPECT_FLOAT_EQ(NGuildInfo::FirstTabY(false, ""), 63.0f);
    struct SCase
    {
        bool full;
        std::int32_t status;
        const char *text;
    };
    // A full clan shows Full although its status is OPEN, so the full flag is looked at before the
    // status. The status is a plain integer so that 3 and -1, which have no caption, can be passed
    // too.
    for (const SCase &c : {SCase {true, OPEN, "Full"}, SCase {false, OPEN, "Open"}, SCase {false, FILTERED, "By Request"},
                           SCase {false, CLOSED, "Closed"}, SCase {false, 8, "Disbanded"}, SCase {false, 3, ""},
                           SCase {false, -1, ""}})
        EXPECT_EQ(NGuildInfo::StatusBoxText(c.full, c.status), c.text) << c.status;
}

// A tab's shown controls and hide-defaults flag decide every group.
TEST(GuildInfoRules, TheGroupsFollowTheOpenTab)
{
    struct SCase
    {
        int mask;
        bool hide;
        std::vector<int> shown;
    };
    // The mask adds the bits of the groups to show: 18 is 2 + 16. With the hide flag only those
    // groups appear; without it 2, 8 and 16 appear by default, and 4 needs its bit in the mask.
    const SCase cases[] = {
        {18, true, {2, 16}},
        {0, false, {2, 8, 16}},
        {4, false, {2, 4, 8, 16}},
        {0, true, {}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.mask);
        std::vector<int> shown;
        // Asks for each group key in turn and collects the shown ones in ascending order, which is
        // the order the rows list them in.
        for (int key : {2, 4, 8, 16})
            if (NGuildInfo::ShowsGroup(key, c.mask, c.hide))
                shown.push_back(key);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(GuildInfoRules, ATabStaysWhileItsBitsAreHeldElseTheDefaultOpens)
{
    // The held permissions come first, the tab's required ones second. An officer's 440 contains
    // the bit 8, and a tab that requires 0 stays for everyone. All required bits must be held: 8
    // against 440 shares one bit and is still refused.
    EXPECT_TRUE(NGuildInfo::KeepsTab(440, 8));
    EXPECT_TRUE(NGuildInfo::KeepsTab(4, 0));
    EXPECT_FALSE(NGuildInfo::KeepsTab(4, 8));
    EXPECT_FALSE(NGuildInfo::KeepsTab(8, 440));
    // The chat opens by default only for a member with both flags true; if one is false, the war
    // chest opens instead. Permissions 4 and 0 lack the member bit 8 and lead to the member list
    // whatever the flags say.
    EXPECT_EQ(NGuildInfo::DefaultTab(8, true, true), "GuildChatScreen");
    EXPECT_EQ(NGuildInfo::DefaultTab(8, true, false), "GuildWarChestScreen");
    EXPECT_EQ(NGuildInfo::DefaultTab(1016, false, true), "GuildWarChestScreen");
    EXPECT_EQ(NGuildInfo::DefaultTab(4, true, true), "GuildMembersScreen");
    EXPECT_EQ(NGuildInfo::DefaultTab(0, false, false), "GuildMembersScreen");

    const NGuild::SGuildMemberInfo member("me", 8);
    const NGuild::SGuildMemberInfo officer("me", 440);
    // The tabs are rebuilt when the player's permissions change, here from 8 to 440, or when the
    // player's record appears or disappears, passed as a null pointer on one side.
    EXPECT_FALSE(NGuildInfo::TabsNeedRebuild(&member, &member));
    EXPECT_TRUE(NGuildInfo::TabsNeedRebuild(&member, &officer));
    EXPECT_TRUE(NGuildInfo::TabsNeedRebuild(nullptr, &member));
    EXPECT_TRUE(NGuildInfo::TabsNeedRebuild(&member, nullptr));
}

TEST(GuildInfoRules, PendingMembersBlankMottosAndApplications)
{
    NGuild::SGuildInfo clan;
    // Only records with permission 4 count as pending, so "b" with 8 is passed over. Adding "d"
    // raises the result from 2 to 3, as the count is taken from the member map at each call.
    clan.mMembers.emplace("a", NGuild::SGuildMemberInfo("a", 4));
    clan.mMembers.emplace("b", NGuild::SGuildMemberInfo("b", 8));
    clan.mMembers.emplace("c", NGuild::SGuildMemberInfo("c", 4));
    EXPECT_EQ(NGuildInfo::CountPending(clan), 2u);
    clan.mMembers.emplace("d", NGuild::SGuildMemberInfo("d", 4));
    EXPECT_EQ(NGuildInfo::CountPending(clan), 3u);
    EXPECT_EQ(NGuildInfo::CountPending(NGuild::SGuildInfo()), 0u);

    for (const char *blank : {"", " ", " \t\n", "\r\n"})
        EXPECT_TRUE(NGuildInfo::IsBlank(blank)) << blank;
    EXPECT_FALSE(NGuildInfo::IsBlank(" a "));

    // Starts from an entry that counts as an application: same clan, pending and no leave time.
    // Each check below then breaks a single condition.
    SGuildMembership entry;
    entry.id = "clan";
    entry.pending = true;
    EXPECT_TRUE(NGuildInfo::HasAppliedTo(&entry, "clan"));
    EXPECT_FALSE(NGuildInfo::HasAppliedTo(&entry, "other"));
    EXPECT_FALSE(NGuildInfo::HasAppliedTo(nullptr, "clan"));
    entry.leaveMS = 5;
    EXPECT_FALSE(NGuildInfo::HasAppliedTo(&entry, "clan"));
    // Puts the leave time back to 0, so the last check can fail only because of the pending flag.
    entry.leaveMS = 0;
    entry.pending = false;
    EXPECT_FALSE(NGuildInfo::HasAppliedTo(&entry, "clan"));
}

// The smallest clan tab: the contract's defaults.
class CContractTab final : public CGuildInfoSubScreen
{
public:
    // This override is all the class needs to be instantiated, so every other value the test reads
    // comes from the base class.
    int GetRequiredPermissions() override { return 8; }
};

TEST(GuildInfoSubScreen, TheContractTakesTheHostsObjectsAndNamesItsChildScreens)
{
    CContractTab tab;
    EXPECT_EQ(tab.GetChildScreenNames(),
              (std::vector<std::string> {"GuildOptionsScreen", "GuildSymbolCreatorScreen", "TextInputScreen", "PlayerStatsScreen"}));
    EXPECT_EQ(tab.GetTabMask(), 0);
    EXPECT_FALSE(tab.IsReadyToClose());
    EXPECT_FALSE(tab.bExclusiveElements);

    // The plain data type lacks the clan panels and layout. TakeHostData must refuse it, and a
    // null pointer, by returning false.
    SGenericInfoSubScreenData plain;
    EXPECT_FALSE(tab.TakeHostData(&plain));
    EXPECT_FALSE(tab.TakeHostData(nullptr));

    // The tab keeps the addresses of these objects and copies none of them, as the pointer
    // comparisons below show, so a host must keep them alive while the tab uses them.
    CBasePositionableObject container, upper, lower, overlay;
    container.SetPosition(3.0f, 40.0f);
    SGuildInfoSubScreenData data;
    data.pContainer = &container;
    data.pUpperPanel = &upper;
    data.pLowerFrame = &lower;
    data.vOverlayObjects = {&overlay};
    // Only area 10 is defined, which leaves area 7 to show what a lookup of a missing area gives.
    data.mLayout[10] = {10.0f, 123.0f, 400.0f, 139.0f};
    // Stops the test on a refusal, since the pointers and areas read next are filled by this call.
    ASSERT_TRUE(tab.TakeHostData(&data));
    EXPECT_EQ(tab.pContentRoot, &container);
    EXPECT_EQ(tab.pUpperPanel, &upper);
    EXPECT_EQ(tab.pLowerFrame, &lower);
    EXPECT_EQ(tab.vDrawObjects, (std::vector<CBasePositionableObject *> {&overlay}));
    // An area the host never defined reads as an empty rectangle at the origin.
    EXPECT_EQ(tab.mLayout[7], (tInfoLayoutRegion {0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(tab.mLayout[10], (tInfoLayoutRegion {10.0f, 123.0f, 400.0f, 139.0f}));

    // The root gets its own x of 7, different from the container's 3. FollowContainer takes over
    // only the y of 40, and a copied x would show up here.
    CBasePositionableObject root;
    root.SetPosition(7.0f, 0.0f);
    tab.FollowContainer(&root);
    EXPECT_FLOAT_EQ(root.GetPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(root.GetPosition().y, 40.0f);
}
} // namespace
