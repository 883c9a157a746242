/*
 * Writes small chat packs as JSON into a scratch folder, builds the list from them and checks what
 * comes back by pack position and message index. A test writes its pack files first, because Build
 * writes the cache list that names them and loads the folder at once. The last test leaves the
 * fixture aside and loads the packs of the source tree.
 */
#include "Game/Definitions/Factories/CannedChatDataList.h"

#include "Support/DefinitionFolder.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CCannedChatDataListTest : public testing::Test
{
protected:
    void WritePack(const std::string &file, const std::string &text)
    {
        m_folder.Write(std::string(kChatPackFolder) + file, text);
    }
    // The argument is a JSON array as text, spliced in as it stands: (["Pack.json"]) becomes
    // {"Files": ["Pack.json"]}. A pack's position in that array is the index it is later asked for
    // by.
    bool Build(const std::string &files)
    {
        WritePack("CacheList.json", R"({"Files": )" + files + "}");
        return m_list.BuildFromFolderData(kChatPackFolder, m_folder.FileIO());
    }

    CDefinitionFolder m_folder;
    CCannedChatDataList m_list;
};

TEST_F(CCannedChatDataListTest, MessagesReadTheirTypeAndLocations)
{
    WritePack("Pack.json", R"({"PackName": "P", "MessageInfo": [
        {"Type": "Text", "MessageData": "hi"},
        {"Type": "Face", "MessageData": "smile", "Location": ["Lobby", "Rematch"]},
        {"Type": "Fcae", "Location": []},
        {"Location": ["Game", "Nowhere"]}]})");
    ASSERT_TRUE(Build(R"(["Pack.json"])"));

    struct Case
    {
        std::uint32_t message;
        std::int32_t type;
        const char *data;
        std::int32_t locations;
    };
    // The misspelt type "Fcae" and a missing type both give 0, the same as "Text". A missing
    // "Location" gives -1 but an empty array gives 0, and the unknown "Nowhere" adds nothing to
    // the 2 of "Game".
    const Case cases[] = {{0, 0, "hi", -1}, {1, 1, "smile", 5}, {2, 0, "", 0}, {3, 0, "", 2}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.message);
        const SChatMessageInfo *message = m_list.GetMessageInfo(0, c.message);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->packIndex, 0u);
        EXPECT_EQ(message->messageIndex, c.message);
        EXPECT_EQ(message->type, c.type);
        EXPECT_EQ(message->messageData, c.data);
        EXPECT_EQ(message->locations, c.locations);
    }
    EXPECT_EQ(m_list.GetInfo("Pack", true)->packName, "P");
}

TEST_F(CCannedChatDataListTest, PacksAreFoundByTheirFilePositionWhenAFileFails)
{
    WritePack("First.json", R"({"PackName": "First", "MessageInfo": [{"MessageData": "one"}]})");
    // A number where the pack's name should be a string makes this file fail. Two packs remain,
    // yet "Third" keeps index 2 and index 1 stays a gap.
    WritePack("Bad.json", R"({"PackName": 7})");
    WritePack("Third.json", R"({"PackName": "Third", "MessageInfo": [{"MessageData": "three"}]})");
    CLogCapture log;
    ASSERT_TRUE(Build(R"(["First.json", "Bad.json", "Third.json"])"));
    ASSERT_EQ(m_list.GetCount(), 2u);

    const SChatMessageInfo *third = m_list.GetMessageInfo(2, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->messageData, "three");
    EXPECT_EQ(third->packIndex, 2u);

    // Drops whatever the build logged, so the line matched below can come only from the lookup.
    log.Clear();
    EXPECT_EQ(m_list.GetMessageInfo(1, 0), nullptr);
    EXPECT_TRUE(log.Contains("CCannedChatDataList::GetInfo() - Chat Pack with index 1 not found.")) << log.Text();
}

TEST_F(CCannedChatDataListTest, AMessageIndexPastThePackAssertsAndGivesNull)
{
    WritePack("Pack.json", R"({"PackName": "Phrases", "MessageInfo": [{"MessageData": "a"}, {"MessageData": "b"}]})");
    ASSERT_TRUE(Build(R"(["Pack.json"])"));
    CLogCapture log;

    // The pack's two messages have the indexes 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(m_list.GetMessageInfo(0, 2), nullptr);
    EXPECT_TRUE(log.Contains("CCannedChatDataList::GetInfo() - _uiMessageIndex (2) out of bounds in Chat Pack Phrases"))
        << log.Text();
}

TEST_F(CCannedChatDataListTest, AnErrorInsideAPackKeepsTheMessagesBeforeIt)
{
    WritePack("Pack.json", R"({"PackName": "P", "MessageInfo": [{"MessageData": "a"}, {"MessageData": 3}, {}]})");
    CLogCapture log;
    ASSERT_TRUE(Build(R"(["Pack.json"])"));

    // Reading stops at the number 3: "a" stays, and the empty object after it is not added.
    EXPECT_EQ(m_list.GetInfo(0u)->messages.size(), 1u);
    EXPECT_TRUE(log.Contains("MessageData")) << log.Text();
}
}

TEST(CannedChatDataList, TheProgramsPacksLoadInFolderOrder)
{
    const CDefinitionFolder scratch; // keeps the file access's own folders out of the home folder
    CDesktopFileIO fileIO("zgtest", QF_SOURCE_DIR);
    CCannedChatDataList list;
    CLogCapture log;
    ASSERT_TRUE(list.BuildFromFolderData(kChatPackFolder, &fileIO));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetInfo("Basic", true)->index, 0u);
    EXPECT_EQ(list.GetInfo("Faces", true)->index, 1u);
    const SChatMessageInfo *face = list.GetMessageInfo(1, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->type, 1);
    EXPECT_EQ(face->locations, CCannedChatDataList::kEveryLocation);
    EXPECT_EQ(list.GetMessageInfo(0, 3)->locations, 5);
    EXPECT_TRUE(log.Empty()) << log.Text();
}
