#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Match/Events/PowerEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Match/Side/NetworkGameController.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/Online/Spectate/MatchMetadata.h"
#include "Game/Online/Spectate/SpectateClient.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/UI/Screens/TransitionScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CBaseTower;
namespace LegacyNet
{
class CPlayerDefeatedMessage;
}
class CColouredQuad;
class CCompoundSprite;
class CRecordingInterface;
class CTournamentOpenManager;
class CGameController;
class CGiftingManager;
class CPlayerProfileV1;
class CGameRules;
class ITextInputScreenDelegate;
class CGameSystemPointers;
class ITextInputScreenDelegate;
struct SNetworkEventData;
struct RoomInfo;
struct SProjectileSkinInfo;
struct SZorbSetInfo;
struct SRuleSetInfo;
struct SPresenceInfo;

// The match screen: both sides of a match, each a bundle of the side's systems (indexed by side, 0 the left
// board, 1 the right), the side's model and its controller, and the side played on this device (-1 while
// only watching). Each frame runs each controller's frame update, then as many fixed steps of 1/60 s as the
// frame's time (scaled by the speed and the sync factor) gives, at most six: before each step the round
// schedule, then side 0's model and controller, side 1's, then the round limit. Only the steps advance the
// match, so a test or a replay drives a whole match headless through Process. The host (local side 0, or
// this device in a ghost match) schedules the rounds and tells the other device each round's start and seed.
// A loss of the local side (its lives at 0) ends both sides' matches at once, unless an online match leaves
// it to the relay's answer. While the loading screen covers it, the screen is that screen's loader: the match
// is revealed once both devices said they loaded (or the opponent is gone). It hears the controllers'
// reports on the whole match as their network delegate.
class CGameScreen : public CZorbsBaseScreen,
                    public CObserver<CLostGameEvent>,
                    public CObserver<CWonGameEvent>,
                    public CObserver<CRoundStartedEvent>,
                    public CObserver<CRoundEndedEvent>,
                    public CObserver<CStopSpectatingEvent>,
                    public CObserver<CChangeSimulationSpeedEvent>,
                    public CObserver<CZorbPoppedEvent>,
                    public CObserver<CTowerBoostFiredEvent>,
                    public CObserver<CZorbBoostFiredEvent>,
                    public CObserver<CTowerSpawnedEvent>,
                    public CObserver<CQueueGamePopup>,
                    public CObserver<CPowerPlayedEvent>,
                    public CObserver<CZorbEscapedEvent>,
                    public INetworkEventDelegate,
                    public ITransitionLoader,
                    public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>,
                    public CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>,
                    public CObserver<CTipPopupEvent>
{
public:
    static constexpr const char *kScreenName = "GameScreen";
    static constexpr float kStepSeconds = 1.0f / 60.0f; // 0.016666668
    static constexpr std::int32_t kMaxStepsPerFrame = 6;
    // A rest of frame time below this after the steps is dropped.
    static constexpr float kRestDropped = 0.001f;
    // The host's next round after a round end, and the earlier start a second entry may give it.
    static constexpr float kRoundEndDelay = 4.5f;
    static constexpr float kSecondStartDelay = 2.0f;
    // The sync factor: the local side slows while it runs this far ahead of the opponent.
    static constexpr double kSyncAhead = 0.05;
    static constexpr float kLeastSyncFactor = 0.1f;
    static constexpr std::int32_t kRoundLimitCountdown = 6;
    static constexpr const char *kSuddenDeathTie = "TIE!\nSUDDEN DEATH";
    // "roundStarted" is reported for rounds below this.
    static constexpr std::int32_t kRoundStartedCutoff = 16;
    static constexpr const char *kGhostOpponentName = "Ruzirozov Avev";
    static constexpr float kGhostPowerCooldown = 4.0f;

    // Board rectangles (min x, max x, min y, max y) of both sides and their union.
    struct SBoardLayout
    {
        std::array<std::array<float, 4>, 2> boards {};
        std::array<float, 4> playField {};
    };

    // Where the simulation's boards are drawn: a board point p lands at offset + scale * p on the display.
    // The same for both sides (the boards stay side by side); identity where the display's boards are the
    // simulation's.
    struct SBoardView
    {
        CVec2 offset;
        float scale = 1.0f;
        bool IsIdentity() const { return offset.x == 0.0f && offset.y == 0.0f && scale == 1.0f; }
        CVec2 ToScreen(CVec2 board) const { return offset + board * scale; }
        CVec2 ToBoard(CVec2 screen) const { return (screen - offset) / scale; }
        std::array<float, 4> RectToScreen(const std::array<float, 4> &board) const;
        std::array<float, 4> RectToBoard(const std::array<float, 4> &screen) const;
    };

    enum class eControllerKind
    {
        Player,      // the local player's input
        Network,     // the opponent's messages (or a watched side's stream)
        CommandList, // a scripted list of commands
        Ghost,       // a recorded opponent's stream
    };

    // A round due to start: after delay seconds of steps, unless the round was reached; a round the host
    // announced starts instead in the step whose match clock reaches startClock (negative: by the delay).
    struct SRoundStart
    {
        float delay = 0.0f;
        float elapsed = 0.0f;
        std::int32_t round = 0;
        double startClock = -1.0;
        // The host's seed for the round, heard before the round ahead of it started here: both round factories
        // take it once that round has started (its own making still used the seed before).
        bool hasSeed = false;
        std::uint32_t seed = 0;
    };

    // The starting hand a match forces from a deck's card names.
    struct SStartingHand
    {
        std::vector<std::string> hand;
        std::string nextCard; // empty: none forced
    };

    // What an entry may name: mode files and maps that the game ships.
    struct SEntryCatalog
    {
        // "Modes/Assault.mode": shipped as a file, or served as rules of its base name.
        std::function<bool(const std::string &modeFile)> hasModeFile;
        std::function<bool(const std::string &map)> hasMap;
        // The name of the rule set that best matches the rule tags; empty for none.
        std::function<std::string(const std::vector<std::string> &tags)> bestRuleSet;
    };

    // The local player's own records a ghost match takes from the profile.
    struct SGhostLocalPlayer
    {
        std::string projectileSkin;
        std::vector<std::string> skins;
        SPlayerStats stats;
        std::array<std::int32_t, 2> farmInventory {};
    };

    // What the server settings tune: the match durations at which matchmaking hears the match's length
    // (seconds, in order) and matchmaking's wait-timer reset threshold. Non-numbers and negative or non-finite
    // values are skipped (logged); no threshold read keeps {60, 480}.
    struct SServerValues
    {
        std::vector<float> durationThresholds {60.0f, 480.0f};
        float waitTimerResetThreshold = 30.0f;
    };
    static SServerValues ReadServerValues(const json_spirit::mValue &settings);
    static constexpr const char *kSavedGameFile = "Game.save";

    // Takes the match's game id from the profile's game counter (counting it on), resets the match's
    // disconnect helper and reads the server settings.
    explicit CGameScreen(CGameSystemPointers *bundle = nullptr);
    // Deletes the controllers, then the sides' models; the bundles stay their owners'.
    ~CGameScreen() override;

    // ---- Set-up ----

    std::uint64_t GetGameId() const { return m_gameId; }
    const SServerValues &GetServerValues() const { return m_serverValues; }
    // The room's name as players see it; a room without its own display name shows its name.
    std::string GetRoomDisplayName(const std::string &room) const;

    // The name of a game type ("Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"; the index
    // clamped to that range), with "Challenge_" in front for a challenge.
    static std::string GameTypeName(std::uint32_t type, bool challenge);
    // Both boards on a display of width x height logical units. A wide phone playing (not watching) a match
    // that is no card battle leaves a strip of stripWidth at the side of the local board; otherwise the boards
    // share min(width, 480) around the centre, 320 high.
    static SBoardLayout ComputeBoardLayout(float width, float height, bool widescreenPhone, bool cardBattle,
                                           std::int32_t localSide, float stripWidth);
    // The boards every device simulates in, whatever its display and local side: side 0 the left half of the
    // simulation's logical screen, side 1 the right.
    static SBoardLayout SimulationLayout();
    // The view that fits the simulation's boards into the display's, the scale kept equal on both axes and
    // the boards centred where the display's are smaller in one direction.
    static SBoardView ComputeBoardView(const SBoardLayout &display);
    // Each side's controller: watching gives two network controllers; playing gives the local side the
    // player's and the opponent a command list (when the rules name one), else a ghost (ghost match), else
    // the network.
    static std::array<eControllerKind, 2> ChooseControllers(std::int32_t localSide, const std::string &commandList,
                                                           bool ghostMatch);
    // A ghost match's rules: both sides' power global cooldown from the first option byte, the second option
    // byte into the local side's rules.
    static void ApplyGhostRules(const SGameScreenPacket &packet, CGameRules *localRules, CGameRules *opponentRules);
    // The first five cards; the next card is "9" in a tutorial (none when the deck has no such card), else the
    // sixth. Not forced: no hand and no next card.
    static SStartingHand ChooseStartingHand(const std::vector<std::string> &deck, bool forceStartingHand,
                                            bool tutorial);
    // Whether becoming active queues the rule set's pop-up: a known rule set with rules, outside tutorials,
    // whose key ("<name>_<display name>") the player has not seen.
    static bool ShouldQueueRulePopup(const SRuleSetInfo *ruleSet, bool tutorial,
                                     const std::function<bool(const std::string &key)> &seen);
    static std::string RulePopupKey(const SRuleSetInfo &ruleSet);
    // Whether a match in the room uses one of the player's club entries: a club room, unless the match is a
    // tournament's or a ghost's or the player owns the club premium.
    static bool TakesClubEntry(const RoomInfo *room, bool tournament, bool ghost, bool premium);
    // Full music; playing, a club room's entry is used, then the profile is saved.
    void Activate() override;
    bool IsClubEntryTaken() const { return m_clubEntryTaken; }
    // The music's level while the match is paused.
    static constexpr float kPausedMusicLevel = 0.25f;

    // ---- Entries ----

    // A watched match's packet from its metadata and streams; null (one log line) when the metadata names a
    // mode or map the game does not ship. Unknown decals are dropped (logged).
    static std::unique_ptr<SGameScreenPacket> BuildSpectatePacket(const std::string &matchId,
                                                                  Replays::tSharedSpectateClients clients,
                                                                  const SMatchMetadata &metadata,
                                                                  Tournament::tSharedTourPublicData tournament,
                                                                  const SEntryCatalog &catalog);
    // A ghost match's packet: played offline on side 0 against the second stream.
    static std::unique_ptr<SGameScreenPacket>
    BuildGhostPacket(const std::string &matchId, Replays::tSharedSpectateClients clients,
                     const SMatchMetadata &metadata, const SEntryCatalog &catalog, const SGhostLocalPlayer &local,
                     std::uint32_t targetRound, std::int32_t localLives, std::int32_t opponentLives,
                     std::int32_t challengeReward, std::array<std::uint8_t, 2> options);
    // The local player's records a ghost match takes: statistics, projectile skins and farmer counts.
    static SGhostLocalPlayer GhostLocalPlayer(const CPlayerProfileV1 &profile);
    // The catalog of what the bundle's files ship and its rule-set list holds from the server.
    static SEntryCatalog MakeCatalog(CGameSystemPointers *bundle);
    // Open a watched (or ghost) match behind a loading screen; a match screen already open closes. False when
    // the entry was refused.
    static bool EnterSpectateGame(const std::string &matchId, Replays::tSharedSpectateClients clients,
                                  SMatchMetadata metadata, Tournament::tSharedTourPublicData tournament,
                                  CGameSystemPointers *bundle);
    static bool EnterGhostGame(const std::string &matchId, Replays::tSharedSpectateClients clients,
                               SMatchMetadata metadata, CGameSystemPointers *bundle, std::uint32_t targetRound,
                               std::int32_t localLives, std::int32_t opponentLives, std::int32_t challengeReward,
                               std::array<std::uint8_t, 2> options);
    // Adds the packet's match screen under a loading screen that uses it as its loader.
    static bool OpenBehindTransition(std::unique_ptr<SGameScreenPacket> packet, CGameSystemPointers *bundle);

    // ---- The match ----

    // A new bundle for a side that is not this device's: the engine pointers and the shared lists of the
    // screen's bundle, and a fresh set of its own (a scratch player profile "ProfileFake.save", an event
    // manager, the side's managers, a round factory, cloned tower, weapon, Zorb and power factories). Owned by
    // the screen; null without a screen bundle.
    CGameSystemPointers *CreateSideSystemPointers();
    // The side's player name into its bundle's profile (for a side that is not local), the player's projectile
    // skin combined with its skin list for the bundle's weapon and tower factories, and the bundle as the
    // side's.
    void SetUpSide(std::int32_t side, CGameSystemPointers *bundle);
    // The side's combined projectile skins (owned); null before the side was set up.
    const SProjectileSkinInfo *GetCombinedSkins(std::int32_t side) const
    {
        return IsSide(side) ? m_combinedSkins[static_cast<std::size_t>(side)].get() : nullptr;
    }
    static constexpr const char *kSideProfileFile = "ProfileFake.save";
    static constexpr const char *kNoEntryLayoutFolder = "Assets/JSON/UILayout/";
    static constexpr const char *kNoEntryLayout = "do_not_cross_area.json";

    // Each side's overlay over its board (red, clear until a round-limit warning shows it); null before Init.
    CColouredQuad *GetSideOverlay(std::int32_t side) const;
    // A tower with no definition, made at Init (its id from an allocator of its own, so the sides' ids stay
    // as they are) and deleted at Uninit; null outside.
    const CBaseTower *GetDefaultTower() const { return m_defaultTower.get(); }
    // The shading over the opponent's board (side 1's while watching); null when the packet hides it.
    CCompoundSprite *GetNoEntryArea() const { return m_noEntryArea.get(); }

    // Takes the packet (a SGameScreenPacket, deleted here): the local side, the board layout and the match
    // info the handshake declares. With a screen bundle that holds the factories it builds the match: the side
    // bundles (the screen's own for the local side, new ones for the others), both sides' models and their
    // controllers. Without, the bundles, models and controllers come from StartMatch.
    void Init(IScreenData *data) override;
    void RequestAssets() override;
    // Asks for the sheet of the packet's map (its boards and weather).
    void RequestMapSheet();
    // Where the match's first seeds come from until the host's seed arrives (a replay's recorded seeds); set
    // before Init. Unset, both devices draw them from the match's id.
    void SetSeedSource(tSeedSource seeds) { m_seedSource = std::move(seeds); }
    // Whether Init built a match whose sides both started (each side's map loaded).
    bool IsMatchStarted() const { return m_matchStarted; }
    // Opens the match HUD over the boards (not while watching).
    void OpenHud();
    // In a tutorial match (not the card one): the tutorial overlay under the HUD, and its first tip.
    void OpenTutorialOverlay(CBaseScreen *hud);
    // A tip posted on the local side (the tutorial's) joins the pop-up queue, which shows its first unseen tip.
    void HandleEvent(CTipPopupEvent *event, bool &stop) override;
    // The controllers the screen made for each side.
    const std::array<eControllerKind, 2> &GetControllerKinds() const { return m_controllerKinds; }

    // The side's bundle (not owned); its weapon-task side joins this match. Null takes the side out.
    void SetBundle(std::int32_t side, CGameSystemPointers *bundle);
    // The side played on this device, or -1 while only watching.
    void SetLocalSide(std::int32_t side);
    // The side's model, owned from now on.
    void SetGame(std::int32_t side, std::unique_ptr<CGame> game);
    // The side's controller, owned from now on, handed the side's model.
    void SetController(std::int32_t side, std::unique_ptr<CGameController> controller);

    CGameSystemPointers *GetBundle(std::int32_t side) const;
    CGame *GetGame(std::int32_t side) const;
    CGameController *GetController(std::int32_t side) const;
    std::int32_t GetLocalSide() const { return m_matchSides.localSide; }
    const SMatchSides &GetMatchSides() const { return m_matchSides; }
    // The boards as the display shows them (where the HUD and panels sit); the simulation runs in
    // GetSimulationLayout's, drawn through GetBoardView.
    const SBoardLayout &GetBoardLayout() const { return m_layout; }
    const SBoardLayout &GetSimulationLayout() const { return m_simulationLayout; }
    const SBoardView &GetBoardView() const { return m_view; }
    // A simulation point where the display shows it, and a display point (a touch) on the boards.
    CVec2 BoardToScreen(CVec2 board) const { return m_view.ToScreen(board); }
    CVec2 ScreenToBoard(CVec2 screen) const { return m_view.ToBoard(screen); }
    std::array<float, 4> BoardRectToScreen(const std::array<float, 4> &board) const { return m_view.RectToScreen(board); }
    // The same through the open match screen found from any screen of the application; unchanged without one.
    static const CGameScreen *FindOpen(const CBaseScreen *from);
    static CVec2 BoardToScreen(const CBaseScreen *from, CVec2 board);
    static CVec2 ScreenToBoard(const CBaseScreen *from, CVec2 screen);
    static std::array<float, 4> BoardRectToScreen(const CBaseScreen *from, const std::array<float, 4> &board);
    static std::array<float, 4> ScreenRectToBoard(const CBaseScreen *from, const std::array<float, 4> &screen);
    // A screen over the match draws what stands on the boards between these (the open match's view); false
    // from the first when there was nothing to set (no match, or the view is the identity).
    static bool BeginBoardDraw(const CBaseScreen *from);
    static void EndBoardDraw(bool began);
    bool IsGhostMatch() const { return m_ghostMatch; }

    // Makes both sides' models from the packet, each with its own copy holding its side index and board
    // rectangle, seeds both sides' round generators from the seed source (until the host's seed arrives),
    // starts side 0 then side 1 and gives the local side the player's controller. The bundles must be set;
    // a side that is not local (both while watching) gets its controller from the caller. False when a side
    // refused the match (its map did not load): that side is stopped and its match over, so nothing runs.
    bool StartMatch(const SGameScreenPacket &packet, std::int32_t localSide,
                    const std::array<std::array<float, 4>, 2> &boards, tSeedSource seeds);
    const SGameScreenPacket &GetPacket() const { return m_packet; }

    // ---- The frame loop ----

    // One frame: waits for the start (the opponent loaded, or an offline match), then the controllers' frame
    // updates and the steps the frame's time gives. A sandbox match steps from its first frame.
    void Process(const GameTime &time) override;
    // The background, then through the board view: both boards layer by layer (side 0's layer, then side 1's),
    // the no-entry area clipped to its board, the side overlays.
    void Draw() override;
    // Starts the match: the first round is scheduled after the rules' initial delay; a player's pending ad prompt
    // is dropped.
    void StartGame();
    bool IsStarted() const { return m_started; }
    // Steps the last Process ran.
    std::int32_t GetStepsLastFrame() const { return m_stepsLastFrame; }
    float GetAccumulator() const { return m_accumulator; }
    // Fixed steps run since the screen was made.
    std::uint64_t GetStepCount() const { return m_stepCount; }
    // Told the step count after each step (a replay's or a test's hashes); empty: none.
    void SetStepObserver(std::function<void(std::uint64_t step)> observer) { m_stepObserver = std::move(observer); }
    // Told, for each frame of a started watched match before its steps run, the frame time and the playback
    // time it advances by (a recording of the watch); empty: none.
    void SetSpectateFrameObserver(std::function<void(float frameTime, float advance)> observer)
    {
        m_spectateFrameObserver = std::move(observer);
    }
    // The local player's panel actions (sending, cards, aircraft paths): applied at once, between two steps, on
    // the local side, and told to the observer with the step they follow; false when refused (nothing changed,
    // nothing told).
    bool ApplyPanelAction(const SPanelAction &action);
    // A sandbox match's jump of side 1's rounds to the round, as a recorded panel action; nothing outside a
    // sandbox match.
    void SetSandboxRound(std::int32_t round);
    // A one-line text entry over the match (priority -8): at most `characters` characters, case mode textCase
    // (1 upper, 2 lower), accepted with "Done"; it tells the delegate its text.
    CBaseScreen *OpenTextEntry(ITextInputScreenDelegate *delegate, std::int32_t characters, std::int32_t textCase);
    // The same entry over any parent screen (a panel opened outside a match screen); null without a parent.
    static CBaseScreen *OpenTextEntryOn(CBaseScreen *parent, CGameSystemPointers *bundle,
                                        ITextInputScreenDelegate *delegate, std::int32_t characters,
                                        std::int32_t textCase);
    static constexpr float kTextEntryPriority = -8.0f;
    void SetPanelActionObserver(std::function<void(std::uint64_t step, const SPanelAction &action)> observer)
    {
        m_panelActionObserver = std::move(observer);
    }
    // Frame time scaling: the watched match's speed and the tick's sync factor.
    void SetSimulationSpeed(float speed) { m_simulationSpeed = speed; }
    // The spectator's playback factor (0 while paused).
    float GetSimulationSpeed() const { return m_simulationSpeed; }
    void SetSyncFactor(float factor) { m_syncFactor = factor; }
    float GetSyncFactor() const { return m_syncFactor; }
    // Pausing marks both sides' models paused (no steps of theirs, no round schedule); a countdown above 0
    // resumes them once that much frame time has passed.
    void PauseGame();
    void ResumeGame();
    void SetPauseCountdown(float seconds) { m_pauseCountdown = seconds; }

    // ---- Watching and ghost playback ----

    // What decides a watched match's playback speed in one frame (seconds of stream time).
    struct SSpectateState
    {
        float playback = 0.0f;  // where playback is
        float available = 0.0f; // the latest time both streams hold
        float advance = 0.0f;   // this frame's advance at the last speed
        float frameStep = 0.0f;
        bool hold = true;       // both players connected
        float disconnectMarker = -1.0f; // the first disconnect in either stream; negative: none
        float resumeMarker = -1.0f;     // the first resume before it; negative: none
        bool endReached = false;
        float endTime = 0.0f;
        bool catchingUpShown = false;
    };
    struct SSpectateSpeed
    {
        float speed = 1.0f;
        const char *state = "normal"; // "stall_stop", "slow", "normal", "fast", "stall_slow", "reach_disconnect"
        bool showCatchingUp = false;  // post the catching-up event
        bool caughtUp = false;        // post the caught-up event
        bool jumpToEnd = false;       // playback jumps to the end time and the match resumes
        float advance = 0.0f;         // this frame's playback advance
    };
    // The playback speed that keeps the viewer the lead time behind the streams' live edge.
    static SSpectateSpeed ComputeSpectateSpeed(const SSpectateState &state);
    // A watched match's frame: the streams' messages up to the playback time, both sides stepped by it.
    void ProcessSpectating(const GameTime &time);
    // A ghost match's frame before the normal steps: the opponent's recorded stream up to the playback time.
    void ProcessGhost(const GameTime &time);
    // One more view of the watched match (its metadata's counter).
    void CountReplayView();
    bool IsViewCounted() const { return m_viewCounted; }
    float GetSpectateSpeed() const { return m_spectateSpeed; }
    const char *GetSpectateState() const { return m_spectateState; }
    float GetPlaybackTime() const { return m_playbackTime; }
    static constexpr float kViewCountSeconds = 30.0f;

    void HandleEvent(CStopSpectatingEvent *event, bool &stop) override;
    void HandleEvent(CChangeSimulationSpeedEvent *event, bool &stop) override;

    // ---- Rounds ----

    // Adds the entry unless the same round is already due sooner.
    void ScheduleRoundStart(const SRoundStart &entry);
    const std::vector<SRoundStart> &GetRoundSchedule() const { return m_roundSchedule; }
    // Before each step: advances the schedule; a due round starts.
    void ProcessRoundSchedule(const GameTime &step);
    // Side 0's next round (and side 1's, when both tracks start together here); the scheduling device
    // schedules the round after it and tells the other device its start and seed. Every device reseeds the
    // towers in this step.
    void StartNextRound();
    // On a device that does not schedule: the announced start of the round after the one just started, heard
    // before that round started here, is brought within that round's length plus 10 s plus the round number,
    // and its seed goes to both round factories.
    void BoundAnnouncedStarts();
    // Every tower of side 0 then side 1 (each followed by its sub-towers) takes the next of x := x * 16807
    // mod (2^31 - 1) from x = 1.
    void ReseedTowers();
    // After each step: the round-limit countdown, its result and sudden death.
    void ProcessRoundLimit();
    // The sync factor for a local side this far ahead of the opponent (seconds).
    static float SyncFactorFor(double ahead);
    // The target round of a ghost match (0: none) and the round limit's state.
    std::uint32_t GetTargetRound() const { return m_targetRound; }
    double GetRoundLimitTime() const { return m_roundLimitTime; }
    const std::array<std::int32_t, 2> &GetRoundLimitLives() const { return m_roundLimitLives; }
    // The lives a side held at the round limit (-1: not known yet).
    void SetRoundLimitLives(std::int32_t side, std::int32_t lives);

    // The end of the match, once: the first win or final loss ends both sides, reports the end and queues the
    // result's pop-up; later ones change nothing. An online loss by lives, towers, surrender or the round limit
    // waits for the relay's confirmation ("PD" sent with its defeat code).
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    bool IsResultReported() const { return m_resultReported; }
    // Grants the finished match's rewards to the local profile and gives the medallions and battle points to
    // show. Once per match: the match id (the game id offline) is recorded in the profile in the same save as
    // the rewards, and a match already recorded grants nothing, also after a restart.
    void GiveGameCompletedReward(bool won, std::uint32_t &medallions, std::uint32_t &points, std::uint32_t reason);
    // The packet's room in the room list, or null.
    RoomInfo *MatchRoom() const;
    // The id the match's reward is recorded under: the match id, else the game id.
    std::string RewardedMatchId() const;
    // The clan keys the last reward gave (shown by the end-of-match screens).
    std::uint32_t GetKeysEarned() const { return m_keysEarned; }
    // Steps of the reward: win-unlocked cards of the room count the win (a card unlocks at its wins); towers
    // whose tier the battle score now reaches are marked new; achievements completed now become pop-ups; the
    // battle score and wins go to the platform's leaderboards.
    void UnlockWinCards(const RoomInfo &room);
    void FlagNewTowerUpgrades(std::uint64_t scoreBefore, std::uint64_t scoreAfter);
    void QueueAchievementPopups();
    void ReportScoreLeaderboard();
    void ReportWinsLeaderboard();
    // The finished match to matchmaking and the tournament, and its length.
    void FinishMatch();
    // The match's play statistics onto the bank's global tallies: plays and rounds (by room, mode and rule set)
    // from side 0 only, the local side's pops and towers by type and its boosts.
    void RecordMatchStats();
    // Where the defeat message goes; unset, the bundle's network queue.
    void SetDefeatSender(std::function<void(const LegacyNet::CPlayerDefeatedMessage &)> sender)
    {
        m_sendDefeat = std::move(sender);
    }
    // A match that is not online but whose defeats a relay still settles (two devices played headless): a loss
    // waits for the relay's confirmation as online.
    void SetDefeatsSettledByRelay(bool settled) { m_defeatsSettledByRelay = settled; }
    // Whether the local player won, once the result is reported.
    bool HasLocalPlayerWon() const { return m_resultReported && m_lobbyResult.won; }
    // Each Zorb escaping the opponent's board adds its lives to the opponent's leaked lives.
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    std::uint32_t GetOpponentLivesLeaked() const { return m_opponentLivesLeaked; }
    // Playing on side 0, matchmaking hears the match's length (the local clock in milliseconds) as the frames'
    // time passes each duration threshold, one threshold per frame at most.
    void PostMatchDurationUpdate();
    std::size_t GetNextDurationThreshold() const { return m_nextDurationThreshold; }
    const std::vector<std::int32_t> &GetCheckRounds() const { return m_checkRounds; }
    void HandleEvent(CRoundStartedEvent *event, bool &stop) override;
    void HandleEvent(CRoundEndedEvent *event, bool &stop) override;
    // True inside a step of the sides: what changes the match waits for the step's end.
    bool IsRunningStep() const { return m_runningStep; }

    // ---- What the controllers report on the whole match ----

    void HandleActivatedTowerBoost(std::int32_t side, const SOpponentActivatedTowerBoost &record) override;
    void HandleActivatedTowerMegaBoost(std::int32_t side, const SOpponentActivatedTowerMegaBoost &record) override;
    void HandleActivatedZorbBoost(std::int32_t side, const SOpponentActivatedZorbBoost &record) override;
    // A side's death ends both sides' matches.
    void HandleOpponentDied(std::int32_t side) override;
    void HandleOpponentDisconnected(std::int32_t side) override;
    void HandleOpponentDisconnectGone(std::int32_t side) override;
    void HandleOpponentSurrendered(std::int32_t side, const SOpponentSurrendered &record) override;
    // The host's next round: both round factories take its seed, the round starts in the step whose match
    // clock reaches the start time. A non-finite time is dropped (logged).
    void HandleHostStartingARound(std::int32_t side, const SHostStartingARound &record) override;
    void HandleOpponentRoundComplete(std::int32_t side, const SOpponentRoundComplete &record) override;
    // The sync factor from the opponent's reported game time and latency.
    void HandleGameNetTick(std::int32_t side, const LegacyNet::CGameNetTickMessage &tick) override;
    void HandleDisconnectHostResume(std::int32_t side, const SDisconnectHostResume &record) override;
    void HandleOpponentLoaded(std::int32_t side, const SOpponentLoaded &record) override;
    // The wave joins the receiving side's incoming queue under the sender's id.
    void HandleSentZorbWave(std::int32_t side, const SOpponentSentZorbWave &record) override;
    void HandleSentCardZorbWave(std::int32_t side, const SOpponentSentCardZorbWave &record) override;
    void HandleRemovedZorbWave(std::int32_t side, const SOpponentRemovedZorbWave &record) override;
    void HandleDeclaredEmptyRegions(std::int32_t side, const SOpponentDeclaredEmptyRegions &record) override;
    void HandleDeclaredLoadout(std::int32_t side, const SOpponentDeclaredLoadout &record) override;
    // The opponent's lives at the round limit; negative lives are dropped (logged).
    void HandleRoundLimitHit(std::int32_t side, const SOpponentRoundLimitHit &record) override;
    void HandleMatchDesync(std::int32_t side) override;

    // ---- Peer checks and the local side's statistics ----

    // What a peer's record must hold to be applied; a refusal logs one line and drops the record.
    static constexpr std::uint32_t kMaxZorbSetType = 0x2000000u;
    static constexpr double kMaxResumeDelay = 30.0;
    static constexpr double kMaxHostStartDelay = 8.0;
    // The farthest start of a round announced before the round ahead of it started on this device.
    static constexpr double kMaxUnknownRoundDelay = 300.0;
    static constexpr double kMaxTickMoney = 1.0e12;
    static constexpr std::uint32_t kMaxTickLatencyMs = 60000u;
    static constexpr std::size_t kMaxPeerNameBytes = 64;
    static constexpr std::size_t kMaxPeerLoadout = 32;
    // One bit, at most kMaxZorbSetType.
    static bool IsZorbSetTypeValid(std::uint32_t type);
    // A name a peer may hand as a key into a local list: 1 to kMaxPeerNameBytes letters, digits, '_', '-', '.'
    // or spaces, never a path.
    static bool IsPeerName(const std::string &name);
    static bool IsTickSound(const LegacyNet::CGameNetTickMessage &tick);
    // The resume delay in seconds a host-resume record carries (the 64-bit value holds a double's bits).
    static double ResumeDelayOf(const SDisconnectHostResume &record);
    // Local side's Zorbs popped by type flag, towers built by type flag (types 2 to 0x400000), boosts fired.
    const std::map<std::uint32_t, std::int32_t> &GetPopsByType() const { return m_popsByType; }
    const std::map<std::uint64_t, std::int32_t> &GetTowersByType() const { return m_towersByType; }
    std::int32_t GetTowerBoostsFired() const { return m_towerBoostsFired; }
    std::int32_t GetZorbBoostsFired() const { return m_zorbBoostsFired; }
    bool IsOpponentRoundDone() const { return m_opponentRoundDone; }
    float GetPauseCountdown() const { return m_pauseCountdown; }
    const std::set<std::string> &GetReportedEarlyWaves() const { return m_reportedEarlyWaves; }
    void HandleEvent(CZorbPoppedEvent *event, bool &stop) override;
    void HandleEvent(CTowerBoostFiredEvent *event, bool &stop) override;
    void HandleEvent(CZorbBoostFiredEvent *event, bool &stop) override;
    void HandleEvent(CTowerSpawnedEvent *event, bool &stop) override;
    // The queue takes the carried pop-up.
    void HandleEvent(CQueueGamePopup *event, bool &stop) override;
    void HandleEvent(CPowerPlayedEvent *event, bool &stop) override;

    // ---- Start-of-match handshake ----

    // The tower cache: false while the warm-up thread builds it, or while a waiting update is applied.
    bool IsLoaded() override;
    // Sends the loaded message once, then: watching, offline or not online, ready; the opponent loaded, ready;
    // the match connection down, ready with the forced-loss flag; else ready once the opponent counts as gone,
    // or has stayed silent for the disconnect helper's reconnect window.
    bool IsReadyToReveal() override;
    void StartLoading() override;
    // Sends the loaded record (saying whether the opponent's has come), then declares the match info.
    void SendLoaded();
    // Once per screen, unless watching: the match info to matchmaking, the loadout and farm counts to the
    // opponent. Always: each side's farm inventory into its game profile.
    void DeclareMatchInfo();
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *event, bool &stop) override;

    // Where records to the opponent go and whether the match connection is up; unset, the bundle's network
    // queue.
    void SetRecordSender(std::function<void(const SNetworkEventData &)> sender) { m_sendRecord = std::move(sender); }
    void SetConnectionTest(std::function<bool()> connected) { m_isConnected = std::move(connected); }
    bool IsOpponentLoaded() const { return m_opponentLoaded; }
    bool IsLoadedMessageSent() const { return m_loadedSent; }
    bool IsMatchInfoDeclared() const { return m_matchInfoDeclared; }

    // ---- Analytics and presence ----

    static constexpr const char *kGameTypeSandbox = "Sandbox";
    // A name as players see it: without its first mode word (when asked), underscores as spaces, a space before
    // each capital after the first character, no digits.
    static std::string DeriveDisplayName(std::string name, bool removeModeWords);
    // The room's shown name: its entry in the display-name table, else derived (and added to the table).
    std::string RoomShownName(const std::string &room);
    struct SShownNames
    {
        std::string gameType;
        std::string room;
    };
    // The shown game type and room of a match: a challenge of assault is a "Battle Challenge", a sandbox shows
    // no room, the new players' room shows as assault.
    SShownNames ShownNames(const std::string &room, const std::string &gameType);
    // The presence record of the match: the shown names, the map and the rule set (lower case, 32 characters).
    SPresenceInfo BuildPresence(const SShownNames &names, const SRuleSetInfo *ruleSet) const;
    // A sandbox match sends no match or round analytics while it runs.
    void DisableSandboxAnalytics();
    // "startGame", "powerLoadout" and the tier event, the crash-report values and the presence; not while
    // watching.
    void SendOpeningAnalytics();
    // Where the reload after a sandbox match reads "analytics_settings"; unset, the server settings.
    void SetAnalyticsSettingSource(std::function<json_spirit::mValue()> source)
    {
        m_analyticsSetting = std::move(source);
    }

    // ---- Pop-ups, disconnects and leaving ----

    static constexpr float kPopUpPriority = -5.0f;
    static constexpr float kLeavingPriority = -20.0f;
    static constexpr float kSandboxHudPriority = -1.0f;
    static constexpr const char *kTowerBoostConfirm = "_TowerBoostConfirm";
    static constexpr const char *kSpectatorConnectionLost = "_SpectatorConnectionLost";
    static constexpr const char *kMenuMusic = "musicMain.mp3";

    // Takes the event: the smallest kind shows first, equal kinds in the order they came (a sequence number in
    // the key), so a run of the same events repeats exactly.
    void QueuePopUp(CPopupEvent *event);
    std::size_t GetPendingPopUpCount() const { return m_popUps.size(); }
    bool IsPopUpQueued(std::int32_t kind) const;
    // Once per frame: the next pop-up onto the HUD when nothing else but its side panels is open on it and no
    // tower placement is open; a running rule pop-up is closed first. Each shown event is deleted.
    void ProcessPopUps();
    // Whether a tip's mask names a tip to show; unset, one the profile has not marked seen.
    void SetTipCheck(std::function<bool(std::uint32_t tipMask)> check) { m_tipCheck = std::move(check); }
    // A player lost the connection: counted once per player until it is back, recorded, the match paused
    // behind the disconnect pop-up (or handed to the one showing).
    void OnDisconnect(CDisconnectGameEvent::eDisconnectedPlayer who);
    // Back asks the HUD whether to quit, unless a placement, an upgrade menu, a card tutorial or the chat
    // picker is open.
    bool HandleBackButton() override;
    // The HUD's children that may stay open beside a pop-up: chat and tutorial overlays, and on tablets and
    // wide phones the side panels.
    std::uint32_t CountOpenSidePanels(CBaseScreen *hud) const;
    // The answers of the alerts and confirmations the screen opened.
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    // How the match ended, for the lobby a rematch returns to (filled when the match is settled).
    struct SLobbyResult
    {
        bool won = false;
        bool opponentEndNormal = true;
        std::int32_t medallionsEarned = 0;
        std::int32_t keysEarned = 0;
    };
    void SetLobbyResult(const SLobbyResult &result);
    // The local player gives the match up: the opponent is told and the local side loses (then leaves for the
    // screen named, when one is).
    void Surrender(const std::string &returnScreen = std::string());
    // The rematch: the lobby keeps the match's connection.
    void ReturnToLobby();
    // The main menu, or one of its screens: a tutorial's next match, the tournament, the replay browser.
    void ReturnToMenu(bool quit, bool toTournament);
    void GoToTowersShop();
    // Leaving an online match for the background counts as the local player's disconnect.
    void OnAppEnterBackground() override;
    void OnAppTerminate() override;
    void OnAppBecomeActive() override;
    // Takes the match down in a fixed order and brings the menu's music back.
    void Uninit() override;
    bool IsDisconnectOnLeaving() const { return m_disconnectOnLeaving; }
    // The screens the exits add the next screen beneath (the screen manager, else this screen's parent).
    CBaseScreen *GetLeavingParent();
    // The screen recorder when this match is recorded (the packet asks for it, the device can record and the
    // player's option is on); else null.
    CRecordingInterface *GetMatchRecorder() const;
    // Whether the web-API session is open; unset, the session's own state.
    void SetSignedInTest(std::function<bool()> signedIn) { m_isSignedIn = std::move(signedIn); }

    // ---- Powers ----

    // The seed of a tower boost the local player plays: drawn from the match's seed source (SetSeedSource) and
    // kept with the local side's draws, so a replay gives the boost the seed it had; the opponent hears it in
    // record 49.
    std::uint32_t GetBoostSeed();
    // The side's equipped tower boost (or Zorb boost); refused with an assertion when it has none. A play
    // beyond the power's "Count" is refused and reported, its count kept.
    void ActivateTowerBoost(std::uint32_t side, std::uint32_t seed, bool mega);
    void ActivateTowerBoost(const SPowerInfo *power, std::uint32_t side, std::uint32_t seed, bool mega);
    void ActivateZorbBoost(std::uint32_t side);
    void ActivateZorbBoost(const SPowerInfo *power, std::uint32_t side);
    // The local side's powers, and the opponent's that its record declares.
    bool IsPowerEquipped(std::uint32_t side, const SPowerInfo &power) const;
    // Chooses the towers a boost upgrades: all candidates, or N picked by x := x * 16807 mod (2^31 - 1) from the
    // boost's seed, so both devices choose the same towers. A local temple ready to sacrifice asks first.
    void BoostTowers(std::uint32_t side, std::uint32_t seed, bool mega);
    // The path (0 or 1) a boost upgrades, or -1.
    static std::int32_t PickUpgradePath(const CBaseTower &tower, std::int32_t path, std::int32_t tieBreak);
    // One boost level on the picked path; 1 when upgraded.
    std::int32_t UpgradeTowerForBoost(CBaseTower *tower, std::int32_t path, std::int32_t tieBreak);
    // Upgrades the towers (tie-breaks from x := x * 48271 mod (2^31 - 1) from the seed), telling the opponent
    // with record 49 when send is set. Without mega a temple ready to sacrifice is skipped.
    void ApplyTowerBoostUpgrades(std::vector<CBaseTower *> &towers, bool mega, std::uint32_t seed, bool send);
    // The ids of the towers a temple's confirmation holds back, of the side it was asked for.
    const std::vector<std::uint32_t> &GetPendingBoostTowers() const { return m_pendingBoostTowers; }
    // Plays so far: side, then power type.
    const std::map<std::int32_t, std::map<std::uint64_t, std::uint32_t>> &GetPowerUses() const { return m_powerUses; }

private:
    static bool IsSide(std::int32_t side) { return side == 0 || side == 1; }
    void SendRecord(const SNetworkEventData &record);
    // Side bundles, models and controllers from the packet.
    void BuildMatch();
    void CreateControllers();
    void CreateOverlays();
    // Each side's music and sound look-ups.
    void PrepareMatchAudio();
    // Playing with cards: the local side's deck from the profile and its starting hand; watching a card
    // match: both sides' decks from their players' records.
    void DealCards();
    // The side's deck from card names (unknown names skipped) and its first hand.
    void DealSideCards(std::int32_t side, const std::vector<std::string> &deck, const SStartingHand &hand);
    // Deletes the side bundles the screen made, leaving the screen bundle's shared systems alone.
    void DeleteSideBundles();
    bool IsConnected() const;
    // A connection test is set or the bundle has a network queue: there is a match connection to lose.
    bool HasMatchConnection() const;
    bool IsSpectating() const { return !IsSide(m_matchSides.localSide); }
    // One fixed step of both sides, between the round schedule and the round limit.
    void Step(const GameTime &step);
    // Watching: a side whose reported lives reach 0 ends the watched match, that side the loser.
    void EndWatchedMatchOutOfLives();
    // A pause countdown above 0 resumes the match once it has run down by these seconds.
    void RunPauseCountdown(float seconds);
    bool IsSandbox() const;
    bool IsSchedulingDevice() const;
    // The rules of the screen bundle (side 0's while watching).
    const CGameRules *ScreenRules() const;
    // The local side's model (side 0's while watching).
    CGame *LocalGame() const;
    // The seed source the match draws from: the one set, else values both devices derive from the match id.
    tSeedSource MatchSeeds() const;
    double LocalClock() const;
    // The host's announcement of the next round: both factories' seed, the schedule entry, the record.
    void AnnounceRound(float delay, std::int32_t round);
    CGameSystemPointers *Receiving(std::int32_t side) const;
    void RunDurationThresholds(float seconds);
    // Whether the watched match is one the player liked.
    bool IsLikedMatch() const;
    // The side's factories drop its combined skins, which are deleted.
    void ReleaseSideSkin(std::int32_t side);

    struct SPendingPopUp
    {
        std::int32_t kind = 0;
        std::uint64_t order = 0;
        std::unique_ptr<CPopupEvent> event;
    };
    // The match's HUD ("SpectatorHudScreen" while watching), under the screen manager or this screen.
    CBaseScreen *FindHud();
    // Whether a screen of the name is open under the match screen (or the screen manager).
    bool IsOpenUnderMatch(const char *name);
    // The heap order: a pop-up after another shows later.
    static bool PopUpAfter(const SPendingPopUp &a, const SPendingPopUp &b);
    void ShowPopUp(CBaseScreen &hud, std::unique_ptr<CPopupEvent> event);
    // Adds a loading screen leading to the named screen with the data (kept until the screen goes).
    void LeaveTo(const std::string &screen, std::unique_ptr<IScreenData> data);
    void DisconnectNetworkQueue();
    // The bundle's open-tournament manager (made when it has none), switched to the season's running open.
    std::shared_ptr<CTournamentOpenManager> CurrentOpenTournamentManager();
    bool IsTutorialMatch() const;
    void SendDefeat(std::uint8_t code);
    // Reward steps: power XP (none in a rematch, private or tournament match), the achievement counters, and
    // a win's ladder and match scores, medallion total, clan and round keys and open-tournament tokens.
    void AwardPowerXP(bool won, RoomInfo &room, std::uint32_t reason);
    void LogEarnedPowerXP(const std::string &category, std::int64_t xp, float multiplier, bool won,
                          std::uint32_t reason);
    void ApplyAchievementProgress(bool won, std::uint64_t scoreBefore, std::uint64_t opponentScore);
    void AwardWinScoresAndKeys(std::uint32_t medallions, const RoomInfo *room);
    void NotifyTournamentResult(std::int32_t result);
    // "endGame", or "playedTutorial" in a tutorial.
    void SendEndAnalytics(bool won, const char *reason, bool tutorial);
    // After a sandbox match: its analytics groups back on, and the analytics settings read again.
    void CheckReloadAnalytics();
    // The groups a sandbox match turned off on again, once; also when the screen goes without being taken down.
    void SelectSandboxAnalytics();
    // Counts a play; false (reported) when it is one too many.
    bool CountPowerPlay(std::uint32_t side, const SPowerInfo &power);
    CVec2 BoardPosition(std::uint32_t side) const;
    // The side's equipped power of the category, or null.
    const SPowerInfo *EquippedPower(std::uint32_t side, std::uint32_t category) const;
    // Plays the power's tasks from the side on the target, at the board position of side at.
    void FirePower(const SPowerInfo &power, std::uint32_t side, std::uint32_t target, std::uint32_t at);
    // Equipped and not one play too many; refusals are reported.
    bool MayPlay(std::uint32_t side, const SPowerInfo &power);
    void SendBoostFired(std::uint32_t side, bool tower);
    // Towers of the side a boost may choose, in the tower manager's order.
    std::vector<CBaseTower *> BoostCandidates(std::uint32_t side) const;
    // The towers the temple's confirmation held back, those still standing.
    void ApplyPendingBoost(bool mega);

    SLobbyResult m_lobbyResult;
    bool m_resultReported = false;
    // The player had no battle score and no wins when the match opened: a tutorial then leads on to the
    // new-player room, whatever its own result gave.
    bool m_newPlayerAtStart = false;
    std::uint32_t m_keysEarned = 0;
    // The profile's wall and server clocks when the screen opened, milliseconds.
    std::int64_t m_startLocalMS = 0;
    std::int64_t m_startServerMS = 0;
    // The screen a deferred loss names, for its confirmation.
    std::string m_returnScreen;
    std::function<void(const LegacyNet::CPlayerDefeatedMessage &)> m_sendDefeat;
    bool m_defeatsSettledByRelay = false;
    bool m_defeatClaimed = false; // the loss sent to the relay, waiting for its confirmation
    std::function<json_spirit::mValue()> m_analyticsSetting;
    // Set while this sandbox match holds the match and round analytics groups off.
    bool m_sandboxAnalyticsOff = false;
    std::vector<SPendingPopUp> m_popUps;
    std::uint64_t m_popUpOrder = 0;
    std::function<bool(std::uint32_t tipMask)> m_tipCheck;
    std::function<bool()> m_isSignedIn;
    bool m_disconnectOnLeaving = true;
    // The records handed to the screens the exits lead to.
    std::vector<std::unique_ptr<IScreenData>> m_leavingData;
    std::vector<std::uint32_t> m_pendingBoostTowers;
    std::uint32_t m_pendingBoostSide = 0;
    std::uint32_t m_pendingBoostSeed = 0;
    std::map<std::int32_t, std::map<std::uint64_t, std::uint32_t>> m_powerUses;
    std::uint64_t m_gameId = 0;
    bool m_clubEntryTaken = false;
    std::uint32_t m_opponentLivesLeaked = 0;
    // The rounds still to send a round-timing report at, copied from the analytics settings in Init.
    std::vector<std::int32_t> m_checkRounds;
    std::size_t m_nextDurationThreshold = 0;
    float m_durationClock = 0.0f;
    SServerValues m_serverValues;
    std::map<std::string, std::string> m_roomDisplayNames;
    std::array<std::unique_ptr<SProjectileSkinInfo>, 2> m_combinedSkins;
    std::array<CGameSystemPointers *, 2> m_bundles {};
    std::array<std::unique_ptr<CGame>, 2> m_games;
    std::array<std::unique_ptr<CGameController>, 2> m_controllers;
    std::array<eControllerKind, 2> m_controllerKinds {};
    // The side bundles the screen made and the gifting managers they point to.
    std::vector<std::unique_ptr<CGameSystemPointers>> m_sideBundles;
    std::vector<std::unique_ptr<CGiftingManager>> m_sideGifting;
    SGameScreenPacket m_packet;
    SBoardLayout m_layout;
    SBoardLayout m_simulationLayout = SimulationLayout();
    SBoardView m_view;
    std::array<std::unique_ptr<CColouredQuad>, 2> m_sideOverlays;
    CTowerIdAllocator m_defaultTowerIds;
    std::unique_ptr<CBaseTower> m_defaultTower;
    std::unique_ptr<CCompoundSprite> m_noEntryArea;
    tSeedSource m_seedSource;
    bool m_matchStarted = false;
    // Where either side's powers play: both sides' bundles and boards.
    SPowerMatch m_powerMatch;
    bool m_ghostMatch = false;
    std::uint32_t m_targetRound = 0;
    SMatchSides m_matchSides;
    bool m_started = false;
    double m_startTime = 0.0;
    double m_elapsedTime = 0.0;
    // Frame time not yet stepped, seconds.
    float m_accumulator = 0.0f;
    float m_simulationSpeed = 1.0f;
    float m_syncFactor = 1.0f;
    float m_pauseCountdown = -1.0f;
    std::int32_t m_stepsLastFrame = 0;
    // Frame time since the effects last advanced, seconds.
    float m_effectSeconds = 0.0f;
    std::uint64_t m_stepCount = 0;
    bool m_runningStep = false;
    bool m_tutorialOverlayOpened = false;
    std::vector<SRoundStart> m_roundSchedule;
    // The local match clock at the last schedule pass (before that step's update).
    double m_scheduleClock = 0.0;
    // Watching: playback of the streams.
    float m_playbackTime = 0.0f;
    float m_spectateSpeed = 1.0f;
    const char *m_spectateState = "normal";
    bool m_endReached = false;
    float m_endTime = 0.0f;
    bool m_catchingUpShown = false;
    float m_watchTime = 0.0f;
    bool m_viewCounted = false;
    std::array<bool, 2> m_playersConnected {true, true};
    std::array<float, 2> m_sideAccumulators {};
    bool m_secondStart = false;
    bool m_roundEnded = false;
    // The round limit: the last whole second shown, the match clock it ends at (0: none), each side's lives
    // then (-1: not known), whether the report went out and the defeat was posted.
    double m_roundLimitShown = 0.0;
    double m_roundLimitTime = 0.0;
    std::array<std::int32_t, 2> m_roundLimitLives {-1, -1};
    bool m_roundLimitReported = false;
    bool m_roundLimitDefeatPosted = false;
    std::function<void(std::uint64_t step)> m_stepObserver;
    std::function<void(float frameTime, float advance)> m_spectateFrameObserver;
    std::function<void(std::uint64_t step, const SPanelAction &action)> m_panelActionObserver;

    std::function<void(const SNetworkEventData &)> m_sendRecord;
    std::function<bool()> m_isConnected;
    bool m_loadedSent = false;
    bool m_matchInfoDeclared = false;
    bool m_opponentLoaded = false;
    // The disconnect helper's clock when the reveal was first asked about; negative: not yet.
    double m_revealAskedAt = -1.0;
    std::map<std::uint32_t, std::int32_t> m_popsByType;
    std::map<std::uint64_t, std::int32_t> m_towersByType;
    std::int32_t m_towerBoostsFired = 0;
    std::int32_t m_zorbBoostsFired = 0;
    bool m_opponentRoundDone = false;
    bool m_loadedAnswered = false;
    std::set<std::string> m_reportedEarlyWaves;
    // The early-wave report of a received wave (not while watching, nor in a card battle).
    void ReportEarlyWave(const SZorbSetInfo &set, const std::string &zorbName, bool camo, bool regen);
};
