/*
 * Keeps one process-wide merge callback and hands it a player's two identifiers; while no callback
 * is installed, or playerID is empty, a request is dropped silently.
 */
#include "Platform/Shared/GameCenterManager.h"

#include "Platform/Shared/GameCenterInterface.h"

namespace
{
CGameCenterManager::tMergeSender &MergeSender()
{
    static CGameCenterManager::tMergeSender sender;
    return sender;
}
}

void CGameCenterManager::SetMergeSender(tMergeSender sender)
{
    MergeSender() = std::move(sender);
}

void CGameCenterManager::UserLinkGamecenterMerge(const SGameCenterPlayer &player)
{
    const tMergeSender &sender = MergeSender();
    if (sender && !player.playerID.empty())
        sender(player.playerID, player.teamPlayerID);
}
