/*
 * Tests the manager of event panel images in two settings. The plain tests build it without base
 * pointers and check ordering, hashing, filtering and log messages under a fixed clock. The
 * QXEventsPanelImages tests give it a real file client, texture loader and texture manager against
 * a loopback server: ProcessDownloads starts the requests, the session delivers the answers, and a
 * finished image becomes a cached texture whose loader events then lead to a sprite. The size
 * class of the device comes from the global screen metrics, so tests that depend on it set and
 * reset them.
 */
#include "VeLOHelpers/QXEventsPanelManager.h"

#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Checksum/Checksum.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"
#include "Support/WebAPI/LoopbackDocsSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace EventsPanelTestDetail
{
// A made-up secret of the right form, for tests only.
const std::string kPanelSecret = "0123456789ABCDEF";
// Texture quality one above tablet: the device's size class is Ultra.
constexpr int kPanelUltraQuality = SScreenMetrics::kTextureQualityTablet + 1;
// The fixed time of the test clock. A window from 0 to 9000 contains it, and tests of the edges
// use this value itself as start or end.
constexpr uint64_t kPanelNow = 5000;

// The device is Ultra while it lives.
struct SUltraDevice
{
    // The screen metrics are global, so the destructor resets the quality even when an assertion
    // leaves the test early. It sets the low quality, not the value found before.
    SUltraDevice() { GetScreenMetrics()->textureQuality = kPanelUltraQuality; }
    ~SUltraDevice() { GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow; }
};

std::unique_ptr<QXEventsPanelManager> OfflinePanel(uint64_t now = kPanelNow)
{
    auto manager = std::make_unique<QXEventsPanelManager>(nullptr);
    manager->SetClock([now] { return now; });
    // rfind with position 0 can match at the start alone, which makes it a prefix test. The slash
    // that ends the prefix keeps out longer host names that begin with the same text.
    manager->SetImageURLFilter([](const std::string &url) { return url.rfind("https://cdn.example.test/", 0) == 0; });
    return manager;
}

std::string PanelURL(const std::string &file)
{
    return "https://cdn.example.test/panels/" + file;
}

// Keeps the order of the entries, so a comparison with a list of ids checks the sorting as well as
// the content.
std::vector<std::string> PanelIds(const std::vector<SEventsPanelEntry> &entries)
{
    std::vector<std::string> ids;
    for (const SEventsPanelEntry &entry : entries)
        ids.push_back(entry.id);
    return ids;
}

// Rebuilds the hash of one entry independently of the manager: the checksum of the id plus that of
// the start time, wrapping at 32 bits. The manager's hash is the sum over its entries, so their
// order does not affect it.
uint32_t ExpectedPanelHash(const std::string &id, uint64_t start)
{
    unsigned char bytes[8];
    // Writes the start as eight bytes, lowest first, whatever the byte order of the machine: 1000
    // becomes E8 03 and six zeros.
    for (unsigned int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(start >> (8 * i));
    return CalculateCRC32B(id.data(), static_cast<unsigned int>(id.size())) + CalculateCRC32B(bytes, 8);
}

TEST(QXEventsPanelManager, ResolutionMarkerFollowsTheOverrides)
{
    SUltraDevice ultra;
    auto manager = OfflinePanel();
    EXPECT_EQ(manager->ResolveImageUrl("https://h/{{RES}}/a_{{RES}}.png"), "https://h/ULTRA/a_ULTRA.png");
    EXPECT_EQ(manager->ResolveImageUrl("https://h/a.png"), "https://h/a.png");
    // The first number is the size class the override applies to, the second its replacement. This
    // Ultra device is class 4 and now resolves as class 2, HIGH.
    manager->SetTextureSizeOverride(4, 2);
    EXPECT_EQ(manager->GetEffectiveTextureSize(), 2);
    EXPECT_EQ(manager->ResolveImageUrl("https://h/{{RES}}/a_{{RES}}.png"), "https://h/HIGH/a_HIGH.png");
    // An override of another size leaves this device alone.
    auto other = OfflinePanel();
    other->SetTextureSizeOverride(1, 2);
    EXPECT_EQ(other->ResolveImageUrl("{{RES}}"), "ULTRA");
}

TEST(QXEventsPanelManager, OrderDedupeAndContentHash)
{
    // The content checksum, with its check value.
    EXPECT_EQ(CalculateCRC32B("abc", 3), 0x2631AEA1u);
    auto manager = OfflinePanel();
    manager->AddPanel("one", "n", PanelURL("1.png"), "", "", 1, 1000, 9000);
    manager->AddPanel("early", "n", PanelURL("2.png"), "", "", 0, 1000, 9000);
    manager->AddPanel("late", "n", PanelURL("3.png"), "Store", "sku", 0, 2000, 9000);
    // Lower priority numbers come first, and within one priority the later start wins: "late" (0,
    // 2000), "early" (0, 1000), then "one" (1, 1000).
    EXPECT_EQ(PanelIds(manager->GetActivePanels(20)), (std::vector<std::string> {"late", "early", "one"}));
    const uint32_t hash = manager->GetContentHash();
    EXPECT_EQ(hash, ExpectedPanelHash("one", 1000) + ExpectedPanelHash("early", 1000) +
                        ExpectedPanelHash("late", 2000));
    // The same entry again adds nothing.
    manager->AddPanel("early", "n", PanelURL("2.png"), "", "", 0, 1000, 9000);
    EXPECT_EQ(manager->GetActivePanels(20).size(), 3u);
    EXPECT_EQ(manager->GetContentHash(), hash);
    // The same id with another start is a second entry; FindPanel gives the first in panel order.
    manager->AddPanel("early", "n", PanelURL("2.png"), "", "", 0, 3000, 9000);
    // The new entry starts at 3000 and so leads priority 0. Identity is the id together with the
    // start, which is why both "early" entries remain.
    EXPECT_EQ(PanelIds(manager->GetActivePanels(20)), (std::vector<std::string> {"early", "late", "early", "one"}));
    EXPECT_EQ(manager->GetContentHash(), hash + ExpectedPanelHash("early", 3000));
    ASSERT_NE(manager->FindPanel("early"), nullptr);
    EXPECT_EQ(manager->FindPanel("early")->start, 3000u);
    EXPECT_EQ(manager->FindPanel("late")->action, "Store");
    EXPECT_EQ(manager->FindPanel("late")->imageFile, "3.png");
    EXPECT_EQ(manager->FindPanel("missing"), nullptr);
}

TEST(QXEventsPanelManager, ActivePanelsAreCappedAndEndsAreExclusive)
{
    auto manager = OfflinePanel(kPanelNow);
    // The priorities follow the numbers, so "p10" sorts after "p9" although it would come earlier
    // as text.
    for (int i = 0; i < 12; ++i)
        manager->AddPanel("p" + std::to_string(i), "n", PanelURL("p.png"), "", "", i, 0, 9000);
    // With priority -1 this entry would lead the list if it counted, so "p0" at the front shows
    // that a window ending now is closed.
    manager->AddPanel("ends-now", "n", PanelURL("e.png"), "", "", -1, 0, kPanelNow);
    manager->AddPanel("starts-now", "n", PanelURL("s.png"), "", "", 99, kPanelNow, 9000);
    const std::vector<SEventsPanelEntry> ten = manager->GetActivePanels(10);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.front().id, "p0");
    EXPECT_EQ(ten.back().id, "p9");
    const std::vector<SEventsPanelEntry> all = manager->GetActivePanels(100);
    // The twelve numbered panels plus "starts-now", whose start is inclusive; its priority 99 puts
    // it last.
    EXPECT_EQ(all.size(), 13u);
    EXPECT_EQ(all.back().id, "starts-now");
    EXPECT_TRUE(manager->HasActivePanel());
    EXPECT_FALSE(manager->AreActivePanelImagesDownloaded());
    EXPECT_FALSE(OfflinePanel()->HasActivePanel());
    // With no active panel there is no image to wait for, so the answer is true.
    EXPECT_TRUE(OfflinePanel()->AreActivePanelImagesDownloaded());
}

TEST(QXEventsPanelManager, RefreshRebuildsFromEventsWithIcons)
{
    CSpecialEvents events;
    json_spirit::mValue list;
    // Four windows around the time 5000: "a" ends exactly now, "b" is still to come, "gone" ended
    // one second earlier, and "plain" runs but has no icon. The rebuild keeps "a" and "b".
    ASSERT_TRUE(json_spirit::read(R"([
        {"type":"news","id":"a","start":1000,"end":5000,"rewards":[],"metadata":{},"priority":2,
         "icon":"https://cdn.example.test/panels/a.png"},
        {"type":"news","id":"b","start":6000,"end":7000,"rewards":[],"metadata":{},
         "icon":"https://cdn.example.test/panels/b.png"},
        {"type":"news","id":"gone","start":0,"end":4999,"rewards":[],"metadata":{},
         "icon":"https://cdn.example.test/panels/g.png"},
        {"type":"news","id":"plain","start":0,"end":9000,"rewards":[],"metadata":{}}])",
                                  list));
    events.LoadSpecialEventList(list);
    auto manager = OfflinePanel(kPanelNow);
    manager->RefreshFromSpecialEvents(&events);
    const uint32_t hash = manager->GetContentHash();
    EXPECT_EQ(hash, ExpectedPanelHash("a", 1000) + ExpectedPanelHash("b", 6000));
    ASSERT_NE(manager->FindPanel("a"), nullptr);
    // The name of the panel comes from the type of the event, not from its id.
    EXPECT_EQ(manager->FindPanel("a")->name, "news");
    EXPECT_EQ(manager->FindPanel("a")->priority, 2);
    EXPECT_EQ(manager->FindPanel("gone"), nullptr);
    // The event ending now is still running in the registry but no longer shown.
    EXPECT_TRUE(events.IsEventActive("news", static_cast<int64_t>(kPanelNow)));
    EXPECT_FALSE(manager->HasActivePanel());
    manager->AddPanel("own", "n", PanelURL("own.png"), "", "", 0, 0, 9000);
    // A refresh replaces the whole list, so a panel added by hand is lost and the hash returns to
    // its former value. A null registry leaves the list empty.
    manager->RefreshFromSpecialEvents(&events);
    EXPECT_EQ(manager->GetContentHash(), hash);
    EXPECT_EQ(manager->FindPanel("own"), nullptr);
    manager->RefreshFromSpecialEvents(nullptr);
    EXPECT_EQ(manager->GetContentHash(), 0u);
}

TEST(QXEventsPanelManager, RefusedAddressesAndNamesAddNothing)
{
    struct Case
    {
        const char *url;
        const char *logged;
    };
    // The later cases pass the host filter and fail on the last path segment: an escape, a query,
    // a parent folder and an empty name. That segment becomes a file name in the cache and the
    // name of a texture.
    const Case cases[] = {
        {"", "Attempting to add event panel with empty url for event 'n'(x)"},
        {"http://cdn.example.test/panels/a.png", "not an https address on an allowed host"},
        {"https://other.test/a.png", "not an https address on an allowed host"},
        {"https://cdn.example.test/panels/a%20b.png", "image file name is not plain"},
        {"https://cdn.example.test/panels/a.png?v=2", "image file name is not plain"},
        {"https://cdn.example.test/panels/..", "image file name is not plain"},
        {"https://cdn.example.test/panels/", "image file name is not plain"},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.url);
        // A new capture for each case keeps the message of one from satisfying the check of
        // another.
        CLogCapture log;
        auto manager = OfflinePanel();
        manager->AddPanel("x", "n", entry.url, "", "", 0, 0, 9000);
        EXPECT_EQ(manager->FindPanel("x"), nullptr);
        EXPECT_EQ(manager->GetContentHash(), 0u);
        EXPECT_TRUE(log.Contains(entry.logged)) << log.Text();
    }
    // Without a filter nothing is accepted.
    auto unfiltered = std::make_unique<QXEventsPanelManager>(nullptr);
    unfiltered->SetClock([] { return kPanelNow; });
    CLogCapture log;
    unfiltered->AddPanel("x", "n", PanelURL("a.png"), "", "", 0, 0, 9000);
    EXPECT_EQ(unfiltered->FindPanel("x"), nullptr);
}

TEST(QXEventsPanelManager, RefusedDownloadIsReportedAndNotRetried)
{
    CLogCapture log;
    // Declared before the manager, and so destroyed after it, because the manager holds a pointer
    // to the client.
    QXFileClient client;
    QXEventsPanelManager manager(nullptr, &client);
    manager.SetClock([] { return kPanelNow; });
    // The file client fetches https only.
    manager.SetImageURLFilter([](const std::string &) { return true; });
    manager.AddPanel("x", "n", "http://cdn.example.test/a.png", "", "", 0, 0, 9000);
    manager.AddPanel("y", "n", "http://cdn.example.test/b.png", "", "", 0, 0, 9000);
    manager.ProcessDownloads();
    EXPECT_FALSE(manager.IsDownloading());
    EXPECT_EQ(log.Count("Failed to send http request for events panel image file"), 2u);
    // The count must stay at two: both entries are marked as failed, and a second pass does not
    // ask for them again.
    manager.ProcessDownloads();
    EXPECT_EQ(log.Count("Failed to send http request for events panel image file"), 2u);
    EXPECT_FALSE(manager.IsPanelImageDownloaded("x"));
    EXPECT_EQ(manager.GetPanelTextureName("x"), "");
}

TEST(QXEventsPanelManager, FailureMessagesTellTheError)
{
    CLogCapture log;
    auto manager = OfflinePanel();
    manager->EventImageDownloadCallback(false, "", "a.png", nullptr);
    // A default-constructed error carries no information and is reported like a null one, which
    // makes two such messages.
    const QXError empty;
    manager->EventImageDownloadCallback(false, "", "b.png", &empty);
    const QXError real(2, "gone", "http", "retry", 404);
    // The success flag is true here, yet the download counts as failed: a valid error outweighs
    // the flag.
    manager->EventImageDownloadCallback(true, "", "c.png", &real);
    EXPECT_EQ(log.Count("with no or invalid error (possible missing file upload)"), 2u);
    EXPECT_TRUE(log.Contains("File download failed for c.png with error.")) << log.Text();
    EXPECT_TRUE(log.Contains("Error Code: 2")) << log.Text();
}

// The panel against the loopback web API, with a real file client, texture loader and manager.
class QXEventsPanelImages : public ::testing::Test
{
protected:
    // Builds the parts in order of dependence: the client, loader and texture manager need the
    // file access, and the manager under test needs all of them through m_pointers. A failed
    // assertion here skips the test body, but TearDown still runs, where resetting an empty
    // pointer does nothing.
    void SetUp() override
    {
        GetScreenMetrics()->textureQuality = kPanelUltraQuality;
        m_server = std::make_unique<CLoopbackDocsSession>(kPanelSecret, 2, 5);
        ASSERT_TRUE(m_server->ready);
        m_docs = m_server->docs.get();
        m_fileIO = std::make_unique<CTempFolderFileIO>();
        m_client = std::make_unique<QXFileClient>();
        ASSERT_TRUE(m_client->Init(m_fileIO.get(), nullptr));
        m_loader = std::make_unique<CTextureLoader>(m_fileIO.get());
        m_textures = std::make_unique<CTextureManager>(m_loader.get(), m_fileIO.get());
        m_pointers.m_pTextureManager = m_textures.get();
        m_pointers.m_pTextureLoader = m_loader.get();
        m_pointers.m_pFileIO = m_fileIO.get();
        m_manager = MakeManager();
    }

    // The manager goes first, since it uses the client and may still be registered with the
    // loader. The textures go before the loader they were built on, and the server goes last.
    void TearDown() override
    {
        m_manager.reset();
        m_textures.reset();
        m_loader.reset();
        m_client.reset();
        GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
        m_server.reset();
    }

    std::unique_ptr<QXEventsPanelManager> MakeManager()
    {
        auto manager = std::make_unique<QXEventsPanelManager>(&m_pointers, m_client.get());
        manager->SetClock([] { return kPanelNow; });
        // The prefix is captured by value, so the filter does not depend on the session once it is
        // made.
        const std::string prefix = m_server->URL("/");
        manager->SetImageURLFilter([prefix](const std::string &url) { return url.rfind(prefix, 0) == 0; });
        return manager;
    }

    // Runs the pump until no download is in flight after it.
    bool PumpAll()
    {
        for (int round = 0; round < 20; ++round)
        {
            m_manager->ProcessDownloads();
            if (!m_manager->IsDownloading())
                return true;
            if (!m_server->DeliverUntil([this] { return !m_manager->IsDownloading(); }))
                return false;
        }
        return false;
    }

    std::unique_ptr<CLoopbackDocsSession> m_server;
    // Points into m_server and must not be used once that is reset.
    CLoopbackAppDocs *m_docs = nullptr;
    std::unique_ptr<CTempFolderFileIO> m_fileIO;
    std::unique_ptr<QXFileClient> m_client;
    std::unique_ptr<CTextureLoader> m_loader;
    std::unique_ptr<CTextureManager> m_textures;
    // Holds plain pointers to the objects above. A test that replaces one of them must also update
    // the pointer here.
    IBasePointers m_pointers;
    std::unique_ptr<QXEventsPanelManager> m_manager;
};

TEST_F(QXEventsPanelImages, DownloadRegistersTheTextureFromTheCache)
{
    // Plain auto makes a copy, so the comparison at the end notices a change to the policy itself.
    const auto assetLocations = m_fileIO->m_assetPolicy.GetLocations();
    m_manager->SetTextureSizeOverride(4, 2);
    m_docs->SetFile("/img/banner_HIGH.png", "not really a png");
    // The override turns the marker into HIGH, which then appears in the request, the file name,
    // the texture name and the size class.
    m_manager->AddPanel("b", "news", m_server->URL("/img/banner_{{RES}}.png"), "", "", 0, 0, 9000);
    // Starts at 5001, one past the clock, so no request may go out for it.
    m_manager->AddPanel("later", "news", m_server->URL("/img/later.png"), "", "", 0, kPanelNow + 1, 9000);
    ASSERT_TRUE(PumpAll());
    EXPECT_EQ(m_docs->CountRequests("/img/banner_HIGH.png"), 1);
    EXPECT_EQ(m_docs->CountRequests("/img/later.png"), 0) << "not yet in its window";
    EXPECT_TRUE(m_manager->IsPanelImageDownloaded("b"));
    EXPECT_TRUE(m_manager->AreActivePanelImagesDownloaded());
    EXPECT_EQ(m_manager->GetPanelTextureName("b"), "banner_HIGH");
    CTexture *texture = m_textures->GetTexture("banner_HIGH");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLocation(), Cache);
    EXPECT_EQ(texture->GetType(), eTextureType_PNG);
    EXPECT_EQ(texture->GetSizeClass(), eTextureSize_High);
    EXPECT_EQ(texture->GetPath(), QXFileClient::GetURLCacheFolder(m_server->URL("/img/banner_HIGH.png")) +
                                      "/banner_HIGH.png");
    EXPECT_TRUE(m_fileIO->FileExists(texture->GetPath(), m_fileIO->m_cachePolicy));
    EXPECT_EQ(m_fileIO->m_assetPolicy.GetLocations(), assetLocations) << "the policies are left alone";
}

TEST_F(QXEventsPanelImages, FailedDownloadWaitsForTheNextRebuild)
{
    CLogCapture log;
    CSpecialEvents events;
    json_spirit::mValue list;
    // The raw string is interrupted to insert the address of the running server.
    ASSERT_TRUE(json_spirit::read(R"([{"type":"news","id":"m","start":0,"end":9000,"rewards":[],"metadata":{},
        "icon":")" + m_server->URL("/img/missing.png") + R"("}])",
                                  list));
    events.LoadSpecialEventList(list);
    m_manager->RefreshFromSpecialEvents(&events);
    ASSERT_TRUE(PumpAll());
    EXPECT_EQ(m_docs->CountRequests("/img/missing.png"), 1);
    EXPECT_FALSE(m_manager->IsPanelImageDownloaded("m"));
    EXPECT_TRUE(log.Contains("File download failed for")) << log.Text();
    // A failed image is not asked for again while the list stands, so the count remains at one.
    ASSERT_TRUE(PumpAll());
    EXPECT_EQ(m_docs->CountRequests("/img/missing.png"), 1);
    m_docs->SetFile("/img/missing.png", "bytes");
    // The rebuild makes new entries without the failure mark. The file exists by now, so the
    // second request succeeds.
    m_manager->RefreshFromSpecialEvents(&events);
    ASSERT_TRUE(PumpAll());
    EXPECT_EQ(m_docs->CountRequests("/img/missing.png"), 2);
    EXPECT_TRUE(m_manager->IsPanelImageDownloaded("m"));
}

TEST_F(QXEventsPanelImages, OneCompletionMarksEveryEntryOfTheFile)
{
    // Both panels name the same address. They share one request, and its completion has to find
    // both entries.
    m_docs->SetFile("/img/shared", "bytes");
    m_manager->AddPanel("one", "n", m_server->URL("/img/shared"), "", "", 0, 0, 9000);
    m_manager->AddPanel("two", "n", m_server->URL("/img/shared"), "", "", 1, 0, 9000);
    ASSERT_TRUE(PumpAll());
    EXPECT_EQ(m_docs->CountRequests("/img/shared"), 1);
    EXPECT_TRUE(m_manager->IsPanelImageDownloaded("one"));
    EXPECT_TRUE(m_manager->IsPanelImageDownloaded("two"));
    // No extension: a PNG texture named like the file.
    EXPECT_EQ(m_manager->GetPanelTextureName("two"), "shared");
    ASSERT_NE(m_textures->GetTexture("shared"), nullptr);
    EXPECT_EQ(m_textures->GetTexture("shared")->GetType(), eTextureType_PNG);
}

TEST_F(QXEventsPanelImages, ASecondRunFindsTheImageCached)
{
    m_docs->SetFile("/img/cached.png", "bytes");
    m_manager->AddPanel("c", "n", m_server->URL("/img/cached.png"), "", "", 0, 0, 9000);
    ASSERT_TRUE(PumpAll());
    ASSERT_EQ(m_docs->CountRequests("/img/cached.png"), 1);
    // A new run: a fresh file client over the same folders, fresh textures.
    m_manager.reset();
    m_textures = std::make_unique<CTextureManager>(m_loader.get(), m_fileIO.get());
    // The old texture manager was just destroyed, so the shared pointer has to be renewed before
    // MakeManager passes it on.
    m_pointers.m_pTextureManager = m_textures.get();
    m_client = std::make_unique<QXFileClient>();
    ASSERT_TRUE(m_client->Init(m_fileIO.get(), nullptr));
    m_manager = MakeManager();
    m_manager->AddPanel("c", "n", m_server->URL("/img/cached.png"), "", "", 0, 0, 9000);
    // One call without any delivery is enough: the image is found in the cache folder, registered
    // and marked, and the server still counts a single request.
    m_manager->ProcessDownloads();
    EXPECT_FALSE(m_manager->IsDownloading());
    EXPECT_EQ(m_docs->CountRequests("/img/cached.png"), 1);
    EXPECT_TRUE(m_manager->IsPanelImageDownloaded("c"));
    EXPECT_EQ(m_manager->GetPanelTextureName("c"), "cached");
    EXPECT_NE(m_textures->GetTexture("cached"), nullptr);
}

TEST_F(QXEventsPanelImages, ADownloadNeverReplacesABundledTexture)
{
    CLogCapture log;
    const auto assetLocations = m_fileIO->m_assetPolicy.GetLocations();
    // Takes the name that the download will want: "ui_atlas.png" without its extension is
    // "ui_atlas".
    CTexture *bundled = m_textures->AddFileTexture("ui_atlas", "Textures/ui_atlas.png", m_fileIO->m_assetPolicy,
                                                   eTextureType_PNG, eTextureSize_Ultra);
    ASSERT_NE(bundled, nullptr);
    m_docs->SetFile("/img/ui_atlas.png", "hostile bytes");
    m_manager->AddPanel("evil", "n", m_server->URL("/img/ui_atlas.png"), "", "", 0, 0, 9000);
    // The download itself completes; the conflict shows up when the texture is to be registered.
    // The existing texture keeps its object, path and location, and the panel does not count as
    // downloaded.
    ASSERT_TRUE(PumpAll());
    EXPECT_EQ(m_textures->GetTexture("ui_atlas"), bundled);
    EXPECT_EQ(bundled->GetPath(), "Textures/ui_atlas.png");
    EXPECT_EQ(bundled->GetLocation(), Asset);
    EXPECT_EQ(m_fileIO->m_assetPolicy.GetLocations(), assetLocations);
    EXPECT_FALSE(m_manager->IsPanelImageDownloaded("evil"));
    EXPECT_TRUE(log.Contains("reads another file")) << log.Text();
}

TEST_F(QXEventsPanelImages, TextureEventsMakeTheSpriteAndStopListening)
{
    m_docs->SetFile("/img/pic.png", "bytes");
    m_manager->AddPanel("p", "n", m_server->URL("/img/pic.png"), "", "", 0, 0, 9000);
    ASSERT_TRUE(PumpAll());
    CTexture *texture = m_textures->GetTexture("pic");
    ASSERT_NE(texture, nullptr);
    // The size is set by hand, since the served bytes are no real image. At scale 0.25 the width
    // of 64 gives the 16 checked below.
    texture->SetSize(64, 32);
    // Starts the wait for this texture and registers the manager with the loader, so events sent
    // before this call would not reach it.
    m_manager->RequestPanelTexture("pic");
    EXPECT_TRUE(m_manager->IsListening());
    // A load event before the texture is finished is not taken.
    m_loader->NotifyListeners(eTextureLoaderEvent_Loaded, texture);
    EXPECT_FALSE(m_manager->IsPanelTextureLoaded("p"));
    m_loader->NotifyListeners(eTextureLoaderEvent_AlreadyLoaded, texture);
    EXPECT_TRUE(m_manager->IsPanelTextureLoaded("p"));
    const std::vector<SEventsPanelEntry> copies = m_manager->GetActivePanels(10);
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_NE(copies[0].spriteInfo, nullptr);
    EXPECT_EQ(copies[0].spriteInfo->texture, texture);
    // The whole texture, at the Ultra sprite scale (0.25).
    EXPECT_EQ(copies[0].spriteInfo->textureWidth, 16u);
    EXPECT_EQ(copies[0].spriteInfo->name, "pic");
    EXPECT_EQ(copies[0].spriteInfo, m_manager->FindPanel("p")->spriteInfo) << "copies share the sprite";
    m_loader->NotifyListeners(eTextureLoaderEvent_Unloaded, texture);
    // Unloading clears the loaded state but keeps the sprite, which may still be held by copies
    // given out earlier.
    EXPECT_FALSE(m_manager->IsPanelTextureLoaded("p"));
    EXPECT_NE(m_manager->FindPanel("p")->spriteInfo, nullptr);
    // Nothing awaited any more: the next frame unregisters.
    m_manager->ProcessDownloads();
    EXPECT_FALSE(m_manager->IsListening());
    m_loader->NotifyListeners(eTextureLoaderEvent_AlreadyLoaded, texture);
    EXPECT_FALSE(m_manager->IsPanelTextureLoaded("p"));
    // A failed load also ends the wait.
    m_manager->RequestPanelTexture("pic");
    m_loader->NotifyListeners(eTextureLoaderEvent_Failed, texture);
    m_manager->ProcessDownloads();
    EXPECT_FALSE(m_manager->IsListening());
}

TEST_F(QXEventsPanelImages, DestroyedWhileListeningHearsNothing)
{
    // No panel uses this texture. The wait goes by texture name, so the manager listens all the
    // same.
    CTexture *texture = m_textures->CreateTexture("loose", "loose.png", eTextureType_PNG, eTextureSize_Ultra, false);
    ASSERT_NE(texture, nullptr);
    m_manager->RequestPanelTexture("loose");
    ASSERT_TRUE(m_manager->IsListening());
    m_manager.reset();
    // Under ASan a listener left registered would be a use after free here.
    m_loader->NotifyListeners(eTextureLoaderEvent_AlreadyLoaded, texture);
    m_loader->NotifyListeners(eTextureLoaderEvent_Unloaded, texture);
    SUCCEED();
}

TEST_F(QXEventsPanelImages, DownloadCompletingAfterTheManagerIsGoneIsDropped)
{
    m_docs->SetFile("/img/slow.png", "bytes");
    m_manager->AddPanel("s", "n", m_server->URL("/img/slow.png"), "", "", 0, 0, 9000);
    // Starts the request, but nothing is delivered until DeliverUntil runs, so the download is
    // surely in flight when the manager is destroyed.
    m_manager->ProcessDownloads();
    ASSERT_TRUE(m_manager->IsDownloading());
    m_manager.reset();
    // Waits until the client has no task left, which means that the completion ran with its
    // manager already gone.
    EXPECT_TRUE(m_server->DeliverUntil([this] { return m_client->GetImpl()->GetTaskCount() == 0; }));
}

TEST_F(QXEventsPanelImages, ConcurrentTextureEventsAreSafe)
{
    m_docs->SetFile("/img/a.png", "a");
    m_docs->SetFile("/img/b.png", "b");
    m_manager->AddPanel("a", "n", m_server->URL("/img/a.png"), "", "", 0, 0, 9000);
    m_manager->AddPanel("b", "n", m_server->URL("/img/b.png"), "", "", 1, 0, 9000);
    ASSERT_TRUE(PumpAll());
    CTexture *a = m_textures->GetTexture("a");
    CTexture *b = m_textures->GetTexture("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    m_manager->RequestPanelTexture("a");
    m_manager->RequestPanelTexture("b");
    // Holds the threads back until all three exist, so that their events overlap with each other
    // and with the calls of the main thread.
    std::atomic<bool> go {false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        // t is captured by value because the loop variable changes and ends while the threads run;
        // the rest is shared by reference and outlives the join below.
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 200; ++i)
            {
                // The offset t makes neighbouring threads start on different textures, so both are
                // hit at the same time.
                CTexture *texture = (i + t) % 2 == 0 ? a : b;
                // Calls the manager directly instead of through the loader, so the events arrive
                // whether or not it is registered at that moment.
                m_manager->OnTextureEvent((i % 3) == 0 ? eTextureLoaderEvent_Unloaded : eTextureLoaderEvent_AlreadyLoaded,
                                          texture);
                m_manager->OnTextureEvent(eTextureLoaderEvent_Failed, texture);
            }
        });
    }
    go = true;
    for (int i = 0; i < 200; ++i)
    {
        // Renews the wait while the threads keep ending it with failed loads. The reads beside it
        // take copies or plain answers; FindPanel, which returns a pointer, is left until the
        // threads are done.
        m_manager->RequestPanelTexture(i % 2 == 0 ? "a" : "b");
        (void)m_manager->GetActivePanels(10);
        (void)m_manager->IsPanelTextureLoaded("a");
    }
    for (std::thread &thread : threads)
        thread.join();
    // The threads finish in no fixed order, so the loaded state is open here. One last event after
    // the join makes the result definite.
    m_manager->OnTextureEvent(eTextureLoaderEvent_AlreadyLoaded, a);
    EXPECT_TRUE(m_manager->IsPanelTextureLoaded("a"));
    EXPECT_NE(m_manager->FindPanel("a")->spriteInfo, nullptr);
}
} // namespace EventsPanelTestDetail
