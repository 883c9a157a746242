#include "Networking/QXAPI/Modules/QXModulePush.h"
#include "Networking/Services/Notifications/NotificationManager.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"
#include "Framework/Quillframe/Networking/Services/Notifications/NotificationTestSupport.h"
#include "Support/LogCapture.h"
#include "servers/WebAPI/LoopbackPush.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace notification_push_test
{
constexpr int64_t kVersion = 70301;
constexpr const char *kToken = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";

// The notification manager registering through a push module against the loopback web API, in UTC+1.
class NotificationManagerPushTest : public CModuleLoopbackTest
{
protected:
    void SetUp() override
    {
        CModuleLoopbackTest::SetUp();
        push = std::make_unique<CLoopbackPush>(Api());
        notes.manager.SetPushModule(&module);
        notes.now = 1781179200;
        notes.Platform().ScriptToken(kToken);
    }
    void TearDown() override
    {
        module.CancelAllRequests();
        push.reset();
        CModuleLoopbackTest::TearDown();
    }

    // Asks for registration and runs frames until the answer has arrived.
    bool RequestAndAnswer()
    {
        notes.manager.RequestRemoteNotifications(kVersion, {{"medallionsWonThisWeek", 3}});
        return RunModulesUntil([&] { return module.GetOutstandingCount() == 0; });
    }

    CNotificationTimeZone zone {"UTC-1"};
    SNotificationFixture notes;
    QXModulePush module {&scheduler};
    std::unique_ptr<CLoopbackPush> push;
};

TEST_F(NotificationManagerPushTest, RegistersTheTokenWithTheCohortOnce)
{
    CLogCapture log;
    ASSERT_TRUE(RequestAndAnswer());
    const std::map<std::string, int64_t> cohort = {
        {"hourOffset", -1}, {"medallionsWonThisWeek", 3}, {"versionNumber", kVersion}};
    EXPECT_EQ(notes.manager.GetPushProperties(), cohort);
    const std::vector<SLoopbackPushRegistration> kept = push->GetRegistrations("");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].accessToken, kToken);
    EXPECT_EQ(kept[0].cohort, cohort);
    EXPECT_EQ(kept[0].identifier, "user-a");
    // jsoncpp's compact text: members in order, one line feed at the end.
    EXPECT_EQ(kept[0].data, std::string("{\"accessToken\":\"") + kToken +
                                "\",\"cohort\":{\"hourOffset\":-1,\"medallionsWonThisWeek\":3,\"versionNumber\":" +
                                std::to_string(kVersion) + "},\"identifier\":\"user-a\"}\n");
    EXPECT_TRUE(notes.manager.IsPushRegistered());
    EXPECT_TRUE(notes.manager.IsRegisteredForRemoteNotifications());

    // A token while registered sends nothing.
    ASSERT_TRUE(RequestAndAnswer());
    EXPECT_EQ(Api().GetCalls().size(), 1u);
    EXPECT_EQ(notes.Platform().GetRegistrationCount(), 2);
    EXPECT_EQ(log.Text().find(kToken), std::string::npos);
}

TEST_F(NotificationManagerPushTest, AFailedRegistrationIsTriedAgainWithTheNextToken)
{
    struct Case
    {
        const char *label;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"the service refuses", [this] { push->RefuseNext(1); }},
        {"a server error", [this] { Api().SetFault(CLoopbackPush::kPath, eWebAPIFault::ServerError); }},
        {"a bad signature", [this] { Api().SetFault(CLoopbackPush::kPath, eWebAPIFault::BadSignature); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        notes.manager.SetPushRegistered(false);
        c.fault();
        ASSERT_TRUE(RequestAndAnswer());
        EXPECT_FALSE(notes.manager.IsPushRegistered());
        push->RefuseNext(0);
        Api().SetFault(CLoopbackPush::kPath, eWebAPIFault::None);
        ASSERT_TRUE(RequestAndAnswer());
        EXPECT_TRUE(notes.manager.IsPushRegistered());
    }
}

TEST_F(NotificationManagerPushTest, ANewUserRegistersOnceAfterASwitch)
{
    ASSERT_TRUE(RequestAndAnswer());
    notes.user = "user-b";
    EXPECT_FALSE(notes.manager.IsPushRegistered());
    ASSERT_TRUE(RequestAndAnswer());
    ASSERT_TRUE(RequestAndAnswer());
    const std::vector<SLoopbackPushRegistration> kept = push->GetAllRegistrations();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].identifier, "user-a");
    EXPECT_EQ(kept[1].identifier, "user-b");
    EXPECT_TRUE(notes.manager.IsPushRegistered());
    // The first user, signed in again, is not registered any more: the flag holds for one user.
    notes.user = "user-a";
    EXPECT_FALSE(notes.manager.IsPushRegistered());
}

TEST_F(NotificationManagerPushTest, AnAnswerAfterTheManagerHasGoneIsDropped)
{
    auto gone = std::make_unique<CNotificationManager>();
    gone->InitialisePlatform();
    gone->SetPushModule(&module);
    gone->SetUserIDSource([] { return std::string("user-c"); });
    gone->RegisterPushToken(kToken);
    ASSERT_EQ(module.GetOutstandingCount(), 1u);
    gone.reset();
    ASSERT_TRUE(RunModulesUntil([&] { return module.GetOutstandingCount() == 0; }));
    EXPECT_EQ(push->GetAllRegistrations().size(), 1u);
}
} // namespace notification_push_test
