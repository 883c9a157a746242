/*
 * Writes small JSON documents into a temporary asset folder, loads them through the desktop file
 * layer and checks which hints and tips can then be looked up. LoadHintsText turns a raised
 * exception into its text, so a test compares one string to tell success from failure. The last
 * test bypasses that helper and reads the asset folder of the source tree.
 */
#include "Game/App/HintsAndTips.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace HintsAndTipsTestDetail
{
// Loads the text as the hints file of an asset folder of its own; the error text, or "" when none was raised.
std::string LoadHintsText(CHintsAndTips &texts, const std::string &text)
{
    CTempFolder folder("zg_hints");
    const std::filesystem::path json = folder.Path() / "Assets" / "JSON";
    std::filesystem::create_directories(json);
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before LoadFrom opens it.
    std::ofstream(json / "hints.json") << text;
    CDesktopFileIO fileIO("zghintstest", (folder.Path() / "Assets").string());
    try
    {
        texts.LoadFrom(&fileIO);
    }
    catch (const std::exception &error)
    {
        return error.what();
    }
    return "";
}

TEST(HintsAndTips, EmptyTablesGiveEmptyTexts)
{
    CHintsAndTips texts;
    EXPECT_EQ(LoadHintsText(texts, R"({"Hints": [], "Tips": []})"), "");
    EXPECT_EQ(texts.GetTipText(0), "");
    EXPECT_EQ(texts.GetHintCount(), 0u);
}

TEST(HintsAndTips, ARepeatedHintKeepsItsLastTextAndTipsAreAddressedByPosition)
{
    CHintsAndTips texts;
    EXPECT_EQ(LoadHintsText(texts, R"({"Hints": [[3, "first"], [3, "second"]],
        "Tips": [["a", "text a", "title a"], ["b", "text b", "title b"]]})"),
              "");
    EXPECT_EQ(texts.GetHint(3), "second");
    EXPECT_EQ(texts.GetHintCount(), 1u);
    EXPECT_EQ(texts.GetTipTitle(1), "title b");
    EXPECT_EQ(texts.GetTipText(1), "text b");
    // With two tips loaded the positions are 0 and 1, so both 2 and -1 fall outside and give an
    // empty text instead of an error.
    EXPECT_EQ(texts.GetTipTitle(2), "");
    EXPECT_EQ(texts.GetTipText(-1), "");
    // Only the first load reads.
    EXPECT_EQ(LoadHintsText(texts, R"({"Hints": [[9, "x"]], "Tips": []})"), "");
    EXPECT_EQ(texts.GetHint(9), "");
}

TEST(HintsAndTips, ContentErrorsAreRaisedAndKeepWhatWasRead)
{
    struct Case
    {
        const char *text;
        // Tips still held after the failed load. In the first case the three-part tip "a" is kept
        // and the two-part entry after it raises the error, so the count is 1.
        std::size_t tips;
    };
    const Case cases[] = {
        {R"({"Hints": [], "Tips": [["a", "text a", "title a"], ["b", "only two"]]})", 1},
        {R"({"Tips": []})", 0},
        {R"(not json)", 0},
        {R"({"Hints": [["three", "x"]], "Tips": []})", 0},
        {R"({"Hints": [], "Tips": [["a", 5, "t"]]})", 0},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.text);
        CHintsAndTips texts;
        EXPECT_NE(LoadHintsText(texts, entry.text), "");
        EXPECT_EQ(texts.GetTipCount(), entry.tips);
    }
}

TEST(HintsAndTips, TheShippedFileReads)
{
    CHintsAndTips texts;
    CDesktopFileIO fileIO("zghintstest", std::string(QF_SOURCE_DIR) + "/Assets");
    ASSERT_NO_THROW(texts.LoadFrom(&fileIO));
    EXPECT_GT(texts.GetTipCount(), 0u);
    EXPECT_GT(texts.GetHintCount(), 0u);
    // Every tip of the tutorial's script (0 to 26) has a title and a text.
    ASSERT_GE(texts.GetTipCount(), 27u);
    for (int tip = 0; tip < 27; ++tip)
    {
        EXPECT_FALSE(texts.GetTipText(tip).empty()) << tip;
        EXPECT_FALSE(texts.GetTipTitle(tip).empty()) << tip;
    }
}
} // namespace HintsAndTipsTestDetail
