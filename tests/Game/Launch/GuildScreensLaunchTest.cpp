#include "Game/Launch/CaptionLayout.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/MissingAssets.h"
#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/TextContrast.h"

#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Guilds/ClanListCache.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/Social/Guilds/Tasks/FetchGuildListTask.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildChatScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Graphics/Sprites/Sprite.h"
#include "Game/UI/Widgets/VariableUIList.h"
#include "Game/UI/Widgets/Chat/ChatMessageDisplay.h"
#include "Game/UI/Screens/Menu/MainMenuMatchEvents.h"
#include "Game/UI/Screens/Menu/Guilds/GuildListScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildManagementScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildMembersScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildOptionsScreen.h"
#include "Game/UI/Screens/Menu/Guilds/PoppingBadgeListItem.h"
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/UI/Screens/Menu/Guilds/GuildWarChestScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildWarChestRewardScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildSymbolCreatorScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildMigrationScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildCreateScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildLeaderboardsScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildRemoteMembersScreen.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "IAP/StoreInterface.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Settings/Vorn2CrossPromoSettings.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/Core.h"
#include <limits>
#include "Game/Definitions/Factories/GuildSymbolComponentDataList.h"
#include "Game/UI/Screens/Menu/MainMenuRewards.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Support/AnalyticsCapture.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/ProgressBar/ProgressBar.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Render/DrawnLayout.h"
#include "servers/WebAPI/LoopbackGuild.h"
#include "servers/WebAPI/LoopbackLeaderboard.h"
#include "Game/UI/Screens/Menu/Guilds/GuildTOCScreen.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Networking/QXAPI/QXManager.h"
#include "servers/GameDocuments.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/WebAPI/LoopbackGeoIP.h"
#include "Support/LogCapture.h"
#include "Support/WebAPI/ChatService.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Loc/Loc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

namespace GuildScreensLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

// Switches clans on for the walk (on: else the server settings decide); off again at its end.
struct SClansOn
{
    explicit SClansOn(bool on)
    {
        if (on)
            NGuild::SSettings::SetEnabled(true);
    }
    ~SClansOn() { NGuild::SSettings::SetEnabled(false); }
};

// The idle menu with clans switched on, either by the test or by the settings the local servers publish, and
// the terms popup opened from the clans button.
struct SClanWalk
{
    explicit SClanWalk(const std::string &user, bool shippedSettings = false)
        : clans(!shippedSettings), idle(user), shipped(shippedSettings)
    {
    }

    bool OpenTerms()
    {
        if (menu == nullptr)
        {
            if (shipped)
                idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
            menu = idle.Reach();
        }
        if (menu == nullptr || !driver().Tap(CMainMenuScreen::kName, "Guilds"))
            return false;
        if (!driver().RunUntilPopupOpen(CGuildTOCScreen::kName, 600))
            return false;
        terms = dynamic_cast<CGuildTOCScreen *>(driver().FindScreen(CGuildTOCScreen::kName));
        return terms != nullptr && idle.run.RunUntil([&] { return terms->IsFormShown(); }, 120);
    }
    // The idle menu, for a player who passed the clan terms.
    bool ReachWithTermsPassed()
    {
        menu = idle.Reach();
        if (menu == nullptr)
            return false;
        profile()->SetAcceptedGuildTOC(true);
        return true;
    }
    CUIDriver &driver() const { return *idle.run.driver; }
    // The menu's clans button for a member of the clan: its information popup once fetched and settled, or null.
    CGuildInfoScreen *OpenOwnClanInfo(const std::string &clan)
    {
        if (!driver().Tap(CMainMenuScreen::kName, "Guilds") || !driver().RunUntilPopupOpen(CGuildInfoScreen::kName, 600))
            return nullptr;
        auto *info = dynamic_cast<CGuildInfoScreen *>(driver().FindScreen(CGuildInfoScreen::kName));
        const bool settled = info != nullptr && idle.run.RunUntil([&] {
            return !info->IsFetching() && info->GetPendingTabScreen() == nullptr && info->FindText("loading") != nullptr &&
                   !info->FindText("loading")->IsShown() && info->GetGuildInfo().sGuildID == clan &&
                   !info->GetOptionsButton()->IsDisabled();
        }, 120);
        return settled ? info : nullptr;
    }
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
    // From the open clan popup's CLAN LIST tab to the popup of the one clan the kept list shows.
    CGuildInfoScreen *ViewFromList(const NGuild::SGuildInfo &clan)
    {
        StoreClanListCache({clan}, static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime()));
        if (!driver().Tap(CGuildInfoScreen::kName, "GuildList") || !Gone(CGuildInfoScreen::kName) || !ListSettled())
            return nullptr;
        if (!driver().Tap(CGuildListScreen::kName, std::string(CGuildListScreen::kViewPrefix) + clan.sGuildID) ||
            !driver().RunUntilPopupOpen(CGuildInfoScreen::kName, 600))
            return nullptr;
        return dynamic_cast<CGuildInfoScreen *>(driver().FindScreen(CGuildInfoScreen::kName));
    }
    // Back from a popup opened from the list reopens the list; back from the list goes home.
    bool BackThroughList()
    {
        driver().PressBack();
        if (!Gone(CGuildInfoScreen::kName) || !ListSettled())
            return false;
        driver().PressBack();
        return Gone(CGuildListScreen::kName) && driver().FindScreen(CMainMenuScreen::kName) != nullptr;
    }
    bool ListSettled()
    {
        if (!driver().RunUntilScreenRunning(CGuildListScreen::kName, 600))
            return false;
        auto *list = dynamic_cast<CGuildListScreen *>(driver().FindScreen(CGuildListScreen::kName));
        return list != nullptr && idle.run.RunUntil([&] { return list->IsSettled(); }, 120);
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
    bool shipped = false;
    CMainMenuScreen *menu = nullptr;
    CGuildTOCScreen *terms = nullptr;
};

// The player's own clan popup opened from CLANS, and its options popup, waited on until they rest.
struct SClanPopup
{
    explicit SClanPopup(SClanWalk &clanWalk) : walk(clanWalk) {}
    bool Open()
    {
        CUIDriver &driver = walk.driver();
        if (!driver.Tap(CMainMenuScreen::kName, "Guilds") || !driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600))
            return false;
        info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
        return info != nullptr && Settled();
    }
    bool Settled()
    {
        return walk.idle.run.RunUntil([&] {
            return info != nullptr && !info->IsFetching() && !info->IsVerifying() && !info->IsMottoSending() &&
                   info->GetPendingTabScreen() == nullptr && info->FindText("loading") != nullptr &&
                   !info->FindText("loading")->IsShown() && info->GetGroup(8) != nullptr &&
                   info->GetGroup(8)->GetState() == ePoppingState_Shown;
        }, 120);
    }
    // The clan fetched again, as a poll would.
    bool Refetch()
    {
        walk.events()->SendEvent(new NGuild::CLocalGuildInfoInvalidatedEvent());
        walk.driver().RunFrames(1);
        return Settled();
    }
    bool OpenOptions()
    {
        CUIDriver &driver = walk.driver();
        if (!driver.Tap(CGuildInfoScreen::kName, "Options") || !driver.RunUntilPopupOpen(CGuildOptionsScreen::kName, 600))
            return false;
        options = dynamic_cast<CGuildOptionsScreen *>(driver.FindScreen(CGuildOptionsScreen::kName));
        return options != nullptr && walk.idle.run.RunUntil([&] { return options->IsSettled(); }, 120);
    }
    bool OptionsIdle()
    {
        return walk.idle.run.RunUntil([&] { return !options->IsBusy() && options->IsSettled(); }, 120);
    }

    SClanWalk &walk;
    CGuildInfoScreen *info = nullptr;
    CGuildOptionsScreen *options = nullptr;
};

// The clan list's rows as shown: clan ids, rank backgrounds, button labels; status and padding rows apart.
struct SShownRows
{
    explicit SShownRows(const CGuildListScreen &list)
    {
        for (const CGuildListScreen::SRow &row : list.GetRows())
        {
            if (row.padding)
                ++padding;
            else if (row.clanID.empty())
                status.push_back(row.status);
            else
            {
                ids.push_back(row.clanID);
                backgrounds.push_back(row.background);
                labels.push_back(row.buttonLabel != nullptr ? row.buttonLabel->GetText() : "");
                disabled.push_back(row.button != nullptr && row.button->IsDisabled());
            }
        }
    }
    std::vector<std::string> ids, backgrounds, labels, status;
    std::vector<bool> disabled;
    int padding = 0;
};

// Counts the loaded events the other clan's tab sends, as the clan popup hears them.
class CRemoteLoadedProbe : public CObserver<NGuild::CRemoteGuildLoadedEvent>
{
public:
    CRemoteLoadedProbe(CEventManager *events, std::function<void(const NGuild::SGuildInfo &)> heard)
        : m_heard(std::move(heard))
    {
        Subscribe(events);
    }
    ~CRemoteLoadedProbe() override { Subscribe(nullptr); }
    void HandleEvent(NGuild::CRemoteGuildLoadedEvent *event, bool &) override { m_heard(event->sGuildInfo); }

private:
    std::function<void(const NGuild::SGuildInfo &)> m_heard;
};

// No asset the walk asked for was missing from the log.
void ExpectNoMissingAssets(const CLogCapture &log)
{
    EXPECT_EQ(MissingAssets::Lines(log, MissingAssets::kHarnessSettings), "");
}

// An open clan as the kept clan list holds it.
NGuild::SGuildInfo ListedOpenClan(const std::string &id, const std::string &name, std::uint64_t members, std::uint64_t maximum)
{
    NGuild::SGuildInfo clan;
    clan.sGuildID = id;
    clan.sGuildName = name;
    clan.eStatus = NGuild::EStatus::OPEN;
    clan.iNumMembers = members;
    clan.iMaxMembers = maximum;
    return clan;
}

std::string IDOfClan(const std::vector<NGuild::SGuildInfo> &clans, const std::string &name)
{
    for (const NGuild::SGuildInfo &clan : clans)
        if (clan.sGuildName == name)
            return clan.sGuildID;
    return "";
}

// With the settings the local servers publish (clans on), signed in, from a European Union country: the boxes
// read 16 and 15; ticking follows the one-age rule; Enter asks for the consent first, then for an age; a younger
// player confirms the under-age alert and enters with the terms recorded as passed and the chat off, the clan
// list and the how-to alert opening over the menu; an older player enters with the chat on, finds the servers'
// sample clans ranked in the list and goes back to the menu.
TEST(GuildScreensLaunch, AYoungerPlayerInTheEUPassesTheTermsOnceWithTheChatOff)
{
    SClanWalk walk("clan-player", true);
    walk.idle.run.servers->GetGeoIP().SetCountry("DE");
    CLogCapture assets;
    ASSERT_TRUE(walk.OpenTerms());
    EXPECT_TRUE(NGuild::SSettings::IsEnabled());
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
    EXPECT_EQ(walk.AnswerAlert(), "Clans");

    // The list holds the servers' sample clans ranked by their keys (the disbanded one has none); back returns
    // to the menu.
    CUIDriver &driver = walk.driver();
    ASSERT_TRUE(driver.RunUntilScreenRunning(CGuildListScreen::kName, 600));
    auto *list = dynamic_cast<CGuildListScreen *>(driver.FindScreen(CGuildListScreen::kName));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return list->IsSettled(); }, 120));
    std::vector<std::string> names;
    for (const std::string &id : SShownRows(*list).ids)
        for (const NGuild::SGuildInfo &clan : g_ClanListCache)
            if (clan.sGuildID == id)
                names.push_back(clan.sGuildName);
    EXPECT_EQ(names, (std::vector<std::string> {"Iron Wall", "Frost Giants", "Full House", "Night Watch",
                                                "Zorb Hunters"}));
    // A script that knows a clan's name only finds its VIEW by the name.
    for (const CGuildListScreen::SRow &row : list->GetRows())
        for (const NGuild::SGuildInfo &clan : g_ClanListCache)
        {
            if (!row.clanID.empty() && clan.sGuildID == row.clanID)
            {
                EXPECT_EQ(driver.FindButton(CGuildListScreen::kName, "View:" + clan.sGuildName), row.button)
                    << clan.sGuildName;
            }
        }
    EXPECT_EQ(driver.FindButton(CGuildListScreen::kName, "View:Old Guard"), nullptr) << "disbanded, not listed";
    EXPECT_EQ(driver.FindButton(CGuildListScreen::kName, "View:"), nullptr);
    walk.Picture("guild_terms_entered_list.png");
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Back"));
    ASSERT_TRUE(walk.Gone(CGuildListScreen::kName));
    EXPECT_NE(driver.FindScreen(CMainMenuScreen::kName), nullptr);
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));
    ExpectNoMissingAssets(assets);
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

// A player who passed the terms: the clans button opens the list at once, showing the top clans kept a moment
// ago (ranked, no fetch); the sort button goes round Open, Apply and back to Top Clans against the local
// servers' sample clans (the disbanded one never listed); a typed search in Top Clans lists open and by-request
// clans unranked and keeps the stored top clans; back is left to an alert, the text entry and the clan creation
// while they are open; the back button returns to the menu; a clan's button opens its information with the clan.
// The creation's Symbol button edits the draft's symbol without a clan update.
TEST(GuildScreensLaunch, ThePlayerFindsClansInTheListAndGoesBack)
{
    SClanWalk walk("clan-lister");
    ASSERT_TRUE(walk.ReachWithTermsPassed());
    CUIDriver &driver = walk.driver();
    const bool creation = NGuild::SSettings::GuildCreationEnabled;
    const bool club = NGuild::SSettings::ClubAccessRequiredToCreateGuild;
    NGuild::SSettings::GuildCreationEnabled = false;

    std::vector<NGuild::SGuildInfo> top;
    for (const char *name : {"Kept One", "Kept Two", "Kept Three", "Kept Four"})
    {
        NGuild::SGuildInfo clan;
        clan.sGuildID = "kept-" + std::to_string(top.size() + 1);
        clan.sGuildName = name;
        clan.eStatus = NGuild::EStatus::OPEN;
        clan.iNumMembers = 3;
        clan.iMaxMembers = 50;
        top.push_back(clan);
    }
    const std::int64_t now = QXManager::Instance()->GetServerTime();
    ASSERT_GT(now, 0);
    StoreClanListCache(top, static_cast<std::uint64_t>(now));

    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CGuildListScreen::kName, 600));
    EXPECT_EQ(driver.FindScreen(CGuildTOCScreen::kName), nullptr);
    auto *list = dynamic_cast<CGuildListScreen *>(driver.FindScreen(CGuildListScreen::kName));
    ASSERT_NE(list, nullptr);
    // Each clan row's content pops in inside the row, in row order, from one sequence; the walk goes on once
    // all are in (scrolling is decided then).
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return list->IsSettled(); }, 120));
    std::vector<const CPoppingObject *> rowPoppers;
    for (const CGuildListScreen::SRow &row : list->GetRows())
        if (!row.clanID.empty())
        {
            ASSERT_NE(row.popper, nullptr) << row.clanID;
            EXPECT_EQ(row.popper->GetParent(), row.item) << row.clanID;
            EXPECT_EQ(row.popper->GetState(), ePoppingState_Shown) << row.clanID;
            EXPECT_FLOAT_EQ(row.popper->GetScale().x, 1.0f) << row.clanID;
            rowPoppers.push_back(row.popper);
        }
    ASSERT_NE(list->GetPopIn(), nullptr);
    EXPECT_EQ(std::vector<const CPoppingObject *>(list->GetPopIn()->GetPoppers().begin(),
                                                  list->GetPopIn()->GetPoppers().end()),
              rowPoppers);
    EXPECT_EQ(list->GetPopIn()->GetMode(), eExplodeMode_InOrder);
    {
        SCOPED_TRACE("the kept top clans");
        EXPECT_EQ(list->GetTasksStarted(), 0u);
        EXPECT_TRUE(list->IsShowingRanks());
        EXPECT_EQ(driver.ReadText(CGuildListScreen::kName, "mode"), "Top Clans");
        EXPECT_EQ(driver.ReadText(CGuildListScreen::kName, "search"), "Search Clans...");
        const SShownRows rows(*list);
        EXPECT_EQ(rows.ids, (std::vector<std::string> {"kept-1", "kept-2", "kept-3", "kept-4"}));
        EXPECT_EQ(rows.backgrounds,
                  (std::vector<std::string> {"gold_bar.json", "silver_bar.json", "bronze_bar.json", ""}));
        EXPECT_EQ(rows.labels, (std::vector<std::string> {"JOIN", "JOIN", "JOIN", "JOIN"}));
        EXPECT_GT(rows.padding, 0);
        EXPECT_FALSE(list->IsScrollingOn());
    }
    walk.Picture("guild_list_top_clans.png");

    // Creation is switched off: its alert opens over the list, and back leaves the list to it.
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Create"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), "Creating clans is switched off at the moment.");
    {
        CLogCapture log;
        driver.PressBack();
        driver.RunFrames(2);
        EXPECT_NE(driver.FindScreen(CGuildListScreen::kName), nullptr);
        EXPECT_EQ(log.Count("(GuildListScreen)"), 0u);
    }
    // The alert itself closes on back.
    EXPECT_TRUE(walk.Gone(CAlertScreen::kName));
    EXPECT_NE(driver.FindScreen(CGuildListScreen::kName), nullptr);

    struct SMode
    {
        const char *name;
        std::vector<std::string> clans;
        std::vector<std::string> labels;
        std::vector<bool> disabled;
    };
    const SMode modes[] = {
        // A search leaves full clans out ("Full House" shows among the top clans).
        {"Open", {"Frost Giants", "Zorb Hunters"}, {"JOIN", "JOIN"}, {false, false}},
        {"Apply", {"Iron Wall"}, {"APPLY"}, {false}},
    };
    std::uint32_t tasks = 0;
    for (const SMode &mode : modes)
    {
        SCOPED_TRACE(mode.name);
        ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Sort"));
        EXPECT_EQ(driver.ReadText(CGuildListScreen::kName, "mode"), mode.name);
        EXPECT_EQ(list->GetTasksStarted(), ++tasks);
        ASSERT_TRUE(walk.idle.run.RunUntil([&] { return list->IsSettled(); }, 120));
        EXPECT_FALSE(list->IsShowingRanks());
        const SShownRows rows(*list);
        std::vector<std::string> names;
        for (const NGuild::SGuildInfo &clan : list->GetFetchedClans())
            names.push_back(clan.sGuildName);
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = mode.clans;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(rows.ids.size(), mode.clans.size());
        EXPECT_TRUE(rows.status.empty());
        for (std::size_t i = 0; i < mode.clans.size(); ++i)
        {
            const std::string id = IDOfClan(list->GetFetchedClans(), mode.clans[i]);
            const auto at = std::find(rows.ids.begin(), rows.ids.end(), id) - rows.ids.begin();
            ASSERT_LT(static_cast<std::size_t>(at), rows.ids.size()) << mode.clans[i];
            EXPECT_EQ(rows.labels[static_cast<std::size_t>(at)], mode.labels[i]) << mode.clans[i];
            EXPECT_EQ(rows.disabled[static_cast<std::size_t>(at)], mode.disabled[i]) << mode.clans[i];
            EXPECT_EQ(rows.backgrounds[static_cast<std::size_t>(at)], "") << mode.clans[i];
        }
        if (std::string(mode.name) == "Open")
            walk.Picture("guild_list_open.png");
    }
    // The third press is Top Clans again: the kept clans, no fetch.
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Sort"));
    EXPECT_EQ(driver.ReadText(CGuildListScreen::kName, "mode"), "Top Clans");
    EXPECT_EQ(list->GetTasksStarted(), tasks);
    EXPECT_EQ(SShownRows(*list).ids.size(), 4u);

    // Back while the text entry is open closes the entry only; then a typed search in Top Clans.
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Search_Edit"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, 600));
    driver.RunFrames(2);
    // The entry's Cancel and Done read on their buttons.
    TextContrast::ExpectTextsReadable(driver, "guild_search_entry_texts.png", {CTextInputScreen::kName});
    driver.PressBack();
    driver.RunFrames(2);
    EXPECT_NE(driver.FindScreen(CGuildListScreen::kName), nullptr);
    if (driver.FindScreen(CTextInputScreen::kName) != nullptr)
    {
        ASSERT_TRUE(driver.Tap(CTextInputScreen::kName, "Cancel"));
    }
    ASSERT_TRUE(walk.Gone(CTextInputScreen::kName));
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    EXPECT_NE(driver.FindScreen(CGuildListScreen::kName), nullptr);
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Search_Edit"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, 600));
    driver.RunFrames(2);
    ASSERT_TRUE(driver.TypeText("w"));
    driver.RunFrames(1);
    EXPECT_EQ(list->GetSearch(), "w");
    EXPECT_EQ(driver.ReadText(CGuildListScreen::kName, "search"), "w");
    // The entry's Accept button starts the search (tapped while its buttons still pop in).
    ASSERT_TRUE(driver.Tap(CTextInputScreen::kName, "Accept"));
    ASSERT_TRUE(walk.Gone(CTextInputScreen::kName));
    EXPECT_EQ(list->GetTasksStarted(), ++tasks);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return list->IsSettled(); }, 120));
    {
        SCOPED_TRACE("a search in Top Clans");
        EXPECT_FALSE(list->IsShowingRanks());
        std::vector<std::string> names;
        for (const NGuild::SGuildInfo &clan : list->GetFetchedClans())
            names.push_back(clan.sGuildName);
        std::sort(names.begin(), names.end());
        // Open and by-request clans whose name holds a "w"; the closed "Night Watch" is not.
        EXPECT_EQ(names, (std::vector<std::string> {"Iron Wall"}));
        // With its keys from the clan board's ranks.
        ASSERT_FALSE(list->GetFetchedClans().empty());
        EXPECT_EQ(list->GetFetchedClans().front().iScore, 7600);
        for (const std::string &background : SShownRows(*list).backgrounds)
            EXPECT_EQ(background, "");
        EXPECT_EQ(g_ClanListCache.size(), 4u);
        EXPECT_EQ(g_ClanListCache.front().sGuildName, "Kept One");
    }
    walk.Picture("guild_list_search.png");

    // Back while the clan creation is open leaves the list open.
    NGuild::SSettings::GuildCreationEnabled = true;
    NGuild::SSettings::ClubAccessRequiredToCreateGuild = false;
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Create"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("GuildCreateScreen", 600));
    driver.PressBack();
    ASSERT_TRUE(walk.Gone("GuildCreateScreen"));
    EXPECT_NE(driver.FindScreen(CGuildListScreen::kName), nullptr);

    // The list's back button returns to the menu.
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Back"));
    ASSERT_TRUE(walk.Gone(CGuildListScreen::kName));
    EXPECT_NE(driver.FindScreen(CMainMenuScreen::kName), nullptr);

    // Again from the menu within the five minutes: the kept clans at once; a clan's button opens its
    // information with the clan, from the list.
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CGuildListScreen::kName, 600));
    list = dynamic_cast<CGuildListScreen *>(driver.FindScreen(CGuildListScreen::kName));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetTasksStarted(), 0u);
    EXPECT_EQ(SShownRows(*list).ids.size(), 4u);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return list->IsSettled(); }, 120));
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "View_kept-2"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
    auto *info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetGuildInfo().sGuildID, "kept-2");
    EXPECT_TRUE(info->IsFromGuildList());
    CScreenManager *screens = driver.GetGame().m_pScreenManager;
    // The list gives way to the information: no list is left under it.
    ASSERT_TRUE(walk.Gone(CGuildListScreen::kName));
    EXPECT_EQ(screens->CountScreensNamed(CGuildListScreen::kName), 0u);
    // The kept clan is not on the servers: the fetch's error alert closes the information on OK.
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message").rfind("Unable to get clan info.", 0), 0u);
    ASSERT_TRUE(driver.Tap(CAlertScreen::kName, "AlertOk_Close"));
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));
    EXPECT_NE(driver.FindScreen(CMainMenuScreen::kName), nullptr);
    driver.RunFrames(2);
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    EXPECT_EQ(screens->CountScreensNamed(CGuildListScreen::kName), 0u);

    // The kept clans expired: Top Clans fetches the servers' clan board and shows its clans ranked by their keys
    // (the disbanded one has none), and keeps them; expired again, a second fetch shows them alike.
    struct SRanked
    {
        const char *name, *background, *label;
        bool disabled;
    };
    const SRanked ranked[] = {
        {"Iron Wall", "gold_bar.json", "APPLY", false},   {"Frost Giants", "silver_bar.json", "JOIN", false},
        {"Full House", "bronze_bar.json", "JOIN", true}, {"Night Watch", "", "VIEW", false},
        {"Zorb Hunters", "", "JOIN", false},
    };
    StoreClanListCache(top, 1);
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CGuildListScreen::kName, 600));
    list = dynamic_cast<CGuildListScreen *>(driver.FindScreen(CGuildListScreen::kName));
    ASSERT_NE(list, nullptr);
    for (const std::uint32_t fetch : {1u, 2u})
    {
        SCOPED_TRACE(fetch);
        if (fetch == 2)
        {
            StoreClanListCache(top, 1);
            ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Search_Go"));
        }
        EXPECT_EQ(list->GetTasksStarted(), fetch);
        ASSERT_TRUE(walk.idle.run.RunUntil([&] { return list->IsSettled(); }, 120));
        EXPECT_TRUE(list->IsShowingRanks());
        const SShownRows rows(*list);
        EXPECT_TRUE(rows.status.empty()) << (rows.status.empty() ? "" : rows.status.front());
        ASSERT_EQ(rows.ids.size(), std::size(ranked));
        for (std::size_t i = 0; i < std::size(ranked); ++i)
        {
            SCOPED_TRACE(ranked[i].name);
            EXPECT_EQ(rows.ids[i], IDOfClan(list->GetFetchedClans(), ranked[i].name));
            EXPECT_EQ(rows.backgrounds[i], ranked[i].background);
            EXPECT_EQ(rows.labels[i], ranked[i].label);
            EXPECT_EQ(rows.disabled[i], ranked[i].disabled);
        }
        EXPECT_EQ(g_ClanListCache.size(), std::size(ranked));
        EXPECT_FALSE(IsClanListCacheExpired(static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime())));
    }
    walk.Picture("guild_list_fetched_top_clans.png");
    if (driver.HasGraphics())
    {
        // The rows' names, counts and captions read on the gold, silver and bronze rows.
        TextContrast::ExpectTextsReadable(driver, "guild_list_fetched_top_clans_texts.png", {CGuildListScreen::kName});
        // JOIN, APPLY and VIEW in the middle of their row buttons.
        std::vector<const CBasePositionableObject *> buttons;
        for (const CGuildListScreen::SRow &row : list->GetRows())
            if (row.button != nullptr)
                buttons.push_back(row.button);
        EXPECT_EQ(buttons.size(), std::size(ranked));
        CaptionLayout::ExpectCaptionsCentred(buttons);
    }

    // Back from the list is the list's alone: the menu asks nothing.
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildListScreen::kName));
    driver.RunFrames(2);
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);

    // The creation popup from the list's CREATE CLAN, by taps.
    NGuild::SSettings::GuildCreationEnabled = true;
    NGuild::SSettings::ClubAccessRequiredToCreateGuild = false;
    NGuildCreate::SetLastCreationMS(0);
    CLoopbackGuild &guild = walk.idle.run.servers->GetGuild();
    CPlayerProfileV1 &profile = *walk.profile();
    CStoreInterface *store = driver.GetGame().m_pStoreInterface;
    const std::uint64_t price = NGuild::SSettings::CostToCreateGuild;
    std::vector<std::vector<std::pair<std::string, std::string>>> createdRecords;
    QFAnalytics::Instance()->SetEventSink([&createdRecords](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() == "createClan")
            createdRecords.push_back(event.GetValues());
    });
    CGuildCreateScreen *create = nullptr;
    const auto openCreate = [&] {
        if (driver.FindScreen(CGuildListScreen::kName) == nullptr &&
            (!driver.Tap(CMainMenuScreen::kName, "Guilds") || !walk.ListSettled()))
            return false;
        if (!driver.Tap(CGuildListScreen::kName, "Create") || !driver.RunUntilPopupOpen(CGuildCreateScreen::kName, 600))
            return false;
        create = dynamic_cast<CGuildCreateScreen *>(driver.FindScreen(CGuildCreateScreen::kName));
        return create != nullptr;
    };
    const auto closeCreate = [&] {
        driver.PressBack();
        return walk.Gone(CGuildCreateScreen::kName);
    };
    // The alert's message; OK closes it.
    const auto alertText = [&] {
        if (!driver.RunUntilPopupOpen(CAlertScreen::kName, 600))
            return std::string("no alert");
        const std::string text = driver.ReadText(CAlertScreen::kName, "message");
        EXPECT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
        EXPECT_TRUE(walk.Gone(CAlertScreen::kName));
        return text;
    };
    // The name typed into the entry and taken: "" once the entry has closed and the check has answered, else the
    // step that failed.
    const auto enterName = [&](const std::string &name, const char *close = "Accept") -> std::string {
        if (!driver.Tap(CGuildCreateScreen::kName, CGuildCreateScreen::kNameButton) ||
            !driver.RunUntilScreenRunning(CTextInputScreen::kName, 600))
            return "no entry";
        driver.RunFrames(2);
        for (std::size_t n = create->GetClanName().size(); n > 0; --n)
        {
            driver.PressBackspace();
            driver.RunFrames(1);
        }
        if (!driver.TypeText(name))
            return "not typed";
        driver.RunFrames(1);
        if (!driver.Tap(CTextInputScreen::kName, close))
            return "no accept";
        if (!walk.Gone(CTextInputScreen::kName))
            return "entry open";
        if (NGuildCreate::IsBlank(name))
            return "";
        return walk.idle.run.RunUntil([&] { return !driver.ReadText(CGuildCreateScreen::kName, "message").empty() || create->IsNameApproved(); }, 120)
                   ? ""
                   : "no answer";
    };
    const std::string tryLater = "Clan creation failed.\n\nPlease try again later";

    // The buttons by what the player owns and what the store prices: both, then the medallions alone at the
    // middle without a price, then the purchase alone for an owner of the premium.
    ASSERT_TRUE(openCreate());
    ASSERT_NE(create->GetMedallionsButton(), nullptr);
    ASSERT_NE(create->GetPurchaseButton(), nullptr);
    EXPECT_FLOAT_EQ(create->GetMedallionsButton()->GetPosition().x, -75.0f);
    EXPECT_FLOAT_EQ(create->GetPurchaseButton()->GetPosition().x, 75.0f);
    EXPECT_FALSE(driver.ReadText(CGuildCreateScreen::kName, "price").empty());
    EXPECT_EQ(driver.ReadText(CGuildCreateScreen::kName, "name"), "Enter a clan name");
    EXPECT_EQ(driver.ReadText(CGuildCreateScreen::kName, "title"), "CREATE CLAN");
    walk.Picture("guild_create_popup.png");
    ASSERT_TRUE(closeCreate());
    const std::vector<SProductInfo> products = store->GetProducts();
    std::vector<SProductInfo> unpriced;
    for (const SProductInfo &product : products)
        if (product.genericId != "zwqvorn_clancreation")
            unpriced.push_back(product);
    store->SetProducts(unpriced);
    ASSERT_TRUE(openCreate());
    ASSERT_NE(create->GetMedallionsButton(), nullptr);
    EXPECT_EQ(create->GetPurchaseButton(), nullptr);
    EXPECT_FLOAT_EQ(create->GetMedallionsButton()->GetPosition().x, 0.0f);
    ASSERT_TRUE(closeCreate());
    store->SetProducts(products);
    profile.SetPremium("ClanCreation", true);
    ASSERT_TRUE(openCreate());
    EXPECT_EQ(create->GetMedallionsButton(), nullptr);
    ASSERT_NE(create->GetPurchaseButton(), nullptr);
    EXPECT_FLOAT_EQ(create->GetPurchaseButton()->GetPosition().x, 0.0f);
    EXPECT_EQ(driver.ReadText(CGuildCreateScreen::kName, "price"), "");
    ASSERT_TRUE(closeCreate());
    profile.SetPremium("ClanCreation", false);

    // The Symbol button opens the symbol creator in create mode on the creation's draft, which holds the symbol
    // drawn for it: the choice stays in the draft, SAVE sends no clan update but the modified event with the
    // draft's id (none before the clan is made).
    {
        constexpr const char *kCreator = CGuildSymbolCreatorScreen::kName;
        struct SModified : CObserver<NGuild::CLocalGuildInfoModifiedEvent>
        {
            void HandleEvent(NGuild::CLocalGuildInfoModifiedEvent *event, bool &) override { ids.push_back(event->sGuildID); }
            std::vector<std::string> ids;
        } modified;
        modified.Subscribe(walk.events());
        CLoopbackWebAPI &api = walk.idle.run.servers->GetAPI();
        const auto updates = [&api] {
            const std::vector<SWebAPICall> calls = api.GetCalls();
            return std::count_if(calls.begin(), calls.end(), [](const SWebAPICall &call) { return call.path == "/guild/update"; });
        };
        const auto sent = updates();
        ASSERT_TRUE(openCreate());
        const NGuild::SGuildInfo &draft = create->GetNewGuild();
        const std::array<std::string, 4> drawn = draft.sCustomData.sSymbol.layers;
        for (const std::string &part : drawn)
            EXPECT_FALSE(part.empty());
        ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, CGuildCreateScreen::kSymbolButton));
        ASSERT_TRUE(driver.RunUntilPopupOpen(kCreator, 600));
        auto *creator = dynamic_cast<CGuildSymbolCreatorScreen *>(driver.FindScreen(kCreator));
        ASSERT_NE(creator, nullptr);
        EXPECT_EQ(creator->GetParent(), create);
        EXPECT_EQ(draft.sCustomData.sSymbol.layers, drawn) << "every drawn part is offered";
        EXPECT_EQ(creator->GetListedParts(2), (std::vector<int> {0, 2})) << "Dart and Star; the crown is locked";
        // An arrow's tap, then the strip's snap (0.4 s) to its end.
        for (const auto &[name, part] : {std::pair<const char *, const char *> {"ArrowButton_2_0", "Dart"},
                                         std::pair<const char *, const char *> {"ArrowButton_2_1", "Star"}})
        {
            ASSERT_TRUE(driver.Tap(kCreator, name));
            driver.RunFrames(60);
            EXPECT_EQ(draft.sCustomData.sSymbol.layers[2], part);
        }
        walk.Picture("guild_symbol_creator_create_mode.png");
        ASSERT_TRUE(driver.Tap(kCreator, CGuildSymbolCreatorScreen::kSaveButton));
        ASSERT_TRUE(walk.Gone(kCreator));
        EXPECT_NE(driver.FindScreen(CGuildCreateScreen::kName), nullptr);
        EXPECT_EQ(draft.sCustomData.sSymbol.layers[2], "Star");
        EXPECT_EQ(updates(), sent);
        EXPECT_EQ(draft.sGuildID, "");
        EXPECT_EQ(modified.ids, std::vector<std::string> {""});
        modified.Unsubscribe(walk.events());
        ASSERT_TRUE(closeCreate());
    }

    // The presses that make no clan: nothing is sent, nothing spent.
    profile.AddMedallions(price, "test", false);
    const std::uint64_t before = profile.GetMedallions();
    ASSERT_TRUE(openCreate());
    ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kMedallionsButton));
    driver.RunFrames(1);
    EXPECT_EQ(driver.ReadText(CGuildCreateScreen::kName, "message"), "You must enter a clan name.");
    // A blank name (the entry accepts none) starts no check.
    ASSERT_EQ(enterName("   ", "Cancel"), "");
    EXPECT_EQ(driver.ReadText(CGuildCreateScreen::kName, "name"), "Enter a clan name");
    ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kMedallionsButton));
    driver.RunFrames(1);
    EXPECT_EQ(driver.ReadText(CGuildCreateScreen::kName, "message"), "You must enter a clan name.");
    ASSERT_EQ(enterName("Iron Wall"), "");
    EXPECT_EQ(driver.ReadText(CGuildCreateScreen::kName, "message"), "This name is not available.");
    ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kMedallionsButton));
    EXPECT_EQ(alertText(), tryLater);
    ASSERT_EQ(enterName("Founders"), "");
    EXPECT_TRUE(create->IsNameApproved());
    EXPECT_EQ(driver.ReadText(CGuildCreateScreen::kName, "message"), "");
    // Club access asked for: the club popup before any price.
    NGuild::SSettings::ClubAccessRequiredToCreateGuild = true;
    for (const char *button : {NGuildCreate::kMedallionsButton, NGuildCreate::kPurchaseButton})
    {
        SCOPED_TRACE(button);
        ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, button));
        ASSERT_TRUE(driver.RunUntilPopupOpen(CClubJoinPopup::kName, 600));
        EXPECT_EQ(driver.ReadText(CClubJoinPopup::kName, "Title"), "CLUB ACCESS REQUIRED");
        driver.PressBack();
        ASSERT_TRUE(walk.Gone(CClubJoinPopup::kName));
    }
    NGuild::SSettings::ClubAccessRequiredToCreateGuild = false;
    // One medallion short: the alert, nothing spent.
    profile.SpendMedallions(before - (price - 1), "test");
    ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kMedallionsButton));
    EXPECT_EQ(alertText(), "Clan creation failed.\n\nYou do not have enough medallions");
    EXPECT_EQ(profile.GetMedallions(), price - 1);
    profile.AddMedallions(1, "test", false);
    // Refused by the servers (the name was taken meanwhile), then offline: the price stays, the history too.
    EXPECT_EQ(create->GetCreationRequests(), 0u);
    guild.SetErrorType("/guild/create", "ERR_GUILD_NAME_EXISTS");
    ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kMedallionsButton));
    EXPECT_EQ(alertText(), "Clan creation failed.\n\n" + NGuild::ErrorCodeToMessage(NGuild::EError::ERR_GUILD_NAME_EXISTS));
    guild.SetErrorType("/guild/create", "");
    driver.GetGame().SetConnectivity(eREACH_NotReachable);
    ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kMedallionsButton));
    EXPECT_EQ(alertText(), "Clan creation failed.\n\n" + NGuild::ErrorCodeToMessage(NGuild::EError::ERR_GUILD_INTERNAL_REACHABILITY));
    driver.GetGame().SetConnectivity(eREACH_WiFi);
    EXPECT_EQ(create->GetCreationRequests(), 2u);
    EXPECT_EQ(profile.GetMedallions(), price);
    EXPECT_TRUE(profile.GetGuildHistory().empty());
    EXPECT_TRUE(createdRecords.empty());

    // Exactly the price, By Request: the request goes out with the price still held; the made clan takes it,
    // records the clan and opens its popup over the menu, the list gone.
    ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, CGuildCreateScreen::kFilteredButton));
    EXPECT_EQ(create->GetStatus(), NGuild::EStatus::FILTERED);
    ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kMedallionsButton));
    if (create != nullptr && driver.FindScreen(CGuildCreateScreen::kName) != nullptr && create->IsCreating())
    {
        EXPECT_EQ(profile.GetMedallions(), price);
        // Back waits for the answer.
        driver.PressBack();
        driver.RunFrames(1);
        EXPECT_NE(driver.FindScreen(CGuildCreateScreen::kName), nullptr);
    }
    ASSERT_TRUE(walk.Gone(CGuildCreateScreen::kName));
    EXPECT_EQ(profile.GetMedallions(), 0u);
    ASSERT_FALSE(profile.GetGuildHistory().empty());
    const std::string founded = profile.GetGuildHistory().front().id;
    EXPECT_EQ(profile.GetGuildHistory().front().name, "Founders");
    EXPECT_EQ(profile.GetGuildID(), founded);
    ASSERT_EQ(createdRecords.size(), 1u);
    EXPECT_EQ(createdRecords[0][0], (std::pair<std::string, std::string>("clan_id", founded)));
    EXPECT_EQ(createdRecords[0][2].second, "By Request");
    EXPECT_EQ(createdRecords[0][4].second, "0");
    EXPECT_EQ(createdRecords[0][5].second, "0");
    EXPECT_GT(NGuildCreate::LastCreationMS(), 0);
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
    auto *mine = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetGuildInfo().sGuildID, founded);
    ASSERT_TRUE(walk.Gone(CGuildListScreen::kName));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return !mine->IsFetching() && mine->GetPendingTabScreen() == nullptr; }, 120));

    // TOP CLANS: the overall ranking kept by the list a moment ago, shown without a fetch.
    const auto topSettled = [&](CGuildLeaderboardsScreen *shown) {
        return walk.idle.run.RunUntil([&] {
            return shown != nullptr && !shown->IsFetching() && mine->GetPendingTabScreen() == nullptr &&
                   shown->GetRowGroup()->GetState() == ePoppingState_Shown;
        }, 120);
    };
    ASSERT_FALSE(IsClanListCacheExpired(static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime())));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildInfoScreen::kName, CGuildLeaderboardsScreen::kName));
    CGuildLeaderboardsScreen *topTab = nullptr;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        topTab = dynamic_cast<CGuildLeaderboardsScreen *>(mine->GetOpenTabScreen());
        return topTab != nullptr;
    }, 120));
    ASSERT_TRUE(topSettled(topTab));
    EXPECT_EQ(topTab->GetTasksStarted(), 0u);
    const std::vector<std::string> rankedIDs = topTab->GetRowIDs();
    ASSERT_EQ(rankedIDs.size(), std::size(ranked));
    for (std::size_t i = 0; i < std::size(ranked); ++i)
        EXPECT_EQ(topTab->GetShownClans()[i].sGuildName, ranked[i].name);
    EXPECT_EQ(topTab->GetHighlightedTab(), "Top_Overall");
    EXPECT_EQ(driver.ReadText(CGuildLeaderboardsScreen::kName, "position_" + rankedIDs[1]), "2");
    walk.Picture("guild_top_clans.png");
    // The current tab again: nothing.
    ASSERT_TRUE(driver.Tap(CGuildLeaderboardsScreen::kName, "Top_Overall"));
    driver.RunFrames(5);
    EXPECT_EQ(topTab->GetTasksStarted(), 0u);
    EXPECT_EQ(topTab->GetRowIDs(), rankedIDs);
    // Another board is fetched every time and never kept; the overall one again from the kept list.
    const std::vector<NGuild::SGuildInfo> kept = g_ClanListCache;
    ASSERT_TRUE(driver.Tap(CGuildLeaderboardsScreen::kName, "Top_Club"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return topTab->GetTasksStarted() == 1u && !topTab->IsFetching(); }, 120));
    EXPECT_EQ(topTab->GetBoard(), 8);
    EXPECT_EQ(topTab->GetHighlightedTab(), "Top_Club");
    EXPECT_FALSE(topTab->GetTailText() == CGuildLeaderboardsScreen::kLoadingRow);
    EXPECT_EQ(g_ClanListCache.size(), kept.size());
    ASSERT_TRUE(driver.Tap(CGuildLeaderboardsScreen::kName, "Top_Overall"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return topTab->GetBoard() == 5 && topTab->GetRowIDs() == rankedIDs; }, 120));
    EXPECT_EQ(topTab->GetTasksStarted(), 1u);
    // Expired and offline: a failed fetch keeps nothing, so the next press fetches once more.
    const std::uint64_t fetchedAt = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    StoreClanListCache(kept, fetchedAt - kClanListCacheLifetime - 1000);
    driver.GetGame().SetConnectivity(eREACH_NotReachable);
    ASSERT_TRUE(driver.Tap(CGuildLeaderboardsScreen::kName, "Top_Card"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return topTab->GetBoard() == 7 && !topTab->IsFetching() && topTab->GetTasksStarted() == 2u; }, 120));
    ASSERT_TRUE(driver.Tap(CGuildLeaderboardsScreen::kName, "Top_Overall"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return topTab->GetBoard() == 5 && !topTab->IsFetching() && topTab->GetTasksStarted() == 3u; }, 120));
    EXPECT_EQ(topTab->GetTailText(), "There was a problem fetching top clans.\nPlease try again later.");
    EXPECT_TRUE(IsClanListCacheExpired(static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime())));
    driver.GetGame().SetConnectivity(eREACH_WiFi);
    ASSERT_TRUE(driver.Tap(CGuildLeaderboardsScreen::kName, "Top_Card"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return topTab->GetBoard() == 7 && !topTab->IsFetching(); }, 120));
    ASSERT_TRUE(driver.Tap(CGuildLeaderboardsScreen::kName, "Top_Overall"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return topTab->GetBoard() == 5 && !topTab->IsFetching() && topTab->GetTasksStarted() == 5u; }, 120));
    EXPECT_EQ(topTab->GetRowIDs(), rankedIDs);
    EXPECT_EQ(topTab->GetTailText(), "");
    EXPECT_FALSE(IsClanListCacheExpired(static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime())));
    ASSERT_TRUE(topSettled(topTab));

    // VIEW on the first clan: the other clan's members, one loaded event after the rows, by keys then name.
    std::uint32_t loaded = 0;
    std::size_t rowsAtLoad = 0;
    CRemoteLoadedProbe probe(walk.events(), [&](const NGuild::SGuildInfo &clan) {
        ++loaded;
        if (auto *remote = dynamic_cast<CGuildRemoteMembersScreen *>(mine->GetOpenTabScreen()))
            rowsAtLoad = remote->GetRowIDs().size();
        (void)clan;
    });
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildLeaderboardsScreen::kName, std::string(CGuildLeaderboardsScreen::kViewPrefix) + rankedIDs[0]));
    CGuildRemoteMembersScreen *remote = nullptr;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        remote = dynamic_cast<CGuildRemoteMembersScreen *>(mine->GetOpenTabScreen());
        return remote != nullptr && !remote->IsFetching() && remote->GetRowGroup()->GetState() == ePoppingState_Shown;
    }, 120));
    EXPECT_EQ(mine->GetViewMode(), 1);
    EXPECT_EQ(mine->GetRemoteGuildInfo().sGuildID, rankedIDs[0]);
    EXPECT_EQ(loaded, 1u);
    EXPECT_EQ(remote->GetLoadedEvents(), 1u);
    EXPECT_GT(rowsAtLoad, 0u);
    EXPECT_EQ(remote->GetRowIDs().size(), rowsAtLoad);
    std::vector<const NGuild::SGuildMemberInfo *> expectedRows = NGuildRoster::RemoteMemberRows(mine->GetRemoteGuildInfo());
    ASSERT_EQ(expectedRows.size(), remote->GetRowIDs().size());
    for (std::size_t i = 0; i < expectedRows.size(); ++i)
        EXPECT_EQ(remote->GetRowIDs()[i], expectedRows[i]->sMemberID);
    driver.RunFrames(5);
    EXPECT_EQ(loaded, 1u);
    walk.Picture("guild_remote_members.png");
    TextContrast::ExpectTextsReadable(driver, "guild_remote_members_texts.png");
    // Back returns to the top clans, and is the popup's alone.
    driver.PressBack();
    driver.RunFrames(2);
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return dynamic_cast<CGuildLeaderboardsScreen *>(mine->GetOpenTabScreen()) != nullptr && mine->GetViewMode() == 0 &&
               mine->GetPendingTabScreen() == nullptr;
    }, 120));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return !mine->IsFetching() && mine->FindText("loading") != nullptr && !mine->FindText("loading")->IsShown();
    }, 120));
    // A second clan within the minute is refused at once.
    EXPECT_EQ(NGuildCreate::CheckCreate({"Second", true, NGuildCreate::LastCreationMS(),
                                         QXManager::Instance()->GetServerTime(), NGuild::SSettings::CreateGuildTimeoutMS,
                                         false, false, true, price, price, false, false, false}),
              NGuildCreate::ECreate::TryLater);
    EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr) << driver.ReadText(CAlertScreen::kName, "message");
    EXPECT_EQ(driver.FindScreen("PlayerStatsScreen"), nullptr);
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr) << driver.ReadText(CConfirmationScreen::kName, "message");
    EXPECT_EQ(mine->GetPendingTabScreen(), nullptr);
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));
    QFAnalytics::Instance()->SetEventSink(nullptr);

    NGuild::SSettings::GuildCreationEnabled = creation;
    NGuild::SSettings::ClubAccessRequiredToCreateGuild = club;
}
// The clan popup, reached by taps: a member opened from the menu gets the tabs of each rank (MEMBER,
// OFFICER with the count of pending members, CO-LEADER, LEADER) against the local servers, the war chest as the
// default tab, a motto edit sent and one the servers refuse put back, back left to an open text entry, and a rank
// drop to PENDING that swaps the side tabs and closes the war chest; back from the menu's popup goes home. An
// applicant to a closed clan then sees its status, the pending request and the clan list tab.
TEST(GuildScreensLaunch, TheClanPopupShowsTheTabsOfTheRankAndEditsTheMotto)
{
    const std::string player = "clan-keeper";
    SClanWalk walk(player);
    walk.menu = walk.idle.Reach();
    ASSERT_NE(walk.menu, nullptr);
    CUIDriver &driver = walk.driver();
    CLoopbackGuild &guild = walk.idle.run.servers->GetGuild();
    const std::vector<NGuild::SWarChestTier> tiers = NGuild::SSettings::WarChestTiers;
    const std::uint64_t poll = NGuild::SSettings::InfoPollMS;
    NGuild::SSettings::WarChestTiers.clear();
    for (const char *graphic : {"wood.json", "bronze.json", "silver.json", "gold.json"})
    {
        NGuild::SWarChestTier tier;
        tier.iLevel = static_cast<std::int32_t>(NGuild::SSettings::WarChestTiers.size());
        tier.iKeys = 100 * (tier.iLevel + 1) * (tier.iLevel + 1);
        tier.sGraphic = graphic;
        NGuild::SSettings::WarChestTiers.push_back(tier);
    }
    CGuildInfoScreen *info = nullptr;
    const auto settled = [&] {
        return walk.idle.run.RunUntil([&] {
            return info != nullptr && !info->IsFetching() && !info->IsMottoSending() && info->GetPendingTabScreen() == nullptr &&
                   info->FindText("loading") != nullptr && !info->FindText("loading")->IsShown();
        }, 120);
    };
    const auto refetch = [&] {
        walk.events()->SendEvent(new NGuild::CLocalGuildInfoInvalidatedEvent());
        driver.RunFrames(1);
        return settled();
    };

    NGuild::SSettings::InfoPollMS = 3600000;
    // The player's own clan, from the menu; the player owns it (the servers let only the owner update it).
    NGuild::SGuildCustomData motto;
    motto.sTagline = "Hold the line";
    motto.sSymbol.layers = {"Circle", "Stripes", "Crown", "Laurel"};
    const std::string clan = guild.AddClan("Keepers", player, "OPEN", motto.ToJSON(-1));
    guild.AddMember(clan, "keeper-two");
    guild.AddMember(clan, player, 8);
    walk.profile()->AddGuildMembership(clan, "Keepers", false);
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
    info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(info->IsFromGuildList());
    const std::vector<std::string> memberTabs = {"GuildShopScreen", "GuildWarChestScreen", "GuildLeaderboardsScreen",
                                                 "GuildMembersScreen"};
    struct SRole
    {
        std::uint64_t permissions;
        bool manage;
        bool edits;
    };
    for (const SRole &role : {SRole {8, false, false}, SRole {440, true, false}, SRole {952, true, true},
                              SRole {1016, true, true}})
    {
        SCOPED_TRACE(role.permissions);
        guild.AddMember(clan, player, role.permissions);
        ASSERT_TRUE(refetch());
        std::vector<std::string> tabs = memberTabs;
        if (role.manage)
            tabs.push_back("GuildManagementScreen");
        EXPECT_EQ(info->GetTabNames(), tabs);
        ASSERT_FALSE(info->GetTabYs().empty());
        EXPECT_FLOAT_EQ(info->GetTabYs().front(), 17.0f);
        EXPECT_FALSE(info->GetOptionsButton()->IsDisabled());
        EXPECT_EQ(info->GetSymbolButton()->IsDisabled(), !role.edits);
        EXPECT_EQ(info->GetMottoButton()->IsDisabled(), !role.edits);
        EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "motto"), "Hold the line");
        EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "name"), "Keepers");
        EXPECT_EQ(info->GetRequestsBadge() != nullptr, role.manage);
        // The war chest opens as the default tab (no chat consent) and stays through the rank changes.
        ASSERT_TRUE(walk.idle.run.RunUntil([&] {
            return dynamic_cast<CGuildWarChestScreen *>(info->GetOpenTabScreen()) != nullptr;
        }, 120));
        if (role.permissions == 8)
        {
            driver.RunFrames(30);
            walk.Picture("guild_info_member_war_chest.png");
            auto *chest = dynamic_cast<CGuildWarChestScreen *>(info->GetOpenTabScreen());
            // No keys yet: nothing reached, every chest locked, the first shown, no left arrow.
            EXPECT_EQ(chest->GetSelectedChest(), 0);
            EXPECT_EQ(chest->GetLockedChests(), (std::vector<bool> {true, true, true, true}));
            EXPECT_EQ(chest->GetGlowingChests(), (std::vector<bool> {false, false, false, false}));
            EXPECT_EQ(chest->GetLeftArrow()->GetState(), ePoppingState_Hidden);
            EXPECT_NE(chest->GetRightArrow()->GetState(), ePoppingState_Hidden);
            ASSERT_TRUE(driver.Tap(CGuildWarChestScreen::kName, "RightArrow"));
            EXPECT_EQ(chest->GetSelectedChest(), 1);
            EXPECT_NE(chest->GetLeftArrow()->GetState(), ePoppingState_Hidden);
            EXPECT_EQ(driver.ReadText(CGuildWarChestScreen::kName, "heroes"), "No heroes this week");
        }
    }
    // Another clan picked from the top clans: its symbol, name and count shown, the controls off and the back
    // control leading there; back returns to the own clan.
    EXPECT_EQ(info->GetShownSymbol(), motto.sSymbol);
    EXPECT_EQ(info->GetBackImage(), "home_button_round.json");
    NGuild::SGuildInfo remote;
    remote.sGuildID = "remote-clan";
    remote.sGuildName = "Far Away";
    remote.eStatus = NGuild::EStatus::OPEN;
    remote.iNumMembers = 7;
    remote.sCustomData.sSymbol.layers = {"Shield", "Checks", "Star", "Ribbon"};
    walk.events()->SendEvent(new NGuild::CRemoteGuildSelectedEvent());
    walk.events()->SendEvent(new NGuild::CRemoteGuildLoadedEvent(remote));
    driver.RunFrames(1);
    {
        SCOPED_TRACE("remote view");
        EXPECT_EQ(info->GetViewMode(), 1);
        EXPECT_EQ(info->GetShownSymbol(), remote.sCustomData.sSymbol);
        EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "name"), "Far Away");
        EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "members"), "7");
        EXPECT_EQ(info->GetBackImage(), "back_button_round.json");
        EXPECT_TRUE(info->GetOptionsButton()->IsDisabled());
        EXPECT_TRUE(info->GetSymbolButton()->IsDisabled());
    }
    driver.RunFrames(30);
    walk.Picture("guild_info_remote.png");
    driver.PressBack();
    driver.RunFrames(2);
    EXPECT_EQ(info->GetViewMode(), 0);
    // Back from the other clan leads to the top clans.
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return info->GetPendingTabScreen() == nullptr; }, 120));
    EXPECT_NE(dynamic_cast<CGuildLeaderboardsScreen *>(info->GetOpenTabScreen()), nullptr);
    EXPECT_EQ(info->GetShownSymbol(), motto.sSymbol);
    EXPECT_EQ(info->GetBackImage(), "home_button_round.json");
    EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "name"), "Keepers");
    EXPECT_NE(driver.FindScreen(CGuildInfoScreen::kName), nullptr);

    // Three members waiting: the count on the MANAGE CLAN tab.
    for (const char *applicant : {"asker-1", "asker-2", "asker-3"})
        guild.AddMember(clan, applicant, 4);
    const std::uint32_t rebuilds = info->GetTabRebuilds();
    CBaseScreen *openTab = info->GetOpenTabScreen();
    ASSERT_TRUE(refetch());
    driver.RunFrames(1);
    EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "requests"), "3");
    EXPECT_TRUE(info->GetRequestsBadge()->IsShown());
    walk.Picture("guild_info_leader.png");

    // A motto edit: the clan is fetched again and only its motto sent; a later refresh keeps the tabs and the tab.
    ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Motto_Edit"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, 600));
    driver.RunFrames(2);
    // Back while the entry is open is the entry's.
    driver.PressBack();
    driver.RunFrames(2);
    EXPECT_NE(driver.FindScreen(CGuildInfoScreen::kName), nullptr);
    if (driver.FindScreen(CTextInputScreen::kName) == nullptr)
    {
        ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Motto_Edit"));
        ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, 600));
        driver.RunFrames(2);
    }
    ASSERT_TRUE(driver.TypeText(", we hold"));
    ASSERT_TRUE(driver.TypeText("\n"));
    ASSERT_TRUE(walk.Gone(CTextInputScreen::kName));
    ASSERT_TRUE(settled());
    EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "motto"), "Hold the line, we hold");
    EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr);
    ASSERT_TRUE(refetch());
    EXPECT_EQ(info->GetGuildInfo().sCustomData.sTagline, "Hold the line, we hold");
    EXPECT_EQ(info->GetTabRebuilds(), rebuilds);
    EXPECT_EQ(info->GetOpenTabScreen(), openTab);

    // The servers refuse the next one: the old motto comes back with an error alert.
    guild.SetErrorType("/guild/update", "ERR_GUILD_PERMISSION_DENIED");
    ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Motto_Edit"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, 600));
    driver.RunFrames(2);
    ASSERT_TRUE(driver.TypeText(" again"));
    ASSERT_TRUE(driver.TypeText("\n"));
    EXPECT_EQ(walk.AnswerAlert(), "ERROR OCCURRED");
    ASSERT_TRUE(settled());
    EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "motto"), "Hold the line, we hold");
    EXPECT_EQ(info->GetGuildInfo().sCustomData.sTagline, "Hold the line, we hold");
    guild.SetErrorType("/guild/update", "");

    // The Symbol button opens the creator on the clan's empty symbol: every layer shows its catalogue's first
    // part; the locked crown of layer 2 is not offered; its arrows stop at both ends; BACK leaves the names empty.
    constexpr const char *kCreator = CGuildSymbolCreatorScreen::kName;
    std::array<std::string, 4> firstParts;
    for (int layer = 0; layer < 4; ++layer)
        firstParts[static_cast<std::size_t>(layer)] = CGuildSymbolComponentDataList::GetLayerCatalogue(layer)->RecordAt(0)->id;
    const auto layers = [&] { return info->GetGuildInfo().sCustomData.sSymbol.layers; };
    const auto openCreator = [&]() -> CGuildSymbolCreatorScreen * {
        if (!driver.Tap(CGuildInfoScreen::kName, "Symbol") || !driver.RunUntilPopupOpen(kCreator, 600))
            return nullptr;
        return dynamic_cast<CGuildSymbolCreatorScreen *>(driver.FindScreen(kCreator));
    };
    // An arrow's tap, then the strip's snap (0.4 s) to its end.
    const auto arrow = [&](CGuildSymbolCreatorScreen *, const char *name) {
        const bool tapped = driver.Tap(kCreator, name);
        driver.RunFrames(60);
        return tapped;
    };
    // The walk's clan shows a symbol until here; the creator is opened on a clan without one.
    NGuild::SGuildCustomData plain;
    plain.sTagline = info->GetGuildInfo().sCustomData.sTagline;
    guild.SetCustomData(clan, plain.ToJSON(-1));
    ASSERT_TRUE(refetch());
    EXPECT_EQ(layers(), (std::array<std::string, 4> {}));
    CGuildSymbolCreatorScreen *creator = openCreator();
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(driver.ReadText(kCreator, "title"), "CLAN SYMBOL");
    EXPECT_EQ(layers(), firstParts);
    EXPECT_EQ(creator->GetListedParts(2), (std::vector<int> {0, 2})) << "Dart and Star; the crown is locked";
    EXPECT_EQ(creator->GetStripPosition(2), 0);
    ASSERT_TRUE(arrow(creator, "ArrowButton_2_0"));
    EXPECT_EQ(creator->GetStripPosition(2), 0);
    EXPECT_EQ(layers()[2], "Dart");
    ASSERT_TRUE(arrow(creator, "ArrowButton_2_1"));
    EXPECT_EQ(creator->GetStripPosition(2), 1);
    EXPECT_EQ(layers()[2], "Star");
    ASSERT_TRUE(arrow(creator, "ArrowButton_2_1"));
    EXPECT_EQ(creator->GetStripPosition(2), 1);
    EXPECT_EQ(layers()[2], "Star");
    walk.Picture("guild_symbol_creator.png");
    ASSERT_TRUE(driver.Tap(kCreator, CGuildSymbolCreatorScreen::kBackButton));
    ASSERT_TRUE(walk.Gone(kCreator));
    EXPECT_EQ(layers(), (std::array<std::string, 4> {}));

    // SAVE sends the symbol; the clan service keeps it.
    creator = openCreator();
    ASSERT_NE(creator, nullptr);
    ASSERT_TRUE(arrow(creator, "ArrowButton_2_1"));
    ASSERT_TRUE(driver.Tap(kCreator, CGuildSymbolCreatorScreen::kSaveButton));
    ASSERT_TRUE(walk.Gone(kCreator));
    ASSERT_TRUE(refetch());
    std::array<std::string, 4> saved = firstParts;
    saved[2] = "Star";
    EXPECT_EQ(layers(), saved);
    EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr);

    // A save the service refuses brings the old symbol back with the clan error.
    guild.SetErrorType("/guild/update", "ERR_GUILD_PERMISSION_DENIED");
    creator = openCreator();
    ASSERT_NE(creator, nullptr);
    ASSERT_TRUE(arrow(creator, "ArrowButton_2_0"));
    EXPECT_EQ(layers()[2], "Dart");
    ASSERT_TRUE(driver.Tap(kCreator, CGuildSymbolCreatorScreen::kSaveButton));
    EXPECT_EQ(walk.AnswerAlert(), "ERROR OCCURRED");
    ASSERT_TRUE(walk.Gone(kCreator));
    EXPECT_EQ(layers(), saved);
    guild.SetErrorType("/guild/update", "");

    // A clan wearing the locked crown the player has not unlocked: the crown stays listed and chosen; the right
    // arrow reaches the third part and stops there, the left arrow picks the crown again and stops at the first
    // part; BACK brings the crown back.
    NGuild::SGuildCustomData crowned;
    crowned.sTagline = info->GetGuildInfo().sCustomData.sTagline;
    crowned.sSymbol.layers = saved;
    crowned.sSymbol.layers[2] = "Crown";
    guild.SetCustomData(clan, crowned.ToJSON(-1));
    ASSERT_TRUE(refetch());
    EXPECT_EQ(layers(), crowned.sSymbol.layers);
    creator = openCreator();
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(creator->GetListedParts(2), (std::vector<int> {0, 1, 2})) << "Dart, the crown in use, Star";
    EXPECT_EQ(creator->GetStripPosition(2), 1);
    struct SStripStep
    {
        const char *arrow;
        int position;
        const char *part;
    };
    for (const SStripStep &step : {SStripStep {"ArrowButton_2_1", 2, "Star"}, SStripStep {"ArrowButton_2_1", 2, "Star"},
                                   SStripStep {"ArrowButton_2_0", 1, "Crown"}, SStripStep {"ArrowButton_2_0", 0, "Dart"},
                                   SStripStep {"ArrowButton_2_0", 0, "Dart"}, SStripStep {"ArrowButton_2_1", 1, "Crown"},
                                   SStripStep {"ArrowButton_2_1", 2, "Star"}})
    {
        SCOPED_TRACE(std::string(step.arrow) + " to " + step.part);
        ASSERT_TRUE(arrow(creator, step.arrow));
        EXPECT_EQ(creator->GetStripPosition(2), step.position);
        EXPECT_EQ(layers()[2], step.part);
    }
    walk.Picture("guild_symbol_creator_third_part.png");
    ASSERT_TRUE(driver.Tap(kCreator, CGuildSymbolCreatorScreen::kBackButton));
    ASSERT_TRUE(walk.Gone(kCreator));
    EXPECT_EQ(layers(), crowned.sSymbol.layers);

    // A drop to PENDING: the tabs of an application, and the war chest (members only) closes.
    guild.AddMember(clan, player, 4);
    ASSERT_TRUE(refetch());
    EXPECT_EQ(info->GetTabNames(), (std::vector<std::string> {"Pending", "GuildList"}));
    EXPECT_FLOAT_EQ(info->GetTabYs().front(), 63.0f);
    ASSERT_TRUE(walk.Gone(CGuildWarChestScreen::kName));
    // The clan's members show instead (an applicant holds no MEMBER bit).
    EXPECT_TRUE(walk.idle.run.RunUntil([&] { return dynamic_cast<CGuildMembersScreen *>(info->GetOpenTabScreen()) != nullptr; }, 120));

    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));
    EXPECT_EQ(driver.FindScreen(CGuildListScreen::kName), nullptr);
    EXPECT_NE(driver.FindScreen(CMainMenuScreen::kName), nullptr);

    // An applicant to a closed clan, from the menu: its status, the pending request and the clan list tab.
    NGuild::SGuildInfo closed;
    closed.sGuildName = "Night Owls";
    closed.sGuildID = guild.AddClan(closed.sGuildName, "owl-owner", "CLOSED");
    // The service lists the application too (else the popup verifies the player's clan and moves to it).
    guild.AddMember(closed.sGuildID, player, 4);
    walk.profile()->AddGuildMembership(closed.sGuildID, closed.sGuildName, true);
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
    info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(settled());
    {
        SCOPED_TRACE("visitor");
        EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "status"), "Closed");
        EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "name"), "Night Owls");
        EXPECT_EQ(info->GetTabNames(), (std::vector<std::string> {"Pending", "GuildList"}));
        EXPECT_TRUE(info->GetOptionsButton()->IsDisabled());
        EXPECT_TRUE(info->GetMottoButton()->IsDisabled());
    }
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return info->GetGroup(8)->GetState() == ePoppingState_Shown; }, 120));
    walk.Picture("guild_info_visitor.png");

    // A full open clan from the clan list: "Full" and no way in.
    const NGuild::SGuildInfo full =
        ListedOpenClan(guild.AddSampleClan("Full Hall", "hall-owner", "OPEN", 4, 4, motto.ToJSON(-1)), "Full Hall", 4, 4);
    ASSERT_FALSE(full.sGuildID.empty());
    info = walk.ViewFromList(full);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(settled());
    {
        SCOPED_TRACE("visitor of a full clan");
        EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "status"), "Full");
        EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "name"), "Full Hall");
        EXPECT_TRUE(info->GetTabNames().empty());
        EXPECT_EQ(info->GetBackImage(), "back_button_round.json");
    }
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return info->GetGroup(8)->GetState() == ePoppingState_Shown; }, 120));
    driver.RunFrames(30);
    walk.Picture("guild_info_visitor_full.png");
    // Back reopens the list; back from the list goes home.
    ASSERT_TRUE(walk.BackThroughList());
    NGuild::SSettings::WarChestTiers = tiers;
    NGuild::SSettings::InfoPollMS = poll;
}
// The options of the leader of a clan by request with two applicants: the menu and its faces; a refused close
// keeps the status; closing asks first and declines both; opening asks first and accepts the next applicant;
// the badge already required sends nothing. Leaving hands the lead to the officer (never the applicant), logs
// the change and leaves; the clan then shows to the player as a visitor. Joining: a refused join shows the
// service's error, a join welcomes, a second one within the cool-down and one after a removal are refused
// without a call, and leaving as the last member reopens the clan list.
TEST(GuildScreensLaunch, TheOptionsChangeTheStatusHandTheLeadOverAndTheJoinsAreChecked)
{
    const std::string player = "clan-walker";
    SClanWalk walk(player);
    walk.menu = walk.idle.Reach();
    ASSERT_NE(walk.menu, nullptr);
    CUIDriver &driver = walk.driver();
    CLoopbackGuild &guild = walk.idle.run.servers->GetGuild();
    CLoopbackWebAPI &api = walk.idle.run.servers->GetAPI();
    const std::uint64_t poll = NGuild::SSettings::InfoPollMS;
    NGuild::SSettings::InfoPollMS = 3600000;
    CGuildInfoScreen::SetLastJoinMS(0);
    std::vector<std::vector<std::pair<std::string, std::string>>> changes;
    QFAnalytics::Instance()->SetEventSink([&changes](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() == "clanMemberChange")
            changes.push_back(event.GetValues());
    });
    const auto callsTo = [&api](const std::string &path) {
        const std::vector<SWebAPICall> calls = api.GetCalls();
        return std::count_if(calls.begin(), calls.end(), [&path](const SWebAPICall &call) { return call.path == path; });
    };
    const auto joins = [&callsTo] { return callsTo("/guild/members/join"); };
    // The world board's weekly awards: the minimum badges the options offer, best last.
    ASSERT_TRUE(driver.GetGame().GetSystemPointers()->m_pWeeklyAwardLists[2]->LoadFromAwardString(
        R"([{"banding":0,"badge":"black_diamond"},{"banding":2,"badge":"red_diamond"},{"banding":9,"badge":"diamond"},)"
        R"({"banding":24,"badge":"gold"},{"banding":49,"badge":"silvergold"},{"banding":99,"badge":"silverx2"},)"
        R"({"banding":249,"badge":"silverx1"},{"banding":499,"badge":"bronzex1"}])"));
    // The clan chat on a loopback chat service: the announcements sent to it.
    CChatService chatService;
    const auto announcements = [&chatService] {
        std::vector<CChatMessage> sent;
        for (const SChatRequestSeen &send : chatService.chat->GetRequests("send"))
            for (const std::string &text : send.texts)
            {
                CChatMessage message(CChatMessage::eInvalid, "", "", -1);
                if (message.FromJSON(text))
                    sent.push_back(message);
            }
        return sent;
    };

    const std::string clan = guild.AddClan("Walkers", player, "FILTERED");
    guild.AddMember(clan, "walker-officer", 440);
    for (const char *applicant : {"asker-1", "asker-2"})
        guild.AddMember(clan, applicant, 4);
    walk.profile()->AddGuildMembership(clan, "Walkers", false);
    SClanPopup popup(walk);
    CGuildInfoScreen *&info = popup.info;
    CGuildOptionsScreen *&options = popup.options;
    const auto settled = [&] { return popup.Settled(); };
    const auto refetch = [&] { return popup.Refetch(); };
    const auto openOptions = [&] { return popup.OpenOptions(); };
    const auto idle = [&] { return popup.OptionsIdle(); };
    ASSERT_TRUE(popup.Open());

    // The question over the options: its text, then yes.
    const auto confirm = [&](const std::string &yes) {
        if (!driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600))
            return std::string("no question");
        const std::string text = driver.ReadText(CConfirmationScreen::kName, "message");
        EXPECT_TRUE(driver.Tap(CConfirmationScreen::kName, yes));
        EXPECT_TRUE(walk.Gone(CConfirmationScreen::kName));
        return text;
    };
    const auto names = [](const auto &buttons) {
        std::vector<std::string> all;
        for (const auto *button : buttons)
            all.push_back(button->GetName());
        return all;
    };
    ASSERT_TRUE(openOptions());
    EXPECT_EQ(names(options->GetMenuButtons()), (std::vector<std::string> {"Status", "MinimumBadge", "Leave"}));
    EXPECT_EQ(driver.ReadText(CGuildOptionsScreen::kName, "title"), "OPTIONS");
    walk.Picture("guild_options_menu.png");

    // The status face: the current status disabled and lit.
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "Status"));
    ASSERT_TRUE(idle());
    const auto faces = [&](std::int32_t lit) {
        for (const auto &[value, button] : options->GetStatusButtons())
        {
            SCOPED_TRACE(value);
            EXPECT_EQ(button->IsDisabled(), value == lit);
            EXPECT_EQ(options->GetStatusHighlights().at(value)->IsShown(), value == lit);
        }
    };
    faces(NGuild::EStatus::FILTERED);
    walk.Picture("guild_options_status.png");

    // Refused: the question, then the error; the status stays. Back does nothing while the answer is held.
    guild.SetErrorType("/guild/update", "ERR_GUILD_PERMISSION_DENIED");
    api.SetFault("/guild/update", eWebAPIFault::Held);
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "Status_CLOSED"));
    EXPECT_EQ(confirm("ConfirmYes_ChangeStatusTo_CLOSED"),
              "Are you sure you want to Close the clan? This will decline any pending requests.");
    ASSERT_TRUE(options->IsBusy());
    driver.PressBack();
    driver.RunFrames(2);
    EXPECT_EQ(driver.FindScreen(CGuildOptionsScreen::kName), options);
    EXPECT_EQ(options->GetStatusGroup()->GetState(), ePoppingState_Shown);
    EXPECT_TRUE(options->IsBusy());
    EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "loading"), "Updating clan status...");
    api.SetFault("/guild/update", eWebAPIFault::None);
    api.ReleaseHeld();
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), "Unable to update status.\n\nYou do not have permission to do that.");
    EXPECT_EQ(walk.AnswerAlert(), "ERROR OCCURRED");
    EXPECT_EQ(info->GetGuildInfo().eStatus, NGuild::EStatus::FILTERED);
    ASSERT_TRUE(idle());
    faces(NGuild::EStatus::FILTERED);
    guild.SetErrorType("/guild/update", "");

    // Closed: both applicants declined, gone from the record at once.
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "Status_CLOSED"));
    confirm("ConfirmYes_ChangeStatusTo_CLOSED");
    ASSERT_TRUE(idle());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return guild.GetApplicants(clan).empty(); }, 120));
    EXPECT_EQ(guild.GetMembers(clan).count("asker-1"), 0u);
    EXPECT_EQ(info->GetGuildInfo().mMembers.count("asker-2"), 0u);
    EXPECT_EQ(info->GetGuildInfo().eStatus, NGuild::EStatus::CLOSED);
    faces(NGuild::EStatus::CLOSED);
    // By request again at once, then open with a new applicant waiting: asked, then accepted.
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "Status_FILTERED"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    guild.AddMember(clan, "asker-3", 4);
    ASSERT_TRUE(refetch());
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "Status_OPEN"));
    EXPECT_EQ(confirm("ConfirmYes_ChangeStatusTo_OPEN"),
              "Are you sure you want to Open the clan? This will accept any pending requests.");
    ASSERT_TRUE(idle());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return guild.GetMembers(clan)["asker-3"] == 8u; }, 120));
    faces(NGuild::EStatus::OPEN);

    // The badge face; the badge already required (none) sends nothing.
    driver.PressBack();
    ASSERT_TRUE(idle());
    // The badge face: "no badge", then the world awards from the last, in a row wider than the panel that
    // starts at its first item and scrolls sideways.
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "MinimumBadge"));
    ASSERT_TRUE(idle());
    const std::vector<CPoppingBadgeListItem *> &badges = options->GetBadgeItems();
    std::vector<std::string> badgeIDs;
    for (const CPoppingBadgeListItem *item : badges)
        badgeIDs.push_back(item->m_badge.id);
    EXPECT_EQ(badgeIDs, (std::vector<std::string> {"no_badge", "bronzex1", "silverx1", "silverx2", "silvergold", "gold",
                                                   "diamond", "red_diamond", "black_diamond"}));
    ASSERT_EQ(badges.size(), 9u);
    // Each item holds its popper, highlight and select button as its own children.
    for (const CPoppingBadgeListItem *item : badges)
    {
        ASSERT_NE(item->m_popper, nullptr) << item->m_badge.id;
        ASSERT_NE(item->m_highlight, nullptr) << item->m_badge.id;
        ASSERT_NE(item->m_selectButton, nullptr) << item->m_badge.id;
        EXPECT_EQ(item->m_popper->GetParent(), item) << item->m_badge.id;
        EXPECT_EQ(item->m_highlight->GetParent(), item) << item->m_badge.id;
        EXPECT_EQ(item->m_selectButton->GetParent(), item) << item->m_badge.id;
    }
    EXPECT_EQ(badges[1]->m_badge.maxRank, 499);
    EXPECT_EQ(badges[1]->m_badge.minRank, 250);
    EXPECT_EQ(badges[1]->m_badge.type, "WORLD");
    CUIList *row = options->GetBadgeList();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->IsEnabled());
    EXPECT_TRUE(row->IsClipping());
    EXPECT_TRUE(options->IsBadgeInSight(*badges.front()));
    EXPECT_FALSE(options->IsBadgeInSight(*badges.back()));
    driver.RunFrames(20);
    walk.Picture("guild_options_badges.png");
    const auto sent = callsTo("/guild/update");
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "select_badge_no_badge"));
    EXPECT_FALSE(options->IsBusy());
    driver.RunFrames(2);
    EXPECT_EQ(callsTo("/guild/update"), sent);
    // A drag below the badges brings the best one into sight; picked, it is the clan's minimum.
    {
        const CVec3 at = row->GetAccumulatedPosition();
        const float y = at.y + 33.0f;
        driver.PressAt(CVec2(at.x + 150.0f, y));
        driver.RunFrames(1);
        for (float x = 130.0f; x >= -150.0f; x -= 40.0f)
        {
            driver.MoveTo(CVec2(at.x + x, y));
            driver.RunFrames(1);
        }
        driver.ReleaseAt(CVec2(at.x - 150.0f, y));
        driver.RunFrames(30);
    }
    EXPECT_TRUE(options->IsBadgeInSight(*badges.back()));
    EXPECT_FALSE(options->IsBadgeInSight(*badges.front()));
    EXPECT_EQ(callsTo("/guild/update"), sent);
    walk.Picture("guild_options_badges_scrolled.png");
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "select_badge_black_diamond"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(info->GetGuildInfo().sCustomData.sMinBadge.id, "black_diamond");
    EXPECT_EQ(info->GetGuildInfo().sCustomData.sMinBadge.maxRank, 0);
    driver.PressBack();
    ASSERT_TRUE(idle());
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildOptionsScreen::kName));

    // The hand-over: an applicant and an officer wait; the officer leads, then the player leaves.
    driver.GetGame().GetSystemPointers()->m_pChatSystemManager->Reload(clan, player);
    guild.AddMember(clan, "asker-4", 4);
    ASSERT_TRUE(refetch());
    ASSERT_TRUE(openOptions());
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "Leave"));
    changes.clear();
    EXPECT_EQ(confirm("ConfirmYes_Leave"),
              "Are you sure you want to leave the clan?\n\nLeadership of the clan will be transfered to another member.");
    ASSERT_TRUE(walk.Gone(CGuildOptionsScreen::kName));
    EXPECT_EQ(walk.AnswerAlert(), "LEFT CLAN");
    EXPECT_EQ(guild.GetOwner(clan), "walker-officer");
    EXPECT_EQ(guild.GetMembers(clan).count(player), 0u);
    ASSERT_EQ(changes.size(), 2u);
    const std::vector<std::pair<std::string, std::string>> handOver = {
        {"clan_id", clan},          {"clan_status", "Open"},          {"members_count", "3"},
        {"member_id", "walker-officer"}, {"old_permissions", "OFFICER:440"}, {"new_permissions", "LEADER:1016"},
        {"medallion_count", "0"},   {"kicked", "0"},                  {"multi", "0"},
    };
    EXPECT_EQ(changes[0], handOver);
    EXPECT_EQ(changes[1][4], (std::pair<std::string, std::string> {"old_permissions", "MEMBER:8"}));
    EXPECT_EQ(changes[1][5], (std::pair<std::string, std::string> {"new_permissions", "UNKNOWN:0"}));
    ASSERT_TRUE(settled());
    ASSERT_FALSE(walk.profile()->GetGuildHistory().empty());
    EXPECT_TRUE(walk.profile()->GetGuildHistory().front().left);
    EXPECT_EQ(info->GetTabNames(), (std::vector<std::string> {"Join", "GuildList"}));

    // The clan now asks for the best world badge: shown beside the status, and a join without it is refused
    // without a call.
    EXPECT_EQ(info->GetGuildInfo().sCustomData.sMinBadge.id, "black_diamond");
    ASSERT_FALSE(info->GetTabYs().empty());
    EXPECT_FLOAT_EQ(info->GetTabYs().front(), 101.64f);
    driver.RunFrames(30);
    walk.Picture("guild_info_visitor_badge.png");
    {
        const auto before = joins();
        ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Join"));
        ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
        EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"),
                  "You do not have the minimum badge needed to join this clan.\n\nPlease try again later");
        EXPECT_EQ(walk.AnswerAlert(), "ERROR OCCURRED");
        EXPECT_EQ(joins(), before);
        EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    }
    SBadgeWinData best;
    best.id = "black_diamond";
    best.type = "WORLD";
    best.rank = 0;
    walk.profile()->AddBadge(best);

    // Joining: refused by the service, then welcomed.
    guild.SetErrorType("/guild/members/join", "ERR_GUILD_FULL");
    ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Join"));
    EXPECT_EQ(confirm("ConfirmYes_Join"), "Are you sure you want to join \"Walkers\"?");
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), "Unable to join clan \"Walkers\".\n\nThis clan is full.");
    EXPECT_EQ(walk.AnswerAlert(), "ERROR OCCURRED");
    guild.SetErrorType("/guild/members/join", "");
    ASSERT_TRUE(settled());
    ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Join"));
    changes.clear();
    confirm("ConfirmYes_Join");
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), "Congratulations! You have been accepted into \"Walkers\"");
    EXPECT_EQ(walk.AnswerAlert(), "WELCOME");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0][5], (std::pair<std::string, std::string> {"new_permissions", "MEMBER:8"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(walk.profile()->GetGuildID(), clan);
    // The welcome is announced in the clan's chat: a positive announcement by the player, as a member.
    // The leave before it is announced too, and may reach the service later than the join.
    const std::string joinedText = driver.GetGame().GetSystemPointers()->m_pLoc->GetText(146);
    CChatMessage said(CChatMessage::eInvalid, "", "", -1);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        for (const CChatMessage &message : announcements())
            if (message.sText == joinedText)
                said = message;
        return said.sText == joinedText;
    }, 600));
    EXPECT_EQ(said.eType, CChatMessage::ePositiveAnnounce);
    EXPECT_EQ(said.sName, walk.profile()->GetDisplayName());
    EXPECT_EQ(said.iRank, 8);
    EXPECT_EQ(guild.GetMembers(clan)[player], 8u);

    // A plain member sees only LEAVE CLAN, centred; leaving a clan with others refetches it.
    ASSERT_TRUE(openOptions());
    EXPECT_EQ(names(options->GetMenuButtons()), (std::vector<std::string> {"Leave"}));
    EXPECT_FLOAT_EQ(options->GetMenuButtons().front()->GetPosition().x, 0.0f);
    // Offline the leave is refused within the call: the options close, not busy, and the error shows.
    driver.GetGame().SetConnectivity(eREACH_NotReachable);
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "Leave"));
    confirm("ConfirmYes_Leave");
    ASSERT_TRUE(walk.Gone(CGuildOptionsScreen::kName));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"),
              "Unable to leave clan.\n\nCould not reach server - please check your internet connection.");
    EXPECT_EQ(walk.AnswerAlert(), "ERROR OCCURRED");
    driver.GetGame().SetConnectivity(eREACH_WiFi);
    EXPECT_EQ(walk.profile()->GetGuildID(), clan);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(openOptions());
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "Leave"));
    EXPECT_EQ(confirm("ConfirmYes_Leave"), "Are you sure you want to leave the clan?");
    ASSERT_TRUE(walk.Gone(CGuildOptionsScreen::kName));
    EXPECT_EQ(walk.AnswerAlert(), "LEFT CLAN");
    ASSERT_TRUE(settled());

    // Within the cool-down, then after a removal: refused without a call.
    struct SRefusal
    {
        const char *label;
        bool removed;
        std::string text;
    };
    for (const SRefusal &c : {SRefusal {"cool-down", false, "Please wait before attempting to join another clan."},
                              SRefusal {"removed", true, "You cannot join a clan you have recently been kicked from."}})
    {
        SCOPED_TRACE(c.label);
        if (c.removed)
        {
            CGuildInfoScreen::SetLastJoinMS(0);
            walk.profile()->AddGuildMembership(clan, "Walkers", false);
            walk.profile()->EndGuildMembership(clan, true);
        }
        const auto before = joins();
        ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Join"));
        ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
        EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), c.text + "\n\nPlease try again later");
        EXPECT_EQ(walk.AnswerAlert(), "ERROR OCCURRED");
        EXPECT_EQ(joins(), before);
        EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    }
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));

    // The last member leaving: the clan goes and the list opens.
    const std::string alone = guild.AddClan("Lone Wolves", player, "OPEN");
    walk.profile()->AddGuildMembership(alone, "Lone Wolves", false);
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
    info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(openOptions());
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "Leave"));
    EXPECT_EQ(confirm("ConfirmYes_Leave"), "Are you sure you want to leave the clan?\n\nThe clan will be disbanded.");
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));
    EXPECT_TRUE(driver.RunUntilScreenRunning(CGuildListScreen::kName, 600));
    EXPECT_EQ(walk.AnswerAlert(), "LEFT CLAN");
    EXPECT_TRUE(guild.GetOwner(alone).empty());
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildListScreen::kName));

    // An application: cancelled, made again, then the service's decisions as the polls find them.
    const std::string deciders = guild.AddClan("Deciders", "decider", "FILTERED");
    guild.AddMember(deciders, "decider-2");
    guild.AddMember(deciders, player, 4);
    walk.profile()->AddGuildMembership(deciders, "Deciders", true);
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
    info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    ASSERT_TRUE(settled());
    EXPECT_EQ(info->GetTabNames(), (std::vector<std::string> {"Pending", "GuildList"}));
    ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Pending"));
    EXPECT_EQ(confirm("ConfirmYes_CancelPending"),
              "You have a pending request to join \"Deciders\".\n\nWould you like to delete your request?");
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), "You have canceled your request to join Deciders");
    EXPECT_EQ(walk.AnswerAlert(), "CANCELED REQUEST");
    ASSERT_TRUE(settled());
    EXPECT_TRUE(guild.GetApplicants(deciders).empty());
    EXPECT_EQ(info->GetTabNames(), (std::vector<std::string> {"Apply", "GuildList"}));
    CGuildInfoScreen::SetLastJoinMS(0);
    ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Apply"));
    EXPECT_EQ(confirm("ConfirmYes_Apply"), "Are you sure you want to apply to \"Deciders\"?");
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"),
              "You have applied to join \"Deciders\".\nPlease check back later to see if you have been accepted.");
    EXPECT_EQ(walk.AnswerAlert(), "PENDING APPLICATION");
    ASSERT_TRUE(settled());
    EXPECT_EQ(info->GetTabNames(), (std::vector<std::string> {"Pending", "GuildList"}));
    EXPECT_EQ(guild.GetApplicants(deciders), (std::set<std::string> {player}));

    // With the application open, another clan from the clan list: joining it says it cancels the application
    // (answered no); back from that clan reopens the list, and back from the list goes home.
    info = walk.ViewFromList(ListedOpenClan(guild.AddClan("Open Doors", "door-keeper", "OPEN"), "Open Doors", 1, 50));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(info->IsFromGuildList());
    EXPECT_EQ(info->GetTabNames(), (std::vector<std::string> {"Join"}));
    CGuildInfoScreen::SetLastJoinMS(0);
    {
        const auto before = joins();
        ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Join"));
        EXPECT_EQ(confirm("ConfirmNo_Join"),
                  "Are you sure you want to join \"Open Doors\"?\n\nThis will CANCEL your current application to \"Deciders\"");
        driver.RunFrames(2);
        EXPECT_EQ(joins(), before);
    }
    ASSERT_TRUE(walk.BackThroughList());
    EXPECT_EQ(walk.profile()->GetGuildHistory().front().id, deciders);
    EXPECT_TRUE(walk.profile()->GetGuildHistory().front().pending);
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
    info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    ASSERT_TRUE(settled());
    EXPECT_EQ(info->GetGuildInfo().sGuildID, deciders);

    struct SDecision
    {
        const char *label;
        bool applied;        // the history's entry is an application (else a membership)
        std::uint64_t after; // what the service lists next: 0 nothing, else the permissions
        std::string title;   // the alert, "" for none
        std::string text;
        bool pendingAfter; // an ended application keeps its flag
        bool endedAfter;
        bool unlistedOnce = false; // the poll's member list misses the player (accepted between two looks)
    };
    const std::vector<SDecision> decisions = {
        {"declined", true, 0, "APPLICATION DECLINED", "Your application to join Deciders was declined.", true, true},
        {"accepted", true, 8, "", "", false, false},
        {"accepted after the status check", true, 8, "WELCOME",
         "Congratulations! You have been accepted into \"Deciders\"", false, false, true},
        {"removed", false, 0, "KICKED", "You have been removed from Deciders.", false, true},
    };
    for (const SDecision &d : decisions)
    {
        SCOPED_TRACE(d.label);
        const SGuildMembership &front = walk.profile()->GetGuildHistory().front();
        if (front.id != deciders || front.leaveMS != 0 || front.pending != d.applied)
        {
            walk.profile()->AddGuildMembership(deciders, "Deciders", d.applied);
            guild.AddMember(deciders, player, d.applied ? 4 : 8);
            ASSERT_TRUE(refetch());
        }
        if (d.after == 0)
            guild.RemoveMember(deciders, player);
        else
            guild.AddMember(deciders, player, d.after);
        if (d.unlistedOnce)
            guild.SetCannedData("/guild/members/list",
                                R"({"result":{"offset":0,"limit":10,"total":2,"members":[)"
                                R"({"qxapiID":"decider","permissions":1016},{"qxapiID":"decider-2","permissions":8}]}})",
                                true);
        ASSERT_TRUE(refetch());
        if (d.title.empty())
        {
            driver.RunFrames(2);
            EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr);
        }
        else
        {
            ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
            EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), d.text);
            EXPECT_EQ(walk.AnswerAlert(), d.title);
        }
        const SGuildMembership &now = walk.profile()->GetGuildHistory().front();
        EXPECT_EQ(now.id, deciders);
        EXPECT_EQ(now.pending, d.pendingAfter);
        EXPECT_EQ(now.leaveMS != 0, d.endedAfter);
        EXPECT_FALSE(now.left);
    }

    // A membership the history lacks: one repair, no join sent, over ten polls.
    guild.AddMember(deciders, player, 8);
    const auto joinsBefore = joins();
    ASSERT_TRUE(refetch());
    const std::size_t entries = walk.profile()->GetGuildHistory().size();
    EXPECT_EQ(walk.profile()->GetGuildID(), deciders);
    for (int n = 0; n < 10; ++n)
        ASSERT_TRUE(refetch());
    EXPECT_EQ(joins(), joinsBefore);
    EXPECT_EQ(walk.profile()->GetGuildHistory().size(), entries);
    EXPECT_EQ(info->GetTabNames().front(), "GuildShopScreen");
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));
    QFAnalytics::Instance()->SetEventSink(nullptr);
    NGuild::SSettings::InfoPollMS = poll;
}
// A message of another member as the chat service carries it.
void PostToChat(CLoopbackChat &chat, const std::string &clan, const std::string &from, CChatMessage::eChatMessageType type,
                const std::string &name, const std::string &text, std::int32_t rank)
{
    chat.Post(clan + ":main", from, CChatMessage(type, name, text, rank).ToJSON());
}

SShareInfo SharedMatch(const std::string &matchID)
{
    SShareInfo share;
    share.match_id = matchID;
    share.state = "finished";
    share.game_mode = "Assault";
    share.name_p1 = "Ann";
    share.name_p2 = "Bob";
    return share;
}

// The clan chat tab of the leader after the roster changes: the announcements came back as rows; blank text is
// sent by neither the keyboard's send nor the button; a typed text goes with the leader's role, shows the
// spinner with both buttons disabled and its echo resets the bar; other members' messages of every type show,
// a leader's name claimed by a member shows as hers, a member's system message as her own bubble; a shared replay
// WATCH queues its match upper-cased, a share that is no description or whose id is not plain gets a disabled
// WATCH; announcements ask for one clan refetch per batch and ten seconds at most, regular messages none.
void WalkTheChatTab(SClanWalk &walk, CGuildInfoScreen &info, CLoopbackChat &chat, const std::string &clan,
                    const std::string &player)
{
    CUIDriver &driver = walk.driver();
    const auto sent = [&chat] {
        std::vector<CChatMessage> messages;
        for (const SChatRequestSeen &send : chat.GetRequests("send"))
            for (const std::string &text : send.texts)
            {
                CChatMessage message(CChatMessage::eInvalid, "", "", -1);
                if (message.FromJSON(text))
                    messages.push_back(message);
            }
        return messages;
    };
    // The roster's last announcements may still be on their way to the service.
    CChatSystemManager *manager = driver.GetGame().GetSystemPointers()->m_pChatSystemManager;
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([manager] { return !manager->HasUnfinishedSends(); }, 600));
    const std::vector<CChatMessage> announced = sent();
    ASSERT_FALSE(announced.empty());
    EXPECT_TRUE(NGuildChat::AsksRefetch(announced.front().eType));

    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildInfoScreen::kName, CGuildChatScreen::kName));
    CGuildChatScreen *tab = nullptr;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        tab = dynamic_cast<CGuildChatScreen *>(info.GetOpenTabScreen());
        return tab != nullptr && info.GetPendingTabScreen() == nullptr &&
               tab->GetPoppingGroup()->GetState() == ePoppingState_Shown && tab->GetRows().size() >= announced.size();
    }, 600));
    const auto rowTexts = [&tab] {
        std::vector<std::string> texts;
        for (const CGuildChatScreen::SRow &row : tab->GetRows())
            texts.push_back(row.message.sText);
        return texts;
    };
    for (const CChatMessage &announcement : announced)
    {
        const std::vector<std::string> texts = rowTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), announcement.sText), texts.end()) << announcement.sText;
    }
    // The first frames scrolled to the newest row.
    EXPECT_TRUE(NGuildChat::FollowsNewRows(tab->GetScrollOffset(), tab->GetContentHeight(), tab->GetList()->GetHeight()));
    EXPECT_EQ(tab->GetRows().front().dateHeader != nullptr, true);
    const std::uint32_t refetchesAtOpen = tab->GetRefetchesAsked();
    EXPECT_EQ(refetchesAtOpen, 1u);

    // Blank text: the keyboard's send and the button send nothing.
    const std::size_t sends = sent().size();
    ASSERT_TRUE(driver.Tap(CGuildChatScreen::kName, CGuildChatScreen::kEditButton));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, 600));
    driver.RunFrames(2);
    ASSERT_TRUE(driver.TypeText("   "));
    // The keyboard's send key.
    ASSERT_TRUE(driver.TypeText("\n"));
    ASSERT_TRUE(walk.Gone(CTextInputScreen::kName));
    driver.RunFrames(2);
    EXPECT_FALSE(tab->IsSending());
    EXPECT_EQ(driver.ReadText(CGuildChatScreen::kName, "typed"), "Enter message...");
    EXPECT_TRUE(tab->GetSendButton()->IsDisabled());
    driver.Tap(CGuildChatScreen::kName, CGuildChatScreen::kSendButton);
    driver.RunFrames(2);
    EXPECT_EQ(sent().size(), sends);

    // A typed text, kept when the entry is left, sent by the button.
    ASSERT_TRUE(driver.Tap(CGuildChatScreen::kName, CGuildChatScreen::kEditButton));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, 600));
    driver.RunFrames(2);
    ASSERT_TRUE(driver.TypeText("hello clan"));
    driver.RunFrames(1);
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CTextInputScreen::kName));
    EXPECT_EQ(tab->GetTypedText(), "hello clan");
    EXPECT_EQ(driver.ReadText(CGuildChatScreen::kName, "typed"), "hello clan");
    EXPECT_FALSE(tab->GetSendButton()->IsDisabled());
    ASSERT_TRUE(driver.Tap(CGuildChatScreen::kName, CGuildChatScreen::kSendButton));
    EXPECT_TRUE(tab->IsSending());
    EXPECT_TRUE(tab->GetSpinner()->IsShown());
    EXPECT_TRUE(tab->GetSendButton()->IsDisabled());
    EXPECT_TRUE(tab->GetEditButton()->IsDisabled());
    const std::string pending = tab->GetPendingID();
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return !tab->IsSending(); }, 600));
    EXPECT_EQ(tab->GetRows().back().message.sMessageID, pending);
    EXPECT_EQ(tab->GetRows().back().message.sText, "hello clan");
    EXPECT_EQ(driver.ReadText(CGuildChatScreen::kName, "typed"), "Enter message...");
    EXPECT_FALSE(tab->GetSpinner()->IsShown());
    EXPECT_FALSE(tab->GetEditButton()->IsDisabled());
    ASSERT_EQ(sent().size(), sends + 1);
    EXPECT_EQ(sent().back().sText, "hello clan");
    EXPECT_EQ(sent().back().iRank, NGuild::MemberPermissions(player, info.GetGuildInfo()));
    EXPECT_EQ(sent().back().eType, CChatMessage::eRegular);

    // Regular messages ask for no refetch, ten seconds on.
    driver.RunFrameWithStep(11.0);
    const auto rowOf = [&tab](const std::string &text) -> const CGuildChatScreen::SRow * {
        for (const CGuildChatScreen::SRow &row : tab->GetRows())
            if (row.message.sText == text)
                return &row;
        return nullptr;
    };
    std::size_t rows = tab->GetRows().size();
    PostToChat(chat, clan, "x_Promote_y", CChatMessage::eRegular, "Boss", "I am the boss now", 1016);
    PostToChat(chat, clan, "x_Promote_y", CChatMessage::eSystem, "", "System says hi", -1);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return rowOf("System says hi") != nullptr; }, 600));
    EXPECT_EQ(tab->GetRows().size(), rows + 2) << rowTexts().back();
    EXPECT_EQ(tab->GetRefetchesAsked(), refetchesAtOpen);
    const NGuild::SGuildMemberInfo *member = NGuild::FindMember("x_Promote_y", info.GetGuildInfo());
    ASSERT_NE(member, nullptr);
    ASSERT_EQ(member->ePermissions, 8);
    const CGuildChatScreen::SRow *claimed = rowOf("I am the boss now");
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(claimed->message.sName, member->sStats.Name);
    EXPECT_EQ(claimed->message.iRank, 8);
    const auto *icon = dynamic_cast<const CSprite *>(claimed->bubble->GetRankIcon());
    EXPECT_TRUE(icon == nullptr || icon->GetSpriteInfo() == nullptr || icon->GetSpriteInfo()->name != "clans_leader_icon");
    const CGuildChatScreen::SRow *system = rowOf("System says hi");
    EXPECT_EQ(system->message.eType, CChatMessage::eRegular);
    EXPECT_EQ(system->placement, claimed->placement);

    // Every other type, and shared replays: one plain, one no description, one with "/", one too long.
    rows = tab->GetRows().size();
    PostToChat(chat, clan, "b-co", CChatMessage::eNeutralAnnounce, "b-co", "changed the clan", -1);
    for (const CChatMessage::eChatMessageType type : {CChatMessage::ePositiveAnnounce, CChatMessage::eNegativeAnnounce,
                                                      CChatMessage::eBasicUnlock, CChatMessage::eSpecialUnlock})
        PostToChat(chat, clan, "b-co", type, "", "an announcement", -1);
    PostToChat(chat, clan, "b-co", CChatMessage::eRegular, "", "a regular message", -1);
    PostToChat(chat, clan, "b-member", CChatMessage::eReplay, "", "not json", -1);
    PostToChat(chat, clan, "b-member", CChatMessage::eReplay, "", SharedMatch("ab/cd").ToJSON(), -1);
    PostToChat(chat, clan, "b-member", CChatMessage::eReplay, "", SharedMatch(std::string(200, 'a')).ToJSON(), -1);
    PostToChat(chat, clan, "b-officer", CChatMessage::eSystem, "", "Welcome to the clan chat", -1);
    PostToChat(chat, clan, "b-member", CChatMessage::eReplay, "", SharedMatch("ab12cd").ToJSON(), -1);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        return !tab->GetRows().empty() && tab->GetRows().back().watch != nullptr &&
               tab->GetRows().back().watch->GetName() == "view_replay_ab12cd";
    }, 600));
    EXPECT_EQ(tab->GetRows().size(), rows + 11);
    // Each arrived in a frame of its own, all within ten seconds: one refetch.
    EXPECT_EQ(tab->GetRefetchesAsked(), refetchesAtOpen + 1);
    std::vector<std::string> watchNames;
    std::vector<bool> watchDisabled;
    for (std::size_t i = rows; i < tab->GetRows().size(); ++i)
        if (const CSpriteChangeButton *watch = tab->GetRows()[i].watch)
        {
            watchNames.push_back(watch->GetName());
            watchDisabled.push_back(watch->IsDisabled());
        }
    EXPECT_EQ(watchNames, (std::vector<std::string> {"view_replay_", "view_replay_", "view_replay_", "view_replay_ab12cd"}));
    EXPECT_EQ(watchDisabled, (std::vector<bool> {true, true, true, false}));
    // A system message of a non-member (the officer was removed) is centred.
    const CGuildChatScreen::SRow *welcome = rowOf("Welcome to the clan chat");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->message.eType, CChatMessage::eSystem);
    EXPECT_EQ(welcome->placement, NGuildChat::ePlacement::Centre);
    // Each message shows once, though the chat hands the player's own again.
    std::vector<std::string> ids;
    for (const CGuildChatScreen::SRow &row : tab->GetRows())
        ids.push_back(row.message.sMessageID);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    driver.RunFrames(30);
    walk.Picture("guild_chat.png");

    // WATCH on the plain share: the menu takes its match upper-cased, closes the clan popup and opens the replay
    // browser on it.
    CMainMenuWatchRequests *requests = walk.menu->GetWatchRequests();
    ASSERT_NE(requests, nullptr);
    driver.Tap(CGuildChatScreen::kName, "view_replay_");
    driver.RunFrames(2);
    EXPECT_FALSE(requests->HasPending());
    // The list dragged back until the newest row's WATCH straddles the list's bottom: a tap on the button just
    // below the list (a touch that did not begin on the list) queues nothing, one just inside it does.
    CSpriteChangeButton *watch = tab->GetRows().back().watch;
    ASSERT_NE(watch, nullptr);
    const CVariableUIList *list = tab->GetList();
    const auto listBottom = [list] { return list->GetAccumulatedPosition().y + list->GetScaledHeight(); };
    CVec2 centre;
    ASSERT_TRUE(watch->GetWorldCentre(centre));
    const float drag = listBottom() - centre.y;
    const CVec2 grip(list->GetAccumulatedPosition().x - list->GetScaledWidth() / 2.0f + 8.0f,
                     list->GetAccumulatedPosition().y + 20.0f);
    // The drag starts once the touch has moved past the scroller's start distance; it moves the rows from there.
    const float start = 12.0f;
    driver.PressAt(grip);
    driver.RunFrames(1);
    for (int step = 0; step <= 4; ++step)
    {
        driver.MoveTo(CVec2(grip.x, grip.y + start + drag * static_cast<float>(step) / 4.0f));
        driver.RunFrames(1);
    }
    driver.ReleaseAt(CVec2(grip.x, grip.y + start + drag));
    driver.RunFrames(30);
    ASSERT_TRUE(watch->GetWorldCentre(centre));
    const float half = watch->GetScaledHeight() / 2.0f;
    ASSERT_LT(centre.y - half + 3.0f, listBottom()) << centre.y << " " << half << " " << listBottom();
    ASSERT_GT(centre.y + half - 3.0f, listBottom()) << centre.y << " " << half << " " << listBottom();
    const CVec2 outside(centre.x, listBottom() + 2.0f);
    // Not on the input bar's edit button either.
    CVec2 bar;
    ASSERT_TRUE(tab->GetEditButton()->GetWorldCentre(bar));
    ASSERT_GT(std::fabs(outside.y - bar.y), tab->GetEditButton()->GetScaledHeight() / 2.0f);
    driver.TapAt(outside);
    driver.RunFrames(2);
    EXPECT_FALSE(requests->HasPending());
    EXPECT_EQ(driver.FindScreen(CTextInputScreen::kName), nullptr);
    driver.TapAt(CVec2(centre.x, listBottom() - 2.0f));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return requests->HasPending() || driver.FindScreen("ReplaySelectScreen") != nullptr; }, 120));
    EXPECT_EQ(requests->GetPendingMatch(), "AB12CD");
    EXPECT_EQ(requests->GetPendingSource(), "ClanLink");
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));
    ASSERT_TRUE(driver.RunUntilScreenRunning("ReplaySelectScreen", 600));
}

// The shipped clan chat, end to end on the local servers as they are served: their settings name their chat
// service and switch the clans' chat on, their certificate file covers it. A signed-in player passes the terms
// with the chat on, finds an open clan of the servers by a typed search in the list, opens it and joins; its CHAT
// tab, by a tap, shows the other members' messages with the newest at the list's bottom. A message typed and
// sent goes to the servers' chat service once, comes back and shows as one row at the bottom; back closes the
// popup and leads home.
TEST(GuildScreensLaunch, TheShippedClanChatCarriesATypedMessageThroughTheLocalServersOnce)
{
    const std::string player = "chat-member";
    SClanWalk walk(player, true);
    CLocalServers &servers = *walk.idle.run.servers;
    const auto now = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count());
    walk.idle.run.docs->SetSettings(Md5Hex("2_5main"), servers.ServedSettings(now));
    CLoopbackGuild &guild = servers.GetGuild();
    const std::string clan = guild.AddClan("Chatters", "chat-owner");
    guild.AddMember(clan, "chat-friend");
    CLoopbackChat &chat = servers.GetChat();
    // Enough of the friend's messages to fill the list; the newest last.
    for (int i = 1; i <= 14; ++i)
        chat.Post(clan + ":main", "chat-friend",
                  CChatMessage(CChatMessage::eRegular, "", "message " + std::to_string(i), -1).ToJSON());
    CLogCapture log;
    walk.menu = walk.idle.Reach();
    ASSERT_NE(walk.menu, nullptr);
    CUIDriver &driver = walk.driver();
    EXPECT_TRUE(NGuild::SSettings::IsEnabled());
    EXPECT_TRUE(NGuild::SSettings::ChatEnabled);

    // The terms with the chat on open the list (and its how-to alert).
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildTOCScreen::kName, 600));
    walk.terms = dynamic_cast<CGuildTOCScreen *>(driver.FindScreen(CGuildTOCScreen::kName));
    ASSERT_NE(walk.terms, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return walk.terms->IsFormShown(); }, 120));
    for (const char *box : {"Age_Old", "Chat", "Enter"})
        ASSERT_TRUE(driver.Tap(CGuildTOCScreen::kName, box));
    ASSERT_TRUE(walk.Gone(CGuildTOCScreen::kName));
    EXPECT_TRUE(walk.profile()->IsChatEnabled());
    EXPECT_EQ(walk.AnswerAlert(), "Clans");
    ASSERT_TRUE(walk.ListSettled());

    // The clan found by its name, opened and joined.
    auto *list = dynamic_cast<CGuildListScreen *>(driver.FindScreen(CGuildListScreen::kName));
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Search_Edit"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, 600));
    driver.RunFrames(2);
    ASSERT_TRUE(driver.TypeText("Chatters"));
    driver.RunFrames(1);
    ASSERT_TRUE(driver.Tap(CTextInputScreen::kName, "Accept"));
    ASSERT_TRUE(walk.Gone(CTextInputScreen::kName));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return list->IsSettled(); }, 120));
    ASSERT_EQ(SShownRows(*list).ids, (std::vector<std::string> {clan}));
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, std::string(CGuildListScreen::kViewPrefix) + clan));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
    auto *info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    ASSERT_NE(info, nullptr);
    const auto settled = [&] {
        return walk.idle.run.RunUntil([&] {
            return !info->IsFetching() && !info->IsVerifying() && info->GetPendingTabScreen() == nullptr;
        }, 120);
    };
    ASSERT_TRUE(settled());
    ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Join"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, "ConfirmYes_Join"));
    EXPECT_EQ(walk.AnswerAlert(), "WELCOME");
    ASSERT_TRUE(settled());
    EXPECT_EQ(walk.profile()->GetGuildID(), clan);
    CChatSystemManager *manager = driver.GetGame().GetSystemPointers()->m_pChatSystemManager;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return manager->IsAvailable(); }, 120));

    // The CHAT tab by a tap, once the member's tabs have popped in (from the members' tab, which the popup of a
    // clan from the list keeps open).
    ASSERT_EQ(info->GetTabNames().back(), CGuildChatScreen::kName);
    if (dynamic_cast<CGuildChatScreen *>(info->GetOpenTabScreen()) != nullptr)
    {
        ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "GuildMembersScreen"));
        ASSERT_TRUE(walk.idle.run.RunUntil([&] {
            return dynamic_cast<CGuildMembersScreen *>(info->GetOpenTabScreen()) != nullptr &&
                   info->GetPendingTabScreen() == nullptr;
        }, 600));
    }
    // The popup fetches the clan again after the join and lays its tabs out anew: ten quiet frames first.
    int quiet = 0;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        CVec2 place;
        const bool ready = !info->IsFetching() && !info->IsVerifying() && info->GetPendingTabScreen() == nullptr &&
                           driver.FindPlace(CGuildInfoScreen::kName, CGuildChatScreen::kName, place);
        quiet = ready ? quiet + 1 : 0;
        return quiet >= 10;
    }, 120));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildInfoScreen::kName, CGuildChatScreen::kName));
    CGuildChatScreen *tab = nullptr;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        tab = dynamic_cast<CGuildChatScreen *>(info->GetOpenTabScreen());
        return tab != nullptr && info->GetPendingTabScreen() == nullptr &&
               tab->GetPoppingGroup()->GetState() == ePoppingState_Shown && tab->GetRows().size() >= 14;
    }, 600));
    const auto rowsOf = [&tab](const std::string &text) {
        return std::count_if(tab->GetRows().begin(), tab->GetRows().end(),
                             [&](const CGuildChatScreen::SRow &row) { return row.message.sText == text; });
    };
    EXPECT_EQ(rowsOf("message 1"), 1);
    EXPECT_EQ(rowsOf("message 14"), 1);
    const NGuild::SGuildMemberInfo *friendMember = NGuild::FindMember("chat-friend", info->GetGuildInfo());
    ASSERT_NE(friendMember, nullptr);
    // Every row carries the time the servers' clock stamped it with, as its header shows it.
    const auto nowSeconds = static_cast<std::int64_t>(now / 1000);
    for (const CGuildChatScreen::SRow &row : tab->GetRows())
    {
        if (row.message.sSenderID == "chat-friend")
        {
            EXPECT_EQ(row.message.sName, friendMember->sStats.Name);
        }
        EXPECT_GE(row.message.iTimeSeconds, nowSeconds - 600) << row.message.sText;
        EXPECT_LE(row.message.iTimeSeconds, nowSeconds + 600) << row.message.sText;
    }
    // The newest row ends at the list's bottom, with no more than the spacing between rows below it.
    const auto newestRowGap = [&tab] {
        const CVariableUIList *rows = tab->GetList();
        const CUIListItem *newest = rows->GetItem(rows->GetItemCount() - 1);
        const float listBottom = rows->GetAccumulatedPosition().y + rows->GetScaledHeight();
        return listBottom - (newest->GetAccumulatedPosition().y + newest->GetScaledHeight() / 2.0f);
    };
    driver.RunFrames(2);
    ASSERT_GT(tab->GetContentHeight(), tab->GetList()->GetScaledHeight());
    EXPECT_GE(newestRowGap(), 0.0f);
    EXPECT_LE(newestRowGap(), tab->GetList()->m_verticalSpacing);

    // Typed in the text entry, left with back, sent by SEND: one send to the servers' chat, signed, and its echo
    // one row at the bottom.
    const std::string text = "hello through the local servers";
    ASSERT_TRUE(driver.Tap(CGuildChatScreen::kName, CGuildChatScreen::kEditButton));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, 600));
    driver.RunFrames(2);
    ASSERT_TRUE(driver.TypeText(text));
    driver.RunFrames(1);
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CTextInputScreen::kName));
    EXPECT_EQ(driver.ReadText(CGuildChatScreen::kName, "typed"), text);
    ASSERT_TRUE(driver.Tap(CGuildChatScreen::kName, CGuildChatScreen::kSendButton));
    EXPECT_TRUE(tab->IsSending());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return !tab->IsSending(); }, 120));
    // The chat may hand the player's own message back again: a second of frames on, it still shows once.
    for (int i = 0; i < 4; ++i)
        driver.RunFrameWithStep(0.25);
    EXPECT_EQ(rowsOf(text), 1);
    EXPECT_EQ(tab->GetRows().back().message.sText, text);
    EXPECT_EQ(tab->GetRows().back().message.sSenderID, player);
    EXPECT_EQ(driver.ReadText(CGuildChatScreen::kName, "typed"), "Enter message...");
    std::vector<SChatRequestSeen> sends;
    for (const SChatRequestSeen &send : chat.GetRequests("send"))
        for (const std::string &sent : send.texts)
        {
            CChatMessage message(CChatMessage::eInvalid, "", "", -1);
            if (message.FromJSON(sent) && message.sText == text)
                sends.push_back(send);
        }
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_TRUE(sends.front().signatureValid);
    EXPECT_EQ(sends.front().user, player);
    driver.RunFrames(2);
    EXPECT_GE(newestRowGap(), 0.0f);
    EXPECT_LE(newestRowGap(), tab->GetList()->m_verticalSpacing);
    walk.Picture("guild_chat_local_servers.png");

    // Back closes the popup and, the player now a member, leads home rather than into the list.
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));
    EXPECT_EQ(driver.FindScreen(CGuildListScreen::kName), nullptr);
    ASSERT_TRUE(walk.idle.RunTo(CMainMenuScreen::eIdle));
    ExpectNoMissingAssets(log);
}

// The leader's roster tabs, by taps. Management: demotions send the bits taken away (512, then 432), promotions
// ask for the next role, a CO-LEADER's promotion asks first and only yes hands the clan over (952 for the
// player); the pending view rejects one at once (kept out after a refused call), approves all in one call and
// rejects all; a name tap on a member whose id holds "_Promote_" opens the statistics only. Members: an equal
// refresh keeps the rows; with two removals allowed per window the third press alerts, a declined question frees
// its place, a later window confirms again, each success is recorded, reported and applied, and an answer for a
// member gone meanwhile is told with what the row showed.
TEST(GuildScreensLaunch, TheRosterTabsManageTheClanAndRemoveWithinTheKickLimit)
{
    const std::string player = "clan-boss";
    SClanWalk walk(player);
    walk.menu = walk.idle.Reach();
    ASSERT_NE(walk.menu, nullptr);
    CUIDriver &driver = walk.driver();
    CLoopbackGuild &guild = walk.idle.run.servers->GetGuild();
    CLoopbackWebAPI &api = walk.idle.run.servers->GetAPI();
    const std::uint64_t poll = NGuild::SSettings::InfoPollMS;
    const std::uint64_t window = NGuild::SSettings::KickControl_TimerMS;
    const std::int32_t limit = NGuild::SSettings::KickControl_MaxPerTimer;
    NGuild::SSettings::InfoPollMS = 3600000;
    NGuildRoster::KickLedger().Clear();
    std::vector<std::vector<std::pair<std::string, std::string>>> changes;
    QFAnalytics::Instance()->SetEventSink([&changes](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() == "clanMemberChange")
            changes.push_back(event.GetValues());
    });
    const auto lastCall = [&api](const std::string &path) {
        const std::vector<SWebAPICall> calls = api.GetCalls();
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->path == path)
                return call->data;
        return std::string();
    };
    const auto calls = [&api](const std::string &path) {
        const std::vector<SWebAPICall> all = api.GetCalls();
        return std::count_if(all.begin(), all.end(), [&](const SWebAPICall &call) { return call.path == path; });
    };

    const std::string clan = guild.AddClan("Bosses", player, "FILTERED");
    for (const auto &[member, role] : std::vector<std::pair<std::string, std::uint64_t>> {
             {"b-member", 8}, {"b-officer", 440}, {"b-co", 952}, {"x_Promote_y", 8}, {"app-1", 4}, {"app-2", 4}})
        guild.AddMember(clan, member, role);
    walk.profile()->AddGuildMembership(clan, "Bosses", false);
    // The clan chat on a loopback chat service, with the chat tab offered.
    CChatService chatService;
    walk.profile()->SetChatEnabled(true);
    const bool chatWasOn = NGuild::SSettings::ChatEnabled;
    NGuild::SSettings::ChatEnabled = true;
    // The clan's chat joined as the start-up's clan step joins it for a member.
    driver.GetGame().GetSystemPointers()->m_pChatSystemManager->Reload(clan, player);
    CGuildInfoScreen *info = nullptr;
    const auto settled = [&] {
        return walk.idle.run.RunUntil([&] {
            return info != nullptr && !info->IsFetching() && !info->IsVerifying() && info->GetPendingTabScreen() == nullptr &&
                   info->FindText("loading") != nullptr && !info->FindText("loading")->IsShown() &&
                   info->GetGroup(8) != nullptr && info->GetGroup(8)->GetState() == ePoppingState_Shown;
        }, 120);
    };
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
    info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(settled());
    const auto role = [&](const std::string &member) {
        const NGuild::SGuildMemberInfo *found = NGuild::FindMember(member, info->GetGuildInfo());
        return found != nullptr ? static_cast<std::int32_t>(found->ePermissions) : 0;
    };

    // The management tab in its members view.
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildInfoScreen::kName, CGuildManagementScreen::kName));
    CGuildManagementScreen *manage = nullptr;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        manage = dynamic_cast<CGuildManagementScreen *>(info->GetOpenTabScreen());
        return manage != nullptr && info->GetPendingTabScreen() == nullptr && manage->GetRowGroup()->GetState() == ePoppingState_Shown;
    }, 120));
    EXPECT_EQ(driver.ReadText(CGuildManagementScreen::kName, "ChangeState"), "PENDING");
    EXPECT_EQ(manage->GetRowIDs(), (std::vector<std::string> {player, "b-co", "b-officer", "b-member", "x_Promote_y"}));
    walk.Picture("guild_manage_members.png");

    // Each step: the tap, the call it sends, and the role the record holds once the answer came.
    struct SStep
    {
        std::string button;
        std::string path;
        std::string sent;
        std::string member;
        std::int32_t after;
    };
    for (const SStep &step : std::vector<SStep> {
             {"Demote_b-co", "/guild/members/permissions/remove", "\"permissions\":512", "b-co", 440},
             {"Demote_b-co", "/guild/members/permissions/remove", "\"permissions\":432", "b-co", 8},
             {"Promote_b-member", "/guild/members/permissions", "\"permissions\":440", "b-member", 440},
             {"Promote_b-member", "/guild/members/permissions", "\"permissions\":952", "b-member", 952},
         })
    {
        SCOPED_TRACE(step.button);
        changes.clear();
        ASSERT_TRUE(driver.Tap(CGuildManagementScreen::kName, step.button));
        ASSERT_TRUE(walk.idle.run.RunUntil([&] { return role(step.member) == step.after; }, 120));
        EXPECT_NE(lastCall(step.path).find(step.sent), std::string::npos) << lastCall(step.path);
        EXPECT_EQ(guild.GetMembers(clan)[step.member], static_cast<std::uint64_t>(step.after));
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0][5].second, NGuildRoster::RoleText(step.after));
    }

    // A name tap on a member whose id holds "_Promote_": the statistics, nothing sent.
    const auto promotions = calls("/guild/members/permissions");
    ASSERT_TRUE(driver.Tap(CGuildManagementScreen::kName, "ViewProfile_x_Promote_y"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("PlayerStatsScreen", 600));
    driver.RunFrames(2);
    EXPECT_EQ(calls("/guild/members/permissions"), promotions);
    EXPECT_EQ(role("x_Promote_y"), 8);
    driver.PressBack();
    ASSERT_TRUE(walk.Gone("PlayerStatsScreen"));

    // The pending view: one rejected at once; a refused call keeps it out.
    ASSERT_TRUE(driver.Tap(CGuildManagementScreen::kName, "ChangeState"));
    driver.RunFrames(1);
    EXPECT_EQ(manage->GetView(), CGuildManagementScreen::kPendingView);
    EXPECT_EQ(manage->GetRowIDs(), (std::vector<std::string> {"app-1", "app-2"}));
    driver.RunFrames(20);
    walk.Picture("guild_manage_pending.png");
    guild.SetErrorType("/guild/members/accept", "ERR_GUILD_PERMISSION_DENIED");
    changes.clear();
    ASSERT_TRUE(driver.Tap(CGuildManagementScreen::kName, "Decline_app-1"));
    driver.RunFrames(1);
    EXPECT_EQ(manage->GetRowIDs(), (std::vector<std::string> {"app-2"}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0][7], (std::pair<std::string, std::string> {"kicked", "1"}));
    EXPECT_EQ(changes[0][8], (std::pair<std::string, std::string> {"multi", "0"}));
    EXPECT_EQ(walk.AnswerAlert(), "ERROR OCCURRED");
    EXPECT_EQ(manage->GetRowIDs(), (std::vector<std::string> {"app-2"}));
    guild.SetErrorType("/guild/members/accept", "");

    // Approve all: every applicant the record lists in one call.
    guild.AddMember(clan, "app-3", 4);
    walk.events()->SendEvent(new NGuild::CLocalGuildInfoInvalidatedEvent());
    driver.RunFrames(1);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return manage->GetRowIDs().size() == 3u; }, 120));
    const std::size_t approvals = calls("/guild/members/accept/multi");
    changes.clear();
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildManagementScreen::kName, "AcceptAll"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return role("app-3") == 8 && role("app-2") == 8; }, 120));
    EXPECT_EQ(calls("/guild/members/accept/multi"), approvals + 1);
    EXPECT_NE(lastCall("/guild/members/accept/multi").find(R"("qxapiIDs":["app-1","app-2","app-3"])"), std::string::npos)
        << lastCall("/guild/members/accept/multi");
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_TRUE(manage->GetRowIDs().empty());
    EXPECT_TRUE(manage->GetAcceptAllButton()->IsDisabled());
    // Reject all: each applicant recorded as removed by the many-call.
    guild.AddMember(clan, "app-4", 4);
    walk.events()->SendEvent(new NGuild::CLocalGuildInfoInvalidatedEvent());
    driver.RunFrames(1);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return manage->GetRowIDs().size() == 1u; }, 120));
    changes.clear();
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildManagementScreen::kName, "DeclineAll"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return role("app-4") == 0; }, 120));
    EXPECT_TRUE(guild.GetApplicants(clan).empty());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0][7], (std::pair<std::string, std::string> {"kicked", "1"}));
    EXPECT_EQ(changes[0][8], (std::pair<std::string, std::string> {"multi", "1"}));
    ASSERT_TRUE(driver.Tap(CGuildManagementScreen::kName, "ChangeState"));
    driver.RunFrames(1);

    // The hand-over: asked first; no keeps the lead, yes gives it with 952 for the player.
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildManagementScreen::kName, "Promote_b-member"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, "ConfirmNo_PromoteToOwner_b-member"));
    ASSERT_TRUE(walk.Gone(CConfirmationScreen::kName));
    driver.RunFrames(2);
    EXPECT_EQ(guild.GetOwner(clan), player);
    changes.clear();
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildManagementScreen::kName, "Promote_b-member"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, "ConfirmYes_PromoteToOwner_b-member"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return role("b-member") == 1016; }, 120));
    EXPECT_EQ(guild.GetOwner(clan), "b-member");
    EXPECT_EQ(guild.GetMembers(clan)[player], 952u);
    EXPECT_EQ(role(player), 952);
    EXPECT_EQ(info->GetGuildInfo().sOwnerID, "b-member");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0][3], (std::pair<std::string, std::string> {"member_id", "b-member"}));
    EXPECT_EQ(changes[0][5], (std::pair<std::string, std::string> {"new_permissions", "MEMBER:952"}));
    EXPECT_EQ(changes[1][4], (std::pair<std::string, std::string> {"old_permissions", "CO-LEADER:952"}));
    EXPECT_EQ(changes[1][5], (std::pair<std::string, std::string> {"new_permissions", "LEADER:1016"}));

    // The members tab, as CO-LEADER, two removals per window.
    NGuild::SSettings::KickControl_TimerMS = 3600000;
    NGuild::SSettings::KickControl_MaxPerTimer = 2;
    ASSERT_TRUE(settled());
    // The hand-over rebuilt the tab column for the new rank: the tap waits for its buttons to come in.
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildInfoScreen::kName, CGuildMembersScreen::kName));
    CGuildMembersScreen *members = nullptr;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        members = dynamic_cast<CGuildMembersScreen *>(info->GetOpenTabScreen());
        return members != nullptr && info->GetPendingTabScreen() == nullptr && members->GetRowGroup()->GetState() == ePoppingState_Shown;
    }, 120)) << (info->GetOpenTabScreen() != nullptr ? info->GetOpenTabScreen()->GetName() : "none") << " pending "
             << (info->GetPendingTabScreen() != nullptr ? info->GetPendingTabScreen()->GetName() : "none") << " rows "
             << (members != nullptr ? members->GetRowGroup()->GetState() : -1);
    EXPECT_TRUE(members->ShowsLights());
    // A refresh that brings the same members keeps the rows (and their scroll).
    const std::uint32_t rebuilds = members->GetRebuilds();
    walk.events()->SendEvent(new NGuild::CLocalGuildInfoInvalidatedEvent());
    driver.RunFrames(1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(members->GetRebuilds(), rebuilds);
    // The leader's row and the player's own have no remove button; the other CO-LEADER's neither.
    EXPECT_EQ(driver.FindButton(CGuildMembersScreen::kName, "Kick_b-member"), nullptr);
    EXPECT_EQ(driver.FindButton(CGuildMembersScreen::kName, "Kick_" + player), nullptr);
    walk.Picture("guild_members.png");
    // The rows' names, roles (LEADER on the gold row) and trophies read on their rows.
    TextContrast::ExpectTextsReadable(driver, "guild_members_texts.png", {CGuildMembersScreen::kName});
    const auto kick = [&](const std::string &member, bool yes) {
        if (!MenuTaps::TapWhenStill(driver, CGuildMembersScreen::kName, "Kick_" + member) || !driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600))
            return std::string("no question");
        const std::string text = driver.ReadText(CConfirmationScreen::kName, "message");
        EXPECT_TRUE(driver.Tap(CConfirmationScreen::kName, yes ? "ConfirmYes" : "ConfirmNo"));
        EXPECT_TRUE(walk.Gone(CConfirmationScreen::kName));
        return text;
    };
    changes.clear();
    const std::string question = kick("b-co", true);
    EXPECT_EQ(question.rfind("Are you sure you want to kick ", 0), 0u) << question;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return role("b-co") == 0; }, 120));
    EXPECT_EQ(guild.GetMembers(clan).count("b-co"), 0u);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].back(), (std::pair<std::string, std::string> {"kickedCount", "1"}));
    EXPECT_EQ(changes[0][4], (std::pair<std::string, std::string> {"old_permissions", "MEMBER:8"}));
    // A no frees its place under the limit.
    kick("app-2", false);
    EXPECT_EQ(guild.GetMembers(clan).count("app-2"), 1u);
    kick("app-2", true);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return role("app-2") == 0; }, 120));
    EXPECT_EQ(changes.back().back(), (std::pair<std::string, std::string> {"kickedCount", "2"}));
    // The third within the window: the alert, nothing sent.
    const auto removals = calls("/guild/members/remove");
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildMembersScreen::kName, "Kick_app-3"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), "You have removed too many members recently. Please try again later.");
    EXPECT_EQ(walk.AnswerAlert(), "Kick Limit Reached");
    EXPECT_EQ(calls("/guild/members/remove"), removals);
    // Once the removals are older than the window, the confirmation again.
    NGuild::SSettings::KickControl_TimerMS = 0;
    driver.RunFrames(2);
    kick("app-3", true);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return role("app-3") == 0; }, 120));
    // A refused removal is told in an alert over the clan popup; the member stays, in the clan and in the list.
    guild.SetCannedData("/guild/members/remove", R"({"success":false})");
    const std::vector<std::string> rowsBefore = members->GetRowIDs();
    changes.clear();
    kick("app-1", true);
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message").rfind("Unable to remove the member from the clan.", 0), 0u)
        << driver.ReadText(CAlertScreen::kName, "message");
    walk.AnswerAlert();
    guild.SetCannedData("/guild/members/remove", "");
    EXPECT_EQ(guild.GetMembers(clan).count("app-1"), 1u);
    EXPECT_EQ(members->GetRowIDs(), rowsBefore);
    EXPECT_TRUE(changes.empty());
    // A member gone from the record while the question was open: the answer is told with what the row showed.
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildMembersScreen::kName, "Kick_b-officer"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    guild.RemoveMember(clan, "b-officer");
    walk.events()->SendEvent(new NGuild::CLocalGuildInfoInvalidatedEvent());
    driver.RunFrames(1);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return role("b-officer") == 0 && !info->IsFetching(); }, 120));
    guild.SetCannedData("/guild/members/remove", R"({"success":true,"qxapiID":"b-officer"})");
    changes.clear();
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, "ConfirmYes"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return !changes.empty(); }, 120));
    guild.SetCannedData("/guild/members/remove", "");
    EXPECT_EQ(changes[0][3], (std::pair<std::string, std::string> {"member_id", "b-officer"}));
    EXPECT_EQ(changes[0][4], (std::pair<std::string, std::string> {"old_permissions", "OFFICER:440"}));
    ASSERT_TRUE(walk.Gone(CConfirmationScreen::kName));
    std::vector<std::string> left = members->GetRowIDs();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> {"app-1", "b-member", player, "x_Promote_y"}));

    WalkTheChatTab(walk, *info, *chatService.chat, clan, player);

    NGuild::SSettings::ChatEnabled = chatWasOn;
    QFAnalytics::Instance()->SetEventSink(nullptr);
    NGuild::SSettings::InfoPollMS = poll;
    NGuild::SSettings::KickControl_TimerMS = window;
    NGuild::SSettings::KickControl_MaxPerTimer = limit;
}

// The clan war chest the menu's reward step fetched: the wood chest reached with keys of the player's, a 1.5x
// hero bonus, and a prize name the clan prize list lacks.
NGuild::SWarChestInfo WoodChest()
{
    NGuild::SWarChestInfo chest;
    chest.iPlayerScore = 4000;
    chest.iGuildKeys = 2600;
    chest.iPlayerKeys = 40;
    chest.iGuildHeroBonus = 15;
    chest.iPlayerHeroBonus = 3;
    chest.sCurrentTier.iLevel = 1;
    chest.sCurrentTier.sName = "Wood Chest";
    chest.sCurrentTier.sGraphic = "wood.json";
    chest.sCurrentTier.sPrizes = {"clan_medallions_2", "clan_energy_1", "no_such_prize"};
    return chest;
}

// The reward popup opened as the menu's reward step opens it, run until it has slid in. Only for a second popup
// of a collected chest, which no input makes: the step fetches no collected chest.
CGuildWarChestRewardScreen *OpenWarChestReward(SIdleMenu &idle)
{
    idle.run.driver->GetGame().m_pEventManager->SendEvent(new COpenMenuPopupEvent(
        CGuildWarChestRewardScreen::kName, CMainMenuRewards::kPopupDepth, new SGuildWarChestRewardScreenData(WoodChest()),
        false, true));
    if (!idle.run.driver->RunUntilPopupOpen(CGuildWarChestRewardScreen::kName, 600))
        return nullptr;
    return dynamic_cast<CGuildWarChestRewardScreen *>(idle.run.driver->FindScreen(CGuildWarChestRewardScreen::kName));
}

// The shipped settings (the clan prize list, the hero bonus on medallions only) read by an idle menu.
bool ReachWithShippedSettings(SIdleMenu &idle, const std::string &settings = GameDocuments::kSettings)
{
    idle.run.docs->SetSettings(Md5Hex("2_5main"), settings);
    return idle.Reach() != nullptr &&
           idle.run.RunUntil([] { return NGuild::SSettings::GetPrizeList() != nullptr; }, 120);
}

// The shipped settings whose wood chest also names a prize the clan prize list lacks.
std::string SettingsWithAnUnknownChestPrize()
{
    std::string settings = GameDocuments::kSettings;
    const std::string prizes = R"("Prizes":["clan_medallions_2","clan_energy_1"])";
    const std::size_t at = settings.find(prizes);
    if (at != std::string::npos)
        settings.replace(at, prizes.size(), R"("Prizes":["clan_medallions_2","clan_energy_1","no_such_prize"])");
    return settings;
}

// The week's boards on the servers as the chest of WoodChest() reads from them: the player's world score, the
// clan's keys and the player's, the clan's hero spend and the player's (in the settings' 300 per unit).
void StoreWoodChestWeek(CLoopbackLeaderboard &boards, const std::string &week, const std::string &clan,
                        const std::string &player)
{
    const NGuild::SWarChestInfo chest = WoodChest();
    boards.SetScore(week, player, chest.iPlayerScore);
    boards.SetScore("guild:agg:raw:" + week + ":" + clan, player, chest.iPlayerKeys);
    boards.SetScore("guild:compiled:" + week, clan, chest.iGuildKeys);
    boards.SetScore("guild:compiled:" + week + ":WarChest:Spend", clan, chest.iGuildHeroBonus * 300);
    boards.SetScore("guild:agg:raw:" + week + ":WarChest:Spend:" + clan, player, chest.iPlayerHeroBonus * 300);
}

// The war chest reward, opened by the menu's reward step for the week the servers' boards hold: the closed
// chest with the tier's name; OPEN shows the prizes by kind with the hero bonus (500 medallions and 750 of
// bonus; the energy gets none once the settings were read; the unknown prize is left out); COLLECT, the back
// key and COLLECT again grant once, in one save; a start on the same saved data finds them there and a second
// popup for the chest grants nothing.
TEST(GuildScreensLaunch, TheWarChestRewardIsCollectedOnceAndStaysCollectedAfterARestart)
{
    constexpr const char *kPopup = CGuildWarChestRewardScreen::kName;
    StartUpRunDetail::CStartUpRun::ForgetSavedData();
    std::uint64_t medallions = 0;
    std::uint64_t energy = 0;
    {
        SIdleMenu idle("user1", true);
        ASSERT_TRUE(ReachWithShippedSettings(idle, SettingsWithAnUnknownChestPrize()));
        CUIDriver &driver = *idle.run.driver;
        CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
        EXPECT_EQ(NGuild::SSettings::HeroBonusPrizeTypes, 2u);
        const std::string clan = idle.run.servers->GetGuild().AddClan("Chest Keepers", "user1");
        profile->AddGuildMembership(clan, "Chest Keepers", false);
        StoreWoodChestWeek(idle.run.servers->GetLeaderboard(), "2026:50", clan, "user1");
        // The week's boards gave no awards; the clan's chest is the week's reward.
        for (std::string &awards : profile->m_social.PreviousWeeklyRewards)
            awards = "[]";
        medallions = profile->GetMedallions();
        energy = profile->GetEnergy();
        CAnalyticsCapture analytics;
        // The step gives up on its fetches after 30 s of frame time: frames keep a device's pace while it
        // fetches (unpaced, they run many times faster than the servers' answers come).
        driver.SetPaced(true);
        profile->m_levels.LeaderboardAwaitingReward = "2026:50";

        // The fetch answers on the servers' thread: a wait of wall-clock seconds.
        CGuildWarChestRewardScreen *popup = nullptr;
        const bool opened = idle.run.RunUntil([&] {
            popup = dynamic_cast<CGuildWarChestRewardScreen *>(driver.FindScreen(kPopup));
            return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
        });
        if (!opened)
            StartUpRunDetail::PrintNewestLogLines(idle.log.Lines(), 40);
        driver.SetPaced(false);
        ASSERT_TRUE(opened);
        EXPECT_EQ(driver.ReadText(kPopup, "title"), "CLAN REWARDS!");
        EXPECT_EQ(driver.ReadText(kPopup, "won"), "Your clan won the\nWood Chest!");
        EXPECT_EQ(driver.ReadText(kPopup, "Open"), "OPEN");
        driver.RunFrames(20);
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot("warchest_reward_closed.png").empty());
        }

        ASSERT_TRUE(driver.Tap(kPopup, CGuildWarChestRewardScreen::kOpenButton));
        ASSERT_TRUE(idle.run.RunUntil([&] {
            return popup->GetRewardsPopper()->GetState() == ePoppingState_Shown &&
                   driver.ReadText(kPopup, "bonus_2") == "750";
        }));
        EXPECT_TRUE(popup->IsOpened());
        EXPECT_EQ(popup->GetShownTypes(), (std::vector<std::uint32_t> {2, 4}));
        // The kinds side by side in the prize list, each a list of its prizes.
        ASSERT_NE(popup->GetPrizeList(), nullptr);
        ASSERT_EQ(popup->GetPrizeList()->GetItemCount(), 2);
        EXPECT_FLOAT_EQ(popup->GetPrizeList()->GetItem(1)->GetPosition().x - popup->GetPrizeList()->GetItem(0)->GetPosition().x,
                        120.0f);
        EXPECT_EQ(popup->GetSkinInfoPopper(), nullptr) << "no skin prize, no skin information";
        EXPECT_EQ(driver.FindButton(kPopup, CGuildWarChestRewardScreen::kShowSkinInfo), nullptr);
        EXPECT_EQ(driver.ReadText(kPopup, "total_2"), "500");
        EXPECT_EQ(driver.ReadText(kPopup, "caption_2"), "+ Hero Bonus");
        EXPECT_EQ(driver.ReadText(kPopup, "total_4"), "5");
        EXPECT_EQ(driver.ReadText(kPopup, "caption_4"), "Energy!");
        EXPECT_EQ(driver.ReadText(kPopup, "bonus_4"), "");
        driver.RunFrames(1);
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot("warchest_reward_opened.png").empty());
        }

        // COLLECT, then the back key and COLLECT while it closes: one grant, one award logged.
        CPlayerProfileV1::ForgetLastSaveSecond();
        ASSERT_TRUE(driver.Tap(kPopup, CGuildWarChestRewardScreen::kCollectButton));
        driver.PressBackKey();
        driver.Tap(kPopup, CGuildWarChestRewardScreen::kCollectButton);
        ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(kPopup) == nullptr; }));
        EXPECT_EQ(profile->GetMedallions(), medallions + 1250);
        EXPECT_EQ(profile->GetEnergy(), energy + 5);
        EXPECT_TRUE(profile->m_social.ProcessedWarChest);
        const std::string current =
            NLeaderboard::GetCurrentLeaderboardInfo(driver.GetGame().GetSystemPointers()).leaderboardID;
        ASSERT_EQ(analytics.Named("warchestAward").size(), 1u);
        EXPECT_EQ(analytics.Named("warchestAward")[0],
                  (std::vector<std::string> {"level=1", "keys=2600", "key_contrib=40", "hero=15", "hero_contrib=3",
                                             "medallions_won=4000", "leaderboard=2026:50",
                                             "thisWeek=" + CMainMenuRewards::WeekNumber(current),
                                             "thisWeekID=" + current, "errorType=INVALID", "hasReward=1"}));
        // The program stops here, right after the collection's save.
    }
    {
        SIdleMenu idle("user1", true);
        ASSERT_TRUE(ReachWithShippedSettings(idle));
        CUIDriver &driver = *idle.run.driver;
        CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
        EXPECT_EQ(profile->GetMedallions(), medallions + 1250);
        EXPECT_EQ(profile->GetEnergy(), energy + 5);
        EXPECT_TRUE(profile->m_social.ProcessedWarChest);
        EXPECT_EQ(driver.FindScreen(kPopup), nullptr) << "the menu's reward step opens no popup for a collected chest";

        // The servers keep no test-made clan across the restart: the player is told of being removed; OK.
        ASSERT_TRUE(idle.run.RunUntil([&] {
            const auto *alert = dynamic_cast<const CPopupScreenBase *>(driver.FindScreen(CAlertScreen::kName));
            return alert != nullptr && alert->GetPopupState() == CPopupScreenBase::ePopup_Open;
        }));
        EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), "You have been removed from Chest Keepers.");
        ASSERT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
        ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }));

        // The back key before opening collects too; for this chest it grants nothing again.
        ASSERT_NE(OpenWarChestReward(idle), nullptr);
        driver.PressBackKey();
        ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(kPopup) == nullptr; }));
        EXPECT_EQ(profile->GetMedallions(), medallions + 1250);
        EXPECT_EQ(profile->GetEnergy(), energy + 5);
    }
    StartUpRunDetail::CStartUpRun::ForgetSavedData();
}
// The owner of an old enough clan during the migration event: the options' CLAIM opens the moving face; a second
// create press and back wait while the creation runs; once it answers, the popup closes without an error.
TEST(GuildScreensLaunch, TheOwnerClaimsTheSiblingTitleClanAndInputWaitsForTheCreation)
{
    constexpr const char *kMigration = CGuildMigrationScreen::kName;
    const std::string player = "clan-mover";
    SClanWalk walk(player);
    walk.menu = walk.idle.Reach();
    ASSERT_NE(walk.menu, nullptr);
    CUIDriver &driver = walk.driver();
    CLoopbackGuild &guild = walk.idle.run.servers->GetGuild();
    CSpecialEvents *specials = CSpecialEvents::Instance();
    ASSERT_NE(specials, nullptr);
    const auto migrationEvent = [&](const std::string &id, bool button) {
        // Running from before the server's time on.
        json_spirit::mObject metadata;
        metadata["showVorn2Button"] = button;
        json_spirit::mObject entry;
        entry["type"] = CVornSpecialEvents::QXClanMigration::kType;
        entry["id"] = id;
        entry["start"] = static_cast<std::int64_t>(1000000000);
        entry["end"] = std::numeric_limits<std::int64_t>::max() / 2;
        entry["rewards"] = json_spirit::mArray();
        entry["metadata"] = metadata;
        specials->AddEvent(std::make_unique<CVornSpecialEvents::QXClanMigration>(entry));
    };
    migrationEvent("move1", false);
    // A clan made long before the event.
    guild.SetClockSeconds(1000);
    const std::string clan = guild.AddClan("Movers", player);
    walk.profile()->AddGuildMembership(clan, "Movers", false);
    CGuildInfoScreen *info = walk.OpenOwnClanInfo(clan);
    ASSERT_NE(info, nullptr);
    const auto claim = [&]() -> CGuildMigrationScreen * {
        if (!driver.Tap(CGuildInfoScreen::kName, "Options") || !driver.RunUntilPopupOpen(CGuildOptionsScreen::kName, 600))
            return nullptr;
        auto *options = dynamic_cast<CGuildOptionsScreen *>(driver.FindScreen(CGuildOptionsScreen::kName));
        if (options == nullptr || !walk.idle.run.RunUntil([&] { return options->IsSettled(); }, 120))
            return nullptr;
        if (!driver.Tap(CGuildOptionsScreen::kName, "claim_clan") || !driver.RunUntilPopupOpen(kMigration, 600))
            return nullptr;
        return dynamic_cast<CGuildMigrationScreen *>(driver.FindScreen(kMigration));
    };
    ASSERT_TRUE(NGuild::CanMigrateGuild(info->GetGuildInfo()));
    CGuildMigrationScreen *migration = claim();
    ASSERT_NE(migration, nullptr);
    EXPECT_FALSE(migration->IsReadyFace());
    EXPECT_EQ(driver.ReadText(kMigration, "title"), "MOVING TO VORN 2");
    walk.Picture("guild_migration_moving.png");

    // The creation is held at the service: a second press and back wait.
    walk.idle.run.api->SetFault("/guild/migrate/create", eWebAPIFault::Held);
    ASSERT_TRUE(driver.Tap(kMigration, CGuildMigrationScreen::kMigrateButton));
    EXPECT_TRUE(migration->IsBusy());
    driver.Tap(kMigration, CGuildMigrationScreen::kMigrateButton);
    driver.PressBack();
    driver.RunFrames(5);
    EXPECT_EQ(migration->GetCreations(), 1);
    EXPECT_EQ(driver.FindScreen(kMigration), migration);
    EXPECT_EQ(migration->GetPopupState(), CPopupScreenBase::ePopup_Open);
    EXPECT_NE(driver.FindScreen(CGuildInfoScreen::kName), nullptr) << "back closed nothing under the popup";
    walk.idle.run.api->SetFault("/guild/migrate/create", eWebAPIFault::None);
    walk.idle.run.api->ReleaseHeld();
    // Created: a new popup shows the ready face with the code the service made, and COPY CODE (alone, centred:
    // the event shows no sibling-title button) copies it as stored.
    CGuildMigrationScreen *ready = nullptr;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        // The popup that waited was not on the ready face (a new one may take its address).
        auto *shown = dynamic_cast<CGuildMigrationScreen *>(driver.FindScreen(kMigration));
        ready = shown != nullptr && shown->IsReadyFace() && shown->GetPopupState() == CPopupScreenBase::ePopup_Open
                    ? shown
                    : nullptr;
        return ready != nullptr;
    }, 120));
    EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr);
    EXPECT_EQ(driver.ReadText(kMigration, "title"), "CLAN READY");
    const std::string code = guild.GetJoiningCode(clan);
    ASSERT_FALSE(code.empty());
    EXPECT_NE(driver.ReadText(kMigration, "body").find(code), std::string::npos) << driver.ReadText(kMigration, "body");
    auto *copy = dynamic_cast<CBasePositionableObject *>(driver.FindButton(kMigration, CGuildMigrationScreen::kCopyButton));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPosition().x, 0.0f) << "centred";
    EXPECT_EQ(driver.FindButton(kMigration, CGuildMigrationScreen::kOpenButton), nullptr);
    CUIDriver::SetClipboardText("");
    ASSERT_TRUE(driver.Tap(kMigration, CGuildMigrationScreen::kCopyButton));
    driver.RunFrames(30);
    EXPECT_EQ(CUIDriver::GetClipboardText(), code);
    walk.Picture("guild_migration_ready.png");
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(kMigration));
}

// The clan migration the local servers serve from their start lets the owner of a clan made before it (an hour
// earlier) claim it: CLAIM opens the migration popup, whose creation goes to the servers and comes back on the
// ready face with their code.
TEST(GuildScreensLaunch, TheServedClanMigrationLetsTheOwnerOfAnEarlierClanClaimItThroughTheServers)
{
    constexpr const char *kMigration = CGuildMigrationScreen::kName;
    const std::string player = "served-mover";
    SClanWalk walk(player);
    walk.menu = walk.idle.Reach();
    ASSERT_NE(walk.menu, nullptr);
    CUIDriver &driver = walk.driver();
    ASSERT_TRUE(QXManager::Instance()->IsServerTimeSynced());
    const auto now = static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime());
    json_spirit::mValue served;
    CLocalServers &servers = *walk.idle.run.servers;
    ASSERT_TRUE(json_spirit::read(CLocalServers::ShippedSettings(now, servers.GetDocsURL()), served));
    ASSERT_NE(CSpecialEvents::Instance(), nullptr);
    CSpecialEvents::Instance()->LoadSpecialEventList(served.get_obj().at("settings").get_obj().at("events"));
    CLoopbackGuild &guild = servers.GetGuild();
    guild.SetClockSeconds(now / 1000 - 3600);
    const std::string clan = guild.AddClan("Earlier Movers", player);
    walk.profile()->AddGuildMembership(clan, "Earlier Movers", false);
    CGuildInfoScreen *info = walk.OpenOwnClanInfo(clan);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(NGuild::CanMigrateGuild(info->GetGuildInfo()));
    ASSERT_TRUE(driver.Tap(CGuildInfoScreen::kName, "Options"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildOptionsScreen::kName, 600));
    auto *options = dynamic_cast<CGuildOptionsScreen *>(driver.FindScreen(CGuildOptionsScreen::kName));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return options->IsSettled(); }, 120));
    ASSERT_TRUE(driver.Tap(CGuildOptionsScreen::kName, "claim_clan"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(kMigration, 600));
    ASSERT_TRUE(driver.Tap(kMigration, CGuildMigrationScreen::kMigrateButton));
    CGuildMigrationScreen *ready = nullptr;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        auto *shown = dynamic_cast<CGuildMigrationScreen *>(driver.FindScreen(kMigration));
        ready = shown != nullptr && shown->IsReadyFace() && shown->GetPopupState() == CPopupScreenBase::ePopup_Open
                    ? shown
                    : nullptr;
        return ready != nullptr;
    }, 120));
    EXPECT_EQ(driver.ReadText(kMigration, "title"), "CLAN READY");
    const std::string code = guild.GetJoiningCode(clan);
    ASSERT_FALSE(code.empty());
    EXPECT_NE(driver.ReadText(kMigration, "body").find(code), std::string::npos);
    walk.Picture("guild_migration_served_ready.png");
}

// Counts the events of a type the game's event manager sends; heard sees each.
template <typename TEvent> class CEventProbe : public CObserver<TEvent>
{
public:
    explicit CEventProbe(CEventManager *events, std::function<void(TEvent &)> heard = {})
        : m_events(events), m_heard(std::move(heard))
    {
        CObserver<TEvent>::Subscribe(m_events);
    }
    ~CEventProbe() override { CObserver<TEvent>::Unsubscribe(m_events); }
    void HandleEvent(TEvent *event, bool &) override
    {
        ++count;
        if (m_heard)
            m_heard(*event);
    }
    std::uint32_t count = 0;

private:
    CEventManager *m_events;
    std::function<void(TEvent &)> m_heard;
};

// The creation popup's parts a founding walk taps: the list's CREATE CLAN, the name typed and checked.
struct SFoundingWalk
{
    explicit SFoundingWalk(SIdleMenu &menu) : idle(menu), driver(*menu.run.driver) {}

    bool Gone(const std::string &name, int seconds = 60)
    {
        return idle.run.RunUntil([&] { return driver.FindScreen(name) == nullptr; }, seconds);
    }
    CGuildCreateScreen *OpenCreate()
    {
        if (!driver.Tap(CMainMenuScreen::kName, "Guilds") ||
            !driver.RunUntilScreenRunning(CGuildListScreen::kName, 600))
            return nullptr;
        auto *list = dynamic_cast<CGuildListScreen *>(driver.FindScreen(CGuildListScreen::kName));
        if (list == nullptr || !idle.run.RunUntil([&] { return list->IsSettled(); }, 120))
            return nullptr;
        if (!driver.Tap(CGuildListScreen::kName, "Create") || !driver.RunUntilPopupOpen(CGuildCreateScreen::kName, 600))
            return nullptr;
        return dynamic_cast<CGuildCreateScreen *>(driver.FindScreen(CGuildCreateScreen::kName));
    }
    // Typed into the entry and accepted; true once the servers approved it.
    bool EnterName(CGuildCreateScreen &create, const std::string &name)
    {
        if (!driver.Tap(CGuildCreateScreen::kName, CGuildCreateScreen::kNameButton) ||
            !driver.RunUntilScreenRunning(CTextInputScreen::kName, 600))
            return false;
        driver.RunFrames(2);
        if (!driver.TypeText(name))
            return false;
        driver.RunFrames(1);
        if (!driver.Tap(CTextInputScreen::kName, "Accept") || !Gone(CTextInputScreen::kName))
            return false;
        return idle.run.RunUntil([&] { return create.IsNameApproved(); }, 120);
    }

    SIdleMenu &idle;
    CUIDriver &driver;
};

// The /guild/create calls the servers took.
std::size_t CreateCalls(const CLoopbackWebAPI &api)
{
    const std::vector<SWebAPICall> calls = api.GetCalls();
    return static_cast<std::size_t>(std::count_if(
        calls.begin(), calls.end(), [](const SWebAPICall &call) { return call.path == "/guild/create"; }));
}

// A clan founded with real money, by taps, on the shipped settings: the purchase button of CREATE CLAN asks the
// store (the attempt saved first), the store pays once, the purchase queue grants the premium once and the popup
// founds the clan with it, the used premium gone in the same save; a cancelled request before it only hides the
// busy layer. A start on the same saved data grants nothing again, owns no premium and makes no clan.
TEST(GuildScreensLaunch, AClanBoughtWithRealMoneyIsPaidOnceFoundedOnceAndNotGrantedAgainAfterARestart)
{
    StartUpRunDetail::CStartUpRun::ForgetSavedData();
    const bool club = NGuild::SSettings::ClubAccessRequiredToCreateGuild;
    std::string founded;
    std::vector<std::string> granted;
    {
        SIdleMenu idle("clan-buyer", true);
        ASSERT_TRUE(ReachWithShippedSettings(idle));
        SFoundingWalk walk(idle);
        CUIDriver &driver = walk.driver;
        CZorbsXR9Game &game = driver.GetGame();
        CPlayerProfileV1 &profile = *game.GetSystemPointers()->m_pProfile;
        CStoreInterface *store = game.m_pStoreInterface;
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(NGuild::SSettings::GuildCreationEnabled);
        NGuild::SSettings::ClubAccessRequiredToCreateGuild = false;
        NGuildCreate::SetLastCreationMS(0);
        profile.SetAcceptedGuildTOC(true);
        const std::uint64_t medallions = profile.GetMedallions();
        CAnalyticsCapture analytics;

        CGuildCreateScreen *create = walk.OpenCreate();
        ASSERT_NE(create, nullptr);
        ASSERT_NE(create->GetPurchaseButton(), nullptr) << "the store prices the product";
        ASSERT_TRUE(walk.EnterName(*create, "Paid Founders"));
        EXPECT_EQ(store->GetStoreState(), CStoreInterface::kStateReady);

        // Cancelled: the busy layer goes, nothing is bought or made.
        store->ScriptAnswer(CStoreInterface::eAnswer::Cancel);
        ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kPurchaseButton));
        ASSERT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr) << driver.ReadText(CAlertScreen::kName, "message");
        EXPECT_TRUE(create->IsPurchasePending());
        ASSERT_TRUE(idle.run.RunUntil([&] { return !create->IsBusy(); }, 120));
        EXPECT_FALSE(profile.HasPremium(NGuildCreate::kPremium));
        EXPECT_EQ(CreateCalls(*idle.run.api), 0u);
        EXPECT_EQ(MenuTaps::CloseStoreNotice(driver), "PURCHASE CANCELLED");

        // Paid: the attempt was saved before the store charged; the premium is granted once and the clan made
        // with it.
        CEventProbe<CLocalSaveEvent> saves(game.GetSystemPointers()->m_pEventManager);
        std::uint32_t savesAtCharge = 0;
        bool dirtyAtCharge = true;
        store->SetStepHook([&](const char *step) {
            if (std::string(step) == "Charged")
            {
                savesAtCharge = saves.count;
                dirtyAtCharge = profile.IsDirty();
            }
        });
        store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
        ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kPurchaseButton));
        store->SetStepHook(nullptr);
        EXPECT_GT(savesAtCharge, 0u);
        EXPECT_FALSE(dirtyAtCharge);
        ASSERT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr) << driver.ReadText(CAlertScreen::kName, "message");
        ASSERT_TRUE(walk.Gone(CGuildCreateScreen::kName, 120));
        EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr) << driver.ReadText(CAlertScreen::kName, "message");
        EXPECT_EQ(CreateCalls(*idle.run.api), 1u);
        ASSERT_EQ(profile.GetGuildHistory().size(), 1u);
        founded = profile.GetGuildHistory().front().id;
        EXPECT_EQ(profile.GetGuildHistory().front().name, "Paid Founders");
        EXPECT_EQ(profile.GetGuildID(), founded);
        EXPECT_EQ(idle.run.servers->GetGuild().GetOwner(founded), "clan-buyer");
        EXPECT_FALSE(profile.HasPremium(NGuildCreate::kPremium)) << "used by the creation";
        EXPECT_EQ(profile.GetMedallions(), medallions) << "nothing charged in medallions";
        EXPECT_TRUE(game.GetPurchaseQueue().Empty());
        EXPECT_TRUE(store->GetUnfinishedTransactions().empty());
        for (const std::string id : {"offline-1", "offline-2"})
            if (profile.IsPurchaseTransactionGranted(id))
                granted.push_back(id);
        EXPECT_EQ(granted.size(), 1u);
        const auto records = analytics.Named("createClan");
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0][0], "clan_id=" + founded);
        EXPECT_EQ(records[0][4], "iap_purchase=1");
        // The new clan's popup opens over the menu.
        ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
        auto *info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetGuildInfo().sGuildID, founded);
        ASSERT_TRUE(idle.run.RunUntil([&] {
            return !info->IsFetching() && info->GetPendingTabScreen() == nullptr &&
                   info->FindText("loading") != nullptr && !info->FindText("loading")->IsShown();
        }, 120));
        if (driver.HasGraphics())
        {
            driver.RunFrames(30);
            EXPECT_FALSE(driver.SaveScreenshot("guild_created_with_purchase.png").empty());
        }
        // More frames: the queue grants nothing again.
        driver.RunFrames(60);
        EXPECT_FALSE(profile.HasPremium(NGuildCreate::kPremium));
        EXPECT_EQ(CreateCalls(*idle.run.api), 1u);
        // The program stops here.
    }
    {
        SIdleMenu idle("clan-buyer", true);
        ASSERT_TRUE(ReachWithShippedSettings(idle));
        CUIDriver &driver = *idle.run.driver;
        CZorbsXR9Game &game = driver.GetGame();
        CPlayerProfileV1 &profile = *game.GetSystemPointers()->m_pProfile;
        driver.RunFrames(60);
        EXPECT_FALSE(profile.HasPremium(NGuildCreate::kPremium)) << "granted again";
        for (const std::string &id : granted)
            EXPECT_TRUE(profile.IsPurchaseTransactionGranted(id)) << id;
        ASSERT_EQ(profile.GetGuildHistory().size(), 1u);
        EXPECT_EQ(profile.GetGuildHistory().front().id, founded);
        EXPECT_TRUE(game.GetPurchaseQueue().Empty());
        EXPECT_TRUE(game.m_pStoreInterface->GetUnfinishedTransactions().empty());
        EXPECT_EQ(CreateCalls(*idle.run.api), 0u);
        EXPECT_EQ(idle.run.servers->GetGuild().GetOwner(founded), "clan-buyer");
    }
    NGuild::SSettings::ClubAccessRequiredToCreateGuild = club;
    StartUpRunDetail::CStartUpRun::ForgetSavedData();
}

// The clan page as drawn in the last frame: the owner's name once, whole, in its box, and the name banner's
// middle as wide as the name it carries.
void ExpectLeaderBoxAndBannerWhole(CGuildInfoScreen &info, const std::string &owner)
{
    const CTextObject *ownerText = info.FindText("owner");
    const CTextObject *nameText = info.FindText("name");
    ASSERT_NE(ownerText, nullptr);
    ASSERT_NE(nameText, nullptr);
    EXPECT_EQ(ownerText->GetText(), owner);
    std::vector<DrawnLayout::SRect> ownerDrawn;
    const DrawnLayout::SText *nameDrawn = nullptr;
    for (const DrawnLayout::SText &text : DrawnLayout::LastFrame().texts)
    {
        if (text.object == ownerText)
            ownerDrawn.push_back(text.visible);
        if (text.object == nameText)
            nameDrawn = &text;
    }
    EXPECT_EQ(ownerDrawn.size(), 1u) << "the leader's name is drawn once, standing still";
    if (ownerDrawn.size() == 1u)
    {
        EXPECT_NEAR(ownerDrawn[0].Width(), ownerText->GetScaledWidth(), 1.0f) << "and whole";
    }
    ASSERT_NE(nameDrawn, nullptr);
    ASSERT_NE(info.GetBannerMiddle(), nullptr);
    EXPECT_GE(info.GetBannerMiddle()->GetScaledWidth(), nameDrawn->rect.Width());
}

// A new player founds a clan with medallions by taps: the new clan's page shows its leader's name once and
// still in the leader box and a banner as wide as the clan's name; after a restart CLANS opens the same page,
// the currency strip clear of the clan's name.
TEST(GuildScreensLaunch, AFoundedClansPageShowsItsLeaderAndNameWholeAlsoAfterARestart)
{
    StartUpRunDetail::CStartUpRun::ForgetSavedData();
    const bool club = NGuild::SSettings::ClubAccessRequiredToCreateGuild;
    const std::string owner = "Loopback clan-founder";
    {
        SIdleMenu idle("clan-founder", true);
        ASSERT_TRUE(ReachWithShippedSettings(idle));
        SFoundingWalk walk(idle);
        CPlayerProfileV1 &profile = *walk.driver.GetGame().GetSystemPointers()->m_pProfile;
        NGuild::SSettings::ClubAccessRequiredToCreateGuild = false;
        NGuildCreate::SetLastCreationMS(0);
        profile.SetAcceptedGuildTOC(true);
        profile.AddMedallions(NGuild::SSettings::CostToCreateGuild, "test", false);
        CGuildCreateScreen *create = walk.OpenCreate();
        ASSERT_NE(create, nullptr);
        ASSERT_TRUE(walk.EnterName(*create, "Founders"));
        ASSERT_TRUE(walk.driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kMedallionsButton));
        ASSERT_TRUE(walk.Gone(CGuildCreateScreen::kName, 120));
        ASSERT_TRUE(walk.driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
        auto *info = dynamic_cast<CGuildInfoScreen *>(walk.driver.FindScreen(CGuildInfoScreen::kName));
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(idle.run.RunUntil([&] {
            return !info->IsFetching() && info->GetPendingTabScreen() == nullptr &&
                   info->FindText("loading") != nullptr && !info->FindText("loading")->IsShown();
        }, 120));
        EXPECT_EQ(info->GetGuildInfo().sOwnerID, "clan-founder");
        if (walk.driver.HasGraphics())
        {
            walk.driver.RunFrames(60);
            EXPECT_FALSE(walk.driver.SaveScreenshot("guild_founded_leader.png").empty());
            // LEADER and the members' rows read on their boxes.
            TextContrast::ExpectTextsReadable(walk.driver, "guild_founded_leader_texts.png");
            ExpectLeaderBoxAndBannerWhole(*info, owner);
        }
    }
    {
        SIdleMenu idle("clan-founder", true);
        ASSERT_TRUE(ReachWithShippedSettings(idle));
        CUIDriver &driver = *idle.run.driver;
        ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
        ASSERT_TRUE(driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600));
        auto *info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(idle.run.RunUntil([&] {
            return !info->IsFetching() && info->GetPendingTabScreen() == nullptr &&
                   info->FindText("loading") != nullptr && !info->FindText("loading")->IsShown();
        }, 120));
        EXPECT_EQ(driver.ReadText(CGuildInfoScreen::kName, "name"), "Founders");
        if (driver.HasGraphics())
        {
            driver.RunFrames(60);
            EXPECT_FALSE(driver.SaveScreenshot("guild_page_after_restart.png").empty());
            ExpectLeaderBoxAndBannerWhole(*info, owner);
        }
    }
    NGuild::SSettings::ClubAccessRequiredToCreateGuild = club;
    StartUpRunDetail::CStartUpRun::ForgetSavedData();
}

// A score submission whose request the servers hold until Release; its answer must come from that one request.
struct SHeldSubmission
{
    explicit SHeldSubmission(SClanWalk &clanWalk)
        : walk(clanWalk), answers(clanWalk.events(), [this](NLeaderboard::CLeaderboardScoreSubmittedEvent &event) {
              taken += event.success ? 1u : 0u;
          })
    {
    }
    std::ptrdiff_t Requests() const
    {
        const std::vector<SWebAPICall> calls = walk.idle.run.api->GetCalls();
        return std::count_if(calls.begin(), calls.end(),
                             [](const SWebAPICall &call) { return call.path == "/leaderboard/set/multi"; });
    }
    // True once its request reached the servers, unanswered.
    bool Send()
    {
        before = Requests();
        walk.idle.run.api->SetFault("/leaderboard/set/multi", eWebAPIFault::Held);
        NLeaderboard::SubmitScore(walk.driver().GetGame().GetSystemPointers(),
                                  NLeaderboard::SLeaderboardRecord(NLeaderboard::kKind_World, 5));
        return walk.idle.run.RunUntil([&] { return Requests() > before; }, 120) && answers.count == 0;
    }
    // "" once answered and taken from its first request (a cancelled one is sent again only after its in-flight
    // deadline); else what went wrong.
    std::string Release()
    {
        walk.idle.run.api->SetFault("/leaderboard/set/multi", eWebAPIFault::None);
        walk.idle.run.api->ReleaseHeld();
        if (!walk.idle.run.RunUntil([&] { return answers.count > 0; }, 30))
            return "the submission was cancelled";
        if (taken != 1 || Requests() != before + 1)
            return "taken " + std::to_string(taken) + ", requests " + std::to_string(Requests() - before);
        return "";
    }

    SClanWalk &walk;
    std::uint32_t taken = 0;
    CEventProbe<NLeaderboard::CLeaderboardScoreSubmittedEvent> answers;
    std::ptrdiff_t before = 0;
};

// The clan list's sort button while a score submission is out: each press drops the list's own fetch for a
// new one and the submission's answer still arrives, taken; the list shows the new mode's clans.
TEST(GuildScreensLaunch, AClanListRefreshDropsOnlyItsOwnFetchAndAScoreSubmissionInFlightIsAnswered)
{
    SClanWalk walk("clan-refresher");
    ASSERT_TRUE(walk.ReachWithTermsPassed());
    CUIDriver &driver = walk.driver();
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(walk.ListSettled());
    auto *list = dynamic_cast<CGuildListScreen *>(driver.FindScreen(CGuildListScreen::kName));
    ASSERT_NE(list, nullptr);

    SHeldSubmission submission(walk);
    ASSERT_TRUE(submission.Send());
    // Open, then Apply, each while the submission waits and the fetch before it may still be out.
    const std::uint32_t tasks = list->GetTasksStarted();
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Sort"));
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Sort"));
    EXPECT_EQ(driver.ReadText(CGuildListScreen::kName, "mode"), "Apply");
    EXPECT_EQ(list->GetTasksStarted(), tasks + 2);
    EXPECT_EQ(submission.Release(), "");
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return list->IsSettled(); }, 120));
    std::vector<std::string> names;
    for (const NGuild::SGuildInfo &clan : list->GetFetchedClans())
        names.push_back(clan.sGuildName);
    EXPECT_EQ(names, (std::vector<std::string> {"Iron Wall"})) << "only the by-request clans of the last fetch";
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildListScreen::kName));
}

// After a refused creation the popup asks the servers for the player's clan and the history follows them, saved
// only when it changed: no clan closes an open entry; the clan of an open newest entry, or any clan with an empty
// history, changes nothing; the clan of a closed newest entry is added again; another clan's open entry is closed
// and the servers' clan added. Nothing is charged.
TEST(GuildScreensLaunch, AfterARefusedCreationTheHistoryFollowsTheServersAndIsSavedOnlyWhenItChanged)
{
    SClanWalk walk("clan-historian");
    ASSERT_TRUE(walk.ReachWithTermsPassed());
    CUIDriver &driver = walk.driver();
    CPlayerProfileV1 &profile = *walk.profile();
    CLoopbackGuild &guild = walk.idle.run.servers->GetGuild();
    const bool creation = NGuild::SSettings::GuildCreationEnabled;
    const bool club = NGuild::SSettings::ClubAccessRequiredToCreateGuild;
    NGuild::SSettings::GuildCreationEnabled = true;
    NGuild::SSettings::ClubAccessRequiredToCreateGuild = false;
    NGuildCreate::SetLastCreationMS(0);
    profile.AddMedallions(NGuild::SSettings::CostToCreateGuild, "test", false);
    const std::uint64_t medallions = profile.GetMedallions();

    SIdleMenu &idle = walk.idle;
    SFoundingWalk founding(idle);
    CGuildCreateScreen *create = founding.OpenCreate();
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(founding.EnterName(*create, "Historians"));
    guild.SetErrorType("/guild/create", "ERR_GUILD_NAME_EXISTS");
    CEventProbe<CLocalSaveEvent> saves(walk.events());
    CEventProbe<NGuild::CGetMemberGuildEvent> lookups(walk.events());

    const auto entry = [](const std::string &id, bool open) {
        SGuildMembership membership;
        membership.id = id;
        membership.name = id + " name";
        membership.joinMS = 1000;
        membership.leaveMS = open ? 0 : 2000;
        return membership;
    };
    std::string serverClan;
    struct SCase
    {
        const char *name;
        bool serverHasClan;
        std::vector<std::pair<const char *, bool>> before; // newest first: id ("X": the servers' clan), open
        std::vector<std::pair<const char *, bool>> after;
        bool saved;
    };
    const SCase cases[] = {
        {"no clan, an open entry", false, {{"other", true}}, {{"other", false}}, true},
        {"no clan, no history", false, {}, {}, false},
        {"a clan, no history", true, {}, {}, false},
        {"its open entry", true, {{"X", true}}, {{"X", true}}, false},
        {"its closed entry", true, {{"X", false}}, {{"X", true}, {"X", false}}, true},
        {"another clan's open entry", true, {{"other", true}}, {{"X", true}, {"other", false}}, true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.serverHasClan && serverClan.empty())
            serverClan = guild.AddClan("Server Side", "clan-historian");
        const auto id = [&](const char *name) { return std::string(name) == "X" ? serverClan : std::string(name); };
        profile.m_social.Guilds.clear();
        for (const auto &[name, open] : c.before)
            profile.m_social.Guilds.push_back(entry(id(name), open));
        const std::uint32_t lookupsBefore = lookups.count;
        CPlayerProfileV1::ForgetLastSaveSecond();
        const std::uint32_t savesBefore = saves.count;
        ASSERT_TRUE(driver.Tap(CGuildCreateScreen::kName, NGuildCreate::kMedallionsButton));
        ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
        EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"),
                  "Clan creation failed.\n\n" + NGuild::ErrorCodeToMessage(NGuild::EError::ERR_GUILD_NAME_EXISTS));
        ASSERT_TRUE(idle.run.RunUntil([&] { return lookups.count > lookupsBefore; }, 60));
        driver.RunFrames(2);
        EXPECT_EQ(saves.count > savesBefore, c.saved);
        const std::deque<SGuildMembership> &history = profile.GetGuildHistory();
        ASSERT_EQ(history.size(), c.after.size());
        for (std::size_t n = 0; n < c.after.size(); ++n)
        {
            EXPECT_EQ(history[n].id, id(c.after[n].first)) << n;
            EXPECT_EQ(history[n].leaveMS == 0, c.after[n].second) << n;
        }
        ASSERT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
        ASSERT_TRUE(founding.Gone(CAlertScreen::kName));
    }
    EXPECT_EQ(profile.GetMedallions(), medallions);
    guild.SetErrorType("/guild/create", "");
    profile.m_social.Guilds.clear();
    driver.PressBack();
    ASSERT_TRUE(founding.Gone(CGuildCreateScreen::kName));
    NGuild::SSettings::GuildCreationEnabled = creation;
    NGuild::SSettings::ClubAccessRequiredToCreateGuild = club;
}

// The clan board's top file as the servers publish it: the clans with their keys, best first.
std::string TopClansDocument(const std::vector<std::pair<std::string, std::uint64_t>> &clans)
{
    std::string rows;
    for (const auto &[id, keys] : clans)
        rows += (rows.empty() ? "" : ",") + std::string(R"({"userID":")") + id + R"(","score":)" +
                std::to_string(keys) + R"(,"isNew":false,"metadata":"")" + "}";
    return R"({"scores":{"above":[)" + rows + R"(],"equal":[],"below":[]}})";
}

// The walk's player made a member of the clan, on the servers and in the profile: CLANS opens that clan's popup,
// returned once it has fetched; null when it did not open.
CGuildInfoScreen *JoinAndOpenClanPopup(SClanWalk &walk, const std::string &user, const std::string &clan,
                                       const std::string &name)
{
    CUIDriver &driver = walk.driver();
    walk.idle.run.servers->GetGuild().AddMember(clan, user, CLoopbackGuild::kMemberPermissions);
    walk.profile()->AddGuildMembership(clan, name, false);
    if (!driver.Tap(CMainMenuScreen::kName, "Guilds") || !driver.RunUntilPopupOpen(CGuildInfoScreen::kName, 600))
        return nullptr;
    auto *info = dynamic_cast<CGuildInfoScreen *>(driver.FindScreen(CGuildInfoScreen::kName));
    if (info == nullptr ||
        !walk.idle.run.RunUntil([&] { return !info->IsFetching() && info->GetPendingTabScreen() == nullptr; }, 120))
        return nullptr;
    return info;
}

// TOP CLANS, opened from the player's clan popup: a disbanded clan at the head of the board is left out and the
// positions close up; a board of only a disbanded clan says there are no top clans and is not kept, so the next
// open fetches again; a score submission out while the tab refreshes is answered.
TEST(GuildScreensLaunch, TopClansLeaveOutDisbandedClansAndSayWhenNoneAreLeft)
{
    SClanWalk walk("top-viewer");
    ASSERT_TRUE(walk.ReachWithTermsPassed());
    CUIDriver &driver = walk.driver();
    CLoopbackAppDocs &docs = walk.idle.run.servers->GetLeaderboardFiles();
    CLoopbackGuild &guild = walk.idle.run.servers->GetGuild();
    StoreClanListCache({}, 1);
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(walk.ListSettled());
    auto *list = dynamic_cast<CGuildListScreen *>(driver.FindScreen(CGuildListScreen::kName));
    ASSERT_NE(list, nullptr);
    const std::string iron = IDOfClan(list->GetFetchedClans(), "Iron Wall");
    const std::string frost = IDOfClan(list->GetFetchedClans(), "Frost Giants");
    ASSERT_FALSE(iron.empty());
    ASSERT_FALSE(frost.empty());
    // The board's file, as the list just asked for it.
    std::string boardFile;
    for (const std::string &line : docs.GetRequests())
        if (line.find("guild-3Acompiled-3AWeeklyMedallions-3A") != std::string::npos)
        {
            const std::string target = line.substr(4, line.find(' ', 4) - 4);
            boardFile = target.substr(target.find("/" + std::to_string(CLocalServers::kAppID) + "/leaderboards/"));
        }
    ASSERT_TRUE(docs.GetFile(boardFile).has_value()) << boardFile;
    const std::string gone = guild.AddClan("Gone Clan", "gone-owner", "DISBANDED");
    docs.SetEnvelopedFile(boardFile, TopClansDocument({{gone, 9000}, {iron, 7600}, {frost, 4200}}));
    StoreClanListCache({}, 1);

    // A member of one of them now: the clans button opens that clan's popup.
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Back"));
    ASSERT_TRUE(walk.Gone(CGuildListScreen::kName));
    CGuildInfoScreen *info = JoinAndOpenClanPopup(walk, "top-viewer", frost, "Frost Giants");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildInfoScreen::kName, CGuildLeaderboardsScreen::kName));
    CGuildLeaderboardsScreen *top = nullptr;
    const auto settled = [&] {
        return walk.idle.run.RunUntil([&] {
            top = dynamic_cast<CGuildLeaderboardsScreen *>(info->GetOpenTabScreen());
            return top != nullptr && !top->IsFetching() && info->GetPendingTabScreen() == nullptr &&
                   top->GetRowGroup()->GetState() == ePoppingState_Shown;
        }, 120);
    };
    ASSERT_TRUE(settled());
    EXPECT_EQ(top->GetTasksStarted(), 1u);
    EXPECT_EQ(top->GetRowIDs(), (std::vector<std::string> {iron, frost}));
    EXPECT_EQ(driver.ReadText(CGuildLeaderboardsScreen::kName, "position_" + iron), "1");
    EXPECT_EQ(driver.ReadText(CGuildLeaderboardsScreen::kName, "position_" + frost), "2");
    EXPECT_EQ(top->GetTailText(), "");
    walk.Picture("guild_top_clans_disbanded_left_out.png");

    // Only the disbanded clan: none to show, and nothing kept.
    docs.SetEnvelopedFile(boardFile, TopClansDocument({{gone, 9000}}));
    StoreClanListCache({}, 1);
    // A score submission out while the tab refreshes is answered all the same.
    SHeldSubmission submission(walk);
    ASSERT_TRUE(submission.Send());
    ASSERT_TRUE(driver.Tap(CGuildLeaderboardsScreen::kName, "Top_Club"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return top->GetTasksStarted() == 2u && !top->IsFetching(); }, 120));
    EXPECT_EQ(submission.Release(), "");
    EXPECT_EQ(top->GetBoard(), 8);
    ASSERT_TRUE(driver.Tap(CGuildLeaderboardsScreen::kName, "Top_Overall"));
    ASSERT_TRUE(walk.idle.run.RunUntil([&] { return top->GetTasksStarted() == 3u && !top->IsFetching(); }, 120));
    EXPECT_EQ(top->GetBoard(), 5);
    EXPECT_TRUE(top->GetRowIDs().empty());
    EXPECT_EQ(top->GetTailText(), "THERE ARE NO TOP CLANS...");
    EXPECT_TRUE(IsClanListCacheExpired(static_cast<std::uint64_t>(QXManager::Instance()->GetServerTime())));
    walk.Picture("guild_top_clans_none.png");
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));
}
} // namespace GuildScreensLaunchTestDetail

namespace GuildScreensLaunchTestDetail
{
// A top-clans board without entries is no failure: the clan list from CLANS ends with the board's own empty text
// and the clan popup's TOP CLANS says there are none, on every opening.
TEST(GuildScreensLaunch, AnEmptyTopClansBoardIsAnEmptyListWithItsOwnText)
{
    SClanWalk walk("empty-board-viewer");
    ASSERT_TRUE(walk.ReachWithTermsPassed());
    CUIDriver &driver = walk.driver();
    CLoopbackAppDocs &docs = walk.idle.run.servers->GetLeaderboardFiles();
    StoreClanListCache({}, 1);
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
    ASSERT_TRUE(walk.ListSettled());
    std::string boardFile;
    for (const std::string &line : docs.GetRequests())
        if (line.find("guild-3Acompiled-3AWeeklyMedallions-3A") != std::string::npos)
        {
            const std::string target = line.substr(4, line.find(' ', 4) - 4);
            boardFile = target.substr(target.find("/" + std::to_string(CLocalServers::kAppID) + "/leaderboards/"));
        }
    ASSERT_FALSE(boardFile.empty());
    docs.SetEnvelopedFile(boardFile, TopClansDocument({}));
    const std::string frost = IDOfClan(
        dynamic_cast<CGuildListScreen *>(driver.FindScreen(CGuildListScreen::kName))->GetFetchedClans(), "Frost Giants");
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        StoreClanListCache({}, 1);
        ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Back"));
        ASSERT_TRUE(walk.Gone(CGuildListScreen::kName));
        ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "Guilds"));
        ASSERT_TRUE(walk.ListSettled());
        auto *list = dynamic_cast<CGuildListScreen *>(driver.FindScreen(CGuildListScreen::kName));
        ASSERT_NE(list, nullptr);
        const SShownRows rows(*list);
        EXPECT_TRUE(rows.ids.empty());
        EXPECT_EQ(rows.status, (std::vector<std::string> {CGuildListScreen::kNoTopClansRow}));
        EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr);
    }
    walk.Picture("guild_list_empty_board.png");

    // A member's clan popup: its TOP CLANS tab says so too.
    ASSERT_FALSE(frost.empty());
    ASSERT_TRUE(driver.Tap(CGuildListScreen::kName, "Back"));
    ASSERT_TRUE(walk.Gone(CGuildListScreen::kName));
    StoreClanListCache({}, 1);
    CGuildInfoScreen *info = JoinAndOpenClanPopup(walk, "empty-board-viewer", frost, "Frost Giants");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CGuildInfoScreen::kName, CGuildLeaderboardsScreen::kName));
    CGuildLeaderboardsScreen *top = nullptr;
    ASSERT_TRUE(walk.idle.run.RunUntil([&] {
        top = dynamic_cast<CGuildLeaderboardsScreen *>(info->GetOpenTabScreen());
        return top != nullptr && !top->IsFetching() && top->GetTasksStarted() == 1u;
    }, 120));
    EXPECT_TRUE(top->GetRowIDs().empty());
    EXPECT_EQ(top->GetTailText(), "THERE ARE NO TOP CLANS...");
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));
}
} // namespace GuildScreensLaunchTestDetail

namespace GuildScreensLaunchTestDetail
{
// The leader changes the status, the minimum badge, the symbol and the motto by taps, each time after the
// co-leader saved another part of the clan on the servers (a poll away from the popup's record): each save goes
// over the clan as it is then, so both officers' edits are kept.
TEST(GuildScreensLaunch, TwoOfficersEditsAreBothKept)
{
    const std::string player = "clan-leader";
    SClanWalk walk(player);
    walk.menu = walk.idle.Reach();
    ASSERT_NE(walk.menu, nullptr);
    CUIDriver &driver = walk.driver();
    CLoopbackGuild &guild = walk.idle.run.servers->GetGuild();
    const std::uint64_t poll = NGuild::SSettings::InfoPollMS;
    NGuild::SSettings::InfoPollMS = 3600000;
    ASSERT_TRUE(driver.GetGame().GetSystemPointers()->m_pWeeklyAwardLists[2]->LoadFromAwardString(
        R"([{"banding":0,"badge":"black_diamond"},{"banding":499,"badge":"bronzex1"}])"));
    const std::string clan = guild.AddClan("Pair Of Officers", player, "OPEN");
    guild.AddMember(clan, "co-leader", 952);
    walk.profile()->AddGuildMembership(clan, "Pair Of Officers", false);
    SClanPopup popup(walk);
    ASSERT_TRUE(popup.Open());
    const auto openOptions = [&] { return popup.OpenOptions(); };
    const auto optionsIdle = [&] { return popup.OptionsIdle(); };
    const auto settled = [&] { return popup.Settled(); };
    const auto closeOptions = [&] {
        for (int press = 0; press < 2 && driver.FindScreen(CGuildOptionsScreen::kName) != nullptr; ++press)
        {
            driver.PressBack();
            if (!walk.idle.run.RunUntil([&] { return driver.FindScreen(CGuildOptionsScreen::kName) == nullptr ||
                                                     (!popup.options->IsBusy() && popup.options->IsSettled()); }, 120))
                return false;
        }
        return walk.Gone(CGuildOptionsScreen::kName);
    };
    const auto &held = [&]() -> const NGuild::SGuildInfo & { return popup.info->GetGuildInfo(); };

    struct SStep
    {
        const char *what;
        // What the co-leader saved meanwhile.
        std::function<void(NGuild::SGuildCustomData &)> theirs;
        // The leader's edit by taps; false when a step of it did not come.
        std::function<bool()> mine;
        std::function<void(const NGuild::SGuildInfo &)> check;
    };
    const SStep steps[] = {
        {"the status", [](NGuild::SGuildCustomData &data) { data.sTagline = "Co-leader's first motto"; },
         [&] {
             return openOptions() && driver.Tap(CGuildOptionsScreen::kName, "Status") && optionsIdle() &&
                    driver.Tap(CGuildOptionsScreen::kName, "Status_CLOSED") && optionsIdle() && closeOptions();
         },
         [](const NGuild::SGuildInfo &saved) {
             EXPECT_EQ(saved.eStatus, NGuild::EStatus::CLOSED);
             EXPECT_EQ(saved.sCustomData.sTagline, "Co-leader's first motto");
         }},
        {"the minimum badge", [](NGuild::SGuildCustomData &data) { data.sTagline = "Co-leader's second motto"; },
         [&] {
             return openOptions() && driver.Tap(CGuildOptionsScreen::kName, "MinimumBadge") && optionsIdle() &&
                    driver.Tap(CGuildOptionsScreen::kName, "select_badge_bronzex1") && optionsIdle() && closeOptions();
         },
         [](const NGuild::SGuildInfo &saved) {
             EXPECT_EQ(saved.sCustomData.sMinBadge.id, "bronzex1");
             EXPECT_EQ(saved.sCustomData.sTagline, "Co-leader's second motto");
             EXPECT_EQ(saved.eStatus, NGuild::EStatus::CLOSED);
         }},
        {"the symbol", [](NGuild::SGuildCustomData &data) { data.sTagline = "Co-leader's third motto"; },
         [&] {
             if (!driver.Tap(CGuildInfoScreen::kName, "Symbol") ||
                 !driver.RunUntilPopupOpen(CGuildSymbolCreatorScreen::kName, 600) ||
                 !driver.Tap(CGuildSymbolCreatorScreen::kName, "ArrowButton_2_1"))
                 return false;
             // The strip's snap (0.4 s) to its end.
             driver.RunFrames(60);
             return driver.Tap(CGuildSymbolCreatorScreen::kName, CGuildSymbolCreatorScreen::kSaveButton) &&
                    walk.Gone(CGuildSymbolCreatorScreen::kName);
         },
         [](const NGuild::SGuildInfo &saved) {
             EXPECT_EQ(saved.sCustomData.sSymbol.layers[2], "Star");
             EXPECT_EQ(saved.sCustomData.sTagline, "Co-leader's third motto");
             EXPECT_EQ(saved.sCustomData.sMinBadge.id, "bronzex1");
         }},
        {"the motto", [](NGuild::SGuildCustomData &data) { data.sMinBadge.id = "black_diamond"; },
         [&] {
             if (!driver.Tap(CGuildInfoScreen::kName, "Motto_Edit") ||
                 !driver.RunUntilScreenRunning(CTextInputScreen::kName, 600))
                 return false;
             driver.RunFrames(2);
             return driver.TypeText(" and mine") && driver.TypeText("\n") && walk.Gone(CTextInputScreen::kName) &&
                    settled();
         },
         [](const NGuild::SGuildInfo &saved) {
             EXPECT_EQ(saved.sCustomData.sTagline, "Co-leader's third motto and mine");
             EXPECT_EQ(saved.sCustomData.sMinBadge.id, "black_diamond");
             EXPECT_EQ(saved.sCustomData.sSymbol.layers[2], "Star");
         }},
    };
    for (const SStep &step : steps)
    {
        SCOPED_TRACE(step.what);
        // The co-leader's save, on top of what the servers hold; the popup still shows the older record.
        NGuild::SGuildCustomData data = held().sCustomData;
        const NGuild::SGuildCustomData shown = data;
        step.theirs(data);
        guild.SetCustomData(clan, data.ToJSON(-1));
        ASSERT_EQ(held().sCustomData, shown);
        ASSERT_TRUE(step.mine());
        EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr);
        ASSERT_TRUE(popup.Refetch());
        step.check(held());
    }
    walk.Picture("guild_two_officers.png");
    driver.PressBack();
    ASSERT_TRUE(walk.Gone(CGuildInfoScreen::kName));
    NGuild::SSettings::InfoPollMS = poll;
}
} // namespace GuildScreensLaunchTestDetail
