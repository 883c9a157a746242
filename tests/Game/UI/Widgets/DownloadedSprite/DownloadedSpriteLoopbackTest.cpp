/*
 * Downloads pictures through the real HTTP and file clients from a web API and storage running on
 * the loopback, and checks what the sprites register as textures. A sprite made by Make asks
 * m_client for its file, the request goes through m_http to the storage, and the answer reaches
 * the sprite when Deliver processes completed requests. SetUp has to point the process-wide
 * endpoints, manager and session at the loopback before a sprite is made. TearDown undoes the
 * endpoint and screen settings so that later tests start without them.
 */
#include "Game/UI/Widgets/DownloadedSprite/DownloadedSprite.h"

#include "Analytics/QFAnalytics.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"
#include "servers/WebAPI/LoopbackStorage.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace DownloadedSpriteLoopbackTests
{
// A normal run ends as soon as the answer arrives, so the length of this limit costs time only
// when a download hangs.
constexpr auto kPictureDeliveryLimit = std::chrono::seconds(20);
// A made-up secret of the right form, for tests only.
const std::string kPictureSecret = "0F14324556AE776D";
// Serves both as the environment passed to Init and as the index of the addresses in the settings;
// the two must agree for requests to reach the loopback.
constexpr int kPictureLive = 3;
constexpr int kPictureAppID = 2;
const std::string kPictureUser = "u100";
const std::string kPictureSession = "session-1";

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, which the
// caller has to check for.
std::string ReadPicture(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The loopback web API's storage holding the signed-in user's pictures; the sprites download through a file
// client of the test's own.
class DownloadedSpriteLoopbackTest : public ::testing::Test
{
protected:
    // m_files is declared before m_textures, so the file access given to the texture manager is
    // destroyed after it.
    DownloadedSpriteLoopbackTest() : m_textures(nullptr, &m_files) {}

    void SetUp() override
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        m_api = std::make_unique<CLoopbackWebAPI>(kPictureSecret);
        m_storage = std::make_unique<CLoopbackStorage>(*m_api, "/files");
        m_storage->AddSession(kPictureSession, kPictureUser);
        m_http = CCurlHttpRequestManager::Create();
        // The loopback presents a certificate from its own authority, which the HTTP client must
        // be told about before the first request.
        ASSERT_TRUE(m_http->SetExtraTrustedCAFile(m_api->GetCAFile()));
        QXEndpoints::SetHttpRequestManager(m_http.get());
        SQXWebAPISettings settings;
        settings.baseURL[kPictureLive] = m_api->GetBaseURL();
        settings.storageURL[kPictureLive] = m_api->GetBaseURL() + "/files";
        QXEndpoints::SetSettings(settings);
        QXManager::Instance()->Init(kPictureAppID, 5, kPictureSecret, kPictureLive, nullptr, nullptr, nullptr,
                                    "iphoneos", {});
        // The signed-in state is stored directly, without a login. Its session and user IDs are
        // the ones given to AddSession, so the storage recognises the requests.
        QXSessionBlackboard opened;
        opened.m_Session.sessionID = kPictureSession;
        opened.m_Session.expires = 1;
        opened.m_User.qxapiID = kPictureUser;
        QXSession::Instance()->GetImpl()->StoreState(&opened);
        ASSERT_TRUE(m_client.Init(&m_files, nullptr));
        m_pointers.m_pTextureManager = &m_textures;
        m_pointers.m_pFileIO = &m_files;
        // The metrics are shared by the whole process, so the old quality is kept for TearDown.
        // Low quality makes the resolution token become "low" in these tests.
        m_savedQuality = GetScreenMetrics()->textureQuality;
        GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
    }
    void TearDown() override
    {
        GetScreenMetrics()->textureQuality = m_savedQuality;
        QFAnalytics::Instance()->SetEventSink({});
        // The endpoints hold a plain pointer to the manager, so it is cleared before m_http is
        // destroyed.
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
        m_http.reset();
        m_api.reset();
    }

    // The sprite does not know the file client; it gets a function that starts a download and
    // reports whether it could. The function captures the fixture, so a sprite must not outlive
    // it.
    std::unique_ptr<CDownloadedSprite> Make(const std::string &fileTemplate)
    {
        return std::make_unique<CDownloadedSprite>(
            fileTemplate, &m_pointers, nullptr, [this](const std::string &name, QXFileClientCallback_t callback) {
                return m_client.Download(name, QXFileClientFilePermissionsPublic, std::move(callback));
            });
    }
    // Delivers the web API's answers until the sprite leaves its download, or the limit passes.
    bool Deliver(const CDownloadedSprite &sprite)
    {
        // The steady clock is not moved by changes to the system time, so the limit stays 20
        // seconds.
        const auto deadline = std::chrono::steady_clock::now() + kPictureDeliveryLimit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_http->ProcessCompletedRequests();
            // Any state other than downloading ends the wait, failure included, so a caller still
            // has to check which one was reached.
            if (sprite.GetState() != CDownloadedSprite::eState_Downloading)
                return true;
            std::this_thread::yield();
        }
        return false;
    }

    CTempFolderFileIO m_files;
    CTextureManager m_textures;
    IBasePointers m_pointers;
    std::unique_ptr<CLoopbackWebAPI> m_api;
    std::unique_ptr<CLoopbackStorage> m_storage;
    std::unique_ptr<CCurlHttpRequestManager> m_http;
    QXFileClient m_client;
    int m_savedQuality = 0;
};
} // namespace DownloadedSpriteLoopbackTests

using DownloadedSpriteLoopbackTests::DownloadedSpriteLoopbackTest;

TEST_F(DownloadedSpriteLoopbackTest, StoredPictureIsFetchedAtTheDevicesResolutionAndRegistered)
{
    using namespace DownloadedSpriteLoopbackTests;
    const std::string picture = ReadPicture(std::string(QF_SOURCE_DIR) + "/Assets/Textures/Low/zuvo_splash.png");
    ASSERT_FALSE(picture.empty());
    // The picture is stored under the resolved name, while the sprite is given the template; the
    // download succeeds only if the token was replaced first.
    m_storage->ChangeFromAnotherDevice(kPictureAppID, kPictureUser, "welcome_low.png", picture, true);
    CLogCapture log;
    auto sprite = Make("welcome_{{RES}}.png");
    ASSERT_TRUE(Deliver(*sprite));
    SCOPED_TRACE(log.Text());
    EXPECT_EQ(sprite->GetFileName(), "welcome_low.png");
    // The texture is registered but has not been loaded, as nothing here runs the loader, so the
    // sprite stops at fetched and does not reach shown.
    ASSERT_EQ(sprite->GetState(), CDownloadedSprite::eState_Fetched);
    EXPECT_EQ(sprite->GetTextureName(), "welcome_low");
    CTexture *texture = m_textures.GetTexture("welcome_low");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLocation(), Cache);
}

TEST_F(DownloadedSpriteLoopbackTest, MissingOrUndecodablePicturesRegisterNothing)
{
    using namespace DownloadedSpriteLoopbackTests;
    // The two names fail at different points: absent.png is not in the storage, while broken.png
    // downloads well but holds HTML in place of a picture. Both must end as failed.
    m_storage->ChangeFromAnotherDevice(kPictureAppID, kPictureUser, "broken.png", "<html>oops</html>", true);
    for (const char *name : {"absent.png", "broken.png"})
    {
        SCOPED_TRACE(name);
        auto sprite = Make(name);
        ASSERT_TRUE(Deliver(*sprite));
        EXPECT_EQ(sprite->GetState(), CDownloadedSprite::eState_Failed);
    }
    EXPECT_EQ(m_textures.GetTexture("absent"), nullptr);
    EXPECT_EQ(m_textures.GetTexture("broken"), nullptr);
}

TEST_F(DownloadedSpriteLoopbackTest, ASpriteDeletedBeforeItsAnswerIsLeftAlone)
{
    using namespace DownloadedSpriteLoopbackTests;
    // The stored bytes are no picture, so the witness below cannot register a texture under the
    // name checked at the end.
    m_storage->ChangeFromAnotherDevice(kPictureAppID, kPictureUser, "late_low.png", "late", true);
    auto sprite = Make("late_{{RES}}.png");
    // The request is already under way, so its callback is still held by the client and runs after
    // the sprite has been destroyed.
    sprite.reset();
    // A second download of the same file shows when the first answer has been delivered.
    auto witness = Make("late_low.png");
    ASSERT_TRUE(Deliver(*witness));
    EXPECT_EQ(m_textures.GetTexture("late_low"), nullptr);
}
