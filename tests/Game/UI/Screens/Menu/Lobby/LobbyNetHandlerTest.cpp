/*
 * Checks how a lobby handler announces itself, answers its peer, and accepts or refuses what it
 * receives. LobbyNetPair joins two real queues through a loopback relay: each frame moves bytes,
 * turns received messages into events on that side's event manager, and then lets the handlers
 * run. Tests of a single side skip the relay and post events or raw messages straight to one
 * SLobbySide without a queue. LobbyLoadoutPair adds a loadout module on top of each handler, so a
 * button press on one device can be followed to the other. In the paired tests the order matters:
 * connect the queues, start the handlers, then build the loadout seats.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_BackOut.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_TowerSelect.h"
#include "LobbyTestSupport.h"
#include "Math/Transitions/Transitions.h"
#include "Support/MatchSide.h"
#include "Platform/Shared/GameTime.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "servers/Relay/LoopbackRelay.h"
#include "Framework/Quillframe/Networking/Support/NetPump.h"
#include "Graphics/Buttons/BaseButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace lobby_net_test
{
// Map names in received records are checked against this list, so "Canyon" is accepted and
// "Elsewhere" is refused.
const std::vector<std::string> kMaps = {"Lagoon", "Canyon"};

// Each known type is a single bit. A value such as 6, which is 2 and 4 together, is therefore not
// a type and is refused, as is 64.
bool KnownTowerType(std::uint64_t type)
{
    return type == 1 || type == 2 || type == 4 || type == 8 || type == 16;
}

// The predicates stand in for the game's tables and set the limits that the refusal tests probe:
// power type 39 is the last one accepted and 40 the first refused. The queue may be null when a
// test posts events directly. localUserID stays unset here and is filled in by SLobbySide::Start.
SLobbyNetLinks TestLinks(CEventManager *events, CLegacyNetworkQueue *queue, const CLobbyRules *rules)
{
    SLobbyNetLinks links;
    links.events = events;
    links.queue = queue;
    links.rules = rules;
    links.roomIndex = 2;
    links.mapNames = kMaps;
    links.isRuleSet = [](const std::string &name) { return name == "Default" || name == "Blitz"; };
    links.isTowerName = [](const std::string &name) { return name == "DartTower" || name == "BombTower"; };
    links.isTowerType = KnownTowerType;
    links.isPowerType = [](std::uint64_t type) { return type < 40; };
    links.isCardName = [](const std::string &name) { return name == "C1" || name == "C2"; };
    // Two loaded packs of five messages.
    links.isChatMessage = [](std::uint32_t pack, std::uint32_t message) { return pack < 2 && message < 5; };
    return links;
}

// One device's lobby: its data, room and rules and, once started, its handler.
struct SLobbySide
{
    // The opponent's index decides the role: 1 makes this side player 0 and so the host, 0 makes
    // it the guest.
    SLobbySide(std::uint8_t opponentIndex, bool isPrivate) : lobby(&screenData, nullptr), rules(SLobbyRulesInfo{})
    {
        lobby.opponentIndex = opponentIndex;
        lobby.isPrivate = isPrivate;
        lobby.mapName = "Lagoon";
        lobby.matchData.matchId = "M1";
        room.name = "Arena";
        room.roomCRC = 77;
        room.roomTypes = {"Custom"};
    }

    // The handler is given pointers to this side's events, rules, lobby and room, so the side must
    // not go away before it. Rules and lobby fields that matter from the start are set before this
    // call.
    void Start(CLegacyNetworkQueue *queue, const std::string &userID)
    {
        SLobbyNetLinks links = TestLinks(&events, queue, &rules);
        links.localUserID = userID;
        handler = std::make_unique<CLobbyNetHandler>(std::move(links), &lobby, &room, true);
    }

    CEventManager events;
    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    // Declared last and therefore destroyed first, while the events, lobby, rules and room it
    // points at still exist.
    std::unique_ptr<CLobbyNetHandler> handler;
};

// Two lobbies whose queues the loopback relay pairs; each frame updates both and delivers what arrived.
class LobbyNetPair : public ::testing::Test
{
protected:
    LobbyNetPair() : relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair) {}

    // Waits by running whole frames, so a handler that is already started on the other side keeps
    // working meanwhile. The late guest test relies on this. The function returns void because
    // ASSERT_TRUE leaves it with a plain return, which ends this helper and not the test that
    // called it.
    void Connect(CLegacyNetworkQueue &queue)
    {
        SNetworkHost address;
        address.host = "localhost";
        address.port = relay.GetPort();
        queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, address);
        ASSERT_TRUE(PumpUntil([&] { Frame(0.02f); }, [&] { return queue.IsConnected(); }, 10s));
    }

    // Empties the queue in one go. The type is noted before the message is translated, so the
    // received lists hold refused records too, in order of arrival. A message without a network
    // event type is not listed but is still translated.
    void Deliver(CLegacyNetworkQueue &queue, SLobbySide &side, std::vector<std::int32_t> &types)
    {
        CNetworkMessage message;
        while (queue.Receive(message))
        {
            eNetworkEventType type = eNET_None;
            if (GetNetworkEventType(type, message))
                types.push_back(type);
            NetworkMessageTranslator(&side.events, message, LegacyNet::CGameNetTickMessage());
        }
    }

    // The order gives each handler this frame's arrivals before its own Process runs. The counter
    // goes up once per call and doubles as the clock that the closing test measures with.
    void Frame(float dt)
    {
        ++frame;
        hostQueue.Update(frame, dt);
        guestQueue.Update(frame, dt);
        manager.Update(dt);
        Deliver(hostQueue, host, hostReceived);
        Deliver(guestQueue, guest, guestReceived);
        // A side may have a connected queue but no handler yet, as when the guest joins late.
        if (host.handler)
            host.handler->Process(dt);
        if (guest.handler)
            guest.handler->Process(dt);
    }

    bool FrameUntil(const std::function<bool()> &done) { return PumpUntil([&] { Frame(0.02f); }, done, 10s); }

    // Counts on the relay's side, so it works with no guest listening. Every payload is tried as a
    // finished message, and ReadFrom fails on the other kinds, which then add 0.
    std::size_t FinishedMessages() const
    {
        std::size_t count = 0;
        for (const RelayCodec::Bytes &payload : relay.GetReceived())
        {
            CNetworkMessage message;
            message.SetBytes(payload.data(), payload.size());
            LegacyNet::CGameFinishedMessage finished;
            count += finished.ReadFrom(message) ? 1 : 0;
        }
        return count;
    }

    CLogCapture log;
    CLegacyNetConnectionManager manager;
    CLoopbackRelay relay;
    CLegacyNetworkQueue hostQueue {nullptr, 60.0f, 1000.0f, 1446, false, false};
    CLegacyNetworkQueue guestQueue {nullptr, 60.0f, 1000.0f, 1446, false, false};
    // Both sides come after the queues, so their handlers are destroyed before the queues they
    // send through. The opponent index of 1 makes this one the host.
    SLobbySide host {1, true};
    SLobbySide guest {0, true};
    std::vector<std::int32_t> hostReceived;
    std::vector<std::int32_t> guestReceived;
    std::uint32_t frame = 0;
};

std::size_t CountOf(const std::vector<std::int32_t> &types, std::int32_t type)
{
    return static_cast<std::size_t>(std::count(types.begin(), types.end(), type));
}

// What a received record may change, as one text.
std::string Snapshot(const SLobbyData &lobby, const RoomInfo &room)
{
    // Two equal texts are the proof that a refused record changed nothing. A field left out here
    // can change unnoticed, so one that the handler starts to write has to be added. Flags print
    // as 0 or 1, and the separators keep neighbouring lists from running together.
    std::ostringstream out;
    out << lobby.mapName << '|' << lobby.awaitingHostOptions << lobby.mapSkipRequested << lobby.skippedMapReceived
        << lobby.hostDataReceived << '|' << lobby.rematchMatchID << '|';
    for (const auto &loadout : lobby.towerLoadouts)
        for (std::int64_t tower : loadout)
            out << tower << ',';
    for (const auto &loadout : lobby.powerLoadouts)
        for (std::uint64_t power : loadout)
            out << power << ',';
    for (const std::string &card : lobby.opponentCards)
        out << card << ',';
    out << lobby.hasPendingCannedChat[0] << lobby.hasPendingCannedChat[1] << '|' << room.ruleSet << '|';
    for (const std::string &tower : room.restrictedTowers)
        out << tower << ',';
    out << json_spirit::write(room.additionalRules) << '|' << lobby.connected << lobby.opponentConnected
        << lobby.opponentReconnecting << lobby.forceDisconnected << lobby.opponentLobbyLoaded << lobby.matchReady;
    return out.str();
}

// A record as the peer's "GE" message carries it.
CNetworkMessage GameEventOf(const SNetworkEventData &record)
{
    // Goes through the record's own binary writer, so the receiving side has to decode it as it
    // would a message from a real peer.
    std::ostringstream out;
    record.WriteBinary(out);
    return LegacyNet::CGameEventNetworkMessage(out.str());
}

// Skips the byte decoding and hands the handler a typed record, so what is tested is the handler's
// own checks. kType has to be spelled out at the call, because it can't be deduced from a type
// nested inside CGameNetworkEvent.
template <eNetworkEventType kType> void Post(CEventManager &events, const typename CGameNetworkEvent<kType>::tRecord &record)
{
    events.SendEvent(new CGameNetworkEvent<kType>(&record));
}
} // namespace lobby_net_test

using namespace lobby_net_test;

TEST_F(LobbyNetPair, SimultaneousStartsReplyOnceEach)
{
    Connect(hostQueue);
    Connect(guestQueue);
    // Both clients must be on the relay before either handler starts. An announcement made while
    // alone does not reach a peer that joins later, and the counts below would then differ.
    ASSERT_TRUE(relay.WaitForClients(2, 5s));
    host.Start(&hostQueue, "HostUser");
    guest.Start(&guestQueue, "GuestUser");
    ASSERT_TRUE(FrameUntil([&] { return host.lobby.opponentLobbyLoaded && guest.lobby.opponentLobbyLoaded; }));
    // Two arrivals on each side: the peer's own announcement, and its reply to the one sent from
    // here.
    ASSERT_TRUE(FrameUntil([&] {
        return CountOf(hostReceived, eNET_OpponentLobbyLoaded) == 2 && CountOf(guestReceived, eNET_OpponentLobbyLoaded) == 2;
    }));
    // The wait above stops as soon as the second message is in. These frames give a third one time
    // to arrive, so an endless exchange of replies would show in the counts.
    for (int i = 0; i < 20; ++i)
        Frame(0.02f);
    // Each side's announcement and its one reply: a second arrival is not answered again.
    EXPECT_EQ(CountOf(hostReceived, eNET_OpponentLobbyLoaded), 2u);
    EXPECT_EQ(CountOf(guestReceived, eNET_OpponentLobbyLoaded), 2u);
    EXPECT_EQ(CountOf(hostReceived, eNET_OpponentRoomCRC), 1u);
    EXPECT_EQ(CountOf(guestReceived, eNET_OpponentRoomCRC), 1u);
    EXPECT_TRUE(host.lobby.opponentWasConnected);
    EXPECT_TRUE(guest.lobby.opponentConnected);
}

TEST_F(LobbyNetPair, LateGuestGetsTheHostsStateInOrder)
{
    Connect(hostQueue);
    host.Start(&hostQueue, "HostUser");
    // Everything from here to the map name is set after the host's handler has started, so the
    // guest can learn it only from the host's answer to its late announcement.
    host.lobby.SetLobbyState(eLobbyState_Loadout);
    host.lobby.awaitingHostOptions = false;
    host.lobby.SetPlayerTower(0, 0, 4);
    host.lobby.SetPlayerTower(0, 2, 8);
    host.lobby.SetPlayerPower(0, 1, 12);
    host.lobby.SetPlayerReady(0, true);
    host.room.ruleSet = "Blitz";
    host.room.restrictedTowers = {"BombTower"};
    host.room.additionalRules["LobbyRules"] = json_spirit::mObject{{"StartingRound", 5}, {"CanRollLottery", true}};
    host.lobby.mapName = "Canyon";
    // The host's own announcement reaches the relay while it is alone, so the guest never sees it.
    ASSERT_TRUE(FrameUntil([&] { return !relay.GetReceived().empty(); }));

    Connect(guestQueue);
    ASSERT_TRUE(relay.WaitForClients(2, 5s));
    // The guest must still be in a step before the map when the host's room data arrives, or the
    // data would be refused.
    guest.lobby.SetLobbyState(eLobbyState_WaitForOpponent);
    guest.Start(&guestQueue, "GuestUser");
    // The room checksum comes last in the host's answer, so once it is here everything before it
    // has been delivered too.
    ASSERT_TRUE(FrameUntil([&] { return CountOf(guestReceived, eNET_OpponentRoomCRC) == 1; }));

    // Only filled entries are sent: towers in slots 0 and 2 give two tower records, and the one
    // chosen power gives a single power record. The room data goes out before the room checksum.
    const std::vector<std::int32_t> expected = {eNET_OpponentLobbyLoaded,   eNET_ChangeMap,
                                                eNET_HostConfirmedOptions,  eNET_OpponentSelectedTower,
                                                eNET_OpponentSelectedTower, eNET_OpponentSelectedPower,
                                                eNET_OpponentReadyStatus,   eNET_PrivateMatchHostData,
                                                eNET_OpponentRoomCRC};
    EXPECT_EQ(guestReceived, expected);
    EXPECT_EQ(guest.lobby.mapName, "Canyon");
    EXPECT_FALSE(guest.lobby.awaitingHostOptions);
    // The host is player 0 on both devices.
    EXPECT_EQ(guest.lobby.GetPlayerTowerLoadout(0), (std::vector<std::int64_t>{4, 0, 8, 0}));
    EXPECT_EQ(guest.lobby.GetPlayerPower(0, 1), 12u);
    EXPECT_TRUE(guest.lobby.GetPlayerReady(0));
    EXPECT_TRUE(guest.lobby.hostDataReceived);
    EXPECT_EQ(guest.room.ruleSet, "Blitz");
    EXPECT_EQ(guest.room.restrictedTowers, (std::set<std::string>{"BombTower"}));
    const json_spirit::mObject &lobbyRules = guest.room.additionalRules.at("LobbyRules").get_obj();
    EXPECT_EQ(lobbyRules.at("StartingRound").get_int(), 5);
    EXPECT_TRUE(lobbyRules.at("CanRollLottery").get_bool());
    // The host set no "Rules" entry, yet the guest ends up with one: the record carries a cooldown
    // of 4.0 when the room names none.
    EXPECT_EQ(guest.room.additionalRules.at("Rules").get_obj().at("PowerGlobalCooldown").get_real(), 4.0);
    EXPECT_EQ(log.Count("Lobby refused"), 0u) << log.Text();
}

TEST_F(LobbyNetPair, GameFinishedGoesOnceAndClosesAfterTheDelay)
{
    Connect(hostQueue);
    Connect(guestQueue);
    ASSERT_TRUE(relay.WaitForClients(2, 5s));
    host.Start(&hostQueue, "HostUser");
    // The second call, with the other flag, is dropped: one message reaches the relay, and the
    // flag from the first call stays.
    host.handler->SendGameFinished(1, true);
    host.handler->SendGameFinished(1, false);
    ASSERT_TRUE(FrameUntil([&] { return FinishedMessages() >= 1; }));
    const std::uint32_t sentAt = frame;
    // Long frames count 0.1 s each: the close waits for 1.0 s and 10 frames.
    while (hostQueue.IsConnected() && frame - sentAt < 40)
        Frame(0.5f);
    EXPECT_FALSE(hostQueue.IsConnected());
    EXPECT_GE(frame - sentAt, 10u);
    EXPECT_EQ(FinishedMessages(), 1u);
    EXPECT_TRUE(host.handler->GetGameFinishedOpponentLeft());
    EXPECT_FALSE(host.handler->IsFinishPending());
}

TEST(LobbyNetHandler, GameFinishedMessageNeedsItsByte)
{
    LegacyNet::CGameFinishedMessage sent(true);
    LegacyNet::CGameFinishedMessage read;
    ASSERT_TRUE(read.ReadFrom(sent));
    EXPECT_TRUE(read.opponentLeft);

    // Both failures are covered: the right tag without its flag byte, then a flag byte behind
    // another message's tag.
    CNetworkMessage shortMessage;
    shortMessage.AddItem("FIN");
    EXPECT_FALSE(LegacyNet::CGameFinishedMessage().ReadFrom(shortMessage));
    CNetworkMessage other;
    other.AddItem("GE");
    other.AddByte(1);
    EXPECT_FALSE(LegacyNet::CGameFinishedMessage().ReadFrom(other));
}

TEST(LobbyNetHandler, RefusedRecordsChangeNothingAndLogOnce)
{
    struct Case
    {
        const char *name;
        bool localIsHost;
        std::function<void(CEventManager &)> post;
    };
    // Builds a tower record from a slot and a type, so that each row can get just one of them
    // wrong.
    auto towers = [](std::int32_t slot, std::uint64_t type) {
        SOpponentSelectedTower record;
        record.Slot = slot;
        record.TowerType = type;
        return record;
    };
    // The towers that the host bars travel in RuleTexts, and each one has to be a known tower
    // name.
    auto hostData = [](const std::string &rules, std::vector<std::string> towersList) {
        SPrivateMatchHostData record;
        record.RuleSet = rules;
        record.RuleTexts = std::move(towersList);
        return record;
    };
    SChangeMap unknownMap;
    unknownMap.MapName = "Elsewhere";
    SChangeMap longMap;
    longMap.MapName = std::string(200, 'a');
    SChangeMap goodMap;
    goodMap.MapName = "Canyon";
    SSkipMapComplete badSkip;
    badSkip.MapName = "../Lagoon";
    SOpponentSelectedPower badPower;
    badPower.Slot = 0;
    // The first value past the limit, since TestLinks accepts types below 40.
    badPower.PowerType = 40;
    SOpponentSelectedPower badPowerSlot;
    badPowerSlot.Slot = 3;
    badPowerSlot.PowerType = 1;
    SSharedBonusTowerRollComplete bonus;
    // Type 4 is a known and unlocked tower, so the refusal comes only from
    // shouldForceSameLastTower not being set in the rules.
    bonus.BonusTowerType = 4;
    SRematchReady rematch;
    // A well-formed id. The row that uses it is refused because the local player is the host.
    rematch.RematchText = "M2";
    SRematchReady longRematch;
    longRematch.RematchText = std::string(300, 'm');
    SRematchReady oddRematch;
    oddRematch.RematchText = "m 1/../x";
    SCannedChatMessage chat;
    chat.PackIndex = -1;
    SOpponentSelectedCards unknownCard;
    unknownCard.CardNames = {"C1", "Forged"};
    SOpponentSelectedCards sixteenCards;
    // One more than the deck of fifteen that is accepted elsewhere. The card itself is known, so
    // only the number can be the reason.
    sixteenCards.CardNames.assign(16, "C1");

    // The lambdas hold the records above by reference, which works because they are called in the
    // loop below while those records still exist.
    const Case cases[] = {
        {"map on the host", true, [&](CEventManager &e) { Post<eNET_ChangeMap>(e, goodMap); }},
        {"map not in the list", false, [&](CEventManager &e) { Post<eNET_ChangeMap>(e, unknownMap); }},
        {"map name too long", false, [&](CEventManager &e) { Post<eNET_ChangeMap>(e, longMap); }},
        {"skipped map not in the list", false, [&](CEventManager &e) { Post<eNET_SkipMapComplete>(e, badSkip); }},
        {"options confirmed on the host", true,
         [&](CEventManager &e) { Post<eNET_HostConfirmedOptions>(e, SNetworkEventData(eNET_HostConfirmedOptions)); }},
        {"options cancelled on the host", true,
         [&](CEventManager &e) { Post<eNET_HostCancelledOptions>(e, SNetworkEventData(eNET_HostCancelledOptions)); }},
        {"rematch match on the host", true, [&](CEventManager &e) { Post<eNET_RematchReady>(e, rematch); }},
        {"rematch id of 300 characters", false, [&](CEventManager &e) { Post<eNET_RematchReady>(e, longRematch); }},
        {"rematch id outside the server's characters", false,
         [&](CEventManager &e) { Post<eNET_RematchReady>(e, oddRematch); }},
        {"host data on the host", true,
         [&](CEventManager &e) { Post<eNET_PrivateMatchHostData>(e, hostData("Blitz", {})); }},
        {"host data with an unknown rule set", false,
         [&](CEventManager &e) { Post<eNET_PrivateMatchHostData>(e, hostData("Cheat", {})); }},
        {"host data with an unknown tower", false,
         [&](CEventManager &e) { Post<eNET_PrivateMatchHostData>(e, hostData("Blitz", {"DartTower", "../x"})); }},
        {"tower of two types", false, [&](CEventManager &e) { Post<eNET_OpponentSelectedTower>(e, towers(0, 6)); }},
        {"unknown tower type", false, [&](CEventManager &e) { Post<eNET_OpponentSelectedTower>(e, towers(0, 64)); }},
        {"locked tower", false, [&](CEventManager &e) { Post<eNET_OpponentSelectedTower>(e, towers(1, 16)); }},
        {"tower slot out of range", false, [&](CEventManager &e) { Post<eNET_OpponentSelectedTower>(e, towers(4, 1)); }},
        {"power beyond the table", false, [&](CEventManager &e) { Post<eNET_OpponentSelectedPower>(e, badPower); }},
        {"power slot out of range", false, [&](CEventManager &e) { Post<eNET_OpponentSelectedPower>(e, badPowerSlot); }},
        {"shared bonus tower without the rule", false,
         [&](CEventManager &e) { Post<eNET_SharedBonusTowerRollComplete>(e, bonus); }},
        {"negative chat pack", false, [&](CEventManager &e) { Post<eNET_CannedChatMessage>(e, chat); }},
        {"deck with an unknown card", false,
         [&](CEventManager &e) { Post<eNET_OpponentSelectedCards>(e, unknownCard); }},
        {"deck of sixteen cards", false, [&](CEventManager &e) { Post<eNET_OpponentSelectedCards>(e, sixteenCards); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SLobbySide side(c.localIsHost ? 1 : 0, true);
        // Locks type 16, which is otherwise a known tower type, so that the "locked tower" row
        // fails on the lock and not on the type.
        side.rules.m_values.lockedTowers = 16;
        side.Start(nullptr, "Me");
        // Taken after Start, as is the new log capture, so whatever the handler does while
        // starting is not put down to the record.
        const std::string before = Snapshot(side.lobby, side.room);
        CLogCapture log;
        c.post(side.events);
        EXPECT_EQ(Snapshot(side.lobby, side.room), before);
        EXPECT_EQ(log.Count("Lobby refused"), 1u) << log.Text();
    }
}

TEST(LobbyNetHandler, PeerMessagesThatAreRefusedLeaveTheLobbyAsItWas)
{
    SOpponentLobbyLoaded longUser;
    longUser.UserID = std::string(65, 'u');
    SOpponentSelectedCards oneCard;
    oneCard.CardNames = {"C1"};
    std::ostringstream cardBytes;
    oneCard.WriteBinary(cardBytes);
    // The bytes of a valid list with one card are altered in place. The record starts with a
    // four-byte type, so the card count begins at offset 4, low byte first. Setting its three low
    // bytes to 0xff turns 1 into 0x00ffffff, or 16777215 cards, with the data for just one behind
    // it.
    std::string hugeCount = cardBytes.str();
    hugeCount[4] = '\xff';
    hugeCount[5] = '\xff';
    hugeCount[6] = '\xff';
    SCannedChatMessage farPack;
    // The largest 32-bit signed value, far beyond the two packs that TestLinks knows.
    farPack.PackIndex = 2147483647;
    SCannedChatMessage farMessage;
    farMessage.PackIndex = 1;
    // Messages run from 0 to 4 in each pack, so 5 is the first one outside.
    farMessage.MessageIndex = 5;
    SReconnectedMatch refusedTicket;
    // The relay's own reconnect answer: its tag and two flag bytes. The same answer wrapped in a
    // peer's record is refused for a different reason, hence the different log text in the table.
    CNetworkMessage tkr;
    tkr.AddItem("TKR");
    tkr.AddByte(1);
    tkr.AddByte(1);
    CNetworkMessage tkrRefused;
    tkrRefused.AddItem("TKR");
    tkrRefused.AddByte(0);
    tkrRefused.AddByte(0);
    struct Case
    {
        const char *name;
        CNetworkMessage message;
        const char *logged;
    };
    // The rows expect different log texts because messages are stopped at different stages: a
    // record whose bytes don't decode is dropped with its event number, while one that decodes but
    // holds a bad value is refused by the lobby. The ready status row gives its length of 4
    // explicitly, since the string would otherwise end at the first zero byte.
    const Case cases[] = {
        {"user id of 65 bytes", GameEventOf(longUser), "Lobby refused"},
        {"card list claiming 16 million cards", LegacyNet::CGameEventNetworkMessage(hugeCount),
         "Dropped network event 53"},
        {"ready status without its flag", LegacyNet::CGameEventNetworkMessage(std::string("\x05\0\0\0", 4)),
         "Dropped network event 5"},
        {"chat pack 2147483647", GameEventOf(farPack), "Lobby refused"},
        {"chat message past its pack", GameEventOf(farMessage), "Lobby refused"},
        {"reconnect answer inside the peer's record", GameEventOf(refusedTicket), "only the relay sends it"},
        {"relay's reconnect answer with no reconnect under way", tkr, "Lobby refused"},
        {"refused reconnect answer with no reconnect under way", tkrRefused, "Lobby refused"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SLobbySide side(0, false);
        side.Start(nullptr, "Me");
        // Both flags are part of the snapshot, so a refused message that cleared either one would
        // be noticed.
        side.lobby.opponentLobbyLoaded = true;
        side.lobby.opponentConnected = true;
        const std::string before = Snapshot(side.lobby, side.room);
        CLogCapture log;
        // The translator returns true for refused messages as well, so its result says nothing
        // about acceptance. Only the snapshot and the log do.
        EXPECT_TRUE(NetworkMessageTranslator(&side.events, c.message, LegacyNet::CGameNetTickMessage()));
        EXPECT_EQ(Snapshot(side.lobby, side.room), before);
        EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
    }

    // The same chat message inside the loaded packs is shown.
    SLobbySide side(0, false);
    side.Start(nullptr, "Me");
    SCannedChatMessage known;
    // The last message of the last pack, right at the limit that the rows above step over. It is
    // kept under player 0, who is the opponent here.
    known.PackIndex = 1;
    known.MessageIndex = 4;
    NetworkMessageTranslator(&side.events, GameEventOf(known), LegacyNet::CGameNetTickMessage());
    ASSERT_TRUE(side.lobby.GetHasPendingPlayerCannedChatMessage(0));
    EXPECT_EQ(side.lobby.GetPendingPlayerCannedChatMessage(0), (std::pair<std::uint32_t, std::uint32_t>(1, 4)));
}

TEST(LobbyNetHandler, HostDataOnlyBeforeTheMapStepOfACustomRoom)
{
    SPrivateMatchHostData record;
    record.RuleSet = "Blitz";
    // The empty text is skipped and not refused: only "DartTower" ends up among the restricted
    // towers.
    record.RuleTexts = {"DartTower", ""};
    // Zero is a real value for the cooldown. It has to arrive as 0.0 and not be taken as unset.
    record.PowerGlobalCooldown = 0;
    record.StartingMoney = 900.0f;
    struct Case
    {
        const char *name;
        std::set<std::string> roomTypes;
        std::int32_t state;
        bool applied;
    };
    // The first three rows share the room type and differ in the step. The last one has no
    // "Custom" type, which is enough to refuse the data.
    const Case cases[] = {
        {"custom room waiting", {"Custom"}, eLobbyState_WaitForOpponent, true},
        {"custom room at the map", {"Custom"}, eLobbyState_Map, false},
        {"custom room in the loadout", {"Custom"}, eLobbyState_Loadout, false},
        {"plain room", {"Default"}, eLobbyState_Setup, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SLobbySide side(0, true);
        side.room.roomTypes = c.roomTypes;
        side.lobby.SetLobbyState(c.state);
        side.Start(nullptr, "Me");
        Post<eNET_PrivateMatchHostData>(side.events, record);
        // The flag and the rule set are checked against the same expectation, because data must be
        // applied and marked as received together or not at all.
        EXPECT_EQ(side.lobby.hostDataReceived, c.applied);
        EXPECT_EQ(side.room.ruleSet == "Blitz", c.applied);
        if (c.applied)
        {
            EXPECT_EQ(side.room.restrictedTowers, (std::set<std::string>{"DartTower"}));
            EXPECT_EQ(side.room.additionalRules.at("Rules").get_obj().at("PowerGlobalCooldown").get_real(), 0.0);
            EXPECT_EQ(side.room.additionalRules.at("LobbyRules").get_obj().at("StartingMoney").get_real(), 900.0);
        }
    }
}

TEST(LobbyNetHandler, ReceivedChoicesLandInTheRightEntries)
{
    SLobbySide side(0, false);
    // Without this rule the same kind of record is refused, as the table of refused records shows.
    side.rules.m_values.shouldForceSameLastTower = true;
    side.Start(nullptr, "Me");
    SSharedBonusTowerRollComplete bonus;
    bonus.BonusTowerType = 8;
    Post<eNET_SharedBonusTowerRollComplete>(side.events, bonus);
    // The opponent is player 0, so the receiver is player 1. The shared tower goes to the
    // receiver's entry and leaves the sender's at 0.
    EXPECT_EQ(side.lobby.GetPlayerLotteryTower(1), 8) << "the receiver's own lottery slot";
    EXPECT_EQ(side.lobby.GetPlayerLotteryTower(0), 0);

    SOpponentSelectedCards deck;
    deck.CardNames.assign(15, "C2");
    Post<eNET_OpponentSelectedCards>(side.events, deck);
    EXPECT_EQ(side.lobby.opponentCards, deck.CardNames) << "a full deck of known cards";

    side.lobby.randomisingMap = true;
    SSkipMapComplete skip;
    skip.MapName = "Canyon";
    Post<eNET_SkipMapComplete>(side.events, skip);
    EXPECT_FALSE(side.lobby.mapSkipRequested);
    EXPECT_EQ(side.lobby.mapName, "Canyon");
    EXPECT_TRUE(side.lobby.skippedMapReceived);

    SReconnectedMatch refused;
    // A reconnect answer is taken only while the lobby is disconnected. With connected still set
    // it would be refused, so it is cleared before each answer.
    side.lobby.connected = false;
    // The record's default values stand for a refusal, which ends the attempt for good through
    // forceDisconnected.
    Post<eNET_ReconnectedMatch>(side.events, refused);
    EXPECT_TRUE(side.lobby.forceDisconnected);
    EXPECT_FALSE(side.lobby.connected);
    // Accepted: the second flag tells whether the opponent holds its place on the relay.
    for (const std::uint8_t present : {1, 0})
    {
        side.lobby.connected = false;
        // Starts from the opposite of the expected value, so the check can pass only if the
        // handler writes the flag: for present = 1 it goes from false to true, for 0 from true to
        // false.
        side.lobby.opponentConnected = present == 0;
        SReconnectedMatch accepted;
        accepted.Success = 1;
        accepted.WaitForResume = present;
        Post<eNET_ReconnectedMatch>(side.events, accepted);
        EXPECT_TRUE(side.lobby.connected) << "opponent present " << static_cast<int>(present);
        EXPECT_EQ(side.lobby.opponentConnected, present != 0) << "opponent present " << static_cast<int>(present);
    }
}

TEST(LobbyNetHandler, PrivateHostWaitsForMatchReadyAndTakesOnlyThatGuestsStatistics)
{
    SLobbySide side(1, true);
    int checks = 0;
    // Counts the match-ready checks that the handler sends out: one for each Process while a
    // private host waits, and none once the match is ready.
    struct CCheckCounter : CObserver<MatchmakingEvents::CCheckMatchReadyEvent>
    {
        int *count = nullptr;
        void HandleEvent(MatchmakingEvents::CCheckMatchReadyEvent *, bool &) override { ++*count; }
    } counter;
    counter.count = &checks;
    counter.Subscribe(&side.events);
    std::vector<std::string> requested;
    int escalationCleared = 0;
    // Built by hand instead of through Start, because this test needs two callbacks that Start
    // does not set.
    SLobbyNetLinks links = TestLinks(&side.events, nullptr, &side.rules);
    links.requestStats = [&](const std::string &id, const std::string &) { requested.push_back(id); };
    links.clearWaitEscalation = [&] { ++escalationCleared; };
    side.handler = std::make_unique<CLobbyNetHandler>(std::move(links), &side.lobby, &side.room, true);
    EXPECT_TRUE(requested.empty()) << "a private match asks for no statistics at the start";
    side.handler->Process(0.02f);
    side.handler->Process(0.02f);
    EXPECT_EQ(checks, 2);

    auto *ready = new MatchmakingEvents::CMatchReadyEvent();
    ready->m_opponentUserID = "Guest1";
    ready->m_opponentName = "Guesty";
    ready->m_opponentClanID = "Clan9";
    ready->m_opponentWins = 3;
    // The handler takes the game's start time from this field, despite its name: the 4242 set here
    // is what GetGameStartTime returns below.
    ready->m_opponentConnectionType = 4242;
    side.events.SendEvent(ready);
    EXPECT_TRUE(side.lobby.matchReady);
    EXPECT_EQ(requested, std::vector<std::string>{"Guest1"});
    EXPECT_EQ(GetGameStartTime(), 4242);
    // The default name gives way to the guest's; the counters and clan come with it.
    EXPECT_EQ(side.lobby.players[1].stats.Name, "Guesty");
    EXPECT_EQ(side.lobby.players[1].stats.GuildID, "Clan9");
    EXPECT_EQ(side.lobby.players[1].stats.Wins, 3u);
    side.handler->Process(0.02f);
    EXPECT_EQ(checks, 2);

    // Both statistics events name the lobby's own match, M1. They differ in the player they belong
    // to, and only the id of the guest from the match-ready event gets through, so the 3 wins stay
    // until the second event makes them 7.
    SPlayerStats other("Intruder");
    other.Wins = 99;
    side.events.SendEvent(new CPlayerStatsReceivedEvent(true, "", other, "M1"));
    EXPECT_EQ(side.lobby.players[1].stats.Wins, 3u);
    SPlayerStats stats("Guest1");
    stats.Wins = 7;
    side.events.SendEvent(new CPlayerStatsReceivedEvent(true, "", stats, "M1"));
    EXPECT_EQ(side.lobby.players[1].stats.Wins, 7u);

    // The guest leaves for good: the host waits for a new match-ready event again.
    Post<eNET_OpponentDisconnectGone>(side.events, SNetworkEventData(eNET_OpponentDisconnectGone));
    EXPECT_FALSE(side.lobby.matchReady);
    EXPECT_EQ(escalationCleared, 1);
    side.handler->Process(0.02f);
    EXPECT_EQ(checks, 3);

    // A declined invitation is noted for the waiting step.
    side.events.SendEvent(new MatchmakingEvents::CPrivateInviteDeclinedEvent(CPrivateMatchInvite()));
    EXPECT_TRUE(side.lobby.inviteDeclined);
}

TEST(LobbyNetHandler, AMatchReadyEventOutsideAWaitingPrivateHostIsIgnored)
{
    SLobbySide side(0, false);
    side.lobby.players[1].stats.Name = "Me";
    side.lobby.players[0].stats.QXID = "Host1";
    side.handler = std::make_unique<CLobbyNetHandler>(TestLinks(&side.events, nullptr, &side.rules), &side.lobby,
                                                      &side.room, true);
    // The start time is global and outlives a test, so it is reset first. Otherwise a value left
    // by another test could hide or fake a change.
    SetGameStartTime(0);
    auto *ready = new MatchmakingEvents::CMatchReadyEvent();
    ready->m_opponentUserID = "Other";
    // A value other than 0, so the start time would show it if the event were taken.
    ready->m_opponentConnectionType = 17;
    side.events.SendEvent(ready);
    EXPECT_FALSE(side.lobby.matchReady);
    EXPECT_EQ(side.lobby.players[0].stats.QXID, "Host1");
    EXPECT_EQ(GetGameStartTime(), 0);
}

TEST(LobbyNetHandler, BattleScoreBrackets)
{
    // The lower bound belongs to the bracket and the upper one does not: 249 falls in 200-250 and
    // 250 in the next. Brackets are 50 wide below 250 and 250 wide from there to 1000, and
    // everything from 1000 up shares the last.
    const std::pair<float, const char *> cases[] = {{0.0f, "BS 0-50"},       {249.0f, "BS 200-250"},
                                                    {250.0f, "BS 250-500"},  {999.0f, "BS 750-1000"},
                                                    {1000.0f, "BS 1000+"},   {5000.0f, "BS 1000+"}};
    for (const auto &[score, text] : cases)
        EXPECT_EQ(CLobbyNetHandler::BattleScoreBracket(score), text) << score;
}

TEST_F(LobbyNetPair, BackOutWaitsForTheFinishedClose)
{
    Connect(hostQueue);
    host.Start(&hostQueue, "HostUser");
    host.handler->SendGameFinished(1, false);
    ASSERT_TRUE(host.handler->IsFinishPending());
    SLobbyModuleData data;
    data.netHandler = host.handler.get();
    CLobbyModule_BackOut module(eLobbyState_Leave, eLobbyState_None, data);
    module.Enter();
    GameTime step;
    step.elapsed = 0.1f;
    int frames = 0;
    // The network frame runs before the module's step, so the module can see a close in the same
    // frame that completes it. Without a pending finish the module would need only its slide. Here
    // it must stay until IsFinishPending turns false.
    while (module.GetStatus() != eLobbyModuleStatus_Done && frames < 100)
    {
        Frame(0.1f);
        module.Process(step);
        ++frames;
    }
    EXPECT_FLOAT_EQ(module.GetSlideValue(), 0.0f) << "the slide is gone once done";
    EXPECT_GE(frames, 10) << "the slide took 5 frames, the close at least 10";
    EXPECT_LT(frames, 100);
    EXPECT_FALSE(host.handler->IsFinishPending());
}

TEST_F(LobbyNetPair, ALostRelayConnectionIsCountedOnce)
{
    Connect(hostQueue);
    Connect(guestQueue);
    ASSERT_TRUE(relay.WaitForClients(2, 5s));
    CDisconnectTracker tracker;
    SLobbyNetLinks links = TestLinks(&guest.events, &guestQueue, &guest.rules);
    links.tracker = &tracker;
    guest.handler = std::make_unique<CLobbyNetHandler>(std::move(links), &guest.lobby, &guest.room, true);
    // Clients are numbered in the order they connected, so 1 is the guest. The host has no handler
    // in this test, and only the guest's count is looked at.
    relay.DropClient(1);
    ASSERT_TRUE(FrameUntil([&] { return !guest.lobby.connected; }));
    // The connection stays down for these frames. The loss has to be counted when it is first seen
    // and not again on each frame that finds the queue closed.
    for (int i = 0; i < 10; ++i)
        Frame(0.02f);
    EXPECT_EQ(guest.lobby.disconnectCount, 1);
    EXPECT_EQ(tracker.GetLocalDisconnects(), 1u);
    EXPECT_EQ(tracker.GetLocalState(), CDisconnectTracker::eState_Disconnected);
}

namespace lobby_net_test
{
// One device's loadout step over its side of the pair.
struct SLoadoutSeat
{
    // The side's handler must exist already, because its pointer is taken here. The module is
    // entered at once, so a new seat is ready to be stepped.
    explicit SLoadoutSeat(SLobbySide &side) : screen(side.lobby)
    {
        // Makes the module's transitions run in this seat's own pool, which Step moves forward, so
        // the two devices animate apart from each other.
        match->m_pTransitions = &pool;
        data.pointers = match.get();
        data.lobbyScreen = &screen;
        data.lobbyData = &side.lobby;
        data.lobbyRules = &side.rules;
        data.room = &side.room;
        data.netHandler = side.handler.get();
        data.random = &random;
        data.topLayer = &top;
        data.bottomLayer = &bottom;
        data.leftLayer = &left;
        data.rightLayer = &right;
        module = std::make_unique<CLobbyModule_TowerSelect>(eLobbyState_Loadout, eLobbyState_StartGame, data);
        module->Enter();
    }
    ~SLoadoutSeat()
    {
        // The module goes first, and only then the children in the layers it worked with. The
        // transitions pointer is cleared because members are destroyed in reverse order: the pool
        // is gone before the match, which would otherwise still hold its address.
        module.reset();
        bottom.DeleteChildren();
        top.DeleteChildren();
        match->m_pTransitions = nullptr;
    }

    void Step(float dt)
    {
        // Transitions move before the module runs, so the module sees a slide that ends in this
        // step right away.
        pool.Update(dt);
        GameTime time;
        time.elapsed = dt;
        module->Process(time);
    }

    void Press(const std::string &name)
    {
        // A new button with the right name is enough, since the module goes by the name and not by
        // which button object it gets.
        CBaseButton button(nullptr, name, true);
        module->HandleButton(&button);
    }

    CTestMatchSide match;
    CTransitions pool;
    lobby_test::CFakeLobbyScreen screen;
    // The fixed seed makes the random towers the same on every run.
    std::mt19937 random {3u};
    CBasePositionableObject top;
    CBasePositionableObject bottom;
    CBasePositionableObject left;
    CBasePositionableObject right;
    SLobbyModuleData data;
    std::unique_ptr<CLobbyModule_TowerSelect> module;
};

// Both lobbies started and introduced, then both loadout steps made and running.
class LobbyLoadoutPair : public LobbyNetPair
{
protected:
    // Tests that need other rules set them before calling this, because the modules are created
    // and entered in here. None of the values set below overwrite those.
    void StartLoadouts()
    {
        for (SLobbySide *side : {&host, &guest})
        {
            side->rules.m_values.countdown = 0;
            side->rules.m_values.canRollLottery = false;
            side->rules.m_values.unlockAllTowers = true;
            // Inverts 0x2 | 0x4 | 0x8 | 0x10 = 0x1e, so every bit but those four is locked. Of the
            // known types, 1 is locked while 2, 4, 8 and 16 stay open, which leaves four choices
            // for the three random slots.
            side->rules.m_values.lockedTowers = ~std::uint64_t {0x2 | 0x4 | 0x8 | 0x10};
            side->lobby.awaitingHostOptions = false;
        }
        Connect(hostQueue);
        Connect(guestQueue);
        ASSERT_TRUE(relay.WaitForClients(2, 5s));
        host.Start(&hostQueue, "HostUser");
        guest.Start(&guestQueue, "GuestUser");
        // The introductions are over before the seats are made, so the modules start with an
        // opponent who is already there.
        ASSERT_TRUE(FrameUntil([&] { return host.lobby.opponentLobbyLoaded && guest.lobby.opponentLobbyLoaded; }));
        hostSeat = std::make_unique<SLoadoutSeat>(host);
        guestSeat = std::make_unique<SLoadoutSeat>(guest);
        // Both modules have to be active before a test presses anything, as they first have to
        // finish coming in.
        ASSERT_TRUE(FrameUntil([&] {
            Steps();
            return hostSeat->module->GetStatus() == eLobbyModuleStatus_Active &&
                   guestSeat->module->GetStatus() == eLobbyModuleStatus_Active;
        }));
    }

    void Steps()
    {
        hostSeat->Step(0.02f);
        guestSeat->Step(0.02f);
    }

    // Twenty more frames, for anything still on its way.
    void Settle()
    {
        for (int i = 0; i < 20; ++i)
        {
            Frame(0.02f);
            Steps();
        }
    }

    bool StepUntil(const std::function<bool()> &done)
    {
        // The modules are stepped inside the condition, so each check moves them by one step and
        // then tests the result. A condition passed in here should only read state.
        return FrameUntil([&] {
            Steps();
            return done();
        });
    }

    // Members of the derived class are destroyed before those of the base, so the seats go while
    // the lobbies and handlers they point at are still there.
    std::unique_ptr<SLoadoutSeat> hostSeat;
    std::unique_ptr<SLoadoutSeat> guestSeat;
};
} // namespace lobby_net_test

TEST_F(LobbyLoadoutPair, BothReadyInOneFrameSendOnceEachAndLeaveTogether)
{
    StartLoadouts();
    // A ready status may already have come with the introductions, so the counts are compared with
    // these starting values and not with zero.
    const std::size_t hostHeard = CountOf(hostReceived, eNET_OpponentReadyStatus);
    const std::size_t guestHeard = CountOf(guestReceived, eNET_OpponentReadyStatus);
    // Both presses come before the next frame, so neither side has heard of the other's choice
    // when it sends its own.
    hostSeat->Press("Ready");
    guestSeat->Press("Ready");
    ASSERT_TRUE(StepUntil([&] {
        return hostSeat->module->GetStatus() != eLobbyModuleStatus_Active &&
               guestSeat->module->GetStatus() != eLobbyModuleStatus_Active;
    }));
    // Gives a repeated ready status time to arrive before the exact counts are checked.
    Settle();
    EXPECT_EQ(CountOf(hostReceived, eNET_OpponentReadyStatus), hostHeard + 1);
    EXPECT_EQ(CountOf(guestReceived, eNET_OpponentReadyStatus), guestHeard + 1);
    EXPECT_EQ(hostSeat->module->GetNextLobbyState(), eLobbyState_StartGame);
    EXPECT_EQ(guestSeat->module->GetNextLobbyState(), eLobbyState_StartGame);
}

TEST_F(LobbyLoadoutPair, TheHostsBackTakesBothToTheMapStepAndTheGuestHasNoBack)
{
    for (SLobbySide *side : {&host, &guest})
        side->rules.m_values.canChooseMap = true;
    StartLoadouts();
    EXPECT_NE(hostSeat->module->GetBackButton(), nullptr);
    EXPECT_EQ(guestSeat->module->GetBackButton(), nullptr);
    hostSeat->Press("Back");
    // Waits on the guest, which learns of the step back only when the host's cancel message
    // arrives.
    ASSERT_TRUE(StepUntil([&] { return guestSeat->module->GetStatus() != eLobbyModuleStatus_Active; }));
    EXPECT_EQ(CountOf(guestReceived, eNET_HostCancelledOptions), 1u);
    EXPECT_EQ(hostSeat->module->GetNextLobbyState(), eLobbyState_Map);
    EXPECT_EQ(guestSeat->module->GetNextLobbyState(), eLobbyState_Map);
}

TEST_F(LobbyLoadoutPair, WithTheSameRandomTowersTheGuestCopiesTheHostsThreeAndSendsNone)
{
    for (SLobbySide *side : {&host, &guest})
        side->rules.m_values.forceRandomiseTowersSame = true;
    StartLoadouts();
    ASSERT_TRUE(StepUntil([&] { return guest.lobby.loadoutDeclared && host.lobby.loadoutDeclared; }));
    for (std::int32_t slot = 0; slot < 3; ++slot)
    {
        // Player 0 is the host on both devices, so the tower read here is compared with the
        // guest's own entry, player 1, and with the guest's copy of the host's.
        const std::int64_t tower = host.lobby.GetPlayerTower(0, slot);
        EXPECT_NE(tower, 0) << slot;
        EXPECT_EQ(guest.lobby.GetPlayerTower(1, slot), tower) << slot;
        EXPECT_EQ(guest.lobby.GetPlayerTower(0, slot), tower) << "the guest's copy of the host's";
    }
    // The check for zero below means something only after late messages have had time to come in.
    Settle();
    EXPECT_EQ(CountOf(hostReceived, eNET_OpponentSelectedTower), 0u) << "the guest sends none of its own";
    EXPECT_EQ(host.lobby.GetPlayerTower(1, 0), 0);
}
