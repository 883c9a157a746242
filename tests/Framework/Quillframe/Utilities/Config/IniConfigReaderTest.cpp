/*
 * Checks settings read from INI text, singly and through a registry that asks several readers. A
 * key such as "iphoneos.widescreenThreshold" names a section and a setting; where that section
 * gives no usable value, [default] is tried. A reader takes over an IFile, which the tests build
 * in memory or open through the file layer. A lookup that fails returns false and leaves the
 * output variable as it was.
 */
#include "Utilities/Config/IniConfigReader.h"

#include "Framework/Quillframe/IO/File/FileTestSupport.h"
#include "Utilities/Compression/UnzippedFile.h"
#include "Utilities/Config/ConfigRegistry.h"

#include <cstring>
#include <optional>

namespace
{
using namespace FileTest;

// An in-memory file holding the text.
std::unique_ptr<IFile> TextFile(const std::string &text)
{
    // Four bytes more than the text, zeroed below, match the zero bytes that follow the data of an
    // unpacked zip entry.
    auto data = std::make_unique<uint8_t[]>(text.size() + 4);
    std::memcpy(data.get(), text.data(), text.size());
    std::memset(data.get() + text.size(), 0, 4);
    // The length leaves out the four zero bytes. The name given here is the one that the message
    // about a malformed file quotes.
    return std::make_unique<CUnzippedFile>(std::move(data), static_cast<int32_t>(text.size()), "config.ini");
}

// Looks up one integer with a fresh reader, so cases share nothing. The start value is one that no
// case expects, which lets a failed lookup prove that it wrote nothing.
std::optional<int32_t> IntOf(const std::string &ini, const std::string &key)
{
    const CIniConfigReader reader(TextFile(ini));
    int32_t value = -12345;
    if (!reader.GetInt(value, key))
    {
        EXPECT_EQ(value, -12345) << "written although not found";
        return std::nullopt;
    }
    return value;
}

TEST(IniConfigReader, IntLookupsWithDefaultFallback)
{
    struct Case
    {
        const char *what;
        std::string ini;
        const char *key;
        // No value means that GetInt has to return false.
        std::optional<int32_t> expected;
    } cases[] = {
        {"default only", "[default]\nwidescreenThreshold = 540\n", "iphoneos.widescreenThreshold", 540},
        {"platform wins", "[default]\nwidescreenThreshold = 540\n[iphoneos]\nwidescreenThreshold=600\n",
         "iphoneos.widescreenThreshold", 600},
        {"platform only", "[iphoneos]\nwidescreenThreshold=600\n", "iphoneos.widescreenThreshold", 600},
        {"not a number", "[iphoneos]\nwidescreenThreshold = abc\n", "iphoneos.widescreenThreshold", std::nullopt},
        {"not a number, default number", "[default]\nwidescreenThreshold = 512\n[iphoneos]\nwidescreenThreshold = abc\n",
         "iphoneos.widescreenThreshold", 512},
        {"trailing junk", "[iphoneos]\nwidescreenThreshold = 12px\n", "iphoneos.widescreenThreshold", std::nullopt},
        {"negative", "[iphoneos]\nwidescreenThreshold = -3\n", "iphoneos.widescreenThreshold", -3},
        {"key without point", "[default]\nthreshold = 7\n", "threshold", 7},
        {"top-level key", "threshold = 8\n", "threshold", 8},
        {"last component only", "[default]\nc = 9\n", "a.b.c", 9},
        {"comments", "; a comment\n# another\n[default]\nx = 1\n", "p.x", 1},
        {"missing key", "[default]\nother = 1\n", "iphoneos.widescreenThreshold", std::nullopt},
        {"line without equals ignores the file", "[default]\nwidescreenThreshold = 540\njunk line\n",
         "iphoneos.widescreenThreshold", std::nullopt},
        {"unmatched bracket", "[default\nwidescreenThreshold = 540\n", "default.widescreenThreshold", std::nullopt},
        {"duplicate section", "[default]\na = 1\n[default]\nb = 2\n", "default.a", std::nullopt},
        {"duplicate key", "[default]\na = 1\na = 2\n", "default.a", std::nullopt},
        {"empty", "", "default.a", std::nullopt},
        {"binary", std::string("\x00\xff[\x01=", 5), "default.a", std::nullopt},
    };
    // A value must be a number as a whole: "12px" is refused, not read as 12. For "abc" under
    // [iphoneos] the lookup goes on to [default] and finds 512 there. With "a.b.c" only the last
    // component is sought in [default], which gives 9. A line without an equals sign, an unmatched
    // bracket or a duplicate section or key voids the whole file, including the valid settings
    // before it.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IntOf(c.ini, c.key), c.expected);
    }
}

TEST(IniConfigReader, FloatsAndStrings)
{
    const CIniConfigReader reader(TextFile("[default]\nscale = 1.5\nname = quill frame\n[desktop]\nscale = 2.25\n"));
    float scale = 0;
    EXPECT_TRUE(reader.GetFloat(scale, "desktop.scale"));
    EXPECT_EQ(scale, 2.25f);
    // There is no [phone] section, so the value comes from [default].
    EXPECT_TRUE(reader.GetFloat(scale, "phone.scale"));
    EXPECT_EQ(scale, 1.5f);
    std::string name;
    EXPECT_TRUE(reader.GetString(name, "desktop.name"));
    EXPECT_EQ(name, "quill frame");
    // The text "quill frame" is no number, and scale keeps the 1.5 from the lookup before.
    EXPECT_FALSE(reader.GetFloat(scale, "desktop.name"));
    EXPECT_EQ(scale, 1.5f);
}

TEST(IniConfigReader, NullFileGivesEmptyReader)
{
    // A null file is accepted and acts like one without settings.
    const CIniConfigReader reader(nullptr);
    std::string value;
    EXPECT_FALSE(reader.GetString(value, "default.a"));
}

TEST(IniConfigReader, MalformedFileIsIgnoredWithItsNameAndLine)
{
    CLogCapture log;
    // The bad line is the third, counted from 1. The valid setting above it is lost as well.
    EXPECT_EQ(IntOf("[default]\na = 1\n\x01\x02 garbage without equals\n", "default.a"), std::nullopt);
    EXPECT_TRUE(log.Contains("Settings file 'config.ini' is malformed at line 3 ("));
}

TEST(ConfigRegistry, AsksReadersInOrder)
{
    CConfigRegistry registry;
    // Adding a null reader is allowed and must not disturb later lookups.
    registry.AddReader(nullptr);
    int32_t value = -1;
    EXPECT_FALSE(registry.GetInt(value, "p.a"));
    EXPECT_EQ(value, -1);

    // Both readers know p.a, and the one added first wins with 1. It lacks p.b, so the second is
    // asked and gives 3.
    registry.AddReader(std::make_unique<CIniConfigReader>(TextFile("[p]\na = 1\n")));
    registry.AddReader(std::make_unique<CIniConfigReader>(TextFile("[p]\na = 2\nb = 3\n")));
    EXPECT_TRUE(registry.GetInt(value, "p.a"));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(registry.GetInt(value, "p.b"));
    EXPECT_EQ(value, 3);
    float f = 0;
    // The getter decides the type: the same "3" read above as an integer is now read as a float.
    EXPECT_TRUE(registry.GetFloat(f, "p.b"));
    EXPECT_EQ(f, 3.0f);
    std::string s;
    EXPECT_TRUE(registry.GetString(s, "p.a"));
    EXPECT_EQ(s, "1");
    EXPECT_FALSE(registry.GetInt(value, "p.c"));
}

// The launch step: "Assets/config.ini" through the Asset policy.
class CLaunchConfigTest : public CFileIOFixture
{
};

TEST_F(CLaunchConfigTest, ThresholdFromTheAssetsConfig)
{
    WriteText(AssetRoot() + "Assets/config.ini", "[default]\nwidescreenThreshold = 540\n");
    CConfigRegistry registry;
    registry.AddReader(std::make_unique<CIniConfigReader>(
        std::unique_ptr<IFile>(m_fileIO->OpenFile("Assets/config.ini", m_fileIO->m_assetPolicy, Read))));
    // Starting from 512 shows that the 540 came from the file.
    int32_t threshold = 512;
    EXPECT_TRUE(registry.GetInt(threshold, "iphoneos.widescreenThreshold"));
    EXPECT_EQ(threshold, 540);

    fs::remove(AssetRoot() + "Assets/config.ini");
    // A new registry is needed because the first one already holds a reader made from the removed
    // file.
    CConfigRegistry missing;
    missing.AddReader(std::make_unique<CIniConfigReader>(
        std::unique_ptr<IFile>(m_fileIO->OpenFile("Assets/config.ini", m_fileIO->m_assetPolicy, Read))));
    EXPECT_FALSE(missing.GetInt(threshold, "iphoneos.widescreenThreshold"));
    // The 540 is left from the earlier lookup; the failed one did not touch it.
    EXPECT_EQ(threshold, 540);
}

TEST(ShippedConfig, ParsesAndHoldsTheThreshold)
{
    // This is the real settings file from the source tree, not one written by the test.
    const std::string text = ReadText(std::string(QF_SOURCE_DIR) + "/Assets/config.ini");
    const CIniConfigReader reader(TextFile(text));
    int32_t threshold = 0;
    EXPECT_TRUE(reader.GetInt(threshold, "iphoneos.widescreenThreshold"));
    // Only the sign is checked, so the threshold can be tuned without changing this test.
    EXPECT_GT(threshold, 0);
}
} // namespace
