/*
 * Checks how CGameSystemPointers owns, wires, resets and steps the systems of one match side.
 * Recorded subclasses of the real systems write their calls and deletions into one shared journal,
 * and the tests compare that journal with an expected order. SSystems creates the systems and
 * MakeBundle hands them to a bundle, which deletes all of them but the gifting manager.
 * CFullBundle adds the fields that are set later and an event manager of the bundle's own. The
 * journal has to outlive everything that writes to it, so it is declared first throughout.
 */
#include "Game/App/GameSystemPointers.h"

#include "Analytics/QFAnalytics_Batch.h"
#include "BaseApplication/AppClass.h"
#include "Platform/Shared/GameTime.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/Definitions/Factories/LabFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/ProfileSkinDataList.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "VeLOHelpers/QXEventsPanelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Runs during static initialisation, before any test can open a sound device, and selects OpenAL
// Soft's null driver. The last argument of 0 leaves a value already set in the environment alone.
[[maybe_unused]] static const bool g_nullAudioDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

namespace
{
using tJournal = std::vector<std::string>;

// A system that writes its calls and its deletion into a shared journal.
template <class Base>
class CRecorded : public Base
{
public:
    // Takes the journal and the name for itself and forwards the rest to the system's own
    // constructor, so one template fits systems with different arguments.
    template <class... Args>
    CRecorded(tJournal &journal, std::string name, Args &&...args)
        : Base(std::forward<Args>(args)...), m_journal(journal), m_name(std::move(name))
    {
    }
    // The body runs before the base destructor, so the entry marks the start of a deletion. Since
    // it overrides a virtual destructor, it is also noted when the bundle deletes through a
    // pointer to the base type.
    ~CRecorded() override { m_journal.push_back("~" + m_name); }

protected:
    // Writes entries such as "Towers.Clear"; deletions use "~Towers" instead.
    void Log(const char *call) { m_journal.push_back(m_name + "." + call); }

private:
    // Held by reference, so the journal must still exist when the last recorded system is deleted.
    tJournal &m_journal;
    std::string m_name;
};

// Clear and Process are replaced, not extended: they only log, and the manager's real work is left
// out. Its other methods stay real, which later tests use to look at queued aircraft and spawned
// zorbs.
template <class Base>
class CRecordedObjectManager : public CRecorded<Base>
{
public:
    using CRecorded<Base>::CRecorded;
    // Log belongs to a base that depends on the template parameter, so the compiler finds it only
    // through this->.
    void Clear() override { this->Log("Clear"); }
    void Process(const GameTime &) override { this->Log("Process"); }
};

class CRecordedZorbManager : public CRecordedObjectManager<CZorbManager>
{
public:
    using CRecordedObjectManager::CRecordedObjectManager;
    void CreatePopText() override { Log("CreatePopText"); }
};

class CRecordedWeaponTaskManager : public CRecordedObjectManager<CWeaponTaskManager>
{
public:
    using CRecordedObjectManager::CRecordedObjectManager;
    void CheckZorbReferences() override { Log("CheckZorbReferences"); }
};

class CRecordedRoundManager : public CRecorded<CRoundManager>
{
public:
    using CRecorded::CRecorded;
    void Process(const GameTime &) override { Log("Process"); }
    void Clear() override { Log("Clear"); }
};

template <class Base>
class CRecordedClear : public CRecorded<Base>
{
public:
    using CRecorded<Base>::CRecorded;
    void Clear() override { this->Log("Clear"); }
};

class CRecordedTowerFactory : public CRecorded<CTowerFactory>
{
public:
    using CRecorded::CRecorded;
    // Logged because the bundle has to call it before it deletes anything.
    void StopWarmUp() override { Log("StopWarmUp"); }
};

// Notes the deletion of the event manager it watches.
class CEventManagerWatch : public IObserver
{
public:
    explicit CEventManagerWatch(tJournal &journal) : m_journal(journal) {}
    // Events are ignored; the watch is subscribed only so that the manager tells it about its end.
    void OnEvent(IEvent *, bool &) override {}
    void OnManagerDestroyed() override { m_journal.push_back("~EventManager"); }

private:
    tJournal &m_journal;
};

class TestApp : public CApp
{
public:
    std::string GetApplicationName() override { return "testapp"; }
};

// The systems of one bundle, each recording into the journal.
struct SSystems
{
    // The systems are created with plain new and this record never deletes them. MakeBundle passes
    // them to a bundle, which takes over their deletion, so one record serves one bundle. The
    // gifting manager is the exception: it is a direct member and is destroyed with the record.
    explicit SSystems(tJournal &journal)
        : profile(new CRecorded<CPlayerProfileV1>(journal, "Profile")),
          zorbs(new CRecordedZorbManager(journal, "Zorbs")),
          weaponTasks(new CRecordedWeaponTaskManager(journal, "WeaponTasks")),
          towers(new CRecordedObjectManager<CTowerManager>(journal, "Towers")),
          rounds(new CRecordedRoundManager(journal, "Rounds")),
          paths(new CRecordedClear<CPathManager>(journal, "Paths")),
          aircraft(new CRecordedObjectManager<CAircraftManager>(journal, "Aircraft")),
          manualWeapons(new CRecordedClear<CManualWeaponManager>(journal, "ManualWeapons")),
          towerFactory(new CRecordedTowerFactory(journal, "TowerFactory")),
          weaponFactory(new CRecorded<CWeaponFactory>(journal, "WeaponFactory")),
          zorbFactory(new CRecorded<CZorbFactory>(journal, "ZorbFactory")),
          zorbSetFactory(new CRecorded<CZorbSetFactory>(journal, "ZorbSetFactory")),
          powerFactory(new CRecorded<CPowerFactory>(journal, "PowerFactory")),
          roundFactory(new CRecorded<CRoundFactory>(journal, "RoundFactory")),
          upgradeFactory(new CRecorded<CUpgradeFactory>(journal, "UpgradeFactory")),
          labFactory(new CRecorded<CLabFactory>(journal, "LabFactory")),
          rooms(new CRecorded<CRoomDataList>(journal, "Rooms")),
          ruleSets(new CRecorded<CRuleSetDataList>(journal, "RuleSets")),
          gifting(journal, "Gifting"),
          premiumItems(new CRecorded<CPremiumItemsManager>(journal, "PremiumItems")),
          disconnectTracker(new CRecorded<CDisconnectTracker>(journal, "DisconnectTracker")),
          disconnectHelper(new CRecorded<CDisconnectHelper>(journal, "DisconnectHelper")),
          chat(new CRecorded<CChatSystemManager>(journal, "Chat", nullptr)),
          replays(new CRecorded<Replays::CReplayManager>(journal, "Replays")),
          tournamentSearch(new CRecorded<CTournamentSearch>(journal, "TournamentSearch"))
    {
    }

    // The caller deletes the result. Three constructor arguments are null, and tests that need
    // more fill in the fields afterwards.
    CGameSystemPointers *MakeBundle(const IBasePointers &base)
    {
        return new CGameSystemPointers(base, profile, nullptr, zorbs, weaponTasks, towers, rounds, paths, aircraft,
                                       manualWeapons, nullptr, towerFactory, weaponFactory, zorbFactory,
                                       zorbSetFactory, powerFactory, roundFactory, upgradeFactory, labFactory, rooms,
                                       ruleSets, nullptr, &gifting, premiumItems, disconnectTracker,
                                       disconnectHelper, chat, replays, tournamentSearch);
    }

    // Typed as the base classes, as the bundle sees them. After the bundle is deleted these
    // pointers dangle and must not be used.
    CPlayerProfileV1 *profile;
    CZorbManager *zorbs;
    CWeaponTaskManager *weaponTasks;
    CTowerManager *towers;
    CRoundManager *rounds;
    CPathManager *paths;
    CAircraftManager *aircraft;
    CManualWeaponManager *manualWeapons;
    CTowerFactory *towerFactory;
    CWeaponFactory *weaponFactory;
    CZorbFactory *zorbFactory;
    CZorbSetFactory *zorbSetFactory;
    CPowerFactory *powerFactory;
    CRoundFactory *roundFactory;
    CUpgradeFactory *upgradeFactory;
    CLabFactory *labFactory;
    CRoomDataList *rooms;
    CRuleSetDataList *ruleSets;
    // Passed to the bundle by address, so the bundle must be deleted while this record still
    // exists.
    CRecorded<CGiftingManager> gifting;
    CPremiumItemsManager *premiumItems;
    CDisconnectTracker *disconnectTracker;
    CDisconnectHelper *disconnectHelper;
    CChatSystemManager *chat;
    Replays::CReplayManager *replays;
    CTournamentSearch *tournamentSearch;
};

// Fills the fields that content loading and the match flow set later.
void FillLateFields(CGameSystemPointers &bundle, tJournal &journal)
{
    // Everything assigned here is deleted by the bundle from now on.
    bundle.m_pGame = new CRecorded<CGame>(journal, "Game", nullptr, 1, nullptr);
    bundle.m_pMap = new CRecorded<CMap>(journal, "Map");
    bundle.m_pAnalyticsBatch = new CRecorded<QFAnalytics_Batch>(journal, "AnalyticsBatch");
    bundle.m_pBankData[0] = new CRecorded<CBankData>(journal, "Bank0", false);
    bundle.m_pBankData[1] = new CRecorded<CBankData>(journal, "Bank1", true);
    bundle.m_pEventsPanelManager = new CRecorded<QXEventsPanelManager>(journal, "EventsPanel", nullptr);
    bundle.m_pBattleCardList = new CRecorded<CBattleCardDataList>(journal, "BattleCards");
    bundle.m_pCannedChatList = new CRecorded<CCannedChatDataList>(journal, "CannedChat");
    bundle.m_pProjectileSkinList = new CRecorded<CProjectileSkinDataList>(journal, "ProjectileSkins");
    bundle.m_pTowerSkinList = new CRecorded<CProjectileSkinDataList>(journal, "TowerSkins");
    bundle.m_pProfileSkinList = new CRecorded<CProfileSkinDataList>(journal, "ProfileSkins");
    // The index goes both into the journal name and into the list's constructor, so a deletion out
    // of order would be visible.
    for (std::size_t i = 0; i < bundle.m_pWeeklyAwardLists.size(); ++i)
        bundle.m_pWeeklyAwardLists[i] = new CRecorded<CWeeklyAwardsDataList>(journal, "WeeklyAwards" + std::to_string(i),
                                                                          static_cast<std::int32_t>(i));
    bundle.m_pTournamentService = new CRecorded<Tournament::CService>(journal, "TournamentService");
}

// A side bundle with every owned field set and its own event manager, whose deletion the journal notes.
class CFullBundle : public testing::Test
{
protected:
    CGameSystemPointers *MakeFullBundle()
    {
        // No application is set, so the event manager counts as the bundle's own and is deleted
        // with it.
        IBasePointers base;
        base.m_pEventManager = new CEventManager();
        // The plain event manager isn't a recorded type; this subscription is how its deletion
        // gets into the journal.
        base.m_pEventManager->Subscribe(&m_watch, typeid(IEvent));
        CGameSystemPointers *bundle = m_systems.MakeBundle(base);
        FillLateFields(*bundle, m_journal);
        return bundle;
    }

    // The order of these members matters. The systems and the watch refer to the journal, and the
    // gifting manager still writes "~Gifting" while the fixture is torn down, so the journal has
    // to be destroyed last.
    tJournal m_journal;
    SSystems m_systems {m_journal};
    CEventManagerWatch m_watch {m_journal};
};

TEST_F(CFullBundle, DeletesOwnedSystemsInOrderAfterStoppingTheWarmUp)
{
    delete MakeFullBundle();

    // The warm-up is stopped first because its pass uses the bundle's weapon and upgrade
    // factories, which are about to go. The rest follows the destructor's order, not the
    // constructor's: RoundFactory goes before PowerFactory although it is passed in after it.
    tJournal expected = {"TowerFactory.StopWarmUp",
                         "~Zorbs", "~WeaponTasks", "~Towers", "~Rounds", "~Paths", "~Aircraft", "~ManualWeapons",
                         "~TowerFactory", "~WeaponFactory", "~ZorbFactory", "~ZorbSetFactory", "~RoundFactory",
                         "~PowerFactory", "~UpgradeFactory", "~LabFactory", "~Rooms", "~RuleSets",
                         "~Profile", "~Game", "~Map", "~EventManager",
                         "~AnalyticsBatch", "~Bank0", "~Bank1", "~PremiumItems", "~EventsPanel",
                         "~DisconnectTracker", "~DisconnectHelper",
                         "~BattleCards", "~CannedChat", "~ProjectileSkins", "~TowerSkins", "~ProfileSkins"};
    // Ten must match the size of m_pWeeklyAwardLists, which FillLateFields loops over.
    for (int i = 0; i < 10; ++i)
        expected.push_back("~WeeklyAwards" + std::to_string(i));
    for (const char *last : {"~Chat", "~Replays", "~TournamentSearch", "~TournamentService"})
        expected.push_back(last);
    // The gifting manager is not the bundle's: it goes with the systems record, after the check.
    EXPECT_EQ(m_journal, expected);
}

// The tower factory's warm-up builds towers in a world of its own. That world has a separate
// profile, event manager and aircraft manager, but shares the bundle's weapon and upgrade
// factories. Destroying it must therefore delete the private parts and leave the shared ones.
TEST_F(CFullBundle, TowerWarmUpWorldIsAPrivateCopyThatDeletesNothingOfTheBundle)
{
    CGameSystemPointers *bundle = MakeFullBundle();
    // Only the address is used, as a non-null value that the copy can be seen to drop. It is never
    // read as a profile.
    int gameProfileStandIn = 0;
    bundle->m_pGameProfile = reinterpret_cast<CGameProfile *>(&gameProfileStandIn);
    ASSERT_TRUE(bundle->m_pTowerFactory->GetSide().makeWarmUpWorld);
    std::unique_ptr<CTowerWarmUpWorld> world = bundle->m_pTowerFactory->GetSide().makeWarmUpWorld();
    ASSERT_NE(world, nullptr);
    CGameSystemPointers &copy = *world->bundle;

    EXPECT_NE(&copy, bundle);
    EXPECT_NE(copy.m_pProfile, nullptr);
    EXPECT_NE(copy.m_pProfile, bundle->m_pProfile);
    ASSERT_NE(copy.m_pEventManager, nullptr);
    EXPECT_NE(copy.m_pEventManager, bundle->m_pEventManager);
    // A dummy manager of the copy's own stands in place of the bundle's.
    EXPECT_TRUE(copy.m_pEventManager->IsDummy());
    ASSERT_NE(copy.m_pAircraftManager, nullptr);
    EXPECT_NE(copy.m_pAircraftManager, bundle->m_pAircraftManager);
    EXPECT_EQ(copy.m_pGameProfile, nullptr);
    EXPECT_EQ(copy.m_pWeaponFactory, bundle->m_pWeaponFactory);
    EXPECT_EQ(world->side.weaponFactory, bundle->m_pWeaponFactory);
    EXPECT_EQ(world->side.upgradeFactory, bundle->m_pUpgradeFactory);
    // The pass gets no id allocator, so it can't draw tower ids from the side.
    EXPECT_EQ(world->side.towerIds, nullptr);
    // The copy has no game profile, and the side number falls back to 0.
    EXPECT_EQ(world->side.sideIndex(), 0);
    // The bundle's weapons fire on its task side; the pass's weapons on none.
    EXPECT_EQ(bundle->m_pTowerFactory->GetSide().taskSide, &bundle->GetTaskSide());
    EXPECT_EQ(bundle->GetTaskSide().taskSource, bundle->m_pWeaponFactory);
    // An empty function would throw when called, so its presence is asserted first.
    ASSERT_TRUE(bundle->GetTaskSide().roundLength);
    EXPECT_EQ(bundle->GetTaskSide().roundLength(), bundle->m_pRoundManager->GetRoundLength());
    EXPECT_EQ(world->side.taskSide, nullptr);

    // Sub-towers of the pass go to the copy's own aircraft manager, never to the bundle's.
    CTowerIdAllocator ids;
    // The aircraft is handed over as a raw pointer and the test doesn't delete it; the copy's
    // manager takes it from here.
    world->side.queueAircraft(new CAircraft(ids));
    EXPECT_EQ(copy.m_pAircraftManager->GetBeginPlaced().size(), 1u);
    EXPECT_TRUE(bundle->m_pAircraftManager->GetBeginPlaced().empty());
    world->DiscardSubTowers();
    EXPECT_TRUE(copy.m_pAircraftManager->GetBeginPlaced().empty());
    // Queued again after the discard, so that the world is also destroyed with a sub-tower still
    // waiting.
    world->side.queueAircraft(new CAircraft(ids));

    world.reset();
    // A shared system deleted by the world would have left an entry. The message calls front()
    // only when the check fails, and then the journal is not empty.
    EXPECT_TRUE(m_journal.empty()) << m_journal.front();
    bundle->m_pGameProfile = nullptr;
    delete bundle;
    EXPECT_EQ(m_journal.front(), "TowerFactory.StopWarmUp");
}

TEST_F(CFullBundle, AfterClearPointersDeletingDeletesNothing)
{
    CGameSystemPointers *bundle = MakeFullBundle();

    // The match screen deletes an opponent bundle's systems itself, then clears and deletes the bundle.
    std::vector<std::function<void()>> deleters;
    // Copies the pointer together with its static type into a closure. The copies stay valid when
    // ClearPointers resets the bundle's fields, so each system can still be deleted afterwards.
    auto keep = [&deleters](auto *system) { deleters.push_back([system] { delete system; }); };
    CGameSystemPointers &b = *bundle;
    keep(b.m_pZorbManager), keep(b.m_pWeaponTaskManager), keep(b.m_pTowerManager), keep(b.m_pRoundManager);
    keep(b.m_pPathManager), keep(b.m_pAircraftManager), keep(b.m_pManualWeaponManager);
    keep(b.m_pTowerFactory), keep(b.m_pWeaponFactory), keep(b.m_pZorbFactory), keep(b.m_pZorbSetFactory);
    keep(b.m_pPowerFactory), keep(b.m_pRoundFactory), keep(b.m_pUpgradeFactory), keep(b.m_pLabFactory);
    keep(b.m_pRoomList), keep(b.m_pRuleSetList), keep(b.m_pProfile), keep(b.m_pGame), keep(b.m_pMap);
    keep(b.m_pEventManager), keep(b.m_pAnalyticsBatch), keep(b.m_pBankData[0]), keep(b.m_pBankData[1]);
    keep(b.m_pPremiumItemsManager), keep(b.m_pEventsPanelManager), keep(b.m_pDisconnectTracker);
    keep(b.m_pDisconnectHelper), keep(b.m_pBattleCardList), keep(b.m_pCannedChatList);
    keep(b.m_pProjectileSkinList), keep(b.m_pTowerSkinList), keep(b.m_pProfileSkinList);
    for (CWeeklyAwardsDataList *list : b.m_pWeeklyAwardLists)
        keep(list);
    keep(b.m_pChatSystemManager), keep(b.m_pReplayManager), keep(b.m_pTournamentSearch);
    // The season data was not passed in by the test; the bundle made it. It has to be kept too,
    // since ClearPointers gives up that pointer as well.
    keep(b.m_pTournamentService), keep(b.m_pTournamentSeasonData);

    bundle->ClearPointers();
    delete bundle;
    // Not even "TowerFactory.StopWarmUp" may appear: with its pointer cleared, the bundle no
    // longer reaches the tower factory.
    EXPECT_TRUE(m_journal.empty()) << m_journal.front();

    for (const std::function<void()> &deleteSystem : deleters)
        deleteSystem();
    // One entry for each kept system except the season data, which isn't recorded. The ten weekly
    // lists count singly, and the event manager's entry comes from the watch.
    EXPECT_EQ(m_journal.size(), 47u);
}

TEST(GameSystemPointers, ResetManagersClearsInOrderAndForgetsOnlyTheMatch)
{
    tJournal journal;
    SSystems systems(journal);
    CGameSystemPointers *bundle = systems.MakeBundle(IBasePointers());
    // Game and map live on the stack, so the reset may only forget them; deleting them would be an
    // error. Their own "~" entries come after the checks, when the test ends.
    CRecorded<CGame> game(journal, "Game", nullptr, 1, nullptr);
    CRecorded<CMap> map(journal, "Map");
    int rulesStandIn = 0;
    // A real profile: the reset copies its side number into the task side.
    CGameProfile gameProfile {SGameProfileSide()};
    bundle->m_pGame = &game;
    bundle->m_pMap = &map;
    bundle->m_pGameRules = reinterpret_cast<CGameRules *>(&rulesStandIn);
    bundle->m_pGameProfile = &gameProfile;

    bundle->ResetManagers();

    // The weapon tasks are cleared before the zorbs, and their references to zorbs are checked at
    // the very end, when every manager has been emptied.
    EXPECT_EQ(journal, (tJournal {"WeaponTasks.Clear", "Zorbs.Clear", "Aircraft.Clear", "Towers.Clear",
                                  "Rounds.Clear", "Paths.Clear", "ManualWeapons.Clear",
                                  "WeaponTasks.CheckZorbReferences"}));
    EXPECT_EQ(bundle->m_pGame, nullptr);
    EXPECT_EQ(bundle->m_pGameRules, nullptr);
    EXPECT_EQ(bundle->m_pMap, nullptr);
    // The game profile outlasts the reset, as do the player profile, the factories and the lists.
    // Only the game, its rules and its map are forgotten.
    EXPECT_EQ(bundle->m_pGameProfile, &gameProfile);
    // The reset also refreshes the task side, which now points to the current profile and carries
    // no rules.
    EXPECT_EQ(bundle->GetTaskSide().profile, &gameProfile);
    EXPECT_EQ(bundle->GetTaskSide().rules, nullptr);
    EXPECT_EQ(bundle->GetTaskSide().zorbManager, systems.zorbs);
    EXPECT_EQ(bundle->m_pProfile, systems.profile);
    EXPECT_EQ(bundle->m_pTowerFactory, systems.towerFactory);
    EXPECT_EQ(bundle->m_pRoomList, systems.rooms);
    EXPECT_EQ(bundle->m_pZorbManager, systems.zorbs);
    // The game profile is still set here although it lives on the stack; the bundle doesn't own it
    // and leaves it alone.
    delete bundle;
}

// The tower factory makes towers for the bundle's side: its weapons, tower ids, aircraft queue and side number.
TEST(GameSystemPointers, TowerFactoryServesTheBundlesSide)
{
    tJournal journal;
    SSystems systems(journal);
    CGameSystemPointers *bundle = systems.MakeBundle(IBasePointers());
    // A reference to the factory's own record, so later changes to the bundle are seen through it.
    const STowerFactorySide &side = bundle->m_pTowerFactory->GetSide();
    CGameProfile profile {SGameProfileSide {}};
    profile.m_sideIndex = 1;

    EXPECT_EQ(bundle->m_pTowerFactory->GetSystemPointers(), bundle);
    EXPECT_EQ(side.weaponFactory, systems.weaponFactory);
    EXPECT_EQ(side.towerIds, &systems.towers->GetTowerIds());
    EXPECT_EQ(side.sideIndex(), 0);
    bundle->m_pGameProfile = &profile;
    // The side number is looked up at each call and not stored when the bundle is made: it was 0
    // without a profile and follows the profile set just above.
    EXPECT_EQ(side.sideIndex(), 1);
    auto *aircraft = new CAircraft(systems.towers->GetTowerIds());
    side.queueAircraft(aircraft);
    // Queued aircraft land in the side's aircraft manager and wait there among the towers to be
    // placed.
    EXPECT_EQ(systems.aircraft->GetBeginPlaced(), std::vector<CBaseTower *> {aircraft});
    // The profile is a local object, so it is detached before the bundle goes.
    bundle->m_pGameProfile = nullptr;
    delete bundle;
}

TEST(GameSystemPointers, ProcessManagersStepsTheSideInOrder)
{
    tJournal journal;
    SSystems systems(journal);
    CGameSystemPointers *bundle = systems.MakeBundle(IBasePointers());

    bundle->ProcessManagers(GameTime());
    bundle->CreateZorbPopEffects();

    // The references are checked after all managers have stepped, when zorbs may have gone during
    // the step. The pop texts are not part of the step: they come from the separate
    // CreateZorbPopEffects call.
    EXPECT_EQ(journal, (tJournal {"Zorbs.Process", "WeaponTasks.Process", "Towers.Process", "Rounds.Process",
                                  "Aircraft.Process", "WeaponTasks.CheckZorbReferences", "Zorbs.CreatePopText"}));
    delete bundle;
}

TEST(GameSystemPointers, HandsItselfToTheSystemsThatPointBack)
{
    tJournal journal;
    SSystems systems(journal);
    CGameSystemPointers *bundle = systems.MakeBundle(IBasePointers());

    // The bundle's constructor sets these back pointers. The gifting manager gets one too,
    // although the bundle doesn't own it. Since they are plain pointers, a system used after its
    // bundle is deleted would follow a dangling one.
    for (CGameSystemPointers *pointer :
         {systems.zorbs->m_pSystemPointers, systems.weaponTasks->m_pSystemPointers, systems.towers->m_pSystemPointers,
          systems.paths->m_pSystemPointers, systems.aircraft->m_pSystemPointers,
          systems.manualWeapons->m_pSystemPointers, systems.rounds->m_pSystemPointers,
          systems.profile->GetSystemPointers(), systems.gifting.m_pSystemPointers,
          systems.premiumItems->m_Pointers, systems.disconnectHelper->m_pSystemPointers})
        EXPECT_EQ(pointer, bundle);
    // Nothing in the test supplied the season data, so the constructor must have made it.
    EXPECT_NE(bundle->m_pTournamentSeasonData, nullptr);
    delete bundle;
}

TEST(GameSystemPointers, TheSidesWavesSpawnThroughItsZorbManager)
{
    tJournal journal;
    SSystems systems(journal);
    CGameSystemPointers *bundle = systems.MakeBundle(IBasePointers());
    const SZorbWaveSide &waves = bundle->m_pRoundManager->m_waveSide;
    // The round manager works through these callbacks; all four must be set before any is called,
    // as calling an empty one throws.
    ASSERT_TRUE(waves.adjustRoundSpawn && waves.makeZorb && waves.addZorb && waves.targetRound);
    // A pointer to the live number, so the waves see each change of round without being told.
    EXPECT_EQ(waves.roundNumber, &bundle->m_pRoundManager->m_roundNumber);

    SZorbSpawnChoice spawn {2, false, false};
    // Passing a spawn through the callback also counts it in the zorb manager, which is why the
    // count is 1 before any zorb exists.
    waves.adjustRoundSpawn(spawn);
    EXPECT_EQ(systems.zorbs->GetSpawnCount(), 1u);
    EXPECT_EQ(waves.makeZorb(2), nullptr); // the factory has no definitions
    auto *zorb = new CZorb;
    waves.addZorb(zorb, false, false);
    // The added zorb is now in the side's manager, so the test doesn't delete it.
    EXPECT_EQ(systems.zorbs->GetObjects(), (std::vector<CZorb *> {zorb}));
    delete bundle;
}

// The side's towers stand still once the side's match has ended: a tower of limited life that aged in the match
// keeps what it has left after it, and takes up ageing again in the next match's profile.
TEST(GameSystemPointers, TheSidesTowersStandStillOnceItsMatchHasEnded)
{
    tJournal journal;
    SSystems systems(journal);
    CGameSystemPointers *bundle = systems.MakeBundle(IBasePointers());
    // The tower keeps a pointer to this record, and matchEnded asks the bundle for its current
    // profile at each call. That is why swapping the profile below takes effect without touching
    // the tower.
    const STowerSide &side = bundle->m_towerSide;
    ASSERT_TRUE(side.matchEnded);
    // Without a profile there is no match that could have ended.
    EXPECT_FALSE(side.matchEnded()) << "no match";

    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.SetSide(&side);
    tower.m_limitedLife = true;
    tower.m_lifeRemaining = 10.0f;
    bundle->m_towerSide.sandbox = true; // lives run out without a round manager's round
    auto profile = std::make_unique<CGameProfile>(SGameProfileSide {});
    bundle->m_pGameProfile = profile.get();
    // One second takes the remaining life from 10 to 9.
    tower.Process(1.0f);
    EXPECT_EQ(tower.m_lifeRemaining, 9.0f);
    profile->m_matchEnded = true;
    EXPECT_TRUE(side.matchEnded());
    tower.Process(1.0f);
    EXPECT_EQ(tower.m_lifeRemaining, 9.0f) << "the match has ended";
    // A new profile starts with its match not ended, so the same tower ages again, from 9 to 8.
    // The second spent after the match is not made up for.
    auto next = std::make_unique<CGameProfile>(SGameProfileSide {});
    bundle->m_pGameProfile = next.get();
    tower.Process(1.0f);
    EXPECT_EQ(tower.m_lifeRemaining, 8.0f) << "the next match";
    bundle->m_pGameProfile = nullptr;
    delete bundle;
}

TEST(GameSystemPointers, HoldsOneReferenceOnTheSharedConnectionManager)
{
    tJournal journal;
    SSystems systems(journal);
    auto owner = std::make_shared<int>(0);
    IBasePointers base;
    // The aliasing constructor shares the owner's count but stores a null pointer. References can
    // thus be counted without making a connection manager, and nothing may use the pointer itself.
    base.m_pConnectionManager = std::shared_ptr<CConnectionManager>(owner, nullptr);
    // The owner and the base record hold one reference each.
    ASSERT_EQ(owner.use_count(), 2);

    CGameSystemPointers *bundle = systems.MakeBundle(base);
    // The base record is passed by reference and adds nothing, so the third holder is the bundle.
    // Its deletion must bring the count back to 2, or the connection would be kept alive.
    EXPECT_EQ(owner.use_count(), 3);
    delete bundle;
    EXPECT_EQ(owner.use_count(), 2);
}

// The game class's bundle copies the application's event manager, which the application deletes itself.
TEST(GameSystemPointers, LeavesTheApplicationsEventManagerToTheApplication)
{
    tJournal journal;
    SSystems systems(journal);
    // Declared before the event manager, because the manager notifies it when it is destroyed at
    // the end of the test.
    CEventManagerWatch watch(journal);
    CEventManager applicationEvents;
    applicationEvents.Subscribe(&watch, typeid(IEvent));
    TestApp app;
    // The application and the base record name the same manager, which tells this case apart from
    // CFullBundle, where no application is set.
    app.m_pEventManager = &applicationEvents;
    IBasePointers base;
    base.m_pApp = &app;
    base.m_pEventManager = &applicationEvents;

    delete systems.MakeBundle(base);

    // Checked while the manager is still in scope; its regular end adds an entry only later.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "~EventManager"), 0);
    // The manager lives on the stack, so the application must let go of it before its own
    // destructor runs.
    app.m_pEventManager = nullptr;
}
} // namespace

TEST_F(CFullBundle, TheLabFactoryReadsThroughTheBundle)
{
    CGameSystemPointers *bundle = MakeFullBundle();
    // The lab factory reaches the other systems through this back pointer, so it has to name the
    // bundle that holds it.
    EXPECT_EQ(bundle->m_pLabFactory->GetSystemPointers(), bundle);
    delete bundle;
}
