#include "Networking/QXAPI/Modules/QXModuleUtility.h"

#include "Networking/QXAPI/Modules/QXModuleRegistry.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleRecording.h"

namespace utility_module_test
{
class QXModuleUtilityTest : public CModuleRecordingTest
{
protected:
    void SetUp() override
    {
        CModuleRecordingTest::SetUp();
        QXModuleUtility::SetFastTime(true);
    }

    void TearDown() override
    {
        QXModuleUtility::SetFastTime(true);
        CModuleRecordingTest::TearDown();
    }
};

TEST_F(QXModuleUtilityTest, TimeGoesToTheTimeHostUnlessTheSettingsTurnFastTimeOff)
{
    struct Case
    {
        const char *name;
        bool applySettings;
        const char *settings;
        std::string url;
    };
    const Case cases[] = {
        {"before any settings", false, "", kRecordingTimeURL},
        {"settings without the option", true, "{\"other\":1}", std::string(kRecordingBaseURL) + "/utility/time"},
        {"settings with the option", true, "{\"use_fast_time\":true}", kRecordingTimeURL},
        {"option false", true, "{\"use_fast_time\":false}", std::string(kRecordingBaseURL) + "/utility/time"},
        {"option not a boolean", true, "{\"use_fast_time\":\"yes\"}",
         std::string(kRecordingBaseURL) + "/utility/time"},
    };
    QXModuleUtility module(&scheduler);
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        if (test.applySettings)
        {
            json_spirit::mValue settings;
            ASSERT_TRUE(json_spirit::read(test.settings, settings));
            QXModuleUtility::ApplySKUSettings(settings.get_obj());
        }
        module.Time([](const QXError *, QXResponseUtilityTime) {});
        EXPECT_EQ(http.sent.back().url, test.url);
        EXPECT_EQ(SentData(http.sent.size() - 1), "{}");
        // A date is small: a padded answer of megabytes is refused unread, on either host.
        EXPECT_EQ(http.sent.back().maxResponseBytes, QXModuleUtility::kMaxTimeAnswerBytes);
    }
    // Other calls keep the settings' limit of web-API answers.
    module.Country([](const QXError *, QXResponseUtilityCountry) {});
    EXPECT_EQ(http.sent.back().maxResponseBytes, SQXWebAPISettings().GetMaxAnswerBytes());
}

TEST_F(QXModuleUtilityTest, EachCallGoesToItsPathWithItsData)
{
    QXModuleUtility module(&scheduler);
    module.Country([](const QXError *, QXResponseUtilityCountry) {});
    module.GeoIP({{"10.0.0.1"}, true, false}, [](const QXError *, QXResponseUtilityGeoIP) {});
    QXMessageUtilitySsSearch search;
    search.index = "replays";
    search.query = "map:meadow";
    search.limit = 10;
    module.SsSearch(search, [](const QXError *, QXResponseUtilitySearch) {});
    QXMessageUtilitySsCreate create;
    create.index = "tournaments";
    create.payload["name"] = "Spring";
    module.SsCreate(create, [](const QXError *, QXResponseUtilitySsCreate) {});
    QXMessageUtilitySsUpdate update;
    update.index = "tournaments";
    update.id = "t1";
    update.modify["open"] = false;
    module.SsUpdate(update, [](const QXError *, QXResponseUtilitySsUpdate) {});

    ExpectSent({
        {"/utility/country", "{}\n"},
        {"/utility/geoIP", "{\"distances\":false,\"ips\":[\"10.0.0.1\"],\"ownIP\":true}"},
        {"/utility/ss/search",
         "{\"hint\":\"\",\"index\":\"replays\",\"limit\":10,\"offset\":0,\"options\":{},\"query\":\"map:meadow\"}"},
        {"/utility/ss/create", "{\"index\":\"tournaments\",\"payload\":{\"name\":\"Spring\"}}\n"},
        {"/utility/ss/update", "{\"id\":\"t1\",\"index\":\"tournaments\",\"modify\":{\"open\":false}}\n"},
    });
}

TEST_F(QXModuleUtilityTest, AThirteenDigitTimeArrivesUnchanged)
{
    constexpr int64_t kServerMS = 1734480000123;
    QXModuleUtility module(&scheduler);
    uint64_t recordTime = 0;
    module.Time([&](const QXError *error, QXResponseUtilityTime time)
                {
                    EXPECT_EQ(error, nullptr);
                    recordTime = time.date.time;
                });
    int64_t sourceTime = 0;
    module.RequestServerTime(
        [&](const QXError *error, int64_t serverTimeMS)
        {
            EXPECT_EQ(error, nullptr);
            sourceTime = serverTimeMS;
        });
    const std::string data = "{\"date\":{\"time\":" + std::to_string(kServerMS) + "}}";
    AnswerData(0, data);
    AnswerData(1, data);
    EXPECT_EQ(recordTime, static_cast<uint64_t>(kServerMS));
    EXPECT_EQ(sourceTime, kServerMS);
}

// The manager's clock sync over the real module: an answer without a date is a failed request, retried twice.
TEST_F(QXModuleUtilityTest, ATimeAnswerWithoutDateFailsAndTheSyncRetries)
{
    QXModuleRegistry registry(&scheduler);
    QXManager manager;
    manager.SetModuleRegistry(&registry);
    manager.Init(2, 5, kRecordingSecret, kRecordingEnvironment, nullptr, nullptr, nullptr, "iphoneos", {});
    manager.SyncServerTime(false);
    for (size_t answered = 0; answered < 3; ++answered)
    {
        ASSERT_EQ(http.sent.size(), answered + 1);
        AnswerData(answered, "{\"now\":1}");
        manager.Update(0.0f);
    }
    EXPECT_EQ(http.sent.size(), 3u);
    EXPECT_FALSE(manager.IsServerTimeSynced());

    const QXError *seen = nullptr;
    int code = 0;
    static_cast<QXModuleUtility *>(manager.GetModules()->GetModuleUtility())
        ->Time([&](const QXError *error, QXResponseUtilityTime time)
               {
                   seen = error;
                   code = error != nullptr ? error->code : 0;
                   EXPECT_EQ(time.date.time, 0u);
               });
    AnswerData(3, "{}");
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(code, QXModuleUtility::kErrorIncompleteTime);
}

TEST_F(QXModuleUtilityTest, ASearchStopsAtAResultThatIsNotAnObject)
{
    QXModuleUtility module(&scheduler);
    QXResponseUtilitySearch found;
    bool nullError = false;
    module.SsSearch({},
                    [&](const QXError *error, QXResponseUtilitySearch response)
                    {
                        nullError = error == nullptr;
                        found = std::move(response);
                    });
    AnswerData(0, "{\"total\":5,\"next\":2,\"found\":3,\"results\":[{\"id\":\"a\"},7,{\"id\":\"b\"}]}");
    EXPECT_TRUE(nullError);
    EXPECT_EQ(found.total, 5u);
    EXPECT_EQ(found.next, 2u);
    EXPECT_EQ(found.found, 3u);
    ASSERT_EQ(found.results.size(), 1u);
    EXPECT_EQ(found.results[0].at("id").get_str(), "a");
}

TEST_F(QXModuleUtilityTest, AGeoIPEntryWithoutDistancesStillLetsTheLicenceBeRead)
{
    QXModuleUtility module(&scheduler);
    QXResponseUtilityGeoIP located;
    module.GeoIP({}, [&](const QXError *, QXResponseUtilityGeoIP response) { located = std::move(response); });
    const std::string entry = "\"country_code\":\"GB\",\"country_code3\":\"GBR\",\"country_name\":\"United Kingdom\","
                              "\"continent_code\":\"EU\",\"found\":true,\"ip\":\"10.0.0.%d\"";
    std::string first = entry;
    first.replace(first.find("%d"), 2, "1");
    std::string second = entry;
    second.replace(second.find("%d"), 2, "2");
    AnswerData(0, "{\"geoIP\":[{" + first + "},{" + second + ",\"distances\":{\"eu\":12}}],\"licence\":\"L-1\"}");
    EXPECT_EQ(located.licence, "L-1");
    ASSERT_FALSE(located.geoIP.empty());
    EXPECT_EQ(located.geoIP.back().ip, "10.0.0.2");
    EXPECT_EQ(located.geoIP.back().distances.at("eu").get_int(), 12);
}

TEST_F(QXModuleUtilityTest, JsonCppAnswersAreReadAndARefusedUpdateIsNoError)
{
    QXModuleUtility module(&scheduler);
    QXResponseUtilityCountry country;
    module.Country([&](const QXError *, QXResponseUtilityCountry response) { country = response; });
    bool updateNull = false;
    bool success = true;
    module.SsUpdate({},
                    [&](const QXError *error, QXResponseUtilitySsUpdate response)
                    {
                        updateNull = error == nullptr;
                        success = response.success;
                    });
    QXResponseUtilitySsCreate created;
    module.SsCreate({}, [&](const QXError *, QXResponseUtilitySsCreate response) { created = response; });
    AnswerData(0, "{\"country\":\"DE\",\"inEU\":true}\n");
    AnswerData(1, "{\"success\":false}\n");
    AnswerData(2, "{\"document\":{\"id\":\"d1\"}}\n");
    EXPECT_EQ(country.country, "DE");
    EXPECT_TRUE(country.inEU);
    EXPECT_TRUE(updateNull);
    EXPECT_FALSE(success);
    EXPECT_EQ(created.document["id"].asString(), "d1");
}

TEST_F(QXModuleUtilityTest, TheRegistryMakesTheBuiltModulesOnly)
{
    QXModuleRegistry registry(&scheduler);
    EXPECT_NE(dynamic_cast<QXModuleUtility *>(registry.CreateModule(eQXModule::Utility).get()), nullptr);
    EXPECT_NE(registry.CreateModule(eQXModule::MatchMaker), nullptr);
    EXPECT_EQ(registry.CreateModule(eQXModule::Count), nullptr);
}
}
