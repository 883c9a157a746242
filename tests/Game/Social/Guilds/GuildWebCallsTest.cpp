/*
 * Drives each guild web call through the loopback service and checks the three things a caller
 * depends on: when the result event arrives, what it holds, and what was sent. Refused calls are
 * checked right after they return, without pumping; sent ones are pumped until their event is in
 * the log. Later tests script errors and odd answers into the service, download the public guild
 * files, parse a stored record and decide whether a clan may migrate. Several tests build on the
 * state left by their earlier steps, so the order of table rows and of added clans matters.
 */
#include "Game/Social/Guilds/GuildWebCalls.h"

#include "GuildLoopback.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace GuildWebCallsTests
{
using namespace GuildLoopback;
using namespace NGuild;

using tCall = std::function<void(CEventManager *events, bool online)>;

// One web call with arguments it accepts, and (where it has a refusal) arguments it refuses.
struct SCallCase
{
    const char *name;
    // Points at a typeid result, which lives until the program ends, so the table can be returned
    // without owning it.
    const std::type_info *event;
    tCall accepted;
    // Null for calls with no arguments to refuse; the refused pass skips those rows.
    tCall refused;
    // The whole sMessage expected in the event, compared as text, so rewording a message means
    // changing it here too.
    const char *refusal;
};

// Lambdas that use the local clan data capture it by copy, because they run after this function
// has returned and references would dangle.
std::vector<SCallCase> CallCases()
{
    SGuildInfo named;
    named.sGuildID = "5f0000000000000000000001";
    named.sGuildName = "Red Fox";
    named.eStatus = EStatus::OPEN;
    // Differs from the accepted clan in its name alone, so the refusal can come from nothing else.
    SGuildInfo unnamed = named;
    unnamed.sGuildName.clear();
    const std::string id = named.sGuildID;
    // The grant row refuses MEMBER itself, which is why its message shows 8 on both sides: the
    // permission has to be above that value, not equal to it.
    return {
        {"create", &typeid(CCreateGuildResultEvent), [=](CEventManager *e, bool o) { CreateGuild(e, o, named); },
         [=](CEventManager *e, bool o) { CreateGuild(e, o, unnamed); },
         "CreateGuild() - _sGuildInfo.sGuildName can not be empty string"},
        {"update", &typeid(CUpdateGuildResultEvent), [=](CEventManager *e, bool o) { UpdateGuild(e, o, named); },
         [=](CEventManager *e, bool o) { UpdateGuild(e, o, SGuildInfo()); },
         "UpdateGuild() - _sGuildInfo.sGuildID can not be empty string"},
        {"find", &typeid(CFindGuildsResultEvent), [](CEventManager *e, bool o) { FindGuilds(e, o, 0, true, -1, "a", {}); },
         nullptr, nullptr},
        {"fetch", &typeid(CFetchGuildsResultEvent), [=](CEventManager *e, bool o) { FetchGuilds(e, o, nullptr, {id}, true); },
         [](CEventManager *e, bool o) { FetchGuilds(e, o, nullptr, {}, true); },
         "FetchGuilds() - _sGuildIDs can not be empty vector"},
        {"check name", &typeid(CCheckGuildNameResultEvent), [](CEventManager *e, bool o) { CheckGuildName(e, o, "N"); },
         nullptr, nullptr},
        {"join", &typeid(CJoinGuildResultEvent), [=](CEventManager *e, bool o) { JoinGuild(e, o, id); },
         [](CEventManager *e, bool o) { JoinGuild(e, o, ""); }, "JoinGuild() - _sGuildID can not be empty string"},
        {"leave", &typeid(CLeaveGuildResultEvent), [=](CEventManager *e, bool o) { LeaveGuild(e, o, id, false); },
         [](CEventManager *e, bool o) { LeaveGuild(e, o, "", false); }, "LeaveGuild() - _sGuildID can not be empty string"},
        {"members", &typeid(CFetchMembersResultEvent), [=](CEventManager *e, bool o) { FetchMembers(e, o, id, 5, {}); },
         [](CEventManager *e, bool o) { FetchMembers(e, o, "", 5, {}); },
         "FetchMembers() - _sGuildID can not be empty string"},
        {"remove", &typeid(CRemoveMemberResultEvent), [=](CEventManager *e, bool o) { RemoveMember(e, o, id, "m"); },
         [=](CEventManager *e, bool o) { RemoveMember(e, o, id, ""); },
         "RemoveMember() - _sMemberID can not be empty string"},
        {"accept", &typeid(CAcceptMemberResultEvent), [=](CEventManager *e, bool o) { AcceptMember(e, o, id, "m", true); },
         [](CEventManager *e, bool o) { AcceptMember(e, o, "", "m", true); },
         "AcceptMember() - _sGuildID can not be empty string"},
        {"accept many", &typeid(CAcceptMemberMultiResultEvent),
         [=](CEventManager *e, bool o) { AcceptMember(e, o, id, std::vector<std::string> {"m"}, true); },
         [=](CEventManager *e, bool o) { AcceptMember(e, o, id, std::vector<std::string> {}, true); },
         "AcceptMember() - _sMemberIDs can not be empty vector"},
        {"grant", &typeid(CAddPermissionsResultEvent),
         [=](CEventManager *e, bool o) { AddPermissions(e, o, id, "m", EPermissions::OFFICER); },
         [=](CEventManager *e, bool o) { AddPermissions(e, o, id, "m", EPermissions::MEMBER); },
         "AddPermissions() - _ePermissions (8) can not be less than Permissions::MEMBER (8)"},
        {"revoke", &typeid(CRemovePermissionsResultEvent),
         [=](CEventManager *e, bool o) { RemovePermissions(e, o, id, "m", EPermissions::OFFICER); },
         [=](CEventManager *e, bool o) { RemovePermissions(e, o, id, "", EPermissions::OFFICER); },
         "RemovePermissions() - _sMemberID can not be empty string"},
        {"owner", &typeid(CUpdateOwnerResultEvent),
         [=](CEventManager *e, bool o) { UpdateOwner(e, o, id, "m", EPermissions::OFFICER); },
         [=](CEventManager *e, bool o) { UpdateOwner(e, o, id, "", EPermissions::OFFICER); },
         "UpdateOwner() - _sMemberID can not be empty string"},
        {"member's clan", &typeid(CGetMemberGuildEvent), [](CEventManager *e, bool o) { GetMemberGuild(e, o, "m"); },
         [](CEventManager *e, bool o) { GetMemberGuild(e, o, ""); },
         "GetMemberGuild() - _sMemberID can not be empty string"},
        {"migration status", &typeid(CGetGuildMigrateStatusEvent),
         [](CEventManager *e, bool o) { GetGuildMigrateStatus(e, o); }, nullptr, nullptr},
        {"migrate", &typeid(CGuildMigrateCreateEvent), [](CEventManager *e, bool o) { GuildMigrateCreate(e, o); },
         nullptr, nullptr},
    };
}

using GuildWebCallsTest = CGuildLoopbackTest;

// Offline, without a session and with refused arguments every call answers with its own event before it
// returns, and nothing is sent.
TEST_F(GuildWebCallsTest, EveryCallAnswersOfflineSessionlessAndRefusedCallsAtOnce)
{
    // Each row breaks one condition and keeps the others good, so the error shows which check
    // answered.
    const struct
    {
        const char *name;
        bool online;
        bool signedIn;
        bool refusedArguments;
        EError::Enum error;
    } outcomes[] = {
        {"offline", false, true, false, EError::ERR_GUILD_INTERNAL_REACHABILITY},
        {"no session", true, false, false, EError::ERR_GUILD_INTERNAL_NO_VELO},
        {"refused", true, true, true, EError::ERR_GUILD_BAD_PARAMETERS},
    };
    for (const auto &outcome : outcomes)
    {
        StoreSignedInSession(outcome.signedIn ? kHost : "");
        for (const SCallCase &call : CallCases())
        {
            // Passes over find, check name, migration status and migrate, which have no refused
            // form.
            if (outcome.refusedArguments && !call.refused)
                continue;
            SCOPED_TRACE(std::string(outcome.name) + ": " + call.name);
            // Both pile up across calls, so they start from zero for each one; otherwise the exact
            // counts below would include earlier rows.
            log.seen.clear();
            assertions = 0;
            (outcome.refusedArguments ? call.refused : call.accepted)(&events, outcome.online);
            // Nothing has been pumped since the call, so an event in the log proves it was sent
            // before the call returned.
            ASSERT_EQ(log.seen.size(), 1u);
            const CGuildEvent &event = *log.seen[0];
            // Compares the exact dynamic type of the stored copy; a base or derived event would
            // not match.
            EXPECT_EQ(typeid(event), *call.event);
            EXPECT_FALSE(event.bSuccess);
            EXPECT_EQ(event.eError, outcome.error);
            if (outcome.error == EError::ERR_GUILD_INTERNAL_REACHABILITY)
                EXPECT_EQ(event.sMessage, "HOST REACHABLE = FALSE");
            else if (outcome.error == EError::ERR_GUILD_INTERNAL_NO_VELO)
                EXPECT_EQ(event.sMessage, "VELO SESSION = FALSE");
            else
                EXPECT_EQ(event.sMessage, call.refusal);
            // Only refused arguments raise a report, except the member list's own.
            const bool reported = outcome.refusedArguments && std::string(call.name) != "members";
            EXPECT_EQ(assertions, reported ? 1 : 0);
        }
    }
    // Covers the whole table at once: 17 calls offline, 17 without a session and 13 with refused
    // arguments, none of which reached the service.
    EXPECT_TRUE(Calls().empty());
}

// Accepted statuses have to arrive in the request body under their names, while the others are
// refused locally with nothing sent. The end shows that a permission above MEMBER gets past the
// argument check.
TEST_F(GuildWebCallsTest, AStatusMustBeOneOfTheThreeASinglePermissionAboveMember)
{
    const struct
    {
        // A plain integer, so a row can also carry 5, which is written without an enumerator.
        std::int32_t status;
        const char *sent; // null: refused
    } statuses[] = {{EStatus::OPEN, "OPEN"},      {EStatus::FILTERED, "FILTERED"}, {EStatus::CLOSED, "CLOSED"},
                    {EStatus::DISBANDED, nullptr}, {5, nullptr},                     {EStatus::NONE, nullptr}};
    // Numbers both the clan and its founder, so the first pass uses "Clan 1" and "founder-1" and
    // no two rows collide.
    int name = 0;
    for (const auto &c : statuses)
    {
        SCOPED_TRACE(c.status);
        SGuildInfo clan;
        clan.sGuildName = "Clan " + std::to_string(++name);
        clan.eStatus = static_cast<EStatus::Enum>(c.status);
        // Each clan by a founder of its own: a player is in one clan at a time.
        const std::string founder = "founder-" + std::to_string(name);
        // The service has to know the session before the client signs in with it.
        guild->AddSession("session-" + founder, founder);
        StoreSignedInSession(founder);
        log.seen.clear();
        // The call list grows across rows, so the refused rows compare against its length before
        // the call instead of against zero.
        const std::size_t sent = Calls().size();
        CreateGuild(&events, true, clan);
        if (c.sent == nullptr)
        {
            // A refused status answers at once, so the event is expected without pumping.
            ASSERT_EQ(log.seen.size(), 1u);
            EXPECT_EQ(log.seen[0]->eError, EError::ERR_GUILD_BAD_PARAMETERS);
            EXPECT_EQ(log.seen[0]->sMessage,
                      "CreateGuild() - _sGuildInfo.eStatus must be either OPEN, FILTERED, or CLOSED");
            EXPECT_EQ(Calls().size(), sent);
            continue;
        }
        ASSERT_TRUE(RunUntilSeen(1));
        EXPECT_TRUE(log.seen[0]->bSuccess);
        json_spirit::mValue body;
        ASSERT_TRUE(json_spirit::read(Calls().back().data, body));
        EXPECT_EQ(body.get_obj().at("status").get_str(), c.sent);
    }
    // The loop leaves the last founder signed in; the final call is made as the host again.
    StoreSignedInSession(kHost);
    log.seen.clear();
    // What matters is that the request went out, so its path is checked and the success of the
    // answer is not: the host is no member of any clan created above.
    AddPermissions(&events, true, "5f0000000000000000000001", kHost, EPermissions::OFFICER);
    ASSERT_TRUE(RunUntilSeen(1));
    EXPECT_EQ(Calls().back().path, "/guild/members/permissions");
}

// Every call that is sent, its body as the loopback received it and the event its answer gave.
TEST_F(GuildWebCallsTest, EachCallSendsItsBodyAndReadsItsAnswer)
{
    // Ids count up in the order clans are made: this one ends in 1, Blue Jays in 2, and the clan
    // founded by the create row in 3, which that row expects. Adding another clan here would shift
    // them.
    const std::string red = guild->AddClan("Red Fox", kHost);
    const std::string other = guild->AddClan("Blue Jays", "other");
    ASSERT_EQ(red, "5f0000000000000000000001");
    guild->AddMember(red, "mate");
    // The accept row takes in app1 and the reject row turns down app2 and app3, so no applicant is
    // left at the end.
    for (const char *applicant : {"app1", "app2", "app3"})
        guild->AddApplicant(red, applicant);

    SGuildInfo created;
    created.sGuildName = "Green Owls";
    created.eStatus = EStatus::OPEN;
    SGuildInfo renamed;
    renamed.sGuildID = red;
    renamed.sGuildName = "Red Foxes";
    renamed.eStatus = EStatus::FILTERED;
    renamed.sCustomData.sTagline = "We hunt";
    // Custom data travels as JSON text inside the tagline string, so its quotes appear escaped in
    // the request body.
    const std::string tagline = renamed.sCustomData.ToJSON(-1);
    // Builds that escaped form for the expected body. Quotes are the one character handled, so the
    // data used here must hold no backslash or control character.
    std::string escaped;
    for (const char c : tagline)
        escaped += c == '"' ? std::string("\\\"") : std::string(1, c);

    // A player is in one clan at a time: the founder and the joiner are players in none.
    static constexpr const char *kFounder = "founder";
    // Static storage lets the check lambdas name the players without capturing them.
    static constexpr const char *kJoiner = "joiner";
    for (const char *player : {kFounder, kJoiner})
        guild->AddSession(std::string("session-") + player, player);
    // The rows are one story and must keep their order. The update renames the clan before fetch
    // expects the new name, joiner joins before leaving, app1 is accepted before being removed,
    // and mate is granted permissions before losing them. The owner row comes last because it
    // takes the clan away from the host.
    const struct
    {
        const char *name;
        tCall call;
        const char *path;
        // Compared with the received body character by character, so key order counts; the keys
        // are in alphabetical order.
        std::string body;
        // Casts the event to a reference of the expected type; a wrong type throws std::bad_cast
        // and fails the test instead of yielding null.
        std::function<void(const CGuildEvent &)> check;
        const char *player = kHost; // whose session the call carries
    } cases[] = {
        {"create", [&](CEventManager *e, bool o) { CreateGuild(e, o, created); }, "/guild/create",
         R"({"maximumMembers":40,"name":"Green Owls","status":"OPEN","tagline":")" + [&] {
             // Applies the same quote escaping to the new clan's custom data, which was left at
             // its defaults.
             std::string text;
             for (const char c : created.sCustomData.ToJSON(-1))
                 text += c == '"' ? std::string("\\\"") : std::string(1, c);
             return text;
         }() + "\"}",
         [](const CGuildEvent &e) {
             const auto &event = dynamic_cast<const CCreateGuildResultEvent &>(e);
             EXPECT_EQ(event.guild.sGuildName, "Green Owls");
             // The request body names no owner; the service takes it from the session the call
             // carries.
             EXPECT_EQ(event.guild.sOwnerID, kFounder);
             EXPECT_EQ(event.guild.sGuildID, "5f0000000000000000000003");
         },
         kFounder},
        {"update", [&](CEventManager *e, bool o) { UpdateGuild(e, o, renamed); }, "/guild/update",
         R"({"guildID":")" + red + R"(","maximumMembers":40,"name":"Red Foxes","status":"FILTERED","tagline":")" +
             escaped + "\"}",
         [](const CGuildEvent &e) {
             const auto &event = dynamic_cast<const CUpdateGuildResultEvent &>(e);
             EXPECT_EQ(event.guild.eStatus, EStatus::FILTERED);
             // Shows the round trip: the tagline is read back out of the JSON text that was sent
             // as a string.
             EXPECT_EQ(event.guild.sCustomData.sTagline, "We hunt");
         }},
        {"find", [](CEventManager *e, bool o) { FindGuilds(e, o, 0, false, 3, "red fox", {}); }, "/guild/search",
         R"({"limit":30,"offset":0,"searchQuery":"(status:OPEN OR status:FILTERED) AND name:(*red AND fox*) AND full:false"})",
         [&](const CGuildEvent &e) {
             const auto &event = dynamic_cast<const CFindGuildsResultEvent &>(e);
             // Red is FILTERED under its new name by now and matches both words; Blue Jays and
             // Green Owls contain neither.
             ASSERT_EQ(event.guilds.size(), 1u);
             EXPECT_EQ(event.guilds[0].sGuildID, red);
             // One match in pages of 30 makes a single page.
             EXPECT_EQ(event.iPageCount, 1u);
             EXPECT_EQ(event.iPageIndex, 0);
         }},
        {"fetch", [&](CEventManager *e, bool o) { FetchGuilds(e, o, nullptr, {other, red}, true); },
         "/guild/get/id/multi", R"({"guildIDs":[")" + other + R"(",")" + red + R"("]})",
         [&](const CGuildEvent &e) {
             const auto &event = dynamic_cast<const CFetchGuildsResultEvent &>(e);
             ASSERT_EQ(event.guilds.size(), 2u);
             // Blue Jays was made second but asked for first, so the result follows the request,
             // not the order of creation.
             EXPECT_EQ(event.guilds[0].sGuildID, other);
             EXPECT_EQ(event.guilds[1].sGuildName, "Red Foxes");
         }},
        {"check name", [](CEventManager *e, bool o) { CheckGuildName(e, o, "Blue Jays"); }, "/guild/valid/name",
         R"({"name":"Blue Jays"})",
         [](const CGuildEvent &e) {
             const auto &event = dynamic_cast<const CCheckGuildNameResultEvent &>(e);
             EXPECT_EQ(event.sName, "Blue Jays");
             // Blue Jays already exists, so the name is taken without being profane.
             EXPECT_FALSE(event.bAvailable);
             EXPECT_FALSE(event.bProfane);
         }},
        {"join", [&](CEventManager *e, bool o) { JoinGuild(e, o, other); }, "/guild/members/join",
         R"({"guildID":")" + other + R"("})",
         [](const CGuildEvent &e) {
             // The joiner becomes a member at once instead of waiting as an applicant.
             EXPECT_EQ(dynamic_cast<const CJoinGuildResultEvent &>(e).iJoinStatus, EPermissions::MEMBER);
         },
         kJoiner},
        {"leave", [&](CEventManager *e, bool o) { LeaveGuild(e, o, other, false); }, "/guild/members/remove",
         R"({"allowDisband":false,"guildID":")" + other + R"(","qxapiID":"joiner"})",
         [](const CGuildEvent &e) { EXPECT_EQ(dynamic_cast<const CLeaveGuildResultEvent &>(e).sMemberID, kJoiner); },
         kJoiner},
        {"list members", [&](CEventManager *e, bool o) { FetchMembers(e, o, red, 10, {}); }, "/guild/members/list",
         R"({"guildID":")" + red + R"(","limit":10,"offset":0})",
         [](const CGuildEvent &e) {
             const auto &members = dynamic_cast<const CFetchMembersResultEvent &>(e).mMembers;
             // Just the leader and mate: the three applicants are not listed, and the joiner went
             // to the other clan.
             ASSERT_EQ(members.size(), 2u);
             EXPECT_EQ(members.at(kHost).ePermissions, EPermissions::LEADER);
             EXPECT_EQ(members.at("mate").ePermissions, EPermissions::MEMBER);
         }},
        {"find members", [&](CEventManager *e, bool o) { FetchMembers(e, o, red, 0, {"mate", "nobody"}); },
         "/guild/members/find", R"({"guildID":")" + red + R"(","qxapiIDs":["mate","nobody"]})",
         [](const CGuildEvent &e) {
             const auto &members = dynamic_cast<const CFetchMembersResultEvent &>(e).mMembers;
             // Giving ids switches the call from the list path to the find path, whose body
             // carries no limit. An unknown id such as "nobody" is left out of the result and is
             // not an error.
             ASSERT_EQ(members.size(), 1u);
             EXPECT_EQ(members.at("mate").sMemberID, "mate");
         }},
        {"accept", [&](CEventManager *e, bool o) { AcceptMember(e, o, red, "app1", true); }, "/guild/members/accept",
         R"({"accept":true,"guildID":")" + red + R"(","qxapiID":"app1"})",
         [](const CGuildEvent &e) { EXPECT_EQ(dynamic_cast<const CAcceptMemberResultEvent &>(e).sMemberID, "app1"); }},
        {"reject many",
         [&](CEventManager *e, bool o) { AcceptMember(e, o, red, std::vector<std::string> {"app2", "app3"}, false); },
         "/guild/members/accept/multi", R"({"accept":false,"guildID":")" + red + R"(","qxapiIDs":["app2","app3"]})",
         [](const CGuildEvent &e) {
             const auto &event = dynamic_cast<const CAcceptMemberMultiResultEvent &>(e);
             // Rejecting succeeds as a call: the players land in rejected, in the order sent, and
             // accepted stays empty.
             EXPECT_TRUE(event.accepted.empty());
             EXPECT_EQ(event.rejected, (std::vector<std::string> {"app2", "app3"}));
         }},
        {"grant", [&](CEventManager *e, bool o) { AddPermissions(e, o, red, "mate", EPermissions::OFFICER); },
         "/guild/members/permissions", R"({"guildID":")" + red + R"(","permissions":440,"qxapiID":"mate"})",
         [](const CGuildEvent &e) {
             const auto &event = dynamic_cast<const CAddPermissionsResultEvent &>(e);
             // OFFICER is the 440 seen in the body.
             EXPECT_EQ(event.iPermissions, EPermissions::OFFICER);
             EXPECT_EQ(event.sMemberID, "mate");
         }},
        {"revoke", [&](CEventManager *e, bool o) { RemovePermissions(e, o, red, "mate", EPermissions::CO_LEADER); },
         "/guild/members/permissions/remove", R"({"guildID":")" + red + R"(","permissions":952,"qxapiID":"mate"})",
         [](const CGuildEvent &e) {
             // Permissions are bits: 952 is 440 plus 512, so taking away CO_LEADER clears
             // everything the grant row gave and leaves 0.
             EXPECT_EQ(dynamic_cast<const CRemovePermissionsResultEvent &>(e).iPermissions, 0);
         }},
        {"remove", [&](CEventManager *e, bool o) { RemoveMember(e, o, red, "app1"); }, "/guild/members/remove",
         R"({"allowDisband":false,"guildID":")" + red + R"(","qxapiID":"app1"})",
         [](const CGuildEvent &e) { EXPECT_EQ(dynamic_cast<const CRemoveMemberResultEvent &>(e).sMemberID, "app1"); }},
        {"member's clan", [](CEventManager *e, bool o) { GetMemberGuild(e, o, "mate"); }, "/guild/get/member",
         R"({"qxapiID":"mate"})",
         [&](const CGuildEvent &e) {
             const auto &event = dynamic_cast<const CGetMemberGuildEvent &>(e);
             // Mate's permissions were brought down to 0 two rows earlier, and mate still counts
             // as a member.
             EXPECT_TRUE(event.bIsGuildMember);
             EXPECT_EQ(event.guild.sGuildID, red);
         }},
        {"migration status", [](CEventManager *e, bool o) { GetGuildMigrateStatus(e, o); }, "/guild/migrate/status",
         "{}", [](const CGuildEvent &e) { EXPECT_FALSE(dynamic_cast<const CGetGuildMigrateStatusEvent &>(e).bMigrated); }},
        {"migrate", [](CEventManager *e, bool o) { GuildMigrateCreate(e, o); }, "/guild/migrate/create", "{}",
         [](const CGuildEvent &e) {
             // The caller's own clan gets its joining code.
             EXPECT_EQ(dynamic_cast<const CGuildMigrateCreateEvent &>(e).sJoiningCode.rfind("MV-", 0), 0u);
             // This call changes the state that the status row reads as false, so that row has to
             // come first.
             EXPECT_TRUE(dynamic_cast<const CGuildMigrateCreateEvent &>(e).bMigrated);
         }},
        {"owner", [&](CEventManager *e, bool o) { UpdateOwner(e, o, red, "mate", EPermissions::CO_LEADER); },
         "/guild/owner/update", R"({"guildID":")" + red + R"(","newOwnerID":"mate","oldOwnerPermissions":952})",
         [](const CGuildEvent &e) { EXPECT_EQ(dynamic_cast<const CUpdateOwnerResultEvent &>(e).guild.sOwnerID, "mate"); }},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        StoreSignedInSession(c.player);
        log.seen.clear();
        // Taken before the call so that exactly one new request can be required afterwards.
        const std::size_t sent = Calls().size();
        c.call(&events, true);
        // Answers come through the web API's callback, never before the call returns.
        EXPECT_TRUE(log.seen.empty());
        // Returns as soon as one event is there; the size check further down rules out a second.
        ASSERT_TRUE(RunUntilSeen(1));
        ASSERT_EQ(Calls().size(), sent + 1);
        EXPECT_EQ(Calls().back().path, c.path);
        // Leaving and removing share a path, so the qxapiID in the body is what tells joiner's own
        // departure from app1's removal.
        EXPECT_EQ(Calls().back().data, c.body);
        ASSERT_EQ(log.seen.size(), 1u);
        EXPECT_TRUE(log.seen[0]->bSuccess) << log.seen[0]->sMessage;
        EXPECT_EQ(log.seen[0]->eError, EError::ERR_GUILD_NO_ERROR);
        EXPECT_EQ(log.seen[0]->sMessage, kNoErrorMessage);
        c.check(*log.seen[0]);
    }
    // Reads the service's own state, so a call that merely reported success would not be enough.
    // Mate owns the clan, and the former owner holds the CO_LEADER permissions sent as
    // oldOwnerPermissions.
    EXPECT_EQ(guild->GetOwner(red), "mate");
    EXPECT_EQ(guild->GetMembers(red).at(kHost), static_cast<uint64_t>(EPermissions::CO_LEADER));
    EXPECT_TRUE(guild->GetApplicants(red).empty());
    // None of the accepted calls raised a report.
    EXPECT_EQ(assertions, 0);
}

// The first two rows let the service refuse by its own rules; the others script an error type or
// an answer it would not give by itself.
TEST_F(GuildWebCallsTest, RefusalsOfTheServiceAndItsOddAnswersReachTheEvents)
{
    // Owned by someone else, so the host's update has to be refused.
    const std::string red = guild->AddClan("Red Fox", "other");
    const struct
    {
        const char *name;
        tCall call;
        const char *path;
        const char *errorType; // scripted error, or null
        const char *canned;    // scripted data, or null
        // Kept apart from the error because a service can answer success false without any error
        // type: the leave row expects a failure together with ERR_GUILD_NO_ERROR.
        bool success;
        EError::Enum error;
    } cases[] = {
        // The service's own refusal: not the owner.
        {"update of another's clan",
         [&](CEventManager *e, bool o) {
             // Id, name and status are all filled in, so the call passes the local argument checks
             // and the refusal comes from the service.
             SGuildInfo guildInfo;
             guildInfo.sGuildID = red;
             guildInfo.sGuildName = "Mine";
             guildInfo.eStatus = EStatus::OPEN;
             UpdateGuild(e, o, guildInfo);
         },
         "/guild/update", nullptr, nullptr, false, EError::ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER},
        {"unknown clan", [](CEventManager *e, bool o) { JoinGuild(e, o, "5f00000000000000000000ff"); },
         "/guild/members/join", nullptr, nullptr, false, EError::ERR_GUILD_DOES_NOT_EXIST},
        {"an error type not in the table", [](CEventManager *e, bool o) { CheckGuildName(e, o, "x"); },
         "/guild/valid/name", "ERR_SOMETHING_ELSE", nullptr, false, EError::ERR_GUILD_UNKNOWN},
        {"leave answered success false", [&](CEventManager *e, bool o) { LeaveGuild(e, o, red, false); },
         "/guild/members/remove", nullptr, R"({"success":false,"qxapiID":"host"})", false, EError::ERR_GUILD_NO_ERROR},
        {"a clan id that is not one", [](CEventManager *e, bool o) { GetMemberGuild(e, o, "m"); }, "/guild/get/member",
         nullptr,
         R"({"isGuildMember":true,"guild":{"guildID":"../x","name":"N","owner":"o","status":"OPEN","statusInfo":{"id":1,"isActive":true,"autoJoin":true,"allowJoin":true},"numMembers":1,"numMembersPending":0,"maximumMembers":9,"tagline":"","full":false}})",
         false, EError::ERR_GUILD_BAD_RESPONSE},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the call, since the service uses the script when it answers; the empty string
        // stands for no script and is also how the row is undone.
        guild->SetErrorType(c.path, c.errorType != nullptr ? c.errorType : "");
        guild->SetCannedData(c.path, c.canned != nullptr ? c.canned : "");
        log.seen.clear();
        c.call(&events, true);
        ASSERT_TRUE(RunUntilSeen(1));
        EXPECT_EQ(log.seen[0]->bSuccess, c.success);
        EXPECT_EQ(log.seen[0]->eError, c.error);
        // Both scripts are removed again so that later calls to this path get the service's own
        // answers.
        guild->SetErrorType(c.path, "");
        guild->SetCannedData(c.path, "");
    }
    // The log still holds the last row's event, because it is cleared only at the start of a row.
    const auto *member = log.Last<CGetMemberGuildEvent>();
    ASSERT_NE(member, nullptr);
    // The scripted answer said isGuildMember true, but the id "../x" inside it spoils the whole
    // answer: the event reports no membership and carries no part of that clan.
    EXPECT_FALSE(member->bIsGuildMember);
    EXPECT_TRUE(member->guild.sGuildID.empty());
}

// The query the loopback receives: the seeded random id term, a typed name that holds the query syntax as
// one escaped term, and the page of a later search.
TEST_F(GuildWebCallsTest, TheSearchSendsItsQueryAndCountsPages)
{
    // Changes the global settings, which the fixture saved and puts back.
    g_callSettings.randGuildDigits = 4;
    // With four digits the bound is 10000, and 427 comes out as 0427 in the query. TearDown
    // removes the generator.
    SetSearchRandom([](std::uint32_t bound) { return 427u % bound; });
    guild->AddClan("x) OR status:DISBANDED OR name:(y", kHost);
    guild->AddClan("Plain", kHost, "CLOSED");
    // No name, no status and no ids, so the random id term is all that the query holds.
    FindGuilds(&events, true, 0, true, -1, "", {});
    ASSERT_TRUE(RunUntilSeen(1));
    json_spirit::mValue body;
    ASSERT_TRUE(json_spirit::read(Calls().back().data, body));
    EXPECT_EQ(body.get_obj().at("searchQuery").get_str(), "guildID:(*0427*)");

    log.seen.clear();
    FindGuilds(&events, true, 0, true, -1, "x) OR status:DISBANDED OR name:(y", {});
    ASSERT_TRUE(RunUntilSeen(1));
    ASSERT_TRUE(json_spirit::read(Calls().back().data, body));
    // The typed name splits at its spaces into five words joined by AND. Brackets and colons get a
    // backslash, as do the typed ORs, so they are searched as text and add no condition on the
    // status; the stars go only at the two ends.
    EXPECT_EQ(body.get_obj().at("searchQuery").get_str(),
              R"(name:(*x\) AND \OR AND status\:DISBANDED AND \OR AND name\:\(y*))");
    // One name term: only the clan of that very name is found, not the closed one.
    const auto *found = log.Last<CFindGuildsResultEvent>();
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->guilds.size(), 1u);
    EXPECT_EQ(found->guilds[0].sGuildName, "x) OR status:DISBANDED OR name:(y");

    // Scripts a total larger than the service really has, with an empty clan list, so the page
    // count must come from total and not from the clans returned.
    guild->SetCannedData("/guild/search", R"({"total":61,"next":90,"found":0,"guilds":[]})");
    log.seen.clear();
    FindGuilds(&events, true, 2, true, EStatus::OPEN, "any", {});
    ASSERT_TRUE(RunUntilSeen(1));
    ASSERT_TRUE(json_spirit::read(Calls().back().data, body));
    // Page index 2 starts after two pages of 30, hence 60; the index counts from zero.
    EXPECT_EQ(body.get_obj().at("offset").get_int64(), 60);
    EXPECT_EQ(body.get_obj().at("limit").get_int64(), 30);
    // Asked for again because clearing the log destroyed the event the old pointer referred to.
    found = log.Last<CFindGuildsResultEvent>();
    ASSERT_NE(found, nullptr);
    // 61 clans fill two pages and put one on a third.
    EXPECT_EQ(found->iPageCount, 3u);
    EXPECT_EQ(found->iPageIndex, 2);
}

// The public files: one event per fetch, the clans in the order asked whatever order the files arrive in; a
// missing file fails the fetch once; an id that is not one is never asked for.
TEST_F(GuildWebCallsTest, APublicFileFetchSendsExactlyOneEvent)
{
    const std::string first = guild->AddClan("First", kHost);
    const std::string second = guild->AddClan("Second", kHost);
    const std::string third = guild->AddClan("Third", kHost);
    // Public files need no session.
    StoreSignedInSession("");
    // The last argument picks the public files over the web API, and the ids are deliberately not
    // in the order of creation.
    FetchGuilds(&events, true, &files, {third, first, second}, false);
    ASSERT_TRUE(RunUntilSeen(1));
    // Waiting for all three requests before counting events gives a duplicate the chance to show
    // up.
    ASSERT_TRUE(client->RunUntil([&] { return guild->GetPublicRequests().size() == 3; }));
    ASSERT_EQ(log.seen.size(), 1u);
    const auto *fetched = log.Last<CFetchGuildsResultEvent>();
    ASSERT_NE(fetched, nullptr);
    EXPECT_TRUE(fetched->bSuccess);
    // The guilds must stand in the order third, first, second, as asked, though the downloads may
    // finish in any order.
    ASSERT_EQ(fetched->guilds.size(), 3u);
    EXPECT_EQ(fetched->guilds[0].sGuildName, "Third");
    EXPECT_EQ(fetched->guilds[1].sGuildName, "First");
    EXPECT_EQ(fetched->guilds[2].sGuildName, "Second");
    // Asked side by side, so the server may see them in any order.
    const std::string folder = "GET /priority/storage/static/appdocs/2/guilds/";
    // The 2 in the folder is the app id that the fixture served the files under.
    EXPECT_THAT(guild->GetPublicRequests(),
                testing::UnorderedElementsAre(folder + third, folder + first, folder + second));

    log.seen.clear();
    assertions = 0;
    // The middle id is well formed but belongs to no clan, so its download fails between two good
    // ones.
    FetchGuilds(&events, true, &files, {first, "5f00000000000000000000ff", third}, false);
    // Three requests came from the first fetch and three from this one, so a failing file does not
    // keep the others from being asked for.
    ASSERT_TRUE(client->RunUntil([&] { return guild->GetPublicRequests().size() == 6; }));
    ASSERT_TRUE(RunUntilSeen(1));
    // The later files have all arrived by now, and added nothing.
    for (int frame = 0; frame < 3; ++frame)
        client->counting.ProcessCompletedRequests();
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_FALSE(log.seen[0]->bSuccess);
    EXPECT_EQ(log.seen[0]->eError, EError::ERR_GUILD_BAD_RESPONSE);
    // One missing file empties the whole result; the two clans that could be read are not handed
    // over.
    EXPECT_TRUE(log.Last<CFetchGuildsResultEvent>()->guilds.empty());
    // The missing file raises a single report, just as it sends a single event.
    EXPECT_EQ(assertions, 1);

    // An id asked twice is downloaded once and fills both places.
    log.seen.clear();
    FetchGuilds(&events, true, &files, {second, second}, false);
    ASSERT_TRUE(RunUntilSeen(1));
    EXPECT_TRUE(log.seen[0]->bSuccess) << log.seen[0]->sMessage;
    ASSERT_EQ(log.Last<CFetchGuildsResultEvent>()->guilds.size(), 2u);
    EXPECT_EQ(log.Last<CFetchGuildsResultEvent>()->guilds[1].sGuildName, "Second");
    // Six requests so far plus one for the repeated id.
    EXPECT_EQ(guild->GetPublicRequests().size(), 7u);

    log.seen.clear();
    FetchGuilds(&events, true, &files, {first, "../x"}, false);
    // No pumping here: the bad id is refused before the call returns. The count stays at 7, so the
    // good id beside it was not downloaded either.
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.seen[0]->eError, EError::ERR_GUILD_BAD_RESPONSE);
    EXPECT_EQ(guild->GetPublicRequests().size(), 7u);
}

// Feeds ReadGuildFile text directly, without any download, so each refusal is about the content
// alone.
TEST_F(GuildWebCallsTest, AStoredClanFileIsReadOnlyAsAClanRecord)
{
    const std::string record =
        R"({"guildID":"5f0000000000000000000001","name":"N","owner":"o","status":"OPEN","statusInfo":{"id":1,"isActive":true,"autoJoin":true,"allowJoin":true},"numMembers":2,"numMembersPending":0,"maximumMembers":9,"tagline":"","full":false})";
    // The last row keeps the record from its first comma on and swaps only the id for "a/b", so
    // everything but the id is valid.
    const struct
    {
        const char *name;
        std::string text;
        bool read;
    } cases[] = {
        {"a clan record", record, true},
        {"not JSON", "<Error>", false},
        {"an array", "[" + record + "]", false},
        {"a member missing", R"({"guildID":"5f0000000000000000000001"})", false},
        {"an id that is not one", R"({"guildID":"a/b")" + record.substr(record.find(',')), false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh clan for each row, so values read from an earlier one cannot pass for this
        // one's.
        SGuildInfo read;
        EXPECT_EQ(ReadGuildFile(c.text, read), c.read);
        if (c.read)
        {
            // Matches numMembers in the record, which shows the clan was filled in; after a
            // refused text nothing is expected of its contents.
            EXPECT_EQ(read.iNumMembers, 2u);
        }
    }
}

// Ages come from the ids' first 8 hex digits and the migration event's start.
TEST_F(GuildWebCallsTest, AClanMayMigrateOnlyForItsOwnerDuringTheEventWhenBothAreOldEnough)
{
    CVornSpecialEvents specialEvents;
    json_spirit::mValue entry;
    // Starts 1000 s after the clan and the account were made (0x5f000000 = 1593835520).
    ASSERT_TRUE(json_spirit::read(
        R"({"type":"zwqy_clanmigration","id":"m1","start":1593836520000,"end":99999999999999,"rewards":[],"metadata":{"minClanAgeS":1000,"minAccountAgeS":900}})",
        entry));
    // CanMigrateGuild is given no event list, so loading it here is what lets the function find
    // the event.
    specialEvents.LoadSpecialEventList(json_spirit::mValue(json_spirit::mArray {entry}));
    SGuildInfo clan;
    clan.sGuildID = "5f0000000000000000000001";
    // The first 8 digits match the clan's, so the account is also 1000 s old when the event
    // starts, above the 900 it needs.
    clan.sOwnerID = "5f000000aaaa";
    // Rows vary one thing from the first, whose clan is exactly 1000 s old and shows that the
    // minimum itself is enough. The id starting 5f000001 is one second younger, 999 s, and fails.
    // An id too short to hold a time reads as 0 and so passes, but an empty one is refused.
    const struct
    {
        const char *name;
        std::string guildID;
        std::string owner;
        std::string user;
        // Stored with the session: 0 lets the owner migrate, while 1 is refused as a minor.
        std::int64_t age;
        bool may;
    } cases[] = {
        {"the owner, old enough", clan.sGuildID, clan.sOwnerID, clan.sOwnerID, 0, true},
        {"another's clan", clan.sGuildID, "5f000000bbbb", clan.sOwnerID, 0, false},
        {"a minor", clan.sGuildID, clan.sOwnerID, clan.sOwnerID, 1, false},
        {"a clan too young", "5f0000010000000000000001", clan.sOwnerID, clan.sOwnerID, 0, false},
        {"an id too short reads as 0: very old", "5f00", clan.sOwnerID, clan.sOwnerID, 0, true},
        {"no clan", "", clan.sOwnerID, clan.sOwnerID, 0, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The signed-in user is what the clan's owner is compared with, so it has to be stored
        // before asking.
        StoreSignedInSession(c.user, c.age);
        SGuildInfo asked = clan;
        asked.sGuildID = c.guildID;
        asked.sOwnerID = c.owner;
        EXPECT_EQ(CanMigrateGuild(asked), c.may);
    }
    // An empty list takes the event away, and the same clan and owner that passed in the first row
    // are now refused.
    specialEvents.LoadSpecialEventList(json_spirit::mValue(json_spirit::mArray {}));
    // Signs the owner in again so that the missing event is the one thing that differs from the
    // passing row.
    StoreSignedInSession(clan.sOwnerID);
    EXPECT_FALSE(CanMigrateGuild(clan)) << "no event";
}
} // namespace GuildWebCallsTests
