/*
 * Tests a keyed and ordered record list that is filled from a JSON array, from the files of a
 * folder, or from both. A small list type turns definitions into labelled records and counts its
 * Create calls, which is how the tests tell a real rebuild from a skipped one. The fixture gives
 * each test an own temporary folder, file access rooted there and an empty list. Lookups by key
 * and by position are then compared with the logged texts, so a capture is opened just before the
 * step whose messages matter.
 */
#include "Game/Definitions/Factories/BaseDataList.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr const char *kFolder = "Assets/JSON/TestList/";

struct STestRecord
{
    std::string label;
    int position = 0;
};

// Records take their "label"; a definition with "reject" is refused.
class CTestList : public CBaseDataList<STestRecord>
{
public:
    CTestList() { m_listName = "Tests"; }

    // A null result means the definition is refused and the list goes on with the next element.
    // Otherwise the new record keeps the position it was given, which lets the tests check how
    // positions are handed out.
    STestRecord *Create(const json_spirit::mObject &definition, int position) override
    {
        // Counted before the refusal, so refused definitions are part of the number too.
        ++creates;
        if (definition.count("reject") != 0)
            return nullptr;
        auto *record = new STestRecord;
        const auto label = definition.find("label");
        if (label != definition.end())
            record->label = label->second.get_str();
        record->position = position;
        return record;
    }

    int creates = 0;
};

// Throws when the text does not parse, so that a typing error in a test's own JSON cannot pass for
// a refusal by the list.
json_spirit::mArray Array(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        throw std::invalid_argument(text);
    return value.get_array();
}

std::vector<uint8_t> Bytes(const std::string &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class CBaseDataListTest : public testing::Test
{
protected:
    CBaseDataListTest()
    {
        // Both variables are set before the file access is made, so folders it derives from them
        // lie inside the temporary folder. The last argument replaces values left in the process
        // by an earlier test.
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", m_folder.Path().string());
    }
    void WriteFile(const std::string &name, const std::string &text)
    {
        m_folder.Write(std::string(kFolder) + name, Bytes(text));
    }

    // Declared first and therefore destroyed last: the file access and the list are gone before
    // the folder is.
    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTestList m_list;
};

// Built during static initialisation, before the first test runs. Array must be able to parse it,
// since an exception thrown at that point would end the whole program.
const json_spirit::mArray kTwo = Array(R"([{"name": "a", "label": "first"}, {"name": "b", "label": "second"}])");

TEST_F(CBaseDataListTest, AnUnchangedArrayIsSkippedAndPointersKept)
{
    ASSERT_TRUE(m_list.RebuildCache(kTwo, false));
    STestRecord *first = m_list.GetInfo("a", true);

    // False means that nothing was done. The pointer handed out earlier is still the stored one,
    // and creates stays at the 2 calls of the first build.
    EXPECT_FALSE(m_list.RebuildCache(kTwo, false));

    EXPECT_EQ(m_list.GetInfo("a", true), first);
    EXPECT_EQ(m_list.creates, 2);
}

TEST_F(CBaseDataListTest, ForceRebuildsAnUnchangedArray)
{
    m_list.RebuildCache(kTwo, false);

    EXPECT_TRUE(m_list.RebuildCache(kTwo, true));

    // Two elements built twice make 4 Create calls, while the count of 2 shows that the forced
    // build replaced the old records and did not append to them.
    EXPECT_EQ(m_list.creates, 4);
    EXPECT_EQ(m_list.GetCount(), 2u);
}

// The digest goes with the records, so the same array builds the list again.
TEST_F(CBaseDataListTest, ClearThenTheSameArrayRebuilds)
{
    m_list.RebuildCache(kTwo, false);
    m_list.Clear();

    EXPECT_TRUE(m_list.RebuildCache(kTwo, false));

    EXPECT_TRUE(m_list.IsInitialised());
    EXPECT_EQ(m_list.GetCount(), 2u);
}

TEST_F(CBaseDataListTest, ADuplicateKeyAssertsAndTheNewerRecordWins)
{
    CLogCapture log;

    m_list.RebuildCache(Array(R"([{"name": "a", "label": "old"}, {"name": "a", "label": "new"}])"), false);

    EXPECT_EQ(log.Count("A entry already exists in list (Tests) with that name (a)!"), 1u) << log.Text();
    EXPECT_EQ(m_list.GetInfo("a", true)->label, "new");
    // The key now leads to the newer record, but the older one is not removed: both can still be
    // reached by position, in array order.
    EXPECT_EQ(m_list.GetInfo(0u)->label, "old");
    EXPECT_EQ(m_list.GetInfo(1u)->label, "new");
}

TEST_F(CBaseDataListTest, RefusedAndKeylessElements)
{
    m_list.RebuildCache(Array(R"([{"reject": true}, {"label": "keyless"}, {"name": "c"}])"), false);

    // The refused first element uses up no position. The keyless record gets 0 and "c" gets 1, so
    // positions stay without gaps. A record without a key is kept and can be reached by position
    // only.
    ASSERT_EQ(m_list.GetCount(), 2u);
    EXPECT_EQ(m_list.GetInfo(0u)->label, "keyless");
    EXPECT_EQ(m_list.GetInfo(0u)->position, 0);
    EXPECT_EQ(m_list.GetInfo(1u)->position, 1);
    EXPECT_TRUE(m_list.HasInfo("c"));
}

TEST_F(CBaseDataListTest, AMalformedElementLeavesTheListUninitialised)
{
    struct Case
    {
        const char *name;
        const char *array;
    };
    // In both cases the bad element stands in the middle, so the checks can tell what happens to
    // the elements before it and after it.
    const Case cases[] = {
        {"element not an object", R"([{"name": "a"}, 3, {"name": "c"}])"},
        {"key not a text", R"([{"name": "a"}, {"name": 4}, {"name": "c"}])"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CTestList list;
        list.RebuildCache(kTwo, false);
        CLogCapture log;

        EXPECT_FALSE(list.RebuildCache(Array(test.array), false));

        EXPECT_TRUE(log.Contains("Type mismatch")) << log.Text();
        EXPECT_FALSE(list.IsInitialised());
        // "a" can still be looked up although the list counts as uninitialised. "c" stands behind
        // the bad element and was not added.
        EXPECT_NE(list.GetInfo("a", false), nullptr);
        EXPECT_EQ(list.GetInfo("c", false), nullptr);
        // A later delivery of the earlier array is not mistaken for the list's content.
        EXPECT_TRUE(list.RebuildCache(kTwo, false));
    }
}

TEST_F(CBaseDataListTest, AnEmptyArrayEmptiesAndInitialises)
{
    m_list.RebuildCache(kTwo, false);

    // An empty array is a valid delivery and differs from kTwo, so it is carried out: the list
    // ends up initialised with no records, which is not the state before the first build.
    EXPECT_TRUE(m_list.RebuildCache(json_spirit::mArray(), false));

    EXPECT_TRUE(m_list.IsInitialised());
    EXPECT_EQ(m_list.GetCount(), 0u);
}

TEST_F(CBaseDataListTest, LookUpRefusalsAssertWithTheirTexts)
{
    struct Case
    {
        const char *name;
        bool initialised;
        std::function<bool(CTestList &)> call;
        const char *logged;
    };
    // Each call returns true when the lookup was refused. kTwo holds two records, so position 2 is
    // the first one out of range. The cases marked false leave the list unbuilt to reach the other
    // set of messages.
    const Case cases[] = {
        {"empty key", true, [](CTestList &list) { return list.GetInfo("", true) == nullptr; },
         "CBaseDataList::GetInfo() called with empty item name"},
        {"missing key", true, [](CTestList &list) { return list.GetInfo("zz", true) == nullptr; },
         "CBaseDataList::GetInfo() could not find key zz"},
        {"key before build", false, [](CTestList &list) { return list.GetInfo("zz", true) == nullptr; },
         "CBaseDataList::GetInfo() called before RebuildCache()"},
        {"has empty key", true, [](CTestList &list) { return !list.HasInfo(""); },
         "CBaseDataList::HasInfo() called with empty item name"},
        {"has before build", false, [](CTestList &list) { return !list.HasInfo("a"); },
         "CBaseDataList::HasInfo() called before RebuildCache()"},
        {"position before build", false, [](CTestList &list) { return list.GetInfo(0u) == nullptr; },
         "CBaseDataList::GetInfo() - DataList not initialised - RebuildCache() must be called first."},
        {"position out of range", true, [](CTestList &list) { return list.GetInfo(2u) == nullptr; },
         "CBaseDataList::GetInfo() - _uiIndex (2) out of bounds"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CTestList list;
        if (test.initialised)
            list.RebuildCache(kTwo, false);
        // Opened after the build, so that the count of exactly one message concerns the lookup
        // alone.
        CLogCapture log;

        EXPECT_TRUE(test.call(list));

        EXPECT_EQ(log.Count(test.logged), 1u) << log.Text();
    }
}

TEST_F(CBaseDataListTest, AMissingKeyIsSilentWhenNotRequired)
{
    CLogCapture log;

    // With false as second argument the same lookup is quiet both before the list is built and
    // after.
    EXPECT_EQ(m_list.GetInfo("zz", false), nullptr);
    m_list.RebuildCache(kTwo, false);
    EXPECT_EQ(m_list.GetInfo("zz", false), nullptr);

    EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST_F(CBaseDataListTest, AFolderBuildKeysRecordsByBaseName)
{
    WriteFile("CacheList.json", R"({"Files": ["Alpha.def", "Beta.def", "Gamma.def"]})");
    WriteFile("Alpha.def", R"({"label": "alpha"})");
    WriteFile("Beta.def", R"({"name": "Named", "label": "beta"})");
    WriteFile("Gamma.def", R"({"reject": true})");

    // Alpha.def has no "name" and is keyed by its file name without the extension. Beta.def names
    // itself, so only "Named" finds it and "Beta" does not. Gamma.def is refused and does not make
    // the build fail.
    EXPECT_TRUE(m_list.BuildFromFolderData(kFolder, m_fileIO.get()));

    EXPECT_TRUE(m_list.IsInitialised());
    ASSERT_EQ(m_list.GetCount(), 2u);
    EXPECT_EQ(m_list.GetInfo("Alpha", true)->label, "alpha");
    EXPECT_EQ(m_list.GetInfo("Named", true)->label, "beta");
    EXPECT_EQ(m_list.GetInfo("Beta", false), nullptr);
}

// A file whose key differs from its base name used to be read and added again on every pass.
TEST_F(CBaseDataListTest, ASecondSettingsPassAddsNoDuplicate)
{
    WriteFile("CacheList.json", R"({"Files": ["Alpha.def", "Beta.def"]})");
    WriteFile("Alpha.def", R"({"label": "alpha"})");
    WriteFile("Beta.def", R"({"name": "Named", "label": "beta"})");
    const json_spirit::mArray settings = Array(R"([{"name": "Server"}])");
    ASSERT_TRUE(m_list.RebuildWithFolderData(settings, kFolder, m_fileIO.get(), false));
    STestRecord *named = m_list.GetInfo("Named", true);

    EXPECT_FALSE(m_list.RebuildWithFolderData(settings, kFolder, m_fileIO.get(), false));

    // One record from the array and two from files make 3. A repeated read of Beta.def would show
    // up here as a fourth record, or below as a changed pointer.
    EXPECT_EQ(m_list.GetCount(), 3u);
    EXPECT_EQ(m_list.GetInfo("Named", true), named);
}

TEST_F(CBaseDataListTest, TheArrayRecordKeepsAKeyAFolderFileAlsoGives)
{
    WriteFile("CacheList.json", R"({"Files": ["Alpha.def"]})");
    WriteFile("Alpha.def", R"({"label": "file"})");

    m_list.RebuildWithFolderData(Array(R"([{"name": "Alpha", "label": "array"}])"), kFolder, m_fileIO.get(), false);

    // The file's record is dropped and not merely hidden behind the key, as the count of 1 shows.
    EXPECT_EQ(m_list.GetCount(), 1u);
    EXPECT_EQ(m_list.GetInfo("Alpha", true)->label, "array");
}

TEST_F(CBaseDataListTest, AFolderWithoutAListIsLoggedAndInitialised)
{
    CLogCapture log;

    EXPECT_FALSE(m_list.BuildFromFolderData(kFolder, m_fileIO.get()));

    EXPECT_TRUE(log.Contains("Error loading file (Assets/JSON/TestList/CacheList.json)")) << log.Text();
    EXPECT_TRUE(log.Contains("No property or adjustment could be found by this name"));
    // The build reports failure, yet the list counts as initialised and empty, so later lookups
    // are not refused as coming too early.
    EXPECT_TRUE(m_list.IsInitialised());
    EXPECT_EQ(m_list.GetCount(), 0u);
}

TEST_F(CBaseDataListTest, AFileWithoutBaseNameOrKeyAsserts)
{
    // "." has no piece before a dot; reading the folder itself gives an empty definition.
    WriteFile("CacheList.json", R"({"Files": ["."]})");
    CLogCapture log;

    EXPECT_TRUE(m_list.BuildFromFolderData(kFolder, m_fileIO.get()));

    EXPECT_EQ(log.Count("Both key label and file name are empty!"), 1u) << log.Text();
    // The assertion does not drop the record: it stays in the list without a key.
    EXPECT_EQ(m_list.GetCount(), 1u);
}
}
