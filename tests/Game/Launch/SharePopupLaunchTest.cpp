#include "Game/Launch/ReplayWalk.h"
#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/MenuTaps.h"
#include "platform/desktop/UIDriver.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"
#include "Game/UI/Screens/Menu/SharePopup.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Objects/NineSlice.h"
#include "Platform/Shared/Core.h"

#include "Support/WebAPI/ChatService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SharePopupLaunchDetail
{
constexpr int kShareLoadFrames = 100000;

class CClanChatRequests : public CObserver<COpenClanChatEvent>
{
public:
    void HandleEvent(COpenClanChatEvent *, bool &) override { ++count; }
    int count = 0;
};

class CSharePopupLaunchTest : public ::testing::Test
{
protected:
    CSharePopupLaunchTest() : CSharePopupLaunchTest(false) {}
    // watched: launched against the local servers, a recorded match watched from their replay browser, the
    // popup opened by the spectator HUD's share button.
    explicit CSharePopupLaunchTest(bool watched)
        : m_replayReset(watched ? std::make_unique<ReplayWalk::SReset>() : nullptr),
          m_servers(watched ? std::make_unique<StartUpRunDetail::SIdleMenu>() : nullptr),
          m_ownDriver(watched ? nullptr : std::make_unique<CUIDriver>()),
          m_driver(watched ? *m_servers->run.driver : *m_ownDriver)
    {
    }

    void SetUp() override
    {
        if (m_servers != nullptr)
        {
            WatchRecordedMatch();
            if (HasFatalFailure())
                return;
        }
        else
        {
            ASSERT_TRUE(m_driver.Launch());
            ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kShareLoadFrames) &&
                        m_driver.RunUntilMenuSettled(kShareLoadFrames));
            // The saved profile is read during the menu's walk: the test's clan must not be read over.
            ASSERT_TRUE(m_driver.RunUntilMenuSettled(3000));
        }
        m_bundle = m_driver.GetGame().GetSystemPointers();
        CSharePopup::ResetLastSharedMatchId();
        CVornSpecialEvents::SetAllowedURLHosts({"a.b"});
        Replays::Settings::sharing_uri_base = "https://a.b/x/";
        Replays::Settings::sharing_text = "Watch this";
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() != "shareVTVReplay")
                return;
            std::string keys;
            for (const auto &value : event.GetValues())
                keys += value.first + "=" + value.second + ";";
            m_events.push_back(keys);
        });
        CCore::SetShareSheet([this](const std::string &text, const std::string &url) { m_shared.push_back(text + " " + url); });
        m_clanRequests.Subscribe(m_driver.GetGame().m_pEventManager);
    }
    // The menu's VornTV, the browser's Trending list of the servers' recorded matches, a tap on the first card;
    // the spectator HUD once it runs, paused by its button so that the replay does not end under the popups.
    // Sharing by address is on before the match opens: the HUD has its share button only then.
    void WatchRecordedMatch()
    {
        using Replays::CReplaySelectScreen;
        StartUpRunDetail::SIdleMenu &idle = *m_servers;
        // Served with the servers' clan chat, which a clan share posts to.
        CReplaySelectScreen *browser = ReplayWalk::OpenBrowser(idle, idle.run.servers->ServedSettings(ReplayWalk::NowMS()));
        ASSERT_NE(browser, nullptr);
        SetChannels(false, false, true);
        ASSERT_TRUE(m_driver.Tap(CReplaySelectScreen::kName, "category_trending"));
        ASSERT_TRUE(idle.run.RunUntil([&] {
            return browser->GetCategory() == 2 && browser->GetSubState() == CReplaySelectScreen::eIdle;
        }, 60));
        CVec2 place;
        const std::string firstCard = std::string(CReplaySelectScreen::kCardPlacePrefix) + "0";
        ASSERT_TRUE(m_driver.FindPlace(CReplaySelectScreen::kName, firstCard, place));
        m_driver.TapAt(place);
        ASSERT_TRUE(idle.run.RunUntil([&] { return m_driver.FindScreen("GameScreen") != nullptr; }, 120));
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("GameScreen", 3000));
        ASSERT_TRUE(idle.run.RunUntil([&] { return m_driver.FindScreen("LoadingScreen") == nullptr; }, 120));
        ASSERT_TRUE(m_driver.RunUntilScreenRunning(CSpectatorHudScreen::kName, 600));
        auto *hud = dynamic_cast<CSpectatorHudScreen *>(m_driver.FindScreen(CSpectatorHudScreen::kName));
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(
            MenuTaps::TapWhenStill(m_driver, CSpectatorHudScreen::kName, CSpectatorHudScreen::kPlayPauseButton));
        m_driver.RunFrames(1);
        ASSERT_TRUE(hud->IsPaused());
    }

    void TearDown() override
    {
        if (m_bundle == nullptr)
            return;
        m_bundle->m_pChatSystemManager->Shutdown();
        m_chatService.reset();
        m_clanRequests.Subscribe(nullptr);
        m_bundle->m_pProfile->m_social.Guilds.clear();
        QFAnalytics::Instance()->SetEventSink(nullptr);
        CCore::SetShareSheet(nullptr);
        Replays::Settings::sharing_clan_enabled = false;
        Replays::Settings::sharing_select_enabled = false;
        Replays::Settings::sharing_copy_enabled = false;
        Replays::Settings::sharing_uri_base.clear();
        Replays::Settings::sharing_text.clear();
        CVornSpecialEvents::SetAllowedURLHosts({});
        CSharePopup::ResetLastSharedMatchId();
    }

    void SetChannels(bool clan, bool system, bool copy)
    {
        Replays::Settings::sharing_clan_enabled = clan;
        Replays::Settings::sharing_select_enabled = system;
        Replays::Settings::sharing_copy_enabled = copy;
    }
    // In a clan, also its chat on a loopback chat service.
    void JoinClan(const std::string &clan)
    {
        m_bundle->m_pProfile->m_social.Guilds.clear();
        m_bundle->m_pChatSystemManager->Shutdown();
        if (clan.empty())
            return;
        SGuildMembership membership;
        membership.id = clan;
        m_bundle->m_pProfile->m_social.Guilds.push_back(membership);
        // Against the local servers the served settings name their chat; offline, a loopback chat service.
        if (!m_chatService && m_servers == nullptr)
            m_chatService = std::make_unique<CChatService>();
        // Nobody is signed in, so the chat's user is the test's.
        m_bundle->m_pChatSystemManager->Reload(clan, "u-share");
    }
    std::vector<SChatRequestSeen> Sends() const { return m_chatService->chat->GetRequests("send"); }

    // The rematch lobby's popup as the lobby fills it, opened here: no input reaches the rematch step without a
    // finished match, and no listed replay has an id that needs encoding or a name that is not UTF-8.
    CSharePopup *Open(const std::string &matchId)
    {
        CSharePopupData data;
        data.sTitle = "Share Replay";
        data.vBackButtonOffset = CVec2(20.0f, 0.0f);
        data.shareInfo.match_id = matchId;
        data.shareInfo.state = "finished";
        data.shareInfo.name_p1 = "Ann";
        data.shareInfo.name_p2 = std::string("B\xff", 2);
        auto *popup = static_cast<CSharePopup *>(
            GetScreenForParadigm(CSharePopup::kName, eUserInterfaceParadigm_Phone, m_bundle));
        m_driver.GetGame().m_pScreenManager->AddScreen(popup, &data, 0, -10.0f);
        EXPECT_TRUE(m_driver.RunUntil([&] { return popup->GetPopupState() == CPopupScreenBase::ePopup_Open; },
                                      kShareLoadFrames));
        m_driver.RunFrames(2);
        return popup;
    }
    // The spectator HUD's share button, as a player taps it; the popup once it is open (null when none opens).
    CSharePopup *OpenFromHud()
    {
        EXPECT_TRUE(m_driver.Tap(CSpectatorHudScreen::kName, CSpectatorHudScreen::kShareButton));
        CSharePopup *popup = nullptr;
        EXPECT_TRUE(m_driver.RunUntil([&] {
            popup = dynamic_cast<CSharePopup *>(m_driver.FindScreen(CSharePopup::kName));
            return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
        }, kShareLoadFrames));
        m_driver.RunFrames(2);
        return popup;
    }
    bool Closed()
    {
        return m_driver.RunUntil([&] { return m_driver.FindScreen(CSharePopup::kName) == nullptr; }, 120);
    }
    void Close()
    {
        m_driver.PressBack();
        ASSERT_TRUE(Closed());
    }
    std::string Event(const std::string &type, const std::string &match, const std::string &clan) const
    {
        return "type=" + type + ";platform=desktop;matchId=" + match + ";clanId=" + clan + ";";
    }

    std::unique_ptr<ReplayWalk::SReset> m_replayReset;
    std::unique_ptr<StartUpRunDetail::SIdleMenu> m_servers;
    std::unique_ptr<CUIDriver> m_ownDriver;
    CUIDriver &m_driver;
    std::unique_ptr<CChatService> m_chatService;
    CGameSystemPointers *m_bundle = nullptr;
    CClanChatRequests m_clanRequests;
    std::vector<std::string> m_events;
    std::vector<std::string> m_shared;
};

// Over a recorded match watched from the local servers' replay browser.
class CSharePopupWatchTest : public CSharePopupLaunchTest
{
protected:
    CSharePopupWatchTest() : CSharePopupLaunchTest(true) {}
};
} // namespace SharePopupLaunchDetail

using namespace SharePopupLaunchDetail;

// The spectator HUD's share button opens the popup whenever something can be shared; with nothing to share no
// opener opens it, and the test does.
TEST_F(CSharePopupWatchTest, ChannelsFollowTheSettingsAndTheClan)
{
    struct SCase
    {
        bool clan, system, copy;
        const char *guild;
        bool canShare;
        float frameHeight;
        std::vector<float> buttonXs;
    };
    const SCase cases[] = {
        {false, false, false, "", false, 90.0f, {}},
        {false, false, true, "", true, 90.0f, {}},
        {true, false, false, "", false, 90.0f, {}},
        {true, false, false, "C1", true, 140.0f, {0.0f}},
        {false, true, false, "", true, 140.0f, {0.0f}},
        {true, true, true, "C1", true, 140.0f, {-60.0f, 60.0f}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.clan) + std::to_string(c.system) + std::to_string(c.copy) + c.guild);
        SetChannels(c.clan, c.system, c.copy);
        JoinClan(c.guild);
        EXPECT_EQ(CSharePopup::CanShare(m_bundle), c.canShare);
        // Nothing to share: neither opener (the HUD, the rematch lobby) opens the popup, so the test does.
        CSharePopup *popup = c.canShare ? OpenFromHud() : Open("m1");
        ASSERT_NE(popup, nullptr);
        EXPECT_FLOAT_EQ(popup->GetFrame()->GetScaledHeight(), c.frameHeight);
        std::vector<float> xs;
        for (const char *name : {CSharePopup::kClanName, CSharePopup::kSystemName})
            if (CBaseButton *button = m_driver.FindButton(CSharePopup::kName, name))
                xs.push_back(dynamic_cast<CBasePositionableObject *>(button)->GetWorldPosition().x -
                             popup->GetButtonHolder()->GetWorldPosition().x);
        EXPECT_EQ(xs, c.buttonXs);
        EXPECT_EQ(m_driver.FindButton(CSharePopup::kName, CSharePopup::kCopyName) != nullptr, c.copy);
        // The back button sits on the frame's lower edge.
        EXPECT_FLOAT_EQ(popup->GetBackButton()->GetPosition().y, c.frameHeight * 0.5f);
        Close();
    }
}

TEST_F(CSharePopupLaunchTest, CopyAndSystemShareKeepTheFullEncodedAddress)
{
    SetChannels(false, true, true);
    JoinClan("");
    Open("a b/c?d");
    EXPECT_EQ(m_driver.ReadText(CSharePopup::kName, "title"), "Share Replay");
    EXPECT_EQ(m_driver.ReadText(CSharePopup::kName, "url"), "a.b/x/a%20b%2Fc%3Fd");
    CUIDriver::SetClipboardText("");
    ASSERT_TRUE(m_driver.Tap(CSharePopup::kName, CSharePopup::kCopyName));
    EXPECT_EQ(CUIDriver::GetClipboardText(), "https://a.b/x/a%20b%2Fc%3Fd");
    ASSERT_TRUE(m_driver.Tap(CSharePopup::kName, CSharePopup::kSystemName));
    EXPECT_EQ(m_shared, std::vector<std::string>({"Watch this https://a.b/x/a%20b%2Fc%3Fd"}));
    // Share buttons leave the popup open.
    m_driver.RunFrames(30);
    EXPECT_NE(m_driver.FindScreen(CSharePopup::kName), nullptr);
    EXPECT_EQ(m_events, std::vector<std::string>({Event("clipboard", "a b/c?d", ""), Event("system", "a b/c?d", "")}));

    // A base that is not https on an allowed host turns sharing by address off.
    Close();
    Replays::Settings::sharing_uri_base = "http://a.b/x/";
    Open("m1");
    EXPECT_EQ(m_driver.FindButton(CSharePopup::kName, CSharePopup::kCopyName), nullptr);
    EXPECT_EQ(m_driver.FindButton(CSharePopup::kName, CSharePopup::kSystemName), nullptr);
    EXPECT_EQ(m_driver.ReadText(CSharePopup::kName, "url"), "");
}

TEST_F(CSharePopupLaunchTest, ASecondClanShareOfOneMatchOpensTheClanChatInstead)
{
    SetChannels(true, false, true);
    JoinClan("C1");
    Open("m1");
    EXPECT_EQ(m_driver.ReadText(CSharePopup::kName, CSharePopup::kClanName), "CLAN");
    if (m_driver.HasGraphics())
    {
        EXPECT_FALSE(m_driver.SaveScreenshot("share_popup_lobby.png").empty());
    }
    ASSERT_TRUE(m_driver.Tap(CSharePopup::kName, CSharePopup::kClanName));
    ASSERT_TRUE(m_chatService->chat->WaitForRequests("send", 1, std::chrono::seconds(120)));
    const std::vector<SChatRequestSeen> sent = Sends();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].group, "C1");
    EXPECT_EQ(sent[0].room, "C1:main");
    EXPECT_EQ(sent[0].user, "u-share");
    ASSERT_EQ(sent[0].texts.size(), 1u);
    CChatMessage posted(CChatMessage::eInvalid, "", "", "", 0, false);
    ASSERT_TRUE(posted.FromJSON(sent[0].texts[0])) << sent[0].texts[0];
    EXPECT_EQ(posted.eType, CChatMessage::eReplay);
    EXPECT_EQ(posted.iRank, -1);
    EXPECT_NE(posted.sText.find(R"("match_id":"m1")"), std::string::npos);
    EXPECT_NE(posted.sText.find(R"("name_p2":"Player")"), std::string::npos) << "invalid UTF-8 is sent as Player";
    EXPECT_EQ(m_driver.ReadText(CSharePopup::kName, CSharePopup::kClanName), "GO TO\nCLAN");
    Close();

    // Reopened for the same match: already shared.
    Open("m1");
    EXPECT_EQ(m_driver.ReadText(CSharePopup::kName, CSharePopup::kClanName), "GO TO\nCLAN");
    ASSERT_TRUE(m_driver.Tap(CSharePopup::kName, CSharePopup::kGoToClanName));
    EXPECT_EQ(m_clanRequests.count, 1);
    m_driver.RunFrames(10);
    EXPECT_EQ(Sends().size(), 1u);
    EXPECT_EQ(m_events, std::vector<std::string>({Event("clan", "m1", "C1")}));
    Close();

    // Another match offers "CLAN" again.
    Open("m2");
    EXPECT_EQ(m_driver.ReadText(CSharePopup::kName, CSharePopup::kClanName), "CLAN");
}

TEST_F(CSharePopupWatchTest, BackActsAfterItsFlashAndIgnoresPressesMeanwhile)
{
    SetChannels(false, false, true);
    JoinClan("");
    ASSERT_NE(OpenFromHud(), nullptr);
    CUIDriver::SetClipboardText("");
    ASSERT_TRUE(m_driver.Tap(CSharePopup::kName, CSharePopup::kBackName));
    // Held until the flash ends: still open, and a copy press now is not taken.
    EXPECT_NE(m_driver.FindScreen(CSharePopup::kName), nullptr);
    m_driver.Tap(CSharePopup::kName, CSharePopup::kCopyName);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(CUIDriver::GetClipboardText(), "");
    EXPECT_TRUE(m_events.empty());
}
