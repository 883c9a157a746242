/*
 * Checks how a profile skin list is built from a folder of JSON files, first from a small folder
 * the test writes and then from the program's own definitions. A log capture is opened before each
 * build, because a skin file with a wrong type does not fail the build: it leaves a log message
 * and a missing entry, so the return value alone says little.
 */
#include "Game/Definitions/Factories/ProfileSkinDataList.h"

#include "Support/DefinitionFolder.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(ProfileSkinDataList, AMistypedSkinIsDroppedWhileTheOthersLoad)
{
    CDefinitionFolder folder;
    folder.Write(std::string(kProfileSkinFolder) + "CacheList.json",
                 R"({"Files": ["Plain.json", "Broken.json", "Shiny.json"]})");
    folder.Write(std::string(kProfileSkinFolder) + "Plain.json", R"({"ID": "Plain", "DisplayName": "Plain"})");
    // The cost is a JSON string here, where Shiny has a number. That one wrong type drops the
    // whole skin, so the three listed files give a count of 2.
    folder.Write(std::string(kProfileSkinFolder) + "Broken.json", R"({"ID": "Broken", "MedallionCost": "10"})");
    folder.Write(std::string(kProfileSkinFolder) + "Shiny.json",
                 R"({"ID": "Shiny", "DisplayName": "Shiny", "DisplayDescription": "d", "DisplayIcon": "i",
                     "SkinSpriteName": "s", "Hide": true, "MedallionCost": 250, "ProductID": "p"})");
    CProfileSkinDataList list;
    CLogCapture log;

    ASSERT_TRUE(list.BuildFromFolderData(kProfileSkinFolder, folder.FileIO()));

    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetInfo("Broken", false), nullptr);
    EXPECT_TRUE(log.Contains("MedallionCost")) << log.Text();
    const SProfileSkinInfo *shiny = list.GetInfo("Shiny", true);
    ASSERT_NE(shiny, nullptr);
    EXPECT_EQ(shiny->displayName, "Shiny");
    EXPECT_EQ(shiny->displayDescription, "d");
    EXPECT_EQ(shiny->displayIcon, "i");
    EXPECT_EQ(shiny->skinSpriteName, "s");
    EXPECT_TRUE(shiny->hide);
    EXPECT_EQ(shiny->medallionCost, 250u);
    EXPECT_EQ(shiny->productId, "p");
    // Plain has no Hide key and still loads, with the flag false.
    EXPECT_FALSE(list.GetInfo("Plain", true)->hide);
}
}

namespace
{
TEST(ProfileSkinDataList, TheProgramsSkinsLoad)
{
    const CDefinitionFolder scratch; // keeps the file access's own folders out of the home folder
    CDesktopFileIO fileIO("zgtest", QF_SOURCE_DIR);
    CProfileSkinDataList list;
    CLogCapture log;
    ASSERT_TRUE(list.BuildFromFolderData(kProfileSkinFolder, &fileIO));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetInfo("Golden", true)->medallionCost, 250u);
    EXPECT_TRUE(log.Empty()) << log.Text();
}
}
