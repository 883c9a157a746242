#pragma once

#include "BehaviourTree/Leaf.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

struct QXError;
struct QXMessageRequest;
struct QXMessageResponse;
struct QXSessionBlackboard;

// The "QXNetworkingError" analytics event of the framework group.
void LogQXNetworkingError(const std::string &type, const std::string &info, const std::string &url);

// Turns the HTTP manager's completion into one function call. It keeps itself alive until its completion
// has been delivered; whoever sent it disarms it by emptying the function, never by deleting it.
class HttpCallbackFunctor : public IHttpCallback
{
public:
    using tFunction = std::function<void(const SHttpRequest &)>;

    // The functor, holding itself until its completion.
    static std::shared_ptr<HttpCallbackFunctor> Create(tFunction function);

    void HttpComplete(const SHttpRequest &request) override { Deliver(request); }
    void HttpFailed(const SHttpRequest &request) override { Deliver(request); }
    // A later completion reaches nobody.
    void Disarm() { m_Function = nullptr; }
    // No completion will come: the functor stops holding itself, and its function never runs.
    void HttpDropped() override;

private:
    explicit HttpCallbackFunctor(tFunction function) : m_Function(std::move(function)) {}
    void Deliver(const SHttpRequest &request);

    tFunction m_Function;
    std::shared_ptr<HttpCallbackFunctor> m_Self;
};

// Base of the session leaves that make one web-API request: sends the subclass's signed envelope, checks
// the answer's envelope and signature, and turns every failure into the blackboard's error, a trace line
// and a "QXNetworkingError" analytics event. Server texts are data here: they are copied, never used as a
// format. Main thread only.
class BA_HttpRequestAction : public BehaviourTree::Leaf
{
public:
    BA_HttpRequestAction() = default;
    // A copy shares the blackboard but not the request in flight, so destroying it disarms nothing.
    BA_HttpRequestAction(const BA_HttpRequestAction &other) : BehaviourTree::Leaf(other), m_Blackboard(other.m_Blackboard)
    {
    }
    ~BA_HttpRequestAction() override;

    // Running; takes the blackboard. Subclasses call this first, then SendHttpRequest.
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    // Also disarms the request in flight: its completion then changes nothing.
    void Abort(BehaviourTree::IBlackboard *blackboard) override;

protected:
    virtual std::string GetCallbackKey() const = 0;
    virtual QXMessageRequest BuildRequest() const = 0;
    virtual std::map<std::string, std::string> GetHeaders() const = 0;
    virtual std::string GetURL() const = 0;
    // Consumes a verified answer; throws std::runtime_error when its data cannot be read.
    virtual void HandleResponse(const QXMessageResponse &response) = 0;
    virtual int GetMethod() const { return HTTP_POST; }

    // Fails at once when nothing could be queued.
    void SendHttpRequest();
    void HandleHttpComplete(const SHttpRequest &request);
    void HandleHttpFailed(const SHttpRequest &request);

    // The signed envelope of the blackboard's session and identity around data.
    QXMessageRequest MakeSignedRequest(const std::string &data) const;
    void AddTrace(const std::string &line) const;

    QXSessionBlackboard *m_Blackboard = nullptr;

private:
    void Disarm();
    void SetError(const QXError &error) const;

    std::weak_ptr<HttpCallbackFunctor> m_PendingCallback;
};
