#include "Game/UI/Screens/Menu/MainMenuScreen.h"

#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/App/Tasks/CompoundTask.h"
#include "Game/App/WebPopupInterface.h"
#include "Game/UI/Screens/Menu/MenuSubScreenParts.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Graphics/Font/TextObject.h"
#include "Loc/Loc.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <span>

namespace
{
namespace Parts = MenuSubScreenParts;

struct SOfflineChoice
{
    const char *name;
    const char *label;
    const char *icon;
    // The room whose match the button starts; none for RETRY and the quit question.
    const char *room;
    // The label's key in the language files, where it has one.
    const char *key = nullptr;
};

constexpr SOfflineChoice kRetry = {CMainMenuScreen::kStartUpRetryButton, "RETRY", nullptr, nullptr,
                                   "LOC_STARTUP_RETRY"};
constexpr SOfflineChoice kTutorial = {CMainMenuScreen::kOfflineTutorialButton, "TUTORIAL", "icon_tutorial", "Tutorial"};
constexpr SOfflineChoice kCardTutorial = {CMainMenuScreen::kOfflineCardTutorialButton, "CARD BATTLE HELP",
                                          "icon_cards_help", "CardBattleTutorial"};
constexpr SOfflineChoice kQuit = {CMainMenuScreen::kOfflineQuitButton, "QUIT", nullptr, nullptr};

// Offline for good: top to bottom, left and right by turns as the training page's buttons stand.
constexpr SOfflineChoice kOfflineChoices[] = {kTutorial, kCardTutorial, kQuit};
// With RETRY: two rows of two, a column each side of the middle (four rows would reach the ground).
constexpr SOfflineChoice kRetryChoices[] = {kRetry, kQuit, kTutorial, kCardTutorial};

// The message's line, above the buttons' rows and the version line that stands over them.
constexpr float kMessageAboveRows = 72.0f;
constexpr float kFirstRowBelowMiddle = -10.0f;
} // namespace

void CMainMenuScreen::ShowOfflineChoices(bool retry)
{
    if (m_pLoadingGroup == nullptr)
        return;
    if (!m_vOfflineButtons.empty() && m_bOfflineRetry == retry)
        return;
    HideOfflineChoices();
    m_bOfflineRetry = retry;
    const int width = Parts::ScreenWidth();
    const float firstRow = static_cast<float>(Parts::ScreenHeight() / 2) + kFirstRowBelowMiddle;
    // The group's children are placed in the screen's units: the group sits at its own place on the screen.
    const CVec2 group = m_pLoadingGroup->GetPosition();
    if (m_pLoadingText != nullptr)
    {
        m_vLoadingTextHome = m_pLoadingText->GetPosition();
        m_pLoadingText->SetPosition(static_cast<float>(width / 2) - group.x, firstRow - kMessageAboveRows - group.y);
    }
    int index = 0;
    for (const SOfflineChoice &choice : retry ? std::span<const SOfflineChoice>(kRetryChoices)
                                              : std::span<const SOfflineChoice>(kOfflineChoices))
    {
        // Offline: one button a row, stepping left and right; with RETRY: left and right columns, two rows.
        const bool left = index % 2 == 0;
        const int row = retry ? index / 2 : index;
        const float x = retry ? static_cast<float>(width) * (left ? 0.25f : 0.75f)
                              : static_cast<float>(width / 2) + (left ? -Parts::kColumnOffset : Parts::kColumnOffset);
        const float y = firstRow + static_cast<float>(row * Parts::RowStep());
        CTextObject *label = nullptr;
        CFlashingButton *button = Parts::MakeButton(
            m_pInput, m_pTextureManager, m_pFontManager, this, m_pLoadingGroup, choice.name,
            choice.key != nullptr ? LocText(choice.key, choice.label) : std::string(choice.label),
            left ? Parts::kLeftButton : Parts::kRightButton, false, x - group.x, y - group.y, std::string(), label);
        if (button == nullptr)
            continue;
        if (choice.icon != nullptr)
            Parts::AddButtonIcon(m_pTextureManager, button, "lobby_screen", choice.icon, left);
        m_vOfflineButtons.push_back(button);
        ++index;
    }
    // Built where the menu is on top or not: shown at once only where it is.
    m_bOfflineChoicesShown = true;
    FitOfflineChoicesToCover();
    QX_PRINT(retry ? "The start-up offers RETRY, the tutorials and the quit question"
                   : "The offline start offers the tutorials and the quit question");
}

std::string CMainMenuScreen::LocText(const char *key, const std::string &english) const
{
    return m_pLoc != nullptr ? m_pLoc->GetTextOr(key, english) : english;
}

void CMainMenuScreen::HideOfflineChoices()
{
    if (m_vOfflineButtons.empty())
        return;
    for (CFlashingButton *button : m_vOfflineButtons)
    {
        button->DeleteChildren();
        delete button;
    }
    m_vOfflineButtons.clear();
    if (m_pLoadingText != nullptr)
    {
        m_pLoadingText->SetPosition(m_vLoadingTextHome.x, m_vLoadingTextHome.y);
        m_pLoadingText->SetShown(true);
    }
}

bool CMainMenuScreen::IsAnotherScreenOver() const
{
    if (m_pWebPopup && m_pWebPopup->IsBlocking())
        return true;
    const std::vector<const CBaseScreen *> inFront = ScreensInFront();
    return std::any_of(inFront.begin(), inFront.end(), [this](const CBaseScreen *screen) {
        return screen->GetParent() != this || std::find(m_vOverlayNames.begin(), m_vOverlayNames.end(),
                                                        screen->GetName()) == m_vOverlayNames.end();
    });
}

void CMainMenuScreen::FitOfflineChoicesToCover()
{
    if (m_vOfflineButtons.empty())
        return;
    const bool shown = !IsAnotherScreenOver();
    if (shown == m_bOfflineChoicesShown)
        return;
    m_bOfflineChoicesShown = shown;
    for (CFlashingButton *button : m_vOfflineButtons)
        button->SetShown(shown);
    if (m_pLoadingText != nullptr)
        m_pLoadingText->SetShown(shown);
    QX_PRINT(shown ? "The menu is on top again: the start-up's ways on show"
                   : "A screen stands over the menu: the start-up's ways on hide under it");
}

void CMainMenuScreen::HandleStartUpInput()
{
    if (m_vOfflineButtons.empty() || m_pLoadingGroup == nullptr || !m_pLoadingGroup->IsShown())
        return;
    FitOfflineChoicesToCover();
    if (!m_bOfflineChoicesShown || FindChildScreen(CConfirmationScreen::kName) != nullptr || IsMenuPopupOpen())
        return;
    for (CFlashingButton *button : m_vOfflineButtons)
    {
        button->Process(this);
        // A press may have left the start-up (the tutorial's slide), opened the question or asked to retry.
        if (m_eState != eStartupTasks || FindChildScreen(CConfirmationScreen::kName) != nullptr ||
            m_bStartUpRetryPressed)
            return;
    }
}

void CMainMenuScreen::WatchStartUp(float seconds)
{
    if (m_bStartUpRetryPressed)
    {
        m_bStartUpRetryPressed = false;
        QX_PRINT("The player asked the start-up to retry");
        if (m_pStartupTasks)
            m_pStartupTasks->Retry();
        // A step with nothing to ask again leaves its status: the ways on go all the same, and come back when the
        // step still gets no answer.
        if (!m_vOfflineButtons.empty() && m_bOfflineRetry)
        {
            SetLoadingText(LocText(kRetryingKey, kRetryingText));
            HideOfflineChoices();
        }
        return;
    }
    // Offline for good, or the ways on already offered; a question, an alert, a popup or another screen over the
    // start-up is itself the way on.
    if (!m_vOfflineButtons.empty() || IsMenuPopupOpen() || !m_vQueuedPopups.empty() ||
        FindChildScreen(CConfirmationScreen::kName) != nullptr || IsAnotherScreenOver())
    {
        m_fStartUpQuietSeconds = 0.0f;
        return;
    }
    m_fStartUpQuietSeconds += seconds;
    if (m_fStartUpQuietSeconds < kStartUpStuckSeconds)
        return;
    QX_PRINT("The start-up status \"%s\" has waited %.0f s: the ways on are offered", m_sStatusText.c_str(),
             static_cast<double>(kStartUpStuckSeconds));
    const std::string step = m_sStatusText.substr(0, m_sStatusText.find('\n'));
    const std::string noAnswer = LocText(kNoAnswerKey, kNoAnswerText);
    SetLoadingText(step.empty() ? noAnswer : step + "\n" + noAnswer, false);
    ShowOfflineChoices(true);
}

bool CMainMenuScreen::HandleOfflineButton(const std::string &name)
{
    if (name == kStartUpRetryButton)
    {
        // Acted on outside the buttons' pass: the tasks' answer takes these buttons away.
        if (m_eState == eStartupTasks)
            m_bStartUpRetryPressed = true;
        return true;
    }
    for (const SOfflineChoice &choice : kRetryChoices)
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
