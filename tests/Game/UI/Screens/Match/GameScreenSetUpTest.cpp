/*
 * Tests how a match screen gets from its inputs to the moment it may be revealed. Most choices are
 * static functions of CGameScreen that take plain values, so tables of cases check them without
 * building a screen. The packet builders turn recorded streams, metadata and a catalog of shipped
 * names into an SGameScreenPacket; tests further down give such a packet to Init on a real screen.
 * The handshake tests then link two screens through their record senders and call StartLoading,
 * Activate and IsReadyToReveal in that order, with clock and link under the test's control. Side
 * bundles, HUD locks and the no-entry area follow.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"

#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Support/LogCapture.h"
#include "Support/RecordingBytes.h"
#include "Support/DataArchiveMount.h"
#include "Support/MatchSide.h"
#include "Support/TempFolder.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace GameScreenSetUpTestDetail
{
using tLayout = CGameScreen::SBoardLayout;
using eKind = CGameScreen::eControllerKind;

// A board is at most 240 wide, and the two meet at one shared edge. At width 1024 that edge is
// 512, which gives 272 to 752; at 400 two full boards do not fit, so each gets 200. On a wide
// phone the strip takes the local player's side: with strip 60, local side 1 ends the boards at
// 568 - 60 = 508 and local side 0 starts them at 60. Watching and card battles ignore the strip
// and centre on 284.
TEST(GameScreenSetUp, BoardLayoutOnTabletsPhonesAndWidePhones)
{
    struct Case
    {
        const char *what;
        float width;
        float height;
        bool widePhone;
        bool cardBattle;
        std::int32_t localSide;
        float strip;
        std::array<float, 4> board0;
        std::array<float, 4> board1;
    };
    const Case cases[] = {
        {"1024 wide", 1024.0f, 768.0f, false, false, 0, 0.0f, {272, 512, 0, 320}, {512, 752, 0, 320}},
        {"400 wide", 400.0f, 300.0f, false, false, 1, 0.0f, {0, 200, 0, 320}, {200, 400, 0, 320}},
        {"wide phone, local 1: strip at the right", 568.0f, 320.0f, true, false, 1, 60.0f,
         {28, 268, 0, 320}, {268, 508, 0, 320}},
        {"wide phone, local 0: strip at the left", 568.0f, 320.0f, true, false, 0, 60.0f,
         {60, 300, 0, 320}, {300, 540, 0, 320}},
        {"wide phone watching: centred", 568.0f, 320.0f, true, false, -1, 60.0f, {44, 284, 0, 320}, {284, 524, 0, 320}},
        {"wide phone card battle: centred", 568.0f, 320.0f, true, true, 0, 60.0f, {44, 284, 0, 320},
         {284, 524, 0, 320}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const tLayout layout = CGameScreen::ComputeBoardLayout(c.width, c.height, c.widePhone, c.cardBattle,
                                                               c.localSide, c.strip);
        EXPECT_EQ(layout.boards[0], c.board0);
        EXPECT_EQ(layout.boards[1], c.board1);
        // The play field runs from the left edge of board 0 to the right edge of board 1, so a gap
        // or an overlap in the middle would not show here; the two board checks above catch that.
        EXPECT_EQ(layout.playField, (std::array<float, 4> {c.board0[0], c.board1[1], 0.0f, c.board0[3]}));
    }
}

// Every display simulates in the same two boards; the view puts them where the display's layout has them, and
// a touch there comes back to the same board point.
TEST(GameScreenSetUp, TheSimulationsBoardsAreShownWhereTheDisplayLaysThemOut)
{
    // SimulationLayout takes no arguments, so its boards cannot depend on the display or on which
    // side is local.
    const tLayout simulation = CGameScreen::SimulationLayout();
    EXPECT_EQ(simulation.boards[0], (std::array<float, 4> {0, 240, 0, 320}));
    EXPECT_EQ(simulation.boards[1], (std::array<float, 4> {240, 480, 0, 320}));
    struct Case
    {
        const char *what;
        float width;
        float height;
        bool widePhone;
        std::int32_t localSide;
        float strip;
        CVec2 offset;
        float scale;
    };
    // The offset and scale follow from the room left for two boards of 240. The tablet has 512 -
    // 480 = 32 to spare, half of it on the left. A strip of 88 leaves exactly 480 of 568. At 520
    // it leaves 432, so the scale is 432 / 480 = 0.9; the height shrinks to 288 and the spare 32
    // is split, which gives the y offset of 16.
    const Case cases[] = {
        {"phone 480", 480.0f, 320.0f, false, 0, 0.0f, {0, 0}, 1.0f},
        {"tablet 512x384", 512.0f, 384.0f, false, 1, 0.0f, {16, 0}, 1.0f},
        {"wide phone, local 0", 568.0f, 320.0f, true, 0, 88.0f, {88, 0}, 1.0f},
        {"wide phone, local 1", 568.0f, 320.0f, true, 1, 88.0f, {0, 0}, 1.0f},
        {"wide phone too narrow for full boards", 520.0f, 320.0f, true, 0, 88.0f, {88, 16}, 0.9f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const tLayout display = CGameScreen::ComputeBoardLayout(c.width, c.height, c.widePhone, false, c.localSide,
                                                                c.strip);
        const CGameScreen::SBoardView view = CGameScreen::ComputeBoardView(display);
        EXPECT_NEAR(view.offset.x, c.offset.x, 1e-4f);
        EXPECT_NEAR(view.offset.y, c.offset.y, 1e-4f);
        EXPECT_NEAR(view.scale, c.scale, 1e-6f);
        // The view counts as identity only when it neither moves nor scales. That holds for the
        // 480 phone and also for the wide phone with local side 1, where the strip is on the right
        // and the boards still start at 0.
        EXPECT_EQ(view.IsIdentity(), c.offset.x == 0.0f && c.offset.y == 0.0f && c.scale == 1.0f);
        for (std::size_t side = 0; side < 2; ++side)
        {
            const std::array<float, 4> shown = view.RectToScreen(simulation.boards[side]);
            // Only the left and right edges are compared with the layout. In the narrow case board
            // 1 starts at 88 + 0.9 * 240 = 304, as the layout says, but vertically the shown board
            // covers 16 to 304, which is the view's own doing. The way back below checks all four
            // edges.
            EXPECT_NEAR(shown[0], display.boards[side][0], 1e-3f);
            EXPECT_NEAR(shown[1], display.boards[side][1], 1e-3f);
            const std::array<float, 4> back = view.RectToBoard(shown);
            for (std::size_t edge = 0; edge < 4; ++edge)
                EXPECT_NEAR(back[edge], simulation.boards[side][edge], 1e-3f) << edge;
        }
        // Here the trip starts on the screen instead of on the board. The second point has
        // fractions, so a conversion that rounded to whole units would miss the tolerance of
        // 0.001.
        for (const CVec2 touch : {CVec2(100.0f, 50.0f), CVec2(333.5f, 301.25f)})
        {
            const CVec2 back = view.ToScreen(view.ToBoard(touch));
            EXPECT_NEAR(back.x, touch.x, 1e-3f);
            EXPECT_NEAR(back.y, touch.y, 1e-3f);
        }
    }
}

// The rules apply in a fixed order. Without a local side (-1) both controllers are Network,
// whatever the list or the ghost option says. Otherwise the local side is Player, and the other
// side is CommandList if a list is named, else Ghost if the option is set, else Network. The last
// row shows that the result is indexed by side, not by local and opponent.
TEST(GameScreenSetUp, ControllersCommandListBeatsGhostBeatsNetwork)
{
    struct Case
    {
        const char *what;
        std::int32_t localSide;
        const char *commandList;
        bool ghost;
        std::array<eKind, 2> kinds;
    };
    const Case cases[] = {
        {"watching", -1, "", false, {eKind::Network, eKind::Network}},
        {"watching a ghost with a list", -1, "List", true, {eKind::Network, eKind::Network}},
        {"online", 0, "", false, {eKind::Player, eKind::Network}},
        {"ghost", 0, "", true, {eKind::Player, eKind::Ghost}},
        {"command list over ghost", 0, "Tutorial", true, {eKind::Player, eKind::CommandList}},
        {"command list, local 1", 1, "Tutorial", false, {eKind::CommandList, eKind::Player}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CGameScreen::ChooseControllers(c.localSide, c.commandList, c.ghost), c.kinds);
    }
}

TEST(GameScreenSetUp, GhostOptionBytesSetBothSidesCooldownAndTheLocalRulesFlag)
{
    // The two options get opposite values in each pass, so reading one in place of the other would
    // fail. The cooldown goes to both rule objects, while the rule flag reaches only the local
    // one: the opponent's canSendZorbs stays true in both passes.
    for (const bool cooldown : {true, false})
    {
        SCOPED_TRACE(cooldown ? "option set" : "option clear");
        SGameRulesInfo info;
        // 2.5 is neither of the two expected results, so the test also proves that a clear option
        // writes 0 instead of leaving the old cooldown alone.
        info.powerGlobalCooldown = 2.5f;
        CGameRules local(info);
        CGameRules opponent(info);
        SGameScreenPacket packet;
        packet.ghostPowerCooldown = cooldown;
        packet.ghostRuleFlag = !cooldown;
        CGameScreen::ApplyGhostRules(packet, &local, &opponent);
        EXPECT_EQ(local.m_values.powerGlobalCooldown, cooldown ? 4.0f : 0.0f);
        EXPECT_EQ(opponent.m_values.powerGlobalCooldown, cooldown ? 4.0f : 0.0f);
        EXPECT_EQ(local.m_values.canSendZorbs, !cooldown);
        EXPECT_TRUE(opponent.m_values.canSendZorbs);
    }
}

// A forced hand is the first five cards of the deck in deck order. The card forced to come next
// depends on the mode: normally it is the sixth, but a tutorial names card "9" if the deck has it
// and otherwise leaves the name empty. A deck of five has no sixth card, so it also gives an empty
// name. Without forcing, both results are empty even in a tutorial.
TEST(GameScreenSetUp, ForcedStartingHand)
{
    const std::vector<std::string> plain {"a", "b", "c", "d", "e", "f", "g"};
    const std::vector<std::string> withNine {"a", "b", "c", "d", "e", "f", "9"};
    const std::vector<std::string> firstFive {"a", "b", "c", "d", "e"};
    struct Case
    {
        const char *what;
        // This is a reference, so the decks above must outlive the table.
        const std::vector<std::string> &deck;
        bool force;
        bool tutorial;
        std::vector<std::string> hand;
        std::string next;
    };
    const Case cases[] = {
        {"not forced", plain, false, true, {}, ""},
        {"forced: the sixth card comes next", plain, true, false, firstFive, "f"},
        {"tutorial without card 9 forces none", plain, true, true, firstFive, ""},
        {"tutorial with card 9", withNine, true, true, firstFive, "9"},
        {"short deck", firstFive, true, false, firstFive, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const CGameScreen::SStartingHand hand = CGameScreen::ChooseStartingHand(c.deck, c.force, c.tutorial);
        EXPECT_EQ(hand.hand, c.hand);
        EXPECT_EQ(hand.nextCard, c.next);
    }
}

TEST(GameScreenSetUp, RulePopupOnlyForAnUnseenRuleSetWithRules)
{
    SRuleSetInfo rules;
    rules.name = "DoubleCash";
    rules.displayName = "Double Cash";
    rules.rules = {"DoubleCash"};
    SRuleSetInfo empty = rules;
    empty.rules.clear();
    const auto seenNone = [](const std::string &) { return false; };
    // The seen check is asked with name and display name joined by an underscore. The two differ
    // by a space here, so a key built from one of them alone, or in the other order, would not
    // match and the popup would be queued again.
    const auto seenIt = [](const std::string &key) { return key == "DoubleCash_Double Cash"; };
    EXPECT_TRUE(CGameScreen::ShouldQueueRulePopup(&rules, false, seenNone));
    EXPECT_FALSE(CGameScreen::ShouldQueueRulePopup(&rules, false, seenIt)) << "seen";
    EXPECT_FALSE(CGameScreen::ShouldQueueRulePopup(&empty, false, seenNone)) << "no rules";
    EXPECT_FALSE(CGameScreen::ShouldQueueRulePopup(nullptr, false, seenNone)) << "unknown rule set";
    EXPECT_FALSE(CGameScreen::ShouldQueueRulePopup(&rules, true, seenNone)) << "tutorial";
}

// A number beyond the known types yields "Sandbox" instead of failing, as 99 shows. The challenge
// flag only puts a prefix in front of the usual name, so type 1 becomes "Challenge_Defense".
TEST(GameScreenSetUp, GameTypeNamesClampAndChallenge)
{
    EXPECT_EQ(CGameScreen::GameTypeName(0, false), "Assault");
    EXPECT_EQ(CGameScreen::GameTypeName(3, false), "CardBattle");
    EXPECT_EQ(CGameScreen::GameTypeName(99, false), "Sandbox");
    EXPECT_EQ(CGameScreen::GameTypeName(1, true), "Challenge_Defense");
}

// Two recorded streams and the metadata of a private Assault match.
struct SEntryFixture
{
    // Builds a valid entry that a test can then spoil in one place. The map, the player names and
    // the private flag come from the streams, while the mode, the extra rules and the loadouts
    // come from the metadata.
    SEntryFixture()
    {
        clients = std::make_shared<Replays::tSpectateClients>();
        SSendingPlayerInfo first;
        first.RequestFlag = 1; // a private match
        first.MapName = "Meadow";
        first.PlayerName = "First";
        recording_bytes::ReadyRecordingClient((*clients)[0], first, 3);
        SSendingPlayerInfo second;
        second.PlayerName = "Second";
        recording_bytes::ReadyRecordingClient((*clients)[1], second);
        metadata.match_game_mode_string = "Assault";
        metadata.rules = {"DoubleCash"};
        metadata.players[0].loadout = {"Dart", "Tack"};
        metadata.players[1].loadout = {"Bomb"};
        // Only the modes named by the metadata are known here. The packets below also contain
        // default, difficulty, ghost or private mode files that this function denies, so those
        // must not lead to a refusal.
        catalog.hasModeFile = [](const std::string &file) {
            return file == "Modes/Assault.mode" || file == "Modes/DoubleCash.mode";
        };
        catalog.hasMap = [](const std::string &map) { return map == "Meadow"; };
        // The answer is made from the first tag, so "DoubleCash" gives "DoubleCashSet". That lets
        // a test see that the metadata's rules were passed on and the answer stored.
        catalog.bestRuleSet = [](const std::vector<std::string> &tags) {
            return tags.empty() ? std::string() : tags.front() + "Set";
        };
    }

    Replays::tSharedSpectateClients clients;
    SMatchMetadata metadata;
    CGameScreen::SEntryCatalog catalog;
};

// The local player always takes side 0 and the recorded opponent side 1. Both loadouts come from
// the metadata; the skin and farm inventory of side 0 come from the local player's data, and those
// of the ghost are not taken over from it.
TEST(GameScreenEntries, GhostMatchFromRecordedStreams)
{
    SEntryFixture fixture;
    CGameScreen::SGhostLocalPlayer local;
    local.projectileSkin = "Gold";
    local.farmInventory = {2, 3};
    const auto packet = CGameScreen::BuildGhostPacket("m1", fixture.clients, fixture.metadata, fixture.catalog, local,
                                                      30, 100, 50, 7, {1, 0});
    ASSERT_NE(packet, nullptr);
    // The whole list is compared because the order counts as well: default, difficulty, main mode,
    // extra rules, and the ghost mode last.
    EXPECT_EQ(packet->gameModeFiles,
              (std::vector<std::string> {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode",
                                         "Modes/DoubleCash.mode", "Modes/Ghost.mode"}))
        << "never the private mode, even for a private recording";
    EXPECT_FALSE(packet->onlineMatch);
    EXPECT_EQ(packet->sideIndex, 0);
    EXPECT_EQ(packet->roomValue, 3);
    EXPECT_EQ(packet->roomRules, "DoubleCashSet");
    EXPECT_EQ(packet->targetRound, 30u);
    EXPECT_EQ(packet->localStartingLives, 100);
    EXPECT_EQ(packet->opponentStartingLives, 50);
    EXPECT_EQ(packet->challengeReward, 7);
    // The final argument {1, 0} holds the two option bytes; they arrive here as true and false.
    // ApplyGhostRules later reads these two packet fields.
    EXPECT_TRUE(packet->ghostPowerCooldown);
    EXPECT_FALSE(packet->ghostRuleFlag);
    EXPECT_EQ(packet->players[0].towerLoadout, (std::vector<std::string> {"Dart", "Tack"}));
    EXPECT_EQ(packet->players[0].projectileSkin, "Gold");
    EXPECT_EQ(packet->players[0].farmInventory, (std::array<std::int32_t, 2> {2, 3}));
    const SPlayerMatchInfo &ghost = packet->players[1];
    // All name fields of the ghost, and its player id, carry one fixed name. The recorded name
    // "Second" must not appear in any of them, unlike in a spectated match.
    for (const std::string *name : {&ghost.stats.Name, &ghost.text0, &ghost.text1, &ghost.text2, &ghost.playerId})
        EXPECT_EQ(*name, "Ruzirozov Avev");
    EXPECT_EQ(ghost.farmInventory, (std::array<std::int32_t, 2> {0, 0}));
    EXPECT_EQ(ghost.towerLoadout, (std::vector<std::string> {"Bomb"}));
    // The packet holds the same shared streams, not a copy, so it keeps them alive along with the
    // fixture.
    EXPECT_EQ(packet->spectateClients, fixture.clients);
}

TEST(GameScreenEntries, SpectatePacketWatchesBothSidesAndAddsThePrivateMode)
{
    // The first stream is marked private, and that alone adds the last mode file. The same fixture
    // in the ghost test above adds none.
    SEntryFixture fixture;
    auto tournament = std::make_shared<Tournament::STournamentPublicData>();
    const auto packet =
        CGameScreen::BuildSpectatePacket("m2", fixture.clients, fixture.metadata, tournament, fixture.catalog);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->gameModeFiles.back(), "Modes/Private.mode");
    EXPECT_EQ(packet->sideIndex, -1);
    EXPECT_TRUE(packet->onlineMatch);
    EXPECT_EQ(packet->matchData.matchId, "m2");
    EXPECT_EQ(packet->tournament.state.state, Tournament::ETournamentState::Pending)
        << "a public record waiting for its start time is pending";
    EXPECT_EQ(packet->players[1].stats.Name, "Second");
    EXPECT_EQ(packet->players[1].text0, "Second");
}

// Each row spoils exactly one name and leaves the others valid, so the log text shows which check
// refused the entry. The second row keeps a good main mode and spoils the extra rule, which proves
// that the extra rules are looked up too. A refusal returns null and writes a single line.
TEST(GameScreenEntries, UnshippedNamesRefuseTheEntryWithOneLogLine)
{
    struct Case
    {
        const char *what;
        std::string mode;
        std::string extra;
        std::string map;
        const char *logged;
    };
    const Case cases[] = {
        {"mode climbing out", "../x", "DoubleCash", "Meadow", "the mode '../x' is not shipped"},
        {"unknown mode", "Assault", "Nowhere", "Meadow", "the mode 'Nowhere' is not shipped"},
        {"map with a path", "Assault", "DoubleCash", "../Meadow", "the map '../Meadow' is not shipped"},
        {"unknown map", "Assault", "DoubleCash", "Desert", "the map 'Desert' is not shipped"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SEntryFixture fixture;
        fixture.metadata.match_game_mode_string = c.mode;
        fixture.metadata.rules = {c.extra};
        // The fixture has already filled stream 0 with the map "Meadow". A fresh client takes its
        // place before the new map name is written, so the stream holds one player record and not
        // two.
        SSendingPlayerInfo first;
        first.MapName = c.map;
        (*fixture.clients)[0] = Replays::CSpectateClient(0);
        recording_bytes::ReadyRecordingClient((*fixture.clients)[0], first);
        // The capture starts after the streams are prepared, so that the count covers the entry
        // alone.
        CLogCapture log;
        EXPECT_EQ(CGameScreen::BuildSpectatePacket("m", fixture.clients, fixture.metadata, nullptr, fixture.catalog),
                  nullptr);
        EXPECT_EQ(log.Count("Match entry refused"), 1u) << log.Text();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

// Two match screens whose records reach each other through the network-message translator, as the relay
// delivers them; a link can be cut.
class GameScreenHandshake : public testing::Test
{
protected:
    // The disconnect helper takes a plain function as its clock, which cannot capture the fixture;
    // hence the time is static. It outlives each test, so the constructor sets it back to 0.
    static double s_clock;
    static double Clock() { return s_clock; }

    GameScreenHandshake()
    {
        s_clock = 0.0;
        for (std::size_t i = 0; i < 2; ++i)
        {
            CGameSystemPointers &bundle = *m_sides[i];
            // The helper with the test clock must be in the bundle before the screen is created,
            // so that the screen never works with the one it replaces. The new helper also needs
            // its pointer back to the bundle.
            delete bundle.m_pDisconnectHelper;
            bundle.m_pDisconnectHelper = new CDisconnectHelper(&GameScreenHandshake::Clock);
            bundle.m_pDisconnectHelper->SetSystemPointers(&bundle);
            m_screens[i] = std::make_unique<CGameScreen>(&bundle);
            auto *packet = new SGameScreenPacket();
            packet->sideIndex = static_cast<std::int32_t>(i);
            packet->players[i].towerLoadout = {"Dart"};
            m_screens[i]->Init(packet);
            CEventManager *peer = m_sides[1 - i]->m_pEventManager;
            // A record is noted before the link is checked, so m_sent also holds the ones that get
            // lost on a cut link. Tests can thus count what a screen tried to send, apart from
            // what arrived.
            m_screens[i]->SetRecordSender([this, i, peer](const SNetworkEventData &record) {
                m_sent[i].push_back(record.Type);
                if (!m_linkUp)
                    return;
                // The record goes through its binary form and the translator, not straight to the
                // peer as an object. A field that is missing from the written bytes would
                // therefore be missing on the other side as well.
                std::ostringstream bytes;
                record.WriteBinary(bytes);
                NetworkMessageTranslator(peer, LegacyNet::CGameEventNetworkMessage(bytes.str()),
                                         LegacyNet::CGameNetTickMessage());
            });
            // The test reads m_queueUp at each call, so a test may change it after the screens
            // exist.
            m_screens[i]->SetConnectionTest([this] { return m_queueUp; });
        }
    }

    std::size_t LoadedSent(std::size_t side) const
    {
        return static_cast<std::size_t>(std::count(m_sent[side].begin(), m_sent[side].end(), eNET_OpponentLoaded));
    }

    // The bundles are declared before the screens, so the screens are destroyed first, while the
    // bundles they point to still exist.
    std::array<CTestMatchSide, 2> m_sides;
    std::array<std::unique_ptr<CGameScreen>, 2> m_screens;
    std::array<std::vector<std::int32_t>, 2> m_sent;
    bool m_linkUp = true;
    bool m_queueUp = true;
};

double GameScreenHandshake::s_clock = 0.0;

// The order of the two sides is the point: side 0 finishes loading before side 1 listens, so its
// first report is lost and must be repeated. In total side 0 sends two reports, the lost one and
// the answer, and side 1 sends one. No frame is processed in between, so the exchange completes
// within these calls.
TEST_F(GameScreenHandshake, EachSendsLoadedOnceAndAnswersOnceWhenTheOtherHadNotHeardIt)
{
    // Side 1 is not listening yet when side 0 reports: its record is lost.
    m_screens[0]->StartLoading();
    m_screens[0]->Activate();
    EXPECT_FALSE(m_screens[0]->IsReadyToReveal());
    EXPECT_EQ(LoadedSent(0), 1u);
    EXPECT_TRUE(m_screens[0]->IsMatchInfoDeclared());

    m_screens[1]->StartLoading();
    m_screens[1]->Activate();
    // Side 1 reports (not having heard side 0); side 0 answers once, which side 1 now hears.
    EXPECT_TRUE(m_screens[1]->IsReadyToReveal());
    EXPECT_EQ(LoadedSent(1), 1u);
    EXPECT_EQ(LoadedSent(0), 2u);
    EXPECT_TRUE(m_screens[0]->IsOpponentLoaded());
    EXPECT_TRUE(m_screens[1]->IsOpponentLoaded());
    EXPECT_TRUE(m_screens[0]->IsReadyToReveal());
    // The counts are taken again after both screens were asked, because asking whether the screen
    // is ready must not send another report.
    EXPECT_EQ(LoadedSent(0), 2u);
    EXPECT_EQ(LoadedSent(1), 1u) << "the answer said it had heard side 1: no answer back";
    for (std::size_t side = 0; side < 2; ++side)
    {
        EXPECT_EQ(std::count(m_sent[side].begin(), m_sent[side].end(), eNET_OpponentDeclaredLoadout), 1)
            << "the loadout is declared once";
    }
}

// A failing connection test ends the wait without any time passing. The forced loss is what sets
// this case apart from an opponent that stays silent, where the reveal also comes but no loss is
// forced.
TEST_F(GameScreenHandshake, QueueDownAtTheRevealQuestionRevealsAtOnceWithForcedLoss)
{
    m_queueUp = false;
    m_screens[0]->StartLoading();
    m_screens[0]->Activate();
    EXPECT_TRUE(m_screens[0]->IsReadyToReveal());
    EXPECT_TRUE(m_sides[0]->m_pDisconnectHelper->IsForcedLoss());
}

TEST_F(GameScreenHandshake, SilentOpponentNoLongerHoldsTheRevealAfterTheReconnectWindow)
{
    m_linkUp = false;
    m_screens[0]->StartLoading();
    m_screens[0]->Activate();
    // The window is read from the helper's settings, so the test holds for any length above half a
    // second. The limit is inclusive: at window - 0.5 the screen still waits, at exactly window it
    // is ready.
    const double window = m_sides[0]->m_pDisconnectHelper->GetSettings().disconnectTimer;
    EXPECT_FALSE(m_screens[0]->IsReadyToReveal());
    s_clock = window - 0.5;
    EXPECT_FALSE(m_screens[0]->IsReadyToReveal());
    s_clock = window;
    EXPECT_TRUE(m_screens[0]->IsReadyToReveal());
    EXPECT_FALSE(m_sides[0]->m_pDisconnectHelper->IsForcedLoss());
}

// The clock stays at 0 throughout, so the second answer can only come from the reported disconnect
// and not from the window running out.
TEST_F(GameScreenHandshake, AnOpponentThatDroppedIsRevealedAtOnce)
{
    m_linkUp = false;
    m_screens[0]->StartLoading();
    m_screens[0]->Activate();
    EXPECT_FALSE(m_screens[0]->IsReadyToReveal());
    m_sides[0]->m_pDisconnectHelper->OnPlayerDisconnected(true);
    EXPECT_TRUE(m_screens[0]->IsReadyToReveal());
}

TEST_F(GameScreenHandshake, OfflineAndWatchingScreensAreReadyAndWatchingDeclaresNothing)
{
    // Neither screen is loaded or activated, and no opponent ever reports. Being offline, or
    // having side index -1, is enough to be ready.
    auto *offline = new SGameScreenPacket();
    offline->onlineMatch = false;
    CGameScreen screen(m_sides[0].get());
    screen.Init(offline);
    EXPECT_TRUE(screen.IsReadyToReveal());

    CGameScreen watching(m_sides[1].get());
    auto *watched = new SGameScreenPacket();
    watched->sideIndex = -1;
    watching.Init(watched);
    std::vector<std::int32_t> sent;
    // The sender is set after Init, so the list shows what the readiness question itself would
    // send.
    watching.SetRecordSender([&](const SNetworkEventData &record) { sent.push_back(record.Type); });
    EXPECT_TRUE(watching.IsReadyToReveal());
    EXPECT_TRUE(sent.empty());
}
} // namespace GameScreenSetUpTestDetail

namespace GameScreenSideBundleTestDetail
{
TEST(GameScreenSideBundles, OwnSystemsAndScratchProfileAndTheScreenBundlesSharedListsKept)
{
    // The inner scope destroys the screen, and its side bundles with it, before the screen's own
    // bundle. Only then can the checks at the end show that the shared bundle was left intact.
    CTestMatchSide screenBundle;
    {
        CGameScreen screen(screenBundle.get());
        CGameSystemPointers *side = screen.CreateSideSystemPointers();
        ASSERT_NE(side, nullptr);
        EXPECT_NE(side, screenBundle.get());
        EXPECT_EQ(side->m_pProfile->GetFileName(), CGameScreen::kSideProfileFile);
        EXPECT_NE(side->m_pProfile, screenBundle->m_pProfile);
        EXPECT_NE(side->m_pEventManager, screenBundle->m_pEventManager);
        EXPECT_NE(side->m_pZorbManager, screenBundle->m_pZorbManager);
        EXPECT_NE(side->m_pTowerManager, screenBundle->m_pTowerManager);
        EXPECT_NE(side->m_pDisconnectHelper, screenBundle->m_pDisconnectHelper);
        EXPECT_NE(side->m_pRoundFactory, nullptr);
        // The track and rule set lists are the same objects in both bundles, so tearing down a
        // side bundle must not delete them.
        EXPECT_EQ(side->m_pTrackList, screenBundle->m_pTrackList);
        EXPECT_EQ(side->m_pRuleSetList, screenBundle->m_pRuleSetList);
        // The first bundle is still alive at this point, so a different address really means a
        // second object.
        EXPECT_NE(screen.CreateSideSystemPointers(), side) << "each call makes a new bundle";
    }
    // The screen's bundle still works after the side bundles went.
    EXPECT_EQ(screenBundle->m_pDisconnectHelper->m_pSystemPointers, screenBundle.get());
    EXPECT_EQ(screenBundle->m_pGiftingManager->m_pSystemPointers, screenBundle.get());
}
} // namespace GameScreenSideBundleTestDetail

// Placement screens raise the tower pick lock as they open and lower it as they close; the end-of-match screen
// and the tutorial do the same with the button lock. Neither count goes below 0.
TEST(GameHudScreenLocks, OpenAndCloseCountsNeverGoBelowZero)
{
    // Counting locks needs no game systems, so the HUD can do without a bundle.
    CGameHudScreen_Phone hud(nullptr);
    struct SLockStep
    {
        std::int32_t delta;
        std::int32_t expected;
    };
    // A decrease below 0 is cut off and not remembered. After the extra -1 at 0, +2 gives 2 and
    // not 1; after -5 from 2, +1 gives 1 and not -2.
    const SLockStep steps[] = {{+1, 1}, {+1, 2}, {-1, 1}, {-1, 0}, {-1, 0}, {+2, 2}, {-5, 0}, {+1, 1}};
    for (const SLockStep &step : steps)
    {
        hud.AdjustTowerPickLock(step.delta);
        hud.AdjustButtonLock(step.delta);
        EXPECT_EQ(hud.GetTowerPickLocks(), step.expected);
        EXPECT_EQ(hud.GetButtonLocks(), step.expected);
    }
}

namespace GameScreenNoEntryTestDetail
{
// The no-entry area lies over the opponent's board, side 1's while side 0 plays; hidden when the packet says.
TEST(GameScreenNoEntryArea, OverTheOpponentsBoardUnlessThePacketHidesIt)
{
    CTempFolder folder {"zg_no_entry"};
    // Both variables are set before the file access is created, so user data and cache are looked
    // up in the temporary folder and not in the real home directory.
    setenv("XDG_DATA_HOME", (folder.Path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder.Path() / "cache").c_str(), 1);
    CDesktopFileIO files("zgtest", QF_SOURCE_DIR);
    // The layouts ship in the data archive.
    ASSERT_TRUE(MountDataArchive(files));
    CTextureLoader loader(&files);
    CTextureManager textures(&loader, &files);
    // The engine pointers refer to locals of this test. They are declared outside the loop so that
    // they outlive each bundle and screen made from them.
    IBasePointers engine;
    engine.m_pFileIO = &files;
    engine.m_pTextureManager = &textures;
    struct SCase
    {
        std::int32_t localSide;
        bool hide;
        float expectedX; // 0: none
    };
    // The expected x is the centre of the opponent's board in the simulation's layout: board 1
    // covers 240 to 480, so 360; board 0 covers 0 to 240, so 120. As neither centre is 0, that
    // value can stand for "no area".
    for (const SCase &entry : {SCase {0, false, 360.0f}, SCase {1, false, 120.0f}, SCase {0, true, 0.0f}})
    {
        CTestMatchSide bundle(engine);
        CGameScreen screen(bundle.get());
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = entry.localSide;
        packet->hideNoEntryArea = entry.hide;
        screen.Init(packet);
        const CCompoundSprite *area = screen.GetNoEntryArea();
        if (entry.expectedX == 0.0f)
        {
            EXPECT_EQ(area, nullptr);
            continue;
        }
        ASSERT_NE(area, nullptr) << "local side " << entry.localSide;
        EXPECT_EQ(area->GetPosition().x, entry.expectedX);
        // Half of the board height of 320, so the position is the middle of the area and not a
        // corner.
        EXPECT_EQ(area->GetPosition().y, 160.0f);
    }
}
} // namespace GameScreenNoEntryTestDetail

namespace GameScreenGhostLocalTestDetail
{
// This is the source of the SGhostLocalPlayer that BuildGhostPacket takes. The equipped skin and
// the list of unlocked skins are separate fields, and a profile without farm items gives zeros.
TEST(GameScreenEntries, AGhostMatchTakesTheLocalPlayersSkinsAndStatisticsFromTheProfile)
{
    CPlayerProfileV1 profile;
    profile.m_unlocks.ProjectileSkin = "Fire";
    profile.m_unlocks.ProjectileSkinUnlocks = {"Fire", "Ice"};
    const CGameScreen::SGhostLocalPlayer local = CGameScreen::GhostLocalPlayer(profile);
    EXPECT_EQ(local.projectileSkin, "Fire");
    EXPECT_EQ(local.skins, (std::vector<std::string> {"Fire", "Ice"}));
    EXPECT_EQ(local.stats.Name, profile.GetDisplayName());
    EXPECT_EQ(local.farmInventory, (std::array<std::int32_t, 2> {0, 0}));
}
} // namespace GameScreenGhostLocalTestDetail
