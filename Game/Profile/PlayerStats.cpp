/*
 * Publishes the player's statistics as a JSON document in web storage, fetches the documents of
 * other players and reports each result as an event. A fetch goes from RequestPlayerStats through
 * the file client to PlayerStatsPacketReceived, which reads the cached copy, corrects the record
 * and sends a CPlayerStatsReceivedEvent. PlayerStatsCache sits on top: Get notes the id as pending
 * and starts the fetch, HandleEvent moves the answer into the records. The two meet through the
 * QXID inside the event's record, so the completion has to put the requested id there whatever the
 * document said. The country table and its lookups take no part in that flow.
 */
#include "Game/Profile/PlayerStats.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXModules.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/Modules/QXModuleStorage.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/JSONArchive.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace
{
// Inclusive: an id of 64 characters passes IsValidUserID, one of 65 does not.
constexpr std::size_t kMaxUserIDLength = 64;
// A public profile is a few kilobytes; anything far larger is not one.
constexpr std::uint64_t kMaxDocumentBytes = 256 * 1024;
// The error text when the file client gave no error object. A successful event carries it too, so
// receivers have to go by Success and not by an empty Error.
constexpr const char *kNoDownloadError = "DOWNLOAD ERROR NOT AVAILABLE";

std::string FormatQXError(const QXError &error)
{
    return StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.code, error.type.c_str(),
                                error.reason.c_str(), error.fix.c_str());
}

// Explicit ASCII ranges keep the answer independent of the locale and defined for negative char
// values, which isalnum does not offer.
bool IsUserIDCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// RFC 3986 unreserved characters stay, everything else becomes %XX.
std::string PercentEncoded(const std::string &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text)
    {
        if (IsUserIDCharacter(c) || c == '.' || c == '~')
        {
            out += c;
            continue;
        }
        // Converted before the shift because char may be signed: a negative value would index kHex
        // out of bounds. The byte 0xC3 has the halves 12 and 3 and becomes %C3.
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

// Used for the request and again at its completion, where the address shows whether the cached
// copy belongs to this player. Both calls must give the same text, so nothing that varies between
// calls may go in here.
std::string PublicProfileURL(const std::string &qxid)
{
    const int environment = QXSession::Instance()->GetEnvironment();
    return QXEndpoints::BuildStorageURL(environment, 1, StringHelper::Format("%i", QXManager::Instance()->GetAppID()),
                                        PercentEncoded(qxid), NPlayerStats::kPublicProfileFileName);
}

void SendStatsEvent(const SPlayerStatsAccess &access, bool success, const std::string &error,
                    const SPlayerStats &stats, const std::string &source)
{
    if (access.eventManager == nullptr)
        return;
    access.eventManager->SendEvent(new CPlayerStatsReceivedEvent(success, error, stats, source));
}

QXFileClient &FileClientOf(const SPlayerStatsAccess &access)
{
    return access.fileClient != nullptr ? *access.fileClient : QXFileClient::Instance();
}
} // namespace

namespace NPlayerStats
{
bool WriteDocument(const SPlayerStats &stats, std::string &text)
{
    text.clear();
    JSONArchive archive;
    return archive.serialize_to_string(stats, kDocumentVersion, text);
}

bool ReadDocument(const std::string &text, SPlayerStats &stats)
{
    JSONArchive archive;
    try
    {
        archive.Load(text);
        // The statistics object is found by position, whatever its key.
        const JSONArchive::Object &root = archive.TopObject();
        // Position 0 holds the version, position 1 the statistics. The size is tested first, as
        // root[1] does not exist in a shorter object.
        if (root.size() < 2 || root[1].value_.type() != json_spirit::obj_type)
            return false;
        float version = 0.0f;
        // The version goes to the archive before the record is read, so that the record is read
        // with the document's own version in place.
        archive >> version;
        archive.SetVersion(version);
        archive.ReadRecord(stats);
    }
    catch (const std::exception &)
    {
        return false;
    }
    return true;
}

bool IsValidUserID(const std::string &qxid)
{
    // The emptiness test is needed on its own, since all_of is true for an empty range.
    return !qxid.empty() && qxid.size() <= kMaxUserIDLength &&
           std::all_of(qxid.begin(), qxid.end(), IsUserIDCharacter);
}

bool UploadPlayerStats(const SPlayerStatsAccess &access, const SPlayerStats &stats, std::function<void()> failed)
{
    // The function is tested before it is called: calling an empty std::function throws.
    if (QXSession::Instance()->GetState() != QXSessionStateOpen || !access.connectivity || access.connectivity() == 0)
        return false;
    QXManager *manager = QXManager::Instance();
    // Null is passed along from step to step, and dynamic_cast also gives null for a module of
    // another type, so all these cases end in the one branch below.
    SQXModules *modules = manager != nullptr ? manager->GetModules() : nullptr;
    auto *storage = modules != nullptr ? dynamic_cast<QXModuleStorage *>(modules->GetModuleStorage()) : nullptr;
    if (storage == nullptr)
    {
        QX_PRINT("Public info not sent: no storage module");
        return false;
    }
    QXRequestStorageSaveBuffer request;
    // Like the earlier returns of false, this one does not call failed: that function runs only
    // from the storage's answer, and the caller learns of an unsent request from the result alone.
    if (!WriteDocument(stats, request.data))
        return false;
    request.filename = kPublicProfileFileName;
    request.options.isPublic = true;
    request.options.render = "plain";
    request.options.contentType = "application/json";
    storage->SaveBuffer(request,
                        [failed = std::move(failed)](const QXError *error, QXResponseStorageSaveBuffer response)
                        {
                            // A save the storage refused counts as failed too.
                            const bool stored = error == nullptr && response.storage.success;
                            // Comes after stored is worked out, because the response is moved away
                            // here. A refusal without an error object logs nothing in the callback
                            // but still reaches failed.
                            PlayerStatsUploadCallback(error, std::move(response));
                            if (!stored && failed)
                                failed();
                        });
    return true;
}

void PlayerStatsUploadCallback(const QXError *error, QXResponseStorageSaveBuffer /*response*/)
{
    if (error == nullptr)
        return;
    QX_PRINT("Public info upload failed with error:");
    QX_PRINT("%s", FormatQXError(*error).c_str());
}

// The completion captures access, id and source by value, since the caller's references may be
// gone when the download ends. The pointers inside access are copied as pointers, so what they
// point to has to outlive the download.
void RequestPlayerStats(const SPlayerStatsAccess &access, const std::string &qxid, const std::string &source)
{
    // Answered apart from the general check only to give it an error text of its own;
    // IsValidUserID refuses an empty id too.
    if (qxid.empty())
    {
        SendStatsEvent(access, false, "QXAPIID IS EMPTY STRING", SPlayerStats(), source);
        return;
    }
    // The id forms the fetch address: only ids of the web API's own form are asked for.
    if (!IsValidUserID(qxid))
    {
        QX_PRINT("PublicProfile: refused a request for a malformed id, source: '%s'", source.c_str());
        SendStatsEvent(access, false, "INVALID QXAPIID", SPlayerStats(qxid), source);
        return;
    }
    // Placed after the id checks, so a replacement fetch sees only ids of the allowed form, and
    // before the address is built, so it needs no session or storage address.
    if (access.fetch)
    {
        access.fetch(qxid, source);
        return;
    }
    // The file client refuses what is not https without an answer: without a storage address nothing would come.
    const std::string url = PublicProfileURL(qxid);
    // With start position 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    if (url.rfind("https://", 0) != 0)
    {
        QX_PRINT("PublicProfile: no https storage address to fetch from, source: '%s'", source.c_str());
        SendStatsEvent(access, false, "NO STORAGE ADDRESS", SPlayerStats(qxid), source);
        return;
    }
    // A refusal (the same player's download is running) is ignored: that download's event follows.
    FileClientOf(access).Download(
        url, SHttpTimeoutOptions(), QXResponseRenderOptions(),
        [access, qxid, source](bool downloaded, const std::string &folder, const std::string &fileName,
                               const QXError *error)
        { PlayerStatsPacketReceived(access, qxid, source, downloaded, folder, fileName, error); },
        false);
}

// Failure is the starting assumption and only the innermost branch sets success. Every branch then
// falls through to the one SendStatsEvent at the end, so a completion yields a single event.
void PlayerStatsPacketReceived(const SPlayerStatsAccess &access, std::string qxid, std::string source,
                               bool downloaded, const std::string &folder, const std::string &fileName,
                               const QXError *error)
{
    std::string errorText = error != nullptr ? FormatQXError(*error) : kNoDownloadError;
    SPlayerStats stats(qxid);
    const std::string path = StringHelper::Format("%s/%s", folder.c_str(), fileName.c_str());
    bool success = false;
    // An error object fails the fetch even when a copy is reported.
    if (error == nullptr && downloaded)
    {
        // Only the copy this request's address keeps in the cache is read.
        std::string text;
        // The id is checked again because this function can be called without going through
        // RequestPlayerStats. A malformed id forms no address and is handled like a copy of some
        // other one.
        const QXFileClient::eCopyRead read =
            IsValidUserID(qxid) ? QXFileClient::ReadURLCopy(access.fileIO, PublicProfileURL(qxid), folder, fileName,
                                                            kMaxDocumentBytes, text)
                                : QXFileClient::eCopyRead::NotThisURLsCopy;
        if (read == QXFileClient::eCopyRead::NotThisURLsCopy)
        {
            errorText = StringHelper::Format("Couldn't open Public profile file (%s)", path.c_str());
        }
        else if (read != QXFileClient::eCopyRead::Read || !ReadDocument(text, stats))
        {
            errorText = "Invalid JSON";
        }
        else
        {
            // A document names its own player; the answer belongs to the one asked for.
            stats.QXID = qxid;
            // The weekly count belongs to the leaderboard named in the document. If that is "w12"
            // with 7 wins while the local profile holds "w13", the 7 becomes 0; with equal ids it
            // stays. Without a currentLeaderboard function, a document that names a leaderboard
            // loses its weekly count.
            const std::string week = access.currentLeaderboard ? access.currentLeaderboard() : std::string();
            if (stats.CurrentLeaderboard != week)
                stats.MedallionWinsWeekly = 0;
            success = true;
        }
        // A document that failed partway may already have overwritten QXID, and PlayerStatsCache
        // finds its pending request by that field.
        if (!success)
            stats.QXID = qxid;
    }
    if (!success)
        QX_PRINT("PublicProfile: Error returning public profile: %s (%s), QXID: '%s', source: '%s'", path.c_str(),
                 errorText.c_str(), qxid.c_str(), source.c_str());
    SendStatsEvent(access, success, errorText, stats, source);
}
} // namespace NPlayerStats

namespace NPlayerStats
{
const std::map<std::string, SCountryInfo> &GetCountryTable()
{
    // A function-local static: its filling is guarded should two threads ask first.
    static const std::map<std::string, SCountryInfo> table = []
    {
        // A row's position becomes its index: AR is 0, AU is 1, VN is 53. New countries go at the
        // end, since a row inserted earlier would shift the index of all that follow.
        static constexpr const char *kRows[][2] = {
            {"AR", "argentina"},   {"AU", "australia"},    {"AT", "austria"},      {"BE", "belgium"},
            {"BR", "brazil"},      {"BG", "bulgaria"},     {"CA", "canada"},       {"CL", "chile"},
            {"CN", "china"},       {"CO", "colombia"},     {"HR", "croatia"},      {"CZ", "czech_republic"},
            {"DK", "denmark"},     {"EE", "estonia"},      {"FI", "finland"},      {"FR", "france"},
            {"DE", "germany"},     {"GR", "greece"},       {"HK", "hong_kong"},    {"HU", "hungary"},
            {"IN", "india"},       {"ID", "indonesia"},    {"IE", "ireland"},      {"IL", "israel"},
            {"IT", "italy"},       {"JP", "japan"},        {"LV", "latvia"},       {"LT", "lithuania"},
            {"MY", "malaysia"},    {"MX", "mexico"},       {"NL", "netherlands"},  {"NZ", "new_zealand"},
            {"NO", "norway"},      {"PH", "philippines"},  {"PL", "poland"},       {"PT", "portugal"},
            {"RO", "romania"},     {"RU", "russia"},       {"SA", "saudi_arabia"}, {"SG", "singapore"},
            {"SI", "slovenia"},    {"ZA", "south_africa"}, {"KR", "south_korea"},  {"ES", "spain"},
            {"SE", "sweden"},      {"CH", "switzerland"},  {"TW", "taiwan"},       {"TH", "thailand"},
            {"TR", "turkey"},      {"AE", "uae"},          {"GB", "uk"},           {"UA", "ukraine"},
            {"US", "usa"},         {"VN", "vietnam"},
        };
        std::map<std::string, SCountryInfo> rows;
        std::int32_t index = 0;
        for (const auto &row : kRows)
        {
            // The map iterates by code, not by row, so the position has to be stored: AE comes
            // first in the map but has index 49.
            rows[row[0]] = SCountryInfo {index, row[0], row[1]};
            ++index;
        }
        return rows;
    }();
    return table;
}

std::string GetCountryName(const std::string &code)
{
    const std::map<std::string, SCountryInfo> &table = GetCountryTable();
    const auto found = table.find(code);
    return found != table.end() ? found->second.flagName : std::string();
}

const char *GetCountryFlagSheetName() { return "championship_flags"; }
} // namespace NPlayerStats

PlayerStatsCache::~PlayerStatsCache() = default;

SPlayerStatsLookup PlayerStatsCache::Get(const std::string &id, const SPlayerStatsAccess &access)
{
    SPlayerStatsLookup lookup;
    // Records are looked at before the pending list, so one stored with Set is returned as cached
    // even while a fetch for that id still runs.
    if (const auto found = m_records.find(id); found != m_records.end())
    {
        lookup.status = SPlayerStatsLookup::kCached;
        lookup.stats = found->second;
        return lookup;
    }
    if (std::find(m_pending.begin(), m_pending.end(), id) != m_pending.end())
    {
        lookup.status = SPlayerStatsLookup::kFetching;
        return lookup;
    }
    // The id is noted and the observer subscribed before the request, because a malformed id is
    // answered from inside RequestPlayerStats and HandleEvent drops answers that are not pending.
    m_pending.push_back(id);
    Subscribe(access.eventManager);
    NPlayerStats::RequestPlayerStats(access, id, "");
    lookup.status = SPlayerStatsLookup::kFetchStarted;
    return lookup;
}

void PlayerStatsCache::HandleEvent(CPlayerStatsReceivedEvent *event, bool & /*stop*/)
{
    // Answers to requests made elsewhere through the same event manager arrive here too; an id
    // this cache is not waiting for is ignored.
    const std::string &key = event->Stats.QXID;
    const auto pending = std::find(m_pending.begin(), m_pending.end(), key);
    if (pending == m_pending.end())
        return;
    // Success is not consulted: a failed answer is stored like a good one, which keeps Get from
    // fetching that id again.
    m_records[key] = event->Stats;
    m_pending.erase(pending);
}
