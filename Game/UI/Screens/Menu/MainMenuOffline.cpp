#include "Game/UI/Screens/Menu/MainMenuScreen.h"

#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
namespace Parts = MenuSubScreenParts;

struct SOfflineChoice
{
    const char *name;
    const char *label;
    const char *icon;
    // The room whose match the button starts; none for the quit question.
    const char *room;
};

// Top to bottom, left and right by turns as the training page's buttons stand.
constexpr SOfflineChoice kOfflineChoices[] = {
    {CMainMenuScreen::kOfflineTutorialButton, "TUTORIAL", "icon_tutorial", "Tutorial"},
    {CMainMenuScreen::kOfflineCardTutorialButton, "CARD BATTLE HELP", "icon_cards_help", "CardBattleTutorial"},
    {CMainMenuScreen::kOfflineQuitButton, "QUIT", nullptr, nullptr},
};

// The message's line, above the buttons' rows and the version line that stands over them.
constexpr float kMessageAboveRows = 72.0f;
constexpr float kFirstRowBelowMiddle = -10.0f;
} // namespace

void CMainMenuScreen::ShowOfflineChoices()
{
    if (!m_vOfflineButtons.empty() || m_pLoadingGroup == nullptr)
        return;
    const int width = Parts::ScreenWidth();
    const float firstRow = static_cast<float>(Parts::ScreenHeight() / 2) + kFirstRowBelowMiddle;
    // The group's children are placed in the screen's units: the group sits at its own place on the screen.
    const CVec2 group = m_pLoadingGroup->GetPosition();
    if (m_pLoadingText != nullptr)
        m_pLoadingText->SetPosition(static_cast<float>(width / 2) - group.x, firstRow - kMessageAboveRows - group.y);
    bool left = true;
    int row = 0;
    for (const SOfflineChoice &choice : kOfflineChoices)
    {
        const float x = static_cast<float>(width / 2) + (left ? -Parts::kColumnOffset : Parts::kColumnOffset);
        const float y = firstRow + static_cast<float>(row * Parts::RowStep());
        CTextObject *label = nullptr;
        CFlashingButton *button = Parts::MakeButton(
            m_pInput, m_pTextureManager, m_pFontManager, this, m_pLoadingGroup, choice.name, choice.label,
            left ? Parts::kLeftButton : Parts::kRightButton, false, x - group.x, y - group.y, std::string(), label);
        if (button == nullptr)
            continue;
        if (choice.icon != nullptr)
            Parts::AddButtonIcon(m_pTextureManager, button, "lobby_screen", choice.icon, left);
        m_vOfflineButtons.push_back(button);
        left = !left;
        ++row;
    }
    QX_PRINT("The offline start offers the tutorials and the quit question");
}

void CMainMenuScreen::HandleStartUpInput()
{
    if (m_vOfflineButtons.empty() || m_pLoadingGroup == nullptr || !m_pLoadingGroup->IsShown())
        return;
    if (FindChildScreen(CConfirmationScreen::kName) != nullptr || IsMenuPopupOpen())
        return;
    for (CFlashingButton *button : m_vOfflineButtons)
    {
        button->Process(this);
        // A press may have left the start-up (the tutorial's slide) or opened the question.
        if (m_eState != eStartupTasks || FindChildScreen(CConfirmationScreen::kName) != nullptr)
            return;
    }
}

bool CMainMenuScreen::HandleOfflineButton(const std::string &name)
{
    for (const SOfflineChoice &choice : kOfflineChoices)
    {
        if (name != choice.name || choice.room == nullptr)
            continue;
        // Only from the offline start itself; a missing room says so in an alert and the start stays.
        if (m_eState != eStartupTasks || !CheckLocalRoom(choice.room))
            return true;
        // The slide-down acts on the hit button and starts the room's match, as the menu's own tutorial does.
        ChangeState(eSlideDownToSubScreen);
        m_sHitButton = choice.room;
        m_sHitButtonParam.clear();
        return true;
    }
    return false;
}

CBaseButton *CMainMenuScreen::FindWidgetButton(const std::string &name) const
{
    for (CFlashingButton *button : m_vOfflineButtons)
        if (button->GetName() == name)
            return button;
    return nullptr;
}
