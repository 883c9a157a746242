/*
 * Default controller of a side: it keeps the side's pointer and ignores frames, steps and events
 * until overridden.
 */
#include "Game/Match/Side/GameController.h"

CGameController::~CGameController() = default;

void CGameController::FrameUpdate(const GameTime &)
{
}

void CGameController::StepUpdate(const GameTime &)
{
}

void CGameController::SetGame(CGame *game)
{
    m_pGame = game;
}

void CGameController::Subscribe(CEventManager *)
{
}
