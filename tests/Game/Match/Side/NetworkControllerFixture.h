/*
 * Test support for a controller that turns network events into changes on a match side. A posted
 * record is wrapped in an event on the fixture's own stream, the controller under test handles it,
 * and the test reads the result from the side's managers, the profile, the recorded delegate calls
 * or the captured analytics. Towers are made from a recipe that the fixture and the controller
 * share by reference, so a test changes the recipe first and posts afterwards. The fixture's
 * constructor fills the side but makes no controller; MakeController has to run before the first
 * post.
 */
#pragma once

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/NetworkGameController.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Records every delegate call as "Operation:side" (and a value where it matters).
class CRecordingDelegate : public INetworkEventDelegate
{
public:
    void HandleActivatedTowerBoost(std::int32_t side, const SOpponentActivatedTowerBoost &) override
    {
        Add("TowerBoost", side);
    }
    void HandleActivatedTowerMegaBoost(std::int32_t side, const SOpponentActivatedTowerMegaBoost &) override
    {
        Add("TowerMegaBoost", side);
    }
    void HandleActivatedZorbBoost(std::int32_t side, const SOpponentActivatedZorbBoost &) override
    {
        Add("ZorbBoost", side);
    }
    void HandleOpponentDied(std::int32_t side) override { Add("Died", side); }
    void HandleOpponentDisconnected(std::int32_t side) override { Add("Disconnected", side); }
    void HandleOpponentDisconnectGone(std::int32_t side) override { Add("DisconnectGone", side); }
    void HandleOpponentSurrendered(std::int32_t side, const SOpponentSurrendered &) override
    {
        Add("Surrendered", side);
    }
    void HandleHostStartingARound(std::int32_t side, const SHostStartingARound &) override { Add("RoundStart", side); }
    void HandleOpponentRoundComplete(std::int32_t side, const SOpponentRoundComplete &record) override
    {
        // The round number becomes part of the name: round 4 from side 1 is recorded as
        // "RoundComplete4:1".
        Add("RoundComplete" + std::to_string(record.Round), side);
    }
    void HandleGameNetTick(std::int32_t side, const LegacyNet::CGameNetTickMessage &tick) override
    {
        Add("Tick", side);
        // This is the time as the controller hands it on, which differs from the sent one when the
        // controller has cut the lag.
        tickTimes.push_back(tick.GameTime);
    }
    void HandleDisconnectHostResume(std::int32_t side, const SDisconnectHostResume &) override
    {
        Add("HostResume", side);
    }
    void HandleOpponentLoaded(std::int32_t side, const SOpponentLoaded &) override { Add("Loaded", side); }
    void HandleSentZorbWave(std::int32_t side, const SOpponentSentZorbWave &) override { Add("Wave", side); }
    void HandleSentCardZorbWave(std::int32_t side, const SOpponentSentCardZorbWave &) override
    {
        Add("CardWave", side);
    }
    void HandleRemovedZorbWave(std::int32_t side, const SOpponentRemovedZorbWave &) override
    {
        Add("RemovedWave", side);
    }
    void HandleDeclaredEmptyRegions(std::int32_t side, const SOpponentDeclaredEmptyRegions &) override
    {
        Add("EmptyRegions", side);
    }
    void HandleDeclaredLoadout(std::int32_t side, const SOpponentDeclaredLoadout &) override { Add("Loadout", side); }
    void HandleRoundLimitHit(std::int32_t side, const SOpponentRoundLimitHit &) override { Add("RoundLimit", side); }
    void HandleMatchDesync(std::int32_t side) override { Add("Desync", side); }

    void Add(const std::string &call, std::int32_t side) { calls.push_back(call + ":" + std::to_string(side)); }

    // Kept in the order of arrival, so one comparison checks names, sides, order and the absence
    // of further calls.
    std::vector<std::string> calls;
    std::vector<double> tickTimes;
};

// Collects the analytics events of one test by name, with their values.
class CAnalyticsCapture
{
public:
    using tValues = std::vector<std::pair<std::string, std::string>>;

    CAnalyticsCapture()
    {
        // The sink captures this object's address, which is why copying is deleted below and why
        // the sink must not outlive the object.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned)
                                              { events.emplace_back(event.GetName(), event.GetValues()); });
    }
    // Clears the sink instead of putting an earlier one back, so captures do not nest: when an
    // inner one ends, an outer one receives nothing more.
    ~CAnalyticsCapture() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    CAnalyticsCapture(const CAnalyticsCapture &) = delete;
    CAnalyticsCapture &operator=(const CAnalyticsCapture &) = delete;

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto &event : events)
            names.push_back(event.first);
        return names;
    }

    // Values keep the order the event gave them; tests rely on this when they read the reason of a
    // refusal from the last pair.
    std::vector<std::pair<std::string, tValues>> events;
};

// How the test controller makes a tower: a plain tower of the type, placeable anywhere unless a test says
// otherwise, in the targeting mode the test chose.
struct STestTowerRecipe
{
    // Read anew at each tower's creation: a change affects the towers posted after it and leaves
    // the standing ones as they are.
    bool placeableAnywhere = true;
    std::uint32_t targetingMode = STowerProperties::kNoTargetingMode;
    // Sub-tower aircraft the tower queues on the side's aircraft manager, as the tower factory does.
    std::size_t aircraft = 0;
};

// A controller whose towers are made without definitions.
template <class TController> class TTestController : public TController
{
public:
    // The recipe and the tower manager are kept as references and must outlive the controller. All
    // further arguments go unchanged to the constructor of the controller under test.
    template <class... TArgs>
    TTestController(STestTowerRecipe &recipe, CTowerManager &towers, TArgs &&...args)
          : TController(std::forward<TArgs>(args)...), m_recipe(recipe), m_towers(towers)
    {
    }

protected:
    // Replaces just the making of a tower. The new tower has an id source, a type and the recipe's
    // settings, but is not added to the tower manager here; accepting or refusing it stays with
    // the caller.
    CBaseTower *CreateTower(std::uint64_t type) override
    {
        auto *tower = new CBaseTower(m_towers.GetTowerIds());
        tower->m_properties.type = type;
        tower->m_properties.canBePlacedAnywhere = m_recipe.placeableAnywhere;
        tower->m_properties.targetingMode = m_recipe.targetingMode;
        for (std::size_t i = 0; i < m_recipe.aircraft; ++i)
        {
            auto *plane = new CAircraft(m_towers.GetTowerIds());
            plane->SetOwner(tower);
            // The base class depends on the template argument, so GetBundle is found only through
            // this->. The planes are queued before the tower is returned, so a tower refused later
            // has to take them out of the queue again.
            this->GetBundle()->m_pAircraftManager->QueueAdd(plane);
        }
        return tower;
    }

private:
    STestTowerRecipe &m_recipe;
    CTowerManager &m_towers;
};

// The opponent's side of a match (side 1) with a map, rules and a match profile, driven by a controller
// subscribed with a stream of its own.
template <class TController> class TControllerFixture : public testing::Test
{
protected:
    static constexpr std::int32_t kSide = 1;

    TControllerFixture() : m_profile(SGameProfileSide {})
    {
        m_side->m_pTowerFactory = new CTowerFactory();
        m_side->m_pMap = new CMap();
        // Towers made without definitions take their upgrades without them too: the manager raises the level.
        STowerManagerSide towers = m_side->m_pTowerManager->GetSide();
        towers.applyUpgrade = [](CBaseTower &, int, std::int32_t, bool) { return true; };
        // The side description was copied, changed in one callback and is set back whole, so the
        // manager's other settings stay as they were.
        m_side->m_pTowerManager->SetSide(std::move(towers));
        m_side->m_pGameProfile = &m_profile;
        m_side->m_pGameRules = &m_rules;
        // The interval the income test counts with: a single step of 5 seconds brings one payment.
        m_rules.m_values.giveCashTimer = 5.0f;
    }
    ~TControllerFixture() override
    {
        // The controller goes while the side still has its profile and rules.
        m_controller.reset();
        // The profile and the rules are declared after the side and are therefore destroyed before
        // it, so the side must not keep pointers to them.
        m_side->m_pGameProfile = nullptr;
        m_side->m_pGameRules = nullptr;
    }

    // Fixes the side index and the delegate; a controller type that needs more takes it through
    // the arguments. Subscribing comes last, so no event reaches a controller that has no side
    // yet.
    template <class... TArgs> void MakeController(TArgs &&...args)
    {
        m_controller = std::make_unique<TTestController<TController>>(m_recipe, *m_side->m_pTowerManager, kSide,
                                                                       &m_delegate, std::forward<TArgs>(args)...);
        m_controller->SetSystemPointers(m_side.get());
        m_controller->SetGame(nullptr);
        m_controller->Subscribe(&m_stream);
    }

    // The event type has to be named at the call, since the record type follows from it and cannot
    // be deduced. Tests read the results right afterwards, so they count on the event being
    // handled before SendEvent returns.
    template <eNetworkEventType kType> void Post(const typename CGameNetworkEvent<kType>::tRecord &record)
    {
        m_stream.SendEvent(new CGameNetworkEvent<kType>(&record));
    }

    // Gives the name form of a type flag, which is what loadouts hold.
    std::string TowerName(std::uint64_t type) const { return m_side->m_pTowerFactory->FlagToString(0, type); }

    // Goes through the stream like a peer's declaration. The controller takes the first one it
    // gets, so a test cannot widen the loadout with a second call.
    void DeclareTowers(const std::vector<std::string> &towers)
    {
        SOpponentDeclaredLoadout loadout;
        loadout.TowerLoadout = towers;
        Post<eNET_OpponentDeclaredLoadout>(loadout);
    }

    // Null when no such tower stands, which is how tests recognise a refused one.
    CBaseTower *Tower(std::uint32_t id) const { return m_side->m_pTowerManager->GetTowerByID(id); }

    // Members are destroyed from the last to the first: the controller goes before the recipe, the
    // delegate and the stream it refers to, and the side goes at the end.
    CTestMatchSide m_side;
    CGameProfile m_profile;
    CGameRules m_rules {SGameRulesInfo {}};
    CEventManager m_stream;
    CRecordingDelegate m_delegate;
    STestTowerRecipe m_recipe;
    std::unique_ptr<TTestController<TController>> m_controller;
};
