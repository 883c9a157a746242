#pragma once

#include "Networking/QXAPI/Impl/QXMessagesLeaderboard.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/QXModules.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QXFileClient;

// Where a cached leaderboard file stands; callers poll it every frame.
enum eLeaderboardFileStatus : int32_t
{
    eLFS_NONE = 0,       // never fetched
    eLFS_FETCHING = 1,   // a download is under way
    eLFS_ERROR = 2,      // the download failed or was refused, or the file did not read or parse
    eLFS_ERROR_HTTP = 3, // the download reported no error but no file is present
    eLFS_LOADED = 4,     // read and parsed; its contents are cached
};

// Picks the suffix added to a leaderboard id; any other value adds none.
enum eLeaderboardFileKind : int32_t
{
    eLFK_TOP_SCORES = 0,
    eLFK_BANDINGS = 1, // "_bandings"
    eLFK_RANKS = 2,    // "_ranks"
};

// The leaderboard service: three requests (scores set together, ranks on several leaderboards, the current
// period of a template) and a cache of the leaderboard files the server publishes among the application's
// stored documents ("appdocs/<app id>/leaderboards/<id><suffix>.json"). A file keeps its last successfully
// loaded contents until a later load replaces them, also while a reload runs or after it failed. Leaderboard
// ids come from server settings: only [A-Za-z0-9_-] up to kMaxLeaderboardIDLength become a file name or URL.
// Main thread only.
class QXModuleLeaderboard : public QXModule
{
public:
    static constexpr eQXModule kModule = eQXModule::Leaderboard;
    static constexpr size_t kMaxLeaderboardIDLength = 64;
    static constexpr const char *kBandingsSuffix = "_bandings";
    static constexpr const char *kRanksSuffix = "_ranks";

    // A null file client means QXFileClient::Instance(); it must outlive the module.
    explicit QXModuleLeaderboard(QXModuleScheduler *scheduler = nullptr, QXFileClient *fileClient = nullptr);
    ~QXModuleLeaderboard() override;

    void SetMulti(const QXMessageLeaderboardSetMulti &request,
                  QXResponseCallback<QXResponseLeaderboardSetMulti> callback);
    void RanksMulti(const QXMessageLeaderboardRanksMulti &request,
                    QXResponseCallback<QXResponseLeaderboardRanksMulti> callback);
    void Epoch(const QXMessageLeaderboardEpoch &request, QXResponseCallback<QXResponseLeaderboardEpoch> callback);

    // The file of the id with the kind's suffix.
    void FetchLeaderboard(eLeaderboardFileKind kind, const std::string &leaderboardID);
    // Starts the download of name + ".json"; the outcome shows in the file's status. A name that is not a
    // safe file name ends in eLFS_ERROR without a request.
    void FetchLeaderboardFile(const std::string &name);

    // eLFS_NONE (0) for a file never fetched.
    int32_t GetLeaderboardFileStatus(eLeaderboardFileKind kind, const std::string &leaderboardID) const;
    // Null until the file has been loaded once.
    const QXResponseLeaderboardTop *GetLeaderboardFile(eLeaderboardFileKind kind,
                                                       const std::string &leaderboardID) const;
    // The bandings of name's bandings file ("_bandings" added unless name holds it); null when none.
    const std::vector<int64_t> *GetLeaderboardBandings(const std::string &name) const;

    // The completion of a file download; the success flag is not read.
    void FileDownloadCallback(bool success, const std::string &folder, const std::string &fileName,
                              const QXError *error);

    static std::string GetFileName(eLeaderboardFileKind kind, const std::string &leaderboardID);
    // [A-Za-z0-9_-], at least one and at most maxLength characters.
    static bool IsSafeName(const std::string &name, size_t maxLength);

private:
    void SetStatus(const std::string &fileName, eLeaderboardFileStatus status);
    // Reads and parses a downloaded copy; the status it ends in.
    eLeaderboardFileStatus LoadFile(const std::string &folder, const std::string &fileName);

    QXFileClient *m_fileClient;
    // Let a completion that arrives after the module has gone do nothing.
    std::shared_ptr<int> m_alive;
    // The file whose Download call is running, and whether its completion already ran inside it.
    std::string m_downloadingName;
    bool m_completedInCall = false;
    // All keyed by file name (id, suffix, ".json").
    std::map<std::string, eLeaderboardFileStatus> m_statuses;
    std::map<std::string, QXResponseLeaderboardTop> m_topScores;
    std::map<std::string, std::vector<int64_t>> m_bandings;
};
