#pragma once

#include "Networking/Protocols/HTTP/HttpRequestManager.h"

#include <list>
#include <memory>

// Passes every request to another HTTP manager and counts the completions it hands back, so a test can wait
// for a completion that changes nothing it could see otherwise. Main thread only, like the manager.
class CCountingHttpManager : public IHttpRequestManager
{
public:
    explicit CCountingHttpManager(IHttpRequestManager &inner) : m_inner(inner) {}

    void SetUserAgent(const std::string &userAgent) override { m_inner.SetUserAgent(userAgent); }
    void SetProxy(const std::string &proxy, const int32_t &port) override { m_inner.SetProxy(proxy, port); }
    void ProcessCompletedRequests() override { m_inner.ProcessCompletedRequests(); }
    int32_t SendRequest(const SHttpRequest &request, IHttpCallback *callback) override
    {
        m_forwards.push_back(std::make_unique<CForward>(callback, delivered));
        return m_inner.SendRequest(request, m_forwards.back().get());
    }

    int delivered = 0;

private:
    class CForward : public IHttpCallback
    {
    public:
        CForward(IHttpCallback *target, int &count) : m_target(target), m_count(count) {}
        void HttpComplete(const SHttpRequest &request) override
        {
            ++m_count;
            m_target->HttpComplete(request);
        }
        void HttpFailed(const SHttpRequest &request) override
        {
            ++m_count;
            m_target->HttpFailed(request);
        }
        // Passed on: a callback that keeps itself alive until answered is freed by it.
        void HttpDropped() override
        {
            if (m_target != nullptr)
                m_target->HttpDropped();
        }

    private:
        IHttpCallback *m_target;
        int &m_count;
    };

    IHttpRequestManager &m_inner;
    std::list<std::unique_ptr<CForward>> m_forwards;
};
