#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/PowerEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseTower;
class CCompoundSprite;
class CGameProfile;
class CGameRules;
class CGameSystemPointers;
class CMap;
struct SGameSetup;
struct SNetworkEventData;
struct SOpponentDeclaredEmptyRegions;
struct SPanelAction;
namespace PARTICLES
{
class CFadeWithGrav;
class CParticleEmitter;
class CParticleSampler_Line;
class CSnowModifier;
}

// Where a random seed of the match comes from. The simulation reads no clock: the match screen hands each
// side its source (the processor clock in a live match, a recorded list in a replay), and the side keeps
// every value it drew.
enum class eSeedKind : std::int32_t
{
    TowerPlaced = 0, // a tower placed on the local side; travels in the tower-built record
    RoundFactory = 1, // the round generator until the host's seed arrives
    CardShuffle = 2,  // the local side's card shuffles, in a match with cards
    TowerBoost = 3,   // a tower boost the local player plays; travels in the boost's seed record
};
using tSeedSource = std::function<std::uint32_t(eSeedKind kind)>;

struct SSeedDraw
{
    std::uint64_t step; // the side's step count when it was drawn
    eSeedKind kind;
    std::uint32_t value;
};

// One side of a match: the model of one player's track with its lives, money, rounds, towers and the
// records it tells the other device. A local side (remote 0) plays its own track and reports it; a remote
// side (remote 1; both sides while watching) mirrors what its controller applies, sends nothing and loses no
// lives by itself. The match screen makes both sides, steps them in fixed steps of 1/60 s and draws them
// layer by layer. A step reads no clock, display or input.
class CGame : public CObserver<CZorbPoppedEvent>,
              public CObserver<CZorbEscapedEvent>,
              public CObserver<CRoundStartedEvent>,
              public CObserver<CRoundEndedEvent>,
              public CObserver<CGiveMoneyEvent>,
              public CObserver<CGiveLivesEvent>,
              public CObserver<CTowerPurchaseAgentEvent>,
              public CObserver<CTowerSpawnedEvent>,
              public CObserver<CTowerRemovedEvent>,
              public CObserver<CTowerUpgradedEvent>,
              public CObserver<CPowerPlayedEvent>,
              public CObserver<CDisableUIFeatureEvent>,
              public CObserver<CEnableUIFeatureEvent>,
              public CObserver<CCollectedCollectablesEvent>
{
public:
    static constexpr std::size_t kSectionsPerPath = 64;
    static constexpr float kCollectableInterval = 0.2f; // seconds
    static constexpr float kEconomyInterval = 0.5f;     // seconds
    static constexpr std::int32_t kDefaultSyncMinTowers = 4;
    static constexpr std::uint32_t kSeedModulus = 2147483647u;
    static constexpr std::uint64_t kSeedMultiplier = 48271u;

    // A local side reads the empty-region sync settings from the server settings.
    CGame(CGameSystemPointers *side, std::int32_t remote, SPlayerMatchInfo *player);
    // Clears the bundle's managers, then deletes the map, rules, setup and per-match profile.
    ~CGame() override;
    CGame(const CGame &) = delete;
    CGame &operator=(const CGame &) = delete;

    // Takes the side's copy of the packet (its side index and board rectangle set) and subscribes to the
    // side's events; the collectables only on a local side.
    void Init(const SGameScreenPacket &packet);
    // Rules, setup, map and per-match profile for the match; the side is put before its first round. False
    // (with an error line) when the packet names a map that did not load: the side is then stopped and its
    // match over. The Zorb adjustments are seeded from the match's id and the side.
    bool StartGame();
    // One fixed step: nothing while stopped; the world, then on a local side the timed senders.
    virtual void Update(const float &stepSeconds);
    void UpdateWorld(const float &stepSeconds);
    // One of the kDrawLayers layers of the side (0 to 8); others draw nothing.
    void Draw(std::int32_t layer);
    static constexpr std::int32_t kDrawLayers = 9;
    // Decoration at a tower, drawn in layer 8 and advanced by the frame (never by the step): the card burst on a
    // local side of a match with cards, else a spark burst; and the smoke of a tower that goes.
    void PlaceEffect(CBaseTower *tower);
    void AddExpiryEffect(CBaseTower *tower);
    // The map's weather over the board, in layer 8: falling flakes (any earlier snow goes first), and rain
    // except on a device short of memory. Both start as if they had fallen for a while.
    void AddSnow();
    void AddRain();
    // Advances the effects and bursts by one frame and lets the finished ones go.
    void UpdateEffects(float frameSeconds);
    std::size_t GetEffectCount() const { return m_effects.size(); }
    std::size_t GetEmitterCount() const { return m_emitters.size(); }
    const std::vector<std::unique_ptr<PARTICLES::CParticleEmitter>> &GetEmitters() const { return m_emitters; }
    // Takes lives on a local side; nothing for 0 or on a remote side.
    void LoseLives(std::uint32_t amount, const std::string &reason);
    void EndMatch();
    // Starts the map's music and lets the Zorb manager look up its sounds; outside the steps.
    void LoadAudio();

    CGameProfile *GetGameProfile() const;
    CGameRules *GetGameRules() const { return m_pRules; }
    // min x, max x, min y, max y of the map's board.
    std::array<float, 4> GetBoardRect() const;

    // Removes from this copy of the sender's side every Zorb standing in a section the sender's own track
    // reported empty, allowing for the record's travel time.
    void HandleDeclaredEmptyRegions(const SOpponentDeclaredEmptyRegions &record);

    // The empty-region sync of a local side (the server settings in a live match).
    void SetEmptyRegionSync(bool enabled, float interval, std::int32_t minTowers);
    // Where the side's seeds come from; without one a seed draw gives 1.
    void SetSeedSource(tSeedSource source) { m_seedSource = std::move(source); }
    std::uint32_t DrawSeed(eSeedKind kind);
    const std::vector<SSeedDraw> &GetSeedDraws() const { return m_seedDraws; }
    // Where records go; by default the bundle's network queue. Tests and replays watch them here.
    // Sends the record to the other device: to the record sink when one is set, else through the network queue.
    void SendRecord(const SNetworkEventData &record);
    void SetRecordSink(std::function<void(const SNetworkEventData &)> sink) { m_recordSink = std::move(sink); }
    // Where the local player's panel actions go on this side (its match screen, which applies and records
    // them between steps); empty: the panels apply them at once.
    using tPanelActionSink = std::function<bool(const SPanelAction &action)>;
    void SetPanelActionSink(tPanelActionSink sink) { m_panelActionSink = std::move(sink); }
    const tPanelActionSink &GetPanelActionSink() const { return m_panelActionSink; }

    // A received seed, as the receiver reduces it: unsigned, modulo 2^31 - 1, 0 and 1 made 1.
    static std::uint32_t NormaliseSeed(std::uint32_t seed);
    // One step of the minimal-standard generator on a reduced seed.
    static std::uint32_t AdvanceSeed(std::uint32_t seed);
    // The ends of the 64 sections of a path of that length, shortening towards the path's end.
    static std::array<float, kSectionsPerPath> SectionEnds(float pathLength);
    // The path of a tower's end-of-round upgrade (0 or 1), or -1 when it takes none.
    static std::int32_t AutoUpgradePath(std::int32_t level0, std::int32_t level1);
    // The lives a capped gift adds: never past the limit, and never below zero when already past it.
    static std::int64_t LimitedGift(std::int64_t lives, std::int64_t amount, std::int64_t limit);

    bool IsRemote() const { return m_remote != 0; }
    bool IsStopped() const { return m_stopped; }
    void SetStopped(bool stopped) { m_stopped = stopped; }
    bool IsMatchOver() const { return m_matchOver; }
    bool IsBetweenRounds() const { return m_betweenRounds; }
    // A paused side takes no steps (the match screen's pause).
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    bool HasLostLives() const { return m_livesLost; }
    CGameSystemPointers *GetSide() const { return m_pSide; }
    const SGameScreenPacket &GetPacket() const { return m_packet; }
    const SGameSetup *GetSetup() const { return m_pSetup; }
    const std::vector<std::array<float, kSectionsPerPath>> &GetSectionEnds() const { return m_sectionEnds; }
    float GetDrainTimer() const { return m_drainTimer; }
    // The timed senders' clocks (seconds) and the collectables waiting for the next collection record.
    float GetCollectableTimer() const { return m_collectableTimer; }
    float GetEconomyTimer() const { return m_economyTimer; }
    float GetSyncTimer() const { return m_syncTimer; }
    const std::vector<std::uint64_t> &GetPendingCollectables() const { return m_pendingCollectables; }
    // Opponent towers whose placement this copy of their side refused (reported, never removed).
    std::int32_t GetInvalidOpponentPlacements() const { return m_invalidOpponentPlacements; }
    bool IsDrainActive() const { return m_drainActive; }

    void HandleEvent(CZorbPoppedEvent *event, bool &consumed) override;
    void HandleEvent(CZorbEscapedEvent *event, bool &consumed) override;
    void HandleEvent(CRoundStartedEvent *event, bool &consumed) override;
    void HandleEvent(CRoundEndedEvent *event, bool &consumed) override;
    void HandleEvent(CGiveMoneyEvent *event, bool &consumed) override;
    void HandleEvent(CGiveLivesEvent *event, bool &consumed) override;
    void HandleEvent(CTowerPurchaseAgentEvent *event, bool &consumed) override;
    void HandleEvent(CTowerSpawnedEvent *event, bool &consumed) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &consumed) override;
    void HandleEvent(CTowerUpgradedEvent *event, bool &consumed) override;
    void HandleEvent(CPowerPlayedEvent *event, bool &consumed) override;
    void HandleEvent(CDisableUIFeatureEvent *event, bool &consumed) override;
    void HandleEvent(CEnableUIFeatureEvent *event, bool &consumed) override;
    void HandleEvent(CCollectedCollectablesEvent *event, bool &consumed) override;

    // "Assault" ... "Sandbox" by the profile's mode, "Challenge_" first in a ghost game.
    std::string ModeName() const;

private:
    void SetupRules();
    void SetupGame();
    // False when the packet's map did not load; the bundle then has no map.
    bool SetupMap();
    void SetupProfile();
    void BuildSectionEnds();
    void BuildPresetTowers();
    void Subscribe(CEventManager *events);
    void Unsubscribe();
    void SendLives();
    void SendTimedRecords(float stepSeconds);
    void SendEmptyRegions(float stepSeconds);
    // Re-checks a tower the opponent placed on this remote side, for analytics only.
    void CheckOpponentPlacement(CBaseTower &tower);
    void DrainLives(float stepSeconds);
    void TestRoundEnd();
    // The position relative to the centre of the side's board.
    CVec2 FromBoardCentre(const CVec2 &position) const;

    CGameSystemPointers *m_pSide;
    SGameScreenPacket m_packet;
    std::int32_t m_remote;
    bool m_livesLost = false;
    bool m_stopped = false;
    bool m_paused = false;
    bool m_matchOver = false;
    // Set after the step in which the side's match ended.
    bool m_clockStopped = false;
    bool m_betweenRounds = true;
    bool m_drainActive = false;
    float m_drainTimer = 0.0f;
    CMap *m_pMap = nullptr;
    CGameRules *m_pRules = nullptr;
    SGameSetup *m_pSetup = nullptr;
    SPlayerMatchInfo *m_pPlayer;
    std::vector<std::array<float, kSectionsPerPath>> m_sectionEnds;
    bool m_syncEnabled = false;
    float m_syncInterval = 0.0f;
    float m_syncTimer = 0.0f;
    std::int32_t m_syncMinTowers = kDefaultSyncMinTowers;
    std::vector<std::uint64_t> m_pendingCollectables;
    float m_collectableTimer = 0.0f;
    float m_economyTimer = 0.0f;
    double m_lastMoney = 0.0;
    double m_lastIncome = 0.0;
    CGameProfile *m_pProfile = nullptr; // owned; the bundle points at it during the match
    tSeedSource m_seedSource;
    std::vector<SSeedDraw> m_seedDraws;
    std::uint64_t m_stepCount = 0;
    std::function<void(const SNetworkEventData &)> m_recordSink;
    tPanelActionSink m_panelActionSink;
    CEventManager *m_pEvents = nullptr;
    std::int32_t m_invalidOpponentPlacements = 0;
    // The emitters' modifiers and sampler, declared first so that they outlive the emitters.
    std::unique_ptr<PARTICLES::CFadeWithGrav> m_pFade;
    std::unique_ptr<PARTICLES::CSnowModifier> m_pSnow;
    std::unique_ptr<PARTICLES::CParticleSampler_Line> m_pSnowLine;
    std::vector<std::unique_ptr<CCompoundSprite>> m_effects;
    std::vector<std::unique_ptr<PARTICLES::CParticleEmitter>> m_emitters;
};
