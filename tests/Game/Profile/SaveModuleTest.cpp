/*
 * Checks how a save module's text becomes a JSON record and comes back. An enciphered record holds
 * a version, a data array with the data version followed by 16 counter bytes, and the Base64 text
 * of the AES-CTR ciphertext; a plain record holds the text itself and no data array.
 * CRecordingModule supplies the text on saving and records what loading passes on, so tests can
 * tell a refused record from one that reached the module. SavedDocument joins the two halves,
 * since saving and loading use different JSON object types.
 */
#include "Game/Profile/SaveModule.h"

#include "Support/LogCapture.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encryption/AesCtr.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace save_module_test
{
// Saves a fixed text under a chosen data version and records what loading hands it.
class CRecordingModule : public CSaveModule
{
public:
    // The name given here is the key under which the record is stored in the document.
    CRecordingModule() : CSaveModule("test_module") {}

    std::string Serialize() override { return text; }
    // Returns true for any input, so when Load returns false in these tests, the record was
    // refused before it got this far.
    bool InternalLoad(const std::string &loaded, std::int32_t dataVersion) override
    {
        loads.emplace_back(loaded, dataVersion);
        return true;
    }
    // The data version, stored as the first element of the data array; it is separate from the
    // record's own "version", which is 1.
    std::int32_t GetVersion() override { return version; }

    std::string text = "{\"xp\":12}\n";
    std::int32_t version = 7;
    std::vector<std::pair<std::string, std::int32_t>> loads;
};

// Save fills an object that keeps its fields in order, while Load takes a map. Writing to text and
// reading it back converts one into the other, as a save file would.
json_spirit::mObject ToMapObject(const json_spirit::Object &object)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(json_spirit::write(json_spirit::Value(object)), value));
    return value.get_obj();
}

json_spirit::mObject SavedDocument(CSaveModule &module, bool encipher = true)
{
    json_spirit::Object document;
    EXPECT_TRUE(module.Save(document, encipher));
    return ToMapObject(document);
}
} // namespace save_module_test

using namespace save_module_test;

TEST(SaveModuleTest, SaveThenLoad_GivesTheTextAndDataVersion)
{
    CRecordingModule module;
    // The length is passed because the text contains a zero byte, which would otherwise end it. 47
    // bytes are two full 16-byte blocks and 15 bytes more, so a partial last block is covered too.
    module.text = std::string("any bytes \0\xff of a record, longer than one block", 47);
    json_spirit::mObject document = SavedDocument(module);

    const json_spirit::mObject &record = document.at("test_module").get_obj();
    EXPECT_EQ(record.at("version").get_int(), 1);
    // One data version and 16 counter bytes.
    EXPECT_EQ(record.at("data").get_array().size(), 17u);
    EXPECT_EQ(record.at("data").get_array()[0].get_int(), 7);
    // Counter mode adds no padding, so the ciphertext is exactly as long as the text.
    EXPECT_EQ(Base64Decode(record.at("internal").get_str()).size(), module.text.size());

    CRecordingModule reader;
    EXPECT_TRUE(reader.Load(document));
    ASSERT_EQ(reader.loads.size(), 1u);
    EXPECT_EQ(reader.loads[0].first, module.text);
    EXPECT_EQ(reader.loads[0].second, 7);
}

TEST(SaveModuleTest, TwoSaves_DifferInCounterAndCiphertextOnly)
{
    CRecordingModule module;
    json_spirit::Object first;
    json_spirit::Object second;
    ASSERT_TRUE(module.Save(first, true));
    ASSERT_TRUE(module.Save(second, true));
    ASSERT_EQ(first.size(), 1u);
    // The ordered objects are used here instead of maps, because the order of the three fields is
    // checked as well.
    const json_spirit::Object &a = first[0].value_.get_obj();
    const json_spirit::Object &b = second[0].value_.get_obj();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].name_, "version");
    EXPECT_EQ(a[1].name_, "data");
    EXPECT_EQ(a[2].name_, "internal");
    EXPECT_EQ(a[1].value_.get_array()[0].get_int(), b[1].value_.get_array()[0].get_int());
    bool counterDiffers = false;
    // Index 0 is the data version, which must be equal; 1 to 16 are the counter bytes, where one
    // difference is enough.
    for (std::size_t index = 1; index < 17; ++index)
        counterDiffers |= a[1].value_.get_array()[index].get_int() != b[1].value_.get_array()[index].get_int();
    EXPECT_TRUE(counterDiffers);
    EXPECT_NE(a[2].value_.get_str(), b[2].value_.get_str());

    CRecordingModule reader;
    json_spirit::mObject firstDocument = ToMapObject(first);
    json_spirit::mObject secondDocument = ToMapObject(second);
    ASSERT_TRUE(reader.Load(firstDocument));
    ASSERT_TRUE(reader.Load(secondDocument));
    // Each record carries its own counter, so different ciphertexts load as the same text and
    // version.
    EXPECT_EQ(reader.loads[0], reader.loads[1]);
}

TEST(SaveModuleTest, UnreadableRecords_LoadAsFalseWithoutReachingTheModule)
{
    CRecordingModule module;
    // One valid record is the base; every object case below changes a copy of it in a single
    // place, so the logged reason can only come from that change.
    const json_spirit::mObject good = SavedDocument(module).at("test_module").get_obj();
    struct Case
    {
        const char *name;
        json_spirit::mValue record;
        const char *logged;
    };
    json_spirit::mObject badBase64 = good;
    badBase64["internal"] = "not*base64";
    json_spirit::mObject noData = good;
    noData.erase("data");
    json_spirit::mObject noInternal = good;
    noInternal.erase("internal");
    json_spirit::mObject noVersion = good;
    noVersion.erase("version");
    json_spirit::mObject shortData = good;
    // Leaves 16 elements, one short of the 17 needed.
    shortData["data"].get_array().pop_back();
    json_spirit::mObject textCounter = good;
    // The string "3" must not be taken for the number 3, and the log has to name the element's
    // position.
    textCounter["data"].get_array()[3] = "3";
    json_spirit::mObject hugeVersion = good;
    // 2^40 does not fit the 32-bit data version, so it has to be refused, not cut down to its low
    // bits, which are 0.
    hugeVersion["data"].get_array()[0] = std::int64_t{1} << 40;
    const Case cases[] = {
        {"bad base64", badBase64, "couldn't decode base64 string\nnot*base64"},
        {"no data", noData, "\"data\""},
        {"no internal", noInternal, "\"internal\""},
        {"no version", noVersion, "\"version\""},
        {"short data", shortData, "16 elements"},
        {"text in data", textCounter, "element 3"},
        {"data version out of range", hugeVersion, "data version"},
        {"not an object", json_spirit::mValue("text"), "not an object"},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CLogCapture log;
        json_spirit::mObject document;
        document["test_module"] = entry.record;
        CRecordingModule reader;
        EXPECT_FALSE(reader.Load(document));
        // A false result is not enough: InternalLoad must not have seen any part of a bad record.
        EXPECT_TRUE(reader.loads.empty());
        EXPECT_TRUE(log.Contains(entry.logged)) << log.Text();
    }

    // A document without the module's key also loads as false but logs nothing, unlike a record
    // that is there and cannot be read.
    CLogCapture log;
    json_spirit::mObject withoutModule;
    CRecordingModule reader;
    EXPECT_FALSE(reader.Load(withoutModule));
    EXPECT_TRUE(log.Empty());
}

TEST(SaveModuleTest, CounterOfAllOnes_WrapsToZeroForTheSecondBlock)
{
    CRecordingModule module;
    const std::string text = "0123456789abcdef0123456789ABCDEF";
    // The version has to match the 7 put into the data array below, since Load takes the data
    // version from there.
    const CSaveModule::tDataKey key = module.GetDataKey(7);
    unsigned char ones[16];
    unsigned char zeros[16] = {};
    std::fill(std::begin(ones), std::end(ones), 0xff);
    // The two keystream blocks made on their own: counter ff..ff, then 00..00.
    std::string cipher = text;
    // Each context enciphers just one block, so the expected result does not depend on how the
    // cipher code itself increments a counter.
    AesCtrContext first;
    AesCtrInit(first, key.data(), ones);
    AesCtrXcrypt(first, reinterpret_cast<unsigned char *>(cipher.data()), 16);
    AesCtrContext second;
    AesCtrInit(second, key.data(), zeros);
    AesCtrXcrypt(second, reinterpret_cast<unsigned char *>(cipher.data() + 16), 16);

    json_spirit::mArray data = {json_spirit::mValue(7)};
    // Sixteen times 255 is the counter ff..ff, stored as numbers after the data version.
    for (int index = 0; index < 16; ++index)
        data.emplace_back(255);
    json_spirit::mObject record;
    record["version"] = 1;
    record["data"] = data;
    record["internal"] = Base64Encode(cipher);
    json_spirit::mObject document;
    document["test_module"] = record;

    // The second half of the text comes out right only if the increment carries through all 16
    // bytes and drops the final carry.
    ASSERT_TRUE(module.Load(document));
    ASSERT_EQ(module.loads.size(), 1u);
    EXPECT_EQ(module.loads[0].first, text);
}

TEST(SaveModuleTest, PlainRecord_HasNoDataAndTheTextAsItIs)
{
    CRecordingModule module;
    // With encipher false no counter is needed, so the data array is left out and "internal" is
    // not Base64.
    const json_spirit::mObject document = SavedDocument(module, false);
    const json_spirit::mObject &record = document.at("test_module").get_obj();
    EXPECT_EQ(record.count("data"), 0u);
    EXPECT_EQ(record.at("internal").get_str(), module.text);
}

TEST(SaveModuleTest, KeysAreFixedPerModuleAndBaseDefaultsHold)
{
    CRecordingModule module;
    // The data version does not enter into the key: versions 1 and 9 give the same one.
    EXPECT_EQ(module.GetDataKey(1), module.GetDataKey(9));
    const CSaveModule::tDataKey zero{};
    EXPECT_NE(module.GetDataKey(1), zero);
    // The qualified calls bypass the overrides of CRecordingModule, whose GetVersion would return
    // 7, and reach the base class defaults.
    EXPECT_EQ(module.CSaveModule::GetVersion(), CSaveModule::kRecordVersion);
    EXPECT_EQ(module.CSaveModule::Serialize(), "");
    EXPECT_TRUE(module.CSaveModule::InternalLoad("anything", 1));
}
