/*
 * Writes and reads JSON through CJSONWrapper on a real temporary folder, both as plain text and in
 * a scrambled container with a checksum. Text goes from a json_spirit object through Write into a
 * file, and back through ReadValue or ReadObject; ParseJSONData takes the same path from memory.
 * The container is the marker QFDATA, eight hex digits of CRC-32 and the scrambled text. Failures
 * give empty or null values, so the tests also read the captured log to learn the reason.
 */
#include "Utilities/JSON/JSONWrapper.h"

#include "IO/File/BaseFileIO.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/Checksum/Checksum.h"
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "Utilities/Strings/StringHelper.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
class JSONWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_FALSE(temp.Path().empty());
        root = temp.Path().string();
        // Set before the file IO object is built, so that the document path lies inside the
        // temporary folder. The value stays in the process afterwards, and each SetUp overwrites
        // it.
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        std::filesystem::create_directories(root + "/assets/Assets");
        fileIO = std::make_unique<CDesktopFileIO>("wrapper_test", root + "/assets");
        documents = fileIO->GetRootPath(Document);
        // Messages from the setup must not count in the tests that check for an empty log or an
        // exact number of lines.
        output.Clear();
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so without this the log capture would go before
        // the file IO object.
        fileIO.reset();
    }

    // Binary mode keeps the bytes exact. A missing file reads as an empty string.
    std::string FileText(const std::string &name) const
    {
        std::ifstream in(documents + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void PutFile(const std::string &name, const std::string &bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(documents + name).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the next read.
        std::ofstream(documents + name, std::ios::binary) << bytes;
    }
    static json_spirit::Object Sample()
    {
        json_spirit::Object object;
        json_spirit::Config::add(object, "version", 1.0);
        json_spirit::Config::add(object, "name", "player");
        // This is the largest 32-bit unsigned value, which a signed 32-bit field could not hold.
        json_spirit::Config::add(object, "coins", 4294967295u);
        return object;
    }

    // Declared first and therefore destroyed last, after everything that may use files in it.
    CTempFolder temp {"qf_json_wrapper"};
    std::string root;
    std::string documents;
    std::unique_ptr<CDesktopFileIO> fileIO;
    CLogCapture output;
};

// Must match what Sample() writes to the byte, including the order of the keys and the form 1.0,
// because sizes and checksums are worked out from it.
const char kSampleText[] = R"({"version":1.0,"name":"player","coins":4294967295})";
}

TEST_F(JSONWrapperTest, Write_PlainIsExactlyTheText)
{
    CJSONWrapper wrapper(fileIO.get());
    ASSERT_TRUE(wrapper.Write(Sample(), "Saves/plain.json", eEncryptionType_None, IFile::NoSync));
    EXPECT_EQ(FileText("Saves/plain.json"), kSampleText);
    // The mObject read back is a map and sorts its keys, so coins now comes first although version
    // was written first.
    EXPECT_EQ(json_spirit::write(json_spirit::mValue(wrapper.ReadObject("Saves/plain.json", true))),
              R"({"coins":4294967295,"name":"player","version":1.0})");
}

TEST_F(JSONWrapperTest, Write_ContainerHeaderAndRoundTrip)
{
    CJSONWrapper wrapper(fileIO.get());
    ASSERT_TRUE(wrapper.Write(Sample(), "profile.save", eEncryptionType_Dorvane, IFile::Sync));
    const std::string bytes = FileText("profile.save");
    const std::string plain = kSampleText;
    ASSERT_EQ(bytes.size(), plain.size() + 14);
    // The checksum is taken over the plain text, not the scrambled bytes. Six marker characters
    // and eight digits make the 14-byte header.
    EXPECT_EQ(bytes.substr(0, 14), StringHelper::Format("QFDATA%08x", CalculateCRC32(plain.data(), plain.size())));
    EXPECT_NE(bytes.substr(14), plain);

    const json_spirit::mObject object = wrapper.ReadObject("profile.save", true);
    EXPECT_EQ(object.at("name").get_str(), "player");
    EXPECT_EQ(object.at("coins").get_uint64(), 4294967295u);

    std::string upper = bytes;
    // Positions 6 to 13 hold the checksum digits, which must be read in either case.
    for (std::size_t i = 6; i < 14; ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    PutFile("upper.save", upper);
    EXPECT_EQ(wrapper.ReadObject("upper.save", true).size(), 3u);
}

TEST_F(JSONWrapperTest, DamagedOrRefusedData_YieldsEmptyObject)
{
    CJSONWrapper writer(fileIO.get());
    ASSERT_TRUE(writer.Write(Sample(), "profile.save", eEncryptionType_Dorvane, IFile::NoSync));
    std::string damaged = FileText("profile.save");
    // Byte 20 lies behind the 14-byte header, so the marker and the stored checksum stay intact
    // and only the content no longer matches.
    damaged[20] = static_cast<char>(damaged[20] ^ 0x01);
    PutFile("damaged.save", damaged);
    PutFile("plain.json", kSampleText);

    CJSONWrapper wrapper(fileIO.get());
    EXPECT_TRUE(wrapper.ReadObject("damaged.save", true).empty());
    EXPECT_TRUE(wrapper.ReadValue("damaged.save", true).is_null());
    EXPECT_TRUE(output.Contains("the QFDATA container is damaged"));

    // With this set, plain text is refused while an intact container is still read.
    wrapper.encryptedOnly = true;
    EXPECT_TRUE(wrapper.ReadObject("plain.json", true).empty());
    EXPECT_TRUE(output.Contains("plain data refused"));
    EXPECT_EQ(wrapper.ReadObject("profile.save", true).size(), 3u);
}

TEST_F(JSONWrapperTest, ReadValueAndObject_ArraysEmptyAndMissingFiles)
{
    PutFile("array.json", "[1, 2]");
    PutFile("empty.json", "");
    CJSONWrapper wrapper(fileIO.get());

    EXPECT_EQ(wrapper.ReadValue("array.json", true).get_array().size(), 2u);
    // ReadValue accepts any JSON type, but ReadObject needs an object at the top and otherwise
    // logs the exception and returns an empty one.
    EXPECT_TRUE(wrapper.ReadObject("array.json", true).empty());
    EXPECT_TRUE(output.Contains("Exception: 'get_value< Object > called on Array Value'."));

    EXPECT_TRUE(wrapper.ReadValue("empty.json", true).is_null());
    EXPECT_TRUE(wrapper.ReadObject("empty.json", true).empty());

    // A missing file gives an empty object, while an existing empty file gives null.
    const json_spirit::mValue missing = wrapper.ReadValue("missing.json", true);
    ASSERT_EQ(missing.type(), json_spirit::obj_type);
    EXPECT_TRUE(missing.get_obj().empty());

    // Without a file manager, reading gives an empty object and writing returns false; both leave
    // a message.
    CJSONWrapper detached(nullptr);
    output.Clear();
    EXPECT_TRUE(detached.ReadObject("x.json", true).empty());
    EXPECT_TRUE(output.Contains(
        "Couldn't load file x.json: No file manager has been set in CJSONWrapper instance."));
    EXPECT_FALSE(detached.Write(Sample(), "x.json", eEncryptionType_None, IFile::NoSync));
    EXPECT_TRUE(output.Contains("Failed to open file (x.json) for writing"));
}

TEST_F(JSONWrapperTest, ParseJSONData_ShortAndEmptyContainers)
{
    CJSONWrapper wrapper(fileIO.get());
    json_spirit::mValue value;

    // At 13 bytes this is one short of a full header, so the marker alone does not make it a
    // container.
    std::string shortPrefix = "QFDATA{\"a\":1}";
    ASSERT_EQ(shortPrefix.size(), 13u);
    EXPECT_FALSE(wrapper.ParseJSONData(reinterpret_cast<std::uint8_t *>(shortPrefix.data()), shortPrefix.size(),
                                       value, true));
    // Parsing unscrambles in the caller's buffer, so an unchanged buffer shows that no
    // unscrambling took place.
    EXPECT_EQ(shortPrefix, "QFDATA{\"a\":1}") << "taken as plain text, nothing unscrambled";

    std::string emptyContainer = "QFDATA00000000";
    // The CRC-32 of no bytes is 0, so a bare header is a valid container. Parsing it still fails,
    // as empty text is not a JSON document.
    EXPECT_EQ(QFDataContainer::Unwrap(reinterpret_cast<std::uint8_t *>(emptyContainer.data()), emptyContainer.size()),
              QFDataContainer::eUnwrapResult::Valid);
    EXPECT_FALSE(wrapper.ParseJSONData(reinterpret_cast<std::uint8_t *>(emptyContainer.data()),
                                       emptyContainer.size(), value, true));

    // The last checksum digit is not hexadecimal, so the header cannot be accepted.
    std::string notHex = "QFDATA0000000g{}";
    EXPECT_FALSE(wrapper.ParseJSONData(reinterpret_cast<std::uint8_t *>(notHex.data()), notHex.size(), value, true));
    EXPECT_TRUE(output.Empty()) << "quiet parses log nothing";
}

TEST_F(JSONWrapperTest, FailedParse_LogsPositionNotDocument)
{
    CJSONWrapper wrapper(fileIO.get());
    std::string secret = QFDataContainer::Wrap(R"({"sessionToken":"s3cr3t-t0ken", oops})");
    json_spirit::mValue value;
    EXPECT_FALSE(wrapper.ParseJSONData(reinterpret_cast<std::uint8_t *>(secret.data()), secret.size(), value, false));
    // Must be fatal, since the next lines index into the captured log.
    ASSERT_EQ(output.Size(), 1u);
    EXPECT_EQ(output.Lines()[0].find("s3cr3t"), std::string::npos) << output.Lines()[0];
    // The position counts within the unwrapped text of 37 bytes: the word oops starts after 32
    // characters, so at offset 32 and column 33. The header is not included.
    EXPECT_NE(output.Lines()[0].find("at line 1, column 33 (offset 32 of 37 bytes)"), std::string::npos)
        << output.Lines()[0];

    Json::Value jsonValue;
    // Wrapped anew because the first parse worked in place on the other buffer. The jsoncpp
    // overload must keep the token out of its message as well.
    std::string again = QFDataContainer::Wrap(R"({"sessionToken":"s3cr3t-t0ken", oops})");
    EXPECT_FALSE(wrapper.ParseJSONData(reinterpret_cast<std::uint8_t *>(again.data()), again.size(), jsonValue, false));
    ASSERT_EQ(output.Size(), 2u);
    EXPECT_EQ(output.Lines()[1].find("s3cr3t"), std::string::npos) << output.Lines()[1];
    EXPECT_NE(output.Lines()[1].find("(37 bytes)"), std::string::npos) << output.Lines()[1];
}

// A wrapper with quiet failures logs nothing and keeps the reason, without the document, for its caller.
TEST_F(JSONWrapperTest, QuietFailuresKeepTheReasonForTheCaller)
{
    CJSONWrapper wrapper(fileIO.get());
    wrapper.quietFailures = true;
    std::string secret = R"({"sessionToken":"s3cr3t-t0ken", oops})";
    json_spirit::mValue value;

    // The last argument asks for logging, so the silence comes from quietFailures alone.
    EXPECT_FALSE(wrapper.ParseJSONData(reinterpret_cast<std::uint8_t *>(secret.data()), secret.size(), value, false));

    EXPECT_TRUE(output.Empty()) << output.Text();
    EXPECT_NE(wrapper.lastFailure.find("at line 1, column 33"), std::string::npos) << wrapper.lastFailure;
    EXPECT_EQ(wrapper.lastFailure.find("s3cr3t"), std::string::npos) << wrapper.lastFailure;
}

TEST_F(JSONWrapperTest, ParseJSONData_JsoncppForm)
{
    CJSONWrapper wrapper(fileIO.get());
    // The trailing comment is no part of strict JSON, but the jsoncpp form must accept it.
    std::string container = QFDataContainer::Wrap(R"({"b": [1, 2], "a": "x"} // note)");
    Json::Value value;
    ASSERT_TRUE(wrapper.ParseJSONData(reinterpret_cast<std::uint8_t *>(container.data()), container.size(), value,
                                      false));
    EXPECT_EQ(value["a"].asString(), "x");
    EXPECT_EQ(value["b"].size(), 2u);

    wrapper.encryptedOnly = true;
    std::string plain = R"({"a": 1})";
    // The encryptedOnly rule holds for this overload too, even though the text itself is valid
    // JSON.
    EXPECT_FALSE(wrapper.ParseJSONData(reinterpret_cast<std::uint8_t *>(plain.data()), plain.size(), value, true));
}
