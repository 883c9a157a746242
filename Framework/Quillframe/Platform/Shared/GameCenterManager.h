#pragma once

#include <functional>
#include <string>

struct SGameCenterPlayer;

// The game's Game Center glue over the web API. This layer cannot reach the web API: whoever wires the web API
// installs the sender of the identifier merge. Main thread only.
class CGameCenterManager
{
public:
    using tMergeSender = std::function<void(const std::string &firstIdentifier, const std::string &secondIdentifier)>;

    // An empty sender sends nothing.
    static void SetMergeSender(tMergeSender sender);
    // Merges the signed-in player's older Game Center identifier (playerID) with the team-scoped one into the
    // open account; nothing while nobody is signed in or no sender is installed.
    static void UserLinkGamecenterMerge(const SGameCenterPlayer &player);
};
