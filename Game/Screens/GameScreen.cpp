/*
 * Runs a two-sided match in fixed steps. StartMatch builds a model for each side that has a
 * bundle, seeds and starts them, and gives the local side its controller; from then on Process
 * feeds frame times to RunFrame, which turns them into calls of Step. The bundles' task sides
 * point into the shared m_matchSides, so a bundle must be set before StartMatch and stay alive
 * until it is taken out or the screen is gone. A loss event from the local side's event manager
 * ends both matches through HandleEvent.
 */
#include "Game/Screens/GameScreen.h"

#include "Game/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Objects/Game/GameController.h"
#include "Game/Objects/Game/PlayerGameController.h"
#include "Game/Objects/Waves/RoundManager.h"

#include <utility>

namespace
{
// Frame times are floats: a frame of exactly one step must give one step.
constexpr double kStepTolerance = 1.0e-6;
} // namespace

CGameScreen::CGameScreen() : CBaseScreen(kScreenName)
{
}

CGameScreen::~CGameScreen()
{
    // Controllers were handed the models' raw pointers, so they go first. The bundles outlive the
    // screen, and SetBundle with null clears their pointers into m_matchSides.
    for (std::unique_ptr<CGameController> &controller : m_controllers)
        controller.reset();
    for (std::unique_ptr<CGame> &game : m_games)
        game.reset();
    for (std::int32_t side = 0; side < 2; ++side)
        SetBundle(side, nullptr);
}

void CGameScreen::SetBundle(std::int32_t side, CGameSystemPointers *bundle)
{
    if (!IsSide(side))
        return;
    // The old bundle is unlinked before the new one is stored, so it keeps no pointer to this
    // match; setting the same bundle again links it anew.
    if (m_bundles[side] != nullptr)
        m_bundles[side]->m_taskSide.match = nullptr;
    m_bundles[side] = bundle;
    m_matchSides.sides[side] = nullptr;
    if (bundle == nullptr)
        return;
    bundle->m_taskSide.sideIndex = side;
    bundle->m_taskSide.match = &m_matchSides;
    m_matchSides.sides[side] = &bundle->m_taskSide;
}

void CGameScreen::SetLocalSide(std::int32_t side)
{
    m_matchSides.localSide = IsSide(side) ? side : -1;
}

void CGameScreen::SetGame(std::int32_t side, std::unique_ptr<CGame> game)
{
    if (IsSide(side))
        m_games[side] = std::move(game);
}

void CGameScreen::SetController(std::int32_t side, std::unique_ptr<CGameController> controller)
{
    if (!IsSide(side))
        return;
    m_controllers[side] = std::move(controller);
    // The model is passed on at this point, so SetGame has to come first; a model set later does
    // not reach a controller already in place.
    if (m_controllers[side] != nullptr)
        m_controllers[side]->SetGame(m_games[side].get());
}

CGameSystemPointers *CGameScreen::GetBundle(std::int32_t side) const
{
    return IsSide(side) ? m_bundles[side] : nullptr;
}

CGame *CGameScreen::GetGame(std::int32_t side) const
{
    return IsSide(side) ? m_games[side].get() : nullptr;
}

CGameController *CGameScreen::GetController(std::int32_t side) const
{
    return IsSide(side) ? m_controllers[side].get() : nullptr;
}

bool CGameScreen::StartMatch(const SGameScreenPacket &packet, std::int32_t localSide,
                             const std::array<std::array<float, 4>, 2> &boards, tSeedSource seeds)
{
    // Stored before the models are made, as each CGame gets a pointer into m_packet.players.
    m_packet = packet;
    SetLocalSide(localSide);
    for (std::int32_t side = 0; side < 2; ++side)
    {
        m_controllers[side].reset();
        m_games[side].reset();
        if (m_bundles[side] == nullptr)
            continue;
        // Until a network controller says the side is played on the other device.
        m_bundles[side]->m_taskSide.decidedOnPeer = false;
        m_bundles[side]->m_taskSide.lastPlayerDamageId = 0;
        // While watching, localSide is -1 and matches neither side, so both count as remote.
        const std::int32_t remote = side == m_matchSides.localSide ? 0 : 1;
        // The opponent's towers and aircraft act on its records, not on this device's input.
        for (CTowerManager *towers : {m_bundles[side]->m_pTowerManager,
                                      static_cast<CTowerManager *>(m_bundles[side]->m_pAircraftManager)})
            if (towers != nullptr)
                towers->SetRemote(remote != 0);
        m_games[side] = std::make_unique<CGame>(m_bundles[side], remote, &m_packet.players[side]);
        SGameScreenPacket copy(m_packet);
        copy.sideIndex = side;
        copy.boardRect = boards[side];
        m_games[side]->Init(copy);
        m_games[side]->SetSeedSource(seeds);
    }
    if (m_games[0] != nullptr || m_games[1] != nullptr)
    {
        // Both tracks generate the same rounds: one draw seeds both.
        CGame &first = m_games[0] != nullptr ? *m_games[0] : *m_games[1];
        // Drawn once both models have the seed source and before either starts. A second draw
        // could return another number and let the two sides' rounds differ.
        const std::uint32_t roundSeed = first.DrawSeed(eSeedKind::RoundFactory);
        for (CGameSystemPointers *bundle : m_bundles)
            if (bundle != nullptr && bundle->m_pRoundFactory != nullptr)
                bundle->m_pRoundFactory->SetSeed(roundSeed);
    }
    bool started = true;
    // A refusal does not end the loop: the other side is still started, and the result is false if
    // either refused.
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr && !game->StartGame())
            started = false;
    const std::int32_t local = m_matchSides.localSide;
    CObserver<CLostGameEvent>::Subscribe(IsSide(local) && m_bundles[local] != nullptr ? m_bundles[local]->m_pEventManager
                                                                                     : nullptr);
    if (IsSide(local) && m_games[local] != nullptr)
        SetController(local, std::make_unique<CPlayerGameController>());
    return started;
}

void CGameScreen::Step()
{
    GameTime step;
    step.elapsed = kStepSeconds;
    ++m_stepCount;
    // Count times step length, so no rounding error adds up over a long match. The count is not
    // reset between matches.
    step.total = static_cast<double>(m_stepCount) * static_cast<double>(kStepSeconds);
    for (std::int32_t side = 0; side < 2; ++side)
    {
        CGame *game = m_games[side].get();
        // The next round is started ahead of the model's update, so its first update falls in this
        // same step.
        if (game != nullptr && m_autoStartRounds && game->IsBetweenRounds() && !game->IsStopped() &&
            !game->IsMatchOver() && m_bundles[side] != nullptr)
            m_bundles[side]->m_pRoundManager->StartNextRound();
        if (game != nullptr)
            game->Update(step.elapsed);
        if (m_controllers[side] != nullptr)
            m_controllers[side]->StepUpdate(step);
    }
    if (m_stepObserver)
        m_stepObserver(m_stepCount);
}

std::int32_t CGameScreen::RunFrame(const GameTime &frame)
{
    if (frame.elapsed > 0.0f)
        m_pendingSeconds += static_cast<double>(frame.elapsed);
    std::int32_t steps = 0;
    // A 0.05 s frame gives three steps. A 0.2 s frame runs six and leaves 0.1 s, which the check
    // below the loop drops; a remainder shorter than a step, such as 0.01 s, is kept for the next
    // frame. The tolerance can leave the remainder a hair under 0, which becomes 0.
    while (steps < kMaxStepsPerFrame && m_pendingSeconds + kStepTolerance >= static_cast<double>(kStepSeconds))
    {
        m_pendingSeconds -= static_cast<double>(kStepSeconds);
        Step();
        ++steps;
    }
    if (m_pendingSeconds < 0.0 || m_pendingSeconds + kStepTolerance >= static_cast<double>(kStepSeconds))
        m_pendingSeconds = 0.0;
    for (std::unique_ptr<CGameController> &controller : m_controllers)
        if (controller != nullptr)
            controller->FrameUpdate(frame);
    return steps;
}

// An unconfirmed online loss leaves both matches running; a later event with m_confirmed set ends
// them.
void CGameScreen::HandleEvent(CLostGameEvent *event, bool &)
{
    constexpr std::uint32_t kDisconnected = 3;
    if (event == nullptr || !IsSide(m_matchSides.localSide))
        return;
    // An online loss is final only once the relay confirms it; a disconnection never waits.
    if (m_packet.onlineMatch && !event->m_confirmed && event->m_reason != kDisconnected)
        return;
    for (std::unique_ptr<CGame> &game : m_games)
        if (game != nullptr)
            game->EndMatch();
}

void CGameScreen::Process(const GameTime &time)
{
    RunFrame(time);
}
