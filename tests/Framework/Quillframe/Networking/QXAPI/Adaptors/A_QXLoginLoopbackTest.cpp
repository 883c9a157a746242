#include "Networking/QXAPI/Adaptors/A_QXLoginViaAppleSignIn.h"
#include "Networking/QXAPI/Adaptors/A_QXLoginViaGameCenter.h"

#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "Support/LogCapture.h"
#include "servers/WebAPI/LoopbackLogin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace
{
constexpr auto kLoginDeliveryLimit = 20s;
// Made-up values of the right forms, for tests only.
const std::string kLoginSecret = "A1B2C3D4E5F60718";
const std::string kLoginSalt = "t3stSaltOnlyForLoopbk1";
constexpr int kLoginEnvironment = 3;

class CLoginDelivery : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest &finished) override { request = finished; }
    void HttpFailed(const SHttpRequest &finished) override { request = finished; }
    std::optional<SHttpRequest> request;
};

// The provider login calls, with the bodies and paths the services make, against the loopback web API.
class A_QXLoginLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Before any thread of the test starts: the locale header reads it.
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        m_api = std::make_unique<CLoopbackWebAPI>(kLoginSecret);
        m_login = std::make_unique<CLoopbackLogin>(*m_api, kLoginSalt);
        m_login->SetSessionExpiry(4102444800000);
        m_http = CCurlHttpRequestManager::Create();
        ASSERT_TRUE(m_http->SetExtraTrustedCAFile(m_api->GetCAFile()));
        QXEndpoints::SetHttpRequestManager(m_http.get());
        SQXWebAPISettings settings;
        settings.baseURL[kLoginEnvironment] = m_api->GetBaseURL();
        QXEndpoints::SetSettings(settings);
        QXManager::Instance()->Init(2, 5, kLoginSecret, kLoginEnvironment, nullptr, nullptr, nullptr, "iphoneos", {});
        ObjC_AppleSignIn::sharedInstance()->ClearScript();
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_api->GetRejections().empty()) << m_api->GetRejections().front();
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
        m_http.reset();
        m_login.reset();
        m_api.reset();
    }

    // The answer's envelope, once the call has come back.
    QXMessageResponse Call(const std::string &path, const std::string &body)
    {
        CLoginDelivery delivery;
        EXPECT_NE(BuildSignedRequest(QXEndpoints::Endpoint{path, false}, body, HTTP_POST, &delivery, -1), 0);
        const auto deadline = std::chrono::steady_clock::now() + kLoginDeliveryLimit;
        while (!delivery.request && std::chrono::steady_clock::now() < deadline)
        {
            m_http->ProcessCompletedRequests();
            if (!delivery.request)
                m_api->WaitForRequests(m_api->GetCallCount() + 1, 5ms);
        }
        QXMessageResponse response;
        EXPECT_TRUE(delivery.request.has_value());
        if (delivery.request)
        {
            EXPECT_TRUE(QXJSON::TryParse(response, delivery.request->GetResponseBody()));
        }
        return response;
    }

    std::unique_ptr<CLoopbackWebAPI> m_api;
    std::unique_ptr<CLoopbackLogin> m_login;
    std::unique_ptr<CCurlHttpRequestManager> m_http;
    CGameCenterInterface m_gameCenter;
};
}

TEST_F(A_QXLoginLoopbackTest, GameCenterLoginIsAcceptedAndATamperedConfirmationRefused)
{
    m_login->AddAccount("gc", "G:1234", "user-gc");
    m_gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {"G:1234", "T:1", "Ada"});
    m_gameCenter.Authenticate(false);
    A_QXLoginViaGameCenter service(&m_gameCenter, nullptr, kLoginSalt);
    const std::string body = service.GetRequestBody(eQXServiceActionType_Login);
    const std::string path = service.GetEndpointPath(eQXServiceActionType_Login);

    const QXMessageResponse accepted = Call(path, body);
    EXPECT_EQ(accepted.error.type, "");
    QXResponseLogin login;
    ASSERT_TRUE(QXJSON::TryParse(login, accepted.data));
    EXPECT_EQ(login.user.qxapiID, "user-gc");
    EXPECT_FALSE(login.session.sessionID.empty());

    std::string tampered = body;
    const size_t digit = tampered.find("v2-") + 3;
    tampered[digit] = tampered[digit] == '0' ? '1' : '0';
    EXPECT_EQ(Call(path, tampered).error.type, CLoopbackLogin::kRefusedConfirmation);

    // The same identifier confirmed with another salt is refused too.
    A_QXLoginViaGameCenter otherSalt(&m_gameCenter, nullptr, "t3stSaltOnlyForLoopbk2");
    EXPECT_EQ(Call(path, otherSalt.GetRequestBody(eQXServiceActionType_Login)).error.type,
              CLoopbackLogin::kRefusedConfirmation);
}

TEST_F(A_QXLoginLoopbackTest, AppleLoginWithoutAccountIsToldSoAndTheTokenIsNeverLogged)
{
    CLogCapture log;
    A_QXLoginViaAppleSignIn service(nullptr, kLoginSalt);
    SAppleSignInUserData data;
    data.UserID = "000111.apple";
    data.FullName = "Ada";
    data.IdentityToken = "eyJ.loopback.token";
    data.Valid = true;
    ObjC_AppleSignIn::sharedInstance()->ScriptSuccess(data);
    service.Authenticate(1);
    ASSERT_TRUE(service.IsAuthenticated());

    const std::string path = service.GetEndpointPath(eQXServiceActionType_Login);
    EXPECT_EQ(Call(path, service.GetRequestBody(eQXServiceActionType_Login)).error.type, CLoopbackLogin::kNoAccount);
    m_login->AddAccount("apl", "000111.apple", "user-apl");
    const QXMessageResponse accepted = Call(path, service.GetRequestBody(eQXServiceActionType_Login));
    EXPECT_EQ(accepted.error.type, "");
    EXPECT_FALSE(log.Contains("eyJ.loopback.token"));
    ObjC_AppleSignIn::sharedInstance()->ClearScript();
}
