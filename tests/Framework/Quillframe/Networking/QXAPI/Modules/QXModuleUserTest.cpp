#include "Networking/QXAPI/Modules/QXModuleUser.h"

#include "Platform/Shared/GameCenterInterface.h"
#include "Platform/Shared/GameCenterManager.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleRecording.h"

namespace user_module_test
{
class QXModuleUserTest : public CModuleRecordingTest
{
};

TEST_F(QXModuleUserTest, EachCallGoesToItsPathWithItsData)
{
    QXModuleUser module(&scheduler);
    module.Online({"s-1", 300, "lobby"}, nullptr);
    module.OnlineGamestate({}, nullptr);
    module.CheckOnline({"user-2"}, nullptr);
    module.Search({"gc", {}, true}, nullptr);
    module.MergeGameCenterIds({"", ""});

    ExpectSent({
        {"/user/online", "{\"duration\":300,\"gamestate\":\"lobby\",\"sessionID\":\"s-1\"}"},
        {"/user/online/gamestate", "{}"},
        {"/user/online/check", "{\"qxapiID\":\"user-2\"}"},
        {"/user/search", "{\"includeOnlineStatus\":true,\"keys\":[],\"method\":\"gc\"}"},
        {"/user/link/gamecenter/merge", "{\"identifiers\":[\"\",\"\"]}"},
    });
}

TEST_F(QXModuleUserTest, ACallWithoutCallbackIsAnsweredAndDropped)
{
    QXModuleUser module(&scheduler);
    module.CheckOnline({"user-2"}, nullptr);
    module.MergeGameCenterIds({"G:1", "G:2"});
    EXPECT_EQ(module.GetOutstandingCount(), 2u);
    AnswerData(0, "{\"online\":{\"hasSession\":true}}");
    AnswerData(1, "{\"merged\":true}");
    EXPECT_EQ(module.GetOutstandingCount(), 0u);
}

TEST_F(QXModuleUserTest, ACheckWithoutGamestateKeepsTheSessionMembers)
{
    QXModuleUser module(&scheduler);
    QXResponseUserOnlineCheck check;
    bool nullError = false;
    module.CheckOnline({"user-2"},
                       [&](const QXError *error, QXResponseUserOnlineCheck response)
                       {
                           nullError = error == nullptr;
                           check = std::move(response);
                       });
    AnswerData(0, "{\"online\":{\"hasSession\":true,\"sessionID\":\"s-9\",\"expiresIn\":60}}");
    EXPECT_TRUE(nullError);
    EXPECT_TRUE(check.online.hasSession);
    EXPECT_EQ(check.online.sessionID, "s-9");
    EXPECT_EQ(check.online.expiresIn, 60u);
    EXPECT_EQ(check.online.gamestate, "");
}

TEST_F(QXModuleUserTest, AnEmptyOrMissingUsersObjectGivesNoUsersAndNoError)
{
    for (const char *data : {"{\"users\":{}}", "{}"})
    {
        SCOPED_TRACE(data);
        QXModuleUser module(&scheduler);
        int calls = 0;
        bool nullError = false;
        size_t users = 1;
        module.Search({"gc", {"gc_G:1"}, false},
                      [&](const QXError *error, QXResponseUserSearch response)
                      {
                          ++calls;
                          nullError = error == nullptr;
                          users = response.users.size();
                      });
        AnswerData(http.sent.size() - 1, data);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(nullError);
        EXPECT_EQ(users, 0u);
    }
}

TEST_F(QXModuleUserTest, TheSearchSeamHandsBackTheAnswersDataText)
{
    QXModuleUser module(&scheduler);
    IQXUserSearch &search = module;
    std::string answer = "(none)";
    search.SearchUsers("{\"keys\":[\"gc_G:1\"],\"method\":\"gc\"}",
                       [&](const QXError *error, const std::string &data)
                       {
                           EXPECT_EQ(error, nullptr);
                           answer = data;
                       });
    EXPECT_EQ(http.sent.back().url, std::string(kRecordingBaseURL) + "/user/search");
    EXPECT_EQ(SentData(0), "{\"keys\":[\"gc_G:1\"],\"method\":\"gc\"}");
    AnswerData(0, "{\"users\":{}}");
    EXPECT_EQ(answer, "{\"users\":{}}");
}
}

namespace user_module_test
{
// Nobody is signed in to the web API here: the installed merge sends nothing.
TEST_F(QXModuleUserTest, TheInstalledMergeWaitsForAnOpenSession)
{
    QXModuleUser::InstallGameCenterMerge();
    SGameCenterPlayer player;
    player.playerID = "G:1";
    player.teamPlayerID = "T:1";
    CGameCenterManager::UserLinkGamecenterMerge(player);
    CGameCenterManager::SetMergeSender(nullptr);
    EXPECT_TRUE(http.sent.empty());
}
}
