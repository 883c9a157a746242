#pragma once

#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// A loopback web API with stored documents under "/docs", a fresh HTTP manager that trusts it and that the
// endpoint table sends through, and the web-API manager set up for the live environment. Made in a fixture's
// SetUp (check ready); the destructor takes the endpoint table back to its defaults.
class CLoopbackDocsSession
{
public:
    static constexpr int kEnvironment = 3;
    static constexpr const char *kPrefix = "/docs";

    CLoopbackDocsSession(const std::string &secret, int appID, int skuID)
    {
        // Before any thread starts: the locale header reads it.
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        api = std::make_unique<CLoopbackWebAPI>(secret);
        docs = std::make_unique<CLoopbackAppDocs>(*api, kPrefix, secret);
        http = CCurlHttpRequestManager::Create();
        ready = http->SetExtraTrustedCAFile(api->GetCAFile());
        QXEndpoints::SetHttpRequestManager(http.get());
        SQXWebAPISettings settings;
        settings.baseURL[kEnvironment] = api->GetBaseURL();
        settings.storageURL[kEnvironment] = api->GetBaseURL() + kPrefix;
        QXEndpoints::SetSettings(settings);
        QXManager::Instance()->Init(appID, skuID, secret, kEnvironment, nullptr, nullptr, nullptr, "iphoneos", {});
    }
    ~CLoopbackDocsSession()
    {
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
    }
    CLoopbackDocsSession(const CLoopbackDocsSession &) = delete;
    CLoopbackDocsSession &operator=(const CLoopbackDocsSession &) = delete;

    // The full URL of a stored document.
    std::string URL(const std::string &path) const { return api->GetBaseURL() + kPrefix + path; }

    // Delivers completions until done answers true or the limit passes.
    bool DeliverUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            http->ProcessCompletedRequests();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::unique_ptr<CLoopbackWebAPI> api;
    std::unique_ptr<CLoopbackAppDocs> docs;
    // Destroyed before the API, whose server its transfers talk to.
    std::unique_ptr<CCurlHttpRequestManager> http;
    bool ready = false;
};
