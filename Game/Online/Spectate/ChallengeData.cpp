// The challenge downloads of the replay manager: they use the web API, so they live with the game's services
// rather than with the manager's simulation library.
#include "Game/Match/Managers/ReplayManager.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Online/Spectate/MatchMetadata.h"
#include "Game/Online/Spectate/Replay.h"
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
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <zlib.h>

#include <exception>
#include <vector>

namespace Replays
{
namespace
{
// Inflates into at most the limit, growing the buffer as the stream needs; false for a damaged stream or one
// that would grow beyond the limit.
bool InflateBounded(const std::string &packed, std::string &out)
{
    // The first guess is four times the packed size but at least 4096 bytes, cut to the limit:
    // 10,000 packed bytes start with 40,000, and 500 start with 4096. A guess that is too small
    // only costs another round.
    std::size_t capacity = std::min<std::size_t>(CReplayManager::kMaxReplayDataBytes,
                                                 std::max<std::size_t>(packed.size() * 4, 4096));
    for (;;)
    {
        // Each round inflates the whole input again from its start into a fresh buffer; nothing of
        // a failed round is kept, so the output is written only once a round has succeeded.
        std::vector<unsigned char> buffer(capacity);
        std::size_t written = 0;
        const int result = InflateMemoryBuffer(packed.data(), packed.size(), buffer.data(), buffer.size(), written);
        if (result == Z_OK)
        {
            out.assign(reinterpret_cast<const char *>(buffer.data()), written);
            return true;
        }
        // Only a full buffer is worth another try. Any other code means the stream itself is bad,
        // and a full buffer at the limit means the content is too large. The capacity test also
        // ends the loop, since the doubling below stops growing at the limit.
        if (result != Z_BUF_ERROR || capacity >= CReplayManager::kMaxReplayDataBytes)
            return false;
        capacity = std::min(capacity * 2, CReplayManager::kMaxReplayDataBytes);
    }
}

void SendChallengeDataError(const QXError &error, const std::string &challengeID)
{
    AnalyticsEventBuilder event("challengeDataError");
    event.AddAnalyticsString("type", error.type).AddAnalyticsString("info", error.reason);
    event.AddAnalyticsString("match", challengeID);
    QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
}
} // namespace

// RequestChallengeData puts the id into its URL without encoding it, so this check is what keeps a
// slash, dot, percent sign or query mark from changing the address. Widening the accepted
// characters means encoding the id there.
bool CReplayManager::IsChallengeIDAllowed(const std::string &challengeID)
{
    if (challengeID.empty() || challengeID.size() > kMaxChallengeIDLength)
        return false;
    for (const char c : challengeID)
    {
        // Plain ASCII ranges rather than the locale's character classes: the result is the same on
        // every platform, and the bytes of a non-ASCII letter are refused.
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

// Expects {"metadata": {"metadata": {...}}, "replay": "<base64 of a compressed stream>"} and
// checks it from the outside in. Each false return sets the failure text, which the caller logs
// and hands on as the error's reason. The replay is written only after the last check, so a failed
// read leaves it as it was.
bool CReplayManager::ReadChallengeDocument(const std::string &text, CReplay &replay, std::string &failure)
{
    if (text.size() > kMaxChallengeDocumentBytes)
    {
        failure = "Failed to read challenge file data as string";
        return false;
    }
    // The reader bounds the nesting depth, so a hostile document cannot exhaust the stack.
    json_spirit::mValue document;
    // The type is tested before get_obj, which throws on a value of another type; only the
    // metadata constructor below runs under a try.
    if (text.empty() || !json_spirit::read(text, document) || document.type() != json_spirit::obj_type)
    {
        failure = "Challenge failed to parse.";
        return false;
    }
    const json_spirit::mObject &top = document.get_obj();
    const auto matchData = top.find("metadata");
    if (matchData == top.end() || matchData->second.type() != json_spirit::obj_type)
    {
        failure = "Failed to read challenge matchdata";
        return false;
    }
    // The outer "metadata" is only a wrapper; the match's own fields are one level further in,
    // under the same key.
    const json_spirit::mObject &match = matchData->second.get_obj();
    const auto inner = match.find("metadata");
    if (inner == match.end() || inner->second.type() != json_spirit::obj_type)
    {
        failure = "Failed to read challenge metadata";
        return false;
    }
    SMatchMetadata metadata;
    try
    {
        // The constructor throws on a mistyped key. Catching it here turns the exception into a
        // failure text, so none leaves through the download callback.
        metadata = SMatchMetadata(inner->second.get_obj());
    }
    catch (const std::exception &error)
    {
        failure = error.what();
        return false;
    }
    const auto packedReplay = top.find("replay");
    if (packedReplay == top.end() || packedReplay->second.type() != json_spirit::str_type)
    {
        failure = "Failed to read challenge replaydata";
        return false;
    }
    std::string packed;
    if (!TryBase64Decode(packedReplay->second.get_str(), packed))
    {
        failure = "Failed to b64 decode file data";
        return false;
    }
    std::string data;
    // The size limit applies to the inflated bytes, because a small packed text can grow to many
    // times its size.
    if (packed.empty() || !InflateBounded(packed, data))
    {
        failure = "Failed to decompress file data";
        return false;
    }
    // Nothing can fail from here on, so metadata and bytes change together. The other fields of
    // the replay, such as its match id, are not filled from a challenge document.
    replay.metadata = std::move(metadata);
    replay.replayData = std::move(data);
    return true;
}

// Checks the id, builds the storage URL and starts a download whose end arrives in
// RequestChallengeDataResponse. A return of 0 means that no request is left pending; any other
// value is the id under which the answer is expected.
std::uint32_t CReplayManager::RequestChallengeData(const std::string &challengeID,
                                                   tChallengeDataRequestCallback callback, tOwner owner)
{
    if (!IsChallengeIDAllowed(challengeID))
    {
        QX_PRINT("Challenge id refused: not 1 to %zu letters, digits, '_' or '-'", kMaxChallengeIDLength);
        return 0;
    }
    const int environment = QXSession::Instance()->GetEnvironment();
    const std::string base = QXEndpoints::GetStorageBaseURL(environment);
    // Without a base the URL would consist of a path alone, so the request is given up before an
    // id is taken.
    if (base.empty())
    {
        QX_PRINT("Challenge data not requested: no storage address for environment %d", environment);
        return 0;
    }
    const std::string url =
        base + "/appdocs/" + std::to_string(QXManager::Instance()->GetAppID()) + "/challenges/" + challengeID;
    // The id is registered before the download starts, so that an answer finds its entry however
    // early it comes.
    const std::uint32_t requestID = TakeRequestID(owner);
    // The callback holds a plain pointer to the manager and may run after the manager is gone. The
    // weak reference is tested first, and the pointer is not touched once it has expired.
    const std::weak_ptr<bool> alive = m_alive;
    const bool started = FileClient().Download(
        url,
        [this, alive, requestID, callback, challengeID, url](bool ready, const std::string &folder,
                                                              const std::string &fileName, const QXError *error) {
            if (!alive.expired())
                RequestChallengeDataResponse(requestID, callback, ready, folder, fileName, error, challengeID, url);
        },
        SHttpTimeoutOptions {}, false, true);
    if (!started)
    {
        // A download that did not start has no answer to wait for, so its entry is taken back;
        // otherwise it would stay pending until its owner is cleared.
        m_pending.erase(requestID);
        QX_PRINT("Challenge data not requested: the download did not start");
        return 0;
    }
    return requestID;
}

// Ends a challenge download in one of three ways: the client's error is passed on, a checked and
// parsed replay is delivered, or an error of the manager's own is built. The error pointer handed
// to the callback is null exactly when a replay comes with it.
void CReplayManager::RequestChallengeDataResponse(std::uint32_t requestID,
                                                  const tChallengeDataRequestCallback &callback, bool ready,
                                                  const std::string &folder, const std::string &fileName,
                                                  const QXError *error, const std::string &challengeID,
                                                  const std::string &url)
{
    if (!TakeAnswer(requestID))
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
    // This text stands when the copy cannot be read or its container is not valid, because
    // ReadChallengeDocument, which would replace it, is then not called.
    std::string failure = "Failed to read challenge file data as string";
    // The cached copy is a checked container: its size is bounded before it is read and its checksum
    // checked before it is parsed.
    if (ready && ReadCachedCopy(url, folder, fileName, kMaxChallengeDocumentBytes + QFDataContainer::kHeaderLength,
                                text))
    {
        // The cached file is a header followed by the document, which is why the read limit above
        // is the document limit plus the header length. After a valid unwrap only the bytes behind
        // the header are kept for parsing.
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        if (QFDataContainer::Unwrap(bytes.data(), bytes.size(), true) == QFDataContainer::eUnwrapResult::Valid)
            text.assign(bytes.begin() + QFDataContainer::kHeaderLength, bytes.end());
        else
            text.clear();
    }
    else
        text.clear();
    auto replay = std::make_shared<CReplay>();
    if (!text.empty() && ReadChallengeDocument(text, *replay, failure))
    {
        if (callback)
            callback(replay, nullptr);
        return;
    }
    QX_PRINT("Exception in challenge data handling %s", failure.c_str());
    // A failure is never reported as success: the caller gets an error of the manager's own.
    const QXError unusable(kErrorUnusableFile, failure, "challenge_file", "", -1);
    // The error is a local object, so a caller that needs it after the callback returns must copy
    // it.
    if (callback)
        callback(nullptr, &unusable);
}
} // namespace Replays
