#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <cstdint>
#include <string>

// The screen data of the matchmaking screens ("RoomSelectScreen", "VeLOMatchmakingScreen",
// "CustomClubScreen"): what kind of match is wanted and where to go back to.
class SMatchMakingScreenData : public IScreenData
{
public:
    std::int32_t iGameMode = 0;
    bool bPatchMatch = false;
    bool bPrivate = false;
    // Look for invitations first.
    bool bCheckInvites = false;
    bool bAcceptedInvitation = false;
    // Id of the room in the room list; empty when the screen lets the player choose.
    std::string sRoomID;
    bool bWatchedAd = false;
    bool bUsedEntryTicket = false;
    std::string sBackScreen = "MainMenuScreen";
    std::int32_t iRoomIndex = 0;
    std::string sRoomName;
    // A room for new players (the match after a tutorial), in its two flags, and its entry cost.
    bool bNewPlayerRoom = false;
    bool bNewPlayerMatch = false;
    std::int32_t iEntryCost = 0;
};
