/*
 * Opens match screens on a prepared bundle and checks what they tell the analytics hub, the names
 * they show and what they undo when they go. The fixture supplies one room, its rule set, the game
 * rules and an analytics batch, and records what the hub sends. Open builds and starts a match
 * from a packet; teardown is then tested by calling Uninit or by deleting the screen. The hub, its
 * event groups and the allowed endpoints are shared by the whole process, so the fixture puts them
 * back after each test.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Analytics/QFAnalytics_Batch.h"
#include "Events/Observer.h"
#include "Game/App/AnalyticsEndpoint.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/FloatingPopText.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Shared/SharedConstants.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameScreenAnalyticsTestDetail
{
// Lets a test put rooms in the list by hand; the record is stored under the same name it carries.
class CAnalyticsTestRooms : public CRoomDataList
{
public:
    void Add(const std::string &name, const std::string &ruleSet)
    {
        auto *room = new RoomInfo();
        room->name = name;
        room->ruleSet = ruleSet;
        AddRecord(name, room);
    }
};

class CAnalyticsTestRuleSets : public CRuleSetDataList
{
public:
    void Add(const std::string &name, std::vector<std::string> rules)
    {
        auto *ruleSet = new SRuleSetInfo();
        ruleSet->name = name;
        ruleSet->rules = std::move(rules);
        AddRecord(name, ruleSet);
    }
};

// A copy of one sent event. The key and the value at the same index belong together, which lets a
// test check the order of keys apart from the values.
struct SSentEvent
{
    std::string name;
    std::vector<std::string> keys;
    std::vector<std::string> values;
    // The flags the event was sent with, as the hub handed them to the sink.
    unsigned backEnds = 0;
};

// Records the flags of each debug menu change, so both their value and the number of changes can
// be checked.
class CDebugMenuChanges : public CObserver<CChangeDebugMenu>
{
public:
    void HandleEvent(CChangeDebugMenu *event, bool &) override { flags.push_back(event->m_flags); }
    std::vector<std::uint32_t> flags;
};

// A match screen opened on a bundle with a room list, rule sets and an analytics batch; what the analytics hub
// sends is recorded.
class GameScreenAnalytics : public testing::Test
{
protected:
    GameScreenAnalytics()
    {
        auto *rooms = new CAnalyticsTestRooms();
        // The one room in the list, so the packet's roomValue of 0 picks it and the match plays by
        // "BossRules".
        rooms->Add("Assault_Boss", "BossRules");
        m_side->m_pRoomList = rooms;
        auto *ruleSets = new CAnalyticsTestRuleSets();
        ruleSets->Add("BossRules", {"Boss"});
        m_side->m_pRuleSetList = ruleSets;
        m_side->m_pGameRules = &m_rules;
        m_side->m_pAnalyticsBatch = new QFAnalytics_Batch();
        // The starting endpoint, which teardown either keeps or replaces.
        m_side->m_pAnalyticsBatch->SetEndpoint("https://old.example/a", "app", "k");
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned flags)
            {
                SSentEvent sent{event.GetName(), {}, {}, flags};
                for (const auto &[key, value] : event.GetValues())
                {
                    sent.keys.push_back(key);
                    sent.values.push_back(value);
                }
                m_sent.push_back(sent);
            });
    }

    ~GameScreenAnalytics() override
    {
        QFAnalytics::Instance()->SetEventSink(nullptr);
        // A sandbox match switches event groups off; without this a failed test could leave them
        // off for the next one.
        QFAnalytics::Instance()->ResetEventGroups();
        AnalyticsEndpoint::Allowed() = {};
    }

    // Opens a match on side 0 with two towers in the loadout. A private match or a tournament
    // changes which events follow startGame and powerLoadout.
    std::unique_ptr<CGameScreen> Open(bool privateMatch, bool tournament)
    {
        auto screen = std::make_unique<CGameScreen>(m_side.get());
        // The rules are the side's before the match is built.
        screen->SetBundle(0, m_side.get());
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = 0;
        packet->roomValue = 0;
        packet->mapName = "Meadow";
        packet->privateMatch = privateMatch;
        packet->players[0].towerLoadout = {"Dart", "Tack"};
        // The tournament fields are filled in just for this case; otherwise they keep their
        // defaults.
        if (tournament)
        {
            packet->tournament.id = "t";
            packet->tournament.creator = "c";
            packet->tournament.rules.maxPlayers = 4;
            packet->tournament.rules.mapsPerGame = 1;
        }
        screen->Init(packet);
        return screen;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const SSentEvent &sent : m_sent)
            names.push_back(sent.name);
        return names;
    }

    CTestMatchSide m_side;
    SGameRulesInfo m_info;
    // Built from m_info, which therefore has to be declared before it.
    CGameRules m_rules{m_info};
    std::vector<SSentEvent> m_sent;
    CTowerIdAllocator m_towerIds;
};

// Receivers may depend on the names and order of these keys, so the whole list is compared. It
// includes tower_three even though the loadout names two towers.
TEST_F(GameScreenAnalytics, TheOpeningEventsKeepTheirKeysInOrder)
{
    // Set before the match opens, because the settings text is made while it opens; one setting
    // off and one on show that the profile is read.
    m_side->m_pProfile->SetSFXOn(false);
    m_side->m_pProfile->SetRecordingOn(true);
    std::unique_ptr<CGameScreen> screen = Open(false, false);
    ASSERT_EQ(Names(), (std::vector<std::string>{"startGame", "powerLoadout", "highTierPlay"}));
    EXPECT_EQ(m_sent[0].keys,
              (std::vector<std::string>{
                  "game_id",   "game_type",   "league",        "ruleset",        "map_name",           "private_match",
                  "wins",      "losses",      "battle_score",  "current_energy", "current_medallions", "tower_one",
                  "tower_two", "tower_three", "tower_random",  "spy_used",       "tower_rerolls",      "map_rerolls",
                  "opponent",  "match_id",    "selected_deck", "club",           "tournament",         "settings"}));
    ASSERT_EQ(m_sent[0].values.size(), m_sent[0].keys.size());
    EXPECT_EQ(m_sent[0].values.back(),
              "MusicOn=1,SFXOn=0,RecordingOn=1,AudioCommentaryOn=0,FaceCamCommentaryOn=0,RegisteredPushNotes=0")
        << "the player's settings as they stand";
    EXPECT_EQ(m_sent[1].keys, (std::vector<std::string>{"powers", "track_power", "tower_power", "zorb_power",
                                                        "sabotage_power", "economoy_power", "match_id"}));
    // The events go out with different flags: startGame with 2, highTierPlay with 16.
    EXPECT_EQ(m_sent[0].backEnds, 2u);
    EXPECT_EQ(m_sent[2].backEnds, 16u);
    EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("in_game"), "YES");
    EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("rule_set"), "BossRules");

    struct Case
    {
        bool privateMatch;
        bool tournament;
        const char *tier; // empty: none
    };
    // The third event depends on the kind of match: highTierPlay for the plain match above, none
    // for a private one, tournamentPlay for a tournament.
    for (const Case &c : {Case{true, false, ""}, Case{false, true, "tournamentPlay"}})
    {
        SCOPED_TRACE(c.tier);
        m_sent.clear();
        std::unique_ptr<CGameScreen> other = Open(c.privateMatch, c.tournament);
        ASSERT_GE(m_sent.size(), 2u);
        // With two events there is no third, and the empty string stands for that, matching the
        // private case.
        EXPECT_EQ(m_sent.size() == 3 ? m_sent[2].name : std::string(), c.tier);
    }
}

// Some names cannot be worked out from the room's own, such as "North Pole" for "Holiday_Xmas_1".
// Others follow a pattern: "Assault_Extreme2" loses its prefix and digit and gets two leading
// spaces, and "RookieRoom12" is split at the capital. An empty name means no room is shown.
TEST_F(GameScreenAnalytics, ShownNamesFromTheTableOrDerived)
{
    // Never initialised: the names need no running match.
    CGameScreen screen(m_side.get());
    struct Case
    {
        const char *room;
        const char *gameType;
        const char *shownRoom;
        const char *shownType;
    };
    const Case cases[] = {
        {"Holiday_Xmas_1", "Assault", "North Pole", "Assault"},
        {"Assault_Extreme2", "Assault", "  Extreme", "Assault"},
        {"RookieRoom12", "Defense", "Rookie Room", "Defense"},
        {"NewPlayerRoom", "Assault", "", "Assault"},
        {"Assault_Boss", "Challenge_Assault", "  Boss", "Battle Challenge"},
        {"SandPit", "Sandbox", "", "Sandbox"},
        {"CardBattle_Yellow", "CardBattle", "  Yellow", "Card Battle"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.room);
        const CGameScreen::SShownNames names = screen.ShownNames(c.room, c.gameType);
        EXPECT_EQ(names.room, c.shownRoom);
        EXPECT_EQ(names.gameType, c.shownType);
    }
    EXPECT_EQ(screen.GetRoomDisplayName("RookieRoom12"), "Rookie Room") << "a derived name joins the table";
}

// The name has 39 letters, so it is put in lower case and cut after the 32nd, in the middle of
// "Thirty". The display name beside it is passed on unchanged.
TEST_F(GameScreenAnalytics, ThePresenceRuleSetIsLowerCaseAndAtMost32Characters)
{
    CGameScreen screen(m_side.get());
    SRuleSetInfo ruleSet;
    ruleSet.name = "ThisIsAVeryLongRuleSetNameOverThirtyTwo";
    ruleSet.displayName = "Long Rules";
    // Room and game type are both "Assault", so the details stay empty rather than repeat the
    // state.
    const SPresenceInfo presence = screen.BuildPresence({"Assault", "Assault"}, &ruleSet);
    EXPECT_EQ(presence.smallImageKey, "thisisaverylongrulesetnameoverth");
    EXPECT_EQ(presence.smallImageText, "Long Rules");
    EXPECT_EQ(presence.state, "Assault");
    EXPECT_EQ(presence.details, "") << "a room shown as its game type is left out";
}

// A sandbox match sends no opening events and keeps groups 0 and 2 off while it runs. Uninit
// switches them on again and reads the endpoint setting, which is taken over only if it uses https
// and its host is on the allowed list.
TEST_F(GameScreenAnalytics, ASandboxSendsNeitherAndItsTeardownReloadsOnlyAnAllowedEndpoint)
{
    m_rules.m_values.sandboxGame = 1;
    AnalyticsEndpoint::Allowed() = {{"new.example"}, "https://new.example/built-in", "key"};
    struct Case
    {
        const char *url;
        const char *endpoint;
    };
    // The first address has the allowed host but plain http, the second has https but another
    // host; both leave the old endpoint in place, not the built-in one. The third meets both
    // conditions.
    const Case cases[] = {
        {"http://new.example/a", "https://old.example/a"},
        {"https://elsewhere.example/a", "https://old.example/a"},
        {"https://new.example/b", "https://new.example/b"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.url);
        m_sent.clear();
        // Set again on each pass, so that a refused address is compared with the old endpoint and
        // not with an earlier pass's result.
        m_side->m_pAnalyticsBatch->SetEndpoint("https://old.example/a", "app", "k");
        CDebugMenuChanges menu;
        // Subscribed before the match opens, so the single change expected below covers opening
        // and teardown together.
        menu.Subscribe(m_side->m_pEventManager);
        std::unique_ptr<CGameScreen> screen = Open(false, false);
        EXPECT_TRUE(m_sent.empty()) << "no startGame or powerLoadout";
        EXPECT_FALSE(QFAnalytics::Instance()->IsEventGroupSelected(0));
        EXPECT_FALSE(QFAnalytics::Instance()->IsEventGroupSelected(2));
        const std::string url = c.url;
        // Has to be given before Uninit, which asks for the setting. The lambda holds its own copy
        // of the address.
        screen->SetAnalyticsSettingSource(
            [url] {
                return json_spirit::mValue(json_spirit::mObject{{"url", url}, {"throttle_percentage", 100}});
            });
        screen->Uninit();
        EXPECT_TRUE(QFAnalytics::Instance()->IsEventGroupSelected(0));
        EXPECT_TRUE(QFAnalytics::Instance()->IsEventGroupSelected(2));
        EXPECT_EQ(m_side->m_pAnalyticsBatch->GetEndpoint(), c.endpoint);
        EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("in_game"), "NO");
        EXPECT_EQ(menu.flags, (std::vector<std::uint32_t>{0x1000001u}));
    }
}

// Every way out of a sandbox match gives its groups back once: taken down, or deleted without being taken down.
TEST_F(GameScreenAnalytics, ASandboxGivesItsGroupsBackOnceHoweverItGoes)
{
    m_rules.m_values.sandboxGame = 1;
    for (const bool takenDown : {true, false})
    {
        SCOPED_TRACE(takenDown);
        std::unique_ptr<CGameScreen> screen = Open(false, false);
        ASSERT_FALSE(QFAnalytics::Instance()->IsEventGroupSelected(0));
        ASSERT_FALSE(QFAnalytics::Instance()->IsEventGroupSelected(2));
        if (takenDown)
        {
            screen->Uninit();
            // Turned off again elsewhere after the match: the deletion leaves it so.
            QFAnalytics::Instance()->SetEventGroupSelected(false, 2);
        }
        // After Uninit this must change no group. Without Uninit, the deletion itself has to
        // switch them back on.
        screen.reset();
        EXPECT_TRUE(QFAnalytics::Instance()->IsEventGroupSelected(0));
        // Group 2 stays off in the first pass, where it was switched off after teardown, and is on
        // in the second, where the deletion gave it back.
        EXPECT_EQ(QFAnalytics::Instance()->IsEventGroupSelected(2), !takenDown);
        // Puts back what the first pass switched off by hand, so the next pass starts with the
        // group on.
        QFAnalytics::Instance()->SetEventGroupSelected(true, 2);
    }
}

// Side 0 uses the fixture's bundle and side 1 one that the screen made. Uninit empties both slots,
// but the fixture's bundle lives on and is inspected afterwards for leftovers of the match.
TEST_F(GameScreenAnalytics, TeardownDeletesTheSideBundlesTheScreenMade)
{
    auto screen = std::make_unique<CGameScreen>(m_side.get());
    auto *packet = new SGameScreenPacket();
    packet->sideIndex = 0;
    screen->Init(packet);
    screen->SetBundle(0, m_side.get());
    screen->SetBundle(1, screen->CreateSideSystemPointers());
    ASSERT_NE(screen->GetBundle(1), nullptr);
    // A pop still showing on the local board when the match is left.
    CTextureManager textures(nullptr, nullptr);
    SZorbManagerSide zorbSide;
    zorbSide.textures = &textures;
    // The manager gets its textures before the floating text is made.
    m_side->m_pZorbManager->SetSide(zorbSide);
    m_side->m_pZorbManager->CreatePopText();
    ASSERT_NE(m_side->m_pZorbManager->GetPopText(), nullptr);
    m_side->m_pZorbManager->GetPopText()->ShowPop(CVec2(10.0f, 10.0f));
    ASSERT_EQ(m_side->m_pZorbManager->GetPopText()->CountActive(), 1u);
    ASSERT_NE(screen->GetDefaultTower(), nullptr) << "made at Init";
    screen->Uninit();
    EXPECT_EQ(screen->GetBundle(0), nullptr);
    EXPECT_EQ(screen->GetBundle(1), nullptr);
    EXPECT_EQ(m_side->m_taskSide.match, nullptr) << "the screen's bundle no longer points into the match";
    // The text object itself is still there; what is cleared is the pop it was showing.
    EXPECT_EQ(m_side->m_pZorbManager->GetPopText()->CountActive(), 0u) << "the floating texts are cleared";
    EXPECT_EQ(screen->GetDefaultTower(), nullptr);
    // Deleted here because textures was declared after the screen and would otherwise be destroyed
    // before it.
    screen.reset();
}

// A side index of -1 opens the match as a watcher, and no bundle is set for a side. Uninit must
// still clear the bundle the screen was constructed with.
TEST_F(GameScreenAnalytics, LeavingAWatchedMatchLetsTheScreensBundleDropTheMatch)
{
    auto screen = std::make_unique<CGameScreen>(m_side.get());
    auto *packet = new SGameScreenPacket();
    packet->sideIndex = -1;
    screen->Init(packet);
    // Stands for a tower left over from the watched match; Uninit has to empty the manager's list.
    m_side->m_pTowerManager->Add(new CBaseTower(m_towerIds));
    ASSERT_EQ(m_side->m_pTowerManager->GetObjects().size(), 1u);
    screen->Uninit();
    EXPECT_TRUE(m_side->m_pTowerManager->GetObjects().empty());
    EXPECT_EQ(m_side->m_pGameRules, nullptr) << "the match's rules are forgotten";
    screen.reset();
}
} // namespace GameScreenAnalyticsTestDetail
