#pragma once

#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/BasePointers.h"

#include <array>
#include <cstdint>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

struct GameTime;
struct SNetworkEventData;
class C_AdHandler;
class C_AdManager;
class CAircraftManager;
class CBankData;
class CBattleCardDataList;
class CCannedChatDataList;
class CChatSystemManager;
class CDisconnectHelper;
class CDisconnectTracker;
class CGame;
class CGameProfile;
class CGameRules;
class CGiftingManager;
class CLabFactory;
class CManualWeaponManager;
class CMap;
class CMatchmakingManager;
class CPathManager;
class CPlayerProfileV1;
class CPowerFactory;
class CPremiumItemsManager;
class CPrivateGameInterface;
class CPrizeDataList;
class CProfanityFilterConfig;
class CProfileSkinDataList;
class CProjectileSkinDataList;
class CRoomDataList;
class CRoundFactory;
class CRoundManager;
class CRuleSetDataList;
class CTournamentOpenManager;
class CTournamentSearch;
class CTowerFactory;
class CTowerManager;
class CTrackList;
class CUpgradeFactory;
class CWeaponFactory;
class CWeaponTaskManager;
class CWeeklyAwardsDataList;
class CZorb;
class CZorbFactory;
class CZorbManager;
class CZorbSetFactory;
struct SMapSide;
class QFAnalytics_Batch;
class QXEventsPanelManager;
class QXMassUserLookup;
namespace Replays
{
class CReplayManager;
}
namespace Tournament
{
class CService;
}
namespace TournamentSeason
{
class CTournamentSeasonData;
}

// The game systems that screens, factories and game objects reach, on top of a copy of the engine's pointers.
// The game class builds one for the program's life; the match screen builds one more per opponent side.
// Fields marked "owned" are deleted by the destructor, in the order written there, and by nobody else while
// the bundle lives; the others belong to someone else and are never deleted here. Main thread only.
class CGameSystemPointers : public IBasePointers
{
public:
    static constexpr std::size_t kWeeklyAwardListCount = 10;
    static constexpr std::size_t kBankDataCount = 2;

    // Copies the engine's pointers (one more reference on the shared connection manager), stores the systems
    // and hands itself to those that keep a pointer back. Every system used by AttachSystems must be set.
    CGameSystemPointers(const IBasePointers &basePointers, CPlayerProfileV1 *profile, C_AdManager *adManager,
                        CZorbManager *zorbManager, CWeaponTaskManager *weaponTaskManager,
                        CTowerManager *towerManager, CRoundManager *roundManager, CPathManager *pathManager,
                        CAircraftManager *aircraftManager, CManualWeaponManager *manualWeaponManager,
                        CMatchmakingManager *matchmakingManager, CTowerFactory *towerFactory,
                        CWeaponFactory *weaponFactory, CZorbFactory *zorbFactory, CZorbSetFactory *zorbSetFactory,
                        CPowerFactory *powerFactory, CRoundFactory *roundFactory, CUpgradeFactory *upgradeFactory,
                        CLabFactory *labFactory, CRoomDataList *roomList, CRuleSetDataList *ruleSetList,
                        QXMassUserLookup *massUserLookup, CGiftingManager *giftingManager,
                        CPremiumItemsManager *premiumItemsManager, CDisconnectTracker *disconnectTracker,
                        CDisconnectHelper *disconnectHelper, CChatSystemManager *chatSystemManager,
                        Replays::CReplayManager *replayManager, CTournamentSearch *tournamentSearch);
    // Stops the tower warm-up thread first (it reads the factories), then deletes the owned systems.
    virtual ~CGameSystemPointers();
    CGameSystemPointers &operator=(const CGameSystemPointers &) = delete;

    // One fixed step of the side's managers.
    void ProcessManagers(const GameTime &time);
    // Empties the side's managers between matches and forgets the match, its rules and its map.
    void ResetManagers();
    // Copies the side's managers, match profile (and its side number), rules and map into the task side;
    // the match the side plays in is left as the match screen set it.
    void RefreshTaskSide();
    // The match model the side's tasks act through: the live one, else the owned one; null without either.
    CGame *ActiveGame() const { return m_pActiveGame != nullptr ? m_pActiveGame : m_pGame; }
    // A record of this side to the opponent: through the side's match model, which a test or a replay may
    // listen to, else straight to the network queue.
    void SendRecord(const SNetworkEventData &record);
    // What the side's weapons and their tasks reach; refreshed each step and when the match changes.
    const SWeaponTaskSide &GetTaskSide() const { return m_taskSide; }
    void CreateZorbPopEffects();
    // Hands the profile the systems it reaches as they stand now (lists and configurations set after the
    // bundle was made).
    void AttachProfileSystems();
    // What a map of this side reads and fills: the side's files, textures, events, paths and send path, and
    // its preset towers built by the side's tower factory into its tower manager.
    SMapSide GetMapSide();
    // Forgets every owned system and the event manager without deleting them, for a caller that deleted them
    // itself: destroying the bundle afterwards deletes nothing.
    void ClearPointers();

    // Per-side managers (owned). The round manager is the side's send queue.
    CZorbManager *m_pZorbManager = nullptr;
    CWeaponTaskManager *m_pWeaponTaskManager = nullptr;
    CTowerManager *m_pTowerManager = nullptr;
    CRoundManager *m_pRoundManager = nullptr;
    CPathManager *m_pPathManager = nullptr;
    CAircraftManager *m_pAircraftManager = nullptr;
    CManualWeaponManager *m_pManualWeaponManager = nullptr;
    // Not owned; null until the game creates matchmaking.
    CMatchmakingManager *m_pMatchmakingManager = nullptr;

    // Definition factories and lists (owned).
    CTowerFactory *m_pTowerFactory = nullptr;
    CWeaponFactory *m_pWeaponFactory = nullptr;
    CZorbFactory *m_pZorbFactory = nullptr;
    CZorbSetFactory *m_pZorbSetFactory = nullptr;
    CPowerFactory *m_pPowerFactory = nullptr;
    CRoundFactory *m_pRoundFactory = nullptr;
    CUpgradeFactory *m_pUpgradeFactory = nullptr;
    CLabFactory *m_pLabFactory = nullptr;
    CRoomDataList *m_pRoomList = nullptr;
    CRuleSetDataList *m_pRuleSetList = nullptr;
    std::array<CWeeklyAwardsDataList *, kWeeklyAwardListCount> m_pWeeklyAwardLists {};

    QFAnalytics_Batch *m_pAnalyticsBatch = nullptr; // owned
    CPlayerProfileV1 *m_pProfile = nullptr;         // owned

    // What the side's weapons and tasks reach of it. The match screen sets the match; RefreshTaskSide the rest.
    SWeaponTaskSide m_taskSide;
    // What the side's towers and aircraft reach of it; the tower and aircraft managers hand it to the towers
    // they take in without one.
    STowerSide m_towerSide;

    // The side's match: the model and the map are owned, the rules and the match profile are not.
    CGame *m_pGame = nullptr;
    // The side's match model while it lives, owned by the match screen (or m_pGame); it sets and clears this
    // itself. The side's tasks reach the model through ActiveGame.
    CGame *m_pActiveGame = nullptr;
    CGameRules *m_pGameRules = nullptr;
    CMap *m_pMap = nullptr;
    CGameProfile *m_pGameProfile = nullptr;

    // Not owned.
    C_AdManager *m_pAdManager = nullptr;
    C_AdHandler *m_pAdHandler = nullptr;
    QXMassUserLookup *m_pMassUserLookup = nullptr;
    CGiftingManager *m_pGiftingManager = nullptr;

    // Owned from here to the track list. Bank 0 is keyed by the player's account, bank 1 by the advertising id.
    std::array<CBankData *, kBankDataCount> m_pBankData {};
    CPremiumItemsManager *m_pPremiumItemsManager = nullptr;
    CDisconnectTracker *m_pDisconnectTracker = nullptr;
    CDisconnectHelper *m_pDisconnectHelper = nullptr;
    QXEventsPanelManager *m_pEventsPanelManager = nullptr;
    CBattleCardDataList *m_pBattleCardList = nullptr;
    CProjectileSkinDataList *m_pProjectileSkinList = nullptr;
    CProjectileSkinDataList *m_pTowerSkinList = nullptr;
    CProfileSkinDataList *m_pProfileSkinList = nullptr;
    CCannedChatDataList *m_pCannedChatList = nullptr;
    CChatSystemManager *m_pChatSystemManager = nullptr;
    // Shared: the clan chat keeps the configuration it was given after the bundle installs another.
    std::shared_ptr<CProfanityFilterConfig> m_pProfanityFilterConfig;
    Replays::CReplayManager *m_pReplayManager = nullptr;
    CTournamentSearch *m_pTournamentSearch = nullptr;
    Tournament::CService *m_pTournamentService = nullptr;
    TournamentSeason::CTournamentSeasonData *m_pTournamentSeasonData = nullptr;
    CTrackList *m_pTrackList = nullptr;

    // Not owned: set by whoever owns them.
    CPrizeDataList *m_pPrizeList = nullptr;
    std::shared_ptr<CTournamentOpenManager> m_pOpenTournamentManager;
    // The platforms' private-game interfaces, walked in key order.
    std::map<int, CPrivateGameInterface *> m_privateGameInterfaces;
    std::string m_defaultFontName;

    // The world of a tower cache warm-up pass over this bundle: a copy of it with a new default profile, a
    // new dummy event manager and an aircraft manager of its own, none of them shared with this bundle.
    class CTowerWarmUpCopy;

private:
    // Every field as it stands; the warm-up copy replaces its private systems and forgets the rest before it
    // is destroyed.
    CGameSystemPointers(const CGameSystemPointers &) = default;

    void AttachSystems();
    // What the tower and aircraft managers reach of this side.
    void AttachTowerManagerSides();
    // What the Zorb manager and the waves reach of this side.
    void AttachZorbSide();
    // What the round manager reaches of this side: rounds, spawn modifiers, the network queue.
    void AttachRoundSide();
    // The side's match profile carries its match-ended flag (false between matches).
    bool HasMatchEnded() const;
    CZorb *MakeZorbOfType(std::uint32_t type) const;
    // The health of a fresh first child of the Zorb in the current round; negative without one.
    float FirstChildHealth(const CZorb &zorb) const;
};
