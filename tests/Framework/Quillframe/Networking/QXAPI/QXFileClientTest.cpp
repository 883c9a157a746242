/*
 * Runs the file client end to end against a web API and storage served on the loopback interface,
 * with a temporary folder as its cache. A test starts an upload or download, pumps the HTTP
 * manager until the callback has run, and then compares the server's copy, the cached file and the
 * index entry, which should agree after a success and stay as they were after a failure.
 * Endpoints, session and analytics are process-wide, so the fixture sets them up in a fixed order
 * and resets the endpoints and the event sink afterwards. Tables of cases call StartCase to get an
 * empty cache and a new client per row.
 */
#include "Networking/QXAPI/QXFileClient.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/FileClientActions/QXFileCacheWriter.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/Encoding/Base64.h"

#include "Support/TempFolder.h"
#include "Support/TempFolderFileIO.h"
#include "servers/WebAPI/LoopbackStorage.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Bounds only a wait that fails, since waiting stops as soon as its condition holds.
constexpr auto kFileDeliveryLimit = 20s;
// A made-up secret of the right form, for tests only.
const std::string kFileSecret = "0F14324556AE776D";
// The environment index must be the same in the URL settings and in the manager's Init, or
// requests would go to an environment without a URL.
constexpr int kFileLive = 3;
constexpr int kAppID = 2;
const std::string kUser = "u100";
const std::string kSession = "session-1";
const std::string kSave = "Profile.save";
// Path under which the loopback server offers public files. File board.json of user u7 in app 2 is
// therefore requested as /files/2/u7/board.json.
const std::string kPublicPrefix = "/files";

// What a task told its caller.
struct SOutcome
{
    // A count instead of a flag, so that a callback run twice, or run when it must not be, can be
    // told apart from a single answer.
    int calls = 0;
    bool success = false;
    std::string folder;
    std::string name;
    std::optional<QXError> error;

    // The returned function keeps a pointer to this object, so the outcome must stay in place
    // until the transfer has answered or has been dropped.
    QXFileClientCallback_t Callback()
    {
        return [this](bool ok, const std::string &dir, const std::string &file, const QXError *failure) {
            ++calls;
            success = ok;
            folder = dir;
            name = file;
            // The error is copied because the tests read it after the callback has returned. A
            // null pointer becomes an empty optional and clears the error of an earlier call.
            error = failure != nullptr ? std::optional<QXError>(*failure) : std::nullopt;
        };
    }
};

// A file that cannot be opened reads as an empty string. Comparing with non-empty text therefore
// also proves that the file exists, but an empty file needs its own existence check.
std::string ReadWhole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One step of replacing a cached file that fails, watched on one cache path.
enum class eCacheWriteFault
{
    None,
    OpenTemporary, // the temporary copy cannot be opened
    FullDisk,      // the temporary copy is a full device
    ReadBack,      // the temporary copy changes before it is read back
    Rename,        // the temporary copy cannot be moved into place
};

// File access that behaves like its base except for one chosen step on one temporary file. Until
// Arm is called the fault is None and nothing is disturbed.
class CFaultyCacheFileIO : public CTempFolderFileIO
{
public:
    // Call this before each transfer to be disturbed: the faults go by the number of accesses
    // since arming, and a count left from an earlier transfer would make them miss their step.
    void Arm(eCacheWriteFault fault, const std::string &cachePath)
    {
        m_fault = fault;
        m_temporary = GetCacheTemporaryName(cachePath);
        m_accesses = 0;
    }

    void OnFileAccess(const std::string &name, const CFilePolicy &policy) override
    {
        CTempFolderFileIO::OnFileAccess(name, policy);
        // The client also writes its index through a temporary file. Matching the exact name keeps
        // those accesses out of the count.
        if (name != m_temporary)
            return;
        const std::filesystem::path path = PathOf(Cache, name);
        // The first access opens the copy for writing, the second reads it back.
        ++m_accesses;
        // A directory standing at this path cannot be opened as a file for writing, so the open
        // itself fails.
        if (m_fault == eCacheWriteFault::OpenTemporary && m_accesses == 1)
            std::filesystem::create_directories(path);
        // Opening /dev/full succeeds, but flushing data to it fails with a no-space error, which
        // imitates a full disk without filling one.
        if (m_fault == eCacheWriteFault::FullDisk && m_accesses == 1)
            std::filesystem::create_symlink("/dev/full", path);
        // One appended byte is enough to make the copy differ from what was written, so reading it
        // back must notice.
        if (m_fault == eCacheWriteFault::ReadBack && m_accesses == 2)
            std::ofstream(path, std::ios::binary | std::ios::app) << "!";
    }

    int RenamePath(const std::string &from, const std::string &to) override
    {
        // The arguments are paths on disk while m_temporary is a cache path, hence the conversion.
        // Other renames, such as the index's own, still go through.
        if (m_fault == eCacheWriteFault::Rename && from == PathOf(Cache, m_temporary))
            return -1;
        return CTempFolderFileIO::RenamePath(from, to);
    }

private:
    eCacheWriteFault m_fault = eCacheWriteFault::None;
    std::string m_temporary;
    int m_accesses = 0;
};

class QXFileClientTest : public ::testing::Test
{
protected:
    // The order matters: the API exists before its storage, the manager and settings before any
    // request, and the session before the client's first transfer.
    void SetUp() override
    {
        // Before any thread of the test starts: the locale header reads it.
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        // The API checks signatures with the same secret that QXManager gets below; a different
        // one would make signed calls fail.
        m_api = std::make_unique<CLoopbackWebAPI>(kFileSecret);
        m_storage = std::make_unique<CLoopbackStorage>(*m_api, kPublicPrefix);
        m_storage->AddSession(kSession, kUser);
        m_http = CCurlHttpRequestManager::Create();
        // The loopback server is reached over https with its own certificate authority, which the
        // HTTP manager must trust before the first connection.
        ASSERT_TRUE(m_http->SetExtraTrustedCAFile(m_api->GetCAFile()));
        QXEndpoints::SetHttpRequestManager(m_http.get());
        SQXWebAPISettings settings;
        settings.baseURL[kFileLive] = m_api->GetBaseURL();
        settings.storageURL[kFileLive] = m_api->GetBaseURL() + kPublicPrefix;
        QXEndpoints::SetSettings(settings);
        QXManager::Instance()->Init(kAppID, 5, kFileSecret, kFileLive, nullptr, nullptr, nullptr, "iphoneos", {});
        // Must come after QXManager's Init, because Init closes a session that is already open.
        OpenSession();
        m_fileIO = std::make_unique<CTempFolderFileIO>();
        ASSERT_TRUE(m_client.Init(m_fileIO.get(), nullptr));
    }

    // For each case of a table: an empty cache, a new client, and storage without faults or files.
    void StartCase()
    {
        // A fault set by the previous row would otherwise still answer the requests of this one.
        // For the same reason a test arranges its own fault only after this call.
        for (const char *path : {"/storage/load", "/storage/save"})
            m_api->SetFault(path, eWebAPIFault::None);
        m_storage = std::make_unique<CLoopbackStorage>(*m_api, kPublicPrefix);
        m_storage->AddSession(kSession, kUser);
        // The cache goes before the new client is initialised, because Init reads the index from
        // disk and would take over the last row's entries.
        std::filesystem::remove_all(OnDisk(QXEndpoints::GetCacheKeyPrefix()));
        m_caseClient = std::make_unique<QXFileClient>();
        ASSERT_TRUE(m_caseClient->Init(m_fileIO.get(), nullptr));
    }
    // Gives the row's client once there is one, else the fixture's. Helpers go through this so
    // that the same code serves single tests and tables.
    QXFileClient &Client() { return m_caseClient ? *m_caseClient : m_client; }

    void TearDown() override
    {
        // The URL test's sink refers to a vector in its own body, so it must not receive events
        // after that test.
        QFAnalytics::Instance()->SetEventSink({});
        // The shared pointer to the manager is cleared before the manager itself is destroyed, so
        // nothing can reach it through QXEndpoints.
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
        // The manager goes before the server, which drops requests still in flight while their
        // peer is alive.
        m_http.reset();
        m_api.reset();
    }

    // As a session task ends that signed the user in.
    static void OpenSession()
    {
        // Fills only the session ID, expiry and user ID, then stores them through the session's
        // own StoreState. The IDs must match those given to AddSession, or the storage would not
        // know the caller.
        QXSessionBlackboard opened;
        opened.m_Session.sessionID = kSession;
        opened.m_Session.expires = 1;
        opened.m_User.qxapiID = kUser;
        QXSession::Instance()->GetImpl()->StoreState(&opened);
        ASSERT_EQ(QXSession::Instance()->GetState(), QXSessionStateOpen);
    }

    // Delivers completions until done answers true or the limit passes.
    bool Pump(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kFileDeliveryLimit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Callbacks run inside this call on the test's own thread, so outcomes need no lock,
            // and nothing is answered while a test is not pumping.
            m_http->ProcessCompletedRequests();
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    bool Upload(const std::string &bytes, SOutcome &outcome, QXFileClientConflictCallback_t conflict = {},
                const std::string &name = kSave)
    {
        // The first true asks for the upload itself. With false there, as in the conflict check
        // test, only the load request is made.
        return Client().GetImpl()->Upload(name, bytes, QXFileClientFilePermissionsPrivate, outcome.Callback(),
                                          std::move(conflict), true, false, 0);
    }

    // Assertions of the ASSERT kind need a function returning void. When one fails it leaves this
    // helper only, and the calling test goes on.
    void UploadAndWait(const std::string &bytes, SOutcome &outcome, QXFileClientConflictCallback_t conflict = {})
    {
        ASSERT_TRUE(Upload(bytes, outcome, std::move(conflict)));
        ASSERT_TRUE(Pump([&] { return outcome.calls > 0; }));
    }

    // A cache path is the key prefix, the user and the file name, here ending in
    // u100/Profile.save. It is also the key of the index entry; OnDisk turns it into a real path.
    static std::string SavePath() { return QXEndpoints::GetCacheKeyPrefix() + kUser + "/" + kSave; }
    std::string OnDisk(const std::string &cachePath) const { return m_fileIO->PathOf(Cache, cachePath); }

    // Holds local files that are not part of the cache, such as the source of an upload.
    CTempFolder m_folder {"qf_fileclient"};
    std::unique_ptr<CLoopbackWebAPI> m_api;
    std::unique_ptr<CLoopbackStorage> m_storage;
    std::unique_ptr<CCurlHttpRequestManager> m_http;
    // The clients keep a plain pointer to this object. It is declared before them so that it is
    // destroyed after them.
    std::unique_ptr<CTempFolderFileIO> m_fileIO;
    QXFileClient m_client;
    // Null until StartCase or a test makes one; from then on the helpers use it in place of
    // m_client.
    std::unique_ptr<QXFileClient> m_caseClient;
};
}

TEST_F(QXFileClientTest, UploadIsStoredAndCachedUncompressedWithItsEtag)
{
    SOutcome outcome;
    UploadAndWait("{\"coins\":12}", outcome);

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.success);
    // The text after << is evaluated only when the check fails, that is, when there is an error to
    // read.
    EXPECT_FALSE(outcome.error) << outcome.error->reason;
    EXPECT_EQ(outcome.name, kSave);
    EXPECT_EQ(outcome.folder, QXEndpoints::GetCacheKeyPrefix() + kUser);
    const auto stored = m_storage->Get(kAppID, kUser, kSave);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, "{\"coins\":12}");
    EXPECT_FALSE(stored->isPublic);
    EXPECT_EQ(ReadWhole(OnDisk(SavePath())), "{\"coins\":12}");
    // The index must hold the server's etag, since the next load sends it to ask whether the file
    // has changed.
    EXPECT_EQ(m_client.GetCachedEtag(SavePath()), stored->etag);
    EXPECT_EQ(m_client.GetCachedFileDigest(SavePath()), SaltedFileDigest("{\"coins\":12}"));
    EXPECT_NE(m_storage->GetLastSaveData().find("\"compress\":false"), std::string::npos);
    EXPECT_NE(m_storage->GetLastSaveData().find("\"isPublic\":false"), std::string::npos);
    EXPECT_TRUE(m_api->GetRejections().empty()) << m_api->GetRejections().front();
    // The index is written to this temporary name first and then moved into place, so nothing may
    // be left under it.
    EXPECT_FALSE(std::filesystem::exists(OnDisk(QXEndpoints::GetCacheKeyPrefix() + "cache.files.tmp")));

    // A second client reads the index back.
    QXFileClient reread;
    ASSERT_TRUE(reread.Init(m_fileIO.get(), nullptr));
    EXPECT_EQ(reread.GetCachedEtag(SavePath()), stored->etag);
}

TEST_F(QXFileClientTest, UnchangedFileAnswers304AndIsNotRewritten)
{
    SOutcome uploaded;
    UploadAndWait("saved", uploaded);
    // Setting the time back one hour makes a rewrite visible even if it wrote the same bytes: the
    // file would then carry the current time.
    const auto old = std::filesystem::file_time_type::clock::now() - 1h;
    std::filesystem::last_write_time(OnDisk(SavePath()), old);

    SOutcome downloaded;
    ASSERT_TRUE(m_client.Download(kSave, QXFileClientFilePermissionsPrivate, downloaded.Callback()));
    ASSERT_TRUE(Pump([&] { return downloaded.calls > 0; }));

    EXPECT_TRUE(downloaded.success);
    EXPECT_FALSE(downloaded.error);
    const SWebAPICall load = m_api->GetCalls().back();
    EXPECT_EQ(load.path, "/storage/load");
    // The cached etag travels as If-None-Match, which lets the server answer 304 without a body.
    // The caller still sees a success.
    EXPECT_EQ(load.ifNoneMatch, m_client.GetCachedEtag(SavePath()));
    EXPECT_EQ(std::filesystem::last_write_time(OnDisk(SavePath())), old);
    EXPECT_EQ(ReadWhole(OnDisk(SavePath())), "saved");
}

TEST_F(QXFileClientTest, DownloadFetchesAChangedFileAndRecordsIt)
{
    m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, "from elsewhere");
    SOutcome downloaded;
    ASSERT_TRUE(m_client.Download(kSave, QXFileClientFilePermissionsPrivate, downloaded.Callback()));
    // The task is registered before Download returns, and it cannot finish before the first pump,
    // so this check does not race with the server.
    EXPECT_TRUE(m_client.IsDownloading(kSave));
    ASSERT_TRUE(Pump([&] { return downloaded.calls > 0; }));

    EXPECT_FALSE(m_client.IsDownloading(kSave));
    EXPECT_TRUE(downloaded.success);
    EXPECT_FALSE(downloaded.error);
    EXPECT_EQ(ReadWhole(OnDisk(SavePath())), "from elsewhere");
    EXPECT_EQ(m_client.GetCachedEtag(SavePath()), m_storage->Get(kAppID, kUser, kSave)->etag);
}

// A request still in flight when the HTTP manager goes away is dropped: no answer reaches the caller and
// nothing of the request is left behind (the leak checker fails the binary otherwise).
TEST_F(QXFileClientTest, ARequestDroppedWithTheManagerAnswersNothingAndFreesItsDelivery)
{
    m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, "from elsewhere");
    SOutcome downloaded;
    ASSERT_TRUE(m_client.Download(kSave, QXFileClientFilePermissionsPrivate, downloaded.Callback()));
    // Nothing has been pumped yet, so the request is still undelivered, even if the server has
    // already answered it.
    QXEndpoints::SetHttpRequestManager(nullptr);
    m_http.reset();
    EXPECT_EQ(downloaded.calls, 0);
}

TEST_F(QXFileClientTest, IsFileCachedNeedsTheIndexEntryAndTheFile)
{
    EXPECT_FALSE(m_client.IsFileCached(SavePath()));
    m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, "bytes");
    SOutcome downloaded;
    ASSERT_TRUE(m_client.Download(kSave, QXFileClientFilePermissionsPrivate, downloaded.Callback()));
    ASSERT_TRUE(Pump([&] { return downloaded.calls > 0; }));
    EXPECT_TRUE(m_client.IsFileCached(SavePath()));
    // Only the file goes; its index entry stays. The client must therefore look at the disk as
    // well as at the index.
    std::filesystem::remove(OnDisk(SavePath()));
    EXPECT_FALSE(m_client.IsFileCached(SavePath()));
    // URL downloads keep the files of one folder together.
    EXPECT_EQ(QXFileClient::GetURLCacheFolder("https://h.test/a/b.png"),
              QXFileClient::GetURLCacheFolder("https://h.test/a/c.png"));
    EXPECT_NE(QXFileClient::GetURLCacheFolder("https://h.test/a/b.png"),
              QXFileClient::GetURLCacheFolder("https://h.test/z/b.png"));
}

// Uses a user other than the signed-in one, so the file comes from the public address and not
// through the signed load call.
TEST_F(QXFileClientTest, PublicFileIsFetchedUnsignedAndStoredAsContainer)
{
    m_storage->ChangeFromAnotherDevice(kAppID, "u7", "board.json", "{\"rank\":1}", true);
    SOutcome downloaded;
    ASSERT_TRUE(m_client.Download(std::to_string(kAppID), "u7", "board.json", false, true,
                                  QXFileClientFilePermissionsPublic, downloaded.Callback(), true));
    ASSERT_TRUE(Pump([&] { return downloaded.calls > 0; }));

    EXPECT_TRUE(downloaded.success);
    EXPECT_FALSE(downloaded.error);
    ASSERT_EQ(m_storage->GetPublicRequests().size(), 1u);
    EXPECT_EQ(m_storage->GetPublicRequests()[0], "GET /files/2/u7/board.json");
    const std::string stored = ReadWhole(OnDisk(QXEndpoints::GetCacheKeyPrefix() + "u7/board.json"));
    EXPECT_EQ(stored.substr(0, 6), "QFDATA");
    // The container puts a 14-byte header, starting with QFDATA, before the 10 bytes of
    // {"rank":1}, which makes 24.
    EXPECT_EQ(stored.size(), 14u + 10u);
}

// Shows which error code a caller sees for each kind of failed load: 5 for a wrong signature, 4
// for an error reported by the server, 3 for an HTTP failure whose body is not JSON.
TEST_F(QXFileClientTest, FailuresMapToErrorCodes)
{
    struct Case
    {
        const char *name;
        std::function<void(CLoopbackWebAPI &)> arrange;
        int code;
        // Left empty where the text is not checked.
        std::string reason;
    };
    const Case cases[] = {
        {"bad signature", [](CLoopbackWebAPI &api) { api.SetFault("/storage/load", eWebAPIFault::BadSignature); }, 5,
         "Signatures don't match"},
        {"envelope error",
         [](CLoopbackWebAPI &api) {
             api.Handle("/storage/load", [](const SWebAPICall &) {
                 SWebAPIReply reply;
                 reply.errorType = "ERR_STORAGE";
                 reply.errorReason = "Storage is resting";
                 return reply;
             });
         },
         4, "Storage is resting"},
        {"503 without JSON",
         [](CLoopbackWebAPI &api) {
             api.Handle("/storage/load", [](const SWebAPICall &) {
                 SWebAPIReply reply;
                 reply.status = 503;
                 return reply;
             });
             api.SetFault("/storage/load", eWebAPIFault::NotJSON);
         },
         3, ""},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        StartCase();
        test.arrange(*m_api);
        // The file does exist on the server, so the error can come only from the arranged failure
        // and not from a missing file.
        m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, "x");
        SOutcome downloaded;
        Client().Download(kSave, QXFileClientFilePermissionsPrivate, downloaded.Callback());
        ASSERT_TRUE(Pump([&] { return downloaded.calls > 0; }));
        ASSERT_TRUE(downloaded.error);
        EXPECT_EQ(downloaded.error->code, test.code);
        if (!test.reason.empty())
        {
            EXPECT_EQ(downloaded.error->reason, test.reason);
        }
        if (test.code == 3)
        {
            EXPECT_EQ(downloaded.error->httpStatus, 503);
        }
        EXPECT_FALSE(std::filesystem::exists(OnDisk(SavePath())));
    }
}

TEST_F(QXFileClientTest, TamperedCacheFileIsDroppedAtInit)
{
    SOutcome uploaded;
    UploadAndWait("original", uploaded);
    // One letter changes and the length stays at eight bytes, so comparing sizes would miss it;
    // only the digest gives it away. Were the etag kept, the next load could answer 304 and leave
    // the altered bytes in place.
    std::ofstream(OnDisk(SavePath()), std::ios::binary | std::ios::trunc) << "originaL";

    QXFileClient restarted;
    ASSERT_TRUE(restarted.Init(m_fileIO.get(), nullptr));
    EXPECT_EQ(restarted.GetCachedEtag(SavePath()), "");
}

// The cache holds "mine 1", the server "theirs", and the device uploads "mine 2". The game's
// answer decides which of them survives on each side.
TEST_F(QXFileClientTest, ConflictIsResolvedByTheGamesAnswer)
{
    struct Case
    {
        QXConflictResolutionType answer;
        std::string serverBytes;
        std::string cachedBytes;
        int errorCode;
        bool theirsLeft;
    };
    // Keeping the local file replaces both copies, and taking the server's replaces the cached
    // one. Unresolved changes neither, ends with code 6 and leaves the server's version beside the
    // cached file under the .theirs name.
    const Case cases[] = {
        {QXConflictResolutionKeepLocal, "mine 2", "mine 2", 0, false},
        {QXConflictResolutionTakeServer, "theirs", "theirs", 0, false},
        {QXConflictResolutionUnresolved, "theirs", "mine 1", 6, true},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.answer);
        StartCase();
        SOutcome first;
        UploadAndWait("mine 1", first);
        m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, "theirs");
        // Taken before the second upload, so that it still names the other device's copy.
        const std::string serverEtag = m_storage->Get(kAppID, kUser, kSave)->etag;
        const int saves = m_storage->GetSaveCount();

        int conflicts = 0;
        size_t callsAtAnswer = 0;
        std::string serverName;
        SOutcome second;
        ASSERT_TRUE(Upload("mine 2", second,
                           [&](const std::string &, const std::string &local, const std::string &server,
                               QXConflictResolver_t resolve) {
                               ++conflicts;
                               // Both names are the file's own with a suffix: Profile.save.mine
                               // and Profile.save.theirs.
                               EXPECT_EQ(local, kSave + ".mine");
                               serverName = server;
                               callsAtAnswer = m_api->GetCallCount();
                               // Answered inside the call: the task goes on within this same delivery.
                               resolve(test.answer);
                           }));
        // Waits for the question only, because the next check must run before any further delivery
        // pass.
        ASSERT_TRUE(Pump([&] { return conflicts > 0; }));
        if (test.answer == QXConflictResolutionKeepLocal)
        {
            // The upload request leaves without another delivery pass.
            EXPECT_TRUE(m_api->WaitForRequests(callsAtAnswer + 1, kFileDeliveryLimit));
        }
        ASSERT_TRUE(Pump([&] { return second.calls > 0; }));

        EXPECT_EQ(conflicts, 1);
        EXPECT_EQ(serverName, kSave + ".theirs");
        // The caller is given the .theirs name for each of the three answers, even when the local
        // file won.
        EXPECT_EQ(second.name, kSave + ".theirs");
        EXPECT_EQ(second.error ? second.error->code : 0, test.errorCode);
        EXPECT_EQ(m_storage->Get(kAppID, kUser, kSave)->bytes, test.serverBytes);
        EXPECT_EQ(ReadWhole(OnDisk(SavePath())), test.cachedBytes);
        EXPECT_EQ(std::filesystem::exists(OnDisk(SavePath() + ".theirs")), test.theirsLeft);
        if (test.answer == QXConflictResolutionTakeServer)
        {
            // Taking the server's copy is a matter for the cache alone: no save goes out, and the
            // etag recorded is the one the server already had.
            EXPECT_EQ(m_storage->GetSaveCount(), saves);
            EXPECT_EQ(Client().GetCachedEtag(SavePath()), serverEtag);
            EXPECT_EQ(Client().GetCachedFileDigest(SavePath()), SaltedFileDigest("theirs"));
        }
    }
}

// The program stops after the server stored an upload but before its answer came. At the next start that copy
// is the device's own: the next upload replaces it without a conflict, unless another device wrote after it.
TEST_F(QXFileClientTest, AnUnansweredUploadOfThisDeviceIsNoConflictAtTheNextStart)
{
    struct Case
    {
        bool anotherDeviceAfter;
        int conflicts;
        std::string serverBytes;
    };
    const Case cases[] = {{false, 0, "mine 2"}, {true, 1, "theirs"}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.anotherDeviceAfter);
        StartCase();
        SOutcome first;
        UploadAndWait("mine 0", first);
        // The server carries out one save but keeps its answer back, which leaves the client not
        // knowing that "mine 1" was stored.
        m_api->SetFault(QXEndpoints::kPathStorageSave, eWebAPIFault::Held, 1);
        SOutcome lost;
        ASSERT_TRUE(Upload("mine 1", lost));
        // Watches the server's copy instead of the callback, since the held answer means that the
        // callback will not come.
        ASSERT_TRUE(Pump([&] { return m_storage->Get(kAppID, kUser, kSave)->bytes == "mine 1"; }));
        if (test.anotherDeviceAfter)
            m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, "theirs");
        // The next start: a new client over the same cache folder.
        m_caseClient = std::make_unique<QXFileClient>();
        ASSERT_TRUE(m_caseClient->Init(m_fileIO.get(), nullptr));
        // Released only after the client that sent the upload is gone, so a late answer has no
        // task to reach; lost.calls must stay 0.
        m_api->ReleaseHeld();

        int conflicts = 0;
        SOutcome next;
        // The row without another device expects the callback not to run at all. If it does run,
        // the answer Unresolved keeps the server's copy, so the stored bytes show it too.
        ASSERT_TRUE(Upload("mine 2", next, [&](const std::string &, const std::string &, const std::string &,
                                               QXConflictResolver_t resolve) {
            ++conflicts;
            resolve(QXConflictResolutionUnresolved);
        }));
        ASSERT_TRUE(Pump([&] { return next.calls > 0; }));
        EXPECT_EQ(conflicts, test.conflicts);
        EXPECT_EQ(lost.calls, 0);
        EXPECT_EQ(m_storage->Get(kAppID, kUser, kSave)->bytes, test.serverBytes);
        if (test.conflicts == 0)
        {
            EXPECT_FALSE(next.error);
            EXPECT_EQ(ReadWhole(OnDisk(SavePath())), "mine 2");
            EXPECT_EQ(Client().GetCachedEtag(SavePath()), m_storage->Get(kAppID, kUser, kSave)->etag);
            EXPECT_FALSE(std::filesystem::exists(OnDisk(SavePath() + ".theirs")));
        }
    }
}

// Without a callback nobody can choose, so the upload gives way to the server's copy. Code 7 sets
// this apart from code 6, where the game was asked and left the conflict open.
TEST_F(QXFileClientTest, ConflictWithoutCallbackEndsWithCode7)
{
    SOutcome first;
    UploadAndWait("mine 1", first);
    m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, "theirs");
    SOutcome second;
    UploadAndWait("mine 2", second);
    ASSERT_TRUE(second.error);
    EXPECT_EQ(second.error->code, 7);
    EXPECT_EQ(m_storage->Get(kAppID, kUser, kSave)->bytes, "theirs");
}

// One upload runs per file and one waits behind it. A is running, B waits, and C takes B's place,
// so only A and C reach the server.
TEST_F(QXFileClientTest, OnlyTheLatestQueuedUploadRunsAndTheReplacedOneIsCalledBack)
{
    SOutcome running, replaced, latest;
    ASSERT_TRUE(Upload("A", running));
    ASSERT_TRUE(Upload("B", replaced));
    ASSERT_TRUE(Upload("C", latest));
    // No pump has run yet: B is answered from inside the call that queues C.
    EXPECT_EQ(replaced.calls, 1);
    ASSERT_TRUE(replaced.error);
    EXPECT_EQ(replaced.error->type, "superseded");
    EXPECT_FALSE(replaced.success);

    ASSERT_TRUE(Pump([&] { return latest.calls > 0; }));
    EXPECT_EQ(running.calls, 1);
    EXPECT_FALSE(running.error);
    EXPECT_EQ(replaced.calls, 1);
    // With no conflict callback a conflict would have ended in code 7, so the missing error also
    // shows that C did not treat A's copy as another device's.
    EXPECT_FALSE(latest.error);
    EXPECT_EQ(m_storage->Get(kAppID, kUser, kSave)->bytes, "C");
    EXPECT_EQ(m_storage->GetSaveCount(), 2);
    EXPECT_EQ(m_client.GetImpl()->GetTaskCount(), 0u);
}

// A waiting upload starts only when the running one ends. If that start is refused, its caller
// must still get an answer, or it would wait without end.
TEST_F(QXFileClientTest, QueuedUploadRefusedWhenReissuedIsCalledBack)
{
    SOutcome running, queued;
    ASSERT_TRUE(Upload("A", running));
    ASSERT_TRUE(Upload("B", queued));
    // The session closes before the running upload ends.
    QXManager::Instance()->Init(kAppID, 5, kFileSecret, kFileLive, nullptr, nullptr, nullptr, "iphoneos", {});
    ASSERT_TRUE(Pump([&] { return running.calls > 0; }));

    // Pumping stopped after the pass that answered A, so the waiting upload must have been
    // answered in that same pass.
    ASSERT_EQ(queued.calls, 1);
    ASSERT_TRUE(queued.error);
    EXPECT_EQ(queued.error->type, "cancelled");
    EXPECT_EQ(m_storage->Get(kAppID, kUser, kSave)->bytes, "A");
}

// A second download of the same path does not queue as an upload does. It returns false and its
// callback is not run, so the caller has to look at the return value.
TEST_F(QXFileClientTest, DownloadOfARunningPathIsRefused)
{
    m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, "x");
    SOutcome first, second;
    ASSERT_TRUE(m_client.Download(kSave, QXFileClientFilePermissionsPrivate, first.Callback()));
    EXPECT_FALSE(m_client.Download(kSave, QXFileClientFilePermissionsPrivate, second.Callback()));
    ASSERT_TRUE(Pump([&] { return first.calls > 0; }));
    EXPECT_EQ(second.calls, 0);
}

// An upload first loads the server's version to look for a conflict. If 403 counted as "no such
// file" there, the save would go ahead; it must end the task with code 2 instead.
TEST_F(QXFileClientTest, ForbiddenSignedCallIsAnErrorNotAMissingFile)
{
    m_storage->SetAbsentAnswer(eLoopbackAbsentAnswer::Forbidden);
    SOutcome outcome;
    UploadAndWait("new", outcome);

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 2);
    EXPECT_EQ(outcome.error->httpStatus, 403);
    EXPECT_FALSE(m_storage->Get(kAppID, kUser, kSave));
    EXPECT_EQ(m_client.GetCachedEtag(SavePath()), "");
}

// The load succeeds and the save does not. The cache may change only once the server has stored
// the bytes, so neither the file nor an etag may appear.
TEST_F(QXFileClientTest, UploadTheServerDidNotStoreIsAnErrorAndLeavesTheCache)
{
    m_storage->SetRefuseSaves(true);
    SOutcome outcome;
    UploadAndWait("new", outcome);

    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 4);
    EXPECT_FALSE(std::filesystem::exists(OnDisk(SavePath())));
    EXPECT_EQ(m_client.GetCachedEtag(SavePath()), "");
}

TEST_F(QXFileClientTest, EmptyFileUploadsAndDownloads)
{
    SOutcome uploaded;
    UploadAndWait("", uploaded);
    EXPECT_FALSE(uploaded.error) << uploaded.error->reason;
    EXPECT_EQ(m_storage->Get(kAppID, kUser, kSave)->bytes, "");
    // Reading a missing file also gives an empty string, so existence and size are checked
    // separately.
    EXPECT_TRUE(std::filesystem::exists(OnDisk(SavePath())));
    EXPECT_EQ(std::filesystem::file_size(OnDisk(SavePath())), 0u);
    EXPECT_EQ(m_client.GetCachedFileDigest(SavePath()), SaltedFileDigest(""));

    m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, "");
    SOutcome downloaded;
    ASSERT_TRUE(m_client.Download(kSave, QXFileClientFilePermissionsPrivate, downloaded.Callback()));
    ASSERT_TRUE(Pump([&] { return downloaded.calls > 0; }));
    EXPECT_FALSE(downloaded.error) << downloaded.error->reason;
    EXPECT_TRUE(downloaded.success);
}

// Owner, user and file name become parts of a path below the cache root. Names that could climb
// out of it must be refused before a task is made or a request is sent.
TEST_F(QXFileClientTest, ServerSuppliedIdsNeverLeaveTheCacheRoot)
{
    struct Case
    {
        std::string owner;
        std::string user;
        std::string file;
    };
    // Covers a parent folder in each of the three parts, backslashes as separators, an embedded
    // zero byte and an absolute path. The zero byte is appended as a character, because a literal
    // converted to a string would end there.
    const Case cases[] = {
        {"qxapi", "../x", "f"},
        {"..", "u", "f"},
        {"qxapi", "u", "../../escape"},
        {"qxapi", "u", "a\\..\\b"},
        {"qxapi", "u", std::string("f") + '\0' + "x"},
        {"qxapi", "/tmp", "f"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.owner + "|" + test.user + "|" + test.file);
        SOutcome outcome;
        EXPECT_FALSE(m_client.Download(test.owner, test.user, test.file, false, false, QXFileClientFilePermissionsPublic,
                                       outcome.Callback(), false));
        EXPECT_EQ(outcome.calls, 0);
    }
    SOutcome url;
    // The last part of this URL would become the file name, and here it is "..".
    EXPECT_FALSE(m_client.Download(m_api->GetBaseURL() + "/a/..", url.Callback(), SHttpTimeoutOptions(), false, false));
    EXPECT_EQ(m_client.GetImpl()->GetTaskCount(), 0u);
    EXPECT_TRUE(m_storage->GetPublicRequests().empty());
    EXPECT_TRUE(m_api->GetCalls().empty());

    // An index naming a path outside the root is not followed either.
    const std::string outside = QXEndpoints::GetCacheKeyPrefix() + "../../escape";
    // The system resolves ".." through folders that exist, so the prefix folder must be there
    // before the outside path can be opened.
    std::filesystem::create_directories(OnDisk(QXEndpoints::GetCacheKeyPrefix()));
    std::ofstream(OnDisk(outside), std::ios::binary) << "outside";
    ASSERT_TRUE(std::filesystem::exists(OnDisk(outside)));
    // The digest is right and the file exists, so the entry's path is the only reason left to drop
    // it.
    const std::string entry =
        "{\"" + outside + "\":{\"Data\":\"" + SaltedFileDigest("outside") + "\",\"Etag\":\"e\"}}";
    std::ofstream(OnDisk(QXEndpoints::GetCacheKeyPrefix() + "cache.files"), std::ios::binary) << entry;
    QXFileClient restarted;
    ASSERT_TRUE(restarted.Init(m_fileIO.get(), nullptr));
    EXPECT_EQ(restarted.GetCachedEtag(outside), "");
}

TEST_F(QXFileClientTest, URLDownloadsOnlyOverHttpsAndReportHeaderNamesOnly)
{
    std::vector<AnalyticsEventBuilder> events;
    QFAnalytics::Instance()->SetEventSink(
        [&](const AnalyticsEventBuilder &event, bool, int, unsigned) { events.push_back(event); });
    // The response carries a cookie but no etag. The missing etag is what triggers the event
    // checked below, and the cookie's value is what must not appear in it.
    m_api->HandlePublic("/img/", [](const SLoopbackRequest &) {
        SLoopbackResponse response;
        response.headerLines.push_back("Set-Cookie: token=SECRET123");
        response.body = "PNGDATA";
        return response;
    });

    SOutcome plain;
    const std::string http = "http" + m_api->GetBaseURL().substr(5) + "/img/a.png";
    EXPECT_FALSE(m_client.Download(http, plain.Callback(), SHttpTimeoutOptions(), false, false));

    SOutcome fetched;
    ASSERT_TRUE(m_client.Download(m_api->GetBaseURL() + "/img/a.png", fetched.Callback(), SHttpTimeoutOptions(), false,
                                  false));
    ASSERT_TRUE(Pump([&] { return fetched.calls > 0; }));
    EXPECT_TRUE(fetched.success);
    // The folder is taken from the outcome, because for URL downloads it is derived from the
    // address and not from the user.
    EXPECT_EQ(ReadWhole(OnDisk(fetched.folder + "/" + fetched.name)), "PNGDATA");

    const AnalyticsEventBuilder *missing = nullptr;
    for (const AnalyticsEventBuilder &event : events)
        if (event.GetName() == "MissingEtag")
            missing = &event;
    ASSERT_NE(missing, nullptr);
    for (const auto &[key, value] : missing->GetValues())
    {
        if (key != "headers")
            continue;
        // The header names travel as Base64 text, in lower case with a comma after each. The test
        // decodes them first, since a search in the encoded text would not find the secret even if
        // it were there.
        const std::string names = Base64Decode(value);
        EXPECT_NE(names.find("set-cookie,"), std::string::npos);
        EXPECT_EQ(names.find("SECRET123"), std::string::npos);
    }
}

TEST_F(QXFileClientTest, UploadFromAnEmptyFileSendsZeroBytes)
{
    const std::string local = m_folder.Write("local/empty.save", {});
    // The source lies outside the cache, so it is opened with the policy for external paths.
    std::unique_ptr<IFile> file(m_fileIO->OpenFile(local, m_fileIO->m_externalPolicy, Read));
    ASSERT_TRUE(file);
    SOutcome outcome;
    // A missing file object is refused at once, whereas an open file of zero length is a valid
    // upload.
    EXPECT_FALSE(m_client.Upload(kSave, nullptr, QXFileClientFilePermissionsPrivate, outcome.Callback(), {}, 900000, true));
    ASSERT_TRUE(m_client.Upload(kSave, file.get(), QXFileClientFilePermissionsPrivate, outcome.Callback(), {}, 900000,
                                true));
    // An upload of this name is running at this point, but only downloads count here.
    EXPECT_FALSE(m_client.IsDownloading(kSave));
    ASSERT_TRUE(Pump([&] { return outcome.calls > 0; }));
    file->Close(IFile::NoSync);

    EXPECT_FALSE(outcome.error) << outcome.error->reason;
    EXPECT_EQ(m_storage->Get(kAppID, kUser, kSave)->bytes, "");
    const std::string sent = m_storage->GetLastSaveData();
    EXPECT_NE(sent.find("\"storageEngine\":\"CLOUD:OBJ\""), std::string::npos);
    // The duration passed to Upload appears unchanged in the request, which goes to the buffered
    // save path instead of the ordinary one.
    EXPECT_NE(sent.find("\"maximumBufferDuration\":900000"), std::string::npos);
    EXPECT_EQ(m_api->GetCalls().back().path, "/storage/save/buffer");
}

// With the upload switched off the client only asks whether the server's version conflicts. There
// is none here, so the task ends without an error after a single load, and "local" is not stored.
TEST_F(QXFileClientTest, ConflictCheckWithoutConflictUploadsNothing)
{
    SOutcome outcome;
    ASSERT_TRUE(m_client.GetImpl()->Upload(kSave, "local", QXFileClientFilePermissionsPrivate, outcome.Callback(), {},
                                           false, false, 0));
    ASSERT_TRUE(Pump([&] { return outcome.calls > 0; }));
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.name, kSave);
    EXPECT_FALSE(m_storage->Get(kAppID, kUser, kSave));
    ASSERT_EQ(m_api->GetCalls().size(), 1u);
    EXPECT_EQ(m_api->GetCalls()[0].path, "/storage/load");
}

TEST_F(QXFileClientTest, MissingPublicFileIsReportedAbsentAndNothingIsWritten)
{
    SOutcome outcome;
    ASSERT_TRUE(m_client.Download(std::to_string(kAppID), "u7", "none.json", false, true,
                                  QXFileClientFilePermissionsPublic, outcome.Callback(), false));
    ASSERT_TRUE(Pump([&] { return outcome.calls > 0; }));
    // No success and no error together mean that the file does not exist, so a caller must look at
    // both to tell absence from failure.
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(outcome.error);
    EXPECT_FALSE(std::filesystem::exists(OnDisk(QXEndpoints::GetCacheKeyPrefix() + "u7/none.json")));
}

TEST_F(QXFileClientTest, DeleteCachedFileRemovesOnlyKnownFiles)
{
    SOutcome outcome;
    UploadAndWait("saved", outcome);
    // This file lies in the user's cache folder but has no index entry, so the client does not
    // count it as its own.
    std::ofstream(OnDisk(QXEndpoints::GetCacheKeyPrefix() + kUser + "/stray.save")) << "x";

    // The name is given without the cache prefix, which the client adds itself.
    m_client.DeleteCachedFile(kUser + "/stray.save");
    EXPECT_TRUE(std::filesystem::exists(OnDisk(QXEndpoints::GetCacheKeyPrefix() + kUser + "/stray.save")));
    m_client.DeleteCachedFile(kUser + "/" + kSave);
    EXPECT_FALSE(std::filesystem::exists(OnDisk(SavePath())));
    EXPECT_EQ(m_client.GetCachedEtag(SavePath()), "");
    // The deletion must reach the index on disk too, or the next start would read an entry without
    // a file.
    EXPECT_EQ(ReadWhole(OnDisk(QXEndpoints::GetCacheKeyPrefix() + "cache.files")), "{}");
}

// A null file access is an error only while the client has none. Later it means "keep the present
// one", while a non-null one replaces it.
TEST_F(QXFileClientTest, ALaterInitTakesTheClientOverAndANullOneKeepsIt)
{
    QXFileClient client;
    EXPECT_FALSE(client.Init(nullptr, nullptr));
    EXPECT_TRUE(client.Init(m_fileIO.get(), nullptr));
    EXPECT_TRUE(client.Init(nullptr, nullptr));
    EXPECT_EQ(client.GetImpl()->GetFileIO(), m_fileIO.get());
    // A later application's file access replaces one that may be gone.
    CTempFolderFileIO other;
    EXPECT_TRUE(client.Init(&other, nullptr));
    EXPECT_EQ(client.GetImpl()->GetFileIO(), &other);
}

TEST_F(QXFileClientTest, ALaterInitDropsTheEarlierApplicationsTransfers)
{
    // An upload left running by an application that ended, and one queued behind it.
    SOutcome running, queued;
    ASSERT_TRUE(Upload("A", running));
    ASSERT_TRUE(Upload("B", queued));
    // The count covers running tasks only; the upload waiting behind it is not included.
    ASSERT_EQ(m_client.GetImpl()->GetTaskCount(), 1u);

    // The same file access is passed again, so it is the call itself, and not a changed pointer,
    // that drops the tasks.
    ASSERT_TRUE(m_client.Init(m_fileIO.get(), nullptr));
    EXPECT_EQ(m_client.GetImpl()->GetTaskCount(), 0u);
    // The same file transfers again for the new application, and only its upload lands.
    SOutcome fresh;
    ASSERT_TRUE(Upload("C", fresh));
    ASSERT_TRUE(Pump([&] { return fresh.calls > 0; }));
    EXPECT_FALSE(fresh.error);
    EXPECT_EQ(m_storage->Get(kAppID, kUser, kSave)->bytes, "C");
    // Dropped transfers are not called back, since the application that started them is gone.
    EXPECT_EQ(running.calls + queued.calls, 0);
}

TEST_F(QXFileClientTest, MalformedIndexEntryIsDroppedAloneAtInit)
{
    SOutcome outcome;
    UploadAndWait("kept", outcome);
    const std::string index = OnDisk(QXEndpoints::GetCacheKeyPrefix() + "cache.files");
    std::string text = ReadWhole(index);
    ASSERT_EQ(text.back(), '}');
    // The entry goes in before the closing brace, after the one already there, so the text remains
    // valid JSON. Only the entry's content is wrong: Data is a number and Etag is missing.
    text.insert(text.size() - 1, ",\"" + QXEndpoints::GetCacheKeyPrefix() + "zz\":{\"Data\":5}");
    std::ofstream(index, std::ios::binary | std::ios::trunc) << text;

    QXFileClient restarted;
    ASSERT_TRUE(restarted.Init(m_fileIO.get(), nullptr));
    EXPECT_EQ(restarted.GetCachedEtag(SavePath()), m_storage->Get(kAppID, kUser, kSave)->etag);
}

TEST_F(QXFileClientTest, IndexIsReplacedOnlyThroughItsTemporaryFile)
{
    SOutcome first;
    UploadAndWait("one", first);
    const std::string index = OnDisk(QXEndpoints::GetCacheKeyPrefix() + "cache.files");
    // Saving under another name below would add an entry, so an index that was written anyway
    // could not equal this text.
    const std::string before = ReadWhole(index);
    // The temporary file cannot be made: the index in place must stay as it was.
    std::filesystem::create_directories(index + ".tmp");

    SOutcome second;
    ASSERT_TRUE(Upload("two", second, {}, "Other.save"));
    ASSERT_TRUE(Pump([&] { return second.calls > 0; }));
    EXPECT_EQ(ReadWhole(index), before);
    // The upload itself still counts: the etag is known in memory although the index on disk could
    // not be replaced.
    EXPECT_NE(m_client.GetCachedEtag(QXEndpoints::GetCacheKeyPrefix() + kUser + "/Other.save"), "");
}

// Replacing a cached file takes several steps: open a temporary copy, write it, read it back and
// move it into place. Whichever step fails, the old file, its entry and the index on disk must
// remain together.
TEST_F(QXFileClientTest, FailedCacheWriteKeepsTheOldCopyAndItsIndexEntry)
{
    auto faulty = std::make_unique<CFaultyCacheFileIO>();
    // m_fileIO knows only the base type, so this reference keeps Arm within reach. It stays valid
    // after the move, because only the pointer changes hands.
    CFaultyCacheFileIO &fileIO = *faulty;
    m_fileIO = std::move(faulty);
    // The fixture's client was initialised with the file access just replaced, so this test works
    // through Client() only.
    m_caseClient = std::make_unique<QXFileClient>();
    ASSERT_TRUE(m_caseClient->Init(m_fileIO.get(), nullptr));
    SOutcome uploaded;
    UploadAndWait("old copy", uploaded);
    ASSERT_TRUE(uploaded.success);
    const std::string oldEtag = Client().GetCachedEtag(SavePath());
    const std::string index = OnDisk(QXEndpoints::GetCacheKeyPrefix() + "cache.files");
    const std::string oldIndex = ReadWhole(index);
    ASSERT_FALSE(oldEtag.empty());

    struct Case
    {
        const char *name;
        eCacheWriteFault fault;
        size_t size;
        int code;
    };
    // Larger than the file layer's buffer, so the full disk refuses the write itself; smaller, so it takes the
    // write and drops it at the sync.
    constexpr size_t kLarge = 100 * 1024;
    // A copy that cannot be opened gives code 4, while a failure after that point gives code 10.
    const Case cases[] = {
        {"temporary copy cannot be opened", eCacheWriteFault::OpenTemporary, 20, 4},
        {"full disk, large file", eCacheWriteFault::FullDisk, kLarge, 10},
        {"full disk, small file", eCacheWriteFault::FullDisk, 20, 10},
        {"copy changed before it is read back", eCacheWriteFault::ReadBack, kLarge, 10},
        {"copy cannot be moved into place", eCacheWriteFault::Rename, 20, 10},
    };
    int round = 0;
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // The round number makes the content differ from the last round's. The first fault gives
        // 20 letters and "1", 21 bytes in all.
        const std::string fresh = std::string(test.size, 'n') + std::to_string(++round);
        m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, fresh);
        fileIO.Arm(test.fault, SavePath());
        SOutcome downloaded;
        ASSERT_TRUE(Client().Download(kSave, QXFileClientFilePermissionsPrivate, downloaded.Callback()));
        ASSERT_TRUE(Pump([&] { return downloaded.calls > 0; }));

        EXPECT_FALSE(downloaded.success);
        ASSERT_TRUE(downloaded.error);
        EXPECT_EQ(downloaded.error->code, test.code);
        EXPECT_EQ(ReadWhole(OnDisk(SavePath())), "old copy");
        // What stood in the temporary copy's way is left alone; a copy that was made is removed.
        const std::string temporary = OnDisk(GetCacheTemporaryName(SavePath()));
        // The status is that of the entry itself, without following it, so a left-over link to
        // /dev/full would count as left behind.
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(temporary)),
                  test.fault == eCacheWriteFault::OpenTemporary);
        // Clears the directory made by the first fault, which would otherwise block the next round
        // as well.
        std::filesystem::remove(temporary);
        EXPECT_EQ(Client().GetCachedEtag(SavePath()), oldEtag);
        EXPECT_EQ(Client().GetCachedFileDigest(SavePath()), SaltedFileDigest("old copy"));
        // Had the etag of the refused copy been recorded, the next load would answer 304 and the
        // old bytes would pass for the new ones.
        EXPECT_EQ(ReadWhole(index), oldIndex);
    }

    // Without a fault the new copy and its entry replace the old ones.
    fileIO.Arm(eCacheWriteFault::None, SavePath());
    SOutcome downloaded;
    ASSERT_TRUE(Client().Download(kSave, QXFileClientFilePermissionsPrivate, downloaded.Callback()));
    ASSERT_TRUE(Pump([&] { return downloaded.calls > 0; }));
    EXPECT_TRUE(downloaded.success);
    EXPECT_FALSE(downloaded.error);
    // The server still has the last round's file, 20 letters and the digit 5. That it arrives now
    // shows that the failed rounds left no etag for it.
    EXPECT_EQ(ReadWhole(OnDisk(SavePath())).size(), 20u + 1u);
    EXPECT_EQ(Client().GetCachedEtag(SavePath()), m_storage->Get(kAppID, kUser, kSave)->etag);
    EXPECT_FALSE(std::filesystem::exists(OnDisk(GetCacheTemporaryName(SavePath()))));
}

TEST_F(QXFileClientTest, DownloadLargerThanTheFileLimitFailsAndKeepsTheOldCopy)
{
    SOutcome uploaded;
    UploadAndWait("small", uploaded);
    const std::string oldEtag = m_client.GetCachedEtag(SavePath());
    SQXWebAPISettings settings = QXEndpoints::GetSettings();
    // Lowered only after the small file is cached, so the upload is not affected. One KiB gives
    // the 1024 bytes named in the error text.
    settings.maxFileKiB = 1;
    QXEndpoints::SetSettings(settings);
    // Two kilobytes that do not compress: well over one in the signed answer.
    std::string bytes(2048, '\0');
    uint32_t state = 7;
    for (char &byte : bytes)
    {
        // Unsigned arithmetic wraps at 32 bits, and the fixed start value gives the same bytes on
        // every run. The first step gives 1025555898, whose top byte is 61; 61 % 26 is 9, the
        // letter j. With 26 letters even ideal packing of 2048 bytes needs about 1200, still above
        // the limit.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>('a' + (state >> 24) % 26);
    }
    m_storage->ChangeFromAnotherDevice(kAppID, kUser, kSave, bytes);

    SOutcome downloaded;
    ASSERT_TRUE(m_client.Download(kSave, QXFileClientFilePermissionsPrivate, downloaded.Callback()));
    ASSERT_TRUE(Pump([&] { return downloaded.calls > 0; }));

    EXPECT_FALSE(downloaded.success);
    ASSERT_TRUE(downloaded.error);
    EXPECT_EQ(downloaded.error->code, 2);
    EXPECT_EQ(downloaded.error->reason, "The answer is larger than the limit of 1024 bytes");
    // The answer is refused before it reaches the cache, so the old copy and its etag still belong
    // together.
    EXPECT_EQ(ReadWhole(OnDisk(SavePath())), "small");
    EXPECT_EQ(m_client.GetCachedEtag(SavePath()), oldEtag);
}
