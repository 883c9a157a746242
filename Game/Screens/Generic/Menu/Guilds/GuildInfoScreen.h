#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Objects/Profile/Guilds/GuildInfo.h"

// The screen data of "GuildInfoScreen": the clan to show (only its id need be set; the screen fetches the rest)
// and whether the popup opens over the clan list (going back then reopens it).
struct SGuildInfoScreenData : public IScreenData
{
    NGuild::SGuildInfo sGuildInfo;
    bool bFromGuildList = false;
};
