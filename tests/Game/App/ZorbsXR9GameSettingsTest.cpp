/*
 * Runs the game's settings pass over small JSON documents and checks what reaches networking,
 * rooms, the store, the profile, analytics and the banners, next to a few static helpers that need
 * no game. Most tests build a CSettingsGame, which loads the content, feed it documents through
 * Pass, move it on with Frame, and compare the game's state with the events the fixture recorded.
 * A pass with postEvents false stands for the first read and one with true for an update, and
 * several announcements depend on that difference. Legacy switches, profile and gifting switches
 * and the analytics hub outlive a game, so the code resets or restores them around the checks.
 */
#include "Game/App/ZorbsXR9Game.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Analytics/QFAnalytics_Batch.h"
#include "BaseApplication/LegacyFeatures.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Definitions/Settings/GiftingSettings.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/Settings.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/Services/SpecialEvents.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Input/Input.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/GameTime.h"
#include "Support/LogCapture.h"
#include "Support/WebAPI/ChatService.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ZorbsXR9GameSettingsTestDetail
{
// The game after LoadContent over the committed assets, recording the settings events it sends. Networking is
// set up once per process run of a game: the legacy switches are unlocked around each game.
class CSettingsGame : public CObserver<CSKUFieldUpdatedEvent>, public CObserver<CSKUSettingsProcessed>
{
public:
    // Brings a game up to loaded content without running a settings pass, so networking is still
    // pending when a test begins. A failed load is only stored in loaded, since gtest's ASSERT
    // macros cannot be used in a constructor; the tests assert it before they touch the game.
    CSettingsGame() : m_fileIO(std::make_unique<CDesktopFileIO>("zgsettingstest", std::string(QF_SOURCE_DIR) + "/Assets"))
    {
        // An earlier game in this process may have left the switches locked, because its first
        // pass with settings locks them. This game's own pass has to be able to set them again.
        LegacyFeatures::Unlock();
        game.m_pFileIO = m_fileIO.get();
        // The minimum-version test depends on this number: a document asking for 20200 is above
        // it, one asking for 20103 is equal to it.
        game.SetVersion(20103);
        game.PreInit();
        loaded = game.LoadContent();
        // Subscribing comes after LoadContent, so fields and processed start empty and hold what
        // later passes send, not what loading may have sent.
        if (loaded)
        {
            CObserver<CSKUFieldUpdatedEvent>::Subscribe(game.m_pEventManager);
            CObserver<CSKUSettingsProcessed>::Subscribe(game.m_pEventManager);
        }
    }
    ~CSettingsGame() override
    {
        CObserver<CSKUFieldUpdatedEvent>::Subscribe(nullptr);
        CObserver<CSKUSettingsProcessed>::Subscribe(nullptr);
        // Termination has to happen inside this body. Members are destroyed in reverse order of
        // declaration, so m_fileIO goes before game, while game.m_pFileIO still points to it.
        game.OnTerminate();
        LegacyFeatures::Unlock();
    }

    // The document as if downloaded, then one pass.
    void Pass(const std::string &document, bool postEvents)
    {
        json_spirit::mValue value;
        // An ASSERT returns from Pass alone, not from the calling test. A document that does not
        // parse therefore marks the test as failed and skips the pass, and the caller's following
        // checks still run.
        ASSERT_TRUE(json_spirit::read(document, value)) << document;
        QXSKUSettings::Instance().SetDocument(value.get_obj());
        game.ProcessSKUSettings(postEvents);
    }
    // Adds 1 for each equal name and 0 for the others. The count covers all events since the
    // fixture was built, or since a test cleared fields, so expected values grow from pass to
    // pass.
    size_t CountField(const std::string &name) const
    {
        size_t count = 0;
        for (const std::string &field : fields)
            count += field == name;
        return count;
    }
    // The frame time reaches the game through the global g_GameTime, so it must be set before
    // Update. A frame of 0 seconds still runs the game's step, which the input and chat tests use
    // to move things along without advancing game time.
    void Frame(float seconds)
    {
        g_GameTime.elapsed = seconds;
        game.Update();
    }

    // Declared ahead of m_fileIO, so it is built first and gets its file object only in the
    // constructor's body, before PreInit.
    CZorbsXR9Game game;
    bool loaded = false;
    // Names from the field events in order of arrival. Besides section names such as "Rooms" it
    // receives "eventsPanel", "events" and the types of special events.
    std::vector<std::string> fields;
    // One flag per processed event. A pass that applies the game content at once adds two, {true,
    // true}: one at the end of that content and one at the end of the pass. When the content has
    // to wait, the pass adds a single false, and a true follows once it is applied.
    std::vector<bool> processed;

private:
    void HandleEvent(CSKUFieldUpdatedEvent *event, bool &) override { fields.push_back(event->m_sectionName); }
    void HandleEvent(CSKUSettingsProcessed *event, bool &) override
    {
        processed.push_back(event->m_gameContentApplied);
    }

    std::unique_ptr<CDesktopFileIO> m_fileIO;
};

TEST(ZorbsXR9GameSettings, TheFirstPassSetsNetworkingUpOnceWithTheDefaults)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = run.game;
    EXPECT_TRUE(game.IsNetworkingPending());
    EXPECT_EQ(game.m_pNetworkQueue, nullptr);
    // An empty "settings" object is enough to set networking up, with the default for each key. A
    // document with no "settings" at all leaves it pending, as a later test shows.
    run.Pass(R"({"settings":{}})", false);
    EXPECT_FALSE(game.IsNetworkingPending());
    ASSERT_NE(game.m_pNetworkQueue, nullptr);
    const SNetworkSettings &network = game.m_pNetworkQueue->GetSettings();
    EXPECT_EQ(network.receiveTimeout, 60.0f);
    EXPECT_EQ(network.latencyTestInterval, 2.0f);
    EXPECT_EQ(network.port, 1446);
    EXPECT_TRUE(network.disconnectOnReachabilityChange);
    // The lock is what makes the choice final for this game: the three switches below must read
    // the same after the second pass asks for the opposite.
    EXPECT_TRUE(LegacyFeatures::IsLocked());
    EXPECT_TRUE(LegacyFeatures::UseLegacyNetworking());
    EXPECT_FALSE(LegacyFeatures::UseTransitionalNetworking());
    EXPECT_FALSE(LegacyFeatures::UseQXMultiProtocol());
    const CGameSystemPointers *bundle = game.GetSystemPointers();
    // The bundle must carry the same pointers as the game, because other systems reach the queue
    // and the connection manager through it.
    EXPECT_EQ(bundle->m_pNetworkQueue, game.m_pNetworkQueue);
    EXPECT_EQ(bundle->m_pLegacyConnectionManager, game.m_pLegacyConnectionManager);
    ASSERT_NE(bundle->m_pMatchmakingManager, nullptr);
    // The game content's end and the pass's end.
    EXPECT_EQ(run.processed, std::vector<bool>({true, true}));

    // A later pass with another "network" changes nothing, and asserts nothing.
    const CLegacyNetworkQueue *queue = game.m_pNetworkQueue;
    // Both pointers are kept so that the second pass can be checked by identity. Equal settings
    // alone would not show whether the objects had been made anew.
    const CMatchmakingManager *matchmaking = bundle->m_pMatchmakingManager;
    CLogCapture log;
    run.Pass(R"({"settings":{"network":{"use_legacy_networking":false,"use_qxmulti_protocol":true,
                "qxmulti_connect_port":2000,"message_receive_timeout":5.0}}})",
             true);
    EXPECT_EQ(game.m_pNetworkQueue, queue);
    EXPECT_EQ(game.m_pNetworkQueue->GetSettings().port, 1446);
    EXPECT_EQ(bundle->m_pMatchmakingManager, matchmaking);
    EXPECT_TRUE(LegacyFeatures::UseLegacyNetworking());
    EXPECT_FALSE(LegacyFeatures::UseQXMultiProtocol());
    // The message must be absent: the later pass is expected not to try the locked switches at
    // all, rather than to try and be turned down.
    EXPECT_EQ(log.Text().find("Tried to change locked legacy features"), std::string::npos);
    // The record runs on from the first pass, so two passes with two events each give four flags.
    EXPECT_EQ(run.processed, std::vector<bool>({true, true, true, true}));
}

// Each row's text is spliced in as the value of "network", and each row needs a game of its own
// because networking is set up only once per game.
TEST(ZorbsXR9GameSettings, TheNetworkSectionIsReadAndABadPortIsRefused)
{
    struct Case
    {
        const char *network;
        int port;
        float timeout;
        // Tells the two ways to port 1446 apart: true when a number was read and refused with a
        // log line, false when the port was accepted or the section failed on a wrong type.
        bool refused;
    };
    // A bad port costs only the port: the first row falls back to 1446 yet keeps its 30 second
    // timeout. 0 and 70000 are refused, while 65535, the largest 16-bit value, is taken. In the
    // last row 4000 would be a good port, but the text given as timeout discards it along with the
    // rest of the section.
    const Case cases[] = {
        {R"({"qxmulti_connect_port":70000,"message_receive_timeout":30.0})", 1446, 30.0f, true},
        {R"({"qxmulti_connect_port":0})", 1446, 60.0f, true},
        {R"({"qxmulti_connect_port":65535,"latency_test_interval":1.5})", 65535, 60.0f, false},
        // A wrong type anywhere in the section: none of it, the defaults, and a log line with its name.
        {R"({"qxmulti_connect_port":4000,"message_receive_timeout":"slow"})", 1446, 60.0f, false},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.network);
        CSettingsGame run;
        ASSERT_TRUE(run.loaded);
        CLogCapture log;
        run.Pass(std::string(R"({"settings":{"network":)") + entry.network + "}}", false);
        ASSERT_NE(run.game.m_pNetworkQueue, nullptr);
        EXPECT_EQ(run.game.m_pNetworkQueue->GetSettings().port, entry.port);
        EXPECT_EQ(run.game.m_pNetworkQueue->GetSettings().receiveTimeout, entry.timeout);
        EXPECT_EQ(log.Text().find("is not a port") != std::string::npos, entry.refused);
    }
}

// The multi-protocol switch depends on the transitional networking, so asking for it together with
// the legacy manager must leave it off and log one line. With "use_legacy_networking" false the
// same request is granted and nothing is logged.
TEST(ZorbsXR9GameSettings, TheMultiProtocolIsRefusedWithTheLegacyNetworkManager)
{
    for (const bool legacy : {true, false})
    {
        SCOPED_TRACE(legacy ? "legacy" : "transitional");
        CSettingsGame run;
        ASSERT_TRUE(run.loaded);
        CLogCapture log;
        run.Pass(std::string(R"({"settings":{"network":{"use_qxmulti_protocol":true,"use_legacy_networking":)") +
                     (legacy ? "true" : "false") + "}}}",
                 false);
        EXPECT_EQ(LegacyFeatures::UseQXMultiProtocol(), !legacy);
        // Count rather than a search, so that the same complaint logged twice would fail too.
        EXPECT_EQ(log.Count("needs the transitional networking"), legacy ? 1u : 0u);
    }
}

// A wrong type must cost one section and not the pass. The bad value sits in "SKU_polling", and
// the checks then look at networking, at two other sections and at the two closing events.
TEST(ZorbsXR9GameSettings, AWrongTypeInOneSectionStillReachesNetworkingAndTheTail)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CLogCapture log;
    run.Pass(R"({"settings":{"SKU_polling":{"refresh_time":"soon","should_poll":true},
                "private_matches":{"UpdateGameStateOnChange":true,"check_friend_online":true,"friend_list_refresh":7},
                "shop_settings":{"starterPackEventBanner":"banner_a","clubStarterPackEventBanner":"banner_b"}}})",
             false);
    // The log has to name the section in quotes, since that is how a reader of the log finds the
    // bad value.
    EXPECT_NE(log.Text().find("\"SKU_polling\""), std::string::npos);
    // Nothing of the bad section, everything after it.
    EXPECT_FALSE(run.game.GetSKUShouldPoll());
    // 10 is the refresh time in use before a document gives one. "should_poll" was a valid true
    // beside the bad text, yet it is not taken either: a section is applied whole or not at all.
    EXPECT_EQ(run.game.GetSKURefreshTime(), 10);
    EXPECT_FALSE(run.game.IsNetworkingPending());
    EXPECT_TRUE(run.game.GetUpdateGameStateOnChange());
    EXPECT_TRUE(run.game.GetCheckFriendOnline());
    EXPECT_EQ(run.game.GetFriendListRefresh(), 7);
    EXPECT_EQ(run.game.GetStarterPackEventBanner(), "banner_a");
    EXPECT_EQ(run.game.GetClubStarterPackEventBanner(), "banner_b");
    EXPECT_EQ(run.processed, std::vector<bool>({true, true}));
}

TEST(ZorbsXR9GameSettings, PollingSettings)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    run.Pass(R"({"settings":{"SKU_polling":{"refresh_time":30,"should_poll":true}}})", false);
    EXPECT_EQ(run.game.GetSKURefreshTime(), 30);
    // Reading a refresh time also restarts the countdown, so the timer holds the full 30 seconds
    // before the first frame.
    EXPECT_EQ(run.game.GetSKUPollTimer(), 30.0f);
    EXPECT_TRUE(run.game.GetSKUShouldPoll());
    // Present without "refresh_time": the countdown restarts from the time in use.
    run.Frame(4.0f);
    run.Pass(R"({"settings":{"SKU_polling":{}}})", true);
    EXPECT_EQ(run.game.GetSKUPollTimer(), 30.0f);
    // The empty section has no "should_poll", and an absent key keeps the value read before
    // instead of turning polling off.
    EXPECT_TRUE(run.game.GetSKUShouldPoll());
}

TEST(ZorbsXR9GameSettings, SectionsOfOtherSystemsAreHandedOn)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    const CGameSystemPointers *bundle = run.game.GetSystemPointers();
    CRoomDataList *rooms = bundle->m_pRoomList;
    ASSERT_NE(rooms, nullptr);
    // The fast-time switch is not part of the game object, so its value is kept here and put back
    // at the end; otherwise it would carry over to tests that run later in the process.
    const bool fastTime = QXModuleUtility::IsFastTimeOn();
    run.Pass(R"({"settings":{"roomSettings":{"active_player_precision":5,"active_player_min":40,
        "active_player_min_lower_range":3,"active_player_min_upper_range":9,"active_player_mult":1.5,
        "newPlayerRoom":"Fresh"},"use_fast_time":true}})",
             false);
    EXPECT_EQ(rooms->m_activePlayerPrecision, 5);
    EXPECT_EQ(rooms->m_activePlayerMin, 40);
    EXPECT_EQ(rooms->m_activePlayerMinLowerRange, 3);
    EXPECT_EQ(rooms->m_activePlayerMinUpperRange, 9);
    EXPECT_EQ(rooms->m_activePlayerMult, 1.5f);
    EXPECT_EQ(rooms->m_newPlayerRoom, "Fresh");
    // The section names no room for new card players, so that name keeps its default while its
    // neighbour changes.
    EXPECT_EQ(rooms->m_newCardPlayerRoom, "CardBattle_Yellow");
    EXPECT_TRUE(QXModuleUtility::IsFastTimeOn());
    // An empty room section brings the active-player values back; the room names stay.
    run.Pass(R"({"settings":{"roomSettings":{}}})", true);
    // The values come back to neutral ones rather than all to zero: precision and multiplier
    // return to 1, the minimum and its two ranges to 0.
    EXPECT_EQ(rooms->m_activePlayerPrecision, 1);
    EXPECT_EQ(rooms->m_activePlayerMin, 0);
    EXPECT_EQ(rooms->m_activePlayerMinLowerRange, 0);
    EXPECT_EQ(rooms->m_activePlayerMinUpperRange, 0);
    EXPECT_EQ(rooms->m_activePlayerMult, 1.0f);
    EXPECT_EQ(rooms->m_newPlayerRoom, "Fresh");
    // This document has no "use_fast_time", and here absence means off, unlike the room names,
    // which stay when they are left out.
    EXPECT_FALSE(QXModuleUtility::IsFastTimeOn());
    QXModuleUtility::SetFastTime(fastTime);
}

// An override list replaces the ranks of a tower's first upgrade path, gate by gate. Entries that
// do not fit are passed over one at a time, so one bad tower does not stop the good one.
TEST(ZorbsXR9GameSettings, TowerUnlockOverridesReplaceThePathZeroRanks)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CTowerFactory *factory = run.game.GetSystemPointers()->m_pTowerFactory;
    ASSERT_NE(factory, nullptr);
    const std::uint64_t roda = factory->StringToFlag(FlagNames::kTowerTable_TowerType, "RodaReraru");
    const std::uint64_t zadi = factory->StringToFlag(FlagNames::kTowerTable_TowerType, "ZadiDaviv");
    STowerInfo *rodaInfo = factory->GetInfoForType(roda);
    STowerInfo *zadiInfo = factory->GetInfoForType(zadi);
    ASSERT_NE(rodaInfo, nullptr);
    ASSERT_NE(zadiInfo, nullptr);
    // The expected result depends on exactly four gates: five ranks are offered below and the
    // fifth has nowhere to go.
    ASSERT_EQ(rodaInfo->upgradeGateway[0].size(), 4u);
    // The ranks are copied before the pass, because the tower's info is changed in place and the
    // old values could not be read afterwards.
    std::vector<std::int32_t> zadiRanks;
    for (const STowerUpgradeGate &gate : zadiInfo->upgradeGateway[0])
        zadiRanks.push_back(gate.rank);
    const std::int32_t pathOneRank = rodaInfo->upgradeGateway[1].at(0).rank;
    CLogCapture log;
    // Longer than the gateway, a flag below 2, an unknown name and a list that is not of ranks.
    run.Pass(R"({"settings":{"shop_settings":{"towerUnlockOverrides":{"RodaReraru":[7,9,11,13,15],
        "TestTower":[5],"Nonsense":[1],"ZadiDaviv":["x"]}}}})",
             false);
    std::vector<std::int32_t> ranks;
    for (const STowerUpgradeGate &gate : rodaInfo->upgradeGateway[0])
        ranks.push_back(gate.rank);
    // 7, 9, 11 and 13 fill the four gates in order and 15 is dropped. The gateway does not grow to
    // fit a longer list.
    EXPECT_EQ(ranks, std::vector<std::int32_t>({7, 9, 11, 13}));
    EXPECT_EQ(rodaInfo->upgradeGateway[1].at(0).rank, pathOneRank);
    std::vector<std::int32_t> zadiAfter;
    for (const STowerUpgradeGate &gate : zadiInfo->upgradeGateway[0])
        zadiAfter.push_back(gate.rank);
    // A list holding text leaves the tower's own ranks as they were, and the log names the tower.
    EXPECT_EQ(zadiAfter, zadiRanks);
    EXPECT_NE(log.Text().find("\"ZadiDaviv\" is not a list of ranks"), std::string::npos);
}

// The check is a static function over the analytics section, so it needs no game for the table. A
// user counts as chosen only when the list holds that same string.
TEST(ZorbsXR9GameSettings, OnlyAListedPlayerIsASpecificAnalyticsPlayer)
{
    json_spirit::mValue document;
    ASSERT_TRUE(json_spirit::read(R"({"specificPlayerSend":["u-1",7,"u-2"]})", document));
    struct Case
    {
        const char *user;
        bool chosen;
    };
    // "u-2" stands after the number 7 in the list, so an entry that is not a string must be
    // skipped without ending the search. The user "7" is not chosen, because the number 7 is not
    // taken as text.
    const Case cases[] = {{"u-2", true}, {"u-3", false}, {"", false}, {"7", false}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.user);
        EXPECT_EQ(CZorbsXR9Game::IsSpecificAnalyticsPlayer(document.get_obj(), entry.user), entry.chosen);
    }
    // A section without the list chooses nobody, and is not an error.
    EXPECT_FALSE(CZorbsXR9Game::IsSpecificAnalyticsPlayer(json_spirit::mObject(), "u-1"));
    // Without an open session a pass sets nothing.
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    run.Pass(R"({"analytics_settings":{"specificPlayerSend":[""]}})", true);
    EXPECT_FALSE(QFAnalytics::Instance()->IsSendingAllGroups());
}

// Banding has three outcomes: a first pass fills the lists silently, an update with the same
// document sends nothing, and an update with another one rebuilds the lists and sends a single
// field event.
TEST(ZorbsXR9GameSettings, LeaderboardBandingRebuildsItsListsAndIsAnnouncedOnceOnAnUpdate)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    // Builds a document in which only the "friends" banding varies. "global" stays the same, so a
    // change in the friends array alone has to be enough for the announcement.
    const auto document = [](const std::string &friends) {
        return R"({"settings":{"leaderboard_settings":{"leaderboard_banding":{"friends":)" + friends +
               R"(,"global":[{"banding":10,"medallions":5}]}}}})";
    };
    const std::string first = R"([{"banding":1,"medallions":50},{"banding":3,"medallions":20}])";
    const std::string second = R"([{"banding":2,"medallions":60}])";
    // Bound by reference to the bundle's array, so each later look sees the list that is in place
    // at that moment.
    const auto &lists = run.game.GetSystemPointers()->m_pWeeklyAwardLists;
    ASSERT_NE(lists[0], nullptr);
    ASSERT_EQ(lists[0]->GetListName(), "friends");
    run.Pass(document(first), false);
    EXPECT_EQ(run.CountField("leaderboard_settings"), 0u);
    EXPECT_EQ(lists[0]->GetCount(), 2u);
    // The list keeps its source array as text, expected here character for character as the
    // document gave it.
    EXPECT_EQ(lists[0]->m_awardText, R"([{"banding":1,"medallions":50},{"banding":3,"medallions":20}])");
    EXPECT_EQ(lists[2]->GetCount(), 1u);
    run.Pass(document(first), true);
    EXPECT_EQ(run.CountField("leaderboard_settings"), 0u);
    run.Pass(document(second), true);
    // One event for the whole section, although it covers more than one list.
    EXPECT_EQ(run.CountField("leaderboard_settings"), 1u);
    // The second document has one band where the first had two. A count of 3 would mean that the
    // new bands had been added to the old ones.
    EXPECT_EQ(lists[0]->GetCount(), 1u);
}

// Counts the back notifications that reach it.
class CBackCountingScreen : public CBaseScreen
{
public:
    CBackCountingScreen() : CBaseScreen("BackCountingScreen") {}
    // Calls the base after counting, so the screen otherwise treats the notification as a plain
    // screen does.
    void OnBackRequested() override
    {
        ++backs;
        CBaseScreen::OnBackRequested();
    }
    int backs = 0;
};

TEST(ZorbsXR9GameSettings, TheBackKeyReachesTheScreenTreeOncePerPress)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    // Not deleted here: the screen stays in the game's tree until the fixture takes the game down.
    auto *screen = new CBackCountingScreen();
    run.game.m_pScreenManager->AddScreen(screen, nullptr, 0, 100.0f);
    CInput *input = run.game.m_pInput;
    ASSERT_NE(input, nullptr);
    // A whole frame of the frame loop: its step, then the input's end of frame.
    const auto frame = [&] {
        run.Frame(0.0f);
        input->EndFrame();
    };
    // A frame with no key down sets the baseline, so the 1 expected later comes from the press and
    // not from adding the screen.
    frame();
    ASSERT_EQ(screen->backs, 0);
    input->SpecialKeyDown(CZorbsXR9Game::kBackKeyCode);
    frame();
    EXPECT_EQ(screen->backs, 1);
    // Held down: no second notification.
    frame();
    EXPECT_EQ(screen->backs, 1);
    // The key is released before the next one goes down, so a later count could not come from the
    // back key still being held.
    input->SpecialKeyUp(CZorbsXR9Game::kBackKeyCode);
    frame();
    // Another special key is not the back key.
    input->SpecialKeyDown(CZorbsXR9Game::kBackKeyCode + 1);
    frame();
    EXPECT_EQ(screen->backs, 1);
}

// Frame time is gathered until it passes one second, then handed to the ad manager as one sum.
// GetSteppedSeconds adds up what has been handed over, so it moves in jumps.
TEST(ZorbsXR9GameSettings, TheAdManagerIsSteppedWithEachSecondOfFrameTime)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    const C_AdManager *ads = run.game.GetSystemPointers()->m_pAdManager;
    ASSERT_NE(ads, nullptr);
    run.Frame(0.6f);
    EXPECT_EQ(ads->GetSteppedSeconds(), 0.0f);
    // Past one second: the whole sum at once, then counting starts again.
    run.Frame(0.6f);
    EXPECT_FLOAT_EQ(ads->GetSteppedSeconds(), 1.2f);
    // Two halves make exactly 1.0, which is not past one second, so nothing is handed over yet.
    // This also shows that the sum went back to 0: with 0.2 carried over, the second frame would
    // have reached 1.2.
    run.Frame(0.5f);
    run.Frame(0.5f);
    EXPECT_FLOAT_EQ(ads->GetSteppedSeconds(), 1.2f);
    run.Frame(0.1f);
    // 0.5 + 0.5 + 0.1 = 1.1 is handed over on top of the earlier 1.2, which gives 2.3.
    EXPECT_FLOAT_EQ(ads->GetSteppedSeconds(), 2.3f);
}

// The game remembers the ids of messages it sent and drops each one when the chat service returns
// it. The match goes by id, so a message's time must not decide whether it is seen.
TEST(ZorbsXR9GameSettings, ClanChatMessagesThatCameBackAreNoLongerTheGamesOwn)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = run.game;
    CChatSystemManager *chat = game.GetSystemPointers()->m_pChatSystemManager;
    ASSERT_NE(chat, nullptr);
    // Declared after run and so destroyed before it, which is why the chat manager is shut down at
    // the end of this test while the service still exists.
    CChatService service;
    const std::string room = "clan1:main";
    const auto body = [](const char *text) { return CChatMessage(CChatMessage::eRegular, "Bo", text, 8).ToJSON(); };
    // The service gives times from 100 on; the second message carries an older time than the first.
    service.chat->AddRawEvent(room, json_spirit::mValue("100|rooms:message|m-1|u1|clan1:main|" + body("mine")));
    service.chat->AddRawEvent(room, json_spirit::mValue("101|rooms:message|other|u2|clan1:main|" + body("theirs")));
    game.RecordOwnChatMessageId("m-1");
    game.RecordOwnChatMessageId("m-2");
    chat->Reload("clan1", "u1");
    // Steps the game until the read position arrives, because the answers need not be there on the
    // next frame. The limit uses the steady clock since these frames carry no game time, and 20
    // seconds ends a wait that would never finish. The final comparison is for equality, so
    // overshooting the position fails as well.
    const auto runUntil = [&](std::uint64_t position) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (game.GetLastChatPosition() < position && std::chrono::steady_clock::now() < deadline)
            run.Frame(0.0f);
        return game.GetLastChatPosition() == position;
    };
    // The position counts messages and is not a time: two events bring it to 2, although their
    // times are 100 and 101.
    ASSERT_TRUE(runUntil(2));
    // "m-1" came back and is forgotten, "m-2" has not come yet, and the message "other" from
    // another user was never in the list.
    EXPECT_EQ(game.GetOwnChatMessageIds(), std::vector<std::string>({"m-2"}));
    // An older time than the newest read, with a newer message in the same answer.
    service.chat->AddRawEvents(room, {json_spirit::mValue("50|rooms:message|m-2|u1|clan1:main|" + body("older")),
                                      json_spirit::mValue("300|rooms:message|m-3|u2|clan1:main|" + body("newer"))});
    ASSERT_TRUE(runUntil(4));
    // "m-2" carries time 50, below the 101 already read, and must still be recognised. A reader
    // that skipped everything older than its newest time would leave the id here for good.
    EXPECT_TRUE(game.GetOwnChatMessageIds().empty());
    chat->Shutdown();
}

TEST(ZorbsXR9GameSettings, LeaderboardRetryNamesEveryTargetFollowedByACommaAndASpace)
{
    NLeaderboard::SScoreSubmission submission;
    submission.leaderboards = {
        NLeaderboard::SLeaderboardInfo(NLeaderboard::EType::FRIENDS, NLeaderboard::ESession::CURRENT, "", "", false),
        NLeaderboard::SLeaderboardInfo(NLeaderboard::EType::WORLD, NLeaderboard::ESession::PREVIOUS, "", "", false)};
    // The separator follows every name, the last one included, so two targets give two commas. The
    // first string lists the types and the second the sessions, in the order of submission.
    EXPECT_EQ(NLeaderboard::DescribeTargets(submission),
              (std::pair<std::string, std::string>("FRIENDS, WORLD, ", "CURRENT, PREVIOUS, ")));
    // With no leaderboards both strings are empty, without a stray separator.
    EXPECT_EQ(NLeaderboard::DescribeTargets({}), (std::pair<std::string, std::string>()));
    struct Case
    {
        int index;
        const char *type;
        const char *period;
    };
    // The two name tables differ in length. Index 3 has both names, 4 has a type but no period any
    // more, 9 is the last type, and 10 is out of range for both, as is -1 at the lower end.
    const Case cases[] = {{-1, "INVALID", "INVALID"}, {3, "LADDER_RATING", "SPECIFIED"},
                          {4, "GUILD_WARCHEST_IAP_SPEND", "INVALID"}, {9, "OPEN_STAGE", "INVALID"},
                          {10, "INVALID", "INVALID"}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.index);
        EXPECT_EQ(NLeaderboard::GetTypeName(entry.index), entry.type);
        EXPECT_EQ(NLeaderboard::GetPeriodName(entry.index), entry.period);
    }
}
// Analytics settings stand beside "settings" in the document, so they are read even when that
// object is missing. Networking stays pending for a later document, and the pass still sends both
// closing events.
TEST(ZorbsXR9GameSettings, ADocumentWithoutSettingsSetsNoNetworkingButEndsThePass)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    run.Pass(R"({"analytics_settings":{"throttle_percentage":0}})", false);
    EXPECT_TRUE(run.game.IsNetworkingPending());
    EXPECT_EQ(run.game.m_pNetworkQueue, nullptr);
    // A throttle percentage of 0 turns batch sending off; the address test uses 100 to keep it on.
    EXPECT_FALSE(run.game.GetSystemPointers()->m_pAnalyticsBatch->IsSendingEnabled());
    EXPECT_EQ(run.processed, std::vector<bool>({true, true}));
}

TEST(ZorbsXR9GameSettings, TheAnalyticsAddressMovesOnlyToHttpsOnAnAllowedHost)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    QFAnalytics_Batch *batch = run.game.GetSystemPointers()->m_pAnalyticsBatch;
    const std::string builtIn = run.game.GetServiceKeys().analyticsEndpoint;
    ASSERT_EQ(builtIn.rfind("https://", 0), 0u);
    // Cuts the host out of the built-in address: 8 is the length of the scheme with its slashes,
    // and the search for the next slash starts there. With that slash at 17 the host has 17 - 8 =
    // 9 characters. Without a path, find gives npos and substr simply runs to the end.
    const std::string host = builtIn.substr(8, builtIn.find('/', 8) - 8);
    struct Case
    {
        std::string url;
        bool accepted;
    };
    // The accepted row changes the path alone. Each of the others breaks one condition: the
    // scheme, the host, a user name before the host, and an explicit port.
    const Case cases[] = {
        {"https://" + host + "/v2/collect", true},
        {"http://" + host + "/v2/collect", false},
        {"https://elsewhere.example/collect", false},
        {"https://user@" + host + "/collect", false},
        {"https://" + host + ":8443/collect", false},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.url);
        // The rows share one game, so the address goes back to the built-in one first. Otherwise a
        // refused row would find the address accepted in the row before it.
        batch->SetEndpoint(builtIn, batch->GetApplicationName(), "");
        CLogCapture log;
        run.Pass(R"({"analytics_settings":{"url":")" + entry.url + R"(","throttle_percentage":100}})", true);
        EXPECT_EQ(batch->GetEndpoint(), entry.accepted ? entry.url : builtIn);
        EXPECT_EQ(log.Text().find("not https on an allowed host") == std::string::npos, entry.accepted);
        // A refused address does not cost the rest of the section: the percentage of 100 is still
        // applied and sending stays on.
        EXPECT_TRUE(batch->IsSendingEnabled());
    }
}

// Content that could disturb a match is held back while a match-flow screen is open, and is
// applied by a frame once that screen has gone. The recorded flags show the moment: false from the
// pass, true from the later frame.
TEST(ZorbsXR9GameSettings, TheGameContentWaitsWhileTheLobbyIsOpen)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = run.game;
    CZorbsBaseScreen *lobby =
        GetScreenForParadigm("LobbyScreen", GetDeviceUserInterfaceParadigm(), game.GetSystemPointers());
    ASSERT_NE(lobby, nullptr);
    game.m_pScreenManager->AddScreen(lobby, nullptr, 0, 0.0f);
    EXPECT_TRUE(game.IsInMatchFlow());
    run.Pass(R"({"settings":{}})", false);
    EXPECT_TRUE(game.IsGameSKUSettingsPending());
    EXPECT_EQ(run.processed, std::vector<bool>({false}));
    // Networking does not wait.
    EXPECT_FALSE(game.IsNetworkingPending());
    // Two frames with the lobby still open show that the wait depends on the screen and not on
    // time or on the number of frames.
    run.Frame(0.016f);
    run.Frame(0.016f);
    EXPECT_TRUE(game.IsGameSKUSettingsPending());
    EXPECT_EQ(run.processed.size(), 1u);

    // The lobby leaves the tree (its pictures never load here, so it would wait for them when closed).
    game.m_pScreenManager->RemoveChild(lobby);
    lobby->Uninit();
    delete lobby;
    // Removing the screen applies nothing by itself; the next Update notices that the way is free.
    EXPECT_TRUE(game.IsGameSKUSettingsPending());
    run.Frame(0.016f);
    // Applied on the very frame the lobby went.
    EXPECT_FALSE(game.IsGameSKUSettingsPending());
    // One more flag and not two: the pass sent its closing event long ago, so only the end of the
    // content is reported now.
    EXPECT_EQ(run.processed, std::vector<bool>({false, true}));
}

TEST(ZorbsXR9GameSettings, BusyScreensAreFoundByTheirRegisteredNames)
{
    struct Case
    {
        const char *screen;
        bool matchFlow;
        bool busyMenu;
    };
    // No row is both: a screen belongs to the match flow, to the busy menus, or, like the settings
    // screen, to neither.
    const Case cases[] = {
        {"VeLOMatchmakingScreen", true, false}, {"CardPromotionPopup", true, false},
        {"CustomClubScreen", true, false},      {"RoomSelectScreen", true, false}, // not idle while building its deck
        {"DailySpinPopup", false, true},        {"GuildListScreen", false, true},
        {"SettingsScreen", false, false},
    };
    // One game serves all rows, which works only because each screen is taken out of the tree
    // again. A match screen left behind would make the rows after it read as match flow too.
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = run.game;
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.screen);
        CZorbsBaseScreen *screen =
            GetScreenForParadigm(entry.screen, GetDeviceUserInterfaceParadigm(), game.GetSystemPointers());
        ASSERT_NE(screen, nullptr);
        game.m_pScreenManager->AddScreen(screen, nullptr, 0, 0.0f);
        EXPECT_EQ(game.IsInMatchFlow(), entry.matchFlow);
        EXPECT_EQ(game.IsInBusyMenu(), entry.busyMenu);
        game.m_pScreenManager->RemoveChild(screen);
        screen->Uninit();
        delete screen;
    }
}

TEST(ZorbsXR9GameSettings, SpecialEventsAreAnnouncedOnUpdatePassesAndThePanelOnEvery)
{
    const std::string document = R"({"settings":{},"events":[
        {"type":"zwqy_test_event","id":"e1","start":1000,"end":2000,"rewards":[],"metadata":{}}]})";
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    run.Pass(document, false);
    // A first pass announces the panel and nothing else: the event type is withheld although the
    // event itself is already stored and can be found by its id.
    EXPECT_EQ(run.fields, std::vector<std::string>({"eventsPanel"}));
    ASSERT_NE(CSpecialEvents::Instance()->FindEventByID("e1"), nullptr);

    // An unchanged list announces nothing; a changed one, on an update pass, its types.
    run.fields.clear();
    run.Pass(document, true);
    EXPECT_TRUE(run.fields.empty());
    run.Pass(R"({"settings":{},"events":[
        {"type":"zwqy_test_event","id":"e2","start":1000,"end":3000,"rewards":[],"metadata":{}}]})",
             true);
    // The order is part of the check: the panel first, then the list as a whole, then the type of
    // the changed event.
    EXPECT_EQ(run.fields, std::vector<std::string>({"eventsPanel", "events", "zwqy_test_event"}));
    EXPECT_NE(CSpecialEvents::Instance()->FindEventByID("e2"), nullptr);
}

// Unlike rooms and leaderboard bands, new rules are announced on a first pass as well. An update
// with the same rules adds nothing, and a changed rule name adds one more.
TEST(ZorbsXR9GameSettings, NewGameRulesAreAnnouncedOnBothKindsOfPass)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    ASSERT_NE(run.game.GetSystemPointers()->m_pRuleSetList, nullptr);
    run.Pass(R"({"settings":{"gameRules":[{"name":"fast","rules":{}}]}})", false);
    EXPECT_EQ(run.CountField("gameRules"), 1u);
    run.Pass(R"({"settings":{"gameRules":[{"name":"fast","rules":{}}]}})", true);
    EXPECT_EQ(run.CountField("gameRules"), 1u);
    run.Pass(R"({"settings":{"gameRules":[{"name":"slow","rules":{}}]}})", true);
    EXPECT_EQ(run.CountField("gameRules"), 2u);
    // Without a "ruleSets" array the emptied list comes from the local folder.
    EXPECT_GT(run.game.GetSystemPointers()->m_pRuleSetList->GetCount(), 0u);
}

// The comparison is strict: 20200 is above the game's version 20103 and opens the menu, while an
// equal minimum does not. The push setting must arrive in both cases, so opening the menu does not
// cut the rest of the document short.
TEST(ZorbsXR9GameSettings, AMinimumVersionAboveTheApplicationsOpensTheMainMenu)
{
    struct Case
    {
        int minimum;
        bool opens;
    };
    for (const Case &entry : {Case {20200, true}, Case {20103, false}})
    {
        SCOPED_TRACE(entry.minimum);
        CSettingsGame run;
        ASSERT_TRUE(run.loaded);
        run.Pass(R"({"settings":{"PushNoteRegistration":true},"versions":{"minimum":)" +
                     std::to_string(entry.minimum) + "}}",
                 false);
        EXPECT_EQ(run.game.m_pScreenManager->FindChildScreen("MainMenuScreen") != nullptr, entry.opens);
        EXPECT_TRUE(run.game.GetPushNoteRegistration());
    }
}

// The decision is a static function of plain values, so the table can try its edges without a
// download. The inputs are whether a download runs, whether a poll was asked for, whether a retry
// waits, the whole seconds since that retry began, the failures so far, and the normal countdown.
TEST(ZorbsXR9GameSettings, AFailedPollIsAskedAgainAfterAPauseThatGrowsWithTheFailures)
{
    struct Case
    {
        bool busy;
        bool queued;
        bool retryPending;
        std::uint32_t secondsSinceRetry;
        std::uint32_t failures;
        float timer;
        bool due;
    };
    // The pause of 1 s after one failure and 4 s after three fits a doubling per failure, 2^(n-1),
    // cut at 30 s. With 40 failures that would be 2^39, too large for 32 bits, so the cap has to
    // hold there too. Without a pending retry the seconds do not count: 60 of them change nothing
    // while the countdown stands at 3. A countdown at or below 0 makes a poll due, even while a
    // download runs.
    const Case cases[] = {
        {false, false, true, 0, 1, 3.0f, false}, // 0.9 s truncates to 0
        {false, false, true, 1, 1, 3.0f, true},  // after the first failure: 1 s
        {false, false, true, 3, 3, 3.0f, false}, // after the third: 4 s
        {false, false, true, 4, 3, 3.0f, true},
        {false, false, true, 29, 40, 3.0f, false}, // never more than 30 s
        {false, false, true, 30, 40, 3.0f, true},
        {false, false, false, 60, 1, 3.0f, false},
        {false, false, false, 0, 0, 0.0f, true},
        {false, true, false, 0, 0, 3.0f, true},
        {true, true, true, 60, 1, 3.0f, false}, // a download runs: only the countdown
        {true, false, false, 0, 0, -0.1f, true},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(::testing::Message() << entry.busy << entry.queued << entry.retryPending << " "
                                          << entry.secondsSinceRetry << " " << entry.failures << " " << entry.timer);
        EXPECT_EQ(CZorbsXR9Game::IsSKUPollDue(entry.busy, entry.queued, entry.retryPending, entry.secondsSinceRetry,
                                              entry.failures, entry.timer),
                  entry.due);
    }
}

TEST(ZorbsXR9GameSettings, TheOnlineTimerFiresOnlyWhenRunning)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    // A negative value means that the timer is stopped. If the frame still took its 0.5 seconds
    // off, the result would be -1.5.
    run.game.SetOnlineTimer(-1.0f);
    run.Frame(0.5f);
    EXPECT_EQ(run.game.GetOnlineTimer(), -1.0f);
}

// Energy is paid for whole intervals, and the base time moves on only by the intervals paid for,
// so the rest of a started interval is not lost.
TEST(ZorbsXR9GameSettings, EnergyRechargesWholeIntervalsUpToTheMaximum)
{
    struct Case
    {
        const char *name;
        bool powerCell;
        std::int64_t gap; // seconds since the last recharge; negative: the clock went back
        std::uint64_t added;
        std::int64_t baseAdvance;
    };
    // With 600 s intervals a gap of 1300 holds two whole ones: energy +2, base +1200, and 100 s go
    // on counting towards the next. The power cell halves the interval to 300, so four fit, but
    // from 3 of 5 there is room for two, and the base moves by 2 * 300 = 600.
    const Case cases[] = {
        {"two of 2.17 intervals", false, 1300, 2, 1200},
        {"four intervals clamped to two", true, 1300, 2, 600},
        {"less than one interval", false, 599, 0, 0},
        {"a clock set back restarts at now", false, -50, 0, -50},
    };
    constexpr std::int64_t kNow = 1700000000;
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CPlayerProfileV1 profile;
        profile.SetMaxEnergy(5);
        // Spends down to 3, which leaves room for two units below the maximum of 5.
        profile.SpendEnergy(profile.GetEnergy() - 3, "test");
        profile.SetEnergyRechargeInterval(600);
        profile.SetPowerCellDivisor(2);
        profile.SetPremium("PowerCell", entry.powerCell);
        // A gap of -50 puts the base 50 seconds after now, as if the clock had been set back since
        // the last recharge. The expected advance of -50 brings it to now again.
        const auto base = static_cast<std::uint64_t>(kNow - entry.gap);
        profile.SetEnergyRechargeBaseTime(base);
        EXPECT_EQ(CZorbsXR9Game::RechargeEnergy(profile, kNow), entry.added);
        EXPECT_EQ(profile.GetEnergy(), 3 + entry.added);
        // The sum is made in signed numbers because the advance can be negative, and converted
        // back only for the comparison.
        EXPECT_EQ(profile.GetEnergyRechargeBaseTime(), static_cast<std::uint64_t>(static_cast<std::int64_t>(base) +
                                                                                   entry.baseAdvance));
    }
    // Full energy: nothing moves.
    CPlayerProfileV1 full;
    full.SetMaxEnergy(5);
    // A base of 1 lies an enormous number of intervals in the past. With full energy none of them
    // may be paid, and the base must not move either.
    full.SetEnergyRechargeBaseTime(1);
    EXPECT_EQ(CZorbsXR9Game::RechargeEnergy(full, kNow), 0u);
    EXPECT_EQ(full.GetEnergyRechargeBaseTime(), 1u);
}

// Records what the sign-in and the bank reactions send.
class CReactionRecorder : public CObserver<CRefreshDebugMenu>, public CObserver<CEvent_ScreenChange>
{
public:
    // Attaches to the given manager at once, so the place where a recorder is created decides what
    // it can see.
    explicit CReactionRecorder(CEventManager *manager)
    {
        CObserver<CRefreshDebugMenu>::Subscribe(manager);
        CObserver<CEvent_ScreenChange>::Subscribe(manager);
    }
    ~CReactionRecorder() override
    {
        CObserver<CRefreshDebugMenu>::Subscribe(nullptr);
        CObserver<CEvent_ScreenChange>::Subscribe(nullptr);
    }
    int refreshes = 0;
    std::vector<std::string> screens;

private:
    void HandleEvent(CRefreshDebugMenu *, bool &) override { ++refreshes; }
    void HandleEvent(CEvent_ScreenChange *event, bool &) override { screens.push_back(event->m_screenName); }
};

// Signing in makes the user's wallets known; the bank becomes ready only when data for that same
// account holder arrives.
TEST(ZorbsXR9GameSettings, SignInAddsThePlayersWalletsAndTheirDataMarksTheBankReady)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = run.game;
    CBankData *userBank = game.GetSystemPointers()->m_pBankData[0];
    ASSERT_NE(userBank, nullptr);
    // Like the other events in these tests, it is made with new, passed to the manager and not
    // deleted here.
    game.m_pEventManager->SendEvent(new LoginCompleted(1));
    EXPECT_TRUE(game.IsFrameworkAnalyticsReady());
    EXPECT_EQ(userBank->GetKnownWallets().count("QX_OPEN"), 1u);
    EXPECT_EQ(userBank->GetKnownWallets().count("replay_stats"), 1u);

    // Created after the sign-in, so the counts below belong to the bank data alone.
    CReactionRecorder recorder(game.m_pEventManager);
    // Another holder's data, or a flagged arrival, changes nothing.
    game.m_pEventManager->SendEvent(new CBankDataAvailable("SOMEONE_ELSE", false));
    game.m_pEventManager->SendEvent(new CBankDataAvailable(userBank->GetAccountHolder(), true));
    EXPECT_FALSE(game.IsUserBankReady());
    EXPECT_EQ(recorder.refreshes, 0);
    game.m_pEventManager->SendEvent(new CBankDataAvailable(userBank->GetAccountHolder(), false));
    EXPECT_TRUE(game.IsUserBankReady());
    // The ad bank has its own ready state, which the user's data must not set.
    EXPECT_FALSE(game.IsAdBankReady());
    EXPECT_EQ(recorder.refreshes, 1);
    // One accepted arrival causes one debug menu refresh and one change to the "menu" screen.
    EXPECT_EQ(recorder.screens, std::vector<std::string>({"menu"}));
}

// Rooms are rebuilt when their own section changes, and also when a limited-time arena event
// changes, because such an event refers to a room by its id. The expected counts run through the
// whole test: 0, 0, 1, 2, 2.
TEST(ZorbsXR9GameSettings, RoomsAreAnnouncedOnUpdatePassesAndALimitedTimeArenaChangeForcesTheirRebuild)
{
    const std::string room = R"({"name":"R","entryCost":1,"payout":2,"enabled":true,"hidden":false,
        "RuleSet":"Default","ImageIndex":0})";
    const std::string otherRoom = R"({"name":"S","entryCost":1,"payout":2,"enabled":true,"hidden":false,
        "RuleSet":"Default","ImageIndex":0})";
    const auto document = [](const std::string &rooms, const std::string &events) {
        return R"({"settings":{"Rooms":[)" + rooms + R"(]},"events":[)" + events + "]}";
    };
    const std::string arena = R"({"type":"zwqy_limitedTimeArena","id":"a1","start":5,"end":9,"rewards":[],
        "metadata":{"roomID":"R"}})";
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    const CRoomDataList *rooms = run.game.GetSystemPointers()->m_pRoomList;
    ASSERT_NE(rooms, nullptr);
    // The first pass fills the list without announcing it, and the same document on an update does
    // not announce it either.
    run.Pass(document(room, ""), false);
    EXPECT_EQ(rooms->GetCount(), 1u);
    EXPECT_EQ(run.CountField("Rooms"), 0u);
    run.Pass(document(room, ""), true);
    EXPECT_EQ(run.CountField("Rooms"), 0u);
    run.Pass(document(room + "," + otherRoom, ""), true);
    EXPECT_EQ(rooms->GetCount(), 2u);
    EXPECT_EQ(run.CountField("Rooms"), 1u);
    // The same rooms, a changed arena event: rebuilt and announced.
    run.Pass(document(room + "," + otherRoom, arena), true);
    EXPECT_EQ(run.CountField("zwqy_limitedTimeArena"), 1u);
    EXPECT_EQ(run.CountField("Rooms"), 2u);
    // Another event type does not force it.
    run.Pass(document(room + "," + otherRoom,
                      arena + R"(,{"type":"zwqy_other","id":"o1","start":5,"end":9,"rewards":[],"metadata":{}})"),
             true);
    EXPECT_EQ(run.CountField("Rooms"), 2u);
}

TEST(ZorbsXR9GameSettings, QueuedBannersShowOneAfterAnotherForTheirDurations)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = run.game;
    auto *first = new CBasePositionableObject();
    // The height of 40 marks this banner, so the one on show can be recognised without relying on
    // its address.
    first->SetSize(100.0f, 40.0f);
    game.m_pEventManager->SendEvent(new CQueueNotificationEvent(2.0f, first));
    game.m_pEventManager->SendEvent(new CQueueNotificationEvent(3.0f, new CBasePositionableObject()));
    // Both wait at first: queueing shows nothing by itself, and the next frame moves the front
    // banner from the queue to the screen.
    EXPECT_EQ(game.GetQueuedNotificationCount(), 2u);
    run.Frame(0.05f);
    const CBasePositionableObject *shown = game.GetShownNotification();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(game.GetQueuedNotificationCount(), 1u);
    EXPECT_EQ(shown->GetScaledSize().y, 40.0f);
    const int firstGroup = game.GetNotificationGroup();
    EXPECT_GE(firstGroup, 1);

    // Frames of 0.05 s until the first banner's group ends; the second starts on the frame after.
    float elapsed = 0.0f;
    // The group number tells which banner is on show, so a change of number ends the loop. The
    // limit of 10 seconds keeps a banner that never ends from hanging the test.
    while (game.GetNotificationGroup() == firstGroup && elapsed < 10.0f)
    {
        run.Frame(0.05f);
        elapsed += 0.05f;
    }
    // 2 seconds are 40 frames of 0.05. The tolerance of 0.2 allows four frames for starting,
    // ending and the rounding of the sum.
    EXPECT_NEAR(elapsed, 2.0f, 0.2f);
    EXPECT_EQ(game.GetQueuedNotificationCount(), 0u);
    ASSERT_NE(game.GetShownNotification(), nullptr);
    const int secondGroup = game.GetNotificationGroup();
    EXPECT_EQ(secondGroup, firstGroup + 1);
    elapsed = 0.0f;
    while (game.GetShownNotification() != nullptr && elapsed < 10.0f)
    {
        run.Frame(0.05f);
        elapsed += 0.05f;
    }
    // Counted afresh from the second banner's start, so its 3 seconds are its own and are not
    // shortened by the time it spent waiting.
    EXPECT_NEAR(elapsed, 3.0f, 0.2f);
    // -1 is the group while no banner is on show.
    EXPECT_EQ(game.GetNotificationGroup(), -1);
}

TEST(ZorbsXR9GameSettings, ABannerQueuedAtTheFrontGoesFirst)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    EXPECT_EQ(run.game.QueueNotification(2.0f, new CBasePositionableObject(), false), 0);
    auto *urgent = new CBasePositionableObject();
    urgent->SetSize(10.0f, 77.0f);
    // The returned number is not the place in the queue: this banner goes to the front and still
    // gets 1, after the 0 of the one queued before it.
    EXPECT_EQ(run.game.QueueNotification(2.0f, urgent, true), 1);
    run.Frame(0.05f);
    ASSERT_NE(run.game.GetShownNotification(), nullptr);
    // The height of 77 shows that the later banner overtook the one without a size.
    EXPECT_EQ(run.game.GetShownNotification()->GetScaledSize().y, 77.0f);
    // Torn down while a banner shows and another waits: both are the game's to free.
}

TEST(ZorbsXR9GameSettings, TheProfileSectionSetsTheProfileSwitches)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    // The switches are static and outlive a game, so they are put to their defaults before the
    // checks and again at the end.
    NProfile::SSettings::Reset();
    run.Pass(R"({"settings":{"profile":{"block_while_uploading":true,"max_upload_retries":-1,
                "buffer_interval_ms":5000}}})",
             false);
    EXPECT_TRUE(NProfile::SSettings::block_while_uploading);
    // -1 is taken as it stands; a negative number of retries is not refused.
    EXPECT_EQ(NProfile::SSettings::max_upload_retries, -1);
    // These two keys are absent from the section, so they show the values that Reset gave them.
    EXPECT_TRUE(NProfile::SSettings::attempt_create_account);
    EXPECT_FALSE(NProfile::SSettings::show_help_on_failure);
    // A section without the four keys leaves them.
    run.Pass(R"({"settings":{"profile":{"buffer_interval_ms":5000}}})", true);
    EXPECT_TRUE(NProfile::SSettings::block_while_uploading);
    NProfile::SSettings::Reset();
}

TEST(ZorbsXR9GameSettings, AChangedProfileSectionReachesTheProfileAndTheAdHandler)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    NProfile::SSettings::Reset();
    CPlayerProfileV1 &profile = *run.game.GetSystemPointers()->m_pProfile;
    C_AdHandler &ads = *run.game.GetAdHandler();
    // The handler's own copy starts false; a read that changes nothing copies nothing.
    run.Pass(R"({"settings":{"profile":{"attempt_create_account":true}}})", false);
    EXPECT_FALSE(ads.GetAttemptCreateAccount());
    EXPECT_FALSE(profile.GetResetAlienProfile());
    run.Pass(R"({"settings":{"profile":{"reset_alien_profile":true}}})", true);
    EXPECT_TRUE(profile.GetResetAlienProfile());
    // Only "reset_alien_profile" changed, yet the handler now has the other switch as well: once
    // something changes, the values in use are passed on together.
    EXPECT_TRUE(ads.GetAttemptCreateAccount());
    run.Pass(R"({"settings":{"profile":{"attempt_create_account":false,"reset_alien_profile":false}}})", true);
    EXPECT_FALSE(profile.GetResetAlienProfile());
    EXPECT_FALSE(ads.GetAttemptCreateAccount());
    // A wrong type ends the read unchanged, and the rest of the pass runs.
    CLogCapture log;
    // The text in place of a flag leaves the profile's switch false, and "private_matches" in the
    // same document is still read.
    run.Pass(R"({"settings":{"profile":{"reset_alien_profile":"yes"},"private_matches":{"friend_list_refresh":3}}})",
             true);
    EXPECT_FALSE(profile.GetResetAlienProfile());
    EXPECT_EQ(run.game.GetFriendListRefresh(), 3);
    NProfile::SSettings::Reset();
}

// The keys under "shop_settings" must arrive in the catalogue object that the bundle gives to the
// rest of the game, so the checks read them from there and not from the game.
TEST(ZorbsXR9GameSettings, TheShopSectionReachesTheStoreCatalogue)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CPremiumItemsManager &store = *run.game.GetSystemPointers()->m_pPremiumItemsManager;
    run.Pass(R"({"settings":{"shop_settings":{"disabledItems":["PowerCell"],"review_mode":true,
                "xp_mult_additional_purchase_mult":0.5}}})",
             false);
    EXPECT_TRUE(store.IsDisabled("PowerCell"));
    EXPECT_TRUE(store.IsReviewMode());
    EXPECT_EQ(store.GetXpMultAdditionalPurchaseMult(), 0.5f);
}

TEST(ZorbsXR9GameSettings, EventGroupsSampleEachGroupAndAChosenPlayerSendsThemAll)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    QFAnalytics &hub = *QFAnalytics::Instance();
    // The hub is shared by the whole process, so groups deselected elsewhere must not count here;
    // the same reset at the end protects the tests that follow.
    hub.ResetEventGroups();
    std::vector<int> sent;
    // The sink keeps a reference to sent and therefore has to be removed before that vector goes
    // out of scope.
    hub.SetEventSink([&sent](const AnalyticsEventBuilder &, bool, int group, unsigned) { sent.push_back(group); });
    // A group is kept when its percentage is not below the sample. As the sample lies between 1
    // and 100, sample - 1 is still a valid percentage and drops the group for whatever sample is
    // drawn, while a percentage equal to the sample keeps it.
    const int sample = GetAnalyticsSampleValue();
    ASSERT_GE(sample, 1);
    ASSERT_LE(sample, 100);
    // "gameplay" sampled out (percentage below the sample), "network" switched off, "account" kept, a name
    // that is no group skipped with a log line.
    CLogCapture log;
    run.Pass(R"({"analytics_settings":{"event_groups":{"gameplay":{"throttle_percentage":)" +
                 std::to_string(sample - 1) + R"(},"network":{"enabled":false},
                 "account":{"throttle_percentage":)" + std::to_string(sample) + R"(},"nonsense":{},
                 "velo":{"enabled":"no"}}}})",
             true);
    EXPECT_NE(log.Text().find("nonsense"), std::string::npos);
    // The text given for "velo" is a wrong type: it is logged under the section's name and leaves
    // group 7 selected, without undoing the groups read before it.
    EXPECT_NE(log.Text().find("\"event_groups\""), std::string::npos);
    EXPECT_FALSE(hub.IsEventGroupSelected(2));
    EXPECT_FALSE(hub.IsEventGroupSelected(3));
    EXPECT_TRUE(hub.IsEventGroupSelected(4));
    EXPECT_TRUE(hub.IsEventGroupSelected(7));
    const AnalyticsEventBuilder event("probe");
    for (int group : {0, 1, 2, 3, 4})
        hub.LogEvent(event, true, group, 2);
    // Groups 0 and 1 are not named in the document and stay selected; 2 and 3 are held back.
    EXPECT_EQ(sent, std::vector<int>({0, 1, 4}));
    // Every group goes out while all are sent; "alwaysSend" passes even when deselected.
    sent.clear();
    hub.SetEventGroupSelected(false, 1);
    hub.SetSendAllGroups(true);
    for (int group : {1, 2, 3})
        hub.LogEvent(event, true, group, 2);
    hub.SetSendAllGroups(false);
    // Group 1 is still deselected and the send-all switch is off again, yet the event goes out and
    // adds the last 1 to the list.
    hub.LogEvent(event, true, 1, 2);
    EXPECT_EQ(sent, std::vector<int>({1, 2, 3, 1}));
    hub.SetEventSink(nullptr);
    hub.ResetEventGroups();
}

// Counts the per-frame steps of the game service and the tournament service.
class CSteppedGameCenter : public CGameCenterInterface
{
public:
    void Update(float frameTime) override { stepped.push_back(frameTime); }
    std::vector<float> stepped;
};
class CSteppedTournaments : public Tournament::CService
{
public:
    // Keeps only a reference, so the caller's vector has to exist for as long as Process may be
    // called.
    explicit CSteppedTournaments(std::vector<float> &steps) : m_steps(steps) {}
    void Process(float frameTime) override { m_steps.push_back(frameTime); }

private:
    std::vector<float> &m_steps;
};

// Both services are replaced by recorders, and each must receive the frame time once per frame,
// unchanged.
TEST(ZorbsXR9GameSettings, TheGameServiceAndTheTournamentServiceAreSteppedEachFrame)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CZorbsXR9Game &game = run.game;
    CSteppedGameCenter gameCenter;
    // The real interface is put back before the test ends, because the recorder is a local object
    // declared after run and is gone before the game terminates.
    CGameCenterInterface *platformGameCenter = game.m_pGameCenterInterface;
    game.m_pGameCenterInterface = &gameCenter;
    std::vector<float> tournamentSteps;
    CGameSystemPointers &bundle = *game.GetSystemPointers();
    // The old service is freed before its slot is overwritten, as nothing would point to it
    // afterwards. Its replacement is made with new, so the slot again holds a heap object.
    delete bundle.m_pTournamentService;
    bundle.m_pTournamentService = new CSteppedTournaments(tournamentSteps);
    run.Frame(0.25f);
    run.Frame(0.5f);
    game.m_pGameCenterInterface = platformGameCenter;
    EXPECT_EQ(gameCenter.stepped, std::vector<float>({0.25f, 0.5f}));
    EXPECT_EQ(tournamentSteps, std::vector<float>({0.25f, 0.5f}));
}

TEST(ZorbsXR9GameSettings, TheGameContentPassGivesTheProfileItsDecksAndEarnedCards)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    CGameSystemPointers &bundle = *run.game.GetSystemPointers();
    ASSERT_NE(bundle.m_pBattleCardList, nullptr);
    CPlayerProfileV1 &profile = *bundle.m_pProfile;
    // The profile was made before the battle-card list existed: it has no decks until the pass.
    ASSERT_EQ(profile.GetNumDecks(), 0u);
    // An empty "settings" object is enough: the decks come from applying the game content and not
    // from a key in the document.
    run.Pass(R"({"settings":{}})", false);
    EXPECT_EQ(profile.GetNumDecks(), CPlayerProfileV1::kDefaultDeckCount);
}

TEST(ZorbsXR9GameSettings, TheGiftInboxPollTimeAndItsSettingsAreRead)
{
    CSettingsGame run;
    ASSERT_TRUE(run.loaded);
    Gifting::Settings::Reset();
    CGiftingManager &gifts = *run.game.GetSystemPointers()->m_pGiftingManager;
    run.Pass(R"({"settings":{"SKU_polling":{"refresh_time":30},"gifting_settings":{"allow_invalid":false}}})", false);
    // The 30 given as "refresh_time" belongs to the settings poll. It must not become the inbox
    // interval, which keeps its default until "gifting_poll_time" is given.
    EXPECT_EQ(gifts.GetPollInterval(), CGiftingManager::kDefaultPollSeconds);
    EXPECT_FALSE(Gifting::Settings::allow_invalid);
    run.Pass(R"({"settings":{"SKU_polling":{"gifting_poll_time":60}}})", true);
    EXPECT_EQ(gifts.GetPollInterval(), 60);
    // The gifting switches are static, so the false read above would otherwise stay in force for
    // later tests.
    Gifting::Settings::Reset();
}
} // namespace ZorbsXR9GameSettingsTestDetail
