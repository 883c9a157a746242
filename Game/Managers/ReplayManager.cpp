/*
 * Starts the manager with a liveness flag of its own.
 */
#include "Game/Managers/ReplayManager.h"

namespace Replays
{
CReplayManager::CReplayManager() : m_alive(std::make_shared<bool>(true)) {}

CReplayManager::~CReplayManager() = default;
} // namespace Replays
