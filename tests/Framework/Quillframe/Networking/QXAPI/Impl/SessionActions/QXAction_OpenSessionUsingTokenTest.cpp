#include "Networking/QXAPI/Impl/SessionActions/QXAction_OpenSessionUsingToken.h"

#include "BehaviourTree/ForceState.h"
#include "BehaviourTree/NotDecorator.h"
#include "BehaviourTree/Selector.h"
#include "BehaviourTree/Sequence.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_CacheSession.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_CheckOnline.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_SessionChecks.h"
#include "Networking/QXAPI/QXSDKApp.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/SessionTokenFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace
{
constexpr int kTokenEnvironment = 3;
// 2026-12-17 12:00:00 UTC.
constexpr int64_t kNowMS = 1797508800000;
constexpr uint64_t kDayMS = 86400000;

class QXSessionTokenTest : public ::testing::Test
{
protected:
    QXSessionTokenTest() { m_blackboard.m_Environment = kTokenEnvironment; }

    BA_OpenSessionUsingToken MakeReader(int64_t nowMS = kNowMS)
    {
        return BA_OpenSessionUsingToken(&m_fileIO, [nowMS] { return nowMS; });
    }

    std::string TokenPath(eFileLocation location) const
    {
        return m_fileIO.PathOf(location, QXEndpoints::GetSessionFileName(kTokenEnvironment));
    }

    bool Restores(const std::string &bytes, int64_t nowMS = kNowMS)
    {
        QXSessionBlackboard blackboard;
        return MakeReader(nowMS).ReadTokenText(bytes, &blackboard);
    }

    CTempFolderFileIO m_fileIO;
    QXSessionBlackboard m_blackboard;
};

std::string TokenLogLine(const QXSessionBlackboard &blackboard)
{
    return blackboard.m_Log.empty() ? std::string() : blackboard.m_Log.back();
}
}

TEST_F(QXSessionTokenTest, CachedSessionReadsBackWhole)
{
    const QXResponseLogin login = MakeTokenLogin("session-abc", kNowMS + kDayMS);
    m_blackboard.m_Session = login.session;
    m_blackboard.m_User = login.user;
    BA_CacheSession cache(&m_fileIO);
    cache.Start(&m_blackboard);
    EXPECT_EQ(cache.GetState(), BehaviourTree::Success);
    EXPECT_EQ(m_blackboard.m_Log, std::list<std::string>({"Caching session token for future use..", "Success"}));

    // The container form, private to the user, and no temporary file left beside it.
    const std::string path = TokenPath(Document);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(bytes.substr(0, 6), "QFDATA");
    EXPECT_EQ(bytes.find("session-abc"), std::string::npos);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    QXSessionBlackboard restored;
    restored.m_Environment = kTokenEnvironment;
    BA_OpenSessionUsingToken open = MakeReader();
    open.Start(&restored);
    EXPECT_EQ(open.GetState(), BehaviourTree::Success);
    EXPECT_EQ(restored.m_Session, login.session);
    EXPECT_EQ(restored.m_User, login.user);
    EXPECT_EQ(restored.m_SessionService, eQXLoginService_Cache);
    EXPECT_EQ(TokenLogLine(restored), "Checking existing access token is valid and not expired..True");
    // The Document copy stays.
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(QXSessionTokenTest, ExpiryHoldsUntilTheEndOfItsSecond)
{
    const uint64_t expires = static_cast<uint64_t>(kNowMS) + 999;
    const std::string bytes = QFDataContainer::Wrap(TokenJSON(MakeTokenLogin("s", expires)));
    EXPECT_TRUE(Restores(bytes, kNowMS));
    EXPECT_TRUE(Restores(bytes, kNowMS + 999));
    EXPECT_FALSE(Restores(bytes, kNowMS + 1000));
}

TEST_F(QXSessionTokenTest, DamagedPlainOrEmptyTokensAreRefused)
{
    CLogCapture log;
    const std::string json = TokenJSON(MakeTokenLogin("session-abc", kNowMS + kDayMS));
    std::string tampered = QFDataContainer::Wrap(json);
    tampered[6] = tampered[6] == '0' ? '1' : '0';
    EXPECT_FALSE(Restores(tampered));
    EXPECT_EQ(log.Count("Invalid File"), 1u);

    std::string letters = QFDataContainer::Wrap(json);
    letters.replace(6, 8, "zzzzzzzz");
    EXPECT_FALSE(Restores(letters));
    // Cut short inside the header.
    EXPECT_FALSE(Restores("QFDATA"));
    EXPECT_EQ(log.Count("Invalid File"), 3u);

    log.Clear();
    EXPECT_FALSE(Restores(json));
    EXPECT_FALSE(Restores("{}"));
    EXPECT_FALSE(Restores("QFD"));
    EXPECT_FALSE(Restores(""));
    EXPECT_FALSE(Restores(QFDataContainer::Wrap(TokenJSON(MakeTokenLogin("", kNowMS + kDayMS)))));
    EXPECT_FALSE(Restores(QFDataContainer::Wrap("not json")));
    EXPECT_FALSE(log.Contains("Invalid File"));
    // No line ever shows the session id.
    EXPECT_FALSE(log.Contains("session-abc"));
}

TEST_F(QXSessionTokenTest, RefusedFileLeavesTheBlackboardAlone)
{
    m_blackboard.m_Session = {"before", 7};
    PlaceTokenFile(m_fileIO, Document, kTokenEnvironment, TokenJSON(MakeTokenLogin("plain", kNowMS + kDayMS)));
    BA_OpenSessionUsingToken open = MakeReader();
    open.Start(&m_blackboard);
    EXPECT_EQ(open.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(m_blackboard.m_Session.sessionID, "before");
    EXPECT_EQ(m_blackboard.m_SessionService, eQXLoginService_None);
    EXPECT_EQ(TokenLogLine(m_blackboard), "Checking existing access token is valid and not expired..False");
}

TEST_F(QXSessionTokenTest, ValidCacheCopyIsUsedAndDeletedExpiredOneIsLeft)
{
    PlaceTokenContainer(m_fileIO, Cache, kTokenEnvironment, MakeTokenLogin("from-cache", kNowMS + kDayMS));
    PlaceTokenContainer(m_fileIO, Document, kTokenEnvironment, MakeTokenLogin("from-document", kNowMS + kDayMS));
    BA_OpenSessionUsingToken open = MakeReader();
    open.Start(&m_blackboard);
    EXPECT_EQ(m_blackboard.m_Session.sessionID, "from-cache");
    EXPECT_FALSE(std::filesystem::exists(TokenPath(Cache)));
    EXPECT_TRUE(std::filesystem::exists(TokenPath(Document)));

    PlaceTokenContainer(m_fileIO, Cache, kTokenEnvironment, MakeTokenLogin("expired", kNowMS - kDayMS));
    QXSessionBlackboard second;
    second.m_Environment = kTokenEnvironment;
    BA_OpenSessionUsingToken again = MakeReader();
    again.Start(&second);
    EXPECT_EQ(second.m_Session.sessionID, "from-document");
    EXPECT_TRUE(std::filesystem::exists(TokenPath(Cache)));
}

TEST_F(QXSessionTokenTest, WithoutFileAccessNothingIsReadOrWritten)
{
    BA_OpenSessionUsingToken open(nullptr);
    open.Start(&m_blackboard);
    EXPECT_EQ(open.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(TokenLogLine(m_blackboard), "Checking existing access token is valid and not expired..False");
    BA_CacheSession cache(nullptr);
    cache.Start(&m_blackboard);
    EXPECT_EQ(cache.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(TokenLogLine(m_blackboard), "Failure");
}

TEST_F(QXSessionTokenTest, AnEmptySessionIsWrittenAndRefusedNextTime)
{
    BA_CacheSession cache(&m_fileIO);
    cache.Start(&m_blackboard);
    EXPECT_EQ(cache.GetState(), BehaviourTree::Success);
    BA_OpenSessionUsingToken open = MakeReader();
    open.Start(&m_blackboard);
    EXPECT_EQ(open.GetState(), BehaviourTree::Failure);
}

// The resume branch of the open trees: a token the server answers with "ERR_NOT_LOGGED_IN" is forgotten, file
// and all, so the next start does not try it again.
TEST_F(QXSessionTokenTest, RejectedTokenIsClearedWithItsFile)
{
    PlaceTokenContainer(m_fileIO, Document, kTokenEnvironment, MakeTokenLogin("rejected", kNowMS + kDayMS));
    PlaceTokenContainer(m_fileIO, Cache, kTokenEnvironment, MakeTokenLogin("stale", kNowMS - kDayMS));

    auto keep = std::make_unique<BehaviourTree::NotDecorator>(std::make_unique<BA_CheckErrorType>("ERR_NOT_LOGGED_IN"));
    auto forget = std::make_unique<BehaviourTree::ForceState>(std::make_unique<BA_ClearSession>(&m_fileIO),
                                                              BehaviourTree::Failure);
    auto verdict = std::make_unique<BehaviourTree::Selector>(BehaviourTree::eLoopMode_None);
    verdict->AddChild(std::move(keep));
    verdict->AddChild(std::move(forget));
    BehaviourTree::Sequence resume(BehaviourTree::eLoopMode_None);
    resume.AddChild(std::make_unique<BA_OpenSessionUsingToken>(&m_fileIO, [] { return kNowMS; }));
    // Stands for the user refresh that the server answers with the rejection.
    resume.AddChild(std::make_unique<BA_SetError>(QXError(3, "Not logged in", "ERR_NOT_LOGGED_IN", "", 401)));
    resume.AddChild(std::move(verdict));

    resume.Start(&m_blackboard);
    EXPECT_EQ(resume.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(m_blackboard.m_Session, QXMessageSession());
    EXPECT_EQ(m_blackboard.m_User, QXResponseUser());
    EXPECT_EQ(TokenLogLine(m_blackboard), "Clearing access token and user details");
    EXPECT_FALSE(std::filesystem::exists(TokenPath(Document)));
    EXPECT_FALSE(std::filesystem::exists(TokenPath(Cache)));

    QXSessionBlackboard nextStart;
    nextStart.m_Environment = kTokenEnvironment;
    BA_OpenSessionUsingToken open = MakeReader();
    open.Start(&nextStart);
    EXPECT_EQ(open.GetState(), BehaviourTree::Failure);
}

TEST_F(QXSessionTokenTest, ClearSessionWithoutFileAccessClearsTheBlackboardOnly)
{
    PlaceTokenContainer(m_fileIO, Document, kTokenEnvironment, MakeTokenLogin("kept", kNowMS + kDayMS));
    m_blackboard.m_Session = {"kept", 5};
    BA_ClearSession clear;
    clear.Start(&m_blackboard);
    EXPECT_EQ(clear.GetState(), BehaviourTree::Success);
    EXPECT_EQ(m_blackboard.m_Session.sessionID, "");
    EXPECT_TRUE(std::filesystem::exists(TokenPath(Document)));
}

TEST(QXSessionOnline, FollowsTheApplication)
{
    class CSwitchApp : public I_QXSDKApp
    {
    public:
        bool IsOnline() override { return online; }
        int32_t GetScreenWidth() override { return 0; }
        int32_t GetScreenHeight() override { return 0; }
        float GetScreenScale() override { return 1.0f; }
        std::string GetLocale() override { return "en"; }
        int32_t GetVersion() override { return 0; }
        int32_t GetAgeGate() override { return -1; }
        bool online = true;
    } app;
    QXSessionBlackboard blackboard;
    BA_CheckOnline check(&app);
    check.Start(&blackboard);
    EXPECT_EQ(check.GetState(), BehaviourTree::Success);
    EXPECT_EQ(blackboard.m_Log.back(), "Checking if app is online: True");
    app.online = false;
    check.Start(&blackboard);
    EXPECT_EQ(check.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(blackboard.m_Log.back(), "Checking if app is online: False");
    BA_CheckOnline none(nullptr);
    none.Start(&blackboard);
    EXPECT_EQ(none.GetState(), BehaviourTree::Failure);
}
