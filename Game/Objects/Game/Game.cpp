/*
 * Defines the virtual destructor and a step that does nothing.
 */
#include "Game/Objects/Game/Game.h"

CGame::~CGame() = default;

void CGame::Update(const float &)
{
}
