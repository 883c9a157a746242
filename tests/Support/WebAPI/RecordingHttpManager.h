#pragma once

#include "Networking/Protocols/HTTP/HttpRequestManager.h"

#include <vector>

// An HTTP manager that keeps what it is asked to send, with its callback, and sends nothing.
class CRecordingHttpManager : public IHttpRequestManager
{
public:
    void SetUserAgent(const std::string &) override {}
    void SetProxy(const std::string &, const int32_t &) override {}
    void ProcessCompletedRequests() override {}
    int32_t SendRequest(const SHttpRequest &request, IHttpCallback *callback) override
    {
        sent.push_back(request);
        callbacks.push_back(callback);
        return static_cast<int32_t>(sent.size());
    }

    std::vector<SHttpRequest> sent;
    std::vector<IHttpCallback *> callbacks;
};
