#include "Networking/QXAPI/QXSKUSettings.h"

#include "Events/EventManager.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/Impl/QXSKUSettingsImpl.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Platform/Shared/BasePointers.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"
#include "Support/WebAPI/LoopbackDocsSession.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A made-up secret of the right form, for tests only.
const std::string kSKUSecret = "1A2B3C4D5E6F7081";
constexpr uint32_t kSKUAppID = 2;
constexpr uint32_t kSKUSkuID = 5;
const std::string kBuildMap = R"({"1.4.0":{"branch":"beta","status":"live"},"Default":{"branch":"main"}})";
const std::string kBetaSettings = R"({"settings":{"SKU_polling":{"should_poll":true},"network":{"port":9}}})";

// Seconds of the retry timer's clock; tests move it instead of waiting.
double s_skuNow = 1000.0;
double SKUClock()
{
    return s_skuNow;
}

// The names of the settings events delivered, in order.
class CSKUEventLog : public IObserver
{
public:
    explicit CSKUEventLog(CEventManager &manager) : m_manager(&manager)
    {
        for (const std::type_info *type : Types())
            manager.Subscribe(this, *type);
    }
    ~CSKUEventLog() override
    {
        if (m_manager != nullptr)
            for (const std::type_info *type : Types())
                m_manager->Unsubscribe(this, *type);
    }
    void OnEvent(IEvent *event, bool &) override
    {
        if (dynamic_cast<QXSKUSettingsAvailableEvent *>(event) != nullptr)
            names.push_back("Available");
        else if (dynamic_cast<QXSKUSettingsUpdatedEvent *>(event) != nullptr)
            names.push_back("Updated");
        else if (dynamic_cast<QXSKUSettingsCacheAvailableEvent *>(event) != nullptr)
            names.push_back("CacheAvailable");
    }
    void OnManagerDestroyed() override { m_manager = nullptr; }

    std::vector<std::string> names;

private:
    static std::vector<const std::type_info *> Types()
    {
        return {&typeid(QXSKUSettingsAvailableEvent), &typeid(QXSKUSettingsUpdatedEvent),
                &typeid(QXSKUSettingsCacheAvailableEvent)};
    }
    CEventManager *m_manager;
};

std::string SKUEnvelope(const std::string &data, const std::string &secret)
{
    return R"({"data":)" + json_spirit::write(json_spirit::mValue(data)) + R"(,"error":null,"sig":")" +
           CLoopbackWebAPI::MakeAnswerSignature(secret, data) + "\"}";
}

class QXSKUSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server = std::make_unique<CLoopbackDocsSession>(kSKUSecret, kSKUAppID, kSKUSkuID);
        ASSERT_TRUE(m_server->ready);
        m_docs = m_server->docs.get();
        m_docs->SetBuildMap(kSKUAppID, kBuildMap);
        m_docs->SetSettings(Md5Hex("2_5beta"), kBetaSettings);
        m_fileIO = std::make_unique<CTempFolderFileIO>();
        m_pointers.m_pFileIO = m_fileIO.get();
        m_pointers.m_pEventManager = &m_events;
        NewRun();
    }

    void TearDown() override
    {
        m_settings.reset();
        m_fileClient.reset();
        m_server.reset();
    }

    // As the program starts again: a new file client reading the cache index back, new settings.
    void NewRun()
    {
        m_settings.reset();
        m_fileClient = std::make_unique<QXFileClient>();
        ASSERT_TRUE(m_fileClient->Init(m_fileIO.get(), nullptr));
        m_settings = std::make_unique<QXSKUSettings>(m_fileClient.get(), &SKUClock);
        m_log.names.clear();
    }

    bool Init(QXSKUSettingsReadyCallback_t ready = {})
    {
        return m_settings->Init(m_pointers, kSKUAppID, kSKUSkuID, {"1.4.0", "Default"}, std::move(ready));
    }

    // Delivers completions and then the queued events once the settings are idle; false past the limit.
    bool WaitIdle()
    {
        if (!m_server->DeliverUntil([this] { return !m_settings->IsBusy(); }))
            return false;
        m_events.ProcessQueuedEvents();
        return true;
    }

    // What the owner does each frame once a retry has waited more than five seconds.
    void OwnerRetries()
    {
        ASSERT_TRUE(m_settings->IsRetryPending());
        s_skuNow += 5.5;
        EXPECT_EQ(m_settings->GetSecondsSinceRetryScheduled(), 5u);
        s_skuNow += 0.6;
        ASSERT_GT(m_settings->GetSecondsSinceRetryScheduled(), 5u);
        m_settings->Refresh(m_settings->GetRetryCount() + 1);
        ASSERT_TRUE(WaitIdle());
    }

    std::string SettingsCachePath() const
    {
        return QXEndpoints::GetCacheKeyPrefix() + "qxapi/skusettings/" + Md5Hex("2_5beta") + ".json";
    }

    CEventManager m_events;
    CSKUEventLog m_log {m_events};
    std::unique_ptr<CLoopbackDocsSession> m_server;
    CLoopbackAppDocs *m_docs = nullptr;
    std::unique_ptr<CTempFolderFileIO> m_fileIO;
    IBasePointers m_pointers;
    std::unique_ptr<QXFileClient> m_fileClient;
    std::unique_ptr<QXSKUSettings> m_settings;
};
}

TEST(QXSKUBuildMap, BranchIsTheFirstUsableBuildOfTheList)
{
    struct Case
    {
        const char *name;
        std::string map;
        std::string build;  // expected; starts as "old"
        std::string branch; // expected; starts as "previous"
    };
    const Case cases[] = {
        {"first build matches", kBuildMap, "1.4.0", "beta"},
        {"deprecated skipped", R"({"1.4.0":{"branch":"beta","status":"deprecated"},"Default":{"branch":"main"}})",
         "Default", "main"},
        {"empty branch skipped", R"({"1.4.0":{"branch":""},"Default":{"branch":"main"}})", "Default", "main"},
        {"no branch skipped", R"({"1.4.0":{"status":"live"},"Default":{"branch":"main"}})", "Default", "main"},
        {"non-object skipped", R"({"1.4.0":"beta","Default":{"branch":"main"}})", "Default", "main"},
        {"only deprecated: no branch, build kept", R"({"Default":{"branch":"main","status":"deprecated"}})", "old",
         ""},
        {"nothing listed", R"({"2.0":{"branch":"x"}})", "old", ""},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        std::string build = "old";
        std::string branch = "previous";
        ASSERT_TRUE(ParseSKUBuildMap(SKUEnvelope(test.map, kSKUSecret), kSKUSecret, {"1.4.0", "Default"}, build,
                                     branch));
        EXPECT_EQ(build, test.build);
        EXPECT_EQ(branch, test.branch);
    }
    // The settings file of no branch is named by the ids alone.
    EXPECT_EQ(MakeSKUSettingsCacheName(2, 5, ""), Md5Hex("2_5"));
    EXPECT_EQ(MakeSKUSettingsCacheName(2, 5, "beta"), Md5Hex("2_5beta"));
}

TEST(QXSKUBuildMap, UnreadableOrUnsignedMapsAreRefusedAndChangeNothing)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::string secret;
        const char *log;
    };
    const Case cases[] = {
        {"not JSON", "<html>", kSKUSecret, "Failed to parse SKU build map file"},
        {"error envelope", R"({"data":"{}","error":{"type":"X","details":{"reason":"r","fix":"f"}},"sig":"s"})",
         kSKUSecret, "Failed to parse SKU build map file"},
        {"signed with another key", SKUEnvelope(kBuildMap, "FFFFFFFFFFFFFFFF"), kSKUSecret,
         "Failed to verify SKU build map file"},
        {"no secret", SKUEnvelope(kBuildMap, ""), "", "Failed to verify SKU build map file"},
        {"data not an object", SKUEnvelope("[1]", kSKUSecret), kSKUSecret, "Failed to parse SKU build map"},
        {"mistyped status", SKUEnvelope(R"({"1.4.0":{"branch":"b","status":3}})", kSKUSecret), kSKUSecret,
         "Failed to parse SKU build map"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CLogCapture log;
        std::string build = "old";
        std::string branch = "previous";
        EXPECT_FALSE(ParseSKUBuildMap(test.text, test.secret, {"1.4.0"}, build, branch));
        EXPECT_TRUE(log.Contains(test.log)) << log.Text();
        EXPECT_EQ(build, "old");
        EXPECT_EQ(branch, "previous");
    }
    // The copy the file client keeps is a container.
    std::string build;
    std::string branch;
    EXPECT_TRUE(ParseSKUBuildMap(QFDataContainer::Wrap(SKUEnvelope(kBuildMap, kSKUSecret)), kSKUSecret,
                                 {"1.4.0"}, build, branch));
    EXPECT_EQ(branch, "beta");
}

TEST(QXSKUSettingsFile, DigestContainerAndSettingsObjectAreChecked)
{
    const std::string good = QFDataContainer::Wrap(kBetaSettings);
    struct Case
    {
        const char *name;
        std::string text;
        std::string digest;
        const char *log; // null: read
    };
    const std::string plain = kBetaSettings;
    const std::string noSettings = QFDataContainer::Wrap(R"({"other":{}})");
    const std::string settingsArray = QFDataContainer::Wrap(R"({"settings":[]})");
    const Case cases[] = {
        {"read", good, SaltedFileDigest(good), nullptr},
        {"tampered", good + " ", SaltedFileDigest(good), "Failed to parse SKU file: SKU file: JSON Parse Error 0x02"},
        {"no digest recorded", good, "", "Failed to parse SKU file: SKU file: JSON Parse Error 0x02"},
        {"not a container", plain, SaltedFileDigest(plain), "SKU file: JSON Parse Error 0x03"},
        {"no settings", noSettings, SaltedFileDigest(noSettings), "Couldn't find 'settings' object in SKU file"},
        {"settings not an object", settingsArray, SaltedFileDigest(settingsArray),
         "Couldn't find 'settings' object in SKU file"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CLogCapture log;
        json_spirit::mObject target;
        target["kept"] = 1;
        const bool read = ParseSKUSettings(test.text, test.digest, target);
        EXPECT_EQ(read, test.log == nullptr);
        if (test.log != nullptr)
        {
            EXPECT_TRUE(log.Contains(test.log)) << log.Text();
            EXPECT_EQ(target.count("kept"), 1u);
        }
        else
        {
            EXPECT_EQ(target.count("network"), 1u);
            EXPECT_EQ(target.count("kept"), 0u);
        }
    }
}

TEST_F(QXSKUSettingsTest, BranchSettingsArriveOnceAvailableThenUpdated)
{
    int readyCalls = 0;
    ASSERT_TRUE(Init([&](const QXError *error) {
        ++readyCalls;
        EXPECT_EQ(error, nullptr);
    }));
    EXPECT_TRUE(m_settings->IsBusy());
    ASSERT_TRUE(WaitIdle());

    EXPECT_TRUE(m_settings->IsDownloadComplete());
    EXPECT_EQ(m_settings->GetBuild(), "1.4.0");
    EXPECT_EQ(m_settings->GetBranch(), "beta");
    EXPECT_FALSE(m_settings->GetETag().empty());
    EXPECT_EQ(m_settings->GetETag(), m_fileClient->GetCachedEtag(SettingsCachePath()));
    EXPECT_EQ(m_settings->GetSetting("network", false).get_obj().at("port").get_int(), 9);
    EXPECT_TRUE(m_settings->GetSetting("absent", true).is_null());
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(m_log.names, std::vector<std::string>({"Available"}));
    const std::vector<std::string> requests = m_docs->GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "GET /docs/appdocs/2/appdocs/skuBranch");
    EXPECT_EQ(requests[1], "GET /docs/qxapi/skusettings/" + Md5Hex("2_5beta") + ".json");

    // A run downloads once: a second Init changes nothing.
    EXPECT_FALSE(Init());
    EXPECT_FALSE(m_settings->IsBusy());

    // Unchanged files answer 304 and the settings are announced as updated.
    m_settings->Refresh(0);
    EXPECT_FALSE(m_settings->IsDownloadComplete());
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(m_settings->IsDownloadComplete());
    EXPECT_EQ(m_docs->GetRequests().back(),
              "GET /docs/qxapi/skusettings/" + Md5Hex("2_5beta") + ".json If-None-Match");

    // A changed file replaces the settings.
    m_docs->SetSettings(Md5Hex("2_5beta"), R"({"settings":{"network":{"port":10}}})");
    m_settings->Refresh(0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_settings->GetSetting("network", false).get_obj().at("port").get_int(), 10);
    EXPECT_TRUE(m_settings->GetSetting("SKU_polling", false).is_null());
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(m_log.names, std::vector<std::string>({"Available", "Updated", "Updated"}));
}

TEST_F(QXSKUSettingsTest, RefreshWhileBusyOnlyQueues)
{
    ASSERT_TRUE(Init());
    m_settings->Refresh(0);
    EXPECT_TRUE(m_settings->IsRefreshQueued());
    EXPECT_TRUE(m_settings->IsBusy());
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(m_settings->IsDownloadComplete());
    // The queued refresh waits for the owner; the chain under way ran once.
    EXPECT_TRUE(m_settings->IsRefreshQueued());
    EXPECT_EQ(m_docs->CountRequests("/skuBranch"), 1);
    EXPECT_EQ(m_log.names, std::vector<std::string>({"Available"}));
}

TEST_F(QXSKUSettingsTest, ServerDownRetriesTwiceThenReadsTheCachedCopies)
{
    ASSERT_TRUE(Init());
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(m_settings->IsDownloadComplete());

    NewRun();
    m_docs->SetDown(true);
    CLogCapture log;
    ASSERT_TRUE(Init());
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(m_settings->IsRetryPending());
    EXPECT_EQ(m_settings->GetRetryCount(), 1u);
    EXPECT_EQ(m_settings->GetSecondsSinceRetryScheduled(), 0u);
    OwnerRetries();
    EXPECT_TRUE(m_settings->IsRetryPending());
    EXPECT_EQ(m_settings->GetRetryCount(), 2u);
    EXPECT_TRUE(m_log.names.empty());

    // The third attempt: the cached map gives the branch, the cached settings stand in.
    OwnerRetries();
    EXPECT_FALSE(m_settings->IsRetryPending());
    EXPECT_FALSE(m_settings->IsDownloadComplete());
    EXPECT_EQ(m_settings->GetBranch(), "beta");
    EXPECT_EQ(m_log.names, std::vector<std::string>({"CacheAvailable"}));
    EXPECT_TRUE(m_settings->GetSetting("network", false).is_null());
    EXPECT_EQ(m_settings->GetSetting("network", true).get_obj().at("port").get_int(), 9);
    EXPECT_TRUE(log.Contains("Failed to download sku build map file")) << log.Text();
    EXPECT_EQ(m_docs->CountRequests(".json"), 2);

    // The cache is read once per run.
    m_settings->Refresh(4);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_log.names, std::vector<std::string>({"CacheAvailable"}));
}

TEST_F(QXSKUSettingsTest, SettingsFailuresCarryTheChainsAttemptToTheCache)
{
    ASSERT_TRUE(Init());
    ASSERT_TRUE(WaitIdle());

    // The map still downloads; only the settings file is gone.
    NewRun();
    m_docs->RemoveFile("/qxapi/skusettings/" + Md5Hex("2_5beta") + ".json");
    ASSERT_TRUE(Init());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_settings->GetRetryCount(), 1u);
    OwnerRetries();
    EXPECT_EQ(m_settings->GetRetryCount(), 2u);
    OwnerRetries();
    EXPECT_FALSE(m_settings->IsRetryPending());
    EXPECT_EQ(m_log.names, std::vector<std::string>({"CacheAvailable"}));
    EXPECT_EQ(m_settings->GetSetting("network", true).get_obj().at("port").get_int(), 9);
}

TEST_F(QXSKUSettingsTest, TamperedCachedSettingsAreRefusedByTheirDigest)
{
    ASSERT_TRUE(Init());
    ASSERT_TRUE(WaitIdle());
    {
        std::ofstream damage(m_fileIO->PathOf(Cache, SettingsCachePath()), std::ios::binary | std::ios::app);
        damage << " ";
    }

    NewRun();
    m_docs->SetDown(true);
    CLogCapture log;
    ASSERT_TRUE(Init());
    ASSERT_TRUE(WaitIdle());
    OwnerRetries();
    OwnerRetries();
    EXPECT_TRUE(log.Contains("Failed to parse SKU file: SKU file: JSON Parse Error 0x02")) << log.Text();
    EXPECT_TRUE(log.Contains("Failed to read cached SKU file into cached data?"));
    EXPECT_TRUE(m_log.names.empty());
    EXPECT_TRUE(m_settings->GetSetting("network", true).is_null());
}

TEST_F(QXSKUSettingsTest, AFileThatFailsToReadKeepsTheOwnerPolling)
{
    m_docs->SetSettings(Md5Hex("2_5beta"), R"({"no_settings":{}})");
    int readyCalls = 0;
    CLogCapture log;
    ASSERT_TRUE(Init([&](const QXError *) { ++readyCalls; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(log.Contains("Couldn't find 'settings' object in SKU file"));
    EXPECT_FALSE(m_settings->IsDownloadComplete());
    EXPECT_TRUE(m_settings->IsRetryPending());
    EXPECT_TRUE(m_log.names.empty());

    // Still the run's first settings once a readable file comes.
    m_docs->SetSettings(Md5Hex("2_5beta"), kBetaSettings);
    OwnerRetries();
    EXPECT_TRUE(m_settings->IsDownloadComplete());
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(m_log.names, std::vector<std::string>({"Available"}));
}

TEST_F(QXSKUSettingsTest, RefusedDownloadsCountAsFailedAttempts)
{
    QXEndpoints::SetHttpRequestManager(nullptr);
    CLogCapture log;
    ASSERT_TRUE(Init());
    EXPECT_FALSE(m_settings->IsBusy());
    EXPECT_TRUE(m_settings->IsRetryPending());
    EXPECT_EQ(m_settings->GetRetryCount(), 1u);
    EXPECT_EQ(log.Count("Failed to download sku build map file"), 1u) << log.Text();
}

TEST(QXSKUSettingsStandIn, SetDocumentAndResetServeTestsAndTools)
{
    QXSKUSettings settings(nullptr, &SKUClock);
    json_spirit::mObject document;
    document["settings"] = json_spirit::mObject();
    settings.SetDocument(document);
    EXPECT_TRUE(settings.IsDownloadComplete());
    EXPECT_FALSE(settings.GetSetting("settings", false).is_null());
    settings.Reset();
    EXPECT_FALSE(settings.IsDownloadComplete());
    EXPECT_TRUE(settings.GetSettings().empty());
}
