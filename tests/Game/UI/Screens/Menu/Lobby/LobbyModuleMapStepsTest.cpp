/*
 * Drives four lobby steps (map select, map roll, pay-in and pay-out) frame by frame against an
 * in-memory lobby with one room and three maps. A test picks its side and edits lobby, room or
 * data, then builds a step with Make(), which enters it at once, so those edits have to come
 * first. Frame() and FramesUntil() then move time on by hand. Results are read back from the lobby
 * fields, the shared texts and counters, the fake screen's recorded calls and the captured
 * analytics events. The data struct carries widgets from one step to the next within a test.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_MapRandomise.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_MapSelect.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_PayIn.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_PayOut.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "LobbyTestSupport.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/GameTime.h"
#include "Support/DefinitionFolder.h"
#include "Support/MatchSide.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lobby_map_steps_test
{
using lobby_test::CFakeLobbyScreen;

// A parse failure marks the test failed but still returns, because gtest's ASSERT macros cannot be
// used in a function that returns a value. The text is streamed into the failure message so that
// the bad JSON is visible.
json_spirit::mValue ParseStepsJson(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value;
}

// Analytics events of the test, by name with their values in order.
struct SStepsAnalytics
{
    // The sink captures this, so the object has to stay at one address for as long as the sink is
    // set: never copy or move it.
    SStepsAnalytics()
    {
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned)
                                              { events.emplace_back(event.GetName(), event.GetValues()); });
    }
    // The analytics singleton outlives the test. Without this reset, a later event would call a
    // lambda that writes into a destroyed vector.
    ~SStepsAnalytics() { QFAnalytics::Instance()->SetEventSink(nullptr); }

    // Returns the first event of that name, or null when none was sent, which is how tests prove
    // silence. The pointer goes into events and may dangle once another event is recorded.
    const std::vector<std::pair<std::string, std::string>> *Find(const std::string &name) const
    {
        for (const auto &[eventName, values] : events)
            if (eventName == name)
                return &values;
        return nullptr;
    }

    // Copies the values, and gives an empty list for an event that was never sent, so a comparison
    // fails normally instead of following a null pointer.
    std::vector<std::pair<std::string, std::string>> Keys(const std::string &name) const
    {
        const auto *values = Find(name);
        return values != nullptr ? *values : std::vector<std::pair<std::string, std::string>>();
    }

    // One entry per event in sending order. Values stay a vector of pairs rather than a map
    // because their order is checked too.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> events;
};

// A lobby whose room (room 0, "Arena", entry 50, payout 120) offers three maps, seen from the host or the
// guest, with the layers and texts the setup step would have made and a transition pool stepped per frame.
class CLobbyMapSteps : public ::testing::Test
{
protected:
    CLobbyMapSteps() : lobby(&screenData, nullptr), rules(SLobbyRulesInfo {}), screen(lobby)
    {
        // The second field of a track is the key kept in lobby.mapName and the third is the title
        // shown to players: "Harbour" is stored, "Harbour Docks" is displayed. The file has to be
        // written before Load() reads it.
        m_folder.Write("Assets/JSON/tracklist.json", R"({"Tracks": [[0, "Meadow", "Meadow Loop", 0, "grass", false],
            [1, "Harbour", "Harbour Docks", 2, "water", true], [2, "Lagoon", "Blue Lagoon", 6, "water", true]]})");
        m_side->m_pFileIO = m_folder.FileIO();
        auto *tracks = new CTrackList();
        tracks->Load(m_folder.FileIO());
        m_side->m_pTrackList = tracks;
        auto *ruleSets = new CRuleSetDataList();
        // The room below names this rule set by "Default", so the set is built and handed to the
        // room list before the rooms are parsed.
        ruleSets->RebuildCache(ParseStepsJson(R"([{"name": "Default", "rules": []}])").get_array(), false);
        m_side->m_pRuleSetList = ruleSets;
        auto *rooms = new CRoomDataList();
        rooms->SetRuleSetList(ruleSets);
        rooms->RebuildCache(ParseStepsJson(R"([{"name": "Arena", "entryCost": 50, "payout": 120, "enabled": true,
                                                 "hidden": false, "RuleSet": "Default", "ImageIndex": 0}])")
                                .get_array(),
                            true);
        m_side->m_pRoomList = rooms;
        m_side->m_pPowerFactory = new CPowerFactory();
        // Unlike the lists made with new above, the pool is a fixture member, so the side only
        // borrows it and the destructor takes the pointer back.
        m_side->m_pTransitions = &pool;
        // 400 differs from the 300 and 90 in the player records, so a test can tell which source a
        // counter was filled from.
        m_side->m_pProfile->m_levels.Medallions = 400;
        // A copy, so a test can change the payout without touching the room list. data.room points
        // at this copy, while the map list is looked up through data.roomIndex.
        room = *rooms->GetInfo(0);
        room.roomTypes = {"Ranked", "Arena"};
        lobby.mapName = "Meadow";
        lobby.matchData.matchId = "M7";
        lobby.players[0].stats.Name = "Hosty";
        lobby.players[1].stats.Name = "Guesty";
        lobby.players[0].stats.QXID = "host-id";
        lobby.players[1].stats.QXID = "guest-id";
        lobby.players[0].medallions = 300;
        lobby.players[1].medallions = 90;
        rules.m_values.useCustomMapBorder = false;
        data.pointers = m_side.get();
        data.lobbyData = &lobby;
        data.lobbyRules = &rules;
        data.room = &room;
        data.roomIndex = 0;
        data.netHandler = &net;
        data.lobbyScreen = &screen;
        data.random = &random;
        data.topLayer = &top;
        data.bottomLayer = &bottom;
        data.leftLayer = &left;
        data.rightLayer = &right;
        data.infoText = &info;
        data.playerStatusTexts[0] = &status[0];
        data.playerStatusTexts[1] = &status[1];
    }

    // The step is destroyed first, while the layers and widgets it was given still exist. Only
    // then are the layers and counters emptied.
    ~CLobbyMapSteps() override
    {
        module.reset();
        top.DeleteChildren();
        bottom.DeleteChildren();
        for (auto &counter : counters)
        {
            // Entries are null in tests that never called MakeCounters().
            if (counter != nullptr)
                counter->DeleteChildren();
            counter.reset();
        }
        // The pool is declared after m_side and so is destroyed before it. Clearing the pointer
        // keeps the side from holding a dead pool during its own destruction.
        m_side->m_pTransitions = nullptr;
    }

    // Player 0 is the host and player 1 the guest. The field holds the other player's index, so
    // the guest's opponent is 0 and the host's is 1.
    void AsGuest() { lobby.opponentIndex = 0; }
    void AsHost() { lobby.opponentIndex = 1; }

    // Call before Make(), since the step receives the counter pointers when it is constructed. The
    // counters start hidden, so a test can see whether the step revealed them.
    void MakeCounters()
    {
        for (int player = 0; player < 2; ++player)
        {
            counters[player] = std::make_unique<CValueDisplay>(0, boost::shared_ptr<CFont>(), m_side.get(), 0, 0,
                                                               eValueDisplayType_Plain, "", "", false);
            counters[player]->SetShown(false);
            data.medallionCounters[player] = counters[player].get();
        }
    }

    // Constructs the step, copies its data back and enters it. The returned pointer is owned by
    // module and dies with the next Make() or reset. The new step is built before the assignment
    // destroys the old one, so tests that need the old one gone first call module.reset()
    // themselves.
    template <typename TModule> TModule *Make(eLobbyState state, eLobbyState next)
    {
        module = std::make_unique<TModule>(state, next, data);
        // Later steps see what this one built, as the lobby screen hands them on.
        data = module->GetData();
        module->Enter();
        return static_cast<TModule *>(module.get());
    }

    // Transitions move first, then the top layer, and the step last, so the step sees this frame's
    // positions and not those of the frame before.
    void Frame(float dt)
    {
        pool.Update(dt);
        top.ProcessAll(dt);
        module->Process(StepTime(dt));
    }

    static GameTime StepTime(float dt)
    {
        GameTime time;
        time.elapsed = dt;
        return time;
    }

    // Returns the number of frames run: 0 if the status already holds, or limit if it was never
    // seen, which is why callers check for less than the limit. The status is compared between
    // frames, so one entered and left within a single frame is missed. With the default dt, 120
    // frames are 2 seconds.
    int FramesUntil(eLobbyModuleStatus wanted, int limit, float dt = 1.0f / 60.0f)
    {
        int frames = 0;
        while (module->GetStatus() != wanted && frames < limit)
        {
            Frame(dt);
            ++frames;
        }
        return frames;
    }

    // Declaration order matters: screenData has to exist before lobby and lobby before screen, as
    // the constructor passes them on. Destruction runs the other way, so analytics goes first and
    // module goes before the data and widgets it points to.
    CDefinitionFolder m_folder;
    CTestMatchSide m_side;
    CTransitions pool;
    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    CLobbyNetHandler net;
    CFakeLobbyScreen screen;
    // A fixed seed makes the map draws repeat from run to run.
    std::mt19937 random {5u};
    CBasePositionableObject top;
    CBasePositionableObject bottom;
    CBasePositionableObject left;
    CBasePositionableObject right;
    CTextObject info;
    CTextObject status[2];
    std::unique_ptr<CValueDisplay> counters[2];
    SLobbyModuleData data;
    std::unique_ptr<CLobbyModule> module;
    SStepsAnalytics analytics;
};

// Steps are sent a button by name, so a test can press one that the step never built, such as an
// arrow on the guest. The static list keeps each button alive to the end of the program, and its
// growth moves only the owning pointers, so earlier results stay valid.
CBaseButton *NamedButton(const std::string &name)
{
    static std::vector<std::unique_ptr<CBaseButton>> buttons;
    buttons.push_back(std::make_unique<CBaseButton>(nullptr, name, true));
    return buttons.back().get();
}
} // namespace lobby_map_steps_test

using namespace lobby_map_steps_test;

TEST_F(CLobbyMapSteps, MapSelectArrowsWrapBothWaysAndStoreEachStep)
{
    AsHost();
    auto *select = Make<CLobbyModule_MapSelect>(eLobbyState_Map, eLobbyState_Loadout);
    EXPECT_EQ(select->GetMapList(), (std::vector<std::string> {"Meadow", "Harbour", "Lagoon"}));
    EXPECT_EQ(select->GetCurrentMap(), "Meadow");
    EXPECT_NE(select->GetArrow(true), nullptr);
    EXPECT_NE(select->GetConfirmButton(), nullptr);
    EXPECT_EQ(info.GetText(), CLobbyModule_MapSelect::kHostText);
    ASSERT_LT(FramesUntil(eLobbyModuleStatus_Active, 120), 120);

    // The index goes 0, 2, 0, 1 over the three presses: back from the first wraps to the last,
    // forward from the last wraps to the first, then a plain step.
    select->HandleButton(NamedButton("PrevMap"));
    EXPECT_EQ(select->GetCurrentMap(), "Lagoon") << "PrevMap on the first shows the last";
    EXPECT_EQ(lobby.mapName, "Lagoon");
    select->HandleButton(NamedButton("NextMap"));
    EXPECT_EQ(select->GetCurrentMap(), "Meadow") << "NextMap on the last shows the first";
    select->HandleButton(NamedButton("NextMap"));
    EXPECT_EQ(lobby.mapName, "Harbour");
    EXPECT_EQ(dynamic_cast<CTextObject *>(data.mapNameText)->GetText(), "Harbour Docks");
    // A map that was only passed over still counts as shown, although the host moved on from it.
    // The map roll uses the same set to leave maps out.
    EXPECT_EQ(lobby.shownMaps.count("Lagoon"), 1u);

    select->HandleButton(NamedButton("Confirm"));
    // Confirming clears this flag at once, while the step still has to play its exit. The same
    // flag is what makes the guest's step leave.
    EXPECT_FALSE(lobby.awaitingHostOptions);
    EXPECT_EQ(select->GetStatus(), eLobbyModuleStatus_Exiting);
    EXPECT_LT(FramesUntil(eLobbyModuleStatus_Done, 120), 120);
}

TEST_F(CLobbyMapSteps, MapSelectGuestFollowsTheHostAndLeavesOnTheConfirmation)
{
    AsGuest();
    auto *select = Make<CLobbyModule_MapSelect>(eLobbyState_Map, eLobbyState_Loadout);
    EXPECT_EQ(select->GetArrow(false), nullptr);
    EXPECT_EQ(select->GetConfirmButton(), nullptr);
    EXPECT_NE(select->GetSpinner(), nullptr);
    EXPECT_EQ(info.GetText(), CLobbyModule_MapSelect::kGuestText);
    ASSERT_LT(FramesUntil(eLobbyModuleStatus_Active, 120), 120);

    // The arrows do nothing on the guest.
    select->HandleButton(NamedButton("NextMap"));
    EXPECT_EQ(lobby.mapName, "Meadow");
    lobby.SetMapName("Lagoon"); // as the handler stores the host's choice
    // The guest's step is not told of the new map: it has to notice the changed lobby name during
    // its own frame. A new map alone must not end the step, hence the Active check below.
    Frame(1.0f / 60.0f);
    EXPECT_EQ(select->GetCurrentMap(), "Lagoon");
    EXPECT_EQ(select->GetStatus(), eLobbyModuleStatus_Active);
    lobby.awaitingHostOptions = false;
    Frame(1.0f / 60.0f);
    EXPECT_EQ(select->GetStatus(), eLobbyModuleStatus_Exiting);
    EXPECT_EQ(select->GetSpinner(), nullptr);
    EXPECT_EQ(info.GetText(), "");
}

TEST_F(CLobbyMapSteps, MapSelectGuestAlreadyConfirmedLeavesOnItsFirstActiveFrame)
{
    AsGuest();
    // The host confirmed before this step was built, so the step has to read the flag's state and
    // cannot wait for it to change.
    lobby.awaitingHostOptions = false;
    Make<CLobbyModule_MapSelect>(eLobbyState_Map, eLobbyState_Loadout);
    FramesUntil(eLobbyModuleStatus_Active, 120);
    // The frame that turned it Active runs no Active work; the next one leaves.
    Frame(1.0f / 60.0f);
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Exiting);
}

TEST_F(CLobbyMapSteps, MapSelectDeclinedAlertShowsOnceAndButtonsReturnToTheirAnchorsAfterAResize)
{
    AsHost();
    auto *select = Make<CLobbyModule_MapSelect>(eLobbyState_Map, eLobbyState_Loadout);
    ASSERT_LT(FramesUntil(eLobbyModuleStatus_Active, 120), 120);
    EXPECT_EQ(select->GetQuitGroup()->GetPosition().x, 0.0f);
    lobby.opponentConnected = false;
    lobby.opponentWasConnected = false;
    lobby.inviteDeclined = true;
    // Two frames are needed: the first shows the alert and clears inviteDeclined, the second
    // proves that it is not shown again.
    Frame(1.0f / 60.0f);
    Frame(1.0f / 60.0f);
    EXPECT_EQ(std::count(screen.calls.begin(), screen.calls.end(), "info OPPONENT DECLINED"), 1);
    EXPECT_FALSE(lobby.inviteDeclined);
    EXPECT_EQ(status[1].GetText(), "Guesty") << "the opponent's name every frame";

    // The anchor checks run only if the step built a quit button.
    if (select->GetQuitButton() != nullptr)
    {
        const CVec2 quitPlace = select->GetQuitButton()->GetPosition();
        const CVec2 confirmPlace = select->GetConfirmButton()->GetPosition();
        // Both buttons are moved off their places, so matching positions afterwards can only come
        // from the step laying them out again.
        select->GetQuitButton()->SetPosition(1.0f, 1.0f);
        select->GetConfirmButton()->SetPosition(2.0f, 2.0f);
        bool stop = false;
        select->HandleEvent(nullptr, stop);
        EXPECT_EQ(select->GetQuitButton()->GetPosition().x, quitPlace.x);
        EXPECT_EQ(select->GetQuitButton()->GetPosition().y, quitPlace.y);
        EXPECT_EQ(select->GetConfirmButton()->GetPosition().x, confirmPlace.x);
    }
    EXPECT_TRUE(select->HandleBackButton());
    EXPECT_EQ(screen.calls.back(), "quit confirmation");
}

TEST_F(CLobbyMapSteps, AnEmptyMapListKeepsThePreviousMapWithoutACrash)
{
    AsHost();
    // data.room still points at Arena, so the empty list comes from the index alone.
    data.roomIndex = 9; // no such room: no maps
    auto *select = Make<CLobbyModule_MapSelect>(eLobbyState_Map, eLobbyState_Loadout);
    EXPECT_TRUE(select->GetMapList().empty());
    // With no entries there is no index to wrap to, so both directions, and a direct index out of
    // range, have to leave the name and the index as they were.
    select->StepMap(1);
    select->StepMap(-1);
    select->SetMap(3, true, true);
    EXPECT_EQ(lobby.mapName, "Meadow");
    EXPECT_EQ(select->GetMapIndex(), 0);

    module.reset();
    auto *roll = Make<CLobbyModule_MapRandomise>(eLobbyState_Map, eLobbyState_Loadout);
    roll->PickRandomMap();
    // The roll has nothing to draw here, but it still has to end, or the lobby would stay in this
    // step.
    EXPECT_LT(FramesUntil(eLobbyModuleStatus_Exiting, 200), 200);
    EXPECT_EQ(lobby.mapName, "Meadow");
}

TEST_F(CLobbyMapSteps, MapRollDrawsFifteenTimesOnItsTimerAndStoresTheLast)
{
    AsHost();
    auto *roll = Make<CLobbyModule_MapRandomise>(eLobbyState_Map, eLobbyState_Loadout);
    EXPECT_TRUE(lobby.randomisingMap);
    // Entering takes the panel's pop; the timer runs only once Active.
    const int entering = FramesUntil(eLobbyModuleStatus_Active, 200);
    ASSERT_LT(entering, 200);
    EXPECT_FLOAT_EQ(roll->GetFlipTimer(), CLobbyModule_MapRandomise::kFirstDrawDelay);
    EXPECT_EQ(roll->GetDrawsLeft(), 15);
    // Divides both delays evenly: 0.35 / 0.05 gives 7 frames before the first draw, and 0.1 / 0.05
    // gives 2 frames between later ones.
    const float step = 0.05f;
    int frames = 0;
    while (roll->GetDrawsLeft() == 15 && frames < 100)
    {
        Frame(step);
        ++frames;
    }
    EXPECT_EQ(frames, 7) << "the first draw 0.35 s after Active";
    while (roll->GetStatus() == eLobbyModuleStatus_Active && frames < 200)
    {
        Frame(step);
        ++frames;
    }
    // The count carries on from the first loop: 7 + 28 = 35 frames, or 1.75 s of rolling in all.
    EXPECT_EQ(frames, 7 + 14 * 2) << "then 14 more at 0.1 s";
    EXPECT_EQ(roll->GetDrawsLeft(), 0);
    EXPECT_EQ(lobby.mapName, roll->GetCurrentMap());
    EXPECT_FALSE(lobby.randomisingMap);
    // Frames are 0.1 s here, so the exit has to finish in under 1.2 s.
    EXPECT_LT(FramesUntil(eLobbyModuleStatus_Done, 100, 0.1f), 12);
}

TEST_F(CLobbyMapSteps, MapRollLeavesShownMapsOutUntilAllWereShown)
{
    AsHost();
    // Two of the three maps are already shown, which leaves one candidate and so a single draw
    // instead of fifteen.
    lobby.shownMaps = {"Meadow", "Lagoon"};
    auto *roll = Make<CLobbyModule_MapRandomise>(eLobbyState_Map, eLobbyState_Loadout);
    EXPECT_EQ(roll->GetMapList(), (std::vector<std::string> {"Harbour"}));
    FramesUntil(eLobbyModuleStatus_Active, 200);
    EXPECT_FLOAT_EQ(roll->GetFlipTimer(), CLobbyModule_MapRandomise::kSingleMapDelay);
    EXPECT_EQ(roll->GetDrawsLeft(), 1);
    // One frame of 0.02 s is longer than the single-map delay, so the draw and the exit both
    // happen in it.
    Frame(0.02f);
    EXPECT_EQ(roll->GetStatus(), eLobbyModuleStatus_Exiting) << "one map settles after 0.01 s";
    EXPECT_EQ(lobby.mapName, "Harbour");

    module.reset();
    // Leaving out all three would empty the list, so the filter has to fall back to the full set.
    lobby.shownMaps = {"Meadow", "Lagoon", "Harbour"};
    auto *again = Make<CLobbyModule_MapRandomise>(eLobbyState_Map, eLobbyState_Loadout);
    EXPECT_EQ(again->GetMapList().size(), 3u) << "all shown: every map is eligible again";
}

TEST_F(CLobbyMapSteps, MapRollLeavingHidesBothCardsSkipBubbles)
{
    // Make() overwrites data with pointers to widgets of that pass. Restoring this snapshot stops
    // the second pass from reusing widgets that DeleteChildren() has freed.
    const SLobbyModuleData initial = data;
    for (const bool host : {true, false})
    {
        SCOPED_TRACE(host ? "host" : "guest");
        host ? AsHost() : AsGuest();
        // The host draws its own map, while the guest's roll ends on a received result, so the
        // flag is set only for the guest.
        lobby.skippedMapReceived = !host;
        CPlayerCard *cards[2] = {nullptr, nullptr};
        for (int player = 0; player < 2; ++player)
        {
            cards[player] = new CPlayerCard(m_side.get(), nullptr, nullptr, "", "", "", SPlayerStats(), {},
                                            player == 0, false, 0, player == 1, false);
            // Being a child of top, the card is freed by the DeleteChildren() call that ends the
            // pass.
            cards[player]->SetParent(&top);
            cards[player]->SetSkipping(true);
            data.playerCards[player] = cards[player];
        }
        Make<CLobbyModule_MapRandomise>(eLobbyState_Map, eLobbyState_Loadout);
        ASSERT_LT(FramesUntil(eLobbyModuleStatus_Active, 200), 200);
        EXPECT_TRUE(cards[0]->IsSkipping()) << "shown while the step runs";
        ASSERT_LT(FramesUntil(eLobbyModuleStatus_Exiting, 400, 0.05f), 400);
        for (CPlayerCard *card : cards)
        {
            EXPECT_FALSE(card->IsSkipping());
            EXPECT_FALSE(card->GetSkipText()->IsShown());
        }
        module.reset();
        top.DeleteChildren();
        data = initial;
    }
}

TEST_F(CLobbyMapSteps, MapRollGuestTakesAResultThatArrivedBeforeItsStep)
{
    AsGuest();
    // The host, player 0, has used one skip, which is why the guest is expected to show the
    // skipping text.
    lobby.mapSkipsUsed = {1, 0};
    lobby.SetMapName("Lagoon");
    lobby.skippedMapReceived = true;
    auto *roll = Make<CLobbyModule_MapRandomise>(eLobbyState_Map, eLobbyState_Loadout);
    ASSERT_NE(roll->GetSkippingText(), nullptr);
    EXPECT_TRUE(roll->GetSkippingText()->IsShown());
    // The guest does not draw for itself, and -1 marks that, as opposed to the 0 a host's roll
    // ends on.
    EXPECT_EQ(roll->GetDrawsLeft(), -1);
    FramesUntil(eLobbyModuleStatus_Active, 200);
    Frame(1.0f / 60.0f);
    EXPECT_EQ(roll->GetStatus(), eLobbyModuleStatus_Exiting);
    EXPECT_EQ(roll->GetCurrentMap(), "Lagoon");
    // The result is used up, so a later roll does not take this old one for its own.
    EXPECT_FALSE(lobby.skippedMapReceived);
    EXPECT_FALSE(roll->GetSkippingText()->IsShown());
}

TEST_F(CLobbyMapSteps, PayInWithoutPayoutBuildsNothingAndSendsNothing)
{
    AsHost();
    room.payout = 0;
    Make<CLobbyModule_PayIn>(eLobbyState_PayIn, eLobbyState_Map);
    EXPECT_EQ(data.medallionCup, nullptr);
    // Checked before any frame has run: the step is finished as soon as it has been entered.
    EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Done) << "replaced in the next frame";
    EXPECT_EQ(analytics.Find("championshipEntry"), nullptr);
}

TEST_F(CLobbyMapSteps, PayInCountsBothPlayersAndReportsTheEntryInOrder)
{
    AsGuest();
    lobby.watchedAd = true;
    MakeCounters();
    Make<CLobbyModule_PayIn>(eLobbyState_PayIn, eLobbyState_Map);
    ASSERT_NE(data.medallionCup, nullptr);
    ASSERT_NE(data.medallionCupPopper, nullptr);
    EXPECT_TRUE(counters[0]->IsShown());
    // The local player's count is the profile's 400, not the 90 in its player record. The other
    // player has only a record to read, hence 300.
    EXPECT_EQ(counters[1]->GetTarget(), 400) << "the guest's own count from its profile";
    EXPECT_EQ(counters[0]->GetTarget(), 300) << "the host's from its player record";
    // The comparison covers order as well as content. Every value is text, with flags as "1" or
    // "0", and medallions is the local profile's 400.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"bracket", "0"},     {"roomName", "Arena"}, {"roomType", "Arena"},   {"ruleSet", "Default"},
        {"eventID", "none"},  {"cost", "50"},        {"medallions", "400"},   {"watchedAd", "1"},
        {"usedEntryTicket", "0"}};
    EXPECT_EQ(analytics.Keys("championshipEntry"), expected);
    EXPECT_LT(FramesUntil(eLobbyModuleStatus_Done, 200), 200);

    // A second pass reuses the cup.
    CBasePositionableObject *cup = data.medallionCup;
    // The cup has to outlive the step that built it, because data hands its pointer on to the next
    // one.
    module.reset();
    Make<CLobbyModule_PayIn>(eLobbyState_PayIn, eLobbyState_Map);
    EXPECT_EQ(data.medallionCup, cup);
}

TEST_F(CLobbyMapSteps, PayOutCountsTheWinnerUpFromZeroBelowThePrize)
{
    AsHost();
    lobby.winnerIndex = 1; // the guest takes the prize: its record holds 90, below the prize of 120
    lobby.localPlayerQuit = true;
    MakeCounters();
    // Samples are in seconds. Five equal ones average 0.25 s, which the report gives as "250".
    for (int i = 0; i < 5; ++i)
        AddLatencySample(0.25);
    auto *payOut = Make<CLobbyModule_PayOut>(eLobbyState_PayOut, eLobbyState_Leave);
    EXPECT_EQ(payOut->GetQuitGroup(), nullptr) << "the local player already quit";
    // The record of 90 already includes the prize, so counting would start at 90 - 120 = -30. The
    // start is held at 0 and the counter runs from 0 to 90.
    EXPECT_EQ(counters[1]->GetValue(), 0);
    EXPECT_EQ(counters[1]->GetTarget(), 90);
    EXPECT_EQ(counters[0]->GetTarget(), 0) << "the loser's counter does not change";
    EXPECT_EQ(info.GetText(), CLobbyModule_PayOut::PrizeText(nullptr, false, 120));
    const auto endGame = analytics.Keys("endGame");
    ASSERT_EQ(endGame.size(), 11u);
    // Only the key is checked, as the value is a time. The entries are read by position, so adding
    // or moving one in the report breaks the checks below.
    EXPECT_EQ(endGame[0].first, "start_game_timestamp");
    // "0" because the report is from the local player's view: the host is local and the guest won.
    EXPECT_EQ(endGame[1], (std::pair<std::string, std::string> {"won_game", "0"}));
    EXPECT_EQ(endGame[4], (std::pair<std::string, std::string> {"avg_latency", "250"})) << "milliseconds";
    EXPECT_EQ(endGame[5], (std::pair<std::string, std::string> {"end_reason", "LobbyDisconnect"}));
    EXPECT_EQ(endGame[7], (std::pair<std::string, std::string> {"match_id", "M7"}));
    EXPECT_EQ(endGame[10], (std::pair<std::string, std::string> {"opponentid", "guest-id"}));
    EXPECT_LT(FramesUntil(eLobbyModuleStatus_Done, 200), 200) << "leaves once the cup is done";
}

TEST_F(CLobbyMapSteps, PayOutAfterAMatchShowsNoTextSendsNothingAndIgnoresTheBackButton)
{
    AsHost();
    lobby.postMatch = true;
    // -1 means no winner, so neither player's counter may be shown or given a target.
    lobby.winnerIndex = -1;
    MakeCounters();
    // A marker text: finding it unchanged proves that the step did not write to the shared text,
    // not even to clear it.
    info.SetText("before");
    auto *payOut = Make<CLobbyModule_PayOut>(eLobbyState_PayOut, eLobbyState_Rematch);
    EXPECT_EQ(payOut->GetQuitGroup(), nullptr);
    EXPECT_EQ(info.GetText(), "before");
    EXPECT_EQ(analytics.Find("endGame"), nullptr);
    EXPECT_FALSE(counters[0]->IsShown()) << "no winner: no counter changes";
    EXPECT_EQ(counters[0]->GetTarget(), 0);
    FramesUntil(eLobbyModuleStatus_Active, 200);
    EXPECT_FALSE(payOut->HandleBackButton());
    EXPECT_LT(FramesUntil(eLobbyModuleStatus_Done, 200), 200);
}

TEST_F(CLobbyMapSteps, PayOutQuitSlidesInAndQuitWhileSlidingSlidesOut)
{
    AsHost();
    // With two players, 1 minus the opponent's index is the local index: 1 - 1 = 0 for the host.
    lobby.winnerIndex = 1 - lobby.opponentIndex; // the local player takes the prize
    auto *payOut = Make<CLobbyModule_PayOut>(eLobbyState_PayOut, eLobbyState_Leave);
    EXPECT_EQ(info.GetText(), CLobbyModule_PayOut::PrizeText(nullptr, true, 120));
    EXPECT_NE(info.GetText().find("You win the 120 Medallion prize"), std::string::npos);
    ASSERT_NE(payOut->GetQuitGroup(), nullptr);
    FramesUntil(eLobbyModuleStatus_Active, 200);
    // Two frames of 0.1 s leave the quit group partway through its slide in, which is the moment
    // the press has to cope with.
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(payOut->IsSliding());
    payOut->HandleButton(NamedButton("Quit"));
    EXPECT_EQ(payOut->GetStatus(), eLobbyModuleStatus_Exiting);
    // A very short frame, so the group has hardly moved and its position still shows where the
    // slide out began. It has to be near x = 0, the fully shown place, and not the partway point
    // it had reached.
    Frame(0.01f);
    EXPECT_NEAR(payOut->GetQuitGroup()->GetPosition().x, 0.0f, 5.0f) << "out from the fully shown place";
    EXPECT_LT(FramesUntil(eLobbyModuleStatus_Done, 200, 0.1f), 10);
}

TEST(LobbyModulePayOut, TheEndOfGameReportDatesTheMatchInUTCText)
{
    // The input is in milliseconds: 1700000000123 / 1000 gives 1700000000 whole seconds, and the
    // remaining 123 ms are dropped.
    EXPECT_EQ(CLobbyModule_PayOut::ServerTimeText(1700000000123), "2023-11-14 22:13:20");
    EXPECT_EQ(CLobbyModule_PayOut::ServerTimeText(0), "1970-01-01 00:00:00");
    // Without the clamp to 0, a negative time would be dated before 1970.
    EXPECT_EQ(CLobbyModule_PayOut::ServerTimeText(-5), "1970-01-01 00:00:00") << "an unsynchronised clock reads as 0";
}
