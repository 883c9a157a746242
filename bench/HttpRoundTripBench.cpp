// One request at a time through the HTTP request manager to a loopback server: a request sent while the
// consumer thread is idle should start at once, not at the thread's next idle poll.
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"

#include "servers/HTTP/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
class CDelivered : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest &) override { ++completed; }
    void HttpFailed(const SHttpRequest &) override { ++failed; }
    int completed = 0;
    int failed = 0;
};

void BM_HttpSequentialRoundTrip(benchmark::State &state)
{
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"})
        unsetenv(name);
    CLoopbackHttpServer server([](const SLoopbackRequest &) {
        SLoopbackResponse response;
        response.body = "ok";
        return response;
    });
    std::unique_ptr<CCurlHttpRequestManager> manager = CCurlHttpRequestManager::Create();
    SHttpRequest request;
    request.url = server.GetBaseURL() + "/ping";
    request.method = HTTP_GET;
    request.tag = "bench";
    CDelivered delivered;
    for (auto _ : state)
    {
        const int before = delivered.completed + delivered.failed;
        manager->SendRequest(request, &delivered);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (delivered.completed + delivered.failed == before && std::chrono::steady_clock::now() < deadline)
        {
            manager->ProcessCompletedRequests();
            std::this_thread::yield();
        }
    }
    if (delivered.failed != 0)
        state.SkipWithError("a request failed");
    state.counters["failed"] = delivered.failed;
}
BENCHMARK(BM_HttpSequentialRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(50);
}
