#include "Networking/QXAPI/QXCrossPromo.h"

#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"
#include "Support/WebAPI/LoopbackDocsSession.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A made-up secret of the right form, for tests only.
const std::string kPromoSecret = "0123456789ABCDEF";
constexpr int kPromoAppID = 2;
constexpr int64_t kPromoNowMS = 1700000000000;
// texture quality one above tablet: the device's size class is Ultra
constexpr int kUltraQuality = SScreenMetrics::kTextureQualityTablet + 1;

void AppendPromoPNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *bytes = static_cast<std::string *>(png_get_io_ptr(png));
    bytes->append(reinterpret_cast<const char *>(data), length);
}

// An opaque grey RGBA image of that size, written with libpng.
std::string PromoPNG(int width, int height)
{
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &bytes, AppendPromoPNGBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 4, 0x80);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

json_spirit::mObject PromoObject(const std::string &text)
{
    json_spirit::mValue value;
    json_spirit::read(text, value);
    return value.get_obj();
}

class QXCrossPromoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetScreenMetrics()->textureQuality = kUltraQuality;
        m_server = std::make_unique<CLoopbackDocsSession>(kPromoSecret, kPromoAppID, 5);
        ASSERT_TRUE(m_server->ready);
        m_docs = m_server->docs.get();
        m_fileIO = std::make_unique<CTempFolderFileIO>();
        ASSERT_TRUE(m_fileClient.Init(m_fileIO.get(), nullptr));
        m_loader = std::make_unique<CTextureLoader>(m_fileIO.get());
        m_textures = std::make_unique<CTextureManager>(m_loader.get(), m_fileIO.get());
        m_promo = std::make_unique<QXCrossPromo>(QXManager::Instance(), &m_fileClient, m_fileIO.get(),
                                                 m_textures.get(), "iphoneos");
        m_promo->SetClock([] { return kPromoNowMS; });
    }

    void TearDown() override
    {
        m_promo.reset();
        GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
        m_server.reset();
    }

    std::string URL(const std::string &path) const { return m_server->URL(path); }

    // Delivers completions until the reader is neither busy nor waiting for a document, or the limit passes.
    bool WaitDone()
    {
        return m_server->DeliverUntil(
            [this] { return !m_promo->IsBusy() && m_fileClient.GetImpl()->GetTaskCount() == 0; });
    }

    std::unique_ptr<CLoopbackDocsSession> m_server;
    CLoopbackAppDocs *m_docs = nullptr;
    std::unique_ptr<CTempFolderFileIO> m_fileIO;
    QXFileClient m_fileClient;
    std::unique_ptr<CTextureLoader> m_loader;
    std::unique_ptr<CTextureManager> m_textures;
    std::unique_ptr<QXCrossPromo> m_promo;
};
}

TEST(QXCrossPromoReading, PromotionQueueTakesTheLastThreeStartedOtherApps)
{
    const json_spirit::mObject document = PromoObject(R"({"promotions":{"2":[
        {"startTime":0,"appid":10},{"startTime":0,"appid":11},{"startTime":0,"appid":2},
        {"startTime":1700000000001,"appid":12},{"startTime":1700000000000,"appid":13},{"startTime":5,"appid":14}],
        "7":[{"startTime":0,"appid":99}]}})");
    std::vector<uint32_t> queue;
    ReadPromotionQueue(document, kPromoAppID, kPromoNowMS, queue);
    EXPECT_EQ(queue, std::vector<uint32_t>({14, 13, 11}));

    // A broken entry stops the walk; what was queued stays.
    std::vector<uint32_t> partial;
    const json_spirit::mObject broken =
        PromoObject(R"({"promotions":{"2":[{"appid":10},{"startTime":0,"appid":11}]}})");
    EXPECT_THROW(ReadPromotionQueue(broken, kPromoAppID, kPromoNowMS, partial), JSON_PropertyException);
    EXPECT_EQ(partial, std::vector<uint32_t>({11}));
    std::vector<uint32_t> none;
    EXPECT_THROW(ReadPromotionQueue(PromoObject(R"({"promotions":{}})"), kPromoAppID, kPromoNowMS, none),
                 JSON_PropertyException);
}

TEST(QXCrossPromoReading, LinksAssetsAndResolutionTokens)
{
    struct LinkCase
    {
        const char *document;
        const char *link;
    };
    const LinkCase links[] = {
        {R"({"links":{"iphoneos":"https://a","default":"https://d"}})", "https://a"},
        {R"({"links":{"default":"https://d"}})", "https://d"},
        {R"({"links":{"android":"https://x"}})", ""},
    };
    for (const LinkCase &test : links)
    {
        SCOPED_TRACE(test.document);
        EXPECT_EQ(ReadPromoLink(PromoObject(test.document), "iphoneos"), test.link);
    }
    EXPECT_THROW(ReadPromoLink(PromoObject("{}"), "iphoneos"), JSON_PropertyException);

    std::vector<std::string> used;
    ReadPromoAssets(PromoObject(R"({"assets":[
        {"tags":["iphoneos","appid-3"],"name":"other app","url":"https://h/a.png"},
        {"tags":["android","appid-2"],"name":"other platform","url":"https://h/b.png"},
        {"tags":["iphoneos","appid-2","news"],"url":"https://h/c.png"},
        {"tags":["iphoneos","appid-2"],"name":"named","url":"https://h/d.png"}]})"),
                    "iphoneos", kPromoAppID, [&](const SQXPromoAsset &asset) { used.push_back(asset.name + "|" + asset.url); });
    EXPECT_EQ(used, std::vector<std::string>({"|https://h/c.png", "named|https://h/d.png"}));

    EXPECT_EQ(ReplaceResToken("https://h/{{RES}}/p_{{RES}}.png", eTextureSize_Tablet), "https://h/TABLET/p_TABLET.png");
    EXPECT_EQ(ReplaceResToken("https://h/p.png", eTextureSize_Ultra), "https://h/p.png");
    EXPECT_EQ(ReplaceResToken("{{RES}}", eTextureSize_Low), "LOW");
}

TEST_F(QXCrossPromoTest, FirstAppWithAReadyImageEndsTheChainAndIsRegistered)
{
    m_docs->SetFile("/utility/xpromo", R"({"promotions":{"2":[
        {"startTime":0,"appid":11},{"startTime":0,"appid":2},{"startTime":1800000000000,"appid":12},
        {"startTime":0,"appid":13},{"startTime":0,"appid":14}]}})");
    // Every image of app 14 fails: one is not https, the other is missing at every size.
    m_docs->SetFile("/appdocs/14/appdocs/cross_promotion",
                    R"({"links":{"iphoneos":"https://store/14"},"assets":[
                        {"tags":["iphoneos","appid-2"],"name":"Plain","url":"http://127.0.0.1:1/p14.png"},
                        {"tags":["iphoneos","appid-2"],"name":"Gone","url":")" +
                        URL("/img/g14_{{RES}}.png") + R"("}]})");
    m_docs->SetFile("/appdocs/13/appdocs/cross_promotion",
                    R"({"links":{"default":"https://store/13"},"assets":[
                        {"tags":["iphoneos","appid-3"],"name":"Elsewhere","url":")" +
                        URL("/img/e13_{{RES}}.png") + R"("},
                        {"tags":["iphoneos","appid-2","news"],"name":"Thirteen","url":")" +
                        URL("/img/p13_{{RES}}.png") + R"("}]})");
    m_docs->SetFile("/appdocs/11/appdocs/cross_promotion", R"({"links":{"default":"https://store/11"},"assets":[]})");
    // Only a tablet image exists.
    m_docs->SetFile("/img/p13_TABLET.png", PromoPNG(4, 2));

    m_promo->Download(URL("/utility/xpromo"));
    EXPECT_TRUE(m_promo->IsBusy());
    ASSERT_TRUE(WaitDone());

    EXPECT_TRUE(m_promo->IsFinished());
    ASSERT_EQ(m_promo->GetPromos().size(), 1u);
    const SQXPromo *promo = m_promo->FindPromo("news");
    ASSERT_NE(promo, nullptr);
    EXPECT_EQ(promo->appID, 13);
    EXPECT_EQ(promo->name, "Thirteen");
    EXPECT_EQ(promo->link, "https://store/13");
    EXPECT_EQ(promo->textureName, "p13_TABLET");
    EXPECT_EQ(m_promo->FindPromoByName("Thirteen"), promo);
    EXPECT_EQ(m_promo->FindPromos("iphoneos").size(), 1u);
    EXPECT_EQ(m_promo->FindPromo("arena"), nullptr);
    EXPECT_EQ(m_promo->FindPromoByName("Gone"), nullptr);

    const std::vector<std::string> expected = {
        "GET /docs/utility/xpromo",
        "GET /docs/appdocs/14/appdocs/cross_promotion",
        "GET /docs/img/g14_ULTRA.png",
        "GET /docs/img/g14_TABLET.png",
        "GET /docs/img/g14_HIGH.png",
        "GET /docs/img/g14_LOW.png",
        "GET /docs/appdocs/13/appdocs/cross_promotion",
        "GET /docs/img/p13_ULTRA.png",
        "GET /docs/img/p13_TABLET.png",
    };
    EXPECT_EQ(m_docs->GetRequests(), expected);

    // The image is a texture of the tablet class read from the cache.
    CTexture *texture = m_textures->GetTexture("p13_TABLET");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetSizeClass(), eTextureSize_Tablet);
    EXPECT_EQ(texture->GetType(), eTextureType_PNG);
    EXPECT_EQ(texture->GetLocation(), Cache);
    m_textures->LoadTexture("p13_TABLET", eTextureLoadMethod_Now);
    EXPECT_EQ(texture->GetState(), eTextureState_Decoded);
    EXPECT_EQ(texture->GetWidth(), 4);
    EXPECT_EQ(texture->GetHeight(), 2);
}

TEST_F(QXCrossPromoTest, PromotionsThatCannotBeReadLeaveNothingToShow)
{
    struct Case
    {
        const char *name;
        const char *document; // null: no such file
        bool finished;
    };
    const Case cases[] = {
        {"not JSON", "<html>", true},
        {"no entries for this app", R"({"promotions":{"7":[]}})", true},
        {"only own and future entries", R"({"promotions":{"2":[{"startTime":0,"appid":2},
            {"startTime":1800000000000,"appid":12}]}})", true},
        {"missing", nullptr, false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        m_promo = std::make_unique<QXCrossPromo>(QXManager::Instance(), &m_fileClient, m_fileIO.get(),
                                                 m_textures.get(), "iphoneos");
        m_promo->SetClock([] { return kPromoNowMS; });
        if (test.document != nullptr)
            m_docs->SetFile("/utility/xpromo", test.document);
        else
            m_docs->RemoveFile("/utility/xpromo");
        m_promo->Download(URL("/utility/xpromo"));
        ASSERT_TRUE(WaitDone());
        EXPECT_EQ(m_promo->IsFinished(), test.finished);
        EXPECT_FALSE(m_promo->IsBusy());
        EXPECT_TRUE(m_promo->GetPromos().empty());
    }
    // Only https documents are fetched.
    CLogCapture log;
    m_promo->Download("http://127.0.0.1:1/utility/xpromo");
    EXPECT_FALSE(m_promo->IsBusy());
    EXPECT_TRUE(log.Contains("Failed to start download for cross promotion file"));
}
