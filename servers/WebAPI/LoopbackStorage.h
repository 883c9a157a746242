#pragma once

#include "servers/WebAPI/LoopbackRefusalLog.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class CServerDatabase;

// A stored file as the loopback storage keeps it: the plain bytes and the ETag of this version.
struct SLoopbackStoredFile
{
    std::string bytes;
    std::string etag; // quoted, as sent in the ETag header and the storage record
    bool isPublic = false;
    // Saved as plain text (data that is not base64 of a zlib stream): kept and served as it was sent.
    bool plain = false;
};

// How the storage answers a signed load of a file it does not hold.
enum class eLoopbackAbsentAnswer
{
    SuccessFalse, // a storage record with success false
    Forbidden,    // 403 with an error envelope
};

// The storage endpoints on a loopback web API: "/storage/save" and "/storage/save/buffer" (data is base64 of a
// zlib stream, stored decoded per application, session user and file name with a new ETag; other data is stored
// and served as the plain text sent), "/storage/load"
// (with or without body; If-None-Match of the current ETag answers 304), and unsigned GET and HEAD of
// <publicPrefix>/<owner>/<user>/<file> for public files (ETag, 304, and 403 for anything else). File bodies go
// out as uploaded: base64 of the zlib stream.
// With a database every stored file is written before the save is answered; a save that cannot be written
// answers "ERR_SERVER" and keeps the file as it was. The bytes of the files then stay in the database, read
// when a file is asked for; only each file's name, ETag, flags and size are held in memory.
// A save is held to limits per account (each refused with the error type given, logged once a minute): a file
// name of at most kMaxFileNameBytes (400 "ERR_INVALID_FILENAME"), a file of at most kMaxFileBytes, decoded, so
// that its load answer stays within the game's answer cap (413 "ERR_FILE_TOO_LARGE"), and at most
// kMaxFilesPerAccount files of kMaxAccountBytes in all (403 "ERR_STORAGE_QUOTA"). The game's own files (its
// profile, its public statistics) are a few KiB each.
class CLoopbackStorage
{
public:
    static constexpr size_t kMaxFileNameBytes = 128;
    static constexpr size_t kMaxFileBytes = 1024 * 1024;
    static constexpr size_t kMaxFilesPerAccount = 16;
    static constexpr size_t kMaxAccountBytes = 4 * 1024 * 1024;
    // The public requests GetPublicRequests lists, the newest.
    static constexpr size_t kMaxPublicRequestsSeen = 256;

    // publicPrefix is the path of the storage URL setting, e.g. "/files".
    CLoopbackStorage(CLoopbackWebAPI &api, std::string publicPrefix);

    // Reads the kept files and keeps every later save in database, which must outlive this. False (nothing
    // taken over) when they cannot be read.
    bool AttachDatabase(CServerDatabase &database);

    // Sessions the storage knows, with their user ids.
    void AddSession(const std::string &session, const std::string &user);
    // Asked, under the storage's lock, for the user of a session AddSession did not name ("" for none).
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolver);
    void SetAbsentAnswer(eLoopbackAbsentAnswer answer);
    // Saves answer success false and store nothing.
    void SetRefuseSaves(bool refuse);
    // Stores new bytes under a new ETag, as a save from another device would (plain: a plain-text save).
    void ChangeFromAnotherDevice(int64_t appID, const std::string &user, const std::string &fileName,
                                 const std::string &bytes, bool isPublic = false, bool plain = false);
    std::optional<SLoopbackStoredFile> Get(int64_t appID, const std::string &user, const std::string &fileName) const;
    // Saves that stored a file.
    int GetSaveCount() const;
    // The data text of the last save request.
    std::string GetLastSaveData() const;
    // "GET <target>" or "HEAD <target>" of every public request, in order.
    std::vector<std::string> GetPublicRequests() const;

private:
    using tKey = std::tuple<int64_t, std::string, std::string>;
    // A file as memory holds it: its bytes only without a database.
    struct SFileEntry
    {
        std::string etag;
        bool isPublic = false;
        bool plain = false;
        size_t size = 0;
        std::string bytes;
    };
    // What an account's files take.
    struct SAccountUse
    {
        size_t files = 0;
        size_t bytes = 0;
    };

    // Save and the public files run under the storage family's lock; Load takes it for its look-up.
    SWebAPIReply Save(const SWebAPICall &call);
    SWebAPIReply Load(const SWebAPICall &call);
    SLoopbackResponse ServePublic(const SLoopbackRequest &request);
    // The file's new ETag; "" (and nothing changed) when the database did not take it.
    std::string Store(const tKey &key, const std::string &bytes, bool isPublic, bool plain);
    // The whole file as stored, read from the database when there is one; nullopt when it cannot be read.
    std::optional<SLoopbackStoredFile> ReadFile(const tKey &key, const SFileEntry &entry) const;
    // The file's record for an answer that carries no bytes.
    static SLoopbackStoredFile WithoutBytes(const SFileEntry &entry);
    // Keeps the account's use in step with a file added (sign 1) or taken away (sign -1).
    void CountUse(const std::string &user, size_t size, int sign);
    // The refusal of a save of size bytes under the key that would break a limit; an empty error type when none.
    SWebAPIReply QuotaRefusal(const tKey &key, size_t size);
    // The user of the session, "" for none.
    std::string UserOf(const std::string &session) const;

    CLoopbackWebAPI::CFamily m_api;
    std::string m_publicPrefix;
    std::map<std::string, std::string> m_sessions;
    std::function<std::string(const std::string &)> m_sessionResolver;
    std::map<tKey, SFileEntry> m_files;
    std::map<std::string, SAccountUse> m_use;
    eLoopbackAbsentAnswer m_absentAnswer = eLoopbackAbsentAnswer::SuccessFalse;
    bool m_refuseSaves = false;
    int m_saveCount = 0;
    int m_version = 0;
    std::string m_lastSaveData;
    std::deque<std::string> m_publicRequests;
    CServerDatabase *m_database = nullptr;
    CLoopbackRefusalLog m_refusals {"local storage"};
};
