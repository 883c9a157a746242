#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "servers/Database/ServerDatabase.h"
#include "servers/LocalServers.h"

#include "Support/TempFolder.h"
#include "Support/WebAPI/HttpDelivery.h"
#include "servers/loopback_servers/HostileClient.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace ServersProgramKillTestDetail
{
constexpr auto kDeliveryLimit = std::chrono::seconds(120); // a safety net for a loaded machine

using CDelivery = CHttpDelivery;

class ServersProgramKillTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
        m_servers.reset();
        m_http.reset();
        m_unanswered.clear();
    }

    // Starts the program on the test's database and points the web API's client at it.
    bool Start()
    {
        m_servers.reset();
        m_servers = std::make_unique<CServersProgram>(m_folder.Path().string(), CServersProgram::SOptions {.database = Database()});
        if (!m_servers->IsReady())
            return false;
        const std::map<std::string, std::string> &env = m_servers->GetEnvironment();
        const std::string live = std::to_string(CLocalServers::kEnvironment);
        // The old manager first: it may still tell the deliveries of cut calls, which go after it.
        QXEndpoints::SetHttpRequestManager(nullptr);
        m_http.reset();
        m_unanswered.clear();
        m_http = CCurlHttpRequestManager::Create();
        if (env.count("QF_WEBAPI_BASE_URL_" + live) == 0 || env.count("QF_WEBAPI_APP_SECRET") == 0 ||
            !m_http->SetExtraTrustedCAFile(env.at("QF_WEBAPI_EXTRA_CA_FILE")))
            return false;
        QXEndpoints::SetHttpRequestManager(m_http.get());
        SQXWebAPISettings settings;
        settings.baseURL[CLocalServers::kEnvironment] = env.at("QF_WEBAPI_BASE_URL_" + live);
        QXEndpoints::SetSettings(settings);
        m_salt = env.at("QF_WEBAPI_CONFIRMATION_SALT");
        m_secret = env.at("QF_WEBAPI_APP_SECRET");
        m_baseURL = env.at("QF_WEBAPI_BASE_URL_" + live);
        m_session.clear();
        QXManager::Instance()->Init(CLocalServers::kAppID, CLocalServers::kSkuID, env.at("QF_WEBAPI_APP_SECRET"),
                                    CLocalServers::kEnvironment, nullptr, nullptr, nullptr, "iphoneos", {});
        return true;
    }
    std::string Database() const { return m_folder / "servers.sqlite"; }

    // Sends a call signed with the session signed in ("" before); with wait, the answer's error type ("" on
    // success; "undelivered" when none came).
    std::string Call(const std::string &path, const std::string &data, bool wait = true)
    {
        auto delivery = std::make_unique<CDelivery>();
        const std::string body = WriteSignedEnvelope(m_session, m_secret, CLocalServers::kAppID,
                                                     CLocalServers::kSkuID, data);
        SHttpTimeoutOptions timeouts;
        if (QXEndpoints::SendRequest(m_baseURL + path, {}, body, std::string(), HTTP_POST, delivery.get(),
                                     timeouts) == 0)
            return "unsent";
        if (!wait)
        {
            // The manager may still hand it back later: the delivery outlives the call.
            m_unanswered.push_back(std::move(delivery));
            return "";
        }
        const auto deadline = std::chrono::steady_clock::now() + kDeliveryLimit;
        while (!delivery->request && std::chrono::steady_clock::now() < deadline)
        {
            m_http->ProcessCompletedRequests();
            if (!delivery->request)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        QXMessageResponse response;
        if (!delivery->request || !QXJSON::TryParse(response, delivery->request->GetResponseBody()))
            return "undelivered";
        m_lastData = response.data;
        return response.error.type;
    }
    std::string SignIn(const std::string &identifier)
    {
        const std::string data = R"({"identifier":")" + identifier + R"(","confirmation":"v2-)" +
                                 Md5Hex(identifier + Md5Hex(m_salt)) + R"("})";
        if (Call("/user/login/gamecenter", data) == "ERR_USER_CANNOT_FIND_VELO")
            Call("/user/create/gamecenter", data);
        if (!Call("/user/login/gamecenter", data).empty())
            return "";
        json_spirit::mValue value;
        if (!json_spirit::read(m_lastData, value) || value.type() != json_spirit::obj_type)
            return "";
        m_session = value.get_obj()["session"].get_obj()["sessionID"].get_str();
        return value.get_obj()["user"].get_obj()["qxapiID"].get_str();
    }
    static std::string Save(int index)
    {
        return R"({"filename":"Profile.save","data":"version )" + std::to_string(index) + R"("})";
    }
    static std::string BankChange(const std::string &user, int index)
    {
        return R"({"accountHolder":")" + user + R"(","wallets":{"main":{"coins":10}},"change_id":"kill-)" +
               std::to_string(index) + R"("})";
    }
    // The coins and the save the database holds, read as the program reads them.
    void ReadDatabase(int64_t &coins, std::string &saved)
    {
        CServerDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(Database(), error)) << error;
        coins = 0;
        saved.clear();
        ASSERT_TRUE(database.Query("SELECT value FROM balances WHERE currency = 'coins'", {},
                                   [&](const CServerDatabase::tValues &row) { coins = row[0].integer; }));
        ASSERT_TRUE(database.Query("SELECT bytes FROM files", {},
                                   [&](const CServerDatabase::tValues &row) { saved = row[0].text; }));
    }

    CTempFolder m_folder;
    // Declared before the manager, so they outlive it.
    std::vector<std::unique_ptr<CDelivery>> m_unanswered;
    std::unique_ptr<CCurlHttpRequestManager> m_http;
    std::unique_ptr<CServersProgram> m_servers;
    std::string m_salt;
    std::string m_secret;
    std::string m_baseURL;
    std::string m_session;
    std::string m_lastData;
};

// Killed at several points of a save and of a bank update (before, during, after the write): the database opens
// after each kill and holds the last committed values; the update sent again with its change id is applied once.
TEST_F(ServersProgramKillTest, AKillLosesNoCommittedChangeAndAResentChangeAppliesOnce)
{
    ASSERT_TRUE(Start());
    const std::string user = SignIn("device-kill");
    ASSERT_FALSE(user.empty());
    const int kKillDelaysMS[] = {0, 1, 3, 8, 20};
    int sent = 0;
    for (const int delay : kKillDelaysMS)
    {
        SCOPED_TRACE("killed " + std::to_string(delay) + " ms after sending");
        // One answered save and change, then one of each whose answers the kill may cut off.
        ASSERT_EQ(Call("/storage/save", Save(sent)), "");
        ASSERT_EQ(Call("/bank/update", BankChange(user, sent++)), "");
        Call("/storage/save", Save(sent), false);
        Call("/bank/update", BankChange(user, sent++), false);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        m_servers->Kill();

        int64_t coins = 0;
        std::string saved;
        ReadDatabase(coins, saved);
        // Every answered change is there; the cut ones are there or not, never half.
        EXPECT_GE(coins, 10 * (sent - 1));
        EXPECT_LE(coins, 10 * sent);
        EXPECT_TRUE(saved == "version " + std::to_string(sent - 2) || saved == "version " + std::to_string(sent - 1))
            << saved;

        // Sent again after the restart, the cut change lands exactly once.
        ASSERT_TRUE(Start());
        ASSERT_EQ(SignIn("device-kill"), user);
        ASSERT_EQ(Call("/bank/update", BankChange(user, sent - 1)), "");
        ASSERT_EQ(Call("/bank/update", BankChange(user, sent - 1)), "");
        ReadDatabase(coins, saved);
        EXPECT_EQ(coins, 10 * sent);
    }
}
} // namespace ServersProgramKillTestDetail
