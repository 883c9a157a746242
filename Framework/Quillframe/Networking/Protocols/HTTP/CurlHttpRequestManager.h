#pragma once

#include "Networking/Protocols/HTTP/HttpRequestManager.h"

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The HTTP client over libcurl's multi interface. Transfers run on a consumer thread of
// the manager's own; finished requests reach their callbacks on the owner's thread in
// ProcessCompletedRequests, in the order in which they were sent. Redirects are followed
// only to https within the request's own origin (scheme, host and port), at most kMaxRedirects
// times; any other target fails the request before anything is sent there. TLS peers are always
// verified. Answer bodies are bounded by the request's limit (kDefaultMaxResponseBytes when it
// sets none).
class CCurlHttpRequestManager : public IHttpRequestManager
{
public:
    static constexpr long kMaxRedirects = 5;
    static constexpr uint64_t kDefaultMaxResponseBytes = 64ULL * 1024 * 1024;

    static std::unique_ptr<CCurlHttpRequestManager> Create();
    // Stops the consumer thread (within about two seconds) and drops every request that
    // has not reached its callback yet, without calling it.
    ~CCurlHttpRequestManager() override;

    CCurlHttpRequestManager(const CCurlHttpRequestManager &) = delete;
    CCurlHttpRequestManager &operator=(const CCurlHttpRequestManager &) = delete;

    void SetUserAgent(const std::string &userAgent) override;
    const std::string &GetUserAgent() const { return m_userAgent; }
    // An empty host and port -1 leave the choice to the desktop's proxy environment.
    void SetProxy(const std::string &host, const int32_t &port) override;
    // Trusts the certificate authorities of a PEM file in addition to the system's, for
    // connections opened from now on. False, and the setting unchanged, when the file
    // cannot be read or holds no certificate.
    bool SetExtraTrustedCAFile(const std::string &path);

    void ProcessCompletedRequests() override;
    int32_t SendRequest(const SHttpRequest &request, IHttpCallback *callback) override;

    // The host part of a URL, the key under which transfers share cookies and TLS sessions.
    static std::string GetURLHost(const std::string &url);
    // Hands out the counter's value and advances it; after -1 it restarts at 1, so 0 never comes out.
    static int32_t TakeRequestId(int32_t &counter);

private:
    struct SCompletion
    {
        std::shared_ptr<SHttpRequest> request;
        IHttpCallback *callback = nullptr;
    };
    // What the consumer thread needs of the settings, copied under the request lock.
    struct STransferSettings
    {
        std::string proxyHost;
        int32_t proxyPort = -1;
        std::string extraCAs;
    };
    class CConsumer;

    CCurlHttpRequestManager();
    // Consumer thread.
    void RunConsumer();
    // Consumer thread: the next pending request, or null; and the settings to run it with.
    std::shared_ptr<SHttpRequest> TakePending(STransferSettings &settings);
    // Consumer thread: whether the destructor asked it to stop.
    bool IsStopRequested();
    // Ends the consumer's wait, if it has started one or will: for a new request or the stop.
    void WakeConsumer();
    // Ends a request that never reached the network with the given libcurl result code.
    void FailWithoutTransfer(SHttpRequest &request, int resultCode);
    void SetFinalState(SHttpRequest &request);

    // Owner's thread only: every request not yet delivered, in sending order.
    std::list<SCompletion> m_completions;
    std::deque<std::shared_ptr<SHttpRequest>> m_pending;
    // Guards m_pending, every request's state and the transfer settings. Never held while
    // callbacks run. Recursive because FailWithoutTransfer runs both with and without it.
    std::recursive_mutex m_requestLock;
    // Guards m_stop and m_multi.
    std::mutex m_stopLock;
    // The consumer's multi handle while it runs its loop (libcurl's void type: the header stays libcurl-free).
    void *m_multi = nullptr;
    std::thread m_consumer;
    bool m_consumerStarted = false;
    int32_t m_nextId = 1;
    bool m_stop = false;
    // Set when the consumer thread could not start libcurl: later requests fail at once.
    bool m_consumerFailed = false;
    std::string m_userAgent;
    STransferSettings m_settings;
};

// The manager's text for a refused redirect or an answer over its limit; otherwise libcurl's text for the
// transfer's result code ("No error" before it has run).
std::string GetHttpErrorString(const SHttpRequest &request);
// libcurl's result code of the transfer (1 to 99 for a failed one); 0 before it has run or when it completed.
int GetHttpResultCode(const SHttpRequest &request);
