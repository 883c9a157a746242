/*
 * Sends the game's clan requests to the QX clan module, or downloads clans' public files, and
 * turns the outcome into a result event. An entry point checks the connection, the session and its
 * arguments in that order, then hands the module a request with a callback; a failed check sends
 * the failed event before the call returns. The callback sets the outcome, copies the validated
 * content of the answer into a new event and gives it to Post, which takes ownership. Callbacks
 * keep the event manager as a plain pointer, so it has to outlive the requests still under way.
 * The random source of searches and the file client are shared by all calls and can be replaced
 * through two setters.
 */
#include "Game/Social/Guilds/GuildWebCalls.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Social/Guilds/GuildCallSettings.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessagesGuild.h"
#include "Networking/QXAPI/Modules/QXModuleAccess.h"
#include "Networking/QXAPI/Modules/QXModuleGuild.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>

namespace NGuild
{
namespace
{
// A clan's public file is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t kMaxGuildFileBytes = 64 * 1024;

// Until the game installs its own: a fixed-seed generator, never the C library's.
std::uint32_t DefaultRandomBelow(std::uint32_t bound)
{
    // The generator lives as long as the program and is advanced by each call, so every run of the
    // game yields the same sequence of numbers until another source is installed.
    static std::minstd_rand generator(1);
    // A bound of 0 is answered before the modulo, which would otherwise divide by zero. With bound
    // 10 the first two draws, 48271 and 182605794, give 1 and 4.
    return bound == 0 ? 0u : static_cast<std::uint32_t>(generator() % bound);
}

// Holds the random source of searches. Being a local static, it is built on first use, whatever
// the order in which the program's globals start. It is returned by reference so that
// SetSearchRandom can replace it in place.
tRandomBelow &SearchRandom()
{
    static tRandomBelow randomBelow = DefaultRandomBelow;
    return randomBelow;
}

// Not owned. Null means that downloads go through the shared client.
QXFileClient *g_fileClient = nullptr;

// Chosen anew for each download, so a client set between two downloads takes effect from the next
// one on, while one already started stays with its old client.
QXFileClient &FileClient()
{
    return g_fileClient != nullptr ? *g_fileClient : QXFileClient::Instance();
}

// Puts the four parts of a web error on separate lines for the event's message. A caller that
// needs to tell errors apart should use eError, not this text.
std::string FormatError(const QXError &error)
{
    return StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", static_cast<int>(error.code),
                                error.type.c_str(), error.reason.c_str(), error.fix.c_str());
}

// Takes ownership of the event: it is handed to the manager, or deleted when there is none, so
// nothing leaks without a manager. The caller must not touch the event afterwards, which is why
// the callbacks fill in every field first and post last.
void Post(CEventManager *events, CGuildEvent *event)
{
    if (events != nullptr)
        events->SendEvent(event);
    else
        delete event;
}

// The state is read at the moment of the call; a session that closes later does not withdraw a
// request already sent.
bool IsSessionOpen()
{
    return QXSession::Instance()->GetState() == QXSessionStateOpen;
}

// The common check: false (the event sent) without a connection or, when one is needed, a session.
template <typename TEvent> bool CheckPreconditions(CEventManager *events, bool online, bool needsSession = true)
{
    // Reachability comes first, so a player who is offline and also has no session gets the
    // reachability error.
    if (!online)
    {
        // Both failures here pass false for the report: they are logged without an assertion,
        // since a lost connection or session can happen to a caller that did everything right.
        SendGuildError(events, new TEvent(), EError::ERR_GUILD_INTERNAL_REACHABILITY, "HOST REACHABLE = FALSE", false);
        return false;
    }
    if (needsSession && !IsSessionOpen())
    {
        SendGuildError(events, new TEvent(), EError::ERR_GUILD_INTERNAL_NO_VELO, "VELO SESSION = FALSE", false);
        return false;
    }
    return true;
}

// Fails a call with a bad-parameter event and an assertion report. It is also the way out when the
// clan module is missing. It returns void so that the entry points, which are void too, can check,
// refuse and leave in a single return statement.
template <typename TEvent> void Refuse(CEventManager *events, const std::string &message)
{
    SendGuildError(events, new TEvent(), EError::ERR_GUILD_BAD_PARAMETERS, message, true);
}

// Can return null. Callers test for it and refuse with their own event type, so the game still
// gets an answer to its call.
QXModuleGuild *Module()
{
    QXModuleGuild *module = GetModule<QXModuleGuild>();
    if (module == nullptr)
        QX_PRINT("[Guilds] No clan module: the call fails");
    return module;
}

// The outcome of an answer on the event; success is the answer's own flag where it has one.
void SetOutcome(CGuildEvent &event, const QXError *error, bool success = true)
{
    // An error outranks the answer's own flag: the event fails even if the flag says success.
    if (error != nullptr)
    {
        event.bSuccess = false;
        event.eError = ErrorCodeFromQXError(error);
        event.sMessage = FormatError(*error);
        return;
    }
    // An answer may arrive without an error and still say no. The event then has bSuccess false
    // together with ERR_GUILD_NO_ERROR, so a listener has to look at bSuccess and not only at
    // eError.
    event.bSuccess = success;
    event.eError = EError::ERR_GUILD_NO_ERROR;
    event.sMessage = kNoErrorMessage;
}

// An answer whose content cannot be the clan service's: failed as a bad response, logged.
void SetBadResponse(CGuildEvent &event, const char *what)
{
    // Overwrites whatever outcome the event had, so it has to run after SetOutcome.
    QX_PRINT("[Guilds] Dropped an answer: %s", what);
    event.bSuccess = false;
    event.eError = EError::ERR_GUILD_BAD_RESPONSE;
    event.sMessage = what;
}

// Member ids follow the same rule as clan ids: 1 to 64 characters out of letters, digits,
// underscore and hyphen.
bool IsValidMemberID(const std::string &id)
{
    return IsValidGuildID(id);
}

// A clan from an answer; an empty record stays empty (answers without a clan), a record with an id that is not
// one is dropped (false).
bool ReadGuild(const QXResponseGuildInfo &record, SGuildInfo &guild)
{
    // Only a record with neither id nor name counts as empty. A record with a name but no id goes
    // on to the next check and is dropped there, as an id needs at least one character.
    if (record.guildID.empty() && record.name.empty())
    {
        guild = SGuildInfo();
        return true;
    }
    // On this path the caller's guild is left as it was, so callers must not use it after false.
    if (!IsValidGuildID(record.guildID))
        return false;
    guild = ParseGuildInfo(record);
    return true;
}

// One clan answer into the event's clan: a bad id fails the event.
template <typename TEvent> void FillGuild(TEvent &event, const QXError *error, const QXResponseGuildInfo &record)
{
    // The outcome is set first so that a bad id can override it. An error that comes with an empty
    // record keeps its own code and text, because ReadGuild accepts such a record.
    SetOutcome(event, error);
    if (!ReadGuild(record, event.guild))
    {
        // The event goes out with an empty clan, so a listener that reads it despite the failure
        // finds no half-filled data.
        event.guild = SGuildInfo();
        SetBadResponse(event, "a clan id that is not one");
    }
}

// Invalid records are left out and the rest keep their order, so the list can be shorter than the
// answer. Three records with a bad second one give two clans: match them by id, not by position.
std::vector<SGuildInfo> ReadGuilds(const std::vector<QXResponseGuildInfo> &records)
{
    std::vector<SGuildInfo> guilds;
    for (const QXResponseGuildInfo &record : records)
    {
        SGuildInfo guild;
        // The empty id is tested here as well because ReadGuild takes a wholly empty record as
        // valid. That suits an answer about one clan, but in a list it would add a blank entry.
        if (record.guildID.empty() || !ReadGuild(record, guild))
        {
            QX_PRINT("[Guilds] Dropped a clan whose id is not one from an answer");
            continue;
        }
        guilds.push_back(std::move(guild));
    }
    return guilds;
}

// Adds one member to the event's map, keyed by id: if an answer names a member twice, the later
// entry replaces the earlier one. An invalid id skips this member only and the event's outcome
// stays as it is.
void AddMember(std::map<std::string, SGuildMemberInfo> &members, const std::string &id, std::uint64_t permissions)
{
    if (!IsValidMemberID(id))
    {
        QX_PRINT("[Guilds] Dropped a member whose id is not one from an answer");
        return;
    }
    members[id] = SGuildMemberInfo(id, static_cast<std::int32_t>(permissions));
}

// Keeps the order and any duplicates of the answer and drops invalid ids one by one, so a bad id
// does not cost the others.
std::vector<std::string> ValidMembers(const std::vector<std::string> &ids)
{
    std::vector<std::string> valid;
    for (const std::string &id : ids)
    {
        if (IsValidMemberID(id))
            valid.push_back(id);
        else
            QX_PRINT("[Guilds] Dropped a member whose id is not one from an answer");
    }
    return valid;
}

// Lists the statuses a clan may be created or updated with. Any other value is refused before
// StatusToString turns it into request text.
bool IsSendableStatus(EStatus::Enum status)
{
    return status == EStatus::OPEN || status == EStatus::FILTERED || status == EStatus::CLOSED;
}

// Narrows the service's unsigned number to the event's signed field. 2147483647 passes unchanged,
// while 2147483648 and above become -1 instead of wrapping to some other negative number. The join
// status goes through it too.
std::int32_t PermissionsOf(std::uint64_t value)
{
    return value > static_cast<std::uint64_t>(INT32_MAX) ? -1 : static_cast<std::int32_t>(value);
}

// The state of one fetch by file, shared by the callbacks of its downloads and freed when the last
// of them is gone. For the ids A, B, A there are two files with the slots {0, 2} and {1}.
struct SFetchGuildsByFileContext
{
    // Both counters count result slots, not files. For A, B, A the total is 3; A's file adds 2 to
    // done and B's adds 1.
    std::int32_t total = 0;
    std::int32_t done = 0;
    // Once set, it stays set: the fetch has already sent its failure, and later completions must
    // not send a second event.
    bool failed = false;
    // Sized for all asked ids before the first download, so files can finish in any order and the
    // result still follows the order of the request.
    std::vector<SGuildInfo> guilds;
    // Per file (an id asked more than once is downloaded once): the result slots it fills, and whether its
    // completion came (a download refused at once may or may not have called it).
    std::vector<std::vector<std::size_t>> slots;
    std::vector<bool> completed;
};

// Builds the address from the session's environment, the app id and the clan id. The id goes in as
// it is, so it has to be checked with IsValidGuildID beforehand.
std::string GuildFileURL(const std::string &id)
{
    return QXEndpoints::BuildStorageURL(QXSession::Instance()->GetEnvironment(), 1,
                                        StringHelper::Format("appdocs/%i", QXManager::Instance()->GetAppID()),
                                        "guilds", id);
}

// Ends the whole fetch on the first bad file. The flag is set before the event is sent, so a
// completion that arrives while the event is being handled already finds the fetch failed.
void FailFetch(CEventManager *events, SFetchGuildsByFileContext &context, EError::Enum error,
               const std::string &message)
{
    context.failed = true;
    SendGuildError(events, new CFetchGuildsResultEvent(), error, message, true);
}

// Takes the completion of one file, either from the client or from FetchGuildsByFile itself when
// the download did not start. The fetch is all or nothing: one event with every clan after the
// last file, or one failure at the first bad file.
void FetchGuildsFileCallback(const std::shared_ptr<SFetchGuildsByFileContext> &context, CEventManager *events,
                             CBaseFileIO *fileIO, std::size_t file, const std::string &url, bool success,
                             const std::string &folder, const std::string &fileName, const QXError *error)
{
    // A second completion of the same file is ignored. Otherwise its slots would be counted twice
    // and done could reach the total while another file is still missing.
    if (context->completed[file])
        return;
    context->completed[file] = true;
    // After a failure the remaining files are only marked as completed; they are neither read nor
    // reported.
    if (!context->failed)
    {
        const std::string path = StringHelper::Format("%s/%s", folder.c_str(), fileName.c_str());
        if (error != nullptr || !success)
        {
            // Without a web error, or with one that names no clan error (a missing file), the download still
            // failed: a bad response, never "no error".
            const EError::Enum code = error != nullptr ? ErrorCodeFromQXError(error) : EError::ERR_GUILD_UNKNOWN;
            FailFetch(events, *context, code == EError::ERR_GUILD_UNKNOWN ? EError::ERR_GUILD_BAD_RESPONSE : code,
                      error != nullptr ? FormatError(*error) : std::string(kNoErrorMessage));
        }
        else
        {
            // Only the copy this request's address keeps in the cache is read.
            std::string text;
            SGuildInfo guild;
            // ReadGuildFile is tried only when the read succeeded, so text is not parsed after a
            // failed or refused read. The byte limit is passed along to keep an oversized file
            // from being taken in.
            const QXFileClient::eCopyRead read =
                QXFileClient::ReadURLCopy(fileIO, url, folder, fileName, kMaxGuildFileBytes, text);
            if (read == QXFileClient::eCopyRead::NotThisURLsCopy)
                FailFetch(events, *context, EError::ERR_GUILD_BAD_RESPONSE,
                          StringHelper::Format("FetchGuildsFileCallback() - Couldn't open Public profile file (%s)",
                                               path.c_str()));
            else if (read != QXFileClient::eCopyRead::Read || !ReadGuildFile(text, guild))
                FailFetch(events, *context, EError::ERR_GUILD_BAD_RESPONSE,
                          "FetchGuildsFileCallback() - sGuildInfoJSON cannot be parsed");
            else
            {
                // An id asked for twice gets its clan in both places: for A, B, A the one file of
                // A fills slots 0 and 2.
                for (const std::size_t slot : context->slots[file])
                    context->guilds[slot] = guild;
                context->done += static_cast<std::int32_t>(context->slots[file].size());
                // A failed file adds nothing to done and also sets failed, so the total is reached
                // only when every file was read and parsed.
                if (context->done == context->total)
                {
                    auto *event = new CFetchGuildsResultEvent();
                    SetOutcome(*event, nullptr);
                    // The list can be moved out because each file's completed flag is set by now,
                    // so no later completion writes to it.
                    event->guilds = std::move(context->guilds);
                    Post(events, event);
                }
            }
        }
    }
}
} // namespace

// Takes ownership of the event, marks it as failed and posts it. The report flag chooses between
// an assertion and a plain log line; the event is filled in before either and posted after it.
void SendGuildError(CEventManager *events, CGuildEvent *event, EError::Enum error, const std::string &message,
                    bool report)
{
    if (event == nullptr)
        return;
    event->bSuccess = false;
    event->eError = error;
    event->sMessage = message;
    if (report)
        QXAssert(false, message.c_str());
    else
        QX_PRINT("[Guilds] %s", message.c_str());
    Post(events, event);
}

void SetSearchRandom(tRandomBelow randomBelow)
{
    // An empty function brings back the default, so SearchRandom always holds something callable;
    // calling an empty std::function throws. The default then continues its sequence where it
    // stopped and does not start over.
    SearchRandom() = randomBelow ? std::move(randomBelow) : tRandomBelow(DefaultRandomBelow);
}

// The client stays the caller's property and must live while downloads can use it. Passing null
// returns to the shared client.
void SetGuildFileClient(QXFileClient *client)
{
    g_fileClient = client;
}

// Parses a clan's public file. The guild is written only on success, so after false it still has
// its old value. Unlike ReadGuild, it treats a record without an id as a failure, since a file
// stands for exactly one clan.
bool ReadGuildFile(const std::string &text, SGuildInfo &guild)
{
    // The parser wants a pointer to writable bytes, so it gets a copy and the caller's text stays
    // unchanged.
    std::string bytes = text;
    json_spirit::mValue value;
    CJSONWrapper wrapper(nullptr);
    wrapper.quietFailures = true;
    // The type is tested before get_obj, which throws on a value that is not an object. A file
    // holding only an array or a number is therefore an ordinary failure.
    if (!wrapper.ParseJSONData(reinterpret_cast<std::uint8_t *>(bytes.data()), bytes.size(), value, true) ||
        value.type() != json_spirit::obj_type)
        return false;
    QXResponseGuildInfo record;
    if (!QXJSON::TryParse(record, value.get_obj()) || !IsValidGuildID(record.guildID))
        return false;
    guild = ParseGuildInfo(record);
    return true;
}

// Sends the name, status and custom data of the given clan; its other fields, an id among them,
// are not sent. The resulting event carries the clan as the service answered it, not the one
// passed in.
void CreateGuild(CEventManager *events, bool online, const SGuildInfo &guild)
{
    if (!CheckPreconditions<CCreateGuildResultEvent>(events, online))
        return;
    if (guild.sGuildName.empty())
        return Refuse<CCreateGuildResultEvent>(events, "CreateGuild() - _sGuildInfo.sGuildName can not be empty string");
    if (!IsSendableStatus(guild.eStatus))
        return Refuse<CCreateGuildResultEvent>(
            events, "CreateGuild() - _sGuildInfo.eStatus must be either OPEN, FILTERED, or CLOSED");
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CCreateGuildResultEvent>(events, "CreateGuild() - no clan module");
    // The member limit comes from the call settings, so a limit in the given clan has no effect.
    QXMessageGuildCreate request {guild.sGuildName, StatusToString(guild.eStatus), g_callSettings.maxMembers,
                                  guild.sCustomData.ToJSON(-1)};
    module->Create(request,
                   [events](const QXError *error, QXResponseGuildCreate response)
                   {
                       auto *event = new CCreateGuildResultEvent();
                       FillGuild(*event, error, response);
                       Post(events, event);
                   });
}

// The request carries name, status, member limit and custom data together, so the caller passes
// the complete clan even to change a single value. An empty name is refused, not taken as "leave
// it alone".
void UpdateGuild(CEventManager *events, bool online, const SGuildInfo &guild)
{
    if (!CheckPreconditions<CUpdateGuildResultEvent>(events, online))
        return;
    if (guild.sGuildID.empty())
        return Refuse<CUpdateGuildResultEvent>(events, "UpdateGuild() - _sGuildInfo.sGuildID can not be empty string");
    if (guild.sGuildName.empty())
        return Refuse<CUpdateGuildResultEvent>(events, "UpdateGuild() - _sGuildInfo.sGuildName can not be empty string");
    if (!IsSendableStatus(guild.eStatus))
        return Refuse<CUpdateGuildResultEvent>(
            events, "UpdateGuild() - _sGuildInfo.eStatus must be either OPEN, FILTERED, or CLOSED");
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CUpdateGuildResultEvent>(events, "UpdateGuild() - no clan module");
    QXMessageGuildUpdate request {guild.sGuildID, guild.sGuildName, StatusToString(guild.eStatus),
                                  g_callSettings.maxMembers, guild.sCustomData.ToJSON(-1)};
    module->Update(request,
                   [events](const QXError *error, QXResponseGuildUpdate response)
                   {
                       auto *event = new CUpdateGuildResultEvent();
                       FillGuild(*event, error, response);
                       Post(events, event);
                   });
}

void FindGuilds(CEventManager *events, bool online, std::int32_t page, bool includeFull, std::int32_t statusMask,
                const std::string &name, const std::vector<std::string> &idTerms)
{
    if (!CheckPreconditions<CFindGuildsResultEvent>(events, online))
        return;
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CFindGuildsResultEvent>(events, "FindGuilds() - no clan module");
    SGuildSearch search;
    search.statusMask = statusMask;
    search.name = name;
    search.includeFull = includeFull;
    search.idTerms = idTerms;
    search.randomDigits = g_callSettings.randGuildDigits;
    // A negative page is searched as page 0. The index is 64 bits wide so that the offset cannot
    // overflow: page 2 starts at clan 60, and page 200000000 at 6000000000, which is more than 32
    // bits hold.
    const std::uint64_t pageIndex = page > 0 ? static_cast<std::uint64_t>(page) : 0;
    QXMessageGuildSearch request {BuildGuildSearchQuery(search, SearchRandom()), kSearchPageSize,
                                  pageIndex * kSearchPageSize};
    // The search terms are kept for the event so that a listener can tell which search it answers.
    // The page is returned as it was asked for, so a search for page -1 reports -1 although page 0
    // was searched.
    module->Search(request,
                   [events, page, name, statusMask](const QXError *error, QXResponseGuildSearch response)
                   {
                       auto *event = new CFindGuildsResultEvent();
                       SetOutcome(*event, error);
                       event->guilds = ReadGuilds(response.guilds);
                       // The count covers all matches, not only this page: a total of 61 gives 3
                       // pages. Clans that ReadGuilds dropped still count in it.
                       event->iPageCount = SearchPageCount(response.total);
                       event->iPageIndex = page;
                       event->sName = name;
                       event->iStatusMask = statusMask;
                       Post(events, event);
                   });
}

// Fetches clans in one of two ways. The web call returns whichever valid clans the answer holds,
// so some may be missing; the file route returns a clan for each asked id, or fails as a whole.
// fileIO is used by the file route only.
void FetchGuilds(CEventManager *events, bool online, CBaseFileIO *fileIO, const std::vector<std::string> &ids,
                 bool useWebAPI)
{
    // Only the web call needs an open session. The public files can be fetched with nothing but a
    // connection.
    if (!CheckPreconditions<CFetchGuildsResultEvent>(events, online, useWebAPI))
        return;
    if (ids.empty())
        return Refuse<CFetchGuildsResultEvent>(events, "FetchGuilds() - _sGuildIDs can not be empty vector");
    if (!useWebAPI)
        return FetchGuildsByFile(events, fileIO, ids);
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CFetchGuildsResultEvent>(events, "FetchGuilds() - no clan module");
    module->GetIdMulti({ids},
                       [events](const QXError *error, QXResponseGuildGetIdMulti response)
                       {
                           auto *event = new CFetchGuildsResultEvent();
                           SetOutcome(*event, error);
                           event->guilds = ReadGuilds(response.guilds);
                           Post(events, event);
                       });
}

void FetchGuildsByFile(CEventManager *events, CBaseFileIO *fileIO, const std::vector<std::string> &ids)
{
    // Repeated here because this function can also be called directly. Without it an empty list
    // would start no download, no completion would come and the caller would wait for an event
    // that is never sent.
    if (ids.empty())
        return Refuse<CFetchGuildsResultEvent>(events, "FetchGuilds() - _sGuildIDs can not be empty vector");
    // Ids become addresses: one that is not a clan id is a failed file, and the fetch fails before anything is
    // asked.
    for (const std::string &id : ids)
    {
        if (!IsValidGuildID(id))
            return SendGuildError(events, new CFetchGuildsResultEvent(), EError::ERR_GUILD_BAD_RESPONSE,
                                  "FetchGuildsByFile() - a clan id that is not one", true);
    }
    // Each callback holds a share of the context, so it survives this function's return and lasts
    // until the last download has let go of it.
    auto context = std::make_shared<SFetchGuildsByFileContext>();
    context->total = static_cast<std::int32_t>(ids.size());
    context->guilds.resize(ids.size());
    std::vector<std::string> files;
    for (std::size_t index = 0; index < ids.size(); ++index)
    {
        // Repeated ids are found by a plain search through the files so far. For A, B, A the third
        // id matches file 0 and only adds slot 2 to it, so two downloads serve three results.
        const auto known = std::find(files.begin(), files.end(), ids[index]);
        if (known != files.end())
        {
            context->slots[static_cast<std::size_t>(known - files.begin())].push_back(index);
            continue;
        }
        files.push_back(ids[index]);
        // files and slots grow together, so one index serves both; the callback relies on this
        // when it gets a file's number.
        context->slots.push_back({index});
    }
    // Has to be done before the first download: a completion may come from within Download, and it
    // reads this list at once.
    context->completed.resize(files.size(), false);
    for (std::size_t file = 0; file < files.size(); ++file)
    {
        // The id is of [A-Za-z0-9_-] only: it needs no encoding.
        const std::string url = GuildFileURL(files[file]);
        // The callback may already have run by the time Download returns false. The direct call
        // after it is then the second completion of that file, which the completed flag turns into
        // nothing.
        const bool started = FileClient().Download(
            url, SHttpTimeoutOptions(), QXResponseRenderOptions(),
            [context, events, fileIO, file, url](bool success, const std::string &folder,
                                                 const std::string &fileName, const QXError *error)
            { FetchGuildsFileCallback(context, events, fileIO, file, url, success, folder, fileName, error); },
            false);
        // A download that does not start (the same file already on its way for another fetch, say) may never
        // complete for this one: it counts as failed now.
        if (!started)
            FetchGuildsFileCallback(context, events, fileIO, file, url, false, std::string(), std::string(), nullptr);
    }
}

// An empty name is not refused here but goes to the service like any other.
void CheckGuildName(CEventManager *events, bool online, const std::string &name)
{
    if (!CheckPreconditions<CCheckGuildNameResultEvent>(events, online))
        return;
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CCheckGuildNameResultEvent>(events, "CheckGuildName() - no clan module");
    module->ValidName({name},
                      [events, name](const QXError *error, QXResponseGuildValidName response)
                      {
                          auto *event = new CCheckGuildNameResultEvent();
                          SetOutcome(*event, error);
                          // The checked name goes back with the answer. When a player types on
                          // while a check is under way, the listener can compare it with the
                          // current text and ignore an outdated reply.
                          event->sName = name;
                          event->bAvailable = response.isAvailable;
                          event->bProfane = response.isProfane;
                          Post(events, event);
                      });
}

void JoinGuild(CEventManager *events, bool online, const std::string &guildID)
{
    if (!CheckPreconditions<CJoinGuildResultEvent>(events, online))
        return;
    if (guildID.empty())
        return Refuse<CJoinGuildResultEvent>(events, "JoinGuild() - _sGuildID can not be empty string");
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CJoinGuildResultEvent>(events, "JoinGuild() - no clan module");
    module->MembersJoin({guildID},
                        [events](const QXError *error, QXResponseGuildMembersJoin response)
                        {
                            auto *event = new CJoinGuildResultEvent();
                            SetOutcome(*event, error);
                            // With an error the answer's status means nothing, so the event keeps
                            // its initial value.
                            if (error == nullptr)
                                event->iJoinStatus = PermissionsOf(response.joinStatus);
                            Post(events, event);
                        });
}

namespace
{
// Leaving a clan and removing another member are the same request to the service. The leave flag
// only decides which type of event reports the result, both for a missing module and for the
// answer.
void SendRemove(CEventManager *events, const std::string &guildID, const std::string &memberID, bool allowDisband,
                bool leave)
{
    QXModuleGuild *module = Module();
    if (module == nullptr)
    {
        if (leave)
            return Refuse<CLeaveGuildResultEvent>(events, "LeaveGuild() - no clan module");
        return Refuse<CRemoveMemberResultEvent>(events, "RemoveMember() - no clan module");
    }
    module->MembersRemove({guildID, memberID, allowDisband},
                          [events, leave](const QXError *error, QXResponseGuildMembersRemove response)
                          {
                              // Generic because the two events are separate types with the same
                              // fields. It may capture by reference, as it runs only inside this
                              // callback.
                              auto fill = [&](auto *event)
                              {
                                  SetOutcome(*event, error, response.success);
                                  // The id does not affect the outcome: a bad one is logged and
                                  // left out, an empty one is skipped silently, and the event is
                                  // sent either way.
                                  if (IsValidMemberID(response.qxapiID))
                                      event->sMemberID = response.qxapiID;
                                  else if (!response.qxapiID.empty())
                                      QX_PRINT("[Guilds] Dropped a member whose id is not one from an answer");
                                  Post(events, event);
                              };
                              if (leave)
                                  fill(new CLeaveGuildResultEvent());
                              else
                                  fill(new CRemoveMemberResultEvent());
                          });
}
} // namespace

void LeaveGuild(CEventManager *events, bool online, const std::string &guildID, bool allowDisband)
{
    if (!CheckPreconditions<CLeaveGuildResultEvent>(events, online))
        return;
    if (guildID.empty())
        return Refuse<CLeaveGuildResultEvent>(events, "LeaveGuild() - _sGuildID can not be empty string");
    // The member to remove is the session's own user. The precondition check has already made sure
    // that the session is open when this id is read.
    SendRemove(events, guildID, QXSession::Instance()->GetUserID().qxapiID, allowDisband, true);
}

// An empty memberIDs asks for the clan's member list, up to limit. Otherwise only the named
// members are looked up and limit is not used. Both ways end in the same event type.
void FetchMembers(CEventManager *events, bool online, const std::string &guildID, std::uint64_t limit,
                  const std::vector<std::string> &memberIDs)
{
    if (!CheckPreconditions<CFetchMembersResultEvent>(events, online))
        return;
    if (guildID.empty())
    {
        // Sent as it is: no assertion report, no log line.
        auto *event = new CFetchMembersResultEvent();
        event->eError = EError::ERR_GUILD_BAD_PARAMETERS;
        event->sMessage = "FetchMembers() - _sGuildID can not be empty string";
        return Post(events, event);
    }
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CFetchMembersResultEvent>(events, "FetchMembers() - no clan module");
    if (memberIDs.empty())
    {
        module->MembersList({guildID, limit, 0},
                            [events](const QXError *error, QXResponseGuildMembersList response)
                            {
                                auto *event = new CFetchMembersResultEvent();
                                SetOutcome(*event, error);
                                for (const QXResponseGuildMemberInfo &member : response.members)
                                    AddMember(event->mMembers, member.qxapiID, member.permissions);
                                Post(events, event);
                            });
        return;
    }
    module->MembersFind({guildID, memberIDs},
                        [events](const QXError *error, QXResponseGuildMembersFind response)
                        {
                            auto *event = new CFetchMembersResultEvent();
                            SetOutcome(*event, error);
                            // Here the id is the key of the answer's map, whereas the list answer
                            // carries it inside each record.
                            for (const auto &[id, member] : response.members)
                                AddMember(event->mMembers, id, member.permissions);
                            Post(events, event);
                        });
}

void RemoveMember(CEventManager *events, bool online, const std::string &guildID, const std::string &memberID)
{
    if (!CheckPreconditions<CRemoveMemberResultEvent>(events, online))
        return;
    if (guildID.empty())
        return Refuse<CRemoveMemberResultEvent>(events, "RemoveMember() - _sGuildID can not be empty string");
    if (memberID.empty())
        return Refuse<CRemoveMemberResultEvent>(events, "RemoveMember() - _sMemberID can not be empty string");
    // Removing another member passes false for allowDisband; only LeaveGuild lets its caller
    // choose.
    SendRemove(events, guildID, memberID, false, false);
}

// Decides on a single member. The decision travels in the request, so accepting and refusing take
// the same path and end in the same event type.
void AcceptMember(CEventManager *events, bool online, const std::string &guildID, const std::string &memberID,
                  bool accept)
{
    if (!CheckPreconditions<CAcceptMemberResultEvent>(events, online))
        return;
    if (guildID.empty())
        return Refuse<CAcceptMemberResultEvent>(events, "AcceptMember() - _sGuildID can not be empty string");
    if (memberID.empty())
        return Refuse<CAcceptMemberResultEvent>(events, "AcceptMember() - _sMemberID can not be empty string");
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CAcceptMemberResultEvent>(events, "AcceptMember() - no clan module");
    module->MembersAccept({guildID, memberID, accept},
                          [events, memberID](const QXError *error, QXResponseGuildMembersAccept response)
                          {
                              auto *event = new CAcceptMemberResultEvent();
                              SetOutcome(*event, error, response.success);
                              // Taken from the request, not from the answer, so the listener
                              // learns whom the event is about even when the call failed.
                              event->sMemberID = memberID;
                              Post(events, event);
                          });
}

// Decides on several members in one request. It has an event type of its own, because the answer
// sorts the members into accepted and rejected ones.
void AcceptMember(CEventManager *events, bool online, const std::string &guildID,
                  const std::vector<std::string> &memberIDs, bool accept)
{
    if (!CheckPreconditions<CAcceptMemberMultiResultEvent>(events, online))
        return;
    if (guildID.empty())
        return Refuse<CAcceptMemberMultiResultEvent>(events, "AcceptMember() - _sGuildID can not be empty string");
    if (memberIDs.empty())
        return Refuse<CAcceptMemberMultiResultEvent>(events, "AcceptMember() - _sMemberIDs can not be empty vector");
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CAcceptMemberMultiResultEvent>(events, "AcceptMember() - no clan module");
    QXMessageGuildMembersAcceptMulti request {guildID, memberIDs, accept};
    module->MembersAcceptMulti(request,
                               [events](const QXError *error, QXResponseGuildMembersAcceptMulti response)
                               {
                                   auto *event = new CAcceptMemberMultiResultEvent();
                                   // This answer carries its own flag in the field valid. Ids
                                   // dropped from the two lists below do not change the outcome,
                                   // so the lists together can be shorter than the request.
                                   SetOutcome(*event, error, response.valid);
                                   event->accepted = ValidMembers(response.acceptedMembers);
                                   event->rejected = ValidMembers(response.rejectedMembers);
                                   Post(events, event);
                               });
}

namespace
{
// The common path of granting and removing permissions: the same checks, request and answer, with
// the event type and the module's method as the only differences besides the call's name in the
// messages.
template <typename TEvent>
void ChangePermissions(CEventManager *events, bool online, const std::string &guildID, const std::string &memberID,
                       EPermissions::Enum permissions, bool grant)
{
    const char *call = grant ? "AddPermissions()" : "RemovePermissions()";
    if (!CheckPreconditions<TEvent>(events, online))
        return;
    if (guildID.empty())
        return Refuse<TEvent>(events, StringHelper::Format("%s - _sGuildID can not be empty string", call));
    if (memberID.empty())
        return Refuse<TEvent>(events, StringHelper::Format("%s - _sMemberID can not be empty string", call));
    // MEMBER itself is refused along with anything below it; the permission has to be strictly
    // greater.
    if (permissions <= EPermissions::MEMBER)
        return Refuse<TEvent>(
            events, StringHelper::Format("%s - _ePermissions (%d) can not be less than Permissions::MEMBER (%d)", call,
                                         static_cast<int>(permissions), static_cast<int>(EPermissions::MEMBER)));
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<TEvent>(events, StringHelper::Format("%s - no clan module", call));
    const QXMessageGuildMembersPermissions request {guildID, memberID, static_cast<std::uint64_t>(permissions)};
    // One callback serves both methods, since they answer with the same type.
    auto answer = [events, memberID](const QXError *error, QXResponseGuildMembersPermissions response)
    {
        auto *event = new TEvent();
        SetOutcome(*event, error, response.success);
        // The event reports the permissions that the answer gives, not the ones asked for. After
        // an error the field keeps its initial value.
        if (error == nullptr)
            event->iPermissions = PermissionsOf(response.newPermission);
        event->sMemberID = memberID;
        Post(events, event);
    };
    if (grant)
        module->MembersPermissions(request, answer);
    else
        module->MembersPermissionsRemove(request, answer);
}
} // namespace

void AddPermissions(CEventManager *events, bool online, const std::string &guildID, const std::string &memberID,
                    EPermissions::Enum permissions)
{
    ChangePermissions<CAddPermissionsResultEvent>(events, online, guildID, memberID, permissions, true);
}

void RemovePermissions(CEventManager *events, bool online, const std::string &guildID, const std::string &memberID,
                       EPermissions::Enum permissions)
{
    ChangePermissions<CRemovePermissionsResultEvent>(events, online, guildID, memberID, permissions, false);
}

void UpdateOwner(CEventManager *events, bool online, const std::string &guildID, const std::string &newOwnerID,
                 EPermissions::Enum oldOwnerPermissions)
{
    if (!CheckPreconditions<CUpdateOwnerResultEvent>(events, online))
        return;
    if (guildID.empty())
        return Refuse<CUpdateOwnerResultEvent>(events, "UpdateOwner() - _sGuildID can not be empty string");
    if (newOwnerID.empty())
        return Refuse<CUpdateOwnerResultEvent>(events, "UpdateOwner() - _sMemberID can not be empty string");
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CUpdateOwnerResultEvent>(events, "UpdateOwner() - no clan module");
    // A negative value is raised to 0 before the conversion. Without that, -1 would be sent as
    // 18446744073709551615, the largest unsigned 64-bit number.
    const QXMessageGuildOwnerUpdate request {guildID, newOwnerID,
                                             static_cast<std::uint64_t>(std::max<std::int32_t>(oldOwnerPermissions, 0))};
    module->OwnerUpdate(request,
                        [events](const QXError *error, QXResponseGuildInfo response)
                        {
                            auto *event = new CUpdateOwnerResultEvent();
                            FillGuild(*event, error, response);
                            Post(events, event);
                        });
}

// A member without a clan is a success, not an error: the empty record passes ReadGuild and the
// event goes out with an empty clan.
void GetMemberGuild(CEventManager *events, bool online, const std::string &memberID)
{
    if (!CheckPreconditions<CGetMemberGuildEvent>(events, online))
        return;
    if (memberID.empty())
        return Refuse<CGetMemberGuildEvent>(events, "GetMemberGuild() - _sMemberID can not be empty string");
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<CGetMemberGuildEvent>(events, "GetMemberGuild() - no clan module");
    module->GetMember({memberID},
                      [events](const QXError *error, QXResponseGuildGetMember response)
                      {
                          auto *event = new CGetMemberGuildEvent();
                          FillGuild(*event, error, response.guild);
                          // Has to follow FillGuild, which sets eError. If the answer says
                          // "member" but its clan id is invalid, the event has been failed by now
                          // and the flag becomes false, so it does not point to a clan that is not
                          // there.
                          event->bIsGuildMember = response.isGuildMember && event->eError == EError::ERR_GUILD_NO_ERROR;
                          Post(events, event);
                      });
}

namespace
{
// Both migration calls go through here. The request and response types are deduced from the method
// pointer, so a caller names only the event type. The request is sent with its default values.
template <typename TEvent, typename TRequest, typename TResponse>
void Migrate(CEventManager *events, bool online, const char *call,
             void (QXModuleGuild::*send)(const TRequest &, QXResponseCallback<TResponse>))
{
    if (!CheckPreconditions<TEvent>(events, online))
        return;
    QXModuleGuild *module = Module();
    if (module == nullptr)
        return Refuse<TEvent>(events, StringHelper::Format("%s - no clan module", call));
    (module->*send)(TRequest(),
                    [events](const QXError *error, TResponse response)
                    {
                        auto *event = new TEvent();
                        SetOutcome(*event, error);
                        event->bMigrated = response.migrated;
                        event->sJoiningCode = response.joiningCode;
                        Post(events, event);
                    });
}
} // namespace

void GetGuildMigrateStatus(CEventManager *events, bool online)
{
    Migrate<CGetGuildMigrateStatusEvent>(events, online, "GetGuildMigrateStatus()", &QXModuleGuild::MigrateStatus);
}

void GuildMigrateCreate(CEventManager *events, bool online)
{
    Migrate<CGuildMigrateCreateEvent>(events, online, "GuildMigrateCreate()", &QXModuleGuild::MigrateCreate);
}

// Answers at once from local data and sends nothing. The clan must have an id, the user must be
// its owner, a migration event must be running, and both the clan and the account must have been
// old enough when that event started.
bool CanMigrateGuild(const SGuildInfo &guild)
{
    if (guild.sGuildID.empty())
        return false;
    const QXResponseUser &user = QXSession::Instance()->GetUserID();
    // The test for an empty user id is needed because a clan without an owner and a user without
    // an id would otherwise compare as equal.
    if (guild.sOwnerID != user.qxapiID || user.qxapiID.empty())
        return false;
    if (user.age == 1)
        return false;
    CSpecialEvents *registry = CSpecialEvents::Instance();
    // Null at any stage means that no migration is possible: no registry, no active event at the
    // server's time, or an event of another type, for which the cast gives null.
    const auto *event = registry != nullptr
                            ? dynamic_cast<const CVornSpecialEvents::QXClanMigration *>(registry->FindActiveEvent(
                                  CVornSpecialEvents::QXClanMigration::kType, QXManager::Instance()->GetServerTime()))
                            : nullptr;
    if (event == nullptr)
        return false;
    // Ages are measured up to the start of the event, not up to now, so a clan or account cannot
    // become old enough by waiting while the event runs.
    const std::int64_t start = event->start;
    const auto oldEnough = [start](std::int64_t createdS, std::uint64_t minimumS)
    {
        // Seconds as milliseconds, saturated: the ages are compared without overflow.
        constexpr std::int64_t kMaxSeconds = INT64_MAX / 1000;
        // Minimums above 9223372036854775 seconds would overflow when multiplied by 1000. They
        // become INT64_MAX, an age that real ids do not reach, so the check refuses.
        const std::int64_t minimum = minimumS > static_cast<std::uint64_t>(kMaxSeconds)
                                         ? INT64_MAX
                                         : static_cast<std::int64_t>(minimumS) * 1000;
        // The start is in milliseconds, the creation time in seconds. With a start of
        // 1700000000000 and a creation at 1699000000 the age is 1000000000 ms, which satisfies a
        // minimum of 864000 seconds, or 864000000 ms.
        return start - createdS * 1000 >= minimum;
    };
    // Both creation times are derived from the ids themselves, so no request is needed. The clan
    // is tested first, and a clan that is too young settles the answer.
    return oldEnough(IdTimeSeconds(guild.sGuildID), event->minClanAgeS) &&
           oldEnough(IdTimeSeconds(user.qxapiID), event->minAccountAgeS);
}
} // namespace NGuild
