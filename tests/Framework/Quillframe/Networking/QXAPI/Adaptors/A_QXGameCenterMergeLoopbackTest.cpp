#include "Networking/QXAPI/Adaptors/A_QXLoginViaGameCenter.h"

#include "Events/EventManager.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/GameCenterManager.h"

#include "Support/WebAPI/LoopbackClient.h"
#include "servers/WebAPI/LoopbackLogin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace gamecenter_merge_loopback_test
{
// Made-up values of the right forms, for tests only.
const std::string kMergeSecret = "5E6F708192A3B4C5";
const std::string kMergeSalt = "m3rgeSaltForTestsOnly1";
constexpr int kMergeEnvironment = 3;

class CMergeResults : public I_QXLoginServiceObserver
{
public:
    void OnLoginServiceResult(const int &result) override { results.push_back(result); }
    std::vector<int> results;
};

// The web-API manager with the real modules, an open session against the loopback web API, and the desktop
// Game Center stand-in signing in as scripted.
class A_QXGameCenterMergeLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        client = std::make_unique<CLoopbackClient>(kMergeSecret, kMergeEnvironment);
        ASSERT_TRUE(client->trusted);
        login = std::make_unique<CLoopbackLogin>(client->api, kMergeSalt);
        QXManager::Instance()->SetModuleRegistry(&registry);
        QXManager::Instance()->Init(2, 5, kMergeSecret, kMergeEnvironment, nullptr, nullptr, nullptr, "iphoneos",
                                    {});
        QXModuleUser::InstallGameCenterMerge();
    }

    void TearDown() override
    {
        CGameCenterManager::SetMergeSender(nullptr);
        // Closes the session and lets go of the modules made here.
        QXManager::Instance()->SetModuleRegistry(nullptr);
        QXManager::Instance()->Init(2, 5, kMergeSecret, kMergeEnvironment, nullptr, nullptr, nullptr, "iphoneos",
                                    {});
        client->api.StopServing();
        login.reset();
        client.reset();
    }

    // As a login that signed the user in leaves the session.
    void OpenSession(const std::string &userID)
    {
        QXSessionBlackboard opened;
        opened.m_Session.sessionID = login->IssueSession(userID);
        opened.m_Session.expires = 4102444800000;
        opened.m_User.qxapiID = userID;
        QXManager::Instance()->GetSession()->GetImpl()->StoreState(&opened);
        ASSERT_EQ(QXManager::Instance()->GetSession()->GetState(), QXSessionStateOpen);
    }

    IQXModule *UserModule() { return QXManager::Instance()->GetModules()->GetModule(eQXModule::User); }

    int64_t nowMS = 0;
    QXModuleScheduler scheduler {[this] { return nowMS; }, 5};
    QXModuleRegistry registry {&scheduler};
    std::unique_ptr<CLoopbackClient> client;
    std::unique_ptr<CLoopbackLogin> login;
    CEventManager events;
    CGameCenterInterface gameCenter;
    CMergeResults results;
};

TEST_F(A_QXGameCenterMergeLoopbackTest, AScriptedSignInSendsOneMergeAndNothingComesBack)
{
    login->AddAccount("gc", "G:9", "user-9");
    OpenSession("user-9");
    A_QXLoginViaGameCenter service(&gameCenter, &events, kMergeSalt);
    service.AddObserver(&results);
    gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {"G:9", "T:9", "Bea"});
    service.Authenticate(1);

    auto *user = dynamic_cast<QXModuleUser *>(UserModule());
    ASSERT_NE(user, nullptr);
    ASSERT_TRUE(client->RunUntil([&] { return client->counting.delivered == 1 && user->GetOutstandingCount() == 0; },
                                 [&] { scheduler.Update(); }));

    const std::vector<SWebAPICall> calls = client->api.GetCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, "/user/link/gamecenter/merge");
    EXPECT_EQ(calls[0].data, R"({"identifiers":["G:9","T:9"]})");
    EXPECT_EQ(login->GetMerges(), (std::vector<std::pair<std::string, std::string>> {{"G:9", "T:9"}}));
    EXPECT_EQ(login->GetGameCenterUser("T:9"), "user-9");
    EXPECT_TRUE(client->api.GetRejections().empty());
    // Only the sign-in itself was told; the merge's answer went nowhere.
    EXPECT_EQ(results.results, std::vector<int>({0}));
}
}
