#pragma once

// The game's Game Center glue over the web API.
// Stand-in: sends no identifier merge yet (the user module's merge request is not built).
class CGameCenterManager
{
public:
    // Merges the player's older Game Center identifier into the open account.
    static void UserLinkGamecenterMerge() {}
};
