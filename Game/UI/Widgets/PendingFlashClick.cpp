/*
 * Holds back a clicked button's action until its flash has ended, then hands the button out
 * exactly once.
 */
#include "Game/UI/Widgets/PendingFlashClick.h"

#include "Game/UI/Widgets/FlashingButton.h"
#include "Graphics/Buttons/ButtonDelegate.h"

CFlashingButton *CPendingFlashClick::TakeFinished(IButtonDelegate &buttons)
{
    if (m_button == nullptr || m_button->IsFlashing())
        return nullptr;
    CFlashingButton *finished = m_button;
    // Cleared before the return, so the next pass finds nothing held and the action cannot run
    // twice.
    m_button = nullptr;
    for (CBaseButton *button : buttons.GetButtons())
    {
        if (button != nullptr)
            button->ResetTouches();
    }
    return finished;
}

CFlashingButton *CPendingFlashClick::TakeFinishedOrProcess(IButtonDelegate &buttons)
{
    if (CFlashingButton *finished = TakeFinished(buttons))
        return finished;
    if (!IsHolding())
        buttons.ProcessButtons(&buttons);
    return nullptr;
}
