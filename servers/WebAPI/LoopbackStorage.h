#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"

#include <cstdint>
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
// answers "ERR_SERVER" and keeps the file as it was.
class CLoopbackStorage
{
public:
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

    // Save and the public files run under the storage family's lock; Load takes it for its look-up.
    SWebAPIReply Save(const SWebAPICall &call);
    SWebAPIReply Load(const SWebAPICall &call);
    SLoopbackResponse ServePublic(const SLoopbackRequest &request);
    // The file's new ETag; "" (and nothing changed) when the database did not take it.
    std::string Store(const tKey &key, const std::string &bytes, bool isPublic, bool plain);
    // The user of the session, "" for none.
    std::string UserOf(const std::string &session) const;

    CLoopbackWebAPI::CFamily m_api;
    std::string m_publicPrefix;
    std::map<std::string, std::string> m_sessions;
    std::function<std::string(const std::string &)> m_sessionResolver;
    std::map<tKey, SLoopbackStoredFile> m_files;
    eLoopbackAbsentAnswer m_absentAnswer = eLoopbackAbsentAnswer::SuccessFalse;
    bool m_refuseSaves = false;
    int m_saveCount = 0;
    int m_version = 0;
    std::string m_lastSaveData;
    std::vector<std::string> m_publicRequests;
    CServerDatabase *m_database = nullptr;
};
