/*
 * Tests a factory that turns definition files into records, keeps them in a cache that several
 * factories can share, and builds products from them. The test factory accepts definitions with a
 * "Value" and counts its Create calls, so a test can tell a cache hit from a new read. Many tests
 * change or remove a file between two requests: an unchanged answer proves that the cache replied.
 * Refusals, parse errors and absent files are remembered by name as well, and a factory over a new
 * cache starts afresh. The fixture supplies a temporary folder and the file access that a factory
 * needs before it can read.
 */
#include "Game/Definitions/Factories/BaseFactory.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Shared part of the message for a refused definition; the tests search for it to count refusals.
constexpr const char *kNullCreate = "not loaded: its factory refused it";
constexpr const char *kFolder = "Assets/JSON/TestDefinitions/";

struct STestInfo
{
    int value = 0;
};

struct STestProduct
{
    int value = 0;
};

// Records carry "Value"; a definition without it is refused.
class CTestFactory : public CBaseFactory<STestInfo, STestProduct>
{
public:
    // Without a cache argument the factory gets a cache of its own. A clone passes the existing
    // shared pointer in its place.
    explicit CTestFactory(std::shared_ptr<tCache> cache = nullptr) : CBaseFactory(std::move(cache), kFolder) {}

    // A second factory of the same kind sharing this one's records.
    std::unique_ptr<CTestFactory> Clone() const
    {
        auto clone = std::make_unique<CTestFactory>(m_pCache);
        // The constructor shares only the cache. File access and folder are settings and have to
        // be copied separately, or the clone could answer from the cache but read nothing new.
        clone->CopySettingsFrom(*this);
        return clone;
    }

    // Null refuses the definition. The factory calls this only for a parsed object under a name
    // that is not cached yet, so the counter measures misses and not requests.
    STestInfo *Create(const json_spirit::mObject &definition) override
    {
        ++creates;
        const auto found = definition.find("Value");
        if (found == definition.end())
            return nullptr;
        auto *info = new STestInfo;
        info->value = static_cast<int>(found->second.get_int64());
        return info;
    }
    // Each call makes a new product that belongs to the caller; the record is only read.
    STestProduct *Instantiate(STestInfo *info) override { return new STestProduct {info->value}; }

    // Kept per factory and not per cache, so a test with a clone has to add both counters.
    int creates = 0;
};

std::vector<uint8_t> Bytes(const std::string &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class CBaseFactoryTest : public testing::Test
{
protected:
    CBaseFactoryTest()
    {
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", m_folder.Path().string());
        // Equipping comes after the file access exists. The factory keeps working with that
        // object, so it has to outlive the requests made in the test.
        m_factory.Equip(nullptr, nullptr, m_fileIO.get());
    }
    void WriteDefinition(const std::string &name, const std::string &text)
    {
        m_folder.Write(std::string(kFolder) + name, Bytes(text));
    }
    // Removing the file shows whether a later request reads it again.
    void RemoveDefinition(const std::string &name) { std::filesystem::remove(m_folder / (std::string(kFolder) + name)); }

    // Members are destroyed in reverse order: first the factory, then the file access it uses,
    // then the folder with the files.
    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CTestFactory m_factory;
};

TEST_F(CBaseFactoryTest, AFileIsReadOncePerCache)
{
    WriteDefinition("One.test", R"({"Value": 7})");
    STestInfo *first = m_factory.GetInfo("One.test");
    RemoveDefinition("One.test");
    STestInfo *second = m_factory.GetInfo("One.test");

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(second, first);
    EXPECT_EQ(m_factory.creates, 1);
}

TEST_F(CBaseFactoryTest, NamesDifferingInCaseAreTwoEntries)
{
    // The two names are two files only where the file system tells upper from lower case;
    // elsewhere the second write would replace the first.
    WriteDefinition("One.test", R"({"Value": 1})");
    WriteDefinition("one.test", R"({"Value": 2})");

    EXPECT_EQ(m_factory.GetInfo("One.test")->value, 1);
    EXPECT_EQ(m_factory.GetInfo("one.test")->value, 2);
    EXPECT_EQ(m_factory.creates, 2);
}

// A refused file is logged once with its path and not read again.
TEST_F(CBaseFactoryTest, ANullCreateIsLoggedOnceAndRemembered)
{
    WriteDefinition("Bad.test", R"({"Other": 1})");
    CLogCapture log;

    EXPECT_EQ(m_factory.GetInfo("Bad.test"), nullptr);
    // The file is now valid, so a second null can only come from the remembered refusal. creates
    // staying at 1 confirms that the file was not tried again.
    WriteDefinition("Bad.test", R"({"Value": 1})");
    EXPECT_EQ(m_factory.GetInfo("Bad.test"), nullptr);

    EXPECT_EQ(m_factory.creates, 1);
    EXPECT_EQ(log.Count(std::string(kFolder) + "Bad.test " + kNullCreate), 1u) << log.Text();
    // The refusal is remembered apart from the records, so counting or walking the records meets
    // no null entry for it.
    EXPECT_TRUE(m_factory.GetCache()->records.empty());
}

// A file that does not parse, or is not an object, is logged once with its path and the reason; Create never
// sees it.
TEST_F(CBaseFactoryTest, AMalformedFileIsLoggedOnceWithItsReason)
{
    struct Case
    {
        const char *name;
        const char *text;
        const char *reason;
    };
    // Text that breaks off and an empty file fail in the parser. "[1, 2]" parses, but is refused
    // because a definition has to be an object.
    const Case cases[] = {
        {"Broken.test", R"({"Value": )", "Error reading JSON object"},
        {"Array.test", "[1, 2]", "not a JSON object"},
        {"Empty.test", "", "Error reading JSON object"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        WriteDefinition(test.name, test.text);
        CLogCapture log;

        EXPECT_EQ(m_factory.GetInfo(test.name), nullptr);
        EXPECT_EQ(m_factory.GetInfo(test.name), nullptr);

        // Two requests and one line in the log: the second request is answered from the remembered
        // failure.
        ASSERT_EQ(log.Size(), 1u) << log.Text();
        EXPECT_TRUE(log.Contains(std::string("Definition ") + kFolder + test.name + " not loaded: " + test.reason))
            << log.Text();
    }
    EXPECT_EQ(m_factory.creates, 0);
}

// Objects handed in are not files: a refusal is logged each time and blocks no later file read.
TEST_F(CBaseFactoryTest, AGivenObjectThatIsRefusedIsTriedAgain)
{
    CLogCapture log;

    EXPECT_EQ(m_factory.GetInfo(json_spirit::mObject {{"Other", 1}}, "Given.test"), nullptr);
    EXPECT_EQ(m_factory.GetInfo(json_spirit::mObject {{"Other", 1}}, "Given.test"), nullptr);
    // The file gets the same name as the refused objects. Had their refusal been remembered like
    // that of a file, this request would give null.
    WriteDefinition("Given.test", R"({"Value": 4})");

    EXPECT_EQ(log.Count(kNullCreate), 2u) << log.Text();
    ASSERT_NE(m_factory.GetInfo("Given.test"), nullptr);
    EXPECT_EQ(m_factory.GetInfo("Given.test")->value, 4);
}

TEST_F(CBaseFactoryTest, AnEmptyNameGivesNullWithoutCreate)
{
    CLogCapture log;

    EXPECT_EQ(m_factory.GetInfo(std::string()), nullptr);
    // The object itself would be accepted, so it is the empty name alone that stops the request,
    // before Create and without a message.
    EXPECT_EQ(m_factory.GetInfo(json_spirit::mObject {{"Value", 1}}, std::string()), nullptr);

    EXPECT_EQ(m_factory.creates, 0);
    EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST_F(CBaseFactoryTest, AGivenObjectIsUsedOnlyOnAMiss)
{
    // The second object is ignored because the name is already cached: the record keeps the value
    // 3 and the same address.
    STestInfo *first = m_factory.GetInfo(json_spirit::mObject {{"Value", 3}}, "Given");
    STestInfo *second = m_factory.GetInfo(json_spirit::mObject {{"Value", 4}}, "Given");

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->value, 3);
}

// A name without a file is a silent absence, remembered by the cache every factory over it shares.
TEST_F(CBaseFactoryTest, AMissingFileIsASilentRememberedAbsence)
{
    CLogCapture log;

    EXPECT_EQ(m_factory.GetInfo("Missing.test"), nullptr);
    WriteDefinition("Missing.test", R"({"Value": 1})");
    EXPECT_EQ(m_factory.GetInfo("Missing.test"), nullptr);
    // The clone has file access and the file exists by now, yet it finds the absence noted in the
    // shared cache.
    EXPECT_EQ(m_factory.Clone()->GetInfo("Missing.test"), nullptr);

    EXPECT_EQ(m_factory.creates, 0);
    EXPECT_TRUE(log.Empty()) << log.Text();
    // A factory over a new cache reads the file written since.
    CTestFactory fresh;
    fresh.Equip(nullptr, nullptr, m_fileIO.get());
    ASSERT_NE(fresh.GetInfo("Missing.test"), nullptr);
}

TEST_F(CBaseFactoryTest, WithoutFileAccessNothingIsRead)
{
    WriteDefinition("One.test", R"({"Value": 1})");
    // Never equipped, so it has no file access. The file is there, which leaves the lack of access
    // as the reason for the null.
    CTestFactory unequipped;
    CLogCapture log;

    EXPECT_EQ(unequipped.GetInfo("One.test"), nullptr);
    EXPECT_TRUE(log.Contains("No file manager has been set in CJSONWrapper instance.")) << log.Text();
}

TEST_F(CBaseFactoryTest, InstantiateByNameBuildsFromTheRecord)
{
    WriteDefinition("One.test", R"({"Value": 5})");

    std::unique_ptr<STestProduct> product(m_factory.InstantiateByName("One.test"));
    // A name without a record gives a null product; nothing is instantiated from a missing
    // definition.
    std::unique_ptr<STestProduct> missing(m_factory.InstantiateByName("Missing.test"));

    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->value, 5);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(CBaseFactoryTest, CacheListLoadsEachListedNameOnce)
{
    WriteDefinition("CacheList.json", R"({"Files": ["One.test", "Two.test", "One.test"]})");
    WriteDefinition("One.test", R"({"Value": 1})");
    WriteDefinition("Two.test", R"({"Value": 2})");

    m_factory.LoadCacheList();

    // One.test is listed twice, but its second mention is a cache hit: three names lead to 2
    // Create calls.
    EXPECT_EQ(m_factory.creates, 2);
    EXPECT_EQ(m_factory.GetCache()->records.size(), 2u);
}

TEST_F(CBaseFactoryTest, CacheListSkipsRefusedDefinitionsAndGoesOn)
{
    WriteDefinition("CacheList.json", R"({"Files": ["Bad.test", "Two.test"]})");
    // An empty object parses but has no "Value", so Create refuses it. It comes first in the list
    // to show that the names behind it are still loaded.
    WriteDefinition("Bad.test", R"({})");
    WriteDefinition("Two.test", R"({"Value": 2})");
    CLogCapture log;

    m_factory.LoadCacheList();

    EXPECT_EQ(log.Count(kNullCreate), 1u);
    ASSERT_EQ(m_factory.GetCache()->records.size(), 1u);
    EXPECT_NE(m_factory.GetCache()->records.find("Two.test"), m_factory.GetCache()->records.end());
}

// A second pass keeps the records of the first (pointers handed out stay valid and nothing leaks) and
// loads only names that are not cached yet.
TEST_F(CBaseFactoryTest, ASecondCacheListPassLoadsOnlyMissingNames)
{
    WriteDefinition("CacheList.json", R"({"Files": ["One.test"]})");
    WriteDefinition("One.test", R"({"Value": 1})");
    m_factory.LoadCacheList();
    STestInfo *first = m_factory.GetInfo("One.test");
    WriteDefinition("CacheList.json", R"({"Files": ["One.test", "Two.test"]})");
    WriteDefinition("Two.test", R"({"Value": 2})");

    m_factory.LoadCacheList();

    // One call for One.test in the first pass and one for Two.test in the second. Reading One.test
    // again would make it 3.
    EXPECT_EQ(m_factory.creates, 2);
    EXPECT_EQ(m_factory.GetInfo("One.test"), first);
    EXPECT_EQ(m_factory.GetCache()->records.size(), 2u);
}

// The list is read once per cache: a clone over the same records does not read it again, and a name asked
// for before the list is kept.
TEST_F(CBaseFactoryTest, EnsuringTheCacheListReadsItOncePerCache)
{
    WriteDefinition("CacheList.json", R"({"Files": ["One.test", "Two.test"]})");
    WriteDefinition("One.test", R"({"Value": 1})");
    WriteDefinition("Two.test", R"({"Value": 2})");
    // Fetched before the list, so the list pass has to find it cached: this request is the first
    // Create call and One.test the second.
    STestInfo *first = m_factory.GetInfo("Two.test");
    std::unique_ptr<CTestFactory> clone = m_factory.Clone();

    m_factory.EnsureCacheListLoaded();
    EXPECT_EQ(m_factory.creates, 2);
    EXPECT_EQ(m_factory.GetInfo("Two.test"), first);
    // The list file now has a third name. Neither factory loads it, because the cache they share
    // already counts its list as read; only the new cache of "other" ends up with 3 records.
    WriteDefinition("CacheList.json", R"({"Files": ["One.test", "Two.test", "Three.test"]})");
    WriteDefinition("Three.test", R"({"Value": 3})");
    clone->EnsureCacheListLoaded();
    m_factory.EnsureCacheListLoaded();

    EXPECT_EQ(clone->creates + m_factory.creates, 2);
    EXPECT_EQ(m_factory.GetCache()->records.size(), 2u);
    CTestFactory other;
    other.Equip(nullptr, nullptr, m_fileIO.get());
    other.EnsureCacheListLoaded();
    EXPECT_EQ(other.GetCache()->records.size(), 3u);
}

TEST_F(CBaseFactoryTest, ABadCacheListIsLoggedNotRaised)
{
    struct Case
    {
        const char *name;
        const char *list;
        const char *logged;
    };
    // The case without a list has to stay first: the later ones write CacheList.json into the same
    // folder, where it remains. In "Files not texts" the valid One.test stands before the number
    // and still is not loaded, so the names are checked before the first file is read.
    const Case cases[] = {
        {"missing list", nullptr, "No property or adjustment could be found by this name"},
        {"no Files", R"({"Other": []})", "No property or adjustment could be found by this name"},
        {"Files not texts", R"({"Files": ["One.test", 3]})", "Type mismatch"},
        {"not JSON", "{\"Files\": [", "Exception: '"},
    };
    WriteDefinition("One.test", R"({"Value": 1})");
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        if (test.list != nullptr)
            WriteDefinition("CacheList.json", test.list);
        // A new factory and cache for each case, so that no result of an earlier list carries
        // over.
        CTestFactory factory;
        factory.Equip(nullptr, nullptr, m_fileIO.get());
        CLogCapture log;

        EXPECT_NO_THROW(factory.LoadCacheList());

        EXPECT_TRUE(log.Contains(test.logged)) << log.Text();
        EXPECT_TRUE(factory.GetCache()->records.empty());
    }
}

TEST_F(CBaseFactoryTest, AnEmptyFilesArrayLoadsNothing)
{
    WriteDefinition("CacheList.json", R"({"Files": []})");

    m_factory.LoadCacheList();

    EXPECT_EQ(m_factory.creates, 0);
    EXPECT_TRUE(m_factory.GetCache()->records.empty());
}

TEST_F(CBaseFactoryTest, ACloneReadsNoFileAndItsRecordsOutliveTheOriginal)
{
    WriteDefinition("One.test", R"({"Value": 9})");
    auto original = std::make_unique<CTestFactory>();
    original->Equip(nullptr, nullptr, m_fileIO.get());
    STestInfo *record = original->GetInfo("One.test");
    RemoveDefinition("One.test");

    std::unique_ptr<CTestFactory> clone = original->Clone();
    // The clone holds the shared cache, so destroying the original does not free the record. With
    // the file removed too, only the cache can answer.
    original.reset();

    EXPECT_EQ(clone->GetInfo("One.test"), record);
    EXPECT_EQ(record->value, 9);
    EXPECT_EQ(clone->creates, 0);
    EXPECT_EQ(clone->GetDefinitionFolder(), kFolder);
}

TEST_F(CBaseFactoryTest, AFactoryWithACacheOfItsOwnReadsItsOwnFiles)
{
    WriteDefinition("One.test", R"({"Value": 9})");
    STestInfo *record = m_factory.GetInfo("One.test");
    CTestFactory separate;
    separate.Equip(nullptr, nullptr, m_fileIO.get());

    STestInfo *own = separate.GetInfo("One.test");

    // Two caches hold two records of the same file, so a pointer from one factory is not the one
    // the other hands out.
    EXPECT_NE(own, record);
    EXPECT_NE(separate.GetCache(), m_factory.GetCache());
}
}
