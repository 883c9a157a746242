/*
 * Checks the downloaded sprite without a network: which file names it asks for, and what it does
 * with each kind of answer. The request function given by Make stores the name and the callback,
 * so a test plays the file client by calling m_answers at the moment it wants. Before a successful
 * answer it puts the file into the cache folder, because the answer carries just the folder and
 * name. Sprites move from downloading to fetched and shown, or to failed, and a refused name fails
 * during construction.
 */
#include "Game/UI/Widgets/DownloadedSprite/DownloadedSprite.h"

#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace DownloadedSpriteTests
{
// A file client of the test's own: it records the names asked for and keeps their answers for the test.
class DownloadedSpriteTest : public ::testing::Test
{
protected:
    // The texture quality is shared by the whole process and some tests change it, so it is saved
    // here and put back by the destructor.
    DownloadedSpriteTest() : m_textures(nullptr, &m_files)
    {
        m_pointers.m_pTextureManager = &m_textures;
        m_pointers.m_pFileIO = &m_files;
        m_savedQuality = GetScreenMetrics()->textureQuality;
    }
    ~DownloadedSpriteTest() override { GetScreenMetrics()->textureQuality = m_savedQuality; }

    std::unique_ptr<CDownloadedSprite> Make(const std::string &fileTemplate)
    {
        return std::make_unique<CDownloadedSprite>(
            fileTemplate, &m_pointers, nullptr, [this](const std::string &name, QXFileClientCallback_t callback) {
                // Name and callback are added together, so m_answers[i] belongs to the i-th
                // request unless a test clears m_requests. Returning true tells the sprite that
                // its download has started.
                m_requests.push_back(name);
                m_answers.push_back(std::move(callback));
                return true;
            });
    }
    // A fetched file in the cache folder "events".
    void PutInCache(const std::string &name, bool picture)
    {
        // The folder must exist before either branch writes. Without a picture the file still gets
        // the asked-for name and holds HTML, so its content and not its extension decides the
        // outcome.
        const std::filesystem::path path = m_files.PathOf(Cache, "events/" + name);
        std::filesystem::create_directories(path.parent_path());
        if (picture)
            std::filesystem::copy_file(std::string(QF_SOURCE_DIR) + "/Assets/Textures/Low/zuvo_splash.png", path,
                                       std::filesystem::copy_options::overwrite_existing);
        else
            std::ofstream(path, std::ios::binary) << "<html>not found</html>";
    }

    CTempFolderFileIO m_files;
    CTextureManager m_textures;
    IBasePointers m_pointers;
    std::vector<std::string> m_requests;
    // The callbacks live in the fixture and not in the sprite, which lets a test answer after the
    // sprite has been destroyed.
    std::vector<QXFileClientCallback_t> m_answers;
    int m_savedQuality = 0;
};
} // namespace DownloadedSpriteTests

using DownloadedSpriteTests::DownloadedSpriteTest;

TEST_F(DownloadedSpriteTest, ResolutionTokenFollowsTheDeviceByTable)
{
    struct Case
    {
        int quality;
        const char *requested;
    };
    // There are two picture sizes for the four qualities: the low one asks for "low" and the other
    // three share "high".
    const Case cases[] = {{SScreenMetrics::kTextureQualityLow, "welcome_low.png"},
                          {SScreenMetrics::kTextureQualityHigh, "welcome_high.png"},
                          {SScreenMetrics::kTextureQualityTablet, "welcome_high.png"},
                          {3, "welcome_high.png"}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.requested);
        GetScreenMetrics()->textureQuality = test.quality;
        // Each case makes a new sprite, so earlier requests are removed to compare with exactly
        // one name.
        m_requests.clear();
        auto sprite = Make("welcome_{{RES}}.png");
        EXPECT_EQ(m_requests, std::vector<std::string>{test.requested});
        // No answer has been given, so the sprite is still waiting.
        EXPECT_EQ(sprite->GetState(), CDownloadedSprite::eState_Downloading);
    }
}

TEST_F(DownloadedSpriteTest, UnsafeOrEmptyNamesAreRefusedWithoutARequest)
{
    CLogCapture log;
    // The names cover an empty one, a climb to the parent, both kinds of slash, an extension that
    // is no picture and an address on a foreign host.
    for (const char *name : {"", "../x.png", "x/y.png", "x\\y.png", "x.exe", "https://example.com/x.png"})
    {
        SCOPED_TRACE(name);
        auto sprite = Make(name);
        EXPECT_EQ(sprite->GetState(), CDownloadedSprite::eState_Failed);
    }
    // The sprites were already failed when Make returned, and this shows that the request function
    // was not called for any of them.
    EXPECT_TRUE(m_requests.empty());
    // Six names were refused, so each of the two texts must have been logged at least six times.
    EXPECT_GE(log.Count(CDownloadedSprite::kRequestFailedReason), 6u);
    EXPECT_GE(log.Count("Error Code: 1"), 6u);
}

TEST_F(DownloadedSpriteTest, FetchedPictureIsRegisteredFromTheCacheAndShared)
{
    GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
    // The file has to be in the cache before the answer, as the sprite reads it while handling the
    // callback.
    PutInCache("a.b.png", true);
    auto first = Make("a.b.png");
    ASSERT_EQ(m_answers.size(), 1u);
    m_answers[0](true, "events", "a.b.png", nullptr);
    // Only the last extension is removed, so "a.b.png" becomes "a.b" and keeps its inner dot.
    EXPECT_EQ(first->GetTextureName(), "a.b");
    CTexture *texture = m_textures.GetTexture("a.b");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetType(), eTextureType_PNG);
    EXPECT_EQ(texture->GetLocation(), Cache);
    EXPECT_EQ(texture->GetPath(), "events/a.b.png");
    // Until the texture has loaded the sprite waits.
    EXPECT_EQ(first->GetState(), CDownloadedSprite::eState_Fetched);
    // The test does the loader's work by setting a size and the finished state. The sprite notices
    // this in its next Process and goes from fetched to shown.
    texture->SetSize(64, 64);
    texture->SetState(eTextureState_Finished);
    first->Process(0.016f);
    EXPECT_EQ(first->GetState(), CDownloadedSprite::eState_Shown);
    EXPECT_EQ(first->GetSpriteInfo()->texture, texture);

    // The second sprite still makes its own request, but finds the texture registered and loaded.
    // It is therefore shown within the answer itself, without a Process, and uses the same texture
    // object.
    auto second = Make("a.b.png");
    m_answers[1](true, "events", "a.b.png", nullptr);
    EXPECT_EQ(second->GetState(), CDownloadedSprite::eState_Shown);
    EXPECT_EQ(second->GetSpriteInfo()->texture, texture);
}

TEST_F(DownloadedSpriteTest, FailedOrUndecodableDownloadsRegisterNothing)
{
    CLogCapture log;
    auto missing = Make("gone.png");
    // The error's message and type must both turn up in the log, as the reason "Not Found" and the
    // type "http".
    const QXError notFound(2, "Not Found", "http", "", 404);
    m_answers[0](false, "", "gone.png", &notFound);
    EXPECT_EQ(missing->GetState(), CDownloadedSprite::eState_Failed);
    EXPECT_EQ(log.Count("File download failed for gone.png with error.\nReason: Not Found\nType: http"), 1u);
    auto silent = Make("quiet.png");
    // A failed answer may come with no error object; the sprite must not read through the null
    // pointer and logs a different text.
    m_answers[1](false, "", "quiet.png", nullptr);
    EXPECT_EQ(log.Count("File download failed for quiet.png with no or invalid error"), 1u);

    PutInCache("bad.png", false);
    auto bad = Make("bad.png");
    // The answer reports success, but the cached bytes are HTML. The sprite has to test the
    // picture before registering it, or a texture that can never load would stay under that name.
    m_answers[2](true, "events", "bad.png", nullptr);
    EXPECT_EQ(bad->GetState(), CDownloadedSprite::eState_Failed);
    EXPECT_EQ(m_textures.GetTexture("bad"), nullptr);
}

TEST_F(DownloadedSpriteTest, AnAnswerAfterTheSpriteHasGoneIsDropped)
{
    // A real picture is used, so an answer that was acted on would register the texture and fail
    // the check at the end.
    PutInCache("late.png", true);
    auto sprite = Make("late.png");
    sprite.reset();
    m_answers[0](true, "events", "late.png", nullptr);
    EXPECT_EQ(m_textures.GetTexture("late"), nullptr);
}

// A picture in the web API's own application documents is fetched by its https address, as its account pages
// are opened; the storage host's other folders, another port or scheme, a user part or a climb out are not.
TEST_F(DownloadedSpriteTest, APictureOfTheWebAPIsOwnDocumentsIsRequestedAndNoOtherAddressOfItsHost)
{
    struct Case
    {
        const char *url;
        bool requested;
    };
    // Each refused address differs from the accepted one in a single respect or two. The last has
    // the same text up to the port but a longer host name, so comparing just the beginning of the
    // host would let it through.
    const Case cases[] = {
        {"https://127.0.0.1:4431/docs/appdocs/4/appdocs/events/welcome_{{RES}}.png", true},
        {"https://127.0.0.1:4431/docs/storage/welcome.png", false},
        {"https://127.0.0.1:4432/docs/appdocs/4/appdocs/events/welcome.png", false},
        {"http://127.0.0.1:4431/docs/appdocs/4/appdocs/events/welcome.png", false},
        {"https://user@127.0.0.1:4431/docs/appdocs/4/appdocs/events/welcome.png", false},
        {"https://127.0.0.1:4431/docs/appdocs/../private/welcome.png", false},
        {"https://127.0.0.1:4431.example.com/docs/appdocs/welcome.png", false},
    };
    // The endpoint settings are shared by the whole process, so they are kept here and set again
    // after the loop.
    const SQXWebAPISettings saved = QXEndpoints::GetSettings();
    SQXWebAPISettings settings;
    // Storage addresses are held per environment, so the address must go under the session's
    // current one for the sprite to find it.
    const int environment = QXSession::Instance()->GetEnvironment();
    settings.storageURL[environment] = "https://127.0.0.1:4431/docs";
    QXEndpoints::SetSettings(settings);
    GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.url);
        m_requests.clear();
        auto sprite = Make(test.url);
        EXPECT_EQ(m_requests.size(), test.requested ? 1u : 0u);
        // An accepted address waits for an answer that is never given, while a refused one has
        // failed by the time Make returns.
        EXPECT_EQ(sprite->GetState(),
                  test.requested ? CDownloadedSprite::eState_Downloading : CDownloadedSprite::eState_Failed);
    }
    QXEndpoints::SetSettings(saved);
}
