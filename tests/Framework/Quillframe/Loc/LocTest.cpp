/*
 * Exercises CLoc against three kinds of Asset root: fixture files, temporary folders written by
 * the test, and the project's own files. A CFolderFileIO points CLoc at the root, and constructing
 * CLoc already reads the language list and loads English. Other languages must be loaded with
 * LoadLanguage before SetLanguage accepts them, after which the text, font, duration and date
 * calls answer in that language. Failures are checked both by return value and by the captured
 * log, so a capture has to exist before the CLoc it watches. Texture quality is global state,
 * which the fixture saves and restores.
 */
#include "Loc/Loc.h"
#include "Loc/LocIDs.h"

#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/Strings/StringHelper.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// File access whose Asset root is a folder of the test's choosing.
class CFolderFileIO : public CBaseFileIO
{
public:
    explicit CFolderFileIO(const std::string &assetRoot) { SetRootPath(Asset, assetRoot); }

    // These overrides do no work and report zero space, a default result and failure. The tests
    // put their files on disk with the standard library instead of going through this class.
    uint64_t GetFreeDiskSpace(const std::string &) const override { return 0; }
    SFileIOResult CreateEmptyFile(const std::string &, const CFilePolicy &, uint64_t) override { return {}; }
    bool CreateDirectoryForPath(const std::string &) override { return false; }
};

// The expected log messages contain this path as well, so the root given to CLoc and the text
// searched for have to come from the same string.
const std::string kFixtures = std::string(QF_TEST_FIXTURES) + "/loc";

class LocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The metrics are shared by the whole process. The old value is kept for TearDown, and Low
        // is set before CLoc is built because its constructor already loads English.
        m_savedQuality = GetScreenMetrics()->textureQuality;
        GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
        m_loc = std::make_unique<CLoc>(&m_fileIO);
    }
    // Runs even when an ASSERT ends a test early, so a test that changes the quality needs no
    // clean-up of its own.
    void TearDown() override { GetScreenMetrics()->textureQuality = m_savedQuality; }

    // Member order matters. The capture is built first, so it sees what the CLoc constructor logs,
    // and m_loc is destroyed before the file access whose address it was given.
    CLogCapture m_log;
    CFolderFileIO m_fileIO{kFixtures};
    std::unique_ptr<CLoc> m_loc;
    int m_savedQuality = 0;
};

// A temporary Asset root with its own "Assets/Loc" files.
class CTempLocFolder
{
public:
    CTempLocFolder() { std::filesystem::create_directories(m_folder.Path() / "Assets/Loc"); }
    void Write(const std::string &name, const std::string &contents) const
    {
        // The stream is a temporary that closes at the end of the statement, so the contents are
        // on disk before a CLoc reads them. Writing the same name again replaces the old contents,
        // which BrokenLanguageListKeepsEarlierEntries uses to swap its list.
        std::ofstream(m_folder.Path() / "Assets/Loc" / name) << contents;
    }
    // Has no trailing slash, so callers that append a path start it with one.
    std::string Root() const { return m_folder.Path().string(); }

private:
    CTempFolder m_folder {"loc_test"};
};

// Both sections are written even when an argument is empty, because a file without FontDefinitions
// fails to load. The arguments are pasted in as raw XML, so the caller must escape special
// characters.
std::string LanguageFile(const std::string &texts, const std::string &fonts)
{
    return "<LocData><Language>" + texts + "</Language><FontDefinitions>" + fonts + "</FontDefinitions></LocData>";
}
}

TEST_F(LocTest, ConstructionLoadsEnglishAndListsValidLanguages)
{
    ASSERT_NE(m_loc->GetCurrentLanguage(), nullptr);
    EXPECT_EQ(m_loc->GetCurrentLanguageCode(), "en");
    // Compares pointers: right after construction, default and current are the same object and not
    // two equal copies.
    EXPECT_EQ(m_loc->GetDefaultLanguage(), m_loc->GetCurrentLanguage());
    EXPECT_EQ(m_loc->GetCurrentLanguage()->name, "English");

    // Missing file, duplicate code and duplicate file name are not listed.
    std::vector<std::string> codes;
    // Collects the codes in list order, so the comparison below checks the order as well as which
    // entries were kept.
    for (const auto &language : m_loc->GetLanguages())
        codes.push_back(language->code);
    const std::vector<std::string> expected = {"en", "fr", "pt-br", "xo", "hx", "nb"};
    EXPECT_EQ(codes, expected);
    // The path is the list's folder plus the file name and ".xml". The two rejected duplicates
    // leave this entry findable.
    EXPECT_EQ(m_loc->FindLanguage("fr", false)->path, "Assets/Loc/fr.xml");
    // An entry without a name is still listed; only its display name is empty.
    EXPECT_EQ(m_loc->FindLanguage("nb", false)->name, "");
    EXPECT_TRUE(m_log.Contains("Could not read language 'zz' at path 'Assets/Loc/missing.xml': CFile::Open unable to "
                               "open file ('" + kFixtures + "/Assets/Loc/missing.xml') : No such file or directory"));
    EXPECT_TRUE(m_log.Contains("Adding language with duplicate language code 'fr'."));
    EXPECT_TRUE(m_log.Contains("Adding language with duplicate filename 'fr'."));
}

TEST_F(LocTest, IdsFollowTheEnglishKeyOrder)
{
    // Ids count up from 0 in the order of the keys in the English file, so inserting a key in the
    // middle shifts the ids after it.
    EXPECT_EQ(m_loc->GetText(0u), "One");
    EXPECT_EQ(m_loc->GetText(1u), "Two");
    EXPECT_EQ(m_loc->GetText(2u), "Three");
    // The id is cut to 16 bits.
    EXPECT_EQ(m_loc->GetText(65537u), "Two");
    // A repeated key with an empty text keeps the first record.
    EXPECT_EQ(m_loc->GetText("LOC_ONE"), "One");
    // Cut to 16 bits, 99999 becomes 99999 - 65536 = 34463. No text has that id, so the result is
    // empty.
    EXPECT_EQ(m_loc->GetText(99999u), "");
}

TEST_F(LocTest, TextsAsWritten)
{
    struct Case
    {
        const char *key;
        const char *text;
    };
    // White space at the start of a text is kept. An unknown key and an empty key both give an
    // empty text, the same answer as for a key that is too short.
    const Case cases[] = {
        {"LOC_LINES", "Line\nTwo"},
        {"LOC_SPACED", "  Leading space"},
        // Keys of four characters or fewer never match.
        {"ABCD", ""},
        {"LOC_MISSING", ""},
        {"", ""},
    };
    for (const Case &testCase : cases)
    {
        SCOPED_TRACE(testCase.key);
        EXPECT_EQ(m_loc->GetText(testCase.key), testCase.text);
    }
    // The short key still took an id in file order.
    EXPECT_EQ(m_loc->GetText(3u), "Short key");
}

TEST_F(LocTest, SecondLanguageStartsFromEnglish)
{
    // Loading only fills the language; the current one changes with SetLanguage, which refuses a
    // language that is not loaded.
    ASSERT_TRUE(m_loc->LoadLanguage("fr", false));
    ASSERT_TRUE(m_loc->SetLanguage("fr", false));
    // French has no text of its own in effect for this key, so the English one shows through.
    EXPECT_EQ(m_loc->GetText("LOC_ONE"), "One");
    EXPECT_EQ(m_loc->GetText("LOC_TWO"), "Deux");
    EXPECT_EQ(m_loc->GetText("LOC_THREE"), "Three");
    EXPECT_EQ(m_loc->GetText("LOC_FOUR"), "Quatre");
    // T elements beside IDS sections are ignored.
    EXPECT_EQ(m_loc->GetText("LOC_IGNORED"), "");

    const SLanguage *french = m_loc->GetCurrentLanguage();
    const SLanguage *english = m_loc->GetDefaultLanguage();
    // An overridden key keeps its English id. That lets code that asks by number get the matching
    // text in either language.
    EXPECT_EQ(french->textsByKey.at("LOC_TWO")->id, 1);
    // A key that English lacks takes the next free id. With English ids running from 0 to size -
    // 1, that is the size itself.
    EXPECT_EQ(french->textsByKey.at("LOC_FOUR")->id, english->textsById.size());
    EXPECT_EQ(m_loc->GetText(1u), "Deux");
    // An explicit language wins over the current one, both for ids and for keys.
    EXPECT_EQ(m_loc->GetText(1u, english), "Two");
    EXPECT_EQ(m_loc->GetText("LOC_TWO", english), "Two");

    // Forcing the default only redirects lookups. The current language stays French, so clearing
    // the flag brings "Deux" back without another SetLanguage.
    m_loc->SetForceDefaultLanguage(true);
    EXPECT_EQ(m_loc->GetText("LOC_TWO"), "Two");
    m_loc->SetForceDefaultLanguage(false);
    EXPECT_EQ(m_loc->GetText("LOC_TWO"), "Deux");
}

TEST_F(LocTest, FindLanguage)
{
    struct Case
    {
        const char *code;
        bool fuzzy;
        const char *found; // null for none
    };
    // Case is ignored and an underscore counts as a hyphen, so "pt_BR" finds "pt-br". A region
    // that is not listed falls back to its base language only in fuzzy mode: "EN_gb" finds "en"
    // with it and nothing without. An unknown or empty code gives null even in fuzzy mode.
    const Case cases[] = {
        {"en", false, "en"},
        {"EN", false, "en"},
        {"EN_gb", true, "en"},
        {"EN_gb", false, nullptr},
        {"pt_BR", false, "pt-br"},
        {"pt-br-x", false, "pt-br"},
        {"fr-CA", true, "fr"},
        {"de", true, nullptr},
        {"", true, nullptr},
    };
    for (const Case &testCase : cases)
    {
        SCOPED_TRACE(testCase.code);
        const SLanguage *language = m_loc->FindLanguage(testCase.code, testCase.fuzzy);
        // Rows that expect nothing end here, so the code is never read through a null pointer.
        if (testCase.found == nullptr)
        {
            EXPECT_EQ(language, nullptr);
            continue;
        }
        ASSERT_NE(language, nullptr);
        EXPECT_EQ(language->code, testCase.found);
    }
}

TEST_F(LocTest, LoadAndSetFailures)
{
    // "zz" is in the list file, but its language file is missing, so it was never added. Fuzzy
    // matching does not help either.
    EXPECT_FALSE(m_loc->LoadLanguage("zz", true));
    EXPECT_FALSE(m_loc->SetLanguage("zz", true));
    // Listed but not loaded.
    EXPECT_FALSE(m_loc->SetLanguage("fr", false));
    // A failed SetLanguage leaves the language that was current before.
    EXPECT_EQ(m_loc->GetCurrentLanguageCode(), "en");
    // outline="true" is a conversion error that fails the whole file.
    EXPECT_FALSE(m_loc->LoadLanguage("xo", false));
    // A language whose file fails to parse stays in the list but is not marked as loaded, which is
    // why SetLanguage refuses it next.
    EXPECT_FALSE(m_loc->FindLanguage("xo", false)->loaded);
    EXPECT_FALSE(m_loc->SetLanguage("xo", false));
    EXPECT_TRUE(m_log.Contains("Language with code 'zz' not found."));
    EXPECT_TRUE(m_log.Contains("Language for code 'zz' not found."));
    // The literal is split because a hex escape takes in as many hex digits as follow. Joined up,
    // the "a" of "ais" would become part of the escape.
    EXPECT_TRUE(m_log.Contains("Language 'Fran\xC3\xA7" "ais' (fr) is not loaded."));
    EXPECT_TRUE(m_log.Contains("Exception while parsing xml in file 'Assets/Loc/outline_true.xml': "));
    // FontDefinitions is required.
    EXPECT_FALSE(m_loc->LoadLanguage("nb", false));
    // Loading twice is harmless.
    EXPECT_TRUE(m_loc->LoadLanguage("pt-br", false));
    // Names the same language in another spelling, so this is a repeated load too and must
    // succeed.
    EXPECT_TRUE(m_loc->LoadLanguage("pt_BR", false));
    ASSERT_TRUE(m_loc->SetLanguage("PT-BR", false));
    EXPECT_EQ(m_loc->GetText("LOC_TWO"), "Dois");
    // The English text also shows through in a language that was loaded twice.
    EXPECT_EQ(m_loc->GetText("LOC_THREE"), "Three");
}

TEST_F(LocTest, FontsFollowTextureQuality)
{
    // Without an argument the fonts of the current language are returned, here English.
    const std::vector<SLanguageFont> *englishFonts = m_loc->GetFontDefinitions();
    ASSERT_NE(englishFonts, nullptr);
    // An ASSERT, because the lines below index both entries and a shorter list would be read past
    // its end.
    ASSERT_EQ(englishFonts->size(), 2u);
    EXPECT_EQ((*englishFonts)[0].fontName, "Body");
    EXPECT_FLOAT_EQ((*englishFonts)[0].scale, 1.0f);
    EXPECT_TRUE((*englishFonts)[0].reverseLineSplit);
    EXPECT_EQ((*englishFonts)[1].id, "title");
    EXPECT_FLOAT_EQ((*englishFonts)[1].scale, 1.5f);
    EXPECT_TRUE((*englishFonts)[1].gray);
    EXPECT_FALSE((*englishFonts)[1].outline);

    // Only Low and High exist: Tablet falls back to High.
    GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityTablet;
    // French is loaded only after the quality was changed, so the Tablet setting is in force for
    // both the load and the lookup.
    ASSERT_TRUE(m_loc->LoadLanguage("fr", false));
    const std::vector<SLanguageFont> *fonts = m_loc->GetFontDefinitions(m_loc->FindLanguage("fr", false));
    // The High set has three fonts and the Low set one, so the size alone shows which set was
    // picked and that the two are not merged.
    ASSERT_EQ(fonts->size(), 3u);
    EXPECT_EQ((*fonts)[0].fontName, "BodyHigh");
    EXPECT_FLOAT_EQ((*fonts)[0].scale, 0.9f);
    EXPECT_TRUE((*fonts)[0].reverseLineSplit);
    EXPECT_TRUE((*fonts)[1].outline);
    EXPECT_EQ((*fonts)[1].outlineColour, CRGBA(10, 20, 30, 40));
    EXPECT_FLOAT_EQ((*fonts)[1].outlineThickness, 0.1f);
    EXPECT_EQ((*fonts)[2].outlineColour, CRGBA(0, 0, 0, 255));
    EXPECT_FLOAT_EQ((*fonts)[2].outlineThickness, 0.04f);
}

TEST_F(LocTest, LowQualityUsesLowFonts)
{
    // The fixture has already set the quality to Low, so nothing is changed here. Compare the
    // previous test, which loads the same file under Tablet.
    ASSERT_TRUE(m_loc->LoadLanguage("fr", false));
    const std::vector<SLanguageFont> *fonts = m_loc->GetFontDefinitions(m_loc->FindLanguage("fr", false));
    ASSERT_EQ(fonts->size(), 1u);
    EXPECT_EQ((*fonts)[0].fontName, "BodyLow");
    EXPECT_FALSE((*fonts)[0].reverseLineSplit);
}

TEST_F(LocTest, DisplayModes)
{
    // Typed as uint32_t so that the last check looks the text up by number instead of by key.
    constexpr uint32_t kOneId = 0;
    m_loc->SetShowIDs(true);
    // With ids shown, the result is "LocID:" and the key without its "LOC_" prefix, in place of
    // the text.
    EXPECT_EQ(m_loc->GetText("LOC_GENERIC_YES"), "LocID:GENERIC_YES");
    m_loc->SetShowIDs(false);
    m_loc->SetDecorate(true);
    // Decoration puts the language code in front of the text. The suffix is still empty at this
    // point, so nothing follows "Yes".
    EXPECT_EQ(m_loc->GetText("LOC_GENERIC_YES"), "enYes");
    m_loc->SetDecorationSuffix("]");
    // Decoration applies to lookups by id as well: "en" + "One" + "]".
    EXPECT_EQ(m_loc->GetText(kOneId), "enOne]");
}

TEST_F(LocTest, DurationsInTwoLanguages)
{
    struct Case
    {
        int seconds;
        bool shortForm;
        int maxParts; // 0: FormatDurationUnit
        const char *english;
        const char *french;
    };
    // Units are cut, never rounded: 90 seconds are one minute and 86399 are 23 hours. 90061 is
    // 86400 + 3600 + 60 + 1, one of each unit, so maxParts 2 keeps the day and hour and drops the
    // rest. Parts that are zero are left out, as 86400 with three parts gives only "1 day", but a
    // duration of 0 still yields "0 seconds".
    const Case cases[] = {
        {0, false, 0, "0 seconds", "0 secondes"},
        {1, false, 0, "1 second", "1 seconde"},
        {59, false, 0, "59 seconds", "59 secondes"},
        {90, false, 0, "1 minute", "1 minute"},
        {3599, false, 0, "59 minutes", "59 minutes"},
        {3600, false, 0, "1 hour", "1 heure"},
        // French has no short hours of its own beyond this one key.
        {7200, true, 0, "2h", "2 h"},
        {86399, false, 0, "23 hours", "23 heures"},
        {172800, false, 0, "2 days", "2 jours"},
        {90061, false, 2, "1 day 1 hour", "1 jour 1 heure"},
        {90061, false, 4, "1 day 1 hour 1 minute 1 second", "1 jour 1 heure 1 minute 1 seconde"},
        {90061, false, 1, "1 day", "1 jour"},
        {0, false, 3, "0 seconds", "0 secondes"},
        {86400, false, 3, "1 day", "1 jour"},
        {3725, false, 3, "1 hour 2 minutes 5 seconds", "1 heure 2 minutes 5 secondes"},
        {180, true, 3, "3m", "3m"},
    };
    // English was loaded by the constructor, so only French has to be loaded before the loop
    // switches between the two.
    ASSERT_TRUE(m_loc->LoadLanguage("fr", false));
    for (const Case &testCase : cases)
    {
        SCOPED_TRACE(testCase.seconds);
        for (const char *code : {"en", "fr"})
        {
            ASSERT_TRUE(m_loc->SetLanguage(code, false));
            // Zero in maxParts picks the call that shows a single unit; other values are passed on
            // as the limit of parts.
            const std::string text = testCase.maxParts == 0
                                         ? m_loc->FormatDurationUnit(testCase.seconds, testCase.shortForm)
                                         : m_loc->FormatDuration(testCase.seconds, testCase.shortForm, testCase.maxParts);
            // The trace names only the seconds, so the code is added to tell which of the two
            // languages failed.
            EXPECT_EQ(text, std::string(code) == "en" ? testCase.english : testCase.french) << code;
        }
    }
}

TEST_F(LocTest, TimesAndDatesInTwoLanguages)
{
    struct Case
    {
        int64_t seconds;
        bool date;
        const char *english;
        const char *french;
    };
    // A time shows its two largest units and cuts the rest, so 3725 seconds are 1 hour and 2
    // minutes with the last 5 seconds dropped. The smaller unit has two digits for minutes and
    // seconds, but not for hours after days.
    const Case cases[] = {
        {59, false, "59s", "59 s"},
        {61, false, "1m 01s", "1 min 01 s"},
        {3725, false, "1h 02m", "1 h 02"},
        {2 * 86400 + 5 * 3600, false, "2d 5h", "2 j 5 h"},
        // 31 days wrap to the next month and show as less than a day.
        {31 * 86400 + 7, false, "7s", "7 s"},
        // 2024-02-29: English writes month first, French day first.
        {1709164800, true, "02/29/2024", "29/02/2024"},
        {0, true, "01/01/1970", "01/01/1970"},
    };
    // The order of day and month comes from the language's own pattern, so the date rows need the
    // French file loaded as well.
    ASSERT_TRUE(m_loc->LoadLanguage("fr", false));
    for (const Case &testCase : cases)
    {
        SCOPED_TRACE(testCase.seconds);
        for (const char *code : {"en", "fr"})
        {
            ASSERT_TRUE(m_loc->SetLanguage(code, false));
            // 1709164800 is 19782 whole days after 1970-01-01, exactly midnight UTC. A date taken
            // in a zone west of UTC would show the 28th, and the row for 0 would show 1969.
            const std::string text =
                testCase.date ? m_loc->FormatDate(testCase.seconds) : m_loc->FormatTime(testCase.seconds);
            EXPECT_EQ(text, std::string(code) == "en" ? testCase.english : testCase.french) << code;
        }
    }
}

TEST_F(LocTest, TextArgumentsFallBackToEnglishWhenTheTranslationDoesNotFit)
{
    ASSERT_TRUE(m_loc->LoadLanguage("hx", false));
    ASSERT_TRUE(m_loc->SetLanguage("hx", false));
    // The key serves two purposes in FormatChecked: it finds the English pattern to fall back on
    // and it names the text in the log. The pattern itself is passed separately.
    const char *key = "LOC_DURATIONFORMAT_Minute";
    // The translation reads a text where the call passes a number: the English pattern takes the number.
    EXPECT_EQ(m_loc->FormatChecked(key, m_loc->GetText(key), std::vector<LocFormat::SArgument> {1}), "1 minute");
    // A text that looks like a format is copied, never read as one.
    EXPECT_EQ(m_loc->FormatChecked(key, m_loc->GetText(key), {std::string("%n")}), "%n minute");
    // A text where both patterns want a number fits neither.
    EXPECT_EQ(m_loc->FormatChecked(key, "%q", {std::string("a")}), "");
    EXPECT_TRUE(m_log.Contains("English text 'LOC_DURATIONFORMAT_Minute' does not fit its 1 argument(s) either."));
    // The given pattern fits its arguments, so it is used as it is, although it has nothing to do
    // with the key's own text.
    EXPECT_EQ(m_loc->FormatChecked(key, "%s and %d", {std::string("Ann"), 2}), "Ann and 2");
}

TEST_F(LocTest, PatternsThatDoNotFitFallBackToEnglish)
{
    // Each text overridden in this language has a pattern that does not match the one or more
    // numbers its formatter passes. Handed to printf unchecked, such patterns could read arguments
    // that were never passed or treat a number as a pointer. The formatters must notice this per
    // text and use the English pattern for that text alone.
    ASSERT_TRUE(m_loc->LoadLanguage("hx", false));
    ASSERT_TRUE(m_loc->SetLanguage("hx", false));
    EXPECT_EQ(m_loc->FormatDurationUnit(60, false), "1 minute");     // %s
    EXPECT_EQ(m_loc->FormatDurationUnit(120, false), "2 minutes");   // %n
    EXPECT_EQ(m_loc->FormatDurationUnit(3600, false), "1 hour");     // two conversions, one number
    EXPECT_EQ(m_loc->FormatDurationUnit(7200, false), "2 hours");    // huge width
    EXPECT_EQ(m_loc->FormatDurationUnit(86400, false), "1 day");     // width from an argument
    EXPECT_EQ(m_loc->FormatTime(3725), "1h 02m");                     // position beyond the arguments
    EXPECT_EQ(m_loc->FormatTime(5), "5s");                            // length modifier
    EXPECT_EQ(m_loc->FormatDate(0), "01/01/1970");                    // numbered and plain mixed
    // Texts the language does not override are English anyway.
    EXPECT_EQ(m_loc->FormatDurationUnit(5, false), "5 seconds");
    // The fallback is not silent: the log names the key whose translation has to be corrected.
    EXPECT_TRUE(m_log.Contains("Text 'LOC_DURATIONFORMAT_Minute' does not fit"));
}

TEST_F(LocTest, GetTextWithoutLanguages)
{
    // A capture of its own, opened before the local CLoc, since the messages checked below come
    // partly from its constructor.
    CLogCapture log;
    CFolderFileIO empty(kFixtures + "/no_such_folder");
    CLoc loc(&empty);
    // With no list there is no default language either. Lookups and formatters then answer with
    // empty texts, and the font lookup with null, so a caller has to test that pointer.
    EXPECT_EQ(loc.GetCurrentLanguage(), nullptr);
    EXPECT_TRUE(loc.GetLanguages().empty());
    EXPECT_EQ(loc.GetText("LOC_GENERIC_YES"), "");
    EXPECT_EQ(loc.GetText(0u), "");
    EXPECT_EQ(loc.GetFontDefinitions(), nullptr);
    EXPECT_EQ(loc.FormatDurationUnit(5, false), "");
    EXPECT_EQ(loc.FormatTime(5), "");
    EXPECT_TRUE(log.Contains("Could not read languages file 'Assets/Loc/Languages.xml': CFile::Open unable to open "
                             "file ('" + kFixtures + "/no_such_folder/Assets/Loc/Languages.xml') : No such file or "
                             "directory"));
    // A lookup by key puts the key in quotes in the log, while a lookup by number writes the bare
    // number.
    EXPECT_TRUE(log.Contains("Current or specified language not available, ID: 'LOC_GENERIC_YES'."));
    EXPECT_TRUE(log.Contains("Current or specified language not available, ID: 0."));
}

TEST(LocFiles, BrokenLanguageListKeepsEarlierEntries)
{
    CTempLocFolder folder;
    folder.Write("en.xml", LanguageFile("<T id=\"LOC_HELLO\">Hello</T>", ""));
    // The French file exists, so the only thing wrong with its entry is the missing attribute.
    folder.Write("fr.xml", LanguageFile("<T id=\"LOC_HELLO\">Salut</T>", ""));
    // The second entry lacks its required file attribute.
    folder.Write("Languages.xml",
                 "<Languages><L lang=\"en\" file=\"en\">English</L><L lang=\"fr\">French</L></Languages>");
    CFolderFileIO fileIO(folder.Root());
    CLoc loc(&fileIO);
    // Entries are added one at a time, so the failure at the second leaves the first in place and
    // English still loads.
    ASSERT_EQ(loc.GetLanguages().size(), 1u);
    EXPECT_EQ(loc.GetText("LOC_HELLO"), "Hello");

    EXPECT_FALSE(loc.AddLanguages("Assets/Nowhere/"));
    // The closing tag is missing, so the document as a whole does not parse. Unlike the missing
    // attribute above, this happens before any entry is added, and even the complete "en" entry is
    // lost.
    folder.Write("Languages.xml", "<Languages><L lang=\"en\" file=\"en\">English</L>");
    // The list is read on construction, so a new object is needed to see the rewritten file.
    CLoc unparsable(&fileIO);
    EXPECT_TRUE(unparsable.GetLanguages().empty());
}

// Files that are there but cannot be read are not reported as missing.
TEST(LocFiles, UnreadableFilesSayWhy)
{
    CTempLocFolder folder;
    folder.Write("Languages.xml", "<Languages><L lang=\"en\" file=\"en\">English</L>"
                                  "<L lang=\"fr\" file=\"fr\">French</L></Languages>");
    folder.Write("en.xml", LanguageFile("<T id=\"LOC_HELLO\">Hello</T>", ""));
    const std::string pipe = folder.Root() + "/Assets/Loc/fr.xml";
    // A named pipe exists and its owner may read it, yet it is not a regular file. Opening one for
    // reading normally waits for a writer, so if the check on the file type were dropped, this
    // test could hang instead of failing.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    CLogCapture log;
    CFolderFileIO fileIO(folder.Root());
    CLoc loc(&fileIO);
    EXPECT_EQ(loc.GetLanguages().size(), 1u);
    EXPECT_TRUE(log.Contains("Could not read language 'fr' at path 'Assets/Loc/fr.xml': CFile::Open unable to open "
                             "file ('" + pipe + "') : Not a regular file"));

    CTempLocFolder folderOnly;
    // A directory takes the place of the list file, so the name exists but has no contents to
    // read.
    std::filesystem::create_directory(folderOnly.Root() + "/Assets/Loc/Languages.xml");
    CFolderFileIO folderIO(folderOnly.Root());
    CLoc none(&folderIO);
    EXPECT_TRUE(none.GetLanguages().empty());
    EXPECT_TRUE(log.Contains("Could not read languages file 'Assets/Loc/Languages.xml': CFile::Open unable to open "
                             "file ('" + folderOnly.Root() + "/Assets/Loc/Languages.xml') : Is a directory"));
    // The same capture has been open for both objects, so this covers the unreadable language and
    // the unreadable list.
    EXPECT_FALSE(log.Contains("Could not find"));
}

// Nesting deep enough to exhaust the parser's stack is refused with the file's name, also when stray end tags
// come first.
TEST(LocFiles, DeeplyNestedFileIsRefused)
{
    struct Case
    {
        const char *name;
        int strayEndTags;
    };
    // The second row guards the depth count. If stray end tags could push it below zero, 100000 of
    // them followed by 100002 start tags would end at a depth of only 2, and the limit would never
    // be reached.
    const Case cases[] = {{"only start tags", 0}, {"stray end tags first", 100000}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempLocFolder folder;
        folder.Write("Languages.xml", "<Languages><L lang=\"en\" file=\"en\">English</L></Languages>");
        // None of the start tags is closed, so the file is malformed in any case. The message
        // checked below shows that the depth was the reason for the refusal.
        std::string deep;
        for (int i = 0; i < c.strayEndTags; ++i)
            deep += "</T>";
        deep += "<LocData><Language>";
        for (int i = 0; i < 100000; ++i)
            deep += "<T>";
        folder.Write("en.xml", deep);
        CLogCapture log;
        CFolderFileIO fileIO(folder.Root());
        CLoc loc(&fileIO);
        EXPECT_EQ(loc.GetCurrentLanguage(), nullptr);
        // The text stops before the limit itself, so the limit can be changed without touching
        // this test.
        EXPECT_TRUE(
            log.Contains("Exception while parsing xml in file 'Assets/Loc/en.xml': Elements nested deeper than"));
    }
}

TEST(LocFiles, ParseErrorLeavesLanguageUnloaded)
{
    CTempLocFolder folder;
    folder.Write("Languages.xml", "<Languages><L lang=\"en\" file=\"en\">English</L></Languages>");
    // The closing LocData tag is missing. The text before it is complete, but nothing from the
    // file may be used.
    folder.Write("en.xml", "<LocData><Language><T id=\"LOC_HELLO\">Hello</T></Language>");
    CFolderFileIO fileIO(folder.Root());
    CLoc loc(&fileIO);
    // The language file could be read, so the language is listed; that it does not parse shows
    // only when it is loaded. Being listed therefore does not mean being usable.
    ASSERT_EQ(loc.GetLanguages().size(), 1u);
    EXPECT_FALSE(loc.GetLanguages()[0]->loaded);
    EXPECT_EQ(loc.GetCurrentLanguage(), nullptr);
}

TEST(LocFiles, WhiteSpaceSettingIsRestored)
{
    CTempLocFolder folder;
    folder.Write("Languages.xml", "<Languages><L lang=\"en\" file=\"en\">English</L></Languages>");
    folder.Write("en.xml", LanguageFile("<T id=\"LOC_GAP\">a   b</T>", ""));
    CFolderFileIO fileIO(folder.Root());
    CLoc loc(&fileIO);
    // The three spaces must survive. A parser that condenses white space would return "a b".
    EXPECT_EQ(loc.GetText("LOC_GAP"), "a   b");
}

// The project's own files: every language loads, every id of Loc/LocIDs.h
// names its key in the English file, and the ids the game uses hold texts.
TEST(LocFiles, ProjectLanguagesMatchTheIdList)
{
    CFolderFileIO fileIO(QF_SOURCE_DIR);
    CLoc loc(&fileIO);
    ASSERT_NE(loc.GetCurrentLanguage(), nullptr);
    const SLanguage *english = loc.GetDefaultLanguage();
    // Ends the test at once if the English file is too short for the id list. Keys past the count
    // are allowed and are looked at next.
    ASSERT_GE(english->textsById.size(), static_cast<size_t>(LOC_ID_COUNT));
    // Past the listed ids only the game's texts asked for by key: each a named key with a text.
    for (auto after = english->textsById.lower_bound(static_cast<uint16_t>(LOC_ID_COUNT));
         after != english->textsById.end(); ++after)
    {
        SCOPED_TRACE(after->second->key);
        // Searching backwards from position 0 can only match at the start, so this is a test for a
        // prefix. The next line uses the same form to rule one out.
        EXPECT_EQ(after->second->key.rfind("LOC_", 0), 0u);
        EXPECT_NE(after->second->key.rfind("LOC_ID_", 0), 0u);
        EXPECT_FALSE(after->second->text.empty());
    }
    for (const SLocIDKey &entry : kLocIDKeys)
    {
        SCOPED_TRACE(entry.key);
        // Checked first because at() throws for an id that is not there, which would hide which
        // entry failed.
        ASSERT_EQ(english->textsById.count(entry.id), 1u);
        EXPECT_EQ(english->textsById.at(entry.id)->key, entry.key);
        EXPECT_FALSE(english->textsById.at(entry.id)->text.empty());
    }
    EXPECT_EQ(loc.GetText(LOC_THOUSANDS_SEPARATOR), ",");

    // Fixed ids that the game's screens address by number.
    const uint32_t gameIds[] = {48,  49,  120, 121, 122, 123, 124, 125, 154, 163, 164, 165, 166, 167, 168,
                                169, 170, 176, 198, 233, 234, 353, 354, 355, 356, 362, 363, 364, 369, 370,
                                371, 372, 373, 374, 375, 380, 381, 395, 396};
    for (uint32_t id : gameIds)
        EXPECT_FALSE(loc.GetText(id).empty()) << id;
    // The texts that the game formats keep their one conversion.
    EXPECT_EQ(StringHelper::Format(loc.GetText(176u).c_str(), "Any"), "Filter: Any");
    EXPECT_NE(StringHelper::Format(loc.GetText(198u).c_str(), 40).find("40"), std::string::npos);

    // Taken before the loop, while English is still current. The loop switches languages, and
    // these copies are what the translations are compared with.
    const std::string englishBand = loc.GetText("LOC_BADGE_DESC_n");
    const std::string englishFifth = loc.GetText("LOC_BADGE_DESC_PRESTIGE_5");
    // The clan chat's and the start-up's texts, asked for by key.
    const char *const chatKeys[] = {"LOC_GUILDCHAT_HINT",
                                    "LOC_GUILDCHAT_SEND",
                                    "LOC_GUILDCHAT_SEND_KEY",
                                    "LOC_GUILDCHAT_WATCH",
                                    "LOC_GUILDCHAT_SHARED",
                                    "LOC_STARTUP_RETRY",
                                    "LOC_STARTUP_RETRYING",
                                    "LOC_STARTUP_NO_ANSWER",
                                    "LOC_STARTUP_VITAL_DATA_TROUBLE",
                                    "LOC_STARTUP_SIGN_IN_TROUBLE",
                                    "LOC_STARTUP_BANK_TROUBLE",
                                    "LOC_STARTUP_LEADERBOARD_TROUBLE"};
    // Filled in the order of chatKeys, so one index fits both lists inside the loop.
    std::vector<std::string> englishChat;
    for (const char *key : chatKeys)
        englishChat.push_back(loc.GetText(key));
    for (const auto &language : loc.GetLanguages())
    {
        SCOPED_TRACE(language->code);
        // English is among the languages, so it is loaded a second time here, which is allowed.
        ASSERT_TRUE(loc.LoadLanguage(language->code, false));
        ASSERT_TRUE(loc.SetLanguage(language->code, false));
        // Each language has every English id, under the same key, and a text wherever English has one.
        EXPECT_EQ(language->textsById.size(), english->textsById.size());
        // Loading starts from the English texts and gives unknown keys new ids at the end. A key
        // missing from a translation is therefore filled in, while a misspelt one makes the table
        // longer than the English one and fails the size check above.
        for (const auto &[id, text] : language->textsById)
        {
            EXPECT_EQ(text->key, english->textsById.at(id)->key);
            EXPECT_EQ(text->text.empty(), english->textsById.at(id)->text.empty()) << text->key;
        }
        EXPECT_FALSE(loc.GetText(LOC_THOUSANDS_SEPARATOR).empty());
        EXPECT_FALSE(loc.GetFontDefinitions()->empty());
        // 90061 seconds hold one day, hour, minute and second, so a single call in each form needs
        // the texts of all four units.
        EXPECT_FALSE(loc.FormatDuration(90061, false, 4).empty());
        EXPECT_FALSE(loc.FormatDuration(90061, true, 4).empty());
        EXPECT_FALSE(loc.FormatTime(3725).empty());
        // The project's dates start with the day in each language, English included. The fixture's
        // English writes the month first, where "29" would be found at position 3.
        EXPECT_EQ(loc.FormatDate(1709164800).find("29"), 0u);
        // The badge descriptions: the bands' texts take their two ranks, the ranked ones are written out.
        const std::vector<LocFormat::SArgument> ranks = {2, 10};
        for (const char *key : {"LOC_BADGE_DESC_n", "LOC_BADGE_DESC_PRESTIGE_n"})
        {
            const std::string band = loc.FormatChecked(key, loc.GetText(key), ranks);
            // The spaces keep the 2 from being found inside a larger number. For 10 only the
            // leading space is asked for, so punctuation may follow it.
            EXPECT_NE(band.find(" 2 "), std::string::npos) << key << ": " << band;
            EXPECT_NE(band.find(" 10"), std::string::npos) << key << ": " << band;
        }
        for (const char *key : {"LOC_BADGE_DESC_PRESTIGE_1", "LOC_BADGE_DESC_PRESTIGE_5"})
            EXPECT_EQ(loc.GetText(key).find('%'), std::string::npos) << key;
        // Each translated, without a placeholder, as the checked formatter gives it.
        for (std::size_t i = 0; i < std::size(chatKeys); ++i)
        {
            const std::string text = loc.GetText(chatKeys[i]);
            EXPECT_FALSE(text.empty()) << chatKeys[i];
            EXPECT_EQ(text.find('%'), std::string::npos) << chatKeys[i];
            // With no arguments the formatter must hand the text back unchanged, since there is no
            // conversion to fill and no "%%" to shorten.
            EXPECT_EQ(loc.FormatChecked(chatKeys[i], text, std::vector<LocFormat::SArgument>()), text) << chatKeys[i];
            EXPECT_EQ(loc.GetTextOr(chatKeys[i], "fallback"), text) << chatKeys[i];
            if (language->code != "en")
            {
                // A missing translation would not show up as an empty text, because the English
                // one takes its place. Only the comparison with English reveals it.
                EXPECT_NE(text, englishChat[i]) << chatKeys[i];
            }
        }
        // A key no file has gives the caller's own text.
        EXPECT_EQ(loc.GetTextOr("LOC_NO_SUCH_TEXT", "fallback"), "fallback");
        if (language->code != "en")
        {
            // The same test for texts left in English, here for one band and one ranked
            // description.
            EXPECT_NE(loc.GetText("LOC_BADGE_DESC_n"), englishBand);
            EXPECT_NE(loc.GetText("LOC_BADGE_DESC_PRESTIGE_5"), englishFifth);
        }
    }
}
