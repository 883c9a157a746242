/*
 * Checks the public tournament record in two ways: as text, through the archive, and as a stored
 * document, through Tournament_ES and the utility module. The first test edits a complete
 * document, reads it back and looks at which members were filled and which kept their defaults.
 * The fixture tests send creates, changes and searches to the loopback search store and pump until
 * the callback has come. Tournament_ES is handed a pointer to the fixture's module, so the fixture
 * sets it before each test and clears it afterwards.
 */
#include "Game/Social/Tournaments/Tournament_ES.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Serialization/jsoncpp_archive.h"
#include "Support/LogCapture.h"
#include "servers/WebAPI/LoopbackSearchStore.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Tournament::STournamentPublicData;

// A record with every member away from its default, written out.
Json::Value FullDocument()
{
    // The values differ from the defaults so that a member the reader skips shows up in the
    // checks. A new member needs a value here and raises the key count checked at the end of the
    // first test.
    STournamentPublicData record("t-9");
    record.creator = "maker";
    record.creatorName = "Maker";
    record.createdAt = 11;
    record.startAt = 22;
    record.expiresIn = 33;
    record.gameMode = 3;
    record.ruleSet = "rules";
    record.restrictedTowerMask = 5;
    record.initialLives = 40;
    record.roundLimit = 30;
    record.mapsPerGame = 3;
    record.maxPlayerCount = 16;
    record.playerCount = 7;
    record.isPublic = true;
    record.isClubOnly = true;
    record.arePowersEnabled = false;
    record.boostsOnly = true;
    record.powerGlobalCooldown = false;
    record.fourthTower = false;
    record.isFull = true;
    record.likes = 4;
    record.views = 9;
    record.isOpen = true;
    record.open.openId = "open-1";
    record.open.groupSize = 8;
    record.open.seasonThemeName = "alpha";
    record.open.hudImageIndex = 3;
    jsoncpp_archive archive;
    std::string text;
    EXPECT_TRUE(archive.Serialize(record, text, false));
    Json::Value document;
    std::istringstream in(text);
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &document, &errors));
    return document;
}

STournamentPublicData Read(const Json::Value &document)
{
    // Starts from a default record, so whatever the reader leaves alone keeps its default and can
    // be told apart from what it read.
    STournamentPublicData record;
    const jsoncpp_archive archive;
    // Success is expected even when a key is missing: a read that stops early keeps what it has
    // and is not an error.
    EXPECT_TRUE(archive.Deserialize(record, Json::writeString(Json::StreamWriterBuilder(), document)));
    return record;
}

TEST(TournamentPublicRecord, TheReaderFollowsTheVersionAndStopsAtTheFirstMissingKey)
{
    struct SCase
    {
        const char *name;
        std::function<void(Json::Value &)> change;
        std::function<void(const STournamentPublicData &)> check;
    };
    const STournamentPublicData fresh;
    const std::vector<SCase> cases {
        {"a whole document reads whole", [](Json::Value &) {},
         [](const STournamentPublicData &r) {
             EXPECT_EQ(r.gameMode, 3);
             EXPECT_TRUE(r.isFull);
             EXPECT_EQ(r.initialLives, 40u);
             EXPECT_EQ(r.open.groupSize, 8);
             EXPECT_FALSE(r.fourthTower);
         }},
        {"maxPlayerCount 40 reads 32", [](Json::Value &d) { d["maxPlayerCount"] = 40; },
         [](const STournamentPublicData &r) { EXPECT_EQ(r.maxPlayerCount, 32); }},
        {"version 8 keeps the defaults of the later keys", [](Json::Value &d) { d["version"] = 8; },
         [&fresh](const STournamentPublicData &r) {
             // The later keys are still in the document; the version alone decides that they are
             // not read. Version 8 already has likes, so its 4 comes through.
             EXPECT_EQ(r.likes, 4u);
             EXPECT_EQ(r.isFull, fresh.isFull);
             EXPECT_EQ(r.initialLives, fresh.initialLives);
             EXPECT_EQ(r.open.openId, "");
             EXPECT_EQ(r.isOpen, fresh.isOpen);
             EXPECT_EQ(r.arePowersEnabled, fresh.arePowersEnabled);
             EXPECT_EQ(r.boostsOnly, fresh.boostsOnly);
         }},
        {"no creator stops the read", [](Json::Value &d) { d.removeMember("creator"); },
         [](const STournamentPublicData &r) {
             // The id is read before the creator, so it survives, while creatorName is lost
             // although the document still has it. The order is the reader's own: jsoncpp keeps
             // keys sorted, which would put creator before id.
             EXPECT_EQ(r.id, "t-9");
             EXPECT_EQ(r.creator, "");
             EXPECT_EQ(r.creatorName, "");
             EXPECT_EQ(r.startAt, 0u);
             EXPECT_EQ(r.maxPlayerCount, 0);
         }},
        {"an open part without a version reads as version 1", [](Json::Value &d) { d["open"].removeMember("version"); },
         [](const STournamentPublicData &r) {
             // Version 1 knows openId but none of the three members below it, which stay at -1,
             // empty and 17.
             EXPECT_EQ(r.open.version, 1);
             EXPECT_EQ(r.open.openId, "open-1");
             EXPECT_EQ(r.open.groupSize, -1);
             EXPECT_EQ(r.open.seasonThemeName, "");
             EXPECT_EQ(r.open.hudImageIndex, 17);
             EXPECT_TRUE(r.isOpen);
         }},
        {"an unknown game type keeps the record's", [](Json::Value &d) { d["gameMode"] = "Unknown"; },
         [](const STournamentPublicData &r) {
             // An unknown name is not treated like a missing key: gameMode keeps the 0 of the
             // fresh record, and other keys such as ruleSet still arrive.
             EXPECT_EQ(r.gameMode, 0);
             EXPECT_EQ(r.ruleSet, "rules");
         }},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Json::Value document = FullDocument();
        c.change(document);
        c.check(Read(document));
    }

    STournamentPublicData sandbox;
    sandbox.gameMode = 7;
    jsoncpp_archive archive;
    std::string text;
    ASSERT_TRUE(archive.Serialize(sandbox, text, false));
    EXPECT_NE(text.find(R"("gameMode":"Sandbox")"), std::string::npos);
    // These totals catch a key added to or dropped from the writer, including one that no case
    // looks at.
    EXPECT_EQ(FullDocument().size(), 30u);
    EXPECT_EQ(FullDocument()["open"].size(), 13u);
}

// The public record written to and changed in the local servers' search store through the utility module.
class TournamentSearchStore : public CModuleLoopbackTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the store is built on its Api(); TearDown runs in the
        // opposite order.
        CModuleLoopbackTest::SetUp();
        store = std::make_unique<CLoopbackSearchStore>(Api());
        store->AddSession("", "maker");
        Tournament::Tournament_ES::SetUtilityModule(&module);
    }
    void TearDown() override
    {
        // The module is a member of this fixture, so the pointer to it must not outlast the test.
        Tournament::Tournament_ES::SetUtilityModule(nullptr);
        store.reset();
        CModuleLoopbackTest::TearDown();
    }

    std::uint32_t Likes()
    {
        const auto document = store->GetDocument("tournaments", "t-1");
        return document ? static_cast<std::uint32_t>(document->at("likes").get_int64()) : 0u;
    }

    std::unique_ptr<CLoopbackSearchStore> store;
    QXModuleUtility module {&scheduler};
};

TEST_F(TournamentSearchStore, ACreateFailingTwiceThenStoredCallsBackOnceWithoutError)
{
    STournamentPublicData record("t-1");
    record.creator = "maker";
    // Two failures against three allowed tries: the third one stores the record, and the callback
    // hears nothing of the first two.
    store->FailNext(CLoopbackSearchStore::kCreatePath, 2);
    SModuleOutcome outcome;
    QXResponseUtilitySsCreate response;
    Tournament::Tournament_ES::CreateTournamentSSEntry(record, Record(outcome, response), 3);
    ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(response.document["id"].asString(), "t-1");
    ASSERT_TRUE(store->GetDocument("tournaments", "t-1").has_value());
    EXPECT_EQ(store->GetDocument("tournaments", "t-1")->at("creator").get_str(), "maker");
}

TEST_F(TournamentSearchStore, AnIncrementWhoseAnswerIsLostAppliesAtMostOnce)
{
    SModuleOutcome created;
    QXResponseUtilitySsCreate document;
    Tournament::Tournament_ES::CreateTournamentSSEntry(STournamentPublicData("t-1"), Record(created, document), 3);
    ASSERT_TRUE(RunModulesUntil([&] { return created.calls > 0; }));

    // The store still applies the change but the caller gets an error, as the likes checked below
    // show. The fault stays on this path until it is set back to None.
    Api().SetFault(CLoopbackSearchStore::kUpdatePath, eWebAPIFault::ServerError);
    Json::Value modify;
    modify["likes"] = "inc:1";
    SModuleOutcome outcome;
    QXResponseUtilitySsUpdate response;
    Tournament::Tournament_ES::ModifyTournamentSSEntry("t-1", modify, Record(outcome, response), 3);
    ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.error.has_value());
    // Three tries are allowed, and a plain resend could have counted up to 3; the total must still
    // be 1.
    EXPECT_EQ(Likes(), 1u);

    // Sent again, the player's like is answered as done and counted no more.
    Api().SetFault(CLoopbackSearchStore::kUpdatePath, eWebAPIFault::None);
    // The call count must go back to 0, or the next wait would end at once on the earlier
    // callback.
    outcome = SModuleOutcome();
    Tournament::Tournament_ES::ModifyTournamentSSEntry("t-1", modify, Record(outcome, response), 3);
    ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls > 0; }));
    EXPECT_TRUE(response.success);
    EXPECT_EQ(Likes(), 1u);
}

TEST_F(TournamentSearchStore, OnlyTheCreatorChangesTheScheduleAndARefusalIsTriedThreeTimes)
{
    json_spirit::mObject other;
    other["id"] = "t-1";
    other["startAt"] = 5;
    other["likes"] = 0;
    ASSERT_TRUE(store->AddDocument("tournaments", other, "someone-else"));
    struct SCase
    {
        const char *name;
        const char *key;
        const char *operation;
        bool checks;
        bool success;
        // How many requests one change costs: a refusal uses up the three tries, a success needs
        // one.
        std::size_t requests;
    };
    const SCase cases[] = {
        {"another creator's start", "startAt", "set:900", true, false, 3},
        {"a like on another creator's record", "likes", "inc:1", true, true, 1},
        {"checks switched off", "startAt", "set:900", false, true, 1},
    };
    // The cases share one record and build on each other: startAt stays 5 after the refusal, likes
    // goes from 0 to 1, and the last case sets startAt to 900.
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        store->SetCreatorChecks(c.checks);
        const std::size_t before = Api().GetCalls().size();
        Json::Value modify;
        modify[c.key] = c.operation;
        SModuleOutcome outcome;
        QXResponseUtilitySsUpdate response;
        Tournament::Tournament_ES::ModifyTournamentSSEntry("t-1", modify, Record(outcome, response), 3);
        ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls > 0; }));
        EXPECT_EQ(outcome.calls, 1);
        // A refusal is an answer, not an error: the error stays empty and only the success flag
        // shows that nothing was changed.
        EXPECT_FALSE(outcome.error.has_value());
        EXPECT_EQ(response.success, c.success);
        EXPECT_EQ(Api().GetCalls().size() - before, c.requests);
    }
    EXPECT_EQ(store->GetDocument("tournaments", "t-1")->at("startAt").get_int64(), 900);
    EXPECT_EQ(Likes(), 1u);
}

TEST_F(TournamentSearchStore, ASearchIsRecordedAndAnsweredWithTheRegisteredDocuments)
{
    for (const char *id : {"a", "b", "c"})
    {
        json_spirit::mObject document;
        document["id"] = id;
        ASSERT_TRUE(store->AddDocument("tournaments", document, "maker"));
    }
    store->RegisterAnswer("tournaments", "id:b", {"b"});
    // Waits for the callback before it returns, since outcome and response are locals that the
    // callback fills.
    const auto search = [&](const std::string &query) {
        QXMessageUtilitySsSearch request;
        request.index = "tournaments";
        request.query = query;
        request.limit = 10;
        SModuleOutcome outcome;
        QXResponseUtilitySearch response;
        module.SsSearch(request, Record(outcome, response));
        EXPECT_TRUE(RunModulesUntil([&] { return outcome.calls > 0; }));
        return response;
    };
    const QXResponseUtilitySearch one = search("id:b");
    ASSERT_EQ(one.results.size(), 1u);
    EXPECT_EQ(one.results[0].at("id").get_str(), "b");
    // A query with no registered answer gets the whole index, here a, b and c.
    EXPECT_EQ(search("anything").results.size(), 3u);
    EXPECT_EQ(store->GetQueries("tournaments"), (std::vector<std::string> {"id:b", "anything"}));
}
} // namespace
