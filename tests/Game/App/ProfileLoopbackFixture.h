#pragma once

#include "ProfileSyncGame.h"

#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "servers/WebAPI/LoopbackStorage.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace ProfileSyncTests
{
// The game's bundle with the file client and the session on a loopback web API and its storage.
class CProfileLoopbackFixture : public ::testing::Test
{
protected:
    // A made-up secret of the right form, for tests only.
    static constexpr const char *kLoopbackSecret = "1A2B3C4D5E6F7081";
    static constexpr int kLoopbackLive = 3;
    static constexpr int kLoopbackAppID = 2;
    static constexpr std::chrono::seconds kLoopbackDeliveryLimit {20};

    // Starts the loopback storage under its prefix; with a priority prefix, the priority storage address too.
    // Callers check HasFatalFailure().
    void StartLoopback(const std::string &storagePrefix, const std::string &priorityPrefix = std::string())
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        m_game = std::make_unique<CSyncGame>();
        m_api = std::make_unique<CLoopbackWebAPI>(kLoopbackSecret);
        m_storage = std::make_unique<CLoopbackStorage>(*m_api, storagePrefix);
        m_http = CCurlHttpRequestManager::Create();
        ASSERT_TRUE(m_http->SetExtraTrustedCAFile(m_api->GetCAFile()));
        QXEndpoints::SetHttpRequestManager(m_http.get());
        SQXWebAPISettings settings;
        settings.baseURL[kLoopbackLive] = m_api->GetBaseURL();
        settings.storageURL[kLoopbackLive] = m_api->GetBaseURL() + "/files";
        if (!priorityPrefix.empty())
            settings.priorityStorageURL[kLoopbackLive] = m_api->GetBaseURL() + priorityPrefix;
        QXEndpoints::SetSettings(settings);
        QXManager::Instance()->Init(kLoopbackAppID, 5, kLoopbackSecret, kLoopbackLive, nullptr, nullptr, nullptr,
                                    "iphoneos", {});
        ASSERT_TRUE(QXFileClient::Instance().Init(&m_game->Files(), nullptr));
    }

    void TearDown() override
    {
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
        m_game.reset();
        m_http.reset();
        m_api.reset();
    }

    // Signs the user in on the session and the storage.
    void SignIn(const std::string &user)
    {
        m_storage->AddSession("session-" + user, user);
        CSyncGame::SignIn(user);
    }

    // Delivers completions and queued events until done answers true or the limit passes.
    bool Pump(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kLoopbackDeliveryLimit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_http->ProcessCompletedRequests();
            m_game->Deliver();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::unique_ptr<CSyncGame> m_game;
    std::unique_ptr<CLoopbackWebAPI> m_api;
    std::unique_ptr<CLoopbackStorage> m_storage;
    std::unique_ptr<CCurlHttpRequestManager> m_http;
};
} // namespace ProfileSyncTests
