/*
 * Runs one side of a match: builds its rules, setup, map and profile, steps its managers and
 * clock, and turns its events into records for the opponent's device. StartGame builds the parts
 * in a fixed order because later ones read earlier ones. Update then steps the world and, on the
 * local side (m_remote is 0), sends the timed records. Handlers subscribed in Init change lives,
 * money, rounds and tower seeds. m_stopped halts the stepping, m_matchOver silences many handlers,
 * and the profile's m_matchEnded stops the clock, the drain and the round-end test.
 */
#include "Game/Match/Side/Game.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRuleFactory.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/GameSetupFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/WeaponTasks/ParticleEffectTask.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Side/PresetTowers.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Particles/FadeWithGrav.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Particles/ParticleSampler_Line.h"
#include "Graphics/Particles/SnowModifier.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Indexed by the profile's game mode; ModeName clamps to 0 to 5, so the clamp and this list have
// to change together.
const char *const kModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
constexpr std::uint32_t kAnalyticsBackEnds = 2;
constexpr float kNoLag = 0.0f;
// Towers that never count towards the empty-region sync.
constexpr std::uint64_t kRaziriVillage = 0x2000;
constexpr std::uint64_t kZorodoVave = 0x4000;
constexpr std::uint64_t kSupplyDropPlane = 0x10000000;

// A member of a JSON object of objects, or null.
const json_spirit::mObject *ObjectMember(const json_spirit::mObject &object, const char *name)
{
    const auto found = object.find(name);
    return found != object.end() && found->second.type() == json_spirit::obj_type ? &found->second.get_obj()
                                                                                  : nullptr;
}

std::vector<std::int32_t> SubTowerIds(const CBaseTower &tower)
{
    // Null entries are left out, so an ID's place in the list need not be the sub-tower's index.
    std::vector<std::int32_t> ids;
    for (const CBaseTower *sub : tower.m_subTowers)
        if (sub != nullptr)
            ids.push_back(static_cast<std::int32_t>(sub->GetId()));
    return ids;
}

// Lays the side's mode files over each other, the server's rules replacing files of the same name.
template <class TFactory>
void ResolveModeStack(TFactory &factory, CGameSystemPointers &side, const std::vector<std::string> &files)
{
    factory.Equip(&side, side.m_pTextureManager, side.m_pFileIO);
    factory.SetRuleSetList(side.m_pRuleSetList);
    factory.ResolveStack(files);
}

// Sub-towers take the parent's seed instead of one each, so the single RandSeed in a record covers
// the whole group.
void SeedTowerAndSubTowers(CBaseTower &tower, std::uint32_t seed)
{
    tower.SetSeed(seed);
    for (CBaseTower *sub : tower.m_subTowers)
        if (sub != nullptr)
            sub->SetSeed(seed);
}
} // namespace

CGame::CGame(CGameSystemPointers *side, std::int32_t remote, SPlayerMatchInfo *player)
    : m_pSide(side), m_remote(remote), m_pPlayer(player)
{
    if (m_pSide != nullptr)
        m_pSide->m_pActiveGame = this;
    // Only the local side declares empty regions, so a remote one has no use for the settings
    // below and keeps the defaults.
    if (m_remote != 0)
        return;
    const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
    if (settings.type() != json_spirit::obj_type)
        return;
    const json_spirit::mObject *network = ObjectMember(settings.get_obj(), "network");
    if (network == nullptr)
        return;
    for (const auto &[key, value] : *network)
    {
        // A key with another type is passed over and its default stays. The interval may be
        // written as a whole number or a real one.
        if (key == "empty_region_sync_enabled" && value.type() == json_spirit::bool_type)
            m_syncEnabled = value.get_bool();
        else if (key == "empty_region_sync_interval" &&
                 (value.type() == json_spirit::real_type || value.type() == json_spirit::int_type))
            m_syncInterval = static_cast<float>(value.get_real());
        else if (key == "empty_region_sync_min_towers" && value.type() == json_spirit::int_type)
            m_syncMinTowers = value.get_int();
    }
}

CGame::~CGame()
{
    // Detached first, so that no event raised while the managers are reset reaches a
    // half-destroyed game.
    Unsubscribe();
    if (m_pSide != nullptr)
    {
        // Cleared only if it still points here, as a newer game on the same side may have
        // registered itself meanwhile.
        if (m_pSide->m_pActiveGame == this)
            m_pSide->m_pActiveGame = nullptr;
        // The managers go while the map, rules and profile still exist, since they may reach them
        // through the side.
        m_pSide->ResetManagers();
        if (m_pSide->m_pGameProfile == m_pProfile)
            m_pSide->m_pGameProfile = nullptr;
    }
    delete m_pMap;
    delete m_pRules;
    delete m_pSetup;
    delete m_pProfile;
}

void CGame::Init(const SGameScreenPacket &packet)
{
    m_packet = packet;
    Subscribe(m_pSide != nullptr ? m_pSide->m_pEventManager : nullptr);
}

void CGame::Subscribe(CEventManager *events)
{
    m_pEvents = events;
    if (events == nullptr)
        return;
    CObserver<CZorbPoppedEvent>::Subscribe(events);
    CObserver<CZorbEscapedEvent>::Subscribe(events);
    CObserver<CRoundStartedEvent>::Subscribe(events);
    CObserver<CRoundEndedEvent>::Subscribe(events);
    CObserver<CGiveMoneyEvent>::Subscribe(events);
    CObserver<CGiveLivesEvent>::Subscribe(events);
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(events);
    CObserver<CTowerSpawnedEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerUpgradedEvent>::Subscribe(events);
    CObserver<CPowerPlayedEvent>::Subscribe(events);
    CObserver<CDisableUIFeatureEvent>::Subscribe(events);
    CObserver<CEnableUIFeatureEvent>::Subscribe(events);
    // Only SendTimedRecords empties m_pendingCollectables, and it runs on the local side alone; on
    // a remote side the list would grow for the whole match.
    if (m_remote == 0)
        CObserver<CCollectedCollectablesEvent>::Subscribe(events);
}

void CGame::Unsubscribe()
{
    // Subscribing with null detaches the handler.
    CObserver<CZorbPoppedEvent>::Subscribe(nullptr);
    CObserver<CZorbEscapedEvent>::Subscribe(nullptr);
    CObserver<CRoundStartedEvent>::Subscribe(nullptr);
    CObserver<CRoundEndedEvent>::Subscribe(nullptr);
    CObserver<CGiveMoneyEvent>::Subscribe(nullptr);
    CObserver<CGiveLivesEvent>::Subscribe(nullptr);
    CObserver<CTowerPurchaseAgentEvent>::Subscribe(nullptr);
    CObserver<CTowerSpawnedEvent>::Subscribe(nullptr);
    CObserver<CTowerRemovedEvent>::Subscribe(nullptr);
    CObserver<CTowerUpgradedEvent>::Subscribe(nullptr);
    CObserver<CPowerPlayedEvent>::Subscribe(nullptr);
    CObserver<CDisableUIFeatureEvent>::Subscribe(nullptr);
    CObserver<CEnableUIFeatureEvent>::Subscribe(nullptr);
    CObserver<CCollectedCollectablesEvent>::Subscribe(nullptr);
}

// The order is fixed: SetupGame and SetupMap read the rules, and SetupProfile needs the rules, the
// setup and the map's name. Earlier parts are deleted as they are rebuilt, so a game can be
// started again. Returns false when a named map fails to load.
bool CGame::StartGame()
{
    m_pSide->ResetManagers();
    SetupRules();
    SetupGame();
    // A side given no map name (a test's or a tool's) runs without a map; a named map that did not load
    // refuses the match.
    const bool mapLoaded = SetupMap() || m_packet.mapName.empty();
    // Runs even after a failed map load, because the refusal below marks the profile's match as
    // ended.
    SetupProfile();
    if (m_pSide->m_pZorbManager != nullptr)
        m_pSide->m_pZorbManager->SetAdjustmentSeed(
            CZorbManager::MakeAdjustmentSeed(m_packet.matchData.matchId, m_packet.sideIndex));
    if (!mapLoaded)
    {
        QX_PRINT("ERROR: side %d refuses the match: its map '%s' did not load", m_packet.sideIndex,
                 m_packet.mapName.c_str());
        // From here Update only counts steps, and the handlers that test m_matchOver ignore
        // events.
        m_stopped = true;
        m_matchOver = true;
        m_pProfile->m_matchEnded = true;
        m_pSide->RefreshTaskSide();
        return false;
    }

    // The hand of the side played here is its own; the opponent's comes by name.
    if (m_remote == 0 && m_pRules->m_values.useCards)
        m_pProfile->SeedCardShuffle(DrawSeed(eSeedKind::CardShuffle));

    CRoundManager &rounds = *m_pSide->m_pRoundManager;
    if (const SPowerInfo *track = m_pProfile->FindPowerInfoById(FlagNames::PowerCategory::kTrack))
    {
        // Sets the count: the profile only adds to it.
        const std::int32_t current = m_pProfile->GetLimitedTowerCount(track->towerType);
        m_pProfile->AddLimitedTower(track->towerType, track->count - current - std::max(current, 0));
    }
    // Copied once SetupGame has settled it: the tournament's lives come first, then 1 for a
    // single-life game, then the mode's own health.
    m_pRules->m_startingHealth = m_pSetup->health;

    const SGameRulesInfo &rules = m_pRules->m_values;
    // A grace period of 10 and a timer of 5 put the first drain 15 seconds in. A sum below 1 turns
    // the drain off.
    const std::int32_t drainStart = rules.loseLivesGracePeriod + rules.loseLivesTimer;
    m_drainActive = drainStart >= 1;
    m_drainTimer = m_drainActive ? static_cast<float>(drainStart) : 0.0f;

    rounds.SetEnabled(rules.tipsScreen != "CardBattleTutorial");
    rounds.ClearRoundCache();
    // A profile at round 6 gives 5, and one at 0 or below gives 0, so the number never starts
    // negative; TestRoundEnd ignores a negative round.
    rounds.m_roundNumber = m_pProfile->m_round >= 1 ? m_pProfile->m_round - 1 : 0;
    if (m_pSide->m_pEventManager != nullptr)
        m_pSide->m_pEventManager->SendEvent(new CRoundSetEvent(rounds.m_roundNumber));

    // These flags may still be set from an earlier run or a refusal, and m_stopped alone would
    // keep Update from doing anything.
    m_stopped = false;
    m_matchOver = false;
    m_clockStopped = false;
    m_pProfile->m_matchEnded = false;
    m_effects.clear();
    m_emitters.clear();
    if (m_pMap != nullptr)
    {
        // Weather is added after the lists are cleared, or its emitters would be thrown away
        // again.
        if ((m_pMap->GetEffects() & CMap::kSnowfall) != 0)
            AddSnow();
        if ((m_pMap->GetEffects() & CMap::kRainfall) != 0)
            AddRain();
    }
    m_pSide->RefreshTaskSide();
    return true;
}

// Layers the rules: the mode files first, then the match's additional rules, then the tournament's
// values written straight into the result. m_pRules is never null afterwards, which the later
// setup steps rely on.
void CGame::SetupRules()
{
    delete m_pRules;
    m_pRules = nullptr;
    CGameRuleFactory factory;
    ResolveModeStack(factory, *m_pSide, m_packet.gameModeFiles);
    if (!m_packet.additionalRules.empty())
        factory.AddObjectLayer(m_packet.additionalRules, "AdditionalRules");
    m_pRules = factory.InstantiateTop();
    if (m_pRules == nullptr)
        m_pRules = new CGameRules(SGameRulesInfo());

    const Tournament::STournamentData &tournament = m_packet.tournament;
    if (tournament.IsValid())
    {
        // The tournament can turn powers off but not on, and it can drop the global cooldown to 0
        // but not set another one.
        SGameRulesInfo &values = m_pRules->m_values;
        if (!tournament.rules.arePowersEnabled)
            values.disablePowers = true;
        if (!tournament.rules.powerGlobalCooldown)
            values.powerGlobalCooldown = 0.0f;
        values.suddenDeathRound = tournament.rules.SuddenDeathRound();
        m_pRules->m_startingHealth = tournament.rules.initialLives;
        values.useCustomInGameHUD = true;
    }
    m_pSide->m_pGameRules = m_pRules;
}

void CGame::SetupGame()
{
    delete m_pSetup;
    m_pSetup = nullptr;
    CGameSetupFactory factory;
    ResolveModeStack(factory, *m_pSide, m_packet.gameModeFiles);
    m_pSetup = factory.InstantiateTop();
    if (m_pSetup == nullptr)
        m_pSetup = new SGameSetup();

    SGameSetup &setup = *m_pSetup;
    // Tournament lives win over the single-life rule, which is not looked at in a tournament.
    if (m_packet.tournament.IsValid())
        setup.health = m_packet.tournament.rules.initialLives;
    else if (m_pRules->m_values.useSingleLife)
        setup.health = 1;
    // The player's loadouts replace the mode's before the loop below, which derives tower limits
    // and ranks from the final list.
    if (m_pPlayer != nullptr)
    {
        setup.towerLoadout = m_pPlayer->towerLoadout;
        setup.powerLoadout = m_pPlayer->powerLoadout;
    }
    constexpr std::int32_t kBonusTowerRank = 4;
    if (m_packet.lotteryTower != 0)
        setup.unlockedRanks.push_back({m_packet.lotteryTower, kBonusTowerRank});
    setup.money = m_packet.startMoney;
    setup.startRound = m_packet.startRound;

    CTowerFactory *towers = m_pSide->m_pTowerFactory;
    const std::int32_t allRanks = m_pRules->m_values.unlockAllRanksTo;
    if (towers != nullptr)
        for (const std::string &name : setup.towerLoadout)
        {
            const std::uint64_t type = towers->StringToFlag(FlagNames::kTowerTable_TowerType, name);
            if (const STowerInfo *info = type != 0 ? towers->GetInfoForType(type) : nullptr;
                info != nullptr && info->limitedAmount != 0)
                setup.limitedTowers.push_back({type, info->limitedAmount});
            // The lottery tower is left out because it already got its own rank entry above.
            if (allRanks != 0 && type != m_packet.lotteryTower)
                setup.unlockedRanks.push_back({type, allRanks});
        }
    for (const std::string &roundSet : setup.roundFiles)
        m_pSide->m_pRoundManager->AddRoundSet(roundSet);
    BuildPresetTowers();
}

// Called from SetupGame, before SetupMap, so this match's map is not loaded yet when these towers
// are built.
void CGame::BuildPresetTowers()
{
    if (m_pSide->m_pTowerFactory == nullptr)
        return;
    for (const STowerPlacement &placement : m_pSetup->towers)
    {
        SPresetTower preset;
        preset.type = placement.type;
        // A placement with fewer than two coordinates keeps the preset's default position.
        if (placement.position.size() >= 2)
            preset.position = CVec2(static_cast<float>(placement.position[0]), static_cast<float>(placement.position[1]));
        // Bounded by both lists: paths the placement does not mention keep their default level,
        // and surplus ones are ignored.
        for (std::size_t path = 0; path < preset.upgrades.size() && path < placement.upgrades.size(); ++path)
            preset.upgrades[path] = placement.upgrades[path];
        PresetTowers::Build(preset, *m_pSide->m_pTowerFactory, *m_pSide->m_pTowerManager);
    }
}

bool CGame::SetupMap()
{
    delete m_pMap;
    m_pMap = new CMap();
    m_pMap->SetSide(m_pSide->GetMapSide());
    const std::array<float, 4> &rect = m_packet.boardRect;
    if (m_pMap->Load(m_packet.mapName, false, rect[0], rect[1], rect[2], rect[3], m_packet.sideIndex == 1,
                     m_pRules->m_values.canSendZorbs))
    {
        // Set only after a successful load, while m_pMap is allocated either way. That is why
        // other methods test the side's pointer before they use m_pMap.
        m_pSide->m_pMap = m_pMap;
        BuildSectionEnds();
        return true;
    }
    return false;
}

void CGame::SetupProfile()
{
    delete m_pProfile;
    SGameProfileSide side;
    side.eventManager = m_pSide->m_pEventManager;
    side.powerFactory = m_pSide->m_pPowerFactory;
    side.rules = m_pRules;
    side.battleCards = m_pSide->m_pBattleCardList;
    m_pProfile = new CGameProfile(side);
    m_pSide->m_pGameProfile = m_pProfile;
    m_pProfile->m_sideIndex = static_cast<std::uint32_t>(m_packet.sideIndex);
    // The loaded map's own name is preferred; without a map the name asked for is used.
    const std::string mapName = m_pSide->m_pMap != nullptr ? m_pMap->GetMapName() : m_packet.mapName;
    m_pProfile->StartGame(mapName, m_packet.modeName, static_cast<eGameType>(m_packet.matchType),
                          static_cast<eGameDifficulty>(m_packet.difficulty), static_cast<eGameModes>(m_packet.gameMode),
                          *m_pSetup);
    m_pProfile->SetIncome(m_pRules->m_values.giveCashAmount);
    if (m_pRules->m_values.useSingleLife)
        m_pProfile->m_lifeGainMultiplier = 0.0f;
}

// Splits a path into sections that shrink towards its end and returns the distance at which each
// one ends. The weight is the squared distance from the last section over 100, plus 44.8: the last
// section weighs 44.8 and the one ten before it 45.8. Both devices have to get the same split, as
// masks name sections by index only.
std::array<float, CGame::kSectionsPerPath> CGame::SectionEnds(float pathLength)
{
    std::array<float, kSectionsPerPath> weights {};
    float sum = 0.0f;
    for (std::size_t k = 0; k < kSectionsPerPath; ++k)
    {
        const auto fromEnd = static_cast<float>(kSectionsPerPath - 1 - k);
        weights[k] = fromEnd * fromEnd / 100.0f + 44.8f;
        sum += weights[k];
    }
    std::array<float, kSectionsPerPath> ends {};
    float end = 0.0f;
    for (std::size_t j = 0; j < kSectionsPerPath; ++j)
    {
        // Scaling by the sum of weights makes the last end land on the path's length, up to float
        // rounding.
        end += pathLength * weights[j] / sum;
        ends[j] = end;
    }
    return ends;
}

// Keeps one entry for each path, in the path manager's order; masks from the opponent are matched
// to it by index.
void CGame::BuildSectionEnds()
{
    m_sectionEnds.clear();
    if (m_pSide->m_pPathManager == nullptr)
        return;
    for (float length : m_pSide->m_pPathManager->GetPathLengths())
        m_sectionEnds.push_back(SectionEnds(length));
}

void CGame::Update(const float &stepSeconds)
{
    // Counted even while stopped, so that the step stored with each seed draw always tells how
    // many updates went before.
    ++m_stepCount;
    if (m_stopped)
        return;
    UpdateWorld(stepSeconds);
    if (m_remote == 0)
        SendTimedRecords(stepSeconds);
}

void CGame::UpdateWorld(const float &stepSeconds)
{
    GameTime step;
    step.elapsed = stepSeconds;
    // The managers step first, so the region sync, the drain and the round test below all see this
    // step's Zorbs.
    m_pSide->ProcessManagers(step);
    if (m_pSide->m_pMap != nullptr)
        m_pMap->UpdateProps(stepSeconds);
    if (m_pProfile != nullptr)
        m_pProfile->UpdateTimers(stepSeconds, !m_clockStopped);
    if (m_remote == 0 && m_syncEnabled)
        SendEmptyRegions(stepSeconds);
    DrainLives(stepSeconds);
    TestRoundEnd();
    // The match clock counts the step in which the match ended, then stands: behind the end screen it shows
    // how long the match ran.
    if (m_pProfile != nullptr && m_pProfile->m_matchEnded)
        m_clockStopped = true;
}

// Takes lives at intervals for as long as Zorbs stay on the board. With an empty board the timer
// stands still instead of starting over; each round start sets it back to grace period plus
// interval.
void CGame::DrainLives(float stepSeconds)
{
    // The remote side's lives come in its own records.
    if (m_remote != 0 || !m_drainActive || m_pProfile == nullptr || m_pProfile->m_matchEnded ||
        m_pSide->m_pZorbManager->GetObjects().empty())
        return;
    m_drainTimer -= stepSeconds;
    if (m_drainTimer >= 0.0f || m_pProfile->m_lives < 1)
        return;
    // The rules keep the amount in range; the drain never adds lives and never goes below 0.
    const std::int32_t amount = std::max(m_pRules->m_values.loseLivesAmount, 0);
    m_pProfile->m_lives = m_pProfile->m_lives > amount ? m_pProfile->m_lives - amount : 0;
    SendLives();
    if (m_pProfile->m_lives >= 1)
    {
        // Later drains wait only the interval, without the grace period, and the time overshot is
        // not carried over.
        m_drainTimer = static_cast<float>(m_pRules->m_values.loseLivesTimer);
        return;
    }
    // Stopping the side keeps Update from coming back here, so the loss is reported once.
    m_stopped = true;
    if (m_pSide->m_pEventManager != nullptr)
        m_pSide->m_pEventManager->SendEvent(new CLostGameEvent(0, 0, 0, std::string(), false));
}

// Sends the round-ended event once the round manager has a running, finished round. The handler of
// that event sets m_betweenRounds, which keeps the same round from being reported on later steps
// until the next one starts.
void CGame::TestRoundEnd()
{
    const CRoundManager &rounds = *m_pSide->m_pRoundManager;
    if (rounds.m_roundNumber < 0 || !rounds.IsRoundFinished() || !rounds.IsRoundRunning() || m_betweenRounds ||
        m_pProfile == nullptr || m_pProfile->m_matchEnded)
        return;
    // With a pause between rounds, the round lasts until its Zorbs are gone; otherwise it ends
    // with Zorbs still on the board.
    if (m_pRules->m_values.pauseBetweenRounds && m_pSide->m_pZorbManager->HasRoundZorbs())
        return;
    if (m_pSide->m_pEventManager != nullptr)
        m_pSide->m_pEventManager->SendEvent(new CRoundEndedEvent(rounds.m_roundNumber, rounds.GetRoundLength()));
}

// Takes lives on the local side only, since a remote side's count arrives in records. The profile
// is changed first, then held within bounds, then sent and logged, so the opponent never gets a
// negative count.
void CGame::LoseLives(std::uint32_t amount, const std::string &reason)
{
    if (amount == 0 || m_remote != 0 || m_pProfile == nullptr)
        return;
    const std::int32_t livesBefore = m_pProfile->m_lives;
    m_livesLost = true;
    m_pProfile->AddHealth(-static_cast<std::int32_t>(amount));
    const SGameRulesInfo &rules = m_pRules->m_values;
    // Tutorial games cannot be lost: the count is held at 1, so the branch for a loss below is not
    // entered.
    if (rules.loadTutorialScreens && m_pProfile->m_lives < 1)
        m_pProfile->m_lives = 1;
    constexpr std::int32_t kSandbox = 1;
    if (m_pProfile->m_lives < 1)
    {
        m_pProfile->m_lives = 0;
        // A sandbox game stays at 0 lives without being lost, and a match already over is not
        // reported lost again.
        if (!m_matchOver && rules.sandboxGame != kSandbox && m_pSide->m_pEventManager != nullptr)
            m_pSide->m_pEventManager->SendEvent(new CLostGameEvent(0, 0, 0, std::string(), false));
    }
    SendLives();
    if (rules.sandboxGame == kSandbox)
        return;
    // The amount is logged as asked for, not as taken: a hit of 10 on 3 lives logs 10, with
    // livesBefore 3 and livesAfter 0.
    AnalyticsEventBuilder event("applyPlayerDamage");
    event.AddAnalyticsString("start_game_timestamp", m_pProfile->m_matchStartTime)
        .AddAnalyticsInt("amount", static_cast<int>(amount))
        .AddAnalyticsString("source", reason)
        .AddAnalyticsInt("round", m_pProfile->m_round)
        .AddAnalyticsInt("livesBefore", livesBefore)
        .AddAnalyticsInt("livesAfter", m_pProfile->m_lives)
        .AddAnalyticsString("game_mode", ModeName())
        .AddAnalyticsString("ruleset", m_pProfile->m_secondMatchText)
        .AddAnalyticsInt("send_offset", rules.zorbUnlockRoundOffset);
    if (QFAnalytics *analytics = QFAnalytics::Instance())
        analytics->LogEvent(event, true, eCategory_Gameplay, kAnalyticsBackEnds);
}

// Without a profile the mode counts as 0, "Assault". A ghost game in mode 2 gives
// "Challenge_Arena".
std::string CGame::ModeName() const
{
    const std::int32_t index = std::clamp<std::int32_t>(m_pProfile != nullptr ? m_pProfile->m_gameMode : 0, 0, 5);
    const std::string name = kModeNames[index];
    return m_pRules != nullptr && m_pRules->m_values.ghostModeGame ? "Challenge_" + name : name;
}

// Leaves m_stopped alone, so the world keeps moving behind the end screen while m_matchOver
// silences the handlers. UpdateWorld stops the clock at its next step, once it sees m_matchEnded.
void CGame::EndMatch()
{
    m_matchOver = true;
    m_pSide->m_pRoundManager->SetRoundRunning(false);
    if (m_pProfile != nullptr)
        m_pProfile->m_matchEnded = true;
}

void CGame::LoadAudio()
{
    if (C_GameMusicManager *music = C_GameMusicManager::GetInstance(); music != nullptr && m_pSide->m_pMap != nullptr)
        music->PlayTrack(m_pMap->GetMusic());
    m_pSide->m_pZorbManager->LoadSounds();
}

CGameProfile *CGame::GetGameProfile() const
{
    return m_pSide->m_pGameProfile;
}

// The first two values bound the board in x, the last two in y. Without a loaded map the rectangle
// asked for stands in.
std::array<float, 4> CGame::GetBoardRect() const
{
    if (m_pSide->m_pMap == nullptr)
        return m_packet.boardRect;
    const std::array<float, 4> &board = m_pMap->GetBoard();
    return {board[0], board[1], board[2], board[3]};
}

// Records carry positions this way so that they do not depend on where the board lies on this
// device. On a board from 100 to 700 by 0 to 400, a tower at (450, 150) is sent as (50, -50).
CVec2 CGame::FromBoardCentre(const CVec2 &position) const
{
    const std::array<float, 4> rect = GetBoardRect();
    return CVec2(position.x - (rect[0] + rect[1]) / 2.0f, position.y - (rect[2] + rect[3]) / 2.0f);
}

// Each layer number draws one slice of the side, which lets the caller put other things between
// slices. The numbers handed to the managers are their own layer bits and follow another order:
// Zorb layer 8 is drawn before 1, 2 and 4. An unknown layer draws nothing.
void CGame::Draw(std::int32_t layer)
{
    CZorbManager &zorbs = *m_pSide->m_pZorbManager;
    CWeaponTaskManager &tasks = *m_pSide->m_pWeaponTaskManager;
    CMap *map = m_pSide->m_pMap != nullptr ? m_pMap : nullptr;
    switch (layer)
    {
    case 0:
        if (map != nullptr)
            map->DrawPropLayer1And16();
        zorbs.DrawLayer(8);
        if (map != nullptr)
            map->DrawPropLayer2();
        tasks.DrawLayer(1);
        break;
    case 1:
        zorbs.DrawLayer(1);
        break;
    case 2:
        if (map != nullptr)
            map->DrawPropLayer4();
        break;
    case 3:
        zorbs.DrawLayer(2);
        tasks.DrawLayer(2);
        // Towers go between two task layers: task layer 2 is drawn before them and task layer 4
        // after them.
        m_pSide->m_pTowerManager->Draw();
        tasks.DrawLayer(4);
        break;
    case 4:
        if (map != nullptr)
            map->DrawPropLayer8();
        break;
    case 5:
        zorbs.DrawLayer(4);
        zorbs.DrawPopText();
        m_pSide->m_pAircraftManager->Draw();
        if (map != nullptr)
            map->DrawPropLayer32();
        break;
    case 6:
        tasks.DrawLayer(8);
        break;
    case 7:
        tasks.DrawLayer(16);
        break;
    case 8:
        for (const std::unique_ptr<CCompoundSprite> &effect : m_effects)
        {
            effect->UpdateWorldMatrix(true);
            effect->Render(true);
        }
        for (const std::unique_ptr<PARTICLES::CParticleEmitter> &emitter : m_emitters)
            emitter->RenderParticles();
        break;
    default:
        break;
    }
}

// --- Effects --------------------------------------------------------------------------------------------

namespace
{
const char *const kCardBurstFolder = "Assets/JSON/UILayout/Battle Cards/";
const char *const kCardBurstFile = "card_place_burst.json";
const char *const kSmokeFolder = "Assets/JSON/WeaponSprites/";
const char *const kSmokeFile = "white_smoke.json";
const char *const kSparkSheet = "InGame";
const char *const kSparkSprite = "sparkle_shared";
}

// On the local side of a card game the tower gets a card burst, everywhere else a burst of sparks.
void CGame::PlaceEffect(CBaseTower *tower)
{
    CTextureManager *textures = m_pSide != nullptr ? m_pSide->m_pTextureManager : nullptr;
    if (tower == nullptr || textures == nullptr)
        return;
    const CVec2 at = tower->GetPosition();
    if (m_remote == 0 && m_pRules != nullptr && m_pRules->m_values.useCards)
    {
        // If the definition does not load, nothing is shown; the return below also keeps the spark
        // burst from standing in.
        if (SCompoundSprite *definition = textures->LoadCompound(kCardBurstFolder, kCardBurstFile))
        {
            auto burst = std::make_unique<CCompoundSprite>(at, definition, nullptr);
            if (burst->GetAnimation() != nullptr)
                burst->GetAnimation()->Play(true);
            m_effects.push_back(std::move(burst));
        }
        return;
    }
    // One fade modifier is made on first use and shared by every burst.
    if (m_pFade == nullptr)
        m_pFade = std::make_unique<PARTICLES::CFadeWithGrav>(CVec2());
    m_emitters.push_back(
        CParticleEffectTask::MakeBurst(at, textures->GetSpriteInfoPtr(kSparkSheet, kSparkSprite), *m_pFade));
}

void CGame::AddExpiryEffect(CBaseTower *tower)
{
    CTextureManager *textures = m_pSide != nullptr ? m_pSide->m_pTextureManager : nullptr;
    if (tower == nullptr || textures == nullptr)
        return;
    SCompoundSprite *definition = textures->LoadCompound(kSmokeFolder, kSmokeFile);
    if (definition == nullptr)
        return;
    auto smoke = std::make_unique<CCompoundSprite>(tower->GetPosition(), definition, nullptr);
    // Plays to just short of the end; UpdateEffects drops the sprite once its animation reports
    // that it has stopped.
    if (CAnimationSystem *animation = smoke->GetAnimation())
        animation->PlayTo(animation->GetLength() - 2.0f * CAnimationSystem::kEdgeEpsilon);
    m_effects.push_back(std::move(smoke));
}

namespace
{
constexpr float kDegrees = MathHelper::kPi / 180.0f;
// The weather covers the screen's size over this around the board's centre.
constexpr float kWeatherCover = 1.25f;
// Seconds a new weather emitter is run at once, in frames of 1/60 s, so that the board starts covered.
constexpr int kWeatherWarmUpFrames = 70 * 60;

// Runs all 4200 updates before it returns, so the cost falls on the start of the match.
void WarmUp(PARTICLES::CParticleEmitter &emitter)
{
    const double frame = 1.0 / 60.0;
    for (int step = 0; step < kWeatherWarmUpFrames; ++step)
        emitter.Update(frame);
}

// An emitter of the map's sheet over the screen-sized area around the board's centre; null without the sprite.
std::unique_ptr<PARTICLES::CParticleEmitter> MakeWeather(CTextureManager *textures, const std::string &sheet,
                                                         const char *sprite, const std::array<float, 4> &board)
{
    SSpriteInfo *info = textures != nullptr ? textures->GetSpriteInfoPtr(sheet, sprite) : nullptr;
    if (info == nullptr)
        return nullptr;
    const SScreenMetrics &metrics = *GetScreenMetrics();
    const CVec2 centre((board[0] + board[1]) / 2.0f, (board[2] + board[3]) / 2.0f);
    auto emitter = std::make_unique<PARTICLES::CParticleEmitter>(centre, info, nullptr);
    // The spread is half the covered size: a logical width of 1000 covers 800, which is 400 to
    // each side of the centre.
    emitter->m_positionSpread = CVec2(static_cast<float>(metrics.logicalWidth) / kWeatherCover / 2.0f,
                                      static_cast<float>(metrics.logicalHeight) / kWeatherCover / 2.0f);
    emitter->m_particlesPerSpawn = 1;
    emitter->m_catchUp = true;
    emitter->m_fixedDirection = true;
    return emitter;
}
}

void CGame::AddSnow()
{
    if (m_pSnow == nullptr)
        m_pSnow = std::make_unique<PARTICLES::CSnowModifier>(250.0f, 500, 100.0f, -250, 15.0f, 15.0f, CVec2());
    // Emitters carrying the snow modifier are removed first, so a second call replaces the snow
    // instead of doubling it.
    std::erase_if(m_emitters, [this](const std::unique_ptr<PARTICLES::CParticleEmitter> &emitter) {
        return emitter->HasModifier(m_pSnow.get());
    });
    const std::array<float, 4> board = GetBoardRect();
    std::unique_ptr<PARTICLES::CParticleEmitter> snow =
        MakeWeather(m_pSide != nullptr ? m_pSide->m_pTextureManager : nullptr, m_packet.mapName, "snowflake", board);
    if (snow == nullptr)
        return;
    snow->SetSpawnInterval(0.3f, false);
    // The direction and its spread are converted to radians, while the sprite angle and its spread
    // are passed as they are.
    snow->m_direction = 90.0f * kDegrees;
    snow->m_directionSpread = 30.0f * kDegrees;
    snow->m_scale = 1.0f;
    snow->m_scaleSpread = 0.5f;
    snow->m_lifetime = -1.0f;
    snow->m_angle = 0.0f;
    snow->m_angleSpread = 360.0f;
    snow->AddModifier(m_pSnow.get());
    // The warm-up has to come before the emitter is moved: it still spawns over the whole area
    // here, which fills the board with flakes at once.
    WarmUp(*snow);
    // From now on the flakes start on a line above the board (y grows downwards).
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth) / kWeatherCover;
    // The line lies a twentieth of the board's height above its upper edge: for a board from 0 to
    // 400 that is -20. min and fabs keep this right whichever edge comes first.
    const float top = std::min(board[2], board[3]) - 0.05f * std::fabs(board[3] - board[2]);
    const float middle = (board[0] + board[1]) / 2.0f;
    snow->m_position = CVec2(middle, top);
    snow->m_positionSpread = CVec2();
    // The line is relative to the emitter, and the spread is zeroed so that the line alone places
    // new flakes. Replacing the old line is possible because the snow emitters that pointed to it
    // were erased above.
    m_pSnowLine = std::make_unique<PARTICLES::CParticleSampler_Line>(CVec2(-width / 2.0f, 0.0f),
                                                                     CVec2(width / 2.0f, 0.0f));
    snow->SetSampler(m_pSnowLine.get());
    m_emitters.push_back(std::move(snow));
}

void CGame::AddRain()
{
    if (GetScreenMetrics()->lowMemory)
        return;
    std::unique_ptr<PARTICLES::CParticleEmitter> rain = MakeWeather(
        m_pSide != nullptr ? m_pSide->m_pTextureManager : nullptr, m_packet.mapName, "vortex_rain", GetBoardRect());
    if (rain == nullptr)
        return;
    rain->SetSpawnInterval(0.05f, false);
    // 90 degrees is straight down, so the rain slants by 15, and the sprite is turned by the same
    // 15 below.
    rain->m_direction = 105.0f * kDegrees;
    rain->m_scale = 1.0f;
    rain->m_lifetime = 0.25f;
    rain->m_speed = 1000.0f;
    rain->m_angle = 15.0f;
    WarmUp(*rain);
    m_emitters.push_back(std::move(rain));
}

// Advances the visual effects by frame time, apart from the match steps, and drops the finished
// ones. A sprite without an animation counts as finished, since nothing would ever end it.
void CGame::UpdateEffects(float frameSeconds)
{
    for (const std::unique_ptr<CCompoundSprite> &effect : m_effects)
        effect->Process(frameSeconds);
    std::erase_if(m_effects, [](const std::unique_ptr<CCompoundSprite> &effect) {
        return effect->GetAnimation() == nullptr || effect->GetAnimation()->GetState() == CAnimationSystem::eState_Stopped;
    });
    for (const std::unique_ptr<PARTICLES::CParticleEmitter> &emitter : m_emitters)
        emitter->Update(frameSeconds);
    // Tested after the update, so an emitter added since the last frame has had its chance to
    // spawn.
    std::erase_if(m_emitters, [](const std::unique_ptr<PARTICLES::CParticleEmitter> &emitter) {
        return !emitter->HasLiveParticles();
    });
}

// Brings any 32-bit value into 1 to kSeedModulus - 1. Zero has to be kept out, because AdvanceSeed
// multiplies and would stay at 0; a seed equal to the modulus reduces to 0 and becomes 1.
std::uint32_t CGame::NormaliseSeed(std::uint32_t seed)
{
    const std::uint32_t reduced = seed % kSeedModulus;
    return reduced < 2 ? 1 : reduced;
}

std::uint32_t CGame::AdvanceSeed(std::uint32_t seed)
{
    // The product is formed in 64 bits, as it can exceed 32 bits before the modulus brings it
    // back.
    const auto next = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed) * kSeedMultiplier % kSeedModulus);
    return next < 2 ? 1 : next;
}

// Each draw is logged with its step and kind, in order. Without a seed source every draw is 1,
// which makes the run repeatable.
std::uint32_t CGame::DrawSeed(eSeedKind kind)
{
    const std::uint32_t value = m_seedSource ? m_seedSource(kind) : 1u;
    m_seedDraws.push_back({m_stepCount, kind, value});
    return value;
}

// Picks the path to upgrade at a round's end, or -1 for none. The higher path goes on and a tie
// goes to path 0, unless that path is at the top level, when the other one is tried. Levels (0, 0)
// give path 0, (1, 2) gives path 1, and (4, 2) gives -1.
std::int32_t CGame::AutoUpgradePath(std::int32_t level0, std::int32_t level1)
{
    constexpr std::int32_t kTop = CBaseTower::kMaxUpgradeLevel;
    std::int32_t path = level1 > level0 ? 1 : 0;
    if (level0 == kTop)
        path = 1;
    else if (level1 == kTop)
        path = 0;
    const std::int32_t chosen = path == 0 ? level0 : level1;
    const std::int32_t other = path == 0 ? level1 : level0;
    // Only one path may pass level 2: a path at 2 or more is not raised while the other is above
    // 2.
    if (chosen > 3 || (chosen >= 2 && other > 2))
        return -1;
    return path;
}

// --- Handlers -------------------------------------------------------------------------------------------

void CGame::HandleEvent(CZorbPoppedEvent *, bool &)
{
    // Counts on the side's m_pProfile, which is not this game's own m_pProfile.
    if (m_remote == 0 && !m_matchOver && m_pSide->m_pProfile != nullptr)
        m_pSide->m_pProfile->IncrementZorbsPopped();
}

void CGame::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    if (m_matchOver || event->m_zorb == nullptr)
        return;
    char reason[32];
    // The Zorb's type becomes the damage source in the analytics event, for example "zorb:7".
    std::snprintf(reason, sizeof(reason), "zorb:%u", event->m_zorb->GetZorbType());
    LoseLives(event->m_zorb->GetLeakDamage(), reason);
}

void CGame::HandleEvent(CRoundStartedEvent *, bool &)
{
    m_betweenRounds = false;
    if (m_pProfile != nullptr)
        m_pProfile->m_round = m_pSide->m_pRoundManager->m_roundNumber;
    // The grace period applies afresh in each round, whatever was left on the timer.
    if (m_pRules != nullptr)
        m_drainTimer =
            static_cast<float>(m_pRules->m_values.loseLivesGracePeriod + m_pRules->m_values.loseLivesTimer);
}

void CGame::HandleEvent(CRoundEndedEvent *event, bool &)
{
    // Set before the early return, so that TestRoundEnd also falls silent when the match is over.
    m_betweenRounds = true;
    if (m_matchOver || m_pRules == nullptr)
        return;
    const SGameRulesInfo &rules = m_pRules->m_values;
    const std::int32_t round = event->m_roundNumber;
    // In a sandbox game the rounds do not run on by themselves after one has ended.
    if (rules.sandboxGame == 1)
        m_pSide->m_pRoundManager->SetRoundRunning(false);

    CTowerManager &towers = *m_pSide->m_pTowerManager;
    // Walks by index over the size seen at the start: upgrades may add sub-towers.
    const std::size_t count = towers.GetObjects().size();
    if (rules.towerLifespan != -1)
        for (std::size_t i = 0; i < count && i < towers.GetObjects().size(); ++i)
        {
            CBaseTower *tower = towers.GetObjects()[i];
            // With a lifespan of 3, a tower placed during round 5 counts 1, 2 and 3 at the ends of
            // rounds 5, 6 and 7 and goes at the last. It is only marked here, so the list keeps
            // its size during the walk.
            if (++tower->m_endedRounds >= rules.towerLifespan)
            {
                AddExpiryEffect(tower);
                tower->m_removeMe = true;
            }
        }
    // A value of -1 turns this off, and 0 is kept out because the remainder would divide by it.
    // With 5, the side stops and a loss is sent at the end of round 5.
    if (rules.consumeMostExpensiveTowerRounds != -1 && rules.consumeMostExpensiveTowerRounds != 0 &&
        round % rules.consumeMostExpensiveTowerRounds == 0)
    {
        m_stopped = true;
        if (m_pSide->m_pEventManager != nullptr)
            m_pSide->m_pEventManager->SendEvent(new CLostGameEvent(1, 0, 0, std::string(), false));
    }
    if (rules.towersAutoUpgrade)
        for (std::size_t i = 0; i < count && i < towers.GetObjects().size(); ++i)
        {
            CBaseTower *tower = towers.GetObjects()[i];
            if (tower->m_properties.isAgent)
                continue;
            const std::int32_t path = AutoUpgradePath(tower->GetUpgradeLevel(0), tower->GetUpgradeLevel(1));
            if (path >= 0)
                towers.UpgradeTower(tower, path, false, true, true);
        }
    // Round 1 hands the profile 100 and round 20 hands it 119.
    if (rules.canEarnMoney && m_pProfile != nullptr)
        m_pProfile->AddMoney(eMoneySource_PerRound, static_cast<double>(round + 99));
}

void CGame::HandleEvent(CGiveMoneyEvent *event, bool &)
{
    if (!m_matchOver && m_pProfile != nullptr)
        m_pProfile->AddMoney(eMoneySource_FarmCollectable, static_cast<double>(event->m_amount));
}

// Cuts a gift so that it does not lift the lives over the limit. With a limit of 100, 95 lives and
// a gift of 10 give 5. Lives already at 120 give 0, never a negative gift that would take lives
// away.
std::int64_t CGame::LimitedGift(std::int64_t lives, std::int64_t amount, std::int64_t limit)
{
    if (lives + amount <= limit)
        return amount;
    return std::max<std::int64_t>(limit - lives, 0);
}

void CGame::HandleEvent(CGiveLivesEvent *event, bool &)
{
    if (m_remote != 0 || m_matchOver || m_pProfile == nullptr)
        return;
    auto amount = static_cast<std::int64_t>(event->m_amount);
    const std::int64_t limit = m_pRules->m_values.healthLimit;
    // Only events that ask for the limit are cut; other gifts may lift the lives above it.
    if (event->m_limitHealth)
        amount = LimitedGift(m_pProfile->m_lives, amount, limit);
    m_pProfile->AddHealth(static_cast<std::int32_t>(amount));
    SendLives();
}

void CGame::HandleEvent(CTowerPurchaseAgentEvent *, bool &)
{
}

void CGame::HandleEvent(CTowerSpawnedEvent *event, bool &)
{
    CBaseTower *tower = event->m_tower;
    // A sub-tower gets no record of its own, since the parent's record lists its ID.
    if (tower == nullptr || tower->m_properties.isAircraft || tower->GetParent() != nullptr)
        return;
    if (m_remote != 0)
    {
        CheckOpponentPlacement(*tower);
        return;
    }
    SOpponentBuiltATower record;
    record.TowerID = static_cast<std::int32_t>(tower->GetId());
    record.TowerType = tower->m_properties.type;
    record.Position = FromBoardCentre(tower->GetPosition());
    const std::uint32_t reading = DrawSeed(eSeedKind::TowerPlaced);
    record.RandSeed = static_cast<std::int32_t>(reading);
    // The record carries the raw reading while the tower gets the normalised one, so a receiver
    // has to normalise it too in order to hold the same seed.
    SeedTowerAndSubTowers(*tower, NormaliseSeed(reading));
    record.SubTowerIDs = SubTowerIds(*tower);
    record.MoneySpent = static_cast<std::int32_t>(tower->m_moneySpent);
    record.Levels = {static_cast<std::int8_t>(tower->GetUpgradeLevel(0)),
                     static_cast<std::int8_t>(tower->GetUpgradeLevel(1))};
    SendRecord(record);
}

void CGame::CheckOpponentPlacement(CBaseTower &tower)
{
    // The opponent's device placed it; a refusal here is only reported.
    std::int32_t cost = 0;
    if (m_pSide->m_pTowerFactory != nullptr)
        if (const STowerInfo *info = m_pSide->m_pTowerFactory->GetInfoForType(tower.m_properties.type))
            cost = info->baseCost;
    if (CTowerPlacementScreen::CanPlaceTower(m_pSide, &tower, m_pSide->m_pMap, {}, cost, false).placeable)
        return;
    const std::string opponent = m_pPlayer != nullptr && !m_pPlayer->playerId.empty() ? m_pPlayer->playerId : "UNKNOWN";
    AnalyticsEventBuilder event("opponentInvalidTowerPlacement");
    event.AddAnalyticsString("tower_type", std::to_string(tower.m_properties.type))
        .AddAnalyticsString("start_game_timestamp", m_pProfile != nullptr ? m_pProfile->m_matchStartTime : "")
        .AddAnalyticsInt("current_round", m_pSide->m_pRoundManager->m_roundNumber)
        .AddAnalyticsString("game_mode", ModeName())
        .AddAnalyticsString("ruleset", m_pProfile != nullptr ? m_pProfile->m_secondMatchText : "")
        .AddAnalyticsString("opponent_id", opponent);
    if (QFAnalytics *analytics = QFAnalytics::Instance())
        analytics->LogEvent(event, true, eCategory_Gameplay, kAnalyticsBackEnds);
    // Counted whether or not analytics is there to log the event.
    ++m_invalidOpponentPlacements;
}

void CGame::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    // A preview that was never placed is no tower of the side: the opponent never heard of it.
    if (m_remote != 0 || event->m_tower == nullptr || !event->m_report || event->m_tower->m_beingPlaced)
        return;
    SOpponentSoldATower record;
    record.TowerID = static_cast<std::int32_t>(event->m_tower->GetId());
    SendRecord(record);
}

void CGame::HandleEvent(CTowerUpgradedEvent *event, bool &)
{
    CBaseTower *tower = event->m_tower;
    if (m_remote != 0 || tower == nullptr || !event->m_report)
        return;
    // The seed moves on by one step for each upgrade reported here, and the new value is sent,
    // already in range, so the other device can take it over as it is.
    const std::uint32_t seed = AdvanceSeed(tower->GetSeed());
    SeedTowerAndSubTowers(*tower, seed);
    SOpponentUpgradedATower record;
    record.TowerID = static_cast<std::int32_t>(tower->GetId());
    record.Levels = {static_cast<std::int16_t>(tower->GetUpgradeLevel(0)),
                     static_cast<std::int16_t>(tower->GetUpgradeLevel(1))};
    record.RandSeed = static_cast<std::int32_t>(seed);
    SendRecord(record);
}

void CGame::HandleEvent(CPowerPlayedEvent *event, bool &)
{
    if (m_remote != 0)
        return;
    SOpponentPlayedAPower record;
    record.PowerType = event->m_powerType;
    record.RandSeed = static_cast<std::int32_t>(event->m_seed);
    record.TargetSide = event->m_targetSide;
    // A power played without a tower keeps the record's default position.
    if (event->m_pTower != nullptr)
        record.Position = FromBoardCentre(event->m_pTower->GetPosition());
    SendRecord(record);
}

void CGame::HandleEvent(CDisableUIFeatureEvent *event, bool &)
{
    if (m_pProfile != nullptr)
        m_pProfile->DisableUIFeatures(event->m_abilities, event->m_powers, event->m_selling);
}

void CGame::HandleEvent(CEnableUIFeatureEvent *event, bool &)
{
    if (m_pProfile != nullptr)
        m_pProfile->EnableUIFeatures(event->m_abilities, event->m_powers, event->m_selling);
}

void CGame::HandleEvent(CCollectedCollectablesEvent *event, bool &)
{
    // IDs only collect here; SendTimedRecords sends them in batches.
    m_pendingCollectables.insert(m_pendingCollectables.end(), event->m_ids.begin(), event->m_ids.end());
}

// --- Senders --------------------------------------------------------------------------------------------

void CGame::SendRecord(const SNetworkEventData &record)
{
    // A sink, when set, takes the record in place of the network queue, so nothing is sent twice.
    if (m_recordSink)
        m_recordSink(record);
    else
        SendNetworkEvent(record, m_pSide->m_pNetworkQueue);
}

// Sends the absolute count rather than the change, so the newest record alone settles the
// opponent's view. The profile has to exist; the callers check that.
void CGame::SendLives()
{
    SOpponentSyncRetrieved record;
    record.Lives = m_pProfile->m_lives;
    SendRecord(record);
}

void CGame::SendTimedRecords(float stepSeconds)
{
    // The timer also runs while nothing is waiting, so after a quiet spell the first collectable
    // goes out at the next step instead of waiting a full interval.
    m_collectableTimer += stepSeconds;
    if (!m_pendingCollectables.empty() && m_collectableTimer >= kCollectableInterval)
    {
        // A record carries at most the limit; more go in further records.
        for (std::size_t first = 0; first < m_pendingCollectables.size(); first += NetworkEventLimits::kCollectables)
        {
            // One ID more than twice the limit gives three records, the last with a single ID.
            const std::size_t last =
                std::min<std::size_t>(first + NetworkEventLimits::kCollectables, m_pendingCollectables.size());
            SOpponentCollectedCollectable record;
            record.CollectableIDs.assign(m_pendingCollectables.begin() + static_cast<std::ptrdiff_t>(first),
                                         m_pendingCollectables.begin() + static_cast<std::ptrdiff_t>(last));
            SendRecord(record);
        }
        m_pendingCollectables.clear();
        m_collectableTimer = 0.0f;
    }
    m_economyTimer += stepSeconds;
    if (m_economyTimer >= kEconomyInterval && m_pProfile != nullptr)
    {
        const double money = m_pProfile->m_money;
        // Narrowed to float before it is compared and sent, so changes too small for a float do
        // not cause a record.
        const auto income = static_cast<double>(
            static_cast<float>(m_pProfile->GetIncome() * static_cast<double>(m_pProfile->GetIncomeMultiplier())));
        if (money != m_lastMoney || income != m_lastIncome)
        {
            SOpponentEcoData record;
            record.Cash = money;
            record.Income = income;
            SendRecord(record);
            m_lastMoney = money;
            m_lastIncome = income;
        }
        // Restarted even when nothing was sent, so a change is noticed at the next interval and
        // not at once.
        m_economyTimer = 0.0f;
    }
}

void CGame::SetEmptyRegionSync(bool enabled, float interval, std::int32_t minTowers)
{
    m_syncEnabled = enabled;
    m_syncInterval = interval;
    m_syncMinTowers = minTowers;
}

// Tells the opponent which path sections hold no Zorbs here. The timer runs only while enough
// towers count or a manually targeted passive one stands, so with a minimum of 3 and just two
// ordinary towers nothing is sent and the timer keeps its value.
void CGame::SendEmptyRegions(float stepSeconds)
{
    bool forced = false;
    std::int32_t attacking = 0;
    for (const CBaseTower *tower : m_pSide->m_pTowerManager->GetObjects())
    {
        if (tower->m_properties.targetingMode == CBaseTower::kTargetManualPassive)
            forced = true;
        else if (const std::uint64_t type = tower->m_properties.type;
                 type != kRaziriVillage && type != kZorodoVave && type != kSupplyDropPlane)
            ++attacking;
    }
    if (attacking < m_syncMinTowers && !forced)
        return;
    m_syncTimer -= stepSeconds;
    if (m_syncTimer > 0.0f)
        return;
    m_syncTimer = m_syncInterval;

    SOpponentDeclaredEmptyRegions record;
    // The sender's clock goes along so that the receiver can work out how old the masks are.
    record.GameTime = m_pProfile != nullptr ? m_pProfile->m_matchClock : 0.0;
    for (const std::array<float, kSectionsPerPath> &ends : m_sectionEnds)
    {
        // Bit j is set when section j holds a Zorb: Zorbs in sections 0 and 3 give 9. One word for
        // each path means that there can be at most 64 sections.
        std::uint64_t word = 0;
        for (std::size_t j = 0; j < kSectionsPerPath; ++j)
        {
            const float from = j == 0 ? 0.0f : ends[j - 1];
            if (!m_pSide->m_pZorbManager->GetZorbsInDistanceWindow(from, ends[j], kNoLag).empty())
                word |= std::uint64_t {1} << j;
        }
        record.SectionMasks.push_back(word);
    }
    SendRecord(record);
}

// The receiving end of SendEmptyRegions: removes the Zorbs this device still has in sections the
// sender found empty, which brings the two copies of the side back together.
void CGame::HandleDeclaredEmptyRegions(const SOpponentDeclaredEmptyRegions &record)
{
    // The masks are read by path index below, so a list of another length would run past its end
    // or leave paths out.
    if (!QXAssert(record.SectionMasks.size() == m_sectionEnds.size(),
                  "Path count mismatch when trying to sync empty regions "))
        return;
    const double clock = m_pProfile != nullptr ? m_pProfile->m_matchClock : 0.0;
    // A local clock of 42.5 and a record from 42.0 give a lag of 0.5, which goes into the search
    // so that Zorbs are matched as of the time of the record.
    const auto lag = static_cast<float>(clock - record.GameTime);
    // A peer's time that gives no usable lag removes nothing.
    if (!std::isfinite(lag))
        return;
    for (std::size_t path = 0; path < m_sectionEnds.size(); ++path)
    {
        const std::array<float, kSectionsPerPath> &ends = m_sectionEnds[path];
        for (std::size_t j = 0; j < kSectionsPerPath; ++j)
        {
            // A set bit means occupied and is skipped. With a mask of 9, sections 1 and 2 are
            // cleared while 0 and 3 are left alone.
            if ((record.SectionMasks[path] >> j & 1u) != 0)
                continue;
            const float from = j == 0 ? 0.0f : ends[j - 1];
            for (CZorb *zorb : m_pSide->m_pZorbManager->GetZorbsInDistanceWindow(from, ends[j], lag))
            {
                // The Zorb is only marked here, and the second flag tells this removal apart from
                // an ordinary pop.
                zorb->m_popped = true;
                zorb->m_removedBySync = true;
            }
        }
    }
}
