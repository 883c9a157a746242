#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/MissingAssets.h"

#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Match/Managers/GiftData.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Game/UI/Screens/Menu/Account/AlreadyOnlineScreen.h"
#include "Game/UI/Screens/Menu/Account/GiftScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/SaveDataScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "IO/File/FileCloser.h"
#include "Support/FaultFileIO.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/QXSession.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace AccountSafetyLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

constexpr int kPopupFrames = 600;

// No asset the screens asked for was missing.
void ExpectNoMissingAssets(const CLogCapture &log)
{
    EXPECT_EQ(MissingAssets::Lines(log, MissingAssets::kHarnessSettings), "");
}

void Picture(CUIDriver &driver, const std::string &file)
{
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot(file).empty());
    }
}

constexpr std::uint64_t kFarFutureMS = 4102444800000ull; // 2100

// The ladder's seasons as the served settings left them, put back at the end.
class CSeasonScope
{
public:
    CSeasonScope() : m_saved(NLadder::SSettings::vSeasons) {}
    ~CSeasonScope() { NLadder::SSettings::vSeasons = m_saved; }

private:
    std::vector<NLadder::SLadderSeason> m_saved;
};

// The leaderboard ids each answered score submission named (joined by blanks), in order, and whether it was taken.
class CSubmittedScores : public CObserver<NLeaderboard::CLeaderboardScoreSubmittedEvent>
{
public:
    explicit CSubmittedScores(CEventManager *events) : m_events(events) { Subscribe(m_events); }
    ~CSubmittedScores() override { Unsubscribe(m_events); }
    void HandleEvent(NLeaderboard::CLeaderboardScoreSubmittedEvent *event, bool &) override
    {
        std::string named;
        for (const auto &[key, id] : event->leaderboardIDs)
            named += id + " ";
        ids.push_back(named);
        succeeded.push_back(event->success);
    }
    std::vector<std::string> ids;
    std::vector<bool> succeeded;

private:
    CEventManager *m_events;
};

SGiftData Signed(SGiftData gift)
{
    gift.SetId(gift.MakeId());
    return gift;
}

TEST(AccountSafetyLaunch, TheGiftLoopShowsEachGiftAndTheButtonOrBackHandsItOutOnce)
{
    SIdleMenu idle("gift-player");
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    const std::uint64_t medallions = profile->GetMedallions();
    CLogCapture log;
    SGiftData first;
    first.SetTitle("A GIFT FROM US");
    first.SetMsg("Thanks for playing!");
    first.SetMedallions(25);
    first.SetEnergy(3);
    SGiftData second;
    second.SetZorbDecal("not_in_the_catalogue"); // passed over: the wins are shown
    second.SetWins(2);
    profile->AddPendingGift(Signed(first));
    profile->AddPendingGift(Signed(second));

    ASSERT_TRUE(driver.RunUntilPopupOpen(CGiftScreen::kName, kPopupFrames));
    EXPECT_EQ(driver.ReadText(CGiftScreen::kName, CGiftScreen::kTitleTextName), "A GIFT FROM US");
    EXPECT_EQ(driver.ReadText(CGiftScreen::kName, CGiftScreen::kIllustrationTextName), "You received 25 medallions");
    Picture(driver, "gift_screen_medallions.png");
    ASSERT_TRUE(driver.Tap(CGiftScreen::kName, CGiftScreen::kButtonName));
    EXPECT_EQ(profile->GetMedallions(), medallions + 25);
    EXPECT_EQ(profile->GetPendingGifts().size(), 1u);

    // The next gift opens once the first has gone; the device back button accepts it.
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *screen = dynamic_cast<CGiftScreen *>(driver.FindScreen(CGiftScreen::kName));
        return screen != nullptr && screen->GetIllustratedKind() == "Wins" && screen->GetPopupState() == 2;
    }));
    EXPECT_EQ(driver.ReadText(CGiftScreen::kName, CGiftScreen::kIllustrationTextName), "You received 2 wins");
    Picture(driver, "gift_screen_wins.png");
    const std::uint64_t wins = profile->GetWins(eGameType_Assault);
    driver.PressBack();
    EXPECT_EQ(profile->GetWins(eGameType_Assault), wins + 2);
    EXPECT_FALSE(profile->IsDecalLocked("not_in_the_catalogue"));
    EXPECT_TRUE(profile->GetPendingGifts().empty());
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CGiftScreen::kName) == nullptr; }, 60));
    // Granted once: no further screen, nothing more added.
    driver.RunFrames(30);
    EXPECT_EQ(driver.FindScreen(CGiftScreen::kName), nullptr);
    EXPECT_EQ(profile->GetMedallions(), medallions + 25);

    // A badge is named by its display name; prestige in an active season goes to that season's board.
    CWeeklyAwardsDataList *world = bundle->m_pWeeklyAwardLists[2];
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->LoadFromAwardString(R"([{"badge":"gold"}])"));
    CSeasonScope seasons;
    NLadder::SLadderSeason season;
    season.Id = "gift-season";
    season.Name = "Gift Season";
    season.StartTime = 0;
    season.EndTime = kFarFutureMS;
    NLadder::SSettings::vSeasons = {season};
    ASSERT_TRUE(NLadder::GetActiveSeason().found);
    CSubmittedScores scores(bundle->m_pEventManager);
    SGiftData badge;
    SBadgeWinData gold;
    gold.id = "gold";
    gold.count = 1;
    badge.SetBadge(gold);
    SGiftData prestige;
    prestige.SetPrestige(5);
    profile->AddPendingGift(Signed(badge));
    profile->AddPendingGift(Signed(prestige));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *screen = dynamic_cast<CGiftScreen *>(driver.FindScreen(CGiftScreen::kName));
        return screen != nullptr && screen->GetIllustratedKind() == "Badge" && screen->GetPopupState() == 2;
    }));
    EXPECT_EQ(driver.ReadText(CGiftScreen::kName, CGiftScreen::kIllustrationTextName), "You got 1 Gold badge");
    Picture(driver, "gift_screen_badge.png");
    ASSERT_TRUE(driver.Tap(CGiftScreen::kName, CGiftScreen::kButtonName));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *screen = dynamic_cast<CGiftScreen *>(driver.FindScreen(CGiftScreen::kName));
        return screen != nullptr && screen->GetIllustratedKind() == "Prestige" && screen->GetPopupState() == 2;
    }));
    EXPECT_EQ(driver.ReadText(CGiftScreen::kName, CGiftScreen::kIllustrationTextName), "You received 5 prestige");
    Picture(driver, "gift_screen_prestige.png");
    EXPECT_TRUE(scores.ids.empty());
    ASSERT_TRUE(driver.Tap(CGiftScreen::kName, CGiftScreen::kButtonName));
    EXPECT_TRUE(profile->GetPendingGifts().empty());
    ASSERT_TRUE(idle.run.RunUntil([&] { return !scores.ids.empty(); }));
    EXPECT_NE(scores.ids.front().find("gift-season"), std::string::npos) << scores.ids.front();
    EXPECT_TRUE(scores.succeeded.front());
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CGiftScreen::kName) == nullptr; }, 60));
    ExpectNoMissingAssets(log);
}

TEST(AccountSafetyLaunch, AGiftScreenOverAnEmptyQueueClosesInItsFirstFrame)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CScreenManager *screens = driver.GetGame().m_pScreenManager;
    // The menu opens the gift screen only with gifts pending: an empty queue is reached by opening it directly.
    CZorbsBaseScreen *screen =
        GetScreenForParadigm(CGiftScreen::kName, GetDeviceUserInterfaceParadigm(), driver.GetGame().GetSystemPointers());
    ASSERT_NE(dynamic_cast<CGiftScreen *>(screen), nullptr);
    auto *gift = dynamic_cast<CGiftScreen *>(screen);
    screens->AddScreen(screen, nullptr, 0, -10.0f);
    driver.RunFrames(1);
    // Marked for close from its first frame; it never opens and never grants.
    if (CBaseScreen *still = screens->FindChildScreen(CGiftScreen::kName))
    {
        EXPECT_GE(still->GetState(), CBaseScreen::eState_CloseRequested);
        EXPECT_NE(gift->GetPopupState(), 2);
    }
    EXPECT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CGiftScreen::kName) == nullptr; }, 30));
}

// The idle menu with a cloud copy written into the cache storage.
struct SConflict
{
    explicit SConflict(SIdleMenu &idleMenu) : idle(idleMenu)
    {
        bundle = idle.run.driver->GetGame().GetSystemPointers();
        bundle->m_pProfile->SetUploader(
            [](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t, std::uint64_t,
               bool) { return true; });
    }
    void WriteCloud(const std::string &bytes, CBaseFileIO *into = nullptr)
    {
        CBaseFileIO *files = into != nullptr ? into : bundle->m_pFileIO;
        std::unique_ptr<IFile, SFileCloser> file(files->OpenFile("conflict/Profile.cloud", files->m_cachePolicy, Write));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->WriteString(bytes, IFile::NoSync));
    }
    std::string LocalBytes()
    {
        CBaseFileIO *files = bundle->m_pFileIO;
        std::unique_ptr<IFile, SFileCloser> file(
            files->OpenFile(bundle->m_pProfile->GetFilePath(), files->m_documentPolicy, Read));
        std::string bytes;
        if (file)
            file->ReadStringWithResult(bytes);
        return bytes;
    }
    CSaveDataScreen *Open()
    {
        bundle->m_pEventManager->SendEvent(new ProfileUploadConflicted(
            "conflict", "Profile.cloud", [this](QXConflictResolutionType answer) { answers.push_back(answer); }));
        if (!idle.run.driver->RunUntilPopupOpen(CSaveDataScreen::kName, kPopupFrames))
            return nullptr;
        auto *screen = dynamic_cast<CSaveDataScreen *>(idle.run.driver->FindScreen(CSaveDataScreen::kName));
        // Past the opening timer the buttons take taps.
        if (screen == nullptr || !idle.run.RunUntil([screen] { return screen->GetState() == 2; }, 30))
            return nullptr;
        return screen;
    }

    SIdleMenu &idle;
    CGameSystemPointers *bundle = nullptr;
    std::vector<int> answers;
};

TEST(AccountSafetyLaunch, TheSaveConflictTakesTheCloudCopyOnlyThroughItsConfirmedChoice)
{
    SIdleMenu idle("conflict-player");
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    SConflict conflict(idle);
    CPlayerProfileV1 *profile = conflict.bundle->m_pProfile;
    CLogCapture log;
    // The cloud copy: this account's profile with more medallions, saved on 5 March 2024.
    const std::uint64_t local = profile->GetMedallions();
    profile->AddMedallions(1000, "test", false);
    profile->MarkDirty();
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(profile->Save(conflict.bundle->m_pFileIO, nullptr));
    std::string cloud = conflict.LocalBytes();
    profile->SpendMedallions(1000, "test");
    profile->MarkDirty();
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(profile->Save(conflict.bundle->m_pFileIO, nullptr));
    ASSERT_FALSE(cloud.empty());
    conflict.WriteCloud(cloud);

    CSaveDataScreen *screen = conflict.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->GetSummary(1).valid);
    EXPECT_EQ(screen->GetSummary(1).medallions, local + 1000);
    EXPECT_EQ(driver.ReadText(CSaveDataScreen::kName, "CloudMedallions"), std::to_string(local + 1000));
    EXPECT_EQ(driver.ReadText(CSaveDataScreen::kName, "CloudDate"),
              CSaveDataScreen::FormatSaveDate(screen->GetSummary(1).saveTime));
    EXPECT_EQ(CSaveDataScreen::FormatSaveDate(1709638200), "05 March 2024");
    // Late evening west of Greenwich is already the next day in UTC.
    EXPECT_EQ(CSaveDataScreen::FormatSaveDate(1709683200 + 3600), "06 March 2024");
    Picture(driver, "save_conflict_valid.png");

    // Cancelled first: nothing is taken and nothing answered.
    ASSERT_TRUE(driver.Tap(CSaveDataScreen::kName, CSaveDataScreen::kUseCloud));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kPopupFrames));
    Picture(driver, "save_conflict_confirmation.png");
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, CSaveDataScreen::kConfirmNo));
    ASSERT_TRUE(idle.run.RunUntil([&] { return !screen->IsCloudChosen(); }, 60));
    EXPECT_TRUE(conflict.answers.empty());
    EXPECT_EQ(profile->GetMedallions(), local);

    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }, 60));
    // The local copy chosen and cancelled: the cloud choice after it is the one confirmed.
    ASSERT_TRUE(driver.Tap(CSaveDataScreen::kName, CSaveDataScreen::kUseLocal));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kPopupFrames));
    EXPECT_TRUE(screen->IsLocalChosen());
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, CSaveDataScreen::kConfirmNo));
    ASSERT_TRUE(idle.run.RunUntil([&] { return !screen->IsLocalChosen(); }, 60));
    EXPECT_TRUE(conflict.answers.empty());
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }, 60));
    ASSERT_TRUE(driver.Tap(CSaveDataScreen::kName, CSaveDataScreen::kUseCloud));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kPopupFrames));
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, CSaveDataScreen::kConfirmYes));
    ASSERT_TRUE(idle.run.RunUntil([&] { return !conflict.answers.empty(); }, 60));
    EXPECT_EQ(conflict.answers, std::vector<int>{2});
    EXPECT_EQ(driver.GetGame().GetSystemPointers()->m_pProfile->GetMedallions(), local + 1000);
    // The menu restarts; the answer stays the only one.
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CSaveDataScreen::kName) == nullptr; }, 90));
    driver.RunFrames(10);
    EXPECT_EQ(conflict.answers, std::vector<int>{2});
    ExpectNoMissingAssets(log);
}

// The cloud copy confirmed while the file access fails at one step of the adoption, for every step in turn: a
// run the failure stops keeps the local file byte for byte and answers as local; a run that still adopts (a
// failed step the copy does not depend on) holds the cloud copy whole and answers 2, and the local file is put
// back for the next step; the first run in which the armed step is never reached adopts the copy.
TEST(AccountSafetyLaunch, ACopyFailingAtAnyStepKeepsTheLocalFileAndAnswersLocal)
{
    // Outlives the game: the screens made while it is the menu's file access keep it.
    CFaultFileIO faults;
    SIdleMenu idle("copy-fault-player");
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    SConflict conflict(idle);
    CPlayerProfileV1 *profile = conflict.bundle->m_pProfile;
    CLogCapture log;
    const std::string path = profile->GetFilePath();
    const auto saveTo = [&](CBaseFileIO *files) {
        profile->MarkDirty();
        CPlayerProfileV1::ForgetLastSaveSecond();
        return profile->Save(files, nullptr);
    };
    const std::uint64_t local = profile->GetMedallions();
    profile->AddMedallions(700, "test", false);
    ASSERT_TRUE(saveTo(&faults));
    const std::string cloud = faults.Contents(path);
    profile->SpendMedallions(700, "test");
    ASSERT_TRUE(saveTo(&faults));
    const std::string localBytes = faults.Contents(path);
    ASSERT_NE(cloud, localBytes);
    // The menu and the screens it opens (which take its file access) read and adopt the copy through the faulty one.
    conflict.WriteCloud(cloud, &faults);
    CBaseFileIO *menuFiles = idle.menu->m_pFileIO;
    idle.menu->m_pFileIO = &faults;

    std::set<CFaultFileIO::eStep> stoppingKinds;
    bool adopted = false;
    for (int step = 1; step <= 80 && !adopted; ++step)
    {
        SCOPED_TRACE(step);
        CSaveDataScreen *screen = conflict.Open();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(driver.Tap(CSaveDataScreen::kName, CSaveDataScreen::kUseCloud));
        ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kPopupFrames));
        const std::size_t answered = conflict.answers.size();
        faults.StartCounting();
        faults.Arm(step, CFaultFileIO::eFault::Fail);
        ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, CSaveDataScreen::kConfirmYes));
        ASSERT_TRUE(idle.run.RunUntil([&] { return conflict.answers.size() > answered; }, 60));
        const bool reached = faults.StepCount() >= step;
        const CFaultFileIO::eStep kind =
            reached ? faults.Steps()[static_cast<std::size_t>(step - 1)].kind : CFaultFileIO::eStep::Open;
        faults.Disarm();
        ASSERT_EQ(conflict.answers.size(), answered + 1);
        ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CSaveDataScreen::kName) == nullptr; }, 90));
        if (conflict.answers.back() == 1)
        {
            EXPECT_TRUE(reached);
            stoppingKinds.insert(kind);
            EXPECT_EQ(faults.Contents(path), localBytes);
            EXPECT_EQ(profile->GetMedallions(), local);
            continue;
        }
        EXPECT_EQ(conflict.answers.back(), 2);
        EXPECT_EQ(faults.Contents(path), cloud);
        EXPECT_EQ(profile->GetMedallions(), local + 700);
        adopted = !reached;
        if (adopted)
            break;
        // The local file back as it was, for the next step.
        ASSERT_TRUE(idle.run.RunUntil([&] {
            CMainMenuScreen *menu = idle.run.Menu();
            return menu != nullptr && menu->GetMenuState() == CMainMenuScreen::eIdle;
        }));
        {
            std::unique_ptr<IFile, SFileCloser> file(faults.OpenFile(path, faults.m_documentPolicy, Write));
            ASSERT_TRUE(file);
            ASSERT_TRUE(file->WriteString(localBytes, IFile::Sync));
        }
        ASSERT_TRUE(profile->LoadFromCurrentDirectory(&faults, false));
        ASSERT_EQ(profile->GetMedallions(), local);
        idle.run.Menu()->m_pFileIO = &faults;
    }
    EXPECT_TRUE(adopted);
    // Every kind of step the copy takes stopped it somewhere.
    for (const CFaultFileIO::eStep kind : {CFaultFileIO::eStep::Open, CFaultFileIO::eStep::Write,
                                           CFaultFileIO::eStep::Sync, CFaultFileIO::eStep::Rename,
                                           CFaultFileIO::eStep::FolderSync})
        EXPECT_EQ(stoppingKinds.count(kind), 1u) << static_cast<int>(kind);
    CMainMenuScreen *menu = idle.run.Menu();
    ASSERT_NE(menu, nullptr);
    menu->m_pFileIO = menuFiles;
    ExpectNoMissingAssets(log);
}

TEST(AccountSafetyLaunch, ACorruptCloudCopyCannotBeTakenAndClosingAnswersKeepLocalOnce)
{
    SIdleMenu idle("corrupt-player");
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    SConflict conflict(idle);
    CLogCapture log;
    conflict.WriteCloud("this is no profile at all, only words");
    const std::uint64_t medallions = conflict.bundle->m_pProfile->GetMedallions();
    CSaveDataScreen *screen = conflict.Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->GetSummary(1).valid);
    EXPECT_EQ(driver.ReadText(CSaveDataScreen::kName, "CloudDate"), "UNREADABLE");
    EXPECT_EQ(driver.ReadText(CSaveDataScreen::kName, "CloudMedallions"), "");
    CBaseButton *useCloud = driver.FindButton(CSaveDataScreen::kName, CSaveDataScreen::kUseCloud);
    ASSERT_NE(useCloud, nullptr);
    EXPECT_TRUE(useCloud->IsDisabled());
    // It looks it: greyed out against the live "USE" of the local copy, its label too.
    CBaseButton *useLocal = driver.FindButton(CSaveDataScreen::kName, CSaveDataScreen::kUseLocal);
    ASSERT_NE(useLocal, nullptr);
    EXPECT_FALSE(useLocal->IsDisabled());
    const auto *cloudFace = dynamic_cast<const CSprite *>(useCloud);
    const auto *localFace = dynamic_cast<const CSprite *>(useLocal);
    ASSERT_TRUE(cloudFace != nullptr && localFace != nullptr);
    EXPECT_EQ(localFace->GetColour(CSprite::kAllCorners), CRGBA(255, 255, 255, 255));
    EXPECT_LT(cloudFace->GetColour(CSprite::kAllCorners).r, 128);
    EXPECT_LT(cloudFace->GetColour(CSprite::kAllCorners).a, 255);
    const auto &texts = screen->GetNamedTexts();
    ASSERT_EQ(texts.count("CloudUse"), 1u);
    ASSERT_EQ(texts.count("LocalUse"), 1u);
    EXPECT_EQ(texts.at("CloudUse")->GetColourTop(), cloudFace->GetColour(CSprite::kAllCorners));
    EXPECT_FALSE(texts.at("LocalUse")->GetColourTop() == texts.at("CloudUse")->GetColourTop());
    Picture(driver, "save_conflict_corrupt.png");
    driver.Tap(CSaveDataScreen::kName, CSaveDataScreen::kUseCloud);
    driver.RunFrames(10);
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    // The device back button does nothing here.
    driver.PressBack();
    EXPECT_NE(driver.FindScreen(CSaveDataScreen::kName), nullptr);
    EXPECT_TRUE(conflict.answers.empty());
    CBaseScreen::MarkForClose(screen);
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CSaveDataScreen::kName) == nullptr; }, 60));
    EXPECT_EQ(conflict.answers, std::vector<int>{1});
    EXPECT_EQ(conflict.bundle->m_pProfile->GetMedallions(), medallions);
    ExpectNoMissingAssets(log);
}

TEST(AccountSafetyLaunch, AnAccountOnlineElsewhereHoldsTheGameUntilItIsFree)
{
    StartUpRunDetail::CStartUpRun run(R"({"revision":12132})", "busy-player");
    run.presence->SwitchToAnotherDevice("session-of-another-device");
    CLogCapture log;
    ASSERT_TRUE(run.driver->Launch());
    CUIDriver &driver = *run.driver;
    driver.GetGame().SetConnectivity(eREACH_WiFi);
    ASSERT_TRUE(run.RunUntil([&] { return driver.FindScreen(CAlreadyOnlineScreen::kName) != nullptr; }));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlreadyOnlineScreen::kName, kPopupFrames));
    auto *screen = dynamic_cast<CAlreadyOnlineScreen *>(driver.FindScreen(CAlreadyOnlineScreen::kName));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(driver.ReadText(CAlreadyOnlineScreen::kName, CAlreadyOnlineScreen::kTitleTextName), "ALREADY ONLINE!");
    EXPECT_FLOAT_EQ(screen->GetLimit(), 10.0f);
    Picture(driver, "already_online.png");

    // The back button offers to quit; its "NO" leaves the hold in place.
    driver.PressBack();
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kPopupFrames));
    Picture(driver, "already_online_quit.png");
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, "ConfirmNoQuit"));
    ASSERT_TRUE(run.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }, 60));

    // Still elsewhere: the check answers another session and the countdown starts again.
    const int checks = run.presence->GetCheckCount();
    ASSERT_TRUE(run.RunUntil([&] { return run.presence->GetCheckCount() > checks && screen->GetRemaining() > 5.0f; }));
    EXPECT_NE(driver.FindScreen(CAlreadyOnlineScreen::kName), nullptr);
    // Free again: the next check closes the screen, the profile held back meanwhile is the player's again and
    // the start-up goes on to the idle menu, uploading it on the way.
    const int saves = run.storage->GetSaveCount();
    run.presence->SwitchToAnotherDevice("");
    ASSERT_TRUE(run.RunUntil([&] { return driver.FindScreen(CAlreadyOnlineScreen::kName) == nullptr; }));
    CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
    ASSERT_TRUE(run.RunUntil([&] {
        const CMainMenuScreen *menu = run.Menu();
        return menu != nullptr && menu->GetMenuState() == CMainMenuScreen::eIdle;
    })) << "the start-up stopped at \""
        << (run.Menu() != nullptr && !run.Menu()->GetStatusHistory().empty() ? run.Menu()->GetStatusHistory().back() : "")
        << "\"";
    EXPECT_TRUE(profile->IsValid());
    EXPECT_GT(run.storage->GetSaveCount(), saves);
    ExpectNoMissingAssets(log);
}
// The online check held by the test, answered when it chooses.
struct SHeldCheck
{
    SHeldCheck()
    {
        CAlreadyOnlineScreen::SetOnlineCheck([this](auto answer) {
            pending = std::move(answer);
            ++sent;
        });
    }
    ~SHeldCheck() { CAlreadyOnlineScreen::SetOnlineCheck(nullptr); }
    void Answer(bool hasSession, const std::string &session)
    {
        QXResponseUserOnlineCheck response;
        response.online.hasSession = hasSession;
        response.online.sessionID = session;
        auto answer = std::move(pending);
        pending = nullptr;
        if (answer)
            answer(nullptr, response);
    }
    std::function<void(const QXError *, const QXResponseUserOnlineCheck &)> pending;
    int sent = 0;
};

// A launch signed in while another device holds the account: the start-up's device sign-in finds the account
// online elsewhere and opens the already-online screen. The screen once it is there, else null.
CAlreadyOnlineScreen *ReachAlreadyOnline(StartUpRunDetail::CStartUpRun &run)
{
    run.presence->SwitchToAnotherDevice("session-of-another-device");
    if (!run.driver->Launch())
        return nullptr;
    CUIDriver &driver = *run.driver;
    driver.GetGame().SetConnectivity(eREACH_WiFi);
    if (!run.RunUntil([&] { return driver.FindScreen(CAlreadyOnlineScreen::kName) != nullptr; }))
        return nullptr;
    return dynamic_cast<CAlreadyOnlineScreen *>(driver.FindScreen(CAlreadyOnlineScreen::kName));
}

TEST(AccountSafetyLaunch, TheAlreadyOnlineCountdownRunsOnTheFrameClockAndALateAnswerFindsNothing)
{
    SHeldCheck check;
    {
        StartUpRunDetail::CStartUpRun run(R"({"revision":12132})", "busy-player");
        CAlreadyOnlineScreen *screen = ReachAlreadyOnline(run);
        ASSERT_NE(screen, nullptr);
        CUIDriver &driver = *run.driver;
        // No "always_online" settings: a limit of 10 s.
        EXPECT_FLOAT_EQ(screen->GetLimit(), 10.0f);
        ASSERT_TRUE(driver.RunUntilPopupOpen(CAlreadyOnlineScreen::kName, kPopupFrames));
        driver.RunFrameWithStep(10.5);
        driver.RunFrameWithStep(0.0);
        ASSERT_EQ(check.sent, 1);
        EXPECT_EQ(driver.ReadText(CAlreadyOnlineScreen::kName, CAlreadyOnlineScreen::kRetryTextName), "Retrying...");
        // Another device still holds the account: the countdown starts again from the limit.
        check.Answer(true, "session-of-another-device");
        driver.RunFrameWithStep(0.5);
        driver.RunFrameWithStep(0.001);
        EXPECT_NEAR(screen->GetRemaining(), 9.5f, 0.01f);
        EXPECT_EQ(driver.ReadText(CAlreadyOnlineScreen::kName, CAlreadyOnlineScreen::kRetryTextName), "Retrying in 9");
        Picture(driver, "already_online_countdown.png");
        // An answer naming this device's own session frees the game.
        driver.RunFrameWithStep(10.0);
        ASSERT_EQ(check.sent, 2);
        ASSERT_FALSE(QXSession::Instance()->GetSessionID().empty());
        check.Answer(true, QXSession::Instance()->GetSessionID());
        ASSERT_TRUE(run.RunUntil([&] { return driver.FindScreen(CAlreadyOnlineScreen::kName) == nullptr; }, 60));
    }

    // Removed while its check is pending (the next launch opens it again), the screen is never reached by the
    // answer.
    StartUpRunDetail::CStartUpRun run(R"({"revision":12132})", "busy-player");
    CAlreadyOnlineScreen *screen = ReachAlreadyOnline(run);
    ASSERT_NE(screen, nullptr);
    CUIDriver &driver = *run.driver;
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlreadyOnlineScreen::kName, kPopupFrames));
    driver.RunFrameWithStep(10.5);
    ASSERT_EQ(check.sent, 3);
    CBaseScreen::MarkForClose(screen);
    ASSERT_TRUE(run.RunUntil([&] { return driver.FindScreen(CAlreadyOnlineScreen::kName) == nullptr; }, 60));
    check.Answer(false, "");
    driver.RunFrames(2);
}
} // namespace AccountSafetyLaunchTestDetail
