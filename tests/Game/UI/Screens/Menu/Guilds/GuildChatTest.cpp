/*
 * Checks the rules of the guild chat apart from its screen: where a row sits, whose name and role
 * it shows, what may be sent, which shared matches can be watched, and when to add a date header,
 * refetch or scroll. Messages and shares carry claims by their sender, so ResolveSender checks
 * names and roles against the clan's member table, and ReadShare and IsWatchableMatchID guard what
 * a share contains. The rules take earlier state, such as the previous row or time, as arguments;
 * CRefetchThrottle is the one that keeps its own.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildChat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace GuildChatTestDetail
{
using NGuildChat::ePlacement;

// The local time zone set for a test, put back after.
struct STimeZone
{
    // Changes the environment of the whole process, so the object has to live as long as the local
    // dates are being asked for. The old value is copied into a string first, because the pointer
    // from getenv may not survive setenv. tzset makes the time functions take up the new zone.
    explicit STimeZone(const char *zone)
    {
        if (const char *old = std::getenv("TZ"))
            previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Removes TZ if it was not set before. Setting it to an empty text instead would not be the
    // same, as that also chooses a zone.
    ~STimeZone()
    {
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Empty optional means TZ was not set at all, which differs from a TZ set to an empty text.
    std::optional<std::string> previous;
};

// Builds a clan keyed by player id: Ann as a member with role 8, Boss as the leader with 1016, and
// an applicant with role 4. The applicant is in the table but must not be treated as a member. The
// names are in the stats, which is where the chat has to take them from.
NGuild::SGuildInfo Clan()
{
    NGuild::SGuildInfo clan;
    clan.sGuildID = "clan";
    for (const auto &[id, role, name] : std::vector<std::tuple<std::string, std::int32_t, std::string>> {
             {"ann-id", 8, "Ann"}, {"boss-id", 1016, "Boss"}, {"applicant", 4, "Pending Pat"}})
    {
        NGuild::SGuildMemberInfo member(id, role);
        member.sStats.Name = name;
        clan.mMembers.emplace(id, member);
    }
    return clan;
}

// Makes a message as it arrives, with the name and rank it claims. The tests give false claims
// here to see whether the member table overrules them.
CChatMessage Received(CChatMessage::eChatMessageType type, const std::string &from, const std::string &name,
                      std::int32_t rank)
{
    CChatMessage message(type, "text", "id", from, 1000, false);
    message.sName = name;
    message.iRank = rank;
    return message;
}
} // namespace GuildChatTestDetail

using namespace GuildChatTestDetail;

TEST(GuildChatRules, RowsAlternateBySenderAndSitOnTheSideOfWhoseTheyAre)
{
    struct SCase
    {
        std::int32_t type;
        std::string sender;
        bool side;
        ePlacement placement;
    };
    // The local player is "a": their rows on the right, everyone else's on the left, the system's in the middle;
    // the side flag alternates with the sender (the first keeps its own, false), a system message passing it on.
    const std::vector<SCase> chain {
        {CChatMessage::eRegular, "a", false, ePlacement::Right},
        {CChatMessage::eRegular, "a", false, ePlacement::Right},
        {CChatMessage::eRegular, "b", true, ePlacement::Left},
        {CChatMessage::eSystem, "c", false, ePlacement::Centre},
        {CChatMessage::eNeutralAnnounce, "c", false, ePlacement::Left},
        {CChatMessage::eReplay, "a", true, ePlacement::Right},
        {CChatMessage::eRegular, "b", false, ePlacement::Left},
    };
    // The loop carries the sender and side of the row just handled into the next call, as the list
    // does when rows are appended. The first row has no predecessor and keeps the side passed as
    // the last argument.
    bool hasPrevious = false;
    std::string previousSender;
    bool previousSide = false;
    for (std::size_t i = 0; i < chain.size(); ++i)
    {
        SCOPED_TRACE(i);
        // A change of sender flips the side and the same sender keeps it: "b" after "a" turns
        // false to true, "c" turns it back to false, and the second "c" row stays at false,
        // although the two rows are of different types and sit in different places.
        const bool side = NGuildChat::NextSide(hasPrevious, previousSender, previousSide, chain[i].sender, false);
        EXPECT_EQ(side, chain[i].side);
        EXPECT_EQ(NGuildChat::PlacementOf(chain[i].type, chain[i].sender == "a"), chain[i].placement);
        hasPrevious = true;
        previousSender = chain[i].sender;
        previousSide = side;
    }
}

TEST(GuildChatRules, TypesDecideTheRowAndTheRefetch)
{
    struct SCase
    {
        std::int32_t type;
        bool row;
        bool refetch;
    };
    // Types 1 to 8 have a row, and the neighbours 0, 9 and -1 show that values outside are
    // refused. Type 1 is the one with a row that asks for no refetch.
    for (const SCase &c : std::vector<SCase> {{0, false, false}, {1, true, false}, {2, true, true}, {3, true, true},
                                             {4, true, true}, {5, true, true}, {6, true, true}, {7, true, true},
                                             {8, true, true}, {9, false, false}, {-1, false, false}})
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(NGuildChat::HasRow(c.type), c.row);
        EXPECT_EQ(NGuildChat::AsksRefetch(c.type), c.refetch);
    }
}

TEST(GuildChatRules, NamesAndRolesComeFromTheMemberTable)
{
    const NGuild::SGuildInfo clan = Clan();
    struct SCase
    {
        const char *what;
        CChatMessage message;
        std::int32_t type;
        std::string name;
        std::int32_t rank;
    };
    // Ordinary messages are resolved by sender id: Ann claiming to be "Boss" with 1016 becomes
    // "Ann" with 8, and a claimed role is dropped to -1 when the sender is no member.
    // Announcements are resolved by the name they are about: sent under Ann's id about "Boss" with
    // rank 8, the row gets 1016. A system message from a member's id becomes a regular one, so
    // that a member cannot speak as the system.
    const std::vector<SCase> cases {
        {"a member posing as the leader shows as herself", Received(CChatMessage::eRegular, "ann-id", "Boss", 1016),
         CChatMessage::eRegular, "Ann", 8},
        {"a member's system message is a regular one", Received(CChatMessage::eSystem, "ann-id", "", -1),
         CChatMessage::eRegular, "Ann", 8},
        {"a member's share shows the member", Received(CChatMessage::eReplay, "boss-id", "Bob", 8),
         CChatMessage::eReplay, "Boss", 1016},
        {"a non-member without a name is someone", Received(CChatMessage::eRegular, "gone", "", 952),
         CChatMessage::eRegular, NGuildChat::kSomeone, -1},
        {"a non-member keeps a given name but no role", Received(CChatMessage::eRegular, "gone", "Old Friend", 1016),
         CChatMessage::eRegular, "Old Friend", -1},
        {"an applicant is no member", Received(CChatMessage::eRegular, "applicant", "", 4), CChatMessage::eRegular,
         NGuildChat::kSomeone, -1},
        {"an empty sender is no member", Received(CChatMessage::eSystem, "", "", -1), CChatMessage::eSystem, "", -1},
        {"an announcement keeps its subject and takes the subject's role",
         Received(CChatMessage::ePositiveAnnounce, "ann-id", "Boss", 8), CChatMessage::ePositiveAnnounce, "Boss", 1016},
        {"an announcement about a non-member has no role icon",
         Received(CChatMessage::eNegativeAnnounce, "boss-id", "Gone Greg", 952), CChatMessage::eNegativeAnnounce,
         "Gone Greg", -1},
        {"an announcement with an empty name stays empty", Received(CChatMessage::eNeutralAnnounce, "gone", "", -1),
         CChatMessage::eNeutralAnnounce, "", -1},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        // ResolveSender changes the message in place, so each case works on a copy.
        CChatMessage message = c.message;
        NGuildChat::ResolveSender(message, &clan);
        EXPECT_EQ(message.eType, c.type);
        EXPECT_EQ(message.sName, c.name);
        EXPECT_EQ(message.iRank, c.rank);
    }
    // Without a clan record nothing changes.
    CChatMessage untouched = Received(CChatMessage::eSystem, "ann-id", "Boss", 1016);
    NGuildChat::ResolveSender(untouched, nullptr);
    EXPECT_EQ(untouched.eType, CChatMessage::eSystem);
    EXPECT_EQ(untouched.sName, "Boss");
    EXPECT_EQ(untouched.iRank, 1016);
}

TEST(GuildChatRules, SendingTakesTheRoleFromTheTableAndRefusesBlankText)
{
    const NGuild::SGuildInfo clan = Clan();
    // The role sent comes from the table. An unknown id, an empty id and a missing clan record all
    // fall back to the plain member role 8, so a failed lookup cannot raise anyone's role.
    EXPECT_EQ(NGuildChat::SendRole(&clan, "boss-id"), 1016);
    EXPECT_EQ(NGuildChat::SendRole(&clan, "stranger"), 8);
    EXPECT_EQ(NGuildChat::SendRole(&clan, ""), 8);
    EXPECT_EQ(NGuildChat::SendRole(nullptr, "boss-id"), 8);
    // Text made up of spaces, tabs and line breaks counts as blank. Blanks around real text do not
    // stop it from being sent.
    for (const auto &[text, sendable] : std::vector<std::pair<std::string, bool>> {
             {"", false}, {" ", false}, {" \t\n ", false}, {"hi", true}, {"  hi ", true}})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(NGuildChat::CanSend(text), sendable);
    }
    // Only a waiting send is completed, and only by its own id.
    EXPECT_FALSE(NGuildChat::CompletesSend("", ""));
    EXPECT_FALSE(NGuildChat::CompletesSend("", "x1"));
    EXPECT_FALSE(NGuildChat::CompletesSend("x1", "x2"));
    EXPECT_TRUE(NGuildChat::CompletesSend("x1", "x1"));
    // These replies arrive in place of a message id, so they have to be told apart from a real one
    // such as "x1".
    for (const char *failed : {"", "ERROR", "EMPTY_MESSAGE"})
        EXPECT_TRUE(NGuildChat::IsFailedSendID(failed)) << failed;
    EXPECT_FALSE(NGuildChat::IsFailedSendID("x1"));
}

TEST(GuildChatRules, ShareTextsAreReadWithoutThrowingAndOnlyPlainMatchIDsAreWatched)
{
    // Writes a share and reads it back, so that ToJSON and ReadShare are held to the same format,
    // lists included.
    SShareInfo written;
    written.match_id = "ab12cd";
    written.name_p1 = "Ann";
    written.loadout_p2 = {"IceTower"};
    written.hand_p1 = {3, 4};
    SShareInfo read;
    ASSERT_TRUE(NGuildChat::ReadShare(written.ToJSON(), read));
    EXPECT_EQ(read.match_id, "ab12cd");
    EXPECT_EQ(read.name_p1, "Ann");
    EXPECT_EQ(read.loadout_p2, written.loadout_p2);
    EXPECT_EQ(read.hand_p1, written.hand_p1);
    // Past the leading version the members are found by name.
    ASSERT_TRUE(NGuildChat::ReadShare(R"({"version":1,"":{"name_p2":"Bo","match_id":"zz9"}})", read));
    EXPECT_EQ(read.match_id, "zz9");
    EXPECT_EQ(read.name_p2, "Bo");

    // Covers broken JSON, a wrong outer type and members of the wrong type. The last one holds a
    // well-formed id behind a bad version: had "ab" been taken over before the failure, the check
    // below would find it watchable.
    for (const char *bad : {"not json", "", "{\"version\":1,\"\":", "[1,2]", R"({"version":1,"":{"match_id":5}})",
                            R"({"version":"x","":{"match_id":"ab"}})"})
    {
        SCOPED_TRACE(bad);
        SShareInfo info;
        // The space makes this id unwatchable, so the check passes if ReadShare leaves the old
        // value alone as well as if it clears it. It fails if an id from the bad text gets
        // through.
        info.match_id = "left over";
        EXPECT_NO_THROW(NGuildChat::ReadShare(bad, info));
        EXPECT_FALSE(NGuildChat::IsWatchableMatchID(info.match_id));
    }

    struct SCase
    {
        std::string id;
        bool watchable;
    };
    // An id is 1 to 64 ASCII letters or digits: 64 pass and 65 do not. Slashes, spaces, percent
    // signs, underscores and bytes outside ASCII are refused, so an accepted id cannot alter a
    // path or address it is put into.
    for (const SCase &c : std::vector<SCase> {{"ab12cd", true}, {"AB12CD", true}, {std::string(64, 'a'), true},
                                             {std::string(65, 'a'), false}, {std::string(200, 'a'), false},
                                             {"", false}, {"ab/cd", false}, {"ab cd", false}, {"ab%2F", false},
                                             {"\xc3\xa9t\xc3\xa9", false}, {"a_b", false}})
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(NGuildChat::IsWatchableMatchID(c.id), c.watchable);
        // A watch button carries its match id in its name, behind the prefix. The id is checked
        // again when it is taken out, so a refused one comes back empty.
        EXPECT_EQ(NGuildChat::MatchIDOfButton(NGuildChat::kWatchPrefix + c.id), c.watchable ? c.id : "");
    }
    // A name has to begin with the prefix; having it further in, after an "x", is not enough.
    EXPECT_EQ(NGuildChat::MatchIDOfButton("Chat_Send"), "");
    EXPECT_EQ(NGuildChat::MatchIDOfButton("xview_replay_ab"), "");
}

// In a POSIX zone text the sign is reversed, so "XYZ-10" lies east of UTC. Spelling the offset out
// also keeps the test independent of the zone files on the machine.
TEST(GuildChatRules, DateHeadersFollowTheLocalDay)
{
    // Ten hours ahead of UTC.
    STimeZone zone("XYZ-10");
    // 2023-11-14 11:06:40 UTC (local 21:06 on the 14th), 21:56:40 UTC (local 07:56 on the 15th) and
    // 2023-11-15 03:46:40 UTC (local 13:46 on the 15th).
    const std::int64_t evening = 1699960000;
    const std::int64_t nextMorning = 1699999000;
    const std::int64_t nextAfternoon = 1700020000;
    struct SCase
    {
        bool hasPrevious;
        std::int64_t previous;
        std::int64_t now;
        bool header;
    };
    // The first row has no predecessor and gets a header whatever the previous time says. The two
    // middle cases pull the UTC day and the local day apart in both directions, so a comparison by
    // UTC day would fail them both.
    for (const SCase &c : std::vector<SCase> {
             {false, 0, evening, true},
             {true, evening, nextMorning, true},       // one UTC day, two local days
             {true, nextMorning, nextAfternoon, false}, // two UTC days, one local day
             {true, evening, evening + 60, false},
         })
    {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(NGuildChat::NeedsDateHeader(c.hasPrevious, c.previous, c.now), c.header);
    }
    // The parts are ready to show: months count from 1 and the year is written in full, unlike the
    // fields of the C library's tm.
    const NGuildChat::SDate date = NGuildChat::LocalDate(nextMorning);
    EXPECT_EQ(date.day, 15);
    EXPECT_EQ(date.month, 11);
    EXPECT_EQ(date.year, 2023);
    EXPECT_EQ(NGuildChat::LocalDate(evening).day, 14);
}

TEST(GuildChatRules, AtMostOneRefetchEveryTenSeconds)
{
    // The first request is taken at once, at time 0. The loop runs to 0.45 * 19 = 8.55 seconds, so
    // the other nineteen fall within the ten seconds and are refused.
    NGuildChat::CRefetchThrottle throttle;
    int taken = 0;
    // Twenty announcement batches within ten seconds.
    for (int i = 0; i < 20; ++i)
        taken += throttle.Take(0.45 * i) ? 1 : 0;
    EXPECT_EQ(taken, 1);
    // A refused request must not restart the wait: if this one at 9.99 did, the next at 10.0 would
    // fail. Ten seconds exactly are enough, and the wait then counts from the last one taken, so
    // 15.0 is too early and 25.0 is not.
    EXPECT_FALSE(throttle.Take(9.99));
    EXPECT_TRUE(throttle.Take(10.0));
    EXPECT_FALSE(throttle.Take(15.0));
    EXPECT_TRUE(throttle.Take(25.0));
}

TEST(GuildChatRules, TheListFollowsNewRowsOnlyFromItsEnd)
{
    struct SCase
    {
        float offset;
        float content;
        float list;
        bool follows;
    };
    // The columns are offset, content height and list height. The end of the list lies at list -
    // content, so 300 of content in a list of 100 ends at -200. An offset of -199.5 still counts
    // as the end, which allows for small rounding, while at -150 the player is reading older rows
    // and must not be moved. Content of 50 fits into the list, so offset 0 is already its end.
    for (const SCase &c : std::vector<SCase> {{0.0f, 50.0f, 100.0f, true},
                                             {0.0f, 300.0f, 100.0f, false},
                                             {-200.0f, 300.0f, 100.0f, true},
                                             {-199.5f, 300.0f, 100.0f, true},
                                             {-150.0f, 300.0f, 100.0f, false}})
    {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(NGuildChat::FollowsNewRows(c.offset, c.content, c.list), c.follows);
    }
}
