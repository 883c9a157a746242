// The HUD's input pass: its buttons, collectables and towers, the quit question and the surrender.
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeData.h"

#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/PlayerGameController.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/AbilityListHolder.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Input/Input.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

// Counts holders of the tower pick lock instead of storing a flag, so two callers that each add 1
// must both give it back before HandleBoardTap picks towers again. The clamp keeps a surplus
// release from going negative: at 0 a delta of -1 leaves 0, and the next +1 still locks.
void CGameHudScreen::AdjustTowerPickLock(std::int32_t delta)
{
    m_towerPickLocks = std::max(0, m_towerPickLocks + delta);
}

// Same counting as the tower pick lock. While the count is above zero, HandleInput skips the power
// and HUD buttons and HandleCollectableTouch claims nothing by tap, but board touches still go
// through.
void CGameHudScreen::AdjustButtonLock(std::int32_t delta)
{
    m_buttonLocks = std::max(0, m_buttonLocks + delta);
}

void CGameHudScreen::AddHudButton(CBaseButton *button)
{
    constexpr std::uint32_t kHudButtonTouches = 15;
    button->AddDelegate({kHudButtonTouches, eButtonEvent_Clicked, this});
    AddButton(button);
}

// Runs one input step in order of precedence: buttons, then collectables, then the hand, the
// towers and the board. A stage that takes the touch ends the step, so one release does not act
// twice.
void CGameHudScreen::HandleInput(const GameTime &time)
{
    CZorbsBaseScreen::HandleInput(time);
    // Tested after the base class call, because handling the base input may itself halt this
    // screen.
    if (IsHalted())
        return;
    // Cleared before the buttons run, since ButtonPressed and PowerWidgetPressed set it while they
    // are being processed. A value left from the last step would block the board.
    m_buttonConsumed = false;
    if (m_buttonLocks < 1)
    {
        ProcessPowerButtons();
        ProcessButtons(this);
    }
    if (m_abilityList)
        m_abilityList->RefreshIfDirty();
    // HandleCollectableTouch stands first in the test so that it runs even when a button took the
    // touch. Swapping the operands would stop pointer collection in those steps.
    if (HandleCollectableTouch() || m_buttonConsumed)
        return;
    HandleBoardTap();
}

// Gives the touch to the card hand first, then tries to open a tower's menu on release, and
// otherwise queues it for the local controller. A tutorial match played with cards gets none of
// this.
void CGameHudScreen::HandleBoardTap()
{
    const CGameSystemPointers *own = LocalSide();
    const CGameRules *rules = own != nullptr ? own->m_pGameRules : nullptr;
    if (rules != nullptr && rules->m_values.loadTutorialScreens && rules->m_values.useCards)
        return;
    CInput *input = m_inputInUse;
    if (input == nullptr)
        return;
    if (m_widgets != nullptr)
        m_widgets->HandleHandInput(input);
    if (m_towerPickLocks < 1 && input->IsTouchInState(0, CInput::eTouchState_Ended))
        if (CBaseTower *tower = TowerUnderRelease())
        {
            // Returning here keeps the release that picked the tower from also reaching the
            // controller as a board touch.
            OpenUpgradeMenu(tower);
            return;
        }
    QueueBoardTouch();
}

void CGameHudScreen::ProcessPowerButtons()
{
    if (m_powerButtonsDisabled)
        return;
    for (CPowerButton *button : m_powerButtons)
        button->ProcessButtons(button);
}

// Takes the tower nearest to the released touch in board coordinates, or null. A selectable type
// of 0 admits any tower. Otherwise just the nearest one is compared: with type 3 selectable and a
// type 5 tower nearest, the result is null even if a type 3 tower stands a little further off.
CBaseTower *CGameHudScreen::TowerUnderRelease() const
{
    const CGameSystemPointers *own = LocalSide();
    if (own == nullptr || own->m_pTowerManager == nullptr || m_inputInUse == nullptr)
        return nullptr;
    const CVec2 at = CGameScreen::ScreenToBoard(this, m_inputInUse->GetTouchPos(0, CInput::eTouchValue_Current));
    CBaseTower *tower = own->m_pTowerManager->GetNearestTower(false, at.x, at.y);
    if (tower == nullptr || (m_selectableTowerType != 0 && tower->m_properties.type != m_selectableTowerType))
        return nullptr;
    return tower;
}

// Expects a tower and an input that is not null, both of which HandleBoardTap has checked before
// calling.
void CGameHudScreen::OpenUpgradeMenu(CBaseTower *tower)
{
    tower->SetShowRange(true);
    m_upgradeTower = tower;
    // The release has done its work by now, so it is cleared before the menu goes up and later
    // readers of this input do not see it again.
    m_inputInUse->ResetTouches();
    CZorbsBaseScreen *menu = GetScreenForParadigm(kUpgradeMenu, GetDeviceUserInterfaceParadigm(), LocalSide());
    if (menu == nullptr)
        return;
    const bool tablet = GetScreenMetrics()->deviceClass == SScreenMetrics::kDeviceTablet;
    STowerUpgradeData data(tower);
    AddScreen(menu, &data, 0, tablet ? kTabletUpgradePriority : kPhoneUpgradePriority);
}

void CGameHudScreen::QueuePointerCollect()
{
    // A mouse-like pointer collects what it passes over, every step, through the local controller.
    CInput *input = m_inputInUse;
    const std::int32_t local = m_data.localSide;
    if (input == nullptr || !input->IsMousePointer() || (local != 0 && local != 1) || m_data.gameScreen == nullptr)
        return;
    auto *controller = dynamic_cast<CPlayerGameController *>(m_data.gameScreen->GetController(local));
    if (controller == nullptr)
        return;
    // A hovering pointer has its own position value. The current touch position is used just when
    // it is not hovering.
    const bool hovering = input->IsTouchInState(0, CInput::eTouchState_Hovering);
    controller->QueuePointerCollect(m_data.gameScreen->ScreenToBoard(
        input->GetTouchPos(0, hovering ? CInput::eTouchValue_Hover : CInput::eTouchValue_Current)));
}

// Packs the touch for the local player's controller, and relies on HandleBoardTap for an input
// that is not null. The cast gives null when another kind of controller runs the side, and then
// nothing is queued.
void CGameHudScreen::QueueBoardTouch()
{
    CInput *input = m_inputInUse;
    if (!input->IsTouchInState(0, CInput::eTouchState_Down | CInput::eTouchState_Hovering | CInput::eTouchState_Ended))
        return;
    const std::int32_t local = m_data.localSide;
    if ((local != 0 && local != 1) || m_data.gameScreen == nullptr)
        return;
    auto *controller = dynamic_cast<CPlayerGameController *>(m_data.gameScreen->GetController(local));
    if (controller == nullptr)
        return;
    STowerTouch touch;
    touch.position = m_data.gameScreen->ScreenToBoard(input->GetTouchPos(0, CInput::eTouchValue_Current));
    touch.released = input->IsTouchInState(0, CInput::eTouchState_Ended);
    // Filled in on held and hovering touches too, so it is the released flag that tells whether
    // the touch has ended.
    touch.releasePosition = touch.position;
    controller->QueueTouch(touch);
}

// Claims the collectables near a finished touch and returns true if there were any, which stops
// HandleInput from treating the touch as a board tap.
bool CGameHudScreen::HandleCollectableTouch()
{
    CInput *input = m_inputInUse;
    // Comes before the lock test, so a mouse pointer goes on collecting while the buttons are
    // locked.
    QueuePointerCollect();
    if (m_buttonLocks > 0 || input == nullptr || !input->IsTouchInState(0, CInput::eTouchState_Ended))
        return false;
    const CGameSystemPointers *own = LocalSide();
    const std::int32_t local = m_data.localSide;
    if (own == nullptr || own->m_pWeaponTaskManager == nullptr || m_data.gameScreen == nullptr)
        return false;
    auto *controller = dynamic_cast<CPlayerGameController *>(m_data.gameScreen->GetController(local));
    if (controller == nullptr)
        return false;
    // The search is centred on where the touch began, not where it was lifted, so a finger that
    // slides away still collects what it first touched.
    std::vector<CWeaponTask *> near;
    own->m_pWeaponTaskManager->GetTasksNear(static_cast<std::int32_t>(CCollectableTask::kTypeIndex),
                                            m_data.gameScreen->ScreenToBoard(input->GetTouchPos(0, CInput::eTouchValue_Start)),
                                            near, kCollectRadius);
    std::vector<std::uint64_t> ids;
    // Collectables that are unavailable or marked as bank are passed over. If nothing else is
    // near, the list stays empty and the touch goes on to the board.
    for (CWeaponTask *task : near)
        if (auto *collectable = dynamic_cast<CCollectableTask *>(task);
            collectable != nullptr && collectable->m_available && !collectable->m_bank)
            ids.push_back(collectable->m_collectableId);
    if (ids.empty())
        return false;
    // Collected at the side's next step, where the ids taken go out in one collected-collectables event.
    controller->ClaimCollectables(ids);
    return true;
}

// Offers the press to the card hand, the power widgets, the rules button and the open questions in
// turn, stopping at the first that takes it.
void CGameHudScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    // While one button is singled out, presses on others are dropped here, before any handler sees
    // them. Quit always stays usable.
    if (!m_enabledButton.empty() && name != kQuitButton && name != m_enabledButton)
        return;
    if (m_widgets && m_widgets->ButtonPressed(button, info))
    {
        m_buttonConsumed = true;
        return;
    }
    if (PowerWidgetPressed(button, info))
        return;
    if (name == kRulesButton)
    {
        PressRules();
        return;
    }
    AnswerPressed(name);
}

// Matches the button name against a yes or no prefix joined to the suffix of the question asked,
// so one confirmation screen can serve both the watch and the menu question.
bool CGameHudScreen::AnswerPressed(const std::string &name)
{
    const std::string yes = CConfirmationScreen::kYesPrefix;
    const std::string no = CConfirmationScreen::kNoPrefix;
    if (name == yes + kWatchSuffix)
    {
        m_watchConfirmation = nullptr;
        // Unsubscribed before the held event is queued again, so that this HUD does not receive it
        // a second time.
        CObserver<CWatchMatchEvent>::Unsubscribe(m_pEventManager);
        // The queue takes over the event through release(). Without an event manager the pointer
        // is kept, and the reset below frees it.
        if (m_pendingWatch != nullptr && m_pEventManager != nullptr)
            m_pEventManager->QueueEvent(m_pendingWatch.release());
        m_pendingWatch.reset();
        Surrender(std::string());
        return true;
    }
    if (name == no + kWatchSuffix)
    {
        m_pendingWatch.reset();
        m_watchConfirmation = nullptr;
        return true;
    }
    if (name == yes + kMenuSuffix)
    {
        Surrender(m_pendingDestination);
        return true;
    }
    if (name == no + kMenuSuffix)
    {
        // The answer was no, so the stored destination is dropped and cannot be used by a later
        // surrender.
        m_pendingDestination.clear();
        return true;
    }
    return false;
}

// A tutorial match gets its own quit screen. Elsewhere a sandbox is asked about quitting and other
// matches about surrendering. Looking for an open child first keeps repeated presses from stacking
// the same question.
void CGameHudScreen::OpenQuitConfirmation()
{
    const CGameSystemPointers *own = LocalSide();
    const CGameRules *rules = own != nullptr ? own->m_pGameRules : nullptr;
    const eUserInterfaceParadigm paradigm = GetDeviceUserInterfaceParadigm();
    if (rules != nullptr && rules->m_values.loadTutorialScreens)
    {
        if (FindChildScreen(kTutorialQuit) == nullptr)
            if (CZorbsBaseScreen *tutorial = GetScreenForParadigm(kTutorialQuit, paradigm, m_pSystemPointers))
                AddScreen(tutorial, nullptr, 0, kQuestionPriority);
        return;
    }
    if (FindChildScreen(CConfirmationScreen::kName) != nullptr)
        return;
    CZorbsBaseScreen *confirmation = GetScreenForParadigm(CConfirmationScreen::kName, paradigm, m_pSystemPointers);
    if (confirmation == nullptr)
        return;
    const bool sandbox = IsSandbox();
    SConfirmationScreenData data(this, nullptr, sandbox ? kQuitTitle : kSurrenderTitle,
                                 sandbox ? kQuitText : kSurrenderText);
    data.eStyle = eConfirmationStyle_InGame;
    data.sNoCompound = kCancelLayout;
    AddScreen(confirmation, &data, 0, kQuestionPriority);
}

void CGameHudScreen::Surrender(const std::string &destination)
{
    // A match that has ended can no longer be surrendered, which matters when the question was
    // still open as it finished.
    if (m_data.games[0] != nullptr && m_data.games[0]->IsMatchOver())
        return;
    if (m_data.gameScreen != nullptr)
        m_data.gameScreen->Surrender(destination);
}
