#include "Game/Launch/CaptionLayout.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/MissingAssets.h"
#include "Game/Launch/StartUpRun.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Profile/Settings.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Screens/Menu/Account/AgeGatePromptPopup.h"
#include "Game/UI/Screens/Menu/Account/ExistingAccountPopup.h"
#include "Game/UI/Screens/Menu/Account/LinkAccountPopup.h"
#include "Game/UI/Screens/Menu/Account/LinkPromptPopup.h"
#include "Game/UI/Screens/Menu/Account/LoginScreen.h"
#include "Game/UI/Screens/Menu/Account/QXLoginInputBlockingScreen.h"
#include "Game/UI/Screens/Menu/Account/SignInPopup.h"
#include "Game/UI/Screens/Menu/AccountSignIn.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/App/WebPopupInterface.h"
#include "Game/UI/Screens/Menu/Guilds/GuildTOCScreen.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXLoginWebViewHeadless.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Support/AnalyticsCapture.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <functional>

namespace AccountPopupsLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

// What an opener's handler heard: the button's name and the callback kind, in order.
class CHeardPresses : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override
    {
        presses.emplace_back(button != nullptr ? button->GetName() : std::string(), static_cast<int>(info.event));
    }
    std::vector<std::pair<std::string, int>> presses;
};

class CBlockTimeoutScope
{
public:
    ~CBlockTimeoutScope() { NProfile::SSettings::Reset(); }
};

// Clans switched on for a walk, off again at its end.
class CClansOnScope
{
public:
    CClansOnScope() { NGuild::SSettings::SetEnabled(true); }
    ~CClansOnScope() { NGuild::SSettings::SetEnabled(false); }
};

// The idle menu with an account popup opened over it through the factory, as its openers do.
struct SAccountPopups
{
    SAccountPopups()
    {
        menu = idle.Reach();
        if (menu != nullptr)
            CMainMenuScreen::SetSignInOrigin("");
        assets = std::make_unique<CLogCapture>();
    }
    // The servers readied by script first; once the game has launched and before its menu's start-up runs, the
    // device's game service is signed in as that player (a phone's, signed in outside the game; this session keeps
    // no token, so it stays closed).
    SAccountPopups(const std::function<void(StartUpRunDetail::CStartUpRun &)> &script, const std::string &servicePlayer)
    {
        script(idle.run);
        CUIDriver &launched = *idle.run.driver;
        if (!launched.Launch() || launched.GetGame().GetSystemPointers()->m_pGameCenterInterface == nullptr)
            return;
        CGameCenterInterface *service = launched.GetGame().GetSystemPointers()->m_pGameCenterInterface;
        service->ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {servicePlayer, servicePlayer, "Rival"});
        service->Authenticate(false);
        launched.GetGame().SetConnectivity(eREACH_WiFi);
        if (!launched.RunUntilScreenRunning(CMainMenuScreen::kName, StartUpRunDetail::kStartUpFrameLimit))
            return;
        idle.menu = idle.run.Menu();
        if (idle.menu == nullptr)
            return;
        if (!idle.RunTo(CMainMenuScreen::eIdle))
        {
            const std::vector<std::string> &status = idle.menu->GetStatusHistory();
            std::fprintf(stderr, "The menu stopped in state %d, start-up task %s, status \"%s\"\n",
                         static_cast<int>(idle.menu->GetMenuState()),
                         StartUpRunDetail::TaskPath(idle.menu->GetStartupTasks()).c_str(),
                         status.empty() ? "" : status.back().c_str());
            StartUpRunDetail::PrintNewestLogLines(idle.log.Lines(), 40);
            return;
        }
        menu = idle.menu;
        CMainMenuScreen::SetSignInOrigin("");
        assets = std::make_unique<CLogCapture>();
    }
    // Every asset the popups asked for was there.
    ~SAccountPopups()
    {
        CMainMenuScreen::SetSignInOrigin("");
        if (assets == nullptr)
            return;
        // A test's award list names a badge the game does not have on purpose; the harness serves no presence
        // settings.
        std::vector<std::string> fed = MissingAssets::kHarnessSettings;
        fed.emplace_back("Failed to load badge display for local_top");
        EXPECT_EQ(MissingAssets::Lines(*assets, fed), "");
    }
    CUIDriver &driver() const { return *idle.run.driver; }
    CScreenManager *screens() const { return driver().GetGame().m_pScreenManager; }
    CGameSystemPointers *pointers() const { return driver().GetGame().GetSystemPointers(); }
    CEventManager *events() const { return pointers()->m_pEventManager; }
    // Only for the popups nothing in the game opens (the desktop shell's developer option --open-screen does):
    // LoginScreen, LinkAccountPopup, LinkPromptPopup, AgeGatePromptPopup.
    template <typename tScreen>
    tScreen *Open(const std::string &name, IScreenData *data, float priority = -10.0f)
    {
        CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), pointers());
        auto *typed = dynamic_cast<tScreen *>(screen);
        if (typed == nullptr)
        {
            delete screen;
            return nullptr;
        }
        screens()->AddScreen(screen, data, 0, priority);
        return typed;
    }
    // The menu's cloud button with no session open: the player's sign-in starts behind the blocker, with the
    // default shade; the sign-in page here never answers. The blocker, or null when it did not come.
    CQXLoginInputBlockingScreen *SignInFromTheMenu()
    {
        CQXLoginInputBlockingScreen *blocker = nullptr;
        if (!driver().Tap(CMainMenuScreen::kName, "CloudConnect") || !idle.run.RunUntil([&] {
                blocker = dynamic_cast<CQXLoginInputBlockingScreen *>(
                    screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName));
                return blocker != nullptr;
            }, 60))
            return nullptr;
        return blocker;
    }
    bool OpenPopup(const std::string &name) { return driver().RunUntilPopupOpen(name, 600); }
    // The menu's clans button for a player who has not passed the clan terms: the terms with their form shown,
    // or null.
    CGuildTOCScreen *OpenClanTermsForm()
    {
        if (!driver().Tap(CMainMenuScreen::kName, "Guilds") || !OpenPopup(CGuildTOCScreen::kName))
            return nullptr;
        auto *terms = dynamic_cast<CGuildTOCScreen *>(driver().FindScreen(CGuildTOCScreen::kName));
        return terms != nullptr && idle.run.RunUntil([&] { return terms->IsFormShown(); }, 120) ? terms : nullptr;
    }
    bool Gone(const std::string &name)
    {
        return idle.run.RunUntil([&] { return screens()->FindChildScreen(name) == nullptr; }, 60);
    }
    void Picture(const std::string &file)
    {
        if (driver().HasGraphics())
        {
            EXPECT_FALSE(driver().SaveScreenshot(file).empty());
        }
    }

    SIdleMenu idle;
    CMainMenuScreen *menu = nullptr;
    std::unique_ptr<CLogCapture> assets;
};

// The blocker's scale along the driver's fixed steps: it grows in from 3.0 to 1.0 over 0.5 s (2x^2 - 4x + 3),
// holds 1.5 s after LoginCompleted, goes out over the last half second and closes 2.0 s after the event with
// the touches reset; a second event restarts the 2.0 s. The screens below hear nothing meanwhile.
TEST(AccountPopupsLaunch, TheLoginBlockScalesInHoldsAndGoesOutOnTheFixedStep)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    auto *blocker = at.SignInFromTheMenu();
    ASSERT_NE(blocker, nullptr);
    ASSERT_TRUE(at.driver().RunUntilScreenRunning(CQXLoginInputBlockingScreen::kName, 600));
    EXPECT_FLOAT_EQ(blocker->GetPriority(), -20.0f);
    // The default shade: half dark at the outer edges, clear at the centre.
    ASSERT_NE(blocker->GetUpperShade(), nullptr);
    EXPECT_NEAR(blocker->GetUpperShade()->GetColour(0).a, 128, 1);
    EXPECT_NEAR(blocker->GetUpperShade()->GetColour(3).a, 0, 1);
    EXPECT_NEAR(blocker->GetLowerShade()->GetColour(2).a, 128, 1);
    EXPECT_NEAR(blocker->GetLowerShade()->GetColour(0).a, 0, 1);
    // The first running frame may have taken a step already: start the table from a fresh opening.
    const float already = CQXLoginInputBlockingScreen::kOpeningSeconds - blocker->GetTimer();
    struct SStep
    {
        double step;
        float scale;
    };
    const float x1 = (0.25f + already) * 2.0f;
    const SStep opening[] = {{0.25, std::max(1.0f, 2 * x1 * x1 - 4 * x1 + 3)}, {0.25, 1.0f}, {0.5, 1.0f}};
    for (const SStep &step : opening)
    {
        at.driver().RunFrameWithStep(step.step);
        EXPECT_NEAR(blocker->GetScale(), step.scale, 1e-4f);
    }
    at.Picture("account_login_block.png");
    // Touches on the menu below reach nothing while the blocker is up.
    const CMainMenuScreen::eState before = at.menu->GetMenuState();
    at.driver().TapAt(at.idle.Centre("QuickPlay"));
    at.driver().RunFrameWithStep(0.0);
    EXPECT_EQ(at.menu->GetMenuState(), before);
    EXPECT_EQ(at.screens()->FindChildScreen("SelectPlayScreen"), nullptr);

    at.events()->SendEvent(new LoginCompleted(QXSessionStateClosedLoginFailed));
    const SStep closing[] = {{1.0, 1.0f}, {0.5, 1.0f}, {0.25, 2.5f}};
    for (const SStep &step : closing)
    {
        at.driver().RunFrameWithStep(step.step);
        EXPECT_NEAR(blocker->GetScale(), step.scale, 1e-4f);
    }
    // A second result restarts the 2.0 s.
    at.events()->SendEvent(new LoginCompleted(QXSessionStateOpen));
    at.driver().RunFrameWithStep(1.5);
    EXPECT_NEAR(blocker->GetScale(), 1.0f, 1e-4f);
    EXPECT_EQ(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), blocker);
    at.driver().RunFrameWithStep(0.25);
    EXPECT_NEAR(blocker->GetScale(), 2.5f, 1e-4f);
    at.driver().RunFrameWithStep(0.3);
    at.driver().RunFrameWithStep(0.0);
    EXPECT_EQ(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), nullptr);
    EXPECT_EQ(at.menu->GetMenuState(), before);
}

// A login that never answers: the blocker lets the game go at the time-out of the settings with one log line;
// an opener whose work ends without a login closes it by name; the menu's sign-in button opens it by input.
TEST(AccountPopupsLaunch, TheLoginBlockClosesAtItsTimeOutOrByNameAndOpensFromTheMenu)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    CBlockTimeoutScope scope;
    NProfile::SSettings::ReadFromSKU(json_spirit::mObject{{"login_block_timeout_seconds", 3.0}}, nullptr);
    EXPECT_FLOAT_EQ(NProfile::SSettings::LoginBlockTimeout(), 3.0f);
    {
        CLogCapture log;
        auto *blocker = at.SignInFromTheMenu();
        ASSERT_NE(blocker, nullptr);
        ASSERT_TRUE(at.driver().RunUntilScreenRunning(CQXLoginInputBlockingScreen::kName, 600));
        EXPECT_FLOAT_EQ(blocker->GetCentreAlpha(), 0.0f);
        EXPECT_FLOAT_EQ(blocker->GetEdgeAlpha(), 0.5f);
        for (int i = 0; i < 28; ++i)
            at.driver().RunFrameWithStep(0.1);
        EXPECT_EQ(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), blocker);
        EXPECT_EQ(log.Count("without a login result"), 0u);
        for (int i = 0; i < 4; ++i)
            at.driver().RunFrameWithStep(0.1);
        EXPECT_EQ(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), nullptr);
        EXPECT_EQ(log.Count("without a login result"), 1u);
    }
    NProfile::SSettings::Reset();
    EXPECT_FLOAT_EQ(NProfile::SSettings::LoginBlockTimeout(), 60.0f);

    auto *named = at.SignInFromTheMenu();
    ASSERT_NE(named, nullptr);
    ASSERT_TRUE(at.driver().RunUntilScreenRunning(CQXLoginInputBlockingScreen::kName, 600));
    EXPECT_TRUE(CQXLoginInputBlockingScreen::CloseOpenBlocker(at.screens()));
    at.driver().RunFrameWithStep(0.25);
    EXPECT_TRUE(named->IsClosing());
    at.driver().RunFrameWithStep(0.3);
    at.driver().RunFrameWithStep(0.0);
    EXPECT_EQ(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), nullptr);
    EXPECT_FALSE(CQXLoginInputBlockingScreen::CloseOpenBlocker(at.screens()));

    // The menu's cloud button starts the player's sign-in behind the blocker, which leaves once it has ended.
    NProfile::SSettings::ReadFromSKU(json_spirit::mObject{{"login_block_timeout_seconds", 5.0}}, nullptr);
    ASSERT_TRUE(at.driver().Tap(CMainMenuScreen::kName, "CloudConnect"));
    ASSERT_TRUE(at.idle.run.RunUntil(
        [&] { return at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName) != nullptr; }, 60));
    EXPECT_TRUE(at.Gone(CQXLoginInputBlockingScreen::kName));
    EXPECT_TRUE(at.idle.RunTo(CMainMenuScreen::eIdle));
}

// "CREATE" opens the session without the account page behind the wait layer; a Create that did not open a
// session goes on to the interactive sign-in once; "SIGN IN" that fails leaves the popup as it was; an open
// session closes it; "BACK" closes it.
TEST(AccountPopupsLaunch, TheLoginScreenCreatesOrSignsInAndClosesOnAnOpenSession)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    auto *login = at.Open<CLoginScreen>(CLoginScreen::kName, nullptr);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(at.OpenPopup(CLoginScreen::kName));
    EXPECT_EQ(at.driver().ReadText(CLoginScreen::kName, "title"), "Connect to Tavrock");
    EXPECT_EQ(at.driver().ReadText(CLoginScreen::kName, "Create"), "CREATE");
    at.Picture("account_login_screen.png");
    // CREATE and SIGN IN in the middle of their faces left of the round mark (33 units of the right end).
    if (at.driver().HasGraphics())
        CaptionLayout::ExpectCaptionsCentred(at.driver(), CLoginScreen::kName, {"Create", "SignIn"}, 33.0f);

    ASSERT_TRUE(at.driver().Tap(CLoginScreen::kName, CLoginScreen::kCreateName));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return login->IsWaitShown() || !login->IsCreatePending(); }, 30));
    // The device's service answers (here: a failure); the interactive sign-in follows and the wait ends.
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return !login->IsCreatePending(); }, 60));
    EXPECT_FALSE(login->IsWaitShown());
    EXPECT_EQ(login->GetPopupState(), CPopupScreenBase::ePopup_Open);

    // While waiting every press is ignored; a new-user state is not an open session.
    at.driver().Tap(CLoginScreen::kName, CLoginScreen::kCreateName);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return login->IsWaitShown() || !login->IsCreatePending(); }, 30));
    if (login->IsWaitShown())
    {
        at.Picture("account_login_wait.png");
        at.driver().Tap(CLoginScreen::kName, CLoginScreen::kBackName);
        EXPECT_EQ(login->GetPopupState(), CPopupScreenBase::ePopup_Open);
    }
    at.events()->SendEvent(new LoginCompleted(QXSessionStateOpenNewUser));
    EXPECT_FALSE(login->IsWaitShown());
    EXPECT_FALSE(login->IsCreatePending());
    EXPECT_EQ(login->GetPopupState(), CPopupScreenBase::ePopup_Open);
    at.events()->SendEvent(new LoginCompleted(QXSessionStateClosedLoginFailed));
    EXPECT_EQ(login->GetPopupState(), CPopupScreenBase::ePopup_Open);
    EXPECT_FALSE(login->IsCreatePending());

    at.events()->SendEvent(new LoginCompleted(QXSessionStateOpen));
    EXPECT_EQ(login->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    EXPECT_TRUE(at.Gone(CLoginScreen::kName));

    at.Open<CLoginScreen>(CLoginScreen::kName, nullptr);
    ASSERT_TRUE(at.OpenPopup(CLoginScreen::kName));
    ASSERT_TRUE(at.driver().Tap(CLoginScreen::kName, CLoginScreen::kBackName));
    EXPECT_TRUE(at.Gone(CLoginScreen::kName));
}

// The sign-in popup from its openers, reached signed out from the menu. The leaderboards' prompt: the weekly
// badges of the "global" list, a failing one skipped; with no origin recorded the cloud button records the board's
// and, as its record says, closes the popup; the board starts the player's sign-in behind the blocker. The clan
// terms' prompt stays open on the cloud button, as its record says: another origin already recorded stays, else
// the terms' is recorded; each press starts the sign-in behind the blocker; the back button closes it.
TEST(AccountPopupsLaunch, TheSignInPopupShowsTheBadgesKeepsTheFirstOriginAndForwardsItsPresses)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    CWeeklyAwardsDataList *global = at.pointers()->m_pWeeklyAwardLists[2];
    ASSERT_NE(global, nullptr);
    // As the servers' settings leave it: the bands and their text, which the leaderboards copy.
    global->m_awardText = R"([{"badge":"gold"},{"badge":"local_top"},{"badge":"diamond"}])";
    ASSERT_TRUE(global->LoadFromAwardString(global->m_awardText));
    const auto blocked = [&] {
        return at.idle.run.RunUntil(
            [&] { return at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName) != nullptr; }, 60);
    };

    ASSERT_TRUE(at.driver().Tap(CMainMenuScreen::kName, "Leaderboards"));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CSignInPopup::kName, 1200));
    auto *board = dynamic_cast<CLeaderboardScreen *>(at.driver().FindScreen(CLeaderboardScreen::kName));
    ASSERT_NE(board, nullptr);
    auto *popup = dynamic_cast<CSignInPopup *>(at.screens()->FindChildScreen(CSignInPopup::kName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(at.driver().ReadText(CSignInPopup::kName, "title"), "SIGN IN");
    EXPECT_EQ(at.driver().ReadText(CSignInPopup::kName, "text"),
              NLeaderboardView::PromptText(board->GetOwnEntry().score, board->GetOwnEntry().banding));
    EXPECT_EQ(at.driver().ReadText(CSignInPopup::kName, CSignInPopup::kCloudName), "SIGN IN");
    ASSERT_EQ(popup->GetBadges().size(), 2u);
    EXPECT_FLOAT_EQ(popup->GetBadges()[0]->GetPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(popup->GetBadges()[1]->GetPosition().x, -5.0f);
    at.Picture("account_sign_in_popup.png");
    ASSERT_TRUE(at.driver().Tap(CSignInPopup::kName, CSignInPopup::kCloudName));
    EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), "SignInPopup:LeaderboardPopup");
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    EXPECT_TRUE(blocked());
    EXPECT_TRUE(at.Gone(CSignInPopup::kName));
    ASSERT_TRUE(at.Gone(CQXLoginInputBlockingScreen::kName));
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CLeaderboardScreen::kName, "Back"));
    ASSERT_TRUE(at.idle.RunTo(CMainMenuScreen::eIdle));

    // The clan terms, entered signed out.
    CClansOnScope clans;
    CGuildTOCScreen *terms = at.OpenClanTermsForm();
    ASSERT_NE(terms, nullptr);
    for (const char *box : {CGuildTOCScreen::kOlderName, CGuildTOCScreen::kChatName, CGuildTOCScreen::kEnterName})
        ASSERT_TRUE(at.driver().Tap(CGuildTOCScreen::kName, box));
    ASSERT_TRUE(at.OpenPopup(CSignInPopup::kName));
    popup = dynamic_cast<CSignInPopup *>(at.screens()->FindChildScreen(CSignInPopup::kName));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetBadges().empty());
    EXPECT_TRUE(terms->IsAwaitingSignIn());

    // Another origin already recorded stays.
    CMainMenuScreen::SetSignInOrigin("LinkAccountPopup:First");
    ASSERT_TRUE(at.driver().Tap(CSignInPopup::kName, CSignInPopup::kCloudName));
    EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), "LinkAccountPopup:First");
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Open);
    EXPECT_TRUE(blocked());
    ASSERT_TRUE(at.Gone(CQXLoginInputBlockingScreen::kName));
    CMainMenuScreen::SetSignInOrigin("");
    ASSERT_TRUE(at.driver().Tap(CSignInPopup::kName, CSignInPopup::kCloudName));
    EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), "SignInPopup:GuildTOCScreen");
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Open);
    EXPECT_TRUE(blocked());
    ASSERT_TRUE(at.Gone(CQXLoginInputBlockingScreen::kName));
    // The back reaches the terms as a press of kind 0, which they leave: they still wait for the sign-in.
    at.driver().PressBack();
    EXPECT_TRUE(at.Gone(CSignInPopup::kName));
    EXPECT_TRUE(terms->IsAwaitingSignIn());
    EXPECT_EQ(terms->GetPopupState(), CPopupScreenBase::ePopup_Open);
    ASSERT_TRUE(at.driver().Tap(CGuildTOCScreen::kName, "Back"));
    ASSERT_TRUE(at.Gone(CGuildTOCScreen::kName));
    ASSERT_TRUE(at.idle.RunTo(CMainMenuScreen::eIdle));

    // Default record: closes on the cloud button; without a handler it only logs; an empty source is UNKNOWN.
    CMainMenuScreen::SetSignInOrigin("");
    CLogCapture log;
    std::unique_ptr<SSignInPopupData> holder;
    // Opened by hand: every opener in the game gives a handler and a source, so no input makes this record.
    ASSERT_TRUE(AccountSignIn::OpenSignInPopup(at.pointers(), holder, SSignInPopupData()));
    ASSERT_TRUE(at.OpenPopup(CSignInPopup::kName));
    ASSERT_TRUE(at.driver().Tap(CSignInPopup::kName, CSignInPopup::kCloudName));
    EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), "SignInPopup:UNKNOWN");
    EXPECT_EQ(log.Count("No action on the cloud button as no handler specified"), 1u);
    EXPECT_TRUE(at.Gone(CSignInPopup::kName));
}

// The link-account popup: the opener's labels; Accept records "LinkAccountPopup:UNKNOWN" without a source and
// always closes; the back button arrives as Decline with kind 0.
TEST(AccountPopupsLaunch, TheLinkAccountPopupForwardsAcceptAndDeclineAndAlwaysCloses)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    CHeardPresses heard;
    SLinkAccountPopupData record;
    record.pHandler = &heard;
    record.sTitle = "LINK ACCOUNT";
    record.sText = "Connect this login to your account?";
    record.sAcceptLabel = "LINK";
    record.sDeclineLabel = "NOT NOW";
    ASSERT_NE(at.Open<CLinkAccountPopup>(CLinkAccountPopup::kName, &record), nullptr);
    ASSERT_TRUE(at.OpenPopup(CLinkAccountPopup::kName));
    EXPECT_EQ(at.driver().ReadText(CLinkAccountPopup::kName, CLinkAccountPopup::kAcceptName), "LINK");
    EXPECT_EQ(at.driver().ReadText(CLinkAccountPopup::kName, CLinkAccountPopup::kDeclineName), "NOT NOW");
    at.Picture("account_link_account_popup.png");
    // The menu holds its own buttons while it is open.
    EXPECT_TRUE(at.menu->IsMenuPopupOpen());
    ASSERT_TRUE(at.driver().Tap(CLinkAccountPopup::kName, CLinkAccountPopup::kAcceptName));
    EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), "LinkAccountPopup:UNKNOWN");
    EXPECT_TRUE(at.Gone(CLinkAccountPopup::kName));

    ASSERT_NE(at.Open<CLinkAccountPopup>(CLinkAccountPopup::kName, &record), nullptr);
    ASSERT_TRUE(at.OpenPopup(CLinkAccountPopup::kName));
    at.driver().PressBack();
    EXPECT_TRUE(at.Gone(CLinkAccountPopup::kName));
    EXPECT_EQ(heard.presses, (std::vector<std::pair<std::string, int>>{{"LinkAccount_Accept", eButtonEvent_Clicked},
                                                                       {"LinkAccount_Decline", 0}}));
}

// The link prompt saves "HasSeenLinkNag" before any press; without a handler "SIGN UP" logs and closes; a
// record of another type is reported, never deleted by the popup, and the popup still closes cleanly.
TEST(AccountPopupsLaunch, TheLinkPromptSavesTheNagAndTakesOnlyItsOwnRecord)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    CPlayerProfileV1 *profile = at.pointers()->m_pProfile;
    ASSERT_NE(profile, nullptr);
    ASSERT_FALSE(profile->m_social.HasSeenLinkNag);
    CHeardPresses heard;
    SLinkPromptPopupData record;
    record.pHandler = &heard;
    ASSERT_NE(at.Open<LinkPromptPopup>(LinkPromptPopup::kName, &record), nullptr);
    ASSERT_TRUE(at.OpenPopup(LinkPromptPopup::kName));
    EXPECT_TRUE(profile->m_social.HasSeenLinkNag);
    EXPECT_TRUE(at.idle.run.RunUntil([&] { return !profile->IsDirty(); }, 30)) << "saved";
    EXPECT_EQ(at.driver().ReadText(LinkPromptPopup::kName, "text"), LinkPromptPopup::kOfferText);
    at.Picture("account_link_prompt_popup.png");
    ASSERT_TRUE(at.driver().Tap(LinkPromptPopup::kName, LinkPromptPopup::kBackName));
    EXPECT_TRUE(at.Gone(LinkPromptPopup::kName));
    EXPECT_EQ(heard.presses, (std::vector<std::pair<std::string, int>>{{"SignIn_Back", eButtonEvent_Clicked}}));

    {
        CLogCapture log;
        ASSERT_NE(at.Open<LinkPromptPopup>(LinkPromptPopup::kName, nullptr), nullptr);
        ASSERT_TRUE(at.OpenPopup(LinkPromptPopup::kName));
        ASSERT_TRUE(at.driver().Tap(LinkPromptPopup::kName, LinkPromptPopup::kCloudName));
        EXPECT_EQ(log.Count("No action on the cloud button as no handler specified"), 1u);
        EXPECT_TRUE(at.Gone(LinkPromptPopup::kName));
    }
    {
        // A record on the opener's stack, of the sign-in popup's type.
        CLogCapture log;
        SSignInPopupData wrong;
        wrong.pCloudButtonDelegate = &heard;
        ASSERT_NE(at.Open<LinkPromptPopup>(LinkPromptPopup::kName, &wrong), nullptr);
        ASSERT_TRUE(at.OpenPopup(LinkPromptPopup::kName));
        EXPECT_EQ(log.Count("no handler"), 1u);
        at.driver().PressBack();
        EXPECT_TRUE(at.Gone(LinkPromptPopup::kName));
        EXPECT_EQ(heard.presses.size(), 1u);
    }
}

// The found account's user record as the servers answer a search with it.
constexpr const char *kFoundUser =
    R"({"qxapiID":"u-found","shortcode":"LOOP","displayName":"Rival","clan":0,"country":"GB","continent":"EU",)"
    R"("avatar":0,"online":true,"onlineApp":0,"providersAvailable":["sn","gc","apl"],"access":0,"age":0})";

// The found account's public statistics on the servers, which the start-up fetches before it offers the account.
void PublishFoundStats(StartUpRunDetail::CStartUpRun &run)
{
    SPlayerStats stats("u-found");
    stats.Name = "Rival";
    stats.Battlescore = 4321;
    std::string text;
    ASSERT_TRUE(NPlayerStats::WriteDocument(stats, text));
    run.storage->ChangeFromAnotherDevice(CLocalServers::kAppID, "u-found", "PublicProfile.save", text, true, true);
}

// The existing-account popup the start-up opens when the servers find an account for the device's signed-in game
// service: the found name and services ("sn" left out), the answers reported with their keys in order; "Change"
// offline and a provider no service is named by show the error text and start nothing; "Yes" signs in to the found
// service behind the blocker; "No" closes.
TEST(AccountPopupsLaunch, TheExistingAccountPopupOffersTheFoundAccountAndReportsEachAnswer)
{
    CAnalyticsCapture analytics;
    const auto popup = [](SAccountPopups &at) {
        return dynamic_cast<CExistingAccountPopup *>(at.screens()->FindChildScreen(CExistingAccountPopup::kName));
    };
    {
        // The servers answer the search with the account under a provider text that names no service.
        SAccountPopups at(
            [](StartUpRunDetail::CStartUpRun &run) {
                PublishFoundStats(run);
                run.api->Handle(QXEndpoints::kPathUserSearch, [](const SWebAPICall &) {
                    SWebAPIReply reply;
                    reply.data = std::string(R"({"users":{"nowhere_77":)") + kFoundUser + "}}";
                    return reply;
                });
            },
            "G:nowhere");
        ASSERT_NE(at.menu, nullptr);
        ASSERT_TRUE(at.OpenPopup(CExistingAccountPopup::kName));
        ASSERT_NE(popup(at), nullptr);
        EXPECT_EQ(at.driver().ReadText(CExistingAccountPopup::kName, "name"), "\"Rival\"");
        EXPECT_EQ(popup(at)->GetPlacedLogos(), (std::vector<std::string>{"gc_logo_icon", "apl_logo_icon"}));
        at.Picture("account_existing_account_popup.png");
        // A provider text that names no service: the error text, no session started, no blocker.
        ASSERT_TRUE(at.driver().Tap(CExistingAccountPopup::kName, CExistingAccountPopup::kYesName));
        EXPECT_EQ(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), nullptr);
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return popup(at)->GetErrorLayer()->GetState() == ePoppingState_Shown; }, 30));
        EXPECT_EQ(popup(at)->GetSpinnerLayer()->GetState(), ePoppingState_Hidden);
        at.Picture("account_existing_account_error.png");
        // "Change" offline: the error text stays, no spinner.
        at.driver().GetGame().SetConnectivity(eREACH_NotReachable);
        ASSERT_TRUE(at.driver().Tap(CExistingAccountPopup::kName, CExistingAccountPopup::kChangeName));
        at.driver().RunFrames(30);
        EXPECT_EQ(popup(at)->GetErrorLayer()->GetState(), ePoppingState_Shown);
        EXPECT_EQ(popup(at)->GetSpinnerLayer()->GetState(), ePoppingState_Hidden);
        at.driver().GetGame().SetConnectivity(eREACH_WiFi);
        // The alert the menu's own sign-in raised offline goes first.
        if (at.screens()->FindChildScreen(CAlertScreen::kName) != nullptr)
        {
            ASSERT_TRUE(at.OpenPopup(CAlertScreen::kName));
            ASSERT_TRUE(at.driver().Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
            ASSERT_TRUE(at.Gone(CAlertScreen::kName));
        }
        ASSERT_TRUE(at.driver().Tap(CExistingAccountPopup::kName, CExistingAccountPopup::kNoName));
        EXPECT_TRUE(at.Gone(CExistingAccountPopup::kName));
        const std::vector<std::vector<std::string>> answers = analytics.Named("existingAccountPopupShown");
        ASSERT_EQ(answers.size(), 3u);
        EXPECT_EQ(answers[0], (std::vector<std::string>{"buttonPressed=Yes", "providerID=nowhere_77", "accountID=u-found"}));
        EXPECT_EQ(answers[1][0], "buttonPressed=Change");
        EXPECT_EQ(answers[2][0], "buttonPressed=No");
    }

    // A known service: the servers know the account by the device's game-service player, so the search finds it
    // as "gc_G:rival"; "Yes" starts its sign-in behind the blocker with the spinner; the login the servers fail
    // shows the error; the back button closes without a report.
    SAccountPopups at(
        [](StartUpRunDetail::CStartUpRun &run) {
            PublishFoundStats(run);
            run.login->AddAccount("gc", "G:rival", "u-found");
            run.api->SetFault(QXEndpoints::kPathUserLoginGamecenter, eWebAPIFault::ServerError);
        },
        "G:rival");
    ASSERT_NE(at.menu, nullptr);
    ASSERT_TRUE(at.OpenPopup(CExistingAccountPopup::kName));
    ASSERT_NE(popup(at), nullptr);
    EXPECT_EQ(at.driver().ReadText(CExistingAccountPopup::kName, "name"), "\"Rival\"");
    ASSERT_TRUE(at.driver().Tap(CExistingAccountPopup::kName, CExistingAccountPopup::kYesName));
    EXPECT_NE(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return popup(at)->GetSpinnerLayer()->GetState() == ePoppingState_Shown ||
                                                  popup(at)->GetErrorLayer()->GetState() == ePoppingState_Shown; }, 30));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return popup(at)->GetErrorLayer()->GetState() == ePoppingState_Shown; }, 30));
    ASSERT_TRUE(at.Gone(CQXLoginInputBlockingScreen::kName));
    at.driver().PressBack();
    EXPECT_TRUE(at.Gone(CExistingAccountPopup::kName));
    const std::vector<std::vector<std::string>> answers = analytics.Named("existingAccountPopupShown");
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[3], (std::vector<std::string>{"buttonPressed=Yes", "providerID=gc_G:rival", "accountID=u-found"}));
    EXPECT_TRUE(at.idle.RunTo(CMainMenuScreen::eIdle));
}

// The age gate through typed text: each row types the entry, accepts it and says whether the popup took the
// age; the fourth wrong entry stores the age 1; the stored age and the seen mark are saved.
TEST(AccountPopupsLaunch, TheAgeGateTakesOneToOneHundredTwentyAndTheFourthErrorAsOne)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    CPlayerProfileV1 *profile = at.pointers()->m_pProfile;
    ASSERT_NE(profile, nullptr);
    struct SEntry
    {
        const char *typed;
        bool accepted;
        std::int32_t years; // years before now in the saved birth time
    };
    struct SCase
    {
        const char *name;
        std::vector<SEntry> entries;
    };
    const SCase cases[] = {
        {"120 is taken, kept as 30 years", {{"120", true, 30}}},
        {"7a is 7", {{"7a", true, 7}}},
        {"121, 0 and empty are refused, the fourth error is age 1", {{"121", false, 0}, {"0", false, 0}, {"", false, 0},
                                                                    {"abc", true, 1}}},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        profile->m_items.SeenAgeGate = false;
        auto *gate = at.Open<CAgeGatePromptPopup>(CAgeGatePromptPopup::kName, nullptr);
        ASSERT_NE(gate, nullptr);
        ASSERT_TRUE(at.OpenPopup(CAgeGatePromptPopup::kName));
        // The back button never closes it.
        at.driver().PressBack();
        at.driver().RunFrames(20);
        ASSERT_EQ(gate->GetPopupState(), CPopupScreenBase::ePopup_Open);
        for (const SEntry &typed : entry.entries)
        {
            SCOPED_TRACE(typed.typed);
            ASSERT_TRUE(at.driver().Tap(CAgeGatePromptPopup::kName, CAgeGatePromptPopup::kEntryName));
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return gate->FindChildScreen(CTextInputScreen::kName) != nullptr; }, 30));
            ASSERT_TRUE(at.driver().RunUntilScreenRunning(CTextInputScreen::kName, 600));
            while (!gate->GetText().empty() && at.driver().PressBackspace())
                at.driver().RunFrames(1);
            if (*typed.typed != '\0')
            {
                ASSERT_TRUE(at.driver().TypeText(typed.typed));
            }
            ASSERT_TRUE(at.driver().TypeText("\n"));
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return gate->FindChildScreen(CTextInputScreen::kName) == nullptr; }, 30));
            std::string upper = typed.typed;
            for (char &c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(gate->GetText(), upper);
            if (&entry == &cases[0])
                at.Picture("account_age_gate.png");
            // "ACCEPT" by a tap in the first case, by the confirm key in the others.
            if (&entry == &cases[0])
            {
                ASSERT_TRUE(at.driver().Tap(CAgeGatePromptPopup::kName, CAgeGatePromptPopup::kAcceptName));
            }
            else
                at.driver().PressSpecialKey(265);
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return gate->FindChildScreen(CAlertScreen::kName) != nullptr ||
                                                          gate->GetPopupState() != CPopupScreenBase::ePopup_Open; }, 30));
            if (!typed.accepted)
            {
                ASSERT_TRUE(at.driver().RunUntilPopupOpen(CAlertScreen::kName, 600));
                EXPECT_EQ(at.driver().ReadText(CAlertScreen::kName, "title"), "ERROR OCCURRED");
                if (typed.typed == std::string("121"))
                    at.Picture("account_age_gate_error.png");
                ASSERT_TRUE(at.driver().Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
                ASSERT_TRUE(at.idle.run.RunUntil([&] { return gate->FindChildScreen(CAlertScreen::kName) == nullptr; }, 30));
                continue;
            }
            EXPECT_TRUE(at.Gone(CAgeGatePromptPopup::kName));
            EXPECT_TRUE(profile->m_items.SeenAgeGate);
            // Saved: at once, or by the frame's retry when a save ran less than a second ago.
            EXPECT_TRUE(at.idle.run.RunUntil([&] { return !profile->IsDirty(); }, 30));
            // The birth time is the current UTC date moved back by the years.
            const std::time_t now = std::time(nullptr);
            std::tm today{};
            gmtime_r(&now, &today);
            const std::time_t birth = static_cast<std::time_t>(profile->m_items.SyncClock);
            std::tm born{};
            gmtime_r(&birth, &born);
            EXPECT_EQ(today.tm_year - born.tm_year, typed.years);
            EXPECT_EQ(today.tm_mon, born.tm_mon);
        }
    }
}
// The addresses given to the system's browser while it lives.
class CBrowserRecord
{
public:
    CBrowserRecord()
    {
        CCore::SetURLOpener([this](const std::string &url) {
            opened.push_back(url);
            return true;
        });
    }
    ~CBrowserRecord() { CCore::SetURLOpener({}); }
    CBrowserRecord(const CBrowserRecord &) = delete;
    CBrowserRecord &operator=(const CBrowserRecord &) = delete;

    std::vector<std::string> opened;
};

// The clan terms' Terms of Service and Privacy Policy open the pages the servers keep in their application
// documents, in the system's browser (a headless run has no web view), and the form stays; BACK then leaves for
// the menu.
TEST(AccountPopupsLaunch, TheClanTermsOpenTheServedTermsAndPrivacyPagesAndBackLeavesForTheMenu)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    CBrowserRecord browser;
    const std::vector<std::string> &opened = browser.opened;
    at.driver().GetGame().SetConnectivity(eREACH_WiFi);
    CClansOnScope clans;
    CGuildTOCScreen *terms = at.OpenClanTermsForm();
    ASSERT_NE(terms, nullptr);
    ASSERT_TRUE(at.driver().Tap(CGuildTOCScreen::kName, CGuildTOCScreen::kTermsName));
    ASSERT_TRUE(at.driver().Tap(CGuildTOCScreen::kName, CGuildTOCScreen::kPrivacyName));
    const std::string pages =
        QXEndpoints::GetStorageBaseURL(StartUpRunDetail::kStartUpEnvironment) + "/appdocs/4/appdocs/";
    EXPECT_EQ(opened, (std::vector<std::string> {pages + "terms.html", pages + "priv.html"}));
    at.driver().RunFrames(10);
    EXPECT_EQ(terms->GetPopupState(), CPopupScreenBase::ePopup_Open);
    EXPECT_EQ(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), nullptr) << "nothing is left to block";
    at.Picture("clan_terms_pages_opened.png");
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CGuildTOCScreen::kName, CGuildTOCScreen::kBackName));
    ASSERT_TRUE(at.Gone(CGuildTOCScreen::kName));
    ASSERT_TRUE(at.idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(opened.size(), 2u);
}

// Where the platform has a web view (here the headless one, standing in for the desktop's), the clan terms'
// pages open in it over the shaded form, at the address the servers serve them; closing the page leads back to
// the form, and BACK then leaves for the menu. No page goes to the system's browser.
TEST(AccountPopupsLaunch, TheClanTermsPagesOpenInTheWebViewAndClosingOneLeadsBackToTheForm)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    CBrowserRecord browser;
    std::vector<C_QXLoginWebViewHeadless *> views;
    C_QXLoginWebView::SetPlatformFactory(
        [&views](int application, int sku, const std::string &secret, const QXMessageSession &session,
                 const QXResponseUser &user, const std::list<std::string> &providers) -> C_QXLoginWebView * {
            views.push_back(new C_QXLoginWebViewHeadless(application, sku, secret, session, user, providers));
            return views.back();
        });
    struct SForgetViews
    {
        ~SForgetViews() { C_QXLoginWebView::SetPlatformFactory(nullptr); }
    } forgetViews;
    at.driver().GetGame().SetConnectivity(eREACH_WiFi);
    CClansOnScope clans;
    CGuildTOCScreen *terms = at.OpenClanTermsForm();
    ASSERT_NE(terms, nullptr);
    const std::string pages =
        QXEndpoints::GetStorageBaseURL(StartUpRunDetail::kStartUpEnvironment) + "/appdocs/4/appdocs/";
    struct SPage
    {
        const char *button;
        const char *file;
    };
    for (const SPage &page : {SPage {CGuildTOCScreen::kTermsName, "terms.html"},
                              SPage {CGuildTOCScreen::kPrivacyName, "priv.html"}})
    {
        SCOPED_TRACE(page.file);
        const size_t before = views.size();
        ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CGuildTOCScreen::kName, page.button));
        ASSERT_EQ(views.size(), before + 1);
        C_QXLoginWebViewHeadless *view = views.back();
        EXPECT_EQ(view->GetShownURL(), pages + page.file);
        EXPECT_TRUE(view->ShowsDocuments());
        view->AnswerFirstPage(200, pages + page.file);
        at.driver().RunFrames(40);
        ASSERT_NE(terms->GetWebPopup(), nullptr);
        EXPECT_TRUE(terms->GetWebPopup()->IsBlocking());
        EXPECT_NE(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), nullptr) << "the form is shaded";
        if (std::string(page.file) == "terms.html")
            at.Picture("clan_terms_page_in_web_view.png");
        view->PressClose();
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return terms->GetWebPopup() == nullptr; }, 30));
        ASSERT_TRUE(at.Gone(CQXLoginInputBlockingScreen::kName));
        EXPECT_EQ(terms->GetPopupState(), CPopupScreenBase::ePopup_Open) << "back on the form";
    }
    at.Picture("clan_terms_back_from_web_view.png");
    EXPECT_TRUE(browser.opened.empty());
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CGuildTOCScreen::kName, CGuildTOCScreen::kBackName));
    ASSERT_TRUE(at.Gone(CGuildTOCScreen::kName));
    ASSERT_TRUE(at.idle.RunTo(CMainMenuScreen::eIdle));
}
} // namespace AccountPopupsLaunchTestDetail
