#pragma once

#include "Networking/Protocols/HTTP/HttpRequestManager.h"

#include <optional>

// Keeps the one request an HTTP manager hands back, completed or failed. Main thread only, like the manager.
class CHttpDelivery : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest &finished) override { request = finished; }
    void HttpFailed(const SHttpRequest &finished) override { request = finished; }
    std::optional<SHttpRequest> request;
};
