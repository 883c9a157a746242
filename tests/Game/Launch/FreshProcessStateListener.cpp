#include "Analytics/QFAnalytics.h"
#include "Game/Data/GameValues.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Profile/GuildSettings.h"
#include "Game/Screens/Generic/Game/ZorbSpawningScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/RoomSelectScreen.h"
#include "Game/Screens/Phone/Game/AbilitiesSelectionScreen_Phone.h"
#include "Game/Screens/Tablet/Game/AbilitiesSelectionScreen_Tablet.h"
#include "Game/Screens/Widescreen/Game/AbilitiesSelectionScreen_Phone5.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Settings/Vorn2CrossPromoSettings.h"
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
        Replays::Settings::frontend_enabled = false;
        Vorn2CrossPromo::Settings::loaded = false;
        Vorn2CrossPromo::Settings::show_button = false;
    }
};

const bool kFreshProcessStateListenerAdded = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new CFreshProcessStateListener());
    return true;
}();
} // namespace
