/*
 * Wires one side's managers, factories, profile and lists together, and takes them apart again.
 * The constructor stores the pointers and runs AttachSystems, which hands the managers and
 * factories structs of pointers and callbacks through which they reach each other. Callbacks that
 * capture the bundle read its fields when called, so they follow later changes; plain pointers
 * copied into a struct stay as they were until the matching attach or refresh method runs again.
 * ProcessManagers drives one step, ResetManagers empties the side between matches, and the
 * destructor deletes what the bundle owns. The tower factory's warm-up works on a scratch copy of
 * the bundle, which must forget its shared systems before it dies.
 */
#include "Game/App/GameSystemPointers.h"

#include "Analytics/QFAnalytics_Batch.h"
#include "BaseApplication/AppClass.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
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
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Side/PresetTowers.h"
#include "Game/Match/Side/TowerUpgrades.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Match/Waves/Round.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"
#include "VeLOHelpers/QXEventsPanelManager.h"

#include <limits>

namespace
{
// Taking the pointer by reference lets the bundle's own field become null, so code that looks at
// the bundle during the rest of the teardown finds null and not a freed object. Deleting null does
// nothing, so callers need no check. T must be a complete type here for its destructor to run, so
// the header of an owned class has to be included above.
template <class T>
void DeleteOwned(T *&system)
{
    delete system;
    system = nullptr;
}

// What the leaderboard service reaches of a bundle.
NLeaderboard::SBundleSystems LeaderboardSystemsOf(CGameSystemPointers *bundle)
{
    NLeaderboard::SBundleSystems systems;
    systems.profile = bundle->m_pProfile;
    systems.events = bundle->m_pEventManager;
    systems.files = bundle->m_pFileIO;
    // Read once: the value is a snapshot, 0 when the bundle has no application.
    systems.connectivity = bundle->m_pApp != nullptr ? bundle->m_pApp->GetConnectivity() : 0;
    systems.gameCenter = bundle->m_pGameCenterInterface;
    systems.massUserLookup = bundle->m_pMassUserLookup;
    // The bound is the size of the destination, so the bundle's array must hold at least as many
    // lists as the leaderboard has kinds.
    for (std::size_t kind = 0; kind < systems.weeklyAwardLists.size(); ++kind)
        systems.weeklyAwardLists[kind] = bundle->m_pWeeklyAwardLists[kind];
    return systems;
}

// What the player profile reaches of the bundle, as it stands now.
SPlayerProfileSystems ProfileSystemsOf(const CGameSystemPointers &bundle)
{
    // The result is a snapshot of pointers. A list or configuration installed in the bundle later
    // reaches the profile only when AttachProfileSystems builds and hands over a new one.
    SPlayerProfileSystems systems;
    systems.eventManager = bundle.m_pEventManager;
    systems.gameCenter = bundle.m_pGameCenterInterface;
    systems.analyticsBatch = bundle.m_pAnalyticsBatch;
    // Only lent: the raw pointer adds no share, so the profile needs a fresh set of systems after
    // the bundle installs another configuration.
    systems.profanityFilter = bundle.m_pProfanityFilterConfig.get();
    systems.battleCards = bundle.m_pBattleCardList;
    systems.towerFactory = bundle.m_pTowerFactory;
    // The factory names the tower types the document writes; without names the profile cannot be saved.
    systems.towerNames = bundle.m_pTowerFactory;
    for (std::size_t kind = 0; kind < NLeaderboard::kLeaderboardKindCount; ++kind)
        systems.weeklyAwardLists[kind] = bundle.m_pWeeklyAwardLists[kind];
    systems.appVersion = bundle.m_pApp != nullptr ? bundle.m_pApp->GetVersion().GetValue() : 0;
    // The callback captures the application and not the bundle, so it asks for the connectivity
    // anew on each call and does not depend on the bundle staying alive. Without an application it
    // is left unset.
    if (CApp *app = bundle.m_pApp; app != nullptr)
        systems.connectivity = [app] { return static_cast<std::int32_t>(app->GetConnectivity()); };
    systems.accountServices = bundle.m_pPlatformObjects;
    return systems;
}
} // namespace

// A short-lived world for one warm-up pass. The copied bundle gets its own profile, event manager
// and aircraft manager, while its factories and other managers are still the original's. The
// original must therefore outlive this world, which is why its destructor stops the warm-up before
// it deletes anything.
class CGameSystemPointers::CTowerWarmUpCopy final : public CTowerWarmUpWorld
{
public:
    // The bundle's copy constructor is private; this nested class may call it, but
    // std::make_unique could not, hence the plain new.
    explicit CTowerWarmUpCopy(const CGameSystemPointers &original)
        : m_copy(new CGameSystemPointers(original)),
          m_profile(std::make_unique<CPlayerProfileV1>()),
          m_events(std::make_unique<CEventManager>()),
          m_aircraft(std::make_unique<CAircraftManager>())
    {
        m_events->SetDummy(true);
        // These replacements must come before ProfileSystemsOf reads the copy below. In the other
        // order the scratch profile would be given the live side's event manager.
        m_copy->m_pProfile = m_profile.get();
        m_copy->m_pEventManager = m_events.get();
        m_copy->m_pAircraftManager = m_aircraft.get();
        // No match of a live side: its profile and side number stay out of the pass.
        m_copy->m_pGameProfile = nullptr;
        // A scratch profile: the pass never saves it.
        m_profile->SetSavable(false);
        m_profile->SetDeviceFilesEnabled(false);
        m_profile->SetSystemPointers(m_copy.get(), ProfileSystemsOf(*m_copy));
        m_aircraft->SetSystemPointers(m_copy.get());
        // bundle and side are inherited from CTowerWarmUpWorld; they are what the pass works with.
        bundle = m_copy.get();
        side.weaponFactory = original.m_pWeaponFactory;
        side.upgradeFactory = original.m_pUpgradeFactory;
        // No tower id of a live side: the pass counts its own.
        side.towerIds = nullptr;
        // Sub-towers made during the pass go to the private aircraft manager, so none of them
        // shows up in the live side's match. The lambda holds the manager itself, which lives as
        // long as this world.
        CAircraftManager *aircraft = m_aircraft.get();
        side.queueAircraft = [aircraft](CAircraft *subTower) { aircraft->QueueAdd(subTower); };
        side.sideIndex = [] { return 0; };
        side.profileSavable = [] { return false; };
    }
    // Order matters: the sub-towers are cleared while the copy still has its systems, and the copy
    // then forgets its pointers before it is destroyed. Without ClearPointers the copy's
    // destructor would delete the original's managers and factories, and the original would delete
    // them a second time.
    ~CTowerWarmUpCopy() override
    {
        m_aircraft->Clear();
        // The copy owns nothing: the private systems go with this world, the rest are the original's.
        m_copy->ClearPointers();
    }
    CTowerWarmUpCopy(const CTowerWarmUpCopy &) = delete;
    CTowerWarmUpCopy &operator=(const CTowerWarmUpCopy &) = delete;

    void DiscardSubTowers() override { m_aircraft->Clear(); }

private:
    // Declared first so that it is destroyed last: members go in reverse order, and the profile
    // and the aircraft manager below were both given a pointer to this copy.
    std::unique_ptr<CGameSystemPointers> m_copy;
    std::unique_ptr<CPlayerProfileV1> m_profile;
    std::unique_ptr<CEventManager> m_events;
    std::unique_ptr<CAircraftManager> m_aircraft;
};

// Fields without a parameter, such as the rules, the track list, the skin lists and the weekly
// award lists, are still null while AttachSystems runs. Whatever is wired by value from them has
// to be handed over again once they are set, as AttachProfileSystems does for the profile.
CGameSystemPointers::CGameSystemPointers(
    const IBasePointers &basePointers, CPlayerProfileV1 *profile, C_AdManager *adManager, CZorbManager *zorbManager,
    CWeaponTaskManager *weaponTaskManager, CTowerManager *towerManager, CRoundManager *roundManager,
    CPathManager *pathManager, CAircraftManager *aircraftManager, CManualWeaponManager *manualWeaponManager,
    CMatchmakingManager *matchmakingManager, CTowerFactory *towerFactory, CWeaponFactory *weaponFactory,
    CZorbFactory *zorbFactory, CZorbSetFactory *zorbSetFactory, CPowerFactory *powerFactory,
    CRoundFactory *roundFactory, CUpgradeFactory *upgradeFactory, CLabFactory *labFactory, CRoomDataList *roomList,
    CRuleSetDataList *ruleSetList, QXMassUserLookup *massUserLookup, CGiftingManager *giftingManager,
    CPremiumItemsManager *premiumItemsManager, CDisconnectTracker *disconnectTracker,
    CDisconnectHelper *disconnectHelper, CChatSystemManager *chatSystemManager, Replays::CReplayManager *replayManager,
    CTournamentSearch *tournamentSearch)
    : IBasePointers(basePointers),
      m_pZorbManager(zorbManager),
      m_pWeaponTaskManager(weaponTaskManager),
      m_pTowerManager(towerManager),
      m_pRoundManager(roundManager),
      m_pPathManager(pathManager),
      m_pAircraftManager(aircraftManager),
      m_pManualWeaponManager(manualWeaponManager),
      m_pMatchmakingManager(matchmakingManager),
      m_pTowerFactory(towerFactory),
      m_pWeaponFactory(weaponFactory),
      m_pZorbFactory(zorbFactory),
      m_pZorbSetFactory(zorbSetFactory),
      m_pPowerFactory(powerFactory),
      m_pRoundFactory(roundFactory),
      m_pUpgradeFactory(upgradeFactory),
      m_pLabFactory(labFactory),
      m_pRoomList(roomList),
      m_pRuleSetList(ruleSetList),
      m_pProfile(profile),
      m_pAdManager(adManager),
      m_pMassUserLookup(massUserLookup),
      m_pGiftingManager(giftingManager),
      m_pPremiumItemsManager(premiumItemsManager),
      m_pDisconnectTracker(disconnectTracker),
      m_pDisconnectHelper(disconnectHelper),
      m_pChatSystemManager(chatSystemManager),
      m_pReplayManager(replayManager),
      m_pTournamentSearch(tournamentSearch)
{
    m_pTournamentSeasonData = new TournamentSeason::CTournamentSeasonData(this);
    // Every bundle registers the same plain function, which gets the bundle to read as its
    // argument, so building another bundle for an opponent changes nothing here.
    NLeaderboard::SetBundleReader(&LeaderboardSystemsOf);
    AttachSystems();
}

CGameSystemPointers::~CGameSystemPointers()
{
    // A warm-up copy has already forgotten its tower factory when it gets here, so destroying the
    // copy does not stop the warm-up it belongs to.
    if (m_pTowerFactory != nullptr)
        m_pTowerFactory->StopWarmUp();

    // The managers go first, while the factories, the profile and the event manager they were
    // wired to in AttachSystems still exist. An owned field added to this destructor must also be
    // added to ClearPointers.
    DeleteOwned(m_pZorbManager);
    DeleteOwned(m_pWeaponTaskManager);
    DeleteOwned(m_pTowerManager);
    DeleteOwned(m_pRoundManager);
    DeleteOwned(m_pPathManager);
    DeleteOwned(m_pAircraftManager);
    DeleteOwned(m_pManualWeaponManager);

    DeleteOwned(m_pTowerFactory);
    DeleteOwned(m_pWeaponFactory);
    DeleteOwned(m_pZorbFactory);
    DeleteOwned(m_pZorbSetFactory);
    DeleteOwned(m_pRoundFactory);
    DeleteOwned(m_pPowerFactory);
    DeleteOwned(m_pUpgradeFactory);
    DeleteOwned(m_pLabFactory);
    DeleteOwned(m_pRoomList);
    DeleteOwned(m_pRuleSetList);

    DeleteOwned(m_pProfile);
    DeleteOwned(m_pGame);
    DeleteOwned(m_pMap);
    // A side bundle owns its event manager; the game class's bundle only copies the application's, which the
    // application deletes itself.
    const bool applicationOwnsEvents = m_pApp != nullptr && m_pApp->m_pEventManager == m_pEventManager;
    if (applicationOwnsEvents)
        m_pEventManager = nullptr;
    // Does nothing when the pointer was just cleared for the application's sake.
    DeleteOwned(m_pEventManager);

    DeleteOwned(m_pAnalyticsBatch);
    for (CBankData *&bank : m_pBankData)
        DeleteOwned(bank);
    DeleteOwned(m_pPremiumItemsManager);
    DeleteOwned(m_pEventsPanelManager);
    DeleteOwned(m_pDisconnectTracker);
    DeleteOwned(m_pDisconnectHelper);

    DeleteOwned(m_pBattleCardList);
    DeleteOwned(m_pCannedChatList);
    DeleteOwned(m_pProjectileSkinList);
    DeleteOwned(m_pTowerSkinList);
    DeleteOwned(m_pProfileSkinList);
    for (CWeeklyAwardsDataList *&list : m_pWeeklyAwardLists)
        DeleteOwned(list);

    // The filter's default may be this configuration.
    if (m_pProfanityFilterConfig && CProfanityFilter::GetDefaultConfig() == m_pProfanityFilterConfig.get())
        CProfanityFilter::SetDefaultConfig(nullptr);
    // Drops only this bundle's share; another holder keeps the configuration alive. The comparison
    // above has to run first, because it needs the pointer that this call clears.
    m_pProfanityFilterConfig.reset();
    DeleteOwned(m_pChatSystemManager);
    DeleteOwned(m_pReplayManager);
    DeleteOwned(m_pTournamentSearch);
    DeleteOwned(m_pTournamentService);
    DeleteOwned(m_pTournamentSeasonData);
    DeleteOwned(m_pTrackList);

    // Gives up this bundle's reference once the owned systems are gone. The connection manager
    // itself lives on while anyone else holds one.
    m_pConnectionManager.reset();
}

// May be called again at any time: each call rebuilds the whole set from the current fields and
// replaces what the profile had. A bundle without a profile is left alone.
void CGameSystemPointers::AttachProfileSystems()
{
    if (m_pProfile != nullptr)
        m_pProfile->SetSystemPointers(this, ProfileSystemsOf(*this));
}

// The managers, the gifting and premium item managers and the disconnect helper are used here
// without a check, so they must not be null. The factories and the room list are optional and are
// tested one by one.
void CGameSystemPointers::AttachSystems()
{
    m_pZorbManager->SetSystemPointers(this);
    AttachZorbSide();
    m_pWeaponTaskManager->SetSystemPointers(this);
    m_pTowerManager->SetSystemPointers(this);
    m_pTowerManager->SetEventManager(m_pEventManager);
    m_pPathManager->m_pSystemPointers = this;
    // The path manager gets the addresses of the Zorb manager's two paths and of the round number,
    // so it works on the live values. Replacing either manager would leave these addresses
    // dangling until the side is set again.
    m_pPathManager->SetSide({m_pFileIO, m_pEventManager, &m_pZorbManager->m_roundPath, &m_pZorbManager->m_sendPath,
                             &m_pRoundManager->m_roundNumber});
    m_pAircraftManager->SetSystemPointers(this);
    m_pAircraftManager->SetEventManager(m_pEventManager);
    AttachTowerManagerSides();
    m_pManualWeaponManager->m_pSystemPointers = this;
    m_pManualWeaponManager->Subscribe(m_pEventManager);
    m_pRoundManager->m_pSystemPointers = this;
    AttachRoundSide();
    AttachProfileSystems();
    m_pGiftingManager->m_pSystemPointers = this;
    m_pPremiumItemsManager->m_Pointers = this;
    m_pDisconnectHelper->SetSystemPointers(this);
    if (m_pWeaponFactory != nullptr)
        m_pWeaponFactory->Equip(this, m_pTextureManager, m_pFileIO);
    if (m_pLabFactory != nullptr)
    {
        m_pLabFactory->Equip(this, m_pTextureManager, m_pFileIO);
        m_pLabFactory->SetTowerFactory(m_pTowerFactory);
    }
    if (m_pUpgradeFactory != nullptr)
        m_pUpgradeFactory->Equip(this, m_pTextureManager, m_pFileIO);
    if (m_pTowerFactory != nullptr)
    {
        m_pTowerFactory->Equip(this, m_pTextureManager, m_pFileIO);
        STowerFactorySide side;
        side.weaponFactory = m_pWeaponFactory;
        side.upgradeFactory = m_pUpgradeFactory;
        // Passed by address, so the towers see each later RefreshTaskSide without the factory
        // being given a new side.
        side.taskSide = &m_taskSide;
        side.towerIds = &m_pTowerManager->GetTowerIds();
        // The callback takes over the aircraft: with no manager to queue it, it deletes it so that
        // it does not leak.
        side.queueAircraft = [this](CAircraft *aircraft) {
            if (m_pAircraftManager != nullptr)
                m_pAircraftManager->QueueAdd(aircraft);
            else
                delete aircraft;
        };
        side.sideIndex = [this] {
            return m_pGameProfile == nullptr ? 0 : static_cast<std::int32_t>(m_pGameProfile->m_sideIndex);
        };
        // The copy is made when the factory asks for a world, not now, so it reflects the bundle
        // as it stands at that moment.
        side.makeWarmUpWorld = [this]() -> std::unique_ptr<CTowerWarmUpWorld> {
            return std::make_unique<CTowerWarmUpCopy>(*this);
        };
        m_pTowerFactory->SetSide(std::move(side));
    }
    if (m_pPowerFactory != nullptr)
    {
        m_pPowerFactory->Equip(this, m_pTextureManager, m_pFileIO);
        // The weapon factory and event manager are fixed at this point, while the task side is
        // passed by address and stays current.
        m_pPowerFactory->SetSide({m_pWeaponFactory, m_pEventManager, &m_taskSide});
    }
    if (m_pRoomList != nullptr)
        m_pRoomList->SetRuleSetList(m_pRuleSetList);
    // Set only here and not in RefreshTaskSide, so a task side that has been replaced by a fresh
    // one has no round length until the systems are attached again.
    m_taskSide.roundLength = [this] { return m_pRoundManager != nullptr ? m_pRoundManager->GetRoundLength() : 0.0f; };
    // Comes last, once everything it copies has been wired.
    RefreshTaskSide();
}

// Copies plain pointers, so it has to run after a manager, the rules, the map or the match profile
// changes. ProcessManagers calls it at the start of each step and ResetManagers at its end.
void CGameSystemPointers::RefreshTaskSide()
{
    // Without a match profile the side keeps the index the match screen gave it.
    if (m_pGameProfile != nullptr)
        m_taskSide.sideIndex = static_cast<std::int32_t>(m_pGameProfile->m_sideIndex);
    m_taskSide.eventManager = m_pEventManager;
    m_taskSide.zorbManager = m_pZorbManager;
    m_taskSide.weaponTaskManager = m_pWeaponTaskManager;
    m_taskSide.towerManager = m_pTowerManager;
    m_taskSide.aircraftManager = m_pAircraftManager;
    m_taskSide.roundManager = m_pRoundManager;
    m_taskSide.profile = m_pGameProfile;
    m_taskSide.rules = m_pGameRules;
    m_taskSide.map = m_pMap;
    m_taskSide.pathManager = m_pPathManager;
    m_taskSide.textures = m_pTextureManager;
    m_taskSide.fonts = m_pFontManager;
    m_taskSide.taskSource = m_pWeaponFactory;
    m_taskSide.networkQueue = m_pNetworkQueue;
    // Set each time: a copied bundle must not answer through the original.
    m_taskSide.firstChildHealth = [this](const CZorb &zorb) { return FirstChildHealth(zorb); };
    // Without a match model the loss is dropped; nothing is kept for a later match.
    m_taskSide.loseLives = [this](std::uint32_t amount, const std::string &reason) {
        if (CGame *game = ActiveGame())
            game->LoseLives(amount, reason);
    };
    m_taskSide.sendOverclock = [this](const SOpponentOverclock &record) { SendRecord(record); };
    m_taskSide.sendLeaks = [this](const SOpponentZorbLeaks &record) { SendRecord(record); };
    // Differs from the two records above: without a match model it is dropped and does not fall
    // back to the network queue.
    m_taskSide.sendPlayerDamage = [this](const SOpponentPlayerDamage &record) {
        if (CGame *game = ActiveGame())
            game->SendRecord(record);
    };
    // Null for a type the factory does not know or when there is no factory. A tower that is
    // returned belongs to the caller.
    m_taskSide.createTower = [this](std::uint64_t type) -> CBaseTower * {
        STowerInfo *info = m_pTowerFactory != nullptr ? m_pTowerFactory->GetInfoForType(type) : nullptr;
        return info != nullptr ? m_pTowerFactory->Instantiate(info) : nullptr;
    };
    // The factory makes any kind of tower by name. One that is not an aircraft is deleted here and
    // the caller gets null, so nothing leaks; when nothing was made, the delete acts on null and
    // does nothing.
    m_taskSide.createAircraft = [this](const std::string &name) -> CAircraft * {
        STowerInfo *info = m_pTowerFactory != nullptr ? m_pTowerFactory->GetInfo(name) : nullptr;
        CBaseTower *made = info != nullptr ? m_pTowerFactory->Instantiate(info) : nullptr;
        auto *aircraft = dynamic_cast<CAircraft *>(made);
        if (aircraft == nullptr)
            delete made;
        return aircraft;
    };
}

void CGameSystemPointers::AttachTowerManagerSides()
{
    m_towerSide.eventManager = m_pEventManager;
    m_towerSide.zorbManager = m_pZorbManager;
    m_towerSide.towerManager = m_pTowerManager;
    m_towerSide.aircraftManager = m_pAircraftManager;
    // The address of the field, not the map: the map changes from match to match, and the towers
    // then find the current one, or null between matches.
    m_towerSide.map = &m_pMap;
    m_towerSide.matchEnded = [this] { return HasMatchEnded(); };
    // A side driven by received events reports nothing.
    m_towerSide.sendTargetPosition = [this](std::uint32_t towerId, CVec2 offset) {
        if (m_pTowerManager->IsRemote())
            return;
        SOpponentTargetPositionChanged record;
        record.TowerID = static_cast<std::int32_t>(towerId);
        record.Position = offset;
        SendRecord(record);
    };
    m_towerSide.sendMovementPosition = [this](std::uint32_t towerId, CVec2 offset) {
        if (m_pTowerManager->IsRemote())
            return;
        SOpponentMovementPositionChanged record;
        record.TowerID = static_cast<std::int32_t>(towerId);
        record.Position = offset;
        SendRecord(record);
    };

    STowerManagerSide side;
    side.towerSide = &m_towerSide;
    side.weaponTasks = m_pWeaponTaskManager;
    side.map = &m_pMap;
    // The rules are passed by address for the same reason as the map. The round is read from the
    // match profile on each call and is 0 without one. Without a tower factory this binding is
    // skipped.
    if (m_pTowerFactory != nullptr)
        TowerUpgrades::Bind(side, *m_pTowerFactory, &m_pGameRules, [this] {
            return m_pGameProfile != nullptr ? m_pGameProfile->m_round : 0;
        });
    // Aircraft report their points themselves: only the tower manager sends the manual target point.
    m_pAircraftManager->SetSide(side);
    // Must stay below the aircraft manager's SetSide, or the aircraft would be given this callback
    // as well.
    side.sendTargetRecord = [this](const SOpponentTargetPositionChanged &record) { SendRecord(record); };
    m_pTowerManager->SetSide(std::move(side));
    m_pTowerManager->SetTargetSyncInterval(static_cast<float>(get_manual_targeting_sync_interval()));
}

// The callbacks capture this bundle, so a map must not use the returned side after the bundle is
// gone. The Zorb manager must exist, since the address of its send path is taken.
SMapSide CGameSystemPointers::GetMapSide()
{
    SMapSide side;
    side.tracks = m_pTrackList;
    side.fileIO = m_pFileIO;
    side.textures = m_pTextureManager;
    side.eventManager = m_pEventManager;
    side.pathManager = m_pPathManager;
    side.sendPath = &m_pZorbManager->m_sendPath;
    // Without a tower factory the answer is false, as for a tower that could not be built.
    side.buildPresetTower = [this](const SPresetTower &tower) {
        return m_pTowerFactory != nullptr && PresetTowers::Build(tower, *m_pTowerFactory, *m_pTowerManager);
    };
    side.overlapsPlacedTower = [this](const CBaseTower *tower) { return m_pTowerManager->IsPlacementBlocked(tower); };
    return side;
}

float CGameSystemPointers::FirstChildHealth(const CZorb &zorb) const
{
    // -1 stands for "no child", which no caller can mistake for a real health as long as healths
    // are not negative.
    if (m_pZorbFactory == nullptr || zorb.m_pInfo == nullptr || zorb.m_pInfo->childZorbs.empty())
        return -1.0f;
    const SZorbInfo *child = m_pZorbFactory->GetInfo(zorb.m_pInfo->childZorbs.front());
    if (child == nullptr)
        return -1.0f;
    // Only the first child counts, scaled by its own type and the current round: an initial health
    // of 10 with a multiplier of 1.5 gives 15. Without rules the multiplier is 1, so the result is
    // the plain 10.
    const float multiplier =
        m_pGameRules != nullptr ? m_pGameRules->GetZorbHealthMultiplier(child->type, m_pRoundManager->m_roundNumber)
                                : 1.0f;
    return child->initialHealth * multiplier;
}

CZorb *CGameSystemPointers::MakeZorbOfType(std::uint32_t type) const
{
    // Shared by the Zorb manager and the waves, so both give a Zorb the rules and round in force
    // when it is made. Null without a factory.
    if (m_pZorbFactory == nullptr)
        return nullptr;
    return m_pZorbFactory->Instantiate(m_pZorbFactory->GetInfoForType(type), m_pGameRules,
                                       m_pRoundManager->m_roundNumber);
}

void CGameSystemPointers::AttachZorbSide()
{
    SZorbManagerSide side;
    side.events = m_pEventManager;
    // The address of the live counter, so the Zorb manager follows the round without being told.
    // The round manager must therefore exist before this runs.
    side.roundNumber = &m_pRoundManager->m_roundNumber;
    side.makeZorb = [this](std::uint32_t type) { return MakeZorbOfType(type); };
    // Without a factory the list is left as the caller passed it.
    side.makeChildren = [this](const CZorb &popped, std::vector<CZorb *> &children) {
        if (m_pZorbFactory != nullptr)
            m_pZorbFactory->CreateChildren(popped, children, m_pGameRules, m_pRoundManager->m_roundNumber);
    };
    side.fullHealthSentVAROClassRound = [this] {
        return m_pGameRules != nullptr ? m_pGameRules->m_values.difficultyVAROFullStrengthRound : 0;
    };
    side.healthMultiplier = [this](std::uint32_t type, std::int32_t round) {
        return m_pGameRules != nullptr ? m_pGameRules->GetZorbHealthMultiplier(type, round) : 1.0f;
    };
    side.playSound = [](std::int32_t id) { PlayGameSound(id); };
    side.typeName = [this](std::uint32_t type) {
        return m_pZorbFactory != nullptr ? m_pZorbFactory->FlagToString(FlagNames::kZorbTable_ZorbType, type)
                                         : std::string();
    };
    side.textures = m_pTextureManager;
    side.sideIndex = [this] {
        return m_pGameProfile == nullptr ? 0 : static_cast<std::int32_t>(m_pGameProfile->m_sideIndex);
    };
    m_pZorbManager->SetSide(side);

    // A reference into the round manager: the fields are filled in place, so no setter call
    // follows.
    SZorbWaveSide &waves = m_pRoundManager->m_waveSide;
    waves.roundNumber = &m_pRoundManager->m_roundNumber;
    // Without rules the target is the largest 32-bit value, so no round number can go beyond it.
    waves.targetRound = [this] {
        return m_pGameRules != nullptr ? m_pGameRules->m_values.targetRound : std::numeric_limits<std::int32_t>::max();
    };
    // CountSpawn runs before ApplyAdjustments, so whatever it records already covers the spawn
    // being adjusted.
    waves.adjustRoundSpawn = [this](SZorbSpawnChoice &spawn) {
        m_pZorbManager->CountSpawn();
        m_pZorbManager->ApplyAdjustments(spawn);
    };
    waves.makeZorb = [this](std::uint32_t type) { return MakeZorbOfType(type); };
    waves.addZorb = [this](CZorb *zorb, bool sent, bool ownDecal) { m_pZorbManager->AddZorb(zorb, sent, ownDecal); };
    waves.textures = m_pTextureManager;
}

// The choice is made for each record, so records start going through the match model as soon as
// one is set and return to the queue when it is cleared.
void CGameSystemPointers::SendRecord(const SNetworkEventData &record)
{
    if (CGame *game = ActiveGame())
        game->SendRecord(record);
    else
        SendNetworkEvent(record, m_pNetworkQueue);
}

bool CGameSystemPointers::HasMatchEnded() const
{
    return m_pGameProfile != nullptr && m_pGameProfile->m_matchEnded;
}

void CGameSystemPointers::AttachRoundSide()
{
    SRoundManagerSide side;
    side.eventManager = m_pEventManager;
    side.matchEnded = [this] { return HasMatchEnded(); };
    side.makeRound = [this](const std::string &roundSet, std::int32_t n) -> CRound * {
        if (m_pRoundFactory == nullptr)
            return nullptr;
        // The factory reads the round from its own state and not from an argument, so the index
        // must be set before the call. The generated rounds below share this field, so each path
        // sets it anew.
        m_pRoundFactory->m_currentRoundIndex = static_cast<std::uint32_t>(n);
        return m_pRoundFactory->InstantiateByName(roundSet, m_pGameRules, m_pZorbFactory);
    };
    side.generateRound = [this](std::int32_t n) -> CRound * {
        if (m_pRoundFactory == nullptr)
            return nullptr;
        m_pRoundFactory->m_currentRoundIndex = static_cast<std::uint32_t>(n);
        return m_pRoundFactory->GenerateRound(m_pGameRules, m_pZorbFactory);
    };
    side.clearRoundCache = [this] {
        if (m_pRoundFactory != nullptr)
            m_pRoundFactory->ClearRoundCache();
    };
    // Matching entries are appended and the list is not emptied first. A modifier needs both the
    // sent bit and a passing filter: of two whose filters pass, one without the sent bit is left
    // out.
    side.sentWaveModifiers = [this](const SWaveInfo &wave, std::vector<SWaveSpawnModifier> &entries) {
        for (const SZorbSpawnRequest &modifier : m_pZorbManager->GetSpawnModifiers())
            if ((modifier.appliesTo & SZorbSpawnRequest::kAppliesToSent) != 0 && modifier.waveFilter.Passes(wave))
                entries.push_back({modifier.intervalFactor, modifier.remainingTime, modifier.id});
    };
    side.sendRecord = [this](const SNetworkEventData &record) { SendRecord(record); };
    side.sendQueueLimit = [this] {
        return m_pGameRules != nullptr ? m_pGameRules->m_sendQueueLimit : CRoundManager::kDefaultSendQueueLimit;
    };
    side.readCard = [](const SBattleCardInfo &card) {
        SCardZorbSend send;
        // The cast gives null both for an empty slot and for a section of another kind, so one
        // test covers both. The caller then gets a default SCardZorbSend with none of the fields
        // below filled in.
        const auto *zorbs = dynamic_cast<const SBattleCardZorbSection *>(
            card.sections[CBattleCardDataList::kSection_Zorb].get());
        if (zorbs == nullptr)
            return send;
        send.sendsZorbs = true;
        send.zorbType = static_cast<std::uint32_t>(zorbs->type);
        // Each flag is its own bit: features with only the camo bit set give camo true and regen
        // false.
        send.camo = (zorbs->features & SBattleCardInfo::kFeatureCamo) != 0;
        send.regen = (zorbs->features & SBattleCardInfo::kFeatureRegen) != 0;
        send.quantity = zorbs->numZorbs;
        send.interval = zorbs->interval;
        send.cardName = card.name;
        return send;
    };
    m_pRoundManager->SetSide(std::move(side));
}

void CGameSystemPointers::ProcessManagers(const GameTime &time)
{
    // Refreshed first, so the tasks run in this step act on the current rules, map and match
    // profile.
    RefreshTaskSide();
    m_pZorbManager->Process(time);
    m_pWeaponTaskManager->Process(time);
    m_pTowerManager->Process(time);
    m_pRoundManager->Process(time);
    m_pAircraftManager->Process(time);
    // Runs last because any manager above may have removed Zorbs during the step, and the weapon
    // tasks must not enter the next one with references to them.
    m_pWeaponTaskManager->CheckZorbReferences();
}

void CGameSystemPointers::ResetManagers()
{
    // A bundle made for screens alone may lack a manager.
    if (m_pWeaponTaskManager != nullptr)
        m_pWeaponTaskManager->Clear();
    if (m_pZorbManager != nullptr)
        m_pZorbManager->Clear();
    if (m_pAircraftManager != nullptr)
        m_pAircraftManager->Clear();
    if (m_pTowerManager != nullptr)
        m_pTowerManager->Clear();
    if (m_pRoundManager != nullptr)
        m_pRoundManager->Clear();
    if (m_pPathManager != nullptr)
        m_pPathManager->Clear();
    if (m_pManualWeaponManager != nullptr)
        m_pManualWeaponManager->Clear();
    // Repeated after the Zorbs, aircraft and towers were cleared, since clearing them comes after
    // the weapon tasks' own Clear.
    if (m_pWeaponTaskManager != nullptr)
        m_pWeaponTaskManager->CheckZorbReferences();
    // Forgotten, not deleted: the destructor no longer sees the match model or the map after this,
    // so the caller must have settled who deletes them. m_pActiveGame and the match profile are
    // left as they are.
    m_pGame = nullptr;
    m_pGameRules = nullptr;
    m_pMap = nullptr;
    // Takes the cleared rules and map over into the task side, so no task keeps the old match's
    // pointers.
    RefreshTaskSide();
}

void CGameSystemPointers::CreateZorbPopEffects()
{
    m_pZorbManager->CreatePopText();
}

// Must name every field the destructor deletes. One missing here would make a dying warm-up copy
// delete a system that the original still uses.
void CGameSystemPointers::ClearPointers()
{
    m_pZorbManager = nullptr;
    m_pWeaponTaskManager = nullptr;
    m_pTowerManager = nullptr;
    m_pRoundManager = nullptr;
    m_pPathManager = nullptr;
    m_pAircraftManager = nullptr;
    m_pManualWeaponManager = nullptr;
    m_pTowerFactory = nullptr;
    m_pWeaponFactory = nullptr;
    m_pZorbFactory = nullptr;
    m_pZorbSetFactory = nullptr;
    m_pPowerFactory = nullptr;
    m_pRoundFactory = nullptr;
    m_pUpgradeFactory = nullptr;
    m_pLabFactory = nullptr;
    m_pRoomList = nullptr;
    m_pRuleSetList = nullptr;
    m_pWeeklyAwardLists.fill(nullptr);
    m_pAnalyticsBatch = nullptr;
    m_pProfile = nullptr;
    m_pGame = nullptr;
    m_pMap = nullptr;
    m_pEventManager = nullptr;
    m_pBankData.fill(nullptr);
    m_pPremiumItemsManager = nullptr;
    m_pDisconnectTracker = nullptr;
    m_pDisconnectHelper = nullptr;
    m_pEventsPanelManager = nullptr;
    m_pBattleCardList = nullptr;
    m_pProjectileSkinList = nullptr;
    m_pTowerSkinList = nullptr;
    m_pProfileSkinList = nullptr;
    m_pCannedChatList = nullptr;
    m_pChatSystemManager = nullptr;
    // Gives up this bundle's share only. With the field null, the destructor also leaves the
    // filter's default configuration alone.
    m_pProfanityFilterConfig = nullptr;
    m_pReplayManager = nullptr;
    m_pTournamentSearch = nullptr;
    m_pTournamentService = nullptr;
    m_pTournamentSeasonData = nullptr;
    m_pTrackList = nullptr;
    // Drops the callbacks as well as the pointers, including the round length that only
    // AttachSystems sets.
    m_taskSide = SWeaponTaskSide();
}
