#include "Game/App/StartUp/MainMenuLinearTasks.h"

#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/App/Tasks/DisplaySpinnerStatusTextEvent.h"
#include "Networking/QXAPI/Modules/QXModuleBank.h"
#include "servers/WebAPI/LoopbackBank.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace BankDownloadWaitTestDetail
{
class CStatusTexts : public CObserver<DisplaySpinnerStatusTextEvent>
{
public:
    explicit CStatusTexts(CEventManager &events) { Subscribe(&events); }
    ~CStatusTexts() override { Subscribe(nullptr); }
    void HandleEvent(DisplaySpinnerStatusTextEvent *event, bool &) override
    {
        texts.push_back(event->m_text);
        waysOn.push_back(!event->m_waiting && event->m_retry);
    }
    std::vector<std::string> texts;
    // Whether each status offered the ways on with RETRY.
    std::vector<bool> waysOn;
};

// A bank over the bank module against the loopback bank, polled as the start-up's bank task polls it, one
// second of frame time a poll.
class CBankDownloadWaitTest : public CModuleLoopbackTest
{
protected:
    void SetUp() override
    {
        CModuleLoopbackTest::SetUp();
        loopbackBank = std::make_unique<CLoopbackBank>(Api());
        QFAnalytics::Instance()->SetUserID("user-1");
        bank = std::make_unique<CBankData>(false);
        bank->SetModule(&module);
        bank->AddWallet(kOpenTournamentWallet);
    }
    void TearDown() override
    {
        bank->Subscribe(nullptr);
        bank.reset();
        QFAnalytics::Instance()->SetUserID("");
        Api().StopServing();
        loopbackBank.reset();
        CModuleLoopbackTest::TearDown();
    }
    bool PollUntilDone(vital_tasks::CBankDownloadWait &wait)
    {
        return RunModulesUntil([&] { return wait.Poll(*bank, &events, 1.0f); });
    }

    CEventManager events;
    QXModuleBank module {&scheduler};
    std::unique_ptr<CLoopbackBank> loopbackBank;
    std::unique_ptr<CBankData> bank;
};

TEST_F(CBankDownloadWaitTest, ABankAnsweringTwoErrorsIsAskedAgainUntilItAnswers)
{
    CStatusTexts status(events);
    loopbackBank->FailNext("/bank/balances", 2, 503);
    vital_tasks::CBankDownloadWait wait;
    bank->Refresh(&events);
    ASSERT_TRUE(PollUntilDone(wait));
    EXPECT_EQ(wait.GetFailureCount(), 2);
    EXPECT_EQ(status.texts, std::vector<std::string>({"Retrying..."}));
    EXPECT_TRUE(bank->HasReceivedData());
    // A bank that already holds data and runs no refresh is done at the first poll.
    vital_tasks::CBankDownloadWait again;
    EXPECT_TRUE(again.Poll(*bank, &events, 0.0f));
    EXPECT_EQ(again.GetFailureCount(), 0);
}

TEST_F(CBankDownloadWaitTest, OneFailureIsAskedAgainAfterASecondWithoutAStatus)
{
    CStatusTexts status(events);
    loopbackBank->FailNext("/bank/balances", 1, 500);
    vital_tasks::CBankDownloadWait wait;
    bank->Refresh(&events);
    ASSERT_TRUE(RunModulesUntil([&] { return !bank->IsRefreshInFlight(); }));
    // The failure is seen; the next ask waits for a whole second of polled time.
    EXPECT_FALSE(wait.Poll(*bank, &events, 0.0f));
    EXPECT_FALSE(wait.Poll(*bank, &events, 0.5f));
    EXPECT_FALSE(bank->IsRefreshInFlight());
    EXPECT_FALSE(wait.Poll(*bank, &events, 0.5f));
    EXPECT_TRUE(bank->IsRefreshInFlight());
    ASSERT_TRUE(PollUntilDone(wait));
    EXPECT_EQ(wait.GetFailureCount(), 1);
    EXPECT_TRUE(status.texts.empty());
}
// From the third failure in a row the status says the balances could not be loaded and offers the ways on; the
// player's RETRY ends the pause, so the next poll asks at once.
TEST_F(CBankDownloadWaitTest, FromTheThirdFailureTheTroubleIsSaidAndRetryAsksAtOnce)
{
    CStatusTexts status(events);
    loopbackBank->FailNext("/bank/balances", 3, 503);
    vital_tasks::CBankDownloadWait wait;
    bank->Refresh(&events);
    ASSERT_TRUE(RunModulesUntil([&] {
        wait.Poll(*bank, &events, 1.0f);
        return wait.GetFailureCount() == 3;
    }));
    EXPECT_EQ(status.texts, std::vector<std::string>({"Retrying...", vital_tasks::CBankDownloadWait::kTroubleText}));
    EXPECT_EQ(status.waysOn, std::vector<bool>({false, true}));
    // The pause after the third failure is 4 s; RETRY ends it.
    EXPECT_FALSE(wait.Poll(*bank, &events, 0.5f));
    EXPECT_FALSE(bank->IsRefreshInFlight());
    wait.Retry(&events);
    EXPECT_EQ(status.texts.back(), "Retrying...");
    EXPECT_FALSE(wait.Poll(*bank, &events, 0.0f));
    EXPECT_TRUE(bank->IsRefreshInFlight());
    ASSERT_TRUE(PollUntilDone(wait));
    EXPECT_TRUE(bank->HasReceivedData());
    // Nothing is waited for once done: a later RETRY changes nothing.
    wait.Retry(&events);
    EXPECT_EQ(status.texts.back(), "Retrying...");
    EXPECT_EQ(status.texts.size(), 3u);
}
} // namespace BankDownloadWaitTestDetail
