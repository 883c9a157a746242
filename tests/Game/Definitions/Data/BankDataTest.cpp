/*
 * Runs CBankData over QXModuleBank against a loopback bank and checks how changes to currencies
 * and global counters are applied, saved, sent and retried. A change alters the local value at
 * once and joins a pending queue; with a pending file set, it is sent only after the write that
 * records it, and it leaves the queue when the server confirms it or refuses it for good. Tests
 * advance this by running the modules and calling Update, and step clockNow to get past retry
 * delays. A restart is played by destroying one bank and giving the next the same file. Refreshes,
 * grants and batches are checked along the same path.
 */
#include "Game/Definitions/Data/BankData.h"

#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Networking/QXAPI/Modules/QXModuleBank.h"
#include "Platform/Shared/Core.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "servers/WebAPI/LoopbackBank.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace BankDataTestDetail
{
// The bank over the bank module against the loopback bank, with a clock the test steps; the player is signed in
// as "user-1" unless a test says otherwise.
class CBankDataTest : public CModuleLoopbackTest
{
protected:
    // The base comes first because the loopback bank is built on Api(). TearDown goes the other
    // way round, and also clears the user, vendor and advertising identifiers: they are
    // process-wide and would otherwise decide the account holder in the next test.
    void SetUp() override
    {
        CModuleLoopbackTest::SetUp();
        loopbackBank = std::make_unique<CLoopbackBank>(Api());
        QFAnalytics::Instance()->SetUserID("user-1");
    }
    void TearDown() override
    {
        QFAnalytics::Instance()->SetUserID("");
        QFAnalytics::Instance()->SetVendorIdentifier("");
        CCore::SetAdvertisingIdentifier("");
        loopbackBank.reset();
        CModuleLoopbackTest::TearDown();
    }

    // The clock callback captures the fixture and reads clockNow on each call, so stepping that
    // field moves time for every bank made here. No pending file is set: a change made with such a
    // bank can be in flight as soon as the call returns, while one made with a file waits for its
    // write.
    std::unique_ptr<CBankData> MakeBank(bool advertising = false)
    {
        auto bank = std::make_unique<CBankData>(advertising);
        bank->SetModule(&module);
        bank->SetClock([this] { return clockNow; });
        return bank;
    }

    // The pending file's writes done, then a frame of the bank's: what waited for them leaves.
    static void SendWritten(CBankData &bank)
    {
        // The order matters: Update sends only changes whose write is done, so calling it before
        // FinishSaving could leave the change waiting for another frame.
        bank.FinishSaving();
        bank.Update();
    }

    // Frames (the bank's too) until nothing is pending or in flight.
    bool Settle(CBankData &bank)
    {
        // This does not move clockNow. A change waiting out its retry delay stays pending here, so
        // a test that made a request fail steps the clock first or goes on with a new bank.
        return RunModulesUntil([&bank] {
            bank.Update();
            return bank.GetPendingUpdates().empty() && !bank.IsUpdateInFlight();
        });
    }

    std::chrono::steady_clock::time_point clockNow {};
    QXModuleBank module {&scheduler};
    std::unique_ptr<CLoopbackBank> loopbackBank;
};

// Counts what a bank announces.
class CBankAvailableCounter : public CObserver<CBankDataAvailable>
{
public:
    explicit CBankAvailableCounter(CEventManager &events) { Subscribe(&events); }
    // Keeps one entry per announcement, so the vector shows both how often a bank announced and
    // for which holder.
    void HandleEvent(CBankDataAvailable *event, bool &) override { holders.push_back(event->m_accountHolder); }
    std::vector<std::string> holders;
};

// The request texts without their change ids (each checked to be one), and the ids, distinct.
std::vector<std::string> WithoutChangeIds(const std::vector<std::string> &texts)
{
    // Entries keep the order of the input, one for one. Writing the parsed value back sorts its
    // members by name, because mValue objects are std::map, so the expected texts in the tests
    // list their members alphabetically. The set of ids lives for one call: repeats are noticed
    // within one list of requests, not across two.
    std::vector<std::string> stripped;
    std::set<std::string> ids;
    for (const std::string &text : texts)
    {
        json_spirit::mValue value;
        if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        {
            // The placeholder keeps the other entries at their positions and makes the comparison
            // with the expected texts fail visibly.
            stripped.push_back("<unreadable>");
            continue;
        }
        const auto found = value.get_obj().find("change_id");
        // The test against end() must stay first, since the iterator is dereferenced after it. The
        // expectation does not stop the function, so the next condition repeats the checks before
        // using the text.
        EXPECT_TRUE(found != value.get_obj().end() && found->second.type() == json_spirit::str_type &&
                    CBankData::IsValidChangeId(found->second.get_str()))
            << text;
        if (found != value.get_obj().end() && found->second.type() == json_spirit::str_type)
        {
            EXPECT_TRUE(ids.insert(found->second.get_str()).second) << "repeated id in " << text;
        }
        value.get_obj().erase("change_id");
        stripped.push_back(json_spirit::write(value));
    }
    return stripped;
}

// Returns a placeholder in angle brackets when there is no id to read, so that a comparison with a
// real id fails instead of the lookup throwing.
std::string ChangeIdOf(const std::string &data)
{
    json_spirit::mValue value;
    if (!json_spirit::read(data, value) || value.type() != json_spirit::obj_type)
        return "<unreadable>";
    const auto found = value.get_obj().find("change_id");
    return found != value.get_obj().end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                         : "<none>";
}

// A change the servers refuse for good (a debit below zero) is dropped, not sent for ever: the changes after it
// still travel. A server fault is sent again.
TEST_F(CBankDataTest, ARefusedChangeIsDroppedAndTheNextOneTravels)
{
    // With 5 on the server, the debit of 10 would leave -5 and is refused. The 3 queued behind it
    // is then applied, which gives the 8 expected below.
    loopbackBank->SetValue("user-1", "QX_OPEN", "Tokens", 5);
    auto bank = MakeBank();
    CLogCapture log;
    bank->AddCurrency("QX_OPEN", "Tokens", -10);
    bank->AddCurrency("QX_OPEN", "Tokens", 3);
    ASSERT_TRUE(Settle(*bank));
    EXPECT_EQ(WithoutChangeIds(loopbackBank->GetAppliedData("/bank/update")),
              (std::vector<std::string> {R"({"accountHolder":"user-1","wallets":{"QX_OPEN":{"Tokens":3}}})"}));
    EXPECT_EQ(loopbackBank->GetValue("user-1", "QX_OPEN", "Tokens"), 8);
    EXPECT_NE(log.Text().find("ERR_INSUFFICIENT_FUNDS"), std::string::npos);

    loopbackBank->FailNext("/bank/update", 1);
    bank->AddCurrency("QX_OPEN", "Tokens", 2);
    // Update runs on each pass, but clockNow stands still, so the retry delay cannot elapse and
    // the loop ends with the failed change still queued.
    RunModulesUntil([&bank] {
        bank->Update();
        return !bank->IsUpdateInFlight();
    });
    EXPECT_EQ(bank->GetPendingUpdates().size(), 1u);
}

TEST_F(CBankDataTest, TwoAdditionsApplyAtOnceAndTravelInOrder)
{
    auto bank = MakeBank();
    bank->AddCurrency("QX_OPEN", "Tokens", 5);
    EXPECT_TRUE(bank->IsUpdateInFlight());
    bank->AddCurrency("QX_OPEN", "Tokens", 3);
    // Both amounts count locally, 5 + 3, while the first request is still unanswered. Wallet
    // changes are not merged: the server sees two requests, in the order of the calls.
    EXPECT_EQ(bank->GetCurrency("QX_OPEN", "Tokens"), 8);
    ASSERT_TRUE(Settle(*bank));
    EXPECT_EQ(WithoutChangeIds(loopbackBank->GetAppliedData("/bank/update")),
              (std::vector<std::string> {R"({"accountHolder":"user-1","wallets":{"QX_OPEN":{"Tokens":5}}})",
                                         R"({"accountHolder":"user-1","wallets":{"QX_OPEN":{"Tokens":3}}})"}));
    EXPECT_EQ(loopbackBank->GetValue("user-1", "QX_OPEN", "Tokens"), 8);
    EXPECT_TRUE(bank->GetKnownWallets().count("QX_OPEN") == 1);
}

TEST_F(CBankDataTest, SettingSendsOnlyTheDifference)
{
    // The field "stored" says whether the wallet has a value beforehand, "queued" how many changes
    // the call should add, and "amount" what the change should carry. Setting 10 over 7 queues 3,
    // setting 6 where nothing was stored queues 6, and setting 7 over 7 queues nothing.
    struct Case
    {
        const char *name;
        bool stored;
        std::int32_t before;
        std::int32_t value;
        size_t queued;
        std::int32_t amount;
    };
    const Case cases[] = {
        {"equal value", true, 7, 7, 0, 0},
        {"10 over 7", true, 7, 10, 1, 3},
        {"new wallet", false, 0, 6, 1, 6},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        auto bank = MakeBank();
        bank->SetModule(nullptr);
        bank->SetPendingFile(nullptr, "");
        // The last argument decides whether a change is queued. With false, only the local value
        // is set, so this preparation does not add to the count checked below.
        if (entry.stored)
            bank->SetCurrency("user-1", "replay_stats", "likes", entry.before, false);
        // No module: the changes stay pending where the test can see them.
        bank->SetCurrency("user-1", "replay_stats", "likes", entry.value, true);
        EXPECT_EQ(bank->GetCurrency("replay_stats", "likes"), entry.value);
        ASSERT_EQ(bank->GetPendingUpdates().size(), entry.queued);
        // An empty queue has no front to look at, so the row that expects no change must not reach
        // it.
        if (entry.queued != 0)
        {
            EXPECT_EQ(bank->GetPendingUpdates().front().amount, entry.amount);
        }
    }
}

TEST_F(CBankDataTest, GlobalAdditionsTravelAsOneMemberAndLaterOnesSurviveTheAnswer)
{
    auto bank = MakeBank();
    // Held so that the first request is still in flight when the rest are queued.
    Api().SetFault("/bank/global/update", eWebAPIFault::Held);
    bank->AddToGlobal("PLAYS", 1);
    // Waiting for the request to arrive makes sure that the first addition has left alone. Without
    // it, the later ones might join it and the count of two requests would depend on timing.
    ASSERT_TRUE(Api().WaitForRequests(1, std::chrono::seconds(10)));
    bank->AddToGlobal("PLAYS", 1);
    bank->AddToGlobal("ROUNDS", 4);
    // The tally includes what is in flight and what is queued: 1 + 1 for "PLAYS".
    EXPECT_EQ(bank->GetGlobalTally("PLAYS"), 2);
    // The fault is lifted before the release, so that the second request, sent after the first
    // answer, is not held as well.
    Api().SetFault("/bank/global/update", eWebAPIFault::None);
    Api().ReleaseHeld();
    ASSERT_TRUE(Settle(*bank));
    const std::vector<std::string> sent = WithoutChangeIds(loopbackBank->GetAppliedData("/bank/global/update"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], R"({"currencies":{"PLAYS":1}})");
    // The two queued meanwhile went together, one member per counter.
    EXPECT_EQ(sent[1], R"({"currencies":{"PLAYS":1,"ROUNDS":4}})");
    EXPECT_EQ(loopbackBank->GetGlobal("PLAYS"), 2);
    EXPECT_EQ(loopbackBank->GetGlobal("ROUNDS"), 4);
}

TEST_F(CBankDataTest, AFailedChangeIsRetriedAfterACappedBackOff)
{
    auto bank = MakeBank();
    // Two failures are needed: the first shows the initial delay, the second shows that the delay
    // grows.
    loopbackBank->FailNext("/bank/update", 2);
    bank->AddCurrency("QX_OPEN", "Tokens", 4);
    ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsUpdateInFlight(); }));
    EXPECT_EQ(bank->GetPendingUpdates().size(), 1u);
    // Not before the first delay.
    clockNow += CBankData::kFirstRetryDelay - std::chrono::milliseconds(1);
    // One millisecond short of the delay nothing may be sent. The millisecond added next reaches
    // the delay exactly, and that is enough.
    bank->Update();
    EXPECT_FALSE(bank->IsUpdateInFlight());
    clockNow += std::chrono::milliseconds(1);
    bank->Update();
    EXPECT_TRUE(bank->IsUpdateInFlight());
    ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsUpdateInFlight(); }));
    // The second failure doubles the wait.
    clockNow += CBankData::kFirstRetryDelay;
    // One delay has passed since the second failure, and two are needed. The step after this check
    // completes the second one, so Settle can send the third attempt.
    bank->Update();
    EXPECT_FALSE(bank->IsUpdateInFlight());
    clockNow += CBankData::kFirstRetryDelay;
    ASSERT_TRUE(Settle(*bank));
    EXPECT_EQ(loopbackBank->GetValue("user-1", "QX_OPEN", "Tokens"), 4);
    // The two failed requests were not applied, so the amount of 4 counts once although it was
    // sent three times.
    EXPECT_EQ(loopbackBank->GetAppliedData("/bank/update").size(), 1u);
}

TEST_F(CBankDataTest, PendingChangesWrittenBeforeAnExitAreSentOnceAfterTheRestart)
{
    // Declared outside the blocks so that the folder outlives each bank and the next one finds the
    // file.
    CTempFolderFileIO files;
    {
        auto bank = MakeBank();
        bank->SetPendingFile(&files, "bank.pending");
        loopbackBank->FailNext("/bank/update", 1);
        bank->AddCurrency("QX_OPEN", "Tokens", 9);
        bank->AddToGlobal("PLAYS", 1);
        SendWritten(*bank);
        ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsUpdateInFlight(); }));
        // The currency change failed and stays queued. The global one behind it has not been
        // confirmed either, so both must come back from the file.
        EXPECT_EQ(bank->GetPendingUpdates().size(), 2u);
        // The program ends here: nothing of it was confirmed.
    }
    EXPECT_EQ(loopbackBank->GetValue("user-1", "QX_OPEN", "Tokens"), 0);
    {
        auto bank = MakeBank();
        bank->SetPendingFile(&files, "bank.pending");
        EXPECT_EQ(bank->GetPendingUpdates().size(), 2u);
        ASSERT_TRUE(Settle(*bank));
    }
    EXPECT_EQ(loopbackBank->GetValue("user-1", "QX_OPEN", "Tokens"), 9);
    EXPECT_EQ(loopbackBank->GetGlobal("PLAYS"), 1);
    // A third start finds nothing left to send.
    auto bank = MakeBank();
    bank->SetPendingFile(&files, "bank.pending");
    EXPECT_TRUE(bank->GetPendingUpdates().empty());
    EXPECT_EQ(loopbackBank->GetAppliedData("/bank/update").size(), 1u);
}

TEST_F(CBankDataTest, ADamagedPendingFileIsKeptAside)
{
    CTempFolderFileIO files;
    const std::filesystem::path path = files.PathOf(Document, "bank.pending");
    // No bank has written here yet, so the folder has to be made first or the stream below could
    // not open the file.
    std::filesystem::create_directories(path.parent_path());
    // The object is never closed, so the text does not parse. The unnamed stream is destroyed at
    // the end of the statement, which puts the text on disk before the bank reads it.
    std::ofstream(path) << "{\"pending\": 3";
    CLogCapture log;
    auto bank = MakeBank();
    bank->SetPendingFile(&files, "bank.pending");
    EXPECT_TRUE(bank->GetPendingUpdates().empty());
    EXPECT_TRUE(files.FileExists("bank.pending.damaged", files.m_documentPolicy));
    EXPECT_NE(log.Text().find("damaged"), std::string::npos);
    // A second damaged file does not replace the first one kept aside.
    std::ofstream(path) << "[]";
    // The text "[]" is valid JSON but not an object, and it counts as damaged too. With the first
    // name taken, the copy gets a number appended.
    auto again = MakeBank();
    again->SetPendingFile(&files, "bank.pending");
    EXPECT_TRUE(files.FileExists("bank.pending.damaged1", files.m_documentPolicy));
    EXPECT_TRUE(files.FileExists("bank.pending.damaged", files.m_documentPolicy));
}

TEST_F(CBankDataTest, ARefreshStoresTheValuesSkipsNullsAndAnnounces)
{
    CEventManager events;
    CBankAvailableCounter available(events);
    auto bank = MakeBank();
    // Both values are set without queueing a change. The refresh should then keep the 4, because
    // the server answers null for it, and replace the 2 with 11.
    bank->SetCurrency("user-1", "QX_OPEN", "Tokens", 4, false);
    bank->SetCurrency("user-1", "replay_stats", "likes", 2, false);
    loopbackBank->SetNull("user-1", "QX_OPEN", "Tokens");
    loopbackBank->SetValue("user-1", "replay_stats", "likes", 11);
    bank->Refresh(&events);
    EXPECT_TRUE(bank->IsRefreshInFlight());
    // A second refresh while one is in flight asks nothing.
    bank->Refresh(&events);
    ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsRefreshInFlight(); }));
    EXPECT_EQ(bank->GetCurrency("QX_OPEN", "Tokens"), 4);
    EXPECT_EQ(bank->GetCurrency("replay_stats", "likes"), 11);
    EXPECT_TRUE(bank->HasReceivedData());
    EXPECT_TRUE(bank->GetPendingUpdates().empty());
    EXPECT_EQ(available.holders, (std::vector<std::string> {"user-1"}));
    size_t balanceCalls = 0;
    // Each comparison adds 0 or 1. One call in total proves that the second Refresh sent nothing.
    for (const SWebAPICall &call : Api().GetCalls())
        balanceCalls += call.path == "/bank/balances";
    EXPECT_EQ(balanceCalls, 1u);
    bank->Subscribe(nullptr);
}

TEST_F(CBankDataTest, ARefreshAnswerKeepsTheValuesChangedSinceItWasAskedFor)
{
    // Asked for while the server holds 2 tokens and 5 likes; the tokens are spent before the answer, and the
    // spend still waits or is confirmed by then: the answer's 2 is older than the spend either way.
    for (const bool confirmedFirst : {false, true})
    {
        SCOPED_TRACE(confirmedFirst);
        CEventManager events;
        auto bank = MakeBank();
        bank->SetCurrency("user-1", "QX_OPEN", "Tokens", 2, false);
        bank->SetCurrency("user-1", "replay_stats", "likes", 5, false);
        loopbackBank->SetValue("user-1", "QX_OPEN", "Tokens", 2);
        loopbackBank->SetValue("user-1", "replay_stats", "likes", 7);
        const auto balanceCalls = [this] {
            size_t count = 0;
            for (const SWebAPICall &call : Api().GetCalls())
                count += call.path == "/bank/balances";
            return count;
        };
        // The recorded calls add up over both passes of the loop, so the wait below compares with
        // the count at the start of this pass.
        const size_t asked = balanceCalls();
        Api().SetFault("/bank/balances", eWebAPIFault::Held);
        bank->Refresh(&events);
        ASSERT_TRUE(RunModulesUntil([&] { return balanceCalls() == asked + 1; }));
        // Setting 0 over 2 queues a change of -2 while the balances request is held. The server
        // ends at 0 once that change is applied.
        bank->SetCurrency("user-1", "QX_OPEN", "Tokens", 0, true);
        if (confirmedFirst)
        {
            ASSERT_TRUE(Settle(*bank));
        }
        Api().SetFault("/bank/balances", eWebAPIFault::None);
        Api().ReleaseHeld();
        ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsRefreshInFlight(); }));
        // The answer is merged value by value: the tokens changed after the question and keep
        // their 0, while the untouched likes go from 5 to the server's 7.
        EXPECT_EQ(bank->GetCurrency("QX_OPEN", "Tokens"), 0);
        EXPECT_EQ(bank->GetCurrency("replay_stats", "likes"), 7);
        ASSERT_TRUE(Settle(*bank));
        EXPECT_EQ(loopbackBank->GetValue("user-1", "QX_OPEN", "Tokens"), 0);

        // The next answer, asked for after the change, is taken whole.
        loopbackBank->SetValue("user-1", "QX_OPEN", "Tokens", 3);
        bank->Refresh(&events);
        ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsRefreshInFlight(); }));
        // The protection of a local change lasts only for the refresh it overlapped. If it stayed,
        // the server's 3 would never arrive.
        EXPECT_EQ(bank->GetCurrency("QX_OPEN", "Tokens"), 3);
        bank->Subscribe(nullptr);
    }
}

TEST_F(CBankDataTest, AFailedRefreshLogsAndAnnouncesNothing)
{
    CEventManager events;
    CBankAvailableCounter available(events);
    auto bank = MakeBank();
    bank->AddWallet("QX_OPEN");
    loopbackBank->FailNext("/bank/balances", 1);
    CLogCapture log;
    bank->Refresh(&events);
    // A failed answer ends the refresh as well, otherwise the flag would stay set and block later
    // refreshes.
    ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsRefreshInFlight(); }));
    EXPECT_NE(log.Text().find("Failed to download wallets!"), std::string::npos);
    EXPECT_TRUE(available.holders.empty());
    bank->Subscribe(nullptr);
}

TEST_F(CBankDataTest, HolderKeysAndValuesCarriedOverAtSignIn)
{
    QFAnalytics::Instance()->SetUserID("");
    auto bank = MakeBank();
    bank->SetModule(nullptr);
    // The holder key depends on what is known: "LOCAL" with neither a user nor a vendor
    // identifier, then a key built from the vendor identifier, then the user id after sign-in.
    EXPECT_EQ(bank->GetAccountHolder(), "LOCAL");
    bank->AddCurrency("QX_OPEN", "Tokens", 2, false);
    QFAnalytics::Instance()->SetVendorIdentifier("dev9");
    EXPECT_EQ(bank->GetAccountHolder(), "NO_VELOdev9");
    // The first access moves the local values onto the new key.
    EXPECT_EQ(bank->GetCurrency("QX_OPEN", "Tokens"), 2);
    // This overload names the holder, so the value lands on "user-7" while the anonymous key is
    // still the current one. It gives the sign-in below something to replace.
    bank->SetCurrency("user-7", "QX_OPEN", "Tokens", 40, false);
    QFAnalytics::Instance()->SetUserID("user-7");
    // The anonymous values replace what the account held.
    EXPECT_EQ(bank->GetCurrency("QX_OPEN", "Tokens"), 2);
    // The values are moved, not copied: the old key reads 0 afterwards, so they cannot be carried
    // over a second time.
    EXPECT_EQ(bank->GetCurrency("NO_VELOdev9", "QX_OPEN", "Tokens"), 0);

    auto advertising = MakeBank(true);
    // An advertising bank takes its key from the advertising identifier alone, even though
    // "user-7" is signed in. While that is empty there is no holder, and Refresh starts no
    // request. The identifier is used in upper case.
    EXPECT_EQ(advertising->GetAccountHolder(), "");
    CEventManager events;
    advertising->Refresh(&events);
    EXPECT_FALSE(advertising->IsRefreshInFlight());
    CCore::SetAdvertisingIdentifier("ab-12");
    EXPECT_EQ(advertising->GetAccountHolder(), "AB-12");
}
TEST_F(CBankDataTest, AGrantIsHandedOutOnlyOnceItsChangeIsConfirmed)
{
    // The wallet holds what the debit takes.
    loopbackBank->SetValue("user-1", "offerwall", "medallions", 25);
    auto bank = MakeBank();
    loopbackBank->FailNext("/bank/update", 1);
    bank->AddCurrencyWithGrant("offerwall", "medallions", -25, 25);
    // The local value starts from 0 because this bank has not fetched the server's 25, so the
    // debit shows as -25 here and brings the server to 0.
    EXPECT_EQ(bank->GetCurrency("offerwall", "medallions"), -25);
    EXPECT_TRUE(bank->HasGrantInProgress("offerwall"));
    EXPECT_FALSE(bank->HasGrantInProgress("QX_OPEN"));
    // A failed debit grants nothing.
    ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsUpdateInFlight(); }));
    EXPECT_TRUE(bank->GetConfirmedGrants().empty());
    clockNow += CBankData::kFirstRetryDelay;
    ASSERT_TRUE(Settle(*bank));
    ASSERT_EQ(bank->GetConfirmedGrants().size(), 1u);
    const CBankData::SGrant &grant = bank->GetConfirmedGrants().front();
    // The id cannot be known in advance, so the expected grant borrows the one it is compared
    // with. Only the other four fields are really tested here; the next line checks the id.
    EXPECT_EQ(grant, (CBankData::SGrant {"user-1", "offerwall", "medallions", 25, grant.changeId}));
    EXPECT_TRUE(CBankData::IsValidChangeId(grant.changeId));
    EXPECT_EQ(loopbackBank->GetValue("user-1", "offerwall", "medallions"), 0);
    // A confirmed grant still counts as in progress. That ends with CompleteGrant, which the
    // receiver calls after handing out the reward.
    EXPECT_TRUE(bank->HasGrantInProgress("offerwall"));
    bank->CompleteGrant();
    EXPECT_TRUE(bank->GetConfirmedGrants().empty());
    EXPECT_FALSE(bank->HasGrantInProgress("offerwall"));
}

TEST_F(CBankDataTest, AGrantSurvivesARestartOnEitherSideOfItsConfirmation)
{
    loopbackBank->SetValue("user-1", "offerwall", "medallions", 25);
    CTempFolderFileIO files;
    {
        // Ended before the debit was confirmed.
        auto bank = MakeBank();
        bank->SetPendingFile(&files, "bank.pending");
        loopbackBank->FailNext("/bank/update", 1);
        bank->AddCurrencyWithGrant("offerwall", "medallions", -25, 25);
        // The debit must be on file before it can travel, so without this call there would be no
        // request to use up the failure prepared above.
        SendWritten(*bank);
        ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsUpdateInFlight(); }));
    }
    {
        // Ended after the confirmation, before the grant was delivered.
        auto bank = MakeBank();
        bank->SetPendingFile(&files, "bank.pending");
        ASSERT_EQ(bank->GetPendingUpdates().size(), 1u);
        EXPECT_EQ(bank->GetPendingUpdates().front().grant, 25);
        ASSERT_TRUE(Settle(*bank));
        // The confirmation turns the pending debit into a grant record, which needs a write of its
        // own before the grant is listed. That record is what the third bank reads.
        SendWritten(*bank);
        EXPECT_EQ(bank->GetConfirmedGrants().size(), 1u);
    }
    {
        auto bank = MakeBank();
        bank->SetPendingFile(&files, "bank.pending");
        EXPECT_TRUE(bank->GetPendingUpdates().empty());
        ASSERT_EQ(bank->GetConfirmedGrants().size(), 1u);
        EXPECT_EQ(bank->GetConfirmedGrants().front().amount, 25);
        // Nothing waits for the save here, yet the next bank must find no grant. The completion
        // therefore has to reach the file by the time this bank is destroyed, or the reward would
        // be handed out twice.
        bank->CompleteGrant();
    }
    auto bank = MakeBank();
    bank->SetPendingFile(&files, "bank.pending");
    EXPECT_TRUE(bank->GetConfirmedGrants().empty());
    EXPECT_FALSE(bank->HasGrantInProgress("offerwall"));
    // Debited once.
    EXPECT_EQ(loopbackBank->GetAppliedData("/bank/update").size(), 1u);
    EXPECT_EQ(loopbackBank->GetValue("user-1", "offerwall", "medallions"), 0);
}

TEST_F(CBankDataTest, AChangeResentAfterARestartCarriesTheIdItWasFirstSentWith)
{
    CTempFolderFileIO files;
    std::string updateId;
    std::string globalId;
    {
        // The answers are lost: the server may have applied both, so the next run must send the same ids.
        auto bank = MakeBank();
        bank->SetPendingFile(&files, "bank.pending");
        loopbackBank->FailNext("/bank/update", 1);
        bank->AddCurrency("QX_OPEN", "Tokens", 3);
        SendWritten(*bank);
        ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsUpdateInFlight(); }));
        ASSERT_EQ(bank->GetPendingUpdates().size(), 1u);
        updateId = bank->GetPendingUpdates().front().changeId;
        EXPECT_TRUE(CBankData::IsValidChangeId(updateId));
    }
    {
        auto bank = MakeBank();
        bank->SetPendingFile(&files, "bank.pending");
        ASSERT_EQ(bank->GetPendingUpdates().size(), 1u);
        // The id is part of the saved record and is not made anew on loading. A server that has
        // already applied the change can recognise the repeat by it.
        EXPECT_EQ(bank->GetPendingUpdates().front().changeId, updateId);
        ASSERT_TRUE(Settle(*bank));
        loopbackBank->FailNext("/bank/global/update", 1);
        {
            // The batch needs a name: an unnamed object would end with the statement, and the two
            // counters could leave in separate requests. The inner braces end it before the write
            // is awaited.
            const CBankData::CChangeBatch together(*bank);
            bank->AddStat("PLAYS", 1);
            bank->AddStat("ROUNDS", 2);
        }
        SendWritten(*bank);
        ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsUpdateInFlight(); }));
        ASSERT_EQ(bank->GetPendingUpdates().size(), 2u);
        // Global changes sent together share one id, kept in batchId on each of them. A wallet
        // change travels alone and uses its own changeId.
        globalId = bank->GetPendingUpdates().front().batchId;
        EXPECT_EQ(bank->GetPendingUpdates().back().batchId, globalId);
    }
    auto bank = MakeBank();
    bank->SetPendingFile(&files, "bank.pending");
    // A change made after the batch was sent travels in a batch of its own.
    bank->AddStat("PLAYS", 5);
    ASSERT_TRUE(Settle(*bank));
    const std::vector<std::string> updates = loopbackBank->GetAppliedData("/bank/update");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(ChangeIdOf(updates[0]), updateId);
    const std::vector<std::string> globals = loopbackBank->GetAppliedData("/bank/global/update");
    // The saved batch goes out again unchanged, and the 5 follows under a new id. Adding the 5 to
    // the old batch would change the content behind an id the server may already know. In total
    // "PLAYS" gets 1 + 5.
    ASSERT_EQ(globals.size(), 2u);
    EXPECT_EQ(ChangeIdOf(globals[0]), globalId);
    EXPECT_NE(ChangeIdOf(globals[1]), globalId);
    EXPECT_EQ(loopbackBank->GetGlobal("PLAYS"), 6);
    EXPECT_EQ(loopbackBank->GetGlobal("ROUNDS"), 2);
}

TEST_F(CBankDataTest, TheCapOnPendingChangesNeverDropsOneThatCarriesAGrant)
{
    auto bank = MakeBank();
    // This goes first, so it is the oldest entry and the first candidate when the queue overflows.
    // The modules are not run during the loop, so no answer shortens the queue.
    bank->AddCurrencyWithGrant("offerwall", "medallions", -25, 25);
    for (std::size_t index = 0; index < CBankData::kMaxPendingUpdates + 10; ++index)
        bank->AddCurrency("replay_stats", "views", 1);
    const std::deque<CBankData::SUpdate> &pending = bank->GetPendingUpdates();
    EXPECT_EQ(pending.size(), CBankData::kMaxPendingUpdates);
    // The loop adds ten more than the cap and the grant makes eleven too many. All eleven dropped
    // are plain changes, as the grant is still at the front.
    EXPECT_EQ(bank->GetDroppedUpdateCount(), 11u);
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.front().grant, 25);
    EXPECT_TRUE(bank->HasGrantInProgress("offerwall"));
}

TEST_F(CBankDataTest, UnreadableGrantRecordsAreSkipped)
{
    CTempFolderFileIO files;
    const std::filesystem::path path = files.PathOf(Document, "bank.pending");
    std::filesystem::create_directories(path.parent_path());
    // Three records are unreadable: the pending change whose grant is text, the grant with amount
    // 0, and the bare number 7. The grant of 4 is complete except for its id, and the bad entries
    // around it must not cost it.
    std::ofstream(path) << R"({"pending":[{"holder":"user-1","wallet":"w","currency":"c","amount":1,"global":false,
        "grant":"x"}],"grants":[{"holder":"user-1","wallet":"w","currency":"c","amount":0},
        {"holder":"user-1","wallet":"w","currency":"c","amount":4},7]})";
    CLogCapture log;
    auto bank = MakeBank();
    bank->SetModule(nullptr);
    bank->SetPendingFile(&files, "bank.pending");
    EXPECT_TRUE(bank->GetPendingUpdates().empty());
    // The grant read without an id is handed out once the id it was given is written.
    EXPECT_TRUE(bank->GetConfirmedGrants().empty());
    EXPECT_TRUE(bank->HasGrantInProgress("w"));
    // This writes the new id. If the grant were handed out earlier and the run ended, the next run
    // would give the same grant a different id.
    SendWritten(*bank);
    ASSERT_EQ(bank->GetConfirmedGrants().size(), 1u);
    EXPECT_EQ(bank->GetConfirmedGrants().front().amount, 4);
    EXPECT_NE(log.Text().find("3 unreadable records skipped"), std::string::npos);
}
// A temp-folder file access whose writes of one file wait at a gate the test opens one write at a time.
class CGatedFileIO : public CTempFolderFileIO
{
public:
    explicit CGatedFileIO(std::string gatedName) : m_gatedName(std::move(gatedName)) {}
    // Lets that many more writes of the file open.
    void Open(int writes)
    {
        // Permits add up and are used one per write, so a permit given before the write arrives is
        // not lost.
        std::lock_guard<std::mutex> lock(m_lock);
        m_allowed += writes;
        m_changed.notify_all();
    }
    // Blocks until a write of the file waits at the gate.
    bool WaitForWaitingWrite()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Returns false if no write shows up within 30 seconds, so a bank that never saves fails
        // the test instead of hanging it.
        return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_waiting > 0; });
    }

protected:
    IFile *OpenConcretePath(const std::string &path, eFileOpenMode mode, bool privateFile) override
    {
        // Compares the end of the path, since the folder in front of it differs by run. The length
        // check keeps the subtraction from wrapping round. Reads pass freely, so loading the file
        // never waits.
        const bool gated = mode != Read && path.size() >= m_gatedName.size() &&
                           path.compare(path.size() - m_gatedName.size(), m_gatedName.size(), m_gatedName) == 0;
        if (gated)
        {
            // The writer counts itself as waiting before it blocks, which is what
            // WaitForWaitingWrite looks for. It blocks with no time limit, so the write has to run
            // on another thread than the one that calls Open. The lock is released before the file
            // is opened.
            std::unique_lock<std::mutex> lock(m_lock);
            ++m_waiting;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_allowed > 0; });
            --m_allowed;
            --m_waiting;
        }
        return CTempFolderFileIO::OpenConcretePath(path, mode, privateFile);
    }

private:
    const std::string m_gatedName;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_allowed = 0;
    int m_waiting = 0;
};

// A change travels only once the write that records it is done, and its grant is handed out only once the write
// that records the grant is: a kill in between never loses a debit's reward nor sends a change the next run
// would not know it sent.
TEST_F(CBankDataTest, AChangeTravelsAndItsGrantIsHandedOutOnlyOnceTheirWritesAreDone)
{
    loopbackBank->SetValue("user-1", "offerwall", "medallions", 25);
    // The gate is on the temporary name because a save opens that file for writing and not
    // "bank.pending" itself. Declared before the bank, this object also outlives it.
    CGatedFileIO files("Tempbank.pending");
    auto bank = MakeBank();
    bank->SetPendingFile(&files, "bank.pending");
    bank->AddCurrencyWithGrant("offerwall", "medallions", -25, 25);
    ASSERT_TRUE(files.WaitForWaitingWrite());
    // Several frames show that the change is held back by its unfinished write and not merely by
    // the lack of an Update.
    for (int frame = 0; frame < 3; ++frame)
        bank->Update();
    EXPECT_FALSE(bank->IsUpdateInFlight());
    EXPECT_TRUE(loopbackBank->GetAppliedData("/bank/update").empty());

    // Lets through just the write that records the debit. The debit may then travel and be
    // confirmed, but the next write stops again.
    files.Open(1);
    // Confirmed: the grant's own write now waits at the gate.
    ASSERT_TRUE(RunModulesUntil([&] {
        bank->Update();
        return bank->GetPendingUpdates().empty() && !bank->IsUpdateInFlight();
    }));
    ASSERT_TRUE(files.WaitForWaitingWrite());
    bank->Update();
    // The server has already taken the 25, but the grant is not on file yet. Handing it out now
    // could repeat it after a restart, so it is only reported as in progress.
    EXPECT_TRUE(bank->GetConfirmedGrants().empty());
    EXPECT_TRUE(bank->HasGrantInProgress("offerwall"));

    files.Open(1);
    SendWritten(*bank);
    ASSERT_EQ(bank->GetConfirmedGrants().size(), 1u);
    EXPECT_EQ(bank->GetConfirmedGrants().front().amount, 25);
    // Leaves enough permits for whatever the bank still writes while it is destroyed. A write
    // stuck at the gate would keep the test from ending.
    files.Open(100);
}

TEST_F(CBankDataTest, ChangesMadeInABatchAreWrittenAndSentOnceAtItsEnd)
{
    CFaultFileIO files;
    auto bank = MakeBank();
    bank->SetPendingFile(&files, "bank.pending");
    // Counting starts after the pending file is set, so the steps below belong to the batch alone.
    files.StartCounting();
    {
        const CBankData::CChangeBatch outer(*bank);
        bank->AddStat("PLAYS", 1);
        {
            // The end of the inner batch must not write or send anything, since the outer one is
            // still alive. Only the last batch to end does that.
            const CBankData::CChangeBatch inner(*bank);
            bank->AddStat("ROUNDS", 3);
        }
        bank->AddCurrency("QX_OPEN", "Tokens", 2);
        // Applied locally, but neither written nor sent while the outer batch lives.
        EXPECT_EQ(bank->GetGlobalTally("ROUNDS"), 3);
        EXPECT_EQ(bank->GetPendingUpdates().size(), 3u);
        EXPECT_FALSE(files.FileExists("bank.pending", files.m_documentPolicy));
        EXPECT_FALSE(bank->IsUpdateInFlight());
    }
    // The file holds every change of the batch, written once: a restart now would send them all.
    bank->FinishSaving();
    // Each save ends by renaming its temporary file over the real one, so the number of renames is
    // the number of saves.
    const std::vector<CFaultFileIO::SStep> steps = files.Steps();
    const auto replaced = std::count_if(steps.begin(), steps.end(), [](const CFaultFileIO::SStep &step) {
        return step.kind == CFaultFileIO::eStep::Rename;
    });
    EXPECT_EQ(replaced, 1);
    std::ifstream saved(files.PathOf(Document, "bank.pending"));
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    for (const char *name : {"\"PLAYS\"", "\"ROUNDS\"", "\"Tokens\""})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    ASSERT_TRUE(Settle(*bank));
    // Both counters went in one request although they were added at different batch depths. The
    // currency change has its own path and travels separately.
    EXPECT_EQ(loopbackBank->GetAppliedData("/bank/global/update").size(), 1u);
    EXPECT_EQ(loopbackBank->GetGlobal("ROUNDS"), 3);
    EXPECT_EQ(loopbackBank->GetValue("user-1", "QX_OPEN", "Tokens"), 2);
}
} // namespace BankDataTestDetail
