/*
 * Builds the page where the player picks a game mode and passes the choice on to the main menu.
 * Init puts one button on the page for each mode that has a visible room, then training and
 * sandbox, and adds Back and the online/offline switch. The switch acts at once in ButtonPressed,
 * while the other presses go to HoldPress, and ActOnTarget later works from the name in m_sTarget.
 * Button names therefore carry meaning: they tell ActOnTarget which mode to open, and for the
 * listed modes they also name the screen to open.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Graphics/Font/TextObject.h"

#include <algorithm>

namespace
{
namespace Parts = MenuSubScreenParts;

// One button of the page: the mode it opens, the text on it, and the sheet and sprite of its icon.
struct SSelectPlayMode
{
    std::int32_t gameMode;
    const char *label;
    const char *sheet;
    const char *icon;
};

// The game modes a room can be listed under, in their order on the page; training and sandbox come after.
constexpr SSelectPlayMode kSelectPlayModes[] = {
    {eGameType_Assault, "ASSAULT", "lobby_screen", "play_icon"},
    {eGameType_Defense, "DEFENSE", "lobby_screen", "towers_powers_icon"},
    {eGameType_Arena, "ARENA", "lobby_screen", "tournament_icon"},
    {eGameType_CardBattle, "CARD BATTLE", "lobby_screen", "icon_cards_help"},
};
// Kept out of the table because training and sandbox are shown without asking the room list, and
// their buttons have fixed names.
constexpr SSelectPlayMode kSelectPlayTraining = {eGameType_Training, "TRAINING", "lobby_screen", "practice_icon"};
constexpr SSelectPlayMode kSelectPlaySandbox = {eGameType_Sandbox, "SANDBOX", "shared_sheet", "sandbox_icon"};
// The switch names the way the page's matches go: skipping the internet plays them offline.
constexpr const char *kInternetSkipOn = "OFFLINE";
constexpr const char *kInternetSkipOff = "ONLINE";

// ActOnTarget cuts the last four characters off again to get the type's name back, so the ending
// and that length must change together.
std::string ModeButtonName(std::int32_t gameMode)
{
    return GameTypeToString(static_cast<eGameType>(gameMode)) + "Mode";
}
}

CSelectPlayScreen::CSelectPlayScreen(CGameSystemPointers *bundle) : CMenuSlidingPage(kName, bundle) {}

// Without a bundle or a room list the result is empty, and Init then offers just training and
// sandbox.
std::vector<std::int32_t> CSelectPlayScreen::ListedModes(CGameSystemPointers *bundle)
{
    std::vector<std::int32_t> modes;
    CRoomDataList *rooms = bundle != nullptr ? bundle->m_pRoomList : nullptr;
    if (rooms == nullptr)
        return modes;
    for (const SSelectPlayMode &mode : kSelectPlayModes)
        if (rooms->HasVisibleRoomForGameMode(mode.gameMode))
            modes.push_back(mode.gameMode);
    return modes;
}

void CSelectPlayScreen::Init(IScreenData *data)
{
    CMenuSlidingPage::Init(data);
    // Without data of this type the cast gives null and m_bPrivate keeps the value it had.
    if (const auto *select = dynamic_cast<const SSelectPlayScreenData *>(data))
        m_bPrivate = select->bPrivate;

    std::vector<const SSelectPlayMode *> shown;
    const std::vector<std::int32_t> listed = ListedModes(m_pSystemPointers);
    for (const SSelectPlayMode &mode : kSelectPlayModes)
        if (std::find(listed.begin(), listed.end(), mode.gameMode) != listed.end())
            shown.push_back(&mode);
    shown.push_back(&kSelectPlayTraining);
    shown.push_back(&kSelectPlaySandbox);

    // The buttons alternate between the columns, one row further down each, the whole stack centred.
    const int step = Parts::RowStep();
    const int width = Parts::ScreenWidth();
    const int rows = static_cast<int>(shown.size());
    // Half the height of the stack is taken off the middle, and 5 more lifts it slightly. With a
    // height of 600, a step of 60 and six rows, the first row stands at 145 and the last at 445,
    // around 295.
    const float top = static_cast<float>(Parts::ScreenHeight() / 2 - 5 - (rows - 1) * step / 2);
    const float leftX = static_cast<float>(width / 2) - Parts::kColumnOffset;
    const float rightX = static_cast<float>(width / 2) + Parts::kColumnOffset;
    m_modeButtons.clear();
    for (int row = 0; row < rows; ++row)
    {
        const SSelectPlayMode &mode = *shown[static_cast<std::size_t>(row)];
        const bool left = row % 2 == 0;
        // Training and sandbox need these exact names, because ActOnTarget compares the target
        // with them before it treats a name as a listed mode.
        std::string name = mode.gameMode == eGameType_Training  ? std::string(kTrainingButton)
                           : mode.gameMode == eGameType_Sandbox ? std::string(kSandboxButton)
                                                                : ModeButtonName(mode.gameMode);
        CFlashingButton *button =
            CreateButton(name, mode.label, left ? Parts::kLeftButton : Parts::kRightButton, false, std::string(),
                         left ? leftX : rightX, top + static_cast<float>(row * step));
        Parts::AddButtonIcon(m_pTextureManager, button, mode.sheet, mode.icon, left);
        m_modeButtons.push_back(std::move(name));
    }

    CreateBackButton();
    // The text and position given here are provisional; UpdateInternetSkipLabel and
    // PlaceInternetSkip set the real ones below.
    m_pInternetSkipButton = CreateButton(kInternetSkipButton, kInternetSkipOff, Parts::kBackButton, true,
                                         std::string(), 0.0f, 0.0f);
    // The holder separates two movements: the slide shifts the holder, while the button inside
    // keeps its corner position. A resize during a slide can then place the button without
    // disturbing the slide.
    m_pInternetSkipHolder = new CBasePositionableObject();
    m_Root.AddChild(m_pInternetSkipHolder);
    if (m_pInternetSkipButton != nullptr)
    {
        // Taken off the root first, so that the button does not hang under two parents.
        m_Root.RemoveChild(m_pInternetSkipButton);
        m_pInternetSkipHolder->AddChild(m_pInternetSkipButton);
    }
    UpdateInternetSkipLabel();
    PlaceInternetSkip();
    FinishInit();
}

// Clearing both pointers lets PlaceInternetSkip and OnSlideStep, which test them for null, do
// nothing if they are called after the page is torn down.
void CSelectPlayScreen::Uninit()
{
    CMenuSlidingPage::Uninit();
    m_pInternetSkipButton = nullptr;
    m_pInternetSkipHolder = nullptr;
}

// Reads the stored setting instead of taking a value, so it serves both the first display and each
// press of the switch.
void CSelectPlayScreen::UpdateInternetSkipLabel()
{
    if (CTextObject *label = FindText(kInternetSkipButton))
        label->SetText(IsInternetSkipSet() ? kInternetSkipOn : kInternetSkipOff);
}

void CSelectPlayScreen::PlaceInternetSkip()
{
    if (m_pInternetSkipButton != nullptr)
        m_pInternetSkipButton->SetPosition(Parts::BottomRight(*m_pInternetSkipButton).Resolve());
}

// The offset is a share of the screen width: on a width of 1280, a slide value of 0.25 puts the
// holder at 320, and 0 brings the button back to its corner.
void CSelectPlayScreen::OnSlideStep()
{
    // The corner switch leaves to the right as Back leaves to the left.
    if (m_pInternetSkipHolder != nullptr)
        m_pInternetSkipHolder->SetX(static_cast<float>(Parts::ScreenWidth()) * m_slides.LastValue());
}

// The corner depends on the screen's size, so the switch is placed again once the base page has
// handled the resize.
void CSelectPlayScreen::HandleEvent(ScreenResizedEvent *event, bool &stop)
{
    CMenuSlidingPage::HandleEvent(event, stop);
    PlaceInternetSkip();
}

// An open menu popup holds Back; with a parent that is not the main menu nothing blocks it.
bool CSelectPlayScreen::IsBackBlocked()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    return menu != nullptr && menu->IsMenuPopupOpen();
}

void CSelectPlayScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    (void)info;
    if (button == m_pInternetSkipButton)
    {
        // The setting is flipped before the label is refreshed, because the label is read back
        // from it.
        SetInternetSkip(!IsInternetSkipSet());
        UpdateInternetSkipLabel();
        return;
    }
    HoldPress(button);
}

// Acts on the name in m_sTarget, in a fixed order: Back, no target, the two modes with fixed
// names, then the listed modes. Without the main menu as parent nothing happens.
void CSelectPlayScreen::ActOnTarget()
{
    auto *menu = dynamic_cast<CMainMenuScreen *>(GetParent());
    if (menu == nullptr)
        return;
    if (m_sTarget == "Back")
    {
        // Opened in the menu's place it slides the hub back in; opened over the darkened menu it returns.
        if (menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu)
            menu->ChangeState(CMainMenuScreen::eReturnToMenu);
        else
            menu->ChangeState(CMainMenuScreen::eIntroSlideIn);
        return;
    }
    // An empty name must stop here, since taking 4 from its length further down would wrap around.
    if (m_sTarget.empty())
        return;
    auto data = std::make_unique<SMatchMakingScreenData>();
    // Names this page as the screen to go back to, for both kinds of match opened below.
    data->sBackScreen = kName;
    if (m_sTarget == kTrainingButton || m_sTarget == kSandboxButton)
    {
        // Training and the sandbox are played on this device, always private.
        data->iGameMode = m_sTarget == kTrainingButton ? eGameType_Training : eGameType_Sandbox;
        data->bPrivate = true;
        // The mode's own room (its rules), not the list's first room, which is the tutorial's.
        CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
        const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        if (rooms != nullptr)
        {
            // The list is asked for private rooms, in keeping with bPrivate above; without a
            // profile the player counts as having no premium club entry.
            const std::vector<RoomInfo *> listed =
                rooms->GetRooms(data->iGameMode, profile != nullptr && profile->HasClubRoomEntryPremium(), true);
            // The room's position in the full list is stored, not its place in this filtered
            // result. When no room is found, iRoomIndex keeps its default.
            if (!listed.empty() && listed.front() != nullptr)
                data->iRoomIndex = static_cast<std::int32_t>(listed.front()->listPosition);
            else
                QX_PRINT("No room of game mode %d: the first room's rules are used", data->iGameMode);
        }
        MenuShortcuts::OpenSubScreen("VeLOMatchmakingScreen", CMainMenuScreen::eDarkenToSubScreen, std::move(data));
        return;
    }
    // Removes the "Mode" that ModeButtonName added: a target of nine characters keeps its first
    // five.
    std::string typeName = m_sTarget.substr(0, m_sTarget.size() - 4);
    // Assault is the starting value, so the mode is defined even if the conversion leaves it
    // untouched.
    eGameType type = eGameType_Assault;
    GameTypeFromString(typeName, type);
    data->iGameMode = static_cast<std::int32_t>(type);
    data->bPrivate = m_bPrivate;
    // The menu's mode path picks the room select or the matchmaking screen for the mode.
    MenuShortcuts::OpenSubScreen(m_sTarget, CMainMenuScreen::eDarkenToSubScreen, std::move(data));
}

// Answers false for every screen name and leaves the data with the caller.
bool CSelectPlayScreen::CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data)
{
    (void)screenName;
    (void)data;
    return false;
}
