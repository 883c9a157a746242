/*
 * Checks SLobbyData, the state that a two-player lobby keeps about readiness, loadouts, map skips,
 * rematch answers, chat and the match. The tests follow its life: construction from the screen
 * data and the reconnect settings, setters and getters with good and bad indices, and the reset
 * before a rematch. Bad indices must be logged and answered with a neutral value while the state
 * stays as it was. The settings come from a process-wide singleton, so the test that changes them
 * has to put them back.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"

#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lobby_data_test
{
// Log lines name the source by this path without a file extension, so moving or renaming that
// source means changing the text here too.
constexpr const char *kLobbyDataSource = "Game/UI/Screens/Menu/Lobby/LobbyData";

// The assertion line of one rejected call: message, source and the operation's signature.
std::string AssertLine(const std::string &message, const std::string &signature)
{
    // The parts are joined as "<message> in <source> <signature>". The match is made on this whole
    // text, so even a different space in a signature makes a case fail.
    return message + " in " + kLobbyDataSource + " " + signature;
}

// The text must hold a JSON object. A failed parse is reported together with the text, but the
// function still goes on to get_obj, which throws for any other kind of value.
json_spirit::mObject LobbySettingsDocument(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.get_obj();
}
} // namespace lobby_data_test

using namespace lobby_data_test;

TEST(LobbyData, ANewLobbyCopiesTheScreenDataAndStartsEmpty)
{
    SLobbyScreenData screen;
    screen.winnerIndex = 1;
    // The opponent at index 1 leaves index 0 for the local player, which LocalIndex() gives back
    // below.
    screen.opponentIndex = 1;
    // The opponent is absent now, but the match has just been played, so opponentWasConnected must
    // still come out true.
    screen.opponentConnected = false;
    screen.postMatch = true;
    screen.mapName = "Lagoon";
    screen.matchData.matchId = "M7";
    const SLobbyData lobby(&screen, nullptr);
    // -1 marks a lobby that has not entered a state yet. SetLobbyState rejects this value, so a
    // lobby cannot be put back to it that way.
    EXPECT_EQ(lobby.lobbyState, -1);
    EXPECT_EQ(lobby.winnerIndex, 1);
    EXPECT_EQ(lobby.LocalIndex(), 0);
    EXPECT_TRUE(lobby.opponentWasConnected) << "after a match the opponent counts as present before";
    EXPECT_TRUE(lobby.awaitingHostOptions);
    EXPECT_EQ(lobby.disconnectLimit, 3);
    EXPECT_EQ(lobby.mapName, "Lagoon");
    // The copied map name does not count as shown; maps join that list through SetMapName.
    EXPECT_TRUE(lobby.shownMaps.empty());
    EXPECT_EQ(lobby.matchData.matchId, "M7");
    for (std::int32_t player = 0; player < 2; ++player)
    {
        // A loadout has a fixed size of 4 towers or 3 powers, and 0 marks an empty slot, so
        // callers can index the slots without asking for the size.
        EXPECT_EQ(lobby.GetPlayerTowerLoadout(player), std::vector<std::int64_t>(4, 0));
        EXPECT_EQ(lobby.GetPlayerPowerLoadout(player), std::vector<std::uint64_t>(3, 0));
    }
}

TEST(LobbyData, OutOfRangeIndicesAssertAndAnswerNeutralValues)
{
    // Each case holds the exact log text and the call that causes it. Getters check their neutral
    // answer inside the lambda, so a failure there is reported under the same trace.
    struct Case
    {
        const char *message;
        const char *signature;
        std::function<void(SLobbyData &)> call;
    };
    // The message and the signature may name different methods. The single-slot calls for towers
    // and powers, both getters and setters, share the message of the loadout getter, and the
    // signature tells which one was called. A new case has to follow both texts as they are
    // logged.
    const Case cases[] = {
        {"SLobbyData::SetLobbyState() - _iLobbyState 10 is out of bounds", "void SLobbyData::SetLobbyState(int32)",
         [](SLobbyData &l) { l.SetLobbyState(10); }},
        {"SLobbyData::SetLobbyState() - _iLobbyState -1 is out of bounds", "void SLobbyData::SetLobbyState(int32)",
         [](SLobbyData &l) { l.SetLobbyState(-1); }},
        {"SLobbyData::GetPlayerReady() - _iPlayerIndex 2 is out of bounds",
         "bool SLobbyData::GetPlayerReady(int32) const", [](SLobbyData &l) { EXPECT_FALSE(l.GetPlayerReady(2)); }},
        {"SLobbyData::SetPlayerReady() - _iPlayerIndex -1 is out of bounds",
         "void SLobbyData::SetPlayerReady(int32, bool)", [](SLobbyData &l) { l.SetPlayerReady(-1, true); }},
        {"SLobbyData::GetPlayerRematchResponse() - _iPlayerIndex 2 is out of bounds",
         "bool SLobbyData::GetPlayerRematchResponse(int32) const",
         [](SLobbyData &l) { EXPECT_FALSE(l.GetPlayerRematchResponse(2)); }},
        {"SLobbyData::GetPlayerDidRespondToRematch() - _iPlayerIndex 5 is out of bounds",
         "bool SLobbyData::GetPlayerDidRespondToRematch(int32) const",
         [](SLobbyData &l) { EXPECT_FALSE(l.GetPlayerDidRespondToRematch(5)); }},
        {"SLobbyData::SetPlayerRematchResponse() - _iPlayerIndex -2 is out of bounds",
         "void SLobbyData::SetPlayerRematchResponse(int32, bool)",
         [](SLobbyData &l) { l.SetPlayerRematchResponse(-2, true); }},
        {"SLobbyData::GetPlayerMapSkipsUsed() - _iPlayerIndex 2 is out of bounds",
         "int32 SLobbyData::GetPlayerMapSkipsUsed(int32) const",
         [](SLobbyData &l) { EXPECT_EQ(l.GetPlayerMapSkipsUsed(2), 0); }},
        {"SLobbyData::AddPlayerMapSkips() - _iPlayerIndex 2 is out of bounds",
         "void SLobbyData::AddPlayerMapSkips(int32)", [](SLobbyData &l) { l.AddPlayerMapSkips(2); }},
        {"SLobbyData::GetPlayerTowerLoadout() - _iPlayerIndex 2 is out of bounds",
         "std::vector<int64> SLobbyData::GetPlayerTowerLoadout(int32) const",
         [](SLobbyData &l) { EXPECT_EQ(l.GetPlayerTowerLoadout(2), std::vector<std::int64_t>(4, 0)); }},
        {"SLobbyData::GetPlayerTowerLoadout() - _iSlot 4 is out of bounds",
         "int64 SLobbyData::GetPlayerTower(int32, int32) const",
         [](SLobbyData &l) { EXPECT_EQ(l.GetPlayerTower(1, 4), 0); }},
        {"SLobbyData::GetPlayerTowerLoadout() - _iPlayerIndex -1 is out of bounds",
         "int64 SLobbyData::GetPlayerLotteryTower(int32) const",
         [](SLobbyData &l) { EXPECT_EQ(l.GetPlayerLotteryTower(-1), 0); }},
        {"SLobbyData::GetPlayerTowerLoadout() - _iSlot -1 is out of bounds",
         "void SLobbyData::SetPlayerTower(int32, int32, int64)", [](SLobbyData &l) { l.SetPlayerTower(0, -1, 9); }},
        {"SLobbyData::GetPlayerPowerLoadout() - _iPlayerIndex -1 is out of bounds",
         "std::vector<uint64> SLobbyData::GetPlayerPowerLoadout(int32) const",
         [](SLobbyData &l) { EXPECT_EQ(l.GetPlayerPowerLoadout(-1), std::vector<std::uint64_t>(3, 0)); }},
        {"SLobbyData::GetPlayerPowerLoadout() - _iSlot 3 is out of bounds",
         "uint64 SLobbyData::GetPlayerPower(int32, int32) const",
         [](SLobbyData &l) { EXPECT_EQ(l.GetPlayerPower(0, 3), 0u); }},
        {"SLobbyData::GetPlayerPowerLoadout() - _iPlayerIndex 2 is out of bounds",
         "void SLobbyData::SetPlayerPower(int32, int32, uint64)", [](SLobbyData &l) { l.SetPlayerPower(2, 0, 5); }},
        {"SLobbyData::GetPendingPlayerCannedChatMessage() - _iPlayerIndex 2 is out of bounds",
         "std::pair<uint32, uint32> SLobbyData::GetPendingPlayerCannedChatMessage(int32) const",
         [](SLobbyData &l) {
             // A pending message is a pair of numbers, and {0, 0} is the neutral answer. Whether
             // one is really waiting is asked through GetHasPendingPlayerCannedChatMessage.
             EXPECT_EQ(l.GetPendingPlayerCannedChatMessage(2), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
         }},
        {"SLobbyData::GetPendingPlayerCannedChatMessage() - _iPlayerIndex -1 is out of bounds",
         "bool SLobbyData::GetHasPendingPlayerCannedChatMessage(int32) const",
         [](SLobbyData &l) { EXPECT_FALSE(l.GetHasPendingPlayerCannedChatMessage(-1)); }},
        {"SLobbyData::SetPendingPlayerCannedChatMessage() - _iPlayerIndex 2 is out of bounds",
         "void SLobbyData::SetPendingPlayerCannedChatMessage(int32, uint32, uint32)",
         [](SLobbyData &l) { l.SetPendingPlayerCannedChatMessage(2, 1, 1); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.message);
        SLobbyData lobby(nullptr, nullptr);
        // A new lobby starts at -1, so without this step the case that sets -1 could not show
        // whether the value had been refused.
        lobby.SetLobbyState(4);
        // The copy is taken after the preparation and before the call, so any field that differs
        // later was changed by the rejected call.
        const SLobbyData before = lobby;
        // The capture starts after the preparation, so the count below covers the call under test
        // alone. Exactly one line is wanted, since a check repeated in a nested method would log
        // twice.
        CLogCapture log;
        c.call(lobby);
        EXPECT_EQ(log.Count(AssertLine(c.message, c.signature)), 1u) << log.Text();
        EXPECT_EQ(lobby.lobbyState, 4);
        EXPECT_EQ(lobby.playerReady, before.playerReady);
        EXPECT_EQ(lobby.mapSkipsUsed, before.mapSkipsUsed);
        EXPECT_EQ(lobby.towerLoadouts, before.towerLoadouts);
        EXPECT_EQ(lobby.powerLoadouts, before.powerLoadouts);
        EXPECT_EQ(lobby.respondedToRematch, before.respondedToRematch);
        EXPECT_EQ(lobby.hasPendingCannedChat, before.hasPendingCannedChat);
    }
}

TEST(LobbyData, InRangeSettersStoreAndTheMapIsRememberedOnce)
{
    SLobbyData lobby(nullptr, nullptr);
    // 9 is the highest state accepted; the test above shows 10 being refused.
    lobby.SetLobbyState(9);
    EXPECT_EQ(lobby.lobbyState, 9);
    // Refusing a rematch is still an answer, so the responded flag is kept apart from the answer
    // itself. Otherwise a "no" would look like a player who has not decided yet.
    lobby.SetPlayerRematchResponse(1, false);
    EXPECT_TRUE(lobby.GetPlayerDidRespondToRematch(1));
    EXPECT_FALSE(lobby.GetPlayerRematchResponse(1));
    // Slot 3, the last of the four, is the lottery slot, so setting it is what
    // GetPlayerLotteryTower reads.
    lobby.SetPlayerTower(1, 3, 0x40000);
    EXPECT_EQ(lobby.GetPlayerLotteryTower(1), 0x40000);
    lobby.SetPendingPlayerCannedChatMessage(0, 2, 7);
    EXPECT_EQ(lobby.GetPendingPlayerCannedChatMessage(0), (std::pair<std::uint32_t, std::uint32_t>{2, 7}));
    lobby.ClearPendingPlayerCannedChatMessages();
    EXPECT_FALSE(lobby.GetHasPendingPlayerCannedChatMessage(0));
    lobby.SetMapName("Canyon");
    lobby.SetMapName("Lagoon");
    // Going back to a map changes the current name but does not add it again: three calls leave
    // two shown maps.
    lobby.SetMapName("Canyon");
    EXPECT_EQ(lobby.mapName, "Canyon");
    EXPECT_EQ(lobby.shownMaps.size(), 2u);
}

TEST(LobbyData, PowerNamesFillThreeSlotsAndUnknownNamesStayEmpty)
{
    CPowerFactory powers;
    SLobbyData lobby(nullptr, &powers);
    // The known name becomes flag 38 in slot 0, the unknown one leaves slot 1 at 0, and slot 2
    // stays 0 because the list is short.
    lobby.SetPlayerPowerNames(1, {"TowerPower_Boost", "NoSuchPower"}, &powers);
    EXPECT_EQ(lobby.GetPlayerPowerLoadout(1), (std::vector<std::uint64_t>{38, 0, 0}));
    // Four names meet three slots. The first three keep their order as 10, 24 and 38, and the
    // fourth gets no slot.
    lobby.SetPlayerPowerNames(
        0, {"TrackPower_RedHotSpikes", "ZorbPower_Boost", "TowerPower_Boost", "SabotagePower_Slow"}, &powers);
    EXPECT_EQ(lobby.GetPlayerPowerLoadout(0), (std::vector<std::uint64_t>{10, 24, 38}));
    EXPECT_EQ(lobby.players[0].powerLoadout.size(), 4u) << "the match record keeps every name";
}

TEST(LobbyData, TheDisconnectLimitComesFromTheReconnectSettings)
{
    // A missing section, a missing key and a value of the wrong type all fall back to 3. The text
    // "5" is not converted; the number 5 is taken.
    struct Case
    {
        const char *document;
        std::int32_t limit;
    };
    const Case cases[] = {
        {R"({})", 3},
        {R"({"settings": {"reconnect": {}}})", 3},
        {R"({"settings": {"reconnect": {"lobby_disconnect_limit": "5"}}})", 3},
        {R"({"settings": {"reconnect": {"lobby_disconnect_limit": 5}}})", 5},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.document);
        // The document has to be set before the lobby is built, since the constructor is what
        // reads the limit.
        QXSKUSettings::Instance().SetDocument(LobbySettingsDocument(c.document));
        EXPECT_EQ(SLobbyData(nullptr, nullptr).disconnectLimit, c.limit);
    }
    // The singleton outlives this test, and the construction test expects the default limit of 3.
    QXSKUSettings::Instance().Reset();
}

TEST(LobbyData, ARematchResetClearsTheMatchButKeepsAnswersAndTheOpponentsPowers)
{
    CPowerFactory powers;
    SLobbyData lobby(nullptr, &powers);
    // The fields get values other than their defaults first, so that the reset has something
    // visible to clear. The opponent's index matters here, because it decides whose powers
    // survive.
    lobby.opponentIndex = 1;
    lobby.postMatch = true;
    lobby.winnerIndex = 0;
    lobby.rematchMatchID = "R1";
    lobby.SetPlayerRematchResponse(0, true);
    lobby.SetPlayerRematchResponse(1, true);
    lobby.SetPlayerReady(1, true);
    lobby.AddPlayerMapSkips(0);
    lobby.SetPlayerTower(0, 2, 0x2);
    lobby.SetPlayerPowerNames(1, {"TowerPower_Boost"}, &powers);
    lobby.players[1].deck = {"Card"};
    lobby.opponentCards = {"Card"};
    CMatchData rematch;
    rematch.matchId = "M2";

    lobby.ResetForRematch(nullptr, nullptr, rematch);
    EXPECT_FALSE(lobby.postMatch);
    EXPECT_EQ(lobby.winnerIndex, -1);
    EXPECT_EQ(lobby.rematchMatchID, "");
    EXPECT_EQ(lobby.matchData.matchId, "M2");
    EXPECT_EQ(lobby.rematchResponse, (std::array<bool, 2>{false, false}));
    // The answers themselves go back to false, but the record that both players responded stays.
    EXPECT_EQ(lobby.respondedToRematch, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(lobby.playerReady, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(lobby.mapSkipsUsed, (std::array<std::int32_t, 2>{0, 0}));
    EXPECT_EQ(lobby.GetPlayerTowerLoadout(0), std::vector<std::int64_t>(4, 0));
    EXPECT_TRUE(lobby.players[1].deck.empty());
    EXPECT_TRUE(lobby.opponentCards.empty());
    // The opponent's powers remain although its deck is emptied, so code that runs after the reset
    // can still read flag 38 from slot 0.
    EXPECT_EQ(lobby.GetPlayerPowerLoadout(1), (std::vector<std::uint64_t>{38, 0, 0}));
    EXPECT_EQ(lobby.GetPlayerPowerLoadout(0), std::vector<std::uint64_t>(3, 0));
}
