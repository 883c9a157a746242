#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

class CBaseFileIO;
class QXFileClient;
struct QXError;

namespace Replays
{
struct CReplay;
using tSharedReplay = std::shared_ptr<CReplay>;
// The replay on success (error null); otherwise no replay and the request's error, or null when the
// document itself was unusable.
using tChallengeDataRequestCallback = std::function<void(tSharedReplay replay, const QXError *error)>;

// Finds and downloads recorded matches. Downloads answer on the main thread through the web-API file
// client; an answer to a request no longer pending (cancelled, cleared, or after the manager is gone) is
// dropped without calling back.
class CReplayManager
{
public:
    // A challenge document above this is refused before it is read.
    static constexpr std::size_t kMaxChallengeDocumentBytes = std::size_t {1} << 20;
    // The inflated replay data may not grow beyond this.
    static constexpr std::size_t kMaxReplayDataBytes = std::size_t {8} << 20;
    static constexpr std::size_t kMaxChallengeIDLength = 64;

    CReplayManager();
    virtual ~CReplayManager();
    CReplayManager(const CReplayManager &) = delete;
    CReplayManager &operator=(const CReplayManager &) = delete;

    // Downloads the challenge document "<storage>/appdocs/<app id>/challenges/<challenge id>". The id is
    // 1 to 64 of [A-Za-z0-9_-]. Answers the request id, or 0 (nothing called back) when the id is refused or
    // no download could start.
    std::uint32_t RequestChallengeData(const std::string &challengeID, tChallengeDataRequestCallback callback);
    bool IsPending(std::uint32_t requestID) const { return m_pending.count(requestID) != 0; }
    // The request's answer will not be called back.
    void CancelRequest(std::uint32_t requestID) { m_pending.erase(requestID); }
    void ClearPendingRequests() { m_pending.clear(); }

    // The file client downloads go through and the file service their cached copies are read with; null
    // (the default): the process's file client and the web-API manager's file service.
    void SetFileClient(QXFileClient *fileClient, CBaseFileIO *fileIO)
    {
        m_fileClient = fileClient;
        m_fileIO = fileIO;
    }

    // Reads a challenge document's text: {"metadata": {"metadata": {...}}, "replay": base64 of zlib data}.
    // False with the failure's text; the metadata's names, lists and numbers are checked where they are read.
    static bool ReadChallengeDocument(const std::string &text, CReplay &replay, std::string &failure);
    // Whether the id may stand in a document's address.
    static bool IsChallengeIDAllowed(const std::string &challengeID);

private:
    void OnChallengeData(std::uint32_t requestID, const tChallengeDataRequestCallback &callback, bool ready,
                         const std::string &folder, const std::string &fileName, const QXError *error,
                         const std::string &challengeID);

    std::set<std::uint32_t> m_pending;
    std::uint32_t m_nextRequestID = 1;
    std::shared_ptr<bool> m_alive;
    QXFileClient *m_fileClient = nullptr;
    CBaseFileIO *m_fileIO = nullptr;
};
} // namespace Replays
