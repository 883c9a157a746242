#include "Game/Objects/Game/Game.h"

CGame::~CGame() = default;
