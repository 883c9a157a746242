#include "Game/Managers/ReplayManager.h"

namespace Replays
{
CReplayManager::~CReplayManager() = default;
} // namespace Replays
