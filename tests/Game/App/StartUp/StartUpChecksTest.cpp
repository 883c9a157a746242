/*
 * Drives the start-up tasks one at a time through Start and Update, with scripted services behind
 * them, and compares what they leave in the profile, chat, ad code and service call counts.
 * CChecksRun holds the game bundle and records the status texts, alerts and analytics events that
 * a task sends, so a test can assert on what was reported. CClanServer adds a loopback clan
 * service for the guild tests. Update returns false while a task still waits and true once it is
 * done. Several globals and singletons are involved, so both fixtures put theirs back in their
 * destructors, and a fixture has to exist before the task under test is built.
 */
#include "../ProfileSyncGame.h"
#include "../../Social/Leaderboards/LeaderboardLoopback.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/Definitions/Settings/BankSettings.h"
#include "Game/App/StartUp/MainMenuLinearTasks.h"
#include "Game/App/Tasks/DisplaySpinnerStatusTextEvent.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Loc/Loc.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/SharedConstants.h"
#include "Networking/QXAPI/QXManager.h"
#include "Support/LogCapture.h"
#include "Support/WebAPI/LoopbackClient.h"
#include "servers/WebAPI/LoopbackGuild.h"
#include "servers/WebAPI/LoopbackPubSub.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Networking/QXAPI/QXSession.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace StartUpChecksTestDetail
{
using ProfileSyncTests::CSyncGame;

// The game's bundle with a record of the status texts, menu alerts and analytics events the tasks send.
class CChecksRun : public CObserver<DisplaySpinnerStatusTextEvent>, public CObserver<COpenMenuPopupEvent>
{
public:
    // Both base classes bring their own Subscribe, so each call has to name its base. The game
    // time starts from a fresh value, which lets a test set the elapsed time itself without
    // inheriting that of an earlier test.
    CChecksRun()
    {
        CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(game.Game().m_pEventManager);
        CObserver<COpenMenuPopupEvent>::Subscribe(game.Game().m_pEventManager);
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned) { events.push_back(event.GetName()); });
        g_GameTime = GameTime();
    }
    // The sink captures this, so it must be replaced before the object goes away. The searcher,
    // the bundle error code and the game time are globals that tests change, and they would
    // otherwise leak into the next test.
    ~CChecksRun() override
    {
        CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(nullptr);
        CObserver<COpenMenuPopupEvent>::Subscribe(nullptr);
        QFAnalytics::Instance()->SetEventSink(nullptr);
        CTournamentSearch::SetSearcher(nullptr);
        SetBundleErrorCode(0);
        g_GameTime = GameTime();
    }
    void HandleEvent(DisplaySpinnerStatusTextEvent *event, bool &) override { texts.push_back(event->m_text); }
    void HandleEvent(COpenMenuPopupEvent *event, bool &) override
    {
        // Popups carrying another kind of screen data are skipped. An alert is kept as title and
        // text joined by a bar, for example "KICKED|You have been removed from Alpha."
        if (auto *alert = dynamic_cast<SAlertScreenData *>(event->pScreenData.get()))
            alerts.push_back(alert->sTitle + "|" + alert->sText);
    }
    CGameSystemPointers *Pointers() { return game.Pointers(); }
    CPlayerProfileV1 &Profile() { return game.Profile(); }
    std::string Text(std::uint32_t id) { return Pointers()->m_pLoc->GetText(id); }

    // Declared before the vectors, so it is built first and destroyed last. The recording vectors
    // are already gone when the game shuts down, which is why the destructor ends the
    // subscriptions beforehand.
    CSyncGame game;
    std::vector<std::string> texts;
    std::vector<std::string> alerts;
    std::vector<std::string> events;
};

TEST(AdBankCheck, WithoutTheStartUpSettingTheWalletIsRegisteredAndNothingDownloaded)
{
    CChecksRun run;
    // The setting is static and outlives the test, so its value is kept here and written back
    // after the loop. The checks inside the loop are EXPECTs, which do not return early and skip
    // that step.
    const bool setting = Bank::Settings::check_for_ad_rewards_on_startup;
    for (const bool check : {false, true})
    {
        SCOPED_TRACE(check);
        Bank::Settings::check_for_ad_rewards_on_startup = check;
        CBankData &bank = *run.Pointers()->m_pBankData[1];
        vital_tasks::AdBankCheck task(run.Pointers());
        task.Start();
        // The desktop has no advertising identifier: there is no advertising bank to download either way.
        EXPECT_TRUE(task.Update());
        EXPECT_EQ(bank.GetKnownWallets().count(kOfferwallWallet), 1u);
        EXPECT_FALSE(bank.IsRefreshInFlight());
    }
    Bank::Settings::check_for_ad_rewards_on_startup = setting;
}

// Runs one script per case and follows the task from Start to its finishing Update. A case that
// waits must be released by the completion event, the others finish on their first Update.
TEST(ConsentRequest, TheDialogIsWaitedForOnlyWhenShownAndPrivacyIsLoggedOnce)
{
    struct Case
    {
        C_AdManager::SPrivacyScript script;
        bool waits;
        bool collected;
    };
    // The first two script values are whether there is a consent interface and whether its dialog
    // gets shown. With neither, nothing is logged as failed; with only the first, the failure line
    // must appear; with both, the task waits.
    const Case cases[] = {
        {{false, false, false, false}, false, false},
        {{true, false, false, false}, false, false}, // cannot be shown: logged, done
        {{true, true, false, false}, true, false},
        {{true, true, true, false}, true, true},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.script.consentShown);
        CChecksRun run;
        C_AdManager &ads = *run.Pointers()->m_pAdManager;
        ads.SetPrivacyScript(entry.script);
        // Capturing starts before the task is built, so lines written during Start are included.
        CLogCapture log;
        vital_tasks::ConsentRequest task(run.Pointers());
        task.Start();
        EXPECT_EQ(log.Text().find("Failed to show consent request popup.") != std::string::npos,
                  entry.script.consentInterface && !entry.script.consentShown);
        if (entry.waits)
        {
            // The completion event goes out with SendEvent and no Deliver call, so the task must
            // have seen it by the very next Update.
            EXPECT_FALSE(task.Update());
            run.game.Game().m_pEventManager->SendEvent(new CConsentRequestComplete());
        }
        // Read after Start and after the event, so the single extra log entry can only come from
        // the Update that finishes the task.
        const int logged = ads.GetPrivacyStatusLogCount();
        EXPECT_TRUE(task.Update());
        EXPECT_EQ(ads.GetPrivacyStatusLogCount(), logged + 1);
        EXPECT_EQ(run.Profile().IsConsentCollected(), entry.collected);
        run.Profile().SetConsentCollected(false);
    }
}

// Covers both ways through the task on one bundle: first with nothing to ask, then with the
// tracking script on. The settings load count is compared with its starting value, so each
// finished task has to add exactly one load.
TEST(AdTrackingRequest, TheExplanationAlertAsksOnEveryPressAndTheFirstAnswerEndsTheTask)
{
    CChecksRun run;
    C_AdManager &ads = *run.Pointers()->m_pAdManager;
    C_AdHandler &handler = *run.game.Game().GetAdHandler();
    const int loads = handler.GetSettingsLoadCount();
    {
        // Nothing to ask: done at once, the handler still reloads.
        vital_tasks::AdTrackingRequest task(run.Pointers());
        task.Start();
        EXPECT_TRUE(task.Update());
        EXPECT_EQ(handler.GetSettingsLoadCount(), loads + 1);
    }
    C_AdManager::SPrivacyScript script;
    script.trackingNeeded = true;
    // The script has to be in place before the second task starts, because Start already has to
    // put up the explanation alert that is looked up next.
    ads.SetPrivacyScript(script);
    vital_tasks::AdTrackingRequest task(run.Pointers());
    task.Start();
    auto *alert = dynamic_cast<CAlertScreen *>(run.Pointers()->m_pScreenManager->FindScreen(CAlertScreen::kName));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetData().sText, run.Text(vital_tasks::AdTrackingRequest::kMessageText));
    EXPECT_EQ(alert->GetData().sButtonText, run.Text(vital_tasks::AdTrackingRequest::kButtonText));
    EXPECT_EQ(alert->GetButtonName(), "AlertOk");
    // The buttons are built by hand and passed straight to the handler. One has a name the alert
    // does not use and must be ignored, the other matches the alert's button and is pressed twice.
    CColouredButton other(nullptr, "AlertOther", true, 0.0f, 0.0f, 10.0f, 10.0f);
    CColouredButton ok(nullptr, "AlertOk", true, 0.0f, 0.0f, 10.0f, 10.0f);
    SButtonCB info;
    task.ButtonPressed(&other, info);
    task.ButtonPressed(&ok, info);
    task.ButtonPressed(&ok, info);
    // Three presses give two requests: the foreign button asks nothing, and the matching one asks
    // again on its second press.
    EXPECT_EQ(ads.GetTrackingRequestCount(), 2);
    // Pressing the button does not end the task; only the answer does.
    EXPECT_FALSE(task.Update());
    // A queued event reaches its listeners when the queue is delivered, so Deliver must run before
    // the Update that is expected to finish.
    run.game.Game().m_pEventManager->QueueEvent(new CAdTrackingRequestComplete(true));
    run.game.Deliver();
    EXPECT_TRUE(task.Update());
    // The analytics event is counted over the whole test. Two presses and two tasks still produce
    // one.
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "AdTrackingRequest"), 1);
    EXPECT_EQ(handler.GetSettingsLoadCount(), loads + 2);
    ads.SetPrivacyScript({});
}

// Calls the static reader directly, without a task or a download, and checks both its result and
// the reason it gives.
TEST(CFetchProfanityFilterConfigTask, TheListIsReadAsStringsWithinItsLimits)
{
    struct Case
    {
        std::string text;
        bool read;
    };
    // One character over the limit, the shortest word that has to be refused for its length.
    const std::string longWord(CProfanityFilterConfig::kMaxWordLength + 1, 'x');
    // The refused rows include valid JSON of the wrong shape, such as an array at the top or a
    // number where a string belongs. One bad entry is enough: the list with "darn" and 3 fails as
    // a whole. The last row shows that comments in the text and an empty list are accepted.
    const Case cases[] = {
        {"", false},
        {"not json", false},
        {"[1, 2]", false},
        {R"({"blacklist": ["darn", 3]})", false},
        {R"({"blacklist": ")" + longWord + R"("]})", false},
        {R"({"blacklist": [")" + longWord + R"("]})", false},
        {R"({"subs": {"a": 4}})", false},
        {R"({"blacklist": ["darn"]})", true},
        {"// the list\n{\"whitelist\": [\"scunthorpe\"], /* none */ \"blacklist\": []}", true},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.text);
        CProfanityFilterConfig config;
        std::string reason;
        EXPECT_EQ(vital_tasks::CFetchProfanityFilterConfigTask::ReadProfanityList(entry.text, config, reason),
                  entry.read);
        // The reason doubles as a failure flag: it stays empty on success and must be filled on
        // refusal.
        EXPECT_EQ(reason.empty(), entry.read);
    }
    // Missing keys are empty; a later "subs" member of the same first character replaces the earlier.
    CProfanityFilterConfig config;
    std::string reason;
    ASSERT_TRUE(vital_tasks::CFetchProfanityFilterConfigTask::ReadProfanityList(
        R"({"blacklist": ["darn"], "subs": {"ab": "[a4]", "ac": "[a@]"}})", config, reason))
        << reason;
    EXPECT_TRUE(config.whitelist.empty());
    EXPECT_TRUE(config.interspersals.empty());
    EXPECT_TRUE(config.termTemplate.empty());
    // Substitutions are keyed by the first character of the member name. "ab" and "ac" both become
    // 'a', so one entry remains and it holds the value of "ac".
    ASSERT_EQ(config.subs.size(), 1u);
    EXPECT_EQ(config.subs.at('a'), "[a@]");
}

// Feeds download results to the task by hand and then checks who holds which configuration, both
// in the bundle and in the chat.
TEST(CFetchProfanityFilterConfigTask, AFailedDownloadInstallsTheDefaultsAndTheChatKeepsAReplacedList)
{
    CChecksRun run;
    CGameSystemPointers &bundle = *run.Pointers();
    CChatSystemManager &chat = *bundle.m_pChatSystemManager;
    const std::string folder = "profanity";
    run.game.WriteCache(folder + "/empty.json", "");
    run.game.WriteCache(folder + "/list.json", R"({"blacklist": ["gronk"], "interspersals": [""], "template": "[\\w]*TERM[\\w]*"})");
    struct Case
    {
        bool ok;
        const char *file;
        bool defaults;
    };
    // The first case points at a readable list but reports the download as failed, so the file
    // must be ignored. The second succeeds with an empty file, which cannot be read as a list and
    // falls back to the defaults too. Only the third installs its own words.
    const Case cases[] = {{false, "list.json", true}, {true, "empty.json", true}, {true, "list.json", false}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.file);
        vital_tasks::CFetchProfanityFilterConfigTask task(&bundle);
        // The completion handler is called without Start, so no real request is involved, and a
        // single Update must then report the task as done.
        task.OnDownloaded(entry.ok, folder, entry.file, nullptr);
        EXPECT_TRUE(task.Update());
        ASSERT_NE(bundle.m_pProfanityFilterConfig, nullptr);
        // Compares addresses, not contents: the filter's default has to be the very object the
        // bundle owns, in the fallback cases as well as with a downloaded list.
        EXPECT_EQ(CProfanityFilter::GetDefaultConfig(), bundle.m_pProfanityFilterConfig.get());
        EXPECT_EQ(bundle.m_pProfanityFilterConfig->blacklist == CProfanityFilterConfig().blacklist, entry.defaults);
    }
    // The chat takes the list; a second tree (a second main menu) installs another: the chat's stays valid.
    chat.SetProfanityFilter(bundle.m_pProfanityFilterConfig);
    {
        vital_tasks::CFetchProfanityFilterConfigTask second(&bundle);
        second.UseDefaultConfig();
    }
    // The bundle now points at the defaults while the chat still holds the earlier list. The word
    // "gronk" comes from that list, and its five letters become five stars, so the old
    // configuration is alive and in use.
    ASSERT_NE(chat.GetProfanityFilter(), bundle.m_pProfanityFilterConfig);
    EXPECT_EQ(CProfanityFilter::GetCensored(chat.GetProfanityFilter().get(), "gronk"), "*****");
    chat.Shutdown();
}

// Walks one task through a server error, an answer without server time and a good answer. Each
// step first pumps the loopback until the request is settled, then polls, so the counted polls
// measure the pause and not the speed of the answer.
TEST(CheckForLeaderboardData, FinishesOnceTheCurrentWeekIsKnownWithTheServerTime)
{
    CChecksRun run;
    CLeaderboardLoopback web;
    run.game.Game().SetConnectivity(2);
    run.Profile().EnableSaving();
    const auto answered = [&] { return !NLeaderboard::IsCurrentIDRequestPending(run.Pointers()); };
    const auto asks = [&] { return web.CallsTo("/leaderboard/epoch").size(); };
    web.client.api.SetFault("/leaderboard/epoch", eWebAPIFault::ServerError);
    vital_tasks::CheckForLeaderboardData task(run.Pointers());
    task.Start();
    EXPECT_FALSE(task.Update());
    // A refused answer is asked again after a second, not at the next poll.
    ASSERT_TRUE(web.Pump(answered));
    web.client.api.SetFault("/leaderboard/epoch", eWebAPIFault::None);
    // Each Update now stands for half a second. After the refused answer two polls leave the ask
    // count at 1 and the third sends the second ask: one poll to take in the failure, then two for
    // the pause of one second.
    g_GameTime.elapsed = 0.5f;
    EXPECT_FALSE(task.Update());
    EXPECT_FALSE(task.Update());
    EXPECT_EQ(asks(), 1u);
    EXPECT_FALSE(task.Update());
    ASSERT_TRUE(web.Pump([&] { return asks() == 2; }));
    // An answer counts only with the server time; the second failure in a row waits two seconds and says so.
    ASSERT_TRUE(web.Pump(answered));
    EXPECT_FALSE(task.Update());
    // With the poll before this loop, four polls pass without a new ask. The next one sends it,
    // which fits two seconds at half a second a poll after the failure was taken in.
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_FALSE(task.Update());
    EXPECT_EQ(asks(), 2u);
    web.synced = true;
    EXPECT_FALSE(task.Update());
    ASSERT_TRUE(web.Pump(answered));
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(asks(), 3u);
    // The waiting text belongs to the second failure in a row; the first one passes without a
    // status text.
    EXPECT_EQ(run.texts, std::vector<std::string>({"Fetching Leaderboard Data...", "Waiting for Leaderboard Data...",
                                                   "Leaderboard Data Downloaded."}));
}

// A stored answer that holds but names no week still ends the wait, saying the week is missing.
TEST(CheckForLeaderboardData, AValidAnswerWithoutAnIdFinishesAsMissing)
{
    for (const char *id : {"", "lb:12"})
    {
        SCOPED_TRACE(id);
        CChecksRun run;
        CLeaderboardLoopback web;
        web.synced = true;
        NLeaderboard::CCurrentLeaderboardIDEvent stored(true, NLeaderboard::EError::NONE, "", id);
        // The stored answer is received at the loopback's present time and still has time left, so
        // it holds when the task looks at it and the first Update can finish without a new answer
        // from the server.
        stored.receivedAt = web.nowMS;
        stored.timeLeft = 1000;
        run.Profile().OnCurrentLeaderboardID(stored, false);
        vital_tasks::CheckForLeaderboardData task(run.Pointers());
        task.Start();
        EXPECT_TRUE(task.Update());
        EXPECT_EQ(run.texts.back(),
                  std::string(*id == '\0' ? "Leaderboard Data Missing." : "Leaderboard Data Downloaded."));
    }
}

// Whatever the answer, the week is asked again with a doubling pause up to 30 s: never at every poll.
TEST(CheckForLeaderboardData, AnyBadAnswerIsAskedAgainWithAGrowingPause)
{
    // The faults range from a refused request to a body that cannot be read or verified. Each gets
    // a new game and server, so the pauses start from the beginning.
    for (const eWebAPIFault fault : {eWebAPIFault::ServerError, eWebAPIFault::NotJSON, eWebAPIFault::BadSignature,
                                     eWebAPIFault::EmptyBody, eWebAPIFault::Forbidden})
    {
        SCOPED_TRACE(static_cast<int>(fault));
        CChecksRun run;
        CLeaderboardLoopback web;
        run.game.Game().SetConnectivity(2);
        run.Profile().EnableSaving();
        web.synced = true;
        web.client.api.SetFault("/leaderboard/epoch", fault);
        const auto answered = [&] { return !NLeaderboard::IsCurrentIDRequestPending(run.Pointers()); };
        vital_tasks::CheckForLeaderboardData task(run.Pointers());
        task.Start();
        g_GameTime.elapsed = 0.25f;
        // Seconds of polls at 4 a second, and the asks they made: 1 s, 2 s, 4 s... apart.
        float seconds = 0.0f;
        // The first entry stands for the ask made by Start. From then on the list is as long as
        // the number of calls seen, and a longer call list means a new ask.
        std::vector<float> askedAt {0.0f};
        while (seconds < 40.0f)
        {
            // The pending request is settled before each poll, so the simulated seconds contain
            // only the task's own pause.
            ASSERT_TRUE(web.Pump(answered));
            EXPECT_FALSE(task.Update());
            seconds += g_GameTime.elapsed;
            if (web.CallsTo("/leaderboard/epoch").size() > askedAt.size())
                askedAt.push_back(seconds);
        }
        // Pauses of 1, 2, 4, 8 and 16 seconds put the asks near 0, 1, 3, 7, 15 and 31 seconds,
        // which makes six within the 40 simulated. The bounds leave one ask of slack on either
        // side.
        ASSERT_GE(askedAt.size(), 5u);
        EXPECT_LE(askedAt.size(), 7u) << "asked at most about log2 of the time";
        // Starts at the second ask, so index 1 is checked against two seconds, index 2 against
        // four, and so on up to the cap of 30. The 0.3 taken off is slightly more than one poll of
        // 0.25 seconds.
        for (size_t i = 1; i + 1 < askedAt.size(); ++i)
        {
            const float gap = askedAt[i + 1] - askedAt[i];
            // The ask is seen at the server within a poll of its sending.
            EXPECT_GE(gap, std::min(30.0f, static_cast<float>(1 << i)) - 0.3f) << "gap " << i;
        }
        // The waiting text is sent once for the whole wait, not once per failure.
        EXPECT_EQ(std::count(run.texts.begin(), run.texts.end(), vital_tasks::CheckForLeaderboardData::kWaitingStatus),
                  1);
    }
}

// The clan service of the loopback web API, signed in as "u1", with clans "A" and "B" (their ids in ids).
class CClanServer
{
public:
    static constexpr const char *kSecret = "3C6A4C76ADB60743";
    static constexpr int kEnvironment = 3;

    // The manager is a singleton, so it is given this object's registry and the same key and
    // environment as the loopback client. The session for "u1" is added to the service before that
    // user signs in.
    CClanServer() : client(kSecret, kEnvironment), guild(client.api)
    {
        QXManager::Instance()->SetModuleRegistry(&registry);
        QXManager::Instance()->Init(2, 5, kSecret, kEnvironment, nullptr, nullptr, nullptr, "iphoneos", {});
        guild.AddSession("session-u1", "u1");
        CSyncGame::SignIn("u1");
        ids["A"] = guild.AddClan("Name of A", "owner-a");
        ids["B"] = guild.AddClan("Name of B", "owner-b");
    }
    // Runs before the members are destroyed, so the singleton lets go of the registry while it
    // still exists. The sign-in is cleared as well, so that later tests start signed out.
    ~CClanServer()
    {
        CSyncGame::SignIn("");
        QXManager::Instance()->SetModuleRegistry(nullptr);
        QXManager::Instance()->Init(0, 0, "", QXSession::kNoEnvironment, nullptr, nullptr, nullptr, "", {});
    }
    // "A" or "B" as its clan id, in front of a channel's ":main" too; anything else as it is.
    std::string Real(const std::string &text) const
    {
        // For "A:main" the part before the colon is looked up and replaced by the clan id, keeping
        // ":main". "old:main" and the empty text have no entry and come back unchanged.
        const std::size_t colon = text.find(':');
        const auto found = ids.find(text.substr(0, colon));
        if (found == ids.end())
            return text;
        return found->second + (colon == std::string::npos ? std::string() : text.substr(colon));
    }
    // Updates the task until it has finished, never after.
    bool Run(TaskBase &task)
    {
        bool finished = false;
        // Once finished is set, the short circuit keeps Update from being called again, even if
        // the condition is evaluated once more. The second function keeps the manager running
        // between checks, so that answers can arrive.
        return client.RunUntil([&] { return finished || (finished = task.Update()); },
                               [] { QXManager::Instance()->Update(0.0f); });
    }

    // Declared before guild, which is constructed from client.api; members are built in this
    // order, whatever the initializer list says.
    CLoopbackClient client;
    QXModuleRegistry registry;
    CLoopbackGuild guild;
    std::map<std::string, std::string> ids;
};

// Each row sets a clan remembered in the profile against what the server says, then checks the
// alert, the chat channel and whether the chat received the profanity configuration.
TEST(FetchAndProcessGuildData, TheClanTable)
{
    struct SServerState
    {
        const char *clan; // the player's clan, "" for none
        std::uint64_t role;
        const char *failingPath;
    };
    const SServerState notInClan {"", 0, ""};
    struct Case
    {
        const char *name;
        // The last two values are pending and left. They decide how a missing clan is read:
        // pending means declined, left means no alert, and neither means kicked.
        SGuildMembership remembered;
        SServerState server;
        std::string alert;
        std::string channel;
        bool stopped;
        bool configGiven;
    };
    // For a pending membership the server role decides: 8 brings the welcome alert, 4 leaves it
    // pending without one. In the moved row the server's clan B wins over the remembered A. When
    // the member list fails, the chat stays on its old channel, but a failed status request still
    // ends on the remembered clan's channel.
    const Case cases[] = {
        {"declined", {"A", "Alpha", 5, 0, true, false}, notInClan,
         "APPLICATION DECLINED|Your application to join Alpha was declined.", "", true, true},
        {"kicked", {"A", "Alpha", 5, 0, false, false}, notInClan, "KICKED|You have been removed from Alpha.", "",
         true, true},
        {"left", {"A", "Alpha", 5, 9, false, true}, notInClan, "", "old:main", false, true},
        {"welcome role 8", {"A", "Name of A", 5, 0, true, false}, {"A", 8, ""},
         "WELCOME|Congratulations! You have been accepted into Name of A.", "A:main", false, true},
        {"still pending role 4", {"A", "Name of A", 5, 0, true, false}, {"A", 4, ""}, "", "A:main", false, true},
        {"moved", {"A", "Alpha", 5, 0, false, false}, {"B", 8, ""}, "", "B:main", false, true},
        {"members fetch failed", {"A", "Alpha", 5, 0, false, false}, {"A", 8, "/guild/members/list"}, "", "old:main",
         false, true},
        {"status error", {"A", "Alpha", 5, 0, false, false}, {"", 0, "/guild/get/member"}, "", "A:main", false,
         false},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CChecksRun run;
        CClanServer server;
        run.game.Game().SetConnectivity(2);
        CGameSystemPointers &bundle = *run.Pointers();
        CChatSystemManager &chat = *bundle.m_pChatSystemManager;
        chat.Shutdown();
        // The chat begins on a channel that belongs to neither clan, so "old:main" at the end
        // proves that the task left the channel alone.
        chat.Reload("old", "u1");
        // A new object for each row, so the pointer comparison at the end tells whether the task
        // handed over this very configuration.
        bundle.m_pProfanityFilterConfig = std::make_shared<CProfanityFilterConfig>();
        // Clan ids are assigned by the service at run time, so the table names clans by letter and
        // the letters are translated here.
        const std::string remembered = server.Real(entry.remembered.id);
        run.Profile().AddGuildMembership(remembered, entry.remembered.name, entry.remembered.pending);
        if (entry.remembered.left)
            run.Profile().EndGuildMembership(remembered, false);
        ASSERT_FALSE(run.Profile().GetGuildHistory().empty());
        if (*entry.server.clan != '\0')
            server.guild.AddMember(server.Real(entry.server.clan), "u1", entry.server.role);
        if (*entry.server.failingPath != '\0')
            server.guild.SetErrorType(entry.server.failingPath, "ERR_GUILD_DOES_NOT_EXIST");
        vital_tasks::FetchAndProcessGuildData task(&bundle);
        task.Start();
        EXPECT_TRUE(server.Run(task));
        EXPECT_EQ(run.texts, std::vector<std::string>({"Fetching clan status..."}));
        EXPECT_EQ(run.alerts, entry.alert.empty() ? std::vector<std::string>() : std::vector<std::string>({entry.alert}));
        EXPECT_EQ(chat.GetChannel(), server.Real(entry.channel));
        EXPECT_EQ(chat.GetProfanityFilter() == bundle.m_pProfanityFilterConfig, entry.configGiven);
        chat.Shutdown();
    }
}

// The remembered name holds both a blocked word and printf-style placeholders. The word must be
// masked, while "%s%n" has to come through as plain text, since expanding it would read arguments
// that do not exist.
TEST(FetchAndProcessGuildData, ABlockedClanNameIsMaskedAndNeverAFormat)
{
    CChecksRun run;
    CClanServer server;
    run.game.Game().SetConnectivity(2);
    CGameSystemPointers &bundle = *run.Pointers();
    auto config = std::make_shared<CProfanityFilterConfig>();
    config->blacklist = {"gronk"};
    bundle.m_pProfanityFilterConfig = config;
    run.Profile().AddGuildMembership(server.ids["A"], "gronk %s%n", true);
    vital_tasks::FetchAndProcessGuildData task(&bundle);
    task.Start();
    EXPECT_TRUE(server.Run(task));
    EXPECT_EQ(run.alerts, std::vector<std::string>({"APPLICATION DECLINED|Your application to join ***** %s%n was declined."}));
    bundle.m_pChatSystemManager->Shutdown();
}

TEST(TournamentCheck, VersionTextsCompareLengthBeforeOrder)
{
    struct Case
    {
        const char *format;
        bool bundleMismatch;
        std::uint32_t title;
    };
    // "1.40" is longer than "1.4" and gets the general mismatch text 215, although it would sort
    // between "1.4" and "1.5". Texts of equal length are ordered: "1.5" gives 219 and "1.3" gives
    // 217. Matching versions still give 215 when the bundle does not match.
    const Case cases[] = {
        {"1.4", false, 0}, {"1.40", false, 215}, {"1.5", false, 219}, {"1.3", false, 217}, {"1.4", true, 215},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.format);
        Tournament::STournamentPublicData data;
        data.tournamentVersion = entry.format;
        // Equal to the version passed to the comparison, so only the format version can cause a
        // difference.
        data.matchmakingVersion = "2.1.3";
        const auto texts = vital_tasks::TournamentCheck::ChooseVersionAlert(
            Tournament::CompareTournamentVersions(data, "2.1.3"), entry.bundleMismatch);
        EXPECT_EQ(texts.first, entry.title);
        // Title and message are neighbouring text ids, so title 215 goes with message 216; without
        // an alert both are 0.
        EXPECT_EQ(texts.second, entry.title == 0 ? 0u : entry.title + 1);
    }
}

TEST(TournamentCheck, ATournamentThisBuildCannotPlayIsLeftWithItsAlert)
{
    CChecksRun run;
    CPlayerProfileV1 &profile = run.Profile();
    profile.SetActiveTournamentID("t-regular");
    profile.SetActiveOpenTournamentID("t-open");
    // A nonzero code marks the data bundle as mismatched, which is what turns otherwise equal
    // versions into an alert below.
    SetBundleErrorCode(7);
    std::vector<CTournamentSearch::tTourSearchByIDCallback> answers;
    // Keeps the callbacks instead of answering, so the test decides when and in which order the
    // answers arrive. The regular search is asked first and lands at index 0, the open one at
    // index 1.
    CTournamentSearch::SetSearcher([&answers](const std::string &, CTournamentSearch::tTourSearchByIDCallback callback) {
        answers.push_back(std::move(callback));
    });
    vital_tasks::TournamentCheck task(run.Pointers());
    task.Start();
    EXPECT_EQ(run.texts, std::vector<std::string>({"Checking Tournament Data..."}));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(task.Update());
    // The open one first: matching versions, but the data archive did not match its digest.
    auto open = std::make_shared<Tournament::STournamentPublicData>();
    open->id = "t-open";
    open->creator = "c";
    open->tournamentVersion = Tournament::kTournamentFormatVersion;
    open->matchmakingVersion = GetGameVersionString();
    answers[1](open);
    // The open tournament has been dealt with, but the task must go on waiting for the regular
    // answer.
    EXPECT_FALSE(task.Update());
    EXPECT_EQ(profile.GetActiveOpenTournamentID(), "");
    // The regular one: found without a creator, kept as it is.
    auto regular = std::make_shared<Tournament::STournamentPublicData>();
    regular->id = "t-regular";
    answers[0](regular);
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(profile.GetActiveTournamentID(), "t-regular");
    EXPECT_EQ(run.alerts, std::vector<std::string>({run.Text(215) + "|" + run.Text(216)}));
    // The nameless-creator answer is not stored in the service either, even though the profile
    // keeps its tournament id.
    EXPECT_EQ(run.Pointers()->m_pTournamentService->GetRegularTournamentPublicData(), nullptr);
}

TEST(ExistingTournamentCheck, TheInboxIsReadOnlyWithAnOpenSession)
{
    CChecksRun run;
    {
        CSyncGame::SignIn("");
        vital_tasks::ExistingTournamentCheck task(run.Pointers());
        task.Start();
        EXPECT_TRUE(task.Update());
        EXPECT_TRUE(run.texts.empty());
    }
    // Signed in, the inbox of the loopback's pub/sub service is read from the profile's mark.
    const std::string secret = "5A2FFD9128953CB8";
    constexpr int kLive = 3;
    CLoopbackClient client(secret, kLive);
    ASSERT_TRUE(client.trusted);
    CLoopbackPubSub pubSub(client.api);
    // The manager has to use the same key and environment as the loopback client, and the session
    // must be known to the service before the sign-in and Start that follow.
    QXManager::Instance()->Init(2, 5, secret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
    pubSub.AddSession("session-u1", "u1");
    CSyncGame::SignIn("u1");
    vital_tasks::ExistingTournamentCheck task(run.Pointers());
    task.Start();
    EXPECT_EQ(run.texts, std::vector<std::string>({"Checking Tournament Data.."}));
    EXPECT_FALSE(task.Update());
    EXPECT_TRUE(client.RunUntil([&] { return task.Update(); }));
    // One entry means the inbox was read once, and a new profile's mark is 0.
    EXPECT_EQ(pubSub.GetUserReadStamps(), std::vector<std::uint64_t>({0}));
}

TEST(ProfileCheck, OnlyUserFoldersHoldingAProfileAreReported)
{
    CChecksRun run;
    CSyncGame::SignIn("");
    const std::string user24(24, 'u');
    const std::string other24(24, 'o');
    const std::string user23(23, 'v');
    // Three folders, of which one qualifies: 24 characters and a Profile.save inside. The second
    // has the right length but another file, the third has the file but a name of 23 characters.
    for (const std::string &path : {user24 + "/Profile.save", other24 + "/Other.save", user23 + "/Profile.save"})
    {
        const std::filesystem::path onDisk = run.game.Files().PathOf(Document, path);
        std::filesystem::create_directories(onDisk.parent_path());
        std::ofstream(onDisk) << "x";
    }
    vital_tasks::ProfileCheck task(run.Pointers());
    task.Start();
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "LoginTraceVeLOSaveExists"), 1);
    // No save lies directly in the document root, so the root event must not be sent.
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "LoginTraceRootSaveExists"), 0);
}
} // namespace StartUpChecksTestDetail
