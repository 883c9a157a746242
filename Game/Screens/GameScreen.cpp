#include "Game/Screens/GameScreen.h"

#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameController.h"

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
    if (m_bundles[side] != nullptr)
        m_bundles[side]->m_weaponTaskSide.match = nullptr;
    m_bundles[side] = bundle;
    m_matchSides.sides[side] = nullptr;
    if (bundle == nullptr)
        return;
    bundle->m_weaponTaskSide.sideIndex = side;
    bundle->m_weaponTaskSide.match = &m_matchSides;
    m_matchSides.sides[side] = &bundle->m_weaponTaskSide;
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

void CGameScreen::Step()
{
    GameTime step;
    step.elapsed = kStepSeconds;
    ++m_stepCount;
    step.total = static_cast<double>(m_stepCount) * static_cast<double>(kStepSeconds);
    for (std::int32_t side = 0; side < 2; ++side)
    {
        if (m_games[side] != nullptr)
            m_games[side]->Update(step.elapsed);
        if (m_controllers[side] != nullptr)
            m_controllers[side]->StepUpdate(step);
    }
}

std::int32_t CGameScreen::RunFrame(const GameTime &frame)
{
    if (frame.elapsed > 0.0f)
        m_pendingSeconds += static_cast<double>(frame.elapsed);
    std::int32_t steps = 0;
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

void CGameScreen::Process(const GameTime &time)
{
    RunFrame(time);
}
