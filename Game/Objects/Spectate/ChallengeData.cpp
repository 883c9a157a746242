// The challenge downloads of the replay manager: they use the web API, so they live with the game's services
// rather than with the manager's simulation library.
#include "Game/Managers/ReplayManager.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Objects/Spectate/Replay.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encoding/MemoryBufferCompression.h"
#include "Utilities/JSON/QFDataContainer.h"

#include <json/json.h>
#include <zlib.h>

#include <exception>
#include <vector>

namespace Replays
{
namespace
{
// Counted in bytes and shared by names and shown texts, so a UTF-8 character outside ASCII uses up
// more than one.
constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kMaxListLength = 16;
constexpr std::int64_t kMaxStartingRound = 1000;

// Names that become file and sprite names: letters, digits, blank, '_', '-', '.' and no "..".
bool IsNameAllowed(const std::string &name)
{
    // Single dots pass, as in "a.b", but two in a row could step out of a folder once the name is
    // part of a path. An empty name passes.
    if (name.size() > kMaxNameLength || name.find("..") != std::string::npos)
        return false;
    for (const char c : name)
    {
        // Plain character ranges keep the answer independent of the locale; path separators and
        // bytes outside ASCII are refused.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                             c == '_' || c == '-' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

// An absent member keeps the default; a present one of another kind or a refused name fails.
bool ReadName(const Json::Value &object, const char *key, std::string &out, std::string &failure)
{
    if (!object.isMember(key))
        return true;
    const Json::Value &value = object[key];
    // The kind is tested first because asString converts numbers to text and throws for arrays and
    // objects.
    if (!value.isString() || !IsNameAllowed(value.asString()))
    {
        failure = std::string("\"") + key + "\" is not an allowed name";
        return false;
    }
    out = value.asString();
    return true;
}

// Player names are shown, never used as names of anything: any text up to the length.
bool ReadShownText(const Json::Value &object, const char *key, std::string &out, std::string &failure)
{
    if (!object.isMember(key))
        return true;
    const Json::Value &value = object[key];
    if (!value.isString() || value.asString().size() > kMaxNameLength)
    {
        failure = std::string("\"") + key + "\" is not a short text";
        return false;
    }
    out = value.asString();
    return true;
}

// A list of names; integers (battle-card ids) are taken as their decimal text.
bool ReadNameList(const Json::Value &object, const char *key, std::vector<std::string> &out, std::string &failure)
{
    if (!object.isMember(key))
        return true;
    const Json::Value &list = object[key];
    if (!list.isArray() || list.size() > kMaxListLength)
    {
        failure = std::string("\"") + key + "\" is not a short list";
        return false;
    }
    // A present list replaces the earlier content, so an empty one leaves no names, whereas an
    // absent one keeps them. A refusal halfway leaves the items read so far in the output.
    out.clear();
    for (const Json::Value &item : list)
    {
        std::string name;
        if (item.isString())
            name = item.asString();
        else if (item.isInt64())
            name = std::to_string(item.asInt64());
        // The kind has to be tested again here: an item of another kind leaves the name empty, and
        // IsNameAllowed accepts an empty name. Integers pass as text, so 12 becomes "12" and -3
        // becomes "-3".
        if ((!item.isString() && !item.isInt64()) || !IsNameAllowed(name))
        {
            failure = std::string("\"") + key + "\" holds a refused name";
            return false;
        }
        out.push_back(name);
    }
    return true;
}

// An absent player keeps the defaults, and so does each absent member of a present one. Reading
// stops at the first refusal, so the failure text names the member that caused it.
bool ReadPlayer(const Json::Value &metadata, const char *key, SMatchPlayerMetadata &player, std::string &failure)
{
    if (!metadata.isMember(key))
        return true;
    const Json::Value &record = metadata[key];
    if (!record.isObject())
    {
        failure = std::string("\"") + key + "\" is not an object";
        return false;
    }
    return ReadShownText(record, "name", player.name, failure) &&
           ReadNameList(record, "loadout", player.towers, failure) &&
           ReadNameList(record, "powers", player.powers, failure) && ReadNameList(record, "hand", player.deck, failure);
}

// Fills the metadata field by field and may leave it partly filled on failure, so callers should
// pass a record they can throw away. The host becomes player 0 and the guest player 1.
bool ReadMetadata(const Json::Value &record, SMatchMetadata &metadata, std::string &failure)
{
    if (!ReadName(record, "map", metadata.mapName, failure) ||
        !ReadName(record, "match_game_mode_string", metadata.gameMode, failure) ||
        !ReadNameList(record, "rules", metadata.extraModes, failure) ||
        !ReadName(record, "rules_icon", metadata.rulesIcon, failure) ||
        !ReadName(record, "tournament_id", metadata.tournamentId, failure) ||
        !ReadPlayer(record, "host", metadata.players[0], failure) ||
        !ReadPlayer(record, "guest", metadata.players[1], failure))
        return false;
    if (record.isMember("starting_round"))
    {
        const Json::Value &round = record["starting_round"];
        // The range is checked on the 64-bit value before it is narrowed, so a huge number cannot
        // wrap into the range. 1 and 1000 are accepted, 0 and 1001 are not.
        if (!round.isInt64() || round.asInt64() < 1 || round.asInt64() > kMaxStartingRound)
        {
            failure = "\"starting_round\" is out of range";
            return false;
        }
        metadata.startRound = static_cast<std::int32_t>(round.asInt64());
    }
    return true;
}

// Inflates into at most the limit, growing the buffer as the stream needs; false for a damaged stream or one
// that would grow beyond the limit.
bool InflateBounded(const std::string &packed, std::string &out)
{
    // The first guess is four times the packed size but at least 4096, cut to the limit: 500
    // packed bytes give 2000, raised to 4096, and 10000 give 40000.
    std::size_t capacity = std::min<std::size_t>(CReplayManager::kMaxReplayDataBytes,
                                                 std::max<std::size_t>(packed.size() * 4, 4096));
    for (;;)
    {
        std::vector<unsigned char> buffer(capacity);
        std::size_t written = 0;
        // Each attempt starts again from the first packed byte with a new buffer; nothing is
        // carried over from a failed one.
        const int result = InflateMemoryBuffer(packed.data(), packed.size(), buffer.data(), buffer.size(), written);
        if (result == Z_OK)
        {
            out.assign(reinterpret_cast<const char *>(buffer.data()), written);
            return true;
        }
        // Only a lack of buffer space is worth another attempt, and not once the buffer has
        // reached the limit; this also ends the loop.
        if (result != Z_BUF_ERROR || capacity >= CReplayManager::kMaxReplayDataBytes)
            return false;
        // 40000 grows to 80000, then 160000. The last step is cut to the limit, so data of exactly
        // that size still gets its attempt.
        capacity = std::min(capacity * 2, CReplayManager::kMaxReplayDataBytes);
    }
}

// Reports a failed download only; a document that arrives but cannot be read is just printed by
// OnChallengeData.
void SendChallengeDataError(const QXError &error, const std::string &challengeID)
{
    AnalyticsEventBuilder event("challengeDataError");
    event.AddAnalyticsString("type", error.type).AddAnalyticsString("info", error.reason);
    event.AddAnalyticsString("match", challengeID);
    QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
}
} // namespace

// The id becomes the last part of the download address without escaping, so this is stricter than
// IsNameAllowed: no blanks, no dots and no empty id.
bool CReplayManager::IsChallengeIDAllowed(const std::string &challengeID)
{
    if (challengeID.empty() || challengeID.size() > kMaxChallengeIDLength)
        return false;
    for (const char c : challengeID)
    {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

// Unpacks in layers: JSON text, the match metadata inside it, then the replay as Base64 over a
// compressed stream. On false, the failure text names the layer that failed and the replay is left
// untouched.
bool CReplayManager::ReadChallengeDocument(const std::string &text, CReplay &replay, std::string &failure)
{
    if (text.size() > kMaxChallengeDocumentBytes)
    {
        failure = "Failed to read challenge file data as string";
        return false;
    }
    Json::CharReaderBuilder builder;
    // The parser recurses for nested values, so this bounds how much stack a document can use.
    builder["stackLimit"] = 32;
    Json::Value document;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    bool parsed = false;
    try
    {
        parsed = !text.empty() && reader->parse(text.data(), text.data() + text.size(), &document, &errors);
    }
    catch (const std::exception &)
    {
        // Nesting beyond the stack limit is thrown, not reported.
        parsed = false;
    }
    // Text can parse and still be an array or a bare value. The isMember calls below need an
    // object and run outside the try block.
    if (!parsed || !document.isObject())
    {
        failure = "Challenge failed to parse.";
        return false;
    }
    if (!document.isMember("metadata") || !document["metadata"].isObject())
    {
        failure = "Failed to read challenge matchdata";
        return false;
    }
    // Two levels carry the same key: the outer "metadata" is the match data, the inner one holds
    // the fields ReadMetadata takes.
    const Json::Value &matchData = document["metadata"];
    if (!matchData.isMember("metadata") || !matchData["metadata"].isObject())
    {
        failure = "Failed to read challenge metadata";
        return false;
    }
    // Read into a local record, because ReadMetadata can fail with some fields already set.
    SMatchMetadata metadata;
    std::string reason;
    if (!ReadMetadata(matchData["metadata"], metadata, reason))
    {
        failure = "Failed to read challenge metadata: " + reason;
        return false;
    }
    if (!document.isMember("replay") || !document["replay"].isString())
    {
        failure = "Failed to read challenge replaydata";
        return false;
    }
    std::string packed;
    if (!TryBase64Decode(document["replay"].asString(), packed))
    {
        failure = "Failed to b64 decode file data";
        return false;
    }
    std::string data;
    // Text that decodes to nothing is reported as a decompression failure without trying to
    // inflate it.
    if (packed.empty() || !InflateBounded(packed, data))
    {
        failure = "Failed to decompress file data";
        return false;
    }
    // The replay is changed only here, after the last check, so it receives both parts or neither.
    replay.metadata = std::move(metadata);
    replay.replayData = std::move(data);
    return true;
}

// Returns the request's id, or 0 when no download was started. The outcome arrives through
// OnChallengeData, which delivers it only while the id is still in m_pending.
std::uint32_t CReplayManager::RequestChallengeData(const std::string &challengeID,
                                                   tChallengeDataRequestCallback callback)
{
    // Checked before the id is put into the address. This and the next early return do not call
    // the callback, so the caller has to look at the 0.
    if (!IsChallengeIDAllowed(challengeID))
    {
        QX_PRINT("Challenge id refused: not 1 to %zu letters, digits, '_' or '-'", kMaxChallengeIDLength);
        return 0;
    }
    const int environment = QXSession::Instance()->GetEnvironment();
    const std::string base = QXEndpoints::GetStorageBaseURL(environment);
    if (base.empty())
    {
        QX_PRINT("Challenge data not requested: no storage address for environment %d", environment);
        return 0;
    }
    const std::string url =
        base + "/appdocs/" + std::to_string(QXManager::Instance()->GetAppID()) + "/challenges/" + challengeID;
    const std::uint32_t requestID = m_nextRequestID++;
    // 0 means not started, so the counter skips it when it wraps around.
    if (m_nextRequestID == 0)
        m_nextRequestID = 1;
    // Entered before the download starts, so an answer that comes during the Download call already
    // finds its id.
    m_pending.insert(requestID);
    // The callback below holds a plain this pointer. Once m_alive has released its flag, the weak
    // pointer is expired and a late answer is dropped without touching the manager.
    const std::weak_ptr<bool> alive = m_alive;
    QXFileClient &fileClient = m_fileClient != nullptr ? *m_fileClient : QXFileClient::Instance();
    const bool started = fileClient.Download(
        url,
        [this, alive, requestID, callback, challengeID](bool ready, const std::string &folder,
                                                         const std::string &fileName, const QXError *error) {
            if (!alive.expired())
                OnChallengeData(requestID, callback, ready, folder, fileName, error, challengeID);
        },
        SHttpTimeoutOptions {}, false, true);
    if (!started)
    {
        // Takes back the entry made above; an answer that still came for this id would be ignored.
        m_pending.erase(requestID);
        QX_PRINT("Challenge data not requested: the download did not start");
        return 0;
    }
    return requestID;
}

// The callback can tell three outcomes apart: a replay without an error is success, an error
// without a replay is a failed download, and neither means the file could not be read or was
// refused.
void CReplayManager::OnChallengeData(std::uint32_t requestID, const tChallengeDataRequestCallback &callback,
                                     bool ready, const std::string &folder, const std::string &fileName,
                                     const QXError *error, const std::string &challengeID)
{
    // Removing the id first lets each request be answered once; a repeated answer, or one for an
    // id no longer pending, ends here. It also means the entry is gone before the callback runs,
    // which may then start another request.
    if (m_pending.erase(requestID) == 0)
        return;
    if (error != nullptr)
    {
        SendChallengeDataError(*error, challengeID);
        QX_PRINT("Error getting challenge data: %s", error->reason.c_str());
        if (callback)
            callback(nullptr, error);
        return;
    }
    std::string text;
    // Preset for the cases where no text is obtained; ReadChallengeDocument overwrites it when it
    // refuses the text.
    std::string failure = "Failed to read challenge file data as string";
    CBaseFileIO *fileIO = m_fileIO != nullptr ? m_fileIO : QXManager::Instance()->GetFileIO();
    if (ready && fileIO != nullptr)
    {
        // The file is released at the end of this block, before the document is parsed and the
        // callback runs.
        std::unique_ptr<IFile, SFileCloser> file(fileIO->OpenFile(folder + "/" + fileName, fileIO->m_cachePolicy, Read));
        // The cached copy is a checked container: its size is bounded before it is read and its checksum
        // checked before it is parsed.
        if (file && file->GetFileLength() <= kMaxChallengeDocumentBytes + QFDataContainer::kHeaderLength &&
            file->ReadString(text))
        {
            std::vector<std::uint8_t> bytes(text.begin(), text.end());
            // The document is what follows the container's header, which is why the size check
            // above allows the header's length on top of the document limit. A container that is
            // not valid clears the text and so takes the failure path.
            if (QFDataContainer::Unwrap(bytes.data(), bytes.size(), true) == QFDataContainer::eUnwrapResult::Valid)
                text.assign(bytes.begin() + QFDataContainer::kHeaderLength, bytes.end());
            else
                text.clear();
        }
        else
            text.clear();
    }
    // Shared ownership lets the callback keep the replay after this method returns.
    auto replay = std::make_shared<CReplay>();
    // Empty text skips the reader, which would replace the preset failure with a parse message.
    if (!text.empty() && ReadChallengeDocument(text, *replay, failure))
    {
        if (callback)
            callback(replay, nullptr);
        return;
    }
    QX_PRINT("Exception in challenge data handling %s", failure.c_str());
    if (callback)
        callback(nullptr, nullptr);
}
} // namespace Replays
