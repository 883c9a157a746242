#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Guilds/ClanListCache.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/LeaderboardSettings.h"
#include "Game/Profile/Settings.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildCreateScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildRoster.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Match/Phone/AbilitiesSelectionScreen_Phone.h"
#include "Game/UI/Screens/Match/Tablet/AbilitiesSelectionScreen_Tablet.h"
#include "Game/UI/Screens/Match/Widescreen/AbilitiesSelectionScreen_Phone5.h"
#include "Game/Definitions/Settings/GiftingSettings.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Game/Definitions/Settings/Vorn2CrossPromoSettings.h"
#include "Platform/Shared/Core.h"

#include <gtest/gtest.h>

namespace
{
// Every launch case starts with the process-wide state a fresh launch of the program has: what the menu and its
// screens keep for the run (flags, remembered places and choices, the sign-in origin), the hooks a test may have
// put in (address openers, the quit handler, the support address, the analytics sink) and the feature switches a
// case turned on. An earlier case that stopped at a failed assertion cannot leave them behind.
class CFreshProcessStateListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        CMainMenuScreen::ResetProcessFlags();
        MainMenuFlags::cameFromOpenTournament = false;
        MainMenuFlags::cameFromReplayBrowser = false;
        MainMenuFlags::rememberedTournament = {};
        Tournament::GetReturnPoint() = Tournament::SReturnPoint();
        MainMenuFlags::afterSignInPending = false;
        QFAnalytics::Instance()->SetEventSink(nullptr);
        CMainMenuScreen::SetURLOpener(nullptr);
        CMainMenuScreen::SetQuitHandler(nullptr);
        CMainMenuScreen::SetSupportAddress("");
        CMainMenuScreen::SetNoticeClock({});
        CCore::SetURLOpener(nullptr);
        SetStorePageAddress("");
        SetInternetSkip(false);
        CRoomSelectScreen::ResetStatics();
        CZorbSpawningScreen::ResetRememberedChoices();
        CAbilitiesSelectionScreen_Phone::ResetRememberedPositions();
        CAbilitiesSelectionScreen_Phone5::ResetRememberedPositions();
        CAbilitiesSelectionScreen_Tablet::ResetRememberedPositions();
        ResetLatencyData();
        NGuild::SSettings::SetEnabled(false);
        NGuild::SSettings::GuildCreationEnabled = false;
        // The clan screens' list and limits, stamped with the servers' time, which the tests' servers fix.
        StoreClanListCache({}, 0);
        NGuildCreate::SetLastCreationMS(0);
        CGuildInfoScreen::SetLastJoinMS(0);
        NGuildRoster::KickLedger().Clear();
        Replays::Settings::Reset();
        Tournament::Settings::Reset();
        Gifting::Settings::Reset();
        NProfile::SSettings::Reset();
        NLeaderboard::SSettings::Reset();
        NLadder::SSettings::Reset();
        Vorn2CrossPromo::Settings::loaded = false;
        Vorn2CrossPromo::Settings::show_button = false;
    }
};

const bool kFreshProcessStateListenerAdded = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new CFreshProcessStateListener());
    return true;
}();
} // namespace
