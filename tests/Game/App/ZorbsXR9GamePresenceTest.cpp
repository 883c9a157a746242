/*
 * Launches the whole game against loopback web servers to test the online marks, the payout of
 * offerwall wallets and the starter pack panel. CPresenceRun starts and ends one game and records
 * the mark answers and ad rewards it hears. Game time moves by what the tests put into g_GameTime,
 * while server answers take real time, so RunUntil pumps frames of no time until an answer is in
 * and Frame moves the timers. Runs share one document folder, which lets a second run play the
 * restart after a first; CPresenceAdDevice clears that folder's bank and profile files.
 */
#include "Game/App/ZorbsXR9Game.h"

#include "BaseApplication/LegacyFeatures.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/GameTime.h"
#include "IO/File/FileReplacer.h"
#include "Platform/Shared/Core.h"
#include "Game/App/AdHandler.h"
#include "Networking/QXAPI/QXManager.h"
#include "servers/WebAPI/LoopbackBank.h"
#include "servers/WebAPI/LoopbackMatchmaker.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "VeLOHelpers/QXEventsPanelManager.h"
#include "servers/WebAPI/LoopbackPresence.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ZorbsXR9GamePresenceTestDetail
{
// Made-up values of the right forms, for tests only.
const std::string kPresenceSecret = "F1127A89E9B3A249";
constexpr int kPresenceEnvironment = 3;

constexpr const char *kPresenceAdIdentifier = "ad-presence-1";
// The account holder of the device's bank is the identifier above in capitals; the offerwall test
// asserts this before it relies on it.
constexpr const char *kPresenceAdHolder = "AD-PRESENCE-1";
// The bank reads its unfinished changes and grants from this file when a run starts.
constexpr const char *kPresenceAdBankFile = "adbank.pending";

// The game launched against a loopback web API that serves the presence and bank calls, recording its mark
// answers and the ad rewards it hands out.
class CPresenceRun : public CObserver<CMarkOnlineCompleteEvent>, public CObserver<CAdRewardEvent>
{
public:
    CPresenceRun()
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        // The presence and bank servers are built on this one and so have to come after it.
        api = std::make_unique<CLoopbackWebAPI>(kPresenceSecret);
        presence = std::make_unique<CLoopbackPresence>(*api);
        bank = std::make_unique<CLoopbackBank>(*api);
        SQXWebAPISettings settings;
        settings.baseURL[kPresenceEnvironment] = api->GetBaseURL();
        settings.storageURL[kPresenceEnvironment] = api->GetBaseURL() + "/docs";
        settings.timeURL = api->GetBaseURL() + QXEndpoints::kPathUtilityTime;
        settings.appSecret = kPresenceSecret;
        settings.extraCAFile = api->GetCAFile();
        // Set before the game is created, so that its calls go to the loopback server from the
        // start.
        QXEndpoints::SetSettings(settings);
        LegacyFeatures::Unlock();
        m_fileIO = std::make_unique<CDesktopFileIO>("zgpresencetest", std::string(QF_SOURCE_DIR) + "/Assets");
        game = std::make_unique<CZorbsXR9Game>();
        game->m_pFileIO = m_fileIO.get();
        game->PreInit();
        loaded = game->LoadContent();
        if (loaded)
        {
            // The event manager is used after LoadContent has succeeded; a failed load leaves the
            // observer unsubscribed and the profile untouched.
            CObserver<CMarkOnlineCompleteEvent>::Subscribe(game->m_pEventManager);
            CObserver<CAdRewardEvent>::Subscribe(game->m_pEventManager);
            // The profile of the test's folder, loaded as the menu would have it, so grants can go into it.
            CPlayerProfileV1 &profile = Profile();
            // Answers that the upload was taken but sends nothing and calls neither callback, so
            // saves in these tests stay in the local folder.
            profile.SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                                   std::uint64_t, bool) { return true; });
            profile.SetDirectory("", 0);
            profile.LoadFromCurrentDirectory(m_fileIO.get(), true);
            profile.SetLoaded();
        }
    }
    // Dereferences without a check, so a test asserts loaded before it calls this.
    CPlayerProfileV1 &Profile() { return *game->GetSystemPointers()->m_pProfile; }
    ~CPresenceRun() override
    {
        // Both subscriptions end before the game shuts down and takes its event manager along.
        CObserver<CMarkOnlineCompleteEvent>::Subscribe(nullptr);
        CObserver<CAdRewardEvent>::Subscribe(nullptr);
        game->OnTerminate();
        // The game holds a plain pointer to the file IO, so it has to go first. The loopback
        // servers are members and outlive this whole body.
        game.reset();
        m_fileIO.reset();
        LegacyFeatures::Unlock();
        // The settings are shared by the process; empty ones replace those that point at a server
        // about to close.
        QXEndpoints::SetSettings(SQXWebAPISettings());
    }

    // Frames of no time until done answers true; false after the deadline.
    bool RunUntil(const std::function<bool()> &done)
    {
        // Real time, not game time: the limit holds although the frames below add nothing to the
        // game's clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Timers stand still while an answer is awaited, so a test can compare them exactly
            // afterwards, however many frames it took.
            g_GameTime.elapsed = 0.0f;
            game->Update();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // One frame of that many seconds.
    void Frame(float seconds)
    {
        // Moves the timers without waiting for answers, so a call sent in this frame may still be
        // under way when it returns.
        g_GameTime.elapsed = seconds;
        game->Update();
    }

    std::unique_ptr<CLoopbackWebAPI> api;
    std::unique_ptr<CLoopbackPresence> presence;
    std::unique_ptr<CLoopbackBank> bank;
    std::unique_ptr<CZorbsXR9Game> game;
    bool loaded = false;
    // Counts every answer, failed ones included; markErrors counts the failed ones among them.
    int markAnswers = 0;
    int markErrors = 0;
    std::vector<std::int32_t> rewards;

private:
    void HandleEvent(CMarkOnlineCompleteEvent *event, bool &) override
    {
        ++markAnswers;
        // The comparison adds 1 for an answer with an error and 0 for one without.
        markErrors += event->m_error != nullptr;
    }
    void HandleEvent(CAdRewardEvent *event, bool &) override
    {
        // Other ad rewards are passed over, so the list holds offerwall grants of medallions in
        // the order they came.
        if (event->m_rewardType == "offers" && event->m_placement == "medallions")
            rewards.push_back(event->m_amount);
    }

    std::unique_ptr<CDesktopFileIO> m_fileIO;
};

TEST(ZorbsXR9GamePresence, MarksCheckAndMarkAgainUntilAnotherDeviceHoldsTheAccount)
{
    CPresenceRun run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = *run.game;
    const float interval = game.GetOnlineInterval();
    EXPECT_EQ(interval, CZorbsXR9Game::kDefaultMarkOnlineTimer);

    game.MarkOnline();
    ASSERT_TRUE(run.RunUntil([&] { return run.markAnswers == 1; }));
    EXPECT_EQ(run.markErrors, 0);
    EXPECT_EQ(run.presence->GetMarkedGamestates(), std::vector<std::string>({"menu"}));
    EXPECT_EQ(run.presence->GetLastMarkDuration(), CZorbsXR9Game::kDefaultMarkOnlineDurationMs);
    // The mark leaves the timer at the whole interval, and the frames of no time since then have
    // taken nothing off it.
    EXPECT_EQ(game.GetOnlineTimer(), interval);
    const CGameSystemPointers *bundle = game.GetSystemPointers();
    ASSERT_NE(bundle->m_pProfile, nullptr);
    EXPECT_TRUE(bundle->m_pProfile->IsMarkedOnline());

    // The timer runs out: the check finds this session and marks again.
    run.Frame(interval - 1.0f);
    EXPECT_EQ(run.presence->GetCheckCount(), 0);
    run.Frame(1.0f);
    ASSERT_TRUE(run.RunUntil([&] { return run.markAnswers == 2; }));
    // One check led to the second mark: the first mark was asked for directly and needed none.
    EXPECT_EQ(run.presence->GetCheckCount(), 1);
    EXPECT_EQ(run.presence->GetMarkedGamestates().size(), 2u);

    // Another device: the checks stop and the main menu opens, once.
    run.presence->SwitchToAnotherDevice("another-device-session");
    // Makes the next check due at once instead of playing through another interval.
    game.SetOnlineTimer(0.0f);
    // A negative timer is the state in which no more checks are sent.
    ASSERT_TRUE(run.RunUntil([&] { return game.GetOnlineTimer() < 0.0f; }));
    EXPECT_EQ(game.m_pScreenManager->CountScreensNamed("MainMenuScreen"), 1u);
    // Five whole intervals would bring five more checks if the timer still ran. The count stays at
    // 2: the one that found this session and the one that found the other device.
    for (int frame = 0; frame < 5; ++frame)
        run.Frame(interval);
    EXPECT_EQ(run.presence->GetCheckCount(), 2);
    EXPECT_EQ(run.presence->GetMarkedGamestates().size(), 2u);
    EXPECT_EQ(game.m_pScreenManager->CountScreensNamed("MainMenuScreen"), 1u);
}

TEST(ZorbsXR9GamePresence, AProfileHeldOnResumeIsSavableAgainOnceThisDeviceIsMarkedOnline)
{
    CPresenceRun run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = *run.game;
    CPlayerProfileV1 &profile = run.Profile();
    ASSERT_TRUE(profile.IsValid());
    // Far from running out, so the check that follows in a frame of no time comes from the resume
    // and not from the timer.
    game.SetOnlineTimer(30.0f);
    game.OnEnterBackground();
    game.OnBecomeActive();
    // The profile is held from the moment of the resume, before any answer about other sessions is
    // in.
    EXPECT_FALSE(profile.IsValid());
    // The presence check of the next frame finds no other session and marks this one.
    run.Frame(0.0f);
    ASSERT_TRUE(run.RunUntil([&] { return run.markAnswers == 1; }));
    EXPECT_EQ(run.markErrors, 0);
    EXPECT_EQ(run.presence->GetCheckCount(), 1);
    EXPECT_TRUE(profile.IsValid());
    // The hold must be gone for saving as well, so the profile is changed and really written here.
    profile.MarkDirty();
    CPlayerProfileV1::ForgetLastSaveSecond();
    EXPECT_TRUE(profile.Save(game.m_pFileIO, nullptr));
}

TEST(ZorbsXR9GamePresence, AFailedCheckOrMarkHalvesTheWait)
{
    CPresenceRun run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = *run.game;
    const float interval = game.GetOnlineInterval();
    // The fault is set for the check alone, so the halving below is the work of the check's error.
    run.api->SetFault("/user/online/check", eWebAPIFault::ServerError);
    game.SetOnlineTimer(0.0f);
    run.Frame(0.0f);
    // Reloaded with the whole interval when the check leaves, halved by its error.
    EXPECT_EQ(game.GetOnlineTimer(), interval);
    // An exact comparison works here: frames of no time leave the timer alone, and halving the
    // interval gives the same float on both sides.
    ASSERT_TRUE(run.RunUntil([&] { return game.GetOnlineTimer() == interval * 0.5f; }));
    // A check that failed has not shown who holds the account, so no mark may follow it.
    EXPECT_TRUE(run.presence->GetMarkedGamestates().empty());

    run.api->SetFault("/user/online", eWebAPIFault::ServerError);
    game.MarkOnline();
    // Back to the whole interval before a frame can deliver the answer. The timer stood at half
    // after the first error, and a halving from there would end at a quarter.
    game.SetOnlineTimer(interval);
    ASSERT_TRUE(run.RunUntil([&] { return run.markAnswers == 1; }));
    EXPECT_EQ(run.markErrors, 1);
    EXPECT_EQ(game.GetOnlineTimer(), interval * 0.5f);
    // A failed mark must not count as being online.
    EXPECT_FALSE(game.GetSystemPointers()->m_pProfile->IsMarkedOnline());
}

TEST(ZorbsXR9GamePresence, ASecondMarkAddsNoWallets)
{
    CPresenceRun run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = *run.game;
    // Index 0 is the signed-in user's bank and index 1 the device's; each has its own wallets.
    CBankData *userBank = game.GetSystemPointers()->m_pBankData[0];
    CBankData *deviceBank = game.GetSystemPointers()->m_pBankData[1];
    ASSERT_NE(userBank, nullptr);
    ASSERT_NE(deviceBank, nullptr);
    game.MarkOnline();
    ASSERT_TRUE(run.RunUntil([&] { return run.markAnswers == 1; }));
    // A copy of the set, so it still shows the state after the first mark when it is compared
    // after the second.
    const std::set<std::string> userWallets = userBank->GetKnownWallets();
    EXPECT_EQ(userWallets.count("QX_OPEN"), 1u);
    EXPECT_EQ(userWallets.count("replay_stats"), 1u);
    EXPECT_EQ(deviceBank->GetKnownWallets().count("offerwall"), 1u);
    game.MarkOnline();
    ASSERT_TRUE(run.RunUntil([&] { return run.markAnswers == 2; }));
    EXPECT_EQ(userBank->GetKnownWallets(), userWallets);
    EXPECT_TRUE(game.GetSystemPointers()->m_pProfile->IsMarkedOnline());
}

TEST(ZorbsXR9GamePresence, AScreenChangeRecordsTheNameAndMarksOnlyWithAnOpenSession)
{
    CPresenceRun run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = *run.game;
    EXPECT_EQ(game.GetCurrentScreenName(), "menu");
    game.m_pEventManager->SendEvent(new CEvent_ScreenChange("StoreScreen"));
    // The name is recorded as the event is handled, without a frame in between.
    EXPECT_EQ(game.GetCurrentScreenName(), "StoreScreen");
    // No session is open against this server: nothing is marked.
    run.Frame(0.0f);
    EXPECT_TRUE(run.presence->GetMarkedGamestates().empty());
    // Asked for directly, the mark goes out even without an open session and carries the name
    // recorded above.
    game.MarkOnline();
    ASSERT_TRUE(run.RunUntil([&] { return run.markAnswers == 1; }));
    EXPECT_EQ(run.presence->GetMarkedGamestates(), std::vector<std::string>({"StoreScreen"}));
}
// The device's advertising identifier and its bank file, both cleared again at the end.
class CPresenceAdDevice
{
public:
    // The folder name is the one CPresenceRun uses, so both work on the same documents.
    CPresenceAdDevice() : m_files("zgpresencetest", std::string(QF_SOURCE_DIR) + "/Assets")
    {
        CCore::SetAdvertisingIdentifier(kPresenceAdIdentifier);
        DeleteFiles();
    }
    ~CPresenceAdDevice()
    {
        DeleteFiles();
        CCore::SetAdvertisingIdentifier("");
    }
    void DeleteFiles()
    {
        // The profile files go too, or the medallions granted by one case would be the starting
        // count of the next.
        for (const char *name : {kPresenceAdBankFile, "Profile.save", "OldProfile.save", "TempProfile.save"})
            m_files.FileDelete(name, m_files.m_documentPolicy);
    }
    // The bank file of a run that ended after its debit was confirmed, before the grant was delivered.
    // With the change id the bank gave the confirmed change (a grant read without one waits for the write of
    // the id it is given).
    void WriteConfirmedGrant(std::int32_t amount)
    {
        // No change is pending and one grant is left, so the next run has a payout to deliver but
        // no debit to send.
        const std::string text = std::string(R"({"pending":[],"grants":[{"holder":")") + kPresenceAdHolder +
                                 R"(","wallet":"offerwall","currency":"medallions","amount":)" +
                                 std::to_string(amount) + R"(,"change_id":"confirmedgrant1"}]})";
        // Written under a temporary name and then put in place; code 0 means that it worked.
        ASSERT_EQ(ReplaceFileContent(m_files, kPresenceAdBankFile, std::string("Temp") + kPresenceAdBankFile,
                                     m_files.m_documentPolicy, text)
                      .code,
                  0);
    }

private:
    CDesktopFileIO m_files;
};

TEST(ZorbsXR9GamePresence, AnOfferwallWalletIsDebitedAndThenGrantedOnce)
{
    struct Case
    {
        const char *name;
        std::int32_t medallions;
        // Goes down to 0 together with the medallions when they are paid, and stays as it is when
        // there are none to pay.
        std::int32_t rewardsPending;
        std::vector<std::int32_t> rewards;
    };
    const Case cases[] = {
        {"25 and 3", 25, 3, {25}},
        {"nothing earned", 0, 3, {}},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // A new device and run for each case: the run ends first, then the files are deleted, so
        // the second case starts without traces of the first.
        CPresenceAdDevice device;
        CPresenceRun run;
        ASSERT_TRUE(run.loaded);
        CZorbsXR9Game &game = *run.game;
        CBankData *deviceBank = game.GetSystemPointers()->m_pBankData[1];
        ASSERT_NE(deviceBank, nullptr);
        ASSERT_EQ(deviceBank->GetAccountHolder(), kPresenceAdHolder);
        // Counted as a difference from here, so the test does not depend on what a new profile
        // starts with.
        const std::uint64_t before = run.Profile().m_levels.Medallions;
        // The same amounts go into the server's bank and into the game's own copy, so the debit is
        // made against a balance the server also has.
        run.bank->SetValue(kPresenceAdHolder, "offerwall", "medallions", entry.medallions);
        run.bank->SetValue(kPresenceAdHolder, "offerwall", "rewards_pending", entry.rewardsPending);
        deviceBank->SetCurrency(kPresenceAdHolder, "offerwall", "medallions", entry.medallions, false);
        deviceBank->SetCurrency(kPresenceAdHolder, "offerwall", "rewards_pending", entry.rewardsPending, false);
        EXPECT_FALSE(game.GetAdHandler()->HasOfferProvider());
        // This event makes the game look at the wallet: it sends the debit if there is something
        // to pay and gets the offer provider ready in either case.
        game.m_pEventManager->SendEvent(new CBankDataAvailable(kPresenceAdHolder, false));
        EXPECT_TRUE(game.IsAdBankReady());
        // The device's wallet read, offers can be paid out: the offer provider is ready.
        EXPECT_TRUE(game.GetAdHandler()->HasOfferProvider());
        // Nothing is granted before the debit is confirmed.
        EXPECT_TRUE(run.rewards.empty());
        // The wallet arrives again before the debit is through: it is not paid twice.
        game.m_pEventManager->SendEvent(new CBankDataAvailable(kPresenceAdHolder, false));
        // Three things must be over: changes waiting to be sent, a change on its way, and a grant
        // not yet delivered. Testing fewer could stop between the debit and the payout.
        ASSERT_TRUE(run.RunUntil([&] {
            return deviceBank->GetPendingUpdates().empty() && !deviceBank->IsUpdateInFlight() &&
                   !deviceBank->HasGrantInProgress("offerwall");
        }));
        // One more frame, in which a second payout would show up in the rewards.
        run.Frame(0.0f);
        EXPECT_EQ(run.rewards, entry.rewards);
        const bool paid = entry.medallions > 0;
        // With 25 medallions in the wallet the profile gains 25 and both server values drop to 0.
        // With none it gains nothing, and the 3 pending rewards stay on the server.
        EXPECT_EQ(run.Profile().m_levels.Medallions, before + static_cast<std::uint64_t>(paid ? entry.medallions : 0));
        // The grant is already saved, not just added in memory; a run ending now would keep it.
        EXPECT_FALSE(run.Profile().IsDirty());
        EXPECT_EQ(run.bank->GetValue(kPresenceAdHolder, "offerwall", "medallions"), paid ? 0 : entry.medallions);
        EXPECT_EQ(run.bank->GetValue(kPresenceAdHolder, "offerwall", "rewards_pending"),
                  paid ? 0 : entry.rewardsPending);
        // The emptied wallet arriving once more grants nothing.
        game.m_pEventManager->SendEvent(new CBankDataAvailable(kPresenceAdHolder, false));
        run.Frame(0.0f);
        EXPECT_EQ(run.rewards, entry.rewards);
        EXPECT_EQ(run.Profile().m_levels.Medallions, before + static_cast<std::uint64_t>(paid ? entry.medallions : 0));
    }
}

TEST(ZorbsXR9GamePresence, AGrantLeftByAKilledRunIsDeliveredOnceAtTheNextStart)
{
    CPresenceAdDevice device;
    device.WriteConfirmedGrant(25);
    {
        CPresenceRun run;
        ASSERT_TRUE(run.loaded);
        // The grant is known after loading but not paid out before the first frame.
        EXPECT_TRUE(run.game->GetSystemPointers()->m_pBankData[1]->HasGrantInProgress("offerwall"));
        const std::uint64_t before = run.Profile().m_levels.Medallions;
        run.Frame(0.0f);
        EXPECT_EQ(run.rewards, std::vector<std::int32_t>({25}));
        // The second frame must find the grant done, so the list stays at a single 25.
        run.Frame(0.0f);
        EXPECT_EQ(run.rewards, std::vector<std::int32_t>({25}));
        EXPECT_EQ(run.Profile().m_levels.Medallions, before + 25);
        // The debit was the killed run's: nothing is debited again.
        EXPECT_TRUE(run.bank->GetAppliedData("/bank/update").empty());
    }
    // The first run has ended with its scope, so this one knows just what was written to the
    // folder.
    CPresenceRun again;
    ASSERT_TRUE(again.loaded);
    // Read after loading and before a frame: if the grant were still in the file, the next frame
    // would add to this count.
    const std::uint64_t saved = again.Profile().m_levels.Medallions;
    again.Frame(0.0f);
    EXPECT_TRUE(again.rewards.empty());
    EXPECT_FALSE(again.game->GetSystemPointers()->m_pBankData[1]->HasGrantInProgress("offerwall"));
    EXPECT_EQ(again.Profile().m_levels.Medallions, saved);
}

TEST(ZorbsXR9GamePresence, AnOfferwallGrantKilledAtEachStepEndsInTheMedallionsOnce)
{
    std::uint64_t start = 0;
    {
        CPresenceAdDevice device;
        CPresenceRun fresh;
        ASSERT_TRUE(fresh.loaded);
        // The medallions of a profile without any files. The device deletes the files again at the
        // end of this block, so every step below starts from this count.
        start = fresh.Profile().m_levels.Medallions;
    }
    // The fast style forks at the death test and goes on from there, without running the test
    // again from its top.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Kills the game at three points of the payout. A kill before the save must not lose the
    // medallions, and one after it must not pay them twice.
    for (const char *step : {"OfferwallCredited", "OfferwallSaved", "OfferwallCompleted"})
    {
        SCOPED_TRACE(step);
        CPresenceAdDevice device;
        device.WriteConfirmedGrant(25);
        // The child process plays the run that gets killed. It shares the document folder with the
        // parent, so what it wrote up to the kill is what the restarted run finds.
        EXPECT_EXIT(
            {
                CPresenceRun run;
                run.game->SetOfferwallStepHook([step](const char *name) {
                    // This signal cannot be caught, so no destructor or shutdown code gets to tidy
                    // the files. If the step is not reached, the child leaves with code 0 instead,
                    // and the expectation on the signal fails.
                    if (std::string(name) == step)
                        std::raise(SIGKILL);
                });
                run.Frame(0.0f);
                std::_Exit(0);
            },
            testing::KilledBySignal(SIGKILL), "");
        // Starts in the parent, which has not touched the files since writing the grant.
        CPresenceRun restarted;
        ASSERT_TRUE(restarted.loaded);
        restarted.Frame(0.0f);
        // A second frame, to catch a grant that is delivered again after the restart.
        restarted.Frame(0.0f);
        EXPECT_EQ(restarted.Profile().m_levels.Medallions, start + 25);
        EXPECT_FALSE(restarted.game->GetSystemPointers()->m_pBankData[1]->HasGrantInProgress("offerwall"));
    }
}
TEST(ZorbsXR9GamePresence, TheStarterPackOnSaleIsAPanelForSevenDaysFromItsFirstSight)
{
    CPresenceRun run;
    ASSERT_TRUE(run.loaded);
    CLoopbackMatchmaker clock(*run.api);
    CZorbsXR9Game &game = *run.game;
    const CGameSystemPointers *bundle = game.GetSystemPointers();
    ASSERT_NE(bundle->m_pAdHandler, nullptr);
    ASSERT_NE(bundle->m_pEventsPanelManager, nullptr);
    QXManager::Instance()->SyncServerTime(false);
    // The panel has a start and an end in time, so the server's clock is awaited before any panel
    // is built.
    ASSERT_TRUE(run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    // The banner of the club starter pack, on a host the test allows.
    const std::string banner = "https://img.example/pack.png";
    // Captured by value, because the manager keeps the filter; other image addresses are refused.
    bundle->m_pEventsPanelManager->SetImageURLFilter([banner](const std::string &url) { return url == banner; });
    json_spirit::mValue document;
    // The banner address is spliced between two raw strings to make the settings document.
    ASSERT_TRUE(json_spirit::read(R"({"settings":{"shop_settings":{"clubStarterPackEventBanner":")" + banner +
                                      R"("}}})",
                                  document));
    QXSKUSettings::Instance().SetDocument(document.get_obj());
    game.ProcessSKUSettings(false);
    ASSERT_EQ(game.GetClubStarterPackEventBanner(), banner);
    // On sale and with a banner, the pack still lacks the time it was first seen, from which its
    // seven days are counted.
    bundle->m_pAdHandler->SetStarterPackForSale("StarterPackTest");
    // Never seen: no panel.
    game.OnSpecialEventsChanged();
    EXPECT_EQ(bundle->m_pEventsPanelManager->FindPanel("StarterPackTest"), nullptr);
    // Given in seconds, while the panel counts in milliseconds: 1700000000 becomes a start of
    // 1700000000000.
    profile->SetTimeLimitItemFirstSeen("StarterPackTest", 1700000000);
    // The panels are rebuilt by this call, so it follows each change to the profile that should
    // show.
    game.OnSpecialEventsChanged();
    const SEventsPanelEntry *panel = bundle->m_pEventsPanelManager->FindPanel("StarterPackTest");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->start, 1700000000000u);
    // Seven days in milliseconds: 7 * 24 * 3600 * 1000 = 604800000.
    EXPECT_EQ(panel->end, 1700000000000u + 604800000u);
    EXPECT_EQ(panel->action, "Store");
    // The panel's action opens the store with the pack's own name as its argument.
    EXPECT_EQ(panel->actionArgument, "StarterPackTest");
    // Owned: the rebuilt panel list no longer offers it.
    profile->SetPremium("StarterPackTest", true);
    game.OnSpecialEventsChanged();
    EXPECT_EQ(bundle->m_pEventsPanelManager->FindPanel("StarterPackTest"), nullptr);
}
} // namespace ZorbsXR9GamePresenceTestDetail
