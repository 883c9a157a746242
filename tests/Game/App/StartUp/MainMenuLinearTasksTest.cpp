/*
 * Tests the linear start-up tasks of the main menu one at a time: device sign-in, the search for
 * an existing account, the version check, the vital data download and the do-not-track update.
 * CTaskRun supplies the game and records the status texts and popups a task sends. The tests start
 * a task or hand it an answer directly, move the clock or the connectivity by hand, and read
 * Update, where true means that the task is finished. Session, clock, settings and hooks are
 * shared by the process, so they are put back after use.
 */
#include "../ProfileSyncGame.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/ExistingAccountPopupData.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/App/StartUp/MainMenuLinearTasks.h"
#include "Game/App/Tasks/DisplaySpinnerStatusTextEvent.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MainMenuLinearTasksTestDetail
{
using ProfileSyncTests::CSyncGame;

// The game's bundle with a record of the status texts and popup requests the tasks send.
class CTaskRun : public CObserver<DisplaySpinnerStatusTextEvent>, public CObserver<COpenMenuPopupEvent>
{
public:
    // Both bases have a Subscribe, so each call has to name its base. The clock gets a fixed
    // starting point, so time passes only where a test moves it.
    CTaskRun()
    {
        CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(game.Game().m_pEventManager);
        CObserver<COpenMenuPopupEvent>::Subscribe(game.Game().m_pEventManager);
        g_GameTime = GameTime();
        g_GameTime.wallClock = 1700000000;
    }
    ~CTaskRun() override
    {
        // Subscribing to null leaves the manager. It must happen in this body, because the member
        // game, with its manager, is destroyed before the observer bases.
        CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(nullptr);
        CObserver<COpenMenuPopupEvent>::Subscribe(nullptr);
        // These settings and hooks outlive the object; left in place, they would change the
        // outcome of later tests.
        QXSKUSettings::Instance().Reset();
        vital_tasks::SearchForExistingUser::SetStatsRequester(nullptr);
        vital_tasks::ValidGameVersion::SetURLOpener(nullptr);
        SetStorePageAddress("");
        SetUpdatePageHosts({});
        g_GameTime = GameTime();
    }
    void HandleEvent(DisplaySpinnerStatusTextEvent *event, bool &) override
    {
        // The two lists grow together, so the same index in texts and waiting describes one
        // status.
        texts.push_back(event->m_text);
        waiting.push_back(event->m_waiting);
    }
    void HandleEvent(COpenMenuPopupEvent *event, bool &) override
    {
        popups.push_back(event->sScreenName);
        // Popups with other data are recorded by name alone, so offeredUsers can be shorter than
        // popups.
        if (auto *data = dynamic_cast<SExistingAccountPopupData *>(event->pScreenData.get()))
            offeredUsers.push_back(data->userID);
    }
    // One frame of that many seconds, the wall clock moved on with it.
    void Frame(float seconds)
    {
        // The elapsed time is replaced while the wall clock adds up. The clock counts whole
        // seconds: Frame(0.5f) sets elapsed to 0.5 but does not move the clock.
        g_GameTime.elapsed = seconds;
        g_GameTime.wallClock += static_cast<std::time_t>(seconds);
    }
    // Signed in as "u1" with a saved, valid profile in that user's folder.
    void SignInWithSavedProfile()
    {
        CSyncGame::SignIn("u1");
        game.Profile().SetDirectory("u1", 0);
        game.Profile().SetCloudHasNoCopy("u1");
        game.SaveWith(3);
        CPlayerProfileV1::ForgetLastSaveSecond();
    }
    unsigned Count(const std::string &screen) { return game.Game().m_pScreenManager->CountScreensNamed(screen); }
    void SetVersions(const std::string &json)
    {
        // Places the given JSON under "versions" of a fresh document, so "null" gives an entry
        // that is present but null. Unreadable JSON ends the helper before the settings are
        // touched.
        json_spirit::mValue versions;
        ASSERT_TRUE(json_spirit::read(json, versions));
        json_spirit::mObject document;
        document["versions"] = versions;
        QXSKUSettings::Instance().SetDocument(document);
    }

    CSyncGame game;
    std::vector<std::string> texts;
    // Whether each status waits for something (its spinner turns).
    std::vector<bool> waiting;
    std::vector<std::string> popups;
    std::vector<std::string> offeredUsers;
};

QXResponseUserOnlineCheck OnlineAnswer(bool hasSession, const std::string &sessionID)
{
    QXResponseUserOnlineCheck answer;
    answer.online.hasSession = hasSession;
    answer.online.sessionID = sessionID;
    return answer;
}

TEST(DeviceSignIn, WithoutASessionItFinishesAtItsFirstPollSilently)
{
    CTaskRun run;
    CSyncGame::SignIn("");
    vital_tasks::DeviceSignIn task(run.game.Pointers());
    task.Start();
    EXPECT_TRUE(task.Update());
    EXPECT_TRUE(run.texts.empty());
}

TEST(DeviceSignIn, OfflineOpensOneAlreadyOnlineScreenHoweverManyPollsFollow)
{
    CTaskRun run;
    CSyncGame::SignIn("u1");
    // Connectivity 0 stands for no connection here, as the text shown by the SkuDownloaded tests
    // confirms.
    run.game.Game().SetConnectivity(0);
    vital_tasks::DeviceSignIn task(run.game.Pointers());
    task.Start();
    EXPECT_EQ(run.texts, std::vector<std::string>({"Signing In Device..."}));
    // The clock moves on by a whole check interval after each poll, so later polls find a new
    // check due; none of them may open a second screen.
    for (int poll = 0; poll < 4; ++poll)
    {
        EXPECT_FALSE(task.Update());
        run.Frame(vital_tasks::DeviceSignIn::kCheckSeconds);
    }
    EXPECT_TRUE(task.IsPolling());
    EXPECT_EQ(run.Count("AlreadyOnlineScreen"), 1u);
    CSyncGame::SignIn("");
}

// A failed check is asked again after a growing pause; from the third failure in a row, or 15 s of wall clock
// after the start, the status says the sign-in has trouble and offers the ways on (no spinner), and the checks go on.
TEST(DeviceSignIn, FailedChecksAreRetriedAndFromTheThirdOrFifteenSecondsTheTroubleIsSaid)
{
    struct Case
    {
        const char *label;
        std::int64_t secondsAfterStart;
        int failures;
        const char *text;
        bool waiting;
    };
    const char *const trouble = vital_tasks::DeviceSignIn::kTroubleText;
    // Each limit is tried from both sides while the other stays low: 14 s and 15 s with a single
    // failure, then two and three failures with no time passed.
    const std::vector<Case> cases = {
        {"at 14 s", 14, 1, "Retrying sign in...", true},
        {"at 15 s", 15, 1, trouble, false},
        {"a clock set back counts as no time", -3600, 1, "Retrying sign in...", true},
        {"the second failure", 0, 2, "Retrying sign in...", true},
        {"the third failure", 0, 3, trouble, false},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        CTaskRun run;
        CSyncGame::SignIn("u1");
        vital_tasks::DeviceSignIn task(run.game.Pointers());
        task.Start();
        // Moved after Start, because the time is measured from there. With -3600 the clock stands
        // before the start.
        g_GameTime.wallClock += static_cast<std::time_t>(entry.secondsAfterStart);
        const QXError failed(2, "no answer", "Http Error", "", 500);
        // The results are handed in directly and Update is not called between them, so the
        // failures count as consecutive without any waiting or network.
        for (int failure = 0; failure < entry.failures; ++failure)
            task.OnOnlineCheckFinished(&failed, QXResponseUserOnlineCheck());
        ASSERT_FALSE(run.texts.empty());
        EXPECT_EQ(run.texts.back(), entry.text);
        EXPECT_EQ(run.waiting.back(), entry.waiting);
        // The trouble text stops the spinner but not the checks, so a later answer can still sign
        // the device in.
        EXPECT_TRUE(task.IsPolling());
        EXPECT_EQ(task.GetFailureCount(), entry.failures);
        EXPECT_FALSE(task.Update());
        CSyncGame::SignIn("");
    }
}

TEST(DeviceSignIn, AnotherDevicesSessionOpensTheAlreadyOnlineScreenOnce)
{
    CTaskRun run;
    CSyncGame::SignIn("u1");
    vital_tasks::DeviceSignIn task(run.game.Pointers());
    task.Start();
    // The answer names a session other than this one's "session-u1", which is what marks the
    // player as online elsewhere. The second, equal answer must not stack another screen.
    task.OnOnlineCheckFinished(nullptr, OnlineAnswer(true, "another-device"));
    task.OnOnlineCheckFinished(nullptr, OnlineAnswer(true, "another-device"));
    EXPECT_EQ(run.Count("AlreadyOnlineScreen"), 1u);
    EXPECT_FALSE(task.Update());
    CSyncGame::SignIn("");
}

TEST(DeviceSignIn, AMarkWithASessionUploadsTheProfileAndTheUploadEndsTheTask)
{
    CTaskRun run;
    run.SignInWithSavedProfile();
    // The save in SignInWithSavedProfile comes first, so comparing with this count singles out the
    // upload that the task starts.
    const size_t uploadsBefore = run.game.uploads.size();
    vital_tasks::DeviceSignIn task(run.game.Pointers());
    task.Start();
    CEventManager *events = run.game.Game().m_pEventManager;
    // A failed mark and a mark without a session only poll again.
    const QXError failed(2, "no answer", "Http Error", "", 500);
    events->SendEvent(new CMarkOnlineCompleteEvent(&failed, false, "", 0));
    events->SendEvent(new CMarkOnlineCompleteEvent(nullptr, false, "", 0));
    EXPECT_TRUE(task.IsPolling());
    EXPECT_EQ(run.game.uploads.size(), uploadsBefore);
    // No error together with a session is the one combination that ends the polling and starts the
    // upload.
    events->SendEvent(new CMarkOnlineCompleteEvent(nullptr, true, "session-u1", 30000));
    EXPECT_FALSE(task.IsPolling());
    EXPECT_EQ(run.texts.back(), "Device Signed In...");
    EXPECT_EQ(run.game.uploads.size(), uploadsBefore + 1);
    // The recording uploader never reports an end, so the task keeps waiting until the completion
    // is sent by hand for the profile's file name.
    EXPECT_FALSE(task.Update());
    events->SendEvent(new ProfileUploadCompleted(ProfileSyncTests::kSave, true, QXError()));
    EXPECT_TRUE(task.Update());
    CSyncGame::SignIn("");
}

TEST(DeviceSignIn, AnUploadThatNeverEndsIsGivenUpAfterThirtySeconds)
{
    CTaskRun run;
    run.SignInWithSavedProfile();
    vital_tasks::DeviceSignIn task(run.game.Pointers());
    task.Start();
    run.game.Game().m_pEventManager->SendEvent(new CMarkOnlineCompleteEvent(nullptr, true, "session-u1", 30000));
    // The two frames add up to exactly the limit: one second short of it the task still waits, and
    // on reaching it the task is finished without a completion.
    run.Frame(vital_tasks::DeviceSignIn::kUploadTimeOutSeconds - 1.0f);
    EXPECT_FALSE(task.Update());
    run.Frame(1.0f);
    EXPECT_TRUE(task.Update());
    CSyncGame::SignIn("");
}

TEST(SearchForExistingUser, ASignedInPlayerIsNotSearchedFor)
{
    CTaskRun run;
    CSyncGame::SignIn("u1");
    vital_tasks::SearchForExistingUser task(run.game.Pointers());
    task.Start();
    EXPECT_TRUE(task.Update());
    // No status text means that the search ended before it began, so a signed-in player sees
    // nothing of it.
    EXPECT_TRUE(run.texts.empty());
    CSyncGame::SignIn("");
}

TEST(SearchForExistingUser, TheFirstUserWithStatisticsIsOffered)
{
    CTaskRun run;
    std::vector<std::string> asked;
    // Records the ids in place of fetching statistics, so the test decides when and how each
    // request is answered.
    vital_tasks::SearchForExistingUser::SetStatsRequester(
        [&asked](CGameSystemPointers *, const std::string &userID) { asked.push_back(userID); });
    vital_tasks::SearchForExistingUser task(run.game.Pointers());
    // The search's keys are the providers' ids; the statistics belong to the accounts' own ids.
    QXResponseUserSearch found;
    found.users["gc_G:a"].qxapiID = "u-a";
    found.users["gc_G:b"].qxapiID = "u-b";
    task.OnSearchComplete(nullptr, found);
    // Candidates are asked about one after the other: u-b is requested only once u-a has been
    // answered without statistics.
    EXPECT_FALSE(task.Update());
    EXPECT_EQ(asked, std::vector<std::string>({"u-a"}));
    CEventManager *events = run.game.Game().m_pEventManager;
    // Statistics asked for elsewhere are ignored.
    events->SendEvent(new CPlayerStatsReceivedEvent(true, "", SPlayerStats("u-z"), ""));
    EXPECT_TRUE(run.popups.empty());
    events->SendEvent(new CPlayerStatsReceivedEvent(false, "", SPlayerStats("u-a"), ""));
    EXPECT_EQ(asked, std::vector<std::string>({"u-a", "u-b"}));
    EXPECT_FALSE(task.Update());
    events->SendEvent(new CPlayerStatsReceivedEvent(true, "", SPlayerStats("u-b"), ""));
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(run.popups, std::vector<std::string>({"ExistingAccountPopup"}));
    // The popup carries the search key gc_G:b and not the account id u-b, although the statistics
    // were matched by the account id.
    EXPECT_EQ(run.offeredUsers, std::vector<std::string>({"gc_G:b"}));
    EXPECT_EQ(run.texts.back(), "Found Account");
}

TEST(SearchForExistingUser, NoUsersOrNoDetailsEndTheSearch)
{
    CTaskRun run;
    vital_tasks::SearchForExistingUser empty(run.game.Pointers());
    // Finding nobody and finding users without details both finish the task, but with different
    // texts.
    empty.OnSearchComplete(nullptr, QXResponseUserSearch());
    EXPECT_TRUE(empty.Update());
    EXPECT_EQ(run.texts.back(), "No Account Found");

    // Without a storage address to fetch from, each candidate is answered "not found" at once: the search ends.
    vital_tasks::SearchForExistingUser two(run.game.Pointers());
    QXResponseUserSearch found;
    found.users["gc_G:a"].qxapiID = "u-a";
    found.users["gc_G:b"].qxapiID = "u-b";
    // Both candidates are used up within this call, so the first Update already reports the end.
    two.OnSearchComplete(nullptr, found);
    EXPECT_TRUE(two.Update());
    EXPECT_EQ(run.texts.back(), "No Account Details Found");
}

TEST(ValidGameVersion, TheRevisionAndMinimumDecide)
{
    struct Case
    {
        const char *label;
        std::string versions;
        bool valid;
    };
    // The revision limit lies between 12132, which passes, and 12133, which does not. A minimum is
    // inclusive, so one equal to the version passes, and a value of the wrong type counts as not
    // given.
    const std::vector<Case> cases = {
        {"no versions", "null", true},
        {"revision 12132", R"({"revision":12132})", true},
        {"revision 12133", R"({"revision":12133})", false},
        {"minimum equal to the version", R"({"minimum":0})", true},
        {"minimum above the version", R"({"minimum":10203})", false},
        {"a mistyped minimum keeps the default", R"({"minimum":"high"})", true},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        CTaskRun run;
        // Set before Start, since the task judges the version by the settings present at that
        // time.
        run.SetVersions(entry.versions);
        vital_tasks::ValidGameVersion task(run.game.Pointers());
        task.Start();
        // An outdated game gets false, so the task does not finish and the start-up stays behind
        // the alert.
        EXPECT_EQ(task.Update(), entry.valid);
        EXPECT_EQ(run.texts.back(),
                  entry.valid ? "Vital Data Downloaded" : "Version out of date.\nPlease update before playing!");
        EXPECT_EQ(run.Count(CAlertScreen::kName), entry.valid ? 0u : 1u);
    }
}

TEST(ValidGameVersion, OneAlertWhoseButtonOpensAnAllowedPage)
{
    CTaskRun run;
    // This host is neither the store's nor a listed one, so the button is expected to open the
    // store page instead.
    run.SetVersions(R"({"revision":12133,"update_url":"https://evil.example.test/update"})");
    SetStorePageAddress("https://store.example.test/zorbs");
    std::vector<std::string> opened;
    vital_tasks::ValidGameVersion::SetURLOpener([&opened](const std::string &url) {
        opened.push_back(url);
        return true;
    });
    vital_tasks::ValidGameVersion first(run.game.Pointers());
    first.Start();
    // A second task that finds the same version out of date must reuse the alert already on the
    // screen.
    vital_tasks::ValidGameVersion second(run.game.Pointers());
    second.Start();
    EXPECT_EQ(run.Count(CAlertScreen::kName), 1u);
    auto *alert = dynamic_cast<CAlertScreen *>(run.game.Game().m_pScreenManager->FindScreen(CAlertScreen::kName));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetData().sTitle, "OUT OF DATE");
    EXPECT_EQ(alert->GetButtonName(), "AlertOk_Update");
    // The alert stays after a press. The player can come back from the page and press again, which
    // the two presses below stand for.
    EXPECT_FALSE(alert->GetData().bCloseOnPress);

    CColouredButton update(nullptr, "AlertOk_Update", true, 0.0f, 0.0f, 10.0f, 10.0f);
    CColouredButton other(nullptr, "AlertOk", true, 0.0f, 0.0f, 10.0f, 10.0f);
    SButtonCB info {};
    // The task reacts to the button's name, so a press on a plain "AlertOk" opens nothing.
    first.ButtonPressed(&other, info);
    EXPECT_TRUE(opened.empty());
    first.ButtonPressed(&update, info);
    first.ButtonPressed(&update, info);
    EXPECT_EQ(opened, std::vector<std::string>(2, "https://store.example.test/zorbs"));
}

TEST(ValidGameVersion, TheUpdatePageMustBeHttpsOnAnAllowedHost)
{
    struct Case
    {
        const char *label;
        std::string store;
        std::string updateURL;
        // The page expected to open; empty when neither the update address nor the store page can
        // be used.
        std::string opened;
    };
    // An address that is refused falls back to the store page, and to nothing if there is none. In
    // the case with a user part the text before the @ is not the host: the address leads to
    // evil.test although it begins like the store's.
    const std::vector<Case> cases = {
        {"empty: the store page", "https://store.example.test/z", "", "https://store.example.test/z"},
        {"the store's host", "https://store.example.test/z", "https://store.example.test/new",
         "https://store.example.test/new"},
        {"a listed host", "https://store.example.test/z", "https://updates.example.test/p",
         "https://updates.example.test/p"},
        {"plain http", "https://store.example.test/z", "http://store.example.test/new", "https://store.example.test/z"},
        {"another scheme", "https://store.example.test/z", "file:///etc/passwd", "https://store.example.test/z"},
        {"a user part", "https://store.example.test/z", "https://store.example.test@evil.test/",
         "https://store.example.test/z"},
        {"no store page", "", "https://evil.test/", ""},
    };
    // There is no CTaskRun in this test to reset the hosts and the store page, so both are cleared
    // by hand at the end.
    SetUpdatePageHosts({"updates.example.test"});
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        SetStorePageAddress(entry.store);
        EXPECT_EQ(vital_tasks::ValidGameVersion::ChooseUpdatePage(entry.updateURL), entry.opened);
    }
    SetUpdatePageHosts({});
    SetStorePageAddress("");
}

// A server set for every environment while this lives.
struct SServerSet
{
    SServerSet()
    {
        SQXWebAPISettings settings;
        // Filled for all environments, so the task finds a server whichever one the game is in.
        // The tests need the address to be set, not to answer.
        settings.storageURL.fill("https://127.0.0.1:9/docs");
        QXEndpoints::SetSettings(settings);
    }
    ~SServerSet() { QXEndpoints::SetSettings(SQXWebAPISettings()); }
};

TEST(SkuDownloaded, ConnectivityChangesShowTheirTextOncePerChange)
{
    CTaskRun run;
    // Has to exist before the task starts: with no server set the task shows its offline text
    // instead of the texts checked here.
    SServerSet server;
    run.game.Game().SetConnectivity(0);
    vital_tasks::SkuDownloaded task(run.game.Pointers());
    task.Start();
    // Start shows the download text even without a connection; the missing connection is first
    // reported by Update.
    EXPECT_EQ(run.texts, std::vector<std::string>({"Downloading Vital Data..."}));
    EXPECT_FALSE(task.Update());
    EXPECT_FALSE(task.Update());
    run.game.Game().SetConnectivity(2);
    EXPECT_FALSE(task.Update());
    EXPECT_FALSE(task.Update());
    run.game.Game().SetConnectivity(0);
    EXPECT_FALSE(task.Update());
    // Five updates add only three texts, one for the first look at connectivity 0, one for the
    // change to 2 and one for the change back; the repeated updates add none.
    EXPECT_EQ(run.texts, std::vector<std::string>({"Downloading Vital Data...", "Internet Connection Required",
                                                   "Downloading Vital Data...", "Internet Connection Required"}));
}

TEST(SkuDownloaded, WithNoServerSetItSaysOnceThatTheGameIsOffline)
{
    CTaskRun run;
    QXEndpoints::SetSettings(SQXWebAPISettings());
    // The connection is up, so the missing server is the only reason left for the offline text.
    run.game.Game().SetConnectivity(2);
    vital_tasks::SkuDownloaded task(run.game.Pointers());
    task.Start();
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(task.Update());
    // The download text never appears, and the three updates do not repeat the offline text.
    EXPECT_EQ(run.texts, std::vector<std::string>({vital_tasks::SkuDownloaded::kOfflineText}));
    EXPECT_EQ(run.waiting, std::vector<bool>({false})) << "it waits for nothing: no spinner";
}

TEST(UpdateDoNotTrack, TheAccountsAgeGoesToTheProfileAndTheAnalytics)
{
    CTaskRun run;
    // CSyncGame::SignIn sets no age, so the signed-in state is built by hand here with an age of
    // 12.
    QXSessionBlackboard opened;
    opened.m_Session.sessionID = "session-u1";
    opened.m_Session.expires = 1;
    opened.m_User.qxapiID = "u1";
    opened.m_User.age = 12;
    QXSession::Instance()->GetImpl()->StoreState(&opened);
    vital_tasks::UpdateDoNotTrack task(run.game.Pointers());
    task.Start();
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(run.game.Profile().m_social.Age, 12);
    EXPECT_EQ(QFAnalytics::Instance()->GetDoNotTrack(), 12);
    // The analytics object is shared by the process and is not reset by CTaskRun, so the value is
    // cleared for later tests.
    QFAnalytics::Instance()->SetDoNotTrack(0);
    CSyncGame::SignIn("");
}
}
