/*
 * Checks the clan error texts, the age limit by country, and the terms popup that shows its
 * documents in a web view or a browser. The first two tests are tables over plain functions. The
 * popup tests each build an STermsPopup, which puts a real screen into a screen manager, and then
 * tap buttons, run frames and read what was opened. That fixture sets process-wide state (endpoint
 * settings, session, web view factory, URL opener) and takes it back in its destructor, so two of
 * them must not live at the same time.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildTOCScreen.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/WebViewPopup.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/UI/Screens/Menu/Account/QXLoginInputBlockingScreen.h"
#include "Graphics/Management/TextureManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXLoginWebViewHeadless.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/Core.h"
#include "Support/GameBundle.h"
#include "Support/UI/PressButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Codes given as bare numbers pin the values that arrive as numbers, while the named ones follow
// their constants. The gaps between the numbers with a text (14, 17, 20) and both ends of int must
// reach the fallback, so a lookup by index has to check its range on both sides, negative codes
// included.
TEST(GuildErrorMessages, EachCodeHasItsTextAndOthersAskToTryAgain)
{
    using namespace NGuild::EError;
    struct Case
    {
        int code;
        const char *text;
    };
    const Case cases[] = {
        {ERR_GUILD_INTERNAL_REACHABILITY, "Could not reach server - please check your internet connection."},
        {ERR_GUILD_INTERNAL_NO_VELO, "You must be signed in to join clans"},
        {ERR_GUILD_INTERNAL_NO_GUILD, "You must be part of a clan to do this."},
        {ERR_GUILD_PERMISSION_DENIED, "You do not have permission to do that."},
        {ERR_FEATURE_UNAVAILABLE, "Sorry, this feature is currently unavailable."},
        {ERR_GUILD_INVALID_INPUT, "Your clan info contained words or phrases that are not allowed. Please try again."},
        {ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER, "You do not have permission to do that."},
        {12, "This clan is full."},
        {13, "The clan does not exist."},
        {15, "This clan name is already in use. Please choose another name."},
        {16, "You are already the leader of a clan."},
        {21, "Cannot migrate clan while already in a Vorn 2 clan."},
        {22, "Cannot migrate clan, name is already in use by a Vorn 2 clan."},
        // Codes without a text of their own, and codes outside the table.
        {0, "Please try again later"},
        {1, "Please try again later"},
        {5, "Please try again later"},
        {6, "Please try again later"},
        {10, "Please try again later"},
        {14, "Please try again later"},
        {17, "Please try again later"},
        {20, "Please try again later"},
        {23, "Please try again later"},
        {-1, "Please try again later"},
        {-2147483647 - 1, "Please try again later"},
        {2147483647, "Please try again later"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(NGuild::ErrorCodeToMessage(c.code), c.text);
    }
}
// The lower limit of 13 needs both an answer and a country outside the EU. Any failure gives 16
// whatever inEU says, because the flag means nothing then.
TEST(GuildAgeThreshold, SixteenInTheEUAndWhenTheCountryIsNotKnown)
{
    // A pointer to an error is not yet a failure: this default-built record is passed as non-null
    // and still counts as an answer, giving 13.
    const QXError none;
    const QXError failed(2, "timed out", "ERR_TRANSFER", "", -1);
    // The code alone does not decide either: with code 0 but an error type set, the request counts
    // as failed and the limit is 16.
    const QXError textOnly(0, "", "ERR_SOMETHING", "", 500);
    struct Case
    {
        const char *name;
        const QXError *error;
        bool inEU;
        int threshold;
    };
    const Case cases[] = {
        {"answered, in the EU", nullptr, true, 16},
        {"answered, elsewhere", nullptr, false, 13},
        {"an empty error record counts as an answer", &none, false, 13},
        {"failed", &failed, false, 16},
        {"failed, inEU left true", &failed, true, 16},
        {"code 0 with an error type", &textOnly, false, 16},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NGuild::AgeThresholdForCountry(c.error, c.inEU), c.threshold);
    }
}


// Stands in for the game's application; the tests use it to switch the connectivity that the popup
// sees.
class CTermsTestApp : public CApp
{
public:
    std::string GetApplicationName() override { return "terms"; }
};

constexpr const char *kDocs = "https://docs.test/docs";
// Index of the storage URL filled in below and also the environment given to the session. Both
// must be the same number, or the documents' address would not start with kDocs.
constexpr int kEnvironment = 3;

// The terms popup on a bare bundle (no pictures, fonts or web API) in a screen manager, online, over application
// documents at kDocs; with a platform web view, the headless one, whose views it keeps.
struct STermsPopup
{
    // The hooks set here capture this, so the object must stay where it was built until the
    // destructor has removed them. The settings, the session and the hooks are in place before the
    // screen is created.
    explicit STermsPopup(bool webView = true)
    {
        SQXWebAPISettings settings;
        settings.storageURL[kEnvironment] = kDocs;
        QXEndpoints::SetSettings(settings);
        QXSession::Instance()->Init(2, 5, "", nullptr, kEnvironment, nullptr);
        if (webView)
            C_QXLoginWebView::SetPlatformFactory(
                [this](int application, int sku, const std::string &secret, const QXMessageSession &session,
                       const QXResponseUser &user, const std::list<std::string> &providers) -> C_QXLoginWebView * {
                    auto *view = new C_QXLoginWebViewHeadless(application, sku, secret, session, user, providers);
                    views.push_back(view);
                    secrets.push_back(secret);
                    return view;
                });
        // Records the address instead of starting a browser, and returns true to report it as
        // opened.
        CCore::SetURLOpener([this](const std::string &url) {
            browsed.push_back(url);
            return true;
        });
        app.SetConnectivity(eREACH_WiFi);
        base.m_pApp = &app;
        base.m_pTextureManager = &textures;
        managerHolder = std::make_unique<CScreenManager>(&base); // copies the record as it is now
        manager = managerHolder.get();
        // Set after the manager took its copy, so only the bundle built from base on the next line
        // gets the manager pointer.
        base.m_pScreenManager = manager;
        bundle = test_bundle::MakeGameBundle(base, gifting);
        // The popup is not held by a smart pointer: the destructor finds it among the manager's
        // children and deletes it there.
        screen = new CGuildTOCScreen(bundle.get());
        manager->AddScreen(screen, nullptr, 0, 0.0f);
    }
    // The body runs before any member is destroyed, so the screens go while the manager, the
    // bundle and the app they use still exist.
    ~STermsPopup()
    {
        // Walks a copy of the list, since RemoveChild changes the manager's own. The comma keeps
        // removal and delete in one loop statement, removal first, so the manager never holds a
        // deleted screen.
        for (CBaseScreen *child : std::vector<CBaseScreen *>(manager->GetChildren()))
            manager->RemoveChild(child), delete child;
        // The factory and the opener hold lambdas with a pointer to this object; left in place, a
        // later test would call into a destroyed fixture.
        C_QXLoginWebView::SetPlatformFactory(nullptr);
        CCore::SetURLOpener({});
        QXSession::Instance()->Init(0, 0, "", nullptr, QXSession::kNoEnvironment, nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
    }
    // A tap on the popup's own button of that name.
    void Press(const std::string &name) { TestButtons::PressButton(screen, name); }
    // Processes the popup alone for a sixtieth of a second, not the manager's other screens.
    void Frame()
    {
        GameTime time;
        time.elapsed = 1.0f / 60.0f;
        screen->Process(time);
    }
    // Gives null when the manager has no child of that name, which the tests read as no shade
    // being up.
    CQXLoginInputBlockingScreen *Blocker()
    {
        return dynamic_cast<CQXLoginInputBlockingScreen *>(manager->FindChildScreen(CQXLoginInputBlockingScreen::kName));
    }

    // Members are destroyed in reverse order: the bundle goes before the gifting manager it was
    // made with, and the screen manager before the app and textures it points to.
    CTermsTestApp app;
    CTextureManager textures {nullptr, nullptr};
    IBasePointers base;
    std::unique_ptr<CScreenManager> managerHolder;
    CScreenManager *manager = nullptr;
    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
    CGuildTOCScreen *screen = nullptr;
    // The fixture never deletes these views, so a test should use only the newest one and only
    // while its page is open.
    std::vector<C_QXLoginWebViewHeadless *> views;
    std::vector<std::string> secrets;
    std::vector<std::string> browsed;
};

// Each page button opens its page of the application documents in the game's web view, under the shade; the
// page's close (or a page that fails to load) leads back to the form, and the next press opens a new view.
TEST(GuildTOCWebView, ThePageButtonsOpenTheirDocumentsInTheWebViewAndClosingLeadsBackToTheForm)
{
    struct SCase
    {
        const char *button;
        const char *page;
        bool fails;
    };
    for (const SCase &c : {SCase {CGuildTOCScreen::kTermsName, "terms.html", false},
                           SCase {CGuildTOCScreen::kPrivacyName, "priv.html", false},
                           SCase {CGuildTOCScreen::kTermsName, "terms.html", true}})
    {
        SCOPED_TRACE(std::string(c.button) + (c.fails ? ", failing" : ""));
        STermsPopup popup;
        // The second round shows that closing leaves the popup able to open another page, with a
        // view of its own: the count of views goes from 1 to 2.
        for (int round = 0; round < 2; ++round)
        {
            popup.Press(c.button);
            // Stops the test here on a mismatch, because back() on an empty list is undefined.
            ASSERT_EQ(popup.views.size(), static_cast<size_t>(round + 1));
            C_QXLoginWebViewHeadless *view = popup.views.back();
            EXPECT_EQ(view->GetShownURL(), std::string(kDocs) + "/appdocs/4/appdocs/" + c.page);
            EXPECT_TRUE(view->ShowsDocuments());
            EXPECT_TRUE(popup.secrets.back().empty()) << "a document view is told no secret";
            EXPECT_GT(view->GetWidth(), 0);
            ASSERT_NE(popup.screen->GetWebPopup(), nullptr);
            EXPECT_TRUE(popup.screen->GetWebPopup()->IsBlocking());
            ASSERT_NE(popup.Blocker(), nullptr);
            EXPECT_FALSE(popup.Blocker()->IsClosing());
            // A frame without any close must change nothing; this separates a page that stays from
            // one dropped at the first Process.
            popup.Frame();
            EXPECT_TRUE(popup.screen->GetWebPopup()->IsBlocking()) << "the page stays until it is closed";

            if (c.fails)
                view->FailLoad();
            else
                view->PressClose();
            // The checks wait for a frame, so that the popup's Process has run after the close or
            // the failure.
            popup.Frame();
            EXPECT_EQ(popup.screen->GetWebPopup(), nullptr);
            ASSERT_NE(popup.Blocker(), nullptr);
            EXPECT_TRUE(popup.Blocker()->IsClosing());
            EXPECT_NE(popup.screen->GetPopupState(), CPopupScreenBase::ePopup_Closing) << "the form stays";
            // Frame does not run the shade, so it would stay among the children while closing.
            // Removing it by hand makes Blocker() in the next round find the new shade and not the
            // old one.
            for (CBaseScreen *child : std::vector<CBaseScreen *>(popup.manager->GetChildren()))
                if (child != popup.screen)
                    popup.manager->RemoveChild(child), delete child;
        }
        EXPECT_TRUE(popup.browsed.empty());
    }
}

// With a page open the back key closes the page, not the form; the next one closes the form.
TEST(GuildTOCWebView, TheBackKeyWithAPageOpenLeadsBackToTheForm)
{
    STermsPopup popup;
    popup.Press(CGuildTOCScreen::kPrivacyName);
    ASSERT_EQ(popup.views.size(), 1u);
    // The key is reported as handled both times, whether it closes the page or the form.
    EXPECT_TRUE(popup.screen->HandleBackButton());
    popup.Frame();
    EXPECT_EQ(popup.screen->GetWebPopup(), nullptr);
    EXPECT_NE(popup.screen->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    EXPECT_TRUE(popup.screen->HandleBackButton());
    EXPECT_EQ(popup.screen->GetPopupState(), CPopupScreenBase::ePopup_Closing);
}

// Without a web view (a headless run) the page goes to the system's browser and nothing blocks; offline, or for
// an address that is neither a document nor on an allowed host, nothing opens.
TEST(GuildTOCWebView, WithoutAWebViewThePageGoesToTheBrowserAndOfflineNothingOpens)
{
    {
        // Each half has its own block so that the first fixture is destroyed, and its hooks
        // removed, before the second sets its own.
        STermsPopup popup(false);
        popup.Press(CGuildTOCScreen::kTermsName);
        EXPECT_EQ(popup.browsed, std::vector<std::string> {std::string(kDocs) + "/appdocs/4/appdocs/terms.html"});
        EXPECT_EQ(popup.screen->GetWebPopup(), nullptr);
        EXPECT_EQ(popup.Blocker(), nullptr);
    }
    {
        STermsPopup popup;
        // Tried while still online, so the refusal can only come from the address: first another
        // host with the same path, then the right host with http in place of https.
        EXPECT_FALSE(popup.screen->ShowWebPage("https://elsewhere.test/appdocs/4/appdocs/terms.html"));
        EXPECT_FALSE(popup.screen->ShowWebPage("http://docs.test/docs/appdocs/4/appdocs/terms.html"));
        popup.app.SetConnectivity(eREACH_NotReachable);
        popup.Press(CGuildTOCScreen::kTermsName);
        EXPECT_TRUE(popup.views.empty());
        EXPECT_TRUE(popup.browsed.empty());
        EXPECT_EQ(popup.Blocker(), nullptr);
    }
}
} // namespace
