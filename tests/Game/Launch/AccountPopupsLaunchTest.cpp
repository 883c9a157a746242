#include "Game/Launch/StartUpRun.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Objects/Profile/Settings.h"
#include "Game/Objects/UI/PoppingObject.h"
#include "Game/Screens/Generic/Menu/Account/AgeGatePromptPopup.h"
#include "Game/Screens/Generic/Menu/Account/ExistingAccountPopup.h"
#include "Game/Screens/Generic/Menu/Account/LinkAccountPopup.h"
#include "Game/Screens/Generic/Menu/Account/LinkPromptPopup.h"
#include "Game/Screens/Generic/Menu/Account/LoginScreen.h"
#include "Game/Screens/Generic/Menu/Account/QXLoginInputBlockingScreen.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/AccountSignIn.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/Screens.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Support/AnalyticsCapture.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>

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
    // Every sprite, sheet and layout the popups asked for was there.
    ~SAccountPopups()
    {
        CMainMenuScreen::SetSignInOrigin("");
        for (const char *missing : {"No SSpriteInfo found", "File does not exist", "No texture found", "Texture Not Found",
                                    "could not be loaded"})
            EXPECT_EQ(assets->Count(missing), 0u) << missing;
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

// The sign-in popup from the main menu's opener: the weekly badges of the "global" list, a failing one skipped;
// the first origin kept; the back button reaches the handler as "SignIn_Back" with kind 0; the cloud button
// closes it (or not, as the record says) and reaches the handler.
TEST(AccountPopupsLaunch, TheSignInPopupShowsTheBadgesKeepsTheFirstOriginAndForwardsItsPresses)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    CWeeklyAwardsDataList *global = at.pointers()->m_pWeeklyAwardLists[2];
    ASSERT_NE(global, nullptr);
    ASSERT_TRUE(global->LoadFromAwardString(R"([{"badge":"gold"},{"badge":"local_top"},{"badge":"diamond"}])"));

    CHeardPresses heard;
    std::unique_ptr<SSignInPopupData> holder;
    SSignInPopupData record;
    record.pCloudButtonDelegate = &heard;
    record.sTitle = "BACKUP DATA";
    record.sText = "Sign in to keep 100% of your progress";
    record.sOrigin = "SettingsScreen";
    record.bCloseOnCloudButton = false;
    ASSERT_TRUE(AccountSignIn::OpenSignInPopup(at.pointers(), holder, record));
    ASSERT_TRUE(at.OpenPopup(CSignInPopup::kName));
    auto *popup = dynamic_cast<CSignInPopup *>(at.screens()->FindChildScreen(CSignInPopup::kName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(at.driver().ReadText(CSignInPopup::kName, "title"), "BACKUP DATA");
    EXPECT_EQ(at.driver().ReadText(CSignInPopup::kName, "text"), "Sign in to keep 100% of your progress");
    EXPECT_EQ(at.driver().ReadText(CSignInPopup::kName, CSignInPopup::kCloudName), "SIGN IN");
    ASSERT_EQ(popup->GetBadges().size(), 2u);
    EXPECT_FLOAT_EQ(popup->GetBadges()[0]->GetPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(popup->GetBadges()[1]->GetPosition().x, -5.0f);
    at.Picture("account_sign_in_popup.png");

    // Another origin already recorded stays.
    CMainMenuScreen::SetSignInOrigin("LinkAccountPopup:First");
    ASSERT_TRUE(at.driver().Tap(CSignInPopup::kName, CSignInPopup::kCloudName));
    EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), "LinkAccountPopup:First");
    EXPECT_EQ(popup->GetPopupState(), CPopupScreenBase::ePopup_Open);
    CMainMenuScreen::SetSignInOrigin("");
    ASSERT_TRUE(at.driver().Tap(CSignInPopup::kName, CSignInPopup::kCloudName));
    EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), "SignInPopup:SettingsScreen");
    at.driver().PressBack();
    at.driver().RunFrames(1);
    EXPECT_EQ(heard.presses, (std::vector<std::pair<std::string, int>>{
                                 {"CloudConnect", eButtonEvent_Clicked},
                                 {"CloudConnect", eButtonEvent_Clicked},
                                 {"SignIn_Back", 0}}));
    EXPECT_TRUE(at.Gone(CSignInPopup::kName));

    // Default record: closes on the cloud button; without a handler it only logs; an empty source is UNKNOWN.
    CMainMenuScreen::SetSignInOrigin("");
    CLogCapture log;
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

// The existing-account popup from the menu's popup request: the found name and services ("sn" left out), the
// answers reported with their keys in order; "Change" offline and a provider no service is named by show the
// error text and start nothing; "Yes" signs in to the found service behind the blocker; "No" closes.
TEST(AccountPopupsLaunch, TheExistingAccountPopupOffersTheFoundAccountAndReportsEachAnswer)
{
    SAccountPopups at;
    ASSERT_NE(at.menu, nullptr);
    CAnalyticsCapture analytics;
    const auto offer = [&](const std::string &provider) {
        auto *data = new SExistingAccountPopupData();
        data->userID = provider;
        data->provider = provider;
        data->stats.Name = "Rival";
        data->stats.Battlescore = 4321;
        data->user.qxapiID = "u-found";
        data->user.providersAvailable = {"sn", "gc", "apl"};
        at.events()->SendEvent(new COpenMenuPopupEvent(CExistingAccountPopup::kName, -10, data, false, true));
        return at.idle.run.RunUntil([&] { return at.screens()->FindChildScreen(CExistingAccountPopup::kName) != nullptr; }, 60) &&
               at.OpenPopup(CExistingAccountPopup::kName);
    };
    const auto popup = [&] {
        return dynamic_cast<CExistingAccountPopup *>(at.screens()->FindChildScreen(CExistingAccountPopup::kName));
    };

    ASSERT_TRUE(offer("nowhere_77"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(at.driver().ReadText(CExistingAccountPopup::kName, "name"), "\"Rival\"");
    EXPECT_EQ(popup()->GetPlacedLogos(), (std::vector<std::string>{"gc_logo_icon", "apl_logo_icon"}));
    at.Picture("account_existing_account_popup.png");
    // A provider text that names no service: the error text, no session started, no blocker.
    ASSERT_TRUE(at.driver().Tap(CExistingAccountPopup::kName, CExistingAccountPopup::kYesName));
    EXPECT_EQ(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return popup()->GetErrorLayer()->GetState() == ePoppingState_Shown; }, 30));
    EXPECT_EQ(popup()->GetSpinnerLayer()->GetState(), ePoppingState_Hidden);
    at.Picture("account_existing_account_error.png");
    // "Change" offline: the error text stays, no spinner.
    at.driver().GetGame().SetConnectivity(eREACH_NotReachable);
    ASSERT_TRUE(at.driver().Tap(CExistingAccountPopup::kName, CExistingAccountPopup::kChangeName));
    at.driver().RunFrames(30);
    EXPECT_EQ(popup()->GetErrorLayer()->GetState(), ePoppingState_Shown);
    EXPECT_EQ(popup()->GetSpinnerLayer()->GetState(), ePoppingState_Hidden);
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

    // A known service: "Yes" starts its sign-in behind the blocker with the spinner; a failed login shows the
    // error; the back button closes without a report.
    ASSERT_TRUE(offer("gc_G:rival"));
    ASSERT_TRUE(at.driver().Tap(CExistingAccountPopup::kName, CExistingAccountPopup::kYesName));
    EXPECT_NE(at.screens()->FindChildScreen(CQXLoginInputBlockingScreen::kName), nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return popup()->GetSpinnerLayer()->GetState() == ePoppingState_Shown ||
                                                  popup()->GetErrorLayer()->GetState() == ePoppingState_Shown; }, 30));
    at.events()->SendEvent(new LoginCompleted(QXSessionStateClosedLoginFailed));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return popup()->GetErrorLayer()->GetState() == ePoppingState_Shown; }, 30));
    ASSERT_TRUE(at.Gone(CQXLoginInputBlockingScreen::kName));
    at.driver().PressBack();
    EXPECT_TRUE(at.Gone(CExistingAccountPopup::kName));
    EXPECT_EQ(analytics.Named("existingAccountPopupShown").size(), 4u);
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
} // namespace AccountPopupsLaunchTestDetail
