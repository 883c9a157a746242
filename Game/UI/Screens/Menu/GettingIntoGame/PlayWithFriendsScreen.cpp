/*
 * Offers three ways into a private match and leaves the page through a named target. A press on
 * the create or custom button starts the slide-out with the button's name, while the join button
 * opens a code popup and the page stays until JoinWithCode receives a code. ActOnTarget then
 * compares m_sTarget with those names, fills the matchmaking data and hands it to the menu. The
 * battle code is the one piece of state carried from the popup to that last step.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/PlayWithFriendsScreen.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/CustomClubScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/JoinPrivateMatchPopup.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Screens.h"

namespace
{
namespace Parts = MenuSubScreenParts;
constexpr float kJoinPopupPriority = -10.0f;
// The target of a slide-out toward a match joined by its code.
constexpr const char *kJoinTarget = "JoinByCode";
}

CPlayWithFriendsScreen::CPlayWithFriendsScreen(CGameSystemPointers *bundle) : CMenuSlidingPage(kName, bundle) {}

void CPlayWithFriendsScreen::Init(IScreenData *data)
{
    CMenuSlidingPage::Init(data);
    const int step = Parts::RowStep();
    const float half = static_cast<float>(Parts::ScreenWidth() / 2);
    // The halving is done in whole numbers before the conversion. With a screen height of 640 and
    // a row step of 100 the buttons stand at 315, 415 and 515, alternating left and right of the
    // middle.
    const float y0 = static_cast<float>(Parts::ScreenHeight() / 2 - 5);
    CFlashingButton *create =
        CreateButton(kCreateButton, "CREATE MATCH", Parts::kLeftButton, false, std::string(), half - Parts::kColumnOffset, y0);
    Parts::AddButtonIcon(m_pTextureManager, create, "lobby_screen", "play_with_friends_icon", true);
    CFlashingButton *join = CreateButton(kJoinButton, "JOIN MATCH", Parts::kRightButton, false, std::string(),
                                         half + Parts::kColumnOffset, y0 + static_cast<float>(step));
    Parts::AddButtonIcon(m_pTextureManager, join, "lobby_screen", "play_icon", false);
    CFlashingButton *custom = CreateButton(kCustomButton, "CUSTOM MATCH", Parts::kLeftButton, false, std::string(),
                                           half - Parts::kColumnOffset, y0 + static_cast<float>(2 * step));
    Parts::AddButtonIcon(m_pTextureManager, custom, "lobby_screen", "play_with_friends_icon", true);
    CreateBackButton();
    FinishInit();
}

bool CPlayWithFriendsScreen::IsJoinPopupOpen()
{
    return FindChildScreen(CJoinPrivateMatchPopup::kName) != nullptr;
}

void CPlayWithFriendsScreen::HandleInput(const GameTime &time)
{
    // The code entry takes the input while it is open.
    if (!IsJoinPopupOpen())
        CMenuSlidingPage::HandleInput(time);
}

bool CPlayWithFriendsScreen::IsBackBlocked()
{
    // The cast gives null under any other parent, and then the join popup alone blocks Back.
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    return IsJoinPopupOpen() || (menu != nullptr && menu->IsMenuPopupOpen());
}

void CPlayWithFriendsScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    HoldPress(button);
}

void CPlayWithFriendsScreen::ActOnPress(CFlashingButton *button)
{
    if (button->GetName() != kJoinButton)
    {
        StartTransitionOut(button->GetName());
        return;
    }
    // Joining does not leave the page yet, so no target may remain set while the code is being
    // entered. The popup is added to this screen, which is where IsJoinPopupOpen looks for it.
    m_sTarget.clear();
    if (CZorbsBaseScreen *popup =
            GetScreenForParadigm(CJoinPrivateMatchPopup::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(popup, nullptr, 0, kJoinPopupPriority);
}

void CPlayWithFriendsScreen::JoinWithCode(const std::string &code)
{
    // A code that arrives during a slide is dropped, so it cannot replace the target or the code
    // already on its way.
    if (m_ePageState != ePageIdle || code.empty())
        return;
    // Stored before the slide-out starts, because ActOnTarget reads the code from the member and
    // not from the target's name.
    m_sBattleCode = code;
    StartTransitionOut(kJoinTarget);
}

void CPlayWithFriendsScreen::ActOnTarget()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    if (m_sTarget == "Back")
    {
        menu->OpenSubScreen("SocialPlayScreen", nullptr);
        return;
    }
    // The button's name is also the name passed to OpenSubScreen, so changing it changes which
    // page is asked for.
    if (m_sTarget == kCustomButton)
    {
        auto data = std::make_unique<SMatchMakingScreenData>();
        data->iGameMode = eGameType_Assault;
        data->bPrivate = true;
        data->sBackScreen = kName;
        data->sRoomID = CCustomClubScreen::kRoomID;
        MenuShortcuts::OpenSubScreen(kCustomButton, CMainMenuScreen::eDarkenToSubScreen, std::move(data));
        return;
    }
    // Creating is the default of the code below, so a target that is neither create nor join has
    // to stop here or it would open a new match.
    if (m_sTarget != kCreateButton && m_sTarget != kJoinTarget)
        return;
    auto data = std::make_unique<SMatchMakingScreenData>();
    data->iGameMode = eGameType_Assault;
    data->bPrivate = true;
    data->sBackScreen = kName;
    if (m_sTarget == kJoinTarget)
    {
        data->bJoinByCode = true;
        data->sBattleCode = m_sBattleCode;
    }
    MenuShortcuts::OpenSubScreen("VeLOMatchmakingScreen", CMainMenuScreen::eDarkenToSubScreen, std::move(data));
}

bool CPlayWithFriendsScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    (void)screenName;
    (void)data;
    // The answer is false for every screen name, and data stays with the caller untouched.
    return false;
}
