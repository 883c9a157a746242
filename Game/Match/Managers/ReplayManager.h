#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseFileIO;
class QXFileClient;
class QXModuleScheduler;
class QXModuleUtility;
struct QXError;
struct QXResponseUtilitySearch;

namespace Replays
{
struct CReplay;
using tSharedReplay = std::shared_ptr<CReplay>;

// The list found, in result order; empty on error.
using tReplaySearchCallback = std::function<void(std::vector<tSharedReplay> replays)>;
// The match found; null when nothing was found or on error.
using tReplaySearchByMatchIDCallback = std::function<void(tSharedReplay replay)>;
// The replay file's bytes (checked: within the size limit, a readable recording, the cached copy's digest); on
// any failure no bytes and an error, the web API's or the manager's own.
using tReplayDataRequestCallback = std::function<void(std::string data, const QXError *error)>;
// The replay on success (error null); otherwise no replay and an error, the web API's or the manager's own.
using tChallengeDataRequestCallback = std::function<void(tSharedReplay replay, const QXError *error)>;

// What a filtered search of the "matches" index asks for; see CReplayManager::BuildSearchQuery.
struct SReplaySearchFilter
{
    std::vector<std::string> matchmakingVersions;
    std::vector<std::string> requiredFields;
    std::string state;
    std::string gameMode;
    std::string searchText; // player names; a text of 7 characters may also be a match id
    std::vector<std::string> playerIDs;
    std::uint64_t maxAgeMs = 0; // 0: the max_age_default_ms setting
    std::uint64_t minLiveDurationMs = 0;
    std::uint64_t minReplayDurationMs = 0;
    std::int64_t maxPrestige = -1; // negative: no limit
    bool includeOpenTournaments = false;
    std::string sortField; // empty: no sort option
    bool sortDescending = true;
};

// Finds recorded and running matches in the web API's search store and downloads replay files and challenge
// documents. Answers arrive on the main thread through the callback of each request; an answer to a request no
// longer pending (cancelled, its owner cleared, or after the manager is gone) is dropped without calling back.
// Match and challenge ids from outside are checked before they enter a query, an address or a cache name.
class CReplayManager
{
public:
    // A challenge document above this is refused before it is read.
    static constexpr std::size_t kMaxChallengeDocumentBytes = std::size_t{1} << 20;
    // Replay data, downloaded or inflated, may not grow beyond this.
    static constexpr std::size_t kMaxReplayDataBytes = std::size_t{8} << 20;
    static constexpr std::size_t kMaxChallengeIDLength = 64;
    static constexpr const char *kMatchesIndex = "matches";
    // The manager's own error codes for failures the web API did not report.
    static constexpr int kErrorUnusableFile = 8;
    // Requests made without an owner; a screen takes its own with NewOwner.
    using tOwner = std::uint32_t;
    static constexpr tOwner kNoOwner = 0;

    // The file access reads the downloads' cached copies (null: the web-API manager's); the scheduler paces
    // the utility module's requests (null: the module's default).
    explicit CReplayManager(CBaseFileIO *fileIO = nullptr, QXModuleScheduler *scheduler = nullptr);
    virtual ~CReplayManager();
    CReplayManager(const CReplayManager &) = delete;
    CReplayManager &operator=(const CReplayManager &) = delete;

    // A token of its own for a screen, so that clearing its requests leaves other screens' alone.
    tOwner NewOwner() { return ++m_lastOwner; }

    // Searches the "matches" index with the filter's query. Answers the request id.
    std::uint32_t BuildSearchQuery(const SReplaySearchFilter &filter, tReplaySearchCallback callback,
                                   std::uint32_t limit, std::uint32_t offset, const std::string &hint,
                                   tOwner owner = kNoOwner);
    // Searches for one match by id; 0 (nothing called back) for an id that is refused.
    std::uint32_t SearchReplayByMatchID(const std::string &matchID, tReplaySearchByMatchIDCallback callback,
                                        const std::string &hint, tOwner owner = kNoOwner);
    // Downloads the match's replay file "<replay host>/<app id>/<match id>"; 0 (nothing called back) when the
    // id is refused or no download could start.
    std::uint32_t RequestReplayData(const std::string &matchID, tReplayDataRequestCallback callback,
                                    tOwner owner = kNoOwner);
    // Downloads the challenge document "<storage>/appdocs/<app id>/challenges/<challenge id>"; 0 (nothing
    // called back) when the id is refused or no download could start.
    std::uint32_t RequestChallengeData(const std::string &challengeID, tChallengeDataRequestCallback callback,
                                       tOwner owner = kNoOwner);

    bool IsPending(std::uint32_t requestID) const { return m_pending.count(requestID) != 0; }
    // The request's answer will not be called back.
    void CancelRequest(std::uint32_t requestID) { m_pending.erase(requestID); }
    // Forgets the owner's pending requests; other owners' answers still arrive.
    void ClearPendingRequests(tOwner owner);

    // The text of the last query sent.
    const std::string &GetLastQuery() const { return m_lastQuery; }

    // The file client downloads go through and the file service their cached copies are read with; null
    // (the default): the process's file client and the file service given at construction.
    void SetFileClient(QXFileClient *fileClient, CBaseFileIO *fileIO)
    {
        m_fileClient = fileClient;
        m_fileIO = fileIO != nullptr ? fileIO : m_ownFileIO;
    }
    // The server time in milliseconds the age bound is taken from; null: the web-API manager's.
    void SetServerTimeSource(std::function<std::uint64_t()> now) { m_now = std::move(now); }

    // A replay from one match document. Reading stops at the first missing or mistyped key (written to log);
    // the fields read before it stay. Never null.
    static tSharedReplay ParseReplay(const json_spirit::mObject &document, std::ostream &log);
    // The query text of the filter at the server time nowMs.
    static std::string BuildQueryText(const SReplaySearchFilter &filter, std::uint64_t nowMs);
    // Reads a challenge document's text: {"metadata": {"metadata": {...}}, "replay": base64 of zlib data}.
    // False with the failure's text.
    static bool ReadChallengeDocument(const std::string &text, CReplay &replay, std::string &failure);
    // Whether the id may stand in a query, an address or a cache name: 1 to 64 of [A-Za-z0-9_-].
    static bool IsChallengeIDAllowed(const std::string &challengeID);
    static bool IsMatchIDAllowed(const std::string &matchID) { return IsChallengeIDAllowed(matchID); }
    // Whether data reads as a recording whole (header, count and every record within the bytes).
    static bool IsReplayDataReadable(const std::string &data);

private:
    std::uint32_t TakeRequestID(tOwner owner);
    // An answer is taken once: the id leaves the pending list, so the list does not grow with every request.
    bool TakeAnswer(std::uint32_t requestID) { return m_pending.erase(requestID) != 0; }
    void SearchReplaysResponse(std::uint32_t requestID, const tReplaySearchCallback &callback, const QXError *error,
                               const QXResponseUtilitySearch &response);
    void SearchReplayByMatchIDResponse(std::uint32_t requestID, const tReplaySearchByMatchIDCallback &callback,
                                       const QXError *error, const QXResponseUtilitySearch &response);
    void RequestReplayDataResponse(std::uint32_t requestID, const tReplayDataRequestCallback &callback, bool ready,
                                   const std::string &folder, const std::string &fileName, const QXError *error,
                                   const std::string &matchID, const std::string &url);
    void RequestChallengeDataResponse(std::uint32_t requestID, const tChallengeDataRequestCallback &callback,
                                      bool ready, const std::string &folder, const std::string &fileName,
                                      const QXError *error, const std::string &challengeID, const std::string &url);
    // The cached copy's bytes when it lies in the URL's cache folder, is at most limit bytes and matches the
    // digest the file client recorded; false otherwise.
    bool ReadCachedCopy(const std::string &url, const std::string &folder, const std::string &fileName,
                        std::size_t limit, std::string &bytes) const;
    QXFileClient &FileClient() const;

    std::unique_ptr<QXModuleUtility> m_utilityModule;
    CBaseFileIO *m_ownFileIO = nullptr;
    CBaseFileIO *m_fileIO = nullptr;
    std::map<std::uint32_t, tOwner> m_pending; // request id -> owner
    std::uint32_t m_lastRequestID = 0;
    tOwner m_lastOwner = kNoOwner;
    std::string m_lastQuery;
    std::shared_ptr<bool> m_alive;
    QXFileClient *m_fileClient = nullptr;
    std::function<std::uint64_t()> m_now;
};
} // namespace Replays
