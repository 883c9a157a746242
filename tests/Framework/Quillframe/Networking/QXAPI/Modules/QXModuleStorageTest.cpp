#include "Networking/QXAPI/Modules/QXModuleStorage.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleRecording.h"

namespace storage_module_test
{
class QXModuleStorageTest : public CModuleRecordingTest
{
};

TEST_F(QXModuleStorageTest, AnEmptySaveSendsEveryMember)
{
    QXModuleStorage module(&scheduler);
    module.SaveBuffer({}, nullptr);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, std::string(kRecordingBaseURL) + "/storage/save/buffer");
    EXPECT_EQ(SentData(0), "{\"data\":\"\",\"filename\":\"\",\"maximumBufferDuration\":0,\"options\":{\"compress\":false,"
                           "\"contentType\":\"\",\"decode\":false,\"dorvane\":false,\"expiresIn\":0,\"isPublic\":false,"
                           "\"reducedRedundancy\":false,\"render\":\"\"},\"storageEngine\":\"\"}");
}

TEST_F(QXModuleStorageTest, OptionsWithoutTheScrambledFlagStillGiveAddressAndTag)
{
    QXModuleStorage module(&scheduler);
    QXResponseStorageSaveBuffer saved;
    bool nullError = false;
    module.SaveBuffer({"PublicProfile.save", "{}", {}, "s3", 0},
                      [&](const QXError *error, QXResponseStorageSaveBuffer response)
                      {
                          nullError = error == nullptr;
                          saved = std::move(response);
                      });
    AnswerData(0, "{\"storage\":{\"filename\":\"PublicProfile.save\",\"data\":\"{}\",\"success\":true,"
                  "\"storageOptions\":{\"isPublic\":true,\"compress\":false,\"decode\":false,"
                  "\"reducedRedundancy\":false,\"expiresIn\":0,\"render\":\"\",\"contentType\":\"text/plain\"},"
                  "\"url\":\"https://files.modules.test/p\",\"etag\":\"e-1\"}}");
    EXPECT_TRUE(nullError);
    EXPECT_EQ(saved.storage.filename, "PublicProfile.save");
    EXPECT_TRUE(saved.storage.success);
    EXPECT_TRUE(saved.storage.storageOptions.isPublic);
    EXPECT_EQ(saved.storage.storageOptions.contentType, "text/plain");
    EXPECT_FALSE(saved.storage.storageOptions.dorvane);
    EXPECT_EQ(saved.storage.url, "https://files.modules.test/p");
    EXPECT_EQ(saved.storage.etag, "e-1");
}
}
