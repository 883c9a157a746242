#include "Game/Launch/StartUpRun.h"

#include "Game/Objects/Profile/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileSyncEvents.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildTOCScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UI/SpriteChangeButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/SpriteInfo.h"
#include "servers/WebAPI/LoopbackGeoIP.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

namespace GuildScreensLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

struct SClansOn
{
    SClansOn() { NGuild::SSettings::SetEnabled(true); }
    ~SClansOn() { NGuild::SSettings::SetEnabled(false); }
};

// The idle menu with clans switched on, and the terms popup opened from the clans button.
struct SClanWalk
{
    explicit SClanWalk(const std::string &user) : idle(user) {}

    bool OpenTerms()
    {
        if (menu == nullptr)
            menu = idle.Reach();
        if (menu == nullptr || !driver().Tap(CMainMenuScreen::kName, "Guilds"))
            return false;
        if (!driver().RunUntilPopupOpen(CGuildTOCScreen::kName, 600))
            return false;
        terms = dynamic_cast<CGuildTOCScreen *>(driver().FindScreen(CGuildTOCScreen::kName));
        return terms != nullptr && idle.run.RunUntil([&] { return terms->IsFormShown(); }, 120);
    }
    CUIDriver &driver() const { return *idle.run.driver; }
    CPlayerProfileV1 *profile() const { return driver().GetGame().GetSystemPointers()->m_pProfile; }
    CEventManager *events() const { return driver().GetGame().GetSystemPointers()->m_pEventManager; }
    std::string Sprite(const char *box) const
    {
        auto *button = dynamic_cast<CSpriteButton *>(driver().FindButton(CGuildTOCScreen::kName, box));
        return button != nullptr && button->GetSpriteInfo() != nullptr ? button->GetSpriteInfo()->name : "";
    }
    bool Gone(const std::string &name)
    {
        return idle.run.RunUntil([&] { return driver().FindScreen(name) == nullptr; }, 60);
    }
    // The alert over the terms: its title, then OK tapped and the alert gone.
    std::string AnswerAlert(const std::string &ok = CAlertScreen::kButtonPrefix)
    {
        if (!driver().RunUntilPopupOpen(CAlertScreen::kName, 600))
            return "no alert";
        const std::string title = driver().ReadText(CAlertScreen::kName, "title");
        EXPECT_TRUE(driver().Tap(CAlertScreen::kName, ok));
        EXPECT_TRUE(Gone(CAlertScreen::kName));
        return title;
    }
    void Picture(const std::string &file)
    {
        if (driver().HasGraphics())
        {
            driver().RunFrames(1);
            EXPECT_FALSE(driver().SaveScreenshot(file).empty());
        }
    }

    SClansOn clans;
    SIdleMenu idle;
    CMainMenuScreen *menu = nullptr;
    CGuildTOCScreen *terms = nullptr;
};

// Signed in, from a European Union country: the boxes read 16 and 15; ticking follows the one-age rule; Enter
// asks for the consent first, then for an age; a younger player confirms the under-age alert and enters with
// the terms recorded as passed and the chat off, the clan list and the how-to alert opening over the menu.
TEST(GuildScreensLaunch, AYoungerPlayerInTheEUPassesTheTermsOnceWithTheChatOff)
{
    SClanWalk walk("clan-player");
    walk.idle.run.servers->GetGeoIP().SetCountry("DE");
    CLogCapture assets;
    ASSERT_TRUE(walk.OpenTerms());
    CGuildTOCScreen *terms = walk.terms;
    EXPECT_EQ(terms->GetCountryRequests(), 1u);
    EXPECT_EQ(terms->GetAgeThreshold(), 16);
    EXPECT_EQ(walk.driver().ReadText(CGuildTOCScreen::kName, "Age_Old"), "16 or older");
    EXPECT_EQ(walk.driver().ReadText(CGuildTOCScreen::kName, "Age_Young"), "15 or younger");
    EXPECT_EQ(walk.driver().ReadText(CGuildTOCScreen::kName, "title"), "Clans Terms & Conditions");
    walk.Picture("guild_terms_form.png");

    struct STick
    {
        const char *box;
        bool older, younger, accepted;
    };
    const STick ticks[] = {
        {"Age_Old", true, false, false},
        {"Age_Young", false, true, false},
        {"Age_Old", true, false, false},
        {"Age_Old", false, false, false},
        {"Chat", false, false, true},
        {"Chat", false, false, false},
    };
    for (const STick &t : ticks)
    {
        SCOPED_TRACE(t.box);
        ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, t.box));
        EXPECT_EQ(terms->IsOlder(), t.older);
        EXPECT_EQ(terms->IsYounger(), t.younger);
        EXPECT_EQ(terms->IsTermsAccepted(), t.accepted);
        EXPECT_EQ(walk.Sprite("Age_Old"), t.older ? "clans_tick_box_on" : "clans_tick_box_off");
        EXPECT_EQ(walk.Sprite("Age_Young"), t.younger ? "clans_tick_box_on" : "clans_tick_box_off");
        EXPECT_EQ(walk.Sprite("Chat"), t.accepted ? "clans_tick_box_on" : "clans_tick_box_off");
    }

    // An age without the consent, then the consent without an age: nothing is recorded.
    ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, "Age_Young"));
    ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, "Enter"));
    EXPECT_EQ(walk.AnswerAlert(), "MUST ACCEPT TERMS");
    ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, "Age_Young"));
    ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, "Chat"));
    ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, "Enter"));
    EXPECT_EQ(walk.AnswerAlert(), "MUST CHOOSE AGE");
    EXPECT_FALSE(walk.profile()->HasAcceptedGuildTOC());

    // The younger player confirms the under-age alert and enters.
    ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, "Age_Young"));
    ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, "Enter"));
    ASSERT_TRUE(walk.driver().RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(walk.driver().ReadText(CAlertScreen::kName, "message"),
              "You can join clans, but at your age the clan chat stays switched off.");
    walk.Picture("guild_terms_under_age.png");
    ASSERT_TRUE(walk.driver().Tap(CAlertScreen::kName, CGuildTOCScreen::kUnderAgeOk));
    ASSERT_TRUE(walk.Gone(CGuildTOCScreen::kName));
    EXPECT_TRUE(walk.profile()->HasAcceptedGuildTOC());
    EXPECT_FALSE(walk.profile()->IsChatEnabled());
    EXPECT_NE(walk.menu->FindChildScreen("GuildListScreen"), nullptr);
    CBaseScreen *howTo = walk.menu->FindChildScreen(CAlertScreen::kName);
    ASSERT_NE(howTo, nullptr);
    EXPECT_FLOAT_EQ(howTo->GetPriority(), -15.0f);
    ASSERT_TRUE(walk.driver().RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(walk.driver().ReadText(CAlertScreen::kName, "title"), "Clans");
    walk.Picture("guild_terms_how_to.png");
    EXPECT_EQ(walk.AnswerAlert(), "Clans");

    // Asked again (the terms unset for the walk), an older player enters with the chat on.
    CBaseScreen::MarkForClose(walk.menu->FindChildScreen("GuildListScreen"));
    ASSERT_TRUE(walk.Gone("GuildListScreen"));
    walk.profile()->SetAcceptedGuildTOC(false);
    ASSERT_TRUE(walk.OpenTerms());
    EXPECT_EQ(walk.terms->GetCountryRequests(), 1u);
    for (const char *box : {"Age_Old", "Chat", "Enter"})
        ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, box));
    ASSERT_TRUE(walk.Gone(CGuildTOCScreen::kName));
    EXPECT_TRUE(walk.profile()->HasAcceptedGuildTOC());
    EXPECT_TRUE(walk.profile()->IsChatEnabled());
    EXPECT_NE(walk.menu->FindChildScreen("GuildListScreen"), nullptr);
    for (const char *missing : {"No SSpriteInfo found", "File does not exist", "No texture found", "Texture Not Found",
                                "could not be loaded"})
        EXPECT_EQ(assets.Count(missing), 0u) << missing;
}

// Signed out, the country request refused: the stricter ages apply all the same (16 and 15); Back closes the
// popup without recording anything; Enter opens the sign-in popup; a failed profile upload leaves the player to
// press Enter again, a completed one runs Enter again by itself (the sign-in popup returns while still signed
// out).
TEST(GuildScreensLaunch, TheFailedCountryAnswerGivesTheStricterAgeAndEnterWaitsForTheSignIn)
{
    SClanWalk walk("");
    walk.idle.run.api->Handle(CLoopbackGeoIP::kCountryPath, [](const SWebAPICall &) {
        return CLoopbackWebAPI::MakeErrorReply(500, "ERR_INTERNAL", "country look-up down");
    });
    ASSERT_TRUE(walk.OpenTerms());
    EXPECT_EQ(walk.terms->GetAgeThreshold(), 16);
    EXPECT_EQ(walk.driver().ReadText(CGuildTOCScreen::kName, "Age_Old"), "16 or older");
    EXPECT_EQ(walk.driver().ReadText(CGuildTOCScreen::kName, "Age_Young"), "15 or younger");

    // Back (after its flash) closes; the menu's clans button opens a fresh popup, which asks again.
    ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, "Age_Old"));
    ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, "Back"));
    ASSERT_TRUE(walk.Gone(CGuildTOCScreen::kName));
    EXPECT_FALSE(walk.profile()->HasAcceptedGuildTOC());
    ASSERT_TRUE(walk.OpenTerms());
    EXPECT_FALSE(walk.terms->IsOlder());
    EXPECT_EQ(walk.terms->GetCountryRequests(), 1u);

    // The device back button closes it too.
    walk.driver().PressBack();
    ASSERT_TRUE(walk.Gone(CGuildTOCScreen::kName));
    ASSERT_TRUE(walk.OpenTerms());

    CGuildTOCScreen *terms = walk.terms;
    for (const char *box : {"Age_Old", "Chat", "Enter"})
        ASSERT_TRUE(walk.driver().Tap(CGuildTOCScreen::kName, box));
    ASSERT_TRUE(walk.driver().RunUntilPopupOpen("SignInPopup", 600));
    EXPECT_TRUE(terms->IsAwaitingSignIn());
    EXPECT_EQ(walk.driver().ReadText("SignInPopup", "title"), "SIGN IN");
    EXPECT_EQ(walk.driver().ReadText("SignInPopup", "text"), "Sign in to join a clan.");
    walk.Picture("guild_terms_sign_in.png");
    walk.driver().PressBack();
    ASSERT_TRUE(walk.Gone("SignInPopup"));

    QXError failed;
    failed.code = 500;
    walk.events()->SendEvent(new ProfileUploadCompleted("profile", false, failed));
    walk.driver().RunFrames(2);
    EXPECT_EQ(walk.driver().FindScreen("SignInPopup"), nullptr);
    EXPECT_TRUE(terms->IsAwaitingSignIn());
    walk.events()->SendEvent(new ProfileUploadCompleted("profile", true, QXError()));
    ASSERT_TRUE(walk.driver().RunUntilPopupOpen("SignInPopup", 600));
    EXPECT_FALSE(walk.profile()->HasAcceptedGuildTOC());
    walk.driver().PressBack();
    ASSERT_TRUE(walk.Gone("SignInPopup"));
    EXPECT_FALSE(walk.profile()->HasAcceptedGuildTOC());
}
} // namespace GuildScreensLaunchTestDetail
