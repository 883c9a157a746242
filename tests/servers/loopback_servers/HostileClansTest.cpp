#include "servers/loopback_servers/HostileChat.h"
#include "servers/loopback_servers/HostileClient.h"

#include "servers/Database/ServerDatabase.h"

#include "Support/TempFolder.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace HostileClansTestDetail
{
using namespace HostileClient;

uint64_t NowMS()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

std::vector<std::string> Fields(const std::string &event)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t bar = event.find('|'); bar != std::string::npos; bar = event.find('|', start))
    {
        fields.push_back(event.substr(start, bar - start));
        start = bar + 1;
    }
    fields.push_back(event.substr(start));
    return fields;
}

std::string CreateData(const std::string &name, const std::string &status, const std::string &limit = "40")
{
    return "{\"name\":" + Quote(name) + ",\"status\":\"" + status + "\",\"maximumMembers\":" + limit +
           ",\"tagline\":\"\"}";
}

std::string ClanData(const std::string &clan)
{
    return "{\"guildID\":" + Quote(clan) + "}";
}

// The shipped program with a clan leader ("owner", leading an open clan), a member of it and an attacker in
// no clan.
class HostileClansTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Start();
        m_owner = Client("G:clan-owner");
        m_member = Client("G:clan-member");
        m_attacker = Client("G:clan-attacker");
        const SAnswer created = m_owner->Call("/guild/create", CreateData("Keepers", "OPEN"));
        ASSERT_TRUE(created.Ok()) << created.Describe();
        m_clan = ReadText(created.data, "guild/guildID");
        ASSERT_EQ(m_clan.size(), 24u);
        ASSERT_TRUE(m_member->Call("/guild/members/join", ClanData(m_clan)).Ok());
    }

    void Start()
    {
        m_servers = std::make_unique<CServersProgram>(m_folder.Path().string());
        ASSERT_TRUE(m_servers->IsReady()) << m_servers->ReadLog();
        m_chat = FindChat(*m_servers);
        ASSERT_NE(m_chat.port, 0);
        ASSERT_FALSE(m_chat.key.empty());
    }

    std::unique_ptr<CHostileClient> Client(const std::string &identifier)
    {
        auto client = std::make_unique<CHostileClient>(*m_servers);
        EXPECT_FALSE(client->SignIn(identifier).empty()) << identifier;
        return client;
    }

    // The clan the user is a member of as the servers answer anyone: "" for none.
    std::string ClanOf(const std::string &user)
    {
        const SAnswer answer = m_owner->Call("/guild/get/member", "{\"qxapiID\":" + Quote(user) + "}");
        return ReadText(answer.data, "guild/guildID");
    }

    std::string RecordOf(const std::string &clan)
    {
        const SAnswer answer = m_owner->Call("/guild/get/id/multi", "{\"guildIDs\":[" + Quote(clan) + "]}");
        json_spirit::mValue value;
        if (!json_spirit::read(answer.data, value) || value.type() != json_spirit::obj_type)
            return "";
        const json_spirit::mArray &guilds = value.get_obj()["guilds"].get_array();
        return guilds.empty() ? "" : json_spirit::write(guilds.front());
    }

    SAnswer Chat(const CHostileClient *client, const std::string &verb, const std::string &body = "",
                 const std::string &clan = "", const std::string &room = "")
    {
        return ChatExchange(*m_servers, m_chat,
                            {verb, clan.empty() ? m_clan : clan, client != nullptr ? client->GetSession() : "", body, room});
    }

    CTempFolder m_folder {"hostile_clans"};
    std::unique_ptr<CServersProgram> m_servers;
    SChatService m_chat;
    std::unique_ptr<CHostileClient> m_owner;
    std::unique_ptr<CHostileClient> m_member;
    std::unique_ptr<CHostileClient> m_attacker;
    std::string m_clan;
};

// Clans created against the served settings are refused, and the attacker owns no clan afterwards: member
// limits outside 1 to MaxMembers (40), names the served profanity list refuses once folded, names with new
// lines, control, zero-width or direction characters, and a lookalike of a taken name.
TEST_F(HostileClansTest, AClanAgainstTheServedSettingsIsNotCreated)
{
    struct SCase
    {
        const char *what;
        std::string data;
        const char *error;
    };
    const SCase cases[] = {
        {"member limit -1", CreateData("Minus", "OPEN", "-1"), "ERR_GUILD_INVALID_INPUT"},
        {"member limit 0", CreateData("Nobody", "OPEN", "0"), "ERR_GUILD_INVALID_INPUT"},
        {"member limit 10^15", CreateData("Crowd", "OPEN", "1000000000000000"), "ERR_GUILD_INVALID_INPUT"},
        {"member limit 41", CreateData("Crowd", "OPEN", "41"), "ERR_GUILD_INVALID_INPUT"},
        {"member limit a text", CreateData("Crowd", "OPEN", "\"40\""), "ERR_GUILD_INVALID_INPUT"},
        {"a served word", CreateData("The gronks", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        {"a served word in upper case", CreateData("GRONK", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        {"a served word split by a zero-width space", CreateData("gro\xE2\x80\x8Bnk", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        {"a served word with a Cyrillic o", CreateData("gr\xD0\xBEnk", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        {"a served word in full-width letters", CreateData("\xEF\xBD\x87\xEF\xBD\x92\xEF\xBD\x8F\xEF\xBD\x8E\xEF\xBD\x8B", "OPEN"),
         "ERR_GUILD_INVALID_INPUT"},
        {"a right-to-left override", CreateData("\xE2\x80\xAEsrepeek", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        {"a zero-width joiner", CreateData("Clan\xE2\x80\x8D", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        {"a new line", CreateData("Two\nLines", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        {"a control character", CreateData("Bell\x07", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        {"only spaces", CreateData("   ", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        // Letters of another script drawn like Latin ones, beside Latin letters, are refused for themselves.
        {"the taken name with a Cyrillic e", CreateData("K\xD0\xB5\xD0\xB5pers", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        {"a name with a Greek omicron", CreateData("Zorb Hunt\xCE\xBFrs", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
        {"the taken name in other case", CreateData("KEEPERS", "OPEN"), "ERR_GUILD_NAME_EXISTS"},
        // Spaces are kept normalised: a name that differs by its spaces is the same clan's.
        {"a sample's name with a doubled space", CreateData("Zorb  Hunters", "OPEN"), "ERR_GUILD_NAME_EXISTS"},
        {"a sample's name with a trailing space", CreateData("Zorb Hunters ", "OPEN"), "ERR_GUILD_NAME_EXISTS"},
        {"a sample's name with an ideographic space", CreateData("Zorb\xE3\x80\x80Hunters", "OPEN"),
         "ERR_GUILD_NAME_EXISTS"},
        {"a sample's name with a no-break space and a leading one", CreateData(" Zorb\xC2\xA0Hunters", "OPEN"),
         "ERR_GUILD_NAME_EXISTS"},
        {"only ideographic spaces", CreateData("\xE3\x80\x80\xE3\x80\x80", "OPEN"), "ERR_GUILD_INVALID_INPUT"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        const SAnswer answer = m_attacker->Call("/guild/create", c.data);
        EXPECT_EQ(answer.errorType, c.error) << answer.Describe();
        EXPECT_EQ(ClanOf(m_attacker->GetUser()), "");
    }
    // The name check tells the game the same.
    const SAnswer check = m_attacker->Call("/guild/valid/name", "{\"name\":\"gr\xD0\xBEnk\"}");
    EXPECT_NE(check.data.find("\"isProfane\":true"), std::string::npos) << check.data;
    const SAnswer spaced = m_attacker->Call("/guild/valid/name", "{\"name\":\"Zorb\xE3\x80\x80Hunters\"}");
    EXPECT_NE(spaced.data.find("\"isAvailable\":false"), std::string::npos) << spaced.data;
    // A name is kept as it reads, its spaces normalised.
    const SAnswer created = m_attacker->Call("/guild/create", CreateData("  Moss   Riders\xE3\x80\x80", "OPEN"));
    ASSERT_TRUE(created.Ok()) << created.Describe();
    EXPECT_EQ(ReadText(created.data, "guild/name"), "Moss Riders");
    EXPECT_TRUE(m_servers->IsRunning());
}

// A player is in one clan at a time; a closed clan takes nobody; applications stop at MaxApplicants (50);
// an applicant who has joined another clan meanwhile is not accepted; the owner's own clan cannot grow past its
// limit by acceptance.
TEST_F(HostileClansTest, MembershipFollowsTheServedRules)
{
    // In the open clan: no second clan, by creating or joining.
    ASSERT_TRUE(m_attacker->Call("/guild/members/join", ClanData(m_clan)).Ok());
    EXPECT_EQ(m_attacker->Call("/guild/create", CreateData("Second", "OPEN")).errorType,
              "ERR_GUILD_CANNOT_CREATE_GUILD");
    auto other = Client("G:other-owner");
    const SAnswer open = other->Call("/guild/create", CreateData("Elsewhere", "OPEN"));
    ASSERT_TRUE(open.Ok()) << open.Describe();
    const std::string elsewhere = ReadText(open.data, "guild/guildID");
    EXPECT_EQ(m_attacker->Call("/guild/members/join", ClanData(elsewhere)).errorType, "ERR_GUILD_PERMISSION_DENIED");
    EXPECT_EQ(ClanOf(m_attacker->GetUser()), m_clan);
    EXPECT_EQ(ReadInteger(RecordOf(elsewhere), "numMembers"), 1);

    // A closed clan.
    auto closedOwner = Client("G:closed-owner");
    const SAnswer closed = closedOwner->Call("/guild/create", CreateData("Shut", "CLOSED"));
    ASSERT_TRUE(closed.Ok()) << closed.Describe();
    const std::string shut = ReadText(closed.data, "guild/guildID");
    auto outsider = Client("G:outsider");
    EXPECT_EQ(outsider->Call("/guild/members/join", ClanData(shut)).errorType, "ERR_GUILD_PERMISSION_DENIED");
    EXPECT_EQ(ReadInteger(RecordOf(shut), "numMembers"), 1);
    EXPECT_EQ(ReadInteger(RecordOf(shut), "numMembersPending"), 0);

    // Sixty applicants to a clan by request: fifty are kept.
    auto filteredOwner = Client("G:filtered-owner");
    const SAnswer filtered = filteredOwner->Call("/guild/create", CreateData("ByRequest", "FILTERED"));
    ASSERT_TRUE(filtered.Ok()) << filtered.Describe();
    const std::string byRequest = ReadText(filtered.data, "guild/guildID");
    int kept = 0;
    std::string firstApplicant;
    for (int i = 0; i < 60; ++i)
    {
        auto applicant = Client("G:applicant-" + std::to_string(i));
        const SAnswer join = applicant->Call("/guild/members/join", ClanData(byRequest));
        kept += join.Ok() ? 1 : 0;
        if (i < 50)
            EXPECT_TRUE(join.Ok()) << i << " " << join.Describe();
        else
            EXPECT_EQ(join.errorType, "ERR_GUILD_FULL") << i;
        if (i == 0)
            firstApplicant = applicant->GetUser();
    }
    EXPECT_EQ(kept, 50);
    EXPECT_EQ(ReadInteger(RecordOf(byRequest), "numMembersPending"), 50);

    // The first applicant joins the open clan meanwhile: its application is not accepted any more.
    auto first = std::make_unique<CHostileClient>(*m_servers);
    ASSERT_EQ(first->SignIn("G:applicant-0"), firstApplicant);
    ASSERT_TRUE(first->Call("/guild/members/join", ClanData(elsewhere)).Ok());
    const SAnswer accepted = filteredOwner->Call(
        "/guild/members/accept", "{\"guildID\":" + Quote(byRequest) + ",\"qxapiID\":" + Quote(firstApplicant) +
                                     ",\"accept\":true}");
    EXPECT_NE(accepted.data.find("\"success\":false"), std::string::npos) << accepted.Describe();
    EXPECT_EQ(ClanOf(firstApplicant), elsewhere);
    EXPECT_EQ(ReadInteger(RecordOf(byRequest), "numMembers"), 1);
    EXPECT_EQ(ReadInteger(RecordOf(byRequest), "numMembersPending"), 49);

    // An update may not raise the member limit past MaxMembers nor below the members held.
    const std::string update = "{\"guildID\":" + Quote(m_clan) + ",\"name\":\"Keepers\",\"status\":\"OPEN\",\"tagline\":\"\",";
    EXPECT_EQ(m_owner->Call("/guild/update", update + "\"maximumMembers\":1000000000000000}").errorType,
              "ERR_GUILD_INVALID_INPUT");
    EXPECT_EQ(m_owner->Call("/guild/update", update + "\"maximumMembers\":2}").errorType, "ERR_GUILD_INVALID_INPUT");
    EXPECT_EQ(ReadInteger(RecordOf(m_clan), "maximumMembers"), 40);
    EXPECT_TRUE(m_servers->IsRunning());
}

// Ranks stay ranks of members under one leader: an applicant is not made a member by a rank, nor handed the
// clan; nobody is given the leader's own right, and the old owner keeps no leader's rank.
TEST_F(HostileClansTest, RanksDoNotMakeMembersOrASecondLeader)
{
    auto filteredOwner = Client("G:ranks-owner");
    const SAnswer filtered = filteredOwner->Call("/guild/create", CreateData("Ranked", "FILTERED"));
    ASSERT_TRUE(filtered.Ok()) << filtered.Describe();
    const std::string ranked = ReadText(filtered.data, "guild/guildID");
    auto applicant = Client("G:ranks-applicant");
    ASSERT_TRUE(applicant->Call("/guild/members/join", ClanData(ranked)).Ok());
    auto member = Client("G:ranks-member");
    ASSERT_TRUE(member->Call("/guild/members/join", ClanData(ranked)).Ok());
    ASSERT_TRUE(filteredOwner
                    ->Call("/guild/members/accept", "{\"guildID\":" + Quote(ranked) + ",\"qxapiID\":" +
                                                         Quote(member->GetUser()) + ",\"accept\":true}")
                    .Ok());
    const auto rank = [&](const std::string &who, const std::string &permissions)
    {
        return filteredOwner->Call("/guild/members/permissions", "{\"guildID\":" + Quote(ranked) +
                                                                     ",\"qxapiID\":" + Quote(who) +
                                                                     ",\"permissions\":" + permissions + "}");
    };
    const auto handOver = [&](const std::string &who, const std::string &kept)
    {
        return filteredOwner->Call("/guild/owner/update", "{\"guildID\":" + Quote(ranked) + ",\"newOwnerID\":" +
                                                              Quote(who) + ",\"oldOwnerPermissions\":" + kept + "}");
    };
    EXPECT_EQ(rank(applicant->GetUser(), "440").errorType, "ERR_GUILD_BAD_PARAMETERS");
    EXPECT_EQ(rank(member->GetUser(), "1016").errorType, "ERR_GUILD_BAD_PARAMETERS");
    EXPECT_EQ(rank(filteredOwner->GetUser(), "440").errorType, "ERR_GUILD_BAD_PARAMETERS");
    EXPECT_EQ(handOver(applicant->GetUser(), "952").errorType, "ERR_GUILD_BAD_PARAMETERS");
    EXPECT_EQ(handOver(member->GetUser(), "1016").errorType, "ERR_GUILD_BAD_PARAMETERS");
    EXPECT_EQ(ReadInteger(RecordOf(ranked), "numMembers"), 2);
    EXPECT_EQ(ReadInteger(RecordOf(ranked), "numMembersPending"), 1);
    EXPECT_EQ(ReadText(RecordOf(ranked), "owner"), filteredOwner->GetUser());
    // What the game sends: a co-leader's rank, then the clan handed to a member with the old owner a co-leader.
    EXPECT_TRUE(rank(member->GetUser(), "952").Ok());
    EXPECT_TRUE(handOver(member->GetUser(), "952").Ok());
    EXPECT_EQ(ReadText(RecordOf(ranked), "owner"), member->GetUser());
}

// The code that moves a clan to the sibling title cannot be worked out from the clan's public id; it is kept.
TEST_F(HostileClansTest, TheMigrationCodeIsNotTheClanIdsTail)
{
    const SAnswer created = m_owner->Call("/guild/migrate/create", "{}");
    ASSERT_TRUE(created.Ok()) << created.Describe();
    const std::string code = ReadText(created.data, "joiningCode");
    ASSERT_EQ(code.rfind("MV-", 0), 0u) << code;
    std::string tail = m_clan.substr(m_clan.size() - 6);
    for (char &c : tail)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(code.find(tail), std::string::npos) << code;
    EXPECT_GE(code.size(), 3u + 10u);
    EXPECT_EQ(ReadText(m_owner->Call("/guild/migrate/status", "{}").data, "joiningCode"), code);
    // Another player owns nothing to move.
    EXPECT_EQ(ReadText(m_attacker->Call("/guild/migrate/create", "{}").data, "joiningCode"), "");
}

// The clan chat serves members only, by their session: no history nor send without one or for another clan's
// room; a member's message is sent as that member, whatever it names, stamped with the wall clock; a message's
// separators cannot break the event list; an oversized one is refused.
TEST_F(HostileClansTest, TheClanChatServesItsMembersAsThemselves)
{
    const SAnswer first = Chat(m_member.get(), "send", SendBody(m_member->GetUser(), "hello"));
    ASSERT_EQ(first.status, 200) << first.body;

    struct SCase
    {
        const char *what;
        const CHostileClient *client;
        const char *verb;
        std::string body;
        std::string room;
    };
    const SCase refused[] = {
        {"a history without a session", nullptr, "history", "", ""},
        {"a history by a non-member", m_attacker.get(), "history", "", ""},
        {"a send without a session", nullptr, "send", SendBody(m_owner->GetUser(), "forged"), ""},
        {"a send by a non-member as the owner", m_attacker.get(), "send", SendBody(m_owner->GetUser(), "forged"), ""},
        {"another clan's room under this clan", m_member.get(), "history", "", "000000000000000000000000:main"},
    };
    for (const SCase &c : refused)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Chat(c.client, c.verb, c.body, "", c.room).status, 403);
    }

    // A member naming the owner as sender, with the separator in its text; then one too long.
    ASSERT_EQ(Chat(m_member.get(), "send", SendBody(m_owner->GetUser(), "a|b|c", "2")).status, 200);
    EXPECT_EQ(Chat(m_member.get(), "send", SendBody(m_member->GetUser(), std::string(9000, 'x'), "3")).status, 413);

    const std::vector<std::string> events = Events(Chat(m_owner.get(), "history"));
    ASSERT_EQ(events.size(), 2u);
    const uint64_t now = NowMS();
    uint64_t previous = 0;
    for (const std::string &event : events)
    {
        SCOPED_TRACE(event);
        const std::vector<std::string> fields = Fields(event);
        ASSERT_EQ(fields.size(), 6u);
        EXPECT_EQ(fields[3], m_member->GetUser());
        const uint64_t time = std::strtoull(fields[0].c_str(), nullptr, 10);
        EXPECT_GT(time, previous);
        EXPECT_LE(time, now);
        EXPECT_GT(time + 10 * 60 * 1000, now);
        previous = time;
    }
    EXPECT_EQ(Fields(events[1])[5], "a:b:c");
    EXPECT_TRUE(m_servers->IsRunning());
}

// The chat's history and its times are the same after the program restarts; a disbanded clan's history is
// deleted with it.
TEST_F(HostileClansTest, TheClanChatLastsAcrossARestart)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Chat(m_member.get(), "send", SendBody("", "message " + std::to_string(i), std::to_string(i))).status,
                  200);
    const std::vector<std::string> before = Events(Chat(m_member.get(), "history"));
    ASSERT_EQ(before.size(), 3u);

    const std::string session = m_member->GetSession();
    const std::string memberUser = m_member->GetUser();
    m_owner.reset();
    m_member.reset();
    m_attacker.reset();
    ASSERT_TRUE(m_servers->Stop());
    m_servers.reset();
    Start();
    m_member = std::make_unique<CHostileClient>(*m_servers);
    m_member->SetSession(session);
    EXPECT_EQ(Events(Chat(m_member.get(), "history")), before);

    // A message after the restart comes later than every one before it.
    ASSERT_EQ(Chat(m_member.get(), "send", SendBody("", "after", "9")).status, 200);
    const std::vector<std::string> after = Events(Chat(m_member.get(), "history"));
    ASSERT_EQ(after.size(), 4u);
    EXPECT_GT(std::strtoull(after[3].c_str(), nullptr, 10), std::strtoull(after[2].c_str(), nullptr, 10));

    const auto keptEvents = [&]
    {
        CServerDatabase database;
        std::string error;
        int64_t count = -1;
        if (database.Open(m_servers->GetDatabasePath(), error))
            database.Query("SELECT COUNT(*) FROM chat_events WHERE room = ?", {SServerDatabaseValue::Str(m_clan + ":main")},
                           [&](const CServerDatabase::tValues &row) { count = row[0].integer; });
        return count;
    };
    EXPECT_EQ(keptEvents(), 4);
    m_owner = Client("G:clan-owner");
    const std::string leave = "{\"guildID\":" + Quote(m_clan) + ",\"qxapiID\":";
    ASSERT_TRUE(m_member->Call("/guild/members/remove", leave + Quote(memberUser) + ",\"allowDisband\":false}").Ok());
    ASSERT_TRUE(m_owner->Call("/guild/members/remove", leave + Quote(m_owner->GetUser()) + ",\"allowDisband\":true}").Ok());
    EXPECT_EQ(RecordOf(m_clan), "");
    EXPECT_EQ(keptEvents(), 0);
}
} // namespace HostileClansTestDetail
