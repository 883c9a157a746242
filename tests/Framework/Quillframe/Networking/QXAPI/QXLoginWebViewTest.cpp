#include "Networking/QXAPI/QXLoginWebView.h"

#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXLoginWebViewHeadless.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Made up for tests.
const std::string kViewSecret = "FACE0FF1CE00D00D";
// This is the base URL that the fixture stores for the environment, followed by "/sdk/". The two
// have to be changed together.
const std::string kAccountPage = "https://acct.test/sdk/";
constexpr int kViewEnvironment = 3;

// Every notification as one line.
class CRecordingListener : public I_QXLoginWebviewListener
{
public:
    void WebviewClosed() override { lines.push_back("closed"); }
    void WebviewLoaded() override { lines.push_back("loaded"); }
    void WebviewHidden() override { lines.push_back("hidden"); }
    void WebviewError() override { lines.push_back("error"); }
    void WebviewLoginSuccess(const std::string &data, bool isNew, std::string url) override
    {
        // The whole message URL is part of the line, so the cases also check that listeners
        // receive it unchanged.
        lines.push_back("login " + data + (isNew ? " new " : " old ") + url);
    }
    void WebviewUserUpdated(const std::string &data) override { lines.push_back("user " + data); }
    void WebviewServiceRequested(const int &service, const int &action) override
    {
        lines.push_back("service " + std::to_string(service) + " " + std::to_string(action));
    }
    bool WebviewLogout() override
    {
        lines.push_back("logout");
        // Returning true claims the logout; the default false lets it go on.
        return stopLogout;
    }

    std::vector<std::string> lines;
    bool stopLogout = false;
};

QXMessageSession OpenSession()
{
    QXMessageSession session;
    session.sessionID = "sess-1";
    // Has to be other than 0 for the session to count; a later test sets it to 0 to get a view
    // without a session.
    session.expires = 99;
    return session;
}

// Holds one view with one recording listener. The listener is declared before the view and so is
// destroyed after it, which keeps the view's pointer to it valid for the life of the view.
class QXLoginWebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SQXWebAPISettings settings;
        settings.baseURL[kViewEnvironment] = "https://acct.test";
        QXEndpoints::SetSettings(settings);
        // The environment passed here must be the index under which the base URL was stored above;
        // otherwise no page would be recognised as an account page.
        QXSession::Instance()->Init(2, 5, kViewSecret, nullptr, kViewEnvironment, nullptr);
        MakeView(OpenSession(), {"gc_1", "apl_2"});
    }

    void TearDown() override
    {
        // The view goes first, while the session and the endpoints it was used with are still set.
        // Both are shared by the whole process, so they are then returned to an empty state for
        // the next test.
        m_view.reset();
        QXSession::Instance()->Init(0, 0, "", nullptr, QXSession::kNoEnvironment, nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
    }

    // Replaces the view of the fixture, so the listener has to be registered again on the new one.
    // The display name contains quotes and a closing script tag to make the escaping visible in
    // the injected scripts.
    void MakeView(const QXMessageSession &session, const std::list<std::string> &providers)
    {
        QXResponseUser user;
        user.qxapiID = "u1";
        user.displayName = "Ada \"the\" </script>";
        m_view = std::make_unique<C_QXLoginWebViewHeadless>(2, 5, kViewSecret, session, user, providers);
        m_view->AddListener(&m_listener);
    }

    // Delivers one URL and returns the notifications it alone caused. HandleURL must return false,
    // which means that the URL was a message and is not to be loaded, even where the message is
    // ignored.
    std::vector<std::string> Handle(const std::string &url, const std::string &source = kAccountPage)
    {
        m_listener.lines.clear();
        EXPECT_FALSE(m_view->HandleURL(url, source)) << url;
        return m_listener.lines;
    }

    CRecordingListener m_listener;
    std::unique_ptr<C_QXLoginWebViewHeadless> m_view;
};
}

TEST_F(QXLoginWebViewTest, PageMessagesReachTheListeners)
{
    using tLines = std::vector<std::string>;
    struct Case
    {
        std::string url;
        tLines lines;
    };
    // A provider takes precedence over data: it asks for a service, named by number, and the
    // second number is the action, 0 for login and 2 for linking. Names and flags are
    // case-sensitive, so "Desktop" is an error and "TRUE" does not mean new. Of a repeated key the
    // last one counts. Values are passed on undecoded, so "a+b=" keeps its plus and equals signs.
    // In "new=true?&data=x" the flag reads "true?", which is not "true", and the login is old.
    // Missing or empty required values end in an error.
    const std::vector<Case> cases = {
        {"http://close", {"closed"}},
        {"http://restored", {}},
        {"http://login?provider=desktop", {"service 5 0"}},
        {"http://login?provider=Desktop", {"error"}},
        {"http://login?provider=apple&data=abc", {"service 6 0"}},
        {"http://login?data=abc&new=TRUE", {"login abc old http://login?data=abc&new=TRUE"}},
        {"http://login?data=abc", {"login abc old http://login?data=abc"}},
        {"http://onlylogin?data=abc&new=true", {"login abc new http://onlylogin?data=abc&new=true"}},
        {"http://login", {"error"}},
        {"http://login?data=ab==&data=cd", {"login cd old http://login?data=ab==&data=cd"}},
        {"http://login?data=a+b=", {"login a+b= old http://login?data=a+b="}},
        // "?" opens the query, "&" separates its pieces; a second "?" is part of a value.
        {"http://login?new=true?&data=x", {"login x old http://login?new=true?&data=x"}},
        {"http://login?&&=v&data=y&new=true", {"login y new http://login?&&=v&data=y&new=true"}},
        {"http://linking?provider=gamecenter", {"service 2 2"}},
        {"http://linking?provider=", {"error"}},
        {"http://linking?data=abc", {"error"}},
        {"http://linked?data=QUJD", {"user QUJD"}},
        {"http://linked", {"error"}},
        {"http://user/update?data=QUJD", {"user QUJD", "closed"}},
        {"http://user/update", {"error"}},
        {"http://logout", {"logout", "closed", "error"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Handle(c.url), c.lines) << c.url;
}

TEST_F(QXLoginWebViewTest, OnlyExactMessagesFromTheAccountPagesCount)
{
    struct Case
    {
        std::string url;
        std::string source;
        // True when the URL itself is a message, whoever sent it. HandleURL returns the opposite,
        // since a message is not loaded.
        bool message;
    };
    const std::vector<Case> cases = {
        // Not messages at all: navigations that merely carry a message path.
        {"https://elsewhere.test/page?go=http://close", kAccountPage, false},
        {"https://acct.test/sdk/http://close", kAccountPage, false},
        {"http://closed", kAccountPage, false},
        {"http://close/extra", kAccountPage, false},
        // Messages from pages outside the account pages are swallowed without effect.
        {"http://close", "https://elsewhere.test/sdk/", true},
        {"http://close", "https://elsewhere.test/?next=https://acct.test/sdk/", true},
        {"http://close", "https://acct.test.evil.test/sdk/", true},
        {"http://close", "https://acct.test@evil.test/sdk/", true},
        {"http://close", "http://acct.test/sdk/", true},
        {"http://close", "https://acct.test:444/sdk/", true},
        {"http://close", "https://acct.test/other/sdk/", true},
        {"http://close", "", true},
    };
    for (const Case &c : cases)
    {
        m_listener.lines.clear();
        EXPECT_EQ(m_view->HandleURL(c.url, c.source), !c.message) << c.url << " from " << c.source;
        // Holds for both groups: a plain navigation says nothing to the listeners, and neither
        // does a message from a foreign page.
        EXPECT_TRUE(m_listener.lines.empty()) << c.url << " from " << c.source;
    }
    // The profile page and pages under the account folder speak.
    EXPECT_EQ(Handle("http://close", "https://ACCT.test/sdk/profile.html?x=1"), std::vector<std::string>{"closed"});
}

TEST_F(QXLoginWebViewTest, AnEmptyBaseURLAcceptsNoPage)
{
    // With no base URL, the account folder would be just "/sdk/", and a plain comparison of
    // beginnings would accept that text as a page. It must be refused all the same.
    QXEndpoints::SetSettings(SQXWebAPISettings());
    EXPECT_FALSE(QXEndpoints::IsAccountPageURL("https://acct.test/sdk/"));
    EXPECT_FALSE(QXEndpoints::IsAccountPageURL("/sdk/"));
    m_listener.lines.clear();
    // The message is still consumed, so false is returned, but the listener hears nothing.
    EXPECT_FALSE(m_view->HandleURL("http://close", "/sdk/"));
    EXPECT_TRUE(m_listener.lines.empty());
}

TEST_F(QXLoginWebViewTest, NavigationsOutsideTheAccountPagesLeaveOnlyOverHttps)
{
    EXPECT_EQ(m_view->DecideNavigation("https://acct.test/sdk/profile.html"),
              C_QXLoginWebView::eNavigation::Allow);
    EXPECT_EQ(m_view->DecideNavigation("https://help.test/faq"),
              C_QXLoginWebView::eNavigation::OpenExternally);
    // Anything that is not https is dropped and not passed to the system. The last URL is https,
    // but readers disagree on its host: a backslash taken as a slash gives a.test, otherwise the @
    // makes it b.test. It is therefore cancelled as well.
    for (const char *url : {"http://help.test/faq", "file:///etc/passwd", "javascript:alert(1)", "ftp://x.test/",
                            "https://a.test\\@b.test/"})
        EXPECT_EQ(m_view->DecideNavigation(url), C_QXLoginWebView::eNavigation::Cancel) << url;
    // Upper and lower case do not matter in the host, and path and query are not compared, but the
    // scheme is: the same host over http is not the same.
    EXPECT_TRUE(QXEndpoints::IsSameHost("https://acct.test/sdk/", "https://ACCT.test/other?x"));
    EXPECT_FALSE(QXEndpoints::IsSameHost("https://acct.test/sdk/", "https://acct.test.evil.test/sdk/"));
    EXPECT_FALSE(QXEndpoints::IsSameHost("https://acct.test/sdk/", "http://acct.test/sdk/"));
}

// A view of the application documents keeps the environment's documents and nothing else; no page there or
// anywhere else speaks to the game, not even an account page.
TEST_F(QXLoginWebViewTest, ADocumentsViewKeepsOnlyTheEnvironmentsDocumentsAndHearsNoPage)
{
    SQXWebAPISettings settings;
    settings.baseURL[kViewEnvironment] = "https://acct.test";
    settings.storageURL[kViewEnvironment] = "https://docs.test/docs";
    // Documents of another environment, present to show that only the storage URL of the current
    // one is used.
    settings.storageURL[0] = "https://other-docs.test/docs";
    QXEndpoints::SetSettings(settings);
    m_view->SetShowsDocuments(true);
    ASSERT_TRUE(m_view->ShowsDocuments());
    using eNavigation = C_QXLoginWebView::eNavigation;
    struct SCase
    {
        const char *url;
        eNavigation decision;
    };
    // Allowed is the appdocs folder of the current environment's storage. The port is compared by
    // its meaning: 443 is the default for https and equals no port, 8443 does not. Other https
    // addresses leave for the external browser, including the account page and other folders of
    // the same storage. Plain http, a host made unclear by a backslash, and scripts are cancelled.
    for (const SCase &c : {SCase {"https://docs.test/docs/appdocs/4/appdocs/terms.html", eNavigation::Allow},
                           SCase {"https://DOCS.test:443/docs/appdocs/4/appdocs/priv.html", eNavigation::Allow},
                           SCase {"https://docs.test/docs/qxapi/skusettings/x.json", eNavigation::OpenExternally},
                           SCase {"https://docs.test:8443/docs/appdocs/4/appdocs/terms.html", eNavigation::OpenExternally},
                           SCase {"https://other-docs.test/docs/appdocs/4/appdocs/terms.html", eNavigation::OpenExternally},
                           SCase {"https://acct.test/sdk/", eNavigation::OpenExternally},
                           SCase {"http://docs.test/docs/appdocs/4/appdocs/terms.html", eNavigation::Cancel},
                           SCase {"https://docs.test\\@evil.test/docs/appdocs/", eNavigation::Cancel},
                           SCase {"javascript:alert(1)", eNavigation::Cancel}})
        EXPECT_EQ(m_view->DecideNavigation(c.url), c.decision) << c.url;

    // The account page is tried too: in this mode it gets no more say than a document. Handle also
    // checks that the messages are still consumed, so they are not mistaken for pages to load.
    for (const char *source : {"https://docs.test/docs/appdocs/4/appdocs/terms.html", "https://acct.test/sdk/"})
    {
        EXPECT_TRUE(Handle("http://loaded", source).empty()) << source;
        EXPECT_TRUE(Handle("http://login?data=abc", source).empty()) << source;
        EXPECT_TRUE(m_view->GetScripts().empty()) << "no page gets the session's scripts";
    }
    m_view->SetShowsDocuments(false);
    EXPECT_EQ(Handle("http://close"), std::vector<std::string> {"closed"}) << "the account view is as before";
}

// The platform's view alone: none without a factory or where it cannot show.
TEST_F(QXLoginWebViewTest, CreatePlatformViewGivesNoHeadlessView)
{
    const QXResponseUser user;
    EXPECT_EQ(C_QXLoginWebView::CreatePlatformView(2, 5, kViewSecret, OpenSession(), user, {}), nullptr);
    // A factory that returns null stands for a platform that cannot show a view. Here null is
    // passed on to the caller, whereas Create falls back to the headless view.
    C_QXLoginWebView::SetPlatformFactory([](int, int, const std::string &, const QXMessageSession &,
                                            const QXResponseUser &,
                                            const std::list<std::string> &) -> C_QXLoginWebView * { return nullptr; });
    EXPECT_EQ(C_QXLoginWebView::CreatePlatformView(2, 5, kViewSecret, OpenSession(), user, {}), nullptr);
    C_QXLoginWebView::SetPlatformFactory(
        [](int application, int sku, const std::string &secret, const QXMessageSession &session,
           const QXResponseUser &shown, const std::list<std::string> &providers) -> C_QXLoginWebView *
        { return new C_QXLoginWebViewHeadless(application, sku, secret, session, shown, providers); });
    // The result is a raw pointer that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<C_QXLoginWebView> made(C_QXLoginWebView::CreatePlatformView(2, 5, kViewSecret, OpenSession(), user, {}));
    // The factory is static and would stay in place for the tests that follow.
    C_QXLoginWebView::SetPlatformFactory(nullptr);
    EXPECT_NE(made, nullptr);
}

TEST_F(QXLoginWebViewTest, LoadedInjectsTheAppSessionAndUserThenShows)
{
    // Showing comes first; the view counts as revealed once the page has reported that it is
    // loaded.
    m_view->ShowWithQuery(QXURLQuery(kAccountPage), 0, 0, 10, 10);
    EXPECT_EQ(Handle("http://loaded"), std::vector<std::string>{"loaded"});
    EXPECT_TRUE(m_view->IsRevealed());
    const std::vector<std::string> expected = {
        "$.api.app.setAppInfo( [ 2 , 5 , \"" + kViewSecret + "\" ] );",
        "$.api.app.setCurrentProviders( [ \"gc_1\",\"apl_2\" ] );",
        "$.api.app.userDetailsBackup(\"u1\", \"Ada \\\"the\\\" \\u003c\\/script\\u003e\");",
        "$.api.app.setSession( \"sess-1\" );",
        "$.api.user.login.sessionIsAvailable();",
        "$.api.user.update.sessionIsAvailable();",
    };
    EXPECT_EQ(m_view->GetScripts(), expected);
}

TEST_F(QXLoginWebViewTest, WithoutASessionOnlyTheAppAndProvidersAreInjected)
{
    QXMessageSession noExpiry = OpenSession();
    // An expiry of 0 makes the session count as missing although its id is set. The user is then
    // left out too, not just the session calls.
    noExpiry.expires = 0;
    MakeView(noExpiry, {});
    Handle("http://loaded");
    // An empty list of providers is still sent, so the page does not have to cope with a missing
    // call. The two spaces are what remains around an empty list.
    const std::vector<std::string> expected = {"$.api.app.setAppInfo( [ 2 , 5 , \"" + kViewSecret + "\" ] );",
                                               "$.api.app.setCurrentProviders( [  ] );"};
    EXPECT_EQ(m_view->GetScripts(), expected);
}

TEST_F(QXLoginWebViewTest, TheSecretGoesOnlyToAnHttpsAccountPage)
{
    SQXWebAPISettings settings;
    // The page now is the configured account page, but over plain http, so it is still answered.
    // The view was made before this change, which shows that the endpoints are consulted when the
    // message arrives.
    settings.baseURL[kViewEnvironment] = "http://acct.test";
    QXEndpoints::SetSettings(settings);
    Handle("http://loaded", "http://acct.test/sdk/");
    ASSERT_FALSE(m_view->GetScripts().empty());
    // The call keeps its three arguments; the secret is replaced by an empty text and not dropped.
    EXPECT_EQ(m_view->GetScripts().front(), "$.api.app.setAppInfo( [ 2 , 5 , \"\" ] );");
}

TEST_F(QXLoginWebViewTest, ScriptStringsAreJsonEncoded)
{
    struct Case
    {
        std::string text;
        std::string escaped;
    };
    // The length 9 is needed because the text contains a zero character, at which a constructor
    // without a length would stop. The literals around U+2028 and U+2029 are split because the b
    // and c that follow are hex digits and would be read as part of the escape before them. Those
    // two characters are escaped since older JavaScript takes them for line ends within a string.
    // Other UTF-8 text passes unchanged.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"back\\slash", "back\\\\slash"},
        {"it's", "it\\u0027s"},
        {"line\nbreak\r\t", "line\\nbreak\\r\\t"},
        {std::string("nul\0bell\a", 9), "nul\\u0000bell\\u0007"},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a\\u2028b\\u2029c"},
        {"</script><script>", "\\u003c\\/script\\u003e\\u003cscript\\u003e"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(C_QXLoginWebView::EscapeScriptString(c.text), c.escaped) << c.text;
}

TEST_F(QXLoginWebViewTest, QueryValuesArePercentEncodedAndJoinedBySeparator)
{
    // The first pair is joined with "?" and later ones with "&". Reserved characters in a value
    // are encoded, so "en&x=1 #" stays a single value; the space becomes %20 and not a plus.
    QXURLQuery fresh("https://acct.test/sdk/");
    fresh.Add("platform", "ios");
    fresh.Add("locale", "en&x=1 #");
    fresh.Add("version", 7);
    EXPECT_EQ(fresh.GetText(), "https://acct.test/sdk/?platform=ios&locale=en%26x%3D1%20%23&version=7");
    EXPECT_EQ(fresh.GetCount(), 3);

    // Pairs already in the URL are counted on construction. The count is 2 before the first Add,
    // which therefore continues with "&" and does not open a second query.
    QXURLQuery withQuery("https://acct.test/sdk/?a=1&b=2");
    EXPECT_EQ(withQuery.GetCount(), 2);
    withQuery.Add("supports", "gc,apl");
    EXPECT_EQ(withQuery.GetText(), "https://acct.test/sdk/?a=1&b=2&supports=gc%2Capl");
}

namespace
{
// Adds or removes listeners from inside a notification.
class CChangingListener : public I_QXLoginWebviewListener
{
public:
    void WebviewLoaded() override
    {
        ++loaded;
        // A null pointer means that the change is not made, so one class serves as the changer and
        // as a passive counter.
        if (view != nullptr && add != nullptr)
            view->AddListener(add);
        if (view != nullptr && remove != nullptr)
            view->RemoveListener(remove);
    }

    C_QXLoginWebView *view = nullptr;
    I_QXLoginWebviewListener *add = nullptr;
    I_QXLoginWebviewListener *remove = nullptr;
    int loaded = 0;
};
}

TEST_F(QXLoginWebViewTest, ListenerChangesDuringANotificationWaitForItsEnd)
{
    CChangingListener changer;
    CChangingListener added;
    CChangingListener removed;
    // The list will hold the fixture's listener, then the changer, then the one to be removed. The
    // removal thus hits an entry whose turn is still to come.
    changer.view = m_view.get();
    changer.add = &added;
    changer.remove = &removed;
    m_view->AddListener(&changer);
    m_view->AddListener(&removed);

    // Changes take effect after the round, so the round runs over the list as it was at its start.
    // A listener that removes another one must keep it alive until the notification has ended.
    m_view->NotifyLoaded();
    EXPECT_EQ(changer.loaded, 1);
    EXPECT_EQ(added.loaded, 0);   // added during the notification: not called by it
    EXPECT_EQ(removed.loaded, 1); // removed during it, later in the list: still called

    // Both are cleared so that the second round only shows the effect of the first and makes no
    // changes of its own.
    changer.add = nullptr;
    changer.remove = nullptr;
    m_view->NotifyLoaded();
    EXPECT_EQ(added.loaded, 1);
    EXPECT_EQ(removed.loaded, 1);

    // Adding twice keeps one entry; removing an absent listener does nothing.
    m_view->AddListener(&added);
    m_view->RemoveListener(&removed);
    m_view->NotifyLoaded();
    // One more than before and not two, so the second AddListener did not lead to a second call.
    EXPECT_EQ(added.loaded, 2);
}

TEST_F(QXLoginWebViewTest, ALogoutStopsAtTheFirstListenerThatClaimsIt)
{
    CRecordingListener second;
    // Registered after the fixture's listener and therefore asked after it; since the first one
    // claims the logout, this one hears nothing.
    m_view->AddListener(&second);
    m_listener.stopLogout = true;
    m_view->NotifyLogout();
    EXPECT_EQ(m_listener.lines, std::vector<std::string>{"logout"});
    EXPECT_TRUE(second.lines.empty());
}

TEST_F(QXLoginWebViewTest, CreateNeverReturnsNullAndFallsBackToTheHeadlessView)
{
    const QXResponseUser user;
    std::unique_ptr<C_QXLoginWebView> plain(C_QXLoginWebView::Create(2, 5, kViewSecret, OpenSession(), user, {}));
    // The cast gives null both for a null pointer and for another class, so one check proves that
    // there is a view and of which kind.
    EXPECT_NE(dynamic_cast<C_QXLoginWebViewHeadless *>(plain.get()), nullptr);

    // Counts the calls, to show that the platform was really asked before the fallback. The lambda
    // refers to this local variable, so the factory has to be taken out again before the test
    // returns.
    int asked = 0;
    C_QXLoginWebView::SetPlatformFactory(
        [&asked](int, int, const std::string &, const QXMessageSession &, const QXResponseUser &,
                 const std::list<std::string> &) -> C_QXLoginWebView *
        {
            ++asked;
            return nullptr; // no display
        });
    std::unique_ptr<C_QXLoginWebView> fallback(C_QXLoginWebView::Create(2, 5, kViewSecret, OpenSession(), user, {}));
    C_QXLoginWebView::SetPlatformFactory(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_NE(dynamic_cast<C_QXLoginWebViewHeadless *>(fallback.get()), nullptr);
}

TEST_F(QXLoginWebViewTest, TheHeadlessViewPlaysThePage)
{
    QXURLQuery query(kAccountPage);
    query.Add("platform", "ios");
    ASSERT_TRUE(m_view->ShowWithQuery(query, 1, 2, 300, 200));
    EXPECT_EQ(m_view->GetShownURL(), kAccountPage + "?platform=ios");

    // A redirect to another host is reported at once.
    m_listener.lines.clear();
    // Plays the server's answer to the first request, given as status and final address. Status
    // 200 does not help when the address is on another host.
    m_view->AnswerFirstPage(200, "https://elsewhere.test/sdk/");
    EXPECT_EQ(m_listener.lines, std::vector<std::string>{"error"});
    m_listener.lines.clear();
    // The right page with an error status is reported in the same way as the wrong host.
    m_view->AnswerFirstPage(404, kAccountPage);
    EXPECT_EQ(m_listener.lines, std::vector<std::string>{"error"});
    m_listener.lines.clear();
    // The right page with status 200 causes no notification; "loaded" is sent when the page itself
    // reports it.
    m_view->AnswerFirstPage(200, kAccountPage + "?platform=ios");
    EXPECT_TRUE(m_listener.lines.empty());

    EXPECT_EQ(m_view->Navigate("http://close"), C_QXLoginWebView::eNavigation::Cancel);
    EXPECT_EQ(m_listener.lines, std::vector<std::string>{"closed"});
    EXPECT_EQ(m_view->Navigate("https://help.test/faq"), C_QXLoginWebView::eNavigation::OpenExternally);
    // The headless view notes the address instead of opening a browser. The message above is not
    // in the list.
    EXPECT_EQ(m_view->GetOpenedExternally(), std::vector<std::string>{"https://help.test/faq"});
    m_view->AnswerFirstPage(200, kAccountPage);
    EXPECT_EQ(m_view->Navigate("https://acct.test/sdk/profile.html"), C_QXLoginWebView::eNavigation::Allow);
    // An allowed navigation also moves the view to the new page.
    EXPECT_EQ(m_view->GetPageURL(), "https://acct.test/sdk/profile.html");

    m_listener.lines.clear();
    m_view->Hide();
    // Hiding is reported by the next Update and not from inside Hide, so a caller is not called
    // back in the middle of its own call.
    EXPECT_TRUE(m_listener.lines.empty());
    m_view->Update(0.016f);
    EXPECT_EQ(m_listener.lines, std::vector<std::string>{"hidden"});
    EXPECT_EQ(m_view->Navigate("http://close"), C_QXLoginWebView::eNavigation::Cancel);
    m_view->PressClose();
    // Once hidden, the view stays silent: neither the page's close message nor the close button
    // adds a line, though the message is still cancelled as a navigation.
    EXPECT_EQ(m_listener.lines, std::vector<std::string>{"hidden"});
}
