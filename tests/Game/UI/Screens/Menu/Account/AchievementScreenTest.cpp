/*
 * Checks how the achievement list is read from its JSON file and how a progress figure becomes the
 * look of an entry. The list cases write their text under a temporary asset root and compare the
 * ids that ReadList returns, one further test reads the shipped list from the source tree, and
 * LookOf is tested with a table of figures.
 */
#include "Game/UI/Screens/Menu/Account/AchievementScreen.h"

#include "Support/TempFolderFileIO.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace AchievementScreenTests
{
using SEntry = CAchievementScreen::SEntry;

std::vector<std::string> Ids(const std::vector<SEntry> &entries)
{
    std::vector<std::string> ids;
    for (const SEntry &entry : entries)
        ids.push_back(entry.id);
    return ids;
}

std::string Item(const char *id) // every member present
{
    return std::string(R"({"ID":")") + id +
           R"(","Name":"N","Description":"D","DescriptionComplete":"C","Icon":"I","Extra":1})";
}

// A list file under an asset root of its own.
struct SListFiles : CTempFolderFileIO
{
    explicit SListFiles(const std::string &text)
    {
        // The asset root lies inside the temporary folder, so ReadList cannot pick up the shipped
        // list by mistake.
        const std::string assets = PathOf(Document, "assets");
        SetRootPath(Asset, assets);
        // An ofstream does not create folders, so without this the list would silently not be
        // written.
        CreateDirectoryForPath(assets + "/Assets/JSON");
        if (!text.empty())
            std::ofstream(assets + "/" + CAchievementScreen::kListFile) << text;
    }
};

TEST(AchievementScreenList, KnownIdsInTheFileOrderUpToTheFirstBadElement)
{
    // An unknown id is skipped and reading goes on, but an element with a missing or mistyped
    // member ends it: ZWQY_Spawner after the incomplete ZWQY_TopTier is not returned. A file that
    // is absent or cannot be parsed gives an empty list.
    const struct
    {
        const char *name;
        std::string text;
        std::vector<std::string> ids;
    } cases[] = {
        {"file order, not the table's", "{\"Items\":[" + Item("ZWQY_UberPopper") + "," + Item("ZWQY_Winner") + "]}",
         {"ZWQY_UberPopper", "ZWQY_Winner"}},
        {"an unknown id is left out", "{\"Items\":[" + Item("ZWQY_Nope") + "," + Item("ZWQY_Spawner") + "]}",
         {"ZWQY_Spawner"}},
        {"a bad third element keeps the first two",
         "{\"Items\":[" + Item("ZWQY_Winner") + "," + Item("ZWQY_Boosted") +
             R"(,{"ID":"ZWQY_TopTier","Name":"N"},)" + Item("ZWQY_Spawner") + "]}",
         {"ZWQY_Winner", "ZWQY_Boosted"}},
        {"a member of the wrong type", "{\"Items\":[" + Item("ZWQY_Winner") + R"(,{"ID":3}]})", {"ZWQY_Winner"}},
        {"no Items", R"({"List":[]})", {}},
        {"not JSON", "{", {}},
        {"no file", "", {}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        SListFiles files(c.text);
        EXPECT_EQ(Ids(CAchievementScreen::ReadList(&files)), c.ids);
    }
}

TEST(AchievementScreenList, TheShippedListHoldsTheSixteenAchievementsWithTheirTexts)
{
    CRootFolderFileIO files;
    files.SetRootPath(Asset, QF_SOURCE_DIR);
    const std::vector<SEntry> entries = CAchievementScreen::ReadList(&files);
    // The count and the first and last ids are fixed here, so adding or moving achievements in the
    // shipped file means updating them.
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries.front().id, "ZWQY_Winner");
    EXPECT_EQ(entries.back().id, "ZWQY_UberPopper");
    for (const SEntry &entry : entries)
        EXPECT_FALSE(entry.name.empty() || entry.description.empty() || entry.descriptionComplete.empty() ||
                     entry.icon.empty());
}

TEST(AchievementScreenLook, ProgressGivesTheLockTheBarAndTheTruncatedPercent)
{
    // The fill is progress / 100 held between 0 and 1, and an entry is complete from 100 on. The
    // text is cut, not rounded, so 99.5 reads 99% and is still locked; it is not limited either,
    // hence 150% and -5%.
    const struct
    {
        float progress;
        bool complete;
        float fill;
        const char *percent;
    } cases[] = {
        {99.5f, false, 0.995f, "99%"}, {100.0f, true, 1.0f, "100%"}, {150.0f, true, 1.0f, "150%"},
        {0.0f, false, 0.0f, "0%"},     {-5.0f, false, 0.0f, "-5%"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.progress);
        const CAchievementScreen::SLook look = CAchievementScreen::LookOf(c.progress);
        EXPECT_EQ(look.complete, c.complete);
        EXPECT_FLOAT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.percent, c.percent);
    }
}
} // namespace AchievementScreenTests
