/*
 * Process and Clear have empty bodies, so calling them changes no state.
 */
#include "Game/Objects/Waves/RoundManager.h"

CRoundManager::~CRoundManager() = default;

void CRoundManager::Process(const GameTime &)
{
}

void CRoundManager::Clear()
{
}
