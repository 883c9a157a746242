/*
 * Takes the challenge pop-up from the main menu's button to a started match, or to an alert,
 * against a loopback web server. A challenge document is stored, an event naming it by gameId is
 * loaded, the button is tapped and the pop-up's steps are followed. SChallengeStorage points the
 * process-wide endpoint table and the game's replay manager at that server for as long as it
 * lives. Its RunUntil also delivers finished downloads, so waits for a download's outcome go
 * through it, while waits on the menu use idle.run. The event list is a singleton too, so both
 * tests finish by loading a null list into it.
 */
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Support/RecordingBytes.h"
#include "Support/TempFolderFileIO.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include "Game/Match/Managers/ReplayManager.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/TransitionScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace ChallengePopupLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;
// Given to both the loopback API and its document store, so the two agree on it.
const std::string kChallengeLaunchSecret = "C0FFEE0123456789";

// A loopback storage the running program's replay manager downloads from; the endpoint table goes back to its
// settings when it is gone.
struct SChallengeStorage
{
    // The order matters: the settings are saved before they are changed, the server exists before
    // its CA file and base URL are read, and the HTTP manager is told of that CA before the
    // endpoints get it.
    SChallengeStorage(Replays::CReplayManager &replays) : manager(replays)
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        saved = QXEndpoints::GetSettings();
        api = std::make_unique<CLoopbackWebAPI>(kChallengeLaunchSecret);
        docs = std::make_unique<CLoopbackAppDocs>(*api, "/docs", kChallengeLaunchSecret);
        http = CCurlHttpRequestManager::Create();
        ready = http->SetExtraTrustedCAFile(api->GetCAFile());
        QXEndpoints::SetHttpRequestManager(http.get());
        SQXWebAPISettings settings = saved;
        // Only the URL of the session's current environment changes, in a copy; the other settings
        // stay as saved.
        settings.storageURL[QXSession::Instance()->GetEnvironment()] = api->GetBaseURL() + "/docs";
        QXEndpoints::SetSettings(settings);
        // A refused CA file leaves ready false and skips Init through the short circuit.
        ready = ready && fileClient.Init(&fileIO, nullptr);
        manager.SetFileClient(&fileClient, &fileIO);
    }
    // Runs before any member is destroyed, so the replay manager drops its pointers to fileClient
    // and fileIO, and the endpoints their pointer to http, while those objects still exist.
    ~SChallengeStorage()
    {
        manager.SetFileClient(nullptr, nullptr);
        manager.ClearPendingRequests(Replays::CReplayManager::kNoOwner);
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(saved);
    }
    // The id must equal the event's gameId. With app id 7, "weekly1" is stored as
    // /appdocs/7/challenges/weekly1.
    void Store(const std::string &id, const std::string &text)
    {
        docs->SetFile("/appdocs/" + std::to_string(QXManager::Instance()->GetAppID()) + "/challenges/" + id, text);
    }
    // Frames run with the downloads' completions delivered, until the condition holds (20 s at most).
    bool RunUntil(SIdleMenu &idle, const std::function<bool()> &condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The inner test ends on the condition or on the deadline, so its result alone does not
        // tell which. The condition is asked once more to turn a timeout into false, and must
        // therefore bear being called again after it held.
        return idle.run.driver->RunUntil(
                   [&] {
                       // Delivered before the condition is tested, so a download that finished
                       // during this frame counts at once.
                       http->ProcessCompletedRequests();
                       return condition() || std::chrono::steady_clock::now() > deadline;
                   },
                   1000000) &&
               condition();
    }
    // Counts the file client's own tasks, so it can be asked even when the pop-up that wanted the
    // download is gone.
    bool Idle() const { return fileClient.GetImpl()->GetTaskCount() == 0; }

    // Reached through the idle menu's game. Both tests declare the storage after the menu, so it
    // is destroyed first and can still unhook itself here.
    Replays::CReplayManager &manager;
    SQXWebAPISettings saved;
    // Members are destroyed in reverse order: fileClient goes before the fileIO it was given, and
    // docs before the api it was built on.
    std::unique_ptr<CLoopbackWebAPI> api;
    std::unique_ptr<CLoopbackAppDocs> docs;
    std::unique_ptr<CCurlHttpRequestManager> http;
    CTempFolderFileIO fileIO;
    QXFileClient fileClient;
    // True only when the CA file was accepted and the file client started. A constructor cannot
    // return this, so the tests assert it before storing anything.
    bool ready = false;
};

// Both sides' player info, side 0's ticks reaching round 14 and side 1's round 12.
std::string LaunchChallengeRecording()
{
    // Kept in a variable because side 0's second tick is built with a pointer to it; side 1 has a
    // single tick and passes null.
    const LegacyNet::CGameNetTickMessage first = recording_bytes::RecordingTick(3, nullptr);
    // The header states the number of records: one handshake for each side plus the three ticks. A
    // record added below must be counted here too.
    std::string out = recording_bytes::RecordingHeader(2 * recording_bytes::kRecordingHandshakeRecords + 3);
    recording_bytes::PutRecordingHandshake(out, 0.5, 0);
    recording_bytes::PutRecordingHandshake(out, 1.0, 1);
    recording_bytes::PutRecordingRecord(out, 2.0, 0, first);
    recording_bytes::PutRecordingRecord(out, 3.0, 0, recording_bytes::RecordingTick(14, &first));
    recording_bytes::PutRecordingRecord(out, 4.0, 1, recording_bytes::RecordingTick(12, nullptr));
    return out;
}

// The map is quoted here, but loadout is pasted raw between the brackets, so the caller passes
// names already quoted and separated by commas. The rules icon is one the rules sheet lacks, which
// the first test relies on.
std::string LaunchChallengeMetadata(const std::string &map, const std::string &loadout)
{
    return R"({"map":")" + map + R"(","match_game_mode_string":"Assault","rules":"","rules_icon":"no_such_icon",)"
           R"("players":{"host":{"name":"Ann","loadout":[)" + loadout + R"(]},"guest":{"name":"Bo"}}})";
}

// The active challenge event of the menu's button, read as the server's list would give it.
void LoadChallengeEvent(const std::string &metadata)
{
    // The event runs from 0 until past the server's present time, so it is active when loaded.
    // Callers wait for the server time to be synced first, as the end is reckoned from it.
    const std::int64_t now = QXManager::Instance()->GetServerTime();
    const std::string list = R"([{"type": "zwqy_razirichallenge", "id": "challenge1", "start": 0, "end": )" +
                             std::to_string(now + 3600000) + R"(, "rewards": [], "metadata": )" + metadata + "}]";
    json_spirit::mValue events;
    // A fatal assertion needs a void function and leaves only this helper, not the test that
    // called it.
    ASSERT_TRUE(json_spirit::read(list, events));
    CSpecialEvents::Instance()->LoadSpecialEventList(events);
}

// Null when the pop-up is not running within 600 frames or the screen found is of another type;
// the callers assert on it.
CChallengePopup *OpenedPopup(SIdleMenu &idle)
{
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    if (!idle.run.driver->RunUntilScreenRunning(CChallengePopup::kName, 600))
        return nullptr;
    return dynamic_cast<CChallengePopup *>(screens->FindChildScreen(CChallengePopup::kName));
}

TEST(ChallengePopupLaunch, TheMenuButtonShowsTheDownloadedChallengeAndOKStartsItsMatchOnce)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CGameSystemPointers *systems = game.GetSystemPointers();
    CScreenManager *screens = game.m_pScreenManager;
    CLoc *loc = game.m_pLoc;
    ASSERT_TRUE(idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    systems->m_pProfile->SetTutorialComplete(true);
    SChallengeStorage storage(*systems->m_pReplayManager);
    ASSERT_TRUE(storage.ready);
    // A name that is no tower, then two towers: their icons stand in slots 0 and 1.
    storage.Store("weekly1", recording_bytes::RecordingDocument(
                                 LaunchChallengeMetadata("Meadow", R"("Nope","RodaReraru","ZadiDaviv")"),
                                 LaunchChallengeRecording()));
    LoadChallengeEvent(R"({"gameId":"weekly1","difficulty":"Easy","reward":60000,"playerInitialLives":0})");
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Button("RaziriChallenge") != nullptr; }));
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "RaziriChallenge"));
    CChallengePopup *popup = OpenedPopup(idle);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->GetChallenge().has_value());
    // The event gives playerInitialLives as 0 and names no profInitialLives; the challenge as read
    // holds 150 and 1000.
    EXPECT_EQ(popup->GetChallenge()->playerInitialLives, 150);
    EXPECT_EQ(popup->GetChallenge()->profInitialLives, 1000);
    EXPECT_EQ(idle.run.driver->ReadText(CChallengePopup::kName, "title"), loc->GetText(195));
    // The expected text is built from the game's own string table, so the check does not depend on
    // the wording of the string.
    EXPECT_EQ(idle.run.driver->ReadText(CChallengePopup::kName, "message"),
              loc->FormatChecked("LOC_ID_198", loc->GetText(198), {LocFormat::SArgument(40)}));
    // The event's reward of 60000 is not shown as given.
    EXPECT_EQ(idle.run.driver->ReadText(CChallengePopup::kName, "reward"), "1000");

    // The back key during the download is swallowed.
    ASSERT_TRUE(idle.run.RunUntil([&] { return popup->GetStep() >= CChallengePopup::eStep_Downloading; }));
    // The wait above also accepts a later step, so the key is tried only if the download is still
    // running.
    if (popup->GetStep() == CChallengePopup::eStep_Downloading)
    {
        idle.run.driver->PressBack();
        idle.run.driver->RunFrames(2);
        EXPECT_EQ(screens->FindChildScreen(CChallengePopup::kName), popup);
    }
    ASSERT_TRUE(storage.RunUntil(idle, [&] { return popup->GetStep() == CChallengePopup::eStep_Ready; }));
    // The higher of the two sides' last rounds, 14 and 12. The label shows the round after it, 15.
    EXPECT_EQ(popup->GetHighestRound(), 14);
    EXPECT_EQ(idle.run.driver->ReadText(CChallengePopup::kName, "round"), "Round 15");
    EXPECT_TRUE(popup->GetMapPreview()->IsShown());
    EXPECT_TRUE(popup->GetRulesIcon()->IsShown());
    EXPECT_EQ(popup->GetRulesIcon()->GetSpriteInfo(), nullptr) << "an icon missing from the rules sheet";
    EXPECT_NE(popup->GetTowerIcons()[0], nullptr);
    EXPECT_NE(popup->GetTowerIcons()[1], nullptr);
    EXPECT_EQ(popup->GetTowerIcons()[2], nullptr);
    // The whole list is checked, so a slot left without an icon must not keep spinning either.
    for (CSpinner *spinner : popup->GetTowerSpinners())
        EXPECT_FALSE(spinner->IsShown());
    if (idle.run.driver->HasGraphics())
    {
        EXPECT_FALSE(idle.run.driver->SaveScreenshot("challenge_popup.png").empty());
    }

    // OK twice: one match behind one loading screen.
    ASSERT_TRUE(idle.run.driver->Tap(CChallengePopup::kName, "OK"));
    ASSERT_TRUE(popup->HasStarted());
    // This tap is asserted as well: had it not landed, a single loading screen would prove
    // nothing.
    ASSERT_TRUE(idle.run.driver->Tap(CChallengePopup::kName, "OK"));
    std::size_t loaders = 0;
    // Counted over the children, because a search by name would return one screen even if there
    // were two.
    for (CBaseScreen *child : screens->GetChildren())
        loaders += child->GetName() == CTransitionScreen::kName ? 1 : 0;
    EXPECT_EQ(loaders, 1u);
    CSpecialEvents::Instance()->LoadSpecialEventList(json_spirit::mValue());
}

TEST(ChallengePopupLaunch, EveryFailureClosesThePopupAndTheMenuShowsItsAlert)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CGameSystemPointers *systems = game.GetSystemPointers();
    CScreenManager *screens = game.m_pScreenManager;
    ASSERT_TRUE(idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    systems->m_pProfile->SetTutorialComplete(true);
    SChallengeStorage storage(*systems->m_pReplayManager);
    ASSERT_TRUE(storage.ready);
    // A document beyond the size cap, and one whose recording does not split into two streams.
    storage.Store("big", "{\"pad\":\"" + std::string(2u << 20, 'x') + "\"}");
    // The recording holds one record, the player info of side 0, and nothing for side 1.
    storage.Store("onesided", recording_bytes::RecordingDocument(LaunchChallengeMetadata("park", ""), [] {
                      std::string out = recording_bytes::RecordingHeader(1);
                      recording_bytes::PutRecordingRecord(out, 0.0, 0, recording_bytes::RecordingPlayerInfo());
                      return out;
                  }()));
    const std::string prefix = std::string(CChallengePopup::kDownloadFailed) + "\n\n";
    struct SFailure
    {
        const char *gameId; // null: no challenge event
        const char *reason; // null: the server's reason, whatever it says
    };
    // "missing" is never stored, so its request itself fails; "big" and "onesided" exist on the
    // server and fail once they are read.
    const SFailure failures[] = {
        {nullptr, "No valid challenge selected."},
        {"missing", nullptr},
        {"big", "Challenge failed to parse."},
        {"onesided", "Challenge failed to parse."},
    };
    // The button comes with an event and stays when a refreshed list no longer has it.
    LoadChallengeEvent(R"({"gameId":"missing"})");
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Button("RaziriChallenge") != nullptr; }));
    for (const SFailure &failure : failures)
    {
        SCOPED_TRACE(failure.gameId != nullptr ? failure.gameId : "no event");
        if (failure.gameId != nullptr)
            LoadChallengeEvent(std::string(R"({"gameId":")") + failure.gameId + "\"}");
        else
            CSpecialEvents::Instance()->LoadSpecialEventList(json_spirit::mValue());
        ASSERT_TRUE(MenuTaps::TapMenu(idle, "RaziriChallenge"));
        CChallengePopup *popup = OpenedPopup(idle);
        ASSERT_NE(popup, nullptr);
        // The storage's wait serves the case without an event too, although that one has nothing
        // to download.
        ASSERT_TRUE(storage.RunUntil(idle, [&] { return screens->FindChildScreen(CAlertScreen::kName) != nullptr; }));
        EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "title"), "ERROR OCCURRED");
        const std::string message = idle.run.driver->ReadText(CAlertScreen::kName, "message");
        // A search backwards from position 0 can match only there, so 0 means the message begins
        // with the prefix.
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        if (failure.reason != nullptr)
        {
            // substr throws when it starts past the end; the minimum turns a message that is too
            // short into a failed comparison instead.
            EXPECT_EQ(message.substr(std::min(message.size(), prefix.size())), failure.reason);
        }
        else
        {
            // The server's wording is not fixed, so only its length is held to the limit.
            EXPECT_LE(message.size(), prefix.size() + CChallengePopup::kMaxReasonBytes);
        }
        EXPECT_EQ(screens->FindChildScreen(CChallengePopup::kName), nullptr);
        // Closed and waited for, so that the next case's wait cannot be met by this alert.
        CBaseScreen::MarkForClose(screens->FindChildScreen(CAlertScreen::kName));
        ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CAlertScreen::kName) == nullptr; }));
        idle.run.driver->RunFrames(2);
    }

    // A popup closed while its download runs is never called back.
    storage.Store("late", recording_bytes::RecordingDocument(LaunchChallengeMetadata("park", ""),
                                                             LaunchChallengeRecording()));
    LoadChallengeEvent(R"({"gameId":"late"})");
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "RaziriChallenge"));
    CChallengePopup *popup = OpenedPopup(idle);
    ASSERT_NE(popup, nullptr);
    // This wait does not itself deliver the storage's completions. The assertion after it makes
    // sure the download is still open, without which closing the pop-up would test nothing.
    ASSERT_TRUE(idle.run.RunUntil([&] { return popup->GetStep() != CChallengePopup::eStep_Request; }));
    ASSERT_EQ(popup->GetStep(), CChallengePopup::eStep_Downloading);
    CBaseScreen::MarkForClose(popup);
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CChallengePopup::kName) == nullptr; }));
    // Lets the orphaned download finish first: only when no task is left has a late completion had
    // its chance to raise an alert, and only then does finding none mean something.
    EXPECT_TRUE(storage.RunUntil(idle, [&] { return storage.Idle(); }));
    EXPECT_EQ(screens->FindChildScreen(CAlertScreen::kName), nullptr);
    CSpecialEvents::Instance()->LoadSpecialEventList(json_spirit::mValue());
}
} // namespace ChallengePopupLaunchTestDetail
