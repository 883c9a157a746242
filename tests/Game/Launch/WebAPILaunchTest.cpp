#include "platform/desktop/UIDriver.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackBank.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include "Game/Definitions/Data/BankData.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace WebAPILaunchTestDetail
{
// Made-up values of the right forms, for tests only.
const std::string kLaunchSecret = "A1B2C3D4E5F60718";
const std::string kLaunchSalt = "abcDEF0123456789ghiJKL";
constexpr int kLiveEnvironment = 3;

bool HasCall(const CLoopbackWebAPI &api, const std::string &path)
{
    for (const SWebAPICall &call : api.GetCalls())
        if (call.path == path)
            return true;
    return false;
}

// The program started against a loopback web API that only its extra trusted authority vouches for: the
// server-time request and the server settings' build map reach it over verified TLS.
TEST(WebAPILaunch, TheProgramReachesTheLoopbackWebAPIThroughItsExtraAuthority)
{
    setenv("LANGUAGE", "en_GB.UTF-8", 1);
    CLoopbackWebAPI api(kLaunchSecret);
    CLoopbackAppDocs docs(api, "/docs", kLaunchSecret);
    CLoopbackLogin login(api, kLaunchSalt);
    CLoopbackBank bank(api);
    api.Handle(QXEndpoints::kPathUtilityTime, [](const SWebAPICall &) {
        SWebAPIReply reply;
        reply.data = R"({"date":{"time":1700000000000}})";
        return reply;
    });
    SQXWebAPISettings settings;
    settings.baseURL[kLiveEnvironment] = api.GetBaseURL();
    settings.storageURL[kLiveEnvironment] = api.GetBaseURL() + "/docs";
    settings.timeURL = api.GetBaseURL() + QXEndpoints::kPathUtilityTime;
    settings.appSecret = kLaunchSecret;
    settings.confirmationSalt = kLaunchSalt;
    settings.extraCAFile = api.GetCAFile();
    QXEndpoints::SetSettings(settings);
    // A first run: the statistics earlier launches in this process left waiting (their matches' plays, with
    // no server to take them) are not this player's.
    std::error_code cleared;
    std::filesystem::remove_all(CUIDriver::GetScratchFolder() + "/data", cleared);
    {
        CUIDriver::SOptions options;
        options.graphics = false;
        CUIDriver driver(options);
        ASSERT_TRUE(driver.Launch());
        EXPECT_EQ(QXManager::Instance()->GetAppID(), 2);
        EXPECT_EQ(QXManager::Instance()->GetSkuID(), 5);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const auto reached = [&] {
            return HasCall(api, QXEndpoints::kPathUtilityTime) && docs.CountRequests("skuBranch") > 0;
        };
        driver.RunUntil([&] { return reached() || std::chrono::steady_clock::now() > deadline; }, 1000000);
        EXPECT_TRUE(HasCall(api, QXEndpoints::kPathUtilityTime));
        EXPECT_GT(docs.CountRequests("skuBranch"), 0);
        EXPECT_TRUE(api.GetRejections().empty());

        // The player's bank sends through the game's module registry.
        CBankData *userBank = driver.GetGame().GetSystemPointers()->m_pBankData[0];
        ASSERT_NE(userBank, nullptr);
        userBank->AddToGlobal("PLAYS", 1);
        const auto bankDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        driver.RunUntil(
            [&] { return bank.GetGlobal("PLAYS") == 1 || std::chrono::steady_clock::now() > bankDeadline; },
            1000000);
        EXPECT_EQ(bank.GetGlobal("PLAYS"), 1);
        driver.RunUntil([&] { return userBank->GetPendingUpdates().empty(); }, 1000);
        EXPECT_TRUE(userBank->GetPendingUpdates().empty());
        EXPECT_TRUE(api.GetRejections().empty());
    }
    QXEndpoints::SetSettings(SQXWebAPISettings());
}
}
