#pragma once

#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/ButtonDelegate.h"

#include <gtest/gtest.h>

#include <string>

namespace TestButtons
{
// A click of the delegate's button of that name, as its buttons report one.
inline void PressButton(IButtonDelegate *delegate, const std::string &name)
{
    for (CBaseButton *button : delegate->GetButtons())
        if (button != nullptr && button->GetName() == name)
        {
            SButtonCB info;
            info.event = eButtonEvent_Clicked;
            delegate->ButtonPressed(button, info);
            return;
        }
    ADD_FAILURE() << "no button " << name;
}
} // namespace TestButtons
