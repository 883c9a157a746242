#include "servers/WebAPI/LoopbackStorage.h"

#include "servers/Database/ServerDatabase.h"

#include "Utilities/Checksum/Digest.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encoding/PackedText.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cstdlib>

namespace
{
std::string Encoded(const std::string &bytes)
{
    std::string compressed;
    CompressBuffer(bytes.data(), bytes.data() + bytes.size(), compressed);
    return Base64Encode(compressed);
}

std::string Text(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::str_type ? found->second.get_str() : "";
}

std::string StorageRecord(const std::string &fileName, const SLoopbackStoredFile *file, const std::string &data)
{
    json_spirit::mObject storage;
    storage["filename"] = fileName;
    storage["success"] = file != nullptr;
    if (file != nullptr)
    {
        storage["data"] = data;
        storage["url"] = "";
        storage["etag"] = file->etag;
        json_spirit::mObject options;
        options["isPublic"] = file->isPublic;
        options["compress"] = false;
        options["decode"] = false;
        options["reducedRedundancy"] = false;
        options["expiresIn"] = 0;
        options["render"] = "";
        options["contentType"] = "";
        options["dorvane"] = false;
        storage["storageOptions"] = options;
    }
    json_spirit::mObject record;
    record["storage"] = storage;
    return json_spirit::write(json_spirit::mValue(record));
}
}

CLoopbackStorage::CLoopbackStorage(CLoopbackWebAPI &api, std::string publicPrefix)
    : m_api(api, eWebAPIFamily::Storage), m_publicPrefix(std::move(publicPrefix))
{
    const auto save = [this](const SWebAPICall &call) { return Save(call); };
    m_api.Handle("/storage/save", save);
    m_api.Handle("/storage/save/buffer", save);
    // A load takes the storage's lock only to look the file up: its body is encoded without it.
    m_api.HandleUnlocked("/storage/load", [this](const SWebAPICall &call) { return Load(call); });
    m_api.HandlePublic(m_publicPrefix + "/", [this](const SLoopbackRequest &request) { return ServePublic(request); });
}

namespace
{
constexpr const char *kStorageVersionCounter = "storage.version";
}

bool CLoopbackStorage::AttachDatabase(CServerDatabase &database)
{
    return m_api.WithState(
        [&]
        {
            // The bytes stay in the database: only their length is read.
            std::map<tKey, SFileEntry> files;
            int version = 0;
            using tRow = CServerDatabase::tValues;
            const bool read =
                database.Query("SELECT app_id, user_id, name, length(bytes), etag, is_public, plain FROM files", {},
                               [&](const tRow &row) {
                                   files[{row[0].integer, row[1].text, row[2].text}] =
                                       SFileEntry {row[4].text, row[5].integer != 0, row[6].integer != 0,
                                                   static_cast<size_t>(std::max<int64_t>(row[3].integer, 0)), {}};
                               }) &&
                database.Query("SELECT value FROM counters WHERE name = ?",
                               {SServerDatabaseValue::Str(kStorageVersionCounter)},
                               [&](const tRow &row) { version = static_cast<int>(row[0].integer); });
            if (!read)
                return false;
            m_files = std::move(files);
            m_use.clear();
            for (const auto &[key, entry] : m_files)
                CountUse(std::get<1>(key), entry.size, 1);
            m_version = version;
            m_database = &database;
            return true;
        });
}

void CLoopbackStorage::SetSessionResolver(std::function<std::string(const std::string &session)> resolver)
{
    m_api.WithState([&] { m_sessionResolver = std::move(resolver); });
}

std::string CLoopbackStorage::UserOf(const std::string &session) const
{
    const auto user = m_sessions.find(session);
    if (user != m_sessions.end())
        return user->second;
    return m_sessionResolver ? m_sessionResolver(session) : std::string();
}

void CLoopbackStorage::AddSession(const std::string &session, const std::string &user)
{
    m_api.WithState([&] { m_sessions[session] = user; });
}

void CLoopbackStorage::SetAbsentAnswer(eLoopbackAbsentAnswer answer)
{
    m_api.WithState([&] { m_absentAnswer = answer; });
}

void CLoopbackStorage::SetRefuseSaves(bool refuse)
{
    m_api.WithState([&] { m_refuseSaves = refuse; });
}

void CLoopbackStorage::ChangeFromAnotherDevice(int64_t appID, const std::string &user, const std::string &fileName,
                                               const std::string &bytes, bool isPublic, bool plain)
{
    m_api.WithState([&] {
        Store({appID, user, fileName}, bytes, isPublic, plain);
    });
}

std::optional<SLoopbackStoredFile> CLoopbackStorage::Get(int64_t appID, const std::string &user,
                                                         const std::string &fileName) const
{
    return m_api.WithState([&]() -> std::optional<SLoopbackStoredFile> {
        const auto found = m_files.find({appID, user, fileName});
        if (found == m_files.end())
            return std::nullopt;
        return ReadFile(found->first, found->second);
    });
}

int CLoopbackStorage::GetSaveCount() const
{
    return m_api.WithState([&] { return m_saveCount; });
}

std::string CLoopbackStorage::GetLastSaveData() const
{
    return m_api.WithState([&] { return m_lastSaveData; });
}

std::vector<std::string> CLoopbackStorage::GetPublicRequests() const
{
    return m_api.WithState([&] { return std::vector<std::string>(m_publicRequests.begin(), m_publicRequests.end()); });
}

std::string CLoopbackStorage::Store(const tKey &key, const std::string &bytes, bool isPublic, bool plain)
{
    const int version = m_version + 1;
    const std::string etag = "\"" + Md5Hex(bytes + ":" + std::to_string(version)) + "\"";
    SFileEntry file {etag, isPublic, plain, bytes.size(), m_database != nullptr ? std::string() : bytes};
    if (m_database != nullptr)
    {
        using Value = SServerDatabaseValue;
        const bool stored = m_database->Transaction(
            [&]
            {
                return m_database->Execute("INSERT OR REPLACE INTO files (app_id, user_id, name, bytes, etag, "
                                           "is_public, plain) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                           {Value::Int(std::get<0>(key)), Value::Str(std::get<1>(key)),
                                            Value::Str(std::get<2>(key)), Value::Bytes(bytes), Value::Str(etag),
                                            Value::Int(isPublic ? 1 : 0), Value::Int(plain ? 1 : 0)}) &&
                       m_database->Execute("INSERT OR REPLACE INTO counters (name, value) VALUES (?, ?)",
                                           {Value::Str(kStorageVersionCounter), Value::Int(version)});
            });
        if (!stored)
            return "";
    }
    m_version = version;
    const auto [entry, added] = m_files.try_emplace(key);
    if (!added)
        CountUse(std::get<1>(key), entry->second.size, -1);
    CountUse(std::get<1>(key), file.size, 1);
    entry->second = std::move(file);
    return etag;
}

std::optional<SLoopbackStoredFile> CLoopbackStorage::ReadFile(const tKey &key, const SFileEntry &entry) const
{
    SLoopbackStoredFile file {entry.bytes, entry.etag, entry.isPublic, entry.plain};
    if (m_database == nullptr)
        return file;
    using Value = SServerDatabaseValue;
    bool found = false;
    if (!m_database->Query("SELECT bytes FROM files WHERE app_id = ? AND user_id = ? AND name = ?",
                           {Value::Int(std::get<0>(key)), Value::Str(std::get<1>(key)), Value::Str(std::get<2>(key))},
                           [&](const CServerDatabase::tValues &row) {
                               file.bytes = row[0].text;
                               found = true;
                           }) ||
        !found)
        return std::nullopt;
    return file;
}

SLoopbackStoredFile CLoopbackStorage::WithoutBytes(const SFileEntry &entry)
{
    return {std::string(), entry.etag, entry.isPublic, entry.plain};
}

void CLoopbackStorage::CountUse(const std::string &user, size_t size, int sign)
{
    SAccountUse &use = m_use[user];
    use.files = sign > 0 ? use.files + 1 : use.files - std::min<size_t>(use.files, 1);
    use.bytes = sign > 0 ? use.bytes + size : use.bytes - std::min(use.bytes, size);
    if (use.files == 0)
        m_use.erase(user);
}

SWebAPIReply CLoopbackStorage::QuotaRefusal(const tKey &key, size_t size)
{
    const std::string &user = std::get<1>(key);
    const auto use = m_use.find(user);
    SAccountUse after = use != m_use.end() ? use->second : SAccountUse();
    // A new copy of a file takes the old one's place.
    const auto replaced = m_files.find(key);
    if (replaced != m_files.end())
    {
        --after.files;
        after.bytes -= std::min(after.bytes, replaced->second.size);
    }
    ++after.files;
    after.bytes += size;
    if (after.files <= kMaxFilesPerAccount && after.bytes <= kMaxAccountBytes)
        return SWebAPIReply();
    m_refusals.Refused("a save past the account's quota",
                       std::to_string(after.files) + " files of " + std::to_string(after.bytes) + " bytes, at most " +
                           std::to_string(kMaxFilesPerAccount) + " of " + std::to_string(kMaxAccountBytes));
    return CLoopbackWebAPI::MakeErrorReply(403, "ERR_STORAGE_QUOTA",
                                           "An account keeps at most " + std::to_string(kMaxFilesPerAccount) +
                                               " files of " + std::to_string(kMaxAccountBytes) + " bytes in all");
}

SWebAPIReply CLoopbackStorage::Save(const SWebAPICall &call)
{
    // Kept for the tests only while it is of a size a save may be.
    m_lastSaveData = call.data.size() <= 2 * kMaxFileBytes ? call.data : std::string();
    const std::string user = UserOf(call.session);
    if (user.empty())
        return CLoopbackWebAPI::MakeErrorReply(403, "ERR_NOT_LOGGED_IN", "No such session");
    json_spirit::mValue request;
    if (!json_spirit::read(call.data, request) || request.type() != json_spirit::obj_type)
        return CLoopbackWebAPI::MakeErrorReply(400, "BAD_REQUEST", "Data is not an object");
    const json_spirit::mObject &fields = request.get_obj();
    const std::string fileName = Text(fields, "filename");
    std::string compressed;
    std::string bytes;
    if (fileName.empty())
        return CLoopbackWebAPI::MakeErrorReply(400, "BAD_REQUEST", "Unreadable file data");
    if (fileName.size() > kMaxFileNameBytes)
    {
        m_refusals.Refused("a file name past its length", std::to_string(fileName.size()) + " bytes, at most " +
                                                              std::to_string(kMaxFileNameBytes));
        return CLoopbackWebAPI::MakeErrorReply(400, "ERR_INVALID_FILENAME",
                                               "A file name has at most " + std::to_string(kMaxFileNameBytes) + " bytes");
    }
    bool tooLong = false;
    const bool plain = !TryBase64Decode(Text(fields, "data"), compressed) ||
                       !DecompressBuffer(compressed.data(), compressed.size(), bytes, kMaxFileBytes, tooLong);
    if (plain && !tooLong)
        bytes = Text(fields, "data");
    if (tooLong || bytes.size() > kMaxFileBytes)
    {
        m_refusals.Refused("a file past its size", std::string(tooLong ? "more than " : "") +
                                                       std::to_string(tooLong ? kMaxFileBytes : bytes.size()) +
                                                       " bytes, at most " + std::to_string(kMaxFileBytes));
        return CLoopbackWebAPI::MakeErrorReply(413, "ERR_FILE_TOO_LARGE",
                                               "A file has at most " + std::to_string(kMaxFileBytes) + " bytes");
    }
    bool isPublic = false;
    if (const auto options = fields.find("options"); options != fields.end() && options->second.type() == json_spirit::obj_type)
    {
        const auto flag = options->second.get_obj().find("isPublic");
        isPublic = flag != options->second.get_obj().end() && flag->second.type() == json_spirit::bool_type &&
                   flag->second.get_bool();
    }

    SWebAPIReply reply;
    if (m_refuseSaves)
    {
        reply.data = StorageRecord(fileName, nullptr, "");
        return reply;
    }
    const tKey key {call.appID, user, fileName};
    if (SWebAPIReply refusal = QuotaRefusal(key, bytes.size()); !refusal.errorType.empty())
        return refusal;
    if (Store(key, bytes, isPublic, plain).empty())
        return CLoopbackWebAPI::MakeErrorReply(500, "ERR_SERVER", "The file was not stored");
    ++m_saveCount;
    const SLoopbackStoredFile record = WithoutBytes(m_files.at(key));
    reply.data = StorageRecord(fileName, &record, "");
    return reply;
}

SWebAPIReply CLoopbackStorage::Load(const SWebAPICall &call)
{
    json_spirit::mValue request;
    if (!json_spirit::read(call.data, request) || request.type() != json_spirit::obj_type)
        return CLoopbackWebAPI::MakeErrorReply(400, "BAD_REQUEST", "Data is not an object");
    const json_spirit::mObject &fields = request.get_obj();
    const std::string fileName = Text(fields, "filename");
    const std::string owner = Text(fields, "owner");
    const auto include = fields.find("includeBody");
    const bool includeBody =
        include != fields.end() && include->second.type() == json_spirit::bool_type && include->second.get_bool();

    // The file as it stands now, under the storage's lock.
    std::optional<SLoopbackStoredFile> file;
    bool unreadable = false;
    eLoopbackAbsentAnswer absentAnswer = eLoopbackAbsentAnswer::SuccessFalse;
    m_api.WithState(
        [&]
        {
            const std::string user = UserOf(call.session);
            const auto found = m_files.find({call.appID, owner, fileName});
            if (found != m_files.end() && (found->second.isPublic || (!user.empty() && user == owner)))
            {
                // The bytes are read only for an answer that carries them.
                file = includeBody ? ReadFile(found->first, found->second) : WithoutBytes(found->second);
                unreadable = !file;
            }
            absentAnswer = m_absentAnswer;
        });
    if (unreadable)
        return CLoopbackWebAPI::MakeErrorReply(500, "ERR_SERVER", "The file could not be read");
    if (!file)
    {
        if (absentAnswer == eLoopbackAbsentAnswer::Forbidden)
            return CLoopbackWebAPI::MakeErrorReply(403, "FORBIDDEN", "No such file");
        SWebAPIReply reply;
        reply.data = StorageRecord(fileName, nullptr, "");
        return reply;
    }
    SWebAPIReply reply;
    reply.etag = file->etag;
    if (!call.ifNoneMatch.empty() && call.ifNoneMatch == file->etag)
    {
        reply.status = 304;
        return reply;
    }
    reply.data = StorageRecord(fileName, &*file, includeBody ? Encoded(file->bytes) : "");
    return reply;
}

SLoopbackResponse CLoopbackStorage::ServePublic(const SLoopbackRequest &request)
{
    if (m_api.IsRecordingLocked())
    {
        m_publicRequests.push_back(request.method + " " + request.target);
        if (m_publicRequests.size() > kMaxPublicRequestsSeen)
            m_publicRequests.pop_front();
    }
    SLoopbackResponse response;
    // <prefix>/<owner>/<user>/<file>
    const std::string path = request.target.substr(m_publicPrefix.size() + 1);
    const size_t first = path.find('/');
    const size_t second = first == std::string::npos ? first : path.find('/', first + 1);
    const auto found = second == std::string::npos
                           ? m_files.end()
                           : m_files.find({std::strtoll(path.substr(0, first).c_str(), nullptr, 10),
                                           path.substr(first + 1, second - first - 1), path.substr(second + 1)});
    const bool shown = found != m_files.end() && found->second.isPublic;
    if (shown)
    {
        response.headerLines.push_back("ETag: " + found->second.etag);
        if (request.GetHeader("If-None-Match") == found->second.etag)
        {
            response.status = 304;
            response.reason = "Not Modified";
            return response;
        }
    }
    const std::optional<SLoopbackStoredFile> file = shown ? ReadFile(found->first, found->second) : std::nullopt;
    if (!file)
    {
        response.headerLines.clear();
        response.status = 403;
        response.reason = "Forbidden";
        response.body = "<Error>AccessDenied</Error>";
        return response;
    }
    response.body = file->plain ? file->bytes : Encoded(file->bytes);
    return response;
}
