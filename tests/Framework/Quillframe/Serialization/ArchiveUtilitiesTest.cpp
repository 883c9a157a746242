/*
 * Takes settings records and purchase queues through the encrypted container and back, with tests
 * for refused texts and for reading through file access. A container is a 14-character header,
 * "QFDATA" and eight hexadecimal checksum digits, followed by the encrypted JSON text. PlainText
 * strips and decrypts that form so that tests can compare the JSON itself. Texts without the
 * header are read as plain JSON, and a failed read has to leave the target object as it was.
 */
#include "Serialization/ArchiveUtilities.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/Checksum/Checksum.h"
#include "Utilities/Encryption/DorvaneEncryption.h"
#include "Utilities/Strings/StringHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace
{
// The game's local settings record, as the game stores it.
struct LocalSettings
{
    bool Music = true;
    bool SFX = true;
    unsigned int AnalyticsThrottle = 0;
    unsigned long long SyncClock = 0;
    bool SeenAgeGate = false;
    bool SeenCMP = false;

    // The same function serves writing and reading, since the archive's & works in both
    // directions. The order of the chain is the member order in the written text, which the
    // exact-text check below depends on.
    template <class Archive>
    void serialize(Archive &archive, float)
    {
        archive & oArchiveRef("Music", Music) & oArchiveRef("SFX", SFX) &
            oArchiveRef("AnalyticsThrottle", AnalyticsThrottle) & oArchiveRef("SyncClock", SyncClock) &
            oArchiveRef("SeenAgeGate", SeenAgeGate) & oArchiveRef("SeenCMP", SeenCMP);
    }
    bool operator==(const LocalSettings &) const = default;
};

struct QueuedProductInfo
{
    std::string p;
    std::string n;
    std::string d;

    template <class Archive>
    void serialize(Archive &archive, float)
    {
        archive & oArchiveRef("p", p) & oArchiveRef("n", n) & oArchiveRef("d", d);
    }
    bool operator==(const QueuedProductInfo &) const = default;
};

// Cuts off the 14 header characters and decrypts the rest in place. The container must hold at
// least 14 characters, otherwise substr throws.
std::string PlainText(const std::string &container)
{
    std::string text = container.substr(14);
    CDorvaneEncryption().Decrypt(text.data(), text.size());
    return text;
}

class ArchiveUtilitiesTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so messages captured in one test don't reach
    // the next.
    CLogCapture output;
};
}

TEST_F(ArchiveUtilitiesTest, LocalSettings_RoundTripExactly)
{
    const LocalSettings cases[] = {
        {false, true, 0, 0, false, false},
        {true, false, std::numeric_limits<unsigned int>::max(), std::numeric_limits<unsigned long long>::max(), true,
         true},
    };
    for (const LocalSettings &settings : cases)
    {
        std::string container;
        ASSERT_TRUE(serialize_and_encrypt(settings, container));
        const std::string plain = PlainText(container);
        // The checksum is taken over the decrypted text, not over the encrypted bytes. Six letters
        // and eight zero-padded digits make up the 14 characters.
        EXPECT_EQ(container.substr(0, 14),
                  StringHelper::Format("QFDATA%08x", CalculateCRC32(plain.data(), plain.size())));
        // Each member here differs from at least one of the two cases, so a member that is never
        // read back makes a comparison fail. Music, for example, differs from the first case and
        // SFX from the second.
        LocalSettings back {true, true, 7, 7, false, true};
        ASSERT_TRUE(decrypt_and_deserialize(back, container, true));
        EXPECT_EQ(back, settings);
    }

    std::string container;
    ASSERT_TRUE(serialize_and_encrypt(cases[0], container));
    EXPECT_EQ(PlainText(container), R"({"version":1.0,"":{"Music":false,"SFX":true,"AnalyticsThrottle":0,)"
                                    R"("SyncClock":0,"SeenAgeGate":false,"SeenCMP":false}})");
}

TEST_F(ArchiveUtilitiesTest, PurchaseQueue_EmptyAndFilled)
{
    std::string container;
    ASSERT_TRUE(serialize_and_encrypt(std::vector<QueuedProductInfo> {}, container));
    EXPECT_EQ(PlainText(container), R"({"version":1.0,"":[]})");

    // The quotes inside the last text have to be escaped when written and restored when read.
    const std::vector<QueuedProductInfo> queue {{"gems_1", "n1", "d1"}, {"gems_2", "", "{\"x\":1}"}};
    ASSERT_TRUE(serialize_and_encrypt(queue, container));
    // Starts with an old entry to show that reading replaces the list instead of appending to it.
    std::vector<QueuedProductInfo> back {{"old", "", ""}};
    ASSERT_TRUE(decrypt_and_deserialize(back, container, true));
    EXPECT_EQ(back, queue);
}

TEST_F(ArchiveUtilitiesTest, RefusedTexts_LeaveTheObjectUntouched)
{
    std::string valid;
    ASSERT_TRUE(serialize_and_encrypt(LocalSettings {false, false, 3, 4, true, true}, valid));
    std::string damaged = valid;
    // Index 20 lies behind the header, at content byte 6, so the header stays well formed and only
    // the checksum comparison can notice the change.
    damaged[20] = static_cast<char>(damaged[20] + 1);
    std::string badDigits = valid;
    // Index 13 is the last of the eight checksum digits, which fill positions 6 to 13.
    badDigits[13] = 'z';

    struct Case
    {
        const char *label;
        std::string text;
        // Tells whether the refusal must log "Invalid File". That is expected for texts starting
        // with "QFDATA"; the others fail as plain JSON without that message.
        bool invalidFile;
    };
    const Case cases[] = {
        {"changed content byte", damaged, true},
        {"digits not hexadecimal", badDigits, true},
        {"shorter than the header", "QFDATA1234", true},
        {"not JSON", "hello", false},
        {"broken off", R"({"version":1.0,"":{"Music":false,"SFX":)", false},
        {"version of the wrong type", R"({"version":"one","":{"Music":false}})", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        output.Clear();
        // Music starts as true while two of the broken texts carry false, so a partly applied read
        // would show up in the comparison.
        LocalSettings settings {true, true, 9, 9, false, false};
        EXPECT_FALSE(decrypt_and_deserialize(settings, c.text, true));
        EXPECT_EQ(settings, (LocalSettings {true, true, 9, 9, false, false}));
        EXPECT_EQ(output.Contains("Invalid File"), c.invalidFile);
    }
}

TEST_F(ArchiveUtilitiesTest, FailedListRead_KeepsTheOldQueue)
{
    std::vector<QueuedProductInfo> queue {{"kept", "", ""}};
    // The first element is a good record and the second is not, so the read fails midway. The new
    // element must not reach the caller's queue.
    EXPECT_FALSE(decrypt_and_deserialize(queue, std::string(R"({"version":1.0,"":[{"p":"new"},5]})"), true));
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].p, "kept");
}

TEST_F(ArchiveUtilitiesTest, PlainDocuments_AcceptedWithDefaultsForMissingMembers)
{
    LocalSettings settings;
    settings.Music = true;
    settings.SFX = true;
    // A text without the header is accepted as it stands. The two members it names are stored and
    // the others keep the values they had before the call.
    ASSERT_TRUE(decrypt_and_deserialize(settings, R"({"version":1.0,"":{"SeenCMP":true,"SyncClock":12}})", true));
    EXPECT_TRUE(settings.Music);
    EXPECT_TRUE(settings.SFX);
    EXPECT_TRUE(settings.SeenCMP);
    EXPECT_EQ(settings.SyncClock, 12u);
}

TEST_F(ArchiveUtilitiesTest, FromFile_ReadsContainerThroughFileAccess)
{
    const CTempFolder temp("qf_archive_files");
    ASSERT_FALSE(temp.Path().empty());
    const std::string root = temp.Path().string();
    // XDG_DATA_HOME is the usual base folder for user data on Linux desktops. It is set before the
    // file object is built, so that documents land in the temporary folder.
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    std::filesystem::create_directories(root + "/assets/Assets");
    {
        CDesktopFileIO fileIO("archive_test", root + "/assets");
        const LocalSettings settings {false, true, 5, 6, true, false};
        std::string container;
        ASSERT_TRUE(serialize_and_encrypt(settings, container));
        std::filesystem::create_directories(fileIO.GetRootPath(Document));
        // The stream is a temporary that closes at the end of this statement, so the data is on
        // file before the read below. Binary mode keeps the encrypted bytes unchanged.
        std::ofstream(fileIO.GetRootPath(Document) + "local.settings", std::ios::binary) << container;

        LocalSettings back;
        EXPECT_TRUE(decrypt_and_deserialize(back, &fileIO, "local.settings", fileIO.m_documentPolicy, true));
        EXPECT_EQ(back, settings);
        EXPECT_FALSE(decrypt_and_deserialize(back, &fileIO, "missing.settings", fileIO.m_documentPolicy, true));
        // A null file manager is reported in the log and fails the read instead of being
        // dereferenced.
        EXPECT_FALSE(decrypt_and_deserialize(back, nullptr, "local.settings", fileIO.m_documentPolicy, true));
        EXPECT_TRUE(output.Contains(
            "Couldn't load file local.settings: No file manager has been set in CJSONWrapper instance."));
    }
}
