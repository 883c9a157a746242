#pragma once

#include "BehaviourTree/Leaf.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"

#include <map>
#include <memory>
#include <string>

namespace BehaviourTree
{
class Composite;
}
struct QXError;
struct SQXFileClientBlackboard;
struct SQXFileResponse;

// Base of the leaves that make one HTTP exchange of a file task: sends the request its hooks describe, then
// checks, decodes and maps the answer into the task's blackboard and lets the task go on. Main thread only.
class BA_FileWebRequest : public BehaviourTree::Leaf, public IHttpCallback
{
public:
    BA_FileWebRequest();
    ~BA_FileWebRequest() override;

    void Start(BehaviourTree::IBlackboard *blackboard) override;
    void HttpComplete(const SHttpRequest &request) override;
    void HttpFailed(const SHttpRequest &request) override;

    // The value of the answer's "etag" header, or empty text.
    static std::string GetResponseETag(const SHttpRequest &request);
    static bool ParseFileResponse(SQXFileResponse &record, const std::string &text);
    // "QXNetworkingError" with type, info and url.
    static void ReportNetworkingError(const std::string &type, const std::string &info, const std::string &url);

protected:
    BA_FileWebRequest(const BA_FileWebRequest &other);

    virtual void AddHeaders(std::map<std::string, std::string> &headers) = 0;
    // May store an error in the blackboard instead of writing data.
    virtual void WriteRequestData(std::string &out) = 0;
    virtual std::string GetCallbackKey() const = 0;
    virtual std::string GetURL() const = 0;
    virtual void HandleMessage() = 0;
    virtual bool IsResponseEnvelope() const = 0;
    virtual bool HasEncodedFileData() const = 0;
    virtual bool UsesEnvelope() const = 0;
    virtual int GetMethod() const { return HTTP_POST; }
    // Whether the answer carries a stored file (the larger answer limit applies).
    virtual bool CarriesFile() const { return false; }

    // Sets the entry of a cache path to the response's etag and the digest, and saves the index.
    void UpdateCacheEntry(const std::string &cachePath, const SQXFileResponse &response, const std::string &digest);
    void SetError(int code, const std::string &reason);

    SQXFileClientBlackboard *m_blackboard = nullptr;

private:
    class CDelivery;
    // The tree (and so this leaf) and the blackboard, held through a completion: the tick it ends with may
    // finish and erase the task.
    struct STaskHold
    {
        std::shared_ptr<BehaviourTree::Composite> tree;
        std::shared_ptr<SQXFileClientBlackboard> board;
    };

    STaskHold HoldTask() const;
    // A completion for a leaf that is not waiting for one fails it; true when that happened.
    bool FailUnlessRunning();
    // A completion the leaf was waiting for: checks, decodes and hands it to HandleMessage.
    void Complete(const SHttpRequest &request);
    // A failure the leaf was waiting for: maps it to the blackboard's error (a public 403 means no file).
    void Fail(const SHttpRequest &request);

    void DecodeResponse(const SHttpRequest &request, SQXFileResponse &response);
    void DecodeFileData(SQXFileResponse &response) const;
    void ReportMissingEtag(const SHttpRequest &request, const std::string &url) const;
    // Runs HandleMessage; an exception becomes error 4 and a failed leaf.
    void HandleGuarded(const SHttpRequest &request);
    void Detach();

    // Outlives the leaf while its request is in flight.
    CDelivery *m_delivery = nullptr;
};
