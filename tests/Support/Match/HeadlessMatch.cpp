#include "Support/Match/HeadlessMatch.h"

#include "Events/EventManager.h"
#include "Game/Data/TrackList.h"
#include "Game/Events/GameNetTickMessage.h"
#include "Game/Events/LegacyMatchMessages.h"
#include "Game/Events/NetworkEventRecords.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Factories/ZorbFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Managers/ReplayManager.h"
#include "Game/Managers/TournamentSearch.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Managers/ZorbManager.h"
#include "Game/Objects/Game/CommandQueueGameController.h"
#include "Game/Objects/Game/DisconnectHelper.h"
#include "Game/Objects/Game/DisconnectTracker.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/NetworkGameController.h"
#include "Game/Objects/Game/PlayerGameController.h"
#include "Game/Objects/Maps/Paths/PathManager.h"
#include "Game/Objects/Maps/SimulationMetrics.h"
#include "Game/Objects/Profile/CardShuffle.h"
#include "Game/Objects/Profile/Guilds/ChatSystemManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Waves/RoundManager.h"
#include "Game/Objects/Weapons/ManualWeaponManager.h"
#include "Game/Screens/GameScreen.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstdlib>
#include <sstream>

namespace
{
// The opponent's side replaying the messages it received, each in the step it was applied in, after the
// side's own step (where a live or recorded opponent's records are applied too).
class CReplayedOpponentController : public CNetworkGameController
{
public:
    CReplayedOpponentController(std::int32_t side, const std::vector<SMatchMessage> &messages,
                                const CGameScreen &screen)
        : CNetworkGameController(side, nullptr), m_screen(screen)
    {
        for (const SMatchMessage &message : messages)
        {
            if (message.received && message.side == side)
                m_messages.push_back(&message);
        }
    }

    void StepUpdate(const GameTime &time) override
    {
        CNetworkGameController::StepUpdate(time);
        const std::uint64_t step = m_screen.GetStepCount();
        while (m_next < m_messages.size() && m_messages[m_next]->step <= step)
        {
            const SMatchMessage &message = *m_messages[m_next++];
            if (message.step != step)
                continue; // a step this side never ran
            NetworkMessageTranslator(GetEventManager(), LegacyNet::CGameEventNetworkMessage(message.bytes),
                                     LegacyNet::CGameNetTickMessage());
            ++m_applied;
        }
    }

    std::size_t GetUnapplied() const { return m_messages.size() - m_applied; }

private:
    const CGameScreen &m_screen;
    std::vector<const SMatchMessage *> m_messages;
    std::size_t m_next = 0;
    std::size_t m_applied = 0;
};

// One side's bundle with the managers and the factories a match builds from.
std::unique_ptr<CGameSystemPointers> MakeSide(const IBasePointers &engine, CGiftingManager &gifting)
{
    IBasePointers base(engine);
    base.m_pEventManager = new CEventManager();
    auto bundle = std::make_unique<CGameSystemPointers>(
        base, new CPlayerProfileV1(), nullptr, new CZorbManager(), new CWeaponTaskManager(), new CTowerManager(),
        new CRoundManager(), new CPathManager(), new CAircraftManager(), new CManualWeaponManager(), nullptr,
        new CTowerFactory(), new CWeaponFactory(), new CZorbFactory(), nullptr, nullptr, new CRoundFactory(),
        new CUpgradeFactory(), nullptr, nullptr, nullptr, nullptr, &gifting, new CPremiumItemsManager(),
        new CDisconnectTracker(), new CDisconnectHelper(), new CChatSystemManager(), new Replays::CReplayManager(),
        new CTournamentSearch());
    bundle->m_pRoundFactory->Equip(bundle.get(), engine.m_pTextureManager, engine.m_pFileIO);
    bundle->m_pZorbFactory->Equip(bundle.get(), engine.m_pTextureManager, engine.m_pFileIO);
    bundle->m_pTrackList = new CTrackList();
    bundle->m_pTrackList->Load(engine.m_pFileIO);
    return bundle;
}
} // namespace

struct CHeadlessMatch::SImpl
{
    SMatchStart start;
    SMatchRecording *record = nullptr;
    const SMatchRecording *replay = nullptr;
    std::unique_ptr<CDesktopFileIO> fileIO;
    std::unique_ptr<CTextureLoader> loader;
    std::unique_ptr<CTextureManager> textures;
    std::array<CGiftingManager, 2> gifting;
    std::array<std::unique_ptr<CGameSystemPointers>, 2> sides;
    std::unique_ptr<CEventManager> opponentStream;
    std::unique_ptr<CGameScreen> screen;
    std::array<CMatchStateHasher, 2> hashers;
    CReplayedOpponentController *replayed = nullptr;
    std::size_t nextSeed = 0;
    std::uint32_t liveSeed = 0;
};

CHeadlessMatch::CHeadlessMatch(const std::string &sourceDir, const std::string &scratchDir,
                               const SMatchStart &start, SMatchRecording *record, const SMatchRecording *replay)
    : m_impl(std::make_unique<SImpl>())
{
    SImpl &impl = *m_impl;
    impl.start = replay != nullptr ? replay->start : start;
    impl.record = record;
    impl.replay = replay;
    impl.liveSeed = impl.start.firstSeed;
    if (record != nullptr)
        *record = SMatchRecording {impl.start, {}, {}, {}};

    setenv("XDG_DATA_HOME", (scratchDir + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (scratchDir + "/cache").c_str(), 1);
    impl.fileIO = std::make_unique<CDesktopFileIO>("zgmatch", sourceDir);
    impl.loader = std::make_unique<CTextureLoader>(impl.fileIO.get());
    impl.textures = std::make_unique<CTextureManager>(impl.loader.get(), impl.fileIO.get());
    IBasePointers engine;
    engine.m_pFileIO = impl.fileIO.get();
    engine.m_pTextureManager = impl.textures.get();
    for (std::size_t side = 0; side < 2; ++side)
        impl.sides[side] = MakeSide(engine, impl.gifting[side]);

    CardShuffleGenerator().seed(impl.start.cardShuffleSeed);
    SGameScreenPacket packet;
    packet.gameModeFiles = impl.start.modeFiles;
    packet.mapName = impl.start.mapName;
    packet.onlineMatch = false;
    for (SPlayerMatchInfo &player : packet.players)
        player.towerLoadout = impl.start.towers;
    if (!impl.start.rulesJson.empty())
    {
        json_spirit::mValue rules;
        if (json_spirit::read(impl.start.rulesJson, rules) && rules.type() == json_spirit::obj_type)
            packet.additionalRules = rules.get_obj();
    }

    impl.screen = std::make_unique<CGameScreen>();
    impl.screen->SetBundle(0, impl.sides[0].get());
    impl.screen->SetBundle(1, impl.sides[1].get());
    const float width = static_cast<float>(SimulationMetrics::kLogicalWidth);
    const float height = static_cast<float>(SimulationMetrics::kLogicalHeight);
    const std::array<std::array<float, 4>, 2> boards {
        {{0.0f, width / 2.0f, 0.0f, height}, {width / 2.0f, width, 0.0f, height}}};
    SImpl *self = &impl;
    impl.screen->StartMatch(packet, impl.start.localSide, boards, [this, self](eSeedKind) {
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
    impl.screen->SetAutoStartRounds(true);

    const std::int32_t local = impl.start.localSide;
    const std::int32_t opponent = 1 - local;
    for (std::int32_t side = 0; side < 2; ++side)
    {
        impl.screen->GetGame(side)->SetRecordSink([self, side](const SNetworkEventData &sent) {
            if (self->record == nullptr)
                return;
            std::ostringstream bytes;
            sent.WriteBinary(bytes);
            // The screen counts a step from its start: records sent in a step carry its number.
            self->record->messages.push_back({self->screen->GetStepCount(), side, false, bytes.str()});
        });
    }
    impl.screen->GetGame(local)->SetEmptyRegionSync(impl.start.regionSync, impl.start.regionSyncInterval,
                                                    impl.start.regionSyncMinTowers);
    if (auto *player = dynamic_cast<CPlayerGameController *>(impl.screen->GetController(local)))
    {
        player->SetTickSink([](const LegacyNet::CGameNetTickMessage &) {});
        player->SetLatencySource([] { return 0.0; });
    }

    impl.opponentStream = std::make_unique<CEventManager>();
    std::unique_ptr<CNetworkGameController> controller;
    if (!impl.start.opponentCommands.empty())
    {
        controller = std::make_unique<CCommandQueueGameController>(opponent, nullptr, impl.start.opponentCommands);
    }
    else
    {
        static const std::vector<SMatchMessage> kNone;
        auto replayed = std::make_unique<CReplayedOpponentController>(
            opponent, replay != nullptr ? replay->messages : kNone, *impl.screen);
        impl.replayed = replayed.get();
        controller = std::move(replayed);
    }
    controller->Subscribe(impl.opponentStream.get());
    impl.screen->SetController(opponent, std::move(controller));

    impl.screen->SetStepObserver([this, self](std::uint64_t) {
        if (!m_stepObserver)
            return;
        std::array<SSideHash, 2> hashes;
        for (std::int32_t side = 0; side < 2; ++side)
            hashes[side] = self->hashers[side].Hash(*self->screen->GetGame(side));
        m_stepObserver(self->screen->GetStepCount(), hashes);
    });
}

CHeadlessMatch::~CHeadlessMatch()
{
    // The controllers and the sides' models go before the bundles they point into.
    m_impl->screen.reset();
}

std::int32_t CHeadlessMatch::RunFrame(std::int32_t steps)
{
    SImpl &impl = *m_impl;
    if (steps < 1 || steps > CGameScreen::kMaxStepsPerFrame)
        return 0;
    // The screen counts whole steps of frame time; the frame's time is the steps' own.
    GameTime frame;
    frame.elapsed = static_cast<float>(steps) * CGameScreen::kStepSeconds;
    const std::int32_t ran = impl.screen->RunFrame(frame);
    if (impl.record != nullptr)
        impl.record->frames.push_back(ran);
    return ran;
}

std::uint64_t CHeadlessMatch::RunToEnd(std::int32_t stepsPerFrame, std::uint64_t stepLimit)
{
    std::uint64_t steps = 0;
    while (!IsOver() && steps < stepLimit)
    {
        const std::int32_t ran = RunFrame(stepsPerFrame);
        if (ran <= 0)
            break;
        steps += static_cast<std::uint64_t>(ran);
    }
    return steps;
}

bool CHeadlessMatch::IsOver() const
{
    for (std::int32_t side = 0; side < 2; ++side)
    {
        const CGame *game = m_impl->screen->GetGame(side);
        // A side that lost all its lives stops; a match screen would show its end from there.
        if (game != nullptr && (game->IsMatchOver() || game->IsStopped()))
            return true;
    }
    return false;
}

std::uint64_t CHeadlessMatch::GetStepCount() const
{
    return m_impl->screen->GetStepCount();
}

std::size_t CHeadlessMatch::GetUnappliedMessages() const
{
    return m_impl->replayed != nullptr ? m_impl->replayed->GetUnapplied() : 0;
}

CGameScreen &CHeadlessMatch::GetScreen() const
{
    return *m_impl->screen;
}
