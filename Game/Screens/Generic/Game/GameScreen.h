#pragma once

#include "Events/Observer.h"
#include "Game/Events/GameEvents.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"
#include "Game/Objects/Spectate/MatchMetadata.h"
#include "Game/Objects/Spectate/SpectateClient.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Screens/TransitionScreen.h"
#include "Game/Screens/ZorbsBaseScreen.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CColouredQuad;
class CCompoundSprite;
class CGameController;
class CGiftingManager;
class CGameRules;
class CGameSystemPointers;
struct SNetworkEventData;
struct SRuleSetInfo;

// The match screen: both sides of a match, each a bundle of the side's systems (indexed by side, 0 the left
// board, 1 the right), the side's model and its controller, and the side played on this device (-1 while
// only watching). It steps the match in fixed steps of 1/60 s, side 0 first, each side's model followed by
// its controller, at most six steps a frame, and runs each controller's frame update once a frame. Only the
// steps advance the match, so a test or a replay drives a whole match headless through RunFrame. A loss of
// the local side (its lives at 0) ends both sides' matches at once, unless an online match leaves it to the
// relay's answer. While the loading screen covers it, the screen is that screen's loader: the match is
// revealed once both devices said they loaded (or the opponent is gone).
class CGameScreen : public CZorbsBaseScreen,
                    public CObserver<CLostGameEvent>,
                    public ITransitionLoader,
                    public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>,
                    public CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>
{
public:
    static constexpr const char *kScreenName = "GameScreen";
    static constexpr float kStepSeconds = 1.0f / 60.0f;
    static constexpr std::int32_t kMaxStepsPerFrame = 6;
    static constexpr const char *kGhostOpponentName = "Ruzirozov Avev";
    static constexpr float kGhostPowerCooldown = 4.0f;

    // Board rectangles (min x, max x, min y, max y) of both sides and their union.
    struct SBoardLayout
    {
        std::array<std::array<float, 4>, 2> boards {};
        std::array<float, 4> playField {};
    };

    enum class eControllerKind
    {
        Player,      // the local player's input
        Network,     // the opponent's messages (or a watched side's stream)
        CommandList, // a scripted list of commands
        Ghost,       // a recorded opponent's stream
    };

    // The starting hand a match forces from a deck's card names.
    struct SStartingHand
    {
        std::vector<std::string> hand;
        std::string nextCard; // empty: none forced
    };

    // What an entry may name: mode files, maps and decals that the game ships.
    struct SEntryCatalog
    {
        std::function<bool(const std::string &modeFile)> hasModeFile; // "Modes/Assault.mode"
        std::function<bool(const std::string &map)> hasMap;
        std::function<bool(const std::string &decal)> hasDecal;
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

    explicit CGameScreen(CGameSystemPointers *bundle = nullptr);
    // Deletes the controllers, then the sides' models; the bundles stay their owners'.
    ~CGameScreen() override;

    // ---- Set-up ----

    // The name of a game type ("Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"; the index
    // clamped to that range), with "Challenge_" in front for a challenge.
    static std::string GameTypeName(std::uint32_t type, bool challenge);
    // Both boards on a display of width x height logical units. A wide phone playing (not watching) a match
    // that is no card battle leaves a strip of stripWidth at the side of the local board; otherwise the boards
    // share min(width, 480) around the centre, 320 high.
    static SBoardLayout ComputeBoardLayout(float width, float height, bool widescreenPhone, bool cardBattle,
                                           std::int32_t localSide, float stripWidth);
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
    // The catalog of what the bundle's files ship.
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
    // The side's player name into its bundle's profile (for a side that is not local), and the bundle as the
    // side's.
    void SetUpSide(std::int32_t side, CGameSystemPointers *bundle);
    static constexpr const char *kSideProfileFile = "ProfileFake.save";
    static constexpr const char *kNoEntryLayoutFolder = "Assets/JSON/UILayout/";
    static constexpr const char *kNoEntryLayout = "do_not_cross_area.json";

    // Each side's overlay over its board (red, clear until a round-limit warning shows it); null before Init.
    CColouredQuad *GetSideOverlay(std::int32_t side) const;
    // The shading over the opponent's board (side 1's while watching); null when the packet hides it.
    CCompoundSprite *GetNoEntryArea() const { return m_noEntryArea.get(); }

    // Takes the packet (a SGameScreenPacket, deleted here): the local side, the board layout and the match
    // info the handshake declares. With a screen bundle that holds the factories it builds the match: the side
    // bundles (the screen's own for the local side, new ones for the others), both sides' models and their
    // controllers. Without, the bundles, models and controllers come from StartMatch.
    void Init(IScreenData *data) override;
    void RequestAssets() override;
    // Where the match's first seeds come from until the host's seed arrives (a replay's recorded seeds); set
    // before Init. Unset, both devices draw them from the match's id.
    void SetSeedSource(tSeedSource seeds) { m_seedSource = std::move(seeds); }
    // Whether Init built a match whose sides both started (each side's map loaded).
    bool IsMatchStarted() const { return m_matchStarted; }
    // Opens the match HUD over the boards (not while watching).
    void OpenHud();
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
    // Fixed steps run since the screen was made.
    std::uint64_t GetStepCount() const { return m_stepCount; }
    const SBoardLayout &GetBoardLayout() const { return m_layout; }
    bool IsGhostMatch() const { return m_ghostMatch; }

    // Makes both sides' models from the packet, each with its own copy holding its side index and board
    // rectangle, seeds both sides' round generators from the seed source (until the host's seed arrives),
    // starts side 0 then side 1 and gives the local side the player's controller. The bundles must be set;
    // a side that is not local (both while watching) gets its controller from the caller. False when a side
    // refused the match (its map did not load): that side is stopped and its match over, so nothing runs.
    bool StartMatch(const SGameScreenPacket &packet, std::int32_t localSide,
                    const std::array<std::array<float, 4>, 2> &boards, tSeedSource seeds);
    const SGameScreenPacket &GetPacket() const { return m_packet; }
    // Starts a side's next round as soon as it is between rounds, as an offline match does.
    void SetAutoStartRounds(bool autoStart) { m_autoStartRounds = autoStart; }

    // One frame: as many whole steps as the frame's time gives (at most six; a longer backlog is dropped),
    // then each controller's frame update. Returns the steps run.
    std::int32_t RunFrame(const GameTime &frame);
    // One fixed step of both sides.
    void Step();
    // Told the step count after each step (a replay's or a test's hashes); empty: none.
    void SetStepObserver(std::function<void(std::uint64_t step)> observer) { m_stepObserver = std::move(observer); }

    void Process(const GameTime &time) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;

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

private:
    static bool IsSide(std::int32_t side) { return side == 0 || side == 1; }
    void SendRecord(const SNetworkEventData &record);
    // Side bundles, models and controllers from the packet.
    void BuildMatch();
    void CreateControllers();
    void CreateOverlays();
    // Playing with cards: the local side's deck from the profile and its starting hand; watching a card
    // match: both sides' decks from their players' records.
    void DealCards();
    // The side's deck from card names (unknown names skipped) and its first hand.
    void DealSideCards(std::int32_t side, const std::vector<std::string> &deck, const SStartingHand &hand);
    // Deletes the side bundles the screen made, leaving the screen bundle's shared systems alone.
    void DeleteSideBundles();
    bool IsConnected() const;
    bool IsSpectating() const { return !IsSide(m_matchSides.localSide); }

    std::array<CGameSystemPointers *, 2> m_bundles {};
    std::array<std::unique_ptr<CGame>, 2> m_games;
    std::array<std::unique_ptr<CGameController>, 2> m_controllers;
    std::array<eControllerKind, 2> m_controllerKinds {};
    // The side bundles the screen made and the gifting managers they point to.
    std::vector<std::unique_ptr<CGameSystemPointers>> m_sideBundles;
    std::vector<std::unique_ptr<CGiftingManager>> m_sideGifting;
    SGameScreenPacket m_packet;
    SBoardLayout m_layout;
    std::array<std::unique_ptr<CColouredQuad>, 2> m_sideOverlays;
    std::unique_ptr<CCompoundSprite> m_noEntryArea;
    tSeedSource m_seedSource;
    bool m_matchStarted = false;
    // Where either side's powers play: both sides' bundles and boards.
    SPowerMatch m_powerMatch;
    bool m_autoStartRounds = false;
    bool m_ghostMatch = false;
    SMatchSides m_matchSides;
    // Frame time not yet stepped, seconds.
    double m_pendingSeconds = 0.0;
    std::uint64_t m_stepCount = 0;
    std::function<void(std::uint64_t step)> m_stepObserver;

    std::function<void(const SNetworkEventData &)> m_sendRecord;
    std::function<bool()> m_isConnected;
    bool m_loadedSent = false;
    bool m_matchInfoDeclared = false;
    bool m_opponentLoaded = false;
    // The disconnect helper's clock when the reveal was first asked about; negative: not yet.
    double m_revealAskedAt = -1.0;
};
