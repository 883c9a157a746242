#pragma once

#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "Support/WebAPI/CountingHttpManager.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// The loopback web API and an HTTP manager that trusts it, installed as the web API's endpoint for one
// environment while this lives. Main thread only.
class CLoopbackClient
{
public:
    CLoopbackClient(const std::string &secret, int environment)
          : api(secret), http(CCurlHttpRequestManager::Create()), counting(*http)
    {
        trusted = http->SetExtraTrustedCAFile(api.GetCAFile());
        Install(environment);
    }
    // Makes the web API's endpoints reach this loopback (again, after something else set them).
    void Install(int environment)
    {
        QXEndpoints::SetHttpRequestManager(&counting);
        SQXWebAPISettings settings;
        settings.baseURL[environment] = api.GetBaseURL();
        QXEndpoints::SetSettings(settings);
    }

    ~CLoopbackClient()
    {
        // The manager goes first: it tells the forwards of counting (which pass it on) about transfers never
        // handed back, while they still live.
        http.reset();
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
    }

    CLoopbackClient(const CLoopbackClient &) = delete;
    CLoopbackClient &operator=(const CLoopbackClient &) = delete;

    // Frames until done() holds or the deadline passes: each hands back the finished requests, then runs
    // frame(); between frames it waits (bounded) for the server to receive another request.
    bool RunUntil(const std::function<bool()> &done, const std::function<void()> &frame = nullptr)
    {
        constexpr auto kDeliveryLimit = std::chrono::seconds(120); // a safety net for a loaded machine
        constexpr auto kServerWait = std::chrono::milliseconds(5);
        const auto deadline = std::chrono::steady_clock::now() + kDeliveryLimit;
        // done() is asked once a round and its answer kept: a condition that steps frames itself would step
        // again if asked once more, and a state it saw could be gone.
        bool met = done();
        while (!met && std::chrono::steady_clock::now() < deadline)
        {
            counting.ProcessCompletedRequests();
            if (frame)
                frame();
            met = done();
            if (!met)
                api.WaitForRequests(api.GetCallCount() + 1, kServerWait);
        }
        return met;
    }

    CLoopbackWebAPI api;
    std::unique_ptr<CCurlHttpRequestManager> http;
    // In front of http: counts the completions it hands back.
    CCountingHttpManager counting;
    // The HTTP manager accepted the loopback's certificate authority.
    bool trusted = false;
};
