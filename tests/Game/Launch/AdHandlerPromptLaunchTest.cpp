#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/TutorialMatch.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/CrossPromoPopup.h"
#include "Game/UI/Screens/Menu/EventInfoPopup.h"
#include "Game/UI/Screens/Menu/OfferwallPromptPopup.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/UI/Widgets/DownloadedSprite/DownloadedSprite.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Core.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/LocalServers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AdHandlerPromptLaunchDetail
{
using StartUpRunDetail::CStartUpRun;

constexpr int kPromptOpenFrames = 600;
constexpr int kPromptWalkSeconds = 120;
constexpr const char *kPromptPlayer = "offerwall-prompt-player-1";
// An advertising identifier of the form the bank takes for a device's wallet.
constexpr const char *kPromptAdvertisingID = "5a7ed000-0000-4000-8000-000000000002";
// Between the offerwall prompt's least score (20) and the starter pack's (40), so only the former is due.
constexpr std::uint64_t kPromptBattleScore = 30;

struct SPromptDevice
{
    SPromptDevice() { CCore::SetAdvertisingIdentifier(kPromptAdvertisingID); }
    ~SPromptDevice() { CCore::SetAdvertisingIdentifier(""); }
};

bool PopupOpen(CUIDriver &driver, const char *name)
{
    const auto *popup = dynamic_cast<const CPopupScreenBase *>(driver.FindScreen(name));
    return popup != nullptr && popup->GetState() == CBaseScreen::eState_Running &&
           popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
}


// Opens a ghost match, surrenders it and goes home from its result; the step that failed, empty once the match
// screen is gone.
std::string SurrenderAMatchAndGoHome(CUIDriver &driver, const C_AdHandler &ads)
{
    if (OpenLocalGhostMatch(driver, kPromptOpenFrames) == nullptr)
        return "the match did not open";
    driver.PressBack();
    if (!driver.RunUntil([&] { return PopupOpen(driver, CConfirmationScreen::kName); }, kPromptOpenFrames))
        return "back asked nothing";
    if (!driver.Tap(CConfirmationScreen::kName, CConfirmationScreen::kYesPrefix) ||
        !driver.RunUntilScreenRunning("EndGameScreen", kPromptOpenFrames))
        return "surrendering showed no result";
    auto *result = dynamic_cast<CEndGameScreen *>(driver.FindScreen("EndGameScreen"));
    if (result == nullptr ||
        !driver.RunUntil([&] { return result->GetState() == CEndGameScreen::eState_Waiting; }, kPromptOpenFrames))
        return "the result did not come to rest";
    // Its buttons take taps once they have come in.
    driver.RunFrames(60);
    if (!ads.IsPromptAfterMatchPending())
        return "the finished match left no prompt";
    CFlashingButton *home = result->GetButton("Home");
    CVec2 centre;
    if (home == nullptr || !home->GetWorldCentre(centre))
        return "the result has no Home";
    driver.TapAt(centre);
    if (!driver.RunUntil([&] { return driver.FindScreen("GameScreen") == nullptr; }, kPromptOpenFrames))
    {
        driver.SaveScreenshot("prompt_walk_home_stuck.png");
        return "Home did not leave the match";
    }
    return "";
}

// A medallion multiplier that asks for its popup, active from the start of time until three days after the moment
// the servers' clock starts at.
bool LoadMedallionEvent()
{
    json_spirit::mValue list;
    return CSpecialEvents::Instance() != nullptr &&
           json_spirit::read(R"([{"type": "zwqy_multiplierMedallions", "id": "prompt-double", "start": 0,
                                  "end": 1700259200000, "rewards": [], "description": "Every win pays twice!",
                                  "metadata": {"multiplier": 2, "showPopup": true}}])",
                             list) &&
           !CSpecialEvents::Instance()->LoadSpecialEventList(list).empty();
}

// The events of the settings the servers ship at nowMS, their notices' pictures in the servers' documents.
bool LoadServedNotices(const CLocalServers &servers, std::uint64_t nowMS)
{
    json_spirit::mValue document;
    if (CSpecialEvents::Instance() == nullptr ||
        !json_spirit::read(CLocalServers::ShippedSettings(nowMS, servers.GetDocsURL()), document))
        return false;
    const json_spirit::mValue &events = document.get_obj().at("settings").get_obj().at("events");
    return CSpecialEvents::Instance()->LoadSpecialEventList(events).count(CVornSpecialEvents::WelcomeEvent::kType) == 1;
}
} // namespace AdHandlerPromptLaunchDetail

using namespace AdHandlerPromptLaunchDetail;

// A signed-in player whose device's offerwall wallet has been read surrenders a match and goes home: back on the
// main menu the ad handler's chooser opens the offerwall prompt once, counted in the profile, and its "Close"
// leaves the player on the menu. After the next match an active event's information is shown instead.
TEST(AdHandlerPromptLaunch, AfterAMatchTheMenuShowsOnePromptTheOfferwallThenAnEventsInformation)
{
    SPromptDevice device;
    CStartUpRun run(R"({"revision":12132})", kPromptPlayer);
    std::vector<std::string> shown;
    QFAnalytics::Instance()->SetEventSink([&shown](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() != "shownAdOrPrompt")
            return;
        for (const auto &value : event.GetValues())
            shown.push_back(value.first + "=" + value.second);
    });
    struct SForgetSink
    {
        ~SForgetSink() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    } forgetSink;

    ASSERT_TRUE(run.LaunchToMainMenu());
    CUIDriver &driver = *run.driver;
    CZorbsXR9Game &game = driver.GetGame();
    C_AdHandler *ads = game.GetAdHandler();
    ASSERT_NE(ads, nullptr);
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle && game.IsAdBankReady(); },
                             kPromptWalkSeconds));
    EXPECT_TRUE(ads->HasOfferProvider()) << "the device's offerwall wallet is read";
    CPlayerProfileV1 &profile = *game.GetSystemPointers()->m_pProfile;
    profile.m_levels.VornCore = kPromptBattleScore;
    ASSERT_EQ(profile.m_social.AdTrackingData.NOfferwallPrompts, 0);
    // Idle without a match before: no prompt.
    driver.RunFrames(30);
    EXPECT_EQ(driver.FindScreen(OfferwallPromptPopup::kName), nullptr);

    ASSERT_EQ(SurrenderAMatchAndGoHome(driver, *ads), "");
    menu = nullptr;
    ASSERT_TRUE(run.RunUntil([&] {
        menu = run.Menu();
        return menu != nullptr && PopupOpen(driver, OfferwallPromptPopup::kName);
    }, kPromptWalkSeconds)) << "score " << profile.GetBattleScore() << ", prompts "
                            << profile.m_social.AdTrackingData.NOfferwallPrompts;
    EXPECT_FALSE(ads->IsPromptAfterMatchPending());
    EXPECT_EQ(profile.m_social.AdTrackingData.NOfferwallPrompts, 1);
    // Stored at the server time, which the servers started at a fixed moment.
    EXPECT_GE(profile.m_social.AdTrackingData.TLOfferwallPrompt, 1700000000000u);
    EXPECT_LE(profile.m_social.AdTrackingData.TLOfferwallPrompt,
              static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime()));
    EXPECT_EQ(shown, std::vector<std::string>({"typeShown=Offerwall_Prompt"}));
    EXPECT_EQ(driver.ReadText(OfferwallPromptPopup::kName, "bubble"),
              "Earn free medallions by completing offers in the store!");
    driver.RunFrames(10);
    EXPECT_FALSE(driver.SaveScreenshot("offerwall_prompt_after_match.png").empty());

    ASSERT_TRUE(driver.Tap(OfferwallPromptPopup::kName, OfferwallPromptPopup::kCloseName));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(OfferwallPromptPopup::kName) == nullptr; },
                                kPromptOpenFrames));
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; }, kPromptWalkSeconds));
    driver.RunFrames(30);
    // Shown once: the menu at rest again asks for nothing more.
    EXPECT_EQ(driver.FindScreen(OfferwallPromptPopup::kName), nullptr);
    EXPECT_EQ(profile.m_social.AdTrackingData.NOfferwallPrompts, 1);
    EXPECT_FALSE(driver.SaveScreenshot("offerwall_prompt_closed_menu.png").empty());

    // The next match, with a medallion multiplier on: its information comes first, once, and "LATER!" closes it
    // (the offerwall prompt is not due again for an hour).
    ASSERT_TRUE(LoadMedallionEvent());
    ASSERT_EQ(SurrenderAMatchAndGoHome(driver, *ads), "");
    ASSERT_TRUE(run.RunUntil([&] {
        menu = run.Menu();
        return menu != nullptr && PopupOpen(driver, CEventInfoPopup::kName);
    }, kPromptWalkSeconds));
    EXPECT_EQ(driver.ReadText(CEventInfoPopup::kName, "title"), "DOUBLE MEDALLIONS");
    EXPECT_EQ(driver.ReadText(CEventInfoPopup::kName, "text"), "Every win pays twice!");
    EXPECT_TRUE(profile.IsEventSeen("prompt-double"));
    driver.RunFrames(10);
    EXPECT_FALSE(driver.SaveScreenshot("event_info_after_match.png").empty());
    ASSERT_TRUE(driver.Tap(CEventInfoPopup::kName, "Later"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CEventInfoPopup::kName) == nullptr; },
                                kPromptOpenFrames));
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; }, kPromptWalkSeconds));
    EXPECT_EQ(driver.FindScreen(OfferwallPromptPopup::kName), nullptr);
    EXPECT_EQ(profile.m_social.AdTrackingData.NOfferwallPrompts, 1);
    EXPECT_EQ(shown.size(), 1u);
}

// A player below the offerwall prompt's score finishes a match: back on the menu the chooser shows the promotion
// of another title that the local servers serve (their own picture, an address on the allowed hosts), counted in
// the profile; GET IT opens that address and closes the popup, leaving the player on the menu.
TEST(AdHandlerPromptLaunch, AfterAMatchTheServedPromotionOfAnotherTitleShowsAndOpensItsAddress)
{
    CStartUpRun run(R"({"revision":12132})", "cross-promo-player-1");
    run.servers->ServePromotion();
    std::vector<std::string> opened;
    CCore::SetURLOpener([&opened](const std::string &url) {
        opened.push_back(url);
        return true;
    });
    struct SForgetOpener
    {
        ~SForgetOpener() { CCore::SetURLOpener(nullptr); }
    } forgetOpener;

    ASSERT_TRUE(run.LaunchToMainMenu());
    CUIDriver &driver = *run.driver;
    C_AdHandler *ads = driver.GetGame().GetAdHandler();
    ASSERT_NE(ads, nullptr);
    QXCrossPromo *promos = QXManager::Instance()->GetCrossPromo();
    ASSERT_NE(promos, nullptr);
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.RunUntil([&] {
        return menu->GetMenuState() == CMainMenuScreen::eIdle && promos->IsFinished() && !promos->IsBusy();
    }, kPromptWalkSeconds));
    const SQXPromo *promo = promos->FindPromo("landscape");
    ASSERT_NE(promo, nullptr) << "the servers' promotion was not read";
    EXPECT_EQ(promo->link, CLocalServers::kPromotionAddress);
    EXPECT_EQ(promo->appID, CLocalServers::kPromotedAppID);
    EXPECT_TRUE(CVornSpecialEvents::IsAllowedURL(promo->link)) << "the shipped launch settings allow its host";
    CPlayerProfileV1 &profile = *driver.GetGame().GetSystemPointers()->m_pProfile;
    profile.m_levels.VornCore = 0;
    ASSERT_EQ(profile.m_social.AdTrackingData.NCrossPromo, 0);

    ASSERT_EQ(SurrenderAMatchAndGoHome(driver, *ads), "");
    ASSERT_TRUE(run.RunUntil([&] {
        menu = run.Menu();
        return menu != nullptr && PopupOpen(driver, CCrossPromoPopup::kName);
    }, kPromptWalkSeconds));
    EXPECT_EQ(profile.m_social.AdTrackingData.NCrossPromo, 1);
    EXPECT_FALSE(driver.ReadText(CCrossPromoPopup::kName, "text").empty());
    driver.RunFrames(10);
    EXPECT_FALSE(driver.SaveScreenshot("cross_promo_after_match.png").empty());

    ASSERT_TRUE(driver.Tap(CCrossPromoPopup::kName, "Open"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CCrossPromoPopup::kName) == nullptr; },
                                kPromptOpenFrames));
    EXPECT_EQ(opened, std::vector<std::string>({CLocalServers::kPromotionAddress}));
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; }, kPromptWalkSeconds));
    driver.RunFrames(30);
    EXPECT_EQ(driver.FindScreen(CCrossPromoPopup::kName), nullptr);
}

// With the servers' welcome and clan-migration notices served, the first match's way home shows the welcome over
// its picture, fetched from the servers at the device's resolution, and the next match's the clan migration's;
// each OK leaves the menu at rest, and neither shows again.
TEST(AdHandlerPromptLaunch, AfterEachMatchTheMenuShowsTheWelcomeThenTheClanMigrationWithTheirServedPictures)
{
    CStartUpRun run(R"({"revision":12132})", "notice-player-1");
    ASSERT_TRUE(run.LaunchToMainMenu());
    CUIDriver &driver = *run.driver;
    CZorbsXR9Game &game = driver.GetGame();
    C_AdHandler *ads = game.GetAdHandler();
    ASSERT_NE(ads, nullptr);
    CMainMenuScreen *menu = run.Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; }, kPromptWalkSeconds));
    CPlayerProfileV1 &profile = *game.GetSystemPointers()->m_pProfile;
    // The events the servers' settings carry at the harness's server time; the pictures they name are the
    // servers' own.
    ASSERT_TRUE(QXManager::Instance()->IsServerTimeSynced());
    ASSERT_TRUE(LoadServedNotices(*run.servers, static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime())));
    struct SNotice
    {
        const char *id;
        const char *title;
        const char *texture;
        const char *picture;
    };
    const SNotice notices[] = {
        {CLocalServers::kWelcomeEventID, "WELCOME!", "welcome_high", "welcome_notice_after_match.png"},
        {CLocalServers::kClanMigrationEventID, "CLANS ARE MOVING", "clanmigration_high",
         "clan_migration_notice_after_match.png"},
    };
    for (const SNotice &notice : notices)
    {
        SCOPED_TRACE(notice.id);
        ASSERT_EQ(SurrenderAMatchAndGoHome(driver, *ads), "");
        ASSERT_TRUE(run.RunUntil([&] {
            menu = run.Menu();
            return menu != nullptr && PopupOpen(driver, CEventInfoPopup::kName);
        }, kPromptWalkSeconds));
        EXPECT_EQ(driver.ReadText(CEventInfoPopup::kName, "title"), notice.title);
        EXPECT_FALSE(driver.ReadText(CEventInfoPopup::kName, "text").empty());
        EXPECT_TRUE(profile.IsEventSeen(notice.id));
        const auto *popup = dynamic_cast<const CEventInfoPopup *>(driver.FindScreen(CEventInfoPopup::kName));
        ASSERT_NE(popup, nullptr);
        const CDownloadedSprite *picture = popup->GetDownloadedPicture();
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(run.RunUntil([&] { return picture->GetState() != CDownloadedSprite::eState_Downloading &&
                                              picture->GetState() != CDownloadedSprite::eState_Fetched; },
                                 kPromptWalkSeconds));
        EXPECT_EQ(picture->GetState(), CDownloadedSprite::eState_Shown);
        EXPECT_EQ(picture->GetTextureName(), notice.texture);
        EXPECT_FLOAT_EQ(picture->GetPosition().y,
                        static_cast<float>(CLocalServers::kWelcomePictureY - C_AdHandler::kPictureNoticeLift));
        driver.RunFrames(10);
        EXPECT_FALSE(driver.SaveScreenshot(notice.picture).empty());
        ASSERT_TRUE(driver.Tap(CEventInfoPopup::kName, "OK"));
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CEventInfoPopup::kName) == nullptr; },
                                    kPromptOpenFrames));
        ASSERT_TRUE(run.RunUntil([&] { return menu->GetMenuState() == CMainMenuScreen::eIdle; }, kPromptWalkSeconds));
    }
    EXPECT_FALSE(ads->ShowPictureNotice(profile, QXManager::Instance()->GetServerTime()));
}
