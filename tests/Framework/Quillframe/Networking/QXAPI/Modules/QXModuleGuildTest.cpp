/*
 * Drives the guild module against a loopback guild service that keeps clans, members and
 * permissions, then covers error names and typed module access without a server. A fixture test
 * usually prepares clans or a fixed answer, sends a call with a recorded outcome and runs the
 * modules until that outcome has been called. The acting player is whoever the empty session was
 * last bound to, so rebinding it between calls switches players. Held answers are used to force a
 * certain order of delivery and to test cancelling.
 */
#include "Networking/QXAPI/Modules/QXModuleGuild.h"

#include "Networking/QXAPI/Modules/QXModuleAccess.h"
#include "Networking/QXAPI/Modules/QXModuleBank.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Networking/QXAPI/Modules/QXModuleTournament.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"
#include "servers/WebAPI/LoopbackGuild.h"

#include <algorithm>
#include <chrono>

namespace guild_module_test
{
// The player the empty session is bound to at the start of each fixture test.
constexpr const char *kClanUser = "user-7";

class QXModuleGuildTest : public CModuleLoopbackTest
{
protected:
    // The base has to be set up first, because the guild service is built on its API.
    void SetUp() override
    {
        CModuleLoopbackTest::SetUp();
        clans = std::make_unique<CLoopbackGuild>(Api());
        // The manager has no login here: its calls carry the null session.
        clans->AddSession("", kClanUser);
    }

    // The reverse order of SetUp: the service uses the API, so it goes before the base is torn
    // down.
    void TearDown() override
    {
        clans.reset();
        CModuleLoopbackTest::TearDown();
    }

    // Waits for an exact count. If the callback has already run more often than asked, the
    // condition can no longer become true and the result is false.
    bool RunUntilCalls(const SModuleOutcome &seen, int calls)
    {
        return RunModulesUntil([&] { return seen.calls == calls; });
    }

    // Held by pointer so that it can be made after the base's SetUp and destroyed before its
    // TearDown.
    std::unique_ptr<CLoopbackGuild> clans;
    QXModuleGuild module {&scheduler};
    // For tests with one call of interest. A test that tells several calls apart adds outcomes of
    // its own.
    SModuleOutcome outcome;
};

// One story in which later steps build on earlier ones: a clan is created, its name is refused to
// a second player, that player joins another clan and finally becomes its owner.
TEST_F(QXModuleGuildTest, CreateSearchAndChangeOwnerAgainstTheService)
{
    QXResponseGuildCreate created;
    module.Create({"Zorb Riders", "OPEN", 20, "We ride"}, Record(outcome, created));
    ASSERT_TRUE(RunUntilCalls(outcome, 1));
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(created.name, "Zorb Riders");
    EXPECT_EQ(created.owner, kClanUser);
    EXPECT_EQ(created.maximumMembers, 20u);
    EXPECT_EQ(created.numMembers, 1u);
    EXPECT_TRUE(created.statusInfo.autoJoin);

    // Another player, in no clan, asks for the name in other letters' case.
    const std::string joiner = "user-8";
    // Binds the same empty session to the second player, so the calls from here on act as
    // "user-8".
    clans->AddSession("", joiner);
    QXResponseGuildCreate taken;
    SModuleOutcome takenOutcome;
    module.Create({"zorb riders", "OPEN", 20, ""}, Record(takenOutcome, taken));
    ASSERT_TRUE(RunUntilCalls(takenOutcome, 1));
    ASSERT_TRUE(takenOutcome.error.has_value());
    EXPECT_EQ(takenOutcome.error->type, "ERR_GUILD_NAME_EXISTS");
    // A refused call still delivers a record, and it is empty.
    EXPECT_TRUE(taken.guildID.empty());

    QXResponseGuildValidName valid;
    SModuleOutcome validOutcome;
    // The word sits inside a longer name, with "The " before it and "s" after it. The two flags
    // are independent: the name is both available and profane.
    module.ValidName({std::string("The ") + CLoopbackGuild::kProfanityWord + "s"}, Record(validOutcome, valid));
    ASSERT_TRUE(RunUntilCalls(validOutcome, 1));
    EXPECT_TRUE(valid.isAvailable);
    EXPECT_TRUE(valid.isProfane);

    const std::string other = clans->AddClan("Other", "user-9");
    QXResponseGuildMembersJoin joined;
    SModuleOutcome joinOutcome;
    module.MembersJoin({other}, Record(joinOutcome, joined));
    ASSERT_TRUE(RunUntilCalls(joinOutcome, 1));
    EXPECT_EQ(joined.joinStatus, CLoopbackGuild::kMemberPermissions);

    // The owner hands the clan over.
    clans->AddSession("", "user-9");
    QXResponseGuildInfo owned;
    SModuleOutcome ownerOutcome;
    // The last value is the permission set the former owner keeps, as the member check on "user-9"
    // below shows. The session has to belong to the present owner at this point.
    module.OwnerUpdate({other, joiner, CLoopbackGuild::kMemberPermissions}, Record(ownerOutcome, owned));
    ASSERT_TRUE(RunUntilCalls(ownerOutcome, 1));
    EXPECT_FALSE(ownerOutcome.error.has_value());
    EXPECT_EQ(owned.guildID, other);
    EXPECT_EQ(owned.owner, joiner);
    // Looks at the service's own state as well, since the answer alone would not prove that the
    // change was stored.
    EXPECT_EQ(clans->GetOwner(other), joiner);
    EXPECT_EQ(clans->GetMembers(other).at("user-9"), CLoopbackGuild::kMemberPermissions);
    EXPECT_TRUE(Api().GetRejections().empty());
}

TEST_F(QXModuleGuildTest, MigrationsSendTheEmptyObject)
{
    QXResponseGuildMigrateStatus status;
    QXResponseGuildMigrateCreate create;
    SModuleOutcome createOutcome;
    // Both calls are sent before the modules run, so each needs its own outcome.
    module.MigrateStatus({}, Record(outcome, status));
    module.MigrateCreate({}, Record(createOutcome, create));
    ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls == 1 && createOutcome.calls == 1; }));
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_FALSE(createOutcome.error.has_value());
    const std::vector<SWebAPICall> calls = Api().GetCalls();
    ASSERT_EQ(calls.size(), 2u);
    for (const SWebAPICall &call : calls)
    {
        SCOPED_TRACE(call.path);
        EXPECT_EQ(call.data, "{}");
    }
    // Sent side by side: the server may see them in either order.
    std::vector<std::string> paths = {calls[0].path, calls[1].path};
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/guild/migrate/create", "/guild/migrate/status"}));
}

// Grants two permission bits and takes one back, checking the resulting sets and that the two
// calls differ in path but not in the form of their data.
TEST_F(QXModuleGuildTest, PermissionsRemoveSendsThePermissionsTextToItsOwnPath)
{
    const std::string clan = clans->AddClan("Keepers", kClanUser);
    // The player has to join in their own name before the owner can change their permissions;
    // afterwards the session goes back to the owner.
    clans->AddSession("", "user-2");
    QXResponseGuildMembersJoin joined;
    module.MembersJoin({clan}, Record(outcome, joined));
    ASSERT_TRUE(RunUntilCalls(outcome, 1));
    clans->AddSession("", kClanUser);

    // 48 is 32 + 16. Removing 16 later has to leave 32 on top of the member permissions, which
    // shows that only the named bit is cleared.
    const QXMessageGuildMembersPermissions permissions {clan, "user-2", 48};
    QXResponseGuildMembersPermissions granted;
    QXResponseGuildMembersPermissions revoked;
    SModuleOutcome grantOutcome;
    SModuleOutcome revokeOutcome;
    module.MembersPermissions(permissions, Record(grantOutcome, granted));
    // The grant has to be finished before the removal is sent, or the service could handle them in
    // the other order and end with a different set.
    ASSERT_TRUE(RunUntilCalls(grantOutcome, 1));
    module.MembersPermissionsRemove({clan, "user-2", 16}, Record(revokeOutcome, revoked));
    ASSERT_TRUE(RunUntilCalls(revokeOutcome, 1));

    EXPECT_TRUE(granted.success);
    EXPECT_EQ(granted.newPermission, CLoopbackGuild::kMemberPermissions | 48u);
    EXPECT_TRUE(revoked.success);
    EXPECT_EQ(revoked.newPermission, CLoopbackGuild::kMemberPermissions | 32u);
    const std::vector<SWebAPICall> calls = Api().GetCalls();
    // The join is call 0, so the grant is call 1 and the removal call 2.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].path, "/guild/members/permissions");
    EXPECT_EQ(calls[2].path, "/guild/members/permissions/remove");
    EXPECT_EQ(calls[1].data, "{\"guildID\":\"" + clan + "\",\"permissions\":48,\"qxapiID\":\"user-2\"}");
    EXPECT_EQ(calls[2].data, "{\"guildID\":\"" + clan + "\",\"permissions\":16,\"qxapiID\":\"user-2\"}");
}

// The same record is served bare and inside a "guild" member. Only the bare form is read; the
// wrapped one gives an empty record, still without an error.
TEST_F(QXModuleGuildTest, OwnerUpdateReadsOnlyTheUnwrappedRecord)
{
    const std::string record = "{\"guildID\":\"g-1\",\"name\":\"N\",\"owner\":\"o\",\"status\":\"open\","
                               "\"statusInfo\":{\"id\":1,\"isActive\":true,\"autoJoin\":true,\"allowJoin\":true},"
                               "\"numMembers\":2,\"numMembersPending\":0,\"maximumMembers\":9,\"tagline\":\"t\","
                               "\"full\":false}";
    struct Case
    {
        const char *name;
        std::string data;
        const char *guildID;
        uint64_t numMembers;
    };
    const Case cases[] = {
        {"at top level", record, "g-1", 2},
        {"wrapped in guild", "{\"guild\":" + record + "}", "", 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Fixes the data served for this path, so the clan "g-1" does not have to exist in the
        // service.
        clans->SetCannedData("/guild/owner/update", c.data);
        SModuleOutcome owned;
        QXResponseGuildInfo info;
        module.OwnerUpdate({"g-1", "o", 0}, Record(owned, info));
        ASSERT_TRUE(RunUntilCalls(owned, 1));
        EXPECT_FALSE(owned.error.has_value());
        EXPECT_EQ(info.guildID, c.guildID);
        EXPECT_EQ(info.numMembers, c.numMembers);
    }
}

TEST_F(QXModuleGuildTest, CreateWithoutGuildGivesANullErrorAndAnEmptyRecord)
{
    // An answer that lacks the "guild" member counts as success, so a caller cannot rely on the
    // error alone and has to look at the ID.
    clans->SetCannedData("/guild/create", "{\"created\":true}");
    QXResponseGuildCreate created;
    module.Create({"Lost", "OPEN", 5, ""}, Record(outcome, created));
    ASSERT_TRUE(RunUntilCalls(outcome, 1));
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_TRUE(created.guildID.empty());
    EXPECT_TRUE(created.name.empty());
    EXPECT_EQ(created.maximumMembers, 0u);
}

TEST_F(QXModuleGuildTest, AnErrorWithEmptyDataGivesThatErrorAndADefaultRecord)
{
    clans->SetErrorType("/guild/get/member", "ERR_GUILD_INTERNAL_NO_GUILD");
    QXResponseGuildGetMember member;
    // Set to true beforehand, so the check below proves that a default record was delivered over
    // it.
    member.isGuildMember = true;
    module.GetMember({kClanUser}, Record(outcome, member));
    ASSERT_TRUE(RunUntilCalls(outcome, 1));
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->type, "ERR_GUILD_INTERNAL_NO_GUILD");
    EXPECT_FALSE(member.isGuildMember);
    EXPECT_TRUE(member.guild.guildID.empty());
    // The received error also has to map to its kind, which ties the text on the wire to the enum
    // that callers switch on.
    EXPECT_EQ(NGuild::ErrorFromQXError(&*outcome.error), NGuild::eGuildError::InternalNoGuild);
}

// Two searches are outstanding at once and are answered in reverse order, so a module that matched
// answers by arrival would swap the results.
TEST_F(QXModuleGuildTest, BackToBackSearchesEachReachTheirOwnCallback)
{
    clans->AddClan("Alpha", "user-1");
    clans->AddClan("Beta", "user-2");
    // Requests to this path now reach the server, but their answers are kept back until they are
    // released.
    Api().SetFault("/guild/search", eWebAPIFault::Held);
    QXResponseGuildSearch first;
    QXResponseGuildSearch second;
    SModuleOutcome secondOutcome;
    std::vector<int> order;
    module.Search({"alp", 10, 0},
                  [&](const QXError *error, QXResponseGuildSearch found)
                  {
                      ++outcome.calls;
                      EXPECT_EQ(error, nullptr);
                      first = std::move(found);
                      order.push_back(1);
                  });
    // The first search has to be at the server before the hold is lifted, otherwise it could be
    // answered at once and the order would be lost.
    ASSERT_TRUE(Api().WaitForRequests(1, std::chrono::seconds(20)));
    Api().SetFault("/guild/search", eWebAPIFault::None);
    module.Search({"bet", 10, 0},
                  [&](const QXError *error, QXResponseGuildSearch found)
                  {
                      ++secondOutcome.calls;
                      EXPECT_EQ(error, nullptr);
                      second = std::move(found);
                      order.push_back(2);
                  });
    ASSERT_TRUE(RunUntilCalls(secondOutcome, 1));
    // The second answer is in while the first is still held, so the first callback must not have
    // run.
    EXPECT_EQ(outcome.calls, 0);
    Api().ReleaseHeld();
    ASSERT_TRUE(RunUntilCalls(outcome, 1));

    // Delivery order is 2 then 1, yet the checks below find "Alpha" in the first result and "Beta"
    // in the second.
    EXPECT_EQ(order, (std::vector<int> {2, 1}));
    ASSERT_EQ(first.guilds.size(), 1u);
    EXPECT_EQ(first.guilds[0].name, "Alpha");
    ASSERT_EQ(second.guilds.size(), 1u);
    EXPECT_EQ(second.guilds[0].name, "Beta");
    EXPECT_EQ(secondOutcome.calls, 1);
}

// Cancelling drops the callback, not the request on its way: the answer still comes in, but nobody
// is told.
TEST_F(QXModuleGuildTest, AfterCancelAllRequestsALateAnswerReachesNobody)
{
    const std::string alpha = clans->AddClan("Alpha", "user-1");
    Api().SetFault("/guild/search", eWebAPIFault::Held);
    QXResponseGuildSearch found;
    QXResponseGuildMembersList listed;
    // Both calls share one outcome. Only the search path is held, so the first count comes from
    // the member list.
    module.Search({"a", 10, 0}, Record(outcome, found));
    module.MembersList({alpha, 10, 0}, Record(outcome, listed));
    ASSERT_TRUE(Api().WaitForRequests(1, std::chrono::seconds(20)));
    ASSERT_TRUE(RunModulesUntil([&] { return Delivered() == 1; }));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(listed.total, 1u);

    // The member list is already finished, so the search is the only request left to cancel.
    EXPECT_EQ(module.CancelAllRequests(), 1u);
    Api().ReleaseHeld();
    // Waits until the late answer has been delivered to the client side. Without this, the
    // unchanged count below could just mean that it had not arrived yet.
    ASSERT_TRUE(RunModulesUntil([&] { return Delivered() == 2; }));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(module.GetOutstandingCount(), 0u);
}

TEST(QXModuleGuildErrors, ErrorTypesMapToTheirKinds)
{
    const NGuild::tErrorNames &names = NGuild::GetErrorNames();
    // Ties the size of the table to the enum, so a kind added without a name fails here.
    ASSERT_EQ(names.size(), static_cast<size_t>(NGuild::eGuildError::Count));
    EXPECT_EQ(&names, &NGuild::GetErrorNames());
    EXPECT_EQ(NGuild::ErrorFromQXError(nullptr), NGuild::eGuildError::NoError);
    for (const auto &[kind, name] : names)
    {
        SCOPED_TRACE(name);
        // A round trip over the table: the name of a kind, placed in an error's type, has to lead
        // back to that kind.
        const QXError error(3, "reason", name, "", 200);
        EXPECT_EQ(NGuild::ErrorFromQXError(&error), kind);
    }

    struct Case
    {
        const char *type;
        NGuild::eGuildError kind;
    };
    // The match is on the whole text and on case. A missing letter, a trailing space, lower case
    // or a bare prefix all give Unknown.
    const Case cases[] = {
        {"ERR_GUILD_FULL", NGuild::eGuildError::Full},
        {"ERR_FEATURE_UNAVAILABLE", NGuild::eGuildError::FeatureUnavailable},
        {"ERR_GUILD_MIGRATE_5", NGuild::eGuildError::Migrate5},
        {"ERR_GUILD_FUL", NGuild::eGuildError::Unknown},
        {"ERR_GUILD_FULL ", NGuild::eGuildError::Unknown},
        {"err_guild_full", NGuild::eGuildError::Unknown},
        {"ERR_GUILD_MIGRATE_", NGuild::eGuildError::Unknown},
        {"", NGuild::eGuildError::Unknown},
        {"ERR_API_IS_NOT_AVAILABLE", NGuild::eGuildError::Unknown},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        const QXError error(3, "reason", c.type, "", 200);
        EXPECT_EQ(NGuild::ErrorFromQXError(&error), c.kind);
    }
    const QXError full(3, "reason", "ERR_GUILD_FULL", "", 200);
    // With an empty table even a known name is Unknown, while a null error is still NoError, so
    // that answer does not depend on the table.
    EXPECT_EQ(NGuild::ErrorFromQXError(&full, {}), NGuild::eGuildError::Unknown);
    EXPECT_EQ(NGuild::ErrorFromQXError(nullptr, {}), NGuild::eGuildError::NoError);
}

TEST(QXModuleGuildAccess, TypedAccessMakesEachModuleOnceThroughTheRegistry)
{
    // The clock is fixed at 0; this test sends nothing and only needs a scheduler to build modules
    // on.
    QXModuleScheduler scheduler {[] { return int64_t(0); }, 3};
    QXModuleRegistry registry(&scheduler);
    SQXModules modules(&registry);
    QXModuleGuild *guild = GetModule<QXModuleGuild>(&modules);
    ASSERT_NE(guild, nullptr);
    // The second access has to return the same pointer, and so does the direct getter, so users of
    // the guild module share one instance.
    EXPECT_EQ(GetModule<QXModuleGuild>(&modules), guild);
    EXPECT_EQ(modules.GetModuleGuild(), guild);
    EXPECT_NE(GetModule<QXModuleTournament>(&modules), nullptr);
    EXPECT_NE(GetModule<QXModuleBank>(&modules), nullptr);
    // Without a module set the result is null, so a caller may pass null but has to check what
    // comes back.
    EXPECT_EQ(GetModule<QXModuleGuild>(nullptr), nullptr);
}
}
