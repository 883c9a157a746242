/*
 * Plays a two-sided match through the game screen, frame by frame, and can record it or check it
 * against a recording. The constructor builds the local bundle and the screen and connects them by
 * sinks and observers. RunFrame then lets the screen step, and each step of a live match calls
 * back to apply due local commands and hash the sides. Sent stores, compares and forwards outgoing
 * records, while incoming ones wait in the opponent's controller for their step. The first
 * departure from a recording ends the match. A spectated match plays the two streams of a replay
 * file instead.
 */
#include "Support/Match/HeadlessMatch.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Data/TrackList.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/RoundFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/CommandQueueGameController.h"
#include "Game/Match/Side/DisconnectHelper.h"
#include "Game/Match/Side/DisconnectTracker.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/NetworkGameController.h"
#include "Game/Match/Side/PlayerGameController.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Maps/SimulationMetrics.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/ModeFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Online/Spectate/MatchMetadata.h"
#include "Game/Online/Spectate/SpectateClient.h"
#include "Support/Match/MatchReplayFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// The list of sheets whose sprite information a device reads at start.
constexpr const char *kSpriteInformation = "Assets/Textures/SpriteInfo.xml";
// The table number given to StringToFlag when a power command's name is turned into its type.
constexpr std::uint32_t kPowerTypeTable = 0;

// The opponent's side applying the messages it receives (a relay's or a recording's), each in the first step
// at or after the one it is due in, after the side's own step (where a live or recorded opponent's records are
// applied too). Applied messages are recorded with the step they were applied in.
class CReceivingOpponentController : public CNetworkGameController
{
public:
    // A settled defeat of the local player goes to the local side's events, where the screen hears its end.
    CReceivingOpponentController(std::int32_t side, const CGameScreen &screen, SMatchRecording *record,
                                 INetworkEventDelegate *delegate, CEventManager *localEvents)
        : CNetworkGameController(side, delegate), m_screen(screen), m_record(record), m_localEvents(localEvents)
    {
    }

    // Due messages keep the order they came in.
    void Add(const SMatchMessage &message)
    {
        // upper_bound places a message behind those with the same step: with steps 5, 8, 8 queued,
        // one due in 8 goes in at index 3 and one due in 6 at index 1.
        const auto later = std::upper_bound(m_pending.begin(), m_pending.end(), message.step,
                                            [](std::uint64_t step, const SMatchMessage &queued) { return step < queued.step; });
        m_pending.insert(later, message);
    }

    void StepUpdate(const GameTime &time) override
    {
        CNetworkGameController::StepUpdate(time);
        const std::uint64_t step = m_screen.GetStepCount();
        // Due messages are counted while they are applied and erased together after the loop. With
        // steps 3, 4 and 9 pending in step 4, two are applied and the 9 stays.
        std::size_t applied = 0;
        for (; applied < m_pending.size() && m_pending[applied].step <= step; ++applied)
        {
            const SMatchMessage &message = m_pending[applied];
            // A defeat carries two bytes, the reason and then the lost flag, as the defeat sender
            // in the match's constructor writes them, so such a message must hold at least two.
            if (message.kind == SMatchMessage::eKind::Defeat)
            {
                // The relay's word on a defeat: the claimant's own back (lost), the other's turned.
                const LegacyNet::CPlayerDefeatedMessage defeat(static_cast<std::uint8_t>(message.bytes[0]),
                                                               message.bytes[1] != 0);
                NetworkMessageTranslator(defeat.YouLost ? m_localEvents : GetEventManager(), defeat,
                                         LegacyNet::CGameNetTickMessage());
            }
            else if (message.kind == SMatchMessage::eKind::Gone)
            {
                // The kind alone makes this message; its bytes are not read.
                NetworkMessageTranslator(GetEventManager(), LegacyNet::CGameDisconnectedMessage(),
                                         LegacyNet::CGameNetTickMessage());
            }
            else
            {
                NetworkMessageTranslator(GetEventManager(), LegacyNet::CGameEventNetworkMessage(message.bytes),
                                         LegacyNet::CGameNetTickMessage());
            }
            // Storing the step it ran in lets a replay apply a late message at the same point: one
            // due in step 10 but delivered during step 14 is stored with the step that applied it.
            if (m_record != nullptr)
                m_record->messages.push_back({step, GetSide(), true, message.bytes, message.kind});
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(applied));
    }

    std::size_t GetPendingCount() const { return m_pending.size(); }

private:
    // The screen that also owns this controller once SetController has taken it. Its step count is
    // the clock the due steps are compared with.
    const CGameScreen &m_screen;
    // Null when nothing is recorded, otherwise the caller's recording, which must outlive the
    // match.
    SMatchRecording *m_record;
    CEventManager *m_localEvents;
    // Sorted by due step; StepUpdate relies on that to stop at the first message that is not due
    // yet.
    std::vector<SMatchMessage> m_pending;
};

// The definitions the program's card list names, in its order; a card that does not read is left out.
json_spirit::mArray ReadBattleCards(const std::string &sourceDir)
{
    // Reads a whole file and succeeds if it parses to a JSON object. A file that does not open
    // fails before the parser is reached.
    const auto readObject = [](const std::string &path, json_spirit::mValue &value) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return file && json_spirit::read(text.str(), value) && value.type() == json_spirit::obj_type;
    };
    json_spirit::mArray cards;
    json_spirit::mValue list;
    const std::string folder = sourceDir + "/" + kBattleCardFolder;
    // A list that is missing, does not parse or has no array under Files gives an empty result,
    // not an error.
    if (!readObject(folder + "CacheList.json", list) || list.get_obj().count("Files") == 0 ||
        list.get_obj().at("Files").type() != json_spirit::array_type)
        return cards;
    for (const json_spirit::mValue &name : list.get_obj().at("Files").get_array())
    {
        json_spirit::mValue card;
        // An entry that is no string or holds a slash is skipped, so the list can name plain files
        // of the card folder but no path.
        if (name.type() == json_spirit::str_type && name.get_str().find('/') == std::string::npos &&
            readObject(folder + name.get_str(), card))
            cards.push_back(card);
    }
    return cards;
}

// The local side's bundle with the managers and the factories a match builds from; the match screen makes the
// other side's from it.
std::unique_ptr<CGameSystemPointers> MakeLocalSide(const IBasePointers &engine, CGiftingManager &gifting)
{
    // Works on a copy, so the new event manager goes to this side and the caller's engine pointers
    // stay as they were.
    IBasePointers base(engine);
    base.m_pEventManager = new CEventManager();
    // The null behind the Zorb factory is the place of the Zorb set factory, which the match's
    // constructor fills in afterwards through m_pZorbSetFactory. The gifting manager is passed by
    // address and stays the caller's.
    auto bundle = std::make_unique<CGameSystemPointers>(
        base, new CPlayerProfileV1(), nullptr, new CZorbManager(), new CWeaponTaskManager(), new CTowerManager(),
        new CRoundManager(), new CPathManager(), new CAircraftManager(), new CManualWeaponManager(), nullptr,
        new CTowerFactory(), new CWeaponFactory(), new CZorbFactory(), nullptr, new CPowerFactory(), new CRoundFactory(),
        new CUpgradeFactory(), nullptr, nullptr, nullptr, nullptr, &gifting, new CPremiumItemsManager(),
        new CDisconnectTracker(), new CDisconnectHelper(), new CChatSystemManager(nullptr), new Replays::CReplayManager(),
        new CTournamentSearch());
    // The factories are equipped with the bundle itself, so this has to wait until the bundle is
    // made.
    bundle->m_pRoundFactory->Equip(bundle.get(), engine.m_pTextureManager, engine.m_pFileIO);
    bundle->m_pZorbFactory->Equip(bundle.get(), engine.m_pTextureManager, engine.m_pFileIO);
    bundle->m_pTrackList = new CTrackList();
    bundle->m_pTrackList->Load(engine.m_pFileIO);
    return bundle;
}
} // namespace

// The match's state. Members are destroyed in reverse order of declaration, so the local bundle
// goes before the gifting manager, the textures, the loader and the file access that it points to.
// Keep that order when adding members.
struct CHeadlessMatch::SImpl
{
    SMatchStart start;
    SMatchRecording *record = nullptr;
    // Null unless a recording is replayed. It is read through this pointer during the whole run,
    // so the caller must keep it alive and unchanged.
    const SMatchRecording *replay = nullptr;
    std::unique_ptr<CDesktopFileIO> fileIO;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> localBundle;
    std::array<CGameSystemPointers *, 2> sides {}; // the screen's bundles
    std::unique_ptr<CGameScreen> screen;
    // The event manager the opponent's controller subscribes to. The match owns it, not the
    // screen, so the screen has to go first (see the destructor).
    std::unique_ptr<CEventManager> opponentStream;
    std::array<CMatchStateHasher, 2> hashers;
    // Not owned: the screen holds the controller. Null with a command list, with the built-in
    // opponent and in a spectated match.
    CReceivingOpponentController *receiving = nullptr;
    std::vector<SLocalCommand> commands; // not yet applied, by step
    // Entries before this index have been passed but stay in the list; QueueCommand inserts at or
    // behind it.
    std::size_t nextCommand = 0;
    std::function<void(const SMatchMessage &)> sentObserver;
    // The local side's records, as its model sends them.
    std::function<void(const SNetworkEventData &)> sendLocal;
    CZorbSetFactory *zorbSets = nullptr; // the local bundle's
    CBattleCardDataList *cards = nullptr; // the program's battle cards, by name (the local bundle's)

    void ApplyCommands(std::uint64_t step);
    // A replay's panel actions whose step has run, as the match screen applied them between frames.
    void ApplyPanelCommands();
    // A second cursor over the same list. The step pass skips panel entries and this one skips the
    // others, so the two can run at different times without applying an entry twice.
    std::size_t nextPanelCommand = 0;
    std::size_t nextSeed = 0;
    // Live play: the seed for the next request, counted up from the start's firstSeed.
    std::uint32_t liveSeed = 0;
    std::string sourceDir;
    std::uint32_t hashEvery = 0;  // recording
    std::size_t nextHash = 0;     // replay: the next recorded hashes to check
    std::size_t nextSent = 0;     // replay: the next recorded sent record
    // Points into the replay's messages: those not marked as received, in recorded order, for
    // CheckSent to go through.
    std::vector<const SMatchMessage *> expectedSent;
    // Spectated: the replay file's metadata and streams, the frames run, the steps of the screens before the
    // last restart, the next recorded playback change and the steps run with nothing left to play.
    SMatchMetadata spectateMetadata;
    std::string spectateData;
    Replays::tSharedSpectateClients spectators;
    std::size_t framesRun = 0;
    std::uint64_t stepsBeforeRestart = 0;
    std::size_t nextPlayback = 0;
    std::uint64_t stepsPlayedOut = 0;
};

namespace
{
// Steps a spectated match runs on once both streams are played out, as the end delay of its clients.
constexpr std::uint64_t kPlayedOutSteps = 180;
// The match id used when the start gives none.
constexpr const char *kSpectatedMatchId = "spectated";

// Opens the screen on the packet under the simulation's display metrics (or the device's, when asked).
void InitScreen(CGameScreen &screen, std::unique_ptr<SGameScreenPacket> packet, bool deviceDisplay)
{
    // The metrics are changed in place through this pointer, so a copy is kept and written back
    // after Init. Code that runs later sees the display as it was.
    SScreenMetrics *metrics = GetScreenMetrics();
    const SScreenMetrics display = *metrics;
    if (!deviceDisplay)
    {
        *metrics = SScreenMetrics();
        metrics->logicalWidth = SimulationMetrics::kLogicalWidth;
        metrics->logicalHeight = SimulationMetrics::kLogicalHeight;
    }
    // release() gives the packet up, so it must not be used here after this call.
    screen.Init(packet.release());
    *metrics = display;
}
} // namespace

// Sets up files, textures, the local bundle, the screen, the sinks and the opponent, and ends with
// a frame that starts the match. Problems found in the start are left in m_startError, and the
// object can still be asked for its state. When a replay is given, its start is used and the start
// argument is ignored. A spectated start branches off to OpenSpectated halfway.
CHeadlessMatch::CHeadlessMatch(const std::string &sourceDir, const std::string &scratchDir,
                               const SMatchStart &start, SMatchRecording *record, const SMatchRecording *replay,
                               CTextureManager *textures)
    : m_impl(std::make_unique<SImpl>())
{
    SImpl &impl = *m_impl;
    impl.start = replay != nullptr ? replay->start : start;
    impl.record = record;
    impl.replay = replay;
    impl.liveSeed = impl.start.firstSeed;
    impl.sourceDir = sourceDir;
    if (record != nullptr)
    {
        // The caller asks for a hash interval through the record itself, so that value is kept
        // while everything left from an earlier match is cleared.
        impl.hashEvery = record->hashEvery;
        *record = SMatchRecording();
        record->start = impl.start;
        record->hashEvery = impl.hashEvery;
    }
    if (replay != nullptr)
        for (const SMatchMessage &message : replay->messages)
            if (!message.received)
                impl.expectedSent.push_back(&message);

    // The XDG variables tell where user data and caches belong, so they point into the scratch
    // folder before the file access is made. They are set for the whole process and stay set after
    // the match.
    setenv("XDG_DATA_HOME", (scratchDir + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (scratchDir + "/cache").c_str(), 1);
    impl.fileIO = std::make_unique<CDesktopFileIO>("zgmatch", sourceDir);
    impl.loader = std::make_unique<CTextureLoader>(impl.fileIO.get());
    impl.textures = std::make_unique<CTextureManager>(impl.loader.get(), impl.fileIO.get());
    // The sprite information every device reads at start (no pixels): a shot without a "Radius" takes its size
    // from its frame, so the harness plays as a device does whether or not it draws.
    if (textures == nullptr && !impl.textures->LoadTextureXMLFile(kSpriteInformation, false))
        m_startError = std::string("no sprite information '") + kSpriteInformation + "'";
    IBasePointers engine;
    engine.m_pFileIO = impl.fileIO.get();
    // A texture manager given by the caller takes the place of the match's own and must outlive
    // the match.
    engine.m_pTextureManager = textures != nullptr ? textures : impl.textures.get();
    impl.localBundle = MakeLocalSide(engine, impl.gifting);
    impl.zorbSets = new CZorbSetFactory();
    impl.zorbSets->Equip(nullptr, nullptr, impl.fileIO.get());
    // The bundle gets the factory, and impl.zorbSets keeps pointing to it for QueueWave and the
    // send command.
    impl.localBundle->m_pZorbSetFactory = impl.zorbSets;
    // The program's battle cards, which a card match deals its hands from.
    CGameSystemPointers &localBundle = *impl.localBundle;
    // The list is given the bundle's tower, Zorb and power factories, so it is made after the
    // bundle.
    impl.cards = new CBattleCardDataList(SBattleCardListSide {localBundle.m_pTowerFactory, localBundle.m_pZorbFactory,
                                                              localBundle.m_pPowerFactory});
    impl.cards->RebuildCache(ReadBattleCards(sourceDir), false);
    localBundle.m_pBattleCardList = impl.cards;
    if (!impl.start.spectate.empty())
    {
        // The map and the players come from the replay file, so the packet, the seeds and the
        // controllers below are not set up for it.
        OpenSpectated();
        return;
    }

    auto packet = std::make_unique<SGameScreenPacket>();
    packet->sideIndex = impl.start.localSide;
    packet->gameModeFiles = impl.start.modeFiles;
    packet->mapName = impl.start.mapName;
    packet->onlineMatch = false;
    // Both players get the same towers and powers, whichever side is local.
    for (SPlayerMatchInfo &player : packet->players)
    {
        player.towerLoadout = impl.start.towers;
        player.powerLoadout = impl.start.powers;
    }
    // Empty text means no additional rules. Text that parses to something other than an object,
    // such as an array, refuses the match.
    if (!impl.start.rulesJson.empty())
    {
        json_spirit::mValue rules;
        if (json_spirit::read(impl.start.rulesJson, rules) && rules.type() == json_spirit::obj_type)
            packet->additionalRules = rules.get_obj();
        else
            m_startError = "the rules are no JSON object";
    }
    // Checked where the sides load them: through the file access's asset root, which follows a linked Assets.
    CDesktopFileIO &files = *impl.fileIO;
    // Testing m_startError first keeps the earliest failure: with two missing mode files, the
    // first is the one named.
    for (const std::string &mode : impl.start.modeFiles)
        if (m_startError.empty() && !files.FileExists(kGameModeFolder + mode, files.m_assetPolicy))
            m_startError = "no mode file '" + mode + "'";
    if (m_startError.empty() && !impl.start.opponentCommands.empty() &&
        !files.FileExists(impl.start.opponentCommands, files.m_assetPolicy))
        m_startError = "no opponent command list '" + impl.start.opponentCommands + "' (" +
                       files.DescribeReadFailure(impl.start.opponentCommands, files.m_assetPolicy) + ")";
    // A command list plays the opponent through a controller that is not given delivered messages,
    // so the relay's word on a defeat would not arrive.
    if (m_startError.empty() && impl.start.relayedDefeats && !impl.start.opponentCommands.empty())
        m_startError = "defeats settled by a relay need an opponent that receives messages";
    if (m_startError.empty() && impl.start.builtInOpponent &&
        (!impl.start.opponentCommands.empty() || impl.start.relayedDefeats || record != nullptr || replay != nullptr))
        m_startError = "the built-in opponent takes no command list, relay or recording";

    // Runs after the checks above, so what it changes in the packet is not covered by them.
    if (impl.start.editPacket)
        impl.start.editPacket(*packet);
    // The screen opens the match from its packet on the local bundle and makes the other side's bundle.
    impl.screen = std::make_unique<CGameScreen>(impl.localBundle.get());
    // Its asset bag asks the match's texture manager for the sheets it draws from.
    impl.screen->m_pTextureManager = engine.m_pTextureManager;
    // The callbacks below keep this pointer and also the match's own this, so the match has to
    // stay at its address while the screen lives.
    SImpl *self = &impl;
    // Installed before the screen opens, so that seeds drawn while the match is built come from
    // here too. A live match with firstSeed 7 hands out 7, 8, 9 and so on. A replay hands out the
    // recorded seeds in order and, once they run out, gives 1 and sets m_seedsMissing. The kind of
    // seed is not looked at, so a replay matches as long as the requests come in the same order.
    impl.screen->SetSeedSource([this, self](eSeedKind) {
        std::uint32_t seed = 1;
        if (self->replay != nullptr)
        {
            if (self->nextSeed < self->replay->seeds.size())
                seed = self->replay->seeds[self->nextSeed++];
            else
                m_seedsMissing = true;
        }
        else
        {
            seed = self->liveSeed++;
        }
        if (self->record != nullptr)
            self->record->seeds.push_back(seed);
        return seed;
    });
    // The match simulates in the same boards under any display metrics; unless asked for a device's display, it
    // is shown in the simulation's, so that a test's touches at board points land on them.
    InitScreen(*impl.screen, std::move(packet), impl.start.deviceDisplay);
    const bool started = impl.screen->IsMatchStarted();
    // Taken from the screen because it makes the other side's bundle. The array is indexed by side
    // number, not by local and opponent.
    for (std::int32_t side = 0; side < 2; ++side)
        impl.sides[static_cast<std::size_t>(side)] = impl.screen->GetBundle(side);
    if (m_startError.empty() && !started)
        m_startError = "the map '" + impl.start.mapName + "' did not load";
    // Loadout names carry no extension, so it is added for the lookup. This check waits until the
    // match is open, when side 0's bundle can be asked.
    for (const std::string &tower : impl.start.towers)
        if (m_startError.empty() && impl.sides[0]->m_pTowerFactory->GetInfo(tower + ".tower") == nullptr)
            m_startError = "no loadout tower '" + tower + "'";
    if (!m_startError.empty())
    {
        QX_PRINT("Headless match refused: %s", m_startError.c_str());
        // Both games are stopped and ended, but the screen stays, since the wiring below and later
        // queries still go through it.
        for (std::int32_t side = 0; side < 2; ++side)
            if (CGame *game = impl.screen->GetGame(side))
            {
                game->SetStopped(true);
                game->EndMatch();
            }
    }

    const std::int32_t local = impl.start.localSide;
    // Turns 0 into 1 and 1 into 0, so localSide must be one of the two.
    const std::int32_t opponent = 1 - local;
    for (std::int32_t side = 0; side < 2; ++side)
    {
        // side is captured by value because the sink outlives the loop. The record is turned into
        // its binary form, in which recordings hold it and CheckSent compares it.
        auto sink = [this, self, side](const SNetworkEventData &sent) {
            std::ostringstream bytes;
            sent.WriteBinary(bytes);
            // The screen counts a step from its start: records sent in a step carry its number.
            Sent({self->screen->GetStepCount(), side, false, bytes.str()});
        };
        // The local side's sink is kept as well: the screen's own records and the commands'
        // reports leave through it, so they are recorded and checked like the model's.
        if (side == impl.start.localSide)
            impl.sendLocal = sink;
        impl.screen->GetGame(side)->SetRecordSink(sink);
    }
    impl.screen->GetGame(local)->SetEmptyRegionSync(impl.start.regionSync, impl.start.regionSyncInterval,
                                                    impl.start.regionSyncMinTowers);
    // The cast gives null when another kind of controller plays the local side, and these two are
    // then left out.
    if (auto *player = dynamic_cast<CPlayerGameController *>(impl.screen->GetController(local)))
    {
        // Ticks are dropped and the latency reads as a constant 0, so neither depends on a
        // connection.
        player->SetTickSink([](const LegacyNet::CGameNetTickMessage &) {});
        player->SetLatencySource([] { return 0.0; });
    }

    if (impl.start.relayedDefeats)
    {
        impl.screen->SetDefeatsSettledByRelay(true);
        // A claim leaves through Sent as two bytes: reason 3 with the lost flag set becomes 3, 1.
        // It does not settle the match; the answer has to come back as a message of the same kind,
        // from Deliver or from the replay.
        impl.screen->SetDefeatSender([this, self](const LegacyNet::CPlayerDefeatedMessage &defeat) {
            const std::string bytes {static_cast<char>(defeat.Reason), static_cast<char>(defeat.YouLost ? 1 : 0)};
            Sent({self->screen->GetStepCount(), self->start.localSide, false, bytes, SMatchMessage::eKind::Defeat});
        });
    }

    impl.opponentStream = std::make_unique<CEventManager>();
    std::unique_ptr<CNetworkGameController> controller;
    if (impl.start.builtInOpponent)
    {
        // The screen's own controller stays.
    }
    else if (!impl.start.opponentCommands.empty())
    {
        controller =
            std::make_unique<CCommandQueueGameController>(opponent, impl.screen.get(), impl.start.opponentCommands);
    }
    else
    {
        auto receiving = std::make_unique<CReceivingOpponentController>(
            opponent, *impl.screen, record, impl.screen.get(), impl.sides[static_cast<std::size_t>(local)]->m_pEventManager);
        // The recorded messages are queued at once, and their steps hold them back until they are
        // due.
        if (replay != nullptr)
            for (const SMatchMessage &message : replay->messages)
                if (message.received && message.side == opponent)
                    receiving->Add(message);
        // Taken before the move; the object's address does not change with its owner.
        impl.receiving = receiving.get();
        controller = std::move(receiving);
    }
    // Recorded commands go through the same list as those of QueueCommand, so a replay applies
    // them by the same code.
    if (replay != nullptr)
        impl.commands = replay->commands;
    if (controller != nullptr)
    {
        controller->Subscribe(impl.opponentStream.get());
        impl.screen->SetController(opponent, std::move(controller));
    }

    // Commands are applied before the sides are hashed, so a step's hash covers the commands
    // applied in it. Recording and replay share this order; changing it would make older
    // recordings depart.
    impl.screen->SetStepObserver([this, self](std::uint64_t step) {
        self->ApplyCommands(step);
        ObserveStep(step);
    });
    // The local player's panel actions, as the screen applied them.
    impl.screen->SetPanelActionObserver([self](std::uint64_t step, const SPanelAction &action) {
        if (self->record == nullptr)
            return;
        SLocalCommand command;
        command.step = step;
        command.action = "panel";
        command.panel = action;
        self->record->commands.push_back(command);
    });
    // The screen's own records (round starts, round ends, the round limit) are the local side's.
    impl.screen->SetRecordSender(impl.sendLocal);
    // The frame that starts the match runs no step.
    impl.screen->Process(GameTime());
}

// Hashes the sides when an observer is set, when the recording's interval falls on this step or
// when the replay's next hash belongs to it. With hashEvery at 60, the steps 60, 120 and 180 are
// recorded; 0 records none and keeps the remainder from dividing by zero.
void CHeadlessMatch::ObserveStep(std::uint64_t step)
{
    SImpl &impl = *m_impl;
    const bool recordHash = impl.record != nullptr && impl.hashEvery != 0 && step % impl.hashEvery == 0;
    // Recorded hashes are taken in order. One whose step does not come up stays the next one, and
    // GetUncheckedHashes then counts it with those behind it.
    const bool checkHash = impl.replay != nullptr && impl.nextHash < impl.replay->hashes.size() &&
                           impl.replay->hashes[impl.nextHash].step == step;
    if (!m_stepObserver && !recordHash && !checkHash)
        return;
    std::array<SSideHash, 2> hashes;
    for (std::int32_t side = 0; side < 2; ++side)
        hashes[side] = impl.hashers[side].Hash(*impl.screen->GetGame(side));
    if (recordHash)
        impl.record->hashes.push_back({step, hashes});
    if (checkHash)
    {
        // An empty text means that the two sets of hashes agree; otherwise it names the part that
        // is reported as the departure.
        const std::string part = FirstDifference(impl.replay->hashes[impl.nextHash++].sides, hashes);
        if (!part.empty())
            Depart(step, part);
    }
    if (m_stepObserver)
        m_stepObserver(step, hashes);
}

// Opens a match from a replay file: reads it, takes the metadata from its header, digests the
// streams of both sides and makes the screen. The stages after the reading are skipped once
// m_startError is set, so a later stage does not work on the leftovers of a failed one.
void CHeadlessMatch::OpenSpectated()
{
    SImpl &impl = *m_impl;
    const std::string &name = impl.start.spectate;
    // A name that starts with a slash is used as it is; another is looked for under the source
    // folder. The name is not empty here, as the constructor tests that before it calls.
    const std::string path = name.front() == '/' ? name : impl.sourceDir + "/" + name;
    std::ifstream in(path, std::ios::binary);
    std::string data;
    if (in)
    {
        // Read to one byte beyond the cap, so a larger file is told apart without reading it whole.
        data.resize(Replays::CReplayManager::kMaxReplayDataBytes + 1);
        // A file shorter than the buffer puts the stream into its failed state, which is the
        // normal case, so the length is taken from gcount and the stream is not tested again.
        in.read(data.data(), static_cast<std::streamsize>(data.size()));
        data.resize(static_cast<std::size_t>(in.gcount()));
    }
    std::string header;
    if (data.empty() || data.size() > Replays::CReplayManager::kMaxReplayDataBytes)
        m_startError = "no readable replay file '" + name + "'";
    else if (!ReadReplayFileHeader(data, header))
        m_startError = "the replay file '" + name + "' has no header";
    if (m_startError.empty())
    {
        json_spirit::mValue document;
        // A value of an unexpected type can throw while the metadata is read. Caught here, it
        // refuses the match instead of leaving the constructor.
        try
        {
            if (!json_spirit::read(header, document) || document.type() != json_spirit::obj_type ||
                document.get_obj().count("metadata") == 0 ||
                document.get_obj().at("metadata").type() != json_spirit::obj_type)
                m_startError = "the replay file's header holds no metadata";
            else
                impl.spectateMetadata = SMatchMetadata(document.get_obj().at("metadata").get_obj());
        }
        catch (const std::exception &failure)
        {
            m_startError = std::string("the replay file's metadata does not read: ") + failure.what();
        }
    }
    impl.spectateData = std::move(data);
    if (m_startError.empty())
    {
        impl.spectators = std::make_shared<Replays::tSpectateClients>();
        for (std::int32_t side = 0; side < 2; ++side)
        {
            // A client's place in the array is the number of the side it plays.
            Replays::CSpectateClient &client = (*impl.spectators)[static_cast<std::size_t>(side)];
            client.SetPlayerIndex(side);
            client.SetRecorded(1);
        }
        if (!Replays::CSpectateClient::DigestReplayData(*impl.spectators, impl.spectateData))
            m_startError = "the replay file's streams are not both ready";
    }
    if (m_startError.empty())
        OpenSpectatedScreen();
    if (!m_startError.empty())
        QX_PRINT("Headless match refused: %s", m_startError.c_str());
}

// Makes a new screen on the spectate clients, at the start and again for a restart. A failure is
// left in m_startError; there may then be no screen, the earlier one or one whose match did not
// start, so callers test the error before they run a frame.
void CHeadlessMatch::OpenSpectatedScreen()
{
    SImpl &impl = *m_impl;
    std::unique_ptr<SGameScreenPacket> packet =
        CGameScreen::BuildSpectatePacket(impl.start.spectateMatchId.empty() ? kSpectatedMatchId : impl.start.spectateMatchId,
                                         impl.spectators, impl.spectateMetadata, nullptr,
                                         CGameScreen::MakeCatalog(impl.localBundle.get()));
    if (packet == nullptr)
    {
        m_startError = "the spectated match's names are not shipped";
        return;
    }
    if (impl.start.editPacket)
        impl.start.editPacket(*packet);
    // The old screen is destroyed before the new one is made, as both are built on the same local
    // bundle.
    impl.screen.reset();
    impl.screen = std::make_unique<CGameScreen>(impl.localBundle.get());
    impl.screen->m_pTextureManager = impl.localBundle->m_pTextureManager;
    InitScreen(*impl.screen, std::move(packet), impl.start.deviceDisplay);
    if (!impl.screen->IsMatchStarted())
    {
        m_startError = "the spectated match on '" + impl.spectateMetadata.map + "' did not load";
        return;
    }
    for (std::int32_t side = 0; side < 2; ++side)
        impl.sides[static_cast<std::size_t>(side)] = impl.screen->GetBundle(side);
    SImpl *self = &impl;
    // Steps are numbered on across restarts: after 500 steps and a restart, the new screen's step
    // 1 is observed as 501. Recorded hashes are stored and looked up under that number. No
    // commands are applied here.
    impl.screen->SetStepObserver([this, self](std::uint64_t step) { ObserveStep(self->stepsBeforeRestart + step); });
    // The frame that starts the match runs no step.
    impl.screen->Process(GameTime());
}

// Does nothing in a live match, without a screen or for a speed that is negative or not finite; 0
// is accepted.
void CHeadlessMatch::SetPlaybackSpeed(float speed)
{
    SImpl &impl = *m_impl;
    if (impl.start.spectate.empty() || impl.screen == nullptr || !std::isfinite(speed) || speed < 0.0f)
        return;
    // Stored with the number of frames run so far: a change made after 40 frames is repeated after
    // 40 frames, before the next one runs.
    if (impl.record != nullptr)
        impl.record->playback.push_back({impl.framesRun, false, speed});
    // As the HUD's speed and pause buttons post it.
    if (CEventManager *events = impl.localBundle->m_pEventManager)
        events->SendEvent(new CChangeSimulationSpeedEvent(speed));
}

void CHeadlessMatch::RestartSpectating()
{
    SImpl &impl = *m_impl;
    if (impl.start.spectate.empty() || impl.screen == nullptr || !m_startError.empty())
        return;
    // The speed of 1 just fills the entry; ApplyPlaybackChanges looks at the restart flag first
    // and does not read it.
    if (impl.record != nullptr)
        impl.record->playback.push_back({impl.framesRun, true, 1.0f});
    // Added before the screen is replaced, because the new screen counts its own steps from the
    // beginning.
    impl.stepsBeforeRestart += impl.screen->GetStepCount();
    // The streams play again from their start, so the end delay has to be counted anew too.
    impl.stepsPlayedOut = 0;
    for (Replays::CSpectateClient &client : *impl.spectators)
        client.Restart();
    // A new match: its paths are met anew.
    impl.hashers = {};
    OpenSpectatedScreen();
}

// Counts across restarts: 500 steps before one and 120 since give 620. Without a screen, as after
// some refused starts, the earlier steps alone are returned.
std::uint64_t CHeadlessMatch::GetSpectatedSteps() const
{
    const SImpl &impl = *m_impl;
    return impl.stepsBeforeRestart + (impl.screen != nullptr ? impl.screen->GetStepCount() : 0);
}

// Repeats a replay's speed changes and restarts ahead of a spectated frame. They go through the
// same methods a test calls, so a replay that is itself recorded stores them again.
void CHeadlessMatch::ApplyPlaybackChanges()
{
    SImpl &impl = *m_impl;
    if (impl.replay == nullptr)
        return;
    const std::vector<SPlaybackChange> &changes = impl.replay->playback;
    for (; impl.nextPlayback < changes.size() && changes[impl.nextPlayback].frame <= impl.framesRun;
         ++impl.nextPlayback)
    {
        if (changes[impl.nextPlayback].restart)
            RestartSpectating();
        else
            SetPlaybackSpeed(changes[impl.nextPlayback].speed);
    }
}

// The order matters for opponentStream as well: it is declared after the screen, so without the
// reset it would be destroyed while the screen still held the controller subscribed to it.
CHeadlessMatch::~CHeadlessMatch()
{
    // The controllers and the sides' models go before the bundles they point into.
    m_impl->screen.reset();
}

// Runs one frame and returns the steps the screen made of it, which can differ from the number
// asked for. A number below 1 or above kMaxStepsPerFrame returns 0 and leaves the match untouched.
std::int32_t CHeadlessMatch::RunFrame(std::int32_t steps)
{
    SImpl &impl = *m_impl;
    if (steps < 1 || steps > CGameScreen::kMaxStepsPerFrame)
        return 0;
    // The screen counts whole steps of frame time; the frame's time is the steps' own.
    GameTime frame;
    frame.elapsed = static_cast<float>(steps) * CGameScreen::kStepSeconds;
    if (!impl.start.spectate.empty())
    {
        // A spectated frame: the frame time it is given, the steps the playback speed makes of it.
        ApplyPlaybackChanges();
        // Tested after the playback changes, because a restart among them can fail to open its
        // screen.
        if (impl.screen == nullptr || !m_startError.empty())
            return 0;
        impl.screen->Process(frame);
        ++impl.framesRun;
        // Stores the steps asked for, not those run, since the playback speed can make the two
        // differ. A replay gives the same frame time and repeats the speed changes, which leads to
        // the same steps.
        if (impl.record != nullptr)
            impl.record->frames.push_back(steps);
        const std::int32_t ran = impl.screen->GetStepsLastFrame();
        const bool playedOut = std::all_of(impl.spectators->begin(), impl.spectators->end(),
                                           [](const Replays::CSpectateClient &client) {
                                               return client.GetPendingCount() == 0;
                                           });
        // Counts on while both clients have nothing pending; a frame that ends with data still
        // waiting sets it back to 0.
        impl.stepsPlayedOut = playedOut ? impl.stepsPlayedOut + static_cast<std::uint64_t>(ran) : 0;
        return ran;
    }
    impl.ApplyPanelCommands();
    impl.screen->Process(frame);
    const std::int32_t ran = impl.screen->GetStepsLastFrame();
    // A live frame stores the steps it ran, and RunRecordedFrames asks for that number again.
    if (impl.record != nullptr)
        impl.record->frames.push_back(ran);
    return ran;
}

// Keeps the first departure, as later differences may just follow from it. A step of 0 means that
// none was found, and IsOver is true once one is set.
void CHeadlessMatch::Depart(std::uint64_t step, const std::string &part)
{
    if (m_departureStep != 0)
        return;
    m_departureStep = step;
    m_departurePart = part;
}

// Takes the records of both sides and the relay claims. The message is stored before it is
// compared, so the recording of a departing run also holds the record that differed.
void CHeadlessMatch::Sent(const SMatchMessage &message)
{
    SImpl &impl = *m_impl;
    if (impl.record != nullptr)
        impl.record->messages.push_back(message);
    CheckSent(message);
    if (impl.sentObserver)
        impl.sentObserver(message);
}

// Compares a message with the next recorded one by step, side, bytes and kind. Order counts: if a
// recorded message is not sent this time, the difference shows when a later one is compared in its
// place.
void CHeadlessMatch::CheckSent(const SMatchMessage &sent)
{
    SImpl &impl = *m_impl;
    if (impl.replay == nullptr)
        return;
    if (impl.nextSent >= impl.expectedSent.size())
    {
        Depart(sent.step, "sent record (none recorded)");
        return;
    }
    const SMatchMessage &expected = *impl.expectedSent[impl.nextSent++];
    if (expected.step != sent.step || expected.side != sent.side || expected.bytes != sent.bytes ||
        expected.kind != sent.kind)
        Depart(sent.step, "sent record");
}

// 0 once the recorded hashes have been compared. More means that the run ended early or did not
// meet a recorded step; without a replay it is 0 as well.
std::size_t CHeadlessMatch::GetUncheckedHashes() const
{
    const SImpl &impl = *m_impl;
    return impl.replay != nullptr ? impl.replay->hashes.size() - impl.nextHash : 0;
}

// Runs the recording's frames from the first one and returns the steps run. The limit is tested
// between frames, so the total can pass it: with a limit of 10 and frames of 4 steps, 12 are run.
std::uint64_t CHeadlessMatch::RunRecordedFrames(std::uint64_t stepLimit)
{
    SImpl &impl = *m_impl;
    std::uint64_t steps = 0;
    if (impl.replay == nullptr)
        return 0;
    for (std::size_t frame = 0; frame < impl.replay->frames.size() && !IsOver() && steps < stepLimit; ++frame)
    {
        const std::int32_t wanted = impl.replay->frames[frame];
        // A frame that ran no step still runs the controllers' frame update.
        if (wanted == 0)
        {
            // RunFrame refuses 0 steps, so this frame is made here, with no time elapsed and the
            // same order of panel actions first.
            impl.ApplyPanelCommands();
            impl.screen->Process(GameTime());
            if (impl.record != nullptr)
                impl.record->frames.push_back(0);
            continue;
        }
        steps += static_cast<std::uint64_t>(RunFrame(wanted));
    }
    return steps;
}

std::uint64_t CHeadlessMatch::RunToEnd(std::int32_t stepsPerFrame, std::uint64_t stepLimit)
{
    std::uint64_t steps = 0;
    while (!IsOver() && steps < stepLimit)
    {
        const std::int32_t ran = RunFrame(stepsPerFrame);
        // A frame without a step would otherwise repeat for ever when the match stands still. A
        // stepsPerFrame that RunFrame refuses ends the loop here too.
        if (ran <= 0)
            break;
        steps += static_cast<std::uint64_t>(ran);
    }
    return steps;
}

bool CHeadlessMatch::IsOver() const
{
    // Tested first because a refused start may have left no screen, which the live tests below
    // need.
    if (!m_startError.empty() || m_departureStep != 0)
        return true;
    // A spectated match is also over once both streams are played out and the end delay has run.
    if (!m_impl->start.spectate.empty() && m_impl->stepsPlayedOut >= kPlayedOutSteps)
        return true;
    // A relay's match is over when its result is settled: a side's claim waits for the relay.
    if (m_impl->start.relayedDefeats)
        return m_impl->screen->IsResultReported();
    for (std::int32_t side = 0; side < 2; ++side)
    {
        const CGame *game = m_impl->screen->GetGame(side);
        // A side that lost all its lives stops; a match screen would show its end from there.
        if (game != nullptr && (game->IsMatchOver() || game->IsStopped()))
            return true;
    }
    return false;
}

// The current screen's count, which starts again after a restart (see GetSpectatedSteps). It needs
// a screen.
std::uint64_t CHeadlessMatch::GetStepCount() const
{
    return m_impl->screen->GetStepCount();
}

std::size_t CHeadlessMatch::GetUnappliedMessages() const
{
    return m_impl->receiving != nullptr ? m_impl->receiving->GetPendingCount() : 0;
}

// Queues the message for the opponent's side; it is applied when its step comes, or in the next
// step if that has passed. The message's own side is not looked at, and with an opponent that
// receives no messages it is dropped.
void CHeadlessMatch::Deliver(const SMatchMessage &message)
{
    if (m_impl->receiving != nullptr)
        m_impl->receiving->Add(message);
}

void CHeadlessMatch::QueueCommand(const SLocalCommand &command)
{
    SImpl &impl = *m_impl;
    // The search starts at nextCommand, so a command for a step already run is not put among the
    // passed ones: it becomes the next to apply. Commands with equal steps keep the order they
    // were queued in.
    const auto later = std::upper_bound(impl.commands.begin() + static_cast<std::ptrdiff_t>(impl.nextCommand),
                                        impl.commands.end(), command.step,
                                        [](std::uint64_t step, const SLocalCommand &queued) { return step < queued.step; });
    impl.commands.insert(later, command);
}

// Puts a wave into a side's queue right away and returns false for an unknown set or side. It is
// not reported through sendLocal, unlike the send command.
bool CHeadlessMatch::QueueWave(std::int32_t side, const std::string &zorbSet, bool ownSideQueue)
{
    SImpl &impl = *m_impl;
    const SZorbSetInfo *set = impl.zorbSets->GetInfo(zorbSet + ".zorbset");
    if (set == nullptr || (side != 0 && side != 1))
        return false;
    // Numbered as the side's own sends (own queue) or as the opponent's sends onto it.
    CGameSystemPointers &sender = *impl.sides[static_cast<std::size_t>(ownSideQueue ? side : 1 - side)];
    if (sender.m_pGameProfile == nullptr)
        return false;
    impl.sides[static_cast<std::size_t>(side)]->m_pRoundManager->SendZorbWave(
        sender.m_pGameProfile->TakeSendId(ownSideQueue), *set, false, false, false, ownSideQueue);
    return true;
}

// Replaces an earlier observer; an empty function turns it off.
void CHeadlessMatch::SetSentObserver(std::function<void(const SMatchMessage &)> observer)
{
    m_impl->sentObserver = std::move(observer);
}

// Applies the local player's commands that are due, in list order. One that is refused is skipped
// and those behind it still run; an action without a branch here does nothing.
void CHeadlessMatch::SImpl::ApplyCommands(std::uint64_t step)
{
    CGameSystemPointers &local = *sides[static_cast<std::size_t>(start.localSide)];
    for (; nextCommand < commands.size() && commands[nextCommand].step <= step; ++nextCommand)
    {
        SLocalCommand command = commands[nextCommand];
        if (command.action == "panel")
            continue; // between frames, in ApplyPanelCommands
        // Stored with the step it is applied in: a command for step 10 that is met in step 12 is
        // recorded as 12, where a replay then applies it.
        command.step = step;
        // Recorded before the outcome is known, so a refused command is in the recording too and
        // is tried again in a replay.
        if (record != nullptr)
            record->commands.push_back(command);
        if (command.action == "build" && local.m_pTowerFactory != nullptr && local.m_pMap != nullptr)
        {
            CBaseTower *tower = local.m_pTowerFactory->InstantiateByName(command.tower + ".tower");
            if (tower == nullptr)
                continue;
            // Positions are offsets from the board's centre: with the centre at 300, 200, an
            // offset of 40, -25 gives 340, 175.
            const CVec2 position = local.m_pMap->GetBoardCentre() + CVec2(command.x, command.y);
            tower->SetPosition(position.x, position.y);
            // The placement screen's test, as a player's placement passes it; the price is not taken.
            if (!CTowerPlacementScreen::CanPlaceTower(&local, tower, local.m_pMap, {}, 0, false).placeable)
            {
                QX_PRINT("Local tower '%s' refused where it was placed", command.tower.c_str());
                // Has to come before the delete, as it is handed the tower itself.
                if (local.m_pAircraftManager != nullptr)
                    local.m_pAircraftManager->DiscardWaiting(*tower);
                delete tower;
                continue;
            }
            local.m_pTowerManager->ConfirmPlacement(*tower, local.m_pAircraftManager);
            local.m_pTowerManager->PlayPlaceSound();
        }
        else if (command.action == "send")
        {
            // The send panel's send onto the opponent's side, reported to the other device; the price is not
            // taken.
            const SZorbSetInfo *set = zorbSets->GetInfo(command.tower + ".zorbset");
            CGameSystemPointers &opponent = *sides[static_cast<std::size_t>(1 - start.localSide)];
            if (set == nullptr)
            {
                QX_PRINT("Local send of '%s' refused: no such Zorb set", command.tower.c_str());
                continue;
            }
            // The same id goes to the wave here and into the record, so both devices number the
            // wave alike.
            const std::uint32_t waveId = local.m_pGameProfile->TakeSendId(false);
            opponent.m_pRoundManager->SendZorbWave(waveId, *set, false, false, false, false);
            SOpponentSentZorbWave sent;
            sent.ZorbSetType = static_cast<std::int32_t>(set->type);
            sent.WaveID = static_cast<std::int32_t>(waveId);
            if (sendLocal)
                sendLocal(sent);
        }
        else if (command.action == "card")
        {
            // A Zorb card of the hand played onto the opponent's side and reported; the hand is not drawn.
            const SBattleCardInfo *card = cards->GetInfo(command.tower, false);
            CGameSystemPointers &opponent = *sides[static_cast<std::size_t>(1 - start.localSide)];
            if (card == nullptr)
            {
                QX_PRINT("Local card '%s' refused: no such card", command.tower.c_str());
                continue;
            }
            // The id is looked at first and taken once the wave is really sent. A refused card
            // therefore uses up no id and the numbers of later sends do not shift.
            const std::uint32_t waveId = local.m_pGameProfile->PeekSendId(false);
            if (!opponent.m_pRoundManager->SendCardZorbWave(waveId, card, false, false))
            {
                QX_PRINT("Local card '%s' refused: it sends no Zorbs", command.tower.c_str());
                continue;
            }
            local.m_pGameProfile->TakeSendId(false);
            SOpponentSentCardZorbWave sent;
            sent.WaveID = static_cast<std::int32_t>(waveId);
            sent.CardName = card->name;
            if (sendLocal)
                sendLocal(sent);
        }
        else if (command.action == "power")
        {
            // The power bar's play at the offset from the target board's centre; its charge is not taken.
            CPowerFactory *powers = local.m_pPowerFactory;
            const std::uint64_t type = powers != nullptr ? powers->StringToFlag(kPowerTypeTable, command.tower) : 0;
            // Used as an index, so targetSide must be 0 or 1.
            CGameSystemPointers &target = *sides[static_cast<std::size_t>(command.targetSide)];
            // Without a power factory the type is 0, so the first test stops the line before
            // powers is used.
            if (type == 0 || powers->GetInfoForType(type) == nullptr || target.m_pMap == nullptr)
            {
                QX_PRINT("Local power '%s' refused: no such power", command.tower.c_str());
                continue;
            }
            const CVec2 position = target.m_pMap->GetBoardCentre() + CVec2(command.x, command.y);
            powers->FirePowerTasks(type, position, start.localSide, command.targetSide, 0, true);
        }
        else if (command.action == "ability")
        {
            // The ability button's action on a tower's (or aircraft's) weapon slot.
            SPanelAction ability;
            // The command's fields are reused here: a path other than 0 means an aircraft's
            // ability, and targetSide carries the action's value.
            ability.kind = command.path != 0 ? SPanelAction::eKind::UseAircraftAbility : SPanelAction::eKind::UseAbility;
            ability.towerId = static_cast<std::uint32_t>(command.towerId);
            ability.value = command.targetSide;
            // The action goes to the free function with the sides set up here, not through the
            // screen's ApplyPanelAction as the recorded panel actions do.
            SPanelActionSides abilitySides;
            abilitySides.local = &local;
            abilitySides.sendRecord = sendLocal;
            ::ApplyPanelAction(abilitySides, ability);
        }
        else if (command.action == "touch")
        {
            if (local.m_pMap == nullptr)
                continue;
            STowerTouch touch;
            touch.position = local.m_pMap->GetBoardCentre() + CVec2(command.x, command.y);
            // The release point equals the touch point, so the touch is a tap without a drag.
            touch.releasePosition = touch.position;
            touch.released = command.released;
            touch.mode = command.touchMode;
            local.m_pTowerManager->HandleInput(touch);
            if (local.m_pAircraftManager != nullptr)
                local.m_pAircraftManager->SteerToTouch(touch);
        }
        else if (command.action == "claim")
        {
            if (auto *player = dynamic_cast<CPlayerGameController *>(screen->GetController(start.localSide)))
                player->ClaimCollectables({command.collectable});
        }
        else if (command.action == "upgrade")
        {
            for (CBaseTower *tower : local.m_pTowerManager->GetObjects())
                if (tower != nullptr && tower->GetId() == static_cast<std::uint32_t>(command.towerId))
                {
                    local.m_pTowerManager->UpgradeTower(tower, command.path, true, true, true);
                    // Leaves the loop straight after the upgrade, so the list is not walked on if
                    // the upgrade changed it. An id without a tower does nothing.
                    break;
                }
        }
    }
}

void CHeadlessMatch::SImpl::ApplyPanelCommands()
{
    // Runs between frames, so this is the last step completed: an action recorded at step 12 is
    // applied once 12 steps have run and before the 13th.
    const std::uint64_t ran = screen->GetStepCount();
    for (; nextPanelCommand < commands.size() && commands[nextPanelCommand].step <= ran; ++nextPanelCommand)
    {
        const SLocalCommand &command = commands[nextPanelCommand];
        if (command.action != "panel")
            continue;
        // A copy, since the points below may be shifted and the list has to keep the recorded
        // ones.
        SPanelAction action = command.panel;
        const CMap *map = command.fromBoardCentre ? sides[static_cast<std::size_t>(start.localSide)]->m_pMap : nullptr;
        if (map != nullptr)
        {
            // With fromBoardCentre set, the point is an offset and becomes a board position here.
            // The second point is shifted for a patrol alone.
            action.a += map->GetBoardCentre();
            if (action.kind == SPanelAction::eKind::Patrol)
                action.b += map->GetBoardCentre();
        }
        // A refusal is logged and the remaining actions still run; it does not count as a
        // departure by itself.
        if (!screen->ApplyPanelAction(action))
            QX_PRINT("Recorded panel action of kind %d refused at step %llu", static_cast<int>(command.panel.kind),
                     static_cast<unsigned long long>(ran));
    }
}

// Needs a screen, so check for a start error first: a refused spectated start may have made none.
CGameScreen &CHeadlessMatch::GetScreen() const
{
    return *m_impl->screen;
}
