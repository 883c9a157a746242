#include "Networking/QXAPI/QXManager.h"

#include "Networking/QXAPI/QXBlackboards.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "Networking/QXAPI/QXModules.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/RecordingModules.h"

#include <gtest/gtest.h>

namespace
{
constexpr int64_t kLocalAtAnswer = 400000;
constexpr int64_t kServerAnswer = 1000000;

// A manager with a recording utility module and a clock the test moves.
class QXManagerClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager.SetModuleRegistry(&m_registry);
        m_manager.SetClock([this] { return m_now; });
        m_manager.Init(2, 5, "00112233AABBCCDD", 3, nullptr, nullptr, nullptr, "iphoneos", {});
    }

    CRecordingTimeSource &Source()
    {
        m_manager.GetModules()->GetModuleUtility();
        return *m_registry.timeSource;
    }

    // Syncs once with the answer above, received at the local time above.
    void SyncOnce()
    {
        m_manager.SyncServerTime(true);
        m_now = kLocalAtAnswer;
        Source().Answer(kServerAnswer);
    }

    int64_t m_now = 100;
    CRecordingModuleRegistry m_registry;
    QXManager m_manager;
};
}

TEST(QXManager, InstanceAndSessionBeforeInit)
{
    EXPECT_EQ(QXManager::Instance(), QXManager::Instance());

    QXManager manager;
    QXSession *session = manager.GetSession();
    EXPECT_FALSE(session->IsInitialised());
    EXPECT_EQ(session->GetEnvironment(), QXSession::kNoEnvironment);
    manager.Init(2, 5, "00112233AABBCCDD", 3, nullptr, nullptr, nullptr, "iphoneos-hd", {});
    EXPECT_EQ(manager.GetSession(), session);
    EXPECT_TRUE(session->IsInitialised());
    EXPECT_EQ(session->GetEnvironment(), 3);
    EXPECT_EQ(session->GetState(), QXSessionStateClosed);
    EXPECT_EQ(manager.GetAppID(), 2);
    EXPECT_EQ(manager.GetSkuID(), 5);
    EXPECT_EQ(manager.GetAppSecret(), "00112233AABBCCDD");
    EXPECT_EQ(manager.GetCrossPromo()->GetPlatformKey(), "iphoneos-hd");
    EXPECT_EQ(manager.GetBlackboard()->error.httpStatus, -1);
    EXPECT_FALSE(manager.GetBlackboard()->cachedFileExists);

    QXManager unusable;
    unusable.Init(0, 5, "00112233AABBCCDD", 3, nullptr, nullptr, nullptr, "", {});
    EXPECT_FALSE(unusable.GetSession()->IsInitialised());
}

TEST(QXManager, ModulesAreMadeOnceOnFirstUse)
{
    CRecordingModuleRegistry registry;
    QXManager manager;
    manager.SetModuleRegistry(&registry);
    manager.Init(2, 5, "00112233AABBCCDD", 3, nullptr, nullptr, nullptr, "", {});
    SQXModules *modules = manager.GetModules();
    EXPECT_EQ(registry.created[static_cast<size_t>(eQXModule::Guild)], 0);
    IQXModule *guild = modules->GetModuleGuild();
    EXPECT_EQ(modules->GetModuleGuild(), guild);
    IQXServerTimeSource *utility = modules->GetModuleUtility();
    EXPECT_NE(utility, nullptr);
    EXPECT_EQ(modules->GetModuleUtility(), utility);
    EXPECT_EQ(modules->GetModuleUser(), nullptr); // the plain stand-in module has no search
    EXPECT_EQ(registry.created[static_cast<size_t>(eQXModule::Guild)], 1);
    EXPECT_EQ(registry.created[static_cast<size_t>(eQXModule::Utility)], 1);
    EXPECT_EQ(registry.created[static_cast<size_t>(eQXModule::PubSub)], 0);
}

TEST(QXManager, WithoutModulesTheClockStaysLocal)
{
    QXManager manager;
    manager.SetClock([] { return int64_t {1234}; });
    manager.Init(2, 5, "00112233AABBCCDD", 3, nullptr, nullptr, nullptr, "", {});
    CLogCapture log;
    manager.SyncServerTime(true);
    EXPECT_TRUE(log.Contains("No utility module"));
    EXPECT_FALSE(manager.IsServerTimeSynced());
    EXPECT_EQ(manager.GetServerTime(), 1234);
}

TEST_F(QXManagerClockTest, AnswerGivesTheOffset)
{
    EXPECT_EQ(m_manager.GetServerTime(), m_now);
    EXPECT_EQ(m_manager.GetMSSinceServerTimeSync(), m_now);
    SyncOnce();
    EXPECT_TRUE(m_manager.IsServerTimeSynced());
    EXPECT_EQ(m_manager.GetServerTime(), kLocalAtAnswer + 600000);
    m_now += 5000;
    EXPECT_EQ(m_manager.GetServerTime(), m_now + 600000);
    EXPECT_EQ(m_manager.GetMSSinceServerTimeSync(), 5000);
}

TEST_F(QXManagerClockTest, ThreeFailuresMakeThreeRequestsAndKeepTheSyncedFlag)
{
    SyncOnce();
    m_manager.SyncServerTime(false);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(Source().pending.size(), 1u);
        Source().Fail();
    }
    EXPECT_EQ(Source().requests, 1 + 3);
    EXPECT_TRUE(Source().pending.empty());
    EXPECT_TRUE(m_manager.IsServerTimeSynced());

    QXManager unsynced;
    CRecordingModuleRegistry registry;
    unsynced.SetModuleRegistry(&registry);
    unsynced.Init(2, 5, "00112233AABBCCDD", 3, nullptr, nullptr, nullptr, "", {});
    unsynced.SyncServerTime(true);
    for (int i = 0; i < 3; ++i)
        registry.timeSource->Fail();
    EXPECT_EQ(registry.timeSource->requests, 3);
    EXPECT_FALSE(unsynced.IsServerTimeSynced());
}

TEST_F(QXManagerClockTest, CallWhileOutstandingSendsNothingAndKeepsTheRetryCount)
{
    m_manager.SyncServerTime(false);
    Source().Fail(); // second attempt goes out
    EXPECT_EQ(Source().requests, 2);
    m_manager.SyncServerTime(false);
    EXPECT_EQ(Source().requests, 2);
    Source().Fail();
    Source().Fail();
    EXPECT_EQ(Source().requests, 3);
    EXPECT_TRUE(Source().pending.empty());
}

TEST_F(QXManagerClockTest, ResetGivesThePlainLocalClockUntilTheAnswer)
{
    SyncOnce();
    m_manager.SyncServerTime(true);
    EXPECT_FALSE(m_manager.IsServerTimeSynced());
    EXPECT_EQ(m_manager.GetServerTime(), m_now);
    m_now = 500000;
    Source().Answer(2000000);
    EXPECT_EQ(m_manager.GetServerTime(), 2000000);
}

TEST_F(QXManagerClockTest, ResetWhileOutstandingIsAppliedWhenTheAnswerArrives)
{
    SyncOnce();
    m_manager.SyncServerTime(false);
    m_manager.SyncServerTime(true);
    EXPECT_EQ(Source().requests, 2);

    // The answer was asked for before the reset: it is not taken, the clock falls back and asks again.
    Source().Answer(9000000);
    EXPECT_FALSE(m_manager.IsServerTimeSynced());
    EXPECT_EQ(m_manager.GetServerTime(), m_now);
    ASSERT_EQ(Source().requests, 3);

    m_now = 700000;
    Source().Answer(1700000);
    EXPECT_TRUE(m_manager.IsServerTimeSynced());
    EXPECT_EQ(m_manager.GetServerTime(), 1700000);
}
