/*
 * Launches the game against local servers and checks how the main menu handles account events,
 * popup requests, save conflicts, medallion grants and store requests. A test brings the menu to
 * the state it needs, usually idle through SIdleMenu, sends events or taps, runs frames so that
 * queued work arrives, and then reads the menu, the profile or the captured analytics. Much of
 * what is tested sits in static settings, process flags and singletons that outlive a single game.
 * Small scope objects and explicit resets therefore restore that state, and they have to run
 * before the next case starts.
 */
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/Observer.h"
#include "Game/Profile/Settings.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/InputBlockScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/SaveDataScreen.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "IO/File/FileCloser.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/WebAPI/LoopbackGuild.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace MainMenuAccountLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

// Counts the save requests the menu queues.
class CSaveRequestCounter : public CObserver<CRequestSaveEvent>
{
public:
    // The event manager belongs to the launched game and outlives the counter, so the destructor
    // passes null in its place to end the listening.
    explicit CSaveRequestCounter(CEventManager *events) { Subscribe(events); }
    ~CSaveRequestCounter() override { Subscribe(nullptr); }
    void HandleEvent(CRequestSaveEvent *, bool &) override { ++count; }
    int count = 0;
};

// Collects the analytics events of the given names, with their values as "key=value;".
class CAnalyticsCapture
{
public:
    CAnalyticsCapture()
    {
        // The sink captures this and is held by a singleton, so the capture must stay at one
        // address for its whole life. Copying it would leave the sink writing into the first
        // object.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            std::string values;
            // Pairs are joined in the order GetValues yields them, and the tests compare whole
            // strings, so a change of that order changes the expected text. An event without
            // values is stored with an empty string.
            for (const auto &value : event.GetValues())
                values += value.first + "=" + value.second + ";";
            events.push_back({event.GetName(), values});
        });
    }
    // Clears the sink whichever capture set it, so two captures must not overlap: the end of one
    // would silence the other.
    ~CAnalyticsCapture() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    int Count(const std::string &name) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&name](const auto &event) { return event.first == name; }));
    }
    std::string Last(const std::string &name) const
    {
        // Walks from the newest event to the oldest, so a repeated event gives its latest values.
        for (auto event = events.rbegin(); event != events.rend(); ++event)
            if (event->first == name)
                return event->second;
        // The same result as for an event without values; Count tells the two apart.
        return std::string();
    }
    std::vector<std::pair<std::string, std::string>> events;
};

// Screen data that tells when it is freed.
class CCountedData : public IScreenData
{
public:
    // The counter is held by reference and written in the destructor, so it has to outlive the
    // data that is handed to the event.
    explicit CCountedData(int &freed) : m_freed(freed) {}
    ~CCountedData() override { ++m_freed; }

private:
    int &m_freed;
};

// The profile's upload goes nowhere: the tests answer for the cloud.
void SilenceUploads(CGameSystemPointers *bundle)
{
    // Both callbacks are dropped, so no upload result comes back this way. The tests send
    // ProfileUploadCompleted or ProfileUploadConflicted themselves and decide when each answer
    // arrives.
    bundle->m_pProfile->SetUploader(
        [](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t, std::uint64_t, bool) {
            return true;
        });
}

// Puts the static account settings back when the test's scope ends, including when a failed ASSERT
// returns early; otherwise a changed retry limit would carry over into the next test.
class CAccountSettingsScope
{
public:
    ~CAccountSettingsScope() { NProfile::SSettings::Reset(); }
};

// Follows six requests through the queue by counting freed screen data. Two are refused on
// arrival, which leaves GiftScreen, TipsPopup twice and InfoBoxPopUp. An unforced discard frees
// GiftScreen and the second TipsPopup. Forced discards then free the two requests that were marked
// to be kept.
TEST(MainMenuAccountLaunch, PopupRequestsQueueOnceWhenUniqueAndDiscardKeepsOnlyTheKeptOnes)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CEventManager *events = idle.run.driver->GetGame().GetSystemPointers()->m_pEventManager;
    int freed = 0;
    struct SRequest
    {
        // The three fields go straight into the event: the popup's name, whether it is refused
        // while that name is queued, and whether it survives an unforced discard.
        const char *name;
        bool unique;
        bool keep;
    };
    const SRequest requests[] = {
        {"GiftScreen", true, false},  {"GiftScreen", true, false},  {"TipsPopup", false, true},
        {"TipsPopup", false, false},  {"InfoBoxPopUp", false, true}, {"InfoBoxPopUp", true, false},
    };
    for (const SRequest &request : requests)
        events->SendEvent(
            new COpenMenuPopupEvent(request.name, -10, new CCountedData(freed), request.unique, request.keep));
    // The second unique request was dropped and its data freed; the last is dropped as the name is queued.
    EXPECT_EQ(freed, 2);
    // Taking the queue moves ownership to the test and leaves the menu's queue empty. That is why
    // the unique GiftScreen request is accepted again when the events are sent back with
    // release().
    std::vector<std::unique_ptr<COpenMenuPopupEvent>> all = idle.menu->TakeQueuedPopups(true);
    std::vector<std::string> names;
    for (const auto &queued : all)
        names.push_back(queued->sScreenName);
    EXPECT_EQ(names, (std::vector<std::string>{"GiftScreen", "TipsPopup", "TipsPopup", "InfoBoxPopUp"}));
    // Back in the queue, then discarded without force: only the kept requests stay, in order.
    for (auto &queued : all)
        events->SendEvent(queued.release());
    // Restarts the count for the discards alone. It is not reset again, so the later expectations
    // add up: 2 after the unforced discard, then 3, then 4.
    freed = 0;
    events->SendEvent(new CDiscardMenuPopupsEvent());
    EXPECT_EQ(freed, 2);
    std::vector<std::unique_ptr<COpenMenuPopupEvent>> kept = idle.menu->TakeQueuedPopups(true);
    ASSERT_EQ(kept.size(), 2u);
    for (const auto &queued : kept)
        EXPECT_TRUE(queued->bKeepOnDiscard) << queued->sScreenName;
    for (auto &queued : kept)
        events->SendEvent(queued.release());
    // Force overrides the keep mark, but only for the named popup here: TipsPopup goes while
    // InfoBoxPopUp stays queued.
    events->SendEvent(new CDiscardMenuPopupsEvent("TipsPopup", true));
    EXPECT_EQ(freed, 3);
    EXPECT_FALSE(idle.menu->IsPopupQueued("TipsPopup"));
    EXPECT_TRUE(idle.menu->IsPopupQueued("InfoBoxPopUp"));
    events->SendEvent(new CDiscardMenuPopupsEvent("", true));
    EXPECT_EQ(freed, 4);
    EXPECT_FALSE(idle.menu->HasQueuedPopups());
}

// Each case logs in with the blocker switched on and then fails the upload one time more than the
// limit allows. With limit 3, failures one to three each ask for a new save, and the fourth opens
// the question if help is on or closes the blocker if it is off. Limit 0 closes the blocker at the
// first failure without asking, and -1 keeps retrying.
TEST(MainMenuAccountLaunch, FailedUploadsRetryUpToTheLimitThenAskOrCloseTheBlocker)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    SilenceUploads(bundle);
    CEventManager *events = bundle->m_pEventManager;
    CAccountSettingsScope settingsScope;
    struct SCase
    {
        int limit;
        bool help;
        // For limits from 0 upwards this is the limit plus one, so the last failure is the one
        // that finds no retry left. With -1 there is no such point, and five failures simply
        // expect five retries.
        int failures;
        int retries;
        bool asks;
        bool blockerOpen;
    };
    const SCase cases[] = {
        {-1, true, 5, 5, false, true}, {-1, false, 5, 5, false, true}, {0, true, 1, 0, false, false},
        {0, false, 1, 0, false, false}, {3, true, 4, 3, true, true},   {3, false, 4, 3, false, false},
    };
    const QXError failure(2, "no answer", "transfer", "try again", 504);
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE("limit " + std::to_string(entry.limit) + (entry.help ? ", help" : ", no help"));
        // These flags are static and would carry over from the previous case, so they are cleared
        // before the login that starts this one.
        CMainMenuScreen::ResetProcessFlags();
        // The settings must be in place before LoginCompleted is sent, because the blocker opens
        // while that event is handled, with no frame in between.
        NProfile::SSettings::block_while_uploading = true;
        NProfile::SSettings::max_upload_retries = entry.limit;
        NProfile::SSettings::show_help_on_failure = entry.help;
        events->SendEvent(new LoginCompleted(1));
        ASSERT_NE(idle.menu->GetUploadAttemptsScreen(), nullptr);
        // Lets whatever the login queued arrive before the counter starts to listen, so that the
        // count holds the retries alone.
        idle.run.driver->RunFrames(2);
        CSaveRequestCounter saves(events);
        for (int i = 0; i < entry.failures; ++i)
            events->SendEvent(new ProfileUploadCompleted("profile.dat", false, failure));
        // The requests are queued: they arrive with the next frame.
        idle.run.driver->RunFrames(2);
        EXPECT_EQ(saves.count, entry.retries);
        CBaseScreen *confirmation = idle.run.driver->GetGame().m_pScreenManager->FindChildScreen("ConfirmationScreen");
        EXPECT_EQ(confirmation != nullptr, entry.asks);
        EXPECT_EQ(idle.menu->GetUploadAttemptsScreen() != nullptr, entry.blockerOpen);
        if (confirmation != nullptr)
        {
            auto *popup = dynamic_cast<CPopupScreenBase *>(confirmation);
            ASSERT_NE(popup, nullptr);
            // The popup needs frames to finish opening; the screenshot and the tap wait for that.
            ASSERT_TRUE(idle.run.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; }));
            EXPECT_EQ(idle.run.driver->ReadText("ConfirmationScreen", "title"), "ACCOUNT ERROR");
            EXPECT_FALSE(idle.run.driver->SaveScreenshot("main_menu_account_error.png").empty());
            // "Retry" starts a new round of attempts; "Use Local" closes the blocker.
            ASSERT_TRUE(idle.run.driver->Tap("ConfirmationScreen", "ConfirmYes_UploadAttempts"));
            // The tap on "Retry" makes a save request by itself, so with limit 3 the count goes
            // from 3 to 4.
            ASSERT_TRUE(idle.run.RunUntil([&] { return saves.count == entry.retries + 1; }));
            events->SendEvent(new ProfileUploadCompleted("profile.dat", false, failure));
            idle.run.driver->RunFrames(2);
            // One failure after the tap brings one more request, 5 with limit 3. This shows that
            // the attempts were counted afresh: with the old count still used up, the failure
            // would have asked again without a request.
            EXPECT_EQ(saves.count, entry.retries + 2);
            // The new round fails as well: the question comes back, and "Use Local" closes the blocker.
            CScreenManager *root = idle.run.driver->GetGame().m_pScreenManager;
            // The loop below stops as soon as it finds a question, so the answered one has to be
            // gone first.
            ASSERT_TRUE(idle.run.RunUntil([&] { return root->FindChildScreen("ConfirmationScreen") == nullptr; }));
            // The new round has already had one failure. With limit 3, up to three more make four,
            // the number that brings the question back.
            for (int i = 0; i < entry.limit && root->FindChildScreen("ConfirmationScreen") == nullptr; ++i)
            {
                events->SendEvent(new ProfileUploadCompleted("profile.dat", false, failure));
                idle.run.driver->RunFrames(2);
            }
            ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen("ConfirmationScreen", 600));
            ASSERT_TRUE(idle.run.driver->Tap("ConfirmationScreen", "ConfirmNo_UploadAttempts"));
            ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->GetUploadAttemptsScreen() == nullptr; }));
            // Waits for the question to leave the tree as well, so that the next case cannot find
            // it and take it for its own.
            ASSERT_TRUE(idle.run.RunUntil([&] {
                return idle.run.driver->GetGame().m_pScreenManager->FindChildScreen("ConfirmationScreen") == nullptr;
            }));
        }
        // A success closes whatever blocker is left.
        events->SendEvent(new ProfileUploadCompleted("profile.dat", true, QXError()));
        // The menu lets go of its blocker while the event is handled, but the screen itself leaves
        // the screen manager over later frames, hence the wait that follows.
        EXPECT_EQ(idle.menu->GetUploadAttemptsScreen(), nullptr);
        ASSERT_TRUE(idle.run.RunUntil([&] {
            return idle.run.driver->GetGame().m_pScreenManager->FindChildScreen(CInputBlockScreen::kName) == nullptr;
        }));
    }
}

// Sends the same login twice and expects one blocker, both as the menu's pointer and as a screen
// in the tree.
TEST(MainMenuAccountLaunch, ASecondLoginKeepsTheOpenBlocker)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    // The menu hears the game service while it lives.
    ASSERT_NE(bundle->m_pGameCenterInterface, nullptr);
    EXPECT_TRUE(bundle->m_pGameCenterInterface->HasDelegate(idle.menu));
    SilenceUploads(bundle);
    CAccountSettingsScope settingsScope;
    NProfile::SSettings::block_while_uploading = true;
    bundle->m_pEventManager->SendEvent(new LoginCompleted(1));
    CBaseScreen *blocker = idle.menu->GetUploadAttemptsScreen();
    ASSERT_NE(blocker, nullptr);
    bundle->m_pEventManager->SendEvent(new LoginCompleted(1));
    EXPECT_EQ(idle.menu->GetUploadAttemptsScreen(), blocker);
    idle.run.driver->RunFrames(2);
    int blockers = 0;
    // An unchanged pointer would not reveal a second blocker added beside the first, so the screen
    // manager's children are counted by name after two frames.
    for (CBaseScreen *child : idle.run.driver->GetGame().m_pScreenManager->GetChildren())
        blockers += child->GetName() == CInputBlockScreen::kName ? 1 : 0;
    EXPECT_EQ(blockers, 1);
    bundle->m_pEventManager->SendEvent(new ProfileUploadCompleted("profile.dat", true, QXError()));
    EXPECT_EQ(idle.menu->GetUploadAttemptsScreen(), nullptr);
}

// Runs through login results 0 to 7 without an origin, then repeats the failed result 7 with one.
// Each of the results 0 to 6 starts a session and 7 does not. A failure is reported as
// VeloSignInInfo only while an origin is waiting to be reported.
TEST(MainMenuAccountLaunch, LoginResultsStartTheSessionAndReportTheSignInOriginOnce)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    SilenceUploads(bundle);
    CAnalyticsCapture analytics;
    for (int state = 0; state <= 7; ++state)
    {
        SCOPED_TRACE("state " + std::to_string(state));
        CMainMenuScreen::ResetProcessFlags();
        // The capture collects over the whole loop, so each state is judged by the difference it
        // makes.
        const int before = analytics.Count("startSession");
        bundle->m_pEventManager->SendEvent(new LoginCompleted(state));
        EXPECT_EQ(analytics.Count("startSession") - before, state == 7 ? 0 : 1);
    }
    EXPECT_EQ(analytics.Count("login"), 1);
    EXPECT_EQ(analytics.Count("complete_registration"), 1);
    EXPECT_EQ(analytics.Last("complete_registration"), "registration_method=unknown;");
    // State 7 was among the results, yet nothing was reported, because no origin had been set.
    EXPECT_EQ(analytics.Count("VeloSignInInfo"), 0);
    const std::string session = analytics.Last("startSession");
    // The version and device differ between builds and machines, so fragments are matched instead
    // of the whole string. The leading semicolons pin down whole keys and their neighbours.
    EXPECT_NE(session.find("client_version="), std::string::npos);
    EXPECT_NE(session.find(";platform=iOS;device="), std::string::npos);
    EXPECT_NE(session.find(";ip_address=;os_language="), std::string::npos);

    CMainMenuScreen::SetSignInOrigin("SignInPopup:Settings");
    bundle->m_pEventManager->SendEvent(new LoginCompleted(7));
    // The second identical failure finds the origin used up and adds no report, so the count stays
    // at 1 until another origin is set.
    bundle->m_pEventManager->SendEvent(new LoginCompleted(7));
    EXPECT_EQ(analytics.Count("VeloSignInInfo"), 1);
    EXPECT_EQ(analytics.Last("VeloSignInInfo"),
              "fromAction=SignInPopup:Settings;state=QXSessionStateClosedLoginFailed;error=Unknown;");
    CMainMenuScreen::SetSignInOrigin("CReplaySelectScreen");
    // The error's arguments appear in another order in the report: code 3, then type "server",
    // reason "refused" and fix "none". The last argument, 500, is not in the text. Without an
    // error, as above, the report says "Unknown".
    bundle->m_pEventManager->SendEvent(new LoginCompleted(7, QXError(3, "refused", "server", "none", 500)));
    EXPECT_EQ(analytics.Count("VeloSignInInfo"), 2);
    EXPECT_EQ(analytics.Last("VeloSignInInfo"), "fromAction=CReplaySelectScreen;state=QXSessionStateClosedLoginFailed;"
                                                "error=Code: 3\nType: server\nReason: refused\nFix: none;");
    CMainMenuScreen::ResetProcessFlags();
}

// Offers five cloud copies to the menu. A copy that is too short, missing or addressed with ".."
// is answered with 1 at once and opens nothing; the five-byte file opens the choice.
TEST(MainMenuAccountLaunch, ASaveConflictOpensTheChoiceOnlyForARealCopyInsideTheCache)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    SilenceUploads(bundle);
    CBaseFileIO *files = bundle->m_pFileIO;
    ASSERT_NE(files, nullptr);
    const auto write = [files](const std::string &path, const std::string &bytes) {
        // The closer runs when the lambda returns, so each file is closed before the menu reads
        // it.
        std::unique_ptr<IFile, SFileCloser> file(files->OpenFile(path, files->m_cachePolicy, eFileOpenMode::Write));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->WriteString(bytes, IFile::NoSync));
    };
    // The two files lie on either side of the size limit: four bytes are refused and five are
    // accepted.
    write("conflict/four.theirs", "abcd");
    write("conflict/five.theirs", "abcde");
    // Taken before the first conflict, to show that neither a refusal nor the opened choice
    // changes the profile by itself.
    const std::uint64_t medallions = bundle->m_pProfile->GetMedallions();
    struct SCase
    {
        const char *folder;
        const char *name;
        bool opens;
    };
    const SCase cases[] = {
        {"conflict", "four.theirs", false},
        {"conflict", "missing.theirs", false},
        {"conflict", "../x", false},
        {"..", "conflict", false},
        {"conflict", "five.theirs", true},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(std::string(entry.folder) + "/" + entry.name);
        std::vector<int> answers;
        bundle->m_pEventManager->SendEvent(new ProfileUploadConflicted(
            entry.folder, entry.name,
            [&answers](QXConflictResolutionType answer) { answers.push_back(static_cast<int>(answer)); }));
        CBaseScreen *choice = idle.menu->FindChildScreen(SCloudProfileAvailableData::kScreenName);
        EXPECT_EQ(choice != nullptr, entry.opens);
        EXPECT_EQ(bundle->m_pProfile->GetMedallions(), medallions);
        if (!entry.opens)
        {
            // No frame has run since the event was sent, so a refusal is answered while it is
            // being handled, and exactly once.
            EXPECT_EQ(answers, std::vector<int>{1});
            continue;
        }
        EXPECT_TRUE(answers.empty());
        ASSERT_NE(choice, nullptr);
        EXPECT_FLOAT_EQ(choice->GetPriority(), -20.0f);
        auto *screen = dynamic_cast<CSaveDataScreen *>(choice);
        ASSERT_NE(screen, nullptr);
        // Five bytes are no profile: the cloud panel shows it unreadable and its choice is off.
        EXPECT_FALSE(screen->GetSummary(1).valid);
        EXPECT_TRUE(screen->GetSummary(0).valid);
        // Closed without a choice, the conflict is answered once, keeping the local file.
        CBaseScreen::MarkForClose(choice);
        // The callback writes to a vector local to this pass, so the pass must not end before the
        // screen has closed and given its answer.
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen(SCloudProfileAvailableData::kScreenName) == nullptr; }));
        EXPECT_EQ(answers, std::vector<int>{1});
    }
}

// The launched game with server settings holding these starting medallions.
struct SGiftRun
{
    explicit SGiftRun(const std::string &settings)
    {
        // Must happen before Reach launches the game, which reads the settings on its way to the
        // menu. The argument is pasted in as raw JSON, so it has to be a complete object such as
        // {"starting_medallions":500}.
        idle.run.docs->SetSettings(Md5Hex("2_5main"), R"({"settings":{"settings":)" + settings +
                                                           R"(,"versions":{"revision":12132}}})");
    }
    // The event list belongs to a singleton, so an empty list is loaded to keep this run's gift
    // out of the next case.
    ~SGiftRun() { CSpecialEvents::Instance()->LoadSpecialEventList(json_spirit::mArray()); }
    // Runs to the idle menu; before it, the gift event (when given) and a profile that is no longer fresh.
    CMainMenuScreen *Reach(const std::string &giftMetadata, bool fresh)
    {
        // The launch stops while the menu is still on its start-up walk. The gift and the
        // freshness are set in that gap, before the walk to idle on which the menu deals with
        // them.
        if (!idle.run.LaunchToMainMenu())
            return nullptr;
        bundle = idle.run.driver->GetGame().GetSystemPointers();
        if (!giftMetadata.empty())
        {
            auto event = std::make_unique<CSpecialEvents::SpecialEvent>();
            event->type = "zwqy_giftMedallions";
            event->id = "gift-1";
            event->start = 0;
            event->end = 4102444800000;
            json_spirit::mValue metadata;
            EXPECT_TRUE(json_spirit::read(giftMetadata, metadata));
            // The text has to parse to a JSON object, since get_obj is called on the result.
            event->metadata = metadata.get_obj();
            CSpecialEvents::Instance()->AddEvent(std::move(event));
        }
        if (!fresh)
            bundle->m_pProfile->ClearFresh();
        idle.menu = idle.run.Menu();
        if (idle.menu == nullptr || !idle.RunTo(CMainMenuScreen::eIdle))
            return nullptr;
        return idle.menu;
    }
    SIdleMenu idle;
    // Null until Reach has launched the game, so it is used only after Reach has returned a menu.
    CGameSystemPointers *bundle = nullptr;
};

// Each case is a new launch with its own settings and gift. An amount of 500 is added to the
// profile, while 5000000 and the string "500" grant nothing. A gift of 25 becomes a pending gift
// and leaves the medallions as they were; a gift of -3 is neither handed over nor marked as
// claimed.
TEST(MainMenuAccountLaunch, StartingMedallionsAndEventGiftsAreGrantedOnceInOneSave)
{
    struct SCase
    {
        const char *settings;
        const char *gift;
        bool fresh;
        std::uint64_t medallions;
        std::size_t gifts;
        bool claimed;
    };
    const SCase cases[] = {
        {R"({"starting_medallions":0})", "", true, 0, 0, false},
        {R"({"starting_medallions":500})", "", true, 500, 0, false},
        {R"({"starting_medallions":5000000})", "", true, 0, 0, false},
        {R"({"starting_medallions":"500"})", "", true, 0, 0, false},
        // A fresh profile is marked as having had the gift without receiving it.
        {R"({"starting_medallions":500})", R"({"noOfMedallions":25})", true, 500, 0, true},
        {R"({})", R"({"noOfMedallions":25,"titleStr":"Hello %s","messageStr":"For you"})", false, 0, 1, true},
        {R"({})", R"({"noOfMedallions":-3})", false, 0, 0, false},
    };
    // Expected amounts are relative to a newly made profile, so they hold whatever that profile
    // starts with.
    const std::uint64_t base = CPlayerProfileV1().GetMedallions();
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(std::string(entry.settings) + " " + entry.gift);
        SGiftRun run(entry.settings);
        ASSERT_NE(run.Reach(entry.gift, entry.fresh), nullptr);
        // Where no claim is expected the condition holds at once; the three frames after it give a
        // wrong grant time to show.
        ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.idle.menu->AreGiftsForEventsDone() || !entry.claimed; }));
        run.idle.run.driver->RunFrames(3);
        CPlayerProfileV1 *profile = run.bundle->m_pProfile;
        EXPECT_EQ(profile->GetMedallions(), base + entry.medallions);
        EXPECT_EQ(profile->GetPendingGifts().size(), entry.gifts);
        EXPECT_EQ(profile->IsEventGiftClaimed("gift-1"), entry.claimed);
        if (entry.gifts == 1)
        {
            EXPECT_EQ(profile->GetPendingGifts()[0].medallions, 25);
            // The title is kept as sent, with its %s not yet filled in.
            EXPECT_EQ(profile->GetPendingGifts()[0].title, "Hello %s");
        }
        // Granted starting medallions end the profile's fresh state, so no later menu grants them again.
        EXPECT_EQ(profile->IsFresh(), entry.fresh && entry.medallions == 0);
    }
}
} // namespace MainMenuAccountLaunchTestDetail

namespace MainMenuAccountLaunchTestDetail
{
// Clans switched on for a walk; off again at its end.
struct SClansOn
{
    // The switch is static. The test declares this object before its game, so clans are on during
    // the launch and go off after the game has been destroyed.
    SClansOn() { NGuild::SSettings::SetEnabled(true); }
    ~SClansOn() { NGuild::SSettings::SetEnabled(false); }
};

// The menu's CLANS button opens the popup of the player's clan; true once it has its tabs and is still.
bool OpenOwnClan(SIdleMenu &idle)
{
    CUIDriver &driver = *idle.run.driver;
    if (!MenuTaps::TapMenu(idle, "Guilds") || !driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600))
        return false;
    auto *info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    // The tabs arrive with the fetched clan, so the wait covers the fetch, a tab screen still
    // being opened and the shop tab itself. The caller can then tap that tab straight away.
    return info != nullptr && idle.run.RunUntil([info] {
        const std::vector<std::string> &tabs = info->GetTabNames();
        return !info->IsFetching() && info->GetPendingTabScreen() == nullptr &&
               std::find(tabs.begin(), tabs.end(), "GuildShopScreen") != tabs.end();
    });
}

// Asks for the store in three situations: during the start-up walk, where nothing may change, from
// the clan popup at idle, and while the store is already open. It then leaves the store and opens
// it again from a news entry.
TEST(MainMenuAccountLaunch, TheStoreOpensFromIdleAndNotWhileTheMenuIsBusyWithoutASubScreen)
{
    const std::string player = "clan-shopper";
    SClansOn clans;
    SIdleMenu idle(player);
    CLoopbackGuild &guild = idle.run.servers->GetGuild();
    const std::string clan = guild.AddClan("Keepers", player);
    // The server has to list the player as a member; the profile gets its own record of the
    // membership later, before the clan popup is opened.
    guild.AddMember(clan, player);
    ASSERT_TRUE(idle.run.LaunchToMainMenu());
    idle.menu = idle.run.Menu();
    ASSERT_NE(idle.menu, nullptr);
    // The refusal below means something only while the walk is still running, so this is checked
    // first.
    ASSERT_NE(idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
    const std::size_t before = idle.menu->GetStateHistory().size();
    const CMainMenuScreen::eState busy = idle.menu->GetMenuState();
    // No input asks for the store during the start-up walk (the clan popup opens from the idle menu only); this
    // stands for a request from code then.
    idle.menu->OpenStoreWithCategory({1024, 0, 0}, "GuildInfoScreen");
    EXPECT_EQ(idle.menu->GetMenuState(), busy);
    // The history would betray a state that was entered and left again, which comparing the
    // current state alone would miss.
    EXPECT_EQ(idle.menu->GetStateHistory().size(), before);
    EXPECT_EQ(idle.menu->FindChildScreen("StoreScreen"), nullptr);

    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->AddGuildMembership(clan, "Keepers", false);
    ASSERT_TRUE(OpenOwnClan(idle));
    // The clan popup's STORE tab opens the store on the clan's category, returning to the popup.
    const std::size_t mark = idle.menu->GetStateHistory().size();
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CGuildInfoScreen::kName, "GuildShopScreen"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenOverMenu));
    // The whole path since the mark is compared, so a detour through another state fails too.
    EXPECT_EQ(idle.HistorySince(mark), (std::vector<CMainMenuScreen::eState>{CMainMenuScreen::eSlideDownToSubScreen,
                                                                             CMainMenuScreen::eSubScreenOverMenu}));
    auto *store = dynamic_cast<CStoreScreen *>(idle.menu->FindChildScreen("StoreScreen"));
    ASSERT_NE(store, nullptr);
    auto *data = dynamic_cast<SStoreScreenData *>(store->GetScreenData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->sReturnScreen, "GuildInfoScreen");
    // The refused request used the same category and return screen but left no store behind, so
    // these values come from the tap on the tab.
    EXPECT_EQ(data->category[0], 1024u);
    // The open store refuses to leave toward itself: a second request changes nothing. No input asks for the
    // store over it (it hides the overlay's buy buttons); this stands for a request from code then.
    const std::size_t again = idle.menu->GetStateHistory().size();
    idle.menu->OpenStore(std::make_unique<SStoreScreenData>());
    EXPECT_EQ(idle.menu->GetStateHistory().size(), again);

    // A news entry asking for the store goes through the same handler as a tap. The store opened on its
    // category's strip: back shows the grid, and back again leaves.
    idle.run.driver->PressBack();
    // The two back presses do different things, so the second waits until the first has brought up
    // the grid.
    ASSERT_TRUE(idle.run.RunUntil([&] { return store->GetViewState() == CStoreScreen::eGrid; }));
    idle.run.driver->PressBack();
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    // The menu can be idle before the closed store has left its children. Without this wait, the
    // last check could find the old store in place of a new one.
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("StoreScreen") == nullptr; }));
    ASSERT_TRUE(MenuTaps::TapNewsEntry(idle, "newsStore", 0, "Store", ""));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenOverMenu));
    EXPECT_NE(idle.menu->FindChildScreen("StoreScreen"), nullptr);
}
} // namespace MainMenuAccountLaunchTestDetail

namespace MainMenuAccountLaunchTestDetail
{
// Runs a game on the saved data the last one kept, with starting medallions on offer, to its idle menu; the
// medallions the profile holds there.
std::uint64_t MedallionsAfterARunOnKeptData(int offered, bool killedBeforeTheGrantIsSaved = false)
{
    StartUpRunDetail::CStartUpRun run(R"({"revision":12132})", "", true);
    // Set before the launch, as in SGiftRun; a different amount for each run shows which run's
    // offer was taken.
    run.docs->SetSettings(Md5Hex("2_5main"), R"({"settings":{"settings":{"starting_medallions":)" +
                                                 std::to_string(offered) + R"(},"versions":{"revision":12132}}})");
    EXPECT_TRUE(run.LaunchToMainMenu());
    CMainMenuScreen *menu = run.Menu();
    // Zero can match none of the expected sums, which all add at least 500, so a missing menu also
    // fails the caller's comparison.
    if (menu == nullptr)
        return 0;
    if (killedBeforeTheGrantIsSaved)
    {
        // The process dies as the grant is written: nothing of this run from then on reaches the disk.
        EXPECT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIntroSlideIn; },
                                 StartUpRunDetail::kMenuWalkSeconds));
        // Saving has to stop before the grant, so the run is halted at the slide-in first. The
        // grant still reaches the profile in memory.
        run.driver->GetGame().GetSystemPointers()->m_pProfile->DisableSaving();
    }
    EXPECT_TRUE(run.RunUntil([&] { return menu->AreGiftsForEventsDone(); }, StartUpRunDetail::kMenuWalkSeconds));
    CPlayerProfileV1 *profile = run.driver->GetGame().GetSystemPointers()->m_pProfile;
    // A save the one-a-second rule held back is made a second later, as the running game's retry would.
    if (!killedBeforeTheGrantIsSaved && profile->IsDirty())
    {
        // The remembered second must be forgotten first, or the same rule could hold this save
        // back as well.
        CPlayerProfileV1::ForgetLastSaveSecond();
        profile->Save(run.driver->GetGame().GetSystemPointers()->m_pFileIO, nullptr);
    }
    // Read from memory, so a killed run reports its grant too; whether it reached the disk is
    // shown by the next run.
    return profile->GetMedallions();
}

// Runs the game five times on two sets of saved data. In the first set, 500 is granted and saved,
// so the later offer of 700 adds nothing. In the second, the 500 is lost with the killed run, so
// the next start grants 700, giving base + 700 and not base + 1200, and the offer of 900 after it
// is ignored.
TEST(MainMenuAccountLaunch, StartingMedallionsAreGrantedOnceAcrossARestart)
{
    const std::uint64_t base = CPlayerProfileV1().GetMedallions();
    StartUpRunDetail::CStartUpRun::ForgetSavedData();
    // The last save's second is static and outlives a game. A run that starts within the same
    // second would otherwise have its first save held back.
    CPlayerProfileV1::ForgetLastSaveSecond();
    EXPECT_EQ(MedallionsAfterARunOnKeptData(500), base + 500);
    CPlayerProfileV1::ForgetLastSaveSecond();
    // The grant was saved with the profile's end of freshness: the next start (offering another amount, which a
    // fresh profile would take) grants nothing more.
    EXPECT_EQ(MedallionsAfterARunOnKeptData(700), base + 500);

    StartUpRunDetail::CStartUpRun::ForgetSavedData();
    CPlayerProfileV1::ForgetLastSaveSecond();
    EXPECT_EQ(MedallionsAfterARunOnKeptData(500, true), base + 500);
    CPlayerProfileV1::ForgetLastSaveSecond();
    // The grant never reached the disk: the next start grants once.
    EXPECT_EQ(MedallionsAfterARunOnKeptData(700), base + 700);
    CPlayerProfileV1::ForgetLastSaveSecond();
    EXPECT_EQ(MedallionsAfterARunOnKeptData(900), base + 700);
    // Removes the saved profile so that later tests do not start from its medallions.
    StartUpRunDetail::CStartUpRun::ForgetSavedData();
}
} // namespace MainMenuAccountLaunchTestDetail
