#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Data/PlayerStatsRecord.h"
#include "Serialization/oArchiveRef.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CBaseFileIO;
class QXFileClient;
struct QXError;
struct QXResponseStorageSaveBuffer;

// The answer to a statistics request. Sent at once; dropped when nobody observes it.
class CPlayerStatsReceivedEvent : public IEvent
{
public:
    CPlayerStatsReceivedEvent(bool success, std::string error, SPlayerStats stats, std::string source)
        : Success(success), Error(std::move(error)), Stats(std::move(stats)), Source(std::move(source))
    {
    }

    bool Success;
    std::string Error;
    // On failure the empty record with QXID the requested id.
    SPlayerStats Stats;
    // The requester's tag, returned unchanged.
    std::string Source;
};

// What publishing and fetching reach. The profile fills one (CPlayerProfileV1::GetPlayerStatsAccess); tests
// fill their own.
struct SPlayerStatsAccess
{
    CEventManager *eventManager = nullptr;
    // Opens the downloaded copies in its "Cache" storage.
    CBaseFileIO *fileIO = nullptr;
    // The application's connectivity; empty or 0: offline.
    std::function<std::int32_t()> connectivity;
    // The weekly leaderboard id the local profile holds.
    std::function<std::string()> currentLeaderboard;
    // Null: the process-wide file client.
    QXFileClient *fileClient = nullptr;
    // Set (tests): starts a fetch of a checked id in place of the file client; its answer is the caller's.
    std::function<void(const std::string &qxid, const std::string &source)> fetch;
};

namespace NPlayerStats
{
inline constexpr const char *kPublicProfileFileName = "PublicProfile.save";
inline constexpr float kDocumentVersion = 1.0f;

// {"version":1.0,"":{...39 members...}}; false (text empty) when the archive throws.
bool WriteDocument(const SPlayerStats &stats, std::string &text);
// Reads the statistics object found at the root's second position whatever its key. False when the text is
// not a JSON object, its first member is not a number or its second is not an object; members read before a
// failure stay in the record, missing ones keep their values.
bool ReadDocument(const std::string &text, SPlayerStats &stats);

// A user id that may form a fetch address: [A-Za-z0-9_-]{1,64}.
bool IsValidUserID(const std::string &qxid);

// Publishes the record as the public "PublicProfile.save"; true when the request was sent (an open session,
// connectivity and a storage module). A failure is logged, and failed is called when the answer is an error.
bool UploadPlayerStats(const SPlayerStatsAccess &access, const SPlayerStats &stats,
                       std::function<void()> failed = {});
void PlayerStatsUploadCallback(const QXError *error, QXResponseStorageSaveBuffer response);

// Fetches another player's record; ends in one CPlayerStatsReceivedEvent, sent at once for an empty or
// refused id, else when the download completes. A second request for a player whose download runs is
// dropped by the file client: only the running download's event follows.
void RequestPlayerStats(const SPlayerStatsAccess &access, const std::string &qxid, const std::string &source);
// The file client's completion of a fetch.
void PlayerStatsPacketReceived(const SPlayerStatsAccess &access, std::string qxid, std::string source,
                               bool downloaded, const std::string &folder, const std::string &fileName,
                               const QXError *error);
} // namespace NPlayerStats

// One row of the players' country table.
struct SCountryInfo
{
    std::int32_t index = 0; // fixed: badges count country badges by it
    std::string code;       // two upper-case letters, as SPlayerStats::CountryCode holds it
    std::string flagName;   // the flag sprite is "flag_" + flagName
};

namespace NPlayerStats
{
// The 54 countries by code, built on first use and kept for the process.
const std::map<std::string, SCountryInfo> &GetCountryTable();
// The flag name of a code; empty for a code not in the table (codes are upper case).
std::string GetCountryName(const std::string &code);
// "championship_flags".
const char *GetCountryFlagSheetName();
} // namespace NPlayerStats

// Status and record of PlayerStatsCache::Get.
struct SPlayerStatsLookup
{
    enum : std::int32_t
    {
        kFetchStarted = 0, // not cached; a fetch was started now
        kFetching = 1,     // not cached; a fetch is already under way
        kCached = 2,
    };

    std::int32_t status = kFetchStarted;
    SPlayerStats stats;
};

// The records of players an owner asked for, each fetched at most once; no limit and no expiry, a failed fetch
// is cached as the empty record with its id. Held by value by its owner. Main thread only.
class PlayerStatsCache : public CObserver<CPlayerStatsReceivedEvent>
{
public:
    PlayerStatsCache() = default;
    ~PlayerStatsCache() override;

    bool Has(const std::string &id) const { return m_records.count(id) != 0; }
    SPlayerStatsLookup Get(const std::string &id, const SPlayerStatsAccess &access);
    // Stores a copy under the id; a pending id stays pending until its answer replaces the record.
    void Set(const std::string &id, const SPlayerStats &stats) { m_records[id] = stats; }
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;

private:
    std::vector<std::string> m_pending; // request order, each once
    std::map<std::string, SPlayerStats> m_records;
};

